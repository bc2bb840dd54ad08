#include "datamodel/tekonfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "core/sys_record.h"
#include "datamodel/eingabe_konfig.h"
#include "graphics/font_info.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

// A part record with every item at its default.
std::unique_ptr<teil_rec_t> Fresh(int fill = 0) {
  auto t = std::make_unique<teil_rec_t>();
  std::memset(static_cast<void*>(t.get()), fill, sizeof(teil_rec_t));
  StringToTeKonfig("0", t.get(), 0);
  return t;
}

std::string BuildText(teil_rec_t& t, int item = 0, uint64_t flags = 0, DB_text_t* text = nullptr) {
  std::string s;
  TeKonfigToString(s, &t, item, flags, text);
  return s;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '/') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

std::string Join(const std::vector<std::string>& tokens, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? "/" : "") + tokens[i];
  return out;
}

std::string TeilCompat(const teil_rec_t& t) {
  std::string s;
  CharArrayToStr(t.Konfig.CompatStr_K1998, 254, s);
  return s;
}

auto& Ablauf(teil_rec_t& t) { return t.Konfig.Eingabekonfig_rec.AblaufStrg; }
const auto& Ablauf(const teil_rec_t& t) { return t.Konfig.Eingabekonfig_rec.AblaufStrg; }
const auto& Dyn(const teil_rec_t& t) { return t.Konfig.Eingabekonfig_rec.Pruefintervall.Pruefintervalldyn; }
auto& Dyn(teil_rec_t& t) { return t.Konfig.Eingabekonfig_rec.Pruefintervall.Pruefintervalldyn; }

// Items that hold no value of their own: always written the same whatever was read.
const std::set<int> kTeilNoValueItems = {20,  36,  60,  65,  70,  74,  87,  89,  97,  137, 138, 139, 140, 141, 142,
                                     143, 144, 145, 146, 147, 148, 149, 161, 162, 163, 164, 167, 168, 169, 170,
                                     171, 174, 184, 185, 186, 187, 188, 222, 223, 224, 235, 236, 237, 261, 266,
                                     271, 276};
// Items written from a field another item reads, or not read at all.
const std::set<int> kWrittenNotRead = {35, 194};

TEST(TeKonfig, EveryItemRoundTripsANonDefaultValue) {
  const char* candidates[] = {"Maske 50%25 A%2FB", "1", "4", "-25", "773", "775", "2", "7", "0"};
  auto rich = Fresh();
  for (int item = 1; item <= kTeKonfigItems; ++item) {
    SCOPED_TRACE(::testing::Message() << "item " << item);
    const std::string def = BuildText(*Fresh(), item);
    bool found = false;
    for (const char* token : candidates) {
      auto t = Fresh();
      StringToTeKonfig(token, t.get(), item);
      const std::string built = BuildText(*t, item);
      if (built == def) continue;
      auto back = Fresh();
      StringToTeKonfig(built, back.get(), item);
      EXPECT_EQ(BuildText(*back, item), built);
      StringToTeKonfig(built, rich.get(), item);
      found = true;
      break;
    }
    EXPECT_EQ(found, !kTeilNoValueItems.contains(item) && !kWrittenNotRead.contains(item));
  }
  // All of them in one text, with a newer peer's tail. Item 11 would make the part a part
  // measurement, under which items 13, 21 and 24 read as off: keep it a plain one here.
  Ablauf(*rich).IsTeilemessung = false;
  StrToCharArray("279/280", rich->Konfig.CompatStr_K1998, 254);
  const std::string text = BuildText(*rich);
  auto other = Fresh(0x5A);
  StringToTeKonfig(text, other.get(), 0);
  const std::vector<std::string> want = Split(text), got = Split(BuildText(*other));
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    if (kWrittenNotRead.contains(static_cast<int>(i + 1))) continue;
    EXPECT_EQ(got[i], want[i]) << "item " << i + 1;
  }
  // Item 194 is written from its field but never read: the field keeps what it held.
  EXPECT_EQ(got[194 - 1], "90");
  EXPECT_EQ(TeilCompat(*other), "279/280");
}

