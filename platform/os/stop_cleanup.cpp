#include "platform/os/stop_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/os/private_files.h"
#include "platform/os/unique_fd.h"

namespace lorvik::os {
namespace {

constexpr int kSlots = 4;
constexpr size_t kRoom = 4096;
constexpr const char* kSides[] = {"", "-journal", "-wal", "-shm"};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler reads only these fixed buffers: a slot is filled before it is marked used.
char paths[kSlots][kRoom];
std::atomic<bool> used[kSlots];
volatile sig_atomic_t exit_code_on_stop = 1;
// 0 unfinished, 1 done (the done line is written), 2 reported (only the trailer is).
volatile sig_atomic_t work_done = 0;
struct sigaction previous[3];
// Set before the handlers are installed and cleared after they are gone: the handler only reads.
StopReport report;
std::string stderr_prefix;  // "<program>: cannot write the log <log> ("

const char* SignalName(int sig) {
  switch (sig) {
    case SIGTERM: return " SIGTERM\n";
    case SIGINT: return " SIGINT\n";
    case SIGHUP: return " SIGHUP\n";
    default: return " signal\n";
  }
}

iovec Piece(const char* text, size_t size) { return iovec{const_cast<char*>(text), size}; }
iovec Piece(const std::string& text) { return Piece(text.data(), text.size()); }

// Async-signal-safe: only open, fstat, writev and close on texts made before.
void WriteStopReport(int sig) {
  if (report.log.empty() || (work_done == 2 && report.trailer.empty())) return;
  iovec line[5];
  int n = 0;
  if (work_done == 1) {
    line[n++] = Piece(report.done);
    line[n++] = Piece("\n", 1);
  } else if (work_done == 0) {
    line[n++] = Piece(report.stopped);
    const char* name = SignalName(sig);
    line[n++] = Piece(name, std::strlen(name));
  }
  if (!report.trailer.empty()) {
    line[n++] = Piece(report.trailer);
    line[n++] = Piece("\n", 1);
  }
  const char* reason = nullptr;
  if (const UniqueFd fd(OpenOwnLogFile(report.log.c_str(), O_WRONLY | O_APPEND | O_CREAT, &reason)); fd) {
    if (::writev(fd.Get(), line, n) >= 0) return;
    reason = "cannot be written";
  }
  if (!reason) reason = "cannot be opened";
  iovec err[8];
  int m = 0;
  err[m++] = Piece(stderr_prefix);
  err[m++] = Piece(reason, std::strlen(reason));
  err[m++] = Piece("): ", 3);
  for (int i = 0; i < n; ++i) err[m++] = line[i];
  (void)::writev(STDERR_FILENO, err, m);
}

void OnStop(int sig) {
  char side[kRoom + 16];
  for (int i = 0; i < kSlots; ++i) {
    if (!used[i].load()) continue;
    for (const char* s : kSides) {
      const size_t n = std::strlen(paths[i]);
      std::memcpy(side, paths[i], n);
      std::memcpy(side + n, s, std::strlen(s) + 1);
      ::unlink(side);
    }
  }
  // The files are gone before the result line says so.
  WriteStopReport(sig);
  ::_exit((work_done ? report.done_code : exit_code_on_stop) & 0xFF);
}

}  // namespace

namespace {

int depth = 0;  // guards alive

// Sets what the handler reads; the caller holds the stop signals back meanwhile.
void SetReport(StopReport&& next) {
  report = std::move(next);
  stderr_prefix = std::string(program_invocation_short_name) + ": cannot write the log " +
                  EscapeControlChars(report.log) + " (";
}

}  // namespace

StopCleanup::StopCleanup(int exit_code, StopReport stop_report)
    : outer_code_(exit_code_on_stop), outer_report_(report), outer_done_(work_done) {
  // The handler of an outer guard must never see a half-set report.
  const StopSignalsHeld held;
  exit_code_on_stop = exit_code;
  work_done = 0;
  SetReport(std::move(stop_report));
  if (depth++ > 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);
  for (int i = 0; i < 3; ++i) {
    // A signal the caller ignored stays ignored (nohup, a background job of a script): it was
    // meant never to stop this run. The ignore also survives the exec of another program.
    ::sigaction(kSignals[i], nullptr, &previous[i]);
    if (previous[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &sa, nullptr);
  }
}

StopCleanup::~StopCleanup() {
  const StopSignalsHeld held;
  if (--depth == 0)
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  exit_code_on_stop = outer_code_;
  // A result the inner guard saw written stays the run's result under the outer guard: a stop
  // after it must not turn it into a failure. Its trailer was written with it.
  const int done = work_done, done_code = report.done_code;
  if (done != 0 && depth > 0) {
    outer_report_.done_code = done_code;
    if (done == 2) outer_report_.trailer.clear();
  }
  work_done = done != 0 && depth > 0 ? done : outer_done_;
  SetReport(std::move(outer_report_));
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool RemoveOnStop(const std::string& path) {
  if (path.empty() || path.size() >= kRoom) return false;
  for (int i = 0; i < kSlots; ++i) {
    if (used[i].load()) continue;
    std::memcpy(paths[i], path.c_str(), path.size() + 1);
    used[i].store(true);
    return true;
  }
  return false;
}

void KeepOnStop(const std::string& path) {
  for (int i = 0; i < kSlots; ++i)
    if (used[i].load() && path == paths[i]) used[i].store(false);
}

void StopFindsWorkDone() { work_done = 1; }

void HoldStopSignalsAtLoad(int, char**, char**) {
  // The bare system call: this runs before the C++ runtime and any library are set up.
  const unsigned long set = (1UL << (SIGTERM - 1)) | (1UL << (SIGINT - 1)) | (1UL << (SIGHUP - 1));
  ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &set, nullptr, sizeof set);
}

void ReleaseStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

namespace {
void OnBrokenPipe(int) {}
}  // namespace

void IgnoreBrokenPipe() {
  // A handler that does nothing, not SIG_IGN: an exec'd program gets the default back.
  struct sigaction sa {};
  sa.sa_handler = OnBrokenPipe;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGPIPE, &sa, nullptr);
}

void HoldStopSignalsForGood() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StopFindsRunReported(int code) {
  const StopSignalsHeld held;
  report.done_code = code;
  work_done = 2;
}

}  // namespace lorvik::os
