// Parsing the Access DDL forms and rewriting Access expressions for the embedded database.
#include "platform/dac/sqlite/access_sql.h"

#include <algorithm>
#include "platform/os/ascii.h"

#include <cstdlib>

#include "platform/dac/error.h"
#include "platform/dac/sql_scanner.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/value.h"

namespace lorvik::dac {
namespace {

// Access types: one row per type name.
struct TypeRow {
  std::string_view name;
  TFDDataType type;
  TFDDataAttributes attributes;
  const char* sqlite_type;  // "" = derive from size (see DescribeAccessType)
  char sizing;              // 'n' none, 'l' optional length, 'p' precision and scale
};

// Integer columns are stored as "INT", never "INTEGER": an INTEGER primary key would become
// SQLite's row id and number itself, which Access keys do not.
const TypeRow kTypes[] = {
    {"COUNTER", dtInt32, caAutoInc, "INT", 'n'},
    {"AUTOINCREMENT", dtInt32, caAutoInc, "INT", 'n'},
    {"BIT", dtBoolean, 0, "BOOLEAN", 'n'},
    {"YESNO", dtBoolean, 0, "BOOLEAN", 'n'},
    {"LOGICAL", dtBoolean, 0, "BOOLEAN", 'n'},
    {"TINYINT", dtByte, 0, "INT", 'n'},
    {"BYTE", dtByte, 0, "INT", 'n'},
    {"SMALLINT", dtInt16, 0, "INT", 'n'},
    {"SHORT", dtInt16, 0, "INT", 'n'},
    {"INTEGER", dtInt32, 0, "INT", 'n'},
    {"INT", dtInt32, 0, "INT", 'n'},
    {"LONG", dtInt32, 0, "INT", 'n'},
    {"DECIMAL", dtFmtBCD, 0, "DECIMAL", 'p'},
    {"NUMERIC", dtFmtBCD, 0, "DECIMAL", 'p'},
    {"REAL", dtSingle, 0, "REAL", 'n'},
    {"SINGLE", dtSingle, 0, "REAL", 'n'},
    {"FLOAT", dtDouble, 0, "REAL", 'n'},
    {"DOUBLE", dtDouble, 0, "REAL", 'n'},
    {"MONEY", dtCurrency, 0, "MONEY", 'n'},
    {"CURRENCY", dtCurrency, 0, "MONEY", 'n'},
    {"DATETIME", dtDateTime, 0, "DATETIME", 'n'},
    {"DATE", dtDateTime, 0, "DATETIME", 'n'},
    {"TIME", dtDateTime, 0, "DATETIME", 'n'},
    {"TIMESTAMP", dtDateTime, 0, "DATETIME", 'n'},
    {"CHAR", dtWideString, caFixedLen, "TEXT", 'l'},
    {"TEXT", dtWideString, 0, "TEXT", 'l'},
    {"VARCHAR", dtWideString, 0, "TEXT", 'l'},
    {"MEMO", dtWideMemo, caBlobData, "TEXT", 'n'},
    {"LONGTEXT", dtWideMemo, caBlobData, "TEXT", 'n'},
    {"BINARY", dtByteString, 0, "BLOB", 'l'},
    {"VARBINARY", dtByteString, 0, "BLOB", 'l'},
    {"IMAGE", dtBlob, caBlobData, "BLOB", 'n'},
    {"LONGBINARY", dtBlob, caBlobData, "BLOB", 'n'},
    {"OLEOBJECT", dtBlob, caBlobData, "BLOB", 'n'},
    {"UNIQUEIDENTIFIER", dtGUID, 0, "GUID", 'n'},
    {"GUID", dtGUID, 0, "GUID", 'n'},
};

// --- tokens of a DDL statement
struct Tok {
  enum Kind { kWord, kName, kNumber, kString, kPunct, kEnd } kind;
  std::string text;  // word upper-cased? no: as written; names without their quotes
};

std::vector<Tok> Tokenize(const std::string& s) {
  std::vector<Tok> out;
  size_t last_end = std::string::npos;  // end of the token before, to join a sign to its number
  for (const SqlToken& t : SqlTokens(s)) {
    const size_t end = t.begin + t.text.size();
    switch (t.kind) {
      case SqlTokenKind::kQuotedName:
        if (!t.closed) throw DacError(ErrorKind::kOther, "Unclosed name in [" + s + "]", 0, "42000");
        out.push_back({Tok::kName, t.Unquoted()});
        break;
      case SqlTokenKind::kString:
        if (!t.closed) throw DacError(ErrorKind::kOther, "Unclosed text in [" + s + "]", 0, "42000");
        out.push_back({Tok::kString, std::string(t.text)});
        break;
      case SqlTokenKind::kNumber:
        // "-1", "+2", ".5": a sign or point right before the digits belongs to the number.
        if (!out.empty() && out.back().kind == Tok::kPunct && last_end == t.begin &&
            (out.back().text == "-" || out.back().text == "+" || out.back().text == ".")) {
          out.back() = {Tok::kNumber, out.back().text + std::string(t.text)};
        } else {
          out.push_back({Tok::kNumber, std::string(t.text)});
        }
        break;
      case SqlTokenKind::kWord:
        out.push_back({Tok::kWord, std::string(t.text)});
        break;
      case SqlTokenKind::kParam:  // ":NAME" as ":" and the name
        out.push_back({Tok::kPunct, std::string(1, t.text[0])});
        if (t.text.size() > 1) out.push_back({Tok::kWord, t.Unquoted()});
        break;
      default:  // "::" and ":=" one character each
        for (char c : t.text) out.push_back({Tok::kPunct, std::string(1, c)});
        break;
    }
    last_end = end;
  }
  out.push_back({Tok::kEnd, ""});
  return out;
}

class DdlParser {
 public:
  explicit DdlParser(const std::string& sql) : sql_(sql), t_(Tokenize(sql)) {}

