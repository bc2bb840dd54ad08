#include "platform/os/codepage.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lorvik::os {
namespace {

TEST(CodePage, Utf16RoundTrip) {
  const std::string text = "Grüße 漢字 \xF0\x9F\x98\x80";
  std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide.size(), 11u);  // the emoji is a surrogate pair
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
}

TEST(CodePage, KnownBytesPerCodePage) {
  struct Case {
    int cp;
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {1252, "Grüße €", "Gr\xFC\xDF" "e \x80"},
      {1250, "Łódź", "\xA3\xF3\x64\x9F"},
      {1251, "Мир", "\xCC\xE8\xF0"},
      {932, "日本", "\x93\xFA\x96\x7B"},
      {936, "中文", "\xD6\xD0\xCE\xC4"},
      {kCodePageUtf8, "ä", "\xC3\xA4"},
      {850, "Grüße", "Gr\x81\xE1" "e"},
      {437, "Ä½", "\x8E\xAB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCodePage(c.utf8, c.cp), c.bytes) << c.cp;
    EXPECT_EQ(CodePageToUtf8(c.bytes, c.cp), c.utf8) << c.cp;
  }
}

TEST(CodePage, UnmappableAndUnknown) {
  EXPECT_EQ(Utf8ToCodePage("a漢b", 1252), "a?b");
  EXPECT_FALSE(IsCodePageSupported(852));
  EXPECT_THROW(Utf8ToCodePage("x", 852), std::invalid_argument);
  EXPECT_THROW(CodePageToUtf8("x", 12), std::invalid_argument);
  EXPECT_THROW(SetSystemAnsiCodePage(1), std::invalid_argument);
  EXPECT_EQ(SystemAnsiCodePage(), 1252);
  EXPECT_EQ(SystemOemCodePage(), 850);
  EXPECT_THROW(SetSystemOemCodePage(852), std::invalid_argument);
}

}  // namespace
}  // namespace lorvik::os
