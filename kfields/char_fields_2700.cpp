// Characteristic fields K2700-K2799: the program-specific distribution and the internal
// configuration of the regression and variance analysis.
#include <cmath>

#include "core/conversions.h"
#include "kfields/char_fields_rows.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"

namespace lorvik {
namespace {

// Reads and writes the fields of the hundred from 2700: distribution parameters, regression
// bounds, target values and a few codes. Simple codes are described wholly by their table row,
// while the doubles and K2740 have handlers that check Value(fc) and then either format the
// record's number or parse the text into it. Blanks work in pairs here: the value a handler stores
// for an empty text is also one it blanks in the storage format. This constant is that value for
// the two bounds.
constexpr double kNoBound = 1.1e307;

// Gives 0 decimals when the characteristic has no nominal record, so callers need no null test of
// their own.
int32_t Nkst(const FieldCase& fc) { return Recs(fc).nom != nullptr ? Recs(fc).nom->nkst : 0; }

void SetValueText(FieldCase& fc, double v, int32_t decimals) {
  std::string text;
  VariantToKFeldText(KFeldValue(v), fc.mode, fc.a.global, fc.a.DB_text, decimals, std::string(), text);
  fc.c.value = std::move(text);
}

// The accepted codes have gaps, so a range check would not do: 2 and 21 pass, 3 and 20 do not.
bool IsAcceptedDistribution(int64_t code) {
  for (int64_t c : {0, 1, 2, 21, 22, 30, 41, 42, 55})
    if (c == code) return true;
  return false;
}

// K2711-K2714: distribution parameters, shown only as the alternative value.
void FieldParameter(FieldCase& fc) {
  if (!Value(fc)) return;
  // K2711 maps to index 0 and K2714 to index 3. Binding this handler to a number below 2711 would
  // wrap the index to a huge value.
  param_rec_t& p = Fix(fc).gen_ver_rec.params[static_cast<size_t>(fc.a.KFeldNr - 2711)];
  if (!fc.Set()) {
    // Without the alternative-value flag the text is empty even if a parameter is stored; with it,
    // the storage format still leaves out a 0.
    if (!fc.Has(kKFAltValue) || (fc.Has(kKFStorageFormat) && p.wert == 0))
      fc.c.value.clear();
    else
      SetValueText(fc, p.wert, -1);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFOk) {
    p.wert = v;
    // attr records that a number was entered. It tells a typed 0 (attr 1) from an emptied
    // parameter (attr 0), as wert is 0 in both cases.
    p.attr = 1;
  } else if (fc.c.result == kKFEmptyInput) {
    p.wert = 0;
    p.attr = 0;
    fc.c.result = kKFOk;
  }
}

// K2724/K2725: the bounds; the storage form shows significant decimals and blanks the no-bound mark.
void FieldBound(FieldCase& fc) {
  if (!Value(fc)) return;
  double& bound = fc.a.KFeldNr == 2724 ? Fix(fc).MM_REG_rec.Eun_f : Fix(fc).MM_REG_rec.Eob_f;
  if (!fc.Set()) {
    const bool storage = fc.Has(kKFStorageFormat);
    // The exact comparison works because an unset bound holds this very constant. Near-zero bounds
    // are blank as well, but only in the storage and code forms; the other forms print whatever is
    // stored.
    if ((storage || fc.Has(kKFCodeForm)) && (bound == kNoBound || std::fabs(bound) < 1e-306)) {
      fc.c.value.clear();
      return;
    }
    // The storage form picks its decimals from the size of the bound, the other forms use nkst as
    // it is. With nkst 2 the helper gets 4 and 5 as its limits.
    SetValueText(fc, bound, storage ? GetSignificantDecimals(Nkst(fc) + 2, 5, bound) : Nkst(fc));
    return;
  }
  // An empty text stores the no-bound mark, not 0, and the storage form shows that mark as blank
  // again.
  SetDouble(fc, bound, kNoBound);
}

// Target values with nkst decimals, blank in the storage format at Blank; an empty text stores it.
template <int Blank>
void FieldTarget(FieldCase& fc) {
  if (!Value(fc)) return;
  double& field = *static_cast<double*>(fc.row.field(fc.rec));
  if (!fc.Set()) {
    if (fc.Has(kKFStorageFormat) && std::fabs(field - Blank) <= 1e-306)
      fc.c.value.clear();
    else
      SetValueText(fc, field, Nkst(fc));
    return;
  }
  // The same Blank serves get and set: an emptied K2738 holds 1 and an emptied K2734 holds 0, and
  // both are written as blank in the storage format.
  SetDouble(fc, field, Blank);
}

// K2740: the maximum polynomial exponent, read as a double and rounded into its byte.
void Field2740(FieldCase& fc) {
  if (!Value(fc)) return;
  uint8_t& e = Fix(fc).MM_REG_rec.poly_exponent_max;
  if (!fc.Set()) {
    fc.c.value = fc.Has(kKFStorageFormat) && e == 0 ? std::string() : std::to_string(e);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFEmptyInput) {
    e = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    // An input such as 1e12 is refused and leaves the exponent unchanged, while 2.6 is stored as
    // 3. Only the low 8 bits are kept after rounding.
    if (std::fabs(v) < 2147483647.0)
      e = static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(v)) & 0xFF);
    else
      fc.c.result = kKFOutOfRange;
  }
}

