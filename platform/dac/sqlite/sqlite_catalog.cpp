// Catalog answers of the embedded database, from SQLite's own catalog and the side catalog
// that keeps the Access types as they were declared.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dac/filter_expr.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/sqlite/sqlite_catalog.h"

#include "platform/dac/sqlite/access_procedures.h"
#include "platform/dac/sqlite/sqlite_session.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik::dac {
namespace {

// A small prepared-statement helper for catalog reads.
class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql)
      : db_(db), owned_(PrepareStmt(db, sql)), st_(owned_.get()) {}
  // The session's statement of the same text, prepared once; reset when done with, so that no
  // read stays open behind it.
  Stmt(SqliteSession& session, const std::string& sql)
      : db_(session.db()), st_(session.Prepared(sql)), kept_(true) {}
  ~Stmt() {
    if (kept_) sqlite3_reset(st_);
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  Stmt& Bind(int pos, const std::string& v) {
    sqlite3_bind_text(st_, pos, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Bind(int pos, int64_t v) {
    sqlite3_bind_int64(st_, pos, v);
    return *this;
  }
  bool Step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SqliteError(db_, rc, sqlite3_sql(st_));  // the statement's own text: no copy per statement
  }
  std::string Text(int i) const {
    const unsigned char* p = sqlite3_column_text(st_, i);
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  // The text into a string kept by the caller: no temporary and no length count per value.
  void TextTo(int i, std::string& out) const {
    const unsigned char* p = sqlite3_column_text(st_, i);
    if (p)
      out.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st_, i)));
    else
      out.clear();
  }
  int64_t Int(int i) const { return sqlite3_column_int64(st_, i); }
  bool IsNull(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }

 private:
  sqlite3* db_;
  StmtPtr owned_;
  sqlite3_stmt* st_ = nullptr;
  bool kept_ = false;
};

// The engine tells names apart by their ASCII letters' case only, so its lists' patterns do too.
bool Wild(const std::string& value, const std::string& pattern) {
  return pattern.empty() || LikeMatchAsciiBlind(value, pattern);
}

// Type facts of a column declared without the side catalog: the declared text read as an
// Access type when it is one, else SQLite's affinity rules.
AccessTypeInfo TypeOfDeclared(const std::string& decl) {
  AccessTypeInfo info;
  if (DescribeAccessType(decl, info)) {
    // Columns of our own SQLite types ("INT" is the counter's storage; "GUID" ...).
    return info;
  }
  const std::string u = os::AsciiUpper(decl);
  info = AccessTypeInfo();
  if (u.find("INT") != std::string::npos) info.data_type = dtInt64;
  else if (u.find("CHAR") != std::string::npos || u.find("CLOB") != std::string::npos ||
           u.find("TEXT") != std::string::npos) info.data_type = dtWideMemo;
  else if (u.empty() || u.find("BLOB") != std::string::npos) info.data_type = dtBlob;
  else if (u.find("REAL") != std::string::npos || u.find("FLOA") != std::string::npos ||
           u.find("DOUB") != std::string::npos) info.data_type = dtDouble;
  else if (u.find("BOOL") != std::string::npos) info.data_type = dtBoolean;
  else if (u.find("DATE") != std::string::npos || u.find("TIME") != std::string::npos)
    info.data_type = dtDateTime;
  else info.data_type = dtFmtBCD;
  return info;
}

std::string TypeBaseName(const std::string& type_name) {
  std::string b = type_name.substr(0, type_name.find('('));
  while (!b.empty() && b.back() == ' ') b.pop_back();
  return b;
}

}  // namespace

