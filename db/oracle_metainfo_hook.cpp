// The Oracle dictionary queries of this folder, handed to the ODBC driver (which sits below it)
// while the program starts: every Oracle session of a program that links this folder answers
// catalog questions from the dictionary, whatever ran before it.
#include <utility>

#include "db/ddl_oracle.h"
#include "platform/dac/odbc/odbc_driver.h"

namespace lorvik {
namespace {

const bool installed = [] {
  dac::SetOracleMetaInfoSqlBuilder(
      [](const dac::MetaInfoRequest& request, const dac::ServerInfo& server, bool dba_views) {
        OracleMetaInfoQuery query = BuildOracleMetaInfoQuery(request, server, dba_views);
        return dac::MetaInfoSql{std::move(query.text), std::move(query.params)};
      });
  return true;
}();

}  // namespace
}  // namespace lorvik

// Named by the library's link option so that the linker keeps this object (and its installation)
// in every program, although nothing calls into it.
extern "C" bool lorvik_db_oracle_metainfo() { return lorvik::installed; }
