// Files of a run that a stop signal (SIGTERM, SIGINT, SIGHUP) must not leave behind: while a
// cleanup is installed, such a signal removes every registered file and ends the process with
// the given code.
#pragma once

#include <signal.h>

#include <string>
#include <string_view>

namespace lorvik::os {

// What a stop signal writes before the process ends, so that a stopped run says how it ended.
// The lines go in one append to `log` (opened as OpenOwnLogFile opens it; when it cannot be, to
// stderr with the reason); an empty `log` writes nothing. While the run's work is unfinished the
// first line is `stopped` followed by a blank and the signal's name, once StopFindsWorkDone was
// called it is `done`; `trailer` (when not empty) is the second line. The texts are written as
// given: escape them before.
struct StopReport {
  std::string log;
  std::string stopped;
  std::string done;
  int done_code = 0;
  std::string trailer;
};

// Takes the stop signals until the returned guard goes; the previous handlers come back then. The
// first guard starts the stop thread, the one place where a stop signal is taken (with sigwait):
// a program keeps them blocked in every thread, from before any thread starts (HoldStopSignalsAtLoad),
// and a thread that has them unblocked sends them on to it. A signal ignored when the first guard
// comes stays ignored. A stop signal removes the registered files and ends the process with
// `exit_code`, or, after StopFindsWorkDone, with report.done_code; it never acts while another
// thread holds StopSignalsHeld.
// Guards nest: an inner one takes over the code and the report until it goes, then the outer
// one's come back; a run the inner one found done or reported stays so (with its code), and a
// reported one writes no trailer again. One thread installs them.
class StopCleanup {
 public:
  explicit StopCleanup(int exit_code, StopReport report = {});
  ~StopCleanup();
  StopCleanup(const StopCleanup&) = delete;
  StopCleanup& operator=(const StopCleanup&) = delete;

 private:
  int outer_code_;
  StopReport outer_report_;
  int outer_done_;
};

// Holds the stop signals back while it lives, in whichever thread a signal comes, so that a file
// is created and registered as one step; a signal that came meanwhile is handled when it goes.
// Nests in one thread.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
};

// Registers `path` and its database side files ("-journal", "-wal", "-shm") for removal on a stop
// signal; a path longer than the fixed room is not registered (false). At most a few at once.
bool RemoveOnStop(const std::string& path);
// Registers the folder `folder`, open at `folder_fd` (held open until KeepOnStop(folder) takes it
// back), for removal with all in it on a stop signal (false as above): what is in it goes through
// that descriptor, and the name only while it still names that folder.
bool RemoveFolderOnStop(const std::string& folder, int folder_fd);
// The file is kept after all (it took its final name, or was removed already).
void KeepOnStop(const std::string& path);

// The file replaced at `path` (FileReplacement, ReplaceFileContents) is the run's result: its
// rename is the run's commit point, after which StopFindsWorkDone holds. Empty: none.
void ReplacementEndsRun(const std::string& path);
// True when `path` is the one ReplacementEndsRun named.
bool ReplacementOfRunResult(const std::string& path);

// The run's result is in place (its file took its final name): from now on a stop signal ends
// the run as done. Call with the stop signals held (StopSignalsHeld) together with the step that
// put the result in place, so that no signal falls between the two.
void StopFindsWorkDone();

// Blocks the stop signals for the rest of the process, for a program whose run has written its
// result: a signal during its exit can no longer turn that result into a kill (it stays pending,
// and passes on through an exec). A program also calls it as its first step, so that a stop during
// its start waits for its StopCleanup; then ReleaseStopSignals acts on one that came meanwhile
// before it returns (the run ends there, before its action) and lets the stop thread take later
// ones. The mask of every thread keeps them blocked either way.
void HoldStopSignalsForGood();
void ReleaseStopSignals();
// The same before any constructor runs, for a program's ".preinit_array": a stop while its
// libraries start waits too. Only a stop while the system still loads the program acts at once.
void HoldStopSignalsAtLoad(int, char**, char**);

// A test's seam for a fixed point of a run: when the environment's LORVIK_TEST_PAUSE_AT names
// `point`, the process stops itself there (SIGSTOP), so that a test acts at that point (plants a
// file, sends a signal) and lets it go on (SIGCONT), with no timing in between. Else nothing.
void PauseForTest(std::string_view point);

// SIGPIPE no longer ends the process: a write to a pipe whose reader went away fails with EPIPE
// instead. Programs started by exec get the default action back.
void IgnoreBrokenPipe();

// The run has written its result line: a stop signal from now on writes only the trailer and ends
// the process with `code`, the result's own.
void StopFindsRunReported(int code);

}  // namespace lorvik::os
