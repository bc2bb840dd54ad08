#include "core/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/bits.h"
#include "core/errors.h"
#include "platform/os/version.h"

namespace lorvik {
namespace {

TEST(Conversions, FlagSets) {
  const uint64_t bits_47_and_0 = (uint64_t{1} << 47) | 1;
  EXPECT_TRUE(HasAllBits64(bits_47_and_0, uint64_t{1} << 47));
  EXPECT_FALSE(HasAllBits64(uint64_t{1} << 47, bits_47_and_0));
  EXPECT_TRUE(HasAllBits(0xF0, 0x30));
  EXPECT_FALSE(HasAllBits(0x10, 0x30));
  EXPECT_TRUE(HasAllBits(0, 0));
  EXPECT_TRUE(IsBitSet(0x80000000u, 31));
  EXPECT_TRUE(IsBitSet(0x2, 33));  // modulo 32
  EXPECT_FALSE(IsBitSet(0x2, 0));
  EXPECT_EQ(ShiftStateToInt(ssShift | ssCtrl | ssDouble | ssTouch | ssHorizontal), 0x45);
}

TEST(Conversions, BooleanTexts) {
  EXPECT_EQ(BoolTo01(true), "1");
  EXPECT_EQ(BoolTo01(false), "0");
  EXPECT_TRUE(StrToBool01("-3"));
  EXPECT_FALSE(StrToBool01("0"));
  EXPECT_THROW(StrToBool01("yes"), ConvertError);
  EXPECT_TRUE(StrToBool01Def("yes", true));
  EXPECT_FALSE(StrToBool01Def("0", true));
}

TEST(Conversions, DegreesMinutesSeconds) {
  struct Case {
    double degrees;
    bool thousandths;
    const char* text;
  } cases[] = {
      {12.5, false, "12°30'"},
      {-0.25, false, "-0°15'"},
      {10.999999, false, "11°"},
      {0.0, false, "0°"},
      {1 + 1.0 / 3600, false, "1°0'1\""},
      {1 + 1.25 / 3600, true, "1°0'1\"250"},
      {1 + 1.25 / 3600, false, "1°0'1\""},
      {1 + 1.5 / 3600, false, "1°0'2\""},
      {59.0 / 60 + 59.9996 / 3600, true, "1°"},
  };
  for (const auto& c : cases) {
    std::string r;
    DegToDMSText(c.thousandths, r, c.degrees);
    EXPECT_EQ(r, c.text) << c.degrees;
  }
}

TEST(Conversions, SignificantDecimals) {
  struct Case {
    int minimum, digits;
    double value;
    int result;
  } cases[] = {{2, 4, 123.4, 2}, {2, 4, 0.05, 5}, {3, 4, 0, 3}, {0, 4, -0.5, 4}, {0, 300, 1, 255}, {-5, 0, 1e9, 0},
               // at and beside powers of ten, where log10 rounds onto the power
               {0, 5, 1000, 2}, {0, 5, std::nextafter(1000.0, 0.0), 2}, {0, 5, 0.1, 6},
               {0, 5, std::nextafter(0.1, 0.0), 6}, {0, 5, std::nextafter(0.1, 1.0), 5}, {0, 5, 1e-5, 10},
               {0, 5, 0.00099999999999999, 8}, {0, 5, 99999.99999999999, 0}, {0, 5, std::nextafter(1.0, 0.0), 5},
               {0, 5, 0.05, 6}, {0, 5, -12.4875, 4}, {0, 5, 0.5, 5},
               // beyond the compared powers
               {0, 5, 1e22, 0}, {0, 5, 1e23, 0}, {0, 5, 1e-23, 28}, {0, 5, 5e-324, 255}, {0, 5, 1e300, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetSignificantDecimals(c.minimum, c.digits, c.value), c.result) << c.value;
}

TEST(Conversions, TimeUnits) {
  EXPECT_EQ(TimeUnitToSeconds(3, kTimeUnitHours), 10800);
  EXPECT_EQ(TimeUnitToSeconds(2, kTimeUnitWeeks), 1209600);
  EXPECT_EQ(TimeUnitToSeconds(2, 9), 0);
  EXPECT_THROW(TimeUnitToSeconds(4000, kTimeUnitWeeks), IntOverflowError);
  EXPECT_EQ(SecondsToTimeUnit(10799, kTimeUnitHours), 2);
  EXPECT_EQ(SecondsToTimeUnit(100, -1), 0);
  struct Case {
    int32_t seconds;
    int unit;
  } cases[] = {{0, 1}, {59, 0}, {120, 1}, {7200, 2}, {86400 * 2, 3}, {604800 * 3, 4}, {90, 0}};
  for (const auto& c : cases) {
    int unit = -1;
    EXPECT_EQ(GetLargestTimeUnit(c.seconds, unit), 0);
    EXPECT_EQ(unit, c.unit) << c.seconds;
  }
}

TEST(Conversions, CatalogTableNames) {
  std::string e = "x", c = "y", a = "z";
  EXPECT_TRUE(GetCatalogTableNames(4100, e, c, a));
  EXPECT_EQ(e + "|" + c + "|" + a, "AUFTRGEB|AUFTRGEBKAT|ZU_AUG_AUGK");
  EXPECT_TRUE(GetCatalogTableNames(4280, e, c, a));
  EXPECT_EQ(e + "|" + c + "|" + a, "KAT_4280|KAT_4280KAT|ZU_4280KAT");
  e = "x", c = "y", a = "z";
  EXPECT_FALSE(GetCatalogTableNames(4260, e, c, a));
  EXPECT_EQ(e + c + a, "xyz");
}

TEST(Conversions, VersionsAndKeys) {
  int major = -1, minor = -1, build = -1;
  GetRealOSVersion(major, minor, build);
  EXPECT_GT(major, 0);
  EXPECT_GE(minor, 0);
  std::string v = "stale";
  GetFileVersionInfoValue(std::filesystem::read_symlink("/proc/self/exe").string(), "FileVersion", v);
  EXPECT_EQ(v, os::ProgramFileVersionText());
  GetFileVersionInfoValue("/bin/sh", "FileVersion", v);
  EXPECT_EQ(v, "");
  std::string k1, k2;
  MakeTimeStampKey(7, k1);
  MakeTimeStampKey(7, k2);
  EXPECT_EQ(k1[0], '7');
  EXPECT_NE(k1, k2);
}

}  // namespace
}  // namespace lorvik
