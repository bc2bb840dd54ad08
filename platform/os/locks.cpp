// Events on a mutex and a condition variable.
#include "platform/os/locks.h"

#include <chrono>

namespace lorvik::os {

void Event::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
  }
  if (manual_reset_)
    changed_.notify_all();
  else
    changed_.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

WaitResult Event::WaitFor(uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto is_set = [this] { return set_; };
  if (timeout_ms == kInfinite) {
    changed_.wait(lock, is_set);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), is_set)) {
    return WaitResult::Timeout;
  }
  if (!manual_reset_) set_ = false;
  return WaitResult::Signaled;
}

}  // namespace lorvik::os
