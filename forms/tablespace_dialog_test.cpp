// The tablespace window: its frame, both lists with every offered name, and what closing it
// hands back.
#include "forms/tablespace_dialog.h"
#include "forms/qt_test_app.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace lorvik {
namespace {

// Three distinct names, so a swapped list or a wrong index shows up in the results.
const std::vector<std::string> kNames{"USERS", "QS_DATA", "QS_INDEX"};

TEST(TablespaceDialog, OffersEveryNameInBothListsAndStartsEmpty) {
  QtTestApp();
  TF_Tablespaces dlg(kNames);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "TABELSPACES");
  EXPECT_EQ(dlg.size(), QSize(240, 160));
  EXPECT_EQ(dlg.LA_Table->text().toStdString(), "TABLE");
  EXPECT_EQ(dlg.LA_Index->text().toStdString(), "INDEX");
  for (QComboBox* c : {dlg.COB_Table, dlg.COB_Index}) {
    ASSERT_EQ(c->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->itemText(i).toStdString(), kNames[size_t(i)]);
    EXPECT_FALSE(c->isEditable());  // a typed name would reach the statements as it stands
  }
  EXPECT_EQ(dlg.TableSpace(), "");
  EXPECT_EQ(dlg.IndexSpace(), "");
}

TEST(TablespaceDialog, ClosingTakesWhatTheListsShow) {
  QtTestApp();
  struct Case {
    int table, index;
    // Index -1 leaves a list without a choice: the second case expects both texts empty, the third
    // only the index one.
    std::string want_table, want_index;
  } cases[] = {{1, 2, "QS_DATA", "QS_INDEX"}, {-1, -1, "", ""}, {0, -1, "USERS", ""}};
  for (const Case& c : cases) {
    // Non-empty start values prove that closing without a choice overwrites them too.
    std::string table = "old", index = "old";
    // ChooseTablespacesDialog blocks in its own event loop, so the choice is queued beforehand and
    // runs once that loop turns. The captured references stay valid, because the call returns only
    // after the window has closed.
    QTimer::singleShot(0, [&] {
      auto* dlg = dynamic_cast<TF_Tablespaces*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      dlg->COB_Table->setCurrentIndex(c.table);
      dlg->COB_Index->setCurrentIndex(c.index);
      dlg->close();
    });
    ChooseTablespacesDialog(kNames, table, index);
    EXPECT_EQ(table, c.want_table);
    EXPECT_EQ(index, c.want_index);
  }
}

}  // namespace
}  // namespace lorvik
