#include "text/field_translator.h"

#include <gtest/gtest.h>

#include "text/db_language.h"
#include "text/text_helpers.h"

namespace lorvik {
namespace {

// Two small dictionaries: German (49) and English (44).
bool FakeLoader(const std::string&, int32_t language, TTextGroupObj& group, int& loads) {
  struct Term { int key, plural; const char* de; const char* en; };
  static const Term kTerms[] = {
      {1, 0, "Mutter", "Nut"},
      {2, 0, "Schraube", "Screw"},
      {3, 0, "Mutter Schraube", "nut-screw pair"},
      {4, 1, "Bohrungen", "Bores"},
      {5, 0, "Prüfung", "Inspection"},
  };
  ++loads;
  if (language != 49 && language != 44) return false;
  TTextKey1000Obj* b = nullptr;
  TTextKeyObj* k = nullptr;
  TTextSubKeyObj* s = nullptr;
  for (const Term& t : kTerms) group.AddText(t.key, 0, t.plural, language == 49 ? t.de : t.en, true, b, k, s);
  return true;
}

class FieldTranslatorTest : public ::testing::Test {
 protected:
  int loads = 0;
  TFieldTranslator tr{"conn", [this](const std::string& c, int32_t l, TTextGroupObj& g) {
                        return FakeLoader(c, l, g, loads);
                      }};
};

TEST_F(FieldTranslatorTest, TranslatesTermsAndPhrases) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"Mutter M8", "Nut M8"},                     // term, blank, M, 8
      {"mutter", "Nut"},                           // source lookup ignores case
      {"Mutter Schraube", "nut-screw pair"},       // the longest run wins
      {"2x Schraube, 1x Mutter", "2x Screw, 1x Nut"},
      {"Bohrungen", "Bores"},                      // plural flag carried over
      {"Prüfung 3", "Inspection 3"},               // non-ASCII term
      {"Welle 12.5 mm", "Welle 12.5 mm"},          // nothing known: unchanged
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tr.TryTranslate(49, 44, c.in), c.out) << c.in;
  EXPECT_EQ(tr.TryTranslate(44, 49, "Nut M8"), "Mutter M8");
}

TEST_F(FieldTranslatorTest, UnknownLanguageLeavesTextAndRetries) {
  EXPECT_EQ(tr.TryTranslate(33, 44, "Mutter"), "Mutter");
  EXPECT_EQ(tr.TryTranslate(49, 33, "Mutter"), "Mutter");
  const int before = loads;
  tr.TryTranslate(33, 44, "Mutter");
  EXPECT_EQ(loads, before + 1);  // the missing language is tried again, the known one not
}

TEST(FieldTranslator, WithoutATextDatabaseNothingChanges) {
  TFieldTranslator tr("DriverID=MSAcc;Database=/nonexistent/texts.mdb");
  EXPECT_EQ(tr.TryTranslate(49, 44, "Mutter M8"), "Mutter M8");
}

TEST(FieldTranslator, TokensAlternateAtCode64) {
  const std::vector<std::string> expected = {"Nut", " ", "M", "8", "ü", "@1 "};
  EXPECT_EQ(CutTranslationTokens("Nut M8ü@1 "), expected);
}

TEST(TextHelpers, EncodeXmlCharRefs) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"", ""},
      {"a|b", "a&#x7C;b"},
      {"\xC3\xA9", "&#xE9;"},           // 233
      {"\xE2\x82\xAC", "&#x20AC;"},     // 8364
      {"{<>&z}", "{<>&z&#x7D;"},       // below 124 unchanged, 125 encoded
      {"\xC3\xBF", "\xC3\xBF"},         // 255 stays
      {"\xC4\x80", "&#x0100;"},         // 256
      {"\xF0\x9F\x98\x80", "&#x1F600;"},  // one reference beyond 16 bits
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeXmlCharRefs(c.in), c.out) << c.in;
}

TEST(TextHelpers, CopyWideTextAndLanguageRec) {
  EXPECT_EQ(CopyWideText(1252, nullptr), "");
  EXPECT_EQ(CopyWideText(1252, u""), "");
  EXPECT_EQ(CopyWideText(932, u"Gr\u00FC\u00DFe \u20AC"), "Grüße €");
  DB_Language_t src{1, 49, "DEU", "Deutsch", 1, true, 3, 1252, 0, 276};
  auto copy = CopyLanguageRec(&src);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->tablename, "DEU");
  EXPECT_EQ(copy->iso3166, 276);
  EXPECT_EQ(copy->_index, 3);
  EXPECT_TRUE(copy->languageavail);
  EXPECT_FALSE(CopyLanguageRec(nullptr));
}

}  // namespace
}  // namespace lorvik
