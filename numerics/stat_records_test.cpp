/*
 * Checks the record initialisers, the small predicates and ShortString against literal expected
 * values. For the full records, memory is filled with 0xAB bytes and handed to the initialiser;
 * the test then compares the known defaults, sets those fields back to zero and scans what
 * remains. A field left unwritten, or a new default not listed here, thus shows up as a non-zero
 * byte in the last scan. The order matters, because clearing a field destroys the value to be
 * compared. The chart part initialisers are also run alone on preset records, to show which fields
 * they leave as they are.
 */
#include "numerics/stat_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace lorvik {
namespace {

// A record full of non-zero bytes, as a reused store slot would be.
template <class T>
std::unique_ptr<T> Dirty() {
  // A value-initialised record could hide a field that the initialiser forgets, so its bytes are
  // overwritten at once. T has to tolerate such a raw overwrite, which rules out members that own
  // memory.
  auto rec = std::make_unique<T>();
  std::memset(static_cast<void*>(rec.get()), 0xAB, sizeof(T));
  return rec;
}

// The offset of the first non-zero byte, or -1.
template <class T>
long FirstNonZeroByte(const T& rec) {
  // Reading through unsigned char is permitted for any object and also reaches the padding, which
  // a comparison field by field would miss.
  const auto* p = reinterpret_cast<const unsigned char*>(&rec);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    if (p[i] != 0) return static_cast<long>(i);
  return -1;
}

// Checks a default and then zeroes the field, so that what is left must be all zero bytes.
#define EXPECT_DEFAULT(rec, field, value) \
  do {                                     \
    EXPECT_EQ((rec).field, value) << #field; \
    (rec).field = {};                      \
  } while (0)

TEST(StatRecords, MfaFixRecGetsExactlyItsDefaults) {
  auto r = Dirty<mfa_fix_rec_t>();
  // ASSERT stops the test here, since after a failed call the comparisons below would just report
  // the 0xAB filling.
  ASSERT_EQ(InitMfaFixRec(r.get()), 0);
  // A reference, not a copy: the clearing done through f must reach the record that is scanned at
  // the end.
  mfa_fix_rec_t& f = *r;
  EXPECT_DEFAULT(f, gc_typ, 1);
  EXPECT_DEFAULT(f, vb_alpha, 0.05);
  EXPECT_DEFAULT(f, vb_alpha_c_anpassung, 0.01);
  EXPECT_DEFAULT(f, merkm_klasse, 3);
  EXPECT_DEFAULT(f, merkm_klasse_f, 255);
  EXPECT_DEFAULT(f, mue_prozess, -1e307);
  EXPECT_DEFAULT(f, haeufigkeitsummen_naeherung, 4);
  EXPECT_DEFAULT(f, gc_param_6, -1);
  EXPECT_DEFAULT(f, cg_T1, -999.0);
  EXPECT_DEFAULT(f, cgk_T1, -999.0);
  EXPECT_DEFAULT(f, m_array.momente_anzahl, 27);
  EXPECT_DEFAULT(f, C4_rec_count, -1);
  EXPECT_DEFAULT(f, C3_test_info_rec.count, -1);
  EXPECT_DEFAULT(f, verteilung_f_write, -1);
  EXPECT_DEFAULT(f, transb_f_2025, 1.0);
  EXPECT_DEFAULT(f, stadium_unsicherheitsstudie_2601, 2);
  EXPECT_DEFAULT(f, T_u_methode_2610, 32);
  // These fields share one default. EXPECT_DEFAULT needs a literal member name after the dot, so
  // with member pointers the comparison and the clearing are written out by hand.
  for (double mfa_fix_rec_t::*field :
       {&mfa_fix_rec_t::T_alpha_teil_2611, &mfa_fix_rec_t::T_alpha_normal_2612,
        &mfa_fix_rec_t::Pruefmittel_L_anz_2615, &mfa_fix_rec_t::Werkstueck_temperatur_2617,
        &mfa_fix_rec_t::Pruefmittel_temperatur_2618, &mfa_fix_rec_t::extreme_temperatur_2620,
        &mfa_fix_rec_t::T_u_alpha_teil_2621, &mfa_fix_rec_t::T_u_alpha_normal_2622,
        &mfa_fix_rec_t::T_maxd_workpc_gage_2625, &mfa_fix_rec_t::T_maxd_workpc_ref_2626,
        &mfa_fix_rec_t::T_maxd_vw_em_2627, &mfa_fix_rec_t::T_alpha_vw_em_2628,
        &mfa_fix_rec_t::L_delta_teil_normal_2632, &mfa_fix_rec_t::L_normal_t20_2633,
        &mfa_fix_rec_t::ft_eignungs_grenzwert_8526, &mfa_fix_rec_t::ft_grenzwert_8527,
        &mfa_fix_rec_t::ft_grenz_korr_koeff_8528}) {
    EXPECT_EQ(f.*field, -1e307);
    f.*field = 0;
  }
  // These two have numbers within the range of the list above but start at 0 instead of -1e307.
  // The scan at the end would notice another value too, but here the failure names the field.
  EXPECT_EQ(f.T_u_alpha_2613, 0);
  EXPECT_EQ(f.mittlere_temperatur_2619, 0);
  EXPECT_DEFAULT(f, T_u_T_teil_2623, 1.0);
  EXPECT_DEFAULT(f, T_u_T_normal_2624, 1.0);
  EXPECT_DEFAULT(f, klass_grenze_un_2135, -1e77);
  EXPECT_DEFAULT(f, klass_grenze_ob_2136, 1e77);
  EXPECT_DEFAULT(f, stichpr_art_8501_f, 255);
  EXPECT_DEFAULT(f, nst, 5);
  EXPECT_DEFAULT(f, nst_8500_f, -9999);
  EXPECT_DEFAULT(f, netzregr_r_bereich_ck, -9.0);
  EXPECT_DEFAULT(f, netzregr_r, -9.0);
  // A second group with a shared default, -999.0. As above, a field that is compared but not
  // cleared would make the final scan fail.
  for (double mfa_fix_rec_t::*field :
       {&mfa_fix_rec_t::c_soll_f, &mfa_fix_rec_t::ck_soll_f, &mfa_fix_rec_t::ci_soll_f,
        &mfa_fix_rec_t::c_nk_soll_f, &mfa_fix_rec_t::c_soll_a, &mfa_fix_rec_t::ck_soll_a,
        &mfa_fix_rec_t::ci_soll_a}) {
    EXPECT_EQ(f.*field, -999.0);
    f.*field = 0;
  }
  EXPECT_DEFAULT(f, nkonstant, true);
  EXPECT_DEFAULT(f, p_max_2102, -9.0);
  EXPECT_DEFAULT(f, gc_VDA51.LIN.mode, 1);
  EXPECT_DEFAULT(f, gc_VDA51.LIN.Adj, 1);
  EXPECT_DEFAULT(f, gc_VDA51.CMS.mode, 1);
  EXPECT_DEFAULT(f, gc_VDA51.Exp.addNRuns, 16);
  EXPECT_DEFAULT(f, gc_VDA51.MS0MP1, -1);
  EXPECT_DEFAULT(f, gc_kendall.eval_id, -1);
  EXPECT_DEFAULT(f, gc_kendall_min.eval_id, -1);
  EXPECT_DEFAULT(f, gc_kendall_ref.eval_id, -1);
  EXPECT_DEFAULT(f, gc_kendall_ref_min.eval_id, -1);
  EXPECT_DEFAULT(f, gc_ndc, -1);
  EXPECT_DEFAULT(f, gc_attr_min_kappa_cohen, 999.0);
  EXPECT_DEFAULT(f, gc_attr_min_kappa_fleiss, 999.0);
  EXPECT_DEFAULT(f, gc_attr_min_eff, 999.0L);
  EXPECT_DEFAULT(f, gc_attr_max_alpha_error, -999.0L);
  EXPECT_DEFAULT(f, gc_attr_max_beta_error, -999.0L);
  EXPECT_DEFAULT(f, gc_attr_anz_agree, -999);
  EXPECT_DEFAULT(f, gc_attr_anz_agree_2_ref, -999);
  EXPECT_DEFAULT(f, gc_attr_anz_disagree, -999);
  EXPECT_DEFAULT(f, gc_attr_anz_disagree_2_ref, -999);
  EXPECT_DEFAULT(f, out_of_control_stufe, 111);
  EXPECT_DEFAULT(f, out_of_control_stufe_s, 111);
  EXPECT_DEFAULT(f, k_cal_2631, 2.0);
  EXPECT_DEFAULT(f, k_cal_2631_b, true);
  // The loop variable must be a reference, otherwise the clearing would hit a copy and the
  // defaults would remain in f.tests.
  for (test_rec_t& t : f.tests) {
    EXPECT_DEFAULT(t, testerg, -999);
    EXPECT_DEFAULT(t, alpha, 0.05);
  }
  EXPECT_DEFAULT(f, DB_Result_Index, -1);
  EXPECT_DEFAULT(f, DB_Result_Auftlg_Index, -1);
  EXPECT_DEFAULT(f, MM_REG_rec.des_fct_pars.ziel_expo_s, 1.0);
  EXPECT_DEFAULT(f, MM_REG_rec.des_fct_pars.ziel_gewicht, 1.0);
  // The same field name occurs in both parameter blocks, but the 1.0 belongs to des_fct_pars; in
  // bcs_fct_pars it stays 0.
  EXPECT_EQ(f.MM_REG_rec.bcs_fct_pars.ziel_expo_s, 0.0);
  EXPECT_DEFAULT(f, tcIOStart, -1);
  EXPECT_DEFAULT(f, tcIOEnd, -1);
  EXPECT_DEFAULT(f, tcAuswertungStart, -1);
  EXPECT_DEFAULT(f, tcAuswertungEnd, -1);
  // Everything else, tests_all_nt, tests_tnc_var and the padding included, is zero.
  EXPECT_EQ(-1, FirstNonZeroByte(f));
}

TEST(StatRecords, MfaRecAndKennwRec) {
  auto m = Dirty<mfa_rec_t>();
  ASSERT_EQ(InitMfaRec(m.get()), 0);
  EXPECT_DEFAULT(*m, nkstb, true);
  EXPECT_DEFAULT(*m, nkst, 3);
  EXPECT_DEFAULT(*m, uewg, -1e77);
  EXPECT_DEFAULT(*m, oewg, 1e77);
  EXPECT_EQ(-1, FirstNonZeroByte(*m));  // flags, class set and GUID too

  // This record has no non-zero default, so the scan alone is the whole check: every 0xAB byte
  // must have been replaced by zero.
  auto k = Dirty<kennw_rec_t>();
  ASSERT_EQ(InitKennwRec(k.get()), 0);
  EXPECT_EQ(-1, FirstNonZeroByte(*k));
}

// A null record must be reported with -9 and not dereferenced; 0 is the result for success in the
// other tests.
TEST(StatRecords, NilRecordsAreRefused) {
  EXPECT_EQ(InitMfaFixRec(nullptr), -9);
  EXPECT_EQ(InitMfaRec(nullptr), -9);
  EXPECT_EQ(InitKennwRec(nullptr), -9);
  EXPECT_EQ(InitQrkRec(nullptr), -9);
  EXPECT_EQ(InitQrkRecIniLage(nullptr), -9);
  EXPECT_EQ(InitQrkRecIniStreuung(nullptr), -9);
  EXPECT_EQ(InitQrkRecIniCommon(nullptr), -9);
}

// Compares the eight rule entries with a fixed table and changes nothing, so a caller that scans
// for zero bytes afterwards has to clear the array itself. For example, entry 3 is {1, 3, 2, 2}:
// art 1, anz_werte 3, anz_werte_out 2, zone 2. All entries, the all-zero first one included, must
// start with aktiviert 0.
void ExpectRules(const western_electric_rule_ini_array_t& rules) {
  // art, anz_werte, anz_werte_out, zone per entry 1..8
  const int32_t expected[8][4] = {{0, 0, 0, 0}, {1, 1, 1, 3},   {1, 3, 2, 2},   {1, 5, 4, 1},
                                  {1, 8, 8, 0}, {2, 15, 15, 1}, {3, 14, 14, 0}, {1, 8, 8, 1}};
  // The messages print i + 1, so a failure names the entry by its number from 1 to 8 and not by
  // its index.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(rules[i].art, expected[i][0]) << i + 1;
    EXPECT_EQ(rules[i].anz_werte, expected[i][1]) << i + 1;
    EXPECT_EQ(rules[i].anz_werte_out, expected[i][2]) << i + 1;
    EXPECT_EQ(rules[i].zone, expected[i][3]) << i + 1;
    EXPECT_EQ(rules[i].aktiviert, 0) << i + 1;
  }
}

