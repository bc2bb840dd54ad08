#include "charts/svg_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "charts/gui_test_app.h"
#include "charts/qt_canvas.h"
#include "charts/ref_gr_obj.h"
#include "core/sys_record.h"
#include "graphics/font_info.h"
#include "lorvik_test_paths.h"
#include "platform/os/number_text.h"
#include "platform/os/numeric_locale_for_tests.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// Record bytes written out by hand from the field lists: type, size, then each field.
struct Rec {
  std::vector<uint8_t> b;
  Rec& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Rec& i16(int16_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(uint16_t(v) >> 8));
    return *this;
  }
  Rec& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Rec& w(std::u16string s, size_t units) {
    s.resize(units, u'\0');
    for (char16_t c : s) i16(int16_t(c));
    return *this;
  }
};

std::vector<uint8_t> Header() {
  Rec r;
  r.u32(1).u32(88);
  for (int i = 0; i < 8; ++i) r.u32(0);
  r.u32(0x464D4520).u32(0x10000);
  for (int i = 0; i < 10; ++i) r.u32(0);
  return r.b;
}

// LOGFONTW of 92 bytes: height, width, escapement, orientation, weight, 8 bytes, face.
Rec& Font(Rec& r, uint32_t handle, int32_t height, int32_t orientation, std::u16string face, uint8_t italic = 0) {
  r.u32(82).u32(12 + 92).u32(handle);
  r.u32(uint32_t(height)).u32(0).u32(uint32_t(orientation)).u32(uint32_t(orientation)).u32(400);
  r.u8(italic).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
  return r.w(face, 32);
}

// EMR_EXTTEXTOUTW with the bounds and the text; options 0 with the rectangle, no dx.
Rec& Text(Rec& r, int32_t l, int32_t t, int32_t rr, int32_t b, std::u16string s) {
  const uint32_t n = uint32_t(s.size()), str = (n * 2 + 3) / 4 * 4;
  r.u32(84).u32(76 + str).u32(l).u32(t).u32(rr).u32(b).u32(1).u32(0).u32(0);
  r.u32(uint32_t(l)).u32(uint32_t(t)).u32(n).u32(76).u32(0).u32(0).u32(0).u32(0).u32(0).u32(76 + str);
  r.w(s, str / 2);
  return r;
}

std::string Convert(const std::vector<uint8_t>& records, const std::string& file = "") {
  pugi::xml_document doc;
  auto svg = doc.append_child("svg");
  TSVGfile conv(nullptr, &doc, svg, 1252);
  std::vector<uint8_t> bytes = Header();
  bytes.insert(bytes.end(), records.begin(), records.end());
  conv.SetMetafileBytes(bytes);
  conv.SetFileName(file);
  conv.MakeSVGNode();
  std::ostringstream out;
  for (auto c : svg.children()) c.print(out, "", pugi::format_raw);
  return out.str();
}

const char* kPen = R"~(stroke="rgb(0,0,0)" stroke-width="0")~";

struct ConvertCase {
  const char* name;
  std::vector<uint8_t> records;
  std::string expected;
};

