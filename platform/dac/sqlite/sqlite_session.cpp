// Opening an embedded database file and the per-session services (time-out, identity).
#include "platform/dac/sqlite/sqlite_session.h"

#include "platform/dac/file_database.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/sqlite/sqlite_catalog.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace lorvik::dac {

int ProgressHandler(void* arg) {
  auto* s = static_cast<SqliteSession*>(arg);
  return s->timed_ && std::chrono::steady_clock::now() > s->deadline_ ? 1 : 0;
}

namespace {

// The counter value of a row, or false when the table has no counter or the row is gone.
bool CounterOfRow(sqlite3* db, const std::string& table, int64_t rowid, int64_t& value) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT column_name FROM lorvik_counters WHERE table_name = ?", -1, &st, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(st);
    return false;
  }
  sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  std::string column;
  if (sqlite3_step(st) == SQLITE_ROW) column = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (column.empty()) return false;
  const std::string sql = "SELECT " + QuoteSqlName(column, NameQuote::kDoubleQuotes) + " FROM " +
                          QuoteSqlName(table, NameQuote::kDoubleQuotes) + " WHERE rowid = ?";
  bool found = false;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(st, 1, rowid);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
      value = sqlite3_column_int64(st, 0);
      found = true;
    }
  }
  sqlite3_finalize(st);
  return found;
}

void InsertHook(void* arg, int op, const char* /*db*/, const char* table, sqlite3_int64 rowid) {
  if (op != SQLITE_INSERT || os::StartsWithNoCase(table, "lorvik_") || os::StartsWithNoCase(table, "sqlite_")) return;
  auto* s = static_cast<SqliteSession*>(arg);
  auto& rows = s->inserted;
  // Rows inserted one after another into the same table only move its newest row.
  if (!rows.empty() && rows.back().first == table) {
    rows.back().second = rowid;
    return;
  }
  for (auto it = rows.begin(); it != rows.end(); ++it)
    if (it->first == table) {
      rows.erase(it);
      break;
    }
  rows.emplace_back(table, rowid);
}

void IdentityFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* s = static_cast<SqliteSession*>(sqlite3_user_data(ctx));
  // The newest inserted row of a table with a counter gives the identity.
  for (auto it = s->inserted.rbegin(); it != s->inserted.rend(); ++it) {
    int64_t value = 0;
    if (CounterOfRow(s->db(), it->first, it->second, value)) {
      s->last_identity = value;
      s->has_identity = true;
      break;
    }
  }
  s->inserted.clear();
  if (s->has_identity)
    sqlite3_result_int64(ctx, s->last_identity);
  else
    sqlite3_result_null(ctx);
}

// Files made before the identity was read from the rows call this from their counter triggers.
void SetIdentityFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* s = static_cast<SqliteSession*>(sqlite3_user_data(ctx));
  if (argc == 1 && sqlite3_value_type(argv[0]) != SQLITE_NULL) {
    s->last_identity = sqlite3_value_int64(argv[0]);
    s->has_identity = true;
  }
  sqlite3_result_null(ctx);
}

// UCASE(x) / LCASE(x) of the Access dialect: the text in upper or lower case (every script, not
// only ASCII); NULL stays NULL, other values are read as text.
void CaseFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string_view in = text ? text : "";
  const std::string out = sqlite3_user_data(ctx) != nullptr ? os::UpperCase(in) : os::LowerCase(in);
  sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// "Exclusive=1" among the ODBCAdvanced options (as "A=1;B=2" or "A=1,B=2") asks for the file
// to be opened exclusively.
bool ExclusiveRequested(const ConnectionDefinition& def) {
  std::string adv = def.Get("ODBCAdvanced");
  size_t b = 0;
  while (b < adv.size()) {
    size_t e = adv.find_first_of(";,", b);
    if (e == std::string::npos) e = adv.size();
    std::string item = adv.substr(b, e - b);
    item.erase(0, item.find_first_not_of(" \"{"));
    while (!item.empty() && std::strchr(" \"}", item.back())) item.pop_back();
    if (os::EqualsNoCase(item, "Exclusive=1") || os::EqualsNoCase(item, "Exclusive=Yes"))
      return true;
    b = e + 1;
  }
  return false;
}

}  // namespace

