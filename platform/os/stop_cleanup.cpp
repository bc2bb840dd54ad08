#include "platform/os/stop_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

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
struct sigaction previous[3];

void OnStop(int) {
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
  ::_exit(exit_code_on_stop & 0xFF);
}

}  // namespace

StopCleanup::StopCleanup(int exit_code) {
  exit_code_on_stop = exit_code;
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &sa, &previous[i]);
}

StopCleanup::~StopCleanup() {
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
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

}  // namespace lorvik::os
