#include "system/data_db_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "catalogs/catalog_access.h"
#include "configdb/config_db_rec.h"
#include "configdb/lorvik_user.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "datamodel/kernel_data.h"
#include "db/db_query_cmd_allg.h"
#include "db/table_names_of_db.h"
#include "dbdef/testing/config_db_fixture.h"
#include "dbdef/testing/created_db.h"
#include "dbdef/testing/session_db.h"
#include "platform/dac/testing/test_exec.h"
#include "system/system_start.h"

namespace lorvik {
namespace {

using testing::DataDbCopy;
using testing::Sqlite3Output;

// The text parts of the lines a category log holds.
std::vector<std::string> LogTexts(const std::string& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.rfind('\t') + 1));
  return out;
}

std::vector<std::string> g_boxes;
int32_t CaptureBox(const DialogBoxRequest& r) {
  g_boxes.push_back(r.message);
  return modal_result::OK;
}

class DataDbSession : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    previous_ = SetDialogBoxHook([](const DialogBoxRequest& r) {
      g_boxes.push_back(r.message);
      return modal_result::OK;
    });
    log_ = db_.dir() + "/init.log";
    sys_.LogfileCategories = {"Logfile_Initialization=" + log_};
    sys_.path_tmp = db_.dir();
    args_.sys_B = &sys_;
    args_.DataBase = &rec_;
    args_.FDConnectionString = db_.ConnectionString();
    args_.DialogBox = &CaptureBox;
  }
  void TearDown() override {
    close_db(&rec_, nullptr, nullptr);
    SetDialogBoxHook(previous_);
  }

  DataDbCopy db_;
  std::string log_;
  sys_B_rec_t sys_;
  DataBase_Rec_t* rec_ = nullptr;
  TInitDbArgs args_;
  DialogBoxHook previous_;
};

const std::vector<std::string> kOpenLog = {
    "Database initialization 1",
    "Database initialization before OpenDB",
    "Database initialization after OpenDB",
    "Database initialization after GetDatabaseType",
    "Database initialization after GetLORVIKTableNames",
    "Database initialization after LoadDBXXXXStruct_IntoCache",
    "Database initialization after ModifyTextFieldInTable",
    "Database initialization after LoadDBYYYYStruct_IntoCache",
    "Database initialization after DoDatabaseInitialization",
    "Database initialization after CheckStoredProcedure",
    "Database initialization finished",
};

TEST_F(DataDbSession, OpensAnEmbeddedDataDatabaseAndKeepsItsDatabaseId) {
  ASSERT_EQ(init_db(args_), 0);
  ASSERT_NE(rec_, nullptr);
  EXPECT_PRED2(dac::IsSystem, rec_->DatabaseType, TDBSystem::kAccess);
  EXPECT_EQ(rec_->SessionState, TSessionState::Open);
  EXPECT_EQ(LogTexts(log_), kOpenLog);
  // The embedded file keeps both configuration columns as 255-character texts: widened at this
  // first start, said only now.
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Field TEIL.TEKONFIG is too small. Required: 2000 - found: 255.",
                                               "Field MERKMAL.MEKONFIG is too small. Required: 2000 - found: 255."}));
  EXPECT_NE(rec_->pDbTeileCache, nullptr);
  EXPECT_NE(rec_->pDbWertevarCache, nullptr);
  EXPECT_NE(rec_->pDbResultsQuerys, nullptr);
  EXPECT_EQ(rec_->WVInsertTransmitName.rfind("WVINSERTTR", 0), 0u);
  EXPECT_TRUE(rec_->PartCharOperLinkInUse);
  EXPECT_EQ(rec_->WVCommandText.rfind("INSERT INTO WERTEVAR ( WVTEIL, WVMERKMAL,", 0), 0u);
  // The value-insert procedures were made in the file and are found again at the next start.
  EXPECT_TRUE(rec_->WVInsertValid);
  EXPECT_TRUE(rec_->WVInsertTransmitValid);
  const std::string procedures = Sqlite3Output(db_.path(), "SELECT name FROM lorvik_procedures ORDER BY name");
  EXPECT_EQ(procedures, rec_->WVInsertName + "\n" + rec_->WVInsertTransmitName + "\n");

  const int32_t id = rec_->DatabaseID;
  EXPECT_GT(id, 1000000000);
  EXPECT_EQ(Sqlite3Output(db_.path(), "SELECT ZYNR, ZYTXT, typeof(ZYTXT) FROM ZYKLUS"),
            "0|" + std::to_string(id) + "|text\n");
  // The session's own connection is still usable after the ID was read.
  EXPECT_TRUE(rec_->pDBLORVIKConnection->Connected());

  EXPECT_EQ(close_db(&rec_, nullptr, nullptr), 0);
  EXPECT_EQ(rec_, nullptr);
  g_boxes.clear();
  ASSERT_EQ(init_db(args_), 0);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(rec_->K1998Size, std::numeric_limits<int32_t>::max());  // memos now
  EXPECT_EQ(rec_->K2998Size, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(rec_->DatabaseID, id);
  EXPECT_EQ(Sqlite3Output(db_.path(), "SELECT name FROM lorvik_procedures ORDER BY name"), procedures);
  EXPECT_EQ(Sqlite3Output(db_.path(), "SELECT COUNT(*) FROM ZYKLUS"), "1\n");
}

