// Statistic-symbol markup: value-type table, symbol tables, renderer, wrapping.
#include "charts/markup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "charts/chart_log.h"
#include "charts/qt_fonts.h"
#include "platform/os/codepage.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

struct CodeMarkup {
  int32_t code;
  const char* markup;
};

// Searched from the top with the first match winning. Entries may use further codes, which the
// renderer resolves when it draws them. Sums such as 2011 are not listed, because
// StatValueTypeMarkup puts them together itself.
constexpr CodeMarkup kValueTypes[] = {
    {1, "#(c1163)"}, {2, "#(c1179)"}, {3, "#(c1174)"}, {5, "#(c1185)"}, {6, "#(c1165)"},
    {7, "#(ot(<))"}, {8, "#(ot(>))"}, {9, "#(ot(..))"}, {10, "#(oh(#(c1109)))"}, {18, "#(oh(#(c1109)))"},
    {12, "#(c1119)"}, {20, "#(c1115)"}, {28, "#(oh(#(c1115)))"}, {30, "#(c1083)"}, {40, "#(c1068)"},
    {50, "u"}, {51, "t"}, {52, "#(c1099)#(h)2#(n)"}, {53, "F"}, {97, "1-#(c1097)"}, {214, "#(c1214)"},
    {1000, "#(ob(x))"}, {1012, "#(ob(x))"}, {1013, "#(ob(x))"}, {1210, "#(ob(x))"}, {1310, "#(ob(x))"},
    {1001, "#(ob(y))"}, {1010, "#(obb(y))"}, {1011, "#(otb(y))"}, {1020, "#(obw(s#(h)2#(n)))"},
    {1021, "#(ob(s))"}, {2101, "#(ob(s))"}, {1030, "#(ob(g#(t)1#(n)))"}, {1032, "#(ob(b#(t)2#(n)))"},
    {1034, "#(ob(g#(t)2#(n)))"}, {1100, "#(ot(x))"}, {1112, "#(ot(x))"}, {1113, "#(ot(x))"},
    {1211, "#(ot(x))"}, {1311, "#(ot(x))"}, {1110, "#(obt(x))"}, {1111, "#(ott(x))"},
    {1120, "#(otw(s#(h)2#(n)))"}, {1121, "#(ot(s))"}, {1130, "#(ot(g#(t)1#(n)))"},
    {1132, "#(ot(b#(t)2#(n)))"}, {1134, "#(ot(g#(t)2#(n)))"}, {1220, "s#(h)2#(n)"}, {1320, "s#(h)2#(n)"},
    {2000, "s#(h)2#(n)"}, {1221, "s"}, {1321, "s"}, {2100, "s"}, {1230, "g#(t)1#(n)"}, {1330, "g#(t)1#(n)"},
    {3000, "g#(t)1#(n)"}, {1232, "b#(t)2#(n)"}, {1332, "b#(t)2#(n)"}, {3200, "b#(t)2#(n)"},
    {1234, "g#(t)2#(n)"}, {1334, "g#(t)2#(n)"}, {3400, "g#(t)2#(n)"}, {2106, "6s"}, {3512, "#(ob(n))"},
    {3513, "#(ob(p))"}, {4011, "v"}, {4013, "z"}, {10000, "#(c1097)"},
};

struct NumberChar {
  int32_t number;
  char32_t c;
};

// The number is 1000 plus a code of the Symbol font: 1097 is 1000 + 97, the alpha. Some entries
// differ from kSymbolEncoding, for instance 1102 gives U+03D5 here and U+03C6 there, and this
// table is asked first.
constexpr NumberChar kSymbols[] = {
    {1060, 0x3C},   {1061, 0x3D},   {1062, 0x3E},   {1064, 0x2245}, {1065, 0x391},  {1066, 0x392},
    {1067, 0x3A7},  {1068, 0x2206}, {1069, 0x395},  {1070, 0x3A6},  {1071, 0x393},  {1072, 0x397},
    {1073, 0x399},  {1074, 0x3D1},  {1075, 0x39A},  {1076, 0x39B},  {1077, 0x39C},  {1078, 0x39D},
    {1079, 0x39F},  {1080, 0x3A0},  {1081, 0x398},  {1082, 0x3A1},  {1083, 0x3A3},  {1084, 0x3A4},
    {1085, 0x3A5},  {1086, 0x3C2},  {1087, 0x3A9},  {1088, 0x39E},  {1089, 0x3A8},  {1090, 0x396},
    {1095, 0x5F},   {1097, 0x3B1},  {1098, 0x3B2},  {1099, 0x3C7},  {1100, 0x3B4},  {1101, 0x3B5},
    {1102, 0x3D5},  {1103, 0x3B3},  {1104, 0x3B7},  {1105, 0x3B9},  {1106, 0x3C6},  {1107, 0x3BA},
    {1108, 0x3BB},  {1109, 0x3BC},  {1110, 0x3BD},  {1111, 0x3BF},  {1112, 0x3C0},  {1113, 0x3B8},
    {1114, 0x3C1},  {1115, 0x3C3},  {1116, 0x3C4},  {1117, 0x3C5},  {1118, 0x3D6},  {1119, 0x3C9},
    {1120, 0x3BE},  {1121, 0x3C8},  {1122, 0x3B6},  {1126, 0x7E},   {1162, 0x2032}, {1163, 0x2264},
    {1165, 0x221E}, {1171, 0x2194}, {1172, 0x2190}, {1173, 0x2191}, {1174, 0x2192}, {1175, 0x2193},
    {1177, 0xB1},   {1179, 0x2265}, {1180, 0xD7},   {1182, 0x2202}, {1185, 0x2260}, {1189, 0x7C},
    {1209, 0x2207}, {1214, 0x221A}, {1215, 0x22C5}, {1217, 0xAC},   {1222, 0x21D2}, {1223, 0x21D3},
    {1225, 0x2329}, {1241, 0x232A},
};

// The Symbol encoding from 0x20 on (0: no character).
constexpr char16_t kSymbolEncoding[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0x20AC, 0x03D2, 0x2032, 0x2264,
    0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3,
    0x23A7, 0x23A8, 0x23A9, 0x23AA, 0,      0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};

