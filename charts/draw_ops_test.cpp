/*
 * Checks the drawing and font operations by their effect: which pixels a drawing leaves on an
 * image, and which pen and font values the canvas then reports. A test builds a Drawing, which
 * binds a context to a canvas over a white 40 by 40 image, calls the operations through that
 * context, and reads the result back. Canvas state has to be read before Done(), because Done()
 * gives up the canvas to collect the pixels.
 */
#include "charts/draw_ops.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "charts/gui_test_app.h"
#include "charts/qt_canvas.h"

namespace lorvik {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Ink(const QImage& image) {
  Pixels out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) out.insert({x, y});
  return out;
}

Pixels Diagonal(int x0, int y0, int x1, int y1) {  // ends included, 45 degrees
  Pixels out;
  const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  // Steps are counted on x alone, so the line has to be as high as it is wide. (7, 13) to (13, 7)
  // gives seven points, y falling while x rises.
  for (int i = 0; i <= std::abs(x1 - x0); ++i) out.insert({x0 + i * sx, y0 + i * sy});
  return out;
}

struct Drawing {
  QImage image{40, 40, QImage::Format_RGB32};
  std::unique_ptr<QtCanvas> canvas;
  std::unique_ptr<gr_handle_ges_t> ctx = NewGrHandleGes();
  Drawing() {
    GuiTestApp();
    image.fill(Qt::white);
    canvas = std::make_unique<QtCanvas>(image);
    SetGrHandleGesCanvas(*ctx, canvas.get());
  }
  // Drops the canvas before the image is read, so nothing may be drawn or asked of d.canvas
  // afterwards; the image itself stays usable.
  Pixels Done() {
    canvas.reset();
    return Ink(image);
  }
};

TEST(Primitives, ThinLinesLeaveOutTheirEndPixel) {
  Drawing d;
  DrawLine(*d.ctx, 2, 5, 6, 5);    // horizontal: 2..5
  DrawLine(*d.ctx, 10, 1, 10, 3);  // vertical: 1..2
  DrawLine(*d.ctx, 20, 20, 23, 23);
  Pixels want = {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {10, 1}, {10, 2}};
  want.merge(Diagonal(20, 20, 22, 22));
  EXPECT_EQ(d.Done(), want);
}

TEST(Primitives, SymbolCrossOfAThinPenCoversBothDiagonalsWhole) {
  Drawing d;
  DrawSymbolCross(d.ctx.get(), false, 10, 10, 3, 0x0000FF, 0, 1, nullptr, nullptr);
  EXPECT_EQ(d.canvas->PenColor(), 0x0000FF);
  Pixels want = Diagonal(7, 7, 13, 13);
  want.merge(Diagonal(7, 13, 13, 7));
  EXPECT_EQ(d.Done(), want);
  // A TColor has red in its lowest byte, so 0x0000FF is pure red here, whereas qRgb takes red
  // first.
  EXPECT_EQ(d.image.pixel(10, 10), qRgb(255, 0, 0));
}

TEST(Primitives, ScanFillThroughTheCanvas) {
  Drawing d;
  const TPoint tri[] = {{0, 0}, {4, 2}, {0, 4}};
  ScanFillPolygon(tri, 2, TRect{0, 0, 39, 39},
                  [](int32_t x, int32_t y, void* c) { static_cast<TCanvas*>(c)->SetPixel(x, y, 0); },
                  d.canvas.get());
  const Pixels ink = d.Done();
  // Rows 0 to 4 hold 1, 3, 5, 3 and 1 pixels, edges and corners included.
  EXPECT_EQ(ink.size(), 13u);
  EXPECT_TRUE(ink.count({4, 2}) && ink.count({0, 4}) && !ink.count({1, 4}));
}

TEST(Primitives, PenColoursFollowTheColourMode) {
  Drawing d;
  d.ctx->gr_ini.Color_art = 2;
  SetPenColor(*d.ctx, 0x00FF00);
  EXPECT_EQ(d.canvas->PenColor(), 0);
  d.ctx->gr_ini.Color_art = 3;
  SetPenColor(*d.ctx, 0x00FF00);
  EXPECT_EQ(d.canvas->PenColor(), 0xFFFFFF);
  d.ctx->gr_ini.Color_art = 1;
  SetPenColor(*d.ctx, 0x00FF00);
  EXPECT_EQ(d.canvas->PenColor(), 0x00FF00);
  // With no nominal width the canvas pen's 3 is returned; the nominal 2 later hides it.
  d.ctx->pen_width_nom = 0;
  SetPenWidth(*d.ctx, 3);
  EXPECT_EQ(GetPenWidth(*d.ctx), 3);
  d.ctx->pen_width_nom = 2;
  EXPECT_EQ(GetPenWidth(*d.ctx), 2);
}

