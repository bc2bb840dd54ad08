// The test server's columns and rows: column changes that must carry the values the rows hold
// (and are refused where the server refuses them for the values or objects there), and the
// statements that change rows.
#include <algorithm>
#include <functional>

#include "platform/dac/testing/test_server_state.h"
#include "platform/os/number_text.h"

namespace lorvik::dac {
namespace {

bool Is(const std::string& type, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return type == n; });
}
bool IsLob(const std::string& t) { return Is(t, {"CLOB", "NCLOB", "BLOB", "BFILE"}); }
bool IsText(const std::string& t) {
  return t.find("CHAR") != std::string::npos || Is(t, {"TEXT", "NTEXT", "CLOB", "NCLOB", "LONG", "XML"});
}
bool IsBinary(const std::string& t) {
  return Is(t, {"BINARY", "VARBINARY", "IMAGE", "RAW", "BLOB", "LONG RAW"});
}
bool IsInteger(const Column& c) {
  return Is(c.type, {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "BIT"}) ||
         (Is(c.type, {"NUMBER", "DECIMAL", "NUMERIC"}) && c.has_size && c.size > 0 && c.has_scale == false) ||
         (Is(c.type, {"NUMBER", "DECIMAL", "NUMERIC"}) && c.has_scale && c.scale == 0);
}
bool IsNumeric(const std::string& t) {
  return Is(t, {"NUMBER", "DECIMAL", "NUMERIC", "FLOAT", "REAL", "MONEY", "SMALLMONEY", "DOUBLE PRECISION",
                "BINARY_FLOAT", "BINARY_DOUBLE"});
}

// Oracle changes a filled column's type only within these families (and DATE to TIMESTAMP).
std::string OracleFamily(const std::string& t) {
  if (Is(t, {"CHAR", "VARCHAR2", "VARCHAR", "NCHAR", "NVARCHAR2", "NCHAR VARYING"})) return "char";
  if (Is(t, {"NUMBER", "INTEGER", "INT", "SMALLINT", "DECIMAL", "NUMERIC", "FLOAT", "REAL", "DOUBLE PRECISION"}))
    return "number";
  if (t.rfind("TIMESTAMP", 0) == 0) return "timestamp";
  return t;
}

// Characters of a text value (UTF-8), bytes of a binary one.
size_t LengthOf(const Value& v) {
  if (v.type() == ValueType::kBlob) return v.AsBytes().size();
  const std::string s = v.AsString();
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

// Precision (digits) a column of NUMBER, DECIMAL or INTEGER holds; 38 without one.
int PrecisionOf(const Column& c) { return c.has_size && c.size > 0 ? c.size : 38; }

}  // namespace

DacError TestServerState::DuplicateColumn(const std::string& table, const std::string& name, bool in_create) const {
  if (oracle)
    return in_create ? DacError(ErrorKind::kObjectExists, "ORA-00957: duplicate column name", 957, "42S21")
                     : DacError(ErrorKind::kObjectExists, "ORA-01430: column being added already exists in table",
                                1430, "42S21");
  return DacError(ErrorKind::kObjectExists,
                  "Column names in each table must be unique. Column name '" + name + "' in table '" + table +
                      "' is specified more than once.",
                  2705, "42S21");
}

DacError TestServerState::MissingColumn(const Table& table, const std::string& name, const std::string& clause) const {
  if (oracle) return DacError(ErrorKind::kObjectMissing, "ORA-00904: \"" + name + "\": invalid identifier", 904, "42S22");
  return DacError(ErrorKind::kObjectMissing,
                  "ALTER TABLE " + clause + " failed because column '" + name + "' does not exist in table '" +
                      table.name + "'.",
                  4924, "42S22");
}

