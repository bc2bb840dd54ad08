// The in-memory test server: fixture and DDL into a catalog, answers from it, and the record of
// every statement.
#include "platform/dac/testing/test_driver.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>

#include "platform/dac/conn_def.h"
#include "platform/dac/filter_expr.h"
#include "platform/dac/oracle_types.h"
#include "platform/dac/sql_scanner.h"
#include "platform/dac/odbc/odbc_driver.h"
#include "platform/dac/odbc/odbc_handles.h"
#include "platform/dac/odbc/odbc_types.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {

namespace {

bool LikeNoCase(const std::string& text, const std::string& pattern) {
  return LikeMatch(text, pattern, /*case_insensitive=*/true);
}

// ---- tokens

struct Token {
  enum Kind { kWord, kQuoted, kString, kNumber, kPunct } kind;
  std::string text;  // quoted names and strings without their quotes
  size_t begin = 0;  // offset in the statement
};

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> out;
  for (const SqlToken& t : SqlTokens(sql)) {
    switch (t.kind) {
      case SqlTokenKind::kString: out.push_back({Token::kString, t.Unquoted(), t.begin}); break;
      case SqlTokenKind::kQuotedName: out.push_back({Token::kQuoted, t.Unquoted(), t.begin}); break;
      case SqlTokenKind::kNumber: out.push_back({Token::kNumber, std::string(t.text), t.begin}); break;
      case SqlTokenKind::kWord: out.push_back({Token::kWord, std::string(t.text), t.begin}); break;
      case SqlTokenKind::kParam:  // ":NAME" as ":" and the name
        out.push_back({Token::kPunct, std::string(1, t.text[0]), t.begin});
        if (t.text.size() > 1) out.push_back({Token::kWord, t.Unquoted(), t.begin + 1});
        break;
      default:  // "::" and ":=" one character each
        for (size_t k = 0; k < t.text.size(); ++k)
          out.push_back({Token::kPunct, std::string(1, t.text[k]), t.begin + k});
        break;
    }
  }
  return out;
}

// Reads tokens in order.
class Cursor {
 public:
  Cursor(const std::vector<Token>& tokens, bool fold_upper)
      : tokens_(tokens), fold_upper_(fold_upper) {}

  bool AtEnd() const { return pos_ >= tokens_.size(); }
  const Token* Peek(size_t ahead = 0) const {
    return pos_ + ahead < tokens_.size() ? &tokens_[pos_ + ahead] : nullptr;
  }
  // Takes the next token when it is this keyword or punctuation.
  bool Take(std::string_view word) {
    const Token* t = Peek();
    if (t != nullptr && (t->kind == Token::kWord || t->kind == Token::kPunct) &&
        os::EqualsNoCase(t->text, word)) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool TakeAll(std::initializer_list<std::string_view> words) {
    size_t saved = pos_;
    for (std::string_view w : words) {
      if (!Take(w)) {
        pos_ = saved;
        return false;
      }
    }
    return true;
  }
  void Skip() { ++pos_; }
  // An object name: [schema.]name, quoted or not; the last part is the name. Unquoted names
  // fold to upper case where the server folds them.
  std::string Name() {
    std::string name;
    for (;;) {
      const Token* t = Peek();
      if (t == nullptr || (t->kind != Token::kWord && t->kind != Token::kQuoted)) break;
      ++pos_;
      name = t->kind == Token::kWord && fold_upper_ ? os::AsciiUpper(t->text) : t->text;
      if (!Take(".")) break;
    }
    if (name.empty()) throw DacError(ErrorKind::kOther, "a name is missing");
    return name;
  }
  // "(a, b DESC)" -> names and descending flags.
  std::vector<std::pair<std::string, bool>> NameList() {
    std::vector<std::pair<std::string, bool>> names;
    if (!Take("(")) throw DacError(ErrorKind::kOther, "\"(\" is missing");
    while (!Take(")")) {
      if (AtEnd()) throw DacError(ErrorKind::kOther, "\")\" is missing");
      if (Take(",")) continue;
      std::string name = Name();
      bool desc = false;
      if (Take("DESC")) desc = true;
      else Take("ASC");
      names.emplace_back(name, desc);
    }
    return names;
  }
  // Skips a balanced "( ... )" when one comes; returns its inner tokens' text joined.
  std::vector<std::string> Parenthesised() {
    std::vector<std::string> parts;
    if (!Take("(")) return parts;
    int depth = 1;
    std::string current;
    while (!AtEnd() && depth > 0) {
      const Token& t = tokens_[pos_++];
      if (t.kind == Token::kPunct && t.text == "(") ++depth;
      if (t.kind == Token::kPunct && t.text == ")" && --depth == 0) break;
      if (depth == 1 && t.kind == Token::kPunct && t.text == ",") {
        parts.push_back(current);
        current.clear();
      } else {
        current += t.text;
      }
    }
    parts.push_back(current);
    return parts;
  }
  size_t pos() const { return pos_; }
  void set_pos(size_t p) { pos_ = p; }

 private:
  const std::vector<Token>& tokens_;
  bool fold_upper_;
  size_t pos_ = 0;
};

// ---- catalog

struct Column {
  std::string name;
  std::string type;  // upper case: "INT", "NVARCHAR", "NUMBER", "LONG RAW"
  bool has_size = false;
  int size = 0;   // length, or precision of NUMBER/DECIMAL
  int scale = 0;
  bool has_scale = false;
  bool not_null = false;
  bool identity = false;
  bool has_default = false;
  std::string default_text;
  bool primary_key = false;  // declared PRIMARY KEY on the column itself
};

struct Index {
  std::string name;
  bool unique = false;
  std::vector<std::pair<std::string, bool>> columns;
};

struct ForeignKey {
  std::string name;
  std::string ref_table;
  std::vector<std::string> columns;
  std::vector<std::string> ref_columns;
  int delete_rule = frRestrict;
  int update_rule = frRestrict;
};

struct Table {
  std::string name;
  TFDPhysTableKind kind = tkTable;
  std::vector<Column> columns;
  std::string pk_name;
  std::vector<std::string> pk_columns;
  std::vector<Index> indexes;     // without the primary key's own index
  std::vector<ForeignKey> fks;
  std::string text;               // views and synonyms: their statement
};

struct Routine {
  std::string name;
  std::string type;  // "PROCEDURE" or "FUNCTION"
  std::string text;
};

struct Trigger {
  std::string name;
  std::string table;
  std::string text;
};

struct ScriptedAnswer {
  std::string sql;
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
};

struct ScriptedFailure {
  std::string start;
  ErrorKind kind;
  std::string message;
  int native_code;
  std::string sqlstate;
};

struct ResultSet {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
  std::vector<TFDDataType> types;  // per column; empty: taken from the first row's values
};

struct ColumnFacts {
  TFDDataType data_type = dtUnknown;
  int64_t attributes = 0;
  std::string type_name;
  Value precision = int64_t{0};
  Value scale = int64_t{0};
  Value length = int64_t{0};
};

}  // namespace

struct TestServerState {
  std::mutex mutex;
  std::string driver_id;
  bool oracle = false;
  std::string version_text;
  uint64_t version = 0;
  std::string edition;
  std::string schema;
  std::string user;
  std::string catalog;
  std::string driver_name, identifier_quote, collation;
  int identifier_case = 0;
  std::vector<Table> tables;
  std::vector<std::string> sequences;
  std::vector<Routine> routines;
  std::vector<Trigger> triggers;
  std::vector<ScriptedAnswer> answers;
  std::vector<ScriptedFailure> failures;
  std::vector<RecordedStatement> calls;
  std::vector<std::string> events;
  std::vector<std::string> connections;
  uint64_t generation = 0;  // sessions of older generations are dropped
  bool refuse_connections = false;

