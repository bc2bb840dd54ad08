// Characteristic fields K2900-K2999: remark and test conditions, class text, functional
// characteristic, 3D display, GUIDs, the two configuration texts and MEANZSTICH.
#include "core/sys_record.h"
#include "datamodel/megage25.h"
#include "datamodel/mekonfig.h"
#include "kfields/char_fields_rows.h"
#include "kfields/code_texts.h"
#include "kfields/kernel_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "text/db_text.h"

namespace lorvik {
namespace {

// K2900: the remark, also under the display flag alone.
void Field2900(FieldCase& fc) {
  // Without a kernel record a set fails with 32, as without a block file.
  if (!(fc.Has(kKFValue) || fc.Has(kKFDisplayText)) || fc.rec == nullptr) return;
  int32_t& block = Recs(fc).merkmal->BeschrDaten.Bemerkung_2900;
  const int32_t r = GetSetLongText(fc.a.kernel, block, fc.c.value, fc.a.Teil_Nr, fc.a.Merkmal_Nr, fc.a.Direction);
  if (fc.Set()) fc.c.result = r;
}

// K2901: test conditions; line breaks become TABs.
void Field2901(FieldCase& fc) {
  if (!Value(fc)) return;
  ReplaceCrLfByTab(fc.c.value);
  char16_t* field = Recs(fc).merkmal->PmfDaten.Bedingung_2901;
  GetSetFixedText(fc.c.value, field, 255, fc.a.Direction, 255);
}

// K2902: the class-specific text of the text module, read only.
void Field2902(FieldCase& fc) {
  if (!Value(fc) || fc.Set()) return;
  const mfa_fix_rec_t* fix = Recs(fc).fix;
  std::string text;
  if (fix != nullptr) {
    GetDBText(fc.a.DB_text, 7, 2902, fix->merkm_klasse, 0, false, text);
    if (text == "F,7,2902," + std::to_string(fix->merkm_klasse) + ",0") text.clear();
  }
  ReplaceCrLfByTab(text);
  fc.c.value = fc.Has(kKFStorageFormat) ? std::string() : text;
}

// K2992: the functional-characteristic kind 0..12; an empty text stores 1.
void Field2992(FieldCase& fc) {
  if (!(fc.Has(kKFValue) || fc.Has(kKFDisplayText)) || fc.rec == nullptr) return;
  TFunctionalCharKind& kind = Recs(fc).merkmal->FunctionalCharKind;
  if (fc.Has(kKFDisplayText) && !fc.Has(kKFCodeForm) && !fc.Has(kKFStorageFormat)) {
    if (!fc.Set()) GetK2992Text(fc.a.DB_text, static_cast<uint8_t>(kind), fc.c.value);
    return;
  }
  if (!fc.Set()) {
    fc.c.value = std::to_string(static_cast<int>(kind));
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeByte, v);
  if (fc.c.result == kKFEmptyInput) {
    kind = static_cast<TFunctionalCharKind>(1);
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    if (v > 12)
      fc.c.result = kKFOutOfRange;
    else
      kind = static_cast<TFunctionalCharKind>(static_cast<uint8_t>(v));
  }
}

// K2994: the 3D display parameters as their text.
void Field2994(FieldCase& fc) {
  if (!Value(fc)) return;
  merkmal_rec_t& m = *Recs(fc).merkmal;
  if (fc.Set()) {
    StringToCADViewProps(fc.c.value, &m.CADViewProps, m.CADViewPropsLoaded, fc.flags);
    return;
  }
  CADViewPropsToString(fc.c.value, &m.CADViewProps, m.CADViewPropsLoaded ? 1 : 0, fc.flags);
}

// K2995/K2997: GUIDs. A malformed text keeps the stored GUID and answers 0x10000; an empty text
// clears it. K2997 also answers 0x10000 for a null GUID on a get.
void FieldGuid(FieldCase& fc) {
  if (!Value(fc)) return;
  merkmal_rec_t& m = *Recs(fc).merkmal;
  TGUID& guid = fc.a.KFeldNr == 2995 ? m.MasterGUID_2995 : m.MerkmalGUID_2997;
  std::string text, work;
  GUIDToKFeldText(guid, text);
  ExchangeKFeldText(fc.c.value, text, fc.a.Direction, work);
  TGUID parsed{};
  const int32_t r = KFeldTextToGUID(work, parsed);
  if (r == kKFOk) {
    guid = parsed;
  } else if (work.empty()) {
    guid = TGUID{};
    if (fc.a.KFeldNr == 2997) fc.c.result = r;
  } else {
    fc.c.result = kKFNotANumber;
  }
}

// K2996: the MEGAGE25 text, or one item of it; the storage format fits it to the column and
// reports a cut text with the too-long flag.
void Field2996(FieldCase& fc) {
  if (!Value(fc)) return;
  merkmal_rec_t* m = Recs(fc).merkmal;
  if (fc.Set()) {
    ParseMeGage25(fc.c.value, m, fc.a.KFeldSubkey);
    return;
  }
  bool shortened = false;
  BuildMeGage25(fc.c.value, m, fc.a.KFeldSubkey, fc.Has(kKFStorageFormat) ? kMeGage25ColumnChars : 0, &shortened);
  // A writer must see that pending events were cut to fit the column, so that it can refuse to save.
  fc.c.value_cut = shortened;
}

// K2998: the MEKONFIG text, or one item of it.
void Field2998(FieldCase& fc) {
  if (!Value(fc)) return;
  merkmal_rec_t* m = Recs(fc).merkmal;
  if (fc.Set()) {
    ParseMeKonfig(fc.c.value, m, fc.a.KFeldSubkey);
    return;
  }
  BuildMeKonfig(fc.c.value, m, fc.a.KFeldSubkey, fc.flags, fc.a.DB_text);
}

// Definitions given on a get only: a set reports none (so no length test follows it).
void DefOnGet(FieldCase& fc) {
  if (!fc.Set()) return;
  fc.c.column = "";
  fc.c.type = 0;
  fc.c.length = 0;
}

// clang-format off
constexpr auto kChar2900 = std::to_array<FieldDef>({
  CFN(2900, "MEBEMERK", kKFTypeText, -1, Field2900, ME_FIELD(BeschrDaten.Bemerkung_2900), KStore::I32, kHolderMerkmal).Fmt(1),
  CFN(2901, "MEPRUEFBEDING", kKFTypeText, 255, Field2901, nullptr, KStore::None, kHolderGivenMerkmal),
  CFN(2902, kKFNoColumnName, kKFTypeText, 0, Field2902, nullptr, KStore::None, kHolderFix).ReadOnly(),
  CFN(2992, "ME_2992", kKFTypeInteger3, 0, Field2992, nullptr, KStore::None, kHolderMerkmal).Table(kKFTableMerkmalZus).ReadOnly().Def(DefOnGet),
  CFN(2993, kKFNoColumnName, kKFTypeText, -1, CharLongTextField, ME_FIELD(RelatedFeatures_K2993), KStore::I32, kHolderMerkmal)
      .Table(kKFTableNoColumn).Def(DefOnGet),
  CFN(2994, kKFNoColumnName, kKFTypeText, -1, Field2994, nullptr, KStore::None, kHolderMerkmal).Table(kKFTableNoColumn).Def(DefOnGet),
  CFN(2995, "MEMASTERGUID", kKFTypeGuid, 16, FieldGuid, nullptr, KStore::None, kHolderGivenMerkmal).ReadOnly(),
  CFN(2996, "MEGAGE25", kKFTypeText, 110, Field2996, nullptr, KStore::None, kHolderMerkmal).ReadOnly(),
  CFN(2997, "MEGUID", kKFTypeGuid, 16, FieldGuid, nullptr, KStore::None, kHolderGivenMerkmal).ReadOnly(),
  CFN(2998, "MEKONFIG", kKFTypeText, 0, Field2998, nullptr, KStore::None, kHolderMerkmal),
  FNUM(2999, CryptTest, kKFTypeInteger, 4, KStore::I32, kKFTypeInteger, "MEANZSTICH"),
});
// clang-format on

constexpr FieldIndex<100> kIndex2900 = MakeFieldIndex<100>(2900, kChar2900);

}  // namespace

const FieldDef* FindChar2900(int32_t k) { return kIndex2900.Find(k); }

void AppendChar2900Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2900) rows.push_back(&r);
}

}  // namespace lorvik