TEST(SvgConvert, RecordsGiveTheirElements) {
  Rec path;
  path.u32(27).u32(16).u32(5).u32(5).u32(54).u32(16).u32(10).u32(5).u32(54).u32(16).u32(10).u32(10);
  path.u32(27).u32(16).u32(0).u32(0).u32(54).u32(16).u32(1).u32(1);
  Rec arc;
  arc.u32(45).u32(40).u32(0).u32(23).u32(100).u32(63).u32(uint32_t(-26)).u32(18).u32(126).u32(18);
  Rec half;  // start left, end right through the bottom half: counterclockwise on screen
  half.u32(45).u32(40).u32(0).u32(0).u32(101).u32(41).u32(0).u32(20).u32(100).u32(20);
  Rec centre;
  centre.u32(45).u32(40).u32(0).u32(0).u32(100).u32(40).u32(50).u32(20).u32(100).u32(20);
  Rec tiny;
  tiny.u32(45).u32(40).u32(0).u32(0).u32(1).u32(1).u32(0).u32(0).u32(5).u32(5);
  Rec pens;  // dash pen 7 of width 2, null brush; then a null pen; a deleted pen selected again
  pens.u32(38).u32(28).u32(7).u32(1).u32(2).u32(0).u32(0x0000FF);
  pens.u32(39).u32(24).u32(8).u32(1).u32(0x00FF00).u32(0);
  pens.u32(43).u32(24).u32(1).u32(2).u32(11).u32(7);
  pens.u32(38).u32(28).u32(9).u32(5).u32(3).u32(0).u32(0x00FF00);
  pens.u32(40).u32(12).u32(7).u32(37).u32(12).u32(7);
  pens.u32(42).u32(24).u32(0).u32(0).u32(11).u32(7);
  Rec round;
  round.u32(44).u32(32).u32(0).u32(0).u32(10).u32(10).u32(5).u32(3);
  Rec poly;
  poly.u32(87).u32(28 + 8).u32(0).u32(0).u32(0).u32(0).u32(2).i16(10).i16(20).i16(30).i16(40);
  poly.u32(3).u32(28 + 24).u32(0).u32(0).u32(0).u32(0).u32(3).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6);
  Rec symbol;
  Font(symbol, 3, -12, 0, u"Symbol");
  Text(symbol, 10, 20, 40, 32, u"a\u00A3b");
  Rec umlaut;
  Font(umlaut, 3, -12, 0, u"Arial", 1);
  umlaut.u32(24).u32(12).u32(0x0000FF);
  Text(umlaut, 10, 20, 40, 32, u"\u00E4&#q<");
  Rec cjk;
  Font(cjk, 3, 12, 0, u"Arial");
  cjk.u32(22).u32(12).u32(24);
  Text(cjk, 10, 20, 40, 32, u"\u4E2D");
  cjk.u32(22).u32(12).u32(8 | 6);
  Text(cjk, 10, 20, 40, 32, u"x");
  Rec vertical;
  Font(vertical, 3, -12, 900, u"Arial");
  Text(vertical, 10, 20, 24, 60, u"up");
  Rec turned;  // upside down, and an angle the conversion does not place
  Font(turned, 3, -12, 1800, u"Arial");
  Text(turned, 10, 20, 24, 60, u"a");
  Font(turned, 4, -12, 450, u"Arial");
  Text(turned, 10, 20, 24, 60, u"b");
  Rec clip;
  clip.u32(75).u32(16 + 48).u32(48).u32(5).u32(32).u32(1).u32(1).u32(16).u32(1).u32(2).u32(30).u32(40);
  clip.u32(1).u32(2).u32(30).u32(40);
  clip.u32(43).u32(24).u32(0).u32(0).u32(5).u32(5);
  clip.u32(75).u32(16).u32(0).u32(5);
  clip.u32(43).u32(24).u32(0).u32(0).u32(5).u32(5);
  Rec bad;  // a count beyond its record, a string beyond its record: both skipped
  bad.u32(4).u32(28 + 8).u32(0).u32(0).u32(0).u32(0).u32(1000).u32(1).u32(2);
  bad.u32(84).u32(76).u32(0).u32(0).u32(0).u32(0).u32(1).u32(0).u32(0).u32(0).u32(0).u32(50).u32(60);
  bad.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
  bad.u32(43).u32(24).u32(0).u32(0).u32(5).u32(5);

  const ConvertCase cases[] = {
      {"line path", path.b,
       std::string(R"~(<path d="M5,5 L10,5 L10,10" fill="none" )~") + kPen + "/>" +
           R"~(<path d="M0,0 L1,1" fill="none" )~" + kPen + "/>"},
      {"arc", arc.b,
       std::string(R"~(<path d="M12.0,30.5 A49.5,19.5 0 1,0 88.0,30.5" fill="none" )~") + kPen + "/>"},
      {"half ellipse", half.b, std::string(R"~(<path d="M0.0,20.0 A50.0,20.0 0 0,0 100.0,20.0" fill="none" )~") + kPen + "/>"},
      {"arc from the centre", centre.b, ""},
      {"arc box under 2 pixels", tiny.b, ""},
      {"pens and brushes", pens.b,
       R"~(<rect x="1" y="2" width="10" height="5" stroke="rgb(255,0,0)" stroke-width="2" stroke-dasharray="14,5" fill="none"/>)~"
       R"~(<ellipse cx="5" cy="3" rx="5" ry="3" stroke="rgb(0,255,0)" stroke-width="3" fill="none"/>)~"},
      {"round rectangle", round.b,
       std::string(R"~(<rect x="0" y="0" width="10" height="10" rx="2.5" ry="1.5" )~") + kPen + R"~( fill="rgb(0,0,0)"/>)~"},
      {"polylines and polygons", poly.b,
       std::string(R"~(<polyline points="10 20,30 40" fill="none" )~") + kPen + "/>" +
           R"~(<polygon points="1 2,3 4,5 6" )~" + kPen + R"~( fill="rgb(0,0,0)"/>)~"},
      {"symbol font", symbol.b,
       R"~(<text x="10" y="32" text-anchor="start" font-family="Arial Unicode MS" font-size="12" fill="rgb(0,0,0)" )~"
       R"~(font-style="normal" font-weight="normal" text-decoration="none">&amp;#x03B1;&amp;#x03B2;</text>)~"},
      {"umlaut and markup characters", umlaut.b,
       R"~(<text x="10" y="32" text-anchor="start" font-family="Arial" font-size="12" fill="rgb(255,0,0)" )~"
       R"~(font-style="italic" font-weight="normal" text-decoration="none">&amp;#x00E4;&amp;#x26;#q&lt;</text>)~"},
      {"CJK, baseline, bottom centre", cjk.b,
       R"~(<text x="10" y="29" text-anchor="start" font-family="Arial Unicode MS" font-size="12" fill="rgb(0,0,0)" )~"
       R"~(font-style="normal" font-weight="normal" text-decoration="none">&amp;#x4E2D;</text>)~"
       R"~(<text x="25" y="32" text-anchor="middle" font-family="Arial" font-size="12" fill="rgb(0,0,0)" )~"
       R"~(font-style="normal" font-weight="normal" text-decoration="none">x</text>)~"},
      {"vertical text", vertical.b,
       R"~(<text transform="rotate(-90) translate(-60,22)" x="0" y="0" font-family="Arial" font-size="12" )~"
       R"~(fill="rgb(0,0,0)" font-style="normal" font-weight="normal" text-decoration="none">up</text>)~"},
      {"other orientations", turned.b,
       R"~(<text transform="rotate(-90) translate(-60,-2)" x="0" y="0" font-family="Arial" font-size="12" )~"
       R"~(fill="rgb(0,0,0)" font-style="normal" font-weight="normal" text-decoration="none">a</text>)~"
       R"~(<text transform="" x="0" y="0" font-family="Arial" font-size="12" )~"
       R"~(fill="rgb(0,0,0)" font-style="normal" font-weight="normal" text-decoration="none">b</text>)~"},
      {"clip region", clip.b,
       std::string(R"~(<defs><clipPath id="ClipRgn_001"><rect x="1" y="2" width="29" height="38"/></clipPath></defs>)~") +
           R"~(<rect x="0" y="0" width="5" height="5" )~" + kPen + R"~( fill="rgb(0,0,0)" clip-path="url(#ClipRgn_001)"/>)~" +
           R"~(<rect x="0" y="0" width="5" height="5" )~" + kPen + R"~( fill="rgb(0,0,0)"/>)~"},
      {"bad records skipped", bad.b,
       std::string(R"~(<rect x="0" y="0" width="5" height="5" )~") + kPen + R"~( fill="rgb(0,0,0)"/>)~"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.records), c.expected) << c.name;
}