// Wingdings characters with a Unicode dingbat (font, code, character).
struct Dingbat {
  int font;
  int32_t code;
  char32_t c;
};
// Codes of the three fonts overlap, as 0x71 stands under font 1 and under font 3, so font and code
// both have to match.
constexpr Dingbat kDingbats[] = {
    {1, 0x4A, 0x263A}, {1, 0x4B, 0x2610}, {1, 0x4C, 0x2639}, {1, 0x6C, 0x25CF}, {1, 0x6D, 0x274D},
    {1, 0x6E, 0x25A0}, {1, 0x6F, 0x25A1}, {1, 0x71, 0x2751}, {1, 0x75, 0x25C6}, {1, 0x76, 0x2756},
    {1, 0x77, 0x2B25}, {1, 0x9F, 0x2022}, {1, 0xA1, 0x25CB}, {1, 0xA8, 0x25FB}, {1, 0xAB, 0x2605},
    {1, 0xD8, 0x2B9A}, {1, 0xDF, 0x2B60}, {1, 0xE0, 0x2B62}, {1, 0xE1, 0x2B61}, {1, 0xE2, 0x2B63},
    {1, 0xE8, 0x2794}, {1, 0xEF, 0x21E6}, {1, 0xF0, 0x21E8}, {1, 0xF1, 0x21E7}, {1, 0xF2, 0x21E9},
    {1, 0xFB, 0x2717}, {1, 0xFC, 0x2713}, {1, 0xFD, 0x2612}, {1, 0xFE, 0x2611},
    {2, 0x50, 0x2714}, {2, 0x4F, 0x2718}, {2, 0x97, 0x25CF}, {2, 0xA2, 0x25A0},
    {3, 0x70, 0x25B2}, {3, 0x71, 0x25BC}, {3, 0x74, 0x25C0}, {3, 0x75, 0x25B6},
};

// Characters whose run measures without leading under accents.
bool SmallChar(char32_t c) {
  if (c >= 1 && c <= 32) return true;
  return std::u32string_view(U",-.:;_acegmnopqrsuvwxyz~").find(c) != std::u32string_view::npos;
}

std::string Utf8Of(const std::u32string& s) {
  std::u16string w;
  for (char32_t c : s) {
    if (c > 0xFFFF) {
      // A character above U+FFFF becomes two UTF-16 units: U+1F600 leaves 0xF600, which gives
      // 0xD83D and 0xDE00.
      const char32_t v = c - 0x10000;
      w += static_cast<char16_t>(0xD800 + (v >> 10));
      w += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      w += static_cast<char16_t>(c);
    }
  }
  return os::Utf16ToUtf8(w);
}

std::u32string U32Of(const std::string& s) {
  const std::u16string w = os::Utf8ToUtf16(s);
  std::u32string out;
  for (size_t i = 0; i < w.size(); ++i) {
    char32_t c = w[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    }
    out += c;
  }
  return out;
}

// Bounds the recursion of Render, and with it the stack, whatever text comes in.
constexpr int kMaxDepth = 32;
const char* const kFallbackFace = "DejaVu Sans";

// Layout in the text's own frame: u along the text, v downward, relative to the origin; the
// canvas gets device points (direction 1 turns the frame 90 degrees anticlockwise).
struct Box {
  // Starts inside out, so the first Add sets the edges by plain min and max. A box of width 0 is
  // not empty; one that got nothing is.
  int32_t l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  bool Empty() const { return l > r; }
  void Add(int32_t L, int32_t T, int32_t R, int32_t B) {
    l = std::min(l, L);
    t = std::min(t, T);
    r = std::max(r, R);
    b = std::max(b, B);
  }
  void Add(const Box& o) {
    if (!o.Empty()) Add(o.l, o.t, o.r, o.b);
  }
};

// Reads the markup and carries it out in one recursive pass: Render collects plain text for Run
// and hands "#(" codes to Code, whose groups call Render again for their arguments. With
// kMkMeasure the covered area is gathered in bounds, with kMkDraw the text is painted. Both modes
// move u and v, and a group measures its arguments before it places and draws them. Font changes
// made on the context are read back through the canvas, so ctx and canvas have to belong together.
class Renderer {
 public:
  Renderer(const FontList* fonts, gr_handle_ges_t& ctx, TCanvas& canvas, int32_t direction, TPoint origin)
      : fonts_(fonts), ctx_(ctx), canvas_(canvas), dir_(direction), origin_(origin) {}

  // v is the base line of the next run, not its top.
  int32_t u = 0, v = 0;  // current point
  Box bounds;
  // Gives the width in which LineGroup aligns its lines; the clipping itself is set on the canvas
  // by LayoutIn.
  const TRect* clip = nullptr;

  // Renders text from pos until its end or a stop character of `flags`.
  void Render(const std::u32string& s, size_t& pos, uint32_t flags, int depth) {
    std::u32string run;
    int nesting = 0;
    bool savedHere = false;
    TFontState saved;
    // The base line of this level, to which #(n) returns after raised or lowered text.
    const int32_t levelV = v;
    auto flush = [&] {
      if (!run.empty()) Run(run, flags);
      run.clear();
    };
    while (pos < s.size()) {
      const char32_t c = s[pos];
      // A stop character is consumed, so pos is behind it when Render returns.
      if ((flags & kMkStopBlank) && c == U' ') { ++pos; break; }
      if ((flags & kMkStopComma) && c == U',' && nesting == 0) { ++pos; break; }
      if (c == U'(') ++nesting;
      if (c == U')') {
        // Brackets opened in the text itself are counted: in "a(b)c)" the first ")" is text and
        // the second ends the argument. The bracket of a "#(" code is not counted, since Code
        // consumes its partner.
        --nesting;
        if (nesting < 0 && (flags & kMkStopParen)) { ++pos; break; }
      }
      // The conditions come down to "#(" with at least one more character, which Code reads
      // without checking again. A "#(" at the very end is plain text.
      if (c == U'#' && pos + 2 < s.size() + 1 && pos + 1 < s.size() && s[pos + 1] == U'(' && pos + 2 < s.size()) {
        flush();
        if (depth >= kMaxDepth) {
          if (flags & kMkDraw) LogChartProblem("markup nested deeper than 32 levels: drawn as text");
          run += U"#(";
          pos += 2;
          continue;
        }
        // Saved at the first code and once per level, so that plain text costs no save and a later
        // code cannot overwrite the state to return to.
        if (!savedHere) {
          SaveFontState(ctx_, saved);
          savedHere = true;
        }
        pos += 2;
        Code(s, pos, flags, depth, saved, levelV);
        continue;
      }
      run += c;
      ++pos;
    }
    flush();
    // Size and style changes end with the level they were made in. v is not put back here; callers
    // that need the old value restore it themselves.
    if (savedHere) RestoreFontState(ctx_, saved);
  }

  TTextMetric Metrics() const { return canvas_.TextMetrics(); }

