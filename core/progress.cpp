// The process-wide event pump used by long loops.
#include "core/progress.h"

#include <future>
#include <utility>
#include <vector>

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

// The first step's result once every step has ended.
int FirstStepResult(std::vector<std::future<int>>& steps) {
  for (auto& step : steps) step.wait();
  return steps.front().get();
}

// The same, the result read from a list of other steps.
int OtherStepResult(std::vector<std::future<int>>& steps, std::vector<std::future<int>>& others) {
  for (auto& step : steps) step.wait();
  return others.front().get();
}

}  // namespace lorvik