TEST_F(DataDbSession, ASecondStartOnTheOpenRecordOnlyRunsTheAfterOpenSteps) {
  kernel_data_rec_t kernel;
  args_.Kernel = &kernel;
  ASSERT_EQ(init_db(args_), 0);
  DataBase_Rec_t* first = rec_;
  TDB_Query_Cmd_Allg* query = kernel.p_DB_Allg_IF_Modul;
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->LORVIK_ADOConnection, rec_->pDBLORVIKConnection.get());
  EXPECT_EQ(query->ADOQuery_Allgemein->GetFetchMode(), dac::FetchMode::kAll);
  // The catalog access object works on the session's database.
  auto* catalogs = dynamic_cast<TCatalogInterface*>(kernel.p_Katalog_IF_Modul);
  ASSERT_NE(catalogs, nullptr);
  EXPECT_EQ(std::to_string(catalogs->GetNrOfEntries(4000, 0, socNone, false)) + "\n",
            Sqlite3Output(db_.path(), "SELECT COUNT(*) FROM KUNDE"));
  const size_t lines = LogTexts(log_).size();

  ASSERT_EQ(init_db(args_), 0);
  EXPECT_EQ(rec_, first);
  EXPECT_EQ(LogTexts(log_).size(), lines);  // nothing to say on the second start
  ASSERT_NE(kernel.p_Katalog_IF_Modul, nullptr);
  EXPECT_NE(kernel.p_DB_Allg_IF_Modul, nullptr);

  EXPECT_EQ(FreeCatalogInterface(&kernel), 0);
  EXPECT_EQ(kernel.p_Katalog_IF_Modul, nullptr);
  EXPECT_EQ(kernel.p_DB_Allg_IF_Modul, nullptr);
  EXPECT_EQ(FreeCatalogInterface(nullptr), 0);
}

TEST_F(DataDbSession, WithoutTeilTheStartSaysSoAndEndsWithMinusOne) {
  db_.Exec("DROP TABLE USERLOCK");
  db_.Exec("DROP TABLE TEIL");
  EXPECT_EQ(init_db(args_), -1);
  ASSERT_NE(rec_, nullptr);
  ASSERT_FALSE(g_boxes.empty());
  EXPECT_EQ(g_boxes[0], "Invalid database!! Table TEIL or MERKMAL not found");
  // The rest of the start still ran.
  EXPECT_EQ(LogTexts(log_).back(), "Database initialization finished");
  // A failed start turns an available CAD flag off.
  sys_.CADAvailable = 1;
  UpdateCADAvailable(rec_, -1, sys_.CADAvailable);
  EXPECT_EQ(sys_.CADAvailable, 2);
}

