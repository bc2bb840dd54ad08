// The records every graphic is drawn with: the graphic settings `gr_ini_t`, the drawing context
// `gr_handle_ges_t` (settings, output target and per-drawing state) and the selection and axis
// state `gr_handle_t`, with their resets, copies and releases.
//
// A form creates one context per graphic window (NewGrHandleGes / InitGrHandleGes), copies its
// settings in and out with SetGrIni / GetGrIni, points it at a target for each output with
// SetGrHandleGesCanvas (a TCanvas, e.g. QtCanvas, or a THTML5CanvasWriter; not owned) and hands
// it to the drawing operations of charts/draw_ops.h and charts/markup.h. The context owns its
// value lists, value filter, image buffer and graphic-info object; DisposeGrHandleGes frees them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/canvas.h"
#include "core/config_defaults.h"
#include "core/list_search_rec.h"
#include "graphics/align.h"
#include "graphics/graphic_records.h"

class QImage;

namespace lorvik {

class TTMGNode;
class T_gr_list_mm;
class T_gr_list_xyz;
struct werte_search_rec_t;

enum T_bg_art : int32_t { no_bg_c, color_c, pic_c, color_and_pic_c };
enum T_bg_pic_art : int32_t { no_pic_c, stretch_c, full_c, center_c, stretch_wh_c, stretch_wh_lt_c };

struct back_ground_rec_t {
  T_bg_art art = no_bg_c;
  TColor color_start = 0;
  TColor color_end = 0;
  int32_t style = 0;
  int32_t color_change_mode = 0;
  uint8_t BrushStyle = bsSolid;
  std::string pic_file_name;
  T_bg_pic_art pic_art = no_pic_c;
  int32_t breite = 0;
  int32_t zg3 = 0;
};

struct pic_frame_t {
  int32_t art = 0;
  pen_rec_t pen_frame;
  back_ground_rec_t back_ground;
  int32_t zg3 = 0;
};

struct wall_rec_t {
  int32_t Size = 0;
  pen_rec_t pen_frame;
  back_ground_rec_t back_ground;
  int32_t zg3 = 0;
};

using trenn_char_t = char16_t[11];

struct sub_format_123_t {
  int16_t rel_len = 0;
  uint8_t hor_justify = 0;
  int64_t AusgabeArt = 0;
};

struct format_123_t {
  int32_t art = 0;
  trenn_char_t trenn_char_1{};
  trenn_char_t trenn_char_2{};
  std::array<sub_format_123_t, 5> sub_format_array{};
};

struct header_bottom_rec_t {
  bool visible = false;
  pic_frame_t pic_frame_ges;
  frame_rec_t frame_rec;
  font_rec_t font_rec;
  double legende_rel_width = 0;
  int32_t hor_pos_legende = 0;
  std::string ag_str;  // the output items
  int32_t height = 0;
  int32_t width = 0;
  format_123_t format_123;
  int32_t zg3 = 0;
};

// The tree beside a graphic. Copies copy the node filters (each record owns its list).
struct tree_rec_t {
  bool visible = false;
  int32_t width = 0;
  TColor tree_color = 0;
  font_rec_t tree_font;
  std::unique_ptr<std::vector<list_search_rec_t>> lsrList;  // nil: no filters
  int32_t zg3 = 0;

