// Characteristic fields K2600-K2699: measurement-uncertainty settings of gauge studies, the
// deduction table text and the computed numbers of runs.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "kfields/char_fields_rows.h"
#include "kfields/code_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "platform/os/number_text.h"

namespace lorvik {
namespace {

// Reads and writes the fields of the hundred from 2600 and describes them in one compile-time
// table. The value handlers first ask Value(fc) and stop if it declines; a get then leaves its
// text in fc.c.value, and a set parses that text into the characteristic's records. Some handlers
// reach beyond their own field: setting K2645 can change the factor of K2641, K2654 keeps a second
// copy to return to, and the run fields recompute a stored minimum even on a get. The D functions
// only fill in the module and study-type sets of a definition. K2605ToString, StringToK2605 and
// CalcMinNRuns work on plain data without a FieldCase.
constexpr double kMark = kNotEntered;  // the missing-value mark of these fields
// NaN means that the storage format has no value of its own to blank. An ordinary number could not
// say this, because it might also be a real field value; Double26 recognises the NaN with isnan.
constexpr double kNoStorageBlank = std::numeric_limits<double>::quiet_NaN();
// Storage blanks as template arguments by reference (clang 16 takes no double template parameters).
constexpr double kBlank0 = 0.0;
// Used by K2623 and K2624: a value of 1 is blank in the storage format and printed in the other
// forms.
constexpr double kBlank1 = 1.0;
// Used by K2631, where 2 is the value blanked in the storage format.
constexpr double kBlank2 = 2.0;


void FixedText(FieldCase& fc, double v, int32_t decimals) {
  std::string text;
  VariantToKFeldText(KFeldValue(v), fc.mode, fc.a.global, fc.a.DB_text, decimals, std::string(), text);
  fc.c.value = std::move(text);
}

// Doubles of the hundred. Kind: 0 missing mark, empty stores the mark; 1 missing mark, empty
// stores 0; 2 with a flag, empty stores 0 and clears it; 3 with a flag, empty clears it and keeps
// the value; 4 blank at or below 0, empty stores 0. Decimals: -1 automatic, -2 nkst + 1.
template <int Kind, int Decimals, const double& StorageBlank>
void Double26(FieldCase& fc) {
  if (!Value(fc)) return;
  double& field = *static_cast<double*>(fc.row.field(fc.rec));
  // Kinds 2 and 3 dereference this pointer without a null test, so a row of those kinds must name
  // its flag with .Presence. D26 and Q26 do so themselves; K2631 and K2651 add it by hand.
  bool* flag = fc.row.presence != nullptr ? static_cast<bool*>(fc.row.presence(fc.rec)) : nullptr;
  if (!fc.Set()) {
    // Each kind has its own sign of a missing value. With a flag (2 and 3) the number plays no
    // part, so an entered 0 is shown as 0 and only a cleared flag gives blank.
    const bool absent = Kind <= 1 ? field == kMark : Kind == 4 ? field <= 0 : !*flag;
    // The tolerance is far below the spacing of doubles near 1 or 2, so for those blanks the test
    // amounts to equality; at 0 it also takes in values up to 1e-306.
    const bool storage_blank = fc.Has(kKFStorageFormat) && !std::isnan(StorageBlank) &&
                               std::fabs(field - StorageBlank) <= 1e-306;
    if (absent || storage_blank) {
      fc.c.value.clear();
      return;
    }
    // Without a nominal record nkst counts as 0, so K2631, the row with Decimals -2, shows 1
    // decimal; with nkst 3 it shows 4.
    const int32_t nkst = Recs(fc).nom != nullptr ? Recs(fc).nom->nkst : 0;
    FixedText(fc, field, Decimals == -2 ? nkst + 1 : Decimals);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  // Results other than OK and empty input leave the field and the flag as they were and pass the
  // code on to the caller.
  if (fc.c.result == kKFOk) {
    field = v;
    if (flag != nullptr) *flag = true;
  } else if (fc.c.result == kKFEmptyInput) {
    // Kind 3 is in neither of these two lines: the old number stays in the record and only the
    // flag says that it no longer counts.
    if (Kind == 0) field = kMark;
    if (Kind == 1 || Kind == 2 || Kind == 4) field = 0;
    if (flag != nullptr) *flag = false;
    // Clearing a field is a valid set, so the empty-input code must not reach the caller as a
    // failure.
    fc.c.result = kKFOk;
  }
}

// Integer codes: the blank rule of a get, the storage blank, the empty value and the text.
struct IntRule {
  // Int26 compares this with the field number. Each row bound to Int26 needs an entry in
  // kIntRules, otherwise both get and set return without doing anything.
  int32_t k;
  // The comparison is strict: with 1, as for K2610, a code of 0 is blank and 1 is shown; with 0,
  // as for K2645, a 0 is still shown.
  int32_t blank_below;   // a value below this shows "" (INT32_MIN: never)
  int32_t storage_blank; // the value the storage format blanks (INT32_MIN: none)
  // For K2650 and K2655 this is 1, the same as their storage blank, so a blank written in the
  // storage format reads back as 1.
  int32_t empty_value;
  // Null where the number itself is the text. K2646 is null for another reason: its text also
  // depends on gc_VDA5Type, which this signature cannot carry, so Int26 calls GetK2646Text
  // directly.
  void (*display)(DB_text_t*, int32_t, std::string&);
};
constexpr IntRule kIntRules[] = {
    {2610, 1, 32, 0, GetK2610Text},          {2645, 0, 0, 0, GetK2645Text},
    {2646, 1, INT32_MIN, 0, nullptr},        {2647, 1, INT32_MIN, 0, nullptr},
    {2650, 0, 1, 1, GetK2650Text},           {2652, 0, 0, 0, GetK2652Text},
    {2655, 0, 1, 1, GetK2655Text},           {2660, 0, 0, 0, GetK2660Text},
    {2644, INT32_MIN, INT32_MIN, 0, nullptr}, {2661, INT32_MIN, 0, 0, GetK2661Text},
};

void Int26(FieldCase& fc) {
  if (!Value(fc)) return;
  const IntRule* rule = nullptr;
  for (const IntRule& r : kIntRules)
    if (r.k == fc.a.KFeldNr) rule = &r;
  if (rule == nullptr) return;
  // K2661 lives in a byte, not an int32_t, and its row has no field accessor. It must therefore
  // bypass fc.row.field and go through Fix(fc) for both reading and writing.
  const bool byte = fc.a.KFeldNr == 2661;
  int32_t* field = byte ? nullptr : static_cast<int32_t*>(fc.row.field(fc.rec));
  const int32_t code = byte ? Fix(fc).bezugsart_k2661 : *field;
  if (!fc.Set()) {
    // This test comes before the blank rule, so a code below blank_below still gets its text.
    // K2644 and K2647 have no text function and fall through to the number even when a display
    // text is asked for.
    if (fc.Has(kKFDisplayText) && (rule->display != nullptr || fc.a.KFeldNr == 2646)) {
      if (fc.a.KFeldNr == 2646)
        GetK2646Text(fc.a.DB_text, code, static_cast<uint8_t>(Fix(fc).gc_VDA5Type), fc.c.value);
      else
        rule->display(fc.a.DB_text, code, fc.c.value);
    } else if (code < rule->blank_below || (fc.a.KFeldNr == 2644 && code != 1 && code != 2)) {
      // K2610 with code 0 ends here because 0 < 1. K2644 shows 1 and 2 only, so a stored 3 also
      // gives an empty text.
      fc.c.value.clear();
      return;
    } else {
      fc.c.value = std::to_string(code);
    }
    // Runs after the text is built, so with both flags set the storage blank wins over the display
    // text: K2610 with 32 ends up empty.
    if (fc.Has(kKFStorageFormat) && code == rule->storage_blank) fc.c.value.clear();
    return;
  }
  // the display flag does not keep a set from storing here
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeInteger3, v);
  int32_t n = static_cast<int32_t>(v);
  if (fc.c.result == kKFEmptyInput) {
    // An empty text selects the default of the field, for example 1 for K2650 and 0 for K2610, and
    // then goes through the same store as a typed number.
    n = rule->empty_value;
    fc.c.result = kKFOk;
  } else if (fc.c.result != kKFOk) {
    return;
  } else if (byte && (n < 0 || n > 3)) {
    // Only the byte field is checked here; a refused number leaves the old code in place.
    fc.c.result = kKFOutOfRange;
    return;
  }
  if (byte)
    Fix(fc).bezugsart_k2661 = static_cast<uint8_t>(n);
  else
    *field = n;
  // Choosing 5 overwrites the factor of K2641, so order matters: a factor set before K2645 is
  // lost, one set afterwards stays.
  if (fc.a.KFeldNr == 2645 && n == 5) Fix(fc).k_Faktor_ErwMessunsicherheit_2641 = 1.0;
}

// K2601: the study stage, read as a double and rounded into its byte.
void Field2601(FieldCase& fc) {
  if (!Value(fc)) return;
  uint8_t& stage = Fix(fc).stadium_unsicherheitsstudie_2601;
  if (!fc.Set()) {
    if (fc.Has(kKFDisplayText))
      GetK2601Text(fc.a.DB_text, stage, fc.c.value);
    else
      fc.c.value = fc.Has(kKFStorageFormat) && stage == 2 ? std::string() : std::to_string(stage);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFEmptyInput) {
    stage = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    // The bound keeps the conversion to int64_t defined, and a NaN fails the comparison too and is
    // refused. Inside it the value is rounded and cut to its low 8 bits: 2.6 gives 3, 257 gives 1.
    if (std::fabs(v) < 2147483647.0)
      stage = static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(v)) & 0xFF);
    else
      fc.c.result = kKFOutOfRange;
  }
}

