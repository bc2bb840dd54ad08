#include "platform/dac/sql_scanner.h"

#include <gtest/gtest.h>

namespace lorvik::dac {
namespace {

// "kind:text" per token, blanks left out; an open token ends in "...".
std::string Describe(std::string_view sql, SqlScanState state = {}) {
  static const char* kNames[] = {"space", "comment", "string", "name", "word", "number", "param",
                                 "punct"};
  std::string out;
  SqlScanner scanner(sql, state);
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
  EXPECT_EQ(Describe("still */ X", SqlScanState{'*'}), "comment:still */ word:X");
}

}  // namespace
}  // namespace lorvik::dac
