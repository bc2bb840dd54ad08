// Reading result sets into data sets and writing edits back by key.
#include "platform/dac/query.h"


#include "platform/dac/error.h"
#include "platform/dac/sql_scanner.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {
namespace {

// Names in generated statements are quoted only when they are no plain identifier, in brackets
// where the dialect has them (Access reads a double-quoted name as a text).

std::string TableText(const std::string& table, NameQuote quote) {
  // A dotted name (schema.table) is written part by part.
  std::string out;
  size_t b = 0;
  for (;;) {
    size_t e = table.find('.', b);
    out += SqlNameText(table.substr(b, e == std::string::npos ? std::string::npos : e - b), quote);
    if (e == std::string::npos) break;
    out += '.';
    b = e + 1;
  }
  return out;
}

std::string Unquote(const std::string& s) {
  if (s.size() >= 2 && ((s.front() == '[' && s.back() == ']') ||
                        (s.front() == '"' && s.back() == '"') ||
                        (s.front() == '`' && s.back() == '`')))
    return s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

std::string SingleTableOfSelect(const std::string& sql) {
  // Words, quoted names (with their quotes), punctuation; a literal stands as "'".
  std::vector<std::string> toks;
  for (const SqlToken& t : SqlTokens(sql)) {
    if (!t.closed) return {};
    toks.push_back(t.Is(SqlTokenKind::kString) ? std::string("'") : std::string(t.text));
  }
  if (toks.empty() || os::AsciiUpper(toks[0]) != "SELECT") return {};
  int depth = 0;
  size_t from = 0;
  for (size_t k = 0; k < toks.size(); ++k) {
    if (toks[k] == "(") ++depth;
    else if (toks[k] == ")") --depth;
    else if (depth == 0 && os::AsciiUpper(toks[k]) == "FROM") {
      from = k;
      break;
    }
  }
  if (from == 0 || from + 1 >= toks.size()) return {};
  size_t k = from + 1;
  std::string name = Unquote(toks[k++]);
  if (name == "(") return {};
  while (k + 1 < toks.size() && toks[k] == ".") {
    name += "." + Unquote(toks[k + 1]);
    k += 2;
  }
  // Optional alias, then the end or a clause keyword; a comma or JOIN means several tables.
  static const char* kEnders[] = {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", ";"};
  auto is_ender = [&](const std::string& t) {
    std::string u = os::AsciiUpper(t);
    for (const char* e : kEnders)
      if (u == e) return true;
    return false;
  };
  if (k < toks.size() && os::AsciiUpper(toks[k]) == "AS") ++k;
  if (k < toks.size() && !is_ender(toks[k]) && toks[k] != "," && os::AsciiUpper(toks[k]) != "JOIN" &&
      os::AsciiUpper(toks[k]) != "INNER" && os::AsciiUpper(toks[k]) != "LEFT" &&
      os::AsciiUpper(toks[k]) != "RIGHT" && os::AsciiUpper(toks[k]) != "CROSS")
    ++k;  // alias
  if (k < toks.size() && !is_ender(toks[k])) return {};
  return name;
}

Query::Query(Connection* connection) : Command(connection) {}

Query::~Query() = default;

void Query::Open() {
  if (Active()) return;
  Close();
  bool has_result = RunStatement();
  std::vector<FieldDef> fields;
  if (has_result) fields = statement()->Columns();
  SetStructure(std::move(fields));
  resolved_keys_.clear();
  writable_.clear();
  if (!has_result) {
    Activate(false);
    return;
  }
  if (GetFetchMode() == FetchMode::kForwardOnly) {
    cursor_open_ = true;
    Activate(true);
    return;
  }
  std::vector<Row> rows;
  try {
    // Each row is read into its place, not into a scratch row copied after.
    for (;;) {
      if (!statement()->Fetch(rows.emplace_back())) {
        rows.pop_back();
        break;
      }
    }
  } catch (...) {
    statement()->CloseCursor();
    throw;
  }
  statement()->CloseCursor();
  SetRows(std::move(rows));
  Activate(false);
}

void Query::Refresh() {
  Close();
  Open();
}

void Query::Close() {
  if (cursor_open_ && statement()) statement()->CloseCursor();
  cursor_open_ = false;
  DataSet::Close();
}

void Query::ConnectionClosing() {
  if (cursor_open_) {
    cursor_open_ = false;
    DataSet::Close();
  }
  Command::ConnectionClosing();
}

bool Query::FetchNext(Row& row) {
  if (!cursor_open_ || !statement()) return false;
  if (statement()->Fetch(row)) return true;
  statement()->CloseCursor();
  cursor_open_ = false;
  return false;
}

std::string Query::ResolvedUpdateTable() const {
  if (!update_table_.empty()) return update_table_;
  std::string t = SingleTableOfSelect(SQL());
  if (t.empty())
    throw DacError(ErrorKind::kOther,
                   "Cannot write changes: the table to update is unknown for [" + SQL() + "]");
  return t;
}

std::vector<std::string> Query::ResolvedKeyFields() {
  if (!resolved_keys_.empty()) return resolved_keys_;
  std::vector<std::string> keys;
  if (!key_fields_.empty()) {
    size_t b = 0;
    while (b <= key_fields_.size()) {
      size_t e = key_fields_.find(';', b);
      if (e == std::string::npos) e = key_fields_.size();
      std::string k = key_fields_.substr(b, e - b);
      if (!k.empty()) keys.push_back(k);
      b = e + 1;
    }
  } else {
    std::string table = ResolvedUpdateTable();
    keys = connection()->GetKeyFieldNames(table);
  }
  if (keys.empty())
    throw DacError(ErrorKind::kOther,
                   "Cannot write changes: the table " + ResolvedUpdateTable() + " has no key");
  for (const std::string& k : keys)
    if (FindFieldIndex(k) < 0)
      throw DacError(ErrorKind::kObjectMissing,
                     "Cannot write changes: key field '" + k + "' is not in the query");
  resolved_keys_ = keys;
  return keys;
}

int64_t Query::RunEdit(const std::string& sql, const std::vector<Value>& values) {
  if (!connection()) throw DacError(ErrorKind::kOther, "The query has no connection");
  Command cmd(connection());
  cmd.SetCommandText(sql);
  for (size_t i = 0; i < values.size() && i < cmd.Params().size(); ++i) {
    cmd.Params()[i].value = values[i];
  }
  return cmd.Execute();
}

NameQuote Query::NameStyle() const {
  return connection() ? NameQuoteOf(connection()->System()) : NameQuote::kDoubleQuotes;
}

std::string Query::KeyCondition(const Row& row, std::vector<Value>& values) {
  std::string where;
  for (const std::string& k : ResolvedKeyFields()) {
    const Value& v = row[static_cast<size_t>(FindFieldIndex(k))];
    if (!where.empty()) where += " AND ";
    if (v.IsNull()) {
      where += SqlNameText(k, NameStyle()) + " IS NULL";
    } else {
      where += SqlNameText(k, NameStyle()) + " = :P" + std::to_string(values.size() + 1);
      values.push_back(v);
    }
  }
  return where;
}

bool Query::Writable(size_t i) {
  if (update_table_.empty()) return true;
  if (writable_.size() != fields_.size()) {
    std::string table = update_table_;
    const size_t dot = table.rfind('.');
    const std::string bare = dot == std::string::npos ? table : table.substr(dot + 1);
    std::vector<std::string> columns;
    bool columns_read = false;
    writable_.assign(fields_.size(), false);
    for (size_t k = 0; k < fields_.size(); ++k) {
      if (!fields_[k].origin_table.empty()) {
        writable_[k] =
            os::EqualsFoldCase(fields_[k].origin_table, bare) || os::EqualsFoldCase(fields_[k].origin_table, table);
        continue;
      }
      if (!columns_read) {
        columns = connection()->GetFieldNames(table);
        columns_read = true;
      }
      for (const std::string& c : columns)
        if (os::EqualsFoldCase(c, fields_[k].name)) writable_[k] = true;
    }
  }
  return writable_[i];
}

void Query::RefuseReadOnly() const {
  if (connection() && connection()->UpdatesReadOnly())
    throw DacError(ErrorKind::kOther, "the connection is read-only: the edit was not written");
}

void Query::WriteInsert(Row& row) {
  RefuseReadOnly();
  std::string table = ResolvedUpdateTable();
  std::string cols, marks;
  std::vector<Value> values;
  int autoinc = -1;
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (!Writable(i)) continue;
    if ((fields_[i].attributes & caAutoInc) && autoinc < 0) autoinc = static_cast<int>(i);
    if (row[i].IsNull()) continue;  // left to the column default / identity
    if (!cols.empty()) {
      cols += ", ";
      marks += ", ";
    }
    cols += SqlNameText(fields_[i].name, NameStyle());
    marks += ":P" + std::to_string(values.size() + 1);
    values.push_back(row[i]);
  }
  std::string sql = values.empty() ? "INSERT INTO " + TableText(table, NameStyle()) + " DEFAULT VALUES"
                                   : "INSERT INTO " + TableText(table, NameStyle()) + " (" + cols +
                                         ") VALUES (" + marks + ")";
  RunEdit(sql, values);
  // Only SQL Server and Access document @@IDENTITY; elsewhere (Oracle's sequences, a system the
  // layer cannot write to or name) the value stays unread rather than fail after the row was written.
  const DatabaseSystem system = connection()->System();
  const bool has_identity =
      // system: the data-access layer lies below the dialect records (db/db_dialect.h)
      IsSystem(system, DatabaseSystem::kMSSQL) || IsSystem(system, DatabaseSystem::kAccess);
  if (autoinc >= 0 && row[static_cast<size_t>(autoinc)].IsNull() && has_identity) {
    Value id = connection()->ExecSQLScalar("SELECT @@IDENTITY");
    row[static_cast<size_t>(autoinc)] = id;
  }
}

void Query::WriteUpdate(const Row& old_row, Row& row) {
  RefuseReadOnly();
  std::string table = ResolvedUpdateTable();
  std::string sets, where;
  std::vector<Value> values;
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (row[i] == old_row[i] || !Writable(i)) continue;
    if (!sets.empty()) sets += ", ";
    sets += SqlNameText(fields_[i].name, NameStyle()) + " = :P" + std::to_string(values.size() + 1);
    values.push_back(row[i]);
  }
  if (sets.empty()) return;
  where = KeyCondition(old_row, values);
  int64_t n = RunEdit("UPDATE " + TableText(table, NameStyle()) + " SET " + sets + " WHERE " + where, values);
  if (n == 0)
    throw DacError(ErrorKind::kObjectMissing,
                   "The record to update was not found in " + table + " (changed or deleted)");
}

void Query::WriteDelete(const Row& row) {
  RefuseReadOnly();
  std::string table = ResolvedUpdateTable();
  std::vector<Value> values;
  std::string where = KeyCondition(row, values);
  int64_t n = RunEdit("DELETE FROM " + TableText(table, NameStyle()) + " WHERE " + where, values);
  if (n == 0)
    throw DacError(ErrorKind::kObjectMissing,
                   "The record to delete was not found in " + table + " (changed or deleted)");
}

}  // namespace lorvik::dac
