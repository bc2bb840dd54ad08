// The SQLite session behind "MSAcc": opening, statements, values, errors and transactions.
#include "platform/dac/sqlite/sqlite_driver.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string_view>

#include "platform/dac/sqlite/access_procedures.h"
#include "platform/dac/sqlite/access_sql.h"
#include "platform/dac/error.h"
#include "platform/dac/sqlite/sqlite_session.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {
namespace {

bool Contains(const std::string& s, const char* what) {
  return os::ContainsNoCase(s, what);
}

}  // namespace

DacError SqliteError(sqlite3* db, int rc, const std::string& context) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int primary = rc & 0xFF;
  ErrorKind kind = ErrorKind::kOther;
  std::string state = "HY000";
  if (primary == SQLITE_CONSTRAINT) {
    kind = ErrorKind::kConstraintViolated;
    state = "23000";
  } else if (Contains(msg, "no such table") || Contains(msg, "no such view")) {
    kind = ErrorKind::kObjectMissing;
    state = "42S02";
  } else if (Contains(msg, "no such column")) {
    kind = ErrorKind::kObjectMissing;
    state = "42S22";
  } else if (Contains(msg, "no such index")) {
    kind = ErrorKind::kObjectMissing;
    state = "42S12";
  } else if (Contains(msg, "already exists") || Contains(msg, "duplicate column")) {
    kind = ErrorKind::kObjectExists;
    state = "42S01";
  } else if (Contains(msg, "syntax error")) {
    state = "42000";
  } else if (primary == SQLITE_CANTOPEN) {
    kind = ErrorKind::kObjectMissing;
  }
  std::string text = msg;
  if (!context.empty()) text += " [" + context + "]";
  return DacError(kind, text, rc, state);
}

void StmtFinalizer::operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }

StmtPtr PrepareStmt(sqlite3* db, const std::string& sql, unsigned flags, const char** tail) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), flags, &st, tail);
  StmtPtr owned(st);
  if (rc != SQLITE_OK) throw SqliteError(db, rc, sql);
  return owned;
}

namespace {

// Reads a column of the current row into `out`, typed by its declared type where SQLite keeps
// none. A text is written into the value's place, not built aside and moved in.
void ReadColumn(sqlite3_stmt* st, int i, TFDDataType declared, Value& out) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: out = Value(); return;
    case SQLITE_INTEGER: {
      int64_t v = sqlite3_column_int64(st, i);
      if (declared == dtBoolean)
        out = Value(v != 0);
      else
        out.SetInt(v);
      return;
    }
    case SQLITE_FLOAT: out.SetFloat(sqlite3_column_double(st, i)); return;
    case SQLITE_BLOB: {
      const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, i));
      int n = sqlite3_column_bytes(st, i);
      out = Value(Bytes(p, p + n));
      return;
    }
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      const std::string_view text(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
      if (declared == dtDateTime) {
        DateTime dt;
        if (ParseDateTimeText(std::string(text), dt)) {
          out = Value(dt);
          return;
        }
      } else if (declared == dtGUID) {
        std::string g;
        if (NormalizeGuidText(std::string(text), g)) {
          out = Value(Guid{g});
          return;
        }
      }
      out.SetText(text);
      return;
    }
  }
}

class SqliteStatement : public DriverStatement {
 public:
  SqliteStatement(SqliteSession& session, StmtPtr st, std::string text)
      : session_(session),
        owned_(std::move(st)),
        st_(owned_.get()),
        text_(std::move(text)),
        no_columns_(sqlite3_column_count(st_) == 0) {}

