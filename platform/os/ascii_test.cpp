#include "platform/os/ascii.h"

#include <gtest/gtest.h>

namespace lorvik::os {
namespace {

TEST(Ascii, CompareNoCase) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"MSAcc", "msacc", true},
      {"DriverID", "DRIVERID", true},
      {"", "", true},
      {"abc", "abcd", false},
      {"abc", "abd", false},
      {"[", "{", false},  // 0x5B and 0x7B differ by the case bit but are no letters
      {"@", "`", false},
      {"Größe", "GRößE", true},   // bytes above 127 compare as they are
      {"straße", "STRASSE", false},
      {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
  // Ordering folds to lower case, as strcasecmp does: "_" (0x5F) sorts before the letters.
  EXPECT_LT(CompareNoCase("a_b", "AB"), 0);
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(CompareNoCase("B", "a"), 0);
  EXPECT_LT(CompareNoCase("ab", "ABC"), 0);
  EXPECT_EQ(CompareNoCase("Größe", "gRößE"), 0);
  EXPECT_GT(CompareNoCase("\xC3\xA4", "z"), 0);  // bytes above 127 after every ASCII letter
  EXPECT_EQ(AsciiLower("ÄRGER STRAßE 1"), "Ärger straße 1");
  EXPECT_TRUE(StartsWithNoCase("Provider=MSDASQL", "provider="));
  EXPECT_TRUE(StartsWithNoCase("abc", ""));
  EXPECT_FALSE(StartsWithNoCase("ab", "abc"));
  EXPECT_TRUE(ContainsNoCase("Driver={SQLite3 ODBC Driver}", "sqlite3"));
  EXPECT_TRUE(ContainsNoCase("xyz", "XYZ"));
  EXPECT_FALSE(ContainsNoCase("xy", "xyz"));
  EXPECT_FALSE(ContainsNoCase("sqlite", "sqlite3"));
  EXPECT_EQ(AsciiUpper("select Größe from t"), "SELECT GRößE FROM T");
}

TEST(Ascii, TrimRemovesBlanksAndControlCharactersAtTheEnds) {
  struct Case {
    std::string_view in, both, left, right;
  };
  const Case cases[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\t\r\nx\r\n", "x", "x\r\n", "\t\r\nx"},
      {std::string_view("name\0\0", 6), "name", std::string_view("name\0\0", 6), "name"},
      {"", "", "", ""},
      {" \t ", "", "", ""},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // UTF-8 no-break space stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.in), c.both) << '"' << c.in << '"';
    EXPECT_EQ(TrimLeft(c.in), c.left) << '"' << c.in << '"';
    EXPECT_EQ(TrimRight(c.in), c.right) << '"' << c.in << '"';
  }
}

}  // namespace
}  // namespace lorvik::os
