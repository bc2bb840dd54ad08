#include "text/field_translation.h"

#include <gtest/gtest.h>

#include "text/field_translator.h"

namespace lorvik {
namespace {

constexpr uint64_t kBit47 = uint64_t{1} << 47;

class FieldTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list class belongs to the K-fields; only its presence matters here.
    sys.TranslateableFieldList = Owned<TKFeldList>(reinterpret_cast<TKFeldList*>(&list_stand_in), {});
    sys.FieldTranslator = MakeOwned<TFieldTranslator>("", [](const std::string&, int32_t lang, TTextGroupObj& g) {
      TTextKey1000Obj* b = nullptr;
      TTextKeyObj* k = nullptr;
      TTextSubKeyObj* s = nullptr;
      g.AddText(1, 0, 0, lang == 49 ? "Mutter" : "Nut", true, b, k, s);
      return lang == 49 || lang == 44;
    });
    text.fCurrLang = 44;
  }
  std::string Run(bool has_part, int32_t part_lang, int32_t knr, uint64_t flags) {
    std::string value = "Mutter M8";
    TranslateFieldValue(&sys, &text, has_part, part_lang, knr, 0, flags, &value,
                        [](const TKFeldList&, int32_t k, int32_t sub) { return k == 1001 && sub == 0; });
    return value;
  }
  int list_stand_in = 0;
  sys_B_rec_t sys;
  DB_text_t text;
};

TEST_F(FieldTranslationTest, TranslatesOnlyWhenEveryConditionHolds) {
  struct Case { bool part; int lang, knr; uint64_t flags; const char* out; };
  const Case cases[] = {
      {true, 49, 1001, kBit47, "Nut M8"},
      {true, 44, 1001, kBit47, "Mutter M8"},        // already the current language
      {true, 0, 1001, kBit47, "Mutter M8"},         // part without language
      {false, 49, 1001, kBit47, "Mutter M8"},       // no part
      {true, 49, 1002, kBit47, "Mutter M8"},        // field not translatable
      {true, 49, 1001, 0, "Mutter M8"},             // bit 47 clear
      {true, 49, 1001, kBit47 | (uint64_t{1} << 21), "Mutter M8"},
      {true, 49, 1001, kBit47 | (uint64_t{1} << 39), "Mutter M8"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.part, c.lang, c.knr, c.flags), c.out) << c.lang << "/" << c.knr;
}

TEST_F(FieldTranslationTest, NothingWithoutListOrRecords) {
  sys.TranslateableFieldList.reset();
  EXPECT_EQ(Run(true, 49, 1001, kBit47), "Mutter M8");
  std::string value = "Mutter";
  TranslateFieldValue(nullptr, &text, true, 49, 1001, 0, kBit47, &value, {});
  TranslateFieldValue(&sys, nullptr, true, 49, 1001, 0, kBit47, &value, {});
  EXPECT_EQ(value, "Mutter");
}

TEST_F(FieldTranslationTest, TranslatorIsMadeOnFirstUse) {
  sys.FieldTranslator.reset();
  EXPECT_EQ(Run(true, 49, 1001, kBit47), "Mutter M8");  // no text database: unchanged
  EXPECT_TRUE(sys.FieldTranslator);
}

}  // namespace
}  // namespace lorvik