  // Every marker is bound anew on each run, so the bindings of the run before need no clearing.
  bool Execute(std::vector<Param>& params) override {
    if (!reset_) Reset();
    has_row_ = false;
    int count = sqlite3_bind_parameter_count(st_);
    if (static_cast<int>(params.size()) < count)
      throw DacError(ErrorKind::kOther, "Statement needs " + std::to_string(count) +
                                            " parameters, " + std::to_string(params.size()) +
                                            " given [" + text_ + "]");
    for (int i = 0; i < count; ++i) Bind(i + 1, params[static_cast<size_t>(i)]);
    session_.MakePendingTable();
    session_.BeforeStatement();
    reset_ = false;
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) session_.SettleCounterTriggers();
    if (rc == SQLITE_ROW) {
      has_row_ = true;
      DescribeColumns();
      changes_ = -1;
      return true;
    }
    if (rc != SQLITE_DONE) {
      DacError e = SqliteError(session_.db(), rc, text_);
      Reset();
      try {
        session_.SettleCounterTriggers();
      } catch (const DacError&) {
        // The statement's failure from `SqliteError` is thrown to the caller below; the triggers wait for the next.
      }
      throw e;
    }
    changes_ = sqlite3_stmt_readonly(st_) ? -1 : sqlite3_changes64(session_.db());
    if (!no_columns_) {
      DescribeColumns();
      return true;  // an empty result set
    }
    Reset();
    return false;
  }

  const std::vector<ColumnDesc>& Columns() const override { return columns_; }

  bool Fetch(std::vector<Value>& row) override {
    if (!has_row_) return false;
    int n = static_cast<int>(columns_.size());
    row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      ReadColumn(st_, i, columns_[static_cast<size_t>(i)].data_type, row[static_cast<size_t>(i)]);
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
      has_row_ = true;
    } else if (rc == SQLITE_DONE) {
      has_row_ = false;
    } else {
      has_row_ = false;
      DacError e = SqliteError(session_.db(), rc, text_);
      Reset();
      throw e;
    }
    return true;
  }

  int64_t RowsAffected() const override { return changes_; }

  void CloseCursor() override {
    has_row_ = false;
    Reset();
  }

 private:
  void Bind(int pos, const Param& p) {
    const Value& v = p.value;
    int rc = SQLITE_OK;
    switch (v.type()) {
      case ValueType::kNull: rc = sqlite3_bind_null(st_, pos); break;
      case ValueType::kBool: rc = sqlite3_bind_int(st_, pos, *v.Get<bool>() ? 1 : 0); break;
      case ValueType::kInt: rc = sqlite3_bind_int64(st_, pos, *v.Get<int64_t>()); break;
      case ValueType::kFloat: rc = sqlite3_bind_double(st_, pos, *v.Get<double>()); break;
      case ValueType::kBlob: {
        const Bytes& b = *v.Get<Bytes>();
        rc = sqlite3_bind_blob64(st_, pos, b.empty() ? "" : static_cast<const void*>(b.data()),
                                 b.size(), Lifetime());
        break;
      }
      case ValueType::kText: {
        const std::string& s = *v.Get<std::string>();
        rc = sqlite3_bind_text64(st_, pos, s.data(), s.size(), Lifetime(), SQLITE_UTF8);
        break;
      }
      case ValueType::kDecimal:
      case ValueType::kDateTime:
      case ValueType::kGuid: {
        std::string s = v.AsString();
        rc = sqlite3_bind_text64(st_, pos, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      }
    }
    if (rc != SQLITE_OK) throw SqliteError(session_.db(), rc, text_);
  }

  // A statement without result columns has finished when Execute returns, and the caller's
  // parameters outlive Execute: SQLite may then read their texts and blobs in place instead of
  // copying each one. A statement with a result set reads its bindings on later steps too, so it
  // gets copies.
  sqlite3_destructor_type Lifetime() const { return no_columns_ ? SQLITE_STATIC : SQLITE_TRANSIENT; }

  // A statement run to its end is reset at once (which ends its hold on the file); the next run
  // then need not reset it again.
  void Reset() {
    sqlite3_reset(st_);
    reset_ = true;
  }

  void DescribeColumns() {
    if (!columns_.empty()) return;
    int n = sqlite3_column_count(st_);
    for (int i = 0; i < n; ++i) {
      ColumnDesc c;
      c.name = sqlite3_column_name(st_, i);
      const char* decl = sqlite3_column_decltype(st_, i);
      const char* table = sqlite3_column_table_name(st_, i);
      const char* origin = sqlite3_column_origin_name(st_, i);
      if (table) c.origin_table = table;
      if (origin) c.origin_column = origin;
      if (decl) {
        session_.DescribeDeclaredColumn(c.origin_table, c.origin_column, decl, c);
      } else {
        // Expressions: typed by the first row's storage class.
        switch (has_row_ ? sqlite3_column_type(st_, i) : SQLITE_NULL) {
          case SQLITE_INTEGER: c.data_type = dtInt64; break;
          case SQLITE_FLOAT: c.data_type = dtDouble; break;
          case SQLITE_BLOB: c.data_type = dtBlob; break;
          default: c.data_type = dtWideString; break;
        }
        c.attributes = caAllowNull | caReadOnly | caSearchable;
      }
      columns_.push_back(std::move(c));
    }
  }

  SqliteSession& session_;
  StmtPtr owned_;
  sqlite3_stmt* st_;
  std::string text_;
  std::vector<ColumnDesc> columns_;
  const bool no_columns_;  // no result set: done when Execute returns
  bool reset_ = true;
  bool has_row_ = false;
  int64_t changes_ = -1;
};

