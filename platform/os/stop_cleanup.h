// Files of a run that a stop signal (SIGTERM, SIGINT, SIGHUP) must not leave behind: while a
// cleanup is installed, such a signal removes every registered file and ends the process with
// the given code.
#pragma once

#include <signal.h>

#include <string>

namespace lorvik::os {

// Installs the handlers until the returned guard goes; the previous handlers come back then.
class StopCleanup {
 public:
  explicit StopCleanup(int exit_code);
  ~StopCleanup();
  StopCleanup(const StopCleanup&) = delete;
  StopCleanup& operator=(const StopCleanup&) = delete;
};

// Holds the stop signals back while it lives, so that a file is created and registered as one
// step; a signal that came meanwhile is handled when it goes.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Registers `path` and its database side files ("-journal", "-wal", "-shm") for removal on a stop
// signal; a path longer than the fixed room is not registered (false). At most a few at once.
bool RemoveOnStop(const std::string& path);
// The file is kept after all (it took its final name, or was removed already).
void KeepOnStop(const std::string& path);

}  // namespace lorvik::os