TEST(Fonts, SizesScaleAndStyleBits) {
  Drawing d;
  d.ctx->scale_factor_y = 1.5;
  SetFontSize(nullptr, *d.ctx, 10, false);
  EXPECT_EQ(GetFontSize(*d.ctx), 15);
  // 10 * 0.01 is 0.1, which rounds to 0 and is then raised to 1.
  d.ctx->scale_factor_y = 0.01;
  SetFontSize(nullptr, *d.ctx, 10, false);
  EXPECT_EQ(GetFontSize(*d.ctx), 1);
  SetFontSize(nullptr, *d.ctx, 10, true);
  EXPECT_EQ(GetFontSize(*d.ctx), 10);
  SetFontStyleBit(*d.ctx, 1, true);
  SetFontStyleBit(*d.ctx, 0, true);
  SetFontStyleBit(*d.ctx, 1, false);
  EXPECT_EQ(GetFontStyle(*d.ctx), fsBold);

  // With a font record the operations work on it and mark it changed.
  const TFont old = SelectRecFont(*d.ctx, 0);
  EXPECT_FALSE(d.ctx->font_changed);
  SetFontSize(nullptr, *d.ctx, 12, true);
  EXPECT_TRUE(d.ctx->font_changed);
  EXPECT_EQ(d.canvas->Font().Size, 10);  // not selected yet
  // Selecting again makes the font anew from the changed record, so size 12 and the 900 escapement
  // of direction 1 arrive together.
  SelectRecFont(*d.ctx, 1);
  EXPECT_EQ(d.canvas->Font().Size, 12);
  EXPECT_EQ(d.canvas->Font().Escapement, 900);
  TFontState saved;
  SaveFontState(*d.ctx, saved);
  SetFontStyle(*d.ctx, fsItalic);
  RestoreFontState(*d.ctx, saved);
  EXPECT_EQ(d.ctx->select_font_char->Style, fsBold);
  RestoreRecFont(*d.ctx, old, true);
  EXPECT_EQ(d.ctx->select_font_char, nullptr);
  EXPECT_EQ(d.canvas->Font(), old);
  EXPECT_GT(GetTextHeight(*d.ctx), GetTextAscent(*d.ctx));
}

TEST(Fonts, NamesAreAdaptedToTheLanguage) {
  Drawing d;
  std::vector<FontInfoEntry> table(1);
  table[0].CharSet = 0;
  table[0].HasArial = true;
  SetFontName(&table, *d.ctx, "_Arial", 49);
  EXPECT_EQ(d.canvas->Font().Name, "Arial");
  EXPECT_EQ(d.canvas->Font().Charset, 0);
  d.ctx->out_art = 27;
  SetFontName(&table, *d.ctx, "Arial", 7);  // Cyrillic: no entry, the face stays
  EXPECT_EQ(d.canvas->Font().Charset, 204);
}

TEST(Fonts, SetPenStyleRealisesARepeatedStyleForOutArt27) {
  Drawing d;
  struct Counting : QtCanvas {
    using QtCanvas::QtCanvas;
    int calls = 0;
    void SetPenStyle(uint8_t s) override { ++calls; QtCanvas::SetPenStyle(s); }
  };
  QImage img(4, 4, QImage::Format_RGB32);
  Counting c(img);
  SetGrHandleGesCanvas(*d.ctx, &c);
  SetPenStyle(*d.ctx, psSolid);
  EXPECT_EQ(c.calls, 1);
  d.ctx->out_art = 27;
  SetPenStyle(*d.ctx, psSolid);
  // One call from before, then two for the repeated style: another style first, then psSolid
  // again.
  EXPECT_EQ(c.calls, 3);
  EXPECT_EQ(c.PenStyle(), psSolid);
}

}  // namespace
}  // namespace lorvik
