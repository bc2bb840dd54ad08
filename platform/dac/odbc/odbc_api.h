// The ODBC driver manager's functions, from unixODBC loaded at the first ODBC connection or driver
// list instead of at every start: a program that only opens the embedded database never maps it
// (nor its module loader). Used by the ODBC driver files only.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "platform/os/late_library.h"

namespace lorvik::dac::odbc {

inline constexpr const char* kDriverManager = "libodbc.so.2";

#define LORVIK_ODBC_FUNCTION(name) \
  decltype(&::name) name = os::LateFunction<decltype(&::name)>(kDriverManager, #name)
struct DriverManager {
  LORVIK_ODBC_FUNCTION(SQLAllocHandle);
  LORVIK_ODBC_FUNCTION(SQLFreeHandle);
  LORVIK_ODBC_FUNCTION(SQLSetEnvAttr);
  LORVIK_ODBC_FUNCTION(SQLGetDiagRec);
  LORVIK_ODBC_FUNCTION(SQLGetDiagRecW);
  LORVIK_ODBC_FUNCTION(SQLGetInfoW);
  LORVIK_ODBC_FUNCTION(SQLSetConnectAttr);
  LORVIK_ODBC_FUNCTION(SQLDriverConnect);
  LORVIK_ODBC_FUNCTION(SQLDriverConnectW);
  LORVIK_ODBC_FUNCTION(SQLEndTran);
  LORVIK_ODBC_FUNCTION(SQLDisconnect);
  LORVIK_ODBC_FUNCTION(SQLGetConnectAttr);
  LORVIK_ODBC_FUNCTION(SQLGetConnectAttrW);
  LORVIK_ODBC_FUNCTION(SQLCancel);
  LORVIK_ODBC_FUNCTION(SQLDriversW);
  LORVIK_ODBC_FUNCTION(SQLSetStmtAttr);
  LORVIK_ODBC_FUNCTION(SQLPrepare);
  LORVIK_ODBC_FUNCTION(SQLPrepareW);
  LORVIK_ODBC_FUNCTION(SQLFreeStmt);
  LORVIK_ODBC_FUNCTION(SQLDescribeParam);
  LORVIK_ODBC_FUNCTION(SQLBindParameter);
  LORVIK_ODBC_FUNCTION(SQLExecute);
  LORVIK_ODBC_FUNCTION(SQLNumResultCols);
  LORVIK_ODBC_FUNCTION(SQLRowCount);
  LORVIK_ODBC_FUNCTION(SQLMoreResults);
  LORVIK_ODBC_FUNCTION(SQLDescribeCol);
  LORVIK_ODBC_FUNCTION(SQLDescribeColW);
  LORVIK_ODBC_FUNCTION(SQLColAttribute);
  LORVIK_ODBC_FUNCTION(SQLColAttributeW);
  LORVIK_ODBC_FUNCTION(SQLGetData);
  LORVIK_ODBC_FUNCTION(SQLFetch);
  LORVIK_ODBC_FUNCTION(SQLTables);
  LORVIK_ODBC_FUNCTION(SQLTablesW);
  LORVIK_ODBC_FUNCTION(SQLColumns);
  LORVIK_ODBC_FUNCTION(SQLColumnsW);
  LORVIK_ODBC_FUNCTION(SQLPrimaryKeys);
  LORVIK_ODBC_FUNCTION(SQLPrimaryKeysW);
  LORVIK_ODBC_FUNCTION(SQLStatistics);
  LORVIK_ODBC_FUNCTION(SQLStatisticsW);
  LORVIK_ODBC_FUNCTION(SQLForeignKeys);
  LORVIK_ODBC_FUNCTION(SQLForeignKeysW);
  LORVIK_ODBC_FUNCTION(SQLProcedures);
  LORVIK_ODBC_FUNCTION(SQLProceduresW);
  LORVIK_ODBC_FUNCTION(SQLProcedureColumns);
  LORVIK_ODBC_FUNCTION(SQLProcedureColumnsW);
  bool Complete() const {
    return SQLAllocHandle && SQLFreeHandle && SQLSetEnvAttr && SQLGetDiagRec && SQLGetDiagRecW && SQLGetInfoW && SQLSetConnectAttr && SQLDriverConnect && SQLDriverConnectW && SQLEndTran && SQLDisconnect && SQLGetConnectAttr && SQLGetConnectAttrW && SQLCancel && SQLDriversW && SQLSetStmtAttr && SQLPrepare && SQLPrepareW && SQLFreeStmt && SQLDescribeParam && SQLBindParameter && SQLExecute && SQLNumResultCols && SQLRowCount && SQLMoreResults && SQLDescribeCol && SQLDescribeColW && SQLColAttribute && SQLColAttributeW && SQLGetData && SQLFetch && SQLTables && SQLTablesW && SQLColumns && SQLColumnsW && SQLPrimaryKeys && SQLPrimaryKeysW && SQLStatistics && SQLStatisticsW && SQLForeignKeys && SQLForeignKeysW && SQLProcedures && SQLProceduresW && SQLProcedureColumns && SQLProcedureColumnsW;
  }
};
#undef LORVIK_ODBC_FUNCTION

// The functions, loaded on the first call; Complete() is false when the library is missing.
const DriverManager& Odbc();

}  // namespace lorvik::dac::odbc
