// The columns a server computes from others (SQL Server's computed columns, Oracle's virtual
// columns from 11g): the update script takes them down around a change of a column they name and
// makes them again after it, since neither server changes or drops a column one names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lorvik {
namespace dac {
class Connection;
}

struct GeneratedColumn {
  std::string name;        // as the server holds it
  std::string expression;  // as the server keeps it: "([A]*(2))", "\"A\"*2"
};

// The generated columns of Table (its name as the server holds it) through Conn: SQL Server 2000
// from syscolumns and syscomments, later versions from sys.computed_columns, Oracle from 11g from
// USER_TAB_COLS (its hidden columns of extended statistics left out). Versions are the layer's
// server version numbers. Throws on a catalog error.
[[nodiscard]] std::vector<GeneratedColumn> GeneratedColumns(dac::Connection& Conn, bool Oracle, const std::string& Table,
                                                            uint64_t ServerVersion);

// Whether Expression (as the server keeps it) names Column: SQL Server's bracketed name in any
// case, Oracle's quoted name as it is held.
[[nodiscard]] bool ExpressionNamesColumn(const std::string& Expression, const std::string& Column, bool Oracle);

// Whether Expression cannot be computed once Column (named as ExpressionNamesColumn names it)
// holds the large type LargeType: SQL Server's TEXT, NTEXT and IMAGE enter no operator (402) and
// no function but DATALENGTH, SUBSTRING, PATINDEX (as the text searched), TEXTPTR and a CAST or
// CONVERT into VARCHAR, NVARCHAR or (VAR)BINARY of their own kind (8116 for the others); an Oracle
// virtual column gives no LOB (ORA-54004), so the column must stand inside a function that gives a
// number or a text (LENGTH, DBMS_LOB.SUBSTR, TO_CHAR...).
[[nodiscard]] bool ComputesOverLargeType(const std::string& Expression, const std::string& Column, bool Oracle,
                                         const std::string& LargeType = {});

}  // namespace lorvik
