#include "app/vandrel_window.h"

#include <gtest/gtest.h>

#include "lorvik_test_paths.h"  // generated: LORVIK_TESTDATA_DIR, LORVIK_BINARY_DIR

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dialog_box.h"
#include "forms/qt_start.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "vandrel_window_test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  static const bool started = (StartLorvikQtServices(), true);  // as the window program does
  (void)started;
  return app;
}

TEST(VandrelWindow, ShowsTheFormAndSavesAScreenshot) {
  App();
  VandrelWindow w({"vandrel", "-TYPE=data"});
  EXPECT_EQ(w.windowTitle(), QStringLiteral("CREATE/UPDATE DB"));
  auto* kinds = w.findChild<QComboBox*>(QStringLiteral("COB_DB_TYPE"));
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(kinds->count(), 5);
  EXPECT_EQ(kinds->currentText(), QStringLiteral("DATA"));
  const std::pair<const char*, const char*> buttons[] = {{"B_CREATE_DB", "CREATE DB"},
                                                         {"B_CREATE_UPDATE_SCRIPT", "CREATE UPDATE-SCRIPT"},
                                                         {"B_CREATE_UNICODE_SCRIPT", "CREATE UNICODE-SCRIPT"}};
  for (const auto& [name, text] : buttons) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->text(), QString::fromLatin1(text));
    EXPECT_TRUE(b->isEnabled()) << name;
  }
  kinds->setCurrentIndex(1);
  w.Form().COB_DB_TYPEClick();
  EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("B_CREATE_UNICODE_SCRIPT"))->isEnabled());
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("DB TYPE"));

  // The fixed client area, and every button's text within it.
  EXPECT_EQ(w.size(), QSize(203, 297));
  w.layout()->activate();
  for (const auto& [name, text] : buttons) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << name;
  }

  // Rendered without showing: showing would start the unattended run of a window without display.
  const QPixmap shot = w.grab();
  EXPECT_FALSE(shot.isNull());
  const auto file = std::filesystem::path(LORVIK_BINARY_DIR) / "vandrel_main_window.png";
  EXPECT_TRUE(shot.save(QString::fromStdString(file.string())));
}

TEST(VandrelWindow, ABoxAskedForAfterTheWindowWentReachesTheHookFromBefore) {
  App();
  // The unattended run (offscreen, no TYPE) writes its result line into the log folder.
  const lorvik::testing::TestFolder folder;
  const bool hadTmp = std::getenv("TMPDIR") != nullptr;
  const std::string oldTmp = hadTmp ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", folder.path().c_str(), 1);
  std::vector<std::string> seen;
  const DialogBoxHook previous = SetDialogBoxHook([&seen](const DialogBoxRequest& r) {
    seen.push_back(r.message);
    return modal_result::Yes;
  });
  EXPECT_EQ(RunVandrelWindow({"vandrel-window"}), -4);
  // As a shutdown step would: the window is gone, and so is its hook.
  EXPECT_EQ(ShowDialogBox(
                {.message = "after", .type = DialogType::Confirmation, .buttons = dlg_buttons::Yes | dlg_buttons::No}),
            modal_result::Yes);
  EXPECT_EQ(seen, std::vector<std::string>{"after"});
  SetDialogBoxHook(previous);
  if (hadTmp) setenv("TMPDIR", oldTmp.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
}  // namespace lorvik
