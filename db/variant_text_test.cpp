#include "db/variant_text.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(VariantToText, NullGivesTheDefault) {
  EXPECT_EQ(VariantToText(dac::Value(), "none"), "none");
  EXPECT_EQ(VariantToText(dac::Value(std::string("")), "none"), "");
  EXPECT_EQ(VariantToText(dac::Value(std::string("abc")), "none"), "abc");
  EXPECT_EQ(VariantToText(dac::Value(7), "none"), "7");
}

}  // namespace
}  // namespace lorvik