// The records the canvas writes, compared with the bytes of the field lists.
// Path data is written with points whatever the user's locale, so SVG readers can read it.
TEST(SvgConvert, ArcPathDataUnderACommaLocale) {
  os::ScopedNumericLocale de;
  if (!de.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
  Rec arc;
  arc.u32(45).u32(40).u32(0).u32(23).u32(100).u32(63).u32(uint32_t(-26)).u32(18).u32(126).u32(18);
  const std::string text = Convert(arc.b);
  EXPECT_EQ(text, std::string(R"~(<path d="M12.0,30.5 A49.5,19.5 0 1,0 88.0,30.5" fill="none" )~") + kPen + "/>");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str()));
  const std::string d = doc.child("path").attribute("d").value();
  // Read as an SVG reader does: numbers split at commas and blanks, after the commands.
  std::vector<double> numbers;
  std::string token;
  for (char c : d + " ") {
    if (c == ',' || c == ' ' || c == 'M' || c == 'A') {
      if (!token.empty()) numbers.push_back(os::ParseDouble(token).value_or(-1));
      token.clear();
    } else {
      token += c;
    }
  }
  EXPECT_EQ(numbers, (std::vector<double>{12, 30.5, 49.5, 19.5, 0, 1, 0, 88, 30.5}));
}

TEST(SvgCanvas, WritesTheRecordLayouts) {
  GuiTestApp();
  pugi::xml_document doc;
  auto svg = doc.append_child("svg");
  TSVGfile file(nullptr, &doc, svg, 1252);
  {
    TSVGCanvas canvas(&file);
    canvas.SetPenColor(RGBColor(1, 2, 3));
    canvas.SetPenStyle(psDot);
    canvas.SetPenWidth(2);
    canvas.MoveTo(5, 6);
    canvas.LineTo(7, 8);
    canvas.SetBrushStyle(bsClear);
    canvas.Rectangle({1, 2, 3, 4});
    const TRect clip{0, 0, 9, 9};
    canvas.SetClipRect(&clip);
    canvas.SetClipRect(nullptr);
    canvas.Arc({0, 0, 10, 10}, {10, 5}, {0, 5});
  }
  const auto& bytes = file.MetafileBytes();
  ASSERT_GE(bytes.size(), 88u + 20u);
  EXPECT_EQ(EmfGet<uint32_t>(&bytes[0]), 1u);
  EXPECT_EQ(EmfGet<uint32_t>(&bytes[40]), 0x464D4520u);
  EXPECT_EQ(EmfGet<uint32_t>(&bytes[48]), bytes.size());
  Rec e;
  e.u32(27).u32(16).u32(5).u32(6);                                   // MOVETOEX
  e.u32(38).u32(28).u32(1).u32(2).u32(2).u32(0).u32(0x030201);       // CREATEPEN
  e.u32(37).u32(12).u32(1);                                          // SELECTOBJECT
  e.u32(54).u32(16).u32(7).u32(8);                                   // LINETO
  e.u32(39).u32(24).u32(2).u32(1).u32(0xFFFFFF).u32(0);              // CREATEBRUSHINDIRECT
  e.u32(37).u32(12).u32(2);
  e.u32(43).u32(24).u32(1).u32(2).u32(3).u32(4);                     // RECTANGLE
  e.u32(75).u32(64).u32(48).u32(5).u32(32).u32(1).u32(1).u32(16);   // EXTSELECTCLIPRGN
  e.u32(0).u32(0).u32(9).u32(9).u32(0).u32(0).u32(9).u32(9);
  e.u32(75).u32(16).u32(0).u32(5);
  e.u32(45).u32(40).u32(0).u32(0).u32(10).u32(10).u32(10).u32(5).u32(0).u32(5);  // ARC
  e.u32(14).u32(20).u32(0).u32(16).u32(20);                          // EOF
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 88, bytes.end()), e.b);
  EXPECT_EQ(EmfGet<uint32_t>(&bytes[52]), 12u);  // records, header and end included
}

