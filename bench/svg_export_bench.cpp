// A curve of 100,000 points (one move, then line segments) recorded through the SVG canvas and
// written by SaveToFile, beside an fprintf loop writing the same points as one SVG path. Both sides
// write the file whole under a hidden name, sync it, rename it onto its name and sync the folder;
// prints both times and the ratio. The two ways alternate over six rounds; the medians of the rounds'
// ratios count, by wall-clock and by CPU time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "charts/lorvik_form.h"
#include "charts/svg_file.h"

using namespace lorvik;

namespace {

constexpr int kPoints = 100000;

struct Form : TLorvikFormIntf {
  std::string GetCxCaption() const override { return "curve"; }
  ref_gr_obj_t* Get_Ref_Gr_Obj() override { return nullptr; }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU time of this thread: on a busy machine the wall time mostly measures the neighbours.
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double ThroughExport(const std::vector<TPoint>& pts, const std::string& path, uintmax_t& bytes) {
  const auto start = std::chrono::steady_clock::now();
  Form form;
  TSVGfile file(nullptr, &form, 1252);
  file.Width = 2000;
  file.Height = 1000;
  {
    TSVGCanvas canvas(&file);
    canvas.MoveTo(pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) canvas.LineTo(pts[i].x, pts[i].y);
  }
  if (!file.SaveToFile(path)) {
    std::fprintf(stderr, "export failed: %s\n", file.LastError().c_str());
    return -1;
  }
  const double t = Seconds(start);
  bytes = std::filesystem::file_size(path);
  return t;
}

// The same file steps as the export: written whole under a hidden name beside the target, synced,
// renamed onto the target, then the folder synced.
double ThroughFprintf(const std::vector<TPoint>& pts, const std::string& path, uintmax_t& bytes) {
  const auto start = std::chrono::steady_clock::now();
  const std::filesystem::path target(path);
  // Appended in place: GCC 12 warns (-Wrestrict, falsely) on "." + a temporary string.
  std::string hidden_name(".");
  hidden_name.append(target.filename().string()).append(".XXXXXX");
  std::string hidden = (target.parent_path() / hidden_name).string();
  const int fd = ::mkstemp(hidden.data());
  if (fd < 0) return -1;
  ::fchmod(fd, 0644);
  FILE* f = ::fdopen(fd, "wb");
  std::fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "width=\"2000\" height=\"1000\">\r\n\t<path d=\"M%d,%d", pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) std::fprintf(f, " L%d,%d", pts[i].x, pts[i].y);
  std::fprintf(f, "\" fill=\"none\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\"/>\r\n</svg>\r\n");
  const bool written = std::fflush(f) == 0 && ::fsync(fd) == 0;
  std::fclose(f);
  if (!written || std::rename(hidden.c_str(), path.c_str()) != 0) return -1;
  const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::fsync(folder) != 0) return -1;
  ::close(folder);
  const double t = Seconds(start);
  bytes = std::filesystem::file_size(path);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::vector<TPoint> pts;
  for (int i = 0; i < kPoints; ++i)
    pts.push_back({i % 2000, 500 + static_cast<int32_t>(std::lround(400 * std::sin(i * 0.001)))});
  const auto dir = std::filesystem::temp_directory_path();
  const std::string a = (dir / "svg_export_bench.svg").string(), b = (dir / "svg_export_bench_ref.svg").string();
  uintmax_t size_export = 0, size_ref = 0;
  std::vector<double> cpu_export, cpu_ref;
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      6,
      [&] {
        const double c = CpuNow();
        const double w = ThroughExport(pts, a, size_export);
        cpu_export.push_back(CpuNow() - c);
        return w;
      },
      [&] {
        const double c = CpuNow();
        const double w = ThroughFprintf(pts, b, size_ref);
        cpu_ref.push_back(CpuNow() - c);
        return w;
      });
  std::vector<double> cpu_ratios;
  for (std::size_t i = 0; i < cpu_export.size() && i < cpu_ref.size(); ++i)
    cpu_ratios.push_back(cpu_ref[i] > 0 ? cpu_export[i] / cpu_ref[i] : 0);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  std::printf("SVG canvas + SaveToFile: %.4f s wall, %.4f s CPU (%ju bytes; medians)\n", t.ours,
              lorvik::bench::Median(cpu_export), size_export);
  std::printf("fprintf path:            %.4f s wall, %.4f s CPU (%ju bytes; medians)\n", t.reference,
              lorvik::bench::Median(cpu_ref), size_ref);
  if (t.failed) {
    lorvik::bench::PrintRatio("wall ratio ", t);
    return 1;
  }
  std::printf("CPU ratio %.2f (median of the rounds); ", lorvik::bench::Median(cpu_ratios));
  lorvik::bench::PrintRatio("wall ratio ", t, " (goal: within 3)");
  return 0;
}
