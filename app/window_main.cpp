// The window of vandrel: started by vandrel when there is a display to show it on.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/vandrel_form.h"
#include "app/vandrel_headless.h"
#include "app/vandrel_window.h"
#include "forms/qt_start.h"
#include "db/db_log.h"
#include "platform/os/private_files.h"
#include "platform/os/stop_cleanup.h"
#include "system/system_start.h"

// Held before any library starts; main holds them again and lets them in once its handler is there.
__attribute__((section(".preinit_array"), used)) static void (*const hold_stop_signals_at_load)(int, char**, char**) =
    lorvik::os::HoldStopSignalsAtLoad;

namespace {

const std::vector<std::string>* window_start_args = nullptr;

// While the application starts: a fatal message of the window system is the failed start of the
// window, logged and ended with -12; any other message goes where it went.
void FailedWindowStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    qInstallMessageHandler(nullptr);
    qt_message_output(type, context, message);
    qInstallMessageHandler(FailedWindowStart);
    return;
  }
  std::string named;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value)
      named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value;
  const std::string first = message.section(QLatin1Char('\n'), 0, 0).toStdString();
  const std::string line = "failed : the window system cannot start" + (named.empty() ? "" : " at " + named) + ": " + first;
  std::fprintf(stderr, "vandrel-window: %s\n", lorvik::os::EscapeControlChars(line).c_str());
  const std::string log = lorvik::VandrelLogFileName();
  lorvik::AppendToLogFileOrStderr(log, line);
  lorvik::AppendToLogFileOrStderr(log, lorvik::CommandLineForLog(*window_start_args));
  lorvik::os::HoldStopSignalsForGood();
  std::_Exit(lorvik::kVandrelWindowMissing & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  // As in vandrel: stop signals held until the handler is there (vandrel hands over with them
  // held), and a reader of stderr that went away ends nothing.
  lorvik::os::HoldStopSignalsForGood();
  lorvik::os::IgnoreBrokenPipe();
  const std::vector<std::string> args(argv, argv + argc);
  // Started by hand without a display, the window is drawn offscreen and the run is unattended.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const lorvik::VandrelStopBeforeAction before = lorvik::StopBeforeTheAction(args, lorvik::VandrelRunsHeadless(args));
  // Installed for good: a stop while the process exits (another thread may take it) still ends
  // with the run's result, not with the signal's own status.
  static const lorvik::os::StopCleanup* const stop = new lorvik::os::StopCleanup(before.code, before.report);
  (void)stop;
  lorvik::os::ReleaseStopSignals();
  // A display that refuses this client would abort inside the window system: said and ended here.
  if (const std::string why = lorvik::UnreachableDisplay(args); !why.empty()) {
    const std::string line = "failed : " + why;
    std::fprintf(stderr, "vandrel-window: %s\n", lorvik::os::EscapeControlChars(line).c_str());
    const std::string log = lorvik::VandrelLogFileName();
    lorvik::AppendToLogFileOrStderr(log, line);
    lorvik::AppendToLogFileOrStderr(log, lorvik::CommandLineForLog(args));
    lorvik::os::HoldStopSignalsForGood();
    return lorvik::kVandrelWindowMissing;
  }
  // A window system that still cannot start (a plugin of its own choice that fails, or one that
  // starts without a screen and fails at the first window) would abort: the run ends as with a
  // display that cannot be opened. The handler stays until the window exists.
  window_start_args = &args;
  const QtMessageHandler previous_handler = qInstallMessageHandler(FailedWindowStart);
  QApplication app(argc, argv);
  // The application took the user's locale: the texts the libraries make of an error number stay
  // the C locale's, so that one failure is one log line in every language (the window's own texts
  // come from the text module, the toolkit reads the language from the environment).
  std::setlocale(LC_MESSAGES, "C");
  // Both start-up steps, once the application exists; shut down in reverse before it goes.
  const lorvik::TLorvikSystemScope system;
  const lorvik::TLorvikQtScope qt;
  const int code = lorvik::RunVandrelWindow(args, [previous_handler] { qInstallMessageHandler(previous_handler); });
  // The result is logged: the process ends with it, whatever signal comes now.
  lorvik::os::HoldStopSignalsForGood();
  // The process status carries the low 8 bits: -6 arrives as 250.
  return code;
}
