#include "charts/markup.h"

#include <gtest/gtest.h>

#include "charts/chart_log.h"
#include "charts/gui_test_app.h"
#include "charts/qt_canvas.h"

namespace lorvik {
namespace {

struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

// Draws markup on a fresh image and returns it.
InkBox InkOf(const QImage& image, int from = 0, int to = 1 << 30);

struct Sheet {
  QImage image{240, 120, QImage::Format_RGB32};
  Sheet(const std::string& text, const std::string& face = "DejaVu Sans", int size = 14,
        const TRect* box = nullptr, uint32_t mode = 1) {
    GuiTestApp();
    image.fill(Qt::white);
    QtCanvas canvas(image);
    TFont f;
    f.Name = face;
    f.Size = size;
    canvas.SetFont(f);
    auto ctx = NewGrHandleGes();
    SetGrHandleGesCanvas(*ctx, &canvas);
    TRect bounds;
    DrawMarkupText(nullptr, *ctx, text, 0, 24, 10, 60, 0, box, bounds, mode);
  }
  InkBox Ink(int from = 0, int to = 1 << 30) const { return InkOf(image, from, to); }
};

// Ink of an image inside columns [from, to).
InkBox InkOf(const QImage& image, int from, int to) {
    InkBox b;
    for (int y = 0; y < image.height(); ++y)
      for (int x = std::max(from, 0); x < std::min(to, image.width()); ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) {
          b.left = std::min(b.left, x);
          b.right = std::max(b.right, x);
          b.top = std::min(b.top, y);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
}

// The text drawn as it stands, without markup, where Sheet draws.
QImage PlainText(const std::string& text) {
  GuiTestApp();
  QImage ref(240, 120, QImage::Format_RGB32);
  ref.fill(Qt::white);
  {
    QtCanvas c(ref);
    TFont font;
    font.Name = "DejaVu Sans";
    font.Size = 14;
    c.SetFont(font);
    c.SetTextAlign(kTaBaseline);
    c.TextOut(10, 60, text);
  }
  return ref;
}

TEST(MarkupTable, ValueTypes) {
  struct Row { int32_t code; const char* markup; };
  const Row rows[] = {{2010, "#(s2000)#(t)#(s1000)"}, {3434, "#(s3400)#(t)#(s3400)"},
                      {2313, "#(s2300)#(t)#(s1200)"}, {1020, "#(obw(s#(h)2#(n)))"},
                      {97, "1-#(c1097)"}, {10000, "#(c1097)"}, {1311, "#(ot(x))"},
                      {1023, ""}, {30010, ""}, {99999, ""}};
  std::string m = "old";
  for (const Row& r : rows) {
    StatValueTypeMarkup(r.code, m);
    EXPECT_EQ(m, r.markup) << r.code;
  }
  EXPECT_EQ(SymbolTableChar(1097), U'\u03B1');
  EXPECT_EQ(SymbolTableChar(1241), U'\u232A');
  EXPECT_EQ(SymbolTableChar(1096), 0u);
  EXPECT_EQ(SymbolFontToUnicode('a'), U'\u03B1');
  EXPECT_EQ(SymbolFontToUnicode(0xD6), U'\u221A');
  EXPECT_EQ(WingdingsToUnicode(1, 0xFC), U'\u2713');
  EXPECT_EQ(WingdingsToUnicode(1, 0x21), U'?');
}

TEST(MarkupInk, SuperscriptThenBackOnTheBaseline) {
  const Sheet x("x");
  const InkBox xInk = x.Ink();
  const Sheet markup("x#(h)2#(n) + 1");
  const Sheet plain2("x2");
  const Sheet plain("x2 + 1");
  // The raised 2: right of the x, bottom above the baseline, smaller than a full 2.
  const InkBox two = markup.Ink(xInk.right + 1, xInk.right + 12);
  const InkBox fullTwo = plain2.Ink(xInk.right + 1);
  ASSERT_FALSE(two.Empty());
  EXPECT_LT(two.bottom, fullTwo.bottom - 2);
  EXPECT_LT(two.bottom - two.top, fullTwo.bottom - fullTwo.top);
  // The final 1 stands on the baseline at full size.
  const InkBox one = markup.Ink(markup.Ink().right - 6);
  const InkBox plainOne = plain.Ink(plain.Ink().right - 6);
  EXPECT_EQ(one.bottom, plainOne.bottom);
  EXPECT_EQ(one.bottom - one.top, plainOne.bottom - plainOne.top);
}

TEST(MarkupInk, FractionFormsAgreeAndPlainHashIsText) {
  const Sheet brackets("#(b(1)(2))");
  const Sheet comma("#(b1,2)");
  EXPECT_FALSE(brackets.Ink().Empty());
  EXPECT_EQ(brackets.image, comma.image);
  const InkBox f = brackets.Ink();
  const InkBox one = Sheet("1").Ink();
  EXPECT_GT(f.bottom - f.top, (one.bottom - one.top) * 2);  // stacked over a bar

  std::vector<std::string> log;
  auto old = SetChartLogSink([&](const std::string& l) { log.push_back(l); });
  const Sheet hash("100 # 5");
  EXPECT_EQ(hash.image, PlainText("100 # 5"));
  EXPECT_TRUE(log.empty());
  SetChartLogSink(old);
}

TEST(MarkupInk, SymbolsFallBackToAFaceThatHasThem) {
  const Sheet alphaAscii("#(c1097)", "Lorvik Ascii Sans");
  const Sheet alphaDejaVu("#(u03B1)", "DejaVu Sans");
  const Sheet latinA("a", "Lorvik Ascii Sans");
  EXPECT_FALSE(alphaAscii.Ink().Empty());
  EXPECT_EQ(alphaAscii.image, alphaDejaVu.image);
  EXPECT_NE(alphaAscii.image, latinA.image);
  // Code points above U+10FFFF draw the replacement character.
  EXPECT_EQ(Sheet("#(u0011FFFF)").image, Sheet("#(uFFFD)").image);
  EXPECT_EQ(Sheet("#(u0001F600)").image, Sheet(std::string("\xF0\x9F\x98\x80")).image);
}

TEST(MarkupInk, BadCodesDrawAsTextAndAreLogged) {
  std::vector<std::string> log;
  auto old = SetChartLogSink([&](const std::string& l) { log.push_back(l); });
  const Sheet bad("#(cX) and #(uZZZZ) rest");
  EXPECT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("symbol code"), std::string::npos);
  const InkBox ink = bad.Ink();
  const QImage ref = PlainText("#(cX) and #(uZZZZ) rest");
  EXPECT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.right, InkOf(ref).right, 3);
  log.clear();
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "#(w(";
  deep += "x";
  for (int i = 0; i < 40; ++i) deep += "))";
  EXPECT_FALSE(Sheet(deep).Ink().Empty());
  EXPECT_FALSE(log.empty());
  SetChartLogSink(old);
}

TEST(MarkupLayout, WrapsWordsIntoTheBox) {
  GuiTestApp();
  QImage image(240, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  QtCanvas canvas(image);
  TFont f;
  f.Name = "DejaVu Sans";
  f.Size = 14;
  canvas.SetFont(f);
  auto ctx = NewGrHandleGes();
  SetGrHandleGesCanvas(*ctx, &canvas);
  int32_t wab = 0, wabc = 0, h = 0;
  GetMarkupTextExtent(nullptr, *ctx, "a b", wab, h);
  GetMarkupTextExtent(nullptr, *ctx, "a b c", wabc, h);
  ASSERT_LT(wab, wabc);
  const TRect box{0, 0, (wab + wabc) / 2, 100};
  TRect bounds;
  EXPECT_EQ(WrapMarkupText(nullptr, *ctx, "a  b c", box, false, 0, 0, 0, bounds), "#(L(a b)(c))");
  EXPECT_EQ(WrapMarkupText(nullptr, *ctx, "a b", box, true, 0, 0, 0, bounds), "a b");
  const TRect narrow{0, 0, 5, 100};
  EXPECT_EQ(WrapMarkupText(nullptr, *ctx, "wide words", narrow, true, 0, 0, 0, bounds), "#(L(wide)(words))");
  int32_t w = 1;
  GetMarkupTextExtent(nullptr, *ctx, "", w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(MarkupLayout, TheWriterGetsThePlainText) {
  auto ctx = NewGrHandleGes();
  THTML5CanvasWriter w;
  SetGrHandleGesCanvas(*ctx, &w);
  TRect bounds;
  DrawMarkupText(nullptr, *ctx, "   ", 0, 0, 1, 2, 0, nullptr, bounds, 0);
  EXPECT_TRUE(w.StatementList.empty());
  GuiTestApp();
  DrawMarkupText(nullptr, *ctx, "x\"y", 0, 24, 1, 2, 0, nullptr, bounds, 0);
  EXPECT_EQ(w.StatementList.back(), "ctx.fillText(\"x\\\"y\", 1, 2);");
  EXPECT_GT(bounds.Right, 1);
}

}  // namespace
}  // namespace lorvik
