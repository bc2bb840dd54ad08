// The fixed-size statistics records kept per characteristic (settings, results over a value range,
// subgroup statistics, control charts), their reset procedures and three small predicates.
//
// The record stores copy these records byte for byte, so every type here is trivially copyable and
// holds no owning pointer. Arrays that are numbered from 1 (the tests 1..41, the class frequencies
// and flags 1..51) are 0-based here: entry i is element [i - 1].
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "numerics/short_string.h"
#include "numerics/simu_record.h"
#include "platform/os/guid.h"

namespace lorvik {

namespace dac { class DataSet; }

// Marks of values that are not there yet.
inline constexpr double kNotEntered = -1e307;    // a number the user has not entered
// Lies far below ordinary readings, so a plain test "value < bound" is false without a special
// case. kNotEntered is lower still and is a different mark: compare a field with the mark its
// reset procedure gives it.
inline constexpr double kRangeLowMissing = -1e77;  // missing lower bound of a range
// The marks are finite, so arithmetic with them stays defined: the width of a fully open range is
// 1e77 - (-1e77) = 2e77, not an infinity or a NaN.
inline constexpr double kRangeHighMissing = 1e77;  // missing upper bound of a range

using ZweigWerte = uint8_t;  // 0..160

// ---- record types nested in mfa_fix_rec_t -------------------------------------------------------

struct m_array_t {
  // Each 80-bit real has ten value bytes in a wider slot. Comparing two records byte by byte works
  // only while the rest of each slot stays zero, as the reset leaves it.
  long double m_array[31], Nullstelle[31], lambda[31];
  // Reset to 27, which is below the 31 slots of the arrays above. A larger count must not pass 31.
  int32_t momente_anzahl;
  bool calculated, m_array_b;
  int32_t MischV_momente_anzahl, MischV_V3_momente_anzahl, MischV_art_bisher;
};

// Used twice in mfa_fix_rec_t with different starts: count is -1 in C3_test_info_rec but 0 in
// C3_trend_info_rec.
struct C3_info_rec_t {
  int32_t count;
  bool trend_compensation;
  double vb_alpha;
};

// Most values come as a triple of estimate, _un and _ob, with attribute bytes beside them. ck_attr
// has no ck value in this record, so do not look for its partner here. After a reset everything is
// 0.
struct cwert_rec_t {
  double cun, cun_un, cun_ob, cob, cob_un, cob_ob, c, c_un, c_ob, cgk_limits;
  uint8_t cun_attr, cun_vb_attr, cob_attr, cob_vb_attr, c_attr, c_vb_attr, ck_attr;
  double CAM, CAM_un, CAM_ob;
  uint8_t CAM_attr, CAM_vb_attr;
  double CTC, CTC_un, CTC_ob;
  uint8_t CTC_attr, CTC_vb_attr;
};

// mfa_fix_rec_t holds 1 + 3 * 41 = 124 of these. The 24 doubles alone take 124 * 24 * 8 = 23808
// bytes, so each field added here is paid for 124 times, and a local mfa_fix_rec_t is a heavy load
// for a small stack.
struct test_rec_t {
  // Starts at -999 in the tests array and at 0 in the other test records, so a check for "no
  // result yet" depends on which group the record belongs to.
  int32_t testerg;
  double pruefgr, pruefgr2;
  // The texts live inside the record. An owning string type here would break trivial copying and
  // with it the static assertions at the end of the types.
  ShortString<10> krit_array_string[6];
  // The reset gives 0.05 to the tests array only; elsewhere a 0 stands here until a caller sets a
  // level.
  double alpha;
  int32_t testerg_alpha;
  double krit_wert_un_alpha, krit_wert_ob_alpha;
  int32_t test_auspraegung;
  bool test_niveau_b;
  double test_niveau, f1, f2, erwartungswert, sollwert, VB_un_95, VB_ob_95;
  uint8_t VB_un_95_b, VB_ob_95_b;
  double VB_un_99, VB_ob_99;
  uint8_t VB_un_99_b, VB_ob_99_b;
  double VB_un_99_9, VB_ob_99_9;
  uint8_t VB_un_99_9_b, VB_ob_99_9_b;
  uint16_t Op_ID, Tool_ID;
  double eq_tA[2], eq_pA[2], eq_sA[2];
  double eq_df;
  bool eq_var_eq;
  double eq_d;
  int64_t test_fail_text_info;
  bool is_performed;
  // Both are signed bytes, so a number above 127 does not fit.
  int8_t test_ID, additional_info;
};

struct gc_VDA51_EVR_t {
  double va_EVR, va_LIN, bias;
};
// mode and Adj are both reset to 1, not to 0, so a cleared copy of this struct is not the same as
// a freshly initialised one.
struct gc_VDA51_LIN_t {
  int32_t mode, Adj;
  double va_LIN;
  int32_t nMasters;
};
struct gc_VDA5n_LIN_t {
  int32_t method;
  double uLIN, uEVR, uBI, BImean, BImeana, BImax, BImaxa, BImin, BImina;
  int32_t Nmax;
};
// Most reals here carry a _v flag of their own. After a reset value and flag are both zero, so
// only the flag can tell a real 0.0 from a value that is absent. valueA, valueB, QMS and QMP have
// no such flag.
struct gc_VDA5_eTOL_t {
  double tol_pseudo; bool tol_pseudo_v;
  double tol_pseudoL; bool tol_pseudoL_v;
  double tol_pseudoU; bool tol_pseudoU_v;
  double tol_tarL; bool tol_tarL_v;
  double tol_tarU; bool tol_tarU_v;
  double delta_p; bool delta_p_v;
  double delta_pL; bool delta_pL_v;
  double delta_pU; bool delta_pU_v;
  double valueA, valueB;
  int32_t errorID;
  double QMS, QMP;
  int32_t cobsel;
};
struct gc_VDA5_fTOL_t {
  int32_t errorID;
  bool dyn_correction;
  int32_t res_selection, strat_selection;
  double value_QMP_FT, value_y;
  int32_t req_selection;
  double gpp_soll_MS, gpp_soll_MP;
  // The value is itself a bool, so its _v flag is needed to tell a false that was set from one
  // that was never set.
  bool K8519_dyn_corr, K8519_dyn_corr_v;
  int32_t ms_mp_state;
  double K8520_QMSMP_max; bool K8520_QMSMP_max_v;
  double K8526_QMSMP_max_FT; bool K8526_QMSMP_max_FT_v;
  double K8527_FT_max; bool K8527_FT_max_v;
  double K8528_y; bool K8528_y_v;
  double tol; bool tol_v;
  double d_MP_max_FT_korr, QMP_max_FT_korr, xmin, xmax, gmin, gmax, fmin, fmax;
};
// Three separate error numbers: one for the whole and one each for the upper and the lower side.
// All are 0 after a reset.
struct gc_VDA5_guard_t {
  int32_t errorId;
  double prob_accept_strat, prob_rejection_strat, guard_accept_fac_strat, guard_rejection_fac_strat,
      guard_accept_fac, guard_rejection_fac, accept_guard_band, rejection_guard_band, upper_accept,
      lower_accept, upper_rejection, lower_rejection;
  int32_t errorId_upper, errorId_lower;
};
// Kept twice in gc_VDA51_t, as s_sample_MS and s_sample_MP. k_evaluated is false after a reset,
// when k_factor is 0 and not yet usable as a factor.
struct gc_VDA5_small_samples_t {
  int32_t errorId;
  double df_eff;
  // The infinite case has its own flag, so look at it before calculating with df_eff.
  bool df_eff_is_inf;
  double k_factor;
  bool k_evaluated;
};
// Only addNRuns has a preset, 16; mode and minNRuns start at 0 and pooledAllIAs at false.
struct gc_VDA51_Exp_t {
  int32_t mode, minNRuns, addNRuns;
  bool pooledAllIAs;
};
// mode starts at 1, while MPE starts at 0 with MPE_b false.
struct gc_VDA51_CMS_t {
  double MPE;
  bool MPE_b;
  int32_t mode;
};
struct gc_VDA51_Bias_t {
  int32_t nMasters;
  bool nMastersLT3;
};
struct gc_VDA51_Add_t {
  int32_t owner;
};
// The reset table reaches into this struct by path: LIN.mode, LIN.Adj and CMS.mode become 1,
// Exp.addNRuns 16 and MS0MP1 -1. Renaming one of these members means changing its row in the table
// too.
struct gc_VDA51_t {
  gc_VDA51_EVR_t EVR;
  gc_VDA51_LIN_t LIN;
  gc_VDA5n_LIN_t LINx;
  gc_VDA5_eTOL_t eTol;
  gc_VDA5_fTOL_t fTol;
  gc_VDA5_guard_t guardBds;
  gc_VDA5_small_samples_t s_sample_MS, s_sample_MP;
  gc_VDA51_Exp_t Exp;
  gc_VDA51_CMS_t CMS;
  gc_VDA51_Bias_t Bias;
  gc_VDA51_Add_t Add;
  int32_t URank, URankactivMS, URankactivMP;
  bool SkipRE_MS, SkipRE_MP;
  // The name spells out the meanings 0 and 1; the reset value -1 is neither of them. The mode
  // beside it starts at 0, unlike LIN.mode and CMS.mode.
  int32_t mode, MS0MP1;
};

// The enumerators count from 0, so a cleared record reads gc_VDA5None_c. The number is what a byte
// copy stores: a new kind belongs at the end, or stored records change their meaning.
enum gc_VDA5Type_t : uint8_t { gc_VDA5None_c, gc_VDA5_c, gc_VDA51_c, gc_VDA52_c };

// The four uses in mfa_fix_rec_t all start with eval_id -1, which leaves 0 free as an id. The
// statistics beside it start at 0.
struct gc_kendall_t {
  int32_t eval_id;
  double w, df, chi_sqr, rho_ave;
};

// Three flags to keep apart: ltb_valid and utb_valid each go with one bound, valid with the whole
// result. All are false after a reset.
struct as_STI_t {
  double conf, n, p, k, ltb, utb;
  bool ltb_valid, utb_valid;
  int32_t status;
  int64_t ttype, etype;
  bool valid, use_trans;
  int32_t ad_res;
  double ad_value, ad_pval;
  int32_t nkst_kf;
  bool nkst_valid;
};

// Every Cp and Cpk variant has its own flag, so one can be present while another is missing. valid
// and status belong to the record as a whole.
struct as_HCI_t {
  double conf, n, p, Cp;
  bool Cp_valid;
  double Cpk;
  bool Cpk_valid;
  double m_table;
  bool m_table_valid;
  double Cp_table;
  bool Cp_table_valid;
  double Cpk_table;
  bool Cpk_table_valid;
  double Cpk_mod;
  bool Cpk_mod_valid;
  double Cp_mod;
  bool Cp_mod_valid;
  double g1, g1_mod, g1_req;
  int32_t g1_req_status;
  // A fixed buffer keeps the record trivially copyable. A zero-terminated text may have at most 15
  // UTF-16 units, and a cleared record holds an empty text.
  char16_t skewness_strat[16];
  int32_t status;
  bool valid;
  int32_t nkst_strat;
  bool nkst_valid;
};

// One component of the list gc_u_array, which has room for ten; gc_u_array_count says how many are
// in use.
struct gc_u_rec_t {
  uint8_t sub_add_art, beruecksichtigen;
  int32_t Komponente_art_2646;
  double u, a, Erw_U_rel;
  uint8_t verteilung;
  int32_t ausgabepunkt;
};

struct gc_kennw_rec_t {
  double mw, xmin, xmax, va, sd, r;
  int32_t n_eff;
};

// Two sets of results side by side: the MSA3_ fields have their own count MSA3_n and do not share
// n_eff.
struct gc_linearitaet_rec_t {
  int32_t n_eff;
  double a, b, b_un, b_ob, r, V_r, V_l, V_a;
  int32_t gc_li_signifikant, gc_offset_signifikant, gc_bias_vb_signifikant, MSA3_n;
  double MSA3_b0, MSA3_b1, MSA3_r, MSA3_b0_un, MSA3_b0_ob, MSA3_b1_un, MSA3_b1_ob, MSA3_s;
};

struct gc_thermal_study_PTS02_t {
  double b0, b1, u, delta;
};

struct gc_ISO_11095_rec_t {
  double b0, b1, va_lin, va_EVR, resi_min, resi_max;
};

// The alarm sets of one value: warning limits, the two control-chart sets, capability,
// prediction, and the set without a chart.
struct alarm_struc_t {
  // The initialisers make a local alarm_struc_t start with empty sets even without a reset. They
  // cost the enclosing records their trivial default constructor but not their trivial copying.
  // Each set has room for 32 alarms, one per bit.
  uint32_t alarm_ew = 0;
  uint32_t alarm_qrk_l = 0;
  uint32_t alarm_qrk_s = 0;
  uint32_t alarm_cp = 0;
  uint32_t alarm_pred = 0;
  uint32_t alarm_none = 0;
};

// Part of both mfa_fix_rec_t and qrk_rec_t, so a change of its layout shifts the fields behind it
// in both.
struct noSPC_rec_t {
  int32_t A, B, C, D, E, F, G, H, I;
  bool ges_b;
};

struct group_factor_t {
  bool enabled, locked;
};
// Serves for des_fct_pars and bcs_fct_pars alike, but the reset sets ziel_expo_s and ziel_gewicht
// to 1.0 only in des_fct_pars; in bcs_fct_pars they stay 0.
struct des_fct_pars_t {
  bool enabled;
  int32_t ziel_berech_art;
  uint8_t ziel_opti_art;
  double ziel_y_min, ziel_y_max, ziel_y_opt_1, ziel_y_opt_2, ziel_expo_s, ziel_gewicht;
};
// The values run from 0 to 4 in one byte. draw_bcs_des_c is 3, the sum of draw_bcs_c (1) and
// draw_des_c (2), but draw_opt_clvar_c (4) is a choice of its own, so compare values and do not
// test bits.
enum draw_bcs_des_t : uint8_t { draw_none_t, draw_bcs_c, draw_des_c, draw_bcs_des_c, draw_opt_clvar_c };
struct odds_ratios_t {
  bool enabled;
  // Starts at 0, with enabled false.
  double unitChange;
  bool reverse;
};
struct MM_REG_rec_t {
  int32_t attr, dataType, normierungsart;
  group_factor_t groupFactor;
  double Eun_f, Eob_f, Eun_a, Eob_a;
  uint8_t opti_mode;
  des_fct_pars_t des_fct_pars, bcs_fct_pars;
  draw_bcs_des_t draw_bcs_des;
  odds_ratios_t oddsRatios;
  uint8_t poly_exponent_max;
  int32_t Faktor_Code;
};

struct ausw_teil_fmea_rec_t {
  int32_t anz, fmea_kennung;
  double note;
};

// The tolerance class: a short code such as "H7" or "js6".
using ToleranzKl_t = ShortString<15>;
// The evaluation warnings as a set of warning numbers 0..255 (bit n of byte n / 8).
struct auswerte_warnung_t {
  // 32 bytes of 8 bits give exactly the numbers 0 to 255. Warning 77 lies in byte 77 / 8 = 9 at
  // bit 77 % 8 = 5, which is the mask 0x20.
  uint8_t bits[32];
};
// Work area of the normal-mixture fit (expectation maximisation) for up to five components.
struct NormMixEM_t {
  // Says how many leading entries of weight, mu and sigma count, and must stay within 0 to 5. The
  // three arrays run in parallel: one index is one component.
  int32_t components;
  double weight[5], mu[5], sigma[5];
  double log_likelihood;
  int32_t iterations;
  bool converged;
};
// Description of a measurement-uncertainty component.
using MU_Komponentenbeschreibung_t = ShortString<80>;

// ---- mfa_fix_rec_t: per-characteristic evaluation settings and results ----------------------------

struct mfa_fix_rec_t {
  // kind and tolerance
  int32_t merkm_art_2004, merkm_subart_2009, gruppen_typ_2008;
  ToleranzKl_t ToleranzKl_2103;
  int32_t ToleranzWert_2104, NachkommaRel_2146;
  // gauge-study kind and confidence levels
  uint8_t gc_typ, gc_typ_b, gc_typ_UpperNode;
  // Two independent levels with different presets: 0.05, which is 95 % confidence, and 0.01, which
  // is 99 %.
  double vb_alpha, vb_alpha_c_anpassung;
  // evaluation status
  uint32_t ausw;
  int32_t auswerte_fehler_nr;
  auswerte_warnung_t auswerte_warnung;
  uint32_t ausw_eval_modified;
  // ZweigWerte is a plain alias of uint8_t, so the compiler does not enforce its range: 161 to 255
  // would be stored without complaint.
  ZweigWerte ablauf_zweig;
  // position tolerance and scaling
  bool is_pos_tol, formDerPosTol, isPolarKoord;
  uint8_t karosserie_modus_2203;
  double add_faktor_relativ, mult_faktor_relativ;
  // class and process presets
  uint8_t merkm_klasse, merkm_klasse_f, fehlerklasse;
  int32_t FindverComputed;
  // Absence is marked in two ways here: mue_prozess starts at kNotEntered, while istwertnormal
  // starts at 0 and has the flag istwertnormal_b. sigma_prozess starts at 0 with neither.
  double mue_prozess, sigma_prozess, istwertnormal;
  bool istwertnormal_b, extrapolation_b;
  double extrapolation, zensorisierung;
  bool zensorisierung_b;
  // reliability
  int32_t k_suddenDeath, n_suddenDeath, n_suddenDeath_n_ausg;
  bool suddenDeath_b;
  uint8_t RB_Option, RB_Eckel_Laufstr_Def;
  double RB_Eckel_Laufstr_X1, RB_Eckel_Laufstr_X2, RB_Eckel_Laufstr_Y1, RB_Eckel_Laufstr_Y2,
      RB_Eckel_Laufstr_b, RB_Eckel_Laufstr_T;
  int32_t RB_Eckel_Teile_in_Feld;
  double RB_Eckel_Zeitspanne;
  // Reset to 4, so a cleared record and an initialised one differ here.
  uint8_t haeufigkeitsummen_naeherung;
  // gauge-study design
  int32_t parts_n, parts_n_eff, trials_r, operators_k, reference_l, ausprägung_n, gage_n, stab_n,
      gc_param_6, gc_param_7, gc_param_8, gc_ref_n, gc_ref_trial_r, anz_referenzen_eff;
  bool gc_abweichung_T1_b;
  // cg_T1 and cgk_T1 use -999.0 as their start value, not kNotEntered. gc_abweichung_T1 starts at
  // 0 and is covered by the flag above.
  double gc_abweichung_T1, cg_T1, cgk_T1;
  // distribution model and transformation
  double klassenweite_erf, Aufloesung;
  uint8_t Verteilungsberechnung_bedingt_erfolgreich, verteilung, berechnete_verteilung;
  double alpha, beta, gamma, delta;
  uint8_t johnson_modell;
  // The member and the first array inside it share a name, so the first value is
  // m_array.m_array[0].
  m_array_t m_array;
  NormMixEM_t NormMixEM;
  double MLE_res[16][2];
  int32_t MLE_errorID;
  bool MLE_refit;
  int32_t MLE_index;
  uint8_t transart;
  double transa, transb, transc, transd, transb_CI_L, transb_CI_R;
  bool gw_tauschen;
  double ausfallfreie_zeit_2173;
  bool ausfallfreie_zeit_b_2173;
  // Starts at -1, which keeps 0 available as a real count.
  int32_t C4_rec_count;
  bool C4_is_init;
  C3_info_rec_t C3_test_info_rec, C3_trend_info_rec;
  uint8_t verteilung_nat_2028, verteilung_f;
  // Wider than verteilung_f because it starts at -1, which the uint8_t could not hold.
  int32_t verteilung_f_write;
  uint8_t abnutzungsart_2015, messung_100p_2016, transart_f_2023;
  // Only transb_f_2025 starts at 1.0; the other three start at 0.
  double transa_f_2024, transb_f_2025, transc_f_2026, transd_f_2027;
  // measurement-uncertainty study and temperature
  int32_t uebernahme_gc_typ_2647;
  MU_Komponentenbeschreibung_t MU_Komponentenbeschreibung_2648;
  int32_t Einflussgroessen_unabhaengig_2644;
  uint8_t stadium_unsicherheitsstudie_2601, COB_ausdehnunskoeffzienten_teil_SetIndex,
      COB_ausdehnunskoeffzienten_normal_SetIndex, COB_AlphaWPiece_SetIndex, COB_AlphaGage_SetIndex;
  uint8_t COB_Cat_Array_Sel[4];
  // Reset to 32, not 0.
  int32_t T_u_methode_2610;
  // Zero is a possible temperature and cannot mean "missing", hence kNotEntered for most of these.
  // The exceptions are T_u_alpha_2613 and mittlere_temperatur_2619, which start at 0, and
  // T_u_T_teil_2623 and T_u_T_normal_2624, which start at 1.0.
  double T_alpha_teil_2611, T_alpha_normal_2612, T_u_alpha_2613, Pruefmittel_L_anz_2615,
      Werkstueck_temperatur_2617, Pruefmittel_temperatur_2618, mittlere_temperatur_2619,
      extreme_temperatur_2620, T_u_alpha_teil_2621, T_u_alpha_normal_2622, T_u_T_teil_2623,
      T_u_T_normal_2624, T_maxd_workpc_gage_2625, T_maxd_workpc_ref_2626, T_maxd_vw_em_2627,
      T_alpha_vw_em_2628, L_delta_teil_normal_2632, L_normal_t20_2633;
  int32_t Komponente_methode_2645, Komponente_art_2646, Info_2645_MS_MP;
  // quantiles and target distribution
  uint8_t bezugsart_k2661;
  // A quantile may well be 0 or negative, so each of the three has a flag instead of a special
  // value.
  double quantil_x00135_K2662;
  bool quantil_x00135_K2662_b;
  double quantil_x99865_K2664;
  bool quantil_x99865_K2664_b;
  double quantil_x50_K2663;
  bool quantil_x50_K2663_b;
  int32_t find_ver_soll_array[20];
  double gutanteil_2670;
  bool gutanteil_2670_b;
  // classification
  double klass_grenze_un_2135, klass_grenze_ob_2136;
  // These start at 0, while the two class limits above start at the marks for missing bounds, that
  // is, as an open range.
  int32_t klass_anz_2137, klass_art_2138, klass_modell_2139;
  // sampling and chart restart
  uint8_t stichpr_art_8501, stichpr_art_8501_f;
  // nst starts at 5 and nst_8500_f at -9999. The byte stichpr_art_8501_f above cannot hold a
  // negative mark and starts at 255 instead, as merkm_klasse_f does.
  int32_t nst, nst_8500_f;
  uint8_t stichpr_art_attr_8503;
  int32_t qrk_neu_wert_nr_start, qrk_neu_st_nr_start, qrk_neu_status;
  // counts beyond limits, with and without outlier removal
  int32_t ogw_anz, ugw_anz, og_akg_anz, ug_akg_anz, oewg_anz, uewg_anz, og_s_anz, ug_s_anz,
      max_anz_hampel_zus, ges_anz_hampel, ogw_anz_hampel, ugw_anz_hampel, og_akg_anz_hampel,
      ug_akg_anz_hampel, oewg_anz_hampel, uewg_anz_hampel, og_s_anz_hampel, ug_s_anz_hampel;
  // regression, stability and strategy optimisation
  double netzregr_r_bereich_ck, netzregr_r;
  uint8_t process_stabil;
  double adpvalue_optim_strat;
  int32_t adpvalue_optim_dist_strat;
  double chi_s_optim_strat;
  int32_t chi_s_optim_dist_strat;
  // capability values, targets and position-tolerance statistics
  cwert_rec_t cwert_rec, cwert_rec_inner;
  // The start values differ within this list: the four _f targets and c_soll_a, ck_soll_a and
  // ci_soll_a start at -999.0, the others, c_nk_soll_a and the non_adapt group among them, at 0. A
  // check for "not set" has to match the field.
  double c_gefixt_8522, ck_gefixt_8523, c_soll_f, ck_soll_f, ci_soll_f, c_nk_soll_f, c_soll_a,
      ck_soll_a, ci_soll_a, c_nk_soll_a, c_inner_soll_a, c_kl_inner_soll_a, c_quotient_inner_soll_a,
      bias_postol_soll_a, c_soll_non_adapt, ck_soll_non_adapt, ci_soll_non_adapt,
      c_nk_soll_non_adapt, c_inner_soll_non_adapt, c_kl_inner_soll_non_adapt,
      bias_postol_soll_non_adapt, c_postol_scale_fit;
  bool c_postol_scale_fit_c;
  double ck_postol_scale_fit;
  bool ck_postol_scale_fit_c;
  double c_bed_postol_scale_fit;
  bool c_bed_postol_scale_fit_c;
  double ck_bed_postol_scale_fit;
  bool ck_bed_postol_scale_fit_c;
  uint8_t ft_regel_aktiv_8519;
  // The first three start at kNotEntered, the position-tolerance values after them at 0.
  double ft_eignungs_grenzwert_8526, ft_grenzwert_8527, ft_grenz_korr_koeff_8528, pos_sigma1,
      pos_sigma2, pos_1_x, pos_1_y, pos_2_x, pos_2_y, mue_x, mue_y, sigma_x, sigma_y, rho, xmin,
      xmax, ymin, ymax, mw_length_tol, mw_angle_tol, cov_val, ev_angle, post_ck_soll_a,
      post_c_soll_a, post_ck_soll_non_adapt, post_c_soll_non_adapt, ausfallrate_usg_soll;
  int32_t c_wert_art, c_wert_art_inner, c_werte_qualitaet;
  // tests of the tolerance of non-conformance
  double tnc_reactive, tnc_objective, tnc_estimate, tnc_alpha;
  bool tag_accepted;
  test_rec_t test_tnc_mw;
  // Not touched by the loop that presets tests, so testerg and alpha are 0 here after a reset.
  test_rec_t tests_tnc_var[41];
  int32_t tag_test_diagnostic;
  // attributive statistics
  double pquer, cquer, nquer, nmin, nmax;
  // True after a reset: a constant sample size is assumed until it is set otherwise.
  bool nkonstant;
  // p_max_2102 starts at -9.0, which no proportion can reach; p_max without the number starts at
  // 0. The two are easily confused.
  double p_min, p_max, pFehler, nsumme, csumme, defsumme, FGesSumme, p_max_2102, p_limit;
  // gauge-study results
  double gc_r_mw, gc_mw_diff, gc_R_p, gc_ev_va, gc_av_va, gc_rr_va, gc_pv_va, gc_ia_va, gc_tv_va,
      gc_u_calc, gc_U_erw_calc, gc_st_va, gc_st_r, gc_st, gc_bias_max, gc_bias_max_un,
      gc_bias_max_ob, gc_bias_postol, gc_li_SurfaceCalib, gc_ev, gc_ev_un, gc_ev_ob, gc_av,
      gc_av_un, gc_av_ob, gc_rr, gc_rr_un, gc_rr_ob, gc_pv, gc_pv_un, gc_pv_ob, gc_ia, gc_ia_un,
      gc_ia_ob, gc_tv, gc_tv_un, gc_tv_ob, gc_u_p_32881_ges, gc_u_p_32881_ohne_ref,
      gc_u_temperatur, gc_y_korr_temperatur;
  // gauge-study sub-records and attributive agreement
  gc_VDA5Type_t gc_VDA5Type, gc_VDA5Type_org;
  gc_VDA51_t gc_VDA51;
  gc_kendall_t gc_kendall;
  int32_t kendall_min_op;
  gc_kendall_t gc_kendall_min, gc_kendall_ref;
  int32_t kendall_min_ref_op;
  gc_kendall_t gc_kendall_ref_min;
  as_STI_t as_STI;
  as_HCI_t as_HCI;
  int32_t as_STI_HCI_status;
  double gc_u_user_add, gc_u_user_sub;
  int32_t gc_VDA5_substr_komponeneten_array_2605[5];
  // The number of used entries in the array below, so it must stay within 0 to 10. After a reset
  // it is 0 and the entries are zero too.
  int32_t gc_u_array_count;
  gc_u_rec_t gc_u_array[10];
  double gc_sv, gc_sv_va;
  gc_kennw_rec_t gc_ew_diff_part_kennw_rec, gc_ew_diff_ref_kennw_rec, gc_part_kennw_rec,
      gc_ref_kennw_rec, gc_diff_part_ref_kennw_rec;
  gc_linearitaet_rec_t gc_linearitaet_rec;
  gc_thermal_study_PTS02_t gc_thermal_study_PTS02;
  gc_ISO_11095_rec_t gc_ISO_11095_rec, gc_ISO_11095_rec_tr;
  // gc_ndc starts at -1, the two counts beside it at 0.
  int32_t gc_ndc, gc_attr_anz_diff, gc_attr_anz_diff_2_ref;
  double gc_attr_d_ugw_un, gc_attr_d_ugw_ob, gc_attr_d_ogw_un, gc_attr_d_ogw_ob;
  int32_t gc_attr_d_ugw_attr, gc_attr_d_ogw_attr;
  // Kappa never exceeds 1, so the start value 999.0 cannot be mistaken for a result.
  double gc_attr_min_kappa_cohen, gc_attr_min_kappa_fleiss;
  // These are 80-bit reals, so the reset writes just their ten value bytes. gc_attr_min_eff starts
  // at 999, the two error shares at -999, all outside the range from 0 to 1.
  long double gc_attr_min_eff, gc_attr_max_alpha_error, gc_attr_max_beta_error;
  // A count cannot be negative, so the start value -999 stands apart from a real 0.
  int32_t gc_attr_anz_agree, gc_attr_anz_agree_2_ref, gc_attr_anz_disagree,
      gc_attr_anz_disagree_2_ref;
  double AC_4sg_wert, gc_VDA5_T_min, gc_VDA5_T_min_zu_T, gc_VDA5_gpp, gc_VDA5_U_2_KB;
  int32_t gc_df_u_ev;
  double gc_df_u_av, gc_df_u_ia, gc_df_u_pa;
  bool gc_ugw_V1_eins_b, gc_ogw_V1_eins_b;
  double gc_ugw_V1_eins, gc_ogw_V1_eins;
  bool gc_V2_Resolution_inaktiv;
  // control-chart presets
  uint8_t lagekarte_art_f, mittelwertschaetzung_f, streuungsschaetzung_f, erw_grenzen_art_f,
      pearson_art_f, min_max_f;
  double ueg_f, mwline_f, oeg_f, uwg_f, owg_f, mue_un_f, mue_ob_f, sa_qrk_gs_f, lage_min_f,
      lage_max_f, sigma_soll_l_f;
  // Bytes rather than bools, so they can hold more than two states; mwlineb_f below is a plain
  // bool.
  uint8_t uegb_f, oegb_f, uwgb_f, owgb_f;
  bool mwlineb_f;
  // Starts at 111, as does out_of_control_stufe_s, and has to stay within a byte. The similarly
  // named out_control_stufe of the chart settings is an int32_t and starts at 2.
  uint8_t out_of_control_stufe;
  int32_t out_of_control_set_l;
  uint8_t streuungskarte_art_f, streuungsschaetzung_s_f, streuungskarte_b_eg_f;
  double ueg_s_f, mwline_s_f, oeg_s_f, uwg_s_f, owg_s_f, sigma_soll_s_f;
  uint8_t uegb_s_f, oegb_s_f, uwgb_s_f, owgb_s_f;
  bool mwlineb_s_f;
  uint8_t out_of_control_stufe_s;
  int32_t out_of_control_set_s;
  double oag_f, uag_f;
  uint8_t oagb_f, uagb_f;
  double p_f, ew_f, gs_f, pquer_fsk_f, nquer_fsk_f;
  int32_t CryptTest, qrk_gelesen_f;
  // limits for mean and standard deviation, type-1 study results
  int8_t ugw_mw_b;
  double ugw_mw;
  int8_t ogw_mw_b;
  double ogw_mw;
  int8_t ugw_sd_b;
  double ugw_sd;
  int8_t ogw_sd_b;
  double ogw_sd, sg_aus_typ1;
  bool sg_aus_typ1_b;
  double istwertnormal_aus_typ1;
  bool istwertnormal_aus_typ1_b;
  // calibration and measurement uncertainty
  double U_cal_2630;
  bool U_cal_2630_b;
  // The one calibration value that starts as present: 2.0 with its flag true. For a normal
  // distribution a coverage factor of 2 encloses about 95 % of the values.
  double k_cal_2631;
  bool k_cal_2631_b;
  double Messunsicherheit_u_2642;
  bool Messunsicherheit_u_2642_b;
  double Fehlergrenzwert_a_2643;
  bool Fehlergrenzwert_a_2643_b;
  double ErwMessunsicherheit_2640;
  bool ErwMessunsicherheit_2640_b;
  double k_Faktor_ErwMessunsicherheit_2641;
  bool k_Faktor_ErwMessunsicherheit_kor;
  double k_Faktor_ErwMessunsicherheit_df, ErwMessunsicherheit_Cal;
  bool ErwMessunsicherheit_Cal_b;
  double k_Faktor_ErwMessunsicherheit_Cal;
  bool k_Faktor_ErwMessunsicherheit_Cal_b;
  // alarms and generating distribution
  alarm_struc_t alarm_struc;
  double Messunsicherheit_u_MS, Messunsicherheit_u_MP;
  int32_t MS_MP_state;
  noSPC_rec_t noSPC_rec;
  // Declared in an included header, but its type has to be trivially copyable too, or the
  // assertion on mfa_fix_rec_t fails.
  gen_ver_rec_t gen_ver_rec;
  int32_t AlarmCalculationType_2017, Limit_Exemption_2018;
  bool mm_is_trend_and_treffer, mm_is_100p_messung_and_treffer;
  // capability decision
  int64_t CapableFromSubElements, UseForCapable;
  bool UseForCapableTurnOff;
  int64_t CapableResult, CapableFail, CapableMessage, UseForBedFaehig;
  double BedF_Ausreisser_grenze;
  int32_t BedF_Ausreisser_grenze_folge;
  int64_t BedFaehigResult;
  bool no_req;
  // statistical tests (entry i is [i - 1])
  test_rec_t tests[41], tests_all_nt[41];
  // loading state
  bool Urwerte_Nicht_Geladen;
  // Both start at -1, so index 0 remains usable.
  int32_t DB_Result_Index, DB_Result_Auftlg_Index;
  // A byte copy carries the address along. It means something only in the running process and only
  // while the data set lives, so set it anew after reading a stored record.
  dac::DataSet* DB_Result_DataSet;  // not owned; a copy never frees it
  uint32_t ValueFieldsLoaded;
  // regression model
  MM_REG_rec_t MM_REG_rec;
  // FMEA
  int32_t FMEA_RPZ_K2190;
  // A fixed ten entries; each brings its own anz, fmea_kennung and note, all 0 after a reset.
  ausw_teil_fmea_rec_t array_fmea_class[10];
  int32_t anz_fmea_io, anz_fmea_undef, MerkmalSoBed_2020;
  // chart rule presets
  int32_t l_run_anz_soll_f, l_trend_anz_soll_f, l_mt_anz_soll_f;
  double l_mt_zul_un_f, l_mt_zul_ob_f;
  bool l_eg_verletzung_b_f, l_toleranz_ueberschreitung_1_b_f;
  int32_t s_run_anz_soll_f, s_trend_anz_soll_f, s_mt_anz_soll_f;
  double s_mt_zul_un_f, s_mt_zul_ob_f;
  bool s_eg_verletzung_b_f, l_WER_act_b_f;
  int32_t l_WER_1_f, l_WER_2_f, l_WER_3_f, l_WER_4_f, l_WER_5_f, l_WER_Z1_f, l_WER_Z2_f;
  bool s_WER_act_b_f;
  int32_t s_WER_1_f, s_WER_2_f, s_WER_3_f, s_WER_4_f, s_WER_5_f, s_WER_Z1_f, s_WER_Z2_f;
  // timing and forecast
  int64_t tcIOStart, tcIOEnd, tcAuswertungStart, tcAuswertungEnd;
  bool prepare_aw_reset_st_NotAlreadyReseted;
  int32_t VELMOR_npred, VELMOR_npi, VELMOR_nchangepoints, VELMOR_status;
};

// ---- mfa_rec_t: evaluation results over a value range ---------------------------------------------

// The class record of a histogram class set; haeuf[i] and guelt[i] belong to class i + 1.
struct klass_rec_t {
  double grenze_un_f_eg, grenze_ob_f_eg;
  int32_t anz_f_eg;
  // Adjoining classes need one limit more than there are classes: 51 classes have 52 limits.
  double grenze[52];
  int32_t haeuf[51];
  bool guelt[51];
  // anz must not exceed 51, the length of haeuf and guelt.
  int32_t anz, anz_guelt, anz_nleer, modell, modell_alternativ;
};

struct mfa_rec_t {
  // range and decimals
  int32_t dt_anf, dt_end;
  // Starts true together with nkst 3, so three decimals apply from the start.
  bool nkstb;
  uint8_t nkst;
  // nominal and target values
  uint8_t nennmass_b;
  double nennmass;
  uint8_t nennmass_alpha_b;
  double nennmass_alpha;
  uint8_t nennmass_betrag_b;
  double nennmass_betrag, sollwert_2100;
  // Pair values and flags by name, not by position: sollwert_2100_b follows its value, while
  // nennmass_betrag_b stands before its own.
  uint8_t sollwert_2100_b;
  double sollwert_2109;
  uint8_t sollwert_2109_b;
  // limits
  int8_t ugwb;
  // ugwb and ogwb are signed bytes, unlike the uint8_t flags around them, so a negative state is
  // possible and a widening to int keeps its sign.
  double ugw;
  int8_t ogwb;
  double ogw;
  uint8_t ug_schrott_b;
  double ug_schrott;
  uint8_t og_schrott_b;
  double og_schrott;
  uint8_t uewg_b;
  // Starts at -1e77 although uewg_b is 0, so code that compares without reading the flag finds a
  // bound no ordinary reading falls below. oewg mirrors this with +1e77.
  double uewg;
  uint8_t oewg_b;
  double oewg;
  uint8_t ug_akg_b;
  double ug_akg;
  uint8_t og_akg_b;
  double og_akg;
  uint8_t ug_spc_ew_alarm_b;
  double ug_spc_ew_alarm;
  uint8_t og_spc_ew_alarm_b;
  double og_spc_ew_alarm;
  uint8_t uwg_spc_ew_alarm_b;
  double uwg_spc_ew_alarm;
  uint8_t owg_spc_ew_alarm_b;
  double owg_spc_ew_alarm;
  // percent limits
  uint8_t og_ew_percentLimit_b, ug_ew_percentLimit_b;
  double og_ew_percentLimit, ug_ew_percentLimit;
  uint8_t out_ew_percentLimit, og_mw_percentLimit_b, ug_mw_percentLimit_b;
  double og_mw_percentLimit, ug_mw_percentLimit, R_percentLimit;
  uint8_t out_mw_R_percentLimit, og_smw_percentLimit_b, ug_smw_percentLimit_b;
  double og_smw_percentLimit, ug_smw_percentLimit;
  uint32_t n_og_smw_percentLimit, n_ug_smw_percentLimit;
  uint8_t out_smw_percentLimit;
  double anf_Smw_nat_Tol_n, anf_Smw_zweis_Tol_n;
  // limits widened by the measurement uncertainty
  uint8_t ugw_U_b;
  // One flag covers both shifted values. A limit of 9.90 with an uncertainty of 0.02 gives 9.92
  // and 9.88.
  double ugw_plus_U, ugw_minus_U;
  uint8_t ogw_U_b;
  double ogw_plus_U, ogw_minus_U;
  // counts
  int32_t n_anf, n_anf_dt, n_end, n_end_dt, m_anf, m_anf_dt, m_end, m_end_dt, m_eff, n, nges,
      n_eff_po, xFirstEff, xLastEff, n_attr_kleiner_255, n_attr_ext, n_attr_0_1, n_nicht_ausgef,
      n_rest;
  // statistics
  double wert_abstand_min;
  int32_t anz_werte_stufen;
  // All are 0 after a reset, and 0 is also a possible result for a mean or a variance, so look at
  // the counts before relying on them.
  double mw_betrag, mw, mw_min, mw_max, tm_4_cpm, tau_tm, tau_ts, tol_ausn, tol_ausn_min,
      tol_ausn_max, abw_sollw, abw_sollw_min, abw_sollw_max, modal, med, xmin, xmax, xmin_rb,
      xmax_rb, va, va_korr, sd, sd_korr, r, g1, g1_erw, b2, b2_erw, m2, m3, m4, sigma_sub_zero,
      as_si;
  int32_t as_m_eff, group_nst;
  // work copies and outlier bounds
  int32_t n_eff_tmp;
  // Kept apart from mw, med and the others, so writing these leaves the results above intact.
  double mw_tmp, med_tmp, xmin_tmp, xmax_tmp, va_tmp, sd_tmp, r_tmp, g1_tmp, b2_tmp,
      xmax_vor_hampel, xmin_vor_hampel;
  // reference values and shares beyond limits
  double wert_50, wert_ob, wert_un;
  bool wert_ob_b, wert_un_b;
  double anteil_ugw, anteil_ugw_un, anteil_ugw_ob, anteil_ogw, anteil_ogw_un, anteil_ogw_ob;
  // classes
  klass_rec_t klass_rec;
  os::Guid histClassGUID;
};

// ---- kennw_rec_t: statistics of subgroup statistics -----------------------------------------------

struct kennw_rec_t {
  // <subgroup statistic>_<statistic over it>
  double mw_mw, mw_va, mw_med, mw_xmin, mw_xmax, mw_m2, mw_g1, mw_b2;
  // Mind the order of the two parts. For the subgroups {1, 4} and {3, 9} the minima are 1 and 3,
  // so xmin_xmax is 3; the maxima are 4 and 9, so xmax_xmin is 4.
  double xmin_mw, xmin_va, xmin_med, xmin_xmin, xmin_xmax, xmin_m2, xmin_g1, xmin_b2;
  double xmax_mw, xmax_va, xmax_med, xmax_xmin, xmax_xmax, xmax_m2, xmax_g1, xmax_b2;
  double med_mw, med_va, med_med, med_xmin, med_xmax, med_m2, med_g1, med_b2;
  double va_mw, va_va, va_med, va_xmin, va_xmax, va_m2, va_g1, va_b2;
  // Not derivable from the variance row: standard deviations 1 and 3 have the mean 2, but the
  // variances 1 and 9 have the mean 5, whose root is about 2.24.
  double sd_mw, sd_va, sd_med, sd_xmin, sd_xmax, sd_m2, sd_g1, sd_b2;
  double r_mw, r_va, r_med, r_xmin, r_xmax, r_m2, r_g1, r_b2;
  double gt_mw, gt_va, gt_med, gt_xmin, gt_xmax, gt_m2, gt_g1, gt_b2;
  double g1_mw, g1_va, g1_med, g1_xmin, g1_xmax, g1_m2, g1_g1, g1_b2;
  double b2_mw, b2_va, b2_med, b2_xmin, b2_xmax, b2_m2, b2_g1, b2_b2;
  double sigma_va, sigma_sd, sigma_r, sigma_sdges, sigma_auto, sigma_mw, sigma_med;
  int32_t gt_n;
  bool erstausw_b;
  double va_sI, va_sII, nst_quer, nst_quer_quer, mw_min_ewma, mw_max_ewma, mw_min_aewma,
      mw_max_aewma, min_s_cusum, max_s_cusum;
};

// ---- qrk_rec_t: control chart -------------------------------------------------------------------

struct western_electric_rule_ini_rec_t {
  // A rule asks for anz_werte_out out of anz_werte values in relation to a zone: the preset 3, 2,
  // 2 means two out of three at zone 2. aktiviert is not among the preset columns, so assign the
  // members by name.
  int32_t art, aktiviert, anz_werte, anz_werte_out, zone;
};
using western_electric_rule_ini_array_t = western_electric_rule_ini_rec_t[8];

// The reset of this part alone does not clear it, so a new object that is not inside a cleared
// qrk_rec_t should be zeroed before.
struct qrk_rec_ini_lage_t {
  int32_t karten_art;
  bool warngrenzen_b, alarmgrenzen_b;
  int32_t mue_art, sigma_art;
  bool erw_grenzen_b;
  int32_t erw_grenzen_art, pearson_art;
  double sa_qrk_gs;
  bool cp_soll_b;
  // The presets gs_eg 0.999 and gs_wg 0.99 leave 0.1 % and 1 % outside. Keep gs_eg the larger one,
  // or the control limits would fall inside the warning limits.
  double cp_soll, pquer_soll, p, ew, gs_eg, gs_wg;
  bool p_aus_cpk;
  // With the presets an EWMA weights the new value with 0.2 and the past with 0.8. A CUSUM with
  // Cu_sigma 1.0 gets the decision limit 5.0 * 1.0 = 5 and the slack 0.5 * 1.0 = 0.5.
  double lambda, k_wert, Cu_h, Cu_k;
  int32_t Cu_art, Cu_tab_sided;
  double Cu_tarVal, Cu_shift;
  int32_t Cu_vm_pos;
  double Cu_sigma;
  int32_t Cu_sigma_art;
  double Cu_tab_hs;
  bool Cu_Init;
  int32_t out_control_stufe;
  double eg_verletzung_gs;
  int32_t run_anz_soll, trend_anz_soll, mt_anz_soll;
  // Shares, not counts: with the presets 0.42 and 0.9 and mt_anz_soll 25 they give 10.5 and 22.5,
  // so counts from 11 to 22 lie between them.
  double mt_zul_un, mt_zul_ob;
  // Read as "so many out of so many", preset to 2 out of 2. The first must not exceed the second,
  // or the condition can never be met.
  int32_t wg_alarm_anz_soll, wg_alarm_von_soll;
  bool eg_verletzung_b, toleranz_ueberschreitung_1_b, toleranz_ueberschreitung_2_b;
  double toleranz_ueberschreitung_percent;
  bool western_electric_rule_b;
  // Rule n is element [n - 1]. Each element has its own aktiviert besides the common switch
  // western_electric_rule_b.
  western_electric_rule_ini_array_t western_electric_rule_ini_array;
  bool keine_eg_bei_shk_in_richtung_natueliche_grenze, Keine_eg_bei_shk_einseitige_toleranz,
      instabil_beruecksichtigen_b;
};

// Shares many names with the location settings but not their offsets: sigma_art lies at byte 8
// here and at byte 12 there, as mue_art is missing. Copy between the two by field, never by bytes.
struct qrk_rec_ini_streuung_t {
  int32_t karten_art;
  bool warngrenzen_b;
  int32_t sigma_art;
  bool erw_grenzen_b;
  int32_t erw_grenzen_art, pearson_art;
  double gs_eg, gs_wg, lambda, k_wert;
  int32_t out_control_stufe;
  double eg_verletzung_gs;
  int32_t run_anz_soll, trend_anz_soll, mt_anz_soll;
  double mt_zul_un, mt_zul_ob;
  int32_t wg_alarm_anz_soll, wg_alarm_von_soll;
  bool eg_verletzung_b, western_electric_rule_b;
  western_electric_rule_ini_array_t western_electric_rule_ini_array;
  bool instabil_beruecksichtigen_b;
};

struct cwert_texte_rec_t {
  // Ten short texts: five, and the same five again with _t.
  ShortString<6> c_k_text, ck_k_text, ci_k_text, cnk_k_text, CTC_k_text, c_k_t_text, ck_k_t_text,
      ci_k_t_text, cnk_k_t_text, CTC_k_t_text;
};

struct qrk_rec_ini_common_t {
  double sigma_soll_tol;
  bool sigma_soll_tol_b;
  int32_t c_wert_art_stabil, c_wert_art_instabil, c_wert_art_inner;
  bool c_wert_texte_aktiv_b;
  // Eight sets for the combinations of three yes-or-no properties, 2 * 2 * 2: nv or nnv, vorl or
  // not, instabil or not. With ten texts each that makes 80 texts.
  cwert_texte_rec_t c_wert_texte_nv, c_wert_texte_vorl_nv, c_wert_texte_instabil_nv,
      c_wert_texte_instabil_vorl_nv, c_wert_texte_nnv, c_wert_texte_vorl_nnv,
      c_wert_texte_instabil_nnv, c_wert_texte_instabil_vorl_nnv;
  int32_t CpWertArtOneSided;
};

// Kept once per chart, as qrk_analyse_rec_l and qrk_analyse_rec_s. The five counts from
// anz_groesserOEG to anz_kleinerUEG go through the chart from top to bottom.
struct qrk_analyse_rec_t {
  int32_t m_eff, anz_run, anz_trend, anz_mt, anz_groesserOEG, anz_oberesDrittel,
      anz_mittleresDrittel, anz_unteresDrittel, anz_kleinerUEG;
  double groesserOEG_vb_ob, kleinerUEG_vb_ob, aussereg_vb_ob;
  int32_t anz_soll_western_electric_rule;
};

struct qrk_rec_t {
  // 1.-3. settings
  qrk_rec_ini_lage_t qrk_rec_ini_lage;
  qrk_rec_ini_streuung_t qrk_rec_ini_streuung;
  qrk_rec_ini_common_t qrk_rec_ini_common;
  // chart state
  int32_t karten_art_aktuell;
  // Starts at 0 here, whereas nkst in mfa_rec_t starts at 3.
  uint8_t nkst;
  int8_t ugwb, ogwb;
  double ugw, ogw;
  int32_t nst_ur, nst;
  uint8_t stichpr_art_8501;
  // sigma starts at -1.0 and mue at 0. Check for a negative sigma before dividing by it or
  // building limits from it.
  double nst_attr, mue, sigma;
  int32_t warning_l, warning_s;
  double sigma_sa, sigma_kennw, mue_soll;
  bool mue_soll_b;
  double sigma_soll;
  bool sigma_soll_b;
  double mue_ob, mue_un, mue_gc_istwertnormal;
  bool mue_gc_istwertnormal_b;
  double mue_gc_istwertnormal_aus_typ1;
  bool mue_gc_istwertnormal_aus_typ1_b;
  double sigma_gc_aus_typ1;
  bool sigma_gc_aus_typ1_b;
  int32_t ewma_st_nr;
  // An EWMA needs only its previous value to go on: with the weight 0.2, an old value of 10 and a
  // new one of 12 it gives 0.2 * 12 + 0.8 * 10 = 10.4. Clearing these loses the history of the
  // chart.
  double y_t_alt_ewma_l, y_t_alt_ewma_s;
  int32_t cusum_st_nr;
  // Running sums carry over from subgroup to subgroup, so they cannot be rebuilt from the latest
  // subgroup alone. A reset puts them back to 0.
  double cusum_s_up, cusum_s_down, cusum_s_vm;
  bool cu_tab_fir;
  // location chart limits
  uint8_t uwgb, owgb;
  double uwg, owg;
  uint8_t uegb, oegb;
  double ueg, oeg;
  uint8_t uagb, oagb;
  double uag, oag;
  bool uGMgb, oGMgb;
  double uGMg, oGMg, mwline;
  bool mwline_b;
  ShortString<25> ueg_txt, oeg_txt, mwline_txt, uwg_txt, owg_txt;
  // spread chart limits
  double mwline_s;
  bool mwline_b_s;
  // sigma_s starts at -1.0 like sigma, but sigma_soll_s starts at 0 and depends on its flag
  // sigma_soll_b_s.
  double sigma_s, sigma_soll_s;
  bool sigma_soll_b_s;
  double sigma_gc_aus_typ1_s;
  bool sigma_gc_aus_typ1_b_s;
  uint8_t uwgb_s, owgb_s;
  double uwg_s, owg_s;
  uint8_t uegb_s, oegb_s;
  double ueg_s, oeg_s;
  ShortString<25> ueg_s_txt, oeg_s_txt, mwline_s_txt, uwg_s_txt, owg_s_txt;
  // corrections and analysis
  double korrektur_wert, mue_spielraum_99_73, mue_spielraum_99;
  noSPC_rec_t noSPC_rec;
  int32_t QRK_PV_uebernahme_berechnungs_art;
  qrk_analyse_rec_t qrk_analyse_rec_l, qrk_analyse_rec_s;
  int32_t qrk_zum_speichern_vorgesehen;
};

// A class is trivially copyable only if its members are, so the nested records are checked along
// with it. The assertion does not notice a changed size or order of fields, which would still make
// older byte copies unreadable.
static_assert(std::is_trivially_copyable_v<mfa_fix_rec_t>);
static_assert(std::is_trivially_copyable_v<mfa_rec_t>);
static_assert(std::is_trivially_copyable_v<kennw_rec_t>);
// Also covers the three settings parts, which are members of this record.
static_assert(std::is_trivially_copyable_v<qrk_rec_t>);

// ---- reset procedures: 0, or -9 for nil (nothing touched) -----------------------------------------

// Clears the whole record, then sets its defaults.
int32_t InitMfaFixRec(mfa_fix_rec_t* rec);
// Apart from zeros the record gets four presets: nkstb true, nkst 3, and uewg and oewg as an open
// range.
int32_t InitMfaRec(mfa_rec_t* rec);
// Clears the whole record (it has no other default).
int32_t InitKennwRec(kennw_rec_t* rec);
// Clears the whole record, presets the three settings parts, then sigma and sigma_s to -1.
int32_t InitQrkRec(qrk_rec_t* rec);
// Write the chart-part defaults; p_aus_cpk, Cu_shift, Cu_vm_pos, Cu_sigma_art,
// western_electric_rule_b and instabil_beruecksichtigen_b (location) and the last two (spread)
// keep their values.
int32_t InitQrkRecIniLage(qrk_rec_ini_lage_t* rec);
// The rule array is not among the kept values: it is cleared and preset again, which switches each
// rule off.
int32_t InitQrkRecIniStreuung(qrk_rec_ini_streuung_t* rec);
// Clears the common part.
int32_t InitQrkRecIniCommon(qrk_rec_ini_common_t* rec);
// Clears the eight rules and presets entries 2..8; no rule is active.
void InitWesternElectricRules(western_electric_rule_ini_array_t* rules);

// ---- predicates -------------------------------------------------------------------------------

// True for an attributive characteristic kind (merkm_art_2004 1, 3, 4, 5 or 6); false for nil.
bool IsMerkmArtAttributiv(const mfa_fix_rec_t* rec);
// True unless the sample-kind attribute is 2.
bool CheckNstArtAttr(uint8_t nst_art_attr);
// True for the group types 18 to 21.
bool IsGruppenTyp18bis21(int32_t gruppen_typ);

}  // namespace lorvik