TEST_F(DataDbSession, AFailingOpenLeavesAnOfflineRecord) {
  args_.FDConnectionString = "DriverID=MSAcc;Database=" + db_.dir() + "/missing/none.mdb";
  EXPECT_EQ(init_db(args_), -5000);
  ASSERT_NE(rec_, nullptr);
  EXPECT_EQ(rec_->SessionState, TSessionState::Closed);
  ASSERT_NE(rec_->pDBLORVIKConnection, nullptr);
  EXPECT_TRUE(rec_->pDBLORVIKConnection->CheckDBOffline());
  EXPECT_EQ(LogTexts(log_), (std::vector<std::string>{kOpenLog[0], kOpenLog[1], kOpenLog[2]}));
  // A retry opens again: still missing, still -5000 (not 0 on nothing); once the file is there,
  // the rebuilt record opens it.
  EXPECT_EQ(init_db(args_), -5000);
  ASSERT_NE(rec_, nullptr);
  EXPECT_EQ(rec_->SessionState, TSessionState::Closed);
  args_.FDConnectionString = db_.ConnectionString();
  EXPECT_EQ(init_db(args_), 0);
  ASSERT_NE(rec_, nullptr);
  EXPECT_PRED2(dac::IsSystem, rec_->DatabaseType, TDBSystem::kAccess);
  EXPECT_EQ(rec_->SessionState, TSessionState::Open);
  EXPECT_TRUE(rec_->pDBLORVIKConnection->Connected());
  EXPECT_NE(rec_->pDbTeileCache, nullptr);
}

// Without the K-field services every cache would stay empty and pass for a database without
// K-field columns: the start is refused, logged, and the record left alone.
TEST_F(DataDbSession, WithoutTheKFieldServicesTheStartIsRefused) {
  ShutdownLorvikSystem();
  EXPECT_EQ(init_db(args_), -5000);
  StartLorvikSystem();
  EXPECT_EQ(rec_, nullptr);
  EXPECT_EQ(LogTexts(log_),
            (std::vector<std::string>{"Database initialization refused: the K-field services are not started"}));
  EXPECT_EQ(init_db(args_), 0);
}

TEST_F(DataDbSession, CloseTellsTheWindowAndFreesTheSynchObject) {
  struct Synch : TDBSynchObject {
    explicit Synch(bool* gone) : gone_(gone) {}
    ~Synch() override { *gone_ = true; }
    bool* gone_;
  };
  std::vector<std::string> told;
  int window = 0;
  TSynchStoppedHook previous = SetSynchStoppedHook([&](void* w, const std::string& m) {
    EXPECT_EQ(w, &window);
    told.push_back(m);
  });
  bool gone = false;
  std::unique_ptr<TDBSynchObject> synch = std::make_unique<Synch>(&gone);
  DataBase_Rec_t* none = nullptr;
  EXPECT_EQ(close_db(&none, &synch, &window), -1);
  EXPECT_TRUE(gone);
  EXPECT_EQ(synch, nullptr);
  EXPECT_EQ(told, std::vector<std::string>{"WM_DB_SYNCH_STOPPED"});

  ASSERT_EQ(init_db(args_), 0);
  EXPECT_EQ(close_db(&rec_, nullptr, nullptr), 0);
  EXPECT_EQ(rec_, nullptr);
  EXPECT_EQ(told.size(), 1u);  // no window, no message
  SetSynchStoppedHook(previous);
}

// Everything the record owns goes with it: the objects a program handed to it as well.
TEST(DataDbSessionEnd, FreesWhatTheRecordOwns) {
  static int freed = 0;
  freed = 0;
  struct Counted : TDBSessionObject {
    ~Counted() override { ++freed; }
  };
  struct Helper : TLoadQueryHelperBase {
    ~Helper() override { ++freed; }
  };
  auto* rec = new DataBase_Rec_t();
  rec->pLORVIKQueries = std::make_unique<TDBSessionObjects>();
  rec->pLORVIKQueries->push_back(std::make_unique<Counted>());
  rec->pLORVIKQueries->push_back(std::make_unique<Counted>());
  rec->pLORVIKDB_DataModul = std::make_unique<TDBSessionObjects>();
  rec->pLORVIKDB_DataModul->push_back(std::make_unique<Counted>());
  rec->pLORVIKFilters = std::make_unique<TDBSessionObjects>();
  rec->pLORVIKFilters->push_back(std::make_unique<Counted>());
  rec->pDBPufferModul = std::make_unique<Counted>();
  rec->LoadQueryHelper = std::make_unique<Helper>();
  rec->WVInsertProc = std::make_unique<TLORVIKStoredProc>();
  rec->LORVIKWERTEQuerys = std::make_unique<TLORVIKWERTEQuerys>();
  EXPECT_EQ(close_db(&rec, nullptr, nullptr), 0);
  EXPECT_EQ(rec, nullptr);
  EXPECT_EQ(freed, 6);
}