  // Device point of a frame point.
  TPoint Device(int32_t uu, int32_t vv) const {
    // Direction 1 runs u up the page and v to the right: with origin (100, 200) the point u 10, v
    // 3 is (103, 190).
    return dir_ == 0 ? TPoint{origin_.x + uu, origin_.y + vv} : TPoint{origin_.x + vv, origin_.y - uu};
  }

  // Draws with the font colour, so bars and roots match the text, and puts the pen back
  // afterwards. Small fonts can pass width 0 (12 / 14), which becomes 1.
  void Line(int32_t u1, int32_t v1, int32_t u2, int32_t v2, int32_t width) {
    const TPoint a = Device(u1, v1), b = Device(u2, v2);
    const TColor pc = canvas_.PenColor();
    const int32_t pw = canvas_.PenWidth();
    const uint8_t ps = canvas_.PenStyle();
    canvas_.SetPenColor(canvas_.Font().Color);
    canvas_.SetPenWidth(std::max(width, 1));
    canvas_.SetPenStyle(psSolid);
    canvas_.MoveTo(a.x, a.y);
    canvas_.LineTo(b.x, b.y);
    canvas_.SetPenColor(pc);
    canvas_.SetPenWidth(pw);
    canvas_.SetPenStyle(ps);
  }

 private:
  void Run(const std::u32string& text, uint32_t flags) {
    const std::string utf8 = Utf8Of(text);
    // A "~" is measured as a blank, while the text painted below keeps it; u moves on by the
    // measured width.
    std::u32string measured = text;
    std::replace(measured.begin(), measured.end(), U'~', U' ');
    const TPoint ext = canvas_.TextExtent(Utf8Of(measured));
    const TTextMetric tm = Metrics();
    if (flags & kMkDraw) {
      const TPoint p = Device(u, v);
      canvas_.SetTextAlign(kTaBaseline | kTaLeft);
      canvas_.TextOut(p.x, p.y, utf8);
    }
    if (flags & kMkMeasure) {
      // Under accents the unused space above low letters is taken off, so the accent sits close.
      // With height 16, descent 3, internal leading 3 and no external leading, a low run at v 0
      // covers -10 to 3 instead of -13 to 3.
      int32_t leading = 0;
      if (flags & kMkNoLeading) {
        const bool small = std::all_of(text.begin(), text.end(), SmallChar);
        const bool ascii = std::all_of(text.begin(), text.end(), [](char32_t c) { return c <= 127; });
        if (small) leading = tm.tmInternalLeading + tm.tmExternalLeading;
        else if (ascii) leading = tm.tmExternalLeading;
      }
      const int32_t height = ext.y - leading;
      bounds.Add(u, v + tm.tmDescent - height, u + ext.x, v + tm.tmDescent);
    }
    u += ext.x;
  }

  // A character the face lacks comes from the fall-back face.
  void Char(char32_t c, uint32_t flags) {
    if (FontHasGlyph(&canvas_, c)) {
      Run(std::u32string(1, c), flags);
      return;
    }
    TFontState saved;
    SaveFontState(ctx_, saved);
    TFont f = canvas_.Font();
    f.Name = kFallbackFace;
    canvas_.SetFont(f);
    Run(std::u32string(1, c), flags);
    RestoreFontState(ctx_, saved);
  }

  // Bad code: draw what was read as text and go on after "#(".
  void AsText(const std::u32string& s, size_t codeStart, size_t& pos, uint32_t flags, const char* why) {
    // Reported once, by the drawing pass (a text is measured before it is drawn).
    if (flags & kMkDraw) LogChartProblem(std::string("markup: ") + why + " in \"" + Utf8Of(s) + "\": drawn as text");
    // Just the "#(" is put out here. Setting pos back to the code letter makes Render read the
    // rest as ordinary text, so a top-level "#(cx)" shows as it was written.
    Run(U"#(", flags);
    pos = codeStart;
  }

  static bool ReadNumber(const std::u32string& s, size_t& pos, int32_t& n) {
    if (pos >= s.size() || s[pos] < U'0' || s[pos] > U'9') return false;
    int64_t v = 0;
    while (pos < s.size() && s[pos] >= U'0' && s[pos] <= U'9') {
      v = v * 10 + (s[pos] - U'0');
      // Checked after each digit, so v stays far below the range of int64_t however long the
      // digits run.
      if (v > INT32_MAX) return false;
      ++pos;
    }
    n = static_cast<int32_t>(v);
    return true;
  }

