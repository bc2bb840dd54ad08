// The dialog function's Qt box.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace lorvik {

// Installs the process's dialog box over `parent` when a person can answer: the own box for a
// request with a system record, the standard message box without;
// with `headless` set, no box is shown: the text goes to `log` and the box answers as nobody
// pressing a button would (the cautious answer, see NonInteractiveAnswer).
void InstallQtDialogBox(QWidget* parent, bool headless, std::function<void(const std::string&)> log);

}  // namespace lorvik