TEST(UpdateCADAvailable, FollowsTheSession) {
  DataBase_Rec_t with;
  with.pDBLORVIKConnection = std::make_unique<DADIREZOZAdavizerov>();
  with.pDbMerkmalCache = std::make_unique<TDBFieldCache>();
  with.pDbMerkmalCache->AddObject("ME_5010", std::make_unique<DBFieldCache_Rec_t>());
  with.TableNames.Add("MERKMAL", "TABLE");
  DataBase_Rec_t without;
  struct Case {
    const DataBase_Rec_t* rec;
    int result;
    int32_t before, after;
  } cases[] = {
      {&with, 0, 2, 1}, {&without, 0, 2, 2}, {&with, 0, 1, 1}, {&without, 0, 1, 2},
      {nullptr, 0, 1, 2}, {&with, -1, 1, 2}, {&with, -5000, 2, 2}, {&with, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t flag = c.before;
    UpdateCADAvailable(c.rec, c.result, flag);
    EXPECT_EQ(flag, c.after) << c.before << " " << c.result;
  }
}

// A DATA database beside a CONFIG database with users and a report selection.
class SessionWithConfig : public testing_config::ConfigDBTest {
 protected:
  void SetUp() override {
    ConfigDBTest::SetUp();
    Open();
    session_ = std::make_unique<testing::FileSession>(data_.ConnectionString());
    config_.pDBLORVIKConfig = cfg.get();
  }
  void TearDown() override {
    session_.reset();
    user_.reset();
    ConfigDBTest::TearDown();
  }
  void OpenUsers() {
    dac::Connection c(ConnStr());
    c.Open();
    GetTableNamesOfConnection(c, "", user_tables_);
    user_ = std::make_unique<TDBLORVIKUser>(ConnStr(), &user_tables_, "");
    ASSERT_EQ(user_->OpenDB(), 0);
    config_.pDBLORVIKUser = user_.get();
  }

  DataDbCopy data_;
  std::unique_ptr<testing::FileSession> session_;
  ConfigDB_rec_t config_;
  TTableName user_tables_;
  std::unique_ptr<TDBLORVIKUser> user_;
};

TEST_F(SessionWithConfig, LoggedOutUsersLoseOnlyTheirOwnLocks) {
  Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME) VALUES (50, 1, 'ab')");
  Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME) VALUES (51, 1, 'a%b')");
  Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME) VALUES (52, 1, 'o''hara')");
  OpenUsers();
  const char* locks[] = {"ab {1}", "abc {2}", "a%b {3}", "axb {4}", "o'hara {5}", "a!b {6}"};
  for (int i = 0; i < 6; ++i) {
    data_.Exec("INSERT INTO TEIL (TETEIL) VALUES (" + std::to_string(i + 1) + ")");
    data_.Exec(std::string("INSERT INTO USERLOCK (LCTEIL, LCUSER) VALUES (") + std::to_string(i + 1) + ", '" +
               (std::string(locks[i]) == "o'hara {5}" ? std::string("o''hara {5}") : std::string(locks[i])) + "')");
  }
  sys_B_rec_t sys;
  steuer_B_rec_t steuer;
  steuer.LoggedOutUsers = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{51, 52});
  TInitDbArgs args;
  args.sys_B = &sys;
  args.steuer_B = &steuer;
  args.ConfigDB = &config_;
  args.FDConnectionString = data_.ConnectionString();
  DataBase_Rec_t* rec = nullptr;
  args.DataBase = &rec;
  ASSERT_EQ(init_db(args), 0);
  EXPECT_EQ(steuer.LoggedOutUsers, nullptr);
  EXPECT_EQ(Sqlite3Output(data_.path(), "SELECT LCUSER FROM USERLOCK ORDER BY LCTEIL"),
            "ab {1}\nabc {2}\naxb {4}\na!b {6}\n");
  steuer.LoggedOutUsers = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{50});
  ASSERT_EQ(init_db(args), 0);
  EXPECT_EQ(Sqlite3Output(data_.path(), "SELECT LCUSER FROM USERLOCK ORDER BY LCTEIL"), "abc {2}\naxb {4}\na!b {6}\n");
  close_db(&rec, nullptr, nullptr);
}