Value TestServerState::DefaultValue(const Column& col) const {
  if (!col.has_default) return Value::Null();
  std::string text(os::Trim(col.default_text));
  while (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = std::string(os::Trim(text.substr(1, text.size() - 2)));
  std::vector<Token> tokens = Tokenize(text);
  if (tokens.size() == 2 && tokens[0].kind == Token::kWord && os::EqualsNoCase(tokens[0].text, "N")) tokens.erase(tokens.begin());
  if (tokens.size() == 1 && tokens[0].kind == Token::kString) return Value(tokens[0].text);
  const bool minus = tokens.size() == 2 && tokens[0].text == "-";
  if (tokens.size() == 1 + (minus ? 1 : 0) && tokens.back().kind == Token::kNumber) {
    const std::string number = (minus ? "-" : "") + tokens.back().text;
    if (auto i = os::ReadInt64(number)) return Value(*i);
    return Value(Decimal{number});
  }
  return Value::Null();  // NULL, or a function the server runs (GETDATE(), SYSDATE, seq.NEXTVAL)
}

Value TestServerState::StoreAs(const Column& col, const Value& v) const {
  if (v.IsNull()) return v;
  const std::string& t = col.type;
  auto conversion = [&](const char* sql_server_type, int code) {
    const std::string text = v.AsString();
    return oracle ? DacError(ErrorKind::kOther, "ORA-01722: invalid number", 1722, "42000")
                  : DacError(ErrorKind::kOther,
                             code == 245 ? "Conversion failed when converting the nvarchar value '" + text +
                                               "' to data type " + sql_server_type + "."
                                         : std::string("Error converting data type nvarchar to numeric."),
                             code, "22018");
  };
  if (IsText(t)) {
    Value s = v.type() == ValueType::kBlob ? Value(std::string(v.AsBytes().begin(), v.AsBytes().end()))
                                           : Value(v.AsString());
    if (col.has_size && col.size > 0 && LengthOf(s) > static_cast<size_t>(col.size)) {
      throw oracle ? DacError(ErrorKind::kOther,
                              "ORA-12899: value too large for column \"" + col.name + "\" (actual: " +
                                  std::to_string(LengthOf(s)) + ", maximum: " + std::to_string(col.size) + ")",
                              12899, "72000")
                   : DacError(ErrorKind::kOther, "String or binary data would be truncated.", 8152, "22001");
    }
    return s;
  }
  if (IsBinary(t)) {
    if (v.type() == ValueType::kBlob) return v;
    const std::string s = v.AsString();
    return Value(Bytes(s.begin(), s.end()));
  }
  if (IsInteger(col) || IsNumeric(t)) {
    if (v.type() == ValueType::kInt || v.type() == ValueType::kBool) return Value(v.AsInt64());
    if (v.type() == ValueType::kFloat || v.type() == ValueType::kDecimal) return v;
    const std::string text(os::Trim(v.AsString()));
    if (auto i = os::ReadInt64(text)) return Value(*i);
    // Oracle takes a decimal text into an integer column (rounding it); SQL Server refuses it for int.
    if (os::ParseDouble(text) && (oracle || !IsInteger(col))) return Value(Decimal{text});
    throw IsInteger(col) ? conversion(os::AsciiLower(t).c_str(), 245) : conversion("numeric", 8114);
  }
  return v;
}

void TestServerState::RenameColumn(Table& table, const std::string& from, const std::string& to) {
  const int at = ColumnIndex(table, from);
  if (at < 0) {
    throw oracle ? InvalidColumn(from)
                 : DacError(ErrorKind::kObjectMissing,
                            "Either the parameter @objname is ambiguous or the claimed @objtype (COLUMN) is wrong.",
                            15248, "42000");
  }
  if (ColumnIndex(table, to) >= 0 && !os::EqualsNoCase(from, to)) {
    throw oracle ? DacError(ErrorKind::kObjectExists, "ORA-00957: duplicate column name", 957, "42S21")
                 : DacError(ErrorKind::kObjectExists,
                            "Error: The new name '" + to +
                                "' is already in use as a COLUMN name and would cause a duplicate that is not permitted.",
                            15335, "42000");
  }
  const std::string old = table.columns[static_cast<size_t>(at)].name;
  auto follow = [&](std::string& name) {
    if (os::EqualsNoCase(name, old)) name = to;
  };
  table.columns[static_cast<size_t>(at)].name = to;
  for (auto& k : table.pk_columns) follow(k);
  for (Index& i : table.indexes)
    for (auto& [name, desc] : i.columns) follow(name);
  for (ForeignKey& fk : table.fks)
    for (auto& name : fk.columns) follow(name);
  for (Table& other : tables)
    for (ForeignKey& fk : other.fks)
      if (os::EqualsNoCase(fk.ref_table, table.name))
        for (auto& name : fk.ref_columns) follow(name);
}

void TestServerState::RenameTable(const std::string& from, const std::string& to) {
  Table* table = FindTable(from);
  if (table == nullptr) {
    throw oracle ? DacError(ErrorKind::kObjectMissing, "ORA-04043: object " + from + " does not exist", 4043, "42S02")
                 : DacError(ErrorKind::kObjectMissing,
                            "No item by the name of '" + from + "' could be found in the current database '" +
                                catalog + "', given that @itemtype was input as '(null)'.",
                            15225, "42000");
  }
  if (!os::EqualsNoCase(from, to) && NameInUse(to)) {
    if (oracle) throw Exists(to);
    throw DacError(ErrorKind::kObjectExists,
                   "Error: The new name '" + to +
                       "' is already in use as a object name and would cause a duplicate that is not permitted.",
                   15335, "42000");
  }
  const std::string old = table->name;
  table->name = to;
  for (Table& other : tables)
    for (ForeignKey& fk : other.fks)
      if (os::EqualsNoCase(fk.ref_table, old)) fk.ref_table = to;
  for (Trigger& t : triggers)
    if (os::EqualsNoCase(t.table, old)) t.table = to;
}

void TestServerState::DropColumn(Table& table, const std::string& name, bool cascade_constraints) {
  const int at = ColumnIndex(table, name);
  if (at < 0) throw MissingColumn(table, name, "DROP COLUMN");
  const std::string column = table.columns[static_cast<size_t>(at)].name;
  if (table.columns.size() == 1) {
    throw oracle ? DacError(ErrorKind::kOther, "ORA-12983: cannot drop all columns in a table", 12983, "42000")
                 : DacError(ErrorKind::kOther,
                            "ALTER TABLE DROP COLUMN failed because '" + column + "' is the only data column in table '" +
                                table.name + "'. A table must have at least one data column.",
                            4923, "42000");
  }
  auto uses = [&](const std::vector<std::string>& cols) {
    return std::any_of(cols.begin(), cols.end(), [&](const std::string& c) { return os::EqualsNoCase(c, column); });
  };
  auto index_uses = [&](const Index& i) {
    return std::any_of(i.columns.begin(), i.columns.end(), [&](const auto& c) { return os::EqualsNoCase(c.first, column); });
  };
  // Foreign keys of any table that reference this column of this table.
  auto references = [&](const ForeignKey& fk) {
    if (!os::EqualsNoCase(fk.ref_table, table.name)) return false;
    return fk.ref_columns.empty() ? uses(table.pk_columns) : uses(fk.ref_columns);
  };
  if (!oracle) {
    // SQL Server drops no object with a column: every key, index, foreign key and default on it
    // is in the way (error 5074, then 4922).
    std::string objects;
    auto object = [&](const char* what, const std::string& n) {
      objects += std::string("The ") + what + " '" + n + "' is dependent on column '" + column + "'.\n";
    };
    if (uses(table.pk_columns)) object("object", table.pk_name);
    for (const Index& i : table.indexes)
      if (index_uses(i)) object(i.constraint ? "object" : "index", i.name);
    for (const ForeignKey& fk : table.fks)
      if (uses(fk.columns)) object("object", fk.name);
    for (const Table& other : tables)
      for (const ForeignKey& fk : other.fks)
        if (&other != &table && references(fk) && !uses(table.pk_columns)) object("object", fk.name);
    const Column& col = table.columns[static_cast<size_t>(at)];
    if (col.has_default) object("object", col.default_name);
    if (!objects.empty())
      throw DacError(ErrorKind::kOther,
                     objects + "ALTER TABLE DROP COLUMN " + column +
                         " failed because one or more objects access this column.",
                     5074, "42000");
  } else {
    // Oracle drops the column's indexes and its own constraints with it; a key other tables
    // reference, or a constraint over more columns, only with CASCADE CONSTRAINTS.
    bool referenced = false;
    for (const Table& other : tables)
      for (const ForeignKey& fk : other.fks)
        if (references(fk) && !(&other == &table && uses(fk.columns))) referenced = true;
    if (referenced && uses(table.pk_columns) && !cascade_constraints)
      throw DacError(ErrorKind::kOther, "ORA-12992: cannot drop parent key column", 12992, "42000");
    bool multi = uses(table.pk_columns) && table.pk_columns.size() > 1;
    for (const Index& i : table.indexes)
      if (i.constraint && index_uses(i) && i.columns.size() > 1) multi = true;
    for (const ForeignKey& fk : table.fks)
      if (uses(fk.columns) && fk.columns.size() > 1) multi = true;
    if (multi && !cascade_constraints)
      throw DacError(ErrorKind::kOther, "ORA-12991: column is referenced in a multi-column constraint", 12991, "42000");
    for (Table& other : tables)
      std::erase_if(other.fks, [&](const ForeignKey& fk) { return &other != &table && references(fk); });
    if (uses(table.pk_columns)) {
      table.pk_name.clear();
      table.pk_columns.clear();
    }
    std::erase_if(table.indexes, index_uses);
    std::erase_if(table.fks, [&](const ForeignKey& fk) { return uses(fk.columns) || references(fk); });
  }
  table.columns.erase(table.columns.begin() + at);
  for (auto& row : table.rows) row.erase(row.begin() + at);
}

void TestServerState::ModifyOracleColumn(Table& table, Column& existing, const Column& col) {
  const size_t at = static_cast<size_t>(ColumnIndex(table, existing.name));
  const bool filled = std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& r) { return !r[at].IsNull(); });
  if (col.has_type) {
    const std::string& from = existing.type;
    const std::string& to = col.type;
    // Only LONG and LONG RAW become LOBs in place; a LOB becomes nothing else.
    if (IsLob(to) && to != from && !(from == "LONG" && Is(to, {"CLOB", "NCLOB"})) && !(from == "LONG RAW" && to == "BLOB"))
      throw DacError(ErrorKind::kOther, "ORA-22858: invalid alteration of datatype", 22858, "42000");
    if (IsLob(from) && to != from)
      throw DacError(ErrorKind::kOther, "ORA-22859: invalid modification of columns", 22859, "42000");
    if (filled) {
      const std::string f = OracleFamily(from), g = OracleFamily(to);
      if (f != g && !(from == "DATE" && g == "timestamp"))
        throw DacError(ErrorKind::kOther, "ORA-01439: column to be modified must be empty to change datatype", 1439,
                       "42000");
      if (f == "number" && (PrecisionOf(col) < PrecisionOf(existing) || col.scale < existing.scale))
        throw DacError(ErrorKind::kOther, "ORA-01440: column to be modified must be empty to decrease precision or scale",
                       1440, "42000");
      for (const auto& row : table.rows)
        if (col.has_size && col.size > 0 && !row[at].IsNull() && !IsNumeric(to) && !IsInteger(col) &&
            LengthOf(row[at]) > static_cast<size_t>(col.size))
          throw DacError(ErrorKind::kOther, "ORA-01441: cannot decrease column length because some value is too big",
                         1441, "42000");
    }
    Column changed = existing;
    changed.type = col.type;
    changed.has_size = col.has_size;
    changed.size = col.size;
    changed.has_scale = col.has_scale;
    changed.scale = col.scale;
    for (auto& row : table.rows) row[at] = StoreAs(changed, row[at]);
    existing = changed;
  }
  if (col.null_given) {
    if (col.not_null == existing.not_null) {
      throw col.not_null
          ? DacError(ErrorKind::kOther, "ORA-01442: column to be modified to NOT NULL is already NOT NULL", 1442, "42000")
          : DacError(ErrorKind::kOther, "ORA-01451: column to be modified to NULL cannot be modified to NULL", 1451,
                     "42000");
    }
    if (col.not_null && std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& r) { return r[at].IsNull(); }))
      throw DacError(ErrorKind::kOther, "ORA-02296: cannot enable (" + schema + ".) - null values found", 2296, "23000");
    existing.not_null = col.not_null;
    existing.key_not_null = false;
  }
  if (col.has_default) {
    existing.has_default = true;
    existing.default_text = col.default_text;
  }
}

