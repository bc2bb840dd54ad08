// Graphic settings and drawing-context records: defaults, copies, releases.
#include "charts/gr_records.h"

#include <QImage>

#include "charts/value_lists.h"
#include "charts/werte_search.h"
#include "graphics/font_info.h"

namespace lorvik {

// The adjacent literals join into one string without separators, so a comma at the end of a piece
// is part of the text. InitGrIni hands this string to the header record as its ag_str.
const char* const kHeaderAgStr =
    "[3,(-1),(-0,1,-100,1),(1,(1,117,,(100,100,240,230,230,230)),1)],[1,(-1),(-0,2,-100,2),()],"
    "[1,0,(1,(1001,0,0,),(4,6,24,(3,=,(25,0,2,),(50,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),),),),"
    "(-0,1,-50,1,),(),(1,1,0),][1,0,(1,(1002,0,0,),(4,6,24,(3,=,(25,0,2,),(50,6,4,),(50,6,0,),"
    "(50,6,0,),(50,6,0,),),),),(-50,-,-100,-,),(),(1,1,0),][1,0,(1,(2001,0,0,),(4,6,24,(3,=,"
    "(25,0,2,),(50,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),),),),(-0,>,-50,>,),(),(1,1,0),][1,0,(1,"
    "(2002,0,0,),(4,6,24,(3,=,(25,0,2,),(50,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),),),),"
    "(-50,-,-100,-,),(),(1,1,0),]";
const char* const kLegendAgStr =
    "[1,(2,(1000),(6,6)),(-2,1,-98,1),(1)],[1,(2,(1100),(6,6)),(-2,>,-98,>),(1)],"
    "[1,(2,(1200),(6,6)),(-2,>,-98,>),(1)],[1,(2,(1300),(6,6)),(-2,>,-98,>),(1)],"
    "[1,(2,(2300),(6,6)),(-2,>,-98,>),(1)],[1,(2,(5510),(6,6)),(-2,>,-98,>),(1)],"
    "[1,(2,(5500),(6,6)),(-2,>,-98,>),(1)],[1,(2,(6301),(6,6)),(-2,>,-98,>),(1)],"
    "[1,(2,(6302),(6,6)),(-2,>,-98,>),(1)],";
const char* const kFooterAgStr =
    "[3,(-1),(-0,1,-100,1),(1,(1,117,,(100,100,240,230,230,230)),1)],[1,(-1),(-0,1,-100,1),()],"
    "[1,0,(2,(15000,0,0,),(4,6,24,(3,=,(100,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),(50,6,0,),),),),"
    "(-0,1,-100,1,),(),(1,1,0),]";

// Written by hand because the filter list is held by a unique_ptr: the copy gets a vector of its
// own, and a null list stays null. A field added to the record must be added here as well, or
// copies will silently keep their old value. Pointers into the target's former list are invalid
// afterwards.
tree_rec_t& tree_rec_t::operator=(const tree_rec_t& o) {
  if (this == &o) return *this;
  visible = o.visible;
  width = o.width;
  tree_color = o.tree_color;
  tree_font = o.tree_font;
  lsrList = o.lsrList ? std::make_unique<std::vector<list_search_rec_t>>(*o.lsrList) : nullptr;
  zg3 = o.zg3;
  return *this;
}

// Defined here, after the includes, because destroying or moving an owning pointer can need the
// full type of what it owns.
gr_handle_ges_t::gr_handle_ges_t() = default;
gr_handle_ges_t::~gr_handle_ges_t() = default;
gr_handle_ges_t::gr_handle_ges_t(gr_handle_ges_t&&) noexcept = default;
gr_handle_ges_t& gr_handle_ges_t::operator=(gr_handle_ges_t&&) noexcept = default;

// Assigning a fresh record first also empties the picture file name, so no earlier state shows
// through the values set below.
void InitBackGroundRec(back_ground_rec_t& r) {
  r = back_ground_rec_t{};
  r.art = color_c;
  r.color_start = 0xFFFFFF;
  r.color_end = 0xFAC8C8;
  r.style = 112;
  r.color_change_mode = 0;
  r.pic_art = full_c;
}

// The pen is hidden after InitPenRec, since that call sets up the pen and could undo an earlier
// change.
void InitPicFrame(pic_frame_t& r) {
  r = pic_frame_t{};
  r.art = 1;
  InitPenRec(r.pen_frame);
  r.pen_frame.visible = false;
  InitBackGroundRec(r.back_ground);
}

// Only the first element of each separator array gets a blank; the rest stay as the fresh record
// has them. The sub-formats all start alike, so a caller that wants different ones must change
// them after this call.
void InitFormat123(format_123_t& r) {
  r = format_123_t{};
  r.trenn_char_1[0] = u' ';
  r.trenn_char_2[0] = u' ';
  for (auto& sub : r.sub_format_array) sub = sub_format_123_t{-50, 6, 0};
}

// Zeroes the two separator arrays only; the sub-formats keep their values.
void FreeFormat123(format_123_t& r) {
  for (auto& c : r.trenn_char_1) c = 0;
  for (auto& c : r.trenn_char_2) c = 0;
}

void InitPrintSettingsRec(print_settings_rec_t& r) { r = print_settings_rec_t{1, 0}; }

namespace {

void ArialFont(font_rec_t& f, int32_t size) {
  f = font_rec_t{};
  StrToCharArray("ARIAL", f.Name, 31);
  f.Size = size;
  f.Color = 0;
  f.Style = 0;
  f.Charset = 0;
}

// The walls share everything but end colour and style. Unlike in InitPicFrame, the pen stays as
// InitPenRec leaves it.
void InitWall(wall_rec_t& w, TColor end, int32_t style) {
  w = wall_rec_t{};
  InitPenRec(w.pen_frame);
  w.back_ground = back_ground_rec_t{};
  w.back_ground.art = color_c;
  w.back_ground.color_start = 0xFFFFFF;
  w.back_ground.color_end = end;
  w.back_ground.style = style;
  w.back_ground.pic_art = full_c;
}

// Replaces the whole record, so fields that only one caller needs, such as legende_rel_width, must
// be set after the call. The font is copied, and later changes to the source do not reach it.
void InitHeaderBottom(header_bottom_rec_t& h, const font_rec_t& font, const char* items) {
  h = header_bottom_rec_t{};
  h.visible = false;
  InitPicFrame(h.pic_frame_ges);
  InitFrameRec(h.frame_rec);
  h.font_rec = font;
  InitFormat123(h.format_123);
  h.ag_str = items;
}

}  // namespace

// Empties the strings and drops the filter list but leaves numbers, colours and fonts as they are.
// Calling it twice does no harm, as clearing something empty does nothing. The records are listed
// by hand, so a new frame or wall with a file name has to be entered here.
void FreeGrIniContent(gr_ini_t& ini) {
  for (pic_frame_t* f : {&ini.pic_frame_ges, &ini.pic_frame_in, &ini.pic_frame_mark_values,
                         &ini.pic_frame_mark_values_2, &ini.header_rec.pic_frame_ges,
                         &ini.legende_rec.pic_frame_ges, &ini.bottom_rec.pic_frame_ges,
                         &ini.pic_frame_gc_messsystem, &ini.pic_frame_gc_messprozess,
                         &ini.pic_frame_WM_KatFields})
    f->back_ground.pic_file_name.clear();
  for (wall_rec_t* w : {&ini.BackWall, &ini.LeftWall, &ini.BottomWall})
    w->back_ground.pic_file_name.clear();
  for (header_bottom_rec_t* h : {&ini.header_rec, &ini.legende_rec, &ini.bottom_rec}) {
    h->ag_str.clear();
    FreeFormat123(h->format_123);
  }
  ini.CompatStr.clear();
  ini.CompatStr_Keys.clear();
  ini.bild_aufteilungs_rec.Merkmalliste.clear();
  ini.tree_rec.lsrList.reset();
}

// Content is released first, then the whole record is replaced, and only then are the defaults
// set; a value set before the replacement would be lost.
void InitGrIni(gr_ini_t& ini) {
  FreeGrIniContent(ini);
  ini = gr_ini_t{};
  ini.form_width = 400;
  ini.form_height = 300;
  ini.alpha_1 = 70;
  ini.beta_1 = 320;
  ini.fac_z = 5;
  ini.alpha_rotation = 0.0;
  ini.beta_rotation = 30.0;
  ini.Color_art = 1;
  ini.printer_pen_width = 2;
  // This frame is the pattern for the ones copied from it below, so it has to be set up before
  // them.
  InitPicFrame(ini.pic_frame_in);
  ini.pic_frame_ges = ini.pic_frame_in;
  for (pic_frame_t* f : {&ini.pic_frame_mark_values, &ini.pic_frame_mark_values_2}) {
    *f = ini.pic_frame_in;
    f->art = 0;
    f->back_ground.color_start = 0;
    f->back_ground.color_end = 0xFADCDC;
    f->back_ground.style = 111;
  }
  InitWall(ini.BackWall, 0xC8DCC8, 108);
  InitWall(ini.LeftWall, 0xC8DCC8, 106);
  InitWall(ini.BottomWall, 0x320000, 102);
  font_rec_t arial;
  ArialFont(arial, 8);
  InitHeaderBottom(ini.header_rec, arial, kHeaderAgStr);
  // These two follow InitHeaderBottom because its InitFormat123 call gives all sub-formats the
  // same values.
  ini.header_rec.format_123.sub_format_array[0].AusgabeArt = 1;
  ini.header_rec.format_123.sub_format_array[1].AusgabeArt = 4;
  InitHeaderBottom(ini.legende_rec, ini.header_rec.font_rec, kLegendAgStr);
  ini.legende_rec.legende_rel_width = 0.25;
  ini.legende_rec.hor_pos_legende = 2;
  InitHeaderBottom(ini.bottom_rec, ini.legende_rec.font_rec, kFooterAgStr);
  ini.tree_rec = tree_rec_t{};
  ini.tree_rec.width = 150;
  ini.tree_rec.tree_color = 0xCAFFFF;
  ArialFont(ini.tree_rec.tree_font, 8);
  // ArialFont supplies the size and the zeroed fields, and only the name is replaced. The 13
  // characters of the new name cover the five of the old one completely.
  StrToCharArray("MS Sans Serif", ini.tree_rec.tree_font.Name, 31);
  ini.font_rec = arial;
  // Differs from the base font only in its size, 9 instead of 8.
  ini.font_info_rec = ini.font_rec;
  ini.font_info_rec.Size = 9;
  ini.font_Element_rec = ini.font_Grid_rec = ini.font_Grid_Kat_rec = ini.font_rec;
  InitPrintSettingsRec(ini.print_settings_rec);
  ini.MatrixAufteilung_rec.PositionFarbe = 0x000080;
  InitPicFrame(ini.pic_frame_gc_messsystem);
  InitPicFrame(ini.pic_frame_gc_messprozess);
  // Does not go through InitPicFrame: only the background gets the usual defaults, while art and
  // pen stay as a fresh record has them.
  ini.pic_frame_WM_KatFields = pic_frame_t{};
  InitBackGroundRec(ini.pic_frame_WM_KatFields.back_ground);
  ini.bild_aufteilungs_rec.anz_zeilen = 2;
  ini.bild_aufteilungs_rec.anz_spalten = 2;
  ini.zg3 = kRecordCheckWord;
}

// Callers may pass the context's own record, for instance after editing it in place; the address
// comparison then skips the copy. Otherwise the context gets its own copy, filter list included.
void SetGrIni(gr_handle_ges_t& ctx, const gr_ini_t& ini) {
  if (&ctx.gr_ini != &ini) ctx.gr_ini = ini;
}

void GetGrIni(const gr_handle_ges_t& ctx, gr_ini_t& ini) {
  if (&ctx.gr_ini != &ini) ini = ctx.gr_ini;
}

// The whole context is replaced, canvas pointer included, so SetGrHandleGesCanvas has to come
// after this call.
void InitGrHandleGes(gr_handle_ges_t& ctx) {
  ctx = gr_handle_ges_t{};
  InitGrIni(ctx.gr_ini);
  ctx.werte_art_key_ur = -1;
  ctx.print_faktor = 1.0;
  ctx.scale_factor_x = 1.0;
  ctx.scale_factor_y = 1.0;
  ctx.Paint_max_x_l = 10000.0;
  ctx.Paint_max_y_l = 10000.0;
  ctx.StyleSheetId = -1;
}

std::unique_ptr<gr_handle_ges_t> NewGrHandleGes() {
  auto ctx = std::make_unique<gr_handle_ges_t>();
  InitGrHandleGes(*ctx);
  return ctx;
}

// Accepts a null pointer and leaves the caller's pointer null, so a second call does nothing. The
// parts are released one by one in a fixed order before the context itself goes;
// p_werte_search_rec has its own dispose function.
void DisposeGrHandleGes(std::unique_ptr<gr_handle_ges_t>& ctx) {
  if (!ctx) return;
  ctx->p_gr_list_mm.reset();
  ctx->p_gr_list_x.reset();
  ctx->p_gr_list_y.reset();
  ctx->p_gr_list_z.reset();
  DisposeWerteSearchRec(ctx->p_werte_search_rec);
  ctx->im_buffer.reset();
  ctx->DetailedGrafikInfo.reset();
  FreeGrIniContent(ctx->gr_ini);
  ctx.reset();
}

// The pointer is stored as it is, and disposing the context does not release the canvas. The text
// height goes back to 0 so that a value from the previous canvas is not kept.
void SetGrHandleGesCanvas(gr_handle_ges_t& ctx, TDrawTarget* canvas) {
  ctx.P_canvas = canvas;
  ctx.ref_text_height = 0;
}

// Resets the data part only and leaves the rest of the handle alone. Both ranges of each axis run
// from 1.0 to 2.0, so they start with a width of 1 and not 0.
void InitGrData(gr_handle_t& handle) {
  handle.data = gr_data_t{};
  gr_zoom_t& z = handle.data.gr_zoom;
  for (double* a : {&z.anf_zoom_x1_v, &z.anf_zoom_x2_v, &z.anf_zoom_y1_v, &z.anf_zoom_y2_v,
                    &z.anf_zoom_z1_v, &z.anf_zoom_z2_v})
    *a = 1.0;
  for (double* e : {&z.end_zoom_x1_v, &z.end_zoom_x2_v, &z.end_zoom_y1_v, &z.end_zoom_y2_v,
                    &z.end_zoom_z1_v, &z.end_zoom_z2_v})
    *e = 2.0;
  handle.data.skalen_sichtbar_b = true;
}

// Replaces the whole handle first; the other order would wipe the zoom ranges that InitGrData
// sets.
void InitGrHandle(gr_handle_t& handle) {
  handle = gr_handle_t{};
  InitGrData(handle);
}

void DisposeGrHandle(std::unique_ptr<gr_handle_t>& handle) { handle.reset(); }

}  // namespace lorvik
