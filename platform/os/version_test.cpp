#include "platform/os/version.h"

#include <gtest/gtest.h>

#include "platform/os/version_config.h"

namespace lorvik::os {
namespace {

TEST(Version, FourNumbersFromTheBuild) {
  FileVersion v = ProgramFileVersion();
  EXPECT_EQ(ProgramFileVersionText(), std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                                          std::to_string(v.release) + "." + std::to_string(v.build));
  EXPECT_EQ(ProgramFileVersionText(), LORVIK_VERSION_TEXT);
  EXPECT_EQ(ProgramVersionValue("productversion"), LORVIK_VERSION_TEXT);
  EXPECT_EQ(ProgramVersionValue("NoSuchValue"), "");
}

}  // namespace
}  // namespace lorvik::os
