// The name of a primary key the copy makes for an index called PRIMARYKEY ("PK_" + the table) on
// a server that takes no such name: within the server's limit (Oracle: 30 bytes), cut between
// characters, as every other name the tool makes from a table's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbdef/db_copy.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/codepage.h"

namespace lorvik {
namespace {

// The name after "CONSTRAINT " in the script's statement of the key.
std::string KeyName(const std::vector<std::string>& script) {
  for (const std::string& line : script) {
    const size_t at = line.find("CONSTRAINT ");
    if (at == std::string::npos || line.find("PRIMARY KEY") == std::string::npos) continue;
    const size_t from = at + 11;
    return line.substr(from, line.find(' ', from) - from);
  }
  return "(no key statement)";
}

// FAILING today for the two long tables: "PK_" goes before the whole name (33 bytes, ORA-00972).
TEST(KeyNameCut, OraclePrimaryKeyNameFits30Bytes) {
  dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
  server.Install();
  for (const std::string& table : {std::string("ABCDEFGHIJ_ABCDEFGHIJ_ABCD"),  // control: "PK_" + 26 fits
                                  std::string("ABCDEFGHIJ_ABCDEFGHIJ_ABCDEFGH"),
                                  std::string("ABCDEFGHIJ_ABCDEFGHIJ_ABCDE\xC3\x84" "X")}) {
    bool textOrConfig = false;
    TDB_Copy copy(nullptr, nullptr, "CACHE", true, "DriverID=Ora;Database=orcl;User_Name=QS;PWD=geheim", true,
                  TOperationType::otActivateOnly, false, false, textOrConfig, nullptr, nullptr, nullptr, nullptr,
                  nullptr, false);
    std::vector<std::string> script;
    ASSERT_EQ(copy.CreateIndex(table, "PRIMARYKEY", {"K"}, true, true, nullptr, script, false, {}, {}, true, script,
                               script, true, false),
              0)
        << copy.LastErrorText;
    const std::string name = KeyName(script);
    EXPECT_LE(name.size(), 30u) << table << ": " << name;
    EXPECT_EQ(os::Utf16ToUtf8(os::Utf8ToUtf16(name)), name) << table << ": cut inside a character";
    EXPECT_TRUE(name.starts_with("PK_ABCDEFGHIJ")) << name;
  }
}

// The same on SQL Server, whose names hold at most 128 UTF-16 units. FAILING today for the long
// table: 131 units.
TEST(KeyNameCut, SqlServerPrimaryKeyNameFits128Units) {
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\n");
  server.Install();
  for (const std::string& table : {std::string(125, 'A'),  // control: "PK_" + 125 fits
                                  std::string(127, 'A') + "\xC3\x84"}) {
    bool textOrConfig = false;
    TDB_Copy copy(nullptr, nullptr, "CACHE", true, "DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=geheim",
                  true, TOperationType::otActivateOnly, false, false, textOrConfig, nullptr, nullptr, nullptr, nullptr,
                  nullptr, false);
    std::vector<std::string> script;
    ASSERT_EQ(copy.CreateIndex(table, "PRIMARYKEY", {"K"}, true, true, nullptr, script, false, {}, {}, true, script,
                               script, true, false),
              0)
        << copy.LastErrorText;
    std::string name = KeyName(script);
    if (name.size() >= 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
    EXPECT_LE(os::Utf8ToUtf16(name).size(), 128u) << name;
    EXPECT_TRUE(name.starts_with("PK_AAA")) << name;
  }
}

}  // namespace
}  // namespace lorvik