  bool Is(const char* word, size_t ahead = 0) const {
    const Tok& t = t_[std::min(pos_ + ahead, t_.size() - 1)];
    return t.kind == Tok::kWord && os::EqualsNoCase(t.text, word);
  }
  bool IsPunct(char c) const { return t_[pos_].kind == Tok::kPunct && t_[pos_].text[0] == c; }
  bool AtEnd() const {
    return t_[pos_].kind == Tok::kEnd || (IsPunct(';') && t_[pos_ + 1].kind == Tok::kEnd);
  }
  // Never past the end token, so a statement that stops early fails on a check, not a read.
  void Skip(size_t n = 1) { pos_ = std::min(pos_ + n, t_.size() - 1); }
  [[noreturn]] void Fail(const std::string& why) const {
    throw DacError(ErrorKind::kOther, "Syntax error in DDL: " + why + " [" + sql_ + "]", 0,
                   "42000");
  }
  void Expect(const char* word) {
    if (!Is(word)) Fail(std::string("expected ") + word);
    Skip();
  }
  void ExpectPunct(char c) {
    if (!IsPunct(c)) Fail(std::string("expected '") + c + "'");
    Skip();
  }
  std::string Name() {
    const Tok& t = t_[pos_];
    if (t.kind != Tok::kWord && t.kind != Tok::kName) Fail("expected a name");
    Skip();
    std::string n = t.text;
    // owner.table: only the last part names the table in a file database.
    while (IsPunct('.') && (t_[pos_ + 1].kind == Tok::kWord || t_[pos_ + 1].kind == Tok::kName)) {
      n = t_[pos_ + 1].text;
      Skip(2);
    }
    return n;
  }
  void End() {
    if (!AtEnd()) Fail("unexpected '" + t_[pos_].text + "'");
  }

  // type [(n[, s])]
  std::string TypeText() {
    if (t_[pos_].kind != Tok::kWord) Fail("expected a type");
    std::string type = os::AsciiUpper(t_[pos_].text);
    Skip();
    if (type == "DOUBLE" && Is("PRECISION")) Skip();
    if (IsPunct('(')) {
      Skip();
      std::vector<std::string> nums;
      while (!IsPunct(')')) {
        if (t_[pos_].kind != Tok::kNumber) Fail("expected a number in the type of a column");
        nums.push_back(t_[pos_].text);
        Skip();
        if (IsPunct(',')) Skip();
        else if (!IsPunct(')')) Fail("expected ')'");
      }
      Skip();
      type += "(";
      for (size_t k = 0; k < nums.size(); ++k) type += (k ? ", " : "") + nums[k];
      type += ")";
    }
    AccessTypeInfo info;
    if (!DescribeAccessType(type, info)) Fail("unknown column type " + type);
    return type;
  }