  Table* FindTable(const std::string& name) {
    for (Table& t : tables) {
      if (os::EqualsNoCase(t.name, name)) return &t;
    }
    return nullptr;
  }
  Table& RequireTable(const std::string& name) {
    Table* t = FindTable(name);
    if (t == nullptr) throw Missing("table", name);
    return *t;
  }
  DacError Missing(const std::string& what, const std::string& name) const {
    return oracle ? DacError(ErrorKind::kObjectMissing,
                             "ORA-00942: " + what + " " + name + " does not exist", 942, "42S02")
                  : DacError(ErrorKind::kObjectMissing,
                             "Cannot find the object \"" + name + "\" (" + what + ")", 3701,
                             "42S02");
  }
  DacError Exists(const std::string& name) const {
    return oracle ? DacError(ErrorKind::kObjectExists,
                             "ORA-00955: name " + name + " is already used by an existing object",
                             955, "42S01")
                  : DacError(ErrorKind::kObjectExists,
                             "There is already an object named '" + name + "' in the database.",
                             2714, "42S01");
  }
  bool NameInUse(const std::string& name) {
    if (FindTable(name) != nullptr) return true;
    for (const Table& t : tables) {
      if (os::EqualsNoCase(t.pk_name, name)) return true;
      for (const Index& i : t.indexes) if (os::EqualsNoCase(i.name, name)) return true;
      for (const ForeignKey& f : t.fks) if (os::EqualsNoCase(f.name, name)) return true;
    }
    for (const auto& s : sequences) if (os::EqualsNoCase(s, name)) return true;
    for (const auto& r : routines) if (os::EqualsNoCase(r.name, name)) return true;
    for (const auto& t : triggers) if (os::EqualsNoCase(t.name, name)) return true;
    return false;
  }

  // DDL; false when the statement is none this server keeps.
  bool ApplyDdl(const std::string& sql);
  void CreateTable(Cursor& c);
  void AlterTable(Cursor& c);
  void AddTableItem(Table& table, Cursor& c, bool in_create);
  Column ParseColumn(Cursor& c);

  std::optional<ResultSet> Query(const std::string& sql);
  std::optional<ResultSet> SystemView(const std::string& view);
  void MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows);
  // A column as the server's catalog describes it.
  ColumnFacts Facts(const Column& col) const;
};

namespace {

// ---- column types

struct SqlServerType {
  std::string_view name;
  SQLSMALLINT sql_type;
};

// The ODBC type numbers the SQL Server driver reports for its type names.
constexpr SqlServerType kSqlServerTypes[] = {
    {"BIT", SQL_BIT},           {"TINYINT", SQL_TINYINT},     {"SMALLINT", SQL_SMALLINT},
    {"INT", SQL_INTEGER},       {"INTEGER", SQL_INTEGER},     {"BIGINT", SQL_BIGINT},
    {"REAL", SQL_REAL},         {"FLOAT", SQL_FLOAT},         {"DECIMAL", SQL_DECIMAL},
    {"NUMERIC", SQL_NUMERIC},   {"MONEY", SQL_DECIMAL},       {"SMALLMONEY", SQL_DECIMAL},
    {"DATETIME", SQL_TYPE_TIMESTAMP}, {"DATETIME2", SQL_TYPE_TIMESTAMP},
    {"SMALLDATETIME", SQL_TYPE_TIMESTAMP}, {"DATE", SQL_TYPE_DATE}, {"TIME", -154},
    {"CHAR", SQL_CHAR},         {"VARCHAR", SQL_VARCHAR},     {"TEXT", SQL_LONGVARCHAR},
    {"NCHAR", SQL_WCHAR},       {"NVARCHAR", SQL_WVARCHAR},   {"NTEXT", SQL_WLONGVARCHAR},
    {"BINARY", SQL_BINARY},     {"VARBINARY", SQL_VARBINARY}, {"IMAGE", SQL_LONGVARBINARY},
    {"UNIQUEIDENTIFIER", SQL_GUID}, {"XML", -152},            {"TIMESTAMP", SQL_BINARY},
    {"ROWVERSION", SQL_BINARY},
};

// Sizes SQL Server reports for types written without one.
struct ImpliedSize {
  std::string_view name;
  int size;
  int scale;
};
constexpr ImpliedSize kSqlServerSizes[] = {
    {"BIT", 1, 0},   {"TINYINT", 3, 0},  {"SMALLINT", 5, 0},  {"INT", 10, 0},
    {"INTEGER", 10, 0}, {"BIGINT", 19, 0}, {"REAL", 24, 0},   {"FLOAT", 53, 0},
    {"MONEY", 19, 4}, {"SMALLMONEY", 10, 4}, {"DATETIME", 23, 3}, {"DATE", 10, 0},
    {"UNIQUEIDENTIFIER", 36, 0}, {"TIMESTAMP", 8, 0}, {"DECIMAL", 18, 0}, {"NUMERIC", 18, 0},
    {"CHAR", 1, 0}, {"NCHAR", 1, 0}, {"BINARY", 1, 0},
};

// Words that end a type and start a column option.
constexpr std::string_view kTypeSuffixWords[] = {"RAW", "PRECISION", "VARYING"};

Value TextOrNull(const std::string& s) { return s.empty() ? Value::Null() : Value(s); }

}  // namespace

Column TestServerState::ParseColumn(Cursor& c) {
  Column col;
  col.name = c.Name();
  const Token* t = c.Peek();
  if (t == nullptr || t->kind != Token::kWord) throw DacError(ErrorKind::kOther, "type missing");
  col.type = os::AsciiUpper(t->text);
  c.Skip();
  if (const Token* next = c.Peek(); next != nullptr && next->kind == Token::kWord) {
    for (std::string_view w : kTypeSuffixWords) {
      if (os::EqualsNoCase(next->text, w)) {
        col.type += " " + os::AsciiUpper(next->text);
        c.Skip();
      }
    }
  }
  std::vector<std::string> args = c.Parenthesised();
  if (!args.empty() && !args[0].empty()) {
    if (os::EqualsNoCase(args[0], "MAX") || args[0] == "*") {
      col.has_size = true;
      col.size = 0;  // unbounded
    } else {
      col.has_size = true;
      col.size = std::atoi(args[0].c_str());
    }
    if (args.size() > 1) {
      col.has_scale = true;
      col.scale = std::atoi(args[1].c_str());
    }
  }
  // Options up to the next top-level comma or closing parenthesis.
  while (const Token* o = c.Peek()) {
    if (o->kind == Token::kPunct && (o->text == "," || o->text == ")")) break;
    if (c.TakeAll({"NOT", "NULL"})) {
      col.not_null = true;
    } else if (c.Take("NULL")) {
      col.not_null = false;
    } else if (c.Take("IDENTITY")) {
      col.identity = true;
      c.Parenthesised();
    } else if (c.TakeAll({"PRIMARY", "KEY"})) {
      col.primary_key = true;
    } else if (c.TakeAll({"GENERATED", "BY", "DEFAULT", "AS", "IDENTITY"}) ||
               c.TakeAll({"GENERATED", "ALWAYS", "AS", "IDENTITY"})) {
      col.identity = true;
    } else if (c.Take("DEFAULT")) {
      col.has_default = true;
      // The default runs to the next option or the end of the column.
      std::string text;
      while (const Token* d = c.Peek()) {
        if (d->kind == Token::kPunct && (d->text == "," || d->text == ")")) break;
        if (d->kind == Token::kWord && (os::EqualsNoCase(d->text, "NOT") || os::EqualsNoCase(d->text, "NULL") ||
                                        os::EqualsNoCase(d->text, "CONSTRAINT") ||
                                        os::EqualsNoCase(d->text, "PRIMARY")))
          break;
        if (d->kind == Token::kPunct && d->text == "(") {
          for (auto& part : c.Parenthesised()) text += part;
          continue;
        }
        text += d->kind == Token::kString ? "'" + d->text + "'" : d->text;
        c.Skip();
      }
      col.default_text = text;
    } else {
      c.Skip();  // COLLATE, CONSTRAINT names of column checks, ROWGUIDCOL ...
    }
  }
  return col;
}

