// 100,000 line segments on a 2000 x 1000 image through the drawing context (SetPenColor,
// SetPenStyle, DrawLine on the QPainter canvas), the pen changed every 100 segments, beside
// QPainter::drawLine with the same pens on the same kind of image; prints both times and the
// ratio. The two ways alternate over six rounds; the median of the rounds' ratios counts.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/alternate.h"
#include "charts/draw_ops.h"
#include "charts/qt_canvas.h"

using namespace lorvik;

namespace {

constexpr int kSegments = 100000;
constexpr int kPenEvery = 100;
constexpr int kWidth = 2000, kHeight = 1000;

struct Segment {
  int x1, y1, x2, y2;
};
struct Pen {
  TColor color;
  uint8_t style;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

QPen QtPen(const Pen& p) {
  static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                         Qt::DashDotDotLine};
  QPen pen(QColor(GetRValue(p.color), GetGValue(p.color), GetBValue(p.color)), 0, kStyles[p.style]);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

double ThroughContext(const std::vector<Segment>& segs, const std::vector<Pen>& pens, uint64_t& ink) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  const auto start = std::chrono::steady_clock::now();
  {
    QtCanvas canvas(image);
    auto ctx = NewGrHandleGes();
    SetGrHandleGesCanvas(*ctx, &canvas);
    for (int i = 0; i < kSegments; ++i) {
      if (i % kPenEvery == 0) {
        const Pen& p = pens[static_cast<size_t>(i / kPenEvery)];
        SetPenColor(*ctx, p.color);
        SetPenStyle(*ctx, p.style);
      }
      const Segment& s = segs[static_cast<size_t>(i)];
      DrawLine(*ctx, s.x1, s.y1, s.x2, s.y2);
    }
  }
  const double t = Seconds(start);
  ink = image.pixel(kWidth / 2, kHeight / 2);
  return t;
}

double ThroughQPainter(const std::vector<Segment>& segs, const std::vector<Pen>& pens, uint64_t& ink) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  const auto start = std::chrono::steady_clock::now();
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < kSegments; ++i) {
      if (i % kPenEvery == 0) painter.setPen(QtPen(pens[static_cast<size_t>(i / kPenEvery)]));
      const Segment& s = segs[static_cast<size_t>(i)];
      painter.drawLine(s.x1, s.y1, s.x2, s.y2);
    }
  }
  const double t = Seconds(start);
  ink = image.pixel(kWidth / 2, kHeight / 2);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), color(0, 0xFFFFFF), style(0, 4);
  std::vector<Segment> segs(kSegments);
  for (auto& s : segs) s = {x(rng), y(rng), x(rng), y(rng)};
  std::vector<Pen> pens(kSegments / kPenEvery);
  for (auto& p : pens) p = {color(rng), static_cast<uint8_t>(style(rng))};

  uint64_t ink_ours = 0, ink_ref = 0;
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      6, [&] { return ThroughContext(segs, pens, ink_ours); }, [&] { return ThroughQPainter(segs, pens, ink_ref); });
  std::printf("%d segments, pen changed every %d, %dx%d image\n", kSegments, kPenEvery, kWidth, kHeight);
  std::printf("drawing context (SetPenColor/SetPenStyle/DrawLine): %.3f s (median)\n", t.ours);
  std::printf("QPainter::drawLine (reference, same run):         %.3f s (median)\n", t.reference);
  lorvik::bench::PrintRatio("ratio: ", t, " (goal: within 1.25)");
  if (ink_ours != ink_ref) std::printf("note: the two images differ at their centre pixel\n");
  return 0;
}
