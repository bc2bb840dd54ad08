#include "platform/os/stop_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <dirent.h>

#include <cerrno>
#include <cstdlib>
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
bool folder_slot[kSlots];  // the slot names a folder to remove with all in it
int folder_fd[kSlots];     // the descriptor held open of that folder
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
    size_t total = 0;
    for (int i = 0; i < n; ++i) total += line[i].iov_len;
    const ssize_t written = ::writev(fd.Get(), line, n);
    if (written >= 0 && static_cast<size_t>(written) == total) return;
    // A full disk took part of it: no torn line stays, the lines go to stderr whole.
    if (written > 0) TakeBackPartialAppend(fd.Get(), static_cast<size_t>(written));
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

// Async-signal-safe: the names in the folder are read with the bare system call, through the
// descriptor held open of it, so that another folder put at its name is never emptied.
void RemoveFolderNow(const char* folder, int held) {
  const int fd = ::openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buffer[4096];
    long n;
    while ((n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (::unlinkat(fd, name, 0) != 0) ::unlinkat(fd, name, AT_REMOVEDIR);
      }
    }
    ::close(fd);
  }
  struct stat named {}, open {};
  if (::fstat(held, &open) == 0 && ::fstatat(AT_FDCWD, folder, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == open.st_dev && named.st_ino == open.st_ino)
    ::rmdir(folder);
}

