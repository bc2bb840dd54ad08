// vandrel: creates and updates the databases of the program family. A run without a display
// needs no window system: it runs the form here, so it loads no window libraries at all; with a
// display the window program takes over the process.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/vandrel_headless.h"
#include "system/system_start.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (lorvik::VandrelRunsHeadless(args)) {
    const lorvik::TLorvikSystemScope system;
    // The process status carries the low 8 bits: -6 arrives as 250.
    return lorvik::RunVandrelHeadless(args);
  }
  const std::string window = lorvik::VandrelWindowProgram();
  execv(window.c_str(), argv);
  std::fprintf(stderr, "vandrel: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
  return 1;
}
