// The CONFIG master database of the configuration tests, made by the create tool.
#include <cstdlib>

#include "configdb/config_test_db.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"

namespace lorvik::testing {

// The master file, made once per test program and removed at its end.
const std::string& ConfigMaster() {
  struct Master {
    TestFolder folder{"lorvik_cfgb"};
    std::string path{(folder / "config.mdb").string()};
    Master() {
      const char* before = std::getenv("LORVIK_DEFAULT_USER_PASSWORD");
      const std::string saved = before ? before : "";
      ::setenv("LORVIK_DEFAULT_USER_PASSWORD", kStartPassword, 1);
      {
        TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CONFIG",
                          nullptr);
        EXPECT_EQ(create.CreateAccessDatabase(path), 0);
        TTableName tables;
        create.Definition()->TableNames(&tables);
        EXPECT_EQ(create.CreateTables(&tables), 0);
        EXPECT_EQ(create.FinishAccessDatabase(true), 0);
      }
      // The setting is the process's: other fixtures see it as it was.
      if (before)
        ::setenv("LORVIK_DEFAULT_USER_PASSWORD", saved.c_str(), 1);
      else
        ::unsetenv("LORVIK_DEFAULT_USER_PASSWORD");
    }
  };
  static Master master;
  return master.path;
}

}  // namespace lorvik::testing
