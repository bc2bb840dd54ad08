#include "numerics/lt_split_text_options.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(LtSplitTextOptions, DefaultStoredForm) {
  T_LT_AufteilgTextOptions o;
  const std::string xml = o.GetConfigString();
  EXPECT_EQ(Occurrences(xml, "<TimeFormat "), 9u);
  EXPECT_EQ(Occurrences(xml, "<Item "), 244u);
  EXPECT_EQ(Occurrences(xml, "<Catalog "), 7u);
  EXPECT_EQ(xml.substr(0, 257),
            "<DivTextFormats>\r\n\t<TimeFormats>\r\n\t\t<TimeFormat unit=\"0\" format=\"yyyy\">\r\n"
            "\t\t\t<FormatList>\r\n\t\t\t\t<Item No=\"0\" Str=\"yyyy\"/>\r\n\t\t\t\t<Item No=\"1\" "
            "Str=\"yy\"/>\r\n\t\t\t</FormatList>\r\n\t\t</TimeFormat>\r\n\t\t<TimeFormat unit=\"11\" "
            "format=\"&quot;Qq&quot;/yyyy\">\r\n\t\t\t<FormatList>\r\n");
  const std::string tail =
      "\t<CatalogColumns>\r\n\t\t<Catalog key=\"4060\" column=\"4062\"/>\r\n"
      "\t\t<Catalog key=\"4070\" column=\"4072\"/>\r\n\t\t<Catalog key=\"4090\" column=\"4092\"/>\r\n"
      "\t\t<Catalog key=\"4250\" column=\"4252\"/>\r\n\t\t<Catalog key=\"4270\" column=\"4272\"/>\r\n"
      "\t\t<Catalog key=\"4280\" column=\"4282\"/>\r\n\t\t<Catalog key=\"4290\" column=\"4292\"/>\r\n"
      "\t</CatalogColumns>\r\n</DivTextFormats>";
  ASSERT_GE(xml.size(), tail.size());
  EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
  // Kinds in creation order with their first patterns.
  const uint8_t codes[] = {0, 11, 1, 12, 2, 3, 14, 4, 5};
  const char* chosen[] = {"yyyy",      "\"Qq\"/yyyy", "mm/yyyy",  "CW yyyy-ww yyyy-ww", "CW yyyy-ww",
                          "ddddd",     "ddddd Sh",    "ddddd hh+", "ddddd t"};
  ASSERT_EQ(o.Zeitaufteilungen().size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(o.Zeitaufteilungen()[i]->ZeitEinheit, codes[i]);
    EXPECT_EQ(o.GetTextFormat_Zeit(codes[i]), chosen[i]);
  }
  EXPECT_EQ(o.GetAllTextFormate_Zeit(14)->back(), "ddd yy-m-d hh+");
  EXPECT_EQ(o.GetAllTextFormate_Zeit(13), nullptr);
}

TEST(LtSplitTextOptions, RoundTripThroughTheStoredForm) {
  T_LT_AufteilgTextOptions a;
  a.SetTextFormat_Zeit(1, "yyyy/mm");
  a.SetTextSpalte_Kat(4100, 4105);
  a.SetTextSpalte_Kat(4060, 4061);
  T_LT_AufteilgTextOptions b;
  b.SetConfigString(a.GetConfigString());
  EXPECT_EQ(b.GetConfigString(), a.GetConfigString());
  EXPECT_EQ(b.GetTextFormat_Zeit(1), "yyyy/mm");
  EXPECT_EQ(b.GetTextSpalte_Kat(4100), 4105);
  EXPECT_EQ(b.GetTextSpalte_Kat(4060), 4061);
}

TEST(LtSplitTextOptions, CatalogColumns) {
  T_LT_AufteilgTextOptions o;
  EXPECT_EQ(o.GetTextSpalte_Kat(4100), 4102);
  EXPECT_EQ(o.GetTextSpalte_Kat(4060), 4062);
  EXPECT_EQ(o.GetTextSpalte_Kat(4061), 0);
  EXPECT_EQ(o.GetTextSpalte_Kat(5000), 0);
  o.SetTextSpalte_Kat(4061, 4063);  // not a catalog key: nothing
  EXPECT_EQ(o.KatalogSpalten().size(), 7u);

  o.SetConfigString(
      "<DivTextFormats><CatalogColumns><Catalog key=\"4060\" column=\"4070\"/>"
      "<Catalog key=\"4061\" column=\"4062\"/><Catalog key=\"5000\" column=\"5001\"/>"
      "<Catalog key=\"4100\"/></CatalogColumns></DivTextFormats>");
  ASSERT_EQ(o.KatalogSpalten().size(), 1u);
  EXPECT_EQ(o.KatalogSpalten()[0], (std::pair<int32_t, int32_t>{4061, 4062}));
  EXPECT_EQ(o.GetTextSpalte_Kat(4060), 4062);  // no pair: key + 2
  EXPECT_EQ(o.Zeitaufteilungen().size(), 9u);  // the time part was not in the text
}

TEST(LtSplitTextOptions, TimeFormats) {
  T_LT_AufteilgTextOptions o;
  o.SetTextFormat_Zeit(3, "DD/MM/YYYY");
  EXPECT_EQ(o.GetTextFormat_Zeit(3), "DD/MM/YYYY");
  EXPECT_EQ(o.GetAllTextFormate_Zeit(3)->size(), 30u);  // "dd/mm/yyyy" is offered already
  o.SetTextFormat_Zeit(13, "x");                         // no such kind
  EXPECT_EQ(o.GetTextFormat_Zeit(13), "");

  o.SetConfigString(
      "<DivTextFormats><TimeFormats><TimeFormat unit=\"-1\" format=\"a\"/>"
      "<TimeFormat unit=\"x\" format=\"b\"/><TimeFormat unit=\"4\" format=\"hh\">"
      "<FormatList><Item No=\"0\" Str=\"hh\"/><Item No=\"1\" Str=\"h\"/></FormatList></TimeFormat>"
      "<TimeFormat unit=\"5\"><Other/><FormatList><Item Str=\"t\"/></FormatList></TimeFormat>"
      "</TimeFormats></DivTextFormats>");
  ASSERT_EQ(o.Zeitaufteilungen().size(), 2u);
  EXPECT_EQ(*o.GetAllTextFormate_Zeit(4), (std::vector<std::string>{"hh", "h"}));
  EXPECT_TRUE(o.GetAllTextFormate_Zeit(5)->empty());  // FormatList is not the first child
  EXPECT_EQ(o.GetTextFormat_Zeit(5), "");

  o.SetConfigString("<DivTextFormats><TimeFormats/></DivTextFormats>");
  EXPECT_TRUE(o.Zeitaufteilungen().empty());
}

TEST(LtSplitTextOptions, MalformedTextChangesNothing) {
  T_LT_AufteilgTextOptions o;
  const std::string before = o.GetConfigString();
  for (const char* text : {"", "<DivTextFormats><TimeFormats>", "not xml", "<!DOCTYPE x [<!ENTITY e \"y\">]><x>&e;</x>"})
    o.SetConfigString(text);
  EXPECT_EQ(o.GetConfigString(), before);
}

}  // namespace
}  // namespace lorvik
