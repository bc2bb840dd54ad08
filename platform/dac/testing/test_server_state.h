// The test server's state: its catalog, the record of what it was sent, and the reader of its
// statements. Shared by the test server's own sources only (fixture, DDL, system views,
// answers, sessions).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dac/error.h"
#include "platform/dac/filter_expr.h"
#include "platform/dac/driver.h"
#include "platform/dac/sql_scanner.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/dac/value.h"
#include "platform/os/ascii.h"
#include "platform/os/codepage.h"
#include "platform/os/text_case.h"

namespace lorvik::dac::test_server {

// A bare Oracle name as the server holds it: upper case in every letter, one letter for one
// ("länge" is LÄNGE, "maße" is MAßE).
inline std::string OracleBareName(std::string_view name) { return os::SimpleUpperCase(name); }

inline bool LikeNoCase(const std::string& text, const std::string& pattern) {
  return LikeMatch(text, pattern, /*case_insensitive=*/true);
}

// SQL's LIKE as the server documents it: exact letters on Oracle; on SQL Server case-blind, with
// "[set]", "[^set]" and ASCII ranges (others are refused as not modelled). escape: the ESCAPE
// clause's text; a bad one, or a bad escape sequence on Oracle, throws the server's error.
bool ServerLike(const std::string& text, const std::string& pattern, bool oracle,
                const std::optional<std::string>& escape = std::nullopt);
// LIKE over a column's text of this type, as every statement of the server reads it.
bool ColumnLike(const std::string& text, const std::string& type, const std::string& pattern, bool oracle,
                const std::optional<std::string>& escape = std::nullopt);

inline Value TextOrNull(const std::string& s) { return s.empty() ? Value::Null() : Value(s); }

// The end of the first n characters of a UTF-8 text (its size when it has no more).
inline size_t EndOfCharacters(const std::string& text, size_t n) {
  size_t end = 0;
  for (size_t k = 0; k < n && end < text.size(); ++k)
    do ++end; while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
  return end;
}

// The name SQL Server gives a constraint given none: <prefix>__<table>__<column>__<id>, of the
// table's and column's names their first nine characters (names are nvarchar: never part of one).
inline std::string SqlServerConstraintName(std::string_view prefix, const std::string& table,
                                           const std::string& column, int64_t id) {
  return std::string(prefix) + "__" + table.substr(0, EndOfCharacters(table, 9)) + "__" +
         column.substr(0, EndOfCharacters(column, 9)) + "__" + std::to_string(id);
}

// ---- tokens

struct Token {
  enum Kind { kWord, kQuoted, kString, kNumber, kPunct } kind;
  std::string text;  // quoted names and strings without their quotes
  size_t begin = 0;  // offset in the statement
};

// The statement as the test server reads it: names, literals without their quotes, numbers and
// one-character punctuation. Oracle's text takes alternative quoting (q'[...]').
std::vector<Token> Tokenize(std::string_view sql, SqlQuoting quoting = SqlQuoting::kStandard);

// Whether SQL Server of this version reserves word as a keyword, which names nothing unless
// delimited (156).
bool IsSqlServerReservedWord(std::string_view word, uint64_t version);
bool IsOracleReservedWord(std::string_view word, uint64_t version);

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
  // qualifier, when given, receives the part before the name ("T" of "dbo.T.IX").
  std::string Name(std::string* qualifier = nullptr) {
    std::string name;
    for (;;) {
      const Token* t = Peek();
      if (t == nullptr || (t->kind != Token::kWord && t->kind != Token::kQuoted)) break;
      if (t->kind == Token::kWord && reserved_version_ != 0 && IsSqlServerReservedWord(t->text, reserved_version_))
        throw DacError(ErrorKind::kOther, "Incorrect syntax near the keyword '" + t->text + "'.", 156, "42000");
      ++pos_;
      if (qualifier != nullptr && !name.empty()) *qualifier = name;
      name = t->kind == Token::kWord && fold_upper_ ? test_server::OracleBareName(t->text) : t->text;
      if (!Take(".")) break;
    }
    if (name.empty()) throw DacError(ErrorKind::kOther, "a name is missing");
    return name;
  }
  // "(a, b DESC)" -> names and descending flags; each, when given, judges a name before it is read.
  std::vector<std::pair<std::string, bool>> NameList(const std::function<void(const Cursor&)>& each = nullptr) {
    std::vector<std::pair<std::string, bool>> names;
    if (!Take("(")) throw DacError(ErrorKind::kOther, "\"(\" is missing");
    while (!Take(")")) {
      if (AtEnd()) throw DacError(ErrorKind::kOther, "\")\" is missing");
      if (Take(",")) continue;
      if (each) each(*this);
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
  // Offset in the statement of the token at index i, or end when there is none.
  size_t BeginOf(size_t i, size_t end) const { return i < tokens_.size() ? tokens_[i].begin : end; }
  void set_pos(size_t p) { pos_ = p; }
  // From now on a SQL Server of this version reads names: a bare reserved keyword is none.
  void RefuseReservedWords(uint64_t version) { reserved_version_ = version; }

 private:
  const std::vector<Token>& tokens_;
  bool fold_upper_;
  uint64_t reserved_version_ = 0;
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
  // SQL Server: IDENTITY(seed, increment) and the last value given; a value once given (by a
  // refused INSERT too) is not given again.
  int64_t identity_seed = 1;
  int64_t identity_increment = 1;
  std::optional<int64_t> identity_last;
  int64_t NextIdentity() {
    identity_last = identity_last ? *identity_last + identity_increment : identity_seed;
    return *identity_last;
  }
  bool has_default = false;
  std::string default_text;
  bool with_values = false;  // SQL Server: the default fills the rows there though the column is nullable
  std::string default_name;  // SQL Server: the default's constraint name (given or made)
  int64_t default_id = 0;    // and its object id
  bool primary_key = false;  // declared PRIMARY KEY on the column itself
  std::string key_name;      // its CONSTRAINT name
  bool key_not_null = false;  // NOT NULL only because the column is in the primary key
  bool has_type = true;       // false: an Oracle MODIFY that leaves the type
  bool null_given = false;    // NULL or NOT NULL was written
  bool char_length = false;   // Oracle: a length in characters (n CHAR), not the default bytes
  std::string computed;       // a computed column's expression (AS (...)); empty for a stored one
  std::vector<std::string> computed_from;  // the columns it names
  // The column's own UNIQUE, CHECK and REFERENCES, written as the table constraints they make.
  std::vector<std::string> constraints;
};

// A CHECK constraint: its condition as written (without the outer parentheses) and the columns
// of its table it names.
struct CheckConstraint {
  std::string name;
  std::string text;
  std::vector<std::string> columns;
  int64_t id = 0;  // SQL Server's object id
  bool disabled = false;  // NOCHECK CONSTRAINT, DISABLE CONSTRAINT: no row is judged by it
};

struct Index {
  std::string name;
  bool unique = false;
  bool constraint = false;  // made as a UNIQUE constraint (a key of the dictionary)
  // Oracle, a UNIQUE constraint: the index made before it that enforces it; empty: its own.
  std::string using_index;
  // Oracle: a key's own index under a name of its own (after a rename): it goes with the key.
  bool by_key = false;
  std::vector<std::pair<std::string, bool>> columns;
  std::string tablespace;  // Oracle: where it lies; empty: the user's default tablespace
};

struct ForeignKey {
  std::string name;
  std::string ref_table;
  // SQL Server: the schema of the table referenced where the statement named one or made the key
  // in another schema's fixture line; empty: the table ref_table reaches.
  std::string ref_schema;
  std::vector<std::string> columns;
  std::vector<std::string> ref_columns;
  int delete_rule = frRestrict;
  int update_rule = frRestrict;
  bool disabled = false;  // NOCHECK CONSTRAINT, DISABLE CONSTRAINT: no row is checked by it
};

struct Table {
  std::string name;
  TFDPhysTableKind kind = tkTable;
  std::vector<Column> columns;
  std::string pk_name;
  std::vector<std::string> pk_columns;
  std::string pk_using_index;     // Oracle: the index made before the key that enforces it
  std::string pk_tablespace;      // Oracle: where the key's own index lies; empty: the user's default
  std::string tablespace;         // Oracle: where the table lies; empty: the user's default
  std::vector<Index> indexes;     // without the primary key's own index
  std::vector<ForeignKey> fks;
  std::vector<CheckConstraint> checks;
  std::string text;               // views and synonyms: their statement
  std::vector<std::vector<Value>> rows;  // one value per column, in column order
  int64_t id = 0;                 // SQL Server's object id
  std::vector<std::string> unusable;  // Oracle: indexes a MOVE left unusable until rebuilt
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
  // Oracle: ALTER TRIGGER ... DISABLE or ALTER TABLE ... DISABLE ALL TRIGGERS; a created or
  // replaced trigger is enabled.
  bool enabled = true;
  // Oracle: the compilation error it was stored with ("" when none); it then fires on no row.
  std::string error;
  // SQL Server: the schema of its table, which a DML trigger is an object of; empty: the session's.
  std::string schema;
};

// An Oracle trigger statement's parts: offsets into its text (npos where it has none).
struct OracleTriggerParts {
  std::string timing;               // BEFORE, AFTER, INSTEAD OF or FOR (compound)
  std::vector<std::string> events;  // INSERT, UPDATE and DELETE as written; empty for other events
  bool row = false;                 // FOR EACH ROW
  std::string new_name = "NEW", old_name = "OLD";
  size_t trigger = std::string::npos;  // the word TRIGGER
  size_t name = std::string::npos;
  size_t header_end = std::string::npos;  // where WHEN or the body starts
  size_t when = std::string::npos, when_end = std::string::npos;  // the condition inside WHEN ( )
  size_t body = std::string::npos;
};
OracleTriggerParts ReadOracleTrigger(std::string_view text);
// The error Oracle compiles the trigger with: :NEW or :OLD in a statement trigger (4082), :NEW
// given a value in a row trigger other than BEFORE INSERT or UPDATE (4084); "" when none of these.
std::string OracleTriggerError(std::string_view text);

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
  std::vector<bool> identity = {};  // per column when read from a table: an identity column
};

// A column's row in Oracle's ALL_TAB_COLUMNS.
struct OracleColumnRow {
  std::string data_type;
  Value data_length = Value::Null();
  Value data_precision = Value::Null();
  Value data_scale = Value::Null();
  Value char_length = int64_t{0};
  std::string nullable;
  Value data_default = Value::Null();
  Value default_length = Value::Null();
};

struct ColumnFacts {
  TFDDataType data_type = dtUnknown;
  int64_t attributes = 0;
  std::string type_name;
  Value precision = int64_t{0};
  Value scale = int64_t{0};
  Value length = int64_t{0};
};

// SQL Server's CONVERT of a value of type `from` into text by a style: the text, or nullopt where
// the type takes no style (or the value is none of the type's). Throws 281 for a style the type
// does not know.
std::optional<std::string> SqlServerStyledText(const std::string& from, const Value& v, int64_t style,
                                               uint64_t version);
// The date a column of this type keeps: SQL Server's DATETIME in 1/300 s, SMALLDATETIME in
// minutes, DATE without time; Oracle's DATE in whole seconds.
DateTime StoredDate(bool oracle, const std::string& type, DateTime dt);

}  // namespace lorvik::dac::test_server

