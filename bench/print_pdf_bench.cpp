// 100 pages of one chart-like page (axes, 400 line segments, 40 texts, a 400 x 300 image) printed
// into a PDF file through the printer object and the print preparation (one job, a new page
// between pages), beside QPdfWriter and QPainter drawing the same content at the same resolution;
// prints both median times and the median ratio. The two ways alternate over six rounds.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "bench/alternate.h"
#include "charts/gr_records.h"
#include "core/sys_record.h"
#include "forms/lorvik_printer.h"
#include "forms/print_prepare.h"

using namespace lorvik;

namespace {

constexpr int kPages = 100;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Page {
  std::vector<QLine> lines;
  QImage image{400, 300, QImage::Format_RGB32};
  Page() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(300, 4300), y(300, 3000);
    for (int i = 0; i < 400; ++i) lines.emplace_back(x(rng), y(rng), x(rng), y(rng));
    for (int py = 0; py < image.height(); ++py)
      for (int px = 0; px < image.width(); ++px) image.setPixel(px, py, qRgb(px % 256, py % 256, (px + py) % 256));
  }
  void Draw(QPainter& p, int number) const {
    p.setPen(QPen(Qt::black, 4));
    p.drawLine(300, 3000, 4300, 3000);
    p.drawLine(300, 300, 300, 3000);
    p.setPen(QPen(Qt::blue, 2));
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
    p.setPen(Qt::black);
    p.setFont(QFont("DejaVu Sans", 9));
    for (int i = 0; i < 40; ++i) p.drawText(300 + i * 100, 3150 + (i % 2) * 80, QString::number(i * 2.5, 'f', 1));
    p.drawText(300, 200, QStringLiteral("Chart page %1").arg(number));
    p.drawImage(QRect(3000, 3400, 1200, 900), image);
  }
};

double ThroughPrinter(const Page& page, const std::filesystem::path& file) {
  sys_B_rec_t settings;
  settings.konf_printer_rec.Out_art = 33;
  system_rec_t sys;
  sys.P_sys_rec = &settings;
  auto ctx = NewGrHandleGes();
  const auto start = std::chrono::steady_clock::now();
  TLORVIKPrinter* printer = GetSettingsPrinter(&settings);
  printer->SetLORVIKPrinterIndex(static_cast<int32_t>(printer->LORVIKPrinters().size()) - 1);
  printer->OutputFile = file.string();
  ApplyPrintSettings(&sys, ctx.get(), false);
  printer->BeginDoc();
  for (int n = 1; n <= kPages; ++n) {
    if (n > 1) printer->NewPage();
    printer_size_rec_t size;
    print_output_t out;
    frame_size_rec_t frame;
    print_calculate(&sys, ctx.get(), true, size, out, QSize(), frame, false);
    page.Draw(*out.Canvas, n);
    PrintPreparedOutput(&sys, ctx.get(), n == kPages, false, size, out);
  }
  const double s = Seconds(start);
  FreeSettingsPrinter(&settings);
  return s;
}

double ThroughPdfWriter(const Page& page, const std::filesystem::path& file) {
  const auto start = std::chrono::steady_clock::now();
  QPdfWriter writer(QString::fromStdString(file.string()));
  writer.setResolution(600);
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter p(&writer);
  for (int n = 1; n <= kPages; ++n) {
    if (n > 1) writer.newPage();
    page.Draw(p, n);
  }
  p.end();
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const Page page;
  const auto dir = std::filesystem::temp_directory_path();
  const auto ours_file = dir / "lorvik_print_bench.pdf", ref_file = dir / "lorvik_print_bench_ref.pdf";
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      6, [&] { return ThroughPrinter(page, ours_file); }, [&] { return ThroughPdfWriter(page, ref_file); });
  const double ours = t.ours, reference = t.reference;
  std::printf("%d chart pages into a PDF (600 dpi, A4)\n", kPages);
  std::printf("printer object and print preparation: %.3f s (%ju bytes)\n", ours,
              static_cast<uintmax_t>(std::filesystem::file_size(ours_file)));
  std::printf("QPdfWriter and QPainter (reference):   %.3f s (%ju bytes)\n", reference,
              static_cast<uintmax_t>(std::filesystem::file_size(ref_file)));
  lorvik::bench::PrintRatio("ratio: ", t, " (goal: within 1.3)");
  std::filesystem::remove(ours_file);
  std::filesystem::remove(ref_file);
  return 0;
}
