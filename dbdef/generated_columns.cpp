#include "dbdef/generated_columns.h"

#include <algorithm>
#include <iterator>

#include "db/db_dialect.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

std::vector<GeneratedColumn> GeneratedColumns(dac::Connection& Conn, bool Oracle, const std::string& Table,
                                              uint64_t ServerVersion) {
  auto rows = [&](const std::string& sql) {
    dac::Query q(&Conn);
    q.SetSQL(sql);
    q.Open();
    return q.VisibleRows();
  };
  const std::string table = Oracle ? dac::SqlStringLiteral(Table) : MSSQLNameLiteral(Table);
  std::vector<GeneratedColumn> out;
  if (Oracle) {
    constexpr uint64_t kOracle11 = 1100000000;
    if (ServerVersion < kOracle11) return out;
    for (const auto& r : rows("SELECT COLUMN_NAME, DATA_DEFAULT FROM USER_TAB_COLS WHERE TABLE_NAME = " + table +
                              " AND VIRTUAL_COLUMN = 'YES' AND HIDDEN_COLUMN = 'NO'"))
      out.push_back({r[0].AsString(), std::string(os::Trim(r[1].AsString()))});
    return out;
  }
  const auto ids = rows("SELECT id FROM sysobjects WHERE name = " + table + " AND xtype = 'U'" +
                        MSSQLInTableSchema("uid", Table, ServerVersion));
  if (ids.empty()) return out;
  const int64_t id = ids[0][0].AsInt64();
  constexpr uint64_t kSqlServer2005 = 900000000;
  if (ServerVersion >= kSqlServer2005) {
    for (const auto& r : rows("SELECT object_id, name, definition FROM sys.computed_columns"))
      if (r[0].AsInt64() == id) out.push_back({r[1].AsString(), r[2].AsString()});
    return out;
  }
  // SQL Server 2000 keeps a computed column's text in syscomments under the table's id, its
  // number the column's colid.
  const std::string where = " WHERE id = " + std::to_string(id);
  for (const auto& c : rows("SELECT name, colid FROM syscolumns" + where + " AND iscomputed = 1")) {
    std::string text;
    for (const auto& t : rows("SELECT text FROM syscomments" + where + " AND number = " + std::to_string(c[1].AsInt64())))
      text += t[0].AsString();
    if (!text.empty()) out.push_back({c[0].AsString(), text});
  }
  return out;
}

bool ExpressionNamesColumn(const std::string& Expression, const std::string& Column, bool Oracle) {
  if (Oracle) return Expression.find("\"" + Column + "\"") != std::string::npos;
  // Letters beyond ASCII too: the collation takes [änderung] for Änderung.
  return os::SimpleUpperCase(Expression).find(dac::Enclosed(os::SimpleUpperCase(Column), '[', ']')) != std::string::npos;
}

namespace {

// The call whose argument Expression[Begin, End) is, when that argument is the text alone (a
// "(" or "," before it, a ")" or "," after it, or for CAST the word AS): the function's name (upper
// case), which argument it is (0 the first), and the text of its first argument. Empty name when
// the text stands in anything else (an operator, a CASE, a literal's parenthesis).
struct EnclosingCall {
  std::string name;
  int argument = 0;
  std::string first;
  bool beforeAs = false;
};

[[nodiscard]] EnclosingCall CallAround(const std::string& Expr, size_t Begin, size_t End) {
  EnclosingCall call;
  size_t before = Begin;
  while (before > 0 && Expr[before - 1] == ' ') --before;
  size_t after = End;
  while (after < Expr.size() && Expr[after] == ' ') ++after;
  const bool openBefore = before > 0 && (Expr[before - 1] == '(' || Expr[before - 1] == ',');
  call.beforeAs = after + 2 < Expr.size() && Expr.compare(after, 2, "AS") == 0 &&
                  !(os::IsAsciiAlnum(Expr[after + 2]) || Expr[after + 2] == '_');
  const bool closeAfter = after < Expr.size() && (Expr[after] == ')' || Expr[after] == ',');
  if (!openBefore || !(closeAfter || call.beforeAs)) return call;
  int depth = 0, commas = 0;
  size_t open = std::string::npos, lastComma = std::string::npos;
  for (size_t i = Begin; i-- > 0;) {
    if (Expr[i] == ')') ++depth;
    else if (Expr[i] == '(' && depth > 0) --depth;
    else if (Expr[i] == '(') {
      open = i;
      break;
    } else if (Expr[i] == ',' && depth == 0) {
      ++commas;
      lastComma = i;
    }
  }
  if (open == std::string::npos) return call;
  size_t word = open;
  while (word > 0 && Expr[word - 1] == ' ') --word;
  size_t start = word;
  while (start > 0 && (os::IsAsciiAlnum(Expr[start - 1]) || Expr[start - 1] == '_')) --start;
  call.name = os::AsciiUpper(Expr.substr(start, word - start));
  call.argument = commas;
  call.first = Expr.substr(open + 1, (commas > 0 ? lastComma : Begin) - open - 1);
  return call;
}

// The type word of a type as the server keeps it in an expression ("[nvarchar](10)"), upper case.
[[nodiscard]] std::string TypeWord(const std::string& Text) {
  std::string word;
  for (char ch : Text) {
    if (ch == '[' || ch == ']' || ch == ' ') continue;
    if (!os::IsAsciiAlnum(ch) && ch != '_') break;
    word += ch;
  }
  return os::AsciiUpper(word);
}

}  // namespace

