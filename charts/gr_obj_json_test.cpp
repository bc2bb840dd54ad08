/*
 * Checks the text form of a graphic object's two settings records from both sides. One helper
 * fills a graphic with values away from their resets, plus window state that must stay out of the
 * text. The first test compares the written text with a fixture and looks for single fragments,
 * the next two read text into another graphic, and the last feeds damaged text and expects the
 * target unchanged. Writing a graphic again and comparing the two strings is the usual way here to
 * prove two graphics equal.
 */
#include "charts/gr_obj_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "charts/ref_gr_obj.h"
#include "json/json_value.h"
#include "lorvik_test_paths.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

using lorvik::testing::ReadFileBytes;

// The fixture is indented for reading; the JSON text has no white space outside its strings.
std::string Compact(const std::string& json) {
  // One pass with two flags. Inside a string everything is copied, blanks too, and a backslash
  // marks the next character as escaped, so the quote in \" does not end the string. In "back
  // \"1\".png" the blank therefore survives, while the same blank between two fields is dropped.
  std::string out;
  bool in_string = false, escaped = false;
  for (char c : json) {
    if (in_string) {
      out += c;
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
      out += c;
      in_string = c == '"';
    }
  }
  return out;
}

// The whole array is cleared first because it is written element by element, so leftovers of a
// longer name would show up in the text. The name must be shorter than the array: there is no
// length check, and the read-back test relies on a terminating zero.
void SetName(font_rec_t& font, std::u16string_view name) {
  std::fill(std::begin(font.Name), std::end(font.Name), u'\0');
  std::copy(name.begin(), name.end(), font.Name);
}

// A small graphic: some settings away from their reset values, and window state that never travels.
void MakeSmallGraphic(ref_gr_obj_t& g) {
  // The pointer leads into g itself, so the assignments below change the graphic directly.
  gr_ini_t& ini = *g.p_gr_ini();
  ini.form_width = 640;
  ini.alpha_rotation = -12.5;
  // The quotes force escaping in the text, and the blank must outlive Compact.
  ini.BackWall.back_ground.pic_file_name = "walls/back \"1\".png";
  ini.MatrixAufteilung_rec.AufteilungHorzVertVari = aVertikal;
  ini.header_rec.format_123.trenn_char_1[0] = u';';
  SetName(ini.font_rec, u"Größe");
  // Index 13 appears in the text as hintergrund_14_rec, since the field names of this array count
  // from 1.
  ini.hintergrund_rec.hintergrund_rec[13].hintergrund_markiert_rec.farb_nr = 14;
  // The vector starts with one value-initialized filter, so only the fields set below differ from
  // the defaults.
  ini.tree_rec.lsrList = std::make_unique<std::vector<list_search_rec_t>>(1);
  (*ini.tree_rec.lsrList)[0].use_grouping = true;
  (*ini.tree_rec.lsrList)[0].Groupings_set.set(0).set(4);
  graf_rec_t& gr = *g.p_graf_rec();
  gr.Spiegeln_Y = spMirrorOnK2203;
  // This value is written with an exponent, as 1E-5, while 0.1 below stays a plain decimal; the
  // fixture needs both forms.
  gr.min_werte_achse = 1e-5;
  gr.max_werte_achse = 0.1;
  gr.KeyInfo.grafik_key = 1710;
  gr.KeyInfo.Modul = AllModulKeys();
  // Cleared first so that the literal is exactly [0,110]. Bit 110 lies beyond a 64-bit word, which
  // is why this set travels as a string and not as an array.
  gr.KeyInfo.SubTypes.reset();
  gr.KeyInfo.SubTypes.set(0).set(110);
  gr.KeyInfo.FunctionType = TActionFunctionType::aft3;
  // The shift is done in 64 bits, as 1 << 40 would overflow an int. The result, 1099511627776,
  // shows that the field is not cut to 32 bits.
  gr.KeyInfo.AusgabeArt = int64_t{1} << 40;
  gr.list_search_rec.gc_typ_set.set(65);
  // Bit 31 is the top bit of a 32-bit word and would turn up as a negative number if sign handling
  // went wrong; it must read back as 0x80000000.
  gr.list_search_rec.Alarms_set.set(31);
  gr.list_search_rec.merkmalsart_set.set(1).set(6);
  // From here on nothing belongs to the marshalled records. Each text is distinctive, so the first
  // test can search the whole JSON for it and expect no hit.
  g.SetCompatStr_XYZ("xyz");
  g.SetFunctionList("functions");
  g.SetHintArraySize(4, 4);
  g.SetPointHint(1, 1, "a hint", 1);
  g.DefStyleDiffStr = "style diff";
  g.ValueSettingRec().ChangeModeValue = 3;
}

