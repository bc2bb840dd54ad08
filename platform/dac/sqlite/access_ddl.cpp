// Running the Access DDL forms on the embedded database. SQLite cannot add a primary key or
// change a column in place, so such statements rebuild the table (rows kept) inside a
// savepoint: a failure leaves the file as it was.
#include <sqlite3.h>

#include <algorithm>

#include "platform/dac/error.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/sqlite/sqlite_catalog.h"
#include "platform/dac/sqlite/sqlite_session.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {
namespace {

std::string Q(const std::string& name) { return QuoteSqlName(name, NameQuote::kDoubleQuotes); }

AccessColumn* FindColumn(TableModel& m, const std::string& name) {
  for (AccessColumn& c : m.columns)
    if (os::EqualsNoCase(c.name, name)) return &c;
  return nullptr;
}

// Counter triggers: "lorvik_counter_" [+ "nn_"] + the table's length in bytes + "_" + table + "_" +
// column. The length tells where the table ends, so no two (table, column, kind) share a name
// ("ALARM" + "VALUES_ID" and "ALARM_VALUES" + "ID"; counter "X_nn" beside the "nn" trigger of
// "X"). Files written before hold "lorvik_ctr_" + table + "_" + column [+ "_nn"]: those are
// counter triggers too, and go with their table when it is rebuilt. No name of one form is a
// name of the other.
constexpr std::string_view kCounterTrigger = "lorvik_counter_";
constexpr std::string_view kEarlierCounterTrigger = "lorvik_ctr_";

std::string CounterTriggerName(const std::string& table, const std::string& column, bool notNull) {
  return std::string(kCounterTrigger) + (notNull ? "nn_" : "") + std::to_string(table.size()) + "_" + table + "_" +
         column;
}

bool IsCounterTrigger(const std::string& name) {
  return os::StartsWithNoCase(name, kCounterTrigger) || os::StartsWithNoCase(name, kEarlierCounterTrigger);
}

bool IsCounter(const AccessColumn& c) {
  AccessTypeInfo info;
  return DescribeAccessType(c.type_name, info) && (info.attributes & caAutoInc);
}

std::string SqliteType(const AccessColumn& c) {
  AccessTypeInfo info;
  if (!DescribeAccessType(c.type_name, info)) return c.type_name;  // a foreign column kept as is
  if (info.sqlite_type == "DECIMAL")
    return "DECIMAL(" + std::to_string(info.precision) + "," + std::to_string(info.scale) + ")";
  return info.sqlite_type;
}

// SQLite form of an Access default: literals stay, expressions go in parentheses.
std::string DefaultClause(const std::string& text) {
  if (text.empty()) return {};
  std::string t = text;
  if (os::EqualsNoCase(t, "Now()")) return " DEFAULT (datetime('now', 'localtime'))";
  if (os::EqualsNoCase(t, "Date()")) return " DEFAULT (date('now', 'localtime') || ' 00:00:00')";
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"')  // Access text default in quotes
    return " DEFAULT " + dac::SqlStringLiteral(t.substr(1, t.size() - 2));
  return " DEFAULT (" + t + ")";
}

}  // namespace

struct SqliteSession::PendingTable {
  TableModel model;
};

class DdlRunner {
 public:
  // `mayWait`: the statement runs inside the caller's transaction, so a new table may wait.
  explicit DdlRunner(SqliteSession& s, bool mayWait = false) : s_(s), db_(s.db()), may_wait_(mayWait) {}

  void Run(const AccessDdl& d) {
    switch (d.kind) {
      case AccessDdlKind::kCreateTable: CreateTable(d); break;
      case AccessDdlKind::kAddPrimaryKey: AddPrimaryKey(d); break;
      case AccessDdlKind::kAlterColumn: AlterColumn(d); break;
      case AccessDdlKind::kAddColumns: AddColumns(d); break;
      case AccessDdlKind::kDropColumn: DropColumn(d); break;
      case AccessDdlKind::kDropConstraint: DropConstraint(d); break;
      case AccessDdlKind::kCreateIndex: CreateIndex(d); break;
      case AccessDdlKind::kDropIndex: DropIndex(d); break;
      case AccessDdlKind::kDropTable: DropTable(d); break;
    }
  }

