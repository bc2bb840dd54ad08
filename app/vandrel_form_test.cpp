#include "app/vandrel_form.h"
#include "platform/dac/testing/test_driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "core/dialog_box.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {
namespace fs = std::filesystem;

class FakeBar : public ProgressBar {
 public:
  void SetRange(int, int) override {}
  void SetPosition(int p) override { pos = p; }
  int Position() const override { return pos; }
  int pos = 0;
};

class FakeLabel : public ProgressLabel {
 public:
  void SetCaption(const std::string& t) override { text = t; }
  std::string text;
};

// Records what the form asks of its window.
class FakeView : public VandrelView {
 public:
  void SetKindList(const std::vector<std::string>& k) override { kinds = k; }
  int SelectedKind() const override { return selected; }
  void SelectKind(int index) override { selected = index; }
  void SetControlsEnabled(bool c, bool u, bool x, bool k) override {
    enabled[vandrel_components::B_CREATE_DB] = c;
    enabled[vandrel_components::B_CREATE_UPDATE_SCRIPT] = u;
    enabled[vandrel_components::B_CREATE_UNICODE_SCRIPT] = x;
    enabled["COB_DB_TYPE"] = k;
  }
  bool IsComponentEnabled(const std::string& name) const override {
    auto it = enabled.find(name);
    return it == enabled.end() ? true : it->second;
  }
  void SetVersionTexts(const std::string& f, const std::string& p) override { fileVersion = f, product = p; }
  void SetBusy(bool) override {}
  ProgressLabel* StepLabel() override { return &label; }
  ProgressBar* TableProgress() override { return &bar; }
  ProgressBar* RowProgress() override { return &bar; }
  void ShowMessage(const std::string& t) override { messages.push_back(t); }
  bool AskYesNo(const std::string&) override { return false; }
  std::string ChooseConnection(bool newMdb) override {
    askedNewMdb = newMdb;
    return chosenConnection;
  }
  std::string ChooseScriptFile(const std::string&) override { return {}; }
  void ChooseTablespaces(const std::vector<std::string>& names, std::string& t, std::string& i) override {
    offeredTablespaces = names;
    t = tablespaceChoice;
    i = tablespaceChoice;
  }
  void Quit(int code) override { quitCode = code; }
  bool Headless() const override { return headless; }