// K2605: the deduction table.
void Field2605(FieldCase& fc) {
  if (!Value(fc)) return;
  int32_t* entries = Fix(fc).gc_VDA5_substr_komponeneten_array_2605;
  if (fc.Set())
    StringToK2605(fc.c.value, entries);
  else
    K2605ToString(entries, fc.c.value);
}

// K2654: the VDA 5 version 0..3; a negative value restores the original one.
void Field2654(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  if (!fc.Set()) {
    // Blank stands for 0 in both directions, since empty input below is turned into 0 as well.
    fc.c.value = fc.Has(kKFStorageFormat) && fix.gc_VDA5Type == 0 ? std::string()
                                                                   : std::to_string(static_cast<int>(fix.gc_VDA5Type));
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeInteger3, v);
  if (fc.c.result == kKFEmptyInput) {
    v = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result != kKFOk) {
    return;
  }
  if (v < 0) {
    fix.gc_VDA5Type = fix.gc_VDA5Type_org;
    return;
  }
  // Must precede the cast, so that no number without an enumerator reaches gc_VDA5Type.
  if (v > 3) {  // the enumeration knows 0..3 only
    fc.c.result = kKFOutOfRange;
    return;
  }
  fix.gc_VDA5Type = static_cast<gc_VDA5Type_t>(static_cast<int>(v));
  // Only a set in the storage or code form moves the original. Example: 2 is set in the storage
  // form, then 3 in a plain set; a later -1 brings back 2.
  if (fc.Has(kKFStorageFormat) || fc.Has(kKFCodeForm)) fix.gc_VDA5Type_org = fix.gc_VDA5Type;
}

