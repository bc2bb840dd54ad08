// The characteristic range K2000-K2999: its frame around the shared one (records, name sub-keys,
// further definition outputs, reset marks) and the helpers its row tables share.
#include "kfields/char_fields.h"

#include <array>
#include <memory>

#include "core/bits.h"
#include "core/conversions.h"
#include "core/module_keys.h"
#include "core/sys_record.h"
#include "kfields/char_fields_rows.h"
#include "kfields/kernel_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "kfields/kfeld_operation.h"
#include "text/language_numbers.h"

namespace lorvik {
namespace {

using FindFn = const FieldDef* (*)(int32_t k);

// The table of each hundred.
constexpr std::array<FindFn, 10> kHundreds = {FindChar2000, FindChar2100, FindChar2200, FindChar2300, FindChar2400,
                                              FindChar2500, FindChar2600, FindChar2700, FindChar2800, FindChar2900};

// The hundreds part of the number picks the table: K2543 gives (2543 - 2000) / 100 = 5, so
// FindChar2500 is asked, with the full number 2543. Callers must be ready for nullptr.
const FieldDef* FindCharRow(int32_t k) {
  // Keeps the index below within 0..9; 3000 would already give 10, one past the last table.
  if (k < 2000 || k > 2999) return nullptr;
  return kHundreds[static_cast<size_t>((k - 2000) / 100)](k);
}

// Whether the record holding the row's field is there.
bool HolderPresent(const FieldDef& row, const CharRecs& r) {
  // A definition request may run on a temporary merkmal record, so a pointer test would not show
  // that the caller gave none; merkmal_given tells the two apart. Rows with another holder count
  // as present.
  switch (row.holder) {
    case kHolderFix: return r.fix != nullptr;
    case kHolderNom: return r.nom != nullptr;
    case kHolderGivenMerkmal: return r.merkmal_given;
    default: return true;
  }
}

// Called by the range frame through run_case. RunFieldRow goes first because the width, the extras
// and the reset marks below depend on the result it leaves in the cells.
void RunCharCase(KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c) {
  const FieldDef* row = FindCharRow(a.KFeldNr);
  RunFieldRow(row, a, flags, mode, rec, c);
  // The null test has to come before the row is read below. Unknown and unavailable fields get no
  // width, no extras and no reset marks.
  if (row == nullptr || c.result == kKFUnknown || c.result == kKFNotAvailable) return;
  const bool def = HasAllBits64(flags, kKFDefinition);
  if (def) {
    // numbers report their width too; a field of a missing record reports none
    if (row->type != kKFTypeText || row->len >= 0)
      c.length = HolderPresent(*row, Recs(rec)) ? (row->len >= 0 ? row->len : c.length) : 0;
    // The hook works on the same cells after RunFieldRow, so it can replace or narrow the study
    // types, modules and kinds already there.
    if (row->def_extra != nullptr) {
      FieldCase fc{a, flags, mode, rec, c, *row};
      row->def_extra(fc);
    }
  }
  // Marks are only raised here, not cleared. A set needs the result kKFOk, a definition just its
  // flag. K2011 with kResetESet alone marks a successful set but not a definition, while K2021
  // with RESET_S marks both, and only reset_ablaufsteuerung.
  if (row->reset != 0) {
    const bool set_ok = a.Direction != 0 && c.result == kKFOk;
    if ((set_ok && (row->reset & kResetESet)) || (def && (row->reset & kResetEDef))) c.reset_auswertung = true;
    if ((set_ok && (row->reset & kResetSSet)) || (def && (row->reset & kResetSDef))) c.reset_ablaufsteuerung = true;
  }
}

// Neither rec nor its merkmal is tested, so both must be there. The pointer leads into the record
// itself, and bits changed through it change that record.
uint8_t* LoadedBits2000(void* rec) { return Recs(rec).merkmal->FieldLoaded_2000; }

bool IsOneOf(int32_t k, std::initializer_list<int32_t> list) {
  for (int32_t v : list)
    if (v == k) return true;
  return false;
}

// The name sub-key rules of module 30 (measurement system analysis); false: the plain names.
bool NameSubkey(const KFeldArgs& a, uint64_t flags, int32_t& subkey) {
  // The sub-key is written only on paths that return true; after false it keeps the caller's
  // value.
  if (a.Direction != 0 || a.modul_key != kModulMeasurementSystem || HasAllBits64(flags, kKFFurtherName)) return false;
  const int32_t k = a.KFeldNr;
  const int32_t variant = a.NameVariant;
  const bool gauge_study = IsOneOf(k, {2205, 2221});
  // Without the record the name variant alone decides: K2205 with variant 95 gives sub-key 9500,
  // and a variant other than 95, 96 or 97 keeps the plain name.
  if (a.mfa_fix == nullptr) {
    if (!gauge_study || (variant != 95 && variant != 96 && variant != 97)) return false;
    subkey = variant * 100;
    return true;
  }
  const mfa_fix_rec_t& fix = *a.mfa_fix;
  // This test comes before the gauge study and ends the search: a field outside the list keeps its
  // plain name whatever gc_typ says. Component kind 7780 goes on to the gauge study test instead.
  if ((fix.gc_VDA5Type == gc_VDA51_c || fix.gc_VDA5Type == gc_VDA52_c) && fix.Komponente_art_2646 != 7780) {
    if (!IsOneOf(k, {2002, 2080, 2110, 2111, 2404, 2611, 2612, 2615, 2617, 2618, 2625, 2626, 2640, 2641, 2812, 2822,
                     2832, 2842}))
      return false;
    // Variant 3 gives 100003. K2640 with method 5 gives 1000003 whatever the variant is.
    subkey = k == 2640 && fix.Komponente_methode_2645 == 5 ? 1000003 : variant + 100000;
    return true;
  }
  // Here the type of the record gives the hundreds and the variant is added: gc_typ 96 with
  // variant 1 gives 9601.
  if (gauge_study && (fix.gc_typ == 95 || fix.gc_typ == 96 || fix.gc_typ == 97)) {
    subkey = variant + fix.gc_typ * 100;
    return true;
  }
  return false;
}

}  // namespace

// ---- helpers of the row tables ----

bool Value(const FieldCase& fc) { return fc.Has(kKFValue) && fc.rec != nullptr && Recs(fc).merkmal != nullptr; }

// With this result RunCharCase stops before it adds a width, extras or reset marks.
void NotAvailableField(FieldCase& fc) { fc.c.result = kKFNotAvailable; }

// The dec code of the row chooses the places. With nkst 3 and nkstb false, kDecNkst passes 3 and
// kDecN passes -1. Without a nom record kDecNkst passes 0 and the other codes -1.
void PutDoubleText(FieldCase& fc, double value, uint8_t dec) {
  const mfa_rec_t* nom = Recs(fc).nom;
  const bool fixed = nom != nullptr && nom->nkstb;
  const int32_t nkst = nom != nullptr ? nom->nkst : 0;
  const bool storage = fc.Has(kKFStorageFormat);
  const bool storage_like = storage || fc.Has(kKFCodeForm);
  int32_t decimals = -1;
  switch (dec) {
    case kDecNkst: decimals = nkst; break;
    case kDecN: decimals = fixed ? nkst : -1; break;
    case kDecLimit:
    case kDecNominal:
      if (fixed) decimals = storage_like ? GetSignificantDecimals(nkst + 2, 5, value) : nkst;
      // A nominal value under sub-key 1 gets its text from the measurand and returns, so the
      // general conversion at the end does not overwrite it. Without a fix record the measurand is
      // 0, which is no angle.
      if (dec == kDecNominal && fixed && !storage_like && fc.a.KFeldSubkey == 1) {
        FormatValueTextByMeasurand(fc.a.sys_B, Recs(fc).fix != nullptr ? Recs(fc).fix->merkm_subart_2009 : 0, nkst,
                                   fc.c.value, value);
        return;
      }
      break;
    case kDecAllowance:
      // Unlike limits and nominal values, only the storage format uses significant decimals here;
      // under the code form the allowance is formatted as for display.
      if (!fixed) break;
      if (storage) {
        decimals = GetSignificantDecimals(nkst + 2, 5, value);
      } else if (fc.a.KFeldSubkey == 1) {
        FormatValueTextByMeasurand(fc.a.sys_B, Recs(fc).fix != nullptr ? Recs(fc).fix->merkm_subart_2009 : 0, nkst,
                                   fc.c.value, value);
        return;
      } else {
        decimals = nkst;
      }
      break;
    default: break;
  }
  // The double branch of the variant text, written into the cell's own buffer.
  DoubleToKFeldText(value, fc.mode, fc.a.global, fc.a.DB_text, decimals, fc.c.value);
}

// The value is 0 for every result but kKFOk, so callers must look at the result first. Empty input
// comes back as kKFEmptyInput, and each caller decides what it stores.
int32_t ReadNumber(FieldCase& fc, uint8_t type, double& value) {
  // A number the field's type cannot hold is refused (4), never cut to its width.
  if (int64_t low = 0, high = 0; KFeldIntegerRange(type, low, high)) {
    int64_t n = 0;
    const int32_t r = KFeldTextToIntegerInRange(fc.c.value, low, high, n);
    value = r == kKFOk ? static_cast<double>(n) : 0;
    return r;
  }
  KFeldValue v;
  const int32_t r = KFeldTextToVariant(fc.c.value, v, type, fc.mode);
  value = r == kKFOk ? KFeldValueToDouble(v) : 0;
  return r;
}

// Empty input stores EmptyValue and counts as success, so it can raise reset marks like any other
// set. On other failures the field keeps its value.
int32_t SetDouble(FieldCase& fc, double& field, double EmptyValue) {
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFOk) {
    field = v;
  } else if (fc.c.result == kKFEmptyInput) {
    field = EmptyValue;
    fc.c.result = kKFOk;
  }
  return fc.c.result;
}

