#include "dbdef/generated_columns.h"

#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"

namespace lorvik {

std::vector<GeneratedColumn> GeneratedColumns(dac::Connection& Conn, bool Oracle, const std::string& Table,
                                              uint64_t ServerVersion) {
  auto rows = [&](const std::string& sql) {
    dac::Query q(&Conn);
    q.SetSQL(sql);
    q.Open();
    return q.VisibleRows();
  };
  const std::string table = dac::SqlStringLiteral(Table);
  std::vector<GeneratedColumn> out;
  if (Oracle) {
    constexpr uint64_t kOracle11 = 1100000000;
    if (ServerVersion < kOracle11) return out;
    for (const auto& r : rows("SELECT COLUMN_NAME, DATA_DEFAULT FROM USER_TAB_COLS WHERE TABLE_NAME = " + table +
                              " AND VIRTUAL_COLUMN = 'YES' AND HIDDEN_COLUMN = 'NO'"))
      out.push_back({r[0].AsString(), std::string(os::Trim(r[1].AsString()))});
    return out;
  }
  const auto ids = rows("SELECT id FROM sysobjects WHERE name = " + table + " AND xtype = 'U'");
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
  return os::AsciiUpper(Expression).find("[" + os::AsciiUpper(Column) + "]") != std::string::npos;
}

bool ComputesOverLargeType(const std::string& Expression, const std::string& Column, bool Oracle) {
  const std::string expr = Oracle ? Expression : os::AsciiUpper(Expression);
  const std::string name = Oracle ? "\"" + Column + "\"" : "[" + os::AsciiUpper(Column) + "]";
  static const char* const kSqlServer[] = {"DATALENGTH"};
  static const char* const kOracle[] = {"LENGTH",  "LENGTHB",  "DBMS_LOB.GETLENGTH", "DBMS_LOB.SUBSTR",
                                        "DBMS_LOB.INSTR", "INSTR", "TO_CHAR", "TO_NCHAR"};
  for (size_t at = expr.find(name); at != std::string::npos; at = expr.find(name, at + 1)) {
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
      if (Oracle)
        wrapped = std::any_of(std::begin(kOracle), std::end(kOracle), ends);
      else
        wrapped = std::any_of(std::begin(kSqlServer), std::end(kSqlServer), ends);
    }
    if (!wrapped) return true;
  }
  return false;
}

}  // namespace lorvik