void TestServerState::AlterSqlServerColumn(Table& table, Column& existing, Column col) {
  const size_t at = static_cast<size_t>(ColumnIndex(table, existing.name));
  const std::string column = existing.name;
  // SQL Server 2000 alters no text, ntext, image or timestamp column.
  constexpr uint64_t kSqlServer2005 = 900000000;
  if (version < kSqlServer2005 && Is(existing.type, {"TEXT", "NTEXT", "IMAGE", "TIMESTAMP"}))
    throw DacError(ErrorKind::kOther,
                   "Cannot alter column '" + column + "' because it is '" + os::AsciiLower(existing.type) + "'.", 4928,
                   "42000");
  const bool same_type = existing.type == col.type;
  const bool same_size = same_type && existing.size == col.size && existing.scale == col.scale &&
                         existing.has_size == col.has_size;
  // A variable-length column may grow under an index or UNIQUE constraint; a default allows a
  // new length, precision or scale of the same type.
  const bool grows = same_type && Is(col.type, {"VARCHAR", "NVARCHAR", "VARBINARY"}) &&
                     (col.size == 0 || (existing.size != 0 && col.size >= existing.size));
  auto uses = [&](const std::vector<std::string>& cols) {
    return std::any_of(cols.begin(), cols.end(), [&](const std::string& c) { return os::EqualsNoCase(c, column); });
  };
  std::string objects;
  auto object = [&](const char* what, const std::string& n) {
    objects += std::string("The ") + what + " '" + n + "' is dependent on column '" + column + "'.\n";
  };
  if (!same_size) {
    if (uses(table.pk_columns)) object("object", table.pk_name);
    for (const ForeignKey& fk : table.fks)
      if (uses(fk.columns)) object("object", fk.name);
    for (const Index& i : table.indexes)
      if (!grows && std::any_of(i.columns.begin(), i.columns.end(), [&](const auto& c) { return os::EqualsNoCase(c.first, column); }))
        object(i.constraint ? "object" : "index", i.name);
    if (existing.has_default && !same_type) object("object", existing.default_name);
  }
  if (!objects.empty())
    throw DacError(ErrorKind::kOther,
                   objects + "ALTER TABLE ALTER COLUMN " + column + " failed because one or more objects access this column.",
                   5074, "42000");
  if (col.not_null && std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& r) { return r[at].IsNull(); }))
    throw DacError(ErrorKind::kConstraintViolated,
                   "Cannot insert the value NULL into column '" + column + "', table '" + catalog + "." + schema + "." +
                       table.name + "'; column does not allow nulls. UPDATE fails.",
                   515, "23000");
  // SQL Server's ALTER COLUMN gives type and nullability; the default is a constraint of its
  // own and stays.
  col.identity = existing.identity;
  col.has_default = existing.has_default;
  col.default_text = existing.default_text;
  col.default_name = existing.default_name;
  col.default_id = existing.default_id;
  for (auto& row : table.rows) row[at] = StoreAs(col, row[at]);
  existing = col;
}

}  // namespace lorvik::dac