void NumCellField(FieldCase& fc) {
  if (!Value(fc)) return;
  // Only I32 and U8 fields are read into n; a row with another store would report 0.
  void* p = fc.row.field(fc.rec);
  double n = 0;
  switch (fc.row.store) {
    case KStore::I32: n = *static_cast<int32_t*>(p); break;
    case KStore::U8: n = *static_cast<uint8_t*>(p); break;
    default: break;
  }
  if (fc.row.display != nullptr && fc.Has(kKFDisplayText)) {
    // A set under the display flag stores nothing when the row has a display function.
    if (fc.Set()) return;
    fc.row.display(fc, static_cast<int64_t>(n));
  } else {
    ServeNumberRow(fc);
    if (fc.Set()) return;
  }
  // A get hands over the number beside the text, so it is there even when the text is a name.
  fc.c.number = n;
  fc.c.number_present = true;
}

void CharLongTextField(FieldCase& fc) {
  if (!Value(fc)) return;  // without a kernel record a set fails with 32
  auto* block = static_cast<int32_t*>(fc.row.field(fc.rec));
  // The record holds only an int32 for the long text; the text itself passes through the value
  // cell. The return code reaches the result on a set alone.
  const int32_t r = GetSetLongText(fc.a.kernel, *block, fc.c.value, fc.a.Teil_Nr, fc.a.Merkmal_Nr, fc.a.Direction);
  if (fc.Set()) fc.c.result = r;
}