// K2656/K2658: the computed numbers of runs; a set stores nothing.
void FieldRuns(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  const int32_t min_runs = CalcMinNRuns(fix);
  int64_t shown = min_runs;
  if (fc.a.KFeldNr == 2656) {
    // This refresh happens on a get and on a set, because the return for sets comes further down.
    // Only the caller's text is ignored.
    fix.gc_VDA51.Exp.minNRuns = min_runs;
  } else if (fix.gc_VDA51.Exp.mode == 0 || fix.gc_VDA51.Exp.mode == 2 || fix.gc_VDA51.Exp.mode == 3) {
    // saturating: the product of five counts may leave even 64 bits
    shown = 1;
    // Multiplies all five counts: 2 trials, 10 parts, 1 gage, 3 operators and 1 for stab_n give
    // 60. This branch leaves minNRuns alone.
    for (int32_t f : {fix.trials_r, fix.parts_n, fix.gage_n, fix.operators_k, fix.stab_n}) {
      // The sign has to be worked out before the multiplication, because on overflow the builtin
      // leaves a wrapped result in shown.
      const bool negative = (f < 0) != (shown < 0);
      if (__builtin_mul_overflow(shown, int64_t{f}, &shown)) {
        shown = negative ? INT64_MIN : INT64_MAX;
        break;
      }
    }
  } else {
    fix.gc_VDA51.Exp.minNRuns = min_runs;
    // The sum is formed in 64 bits so that a large minimum plus the additional runs cannot
    // overflow: 30 and 16 give 46.
    shown = int64_t{min_runs} + fix.gc_VDA51.Exp.addNRuns;
  }
  if (fc.Set()) return;
  shown = std::clamp<int64_t>(shown, INT32_MIN, INT32_MAX);
  // K2658 is left out of the storage format whatever its value, while K2656 is left out only when
  // it is not positive.
  const bool blank = fc.Has(kKFStorageFormat) && (fc.a.KFeldNr == 2658 || shown <= 0);
  fc.c.value = blank ? std::string() : std::to_string(shown);
}

