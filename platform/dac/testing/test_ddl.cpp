// The test server's DDL: CREATE, ALTER and DROP statements change its catalog.
#include <algorithm>
#include <iterator>
#include <set>

#include "platform/dac/testing/test_server_state.h"
#include "platform/os/number_text.h"

namespace lorvik::dac {
namespace {

// Words that end a type and start a column option.
constexpr std::string_view kTypeSuffixWords[] = {"RAW", "PRECISION", "VARYING"};

// A default the server runs for each row it fills: NEWID().
bool RunsPerRow(const std::string& default_text) {
  const std::vector<Token> tokens = Tokenize(default_text);
  return std::any_of(tokens.begin(), tokens.end(),
                     [](const Token& t) { return t.kind == Token::kWord && os::EqualsNoCase(t.text, "NEWID"); });
}

// Oracle's reserved words (the SQL reference's list), each with the last major version that
// reserves it. COLUMN_VALUE and NESTED_TABLE_ID are reserved as attribute names only.
struct OracleReservedWord {
  std::string_view word;
  int to = 99;
};
constexpr OracleReservedWord kOracleReserved[] = {
    {"ACCESS"}, {"ADD"}, {"ALL"}, {"ALTER"}, {"AND"}, {"ANY"}, {"AS"}, {"ASC"}, {"AUDIT"}, {"BETWEEN"}, {"BY"},
    {"CHAR"}, {"CHECK"}, {"CLUSTER"}, {"COLUMN"}, {"COMMENT"}, {"COMPRESS"}, {"CONNECT"}, {"CREATE"}, {"CURRENT"},
    {"DATE"}, {"DECIMAL"}, {"DEFAULT"}, {"DELETE"}, {"DESC"}, {"DISTINCT"}, {"DROP"}, {"ELSE"}, {"EXCLUSIVE"},
    {"EXISTS"}, {"FILE"}, {"FLOAT"}, {"FOR"}, {"FROM"}, {"GRANT"}, {"GROUP"}, {"HAVING"}, {"IDENTIFIED"},
    {"IMMEDIATE"}, {"IN"}, {"INCREMENT"}, {"INDEX"}, {"INITIAL"}, {"INSERT"}, {"INTEGER"}, {"INTERSECT"}, {"INTO"},
    {"IS"}, {"LEVEL"}, {"LIKE"}, {"LOCK"}, {"LONG"}, {"MAXEXTENTS"}, {"MINUS"}, {"MLSLABEL"}, {"MODE"}, {"MODIFY"},
    {"NOAUDIT"}, {"NOCOMPRESS"}, {"NOT"}, {"NOWAIT"}, {"NULL"}, {"NUMBER"}, {"OF"}, {"OFFLINE"}, {"ON"},
    {"ONLINE"}, {"OPTION"}, {"OR"}, {"ORDER"}, {"PCTFREE"}, {"PRIOR"}, {"PRIVILEGES", 18}, {"PUBLIC"}, {"RAW"},
    {"RENAME"}, {"RESOURCE"}, {"REVOKE"}, {"ROW"}, {"ROWID"}, {"ROWNUM"}, {"ROWS"}, {"SELECT"}, {"SESSION"},
    {"SET"}, {"SHARE"}, {"SIZE"}, {"SMALLINT"}, {"START"}, {"SUCCESSFUL"}, {"SYNONYM"}, {"SYSDATE"}, {"TABLE"},
    {"THEN"}, {"TO"}, {"TRIGGER"}, {"UID"}, {"UNION"}, {"UNIQUE"}, {"UPDATE"}, {"USER"}, {"VALIDATE"}, {"VALUES"},
    {"VARCHAR"}, {"VARCHAR2"}, {"VIEW"}, {"WHENEVER"}, {"WHERE"}, {"WITH"},
};

}  // namespace

bool test_server::IsOracleReservedWord(std::string_view word, uint64_t version) {
  const int major = static_cast<int>(version / 100000000);
  return std::any_of(std::begin(kOracleReserved), std::end(kOracleReserved), [&](const OracleReservedWord& r) {
    return major <= r.to && os::EqualsNoCase(word, r.word);
  });
}

void TestServerState::RefuseNewerKind(std::string_view kind) const {
  // Sequences came with 2012 (version 11), synonyms with 2005 (version 9).
  const uint64_t since = kind == "SEQUENCE" ? 1100000000 : 900000000;
  if (!oracle && version < since)
    throw DacError(ErrorKind::kOther,
                   "Unknown object type '" + std::string(kind) + "' used in a CREATE, DROP, or ALTER statement.", 343,
                   "42000");
}

void TestServerState::RefuseReservedName(const Cursor& c, bool table) const {
  const Token* t = c.Peek();
  if (!oracle || t == nullptr || t->kind != Token::kWord || !test_server::IsOracleReservedWord(t->text, version)) return;
  throw table ? DacError(ErrorKind::kOther, "ORA-00903: invalid table name", 903, "42000")
              : DacError(ErrorKind::kOther, "ORA-00904: : invalid identifier", 904, "42000");
}

std::string TestServerState::TableName(Cursor& c, std::string* qualifier) const {
  RefuseReservedName(c, true);
  return c.Name(qualifier);
}

void TestServerState::RefuseReservedColumn(const Cursor& c, int oracle_code) const {
  const Token* t = c.Peek();
  const Token* next = c.Peek(1);
  if (t == nullptr || t->kind != Token::kWord || (next != nullptr && (next->text == "(" || next->text == ".")))
    return;
  static constexpr std::string_view kValues[] = {
      "NULL", "USER", "UID", "SYSDATE", "ROWNUM", "LEVEL", "ROWID", "CASE", "CURRENT_TIMESTAMP",
      "CURRENT_USER", "CURRENT_DATE", "CURRENT_TIME", "SESSION_USER", "SYSTEM_USER"};
  if (std::any_of(std::begin(kValues), std::end(kValues), [&](std::string_view w) { return os::EqualsNoCase(t->text, w); }) ||
      (oracle && os::EqualsNoCase(t->text, "DATE") && next != nullptr && next->kind == Token::kString))
    return;
  if (!oracle && test_server::IsSqlServerReservedWord(t->text, version))
    throw DacError(ErrorKind::kOther, "Incorrect syntax near the keyword '" + t->text + "'.", 156, "42000");
  if (!oracle || !test_server::IsOracleReservedWord(t->text, version)) return;
  switch (oracle_code) {
    case 936: throw DacError(ErrorKind::kOther, "ORA-00936: missing expression", 936, "42000");
    case 1747:
      throw DacError(ErrorKind::kOther, "ORA-01747: invalid user.table.column, table.column, or column name",
                     1747, "42000");
    default: throw DacError(ErrorKind::kOther, "ORA-00904: : invalid identifier", 904, "42000");
  }
}

// Words that start a column option rather than a type.
constexpr std::string_view kOptionWords[] = {"DEFAULT", "NOT",    "NULL",  "CONSTRAINT", "PRIMARY",
                                            "GENERATED", "UNIQUE", "CHECK", "REFERENCES"};

void TestServerState::RefuseLength(const Column& col, const std::string& given) const {
  const std::string& t = col.type;
  if (col.size < 0 || given.empty() || !os::IsAsciiDigit(given[0]))
    throw oracle ? DacError(ErrorKind::kOther, "ORA-00910: specified length too long for its datatype", 910, "42000")
                 : DacError(ErrorKind::kOther, "Incorrect syntax near '" + given.substr(0, 1) + "'.", 102, "42000");
  const bool sized = t.find("CHAR") != std::string::npos || t == "RAW" || t == "BINARY" || t == "VARBINARY";
  if (col.size == 0 && sized)
    throw oracle ? DacError(ErrorKind::kOther, "ORA-01723: zeros not permitted", 1723, "42000")
                 : DacError(ErrorKind::kOther, "Length or precision 0 is invalid.", 1001, "42000");
  // The most a type holds: Oracle counts bytes (a national character is two), SQL Server
  // characters of a (N)VARCHAR or bytes of a VARBINARY.
  int most = 0;
  if (oracle) {
    if (t == "VARCHAR2" || t == "VARCHAR") most = 4000;
    else if (t == "NVARCHAR2") most = 2000;
    else if (t == "CHAR" || t == "RAW") most = 2000;
    else if (t == "NCHAR") most = 1000;
  } else {
    if (t == "NVARCHAR" || t == "NCHAR") most = 4000;
    else if (t == "VARCHAR" || t == "CHAR" || t == "VARBINARY" || t == "BINARY") most = 8000;
  }
  if (most > 0 && col.size > most)
    throw oracle ? DacError(ErrorKind::kOther, "ORA-00910: specified length too long for its datatype", 910, "42000")
                 : DacError(ErrorKind::kOther,
                            "The size (" + std::to_string(col.size) + ") given to the column '" + col.name +
                                "' exceeds the maximum allowed for any data type (" + std::to_string(most) + ").",
                            131, "42000");
}

bool TestServerState::KnowsType(const std::string& type) const {
  // Each server's own types and the ANSI names it takes for them; user-defined types are not kept.
  static const std::set<std::string, std::less<>> kOracle = {
      "CHAR", "CHARACTER", "CHAR VARYING", "CHARACTER VARYING", "VARCHAR", "VARCHAR2", "NCHAR", "NCHAR VARYING",
      "NVARCHAR2", "NUMBER", "NUMERIC", "DECIMAL", "DEC", "INTEGER", "INT", "SMALLINT", "FLOAT", "DOUBLE PRECISION",
      "REAL", "BINARY_FLOAT", "BINARY_DOUBLE", "DATE", "TIMESTAMP", "INTERVAL", "LONG", "LONG RAW", "RAW", "ROWID",
      "UROWID", "CLOB", "NCLOB", "BLOB", "BFILE", "XMLTYPE"};
  static const std::set<std::string, std::less<>> kSqlServer = {
      "BIGINT", "BINARY", "BINARY VARYING", "BIT", "CHAR", "CHARACTER", "CHAR VARYING", "CHARACTER VARYING",
      "DATETIME", "DECIMAL", "DEC", "NUMERIC", "FLOAT", "DOUBLE PRECISION", "REAL", "IMAGE", "INT", "INTEGER",
      "MONEY", "SMALLMONEY", "NCHAR", "NTEXT", "NVARCHAR", "SMALLDATETIME", "SMALLINT", "TINYINT", "SQL_VARIANT",
      "TEXT", "TIMESTAMP", "ROWVERSION", "UNIQUEIDENTIFIER", "VARBINARY", "VARCHAR", "SYSNAME"};
  if (oracle) return kOracle.count(type) > 0;
  // XML came with SQL Server 2005 (version 9); the date and time types, the spatial types and
  // HIERARCHYID with 2008 (version 10).
  constexpr uint64_t kSqlServer2005 = 900000000, kSqlServer2008 = 1000000000;
  if (type == "XML") return version >= kSqlServer2005;
  if (type == "DATE" || type == "TIME" || type == "DATETIME2" || type == "DATETIMEOFFSET" || type == "GEOGRAPHY" ||
      type == "GEOMETRY" || type == "HIERARCHYID")
    return version >= kSqlServer2008;
  return kSqlServer.count(type) > 0;
}

void TestServerState::RefuseUnknownType(const Column& col, size_t position) const {
  if (!col.has_type || KnowsType(col.type)) return;
  if (oracle) throw DacError(ErrorKind::kOther, "ORA-00902: invalid datatype", 902, "42000");
  // SQL Server 2005 widened the message's wording.
  constexpr uint64_t kSqlServer2005 = 900000000;
  throw DacError(ErrorKind::kOther,
                 std::string(version < kSqlServer2005 ? "Column or parameter #" : "Column, parameter, or variable #") +
                     std::to_string(position) + ": Cannot find data type " + col.type + ".",
                 2715, "42000");
}

bool TestServerState::IsDecimalType(const std::string& type) const {
  return type == "DECIMAL" || type == "NUMERIC" || (oracle && type == "NUMBER");
}

// Precision 1 to 38, scale from 0 to the precision (Oracle: -84 to 127).
void TestServerState::RefusePrecision(const Column& col, size_t position) const {
  if (!col.has_type || !IsDecimalType(col.type) || !col.has_size) return;
  if (col.size > 38)
    throw oracle ? DacError(ErrorKind::kOther, "ORA-01727: numeric precision specifier is out of range (1 to 38)",
                            1727, "42000")
                 : DacError(ErrorKind::kOther,
                            "Column or parameter #" + std::to_string(position) + ": Specified column precision " +
                                std::to_string(col.size) + " is greater than the maximum precision of 38.",
                            2750, "42000");
  if (!col.has_scale) return;
  if (oracle && (col.scale < -84 || col.scale > 127))
    throw DacError(ErrorKind::kOther, "ORA-01728: numeric scale specifier is out of range (-84 to 127)", 1728,
                   "42000");
  if (!oracle && col.size > 0 && (col.scale < 0 || col.scale > col.size))
    throw DacError(ErrorKind::kOther,
                   "The scale (" + std::to_string(col.scale) + ") for column '" + col.name +
                       "' must be within the range 0 to " + std::to_string(col.size) + ".",
                   183, "42000");
}

std::string TestServerState::IndexForKey(const Table& table, const std::vector<std::string>& columns) const {
  for (const Index& i : table.indexes) {
    if (i.constraint || i.columns.size() < columns.size() || (i.unique && i.columns.size() != columns.size())) continue;
    std::vector<std::string> leading;
    for (size_t k = 0; k < columns.size(); ++k) leading.push_back(i.columns[k].first);
    if (SameColumnSet(leading, columns)) return i.name;
  }
  return {};
}

bool TestServerState::ConstraintNameInUse(const Table& table, const std::string& name) const {
  auto in = [&](const Table& t) {
    if (t.pk_name == name) return true;
    for (const Index& i : t.indexes)
      if (i.constraint && i.name == name) return true;
    for (const ForeignKey& f : t.fks)
      if (f.name == name) return true;
    for (const CheckConstraint& k : t.checks)
      if (k.name == name) return true;
    return false;
  };
  return in(table) || std::any_of(tables.begin(), tables.end(), in);
}

Column TestServerState::ParseColumn(Cursor& c, bool type_optional) {
  Column col;
  RefuseReservedName(c, false);
  col.name = c.Name();
  const Token* t = c.Peek();
  const bool option_first =
      t != nullptr && t->kind == Token::kWord &&
      std::any_of(std::begin(kOptionWords), std::end(kOptionWords),
                  [&](std::string_view w) { return os::EqualsNoCase(t->text, w); });
  // Oracle's MODIFY may change only a column's default or its nullability.
  if (type_optional && (t == nullptr || t->kind == Token::kPunct || option_first)) {
    col.has_type = false;
  } else {
    if (t == nullptr || t->kind != Token::kWord) throw DacError(ErrorKind::kOther, "type missing");
    col.type = os::AsciiUpper(t->text);
    c.Skip();
  }
  if (const Token* next = c.Peek(); col.has_type && next != nullptr && next->kind == Token::kWord) {
    for (std::string_view w : kTypeSuffixWords) {
      if (os::EqualsNoCase(next->text, w)) {
        col.type += " " + os::AsciiUpper(next->text);
        c.Skip();
      }
    }
  }
  std::vector<std::string> args = col.has_type ? c.Parenthesised() : std::vector<std::string>();
  if (!args.empty() && !args[0].empty()) {
    // The (MAX) types came with SQL Server 2005 (version 9); SQL Server 2000 reads MAX as an error.
    constexpr uint64_t kSqlServer2005 = 900000000;
    if (!oracle && version < kSqlServer2005 && os::EqualsNoCase(args[0], "MAX"))
      throw DacError(ErrorKind::kOther, "Line 1: Incorrect syntax near 'MAX'.", 170, "42000");
    if (os::EqualsNoCase(args[0], "MAX") || args[0] == "*") {
      col.has_size = true;
      col.size = 0;  // unbounded
    } else {
      col.has_size = true;
      col.size = std::atoi(args[0].c_str());
      RefuseLength(col, args[0]);
      if (col.size == 0 && IsDecimalType(col.type))
        throw oracle ? DacError(ErrorKind::kOther, "ORA-01727: numeric precision specifier is out of range (1 to 38)",
                                1727, "42000")
                     : DacError(ErrorKind::kOther, "Length or precision 0 is invalid.", 1001, "42000");
      const std::string unit = os::AsciiUpper(args[0]);
      col.char_length = unit.size() > 4 && unit.compare(unit.size() - 4, 4, "CHAR") == 0;
    }
    if (args.size() > 1) {
      col.has_scale = true;
      col.scale = std::atoi(args[1].c_str());
    }
  }
  // A column's own constraint as the table constraint it makes, its name (when given) kept.
  std::string constraint_name;
  auto add_constraint = [&](const std::string& text) {
    auto quoted = [&](const std::string& n) { return oracle ? "\"" + n + "\"" : "[" + n + "]"; };
    col.constraints.push_back((constraint_name.empty() ? "" : "CONSTRAINT " + quoted(constraint_name) + " ") +
                              text);
    constraint_name.clear();
  };
  auto text_from = [&](size_t token) {
    const size_t from = c.BeginOf(token, ddl_text.size()), to = c.BeginOf(c.pos(), ddl_text.size());
    return std::string(os::Trim(ddl_text.substr(from, to - from)));
  };
  // Options up to the next top-level comma or closing parenthesis.
  while (const Token* o = c.Peek()) {
    if (o->kind == Token::kPunct && (o->text == "," || o->text == ")")) break;
    if (c.TakeAll({"NOT", "NULL"})) {
      col.not_null = true;
      col.null_given = true;
    } else if (c.Take("NULL")) {
      col.not_null = false;
      col.null_given = true;
    } else if (c.Take("IDENTITY")) {
      if (oracle) throw DacError(ErrorKind::kOther, "ORA-00907: missing right parenthesis", 907, "42000");
      col.identity = true;
      col.not_null = true;  // SQL Server: an identity column is never nullable
      if (const std::vector<std::string> args = c.Parenthesised(); args.size() == 2) {
        const std::optional<int64_t> seed = os::ReadInt64(args[0]), step = os::ReadInt64(args[1]);
        if (!seed || !step || *step == 0) throw NotModelled("an IDENTITY of (" + args[0] + ", " + args[1] + ")");
        col.identity_seed = *seed;
        col.identity_increment = *step;
      }
    } else if (c.TakeAll({"PRIMARY", "KEY"})) {
      col.primary_key = true;
    } else if (c.TakeAll({"GENERATED", "BY", "DEFAULT", "AS", "IDENTITY"}) ||
               c.TakeAll({"GENERATED", "ALWAYS", "AS", "IDENTITY"})) {
      // Identity columns came with Oracle 12c; 11g reads GENERATED as a virtual column's start.
      constexpr uint64_t kOracle12 = 1200000000;
      if (oracle && version < kOracle12)
        throw DacError(ErrorKind::kOther, "ORA-02000: missing ALWAYS keyword", 2000, "42000");
      col.identity = true;
    } else if (oracle && c.Peek(3) != nullptr && c.Peek(3)->text == "(" && c.TakeAll({"GENERATED", "ALWAYS", "AS"})) {
      // A virtual column with its type: the expression is kept as written, its values are not.
      const size_t open = c.pos();
      c.Parenthesised();
      const size_t begin = c.BeginOf(open, ddl_text.size()) + 1;
      col.computed = std::string(os::Trim(ddl_text.substr(begin, c.BeginOf(c.pos() - 1, ddl_text.size()) - begin)));
      c.Take("VIRTUAL");
    } else if (c.Take("CONSTRAINT")) {
      // A column constraint's name: SQL Server keeps it for a DEFAULT (dropped by that name).
      const std::string name = c.Name();
      const Token* next = c.Peek();
      if (next != nullptr && os::EqualsNoCase(next->text, "DEFAULT")) col.default_name = name;
      else if (next != nullptr && os::EqualsNoCase(next->text, "PRIMARY")) col.key_name = name;
      else if (next != nullptr && (os::EqualsNoCase(next->text, "UNIQUE") || os::EqualsNoCase(next->text, "CHECK") ||
                                   os::EqualsNoCase(next->text, "REFERENCES")))
        constraint_name = name;
    } else if (c.Take("UNIQUE")) {
      c.Take("CLUSTERED");
      c.Take("NONCLUSTERED");
      add_constraint(std::string("UNIQUE (") + (oracle ? "\"" + col.name + "\")" : "[" + col.name + "])"));
    } else if (c.Take("CHECK")) {
      const size_t from = c.pos() - 1;
      c.Parenthesised();
      add_constraint(text_from(from));
    } else if (c.Take("REFERENCES")) {
      // REFERENCES table [(columns)] [ON DELETE|UPDATE rule ...]: the rules are read where the
      // table constraint is.
      const size_t from = c.pos() - 1;
      (void)TableName(c);
      c.Parenthesised();
      while (c.Take("ON")) {
        c.Skip();  // DELETE or UPDATE
        if (!c.TakeAll({"SET", "NULL"}) && !c.TakeAll({"SET", "DEFAULT"}) && !c.TakeAll({"NO", "ACTION"})) c.Skip();
      }
      add_constraint(std::string("FOREIGN KEY (") + (oracle ? "\"" + col.name + "\") " : "[" + col.name + "]) ") +
                     text_from(from));
    } else if (c.Take("DEFAULT")) {
      col.has_default = true;
      // Oracle takes a sequence's NEXTVAL as a default from 12c; 11g answers ORA-00984.
      constexpr uint64_t kOracle12 = 1200000000;
      if (oracle && version < kOracle12) {
        int depth = 0;
        for (size_t k = 0; const Token* d = c.Peek(k); ++k) {
          if (d->kind == Token::kPunct && d->text == "(") ++depth;
          if (d->kind == Token::kPunct && d->text == ")" && --depth < 0) break;
          if (depth == 0 && d->kind == Token::kPunct && d->text == ",") break;
          if (d->kind == Token::kWord && (os::EqualsNoCase(d->text, "NEXTVAL") || os::EqualsNoCase(d->text, "CURRVAL")))
            throw DacError(ErrorKind::kOther, "ORA-00984: column not allowed here", 984, "42000");
        }
      }
      // The default runs to the next option or the end of the column; its first word is its
      // own (DEFAULT NULL is a default of NULL, not the column's nullability).
      const size_t first = c.pos();
      std::string text;
      while (const Token* d = c.Peek()) {
        if (d->kind == Token::kPunct && (d->text == "," || d->text == ")")) break;
        if (c.pos() > first && d->kind == Token::kWord &&
            (os::EqualsNoCase(d->text, "NOT") || os::EqualsNoCase(d->text, "NULL") ||
             (!oracle && os::EqualsNoCase(d->text, "WITH")) ||
             os::EqualsNoCase(d->text, "CONSTRAINT") || os::EqualsNoCase(d->text, "PRIMARY") ||
             os::EqualsNoCase(d->text, "UNIQUE") || os::EqualsNoCase(d->text, "CHECK") ||
             os::EqualsNoCase(d->text, "REFERENCES")))
          break;
        if (d->kind == Token::kPunct && d->text == "(") {
          for (auto& part : c.Parenthesised()) text += part;
          continue;
        }
        text += d->kind == Token::kString ? "'" + d->text + "'" : d->text;
        c.Skip();
      }
      col.default_text = text;
      // The server keeps the default's text as written (Oracle's DATA_DEFAULT).
      if (!ddl_text.empty() && c.pos() > first) {
        const size_t from = c.BeginOf(first, ddl_text.size());
        const size_t to = c.BeginOf(c.pos(), ddl_text.size());
        if (from < to && to <= ddl_text.size()) col.default_text = std::string(ddl_text.substr(from, to - from));
      }
    } else if (!oracle && col.has_default && c.TakeAll({"WITH", "VALUES"})) {
      col.with_values = true;
    } else if (oracle && c.Take("ENABLE")) {
      // NOT NULL ENABLE: the state a constraint has anyway.
    } else {
      // COLLATE, ROWGUIDCOL, a column's CHECK, UNIQUE or REFERENCES ...: beyond this catalog.
      RefuseUnread(c, "a column's option", {",", ")"});
    }
  }
  return col;
}

// Both servers make the columns of a primary key NOT NULL (the dictionary says NULLABLE 'N',
// IS_NULLABLE 'NO'); Oracle gives the nullability back when the key is dropped.
void TestServerState::MakeKeyColumnsNotNull(Table& table) {
  for (Column& col : table.columns) {
    const bool in_key = std::any_of(table.pk_columns.begin(), table.pk_columns.end(),
                                    [&](const std::string& k) { return SameName(k, col.name); });
    if (in_key && !col.not_null) col.not_null = col.key_not_null = true;
  }
}

// Oracle takes a storage clause in a key constraint only inside USING INDEX.
void TestServerState::RefuseBareStorageClause(Cursor& c) const {
  if (oracle && c.Peek() != nullptr && c.Peek()->kind == Token::kWord && os::EqualsNoCase(c.Peek()->text, "TABLESPACE"))
    throw DacError(ErrorKind::kOther, "ORA-01735: invalid ALTER TABLE option", 1735, "42000");
}

namespace {

// SQL Server's index options that change where and how an index is built, not what it holds
// (IGNORE_DUP_KEY, DROP_EXISTING ... do, and are refused as not modelled).
constexpr std::string_view kBuildOptions[] = {"FILLFACTOR", "PAD_INDEX", "SORT_IN_TEMPDB", "STATISTICS_NORECOMPUTE",
                                              "ONLINE", "ALLOW_ROW_LOCKS", "ALLOW_PAGE_LOCKS", "MAXDOP",
                                              "DATA_COMPRESSION"};

}  // namespace

std::string TestServerState::DefaultTablespace() const { return tablespaces.empty() ? "USERS" : tablespaces.front(); }

std::string TestServerState::TakeStorageClauses(Cursor& c) const {
  std::string placed;
  for (;;) {
    const Token* next = c.Peek(1);
    const bool named = next != nullptr && (next->kind == Token::kWord || next->kind == Token::kQuoted);
    if (oracle && named && c.Take("TABLESPACE")) {
      placed = next->kind == Token::kWord ? test_server::OracleBareName(next->text) : next->text;
      c.Skip();
    } else if (oracle && (c.TakeAll({"USING", "INDEX"}) || c.Take("LOGGING") || c.Take("NOLOGGING") || c.Take("ENABLE") ||
                          c.Take("VALIDATE"))) {
      // ENABLE VALIDATE: the state a new constraint has anyway.
    } else if (oracle && next != nullptr && next->text == "(" && c.Take("LOB")) {
      // LOB (columns) STORE AS [segment] [(storage)]: where the values lie.
      c.Parenthesised();
      if (!c.TakeAll({"STORE", "AS"})) return placed;
      if (!c.Take("SECUREFILE")) c.Take("BASICFILE");
      if (c.Peek() != nullptr && (c.Peek()->kind == Token::kWord || c.Peek()->kind == Token::kQuoted)) c.Skip();
      c.Parenthesised();
    } else if (!oracle && named && !os::EqualsNoCase(next->text, "DELETE") && !os::EqualsNoCase(next->text, "UPDATE") &&
               (c.Take("ON") || c.Take("TEXTIMAGE_ON"))) {
      c.Skip();
    } else if (!oracle && next != nullptr && next->text == "(" && c.Take("WITH")) {
      // WITH (option = value, ...): only options that change how the index is built.
      const size_t open = c.pos();
      for (const std::string& option : c.Parenthesised()) {
        const std::string word = option.substr(0, option.find('='));
        if (std::none_of(std::begin(kBuildOptions), std::end(kBuildOptions),
                         [&](std::string_view o) { return os::EqualsNoCase(word, o); })) {
          c.set_pos(open - 1);
          return placed;
        }
      }
    } else {
      return placed;
    }
  }
}

void TestServerState::RefuseUnread(const Cursor& c, const std::string& what,
                                   std::initializer_list<std::string_view> stops) const {
  const Token* t = c.Peek();
  if (t == nullptr) return;
  if (t->kind == Token::kPunct && t->text == ";" && c.Peek(1) == nullptr) return;
  if (t->kind == Token::kPunct && std::find(stops.begin(), stops.end(), t->text) != stops.end()) return;
  const size_t from = c.BeginOf(c.pos(), ddl_text.size());
  throw NotModelled(what + ": " + (from < ddl_text.size() ? std::string(os::Trim(ddl_text.substr(from))) : t->text));
}

std::vector<std::pair<std::string, bool>> TestServerState::KeyColumns(Cursor& c) const {
  auto names = c.NameList([this](const Cursor& at) { RefuseReservedColumn(at); });
  if (names.empty())
    throw oracle ? DacError(ErrorKind::kOther, "ORA-00904: : invalid identifier", 904, "42000")
                 : DacError(ErrorKind::kOther, "Incorrect syntax near ')'.", 102, "42000");
  return names;
}

void TestServerState::AddTableItem(Table& table, Cursor& c, bool in_create) {
  std::string constraint;
  if (c.Take("CONSTRAINT")) {
    RefuseReservedName(c, false);
    constraint = c.Name();
  }
  std::string* placed = nullptr;  // the tablespace of the key's index the item makes
  // Oracle keeps constraint names apart from its objects' (ORA-02264); only a key's index takes
  // its name among the indexes. SQL Server's constraints are objects.
  auto check_free = [&](const std::string& name, bool makes_index) {
    if (name.empty()) return;
    if (oracle && ConstraintNameInUse(table, name))
      throw DacError(ErrorKind::kObjectExists, "ORA-02264: name already used by an existing constraint", 2264,
                     "42000");
    if (oracle ? makes_index && IndexNameInUse(name) : NameInUse(name)) throw Exists(name);
    if (!oracle && makes_index)
      for (const Index& i : table.indexes)
        if (SameName(i.name, name))
          throw DacError(ErrorKind::kObjectExists,
                         "The operation failed because an index or statistics with name '" + name +
                             "' already exists on table '" + table.name + "'.",
                         1913, "42S11");
  };
  // Oracle keeps one key or unique constraint a column set (ORA-02261).
  auto check_new_key = [&](const std::vector<std::string>& columns) {
    if (!oracle) return;
    bool taken = SameColumnSet(columns, table.pk_columns);
    for (const Index& i : table.indexes) {
      if (!i.constraint) continue;
      std::vector<std::string> cols;
      for (const auto& [n, desc] : i.columns) cols.push_back(n);
      taken = taken || SameColumnSet(columns, cols);
    }
    if (taken)
      throw DacError(ErrorKind::kObjectExists, "ORA-02261: such unique or primary key already exists in the table",
                     2261, "42000");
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
    std::vector<std::string> columns;
    for (auto& [name, desc] : KeyColumns(c)) columns.push_back(name);
    // Oracle enforces a key with an index of its columns made before it, and makes none.
    std::string using_index = oracle && !in_create ? IndexForKey(table, columns) : std::string();
    check_free(constraint, using_index.empty());
    RefuseBareStorageClause(c);
    check_new_key(columns);
    // SQL Server makes key columns NOT NULL only inside CREATE TABLE; ALTER TABLE refuses a
    // nullable one.
    if (!oracle && !in_create) {
      for (const Column& col : table.columns) {
        const bool in_key = std::any_of(columns.begin(), columns.end(),
                                        [&](const std::string& k) { return SameName(k, col.name); });
        if (in_key && !col.not_null)
          throw DacError(ErrorKind::kOther,
                         "Cannot define PRIMARY KEY constraint on nullable column in table '" + table.name + "'.",
                         8111, "42000");
      }
    }
    // Oracle makes a key's columns NOT NULL as it adds the key, and refuses it over a NULL.
    if (oracle && !in_create)
      for (const std::string& k : columns)
        if (const int at = ColumnIndex(table, k);
            at >= 0 && std::any_of(table.rows.begin(), table.rows.end(),
                                   [&](const auto& r) { return r[static_cast<size_t>(at)].IsNull(); }))
          throw DacError(ErrorKind::kConstraintViolated, "ORA-01449: column contains NULL values; cannot alter to NOT NULL",
                         1449, "23000");
    const std::string name = constraint.empty() ? "PK_" + table.name : constraint;
    CheckIndexColumns(table, columns, true);
    CheckNoDuplicates(table, columns, name, "PRIMARY KEY");
    for (std::string& n : columns) n = HeldColumnName(table, n);
    table.pk_name = name;
    table.pk_columns = std::move(columns);
    table.pk_using_index = std::move(using_index);
    MakeKeyColumnsNotNull(table);
    placed = &table.pk_tablespace;
  } else if (c.Take("UNIQUE")) {
    c.Take("CLUSTERED");
    c.Take("NONCLUSTERED");
    Index index;
    index.name = constraint.empty() ? "UQ_" + table.name : constraint;
    index.unique = true;
    index.constraint = true;
    index.columns = KeyColumns(c);
    std::vector<std::string> columns;
    for (const auto& [name, desc] : index.columns) columns.push_back(name);
    if (oracle && !in_create) index.using_index = IndexForKey(table, columns);
    check_free(constraint, index.using_index.empty());
    RefuseBareStorageClause(c);
    check_new_key(columns);
    CheckIndexColumns(table, columns, true);
    CheckNoDuplicates(table, columns, index.name, "UNIQUE KEY");
    for (auto& [n, desc] : index.columns) n = HeldColumnName(table, n);
    table.indexes.push_back(std::move(index));
    placed = &table.indexes.back().tablespace;
  } else if (c.TakeAll({"FOREIGN", "KEY"})) {
    check_free(constraint, false);
    ForeignKey fk;
    fk.name = constraint.empty() ? "FK_" + table.name : constraint;
    for (auto& [name, desc] : KeyColumns(c)) fk.columns.push_back(name);
    if (!c.Take("REFERENCES")) throw DacError(ErrorKind::kOther, "REFERENCES missing");
    fk.ref_table = TableName(c, &fk.ref_schema);
    // A fixture line's bare name reaches its own schema's table.
    if (oracle) fk.ref_schema.clear();
    else if (fk.ref_schema.empty() && fixture_in_other_schema) fk.ref_schema = fixture_schema;
    if (c.Peek() != nullptr && c.Peek()->text == "(") {
      for (auto& [name, desc] : KeyColumns(c)) fk.ref_columns.push_back(name);
    }
    // The rules as each server's syntax has them: Oracle's ON DELETE CASCADE or SET NULL; SQL
    // Server 2000's NO ACTION or CASCADE, SET NULL and SET DEFAULT from 2005. The documentation
    // gives the syntax, not the number of the parser's answer to a word beyond it: ORA-00905 and
    // 156 (SET being a keyword) are the parsers' answers to an unexpected word, unconfirmed here.
    constexpr uint64_t kSqlServer2005 = 900000000;
    while (c.Take("ON")) {
      const bool on_delete = c.Take("DELETE");
      if (!on_delete && oracle) throw DacError(ErrorKind::kOther, "ORA-00905: missing keyword", 905, "42000");
      if (!on_delete && !c.Take("UPDATE")) RefuseUnread(c, "a foreign key's ON");
      int rule = frRestrict;
      if (c.Take("CASCADE")) rule = frCascade;
      else if (c.TakeAll({"SET", "NULL"})) rule = frSetNull;
      else if (c.TakeAll({"SET", "DEFAULT"})) rule = frSetDefault;
      else if (c.TakeAll({"NO", "ACTION"})) rule = frRestrict;
      else RefuseUnread(c, "a foreign key's rule");
      if (oracle && rule != frCascade && rule != frSetNull)
        throw DacError(ErrorKind::kOther, "ORA-00905: missing keyword", 905, "42000");
      if (!oracle && version < kSqlServer2005 && (rule == frSetNull || rule == frSetDefault))
        throw DacError(ErrorKind::kOther, "Incorrect syntax near the keyword 'SET'.", 156, "42000");
      (on_delete ? fk.delete_rule : fk.update_rule) = rule;
    }
    // Oracle: ENABLE NOVALIDATE holds the rows to come to the key, not those there; SQL Server's
    // NOT FOR REPLICATION changes nothing for other sessions.
    bool novalidate = false;
    if (oracle) {
      c.Take("ENABLE");
      novalidate = c.Take("NOVALIDATE");
    } else {
      c.TakeAll({"NOT", "FOR", "REPLICATION"});
    }
    CheckForeignKey(table, fk);
    for (std::string& n : fk.columns) n = HeldColumnName(table, n);
    if (const Table* ref = SameName(fk.ref_table, table.name) ? &table : ReferencedTable(fk))
      for (std::string& n : fk.ref_columns) n = HeldColumnName(*ref, n);
    // Oracle keeps one foreign key a column set and the key it references (ORA-02275).
    if (oracle) {
      auto referenced = [&](const ForeignKey& f) {
        const Table* ref = SameName(f.ref_table, table.name) ? &table : FindTable(f.ref_table);
        return f.ref_columns.empty() && ref != nullptr ? ref->pk_columns : f.ref_columns;
      };
      for (const ForeignKey& other : table.fks)
        if (SameName(other.ref_table, fk.ref_table) && SameColumnSet(other.columns, fk.columns) &&
            SameColumnSet(referenced(other), referenced(fk)))
          throw DacError(ErrorKind::kObjectExists, "ORA-02275: such a referential constraint already exists in the table",
                         2275, "42000");
    }
    table.fks.push_back(std::move(fk));
    // The rows there are checked, unless SQL Server was told WITH NOCHECK.
    if (!in_create && !with_nocheck && !novalidate) CheckParentRows(table, table.rows, "ALTER TABLE", &table.fks.back());
  } else if (c.Take("CHECK")) {
    check_free(constraint, false);
    const size_t open = c.pos();
    c.Parenthesised();
    const size_t begin = c.BeginOf(open, ddl_text.size()) + 1;
    const std::string text(ddl_text.substr(begin, c.BeginOf(c.pos() - 1, ddl_text.size()) - begin));
    // Oracle's ENABLE NOVALIDATE holds the rows to come to the condition, not those there.
    bool novalidate = false;
    if (oracle) {
      c.Take("ENABLE");
      novalidate = c.Take("NOVALIDATE");
    }
    AddCheck(table, constraint, text, in_create || novalidate);
  } else if (!oracle && !constraint.empty() && c.Take("DEFAULT")) {
    // SQL Server: ADD CONSTRAINT DF DEFAULT <value> FOR <column>.
    check_free(constraint, false);
    const size_t first = c.pos();
    while (!c.AtEnd() && !c.Take("FOR")) c.Skip();
    const size_t last = c.pos() - 1;
    const std::string name = c.Name();
    const int at = ColumnIndex(table, name);
    if (at < 0) throw InvalidColumn(name);
    Column& col = table.columns[static_cast<size_t>(at)];
    if (col.has_default)
      throw DacError(ErrorKind::kOther, "Column already has a DEFAULT bound to it.", 1781, "42000");
    col.has_default = true;
    col.default_name = constraint;
    col.default_id = next_object_id++;
    col.default_text = std::string(os::Trim(
        ddl_text.substr(c.BeginOf(first, ddl_text.size()), c.BeginOf(last, ddl_text.size()) - c.BeginOf(first, ddl_text.size()))));
  } else if (c.Peek(1) != nullptr && c.Peek(1)->kind == Token::kWord && os::EqualsNoCase(c.Peek(1)->text, "AS")) {
    // A computed column: name AS (expression). Its type is that of the expression, here of the
    // first column it names; its values are not kept.
    Column col;
    RefuseReservedName(c, false);
    col.name = c.Name();
    // Oracle has virtual columns from 11g; before, AS stands where a type is wanted.
    constexpr uint64_t kOracle11 = 1100000000;
    if (oracle && version < kOracle11) throw DacError(ErrorKind::kOther, "ORA-00902: invalid datatype", 902, "42000");
    c.Take("AS");
    if (ColumnIndex(table, col.name) >= 0) throw DuplicateColumn(table.name, col.name, in_create);
    const size_t open = c.pos();
    c.Parenthesised();
    const size_t begin = c.BeginOf(open, ddl_text.size()) + 1;
    col.computed = std::string(os::Trim(ddl_text.substr(begin, c.BeginOf(c.pos() - 1, ddl_text.size()) - begin)));
    if (oracle) c.Take("VIRTUAL");
    AddComputedColumn(table, std::move(col));
  } else {
    if (!in_create) c.Take("COLUMN");
    Column col = ParseColumn(c);
    for (const Column& existing : table.columns) {
      if (SameName(existing.name, col.name)) throw DuplicateColumn(table.name, col.name, in_create);
    }
    // One LONG or LONG RAW column to a table.
    auto is_long = [](const Column& k) { return k.type == "LONG" || k.type == "LONG RAW"; };
    if (oracle && is_long(col) && std::any_of(table.columns.begin(), table.columns.end(), is_long))
      throw DacError(ErrorKind::kOther, "ORA-01754: a table may contain only one column of type LONG", 1754, "42000");
    if (!col.computed.empty()) {
      if (!col.constraints.empty()) throw NotModelled("a constraint of a virtual column: " + col.constraints.front());
      AddComputedColumn(table, std::move(col));
      TakeStorageClauses(c);
      RefuseUnread(c, "a clause of a column or constraint", {",", ")"});
      return;
    }
    RefuseUnknownType(col, table.columns.size() + 1);
    RefusePrecision(col, table.columns.size() + 1);
    if (!col.default_name.empty()) check_free(col.default_name, false);
    if (!oracle && col.has_default) {
      col.default_id = next_object_id++;
      // SQL Server names a default itself: DF__<table>__<column>__<number>.
      if (col.default_name.empty())
        col.default_name = SqlServerConstraintName("DF", table.name, col.name, col.default_id);
    }
    // The rows there take the default (SQL Server: only for a NOT NULL column); a mandatory
    // column without one can only come into an empty table.
    const bool filled = oracle || col.not_null || col.with_values;
    Value fill = filled ? AddedDefault(table, col) : Value::Null();
    if (col.not_null && fill.IsNull() && !col.identity && !table.rows.empty()) {
      throw oracle ? DacError(ErrorKind::kOther, "ORA-01758: table must be empty to add mandatory (NOT NULL) column",
                              1758, "42000")
                   : DacError(ErrorKind::kOther,
                              "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT "
                              "definition specified, or the column being added is an identity or timestamp column, or "
                              "alternatively if none of the previous conditions are satisfied the table must be empty "
                              "to allow addition of this column. Column '" + col.name +
                                  "' cannot be added to non-empty table '" + table.name +
                                  "' because it does not satisfy these conditions.",
                              4901, "42000");
    }
    // NEWID() gives each row its own value; any other default is one value for the statement.
    const bool per_row = filled && !oracle && RunsPerRow(col.default_text);
    for (auto& row : table.rows) {
      row.push_back(col.identity ? Value(col.NextIdentity()) : fill);
      if (per_row) fill = AddedDefault(table, col);
    }
    const bool key = col.primary_key;
    const std::vector<std::string> own = std::move(col.constraints);
    col.constraints.clear();
    if (key) {
      Table with = table;
      with.columns.push_back(col);
      CheckIndexColumns(with, {col.name}, true);
      table.pk_name = !constraint.empty() ? constraint : !col.key_name.empty() ? col.key_name : "PK_" + table.name;
      table.pk_columns = {col.name};
    }
    const std::string column = col.name;
    table.columns.push_back(std::move(col));
    if (key) MakeKeyColumnsNotNull(table);
    AddColumnConstraints(table, column, own, in_create);
  }
  // Storage clauses; anything else left is beyond this catalog. A key's USING INDEX TABLESPACE
  // places its own index.
  if (std::string tablespace = TakeStorageClauses(c); placed != nullptr) *placed = std::move(tablespace);
  RefuseUnread(c, "a clause of a column or constraint", {",", ")"});
}

void TestServerState::AddColumnConstraints(Table& table, const std::string& column,
                                           const std::vector<std::string>& constraints, bool in_create) {
  const std::string_view statement = ddl_text;
  struct Restore {
    std::string_view& text;
    std::string_view was;
    ~Restore() { text = was; }
  } restore{ddl_text, statement};
  for (const std::string& item : constraints) {
    ddl_text = item;
    const std::vector<Token> tokens = Tokenize(item);
    Cursor ic(tokens, oracle);
    const size_t checks = table.checks.size();
    AddTableItem(table, ic, in_create);
    // A column's CHECK names that column only (SQL Server 8141, ORA-02438).
    if (table.checks.size() > checks &&
        std::any_of(table.checks.back().columns.begin(), table.checks.back().columns.end(),
                    [&](const std::string& n) { return !SameName(n, column); })) {
      table.checks.pop_back();
      throw oracle ? DacError(ErrorKind::kOther, "ORA-02438: Column check constraint cannot reference other columns",
                              2438, "42000")
                   : DacError(ErrorKind::kOther,
                              "Column CHECK constraint for column '" + column + "' references another column, table '" +
                                  table.name + "'.",
                              8141, "42000");
    }
  }
}

void TestServerState::AddComputedColumn(Table& table, Column col) {
  col.computed_from = NamedColumns(table, col.computed);
  RefuseLargeTypeExpression(table, col.computed);
  if (!col.has_type || col.type.empty()) {
    // The expression's type where this server reads the expression (a function's), else that of
    // the first column it names.
    const std::vector<Token> tokens = Tokenize(col.computed);
    Cursor ec(tokens, oracle);
    std::string type;
    try {
      RowExpression(ec, table, &type);
    } catch (const DacError& e) {
      // SQL Server's function refusing its argument's type refuses the column (8116); anything
      // else this reader cannot read (CASE ...) leaves the type open.
      if (e.native_code() == 8116) throw;
      type.clear();
    }
    if (!ec.AtEnd()) type.clear();
    const int from = col.computed_from.empty() ? -1 : ColumnIndex(table, col.computed_from.front());
    col.type = !type.empty() ? type
               : from < 0    ? (oracle ? "NUMBER" : "INT")
                             : table.columns[static_cast<size_t>(from)].type;
    col.has_type = true;
  }
  for (auto& row : table.rows) row.push_back(Value::Null());
  table.columns.push_back(std::move(col));
}

void TestServerState::CreateTable(Cursor& c) {
  Table table;
  table.name = TableName(c);
  table.id = next_object_id++;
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
  std::string qualifier;
  const std::string name = TableName(c, &qualifier);
  Table* found = FindTableIn(qualifier, name);
  if (found == nullptr) throw Missing("table", name);
  Table& table = *found;
  // A statement that fails changes nothing, though it named several columns.
  const Table before = table;
  try {
    AlterTableItems(table, c);
    RefuseUnread(c, "a clause of ALTER TABLE");
  } catch (const DacError&) {
    table = before;
    throw;
  }
}

namespace {

// SQL Server's reserved keywords (Transact-SQL's list), each with the version (major) that first
// reserves it and the last that still does.
struct ReservedWord {
  std::string_view word;
  int from = 8, to = 99;
};
constexpr ReservedWord kSqlServerReserved[] = {
    {"ADD"}, {"ALL"}, {"ALTER"}, {"AND"}, {"ANY"}, {"AS"}, {"ASC"}, {"AUTHORIZATION"}, {"BACKUP"}, {"BEGIN"},
    {"BETWEEN"}, {"BREAK"}, {"BROWSE"}, {"BULK"}, {"BY"}, {"CASCADE"}, {"CASE"}, {"CHECK"}, {"CHECKPOINT"},
    {"CLOSE"}, {"CLUSTERED"}, {"COALESCE"}, {"COLLATE"}, {"COLUMN"}, {"COMMIT"}, {"COMPUTE"}, {"CONSTRAINT"},
    {"CONTAINS"}, {"CONTAINSTABLE"}, {"CONTINUE"}, {"CONVERT"}, {"CREATE"}, {"CROSS"}, {"CURRENT"},
    {"CURRENT_DATE"}, {"CURRENT_TIME"}, {"CURRENT_TIMESTAMP"}, {"CURRENT_USER"}, {"CURSOR"}, {"DATABASE"},
    {"DBCC"}, {"DEALLOCATE"}, {"DECLARE"}, {"DEFAULT"}, {"DELETE"}, {"DENY"}, {"DESC"}, {"DISK"}, {"DISTINCT"},
    {"DISTRIBUTED"}, {"DOUBLE"}, {"DROP"}, {"DUMMY", 8, 8}, {"DUMP"}, {"ELSE"}, {"END"}, {"ERRLVL"}, {"ESCAPE"},
    {"EXCEPT"}, {"EXEC"}, {"EXECUTE"}, {"EXISTS"}, {"EXIT"}, {"EXTERNAL", 9}, {"FETCH"}, {"FILE"},
    {"FILLFACTOR"}, {"FOR"}, {"FOREIGN"}, {"FREETEXT"}, {"FREETEXTTABLE"}, {"FROM"}, {"FULL"}, {"FUNCTION"},
    {"GOTO"}, {"GRANT"}, {"GROUP"}, {"HAVING"}, {"HOLDLOCK"}, {"IDENTITY"}, {"IDENTITY_INSERT"},
    {"IDENTITYCOL"}, {"IF"}, {"IN"}, {"INDEX"}, {"INNER"}, {"INSERT"}, {"INTERSECT"}, {"INTO"}, {"IS"},
    {"JOIN"}, {"KEY"}, {"KILL"}, {"LEFT"}, {"LIKE"}, {"LINENO"}, {"LOAD"}, {"MERGE", 10}, {"NATIONAL"},
    {"NOCHECK"}, {"NONCLUSTERED"}, {"NOT"}, {"NULL"}, {"NULLIF"}, {"OF"}, {"OFF"}, {"OFFSETS"}, {"ON"},
    {"OPEN"}, {"OPENDATASOURCE"}, {"OPENQUERY"}, {"OPENROWSET"}, {"OPENXML"}, {"OPTION"}, {"OR"}, {"ORDER"},
    {"OUTER"}, {"OVER"}, {"PERCENT"}, {"PIVOT", 9}, {"PLAN"}, {"PRECISION"}, {"PRIMARY"}, {"PRINT"}, {"PROC"},
    {"PROCEDURE"}, {"PUBLIC"}, {"RAISERROR"}, {"READ"}, {"READTEXT"}, {"RECONFIGURE"}, {"REFERENCES"},
    {"REPLICATION"}, {"RESTORE"}, {"RESTRICT"}, {"RETURN"}, {"REVERT", 9}, {"REVOKE"}, {"RIGHT"}, {"ROLLBACK"},
    {"ROWCOUNT"}, {"ROWGUIDCOL"}, {"RULE"}, {"SAVE"}, {"SCHEMA"}, {"SECURITYAUDIT", 10},
    {"SEMANTICKEYPHRASETABLE", 11}, {"SEMANTICSIMILARITYDETAILSTABLE", 11}, {"SEMANTICSIMILARITYTABLE", 11},
    {"SELECT"}, {"SESSION_USER"}, {"SET"}, {"SETUSER"}, {"SHUTDOWN"}, {"SOME"}, {"STATISTICS"}, {"SYSTEM_USER"},
    {"TABLE"}, {"TABLESAMPLE", 9}, {"TEXTSIZE"}, {"THEN"}, {"TO"}, {"TOP"}, {"TRAN"}, {"TRANSACTION"},
    {"TRIGGER"}, {"TRUNCATE"}, {"TRY_CONVERT", 11}, {"TSEQUAL"}, {"UNION"}, {"UNIQUE"}, {"UNPIVOT", 9},
    {"UPDATE"}, {"UPDATETEXT"}, {"USE"}, {"USER"}, {"VALUES"}, {"VARYING"}, {"VIEW"}, {"WAITFOR"}, {"WHEN"},
    {"WHERE"}, {"WHILE"}, {"WITH"}, {"WRITETEXT"},
};

}  // namespace

bool test_server::IsSqlServerReservedWord(std::string_view word, uint64_t version) {
  const int major = static_cast<int>(version / 100000000);
  return std::any_of(std::begin(kSqlServerReserved), std::end(kSqlServerReserved), [&](const ReservedWord& r) {
    return major >= r.from && major <= r.to && os::EqualsNoCase(word, r.word);
  });
}

void TestServerState::AlterTableItems(Table& table, Cursor& c) {
  // SQL Server: WITH CHECK / WITH NOCHECK before ADD says whether present rows are checked.
  const bool with_check = !oracle && c.TakeAll({"WITH", "CHECK"});
  with_nocheck = !oracle && !with_check && c.TakeAll({"WITH", "NOCHECK"});
  // SQL Server's { CHECK | NOCHECK } CONSTRAINT name [, ...] (a re-enabled constraint judges the
  // rows there only WITH CHECK); Oracle's { ENABLE | DISABLE } [VALIDATE | NOVALIDATE] CONSTRAINT
  // name (ENABLE validates unless told NOVALIDATE). ALL and the other forms stay unread.
  const auto switched = [&](std::string_view word) {
    size_t k = 1;
    if (oracle && c.Peek(k) != nullptr &&
        (os::EqualsNoCase(c.Peek(k)->text, "VALIDATE") || os::EqualsNoCase(c.Peek(k)->text, "NOVALIDATE")))
      ++k;
    return c.Peek() != nullptr && os::EqualsNoCase(c.Peek()->text, word) && c.Peek(k) != nullptr &&
           os::EqualsNoCase(c.Peek(k)->text, "CONSTRAINT") && c.Peek(k + 1) != nullptr &&
           !os::EqualsNoCase(c.Peek(k + 1)->text, "ALL");
  };
  if (oracle ? switched("ENABLE") || switched("DISABLE") : switched("CHECK") || switched("NOCHECK")) {
    const bool on = c.Take("ENABLE") || c.Take("CHECK");
    if (!on) c.Skip();
    bool validate = oracle ? on : with_check;
    if (oracle && c.Take("NOVALIDATE")) validate = false;
    else if (oracle && c.Take("VALIDATE")) validate = on;
    c.Take("CONSTRAINT");
    do SwitchConstraint(table, c.Name(), on, validate);
    while (!oracle && c.Take(","));
    RefuseUnread(c, "a clause of ALTER TABLE");
    return;
  }
  // Oracle: { ENABLE | DISABLE } ALL TRIGGERS switches every trigger of the table.
  const bool enable_all = oracle && c.TakeAll({"ENABLE", "ALL", "TRIGGERS"});
  if (enable_all || (oracle && c.TakeAll({"DISABLE", "ALL", "TRIGGERS"}))) {
    const bool on = enable_all;
    for (Trigger& t : triggers)
      if (SameName(t.table, table.name)) t.enabled = on;
    return;
  }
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
    // Oracle: DROP PRIMARY KEY and DROP UNIQUE (columns) name the key by what it is.
    std::string name;
    bool by_name = false;
    if (oracle && c.TakeAll({"PRIMARY", "KEY"})) {
      if (table.pk_columns.empty())
        throw DacError(ErrorKind::kObjectMissing, "ORA-02441: Cannot drop nonexistent primary key", 2441, "42000");
      name = table.pk_name;
    } else if (oracle && c.Take("UNIQUE")) {
      std::vector<std::string> columns;
      for (auto& [n, desc] : c.NameList()) columns.push_back(n);
      for (const Index& i : table.indexes) {
        std::vector<std::string> cols;
        for (const auto& [n, desc] : i.columns) cols.push_back(n);
        if (i.constraint && cols == columns) name = i.name;
      }
      if (name.empty())
        throw DacError(ErrorKind::kObjectMissing, "ORA-02442: Cannot drop nonexistent unique key", 2442, "42000");
    } else if (c.Take("CONSTRAINT")) {
      RefuseReservedName(c, false);
      name = c.Name();
      by_name = true;
    }
    if (!name.empty()) {
      // A key that foreign keys reference goes only with them (Oracle: CASCADE drops them). Its
      // own index goes with it; KEEP INDEX is beyond this catalog.
      const bool cascade = oracle && c.Take("CASCADE");
      const bool dropIndex = oracle && c.TakeAll({"DROP", "INDEX"});
      // Before 18c the grammar takes KEEP or DROP INDEX after PRIMARY KEY or UNIQUE (...) only.
      constexpr uint64_t kOracle18 = 1800000000;
      if (dropIndex && by_name && version < kOracle18)
        throw DacError(ErrorKind::kOther, "ORA-00933: SQL command not properly ended", 933, "42000");
      std::vector<std::string> key;
      if (SameName(table.pk_name, name)) key = table.pk_columns;
      for (const Index& i : table.indexes)
        if (i.constraint && SameName(i.name, name))
          for (const auto& [n, desc] : i.columns) key.push_back(n);
      // A foreign key holds to one key: another key over the same columns goes freely.
      auto referencing = Referencing(table, key);
      std::erase_if(referencing, [&](const auto& r) { return !SameName(ReferencedKeyName(*r.second), name); });
      if (!referencing.empty() && !cascade) {
        const auto& [other, fk] = referencing.front();
        throw oracle ? DacError(ErrorKind::kOther, "ORA-02273: this unique/primary key is referenced by some foreign keys",
                                2273, "42000")
                     : DacError(ErrorKind::kOther,
                                "The constraint '" + name + "' is being referenced by table '" + other->name +
                                    "', foreign key constraint '" + fk->name +
                                    "'.\nCould not drop constraint. See previous errors.",
                                3725, "42000");
      }
      std::vector<std::pair<std::string, std::string>> dropped;  // table, foreign key
      for (const auto& [other, fk] : referencing) dropped.emplace_back(other->name, fk->name);
      for (const auto& [on, fk_name] : dropped)
        std::erase_if(RequireTable(on).fks, [&](const ForeignKey& f) { return f.name == fk_name; });
      // The index made before the key stays unless DROP INDEX says otherwise.
      auto drop_used_index = [&](const std::string& used) {
        if (!used.empty())
          std::erase_if(table.indexes,
                        [&](const Index& i) { return !i.constraint && (dropIndex || i.by_key) && SameName(i.name, used); });
      };
      if (SameName(table.pk_name, name)) {
        drop_used_index(table.pk_using_index);
        table.pk_name.clear();
        table.pk_columns.clear();
        table.pk_using_index.clear();
        table.pk_tablespace.clear();
        for (Column& col : table.columns) {
          if (oracle && col.key_not_null) col.not_null = false;
          col.key_not_null = false;
        }
        return;
      }
      // Only a UNIQUE constraint is a constraint among the indexes; a plain index is not.
      auto unique = std::find_if(table.indexes.begin(), table.indexes.end(),
                                 [&](const Index& i) { return i.constraint && SameName(i.name, name); });
      if (unique != table.indexes.end()) {
        const std::string used = unique->using_index;
        table.indexes.erase(unique);
        drop_used_index(used);
        return;
      }
      auto fk = std::find_if(table.fks.begin(), table.fks.end(),
                             [&](const ForeignKey& f) { return SameName(f.name, name); });
      if (fk != table.fks.end()) {
        table.fks.erase(fk);
        return;
      }
      auto check = std::find_if(table.checks.begin(), table.checks.end(),
                                [&](const CheckConstraint& k) { return SameName(k.name, name); });
      if (check != table.checks.end()) {
        table.checks.erase(check);
        return;
      }
      for (Column& col : table.columns) {
        if (!oracle && !col.default_name.empty() && os::EqualsNoCase(col.default_name, name)) {
          col.has_default = false;
          col.default_text.clear();
          col.default_name.clear();
          col.default_id = 0;
          return;
        }
      }
      throw oracle ? DacError(ErrorKind::kObjectMissing, "ORA-02443: Cannot drop constraint  - nonexistent constraint",
                              2443, "42000")
                   : DacError(ErrorKind::kObjectMissing,
                              "'" + name + "' is not a constraint.\nCould not drop constraint. See previous errors.",
                              3728, "42000");
    }
    // SQL Server: DROP COLUMN a, b. Oracle: DROP COLUMN a [CASCADE CONSTRAINTS] or DROP (a, b).
    std::vector<std::string> names;
    if (oracle && c.Peek() != nullptr && c.Peek()->text == "(") {
      for (auto& [name, desc] : c.NameList([this](const Cursor& at) { RefuseReservedColumn(at); })) names.push_back(name);
    } else {
      if (!c.Take("COLUMN") && !oracle) throw DacError(ErrorKind::kOther, "Incorrect syntax near 'DROP'.", 102, "42000");
      do {
        RefuseReservedColumn(c);
        names.push_back(c.Name());
      } while (!oracle && c.Take(","));
    }
    const bool cascade = c.TakeAll({"CASCADE", "CONSTRAINTS"});
    for (const std::string& name : names) DropColumn(table, name, cascade);
  } else if (c.TakeAll({"RENAME", "COLUMN"})) {  // Oracle
    RefuseReservedColumn(c);
    const std::string from = c.Name();
    if (!c.Take("TO")) throw DacError(ErrorKind::kOther, "ORA-00946: missing TO keyword", 946, "42000");
    RefuseReservedName(c, false);
    RenameColumn(table, from, c.Name());
  } else if (c.TakeAll({"RENAME", "TO"})) {  // Oracle
    RenameTable(table.name, TableName(c));
  } else if (oracle && c.TakeAll({"RENAME", "CONSTRAINT"})) {
    // A key keeps its index under the index's name: the index is held apart from then on.
    RefuseReservedName(c, false);
    const std::string from = c.Name();
    if (!c.Take("TO")) throw DacError(ErrorKind::kOther, "ORA-00946: missing TO keyword", 946, "42000");
    RefuseReservedName(c, false);
    const std::string to = c.Name();
    for (const Table& t : tables) {
      const bool taken = SameName(t.pk_name, to) ||
                         std::any_of(t.indexes.begin(), t.indexes.end(), [&](const Index& i) { return i.constraint && SameName(i.name, to); }) ||
                         std::any_of(t.fks.begin(), t.fks.end(), [&](const ForeignKey& f) { return SameName(f.name, to); }) ||
                         std::any_of(t.checks.begin(), t.checks.end(), [&](const CheckConstraint& k) { return SameName(k.name, to); });
      if (taken) throw DacError(ErrorKind::kObjectExists, "ORA-02264: name already used by an existing constraint", 2264, "42000");
    }
    auto own_index = [](const std::string& name, const std::vector<std::pair<std::string, bool>>& columns) {
      Index i;
      i.name = name;
      i.unique = true;
      i.columns = columns;
      i.by_key = true;
      return i;
    };
    if (!table.pk_columns.empty() && SameName(table.pk_name, from)) {
      if (table.pk_using_index.empty()) {
        std::vector<std::pair<std::string, bool>> columns;
        for (const std::string& k : table.pk_columns) columns.emplace_back(k, false);
        table.indexes.push_back(own_index(table.pk_name, columns));
        table.pk_using_index = table.pk_name;
      }
      table.pk_name = to;
    } else if (auto unique = std::find_if(table.indexes.begin(), table.indexes.end(), [&](const Index& i) { return i.constraint && SameName(i.name, from); });
               unique != table.indexes.end()) {
      if (unique->using_index.empty()) {
        unique->using_index = unique->name;
        Index held = own_index(unique->name, unique->columns);
        unique->name = to;
        table.indexes.push_back(std::move(held));
      } else {
        unique->name = to;
      }
    } else {
      auto fk = std::find_if(table.fks.begin(), table.fks.end(), [&](const ForeignKey& f) { return SameName(f.name, from); });
      auto check = std::find_if(table.checks.begin(), table.checks.end(), [&](const CheckConstraint& k) { return SameName(k.name, from); });
      if (fk != table.fks.end()) fk->name = to;
      else if (check != table.checks.end()) check->name = to;
      else throw NotModelled("RENAME CONSTRAINT of a constraint the table lacks: " + std::string(ddl_text));
    }
  } else if (c.TakeAll({"ALTER", "COLUMN"}) || c.Take("MODIFY")) {
    // Oracle: MODIFY (a ..., b ...) changes each column named.
    const bool parenthesised = c.Take("(");
    do {
      Column col = ParseColumn(c, /*type_optional=*/oracle);
      const int at = ColumnIndex(table, col.name);
      if (at < 0) throw MissingColumn(table, col.name, "ALTER COLUMN");
      Column& existing = table.columns[static_cast<size_t>(at)];
      RefuseUnknownType(col, static_cast<size_t>(at) + 1);
      RefusePrecision(col, static_cast<size_t>(at) + 1);
      if (!col.computed.empty()) throw NotModelled("a virtual column's MODIFY: " + std::string(ddl_text));
      if (!col.constraints.empty()) throw NotModelled("a constraint in a column's change: " + col.constraints.front());
      if (oracle) ModifyOracleColumn(table, existing, col);
      else AlterSqlServerColumn(table, existing, col);
    } while (parenthesised && c.Take(","));
    if (parenthesised) c.Take(")");
  } else if (oracle && c.Take("MOVE")) {
    // The rows move: the table's indexes are unusable until rebuilt, and a unique one (a key's)
    // stops every row statement that must keep it (ORA-01502).
    if (std::string tablespace = TakeStorageClauses(c); !tablespace.empty()) table.tablespace = std::move(tablespace);
    if (!table.pk_name.empty() && table.pk_using_index.empty()) table.unusable.push_back(table.pk_name);
    for (const Index& i : table.indexes)
      if (i.using_index.empty()) table.unusable.push_back(i.name);
  } else {
    // NOCHECK CONSTRAINT, ENABLE/DISABLE TRIGGER, SET (...), SWITCH ...: beyond this catalog.
    RefuseUnread(c, "a clause of ALTER TABLE");
    throw NotModelled("an ALTER TABLE without a clause: " + std::string(ddl_text));
  }
}

