// The query, command and stored-procedure classes every database caller uses: statements sent
// as written, the connection's time-out, a forward-only server-cursor mode for large reads, the
// ORDER BY filter for encrypted columns and the reconnect of a dropped Oracle session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "db/db_connection.h"
#include "platform/dac/command.h"
#include "platform/dac/query.h"

namespace lorvik {

// Kept for callers that set the cursor properties of older code; they change nothing.
enum class TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum class TLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum class TCursorLocation { clUseServer, clUseClient };
enum class TAffectRecords { arCurrent, arFiltered, arAll, arAllChapters };

// How the Oracle reconnect waits; tests replace it. Not thread-safe to replace.
using ReconnectSleeper = std::function<void(int milliseconds)>;
void SetReconnectSleeper(ReconnectSleeper sleeper);

// Query wrapper. Borrows its connection; not thread-safe.
class TLORVIKADOQuery : public dac::Query {
 public:
  explicit TLORVIKADOQuery(DADIREZOZAdavizerovBase* connection = nullptr);

  // Binds the connection, taking over its command time-out. Encryption filter and Oracle
  // reconnect need the system's connection class.
  void SetConnection(DADIREZOZAdavizerovBase* connection);
  void SetConnection(dac::Connection* connection);
  [[nodiscard]] DADIREZOZAdavizerovBase* SystemConnection() const { return base_; }
  // Time-out in milliseconds, 0 meaning unlimited (both ways).
  [[nodiscard]] uint32_t CommandTimeout() const;
  void SetCommandTimeout(uint32_t ms);

  // Opens the query; with server_cursor rows are read forward only as they are needed.
  // Throws dac::DacError (after the Oracle reconnects described on SetActive).
  void Open(bool server_cursor = false);
  void Requery();
  void SetFiltered(bool on);
  void DeleteRecords(TAffectRecords affect);
  // Posts the edit buffer; on Oracle learns once whether the table has an auto-increment column.
  void Post();
  // Activates (true) or closes the query. Activation filters ORDER BY on encrypted SQL Server
  // columns and retries a dropped Oracle session (ORA-01012, ORA-03114) after 5, 10 and 15 s,
  // at most three times in a row per connection.
  void SetActive(bool active);

  // -1 not known yet, 0 no auto-increment column, 1 one exists.
  int hasAutoInc = -1;
  TCursorType CursorType = TCursorType::ctUnspecified;
  TLockType LockType = TLockType::ltUnspecified;
  TCursorLocation CursorLocation = TCursorLocation::clUseClient;

 protected:
  // True when the error means the Oracle session is gone.
  [[nodiscard]] virtual bool IsSessionLoss(const std::exception& e) const;
  void checkAutoInc();

 private:
  DADIREZOZAdavizerovBase* base_ = nullptr;
};

// A query whose every activation error counts as a lost Oracle session while IsTestMode is set.
class TTestADOQuery : public TLORVIKADOQuery {
 public:
  using TLORVIKADOQuery::TLORVIKADOQuery;
  bool IsTestMode = false;

 protected:
  [[nodiscard]] bool IsSessionLoss(const std::exception& e) const override;
};

// Command wrapper: takes the connection's time-out as it is.
class TLORVIKADOCommand : public dac::Command {
 public:
  explicit TLORVIKADOCommand(dac::Connection* connection = nullptr);
  void SetConnection(dac::Connection* connection);
};

// Stored-procedure wrapper.
class TLORVIKFDStoredProc : public dac::Command {
 public:
  explicit TLORVIKFDStoredProc(dac::Connection* connection = nullptr);
  void SetConnection(dac::Connection* connection);
};

// Query of the value loaders: fetch options of the layer, no Oracle handling.
class TLORVIKWERTEQueryFD : public dac::Query {
 public:
  explicit TLORVIKWERTEQueryFD(dac::Connection* connection = nullptr);
  void SetConnection(dac::Connection* connection);
  [[nodiscard]] uint32_t CommandTimeout() const;
  void SetCommandTimeout(uint32_t ms);
  void Requery();
  void SetFiltered(bool on);
  void DeleteRecords(TAffectRecords affect);
};

// The classes that older callers know by their ADO names work on the same layer here.
using TLORVIKADODataSet = TLORVIKWERTEQueryFD;
using TLORVIKADOStoredProc = TLORVIKFDStoredProc;
using TLORVIKWERTEQueryADO = TLORVIKWERTEQueryFD;

// Holders the data-database session fills.
struct TLORVIKStoredProc {
  std::unique_ptr<TLORVIKFDStoredProc> FDStoredProc, FDTRStoredProc;
  std::unique_ptr<TLORVIKADOStoredProc> ADOStoredProc, ADOTRStoredProc;
};
struct TLORVIKWERTEQuerys {
  std::unique_ptr<TLORVIKWERTEQueryFD> FDWVTransmit, FDWV, FDWVMax, FDWVMaxDel, FDWVTeilMax,
      FDWVGuid, FDWVCharge;
  std::unique_ptr<TLORVIKWERTEQueryADO> ADOWVTransmit, ADOWV, ADOWVMax, ADOWVMaxDel,
      ADOWVTeilMax, ADOWVGuid, ADOWVCharge;
};
// Sorts the query on the client by an ORDER BY list ("A ASC,B DESC").
void SetQueryIndexFieldNames(dac::DataSet& query, const std::string& order_by);

}  // namespace lorvik
