// Where the charts report problems they draw past (a bad markup code, a failed clean-up): one
// line each to the installed sink; the default writes to stderr.
#pragma once

#include <functional>
#include <string>

namespace lorvik {

using ChartLogSink = std::function<void(const std::string& line)>;
// Installs a sink (an empty one restores the default) and returns the previous.
ChartLogSink SetChartLogSink(ChartLogSink sink);
void LogChartProblem(const std::string& line);

}  // namespace lorvik