void TestServerState::AddTableItem(Table& table, Cursor& c, bool in_create) {
  std::string constraint;
  if (c.Take("CONSTRAINT")) constraint = c.Name();
  auto check_free = [&](const std::string& name) {
    if (!name.empty() && NameInUse(name)) throw Exists(name);
  };
  if (c.TakeAll({"PRIMARY", "KEY"})) {
    c.Take("CLUSTERED");
    c.Take("NONCLUSTERED");
    if (!table.pk_columns.empty()) {
      throw oracle ? DacError(ErrorKind::kObjectExists,
                              "ORA-02260: table can have only one primary key", 2260, "42000")
                   : DacError(ErrorKind::kObjectExists,
                              "Table '" + table.name + "' already has a primary key defined on it.",
                              1779, "42000");
    }
    check_free(constraint);
    table.pk_name = constraint.empty() ? "PK_" + table.name : constraint;
    table.pk_columns.clear();
    for (auto& [name, desc] : c.NameList()) table.pk_columns.push_back(name);
  } else if (c.Take("UNIQUE")) {
    c.Take("CLUSTERED");
    c.Take("NONCLUSTERED");
    check_free(constraint);
    Index index;
    index.name = constraint.empty() ? "UQ_" + table.name : constraint;
    index.unique = true;
    index.columns = c.NameList();
    table.indexes.push_back(std::move(index));
  } else if (c.TakeAll({"FOREIGN", "KEY"})) {
    check_free(constraint);
    ForeignKey fk;
    fk.name = constraint.empty() ? "FK_" + table.name : constraint;
    for (auto& [name, desc] : c.NameList()) fk.columns.push_back(name);
    if (!c.Take("REFERENCES")) throw DacError(ErrorKind::kOther, "REFERENCES missing");
    fk.ref_table = c.Name();
    if (c.Peek() != nullptr && c.Peek()->text == "(") {
      for (auto& [name, desc] : c.NameList()) fk.ref_columns.push_back(name);
    }
    while (c.Take("ON")) {
      bool on_delete = c.Take("DELETE");
      if (!on_delete) c.Take("UPDATE");
      int rule = frRestrict;
      if (c.Take("CASCADE")) rule = frCascade;
      else if (c.TakeAll({"SET", "NULL"})) rule = frSetNull;
      else if (c.TakeAll({"NO", "ACTION"}) || c.TakeAll({"SET", "DEFAULT"})) rule = frRestrict;
      (on_delete ? fk.delete_rule : fk.update_rule) = rule;
    }
    table.fks.push_back(std::move(fk));
  } else if (c.Take("CHECK")) {
    c.Parenthesised();
  } else {
    if (!in_create) c.Take("COLUMN");
    Column col = ParseColumn(c);
    for (const Column& existing : table.columns) {
      if (os::EqualsNoCase(existing.name, col.name)) throw Exists(col.name);
    }
    if (col.primary_key) {
      table.pk_name = constraint.empty() ? "PK_" + table.name : constraint;
      table.pk_columns = {col.name};
    }
    table.columns.push_back(std::move(col));
  }
  // Column-level or trailing options the server takes but this catalog does not keep.
  while (const Token* t = c.Peek()) {
    if (t->kind == Token::kPunct && (t->text == "," || t->text == ")")) break;
    c.Skip();
  }
}

void TestServerState::CreateTable(Cursor& c) {
  Table table;
  table.name = c.Name();
  if (NameInUse(table.name)) throw Exists(table.name);
  if (!c.Take("(")) throw DacError(ErrorKind::kOther, "column list missing");
  while (!c.Take(")")) {
    if (c.AtEnd()) throw DacError(ErrorKind::kOther, "\")\" is missing");
    if (c.Take(",")) continue;
    // A column named PRIMARY or CONSTRAINT would need quotes anyway.
    AddTableItem(table, c, /*in_create=*/true);
  }
  tables.push_back(std::move(table));
}

void TestServerState::AlterTable(Cursor& c) {
  Table& table = RequireTable(c.Name());
  if (c.Take("ADD")) {
    if (c.Peek() != nullptr && c.Peek()->text == "(") {  // Oracle: ADD (a INT, b INT)
      c.Skip();
      while (!c.Take(")")) {
        if (c.AtEnd()) break;
        if (c.Take(",")) continue;
        AddTableItem(table, c, false);
      }
      return;
    }
    for (;;) {
      AddTableItem(table, c, false);
      if (!c.Take(",")) break;
    }
  } else if (c.Take("DROP")) {
    if (c.Take("CONSTRAINT")) {
      std::string name = c.Name();
      if (os::EqualsNoCase(table.pk_name, name)) {
        table.pk_name.clear();
        table.pk_columns.clear();
        return;
      }
      auto drop = [&](auto& list) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& item) { return os::EqualsNoCase(item.name, name); });
        if (it == list.end()) return false;
        list.erase(it);
        return true;
      };
      if (!drop(table.indexes) && !drop(table.fks)) throw Missing("constraint", name);
    } else {
      c.Take("COLUMN");
      std::string name = c.Name();
      auto it = std::find_if(table.columns.begin(), table.columns.end(),
                             [&](const Column& col) { return os::EqualsNoCase(col.name, name); });
      if (it == table.columns.end()) throw Missing("column", name);
      table.columns.erase(it);
    }
  } else if (c.TakeAll({"ALTER", "COLUMN"}) || c.Take("MODIFY")) {
    bool parenthesised = c.Take("(");
    Column col = ParseColumn(c);
    if (parenthesised) c.Take(")");
    for (Column& existing : table.columns) {
      if (os::EqualsNoCase(existing.name, col.name)) {
        col.identity = existing.identity;
        existing = col;
        return;
      }
    }
    throw Missing("column", col.name);
  }
}

bool TestServerState::ApplyDdl(const std::string& sql) {
  std::vector<Token> tokens = Tokenize(sql);
  Cursor c(tokens, oracle);
  if (c.Take("CREATE")) {
    c.TakeAll({"OR", "REPLACE"});
    bool unique = c.Take("UNIQUE");
    c.Take("CLUSTERED");
    c.Take("NONCLUSTERED");
    c.Take("PUBLIC");
    if (c.Take("TABLE")) {
      CreateTable(c);
    } else if (c.Take("INDEX")) {
      Index index;
      index.name = c.Name();
      index.unique = unique;
      if (!c.Take("ON")) throw DacError(ErrorKind::kOther, "ON missing");
      Table& table = RequireTable(c.Name());
      index.columns = c.NameList();
      for (const Table& t : tables) {
        for (const Index& i : t.indexes) {
          if (os::EqualsNoCase(i.name, index.name) && (oracle || os::EqualsNoCase(t.name, table.name)))
            throw oracle ? Exists(index.name)
                         : DacError(ErrorKind::kObjectExists,
                                    "The operation failed because an index or statistics with "
                                    "name '" + index.name + "' already exists on table '" +
                                        table.name + "'.",
                                    1913, "42S11");
        }
      }
      table.indexes.push_back(std::move(index));
    } else if (c.Take("SEQUENCE")) {
      std::string name = c.Name();
      if (NameInUse(name)) throw Exists(name);
      sequences.push_back(name);
    } else if (c.Take("TRIGGER")) {
      Trigger trigger{c.Name(), {}, sql};
      while (!c.AtEnd() && !c.Take("ON")) c.Skip();
      if (!c.AtEnd()) trigger.table = c.Name();
      auto it = std::find_if(triggers.begin(), triggers.end(),
                             [&](const Trigger& t) { return os::EqualsNoCase(t.name, trigger.name); });
      if (it != triggers.end()) *it = trigger; else triggers.push_back(trigger);
    } else if (c.Take("PROCEDURE") || c.Take("PROC") || c.Take("FUNCTION")) {
      bool function = os::EqualsNoCase(tokens[c.pos() - 1].text, "FUNCTION");
      Routine routine{c.Name(), function ? "FUNCTION" : "PROCEDURE", sql};
      auto it = std::find_if(routines.begin(), routines.end(),
                             [&](const Routine& r) { return os::EqualsNoCase(r.name, routine.name); });
      if (it != routines.end()) {
        if (!os::StartsWithNoCase(os::Trim(sql), "CREATE OR")) throw Exists(routine.name);
        *it = routine;
      } else {
        routines.push_back(routine);
      }
    } else if (c.Take("VIEW") || c.Take("SYNONYM")) {
      bool view = os::EqualsNoCase(tokens[c.pos() - 1].text, "VIEW");
      Table table;
      table.name = c.Name();
      table.kind = view ? tkView : tkSynonym;
      table.text = sql;
      if (Table* existing = FindTable(table.name)) {
        if (!os::StartsWithNoCase(os::Trim(sql), "CREATE OR")) throw Exists(table.name);
        *existing = table;
      } else {
        tables.push_back(std::move(table));
      }
    } else {
      return false;
    }
    return true;
  }
  if (c.TakeAll({"ALTER", "TABLE"})) {
    AlterTable(c);
    return true;
  }
  if (c.Take("DROP")) {
    c.Take("PUBLIC");
    auto erase = [&](auto& list, const std::string& name, const char* what, auto key) {
      auto it = std::find_if(list.begin(), list.end(),
                             [&](const auto& item) { return os::EqualsNoCase(key(item), name); });
      if (it == list.end()) throw Missing(what, name);
      list.erase(it);
    };
    if (c.Take("TABLE") || c.Take("VIEW") || c.Take("SYNONYM")) {
      erase(tables, c.Name(), "table", [](const Table& t) -> const std::string& { return t.name; });
    } else if (c.Take("SEQUENCE")) {
      erase(sequences, c.Name(), "sequence", [](const std::string& s) -> const std::string& { return s; });
    } else if (c.Take("TRIGGER")) {
      erase(triggers, c.Name(), "trigger", [](const Trigger& t) -> const std::string& { return t.name; });
    } else if (c.Take("PROCEDURE") || c.Take("PROC") || c.Take("FUNCTION")) {
      erase(routines, c.Name(), "procedure", [](const Routine& r) -> const std::string& { return r.name; });
    } else if (c.Take("INDEX")) {
      std::string name = c.Name();
      std::string on_table;
      if (c.Take("ON")) on_table = c.Name();
      for (Table& t : tables) {
        if (!on_table.empty() && !os::EqualsNoCase(t.name, on_table)) continue;
        auto it = std::find_if(t.indexes.begin(), t.indexes.end(),
                               [&](const Index& i) { return os::EqualsNoCase(i.name, name); });
        if (it != t.indexes.end()) {
          t.indexes.erase(it);
          return true;
        }
      }
      throw Missing("index", name);
    } else {
      return false;
    }
    return true;
  }
  return false;
}