TEST_F(SessionWithConfig, ReportSelectionBecomesTheListOfCharacteristicsLeftOut) {
  DataBase_Rec_t& rec = session_->rec;
  rec.DatabaseID = 77;
  data_.Exec("INSERT INTO TEIL (TETEIL) VALUES (5)");
  for (int m = 1; m <= 4; ++m)
    data_.Exec("INSERT INTO MERKMAL (METEIL, MEMERKMAL) VALUES (5, " + std::to_string(m) + ")");
  // The selection as the data database holds it, and as the configuration lists it.
  for (int m : {1, 3})
    data_.Exec("INSERT INTO MERKMAL_REPORT (METEIL, MEMERKMAL, MEREPORT, MODUL, CONFNAME, DBID) VALUES (5, " +
               std::to_string(m) + ", 2, 20, 'Bob''s view', '77')");
  Exec("INSERT INTO MERKMAL_REPORT (METEIL, MEMERKMAL, MEREPORT, MODUL, CONFNAME, DBID) VALUES "
       "(5, 1, 2, 20, 'Bob''s view', '77')");
  EXPECT_TRUE(FillMerkmalReportNoSelect(&rec, &config_));
  EXPECT_EQ(Sqlite3Output(file.string(), "SELECT METEIL, MEMERKMAL, MEREPORT, MODUL, CONFNAME, DBID "
                                         "FROM MERKMAL_REPORT_NO_SELECT ORDER BY MEMERKMAL"),
            "5|2|2|20|Bob's view|77\n5|4|2|20|Bob's view|77\n");
  // Once per database: the second call writes nothing.
  EXPECT_TRUE(FillMerkmalReportNoSelect(&rec, &config_));
  EXPECT_EQ(Column(file, "SELECT MEMERKMAL FROM MERKMAL_REPORT_NO_SELECT").size(), 2u);
  EXPECT_FALSE(FillMerkmalReportNoSelect(&rec, nullptr));
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

constexpr const char* kServerTables =
    "CREATE TABLE TEIL (TETEIL INT NOT NULL)\n"
    "CREATE TABLE MERKMAL (METEIL INT NOT NULL, MEMERKMAL SMALLINT NOT NULL)\n";

// init_db on a test server; the statements it sent after the table list was read.
struct ServerStart {
  ServerStart(const char* driver, const std::string& fixture) : server(driver, fixture) {
    server.Install();
    previous_probe = SqlServerDriverProbe();
    SqlServerDriverProbe() = [] { return true; };
    args.sys_B = &sys;
    args.DataBase = &rec;
    args.FDConnectionString = std::string("DriverID=") + driver + ";Server=test;User_Name=QS;Password=x";
  }
  ~ServerStart() {
    close_db(&rec, nullptr, nullptr);
    SqlServerDriverProbe() = previous_probe;
  }
  std::vector<std::string> Statements() const {
    std::vector<std::string> out;
    for (const std::string& s : server.Statements())
      if (s.rfind("SELECT DATABASEPROPERTYEX", 0) == 0 || s.rfind("SET ", 0) == 0 || s.find("NLS_") != std::string::npos ||
          s.rfind("ALTER SESSION", 0) == 0 || s.rfind("DROP PACKAGE", 0) == 0)
        out.push_back(s);
    return out;
  }
  dac::TestServer server;
  std::function<bool()> previous_probe;
  sys_B_rec_t sys;
  DataBase_Rec_t* rec = nullptr;
  TInitDbArgs args;
};

TEST(DataDbSessionOnServers, SqlServerSettingsAfterOpening) {
  ServerStart s("MSSQL", std::string("catalog QDAS\nschema dbo\n") + kServerTables);
  s.server.Answer("SELECT DATABASEPROPERTYEX('QDAS', 'COLLATION')", {"C"}, {{dac::Value("Latin1_General_CS_AS")}});
  ASSERT_EQ(init_db(s.args), 0);
  EXPECT_PRED2(dac::IsSystem, s.rec->DatabaseType, TDBSystem::kMSSQL);
  EXPECT_TRUE(s.rec->DbIsCaseSensitive);
  EXPECT_EQ(s.Statements(), (std::vector<std::string>{"SET DATEFORMAT ymd", "SET DATEFIRST 7",
                                                      "SELECT DATABASEPROPERTYEX('QDAS', 'COLLATION')",
                                                      "SET DATEFORMAT ymd"}));
}

TEST(DataDbSessionOnServers, OracleSettingsFollowTheServerVersion) {
  struct Case {
    const char* version;
    bool package;
    std::vector<std::string> statements;
  } cases[] = {
      {"9.0.1.0.0", false,
       {"SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = 'NLS_COMP'",
        "SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = 'NLS_CHARACTERSET'"}},
      {"19.0.0.0.0", true,
       {"DROP PACKAGE LORVIK", "SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = 'NLS_COMP'",
        "ALTER SESSION SET OPTIMIZER_DYNAMIC_SAMPLING=0",
        "SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = 'NLS_CHARACTERSET'"}},
  };
  for (const Case& c : cases) {
    ServerStart s("Ora", std::string("version ") + c.version + "\nuser QS\n" + kServerTables);
    if (c.package)
      s.server.Answer("SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE = 'PACKAGE' AND OBJECT_NAME = 'LORVIK'",
                      {"OBJECT_NAME"}, {{dac::Value("LORVIK")}});
    s.server.Answer("SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = 'NLS_CHARACTERSET'", {"VALUE"},
                    {{dac::Value("AL32UTF8")}});
    ASSERT_EQ(init_db(s.args), 0) << c.version;
    EXPECT_EQ(s.Statements(), c.statements) << c.version;
    EXPECT_TRUE(s.rec->OracleUtf8Charset);
    EXPECT_TRUE(s.rec->DbIsCaseSensitive);
    ASSERT_NE(s.rec->RefreshTimer, nullptr);
    EXPECT_TRUE(s.rec->RefreshTimer->Enabled);
    EXPECT_EQ(s.rec->RefreshTimer->IntervalMs, 600000u);
  }
}


// The session is set up for the system the server reports, so a server reached through another
// DriverID (ODBC) gets its own settings. Controls: each system on its own DriverID.
TEST(DataDbSessionOnServers, SettingsFollowTheSystemTheServerReports) {
  const std::vector<std::string> mssql = {"SET DATEFORMAT ymd", "SET DATEFIRST 7",
                                          "SELECT DATABASEPROPERTYEX('QDAS', 'COLLATION')", "SET DATEFORMAT ymd"};
  struct Row {
    const char* driver;
    const char* fixture;
    TDBSystem want;
  } rows[] = {
      {"MSSQL", "version 15.0.4153.1\n", TDBSystem::kMSSQL},  // control
      {"Ora", "version 19.0.0.0.0\n", TDBSystem::kOracle},    // control
      {"Ora", "version 15.0.4153.1\nsystem MSSQL\n", TDBSystem::kMSSQL},
      {"MSSQL", "version 19.0.0.0.0\nsystem Ora\n", TDBSystem::kOracle},
      {"ODBC", "version 15.0.4153.1\nsystem Microsoft SQL Server\n", TDBSystem::kMSSQL},
      {"ODBC", "version 19.0.0.0.0\nsystem Oracle\n", TDBSystem::kOracle},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " / " + r.fixture);
    const bool oracle = IsSystem(r.want, TDBSystem::kOracle);
    ServerStart s(r.driver, std::string(r.fixture) + (oracle ? "user QS\n" : "catalog QDAS\nschema dbo\n") + kServerTables);
    s.server.Answer("SELECT DATABASEPROPERTYEX('QDAS', 'COLLATION')", {"C"}, {{dac::Value("Latin1_General_CS_AS")}});
    s.server.Answer("SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = 'NLS_CHARACTERSET'", {"VALUE"},
                    {{dac::Value("AL32UTF8")}});
    EXPECT_EQ(init_db(s.args), 0);
    EXPECT_PRED2(dac::IsSystem, s.rec ? s.rec->DatabaseType : TDBSystem::kUnknown, r.want);
    if (oracle) {
      EXPECT_TRUE(s.rec && s.rec->RefreshTimer);
    } else {
      EXPECT_EQ(s.Statements(), mssql);
    }
  }
}