TEST(StatRecords, QrkRecChartParts) {
  auto q = Dirty<qrk_rec_t>();
  ASSERT_EQ(InitQrkRec(q.get()), 0);
  EXPECT_DEFAULT(*q, sigma, -1.0);
  EXPECT_DEFAULT(*q, sigma_s, -1.0);
  // Both rule arrays have to be compared before the memset calls below wipe them.
  ExpectRules(q->qrk_rec_ini_lage.western_electric_rule_ini_array);
  ExpectRules(q->qrk_rec_ini_streuung.western_electric_rule_ini_array);
  // A built-in array cannot be assigned {}, so EXPECT_DEFAULT does not fit here. The memset covers
  // the entire array, which leaves its checking to ExpectRules.
  std::memset(q->qrk_rec_ini_lage.western_electric_rule_ini_array, 0, sizeof(western_electric_rule_ini_array_t));
  std::memset(q->qrk_rec_ini_streuung.western_electric_rule_ini_array, 0, sizeof(western_electric_rule_ini_array_t));

  qrk_rec_ini_lage_t& l = q->qrk_rec_ini_lage;
  EXPECT_DEFAULT(l, karten_art, 32);
  EXPECT_DEFAULT(l, mue_art, 1);
  EXPECT_DEFAULT(l, sigma_art, 1);
  EXPECT_DEFAULT(l, sa_qrk_gs, 0.866386);
  EXPECT_DEFAULT(l, pquer_soll, 0.01);
  EXPECT_DEFAULT(l, p, 0.05);
  EXPECT_DEFAULT(l, ew, 0.9);
  EXPECT_DEFAULT(l, gs_eg, 0.999);
  EXPECT_DEFAULT(l, gs_wg, 0.99);
  EXPECT_DEFAULT(l, lambda, 0.2);
  EXPECT_DEFAULT(l, k_wert, 2.7);
  EXPECT_DEFAULT(l, Cu_h, 5.0);
  EXPECT_DEFAULT(l, Cu_k, 0.5);
  EXPECT_DEFAULT(l, Cu_tab_sided, 11);
  EXPECT_DEFAULT(l, Cu_sigma, 1.0);
  EXPECT_DEFAULT(l, Cu_Init, true);
  EXPECT_DEFAULT(l, out_control_stufe, 2);
  EXPECT_DEFAULT(l, eg_verletzung_gs, 0.99);
  EXPECT_DEFAULT(l, run_anz_soll, 7);
  EXPECT_DEFAULT(l, trend_anz_soll, 7);
  EXPECT_DEFAULT(l, mt_anz_soll, 25);
  EXPECT_DEFAULT(l, mt_zul_un, 0.42);
  EXPECT_DEFAULT(l, mt_zul_ob, 0.9);
  EXPECT_DEFAULT(l, wg_alarm_anz_soll, 2);
  EXPECT_DEFAULT(l, wg_alarm_von_soll, 2);
  EXPECT_DEFAULT(l, eg_verletzung_b, true);
  EXPECT_DEFAULT(l, toleranz_ueberschreitung_1_b, true);
  EXPECT_DEFAULT(l, toleranz_ueberschreitung_2_b, true);

  // Where a field listed here also appears in the block above, the default is the same, except for
  // karten_art: 52 here, 32 there.
  qrk_rec_ini_streuung_t& s = q->qrk_rec_ini_streuung;
  EXPECT_DEFAULT(s, karten_art, 52);
  EXPECT_DEFAULT(s, sigma_art, 1);
  EXPECT_DEFAULT(s, gs_eg, 0.999);
  EXPECT_DEFAULT(s, gs_wg, 0.99);
  EXPECT_DEFAULT(s, lambda, 0.2);
  EXPECT_DEFAULT(s, k_wert, 2.7);
  EXPECT_DEFAULT(s, out_control_stufe, 2);
  EXPECT_DEFAULT(s, eg_verletzung_gs, 0.99);
  EXPECT_DEFAULT(s, run_anz_soll, 7);
  EXPECT_DEFAULT(s, trend_anz_soll, 7);
  EXPECT_DEFAULT(s, mt_anz_soll, 25);
  EXPECT_DEFAULT(s, mt_zul_un, 0.42);
  EXPECT_DEFAULT(s, mt_zul_ob, 0.9);
  EXPECT_DEFAULT(s, wg_alarm_anz_soll, 2);
  EXPECT_DEFAULT(s, wg_alarm_von_soll, 2);
  EXPECT_DEFAULT(s, eg_verletzung_b, true);
  EXPECT_EQ(-1, FirstNonZeroByte(*q));  // common part, chart state and texts
}

