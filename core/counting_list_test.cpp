#include "core/counting_list.h"

#include <gtest/gtest.h>

#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

TEST(DuplCountStringList, CountsAddsAndIgnoresForeignObjects) {
  TDuplCountStringList l;
  l.Add("B");
  l.Add("A");
  l.Add("A");
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.Strings(0), "A");
  EXPECT_EQ(l.GetItemCount(0), 2);
  EXPECT_EQ(l.GetItemCount(1), 1);

  int dummy = 0;
  EXPECT_EQ(l.AddObject("C", &dummy), -1);
  EXPECT_EQ(l.Count(), 2);
  int i = l.AddObject("C", nullptr);
  EXPECT_EQ(l.GetItemCount(i), 0);
  EXPECT_FALSE(l.HasCounter(i));
  EXPECT_EQ(l.GetItemCount(99), 0);

  l.SetOverflow(true);
  l.Delete(0);
  EXPECT_EQ(l.IndexOf("A"), -1);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_FALSE(l.Overflow());
}

// Keys are ASCII and count alike for a Turkish user: "ID" and "id" stay one entry.
TEST(DuplCountStringList, KeysFoldAlikeUnderTurkishLocale) {
  os::ScopedLocale turkish(os::kTurkishLocale);
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 is not generated (scripts/setup generates it)";
  const struct {
    const char* first;
    const char* second;
  } pairs[] = {{"ID", "id"}, {"item_nr", "ITEM_NR"}, {"Fix", "fIX"}, {"LIMIT", "limit"}};
  for (const auto& p : pairs) {
    TDuplCountStringList l;
    l.Add(p.first);
    l.Add(p.second);
    EXPECT_EQ(l.Count(), 1) << p.first << " / " << p.second;
    EXPECT_EQ(l.GetItemCount(0), 2) << p.first;
    EXPECT_EQ(l.IndexOf(p.second), 0) << p.second;
  }
  // Order as in the C locale: "_" (0x5F) before the letters.
  TDuplCountStringList l;
  for (const char* s : {"ib", "I_", "Ia"}) l.Add(s);
  EXPECT_EQ(l.Strings(0), "I_");
  EXPECT_EQ(l.Strings(1), "Ia");
  EXPECT_EQ(l.Strings(2), "ib");
}

TEST(DuplCountStringList, TakeAddsTheSourceCount) {
  TDuplCountStringList src, dst;
  for (int i = 0; i < 3; ++i) src.Add("x");
  src.AddObject("uncounted", nullptr);
  dst.Add("x");
  dst.Add("x");
  dst.Take(src, src.IndexOf("x"));
  EXPECT_EQ(dst.GetItemCount(dst.IndexOf("x")), 5);
  dst.Take(src, src.IndexOf("uncounted"));
  int u = dst.IndexOf("uncounted");
  EXPECT_TRUE(dst.HasCounter(u));
  EXPECT_EQ(dst.GetItemCount(u), 0);
}

TEST(KombiContainer, PairsAndRecords) {
  TDuplCountStringListKombiContainer c;
  using K = TDuplCountStringListKombiContainer;
  K::set_length(c.KombiList1, 1);
  ASSERT_EQ(K::get_length(c.KombiList1), 2);
  K::set_value(c.KombiList1, 1, 1, "0");
  K::set_value(c.KombiList1, 1, 2, "b");
  int idx = 7;
  EXPECT_FALSE(K::find_pair(c.KombiList1, "0", "b", idx));  // "0" is never looked up
  EXPECT_EQ(idx, -1);
  K::set_value(c.KombiList1, 0, 1, "a");
  K::set_value(c.KombiList1, 0, 2, "b");
  EXPECT_TRUE(K::find_pair(c.KombiList1, "a", "b", idx));
  EXPECT_EQ(idx, 0);
  EXPECT_FALSE(K::find_pair(c.KombiList1, "A", "b", idx));

  K::write_record(c.KombiList1, 0, 99, 10, 20);
  K::inc_record(c.KombiList1, 0, 5);
  K::inc_record(c.KombiList1, 0, 25);
  K::inc_record(c.KombiList1, 0, 15);
  const auto& r = c.KombiList1[0].Feldrecord;
  EXPECT_EQ(r.Anzahl, 4);
  EXPECT_EQ(r.Datum_Anf, 5);
  EXPECT_EQ(r.Datum_End, 25);
  K::init_record(c.KombiList1, 0);
  EXPECT_EQ(c.KombiList1[0].Feldrecord.Anzahl, 0);
  c.Feld_21 = 3;
  c.clear();
  EXPECT_EQ(K::get_length(c.KombiList1), 0);
  EXPECT_EQ(c.Feld_21, 0);
}

