// Defaults of the statistics records and the predicates on characteristic and node attributes.
#include "numerics/stat_records.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

namespace lorvik {
namespace {

// Zero bytes everywhere, padding included, so that byte copies of a fresh record compare equal.
template <class T>
void Clear(T* rec) {
  // The check is on copying, not on default construction: alarm_struc_t has member initialisers,
  // so mfa_fix_rec_t has a non-trivial default constructor and still passes here.
  static_assert(std::is_trivially_copyable_v<T>);
  // T may be a whole array type: for the rules it is 8 records of 5 int32_t, so 8 * 20 = 160 bytes
  // are cleared, not just the first record.
  std::memset(static_cast<void*>(rec), 0, sizeof(T));
}

// Extended is the x87 80-bit real: ten value bytes, then padding.
static_assert(std::numeric_limits<long double>::digits == 64);

// One default of a record: where the field lies, its type and its value.
enum class Kind { U8, I32, I64, F64, F80, Bool };
// A 64-bit mantissa holds every int64_t and every double exactly, so a single long double column
// can carry the defaults of all kinds without rounding.
struct DefaultRow {
  std::size_t offset;
  Kind kind;
  long double value;
};

// The kind is derived from the declared field type at compile time, so a field that changes its
// type in the header gets the right store width without an edit of its row.
template <class F>
constexpr Kind KindOf() {
  if constexpr (std::is_same_v<F, bool>) return Kind::Bool;
  else if constexpr (std::is_same_v<F, uint8_t>) return Kind::U8;
  else if constexpr (std::is_same_v<F, int32_t>) return Kind::I32;
  else if constexpr (std::is_same_v<F, int64_t>) return Kind::I64;
  else if constexpr (std::is_same_v<F, double>) return Kind::F64;
  else {
    // It depends on F and so fires only when this branch is instantiated. A row for a uint32_t,
    // uint16_t or int8_t field therefore fails to compile instead of being stored with a wrong
    // width.
    static_assert(std::is_same_v<F, long double>);
    return Kind::F80;
  }
}

// The field may be a nested path such as m_array.momente_anzahl, as both offsetof and the member
// expression accept it. The braces forbid narrowing, so an integer default has to be a constant.
#define LORVIK_DEFAULT(R, field, value) \
  DefaultRow { offsetof(R, field), KindOf<std::remove_cvref_t<decltype(std::declval<R&>().field)>>(), value }

// The offset counts bytes. T decides how many bytes are written and must therefore be the type of
// the field itself.
template <class T>
void Put(void* base, std::size_t offset, T value) {
  std::memcpy(static_cast<char*>(base) + offset, &value, sizeof(T));
}

// Touches the listed fields alone and leaves the rest of the record as it was. A caller that wants
// a defined state everywhere has to clear the record first.
void ApplyDefaults(void* rec, std::span<const DefaultRow> rows) {
  for (const DefaultRow& row : rows) {
    switch (row.kind) {
      // The conversion from a real is defined only while the value fits the field: 255 is the
      // largest default a U8 row can take.
      case Kind::U8: Put(rec, row.offset, static_cast<uint8_t>(row.value)); break;
      case Kind::I32: Put(rec, row.offset, static_cast<int32_t>(row.value)); break;
      case Kind::I64: Put(rec, row.offset, static_cast<int64_t>(row.value)); break;
      case Kind::F64: Put(rec, row.offset, static_cast<double>(row.value)); break;
      // Put would copy sizeof(long double) bytes, including padding of row.value whose content is
      // unspecified, and two fresh records could then differ.
      case Kind::F80:
        // Only the ten value bytes: the padding of an 80-bit real stays zero.
        std::memcpy(static_cast<char*>(rec) + row.offset, &row.value, 10);
        break;
      // The comparison yields a bool, so one byte holding 0 or 1 is stored.
      case Kind::Bool: Put(rec, row.offset, row.value != 0); break;
    }
  }
}

#define F(field, value) LORVIK_DEFAULT(mfa_fix_rec_t, field, value)
// Defaults of mfa_fix_rec_t besides the tests (every other field is zero).
const DefaultRow kMfaFixDefaults[] = {
    F(gc_typ, 1),
    F(vb_alpha, 0.05),
    F(vb_alpha_c_anpassung, 0.01),
    F(merkm_klasse, 3),
    F(merkm_klasse_f, 255),
    F(mue_prozess, kNotEntered),
    F(haeufigkeitsummen_naeherung, 4),
    F(gc_param_6, -1),
    F(cg_T1, -999.0),
    F(cgk_T1, -999.0),
    F(m_array.momente_anzahl, 27),
    F(C4_rec_count, -1),
    F(C3_test_info_rec.count, -1),
    F(verteilung_f_write, -1),
    F(transb_f_2025, 1.0),
    F(stadium_unsicherheitsstudie_2601, 2),
    F(T_u_methode_2610, 32),
    F(T_alpha_teil_2611, kNotEntered),
    F(T_alpha_normal_2612, kNotEntered),
    F(Pruefmittel_L_anz_2615, kNotEntered),
    F(Werkstueck_temperatur_2617, kNotEntered),
    F(Pruefmittel_temperatur_2618, kNotEntered),
    F(extreme_temperatur_2620, kNotEntered),
    F(T_u_alpha_teil_2621, kNotEntered),
    F(T_u_alpha_normal_2622, kNotEntered),
    F(T_maxd_workpc_gage_2625, kNotEntered),
    F(T_maxd_workpc_ref_2626, kNotEntered),
    F(T_maxd_vw_em_2627, kNotEntered),
    F(T_alpha_vw_em_2628, kNotEntered),
    F(L_delta_teil_normal_2632, kNotEntered),
    F(L_normal_t20_2633, kNotEntered),
    F(T_u_T_teil_2623, 1.0),
    F(T_u_T_normal_2624, 1.0),
    F(klass_grenze_un_2135, kRangeLowMissing),
    F(klass_grenze_ob_2136, kRangeHighMissing),
    F(stichpr_art_8501_f, 255),
    F(nst, 5),
    F(nst_8500_f, -9999),
    F(netzregr_r_bereich_ck, -9.0),
    F(netzregr_r, -9.0),
    F(c_soll_f, -999.0),
    F(ck_soll_f, -999.0),
    F(ci_soll_f, -999.0),
    F(c_nk_soll_f, -999.0),
    F(c_soll_a, -999.0),
    F(ck_soll_a, -999.0),
    F(ci_soll_a, -999.0),
    F(ft_eignungs_grenzwert_8526, kNotEntered),
    F(ft_grenzwert_8527, kNotEntered),
    F(ft_grenz_korr_koeff_8528, kNotEntered),
    F(nkonstant, true),
    F(p_max_2102, -9.0),
    F(gc_VDA51.LIN.mode, 1),
    F(gc_VDA51.LIN.Adj, 1),
    F(gc_VDA51.CMS.mode, 1),
    F(gc_VDA51.Exp.addNRuns, 16),
    F(gc_VDA51.MS0MP1, -1),
    F(gc_kendall.eval_id, -1),
    F(gc_kendall_min.eval_id, -1),
    F(gc_kendall_ref.eval_id, -1),
    F(gc_kendall_ref_min.eval_id, -1),
    F(gc_ndc, -1),
    F(gc_attr_min_kappa_cohen, 999.0),
    F(gc_attr_min_kappa_fleiss, 999.0),
    F(gc_attr_min_eff, 999.0L),
    F(gc_attr_max_alpha_error, -999.0L),
    F(gc_attr_max_beta_error, -999.0L),
    F(gc_attr_anz_agree, -999),
    F(gc_attr_anz_agree_2_ref, -999),
    F(gc_attr_anz_disagree, -999),
    F(gc_attr_anz_disagree_2_ref, -999),
    F(out_of_control_stufe, 111),
    F(out_of_control_stufe_s, 111),
    F(k_cal_2631, 2.0),
    F(k_cal_2631_b, true),
    F(DB_Result_Index, -1),
    F(DB_Result_Auftlg_Index, -1),
    F(MM_REG_rec.des_fct_pars.ziel_expo_s, 1.0),
    F(MM_REG_rec.des_fct_pars.ziel_gewicht, 1.0),
    F(tcIOStart, -1),
    F(tcIOEnd, -1),
    F(tcAuswertungStart, -1),
    F(tcAuswertungEnd, -1),
};
#undef F

// The rows with false or 0 are needed: InitQrkRecIniLage does not clear its record, so without
// them an old value would survive the reset.
#define L(field, value) LORVIK_DEFAULT(qrk_rec_ini_lage_t, field, value)
// Written by InitQrkRecIniLage; the rule array is preset on its own.
const DefaultRow kLageDefaults[] = {
    L(karten_art, 32),
    L(warngrenzen_b, false),
    L(alarmgrenzen_b, false),
    L(mue_art, 1),
    L(sigma_art, 1),
    L(erw_grenzen_b, false),
    L(erw_grenzen_art, 0),
    L(pearson_art, 0),
    L(sa_qrk_gs, 0.866386),
    L(cp_soll_b, false),
    L(cp_soll, 0),
    L(pquer_soll, 0.01),
    L(p, 0.05),
    L(ew, 0.9),
    L(gs_eg, 0.999),
    L(gs_wg, 0.99),
    L(lambda, 0.2),
    L(k_wert, 2.7),
    L(Cu_h, 5.0),
    L(Cu_k, 0.5),
    L(Cu_art, 0),
    L(Cu_tab_sided, 11),
    L(Cu_tarVal, 0),
    L(Cu_tab_hs, 0),
    L(Cu_sigma, 1.0),
    L(Cu_Init, true),
    L(out_control_stufe, 2),
    L(eg_verletzung_gs, 0.99),
    L(run_anz_soll, 7),
    L(trend_anz_soll, 7),
    L(mt_anz_soll, 25),
    L(mt_zul_un, 0.42),
    L(mt_zul_ob, 0.9),
    L(wg_alarm_anz_soll, 2),
    L(wg_alarm_von_soll, 2),
    L(eg_verletzung_b, true),
    L(toleranz_ueberschreitung_1_b, true),
    L(toleranz_ueberschreitung_2_b, true),
    L(toleranz_ueberschreitung_percent, 0),
    L(keine_eg_bei_shk_in_richtung_natueliche_grenze, false),
    L(Keine_eg_bei_shk_einseitige_toleranz, false),
};
#undef L

// As for the location chart, the false and 0 rows do real work, because InitQrkRecIniStreuung does
// not clear either.
#define S(field, value) LORVIK_DEFAULT(qrk_rec_ini_streuung_t, field, value)
// Written by InitQrkRecIniStreuung; the rule array is preset on its own.
const DefaultRow kStreuungDefaults[] = {
    S(karten_art, 52),
    S(warngrenzen_b, false),
    S(sigma_art, 1),
    S(erw_grenzen_b, false),
    S(erw_grenzen_art, 0),
    S(pearson_art, 0),
    S(gs_eg, 0.999),
    S(gs_wg, 0.99),
    S(lambda, 0.2),
    S(k_wert, 2.7),
    S(out_control_stufe, 2),
    S(eg_verletzung_gs, 0.99),
    S(run_anz_soll, 7),
    S(trend_anz_soll, 7),
    S(mt_anz_soll, 25),
    S(mt_zul_un, 0.42),
    S(mt_zul_ob, 0.9),
    S(wg_alarm_anz_soll, 2),
    S(wg_alarm_von_soll, 2),
    S(eg_verletzung_b, true),
};
#undef S

#define M(field, value) LORVIK_DEFAULT(mfa_rec_t, field, value)
// Only the two range values are preset here; their flags uewg_b and oewg_b stay 0 from the
// clearing.
const DefaultRow kMfaDefaults[] = {
    M(nkstb, true),
    M(nkst, 3),
    M(uewg, kRangeLowMissing),
    M(oewg, kRangeHighMissing),
};
#undef M

// Entries 2..8 of the Western Electric rules: art, anz_werte, anz_werte_out, zone.
constexpr int32_t kRulePresets[7][4] = {
    {1, 1, 1, 3}, {1, 3, 2, 2}, {1, 5, 4, 1}, {1, 8, 8, 0},
    {2, 15, 15, 1}, {3, 14, 14, 0}, {1, 8, 8, 1},
};

}  // namespace

// The order matters: clearing last would wipe the defaults. Of the four groups of test records
// only tests gets values of its own; tests_all_nt, test_tnc_mw and tests_tnc_var stay zero.
int32_t InitMfaFixRec(mfa_fix_rec_t* r) {
  if (r == nullptr) return -9;
  // This also sets DB_Result_DataSet to null without releasing anything, which fits a pointer the
  // record does not own.
  Clear(r);
  ApplyDefaults(r, kMfaFixDefaults);
  for (test_rec_t& t : r->tests) {
    // Without this a fresh test would show testerg 0, which could not be told from a result of 0.
    t.testerg = -999;
    t.alpha = 0.05;
  }
  return 0;
}

int32_t InitMfaRec(mfa_rec_t* r) {
  if (r == nullptr) return -9;
  Clear(r);
  ApplyDefaults(r, kMfaDefaults);
  return 0;
}

int32_t InitKennwRec(kennw_rec_t* r) {
  if (r == nullptr) return -9;
  Clear(r);
  return 0;
}

// Unlike the other reset procedures it returns nothing, so a null pointer is ignored silently.
void InitWesternElectricRules(western_electric_rule_ini_array_t* rules) {
  if (rules == nullptr) return;
  Clear(rules);
  for (int i = 0; i < 7; ++i) {
    // Element i + 1 is entry i + 2: preset row 0 goes to entry 2 and row 6 to entry 8, the last
    // one. Entry 1 stays zero.
    western_electric_rule_ini_rec_t& e = (*rules)[i + 1];
    e.art = kRulePresets[i][0];
    e.anz_werte = kRulePresets[i][1];
    e.anz_werte_out = kRulePresets[i][2];
    e.zone = kRulePresets[i][3];
  }
}

int32_t InitQrkRecIniLage(qrk_rec_ini_lage_t* r) {
  if (r == nullptr) return -9;
  ApplyDefaults(r, kLageDefaults);
  // The rules are rewritten in full, so an aktiviert set earlier is lost even though
  // western_electric_rule_b keeps its value.
  InitWesternElectricRules(&r->western_electric_rule_ini_array);
  return 0;
}

int32_t InitQrkRecIniStreuung(qrk_rec_ini_streuung_t* r) {
  if (r == nullptr) return -9;
  ApplyDefaults(r, kStreuungDefaults);
  InitWesternElectricRules(&r->western_electric_rule_ini_array);
  return 0;
}

int32_t InitQrkRecIniCommon(qrk_rec_ini_common_t* r) {
  if (r == nullptr) return -9;
  Clear(r);
  return 0;
}

int32_t InitQrkRec(qrk_rec_t* r) {
  if (r == nullptr) return -9;
  // Has to come first: the location and spread procedures leave some fields alone, and those would
  // otherwise keep whatever the memory held.
  Clear(r);
  // The return codes can be dropped, since the address of a member of a non-null record is never
  // null.
  InitQrkRecIniLage(&r->qrk_rec_ini_lage);
  InitQrkRecIniStreuung(&r->qrk_rec_ini_streuung);
  InitQrkRecIniCommon(&r->qrk_rec_ini_common);
  // Set after the clearing, which would turn both back into 0.
  r->sigma = -1.0;
  r->sigma_s = -1.0;
  return 0;
}

bool IsMerkmArtAttributiv(const mfa_fix_rec_t* rec) {
  if (rec == nullptr) return false;
  // Kind 2 is left out on purpose of the list, and a freshly reset record with kind 0 gives false
  // as well.
  switch (rec->merkm_art_2004) {
    case 1: case 3: case 4: case 5: case 6: return true;
    default: return false;
  }
}

bool CheckNstArtAttr(uint8_t nst_art_attr) { return nst_art_attr != 2; }

// Both ends belong to the range: 17 and 22 give false, 18 and 21 give true.
bool IsGruppenTyp18bis21(int32_t gruppen_typ) { return gruppen_typ >= 18 && gruppen_typ <= 21; }

}  // namespace lorvik

#undef LORVIK_DEFAULT