// Called on their own, the part initialisers keep the preset fields, whereas InitQrkRec above must
// bring the same fields to zero. Whoever calls a part initialiser directly therefore has to give
// these fields a value beforehand.
TEST(StatRecords, ChartPartsLeaveTheirUntouchedFieldsAlone) {
  // Starts zeroed and not dirty, so that the presets are the known non-zero values that must
  // survive the call.
  qrk_rec_ini_lage_t l{};
  l.p_aus_cpk = true;
  l.Cu_shift = 1.5;
  l.Cu_vm_pos = 7;
  l.Cu_sigma_art = 9;
  l.western_electric_rule_b = true;
  l.instabil_beruecksichtigen_b = true;
  l.cp_soll = 4;  // written as zero
  ASSERT_EQ(InitQrkRecIniLage(&l), 0);
  EXPECT_TRUE(l.p_aus_cpk);
  EXPECT_EQ(l.Cu_shift, 1.5);
  EXPECT_EQ(l.Cu_vm_pos, 7);
  EXPECT_EQ(l.Cu_sigma_art, 9);
  EXPECT_TRUE(l.western_electric_rule_b);
  EXPECT_TRUE(l.instabil_beruecksichtigen_b);
  EXPECT_EQ(l.cp_soll, 0);

  qrk_rec_ini_streuung_t s{};
  s.western_electric_rule_b = true;
  s.instabil_beruecksichtigen_b = true;
  s.western_electric_rule_ini_array[0].aktiviert = 1;  // the array is cleared
  ASSERT_EQ(InitQrkRecIniStreuung(&s), 0);
  EXPECT_TRUE(s.western_electric_rule_b);
  EXPECT_TRUE(s.instabil_beruecksichtigen_b);
  // ExpectRules demands aktiviert 0 throughout, so it also proves that the 1 set in entry 0 is
  // gone.
  ExpectRules(s.western_electric_rule_ini_array);
}