  tree_rec_t() = default;
  tree_rec_t(const tree_rec_t& o) { *this = o; }
  tree_rec_t& operator=(const tree_rec_t& o);
  tree_rec_t(tree_rec_t&&) = default;
  tree_rec_t& operator=(tree_rec_t&&) = default;
};

struct print_settings_rec_t {
  int32_t Hardcopy_Format = 0;
  int32_t Hardcopy_Ratio = 0;
};

struct hintergrund_2_rec_t {
  frame_rec_t hintergrund_markiert_rec;
  frame_rec_t hintergrund_nicht_markiert_rec;
};

struct hintergrund_rec_t {
  std::array<hintergrund_2_rec_t, 14> hintergrund_rec{};  // hintergrund_1_rec .. _14_rec
  int32_t NumberOfUsedRecs = 0;
  bool UseNichtMarkiertRec = false;
  bool GelesenAus_gr_ini = false;
  bool GelesenAus_grec = false;
};

enum TAufteilung : int32_t { aHorizontal, aVertikal };

struct MatrixAufteilung_rec_t {
  TAufteilung AufteilungHorzVertVari = aHorizontal;
  int32_t AufteilungZeilenSpalten = 0;
  int32_t Zeilen = 0;
  int32_t Spalten = 0;
  int32_t FesteMerkmale = 0;
  int32_t PositionBreite = 0;
  TColor PositionFarbe = 0;
  bool NavigationSichtbar = false;
  bool DatenGelesen = false;
  int32_t Abstand = 0;
  int32_t Radius = 0;
};

struct bild_aufteilungs_rec_t {
  int32_t ein_bild = 0;
  int32_t anz_zeilen = 0;
  int32_t anz_spalten = 0;
  int32_t richtung = 0;
  bool multi_picture_b = false, multi_picture_search_b = false, ueberlagert_b = false,
       ueberlagert_I_b = false, ueberlagert_search_b = false, ueberlagert_I_search_b = false,
       ueberlagert_gc_part_b = false, hintereinander_b = false, hintereinander_search_b = false,
       HideLegend = false;
  std::string Merkmalliste;
};

struct gr_ini_t {
  int32_t form_width = 0, form_height = 0;
  int32_t zoom = 0;
  bool gedreht = false, transformiert = false, kein_skalen_text = false;
  int32_t alpha_1 = 0, beta_1 = 0, fac_z = 0, rotation_art = 0;
  double alpha_rotation = 0, beta_rotation = 0;
  int32_t Color_art = 0;  // kColorArt*
  int32_t printer_pen_width = 0;
  pic_frame_t pic_frame_ges;
  pic_frame_t pic_frame_in;
  pic_frame_t pic_frame_mark_values;
  pic_frame_t pic_frame_mark_values_2;
  wall_rec_t BackWall, LeftWall, BottomWall;
  header_bottom_rec_t header_rec;
  header_bottom_rec_t legende_rec;
  header_bottom_rec_t bottom_rec;
  tree_rec_t tree_rec;
  font_rec_t font_rec;
  font_rec_t font_info_rec;
  font_rec_t font_Element_rec, font_Grid_rec, font_Grid_Kat_rec;
  print_settings_rec_t print_settings_rec;
  bool scroller = false;
  hintergrund_rec_t hintergrund_rec;
  MatrixAufteilung_rec_t MatrixAufteilung_rec;
  pic_frame_t pic_frame_gc_messsystem, pic_frame_gc_messprozess;
  pic_frame_t pic_frame_WM_KatFields;
  bild_aufteilungs_rec_t bild_aufteilungs_rec;
  std::string CompatStr, CompatStr_Keys;
  int32_t zg3 = 0;
};

// The default output-item texts of header, legend and footer.
extern const char* const kHeaderAgStr;
extern const char* const kLegendAgStr;
extern const char* const kFooterAgStr;

enum ag_for_clipboard_t : int32_t { afcNone, afcAsText, afcAsXml, afcExcelExport };

struct Bedienleiste_rec_t {
  TAlign Ausrichtung = alNone;
  int32_t Breite = 0;
  int32_t Hoehe = 0;
  bool Sichtbar = false;
};

// The drawing context of one graphic window.
struct gr_handle_ges_t {
  gr_ini_t gr_ini;
  TDrawTarget* P_canvas = nullptr;  // not owned
  int32_t out_art = 0;              // kOutArt*
  bool DoFontCheck = false;
  int32_t form_out_art = 0, page_mode = 0;
  int32_t werte_art_key_ur = 0, werte_art_key = 0;
  double print_faktor = 0;
  int32_t ref_text_height = 0;
  double scale_factor_x = 0, scale_factor_y = 0;  // font sizes are multiplied by the y factor
  int32_t Country_code = 0;                        // language key of the drawn texts
  double Paint_max_x_l = 0, Paint_max_y_l = 0;
  int32_t Pic_ge_left = 0, Pic_ge_top = 0, Pic_ge_width = 0, Pic_ge_height = 0;
  Bedienleiste_rec_t Bedienleiste_rec;
  std::unique_ptr<T_gr_list_mm> p_gr_list_mm;
  int32_t gr_list_mm_extern = 0;
  std::unique_ptr<T_gr_list_xyz> p_gr_list_x, p_gr_list_y, p_gr_list_z;
  std::unique_ptr<werte_search_rec_t> p_werte_search_rec;
  bool scroller_aktiv = false, transf = false, nur_skalen_zeichnen = false,
       nur_header_legende_bottom_ausgabe = false, nur_abstands_ermittlung = false,
       nur_teil_init = false, mark_outl_tmp = false, mark_outl = false,
       ausgabe_hb_ohne_begrenzung = false;
  // The markup renderer's font record: when set, font operations work on it instead of the
  // canvas font, and font_changed says the selected font must be made again.
  std::unique_ptr<font_rec_t> select_font_char;
  bool font_changed = false;
  std::unique_ptr<TFont> font_handle;  // the font made from select_font_char
  int32_t direction = 0;               // of font_handle: 0 horizontal, 1 vertical
  uint32_t Fehler_Nr = 0;
  bool isPolarKoord = false;
  std::unique_ptr<QImage> im_buffer;
  int32_t pen_width_nom = 0;  // > 0: the line width GetPenWidth reports
  int32_t AnzKennwZeilen = 0;
  ag_for_clipboard_t ag_for_clipboard = afcNone;
  std::string clipboard_str;
  bool TransferGrafikInfo = false;
  std::shared_ptr<void> DetailedGrafikInfo;  // the graphic-info transfer object
  void* VDA5_GrCtrl = nullptr;  // no type is defined for it; nothing here sets or reads it
  int32_t StyleSheetId = 0;
  std::shared_ptr<void> EmbeddedGrImages;

