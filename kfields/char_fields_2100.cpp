// Characteristic fields K2100-K2199: nominal and target values, limits and allowances, classes,
// unit and relative display, tolerance, batch size and costs, reliability settings.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/bits.h"
#include "core/sys_record.h"
#include "kfields/char_fields_rows.h"
#include "kfields/code_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "platform/os/codepage.h"
#include "platform/os/number_text.h"

namespace lorvik {
namespace {

constexpr double kNoLower = -1e77;
constexpr double kNoUpper = 1e77;
constexpr double kNoPmax = -9.0;

mfa_rec_t& Nom(FieldCase& fc) { return *Recs(fc).nom; }
bool StorageLike(const FieldCase& fc) { return fc.Has(kKFStorageFormat) || fc.Has(kKFCodeForm); }

void ShowIf(FieldCase& fc, bool present, double value, uint8_t dec) {
  if (present)
    PutDoubleText(fc, value, dec);
  else
    fc.c.value.clear();
}

// A double with a presence flag. A text that is no number changes nothing; an empty one clears
// the presence (storing EmptyValue unless KeepValue) with result 0.
template <typename Flag>
void SetPresentDouble(FieldCase& fc, double& field, Flag& present, double empty_value, bool keep_value) {
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFOk) {
    field = v;
    present = 1;
  } else if (fc.c.result == kKFEmptyInput) {
    if (!keep_value) field = empty_value;
    present = 0;
    fc.c.result = kKFOk;
  }
}

// Doubles whose presence byte lies beside them: target values, scrap and acceptance limits.
template <uint8_t Dec>
void PresentDoubleField(FieldCase& fc) {
  if (!Value(fc)) return;
  auto* p = static_cast<double*>(fc.row.field(fc.rec));
  auto* b = static_cast<uint8_t*>(fc.row.presence(fc.rec));
  if (!fc.Set())
    ShowIf(fc, *b != 0, *p, Dec);
  else
    SetPresentDouble(fc, *p, *b, 0.0, false);
}

// K2100: the target value, or with the tool-change setting the mean of the evaluation.
void Field2100(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_rec_t& nom = Nom(fc);
  if (fc.Set()) {
    SetPresentDouble(fc, nom.sollwert_2100, nom.sollwert_2100_b, 0.0, false);
    return;
  }
  if (fc.a.sys_B != nullptr && fc.a.sys_B->tool_change_save)
    ShowIf(fc, HasAllBits(Fix(fc).ausw, 0xA00u), nom.mw, kDecAuto);
  else
    ShowIf(fc, nom.sollwert_2100_b != 0, nom.sollwert_2100, kDecN);
}

// K2101: a new nominal value moves present limits along, keeping the allowances.
void Field2101(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_rec_t& nom = Nom(fc);
  if (!fc.Set()) {
    ShowIf(fc, nom.nennmass_b != 0, nom.nennmass, kDecNominal);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFOk) {
    if (!StorageLike(fc) && nom.nennmass_b != 0) {
      if (nom.ogwb > 0) nom.ogw = v + (nom.ogw - nom.nennmass);
      if (nom.ugwb > 0) nom.ugw = v + (nom.ugw - nom.nennmass);
    }
    nom.nennmass = v;
    nom.nennmass_b = 1;
  } else if (fc.c.result == kKFEmptyInput) {
    nom.nennmass = 0;
    nom.nennmass_b = 0;
    fc.c.result = kKFOk;
  }
}

// K2102: Pmax of attribute characteristics; -9 marks none.
void Field2102(FieldCase& fc) {
  if (!Value(fc)) return;
  double& pmax = Fix(fc).p_max_2102;
  if (!fc.Set()) {
    ShowIf(fc, IsMerkmArtAttributiv(&Fix(fc)) && pmax > 0 && Nom(fc).nkstb, pmax, kDecNkst);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  pmax = fc.c.result == kKFOk && v >= 0 ? v : kNoPmax;
}

// K2103: the tolerance class, one character.
void Field2103(FieldCase& fc) {
  if (!Value(fc)) return;
  ToleranzKl_t& cls = Fix(fc).ToleranzKl_2103;
  if (!fc.Set()) {
    fc.c.value = cls.Get();
    return;
  }
  const std::u16string wide = os::Utf8ToUtf16(fc.c.value);
  cls.Set(os::Utf16ToUtf8(os::Utf16LeftUnits(wide, 2)));
}

bool LowerLimit(int32_t k) { return k == 2110 || k == 2112; }

// K2110/K2111: the lower and upper tolerance limits; a stored limit raises its kind to 1.
void FieldLimit(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_rec_t& nom = Nom(fc);
  const bool lower = LowerLimit(fc.a.KFeldNr);
  double& limit = lower ? nom.ugw : nom.ogw;
  int8_t& kind = lower ? nom.ugwb : nom.ogwb;
  if (!fc.Set()) {
    ShowIf(fc, kind > 0, limit, kDecLimit);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFEmptyInput) {
    limit = 0;
    kind = 0;
    fc.c.result = kKFOk;
    return;
  }
  if (fc.c.result != kKFOk) return;
  if (!StorageLike(fc) && (lower ? nom.ogwb > 0 && v >= nom.ogw : nom.ugwb > 0 && v <= nom.ugw)) {
    fc.c.result = kKFLimitOrder;
    return;
  }
  limit = v;
  if (kind < 1) kind = 1;
}

// The sum of nominal and allowance as its default text reads back: no floating-point residue.
double Settle(double value) {
  double settled = value;
  // Beyond the largest double 15 digits round up: the value stays then.
  if (os::ReadDouble(os::WriteGeneral(value, 15), settled) != os::NumberRead::Ok) return value;
  return settled;
}

// K2112/K2113: allowances against the nominal value.
void FieldAllowance(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_rec_t& nom = Nom(fc);
  const bool lower = LowerLimit(fc.a.KFeldNr);
  double& limit = lower ? nom.ugw : nom.ogw;
  int8_t& kind = lower ? nom.ugwb : nom.ogwb;
  if (!fc.Set()) {
    ShowIf(fc, kind > 0 && nom.nennmass_b != 0, limit - nom.nennmass, kDecAllowance);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFEmptyInput) {
    if (nom.nennmass_b != 0) {
      limit = 0;
      kind = 0;
    }
    fc.c.result = kKFOk;
    return;
  }
  if (fc.c.result != kKFOk || nom.nennmass_b == 0) return;
  const double target = Settle(nom.nennmass + v);
  if (!fc.Has(kKFStorageFormat) &&
      (lower ? nom.ogwb > 0 && target >= nom.ogw : nom.ugwb > 0 && target <= nom.ugw)) {
    fc.c.result = kKFLimitOrder;
    return;
  }
  limit = target;
  if (kind == 0) kind = 1;
}

// K2120/K2121: the limit kinds; -1 only in the storage forms.
void FieldLimitKind(FieldCase& fc) {
  if (!Value(fc)) return;
  int8_t& kind = fc.a.KFeldNr == 2120 ? Nom(fc).ugwb : Nom(fc).ogwb;
  if (!fc.Set()) {
    if (fc.Has(kKFDisplayText))
      GetK2120Text(fc.a.DB_text, static_cast<uint8_t>(kind), fc.c.value);
    else
      fc.c.value = std::to_string(kind);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeShortInt, v);
  if (fc.c.result == kKFEmptyInput) {
    kind = 0;
    fc.c.result = kKFOk;
  } else if (fc.c.result == kKFOk) {
    if (v < (StorageLike(fc) ? -1 : 0) || v > 2)
      fc.c.result = kKFOutOfRange;
    else
      kind = static_cast<int8_t>(v);
  }
}

// K2130/K2131: plausibility limits; emptied they take the open markers.
void FieldPlausibility(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_rec_t& nom = Nom(fc);
  const bool lower = fc.a.KFeldNr == 2130;
  double& limit = lower ? nom.uewg : nom.oewg;
  uint8_t& present = lower ? nom.uewg_b : nom.oewg_b;
  if (!fc.Set()) {
    ShowIf(fc, present != 0, limit, kDecLimit);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFEmptyInput) {
    limit = lower ? kNoLower : kNoUpper;
    present = 0;
    fc.c.result = kKFOk;
    return;
  }
  if (fc.c.result != kKFOk) return;
  if (lower ? nom.oewg_b != 0 && v >= nom.oewg : nom.uewg_b != 0 && v <= nom.uewg) {
    fc.c.result = kKFLimitOrder;
    return;
  }
  limit = v;
  if (present == 0) present = 1;
}

// K2135/K2136: class limits, open at the markers.
void FieldClassLimit(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  const bool lower = fc.a.KFeldNr == 2135;
  double& limit = lower ? fix.klass_grenze_un_2135 : fix.klass_grenze_ob_2136;
  if (!fc.Set()) {
    ShowIf(fc, lower ? limit > -1e76 : limit < 1e76, limit, kDecN);
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeDouble, v);
  if (fc.c.result == kKFEmptyInput) {
    limit = lower ? kNoLower : kNoUpper;
    fc.c.result = kKFOk;
    return;
  }
  if (fc.c.result != kKFOk) return;
  if (lower ? fix.klass_grenze_ob_2136 < kNoUpper && v >= fix.klass_grenze_ob_2136
            : fix.klass_grenze_un_2135 > -1e76 && v <= fix.klass_grenze_un_2135) {
    fc.c.result = kKFLimitOrder;
    return;
  }
  limit = v;
}

// K2144/K2145: the relative display's constants; blank while they change nothing.
void FieldRelative(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  const bool add = fc.a.KFeldNr == 2144;
  double& field = add ? fix.add_faktor_relativ : fix.mult_faktor_relativ;
  if (!fc.Set()) {
    ShowIf(fc, !(fix.add_faktor_relativ == 0 && fix.mult_faktor_relativ == 1), field, kDecN);
    return;
  }
  SetDouble(fc, field, add ? 0.0 : 1.0);
}

// K2152: |ogw - ugw| when both limits are tolerance limits; a set stores nothing.
void Field2152(FieldCase& fc) {
  if (!Value(fc) || fc.Set()) return;
  const mfa_rec_t& nom = Nom(fc);
  ShowIf(fc, nom.ugwb >= 1 && nom.ogwb >= 1, std::fabs(nom.ogw - nom.ugw), kDecN);
}

// Doubles blank at or below 0 (Positive) or at 0; an empty text stores 0.
template <bool Positive, uint8_t Dec>
void BlankDoubleField(FieldCase& fc) {
  if (!Value(fc)) return;
  double& field = *static_cast<double*>(fc.row.field(fc.rec));
  if (!fc.Set()) {
    ShowIf(fc, Positive ? field > 0 : field != 0, field, Dec);
    return;
  }
  SetDouble(fc, field, 0.0);
}

// K2170/K2171: censoring and extrapolation; K2170 also selects reliability option 1.
void FieldReliability(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  const bool censoring = fc.a.KFeldNr == 2170;
  double& field = censoring ? fix.zensorisierung : fix.extrapolation;
  bool& present = censoring ? fix.zensorisierung_b : fix.extrapolation_b;
  if (!fc.Set()) {
    ShowIf(fc, present, field, kDecN);
    return;
  }
  SetPresentDouble(fc, field, present, 0.0, true);
  if (censoring && fc.c.result == kKFOk && present) fix.RB_Option = 1;
}

// K2173: failure-free time; emptied it keeps its value but is no longer present.
void Field2173(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  if (!fc.Set()) {
    ShowIf(fc, fix.ausfallfreie_zeit_b_2173, fix.ausfallfreie_zeit_2173, kDecAuto);
    return;
  }
  SetPresentDouble(fc, fix.ausfallfreie_zeit_2173, fix.ausfallfreie_zeit_b_2173, 0.0, true);
}

// K2174: parts in the field; a stored count selects reliability option 2.
void Field2174(FieldCase& fc) {
  if (!Value(fc)) return;
  mfa_fix_rec_t& fix = Fix(fc);
  if (!fc.Set()) {
    fc.c.value = fix.suddenDeath_b ? std::to_string(fix.n_suddenDeath) : std::string();
    return;
  }
  double v = 0;
  fc.c.result = ReadNumber(fc, kKFTypeInteger3, v);
  if (fc.c.result == kKFOk) {
    fix.n_suddenDeath = static_cast<int32_t>(v);
    fix.suddenDeath_b = true;
    fix.RB_Option = 2;
  } else if (fc.c.result == kKFEmptyInput) {
    fix.suddenDeath_b = false;
    fc.c.result = kKFOk;
  }
}

// K2175/K2176: codes whose display text is a get with flag 512; a set stores with it as well.
void FieldReliabilityCode(FieldCase& fc) {
  if (!Value(fc)) return;
  if (!fc.Set() && fc.Has(kKFDisplayText)) {
    const uint8_t code = *static_cast<uint8_t*>(fc.row.field(fc.rec));
    if (fc.a.KFeldNr == 2175)
      GetK2175Text(fc.a.DB_text, code, fc.c.value);
    else
      GetK2176Text(fc.a.DB_text, code, fc.c.value);
    return;
  }
  ServeNumberRow(fc);
}

// ---- definition extras ----
bool DegreeDisplay(const FieldCase& fc) {
  return fc.a.sys_B != nullptr && fc.a.sys_B->useZimmer_Grad_str == "008263";
}
void DefSubPoints(FieldCase& fc) {
  LimitStudyTypes(fc);
  fc.c.sub_points = DegreeDisplay(fc) ? 1 : 0;
}
void KindsOne(FieldCase& fc) {
  fc.c.merkmal_art.reset();
  fc.c.merkmal_art.set(1);
}
void DefPlausibility(FieldCase& fc) {
  LimitStudyTypes(fc);
  fc.c.merkmal_art.reset();
  fc.c.merkmal_art.set(0);
  fc.c.merkmal_art.set(2);
}
void DefUnit(FieldCase& fc) {
  const mfa_fix_rec_t* fix = Recs(fc).fix;
  if (fix != nullptr && fix->gc_VDA5Type != gc_VDA51_c && fix->gc_VDA5Type != gc_VDA52_c) LimitStudyTypes(fc);
}
void K2175TypesOne(FieldCase& fc) { fc.c.k2175_types = K2175_set_t(1u << 1); }
void Def2105(FieldCase& fc) { K2175TypesOne(fc); }
void Def2170(FieldCase& fc) {
  ModulesOne(fc);
  K2175TypesOne(fc);
}
void Def2174(FieldCase& fc) {
  ModulesOne(fc);
  fc.c.k2175_types = K2175_set_t(1u << 2);
}
void DefEckel(FieldCase& fc) {
  ModulesOne(fc);
  fc.c.k2175_types = K2175_set_t(1u << 3);
}
template <int32_t K2176>
void DefEckelRuntime(FieldCase& fc) {
  DefEckel(fc);
  fc.c.k2176 = K2176;
}

#define RESET_E_SD (kResetESet | kResetEDef)
#define PRESENT(K, F, B, DEC, COL)                                                                     \
  CFN(K, COL, kKFTypeDouble, 8, PresentDoubleField<DEC>, NOM_FIELD(F), KStore::F64, kHolderNom)        \
      .Presence(NOM_FIELD(B))
#define FDBL(K, F, FN, COL) CFN(K, COL, kKFTypeDouble, 8, FN, FIX_FIELD(F), KStore::F64, kHolderFix)
#define MDBL(K, F, FN, COL) CFN(K, COL, kKFTypeDouble, 8, FN, ME_FIELD(F), KStore::F64, kHolderMerkmal)

// clang-format off
constexpr auto kChar2100 = std::to_array<FieldDef>({
  CFN(2100, "MEZIELWERT", kKFTypeDouble, 8, Field2100, nullptr, KStore::None, kHolderNom).Fmt(2).Reset(kResetESet),
  CFN(2101, "MENENNMAS", kKFTypeDouble, 8, Field2101, nullptr, KStore::None, kHolderNom).Fmt(1).Reset(kResetESet).Def(DefSubPoints),
  CFN(2102, "MEPMAX", kKFTypeDouble, 8, Field2102, nullptr, KStore::None, kHolderFix).Reset(kResetESet).Def(KindsOne),
  CFN(2103, "MEPROSTREUSTR", kKFTypeText, 2, Field2103, nullptr, KStore::None, kHolderFix).Def(LimitStudyTypes),
  FNUM(2104, ToleranzWert_2104, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "METOLERANZ").Empty(KEmpty::LE0).EmptyIsZero().Def(LimitStudyTypes),
  NNUM(2105, n_rest, kKFTypeInteger, 4, KStore::I32, kKFTypeInteger, "MEANZNIAUSGEF").Empty(KEmpty::LE0).EmptyIsZero().Reset(kResetESet).Def(Def2105),
  PRESENT(2109, sollwert_2109, sollwert_2109_b, kDecN, "MEZIELWERTS").Table(kKFTableMerkmalZus).Fmt(2),
  // the lower limit reports its width with or without the record
  CFN(2110, "MEUGW", kKFTypeDouble, 8, FieldLimit, nullptr, KStore::None, kHolderMerkmal).Fmt(1).Reset(RESET_E_SD).Def(LimitStudyTypes),
  CFN(2111, "MEOGW", kKFTypeDouble, 8, FieldLimit, nullptr, KStore::None, kHolderNom).Fmt(1).Reset(RESET_E_SD).Def(LimitStudyTypes),
  CFN(2112, kKFNoColumnName, kKFTypeDouble, 0, FieldAllowance, nullptr, KStore::None, kHolderNom).Fmt(1).Reset(RESET_E_SD).Def(DefSubPoints),
  CFN(2113, kKFNoColumnName, kKFTypeDouble, 0, FieldAllowance, nullptr, KStore::None, kHolderNom).Fmt(1).Reset(RESET_E_SD).Def(DefSubPoints),
  PRESENT(2114, ug_schrott, ug_schrott_b, kDecLimit, "MEUGSCHROTT").Fmt(2).Def(LimitStudyTypes),
  PRESENT(2115, og_schrott, og_schrott_b, kDecLimit, "MEOGSCHROTT").Fmt(2).Def(LimitStudyTypes),
  PRESENT(2116, ug_akg, ug_akg_b, kDecLimit, "MENORMISTUN").Def(LimitStudyTypes),
  PRESENT(2117, og_akg, og_akg_b, kDecLimit, "MENORMISTOB").Def(LimitStudyTypes),
  CFN(2120, "MEARTUGW", kKFTypeByte, 1, FieldLimitKind, nullptr, KStore::None, kHolderNom).Fmt(1).Def(LimitStudyTypes),
  CFN(2121, "MEARTOGW", kKFTypeByte, 1, FieldLimitKind, nullptr, KStore::None, kHolderNom).Fmt(1).Def(LimitStudyTypes),
  CFN(2130, "MEPLAUSIUN", kKFTypeDouble, 8, FieldPlausibility, nullptr, KStore::None, kHolderNom).Fmt(2).Def(DefPlausibility),
  CFN(2131, "MEPLAUSIOB", kKFTypeDouble, 8, FieldPlausibility, nullptr, KStore::None, kHolderNom).Fmt(2).Def(DefPlausibility),
  CFN(2135, "MEKLASSUNT", kKFTypeDouble, 8, FieldClassLimit, nullptr, KStore::None, kHolderFix),
  CFN(2136, "MEKLASSOB", kKFTypeDouble, 8, FieldClassLimit, nullptr, KStore::None, kHolderFix),
  CFN(2137, "MEKLASSNR", kKFTypeByte, 4, IntBlankBelowOne, FIX_FIELD(klass_anz_2137), KStore::I32, kHolderFix).Conv(kKFTypeByte).EmptyIsZero(),
  CFN(2138, "MEPRFSPEC", kKFTypeByte, 4, IntBlankBelowOne, FIX_FIELD(klass_art_2138), KStore::I32, kHolderFix).Conv(kKFTypeByte).EmptyIsZero().Reset(RESET_E_SD),
  CFN(2139, "MEAUTOAKT", kKFTypeByte, 4, IntBlankBelowOne, FIX_FIELD(klass_modell_2139), KStore::I32, kHolderFix).Conv(kKFTypeInteger3).EmptyIsZero().Reset(RESET_E_SD),
  CFN(2141, "MEEINHEIT", kKFTypeInteger3, 4, IntBlankBelowOne, ME_FIELD(BeschrDaten.Einheit_2141), KStore::I32, kHolderMerkmal).Conv(kKFTypeInteger3).Def(DefUnit),
  CTXT(2142, BeschrDaten.einheit, 80, "MEEINHEITTEXT").Fmt(1).Def(DefUnit),
  CTXT(2143, BeschrDaten.einheit_relativ, 20, "MEEINHREL"),
  FDBL(2144, add_faktor_relativ, FieldRelative, "MEADDFAKREL"),
  FDBL(2145, mult_faktor_relativ, FieldRelative, "MEMULFAKREL"),
  FNUM(2146, NachkommaRel_2146, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, "MENACHARBEIT").EmptyIsZero().Def(LimitStudyTypes),
  CTXT(2151, BeschrDaten.ToleranzStr_2151, 80, "METOLERANZTEXT"),
  CFN(2152, "METOLERANZCALC", kKFTypeDouble, 8, Field2152, nullptr, KStore::None, kHolderNom).ReadOnly(),
  CFN(2160, "MELOSUMFANG", kKFTypeInteger, 4, IntBlankBelowOne, ME_FIELD(Losumfang_2160), KStore::I32, kHolderMerkmal)
      .Conv(kKFTypeInteger).EmptyIsZero().Reset(kResetSSet | kResetSDef),
  MDBL(2161, Kosten_nach_2161, (BlankDoubleField<false, kDecAuto>), "MEKOSTENNACHARBEIT"),
  MDBL(2162, Kosten_aus_2162, (BlankDoubleField<false, kDecAuto>), "MEKOSTENAUSSCHUSS"),
  MDBL(2163, fehlerkosten_2163, (BlankDoubleField<false, kDecAuto>), "MEFEHLKOST"),
  CFN(2170, "ME_2170", kKFTypeDouble, 8, FieldReliability, nullptr, KStore::None, kHolderFix).Reset(RESET_E_SD).Def(Def2170),
  CFN(2171, "ME_2171", kKFTypeDouble, 8, FieldReliability, nullptr, KStore::None, kHolderFix).Reset(RESET_E_SD).Def(ModulesOne),
  FDBL(2172, ausfallrate_usg_soll, (BlankDoubleField<true, kDecN>), "ME_2172").Reset(RESET_E_SD),
  CFN(2173, "ME_2173", kKFTypeDouble, 8, Field2173, nullptr, KStore::None, kHolderFix).Reset(RESET_E_SD),
  CFN(2174, "ME_2174", kKFTypeInteger3, 4, Field2174, nullptr, KStore::None, kHolderFix).Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(Def2174),
  CFN(2175, "ME_2175", kKFTypeByte, 1, FieldReliabilityCode, FIX_FIELD(RB_Option), KStore::U8, kHolderFix)
      .Conv(kKFTypeByte).Empty(KEmpty::EQ0).EmptyIsZero().Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(ModulesOne),
  CFN(2176, "ME_2176", kKFTypeByte, 1, FieldReliabilityCode, FIX_FIELD(RB_Eckel_Laufstr_Def), KStore::U8, kHolderFix)
      .Conv(kKFTypeByte).Empty(KEmpty::EQ0).EmptyIsZero().Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(DefEckel),
  FDBL(2177, RB_Eckel_Laufstr_X1, (BlankDoubleField<true, kDecN>), "ME_2177").Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(DefEckelRuntime<0>),
  FDBL(2178, RB_Eckel_Laufstr_X2, (BlankDoubleField<true, kDecN>), "ME_2178").Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(DefEckelRuntime<0>),
  FDBL(2180, RB_Eckel_Laufstr_b, (BlankDoubleField<true, kDecN>), "ME_2180").Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(DefEckelRuntime<1>),
  FDBL(2181, RB_Eckel_Laufstr_T, (BlankDoubleField<true, kDecN>), "ME_2181").Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(DefEckelRuntime<1>),
  FDBL(2182, RB_Eckel_Laufstr_Y1, (BlankDoubleField<true, kDecN>), "ME_2182").Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(DefEckelRuntime<0>),
  FDBL(2183, RB_Eckel_Laufstr_Y2, (BlankDoubleField<true, kDecN>), "ME_2183").Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(DefEckelRuntime<0>),
  // the count reports its width only with the nominal record, as the definition has it
  FNUM(2185, RB_Eckel_Teile_in_Feld, kKFTypeInteger, 4, KStore::I32, kKFTypeInteger, "ME_2185").Holder(kHolderNom)
      .Empty(KEmpty::LE0).EmptyIsZero().Table(kKFTableMerkmalZus).Reset(kResetESet).Def(DefEckel),
  FDBL(2186, RB_Eckel_Zeitspanne, (BlankDoubleField<true, kDecN>), "ME_2186").Table(kKFTableMerkmalZus).Reset(RESET_E_SD).Def(DefEckel),
  FNUM(2190, FMEA_RPZ_K2190, kKFTypeText, 4, KStore::I32, kKFTypeInteger3, "ME_2190").Empty(KEmpty::LE0).EmptyIsZero().Table(kKFTableMerkmalZus),
});
// clang-format on

constexpr FieldIndex<100> kIndex2100 = MakeFieldIndex<100>(2100, kChar2100);

}  // namespace

const FieldDef* FindChar2100(int32_t k) { return kIndex2100.Find(k); }

void AppendChar2100Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2100) rows.push_back(&r);
}

}  // namespace lorvik

#undef FDBL
#undef MDBL
#undef PRESENT
#undef RESET_E_SD