  // Text of a default expression up to the next top-level comma, ")" or constraint word.
  std::string DefaultText() {
    std::string out;
    int depth = 0;
    while (t_[pos_].kind != Tok::kEnd) {
      if (depth == 0 && (IsPunct(',') || IsPunct(')') || Is("NOT") || Is("NULL") ||
                         Is("PRIMARY") || Is("CONSTRAINT") || Is("UNIQUE")))
        break;
      if (IsPunct('(')) ++depth;
      if (IsPunct(')')) --depth;
      const Tok& t = t_[pos_];
      if (!out.empty() && t.kind != Tok::kPunct && out.back() != '(') out += ' ';
      out += t.kind == Tok::kName ? "[" + t.text + "]" : t.text;
      Skip();
    }
    if (out.empty()) Fail("expected a default value");
    return out;
  }

  // name type [NOT NULL | NULL] [DEFAULT x] (in any order); a column PRIMARY KEY is returned.
  AccessColumn ColumnDef(bool& primary_key) {
    AccessColumn c;
    c.name = Name();
    c.type_name = TypeText();
    for (;;) {
      if (Is("NOT") && Is("NULL", 1)) {
        c.not_null = true;
        Skip(2);
      } else if (Is("NULL")) {
        Skip();
      } else if (Is("DEFAULT")) {
        Skip();
        c.default_text = DefaultText();
      } else if (Is("PRIMARY") && Is("KEY", 1)) {
        primary_key = true;
        Skip(2);
      } else if (Is("CONSTRAINT") && Is("PRIMARY", 2)) {
        Skip(2);  // the key name of a column constraint is not kept
        Expect("PRIMARY");
        Expect("KEY");
        primary_key = true;
      } else {
        break;
      }
    }
    return c;
  }

  std::vector<AccessIndexColumn> ColumnList() {
    ExpectPunct('(');
    std::vector<AccessIndexColumn> cols;
    for (;;) {
      AccessIndexColumn c;
      c.name = Name();
      if (Is("DESC")) {
        c.descending = true;
        Skip();
      } else if (Is("ASC")) {
        Skip();
      }
      cols.push_back(c);
      if (IsPunct(',')) {
        Skip();
        continue;
      }
      break;
    }
    ExpectPunct(')');
    return cols;
  }

