#include "numerics/function_combinators.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvik {
namespace {

using DS = TDummyClass<double, std::string, double, bool>;
using DD = TDummyClass<double, double, double, bool>;
const TFunc<double, double> kIdentity = [](double x) { return x; };
const TFunc<double, double, double> kTwiceAccPlus = [](double acc, double x) { return 2 * acc + x; };

TEST(FunctionCombinators, Folds) {
  const TList<double> list{1, 2, 3};
  EXPECT_EQ(DD::Reduce(true, 0, kIdentity, kTwiceAccPlus, nullptr)(list), 11);
  EXPECT_EQ(DD::Reduce(false, 0, kIdentity, kTwiceAccPlus, nullptr)(list), 17);
  const std::vector<double> arr{10, 20, 30};
  EXPECT_EQ(DD::ReduceA(true, 0, kIdentity, kTwiceAccPlus, std::vector<int32_t>{2, 0})(arr), 70);
  EXPECT_EQ(DD::ReduceA(false, 0, kIdentity, kTwiceAccPlus, std::vector<int32_t>{2, 0})(arr), 50);
  const TList<int32_t> emptyList, selection{2, 0};
  EXPECT_EQ(DD::ReduceA(true, 5, kIdentity, kTwiceAccPlus, &emptyList)(arr), 5);  // selects none
  EXPECT_EQ(DD::ReduceA(true, 0, kIdentity, kTwiceAccPlus, std::vector<int32_t>{})(arr), 110);  // all
  EXPECT_EQ(DD::ReduceA(true, 0, kIdentity, kTwiceAccPlus, &selection)(arr), 70);
  EXPECT_EQ(DD::Reduce(true, 5, kIdentity, kTwiceAccPlus, nullptr)(TList<double>{}), 5);
  EXPECT_EQ(DD::Reduce(true, 0, kIdentity, kTwiceAccPlus, std::vector<int32_t>{2})(list), 3);
  const TList<int32_t> outside{3};
  EXPECT_THROW(DD::Reduce(true, 0, kIdentity, kTwiceAccPlus, &outside)(list), EArgumentOutOfRangeException);
  EXPECT_THROW(DD::ReduceA(true, 0, kIdentity, kTwiceAccPlus, &outside)(arr), ERangeError);
}

TEST(FunctionCombinators, FiltersAndMaps) {
  const TList<double> list{1, 2, 3};
  const TFunc<double, bool> isTwo = [](double x) { return x == 2; };
  const TList<int32_t> repeat{1, 1}, outside{5};
  EXPECT_EQ(DD::Filter(isTwo, nullptr, &repeat)(list), (TList<double>{2, 2}));
  EXPECT_THROW(DD::Filter(isTwo, nullptr, &outside)(list), EArgumentOutOfRangeException);
  const auto odd = [](double x) { return static_cast<int>(x) % 2 == 1; };
  EXPECT_EQ(DD::FilterA(odd, nullptr, nullptr)({1, 2, 3, 5}), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(DD::FilterA(odd, [](double x) { return x * 10; }, nullptr)({1, 2, 3}), (std::vector<double>{10, 30}));
  EXPECT_THROW(DD::FilterA(odd, nullptr, &outside)({1}), ERangeError);
  const TFunc<double, std::string> text = [](double x) { return std::to_string(static_cast<int>(x)); };
  EXPECT_EQ(DS::Map(text, nullptr)(list), (TList<std::string>{"1", "2", "3"}));
  const TList<int32_t> pick{2, 0};
  EXPECT_EQ(DS::MapA(text, &pick)({7, 8, 9}), (std::vector<std::string>{"9", "7"}));
}

TEST(FunctionCombinators, CompositionCurryingAndBlends) {
  const TFunc<double, std::string> text = [](double x) { return std::to_string(static_cast<int>(x)); };
  const TFunc<std::string, double> length = [](const std::string& s) { return static_cast<double>(s.size()); };
  EXPECT_EQ(DS::Compound(text, length)(12345), 5);
  std::vector<std::string> freed;
  EXPECT_EQ(DS::CompoundFree(text, length, [&freed](std::string& s) { freed.push_back(s); })(42), 2);
  EXPECT_EQ(freed, (std::vector<std::string>{"42"}));
  EXPECT_EQ(DS::CompoundFree(text, length, nullptr)(7), 1);
  EXPECT_EQ(DS::ToConstFunction(3.5, kIdentity)("anything"), 3.5);
  EXPECT_EQ(DD::Curry2D(5, [](double x, double y) { return 10 * x + y; })(2), 52);
  EXPECT_TRUE(DD::Curry3D(5, [](double x, double y, double z) { return x + y == z; })(2, 7));
  EXPECT_FALSE((DS::BinaryCompound(text, kIdentity, [](const std::string& s, double x) { return s.size() > x; })(3)));
  const auto blend = DD::FunctionBlend([](double x) { return x; }, [](double x) { return x * x; },
                                       [](double a, double b, double lambda) { return (1 - lambda) * a + lambda * b > 5; });
  EXPECT_TRUE(blend(0.25)(4));  // 0.75*4 + 0.25*16 = 7
  EXPECT_FALSE(blend(0)(4));    // 4
}

TEST(FunctionCombinators, LiftingByReference) {
  const TFuncVar<double, std::string> consume = [](double& x) {
    x += 1;
    return std::to_string(static_cast<int>(x));
  };
  std::vector<double> arr{1, 2};
  EXPECT_EQ(DS::ToArrayFunction(consume)(arr), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(arr, (std::vector<double>{2, 3}));
  auto target = std::make_shared<TList<std::string>>(TList<std::string>{"a", "b"});
  TList<double> list{10, 20};
  const auto result = DS::ToListFunction(consume, false, target, [](double x) { return -x; })(list);
  EXPECT_EQ(result, target);
  EXPECT_EQ(*result, (TList<std::string>{"a", "b", "11", "21"}));
  EXPECT_EQ(list, (TList<double>{-11, -21}));
  EXPECT_NE(DS::ToListFunction(consume, true, target, kIdentity)(list), target);
}

}  // namespace
}  // namespace lorvik
