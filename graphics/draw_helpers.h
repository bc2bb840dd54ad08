// Integer geometry, colour conversions and the scan-line polygon filler shared by every drawing
// target. Nothing here needs a canvas.
#pragma once

#include <cstdint>

#include "graphics/graphic_records.h"

namespace lorvik {

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the result
// does not fit 32 bits (the Windows rule).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

int32_t Sign(double x);  // -1, 0 or 1

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// Width for direction 0, height for 1, else 0; across = the other extent.
int32_t RectExtent(int32_t direction, const TRect& rect);
int32_t RectExtentAcross(int32_t direction, const TRect& rect);

using ScanFillVisit = void (*)(int32_t x, int32_t y, void* data);

// Calls visit for every pixel inside the polygon points[0..highIndex] (at least 3 points) that
// lies in `area` (ends included): scan line by scan line, edge crossings paired left to right.
// A vertex the boundary passes through counts once, a turning vertex twice; horizontal edges
// give no crossing of their own (their ends come from the edges beside them). Only the rows
// and columns of `area` are visited, however far off the points lie.
void ScanFillPolygon(const TPoint* points, int highIndex, const TRect& area, ScanFillVisit visit,
                     void* data);

// h in degrees 0..359, s and v 0..255.
void ColorToHSV(TColor color, int32_t& h, int32_t& s, int32_t& v);
// h modulo 360 (negative: black), s and v 0..255.
TColor HSVToColor(int32_t h, int32_t s, int32_t v);
// Brighter (delta > 0) or darker; past full brightness the saturation drops instead.
TColor ChangeColorBrightness(TColor color, int32_t delta);
// False for system colours; else the mean of the three bytes is below 100.
bool IsDarkColor(TColor color);

// Red, green and blue of a TColor (red in the low byte).
inline int32_t GetRValue(TColor c) { return c & 0xFF; }
inline int32_t GetGValue(TColor c) { return (c >> 8) & 0xFF; }
inline int32_t GetBValue(TColor c) { return (c >> 16) & 0xFF; }
inline TColor RGBColor(int32_t r, int32_t g, int32_t b) { return r | (g << 8) | (b << 16); }

// The RGB of a system colour (negative TColor: 0x80000000 + index), from a fixed table of the
// usual light desktop scheme; other colours come back unchanged.
TColor ColorToRGB(TColor color);
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);

}  // namespace lorvik