// The locks of logged-out users are deleted by LIKE :LCUSER ESCAPE '!' with the name's wildcards
// escaped: on both servers a user named a%b, a_b or a[x]b loses its own locks only, also where a
// server is reached through the other's DriverID ("[" opens a set on SQL Server only, and Oracle
// refuses "!["). The controls: the locks of ab, axb and a!b, which the name as a bare pattern
// would match or miss, and each server on its own DriverID.
TEST_F(SessionWithConfig, LoggedOutUsersLoseOnlyTheirOwnLocksOnServers) {
  Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME) VALUES (51, 1, 'a%b')");
  Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME) VALUES (52, 1, 'a_b')");
  Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME) VALUES (53, 1, 'a[x]b')");
  OpenUsers();
  const struct {
    const char* driver;
    const char* system;
  } roads[] = {{"MSSQL", ""}, {"Ora", ""}, {"Ora", "system MSSQL\n"}, {"MSSQL", "system Ora\n"}};
  for (const auto& [driver, system] : roads) {
    SCOPED_TRACE(std::string(driver) + " " + system);
    const bool ora = std::string(system).empty() ? std::string(driver) == "Ora" : std::string(system) == "system Ora\n";
    ServerStart s(driver, std::string(system) + (ora ? "version 9.0.1.0.0\nuser QS\nschema QS\n" : "catalog QDAS\nschema dbo\n") +
                              kServerTables + "CREATE TABLE USERLOCK (LCTEIL INT NOT NULL, LCUSER VARCHAR(60))\n");
    if (!ora)
      s.server.Answer("SELECT DATABASEPROPERTYEX('QDAS', 'COLLATION')", {"C"}, {{dac::Value("Latin1_General_CI_AS")}});
    auto session = s.server.Connect(dac::ConnectionDefinition::Parse(std::string("DriverID=") + driver));
    const char* locks[] = {"ab {1}", "a%b {2}", "axb {3}", "a_b {4}", "a!b {5}", "a[x]b {6}"};
    for (int i = 0; i < 6; ++i)
      dac::testing::Exec(*session, "INSERT INTO USERLOCK (LCTEIL, LCUSER) VALUES (" + std::to_string(i + 1) + ", '" +
                                       locks[i] + "')");
    steuer_B_rec_t steuer;
    steuer.LoggedOutUsers = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{51, 52, 53});
    s.args.steuer_B = &steuer;
    s.args.ConfigDB = &config_;
    ASSERT_EQ(init_db(s.args), 0) << driver;
    EXPECT_EQ(steuer.LoggedOutUsers, nullptr) << driver;
    const auto left = dac::testing::Exec(*session, "SELECT LCTEIL, LCUSER FROM USERLOCK ORDER BY LCTEIL");
    EXPECT_EQ(dac::testing::Lines(left, 1), (std::vector<std::string>{"ab {1}", "axb {3}", "a!b {5}"})) << driver;
  }
}

}  // namespace
}  // namespace lorvik
