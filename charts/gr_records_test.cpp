/*
 * Checks the resets, copies and releases of the graphic settings, the drawing context and the
 * selection state. Expected defaults are written out as literals, so a changed default must be
 * changed here too. The copy test sends one settings record through a context into a third record,
 * then releases the three one after another to show that none shares storage with another. The
 * remaining tests fill or dirty a record first, because a reset or release of an untouched one
 * would prove little.
 */
#include "charts/gr_records.h"

#include <gtest/gtest.h>

#include "charts/value_lists.h"
#include "charts/werte_search.h"
#include "graphics/font_info.h"

namespace lorvik {
namespace {

// Converts the fixed-size character array of a font name to a string, so that it can be compared
// with a literal.
std::string Name(const font_rec_t& f) {
  std::string s;
  CharArrayToStr(f.Name, 31, s);
  return s;
}

// Reads the settings through a new context rather than from InitGrIni directly, so it also proves
// that creating a context resets the settings inside it.
TEST(GrHandleGes, ResetValues) {
  auto ctx = NewGrHandleGes();
  EXPECT_EQ(ctx->StyleSheetId, -1);
  EXPECT_EQ(ctx->werte_art_key_ur, -1);
  EXPECT_EQ(ctx->werte_art_key, 0);
  EXPECT_DOUBLE_EQ(ctx->Paint_max_x_l, 10000.0);
  EXPECT_DOUBLE_EQ(ctx->Paint_max_y_l, 10000.0);
  EXPECT_DOUBLE_EQ(ctx->scale_factor_x, 1.0);
  EXPECT_DOUBLE_EQ(ctx->scale_factor_y, 1.0);
  EXPECT_DOUBLE_EQ(ctx->print_faktor, 1.0);
  EXPECT_EQ(ctx->ag_for_clipboard, afcNone);
  const gr_ini_t& g = ctx->gr_ini;
  EXPECT_EQ(g.zg3, 0x014FE030);
  EXPECT_EQ(g.form_width, 400);
  EXPECT_EQ(g.form_height, 300);
  EXPECT_EQ(g.alpha_1, 70);
  EXPECT_EQ(g.beta_1, 320);
  EXPECT_EQ(g.fac_z, 5);
  EXPECT_DOUBLE_EQ(g.beta_rotation, 30.0);
  EXPECT_EQ(g.Color_art, 1);
  EXPECT_EQ(g.printer_pen_width, 2);
  EXPECT_EQ(g.tree_rec.width, 150);
  EXPECT_EQ(g.tree_rec.tree_color, 0xCAFFFF);
  EXPECT_EQ(Name(g.tree_rec.tree_font), "MS Sans Serif");
  EXPECT_DOUBLE_EQ(g.legende_rec.legende_rel_width, 0.25);
  EXPECT_EQ(g.legende_rec.hor_pos_legende, 2);
  EXPECT_EQ(Name(g.legende_rec.font_rec), "ARIAL");
  EXPECT_EQ(g.legende_rec.font_rec.Size, 8);
  EXPECT_EQ(g.font_info_rec.Size, 9);
  // These four fonts share one default, while the info font checked above is one size larger (9
  // against 8).
  for (const font_rec_t* f : {&g.font_rec, &g.font_Element_rec, &g.font_Grid_rec, &g.font_Grid_Kat_rec}) {
    EXPECT_EQ(Name(*f), "ARIAL");
    EXPECT_EQ(f->Size, 8);
  }
  EXPECT_EQ(g.header_rec.format_123.sub_format_array[0].AusgabeArt, 1);
  EXPECT_EQ(g.header_rec.format_123.sub_format_array[1].AusgabeArt, 4);
  // Only the header is checked for filled sub-formats; the legend uses the same type but its first
  // entry must stay at output kind 0.
  EXPECT_EQ(g.header_rec.format_123.sub_format_array[4].rel_len, -50);
  EXPECT_EQ(g.header_rec.format_123.sub_format_array[4].hor_justify, 6);
  EXPECT_EQ(g.legende_rec.format_123.sub_format_array[0].AusgabeArt, 0);
  // The separator is one space followed by a terminator, not an array full of spaces.
  EXPECT_EQ(g.header_rec.format_123.trenn_char_1[0], u' ');
  EXPECT_EQ(g.header_rec.format_123.trenn_char_1[1], u'\0');
  EXPECT_EQ(g.pic_frame_in.art, 1);
  EXPECT_FALSE(g.pic_frame_in.pen_frame.visible);
  EXPECT_EQ(g.pic_frame_in.back_ground.color_end, 0xFAC8C8);
  EXPECT_EQ(g.pic_frame_ges.back_ground.style, 112);
  EXPECT_EQ(g.pic_frame_mark_values.art, 0);
  EXPECT_EQ(g.pic_frame_mark_values_2.back_ground.color_end, 0xFADCDC);
  EXPECT_EQ(g.pic_frame_mark_values.back_ground.style, 111);
  EXPECT_EQ(g.BackWall.back_ground.color_end, 0xC8DCC8);
  EXPECT_EQ(g.BackWall.back_ground.style, 108);
  EXPECT_EQ(g.LeftWall.back_ground.style, 106);
  EXPECT_EQ(g.BottomWall.back_ground.color_end, 0x320000);
  EXPECT_EQ(g.BottomWall.back_ground.style, 102);
  EXPECT_TRUE(g.BackWall.pen_frame.visible);
  EXPECT_EQ(g.MatrixAufteilung_rec.PositionFarbe, 0x000080);
  EXPECT_EQ(g.pic_frame_WM_KatFields.art, 0);
  EXPECT_EQ(g.pic_frame_WM_KatFields.back_ground.style, 112);
  EXPECT_EQ(g.bild_aufteilungs_rec.anz_zeilen, 2);
  EXPECT_EQ(g.print_settings_rec.Hardcopy_Format, 1);
}

TEST(GrIni, DefaultOutputItemTexts) {
  gr_ini_t g;
  InitGrIni(g);
  // The texts are compared whole, so even a lost trailing comma or bracket fails the test.
  EXPECT_EQ(g.header_rec.ag_str,
            "[3,(-1),(-0,1,-100,1),(1,(1,117,,(100,100,240,230,230,230)),1)],[1,(-1),(-0,2,-100,2),()],[1,0,(1,(1001,0,0,),(4,6,24,(3,=,(25,0,2,),(50,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),),),),(-0,1,-50,1,),(),(1,1,0),][1,0,(1,(1002,0,0,),(4,6,24,(3,=,(25,0,2,),(50,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),),),),(-50,-,-100,-,),(),(1,1,0),][1,0,(1,(2001,0,0,),(4,6,24,(3,=,(25,0,2,),(50,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),),),),(-0,>,-50,>,),(),(1,1,0),][1,0,(1,(2002,0,0,),(4,6,24,(3,=,(25,0,2,),(50,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),),),),(-50,-,-100,-,),(),(1,1,0),]");
  EXPECT_EQ(g.legende_rec.ag_str,
            "[1,(2,(1000),(6,6)),(-2,1,-98,1),(1)],[1,(2,(1100),(6,6)),(-2,>,-98,>),(1)],[1,(2,(1200),(6,6)),(-2,>,-98,>),(1)],[1,(2,(1300),(6,6)),(-2,>,-98,>),(1)],[1,(2,(2300),(6,6)),(-2,>,-98,>),(1)],[1,(2,(5510),(6,6)),(-2,>,-98,>),(1)],[1,(2,(5500),(6,6)),(-2,>,-98,>),(1)],[1,(2,(6301),(6,6)),(-2,>,-98,>),(1)],[1,(2,(6302),(6,6)),(-2,>,-98,>),(1)],");
  EXPECT_EQ(g.bottom_rec.ag_str,
            "[3,(-1),(-0,1,-100,1),(1,(1,117,,(100,100,240,230,230,230)),1)],[1,(-1),(-0,1,-100,1),()],[1,0,(2,(15000,0,0,),(4,6,24,(3,=,(100,6,4,),(50,6,0,),(50,6,0,),(50,6,0,),(50,6,0,),),),),(-0,1,-100,1,),(),(1,1,0),]");
}

TEST(GrIni, ResetAndCopiesOwnTheirContent) {
  gr_ini_t mine;
  InitGrIni(mine);
  // Two filters are created but only the second gets text, so a copy that handled just the first
  // element would be noticed.
  mine.tree_rec.lsrList = std::make_unique<std::vector<list_search_rec_t>>(2);
  (*mine.tree_rec.lsrList)[1].teil_select[0].select_field_cont = "filter text long enough to be on the heap";
  mine.BackWall.back_ground.pic_file_name = "wall.png";
  mine.CompatStr = "x";
  auto ctx = NewGrHandleGes();
  SetGrIni(*ctx, mine);
  gr_ini_t back;
  GetGrIni(*ctx, back);
  // Every holder frees its own copy: no list is freed twice.
  FreeGrIniContent(mine);
  EXPECT_EQ(mine.tree_rec.lsrList, nullptr);
  // A fatal check, because the next statement dereferences the list.
  ASSERT_NE(ctx->gr_ini.tree_rec.lsrList, nullptr);
  EXPECT_EQ((*ctx->gr_ini.tree_rec.lsrList)[1].teil_select[0].select_field_cont,
            "filter text long enough to be on the heap");
  FreeGrIniContent(ctx->gr_ini);
  ASSERT_NE(back.tree_rec.lsrList, nullptr);
  EXPECT_EQ(back.tree_rec.lsrList->size(), 2u);
  EXPECT_EQ(back.BackWall.back_ground.pic_file_name, "wall.png");
  // The record still holds a list, a picture name and a compatibility text here, so this shows
  // that InitGrIni drops old content as well as setting defaults.
  InitGrIni(back);
  EXPECT_EQ(back.tree_rec.lsrList, nullptr);
  EXPECT_TRUE(back.BackWall.back_ground.pic_file_name.empty());
  EXPECT_TRUE(back.CompatStr.empty());
  // After the reset the output items and separators hold their non-empty defaults, which gives the
  // release something to clear.
  FreeGrIniContent(back);
  EXPECT_TRUE(back.header_rec.ag_str.empty());
  EXPECT_EQ(back.header_rec.format_123.trenn_char_1[0], u'\0');
}

TEST(GrHandleGes, DisposeFreesWhatItHolds) {
  auto ctx = NewGrHandleGes();
  ctx->p_gr_list_mm = std::make_unique<T_gr_list_mm>();
  // Hangs a box plot record on the list item, so disposal has to reach content nested two levels
  // below the context.
  ctx->p_gr_list_mm->Add_Item(nullptr, nullptr)->p_data_boxplot = std::make_unique<boxplot_list_rec_t>();
  ctx->p_gr_list_x = std::make_unique<T_gr_list_xyz>();
  ctx->p_werte_search_rec = std::make_unique<werte_search_rec_t>();
  ctx->p_werte_search_rec->PParam_list = std::make_unique<T_gr_list_xyz>();
  ctx->p_werte_search_rec->K0014_array = {"a", "b"};
  DisposeGrHandleGes(ctx);
  EXPECT_EQ(ctx, nullptr);
  // The pointer is already null here, so a repeated disposal must do nothing.
  DisposeGrHandleGes(ctx);
  EXPECT_EQ(ctx, nullptr);
  std::unique_ptr<gr_handle_t> h;
  DisposeGrHandle(h);
  EXPECT_EQ(h, nullptr);
}

TEST(GrHandle, ZoomAndScaleResets) {
  gr_handle_t h;
  h.data.x_achsen_rec.skalen_txt = "old";
  h.data.a_li = 7;
  h.x = 3;
  InitGrHandle(h);
  EXPECT_EQ(h.x, 0);
  EXPECT_TRUE(h.data.x_achsen_rec.skalen_txt.empty());
  // The member initializer is false, so true can only come from InitGrHandle itself.
  EXPECT_TRUE(h.data.skalen_sichtbar_b);
  EXPECT_EQ(h.data.a_li, 0);
  EXPECT_FALSE(h.data.gr_zoom.zoom_y2_b);
  // The zoom limits start as 1.0 and 2.0 instead of the struct's zeros, although the zoom flag
  // checked above is off.
  EXPECT_DOUBLE_EQ(h.data.gr_zoom.anf_zoom_z2_v, 1.0);
  EXPECT_DOUBLE_EQ(h.data.gr_zoom.end_zoom_x1_v, 2.0);
}

}  // namespace
}  // namespace lorvik
