// Statistic-symbol markup from outside texts (captions, hint and message texts): measured,
// drawn into a box and wrapped on an offscreen image, and written to the HTML5 writer.
#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "charts/markup.h"
#include "charts/qt_canvas.h"
#include "charts/chart_log.h"

// fontconfig keeps its caches until exit and never frees some of them: not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libfreetype\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  lorvik::SetChartLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 512));
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QtCanvas canvas(image);
  auto ctx = NewGrHandleGes();
  SetGrHandleGesCanvas(*ctx, &canvas);
  int32_t w = 0, h = 0;
  GetMarkupTextExtent(nullptr, *ctx, text, w, h);
  const TRect box{5, 5, 100, 50};
  TRect bounds;
  DrawMarkupText(nullptr, *ctx, text, 6, 56, 10, 30, size % 2, &box, bounds, 0);
  DrawMarkupText(nullptr, *ctx, text, 0, 24, 10, 30, 0, &box, bounds, 2);
  THTML5CanvasWriter writer;
  SetGrHandleGesCanvas(*ctx, &writer);
  DrawMarkupText(nullptr, *ctx, text, 0, 24, 10, 30, 0, nullptr, bounds, 0);
  return 0;
}