namespace {

// A table of the main schema, asked of SQLite's schema in memory (names without regard to
// ASCII case, as SQLite compares them): no read of the schema table. Views do not count.
bool HasTable(sqlite3* db, const char* name) {
  return sqlite3_table_column_metadata(db, "main", name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
         SQLITE_OK;
}

}  // namespace

void EnsureSideCatalog(sqlite3* db) {
  if (HasTable(db, "lorvik_columns") && HasTable(db, "lorvik_keys") && HasTable(db, "lorvik_counters")) return;
  static const char* kDdl =
      "CREATE TABLE IF NOT EXISTS lorvik_columns (table_name TEXT NOT NULL COLLATE NOCASE, "
      "column_name TEXT NOT NULL COLLATE NOCASE, position INTEGER NOT NULL, type_name TEXT NOT "
      "NULL, not_null INTEGER NOT NULL DEFAULT 0, default_text TEXT, PRIMARY KEY (table_name, "
      "column_name));"
      "CREATE TABLE IF NOT EXISTS lorvik_keys (table_name TEXT NOT NULL COLLATE NOCASE PRIMARY "
      "KEY, pk_name TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS lorvik_counters (table_name TEXT NOT NULL COLLATE NOCASE, "
      "column_name TEXT NOT NULL COLLATE NOCASE, seed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY "
      "(table_name, column_name));";
  // Outside a transaction the three tables come in one commit, not one each.
  const bool own = sqlite3_get_autocommit(db) != 0;
  const std::string sql = own ? std::string("BEGIN;") + kDdl + "COMMIT;" : std::string(kDdl);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) {
    const DacError e = SqliteError(db, rc, "side catalog");
    if (own && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw e;
  }
}

bool IsInternalTable(const std::string& name) {
  // Only the side catalog's own tables: user tables such as LORVIK_USER share the prefix.
  return os::StartsWithNoCase(name, "sqlite_") || os::EqualsNoCase(name, "lorvik_columns") ||
         os::EqualsNoCase(name, "lorvik_keys") || os::EqualsNoCase(name, "lorvik_counters") ||
         os::EqualsNoCase(name, "lorvik_procedures") ||
         os::StartsWithNoCase(name, "lorvik_rebuild_");
}

bool HasSideCatalog(sqlite3* db) { return HasTable(db, "lorvik_columns"); }

namespace {

// The table's name and kind of the rows of a table list: the schema table itself is no entry.
std::string RealNameOf(Stmt& s, int name_column, bool* is_view) {
  while (s.Step()) {
    const std::string name = s.Text(name_column);
    if (os::EqualsNoCase(name, "sqlite_schema") || os::EqualsNoCase(name, "sqlite_master")) continue;
    if (is_view) *is_view = s.Text(name_column + 1) == "view";
    return name;
  }
  return {};
}

bool NoTableName(const std::string& table) { return table.empty() || table.find('\0') != std::string::npos; }

// As RealTableName, by the session's statement prepared once: the table function (a pragma
// reads the schema while it is prepared, so a kept one would answer from the schema it saw).
std::string RealTableName(SqliteSession& session, const std::string& table, bool* is_view = nullptr) {
  if (NoTableName(table)) return {};
  Stmt s(session, "SELECT name, type FROM pragma_table_list(?) WHERE schema = 'main'");
  s.Bind(1, table);
  return RealNameOf(s, 0, is_view);
}

}  // namespace

std::string RealTableName(sqlite3* db, const std::string& table, bool* is_view) {
  // The one name looked up in the schema SQLite holds in memory (an empty name would list every
  // table); the pragma answers while it is prepared: one statement, no table function.
  if (NoTableName(table)) return {};
  Stmt s(db, "PRAGMA main.table_list(" + SqlStringLiteral(table) + ")");
  return RealNameOf(s, 1, is_view);
}

namespace {

// The name the key index of a table (by its real name) is reported under: the index kinds need
// no more of the table model than this.
std::string KeyNameOf(sqlite3* db, const std::string& real) {
  std::string name;
  if (HasSideCatalog(db)) {
    Stmt k(db, "SELECT pk_name FROM lorvik_keys WHERE table_name = ?");
    k.Bind(1, real);
    if (k.Step()) name = k.Text(0);
  }
  return name.empty() ? "PrimaryKey" : name;
}

}  // namespace

namespace {

// The first eight bytes of a name folded as os::CompareNoCase folds them, as one number: names
// whose keys differ compare as their keys do, names of equal keys need the whole comparison.
uint64_t NoCaseKey(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < name.size() ? static_cast<unsigned char>(os::AsciiLowerChar(name[i])) : 0u);
  return key;
}

// The side catalog's rows of a table in os::CompareNoCase order, searched by name without regard
// to ASCII case (its key's rule). Every column of every table read is looked up here: most
// comparisons are of the keys alone.
class SideColumns {
 public:
  std::vector<AccessColumn>& rows() { return rows_; }
  // After the rows are in: sorts them unless the statement gave them in order already.
  void Index() {
    keys_.clear();
    keys_.reserve(rows_.size());
    for (const AccessColumn& c : rows_) keys_.push_back(NoCaseKey(c.name));
    for (size_t i = 1; i < rows_.size(); ++i)
      if (Less(i, keys_[i - 1], rows_[i - 1].name)) {
        std::sort(rows_.begin(), rows_.end(),
                  [](const AccessColumn& a, const AccessColumn& b) { return os::CompareNoCase(a.name, b.name) < 0; });
        keys_.clear();
        for (const AccessColumn& c : rows_) keys_.push_back(NoCaseKey(c.name));
        break;
      }
  }
  AccessColumn* Find(const std::string& name) {
    const uint64_t key = NoCaseKey(name);
    size_t lo = 0, hi = rows_.size();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (Less(mid, key, name)) lo = mid + 1;
      else hi = mid;
    }
    return lo < rows_.size() && os::EqualsNoCase(rows_[lo].name, name) ? &rows_[lo] : nullptr;
  }

