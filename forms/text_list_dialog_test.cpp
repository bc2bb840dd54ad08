// The text-list window on a TEXT database: the widgets show the form's grid and combo boxes, a
// cell typed into reaches the database on OK, and a screenshot is saved.
#include "forms/text_list_dialog.h"
#include "forms/qt_test_app.h"

#include <gtest/gtest.h>

#include "lorvik_test_paths.h"  // generated: LORVIK_TESTDATA_DIR, LORVIK_BINARY_DIR
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "core/dialog_box.h"
#include "core/sys_record.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "dbdef/testing/created_db.h"
#include "platform/dac/connection.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

TEST(TextListDialog, ShowsEditsAndWritesBack) {
  QtTestApp();
  const testing::CreatedDb db("TEXT");
  const fs::path file = db.path();
  const std::string conn_str = "DriverID=MSAcc;Database=" + file.string();
  {
    dac::Connection c(conn_str);
    c.Open();
    c.ExecSQL("INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL) VALUES (1, 5, 0, 'Teil', 'Teile')");
    c.ExecSQL("INSERT INTO ENG (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL) VALUES (1, 5, 0, 'Part', 'Parts')");
    c.ExecSQL("INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (3, 280, 1, 'OK')");
    c.ExecSQL("INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (3, 290, 1, 'Abbrechen')");
    c.ExecSQL("INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTPLURAL) VALUES (2, 23581, 1, 'Textlisten')");
    c.ExecSQL("INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTPLURAL) VALUES (2, 23581, 1201, 'Texte des Fensters')");
    c.ExecSQL("INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (2, 20051, 1, 'Sprache')");
    // Latin-script languages only: measuring the names of the others makes the font library
    // build fallback caches that it never frees, which the leak checker reports.
    c.ExecSQL("UPDATE TXTAVAIL SET FREE = 0 WHERE CODEPAGE NOT IN (1250, 1252)");
  }
  DB_text_t text;
  text.pDBTextModule = MakeOwned<TDBTextModule>();
  std::string err;
  ASSERT_EQ(text.pDBTextModule->OpenDB(49, file.string(), "", "", &err, true, 0), 0) << err;
  text.fCurrLang = 49;
  system_rec_t sys;
  sys.p_DB_text = &text;
  std::vector<std::string> messages;
  DialogBoxHook previous = SetDialogBoxHook([&](const DialogBoxRequest& r) {
    messages.push_back(r.message);
    return modal_result::OK;
  });

  {
    const std::vector<std::string> keys{"1;5;0;0", "1;5;0;1", "2;4105;0;0"};
    TextListDialog dlg(&sys, &keys);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Textlisten"));
    EXPECT_EQ(dlg.BB_ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(dlg.LA_Lang2->text(), QStringLiteral("Sprache #2"));
    EXPECT_EQ(dlg.BB_cancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(dlg.SG_TextKeys->rowCount(), 3);
    EXPECT_EQ(dlg.SG_TextKeys->columnWidth(4), 220);
    EXPECT_EQ(dlg.SG_TextKeys->horizontalHeaderItem(4)->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(dlg.SG_TextKeys->horizontalHeaderItem(5)->text(), QStringLiteral("English"));
    EXPECT_EQ(dlg.SG_TextKeys->item(1, 4)->text(), QStringLiteral("Teile"));
    EXPECT_EQ(dlg.SG_TextKeys->item(1, 5)->text(), QStringLiteral("Parts"));
    EXPECT_FALSE(dlg.SG_TextKeys->item(0, 1)->flags() & Qt::ItemIsEditable);  // key columns are fixed
    EXPECT_EQ(dlg.COB_Lang1->currentText(), QStringLiteral("Deutsch"));
    EXPECT_FALSE(dlg.Form().CellEdited(4, 1));  // filling is no edit

    dlg.show();
    QApplication::processEvents();
    dlg.SG_TextKeys->item(0, 5)->setText(QStringLiteral("Component"));  // as the cell editor does
    EXPECT_TRUE(dlg.Form().CellEdited(5, 1));
    const auto shot = fs::path(LORVIK_BINARY_DIR) / "text_list_dialog.png";
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString(shot.string())));

    dlg.BB_ok->click();  // nobody logged in
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(dlg.isVisible());
    dlg.Form().LoggedInUserName = [] { return std::string("Meier"); };
    dlg.BB_ok->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
  }
  SetDialogBoxHook(previous);
  text.pDBTextModule->CloseDB();
  {
    dac::Connection c(conn_str);
    c.Open();
    EXPECT_EQ(c.ExecSQLScalar("SELECT TXTSINGULAR FROM ENG WHERE TXTGROUP = 1 AND TXTKEY = 5 AND TXTSUBKEY = 0")
                  .AsString(),
              "Component");
  }
}

}  // namespace
}  // namespace lorvik
