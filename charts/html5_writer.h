// The HTML5-canvas statement writer: a drawing target that records each pen change, line and
// text as script statements on a 2-D context named `ctx`, one statement per list entry.
#pragma once

#include <string>
#include <vector>

#include "charts/canvas.h"

namespace lorvik {

// A text as a JavaScript string literal body: backslash, double quote, CR, LF, U+2028/U+2029
// escaped and "</" written "<\/", so that no text ends the string or the embedding script.
std::string EscapeJsString(const std::string& text);

class THTML5CanvasWriter : public TDrawTarget {
 public:
  std::vector<std::string> StatementList;
  uint8_t PenStyle = psSolid;
  TColor PenColor = 0;
  int32_t PenWidth = 1;
  uint8_t BrushStyle = bsSolid;  // kept, not written
  int32_t FontSize = 8;
  std::string FontName = "Arial";
  TColor FontColor = 0;
  uint8_t FontStyle = 0;  // for measuring
  uint8_t FontPitch = fpDefault;
  bool PathOpen = false;
  std::string LastStrokeStyle;
  int32_t LastLineWidth = 0;
  std::string LastLineDash;

  // "\"#RRGGBB\"" of a colour (system colours resolved).
  static std::string ColorText(TColor color);
  std::string StrokeStyleText() const;  // "\"\"" for a clear pen
  std::string FillStyleText() const;
  std::string DashText() const;  // empty for solid and the other undashed styles

  // Lines with the same pen share one path; each is stroked at once. A solid pen after a dashed
  // one resets the dash pattern.
  void WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // hAlign: 2 right, 6 centre, else left; vAlign: 8 bottom, 24 baseline, 56 middle, else top.
  void WriteTextInRect(const TRect& rect, uint32_t hAlign, const std::string& text);
  void WriteTextAt(int32_t x, int32_t y, uint32_t hAlign, uint32_t vAlign, const std::string& text,
                   int32_t direction);
  // Measured in the writer's font at 96 pixels per inch.
  int32_t TextHeight(const std::string& text) const;
  int32_t TextWidth(const std::string& text) const;

 private:
  void ClosePath();
  void WriteFontAndFill();
};

}  // namespace lorvik