  std::vector<std::string> kinds;
  int selected = -1;
  std::map<std::string, bool> enabled;
  std::string fileVersion, product;
  FakeLabel label;
  FakeBar bar;
  std::vector<std::string> messages;
  std::string chosenConnection;
  bool askedNewMdb = false;
  std::vector<std::string> offeredTablespaces;
  std::string tablespaceChoice;
  std::optional<int> quitCode;
  bool headless = false;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class VandrelFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hadTmp = getenv("TMPDIR") != nullptr;
    oldTmp = hadTmp ? getenv("TMPDIR") : "";
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("TEMP", dir.c_str(), 1);
  }
  void TearDown() override {
    if (hadTmp)
      setenv("TMPDIR", oldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
    unsetenv("TEMP");
  }
  std::unique_ptr<TF_Vandrel> Make(std::vector<std::string> args, dac::AccessStorageFaults* storage = nullptr) {
    args.insert(args.begin(), "vandrel");
    auto f = std::make_unique<TF_Vandrel>(view, args, storage);
    f->FormCreate();
    return f;
  }
  std::string Log() const {
    std::ifstream in(dir / "VANDREL.TXT", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  lorvik::testing::TestFolder folder_;
  const fs::path dir{folder_.path()};
  std::string oldTmp;
  bool hadTmp = false;
  FakeView view;
};

TEST_F(VandrelFormTest, CreateSelectsKindAndUnicodeButtonOnlyForData) {
  struct Case { const char* arg; int selected; bool unicode; };
  const Case cases[] = {{"/TYPE=data", 2, true}, {"-type=CONFIG", 1, false}, {"-TYPE=nothing", -1, false},
                        {"-X=1", -1, false}};
  for (const auto& c : cases) {
    view = FakeView();
    auto f = Make({c.arg});
    EXPECT_EQ(view.kinds, (std::vector<std::string>{"TEXT", "CONFIG", "DATA", "MONITORING", "CACHE"}));
    EXPECT_EQ(view.selected, c.selected) << c.arg;
    EXPECT_EQ(view.enabled[vandrel_components::B_CREATE_UNICODE_SCRIPT], c.unicode) << c.arg;
  }
  EXPECT_EQ(view.fileVersion.substr(view.fileVersion.size() - 3), "(0)");
  EXPECT_EQ(view.product.rfind("( ", 0), 0u);
  EXPECT_EQ(fs::path(Make({})->LogFileName()).filename(), "VANDREL.TXT");
}

TEST_F(VandrelFormTest, NamedButtonThatIsDisabledOrMissingWaitsForAPerson) {
  auto f = Make({"-TYPE=CONFIG", "-CONN=DriverID=MSAcc;Database=x.mdb", "-BUTTON=B_CREATE_UNICODE_SCRIPT"});
  f->FormShow();
  EXPECT_TRUE(f->Unattended());
  EXPECT_FALSE(view.quitCode);
  auto g = Make({"-TYPE=CONFIG", "-CONN=DriverID=MSAcc;Database=x.mdb", "-BUTTON=NO_SUCH_BUTTON"});
  g->FormShow();
  EXPECT_FALSE(g->Unattended());
  EXPECT_FALSE(view.quitCode);
  EXPECT_EQ(Log(), "");
}

TEST_F(VandrelFormTest, WithoutDisplayAnUnpressableRunEndsWithItsReason) {
  struct Case { std::vector<std::string> args; int code; const char* firstLine; };
  const Case cases[] = {
      {{"-CONN=DriverID=MSAcc", "-BUTTON=B_CREATE_DB"}, -4, "Select DB-Type"},
      {{"-TYPE=DATA", "-BUTTON=B_CREATE_DB"}, -5, "Choose Connection"},
      {{"-TYPE=DATA", "-CONN=DriverID=MSAcc", "-BUTTON=B_NOPE"}, -9, "parameter error: BUTTON \"B_NOPE\" names no button"},
      // Other components of the form are no buttons.
      {{"-TYPE=DATA", "-CONN=DriverID=MSAcc", "-BUTTON=COB_DB_TYPE"}, -9,
       "parameter error: BUTTON \"COB_DB_TYPE\" names no button"},
      {{"-TYPE=DATA", "-CONN=DriverID=MSAcc", "-BUTTON=la_pb"}, -9, "parameter error: BUTTON \"la_pb\" names no button"},
      {{"-TYPE=CONFIG", "-CONN=DriverID=MSAcc", "-BUTTON=b_create_unicode_script"}, -9,
       "parameter error: B_CREATE_UNICODE_SCRIPT is not available for TYPE CONFIG"},
      {{"-TYPE=CONFIG", "-CONN=DriverID=MSAcc", "-BUTTON=B_CREATE_UNICODE_SCRIPT"}, -9,
       "parameter error: B_CREATE_UNICODE_SCRIPT is not available for TYPE CONFIG"},
  };
  for (const auto& c : cases) {
    view = FakeView();
    view.headless = true;
    fs::remove(dir / "VANDREL.TXT");
    auto f = Make(c.args);
    f->FormShow();
    ASSERT_TRUE(view.quitCode);
    EXPECT_EQ(*view.quitCode, c.code);
    const std::string log = Log();
    EXPECT_EQ(log.substr(0, log.find("\n")), c.firstLine);
    EXPECT_NE(log.find("vandrel "), std::string::npos);  // the command line follows
  }
}

TEST_F(VandrelFormTest, ResultsByButtonAndSystem) {
  struct Case { const char* type; const char* conn; const char* button; int code; const char* text; };
  const Case cases[] = {
      {"DATA", "DriverID=MSAcc;Database=x.mdb", vandrel_components::B_CREATE_UPDATE_SCRIPT, -7,
       "not available for access"},
      {"DATA", "DriverID=MSAcc;Database=x.mdb", vandrel_components::B_CREATE_UNICODE_SCRIPT, -10,
       "not available for access"},
      {"DATA", "DriverID=PG;Server=x", vandrel_components::B_CREATE_UNICODE_SCRIPT, -9,
       "parameter error: Unicode scripts are made for SQL Server and Oracle only"},
  };
  for (const auto& c : cases) {
    view = FakeView();
    fs::remove(dir / "VANDREL.TXT");
    auto f = Make({std::string("-TYPE=") + c.type, std::string("-CONN=") + c.conn, std::string("-BUTTON=") + c.button});
    f->FormShow();
    ASSERT_TRUE(view.quitCode) << c.button;
    EXPECT_EQ(*view.quitCode, c.code);
    EXPECT_EQ(Log().substr(0, Log().find("\n")), c.text);
    EXPECT_EQ(view.selected, -1);  // the selection is cleared after every action
  }
}

// "successfully" only for a database known to be on disk: a failed sync of the file or of its
// folder, or a compaction that meets a full disk, fails the run and leaves no file behind.
TEST_F(VandrelFormTest, FailedSyncOrCompactionFailsTheCreation) {
  struct Case { const char* what; std::function<void(dac::AccessStorageFaults&)> inject; const char* reason; };
  const Case cases[] = {
      {"file sync", [](dac::AccessStorageFaults& s) { s.sync.FailNext(); }, "cannot sync \""},
      {"folder sync", [](dac::AccessStorageFaults& s) { s.sync.FailNext(1); }, "cannot sync folder \""},
      {"compaction", [](dac::AccessStorageFaults& s) { s.fail_next_compaction = true; }, "database or disk is full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view = FakeView();
    fs::remove(dir / "VANDREL.TXT");
    const fs::path db = dir / "synced.mdb";
    dac::AccessStorageFaults faults;
    c.inject(faults);
    auto f = Make({"-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + db.string(), "-BUTTON=B_CREATE_DB"}, &faults);
    f->FormShow();
    ASSERT_TRUE(view.quitCode);
    EXPECT_EQ(*view.quitCode, -6);
    const std::string log = Log();
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_NE(log.find("failed : -1\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("successfully\n"), std::string::npos) << log;
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename(), "VANDREL.TXT") << "left behind: " << e.path();
  }
}

TEST_F(VandrelFormTest, InteractiveResultsAreShownNotLogged) {
  auto f = Make({});
  view.chosenConnection = "";  // dialog cancelled
  view.selected = 2;
  f->B_CREATE_DBClick(vandrel_components::B_CREATE_DB);
  EXPECT_TRUE(view.askedNewMdb);
  EXPECT_EQ(view.messages, std::vector<std::string>{"Choose Connection"});
  EXPECT_FALSE(view.quitCode);
  f->B_CREATE_DBClick(vandrel_components::B_CREATE_DB);
  view.selected = -1;
  f->B_CREATE_DBClick(vandrel_components::B_CREATE_DB);
  EXPECT_EQ(view.messages.back(), "Select DB-Type");
  EXPECT_EQ(Log(), "");
}

TEST_F(VandrelFormTest, LoggedCommandLineHidesThePassword) {
  auto f = Make({"-TYPE=DATA", "-CONN=DriverID=MSAcc;Database=x.mdb;Password=geheim", "-BUTTON=B_CREATE_UPDATE_SCRIPT"});
  f->FormShow();
  const std::string log = Log();
  EXPECT_EQ(log.find("geheim"), std::string::npos) << log;
  EXPECT_NE(log.find("Password=XXXXXX"), std::string::npos) << log;
}

// An Oracle creation asks for the tablespaces when a person is there; unattended nobody is
// asked, no clause is written and the log names the offered tablespaces.
TEST_F(VandrelFormTest, OracleCreationAsksForTablespacesOnlyWhenSomeoneAnswers) {
  const char* const query =
      "SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE STATUS = 'ONLINE' AND CONTENTS = 'PERMANENT' AND "
      "TABLESPACE_NAME <> 'SYSTEM'";
  const std::string conn = "DriverID=Ora;Database=orcl;User_Name=QS";
  auto tableStatement = [](const dac::TestServer& server) {
    for (const auto& st : server.Statements())
      if (st.rfind("CREATE TABLE CACHE_RAWDATA", 0) == 0) return st;
    return std::string();
  };
  {
    dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
    server.Answer(query, {"TABLESPACE_NAME"}, {{dac::Value("USERS")}, {dac::Value("QS_DATA")}});
    server.Install();
    auto f = Make({});
    view.chosenConnection = conn;
    view.tablespaceChoice = "QS_DATA";
    view.selected = 4;  // CACHE
    f->B_CREATE_DBClick(vandrel_components::B_CREATE_DB);
    EXPECT_EQ(view.messages.back(), "successfully");
    EXPECT_EQ(view.offeredTablespaces, (std::vector<std::string>{"USERS", "QS_DATA"}));
    const std::string st = tableStatement(server);
    EXPECT_NE(st.find("\r\n TABLESPACE QS_DATA"), std::string::npos) << st;
  }
  {
    view = FakeView();
    dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
    server.Answer(query, {"TABLESPACE_NAME"}, {{dac::Value("USERS")}, {dac::Value("QS_DATA")}});
    server.Install();
    auto f = Make({"-TYPE=CACHE", "-CONN=" + conn, "-BUTTON=B_CREATE_DB"});
    f->FormShow();
    ASSERT_TRUE(view.quitCode);
    EXPECT_EQ(*view.quitCode, 0);
    EXPECT_TRUE(view.offeredTablespaces.empty());
    const std::string st = tableStatement(server);
    EXPECT_EQ(st.find("TABLESPACE"), std::string::npos) << st;
    EXPECT_NE(Log().find("No tablespace chosen, tables and indexes go to the user's default tablespace. Offered : "
                         "USERS, QS_DATA"),
              std::string::npos)
        << Log();
  }
}

// The script buttons against a test server, unattended: log lines, exit codes, files and the
// statements that reached the server.
class VandrelScriptButtonsTest : public VandrelFormTest {
 protected:
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Log());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (!lines.empty() && lines.back().rfind("vandrel ", 0) == 0) lines.pop_back();  // the command line
    return lines;
  }
  int Press(const std::string& type, const std::string& conn, const std::string& button, const std::string& file,
            const char* exec = nullptr) {
    view = FakeView();
    fs::remove(dir / "VANDREL.TXT");
    std::vector<std::string> args{"-TYPE=" + type, "-CONN=" + conn, "-BUTTON=" + button, "-SCRIPTFILENAME=" + file};
    if (exec) args.push_back(std::string("-EXEC=") + exec);
    auto f = Make(args);
    f->FormShow();
    return view.quitCode ? *view.quitCode : 999;
  }
};

const char kSqlServerConn[] = "DriverID=MSSQL;Server=s;Database=q";
const char kOracleConn[] = "DriverID=Ora;Database=orcl;User_Name=QS";
// A CACHE database that holds its table with the key column only.
const char kSqlServerCacheKeyOnly[] =
    "version 15.0.4153.1\nschema dbo\nCREATE TABLE CACHE_RAWDATA (CA_KEY NVARCHAR(100) NOT NULL)\n";

TEST_F(VandrelScriptButtonsTest, UpdateScriptOnSqlServerRunsInOneTransaction) {
  dac::TestServer server("MSSQL", kSqlServerCacheKeyOnly);
  server.Install();
  // A file name with "," and "=" is used as it stands.
  const std::string file = (dir / "cache,update=1.sql").string();
  EXPECT_EQ(Press("CACHE", kSqlServerConn, vandrel_components::B_CREATE_UPDATE_SCRIPT, file, "1"), 0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"successfully", "successfully"}));
  ASSERT_TRUE(fs::exists(file));
  // The kind name stands unchanged as the source; nothing is added to a connection without password.
  const std::string script = ReadAll(file);
  EXPECT_NE(script.find("\n-- Source Connection: CACHE\n-- Dest. Connection: DriverID=MSSQL;Server=s;Database=q\n"),
            std::string::npos)
      << script;
  EXPECT_EQ(server.ColumnNames("CACHE_RAWDATA"), (std::vector<std::string>{"CA_KEY", "CA_EXPIRES", "CA_VALUE"}));
  const auto events = server.Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "START TRANSACTION"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "COMMIT"), events.end());

  // Now there is nothing to do.
  EXPECT_EQ(Press("CACHE", kSqlServerConn, vandrel_components::B_CREATE_UPDATE_SCRIPT, file, "1"), 0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"db is up to date"}));
}