// ---- system views and queries

std::optional<ResultSet> TestServerState::SystemView(const std::string& view_name) {
  std::string view = os::AsciiUpper(view_name);
  if (view.rfind("SYS.", 0) == 0 && oracle) view = view.substr(4);
  ResultSet r;
  auto row = [&](std::vector<Value> values) { r.rows.push_back(std::move(values)); };
  if (oracle) {
    if (view == "USER_TABLES" || view == "ALL_TABLES") {
      r.columns = {"TABLE_NAME", "OWNER", "TABLESPACE_NAME"};
      for (const Table& t : tables)
        if (t.kind == tkTable) row({t.name, schema, "USERS"});
    } else if (view == "USER_SEQUENCES" || view == "ALL_SEQUENCES") {
      r.columns = {"SEQUENCE_NAME", "SEQUENCE_OWNER", "MIN_VALUE", "MAX_VALUE", "INCREMENT_BY",
                   "CYCLE_FLAG", "ORDER_FLAG", "CACHE_SIZE", "LAST_NUMBER"};
      for (const auto& s : sequences)
        row({s, schema, int64_t{1}, Decimal{"9999999999999999999999999999"}, int64_t{1}, "N", "N",
             int64_t{20}, int64_t{1}});
    } else if (view == "USER_TRIGGERS" || view == "ALL_TRIGGERS") {
      r.columns = {"TRIGGER_NAME", "TRIGGER_TYPE", "TRIGGERING_EVENT", "TABLE_NAME", "STATUS",
                   "TRIGGER_BODY"};
      for (const Trigger& t : triggers) {
        // The body is what follows the header, from the first DECLARE or BEGIN.
        std::string upper = os::AsciiUpper(t.text);
        size_t body = std::min(upper.find("DECLARE"), upper.find("BEGIN"));
        row({t.name, "BEFORE EACH ROW", "INSERT", t.table, "ENABLED",
             body == std::string::npos ? t.text : t.text.substr(body)});
      }
    } else if (view == "USER_TAB_COLUMNS" || view == "ALL_TAB_COLUMNS") {
      r.columns = {"TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION",
                   "DATA_SCALE", "NULLABLE", "COLUMN_ID", "DATA_DEFAULT", "CHAR_LENGTH"};
      for (const Table& t : tables) {
        int64_t id = 0;
        for (const Column& col : t.columns) {
          bool number = col.type == "NUMBER";
          row({t.name, col.name, col.type, int64_t{col.size},
               number && col.has_size ? Value(int64_t{col.size}) : Value::Null(),
               number && col.has_size ? Value(int64_t{col.scale}) : Value::Null(),
               col.not_null ? "N" : "Y", ++id, TextOrNull(col.default_text), int64_t{col.size}});
        }
      }
    } else if (view == "ALL_SOURCE" || view == "USER_SOURCE") {
      r.columns = {"OWNER", "NAME", "TYPE", "LINE", "TEXT"};
      auto add = [&](const std::string& name, const std::string& type, const std::string& text) {
        int64_t line = 0;
        size_t begin = 0;
        while (begin < text.size()) {
          size_t end = text.find('\n', begin);
          end = end == std::string::npos ? text.size() : end + 1;
          row({schema, name, type, ++line, text.substr(begin, end - begin)});
          begin = end;
        }
      };
      for (const Routine& routine : routines) add(routine.name, routine.type, routine.text);
      for (const Trigger& t : triggers) add(t.name, "TRIGGER", t.text);
    } else if (view == "USER_CONSTRAINTS" || view == "ALL_CONSTRAINTS") {
      r.columns = {"CONSTRAINT_NAME", "CONSTRAINT_TYPE", "TABLE_NAME", "R_CONSTRAINT_NAME",
                   "INDEX_NAME", "DELETE_RULE", "SEARCH_CONDITION", "GENERATED", "STATUS", "OWNER"};
      for (const Table& t : tables) {
        if (!t.pk_name.empty())
          row({t.pk_name, "P", t.name, Value::Null(), t.pk_name, Value::Null(), Value::Null(),
               "USER NAME", "ENABLED", schema});
        for (const ForeignKey& fk : t.fks) {
          Table* ref = FindTable(fk.ref_table);
          row({fk.name, "R", t.name, ref != nullptr ? TextOrNull(ref->pk_name) : Value::Null(),
               Value::Null(), fk.delete_rule == frCascade ? "CASCADE"
                              : fk.delete_rule == frSetNull ? "SET NULL" : "NO ACTION",
               Value::Null(), "USER NAME", "ENABLED", schema});
        }
        for (const Index& i : t.indexes) {
          if (i.unique && os::StartsWithNoCase(i.name, "UQ_"))
            row({i.name, "U", t.name, Value::Null(), i.name, Value::Null(), Value::Null(),
                 "USER NAME", "ENABLED", schema});
        }
      }
    } else if (view == "USER_INDEXES" || view == "ALL_INDEXES") {
      r.columns = {"INDEX_NAME", "TABLE_NAME", "UNIQUENESS", "INDEX_TYPE"};
      for (const Table& t : tables) {
        if (!t.pk_name.empty()) row({t.pk_name, t.name, "UNIQUE", "NORMAL"});
        for (const Index& i : t.indexes)
          row({i.name, t.name, i.unique ? "UNIQUE" : "NONUNIQUE", "NORMAL"});
      }
    } else if (view == "USER_IND_COLUMNS" || view == "ALL_IND_COLUMNS") {
      r.columns = {"INDEX_NAME", "TABLE_NAME", "COLUMN_NAME", "COLUMN_POSITION", "DESCEND"};
      for (const Table& t : tables) {
        int64_t pos = 0;
        for (const auto& col : t.pk_columns) row({t.pk_name, t.name, col, ++pos, "ASC"});
        for (const Index& i : t.indexes) {
          pos = 0;
          for (const auto& [col, desc] : i.columns)
            row({i.name, t.name, col, ++pos, desc ? "DESC" : "ASC"});
        }
      }
    } else if (view == "USER_OBJECTS" || view == "ALL_OBJECTS") {
      r.columns = {"OBJECT_NAME", "OBJECT_TYPE", "STATUS", "OWNER"};
      for (const Table& t : tables)
        row({t.name, t.kind == tkView ? "VIEW" : t.kind == tkSynonym ? "SYNONYM" : "TABLE",
             "VALID", schema});
      for (const auto& s : sequences) row({s, "SEQUENCE", "VALID", schema});
      for (const Routine& routine : routines) row({routine.name, routine.type, "VALID", schema});
      for (const Trigger& t : triggers) row({t.name, "TRIGGER", "VALID", schema});
    } else {
      return std::nullopt;
    }
    return r;
  }
  if (view == "INFORMATION_SCHEMA.TABLES") {
    r.columns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"};
    for (const Table& t : tables)
      if (t.kind != tkSynonym)
        row({catalog, schema, t.name, t.kind == tkView ? "VIEW" : "BASE TABLE"});
  } else if (view == "INFORMATION_SCHEMA.COLUMNS") {
    r.columns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "ORDINAL_POSITION",
                 "COLUMN_DEFAULT", "IS_NULLABLE", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH",
                 "NUMERIC_PRECISION", "NUMERIC_SCALE"};
    for (const Table& t : tables) {
      int64_t pos = 0;
      for (const Column& col : t.columns) {
        bool text = col.type.find("CHAR") != std::string::npos ||
                    col.type.find("BINARY") != std::string::npos;
        bool numeric = col.type == "DECIMAL" || col.type == "NUMERIC";
        row({catalog, schema, t.name, col.name, ++pos,
             col.has_default ? Value("(" + col.default_text + ")") : Value::Null(),
             col.not_null ? "NO" : "YES", os::AsciiUpper(col.type) == col.type ? [&] {
               std::string lower = col.type;
               for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
               return lower;
             }() : col.type,
             text ? Value(int64_t{col.size == 0 ? -1 : col.size}) : Value::Null(),
             numeric ? Value(int64_t{col.has_size ? col.size : 18}) : Value::Null(),
             numeric ? Value(int64_t{col.scale}) : Value::Null()});
      }
    }
  } else if (view == "INFORMATION_SCHEMA.TABLE_CONSTRAINTS") {
    r.columns = {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "TABLE_NAME",
                 "CONSTRAINT_TYPE"};
    for (const Table& t : tables) {
      if (!t.pk_name.empty()) row({catalog, schema, t.pk_name, t.name, "PRIMARY KEY"});
      for (const Index& i : t.indexes)
        if (i.unique && os::StartsWithNoCase(i.name, "UQ_"))
          row({catalog, schema, i.name, t.name, "UNIQUE"});
      for (const ForeignKey& fk : t.fks) row({catalog, schema, fk.name, t.name, "FOREIGN KEY"});
    }
  } else if (view == "INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE" ||
             view == "INFORMATION_SCHEMA.KEY_COLUMN_USAGE") {
    r.columns = {"TABLE_NAME", "COLUMN_NAME", "CONSTRAINT_NAME", "ORDINAL_POSITION"};
    for (const Table& t : tables) {
      int64_t pos = 0;
      for (const auto& col : t.pk_columns) row({t.name, col, t.pk_name, ++pos});
      for (const ForeignKey& fk : t.fks) {
        pos = 0;
        for (const auto& col : fk.columns) row({t.name, col, fk.name, ++pos});
      }
    }
  } else if (view == "INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS") {
    r.columns = {"CONSTRAINT_NAME", "UNIQUE_CONSTRAINT_NAME", "UPDATE_RULE", "DELETE_RULE"};
    for (const Table& t : tables) {
      for (const ForeignKey& fk : t.fks) {
        Table* ref = FindTable(fk.ref_table);
        auto rule = [](int r) { return r == frCascade ? "CASCADE" : r == frSetNull ? "SET NULL" : "NO ACTION"; };
        row({fk.name, ref != nullptr ? TextOrNull(ref->pk_name) : Value::Null(),
             rule(fk.update_rule), rule(fk.delete_rule)});
      }
    }
  } else if (view == "INFORMATION_SCHEMA.ROUTINES") {
    r.columns = {"ROUTINE_NAME", "ROUTINE_TYPE", "ROUTINE_DEFINITION"};
    for (const Routine& routine : routines) row({routine.name, routine.type, routine.text});
  } else if (view == "SYS.OBJECTS" || view == "SYS.ALL_OBJECTS") {
    r.columns = {"name", "object_id", "type", "type_desc"};
    int64_t id = 1000;
    for (const Table& t : tables)
      if (t.kind != tkSynonym)
        row({t.name, ++id, t.kind == tkView ? "V" : "U", t.kind == tkView ? "VIEW" : "USER_TABLE"});
    for (const Routine& routine : routines) {
      bool function = routine.type == "FUNCTION";
      row({routine.name, ++id, function ? "FN" : "P",
           function ? "SQL_SCALAR_FUNCTION" : "SQL_STORED_PROCEDURE"});
    }
    for (const Trigger& t : triggers) row({t.name, ++id, "TR", "SQL_TRIGGER"});
    for (const auto& seq : sequences) row({seq, ++id, "SO", "SEQUENCE_OBJECT"});
  } else if (view == "SYS.SEQUENCES") {
    r.columns = {"name"};
    for (const auto& s : sequences) row({s});
  } else {
    return std::nullopt;
  }
  return r;
}

