// The Qt start-up step and its shutdown; this program starts as a Qt program does.
#include "forms/qt_start.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/dialog_box.h"
#include "core/exception_log.h"
#include "core/owned.h"
#include "core/testing/start_environment.h"
#include "datamodel/binding_registry.h"
#include "db/db_log.h"
#include "forms/qt_test_app.h"
#include "graphics/font_info.h"
#include "graphics/hot_keys.h"
#include "system/system_start.h"

namespace lorvik {
namespace {

void StartAsAQtProgram() {
  QtTestApp();
  StartLorvikSystem();
  StartLorvikQtServices();
}
void ShutdownAsAQtProgram() {
  ShutdownLorvikQtServices();
  ShutdownLorvikSystem();
}
LORVIK_START_TESTS_WITH(StartAsAQtProgram, ShutdownAsAQtProgram);

struct QtServices {
  bool method, converter, toolkitKeyText, fonts;
  size_t callbacks;
};
// Whether the font table counts Arial as installed (its stand-in is a Debian font of the setup).
bool ArialInTheFontTable() {
  Owned<FontInfoRec_t> table;
  CreateGlobalFontInfo(table);
  const FontInfoEntry* ansi = FindFontInfoByCharSet(&table->GlobalFontInfoList, 0);
  const bool arial = ansi != nullptr && ansi->HasArial;
  FreeGlobalFontInfo(table);
  return arial;
}

QtServices Installed() {
  return {BindingRegistry().FindMethod("FindPosInList") != nullptr,
          BindingRegistry().FindConverter("Integer", "TAnfangEndeStatus") != nullptr,
          TTastaturStrgList(true).GetHotKeyText(12500, 0) == " (Ctrl+S)", ArialInTheFontTable(),
          BindingRegistry().PropertyCallbackCount()};
}

TEST(QtStart, ShutdownTakesDownWhatTheStartInstalled) {
  const QtServices started = Installed();
  EXPECT_TRUE(started.method && started.converter && started.toolkitKeyText && started.fonts);
  EXPECT_EQ(started.callbacks, 1u);
  ShutdownLorvikQtServices();
  const QtServices down = Installed();
  EXPECT_FALSE(down.method || down.converter || down.fonts);
  EXPECT_EQ(TTastaturStrgList(true).GetHotKeyText(12500, 0), " (" + DefaultHotKeyText(83, ssCtrl) + ")");
  EXPECT_EQ(down.callbacks, 1u);  // the callback stays registered
  StartLorvikQtServices();
  const QtServices again = Installed();
  EXPECT_TRUE(again.method && again.converter && again.toolkitKeyText && again.fonts);
  EXPECT_EQ(again.callbacks, 1u);
}

// The exception box and the info-mode message reach the program's dialog seam (its message box,
// or the log of an unattended run) while the Qt step is started, and only then.
TEST(QtStart, ExceptionBoxAndInfoModeMessageGoThroughTheDialogSeam) {
  std::vector<std::pair<DialogType, std::string>> shown;
  const DialogBoxHook previous = SetDialogBoxHook([&](const DialogBoxRequest& r) {
    shown.emplace_back(r.type, r.message);
    return modal_result::OK;
  });
  ExceptionInfo e;
  e.class_name = "std::runtime_error";
  e.has_message = true;
  e.message = "disk full";
  auto showBoth = [&] {
    ShowExceptionBox(e);
    ShowInfoModeMessage("Init error [init_db]", "Maximum database size reached", true);
  };
  showBoth();
  EXPECT_EQ(shown, (std::vector<std::pair<DialogType, std::string>>{
                       {DialogType::Error, "Exception std::runtime_error: disk full"},
                       {DialogType::Information, "Calvex info-mode: Init error [init_db]\rMaximum database size reached"}}));
  shown.clear();
  ShutdownLorvikQtServices();
  showBoth();  // to standard error now
  EXPECT_TRUE(shown.empty());
  StartLorvikQtServices();
  SetDialogBoxHook(previous);
}

}  // namespace
}  // namespace lorvik
