#include "numerics/gc_requirement_lists.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(SmalTolList, ReadsAndWritesItsText) {
  Tgc_smal_tol_List l("(1,mm,0.05,info,2)");
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0]->SI_gruppe, 1);
  EXPECT_EQ(l[0]->rel_Einheit, "mm");
  EXPECT_EQ(l[0]->Grenzwert, 0.05);
  EXPECT_EQ(l[0]->cap_info, "info");
  EXPECT_EQ(l[0]->gm_korr_faktor, 2.0);
  EXPECT_EQ(l.FelderListeToString(), "(1,mm,0.05,info,2)");
  EXPECT_EQ(l.GetDefaultConfigStr(), "(1,mm,0.05,info,2)");
}

TEST(SmalTolList, ReadingRules) {
  Tgc_smal_tol_List l("");
  EXPECT_EQ(l.Count(), 0);  // empty text, empty default

  l.StringToFelderliste("(1,mm,0,05,info)");  // "info" is no factor: skipped
  EXPECT_EQ(l.Count(), 0);

  l.StringToFelderliste("(1,mm,0.1,a)(2,cm,0.2,b,3)(3,km,0.3,c)");
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l[0]->gm_korr_faktor, 1.0);
  EXPECT_EQ(l[1]->gm_korr_faktor, 3.0);
  EXPECT_EQ(l[2]->gm_korr_faktor, 3.0);
  EXPECT_EQ(l[2]->cap_info, "c");

  // A skipped item still hands on its factor; "," reads as a decimal separator too.
  l.StringToFelderliste("(x,mm,0.1,a,4)(2,cm,0.2,b)(3,km)(4,dm,7,5,d)");
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0]->rel_Einheit, "cm");
  EXPECT_EQ(l[0]->gm_korr_faktor, 4.0);

  l.StringToFelderliste("(1,mm,0.1,a,2)(2,cm,0.2");  // no ")" ends the reading
  EXPECT_EQ(l.Count(), 1);
}

TEST(SmalTolList, TextsAreWrittenUnmasked) {
  Tgc_smal_tol_List l("");
  l.AddKFeldInfo(1, "m,m", 0.5, "info", 1);
  EXPECT_EQ(l.FelderListeToString(), "(1,m,m,0.5,info,1)");
  Tgc_smal_tol_List back(l.FelderListeToString());
  EXPECT_EQ(back.Count(), 0);  // "m" is no limit value: the item is lost

  l.ClearList();
  l.AddKFeldInfo(1, "mm", 0.5, "a)b", 2);
  back.StringToFelderliste(l.FelderListeToString());
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back[0]->cap_info, "a");
  EXPECT_EQ(back[0]->gm_korr_faktor, 1.0);
}

TEST(SmalTolList, SearchNavigationAndCopy) {
  Tgc_smal_tol_List l("(1,mm,0.1,a,1)(2,µm,0.2,b,1)(3,cm,0.3,c,1)");
  EXPECT_EQ(l.FindIndex("MM"), 0);
  EXPECT_EQ(l.FindIndex("ΜM"), 1);  // simple case folding: the micro sign is the Greek mu
  EXPECT_EQ(l.FindIndex("km"), -1);
  EXPECT_TRUE(l.IsInList("Cm"));

  EXPECT_EQ(l.GetNext(l.GetFirst())->rel_Einheit, "µm");
  EXPECT_EQ(l.GetNext(l.GetLast()), nullptr);
  EXPECT_EQ(l.GetNext(nullptr), nullptr);
  gc_smal_tol_rec_t stranger;
  EXPECT_EQ(l.GetNext(&stranger), l.GetFirst());

  Tgc_smal_tol_List dest("(9,x,1,y,1)");
  EXPECT_EQ(l.CopyList(nullptr), 1);
  EXPECT_EQ(l.CopyList(&dest), 0);
  EXPECT_EQ(dest.FelderListeToString(), l.FelderListeToString());
  EXPECT_NE(dest.GetFirst(), l.GetFirst());  // copies, not shared items
  EXPECT_EQ(dest.GetDefaultConfigStr(), "(9,x,1,y,1)");
}

TEST(PassFailList, ReadingRules) {
  Tgc_pass_fail_List l("(1,50,0,1,0,0,0)(2,80,1,2,0,0,0)");
  EXPECT_EQ(l.FelderListeToString(), "(1,50,0,1,0,0,0)(2,80,1,2,0,0,0)");
  EXPECT_EQ(l.FindIndex(2), 1);
  EXPECT_EQ(l.FindIndex(3), -1);

  l.StringToFelderliste("(1,2,3,4,5,6,7)(1,2,3,4,5,6)");
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0]->a2, 6);
  EXPECT_EQ(l[0]->r2, 7);
  EXPECT_EQ(l[1]->r2, 7);
  l.StringToFelderliste("(1,2,3,4,5)");
  EXPECT_EQ(l.Count(), 0);
  l.StringToFelderliste("");  // the default again
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.AddKFeldInfo(3, 1, 1, 1, 1, 1, 1), 2);
}

}  // namespace
}  // namespace lorvik