 private:
  // Row i before the name of that key.
  bool Less(size_t i, uint64_t key, const std::string& name) const {
    return keys_[i] != key ? keys_[i] < key : os::CompareNoCase(rows_[i].name, name) < 0;
  }
  std::vector<AccessColumn> rows_;
  std::vector<uint64_t> keys_;
};

// The columns of a table by its real name, in the table's order, with their declared Access
// types unless `accessTypes` is false, and its key; `open` gives the statement of an SQL text.
template <class Open>
TableModel ReadTableModel(sqlite3* db, const std::string& real, bool accessTypes, const Open& open) {
  TableModel m;
  m.name = real;
  SideColumns side;
  if (HasSideCatalog(db)) {
    if (accessTypes) {
      // In the key's order (its index gives them so, without a sort).
      Stmt s = open(
          "SELECT column_name, type_name, not_null, default_text FROM lorvik_columns WHERE table_name = ? "
          "ORDER BY column_name");
      s.Bind(1, m.name);
      side.rows().reserve(64);  // a table's columns mostly fit: no growth step by step
      while (s.Step()) {
        AccessColumn& c = side.rows().emplace_back();
        s.TextTo(0, c.name);
        s.TextTo(1, c.type_name);
        c.not_null = s.Int(2) != 0;
        s.TextTo(3, c.default_text);
      }
      side.Index();
    }
    Stmt k = open("SELECT pk_name FROM lorvik_keys WHERE table_name = ?");
    k.Bind(1, m.name);
    if (k.Step()) m.pk_name = k.Text(0);
  }
  // The side catalog has a row for each column, as a rule.
  m.columns.reserve(side.rows().size());
  Stmt s = open("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
  s.Bind(1, m.name);
  std::vector<std::pair<int64_t, std::string>> pk;
  while (s.Step()) {
    AccessColumn& c = m.columns.emplace_back();
    s.TextTo(0, c.name);
    if (AccessColumn* declared = side.Find(c.name)) {
      c.type_name = std::move(declared->type_name);
      c.not_null = declared->not_null;
      c.default_text = std::move(declared->default_text);
    } else {
      s.TextTo(1, c.type_name);
      c.not_null = s.Int(2) != 0;
      s.TextTo(3, c.default_text);
    }
    if (s.Int(4) > 0) pk.emplace_back(s.Int(4), c.name);
  }
  std::sort(pk.begin(), pk.end());
  for (auto& p : pk) m.pk_columns.push_back(std::move(p.second));
  if (!m.pk_columns.empty() && m.pk_name.empty()) m.pk_name = "PrimaryKey";
  return m;
}

// LoadTableModel of a table by its real name, by the session's statements prepared once.
TableModel LoadTableModelOf(SqliteSession& session, const std::string& real) {
  return ReadTableModel(session.db(), real, true, [&session](const char* sql) { return Stmt(session, sql); });
}

}  // namespace

TableModel LoadTableModel(sqlite3* db, const std::string& table, bool accessTypes) {
  const std::string real = RealTableName(db, table);
  if (real.empty()) throw DacError(ErrorKind::kObjectMissing, "Table '" + table + "' does not exist", 0, "42S02");
  return ReadTableModel(db, real, accessTypes, [db](const char* sql) { return Stmt(db, sql); });
}

