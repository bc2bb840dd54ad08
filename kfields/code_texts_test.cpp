// Code-to-text helpers with the unopened text module, whose lookups answer the exact code text of
// the address asked.
#include "kfields/code_texts.h"

#include <gtest/gtest.h>

#include "text/text_module.h"

namespace lorvik {
namespace {

// Checks which text address the helpers give for a code, not any display wording. SetUp gives the
// DB_text_t a new text module for each test, and the tests pass that record to the helpers. An
// expected string such as F,2,23615,701,1 spells out the g, k and s of the address and then its
// plural flag. Several tests reuse one string across calls, so the order of those calls matters
// where a text must stay untouched or be emptied.
class CodeTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { text.pDBTextModule = MakeOwned<TDBTextModule>(); }
  DB_text_t text;
};

TEST_F(CodeTextsTest, CommonFormTables) {
  using Fn = void (*)(DB_text_t*, int32_t, std::string&);
  struct Case {
    Fn fn;
    int32_t code;
    const char* expected;
  };
  // K2610 with code 256 finds a text, so the code is not cut to a byte there. K2645 joins two
  // addresses for codes 4 and 60, but gives a single one without a separator for -1.
  const Case cases[] = {
      {GetK1015Text, 30, "F,2,2030,1,0"},     {GetK1015Text, 0, ""},
      {GetK1015Text, 256, ""},                 {GetK1015Text, 40, "F,2,2040,1,0"},
      {GetK2004Text, 2, "F,3,615,2,0"},        {GetK2004Text, 7, ""},
      {GetK2006Text, 21, ""},                  {GetK2006Text, 22, "F,4,8590,22,0"},
      {GetK2020Text, 4, "F,2,9560,2001,0"},    {GetK2020Text, 105, "F,4,2020,105,0"},
      {GetK2020Text, 7, ""},                   {GetK2430Text, 57, "F,3,13030,57,0"},
      {GetK2430Text, -1, ""},                  {GetK2610Text, 256, "F,2,23395,101,0"},
      {GetK2610Text, 3, ""},                   {GetK5008Text, 2, "F,2,25158,5,0"},
      {GetK5020Text, 11, "F,2,11660,0,0"},     {GetK5020Text, 14, ""},
      {GetK8501Text, 10, "F,3,18501,3,0"},     {GetK8501Text, 2, ""},
      {GetK2645Text, 4, "F,4,104,121,0, F,2,19145,30,1"},
      {GetK2645Text, 60, "F,4,104,111,0, F,4,6490,51,0"},
      {GetK2645Text, -1, "F,1,4632,1,0"},     {GetK2645Text, 1, ""},
  };
  for (const Case& c : cases) {
    // The old content makes the empty expectations meaningful: a helper that merely skipped an
    // unknown code would leave it standing.
    std::string t = "stale";
    c.fn(&text, c.code, t);
    EXPECT_EQ(t, c.expected) << c.code;
  }
  // This helper takes a uint8_t code, so it does not fit Fn and cannot join the table.
  std::string t;
  GetK2046Text(&text, 8, t);
  EXPECT_EQ(t, "F,2,23615,701,1");  // the plural address
}

TEST_F(CodeTextsTest, ByteCodesCountTheirLowByte) {
  std::string a, b;
  // 258 is 256 + 2, so the cast passes 2, the same code as the next call.
  GetK2992Text(&text, static_cast<uint8_t>(258), a);
  GetK2992Text(&text, 2, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, "F,2,27921,10501,0");
  GetK2992Text(&text, 13, a);
  EXPECT_EQ(a, "");
  GetK2992Text(&text, 8, a);  // the sixth measurand, 663
  EXPECT_EQ(a, "F,4,8600,663,0");
}

TEST_F(CodeTextsTest, HelpersWithAResult) {
  std::string t = "kept";
  EXPECT_EQ(GetK2009Text(&text, 116, &t), 1);
  EXPECT_EQ(t, "kept");
  // Code -5 returns 0 yet leaves the text alone, so 0 does not prove that a text was written.
  EXPECT_EQ(GetK2009Text(&text, -5, &t), 0);
  EXPECT_EQ(t, "kept");
  EXPECT_EQ(GetK2009Text(&text, -10, &t), 0);
  EXPECT_EQ(t, "F,5,11000,0,0");
  EXPECT_EQ(GetK2009Text(&text, 1011, nullptr), 0);
  EXPECT_EQ(GetK2008Text(&text, 23, &t), 1);
  EXPECT_EQ(GetK2202Text(&text, 91, nullptr), 0);
  EXPECT_EQ(GetK2202Text(&text, 65, nullptr), -9);
  EXPECT_EQ(GetK2202Text(&text, 100, &t), 0);
  EXPECT_EQ(t, "F,4,104,0,0 F,4,5952,1,0");
  EXPECT_EQ(GetK2202Text(&text, 109, &t), 0);
  EXPECT_EQ(t, "Ford F,3,674,1,0");
}

TEST_F(CodeTextsTest, DistributionForms) {
  std::string l = "L", s = "S";
  // An unknown code still writes both texts here: the long one ends in the number, the short one
  // is the number alone.
  EXPECT_EQ(GetK2011Text(&text, 17, &l, &s), -9);
  EXPECT_EQ(l, "F,4,6000,2,0 17");
  EXPECT_EQ(s, "17");
  EXPECT_EQ(GetK2011Text(&text, 0, &l, &s), 0);
  EXPECT_EQ(s, "---");
  EXPECT_EQ(l, "F,4,6085,1,0");
  // Reset because code 0 left "---"; code 810 is known but must leave the short text as it was.
  s = "S";
  EXPECT_EQ(GetK2011Text(&text, 810, &l, &s), 0);
  EXPECT_EQ(l, "F,4,21120,1,0");
  EXPECT_EQ(s, "S");
  EXPECT_EQ(GetK2011Text(&text, 53, &l, &s), 0);
  EXPECT_EQ(l, "F,4,6047,1,0");
  EXPECT_EQ(GetK2011Text(&text, 436, &l, &s), 0);
  EXPECT_EQ(s, "F,4,21068,123,0");
  EXPECT_EQ(GetK2011Text(&text, 31000, nullptr, &s), 0);
  EXPECT_EQ(s, "F,4,21378,36,0");
}

TEST_F(CodeTextsTest, ComponentTypesAndStability) {
  std::string t;
  GetK2646Text(&text, 7755, 3, t);
  EXPECT_EQ(t, "F,4,106,1052,0");
  GetK2646Text(&text, 7755, 1, t);
  EXPECT_EQ(t, "F,4,106,5,0");
  GetK2646Text(&text, 7771, 0, t);
  EXPECT_EQ(t, "F,4,106,2022,0");
  GetK2646Text(&text, 7772, 0, t);
  EXPECT_EQ(t, "");
  GetK8530Text(&text, 1, 8540, t);
  EXPECT_EQ(t, "F,3,820,1,0");
  GetK8530Text(&text, 2, 8530, t);
  EXPECT_EQ(t, "F,4,21322,11,0");
  // Code 1 has a text under 8540, so it is the K-number that empties t here.
  GetK8530Text(&text, 1, 8531, t);
  EXPECT_EQ(t, "");
}

}  // namespace
}  // namespace lorvik
