// Texts with statistical notation: plain text with codes "#(" letter ... ")" for symbols by
// number (c), statistic symbols by value type (s), Unicode characters (u), super- and subscript
// (h, t, back n), font styles (f), accents (o), fractions (b), roots (w) and stacked lines (l).
// They are drawn on the drawing context's canvas (measured first where they are aligned in a box
// or wrapped) or written as plain text to the HTML5 writer.
//
// A faulty code (a number that is missing or too large, a bad hex digit, nesting deeper than 32
// levels) is drawn as the text it is and reported through LogChartProblem; the rest of the text
// is drawn all the same. There are no Symbol or Wingdings fonts: symbol numbers 1000..1999 draw
// their Unicode character (Symbol encoding), Wingdings numbers a Unicode dingbat where there is
// one, else "?"; a character the current face lacks is drawn in a face that has it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "charts/draw_ops.h"

namespace lorvik {

// Rendering mode bits.
inline constexpr uint32_t kMkDraw = 1, kMkMeasure = 2, kMkStopParen = 4, kMkStopComma = 8,
                          kMkNoLeading = 16, kMkStopBlank = 32, kMkAlignLeft = 64, kMkAlignRight = 128;

// The markup of a statistic value type; empty for codes without one.
void StatValueTypeMarkup(int32_t code, std::string& markup);
// The Unicode character of a symbol number of the table, 0 when the number is not listed.
char32_t SymbolTableChar(int32_t number);
// Character `code` (32..255) of the Symbol encoding as Unicode; 0 when it has none.
char32_t SymbolFontToUnicode(int32_t code);
// A Unicode stand-in for a Wingdings character (font 1, 2 or 3 for Wingdings, 2, 3); "?" when
// there is none.
char32_t WingdingsToUnicode(int font, int32_t code);

// Width and height of the rendered text (the writer: of the raw text); 0 and 0 for empty.
void GetMarkupTextExtent(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text,
                         int32_t& width, int32_t& height);

// Draws a text at (x, y) (hAlign 0 left, 2 right, 6 centre, 64/66 left/right with a margin;
// vAlign 0 top, 8 bottom, 24 baseline, 56 middle) or, with a box, aligned in it: mode bit 1
// draws unclipped at the point, bit 2 wraps the text into the box, otherwise the box clips.
// Direction 1 turns the text 90 degrees anticlockwise. bounds: what was covered. Nothing for a
// text that is blank.
void DrawMarkupText(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text, uint32_t hAlign,
                    uint32_t vAlign, int32_t x, int32_t y, int32_t direction, const TRect* box, TRect& bounds,
                    uint32_t mode);

// What the aligning step hands on: the context, the direction, the aligned start point (on the
// baseline) and what the text covers from there; either may be changed.
using TMarkupAlignedEvent =
    std::function<void(gr_handle_ges_t& ctx, int32_t direction, TPoint& start, TRect& bounds)>;

// Measures a text in the canvas's current font and aligns it at (x, y) or in the box (hAlign and
// vAlign as DrawMarkupText; without a box hAlign 64 and 66 shift as in a box of width 0): start
// is the point to render from, bounds what the text covers there. `aligned`, when given, is told.
void MeasureAndAlignMarkup(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text, uint32_t hAlign,
                           uint32_t vAlign, int32_t x, int32_t y, int32_t direction, const TRect* box, bool clipping,
                           TPoint& start, TRect& bounds, const TMarkupAlignedEvent& aligned = nullptr);
// Aligns the text (MeasureAndAlignMarkup) and, unless measureOnly, draws it there, clipped to the
// box when `clipping`; the canvas font must already be turned for direction 1.
void LayoutMarkup(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text, uint32_t hAlign,
                  uint32_t vAlign, int32_t x, int32_t y, int32_t direction, const TRect* box, bool clipping,
                  bool measureOnly, TRect& bounds, const TMarkupAlignedEvent& aligned = nullptr);
// LayoutMarkup with the canvas font turned for the direction; the font is restored afterwards, also
// when drawing fails.
void DrawMarkupAtPoint(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text, uint32_t hAlign,
                       uint32_t vAlign, int32_t x, int32_t y, int32_t direction, const TRect* box, bool clipping,
                       bool measureOnly, TRect& bounds);
// A text on the HTML5 writer (its raw text at the point or in the box) or DrawMarkupAtPoint.
// An empty text: empty bounds at the point.
void OutputMarkup(const FontList* fontList, gr_handle_ges_t& ctx, int32_t x, int32_t y, bool measureOnly,
                  int32_t direction, const std::string& text, TRect& bounds, const TRect* box, uint32_t vAlign,
                  uint32_t hAlign, bool clipping);

// Breaks a text into lines of words that fit the box and renders it as a line group there;
// returns the wrapped markup ("#(L(line)(line))", or the text when nothing was broken).
std::string WrapMarkupText(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& text,
                           const TRect& box, bool measureOnly, int32_t direction, uint32_t vAlign,
                           uint32_t hAlign, TRect& bounds);

}  // namespace lorvik
