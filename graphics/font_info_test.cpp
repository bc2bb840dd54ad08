#include "graphics/font_info.h"

#include <gtest/gtest.h>

#include "platform/os/codepage.h"

namespace lorvik {
namespace {

class CodePageGuard {
 public:
  explicit CodePageGuard(int cp) : saved_(os::SystemAnsiCodePage()) {
    os::SetSystemAnsiCodePage(cp);
  }
  ~CodePageGuard() { os::SetSystemAnsiCodePage(saved_); }

 private:
  int saved_;
};

TEST(LangKeys, CharSetsAndCodePages) {
  struct Row { int32_t key, charset, codepage; };
  const Row rows[] = {
      {49, 0, 1252},    {44, 0, 1252},    {1, 0, 1252},     {7, 204, 1251},  {359, 204, 1251},
      {30, 161, 1253},  {48, 238, 1250},  {421, 238, 1250}, {66, 222, 874},  {81, 128, 932},
      {82, 129, 949},   {86, 134, 936},   {90, 162, 1254},  {886, 136, 950}, {47, 1, 1252},
      {0, 1, 1252},
  };
  CodePageGuard western(1252);
  for (const Row& r : rows) {
    EXPECT_EQ(LangKeyToCharSet(r.key), r.charset) << r.key;
    EXPECT_EQ(LangKeyToCodePage(r.key), r.codepage) << r.key;
  }
  {
    CodePageGuard cp(1250);
    EXPECT_EQ(LangKeyToCharSet(49), 0);
  }
  for (int cp : {1251, 932}) {
    CodePageGuard other(cp);
    EXPECT_EQ(LangKeyToCharSet(49), 238) << cp;
    EXPECT_EQ(LangKeyToCharSet(86), 134) << cp;
  }
}

TEST(LangKeys, FromSystemLocale) {
  struct Row { int32_t primary, sub, key; };
  const Row rows[] = {{0x07, 1, 49}, {0x09, 1, 1},   {0x09, 2, 44},  {0x04, 1, 886},
                      {0x04, 2, 86}, {0x0C, 3, 2},   {0x0C, 1, 33},  {0x14, 2, 79},
                      {0x14, 1, 47}, {0x16, 2, 351}, {0x16, 1, 55},  {0x1A, 2, 52},
                      {0x1A, 3, 51}, {0x1A, 5, 59},  {0x1A, 1, 78},  {0x36, 1, 27},
                      {0x03, 1, 0}};
  for (const Row& r : rows) {
    TSysLocale loc;
    loc.PriLangID = r.primary;
    loc.SubLangID = r.sub;
    EXPECT_EQ(LangKeyFromSysLocale(loc), r.key) << r.primary << "/" << r.sub;
  }
  EXPECT_TRUE(IsFarEastLangKey(886));
  EXPECT_FALSE(IsFarEastLangKey(49));
}

TEST(FontTable, EntriesFromTheFontSource) {
  SetFontSource({[](int32_t cs) -> std::vector<std::string> {
                   if (cs == 0) return {"Arial", "MS Sans Serif", "Calibri"};
                   if (cs == 222) return {"Gulim", "Angsana New"};
                   return {};
                 },
                 [](const std::string&, int32_t, int32_t size) { return size >= 8 && size <= 24; },
                 {}});
  Owned<FontInfoRec_t> info;
  ASSERT_EQ(CreateGlobalFontInfo(info), 0);
  EXPECT_EQ(CreateGlobalFontInfo(info), 1);
  std::vector<int32_t> sets;
  for (const auto& e : info->GlobalFontInfoList) sets.push_back(e.CharSet);
  EXPECT_EQ(sets, (std::vector<int32_t>{0, 128, 129, 134, 162, 238, 204, 161, 222}));
  const FontInfoEntry* western = FindFontInfoByCharSet(&info->GlobalFontInfoList, 0);
  ASSERT_NE(western, nullptr);
  EXPECT_TRUE(western->HasArial && western->HasMSSansSerif && western->HasCalibri);
  EXPECT_FALSE(western->HasGulim);
  EXPECT_EQ(western->MSSansSerifMinSize, 8);
  EXPECT_EQ(western->MSSansSerifMaxSize, 24);
  const FontInfoEntry* thai = FindFontInfoByCharSet(&info->GlobalFontInfoList, 222);
  EXPECT_FALSE(thai->HasGulim);  // not looked up for 222
  EXPECT_TRUE(thai->HasAngsanaNew);
  EXPECT_EQ(thai->MSSansSerifMinSize, 12);
  EXPECT_EQ(FindFontInfoByCharSet(&info->GlobalFontInfoList, 77), nullptr);
  EXPECT_EQ(FindFontInfoByCharSet(nullptr, 0), nullptr);
  AddFontInfoEntry(*info, 0);
  EXPECT_EQ(info->GlobalFontInfoList.size(), 9u);
  EXPECT_EQ(FreeGlobalFontInfo(info), 0);
  EXPECT_EQ(FreeGlobalFontInfo(info), 1);
  SetFontSource({});
}

// A table where charset 0 has Arial, MS Sans Serif (8..24) and Calibri, 134 Arial Unicode MS
// and YaHei; the other sets have nothing.
std::vector<FontInfoEntry> SubstitutionTable(bool microsoftSansSerif) {
  FontInfoEntry western;
  western.CharSet = 0;
  western.HasArial = western.HasMSSansSerif = western.HasCalibri = true;
  western.HasMicrosoftSansSerif = microsoftSansSerif;
  western.MSSansSerifMinSize = 8;
  western.MSSansSerifMaxSize = 24;
  FontInfoEntry chinese;
  chinese.CharSet = 134;
  chinese.HasArialUnicodeMS = chinese.HasMicrosoftYaHei = true;
  return {western, chinese};
}

std::string Adapted(const std::vector<FontInfoEntry>& table, const std::string& face,
                    int32_t size, int32_t key, bool useLangCharset, int32_t* charset = nullptr) {
  font_rec_t rec;
  StrToCharArray(face, rec.Name, 31);
  rec.Size = size;
  AdaptFontRecToLangKey(&table, rec, key, useLangCharset);
  if (charset) *charset = rec.Charset;
  std::string name;
  CharArrayToStr(rec.Name, 31, name);
  return name;
}

TEST(FontAdaptation, SubstitutesByLanguageAndInstalledFaces) {
  CodePageGuard western(1252);
  const auto table = SubstitutionTable(false);
  int32_t cs = -1;
  EXPECT_EQ(Adapted(table, "Arial", 8, 86, true, &cs), "aRIAL uNICODE ms");
  EXPECT_EQ(cs, 134);
  EXPECT_EQ(Adapted(table, "aRIAL uNICODE ms", 8, 49, true, &cs), "Arial");
  EXPECT_EQ(cs, 0);
  // a user's own Arial Unicode MS stays while the face is installed for the set
  EXPECT_EQ(Adapted(table, "Arial Unicode MS", 8, 86, true), "Arial Unicode MS");
  EXPECT_EQ(Adapted(table, "Calibri", 8, 86, true), "aRIAL uNICODE ms");
  EXPECT_EQ(Adapted(table, "_Calibri", 8, 49, false), "Calibri");
  EXPECT_EQ(Adapted(table, "MS Sans Serif", 8, 49, false), "MS Sans Serif");
  EXPECT_EQ(Adapted(SubstitutionTable(true), "MS Sans Serif", 8, 49, false),
            "Microsoft Sans Serif");
  EXPECT_EQ(Adapted(table, "MS Sans Serif", 30, 49, false), "_MS Sans Serif");
  EXPECT_EQ(Adapted(table, "MS Sans Serif", 30, 86, true), "Arial Unicode MS");
  EXPECT_EQ(Adapted(table, "Times", 8, 86, true), "Times");
  // a set without an entry changes nothing
  EXPECT_EQ(Adapted(table, "Arial", 8, 7, true, &cs), "Arial");
  EXPECT_EQ(cs, 204);
  EXPECT_EQ(Adapted(table, "Arial", 8, 0, true, &cs), "Arial");
  EXPECT_EQ(cs, 1);  // no enumeration: the recorded set stays 1
}

TEST(FontAdaptation, SymbolFontsKeepTheirSet) {
  const auto table = SubstitutionTable(false);
  FontSource source;
  source.face_charsets = [](const std::string& face) -> std::vector<int32_t> {
    if (face == "Lorvik TTF Symbols") return {2};
    if (face == "Terminal") return {255};
    return {0, 238, 204};
  };
  SetFontSource(source);
  int32_t cs = -1;
  EXPECT_EQ(Adapted(table, "Lorvik TTF Symbols", 8, 49, true, &cs), "Lorvik TTF Symbols");
  EXPECT_EQ(cs, 2);
  Adapted(table, "Terminal", 8, 49, false, &cs);
  EXPECT_EQ(cs, 255);
  Adapted(table, "Tahoma", 8, 0, false, &cs);
  EXPECT_EQ(cs, 0);
  source.face_charsets = [](const std::string&) { return std::vector<int32_t>{0, 2}; };
  SetFontSource(source);
  Adapted(table, "Lorvik TTF Symbols", 8, 49, true, &cs);
  EXPECT_EQ(cs, 1);
  SetFontSource({});
}

TEST(CharArrays, AnsiToWide) {
  std::u16string w;
  EXPECT_TRUE(AnsiToWideCodePage(1252, "Ma\xDF \x80", w));
  EXPECT_EQ(w, u"Ma\u00DF \u20AC");
  EXPECT_TRUE(AnsiToWideCodePage(1251, "\xC0", w));
  EXPECT_EQ(w, u"\u0410");
  EXPECT_TRUE(AnsiToWideCodePage(1252, "", w));
  EXPECT_TRUE(w.empty());
  EXPECT_FALSE(AnsiToWideCodePage(4242, "x", w));
  EXPECT_TRUE(w.empty());
}

TEST(CharArrays, FixedLengthNames) {
  char16_t name[32];
  StrToCharArray(std::string(40, 'n'), name, 31);
  std::string back;
  CharArrayToStr(name, 31, back);
  EXPECT_EQ(back, std::string(32, 'n'));
  StrToCharArray("Arial \u00C4", name, 31);
  CharArrayToStr(name, 31, back);
  EXPECT_EQ(back, "Arial \u00C4");
  EXPECT_EQ(name[7], u'\0');
  char16_t wide[40];
  CopyCharArray(name, 31, wide, 39);
  EXPECT_EQ(wide[0], u'A');
  EXPECT_EQ(wide[39], u'\0');
}

}  // namespace
}  // namespace lorvik
