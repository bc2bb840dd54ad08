// The drawing operations of a drawing context. Each goes to the context's target: on a
// THTML5CanvasWriter it sets the writer's state or writes statements, on a TCanvas it works on
// the canvas's pen, brush and font. With `select_font_char` set (the markup renderer's mode) the
// font operations work on that record and mark in `font_changed` that the canvas font must be
// made again (SelectRecFont). `fontList` is the font table's list (substitution of faces).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/gr_records.h"
#include "charts/html5_writer.h"
#include "graphics/font_info.h"

namespace lorvik {

using FontList = std::vector<FontInfoEntry>;

TCanvas* CanvasOf(const gr_handle_ges_t& ctx);              // nil when the target is no canvas
THTML5CanvasWriter* WriterOf(const gr_handle_ges_t& ctx);   // nil when it is no writer

// Color_art 2 draws every pen black, 3 white.
void SetPenColor(gr_handle_ges_t& ctx, TColor color);
// On a canvas with out_art 27 a repeated style is set through another one, so that it is
// realised again.
void SetPenStyle(gr_handle_ges_t& ctx, uint8_t style);
void SetPenWidth(gr_handle_ges_t& ctx, int32_t width);
int32_t GetPenWidth(const gr_handle_ges_t& ctx);  // pen_width_nom when > 0
void SetBrushStyle(gr_handle_ges_t& ctx, uint8_t style);
void DrawLine(gr_handle_ges_t& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The procedure that draws a plot symbol (symbol_rec_t::symbol_procedure).
using symbol_procedure_t = void (*)(gr_handle_ges_t* p_gr_handle_ges, bool printer_pen, int32_t x_p,
                                    int32_t y_p, int32_t len_p, TColor color_pen, TColor color_brush,
                                    int32_t pen_width, const frame_rec_t* p_frame_rec,
                                    const std::string* p_text);
// Two diagonals of half-length len_p through (x_p, y_p); a thin pen on a drawing canvas gets
// the end pixel added, as its lines leave it out.
void DrawSymbolCross(gr_handle_ges_t* p_gr_handle_ges, bool printer_pen, int32_t x_p, int32_t y_p,
                     int32_t len_p, TColor color_pen, TColor color_brush, int32_t pen_width,
                     const frame_rec_t* p_frame_rec, const std::string* p_text);

void CheckCanvasFont(const FontList* fontList, gr_handle_ges_t& ctx);
void SetFontName(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& name,
                 int32_t langKey);
// Unless unscaled the size is multiplied by scale_factor_y (rounded); <= 0 becomes 1.
void SetFontSize(const FontList* fontList, gr_handle_ges_t& ctx, int32_t size, bool unscaled);
int32_t GetFontSize(const gr_handle_ges_t& ctx);
TColor GetFontColor(const gr_handle_ges_t& ctx);
void SetFontColor(gr_handle_ges_t& ctx, TColor color);
void SetFontStyle(gr_handle_ges_t& ctx, uint8_t style);
uint8_t GetFontStyle(const gr_handle_ges_t& ctx);
void SetFontStyleBit(gr_handle_ges_t& ctx, int bit, bool on);  // 0 bold .. 3 strike-out

// Metrics of the canvas font; throws std::runtime_error without a canvas.
int32_t GetTextAscent(const gr_handle_ges_t& ctx);
int32_t GetTextDescent(const gr_handle_ges_t& ctx);
int32_t GetTextHeight(const gr_handle_ges_t& ctx);

// The canvas font of a record: escapement 900 for 1, else the value given.
TFont CreateFontFromRec(const font_rec_t& rec, int32_t escapement);
// Selects the record's font (made anew when changed or turned otherwise) on the canvas and
// returns the font selected before; without a record one is made from the canvas font.
TFont SelectRecFont(gr_handle_ges_t& ctx, int32_t direction);
// Selects oldFont back, reading the canvas font into a remaining record; freeRecord drops the
// record (select_font_char nil).
void RestoreRecFont(gr_handle_ges_t& ctx, const TFont& oldFont, bool freeRecord);

struct TFontState {
  font_rec_t font;
  int32_t direction = 0;
  bool fromRecord = false;
};
void SaveFontState(const gr_handle_ges_t& ctx, TFontState& state);
void RestoreFontState(gr_handle_ges_t& ctx, const TFontState& state);

}  // namespace lorvik
