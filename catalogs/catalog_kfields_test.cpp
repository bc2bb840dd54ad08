/*
 * Checks the K-field table from both sides: texts go in through KatEntrySetField and come back
 * through KatEntryGetField, and some tests look at the record itself for what the text form hides.
 * The setter's answer and its effect are checked together, since a refused value must not change
 * the entry. The tables of cases use a new entry for each case, so their order does not matter.
 */
#include "catalogs/catalog_kfields.h"

#include <gtest/gtest.h>

#include <bit>

namespace lorvik {
namespace {

// One round trip: key1 is the catalog of the entry made for it, set the text handed in, answer the
// setter's result. The texts differ where storing normalises them, so "x" for an integer comes
// back as "0" but for a state as empty.
struct SetGetCase {
  uint16_t knr;
  int32_t key1;
  const char* set;
  int answer;
  const char* get;  // what the getter gives afterwards
};

TEST(CatalogKFields, SetThenGet) {
  const SetGetCase cases[] = {
      {4003, 4000, "Example Ltd", 0, "Example Ltd"},
      {4002, 4000, "C-17", 0, "C-17"},
      {4009, 4000, "Norway", 0, "Norway"},
      {4044, 4040, "0.000011", 0, " 1.10000000000000E-0005"},
      {4044, 4040, "  -1.5e3", 0, "-1.50000000000000E+0003"},
      {4044, 4040, "", 0, ""},
      {4045, 4040, "abc", 0, ""},  // not a number: the missing mark
      {4075, 4070, "31.12.2023/14:05:00", 0, "31.12.2023 14:05:00"},
      {4076, 4070, "01.02.2024 08:30", 0, "01.02.2024 08:30:00"},
      {4075, 4070, "", 0, ""},
      {4114, 4110, "42", 0, "42"},
      {4224, 4220, "x", 0, "0"},
      {4235, 4230, "-3", 0, "-3"},
      {4236, 4230, "255", 0, "255"},
      {4237, 4230, "abc", 0, "0"},
      {4739, 4230, "0", 0, "0"},
      {4230, 4230, "Class A   ", 0, "Class A"},
      {4234, 4230, "KA\t ", 0, "KA"},
      {4501, 4000, "3", 0, "3"},
      {4501, 4000, "0", 0, ""},
      {4721, 4220, "x", 0, ""},
      {4502, 4000, "a remark", 0, "a remark"},
      {4253, 4250, "Cavity 1", 0, "Cavity 1"},
      {4575, 4070, "7.1", 0, "7.1"},
      {4099, 4090, "Dr. med. Hansen", 0, "Dr. med. Hansen"},  // cut to 15
  };
  for (const SetGetCase& c : cases) {
    eg_file_rec_t e = ZeroEntry(c.key1, 0, 1);
    EXPECT_EQ(KatEntrySetField(c.knr, &e, c.set), c.answer) << c.knr << " " << c.set;
    std::string got;
    KatEntryGetField(c.knr, &e, got);
    EXPECT_EQ(got, c.knr == 4099 ? std::string(c.get).substr(0, 15) : std::string(c.get))
        << c.knr << " " << c.set;
  }
}

TEST(CatalogKFields, StoredBytes) {
  eg_file_rec_t e = ZeroEntry(4070, 0, 5);
  ASSERT_EQ(KatEntrySetField(4075, &e, "31.12.2023/14:05:00"), 0);
  // Equals 1704067200 for the start of 2024 less the 35700 seconds from 14:05 to midnight.
  EXPECT_EQ(e.LastCalib, 1704031500);
  ASSERT_EQ(KatEntrySetField(4045, &e, ""), 0);  // 4045 is the material's; the bytes are what counts
  EXPECT_EQ(std::bit_cast<uint64_t>(e.WsUnsAlpha), kCatalogMissingBits);

  eg_file_rec_t p = ZeroEntry(4090, 0, 1);
  // Name2 holds 50 units, so ten of the sixty characters are dropped. The shorter text written
  // next must clear the fiftieth place, or one "n" of the first would show behind the "m"s.
  const std::string sixty(60, 'n');
  ASSERT_EQ(KatEntrySetField(4093, &p, sixty), 0);
  EXPECT_EQ(EntryText(p.Name2), std::string(50, 'n'));
  EXPECT_EQ(p.Name2[49], u'n') << "a full field has no terminator";
  ASSERT_EQ(KatEntrySetField(4093, &p, std::string(49, 'm')), 0);
  EXPECT_EQ(p.Name2[49], u'\0');
  EXPECT_EQ(EntryText(p.Name2), std::string(49, 'm'));
}

TEST(CatalogKFields, RefusedValuesLeaveTheEntry) {
  struct Case {
    uint16_t knr;
    const char* value;
    int answer;
  };
  // The refusals cover the wrong date order, a day February lacks, the last second before 1970, a
  // year beyond 2038, a stray character, and numbers too large or negative for their field. The
  // cases answered with 1 are read-only numbers or numbers without a field, where the value plays
  // no part.
  const Case cases[] = {
      {4075, "2023-12-31", -2},          {4075, "30.02.2024", -2}, {4076, "31.12.1969/23:59:59", -2},
      {4075, "01.01.2040", -2},          {4075, "31.12.2023x", -2}, {4236, "256", -2},
      {4237, "-1", -2},                  {4739, "1000", -2},       {4501, "70000", -2},
      {4250, "Cavity", 1},               {4260, "x", 1},           {4262, "x", 1},
      {4263, "x", 1},                    {4001, "17", 1},          {4999, "x", 1},
  };
  for (const Case& c : cases) {
    eg_file_rec_t e = ZeroEntry(4070, 0, 1);
    // Values other than 0 make a wrong clearing of these fields visible; on a zeroed entry it
    // would go unnoticed.
    e.LastCalib = 99;
    e.NextCalib = 98;
    e.Default = 4;
    const eg_file_rec_t before = e;
    EXPECT_EQ(KatEntrySetField(c.knr, &e, c.value), c.answer) << c.knr << " " << c.value;
    // Comparing the whole record also catches a write to some field other than the one addressed.
    EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0) << c.knr << " " << c.value;
  }
  EXPECT_EQ(KatEntrySetField(4003, nullptr, "x"), -1);
}

TEST(CatalogKFields, GetterEdges) {
  eg_file_rec_t e = ZeroEntry(4250, 0, 1);
  SetEntryText(e.Text, std::string("Cavity 3"));
  // The leftover text proves that the getter replaces the content and, for 4251 or a null entry,
  // empties it.
  std::string v = "old";
  KatEntryGetField(4250, &e, v);
  EXPECT_EQ(v, "Cavity 3");
  KatEntryGetField(4251, &e, v);
  EXPECT_EQ(v, "");
  KatEntryGetField(4003, nullptr, v);
  EXPECT_EQ(v, "");
  eg_file_rec_t g = ZeroEntry(4070, 0, 1);
  KatEntryGetField(4075, &g, v);
  EXPECT_EQ(v, "") << "never calibrated is no 1970 date";
}

}  // namespace
}  // namespace lorvik