  static bool ReadHex4(const std::u32string& s, size_t& pos, uint32_t& n) {
    if (pos + 4 > s.size()) return false;
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
      const char32_t c = s[pos + i];
      v <<= 4;
      if (c >= U'0' && c <= U'9') v |= c - U'0';
      else if (c >= U'a' && c <= U'f') v |= c - U'a' + 10;
      else if (c >= U'A' && c <= U'F') v |= c - U'A' + 10;
      else return false;
    }
    pos += 4;
    n = v;
    return true;
  }

  void SkipClose(const std::u32string& s, size_t& pos) {
    // A missing ")" is accepted, so a code at the end of the text may go unclosed.
    if (pos < s.size() && s[pos] == U')') ++pos;
  }

  int32_t PointSize() const { return GetFontSize(ctx_); }

  void Code(const std::u32string& s, size_t& pos, uint32_t flags, int depth, const TFontState& saved,
            int32_t levelV) {
    const size_t codeStart = pos;
    // Codes ignore case. A character outside ASCII becomes 0 and falls to the default case.
    const char32_t letter = os::AsciiLowerChar32(s[pos] < 128 ? s[pos] : 0);
    ++pos;
    // The stop flags belong to the surrounding argument and are left out; the groups below add the
    // ones their own arguments need.
    const uint32_t keep = flags & (kMkDraw | kMkMeasure | kMkNoLeading | kMkAlignLeft | kMkAlignRight);
    switch (letter) {
      case U'c': {
        int32_t n = 0;
        if (!ReadNumber(s, pos, n)) return AsText(s, codeStart, pos, flags, "a symbol code without a number");
        Symbol(n, flags);
        // The form "#(c1097/i)" sets a smaller, lowered text behind the symbol. At size 10 it is
        // drawn in size 8, 4 lower and 1 to the right.
        if (pos < s.size() && s[pos] == U'/') {
          ++pos;
          TFontState st;
          SaveFontState(ctx_, st);
          const int32_t size = PointSize();
          SetFontSize(fonts_, ctx_, std::max(1, size * 8 / 10), true);
          v += size * 40 / 100;
          u += size * 12 / 100;
          // This call consumes the closing ")" as its stop character, so the branch returns
          // instead of reaching SkipClose, which could take a bracket of the text that follows.
          Render(s, pos, keep | kMkStopParen, depth + 1);
          v -= size / 3;
          RestoreFontState(ctx_, st);
          return;
        }
        break;
      }
      case U's': {
        int32_t n = 0;
        if (!ReadNumber(s, pos, n)) return AsText(s, codeStart, pos, flags, "a value-type code without a number");
        std::string m;
        // For 2011 this gives "#(s2000)#(t)#(s1100)", drawn as s squared with a lowered x under a
        // tilde. An unknown number gives no markup and draws nothing.
        StatValueTypeMarkup(n, m);
        const std::u32string mu = U32Of(m);
        if (mu.size() == 1) {
          Run(mu, flags);
        } else if (!mu.empty()) {
          size_t p = 0;
          Render(mu, p, keep, depth + 1);
        }
        break;
      }
      case U'u': {
        uint32_t hi = 0;
        if (!ReadHex4(s, pos, hi)) return AsText(s, codeStart, pos, flags, "a bad hex number");
        char32_t c = hi;
        // Four more digits make one 32-bit number: "#(u0001F600)" is U+1F600.
        if (pos < s.size() && s[pos] != U')') {
          uint32_t lo = 0;
          if (!ReadHex4(s, pos, lo)) return AsText(s, codeStart, pos, flags, "a bad hex number");
          c = (hi << 16) | lo;
        }
        // Zero, surrogates and numbers past U+10FFFF are no characters and are shown as U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) || c == 0) c = 0xFFFD;
        Char(c, flags);
        break;
      }
      case U'h':
      case U't': {
        // Taken before the size changes. With height 20 and size 12, h raises by 6 and t lowers by
        // 2; both move 1 to the right and go on in size 9. The shift lasts until #(n) or until a
        // caller resets v.
        const int32_t h = std::abs(Metrics().tmHeight);
        SetFontSize(fonts_, ctx_, std::max(1, PointSize() * 3 / 4), true);
        v += letter == U'h' ? -(h * 30 / 100) : h * 10 / 100;
        u += h * 9 / 100;
        break;
      }
      case U'n': {
        // Size and base line return to those of this level, while the style stays. The small gap
        // is 9 percent of the restored height.
        SetFontSize(fonts_, ctx_, saved.font.Size, true);
        v = levelV;
        u += std::abs(Metrics().tmHeight) * 9 / 100;
        break;
      }
      case U'f': {
        bool on = true;
        if (pos < s.size() && (s[pos] == U'+' || s[pos] == U'-')) on = s[pos++] == U'+';
        if (pos < s.size()) {
          const char32_t st = s[pos] < 128 ? os::AsciiUpperChar32(s[pos]) : 0;
          ++pos;
          const int bit = st == U'B' ? 0 : st == U'I' ? 1 : st == U'U' ? 2 : st == U'S' ? 3 : -1;
          if (bit >= 0) SetFontStyleBit(ctx_, bit, on);
          else if (st == U'N' && on) SetFontStyle(ctx_, saved.font.Style);
        }
        break;
      }
      // These four consume their own closing ")" and return, so the SkipClose at the end is not
      // reached.
      case U'o': return Accent(s, pos, keep, depth);
      case U'b': return Fraction(s, pos, keep, depth);
      case U'w': return Root(s, pos, keep, depth);
      case U'l': return LineGroup(s, pos, keep, depth);
      default:
        return;  // the letter is skipped; what follows is text
    }
    SkipClose(s, pos);
  }

  void Symbol(int32_t n, uint32_t flags) {
    // A listed character is taken if the current face has it; otherwise the number is split into
    // font and code. The thousands choose the font, and below 1000 the number is the character
    // itself.
    const char32_t listed = SymbolTableChar(n);
    if (listed != 0 && FontHasGlyph(&canvas_, listed)) return Run(std::u32string(1, listed), flags);
    char32_t c = 0;
    // The largest range comes first, because a number of 4000 or more also passes the tests below
    // it. Note the order: 4000 belongs to font 2 and 3000 to font 3.
    if (n >= 4000) c = WingdingsToUnicode(2, n - 4000);
    else if (n >= 3000) c = WingdingsToUnicode(3, n - 3000);
    else if (n >= 2000) c = WingdingsToUnicode(1, n - 2000);
    else if (n >= 1000) c = SymbolFontToUnicode(n - 1000);
    else c = static_cast<char32_t>(n);
    if (c == 0) c = U'?';
    Char(c, flags);
  }

  // Renders the argument in measure mode (restoring the position) and returns its box.
  Box Measure(const std::u32string& s, size_t pos, uint32_t flags, int depth, size_t* end = nullptr) {
    // Bounds and position are set aside, so measuring an argument leaves no trace in the box of
    // the surrounding text. pos is a copy; the place behind the argument comes back through end.
    const Box savedBounds = bounds;
    const int32_t su = u, sv = v;
    bounds = Box{};
    Render(s, pos, (flags & ~kMkDraw) | kMkMeasure, depth + 1);
    Box b = bounds;
    if (b.Empty()) b = Box{u, v, u, v};
    bounds = savedBounds;
    u = su;
    v = sv;
    if (end) *end = pos;
    return b;
  }

  void Accent(const std::u32string& s, size_t& pos, uint32_t flags, int depth) {
    // In "#(obt(x))" the letters before the bracket are the accents "bt"; a w among them asks for
    // stretched strokes instead of characters.
    std::u32string accents;
    bool stretch = false;
    while (pos < s.size() && s[pos] != U'(') {
      const char32_t c = s[pos++];
      if (c == U'w' || c == U'W') stretch = true;
      else accents += os::AsciiLowerChar32(c < 128 ? c : 0);
    }
    if (pos < s.size()) ++pos;  // "("
    const TTextMetric tm = Metrics();
    // N is the height scaled by 100 / 12 and serves as the unit of the accent sizes: height 24
    // gives 200, and the stroke width N / 100 is then 2.
    const int32_t N = MulDiv(tm.tmHeight, 100, 12);
    // Unstretched, the tilde and the hat are characters; a wider one pushes the text right.
    const char32_t first = accents.empty() ? 0 : accents[0];
    const bool charAccent = !stretch && (first == U't' || first == U'h');
    const std::u32string accentText = first == U't' ? U"#(c1126)" : U"#(u005e)";
    int32_t accentW = 0;
    if (charAccent) {
      const Box a = Measure(accentText, 0, flags & ~(kMkStopParen | kMkStopComma | kMkStopBlank), depth);
      accentW = a.r - a.l;
    }
    size_t end = pos;
    Box r = Measure(s, pos, flags | kMkStopParen | kMkNoLeading, depth, &end);
    if (charAccent && accentW > r.r - r.l) {
      // An accent 12 wide over a text 8 wide moves the text by 2 and its box with it, so the
      // accent does not reach left of the start.
      const int32_t shift = (accentW - (r.r - r.l)) / 2;
      u += shift;
      r.l += shift;
      r.r += shift;
    }
    // Room kept above the text, in hundredths of N: at N 200 a single bar adds 2 and "tt" adds 16.
    int k = 1;
    if (accents == U"t") k = 3;
    else if (accents == U"bb") k = 3;
    else if (accents == U"tb") k = 6;
    else if (accents == U"bt") k = 7;
    else if (accents == U"tt") k = 8;
    else if (accents == U"h") k = 5;
    const int32_t deco = MulDiv(N, k, 100);
    if (flags & kMkMeasure) bounds.Add(r.l, r.t - deco, r.r, r.b);
    if (flags & kMkDraw) {
      // The box was added above, so the measure flag is removed to keep the argument from being
      // added again. This call also moves pos behind the argument.
      Render(s, pos, (flags & ~kMkMeasure) | kMkStopParen, depth + 1);
      const int32_t endU = u, endV = v;
      int32_t top = r.t;
      const int32_t width = std::max(N / 100, 1);
      // "tb" is a bar with a tilde above it, "bt" a tilde with a bar above it: the last letter
      // lies next to the text.
      const size_t n = std::min<size_t>(accents.size(), 2);
      // Runs from the last letter to the first and takes at most two; top climbs with each accent
      // drawn.
      for (size_t i = n; i-- > 0;) {
        const char32_t a = accents[i];
        if (a == U'b') {
          Line(r.l, top, r.r, top, width);
          top -= MulDiv(N, 20, 1000);
        } else if ((a == U't' || a == U'h') && !stretch) {
          const int32_t lift = a == U't' ? std::max(4, MulDiv(N, 25, 1000)) : MulDiv(N, 5, 100);
          const Box aw = Measure(a == U't' ? U"#(c1126)" : U"#(u005e)", 0,
                                 flags & ~(kMkStopParen | kMkStopComma | kMkStopBlank), depth);
          u = r.l + ((r.r - r.l) - (aw.r - aw.l)) / 2;
          // The glyph hangs high above its own base line, so that base line is put lower than the
          // top of the text by lift.
          v = top + lift;
          size_t at = 0;
          Render(a == U't' ? U"#(c1126)" : U"#(u005e)", at, flags & ~(kMkMeasure | kMkStopParen), depth + 1);
          top -= MulDiv(N, a == U't' && accents == U"bt" ? 35 : 25, 1000);
        } else if (a == U'h') {
          const int32_t peak = top - MulDiv(N, 25, 1000);
          Line(r.l, top, (r.l + r.r) / 2, peak, width);
          Line((r.l + r.r) / 2, peak, r.r, top, width);
          top -= MulDiv(N, 25, 1000);
        } else if (a == U't') {
          // From low left up over an arc, down a stroke into an arc, up to high right: the turning
          // points a third of the width in from each end, within its height above the text.
          const int32_t amp = std::max(1, MulDiv(N, 4, 100) / 2);
          const int32_t base = top - amp;
          int32_t pu = r.l, pv = base + amp;
          for (int32_t x = r.l + 1; x <= r.r; ++x) {
            const double t = static_cast<double>(x - r.l) / std::max(1, r.r - r.l);
            // cos(3 pi t) gives 1, -1, 1 and -1 at t = 0, 1/3, 2/3 and 1. As y grows downward the
            // curve starts low and ends high; with N 200 amp is 4 and it moves between top - 8 and
            // top.
            const int32_t y = base + static_cast<int32_t>(std::lround(amp * std::cos(t * 3 * M_PI)));
            Line(pu, pv, x, y, width);
            pu = x;
            pv = y;
          }
          top -= MulDiv(N, accents == U"bt" ? 35 : 25, 1000);
        }
      }
      u = endU;
      v = endV;
    } else {
      pos = end;
    }
    u = r.r;
    SkipClose(s, pos);
  }

  void Fraction(const std::u32string& s, size_t& pos, uint32_t flags, int depth) {
    // Two forms are read, "#(b(1)(2))" and "#(b1,2)". In the second the comma ends the numerator,
    // and the denominator stops at the code's own ")", so no further bracket is skipped.
    const bool brackets = pos < s.size() && s[pos] == U'(';
    if (brackets) ++pos;
    const TTextMetric tm = Metrics();
    const int32_t H = tm.tmHeight;
    const int32_t u0 = u, v0 = v;
    const int32_t axis = v0 - MulDiv(tm.tmAscent, 35, 100);
    size_t numEnd = pos;
    const Box num = Measure(s, pos, flags | (brackets ? kMkStopParen : kMkStopComma), depth, &numEnd);
    size_t denStart = numEnd;
    if (brackets && denStart < s.size() && s[denStart] == U'(') ++denStart;
    size_t denEnd = denStart;
    const Box den = Measure(s, denStart, flags | kMkStopParen, depth, &denEnd);
    const int32_t wn = num.r - num.l, wd = den.r - den.l, w = std::max(wn, wd);
    // Both parts were measured on the base line v0. These base lines put the bottom of the
    // numerator H / 7 above the bar and the top of the denominator H / 7 below it.
    const int32_t vn = v0 + (axis - H / 7 - num.b);
    const int32_t vd = v0 + (axis + H / 7 - den.t);
    const int32_t un = u0 + (w - wn) / 2, ud = u0 + (w - wd) / 2;
    if (flags & kMkMeasure) {
      bounds.Add(u0, num.t - v0 + vn, u0 + w, num.b - v0 + vn);
      bounds.Add(u0, den.t - v0 + vd, u0 + w, den.b - v0 + vd);
    }
    if (flags & kMkDraw) {
      size_t p = pos;
      u = un;
      v = vn;
      Render(s, p, (flags & ~kMkMeasure) | (brackets ? kMkStopParen : kMkStopComma), depth + 1);
      p = denStart;
      u = ud;
      v = vd;
      Render(s, p, (flags & ~kMkMeasure) | kMkStopParen, depth + 1);
      Line(u0, axis, u0 + w, axis, H / 14);
    }
    pos = denEnd;
    if (brackets) SkipClose(s, pos);
    u = u0 + w;
    v = v0;
  }

  void Root(const std::u32string& s, size_t& pos, uint32_t flags, int depth) {
    const bool brackets = pos < s.size() && s[pos] == U'(';
    if (brackets) ++pos;
    const TTextMetric tm = Metrics();
    const int32_t H = tm.tmHeight;
    const int32_t x0 = u, v0 = v;
    // Leaves room for the root sign, 13 at a height of 20, before the argument is measured, so the
    // box t has its final place already.
    u += MulDiv(H, 65, 100);
    size_t end = pos;
    const Box t = Measure(s, pos, flags | kMkStopParen, depth, &end);
    if (flags & kMkMeasure) bounds.Add(x0, t.t - MulDiv(H, 3, 14), t.r, t.b);
    if (flags & kMkDraw) {
      size_t p = pos;
      Render(s, p, (flags & ~kMkMeasure) | kMkStopParen, depth + 1);
      // Four strokes make the sign: a short one up, a thicker one down to the bottom of the text,
      // one up to above the text, and the bar to the right edge.
      const int32_t ys = v0 - MulDiv(tm.tmAscent, 35, 100);
      const int32_t q = (t.b - ys) / 4, g = (t.l - x0) / 12;
      const int32_t top = t.t - H / 7;
      Line(x0, ys, x0 + q, ys - g, H / 14);
      Line(x0 + q, ys - g, (2 * x0 + t.l) / 3 + q, t.b, H / 10);
      Line((2 * x0 + t.l) / 3 + q, t.b, (2 * t.l + x0) / 3 + q, top, H / 14);
      Line((2 * t.l + x0) / 3 + q, top, t.r, top, H / 14);
    }
    pos = end;
    if (brackets) SkipClose(s, pos);
    u = t.r;
    v = v0;
  }

  void LineGroup(const std::u32string& s, size_t& pos, uint32_t flags, int depth) {
    struct L {
      size_t start;
      Box box;
    };
    std::vector<L> lines;
    while (pos < s.size() && s[pos] == U'(') {
      ++pos;
      size_t end = pos;
      const int32_t su = u;
      // Lines are measured from u 0, so their boxes do not depend on where the group starts.
      u = 0;
      const Box b = Measure(s, pos, flags | kMkStopParen, depth, &end);
      u = su;
      lines.push_back({pos, b});
      pos = end;
    }
    SkipClose(s, pos);
    int32_t total = 0, widest = 0;
    for (const L& l : lines) {
      total += l.box.b - l.box.t;
      widest = std::max(widest, l.box.r - l.box.l);
    }
    const int32_t u0 = u, v0 = v;
    int32_t avail = widest;
    if (clip != nullptr) {
      const int32_t clipW = dir_ == 0 ? clip->Width() : clip->Height();
      // Lines are aligned in the whole clip width if the widest line fits; otherwise among
      // themselves.
      if (clipW >= widest) avail = clipW;
    }
    int32_t top = v0 - total / 2;
    for (const L& l : lines) {
      const int32_t w = l.box.r - l.box.l;
      int32_t shift = 0;
      // A line wider than the clip box starts at the left edge, so its beginning stays visible.
      if (clip != nullptr && (dir_ == 0 ? clip->Width() : clip->Height()) < w) shift = 0;
      else if (flags & kMkAlignLeft) shift = 0;
      else if (flags & kMkAlignRight) shift = avail - w;
      else shift = (avail - w) / 2;
      // The box of a line begins above its base line: if it was measured 10 above v0, the base
      // line goes 10 below top.
      const int32_t base = top - (l.box.t - v0);
      if (flags & kMkMeasure) bounds.Add(u0 + shift, top, u0 + shift + w, top + (l.box.b - l.box.t));
      if (flags & kMkDraw) {
        size_t p = l.start;
        u = u0 + shift;
        v = base;
        Render(s, p, (flags & ~kMkMeasure) | kMkStopParen, depth + 1);
      }
      top += l.box.b - l.box.t;
    }
    u = u0 + widest;
    v = v0;
  }

  const FontList* fonts_;
  gr_handle_ges_t& ctx_;
  TCanvas& canvas_;
  int32_t dir_;
  TPoint origin_;
};

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Measures a text at the origin (baseline), in the context's current font.
Box MeasureText(const FontList* fonts, gr_handle_ges_t& ctx, TCanvas& canvas, const std::u32string& text,
                uint32_t extra = 0) {
  // Runs the renderer with origin (0, 0), direction 0 and no draw flag, so the result lies in the
  // text's own frame and ToDevice turns it later.
  Renderer r(fonts, ctx, canvas, 0, TPoint{0, 0});
  size_t pos = 0;
  r.Render(text, pos, kMkMeasure | extra, 0);
  return r.bounds;
}