// The differences a build and parse of all items leaves, each as a field set before building
// and what it reads back as.
TEST(TeKonfig, ListedAsymmetries) {
  struct Case {
    const char* what;
    void (*set)(teil_rec_t&);
    bool (*back)(const teil_rec_t&);
  };
  using T = teil_rec_t;
  const Case cases[] = {
      {"byte items keep the low 8 bits", [](T& t) { t.Konfig.AktiveZyklusPosition = 300; },
       [](const T& t) { return t.Konfig.AktiveZyklusPosition == 44; }},
      {"item 9", [](T& t) { Ablauf(t).AnzChange = 257; }, [](const T& t) { return Ablauf(t).AnzChange == 1; }},
      {"item 15", [](T& t) { Ablauf(t).GrpAnzChangeStpr = -1; },
       [](const T& t) { return Ablauf(t).GrpAnzChangeStpr == 255; }},
      {"NoZusatzDaten reads 0 or 10", [](T& t) { t.Konfig.NoZusatzDaten = 7; },
       [](const T& t) { return t.Konfig.NoZusatzDaten == 0; }},
      {"UebKanalBeiWdhMessung reads false", [](T& t) { Ablauf(t).UebKanalBeiWdhMessung = true; },
       [](const T& t) { return !Ablauf(t).UebKanalBeiWdhMessung; }},
      {"AnzSkipLot is not read", [](T& t) { Dyn(t).AnzSkipLot = 7; },
       [](const T& t) { return Dyn(t).AnzSkipLot == 0; }},
      {"N values after a single-value direction",
       [](T& t) {
         Ablauf(t).ChangeMerkmal = egWert;
         Ablauf(t).AnzChange = 3;
       },
       [](const T& t) { return Ablauf(t).ChangeMerkmal == egNWerte; }},
      {"N samples after a single-sample direction",
       [](T& t) {
         Ablauf(t).ChangeMerkmal = egStichpr;
         Ablauf(t).AnzChangeStpr = 2;
       },
       [](const T& t) { return Ablauf(t).ChangeMerkmal == egNStichpr; }},
  };
  for (const Case& c : cases) {
    auto t = Fresh();
    c.set(*t);
    const std::string text = BuildText(*t);
    auto back = Fresh();
    StringToTeKonfig(text, back.get(), 0);
    EXPECT_TRUE(c.back(*back)) << c.what;
  }
  // Items 35 and 36 repeat 19 and 20; items 52 and 106 repeat 48 and 102: the later one wins.
  auto t = Fresh();
  std::vector<std::string> tokens = Split(BuildText(*t));
  tokens[19 - 1] = "1";
  tokens[35 - 1] = "0";
  tokens[48 - 1] = "5";
  tokens[52 - 1] = "9";
  tokens[102 - 1] = "8";
  tokens[106 - 1] = "0";
  StringToTeKonfig(Join(tokens, tokens.size()), t.get(), 0);
  std::vector<std::string> back = Split(BuildText(*t));
  EXPECT_EQ(back[19 - 1], "1");
  EXPECT_EQ(back[35 - 1], "1");
  EXPECT_EQ(back[48 - 1], "9");
  EXPECT_EQ(back[52 - 1], "9");
  EXPECT_EQ(back[102 - 1], "0");
  EXPECT_EQ(back[106 - 1], "0");
}

TEST(TeKonfig, TextLengths) {
  auto base = Fresh();
  const std::vector<std::string> tokens = Split(BuildText(*base));
  ASSERT_EQ(tokens.size(), 279u);
  EXPECT_EQ(tokens.back(), "");

  // Empty: nothing changes, the tail included.
  auto t = Fresh(0x33);
  StrToCharArray("a/b", t->Konfig.CompatStr_K1998, 254);
  auto copy = std::make_unique<teil_rec_t>(*t);
  EXPECT_EQ(StringToTeKonfig("", t.get(), 0), 0);
  EXPECT_EQ(std::memcmp(t.get(), copy.get(), sizeof(teil_rec_t)), 0);

  // Exactly 278 items: an empty tail.
  EXPECT_EQ(StringToTeKonfig(Join(tokens, 278), t.get(), 0), 0);
  EXPECT_EQ(TeilCompat(*t), "");

  // 150 items: the rest at their defaults.
  auto partial = Fresh(0x33);
  StringToTeKonfig(Join(tokens, 150), partial.get(), 0);
  const std::vector<std::string> back = Split(BuildText(*partial));
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (kWrittenNotRead.contains(static_cast<int>(i + 1))) continue;
    EXPECT_EQ(back[i], tokens[i]) << "item " << i + 1;
  }
  EXPECT_EQ(back[200 - 1], "255");
  EXPECT_EQ(back[205 - 1], "-1");
  EXPECT_EQ(back[239 - 1], "1");
  for (int i = 259; i <= 278; ++i) EXPECT_EQ(back[i - 1], (i - 1) % 5 == 0 ? "0" : "1") << i;
  for (int i : {204, 211, 213, 257}) EXPECT_EQ(back[i - 1], "") << i;

  // 300 items: 279..300 become the tail and are written back after item 278.
  std::string longer = Join(tokens, 278);
  for (int i = 279; i <= 300; ++i) longer += "/" + std::to_string(i);
  auto more = Fresh();
  StringToTeKonfig(longer, more.get(), 0);
  EXPECT_EQ(TeilCompat(*more), longer.substr(Join(tokens, 278).size() + 1));
  EXPECT_EQ(BuildText(*more), longer);
}