// K2657: additional runs; a value of 0 or below stores 0 and answers 4.
void Field2657(FieldCase& fc) {
  if (!Value(fc)) return;
  int32_t& add = Fix(fc).gc_VDA51.Exp.addNRuns;
  if (!fc.Set()) {
    // 16 is the count the storage format leaves blank; the other forms print it.
    fc.c.value = fc.Has(kKFStorageFormat) && add == 16 ? std::string() : std::to_string(add);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeInteger, v);
  if (fc.c.result == kKFEmptyInput) {
    add = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    // The field changes although the set reports a failure: after an input of -5 the count is 0
    // and the caller sees kKFOutOfRange.
    if (v <= 0) {
      add = 0;
      fc.c.result = kKFOutOfRange;
    } else {
      add = static_cast<int32_t>(v);
    }
  }
}

// K2648: the components' description (the record keeps 80 bytes of it).
void Field2648(FieldCase& fc) {
  if (!Value(fc)) return;
  MU_Komponentenbeschreibung_t& d = Fix(fc).MU_Komponentenbeschreibung_2648;
  if (fc.Set())
    d.Set(fc.c.value);
  else
    fc.c.value = d.Get();
}

// ---- definition extras ----
void Modules30(FieldCase& fc) { ModulesThirty(fc); }
// The types in more come on top of the nine common ones, so DB9_55 passes ten in all.
void B9(FieldCase& fc, std::initializer_list<int> more = {}) {
  StudyTypes(fc, {1, 2, 3, 56, 72, 73, 90, 91, 93});
  for (int m : more) fc.c.sub_types.set(static_cast<size_t>(m));
  ModulesThirty(fc);
}
void D2601(FieldCase& fc) {
  ModulesThirty(fc);
  StudyTypes(fc, {1, 2, 3, 22, 72, 73, 81, 90, 91, 93, 94, 98, 99, 103, 104, 108});
}
void D2605(FieldCase& fc) {
  ModulesThirty(fc);
  StudyTypes(fc, {55, 56});
}
void DB9_55(FieldCase& fc) { B9(fc, {55}); }
void D2611(FieldCase& fc) {
  B9(fc);
  fc.c.k2610_types = 463;
}
void D2612(FieldCase& fc) {
  B9(fc);
  fc.c.k2610_types = 479;
}
void D464_55(FieldCase& fc) {
  B9(fc, {55});
  fc.c.k2610_types = 464;
}
void D2625(FieldCase& fc) {
  B9(fc, {55, 57});
  fc.c.k2610_types = 464;
}
void D2628(FieldCase& fc) {
  B9(fc);
  fc.c.k2610_types = 464;
}
void D2630(FieldCase& fc) {
  ModulesThirty(fc);
  StudyTypes(fc, {1, 2, 3, 51, 56, 72, 73, 90, 91, 93, 94, 98, 99, 100});
}
// Unlike most of its neighbours it does not call ModulesThirty, so the module set stays as the
// caller left it; D2642 and D2652 do the same.
void D2640(FieldCase& fc) { StudyTypes(fc, {55, 57}); }
void D2642(FieldCase& fc) { StudyTypes(fc, {1, 55}); }
void D2643(FieldCase& fc) {
  ModulesThirty(fc);
  StudyTypes(fc, {55, 57, 104, 108});
}
// For fields that belong to the modules but to no study type: the reset drops whatever types were
// set before.
void DEmpty30(FieldCase& fc) {
  ModulesThirty(fc);
  fc.c.sub_types.reset();
}
void D2645(FieldCase& fc) {
  ModulesThirty(fc);
  StudyTypes(fc, {52, 55, 57, 104, 108});
}
void D2648(FieldCase& fc) {
  ModulesThirty(fc);
  StudyTypes(fc, {1, 2, 3, 22, 55, 72, 73, 90, 91, 93});
}
void D2652(FieldCase& fc) { StudyTypes(fc, {108}); }
void D100(FieldCase& fc) {
  ModulesThirty(fc);
  StudyTypes(fc, {100});
}
// Builds its own module set of 10 and 20 and leaves ModulesThirty out; the reset comes first so
// that no earlier module remains.
void D2670(FieldCase& fc) {
  fc.c.modul.reset();
  fc.c.modul.set(10);
  fc.c.modul.set(20);
  fc.c.sub_types.reset();
}