TRect ToDevice(const Box& b, int32_t dir, TPoint origin) {
  if (b.Empty()) return TRect{origin.x, origin.y, origin.x, origin.y};
  if (dir == 0) return TRect{origin.x + b.l, origin.y + b.t, origin.x + b.r, origin.y + b.b};
  // Turned by 90 degrees the right edge becomes the top: l 0, t -10, r 50, b 3 at (100, 200) gives
  // left 90, top 150, right 103, bottom 200.
  return TRect{origin.x + b.t, origin.y - b.r, origin.x + b.b, origin.y - b.l};
}

// The start point of a text aligned at (x, y) or in a box, in the canvas's current font; bounds:
// what the text covers from there.
TPoint AlignStart(const FontList* fonts, gr_handle_ges_t& ctx, TCanvas& canvas, const std::u32string& text,
                  uint32_t hAlign, uint32_t vAlign, int32_t x, int32_t y, int32_t dir, const TRect* box,
                  bool clipping, TRect& bounds) {
  const TTextMetric tm = canvas.TextMetrics();
  const Box ext = MeasureText(fonts, ctx, canvas, text);
  const int32_t w = ext.Empty() ? 0 : ext.r - ext.l;
  const int32_t h = ext.Empty() ? 0 : ext.b - ext.t;
  const int32_t top = ext.Empty() ? 0 : ext.t, bottom = ext.Empty() ? 0 : ext.b;
  // Start point in the text frame relative to the reference point.
  int32_t su = 0, sv = 0;
  TPoint origin{x, y};
  // Horizontally a text without a box aligns in a box of width 0.
  const int32_t d = (box == nullptr ? 0 : dir == 0 ? box->Width() : box->Height()) - w;
  // When clipping, a text wider than its box is left at the start edge, so the end is cut and not
  // the beginning.
  if (box == nullptr || d > 0 || !clipping) {
    // With 40 to spare, right starts at 40 and centre at 20. The inset forms keep a quarter of the
    // font height from the edge, but not more than half of the room.
    if (hAlign == kTaRight) su = d;
    else if (hAlign == kTaCenter) su = d / 2;
    else if (hAlign == kTaInsetLeft) su = std::min(d / 2, tm.tmHeight / 4);
    else if (hAlign == kTaInsetRight) su = d - std::min(d / 2, tm.tmHeight / 4);
  }
  if (box != nullptr) {
    const int32_t boxH = dir == 0 ? box->Height() : box->Width();
    // Turned text reads upward, so it starts at the bottom left corner of the box.
    origin = dir == 0 ? TPoint{box->Left, box->Top} : TPoint{box->Left, box->Bottom};
    sv = -top;
    if (vAlign == kTaBaseline) {
      // Centres the font height and not that of the text, so texts in equal boxes share a base
      // line: a box of 30 with height 16 and ascent 13 gives 20. The limit -top keeps a high text
      // from starting above the box.
      sv = std::max(-top, (boxH - tm.tmHeight) / 2 + tm.tmAscent);
    } else {
      const int32_t e = boxH - h;
      if (e > 0 || !clipping) {
        if (vAlign == kTaBottom) sv += e;
        else if (vAlign == kTaCenter || vAlign == kTaMiddle) sv += e / 2;
      }
    }
  } else {
    // Without a box y itself is the reference: with top -10 and bottom 3, top alignment gives 10,
    // bottom -3 and middle 3.
    if (vAlign == kTaBaseline) sv = 0;
    else if (vAlign == kTaBottom) sv = -bottom;
    else if (vAlign == kTaMiddle || vAlign == kTaCenter) sv = -(top + bottom) / 2;
    else sv = -top;
  }
  const TPoint start = dir == 0 ? TPoint{origin.x + su, origin.y + sv} : TPoint{origin.x + sv, origin.y - su};
  bounds = ToDevice(ext, dir, start);
  return start;
}

