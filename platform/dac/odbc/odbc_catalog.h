// Meta-information of ODBC sessions: the catalog functions laid out as the layer's
// meta-information results, and the rows of a meta-information SELECT (Oracle).
// Internal to the ODBC driver files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dac/driver.h"

namespace lorvik::dac::odbc {

struct ConnectionState;

// Answers req from SQLTables, SQLColumns, SQLStatistics, SQLPrimaryKeys, SQLForeignKeys,
// SQLProcedures and SQLProcedureColumns. An empty schema means the session's own (info.schema).
// Kinds the catalog functions cannot answer (generators, packages ...) give no rows.
// Throws DacError.
void CatalogMetaInfo(const std::shared_ptr<ConnectionState>& state, const ServerInfo& info,
                     const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows);

// Runs a meta-information SELECT (text with :NAME markers) and takes its rows by position into
// the kind's layout: RECNO stays NULL, whole numbers become integers, further columns are cut.
// Throws DacError.
void RunMetaInfoSql(const std::shared_ptr<ConnectionState>& state, TFDPhysMetaInfoKind kind,
                    const std::string& text, const std::vector<Param>& params,
                    std::vector<std::vector<Value>>& rows);

}  // namespace lorvik::dac::odbc