void IntBlankBelowOne(FieldCase& fc) {
  if (!Value(fc)) return;
  // The field is read as int32_t, so the row must be stored as I32. A get of 0 or -1 gives an
  // empty text in every format.
  if (!fc.Set() && *static_cast<int32_t*>(fc.row.field(fc.rec)) < 1) {
    fc.c.value.clear();
    return;
  }
  ServeNumberRow(fc);
}

// The members replace the whole set, so the list must be complete.
void StudyTypes(FieldCase& fc, std::initializer_list<int> members) {
  fc.c.sub_types.reset();
  for (int m : members) fc.c.sub_types.set(static_cast<size_t>(m));
}

void ModulesThirty(FieldCase& fc) {
  fc.c.modul.reset();
  fc.c.modul.set(30);
}

// Takes three types away and keeps the rest, unlike StudyTypes: {52, 95} becomes {95}.
void LimitStudyTypes(FieldCase& fc) {
  fc.c.sub_types.reset(52);
  fc.c.sub_types.reset(55);
  fc.c.sub_types.reset(56);
}

void ModulesOne(FieldCase& fc) {
  fc.c.modul.reset();
  fc.c.modul.set(1);
}

void FormatValueTextByMeasurand(const sys_B_rec_t* sys_B, int32_t Measurand, int32_t Decimals, std::string& Text,
                                double Value) {
  // Both conditions are needed: measurand 203 under another setting, or without sys_B, gets the
  // fixed-point text. Decimals has no effect in the angle branch.
  if (sys_B != nullptr && sys_B->useZimmer_Grad_str == "008263" &&
      (Measurand == 203 || Measurand == 206 || Measurand == 320)) {
    DegToDMSText(false, Text, Value);
    return;
  }
  FloatToStrFLang(FloatFormat::Fixed, 15, Decimals, Value, nullptr, nullptr, 0, Text);
}

