#include "charts/markup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A canvas that records its texts and lines (in device points) and draws them as well.
class RecordingCanvas : public QtCanvas {
 public:
  using QtCanvas::QtCanvas;
  struct Text {
    int32_t x, y;
    std::string text;
  };
  struct Segment {
    TPoint a, b;
  };
  std::vector<Text> texts;
  std::vector<Segment> lines;
  void MoveTo(int32_t x, int32_t y) override {
    at_ = {x, y};
    QtCanvas::MoveTo(x, y);
  }
  void LineTo(int32_t x, int32_t y) override {
    lines.push_back({at_, {x, y}});
    at_ = {x, y};
    QtCanvas::LineTo(x, y);
  }
  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    texts.push_back({x, y, text});
    QtCanvas::TextOut(x, y, text);
  }

 private:
  TPoint at_{0, 0};
};

// Records the drawing of a markup text at (x, y) (or in the box) in a 14-point face.
struct Recording {
  QImage image{300, 160, QImage::Format_RGB32};
  std::unique_ptr<RecordingCanvas> canvas;
  std::unique_ptr<gr_handle_ges_t> ctx;
  TRect bounds;
  Recording() {
    GuiTestApp();
    image.fill(Qt::white);
    canvas = std::make_unique<RecordingCanvas>(image);
    TFont f;
    f.Name = "DejaVu Sans";
    f.Size = 14;
    canvas->SetFont(f);
    ctx = NewGrHandleGes();
    SetGrHandleGesCanvas(*ctx, canvas.get());
  }
  void Draw(const std::string& text, uint32_t hAlign = 0, uint32_t vAlign = 24, int32_t direction = 0,
            const TRect* box = nullptr, uint32_t mode = 1) {
    DrawMarkupText(nullptr, *ctx, text, hAlign, vAlign, 150, 80, direction, box, bounds, mode);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& t : canvas->texts) out.push_back(t.text);
    return out;
  }
};

TEST(MarkupAccents, TildeAndHatAreCharactersAboveTheText) {
  for (const char* accent : {"t", "h"}) {
    Recording r;
    r.Draw(std::string("#(o") + accent + "(x))");
    // The text, then the accent character above it; no lines.
    ASSERT_EQ(r.Texts(), (std::vector<std::string>{"x", accent[0] == 't' ? "~" : "^"})) << accent;
    EXPECT_TRUE(r.canvas->lines.empty()) << accent;
    EXPECT_LE(r.canvas->texts[1].y, r.canvas->texts[0].y) << accent;
  }
  // A narrow text under a wider accent moves right by half the difference; the accent stays.
  Recording narrow;
  narrow.Draw("#(oh(i))");
  ASSERT_EQ(narrow.canvas->texts.size(), 2u);
  EXPECT_GT(narrow.canvas->texts[0].x, 150);
  EXPECT_EQ(narrow.canvas->texts[1].x, 150);
}

TEST(MarkupAccents, BarAndTildeLayerAsNamed) {
  // "tb": the bar next to the text, the tilde above it; "bt": the other way round.
  for (const char* accents : {"tb", "bt"}) {
    Recording r;
    r.Draw(std::string("#(o") + accents + "(X))");
    ASSERT_EQ(r.canvas->lines.size(), 1u) << accents;
    ASSERT_EQ(r.Texts(), (std::vector<std::string>{"X", "~"})) << accents;
    const int32_t bar = r.canvas->lines[0].a.y;
    // Ink above the bar's row: the tilde for "tb", nothing for "bt".
    bool above = false;
    for (int y = 0; y < bar - 1; ++y)
      for (int x = 0; x < r.image.width(); ++x) above = above || r.image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(above, accents[0] == 't') << accents;
  }
  // The stretched forms are drawn: a wave, and a hat of two lines across the whole text.
  Recording wave;
  wave.Draw("#(owt(XXXXXXXX))");
  ASSERT_GT(wave.canvas->lines.size(), 10u);
  // The wave turns a third of the width in from each end: its highest point inside the middle
  // two thirds sits over the first turning point, its lowest over the second.
  const int32_t left = wave.canvas->lines.front().a.x, right = wave.canvas->lines.back().b.x;
  const int32_t width = right - left;
  ASSERT_GT(width, 60);
  int32_t high = INT32_MAX, low = INT32_MIN;
  std::vector<int32_t> highs, lows;
  for (const auto& l : wave.canvas->lines) {
    if (l.b.x < left + width / 6 || l.b.x > right - width / 6) continue;
    if (l.b.y < high) high = l.b.y, highs.clear();
    if (l.b.y == high) highs.push_back(l.b.x);
    if (l.b.y > low) low = l.b.y, lows.clear();
    if (l.b.y == low) lows.push_back(l.b.x);
  }
  ASSERT_LT(high, low);
  EXPECT_NEAR((highs.front() + highs.back()) / 2.0, left + width / 3.0, 1.5);
  EXPECT_NEAR((lows.front() + lows.back()) / 2.0, right - width / 3.0, 1.5);
  // The ends: low at the left, high at the right.
  EXPECT_EQ(wave.canvas->lines.front().a.y, low);
  EXPECT_EQ(wave.canvas->lines.back().b.y, high);
  Recording hat;
  hat.Draw("#(owh(XXXX))");
  ASSERT_EQ(hat.canvas->lines.size(), 2u);
  EXPECT_EQ(hat.canvas->lines[0].b, hat.canvas->lines[1].a);  // they meet at the peak
  EXPECT_LT(hat.canvas->lines[0].b.y, hat.canvas->lines[0].a.y);
}