TEST(SvgCanvas, BitmapRecordsAndFiles) {
  GuiTestApp();
  const lorvik::testing::TestFolder dir_folder("svg_bmp");
  const fs::path dir = dir_folder.path();
  pugi::xml_document doc;
  auto svg = doc.append_child("svg");
  TSVGfile file(nullptr, &doc, svg, 1252);
  QImage plain(2, 2, QImage::Format_RGB32);
  plain.fill(qRgb(10, 20, 30));
  plain.setPixel(1, 0, qRgb(200, 100, 50));
  QImage masked(3, 1, QImage::Format_ARGB32);
  masked.fill(qRgba(255, 0, 0, 255));
  masked.setPixel(1, 0, qRgba(0, 0, 0, 0));
  {
    TSVGCanvas canvas(&file);
    canvas.DrawImage(4, 5, plain);
    canvas.DrawImage(0, 0, masked);
  }
  file.SetFileName((dir / "chart.svg").string());
  file.MakeSVGNode();
  std::ostringstream out;
  for (auto c : svg.children()) c.print(out, "", pugi::format_raw);
  EXPECT_EQ(out.str(),
            R"~(<image x="4" y="5" width="2" height="2" href="chart_images/img_001.bmp"/>)~"
            R"~(<image x="0" y="0" width="3" height="1" href="chart_images/img_002.png"/>)~");
  std::ifstream bmp(dir / "chart_images" / "img_001.bmp", std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(bmp)), {});
  ASSERT_EQ(b.size(), 14u + 40u + 16u);
  Rec head;
  head.u8('B').u8('M').u32(70).u32(0).u32(54);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 14), head.b);
  EXPECT_EQ(b.substr(54, 4), std::string("\x1e\x14\x0a\x00", 4));  // bottom row first, blue green red
  QImage png(QString::fromStdString((dir / "chart_images" / "img_002.png").string()));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(qAlpha(png.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(png.pixel(1, 0)), 0);
  EXPECT_EQ(qRed(png.pixel(2, 0)), 255);
  fs::remove_all(dir);
}

TEST(SvgConvert, MaskBltTakesAlphaFromTheMask) {
  GuiTestApp();
  const lorvik::testing::TestFolder dir_folder("svg_mask");
  const fs::path dir = dir_folder.path();
  // Source 2x1 at 32 bits, mask 2x1 at 1 bit: bit 1 (transparent) for the second pixel.
  Rec r;
  const uint32_t offBmi = 128, cbBmi = 40, offBits = 168, cbBits = 8, offBmiM = 176, cbBmiM = 48, offBitsM = 224,
                 cbBitsM = 4;
  r.u32(78).u32(228).u32(0).u32(0).u32(2).u32(1).u32(0).u32(0).u32(2).u32(1).u32(0xCCAA0029).u32(0).u32(0);
  for (int i = 0; i < 6; ++i) r.u32(0);
  r.u32(0).u32(0).u32(offBmi).u32(cbBmi).u32(offBits).u32(cbBits).u32(0).u32(0).u32(0);
  r.u32(offBmiM).u32(cbBmiM).u32(offBitsM).u32(cbBitsM);
  r.u32(40).u32(2).u32(1).i16(1).i16(32).u32(0).u32(8).u32(0).u32(0).u32(0).u32(0);
  r.u32(0x00FF0000).u32(0x000000FF);
  r.u32(40).u32(2).u32(1).i16(1).i16(1).u32(0).u32(4).u32(0).u32(0).u32(2).u32(2).u32(0).u32(0xFFFFFF);
  r.u32(0x40);
  ASSERT_EQ(r.b.size(), 228u);
  EXPECT_EQ(Convert(r.b, (dir / "m.svg").string()),
            R"~(<image x="0" y="0" width="2" height="1" href="m_images/img_001.png"/>)~");
  QImage png(QString::fromStdString((dir / "m_images" / "img_001.png").string()));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(png.pixel(1, 0)), 0);
  fs::remove_all(dir);
}

class TestForm : public TLorvikFormIntf {
 public:
  std::string caption;
  ref_gr_obj_t* graphic = nullptr;
  std::string GetCxCaption() const override { return caption; }
  ref_gr_obj_t* Get_Ref_Gr_Obj() override { return graphic; }
};

using lorvik::testing::ReadFileBytes;

