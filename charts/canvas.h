// The drawing targets of the charts. Every drawing operation of a drawing context goes to its
// target (`gr_handle_ges_t::P_canvas`): either a canvas, which draws pixels (TCanvas, e.g. the
// QPainter canvas over a QImage), or the HTML5-canvas statement writer, which records script
// statements. Both derive from TDrawTarget; the context's operations ask which one they have.
//
// TCanvas follows the rules of the Windows drawing the charts were laid out for:
//  - a 1-pixel line leaves out its end pixel (MoveTo (0,0), LineTo (3,0) sets x 0..2), so that
//    callers add 1 where they want the end drawn;
//  - rectangles and fills cover Left..Right-1 and Top..Bottom-1;
//  - text positions follow the text-alignment flags (kTa* below): the point is the top, the
//    baseline or the bottom of the text and its left, centre or right end; with kTaUpdateCP the
//    text starts at the current position, which moves behind it;
//  - a font with escapement 900 writes upward (turned 90 degrees anticlockwise).
#pragma once

#include <cstdint>
#include <string>

#include "graphics/draw_helpers.h"
#include "graphics/graphic_records.h"

class QImage;

namespace lorvik {

// Pen styles (TPenStyle) and brush styles (TBrushStyle).
enum : uint8_t { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5 };
enum : uint8_t { bsSolid = 0, bsClear = 1 };
// Font style bits (TFontStyles) and pitch (TFontPitch).
enum : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum : uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

// Text alignment flags.
inline constexpr uint32_t kTaTop = 0, kTaLeft = 0, kTaUpdateCP = 1, kTaRight = 2, kTaCenter = 6,
                          kTaBottom = 8, kTaBaseline = 24;
// Alignments of the markup and HTML5 text outputs beyond the canvas flags: the vertical middle, and
// left or right ends moved in from the box edge by up to a quarter of the line height.
inline constexpr uint32_t kTaMiddle = 56, kTaInsetLeft = 64, kTaInsetRight = 66;

// The canvas font: what a font_rec_t describes, plus the escapement in tenths of a degree.
struct TFont {
  std::string Name = "Arial";
  uint8_t Charset = 1;  // the default character set
  int32_t Size = 8;     // points
  TColor Color = 0;
  uint8_t Pitch = fpDefault;
  uint8_t Style = 0;
  int32_t Escapement = 0;
  bool operator==(const TFont&) const = default;
};

struct TTextMetric {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
};

class TDrawTarget {
 public:
  virtual ~TDrawTarget() = default;
};

class TCanvas : public TDrawTarget {
 public:
  // Pen, brush and font: plain state, realised at the next drawing call.
  virtual void SetPenColor(TColor color) = 0;
  virtual TColor PenColor() const = 0;
  virtual void SetPenStyle(uint8_t style) = 0;
  virtual uint8_t PenStyle() const = 0;
  virtual void SetPenWidth(int32_t width) = 0;
  virtual int32_t PenWidth() const = 0;
  virtual void SetBrushColor(TColor color) = 0;
  virtual TColor BrushColor() const = 0;
  virtual void SetBrushStyle(uint8_t style) = 0;
  virtual uint8_t BrushStyle() const = 0;
  virtual void SetFont(const TFont& font) = 0;
  virtual const TFont& Font() const = 0;

  // Lines and shapes, with the pen; shapes filled with the brush.
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;
  virtual TPoint PenPos() const = 0;
  virtual void Rectangle(const TRect& r) = 0;
  virtual void Ellipse(const TRect& r) = 0;
  virtual void Polygon(const TPoint* points, int count) = 0;
  virtual void Polyline(const TPoint* points, int count) = 0;
  // Arc of the ellipse in r, anticlockwise from the ray to `start` to the ray to `end`.
  virtual void Arc(const TRect& r, TPoint start, TPoint end) = 0;
  virtual void FillRect(const TRect& r) = 0;  // brush only
  virtual void SetPixel(int32_t x, int32_t y, TColor color) = 0;
  virtual TColor GetPixel(int32_t x, int32_t y) const = 0;  // -1 outside
  virtual void DrawImage(int32_t x, int32_t y, const QImage& image) = 0;

  // Text in the canvas font (UTF-8), placed by the alignment flags.
  virtual void SetTextAlign(uint32_t flags) = 0;
  virtual uint32_t TextAlign() const = 0;
  virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
  // Width and height (ascent + descent) of a text in the canvas font, unturned.
  virtual TPoint TextExtent(const std::string& text) const = 0;
  virtual TTextMetric TextMetrics() const = 0;
  virtual bool HasGlyph(char32_t c) const = 0;  // the selected font itself, no fallback
  virtual int32_t PixelsPerInch() const = 0;

  // Clipping of every drawing call; nullptr: none.
  virtual void SetClipRect(const TRect* r) = 0;

  // Records instead of drawing (an SVG canvas): lines are drawn whole, without the end rule.
  virtual bool IsRecording() const { return false; }
};

}  // namespace lorvik
