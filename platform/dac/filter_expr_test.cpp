#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dac/error.h"
#include "platform/dac/filter_expr.h"

namespace lorvik::dac {
namespace {

int ResolveA(const std::string& name) { return name == "A" ? 0 : -1; }

TEST(FilterExpr, DeepNestingIsRefusedWithAClearError) {
  for (const std::string& opener : {std::string("("), std::string("NOT ")}) {
    std::string text;
    for (int k = 0; k < 10000; ++k) text += opener;
    text += "A = 1";
    if (opener == "(") text += std::string(10000, ')');
    try {
      FilterExpr::Parse(text, ResolveA);
      ADD_FAILURE() << "no error for " << opener;
    } catch (const DacError& e) {
      EXPECT_NE(std::string(e.what()).find("nested more than 200 levels deep"), std::string::npos);
    }
  }
  // Moderate nesting and a long flat condition list still work.
  std::string nested = std::string(100, '(') + "A = 1" + std::string(100, ')');
  EXPECT_TRUE(FilterExpr::Parse(nested, ResolveA)->Matches({Value(int64_t{1})}, false));
  std::string flat = "A = 0";
  for (int k = 1; k < 20000; ++k) flat += (k % 2 ? " OR A = " : " AND A = ") + std::to_string(k);
  auto f = FilterExpr::Parse(flat, ResolveA);
  EXPECT_FALSE(f->Matches({Value(int64_t{1})}, false));  // 0 OR (1 AND 2) OR (3 AND 4) ...
  EXPECT_TRUE(f->Matches({Value(int64_t{0})}, false));
}

// Case folding touches ASCII letters only, whatever the process locale: UTF-8 bytes of other
// letters pass unchanged, and a case-blind compare matches what the folding gives.
TEST(FilterExpr, UpperAndLowerFoldAsciiLettersOnly) {
  const std::vector<Value> row = {Value("\xC3\x84rger Stra\xC3\x9F" "e 1")};
  struct Case {
    const char* filter;
    bool ci, match;
  };
  const Case cases[] = {
      {"LOWER(A) = '\xC3\x84rger stra\xC3\x9F" "e 1'", false, true},
      {"UPPER(A) = '\xC3\x84RGER STRA\xC3\x9F" "E 1'", false, true},
      {"LOWER(A) = '\xC3\xA4rger stra\xC3\x9F" "e 1'", false, false},
      {"A = '\xC3\x84RGER STRA\xC3\x9F" "E 1'", true, true},
      {"A LIKE '%STRA\xC3\x9F" "E%'", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterExpr::Parse(c.filter, ResolveA)->Matches(row, c.ci), c.match) << c.filter;
}

TEST(FilterExpr, LikeMatches) {
  struct Case {
    const char* text;
    const char* pattern;
    bool ci;
    bool match;
  };
  const Case cases[] = {
      {"abc", "abc", false, true},       {"abc", "ABC", false, false},   {"abc", "ABC", true, true},
      {"abc", "a%", false, true},        {"abc", "%c", false, true},     {"abc", "%b%", false, true},
      {"abc", "a_c", false, true},       {"abc", "a_", false, false},    {"", "%", false, true},
      {"", "_", false, false},           {"abcbc", "a%bc", false, true}, {"abcbd", "a%bc", false, false},
      {"mississippi", "m%iss%pi", false, true}, {"mississippi", "m%iss%pa", false, false},
      {"\xc3\xa4x", "_x", false, true},  {"\xc3\xa4x", "%_x", false, true}, {"ab", "ab%%", false, true},
      // the parts at both ends never share a character
      {"a", "a%a", false, false},        {"aa", "a%a", false, true},     {"aba", "%ab%ba", false, false},
      {"abba", "%ab%ba", false, true},   {"xAbCy", "%aBc%", true, true}, {"xabcy", "%aBc%", false, false},
      {"\xc3\xa4\xc3\xb6", "%_", false, true}, {"\xc3\xa4\xc3\xb6", "_%\xc3\xb6", false, true},
      {"\xc3\xa4\xc3\xb6", "%\xc3\xa4_%", false, true}, {"aXbXc", "%X_X%", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LikeMatch(c.text, c.pattern, c.ci), c.match) << c.text << " LIKE " << c.pattern;
}

// Used to backtrack exponentially; a regression would not end in any reasonable time.
TEST(FilterExpr, LikeWithManyWildcardsDoesNotBacktrackExponentially) {
  std::string text(4000, 'a');
  EXPECT_FALSE(LikeMatch(text, "%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b", false));
  EXPECT_TRUE(LikeMatch(text + "b", "%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b", false));
  // A long part that almost matches everywhere: text length times part length would not end.
  const std::string big(400000, 'a'), part(200000, 'a');
  EXPECT_FALSE(LikeMatch(big, "%" + part + "b%", false));
  EXPECT_TRUE(LikeMatch(big + "b", "%" + part + "b%", false));
}

}  // namespace
}  // namespace lorvik::dac