TEST(TeKonfig, ItemRules) {
  struct Case {
    int item;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {1, "300", "44"},    {2, "257", "1"},     {2, "2", "0"},       {6, "-1", "255"},
      {8, "3", "3"},       {8, "5", "0"},       {12, "15", "5"},     {12, "19", "8"},
      {12, "25", "25"},    {12, "x", "0"},      {28, "x", "1"},      {37, "4660", "52"},
      {40, "3", "0"},      {40, "4", "4"},      {40, "-2", "0"},     {41, "65535", "0"},
      {42, "86399", "86399"}, {43, "86400", "0"}, {208, "-5", "1"},  {208, "x", "1"},
      {58, "x", "1"},      {205, "x", "-1"},    {258, "3", "3"},     {258, "9", "0"},
      {229, "258", "2"},   {25, "2", "0"},      {162, "7", ""},      {70, "5", "0"},
      // Integers as the token cutter reads them: blanks before, hexadecimal, one sign only.
      {16, "$10", "16"},   {16, "0x10", "16"},  {16, " 5", "5"},     {16, "+-5", "0"},
      {16, "5 ", "0"},     {1, "$12C", "44"},
  };
  for (const Case& c : cases) {
    auto t = Fresh();
    StringToTeKonfig(c.in, t.get(), c.item);
    EXPECT_EQ(BuildText(*t, c.item), c.out) << "item " << c.item << " from " << c.in;
  }
  // Checked bytes keep their value when the number does not fit.
  auto t = Fresh();
  t->Konfig.Eingabekonfig_rec.Zusatzdaten.EingabeOptionen.ZusatzMode = 7;
  StringToTeKonfig("300", t.get(), 56);
  EXPECT_EQ(BuildText(*t, 56), "7");
  StringToTeKonfig("-1", t.get(), 253);
  EXPECT_EQ(t->ISO2768TolData.TolKlasseMass, 0);

  // One item 9 "5": AnzChange 5, and a single-value direction becomes the N-values one.
  Ablauf(*t).ChangeMerkmal = egWert;
  StringToTeKonfig("5/9/9", t.get(), 9);
  EXPECT_EQ(Ablauf(*t).AnzChange, 5);
  EXPECT_EQ(Ablauf(*t).ChangeMerkmal, egNWerte);

  // Item 11 makes the part a part measurement, which items 13, 21, 24 and 225 follow.
  auto p = Fresh();
  StringToTeKonfig("10", p.get(), 11);
  EXPECT_TRUE(Ablauf(*p).IsTeilemessung);
  StringToTeKonfig("1", p.get(), 13);
  EXPECT_EQ(Ablauf(*p).GrpChangeMerkmal, egManuell);
  Ablauf(*p).IsGruppenmessung = true;
  StringToTeKonfig("1", p.get(), 21);
  EXPECT_FALSE(Ablauf(*p).IsGruppenmessung);
  StringToTeKonfig("", p.get(), 225);
  StringToTeKonfig("x", p.get(), 225);
  EXPECT_TRUE(p->Konfig.Eingabekonfig_rec.QRKAnzeige.Teilemessung);
  // Building item 11 brings the stored number in line with the flag, in the record too.
  p->Konfig.NoZusatzDaten = 3;
  EXPECT_EQ(BuildText(*p, 11), "10");
  EXPECT_EQ(p->Konfig.NoZusatzDaten, 10);
  Ablauf(*p).IsTeilemessung = false;
  BuildText(*p);
  EXPECT_EQ(p->Konfig.NoZusatzDaten, 0);
}