// Aligns, tells `aligned`, and draws unless measuring only; bounds: what was covered.
void LayoutIn(const FontList* fonts, gr_handle_ges_t& ctx, TCanvas& canvas, const std::u32string& text,
              uint32_t hAlign, uint32_t vAlign, int32_t x, int32_t y, int32_t dir, const TRect* box, bool clipping,
              bool measureOnly, TRect& bounds, const TMarkupAlignedEvent& aligned) {
  TPoint start = AlignStart(fonts, ctx, canvas, text, hAlign, vAlign, x, y, dir, box, clipping, bounds);
  if (aligned) aligned(ctx, dir, start, bounds);
  if (measureOnly) return;
  Renderer r(fonts, ctx, canvas, dir, start);
  if (box != nullptr && clipping) {
    canvas.SetClipRect(box);
    r.clip = box;
  }
  uint32_t flags = kMkMeasure | kMkDraw;
  // These flags steer the lines of a line group; without either of them the lines are centred.
  if (hAlign == kTaLeft || hAlign == kTaInsetLeft) flags |= kMkAlignLeft;
  if (hAlign == kTaRight || hAlign == kTaInsetRight) flags |= kMkAlignRight;
  size_t pos = 0;
  // The clip box has to be taken off the canvas on an exception too, or later drawing would be
  // cut.
  try {
    r.Render(text, pos, flags, 0);
  } catch (...) {
    if (box != nullptr && clipping) canvas.SetClipRect(nullptr);
    throw;
  }
  if (box != nullptr && clipping) canvas.SetClipRect(nullptr);
  bounds = ToDevice(r.bounds, dir, start);
}

