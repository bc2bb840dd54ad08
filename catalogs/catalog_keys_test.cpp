/*
 * Checks the catalog key helpers through their results alone: the mark for a missing number, the
 * lookup of a transferred key, the step from a K-number to its catalog, the emptying of an entry
 * list, the end of an event part and the filling of an entry from texts. The entries are built in
 * memory with ZeroEntry and handed straight to the helper under test, so no test depends on what
 * another one left behind. Where a helper may leave its target alone, the target is first given a
 * value that shows whether it was written.
 */
#include "catalogs/catalog_keys.h"

#include <gtest/gtest.h>

#include <bit>

#include "core/config_defaults.h"
#include "core/sys_record.h"
#include "core/testing/start_environment.h"
#include "system/system_start.h"

namespace lorvik {

// The program's start-up sequence, for every test of this program.
LORVIK_START_TESTS_WITH(StartLorvikSystem, ShutdownLorvikSystem);
namespace {

TEST(CatalogKeys, TheMissingMarkIsAQuietNaNWithItsBits) {
  EXPECT_EQ(std::bit_cast<uint64_t>(CatalogMissingValue()), 0xFFF8000000000000ull);
  EXPECT_TRUE(IsCatalogMissing(CatalogMissingValue()));
}

// The first pair with the old number wins: 7 is listed with 21 and then with 30, and the answer is
// 21. 0 means that nothing was found, as for 8. An old number of -1 is not looked up at all, for
// the pair (-1, 5) is in the list and the answer is still 0.
TEST(CatalogKeys, FindNewEntryNo) {
  TKeyTransferList list(4000);
  EXPECT_EQ(list.FindNewEntryNo(7), 0);
  list.TransferKeys.push_back(std::make_unique<TTransferKey>(7, 21));
  list.TransferKeys.push_back(std::make_unique<TTransferKey>(7, 30));
  list.TransferKeys.push_back(std::make_unique<TTransferKey>(-1, 5));
  EXPECT_EQ(list.FindNewEntryNo(7), 21);
  EXPECT_EQ(list.FindNewEntryNo(8), 0);
  EXPECT_EQ(list.FindNewEntryNo(0), 0);
  EXPECT_EQ(list.FindNewEntryNo(-1), 0);
}

// Numbers of the upper half lie 500 above their catalog: 4575 - 500 = 4075, which rounds down to
// 4070. The lower half is only rounded, so 4003 gives 4000. Numbers on either side of 4000 to 4999
// give 0.
TEST(CatalogKeys, CatalogKeyOfKField) {
  const std::pair<int32_t, int32_t> cases[] = {{4575, 4070}, {4739, 4230}, {4501, 4000}, {4999, 4490},
                                               {3999, 0},    {5000, 0},    {4003, 4000}, {4499, 4490}};
  for (auto [k, c] : cases) EXPECT_EQ(CatalogKeyOfKField(k), c) << k;
}

TEST(CatalogKeys, FreeEntryList) {
  EXPECT_EQ(FreeEntryList(nullptr), nullptr);
  std::vector<std::unique_ptr<eg_file_rec_t>> list;
  list.push_back(std::make_unique<eg_file_rec_t>(ZeroEntry(4000, 0, 1)));
  // An empty slot in the list must be tolerated. The list itself stays alive and is handed back,
  // only its content goes.
  list.push_back(nullptr);
  EXPECT_EQ(FreeEntryList(&list), &list);
  EXPECT_TRUE(list.empty());
}

TEST(CatalogKeys, CheckEventRangeEnd) {
  sys_B_rec_t sys;
  sys.KatalogRec.MassnahmeStartKey = 1000;
  sys.KatalogRec.UrsacheStartKey = 2000;
  struct Case {
    int32_t catalog, start, key;
    bool ends;
  };
  // The start value tells which part is being walked: 1 the events, 1000 the measures, 2000 the
  // causes. A part ends at the first key of a part that starts later, so the events end at 1000
  // and the measures at 2000, while the causes, starting last, have no end. Catalog 4000 has no
  // such parts.
  const Case cases[] = {{4220, 1, 999, false},   {4220, 1, 1000, true},   {4220, 1, 2500, true},
                        {4220, 1000, 1999, false}, {4220, 1000, 2000, true}, {4220, 2000, 2000, false},
                        {4220, 2000, 9999, false}, {4220, 1000, 5, false},  {4000, 1, 5000, false}};
  for (const Case& c : cases) {
    eg_file_rec_t e = ZeroEntry(c.catalog, 0, c.key);
    // 7 is neither 0 nor -1, so it shows that the marker was left untouched.
    int32_t marker = 7;
    CheckEventRangeEnd(&sys, c.catalog, &e, marker, c.start);
    EXPECT_EQ(marker, c.ends ? -1 : 7) << c.start << " " << c.key;
  }
  // Causes before measures: the cause part ends where the measures start.
  sys.KatalogRec.MassnahmeStartKey = 3000;
  eg_file_rec_t e = ZeroEntry(4220, 0, 3000);
  int32_t marker = 0;
  CheckEventRangeEnd(&sys, 4220, &e, marker, 2000);
  EXPECT_EQ(marker, -1);
  // Without a measures part (start key 0) the events run up to the causes.
  sys.KatalogRec.MassnahmeStartKey = 0;
  e.Key2 = 1500;
  marker = 0;
  CheckEventRangeEnd(&sys, 4220, &e, marker, 1);
  EXPECT_EQ(marker, 0);
  e.Key2 = 2000;
  CheckEventRangeEnd(&sys, 4220, &e, marker, 1);
  EXPECT_EQ(marker, -1);
}

// Pads the texts with empty ones, so that a test names just the leading texts it cares about and
// t[9] exists in any case. The last two arguments are the state 3 and the default 0x101; the firm
// test expects a Default of 1, the low byte of 257.
int32_t Fill(eg_file_rec_t& e, const std::vector<std::string>& s) {
  std::vector<std::string> t = s;
  t.resize(11);
  return FillEntryFromTexts(e, "N-1", t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], 3, 0x101);
}

TEST(CatalogKeys, FillEntryFromTextsByCatalog) {
  eg_file_rec_t firm = ZeroEntry(4010, 0, 1);
  ASSERT_EQ(Fill(firm, {"Maker", "Line 2", "QA", "Plant 1", "Street 1", "1234 Town", "NO"}), 0);
  EXPECT_EQ(EntryText(firm.NrText), "N-1");
  EXPECT_EQ(EntryText(firm.FLand), "NO");
  EXPECT_EQ(EntryText(firm.FAbt), "QA");
  EXPECT_EQ(firm.State, 3);
  EXPECT_EQ(firm.Default, 1);

  eg_file_rec_t gauge = ZeroEntry(4070, 0, 1);
  ASSERT_EQ(Fill(gauge, {"Caliper", "Group", "2023-12-31 14:05:00", "", "10.0.0.1", "Hall", "PC", "7.1", "SW"}), 0);
  // 2024-01-01 00:00 is 1704067200 seconds after 1970; 14:05 on the day before is 35700 seconds
  // earlier. The date is thus counted without any time zone shift.
  EXPECT_EQ(gauge.LastCalib, 1704031500);
  EXPECT_EQ(gauge.NextCalib, 0);
  EXPECT_EQ(EntryText(gauge.PMSoftware), "SW");
  EXPECT_EQ(Fill(gauge, {"Caliper", "Group", "2024-02-30"}), kCatalogEInvalidArg);
  EXPECT_EQ(gauge.LastCalib, 1704031500) << "an unreadable date is not stored";

  eg_file_rec_t value = ZeroEntry(4247, 7, 1);
  ASSERT_EQ(Fill(value, {"12.5 mm"}), 0);
  EXPECT_EQ(EntryText(value.PPLangText), "12.5 mm");

  eg_file_rec_t event = ZeroEntry(4220, 0, 1);
  ASSERT_EQ(Fill(event, {"Tool broken", "x", "9"}), 0);
  EXPECT_EQ(EntryText(event.Text), "Tool broken");
  // The third text, "9", does not reach Attr for an event.
  EXPECT_EQ(event.Attr, 0);
}

TEST(CatalogKeys, FillEntryFromTextsRefusesARatingOutOfRange) {
  eg_file_rec_t ok = ZeroEntry(4230, 0, 1);
  ok.OKBewert = 4;
  ok.OKInvalid = 5;
  // 300 does not fit the one-byte rating. The long text and the rank 17 come before it and are
  // stored all the same, while the rating and the "1" after it leave their fields at 4 and 5. A
  // caller that gets kCatalogEFail therefore holds a partly filled entry.
  EXPECT_EQ(Fill(ok, {"Class A", "A", "17", "300", "1"}), kCatalogEFail);
  EXPECT_EQ(ok.OKRang, 17);
  EXPECT_EQ(ok.OKBewert, 4);
  EXPECT_EQ(ok.OKInvalid, 5);
  EXPECT_EQ(EntryText(ok.OKLangText), "Class A");
  ASSERT_EQ(Fill(ok, {"Class A", "A", "17", "2", "1"}), 0);
  EXPECT_EQ(ok.OKBewert, 2);
  EXPECT_EQ(ok.OKInvalid, 1);
}

}  // namespace
}  // namespace lorvik