TEST(TeKonfig, BuildingSingleItemsAndMissingRecords) {
  auto t = Fresh();
  t->Konfig.info_an = true;
  EXPECT_EQ(BuildText(*t, 2), "1");
  t->Konfig.info_an = false;
  EXPECT_EQ(BuildText(*t, 2), "0");
  EXPECT_EQ(BuildText(*t, 205), "-1");
  for (int i : {162, 163, 164}) EXPECT_EQ(BuildText(*t, i), "");
  std::string s = "old";
  EXPECT_EQ(TeKonfigToString(s, t.get(), 279, 0, nullptr), 256);
  EXPECT_EQ(s, "0");
  s = "old";
  EXPECT_EQ(TeKonfigToString(s, nullptr, 0, 0, nullptr), 32);
  EXPECT_EQ(s, "old");
  EXPECT_EQ(TeKonfigToString(s, t.get(), 1, 1, nullptr), 32);
  EXPECT_EQ(s, "");
  EXPECT_EQ(TeKonfigToString(s, t.get(), 1, 2, nullptr), 32);
  EXPECT_EQ(StringToTeKonfig("1", nullptr, 0), 32);
  EXPECT_EQ(StringToTeKonfig("1", t.get(), 279), 0);
}

// Boolean items written as their value keep a stored byte other than 1; items read "=1" do not.
TEST(TeKonfig, BooleanBytesRoundTripAsTheirValue) {
  const struct {
    int item;
    const char* back;
  } cases[] = {{19, "5"},  {21, "5"},  {24, "5"},  {26, "5"},  {27, "5"},  {28, "5"},  {29, "5"},
               {33, "5"},  {34, "5"},  {150, "5"}, {196, "5"}, {215, "5"}, {225, "5"}, {226, "5"},
               {228, "5"}, {231, "5"}, {242, "5"}, {252, "5"}, {25, "0"}};
  for (const auto& c : cases) {
    auto t = Fresh();
    std::vector<std::string> tokens = Split(BuildText(*t));
    tokens[static_cast<size_t>(c.item - 1)] = "5";
    std::string text;
    for (size_t i = 0; i < tokens.size(); ++i) text += (i == 0 ? "" : "/") + tokens[i];
    ASSERT_EQ(StringToTeKonfig(text, t.get(), 0), 0);
    EXPECT_EQ(BuildText(*t, c.item), c.back) << c.item;
    EXPECT_EQ(Split(BuildText(*t))[static_cast<size_t>(c.item - 1)], c.back) << c.item;
  }
  // the byte still reads as true, and the sister item of 28 takes the same byte
  auto t = Fresh();
  ASSERT_EQ(StringToTeKonfig("5", t.get(), 28), 0);
  EXPECT_TRUE(IsTrue(t->Konfig.Eingabekonfig_rec.GlobalAblaufStrg.UseStichprobenhaeufigkeiten));
  EXPECT_EQ(t->Konfig.Eingabekonfig_rec.GlobalAblaufStrg.UseStichprobenhaeufigkeiten, 5);
}

// Every item that keeps a stored 5 in the record keeps it from text through the input
// configuration's classes back to text, but the two class lists, which the classes rebuild from
// their texts.
TEST(TeKonfig, StoredBytesSurviveTheConfigurationClasses) {
  const auto fresh = Fresh();
  std::set<int> lost;
  for (int item = 1; item <= kTeKonfigItems; ++item) {
    auto t = Fresh();
    if (StringToTeKonfig("5", t.get(), item) != 0 || BuildText(*t, item) != "5") continue;
    TEingabeKonfig k;
    k.RecordToClass(&t->Konfig.Eingabekonfig_rec);
    auto back = std::make_unique<teil_rec_t>(*t);
    back->Konfig.Eingabekonfig_rec = fresh->Konfig.Eingabekonfig_rec;
    k.ClassToRecord(&back->Konfig.Eingabekonfig_rec);
    if (BuildText(*back, item) != "5") lost.insert(item);
  }
  EXPECT_EQ(lost, (std::set<int>{204, 257}));
}

TEST(TeKonfig, ItemBeyondTheTableAnswers256WithEmptyNames) {
  auto t = Fresh();
  DB_text_t text;
  text.pDBTextModule = MakeOwned<TDBTextModule>();
  const struct {
    uint64_t flags;
    const char* out;
  } cases[] = {{0, "0"}, {1, ""}, {256, ""}, {257, ""}, {4, "0"}};
  for (const auto& c : cases) {
    std::string s = "old";
    EXPECT_EQ(TeKonfigToString(s, t.get(), 279, c.flags, &text), 256) << c.flags;
    EXPECT_EQ(s, c.out) << c.flags;
  }
}

