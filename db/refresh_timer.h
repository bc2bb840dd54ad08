// The keep-alive timer of an Oracle session, as a record the program's main loop drives.
#pragma once

#include <cstdint>
#include <functional>

namespace lorvik {

// While Enabled, the program calls OnTimer every IntervalMs on its main thread.
struct TRefreshTimer {
  bool Enabled = false;
  uint32_t IntervalMs = 0;
  std::function<void()> OnTimer;
};

}  // namespace lorvik