TEST_F(VandrelScriptButtonsTest, UpdateScriptThatFailsOnSqlServerIsRolledBack) {
  dac::TestServer server("MSSQL", kSqlServerCacheKeyOnly);
  server.FailOn("ALTER TABLE [CACHE_RAWDATA] ADD", dac::ErrorKind::kOther, "no room");
  server.Install();
  const std::string file = (dir / "u.sql").string();
  EXPECT_EQ(Press("CACHE", kSqlServerConn, vandrel_components::B_CREATE_UPDATE_SCRIPT, file, "1"), -1);
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "successfully");
  EXPECT_NE(Log().find("no room"), std::string::npos);
  EXPECT_EQ(lines.back(), "execution error");
  const auto events = server.Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "ROLLBACK"), events.end());
  // Without EXEC the script is written and not run.
  EXPECT_EQ(Press("CACHE", kSqlServerConn, vandrel_components::B_CREATE_UPDATE_SCRIPT, file), 0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"successfully"}));
}

TEST_F(VandrelScriptButtonsTest, UpdateScriptThatFailsOnOracleNamesWhatStays) {
  dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\nCREATE TABLE CACHE_RAWDATA (CA_KEY NVARCHAR2(100) NOT NULL)\n");
  server.FailOn("ALTER TABLE CACHE_RAWDATA ADD ( CONSTRAINT", dac::ErrorKind::kOther, "ORA-02260");
  server.Install();
  const std::string file = (dir / "u.sql").string();
  EXPECT_EQ(Press("CACHE", kOracleConn, vandrel_components::B_CREATE_UPDATE_SCRIPT, file, "1"), -1);
  const std::string log = Log();
  EXPECT_NE(log.find("ORA-02260"), std::string::npos) << log;
  EXPECT_NE(log.find("Statements that ran before the failure and stay (Oracle commits DDL at once): 2\n"
                     "ALTER TABLE CACHE_RAWDATA ADD \\tCA_EXPIRES"),  // the log shows control characters escaped
            std::string::npos)
      << log;
  EXPECT_EQ(LogLines().back(), "execution error");
  // Nothing after the failure ran, "Commit;" included.
  const auto st = server.Statements();
  EXPECT_EQ(st.back().rfind("ALTER TABLE CACHE_RAWDATA ADD ( CONSTRAINT", 0), 0u) << st.back();
}

