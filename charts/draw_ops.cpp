// The drawing operations of a drawing context.
#include "charts/draw_ops.h"

#include <cmath>
#include <stdexcept>

#include "charts/qt_fonts.h"

namespace lorvik {

TCanvas* CanvasOf(const gr_handle_ges_t& ctx) { return dynamic_cast<TCanvas*>(ctx.P_canvas); }
THTML5CanvasWriter* WriterOf(const gr_handle_ges_t& ctx) {
  return dynamic_cast<THTML5CanvasWriter*>(ctx.P_canvas);
}

void SetPenColor(gr_handle_ges_t& ctx, TColor color) {
  if (ctx.gr_ini.Color_art == kColorArtBlack) color = 0;
  else if (ctx.gr_ini.Color_art == kColorArtWhite) color = 0xFFFFFF;
  if (auto* w = WriterOf(ctx)) w->PenColor = color;
  else if (auto* c = CanvasOf(ctx)) c->SetPenColor(color);
}

void SetPenStyle(gr_handle_ges_t& ctx, uint8_t style) {
  if (auto* w = WriterOf(ctx)) {
    w->PenStyle = style;
  } else if (auto* c = CanvasOf(ctx)) {
    if (ctx.out_art == kOutArtLangCharset && c->PenStyle() == style)
      c->SetPenStyle(style == psSolid ? psClear : psSolid);
    c->SetPenStyle(style);
  }
}

void SetPenWidth(gr_handle_ges_t& ctx, int32_t width) {
  if (auto* w = WriterOf(ctx)) w->PenWidth = width;
  else if (auto* c = CanvasOf(ctx)) c->SetPenWidth(width);
}

int32_t GetPenWidth(const gr_handle_ges_t& ctx) {
  if (ctx.pen_width_nom > 0) return ctx.pen_width_nom;
  if (auto* w = WriterOf(ctx)) return w->PenWidth;
  if (auto* c = CanvasOf(ctx)) return c->PenWidth();
  return 0;
}

void SetBrushStyle(gr_handle_ges_t& ctx, uint8_t style) {
  if (auto* w = WriterOf(ctx)) w->BrushStyle = style;
  else if (auto* c = CanvasOf(ctx)) c->SetBrushStyle(style);
}

void DrawLine(gr_handle_ges_t& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (auto* c = CanvasOf(ctx)) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  } else if (auto* w = WriterOf(ctx)) {
    w->WriteLine(x1, y1, x2, y2);
  }
}

void DrawSymbolCross(gr_handle_ges_t* ctx, bool, int32_t x, int32_t y, int32_t len, TColor color_pen,
                     TColor, int32_t pen_width, const frame_rec_t*, const std::string*) {
  if (ctx == nullptr) return;
  SetPenColor(*ctx, color_pen);
  SetPenStyle(*ctx, psSolid);
  const TCanvas* c = CanvasOf(*ctx);
  if (pen_width > 1 || c == nullptr || c->IsRecording()) {
    DrawLine(*ctx, x - len, y - len, x + len, y + len);
    DrawLine(*ctx, x - len, y + len, x + len, y - len);
  } else {
    DrawLine(*ctx, x - len, y - len, x + len + 1, y + len + 1);
    DrawLine(*ctx, x - len, y + len, x + len + 1, y - len - 1);
  }
}

void CheckCanvasFont(const FontList* fontList, gr_handle_ges_t& ctx) {
  TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) return;
  TFont f = c->Font();
  font_rec_t rec;
  FontToFontRec(f, rec);
  SubstituteFontFace(fontList, rec, 0);
  FontRecToFont(rec, f);
  c->SetFont(f);
}

void SetFontName(const FontList* fontList, gr_handle_ges_t& ctx, const std::string& name,
                 int32_t langKey) {
  const bool langCharset = ctx.out_art == kOutArtLangCharset;
  if (font_rec_t* r = ctx.select_font_char.get()) {
    std::string old;
    CharArrayToStr(r->Name, 31, old);
    char16_t probe[32];
    StrToCharArray(name, probe, 31);
    std::string stored;
    CharArrayToStr(probe, 31, stored);
    ctx.font_changed = stored != old;
    StrToCharArray(name, r->Name, 31);
    const uint8_t charset = r->Charset;
    AdaptFontRecToLangKey(fontList, *r, langKey, langCharset);
    if (r->Charset != charset) ctx.font_changed = true;
    return;
  }
  if (name.empty()) return;
  if (auto* w = WriterOf(ctx)) {
    w->FontName = name;
  } else if (auto* c = CanvasOf(ctx)) {
    TFont f = c->Font();
    f.Name = name;
    AdaptFontToLangKey(fontList, f, langKey, langCharset);
    c->SetFont(f);
  }
}

void SetFontSize(const FontList* fontList, gr_handle_ges_t& ctx, int32_t size, bool unscaled) {
  if (!unscaled) size = static_cast<int32_t>(std::lround(size * ctx.scale_factor_y));
  if (size <= 0) size = 1;
  if (font_rec_t* r = ctx.select_font_char.get()) {
    ctx.font_changed = size != r->Size;
    r->Size = size;
    SubstituteFontFace(fontList, *r, 0);
    return;
  }
  if (auto* w = WriterOf(ctx)) {
    w->FontSize = size;
  } else if (auto* c = CanvasOf(ctx)) {
    TFont f = c->Font();
    f.Size = size;
    c->SetFont(f);
    CheckCanvasFont(fontList, ctx);
  }
}

