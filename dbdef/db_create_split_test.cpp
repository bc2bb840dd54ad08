// Copy-mode creation from a source whose characteristic table holds the supplement columns: the
// split into MERKMAL and MERKMAL_ZUS on a server, by the session's column cache or, without a
// session, by one read from the source.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/sys_record.h"
#include "db/sql_dialect.h"
#include "db/structure_caches.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/meta_fields.h"
#include "dbdef/testing/session_db.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

const char kSplitMSSQL[] = "DriverID=MSSQL;Server=test;Database=qs;User_Name=QS;Password=x";

// A creation in copy mode from `source` onto a fresh SQL Server test database.
struct SplitRun {
  explicit SplitRun(const std::string& source, system_rec_t* sys = nullptr, const std::string& fixture = "user QS\n")
      : server("MSSQL", fixture),
        create(sys, source, 3, TOperationType::otCopy, nullptr, nullptr, false, log.path, true, {}, nullptr) {
    server.Install();
    EXPECT_EQ(create.ConnectToServerDB(kSplitMSSQL, true), 0);
    server.ClearRecord();
  }
  struct Log {
    lorvik::testing::TestFolder folder{"lorvik_split"};
    std::string dir{folder.path()};
    std::string path{dir + "/create.log"};
  } log;
  dac::TestServer server;
  TDB_Create create;
};