// ---- rows

namespace lorvik::dac {
namespace {

// A value of a row statement: a literal, a parameter, a column of the row, or something this
// server does not compute.
struct Expr {
  enum Kind { kConst, kColumn, kUnknown } kind = kUnknown;
  Value value;
  size_t column = 0;
  Value Eval(const std::vector<Value>& row) const { return kind == kColumn ? row[column] : value; }
};

// Conversions that keep the value (the target column's type decides how it is stored).
constexpr std::string_view kKeepingFunctions[] = {"TO_CLOB", "TO_NCLOB", "TO_BLOB", "TO_CHAR", "TO_NCHAR",
                                                  "TO_NUMBER", "TO_LOB", "CAST", "CONVERT", "TO_DATE"};
// Oracle's package functions of the same kind (PACKAGE.FUNCTION).
constexpr std::string_view kKeepingPackageFunctions[] = {"UTL_RAW.CAST_TO_VARCHAR2", "UTL_RAW.CAST_TO_RAW",
                                                         "DBMS_LOB.SUBSTR"};

bool EndsExpr(const Token& t) {
  if (t.kind == Token::kPunct) return t.text == "," || t.text == ")";
  return t.kind == Token::kWord && (os::EqualsNoCase(t.text, "FROM") || os::EqualsNoCase(t.text, "WHERE") ||
                                    os::EqualsNoCase(t.text, "AND") || os::EqualsNoCase(t.text, "AS"));
}

class RowReader {
 public:
  RowReader(TestServerState& s, Cursor& c, const std::vector<Param>& params) : s_(s), c_(c), params_(params) {}

