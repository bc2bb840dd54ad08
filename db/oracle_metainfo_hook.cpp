// Installation of the Oracle dictionary queries in the ODBC driver.
#include "db/oracle_metainfo_hook.h"

#include <mutex>

#include "db/ddl_oracle.h"
#include "platform/dac/odbc/odbc_driver.h"

namespace lorvik {

void InstallOracleMetaInfoQueries() {
  static std::once_flag once;
  std::call_once(once, [] {
    dac::SetOracleMetaInfoSqlBuilder(
        [](const dac::MetaInfoRequest& request, const dac::ServerInfo& server, bool dba_views) {
          OracleMetaInfoQuery query = BuildOracleMetaInfoQuery(request, server, dba_views);
          return dac::MetaInfoSql{std::move(query.text), std::move(query.params)};
        });
  });
}

}  // namespace lorvik