void TestServerState::SwitchConstraint(Table& table, const std::string& name, bool on, bool validate) {
  auto fk = std::find_if(table.fks.begin(), table.fks.end(), [&](const ForeignKey& f) { return SameName(f.name, name); });
  auto check = std::find_if(table.checks.begin(), table.checks.end(), [&](const CheckConstraint& k) { return SameName(k.name, name); });
  // A key, a unique constraint or a name the table lacks: beyond this catalog.
  if (fk == table.fks.end() && check == table.checks.end())
    throw NotModelled("switching a constraint other than a foreign key or CHECK: " + name);
  if (on && validate) {
    if (fk != table.fks.end()) CheckParentRows(table, table.rows, "ALTER TABLE", &*fk);
    else ValidateCheck(table, *check);
  }
  (fk != table.fks.end() ? fk->disabled : check->disabled) = !on;
}

void TestServerState::RefuseMissingTablespaces(const std::vector<Token>& tokens) const {
  // The default database: Oracle's own tablespaces and those the tests' databases place tables
  // and indexes in; SQL Server's primary filegroup.
  static const char* const kOracle[] = {"SYSTEM", "SYSAUX", "USERS", "QS_DATA", "INDX"};
  static const char* const kSqlServer[] = {"PRIMARY"};
  auto exists = [&](const Token& t) {
    // SQL Server's "default" names the default filegroup.
    if (!oracle && os::EqualsNoCase(t.text, "DEFAULT")) return true;
    // Oracle's names are upper case unless quoted.
    const std::string given = oracle && t.kind == Token::kWord ? test_server::OracleBareName(t.text) : t.text;
    auto same = [&](std::string_view name) { return oracle ? given == name : os::EqualsNoCase(given, name); };
    if (!tablespaces.empty()) return std::any_of(tablespaces.begin(), tablespaces.end(), same);
    return oracle ? std::any_of(std::begin(kOracle), std::end(kOracle), same)
                  : std::any_of(std::begin(kSqlServer), std::end(kSqlServer), same);
  };
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const Token& name = tokens[i + 1];
    if (t.kind != Token::kWord || (name.kind != Token::kWord && name.kind != Token::kQuoted)) continue;
    // Oracle: TABLESPACE name; SQL Server: ON name after a column list or WITH options, and
    // TEXTIMAGE_ON name.
    const bool place = oracle ? os::EqualsNoCase(t.text, "TABLESPACE")
                              : os::EqualsNoCase(t.text, "TEXTIMAGE_ON") ||
                                    (os::EqualsNoCase(t.text, "ON") && i > 0 && tokens[i - 1].text == ")" &&
                                     !os::EqualsNoCase(name.text, "DELETE") && !os::EqualsNoCase(name.text, "UPDATE"));
    if (!place || exists(name)) continue;
    const std::string given = oracle && name.kind == Token::kWord ? test_server::OracleBareName(name.text) : name.text;
    throw oracle ? DacError(ErrorKind::kObjectMissing, "ORA-00959: tablespace '" + given + "' does not exist", 959,
                            "42000")
                 : DacError(ErrorKind::kObjectMissing, "Invalid filegroup '" + given + "' specified.", 1921, "42000");
  }
}