std::string LogText(const SplitRun& run) {
  std::ifstream in(run.log.path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MakeSmallWideSource(const dac::testing::TempDb& src) {
  auto c = src.Open();
  c->ExecSQL(
      "CREATE TABLE MERKMAL (METEIL INTEGER NOT NULL, MEMERKMAL SMALLINT NOT NULL, MEMERKBEZ TEXT(80), "
      "ME_2601 BYTE, ME_8524 DOUBLE, MEFREI TEXT(10))");
  c->ExecSQL("CREATE TABLE MERKMAL_MASTER (MEMASTERGUID TEXT(38), MEMERKBEZ TEXT(80), ME_8524 DOUBLE)");
  c->ExecSQL("CREATE TABLE MERKMAL_ZUS_OLD (METEIL INTEGER, MEMERKMAL SMALLINT, ME_2601 BYTE)");
  c->ExecSQL("CREATE TABLE MERKMAL_ZUS (METEIL INTEGER, MEMERKMAL SMALLINT)");
}

TEST(WideCharacteristicSplit, StatementsOfBothTablesFromTheSourceCache) {
  dac::testing::TempDb src;
  MakeSmallWideSource(src);
  SplitRun run(src.ConnectionString());
  TDB_Create& create = run.create;

  // Claimed by a supplement field (K2601, K8524); claimed by a main-table field (K2002); no
  // K-field at all (MEFREI, METEIL); unknown to the source.
  const std::pair<const char*, bool> cases[] = {{"ME_2601", true}, {"me_8524", true},  {"MEMERKBEZ", false},
                                                {"MEFREI", false},  {"METEIL", false},  {"ME_9999", false}};
  for (const auto& [column, zus] : cases) EXPECT_EQ(create.UsedByMerkmalZus(column), zus) << column;

  EXPECT_EQ(create.CreateTable("MERKMAL"), 0);
  EXPECT_EQ(create.CreateTable("MERKMAL_ZUS_OLD"), 0);
  EXPECT_EQ(create.CreateTable("MERKMAL_ZUS"), 0);  // the source's leftover one
  EXPECT_EQ(create.CreateTable("MERKMAL_MASTER"), 0);
  EXPECT_EQ(run.server.Statements(),
            (std::vector<std::string>{
                "CREATE TABLE MERKMAL(METEIL INT, MEMERKMAL SMALLINT, MEMERKBEZ VARCHAR(80), MEFREI VARCHAR(10))",
                "CREATE TABLE MERKMAL_ZUS(METEIL INT, MEMERKMAL SMALLINT, ME_2601 TINYINT, ME_8524 FLOAT)",
                "CREATE TABLE MERKMAL_MASTER(MEMASTERGUID VARCHAR(38), MEMERKBEZ VARCHAR(80), ME_8524 FLOAT)"}));
  EXPECT_FALSE(run.server.HasTable("MERKMAL_ZUS_OLD"));
  EXPECT_FALSE(run.server.HasTable("MERKMAL_MASTER_ZUS"));
}

// The split tables take the types creation gives the server's version: SQL Server 2000 has no
// (MAX) types.
TEST(WideCharacteristicSplit, LargeTypesFollowTheServerVersion) {
  dac::testing::TempDb src;
  src.Open()->ExecSQL("CREATE TABLE MERKMAL (METEIL INTEGER NOT NULL, MEMERKMAL SMALLINT NOT NULL, MEBEM MEMO, "
                      "ME_2601 BYTE, MEBILD LONGBINARY)");
  for (const auto& [version, memo, blob] : {std::tuple{"8.00.2039", "TEXT", "IMAGE"},
                                            std::tuple{"15.0.4153.1", "VARCHAR(MAX)", "VARBINARY(MAX)"}}) {
    SCOPED_TRACE(version);
    SplitRun run(src.ConnectionString(), nullptr, std::string("version ") + version + "\nuser QS\n");
    EXPECT_EQ(run.create.CreateTable("MERKMAL"), 0);
    EXPECT_EQ(run.server.Statements(),
              (std::vector<std::string>{
                  "CREATE TABLE MERKMAL(METEIL INT, MEMERKMAL SMALLINT, MEBEM " + std::string(memo) + ", MEBILD " +
                      blob + ")",
                  "CREATE TABLE MERKMAL_ZUS(METEIL INT, MEMERKMAL SMALLINT, ME_2601 TINYINT)"}));
  }
}

// MERKMAL_MASTER gets no supplement table of its own: its claimed columns stay in it, and a copy
// from the wide source carries their values.
TEST(WideCharacteristicSplit, TheMasterTableKeepsItsSupplementColumnsInTheCopy) {
  dac::testing::TempDb src;
  MakeSmallWideSource(src);
  src.Open()->ExecSQL("INSERT INTO MERKMAL_MASTER (MEMASTERGUID, MEMERKBEZ, ME_8524) VALUES ('{M1}', 'Bore', 1.5)");
  SplitRun run(src.ConnectionString());
  ASSERT_EQ(run.create.CreateTable("MERKMAL_MASTER"), 0);
  EXPECT_EQ(run.server.ColumnNames("MERKMAL_MASTER"),
            (std::vector<std::string>{"MEMASTERGUID", "MEMERKBEZ", "ME_8524"}));
  std::vector<std::string> log;
  bool textOrConfig = false;
  TDB_Copy copy(nullptr, nullptr, src.ConnectionString(), true, kSplitMSSQL, true, TOperationType::otCopy, false, false,
                textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, true);
  run.server.ClearRecord();
  (void)copy.CopyAllTablesWithoutValues(false, false);
  const std::vector<dac::RecordedStatement> calls = run.server.Calls();
  const auto insert = std::find_if(calls.begin(), calls.end(), [](const dac::RecordedStatement& c) {
    return c.sql.rfind("INSERT INTO MERKMAL_MASTER", 0) == 0;
  });
  ASSERT_NE(insert, calls.end());
  EXPECT_EQ(insert->sql, "INSERT INTO MERKMAL_MASTER (MEMASTERGUID, MEMERKBEZ, ME_8524) VALUES (:P0, :P1, :P2)");
  ASSERT_EQ(insert->params.size(), 3u);
  EXPECT_EQ(insert->params[2].value, dac::Value(1.5));
}

TEST(WideCharacteristicSplit, SessionCacheDecidesWhenTheSystemHasOne) {
  testing::SharedDataDb();
  dac::testing::TempDb src;
  MakeSmallWideSource(src);
  DataBase_Rec_t session;
  session.DatabaseType = TDBSystem::kAccess;
  session.SessionState = TSessionState::Open;
  session.pDbMerkmalCache = std::make_unique<TDBFieldCache>();
  auto entry = std::make_unique<DBFieldCache_Rec_t>();
  entry->KField_No = 8524;  // a supplement field, known to this session under another column
  session.pDbMerkmalCache->AddObject("MEFREI", std::move(entry));
  system_rec_t sys;
  sys.P_DataBase_Rec = &session;
  SplitRun run(src.ConnectionString(), &sys);
  EXPECT_TRUE(run.create.UsedByMerkmalZus("MEFREI"));
  EXPECT_FALSE(run.create.UsedByMerkmalZus("ME_2601"));
  EXPECT_EQ(run.create.CreateTable("MERKMAL"), 0);
  EXPECT_EQ(run.server.ColumnNames("MERKMAL"),
            (std::vector<std::string>{"METEIL", "MEMERKMAL", "MEMERKBEZ", "ME_2601", "ME_8524"}));
  EXPECT_EQ(run.server.ColumnNames("MERKMAL_ZUS"), (std::vector<std::string>{"METEIL", "MEMERKMAL", "MEFREI"}));

  // A closed session counts as none: the source decides.
  session.SessionState = TSessionState::Closed;
  EXPECT_TRUE(run.create.UsedByMerkmalZus("ME_2601"));
}

TEST(WideCharacteristicSplit, FailuresAreLogged) {
  testing::SharedDataDb();
  dac::testing::TempDb src;
  MakeSmallWideSource(src);
  {
    // A MERKMAL_ZUS the destination holds already: the split fails after the main table.
    SplitRun run(src.ConnectionString());
    run.server.Load("CREATE TABLE MERKMAL_ZUS (METEIL INT)\n");
    EXPECT_EQ(run.create.CreateTable("MERKMAL"), -1);
    EXPECT_NE(LogText(run).find("Error Creating Table : MERKMAL --> "), std::string::npos);
  }
  {
    // A table the source does not hold.
    SplitRun run(src.ConnectionString());
    EXPECT_EQ(run.create.Create_Merkmal_MerkmalZus("MERKMAL_NONE"), -1);
    EXPECT_TRUE(run.server.Statements().empty());
    EXPECT_NE(LogText(run).find("Error Creating Table : MERKMAL_NONE --> "), std::string::npos);
  }
}

// The DATA database with the supplement columns moved into MERKMAL, as an old wide database
// keeps them, and the emptied supplement table kept as MERKMAL_ZUS_OLD.
void WidenCharacteristics(const testing::DataDbCopy& db, std::vector<std::string>& mainCols,
                          std::vector<std::string>& zusCols, bool keepZus = false) {
  dac::Connection c(db.ConnectionString());
  c.Open();
  auto columns = [&](const char* table) {
    dac::MetaInfoRequest req;
    req.kind = dac::mkTableFields;
    req.base_object = table;
    return c.GetMetaInfo(req);
  };
  for (auto m = columns("MERKMAL"); !m->Eof(); m->Next()) mainCols.push_back(meta_fields::TextOf(*m, "COLUMN_NAME"));
  for (auto m = columns("MERKMAL_ZUS"); !m->Eof(); m->Next()) {
    const std::string name = meta_fields::TextOf(*m, "COLUMN_NAME");
    zusCols.push_back(name);
    if (name == "METEIL" || name == "MEMERKMAL") continue;
    const std::string type = GetSQLFieldTypeName(
        TDBSystem::kAccess, static_cast<int>(meta_fields::NumberOf(*m, "COLUMN_DATATYPE")),
        static_cast<int>(meta_fields::NumberOf(*m, "COLUMN_LENGTH")),
        static_cast<int>(meta_fields::NumberOf(*m, "COLUMN_PRECISION")),
        static_cast<int>(meta_fields::NumberOf(*m, "COLUMN_SCALE")), true, false, false, -1, true);
    c.ExecSQL("ALTER TABLE MERKMAL ADD " + name + " " + type);
  }
  if (keepZus) return;
  c.ExecSQL("DROP TABLE MERKMAL_ZUS");
  c.ExecSQL("CREATE TABLE MERKMAL_ZUS_OLD (METEIL INTEGER, MEMERKMAL SMALLINT)");
}

TEST(WideCharacteristicSplit, AWideDataDatabaseSplitsBackIntoTheDefinitionsTables) {
  testing::SharedDataDb();
  testing::DataDbCopy db;
  std::vector<std::string> mainCols, zusCols;
  WidenCharacteristics(db, mainCols, zusCols);
  SplitRun run(db.ConnectionString());
  TTableName tables;
  GetTableNamesOfConnection(*run.create.SourceConnection(), {}, tables);
  EXPECT_EQ(run.create.CreateTables(&tables), 0);
  EXPECT_FALSE(run.server.HasTable("MERKMAL_ZUS_OLD"));
  EXPECT_TRUE(run.server.HasTable("TEIL"));
  // The supplement fields go back where the definition has them. ME_2614 has no K-field, and the
  // group fields ME_5010 to ME_5015 are no K-fields of the characteristic column cache: those
  // stay in the main table.
  std::vector<std::string> zusExpected, mainExpected = mainCols;
  for (const std::string& c : zusCols)
    (c == "ME_2614" || c.rfind("ME_501", 0) == 0 ? mainExpected : zusExpected).push_back(c);
  EXPECT_EQ(mainExpected.size(), mainCols.size() + 7);
  EXPECT_EQ(run.server.ColumnNames("MERKMAL_ZUS"), zusExpected);
  EXPECT_EQ(run.server.ColumnNames("MERKMAL"), mainExpected);
}

TEST(WideCharacteristicSplit, TheRowCopyCarriesTheSupplementValuesIntoMerkmalZus) {
  testing::SharedDataDb();
  testing::DataDbCopy wide;
  std::vector<std::string> mainCols, zusCols;
  WidenCharacteristics(wide, mainCols, zusCols);
  wide.Exec("INSERT INTO TEIL (TETEIL, TETEILNR) VALUES (1, 'P1')");
  wide.Exec("INSERT INTO MERKMAL (METEIL, MEMERKMAL, MEMERKBEZ, ME_2601, ME_8524) VALUES (1, 1, 'Bore', 3, 1.5)");
  wide.Exec("INSERT INTO MERKMAL (METEIL, MEMERKMAL, MEMERKBEZ) VALUES (1, 2, 'Face')");
  // The destination has the definition's two tables, without rows.
  dac::testing::TempDb dest;
  std::filesystem::remove(dest.path());
  {
    TDB_Create create(nullptr, testing::SharedDataDb().ConnectionString(), 3, TOperationType::otCopy, nullptr,
                      nullptr, false, {}, false, {}, nullptr);
    ASSERT_EQ(create.CreateAccessDatabase(dest.path()), 0);
    TTableName tables;
    GetTableNamesOfConnection(*create.SourceConnection(), {}, tables);
    ASSERT_EQ(create.CreateTables(&tables), 0);
    ASSERT_EQ(create.FinishAccessDatabase(true), 0);
  }
  std::vector<std::string> log;
  bool textOrConfig = false;
  {
    TDB_Copy copy(nullptr, nullptr, wide.ConnectionString(), true, dest.ConnectionString(), true,
                  TOperationType::otCopy, false, true, textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, true);
    EXPECT_EQ(copy.CopyAllTablesWithoutValues(false, false), 0) << copy.LastErrorText;
  }
  EXPECT_EQ(testing::Sqlite3Output(dest.path(), "SELECT METEIL, MEMERKMAL, MEMERKBEZ FROM MERKMAL ORDER BY 2"),
            "1|1|Bore\n1|2|Face\n");
  EXPECT_EQ(testing::Sqlite3Output(dest.path(),
                                   "SELECT METEIL, MEMERKMAL, ME_2601, ME_8524 FROM MERKMAL_ZUS ORDER BY 2"),
            "1|1|3|1.5\n1|2||\n");
  EXPECT_NE(std::find(log.begin(), log.end(), "Copy Table : MERKMAL_ZUS"), log.end());

  // A wide destination keeps the values in MERKMAL: nothing goes to its MERKMAL_ZUS as well.
  testing::DataDbCopy wideDest;
  mainCols.clear();
  zusCols.clear();
  WidenCharacteristics(wideDest, mainCols, zusCols, true);
  TDB_Copy toWide(nullptr, nullptr, wide.ConnectionString(), true, wideDest.ConnectionString(), true,
                  TOperationType::otCopy, false, false, textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, true);
  EXPECT_FALSE(toWide.SourceHoldsSupplementColumns());
}

}  // namespace
}  // namespace lorvik