 private:
  [[noreturn]] void Fail(ErrorKind kind, const std::string& msg, const AccessDdl& d,
                         const char* state = "HY000") {
    throw DacError(kind, msg + " [" + d.text + "]", 0, state);
  }

  TableModel Load(const AccessDdl& d, bool accessTypes = true) {
    if (RealTableName(db_, d.table).empty())
      Fail(ErrorKind::kObjectMissing, "Table '" + d.table + "' does not exist", d, "42S02");
    return LoadTableModel(db_, d.table, accessTypes);
  }

  void CheckColumns(TableModel& m, const std::vector<AccessIndexColumn>& cols,
                    const AccessDdl& d) {
    for (const AccessIndexColumn& c : cols)
      if (!FindColumn(m, c.name))
        Fail(ErrorKind::kObjectMissing, "Column '" + c.name + "' does not exist in " + m.name, d,
             "42S22");
  }

  static bool InKey(const TableModel& m, const AccessColumn& c) {
    return std::any_of(m.pk_columns.begin(), m.pk_columns.end(),
                       [&](const std::string& k) { return os::EqualsNoCase(k, c.name); });
  }

  std::string CreateSql(const TableModel& m, const std::string& target) {
    std::string sql = "CREATE TABLE " + Q(target) + " (";
    bool first = true;
    for (const AccessColumn& c : m.columns) {
      if (!first) sql += ", ";
      first = false;
      sql += Q(c.name) + " " + SqliteType(c);
      // A counter is filled after the row is stored, so it may not be NOT NULL in the file.
      // A key column refuses NULL as Access keys do (SQLite keys alone would take it).
      if ((c.not_null || InKey(m, c)) && !IsCounter(c)) sql += " NOT NULL";
      sql += DefaultClause(c.default_text);
    }
    if (!m.pk_columns.empty()) {
      sql += ", CONSTRAINT " + Q(m.pk_name) + " PRIMARY KEY (";
      for (size_t i = 0; i < m.pk_columns.size(); ++i)
        sql += (i ? ", " : "") + Q(m.pk_columns[i]);
      sql += ")";
    }
    return sql + ")";
  }

  // Runs a side-catalog statement of fixed text with these texts bound in order.
  void Write(const std::string& sql, std::initializer_list<std::string_view> texts) {
    sqlite3_stmt* st = s_.Prepared(sql);
    int i = 0;
    for (std::string_view t : texts) sqlite3_bind_text(st, ++i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    s_.BeforeStatement();
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) throw SqliteError(db_, rc, sql);
  }

  void WriteCatalog(const TableModel& m) {
    EnsureSideCatalog(db_);
    Write("DELETE FROM lorvik_columns WHERE table_name = ?", {m.name});
    // A keyed table's row replaces any old one below: one statement fewer to prepare again.
    if (m.pk_columns.empty()) Write("DELETE FROM lorvik_keys WHERE table_name = ?", {m.name});
    // One statement for all columns, bound per column.
    const std::string insert =
        "INSERT INTO lorvik_columns (table_name, column_name, position, type_name, not_null, default_text) "
        "VALUES (?, ?, ?, ?, ?, ?)";
    sqlite3_stmt* st = s_.Prepared(insert);
    const auto text = [&](int i, const std::string& v) {
      sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    int pos = 0;
    for (const AccessColumn& c : m.columns) {
      sqlite3_reset(st);
      text(1, m.name);
      text(2, c.name);
      sqlite3_bind_int(st, 3, ++pos);
      text(4, c.type_name);
      sqlite3_bind_int(st, 5, c.not_null ? 1 : 0);
      if (c.default_text.empty())
        sqlite3_bind_null(st, 6);
      else
        text(6, c.default_text);
      const int rc = sqlite3_step(st);
      if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        throw SqliteError(db_, rc, insert);
      }
    }
    sqlite3_reset(st);
    if (!m.pk_columns.empty())
      Write("INSERT OR REPLACE INTO lorvik_keys (table_name, pk_name) VALUES (?, ?)", {m.name, m.pk_name});
  }

