// Chart display settings: defaults and releases.
#include "charts/graf_rec.h"

namespace lorvik {

// Assigning a fresh record first clears whatever an earlier use left in members that are not set
// below. The style and the drawing procedure are separate members and both are set here; nothing
// in this function derives one from the other.
void InitSymbolRec(symbol_rec_t& rec) {
  rec = symbol_rec_t{};
  rec.style = symbol_cross_d_c;
  rec.size = 3;
  InitPenRecDefault(rec.pen_rec);
  rec.brush_rec.Color = 0x008000;
  rec.brush_rec.Style = bsSolid;
  rec.color_art = 0;
  rec.symbol_procedure = DrawSymbolCross;
  // the constant default frame: pen key 1, black, width 1, solid, visible; white background
  rec.frame_rec = frame_rec_t{};
  // The values are positional, so they depend on the member order of pen_rec_t.
  rec.frame_rec.pen_rec = pen_rec_t{1, 0, 1, 0, true, 0};
  rec.frame_rec.bk_Color_start = 0xFFFFFF;
  rec.frame_rec.bk_Color_end = 0xFFFFFF;
  rec.frame_rec.bk_style = 9;
  rec.frame_rec.bk_color_change_mode = 0;
}

// Base state of a display record, on which the statistic lines are built. The output code is not
// chosen here; InitAnzeigeRecKey or Line adds it afterwards.
void InitAnzeigeRec(anzeige_rec_t& rec) {
  rec = anzeige_rec_t{};
  rec.darstellung_art = 5;
  rec.ausgabe_art = 1;
  rec.text_pos_art = 1;
  InitPenRecDefault(rec.pen_line);
  InitSymbolRec(rec.symbol);
  rec.zg3 = kRecordCheckWord;
}

// The reset has to come first, since it replaces the whole record and would wipe the two codes.
void InitAnzeigeRecKey(anzeige_rec_t& rec, int32_t kennung, int32_t subKennung) {
  InitAnzeigeRec(rec);
  rec.ausgabe_kennung = kennung;
  rec.ausgabe_sub_kennung = subKennung;
}

// Sets the common members, then lets the kind replace the leading label fields. A kind outside 1
// to 4 is accepted and leaves the common defaults in place.
void InitBeschrArtRec(beschr_art_rec_t& rec, int32_t kind) {
  rec.art = 1;
  rec.direction = 0;
  rec.AnzahlZusatzdatenfelder = 0;
  rec.SpaltennummerImKatalog = 0;
  rec.skala_zeichnen = true;
  rec.trennzeichen = " / ";
  rec.SkalaAusrichten = false;
  rec.MitAusgabepunktName = false;
  // Each field gets the neutral entry first because the cases overwrite only some of them: kind 3
  // sets fields 0 and 1, and the others keep output point 0.
  for (auto& k : rec.k_fields) k = beschr_ag_rec_t{1, 0, 1, 4};
  switch (kind) {
    case 1:
    case 2:
      rec.k_fields[0] = {1, 2001, 1, 4};
      rec.k_fields[1] = {1, 2002, 1, 4};
      break;
    case 3:
      rec.k_fields[0] = {3, 10000, 1, 4};
      rec.k_fields[1] = {3, 6, 1, 4};
      break;
    case 4:
      // This kind also replaces the separator set above, and it fills six fields, so k_fields must
      // have at least six elements.
      rec.trennzeichen = " = ";
      rec.k_fields[0] = {3, 10000, 1, 6};
      rec.k_fields[1] = {3, 1, 3, 6};
      rec.k_fields[2] = {3, 8099, 3, 6};
      rec.k_fields[3] = {3, 80001, 1, 4};
      rec.k_fields[4] = {3, 80004, 3, 4};
      rec.k_fields[5] = {3, 80005, 2, 516};
      break;
    default:
      break;
  }
}

void InitMmLegendeBeschrArtRec(MmLegende_beschr_art_rec_t& rec) {
  rec.Art = 0;
  rec.trennzeichen = " / ";
  for (auto& k : rec.k_fields) k = beschr_ag_rec_t{1, 0, 1, 4};
  // Only the output point changes; the other members keep the values from the loop.
  rec.k_fields[0].AusgabePunkt = 2001;
  rec.k_fields[1].AusgabePunkt = 2002;
}

void InitAchsenIni(achsen_ini_t& rec) { rec = achsen_ini_t{true, 1, 0, 2, false}; }

namespace {

// An index outside the table is not an error: the brush keeps its default colour but still becomes
// solid and gets the check word.
void InitBrush(brush_rec_t& brush, const TColor* colors, int count, int index) {
  brush = brush_rec_t{};
  if (index >= 0 && index < count) brush.Color = colors[index];
  brush.Style = bsSolid;
  brush.zg3 = kRecordCheckWord;
}

// A statistic line: reset, then code, output kind and pen.
void Line(anzeige_rec_t& r, int32_t code, int32_t art, TColor color, uint8_t style, int32_t width) {
  // Must run before the assignments below because it replaces the record. Members not passed in,
  // such as darstellung_art 5 and the symbol, come from this reset.
  InitAnzeigeRec(r);
  r.ausgabe_kennung = code;
  r.ausgabe_art = art;
  r.pen_line.Color = color;
  r.pen_line.Style = style;
  r.pen_line.Width = width;
}

// A line as another: a copy with its own code and output kind.
void As(anzeige_rec_t& r, const anzeige_rec_t& source, int32_t code, int32_t art) {
  // Copies the pen, symbol and display kind as they are at this moment, so the source must be set
  // up first and later changes to it do not carry over.
  r = source;
  r.ausgabe_kennung = code;
  r.ausgabe_art = art;
}

}  // namespace

// Repeats its ten colours: index 12 gives 12 % 10 = 2, hence 0x000080. Negative indexes are mapped
// to -1 beforehand, because -10 % 10 is 0 and would otherwise select the first colour.
void InitAreaBrush(brush_rec_t& brush, int index) {
  static constexpr TColor k[] = {0x008000, 0x800000, 0x000080, 0x00FFFF, 0xFF0000,
                                 0x00FF00, 0x808080, 0x800080, 0x000000, 0x0000FF};
  InitBrush(brush, k, 10, index < 0 ? -1 : index % 10);
}

// Does not wrap like InitAreaBrush: from index 4 on, the brush keeps its default colour.
void InitAreaBrushBW(brush_rec_t& brush, int index) {
  static constexpr TColor k[] = {0x008000, 0x0000FF, 0x800000, 0x808080};
  InitBrush(brush, k, 4, index);
}

// Also without wrapping, but the table itself repeats: entries 6 to 8 equal entries 0 to 2.
void InitAreaBrushSO(brush_rec_t& brush, int index) {
  static constexpr TColor k[] = {0x0000FF, 0x00FFFF, 0x008000, 0x00FF00, 0x0000FF,
                                 0x000080, 0x0000FF, 0x00FFFF, 0x008000};
  InitBrush(brush, k, 9, index);
}

// Empties the contents and the ExternAvail flag only; the module, subtype and other selection
// members keep their values.
void ClearKeyInfo(KeyInfo_t& info) {
  info.NameOfField.clear();
  info.FieldValue.clear();
  info.DefaultValue.clear();
  info.SubKeyList.clear();
  info.Formula.clear();
  info.Description.clear();
  info.ExternAvail = false;
}

// Clears texts and key contents but leaves colours, pens and numbers alone, so the record needs
// InitGrafRec before it has defaults again.
void FreeGrafRecContent(graf_rec_t& g) {
  for (beschr_art_rec_t* b : {&g.beschr_art_rec_1, &g.beschr_art_rec_2, &g.beschr_art_rec_3, &g.beschr_art_rec_h})
    b->trennzeichen.clear();
  g.beschr_art_rec_MmLegende.trennzeichen.clear();
  ClearKeyInfo(g.KeyInfo);
  g.CompatStr.clear();
  g.CompatStr_Keys.clear();
  for (auto& s : g.list_search_rec.teil_select) s.select_field_cont.clear();
  for (auto& s : g.list_search_rec.merkmal_select) s.select_field_cont.clear();
  g.KonfigInfo.clear();
}

// With full set, the whole record is emptied first. Without it, members that are not assigned
// below survive, among them CompatStr, CompatStr_Keys, KonfigInfo and the search filters, while
// KeyInfo and the display settings are reset in both cases.
void InitGrafRec(graf_rec_t& g, bool full) {
  if (full) {
    FreeGrafRecContent(g);
    g = graf_rec_t{};
  }
  ClearKeyInfo(g.KeyInfo);
  g.KeyInfo = KeyInfo_t{};
  g.KeyInfo.IsFieldAvailable = true;
  g.KeyInfo.TMG_grafik_typ = 1;
  g.KeyInfo.Modul = AllModulKeys();
  // The bits are added to the empty sets of the new KeyInfo_t, so these loops must stay after that
  // assignment.
  for (int m = 0; m <= 6; ++m) g.KeyInfo.MerkmalArt.set(static_cast<size_t>(m));
  for (int t : {1, 2, 3, 4, 5, 22, 42, 51, 52, 55, 56, 57, 65, 66, 72, 73, 81, 82, 83, 84, 103, 104, 108})
    g.KeyInfo.SubTypes.set(static_cast<size_t>(t));
  for (int t = 90; t <= 100; ++t) g.KeyInfo.SubTypes.set(static_cast<size_t>(t));
  g.KeyInfo.ExternAvail = false;
  g.KeyInfo.not_for_report = false;
  g.KeyInfo.FunctionType = TActionFunctionType::aft0;  // unknown

  Line(g.gw_anzeigen_art, 2011, 1, 0x0000FF, psSolid, 2);
  Line(g.u_innen_anzeigen_art, 2031, 3, 0x8080C8, psSolid, 2);
  Line(g.u_aussen_anzeigen_art, 2032, 3, 0x8080C8, psSolid, 2);
  Line(g.nat_gw_anzeigen_art, 2012, 1, 0x0000FF, psDash, 1);
  Line(g.schrott_gw_anzeigen_art, 2021, 1, 0x0000FF, psSolid, 2);
  Line(g.nat_schrott_gw_anzeigen_art, 2022, 1, 0x0000FF, psDash, 1);
  Line(g.up_op_anzeigen_art, 2401, 3, 0xFF0000, psDashDot, 1);
  Line(g.up_op_zw_anzeigen_art, 2402, 1, 0xFF0000, psDot, 1);
  // Has to follow the Line call, whose reset puts 5 here.
  g.up_op_zw_anzeigen_art.darstellung_art = 1;
  Line(g.sollwert_anzeigen_art, 2051, 1, 0xFF0000, psDashDotDot, 1);
  Line(g.nennmass_anzeigen_art, 2052, -1, 0xFF0000, psDashDotDot, 1);
  Line(g.mw_anzeigen_art, 1000, 1, 0xFF0000, psDashDotDot, 1);
  // The mean line must already be complete, since its pen is copied; only the code and output kind
  // differ.
  As(g.med_anzeigen_art, g.mw_anzeigen_art, 1100, -1);
  As(g.T_anzeigen_art, g.mw_anzeigen_art, 1500, 1);
  Line(g.gc_x_anzeigen_art, 2311, 1, 0x0000FF, psDashDotDot, 1);
  Line(g.gc_bereiche_anzeigen_art, 2312, 1, 0x0000FF, psDashDot, 1);
  Line(g.xmin_anzeigen_art, 1200, -1, 0xFF0000, psDot, 1);
  Line(g.xmax_anzeigen_art, 1300, -1, 0xFF0000, psDot, 1);
  As(g.wert_un_ob_anzeigen_art, g.up_op_anzeigen_art, 2410, -1);
  // A copy of a copy: the pen set for mw_anzeigen_art arrives here through T_anzeigen_art, so
  // moving any of these calls ahead of its source would lose it.
  As(g.t0_anzeigen_art, g.T_anzeigen_art, 6101, 1);
  Line(g.one_part_gw_anzeigen_art, 2111, -1, 0x0000FF, psSolid, 2);
  Line(g.five_part_gw_anzeigen_art, 2112, -1, 0x0000FF, psSolid, 2);
  Line(g.plausi_gw_anzeigen_art, 2024, 0, 0x00FFFF, psSolid, 2);
  Line(g.k_L10Cond_gw_art, 2026, 0, 0x800080, psSolid, 2);
  Line(g.k_stat_tol_gw_art, 2027, 0, 0x800080, psSolid, 2);
  Line(g.spc_ew_alarm_grenzen_anzeigen_art, 3001, -1, 0x0000FF, psDash, 2);
  Line(g.spc_ew_warn_grenzen_anzeigen_art, 3002, -1, 0xFF00FF, psDot, 2);
  Line(g.anforderung_grenzen_anzeigen_art, 4001, -1, 0x0000FF, psDash, 2);
  Line(g.T_mitte_anzeigen_art, 2053, -1, 0x0000FF, psDashDotDot, 2);
  Line(g.akg_gw_anzeigen_art, 2023, 0, 0x0000FF, psSolid, 2);
  Line(g.fence_anzeigen_art, 2054, -1, 0x0000FF, psDash, 1);
  Line(g.q50_anzeigen_art, 2400, -1, 0xFF0000, psDashDot, 1);

  // For each of these pens the default comes first and the colour or style second, as the default
  // would overwrite them.
  InitPenRecDefault(g.scale_line_pen);
  g.scale_line_pen.Color = 0;
  InitPenRecDefault(g.netz_line_pen);
  g.netz_line_pen.Color = 0x808080;
  InitPenRecDefault(g.netz_line_pen_zw);
  g.netz_line_pen_zw.Color = 0xC0C0C0;
  g.netz_line_pen_zw.Style = psDot;
  g.netz_art_x_y = 1;
  for (auto& a : g.w_achsen_ini_a) InitAchsenIni(a);
  // Kinds 1 and 2 give identical contents; kinds 3 and 4 choose other label fields.
  InitBeschrArtRec(g.beschr_art_rec_1, 1);
  InitBeschrArtRec(g.beschr_art_rec_2, 2);
  InitBeschrArtRec(g.beschr_art_rec_3, 3);
  InitBeschrArtRec(g.beschr_art_rec_h, 4);
  for (auto& p : g.pen_lines) InitPenRecDefault(p);
  InitPenRecDefault(g.pen_line_verteilung_or_ma);
  g.pen_line_verteilung_or_ma.Color = 0x0000FF;
  for (auto& s : g.symbols) InitSymbolRec(s);
  for (auto& s : g.symbols_zus) InitSymbolRec(s);
  for (symbol_rec_t* s : {&g.symbol_ogw, &g.symbol_ugw, &g.symbol_og_spc_ew_alarm, &g.symbol_ug_spc_ew_alarm,
                          &g.symbol_og_schrott, &g.symbol_ug_schrott, &g.symbol_mark})
    InitSymbolRec(*s);
  InitMmLegendeBeschrArtRec(g.beschr_art_rec_MmLegende);
  g.darstellung_art = 21;
  g.relativ_absolut_skala_init = 0;
  g.skalierungs_art = 1;
  g.ver_darstellung = 0;
  g.gr_ver = gr_ver_t{};
  g.regression_anzeigen = false;
  g.quantile_anzeigen = false;
  g.prozent_ppm_absolut = 1;
  g.anzeige_begrenzung_art_tol = -50;
  g.anzeige_begrenzung_art_qrk_l = -50;
  g.anzeige_begrenzung_art_qrk_s = -50;
  g.anzeige_begrenzung_art_ext = 0;
  g.anzeige_begrenzung_abs_un = 0.0;
  g.anzeige_begrenzung_abs_ob = 100.0;
  g.anzeige_begrenzung_rel_un = -0.1;
  g.anzeige_begrenzung_rel_ob = 0.1;
  g.AchsenSkalaMaxStellen = 5;
  g.n_k_char_zoom = false;
  g.n_k_char_zoom_laenge = 25;
  g.n_k_char_zoom_anf = 1;
  InitColorGwRec(g.color_gw_rec);
  // The array position serves as the colour index. Elements past the tenth repeat colours here,
  // whereas in the next two arrays elements beyond the table would keep the default brush colour.
  for (size_t i = 0; i < g.areabrush.size(); ++i) InitAreaBrush(g.areabrush[i], static_cast<int>(i));
  for (size_t i = 0; i < g.areabrush_bw.size(); ++i) InitAreaBrushBW(g.areabrush_bw[i], static_cast<int>(i));
  for (size_t i = 0; i < g.areabrush_so.size(); ++i) InitAreaBrushSO(g.areabrush_so[i], static_cast<int>(i));
  Line(g.up_op_schaetzer_anzeigen_art, 2403, -3, 0xFF0000, psDashDot, 1);
  // Unlike up_op_zw_anzeigen_art, this line keeps darstellung_art 5 from the reset.
  Line(g.up_op_schaetzer_zw_anzeigen_art, 2404, 1, 0xFF0000, psDot, 1);
  g.zg3 = kRecordCheckWord;
}

}  // namespace lorvik
