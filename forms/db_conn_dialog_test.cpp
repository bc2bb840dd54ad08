#include "forms/db_conn_dialog.h"
#include "forms/qt_test_app.h"
#include "platform/os/testing/test_folder.h"

#include <gtest/gtest.h>

#include "lorvik_test_paths.h"  // generated: LORVIK_TESTDATA_DIR, LORVIK_BINARY_DIR

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace lorvik {
namespace {

struct Dialog {
  TF_DBConn dlg;
  std::vector<std::string> messages;
  std::vector<std::string> tried;
  Dialog() {
    dlg.show_message = [this](const std::string& t) { messages.push_back(t); };
    dlg.try_connect = [this](const std::string& c) { tried.push_back(c); };
    dlg.list_oracle_services = [] { return std::vector<std::string>{"ORCL", "QS"}; };
    dlg.list_databases = [](const std::string&) {
      return std::vector<std::string>{"QDATA", "QTEXT"};
    };
  }
};

TEST(DBConnDialog, ShowsFillsAndComposes) {
  QtTestApp();
  Dialog d;
  d.dlg.conn = "Name=Prod;DriverID=MSSQL;Server=srv1;Database=QDB;User_Name=sa;Password={a;b};"
               "OSAuthent=No;ODBCAdvanced=\"Encrypt=Yes\"";
  d.dlg.show();
  QApplication::processEvents();
  EXPECT_TRUE(d.dlg.PA_SQLDB->isVisible());
  EXPECT_FALSE(d.dlg.PA_ACCDB->isVisible());
  EXPECT_TRUE(d.dlg.gb_database->isVisible());
  EXPECT_EQ(d.dlg.GB_Server->title().toStdString(), "Server");
  EXPECT_EQ(d.dlg.cob_SQLServer->currentText().toStdString(), "srv1");
  EXPECT_EQ(d.dlg.le_pwd->text().toStdString(), "a;b");
  EXPECT_TRUE(d.dlg.CB_Encrypt->isChecked());
  EXPECT_FALSE(d.dlg.CB_MultiSubnetFailover->isVisible());

  // the database list fills when it drops down
  d.dlg.cob_sqldbDropDown();
  EXPECT_EQ(d.dlg.cob_sqldb->count(), 2);
  d.dlg.cob_sqldb->setCurrentText("QDATA");
  d.dlg.le_pwd->setText("new;pw}");
  d.dlg.CB_Encrypt->setChecked(false);

  const auto shot = std::filesystem::path(LORVIK_BINARY_DIR) / "db_conn_dialog.png";
  EXPECT_TRUE(d.dlg.grab().save(QString::fromStdString(shot.string())));

  d.dlg.Button1Click(d.dlg.Button1);
  EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
  // The edited items in place; OSAuthent=No, which the login left as it was, stays.
  EXPECT_EQ(d.dlg.conn,
            "Name=Prod;DriverID=MSSQL;Server=srv1;Database=QDATA;User_Name=sa;"
            "Password=\"new;pw}\";OSAuthent=No;ODBCAdvanced=\"Encrypt=No\"");
  EXPECT_TRUE(d.messages.empty());
}

// The text the dialog saves when OK is pressed on `text` with nothing edited.
std::string SavedWithoutAnEdit(const std::string& text) {
  Dialog d;
  d.dlg.conn = text;
  d.dlg.show();
  QApplication::processEvents();
  d.dlg.Button1Click(d.dlg.Button1);
  EXPECT_EQ(d.dlg.result(), QDialog::Accepted) << text;
  return d.dlg.conn;
}

// A SQL Server connection shown and saved with OK, nothing edited, is written as the dialog's own
// text was: each option the dialog writes comes back. The control: Encrypt alone. The multi-subnet
// and column encryption boxes are always hidden: a hidden box stands for its option as it was
// read (dropped, a column encrypted on the server would read as its cipher text).
TEST(DBConnDialog, OkWithoutAnEditKeepsTheOptionsTheDialogWrote) {
  QtTestApp();
  const char* const options[] = {
      "\"Encrypt=Yes\"",  // control
      "{\"Encrypt=Yes;MultiSubnetFailover=Yes\"}",
      "{\"ColumnEncryption=Enabled;Encrypt=No\"}",
      "{\"ColumnEncryption=Enabled;Encrypt=Yes;MultiSubnetFailover=Yes\"}",
  };
  for (const char* o : options) {
    const std::string shown = std::string("DriverID=MSSQL;Server=srv1;Database=QDB;User_Name=sa;Password=pw;ODBCAdvanced=") + o;
    EXPECT_EQ(SavedWithoutAnEdit(shown), shown);
  }
}

// A text shown and saved with OK, nothing edited, gives the driver what it got on every system,
// also where a value holds a byte that is not UTF-8 (a Latin-1 file name or password written by
// another program). Turned into U+FFFD by the fields, such a byte would make the saved
// text name another file and log in with another password. The controls: the same values in UTF-8.
TEST(DBConnDialog, OkWithoutAnEditKeepsValuesThatAreNotUtf8) {
  QtTestApp();
  const char* const texts[] = {
      "DriverID=MSAcc;Database=/d/q\xC3\xA4.mdb;User_Name=u;Password=p\xC3\xA4",  // control
      "DriverID=MSSQL;Server=srv1;Database=QDB;User_Name=sa;Password=p\xC3\xA4;ODBCAdvanced=\"Encrypt=Yes\"",  // control
      "DriverID=Ora;Database=QS;AuthMode=Normal;User_Name=u;Password=p\xC3\xA4",  // control
      "DriverID=MSAcc;Database=/d/q\xE4.mdb;User_Name=u;Password=pw",
      "DriverID=MSSQL;Server=srv1;Database=QDB;User_Name=sa;Password=p\xE4;ODBCAdvanced=\"Encrypt=Yes\"",
      "DriverID=Ora;Database=QS;AuthMode=Normal;User_Name=u;Password=p\xE4",
  };
  for (const char* text : texts) EXPECT_EQ(SavedWithoutAnEdit(text), text);
}

// The database list connects with the driver options of the connection shown, so that a server
// the connection reaches lists its databases. The control: Encrypt=No. Made from the three boxes
// alone, Strict would go as Yes and the certificate trust be dropped (a server with its own
// certificate would then list nothing).
TEST(DBConnDialog, DatabaseListConnectsWithTheOptionsShown) {
  QtTestApp();
  const std::pair<const char*, const char*> rows[] = {
      {"\"Encrypt=No\"", "Encrypt=No"},  // control
      {"\"Encrypt=Strict\"", "Encrypt=Strict"},
      {"{\"Encrypt=Yes;TrustServerCertificate=Yes\"}", "TrustServerCertificate=Yes"},
  };
  for (const auto& [options, wanted] : rows) {
    Dialog d;
    std::string listed;
    d.dlg.list_databases = [&](const std::string& c) {
      listed = c;
      return std::vector<std::string>{"QDATA"};
    };
    d.dlg.conn = std::string("DriverID=MSSQL;Server=srv1;Database=QDB;User_Name=sa;Password=pw;ODBCAdvanced=") + options;
    d.dlg.show();
    QApplication::processEvents();
    d.dlg.cob_sqldbDropDown();
    EXPECT_NE(listed.find(wanted), std::string::npos) << options << " listed with " << listed;
  }
}

TEST(DBConnDialog, SystemsSwitchPanelsAndLogin) {
  QtTestApp();
  Dialog d;
  d.dlg.orausr = "Username ( uppercase )";
  d.dlg.usr = "Username";
  d.dlg.show();
  QApplication::processEvents();
  // no string: no system selected, every panel hidden
  EXPECT_EQ(d.dlg.cob_DBType->currentIndex(), -1);
  EXPECT_FALSE(d.dlg.PA_ACCDB->isVisible() || d.dlg.PA_SQLDB->isVisible() ||
               d.dlg.PA_ORADB->isVisible());

  d.dlg.cob_DBType->setCurrentIndex(DialogPositionOf(TDBSystem::kMSSQL));
  d.dlg.rb_osauth->setChecked(true);
  EXPECT_FALSE(d.dlg.le_user->isEnabled());
  d.dlg.cob_DBType->setCurrentIndex(DialogPositionOf(TDBSystem::kOracle));
  EXPECT_TRUE(d.dlg.rb_user_pwd->isChecked());
  EXPECT_FALSE(d.dlg.rb_osauth->isEnabled());
  EXPECT_TRUE(d.dlg.le_user->isEnabled());
  EXPECT_EQ(d.dlg.lb_user->text().toStdString(), "Username ( uppercase )");
  EXPECT_EQ(d.dlg.GB_Server->title().toStdString(), "DB-Instance instead Service");
  EXPECT_EQ(d.dlg.cob_ora->count(), 2);
  EXPECT_FALSE(d.dlg.gb_database->isVisible());

  // a forbidden character shows the warning and OK closes as cancelled
  d.dlg.cob_ora->setCurrentText("ORA$1");
  d.dlg.Button1Click(d.dlg.Button1);
  EXPECT_TRUE(d.dlg.forb_s);
  EXPECT_EQ(d.dlg.result(), QDialog::Rejected);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], d.dlg.c_forbidden_sign + "\r\n#$");
}