TEST(StatRecords, Predicates) {
  mfa_fix_rec_t f{};
  // The values with true are 1, 3, 4, 5 and 6. The gap at 2 means that a plain range test would
  // not do, and 7 and -1 probe both ends.
  const struct {
    int32_t merkm_art;
    bool attributive;
  } kinds[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, true},
               {5, true},  {6, true}, {7, false}, {-1, false}};
  for (const auto& k : kinds) {
    f.merkm_art_2004 = k.merkm_art;
    EXPECT_EQ(IsMerkmArtAttributiv(&f), k.attributive) << k.merkm_art;
  }
  // A null record counts as not attributive; unlike the initialisers, the predicate has no error
  // code to return.
  EXPECT_FALSE(IsMerkmArtAttributiv(nullptr));

  // v is an int so that a failure prints a number; a streamed uint8_t would appear as a character.
  for (int v : {0, 1, 3, 255}) EXPECT_TRUE(CheckNstArtAttr(static_cast<uint8_t>(v))) << v;
  EXPECT_FALSE(CheckNstArtAttr(2));

  // 17 and 22 lie just outside the range, whose two ends belong to it, and -18 shows that the sign
  // counts.
  for (int g : {17, 22, 0, -18}) EXPECT_FALSE(IsGruppenTyp18bis21(g)) << g;
  for (int g : {18, 19, 20, 21}) EXPECT_TRUE(IsGruppenTyp18bis21(g)) << g;
}

TEST(StatRecords, ShortStringCutsAtItsSize) {
  ShortString<6> t;
  // The text has 8 characters and the string holds 6, so the tail "ng" is dropped without an
  // error.
  t.Set("Cpk-long");
  EXPECT_EQ(t.Get(), "Cpk-lo");
  // Setting an empty text must not leave anything of the earlier, longer one visible.
  t.Set("");
  EXPECT_EQ(t.Get(), "");
}

}  // namespace
}  // namespace lorvik

#undef EXPECT_DEFAULT