// Texts of a routine, view or trigger as sp_helptext lists them: one row per line.
static ResultSet HelpText(const std::string& text) {
  ResultSet r;
  r.columns = {"Text"};
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    end = end == std::string::npos ? text.size() : end + 1;
    r.rows.push_back({text.substr(begin, end - begin)});
    begin = end;
  }
  return r;
}

std::optional<ResultSet> TestServerState::Query(const std::string& sql) {
  static const std::regex kServerProperty(R"(^\s*select\s+serverproperty\s*\(\s*'productversion')",
                                          std::regex::icase);
  static const std::regex kHelpText(R"(^\s*exec(ute)?\s+sp_helptext\s+N?'([^']*)')",
                                    std::regex::icase);
  static const std::regex kTableTriggers(
      R"(from\s+sys\.triggers\s+where\s+parent_id\s+in\s*\(\s*select\s+object_id\s+from\s+sys\.objects\s+where\s+name\s*=\s*'([^']*)')",
      std::regex::icase);
  static const std::regex kTriggerText(
      R"(sys\.syscomments.*o\.\[?name\]?\s*=\s*'([^']*)')", std::regex::icase);
  static const std::regex kBanner(R"(^\s*select\s+banner\s+from\s+v\$version)", std::regex::icase);
  std::smatch m;
  if (!oracle && std::regex_search(sql, m, kServerProperty)) {
    return ResultSet{{"", "", ""}, {{version_text, "RTM", edition}}, {}};
  }
  if (!oracle && std::regex_search(sql, m, kHelpText)) {
    std::string name = m[2];
    for (const Routine& r : routines) if (os::EqualsNoCase(r.name, name)) return HelpText(r.text);
    for (const Trigger& t : triggers) if (os::EqualsNoCase(t.name, name)) return HelpText(t.text);
    for (const Table& t : tables) if (t.kind == tkView && os::EqualsNoCase(t.name, name)) return HelpText(t.text);
    throw DacError(ErrorKind::kObjectMissing,
                   "The object '" + name + "' does not exist in database '" + catalog +
                       "' or is invalid for this operation.",
                   15009, "42000");
  }
  if (!oracle && std::regex_search(sql, m, kTableTriggers)) {
    ResultSet r{{"name"}, {}, {}};
    for (const Trigger& t : triggers) if (os::EqualsNoCase(t.table, m[1].str())) r.rows.push_back({t.name});
    return r;
  }
  if (!oracle && std::regex_search(sql, m, kTriggerText)) {
    ResultSet r{{"name", "text"}, {}, {}};
    for (const Trigger& t : triggers) if (os::EqualsNoCase(t.name, m[1].str())) r.rows.push_back({t.name, t.text});
    return r;
  }
  if (oracle && std::regex_search(sql, m, kBanner)) {
    std::string banner = edition.empty() ? "Oracle Database Release " + version_text : edition;
    return ResultSet{{"BANNER"}, {{banner}}, {}};
  }

  // SELECT <list> FROM <view> [WHERE c = 'x' [AND ...]] [ORDER BY ...] over a system view.
  std::vector<Token> tokens = Tokenize(sql);
  Cursor c(tokens, false);
  if (!c.Take("SELECT")) return std::nullopt;
  std::vector<std::string> select;
  bool count = false;
  while (!c.AtEnd() && !c.Take("FROM")) {
    if (c.TakeAll({"COUNT", "(", "*", ")"})) {
      count = true;
      continue;
    }
    const Token* t = c.Peek();
    if (t->kind == Token::kPunct && t->text == "*") select.push_back("*");
    else if (t->kind == Token::kWord || t->kind == Token::kQuoted) {
      // "o.name" -> "name"; aliases are not renamed.
      if (!(c.Peek(1) != nullptr && c.Peek(1)->text == ".")) select.push_back(t->text);
    }
    c.Skip();
  }
  if (c.AtEnd()) return std::nullopt;
  std::string view = c.Peek()->text;
  c.Skip();
  while (c.Take(".")) {
    if (c.AtEnd()) return std::nullopt;
    view += "." + c.Peek()->text;
    c.Skip();
  }
  std::optional<ResultSet> source = SystemView(view);
  if (!source) {
    // A table of the catalog: its columns, without rows (rows come from Answer).
    std::string name = view.substr(view.rfind('.') + 1);
    const Table* table = FindTable(name);
    if (table == nullptr || table->kind == tkSynonym) return std::nullopt;
    ResultSet empty;
    for (const std::string& wanted : select) {
      for (const Column& col : table->columns) {
        if (wanted == "*" || os::EqualsNoCase(wanted, col.name)) {
          empty.columns.push_back(col.name);
          empty.types.push_back(Facts(col).data_type);
        }
      }
    }
    if (count) return ResultSet{{"COUNT(*)"}, {{int64_t{0}}}, {dtInt32}};
    return empty;
  }

  struct Condition {
    size_t column;
    std::string op;
    Value value;
  };
  std::vector<Condition> conditions;
  if (c.Take("WHERE")) {
    for (;;) {
      const Token* name = c.Peek();
      if (name == nullptr) break;
      c.Skip();
      auto col = std::find_if(source->columns.begin(), source->columns.end(),
                              [&](const std::string& s) { return os::EqualsNoCase(s, name->text); });
      if (col == source->columns.end()) return std::nullopt;  // beyond this little engine
      std::string op;
      if (c.Take("=")) op = "=";
      else if (c.TakeAll({"<", ">"}) || c.TakeAll({"!", "="})) op = "<>";
      else if (c.Take("LIKE")) op = "LIKE";
      else if (c.TakeAll({"IS", "NOT", "NULL"})) op = "IS NOT NULL";
      else if (c.TakeAll({"IS", "NULL"})) op = "IS NULL";
      else return std::nullopt;
      Value value;
      if (op == "=" || op == "<>" || op == "LIKE") {
        const Token* v = c.Peek();
        if (v == nullptr) return std::nullopt;
        if (v->kind == Token::kString) value = v->text;
        else if (v->kind == Token::kNumber) value = static_cast<int64_t>(std::stoll(v->text));
        else return std::nullopt;
        c.Skip();
      }
      conditions.push_back({static_cast<size_t>(col - source->columns.begin()), op, value});
      if (!c.Take("AND")) break;
    }
  }
  ResultSet result;
  std::vector<size_t> projection;
  for (const std::string& s : select) {
    if (s == "*") {
      for (size_t i = 0; i < source->columns.size(); ++i) projection.push_back(i);
      continue;
    }
    auto col = std::find_if(source->columns.begin(), source->columns.end(),
                            [&](const std::string& n) { return os::EqualsNoCase(n, s); });
    if (col == source->columns.end()) return std::nullopt;
    projection.push_back(static_cast<size_t>(col - source->columns.begin()));
  }
  for (size_t i : projection) result.columns.push_back(source->columns[i]);
  int64_t matched = 0;
  for (const auto& row : source->rows) {
    bool ok = true;
    for (const Condition& cond : conditions) {
      const Value& v = row[cond.column];
      if (cond.op == "IS NULL") ok = v.IsNull();
      else if (cond.op == "IS NOT NULL") ok = !v.IsNull();
      else if (v.IsNull()) ok = false;
      else if (cond.op == "LIKE") ok = LikeNoCase(v.AsString(), cond.value.AsString());
      else {
        // Dictionary names compare as stored: exactly on Oracle, without case on SQL Server.
        bool equal = oracle ? v.AsString() == cond.value.AsString()
                            : os::EqualsNoCase(v.AsString(), cond.value.AsString());
        ok = cond.op == "=" ? equal : !equal;
      }
      if (!ok) break;
    }
    if (!ok) continue;
    ++matched;
    if (count) continue;
    std::vector<Value> out;
    for (size_t i : projection) out.push_back(row[i]);
    result.rows.push_back(std::move(out));
  }
  if (count) {
    result.columns.insert(result.columns.begin(), "COUNT(*)");
    result.rows = {{matched}};
  }
  return result;
}

