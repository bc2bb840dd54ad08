// Hands the Oracle dictionary queries to the ODBC driver, which sits below this folder.
#pragma once

namespace lorvik {

// Makes every Oracle session of the ODBC driver answer meta-information requests with
// BuildOracleMetaInfoQuery (instead of the ODBC catalog functions). Call it once before Oracle
// connections read their catalog; calling it again changes nothing. Thread-safe.
void InstallOracleMetaInfoQueries();

}  // namespace lorvik
