#include "db/like_pattern.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(LikePattern, EscapesWhatEachSystemReadsAsAWildcard) {
  using S = dac::DatabaseSystem;
  struct Case {
    S system;
    const char* prefix;
    const char* pattern;
  };
  const Case cases[] = {
      {S::kMSSQL, "a[bc] {", "a![bc] {%"},  // never matches the locks of "ab" and "ac"
      {S::kAccess, "a[bc] {", "a![bc] {%"},
      {S::kOracle, "a[bc] {", "a[bc] {%"},   // "[" is plain there, and "![" would be refused
      {S::kMSSQL, "50%_x!y", "50!%!_x!!y%"},
      {S::kOracle, "50%_x!y", "50!%!_x!!y%"},
      {S::kAccess, "", "%"},
  };
  for (const Case& c : cases) EXPECT_EQ(LikePrefixPattern(c.prefix, c.system), c.pattern) << c.prefix;
}

}  // namespace
}  // namespace lorvik