// ---- meta-information

ColumnFacts TestServerState::Facts(const Column& col) const {
  ColumnFacts f;
  int64_t data_type = 0, attributes = 0;
  if (oracle) {
    f.type_name = col.type;
    for (auto part : {OracleTypesBeforeTimestamps(), OracleTypesAfterTimestamps()}) {
      for (const OracleTypeRow& t : part) {
        if (col.type == t.name) {
          data_type = t.data_type;
          attributes = t.attributes;
        }
      }
    }
    if (data_type == 0 && col.type.rfind("TIMESTAMP", 0) == 0) {
      data_type = 19;
      attributes = 16385;
    }
    if (data_type == 0) attributes = kOracleBaseAttributes;
    if (!col.not_null) attributes += caAllowNull;
    if (col.has_default) attributes += caDefault;
    if (col.identity) attributes += caAutoInc;
    bool number = col.type == "NUMBER" || col.type == "FLOAT";
    f.precision = number && col.has_size ? Value(int64_t{std::min(col.size, 38)}) : Value::Null();
    f.scale = number && col.has_size ? Value(int64_t{std::max(col.scale, 0)}) : Value::Null();
    bool has_length = col.type.find("CHAR") != std::string::npos || col.type == "RAW";
    f.length = has_length ? Value(int64_t{col.size}) : Value::Null();
  } else {
    std::string lower = col.type;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    f.type_name = col.identity ? lower + " identity" : lower;
    SQLSMALLINT sql_type = SQL_UNKNOWN_TYPE;
    for (const SqlServerType& t : kSqlServerTypes) if (col.type == t.name) sql_type = t.sql_type;
    int size = col.size, digits = col.scale;
    if (!col.has_size) {
      for (const ImpliedSize& s : kSqlServerSizes) {
        if (col.type == s.name) {
          size = s.size;
          digits = s.scale;
        }
      }
    }
    odbc::SqlTypeInfo info{sql_type, static_cast<SQLULEN>(size), static_cast<SQLSMALLINT>(digits),
                           f.type_name, col.type == "TINYINT"};
    TFDDataType dt = odbc::DataTypeOf(info);
    data_type = dt;
    attributes = odbc::TypeAttributesOf(info);
    if (!col.not_null) attributes |= caAllowNull;
    if (col.has_default) attributes |= caDefault;
    if (dt == dtBCD || dt == dtFmtBCD || dt == dtCurrency || dt == dtSingle || dt == dtDouble) {
      f.precision = int64_t{size};
      f.scale = int64_t{dt == dtSingle || dt == dtDouble ? 0 : digits};
    } else if (odbc::HasLength(dt)) {
      f.length = int64_t{size};
    }
  }
  f.data_type = static_cast<TFDDataType>(data_type);
  f.attributes = attributes;
  return f;
}

