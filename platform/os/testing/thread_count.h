// The threads of this test process as the kernel lists them.
#pragma once

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace lorvik::os::testing {

inline int ThreadsOfThisProcess() {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error))
    ++count;
  return count;
}

// A library that joins its threads may return while they are still ending in the kernel; the
// leak checker at exit stops every thread, and one half gone crashes it. Waits, at most `limit`,
// until the calling thread is the last; true when it is.
inline bool WaitUntilOnlyThisThread(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (ThreadsOfThisProcess() > 1) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace lorvik::os::testing
