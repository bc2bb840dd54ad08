// The wait cursor for the lifetime of a scope: up from construction (or from Show()), down again
// on every path out. Nothing without a running application. For the GUI thread only.
#pragma once

#include <QApplication>

namespace lorvik {

class TWaitCursor {
 public:
  enum class Start { Now, Later };
  explicit TWaitCursor(Start start = Start::Now) {
    if (start == Start::Now) Show();
  }
  ~TWaitCursor() {
    if (shown_ && qApp != nullptr) QApplication::restoreOverrideCursor();
  }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

  // Puts the cursor up; once only.
  void Show() {
    if (shown_ || qApp == nullptr) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
  }

 private:
  bool shown_ = false;
};

}  // namespace lorvik
