#include "platform/dac/sql_text.h"

#include <gtest/gtest.h>

namespace lorvik::dac {
namespace {

TEST(SqlLiteral, QuotesAndDoublesInnerQuotes) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"", "''"},
      {"plain", "'plain'"},
      {"O'Neil", "'O''Neil'"},
      {"'", "''''"},
      {"x'); DROP TABLE t; --", "'x''); DROP TABLE t; --'"},
      {"\"double\" stays", "'\"double\" stays'"},
      {"Größe", "'Größe'"},
  };
  for (const Case& c : cases) EXPECT_EQ(SqlStringLiteral(c.in), c.out) << c.in;
}

TEST(SqlNames, QuotedInEitherStyleWithTheCloserDoubled) {
  struct Case {
    std::string_view in, brackets, double_quotes, text;  // text: SqlNameText with brackets
  };
  const Case cases[] = {
      {"TEIL", "[TEIL]", "\"TEIL\"", "TEIL"},
      {"_x1", "[_x1]", "\"_x1\"", "_x1"},
      {"1ST", "[1ST]", "\"1ST\"", "[1ST]"},
      {"A B", "[A B]", "\"A B\"", "[A B]"},
      {"A$#", "[A$#]", "\"A$#\"", "[A$#]"},
      {"a]b", "[a]]b]", "\"a]b\"", "[a]]b]"},
      {"a\"b", "[a\"b]", "\"a\"\"b\"", "[a\"b]"},
      {"x]; DROP TABLE t; --", "[x]]; DROP TABLE t; --]", "\"x]; DROP TABLE t; --\"", "[x]]; DROP TABLE t; --]"},
      {"Größe", "[Größe]", "\"Größe\"", "[Größe]"},
      {"", "[]", "\"\"", "[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteSqlName(c.in, NameQuote::kBrackets), c.brackets) << c.in;
    EXPECT_EQ(QuoteSqlName(c.in, NameQuote::kDoubleQuotes), c.double_quotes) << c.in;
    EXPECT_EQ(SqlNameText(c.in, NameQuote::kBrackets), c.text) << c.in;
  }
}

TEST(SqlText, SplitsAParenthesisedListAtItsOwnCommasOnly) {
  std::vector<std::string> items;
  const std::string text = "P(@a INT, @b DECIMAL(10, 2),@c) AS x";
  EXPECT_EQ(SplitParenthesisedList(text, 1, items), text.find(") AS"));
  EXPECT_EQ(items, (std::vector<std::string>{"@a INT", " @b DECIMAL(10, 2)", "@c"}));
  EXPECT_EQ(SplitParenthesisedList("()", 0, items), 1u);
  EXPECT_EQ(items, std::vector<std::string>{""});
  EXPECT_EQ(SplitParenthesisedList("(a, (b)", 0, items), std::string::npos);
}

}  // namespace
}  // namespace lorvik::dac