void TestServerState::MetaInfo(const MetaInfoRequest& req,
                               std::vector<std::vector<Value>>& rows) {
  // The table of column, index and key questions comes as the base object, or as the object
  // where the kind has no further object (the way the Oracle dictionary queries bind it).
  const bool object_is_table = req.kind == mkTableFields || req.kind == mkIndexes ||
                               req.kind == mkPrimaryKey || req.kind == mkForeignKeys;
  const std::string table_name =
      !req.base_object.empty() ? req.base_object : object_is_table ? req.object : std::string();
  const std::string object = object_is_table && req.base_object.empty() ? std::string() : req.object;
  auto wild = [&](const std::string& name) {
    return req.wildcard.empty() || LikeNoCase(name, req.wildcard);
  };
  Value cat = oracle ? Value::Null() : TextOrNull(catalog);
  Value sch = TextOrNull(schema);
  const Table* only = nullptr;
  if (!table_name.empty() && req.kind != mkTables && req.kind != mkProcs &&
      req.kind != mkProcArgs && req.kind != mkGenerators) {
    only = FindTable(table_name);
    if (only == nullptr) return;  // servers answer an empty set for an unknown table
  }

  switch (req.kind) {
    case mkTables:
      for (const Table& t : tables) {
        if (!(req.table_kinds & (1u << t.kind)) || !(req.scopes & (1u << osMy)) || !wild(t.name))
          continue;
        rows.push_back({Value::Null(), cat, sch, t.name, int64_t{t.kind}, int64_t{osMy}});
      }
      break;
    case mkTableFields: {
      int64_t position = 0;
      for (const Column& col : only->columns) {
        ++position;
        if (!wild(col.name)) continue;
        ColumnFacts f = Facts(col);
        rows.push_back({Value::Null(), cat, sch, only->name, col.name, position,
                        int64_t{f.data_type}, f.type_name, f.attributes, f.precision, f.scale,
                        f.length});
      }
      break;
    }
    case mkIndexes: {
      std::vector<std::vector<Value>> found;
      if (!only->pk_name.empty() && wild(only->pk_name))
        found.push_back({Value::Null(), cat, sch, only->name, only->pk_name, only->pk_name,
                         int64_t{ikPrimaryKey}});
      for (const Index& i : only->indexes) {
        if (!wild(i.name)) continue;
        bool constraint = os::StartsWithNoCase(i.name, "UQ_");
        found.push_back({Value::Null(), cat, sch, only->name, i.name,
                         constraint ? Value(i.name) : Value::Null(),
                         int64_t{i.unique ? ikUnique : ikNonUnique}});
      }
      // Primary key first, then unique, then the rest, each by name.
      std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a[6].AsInt64() != b[6].AsInt64()) return a[6].AsInt64() > b[6].AsInt64();
        return a[4].AsString() < b[4].AsString();
      });
      for (auto& r : found) {
        if (!object.empty() && !os::EqualsNoCase(r[4].AsString(), object)) continue;
        rows.push_back(std::move(r));
      }
      break;
    }
    case mkIndexFields:
    case mkPrimaryKeyFields: {
      auto emit = [&](const std::string& name, const std::vector<std::pair<std::string, bool>>& cols) {
        if (!object.empty() && !os::EqualsNoCase(name, object)) return;
        int64_t pos = 0;
        for (const auto& [col, desc] : cols) {
          ++pos;
          if (!wild(col)) continue;
          rows.push_back({Value::Null(), cat, sch, only->name, name, col, pos,
                          desc ? "D" : "A", Value::Null()});
        }
      };
      std::vector<std::pair<std::string, bool>> pk;
      for (const auto& col : only->pk_columns) pk.emplace_back(col, false);
      if (!only->pk_name.empty()) emit(only->pk_name, pk);
      if (req.kind == mkIndexFields)
        for (const Index& i : only->indexes) emit(i.name, i.columns);
      break;
    }
    case mkPrimaryKey:
      if (!only->pk_name.empty() && wild(only->pk_name))
        rows.push_back({Value::Null(), cat, sch, only->name, only->pk_name, only->pk_name,
                        int64_t{ikPrimaryKey}});
      break;
    case mkForeignKeys:
    case mkForeignKeyFields:
      for (const ForeignKey& fk : only->fks) {
        if (!object.empty() && !os::EqualsNoCase(fk.name, object)) continue;
        if (req.kind == mkForeignKeys) {
          if (!wild(fk.name)) continue;
          rows.push_back({Value::Null(), cat, sch, only->name, fk.name, cat, sch, fk.ref_table,
                          int64_t{fk.delete_rule}, int64_t{fk.update_rule}});
          continue;
        }
        const Table* ref = FindTable(fk.ref_table);
        for (size_t i = 0; i < fk.columns.size(); ++i) {
          if (!wild(fk.columns[i])) continue;
          std::string ref_col = i < fk.ref_columns.size() ? fk.ref_columns[i]
                                : ref != nullptr && i < ref->pk_columns.size() ? ref->pk_columns[i]
                                                                               : std::string();
          rows.push_back({Value::Null(), cat, sch, only->name, fk.name, fk.columns[i],
                          TextOrNull(ref_col), static_cast<int64_t>(i + 1)});
        }
      }
      break;
    case mkProcs:
      for (const Routine& r : routines) {
        if (!wild(r.name) || !req.base_object.empty()) continue;
        rows.push_back({Value::Null(), cat, sch, Value::Null(), r.name,
                        oracle ? Value::Null() : Value(int64_t{1}),
                        int64_t{r.type == "FUNCTION" ? 1 : 0}, int64_t{osMy}, Value::Null(),
                        Value::Null()});
      }
      break;
    case mkGenerators:
      if (!oracle) break;  // SQL Server reports no generators
      for (const auto& s : sequences) {
        if (!wild(s)) continue;
        rows.push_back({Value::Null(), Value::Null(), sch, s, int64_t{osMy}});
      }
      break;
    default:
      break;
  }
}

// ---- sessions

namespace {

class TestStatement : public DriverStatement {
 public:
  TestStatement(std::shared_ptr<TestServerState> state, uint64_t generation, DriverSql sql)
      : state_(std::move(state)), generation_(generation), sql_(std::move(sql)) {}

  bool Execute(std::vector<Param>& params) override {
    std::lock_guard lock(state_->mutex);
    result_ = {};
    next_ = 0;
    rows_affected_ = -1;
    if (generation_ != state_->generation) {
      throw DacError(ErrorKind::kConnectionLost, "the connection to the server was lost", 0,
                     "08S01");
    }
    state_->calls.push_back({sql_.text, params});
    state_->events.push_back(sql_.text);
    for (const ScriptedFailure& f : state_->failures) {
      if (os::StartsWithNoCase(os::Trim(sql_.text), f.start))
        throw DacError(f.kind, f.message, f.native_code, f.sqlstate);
    }
    const std::string text(os::Trim(sql_.text));
    for (const ScriptedAnswer& a : state_->answers) {
      if (os::EqualsNoCase(os::Trim(a.sql), text)) return Open({a.columns, a.rows, {}});
    }
    if (state_->ApplyDdl(text)) {
      rows_affected_ = 0;
      return false;
    }
    if (auto result = state_->Query(text)) return Open(std::move(*result));
    if (os::StartsWithNoCase(text, "SELECT") || os::StartsWithNoCase(text, "WITH")) {
      return Open({});  // a query this server knows nothing about: no rows
    }
    rows_affected_ = 0;
    return false;
  }

  const std::vector<ColumnDesc>& Columns() const override { return columns_; }

  bool Fetch(std::vector<Value>& row) override {
    if (next_ >= result_.rows.size()) return false;
    row = result_.rows[next_++];
    row.resize(columns_.size());
    return true;
  }

  int64_t RowsAffected() const override { return rows_affected_; }
  void CloseCursor() override { next_ = result_.rows.size(); }

 private:
  bool Open(ResultSet result) {
    result_ = std::move(result);
    columns_.clear();
    for (size_t i = 0; i < result_.columns.size(); ++i) {
      ColumnDesc c;
      c.name = result_.columns[i];
      c.data_type = dtWideString;
      if (i < result_.types.size()) {
        c.data_type = result_.types[i];
        columns_.push_back(std::move(c));
        continue;
      }
      // Column types follow the first row's values.
      for (const auto& r : result_.rows) {
        if (i >= r.size() || r[i].IsNull()) continue;
        switch (r[i].type()) {
          case ValueType::kInt: c.data_type = dtInt64; break;
          case ValueType::kFloat: c.data_type = dtDouble; break;
          case ValueType::kDecimal: c.data_type = dtFmtBCD; break;
          case ValueType::kBool: c.data_type = dtBoolean; break;
          case ValueType::kDateTime: c.data_type = dtDateTime; break;
          case ValueType::kBlob: c.data_type = dtBlob; break;
          case ValueType::kGuid: c.data_type = dtGUID; break;
          default: break;
        }
        break;
      }
      columns_.push_back(std::move(c));
    }
    return true;
  }

  std::shared_ptr<TestServerState> state_;
  uint64_t generation_;
  DriverSql sql_;
  ResultSet result_;
  std::vector<ColumnDesc> columns_;
  size_t next_ = 0;
  int64_t rows_affected_ = -1;
};

class TestConnection : public DriverConnection {
 public:
  explicit TestConnection(std::shared_ptr<TestServerState> state)
      : state_(std::move(state)), generation_(state_->generation) {}
  ~TestConnection() override {
    std::lock_guard lock(state_->mutex);
    state_->events.push_back("DISCONNECT");
  }

