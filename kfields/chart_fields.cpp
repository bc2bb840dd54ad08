// Control-chart and capability fields K8000-K8999: the row table, the limit pairs, the extras of
// the definition and the fields with rules of their own.
#include "kfields/chart_fields.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/bits.h"
#include "core/module_keys.h"
#include "datamodel/kernel_records.h"
#include "kfields/chart_type_text.h"
#include "kfields/code_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "kfields/range_rules.h"
#include "numerics/stat_records.h"

namespace lorvik {
namespace {

// The three records behind the range; the frame's record is this bundle.
struct ChartRecs {
  merkmal_rec_t* m;
  mfa_fix_rec_t* f;
  mfa_rec_t* mfa;
};
ChartRecs& ChartRecsOf(void* rec) { return *static_cast<ChartRecs*>(rec); }
ChartRecs& ChartRecsOf(const FieldCase& fc) { return ChartRecsOf(fc.rec); }

constexpr double kNoValue = -1e307;  // the marker of a capability limit without value

// ---- limits: value and validity byte, checked against a partner ----
// The row names both (its field and presence); a validity byte of a bool field holds 0 or 1 too.
struct Limit {
  double* value;
  uint8_t* valid;
};
Limit LimitOf(const FieldDef& row, void* rec) {
  return {static_cast<double*>(row.field(rec)), static_cast<uint8_t*>(row.presence(rec))};
}
const FieldDef* ChartRow(int32_t k);

enum class Order : uint8_t { None, Below, Above };  // the new value lies below/above the partner
enum class Check : uint8_t { Always, UnlessChartType, UnlessStorageOrBit39 };
enum class Decimals : uint8_t { Auto, CharacteristicDecimals, Three };

struct LimitRule {
  int32_t k;
  int32_t partner;  // 0: none
  Order order;
  Check check;
  Decimals decimals;
};

// clang-format off
constexpr LimitRule kLimits[] = {
  {8006, 0, Order::None, Check::Always, Decimals::Auto},
  {8007, 0, Order::None, Check::Always, Decimals::Auto},
  {8011, 0, Order::None, Check::Always, Decimals::Auto},
  {8012, 8013, Order::Below, Check::UnlessChartType, Decimals::Auto},
  {8013, 8012, Order::Above, Check::UnlessChartType, Decimals::Auto},
  {8014, 8015, Order::Below, Check::Always, Decimals::Auto},
  {8015, 8014, Order::Above, Check::Always, Decimals::Auto},
  {8111, 0, Order::None, Check::Always, Decimals::Auto},
  {8112, 8113, Order::Below, Check::Always, Decimals::Auto},
  {8113, 8112, Order::Above, Check::Always, Decimals::Auto},
  {8114, 8115, Order::Below, Check::Always, Decimals::Auto},
  {8115, 8114, Order::Above, Check::Always, Decimals::Auto},
  {8610, 8611, Order::Below, Check::UnlessStorageOrBit39, Decimals::CharacteristicDecimals},
  {8611, 8610, Order::Above, Check::UnlessStorageOrBit39, Decimals::CharacteristicDecimals},
  {8613, 0, Order::None, Check::Always, Decimals::Three},
};
// clang-format on

const LimitRule* FindLimit(int32_t k) {
  for (const LimitRule& l : kLimits)
    if (l.k == k) return &l;
  return nullptr;
}

// An empty text clears the limit (0, not valid, result 0); a text that is no number leaves it
// (0x10000); a value on the wrong side of its valid partner leaves it (64).
void LimitField(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  const LimitRule& rule = *FindLimit(fc.row.k);
  ChartRecs& r = ChartRecsOf(fc);
  const Limit self = LimitOf(fc.row, fc.rec);
  KFeldCells& c = fc.c;
  if (!fc.Set()) {
    if (*self.valid == 0) {
      c.value.clear();
      return;
    }
    int32_t decimals = -1;
    if (rule.decimals == Decimals::Three) {
      decimals = 3;
    } else if (rule.decimals == Decimals::CharacteristicDecimals && r.mfa->nkstb) {
      decimals = r.mfa->nkst + (fc.Has(kKFStorageFormat) || fc.Has(kKFCodeForm) ? 2 : 0);
    }
    c.value = DoubleText(fc, *self.value, decimals);
    return;
  }
  if (c.value.empty()) {
    *self.value = 0;
    *self.valid = 0;
    // the variation chart's central line reports the cleared text as empty input
    c.result = fc.row.k == 8111 ? kKFEmptyInput : kKFOk;
    return;
  }
  double v = 0;
  c.result = ReadDouble(c.value, v);
  if (c.result != kKFOk) return;
  bool check = rule.partner != 0;
  if (rule.check == Check::UnlessChartType) {
    const uint8_t art = r.f->lagekarte_art_f;
    check = check && art != 10 && art != 20 && art != 30;
  } else if (rule.check == Check::UnlessStorageOrBit39) {
    check = check && !fc.Has(kKFStorageFormat) && !fc.Has(kKFCodeForm);
  }
  if (check) {
    const Limit partner = LimitOf(*ChartRow(rule.partner), fc.rec);
    if (*partner.valid != 0 && ((rule.order == Order::Below && v >= *partner.value) ||
                                (rule.order == Order::Above && v <= *partner.value))) {
      c.result = kKFLimitOrder;
      return;
    }
  }
  *self.value = v;
  *self.valid = 1;
}

// K8010, K8110: the chart-type texts; an empty text changes nothing.
void ChartTypeField(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  const bool location = fc.row.k == 8010;
  if (!fc.Set()) {
    GetChartTypeText(fc.c.value, ChartRecsOf(fc).f, fc.a.global, location, fc.mode, fc.a.DB_text);
  } else if (!fc.c.value.empty()) {
    fc.c.result = SetChartTypeText(fc.c.value, ChartRecsOf(fc).f, location);
  }
}

// K8500: the subgroup size, mirrored into its copy after every set attempt.
void SubgroupSize(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  ServeNumberRow(fc);
  if (fc.Set()) ChartRecsOf(fc).f->nst_8500_f = ChartRecsOf(fc).f->nst;
}

// K8501: the subgroup type, mirrored likewise.
void SubgroupType(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  NumberOrDisplayRule(fc);
  if (fc.Set()) ChartRecsOf(fc).f->stichpr_art_8501_f = ChartRecsOf(fc).f->stichpr_art_8501;
}

// An integer whose storage text is empty below `lowest`, and that an empty text sets to `empty`.
template <int32_t Lowest, int32_t Empty>
void IntegerWithBlank(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  int32_t& field = *static_cast<int32_t*>(fc.row.field(fc.rec));
  if (!fc.Set()) {
    fc.c.value = fc.Has(kKFStorageFormat) && field < Lowest ? std::string() : std::to_string(field);
  } else if (fc.c.value.empty()) {
    field = Empty;
  } else {
    ServeNumberRow(fc);
  }
}

// K8519: fine-tolerance control, read as a number, held as 0 or 1.
void FineToleranceControl(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  uint8_t& field = ChartRecsOf(fc).f->ft_regel_aktiv_8519;
  KFeldCells& c = fc.c;
  if (!fc.Set()) {
    if (fc.Has(kKFDisplayText))
      GetK8519Text(fc.a.DB_text, field, c.value);
    else if (field >= 2 || (field == 0 && fc.Has(kKFStorageFormat)))
      c.value.clear();
    else
      c.value = std::to_string(field);
    return;
  }
  double v = 0;
  c.result = ReadDouble(c.value, v);
  if (c.result != kKFOk) return;
  if (v != 0 && v != 1) {
    c.result = kKFOutOfRange;
    return;
  }
  field = static_cast<uint8_t>(v);
}

// K8520-K8525: capability presets; 0 and below show empty, an empty text sets 0.
void Capability(FieldCase& fc) {
  ServeDouble(fc, 0, [](const FieldCase& f, double v) { return v <= 0 ? std::string() : DoubleText(f, v, -1); });
}

// K8526-K8528: fine-tolerance limits; the marker stands for no value.
void MarkedLimit(FieldCase& fc) {
  ServeDouble(fc, kNoValue,
              [](const FieldCase& f, double v) { return v > kNoValue ? DoubleText(f, v, -1) : std::string(); });
}

// K8530, K8540: first-sample verdicts 0 to 2 in a SmallInt.
void Verdict(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  int16_t& field = *static_cast<int16_t*>(fc.row.field(fc.rec));
  KFeldCells& c = fc.c;
  if (!fc.Set()) {
    if (fc.Has(kKFDisplayText))
      GetK8530Text(fc.a.DB_text, field, fc.row.k, c.value);
    else
      c.value = std::to_string(field);
    return;
  }
  int64_t code = 0;
  c.result = KFeldTextToIntegerInRange(c.value, 0, 2, code);
  if (c.result == kKFOk) field = static_cast<int16_t>(code);
}

// K8531, K8532: recorded capability with two decimals; an empty text sets 0.
void RecordedCapability(FieldCase& fc) {
  ServeDouble(fc, 0, [](const FieldCase& f, double v) { return DoubleText(f, v, 2); });
}

// K8612: the buffer size shows 0 as empty in every format.
void BufferSize(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  const uint8_t field = ChartRecsOf(fc).m->Puffer_8612;
  if (!fc.Set())
    fc.c.value = field == 0 ? std::string() : std::to_string(field);
  else
    ServeNumberRow(fc);
}

// ---- accepted codes and display texts ----
bool AcceptAbove0(int64_t v) { return v > 0; }
bool Accept8501(int64_t v) { return v == 0 || v == 1 || v == 10; }
bool Accept8503(int64_t v) { return v >= 0 && v <= 2; }
void Display8501(FieldCase& fc, int64_t code) { GetK8501Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display8503(FieldCase& fc, int64_t code) { GetK8503Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }

// ---- row builders ----
#define FIX(F) [](void* r) -> void* { return &ChartRecsOf(r).f->F; }
#define MERK(F) [](void* r) -> void* { return &ChartRecsOf(r).m->F; }
#define EMPB(F) [](void* r) -> void* { return &ChartRecsOf(r).m->EMPB_Zus_Daten_rec.F; }
// A limit's value and validity byte; a plain get of a limit whose decimals need no other field
// skips the frame.
#define LIMIT(K, COL, TBL, REC, V, B) RuleRow(K, COL, kKFTypeDouble, 8, TBL, LimitField, REC(V)).Presence(REC(B))
#define DBL(K, F, COL, TBL, FN) RuleRow(K, COL, kKFTypeDouble, 8, TBL, FN, FIX(F), KStore::F64)

// The rows name their tables by letter; the letters are known inside this namespace only.
namespace chart_rows {
using namespace kf_table_letters;

// clang-format off
constexpr auto kChartRows = std::to_array<FieldDef>({
  LIMIT(8006, "EGLAGUIG", E, FIX, uag_f, uagb_f).PlainDouble(),
  LIMIT(8007, "EGLAGOIG", E, FIX, oag_f, oagb_f).PlainDouble(),
  RuleRow(8010, "EGLAGART", kKFTypeByte, 1, E, ChartTypeField),
  LIMIT(8011, "EGLAGMITTE", E, FIX, mwline_f, mwlineb_f).PlainDouble(),
  LIMIT(8012, "EGLAGUEG", E, FIX, ueg_f, uegb_f).PlainDouble(),
  LIMIT(8013, "EGLAGOEG", E, FIX, oeg_f, oegb_f).PlainDouble(),
  LIMIT(8014, "EGLAGUWG", E, FIX, uwg_f, uwgb_f).PlainDouble(),
  LIMIT(8015, "EGLAGOWG", E, FIX, owg_f, owgb_f).PlainDouble(),
  RuleRow(8110, "EGSTRART", kKFTypeByte, 1, E, ChartTypeField),
  LIMIT(8111, "EGSTRMITTE", E, FIX, mwline_s_f, mwlineb_s_f).PlainDouble(),
  LIMIT(8112, "EGSTRUEG", E, FIX, ueg_s_f, uegb_s_f).PlainDouble(),
  LIMIT(8113, "EGSTROEG", E, FIX, oeg_s_f, oegb_s_f).PlainDouble(),
  LIMIT(8114, "EGSTRUWG", E, FIX, uwg_s_f, uwgb_s_f).PlainDouble(),
  LIMIT(8115, "EGSTROWG", E, FIX, owg_s_f, owgb_s_f).PlainDouble(),
  RuleRow(8500, "MEUMFPROZ", kKFTypeInteger, 4, M, SubgroupSize, FIX(nst), KStore::I32).Accept(AcceptAbove0),
  RuleRow(8501, "MEGLEITSTUMF", kKFTypeByte, 1, M, SubgroupType, FIX(stichpr_art_8501), KStore::U8)
      .Accept(Accept8501).Display(Display8501),
  RuleRow(8502, "MESTIFREQT", kKFTypeText, 80, M, TextLessOneRule, MERK(stichpr_freq_8502), KStore::None,
           CheckedLen<80, sizeof(merkmal_rec_t::stichpr_freq_8502) / sizeof(char16_t)>()),
  RuleRow(8503, "METRANSART", kKFTypeByte, 1, M, NumberOrDisplayRule, FIX(stichpr_art_attr_8503), KStore::U8)
      .Accept(Accept8503).Display(Display8503),
  RuleRow(8504, "MESTIFREQ", kKFTypeInteger3, 4, M, IntegerWithBlank<-1, 0>, MERK(StprHaeufig_8504), KStore::I32),
  RuleRow(8505, "MEUMFPROZ", kKFTypeInteger, 4, M, NumberOrDisplayRule, FIX(nst), KStore::I32),
  RuleRow(8507, "MEANZMESSGC", kKFTypeInteger3, 4, M, IntegerWithBlank<0, -1>, MERK(SchrittweiteSkipLot_8507),
           KStore::I32),
  RuleRow(8519, "ME_8519", kKFTypeByte, 1, Z, FineToleranceControl),
  DBL(8520, c_soll_f, "MEVORGCP", M, Capability).PlainDouble().PlainBlankAtOrBelow(0),
  DBL(8521, ck_soll_f, "MEVORGCPK", M, Capability).PlainDouble().PlainBlankAtOrBelow(0),
  DBL(8522, c_gefixt_8522, "MECPFIX", M, Capability).PlainDouble().PlainBlankAtOrBelow(0),
  DBL(8523, ck_gefixt_8523, "MECPKFIX", M, Capability).PlainDouble().PlainBlankAtOrBelow(0),
  DBL(8524, ci_soll_f, "ME_8524", Z, Capability).PlainDouble().PlainBlankAtOrBelow(0),
  DBL(8525, c_nk_soll_f, "ME_8525", Z, Capability).PlainDouble().PlainBlankAtOrBelow(0),
  DBL(8526, ft_eignungs_grenzwert_8526, "ME_8526", Z, MarkedLimit).PlainDouble().PlainBlankAtOrBelow(kNoValue),
  DBL(8527, ft_grenzwert_8527, "ME_8527", Z, MarkedLimit).PlainDouble().PlainBlankAtOrBelow(kNoValue),
  DBL(8528, ft_grenz_korr_koeff_8528, "ME_8528", Z, MarkedLimit).PlainDouble().PlainBlankAtOrBelow(kNoValue),
  RuleRow(8530, "ME_8530", kKFTypeByte, 2, M, Verdict, EMPB(Prozess_8530)),
  RuleRow(8531, "ME_8531", kKFTypeDouble, 8, M, RecordedCapability, EMPB(Cp_EMPB_8531)).PlainDouble(2),
  RuleRow(8532, "ME_8532", kKFTypeDouble, 8, M, RecordedCapability, EMPB(Cpk_EMPB_8532)).PlainDouble(2),
  RuleRow(8540, "ME_8540", kKFTypeByte, 2, M, Verdict, EMPB(Bewertung_8540)),
  RuleRow(8600, "MEKORRSTRAT", kKFTypeByte, 1, M, NumberOrDisplayRule, MERK(Korr_strat_8600), KStore::U8)
      .Empty(KEmpty::EQ0).EmptyIsZero(),
  LIMIT(8610, "MEUKG", M, MERK, UKG_8610, UKGB),
  LIMIT(8611, "MEOKG", M, MERK, OKG_8611, OKGB),
  RuleRow(8612, "MEPUFFERSIZE", kKFTypeByte, 1, M, BufferSize, MERK(Puffer_8612), KStore::U8).EmptyIsZero(),
  LIMIT(8613, "MEKORRZIEL", M, MERK, Korr_zielwert_8613, Korr_zielwertB).PlainDouble(3),
});
// clang-format on
}  // namespace chart_rows

constexpr FieldIndex<1000> kChartIndex = MakeFieldIndex<1000>(8000, chart_rows::kChartRows);

const FieldDef* ChartRow(int32_t k) { return kChartIndex.Find(k); }

// ---- what a definition adds: module, characteristic-type and study-type sets, format type and
// the reset flags ----
struct Extras {
  int32_t lo, hi;
  const char* modules;  // nil: every module key
  uint8_t kinds;        // bits of the characteristic types (0x7F: all)
  const char* studies;  // nil: the start set
  int8_t format_type;
  bool reset_evaluation, reset_control;
};
constexpr const char* kCharts = "20 26 27 30 40 70 80 90";
constexpr const char* kCorrection = "20 26 27 40 70 80 90";
// clang-format off
constexpr Extras kExtras[] = {
  {8006, 8007, kCharts, 0x7F, nullptr, 0, true, false},
  {8010, 8015, kCharts, 0x7F, nullptr, 2, true, false},
  {8110, 8115, kCharts, 0x7F, nullptr, 2, true, false},
  {8500, 8500, "1 10 20 26 27 30 40 60 70 80 90", 0x7F, "93 100", 1, true, true},
  {8501, 8501, "20 26 27 30 40 60 70 80 90", 0x7F, "93", 1, true, true},
  {8502, 8502, "20 26 27 30 40 60 70 80 90", 0x7F, "93", 2, false, false},
  {8503, 8503, "10 20 26 27 40 60 70 80 90", 0x5A, nullptr, 2, true, true},
  {8504, 8504, kCharts, 0x7F, "93", 2, false, true},
  {8505, 8505, "20 26 27 40 60 70 80 90", 0x42, nullptr, 2, false, false},
  {8507, 8507, kCorrection, 0x7F, nullptr, 2, false, true},
  {8519, 8519, "30", 0x7F, "100", 0, false, false},
  {8520, 8523, nullptr, 0x7F, nullptr, 2, true, false},
  {8524, 8525, nullptr, 0x7F, nullptr, 0, false, false},
  {8526, 8526, "30", 0x7F, "99", 0, false, false},
  {8527, 8528, "30", 0x7F, "100", 0, false, false},
  {8530, 8530, "60", 0x7F, nullptr, 0, true, false},
  {8531, 8532, nullptr, 0x7F, nullptr, 0, true, false},
  {8540, 8540, "60", 0x7F, nullptr, 0, true, false},
  {8600, 8613, kCorrection, 0x7F, nullptr, 2, false, false},
};
// clang-format on

template <size_t N>
void FillSet(std::bitset<N>& set, const char* numbers) {
  set.reset();
  for (const char* p = numbers; *p != '\0';) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) break;
    set.set(static_cast<size_t>(v));
    p = end;
  }
}

void ApplyExtras(int32_t k, uint64_t flags, KFeldCells& c) {
  for (const Extras& e : kExtras) {
    if (k < e.lo || k > e.hi) continue;
    c.reset_auswertung = e.reset_evaluation;
    c.reset_ablaufsteuerung = e.reset_control;
    if (!HasAllBits64(flags, kKFDefinition)) return;
    if (e.modules != nullptr) FillSet(c.modul, e.modules);
    c.merkmal_art = merkmalsart_set_t(e.kinds);
    if (e.studies != nullptr) FillSet(c.sub_types, e.studies);
    c.format_type = e.format_type;
    return;
  }
}

void RunChartCase(KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c) {
  const FieldDef* row = kChartIndex.Find(a.KFeldNr);
  RunRangeRow(row, a, flags, mode, rec, c);
  if (row != nullptr) ApplyExtras(row->k, flags, c);
}

uint8_t* LoadedBits8000(void* rec) { return ChartRecsOf(rec).m->FieldLoaded_8000; }

// K8520 names its VDA 5 variants in context 30.
void ChartNameVariant(const KFeldArgs& a, uint64_t flags, int32_t& variant, uint8_t& use_variant) {
  if (a.KFeldNr != 8520 || a.modul_key != kModulMeasurementSystem || a.Direction != 0 || a.mfa_fix == nullptr ||
      HasAllBits64(flags, kKFFurtherName))
    return;
  const gc_VDA5Type_t t = a.mfa_fix->gc_VDA5Type;
  if (t != gc_VDA51_c && t != gc_VDA52_c) return;
  variant = a.NameVariant + 100000;
  use_variant = 1;
}

}  // namespace

