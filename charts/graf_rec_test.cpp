/*
 * Checks what InitGrafRec leaves in a chart record after a full and after a partial reset, and how
 * the brush routines behave outside their ranges. The first test compares the defaults field by
 * field, with a table for the statistic lines. The second changes fields of both kinds, resets
 * partially and then fully, and sees which changes survive. Each test builds its own data, so the
 * order of the tests does not matter.
 */
#include "charts/graf_rec.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(GrafRec, StatisticLinesAndDefaults) {
  graf_rec_t g;
  InitGrafRec(g, true);
  struct Row {
    const anzeige_rec_t* line;
    int32_t code, art;
    TColor color;
    uint8_t style;
    int32_t width;
  };
  // Colours are written 0xBBGGRR, so 0x0000FF is red and 0xFF0000 blue. A negative art is an
  // expected value, not an error mark.
  const Row rows[] = {
      {&g.gw_anzeigen_art, 2011, 1, 0x0000FF, psSolid, 2},
      {&g.nat_gw_anzeigen_art, 2012, 1, 0x0000FF, psDash, 1},
      {&g.mw_anzeigen_art, 1000, 1, 0xFF0000, psDashDotDot, 1},
      {&g.med_anzeigen_art, 1100, -1, 0xFF0000, psDashDotDot, 1},
      {&g.t0_anzeigen_art, 6101, 1, 0xFF0000, psDashDotDot, 1},
      {&g.wert_un_ob_anzeigen_art, 2410, -1, 0xFF0000, psDashDot, 1},
      {&g.spc_ew_warn_grenzen_anzeigen_art, 3002, -1, 0xFF00FF, psDot, 2},
      {&g.plausi_gw_anzeigen_art, 2024, 0, 0x00FFFF, psSolid, 2},
      {&g.up_op_schaetzer_anzeigen_art, 2403, -3, 0xFF0000, psDashDot, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.line->ausgabe_kennung, r.code);
    EXPECT_EQ(r.line->ausgabe_art, r.art) << r.code;
    EXPECT_EQ(r.line->pen_line.Color, r.color) << r.code;
    EXPECT_EQ(r.line->pen_line.Style, r.style) << r.code;
    EXPECT_EQ(r.line->pen_line.Width, r.width) << r.code;
    EXPECT_TRUE(r.line->pen_line.visible);
    EXPECT_EQ(r.line->darstellung_art, 5);
    EXPECT_EQ(r.line->text_pos_art, 1);
    EXPECT_EQ(r.line->zg3, 0x014FE030);
  }
  // This line differs from the table rows, which have darstellung_art 5.
  EXPECT_EQ(g.up_op_zw_anzeigen_art.darstellung_art, 1);
  // A line without a statistic code gets no zg3 mark either.
  EXPECT_EQ(g.CustomLimits_anzeigen_art.ausgabe_kennung, 0);
  EXPECT_EQ(g.CustomLimits_anzeigen_art.zg3, 0);
  const symbol_rec_t& s = g.gw_anzeigen_art.symbol;
  EXPECT_EQ(s.style, symbol_cross_d_c);
  EXPECT_EQ(s.size, 3);
  EXPECT_EQ(s.symbol_procedure, &DrawSymbolCross);
  EXPECT_EQ(s.frame_rec.bk_style, 9);
  EXPECT_EQ(s.frame_rec.pen_rec.k_ident, 1);
  EXPECT_EQ(s.brush_rec.Color, 0x008000);
  // 20 modulo 10 is 0, so the last brush repeats the first colour.
  EXPECT_EQ(g.areabrush[20].Color, 0x008000);
  EXPECT_EQ(g.areabrush[9].Color, 0x0000FF);
  EXPECT_EQ(g.areabrush_bw[3].Color, 0x808080);
  EXPECT_EQ(g.areabrush_so[5].Color, 0x000080);
  EXPECT_EQ(g.areabrush_so[8].zg3, 0x014FE030);
  EXPECT_EQ(g.netz_line_pen_zw.Style, psDot);
  EXPECT_EQ(g.netz_line_pen_zw.Color, 0xC0C0C0);
  EXPECT_EQ(g.pen_line_verteilung_or_ma.Color, 0x0000FF);
  EXPECT_EQ(g.beschr_art_rec_h.trennzeichen, " = ");
  EXPECT_EQ(g.beschr_art_rec_h.k_fields[5].AusgabeArt, 516);
  EXPECT_EQ(g.beschr_art_rec_3.k_fields[0].AusgabePunkt, 10000);
  EXPECT_EQ(g.beschr_art_rec_1.k_fields[9].AusgabeArt, 4);
  EXPECT_EQ(g.beschr_art_rec_MmLegende.k_fields[1].AusgabePunkt, 2002);
  EXPECT_TRUE(g.w_achsen_ini_a[5].skalen_werte);
  EXPECT_EQ(g.w_achsen_ini_a[5].skala_art, 2);
  EXPECT_EQ(g.darstellung_art, 21);
  EXPECT_EQ(g.anzeige_begrenzung_art_qrk_s, -50);
  EXPECT_DOUBLE_EQ(g.anzeige_begrenzung_rel_un, -0.1);
  EXPECT_EQ(g.n_k_char_zoom_laenge, 25);
  EXPECT_EQ(g.color_gw_rec.hi_start, 256);
  EXPECT_TRUE(g.KeyInfo.IsFieldAvailable);
  EXPECT_EQ(g.KeyInfo.TMG_grafik_typ, 1);
  modul_key_set_t modules;  // every program of the family, 99 included
  for (int m : {1, 10, 20, 26, 27, 30, 40, 50, 60, 70, 80, 90, 99}) modules.set(static_cast<size_t>(m));
  EXPECT_EQ(g.KeyInfo.Modul, modules);
  EXPECT_EQ(g.KeyInfo.MerkmalArt.count(), 7u);
  EXPECT_EQ(g.KeyInfo.SubTypes.count(), 34u);
  EXPECT_EQ(g.zg3, 0x014FE030);
}

