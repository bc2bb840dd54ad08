// Characteristic fields K2200-K2299: process variation and average, gauge-study settings, master
// data, drawing and its reference points, attachments, reference and calibration parts.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/sys_record.h"
#include "kfields/char_fields_rows.h"
#include "kfields/code_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "platform/os/number_text.h"

namespace lorvik {
namespace {



// When a double shows "": below 0, at the no-value double, at or below -1e76, at or below 0.
enum Blank : int { kBelowZero, kAtNoValue, kMissingMark, kNotPositive };

// The rules differ at their edges: a stored 0 is shown under kBelowZero but blank under the
// default rule, and kMissingMark also catches values somewhat above the -1e77 that emptying
// stores.
bool Blanks(int blank, double v) {
  switch (blank) {
    case kBelowZero: return v < 0;
    case kAtNoValue: return v == kNotEntered;
    case kMissingMark: return v <= -1e76;
    default: return v <= 0;
  }
}

// Values an emptied field stores (template arguments by reference: clang 16 takes no double
// template parameters).
constexpr double kEmptyMissing = -1e77;
// K2201 stores this when emptied. It falls under kBelowZero, so the next get answers an empty text
// again.
constexpr double kEmptyMinusOne = -1.0;
// Reset value of K2227, where a separate flag, not the number, decides whether the field shows
// blank.
constexpr double kEmptyZero = 0.0;

// Doubles with a blank rule, automatic decimals (or the row's), an optional lower bound of a set
// (NonNegative: below 0 gives 4) and the value an empty text stores.
template <int BlankRule, const double& EmptyValue, bool NonNegative>
void MarkedDouble(FieldCase& fc) {
  // Checked before the record is dereferenced; when Value answers false the call ends with nothing
  // read or stored here.
  if (!Value(fc)) return;
  // The cast is unchecked, so a row using this function must name a member of type double in
  // ME_FIELD or FIX_FIELD.
  double& field = *static_cast<double*>(fc.row.field(fc.rec));
  if (!fc.Set()) {
    // The blank rule and EmptyValue have to match: what an emptied field stores must be blank
    // under BlankRule, or clearing the field would make a number appear. The pairs in the table
    // keep this, for example kAtNoValue with kNotEntered.
    if (Blanks(BlankRule, field))
      fc.c.value.clear();
    else
      PutDoubleText(fc, field, fc.row.dec);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  // An empty text is a valid way to reset the field, so its code is turned into kKFOk. The reset
  // bypasses the NonNegative check: K2201 stores -1 when emptied, yet refuses an entered -1.
  if (fc.c.result == kKFEmptyInput) {
    field = EmptyValue;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    // A refused number leaves the stored value as it was; 0 itself is accepted.
    if (NonNegative && v < 0)
      fc.c.result = kKFOutOfRange;
    else
      field = v;
  }
}

// Tells whether a number is an evaluation type K2202 may store. The set is built on the first call
// and kept. Examples: 89 is refused, 90 to 100 are accepted, 101 is refused.
bool ValidEvaluationType(int64_t t) {
  static const gc_typ_set_t valid = [] {
    gc_typ_set_t s;
    for (int v : {1, 2, 3, 4, 5, 22, 42, 51, 52, 55, 56, 57, 65, 66, 72, 73, 81, 82, 83, 84, 103, 104, 108})
      s.set(static_cast<size_t>(v));
    for (int v = 90; v <= 100; ++v) s.set(static_cast<size_t>(v));
    return s;
  }();
  // The range is tested first, because a negative number cast to size_t would become a huge index
  // into the set.
  return t >= 0 && t <= 110 && valid.test(static_cast<size_t>(t));
}

// K2202: the evaluation type; only valid types with a text are stored.
void Field2202(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  if (fc.Has(kKFDisplayText)) {
    // Setting through the display text stores nothing; the type can be changed by its number
    // alone.
    if (!fc.Set()) GetK2202Text(fc.a.DB_text, fix.gc_typ, &fc.c.value);
    return;
  }
  if (!fc.Set()) {
    // Type 0 means blank here. It cannot be entered, since 0 is not among the valid types.
    fc.c.value = fix.gc_typ == 0 ? std::string() : std::to_string(fix.gc_typ);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeByte, v);
  // Emptying selects type 1 rather than 0, so the next get shows "1" and not an empty text.
  if (fc.c.result == kKFEmptyInput) {
    fix.gc_typ = 1;
    fc.c.result = kKFOk;
    return;
  }
  if (fc.c.result != kKFOk) return;
  // The full number is checked before it is narrowed to a byte; narrowing first would turn 257
  // into the valid type 1.
  const int64_t t = static_cast<int64_t>(v);
  if (!ValidEvaluationType(t)) {
    fc.c.result = kKFBadEvaluationType;
    return;
  }
  std::string text;
  // The text itself is discarded; the lookup serves to find out whether the type has one.
  if (GetK2202Text(fc.a.DB_text, static_cast<int32_t>(t), &text) == kKFOk) {
    fix.gc_typ = static_cast<uint8_t>(t);
    // Written together with gc_typ, so the flag is raised when a number has really been stored.
    fix.gc_typ_b = 1;
  }
}

// K2203: a byte from an integer text, its low eight bits.
void Field2203(FieldCase& fc) {
  if (!Value(fc)) return;
  uint8_t& mode = Fix(fc).karosserie_modus_2203;
  if (!fc.Set()) {
    fc.c.value = std::to_string(mode);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeInteger3, v);
  if (fc.c.result == kKFEmptyInput) {
    mode = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    // The number wraps instead of being refused: 300 is stored as 44 and -1 as 255.
    mode = static_cast<uint8_t>(static_cast<int64_t>(v) & 0xFF);
  }
}

// K2213: the master's actual value; the longer of the automatic and the nkst text on sub-key 1.
// Without the value flag nothing happens (the record may be missing then).
void Field2213(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  if (!fc.Set()) {
    // The flag decides, not the number, so a master value of 0 is shown as long as it was entered.
    if (!fix.istwertnormal_b) {
      fc.c.value.clear();
      return;
    }
    PutDoubleText(fc, fix.istwertnormal, kDecAuto);
    if (fc.a.KFeldSubkey == 1 && Recs(fc).nom != nullptr && Recs(fc).nom->nkstb) {
      // PutDoubleText writes into fc.c.value, so the automatic text must be saved before the
      // second call replaces it.
      const std::string automatic = fc.c.value;
      PutDoubleText(fc, fix.istwertnormal, kDecNkst);
      // On equal length the nkst text stays. With "2.12345" and "2.12" the automatic text wins, so
      // no digits are lost; with "2.5" and "2.500" the padded one is kept.
      if (automatic.size() > fc.c.value.size()) fc.c.value = automatic;
    }
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFOk) {
    fix.istwertnormal = v;
    fix.istwertnormal_b = true;
  } else if (fc.c.result == kKFEmptyInput) {
    // Value and flag change together: the get relies on the flag, while code reading the number
    // directly finds the missing value.
    fix.istwertnormal = kCharMissingValue;
    fix.istwertnormal_b = false;
    fc.c.result = kKFOk;
  }
}

// K2215: an integer read as a double and rounded half to even.
void Field2215(FieldCase& fc) {
  if (!Value(fc)) return;
  int32_t& nr = Recs(fc).merkmal->PmfDaten.NormalNr_2215;
  if (!fc.Set()) {
    // Negative numbers can be stored but show as blank, just like 0.
    fc.c.value = nr < 1 ? std::string() : std::to_string(nr);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFEmptyInput) {
    nr = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    // The limit is tested before the conversion, because casting a double outside the int32_t
    // range is undefined. A NaN fails the comparison too and is refused. Examples: 2.5 gives 2 and
    // 3.5 gives 4.
    if (std::fabs(v) < 2147483647.0)
      nr = static_cast<int32_t>(std::nearbyint(v));
    else
      fc.c.result = kKFOutOfRange;
  }
}

// K2220/K2221: at least one operator and trial; a value below 1 stores 1 and answers 4.
void FieldAtLeastOne(FieldCase& fc) {
  if (!Value(fc)) return;
  // As in MarkedDouble the cast is unchecked; the row must point at an int32_t member, as
  // operators_k and trials_r are.
  int32_t& n = *static_cast<int32_t*>(fc.row.field(fc.rec));
  if (!fc.Set()) {
    fc.c.value = std::to_string(n);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeInteger, v);
  if (fc.c.result == kKFEmptyInput) {
    n = 1;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    if (v > 0) {
      n = static_cast<int32_t>(v);
    } else {
      // Unlike a refusal in MarkedDouble, this one changes the record: entering 0 over a stored 3
      // leaves 1. A caller that gets kKFOutOfRange must not assume the old count is still there.
      n = 1;
      fc.c.result = kKFOutOfRange;
    }
  }
}

// K2225/K2226: Cg and Cgk, both shown only while Cg is above 0; emptying Cgk resets both.
void FieldCg(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  // One function serves both rows and picks the member by field number; any number other than 2226
  // is treated as Cg.
  const bool cgk = fc.a.KFeldNr == 2226;
  double& field = cgk ? fix.cgk_T1 : fix.cg_T1;
  if (!fc.Set()) {
    // The test looks at Cg for both fields, so a stored Cgk of 1.5 shows blank while Cg is 0 or
    // below.
    if (fix.cg_T1 <= 0)
      fc.c.value.clear();
    else
      PutDoubleText(fc, field, kDecN);
    return;
  }
  // Remembered before SetDouble gets the context, so the test below refers to the text as it was
  // entered.
  const bool empty = fc.c.value.empty();
  SetDouble(fc, field, -9999.0);
  // Because the get tests Cg, this one assignment makes both fields blank. Emptying Cg does not
  // touch cgk_T1 here; Cgk is merely hidden by the same test.
  if (empty && cgk) fix.cg_T1 = -9999.0;
}

// K2227/K2228: doubles with a flag; emptied they store their reset value and clear it.
template <const double& EmptyValue>
void FlaggedDouble(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  // The row supplies the reset value as template argument, while the field number picks member and
  // flag. Both must fit: kEmptyZero goes with 2227 and kEmptyMissing with 2228.
  const bool sg = fc.a.KFeldNr == 2228;
  double& field = sg ? fix.sg_aus_typ1 : fix.gc_abweichung_T1;
  bool& flag = sg ? fix.sg_aus_typ1_b : fix.gc_abweichung_T1_b;
  if (!fc.Set()) {
    // The flag keeps an entered 0 apart from an emptied field: K2227 holds 0 in both cases but
    // shows it only in the first.
    if (flag)
      PutDoubleText(fc, field, kDecN);
    else
      fc.c.value.clear();
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFOk) {
    field = v;
    flag = true;
  } else if (fc.c.result == kKFEmptyInput) {
    field = EmptyValue;
    flag = false;
    fc.c.result = kKFOk;
  }
}

// K2229: set only; a get knows no such field.
void Field2229(FieldCase& fc) {
  // Set before anything else, so a get and a call that Value turns away both answer kKFUnknown. In
  // a set, ReadNumber replaces it.
  fc.c.result = kKFUnknown;
  if (!Value(fc)) return;
  if (!fc.Set()) {
    fc.c.value.clear();
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  // There is no branch for empty text: kKFEmptyInput goes back to the caller, and the stored
  // number and its flag stay as they are.
  if (fc.c.result == kKFOk) {
    Fix(fc).U_cal_2630 = v;
    Fix(fc).U_cal_2630_b = true;
  }
}

// K2243: the drawing's file name; marks the output kind on every call.
void Field2243(FieldCase& fc) {
  // Done before Value is asked, so the mark is present even when no text is served. The OR keeps
  // bits already set.
  fc.c.output_kind |= 0x2000000;
  if (Value(fc)) ServeTextRow(fc);
}

// K2247: the two further reference points as one text.
void Field2247(FieldCase& fc) {
  if (!Value(fc)) return;
  merkmal_rec_t* m = Recs(fc).merkmal;
  if (fc.Set()) {
    ParseK2247Text(fc.c.value, m, fc.a.KFeldSubkey);
    fc.c.result = kKFOk;
    return;
  }
  const Skizze_Rec_t& s = m->BeschrDaten.SkizzeRec;
  // Just the storage form drops six zeros. Other forms go on to BuildK2247Text and show
  // "(0,0,0),(0,0,0),".
  if (fc.Has(kKFStorageFormat) && s.RefPkt_x1 == 0 && s.RefPkt_y1 == 0 && s.RefPkt_z1 == 0 && s.RefPkt_x2 == 0 &&
      s.RefPkt_y2 == 0 && s.RefPkt_z2 == 0) {
    fc.c.value.clear();
    return;
  }
  BuildK2247Text(fc.c.value, m, fc.a.KFeldSubkey);
}

// ---- definition extras ----
void Def2201(FieldCase& fc) {
  LimitStudyTypes(fc);
  ModulesThirty(fc);
}
// For rows without a study type list of their own, such as K2202 and the reference and calibration
// parts.
void DefThirty(FieldCase& fc) { ModulesThirty(fc); }
// Shared by K2204, K2225 and K2226, so a change of the list affects the process mean as well as Cg
// and Cgk.
void Def2204(FieldCase& fc) {
  StudyTypes(fc, {2, 3});
  ModulesThirty(fc);
}
void Def2205(FieldCase& fc) {
  StudyTypes(fc, {2, 3, 5, 22, 52, 72, 73, 81, 82, 83, 90, 92, 94, 95, 96, 97, 104, 108});
  ModulesThirty(fc);
}
// Shared by K2206 and K2207.
void Def2206(FieldCase& fc) {
  StudyTypes(fc, {108});
  ModulesThirty(fc);
}
void Def2211(FieldCase& fc) {
  StudyTypes(fc, {1, 2, 3, 51, 56, 72, 73, 90, 91, 93, 94, 98, 99, 100});
  ModulesThirty(fc);
}
// The same list as Def2211 without type 94; keep the two in step when a type is added.
void Def2213(FieldCase& fc) {
  StudyTypes(fc, {1, 2, 3, 51, 56, 72, 73, 90, 91, 93, 98, 99, 100});
  ModulesThirty(fc);
}
// Shared by K2214, K2215 and K2216. Def2217 has the same types plus 108.
void Def2214(FieldCase& fc) {
  StudyTypes(fc, {1, 2, 3, 51, 93});
  ModulesThirty(fc);
}
void Def2217(FieldCase& fc) {
  StudyTypes(fc, {1, 2, 3, 51, 93, 108});
  ModulesThirty(fc);
}
void Def2220(FieldCase& fc) {
  StudyTypes(fc, {2, 22, 42, 51, 52, 72, 90, 92, 95, 96, 97, 108});
  ModulesThirty(fc);
}
void Def2221(FieldCase& fc) {
  StudyTypes(fc, {2, 3, 4, 5, 22, 42, 51, 52, 57, 72, 73, 82, 83, 90, 93, 94, 95, 96, 97, 104, 108});
  ModulesThirty(fc);
}
void Def2222(FieldCase& fc) {
  StudyTypes(fc, {1, 2, 3, 4, 5, 52, 72, 73, 81, 83, 90, 94, 95, 96, 97, 104, 108});
  const mfa_fix_rec_t* fix = Recs(fc).fix;
  // Must follow StudyTypes, whose list contains 52: the type is taken out again unless the
  // component method is 30. Without a fix record there is no method to test, and 52 stays.
  if (fix != nullptr && fix->Komponente_methode_2645 != 30) fc.c.sub_types.reset(52);
  ModulesThirty(fc);
}
void Def2227(FieldCase& fc) {
  StudyTypes(fc, {5});
  ModulesThirty(fc);
}
void Def2228(FieldCase& fc) {
  StudyTypes(fc, {93});
  ModulesThirty(fc);
}

#define RESET_E_SD (kResetESet | kResetEDef)
#define PMF_TXT(K, F, LEN, COL) CTXT(K, PmfDaten.F, LEN, COL).Def(DefThirty)
// The parentheses around MarkedDouble<...> are needed: the preprocessor would otherwise split the
// template arguments at their commas. The limit -1e76 in the plain blank rule is the same as in
// Blanks, so both treat the stored -1e77 as blank; change them together.
#define PMF_DBL(K, F, COL) \
  CFN(K, COL, kKFTypeDouble, 8, (MarkedDouble<kMissingMark, kEmptyMissing, false>), ME_FIELD(PmfDaten.F), KStore::F64, kHolderMerkmal).Def(DefThirty) \
      .PlainDouble().PlainBlankAtOrBelow(-1e76)
// Takes the member name without the PmfDaten prefix, like PMF_TXT and PMF_DBL, so it suits members
// of that structure alone.
#define PMF_NR(K, F, COL) \
  CNUM(K, PmfDaten.F, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, COL).Empty(KEmpty::LE0).EmptyIsZero().Def(DefThirty)

// clang-format off
constexpr auto kChar2200 = std::to_array<FieldDef>({
  CFN(2201, "MEPROSTREU", kKFTypeDouble, 8, (MarkedDouble<kBelowZero, kEmptyMinusOne, true>), FIX_FIELD(sigma_prozess), KStore::F64, kHolderFix).Reset(RESET_E_SD).Def(Def2201),
  CFN(2202, "MEAUSWTYP", kKFTypeByte, 1, Field2202, nullptr, KStore::None, kHolderFix).Fmt(1).Reset(RESET_E_SD).Def(DefThirty),
  // the conversion type reports its width with or without the record
  CFN(2203, "MEGCKONVART", kKFTypeByte, 1, Field2203, nullptr, KStore::None, kHolderMerkmal),
  CFN(2204, "ME_2204", kKFTypeDouble, 8, (MarkedDouble<kAtNoValue, kNotEntered, true>), FIX_FIELD(mue_prozess), KStore::F64, kHolderFix)
      .Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(Def2204),
  FNUM(2205, parts_n, kKFTypeInteger, 4, KStore::I32, kKFTypeInteger, "MEANZTEILE").Accept(InRange<0, INT32_MAX>).EmptyIsZero()
      .Fmt(1).Reset(RESET_E_SD).Def(Def2205),
  FNUM(2206, gage_n, kKFTypeInteger, 4, KStore::I32, kKFTypeInteger, "MEANZMESSV").Accept(InRange<0, INT32_MAX>).EmptyIsZero()
      .Empty(KEmpty::LE0).Table(kKFTableMerkmalZus).Fmt(1).Reset(RESET_E_SD).Def(Def2206),
  FNUM(2207, stab_n, kKFTypeInteger, 4, KStore::I32, kKFTypeInteger, "MEANZSTAB").Accept(InRange<0, INT32_MAX>).EmptyIsZero()
      .Empty(KEmpty::LE0).Table(kKFTableMerkmalZus).Fmt(1).Reset(RESET_E_SD).Def(Def2206),
  CTXT(2211, PmfDaten.NormalNrStr_2211, 40, "MENORMNR").Fmt(1).Def(Def2211),
  CTXT(2212, PmfDaten.NormalBez_2212, 40, "MENORMBEZ").Fmt(1).Def(Def2211),
  CFN(2213, "MENORMIST", kKFTypeDouble, 8, Field2213, nullptr, KStore::None, kHolderFix).Fmt(1).Reset(RESET_E_SD).Def(Def2213),
  CFN(2214, "MENORMALTEMP", kKFTypeDouble, 8, (MarkedDouble<kAtNoValue, kNotEntered, false>), ME_FIELD(PmfDaten.NormalTemp_2214), KStore::F64, kHolderMerkmal)
      .Reset(RESET_E_SD).Def(Def2214),
  CFN(2215, "MENORMAL", kKFTypeInteger3, 4, Field2215, nullptr, KStore::None, kHolderMerkmal).Def(Def2214),
  CTXT(2216, PmfDaten.NormalSerNr_2216, 40, "MENORMALSERNR").Def(Def2214),
  CTXT(2217, PmfDaten.NormalHersteller_2217, 80, "MENORMISTSTR").Def(Def2217),
  CFN(2220, "MEANZPRUEF", kKFTypeInteger, 4, FieldAtLeastOne, FIX_FIELD(operators_k), KStore::I32, kHolderFix).Fmt(1).Reset(RESET_E_SD).Def(Def2220),
  CFN(2221, "MEANZWIED", kKFTypeInteger, 4, FieldAtLeastOne, FIX_FIELD(trials_r), KStore::I32, kHolderFix).Fmt(1).Reset(RESET_E_SD).Def(Def2221),
  FNUM(2222, reference_l, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEANZREF").NegZero().EmptyIsZero().Fmt(1).Reset(RESET_E_SD).Def(Def2222),
  CFN(2225, "MECG", kKFTypeDouble, 8, FieldCg, nullptr, KStore::None, kHolderFix).Reset(RESET_E_SD).Def(Def2204),
  CFN(2226, "MECGK", kKFTypeDouble, 8, FieldCg, nullptr, KStore::None, kHolderFix).Reset(RESET_E_SD).Def(Def2204),
  CFN(2227, "MEABWGC", kKFTypeDouble, 8, FlaggedDouble<kEmptyZero>, nullptr, KStore::None, kHolderFix).Reset(RESET_E_SD).Def(Def2227),
  CFN(2228, "ME_2228", kKFTypeDouble, 8, FlaggedDouble<kEmptyMissing>, nullptr, KStore::None, kHolderFix).Reset(RESET_E_SD).Def(Def2228),
  CFN(2229, "", 0, 0, Field2229, nullptr, KStore::None, kHolderFix),
  // the attachments report the settings' long-text size as their width
  CFN(2242, kKFNoColumnName, kKFTypeText, -1, CharLongTextField, ME_FIELD(Feldinhalt_2242), KStore::I32, kHolderMerkmal)
      .Table(kKFTableNoColumn),
  CTXT(2243, BeschrDaten.SkizzeRec.Dateiname, 80, "MEZEICHN").Custom(Field2243),
  CNUM(2244, BeschrDaten.SkizzeRec.RefPkt_x, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEREFPKTX")
      .Custom(IntBlankBelowOne).Accept(InRange<-1, INT32_MAX>).EmptyIsZero(),
  CNUM(2245, BeschrDaten.SkizzeRec.RefPkt_y, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEREFPKTY")
      .Custom(IntBlankBelowOne).Accept(InRange<-1, INT32_MAX>).EmptyIsZero(),
  CNUM(2246, BeschrDaten.SkizzeRec.RefPkt_z, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEREFPKTZ")
      .Custom(IntBlankBelowOne).Accept(InRange<0, INT32_MAX>).EmptyIsZero(),
  CFN(2247, "ME_2247", kKFTypeText, 50, Field2247, nullptr, KStore::None, kHolderMerkmal).Table(kKFTableMerkmalZus),
  CNA(2251),
  CNA(2252),
  PMF_TXT(2261, RefTeilNrStr_2261, 40, "MEREFTEILNRSTR"),
  PMF_TXT(2262, RefTeilBez_2262, 40, "MEREFTEILBEZ"),
  PMF_DBL(2263, RefTeilIstwert_2263, "MEREFTEILIST"),
  PMF_DBL(2264, RefTeilTemp_2264, "MEREFTEILTEMP"),
  PMF_NR(2265, RefTeilNr_2265, "MEREFTEILNR"),
  PMF_TXT(2266, RefTeilSerNr_2266, 40, "MEREFTEILSERNR"),
  PMF_TXT(2271, KalibNrStrMin_2271, 40, "MEKALTEILUNRSTR"),
  PMF_TXT(2272, KalibBezMin_2272, 40, "MEKALTEILUBEZ"),
  PMF_DBL(2273, KalibIstwertMin_2273, "MEKALTEILUIST"),
  PMF_DBL(2274, KalibTempMin_2274, "MEKALTEILUTEMP"),
  PMF_NR(2275, KalibNrMin_2275, "MEKALTEILUNR"),
  PMF_TXT(2276, KalibSerNrMin_2276, 40, "MEKALTEILUSERNR"),
  PMF_TXT(2281, KalibNrStrMid_2281, 40, "MEKALTEILMNRSTR"),
  PMF_TXT(2282, KalibBezMid_2282, 40, "MEKALTEILMBEZ"),
  PMF_DBL(2283, KalibIstwertMid_2283, "MEKALTEILMIST"),
  PMF_DBL(2284, KalibTempMid_2284, "MEKALTEILMTEMP"),
  PMF_NR(2285, KalibNrMid_2285, "MEKALTEILMNR"),
  CTXT(2286, PmfDaten.KalibSerNrMid_2286, 40, "MEKALTEILMSERNR"),
  PMF_TXT(2291, KalibNrStrMax_2291, 40, "MEKALTEILONRSTR"),
  PMF_TXT(2292, KalibBezMax_2292, 40, "MEKALTEILOBEZ"),
  PMF_DBL(2293, KalibIstwertMax_2293, "MEKALTEILOIST"),
  PMF_DBL(2294, KalibTempMax_2294, "MEKALTEILOTEMP"),
  PMF_NR(2295, KalibNrMax_2295, "MEKALTEILONR"),
  PMF_TXT(2296, KalibSerNrMax_2296, 40, "MEKALTEILOSERNR"),
});
// clang-format on

constexpr FieldIndex<100> kIndex2200 = MakeFieldIndex<100>(2200, kChar2200);

// ---- K2247 text ----

// Cuts the first bracket group from `rest`: its content, and what follows without a leading comma.
std::string CutBracketGroup(std::string& rest) {
  // Text before the bracket is dropped. From "(1,2,3),(4,5,6)," the first call returns "1,2,3" and
  // leaves "(4,5,6),"; the second returns "4,5,6" and leaves nothing. Without a bracket `rest`
  // stays unchanged and the group is empty.
  const size_t open = rest.find('(');
  if (open == std::string::npos) return std::string();
  int depth = 1;
  size_t end = rest.size() - 1;  // without a closing bracket the group ends at the last character
  for (size_t i = open + 1; i < rest.size(); ++i) {
    // Counting depth keeps an inner pair inside the group: "(1,(2),3)" yields "1,(2),3" instead of
    // stopping at the first closing bracket.
    if (rest[i] == '(') ++depth;
    if (rest[i] == ')' && --depth == 0) {
      end = i;
      break;
    }
  }
  // When the text ends with the opening bracket, end equals open and the length would wrap around,
  // size_t being unsigned; the test gives an empty group instead.
  std::string group = end > open ? rest.substr(open + 1, end - open - 1) : std::string();
  rest = end + 1 < rest.size() ? rest.substr(end + 1) : std::string();
  if (!rest.empty() && rest[0] == ',') rest.erase(0, 1);
  return group;
}

// A token as a decimal number with a full stop, rounded half to even; anything else 0.
int32_t GroupNumber(std::string& content) {
  // Takes the first token off `content`, so successive calls deliver x, y and z: "10,20,30"
  // returns 10 and leaves "20,30". Used-up content yields 0, so "5" is read as 5, 0, 0.
  if (content.empty()) return 0;
  const size_t comma = content.find(',');
  const std::string token = content.substr(0, comma);
  content = comma == std::string::npos ? std::string() : content.substr(comma + 1);
  // Filters the characters before the conversion, so a token with a blank, a bracket or letters
  // such as "nan" counts as 0. An exponent is allowed: "1e2" gives 100.
  if (token.empty() || token.find_first_not_of("0123456789+-.eE") != std::string::npos) return 0;
  double v = 0;
  if (os::ReadDouble(token, v) != os::NumberRead::Ok || std::fabs(v) >= 2147483647.0) return 0;
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

// Rebuilds the text from scratch; a null record gives an empty one. The points 1,2,3 and 4,5,6
// become "(1,2,3),(4,5,6),". ParseK2247Text reads this form back, including the closing comma, so
// change both together.
int32_t BuildK2247Text(std::string& Text, const merkmal_rec_t* merkmal, int32_t) {
  Text.clear();
  if (merkmal == nullptr) return 0;
  const Skizze_Rec_t& s = merkmal->BeschrDaten.SkizzeRec;
  Text = '(' + std::to_string(s.RefPkt_x1) + "," + std::to_string(s.RefPkt_y1) + "," + std::to_string(s.RefPkt_z1) +
         "),(" + std::to_string(s.RefPkt_x2) + "," + std::to_string(s.RefPkt_y2) + "," +
         std::to_string(s.RefPkt_z2) + "),";
  return 0;
}

// An empty text leaves the points alone, but any other text overwrites all six coordinates:
// "(1,2,3)" sets the second point to 0,0,0. The answer is 0 in each case, so callers cannot detect
// unreadable input from it.
int32_t ParseK2247Text(const std::string& Text, merkmal_rec_t* merkmal, int32_t) {
  if (Text.empty() || merkmal == nullptr) return 0;
  Skizze_Rec_t& s = merkmal->BeschrDaten.SkizzeRec;
  std::string rest = Text;
  std::string first = CutBracketGroup(rest);
  s.RefPkt_x1 = GroupNumber(first);
  s.RefPkt_y1 = GroupNumber(first);
  s.RefPkt_z1 = GroupNumber(first);
  // Relies on the first cut having shortened `rest`; the order of the two cuts decides which point
  // gets which group.
  std::string second = CutBracketGroup(rest);
  s.RefPkt_x2 = GroupNumber(second);
  s.RefPkt_y2 = GroupNumber(second);
  s.RefPkt_z2 = GroupNumber(second);
  return 0;
}

// The index covers 100 numbers from 2200 on, so rows added to kChar2200 must stay within 2200 to
// 2299.
const FieldDef* FindChar2200(int32_t k) { return kIndex2200.Find(k); }

// Appends in table order and keeps what `rows` already holds. The pointers refer to the static
// table, so they stay valid and must not be freed.
void AppendChar2200Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2200) rows.push_back(&r);
}

}  // namespace lorvik

#undef PMF_DBL
#undef PMF_NR
#undef PMF_TXT
#undef RESET_E_SD