// The canvas font turned for the direction while it lives.
class TurnedFont {
 public:
  TurnedFont(TCanvas& canvas, int32_t dir) : canvas_(canvas), saved_(canvas.Font()) {
    TFont turned = saved_;
    // Escapement counts tenths of a degree, so 900 is the quarter turn anticlockwise that Device
    // uses for direction 1.
    turned.Escapement = dir == 1 ? 900 : 0;
    canvas_.SetFont(turned);
  }
  ~TurnedFont() { canvas_.SetFont(saved_); }
  TurnedFont(const TurnedFont&) = delete;
  TurnedFont& operator=(const TurnedFont&) = delete;

 private:
  TCanvas& canvas_;
  TFont saved_;
};

}  // namespace

void StatValueTypeMarkup(int32_t code, std::string& markup) {
  markup.clear();
  // A sum of a first and a second code is taken apart here: 2011 is 2000 + 11, and 11 stands for
  // 1100. The result names two s codes, the second lowered by #(t).
  static constexpr int32_t kFirst[] = {2000, 2100, 2300, 3000, 3200, 3400};
  static constexpr int32_t kSecond[][2] = {{10, 1000}, {11, 1100}, {12, 1200}, {13, 1200}, {20, 2000},
                                           {21, 2100}, {23, 2300}, {30, 3000}, {32, 3200}, {34, 3400}};
  for (int32_t f : kFirst)
    for (const auto& kg : kSecond)
      if (code == f + kg[0]) {
        markup = "#(s" + std::to_string(f) + ")#(t)#(s" + std::to_string(kg[1]) + ")";
        return;
      }
  for (const auto& vt : kValueTypes)
    if (vt.code == code) {
      markup = vt.markup;
      return;
    }
}

char32_t SymbolTableChar(int32_t number) {
  for (const auto& s : kSymbols)
    if (s.number == number) return s.c;
  return 0;
}

char32_t SymbolFontToUnicode(int32_t code) {
  if (code < 0x20 || code > 0xFF) return 0;
  return kSymbolEncoding[code - 0x20];
}

char32_t WingdingsToUnicode(int font, int32_t code) {
  for (const auto& d : kDingbats)
    if (d.font == font && d.code == code) return d.c;
  return U'?';
}

void GetMarkupTextExtent(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text,
                         int32_t& width, int32_t& height) {
  width = height = 0;
  if (text.empty()) return;
  if (THTML5CanvasWriter* w = WriterOf(ctx)) {
    width = w->TextWidth(text);
    height = w->TextHeight(text);
    return;
  }
  TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) return;
  const Box b = MeasureText(fontList, ctx, *c, U32Of(text));
  if (b.Empty()) return;
  width = b.r - b.l;
  height = b.b - b.t;
}

