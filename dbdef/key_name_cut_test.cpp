// The name of a primary key the copy makes for an index called PRIMARYKEY ("PK_" + the table) on
// a server that takes no such name: within the server's limit (Oracle: 30 bytes), cut between
// characters, as every other name the tool makes from a table's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbdef/db_copy.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/codepage.h"

namespace lorvik {
namespace {

// The name the script's statement gives its key or index ("... CONSTRAINT <name> ..." or
// "CREATE [UNIQUE] INDEX <name> ...").
std::string KeyName(const std::vector<std::string>& script) {
  for (const std::string& line : script)
    for (const char* before : {"CONSTRAINT ", "CREATE INDEX ", "CREATE UNIQUE INDEX "})
      if (const size_t at = line.find(before); at != std::string::npos) {
        const size_t from = at + std::string(before).size();
        return line.substr(from, line.find(' ', from) - from);
      }
  return "(no key statement)";
}

struct KeyKind {
  bool primary, unique;
  const char* prefix;
};
const KeyKind kKeyKinds[] = {{true, true, "PK_"}, {false, true, "U_"}, {false, false, "K_"}};

// The key named after a table ("PK_" + table) is cut to 30 bytes on Oracle, the unique and the plain
// index's names ("U_", "K_") likewise. Two tables that share their first 29 bytes keep names of
// their own.
TEST(KeyNameCut, OraclePrimaryKeyNameFits30Bytes) {
  dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
  server.Install();
  for (const KeyKind& kind : kKeyKinds) {
    std::vector<std::string> names;
    for (const std::string& table : {std::string("ABCDEFGHIJ_ABCDEFGHIJ_ABCD"),  // control: "PK_" + 26 fits
                                     std::string("ABCDEFGHIJ_ABCDEFGHIJ_ABCDEFGH"),
                                     std::string("ABCDEFGHIJ_ABCDEFGHIJ_ABCDEFGX"),
                                     std::string("ABCDEFGHIJ_ABCDEFGHIJ_ABCDE\xC3\x84" "X")}) {
      bool textOrConfig = false;
      TDB_Copy copy(nullptr, nullptr, "CACHE", true, "DriverID=Ora;Database=orcl;User_Name=QS;PWD=geheim", true,
                    TOperationType::otActivateOnly, false, false, textOrConfig, nullptr, nullptr, nullptr, nullptr,
                    nullptr, false);
      std::vector<std::string> script;
      ASSERT_EQ(copy.CreateIndex(table, "PRIMARYKEY", {"K"}, kind.unique, kind.primary, nullptr, script, false, {}, {},
                                 true, script, script, true, false),
                0)
          << copy.LastErrorText;
      const std::string name = KeyName(script);
      EXPECT_LE(name.size(), 30u) << table << ": " << name;
      EXPECT_EQ(os::Utf16ToUtf8(os::Utf8ToUtf16(name)), name) << table << ": cut inside a character";
      EXPECT_TRUE(name.starts_with(std::string(kind.prefix) + "ABCDEFGHIJ")) << name;
      EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << table << ": " << name << " made twice";
      names.push_back(name);
    }
  }
}

// The same on SQL Server, whose names hold at most 128 UTF-16 units. A character beyond U+FFFF (two
// units) is never cut in half.
TEST(KeyNameCut, SqlServerPrimaryKeyNameFits128Units) {
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\n");
  server.Install();
  for (const KeyKind& kind : kKeyKinds)
    for (const std::string& table : {std::string(125, 'A'),  // control: "PK_" + 125 fits
                                     std::string(127, 'A') + "\xC3\x84",
                                     std::string(117, 'A') + "\xF0\x9F\x98\x80" "BCDEFGHIJK"}) {
      bool textOrConfig = false;
      TDB_Copy copy(nullptr, nullptr, "CACHE", true, "DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=geheim",
                    true, TOperationType::otActivateOnly, false, false, textOrConfig, nullptr, nullptr, nullptr,
                    nullptr, nullptr, false);
      std::vector<std::string> script;
      ASSERT_EQ(copy.CreateIndex(table, "PRIMARYKEY", {"K"}, kind.unique, kind.primary, nullptr, script, false, {}, {},
                                 true, script, script, true, false),
                0)
          << copy.LastErrorText;
      std::string name = KeyName(script);
      if (name.size() >= 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
      EXPECT_LE(os::Utf8ToUtf16(name).size(), 128u) << name;
      EXPECT_EQ(os::Utf16ToUtf8(os::Utf8ToUtf16(name)), name) << name << ": cut inside a character";
      EXPECT_TRUE(name.starts_with(std::string(kind.prefix) + "AAA")) << name;
    }
}

}  // namespace
}  // namespace lorvik
