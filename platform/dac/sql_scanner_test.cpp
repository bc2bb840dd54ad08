#include "platform/dac/sql_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace lorvik::dac {
namespace {

// "kind:text" per token, blanks left out; an open token ends in "...".
std::string Describe(std::string_view sql, SqlScanState state = {}, SqlQuoting quoting = SqlQuoting::kStandard) {
  static const char* kNames[] = {"space", "comment", "string", "name", "word", "number", "param",
                                 "punct"};
  std::string out;
  SqlScanner scanner(sql, std::move(state), quoting);
  SqlToken t;
  while (scanner.Next(t)) {
    if (t.Is(SqlTokenKind::kSpace)) continue;
    out += (out.empty() ? "" : " ") + std::string(kNames[static_cast<int>(t.kind)]) + ":" +
           std::string(t.text) + (t.closed ? "" : "...");
  }
  return out;
}

TEST(SqlScanner, SplitsLiteralsNamesCommentsAndMarkers) {
  struct Case {
    const char* sql;
    const char* tokens;
  };
  const Case cases[] = {
      {"SELECT 'a;b', \"c d\", [e]]f], `g` FROM T",
       "word:SELECT string:'a;b' punct:, name:\"c d\" punct:, name:[e]]f] punct:, name:`g` "
       "word:FROM word:T"},
      {"'it''s' -- tail ; 'x\r\nX /* a ' b */ Y",
       "string:'it''s' comment:-- tail ; 'x word:X comment:/* a ' b */ word:Y"},
      {"A = :A1 AND B=? AND x::int AND v := 1 AND t:x",
       "word:A punct:= param::A1 word:AND word:B punct:= param:? word:AND word:x punct::: "
       "word:int word:AND word:v punct::= number:1 word:AND word:t punct:: word:x"},
      {"@@IDENTITY #tmp 12.5 $", "word:@@IDENTITY word:#tmp number:12.5 punct:$"},
      {"'open", "string:'open..."},
      {"x /* open", "word:x comment:/* open..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Describe(c.sql), c.tokens);
  }
}

TEST(SqlScanner, UnquotesAndCarriesAnOpenLiteralToTheNextPiece) {
  std::vector<SqlToken> t = SqlTokens("'it''s' [a]]b] :Name ?");
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].Unquoted(), "it's");
  EXPECT_EQ(t[1].Unquoted(), "a]b");
  EXPECT_EQ(t[2].Unquoted(), "Name");
  EXPECT_EQ(t[3].Unquoted(), "");

  SqlScanner first("INSERT INTO T VALUES ('line one");
  SqlToken tok;
  while (first.Next(tok)) {
  }
  EXPECT_EQ(first.State().close, '\'');
  EXPECT_EQ(Describe("line two'); /* c", first.State()),
            "string:line two' punct:) punct:; comment:/* c...");
  EXPECT_EQ(Describe("still */ X", SqlScanState{'*', {}}), "comment:still */ word:X");
}

// Oracle's alternative quoting: q or Q, optionally after N, a quote, then any character but a
// blank as delimiter; "[", "{", "<" and "(" close with their pair, any other with itself, and the
// literal ends at the closing delimiter before a quote. The controls: the same text scanned as
// standard SQL, a word ending in q, and a literal left open.
TEST(SqlScanner, AlternativeQuotingRunsToItsClosingDelimiter) {
  struct Case {
    const char* sql;
    SqlQuoting quoting;
    const char* tokens;
    const char* unquoted;  // of the first literal
  };
  constexpr SqlQuoting kAlt = SqlQuoting::kAlternative, kStd = SqlQuoting::kStandard;
  const Case cases[] = {
      {"q'[it's]' x", kAlt, "string:q'[it's]' word:x", "it's"},
      {"Q'{a'b}' x", kAlt, "string:Q'{a'b}' word:x", "a'b"},
      {"q'<:p>' q'(a)'", kAlt, "string:q'<:p>' string:q'(a)'", ":p"},
      {"nQ'!a'!' x", kAlt, "string:nQ'!a'!' word:x", "a'"},
      {"q'\xC3\xA4it's\xC3\xA4' x", kAlt, "string:q'\xC3\xA4it's\xC3\xA4' word:x", "it's"},
      {"q'[a]]'", kAlt, "string:q'[a]]'", "a]"},
      {"q'[open]", kAlt, "string:q'[open]...", "open]"},
      {"xq'[a]'", kAlt, "word:xq string:'[a]'", "[a]"},
      {"q'[it's]' x", kStd, "word:q string:'[it' word:s punct:] string:' x...", "[it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Describe(c.sql, {}, c.quoting), c.tokens);
    const std::vector<SqlToken> t = SqlTokens(c.sql, c.quoting);
    const auto literal = std::find_if(t.begin(), t.end(), [](const SqlToken& k) { return k.Is(SqlTokenKind::kString); });
    ASSERT_NE(literal, t.end());
    EXPECT_EQ(literal->Unquoted(), c.unquoted);
  }
  // Open at the end of a line, it goes on in the next.
  SqlScanner first("v := q'{one", {}, kAlt);
  SqlToken tok;
  while (first.Next(tok)) {
  }
  EXPECT_EQ(Describe("two}' x", first.State(), kAlt), "string:two}' word:x");
}

}  // namespace
}  // namespace lorvik::dac