#define SD (kResetESet | kResetEDef)
#define S (kResetESet)
// FN may be a template with commas in its argument list. The callers wrap it in parentheses,
// otherwise the preprocessor would split it into several macro arguments.
#define DBL(K, F, FN, COL) CFN(K, COL, kKFTypeDouble, 8, FN, FIX_FIELD(F), KStore::F64, kHolderNom).Table(kKFTableMerkmalZus)
#define A26(K, F, COL) DBL(K, F, (Double26<0, 10, kNoStorageBlank>), COL)
#define B26(K, F, COL) DBL(K, F, (Double26<0, -1, kNoStorageBlank>), COL)
#define C26(K, F, COL) DBL(K, F, (Double26<1, -1, kNoStorageBlank>), COL)
// F##_b derives the flag from the field name, U_cal_2630 giving U_cal_2630_b, so the record must
// have a bool of exactly that name.
#define D26(K, F, COL) DBL(K, F, (Double26<2, -1, kNoStorageBlank>), COL).Presence(FIX_FIELD(F##_b))
#define Q26(K, F, COL) DBL(K, F, (Double26<3, 5, kNoStorageBlank>), COL).Presence(FIX_FIELD(F##_b))
#define INT26(K, F, COL) CFN(K, COL, kKFTypeInteger3, 4, Int26, FIX_FIELD(F), KStore::I32, kHolderFix).Table(kKFTableMerkmalZus)
// These rows have neither accessor nor store type, so FN must find its data through Fix(fc); a
// handler that calls fc.row.field cannot be used here.
#define FIX26(K, FN, LEN, COL) CFN(K, COL, kKFTypeInteger3, LEN, FN, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus)