  // Counters: a seed per column and a trigger that numbers rows inserted without a value.
  // `empty`: the table was just made and has no rows to number.
  void WriteCounters(const TableModel& m, bool empty) {
    Write("DELETE FROM lorvik_counters WHERE table_name = ? AND column_name NOT IN "
          "(SELECT column_name FROM lorvik_columns WHERE table_name = ?)",
          {m.name, m.name});
    for (const AccessColumn& c : m.columns) {
      if (!IsCounter(c)) continue;
      std::string where = "table_name = " + dac::SqlStringLiteral(m.name) + " AND column_name = " + dac::SqlStringLiteral(c.name);
      std::string col = Q(c.name);
      if (empty) {
        // One statement, not an insert and an update: each is prepared again after every table.
        Write("INSERT INTO lorvik_counters (table_name, column_name, seed) VALUES (?, ?, 0) "
              "ON CONFLICT (table_name, column_name) DO UPDATE SET seed = MAX(seed, 0)",
              {m.name, c.name});
      } else {
        Write("INSERT OR IGNORE INTO lorvik_counters (table_name, column_name, seed) VALUES (?, ?, 0)", {m.name, c.name});
        // A counter added to a filled table numbers the rows it found, in row order.
        s_.Exec("UPDATE " + Q(m.name) + " SET " + col + " = (SELECT seed FROM lorvik_counters WHERE " + where +
                ") + (SELECT COUNT(*) FROM " + Q(m.name) + " AS x WHERE x.rowid <= " + Q(m.name) + ".rowid) WHERE " +
                col + " IS NULL");
        s_.Exec("UPDATE lorvik_counters SET seed = MAX(seed, IFNULL((SELECT MAX(" + col + ") FROM " + Q(m.name) +
                "), 0)) WHERE " + where);
      }
      std::string seed = "(SELECT seed FROM lorvik_counters WHERE " + where + ")";
      CreateCounterTrigger(CounterTriggerName(m.name, c.name, false),
                           " AFTER INSERT ON " + Q(m.name) +
                               " FOR EACH ROW BEGIN UPDATE lorvik_counters SET seed = CASE WHEN NEW." + col +
                               " IS NULL THEN seed + 1 WHEN NEW." + col + " > seed THEN NEW." + col +
                               " ELSE seed END WHERE " + where + "; UPDATE " + Q(m.name) + " SET " + col + " = " +
                               seed + " WHERE rowid = NEW.rowid AND NEW." + col + " IS NULL; END");
      // The column itself cannot be NOT NULL (the trigger above fills it after the row is
      // stored): a required or key counter refuses an UPDATE to NULL here instead.
      if (c.not_null || InKey(m, c))
        CreateCounterTrigger(CounterTriggerName(m.name, c.name, true),
                             " BEFORE UPDATE OF " + col + " ON " + Q(m.name) + " FOR EACH ROW WHEN NEW." + col +
                                 " IS NULL BEGIN SELECT RAISE(ABORT, " +
                                 dac::SqlStringLiteral("NOT NULL constraint failed: " + m.name + "." + c.name) +
                                 "); END");
    }
  }

  // `rest`: the statement after the trigger's name.
  void CreateCounterTrigger(const std::string& name, const std::string& rest) {
    const std::string sql = "CREATE TRIGGER " + Q(name) + rest;
    if (!s_.defer_counter_triggers_) {
      s_.Exec(sql);
      return;
    }
    s_.Exec("CREATE TEMP TRIGGER " + Q(name) + rest);
    s_.deferred_triggers_.push_back({name, sql});
  }

