// The window of vandrel: started by vandrel when there is a display to show it on.
#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/vandrel_window.h"
#include "core/progress.h"
#include "forms/dialog_box_qt.h"
#include "forms/qt_start.h"
#include "system/system_start.h"

int main(int argc, char** argv) {
  // Started by hand without a display, the window is drawn offscreen and the run is unattended.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // Both start-up steps, once the application exists; shut down in reverse before it goes.
  const lorvik::TLorvikSystemScope system;
  const lorvik::TLorvikQtScope qt;
  std::vector<std::string> args(argv, argv + argc);
  lorvik::VandrelWindow window(args);
  lorvik::InstallQtDialogBox(&window, window.Headless(),
                             [&window](const std::string& text) { window.Form().WriteToLog(text); });
  lorvik::SetEventPump([] { QCoreApplication::processEvents(); });
  window.show();
  const int code = app.exec();
  // The process status carries the low 8 bits: -6 arrives as 250.
  return code;
}