namespace lorvik::dac {

using namespace test_server;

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
  DatabaseSystem system = DatabaseSystem::kUnknown;  // as the server reports it, where a fixture says
  int identifier_case = 0;
  std::vector<Table> tables;
  // SQL Server: the tables of the database's other schemas, by schema. The catalog views show them
  // (with their own schema or owner); an unqualified name reaches dbo's table where the session's
  // own schema has none of the name (on 2000: the objects the user owns, then dbo's).
  std::map<std::string, std::vector<Table>> other_schemas;
  bool fixture_in_other_schema = false;  // an "in SCHEMA" fixture line is being made
  std::string fixture_schema;            // its schema
  std::vector<std::string> sequences;
  // A sequence's next value and step, by its name as kept in sequences.
  std::map<std::string, std::pair<int64_t, int64_t>> sequence_values;
  std::vector<Routine> routines;
  std::vector<Trigger> triggers;
  // The tablespaces (Oracle) or filegroups (SQL Server) the database has; empty: the default
  // database's (the fixture's "tablespaces" line gives others).
  std::vector<std::string> tablespaces;
  std::vector<ScriptedAnswer> answers;
  std::vector<ScriptedFailure> failures;
  std::vector<RecordedStatement> calls;
  std::vector<std::string> events;
  std::vector<std::string> connections;
  uint64_t generation = 0;  // sessions of older generations are dropped
  int64_t next_object_id = 1000;
  int64_t rows_affected = 0;     // of the last row statement
  std::string identity_insert;  // SQL Server: the table SET IDENTITY_INSERT is ON for
  // SQL Server's @@IDENTITY: whether the statement was an INSERT, and the last identity value it
  // (or a trigger it fired) put into a table with an identity column; NULL when none.
  bool insert_ran = false;
  Value insert_identity;
  bool refuse_connections = false;

