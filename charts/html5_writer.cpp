// The HTML5-canvas statement writer.
#include "charts/html5_writer.h"

#include <QFontMetrics>
#include <QString>
#include <cstdio>

#include "charts/qt_canvas.h"

namespace lorvik {

// Works byte by byte. The bytes of other multi-byte UTF-8 characters match no case and are copied
// unchanged.
std::string EscapeJsString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      // The previous input character decides, so the slash of "1/2" stays while one directly
      // behind '<' is escaped.
      case '/':
        if (i > 0 && text[i - 1] == '<') out += "\\/";
        else out += c;
        break;
      default:
        // U+2028 and U+2029 end a line in a script: E2 80 A8 / E2 80 A9.
        if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
          out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          // Two bytes here and one in the loop header step over the three-byte character.
          i += 2;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string THTML5CanvasWriter::ColorText(TColor color) {
  const TColor c = ColorToRGB(color);
  char buf[16];
  // The low byte of a TColor is red, so 0x0000FF gives "#FF0000". The quotes belong to the result
  // because callers paste it behind an assignment as a script literal.
  std::snprintf(buf, sizeof buf, "\"#%02X%02X%02X\"", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

std::string THTML5CanvasWriter::StrokeStyleText() const {
  return PenStyle == psClear ? "\"\"" : ColorText(PenColor);
}

std::string THTML5CanvasWriter::FillStyleText() const { return ColorText(FontColor); }

std::string THTML5CanvasWriter::DashText() const {
  switch (PenStyle) {
    case psDash: return "[9, 6]";
    case psDot: return "[3, 6]";
    case psDashDot: return "[9, 6, 3, 6]";
    case psDashDotDot: return "[9, 4, 3, 4, 3, 4]";
    default: return {};
  }
}

void THTML5CanvasWriter::WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const std::string s = StrokeStyleText(), d = DashText();
  const int32_t w = PenWidth;
  // The pen statements are written when stroke, width or dash differ from those of the last line,
  // or when no path is open, as after a text.
  if (s != LastStrokeStyle || w != LastLineWidth || d != LastLineDash || !PathOpen) {
    // The context keeps its dash pattern: a solid line after a dashed one must clear it.
    const bool resetDash = d.empty() && !LastLineDash.empty();
    // resetDash above needs the previous dash, so these are overwritten after it is worked out.
    LastStrokeStyle = s;
    LastLineWidth = w;
    LastLineDash = d;
    if (PathOpen) StatementList.push_back("ctx.closePath();");
    StatementList.push_back("ctx.beginPath();");
    PathOpen = true;
    StatementList.push_back("ctx.strokeStyle = " + s + ";");
    StatementList.push_back("ctx.lineWidth = " + std::to_string(w) + ";");
    if (!d.empty()) StatementList.push_back("ctx.setLineDash(" + d + ");");
    else if (resetDash) StatementList.push_back("ctx.setLineDash([]);");
  }
  StatementList.push_back("ctx.moveTo(" + std::to_string(x1) + ", " + std::to_string(y1) + ");");
  StatementList.push_back("ctx.lineTo(" + std::to_string(x2) + ", " + std::to_string(y2) + ");");
  StatementList.push_back("ctx.stroke();");
}

void THTML5CanvasWriter::ClosePath() {
  // LastLineDash stays as it is, since closing a path does not change the dash of the context. A
  // solid line after a text can then still clear an older dash pattern.
  if (!PathOpen) return;
  StatementList.push_back("ctx.closePath();");
  PathOpen = false;
}

void THTML5CanvasWriter::WriteFontAndFill() {
  // Written anew for each text: after a turned text ctx.restore() has put back the font and fill
  // from before ctx.save().
  StatementList.push_back("ctx.font = \"" + std::to_string(FontSize) + "pt " +
                          EscapeJsString(FontName) + "\";");
  StatementList.push_back("ctx.fillStyle = " + FillStyleText() + ";");
}

namespace {
const char* AlignText(uint32_t hAlign) {
  if (hAlign == kTaRight) return "ctx.textAlign = \"right\";";
  if (hAlign == kTaCenter) return "ctx.textAlign = \"center\";";
  return "ctx.textAlign = \"left\";";
}
std::string FillText(const std::string& text, int32_t x, int32_t y) {
  return "ctx.fillText(\"" + EscapeJsString(text) + "\", " + std::to_string(x) + ", " +
         std::to_string(y) + ");";
}
}  // namespace

void THTML5CanvasWriter::WriteTextInRect(const TRect& rect, uint32_t hAlign, const std::string& text) {
  ClosePath();
  WriteFontAndFill();
  StatementList.push_back(AlignText(hAlign));
  // The anchor has to fit the textAlign just written. The centre is cut to a whole pixel: 10 and
  // 31 give 20.
  int32_t x = rect.Left;
  if (hAlign == kTaRight) x = rect.Right;
  else if (hAlign == kTaCenter) x = (rect.Left + rect.Right) / 2;
  StatementList.push_back(FillText(text, x, rect.Top));
}

void THTML5CanvasWriter::WriteTextAt(int32_t x, int32_t y, uint32_t hAlign, uint32_t vAlign,
                                     const std::string& text, int32_t direction) {
  ClosePath();
  // The origin moves to (x, y) before the quarter turn anticlockwise, so the text is then drawn at
  // (0, 0). The save and restore pair keeps the turn from reaching later statements.
  if (direction == 1) {
    StatementList.push_back("ctx.save();");
    StatementList.push_back("ctx.translate(" + std::to_string(x) + ", " + std::to_string(y) + ");");
    StatementList.push_back("ctx.rotate(-Math.PI/2);");
  }
  WriteFontAndFill();
  if (vAlign == kTaBottom) StatementList.push_back("ctx.textBaseline = \"bottom\";");
  else if (vAlign == kTaBaseline) StatementList.push_back("ctx.textBaseline = \"alphabetic\";");
  else if (vAlign == kTaMiddle) StatementList.push_back("ctx.textBaseline = \"middle\";");
  else StatementList.push_back("ctx.textBaseline = \"top\";");
  StatementList.push_back(AlignText(hAlign));
  if (direction == 1) {
    StatementList.push_back(FillText(text, 0, 0));
    StatementList.push_back("ctx.restore();");
  } else {
    StatementList.push_back(FillText(text, x, y));
  }
}

namespace {
QFont WriterFont(const THTML5CanvasWriter& w) {
  TFont f;
  f.Name = w.FontName;
  f.Size = w.FontSize;
  f.Style = w.FontStyle;
  f.Pitch = w.FontPitch;
  // At 96 pixels per inch a 9 point font is 12 pixels high, the size a browser gives "9pt".
  return ToQFont(f, 96);
}
}  // namespace

int32_t THTML5CanvasWriter::TextHeight(const std::string&) const {
  const QFontMetrics fm(WriterFont(*this));
  // The text is not looked at: within one font the height is the same for long, short and empty
  // texts, and it leaves out the line gap.
  return fm.ascent() + fm.descent();
}

int32_t THTML5CanvasWriter::TextWidth(const std::string& text) const {
  return QFontMetrics(WriterFont(*this)).horizontalAdvance(QString::fromStdString(text));
}

}  // namespace lorvik