  // One expression up to the next ",", ")", FROM, WHERE or AND; columns are looked up in table
  // (none: a column is unknown).
  Expr Read(const Table* table) {
    Expr e = Primary(table);
    // Operators: beyond this server.
    bool more = false;
    while (const Token* t = c_.Peek()) {
      if (EndsExpr(*t)) break;
      more = true;
      if (t->text == "(") c_.Parenthesised();
      else c_.Skip();
    }
    if (more) e.kind = Expr::kUnknown;
    return e;
  }

  // WHERE conditions joined by AND on the table's columns; false when beyond this server.
  bool Conditions(const Table& table, std::vector<std::function<bool(const std::vector<Value>&)>>& out) {
    for (;;) {
      const Token* name = c_.Peek();
      if (name == nullptr || (name->kind != Token::kWord && name->kind != Token::kQuoted)) return false;
      const std::string column = c_.Name();
      const int at = TestServerState::ColumnIndex(table, column);
      if (at < 0) throw s_.InvalidColumn(column);
      const size_t i = static_cast<size_t>(at);
      if (c_.TakeAll({"IS", "NOT", "NULL"})) {
        out.push_back([i](const auto& r) { return !r[i].IsNull(); });
      } else if (c_.TakeAll({"IS", "NULL"})) {
        out.push_back([i](const auto& r) { return r[i].IsNull(); });
      } else {
        std::string op;
        if (c_.Take("=")) op = "=";
        else if (c_.TakeAll({"<", ">"}) || c_.TakeAll({"!", "="})) op = "<>";
        else if (c_.Take("LIKE")) op = "LIKE";
        else return false;
        Expr e = Read(&table);
        if (e.kind == Expr::kUnknown) return false;
        const bool oracle = s_.oracle;
        out.push_back([i, op, e, oracle](const auto& r) {
          const Value a = r[i], b = e.Eval(r);
          if (a.IsNull() || b.IsNull()) return false;
          if (op == "LIKE") return LikeMatch(a.AsString(), b.AsString(), !oracle);
          const bool equal = CompareValues(a, b, !oracle) == 0;
          return op == "=" ? equal : !equal;
        });
      }
      if (c_.AtEnd()) return true;
      if (!c_.Take("AND")) return false;
    }
  }

