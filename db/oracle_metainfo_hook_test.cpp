#include <gtest/gtest.h>

#include "platform/dac/odbc/odbc_driver.h"

namespace lorvik {
namespace {

// Nothing here connects or calls into the database folder first: the builder must be there
// from the program's start, so a plain layer session answers the same whatever ran before.
TEST(OracleMetaInfoHook, OracleSessionsHaveTheDictionaryQueriesFromTheStart) {
  // Take the installed builder out to look at it, and put it back.
  dac::MetaInfoSqlBuilder builder = dac::SetOracleMetaInfoSqlBuilder(nullptr);
  dac::SetOracleMetaInfoSqlBuilder(builder);
  ASSERT_TRUE(builder);

  dac::MetaInfoRequest request;
  request.kind = dac::mkGenerators;
  request.wildcard = "TEIL%";
  dac::ServerInfo server;
  server.server_version = 1900000000;
  dac::MetaInfoSql mine = builder(request, server, false);
  dac::MetaInfoSql every_owner = builder(request, server, true);
  EXPECT_NE(mine.text.find("FROM SYS.ALL_SEQUENCES"), std::string::npos) << mine.text;
  EXPECT_NE(every_owner.text.find("FROM SYS.DBA_SEQUENCES"), std::string::npos) << every_owner.text;
  ASSERT_EQ(mine.params.size(), 1u);
  EXPECT_EQ(mine.params[0].name, "WIL");
  EXPECT_EQ(mine.params[0].value.AsString(), "TEIL%");
}

}  // namespace
}  // namespace lorvik
