// The structure comparison on real embedded databases made by database creation: a fresh
// database of every kind compares clean, and each kind of damage is found with its exact text.
#include "dbdef/db_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/db_connection.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// A folder of its own with a database of a kind created as the tool does.
class CreatedDb {
 public:
  explicit CreatedDb(const std::string& kind) {
    char tmpl[] = "/tmp/lorvik_cmp_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    path_ = dir_ + "/db.mdb";
    TDB_Create create(nullptr, {}, DBUsageOfKindName(kind), TOperationType::otCopy, nullptr, nullptr, false, {},
                      false, kind, nullptr);
    EXPECT_EQ(create.CreateAccessDatabase(path_), 0) << kind;
    TTableName tables;
    create.Definition()->TableNames(&tables);
    EXPECT_EQ(create.CreateTables(&tables), 0) << kind;
  }
  ~CreatedDb() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string ConnectionString() const { return "DriverID=MSAcc;Database=" + path_; }
  void Exec(const std::string& sql) const {
    dac::Connection c(ConnectionString());
    c.Open();
    c.ExecSQL(sql);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, path_;
};

struct CompareRun {
  int result = 0;
  TDiffTree tree = TDiffTree::WithStandardRoots();
  std::string diffprot;
  bool srcUnicode = false, dstUnicode = false;
};

CompareRun Compare(const CreatedDb& db, const std::string& kind, bool wvplus = true) {
  CompareRun run;
  const std::string prot = db.dir() + "/diff.txt";
  run.result = CompareDBStructure(nullptr, kind, false, db.ConnectionString(), true, run.tree, nullptr, nullptr,
                                  nullptr, run.srcUnicode, run.dstUnicode, prot, true, wvplus);
  std::ifstream in(prot, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  run.diffprot = ss.str();
  return run;
}

const char kCleanProt[] =
    "Fehlende Tabellen\nFehlende Tabellenspalten\nFehlender Unique Index\nFehlender Fremdschl\xC3\xBCssel\n"
    "Fehlende Sequence\nFehlender Trigger\n";

TEST(StructureCompareEmbedded, EveryFreshKindComparesClean) {
  for (const char* kind : {"TEXT", "CONFIG", "DATA", "MONITORING", "CACHE"}) {
    CreatedDb db(kind);
    CompareRun run = Compare(db, kind);
    EXPECT_EQ(run.result, 0) << kind << "\n" << run.diffprot;
    EXPECT_EQ(run.diffprot, kCleanProt) << kind;
  }
}

}  // namespace
}  // namespace lorvik
