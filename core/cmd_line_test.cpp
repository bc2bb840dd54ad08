#include "core/cmd_line.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace lorvik {
namespace {

TEST(CmdLine, TokensOfAWindowsStyleLine) {
  const std::string line = "\"C:\\Program Files\\vandrel.exe\" -A=\"x y\" \"\" -B";
  struct Case {
    int index;
    const char* token;
  } cases[] = {{0, "C:\\Program Files\\vandrel.exe"}, {1, "-A=x y"}, {2, "-B"}, {3, ""}, {-1, ""}};
  for (const auto& c : cases) {
    std::string token = "stale";
    GetCmdLineParam(c.index, line, token);
    EXPECT_EQ(token, c.token) << c.index;
  }
  EXPECT_EQ(CountCmdLineParams(line), 3);
}

TEST(CmdLine, QuotedPartsJoinTheirToken) {
  std::string token;
  size_t pos = NextCmdLineToken("ab\"c d\"e next", 0, token);
  EXPECT_EQ(token, "abc de");
  EXPECT_EQ(pos, 8u);
  NextCmdLineToken("\t\x01 \"open to the end", 0, token);
  EXPECT_EQ(token, "open to the end");
  EXPECT_EQ(CountCmdLineParams(""), 0);
  EXPECT_EQ(CountCmdLineParams(" \"\" \"\" "), 0);
}

TEST(CmdLine, TokenLengthLimit) {
  std::string token = "kept";
  const std::string at_limit(kMaxCmdLineToken, 'x');
  NextCmdLineToken(at_limit, 0, token);
  EXPECT_EQ(token.size(), kMaxCmdLineToken);
  token = "kept";
  EXPECT_THROW(NextCmdLineToken(at_limit + "x", 0, token), RangeCheckError);
  EXPECT_EQ(token, "kept");
  // The limit counts characters, not bytes.
  std::string umlauts;
  for (size_t i = 0; i < kMaxCmdLineToken; ++i) umlauts += "ä";
  EXPECT_NO_THROW(NextCmdLineToken(umlauts, 0, token));
}

}  // namespace
}  // namespace lorvik
