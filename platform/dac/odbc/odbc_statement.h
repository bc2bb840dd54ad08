// A statement of an ODBC session: binding parameters, running, describing and fetching rows.
// Internal to the ODBC driver files.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "platform/dac/driver.h"
#include "platform/dac/odbc/odbc_handles.h"

namespace lorvik::dac::odbc {

// Cancels a statement that runs past its time-out, for drivers that do not keep time-outs
// themselves. One thread per session, started on first use. Thread-safe.
class CancelWatchdog {
 public:
  CancelWatchdog() = default;
  ~CancelWatchdog();
  CancelWatchdog(const CancelWatchdog&) = delete;
  CancelWatchdog& operator=(const CancelWatchdog&) = delete;

  // Cancels statement after the time unless Disarm comes first.
  void Arm(SQLHSTMT statement, std::chrono::milliseconds after);
  // Stops watching; true when the statement was cancelled for its time-out.
  bool Disarm();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  bool stop_ = false;
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
  std::chrono::steady_clock::time_point deadline_;
  bool fired_ = false;
};

// Whether the layer stops a statement at its time-out: for drivers it knows nothing of, for one
// that refused the time-out, and on Oracle while the client is not to do it; never without one.
inline bool LayerKeepsTimeoutOf(ServerFamily family, bool driver_keeps_timeouts, uint32_t timeout_ms,
                                bool oracle_native_timeout) {
  const bool layer = family == ServerFamily::kOther || !driver_keeps_timeouts ||
                     (family == ServerFamily::kOracle && !oracle_native_timeout);
  return layer && timeout_ms != 0 && timeout_ms != 0xFFFFFFFFu;
}

// What the statements of one session share with it.
struct ConnectionState {
  std::shared_ptr<const Handle> env;
  Handle dbc;
  DatabaseSystem system = DatabaseSystem::kUnknown;
  ServerFamily family = ServerFamily::kOther;
  std::string dbms_name;
  std::string driver_name;
  std::string search_escape;   // escape character of catalog search patterns ("" when none)
  uint32_t timeout_ms = 0;     // 0 or 0xFFFFFFFF: no time-out
  bool connected = false;
  bool in_transaction = false;
  bool dead = false;
  bool info_read = false;
  bool driver_keeps_timeouts = true;  // false once the driver refused a query time-out
  bool dba_views_known = false;       // Oracle: use_dba_views was asked
  bool use_dba_views = false;
  DriverText text_form = DriverText::kUtf16;  // of statement texts, names and messages
  // The SQLite driver on a file: its catalog functions answer a locked file with no rows.
  bool sqlite_file = false;
  ServerInfo info;

  std::mutex active_mutex;     // guards active, the statement that Cancel may stop
  SQLHSTMT active = SQL_NULL_HSTMT;
  CancelWatchdog watchdog;

  // True when this layer, not the driver, must stop statements at their time-out.
  bool LayerKeepsTimeout() const {
    return LayerKeepsTimeoutOf(family, driver_keeps_timeouts, timeout_ms, g_oracle_native_timeout);
  }

  // The error of a failed call on handle; a session the driver reports dead turns any error
  // into kConnectionLost and marks the session dead.
  DacError Fail(const Handle& handle, std::string_view what);
  SQLRETURN Check(SQLRETURN rc, const Handle& handle, std::string_view what) {
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) throw Fail(handle, what);
    return rc;
  }
};

class OdbcStatement : public DriverStatement {
 public:
  // A new statement handle with the session's time-out; escape processing stays off unless
  // `escapes` is set (procedure calls).
  explicit OdbcStatement(std::shared_ptr<ConnectionState> state, bool escapes = false);
  ~OdbcStatement() override;

  // Prepares the driver text. Throws DacError.
  void Prepare(const std::string& native_sql);
  // Runs a catalog function on the handle and opens its result. Throws DacError.
  void RunCatalog(const std::function<SQLRETURN(SQLHSTMT)>& call, std::string_view what);

  bool Execute(std::vector<Param>& params) override;
  const std::vector<ColumnDesc>& Columns() const override { return columns_; }
  bool Fetch(std::vector<Value>& row) override;
  int64_t RowsAffected() const override { return rows_affected_; }
  void CloseCursor() override;

 private:
  struct ParamBuffer;

  // Runs one driver call that may take long: Cancel can reach it and the time-out applies.
  SQLRETURN RunCancellable(const std::function<SQLRETURN()>& call, std::string_view what);
  void BindParams(std::vector<Param>& params);
  void ReadOutputParams(std::vector<Param>& params);
  // After a run: row count, skipping results without columns; true when rows wait.
  bool OpenResult(SQLRETURN rc);
  void DescribeColumns();
  Value ReadColumn(SQLUSMALLINT index);

  std::shared_ptr<ConnectionState> state_;
  Handle stmt_;
  std::vector<ColumnDesc> columns_;
  std::vector<SQLSMALLINT> column_sql_types_;
  std::vector<std::unique_ptr<ParamBuffer>> buffers_;
  int64_t rows_affected_ = -1;
  bool cursor_open_ = false;
};

}  // namespace lorvik::dac::odbc