void OnStop(int sig) {
  char side[kRoom + 16];
  for (int i = 0; i < kSlots; ++i) {
    if (!used[i].load()) continue;
    if (folder_slot[i]) {
      RemoveFolderNow(paths[i], folder_fd[i]);
      continue;
    }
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

// Sets what the stop reads; the caller holds the stop signals back meanwhile.
void SetReport(StopReport&& next) {
  report = std::move(next);
  stderr_prefix = std::string(program_invocation_short_name) + ": cannot write the log " +
                  EscapeControlChars(report.log) + " (";
}

// Every stop signal is taken by one thread, the stop thread, with sigwait: the signals stay
// blocked in every other thread (a program blocks them before any thread starts, and threads
// inherit the mask), so no handler ever runs beside a step of the run. A step that must not be cut
// (a file made and registered, a rename and the result it decides) holds `hold`, which the stop
// thread takes before it acts. While the gate is shut (HoldStopSignalsForGood) a signal waits.
// Never destroyed: the stop thread may use them while the process exits.
std::recursive_mutex& Hold() {
  static auto* const m = new std::recursive_mutex;
  return *m;
}
std::mutex& GateMutex() {
  static auto* const m = new std::mutex;
  return *m;
}
std::condition_variable& GateChanged() {
  static auto* const c = new std::condition_variable;
  return *c;
}
bool gate_open = true;
std::atomic<pid_t> stop_thread{0};
std::atomic<pid_t> stop_thread_process{0};  // the process whose stop thread that is
// For the test seam: rounds the stop thread waited with nothing pending.
std::atomic<unsigned> idle_rounds{0};
bool test_pauses = false;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  return set;
}

bool GateOpen() {
  const std::lock_guard lock(GateMutex());
  return gate_open;
}

// A signal the stop thread took while the gate was shut goes back to the process, where it waits
// blocked (and survives the exec of the window program); the thread waits for the gate.
void PutBack(int sig) {
  ::kill(::getpid(), sig);
  std::unique_lock lock(GateMutex());
  GateChanged().wait(lock, [] { return gate_open; });
}

// Acts on a stop signal taken from the pending ones; the caller holds `hold`.
void ActOnStop(int sig) {
  int index = 0;
  while (kSignals[index] != sig) ++index;
  if (depth == 0) {
    // No guard: the signal does what it did before the first one came.
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
    ::pthread_sigmask(SIG_BLOCK, &one, nullptr);
    return;
  }
  // A signal the caller ignored stays ignored (nohup, a background job of a script).
  if (previous[index].sa_handler == SIG_IGN) return;
  OnStop(sig);
}

void TakeStop(int sig) {
  const std::unique_lock lock(Hold());
  if (!GateOpen()) return;  // put back by the caller's loop
  ActOnStop(sig);
}

// True once the gate is open; with `round`, false after a round of waiting with it shut.
bool WaitForGate(bool round) {
  std::unique_lock lock(GateMutex());
  if (!round) {
    GateChanged().wait(lock, [] { return gate_open; });
    return true;
  }
  return GateChanged().wait_for(lock, std::chrono::milliseconds(5), [] { return gate_open; });
}

void StopThread() {
  const sigset_t set = StopSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  stop_thread = static_cast<pid_t>(::syscall(SYS_gettid));
  stop_thread.notify_one();
  for (;;) {
    // Nothing is taken while the gate is shut: a stop that comes while the program starts stays
    // pending for ReleaseStopSignals, which takes it before the program goes on.
    if (!WaitForGate(test_pauses)) {
      ++idle_rounds;
      continue;
    }
    int sig = 0;
    if (test_pauses) {
      const timespec round{0, 5 * 1000 * 1000};
      sig = ::sigtimedwait(&set, nullptr, &round);
      if (sig < 0) {
        ++idle_rounds;
        continue;
      }
    } else if (::sigwait(&set, &sig) != 0) {
      continue;
    }
    if (!GateOpen()) {
      PutBack(sig);
      continue;
    }
    TakeStop(sig);
    if (!GateOpen()) PutBack(sig);
  }
}

// Where a thread has the stop signals unblocked (a program that did not block them at its start):
// the signal goes on to the stop thread, which takes it.
void ForwardStop(int sig) {
  const int err = errno;
  if (stop_thread_process.load() == ::getpid()) {
    ::syscall(SYS_tgkill, ::getpid(), stop_thread.load(), sig);
  } else {
    // A child made by fork has no stop thread: the signal does what it does by default.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
  errno = err;
}

// Once per process: a child made by fork starts its own with its first guard.
void StartStopThread() {
  if (stop_thread_process.load() == ::getpid()) return;
  test_pauses = std::getenv("LORVIK_TEST_PAUSE_AT") != nullptr;
  stop_thread = 0;
  std::thread(StopThread).detach();
  // Sleeps until the thread has blocked the signals (a spin of yields took 40-100 system calls).
  stop_thread.wait(0);
  stop_thread_process = ::getpid();
}

}  // namespace

StopCleanup::StopCleanup(int exit_code, StopReport stop_report)
    : outer_code_(exit_code_on_stop), outer_report_(report), outer_done_(work_done) {
  StartStopThread();
  // The stop of an outer guard must never see a half-set report.
  const StopSignalsHeld held;
  exit_code_on_stop = exit_code;
  work_done = 0;
  SetReport(std::move(stop_report));
  if (depth++ > 0) return;
  struct sigaction sa {};
  sa.sa_handler = ForwardStop;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_RESTART;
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

StopSignalsHeld::StopSignalsHeld() { Hold().lock(); }

StopSignalsHeld::~StopSignalsHeld() { Hold().unlock(); }

namespace {

bool Register(const std::string& path, bool folder, int fd = -1) {
  if (path.empty() || path.size() >= kRoom) return false;
  for (int i = 0; i < kSlots; ++i) {
    if (used[i].load()) continue;
    std::memcpy(paths[i], path.c_str(), path.size() + 1);
    folder_slot[i] = folder;
    folder_fd[i] = fd;
    used[i].store(true);
    return true;
  }
  return false;
}

}  // namespace

bool RemoveOnStop(const std::string& path) { return Register(path, false); }

bool RemoveFolderOnStop(const std::string& folder, int folder_fd) { return Register(folder, true, folder_fd); }

void PauseForTest(std::string_view point) {
  static const char* const wanted = std::getenv("LORVIK_TEST_PAUSE_AT");
  if (!wanted || point != wanted) return;
  const unsigned before = idle_rounds.load();
  ::kill(::getpid(), SIGSTOP);
  // A stop signal sent while the process stood is taken before the run goes on: the stop thread
  // ends the process with it, or finds nothing pending in whole rounds after the stand. A thread
  // of a library that lets the signals in forwards it late on a loaded machine: the rounds span
  // a quarter of a second.
  if (stop_thread_process.load() == ::getpid())
    while (idle_rounds.load() < before + 50) std::this_thread::yield();
}

void KeepOnStop(const std::string& path) {
  for (int i = 0; i < kSlots; ++i)
    if (used[i].load() && path == paths[i]) used[i].store(false);
}

void StopFindsWorkDone() { work_done = 1; }

namespace {
std::string run_result_file;
}  // namespace

void ReplacementEndsRun(const std::string& path) {
  const StopSignalsHeld held;
  run_result_file = path;
}

bool ReplacementOfRunResult(const std::string& path) {
  const StopSignalsHeld held;
  return !run_result_file.empty() && path == run_result_file;
}

void HoldStopSignalsAtLoad(int, char**, char**) {
  // The bare system call: this runs before the C++ runtime and any library are set up.
  const unsigned long set = (1UL << (SIGTERM - 1)) | (1UL << (SIGINT - 1)) | (1UL << (SIGHUP - 1));
  ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &set, nullptr, sizeof set);
}

void ReleaseStopSignals() {
  {
    // A stop that came while the gate was shut acts here, before the program goes on: left to the
    // stop thread, it would wait for that thread's turn, and on a busy machine the run's action
    // could begin or even end first.
    const StopSignalsHeld held;
    const sigset_t set = StopSet();
    const timespec now{0, 0};
    for (int sig; (sig = ::sigtimedwait(&set, nullptr, &now)) > 0;) ActOnStop(sig);
  }
  // From now on taken by the stop thread: the mask of every thread keeps them blocked.
  {
    const std::lock_guard lock(GateMutex());
    gate_open = true;
  }
  GateChanged().notify_all();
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
  const sigset_t set = StopSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Shut under `hold`: a stop the stop thread is taking now ends before, none after.
  const StopSignalsHeld held;
  const std::lock_guard lock(GateMutex());
  gate_open = false;
}

void StopFindsRunReported(int code) {
  const StopSignalsHeld held;
  report.done_code = code;
  work_done = 2;
}

}  // namespace lorvik::os