namespace {

// The facts of a declared type text; a column adds its own NULL and default rule.
ColumnFacts TypeFactsOf(const std::string& type_name) {
  ColumnFacts f;
  AccessTypeInfo info = TypeOfDeclared(type_name);
  f.data_type = info.data_type;
  f.type_name = TypeBaseName(type_name);
  f.size = info.size;
  f.precision = info.precision;
  f.scale = info.scale;
  f.attributes = caBase | info.attributes;
  if (!(info.attributes & caBlobData)) f.attributes |= caSearchable;
  return f;
}

ColumnFacts WithColumnRules(ColumnFacts f, const AccessColumn& c) {
  if (!c.not_null || (f.attributes & caAutoInc)) f.attributes |= caAllowNull;
  if (!c.default_text.empty()) f.attributes |= caDefault;
  return f;
}

// The type facts of one table's columns, each declared type read once: a table declares a few
// types over many columns.
class TypeFactsMemo {
 public:
  ColumnFacts Of(const AccessColumn& c) {
    for (const auto& [type, facts] : seen_)
      if (type == c.type_name) return WithColumnRules(facts, c);
    seen_.emplace_back(c.type_name, TypeFactsOf(c.type_name));
    return WithColumnRules(seen_.back().second, c);
  }

 private:
  std::vector<std::pair<std::string, ColumnFacts>> seen_;
};

}  // namespace

ColumnFacts FactsOf(const AccessColumn& c) { return WithColumnRules(TypeFactsOf(c.type_name), c); }

void SqliteSession::DescribeDeclaredColumn(const std::string& table, const std::string& column,
                                           const std::string& decl, ColumnDesc& out) {
  AccessColumn c;
  c.name = column;
  c.type_name = decl;
  if (!table.empty() && !column.empty() && !IsInternalTable(table) && HasSideCatalog(db_)) {
    Stmt s(db_, "SELECT type_name, not_null, default_text FROM lorvik_columns WHERE "
                "table_name = ? AND column_name = ?");
    s.Bind(1, table).Bind(2, column);
    if (s.Step()) {
      c.type_name = s.Text(0);
      c.not_null = s.Int(1) != 0;
      c.default_text = s.IsNull(2) ? "" : s.Text(2);
    }
  }
  ColumnFacts f = FactsOf(c);
  out.data_type = f.data_type;
  out.attributes = f.attributes;
  out.size = f.size;
  out.precision = f.precision;
  out.scale = f.scale;
  out.type_name = f.type_name;
}

