/*
 * Exercises the JSON parser and the writer against each other. Accepted text is parsed and written
 * back with ToString, or a string value is written and then parsed again, and the result is
 * compared byte for byte. Refused input must yield nullptr, with no partial tree. ASSERT_TRUE
 * guards the results that are dereferenced afterwards, so a failed parse ends that test instead of
 * crashing the run.
 */
#include "json/json_value.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(JsonValue, ParseKeepsMemberOrderAndNumberText) {
  auto v = ParseJSONValue(R"({"z":1,"a":1.50,"m":[1E-5,-0.0,true,false,null],"s":"\u00e4\n"})");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->ToString(), "{\"z\":1,\"a\":1.50,\"m\":[1E-5,-0.0,true,false,null],\"s\":\"\xC3\xA4\\n\"}");
  auto* obj = dynamic_cast<TJSONObject*>(v.get());
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->Pairs(0)->Name(), "z");
  EXPECT_EQ(static_cast<TJSONNumber*>(obj->GetValue("a"))->Value(), "1.50");
  EXPECT_EQ(obj->GetValue("missing"), nullptr);
}

TEST(JsonValue, RefusesInvalidAndTooDeepInput) {
  for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "1 2", "\"\xFF\"", "{\"a\":1}x"}) {
    EXPECT_EQ(ParseJSONValue(bad), nullptr) << bad;
  }
  // The limit is inclusive: 513 nested arrays are refused and 512 are accepted, so both sides of
  // the boundary are pinned.
  std::string deep(kMaxJSONParseDepth + 1, '[');
  deep += std::string(kMaxJSONParseDepth + 1, ']');
  EXPECT_EQ(ParseJSONValue(deep), nullptr);
  std::string ok(kMaxJSONParseDepth, '[');
  ok += std::string(kMaxJSONParseDepth, ']');
  EXPECT_NE(ParseJSONValue(ok), nullptr);
}

TEST(JsonValue, ReadsEveryNumberTheWriterWritesKeepingItsText) {
  // NAN, INF and -INF are the writer's forms of those doubles; -0 keeps its sign as text.
  for (const char* text : {"1.79769313486232E308", "-1.79769313486232E308", "NAN", "INF", "-INF", "-0", "-0.0",
                           "4.94065645841247E-324", "1E400", "123456789012345678901234567890", "[NAN,-INF,0]"}) {
    // 1E400 exceeds the range of a double and the 30-digit integer exceeds its precision, so these
    // cases fail if a number is ever converted instead of kept as text.
    auto v = ParseJSONValue(text);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(v->ToString(), text);
  }
  EXPECT_EQ(ParseJSONValue(" {\"a\" : [ NAN , INF ] } ")->ToString(), "{\"a\":[NAN,INF]}");
  for (const char* bad : {"NaN", "nan", "inf", "Infinity", "-", "01", "1.", ".5", "1e", "+1", "-NAN", "INFX", "0x10"}) {
    EXPECT_EQ(ParseJSONValue(bad), nullptr) << bad;
  }
}

TEST(JsonValue, StringEscapesAndSurrogatePairs) {
  auto v = ParseJSONValue(R"(["\ud83d\ude00\u00e9\/\b\f\r\t","\u0000"])");
  ASSERT_TRUE(v);
  const auto* a = JSONAs<TJSONArray>(v.get());
  // The pair d83d, de00 combines to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which is F0 9F 98 80
  // in UTF-8.
  EXPECT_EQ(JSONAs<TJSONString>(a->Items(0))->Value(), "\xF0\x9F\x98\x80\xC3\xA9/\b\f\r\t");
  // The explicit length is needed because a plain "\0" literal would convert to an empty string.
  EXPECT_EQ(JSONAs<TJSONString>(a->Items(1))->Value(), std::string(1, '\0'));
  // Lone surrogates, raw control characters and unknown escapes are no JSON.
  for (const char* bad : {R"("\ud83d")", R"("\ude00")", R"("\ud83dx")", "\"a\tb\"", R"("\x41")", R"("\u12")"}) {
    EXPECT_EQ(ParseJSONValue(bad), nullptr) << bad;
  }
}

TEST(JsonValue, WriterNeverWritesBytesThatAreNotUtf8) {
  // Each byte outside well-formed UTF-8 becomes U+FFFD, so the output always reads back.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC3", "\xEF\xBF\xBD"},                                    // cut short at the end
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                     // overlong form of NUL
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},      // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // kept
  };
  for (const auto& c : cases) {
    const std::string written = TJSONString(c.in).ToString();
    EXPECT_EQ(written, "\"" + c.out + "\"");
    auto back = ParseJSONValue(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(JSONAs<TJSONString>(back.get())->Value(), c.out);
  }
}

TEST(JsonValue, WriterEscapesControlCharactersOnly) {
  TJSONString s(std::string("a\"b\\c/\x01\t", 8));
  EXPECT_EQ(s.ToString(), "\"a\\\"b\\\\c/\\u0001\\t\"");
}

}  // namespace
}  // namespace lorvik