  bool Parse(AccessDdl& out) {
    out.text = sql_;
    if (Is("CREATE") && Is("TABLE", 1)) {
      Skip(2);
      out.kind = AccessDdlKind::kCreateTable;
      out.table = Name();
      ExpectPunct('(');
      for (;;) {
        if (Is("CONSTRAINT") || (Is("PRIMARY") && Is("KEY", 1))) {
          std::string name;
          if (Is("CONSTRAINT")) {
            Skip();
            name = Name();
          }
          Expect("PRIMARY");
          Expect("KEY");
          out.constraint_name = name;
          out.key_columns = ColumnList();
        } else {
          bool pk = false;
          out.columns.push_back(ColumnDef(pk));
          if (pk) out.key_columns = {{out.columns.back().name, false}};
        }
        if (IsPunct(',')) {
          Skip();
          continue;
        }
        break;
      }
      ExpectPunct(')');
      End();
      return true;
    }
    if (Is("CREATE") && (Is("INDEX", 1) || (Is("UNIQUE", 1) && Is("INDEX", 2)))) {
      Skip();
      out.kind = AccessDdlKind::kCreateIndex;
      if (Is("UNIQUE")) {
        out.unique = true;
        Skip();
      }
      Skip();
      out.index_name = Name();
      Expect("ON");
      out.table = Name();
      out.key_columns = ColumnList();
      if (Is("WITH")) {  // WITH PRIMARY / DISALLOW NULL / IGNORE NULL
        Skip();
        if (Is("PRIMARY")) {
          out.kind = AccessDdlKind::kAddPrimaryKey;
          out.constraint_name = out.index_name;
          Skip();
        } else if (Is("DISALLOW") || Is("IGNORE")) {
          Skip();
          Expect("NULL");
        } else {
          Fail("expected PRIMARY, DISALLOW NULL or IGNORE NULL after WITH");
        }
      }
      End();
      return true;
    }
    if (Is("DROP") && Is("INDEX", 1)) {
      Skip(2);
      out.kind = AccessDdlKind::kDropIndex;
      out.index_name = Name();
      if (Is("ON")) {
        Skip();
        out.table = Name();
      }
      End();
      return true;
    }
    if (Is("DROP") && Is("TABLE", 1)) {
      Skip(2);
      out.kind = AccessDdlKind::kDropTable;
      out.table = Name();
      End();
      return true;
    }
    if (Is("ALTER") && Is("TABLE", 1)) {
      Skip(2);
      out.table = Name();
      if (Is("ADD") && Is("CONSTRAINT", 1)) {
        Skip(2);
        out.constraint_name = Name();
        if (Is("UNIQUE")) {
          // A unique constraint is kept as a unique index of that name.
          Skip();
          out.kind = AccessDdlKind::kCreateIndex;
          out.unique = true;
          out.index_name = out.constraint_name;
          out.key_columns = ColumnList();
          End();
          return true;
        }
        if (!(Is("PRIMARY") && Is("KEY", 1)))
          Fail("only PRIMARY KEY and UNIQUE constraints can be added to a table of this database");
        Skip(2);
        out.kind = AccessDdlKind::kAddPrimaryKey;
        out.key_columns = ColumnList();
        End();
        return true;
      }
      if (Is("ADD") && Is("PRIMARY", 1)) {
        Skip(2);
        Expect("KEY");
        out.kind = AccessDdlKind::kAddPrimaryKey;
        out.key_columns = ColumnList();
        End();
        return true;
      }
      if (Is("ADD")) {
        Skip();
        if (Is("COLUMN")) Skip();
        out.kind = AccessDdlKind::kAddColumns;
        for (;;) {
          bool pk = false;
          out.columns.push_back(ColumnDef(pk));
          if (pk) Fail("a PRIMARY KEY cannot be declared with ADD COLUMN");
          if (IsPunct(',')) {
            Skip();
            if (Is("COLUMN")) Skip();
            continue;
          }
          break;
        }
        End();
        return true;
      }
      if (Is("ALTER")) {
        Skip();
        if (Is("COLUMN")) Skip();
        out.kind = AccessDdlKind::kAlterColumn;
        bool pk = false;
        out.columns.push_back(ColumnDef(pk));
        End();
        return true;
      }
      if (Is("DROP") && Is("CONSTRAINT", 1)) {
        Skip(2);
        out.kind = AccessDdlKind::kDropConstraint;
        out.constraint_name = Name();
        End();
        return true;
      }
      if (Is("DROP")) {
        Skip();
        if (Is("COLUMN")) Skip();
        out.kind = AccessDdlKind::kDropColumn;
        AccessColumn c;
        c.name = Name();
        out.columns.push_back(c);
        End();
        return true;
      }
      Fail("unsupported ALTER TABLE form");
    }
    return false;
  }