// clang-format off
constexpr auto kChar2600 = std::to_array<FieldDef>({
  CFN(2601, "ME_2601", kKFTypeByte, 1, Field2601, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus).Reset(SD).Def(D2601),
  // the deduction table reports its width with or without the record
  CFN(2605, "ME_2605", kKFTypeText, 255, Field2605, nullptr, KStore::None, kHolderMerkmal).Table(kKFTableMerkmalZus).Def(D2605),
  INT26(2610, T_u_methode_2610, "ME_2610").Def(DB9_55),
  A26(2611, T_alpha_teil_2611, "ME_2611").Reset(SD).Def(D2611),
  A26(2612, T_alpha_normal_2612, "ME_2612").Reset(SD).Def(D2612),
  DBL(2613, T_u_alpha_2613, (Double26<0, 10, kBlank0>), "ME_2613").Reset(SD).Def(D464_55),
  B26(2615, Pruefmittel_L_anz_2615, "ME_2615").Def(DB9_55),
  C26(2617, Werkstueck_temperatur_2617, "ME_2617").Def(D2612),
  C26(2618, Pruefmittel_temperatur_2618, "ME_2618").Def(D2612),
  DBL(2619, mittlere_temperatur_2619, (Double26<1, -1, kBlank0>), "ME_2619").Def(D464_55),
  C26(2620, extreme_temperatur_2620, "ME_2620").Def(D464_55),
  A26(2621, T_u_alpha_teil_2621, "ME_2621").Reset(SD).Def(D464_55),
  A26(2622, T_u_alpha_normal_2622, "ME_2622").Reset(SD).Def(D464_55),
  DBL(2623, T_u_T_teil_2623, (Double26<0, 10, kBlank1>), "ME_2623").Reset(SD).Def(D464_55),
  DBL(2624, T_u_T_normal_2624, (Double26<0, 10, kBlank1>), "ME_2624").Reset(SD).Def(D464_55),
  C26(2625, T_maxd_workpc_gage_2625, "ME_2625").Def(D2625),
  C26(2626, T_maxd_workpc_ref_2626, "ME_2626").Def(D464_55),
  C26(2627, T_maxd_vw_em_2627, "ME_2627").Def(D464_55),
  A26(2628, T_alpha_vw_em_2628, "ME_2628").Reset(SD).Def(D2628),
  D26(2630, U_cal_2630, "ME_2630").Reset(SD).Fmt(1).Def(D2630),
  DBL(2631, k_cal_2631, (Double26<2, -2, kBlank2>), "ME_2631").Presence(FIX_FIELD(k_cal_2631_b)).Holder(kHolderFix).Reset(SD).Def(D2630),
  B26(2632, L_delta_teil_normal_2632, "ME_2632").Def(DB9_55),
  B26(2633, L_normal_t20_2633, "ME_2633").Def(DB9_55),
  D26(2640, ErwMessunsicherheit_2640, "ME_2640").Reset(S).Def(D2640),
  DBL(2641, k_Faktor_ErwMessunsicherheit_2641, (Double26<4, -1, kNoStorageBlank>), "ME_2641").Reset(S).Def(D2640).PlainDouble().PlainBlankAtOrBelow(0),
  D26(2642, Messunsicherheit_u_2642, "ME_2642").Reset(S).Def(D2642),
  D26(2643, Fehlergrenzwert_a_2643, "ME_2643").Reset(S).Def(D2643),
  INT26(2644, Einflussgroessen_unabhaengig_2644, "ME_2644").Def(DEmpty30),
  INT26(2645, Komponente_methode_2645, "ME_2645").Def(D2645),
  INT26(2646, Komponente_art_2646, "ME_2646").ReadOnly().Def(Modules30),
  INT26(2647, uebernahme_gc_typ_2647, "ME_2647").Def(DEmpty30),
  CFN(2648, "ME_2648", kKFTypeText, 255, Field2648, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus).Def(D2648),
  INT26(2650, gc_VDA51.CMS.mode, "ME_2650").Reset(SD),
  DBL(2651, gc_VDA51.CMS.MPE, (Double26<2, -1, kNoStorageBlank>), "ME_2651").Presence(FIX_FIELD(gc_VDA51.CMS.MPE_b)).Holder(kHolderFix).Reset(S),
  INT26(2652, gc_VDA51.Exp.mode, "ME_2652").Def(D2652),
  FIX26(2654, Field2654, 1, "ME_2654"),
  INT26(2655, gc_VDA51.LIN.Adj, "ME_2655").Reset(SD),
  FIX26(2656, FieldRuns, 4, "ME_2656"),
  FIX26(2657, Field2657, 4, "ME_2657"),
  FIX26(2658, FieldRuns, 4, "ME_2658"),
  INT26(2660, gc_VDA51.mode, "ME_2660").Reset(SD),
  CFN(2661, "ME_2661", kKFTypeInteger3, 1, Int26, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus).Reset(S).Def(D100),
  Q26(2662, quantil_x00135_K2662, "ME_2662").Reset(SD).Def(D100),
  Q26(2663, quantil_x50_K2663, "ME_2663").Reset(SD).Def(D100),
  Q26(2664, quantil_x99865_K2664, "ME_2664").Reset(SD).Def(D100),
  Q26(2670, gutanteil_2670, "ME_2670").Reset(SD).Def(D2670),
});
// clang-format on