  // The objects and rows as a transaction found them, which ROLLBACK gives back (one transaction
  // of the server's, whichever session began it). Oracle commits before and after each DDL
  // statement: the transaction goes on from there.
  struct Saved {
    std::vector<Table> tables;
    std::vector<std::string> sequences;
    std::map<std::string, std::pair<int64_t, int64_t>> sequence_values;
    std::vector<Routine> routines;
    std::vector<Trigger> triggers;
  };
  std::optional<Saved> transaction_start;
  // SET options such as IDENTITY_INSERT belong to the session, not to the transaction.
  Saved Now() const { return {tables, sequences, sequence_values, routines, triggers}; }
  void RollBack() {
    if (!transaction_start) return;
    Saved& s = *transaction_start;
    tables = std::move(s.tables), sequences = std::move(s.sequences), sequence_values = std::move(s.sequence_values);
    routines = std::move(s.routines), triggers = std::move(s.triggers);
    transaction_start.reset();
    ForgetUniqueIndexes();
  }

  // Names: Oracle tells a quoted "ss" from SS (unquoted names fold to upper case before
  // they come here); SQL Server's collation compares them without regard to case, in every letter,
  // and takes ß, æ, œ for ss, ae, oe (STRAßE is STRASSE, CŒUR is COEUR).
  bool SameName(const std::string& a, const std::string& b) const {
    return oracle ? a == b : os::EqualsFoldCaseExpandingLigatures(a, b);
  }
  // SQL Server: the id of a schema (2000: of an owner, a database user) by its name, as
  // SCHEMA_ID() and USER_ID() give it and sysobjects.uid and sys.objects.schema_id hold it: dbo 1,
  // the others from 5 on (the built-in ones take 2 to 4). Null for none.
  Value SchemaId(const std::string& name) const {
    if (os::EqualsFoldCase(name, "dbo")) return Value(int64_t{1});
    std::vector<std::string> names;
    if (!os::EqualsFoldCase(schema, "dbo")) names.push_back(schema);
    for (const auto& [other, held] : other_schemas)
      if (!os::EqualsFoldCase(other, "dbo") && !os::EqualsFoldCase(other, schema)) names.push_back(other);
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size(); ++i)
      if (os::EqualsFoldCase(names[i], name)) return Value(static_cast<int64_t>(5 + i));
    return Value::Null();
  }
  // Every schema's tables with their schema's name, by object id as the catalog keeps them: a
  // table made before one of ours comes before it.
  std::vector<std::pair<std::string, const Table*>> SchemaTables() const {
    std::vector<std::pair<std::string, const Table*>> all;
    for (const Table& t : tables) all.emplace_back(schema, &t);
    for (const auto& [name, held] : other_schemas)
      for (const Table& t : held) all.emplace_back(name, &t);
    if (!other_schemas.empty())
      std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second->id < b.second->id; });
    return all;
  }
  // The session's own schema's table of the name: where CREATE puts one.
  Table* FindOwnTable(const std::string& name) {
    for (Table& t : tables) {
      if (SameName(t.name, name)) return &t;
    }
    return nullptr;
  }
  Table* FindTable(const std::string& name) {
    if (Table* t = FindOwnTable(name)) return t;
    if (oracle || fixture_in_other_schema || os::EqualsFoldCase(schema, "dbo")) return nullptr;
    for (auto& [owner, held] : other_schemas)
      if (os::EqualsFoldCase(owner, "dbo"))
        for (Table& t : held)
          if (SameName(t.name, name)) return &t;
    return nullptr;
  }
  // The tables of the schema named (none: nullptr), wherever a fixture line keeps them for the moment.
  const std::vector<Table>* SchemaList(const std::string& name) const {
    const bool fixture = fixture_in_other_schema;
    if (fixture && os::EqualsFoldCase(name, fixture_schema)) return &tables;
    const std::string& wanted = fixture && os::EqualsFoldCase(name, schema) ? fixture_schema : name;
    if (!fixture && os::EqualsFoldCase(name, schema)) return &tables;
    for (const auto& [owner, held] : other_schemas)
      if (os::EqualsFoldCase(owner, wanted)) return &held;
    return nullptr;
  }
  // The table a name with its schema's name reaches; without one, as FindTable.
  const Table* FindTableIn(const std::string& schema_name, const std::string& name) const {
    if (schema_name.empty() || oracle) {
      for (const Table& t : tables)
        if (SameName(t.name, name)) return &t;
      if (oracle || fixture_in_other_schema || os::EqualsFoldCase(schema, "dbo")) return nullptr;
      return FindTableIn("dbo", name);
    }
    if (const std::vector<Table>* held = SchemaList(schema_name))
      for (const Table& t : *held)
        if (SameName(t.name, name)) return &t;
    return nullptr;
  }
  Table* FindTableIn(const std::string& schema_name, const std::string& name) {
    return const_cast<Table*>(std::as_const(*this).FindTableIn(schema_name, name));
  }
  // The table a foreign key references.
  const Table* ReferencedTable(const ForeignKey& fk) const { return FindTableIn(fk.ref_schema, fk.ref_table); }
  // The table a trigger is on (SQL Server: in the trigger's schema).
  const Table* TriggerTable(const Trigger& t) const {
    return FindTableIn(oracle || t.schema.empty() ? std::string() : t.schema, t.table);
  }
  // The schema whose tables hold t.
  std::string SchemaOf(const Table& t) const {
    for (const auto& [sch, held] : SchemaTables())
      if (held == &t) return sch;
    return schema;
  }
  // Takes away the table an unqualified name reaches (FindTable), from whichever schema holds it.
  void EraseTable(const std::string& name) {
    Table* t = FindTable(name);
    if (t == nullptr) throw Missing("table", name);
    for (std::vector<Table>* held : HeldTableLists())
      if (t >= held->data() && t < held->data() + held->size()) {
        held->erase(held->begin() + (t - held->data()));
        return;
      }
  }
  std::vector<std::vector<Table>*> HeldTableLists() {
    std::vector<std::vector<Table>*> all{&tables};
    for (auto& [owner, held] : other_schemas) all.push_back(&held);
    return all;
  }
  // The schemas (2000: the owners) SchemaId knows, each once: dbo, the session's, the others.
  std::vector<std::string> SchemaNames() const {
    std::vector<std::string> names = {"dbo"};
    auto add = [&](const std::string& n) {
      for (const std::string& m : names)
        if (os::EqualsFoldCase(m, n)) return;
      names.push_back(n);
    };
    add(schema);
    for (const auto& [other, held] : other_schemas) add(other);
    return names;
  }
  // SQL Server's OBJECT_ID('[database.][schema.]name'): the table it names, nullptr for none.
  const Table* ObjectIdTable(const std::string& text);
  Table& RequireTable(const std::string& name) {
    Table* t = FindTable(name);
    if (t == nullptr) throw Missing("table", name);
    return *t;
  }
  // Two column lists of the same columns, in any order.
  bool SameColumnSet(const std::vector<std::string>& a, const std::vector<std::string>& b) const {
    if (a.size() != b.size()) return false;
    for (const std::string& x : a) {
      bool found = false;
      for (const std::string& y : b) found = found || SameName(x, y);
      if (!found) return false;
    }
    return true;
  }
  // The column's position in the table, or -1.
  int ColumnIndex(const Table& t, const std::string& name) const {
    for (size_t i = 0; i < t.columns.size(); ++i)
      if (SameName(t.columns[i].name, name)) return static_cast<int>(i);
    return -1;
  }
  // A key's or index's column as the table declares it: the catalogs list a column by its own
  // name, whichever case a statement named it in.
  std::string HeldColumnName(const Table& t, const std::string& name) const {
    const int at = ColumnIndex(t, name);
    return at < 0 ? name : t.columns[static_cast<size_t>(at)].name;
  }
  // Both servers' answer to a column name the table or view does not have: an object missing, as
  // the ODBC layer files 207 and ORA-00904.
  DacError InvalidColumn(const std::string& name) const {
    return oracle ? DacError(ErrorKind::kObjectMissing, "ORA-00904: \"" + name + "\": invalid identifier", 904, "42000")
                  : DacError(ErrorKind::kObjectMissing, "Invalid column name '" + name + "'.", 207, "42S22");
  }
  // A construct this server does not model (a function, an operator, a condition, a statement):
  // refused with a code no server uses, so that a test reaching it fails instead of passing with
  // a statement that ran without effect.
  static DacError NotModelled(const std::string& construct) {
    return DacError(ErrorKind::kOther, "stand-in: not modelled: " + construct, kNotModelledCode, "HY000");
  }
  static constexpr int kNotModelledCode = -1;
  // Two values as the server compares them in "=", keys, GROUP BY and DISTINCT: SQL Server by its
  // collation, blind to case and to trailing blanks (the shorter text is padded with blanks);
  // Oracle letter by letter, blank-padded only where both sides are CHAR or NCHAR (padded).
  int CompareAsServer(const Value& a, const Value& b, bool padded = false) const;
  // Oracle compares two values of these types (a text literal is a CHAR) blank-padded.
  static bool BlankPaddedType(const std::string& type) { return type == "CHAR" || type == "NCHAR"; }
  // A text as a value of this server: Oracle holds a text of no characters as NULL.
  Value TextValue(std::string text) const { return oracle && text.empty() ? Value::Null() : Value(std::move(text)); }
  // SQL Server reads a text literal without N in the database's code page (1252 here): a
  // character it lacks becomes '?'.
  std::string PlainLiteralText(const std::string& text) const {
    return oracle ? text : os::CodePageToUtf8(os::Utf8ToCodePage(text, 1252), 1252);
  }
  // Every table a SELECT reads (after FROM or JOIN, in a FROM list, in a subquery) is one the
  // database has: SQL Server's 208, Oracle's ORA-00942. Dictionary and system views pass.
  void RefuseMissingSources(const std::vector<Token>& tokens);
  // A name of the servers' dictionary or system views (sys., INFORMATION_SCHEMA., sysobjects;
  // Oracle's USER_/ALL_/DBA_ views, V$ views and DUAL), which no missing table stands for.
  bool SystemObjectName(const std::string& dotted) const;
  // SQL Server's answer to an object it does not have (error 208).
  DacError InvalidObject(const std::string& name) const {
    return DacError(ErrorKind::kObjectMissing, "Invalid object name '" + name + "'.", 208, "42S02");
  }
  DacError Missing(const std::string& what, const std::string& name) const {
    if (oracle && what == "sequence")
      return DacError(ErrorKind::kObjectMissing, "ORA-02289: sequence does not exist", 2289, "42S02");
    if (oracle && what == "index")
      return DacError(ErrorKind::kObjectMissing, "ORA-01418: specified index does not exist", 1418, "42S02");
    if (oracle && what == "trigger")
      return DacError(ErrorKind::kObjectMissing, "ORA-04080: trigger '" + name + "' does not exist", 4080, "42S02");
    if (oracle && what != "table")
      return DacError(ErrorKind::kObjectMissing, "ORA-04043: object " + name + " does not exist", 4043, "42S02");
    return oracle ? DacError(ErrorKind::kObjectMissing, "ORA-00942: table or view does not exist", 942, "42S02")
                  : DacError(ErrorKind::kObjectMissing,
                             "Cannot find the object \"" + name + "\" (" + what + ")", 3701,
                             "42S02");
  }
  DacError Exists(const std::string& name) const {
    return oracle ? DacError(ErrorKind::kObjectExists,
                             "ORA-00955: name is already used by an existing object", 955, "42S01")
                  : DacError(ErrorKind::kObjectExists,
                             "There is already an object named '" + name + "' in the database.",
                             2714, "42S01");
  }
  // The name space of tables, views, sequences, synonyms and routines: on SQL Server every object
  // of the schema's (keys, defaults, triggers too); on Oracle indexes, constraints and triggers
  // have spaces of their own.
  bool NameInUse(const std::string& name) {
    if (FindOwnTable(name) != nullptr) return true;
    if (oracle) {
      for (const auto& s : sequences) if (SameName(s, name)) return true;
      for (const auto& r : routines) if (SameName(r.name, name)) return true;
      return false;
    }
    for (const Table& t : tables) {
      if (SameName(t.pk_name, name)) return true;
      // SQL Server's plain index names are the table's, not objects of the schema.
      for (const Index& i : t.indexes) if ((oracle || i.constraint) && SameName(i.name, name)) return true;
      for (const ForeignKey& f : t.fks) if (SameName(f.name, name)) return true;
      for (const CheckConstraint& k : t.checks) if (SameName(k.name, name)) return true;
      for (const Column& c : t.columns) if (!c.default_name.empty() && SameName(c.default_name, name)) return true;
    }
    for (const auto& s : sequences) if (SameName(s, name)) return true;
    for (const auto& r : routines) if (SameName(r.name, name)) return true;
    for (const auto& t : triggers) if (SameName(t.name, name)) return true;
    return false;
  }

  // CHECK constraints and computed columns (test_checks.cpp). The columns of table a condition
  // or expression names (a name that is none of them: 207 / ORA-00904).
  std::vector<std::string> NamedColumns(const Table& table, const std::string& text) const;
  // A computed column's expression over the table's large types: SQL Server's TEXT, NTEXT and
  // IMAGE enter no operator (402); an Oracle virtual column gives no LOB (ORA-54004).
  void RefuseLargeTypeExpression(const Table& table, const std::string& expression) const;
  // Adds a CHECK constraint; the rows there must meet it unless SQL Server was told WITH NOCHECK.
  void AddCheck(Table& table, const std::string& name, const std::string& text, bool in_create);
  // The rows there meet check, else the server's answer to a constraint made or enabled over them.
  void ValidateCheck(const Table& table, const CheckConstraint& check) const;
  // Switches a FOREIGN KEY or CHECK constraint off or on (SQL Server's NOCHECK / CHECK CONSTRAINT,
  // Oracle's DISABLE / ENABLE CONSTRAINT); validate: the rows there are judged on the way on.
  void SwitchConstraint(Table& table, const std::string& name, bool on, bool validate);
  // Every row the statement wrote (judged) meets the table's CHECK constraints (statement:
  // "INSERT", "UPDATE"); the others were judged when written, or are left by NOCHECK and NOVALIDATE.
  void CheckCheckRows(const Table& table, const std::vector<std::vector<Value>>& rows, const std::vector<bool>& judged,
                      const std::string& statement) const;
  // The objects of table that depend on column as SQL Server names them in error 5074 (its key,
  // CHECK constraints and computed columns), one line each.
  // checks false: the CHECK constraints left out (a change they allow).
  std::string CheckDependents(const Table& table, const std::string& column, bool checks = true) const;
  // SQL Server's text of a condition in its catalog: "([A]>(0))".
  std::string SqlServerDefinition(const std::string& text) const;
  // Oracle's text of a virtual column's expression in its dictionary: "\"A\"*2".
  std::string OracleDefinition(const std::string& text) const;
  // Oracle drops or changes the type of no column a virtual column names (ORA-54031).
  void RefuseVirtualDependents(const Table& table, const std::string& column) const;
  // No row statement writes a computed or virtual column (271; ORA-54013, ORA-54017).
  void RefuseComputedTarget(const Column& col, bool insert) const;
  // A column renamed: the conditions and expressions that name it follow.
  void RenameInChecks(Table& table, const std::string& from, const std::string& to);
  // The options of CREATE SEQUENCE after its name: START WITH and INCREMENT BY.
  void CreateSequence(const std::string& name, Cursor& c);
  // The sequence's next value (ORA-02289 when it is missing).
  int64_t NextValue(const std::string& sequence);
  // The sequence of a "seq.NEXTVAL" text, else empty.
  static std::string NextvalOf(const std::string& text);
  // The enabled row triggers on INSERT that table has run over a row about to be written: a
  // sequence's next value into a column, always or where it is NULL, for the rows a WHEN (NEW.c IS
  // [NOT] NULL) lets through. Any other trigger that fires on an INSERT is not modelled.
  void FireInsertTriggers(const Table& table, std::vector<Value>& row);
  // The error of an Oracle trigger whose body names a sequence this server does not hold (it is
  // made with warnings, ORA-24344, and INVALID); empty when every one is there.
  std::string OracleTriggerMissingSequence(std::string_view text) const;

  // DDL; false when the statement is none this server keeps.
  bool ApplyDdl(const std::string& sql);
  void CreateTable(Cursor& c);
  void AlterTable(Cursor& c);
  void AlterTableItems(Table& table, Cursor& c);
  void AddTableItem(Table& table, Cursor& c, bool in_create);
  // A computed or virtual column (its expression in col.computed): the columns it names, the
  // types it takes, and NULL in the rows there (its values are not kept).
  void AddComputedColumn(Table& table, Column col);
  // A column's own UNIQUE, CHECK and REFERENCES (Column::constraints), made as table constraints.
  void AddColumnConstraints(Table& table, const std::string& column, const std::vector<std::string>& constraints,
                            bool in_create);
  void RefuseBareStorageClause(Cursor& c) const;
  // Clauses that place an object or set its storage (Oracle's TABLESPACE name, USING INDEX
  // [TABLESPACE name], LOGGING, NOLOGGING; SQL Server's ON filegroup and TEXTIMAGE_ON filegroup):
  // taken while one comes. Returns the Oracle tablespace named outside a LOB's storage, or "".
  std::string TakeStorageClauses(Cursor& c) const;
  // Oracle: where an object lies that names no tablespace (the user's default).
  std::string DefaultTablespace() const;
  // The statement ends at c, or the item at one of stops: a clause left there is one this server
  // does not model, refused as such rather than passed over (what: where it stands).
  void RefuseUnread(const Cursor& c, const std::string& what, std::initializer_list<std::string_view> stops = {}) const;
  // The columns of a key, index or foreign key: both servers refuse an empty list "()".
  std::vector<std::pair<std::string, bool>> KeyColumns(Cursor& c) const;
  void MakeKeyColumnsNotNull(Table& table);
  Column ParseColumn(Cursor& c, bool type_optional = false);
  // Oracle: the name that comes is no reserved word written bare (ORA-00903 for a table's,
  // ORA-00904 for a column's).
  void RefuseReservedName(const Cursor& c, bool table) const;
  // Reads a table's name where a statement names one: Oracle refuses a reserved word bare there.
  std::string TableName(Cursor& c, std::string* qualifier = nullptr) const;
  // Where a statement names a column: a reserved word written bare is none (SQL Server's 156;
  // Oracle's error by where it stands: 904, 936 in an expression, 1747 in a column list). A call,
  // a qualifier and the values the servers spell as words (NULL, USER, SYSDATE ...) pass.
  void RefuseReservedColumn(const Cursor& c, int oracle_code = 904) const;
  // SQL Server before the version that brought a kind of object (SEQUENCE, SYNONYM): the word
  // names no kind (343).
  void RefuseNewerKind(std::string_view kind) const;
  // A number as a column of this type keeps it: at the column's scale.
  Value AtColumnScale(const Column& col, const Value& number, const std::string& from) const;
  // The server (of this version) has a type of this name, as the parser spells it (upper case,
  // "LONG RAW", "DOUBLE PRECISION").
  bool KnowsType(const std::string& type) const;
  // A column's type the server does not have: SQL Server's 2715 (position counts from 1), Oracle's
  // ORA-00902.
  void RefuseUnknownType(const Column& col, size_t position) const;
  void RefusePrecision(const Column& col, size_t position) const;
  Value StoredDefault(const Table& table, const Column& col) const;
  void SortRows(std::vector<std::vector<Value>>& rows, const std::vector<std::pair<size_t, bool>>& keys) const;
  bool IsDecimalType(const std::string& type) const;
  // Oracle: a key, unique or foreign key constraint of any table has this name.
  bool ConstraintNameInUse(const Table& table, const std::string& name) const;
  // Oracle: an index of the schema (a key's own too) holds the name.
  bool IndexNameInUse(const std::string& name) const {
    for (const Table& t : tables) {
      if (t.pk_using_index.empty() && SameName(t.pk_name, name)) return true;
      for (const Index& i : t.indexes)
        if (i.using_index.empty() && SameName(i.name, name)) return true;
    }
    return false;
  }
  // Oracle's ALTER INDEX ... RENAME TO: a key's own index is held apart under its new name, the
  // key keeps its own; one that comes back to its key's name is the key's own again.
  void RenameIndex(const std::string& from, const std::string& to) {
    for (Table& t : tables) {
      auto apart = [&](std::string& using_index, const std::string& key,
                       const std::vector<std::pair<std::string, bool>>& columns) {
        Index i;
        i.name = to;
        i.unique = true;
        i.columns = columns;
        i.by_key = true;
        using_index = to;
        if (!SameName(key, to)) t.indexes.push_back(std::move(i));
        else using_index.clear();
      };
      if (!t.pk_columns.empty() && t.pk_using_index.empty() && SameName(t.pk_name, from)) {
        std::vector<std::pair<std::string, bool>> columns;
        for (const std::string& k : t.pk_columns) columns.emplace_back(k, false);
        apart(t.pk_using_index, t.pk_name, columns);
        return;
      }
      for (size_t n = 0; n < t.indexes.size(); ++n)
        if (t.indexes[n].constraint && t.indexes[n].using_index.empty() && SameName(t.indexes[n].name, from)) {
          const std::string key = t.indexes[n].name;
          const auto columns = t.indexes[n].columns;
          std::string used;
          apart(used, key, columns);
          t.indexes[n].using_index = used;
          return;
        }
      for (size_t n = 0; n < t.indexes.size(); ++n) {
        if (t.indexes[n].constraint || !SameName(t.indexes[n].name, from)) continue;
        t.indexes[n].name = to;
        const bool by_key = t.indexes[n].by_key;
        auto follow = [&](std::string& using_index, const std::string& key) {
          if (!SameName(using_index, from)) return false;
          using_index = to;
          // Back under its key's name: the key's own index again.
          if (by_key && SameName(key, to)) {
            using_index.clear();
            return true;
          }
          return false;
        };
        bool folded = follow(t.pk_using_index, t.pk_name);
        for (Index& k : t.indexes)
          if (k.constraint) folded = follow(k.using_index, k.name) || folded;
        if (folded) t.indexes.erase(t.indexes.begin() + static_cast<std::ptrdiff_t>(n));
        return;
      }
    }
  }
  // Oracle: the index made before a key of table whose leading columns are the key's (a unique
  // one: exactly them), which the key uses rather than making one; empty when there is none.
  std::string IndexForKey(const Table& table, const std::vector<std::string>& columns) const;
  // Oracle: a key or unique constraint of table is enforced by this index.
  bool IndexEnforcesKey(const Table& table, const std::string& name) const {
    if (!table.pk_columns.empty() && SameName(table.pk_using_index.empty() ? table.pk_name : table.pk_using_index, name))
      return true;
    return std::any_of(table.indexes.begin(), table.indexes.end(), [&](const Index& i) {
      return i.constraint && SameName(i.using_index.empty() ? i.name : i.using_index, name);
    });
  }
  // A type's length as the servers refuse it: none, 0 or beyond the type's most.
  void RefuseLength(const Column& col, const std::string& given) const;
  // What both servers check of a key, unique constraint or index made on these columns of table:
  // no column of a type an index cannot hold, no duplicate values when it is unique (what names
  // the kind for the error: "PRIMARY KEY", "UNIQUE KEY" or "INDEX").
  // A column it does not have is ORA-00904 or SQL Server's 1911 (constraint: then 1750's line).
  void CheckIndexColumns(const Table& table, const std::vector<std::string>& columns, bool constraint = false) const;
  void CheckNoDuplicates(const Table& table, const std::vector<std::string>& columns, const std::string& name,
                         const char* what) const;
  // The keys and unique indexes hold for rows about to replace the table's rows (insert: the rows
  // before `first` were there already and are not compared among themselves).
  void CheckUniqueRows(const Table& table, const std::vector<std::vector<Value>>& rows, size_t first) const;
  // A unique key's rows by their hash, kept from one INSERT into its table to the next so that
  // loading rows is not square in their number. Any statement but an INSERT forgets them all.
  struct UniqueIndex {
    std::string table;
    std::string name;
    std::vector<size_t> at;
    std::vector<bool> padded;
    size_t columns = 0;
    size_t rows = 0;  // the rows indexed: table.rows[0, rows)
    std::unordered_map<size_t, std::vector<size_t>> buckets;
    std::vector<size_t> loose;  // rows no hash stands for, compared with all
  };
  mutable std::vector<UniqueIndex> unique_indexes;
  void ForgetUniqueIndexes() const { unique_indexes.clear(); }
  // Forgets them unless sql is an INSERT.
  void ForgetUniqueIndexesBefore(const std::vector<Token>& tokens) const {
    if (tokens.empty() || tokens[0].kind != Token::kWord || !os::EqualsNoCase(tokens[0].text, "INSERT"))
      ForgetUniqueIndexes();
  }
  // Every row of table whose foreign key columns are all given finds its key among the rows of the
  // table it references (rows: table's rows as the statement leaves them); statement names the
  // statement in SQL Server's answer ("INSERT", "UPDATE", "ALTER TABLE").
  // judged, when given, marks the rows the statement wrote: only those are checked (a key switched
  // back on without checking, or added WITH NOCHECK, leaves the rows there as they are).
  void CheckParentRows(const Table& table, const std::vector<std::vector<Value>>& rows, const std::string& statement,
                       const ForeignKey* only = nullptr, const std::vector<bool>* judged = nullptr) const;
  // The rows of other tables that reference table keep their key among rows (what an UPDATE or
  // DELETE leaves); a DELETE cascades where the foreign key says so (ON DELETE CASCADE, SET NULL),
  // and so does an UPDATE of a key (ON UPDATE CASCADE, SET NULL) given the rows before it, in the
  // same order.
  void CheckChildRows(const Table& table, const std::vector<std::vector<Value>>& rows, bool deleting,
                      const std::vector<std::vector<Value>>* before = nullptr);
  // A foreign key of table references a key of its table with columns of the same types.
  void CheckForeignKey(const Table& table, const ForeignKey& fk) const;
  // The foreign keys of other tables that reference this key (PRIMARY KEY or unique columns).
  std::vector<std::pair<const Table*, const ForeignKey*>> Referencing(const Table& table,
                                                                        const std::vector<std::string>& key) const;
  // The key or unique constraint (SQL Server: also a unique index) a foreign key references, as
  // the dictionary names it; empty when there is none.
  std::string ReferencedKeyName(const ForeignKey& fk) {
    const Table* ref = ReferencedTable(fk);
    if (ref == nullptr) return {};
    const std::vector<std::string>& columns = fk.ref_columns.empty() ? ref->pk_columns : fk.ref_columns;
    if (SameColumnSet(columns, ref->pk_columns)) return ref->pk_name;
    for (const Index& i : ref->indexes) {
      if (!i.unique || (oracle && !i.constraint)) continue;
      std::vector<std::string> cols;
      for (const auto& [name, desc] : i.columns) cols.push_back(name);
      if (SameColumnSet(columns, cols)) return i.name;
    }
    return {};
  }
  // A foreign key of some table references this one.
  bool Referenced(const Table& table) const {
    return std::any_of(tables.begin(), tables.end(), [&](const Table& t) {
      return std::any_of(t.fks.begin(), t.fks.end(), [&](const ForeignKey& fk) { return SameName(fk.ref_table, table.name); });
    });
  }
  // Renames as Oracle's RENAME and SQL Server's sp_rename do: keys, indexes and foreign keys
  // follow the new name.
  void RenameColumn(Table& table, const std::string& from, const std::string& to);
  void RenameTable(const std::string& from, const std::string& to);
  DacError DuplicateColumn(const std::string& table, const std::string& name, bool in_create) const;
  // A column missing from the table of an ALTER TABLE (clause "ALTER COLUMN", "DROP COLUMN").
  DacError MissingColumn(const Table& table, const std::string& name, const std::string& clause) const;
  void DropColumn(Table& table, const std::string& name, bool cascade_constraints);
  void ModifyOracleColumn(Table& table, Column& existing, const Column& col);
  void AlterSqlServerColumn(Table& table, Column& existing, Column col);
  // The default's value for rows there when a column is added; NULL when it is no literal.
  Value DefaultValue(const Column& col) const;
  // The default of a column being added, as the rows there take it (a function run, its type
  // checked and stored); without rows, its value.
  Value AddedDefault(const Table& table, const Column& col);

  // Rows: INSERT, UPDATE, DELETE and sp_rename on the tables of the catalog; false when the
  // statement is none of them or names no table this server holds.
  bool ApplyDml(const std::string& sql, const std::vector<Param>& params);
  // A value as the column of this type stores it; throws the server's conversion error. from_type
  // is the type of the expression the value comes from (a column's, a literal's, a conversion's),
  // empty for a bound parameter, which the driver converts.
  // Length of a text as the column counts it: Oracle's VARCHAR2 and CHAR bytes (unless given in
  // characters), every other type characters; a binary value's bytes.
  size_t StoredLength(const Column& col, const Value& v) const;
  // Refuses a CREATE or ALTER that places a table, index, key or LOB where the database has no
  // such tablespace or filegroup (ORA-00959, 1921).
  void RefuseMissingTablespaces(const std::vector<Token>& tokens) const;
  Value StoreAs(const Table& table, const Column& col, const Value& v, const std::string& from_type = {}) const;
  // A number the column's type or precision holds (ORA-01438; SQL Server 8115, or 248 for a text,
  // text_type naming its type).
  void CheckNumberFits(const Column& col, const Value& number, const std::string& text_type) const;
  std::string_view ddl_text;  // the DDL statement being applied
  bool with_nocheck = false;  // SQL Server's ALTER TABLE ... WITH NOCHECK: rows there are not checked

  // An expression over a row of table read at c's position (up to ",", ")", FROM, WHERE or AND):
  // its value for a row; type receives its type. A construct beyond this server is refused as
  // not modelled.
  std::function<Value(const std::vector<Value>&)> RowExpression(Cursor& c, const Table& table, std::string* type) const;

  // A literal at c (a string, N'text', a number, a bound marker's value), taken; nullopt for none.
  std::optional<Value> TakeLiteral(Cursor& c, const std::vector<Param>& params, size_t& next_param,
                                   const std::string& sql) const;
  // A SELECT over two or more tables (a FROM list with WHERE conditions, Oracle's (+), INNER or
  // LEFT JOIN ... ON), tokens read from the select list on.
  ResultSet JoinQuery(const std::vector<Token>& tokens, const std::string& sql, const std::vector<Param>& params);
  // params: the values bound to the statement's markers (":NAME", "?"), in marker order.
  std::optional<ResultSet> Query(const std::string& sql, const std::vector<Param>& params = {});
  // only_table, when given, leaves out the rows of other tables in the views keyed by TABLE_NAME.
  std::optional<ResultSet> SystemView(const std::string& view, const std::string& only_table = {});
  void MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows);
  // A column as the server's catalog describes it.
  ColumnFacts Facts(const Column& col) const;
  OracleColumnRow OracleDictionary(const Column& col) const;
};

// The edition, owner and catalog a fresh server of the state's system (`oracle`) has.
void SetSystemDefaults(TestServerState& state);

}  // namespace lorvik::dac
