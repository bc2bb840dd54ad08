// Qt message box behind the dialog function.
#include "forms/dialog_box_qt.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <map>

#include "core/dialog_box.h"

namespace lorvik {
namespace {

struct ButtonMap {
  uint32_t bit;
  QMessageBox::StandardButton qt;
  int32_t result;
};

constexpr std::array<ButtonMap, 12> kButtons{{
    {dlg_buttons::Yes, QMessageBox::Yes, modal_result::Yes},
    {dlg_buttons::No, QMessageBox::No, modal_result::No},
    {dlg_buttons::OK, QMessageBox::Ok, modal_result::OK},
    {dlg_buttons::Cancel, QMessageBox::Cancel, modal_result::Cancel},
    {dlg_buttons::Abort, QMessageBox::Abort, modal_result::Abort},
    {dlg_buttons::Retry, QMessageBox::Retry, modal_result::Retry},
    {dlg_buttons::Ignore, QMessageBox::Ignore, modal_result::Ignore},
    {dlg_buttons::All, QMessageBox::YesToAll, modal_result::All},
    {dlg_buttons::NoToAll, QMessageBox::NoToAll, modal_result::NoToAll},
    {dlg_buttons::YesToAll, QMessageBox::YesToAll, modal_result::YesToAll},
    {dlg_buttons::Help, QMessageBox::Help, modal_result::Help},
    {dlg_buttons::Close, QMessageBox::Close, modal_result::Close},
}};

QMessageBox::Icon IconOf(DialogType t) {
  switch (t) {
    case DialogType::Warning: return QMessageBox::Warning;
    case DialogType::Error: return QMessageBox::Critical;
    case DialogType::Information: return QMessageBox::Information;
    case DialogType::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

int32_t ShowQtBox(QWidget* parent, const DialogBoxRequest& r) {
  QMessageBox box(IconOf(r.type), parent ? parent->windowTitle() : QString(),
                  QString::fromStdString(DialogTextPlain(r.message)), QMessageBox::NoButton, parent);
  std::map<QAbstractButton*, int32_t> results;
  int position = 0;
  for (const auto& b : kButtons) {
    if (!(r.buttons & b.bit)) continue;
    QAbstractButton* button = box.addButton(b.qt);
    results[button] = b.result;
    if (position++ == r.activeButton) box.setDefaultButton(static_cast<QPushButton*>(button));
  }
  if (results.empty()) results[box.addButton(QMessageBox::Ok)] = modal_result::OK;
  QCheckBox* dontShow = nullptr;
  if (r.dontShowAgain) {
    dontShow = new QCheckBox(QStringLiteral("Do not show again"));
    box.setCheckBox(dontShow);
  }
  int32_t autoResult = modal_result::None;
  if (r.autoCloseSeconds > 0)
    QTimer::singleShot(r.autoCloseSeconds * 1000, &box, [&box, &autoResult, &r] {
      autoResult = r.autoCloseResult;
      box.done(0);
    });
  box.exec();
  if (dontShow) *r.dontShowAgain = dontShow->isChecked();
  if (autoResult != modal_result::None) return autoResult;
  const auto it = results.find(box.clickedButton());
  return it == results.end() ? modal_result::Cancel : it->second;
}

}  // namespace

void InstallQtDialogBox(QWidget* parent, bool headless, std::function<void(const std::string&)> log) {
  if (headless) {
    InstallUnattendedDialogBox(std::move(log));
    return;
  }
  SetDialogBoxHook([parent](const DialogBoxRequest& r) { return ShowQtBox(parent, r); });
}

}  // namespace lorvik