TEST(MarkupLayout, AlignmentWithoutABoxShiftsByTheTextWidth) {
  Recording left;
  left.Draw("Wide text");
  const int32_t w = left.bounds.Right - left.bounds.Left;
  ASSERT_GT(w, 40);
  struct Case {
    uint32_t hAlign;
    int32_t shift;
  };
  // d = -w; 64: min(d div 2, H div 4); 66: d - that.
  const Case cases[] = {{0, 0}, {2, -w}, {6, -w / 2}, {64, -w / 2}, {66, -w - (-w / 2)}};
  for (const Case& c : cases) {
    Recording r;
    r.Draw("Wide text", c.hAlign);
    ASSERT_FALSE(r.canvas->texts.empty());
    EXPECT_EQ(r.canvas->texts[0].x, 150 + c.shift) << c.hAlign;
  }
}

TEST(MarkupLayout, RootsLineGroupsAndVerticalText) {
  Recording root;
  root.Draw("#(w(x+1))");
  EXPECT_EQ(root.Texts(), std::vector<std::string>{"x+1"});
  ASSERT_EQ(root.canvas->lines.size(), 4u);  // the hook, the down stroke, the up stroke and the bar
  EXPECT_EQ(root.canvas->lines[3].b.x, root.bounds.Right);  // the bar ends behind the text
  EXPECT_LT(root.canvas->lines[3].a.y, root.bounds.Top + 4);

  // Two lines of a group, one under the other, centred on the baseline and aligned left.
  Recording group;
  group.Draw("#(L(long line)(ab))");
  ASSERT_EQ(group.Texts(), (std::vector<std::string>{"long line", "ab"}));
  const auto& t = group.canvas->texts;
  EXPECT_EQ(t[0].x, t[1].x);
  EXPECT_GT(t[1].y, t[0].y);
  EXPECT_LT(t[0].y, 80);
  EXPECT_GT(t[1].y, 80 - 4);

  // Turned text runs upwards from the point: its bounds are tall, not wide.
  Recording turned;
  turned.Draw("Vertical", 0, 24, 1);
  EXPECT_GT(turned.bounds.Bottom - turned.bounds.Top, turned.bounds.Right - turned.bounds.Left);
  ASSERT_EQ(turned.canvas->texts.size(), 1u);
  EXPECT_EQ(turned.canvas->texts[0].x, 150);
  EXPECT_EQ(turned.canvas->texts[0].y, 80);
}

TEST(MarkupLayout, BoxAlignmentAndTheAlignedEvent) {
  const TRect box{100, 40, 260, 100};
  Recording right;
  right.Draw("ab", 2, 0, 0, &box, 0);
  EXPECT_EQ(right.bounds.Right, box.Right);
  Recording centred;
  centred.Draw("ab", 6, 56, 0, &box, 0);
  EXPECT_NEAR((centred.bounds.Left + centred.bounds.Right) / 2, (box.Left + box.Right) / 2, 1);
  EXPECT_NEAR((centred.bounds.Top + centred.bounds.Bottom) / 2, (box.Top + box.Bottom) / 2, 1);
  // The aligning step tells its result and measures without drawing.
  Recording r;
  TPoint start;
  TRect bounds;
  int told = 0;
  MeasureAndAlignMarkup(nullptr, *r.ctx, "ab", 2, 0, 0, 0, 0, &box, true, start, bounds,
                        [&](gr_handle_ges_t&, int32_t dir, TPoint& p, TRect& b) {
                          ++told;
                          EXPECT_EQ(dir, 0);
                          EXPECT_EQ(p, start);
                          EXPECT_EQ(b, bounds);
                        });
  EXPECT_EQ(told, 1);
  EXPECT_EQ(bounds, right.bounds);
  EXPECT_TRUE(r.canvas->texts.empty());
  TRect laid;
  LayoutMarkup(nullptr, *r.ctx, "ab", 2, 0, 0, 0, 0, &box, true, false, laid);
  EXPECT_EQ(laid, right.bounds);
  ASSERT_EQ(r.canvas->texts.size(), 1u);
  EXPECT_EQ(r.canvas->texts[0].x, start.x);
}

}  // namespace
}  // namespace lorvik
