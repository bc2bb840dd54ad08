// Characteristic fields K2000-K2099: number, texts, kind and class, distribution, decimals,
// transformation, group, acquisition device and interface, catalogues, input correction.
#include <cmath>

#include "core/bits.h"
#include "core/module_keys.h"
#include "core/sys_record.h"
#include "datamodel/catalog_interface.h"
#include "datamodel/kernel_data.h"
#include "datamodel/rs232_def.h"
#include "kfields/char_fields_rows.h"
#include "kfields/code_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "text/db_text.h"

namespace lorvik {
namespace {


// ---- display texts ----
void Display2004(FieldCase& fc, int64_t code) { GetK2004Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
// The display functions share one signature so that a row can name one in Display(). NumCellField,
// for example, calls it with the number it has read from the record.
void Display2005(FieldCase& fc, int64_t code) { GetK2005Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display2007(FieldCase& fc, int64_t code) { GetK2007Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display2008(FieldCase& fc, int64_t code) { GetK2008Text(fc.a.DB_text, static_cast<int32_t>(code), &fc.c.value); }
void Display2009(FieldCase& fc, int64_t code) { GetK2009Text(fc.a.DB_text, static_cast<int32_t>(code), &fc.c.value); }
void Display2015(FieldCase& fc, int64_t code) { GetK2015Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
// The code arrives as int64_t for all rows and is narrowed here to the byte the field holds; the
// same goes for K2046 and K2054.
void Display2016(FieldCase& fc, int64_t code) { GetK2016Text(fc.a.DB_text, static_cast<uint8_t>(code), fc.c.value); }
void Display2018(FieldCase& fc, int64_t code) { GetK2018Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display2020(FieldCase& fc, int64_t code) { GetK2020Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display2046(FieldCase& fc, int64_t code) { GetK2046Text(fc.a.DB_text, static_cast<uint8_t>(code), fc.c.value); }
void Display2054(FieldCase& fc, int64_t code) { GetK2054Text(fc.a.DB_text, static_cast<uint8_t>(code), fc.c.value); }
// K2028 holds distribution codes like K2011 and therefore borrows its texts.
void Display2028(FieldCase& fc, int64_t code) {
  GetK2011Text(fc.a.DB_text, static_cast<int32_t>(code), &fc.c.value, nullptr);
}

// K2006: sub-key 2 shows the text of code + 100, the plain code where that text is missing.
void Display2006(FieldCase& fc, int64_t code) {
  // Without the text source the result is kKFMissing for every sub-key and the value cell stays as
  // it was.
  if (fc.a.DB_text == nullptr) {
    fc.c.result = kKFMissing;
    return;
  }
  if (fc.a.KFeldSubkey != 2) {
    GetK2006Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value);
    return;
  }
  // Code 4 under sub-key 2 asks for text 104. An answer that begins with "F," counts as a missing
  // text and is replaced by "4".
  GetK2006Text(fc.a.DB_text, static_cast<int32_t>(code) + 100, fc.c.value);
  if (fc.c.value.rfind("F,", 0) == 0) fc.c.value = std::to_string(code);
}

// Catalogue names: without the kernel's catalogue interface the number in brackets, as K2041.
void CatalogName(FieldCase& fc, int32_t catalog, int64_t entry, int32_t source) {
  // Either the kernel or its catalogue interface may be missing; in both cases entry 12 is shown
  // as "[12]".
  TCatalogInterface_Basis* cat = fc.a.kernel != nullptr ? fc.a.kernel->p_Katalog_IF_Modul : nullptr;
  if (cat == nullptr) {
    fc.c.value = '[' + std::to_string(entry) + "]";
    return;
  }
  cat->GetCatalogName(catalog, static_cast<int32_t>(entry), fc.c.value, source);
}
// The catalogue number is a template argument, so each catalogue gets a function of the plain
// shape that Display() takes, with no further state.
template <int32_t Catalog>
void DisplayCatalog(FieldCase& fc, int64_t entry) {
  // Only the storage format turns an entry below 1 into an empty text. In other formats it goes on
  // to CatalogName, which shows 0 as "[0]" when there is no catalogue interface.
  if (fc.Has(kKFStorageFormat) && entry < 1) {
    fc.c.value.clear();
    return;
  }
  CatalogName(fc, Catalog, entry, 0);
}

// ---- definition extras ----
void Def2004(FieldCase& fc) {
  // Starts from all modules and takes one out, while the study types start from none and get just
  // 95, 96 and 97. Both replace what the cells held before.
  fc.c.modul = AllModulKeys();
  fc.c.modul.reset(kModulLast);
  fc.c.sub_types.reset();
  for (int t : {95, 96, 97}) fc.c.sub_types.set(static_cast<size_t>(t));
}
// Adds 52 and 55 to the study types of K2004 and leaves the modules as they are.
void Def2011(FieldCase& fc) {
  fc.c.sub_types.reset();
  for (int t : {52, 55, 95, 96, 97}) fc.c.sub_types.set(static_cast<size_t>(t));
}
// Kind 2 is set in every module; kind 0 joins it only in measurement system analysis.
void Def2013(FieldCase& fc) {
  fc.c.merkmal_art.reset();
  fc.c.merkmal_art.set(2);
  if (fc.a.modul_key == kModulMeasurementSystem) fc.c.merkmal_art.set(0);
}
// Leaves exactly the kinds 0 and 2, the same two that DistributionFits treats as variable. Earlier
// kinds are cleared first.
void KindsZeroTwo(FieldCase& fc) {
  fc.c.merkmal_art.reset();
  fc.c.merkmal_art.set(0);
  fc.c.merkmal_art.set(2);
}
// Replaces the kinds with 3 and 4, which limits the definition of K2019 to them.
void KindsThreeFour(FieldCase& fc) {
  fc.c.merkmal_art.reset();
  fc.c.merkmal_art.set(3);
  fc.c.merkmal_art.set(4);
}

// ---- fields with rules of their own ----

// K2000: sub-key 1 the characteristic number, 2 part.characteristic; only other sub-keys store.
void Field2000(FieldCase& fc) {
  if (!Value(fc)) return;
  // Sub-keys 1 and 2 show the numbers of the call, not a record field: part 3 and characteristic 7
  // give "7" and "3.7". A set under them stores nothing and leaves the result alone. With other
  // sub-keys the row's own field, Merkmal_DBKey, is served.
  const int32_t sub = fc.a.KFeldSubkey;
  if (sub == 1) {
    if (!fc.Set()) fc.c.value = std::to_string(fc.a.Merkmal_Nr);
  } else if (sub == 2) {
    if (!fc.Set()) fc.c.value = std::to_string(fc.a.Teil_Nr) + "." + std::to_string(fc.a.Merkmal_Nr);
  } else {
    ServeNumberRow(fc);
  }
}

// K2002: the description; the regression module shows a fixed text for attribute 92.
void Field2002(FieldCase& fc) {
  if (!Value(fc)) return;
  const mfa_fix_rec_t* fix = Recs(fc).fix;
  // The fixed text needs a get, a sub-key other than 0 and attribute 92, so sub-key 0 still shows
  // the stored description. The fix record is tested here because Value() looks only at merkmal.
  if (!fc.Set() && fc.a.modul_key == kModulRegression && fix != nullptr && fix->MM_REG_rec.attr == 92 && fc.a.KFeldSubkey != 0) {
    GetDBText(fc.a.DB_text, 3, 855, 11, 0, false, fc.c.value);
    return;
  }
  ServeTextRow(fc);
}

// K2004: kind 6 also makes a group type of 0 into 6.
void Field2004(FieldCase& fc) {
  if (!Value(fc)) return;
  // Under the display flag a get shows the kind's text, and a set returns without storing.
  if (fc.row.display != nullptr && fc.Has(kKFDisplayText)) {
    if (!fc.Set()) Display2004(fc, Recs(fc).fix->merkm_art_2004);
    return;
  }
  // The number must be stored before the check below, which reads the new kind from the record and
  // not from the input. Value() does not test for the fix record, so this code relies on the flag
  // masking in KFeld2000Operation.
  ServeNumberRow(fc);
  mfa_fix_rec_t& fix = *Recs(fc).fix;
  // A group type that is already set, such as 3, stays. Changing the kind from 6 to another one
  // later does not take the group type back.
  if (fc.Set() && fc.c.result == kKFOk && fix.merkm_art_2004 == 6 && fix.gruppen_typ_2008 == 0)
    fix.gruppen_typ_2008 = 6;
}

// K2005: the class is copied into its working field.
void Field2005(FieldCase& fc) {
  if (!Value(fc)) return;
  if (fc.Has(kKFDisplayText)) {
    if (!fc.Set()) Display2005(fc, Recs(fc).fix->merkm_klasse);
    return;
  }
  NumCellField(fc);
  // The copy follows the store and depends on its result, so refused input leaves both fields as
  // they were and they do not drift apart.
  if (fc.Set() && fc.c.result == kKFOk) Recs(fc).fix->merkm_klasse_f = Recs(fc).fix->merkm_klasse;
}

// Whether a distribution suits the characteristic kind: 100 and 200 only the attribute kinds.
bool DistributionFits(int32_t code, int32_t kind) {
  // The two flags must differ. Code 100 with kind 0 gives true and true, so it does not fit; code
  // 100 with kind 1 fits, code 1 with kind 0 fits, and code 1 with kind 1 does not.
  const bool attribute_code = code == 100 || code == 200;
  const bool variable_kind = kind == 0 || kind == 2;
  return attribute_code != variable_kind;
}

// A code counts as known when its text can be fetched with kKFOk; the text itself is dropped.
// Field2011 and Field2028 use this as their check of valid codes.
bool HasDistributionText(FieldCase& fc, int32_t code) {
  std::string text;
  return GetK2011Text(fc.a.DB_text, code, &text, nullptr) == kKFOk;
}

// K2011: the distribution and its written copy.
void Field2011(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = *Recs(fc).fix;
  KFeldCells& c = fc.c;
  // A get has several sources. The display text and the plain number come from verteilung_f, while
  // the storage and code forms may show the written copy instead.
  if (!fc.Set()) {
    if (fc.Has(kKFDisplayText)) {
      GetK2011Text(fc.a.DB_text, fix.verteilung_f, &c.value, nullptr);
      return;
    }
    // Take verteilung_f 1 and a written copy of -1 with kind 0: the plain form shows "1", but the
    // storage form shows "" because the copy is negative. With kind 1 the storage form shows
    // verteilung_f, so "1". A distribution of 0 is blank only in the plain form.
    if (!fc.Has(kKFStorageFormat) && !fc.Has(kKFCodeForm))
      c.value = fix.verteilung_f == 0 ? std::string() : std::to_string(fix.verteilung_f);
    else if (fix.merkm_art_2004 != 0 && fix.merkm_art_2004 != 2)
      c.value = std::to_string(fix.verteilung_f);
    else
      c.value = fix.verteilung_f_write >= 0 ? std::to_string(fix.verteilung_f_write) : std::string();
    return;
  }
  double v = 0;
  c.result = ReadNumber(fc, kKFTypeByte, v);
  // Empty input resets the distribution and its copy together and counts as success.
  if (c.result == kKFEmptyInput) {
    fix.verteilung_f = 0;
    fix.verteilung_f_write = 0;
    c.result = kKFOk;
    return;
  }
  if (c.result != kKFOk) return;
  const int32_t code = static_cast<int32_t>(v);
  // An unknown code is refused before anything is stored, so the old distribution stays.
  if (!HasDistributionText(fc, code)) {
    c.result = kKFOutOfRange;
    return;
  }
  // Both fields are written before the fit is checked. Code 100 with kind 0 is therefore in the
  // record although the result is kKFWrongKind; callers must not take that result to mean that
  // nothing changed.
  fix.verteilung_f = static_cast<uint8_t>(code);
  fix.verteilung_f_write = code;
  if (!DistributionFits(code, fix.merkm_art_2004)) c.result = kKFWrongKind;
}

// K2028: the natural distribution; one that does not suit the kind is ignored.
void Field2028(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = *Recs(fc).fix;
  KFeldCells& c = fc.c;
  // Unlike K2011, a distribution of 0 is shown as "0" here, and no format has a separate written
  // copy.
  if (!fc.Set()) {
    if (fc.Has(kKFDisplayText))
      Display2028(fc, fix.verteilung_nat_2028);
    else
      c.value = std::to_string(fix.verteilung_nat_2028);
    return;
  }
  double v = 0;
  c.result = ReadNumber(fc, kKFTypeByte, v);
  // Empty input stores 0 without asking for a distribution text, so clearing the field works even
  // where code 0 has none.
  if (c.result == kKFEmptyInput) {
    fix.verteilung_nat_2028 = 0;
    c.result = kKFOk;
    return;
  }
  if (c.result != kKFOk) return;
  const int32_t code = static_cast<int32_t>(v);
  // The fit counts only for plain input. Code 100 with kind 0 then changes nothing and the result
  // stays kKFOk, while under the storage or code form the same code goes on to the text check and
  // can be stored.
  if (!fc.Has(kKFStorageFormat) && !fc.Has(kKFCodeForm) && !DistributionFits(code, fix.merkm_art_2004)) return;
  if (!HasDistributionText(fc, code)) {
    c.result = kKFOutOfRange;
    return;
  }
  fix.verteilung_nat_2028 = static_cast<uint8_t>(code);
}

// Doubles of the pattern: the row's decimals; an empty text stores Empty (result 0).
template <int EmptyKind>  // 0 stores 0.0; 1 stores 1.0 (and 0 becomes 1.0); 2 the missing mark
void DoubleField(FieldCase& fc) {
  // EmptyKind is fixed per row: K2071 and K2074 use 0, the factors K2072 and K2075 use 1, and
  // K2073 uses 2.
  if (!Value(fc)) return;
  auto* p = static_cast<double*>(fc.row.field(fc.rec));
  // For kind 2 a value at or below the missing mark reads as an empty text, and an empty text
  // stores the mark again, so a get followed by a set keeps the value missing.
  if (!fc.Set()) {
    if (EmptyKind == 2 && *p <= kCharMissingValue)
      fc.c.value.clear();
    else
      PutDoubleText(fc, *p, fc.row.dec);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  // Empty input is turned into a stored default with result kKFOk. For kind 1 the inputs "" and
  // "0" both store 1.0, so a set cannot leave a factor of zero, and "2.5" is stored as it is. Any
  // other failure leaves the field unchanged.
  if (fc.c.result == kKFEmptyInput) {
    *p = EmptyKind == 1 ? 1.0 : EmptyKind == 2 ? kCharMissingValue : 0.0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    *p = EmptyKind == 1 && v == 0 ? 1.0 : v;
  }
}

// K2013 and the transformation: a get shows the working value under flag 1024.
void Transformation(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = *Recs(fc).fix;
  // The flag matters for gets only. A set under it still writes the row's own field and does not
  // touch the working values.
  const bool working = fc.Has(kKFAltValue);
  const int32_t k = fc.a.KFeldNr;
  // The transformation kind is a whole number and goes through ServeNumberRow; the four parameters
  // after it are doubles.
  if (k == 2023) {
    if (!fc.Set() && working) {
      fc.c.value = std::to_string(fix.transart);
      return;
    }
    ServeNumberRow(fc);
    return;
  }
  if (!fc.Set() && working) {
    // The field number is the index: K2026 gives 2026 - 2024 = 2 and so transc. Only K2024 to
    // K2027 may reach this line, since another number would read outside the array.
    const double w[] = {fix.transa, fix.transb, fix.transc, fix.transd};
    PutDoubleText(fc, w[k - 2024], fc.row.dec);
    return;
  }
  // A set, or a get without the flag, works on the row's own field, and empty input stores 0.0.
  DoubleField<0>(fc);
}

// K2022: decimals 0..15 (more store 15, negative and empty 3); every set marks them fixed.
void Field2022(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_rec_t& nom = *Recs(fc).nom;
  if (!fc.Set()) {
    fc.c.value = std::to_string(nom.nkst);
    return;
  }
  double v = 0;
  // The number is read as a wider type than the byte that stores it, so values outside the byte
  // can be limited below rather than refused.
  fc.c.result = ReadNumber(fc, kKFTypeInteger3, v);
  if (fc.c.result == kKFEmptyInput) {
    nom.nkst = 3;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    // Input 20 stores 15, 4 stores 4 and -1 stores 3. The limits are applied before the cast to
    // uint8_t.
    nom.nkst = v < 0 ? 3 : v >= 15 ? 15 : static_cast<uint8_t>(v);
  }
  // PutDoubleText tests this mark: once it is set, limits, nominal values and allowances are shown
  // with nkst places instead of a free number of them.
  nom.nkstb = true;
}

// K2030/K2031: group number and element. A get only reads (the record stays as it is); under
// the storage format it shows "" with result 1.
void FieldGroup(FieldCase& fc) {
  // Value() is not used here because the display flag alone is enough to serve these fields. A
  // non-null rec also means that merkmal is there, as KFeld2000Operation passes the records only
  // with one.
  if (!(fc.Has(kKFValue) || fc.Has(kKFDisplayText)) || fc.rec == nullptr) return;
  auto* p = static_cast<int32_t*>(fc.row.field(fc.rec));
  if (!fc.Set()) {
    if (fc.Has(kKFStorageFormat)) {
      fc.c.value.clear();
      fc.c.result = kKFEmptyInput;
    } else {
      fc.c.value = std::to_string(*p);
    }
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeInteger3, v);
  // Negative input stores 0. Empty input is not turned into a default as in most fields nearby:
  // the number stays and the result remains kKFEmptyInput.
  if (fc.c.result == kKFOk) *p = v < 0 ? 0 : static_cast<int32_t>(v);
}

// K2041: the acquisition kind, named by the gauge interface definitions of the context.
void Field2041(FieldCase& fc) {
  if (!Value(fc)) return;
  int32_t& kind = Recs(fc).merkmal->Erfassungsart;
  if (!fc.Set()) {
    if (!fc.Has(kKFDisplayText)) {
      fc.c.value = std::to_string(kind);
      return;
    }
    // The context is optional. Without it kind 5 is shown as "[5]", the same form CatalogName uses
    // when it has no catalogue.
    const TAcquisitionContext* ctx = Recs(fc).acquisition;
    if (ctx != nullptr)
      GetRS232DefName(fc.a.DB_text, ctx->RS232DefIni, kind, fc.c.value);
    else
      fc.c.value = '[' + std::to_string(kind) + "]";
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeInteger3, v);
  // Empty input stores 0. A negative number is read with kKFOk but not stored, so the old kind
  // stays and the result still reports success.
  if (fc.c.result == kKFEmptyInput) {
    kind = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk && v >= 0) {
    kind = static_cast<int32_t>(v);
  }
}

// K2019: an order-class catalogue below 1 shows "" in every format.
void Field2019(FieldCase& fc) {
  if (!Value(fc)) return;
  const int32_t entry = Recs(fc).merkmal->OrdKlasKat;
  // This test stands before the display branch, so an entry of 0 does not reach CatalogName and is
  // not shown as "[0]".
  if (!fc.Set() && entry < 1) {
    fc.c.value.clear();
    return;
  }
  if (!fc.Set() && fc.Has(kKFDisplayText)) {
    // The last argument is 1 for a SAP node and 0 otherwise; the rows built with DisplayCatalog
    // pass 0 in every case.
    CatalogName(fc, 4230, entry, Recs(fc).merkmal->IsSapNode ? 1 : 0);
    return;
  }
  ServeNumberRow(fc);
}

// K2080: the status mask, or one bit of it by sub-key.
void Field2080(FieldCase& fc) {
  if (!Value(fc)) return;
  const uint16_t mask = Recs(fc).merkmal->exclude_2080;
  // Sub-keys count from 1 and bits from 0. With mask 5, sub-keys 1 and 3 give "1" and sub-key 2
  // gives "0". A set ignores the sub-key and writes the whole mask through ServeNumberRow.
  if (!fc.Set() && fc.a.KFeldSubkey >= 1) {
    fc.c.value.assign(1, IsBitSet(mask, fc.a.KFeldSubkey - 1) ? '1' : '0');
    return;
  }
  ServeNumberRow(fc);
}

void Date2076(FieldCase& fc) {
  if (!Value(fc)) return;
  // A reference into the record, so the assignments below change the stored date directly.
  double& date = Recs(fc).merkmal->Gage.GageSetting.calib_Date;
  if (!fc.Set()) {
    KFeldDateTimeToText(0, fc.mode, fc.a.global, date, fc.a.DB_text, std::string(), fc.c.value);
    return;
  }
  // Empty input stores 0 as the date and returns before the conversion, leaving the result as it
  // was.
  if (fc.c.value.empty()) {
    date = 0;
    return;
  }
  double v = 0;
  fc.c.result = KFeldTextToDateTime(fc.c.value, v, fc.a.global, fc.a.DB_text, fc.mode);
  // Text that cannot be converted keeps the old date and reports the result of the conversion.
  if (fc.c.result == kKFOk) date = v;
}

// A row for a catalogue number in merkmal. CATALOG becomes a template argument of DisplayCatalog
// and must therefore be a constant. Further settings can be chained after the macro, as the rows
// from K2062 on do with Table.
#define CAT(K, F, COL, CATALOG) \
  CNUM(K, F, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, COL).NegZero().Empty(KEmpty::LE0).Display(DisplayCatalog<CATALOG>)
// Raises both reset marks, on a successful set as well as on a definition; RunCharCase tests the
// four bits one by one.
#define RESET_ES (kResetESet | kResetSSet | kResetEDef | kResetSDef)
// The same without the evaluation mark, for fields such as K2021 and K2041 that reset only
// reset_ablaufsteuerung.
#define RESET_S (kResetSSet | kResetSDef)

// clang-format off
constexpr auto kChar2000 = std::to_array<FieldDef>({
  CFN(2000, "MEMERKMAL", kKFTypeInteger, 0, Field2000, ME_FIELD(Merkmal_DBKey), KStore::I32, kHolderMerkmal).Conv(kKFTypeInteger).ReadOnly(),
  CTXT(2001, BeschrDaten.merkmnrein, 40, "MEMERKNR").Fmt(1),
  CTXT(2002, BeschrDaten.merkmbez, 80, "MEMERKBEZ").Custom(Field2002).Fmt(1),
  CTXT(2003, BeschrDaten.MerkmKurzBez, 80, "MEKURZBEZ").Fmt(2),
  CFN(2004, "MEMERKART", kKFTypeInteger3, 0, Field2004, FIX_FIELD(merkm_art_2004), KStore::I32, kHolderFix)
      .Conv(kKFTypeInteger3).Accept(InRange<0, 6>).EmptyIsZero().Display(Display2004).Reset(RESET_ES).Fmt(1).Def(Def2004),
  CFN(2005, "MEMERKKLASSE", kKFTypeInteger3, 0, Field2005, FIX_FIELD(merkm_klasse), KStore::U8, kHolderFix)
      .Conv(kKFTypeByte).Accept(InRange<0, 4>).EmptyIsZero().Display(Display2005).Reset(kResetESet).Fmt(1).PlainGet(),
  CFN(2006, "MEDPFLICHT", kKFTypeInteger3, 0, NumCellField, ME_FIELD(Dokupfl_2006), KStore::I32, kHolderMerkmal)
      .Conv(kKFTypeByte).Accept(InRange<0, 29>).EmptyIsZero().Display(Display2006).Fmt(1).Out(0x20000000).PlainGet(),
  CNUM(2007, Regelungs_art_2007, kKFTypeByte, 0, KStore::U8, kKFTypeByte, "MESTEUERB").Accept(InRange<0, 3>).EmptyIsZero().Display(Display2007).Fmt(2),
  FNUM(2008, gruppen_typ_2008, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEPRUEFORT").Accept(InRange<0, 22>).EmptyIsZero().Display(Display2008).Fmt(1),
  CFN(2009, "MEUNTERSART", kKFTypeInteger3, 0, NumCellField, FIX_FIELD(merkm_subart_2009), KStore::I32, kHolderFix)
      .Conv(kKFTypeInteger3).Accept(InRange<0, 1011>).EmptyIsZero().Empty(KEmpty::LE0).Display(Display2009).Fmt(1).Out(0x20000000)
      .PlainGet(),
  CNA(2010),
  CFN(2011, "MEVERTFORM", kKFTypeByte, 0, Field2011, nullptr, KStore::None, kHolderFix).Reset(kResetESet).Def(Def2011),
  CNA(2012),
  CFN(2013, "MEKLASSENW", kKFTypeDouble, 8, DoubleField<0>, FIX_FIELD(klassenweite_erf), KStore::F64, kHolderFix)
      .Dec(kDecNkst).Reset(kResetESet).Def(Def2013),
  CNA(2014),
  FNUM(2015, abnutzungsart_2015, kKFTypeByte, 0, KStore::U8, kKFTypeByte, "MEGLMITT").Accept(InRange<0, 2>).EmptyIsZero()
      .Display(Display2015).Reset(kResetESet).Fmt(2).Def(KindsZeroTwo),
  FNUM(2016, messung_100p_2016, kKFTypeByte, 1, KStore::U8, kKFTypeByte, "ME_2016").Accept(InRange<0, 2>).EmptyIsZero()
      .Empty(KEmpty::EQ0).Display(Display2016),
  FNUM(2017, AlarmCalculationType_2017, kKFTypeByte, 4, KStore::I32, kKFTypeByte, "METRANSFEING").Accept(InRange<0, 2>)
      .EmptyIsZero().Empty(KEmpty::LE0),
  FNUM(2018, Limit_Exemption_2018, kKFTypeByte, 4, KStore::I32, kKFTypeByte, "MEFREIFELD").Accept(InRange<0, 1>)
      .EmptyIsZero().Empty(KEmpty::LE0).Display(Display2018),
  CFN(2019, "MEPRUEFMITNR", kKFTypeInteger3, 4, Field2019, ME_FIELD(OrdKlasKat), KStore::I32, kHolderMerkmal)
      .Conv(kKFTypeInteger3).NegZero().Def(KindsThreeFour),
  FNUM(2020, MerkmalSoBed_2020, kKFTypeText, 4, KStore::I32, kKFTypeInteger3, "MENORMTEMP").Empty(KEmpty::LE0).Display(Display2020),
  CFN(2021, "MEFORMEL", kKFTypeText, -1, CharLongTextField, ME_FIELD(verknuepfung_long), KStore::I32, kHolderMerkmal).Reset(RESET_S),
  CFN(2022, "MEAUFLOES", kKFTypeInteger3, 1, Field2022, NOM_FIELD(nkst), KStore::U8, kHolderNom).Fmt(1).Def(LimitStudyTypes),
  CFN(2023, "METRANSART", kKFTypeByte, 1, Transformation, FIX_FIELD(transart_f_2023), KStore::U8, kHolderFix)
      .Conv(kKFTypeByte).Accept(InRange<0, 20>).EmptyIsZero().Reset(kResetESet),
  CFN(2024, "METRANSPA", kKFTypeDouble, 8, Transformation, FIX_FIELD(transa_f_2024), KStore::F64, kHolderFix).Dec(kDecNkst).Reset(kResetESet),
  CFN(2025, "METRANSPB", kKFTypeDouble, 8, Transformation, FIX_FIELD(transb_f_2025), KStore::F64, kHolderFix).Dec(kDecNkst).Reset(kResetESet),
  CFN(2026, "METRANSPC", kKFTypeDouble, 8, Transformation, FIX_FIELD(transc_f_2026), KStore::F64, kHolderFix).Dec(kDecNkst).Reset(kResetESet),
  CFN(2027, "METRANSPD", kKFTypeDouble, 8, Transformation, FIX_FIELD(transd_f_2027), KStore::F64, kHolderFix).Dec(kDecNkst).Reset(kResetESet),
  CFN(2028, "ME_2028", kKFTypeByte, 0, Field2028, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus).Reset(kResetESet),
  CFN(2030, "MEAUGROUP", kKFTypeInteger3, 4, FieldGroup, ME_FIELD(GruppeNr), KStore::I32, kHolderMerkmal).Fmt(2).ReadOnly(),
  CFN(2031, "MEUPPERMERKMAL", kKFTypeInteger3, 4, FieldGroup, ME_FIELD(Gruppe), KStore::I32, kHolderMerkmal).Fmt(2).ReadOnly(),
  CFN(2041, "MEERFART", kKFTypeInteger3, 4, Field2041, ME_FIELD(Erfassungsart), KStore::I32, kHolderMerkmal).Reset(RESET_S),
  CNUM(2042, Gage.Key, kKFTypeInteger, 4, KStore::I32, kKFTypeByte, "MEERFNR").Empty(KEmpty::LE0),
  CTXT(2043, Gage.Name, 40, "MEERFNAME"),
  CNUM(2044, Gage.GageID, kKFTypeInteger3, 4, KStore::I32, kKFTypeByte, "MEERFINDEX").Empty(KEmpty::LE0),
  CNUM(2045, Gage.GageSetting.Kanal, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEERFKANAL").Empty(KEmpty::LE0).Reset(RESET_S),
  CNUM(2046, Gage.GageSetting.MessungsArt, kKFTypeInteger3, 1, KStore::U8, kKFTypeByte, "MEERFSUBKANAL").Empty(KEmpty::EQ0).Display(Display2046),
  CNUM(2047, Gage.GageSetting.reqNr, kKFTypeByte, 1, KStore::U8, kKFTypeByte, "MEANFINDEX").Empty(KEmpty::EQ0),
  CNUM(2048, Gage.GageSetting.KanalUeber, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEUEBERKAN").Empty(KEmpty::LE0).Reset(RESET_S),
  CNUM(2049, Gage.GageSetting.iniNr, kKFTypeByte, 1, KStore::U8, kKFTypeByte, "MEFEHLART").Empty(KEmpty::EQ0),
  CNUM(2051, Gage.Port.PortNr, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEINTERFACE").Empty(KEmpty::LE0),
  CNUM(2052, Gage.Port.Baud, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MEBAUD").Empty(KEmpty::LE0),
  CNA(2053),
  CNUM(2054, Gage.Port.Parity, kKFTypeByte, 1, KStore::U8, kKFTypeByte, "MEPARITY").Empty(KEmpty::EQ0).Display(Display2054),
  CNUM(2055, Gage.Port.Bits, kKFTypeByte, 1, KStore::U8, kKFTypeByte, "MEDATA").Empty(KEmpty::EQ0),
  CNUM(2056, Gage.Port.Stopbits, kKFTypeByte, 1, KStore::U8, kKFTypeByte, "MESTOP").Empty(KEmpty::EQ0),
  CAT(2060, EreigKatGrpNr, "MEEREIGKAT", 4220).Fmt(2),
  CAT(2061, PParamKatGrpNr, "MEPZPKAT", 4240).Fmt(2),
  CAT(2062, NestKatGrpNr_2062, "ME_2062", 4250).Table(kKFTableMerkmalZus),
  CAT(2063, MaschineKatGrpNr_2063, "ME_2063", 4060).Table(kKFTableMerkmalZus),
  CAT(2064, PreufmittelKatGrpNr_2064, "ME_2064", 4070).Table(kKFTableMerkmalZus),
  CAT(2065, PrueferkatalogrpNr_2065, "ME_2065", 4090).Table(kKFTableMerkmalZus),
  CAT(2066, K61_SubkatalogNr_2066, "ME_2066", 4270).Table(kKFTableMerkmalZus),
  CAT(2067, K62_SubkatalogNr_2067, "ME_2067", 4280).Table(kKFTableMerkmalZus),
  CAT(2068, K63_SubkatalogNr_2068, "ME_2068", 4290).Table(kKFTableMerkmalZus),
  CFN(2071, "METRANSFEINGB", kKFTypeDouble, 8, DoubleField<0>, ME_FIELD(Konfig.Eingabekonfig_rec.WerteEingabe.BezugsWert), KStore::F64, kHolderMerkmal).PlainDouble(),
  CFN(2072, "METRANSFEINGA", kKFTypeDouble, 8, DoubleField<1>, ME_FIELD(Konfig.Eingabekonfig_rec.WerteEingabe.MultFactor), KStore::F64, kHolderMerkmal).PlainDouble(),
  CFN(2073, "ME_2073", kKFTypeDouble, 8, DoubleField<2>, ME_FIELD(Gage.GageSetting.calib_Mass), KStore::F64, kHolderMerkmal).PlainDouble().PlainBlankAtOrBelow(kCharMissingValue),
  CFN(2074, "MECALIBADD", kKFTypeDouble, 8, DoubleField<0>, ME_FIELD(Gage.GageSetting.calib_Add), KStore::F64, kHolderMerkmal).PlainDouble(),
  CFN(2075, "MECALIBMULT", kKFTypeDouble, 8, DoubleField<1>, ME_FIELD(Gage.GageSetting.calib_Mult), KStore::F64, kHolderMerkmal).PlainDouble(),
  CFN(2076, "MEPRUEFBEGINND", kKFTypeDateTime, 8, Date2076, ME_FIELD(Gage.GageSetting.calib_Date), KStore::F64, kHolderMerkmal).PlainDate(false),
  CFN(2080, "MEMASSN", kKFTypeWord, 2, Field2080, ME_FIELD(exclude_2080), KStore::U16, kHolderMerkmal)
      .Conv(kKFTypeInteger3).NegZero().EmptyIsZero().Reset(RESET_S),  // read signed: a negative stores 0
  CTXT(2090, MerkmalCode_2090, 40, "MEMERKCODE"),
  CTXT(2091, MerkmalIndex_2091, 20, "MEMERKINDEX"),
  CTXT(2092, MerkmalText_2092, 50, "MEMERKTEXT"),
  CTXT(2093, Bearbeitungszustand_2093, 80, "MEBEARBZUST").Fmt(2),
  CTXT(2095, ElementCode_2095, 40, "MEELEMCODE"),
  CTXT(2096, ElementIndex_2096, 20, "MEELEMINDEX"),
  CTXT(2097, ElementText_2097, 50, "MEELEMTEXT"),
  CTXT(2098, Elementadresse_2098, 20, "MEELEMADR"),
});
// clang-format on

constexpr FieldIndex<100> kIndex2000 = MakeFieldIndex<100>(2000, kChar2000);

}  // namespace

// The index is built at compile time from the table above and covers the hundred numbers from 2000
// on. FindCharRow calls this only for K2000 to K2099.
const FieldDef* FindChar2000(int32_t k) { return kIndex2000.Find(k); }

void AppendChar2000Rows(std::vector<const FieldDef*>& rows) {
  // The loop variable must stay a reference: the pointers then lead to the rows of the static
  // table and remain valid, while a copy would be gone after each pass.
  for (const FieldDef& r : kChar2000) rows.push_back(&r);
}

}  // namespace lorvik

#undef CAT
#undef RESET_ES
#undef RESET_S
