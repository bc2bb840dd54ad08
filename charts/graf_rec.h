// How one chart shows its data (`graf_rec_t`): statistic lines with pen and symbol, plot
// symbols, grid pens, axis labelling, display limits, traffic-light colours and area brushes,
// with every default; and the sub-records other graphics reuse.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "charts/draw_ops.h"
#include "core/kfield_types.h"
#include "core/list_search_rec.h"
#include "graphics/graphic_records.h"

namespace lorvik {

// TSymbolStyles: 41 values from symbol_nichts_c (0); the diagonal cross is 6.
inline constexpr int32_t symbol_nichts_c = 0;
inline constexpr int32_t symbol_cross_d_c = 6;

// A bare record has style symbol_nichts_c and a null symbol_procedure, so it names no drawing
// routine until an init routine fills it. The tests find DrawSymbolCross and size 3 in
// gw_anzeigen_art after a full reset.
struct symbol_rec_t {
  int32_t style = symbol_nichts_c;
  int32_t size = 0;
  pen_rec_t pen_rec;
  brush_rec_t brush_rec;
  int32_t color_art = 0;
  frame_rec_t frame_rec;
  bool aktiv = false;
  symbol_procedure_t symbol_procedure = nullptr;
  // Copying the record copies just this pointer, so the string has to outlive the copies that are
  // still read.
  const std::string* p_Text = nullptr;  // not owned
};

// One statistic line of a chart.
struct anzeige_rec_t {
  int32_t ausgabe_kennung = 0;  // statistic value type (the codes of StatValueTypeMarkup)
  int32_t ausgabe_sub_kennung = 0;
  int32_t ausgabe_art = 0;
  int32_t darstellung_art = 0;
  int32_t text_pos_art = 0;
  pen_rec_t pen_line;
  symbol_rec_t symbol;
  // After a full InitGrafRec the tests expect 0x014FE030 in the lines that got a statistic code
  // and 0 in CustomLimits_anzeigen_art, whose code is 0.
  int32_t zg3 = 0;
};

// k_r_v_key has to be read first, since the numbers below mean different things for a
// characteristic field and for a statistic item.
struct beschr_ag_rec_t {
  uint8_t k_r_v_key = 0;  // 1 characteristic field, 3 value or statistic item
  int32_t AusgabePunkt = 0;
  int32_t AusgabeSubPunkt = 0;
  int64_t AusgabeArt = 0;
};

// The label has ten fixed item slots, with trennzeichen as the text between items. A slot that was
// not filled keeps k_r_v_key 0, which is neither of the two listed kinds.
struct beschr_art_rec_t {
  bool skala_zeichnen = false;
  int32_t art = 0;
  int32_t AnzahlZusatzdatenfelder = 0;
  int32_t SpaltennummerImKatalog = 0;
  int32_t direction = 0;
  std::string trennzeichen;
  std::array<beschr_ag_rec_t, 10> k_fields{};
  bool MitAusgabepunktName = false;
  bool SkalaAusrichten = false;
};

// Same separator and ten slots as beschr_art_rec_t but an unrelated type, so a change to the slots
// there does not reach this one or its own init routine.
struct MmLegende_beschr_art_rec_t {
  int32_t Art = 0;
  std::string trennzeichen;
  std::array<beschr_ag_rec_t, 10> k_fields{};
};

struct achsen_ini_t {
  bool skalen_werte = false;
  int32_t achsen_pos = 0;
  int32_t beschr_stil = 0;
  int32_t skala_art = 0;
  bool skala_visible = false;
};

struct achse_abstand_rec_t {
  bool fix = false;
  int32_t abstand = 0;
};

// spNoMirror is 0, so a zeroed record means no mirroring. The enumerators are unscoped and
// therefore visible in the whole namespace.
enum tSpiegelung : int32_t { spNoMirror, spMirror, spMirrorOnK2203 };

struct value_select_rec_t {
  bool use_in_tol = false, use_out_tol = false, with_events = false, by_measure_tol = false,
       by_point_rating = false;
  uint32_t rating_set = 0;
  std::string WertNrZuordList;
  int32_t IdZusatzdatenFeld = 0;
};

struct gr_ver_t {
  std::string selected;
  int32_t offset_mode = 0;
};

// Assigning one record to another copies the texts and arrays by value, while p_Text inside the
// symbols is shared. The initialisers here are not the working defaults: anzeige_begrenzung_rel_un
// starts at 0 and InitGrafRec makes it -0.1. A field added here has to be added to InitGrafRec
// too, or a partial reset leaves its old value.
struct graf_rec_t {
  // The statistic codes set here have a markup in StatValueTypeMarkup: 2011 in gw_anzeigen_art
  // becomes "#(s2000)#(t)#(s1100)", and 1000 in mw_anzeigen_art becomes an overlined x.
  anzeige_rec_t gw_anzeigen_art, u_innen_anzeigen_art, u_aussen_anzeigen_art, nat_gw_anzeigen_art,
      schrott_gw_anzeigen_art, nat_schrott_gw_anzeigen_art, up_op_anzeigen_art, up_op_zw_anzeigen_art,
      sollwert_anzeigen_art, nennmass_anzeigen_art, mw_anzeigen_art, med_anzeigen_art, T_anzeigen_art,
      gc_x_anzeigen_art, gc_bereiche_anzeigen_art, xmin_anzeigen_art, xmax_anzeigen_art,
      wert_un_ob_anzeigen_art, t0_anzeigen_art, one_part_gw_anzeigen_art, five_part_gw_anzeigen_art,
      plausi_gw_anzeigen_art, k_L10Cond_gw_art, k_stat_tol_gw_art, spc_ew_alarm_grenzen_anzeigen_art,
      spc_ew_warn_grenzen_anzeigen_art, anforderung_grenzen_anzeigen_art, T_mitte_anzeigen_art,
      akg_gw_anzeigen_art, fence_anzeigen_art, CustomLimits_anzeigen_art, CustomCenter_anzeigen_art,
      q50_anzeigen_art;
  pen_rec_t scale_line_pen, netz_line_pen, netz_line_pen_zw;
  int32_t netz_art_x_y = 0;
  tSpiegelung Spiegeln_X = spNoMirror, Spiegeln_Y = spNoMirror, Spiegeln_Z = spNoMirror;
  std::array<achsen_ini_t, 6> w_achsen_ini_a{};
  // The first label has no use flag, whereas 2, 3 and h are paired with a _verwenden flag that
  // starts false.
  beschr_art_rec_t beschr_art_rec_1, beschr_art_rec_2;
  bool beschr_art_rec_2_verwenden = false;
  beschr_art_rec_t beschr_art_rec_3;
  bool beschr_art_rec_3_verwenden = false;
  beschr_art_rec_t beschr_art_rec_h;
  bool beschr_art_rec_h_verwenden = false;
  std::array<pen_rec_t, 21> pen_lines{};
  pen_rec_t pen_line_verteilung_or_ma;
  std::array<symbol_rec_t, 21> symbols{};
  symbol_rec_t symbol_ogw, symbol_ugw, symbol_og_spc_ew_alarm, symbol_ug_spc_ew_alarm, symbol_og_schrott,
      symbol_ug_schrott, symbol_mark;
  std::array<symbol_rec_t, 21> symbols_zus{};
  MmLegende_beschr_art_rec_t beschr_art_rec_MmLegende;
  int32_t darstellung_art = 0;
  // Not the same field as relativ_absolut_skala_int further down. The names differ by one letter
  // and both are int32_t, so a mix-up compiles.
  int32_t relativ_absolut_skala_init = 0;
  int32_t skalierungs_art = 0;
  bool absolut_keine_beschriftung = false;
  achse_abstand_rec_t Achsen_links_fix, Achsen_rechts_fix;
  bool ordinalkatalag_komplett_anzeigen = false;
  int32_t symbol_size_ur = 0;
  int32_t ver_darstellung = 0;
  gr_ver_t gr_ver;
  bool regression_anzeigen = false, quantile_anzeigen = false;
  int32_t prozent_ppm_absolut = 0;
  int32_t anzeige_begrenzung_art_tol = 0;
  bool AusreisserBeruecksichtigen = false;
  // Negative values are in use: a full reset leaves anzeige_begrenzung_art_qrk_s at -50.
  int32_t anzeige_begrenzung_art_qrk_l = 0, anzeige_begrenzung_art_qrk_s = 0, anzeige_begrenzung_art_ext = 0;
  double anzeige_begrenzung_abs_un = 0, anzeige_begrenzung_abs_ob = 0, anzeige_begrenzung_rel_un = 0,
         anzeige_begrenzung_rel_ob = 0;
  bool angleichung_x_achsen_b = false, angleichung_y_achsen_b = false;
  int32_t AchsenSkalaMaxStellen = 0;
  bool n_k_char_zoom = false;
  int32_t n_k_char_zoom_laenge = 0, n_k_char_zoom_anf = 0;
  bool min_max_werte_achse_b = false;
  double min_werte_achse = 0, max_werte_achse = 0;
  int32_t anz_mm_per_page = 0;
  list_search_rec_t list_search_rec;
  value_select_rec_t value_select_rec;
  bool normiert_b = false;
  int32_t SollwertSource = 0;
  bool gruppe_darstellen = false;
  bool use_global_color_gw_rec_b = false;
  color_gw_rec_t color_gw_rec;
  int32_t report_mode = 0, n_k_char_zoom_max = 0, config_key = 0, config_sub_key = 0, gc_typ_4_ausgabe = 0,
          relativ_absolut_skala_int = 0;
  KeyInfo_t KeyInfo;
  int32_t Grafik_Key_Cache = 0, Grafik_Sub_Key_Cache = 0, Config_key_Cache = 0, Config_sub_key_Cache = 0;
  std::string CompatStr, CompatStr_Keys;
  // Indexes 0 to 20 take their colour modulo 10, so areabrush[20] has the colour of areabrush[0].
  // The two lists below do not repeat in this way.
  std::array<brush_rec_t, 21> areabrush{};
  std::array<brush_rec_t, 4> areabrush_bw{};
  std::array<brush_rec_t, 9> areabrush_so{};
  std::string KonfigInfo;
  anzeige_rec_t up_op_schaetzer_anzeigen_art, up_op_schaetzer_zw_anzeigen_art;
  int32_t zg3 = 0;
};

void InitSymbolRec(symbol_rec_t& rec);
void InitAnzeigeRec(anzeige_rec_t& rec);
void InitAnzeigeRecKey(anzeige_rec_t& rec, int32_t kennung, int32_t subKennung);
void InitBeschrArtRec(beschr_art_rec_t& rec, int32_t kind);  // kinds 1..4
void InitMmLegendeBeschrArtRec(MmLegende_beschr_art_rec_t& rec);
void InitAchsenIni(achsen_ini_t& rec);
void InitAreaBrush(brush_rec_t& brush, int index);    // colour by index modulo 10
// An index outside the range gives colour 0 but still sets other fields such as zg3.
void InitAreaBrushBW(brush_rec_t& brush, int index);  // 0..3
void InitAreaBrushSO(brush_rec_t& brush, int index);  // 0..8
// Clears the texts of a K-field description and ExternAvail.
void ClearKeyInfo(KeyInfo_t& info);
// full: releases the texts and starts from zero; otherwise every field that the reset does not
// set keeps its value (node filter, configuration numbers, mirroring, compatibility texts ...).
void InitGrafRec(graf_rec_t& graf, bool full);
void FreeGrafRecContent(graf_rec_t& graf);

}  // namespace lorvik