TEST_F(VandrelScriptButtonsTest, UnicodeScriptResults) {
  // TEIL makes them DATA databases; it has nothing to convert.
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE T (A VARCHAR(20), B INT)\n"
                                  "CREATE TABLE TEIL (TETEIL INT)\n");
  server.Install();
  const std::string file = (dir / "uni.sql").string();
  EXPECT_EQ(Press("DATA", kSqlServerConn, vandrel_components::B_CREATE_UNICODE_SCRIPT, file), 0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"successfully"}));
  EXPECT_NE(ReadAll(file).find("ALTER TABLE T ALTER COLUMN A nvarchar(20)\nGO\n"), std::string::npos);

  dac::TestServer plain("MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE T (B INT)\nCREATE TABLE TEIL (TETEIL INT)\n");
  plain.Install();
  EXPECT_EQ(Press("DATA", kSqlServerConn, vandrel_components::B_CREATE_UNICODE_SCRIPT, file), 0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"db is up to date"}));
  EXPECT_EQ(ReadAll(file), "");

  // A database that cannot be reached ends with the button's failure code.
  plain.DropConnections();
  EXPECT_EQ(Press("DATA", kSqlServerConn, vandrel_components::B_CREATE_UNICODE_SCRIPT, file), -11);
  EXPECT_EQ(LogLines().back(), "failed : -1");
}

