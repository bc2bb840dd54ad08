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

}  // namespace lorvik