namespace {

// One catalog answer takes several statements. Outside a transaction they share one read
// transaction: the answer comes from one state of the file, and the file lock is taken once
// instead of once per statement.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(SqliteSession& session)
      : session_(session), began_(sqlite3_get_autocommit(session.db()) && Run("BEGIN")) {}
  ~ReadSnapshot() {
    sqlite3* db = session_.db();
    if (!began_ || sqlite3_get_autocommit(db)) return;
    // Nothing was written: should the end fail, dropping the read leaves the session as it was.
    if (!Run("COMMIT") && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  // BEGIN and COMMIT by the session's statements, prepared once (every catalog answer takes both).
  bool Run(const char* sql) {
    try {
      sqlite3_stmt* st = session_.Prepared(sql);
      const int rc = sqlite3_step(st);
      sqlite3_reset(st);
      return rc == SQLITE_DONE;
    } catch (const DacError&) {
      return false;  // reason: `Run` answers false: no snapshot then, each statement reads on its own as outside one
    }
  }
  SqliteSession& session_;
  bool began_;
};

}  // namespace

const SqliteSession::IndexList& SqliteSession::IndexesOf(const std::string& table) {
  if (!index_list_) {
    auto fresh = std::make_shared<IndexList>();
    fresh->schema_probe = PrepareStmt(db_, "SELECT 1 FROM main.sqlite_schema LIMIT 1");
    index_list_ = std::move(fresh);
  }
  IndexList& list = *index_list_;
  sqlite3_stmt* probe = list.schema_probe.get();
  const int rc = sqlite3_step(probe);
  sqlite3_reset(probe);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw SqliteError(db_, rc, "schema probe");
  const bool changed = sqlite3_stmt_status(probe, SQLITE_STMTSTATUS_REPREPARE, 1) != 0;
  if (list.valid && !changed && list.table == table) return list;
  list.valid = false;
  list.entries.clear();
  list.by_name.clear();
  list.keys.clear();
  Stmt s(db_, "SELECT name, origin FROM pragma_index_list(?) ORDER BY name");
  s.Bind(1, table);
  while (s.Step()) {
    const size_t at = list.entries.size();
    list.entries.push_back({s.Text(0), s.Text(1) == "pk"});
    list.by_name.emplace(os::AsciiUpper(list.entries.back().name), at);
    if (list.entries.back().key) list.keys.push_back(at);
  }
  list.table = table;
  list.valid = true;
  return list;
}

void SqliteSession::MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows) {
  rows.clear();
  ReadSnapshot snapshot(*this);
  const Value null;
  auto tables_for = [&]() {
    std::vector<std::string> names;
    if (!req.base_object.empty()) {
      std::string real = RealTableName(*this, req.base_object);
      if (!real.empty()) names.push_back(real);
      return names;
    }
    Stmt s(db_, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (s.Step())
      if (!IsInternalTable(s.Text(0))) names.push_back(s.Text(0));
    return names;
  };

  switch (req.kind) {
    case mkTables: {
      if (!req.object.empty()) {
        // The one table asked for, without listing the schema.
        bool view = false;
        const std::string name = RealTableName(db_, req.object, &view);
        const int kind = view ? tkView : tkTable;
        if (!name.empty() && !IsInternalTable(name) && Wild(name, req.wildcard) && (req.table_kinds & (1u << kind)) &&
            (req.scopes & (1u << osMy)))
          rows.push_back({null, null, null, Value(name), Value(kind), Value(static_cast<int>(osMy))});
        break;
      }
      Stmt s(db_, "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                  "ORDER BY name");
      while (s.Step()) {
        std::string name = s.Text(0);
        if (IsInternalTable(name) || !Wild(name, req.wildcard)) continue;
        int kind = s.Text(1) == "view" ? tkView : tkTable;
        if (!(req.table_kinds & (1u << kind))) continue;
        if (!(req.scopes & (1u << osMy))) continue;
        rows.push_back({null, null, null, Value(name), Value(kind), Value(static_cast<int>(osMy))});
      }
      break;
    }
    case mkTableFields:
    case mkTableTypeFields: {
      TypeFactsMemo facts;
      for (const std::string& t : tables_for()) {
        const TableModel m = LoadTableModelOf(*this, t);
        int pos = 0;
        for (const AccessColumn& c : m.columns) {
          ++pos;
          if (!Wild(c.name, req.wildcard)) continue;
          ColumnFacts f = facts.Of(c);
          // Built in place: an initializer list would copy every value, texts included.
          std::vector<Value>& row = rows.emplace_back();
          row.reserve(12);
          row.resize(3);
          row.emplace_back(m.name);
          row.emplace_back(c.name);
          row.emplace_back(pos);
          row.emplace_back(static_cast<int>(f.data_type));
          row.emplace_back(std::move(f.type_name));
          row.emplace_back(static_cast<int64_t>(f.attributes));
          row.emplace_back(f.precision);
          row.emplace_back(f.scale);
          row.emplace_back(f.size);
        }
      }
      break;
    }
    case mkIndexes:
    case mkPrimaryKey: {
      for (const std::string& t : tables_for()) {
        size_t first = rows.size();
        const std::string pk_name = KeyNameOf(db_, t);
        Stmt s(db_, "SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name");
        s.Bind(1, t);
        while (s.Step()) {
          std::string origin = s.Text(2);
          bool is_pk = origin == "pk";
          if (req.kind == mkPrimaryKey && !is_pk) continue;
          std::string name = is_pk ? pk_name : s.Text(0);
          if (!req.object.empty() && !os::EqualsNoCase(name, req.object)) continue;
          if (!Wild(name, req.wildcard)) continue;
          int type = is_pk ? ikPrimaryKey : (s.Int(1) ? ikUnique : ikNonUnique);
          rows.push_back({null, null, null, Value(t), Value(name),
                          is_pk ? Value(name) : Value(), Value(type)});
        }
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(),
                  [](const std::vector<Value>& a, const std::vector<Value>& b) {
                    return os::CompareNoCase(a[4].AsString(), b[4].AsString()) < 0;
                  });
      }
      break;
    }
    case mkIndexFields:
    case mkPrimaryKeyFields: {
      for (const std::string& t : tables_for()) {
        const std::string pk_name = KeyNameOf(db_, t);
        const IndexList& list = IndexesOf(t);
        // The key answers to its reported name, any other index to its own.
        std::vector<size_t> chosen;
        if (req.object.empty()) {
          for (size_t i = 0; i < list.entries.size(); ++i)
            if (req.kind == mkIndexFields || list.entries[i].key) chosen.push_back(i);
        } else {
          if (os::EqualsNoCase(req.object, pk_name)) chosen = list.keys;
          if (req.kind == mkIndexFields) {
            const auto [from, to] = list.by_name.equal_range(os::AsciiUpper(req.object));
            for (auto it = from; it != to; ++it)
              if (!list.entries[it->second].key) chosen.push_back(it->second);
          }
          std::sort(chosen.begin(), chosen.end());
        }
        std::vector<std::pair<std::string, std::string>> indexes;  // sqlite name, reported name
        for (size_t i : chosen)
          indexes.emplace_back(list.entries[i].name, list.entries[i].key ? pk_name : list.entries[i].name);
        for (const auto& [sqlite_name, name] : indexes) {
          Stmt x(db_, "SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
          x.Bind(1, sqlite_name);
          int pos = 0;
          while (x.Step()) {
            ++pos;
            if (!Wild(x.Text(0), req.wildcard)) continue;
            rows.push_back({null, null, null, Value(t), Value(name), Value(x.Text(0)),
                            Value(pos), Value(x.Int(1) ? "D" : "A"), null});
          }
        }
      }
      break;
    }
    case mkForeignKeys:
    case mkForeignKeyFields: {
      for (const std::string& t : tables_for()) {
        Stmt s(db_, "SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete FROM "
                    "pragma_foreign_key_list(?) ORDER BY id, seq");
        s.Bind(1, t);
        auto rule = [](const std::string& r) {
          if (os::EqualsNoCase(r, "CASCADE")) return frCascade;
          if (os::EqualsNoCase(r, "SET NULL")) return frSetNull;
          if (os::EqualsNoCase(r, "SET DEFAULT")) return frSetDefault;
          return frRestrict;
        };
        while (s.Step()) {
          std::string name = "FK_" + t + "_" + std::to_string(s.Int(0));
          if (!req.object.empty() && !os::EqualsNoCase(name, req.object)) continue;
          if (req.kind == mkForeignKeys) {
            if (s.Int(1) != 0 || !Wild(name, req.wildcard)) continue;
            rows.push_back({null, null, null, Value(t), Value(name), null, null, Value(s.Text(2)),
                            Value(static_cast<int>(rule(s.Text(6)))),
                            Value(static_cast<int>(rule(s.Text(5))))});
          } else {
            rows.push_back({null, null, null, Value(t), Value(name), Value(s.Text(3)),
                            Value(s.Text(4)), Value(static_cast<int>(s.Int(1) + 1))});
          }
        }
      }
      break;
    }
    case mkProcs:
      for (const AccessProcedure& p : ListProcedures(db_)) {
        if (!req.base_object.empty() || !Wild(p.name, req.wildcard)) continue;
        if (!req.object.empty() && !os::EqualsNoCase(p.name, req.object)) continue;
        rows.push_back({null, null, null, null, Value(p.name), null, Value(0), Value(static_cast<int>(osMy)),
                        Value(static_cast<int>(p.params.size())), Value(0)});
      }
      break;
    case mkProcArgs:
      for (const AccessProcedure& p : ListProcedures(db_)) {
        if (!req.object.empty() && !os::EqualsNoCase(p.name, req.object)) continue;
        int pos = 0;
        for (const auto& [name, type] : p.params) {
          if (!Wild(name, req.wildcard)) continue;
          AccessTypeInfo info;
          (void)DescribeAccessType(os::AsciiUpper(type), info);
          rows.push_back({null, null, null, null, Value(p.name), null, Value(name), Value(++pos),
                          Value(static_cast<int>(ParamDirection::kInput)), Value(static_cast<int>(info.data_type)),
                          Value(type), Value(0), Value(info.precision), Value(info.scale), Value(info.size)});
        }
      }
      break;
    default:
      // Catalogs, schemas, packages and generators: a file database has none.
      break;
  }
}


}  // namespace lorvik::dac