// ---- the range ----

int32_t KFeld2000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode, const TAcquisitionContext* acquisition) {
  // a direct call is masked as the dispatcher masks it: no value without the records
  MaskKFeld2000Flags(flags, a.KFeldNr, a.KFeldSubkey, a.merkmal, a.mfa, a.mfa_fix);
  // The frame gets a pointer to this local object, so it must not be kept beyond the call.
  CharRecs recs{a.merkmal, a.mfa_fix, a.mfa, acquisition};
  // a plain value get of a number or date row needs no frame (the value flag stands only with its records)
  const FieldDef* row = FindCharRow(a.KFeldNr);
  // A get served here skips the frame and RunCharCase altogether.
  if (row != nullptr && row->field != nullptr && a.merkmal != nullptr && ServePlainGet(row, a, flags, mode, &recs))
    return kKFOk;
  std::unique_ptr<merkmal_rec_t> temp;
  // Value() demands a merkmal record, so a definition without one runs on a temporary. Clearing
  // merkmal_given lets HolderPresent still report the record as missing.
  if (recs.merkmal == nullptr && HasAllBits64(flags, kKFDefinition)) {
    temp = std::make_unique<merkmal_rec_t>();  // zero-filled: trivially copyable record
    recs.merkmal = temp.get();
    recs.merkmal_given = false;
  }
  RangeFrame range;
  range.rec = recs.merkmal != nullptr ? &recs : nullptr;
  // A temporary record gets no loaded bits, since it is gone when the call ends.
  range.loaded_bits = temp ? nullptr : LoadedBits2000;
  range.output_level = 3;
  range.start_table = a.KFeldNr >= 2800 && a.KFeldNr <= 2899 ? kKFTableNoColumn : kKFTableMain;
  range.clear_reset_when_unavailable = false;
  range.reset_needs_available = true;
  range.display_flag_copies_value = true;  // the remark (K2900) is served under the display flag alone
  range.char_outputs = true;
  range.name_mark = NameSubkey(a, flags, range.name_subkey);
  range.run_case = RunCharCase;
  return RunRangeFrame(range, a, flags, mode);
}

// Without a context the display text of K2041 is the number in brackets.
int32_t KFeld2000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode) {
  return KFeld2000Operation(a, flags, mode, nullptr);
}

void RegisterCharFields() { RegisterKFeldRange(KFeldRange::K2000, KFeld2000Operation); }

// A new table of a hundred has to be added both here and in kHundreds.
std::vector<const FieldDef*> CharFieldRows() {
  std::vector<const FieldDef*> rows;
  AppendChar2000Rows(rows);
  AppendChar2100Rows(rows);
  AppendChar2200Rows(rows);
  AppendChar2300Rows(rows);
  AppendChar2400Rows(rows);
  AppendChar2500Rows(rows);
  AppendChar2600Rows(rows);
  AppendChar2700Rows(rows);
  AppendChar2800Rows(rows);
  AppendChar2900Rows(rows);
  return rows;
}

}  // namespace lorvik
