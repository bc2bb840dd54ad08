#include "charts/chart_log.h"

#include <cstdio>
#include <mutex>

namespace lorvik {

namespace {
std::mutex& sink_lock() {
  static std::mutex m;
  return m;
}
ChartLogSink& sink() {
  static ChartLogSink s;
  return s;
}
}  // namespace

ChartLogSink SetChartLogSink(ChartLogSink s) {
  std::lock_guard<std::mutex> lock(sink_lock());
  ChartLogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void LogChartProblem(const std::string& line) {
  ChartLogSink s;
  {
    std::lock_guard<std::mutex> lock(sink_lock());
    s = sink();
  }
  if (s) s(line);
  else std::fprintf(stderr, "charts: %s\n", line.c_str());
}

}  // namespace lorvik