// The reset makes 50 the only module, whatever the definition held before.
void ModulesFifty(FieldCase& fc) {
  fc.c.modul.reset();
  fc.c.modul.set(50);
}

// The reported width follows from STORE, 1 byte for U8 and 4 otherwise, so STORE must match the
// type of the member F.
#define REG_INT(K, F, TYPE, STORE, CONV, COL) \
  FNUM(K, F, TYPE, STORE == KStore::U8 ? 1 : 4, STORE, CONV, COL).EmptyIsZero().Empty(KEmpty::EQ0).Table(kKFTableMerkmalZus).Def(ModulesFifty)
#define REG_DBL(K, F, FN, COL) \
  CFN(K, COL, kKFTypeDouble, 8, FN, FIX_FIELD(F), KStore::F64, kHolderFix).Table(kKFTableMerkmalZus).Def(ModulesFifty)
// Unlike the regression rows, these do not restrict the module set. The handler finds its
// parameter from K, so there is no accessor to pass.
#define PARAM(K, COL) CFN(K, COL, kKFTypeDouble, 8, FieldParameter, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus)

// clang-format off
constexpr auto kChar2700 = std::to_array<FieldDef>({
  FNUM(2700, gen_ver_rec.verteilung, kKFTypeByte, 0, KStore::I32, kKFTypeByte, "ME_2700").Accept(IsAcceptedDistribution)
      .EmptyIsZero().Empty(KEmpty::LE0).Table(kKFTableMerkmalZus),
  PARAM(2711, "ME_2711"),
  PARAM(2712, "ME_2712"),
  PARAM(2713, "ME_2713"),
  PARAM(2714, "ME_2714"),
  REG_INT(2720, MM_REG_rec.attr, kKFTypeByte, KStore::I32, kKFTypeByte, "ME_2720"),
  REG_INT(2723, MM_REG_rec.normierungsart, kKFTypeByte, KStore::I32, kKFTypeByte, "ME_2723"),
  CFN(2724, "ME_2724", kKFTypeDouble, 8, FieldBound, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus).Def(ModulesFifty),
  CFN(2725, "ME_2725", kKFTypeDouble, 8, FieldBound, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus).Def(ModulesFifty),
  REG_INT(2733, MM_REG_rec.des_fct_pars.ziel_opti_art, kKFTypeByte, KStore::U8, kKFTypeByte, "ME_2733"),
  REG_DBL(2734, MM_REG_rec.des_fct_pars.ziel_y_min, FieldTarget<0>, "ME_2734"),
  REG_DBL(2735, MM_REG_rec.des_fct_pars.ziel_y_max, FieldTarget<0>, "ME_2735"),
  REG_DBL(2736, MM_REG_rec.des_fct_pars.ziel_y_opt_1, FieldTarget<0>, "ME_2736"),
  REG_DBL(2737, MM_REG_rec.des_fct_pars.ziel_y_opt_2, FieldTarget<0>, "ME_2737"),
  REG_DBL(2738, MM_REG_rec.des_fct_pars.ziel_expo_s, FieldTarget<1>, "ME_2738"),
  REG_DBL(2739, MM_REG_rec.des_fct_pars.ziel_gewicht, FieldTarget<1>, "ME_2739"),
  CFN(2740, "ME_2740", kKFTypeDouble, 1, Field2740, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus).Def(ModulesFifty),
  FNUM(2741, MM_REG_rec.Faktor_Code, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "ME_2741").Accept(InRange<0, 22>)
      .EmptyIsZero().Empty(KEmpty::EQ0).Table(kKFTableMerkmalZus).Def(ModulesFifty),
  REG_INT(2743, MM_REG_rec.bcs_fct_pars.ziel_opti_art, kKFTypeByte, KStore::U8, kKFTypeByte, "ME_2743"),
  REG_DBL(2744, MM_REG_rec.bcs_fct_pars.ziel_y_min, FieldTarget<0>, "ME_2744"),
  REG_DBL(2745, MM_REG_rec.bcs_fct_pars.ziel_y_max, FieldTarget<0>, "ME_2745"),
  REG_DBL(2746, MM_REG_rec.bcs_fct_pars.ziel_y_opt_1, FieldTarget<0>, "ME_2746"),
});
// clang-format on

constexpr FieldIndex<100> kIndex2700 = MakeFieldIndex<100>(2700, kChar2700);

}  // namespace

// The numbers have gaps: K2715 to K2719, for example, have no row.
const FieldDef* FindChar2700(int32_t k) { return kIndex2700.Find(k); }

// Adds to whatever the vector already holds, in ascending field number.
void AppendChar2700Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2700) rows.push_back(&r);
}

}  // namespace lorvik

#undef PARAM
#undef REG_DBL
#undef REG_INT
