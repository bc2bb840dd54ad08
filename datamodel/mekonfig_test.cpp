#include "datamodel/mekonfig.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "datamodel/eingabe_konfig.h"
#include "graphics/font_info.h"

namespace lorvik {
namespace {

std::unique_ptr<merkmal_rec_t> FreshMerkmal(int fill = 0) {
  auto m = std::make_unique<merkmal_rec_t>();
  std::memset(static_cast<void*>(m.get()), fill, sizeof(merkmal_rec_t));
  ParseMeKonfig("", m.get(), 0);
  return m;
}

std::string Item(const merkmal_rec_t& m, int item, uint64_t flags = 0) {
  std::string t;
  BuildMeKonfig(t, &m, item, flags, nullptr);
  return t;
}

std::string Compat(const merkmal_rec_t& m) {
  std::string t;
  CharArrayToStr(m.Konfig.CompatStr_K2998, 254, t);
  return t;
}

// Boolean items written as their value keep a stored byte such as 5; items read "=1" and written
// "1/0" (16, 41) stay 0 or 1.
TEST(MeKonfig, BooleanBytesRoundTripAsTheirValue) {
  const struct {
    int item;
    const char* back;
  } cases[] = {{44, "5"}, {51, "5"}, {52, "5"}, {53, "5"}, {54, "5"}, {81, "5"},
               {84, "5"}, {112, "5"}, {150, "5"}, {155, "5"}, {16, "0"}, {41, "0"}};
  for (const auto& c : cases) {
    auto m = FreshMerkmal();
    ASSERT_EQ(ParseMeKonfig("5", m.get(), c.item), 0);
    EXPECT_EQ(Item(*m, c.item), c.back) << c.item;
  }
}

// Every item that keeps a stored 5 in the record keeps it from text through the input
// configuration's classes back to text, but the hint action (no action of 0..2, which the class
// keeps as two flags) and the gauge filter (not carried by the classes).
TEST(MeKonfig, StoredBytesSurviveTheConfigurationClasses) {
  const auto fresh = FreshMerkmal();
  std::set<int> lost;
  for (int item = 1; item <= kMeKonfigItems; ++item) {
    auto m = FreshMerkmal();
    if (ParseMeKonfig("5", m.get(), item) != 0 || Item(*m, item) != "5") continue;
    TEingabeKonfig k;
    k.RecordToClass(&m->Konfig.Eingabekonfig_rec);
    auto back = std::make_unique<merkmal_rec_t>(*m);
    back->Konfig.Eingabekonfig_rec = fresh->Konfig.Eingabekonfig_rec;
    k.ClassToRecord(&back->Konfig.Eingabekonfig_rec);
    if (Item(*back, item) != "5") lost.insert(item);
  }
  EXPECT_EQ(lost, (std::set<int>{61, 145, 146, 147, 148, 149}));
}

TEST(MeKonfig, EmptyTextResetsItemsAndKeepsTheUnchangedOnes) {
  auto m = std::make_unique<merkmal_rec_t>();
  std::memset(static_cast<void*>(m.get()), 0, sizeof(merkmal_rec_t));
  m->Konfig.SpaltenbreiteMMTab = 9;
  m->Konfig.dummy_SK73 = 73;
  m->Konfig.dummy_sk107 = 107;
  StrToCharArray("x/y", m->Konfig.CompatStr_K2998, 254);
  EXPECT_EQ(ParseMeKonfig("", m.get(), 0), 0);
  const std::map<int, std::string> expected = {{1, "1"},  {33, "-1"},  {36, " 1.00000000000000E+0000"},
                                               {77, "1"}, {162, "-1"}, {9, "9"},
                                               {73, "73"}, {107, "107"}, {55, "="}};
  for (const auto& [item, token] : expected) EXPECT_EQ(Item(*m, item), token) << "item " << item;
  EXPECT_EQ(Compat(*m), "");
}

// Items with no value of their own: they write a constant whatever was read.
const std::set<int> kNoValueItems = {55, 139, 140, 141, 142, 143, 159};

TEST(MeKonfig, EveryItemRoundTripsANonDefaultValue) {
  const char* candidates[] = {"1", "4", "-25", "773", "775", "2", "7", "0", "Lager%2F3 50%25"};
  auto rich = FreshMerkmal();
  for (int item = 1; item <= kMeKonfigItems; ++item) {
    SCOPED_TRACE(::testing::Message() << "item " << item);
    auto fresh = FreshMerkmal();
    const std::string def = Item(*fresh, item);
    bool found = false;
    for (const char* token : candidates) {
      auto m = FreshMerkmal();
      ParseMeKonfig(token, m.get(), item);
      const std::string built = Item(*m, item);
      if (built == def) continue;
      auto back = FreshMerkmal();
      ParseMeKonfig(built, back.get(), item);
      EXPECT_EQ(Item(*back, item), built);
      ParseMeKonfig(built, rich.get(), item);
      found = true;
      break;
    }
    EXPECT_EQ(found, !kNoValueItems.contains(item));
  }
  // All of them in one text, with a tail from a newer peer.
  StrToCharArray("163/164", rich->Konfig.CompatStr_K2998, 254);
  const std::string text = Item(*rich, 0);
  auto other = FreshMerkmal(0x5A);
  ParseMeKonfig(text, other.get(), 0);
  EXPECT_EQ(Item(*other, 0), text);
  EXPECT_EQ(Compat(*other), "163/164");
}

// The bar scale (item 36) is written as to_chars writes 15 significant digits, rounded half to
// even on the exact binary value: values that scale to a whole number, ties and near-ties of the
// 15th digit, powers of ten and their neighbours, both ends of the range and beyond it.
TEST(MeKonfig, BarScaleHasTheDigitsOfToChars) {
  auto expected = [](double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    std::string s(buf, r.ptr);
    const size_t e = s.find('e');
    std::string exp = s.substr(e + 2);
    exp.insert(0, 4 - exp.size(), '0');
    return (s[0] == '-' ? "" : " ") + s.substr(0, e) + "E" + s[e + 1] + exp;
  };
  std::vector<double> values = {1.0, -1.0, 0.1, 0.3, 2.5, 1.5, 123456.789, 9.999999999999995, 9.9999999999999953,
                                99999999999999.95, 100000000000000.5, 100000000000001.5, 999999999999999.5,
                                1e15, 1e-7, 1.0000000000000002e-7, 9.9999999999999995e-8, 1e-300, 5e-324, 1e300,
                                -0.0, 0.0, 1.00000000000000050, 1.0000000000000004, 0.12345678901234549,
                                std::nextafter(10.0, 0.0), std::nextafter(1e14, 0.0), 4503599627370495.5};
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::ldexp(static_cast<double>(random() >> 11), -53) *
                     std::pow(10.0, static_cast<int>(random() % 26) - 10);
    values.push_back((random() & 1) ? -v : v);
    // a tie of the 15th digit: a 16-digit value ending in 5, as near as a double comes
    values.push_back(std::round(v * 1e15) / 1e15 + 5e-16);
  }
  auto m = FreshMerkmal();
  for (double v : values) {
    m->Konfig.Eingabekonfig_rec.WerteEingabe.Bar_Scale = v;
    ASSERT_EQ(Item(*m, 36), expected(v)) << v;
  }
  EXPECT_EQ(expected(100000000000000.5), " 1.00000000000000E+0014");
  EXPECT_EQ(expected(-2.5e-7), "-2.50000000000000E-0007");
}

TEST(MeKonfig, ItemRules) {
  struct Case {
    int item;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {22, "3", "0"},     {22, "4", "4"},       {22, "-1", "0"},     {82, "7", "1"},
      {82, "-3", "-3"},   {82, "x", "1"},       {77, "0", "0"},      {77, "x", "1"},
      {33, "2.5", "-1"},  {33, "12", "12"},     {37, "3,0", "3"},    {97, "300", "0"},
      {109, "65535", "0"}, {110, "86399", "86399"}, {111, "86400", "0"},
      {36, "1,5", " 1.50000000000000E+0000"},  {36, "-0.25", "-2.50000000000000E-0001"},
      {36, " 1.50000000000000E+0000", " 1.50000000000000E+0000"},
      {36, "1e100", " 1.00000000000000E+0100"},  {36, "0", " 0.00000000000000E+0000"},
      {36, "123456.789", " 1.23456789000000E+0005"}, {36, "-1.5e-300", "-1.50000000000000E-0300"},
      {16, "2", "0"},     {162, "x", "-1"},
  };
  for (const Case& c : cases) {
    auto m = FreshMerkmal();
    ParseMeKonfig(c.in, m.get(), c.item);
    EXPECT_EQ(Item(*m, c.item), c.out) << "item " << c.item << " from " << c.in;
  }
  auto m = FreshMerkmal();
  m->Konfig.aufruf_berech = 7;
  ParseMeKonfig("300", m.get(), 1);  // outside 0..255: the field keeps its value
  EXPECT_EQ(m->Konfig.aufruf_berech, 7);
  m->Konfig.wert_cursorPos = 9;
  m->Konfig.wert_ueb_stelle_b = true;
  ParseMeKonfig("5", m.get(), 35);
  EXPECT_TRUE(m->Konfig.Eingabekonfig_rec.Zusatzdaten.UebernahmeOptionen.VorgabeWertNeu);
  EXPECT_EQ(m->Konfig.wert_cursorPos, 0);
  EXPECT_FALSE(m->Konfig.wert_ueb_stelle_b);
  m->Konfig.Eingabekonfig_rec.Zusatzdaten.UebernahmeOptionen.FillToAktuellemWert = true;
  ParseMeKonfig("1.5", m.get(), 34);  // decimals leave it
  EXPECT_TRUE(m->Konfig.Eingabekonfig_rec.Zusatzdaten.UebernahmeOptionen.FillToAktuellemWert);

  // Item 16 "1" then item 35 "0" in one parse: the later item wins.
  std::string text = Item(*FreshMerkmal(), 0);
  auto full = FreshMerkmal();
  std::string edited;
  int item = 1;
  for (size_t i = 0, start = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/') continue;
    std::string token = text.substr(start, i - start);
    if (item == 16) token = "1";
    if (item == 35) token = "0";
    edited += (item > 1 ? "/" : "") + token;
    start = i + 1;
    ++item;
  }
  ParseMeKonfig(edited, full.get(), 0);
  EXPECT_FALSE(full->Konfig.Eingabekonfig_rec.Zusatzdaten.UebernahmeOptionen.VorgabeWertNeu);
}

TEST(MeKonfig, BuildingFlagsAndEdges) {
  auto m = FreshMerkmal();
  m->TheoDimId_DataSrvr = 42;
  EXPECT_EQ(Item(*m, 158), "42");
  EXPECT_EQ(Item(*m, 158, kMeKonfigStorageFormat | 4), "0");
  EXPECT_EQ(Item(*m, 140), "1");
  EXPECT_EQ(Item(*m, 163), "0");
  EXPECT_EQ(Item(*m, 158, 256 | 4), "42");  // values only, whatever the flags
  std::string t = "old";
  EXPECT_EQ(BuildMeKonfig(t, m.get(), 0, 1, nullptr), 32);
  EXPECT_EQ(t, "");
  t = "old";
  EXPECT_EQ(BuildMeKonfig(t, nullptr, 0, 0, nullptr), 32);
  EXPECT_EQ(t, "old");
  EXPECT_EQ(ParseMeKonfig("", nullptr, 0), 32);

  // The home location is held to its 40 characters; a masked "/" inside survives.
  ParseMeKonfig("Halle%2F" + std::string(60, 'h'), m.get(), 149);
  EXPECT_EQ(Item(*m, 149), "Halle%2F" + std::string(34, 'h'));
}

}  // namespace
}  // namespace lorvik