// OK with something missing says what and keeps the dialog open; nothing is composed for use.
TEST(DBConnDialog, OkWithFieldsMissingSaysWhatAndStaysOpen) {
  QtTestApp();
  Dialog d;
  d.dlg.show();
  QApplication::processEvents();
  struct Case {
    TDBSystem system;
    const char* server;
    const char* database;
    const char* message;
  };
  const Case cases[] = {
      {TDBSystem::kUnknown, "", "", "The connection is not complete: missing the DB-Type"},
      {TDBSystem::kAccess, "", "", "The connection is not complete: missing the database file"},
      {TDBSystem::kMSSQL, "", "", "The connection is not complete: missing the server, the database"},
      {TDBSystem::kMSSQL, "srv1", "", "The connection is not complete: missing the database"},
      {TDBSystem::kOracle, "", "", "The connection is not complete: missing the DB-Instance or service"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    d.messages.clear();
    d.dlg.cob_DBType->setCurrentIndex(DialogPositionOf(c.system));
    d.dlg.ed_MDB->setText(c.database);
    d.dlg.cob_SQLServer->setCurrentText(c.server);
    d.dlg.cob_sqldb->setCurrentText(c.database);
    d.dlg.cob_ora->setCurrentText(c.database);
    // Through the button itself, as a person presses it.
    d.dlg.Button1->click();
    EXPECT_TRUE(d.dlg.isVisible());
    EXPECT_EQ(d.messages, std::vector<std::string>{c.message});
  }
  d.dlg.cob_DBType->setCurrentIndex(DialogPositionOf(TDBSystem::kAccess));
  d.dlg.ed_MDB->setText("/tmp/x.mdb");
  d.dlg.Button1->click();
  EXPECT_FALSE(d.dlg.isVisible());
  EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
}

TEST(DBConnDialog, ConnectionTestGuardsOk) {
  QtTestApp();
  Dialog d;
  d.dlg.conn = "DriverID=MSAcc;Database=/tmp/x.mdb";
  d.dlg.try_connect = [](const std::string&) { throw std::runtime_error("file missing"); };
  d.dlg.show();
  QApplication::processEvents();
  EXPECT_EQ(d.dlg.ed_MDB->text().toStdString(), "/tmp/x.mdb");
  d.dlg.b_testClick();
  EXPECT_EQ(d.dlg.test, 0);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], "failed\r\nfile missing");
  d.dlg.Button1Click(d.dlg.Button1);
  EXPECT_EQ(d.dlg.result(), QDialog::Rejected);

  d.dlg.try_connect = [&](const std::string& c) { d.tried.push_back(c); };
  d.dlg.b_testClick();
  EXPECT_EQ(d.dlg.test, 1);
  EXPECT_EQ(d.messages.back(), "successfully");
  ASSERT_EQ(d.tried.size(), 1u);
  EXPECT_EQ(d.tried[0], "DriverID=MSAcc;Database=/tmp/x.mdb");
}

TEST(DBConnDialog, NewFileModeRefusesExistingFile) {
  QtTestApp();
  Dialog d;
  const lorvik::testing::TestFolder folder("db_conn_dialog");
  const auto existing = folder / "db_conn_dialog_exists.mdb";
  std::ofstream(existing) << "x";
  d.dlg.SD_ = true;
  d.dlg.cob_DBType->setCurrentIndex(DialogPositionOf(TDBSystem::kAccess));
  d.dlg.ed_MDB->setText("/keep/me.mdb");
  d.dlg.choose_file = [&](bool new_file) {
    EXPECT_TRUE(new_file);
    return existing.string();
  };
  d.dlg.SpeedButton1Click();
  EXPECT_EQ(d.dlg.ed_MDB->text().toStdString(), "/keep/me.mdb");
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], existing.string() + " allready exists");

  d.dlg.choose_file = [&](bool) { return (existing.parent_path() / "fresh.mdb").string(); };
  d.dlg.SpeedButton1Click();
  EXPECT_EQ(d.dlg.ed_MDB->text().toStdString(), (existing.parent_path() / "fresh.mdb").string());
}

}  // namespace
}  // namespace lorvik