int32_t GetFontSize(const gr_handle_ges_t& ctx) {
  if (ctx.select_font_char) return ctx.select_font_char->Size;
  if (auto* w = WriterOf(ctx)) return w->FontSize;
  if (auto* c = CanvasOf(ctx)) return c->Font().Size;
  return 0;
}

TColor GetFontColor(const gr_handle_ges_t& ctx) {
  if (ctx.select_font_char) return ctx.select_font_char->Color;
  if (auto* w = WriterOf(ctx)) return w->FontColor;
  if (auto* c = CanvasOf(ctx)) return c->Font().Color;
  return 0;
}

void SetFontColor(gr_handle_ges_t& ctx, TColor color) {
  if (font_rec_t* r = ctx.select_font_char.get()) {
    if (r->Color != color) ctx.font_changed = true;
    r->Color = color;
  } else if (auto* w = WriterOf(ctx)) {
    w->FontColor = color;
  } else if (auto* c = CanvasOf(ctx)) {
    TFont f = c->Font();
    f.Color = color;
    c->SetFont(f);
  }
}

void SetFontStyle(gr_handle_ges_t& ctx, uint8_t style) {
  if (font_rec_t* r = ctx.select_font_char.get()) {
    if (r->Style != style) ctx.font_changed = true;
    r->Style = style;
  } else if (auto* w = WriterOf(ctx)) {
    w->FontStyle = style;
  } else if (auto* c = CanvasOf(ctx)) {
    TFont f = c->Font();
    f.Style = style;
    c->SetFont(f);
  }
}

uint8_t GetFontStyle(const gr_handle_ges_t& ctx) {
  if (ctx.select_font_char) return ctx.select_font_char->Style;
  if (auto* w = WriterOf(ctx)) return w->FontStyle;
  if (auto* c = CanvasOf(ctx)) return c->Font().Style;
  return 0;
}

void SetFontStyleBit(gr_handle_ges_t& ctx, int bit, bool on) {
  if (bit < 0 || bit > 3) return;
  uint8_t s = GetFontStyle(ctx);
  const uint8_t mask = static_cast<uint8_t>(1u << bit);
  s = on ? static_cast<uint8_t>(s | mask) : static_cast<uint8_t>(s & ~mask);
  SetFontStyle(ctx, s);
}

namespace {
TTextMetric MetricsOf(const gr_handle_ges_t& ctx) {
  const TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) throw std::runtime_error("text metrics: the drawing target is no canvas");
  return c->TextMetrics();
}
}  // namespace

int32_t GetTextAscent(const gr_handle_ges_t& ctx) { return MetricsOf(ctx).tmAscent; }
int32_t GetTextDescent(const gr_handle_ges_t& ctx) { return MetricsOf(ctx).tmDescent; }
int32_t GetTextHeight(const gr_handle_ges_t& ctx) { return MetricsOf(ctx).tmHeight; }

TFont CreateFontFromRec(const font_rec_t& rec, int32_t escapement) {
  TFont f;
  FontRecToFont(rec, f);
  f.Escapement = escapement == 1 ? 900 : escapement;
  return f;
}

TFont SelectRecFont(gr_handle_ges_t& ctx, int32_t direction) {
  TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) return TFont{};
  const TFont previous = c->Font();
  if (!ctx.select_font_char) {
    ctx.select_font_char = std::make_unique<font_rec_t>();
    FontToFontRec(previous, *ctx.select_font_char);
    ctx.font_changed = true;
  }
  if (ctx.font_changed || direction != ctx.direction || !ctx.font_handle) {
    ctx.font_handle = std::make_unique<TFont>(CreateFontFromRec(*ctx.select_font_char, direction));
  }
  c->SetFont(*ctx.font_handle);
  ctx.font_changed = false;
  ctx.direction = direction;
  return previous;
}

void RestoreRecFont(gr_handle_ges_t& ctx, const TFont& oldFont, bool freeRecord) {
  if (freeRecord) ctx.select_font_char.reset();
  TCanvas* c = CanvasOf(ctx);
  if (c == nullptr) return;
  c->SetFont(oldFont);
  if (ctx.select_font_char) FontToFontRec(oldFont, *ctx.select_font_char);
  ctx.font_handle.reset();
}

void SaveFontState(const gr_handle_ges_t& ctx, TFontState& state) {
  state.direction = ctx.direction;
  if (ctx.select_font_char) {
    state.font = *ctx.select_font_char;
    state.fromRecord = true;
  } else {
    state.font = font_rec_t{};
    if (const TCanvas* c = CanvasOf(ctx)) FontToFontRec(c->Font(), state.font);
    else if (const THTML5CanvasWriter* w = WriterOf(ctx)) {
      StrToCharArray(w->FontName, state.font.Name, 31);
      state.font.Size = w->FontSize;
      state.font.Color = w->FontColor;
      state.font.Style = w->FontStyle;
    }
    state.fromRecord = false;
  }
}

void RestoreFontState(gr_handle_ges_t& ctx, const TFontState& state) {
  if (state.fromRecord && ctx.select_font_char) {
    *ctx.select_font_char = state.font;
    ctx.font_changed = true;
    return;
  }
  if (TCanvas* c = CanvasOf(ctx)) {
    TFont f = c->Font();
    FontRecToFont(state.font, f);
    c->SetFont(f);
  } else if (THTML5CanvasWriter* w = WriterOf(ctx)) {
    CharArrayToStr(state.font.Name, 31, w->FontName);
    w->FontSize = state.font.Size;
    w->FontColor = state.font.Color;
    w->FontStyle = state.font.Style;
  }
}

}  // namespace lorvik