bool ComputesOverLargeType(const std::string& Expression, const std::string& Column, bool Oracle,
                           const std::string& LargeType) {
  const std::string expr = Oracle ? Expression : os::SimpleUpperCase(Expression);
  const std::string name = Oracle ? "\"" + Column + "\"" : dac::Enclosed(os::SimpleUpperCase(Column), '[', ']');
  static const char* const kOracle[] = {"LENGTH",  "LENGTHB",  "DBMS_LOB.GETLENGTH", "DBMS_LOB.SUBSTR",
                                        "DBMS_LOB.INSTR", "INSTR", "TO_CHAR", "TO_NCHAR"};
  // SQL Server takes TEXT, NTEXT and IMAGE into DATALENGTH, PATINDEX, SUBSTRING and TEXTPTR only,
  // and converts TEXT into VARCHAR, NTEXT into NVARCHAR, IMAGE into BINARY or VARBINARY explicitly;
  // LEN, UPPER, REPLACE, CHARINDEX and the rest refuse them (8116).
  const std::string large = os::AsciiUpper(std::string(os::Trim(LargeType)));
  auto convertsInto = [&](const std::string& type) {
    const std::string w = TypeWord(type);
    if (large == "TEXT") return w == "VARCHAR";
    if (large == "NTEXT") return w == "NVARCHAR";
    if (large == "IMAGE") return w == "VARBINARY" || w == "BINARY";
    return false;
  };
  for (size_t at = expr.find(name); at != std::string::npos; at = expr.find(name, at + 1)) {
    if (!Oracle) {
      const EnclosingCall call = CallAround(expr, at, at + name.size());
      const std::string& f = call.name;
      const int arg = call.argument;
      bool takes = false;
      if (call.beforeAs) {
        if (f == "CAST" && arg == 0) {
          size_t type = expr.find("AS", at + name.size()) + 2;
          takes = convertsInto(expr.substr(type));
        }
      } else {
        takes = ((f == "DATALENGTH" || f == "SUBSTRING" || f == "TEXTPTR") && arg == 0) ||
                (f == "PATINDEX" && arg == 1) || (f == "CONVERT" && arg == 1 && convertsInto(call.first));
      }
      if (!takes) return true;
      continue;
    }
    size_t before = at;
    while (before > 0 && expr[before - 1] == ' ') --before;
    bool wrapped = false;
    if (before > 0 && expr[before - 1] == '(') {
      size_t word = before - 1;
      while (word > 0 && expr[word - 1] == ' ') --word;
      const std::string head = os::AsciiUpper(expr.substr(0, word));
      auto ends = [&](const char* f) {
        const std::string fn = f;
        return head.size() >= fn.size() && head.compare(head.size() - fn.size(), fn.size(), fn) == 0 &&
               (head.size() == fn.size() || !(os::IsAsciiAlnum(head[head.size() - fn.size() - 1]) ||
                                              head[head.size() - fn.size() - 1] == '_' ||
                                              head[head.size() - fn.size() - 1] == '.'));
      };
      wrapped = std::any_of(std::begin(kOracle), std::end(kOracle), ends);
    }
    if (!wrapped) return true;
  }
  return false;
}

}  // namespace lorvik