  void CreateTable(const AccessDdl& d) {
    if (!RealTableName(db_, d.table).empty())
      Fail(ErrorKind::kObjectExists, "Table '" + d.table + "' already exists", d, "42S01");
    TableModel m;
    m.name = d.table;
    m.columns = d.columns;
    for (size_t i = 0; i < m.columns.size(); ++i)
      for (size_t k = 0; k < i; ++k)
        if (os::EqualsNoCase(m.columns[i].name, m.columns[k].name))
          Fail(ErrorKind::kObjectExists, "Column '" + m.columns[i].name + "' is declared twice", d,
               "42S21");
    if (!d.key_columns.empty()) {
      CheckColumns(m, d.key_columns, d);
      m.pk_name = d.constraint_name.empty() ? "PrimaryKey" : d.constraint_name;
      for (const auto& k : d.key_columns) m.pk_columns.push_back(FindColumn(m, k.name)->name);
    }
    if (m.pk_columns.empty() && may_wait_) {
      // Made at the next statement, with the key when that adds it. Preparing the creation
      // now finds every fault of it (bad default, type, name) at this statement.
      const StmtPtr check = PrepareStmt(db_, CreateSql(m, m.name));
      s_.pending_ = std::make_shared<SqliteSession::PendingTable>(SqliteSession::PendingTable{std::move(m)});
      return;
    }
    Make(m);
  }

 public:
  // A waiting table that `d` gives a valid key to; null otherwise.
  static std::shared_ptr<SqliteSession::PendingTable> KeyFor(SqliteSession& s, const AccessDdl& d) {
    const auto& p = s.pending_;
    if (!p || d.kind != AccessDdlKind::kAddPrimaryKey || !os::EqualsNoCase(p->model.name, d.table) ||
        d.key_columns.empty())
      return nullptr;
    TableModel m = p->model;
    for (const auto& k : d.key_columns)
      if (!FindColumn(m, k.name)) return nullptr;
    return p;
  }

  // The table in the file with its catalog entries.
  void Make(const TableModel& m) {
    s_.Exec(CreateSql(m, m.name));
    WriteCatalog(m);
    WriteCounters(m, true);
  }

  // The waiting table made with the key `d` adds.
  void MakeWithKey(const TableModel& pending, const AccessDdl& d) {
    TableModel m = pending;
    m.pk_name = d.constraint_name.empty() ? "PrimaryKey" : d.constraint_name;
    for (const auto& k : d.key_columns) m.pk_columns.push_back(FindColumn(m, k.name)->name);
    Make(m);
  }

