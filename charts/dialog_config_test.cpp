#include "charts/dialog_config.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/draw_helpers.h"
#include "graphics/font_info.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

TEST(FontText, WritesAndReadsBack) {
  EXPECT_EQ(FontToText(StandardGridFont()), "(1,(0,0,0),0,8,(ARIAL),(),0,0,0,0)");
  EXPECT_EQ(FontStyleToText(0), "()");
  EXPECT_EQ(FontStyleToText(1 | 2), "(fsBold,fsItalic,)");
  EXPECT_EQ(FontStyleToText(15), "(fsBold,fsItalic,fsUnderline,fsStrikeOut,)");
  font_ohne_cs_rec_t f;
  f.Color = 0x0000FF;
  EXPECT_EQ(ColorToText(f), "(255,0,0)");
  f.Color = 0xC0FFFF;
  EXPECT_EQ(ColorToText(f), "(255,255,192)");
  f.Color = clWindowText;  // a system colour is stored as its RGB
  EXPECT_EQ(ColorToText(f), "(0,0,0)");

  font_ohne_cs_rec_t g;
  g.Color = 0x123456;
  g.Height_l = -11;
  g.size = 13;
  StrToCharArray("Carlito, Sans (x)", g.name, 31);
  g.style = 2 | 8;
  g.Pitch = 2;
  g.orientation = 900;
  g.Alignment = 1;
  g.zg3 = 0x014FE030;
  std::string text = FontToText(g);
  EXPECT_EQ(text, "(1,(86,52,18),-11,13,(Carlito, Sans (x)),(fsItalic,fsStrikeOut,),2,900,1,22011952)");
  font_ohne_cs_rec_t r;
  TextToFont(text, r);
  EXPECT_EQ(r.Color, g.Color);
  EXPECT_EQ(r.Height_l, -11);
  EXPECT_EQ(r.size, 13);
  EXPECT_EQ(std::u16string(r.name), u"Carlito, Sans (x)");
  EXPECT_EQ(r.style, g.style);
  EXPECT_EQ(r.Pitch, 2);
  EXPECT_EQ(r.orientation, 900);
  EXPECT_EQ(r.Alignment, 1);
  EXPECT_EQ(r.zg3, 0x014FE030);
}

TEST(FontText, ReadsLenientlyAndRounds) {
  // Under a decimal comma where installed: the items are read with points all the same.
  os::ScopedNumericLocale de;
  font_ohne_cs_rec_t f;
  f.size = 42;
  f.Height_l = 7;
  std::string text = "(1,(256,x),2.5,abc,(ARIAL),(fsBold,fsNothing,),258, 35e-1,-2.5,1)/";
  TextToFont(text, f);
  EXPECT_EQ(f.Color, 0);     // 256 mod 256, bad and missing parts 0
  EXPECT_EQ(f.Height_l, 2);  // halves to even
  EXPECT_EQ(f.size, 42);     // not a number: kept
  EXPECT_EQ(f.style, 1);
  EXPECT_EQ(f.Pitch, 2);     // lowest byte
  EXPECT_EQ(f.orientation, 4);  // a leading blank and an exponent
  EXPECT_EQ(f.Alignment, -2);
  std::string factory = "(1,(0,0,0),0,8,(ARIAL),(),0,0,0,0,)/";
  font_ohne_cs_rec_t g;
  TextToFont(factory, g);
  EXPECT_EQ(g.size, 8);
  EXPECT_EQ(std::u16string(g.name), u"ARIAL");
  std::string longName = "(1,(0,0,0),0,8,(" + std::string(40, 'n') + "),(),0,0,0,0)";
  TextToFont(longName, g);
  EXPECT_EQ(std::u16string(g.name), std::u16string(31, u'n'));
  // A character of two UTF-16 units that would end past the limit is left out whole.
  std::vector<std::pair<std::string, std::u16string>> rows;
  rows.emplace_back(std::string(29, 'n') + "\xF0\x9F\x98\x80x", std::u16string(29, u'n') + u"\U0001F600");
  rows.emplace_back(std::string(30, 'n') + "\xF0\x9F\x98\x80", std::u16string(30, u'n'));
  for (const auto& [name, kept] : rows) {
    std::string text = "(1,(0,0,0),0,8,(" + name + "),(),0,0,0,0)";
    TextToFont(text, g);
    EXPECT_EQ(std::u16string(g.name), kept);
  }
  std::string empty;
  TextToFont(empty, g);  // nothing to read: nothing breaks
  EXPECT_EQ(g.size, 8);
}

TEST(FontText, PlainItemsAreDecimalNumbersOnly) {
  // An item that is no decimal number leaves its field as it was (42); a colour part reads 0.
  struct Case { const char* item; int32_t size; };
  for (auto c : std::initializer_list<Case>{{"16", 16},       {" 16", 16},     {"+16", 16},
                                            {"1.6e1", 16},    {"16.", 16},     {"-0.5", 0},
                                            {"0x10", 42},     {"0X10", 42},    {"$10", 42},
                                            {"x10", 42},      {"0x1p4", 42},   {"inf", 42},
                                            {"nan", 42},      {"16abc", 42},   {"", 42},
                                            {"1 6", 42}}) {
    font_ohne_cs_rec_t f;
    f.size = 42;
    std::string text = std::string("(1,(") + c.item + ",7,0),0," + c.item + ",(ARIAL),(),0,0,0,0)";
    TextToFont(text, f);
    EXPECT_EQ(f.size, c.size) << '"' << c.item << '"';
    EXPECT_EQ(f.Color, (c.size == 42 ? 0 : c.size) + 256 * 7) << '"' << c.item << '"';
  }
}

