/*
 * Checks class lookup, frequency maximum and sum, conversion to and from the fixed record, copying
 * and the GUID search of the list. The sets are filled directly through their public fields, and
 * most expectations sit at the edges: values on a limit, lists longer than the record arrays, and
 * duplicate GUIDs.
 */
#include "numerics/hist_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/numeric_errors.h"

namespace lorvik {
namespace {

TEST(HistClass, FindBinPos) {
  THistClass h;
  h.grenze = {0, 1, 2, 3};
  // The lowest limit 0 lies outside the first class, while the highest limit 3 still belongs to
  // the last.
  const struct {
    double val;
    int32_t pos;
  } cases[] = {{0, -1}, {0.5, 1}, {1, 1}, {1.5, 2}, {3, 3}, {3.5, -1}, {-1, -1},
               {std::numeric_limits<double>::quiet_NaN(), -1}};
  for (const auto& c : cases) EXPECT_EQ(h.FindBinPos(c.val), c.pos) << c.val;
  h.grenze = {0};
  EXPECT_EQ(h.FindBinPos(0), -1);
  h.grenze = {0, 2, 1, 3};  // not ascending: the last match wins
  // 1.5 fits class 1 (0 to 2) and class 3 (1 to 3).
  EXPECT_EQ(h.FindBinPos(1.5), 3);
}

TEST(HistClass, FrequencyMaxAndSum) {
  THistClass h;
  h.haeuf = {0, 4, 9, 2};
  EXPECT_EQ(h.GetHaeufMax(), 9);
  h.haeuf = {12, 4, 9, 2};  // entry 0 counts for the maximum
  EXPECT_EQ(h.GetHaeufMax(), 12);
  h.haeuf = {5};
  EXPECT_EQ(h.GetHaeufMax(), 0);
  h.haeuf = {7, 4, 9, 2};
  // 4 + 9; the 7 in entry 0 is left out of the sum.
  EXPECT_EQ(h.GetHaeufSum(2), 13);
  EXPECT_EQ(h.GetHaeufSum(0), 0);
  EXPECT_EQ(h.GetHaeufSum(-3), 0);
  EXPECT_THROW(h.GetHaeufSum(4), EArgumentOutOfRangeException);
}

TEST(HistClass, ExportImportRoundTrip) {
  THistClass h;
  h.anz = 3;
  h.anz_guelt = 2;
  h.modell = 7;
  h.grenze_ob_f_eg = 9.5;
  h.grenze = {0, 1, 2};
  h.haeuf = {0, 5, 6};
  h.guelt = {true, false, true};
  klass_rec_t rec;
  // Filling the record with nonzero bytes first proves that the zeros expected below were written
  // by the export.
  std::memset(&rec, 0x5A, sizeof rec);
  h.ExportKlass_Rec(&rec);
  EXPECT_EQ(rec.anz, 3);
  EXPECT_EQ(rec.modell, 7);
  EXPECT_EQ(rec.grenze[2], 2);
  EXPECT_EQ(rec.grenze[3], 0);
  EXPECT_EQ(rec.haeuf[2], 6);
  EXPECT_EQ(rec.haeuf[3], 0);
  EXPECT_FALSE(rec.guelt[1]);
  EXPECT_TRUE(rec.guelt[50]);  // reset to true beyond the list

  THistClass back;
  back.ImportKlass_Rec(&rec);
  EXPECT_EQ(back.grenze, h.grenze);
  EXPECT_EQ(back.haeuf, h.haeuf);
  EXPECT_EQ(back.guelt, h.guelt);
  EXPECT_EQ(back.grenze_ob_f_eg, 9.5);
  EXPECT_EQ(back.anz_guelt, 2);
}

TEST(HistClass, ExportCapsAndImportRefusesTooManyEntries) {
  THistClass h;
  // Entry i holds i + 1, so a copy running past the cap would put 52 into element 51.
  for (int i = 0; i < 60; ++i) h.grenze.push_back(i + 1);
  klass_rec_t rec{};
  h.ExportGrenze(&rec.grenze);
  EXPECT_EQ(rec.grenze[50], 51);
  EXPECT_EQ(rec.grenze[51], 0);

  THistClass in;
  // 52 fits the limits but is one more than the frequencies and flags can hold.
  in.anz = 52;
  EXPECT_NO_THROW(in.ImportGrenze(&rec.grenze));
  EXPECT_EQ(in.grenze.size(), 52u);
  EXPECT_THROW(in.ImportHaeuf(&rec.haeuf), ERangeError);
  EXPECT_THROW(in.ImportGuelt(&rec.guelt), ERangeError);
  in.anz = 53;
  EXPECT_THROW(in.ImportGrenze(&rec.grenze), ERangeError);
}

TEST(HistClass, CopyAndReset) {
  THistClass src(os::Guid{1, 2, 3});
  src.grenze = {1, 2};
  src.haeuf = {0, 3};
  src.guelt = {true};
  src.anz = 1;
  THistClass tgt;
  // The target starts with longer lists, so leftovers would show if the copy overwrote entries
  // without resizing.
  tgt.grenze = {9, 9, 9};
  tgt.haeuf = {1, 1, 1, 1};
  src.Copy(tgt);
  EXPECT_EQ(tgt.GUID, src.GUID);
  EXPECT_EQ(tgt.grenze, src.grenze);
  EXPECT_EQ(tgt.haeuf, src.haeuf);
  EXPECT_EQ(tgt.guelt, src.guelt);
  EXPECT_EQ(tgt.anz, 1);
  tgt.Reset();
  EXPECT_TRUE(tgt.grenze.empty() && tgt.haeuf.empty() && tgt.guelt.empty());
  EXPECT_EQ(tgt.anz, 1);
}

TEST(HistClassList, FindsByAllSixteenBytes) {
  os::Guid g{};
  for (int i = 0; i < 16; ++i) g[i] = static_cast<uint8_t>(i + 1);
  os::Guid other = g;
  // Differs in the last byte only, so a comparison of fewer bytes would find a false match.
  other[15] ^= 1;
  THistClassList list;
  list.push_back(std::make_unique<THistClass>(g));
  list.push_back(std::make_unique<THistClass>(g));
  EXPECT_EQ(list.GetHistClass(g), list[1].get());
  EXPECT_EQ(list.GetHistClass(other), nullptr);
}

}  // namespace
}  // namespace lorvik
