// The dialog function's Qt box.
#include "forms/dialog_box_qt.h"

#include "forms/cx_dialog_box.h"

namespace lorvik {
namespace {

// Swaps the process-wide dialog hook for the life of a scope object: the constructor keeps the
// hook it replaced and the destructor moves it back, so nested scopes must end in reverse order.
DialogBoxHook InstallQtDialogBoxHook(QWidget* parent, bool headless, std::function<void(const std::string&)> log) {
  if (headless) return InstallUnattendedDialogBox(std::move(log));
  return SetDialogBoxHook([parent](const DialogBoxRequest& r) { return ShowQtDialogBox(parent, r); });
}

}  // namespace

TQtDialogBoxScope::TQtDialogBoxScope(QWidget* parent, bool headless, std::function<void(const std::string&)> log)
    : previous_(InstallQtDialogBoxHook(parent, headless, std::move(log))) {}

TQtDialogBoxScope::~TQtDialogBoxScope() { (void)SetDialogBoxHook(std::move(previous_)); }

}  // namespace lorvik