// A statement the adapter runs itself (DDL rebuilds, procedure definitions); no result set.
class CatalogStatement : public DriverStatement {
 public:
  CatalogStatement(SqliteSession& session, std::function<void()> run) : session_(session), run_(std::move(run)) {}
  bool Execute(std::vector<Param>&) override {
    session_.BeforeStatement();
    run_();
    return false;
  }
  const std::vector<ColumnDesc>& Columns() const override { return columns_; }
  bool Fetch(std::vector<Value>&) override { return false; }
  int64_t RowsAffected() const override { return 0; }

 private:
  SqliteSession& session_;
  std::function<void()> run_;
  std::vector<ColumnDesc> columns_;
};

// The call of a stored procedure: its statement with the caller's parameters put in the order
// of the procedure's markers, matched by name ("@" or not).
class ProcCallStatement : public DriverStatement {
 public:
  ProcCallStatement(std::unique_ptr<DriverStatement> inner, std::string name, std::vector<std::string> order)
      : inner_(std::move(inner)), name_(std::move(name)), order_(std::move(order)) {}
  bool Execute(std::vector<Param>& params) override {
    // The caller's list keeps its names while the statement lives (adding a parameter prepares
    // anew): the positions are looked up once.
    if (positions_.empty() || params_size_ != params.size()) {
      std::vector<size_t> positions;
      for (const std::string& n : order_) {
        size_t at = params.size();
        for (size_t i = 0; i < params.size() && at == params.size(); ++i) {
          std::string_view pn = params[i].name;
          if (!pn.empty() && pn.front() == '@') pn.remove_prefix(1);
          if (os::EqualsFoldCase(pn, n)) at = i;
        }
        if (at == params.size())
          throw DacError(ErrorKind::kOther, "Parameter '" + n + "' of procedure '" + name_ + "' not given", 0,
                         "07002");
        positions.push_back(at);
      }
      positions_ = std::move(positions);
      params_size_ = params.size();
    }
    bound_.resize(positions_.size());
    for (size_t i = 0; i < positions_.size(); ++i) bound_[i] = params[positions_[i]];
    return inner_->Execute(bound_);
  }
  const std::vector<ColumnDesc>& Columns() const override { return inner_->Columns(); }
  bool Fetch(std::vector<Value>& row) override { return inner_->Fetch(row); }
  int64_t RowsAffected() const override { return inner_->RowsAffected(); }
  void CloseCursor() override { inner_->CloseCursor(); }

 private:
  std::unique_ptr<DriverStatement> inner_;
  std::string name_;
  std::vector<std::string> order_;
  std::vector<size_t> positions_;
  size_t params_size_ = 0;
  std::vector<Param> bound_;
};

class SqliteConnection : public DriverConnection {
 public:
  explicit SqliteConnection(std::unique_ptr<SqliteSession> s) : s_(std::move(s)) {}

  std::unique_ptr<DriverStatement> Prepare(const DriverSql& sql) override {
    AccessDdl ddl;
    std::string native;
    if (ParseAccessDdl(sql.native, ddl)) {
      SqliteSession* session = s_.get();
      return std::make_unique<CatalogStatement>(*s_, [session, ddl] { session->RunDdl(ddl); });
    }
    AccessProcedure proc;
    if (ParseCreateProcedure(sql.text, proc)) {
      // The statement must prepare now, as Access checks it when the procedure is saved.
      std::vector<std::string> order;
      s_->MakePendingTable();
      (void)PrepareStmt(s_->db(), TranslateAccessSql(ProcedureBodyToNative(proc, order)));
      sqlite3* db = s_->db();
      return std::make_unique<CatalogStatement>(*s_, [db, proc] { StoreProcedure(db, proc); });
    }
    std::string dropped;
    if (ParseDropProcedure(sql.text, dropped)) {
      sqlite3* db = s_->db();
      return std::make_unique<CatalogStatement>(*s_, [db, dropped] { DropProcedure(db, dropped); });
    }
    native = TranslateAccessSql(sql.native);
    s_->MakePendingTable();  // the statement may name it
    const char* tail = nullptr;
    StmtPtr st;
    try {
      st = PrepareStmt(s_->db(), native, SQLITE_PREPARE_PERSISTENT, &tail);
    } catch (const DacError& e) {
      // The caller's text, not the translated one, goes into the message.
      throw SqliteError(s_->db(), e.native_code(), sql.text);
    }
    if (!st) throw DacError(ErrorKind::kOther, "The statement is empty [" + sql.text + "]");
    for (const char* p = tail; p && *p; ++p) {
      if (*p == ';' || std::strchr(" \t\r\n", *p)) continue;
      throw DacError(ErrorKind::kOther,
                     "Only one statement can be run at a time [" + sql.text + "]", 0, "42000");
    }
    return std::make_unique<SqliteStatement>(*s_, std::move(st), sql.text);
  }