TEST(AdditionalMenuTextList, ReplacesByKeys) {
  TAdditionalMenuTextList l;
  l.CreateEntry("one", 1, 2, 49);
  l.CreateEntry("two", 1, 2, 44);
  l.CreateEntry("uno", 1, 2, 49);
  ASSERT_EQ(l.Count(), 2);
  AdditionalMenuText_rec_t rec;
  int i = l.GetEntry(1, 2, 49, rec);
  ASSERT_EQ(i, 0);
  EXPECT_EQ(l.Strings(i), "uno");
  EXPECT_EQ(rec.Language, 49);
  EXPECT_EQ(l.GetEntry(1, 3, 49, rec), -1);
}

TEST(AutoZusatzdatenRegelList, RulesAndCopy) {
  PAuto_Zusatzdaten_regel_rec r;
  ASSERT_EQ(NewAutoZusatzdatenRegelRec(r), 0);
  EXPECT_EQ(r->Increment, 1);
  EXPECT_EQ(r->WhatToDoWithZD, wwzNothing);
  EXPECT_EQ(InitAutoZusatzdatenRegelRec(nullptr), 32);
  EXPECT_EQ(CopyAutoZusatzdatenRegelRec(nullptr, r.get()), 32);

  TKFeldAutoZusatzdatenRegelList src, dst;
  auto add = [](TKFeldAutoZusatzdatenRegelList& l, int32_t k) {
    PAuto_Zusatzdaten_regel_rec rule;
    NewAutoZusatzdatenRegelRec(rule);
    rule->KFeld = k;
    l.Add(std::move(rule));
  };
  add(src, 1);
  add(src, 2);
  add(dst, 9);
  EXPECT_EQ(src.CopyList(nullptr, false), 32);
  ASSERT_EQ(src.CopyList(&dst, true), 0);
  ASSERT_EQ(dst.Count(), 3);
  EXPECT_EQ(dst.Items(0)->KFeld, 9);
  EXPECT_EQ(dst.Items(2)->KFeld, 2);
  ASSERT_EQ(src.CopyList(&dst, false), 0);
  ASSERT_EQ(dst.Count(), 2);
  EXPECT_EQ(dst.Items(0)->KFeld, 1);
  EXPECT_NE(dst.Items(0), src.Items(0));  // copies, not shared
  EXPECT_EQ(dst.GetWhatToToRec(2)->KFeld, 2);
  EXPECT_EQ(dst.GetWhatToToRec(3), nullptr);
  EXPECT_EQ(DisposeAutoZusatzdatenRegelRec(r), 0);
  EXPECT_EQ(DisposeAutoZusatzdatenRegelRec(r), 32);
}

TEST(VDA5ReihenfolgeList, DisplayOrder) {
  std::unique_ptr<TVDA5ReihenfolgeList> l;
  CreateVDA5ReihenfolgeList(l);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Items().size(), 17u);
  EXPECT_EQ(l->GetVDA52008ReihenfolgeForDisplay(7225), 1);
  EXPECT_EQ(l->GetVDA52008ReihenfolgeForDisplay(1234), TVDA5ReihenfolgeList::kNotListed);
  EXPECT_FALSE(l->IsForDisplay(1234));
  struct Case { int32_t kind, owner, mode, index; };
  for (auto c : std::initializer_list<Case>{{7499, 0, 1, 7}, {7499, 0, 0, -1}, {7499, 1, 0, 16},
                                            {7499, 2, 1, -1}, {7445, 5, 5, 0}, {1, 0, 0, -1}})
    EXPECT_EQ(l->IndexOfMFA(c.kind, c.owner, c.mode), c.index) << c.kind << "/" << c.owner;
  EXPECT_FALSE(l->IsForDisplay(7499, 0, 0));
  EXPECT_EQ(l->GetVDA52008ReihenfolgeForDisplay(7499, 1, 0), 16);
  FreeVDA5ReihenfolgeList(l);
  EXPECT_FALSE(l);
}

TEST(RecordInitialisers, BarcodeAndSavedFilter) {
  BarcodeCfg_rec_t b;
  EXPECT_EQ(InitBarcodeCfgRec(b), 0);
  EXPECT_EQ(b.BarcodeType, 5);
  EXPECT_TRUE(b.Checksum);
  EXPECT_FALSE(b.ViewChecksum);
  EXPECT_TRUE(b.ViewText);
  EXPECT_EQ(b.TextPos, 1);
  EXPECT_EQ(b.BackgroundColor, 0x1FFFFFFFu);
  EXPECT_TRUE(b.Transparent);
  SavedFilter_rec_t f{"n", 1, 2, 3, "c"};
  EXPECT_EQ(InitSavedFilterRec(nullptr), 32);
  EXPECT_EQ(InitSavedFilterRec(&f), 0);
  EXPECT_EQ(f.Name, "");
  EXPECT_EQ(f.ID, 0);
}

}  // namespace
}  // namespace lorvik