 private:
  bool IsEmpty(const std::string& table) {
    const std::string sql = "SELECT EXISTS (SELECT 1 FROM " + Q(table) + ")";
    StmtPtr st = PrepareStmt(db_, sql);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) throw SqliteError(db_, rc, sql);
    return sqlite3_column_int(st.get(), 0) == 0;
  }

  static bool SameColumns(const TableModel& a, const TableModel& b) {
    if (a.columns.size() != b.columns.size()) return false;
    for (size_t i = 0; i < a.columns.size(); ++i)
      if (!os::EqualsNoCase(a.columns[i].name, b.columns[i].name)) return false;
    return true;
  }

  // Builds the table anew from model m, keeping the rows of the columns both versions have,
  // the indexes and the foreign triggers.
  void Rebuild(const TableModel& old_model, const TableModel& m) {
    std::vector<std::string> recreate;
    {
      // A failed read here would drop the indexes with the old table: it must fail the DDL.
      const std::string sql =
          "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? "
          "COLLATE NOCASE AND type IN ('index', 'trigger') AND sql IS NOT NULL";
      StmtPtr st = PrepareStmt(db_, sql);
      sqlite3_bind_text(st.get(), 1, old_model.name.c_str(), -1, SQLITE_TRANSIENT);
      int rc;
      while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        if (IsCounterTrigger(name)) continue;  // made anew below, whatever form it had
        recreate.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2)));
      }
      if (rc != SQLITE_DONE) throw SqliteError(db_, rc, sql);
    }
    if (IsEmpty(old_model.name) && SameColumns(old_model, m)) {
      // A new, still empty table (a creation adds its key right after the table): made anew
      // under its own name, without the copy and the rename that make SQLite rewrite and
      // re-read its whole schema.
      s_.Exec("DROP TABLE " + Q(old_model.name));
      s_.Exec(CreateSql(m, m.name));
      for (const std::string& sql : recreate) s_.Exec(sql);
      WriteCatalog(m);
      WriteCounters(m, true);
      return;
    }
    const std::string tmp = "lorvik_rebuild_" + m.name;
    s_.Exec(CreateSql(m, tmp));
    std::string cols;
    for (const AccessColumn& c : m.columns) {
      bool had = std::any_of(old_model.columns.begin(), old_model.columns.end(),
                             [&](const AccessColumn& o) { return os::EqualsNoCase(o.name, c.name); });
      if (!had) continue;
      if (!cols.empty()) cols += ", ";
      cols += Q(c.name);
    }
    if (!cols.empty())
      s_.Exec("INSERT INTO " + Q(tmp) + " (" + cols + ") SELECT " + cols + " FROM " +
              Q(old_model.name));
    s_.Exec("DROP TABLE " + Q(old_model.name));
    s_.Exec("ALTER TABLE " + Q(tmp) + " RENAME TO " + Q(m.name));
    for (const std::string& sql : recreate) s_.Exec(sql);
    WriteCatalog(m);
    WriteCounters(m, false);
  }

  void AddPrimaryKey(const AccessDdl& d) {
    TableModel m = Load(d);
    if (!m.pk_columns.empty())
      Fail(ErrorKind::kObjectExists, "Table '" + m.name + "' already has a primary key", d,
           "42S11");
    CheckColumns(m, d.key_columns, d);
    TableModel n = m;
    n.pk_name = d.constraint_name.empty() ? "PrimaryKey" : d.constraint_name;
    for (const auto& k : d.key_columns) n.pk_columns.push_back(FindColumn(n, k.name)->name);
    Rebuild(m, n);
  }

  void AlterColumn(const AccessDdl& d) {
    TableModel m = Load(d);
    TableModel n = m;
    const AccessColumn& want = d.columns.front();
    AccessColumn* c = FindColumn(n, want.name);
    if (!c)
      Fail(ErrorKind::kObjectMissing, "Column '" + want.name + "' does not exist in " + m.name, d,
           "42S22");
    c->type_name = want.type_name;
    c->not_null = want.not_null;
    c->default_text = want.default_text;
    Rebuild(m, n);
  }

  void AddColumns(const AccessDdl& d) {
    TableModel m = Load(d);
    TableModel n = m;
    for (const AccessColumn& c : d.columns) {
      if (FindColumn(n, c.name))
        Fail(ErrorKind::kObjectExists, "Column '" + c.name + "' already exists in " + m.name, d,
             "42S21");
      n.columns.push_back(c);
    }
    Rebuild(m, n);
  }

  void DropColumn(const AccessDdl& d) {
    TableModel m = Load(d);
    TableModel n = m;
    const std::string& name = d.columns.front().name;
    auto it = std::find_if(n.columns.begin(), n.columns.end(),
                           [&](const AccessColumn& c) { return os::EqualsNoCase(c.name, name); });
    if (it == n.columns.end())
      Fail(ErrorKind::kObjectMissing, "Column '" + name + "' does not exist in " + m.name, d,
           "42S22");
    for (const std::string& k : n.pk_columns)
      if (os::EqualsNoCase(k, name))
        Fail(ErrorKind::kOther, "Column '" + name + "' is part of the primary key", d);
    n.columns.erase(it);
    if (n.columns.empty()) Fail(ErrorKind::kOther, "A table needs at least one column", d);
    Rebuild(m, n);
  }

  void DropConstraint(const AccessDdl& d) {
    TableModel m = Load(d);
    // A unique constraint lives as a unique index.
    if ((m.pk_columns.empty() || !os::EqualsNoCase(m.pk_name, d.constraint_name)) &&
        os::EqualsNoCase(IndexTable(d.constraint_name), m.name)) {
      s_.Exec("DROP INDEX " + Q(d.constraint_name));
      return;
    }
    if (m.pk_columns.empty() || !os::EqualsNoCase(m.pk_name, d.constraint_name))
      Fail(ErrorKind::kObjectMissing, "Constraint '" + d.constraint_name + "' does not exist", d,
           "42S12");
    TableModel n = m;
    n.pk_columns.clear();
    n.pk_name.clear();
    Rebuild(m, n);
  }

  // Table of an index; "" when there is no such index.
  std::string IndexTable(const std::string& index) {
    const std::string sql =
        "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE";
    StmtPtr st = PrepareStmt(db_, sql);
    sqlite3_bind_text(st.get(), 1, index.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) return reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    if (rc != SQLITE_DONE) throw SqliteError(db_, rc, sql);
    return {};
  }

  void CreateIndex(const AccessDdl& d) {
    // Only the names and the key matter here, not the columns' Access types.
    TableModel m = Load(d, false);
    CheckColumns(m, d.key_columns, d);
    if (!IndexTable(d.index_name).empty() || (!m.pk_columns.empty() && os::EqualsNoCase(m.pk_name, d.index_name)))
      Fail(ErrorKind::kObjectExists, "Index '" + d.index_name + "' already exists", d, "42S11");
    std::string sql = std::string("CREATE ") + (d.unique ? "UNIQUE " : "") + "INDEX " +
                      Q(d.index_name) + " ON " + Q(m.name) + " (";
    for (size_t i = 0; i < d.key_columns.size(); ++i)
      sql += (i ? ", " : "") + Q(d.key_columns[i].name) + (d.key_columns[i].descending ? " DESC" : "");
    s_.Exec(sql + ")");
  }

  void DropIndex(const AccessDdl& d) {
    std::string table = IndexTable(d.index_name);
    if (table.empty() && !d.table.empty()) {
      TableModel m = Load(d);
      if (!m.pk_columns.empty() && os::EqualsNoCase(m.pk_name, d.index_name)) {
        AccessDdl drop = d;
        drop.constraint_name = d.index_name;
        DropConstraint(drop);
        return;
      }
    }
    if (table.empty() || (!d.table.empty() && !os::EqualsNoCase(table, d.table)))
      Fail(ErrorKind::kObjectMissing, "Index '" + d.index_name + "' does not exist", d, "42S12");
    s_.Exec("DROP INDEX " + Q(d.index_name));
  }

  void DropTable(const AccessDdl& d) {
    TableModel m = Load(d);
    s_.Exec("DROP TABLE " + Q(m.name));
    if (HasSideCatalog(db_)) {
      s_.Exec("DELETE FROM lorvik_columns WHERE table_name = " + dac::SqlStringLiteral(m.name));
      s_.Exec("DELETE FROM lorvik_keys WHERE table_name = " + dac::SqlStringLiteral(m.name));
      s_.Exec("DELETE FROM lorvik_counters WHERE table_name = " + dac::SqlStringLiteral(m.name));
    }
  }

  SqliteSession& s_;
  sqlite3* db_;
  bool may_wait_;
};