  std::unique_ptr<DriverStatement> PrepareProc(const std::string& name, const std::vector<Param>&) override {
    s_->MakePendingTable();
    AccessProcedure proc;
    const std::string bare = UnquoteProcedureName(name);
    if (!FindProcedure(s_->db(), bare, proc))
      throw DacError(ErrorKind::kObjectMissing, "Procedure '" + bare + "' does not exist", 0, "42S02");
    std::vector<std::string> order;
    StmtPtr st = PrepareStmt(s_->db(), TranslateAccessSql(ProcedureBodyToNative(proc, order)),
                             SQLITE_PREPARE_PERSISTENT);
    return std::make_unique<ProcCallStatement>(std::make_unique<SqliteStatement>(*s_, std::move(st), proc.body),
                                               proc.name, std::move(order));
  }

  // IMMEDIATE takes the write lock at the start: two sessions that read and then write in
  // their transactions would otherwise deadlock on the upgrade instead of waiting.
  void StartTransaction() override {
    s_->MakePendingTable();
    s_->Exec("BEGIN IMMEDIATE");
    s_->DeferCounterTriggers(true);
  }
  void Commit() override {
    s_->MakePendingTable();
    s_->StoreCounterTriggers();
    s_->Exec("COMMIT");
    s_->DeferCounterTriggers(false);
  }
  void Rollback() override {
    s_->DropPendingTable();
    if (!sqlite3_get_autocommit(s_->db())) s_->Exec("ROLLBACK");
    s_->DeferCounterTriggers(false);
  }

  ServerInfo Info() override {
    ServerInfo info;
    int v = sqlite3_libversion_number();  // 3040001
    uint64_t a = static_cast<uint64_t>(v / 1000000), b = static_cast<uint64_t>(v / 1000 % 1000),
             c = static_cast<uint64_t>(v % 1000);
    info.server_version = a * 100000000 + b * 1000000 + c * 10000;
    info.client_version = info.server_version;
    info.catalog = s_->path();
    info.user = "Admin";
    return info;
  }

  void MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows) override {
    s_->MakePendingTable();
    s_->MetaInfo(req, rows);
  }

  bool Ping() override { return s_->Ping(); }

  void SetCommandTimeout(uint32_t ms) override { s_->SetTimeout(ms); }

  // SQLite allows the interrupt from another thread.
  void Cancel() override { sqlite3_interrupt(s_->db()); }

 private:
  std::unique_ptr<SqliteSession> s_;
};

}  // namespace

std::unique_ptr<DriverConnection> OpenSqliteConnection(const ConnectionDefinition& def) {
  return std::make_unique<SqliteConnection>(SqliteSession::Open(def));
}

namespace {
// Kept by the linker through the CMake target (see platform/dac/sqlite/CMakeLists.txt).
const bool kProvided = (ProvidePhysicalDriver(PhysicalDriver::kEmbedded, &OpenSqliteConnection), true);
// Nothing reads SQLite's memory statistics, whose upkeep takes a lock on every allocation. Set
// before the first use, while the program has one thread; too late (SQLITE_MISUSE) it changes
// nothing.
const bool kNoMemoryStatistics = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
}  // namespace

}  // namespace lorvik::dac

// The symbol the linker is told to keep; it pulls this object, and so the provider above, into
// every program that links the embedded driver.
extern "C" void lorvik_dac_sqlite_driver() {}
