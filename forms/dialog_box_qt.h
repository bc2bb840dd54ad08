// The dialog function's Qt box.
#pragma once

#include <functional>
#include <string>

#include "core/dialog_box.h"

class QWidget;

namespace lorvik {

// Installs the process's dialog box over `parent` for a scope when a person can answer: the own
// box for a request with a system record, the standard message box without; with `headless` set,
// no box is shown: the text goes to `log` and the box answers as nobody pressing a button would
// (the cautious answer, see NonInteractiveAnswer). The hook from before is back at the scope's
// end: declared after the parent (and whatever `log` uses), it goes first, so no box asked for
// later (during the shutdown, say) reaches them.
class TQtDialogBoxScope {
 public:
  TQtDialogBoxScope(QWidget* parent, bool headless, std::function<void(const std::string&)> log);
  ~TQtDialogBoxScope();
  TQtDialogBoxScope(const TQtDialogBoxScope&) = delete;
  TQtDialogBoxScope& operator=(const TQtDialogBoxScope&) = delete;

 private:
  DialogBoxHook previous_;
};

}  // namespace lorvik