TEST(DialogTexts, FactoryTexts) {
  Result_Cfg_rec_t res;
  res.Construct();
  res.ResultFieldList = {7};
  res.SetFactoryDefaults();
  EXPECT_EQ(res.ResultFieldList, (std::vector<int32_t>{7, 1001, 1002, 1086}));
  res.Init_0();
  res.SetFactoryDefaults();
  EXPECT_EQ(res.fDefaultConfig, "(1001,1002,1086,)()0,0,0,0,0,0,0,");

  DBOZD_rec_t d;
  d.Construct();
  d.ResultCfg_rec.ResultFieldList = {99};
  d.SetFactoryDefaults();
  EXPECT_EQ(d.ResultCfg_rec.ResultFieldList, (std::vector<int32_t>{1001, 1002, 1086}));
  const std::string filter = "((1001,0,0,0,0,\"\",)(1002,0,0,0,0,\"\",)(1086,0,0,0,0,\"\",))0,0,0,0,0,0,0,0,0,()";
  EXPECT_EQ(d.FilterCfg_rec.fDefaultConfig, filter);
  EXPECT_EQ(d.ZusDatCfg_rec.fDefaultConfig, "((10,0,0,0,0,))");
  const std::string misc = "(1,125,7,0,)(0,0,(1,(0,0,0),0,8,(ARIAL),(),0,0,0,0),12648447,0,0,0,0,)";
  EXPECT_EQ(d.MiscellCfg_rec.fDefaultConfig, misc);
  std::string multi = "(0,0,0,0,0,0,0,)";
  for (int i = 0; i < 10; ++i) multi += "(0,0,0,)";
  EXPECT_EQ(d.MultiInCfg_rec.fDefaultConfig, multi);
  EXPECT_EQ(d.fDefaultConfig, "{1," + filter + "}{2,((10,0,0,0,0,))}{3,(1001,1002,1086,)()0,0,0,0,0,0,0,}{4," +
                                  misc + "}{5," + multi + "}");
  EXPECT_EQ(d.fDefaultUserCfg, "{1000,(0,0,640,480,0,{1010,}{1005,},0,1,)}{1,(,,)()}{2,(\"\")}");

  DBOZD_rec_t copy;
  copy.Construct();
  d.CompatStr = "mine";
  d.Copy(copy);
  EXPECT_EQ(DBOZDCfgToText(&copy), d.fDefaultConfig);
  EXPECT_EQ(copy.CompatStr, "");
  EXPECT_EQ(DBOZDCfgToText(nullptr), "");
}

TEST(DialogTexts, FiltersQuotePresetsAndKeepTheExactMatchFlag) {
  Filter_Cfg_rec_t f;
  f.Construct();
  Filter_rec_t a;
  a.KFeld = 1001;
  a.StdVorgabe = "say \"hi\"";
  a.BStdVorgabe = true;
  a.Vorgabe = "x,y";
  Filter_rec_t b;
  b.KFeld = 2001;
  b.Vorgabe = "plain";
  f.FilterList = {a};
  f.CharFilterList = {b};
  f.PartFilterExactMatch = true;
  f.SavedFilter_rec.GrpNo = 3;
  f.SavedMerkmalFilter_rec.ID = 9;
  EXPECT_EQ(FilterCfgToText(&f), "((1001,0,0,0,1,\"say \"\"hi\"\"\",))0,3,0,0,9,0,0,0,1,((2001,0,0,0,0,\"\",))");
  DBOZD_rec_t d;
  d.Construct();
  f.Copy(d.FilterCfg_rec);
  EXPECT_EQ(FilterVorgabenToText(&d), "(\"x,y\")(plain)");
  f.Init_0();
  EXPECT_TRUE(f.PartFilterExactMatch);
  EXPECT_TRUE(f.FilterList.empty());
  EXPECT_EQ(CommaText({}), "");
  EXPECT_EQ(CommaText({"a", "", "b c"}), "a,,b c");
}

TEST(DialogTexts, SelectionTexts) {
  TeileauswahlKonfig_rec_t t;
  t.Construct();
  t.SetFactoryDefaults();
  EXPECT_EQ(t.fDefaultConfig,
            "{1,(K1001,K1002,K1004,K1086,K1203,K1046,)(125,125,125,125,125,125,)}"
            "{2,(K1001,0,0,0,0,0,0,0,0,(1,(0,0,0),0,8,(ARIAL),(),0,0,0,0),-2147483643,0,0,0,0,0,0,0,)}"
            "{3,()}");
  EXPECT_EQ(t.fDefaultUserCfg, "{1000,(0,0,800,600,0,{1010,}{1005,},0,1,)}{1,(0,24,)}");
  TeileauswahlKonfig_rec_t c;
  t.Copy(&c);
  c.SearchKeyList.push_back("K9");
  EXPECT_EQ(t.SearchKeyList.size(), 6u);

  DBOReadOptions_rec_t o;
  o.Begrenzen = true;
  o.AnzWerte = 50;
  o.CompatStr = "z";
  o.SetFactoryDefaults();
  EXPECT_EQ(o.fDefaultConfig, "(1,50,0,0,z)");
}

}  // namespace
}  // namespace lorvik
