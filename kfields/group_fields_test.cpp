// The characteristic group fields K5000-K5099 through the K-field operation, and the two packed
// texts compared whole.
#include "kfields/group_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"
#include "text/text_module.h"
#include "kfields/test_flags.h"

namespace lorvik {
namespace {

// The short names are known in this file's namespace only.
namespace group_fields_test {
using namespace kfield_test_flags;

class GroupFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    global.CS_formatLock = std::make_unique<std::recursive_mutex>();
  }
  int32_t Run(int32_t k, uint64_t flags, uint8_t direction = 0, const std::string& value = "", int32_t sub = 0) {
    info.FieldValue = value;
    KFeldArgs a;
    a.gruppen = with_group ? g.get() : nullptr;
    a.global = &global;
    a.DB_text = &text;
    a.KFeldNr = k;
    a.KFeldSubkey = sub;
    a.Flags = flags;
    a.Direction = direction;
    a.KeyInfo = &info;
    return KFeldOperation(a);
  }
  std::unique_ptr<gruppen_rec_t> g = std::make_unique<gruppen_rec_t>();
  bool with_group = true;
  global_rec_t global;
  DB_text_t text;
  KeyInfo_t info;
};

TEST_F(GroupFieldsTest, ValuesOfTheIntegerAndCentreFields) {
  g->FeatureCenter_X = 1.25;
  g->GruppenTyp_5008 = 1;
  ASSERT_EQ(Run(5010, V), 0);
  EXPECT_EQ(info.FieldValue, "");
  g->GruppenTyp_5008 = 2;
  ASSERT_EQ(Run(5010, V | S), 0);
  EXPECT_EQ(info.FieldValue, "1.2500000000");
  EXPECT_EQ(Run(5011, V, 1, "x"), 0x10000);
  EXPECT_EQ(Run(5011, V, 1, "2.5"), 0);
  EXPECT_EQ(g->FeatureCenter_Y, 2.5);
  EXPECT_EQ(Run(5011, V, 1, ""), 0);
  EXPECT_EQ(g->FeatureCenter_Y, 0);

  g->Key_5000 = 7;
  EXPECT_EQ(Run(5000, V, 1, ""), 1);  // refused, the number stays
  EXPECT_EQ(g->Key_5000, 7);
  EXPECT_EQ(Run(5000, V, 1, "-3"), 4);
  EXPECT_EQ(g->Key_5000, 7);
  EXPECT_EQ(Run(5000, V, 1, "12"), 0);
  EXPECT_EQ(g->Key_5000, 12);

  g->GruppenTyp_5008 = 1;
  ASSERT_EQ(Run(5008, V | X), 0);
  EXPECT_EQ(info.FieldValue, "F,4,12008,1,0");
  ASSERT_EQ(Run(5008, V | X | S), 0);
  EXPECT_EQ(info.FieldValue, "1");
  EXPECT_EQ(Run(5008, V, 1, "-1"), 4);
  EXPECT_EQ(Run(5008, V, 1, ""), 0);
  EXPECT_EQ(g->GruppenTyp_5008, 0);

  EXPECT_EQ(Run(5020, V, 1, "42"), 0);
  EXPECT_EQ(g->FeatureTyp_5020, 42);
  ASSERT_EQ(Run(5020, V | X), 0);
  EXPECT_EQ(info.FieldValue, "");

  g->exclude_5080 = 9;
  EXPECT_EQ(Run(5080, V, 1, "-1"), 0);
  EXPECT_EQ(g->exclude_5080, 0);
  g->exclude_5080 = 9;
  EXPECT_EQ(Run(5080, V, 1, "70000"), 4);  // never cut to 4464
  EXPECT_EQ(g->exclude_5080, 9);
  EXPECT_EQ(Run(5080, V, 1, "65535"), 0);
  EXPECT_EQ(g->exclude_5080, 65535);
}

TEST_F(GroupFieldsTest, GroupGuid) {
  ASSERT_EQ(Run(5097, V), 0);  // no GUID: empty, not an error
  EXPECT_EQ(info.FieldValue, "");
  const std::string braced = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
  ASSERT_EQ(Run(5097, V, 1, braced), 0);
  ASSERT_EQ(Run(5097, V), 0);
  EXPECT_EQ(info.FieldValue, braced);
  EXPECT_EQ(Run(5097, V, 1, braced.substr(1, 36)), 0x10000);
  EXPECT_EQ(g->Gruppen_GUID_5097, TGUID{});
}

TEST_F(GroupFieldsTest, DefinitionsByDirection) {
  struct Case {
    int32_t k;
    const char* column;
    uint8_t type;
    int32_t len;
    uint8_t table;
    int32_t aft;
  };
  for (const Case& c : {Case{5000, "MEMERKMAL", 3, 4, 1, 0}, Case{5001, "MEMERKNR", 16, 40, 1, 2},
                        Case{5002, "MEMERKBEZ", 16, 80, 1, 2}, Case{5010, "ME_5010", 13, 8, 6, 0},
                        Case{5020, "ME_2992", 3, 4, 6, 0}, Case{5022, "XXXXXXXX", 16, 0, 2, 0},
                        Case{5025, "ME_2525", 16, 255, 6, 0}, Case{5080, "MEMASSN", 7, 2, 1, 0},
                        Case{5097, "MEGUID", 30, 16, 1, 0}, Case{5098, "MEKONFIG", 16, 0, 1, 0}}) {
    info = KeyInfo_t{};
    info.FieldLoadStatus = 5;  // the group range has no load status: left alone
    ASSERT_EQ(Run(c.k, D), 0) << c.k;
    EXPECT_EQ(info.NameOfField, c.column) << c.k;
    EXPECT_EQ(info.FieldType, c.type) << c.k;
    EXPECT_EQ(info.FieldLength, c.len) << c.k;
    EXPECT_EQ(info.Table, c.table) << c.k;
    EXPECT_EQ(info.AutomotiveFormatType, c.aft) << c.k;
    EXPECT_EQ(info.OutputLevel, 9) << c.k;
    EXPECT_TRUE(info.IsFieldAvailable && info.Editierbar) << c.k;
    EXPECT_EQ(info.FieldLoadStatus, 5) << c.k;
    EXPECT_TRUE(info.Modul.none()) << c.k;  // the sets are not written
  }
  // without a group record the word and the GUID answer no length
  with_group = false;
  info = KeyInfo_t{};
  ASSERT_EQ(Run(5097, D), 0);
  EXPECT_EQ(info.FieldLength, 0);
  with_group = true;

  // a set answers no definition for the get-only fields, so no length test either
  const std::string long_text(300, 'r');
  info = KeyInfo_t{};
  EXPECT_EQ(Run(5090, V | D | S, 1, long_text), 0);
  EXPECT_EQ(info.FieldType, 0);
  EXPECT_EQ(Run(5025, V | D | S, 1, long_text), 0x400000);
  std::string stored;
  GetSetFixedText(stored, g->CADRotation_5025, 256, 0);
  EXPECT_EQ(stored, std::string(255, 'r'));

  // unknown numbers leave the key info as it was
  info = KeyInfo_t{};
  info.IsFieldAvailable = info.Editierbar = true;
  info.FieldLength = 12;
  EXPECT_EQ(Run(5099, V | D), 16);
  EXPECT_TRUE(info.IsFieldAvailable);
  EXPECT_EQ(info.FieldLength, 12);
}

TEST_F(GroupFieldsTest, CADPropertiesText) {
  auto& p = g->CADAddFeatureProps_5022;
  p.NoOfPolygonSlides = 3;
  p.InnerMeasure = true;
  p.axis_x = 1.5;
  p.axis_y = -2;
  p.axis_z = 0;
  p.CadObjId = 77;
  ASSERT_EQ(Run(5022, V), 0);
  EXPECT_EQ(info.FieldValue,
            "3/1/ 1.50000000000000E+0000/-2.00000000000000E+0000/ 0.00000000000000E+0000/77/");
  ASSERT_EQ(Run(5022, V, 0, "", 3), 0);
  EXPECT_EQ(info.FieldValue, " 1.50000000000000E+0000");
  ASSERT_EQ(Run(5022, V, 0, "", 7), 0);
  EXPECT_EQ(info.FieldValue, "");

  ASSERT_EQ(Run(5022, V, 1, "4/0/abc"), 0);
  EXPECT_EQ(p.NoOfPolygonSlides, 4);
  EXPECT_FALSE(p.InnerMeasure);
  EXPECT_EQ(p.axis_x, 0.0);
  EXPECT_EQ(p.axis_y, 0.0);
  EXPECT_EQ(p.axis_z, 0.0);
  EXPECT_EQ(p.CadObjId, 0u);
  EXPECT_EQ(p.CompatStr_K5022[0], u'\0');

  // an id above 2^53 survives; the tail is kept
  const std::string text = "2/1/ 1.00000000000000E+0000/ 2.00000000000000E+0000/-3.00000000000000E+0001/"
                           "9007199254740993/newer/items";
  ASSERT_EQ(Run(5022, V, 1, text), 0);
  EXPECT_EQ(p.CadObjId, 9007199254740993u);
  EXPECT_EQ(p.axis_z, -30);
  ASSERT_EQ(Run(5022, V), 0);
  EXPECT_EQ(info.FieldValue, text);
  ASSERT_EQ(Run(5022, V, 1, "2.6", 6), 0);  // a real id is rounded
  EXPECT_EQ(p.CadObjId, 3u);
  EXPECT_EQ(BuildGroupCADProps(info.FieldValue, nullptr, 0), 32);
  EXPECT_EQ(ParseGroupCADProps("1", nullptr, 0), 32);
}

// The 124 items of a text as numbers, with item n at [n - 1].
std::string Join(const std::vector<std::string>& items, const std::string& tail) {
  std::string t;
  for (const std::string& i : items) t += i + "/";
  return t + tail;
}

TEST_F(GroupFieldsTest, InputConfigurationText) {
  // a zero record: 124 zeros and the empty tail
  ASSERT_EQ(Run(5098, V), 0);
  EXPECT_EQ(info.FieldValue, Join(std::vector<std::string>(124, "0"), ""));

  // ten items: the rest take their defaults
  g->EingabeKonfig_rec.AblaufStrg.UebKanalBeiWdhMessung = true;
  g->EingabeKonfig_rec.PruefPlan.AnzProSchicht = 9;
  ASSERT_EQ(Run(5098, V, 1, "1/2/5/6/3/8/9/1/0/1"), 0);
  const auto& k = g->EingabeKonfig_rec;
  EXPECT_EQ(k.AblaufStrg.ChangeMerkmal, egStichpr);
  EXPECT_EQ(k.AblaufStrg.GrpChangeMerkmal, egNWerte);
  EXPECT_TRUE(k.PruefPlan.UseInheritedSettings);
  EXPECT_EQ(k.Zusatzdaten.EingabeOptionen.UseInheritedSettings, 1);
  EXPECT_FALSE(k.AblaufStrg.UebKanalBeiWdhMessung);
  EXPECT_EQ(k.PruefPlan.AnzProSchicht, 0);
  std::vector<std::string> items(124, "0");
  const std::vector<std::string> first = {"1", "2", "5", "6", "3", "8", "9", "1", "0", "1"};
  std::copy(first.begin(), first.end(), items.begin());
  for (int item : {14, 37, 63, 70, 121, 122, 123}) items[static_cast<size_t>(item - 1)] = "1";
  ASSERT_EQ(Run(5098, V), 0);
  EXPECT_EQ(info.FieldValue, Join(items, ""));

  // a full text with flag words, ranges and a tail reads back identically
  items[14] = "120";     // item 15: the date column's width, shown
  items[41] = "2";       // item 42: the date is reset
  items[63] = "45000";   // item 64: the last inspection
  items[66] = "65534";   // item 67
  items[67] = "86399";   // item 68
  items[88] = "-30";     // item 89: K0054 hidden, width 30
  items[98] = "262";     // item 99: K0054 all flags
  const std::string text = Join(items, "x/y");
  ASSERT_EQ(Run(5098, V, 1, text), 0);
  EXPECT_EQ(g->DT_LetztePruefung, 45000);
  EXPECT_TRUE(k.Zusatzdaten.ZusatzdatenEinzeln.Datum.Show);
  EXPECT_TRUE(k.Zusatzdaten.ZusatzdatenEinzeln.Datum.Ruecksetzen);
  EXPECT_FALSE(k.Zusatzdaten.ZusatzdatenEinzeln.K0054.Show);
  ASSERT_EQ(Run(5098, V), 0);
  EXPECT_EQ(info.FieldValue, text);

  // single items by sub-key
  ASSERT_EQ(Run(5098, V, 1, "3", 66), 0);
  EXPECT_EQ(k.PruefPlan.PrueffrequenzArt, 0);
  ASSERT_EQ(Run(5098, V, 1, "4", 66), 0);
  EXPECT_EQ(k.PruefPlan.PrueffrequenzArt, 4);
  ASSERT_EQ(Run(5098, V, 1, "70000", 67), 0);
  EXPECT_EQ(k.PruefPlan.AnzProSchicht, 0);
  ASSERT_EQ(Run(5098, V, 0, "", 64), 0);
  EXPECT_EQ(info.FieldValue, "45000");
  ASSERT_EQ(Run(5098, V, 0, "", 125), 0);
  EXPECT_EQ(info.FieldValue, "");
}

}  // namespace group_fields_test
}  // namespace
}  // namespace lorvik
