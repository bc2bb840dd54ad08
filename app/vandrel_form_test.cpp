#include "app/vandrel_form.h"
#include "platform/dac/testing/test_driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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

class VandrelFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vandrel_form_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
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
    fs::remove_all(dir);
  }
  std::unique_ptr<TF_Vandrel> Make(std::vector<std::string> args) {
    args.insert(args.begin(), "vandrel");
    auto f = std::make_unique<TF_Vandrel>(view, args);
    f->FormCreate();
    return f;
  }
  std::string Log() const {
    std::ifstream in(dir / "VANDREL.TXT", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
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
      {"DATA", "DriverID=PG;Server=x", vandrel_components::B_CREATE_UNICODE_SCRIPT, -9, "parameter error"},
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

}  // namespace
}  // namespace lorvik
