/*
 * Checks the text codec behind the configuration strings: cutting a text at slashes, reading
 * integers, and masking "/" and "%" so that an item can hold them. The masking tests go both ways,
 * since a masked text must unmask to exactly what was put in. The direct conversions to and from
 * fixed UTF-16 buffers are compared with the general route through std::string, which serves as
 * the reference.
 */
#include "datamodel/config_text_codec.h"

#include <gtest/gtest.h>

#include <array>

#include "graphics/font_info.h"

namespace lorvik {
namespace {

TEST(ConfigTextCodec, TokensAreCutWithoutLengthLimit) {
  const std::string longItem(600, 'x');
  const std::string text = "a/" + longItem + "//b";
  TConfigTokenReader r(text);
  EXPECT_EQ(r.Next(), "a");
  EXPECT_EQ(r.Next(), longItem);
  // An empty item between two slashes is returned as an empty string, while the end of the text
  // gives nullopt; a caller has to tell the two apart. Rest shows the remaining text without
  // consuming it, so Next still returns "b" afterwards.
  EXPECT_EQ(r.Next(), "");
  EXPECT_EQ(r.Rest(), "b");
  EXPECT_EQ(r.Next(), "b");
  EXPECT_EQ(r.Next(), std::nullopt);
}

TEST(ConfigTextCodec, Integers) {
  EXPECT_EQ(ParseConfigInt("-25"), -25);
  EXPECT_EQ(ParseConfigInt("+7"), 7);
  EXPECT_EQ(ParseConfigInt("4294967295"), 4294967295LL);
  EXPECT_EQ(ParseConfigInt("999999999999999999"), 999999999999999999LL);
  // The lowest 64-bit value is accepted although its digits without the sign, 9223372036854775808,
  // are one too many for a positive number and are refused below.
  EXPECT_EQ(ParseConfigInt("-9223372036854775808"), INT64_MIN);
  // The cutters' integer rules: leading blanks and hexadecimal; 32-bit hexadecimal fills the sign.
  EXPECT_EQ(ParseConfigInt(" 5"), 5);
  EXPECT_EQ(ParseConfigInt("$10"), 16);
  EXPECT_EQ(ParseConfigInt("0x10"), 16);
  EXPECT_EQ(ParseConfigInt("x1F"), 31);
  EXPECT_EQ(ParseConfigInt("-$10"), -16);
  EXPECT_EQ(ParseConfigInt("$FFFFFFFF"), -1);
  for (const char* bad : {"", "x", "1x", "5 ", "-", "+", "--5", "-+5", "+-5", "5-", "1/2", "9223372036854775808",
                          "99999999999999999999999", "$", "0x", "$1G", "1.5", "1e3"})
    EXPECT_EQ(ParseConfigInt(bad), std::nullopt) << bad;
  EXPECT_EQ(ParseConfigInt32("2147483648"), std::nullopt);
  EXPECT_EQ(ParseConfigInt32("-2147483648"), INT32_MIN);
}

TEST(ConfigTextCodec, MaskingRoundTripsAndLeavesPlainTextsAlone) {
  EXPECT_EQ(MaskConfigText("/opt/x.sh"), "%2Fopt%2Fx.sh");
  // The percent sign is masked too, because a literal "%2F" in the source would otherwise come
  // back as a slash.
  EXPECT_EQ(MaskConfigText("50%/2F"), "50%25%2F2F");
  EXPECT_EQ(MaskConfigText("C:\\Prüf\\x.bat"), "C:\\Prüf\\x.bat");
  for (const char* t : {"/opt/x.sh", "50%/2F", "%2F", "%%", "a%", "C:\\x"})
    EXPECT_EQ(UnmaskConfigText(MaskConfigText(t)), t) << t;
  // An older peer's literal "%" stays as it was written.
  EXPECT_EQ(UnmaskConfigText("50% ok %4"), "50% ok %4");
}

// The fixed-text shortcuts keep exactly what the general conversions keep.
TEST(ConfigTextCodec, FixedTextsAsTheGeneralConversions) {
  const std::string long300(300, 'q');
  const std::string umlauts = "Prüfmaß " + std::string(250, 'x') + "ä";
  const std::string texts[] = {"", "AA-99", "/opt/x.sh", "%2F%25%2f%2", "50% %4 %", "Prüf/maß%", long300,
                               umlauts, "\xF0\x9F\x98\x80 emoji"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t.substr(0, 20));
    // Both buffers start with the same filler, so the comparison also covers the units that a
    // conversion leaves untouched after the text. The limit passed is 254 for an array of 255.
    std::array<char16_t, 255> fast, slow;
    fast.fill(u'z');
    slow.fill(u'z');
    ReadConfigFixedText(t, fast.data(), 254);
    StrToCharArray(UnmaskConfigText(t), slow.data(), 254);
    EXPECT_EQ(fast, slow);
    SetConfigTail(t, fast.data(), 254);
    StrToCharArray(t, slow.data(), 254);
    EXPECT_EQ(fast, slow);

    std::string general;
    CharArrayToStr(slow.data(), 254, general);
    std::string out = "x";
    // The text already in the string must survive, which shows that the helpers append and do not
    // replace.
    AppendConfigFixedText(out, slow.data(), 254);
    EXPECT_EQ(out, "x" + MaskConfigText(general));
    out = "x";
    AppendConfigTail(out, slow.data(), 254);
    EXPECT_EQ(out, "x" + general);
  }
}

TEST(ConfigTextCodec, CompatTailKeepsWholeItemsWithin255) {
  EXPECT_EQ(CutCompatTail("1/2/abc"), "1/2/abc");
  const std::string fits(255, 'a');
  EXPECT_EQ(CutCompatTail(fits), fits);
  const std::string head = std::string(200, 'a') + "/" + std::string(50, 'b');  // 251
  // 251 units plus a slash and 10 more make 262, over the limit of 255, so the last item goes as a
  // whole together with its slash.
  EXPECT_EQ(CutCompatTail(head + "/" + std::string(10, 'c')), head);
  EXPECT_EQ(CutCompatTail(std::string(300, 'a')), "");
  // UTF-16 units count: 128 "ä" are 128 units, not 256 bytes.
  std::string umlauts;
  for (int i = 0; i < 128; ++i) umlauts += "ä";
  // The full text is 128 + 1 + 128 = 257 units, so the second item is dropped. Counted in bytes,
  // even the first would be too long at 256.
  EXPECT_EQ(CutCompatTail(umlauts + "/" + umlauts), umlauts);
}

}  // namespace
}  // namespace lorvik
