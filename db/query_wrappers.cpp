// Query, command and stored-procedure wrappers.
#include "db/query_wrappers.h"

#include <chrono>
#include <thread>

#include "core/exception_log.h"
#include "db/db_dialect.h"
#include "platform/dac/mem_table.h"

namespace lorvik {

namespace {

[[nodiscard]] ReconnectSleeper& Sleeper() {
  static ReconnectSleeper sleeper = [](int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
  return sleeper;
}

// The connection's time-out when it has one, else the command keeps its own.
void TakeTimeout(dac::Command& cmd, dac::Connection* c) {
  if (c && c->CommandTimeout() != 0) cmd.SetCommandTimeout(c->CommandTimeout());
}

void DeleteRecordsOf(dac::DataSet& ds, TAffectRecords affect) {
  if (affect == TAffectRecords::arCurrent) {
    if (!ds.IsEmpty()) ds.Delete();
  } else if (affect == TAffectRecords::arAll) {
    ds.First();
    while (!ds.IsEmpty() && !ds.Eof()) ds.Delete();
  }
}

[[nodiscard]] uint32_t ToWrapperTimeout(uint32_t ms) { return ms == dac::kUnlimitedTimeout ? 0 : ms; }
[[nodiscard]] uint32_t FromWrapperTimeout(uint32_t ms) { return ms == 0 ? dac::kUnlimitedTimeout : ms; }

}  // namespace

void SetReconnectSleeper(ReconnectSleeper sleeper) {
  Sleeper() = sleeper ? std::move(sleeper) : [](int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
}

// --- TLORVIKADOQuery ------------------------------------------------------------------------

TLORVIKADOQuery::TLORVIKADOQuery(DADIREZOZAdavizerovBase* connection) : dac::Query(nullptr) {
  SetFetchMode(dac::FetchMode::kAll);
  if (connection) SetConnection(connection);
}

void TLORVIKADOQuery::SetConnection(DADIREZOZAdavizerovBase* connection) {
  SetConnection(static_cast<dac::Connection*>(connection));
  base_ = connection;
}

void TLORVIKADOQuery::SetConnection(dac::Connection* connection) {
  base_ = nullptr;
  dac::Command::SetConnection(connection);
  TakeTimeout(*this, connection);
}

uint32_t TLORVIKADOQuery::CommandTimeout() const {
  return ToWrapperTimeout(dac::Command::CommandTimeout());
}

void TLORVIKADOQuery::SetCommandTimeout(uint32_t ms) {
  dac::Command::SetCommandTimeout(FromWrapperTimeout(ms));
}

void TLORVIKADOQuery::Open(bool server_cursor) {
  if (server_cursor) SetFetchMode(dac::FetchMode::kForwardOnly);
  SetActive(true);
}

void TLORVIKADOQuery::Requery() {
  Close();
  Open(false);
}

void TLORVIKADOQuery::SetFiltered(bool on) {
  dac::DataSet::SetFiltered(on);
  if (Active()) First();
}

void TLORVIKADOQuery::DeleteRecords(TAffectRecords affect) { DeleteRecordsOf(*this, affect); }

bool TLORVIKADOQuery::IsSessionLoss(const std::exception& e) const {
  const std::string msg = e.what();
  return msg.find("ORA-01012") != std::string::npos || msg.find("ORA-03114") != std::string::npos;
}

bool TTestADOQuery::IsSessionLoss(const std::exception& e) const {
  return IsTestMode || TLORVIKADOQuery::IsSessionLoss(e);
}

void TLORVIKADOQuery::SetActive(bool active) {
  if (!active) {
    Close();
    return;
  }
  if (Active()) return;
  DADIREZOZAdavizerovBase* base = base_;
  // The query runs on the open connection: the system its server reports decides.
  if (base && DialectOf(base->System()).connection.driver_options && base->ColumnEncryption)
    SetSQL(FilterOrderByEncrypted(SQL(), base->ServerOrderList));
  try {
    dac::Query::Open();
  } catch (const std::exception& e) {
    // reason: a lost session is opened again (`base->Open()`) and the query retried; any other error, the
    // third loss in a row or a failed retry throws to the caller
    if (!base || !IsSessionLoss(e) || base->SniperError >= 3) throw;
    base->SniperError++;
    base->Close();
    Sleeper()(base->SniperError * 5000);
    base->Open();
    dac::Query::Open();
    base->SniperError = 0;
  }
}

void TLORVIKADOQuery::checkAutoInc() {
  hasAutoInc = 0;
  dac::Connection* c = connection();
  const std::string table = ResolvedUpdateTable();
  dac::MetaInfoRequest req;
  req.kind = dac::mkTableFields;
  req.base_object = c->CatalogNameOf(table);  // a bare name as the server folds it
  req.schema = ConnectionOwnerOf(c->Params(), c->System()).schema;
  std::unique_ptr<dac::MemTable> fields = c->GetMetaInfo(req);
  for (fields->First(); !fields->Eof(); fields->Next())
    if (fields->FieldByName("COLUMN_ATTRIBUTES").AsInt64() & dac::caAutoInc) {
      hasAutoInc = 1;
      break;
    }
  if (hasAutoInc != 0) return;
  try {
    TLORVIKADOQuery probe;
    if (base_)
      probe.SetConnection(base_);
    else
      probe.SetConnection(c);
    probe.SetSQL("SELECT * FROM " + table + " WHERE 1=2");
    probe.Open();
    for (const auto& f : probe.FieldDefs())
      if (f.attributes & dac::caAutoInc) hasAutoInc = 1;
  } catch (...) {
    // The second check is a fallback; without it the table counts as having no such column.
    NotifyHandledException();
  }
}

void TLORVIKADOQuery::Post() {
  // A counter fed by a sequence's trigger gets its value only in the server.
  if (connection() && DialectOf(connection()->System()).counters_by_sequence && hasAutoInc == -1)
    checkAutoInc();
  dac::DataSet::Post();
}

// --- commands and procedures ----------------------------------------------------------------

TLORVIKADOCommand::TLORVIKADOCommand(dac::Connection* connection) : dac::Command(nullptr) {
  if (connection) SetConnection(connection);
}

void TLORVIKADOCommand::SetConnection(dac::Connection* connection) {
  dac::Command::SetConnection(connection);
  TakeTimeout(*this, connection);
}

TLORVIKFDStoredProc::TLORVIKFDStoredProc(dac::Connection* connection) : dac::Command(nullptr) {
  if (connection) SetConnection(connection);
}

void TLORVIKFDStoredProc::SetConnection(dac::Connection* connection) {
  dac::Command::SetConnection(connection);
  TakeTimeout(*this, connection);
}

// --- TLORVIKWERTEQueryFD --------------------------------------------------------------------

TLORVIKWERTEQueryFD::TLORVIKWERTEQueryFD(dac::Connection* connection) : dac::Query(nullptr) {
  if (connection) SetConnection(connection);
}

void TLORVIKWERTEQueryFD::SetConnection(dac::Connection* connection) {
  dac::Command::SetConnection(connection);
  TakeTimeout(*this, connection);
}

uint32_t TLORVIKWERTEQueryFD::CommandTimeout() const {
  return ToWrapperTimeout(dac::Command::CommandTimeout());
}

void TLORVIKWERTEQueryFD::SetCommandTimeout(uint32_t ms) {
  dac::Command::SetCommandTimeout(FromWrapperTimeout(ms));
}

void TLORVIKWERTEQueryFD::Requery() {
  Close();
  Open();
}

void TLORVIKWERTEQueryFD::SetFiltered(bool on) {
  dac::DataSet::SetFiltered(on);
  if (Active()) First();
}

void TLORVIKWERTEQueryFD::DeleteRecords(TAffectRecords affect) { DeleteRecordsOf(*this, affect); }

void SetQueryIndexFieldNames(dac::DataSet& query, const std::string& order_by) {
  query.SetIndexFieldNames(OrderByToIndexFieldNames(order_by));
}

}  // namespace lorvik
