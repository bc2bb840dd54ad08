// The small rules of the structure comparison as tables of cases.
#include <gtest/gtest.h>

#include "dbdef/db_copy.h"
#include "platform/dac/data_types.h"

namespace lorvik {
namespace {

// The smaller length wins where it is short enough: 5000 with 200 gives 200, and 300 with 5000
// gives 300. A 0 leaves the other side to decide, so 5000 with 0 gives 2147483647. In between, the
// unicode flag counts: 5000 with 3000 gives 3000 with it and 2000 without.
TEST(StructureRules, CommonTextLength) {
  struct Case {
    bool choice;
    int first, second;
    bool unicode;
    int want;
  } cases[] = {
      {false, 5000, 5000, false, 2147483647}, {false, 5000, 200, false, 200},  {false, 3000, 3000, false, -1},
      {true, 3000, 0, false, 2000},           {true, 3000, 0, true, 3000},      {false, 5000, 0, false, 2147483647},
      {false, 300, 5000, false, 300},         {false, 0, 5000, true, 2147483647}, {true, 0, 1500, false, 1500},
      {false, 5000, 3000, false, 2000},       {false, 5000, 3000, true, 3000},  {true, 4000, 0, false, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommonTextLength(c.choice, c.first, c.second, c.unicode), c.want)
        << c.choice << " " << c.first << " " << c.second << " " << c.unicode;
}

// The answer depends on the system and on letter case: measvalues is used on MSSQL but MEASVALUES
// is not, and MEASURED_PARTS is used on MSSQL but not on Access.
TEST(StructureRules, UsedTable) {
  struct Case {
    const char* table;
    TDBSystem system;
    bool want;
  } cases[] = {
      {"ABFRAGE", TDBSystem::kAccess, true}, {"ABFRAGE_X", TDBSystem::kAccess, false},
      {"abfrage_x", TDBSystem::kMSSQL, false}, {"MEASURED_PARTS", TDBSystem::kMSSQL, true},
      {"MEASURED_PARTS", TDBSystem::kAccess, false}, {"measured_parts", TDBSystem::kAccess, false},
      {"MEASVALUES", TDBSystem::kMSSQL, false}, {"measvalues", TDBSystem::kMSSQL, true},
      {"TEIL_intern", TDBSystem::kMSSQL, false}, {"X-intern", TDBSystem::kOracle, false},
      {"\xC3\x84NDERUNGSSTAND", TDBSystem::kMSSQL, false}, {"KEY_Measured_quantity", TDBSystem::kMSSQL, false},
      {"TEIL", TDBSystem::kAccess, true},
  };
  for (const auto& c : cases) EXPECT_EQ(UsedTable(c.table, c.system), c.want) << c.table << " " << static_cast<int>(c.system);
}

// The digits after WVINSERT are read in pairs, and the result is start plus the one-based place of
// the matching pair. WVINSERT0597 holds 05 and 97, so 97 gives 13 + 2 = 15. A 9 gives -1, because
// it is only half of a pair.
TEST(StructureRules, InsertParamPosition) {
  struct Case {
    int start;
    const char* name;
    int number, want;
  } cases[] = {
      {13, "WVINSERT0597", 97, 15}, {13, "WVINSERT0597", 5, 14}, {13, "WVINSERT0597", 9, -1},
      {13, "WVINSERT05X9", 9, -1},  {13, "WVINSERTME8_0001", 1, -1}, {13, "WVINSERT", 5, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(InsertParamPosition(c.start, c.name, c.number), c.want) << c.name;
}

// Spaces around the operator are optional, and a doubled quote inside the value comes back as one.
TEST(StructureRules, ParseFilterCondition) {
  struct Case {
    const char* condition;
    const char* name;
    const char* value;
    bool equal;
  } cases[] = {
      {"COLUMN_NAME <> 'ab'", "COLUMN_NAME", "ab", false},
      {"FKEY_NAME='FK_X'", "FKEY_NAME", "FK_X", true},
      {"COLUMN_NAME = 'O''Neil'", "COLUMN_NAME", "O'Neil", true},
  };
  for (const auto& c : cases) {
    std::string name, value;
    // Starts as the opposite of the expected answer, so a call that leaves it unwritten fails.
    bool equal = !c.equal;
    TDB_Copy::ParseFilterCondition(c.condition, name, value, equal);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(equal, c.equal);
  }
}

TEST(StructureRules, DataTypeSizeAndNames) {
  EXPECT_EQ(DataTypeSize(dac::dtInt16), 2);
  EXPECT_EQ(DataTypeSize(dac::dtInt32), 4);
  EXPECT_EQ(DataTypeSize(dac::dtDouble), 8);
  EXPECT_EQ(DataTypeSize(dac::dtFmtBCD), 34);
  // Text has no fixed width, hence 0.
  EXPECT_EQ(DataTypeSize(dac::dtWideString), 0);
  EXPECT_STREQ(DataTypeName(dac::dtInt32), "Int32");
  EXPECT_STREQ(DataTypeName(dac::dtWideHMemo), "WideHMemo");
  EXPECT_STREQ(DataTypeName(99), "Unknown");
}

}  // namespace
}  // namespace lorvik