 private:
  Expr Primary(const Table* table) {
    Expr e;
    const Token* t = c_.Peek();
    if (t == nullptr) return e;
    const bool packaged =
        t->kind == Token::kWord && c_.Peek(1) != nullptr && c_.Peek(1)->text == "." && c_.Peek(2) != nullptr &&
        c_.Peek(3) != nullptr && c_.Peek(3)->text == "(" &&
        std::any_of(std::begin(kKeepingPackageFunctions), std::end(kKeepingPackageFunctions),
                    [&](std::string_view f) { return os::EqualsNoCase(t->text + "." + c_.Peek(2)->text, f); });
    if (packaged) {
      c_.Skip();
      c_.Skip();
      t = c_.Peek();
    }
    if (t->kind == Token::kString) {
      c_.Skip();
      e = {Expr::kConst, Value(t->text)};
    } else if (t->kind == Token::kWord && os::EqualsNoCase(t->text, "N") && c_.Peek(1) != nullptr &&
               c_.Peek(1)->kind == Token::kString && c_.Peek(1)->begin == t->begin + 1) {
      c_.Skip();
      e = {Expr::kConst, Value(c_.Peek()->text)};
      c_.Skip();
    } else if (t->kind == Token::kNumber || (t->text == "-" && c_.Peek(1) != nullptr && c_.Peek(1)->kind == Token::kNumber)) {
      std::string number;
      if (t->text == "-") {
        number = "-";
        c_.Skip();
      }
      number += c_.Peek()->text;
      c_.Skip();
      auto i = os::ReadInt64(number);
      e = {Expr::kConst, i ? Value(*i) : Value(Decimal{number})};
    } else if (c_.Take("NULL")) {
      e = {Expr::kConst, Value::Null()};
    } else if (t->kind == Token::kPunct && (t->text == ":" || t->text == "?")) {
      c_.Skip();
      if (t->text == ":") c_.Skip();  // the name
      if (next_param_ < params_.size()) e = {Expr::kConst, params_[next_param_].value};
      ++next_param_;
    } else if (t->kind == Token::kWord && c_.Peek(1) != nullptr && c_.Peek(1)->text == "(") {
      const bool keeps = packaged || std::any_of(std::begin(kKeepingFunctions), std::end(kKeepingFunctions),
                                                 [&](std::string_view f) { return os::EqualsNoCase(t->text, f); });
      const bool convert = os::EqualsNoCase(t->text, "CONVERT");
      if (!keeps) {
        c_.Skip();
        c_.Parenthesised();
        return e;
      }
      c_.Skip();
      c_.Take("(");
      if (convert) {  // CONVERT(type, value [, style])
        while (!c_.AtEnd() && !c_.Take(",")) {
          if (c_.Peek()->text == "(") c_.Parenthesised();
          else c_.Skip();
        }
      }
      e = Read(table);
      // The rest of the call: CAST's "AS type", TO_CHAR's format, CONVERT's style.
      int depth = 1;
      while (!c_.AtEnd() && depth > 0) {
        if (c_.Peek()->text == "(") ++depth;
        if (c_.Peek()->text == ")") --depth;
        c_.Skip();
      }
    } else if (t->kind == Token::kWord || t->kind == Token::kQuoted) {
      const std::string name = c_.Name();
      if (table == nullptr) throw s_.InvalidColumn(name);
      const int at = TestServerState::ColumnIndex(*table, name);
      if (at < 0) throw s_.InvalidColumn(name);
      e = {Expr::kColumn, {}, static_cast<size_t>(at)};
    }
    return e;
  }

