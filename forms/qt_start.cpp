// The Qt start-up step and its shutdown.
#include "forms/qt_start.h"

#include <string>

#include "charts/qt_fonts.h"
#include "core/dialog_box.h"
#include "core/exception_log.h"
#include "core/start_count.h"
#include "db/db_log.h"
#include "datamodel/binding_registry.h"
#include "forms/bind_control_qt.h"
#include "forms/hot_key_qt.h"
#include "graphics/hot_keys.h"

namespace lorvik {
namespace {

TStartCount& QtStarts() {
  static TStartCount starts;
  return starts;
}

// Both go through the program's dialog seam: a Qt program shows its message box there, an
// unattended run writes the text to its log instead of waiting for a person.
void ShowInForms(const std::string& text, DialogType type) { (void)ShowDialogBox({.message = text, .type = type}); }

}  // namespace

void StartLorvikQtServices() {
  if (!QtStarts().Enter()) return;
  StartChartsQtServices();
  TBindingRegistry& bindings = BindingRegistry();
  // The registry's first use registered them; a start after a shutdown registers them again.
  if (!bindings.FindMethod("IfThenElseInt")) {
    RegisterCustomMethods(bindings);
    RegisterCustomOutputConverters(bindings);
  }
  RegisterQtBindingCallbacks();
  InstallQtHotKeyText();
  (void)SetExceptionBoxHook([](const ExceptionInfo& e) { ShowInForms(ExceptionBoxText(e), DialogType::Error); });
  // The box has no caption of its own and no stay-on-top form: the text says what it is.
  SetInfoModeMessageHandler([](const std::string& caption, const std::string& text, bool) {
    ShowInForms(caption + ": " + text, DialogType::Information);
  });
}

void ShutdownLorvikQtServices() {
  if (!QtStarts().Leave()) return;
  SetInfoModeMessageHandler(nullptr);
  (void)SetExceptionBoxHook(nullptr);
  (void)SetHotKeyTextFormatter(nullptr);
  ShutdownBindingRegistry(BindingRegistry());
  ShutdownChartsQtServices();
}

}  // namespace lorvik
