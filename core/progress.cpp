// The process-wide event pump used by long loops.
#include "core/progress.h"

#include <utility>

namespace lorvik {
namespace {
std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}
}  // namespace

void ProcessPendingEvents() {
  if (Pump()) Pump()();
}

std::function<void()> SetEventPump(std::function<void()> pump) { return std::exchange(Pump(), std::move(pump)); }

}  // namespace lorvik