TEST(TeKonfig, ItemTextsKeepSlashesAndPercentSigns) {
  auto t = Fresh();
  auto& ma = t->Konfig.Eingabekonfig_rec.MessungsAbschluss;
  SetFixedText(ma.ScriptNachMessungIOFile, "/opt/x.sh");
  ma.ScriptNachMessungNIO = 9;
  SetFixedText(ma.ScriptNachMessungNIOFile, "nio 100%.sh");
  ma.UnvollstaendigeMessungenZulassen = 4;
  const std::string text = BuildText(*t);
  const std::vector<std::string> tokens = Split(text);
  ASSERT_EQ(tokens.size(), 279u);
  EXPECT_EQ(tokens[211 - 1], "%2Fopt%2Fx.sh");
  EXPECT_EQ(tokens[213 - 1], "nio 100%25.sh");
  auto back = Fresh();
  StringToTeKonfig(text, back.get(), 0);
  EXPECT_EQ(GetFixedText(back->Konfig.Eingabekonfig_rec.MessungsAbschluss.ScriptNachMessungIOFile), "/opt/x.sh");
  EXPECT_EQ(back->Konfig.Eingabekonfig_rec.MessungsAbschluss.ScriptNachMessungNIO, 9);
  EXPECT_EQ(BuildText(*back), text);

  // The longest item text reads back, and the items behind it too.
  std::string longest(250, 'a');
  longest += "äöüßé";
  SetFixedText(ma.AttrString, longest);
  auto again = Fresh();
  StringToTeKonfig(BuildText(*t), again.get(), 0);
  EXPECT_EQ(GetFixedText(again->Konfig.Eingabekonfig_rec.MessungsAbschluss.AttrString), longest);
  EXPECT_EQ(again->Konfig.Eingabekonfig_rec.MessungsAbschluss.ScriptNachMessungNIO, 9);

  // A stored text with neither sign survives parse and build byte for byte.
  std::vector<std::string> stored = tokens;
  stored[204 - 1] = "Attr A, B";
  stored[211 - 1] = "C:\\Skripte\\io.cmd";
  stored[165 - 1] = "99-999";
  stored[257 - 1] = "Nominal 1";
  stored.back() = "279";
  const std::string storedText = Join(stored, stored.size());
  auto s = Fresh();
  StringToTeKonfig(storedText, s.get(), 0);
  EXPECT_EQ(BuildText(*s), storedText);
}

TEST(TeKonfig, NamesAndPaths) {
  DB_text_t text;
  text.pDBTextModule = MakeOwned<TDBTextModule>();  // never opened: code texts
  auto t = Fresh();
  struct Case {
    int item;
    uint64_t flags;
    const char* out;
  };
  const Case cases[] = {
      {1, 1, "F,2,32003,5001,0(*)"},
      {2, 1, "---"},
      {117, 1, "F,2,32004,1500,0"},
      {127, 1, "F,2,32004,3500,1"},
      {161, 1, ""},
      {1, 256, "Konfig.maskentyp"},
      {1, 257, "Konfig.maskentyp"},
      {20, 256, ""},
      {253, 256, "ISO 2768 Toleranzklasse für Maße"},
      {132, 256, "Konfig.ZusatzdatenReset/VorgabeKonfig_recZD_Konfig.ZD_K0059State"},
      {190, 256, "Konfig.PruefPlan.PruefintervallDyn.FaktorAufweitung"},
      {268, 256, "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].SchrittweiteSkiplot"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildText(*t, c.item, c.flags, &text), c.out) << c.item << "/" << c.flags;
  // Over all items: the last item's name, then the tail.
  StrToCharArray("279", t->Konfig.CompatStr_K1998, 254);
  EXPECT_EQ(BuildText(*t, 0, 256, &text),
            "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].SchrittweiteSkiplot/279");
}

TEST(TeKonfig, AblaufItems) {
  for (int i : {8, 9, 10, 13, 14, 15, 21, 24, 28, 33}) EXPECT_TRUE(IsTeKonfigAblaufItem(i)) << i;
  for (int i : {0, -1, 7, 11, 12, 16, 20, 22, 23, 34, 279}) EXPECT_FALSE(IsTeKonfigAblaufItem(i)) << i;
}

}  // namespace
}  // namespace lorvik