int32_t KFeld8000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode) {
  ChartRecs recs{a.merkmal, a.mfa_fix, a.mfa};
  if (a.merkmal == nullptr || a.mfa_fix == nullptr || a.mfa == nullptr) flags &= ~kKFValueFlags;
  if (a.merkmal != nullptr && ServePlainGet(kChartIndex.Find(a.KFeldNr), a, flags, mode, &recs, false)) return kKFOk;
  RangeFrame range;
  range.rec = a.merkmal != nullptr ? &recs : nullptr;
  range.loaded_bits = LoadedBits8000;
  range.output_level = 3;
  range.start_table = a.KFeldNr < 8500 ? kKFTableEgAend : kKFTableMain;
  range.writes_output_kind = false;
  // an unknown number keeps the caller's reset flags; the definition leaves availability to flag 8
  range.clear_reset_when_unavailable = false;
  range.reset_needs_available = true;
  range.definition_sets_available = false;
  range.names_take_subkey = false;
  range.name_variant = ChartNameVariant;
  range.run_case = RunChartCase;
  return RunRangeFrame(range, a, flags, mode);
}

std::vector<const FieldDef*> ChartFieldRows() { return RowPointers(chart_rows::kChartRows); }

}  // namespace lorvik

#undef DBL
#undef EMPB
#undef FIX
#undef LIMIT
#undef MERK
