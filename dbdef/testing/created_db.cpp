#include "dbdef/testing/created_db.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/connection.h"

namespace lorvik::testing {

CreatedDb::CreatedDb(const std::string& kind) : path_((folder_ / "db.mdb").string()) {
  TDB_Create create(nullptr, {}, DBUsageOfKindName(kind), TOperationType::otCopy, nullptr, nullptr, false, {}, false,
                    kind, nullptr);
  EXPECT_EQ(create.CreateAccessDatabase(path_), 0) << kind;
  TTableName tables;
  create.Definition()->TableNames(&tables);
  EXPECT_EQ(create.CreateTables(&tables), 0) << kind;
  EXPECT_EQ(create.FinishAccessDatabase(true), 0) << kind;
}

CreatedDb::~CreatedDb() = default;

int MakeTablesThenKeys(TDB_XML& x, std::vector<std::string>* script) {
  TTableName names;
  x.TableNames(&names);
  int rc = 0;
  for (const auto& e : names) {
    TFKMemTab* tab = nullptr;
    rc |= x.LoadTable(e->Entry(), tab, true, true, true);
  }
  for (const auto& e : names) rc |= x.DoFKList(e->Entry(), true, script);
  return rc;
}

void CreatedDb::Exec(const std::string& sql) const {
  dac::Connection c(ConnectionString());
  c.Open();
  c.ExecSQL(sql);
}

std::string Sqlite3Output(const std::string& file, const std::string& sql) {
  const std::string cmd = "sqlite3 '" + file + "' \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace lorvik::testing
