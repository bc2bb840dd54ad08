#include "graphics/draw_helpers.h"

#include "graphics/barcode_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <utility>

namespace lorvik {
namespace {

TEST(MulDiv, RoundsHalfAwayFromZeroWithA64BitProduct) {
  EXPECT_EQ(MulDiv(10, 96, 72), 13);        // 13.33
  EXPECT_EQ(MulDiv(3, 1, 2), 2);            // 1.5 -> 2
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);          // -1.5 -> -2
  EXPECT_EQ(MulDiv(3, 1, -2), -2);
  EXPECT_EQ(MulDiv(100000, 100000, 100000), 100000);  // the product needs 64 bits
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, 4, 1), -1);     // does not fit
}

using Rows = std::map<int32_t, std::set<int32_t>>;
void Collect(int32_t x, int32_t y, void* data) { (*static_cast<Rows*>(data))[y].insert(x); }
const TRect kAll{-1000, -1000, 1000, 1000};

TEST(ScanFillPolygon, TriangleGivesOneThreeFiveThreeOne) {
  const TPoint tri[] = {{0, 0}, {4, 2}, {0, 4}};
  Rows rows;
  ScanFillPolygon(tri, 2, kAll, Collect, &rows);
  const Rows want = {{0, {0}}, {1, {0, 1, 2}}, {2, {0, 1, 2, 3, 4}}, {3, {0, 1, 2}}, {4, {0}}};
  EXPECT_EQ(rows, want);
}

TEST(ScanFillPolygon, HorizontalEdgesKeepTheCrossingsPaired) {
  // A rectangle and a "U": the top and bottom edges and the notch floor lie on scan lines.
  const TPoint rect[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  Rows rows;
  ScanFillPolygon(rect, 3, kAll, Collect, &rows);
  for (int32_t y = 1; y <= 3; ++y) EXPECT_EQ(rows[y], (std::set<int32_t>{1, 2, 3, 4})) << y;
  EXPECT_EQ(rows.size(), 3u);

  const TPoint u[] = {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 0}, {6, 0}, {6, 4}, {0, 4}};
  Rows ur;
  ScanFillPolygon(u, 7, kAll, Collect, &ur);
  EXPECT_EQ(ur[1], (std::set<int32_t>{0, 1, 2, 4, 5, 6}));  // the notch stays open
  EXPECT_EQ(ur[3], (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ur.size(), 5u);
}

TEST(ScanFillPolygon, VisitsOnlyTheCallersArea) {
  const TPoint far[] = {{-2000000000, -2000000000}, {2000000000, 0}, {-2000000000, 2000000000}};
  Rows rows;
  ScanFillPolygon(far, 2, TRect{0, 0, 3, 1}, Collect, &rows);
  EXPECT_EQ(rows, (Rows{{0, {0, 1, 2, 3}}, {1, {0, 1, 2, 3}}}));
  Rows none;
  const TPoint two[] = {{0, 0}, {4, 4}};
  ScanFillPolygon(two, 1, kAll, Collect, &none);
  ScanFillPolygon(far, 2, kAll, nullptr, &none);
  EXPECT_TRUE(none.empty());
}

TEST(Colours, HsvBrightnessAndDarkness) {
  int32_t h, s, v;
  ColorToHSV(ChangeColorBrightness(0x0000FF, 40), h, s, v);
  EXPECT_EQ(v, 255);
  EXPECT_EQ(s, 215);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(ChangeColorBrightness(0x0000FF, 40), 0x2828FF);
  EXPECT_EQ(ChangeColorBrightness(0x0000FF, -300), 0);
  ColorToHSV(0x00FF00, h, s, v);  // green
  EXPECT_EQ(h, 120);
  EXPECT_EQ(HSVToColor(240, 255, 255), 0xFF0000);  // blue
  EXPECT_EQ(HSVToColor(600, 255, 255), 0xFF0000);  // modulo 360
  EXPECT_EQ(HSVToColor(-1, 255, 255), 0);
  EXPECT_FALSE(IsDarkColor(0x808080));
  EXPECT_TRUE(IsDarkColor(0x000080));
  EXPECT_FALSE(IsDarkColor(clWindowText));
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
}

TEST(Geometry, ExtentsAndSign) {
  const TRect r{10, 20, 40, 100};
  EXPECT_EQ(RectExtent(0, r), 30);
  EXPECT_EQ(RectExtent(1, r), 80);
  EXPECT_EQ(RectExtent(2, r), 0);
  EXPECT_EQ(RectExtentAcross(0, r), 80);
  EXPECT_EQ(Sign(-0.5), -1);
  EXPECT_EQ(Sign(0.0), 0);
}

TEST(ColorGwRec, Defaults) {
  color_gw_rec_t r;
  r.gelb_art = 7;
  InitColorGwRec(r);
  EXPECT_EQ(r.art, 1);
  EXPECT_DOUBLE_EQ(r.toleranz_factor, 0.86);
  EXPECT_EQ(r.hi_start, 256);
  EXPECT_EQ(r.si, 250);
  EXPECT_EQ(r.vi, 250);
  EXPECT_EQ(r.color_green, 0x00FA00);
  EXPECT_EQ(r.color_red, 0x0000FA);
  EXPECT_EQ(r.color_schrott, 0xFF0000);
  EXPECT_EQ(r.color_spc_ew_warn_grenzen, 0x00FFFF);
  EXPECT_EQ(r.gelb_art, 0);
  EXPECT_EQ(r.frame_rec.style, 2);
  EXPECT_EQ(r.frame_rec.bk_Color_start, 0x00FA00);
  EXPECT_EQ(r.frame_rec.bk_Color_end, 0xFFFFFF);
  EXPECT_EQ(r.frame_rec.bk_style, 103);
  EXPECT_EQ(r.zg3, 0x014FE030);
}

TEST(BarcodeTables, Code39FullAscii) {
  EXPECT_STREQ(kCode39Extended[0], "%U");
  EXPECT_STREQ(kCode39Extended[' '], " ");
  EXPECT_STREQ(kCode39Extended['-'], "-");
  EXPECT_STREQ(kCode39Extended['A'], "A");
  EXPECT_STREQ(kCode39Extended['a'], "+A");
  EXPECT_STREQ(kCode39Extended['@'], "%V");
  EXPECT_STREQ(kCode39Extended[127], "%T");
}

}  // namespace
}  // namespace lorvik
