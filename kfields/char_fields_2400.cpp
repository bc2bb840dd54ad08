// Characteristic fields K2400-K2499: gage and SPC device, test location, begin and end,
// operator, and the part-submission fields.
#include <cmath>

#include "core/sys_record.h"
#include "kfields/char_fields_rows.h"
#include "kfields/code_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "text/db_text.h"

namespace lorvik {
namespace {

// K2404: the gage resolution; small resolutions show their first significant digit.
void Field2404(FieldCase& fc) {
  // A set stores the number as read; the special handling of small resolutions concerns the
  // display alone.
  if (!Value(fc)) return;
  double& v = Recs(fc).merkmal->PruefDaten.PruefMittAufl_2404;
  if (fc.Set()) {
    double n = 0;
    fc.c.result = ReadNumber(fc, kKFTypeDouble, n);
    if (fc.c.result == kKFEmptyInput) {
      v = 0;
      fc.c.result = kKFOk;
    } else if (fc.c.result == kKFOk) {
      v = n;
    }
    // Emptying counts as a change as well, since its result has become kKFOk by now. A failed read
    // leaves both the resolution and this mark untouched.
    if (fc.c.result == kKFOk) fc.c.reset_auswertung = true;
    return;
  }
  const double a = std::fabs(v);
  if (fc.Has(kKFStorageFormat) || fc.Has(kKFCodeForm)) {
    // Storage and code form skip the digit calculation below and treat magnitudes under 1e-306 as
    // blank, whereas the display form blanks just an exact 0.
    if (a < 1e-306)
      fc.c.value.clear();
    else
      PutDoubleText(fc, v, kDecAuto);
    return;
  }
  if (v == 0) {
    fc.c.value.clear();
    return;
  }
  if (a >= 1e-4) {
    PutDoubleText(fc, v, kDecAuto);
    return;
  }
  // Scales the value so that its first significant digit comes right after the decimal point. For
  // 0.000025, -log10 is about 4.6, rounded up to 5, so n is 4 and the scaled value 0.25.
  const int n = static_cast<int>(std::ceil(-std::log10(a))) - 1;
  PutDoubleText(fc, v * std::pow(10.0, n), kDecAuto);
  // The text of the scaled value tells how many decimals are needed: "0.25" has 4 characters, less
  // 2 for the leading zero and the point, plus n = 4, gives 6, enough for 0.000025. fc.c.value is
  // scratch space here and is replaced below.
  const int d = n + static_cast<int>(fc.c.value.size()) - 2;
  std::string text;
  VariantToKFeldText(KFeldValue(v), fc.mode, fc.a.global, fc.a.DB_text, d > 15 ? -1 : d, std::string(), text);
  fc.c.value = std::move(text);
}

// K2417: the test location's id, read only.
void Field2417(FieldCase& fc) {
  // A set ends here without changing the record or the result.
  if (!Value(fc) || fc.Set()) return;
  const int32_t id = Recs(fc).merkmal->PruefDaten.PruefOrt;
  fc.c.value = id == 0 ? std::string() : std::to_string(id);
}

// K2430, K2432, K2434: small-integer codes of the part submission.
void SubmissionCode(FieldCase& fc) {
  if (!Value(fc)) return;
  EMPB_Zus_Daten_rec_t& e = Recs(fc).merkmal->EMPB_Zus_Daten_rec;
  const int32_t k = fc.a.KFeldNr;
  // The last branch takes any other number, so a further row using this function needs its own
  // case here.
  int16_t& code = k == 2430 ? e.BemustArt_2430 : k == 2432 ? e.EinzelwertAusg_2432 : e.ProzfNachweis_2434;
  if (fc.Has(kKFDisplayText)) {
    if (k == 2430) {
      if (!fc.Set()) GetK2430Text(fc.a.DB_text, code, fc.c.value);
      if (fc.Set()) fc.c.reset_auswertung = true;
      return;
    }
    // K2430 has already returned, so this check concerns K2432 and K2434, whose texts come
    // straight from the text database.
    if (fc.a.DB_text == nullptr) {
      fc.c.result = kKFMissing;
      return;
    }
    if (fc.Set()) {
      fc.c.value = std::to_string(code).rfind('1', 0) == 0 ? "1" : "0";
      return;
    }
    GetDBText(fc.a.DB_text, 3, code != 0 ? 730 : 740, 1, 0, false, fc.c.value);
    return;
  }
  if (!fc.Set()) {
    // Storage form leaves out codes of 0 and below; the other forms write them, so an unset code
    // shows as "0".
    fc.c.value = fc.Has(kKFStorageFormat) && code <= 0 ? std::string() : std::to_string(code);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeByte, v);
  if (fc.c.result == kKFEmptyInput) {
    code = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    // K2430 accepts whatever ReadNumber accepts, the other two just 0 and 1. Entering 2 for K2432
    // answers kKFOutOfRange and keeps the old code.
    if (k != 2430 && v != 0 && v != 1)
      fc.c.result = kKFOutOfRange;
    else
      code = static_cast<int16_t>(v);
  }
  // Placed after both the emptied and the stored case, so either one asks for a new evaluation,
  // while a failed read does not.
  if (k == 2430 && fc.c.result == kKFOk) fc.c.reset_auswertung = true;
}

void Field2413(FieldCase& fc) {
  // Marked before the long text is handled, so the bit is there whatever CharLongTextField
  // answers.
  fc.c.output_kind |= 0x2000000;
  CharLongTextField(fc);
}
// Replaces the row's width of 80 by 0 when there is no sys_B.
void Def2413(FieldCase& fc) { fc.c.length = fc.a.sys_B != nullptr ? 80 : 0; }

void Date2437(FieldCase& fc) {
  if (!Value(fc)) return;
  double& date = Recs(fc).merkmal->EMPB_Zus_Daten_rec.TestDate_2437;
  if (!fc.Set()) {
    KFeldDateTimeToText(fc.a.KFeldSubkey, fc.mode, fc.a.global, date, fc.a.DB_text, std::string(), fc.c.value);
    return;
  }
  // Converted into a local first, so a text that cannot be read leaves the stored date unchanged.
  double v = 0;
  fc.c.result = KFeldTextToDateTime(fc.c.value, v, fc.a.global, fc.a.DB_text, fc.mode);
  if (fc.c.result == kKFOk) date = v;
}

#define PTXT(K, F, LEN, COL) CTXT(K, PruefDaten.F, LEN, COL)
#define ETXT(K, F, LEN, COL) CTXT(K, EMPB_Zus_Daten_rec.F, LEN, COL)
// Key rows in PruefDaten. K2401 to K2403 point at 2405 and K2421 and K2422 at 2423 through Key, so
// renumbering a key means changing those rows too.
#define PKEY(K, F, COL)                                                                                     \
  CNUM(K, PruefDaten.F, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, COL).Custom(IntBlankBelowOne) \
      .EmptyIsZero()

// clang-format off
constexpr auto kChar2400 = std::to_array<FieldDef>({
  PTXT(2401, PruefmittelNr_2401, 80, "MEPRUEFMITNRT").Cat(4070).Key(2405).Fmt(2),
  PTXT(2402, PruefmittelBez_2402, 80, "MEPRUEFMITT").Cat(4070).Key(2405).Fmt(2),
  PTXT(2403, PruefmittelGrpBez_2403, 80, "MEPMGRUPPET").Cat(4070).Key(2405),
  CFN(2404, "MEPMAUFLOES", kKFTypeDouble, 8, Field2404, nullptr, KStore::None, kHolderMerkmal).Fmt(1),
  PKEY(2405, Pruefmittel_2405, "MEPRUEFMIT").Cat(4070),
  PTXT(2406, PrMitHersteller_2406, 40, "MEPMHERST").Fmt(2),
  PTXT(2407, SPC_GeraetNr_2407, 20, "MESPCNR").Fmt(2),
  PTXT(2408, SPC_GeraetHerst_2408, 40, "MESPCHERST").Fmt(2),
  PTXT(2409, SPC_GeraetTyp_2409, 20, "MESPCTYP").Fmt(2),
  PTXT(2410, PruefOrtStr_2410, 80, "MEPRUEFORTT").Fmt(2),
  PTXT(2411, PrBeginnStr_2411, 80, "MEPRUEFBEGINN").Fmt(2),
  PTXT(2412, PrEndeStr_2412, 80, "MEPRUEFENDE"),
  CFN(2413, kKFNoColumnName, kKFTypeText, 80, Field2413, ME_FIELD(PruefDaten.PrGrafik_2413), KStore::I32, kHolderMerkmal)
      .Table(kKFTableNoColumn).Def(Def2413),
  PTXT(2415, PruefmitSerNr_2415, 20, "MEPRUEFMITSERNR"),
  PTXT(2416, DisplayDevice_2416, 40, "MEANZGERAET"),
  CFN(2417, "ME_2417", kKFTypeInteger3, 4, Field2417, nullptr, KStore::None, kHolderMerkmal).Table(kKFTableMerkmalZus),
  PTXT(2421, PrueferNr_2421, 20, "MEPRUEFERNR").Cat(4090).Key(2423),
  PTXT(2422, PrueferBez_2422, 80, "MEPRUEFERNAME").Cat(4090).Key(2423),
  PKEY(2423, Pruefer_2423, "MEPRUEFER").Cat(4090),
  CFN(2430, "ME_2430", kKFTypeInteger3, 0, SubmissionCode, nullptr, KStore::None, kHolderMerkmal),
  CFN(2432, "ME_2432", kKFTypeInteger3, 0, SubmissionCode, nullptr, KStore::None, kHolderMerkmal),
  CFN(2434, "ME_2434", kKFTypeInteger3, 0, SubmissionCode, nullptr, KStore::None, kHolderMerkmal),
  ETXT(2436, TestFreq_2436, 10, "ME_2436"),
  CFN(2437, "MEPRUEFENDED", kKFTypeDateTime, 8, Date2437, ME_FIELD(EMPB_Zus_Daten_rec.TestDate_2437), KStore::None, kHolderMerkmal).PlainDate(true),
  ETXT(2438, QtyTested_2438, 10, "ME_2438"),
  ETXT(2440, ZSB_Komp_2440, 40, "ME_2440"),
  ETXT(2442, Masse_2442, 15, "ME_2442"),
  ETXT(2444, Material_2444, 40, "ME_2444"),
  ETXT(2446, ProdBez_Herst_2446, 40, "ME_2446"),
  ETXT(2448, Hersteller_2448, 40, "ME_2448"),
});
// clang-format on

constexpr FieldIndex<100> kIndex2400 = MakeFieldIndex<100>(2400, kChar2400);

}  // namespace

// The index spans 2400 to 2499, which limits the numbers kChar2400 may hold.
const FieldDef* FindChar2400(int32_t k) { return kIndex2400.Find(k); }

// The pointers lead into the static table and stay valid for the whole run; the caller owns the
// vector alone.
void AppendChar2400Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2400) rows.push_back(&r);
}

}  // namespace lorvik

#undef ETXT
#undef PKEY
#undef PTXT