void MeasureAndAlignMarkup(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text, uint32_t hAlign,
                           uint32_t vAlign, int32_t x, int32_t y, int32_t direction, const TRect* box, bool clipping,
                           TPoint& start, TRect& bounds, const TMarkupAlignedEvent& aligned) {
  start = TPoint{x, y};
  bounds = TRect{x, y, x, y};
  TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) return;
  start = AlignStart(fontList, ctx, *c, U32Of(text), hAlign, vAlign, x, y, direction, box, clipping, bounds);
  if (aligned) aligned(ctx, direction, start, bounds);
}

// Does not turn the font: with direction 1 the caller has to set a turned font first, as
// DrawMarkupAtPoint does.
void LayoutMarkup(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text, uint32_t hAlign,
                  uint32_t vAlign, int32_t x, int32_t y, int32_t direction, const TRect* box, bool clipping,
                  bool measureOnly, TRect& bounds, const TMarkupAlignedEvent& aligned) {
  bounds = TRect{x, y, x, y};
  TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) return;
  LayoutIn(fontList, ctx, *c, U32Of(text), hAlign, vAlign, x, y, direction, box, clipping, measureOnly, bounds,
           aligned);
}

void DrawMarkupAtPoint(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text, uint32_t hAlign,
                       uint32_t vAlign, int32_t x, int32_t y, int32_t direction, const TRect* box, bool clipping,
                       bool measureOnly, TRect& bounds) {
  bounds = TRect{x, y, x, y};
  TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) return;
  // Has to live until the layout is done; its destructor puts the unturned font back.
  const TurnedFont turned(*c, direction);
  LayoutMarkup(fontList, ctx, text, hAlign, vAlign, x, y, direction, box, clipping, measureOnly, bounds, nullptr);
}

void OutputMarkup(const FontList* fontList, gr_handle_ges_t& ctx, int32_t x, int32_t y, bool measureOnly,
                  int32_t direction, const std::string& text, TRect& bounds, const TRect* box, uint32_t vAlign,
                  uint32_t hAlign, bool clipping) {
  bounds = TRect{x, y, x, y};
  if (text.empty()) return;
  if (THTML5CanvasWriter* w = WriterOf(ctx)) {
    int32_t tw = w->TextWidth(text), th = w->TextHeight(text);
    if (direction == 1) std::swap(tw, th);
    if (box != nullptr) {
      bounds = TRect{box->Left, box->Top, box->Left + tw, box->Top + th};
      w->WriteTextInRect(*box, hAlign, text);
    } else {
      bounds = TRect{x, y, x + tw, y + th};
      w->WriteTextAt(x, y, hAlign, vAlign, text, direction);
    }
    return;
  }
  DrawMarkupAtPoint(fontList, ctx, text, hAlign, vAlign, x, y, direction, box, clipping, measureOnly, bounds);
}

void DrawMarkupText(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text, uint32_t hAlign,
                    uint32_t vAlign, int32_t x, int32_t y, int32_t direction, const TRect* box, TRect& bounds,
                    uint32_t mode) {
  bounds = TRect{x, y, x, y};
  if (Blank(text)) return;
  SetBrushStyle(ctx, bsClear);
  const bool measureOnly = ctx.nur_abstands_ermittlung;
  // The value 1 in mode ignores the box and the value 2 asks for wrapping. A statement writer does
  // not wrap and takes the last branch.
  if (box == nullptr || (mode & 1)) {
    OutputMarkup(fontList, ctx, x, y, measureOnly, direction, text, bounds, nullptr, vAlign, hAlign, false);
  } else if ((mode & 2) && WriterOf(ctx) == nullptr) {
    WrapMarkupText(fontList, ctx, text, *box, measureOnly, direction, vAlign, hAlign, bounds);
  } else {
    OutputMarkup(fontList, ctx, x, y, measureOnly, direction, text, bounds, box, vAlign, hAlign, true);
  }
}

std::string WrapMarkupText(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text,
                           const TRect& box, bool measureOnly, int32_t direction, uint32_t vAlign,
                           uint32_t hAlign, TRect& bounds) {
  bounds = TRect{box.Left, box.Top, box.Left, box.Top};
  TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) return text;
  std::vector<std::string> paragraphs;
  // A text that already is a line group is split into its lines, so that they are wrapped
  // separately: "#(L(ab)(cd))" gives "ab" and "cd".
  if (text.rfind("#(L(", 0) == 0 && text.size() >= 6 && text.compare(text.size() - 2, 2, "))") == 0) {
    const std::string inner = text.substr(4, text.size() - 6);
    size_t start = 0, cut;
    while ((cut = inner.find(")(", start)) != std::string::npos) {
      paragraphs.push_back(inner.substr(start, cut - start));
      start = cut + 2;
    }
    paragraphs.push_back(inner.substr(start));
  } else {
    paragraphs.push_back(text);
  }
  const int32_t boxW = direction == 0 ? box.Width() : box.Height();
  std::string lines;
  int breaks = 0;
  for (size_t p = 0; p < paragraphs.size(); ++p) {
    if (p > 0) {
      lines += ")(";
      ++breaks;
    }
    std::vector<std::string> words;
    size_t i = 0;
    const std::string& para = paragraphs[p];
    while (i < para.size()) {
      while (i < para.size() && para[i] == ' ') ++i;
      size_t j = i;
      while (j < para.size() && para[j] != ' ') ++j;
      if (j > i) words.push_back(para.substr(i, j - i));
      i = j;
    }
    std::string line;
    for (const std::string& word : words) {
      // The first word of a line is taken without measuring, so a word wider than the box gets a
      // line of its own and the loop still moves on.
      if (line.empty()) {
        line = word;
        continue;
      }
      const std::string candidate = line + " " + word;
      const Box b = MeasureText(fontList, ctx, *c, U32Of(candidate));
      // The line has to be narrower than the box; an equal width breaks.
      if (!b.Empty() && b.r - b.l < boxW) {
        line = candidate;
      } else {
        lines += line + ")(";
        ++breaks;
        line = word;
      }
    }
    lines += line;
  }
  // Line breaks are written as ")(", so "aa bb cc" can become "#(L(aa bb)(cc))". Without a break
  // the joined words are drawn without a group.
  const std::string wrapped = breaks > 0 ? "#(L(" + lines + "))" : lines;
  DrawMarkupAtPoint(fontList, ctx, wrapped, hAlign, vAlign, box.Left, box.Top, direction, &box, true, measureOnly,
                    bounds);
  return wrapped;
}

}  // namespace lorvik
