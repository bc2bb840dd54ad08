#include "db/oracle_synonym.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "db/db_connection.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// The Oracle dictionary views, as tables of an embedded database.
class Dictionary {
 public:
  Dictionary() {
    const std::string file = (folder_ / "d.mdb").string();
    dac::CreateAccessDatabase(file);
    conn.SetConnectionString("DriverID=MSAcc;Database=" + file);
    conn.Open();
    for (const char* sql :
         {"CREATE TABLE USER_TABLES (TABLE_NAME VARCHAR(30))",
          "CREATE TABLE USER_VIEWS (VIEW_NAME VARCHAR(30))",
          "CREATE TABLE USER_SYNONYMS (SYNONYM_NAME VARCHAR(30), TABLE_OWNER VARCHAR(30), "
          "TABLE_NAME VARCHAR(30))",
          "CREATE TABLE ALL_SYNONYMS (SYNONYM_NAME VARCHAR(30), TABLE_OWNER VARCHAR(30), "
          "TABLE_NAME VARCHAR(30))",
          "INSERT INTO USER_TABLES VALUES ('TEIL')",
          "INSERT INTO USER_VIEWS VALUES ('V_TEIL')",
          "INSERT INTO USER_SYNONYMS VALUES ('MERKMAL', 'QS', 'MERKMAL_T')",
          "INSERT INTO USER_SYNONYMS VALUES ('TEIL', 'OTHER', 'X')",
          "INSERT INTO ALL_SYNONYMS VALUES ('WERTEVAR', 'PUB', 'WERTEVAR_T')",
          "INSERT INTO ALL_SYNONYMS VALUES ('MERKMAL', 'PUB', 'NOT_THIS')"})
      conn.ExecSQL(sql, false);
  }
  ~Dictionary() { conn.Close(); }
  DADIREZOZAdavizerov conn;

 private:
  lorvik::testing::TestFolder folder_;
};

TEST(OracleSynonym, ResolvesThroughTheDictionary) {
  Dictionary d;
  struct {
    const char* name;
    TDBSystem sys;
    const char* owner_after;
    const char* name_after;
  } cases[] = {
      {"TEIL", TDBSystem::kOracle, "ME", "TEIL"},              // a table of the user stays
      {"V_TEIL", TDBSystem::kOracle, "ME", "V_TEIL"},          // a view too
      {"MERKMAL", TDBSystem::kOracle, "QS", "MERKMAL_T"},      // the user's synonym first
      {"WERTEVAR", TDBSystem::kOracle, "PUB", "WERTEVAR_T"},   // then a public one
      {"NOTHING", TDBSystem::kOracle, "ME", "NOTHING"},
      {"MERKMAL", TDBSystem::kMSSQL, "ME", "MERKMAL"},        // other systems change nothing
      // the name is a value, never SQL (pasted, it would break the first query)
      {"NONE' OR SYNONYM_NAME = 'MERKMAL", TDBSystem::kOracle, "ME", "NONE' OR SYNONYM_NAME = 'MERKMAL"},
  };
  for (const auto& c : cases) {
    std::string owner = "ME", name = c.name;
    ResolveOracleSynonym(d.conn, c.sys, owner, name);
    EXPECT_EQ(owner, c.owner_after) << c.name;
    EXPECT_EQ(name, c.name_after) << c.name;
  }
}

}  // namespace
}  // namespace lorvik