void DrawScene(TCanvas& c) {
  c.SetPenColor(RGBColor(0, 0, 255));
  c.SetPenWidth(3);
  c.MoveTo(10, 10);
  c.LineTo(90, 10);
  c.LineTo(90, 40);
  c.SetPenWidth(1);
  c.SetPenColor(0);
  c.SetBrushColor(RGBColor(0, 160, 0));
  c.Rectangle({10, 50, 60, 80});
  c.SetBrushColor(RGBColor(200, 0, 0));
  c.Ellipse({70, 50, 110, 90});
  const TPoint tri[3] = {{120, 10}, {150, 10}, {135, 40}};
  c.Polygon(tri, 3);
  const TPoint zig[4] = {{120, 60}, {130, 80}, {140, 60}, {150, 80}};
  c.Polyline(zig, 4);
  c.Arc({10, 90, 60, 130}, {60, 110}, {10, 110});
  const TRect clip{160, 10, 180, 30};
  c.SetClipRect(&clip);
  c.SetBrushColor(RGBColor(0, 0, 0));
  c.Rectangle({150, 0, 200, 50});
  c.SetClipRect(nullptr);
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(qRgba(0, 0, 200, 255));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) img.setPixel(x, y, qRgba(0, 0, 0, 0));
  c.DrawImage(170, 100, img);
}

TEST(SvgExport, WholeFileMatchesTheFixture) {
  GuiTestApp();
  const lorvik::testing::TestFolder dir_folder("svg_export");
  const fs::path dir = dir_folder.path();
  ref_gr_obj_t graphic;
  graphic.SetHintArraySize(200, 150);
  graphic.SetRectHint(10, 50, 60, 80, "Part 1 & #(L(a)(b))", 1);
  TestForm form;
  form.caption = "Größe";
  form.graphic = &graphic;
  TSVGfile file(nullptr, &form, 1252);
  file.Width = 200;
  file.Height = 150;
  {
    TSVGCanvas canvas(&file);
    canvas.SetPenStyle(psDashDot);
    canvas.SvgDrawLine(0.5, 1, 2.25, 3);
    canvas.SetPenStyle(psSolid);
    for (uint8_t style : {psDash, psDot, psDashDotDot}) {
      canvas.SetPenStyle(style);
      canvas.MoveTo(0, 140);
      canvas.LineTo(20, 140);
    }
    canvas.SetPenStyle(psSolid);
    const TRect full{0, 0, 200, 150};
    canvas.SetClipRect(&full);
    canvas.SetClipRect(nullptr);
    canvas.SetFont(TFont{"Lorvik Ascii Sans", 1, 9, 0, fpDefault, 0, 0});
    canvas.TextOut(100, 140, "A&B");
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    canvas.DrawImage(190, 140, img);
    DrawScene(canvas);
  }
  ASSERT_TRUE(file.SaveToFile((dir / "chart.svg").string())) << file.LastError();
  const std::string text = ReadFileBytes(dir / "chart.svg");
  const std::string fixture = ReadFileBytes(fs::path(LORVIK_TESTDATA_DIR) / "svg_export.svg");
  EXPECT_EQ(text, fixture);
  EXPECT_TRUE(fs::exists(dir / "chart_images" / "img_001.bmp"));
  EXPECT_TRUE(fs::exists(dir / "chart_images" / "img_002.png"));
  const std::string cmd = "xmllint --noout --nonet '" + (dir / "chart.svg").string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  fs::remove_all(dir);
}

// Draws one bitmap into `file` (a form export), so that saving writes img_001.bmp.
void DrawOneImage(TSVGfile& file) {
  TSVGCanvas canvas(&file);
  QImage img(2, 2, QImage::Format_RGB32);
  img.fill(0);
  canvas.DrawImage(0, 0, img);
}

// An image that cannot be written fails the export before anything is replaced: the old document
// and the old images stay as they were, and no hidden file is left.
TEST(SvgExport, ImageThatCannotBeWrittenLeavesTheOldExport) {
  GuiTestApp();
  const lorvik::testing::TestFolder dir_folder("svg_fail");
  const fs::path dir = dir_folder.path();
  const fs::path images = dir / "chart_images";
  fs::create_directory(images);
  std::ofstream(dir / "chart.svg") << "old document";
  std::ofstream(images / "img_001.bmp") << "old image";
  // The second image cannot take its name: a folder is there.
  fs::create_directory(images / "img_002.bmp");
  fs::create_directory(images / "img_002.png");
  TestForm form;
  TSVGfile file(nullptr, &form, 1252);
  {
    TSVGCanvas canvas(&file);
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(0);
    canvas.DrawImage(0, 0, img);
    canvas.DrawImage(10, 10, img);
  }
  EXPECT_FALSE(file.SaveToFile((dir / "chart.svg").string()));
  EXPECT_NE(file.LastError().find("img_002."), std::string::npos) << file.LastError();
  EXPECT_EQ(ReadFileBytes(dir / "chart.svg"), "old document");
  EXPECT_EQ(ReadFileBytes(images / "img_001.bmp"), "old image");
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(images)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"chart.svg", "chart_images", "img_001.bmp", "img_002.bmp", "img_002.png"}));

  // The images' folder is a file: no image, and still no document.
  std::ofstream(dir / "other_images") << "a file where the folder should be";
  TSVGfile other(nullptr, &form, 1252);
  DrawOneImage(other);
  EXPECT_FALSE(other.SaveToFile((dir / "other.svg").string()));
  EXPECT_NE(other.LastError().find("img_001.bmp"), std::string::npos) << other.LastError();
  EXPECT_FALSE(fs::exists(dir / "other.svg"));
}

