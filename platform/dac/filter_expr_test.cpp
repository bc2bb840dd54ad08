#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dac/error.h"
#include "platform/dac/filter_expr.h"
#include "platform/os/numeric_locale_for_tests.h"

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

// Number literals read the same under a decimal-comma locale; a malformed one is an error, not
// the number that stands before its fault.
TEST(FilterExpr, NumbersReadTheSameUnderACommaLocale) {
  os::ScopedNumericLocale de;
  if (!de.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
  struct Case {
    const char* filter;
    Value value;
    bool match;
  };
  const Case cases[] = {
      {"A > 1.5", Value(1.2), false},          {"A > 1.5", Value(1.6), true},
      {"A = +2.5e1", Value(25.0), true},       {"A < -.5", Value(-0.6), true},
      {"A = 99999999999999999999", Value(1e20), true},  // beyond 64 bits: a real
      {"A = 9223372036854775807", Value(int64_t{INT64_MAX}), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterExpr::Parse(c.filter, ResolveA)->Matches({c.value}, false), c.match) << c.filter;
  for (const char* bad : {"A = 1.2.3", "A = 1e", "A = 1e+", "A = 1e999"})
    EXPECT_THROW(FilterExpr::Parse(bad, ResolveA), DacError) << bad;
}

// A real's text is the shortest that reads back, with a point under any locale.
TEST(ValueText, RealsUnderACommaLocale) {
  os::ScopedNumericLocale de;
  if (!de.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
  EXPECT_EQ(Value(1.5).AsString(), "1.5");
  EXPECT_EQ(Value(0.1 + 0.2).AsString(), "0.30000000000000004");
  EXPECT_EQ(Value(-2.5e-300).AsString(), "-2.5e-300");
  EXPECT_EQ(Value("1.5").AsFloat(), 1.5);
}

// UPPER and LOWER follow the case rule's root upper and lower case, whatever the process locale,
// and a case-blind compare matches what the folding gives.
TEST(FilterExpr, UpperAndLowerFollowTheCaseRule) {
  const std::vector<Value> row = {Value("\xC3\x84rger Stra\xC3\x9F" "e 1")};
  struct Case {
    const char* filter;
    bool ci, match;
  };
  const Case cases[] = {
      {"LOWER(A) = '\xC3\xA4rger stra\xC3\x9F" "e 1'", false, true},
      {"UPPER(A) = '\xC3\x84RGER STRASSE 1'", false, true},
      {"UPPER(A) = '\xC3\x84RGER STRA\xC3\x9F" "E 1'", false, false},
      {"LOWER(A) = '\xC3\x84rger stra\xC3\x9F" "e 1'", false, false},
      {"A = '\xC3\xA4RGER STRA\xC3\x9F" "E 1'", true, true},
      {"A LIKE '%STRA\xC3\x9F" "E%'", true, true},
      {"A LIKE '\xC3\xA4%'", true, true},
      {"A LIKE '\xC3\xA4%'", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterExpr::Parse(c.filter, ResolveA)->Matches(row, c.ci), c.match) << c.filter;
}

// Every comparison on operands read where they lie (fields, literals) and on computed ones
// (UPPER), texts, numbers, a text against a number and a GUID against a text; each operator has a
// row that holds and one that does not.
TEST(FilterExpr, ComparisonsOfHeldAndComputedOperands) {
  const std::vector<Value> row = {Value("Beta"), Value(int64_t{7}), Value(Guid{"{0A}"}), Value("beta")};
  const auto resolve = [](const std::string& n) { return n == "T" ? 0 : n == "N" ? 1 : n == "G" ? 2 : n == "L" ? 3 : -1; };
  struct Case {
    const char* filter;
    bool ci, match;
  };
  const Case cases[] = {
      {"T = 'Beta'", false, true},       {"T = 'Beta '", false, false},
      {"'Beta' = T", false, true},       {"T = L", false, false},
      {"T = L", true, true},             {"UPPER(T) = 'BETA'", false, true},
      {"UPPER(T) = 'Beta'", false, false},
      {"T <> 'Alpha'", false, true},     {"T <> 'Beta'", false, false},
      {"T != 'Alpha'", false, true},     {"T != 'Beta'", false, false},
      {"T < 'Gamma'", false, true},      {"T < 'Beta'", false, false},
      {"T > 'Alpha'", false, true},      {"T > 'Beta'", false, false},
      {"T <= 'Beta'", false, true},      {"T <= 'Alpha'", false, false},
      {"T >= 'Beta'", false, true},      {"T >= 'Gamma'", false, false},
      {"N = 7", false, true},            {"N = 8", false, false},
      {"8 > N", false, true},            {"6 > N", false, false},
      {"N = '7'", false, true},          {"N = '07x'", false, false},
      {"G = '{0A}'", false, true},       {"G = '{0B}'", false, false},
      {"T LIKE 'B%'", false, true},      {"T LIKE 'A%'", false, false},
      {"T NOT LIKE 'A%'", false, true},  {"T NOT LIKE 'B%'", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterExpr::Parse(c.filter, resolve)->Matches(row, c.ci), c.match) << c.filter << (c.ci ? " (ci)" : "");
}

// Each operator the grammar names is read as itself, spaced or not; a run of operator characters
// it does not name is refused by that name instead of being read as a neighbour ("==" as ">=").
TEST(FilterExpr, OperatorsAreReadWholeAndUnknownOnesRefusedByName) {
  const std::vector<Value> row = {Value(int64_t{7})};
  struct Case {
    const char* filter;
    const char* refused;  // the operator the error names, or null when the filter parses
    bool match;
  };
  const Case cases[] = {
      {"A = 7", nullptr, true},      {"A=6", nullptr, false},        {"A == 6", "'=='", false},
      {"A==7", "'=='", false},       {"A <= 7", nullptr, true},      {"A<=6", nullptr, false},
      {"A =< 7", "'=<'", false},     {"A >= 7", nullptr, true},      {"A>=8", nullptr, false},
      {"A => 7", "'=>'", false},     {"A <> 6", nullptr, true},      {"A<>7", nullptr, false},
      {"A <>= 6", "'<>='", false},   {"A != 6", nullptr, true},      {"A!=7", nullptr, false},
      {"A !< 6", "'!<'", false},     {"A < 8", nullptr, true},       {"A > 6", nullptr, true},
      {"A ! 6", "'!'", false},       {"A >> 6", "'>>'", false},      {"A < -1", nullptr, false},
  };
  for (const Case& c : cases) {
    if (!c.refused) {
      EXPECT_EQ(FilterExpr::Parse(c.filter, ResolveA)->Matches(row, false), c.match) << c.filter;
      continue;
    }
    try {
      FilterExpr::Parse(c.filter, ResolveA);
      ADD_FAILURE() << "no error for " << c.filter;
    } catch (const DacError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("unknown operator ") + c.refused), std::string::npos)
          << c.filter << ": " << e.what();
    }
  }
}

// A delimited field name holds its own closing character doubled, as SQL writes it: [a]]b] and
// "a""b" name the fields a]b and a"b. The controls: names without the character, delimited alike.
TEST(FilterExpr, ADelimitedNameHoldsItsClosingCharacterDoubled) {
  const std::vector<Value> row = {Value(int64_t{1}), Value(int64_t{2}), Value(int64_t{3}), Value(int64_t{4})};
  const auto resolve = [](const std::string& n) {
    return n == "a]b" ? 0 : n == "a\"b" ? 1 : n == "ab" ? 2 : n == "a" ? 3 : -1;
  };
  const struct {
    const char* filter;
    bool match;
  } cases[] = {
      {"[a]]b] = 1", true}, {"[a]]b] = 2", false}, {"\"a\"\"b\" = 2", true}, {"\"a\"\"b\" = 1", false},
      {"[ab] = 3", true},   {"\"ab\" = 3", true},  {"[a] = 4", true},
  };
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(FilterExpr::Parse(c.filter, resolve)->Matches(row, false), c.match) << c.filter;
    } catch (const DacError& e) {
      ADD_FAILURE() << c.filter << ": " << e.what();
    }
  }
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
