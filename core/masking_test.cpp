#include "core/masking.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(Masking, ExactTexts) {
  struct Case {
    const char* text;
    const char* masked;
    const char* masked_no_eq;
  } cases[] = {
      {"a=b;c", "a%3Db%3Bc", "a=b%3Bc"},
      {"100%", "100%25", "100%25"},
      {"%25", "%2525", "%2525"},
      {"\"'(),./:;<=>@[\\]{|}", "%22%27%28%29%2C%2E%2F%3A%3B%3C%3D%3E%40%5B%5C%5D%7B%7C%7D",
       "%22%27%28%29%2C%2E%2F%3A%3B%3C=%3E%40%5B%5C%5D%7B%7C%7D"},
      {"l1\r\nl2\rl3\n", "l1%0D%0Al2\rl3\n", "l1%0D%0Al2\rl3\n"},
      {"\x04pw\x05", "\x04pw\x05", "%04pw%05"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskSpecialChars(c.text), c.masked) << c.text;
    EXPECT_EQ(MaskSpecialCharsNoEq(c.text), c.masked_no_eq) << c.text;
    EXPECT_EQ(UnmaskSpecialChars(c.masked), c.text) << c.text;
    EXPECT_EQ(UnmaskSpecialChars(c.masked_no_eq), c.text) << c.text;
  }
}

TEST(Masking, EveryTextRoundTrips) {
  std::string all;
  for (int c = 1; c < 128; ++c) all += static_cast<char>(c);
  all += "\r\n%2C%%3D%0D%0A";
  EXPECT_EQ(UnmaskSpecialChars(MaskSpecialChars(all)), all);
  EXPECT_EQ(UnmaskSpecialChars(MaskSpecialCharsNoEq(all)), all);
}

}  // namespace
}  // namespace lorvik