// A document that cannot be replaced fails the export before any image takes its name: the old
// document and the old images stay as they were, and no hidden file is left.
TEST(SvgExport, DocumentThatCannotBeReplacedLeavesTheOldImages) {
  GuiTestApp();
  struct Case {
    const char* name;
    bool folder_at_the_name;  // else the document's folder is read-only, its images' folder not
    const char* reason;
  };
  const Case cases[] = {{"a folder at the name", true, "is a folder"},
                        {"read-only folder", false, "cannot write into folder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.folder_at_the_name && ::geteuid() == 0) continue;  // root writes into any folder
    const lorvik::testing::TestFolder dir_folder("svg_document");
    const fs::path dir = dir_folder.path(), images = dir / "chart_images";
    fs::create_directory(images);
    std::ofstream(images / "img_001.bmp") << "old image";
    if (c.folder_at_the_name)
      fs::create_directory(dir / "chart.svg");
    else
      std::ofstream(dir / "chart.svg") << "old document";
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (!c.folder_at_the_name) fs::permissions(dir, write, fs::perm_options::remove);
    TestForm form;
    TSVGfile file(nullptr, &form, 1252);
    DrawOneImage(file);
    EXPECT_FALSE(file.SaveToFile((dir / "chart.svg").string()));
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_NE(file.LastError().find(c.reason), std::string::npos) << file.LastError();
    EXPECT_EQ(ReadFileBytes(images / "img_001.bmp"), "old image");
    if (c.folder_at_the_name)
      EXPECT_TRUE(fs::is_empty(dir / "chart.svg"));
    else
      EXPECT_EQ(ReadFileBytes(dir / "chart.svg"), "old document");
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(images)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"chart.svg", "chart_images", "img_001.bmp"}));
  }
}

