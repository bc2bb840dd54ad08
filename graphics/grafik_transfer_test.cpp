#include "graphics/grafik_transfer.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(GrafikTransfer, JsonOfTheObject) {
  TGrafikTransferBasis empty;
  EXPECT_EQ(empty.JSONString(), R"({"type":"TGrafikTransferBasis","id":1,"fields":{"HintArray":[]}})");
  TGrafikTransferBasis one;
  one.HintArray.push_back(StringToGuidRec("{0A0B0C0D-0102-0304-0506-0708090A0B0C}"));
  EXPECT_EQ(one.JSONString(),
            R"({"type":"TGrafikTransferBasis","id":1,"fields":{"HintArray":[{"type":"TGUID","fields":)"
            R"({"D1":168496141,"D2":258,"D3":772,"D4":[5,6,7,8,9,10,11,12]}}]}})");
}

TEST(GrafikTransfer, GuidTextsBothWays) {
  struct Case {
    std::string text;
    std::string back;  // as the converter writes it
  } cases[] = {
      {"{0a0b0c0d-0102-0304-0506-0708090a0b0c}", "{0A0B0C0D-0102-0304-0506-0708090A0B0C}"},
      {"00000000-0000-0000-0000-000000000001", "{00000000-0000-0000-0000-000000000001}"},
      {"00000000-0000-0000-0000-0000000000011", "{00000000-0000-0000-0000-000000000000}"},  // 37
      {"{00000000-0000-0000-0000-00000000000G}", "{00000000-0000-0000-0000-000000000000}"},
      {"", "{00000000-0000-0000-0000-000000000000}"},
  };
  TGrafikTransferBasis obj;
  TListOfStrings texts;
  for (const auto& c : cases) texts.push_back(c.text);
  GuidArrayReverter()(&obj, "HintArray", texts);
  ASSERT_EQ(obj.HintArray.size(), std::size(cases));
  EXPECT_EQ(obj.HintArray[1].D4[7], 1);
  const TListOfStrings back = GuidArrayConverter()(&obj, "HintArray");
  ASSERT_EQ(back.size(), std::size(cases));
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i], cases[i].back) << cases[i].text;
    EXPECT_EQ(back[i].size(), 38u);
  }
  EXPECT_TRUE(GuidArrayConverter()(&obj, "NoSuchField").empty());
}

}  // namespace
}  // namespace lorvik