TEST(GrafRec, PartialResetKeepsTheConfiguration) {
  graf_rec_t g;
  InitGrafRec(g, true);
  // These four changes are expected to survive a partial reset; the ones after them are expected
  // to be undone.
  g.list_search_rec.use_merkmalsart = true;
  g.config_key = 77;
  g.Spiegeln_Y = spMirror;
  g.CompatStr = "keep";
  g.mw_anzeigen_art.pen_line.Color = 0x123456;
  g.symbols[4].size = 9;
  g.areabrush[2].Color = 1;
  g.KeyInfo.NameOfField = "old";
  g.beschr_art_rec_1.trennzeichen = "|";
  InitGrafRec(g, false);
  EXPECT_TRUE(g.list_search_rec.use_merkmalsart);
  EXPECT_EQ(g.config_key, 77);
  EXPECT_EQ(g.Spiegeln_Y, spMirror);
  EXPECT_EQ(g.CompatStr, "keep");
  EXPECT_EQ(g.mw_anzeigen_art.pen_line.Color, 0xFF0000);
  EXPECT_EQ(g.symbols[4].size, 3);
  EXPECT_EQ(g.areabrush[2].Color, 0x000080);
  EXPECT_EQ(g.KeyInfo.NameOfField, "");
  EXPECT_EQ(g.beschr_art_rec_1.trennzeichen, " / ");
  // The full reset takes back the surviving changes as well.
  InitGrafRec(g, true);
  EXPECT_FALSE(g.list_search_rec.use_merkmalsart);
  EXPECT_EQ(g.config_key, 0);
  EXPECT_EQ(g.CompatStr, "");
}

TEST(GrafRec, AreaBrushesOutsideTheirListsHaveNoColour) {
  brush_rec_t b;
  // Starting from a value other than 0 shows that the 0 checked below is written by the init
  // routine and not left over.
  b.Color = 5;
  InitAreaBrushBW(b, 4);
  EXPECT_EQ(b.Color, 0);
  EXPECT_EQ(b.zg3, 0x014FE030);
  InitAreaBrushSO(b, -1);
  EXPECT_EQ(b.Color, 0);
}

}  // namespace
}  // namespace lorvik
