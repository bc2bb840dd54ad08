#include "platform/os/guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace lorvik::os {
namespace {

TEST(Guid, NewGuidsAreVersion4AndDistinct) {
  std::set<std::string> seen;
  const std::regex layout("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  for (int i = 0; i < 100; ++i) {
    std::string s = NewGuidString();
    EXPECT_TRUE(std::regex_match(s, layout)) << s;
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(Guid, TextUsesWindowsByteOrder) {
  Guid g{};
  ASSERT_TRUE(TryStringToGuid("{00112233-4455-6677-8899-aabbccddeeff}", g));
  EXPECT_EQ(g[0], 0x33);  // Data1 little-endian
  EXPECT_EQ(g[4], 0x55);
  EXPECT_EQ(g[8], 0x88);
  EXPECT_EQ(GuidToString(g), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
  for (const char* bad : {"", "00112233-4455-6677-8899-aabbccddeeff", "{00112233-4455-6677-8899-aabbccddeefg}",
                          "{0011223344556677-8899-aabbccddeeff-}"})
    EXPECT_FALSE(TryStringToGuid(bad, g)) << bad;
}

}  // namespace
}  // namespace lorvik::os