 private:
  std::string sql_;
  std::vector<Tok> t_;
  size_t pos_ = 0;
};

}  // namespace

bool DescribeAccessType(const std::string& type_name, AccessTypeInfo& out) {
  // Read in place: every column of every table passes here, often several times.
  const size_t open = type_name.find('(');
  std::string_view base(type_name.data(), open == std::string::npos ? type_name.size() : open);
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  int nums[2] = {0, 0};
  size_t count = 0;  // numbers in the parentheses; only the first two are kept
  if (open != std::string::npos) {
    const char* c = type_name.c_str() + open + 1;
    while (*c && *c != ')') {
      char* end = nullptr;
      long v = std::strtol(c, &end, 10);
      if (end == c) return false;
      if (count < 2) nums[count] = static_cast<int>(v);
      ++count;
      c = end;
      while (*c == ',' || *c == ' ') ++c;
    }
  }
  if (base.empty()) return false;
  const char first = os::AsciiUpperChar(base.front());
  for (const TypeRow& row : kTypes) {
    // Length and first letter first: most rows differ there, without a call per row.
    if (row.name.size() != base.size() || row.name.front() != first || !os::EqualsNoCase(base, row.name)) continue;
    out = AccessTypeInfo();
    out.data_type = row.type;
    out.attributes = row.attributes;
    out.sqlite_type = row.sqlite_type;
    if (row.sizing == 'n' && count > 0) return false;
    if (row.sizing == 'l') {
      if (count > 1) return false;
      // Without a length Access gives a text 255 characters and binaries 510 bytes; the file
      // itself never cuts a value, so nothing longer is lost.
      out.size = count > 0 ? nums[0] : (row.type == dtByteString ? 510 : 255);
    }
    if (row.sizing == 'p') {
      if (count > 2) return false;
      out.precision = count == 0 ? 18 : nums[0];
      out.scale = count > 1 ? nums[1] : 0;
    }
    if (row.type == dtGUID) out.size = 38;
    return true;
  }
  return false;
}

bool ParseAccessDdl(const std::string& sql, AccessDdl& out) {
  // Cheap test first: the forms all start with CREATE, ALTER or DROP.
  size_t b = sql.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  const char c = os::AsciiUpperChar(sql[b]);
  if (c != 'C' && c != 'A' && c != 'D') return false;
  DdlParser p(sql);
  if (!(p.Is("CREATE") || p.Is("ALTER") || p.Is("DROP"))) return false;
  if (p.Is("CREATE") && !(p.Is("TABLE", 1) || p.Is("INDEX", 1) || p.Is("UNIQUE", 1)))
    return false;  // views, triggers: as written
  if (p.Is("DROP") && !(p.Is("TABLE", 1) || p.Is("INDEX", 1))) return false;
  return p.Parse(out);
}

namespace {

// The body of a #...# literal; the time may also be written with dots (hh.nn.ss), as the
// dialect translation writes Access times.
bool ParseAccessDateLiteral(const std::string& text, DateTime& dt) {
  if (ParseDateTimeText(text, dt)) return true;
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return false;
  std::string colons = text;
  std::replace(colons.begin() + static_cast<std::ptrdiff_t>(blank), colons.end(), '.', ':');
  return ParseDateTimeText(colons, dt);
}

}  // namespace

std::string TranslateAccessSql(const std::string& sql) {
  if (sql.find('@') == std::string::npos && sql.find('#') == std::string::npos && sql.find("]]") == std::string::npos)
    return sql;
  std::string out;
  out.reserve(sql.size());
  SqlScanner scanner(sql);
  SqlToken t;
  while (scanner.Next(t)) {
    if (t.Is(SqlTokenKind::kWord) && os::EqualsNoCase(t.text, "@@IDENTITY")) {
      out += kIdentityFunction;
      out += "()";
      continue;
    }
    // SQLite reads no "]]" inside brackets: such a name goes in double quotes.
    if (t.Is(SqlTokenKind::kQuotedName) && t.closed && t.text.front() == '[' && t.text.find("]]") != std::string_view::npos) {
      out += QuoteSqlName(t.Unquoted(), NameQuote::kDoubleQuotes);
      continue;
    }
    const size_t i = t.begin;
    if ((t.Is(SqlTokenKind::kWord) || t.Is(SqlTokenKind::kPunct)) && t.text.front() == '#' &&
        (i == 0 || !(os::IsAsciiAlnum(sql[i - 1]) || sql[i - 1] == '_'))) {
      size_t e = sql.find('#', i + 1);
      DateTime dt;
      if (e != std::string::npos && e - i <= 32 && ParseAccessDateLiteral(sql.substr(i + 1, e - i - 1), dt)) {
        out += "'" + FormatDateTimeText(dt) + "'";
        scanner.Seek(e + 1);
      } else {
        out += '#';
        scanner.Seek(i + 1);
      }
      continue;
    }
    out += t.text;
  }
  return out;
}

}  // namespace lorvik::dac
