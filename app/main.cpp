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
#include "platform/os/private_files.h"
#include "system/system_start.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  bool headless = lorvik::VandrelRunsHeadless(args);
  if (!headless) {
    // A display that cannot be opened would end the window program in an abort: the run goes
    // on without a window, as without a display.
    if (const std::string why = lorvik::UnreachableDisplay(args); !why.empty()) {
      std::fprintf(stderr, "vandrel: %s: running without a window\n", why.c_str());
      headless = true;
    }
  }
  if (headless) {
    const lorvik::TLorvikSystemScope system;
    // The process status carries the low 8 bits: -6 arrives as 250.
    return lorvik::RunVandrelHeadless(args);
  }
  const std::string window = lorvik::VandrelWindowProgram();
  execv(window.c_str(), argv);
  const std::string line = "failed : cannot start the window program " + window + ": " + std::strerror(errno);
  std::fprintf(stderr, "vandrel: %s\n", lorvik::os::EscapeControlChars(line).c_str());
  const std::string log = lorvik::VandrelLogFileName();
  lorvik::AppendToLogFileOrStderr(log, line);
  lorvik::AppendToLogFileOrStderr(log, lorvik::CommandLineForLog(args));
  return lorvik::kVandrelWindowMissing;
}
