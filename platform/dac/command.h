// Commands: an SQL statement or stored-procedure call with named parameters, run on a
// connection without a result set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dac/connection.h"
#include "platform/dac/driver.h"

namespace lorvik::dac {

// One statement with its parameters; prepared on first use and kept prepared until the text,
// the connection or the connection's state changes. Not thread-safe.
class Command : public ConnectionClient {
 public:
  explicit Command(Connection* connection = nullptr);
  virtual ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  void SetConnection(Connection* connection);
  Connection* connection() const { return connection_; }

  // Sets the SQL text (sent as written). The parameter list is rebuilt from its :NAME
  // markers; parameters of the same name keep their values and types.
  void SetCommandText(const std::string& sql);
  const std::string& CommandText() const { return sql_.text; }
  // Makes the command a call of a stored procedure; the parameters are those added by code.
  void SetStoredProcName(const std::string& name);
  const std::string& StoredProcName() const { return proc_name_; }

  // A caller may change the parameters through what these return until it asks again; their
  // order is checked anew on the next run after every such call.
  std::vector<Param>& Params() {
    order_known_ = false;
    return params_;
  }
  // Parameter by name (without regard to case); throws DacError (kObjectMissing) when absent.
  Param& ParamByName(const std::string& name);
  Param* FindParam(const std::string& name);
  // Adds a parameter (stored procedures) and returns it.
  Param& AddParam(const std::string& name, TFDDataType type = dtUnknown,
                  ParamDirection dir = ParamDirection::kInput);

  // Statement time-out in ms; defaults to the connection's time-out at SetConnection.
  uint32_t CommandTimeout() const { return timeout_; }
  void SetCommandTimeout(uint32_t ms) { timeout_ = ms; }

  // Prepares now (otherwise done by Execute). Throws DacError.
  void Prepare();
  void Unprepare();
  bool Prepared() const { return stmt_ != nullptr; }

  // Runs the statement; returns rows affected (-1 when unknown). A result set it produces is
  // discarded. Throws DacError; the connection must be open.
  int64_t Execute();
  int64_t RowsAffected() const { return rows_affected_; }

  void ConnectionClosing() override { Unprepare(); }

 protected:
  // Runs the prepared statement; true when a result set is open (for Query).
  bool RunStatement();
  DriverStatement* statement() { return stmt_.get(); }

 private:
  std::vector<Param> BoundParams() const;
  // True when the parameters are exactly the markers, in order: they are bound as they stand,
  // without a copy per run.
  bool ParamsInMarkerOrder() const;
  // Whether the parameters stand in marker order, as last checked (while order_known_).
  bool in_marker_order_ = false;
  bool order_known_ = false;

  Connection* connection_ = nullptr;
  DriverSql sql_;
  std::string proc_name_;
  std::vector<Param> params_;
  std::unique_ptr<DriverStatement> stmt_;
  uint32_t timeout_ = kUnlimitedTimeout;
  int64_t rows_affected_ = -1;
};

}  // namespace lorvik::dac
