// Writing and reading back 1,000,000 value records through a file-mode swap store, beside
// writing and reading the same bytes with plain fwrite/fread; prints the times and their ratio.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/alternate.h"
#include "datamodel/swap_store.h"
#include "platform/os/host.h"
#include "platform/os/private_files.h"

using namespace lorvik;

namespace {

constexpr int32_t kRecords = 1000000;
constexpr int32_t kRecSize = 8;  // one double value
constexpr int32_t kWindow = 1 << 20;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Writes value n as record n, then reads every record back; the sum of what was read.
double ThroughSwapStore(const std::string& folder, double& seconds) {
  swap_rec_t* swap = nullptr;
  std::string name = folder + "/bench.swp";
  if (CreateSwap(nullptr, swap, "bench", 1, kWindow, &name, kRecSize, false, 0, false, kSwapModeFile, 0, -1, -1,
                 true) != kSwapOk) {
    std::fprintf(stderr, "cannot create the swap store\n");
    std::exit(1);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int32_t n = 1; n <= kRecords; ++n) {
    const double v = n;
    if (WriteSwapRec(swap, 1, 1, n, kRecSize, &v) != kSwapOk) std::exit(1);
  }
  double sum = 0;
  for (int32_t n = 1; n <= kRecords; ++n) {
    double v = 0;
    if (ReadSwapRec(swap, 1, 1, n, kRecSize, &v) != kSwapOk) std::exit(1);
    sum += v;
  }
  seconds = Seconds(start);
  CloseSwap(swap);
  return sum;
}

double ThroughStdio(const std::string& folder, double& seconds) {
  std::string path;
  const int fd = os::CreateUniquePrivateFile(folder, "bench_ref_", ".tmp", path);
  FILE* f = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
  if (f == nullptr) {
    std::fprintf(stderr, "cannot create the reference file\n");
    std::exit(1);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int32_t n = 1; n <= kRecords; ++n) {
    const double v = n;
    if (std::fwrite(&v, kRecSize, 1, f) != 1) std::exit(1);
  }
  std::fflush(f);
  std::rewind(f);
  double sum = 0;
  for (int32_t n = 1; n <= kRecords; ++n) {
    double v = 0;
    if (std::fread(&v, kRecSize, 1, f) != 1) std::exit(1);
    sum += v;
  }
  seconds = Seconds(start);
  std::fclose(f);
  ::unlink(path.c_str());
  return sum;
}

}  // namespace

int main() {
  const std::string folder = SwapFolder(os::TempFolder());
  if (!os::EnsurePrivateFolder(folder)) {
    std::fprintf(stderr, "cannot create the folder %s\n", folder.c_str());
    return 1;
  }
  double value_store = 0, value_stdio = 0;
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      6,
      [&] {
        double seconds = 0;
        value_store = ThroughSwapStore(folder, seconds);
        return seconds;
      },
      [&] {
        double seconds = 0;
        value_stdio = ThroughStdio(folder, seconds);
        return seconds;
      });
  if (value_store != value_stdio) {
    std::fprintf(stderr, "the two runs read different values\n");
    return 1;
  }
  std::printf("swap store mode 0 (file), window %d bytes (%d records), record size %d bytes, %d records\n",
              kWindow, kWindow / kRecSize, kRecSize, kRecords);
  std::printf("write + read back: swap store %.3f s; fwrite/fread %.3f s (medians); ", t.ours, t.reference);
  lorvik::bench::PrintRatio("ratio ", t, " (goal: within 3)");
  return 0;
}