TEST(GrObjJson, WholeTextOfASmallGraphic) {
  ref_gr_obj_t g;
  MakeSmallGraphic(g);
  const std::string text = GrObjSettingsToJson(g);
  EXPECT_EQ(text, Compact(ReadFileBytes(fs::path(LORVIK_TESTDATA_DIR) / "gr_obj_settings.json")));

  // The forms that the fixture must show, each checked on its own.
  EXPECT_EQ(text.rfind(R"({"type":"ref_gr_obj_t","id":1,"fields":{"gr_ini":{"type":"gr_ini_t","fields":{"form_width":640,"form_height":300,)", 0), 0u);
  // The fragments may stand anywhere in the text. They repeat parts of the fixture so that a
  // failure names the form that broke instead of showing two long strings.
  for (const char* part : {
           R"("alpha_rotation":-12.5,"beta_rotation":30,)",
           R"("pic_file_name":"walls/back \"1\".png","pic_art":"full_c",)",
           R"("trenn_char_1":[";","","","","","","","","","",""])",
           R"("Name":["G","r","ö","ß","e","",)",
           R"("lsrList":[{"type":"list_search_rec_t","fields":{"use_grouping":true,"Groupings_set":[0,4],)",
           R"("AufteilungHorzVertVari":"aVertikal")",
           R"("hintergrund_rec":{"type":"hintergrund_rec_t","fields":{"hintergrund_1_rec":{"type":"hintergrund_2_rec_t",)",
           R"("hintergrund_14_rec":{"type":"hintergrund_2_rec_t","fields":{"hintergrund_markiert_rec":{"type":"frame_rec_t","fields":{"style":0,"pen_rec":{"type":"pen_rec_t","fields":{"k_ident":0,"Color":0,"Width":0,"Style":0,"visible":false,"zg3":0}},"bk_Color_start":0,"bk_Color_end":0,"bk_style":0,"bk_color_change_mode":0,"farb_nr":14,)",
           R"("NumberOfUsedRecs":0,)",
           R"("Spiegeln_X":"spNoMirror","Spiegeln_Y":"spMirrorOnK2203")",
           R"("min_werte_achse":1E-5,"max_werte_achse":0.1,)",
           R"("merkmalsart_set":[1,6],)",
           R"("use_gc_typ":false,"gc_typ_set":"[65]",)",
           R"("Alarms_set":[31],)",
           R"("Modul":"[1,10,20,26,27,30,40,50,60,70,80,90,99]","MerkmalArt":[0,1,2,3,4,5,6],"SubTypes":"[0,110]",)",
           R"("AusgabeArt":1099511627776,)",
           R"("FunctionType":"aftDialog",)",
           R"("symbol":{"type":"symbol_rec_t","fields":{"style":6,"size":3,)",
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  // Pointers and the window's own state stay out.
  for (const char* absent : {"symbol_procedure", "p_Text", "a hint", "xyz", "functions", "style diff",
                             "HintList", "ChangeModeValue"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
  // The tree owns its nodes and must outlive the fields pointer taken from it. The count is
  // asserted before the pairs are indexed, and the order is part of the check: gr_ini first, then
  // graf_rec.
  auto tree = ParseJSONValue(text);
  const auto* fields = JSONAs<TJSONObject>(JSONAs<TJSONObject>(tree.get())->GetValue("fields"));
  ASSERT_NE(fields, nullptr);
  ASSERT_EQ(fields->Count(), 2u);
  EXPECT_EQ(fields->Pairs(0)->Name(), "gr_ini");
  EXPECT_EQ(fields->Pairs(1)->Name(), "graf_rec");
}

TEST(GrObjJson, ReadsBackWhatItWrote) {
  ref_gr_obj_t source;
  MakeSmallGraphic(source);
  const std::string text = GrObjSettingsToJson(source);

  ref_gr_obj_t target;
  // The target gets window state of its own before the read, so the checks at the end can tell
  // whether reading touched it.
  target.SetCompatStr_Keys("keys");
  target.SetHintArraySize(2, 2);
  target.SetPointHint(0, 0, "own hint", 2);
  std::string error;
  ASSERT_EQ(GrObjSettingsFromJson(target, text, &error), 0) << error;
  // Equal texts cover the marshalled fields at once, but would miss a field left out in both
  // directions. The checks below therefore look at the records themselves.
  EXPECT_EQ(GrObjSettingsToJson(target), text);

  const gr_ini_t& ini = *target.p_gr_ini();
  EXPECT_EQ(ini.alpha_rotation, -12.5);
  EXPECT_EQ(std::u16string_view(ini.font_rec.Name), u"Größe");
  ASSERT_TRUE(ini.tree_rec.lsrList);
  ASSERT_EQ(ini.tree_rec.lsrList->size(), 1u);
  // Bits 0 and 4 give 1 + 16 = 17, or 0b10001.
  EXPECT_EQ((*ini.tree_rec.lsrList)[0].Groupings_set.to_ulong(), 0b10001u);
  const graf_rec_t& gr = *target.p_graf_rec();
  EXPECT_EQ(gr.KeyInfo.Modul, AllModulKeys());
  EXPECT_TRUE(gr.KeyInfo.SubTypes.test(110));
  EXPECT_TRUE(gr.list_search_rec.gc_typ_set.test(65));
  EXPECT_EQ(gr.list_search_rec.Alarms_set.to_ulong(), 0x80000000u);
  EXPECT_EQ(gr.min_werte_achse, 1e-5);
  EXPECT_EQ(ini.hintergrund_rec.hintergrund_rec[13].hintergrund_markiert_rec.farb_nr, 14);
  // Drawing procedures are no settings: the graphic keeps its own.
  EXPECT_EQ(gr.symbols[0].symbol_procedure, &DrawSymbolCross);
  EXPECT_EQ(gr.symbol_ogw.symbol_procedure, &DrawSymbolCross);
  EXPECT_EQ(gr.gw_anzeigen_art.symbol.symbol_procedure, &DrawSymbolCross);
  EXPECT_TRUE(target.IsUsedAsDesigner());
  // What the window holds is not the JSON's business.
  EXPECT_EQ(target.CompatStr_Keys(), "keys");
  EXPECT_EQ(target.GetHint(0, 0), "own hint");

  // No filter list writes the empty array and reads back as none.
  ref_gr_obj_t plain, again;
  // The same target first reads the text with one filter and then the plain one, so the empty
  // array has to remove an existing list, not merely leave a null pointer alone.
  const std::string plain_text = GrObjSettingsToJson(plain);
  EXPECT_NE(plain_text.find(R"("lsrList":[],)"), std::string::npos);
  ASSERT_EQ(GrObjSettingsFromJson(again, text), 0);
  ASSERT_EQ(GrObjSettingsFromJson(again, plain_text), 0);
  EXPECT_FALSE(again.p_gr_ini()->tree_rec.lsrList);
  EXPECT_EQ(GrObjSettingsToJson(again), plain_text);
}

TEST(GrObjJson, FieldsTheTextLacksTakeTheirResetValues) {
  ref_gr_obj_t target;
  MakeSmallGraphic(target);
  // The text holds a single field and no graf_rec at all. The target starts with form_width 640,
  // alpha_rotation -12.5 and grafik_key 1710, so a read that merged into the old values would be
  // caught.
  ASSERT_EQ(GrObjSettingsFromJson(
                target, R"({"type":"ref_gr_obj_t","id":1,"fields":{"gr_ini":{"type":"gr_ini_t","fields":{"form_width":800}}}})"),
            0);
  EXPECT_EQ(target.p_gr_ini()->form_width, 800);
  EXPECT_EQ(target.p_gr_ini()->form_height, 300);
  EXPECT_EQ(target.p_gr_ini()->alpha_rotation, 0.0);
  EXPECT_EQ(target.p_graf_rec()->KeyInfo.grafik_key, 0);
}

TEST(GrObjJson, RefusedTextLeavesTheGraphicAlone) {
  ref_gr_obj_t source;
  MakeSmallGraphic(source);
  const std::string text = GrObjSettingsToJson(source);
  // Changes the first match only. A missing pattern records a failure and returns the text
  // unchanged, because EXPECT_NE does not leave the lambda.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  TStringList::StaticClassInfo();  // a registered class that is no graphic
  // Each case pairs a text with a part of the message it must cause, so a refusal for some other
  // reason fails too. Most damage sits inside otherwise complete text: 256, for example, is one
  // past the top of the range 0..255.
  const struct {
    const char* name;
    std::string json;
    const char* reason;
  } cases[] = {
      {"no JSON", text.substr(0, text.size() - 1), "no JSON value"},
      {"an array", "[1]", "not a valid Object"},
      {"an unknown class", R"({"type":"TNoSuchGraphic","id":1,"fields":{}})", "Cannot instantiate"},
      {"another class", R"({"type":"System.Classes.TStringList","id":1,"fields":{}})", "no graphic object"},
      {"module key beyond the set", replaced("90,99]", "90,256]"), "256 is out of range [0..255]"},
      {"a word in a wide set", replaced("\"[0,110]\"", "\"[0,x1]\""), "'x1' not a valid literal"},
      {"an unknown identifier", replaced("\"aVertikal\"", "\"aDiagonal\""), "aDiagonal"},
      {"a text for a number", replaced("\"form_width\":640", "\"form_width\":\"wide\""), "wide"},
  };
  for (const auto& c : cases) {
    ref_gr_obj_t target;
    // 123 is neither the reset value 400 nor the 640 in the derived texts, so both a reset and a
    // half-finished read would change the comparison with the text taken before.
    target.p_gr_ini()->form_width = 123;
    const std::string before = GrObjSettingsToJson(target);
    std::string error;
    EXPECT_EQ(GrObjSettingsFromJson(target, c.json, &error), kGrObjJsonFail) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(GrObjSettingsToJson(target), before) << c.name;
  }
}

}  // namespace
}  // namespace lorvik
