// The chart-type texts: the documented example read and written back, the defaults of missing
// items, the items a reader cannot hold, and the bracket cutter.
#include "kfields/chart_type_text.h"

#include <gtest/gtest.h>

#include <memory>

#include "numerics/stat_records.h"

namespace lorvik {
namespace {

// Runs chart-type texts through the reader and the writer and checks the record fields, the return
// codes and the text written back. Many tests first fill the record with marker values, so that a
// field the reader left alone can be told from one it stored or set to a default. The bracket
// cutter has its own table of lists. This constant is both input and expected output of the first
// test, so it must keep the exact form the writer produces, including the blank before the closing
// bracket.
constexpr const char* kLocation = "10 1 0 0 0 0 0 0 0 2 1 (7 7 25 1 0.5 0.8 1 1 1 2 3 4 5 6 7 ) 1.5";

std::unique_ptr<mfa_fix_rec_t> Rec() { return std::make_unique<mfa_fix_rec_t>(); }

// Marks every field a location text carries, so that "unchanged" is visible.
void Mark(mfa_fix_rec_t& r) {
  // The markers differ from the defaults tested below, such as 0.42 and 0.9 for the tolerances or
  // -7 and -25 for the counts, so a default cannot pass for an untouched field.
  r.mue_un_f = r.mue_ob_f = r.p_f = r.ew_f = r.sa_qrk_gs_f = 9.5;
  r.mittelwertschaetzung_f = r.out_of_control_stufe = 9;
  r.sigma_soll_l_f = r.sigma_soll_s_f = 8.5;
  r.l_run_anz_soll_f = r.l_trend_anz_soll_f = r.l_mt_anz_soll_f = 99;
  r.l_mt_zul_un_f = r.l_mt_zul_ob_f = 7.5;
  r.l_toleranz_ueberschreitung_1_b_f = r.l_WER_act_b_f = true;
  // Marked false because the default of a missing item is true; a true marker would hide whether
  // the default was applied.
  r.l_eg_verletzung_b_f = false;
  r.l_WER_1_f = r.l_WER_Z2_f = 77;
  r.s_run_anz_soll_f = 99;
  r.s_WER_act_b_f = true;
  r.s_WER_3_f = 66;
}

TEST(ChartTypeText, ExampleReadsIntoEveryFieldAndWritesBackIdentically) {
  auto r = Rec();
  Mark(*r);
  ASSERT_EQ(SetChartTypeText(kLocation, r.get(), true), 0);
  EXPECT_EQ(r->lagekarte_art_f, 10);
  EXPECT_EQ(r->streuungsschaetzung_f, 1);
  EXPECT_EQ(r->erw_grenzen_art_f, 0);
  EXPECT_EQ(r->pearson_art_f, 0);
  EXPECT_EQ(r->mue_un_f, 0);
  EXPECT_EQ(r->sa_qrk_gs_f, 0);
  EXPECT_EQ(r->mittelwertschaetzung_f, 2);
  EXPECT_EQ(r->out_of_control_stufe, 1);
  // No item of the text carries this flag: eleven items stand before the bracket, and the eleventh
  // is the 1 of out_of_control_stufe. The reader sets it when the list goes on past them.
  EXPECT_EQ(r->out_of_control_set_l, 1);
  EXPECT_EQ(r->l_run_anz_soll_f, 7);
  EXPECT_EQ(r->l_trend_anz_soll_f, 7);
  EXPECT_EQ(r->l_mt_anz_soll_f, 25);
  EXPECT_TRUE(r->l_toleranz_ueberschreitung_1_b_f);
  EXPECT_EQ(r->l_mt_zul_un_f, 0.5);
  EXPECT_EQ(r->l_mt_zul_ob_f, 0.8);
  EXPECT_TRUE(r->l_eg_verletzung_b_f);
  EXPECT_TRUE(r->l_WER_act_b_f);
  EXPECT_EQ(r->l_WER_1_f, 1);
  EXPECT_EQ(r->l_WER_5_f, 5);
  EXPECT_EQ(r->l_WER_Z1_f, 6);
  EXPECT_EQ(r->l_WER_Z2_f, 7);
  EXPECT_EQ(r->sigma_soll_l_f, 1.5);
  std::string text;
  // Both modes must write the decimal point here, and must do so with global and DB_text null.
  for (uint8_t mode : {0, 2}) {
    EXPECT_EQ(GetChartTypeText(text, r.get(), nullptr, true, mode, nullptr), 0);
    EXPECT_EQ(text, kLocation);
  }
}

TEST(ChartTypeText, ToleranceItemIsTrueForOneAndThree) {
  // The 2 must read as false, so a plain test for non-zero would fail here.
  for (const auto& [item, expected] : {std::pair{"1", true}, {"3", true}, {"2", false}, {"0", false}}) {
    auto r = Rec();
    // Starting from the opposite value, the check passes only if the item was really stored.
    r->l_toleranz_ueberschreitung_1_b_f = !expected;
    const std::string text = std::string("10 1 0 0 0 0 0 0 0 2 1 (7 7 25 ") + item + " 0.5 0.8 1 1 1 2 3 4 5 6 7 ) 1.5";
    ASSERT_EQ(SetChartTypeText(text, r.get(), true), 0);
    EXPECT_EQ(r->l_toleranz_ueberschreitung_1_b_f, expected) << item;
  }
}

TEST(ChartTypeText, MissingItemsTakeTheirDefaultsOrStay) {
  // two items: bytes 3 and 4 become 0, the rest stays, the group counts as not read
  auto r = Rec();
  Mark(*r);
  // Mark leaves these two fields alone, so they get a value here that makes the reset to 0
  // visible.
  r->erw_grenzen_art_f = r->pearson_art_f = 5;
  r->out_of_control_set_l = 1;
  ASSERT_EQ(SetChartTypeText("10 1", r.get(), true), 0);
  EXPECT_EQ(r->erw_grenzen_art_f, 0);
  EXPECT_EQ(r->pearson_art_f, 0);
  EXPECT_EQ(r->mue_un_f, 9.5);
  EXPECT_EQ(r->out_of_control_stufe, 9);
  EXPECT_EQ(r->out_of_control_set_l, 0);
  EXPECT_EQ(r->l_run_anz_soll_f, 99);
  EXPECT_EQ(r->sigma_soll_l_f, 8.5);

  // an empty group: counts, tolerances and the violation flag take defaults, the rest stays
  r = Rec();
  Mark(*r);
  ASSERT_EQ(SetChartTypeText("10 1 0 0 0 0 0 0 0 2 1 () 1.5", r.get(), true), 0);
  // The location counts default to -7 and -25, while an empty variation group further down gives 7
  // and 25.
  EXPECT_EQ(r->l_run_anz_soll_f, -7);
  EXPECT_EQ(r->l_trend_anz_soll_f, -7);
  EXPECT_EQ(r->l_mt_anz_soll_f, -25);
  EXPECT_EQ(r->l_mt_zul_un_f, 0.42);
  EXPECT_EQ(r->l_mt_zul_ob_f, 0.9);
  EXPECT_TRUE(r->l_eg_verletzung_b_f);
  EXPECT_TRUE(r->l_toleranz_ueberschreitung_1_b_f);
  EXPECT_TRUE(r->l_WER_act_b_f);
  EXPECT_EQ(r->l_WER_1_f, 77);
  EXPECT_EQ(r->sigma_soll_l_f, 1.5);

  r = Rec();
  Mark(*r);
  // A variation list has four items before its group, where a location list has eleven.
  ASSERT_EQ(SetChartTypeText("3 2 1 0 () 2.5", r.get(), false), 0);
  EXPECT_EQ(r->streuungskarte_art_f, 3);
  EXPECT_EQ(r->out_of_control_stufe_s, 1);
  EXPECT_EQ(r->s_run_anz_soll_f, 7);
  EXPECT_EQ(r->s_mt_anz_soll_f, 25);
  EXPECT_EQ(r->s_mt_zul_un_f, 0.42);
  EXPECT_TRUE(r->s_WER_act_b_f);
  EXPECT_EQ(r->s_WER_3_f, 66);
  EXPECT_EQ(r->sigma_soll_s_f, 2.5);

  // twelve items without a bracket: no group, its defaults, the twelfth item dropped
  r = Rec();
  Mark(*r);
  // Items ten and eleven are 1 and 2. The 3 stands in the place of the group and must not end up
  // in sigma_soll_l_f.
  ASSERT_EQ(SetChartTypeText("1 2 3 4 5 6 7 8 9 1 2 3", r.get(), true), 0);
  EXPECT_EQ(r->out_of_control_stufe, 2);
  EXPECT_EQ(r->out_of_control_set_l, 1);
  EXPECT_EQ(r->l_run_anz_soll_f, -7);
  EXPECT_EQ(r->sigma_soll_l_f, 8.5);
}

TEST(ChartTypeText, DecimalCommaReadsAsTheWriterOfTheUserLanguageFormatWritesIt) {
  auto r = Rec();
  // Commas and points are mixed in one text: 2,5 is a single item, since only blanks separate
  // items.
  ASSERT_EQ(SetChartTypeText("10 1 0 0 2,5 3,25 0 0 0 2 1 (7 7 25 1 0.5 0.8 1 1 1 2 3 4 5 6 7 ) 1,5", r.get(), true),
            0);
  EXPECT_EQ(r->mue_un_f, 2.5);
  EXPECT_EQ(r->mue_ob_f, 3.25);
  EXPECT_EQ(r->sigma_soll_l_f, 1.5);
}

TEST(ChartTypeText, AnItemTheFieldCannotHoldStopsTheParse) {
  auto r = Rec();
  Mark(*r);
  r->lagekarte_art_f = 20;
  // 300 does not fit a byte, and cutting it to 300 - 256 = 44 would look like a valid code. As the
  // first item fails, no field may change.
  EXPECT_EQ(SetChartTypeText("300 1 0 0 1 1 1 1 1 2 1 () 1.5", r.get(), true), 4);
  EXPECT_EQ(r->lagekarte_art_f, 20);  // not 44
  EXPECT_EQ(r->mue_un_f, 9.5);

  r = Rec();
  Mark(*r);
  EXPECT_EQ(SetChartTypeText("3 2 300 1 () 2.5", r.get(), false), 4);
  EXPECT_EQ(r->streuungskarte_art_f, 3);  // the items before stay stored
  EXPECT_EQ(r->streuungsschaetzung_s_f, 2);
  EXPECT_EQ(r->sigma_soll_s_f, 8.5);

  r = Rec();
  Mark(*r);
  // 5000000000 is beyond 32 bits. The failure inside the group also ends the outer list, so the
  // 1.5 after the bracket is not read.
  EXPECT_EQ(SetChartTypeText("10 1 0 0 0 0 0 0 0 2 1 (5000000000 7 25 ) 1.5", r.get(), true), 4);
  EXPECT_EQ(r->l_run_anz_soll_f, 99);
  EXPECT_EQ(r->sigma_soll_l_f, 8.5);

  r = Rec();
  EXPECT_EQ(SetChartTypeText(std::string(300, '1') + " 2", r.get(), true), 4);
  EXPECT_EQ(r->lagekarte_art_f, 0);
}

TEST(ChartTypeText, EmptyTextAndMissingRecord) {
  auto r = Rec();
  Mark(*r);
  EXPECT_EQ(SetChartTypeText("", r.get(), true), 1);
  EXPECT_EQ(r->mue_un_f, 9.5);
  EXPECT_EQ(SetChartTypeText("10", nullptr, true), 32);
  // The old content shows that a nil record still empties the text.
  std::string text = "old";
  EXPECT_EQ(GetChartTypeText(text, nullptr, nullptr, true, 2, nullptr), 32);
  EXPECT_EQ(text, "");
}

TEST(ChartTypeText, VariationTextRoundTrip) {
  auto a = Rec();
  a->streuungskarte_art_f = 4;
  a->streuungsschaetzung_s_f = 2;
  a->out_of_control_stufe_s = 3;
  a->streuungskarte_b_eg_f = 1;
  a->s_run_anz_soll_f = 8;
  a->s_mt_zul_un_f = 0.125;
  a->s_eg_verletzung_b_f = true;
  a->s_WER_Z2_f = -4;
  a->sigma_soll_s_f = 0.75;
  std::string text;
  ASSERT_EQ(GetChartTypeText(text, a.get(), nullptr, false, 2, nullptr), 0);
  // The variation group has fourteen items, one fewer than the location group: 0.125 follows the
  // three counts directly, with no tolerance item between.
  EXPECT_EQ(text, "4 2 3 1 (8 0 0 0.125 0 1 0 0 0 0 0 0 0 -4 ) 0.75");
  auto b = Rec();
  ASSERT_EQ(SetChartTypeText(text, b.get(), false), 0);
  std::string again;
  GetChartTypeText(again, b.get(), nullptr, false, 2, nullptr);
  EXPECT_EQ(again, text);
  // The flag was never set in a, so the 1 comes from reading the group.
  EXPECT_EQ(b->out_of_control_set_s, 1);
}

TEST(ChartTypeText, CutBracketGroup) {
  struct Case {
    const char* list;
    bool cut, inner;
    const char* group;
    const char* rest;
  };
  // With cut, the text before the bracket is lost too: "x (a b),rest" leaves "rest". A blank after
  // the group stays, as in " rest".
  const Case cases[] = {
      {"((1 2) 3)", true, true, "(1 2) 3", ""},
      {"((1 2) 3)", false, false, "((1 2) 3)", "((1 2) 3)"},
      {"x (a b),rest", true, true, "a b", "rest"},
      {"x (a b) rest", true, false, "(a b)", " rest"},
      {"no group", true, true, "", "no group"},
      {"(1 2 3", true, true, "1 2 ", ""},  // the last character stands in for the bracket
      {"()", true, true, "", ""},
  };
  for (const Case& c : cases) {
    std::string list = c.list, group = "old";
    EXPECT_EQ(CutBracketGroup(list, group, c.cut, c.inner), 0);
    EXPECT_EQ(group, c.group) << c.list;
    EXPECT_EQ(list, c.rest) << c.list;
  }
}

}  // namespace
}  // namespace lorvik
