// Critical sections and events, the two synchronisation objects the system shares.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lorvik::os {

// A re-entrant lock: the owning thread may enter it again. Use with std::lock_guard or
// Enter/Leave in pairs. Safe from several threads.
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  // BasicLockable, so that std::lock_guard and std::scoped_lock work.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

enum class WaitResult { Signaled, Timeout };

// An event that is set and reset. A manual-reset event stays set until Reset; an auto-reset
// event lets one waiter through and resets itself. Safe from several threads.
class Event {
 public:
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

  explicit Event(bool manual_reset = true, bool initially_set = false)
      : manual_reset_(manual_reset), set_(initially_set) {}

  void Set();
  void Reset();
  // Waits until the event is set or `timeout_ms` passed (kInfinite: no limit).
  WaitResult WaitFor(uint32_t timeout_ms);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool manual_reset_;
  bool set_;
};

}  // namespace lorvik::os