std::unique_ptr<SqliteSession> SqliteSession::Open(const ConnectionDefinition& def) {
  std::string path = def.Database();
  const int busy_ms = BusyTimeoutMs(def.Get("BusyTimeout"));
  CheckDatabaseFile(path);
  bool read_only = def.GetBool("ReadOnly");
  if (::access(path.c_str(), R_OK) != 0)
    throw DacError(ErrorKind::kOther, "The database file cannot be read: " + path, 0, "08001");
  if (!read_only && ::access(path.c_str(), W_OK) != 0) read_only = true;

  std::unique_ptr<SqliteSession> s(new SqliteSession());
  s->path_ = path;
  int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &s->db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    DacError e = SqliteError(s->db_, rc, path);
    throw e;
  }
  sqlite3_extended_result_codes(s->db_, 1);
  sqlite3_busy_timeout(s->db_, busy_ms);
  sqlite3_progress_handler(s->db_, 1000, &ProgressHandler, s.get());
  sqlite3_create_function_v2(s->db_, kIdentityFunction, 0, SQLITE_UTF8, s.get(),
                             &IdentityFunction, nullptr, nullptr, nullptr);
  sqlite3_update_hook(s->db_, &InsertHook, s.get());
  sqlite3_create_function_v2(s->db_, "lorvik_set_identity", 1, SQLITE_UTF8, s.get(),
                             &SetIdentityFunction, nullptr, nullptr, nullptr);
  static int upper_tag = 1;
  sqlite3_create_function_v2(s->db_, "UCASE", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &upper_tag, &CaseFunction,
                             nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(s->db_, "LCASE", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &CaseFunction,
                             nullptr, nullptr, nullptr);
  // A file that is no database (or a damaged one) fails here, not at the first statement.
  try {
    s->Exec("SELECT count(*) FROM sqlite_master");
  } catch (const DacError& e) {
    throw DacError(e.kind(), "The file is not a valid database: " + path + " (" + e.what() + ")",
                   e.native_code(), "08001");
  }
  if (ExclusiveRequested(def)) {
    // Held until the session closes: nobody else reads or writes the file meanwhile.
    s->Exec("PRAGMA locking_mode = EXCLUSIVE");
    s->Exec("BEGIN EXCLUSIVE");
    s->Exec("COMMIT");
  }
  return s;
}

SqliteSession::~SqliteSession() {
  index_list_.reset();  // their statements before the database
  prepared_.clear();
  if (db_) sqlite3_close_v2(db_);
}

sqlite3_stmt* SqliteSession::Prepared(const std::string& sql) {
  StmtPtr& st = prepared_[sql];
  if (!st) {
    try {
      st = PrepareStmt(db_, sql, SQLITE_PREPARE_PERSISTENT);
    } catch (...) {
      prepared_.erase(sql);
      throw;
    }
  }
  sqlite3_reset(st.get());
  sqlite3_clear_bindings(st.get());
  return st.get();
}

void SqliteSession::Exec(const std::string& sql) {
  BeforeStatement();
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) throw SqliteError(db_, rc, sql);
}

void SqliteSession::BeforeStatement() {
  timed_ = timeout_ms_ != 0xFFFFFFFFu && timeout_ms_ != 0;
  if (timed_) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms_);
}

bool SqliteSession::Ping() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return false;
  try {
    Exec("SELECT 1");
    return true;
  } catch (...) {
    // reason: below the exception log; false is `Ping`'s answer (the file does not answer)
    return false;
  }
}

}  // namespace lorvik::dac
