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
  std::string deep(kMaxJSONParseDepth + 1, '[');
  deep += std::string(kMaxJSONParseDepth + 1, ']');
  EXPECT_EQ(ParseJSONValue(deep), nullptr);
  std::string ok(kMaxJSONParseDepth, '[');
  ok += std::string(kMaxJSONParseDepth, ']');
  EXPECT_NE(ParseJSONValue(ok), nullptr);
}

TEST(JsonValue, WriterEscapesControlCharactersOnly) {
  TJSONString s(std::string("a\"b\\c/\x01\t", 8));
  EXPECT_EQ(s.ToString(), "\"a\\\"b\\\\c/\\u0001\\t\"");
}

}  // namespace
}  // namespace lorvik