  gr_handle_ges_t();
  ~gr_handle_ges_t();
  gr_handle_ges_t(gr_handle_ges_t&&) noexcept;
  gr_handle_ges_t& operator=(gr_handle_ges_t&&) noexcept;
};

// One axis of a graphic.
struct achsen_rec_t {
  double anf_v = 0, end_v = 0, delta_v = 0;
  double anf_f = 0, end_f = 0;      // function-scale ends
  double anf_w = 0, end_w = 0;      // value-scale ends
  double grenze_un = 0, grenze_ob = 0;
  int32_t nkst = 0;                 // decimals
  int32_t teilung_art = 0, netz_art = 0, anz_teilstriche = 0;
  std::string skalen_txt;           // label text
  int32_t abstand_text = 0, abstand_skala = 0;
  TRect text_rect, titel_rect;
  double (*skalen_funktion)(double) = nullptr;
  double (*skalen_funktion_inv)(double) = nullptr;
  bool gespiegelt = false;
};

struct gr_zoom_t {
  bool zoom_x1_b = false, zoom_x2_b = false, zoom_y1_b = false, zoom_y2_b = false,
       zoom_z1_b = false, zoom_z2_b = false;
  double anf_zoom_x1_v = 0, end_zoom_x1_v = 0, anf_zoom_x2_v = 0, end_zoom_x2_v = 0,
         anf_zoom_y1_v = 0, end_zoom_y1_v = 0, anf_zoom_y2_v = 0, end_zoom_y2_v = 0,
         anf_zoom_z1_v = 0, end_zoom_z1_v = 0, anf_zoom_z2_v = 0, end_zoom_z2_v = 0;
};

struct Pic_p_t {
  TPoint p[8]{};
};

struct gr_data_t {
  int32_t Prev_wert_st_nr_x = 0, Prev_wert_st_nr_y = 0, wert_st_nr_x = 0, wert_st_nr_y = 0;
  int32_t WertNr_ag_art = 0, WertKFeld = 0, WertKFeldSubKey = 0;
  bool IsResizing = false;
  int32_t Attribut = 0;
  int32_t Pic_in_left = 0, Pic_in_top = 0, Pic_in_width = 0, Pic_in_height = 0;
  Pic_p_t Pic_p, Pic_a_p;
  int32_t a_max_x = 0, a_max_y = 0, a_li = 0, a_re = 0, a_ob = 0, a_un = 0;
  bool a_li_fix = false, a_re_fix = false, a_ob_fix = false, a_un_fix = false;
  bool skalen_immer_zeichnen = false, skalen_gezeichnet = false, skalen_gezeichnet_bild_1 = false,
       skalen_syncron = false;
  achsen_rec_t x_achsen_rec, y_achsen_rec, z_achsen_rec, w_achsen_rec, x_achsen_rec_qrk_zu;
  gr_zoom_t gr_zoom;
  bool skalen_sichtbar_b = false, Label_Sichtbar = false, transformiert = false,
       quantile_info_b = false, regression_info_b = false;
  int32_t a_header = 0, a_bottom = 0;
  int32_t anzeige_begrenzung_art_aktiv = 0;
  bool keine_symbol_size_anpassung = false, ag_in_matrix = false;
  int32_t werte_art_key_qrk_return = 0;
};

// Selection and axis state of one graphic.
struct gr_handle_t {
  TTMGNode *TMGNode_grp = nullptr, *TMGNode_x = nullptr, *TMGNode_y = nullptr,
           *TMGNode_z = nullptr, *TMGNode_w = nullptr;  // not owned
  int32_t PartNr_MarkStart = 0, GroupNr_MarkStart = 0, CharNr_MarkStart = 0, ValueNr_MarkStart = 0;
  int32_t PartNr_MarkEnd = 0, GroupNr_MarkEnd = 0, CharNr_MarkEnd = 0, ValueNr_MarkEnd = 0;
  bool WertNrAlsStprNr = false, draw_no_data = false, GetPosition = false, found = false;
  int32_t x = 0, y = 0;
  int32_t PartNrOut_x = 0, GroupNrOut_x = 0, CharNrOut_x = 0, ValueNrOut_x = 0;
  int32_t PartNrOut_y = 0, GroupNrOut_y = 0, CharNrOut_y = 0, ValueNrOut_y = 0;
  uint8_t ValueNrArt_out_x = 0;
  int32_t AusgabepunktFeldArtOut = 0;
  int64_t AusgabepunktFeldOut = 0;
  int32_t AusgabepunktOut = 0, AusgabepunktSukeyOut = 0;
  // No types are defined for them; nothing here sets or reads them.
  void* PSR = nullptr;
  void *p_achsen_li = nullptr, *p_achsen_re = nullptr, *p_achsen_ob = nullptr,
       *p_achsen_un = nullptr;
  gr_data_t data;
  int32_t tag = 0, tag_1 = 0;
};

void InitBackGroundRec(back_ground_rec_t& r);
void InitPicFrame(pic_frame_t& r);
void InitFormat123(format_123_t& r);
void FreeFormat123(format_123_t& r);  // both separators all zeros
void InitPrintSettingsRec(print_settings_rec_t& r);

// Releases what the record owns, then every default; copies are taken after their source is set.
void InitGrIni(gr_ini_t& ini);
// Releases the picture names, output items, separators, compatibility texts and the tree's
// node filters (lsrList nil afterwards).
void FreeGrIniContent(gr_ini_t& ini);
// Copies of the settings into and out of a context; the node filters are copied, never shared.
void SetGrIni(gr_handle_ges_t& ctx, const gr_ini_t& ini);
void GetGrIni(const gr_handle_ges_t& ctx, gr_ini_t& ini);

// Frees what the context holds and sets every reset value (settings by InitGrIni).
void InitGrHandleGes(gr_handle_ges_t& ctx);
std::unique_ptr<gr_handle_ges_t> NewGrHandleGes();  // allocated and reset
// Frees the lists, the filter, the buffer, the info object and the settings' content, then the
// context; ctx is nil afterwards (nothing for nil).
void DisposeGrHandleGes(std::unique_ptr<gr_handle_ges_t>& ctx);
// The target of the next outputs (not owned); the reference text height starts again.
void SetGrHandleGesCanvas(gr_handle_ges_t& ctx, TDrawTarget* canvas);

void InitGrHandle(gr_handle_t& handle);
void InitGrData(gr_handle_t& handle);
void DisposeGrHandle(std::unique_ptr<gr_handle_t>& handle);

}  // namespace lorvik