  std::unique_ptr<DriverStatement> Prepare(const DriverSql& sql) override {
    CheckAlive();
    return std::make_unique<TestStatement>(state_, generation_, sql);
  }

  std::unique_ptr<DriverStatement> PrepareProc(const std::string& name,
                                               const std::vector<Param>& params) override {
    DriverSql sql;
    sql.text = "{call " + name + "(";
    for (size_t i = 0; i < params.size(); ++i) {
      sql.text += (i == 0 ? ":" : ", :") + params[i].name;
      sql.param_names.push_back(params[i].name);
    }
    sql.text += ")}";
    sql.native = sql.text;
    return Prepare(sql);
  }

  void StartTransaction() override { Event("START TRANSACTION"); }
  void Commit() override { Event("COMMIT"); }
  void Rollback() override { Event("ROLLBACK"); }

  ServerInfo Info() override {
    std::lock_guard lock(state_->mutex);
    ServerInfo info;
    info.server_version = state_->version;
    info.client_version = state_->version;
    info.catalog = state_->catalog;
    info.schema = state_->schema;
    info.user = state_->user;
    info.driver_name = state_->driver_name;
    info.identifier_quote = state_->identifier_quote;
    info.identifier_case = state_->identifier_case;
    info.collation = state_->collation;
    return info;
  }

  void MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows) override {
    CheckAlive();
    std::lock_guard lock(state_->mutex);
    const std::string event = "META " + std::to_string(static_cast<int>(req.kind)) + " " +
                              (req.base_object.empty() ? req.object : req.base_object);
    state_->events.push_back(event);
    for (const ScriptedFailure& f : state_->failures)
      if (os::StartsWithNoCase(event, f.start)) throw DacError(f.kind, f.message, f.native_code, f.sqlstate);
    state_->MetaInfo(req, rows);
  }

  bool Ping() override {
    std::lock_guard lock(state_->mutex);
    return generation_ == state_->generation;
  }

 private:
  void CheckAlive() {
    std::lock_guard lock(state_->mutex);
    if (generation_ != state_->generation)
      throw DacError(ErrorKind::kConnectionLost, "the connection to the server was lost", 0,
                     "08S01");
  }
  void Event(const char* what) {
    CheckAlive();
    std::lock_guard lock(state_->mutex);
    state_->events.push_back(what);
  }

  std::shared_ptr<TestServerState> state_;
  uint64_t generation_;
};

}  // namespace

TestServer::TestServer(std::string driver_id, std::string_view fixture)
    : state_(std::make_shared<TestServerState>()) {
  state_->driver_id = std::move(driver_id);
  state_->oracle = os::EqualsNoCase(state_->driver_id, "Ora");
  state_->version_text = state_->oracle ? "19.0.0.0.0" : "15.0.2000.5";
  state_->version = odbc::VersionNumber(state_->version_text);
  state_->edition = state_->oracle ? "" : "Developer Edition (64-bit)";
  state_->schema = state_->oracle ? "QS" : "dbo";
  state_->user = state_->oracle ? "QS" : "dbo";
  state_->catalog = state_->oracle ? "" : "QS";
  Load(fixture);
}

TestServer::~TestServer() { Uninstall(); }

void TestServer::Load(std::string_view fixture) {
  // Join continuation lines (starting with a blank) to the item before them.
  std::vector<std::string> items;
  size_t begin = 0;
  while (begin <= fixture.size()) {
    size_t end = fixture.find('\n', begin);
    if (end == std::string_view::npos) end = fixture.size();
    std::string_view line = fixture.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    begin = end + 1;
    if (os::Trim(line).empty() || os::Trim(line).front() == '#') continue;
    if ((line.front() == ' ' || line.front() == '\t') && !items.empty()) {
      items.back() += "\n" + std::string(line);
    } else {
      items.emplace_back(line);
    }
  }
  std::lock_guard lock(state_->mutex);
  for (const std::string& item : items) {
    std::string_view text = os::Trim(item);
    size_t blank = text.find_first_of(" \t");
    std::string_view word = text.substr(0, blank);
    std::string value(blank == std::string_view::npos ? std::string_view() : os::Trim(text.substr(blank)));
    try {
      if (os::EqualsNoCase(word, "version")) {
        state_->version_text = value;
        state_->version = odbc::VersionNumber(value);
      } else if (os::EqualsNoCase(word, "edition")) {
        state_->edition = value;
      } else if (os::EqualsNoCase(word, "schema")) {
        state_->schema = value;
      } else if (os::EqualsNoCase(word, "user")) {
        state_->user = value;
      } else if (os::EqualsNoCase(word, "catalog")) {
        state_->catalog = value;
      } else if (os::EqualsNoCase(word, "driver")) {
        state_->driver_name = value;
      } else if (os::EqualsNoCase(word, "quote")) {
        state_->identifier_quote = value;
      } else if (os::EqualsNoCase(word, "idcase")) {
        static const char* const kCases[] = {"", "upper", "lower", "sensitive", "mixed"};
        const auto* it = std::find_if(std::begin(kCases) + 1, std::end(kCases),
                                      [&](const char* c) { return os::EqualsNoCase(value, c); });
        if (it == std::end(kCases)) throw DacError(ErrorKind::kOther, "idcase is upper, lower, sensitive or mixed");
        state_->identifier_case = static_cast<int>(it - std::begin(kCases));
      } else if (os::EqualsNoCase(word, "collation")) {
        state_->collation = value;
      } else if (!state_->ApplyDdl(std::string(text))) {
        throw DacError(ErrorKind::kOther, "not a fixture item");
      }
    } catch (const DacError& e) {
      throw DacError(ErrorKind::kOther,
                     "test server fixture line \"" + std::string(text) + "\": " + e.what());
    }
  }
}

void TestServer::Install() {
  if (installed_) return;
  previous_ = RegisterDriver(state_->driver_id, [this](const ConnectionDefinition& def) {
    return Connect(def);
  });
  installed_ = true;
}

void TestServer::Uninstall() {
  if (!installed_) return;
  if (previous_) RegisterDriver(state_->driver_id, std::move(previous_));
  else UnregisterDriver(state_->driver_id);
  previous_ = nullptr;
  installed_ = false;
}

std::unique_ptr<DriverConnection> TestServer::Connect(const ConnectionDefinition& def) {
  std::lock_guard lock(state_->mutex);
  if (state_->refuse_connections) {
    throw DacError(ErrorKind::kConnectionLost, "the server cannot be reached", 0, "08001");
  }
  state_->connections.push_back(def.ToMaskedString());
  state_->events.push_back("CONNECT");
  return std::make_unique<TestConnection>(state_);
}

std::vector<std::string> TestServer::Statements() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (const auto& c : state_->calls) out.push_back(c.sql);
  return out;
}

std::vector<RecordedStatement> TestServer::Calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

std::vector<std::string> TestServer::Events() const {
  std::lock_guard lock(state_->mutex);
  return state_->events;
}

std::vector<std::string> TestServer::Connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections;
}

void TestServer::ClearRecord() {
  std::lock_guard lock(state_->mutex);
  state_->calls.clear();
  state_->events.clear();
  state_->connections.clear();
}

void TestServer::Answer(const std::string& sql, std::vector<std::string> columns,
                        std::vector<std::vector<Value>> rows) {
  std::lock_guard lock(state_->mutex);
  state_->answers.push_back({sql, std::move(columns), std::move(rows)});
}

void TestServer::FailOn(const std::string& sql_start, ErrorKind kind, const std::string& message,
                        int native_code, const std::string& sqlstate) {
  std::lock_guard lock(state_->mutex);
  state_->failures.push_back({sql_start, kind, message, native_code, sqlstate});
}

void TestServer::DropConnections() {
  std::lock_guard lock(state_->mutex);
  ++state_->generation;
  state_->refuse_connections = true;
}

void TestServer::Reconnectable() {
  std::lock_guard lock(state_->mutex);
  state_->refuse_connections = false;
}

bool TestServer::HasTable(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  return state_->FindTable(name) != nullptr;
}

bool TestServer::HasSequence(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& s : state_->sequences) if (os::EqualsNoCase(s, name)) return true;
  return false;
}

std::vector<std::string> TestServer::ColumnNames(const std::string& table) const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  if (const Table* t = state_->FindTable(table)) {
    for (const Column& c : t->columns) out.push_back(c.name);
  }
  return out;
}

}  // namespace lorvik::dac