bool TestServerState::ApplyDdl(const std::string& sql) {
  struct TextScope {
    std::string_view& text;
    ~TextScope() { text = {}; }
  } scope{ddl_text};
  ddl_text = sql;
  std::vector<Token> tokens = Tokenize(sql);
  ForgetUniqueIndexesBefore(tokens);
  Cursor c(tokens, oracle);
  if (!oracle) c.RefuseReservedWords(version);
  // Oracle before 12.2 refuses a name of more than 30 bytes, from 12.2 of more than 128; SQL
  // Server one of more than 128 characters. Both read names so in every statement (every
  // statement passes here first).
  const Token* first = c.Peek();
  {
    constexpr size_t kSqlServerLimit = 128;
    const size_t limit = version < 1202000000 ? 30 : 128;  // Oracle's bytes
    for (size_t k = 0; k < tokens.size(); ++k) {
      const Token& t = tokens[k];
      if (t.kind != Token::kWord && t.kind != Token::kQuoted) continue;
      // The digits of SQL Server's binary literal 0x0A1B are read as a word after the "0".
      if (!oracle && k > 0 && t.kind == Token::kWord && tokens[k - 1].kind == Token::kNumber &&
          tokens[k - 1].text == "0" && t.begin == tokens[k - 1].begin + 1 && (t.text[0] == 'x' || t.text[0] == 'X'))
        continue;
      if (oracle && t.text.size() > limit)
        throw DacError(ErrorKind::kOther, "ORA-00972: identifier is too long", 972, "42000");
      // The end of the first 128 characters (UTF-8), and whether more follow.
      const size_t end = EndOfCharacters(t.text, kSqlServerLimit);
      if (!oracle && end < t.text.size())
        throw DacError(ErrorKind::kOther,
                       "The identifier that starts with '" + t.text.substr(0, end) +
                           "' is too long. Maximum length is " + std::to_string(kSqlServerLimit) + ".",
                       103, "42000");
    }
  }
  // Code (a trigger's, a routine's, a view's query) places nothing.
  static constexpr std::string_view kCode[] = {"TRIGGER", "PROCEDURE", "PROC", "FUNCTION", "VIEW", "PACKAGE", "TYPE"};
  const bool code = std::any_of(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(tokens.size(), 4)),
                                [](const Token& t) {
                                  return std::any_of(std::begin(kCode), std::end(kCode),
                                                     [&](std::string_view w) { return os::EqualsNoCase(t.text, w); });
                                });
  if (first != nullptr && (os::EqualsNoCase(first->text, "CREATE") || os::EqualsNoCase(first->text, "ALTER")) && !code)
    RefuseMissingTablespaces(tokens);
  if (c.Take("CREATE")) {
    const bool replace = c.TakeAll({"OR", "REPLACE"});
    // OR REPLACE is Oracle's; SQL Server knows CREATE OR ALTER only (from 2016 SP1; the version
    // number keeps no build past 99, so 2016 counts), so its parser stops at REPLACE there and at
    // the keyword OR before.
    if (replace && !oracle) {
      constexpr uint64_t kSqlServer2016 = 1300000000;
      throw version >= kSqlServer2016
                ? DacError(ErrorKind::kOther, "Incorrect syntax near '" + tokens[c.pos() - 1].text + "'.", 102, "42000")
                : DacError(ErrorKind::kOther, "Incorrect syntax near the keyword '" + tokens[c.pos() - 2].text + "'.",
                           156, "42000");
    }
    bool unique = c.Take("UNIQUE");
    c.Take("CLUSTERED");
    c.Take("NONCLUSTERED");
    c.Take("PUBLIC");
    if (c.Take("TABLE")) {
      CreateTable(c);
      tables.back().tablespace = TakeStorageClauses(c);
      RefuseUnread(c, "a clause of CREATE TABLE");
    } else if (c.Take("INDEX")) {
      Index index;
      RefuseReservedName(c, false);
      index.name = c.Name();
      index.unique = unique;
      if (!c.Take("ON")) throw DacError(ErrorKind::kOther, "ON missing");
      Table& table = RequireTable(TableName(c));
      index.columns = KeyColumns(c);
      index.tablespace = TakeStorageClauses(c);
      RefuseUnread(c, "a clause of CREATE INDEX");
      std::vector<std::string> columns;
      for (const auto& [name, desc] : index.columns) columns.push_back(name);
      CheckIndexColumns(table, columns);
      for (auto& [n, desc] : index.columns) n = HeldColumnName(table, n);
      if (oracle) {
        // Oracle keeps one index a column list: the key's own or another.
        bool indexed = !table.pk_columns.empty() && table.pk_columns.size() == columns.size() &&
                       std::equal(columns.begin(), columns.end(), table.pk_columns.begin(),
                                  [&](const std::string& a, const std::string& b) { return SameName(a, b); });
        for (const Index& i : table.indexes)
          indexed = indexed || (i.columns.size() == index.columns.size() &&
                                std::equal(i.columns.begin(), i.columns.end(), index.columns.begin(), [&](const auto& a, const auto& b) {
                                  return SameName(a.first, b.first) && a.second == b.second;
                                }));
        if (indexed) throw DacError(ErrorKind::kOther, "ORA-01408: such column list already indexed", 1408, "42000");
      }
      if (unique) CheckNoDuplicates(table, columns, index.name, "INDEX");
      // Oracle's indexes share their names with keys' indexes, not with tables or sequences.
      if (oracle && IndexNameInUse(index.name)) throw Exists(index.name);
      for (const Table& t : tables) {
        for (const Index& i : t.indexes) {
          if (SameName(i.name, index.name) && (oracle || SameName(t.name, table.name)))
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
      RefuseNewerKind("SEQUENCE");
      RefuseReservedName(c, false);
      std::string name = c.Name();
      if (NameInUse(name)) throw Exists(name);
      CreateSequence(name, c);
      sequences.push_back(name);
    } else if (c.Take("TRIGGER")) {
      RefuseReservedName(c, false);
      std::string owner;
      Trigger trigger{c.Name(&owner), {}, sql, true, {}, {}};
      // This server holds one schema: Oracle puts a trigger named in another, or on another's
      // table, there, and knows no such user or table here.
      if (oracle && !owner.empty() && !SameName(owner, schema))
        throw DacError(ErrorKind::kObjectMissing, "ORA-01918: user '" + owner + "' does not exist", 1918, "42000");
      // Stored with its errors, as Oracle keeps a trigger that does not compile.
      if (oracle) trigger.error = OracleTriggerError(sql);
      if (oracle && trigger.error.empty()) trigger.error = OracleTriggerMissingSequence(sql);
      while (!c.AtEnd() && !c.Take("ON")) c.Skip();
      // ON SCHEMA, ON DATABASE, ON ALL SERVER and a nested table's column name no table here.
      const Token* on = c.Peek();
      const bool table_event = on != nullptr && !(on->kind == Token::kWord && (os::EqualsNoCase(on->text, "SCHEMA") ||
                                                                                os::EqualsNoCase(on->text, "DATABASE") ||
                                                                                os::EqualsNoCase(on->text, "ALL") ||
                                                                                os::EqualsNoCase(on->text, "NESTED")));
      if (table_event) {
        owner.clear();
        trigger.table = c.Name(&owner);
        if (oracle && !owner.empty() && !SameName(owner, schema)) throw Missing("table", trigger.table);
        // Both servers refuse a trigger on a table or view they lack (ORA-00942, error 8197).
        const Table* on_table = oracle ? FindTable(trigger.table) : FindTableIn(owner, trigger.table);
        if (on_table == nullptr)
          throw oracle ? Missing("table", trigger.table)
                       : DacError(ErrorKind::kObjectMissing,
                                  "The object '" + trigger.table + "' does not exist or is invalid for this operation.",
                                  8197, "42000");
        // A DML trigger is an object of its table's schema.
        if (!oracle) trigger.schema = fixture_in_other_schema ? fixture_schema : SchemaOf(*on_table);
      } else if (!c.AtEnd()) {
        trigger.table = c.Name();
      }
      auto it = std::find_if(triggers.begin(), triggers.end(), [&](const Trigger& t) {
        return SameName(t.name, trigger.name) && os::EqualsFoldCase(t.schema, trigger.schema);
      });
      // A trigger's name is the schema's: OR REPLACE replaces only the same table's trigger.
      if (it != triggers.end() && !replace)
        throw oracle ? DacError(ErrorKind::kObjectExists, "ORA-04081: trigger '" + it->name + "' already exists", 4081,
                                "42S01")
                     : Exists(it->name);
      if (it != triggers.end() && !SameName(it->table, trigger.table))
        throw DacError(ErrorKind::kObjectExists,
                       "ORA-04095: trigger '" + it->name + "' already exists on another table, cannot replace it", 4095,
                       "42S01");
      if (it != triggers.end()) *it = trigger; else triggers.push_back(trigger);
    } else if (c.Take("PROCEDURE") || c.Take("PROC") || c.Take("FUNCTION")) {
      bool function = os::EqualsNoCase(tokens[c.pos() - 1].text, "FUNCTION");
      Routine routine{c.Name(), function ? "FUNCTION" : "PROCEDURE", sql};
      auto it = std::find_if(routines.begin(), routines.end(),
                             [&](const Routine& r) { return SameName(r.name, routine.name); });
      // OR REPLACE (OR ALTER) replaces a routine of its own kind only; any other holder of the
      // name (a table, a sequence, the other kind) refuses it.
      if (it != routines.end() && it->type == routine.type && os::StartsWithNoCase(os::Trim(sql), "CREATE OR"))
        *it = routine;
      else if (NameInUse(routine.name))
        throw Exists(routine.name);
      else
        routines.push_back(routine);
    } else if (c.Take("VIEW") || c.Take("SYNONYM")) {
      bool view = os::EqualsNoCase(tokens[c.pos() - 1].text, "VIEW");
      if (!view) RefuseNewerKind("SYNONYM");
      Table table;
      table.name = c.Name();
      table.kind = view ? tkView : tkSynonym;
      table.text = sql;
      if (Table* existing = FindTable(table.name)) {
        if (!os::StartsWithNoCase(os::Trim(sql), "CREATE OR")) throw Exists(table.name);
        table.id = existing->id;
        *existing = table;
      } else {
        // An object id of its own, as the catalog lists it (sysobjects), never a table's.
        table.id = next_object_id++;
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
  // Oracle's ALTER TRIGGER name { ENABLE | DISABLE }; COMPILE and RENAME are beyond this catalog.
  if (oracle && c.TakeAll({"ALTER", "TRIGGER"})) {
    const std::string name = c.Name();
    auto it = std::find_if(triggers.begin(), triggers.end(), [&](const Trigger& t) { return SameName(t.name, name); });
    if (it == triggers.end()) throw Missing("trigger", name);
    const bool on = c.Take("ENABLE");
    if (!on && !c.Take("DISABLE")) throw NotModelled("an ALTER TRIGGER other than ENABLE or DISABLE: " + sql);
    RefuseUnread(c, "a clause of ALTER TRIGGER");
    it->enabled = on;
    return true;
  }
  // Oracle's ALTER INDEX (REBUILD and the rest) needs the index: one dropped with its column is gone.
  if (oracle && c.TakeAll({"ALTER", "INDEX"})) {
    const std::string name = c.Name();
    // By the index's own name: a key renamed apart from its index names none.
    if (!IndexNameInUse(name)) throw Missing("index", name);
    if (c.TakeAll({"RENAME", "TO"})) {
      RefuseReservedName(c, false);
      const std::string to = c.Name();
      RefuseUnread(c, "a clause of ALTER INDEX");
      // Indexes have a name space of their own: a table or sequence of that name holds none of it.
      if (IndexNameInUse(to))
        throw DacError(ErrorKind::kObjectExists, "ORA-00955: name is already used by an existing object", 955, "42000");
      RenameIndex(name, to);
      return true;
    }
    // REBUILD [ONLINE] [TABLESPACE name] keeps what this catalog holds; UNUSABLE ... are beyond it.
    if (!c.Take("REBUILD")) RefuseUnread(c, "a clause of ALTER INDEX");
    c.Take("ONLINE");
    const std::string tablespace = TakeStorageClauses(c);
    RefuseUnread(c, "a clause of ALTER INDEX");
    for (Table& t : tables) {
      std::erase_if(t.unusable, [&](const std::string& n) { return SameName(n, name); });
      if (tablespace.empty()) continue;
      if (t.pk_using_index.empty() && SameName(t.pk_name, name)) t.pk_tablespace = tablespace;
      for (Index& i : t.indexes)
        if (i.using_index.empty() && SameName(i.name, name)) i.tablespace = tablespace;
    }
    return true;
  }
  if (c.Take("DROP")) {
    c.Take("PUBLIC");
    auto erase = [&](auto& list, const std::string& name, const char* what, auto key) {
      auto it = std::find_if(list.begin(), list.end(),
                             [&](const auto& item) { return SameName(key(item), name); });
      if (it == list.end()) throw Missing(what, name);
      list.erase(it);
    };
    if (c.Take("TABLE")) {
      const std::string name = TableName(c);
      const bool cascade = oracle && c.TakeAll({"CASCADE", "CONSTRAINTS"});
      if (oracle) c.Take("PURGE");  // past the recycle bin, which this catalog does not keep
      RefuseUnread(c, "a clause of DROP TABLE");
      // A table whose key other tables' foreign keys reference stays (Oracle: CASCADE CONSTRAINTS
      // drops those foreign keys).
      if (const Table* t = FindTable(name)) {
        for (Table& other : tables) {
          if (&other == t) continue;
          for (const ForeignKey& fk : other.fks) {
            if (!SameName(fk.ref_table, t->name) || cascade) continue;
            throw oracle ? DacError(ErrorKind::kOther,
                                    "ORA-02449: unique/primary keys in table referenced by foreign keys", 2449, "42000")
                         : DacError(ErrorKind::kOther,
                                    "Could not drop object '" + t->name +
                                        "' because it is referenced by a FOREIGN KEY constraint.",
                                    3726, "42000");
          }
          if (cascade) std::erase_if(other.fks, [&](const ForeignKey& fk) { return SameName(fk.ref_table, t->name); });
        }
      }
      EraseTable(name);
    } else if (c.Take("VIEW") || c.Take("SYNONYM")) {
      if (os::EqualsNoCase(tokens[c.pos() - 1].text, "SYNONYM")) RefuseNewerKind("SYNONYM");
      EraseTable(c.Name());
    } else if (c.Take("SEQUENCE")) {
      RefuseNewerKind("SEQUENCE");
      RefuseReservedName(c, false);
      erase(sequences, c.Name(), "sequence", [](const std::string& s) -> const std::string& { return s; });
    } else if (c.Take("TRIGGER")) {
      RefuseReservedName(c, false);
      erase(triggers, c.Name(), "trigger", [](const Trigger& t) -> const std::string& { return t.name; });
    } else if (c.Take("PROCEDURE") || c.Take("PROC") || c.Take("FUNCTION")) {
      erase(routines, c.Name(), "procedure", [](const Routine& r) -> const std::string& { return r.name; });
    } else if (c.Take("INDEX")) {
      // SQL Server names an index within its table: DROP INDEX T.IX, from 2005 also DROP INDEX IX
      // ON T; Oracle within the schema: DROP INDEX IX.
      std::string on_table;
      RefuseReservedName(c, false);
      std::string name = c.Name(oracle ? nullptr : &on_table);
      constexpr uint64_t kSqlServer2005 = 900000000;
      if (!oracle && c.Take("ON")) {
        if (version < kSqlServer2005)
          throw DacError(ErrorKind::kOther, "Incorrect syntax near the keyword 'ON'.", 156, "42000");
        on_table = c.Name();
      }
      if (!oracle && on_table.empty())
        throw DacError(ErrorKind::kOther, "Must specify the table name and index name for the DROP INDEX statement.",
                       159, "42000");
      for (Table& t : tables) {
        if (!on_table.empty() && !SameName(t.name, on_table)) continue;
        // The index of a key goes with its constraint only.
        const bool key = SameName(t.pk_using_index.empty() ? t.pk_name : t.pk_using_index, name);
        auto it = std::find_if(t.indexes.begin(), t.indexes.end(),
                               [&](const Index& i) { return i.using_index.empty() && SameName(i.name, name); });
        if (key || (it != t.indexes.end() && IndexEnforcesKey(t, name))) {
          throw oracle ? DacError(ErrorKind::kOther,
                                  "ORA-02429: cannot drop index used for enforcement of unique/primary key", 2429,
                                  "42000")
                       : DacError(ErrorKind::kOther,
                                  "An explicit DROP INDEX is not allowed on index '" + t.name + "." + name +
                                      "'. It is being used for " + (key ? "PRIMARY KEY" : "UNIQUE KEY") +
                                      " constraint enforcement.",
                                  3723, "42000");
        }
        if (it != t.indexes.end()) {
          RefuseUnread(c, "a clause of DROP INDEX");
          t.indexes.erase(it);
          return true;
        }
      }
      throw oracle ? Missing("index", name)
                   : DacError(ErrorKind::kObjectMissing,
                              "Cannot drop the index '" + on_table + "." + name +
                                  "', because it does not exist or you do not have permission.",
                              3701, "42S02");
    } else {
      return false;
    }
    RefuseUnread(c, "a clause of DROP");
    return true;
  }
  return false;
}

}  // namespace lorvik::dac
