// The dialog function's Qt box.
#include "forms/dialog_box_qt.h"

#include "core/dialog_box.h"
#include "forms/cx_dialog_box.h"

namespace lorvik {

void InstallQtDialogBox(QWidget* parent, bool headless, std::function<void(const std::string&)> log) {
  if (headless) {
    InstallUnattendedDialogBox(std::move(log));
    return;
  }
  SetDialogBoxHook([parent](const DialogBoxRequest& r) { return ShowQtDialogBox(parent, r); });
}

}  // namespace lorvik