  TestServerState& s_;
  Cursor& c_;
  const std::vector<Param>& params_;
  size_t next_param_ = 0;
};

}  // namespace

bool TestServerState::ApplyDml(const std::string& sql, const std::vector<Param>& params) {
  std::vector<Token> tokens = Tokenize(sql);
  Cursor c(tokens, oracle);
  RowReader reader(*this, c, params);
  rows_affected = 0;
  // SQL Server: IF EXISTS (...) <statement>: the statement runs on rows that exist anyway.
  if (!oracle && c.TakeAll({"IF", "EXISTS"})) c.Parenthesised();
  const size_t start = c.pos();
  if (!oracle && !c.Take("EXEC")) c.Take("EXECUTE");
  if (oracle || !c.Take("sp_rename")) c.set_pos(start);
  else {
    std::vector<std::string> args;
    while (const Token* t = c.Peek()) {
      if (t->kind == Token::kString) args.push_back(t->text);
      c.Skip();
    }
    if (args.size() < 2) throw DacError(ErrorKind::kOther, "Procedure or function 'sp_rename' expects parameter '@newname', which was not supplied.", 201, "42000");
    if (args.size() > 2 && os::EqualsNoCase(args[2], "COLUMN")) {
      const size_t dot = args[0].rfind('.');
      Table* table = dot == std::string::npos ? nullptr : FindTable(args[0].substr(0, dot));
      if (table == nullptr)
        throw DacError(ErrorKind::kObjectMissing,
                       "Either the parameter @objname is ambiguous or the claimed @objtype (COLUMN) is wrong.", 15248,
                       "42000");
      RenameColumn(*table, args[0].substr(dot + 1), args[1]);
    } else {
      RenameTable(args[0], args[1]);
    }
    return true;
  }
  if (!oracle && c.TakeAll({"SET", "IDENTITY_INSERT"})) {
    const std::string name = c.Name();
    RequireTable(name);
    identity_insert = c.Take("ON") ? name : std::string();
    return true;
  }
  if (oracle && c.Take("RENAME")) {
    const std::string from = c.Name();
    if (!c.Take("TO")) throw DacError(ErrorKind::kOther, "ORA-00946: missing TO keyword", 946, "42000");
    RenameTable(from, c.Name());
    return true;
  }
  // NOT NULL holds for every row a statement writes.
  auto check_not_null = [&](const Table& table, const std::vector<Value>& row, bool insert) {
    for (size_t i = 0; i < table.columns.size(); ++i) {
      const Column& col = table.columns[i];
      if (!col.not_null || !row[i].IsNull()) continue;
      const std::string quoted = "(\"" + schema + "\".\"" + table.name + "\".\"" + col.name + "\")";
      throw oracle ? DacError(ErrorKind::kConstraintViolated,
                              insert ? "ORA-01400: cannot insert NULL into " + quoted
                                     : "ORA-01407: cannot update " + quoted + " to NULL",
                              insert ? 1400 : 1407, "23000")
                   : DacError(ErrorKind::kConstraintViolated,
                              "Cannot insert the value NULL into column '" + col.name + "', table '" + catalog + "." +
                                  schema + "." + table.name + "'; column does not allow nulls. " +
                                  (insert ? "INSERT" : "UPDATE") + " fails.",
                              515, "23000");
    }
  };
  if (c.Take("INSERT")) {
    c.Take("INTO");
    Table* table = FindTable(c.Name());
    if (table == nullptr) return false;
    std::vector<size_t> targets;
    if (c.Peek() != nullptr && c.Peek()->text == "(") {
      for (auto& [name, desc] : c.NameList()) {
        const int at = ColumnIndex(*table, name);
        if (at < 0) throw InvalidColumn(name);
        targets.push_back(static_cast<size_t>(at));
      }
    } else {
      for (size_t i = 0; i < table->columns.size(); ++i)
        if (oracle || !table->columns[i].identity) targets.push_back(i);
    }
    for (size_t i : targets) {
      if (!oracle && table->columns[i].identity && !os::EqualsNoCase(identity_insert, table->name))
        throw DacError(ErrorKind::kOther,
                       "Cannot insert explicit value for identity column in table '" + table->name +
                           "' when IDENTITY_INSERT is set to OFF.",
                       544, "23000");
    }
    // The source rows: one of VALUES, or those of INSERT ... SELECT.
    std::vector<std::vector<Value>> sources;
    const Table* from = nullptr;
    std::vector<Expr> exprs;
    if (c.Take("VALUES")) {
      if (!c.Take("(")) return false;
      while (!c.Take(")")) {
        if (c.AtEnd()) return false;
        if (c.Take(",")) continue;
        exprs.push_back(reader.Read(nullptr));
      }
      sources.push_back({});
    } else if (c.Take("SELECT")) {
      // The select list's columns belong to the FROM table, which comes after it.
      const size_t list = c.pos();
      int depth = 0;
      while (!c.AtEnd() && !(depth == 0 && c.Peek()->kind == Token::kWord && os::EqualsNoCase(c.Peek()->text, "FROM"))) {
        if (c.Peek()->text == "(") ++depth;
        if (c.Peek()->text == ")") --depth;
        c.Skip();
      }
      if (!c.Take("FROM")) return false;
      const std::string source = c.Name();
      if (oracle && os::EqualsNoCase(source, "DUAL")) {
        sources.push_back({});
      } else {
        from = FindTable(source);
        if (from == nullptr) throw oracle ? Missing("table", source) : InvalidObject(source);
        sources = from->rows;
      }
      const size_t end = c.pos();
      c.set_pos(list);
      for (;;) {
        exprs.push_back(reader.Read(from));
        if (!c.Take(",")) break;
      }
      c.set_pos(end);
      if (c.Take("WITH")) c.Parenthesised();  // table hints
      if (!c.AtEnd()) return false;  // a WHERE or join: beyond this server
    } else {
      return false;
    }
    if (exprs.size() != targets.size()) {
      const bool fewer = exprs.size() < targets.size();
      throw oracle ? DacError(ErrorKind::kOther, fewer ? "ORA-00947: not enough values" : "ORA-00913: too many values",
                              fewer ? 947 : 913, "21S01")
                   : DacError(ErrorKind::kOther,
                              fewer ? "There are more columns in the INSERT statement than values specified in the "
                                      "VALUES clause. The number of values in the VALUES clause must match the number "
                                      "of columns specified in the INSERT statement."
                                    : "There are fewer columns in the INSERT statement than values specified in the "
                                      "VALUES clause. The number of values in the VALUES clause must match the number "
                                      "of columns specified in the INSERT statement.",
                              fewer ? 109 : 110, "21S01");
    }
    if (std::any_of(exprs.begin(), exprs.end(), [](const Expr& e) { return e.kind == Expr::kUnknown; })) return true;
    std::vector<std::vector<Value>> added;
    for (const auto& source : sources) {
      std::vector<Value> row;
      for (size_t i = 0; i < table->columns.size(); ++i) {
        const Column& col = table->columns[i];
        Value v = DefaultValue(col);
        if (col.identity) {
          int64_t last = 0;
          for (const auto& r : table->rows)
            if (!r[i].IsNull()) last = std::max(last, r[i].AsInt64());
          for (const auto& r : added)
            if (!r[i].IsNull()) last = std::max(last, r[i].AsInt64());
          v = Value(last + 1);
        }
        row.push_back(v);
      }
      for (size_t k = 0; k < targets.size(); ++k)
        row[targets[k]] = StoreAs(table->columns[targets[k]], exprs[k].Eval(source));
      check_not_null(*table, row, true);
      added.push_back(std::move(row));
    }
    rows_affected = static_cast<int64_t>(added.size());
    table->rows.insert(table->rows.end(), added.begin(), added.end());
    return true;
  }
  if (c.Take("UPDATE")) {
    Table* table = FindTable(c.Name());
    if (table == nullptr) return false;
    if (!c.Take("SET")) return false;
    std::vector<std::pair<size_t, Expr>> sets;
    for (;;) {
      const std::string name = c.Name();
      const int at = ColumnIndex(*table, name);
      if (at < 0) throw InvalidColumn(name);
      if (!c.Take("=")) return false;
      sets.emplace_back(static_cast<size_t>(at), reader.Read(table));
      if (!c.Take(",")) break;
    }
    std::vector<std::function<bool(const std::vector<Value>&)>> conditions;
    if (c.Take("WHERE") && !reader.Conditions(*table, conditions)) return true;
    if (!c.AtEnd()) return true;
    if (std::any_of(sets.begin(), sets.end(), [](const auto& s) { return s.second.kind == Expr::kUnknown; })) return true;
    std::vector<std::vector<Value>> rows = table->rows;
    for (auto& row : rows) {
      if (!std::all_of(conditions.begin(), conditions.end(), [&](const auto& f) { return f(row); })) continue;
      ++rows_affected;
      const std::vector<Value> before = row;
      for (const auto& [i, e] : sets) row[i] = StoreAs(table->columns[i], e.Eval(before));
      check_not_null(*table, row, false);
    }
    table->rows = std::move(rows);
    return true;
  }
  if (c.Take("DELETE")) {
    c.Take("FROM");
    Table* table = FindTable(c.Name());
    if (table == nullptr) return false;
    std::vector<std::function<bool(const std::vector<Value>&)>> conditions;
    if (c.Take("WHERE") && !reader.Conditions(*table, conditions)) return true;
    rows_affected = static_cast<int64_t>(std::erase_if(table->rows, [&](const auto& row) {
      return std::all_of(conditions.begin(), conditions.end(), [&](const auto& f) { return f(row); });
    }));
    return true;
  }
  return false;
}

}  // namespace lorvik::dac