void SqliteSession::RunDdl(const AccessDdl& ddl) {
  SettleCounterTriggers();
  const std::shared_ptr<PendingTable> keyed = DdlRunner::KeyFor(*this, ddl);
  if (!keyed) MakePendingTable();
  pending_.reset();
  const bool inTransaction = !sqlite3_get_autocommit(db_);
  // An index is one statement, which rolls back alone; a table that waits for its key writes
  // nothing yet. Neither needs a savepoint.
  if (!keyed && (ddl.kind == AccessDdlKind::kCreateIndex ||
                 (inTransaction && ddl.kind == AccessDdlKind::kCreateTable && ddl.key_columns.empty()))) {
    DdlRunner(*this, inTransaction).Run(ddl);
    return;
  }
  Exec("SAVEPOINT lorvik_ddl");
  try {
    if (keyed)
      DdlRunner(*this).MakeWithKey(keyed->model, ddl);
    else
      DdlRunner(*this, inTransaction).Run(ddl);
    Exec("RELEASE lorvik_ddl");
  } catch (...) {
    // The savepoint may be gone already when SQLite rolled back by itself.
    sqlite3_exec(db_, "ROLLBACK TO lorvik_ddl; RELEASE lorvik_ddl", nullptr, nullptr, nullptr);
    // The creation itself succeeded: only the key fails.
    if (keyed) {
      pending_ = keyed;
      MakePendingTable();
    }
    throw;
  }
}

