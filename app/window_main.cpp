// The window of vandrel: started by vandrel when there is a display to show it on.
#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/vandrel_window.h"
#include "forms/qt_start.h"
#include "platform/os/stop_cleanup.h"
#include "system/system_start.h"

int main(int argc, char** argv) {
  // Started by hand without a display, the window is drawn offscreen and the run is unattended.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // Both start-up steps, once the application exists; shut down in reverse before it goes.
  const lorvik::TLorvikSystemScope system;
  const lorvik::TLorvikQtScope qt;
  const int code = lorvik::RunVandrelWindow(std::vector<std::string>(argv, argv + argc));
  // The result is logged: the process ends with it, whatever signal comes now.
  lorvik::os::HoldStopSignalsForGood();
  // The process status carries the low 8 bits: -6 arrives as 250.
  return code;
}
