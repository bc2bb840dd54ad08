// The modal-window fix: a pure decision over the application's top-level windows, and raising
// and activating the chosen one.
#include "forms/modal_fix.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace lorvik {

TModalFixDecision DecideModalFix(const void* AppWnd, bool only_this,
                                 const std::vector<TTopWindowInfo>& windows,
                                 const std::vector<const void*>& frontToBack) {
  TModalFixDecision d;
  if (AppWnd == nullptr) return d;
  std::vector<const void*> collected;
  for (const TTopWindowInfo& w : windows)
    if (w.enabled && w.visible && !w.mdiSubWindow) collected.push_back(w.handle);
  if (only_this) {
    if (std::find(collected.begin(), collected.end(), AppWnd) != collected.end()) d.candidate = AppWnd;
  } else if (collected.size() == 1) {
    d.candidate = collected.front();
  }
  if (d.candidate == nullptr) return d;
  auto visibleOwn = [&windows](const void* h) {
    return std::any_of(windows.begin(), windows.end(),
                       [h](const TTopWindowInfo& w) { return w.handle == h && w.visible; });
  };
  for (const void* h : frontToBack) {
    if (h == d.candidate) break;
    if (visibleOwn(h)) {
      d.bringToFront = true;
      break;
    }
  }
  return d;
}

bool TModalFix::FixModalWindow(QWidget* AppWnd, bool only_this) {
  if (AppWnd == nullptr) return true;
  QWidget* self = AppWnd->window();
  std::vector<TTopWindowInfo> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    windows.push_back({w, w->isEnabled(), w->isVisible(), qobject_cast<QMdiSubWindow*>(w) != nullptr});
  // The toolkit tells no stacking order; the active window is known to lie in front of the
  // application's others.
  std::vector<const void*> front;
  if (QWidget* active = QApplication::activeWindow()) front.push_back(active->window());
  const TModalFixDecision d = DecideModalFix(self, only_this, windows, front);
  if (!d.bringToFront) return true;
  auto* target = static_cast<QWidget*>(const_cast<void*>(d.candidate));
  if (!target->isVisible()) return true;
  if (target->windowHandle() == nullptr) return false;
  target->raise();
  target->activateWindow();
  target->repaint();  // the window and its children at once
  return true;
}

}  // namespace lorvik