// In a shared folder with the sticky bit, an old document of another user cannot be replaced:
// the export says so before any image takes its name (the old images stay, no new one appears);
// the control, the same export over an old document of the user's own, replaces all.
TEST(SvgExport, AnotherUsersDocumentInAStickyFolderLeavesTheOldImages) {
  if (::geteuid() != 0) GTEST_SKIP() << "exporting as another user needs root (seteuid to nobody)";
  GuiTestApp();
  const uid_t nobody = 65534;
  for (const bool own_document : {false, true}) {
    SCOPED_TRACE(own_document ? "the user's own document" : "another user's document");
    // Under /tmp, where the other user reaches it whatever TMPDIR the tests run with.
    char root_template[] = "/tmp/svg_sticky_XXXXXX";
    ASSERT_NE(::mkdtemp(root_template), nullptr);
    struct Cleanup {
      fs::path path;
      ~Cleanup() { fs::remove_all(path); }
    } cleanup{root_template};
    const fs::path shared = fs::path(root_template) / "shared", images = shared / "chart_images";
    ASSERT_EQ(::chmod(root_template, 0755), 0);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::ofstream(shared / "chart.svg") << "old document";
    fs::create_directory(images);
    for (const char* old : {"img_001.bmp", "img_002.bmp"}) {
      std::ofstream(images / old) << "old image";
      ASSERT_EQ(::chown((images / old).c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chown(images.c_str(), nobody, nobody), 0);
    if (own_document) {
      ASSERT_EQ(::chown((shared / "chart.svg").c_str(), nobody, nobody), 0);
    }
    TestForm form;
    TSVGfile file(nullptr, &form, 1252);
    {
      TSVGCanvas canvas(&file);
      QImage img(2, 2, QImage::Format_RGB32);
      img.fill(0);
      for (int i = 0; i < 3; ++i) canvas.DrawImage(i * 4, 0, img);
    }
    ASSERT_EQ(::setegid(nobody), 0);
    ASSERT_EQ(::seteuid(nobody), 0);
    const bool saved = file.SaveToFile((shared / "chart.svg").string());
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
    EXPECT_EQ(saved, own_document) << file.LastError();
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(images)) left.insert(e.path().filename().string());
    if (own_document) {
      EXPECT_EQ(ReadFileBytes(images / "img_001.bmp").substr(0, 2), "BM");
      EXPECT_EQ(left, (std::set<std::string>{"img_001.bmp", "img_002.bmp", "img_003.bmp"}));
      EXPECT_NE(ReadFileBytes(shared / "chart.svg"), "old document");
    } else {
      EXPECT_NE(file.LastError().find("belongs to another user in a folder with the sticky bit"), std::string::npos)
          << file.LastError();
      EXPECT_EQ(ReadFileBytes(images / "img_001.bmp"), "old image");
      EXPECT_EQ(ReadFileBytes(images / "img_002.bmp"), "old image");
      EXPECT_EQ(left, (std::set<std::string>{"img_001.bmp", "img_002.bmp"}));
      EXPECT_EQ(ReadFileBytes(shared / "chart.svg"), "old document");
    }
  }
}

TEST(SvgExport, ImagesNeverGoThroughAPlantedLink) {
  GuiTestApp();
  const lorvik::testing::TestFolder dir_folder("svg_link");
  const fs::path dir = dir_folder.path();
  fs::create_directories(dir / "chart_images");
  std::ofstream(dir / "victim.txt") << "keep";
  fs::create_symlink(dir / "victim.txt", dir / "chart_images" / "img_001.bmp");
  TestForm form;
  {
    TSVGfile file(nullptr, &form, 1252);
    DrawOneImage(file);
    EXPECT_TRUE(file.SaveToFile((dir / "chart.svg").string())) << file.LastError();
  }
  EXPECT_EQ(ReadFileBytes(dir / "victim.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "chart_images" / "img_001.bmp"));
  EXPECT_EQ(ReadFileBytes(dir / "chart_images" / "img_001.bmp").substr(0, 2), "BM");
  // An export is an exchange file: the usual mode, not the private one.
  EXPECT_EQ(fs::status(dir / "chart.svg").permissions() & fs::perms::all,
            fs::perms(os::SharedFileMode()));

  // The images' folder itself a link to another folder: refused, nothing written there, reported.
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "linked_images");
  TSVGfile file(nullptr, &form, 1252);
  DrawOneImage(file);
  EXPECT_FALSE(file.SaveToFile((dir / "linked.svg").string()));
  EXPECT_NE(file.LastError().find("not a folder of its own"), std::string::npos) << file.LastError();
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_FALSE(fs::exists(dir / "linked.svg"));
}

TEST(SvgExport, HostileTextsStayWellFormed) {
  GuiTestApp();
  const lorvik::testing::TestFolder dir_folder("svg_text");
  const fs::path dir = dir_folder.path();
  const std::string texts[] = {"&#q", "<b>bold</b>", "say \"hi\" 'x'", std::string("bell\x07end"),
                               "中文 テキスト", "&#x41;", "]]> --> &amp;", "line\nbreak"};
  for (const std::string& t : texts) {
    ref_gr_obj_t graphic;
    graphic.SetHintArraySize(50, 50);
    graphic.SetPointHint(5, 5, t, 1);
    TestForm form;
    form.caption = t;
    form.graphic = &graphic;
    TSVGfile file(nullptr, &form, 936);
    {
      TSVGCanvas canvas(&file);
      canvas.TextOut(1, 1, t);
    }
    const fs::path out = dir / "t.svg";
    ASSERT_TRUE(file.SaveToFile(out.string()));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(out.c_str())) << t;
    std::string expected;
    for (char ch : t)
      if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\n') expected += ch;
    const auto root = doc.document_element();
    EXPECT_EQ(std::string(root.child("title").text().get()), expected) << t;
    EXPECT_EQ(std::string(root.child("text").text().get()), expected) << t;
    EXPECT_EQ(std::string(root.child("circle").attribute("hintText_0").value()), expected) << t;
    const std::string cmd = "xmllint --noout --nonet '" + out.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << t;
  }
  fs::remove_all(dir);
}

TEST(SvgExport, LargeDocumentsStayUnindentedAndLinksAreReplaced) {
  GuiTestApp();
  const lorvik::testing::TestFolder dir_folder("svg_large");
  const fs::path dir = dir_folder.path();
  std::ofstream(dir / "victim.txt") << "keep";
  fs::create_symlink(dir / "victim.txt", dir / "big.svg");
  TestForm form;
  TSVGfile file(nullptr, &form, 1252);
  {
    TSVGCanvas canvas(&file);
    canvas.MoveTo(0, 0);
    for (int i = 0; i < 160000; ++i) canvas.LineTo(1000 + i % 1000, 1000 + i % 7);  // about 1.6 MB of path
  }
  ASSERT_TRUE(file.SaveToFile((dir / "big.svg").string()));
  EXPECT_EQ(ReadFileBytes(dir / "victim.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "big.svg"));
  const std::string text = ReadFileBytes(dir / "big.svg");
  EXPECT_GT(text.size(), 1500000u);
  EXPECT_EQ(text.find("\r\n\t"), std::string::npos);
  EXPECT_EQ(text.find("<path d=\"M0,0 L1000,1000 L1001,1001"), text.find("<path"));
  fs::remove_all(dir);
}

TEST(SvgExport, ExportsAfterALargerOneAreUnchanged) {
  // Exports on one thread take over the large buffers of the one before: nothing of a larger
  // export may show in the next.
  GuiTestApp();
  const lorvik::testing::TestFolder dir_folder("svg_reuse");
  const fs::path dir = dir_folder.path();
  auto curve = [&](int points, const std::string& name) {
    TestForm form;
    TSVGfile file(nullptr, &form, 1252);
    file.Width = 300;
    file.Height = 200;
    {
      TSVGCanvas canvas(&file);
      canvas.MoveTo(3, 4);
      for (int i = 0; i < points; ++i) canvas.LineTo(10 + i % 250, 20 + i % 7);
      canvas.Rectangle({1, 2, 30, 40});
    }
    EXPECT_TRUE(file.SaveToFile((dir / name).string())) << file.LastError();
    return ReadFileBytes(dir / name);
  };
  const std::string small = curve(50, "small.svg");
  EXPECT_NE(small.find("<path d=\"M3,4 L10,20 L11,21"), std::string::npos);
  EXPECT_NE(small.find(" L59,20\""), std::string::npos);
  const std::string large = curve(200000, "large.svg");
  EXPECT_GT(large.size(), small.size());
  EXPECT_EQ(curve(50, "again.svg"), small);
  fs::remove_all(dir);
}

TEST(SvgExport, UnicodeFontFromTheFontTable) {
  system_rec_t sys;
  global_rec_t global;
  sys.p_global_rec = &global;
  ASSERT_EQ(CreateGlobalFontInfo(global.P_font_info), 0);
  pugi::xml_document doc;
  auto svg = doc.append_child("svg");
  TSVGfile file(&sys, &doc, svg, 1252);
  FontInfoEntry* e = &global.P_font_info->GlobalFontInfoList[0];
  ASSERT_EQ(e->CharSet, 0);
  *e = FontInfoEntry{};  // whatever this machine has installed
  EXPECT_EQ(file.GetUniCodeFont("Face"), "Face");
  e->HasBatang = true;
  e->HasGulim = true;
  EXPECT_EQ(file.GetUniCodeFont("Face"), "Gulim");
  e->HasArialUnicodeMS = true;
  EXPECT_EQ(file.GetUniCodeFont("Face"), "Arial Unicode MS");
  file.CurrentFont.elfLogFont.lfCharSet = 77;  // no entry
  EXPECT_EQ(file.GetUniCodeFont("Face"), "Arial Unicode MS");
  file.SetUniCodeFont("Chosen");
  EXPECT_EQ(file.GetUniCodeFont("Face"), "Chosen");
  TSVGfile without(nullptr, &doc, svg, 1252);
  EXPECT_EQ(without.GetUniCodeFont(), "Arial Unicode MS");
}

// Every cut and every byte set to 0xFF or 0x7F of a real recording converts without reading out
// of bounds (the sanitizer build checks), and the elements before a damaged record stay.
TEST(SvgConvert, DamagedRecordingsConvertSafely) {
  GuiTestApp();
  pugi::xml_document doc;
  TSVGfile recorder(nullptr, &doc, doc.append_child("svg"), 1252);
  {
    TSVGCanvas canvas(&recorder);
    DrawScene(canvas);
    canvas.SetFont(TFont{"Symbol", 2, 9, 0, fpDefault, 0, 0});
    canvas.TextOut(5, 5, "abc");
  }
  const std::vector<uint8_t> good = recorder.MetafileBytes().ToVector();
  auto convert = [](const std::vector<uint8_t>& bytes) {
    pugi::xml_document d;
    auto svg = d.append_child("svg");
    TSVGfile conv(nullptr, &d, svg, 1252);
    conv.SetMetafileBytes(bytes);
    conv.MakeSVGNode();
    return static_cast<size_t>(std::distance(svg.children().begin(), svg.children().end()));
  };
  const size_t whole = convert(good);
  EXPECT_GE(whole, 9u);
  for (size_t cut = 0; cut < good.size(); cut += 3) {
    EXPECT_LE(convert(std::vector<uint8_t>(good.begin(), good.begin() + cut)), whole);
  }
  for (size_t i = 88; i < good.size(); ++i)
    for (uint8_t v : {uint8_t{0xFF}, uint8_t{0x7F}}) {
      std::vector<uint8_t> bad = good;
      bad[i] = v;
      convert(bad);
    }
}

// Every ink pixel of one image has ink within one pixel in the other.
int Unmatched(const QImage& a, const QImage& b) {
  auto ink = [](const QImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    const QRgb p = img.pixel(x, y);
    return qAlpha(p) > 128 && (qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200);
  };
  int bad = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (!ink(a, x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = ink(b, x + dx, y + dy);
      if (!near) ++bad;
    }
  return bad;
}

TEST(SvgExport, RenderedSvgMatchesThePaintedPicture) {
  GuiTestApp();
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is missing";
  lorvik::testing::TestFolder dir_folder("svg_pixels");
  const fs::path dir = dir_folder.path();
  QImage painted(200, 150, QImage::Format_RGB32);
  painted.fill(qRgb(255, 255, 255));
  {
    QtCanvas canvas(painted);
    DrawScene(canvas);
  }
  TestForm form;
  TSVGfile file(nullptr, &form, 1252);
  file.Width = 200;
  file.Height = 150;
  {
    TSVGCanvas canvas(&file);
    DrawScene(canvas);
  }
  ASSERT_TRUE(file.SaveToFile((dir / "p.svg").string())) << file.LastError();
  const std::string cmd = "cd '" + dir.string() + "' && rsvg-convert -b white -o p.png p.svg";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const QImage rendered = QImage(QString::fromStdString((dir / "p.png").string())).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(rendered.size(), painted.size());
  const QImage argb = painted.convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(Unmatched(argb, rendered), 0);
  EXPECT_EQ(Unmatched(rendered, argb), 0);
  if (HasFailure()) {
    argb.save(QString::fromStdString((dir / "painted.png").string()));
    std::cerr << "pictures kept in " << dir << "\n";
    dir_folder.Keep();
  }
}

}  // namespace
}  // namespace lorvik