void SqliteSession::MakePendingTable() {
  if (!pending_) return;  // the usual case, asked before every statement
  const std::shared_ptr<PendingTable> p = std::move(pending_);
  pending_.reset();
  // A transaction SQLite ended by itself took the table with it.
  if (!p || sqlite3_get_autocommit(db_)) return;
  Exec("SAVEPOINT lorvik_ddl");
  try {
    DdlRunner(*this).Make(p->model);
    Exec("RELEASE lorvik_ddl");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK TO lorvik_ddl; RELEASE lorvik_ddl", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteSession::DropPendingTable() { pending_.reset(); }

void SqliteSession::DeferCounterTriggers(bool on) {
  defer_counter_triggers_ = on;
  // A rollback took the TEMP triggers with it.
  if (!on) deferred_triggers_.clear();
}

void SqliteSession::StoreCounterTriggers() {
  if (deferred_triggers_.empty()) return;
  std::vector<DeferredTrigger> waiting = std::move(deferred_triggers_);
  deferred_triggers_.clear();
  Exec("SAVEPOINT lorvik_counters");
  try {
    // A table dropped (or made anew) in the transaction took its TEMP triggers with it.
    std::vector<std::string> alive;
    {
      const std::string ask = "SELECT name FROM sqlite_temp_schema WHERE type = 'trigger'";
      StmtPtr st = PrepareStmt(db_, ask);
      int rc;
      while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        alive.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
      if (rc != SQLITE_DONE) throw SqliteError(db_, rc, ask);
    }
    for (size_t i = 0; i < waiting.size(); ++i) {
      const DeferredTrigger& t = waiting[i];
      // A table made anew made its triggers again: the newest of a name is the one in force.
      if (std::any_of(waiting.begin() + static_cast<std::ptrdiff_t>(i) + 1, waiting.end(),
                      [&](const DeferredTrigger& o) { return o.name == t.name; }))
        continue;
      if (std::find(alive.begin(), alive.end(), t.name) == alive.end()) continue;
      Exec("DROP TRIGGER temp." + Q(t.name));
      Exec(t.sql);
    }
    Exec("RELEASE lorvik_counters");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK TO lorvik_counters; RELEASE lorvik_counters", nullptr, nullptr, nullptr);
    deferred_triggers_ = std::move(waiting);
    throw;
  }
}

void SqliteSession::SettleEndedTransaction() {
  if (!sqlite3_get_autocommit(db_)) return;
  defer_counter_triggers_ = false;
  StoreCounterTriggers();
}

}  // namespace lorvik::dac