// Another kind's server database (CZE is a table only TEXT has), or one without any of the
// definition's tables, is no database of the kind: both script buttons end with the reason and their
// code, and the script file stays as it was. An empty database is one to be made whole: the update
// script holds every table, and nothing needs converting; the same one whose table list cannot be
// read fails.
TEST_F(VandrelScriptButtonsTest, ScriptButtonsFailOnAnotherKindsOrAForeignDatabase) {
  struct Case {
    const char* fixture;
    const char* type;
    const char* button;
    int code;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"CREATE TABLE CZE (TXTKEY INT)\n", "CACHE", vandrel_components::B_CREATE_UPDATE_SCRIPT, -8,
       {"Error: The database holds 1 of the tables only a TEXT database has (CZE) and none of those only a CACHE "
        "database has: it is a TEXT database, not a CACHE database",
        "failed : -1"}},
      {"CREATE TABLE CZE (TXTKEY INT)\n", "DATA", vandrel_components::B_CREATE_UNICODE_SCRIPT, -11,
       {"Error: The database holds 1 of the tables only a TEXT database has (CZE) and none of those only a DATA "
        "database has: it is a TEXT database, not a DATA database",
        "failed : -1"}},
      {"CREATE TABLE PLANTED (A INT)\n", "DATA", vandrel_components::B_CREATE_UNICODE_SCRIPT, -11,
       {"Error: The database lists 1 table (PLANTED), but none of the 255 of the definition of DATA: it is not a DATA "
        "database",
        "failed : -1"}},
      {"", "CACHE", vandrel_components::B_CREATE_UPDATE_SCRIPT, 0,
       {"successfully", "EXEC=0 is not 1: the script was not executed"}},
      {"", "DATA", vandrel_components::B_CREATE_UNICODE_SCRIPT, 0, {"db is up to date"}},
  };
  const fs::path file = dir / "u.sql";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.type + " " + c.fixture);
    dac::TestServer server("MSSQL", std::string("version 15.0.4153.1\nschema dbo\n") + c.fixture);
    server.Install();
    { std::ofstream(file, std::ios::binary) << "-- the script before\n"; }
    EXPECT_EQ(Press(c.type, kSqlServerConn, c.button, file.string(), "0"), c.code);
    EXPECT_EQ(LogLines(), c.log);
    // The same empty database whose table list cannot be read is no empty database.
    if (c.code == 0) {
      server.FailOn("META " + std::to_string(static_cast<int>(dac::mkTables)), dac::ErrorKind::kOther,
                    "permission denied on the catalog");
      EXPECT_EQ(Press(c.type, kSqlServerConn, c.button, file.string(), "0"),
                std::string(c.button) == vandrel_components::B_CREATE_UPDATE_SCRIPT ? -8 : -11);
      const auto failed = LogLines();
      ASSERT_EQ(failed.size(), 2u);
      EXPECT_EQ(failed[0].rfind("Error: ", 0), 0u) << failed[0];
      EXPECT_NE(failed[0].find("permission denied on the catalog"), std::string::npos) << failed[0];
      EXPECT_EQ(failed[1], "failed : -1");
    }
    const std::string script = ReadAll(file.string());
    if (c.code != 0) {
      EXPECT_EQ(script, "-- the script before\n");
    } else if (std::string(c.button) == vandrel_components::B_CREATE_UPDATE_SCRIPT) {
      EXPECT_NE(script.find("CACHE_RAWDATA"), std::string::npos) << script;
    }
  }
}


