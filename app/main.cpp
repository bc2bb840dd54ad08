// vandrel: creates and updates the databases of the program family. A run without a display
// needs no window system: it runs the form here, so it loads no window libraries at all; with a
// display the window program takes over the process.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/vandrel_form.h"
#include "app/vandrel_headless.h"
#include "db/db_log.h"
#include "platform/os/error_text.h"
#include "platform/os/private_files.h"
#include "platform/os/stop_cleanup.h"
#include "system/system_start.h"

// Held before any library starts; main holds them again and lets them in once its handler is there.
__attribute__((section(".preinit_array"), used)) static void (*const hold_stop_signals_at_load)(int, char**, char**) =
    lorvik::os::HoldStopSignalsAtLoad;

int main(int argc, char** argv) {
  // Held from the first step: a stop while the program starts waits for the handler below, which
  // ends the run with a result of the README's table instead of the signal's own status.
  lorvik::os::HoldStopSignalsForGood();
  // A reader of stderr that went away must not end the run half-way (its hidden file left).
  lorvik::os::IgnoreBrokenPipe();
  const std::vector<std::string> args(argv, argv + argc);
  bool headless = lorvik::VandrelRunsHeadless(args);
  const lorvik::VandrelStopBeforeAction before = lorvik::StopBeforeTheAction(args, headless);
  // Installed for good: a stop while the process exits (another thread may take it) still ends
  // with the run's result, not with the signal's own status.
  static const lorvik::os::StopCleanup* const stop = new lorvik::os::StopCleanup(before.code, before.report);
  (void)stop;
  lorvik::os::ReleaseStopSignals();
  if (!headless) {
    // A display that cannot be opened would end the window program in an abort: the run goes
    // on without a window, as without a display.
    if (const std::string why = lorvik::UnreachableDisplay(args); !why.empty()) {
      std::fprintf(stderr, "vandrel: %s: running without a window\n", why.c_str());
      headless = true;
      // A run without a window logs its stop like any other.
      const lorvik::VandrelStopBeforeAction now = lorvik::StopBeforeTheAction(args, true);
      static const lorvik::os::StopCleanup* const headless_stop = new lorvik::os::StopCleanup(now.code, now.report);
      (void)headless_stop;
    }
  }
  if (headless) {
    const lorvik::TLorvikSystemScope system;
    // The process status carries the low 8 bits: -6 arrives as 250.
    return lorvik::RunVandrelHeadless(args);
  }
  // The window program starts with the stop signals held and lets them in once its own handler
  // is there: a stop between the two is not lost and kills nothing.
  lorvik::os::HoldStopSignalsForGood();
  const std::string window = lorvik::VandrelWindowProgram();
  execv(window.c_str(), argv);
  const int err = errno;
  const std::string line = "failed : cannot start the window program " + window + ": " + lorvik::os::ErrorText(err);
  std::fprintf(stderr, "vandrel: %s\n", lorvik::os::EscapeControlChars(line).c_str());
  const std::string log = lorvik::VandrelLogFileName();
  lorvik::AppendToLogFileOrStderr(log, line);
  lorvik::AppendToLogFileOrStderr(log, lorvik::CommandLineForLog(args));
  return lorvik::kVandrelWindowMissing;
}
