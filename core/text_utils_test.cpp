#include "core/text_utils.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(TextUtils, PadString) {
  struct Case {
    const char* text;
    char fill;
    bool right;
    int length;
    const char* out;
  } cases[] = {
      {"7", '0', false, 3, "007"}, {"12345", '0', false, 3, "12345"}, {"ab", '.', true, 4, "ab.."},
      {"ä", '-', true, 2, "ä-"},   {"", 'x', false, 0, ""},             {"abc", ' ', true, -1, "abc"},
  };
  for (const auto& c : cases) {
    std::string r;
    PadString(c.text, c.fill, c.right, c.length, r);
    EXPECT_EQ(r, c.out) << c.text;
  }
}

TEST(TextUtils, SameTextIgnoreBlanks) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"A B", "ab", true},   {"abc", "", true},     {"", "x", true},         {"a\tb\r\n", " A B", true},
      {"abc", "abd", false}, {"abc", "ab", false},  {"straße", "STRASSE", false}, {"ÄÖ", "äö", true},
      {"a\x7f" "b", "ab", true}, {"ab", "a\xC3\xBF" "b", true},  // U+00FF is skipped too
  };
  for (const auto& c : cases) EXPECT_EQ(SameTextIgnoreBlanks(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(TextUtils, TruncateAtNul) {
  std::string s("abc\0def", 7);
  TruncateAtNul(s);
  EXPECT_EQ(s, "abc");
  s = "none";
  TruncateAtNul(s);
  EXPECT_EQ(s, "none");
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

TEST(TextUtils, CutAtDelimiter) {
  std::string text = "ab/cd/ef", before;
  CutAtDelimiter(text, '/', before);
  EXPECT_EQ(before, "ab");
  EXPECT_EQ(text, "cd/ef");
  text = "none";
  CutAtDelimiter(text, '/', before);
  EXPECT_EQ(before, "none");
  EXPECT_EQ(text, "");
}

TEST(TextUtils, RemoveFormatPart) {
  struct Case {
    const char* format;
    char letter;
    const char* out;
  } cases[] = {
      {"hh:nn:ss", 's', "hh:nn"},    {"hh:nn:ss", 'h', "nn:ss"},  {"hh:nn:ss", 'n', "hh:ss"},
      {"dd.mm.yyyy", 'y', "dd.mm."}, {"dd.mm.yyyy", 'D', "mm.yyyy"}, {"HH:NN", 'x', "HH:NN"},
      // Separators of several bytes are characters like any other: kept or removed whole.
      {"yyyy年mm月dd日", 'y', "mm月dd日"}, {"yyyy年mm月dd日", 'd', "yyyy年mm月日"},
      {"hh時nn", 'n', "hh"},              {"yyyy年mm年dd", 'm', "yyyy年dd"},
      {"dd·mm", 'd', "mm"},
  };
  for (const auto& c : cases) {
    std::string r;
    RemoveFormatPart(c.format, c.letter, r);
    EXPECT_EQ(r, c.out) << c.format << " - " << c.letter;
  }
}

TEST(TextUtils, Utf8CutsEndBetweenCharacters) {
  struct Case {
    std::string_view text;
    size_t n;
    std::string_view chars, bytes;  // Utf8Left(text, n), Utf8LeftBytes(text, n)
  } cases[] = {
      {"Größe", 3, "Grö", "Gr"}, {"Größe", 4, "Größ", "Grö"}, {"Größe", 9, "Größe", "Größe"},
      {"年月", 1, "年", ""},     {"a😀b", 2, "a😀", "a"},
      {"", 3, "", ""},           {"abc", 0, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Left(c.text, c.n), c.chars) << c.text << " " << c.n;
    EXPECT_EQ(Utf8LeftBytes(c.text, c.n), c.bytes) << c.text << " " << c.n;
  }
}

TEST(TextUtils, BlanksAndBrackets) {
  EXPECT_EQ(RemoveBlanks(" a\tb\r\nc "), "abc");
  struct Case {
    const char* name;
    bool bracket;
    const char* out;
  } cases[] = {{"TEIL", true, "[TEIL]"},    {"TEIL", false, "TEIL"},       {"[TEIL]", true, "[[TEIL]]]"},
               {"[TE]]IL]", true, "[[TE]]]]IL]]]"}, {"[TEIL", true, "[[TEIL]"},    {"TEIL]", true, "[TEIL]]]"},
               {"TE]IL", true, "[TE]]IL]"},   {"[TE]IL]", true, "[[TE]]IL]]]"}, {"A B", true, "[A B]"},
               {"TE]IL", false, "TE]IL"},     {"", true, ""}};
  for (const auto& c : cases) {
    std::string r;
    BracketIdentifier(c.name, c.bracket, r);
    EXPECT_EQ(r, c.out) << c.name;
  }
}

}  // namespace
}  // namespace lorvik