TEST_F(VandrelScriptButtonsTest, UnattendedDuplicateQuestionTakesTheCautiousAnswer) {
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\n"
                                  "CREATE TABLE CACHE_RAWDATA (CA_KEY NVARCHAR(100) NOT NULL, CA_EXPIRES DATETIME, "
                                  "CA_VALUE VARBINARY(MAX))\n");
  server.Answer("SELECT  [CA_KEY], COUNT(*) AS TEST FROM [CACHE_RAWDATA] GROUP BY [CA_KEY] HAVING (COUNT(*)>1)",
                {"CA_KEY", "TEST"}, {{std::string("k"), int32_t(2)}});
  server.Install();
  // Even where a person could answer, an unattended run does not ask.
  DialogBoxHook old = SetDialogBoxHook([](const DialogBoxRequest&) { return modal_result::Yes; });
  const std::string file = (dir / "u.sql").string();
  EXPECT_EQ(Press("CACHE", kSqlServerConn, vandrel_components::B_CREATE_UPDATE_SCRIPT, file), 0);
  SetDialogBoxHook(old);
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"In table CACHE_RAWDATA with new unique/primary index was duplicate data rows "
                                      "fond, clear table? -> answered 7 (unattended)",
                                      "successfully"}));
  const std::string script = ReadAll(file);
  EXPECT_EQ(script.find("DELETE"), std::string::npos) << script;
  // The rows stay, so the key is left unmade: written, it would stop the script (1505).
  EXPECT_NE(script.find("-- Key PK_CACHE_RAWDATA on CACHE_RAWDATA is not made: rows hold one value of (CA_KEY) more "
                        "than once"),
            std::string::npos)
      << script;
  EXPECT_EQ(script.find("ADD CONSTRAINT [PK_CACHE_RAWDATA]"), std::string::npos) << script;
}

}  // namespace
}  // namespace lorvik