constexpr FieldIndex<100> kIndex2600 = MakeFieldIndex<100>(2600, kChar2600);

}  // namespace

// Entries must point to at least five values. Those at or below 0 are left out without a
// placeholder, so {3, 0, 5, 0, 0} gives "3/5" and the positions are not kept.
void K2605ToString(const int32_t* Entries, std::string& Text) {
  Text.clear();
  for (int i = 0; i < 5; ++i) {
    if (Entries[i] <= 0) continue;
    if (!Text.empty()) Text += '/';
    Text += std::to_string(Entries[i]);
  }
}

// Accepted items fill Entries from index 0 without gaps, and refused ones are skipped silently:
// "7//x/12.6" stores 7 and 13. Entries needs room for five values.
void StringToK2605(const std::string& Text, int32_t* Entries) {
  int next = 0;
  size_t start = 0;
  while (start <= Text.size() && next < 5) {  // a sixth accepted item has no entry: ignored
    const size_t slash = Text.find('/', start);
    const std::string item = Text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Moving one past the end is what stops the loop after the last item. A start equal to the
    // size is still processed; it is the empty item after a trailing slash.
    start = slash == std::string::npos ? Text.size() + 1 : slash + 1;
    // The character filter refuses spaces and words such as "inf" or "nan" before the number
    // reader sees them.
    if (item.empty() || item.find_first_not_of("0123456789+-.eE") != std::string::npos) continue;
    double v = 0;
    // Written as !(v > 0) so that a NaN would be refused too; the upper bound keeps the rounded
    // value within int32_t.
    if (os::ReadDouble(item, v) != os::NumberRead::Ok || !(v > 0) || v >= 2147483647.0) continue;
    Entries[next++] = static_cast<int32_t>(std::nearbyint(v));
  }
}

// A factor with a count of 1 adds nothing. With 10 parts, 3 operators and 1 each for gage_n and
// stab_n the terms are 9, 2, 0 and 0, so the result is 1 + 11 + 18 = 30. trials_r plays no part.
int32_t CalcMinNRuns(const mfa_fix_rec_t& fix) {
  const int64_t d[4] = {int64_t{fix.parts_n} - 1, int64_t{fix.operators_k} - 1, int64_t{fix.gage_n} - 1,
                        int64_t{fix.stab_n} - 1};
  // 1 + the single terms + the pairwise products, in 64 bits: large counts clamp, never wrap
  int64_t sum = 1;
  for (int i = 0; i < 4; ++i) sum += d[i];
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) sum += d[i] * d[j];
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// K2602 to K2604 are examples of numbers in the hundred that have no row.
const FieldDef* FindChar2600(int32_t k) { return kIndex2600.Find(k); }

// The pointers refer to the constexpr table itself, so the caller neither owns nor frees the rows.
void AppendChar2600Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2600) rows.push_back(&r);
}

}  // namespace lorvik

#undef A26
#undef B26
#undef C26
#undef D26
#undef DBL
#undef FIX26
#undef INT26
#undef Q26
#undef S
#undef SD
