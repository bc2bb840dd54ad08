// The inspection-interval sections and the dynamic sampling parameter sets.
#include "datamodel/pruefintervall.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "datamodel/section_copy.h"

namespace lorvik {

// ---- TDynSamplingClass ----

#define LORVIK_DYN_SET_FIELDS(X) X(Initial) X(Standard) X(FaktorAufweitung) X(SchrittweiteSkiplot)

TDynSamplingClass::TDynSamplingClass(TDynSamplingClass* Default) : TBoundObject(Default) {}

// The four-field list above is expanded here, in Assign and in both record directions. A field
// added to it needs a member of the same name in the class and in DynSampling_rec_t.
const TPropTable& TDynSamplingClass::Properties() const {
  using C = TDynSamplingClass;
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      LORVIK_DYN_SET_FIELDS(LORVIK_FIELD_ROW)
      FieldProp("Modified", &C::Modified)});
  return table;
}

void TDynSamplingClass::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TDynSamplingClass*>(Source);
  if (s == nullptr) return;
  // Runs before the copy and is handed this object's Modified flag by name, which is why the flag
  // is missing from the field list.
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_DYN_SET_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

// Moves the four parameters only; the Modified flag keeps its value, unlike in the larger sections
// below, whose records carry one.
void TDynSamplingClass::RecordToClass(const DynSampling_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_DYN_SET_FIELDS(LORVIK_COPY_FROM_RECORD)
}

void TDynSamplingClass::ClassToRecord(DynSampling_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_DYN_SET_FIELDS(LORVIK_COPY_TO_RECORD)
}

// ---- TDynSamplingClasses ----

TDynSamplingClasses::TDynSamplingClasses(TDynSamplingClasses* Default) : TBoundObject(Default) {
  // Each set is tied to the set of the same index in the default object, so defaults work per set
  // and not just for the group. Without a default object the sets have none either.
  for (int k = 0; k < 4; ++k)
    fSets[k] = std::make_unique<TDynSamplingClass>(Default != nullptr ? Default->Set(k) : nullptr);
}

const TPropTable& TDynSamplingClasses::Properties() const {
  using C = TDynSamplingClasses;
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {ObjectProp("PreControl", &C::PreControl), ObjectProp("ControlChart", &C::ControlChart),
       ObjectProp("Benutzerdefiniert", &C::Benutzerdefiniert),
       ObjectProp("Sequential", &C::Sequential), FieldProp("Modified", &C::Modified)});
  return table;
}

// The values travel through a temporary record, so the existing set object stays in place with its
// default link and Modified flag, and pointers to it remain valid. The passed object is only read.
// A null or foreign object, or an index outside 0 to 3, is ignored.
void TDynSamplingClasses::WriteSet(int index, TBoundObject* value) {
  auto* v = dynamic_cast<TDynSamplingClass*>(value);
  if (v == nullptr || index < 0 || index > 3) return;
  DynSampling_rec_t r{};
  v->ClassToRecord(&r);
  fSets[index]->RecordToClass(&r);
}

void TDynSamplingClasses::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TDynSamplingClasses*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  // Each set applies the modified rule again for itself, with the same mode.
  for (int k = 0; k < 4; ++k) fSets[k]->Assign(s->Set(k), Mode);
}

// All four entries are read by index, so the array must hold the sets in the same order as fSets.
void TDynSamplingClasses::RecordToClass(const TDynSamplingArray* A) {
  if (A == nullptr) return;
  for (int k = 0; k < 4; ++k) fSets[k]->RecordToClass(&(*A)[k]);
}

void TDynSamplingClasses::ClassToRecord(TDynSamplingArray* A) const {
  if (A == nullptr) return;
  for (int k = 0; k < 4; ++k) fSets[k]->ClassToRecord(&(*A)[k]);
}

// ---- TPruefintervalldyn ----

#define LORVIK_DYN_HEAD(X)                                                                   \
  X(PruefintervalleDynamisieren) X(FaktorAufweitung) X(SchrittweiteSkiplot_8507)            \
  X(AnzStichprobenGQ) X(AnzStichprobenOP) X(AnzSkipLot) X(PruefintervallAutoVeraendern)     \
  X(DynamicSamplingVerfahren)
// The head and tail lists drive copying only. The property table of this class is written out by
// hand, so a new field needs an entry in a list and a row there.
#define LORVIK_DYN_TAIL(X) X(WertefeldStatusDerDynamisierung) X(WertefeldStatusDerMessung)

// The nested sets are owned by this section, and their defaults are the nested sets of the default
// section.
TPruefintervalldyn::TPruefintervalldyn(TPruefintervalldyn* Default) : TBoundObject(Default) {
  fDynSamplingClasses = std::make_unique<TDynSamplingClasses>(
      Default != nullptr ? Default->DynSamplingClasses() : nullptr);
}

const TPropTable& TPruefintervalldyn::Properties() const {
  using C = TPruefintervalldyn;
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("PruefintervalleDynamisieren", &C::PruefintervalleDynamisieren),
       AccessorProp("PruefintervalleDynamisierenAsBool", &C::GetPruefintervalleDynamisierenAsBool,
                    &C::SetPruefintervalleDynamisierenAsBool),
       FieldProp("FaktorAufweitung", &C::FaktorAufweitung),
       FieldProp("SchrittweiteSkiplot_8507", &C::SchrittweiteSkiplot_8507),
       FieldProp("AnzStichprobenGQ", &C::AnzStichprobenGQ),
       FieldProp("AnzStichprobenOP", &C::AnzStichprobenOP),
       FieldProp("AnzSkipLot", &C::AnzSkipLot),
       FieldProp("PruefintervallAutoVeraendern", &C::PruefintervallAutoVeraendern),
       AccessorProp("PruefintervallAutoVeraendernAsBool",
                    &C::GetPruefintervallAutoVeraendernAsBool,
                    &C::SetPruefintervallAutoVeraendernAsBool),
       FieldProp("DynamicSamplingVerfahren", &C::DynamicSamplingVerfahren),
       AccessorProp("DynamicSamplingVerfahrenAsInt", &C::GetDynamicSamplingVerfahrenAsInt,
                    &C::SetDynamicSamplingVerfahrenAsInt),
       FieldProp("WertefeldStatusDerDynamisierung", &C::WertefeldStatusDerDynamisierung),
       FieldProp("WertefeldStatusDerMessung", &C::WertefeldStatusDerMessung),
       ObjectProp("DynSamplingClasses", &C::DynSamplingClasses, false),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

// ApplyModifiedRule is not called for this section, so its own Modified flag keeps its value. The
// mode matters only for the nested sets, which it is passed on to.
void TPruefintervalldyn::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TPruefintervalldyn*>(Source);
  if (s == nullptr) return;
  LORVIK_DYN_HEAD(LORVIK_COPY_FROM_SOURCE)
  fDynSamplingClasses->Assign(s->DynSamplingClasses(), Mode);
  LORVIK_DYN_TAIL(LORVIK_COPY_FROM_SOURCE)
}

// Here the Modified flag does come from the record, in contrast to Assign.
void TPruefintervalldyn::RecordToClass(const Pruefintervalldyn_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_DYN_HEAD(LORVIK_COPY_FROM_RECORD)
  fDynSamplingClasses->RecordToClass(&P->DynSamplingArray);
  LORVIK_DYN_TAIL(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TPruefintervalldyn::ClassToRecord(Pruefintervalldyn_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_DYN_HEAD(LORVIK_COPY_TO_RECORD)
  fDynSamplingClasses->ClassToRecord(&P->DynSamplingArray);
  LORVIK_DYN_TAIL(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

// ---- TPruefintervall ----

#define LORVIK_INTERVALL_HEAD(X)                                                              \
  X(TakeoverStichprobenhaeufigkeitZeiteinheit) X(UmrechnungStichprobenhaeufigkeitZeiteinheit) \
  X(AlwaysUseGlobaleVorwarnzeit) X(GlobaleVorwarnzeit) X(BezugFuerZeitEinheit)
// The texts have a list of their own because the record side moves them with separate text macros,
// while Assign copies them like the other fields.
#define LORVIK_INTERVALL_TEXTS(X)                                                          \
  X(Teilefelder) X(Merkmalsfelder) X(Wertefelder) X(TeilefelderAnzeige)                   \
  X(WertefelderAnzeige) X(TeilefelderUebernahme) X(MerkmalsfelderUebernahme)

TPruefintervall::TPruefintervall(TPruefintervall* Default) : TBoundObject(Default) {
  fPruefintervalldyn = std::make_unique<TPruefintervalldyn>(
      Default != nullptr ? Default->Pruefintervalldyn() : nullptr);
  // Loads the built-in parameters into the nested sets, so a new section starts from these and not
  // from the current values of its default object. A TPruefintervalldyn created on its own does
  // not get them here.
  fPruefintervalldyn->DynSamplingClasses()->RecordToClass(&DynSamplingDefaults);
}

// Takes an interval in days and derives a unit and a rounded count from it; the interval itself is
// kept unrounded. For example, 0.02 days is 28.8 minutes and shows as 29 minutes, and 0.5 shows as
// 12 hours.
void TPruefintervall::SetWertSelectInterval(double d) {
  fInterval = d;
  // NaN needs its own test because every comparison with it is false, and it would otherwise fall
  // through to the days branch. Values just above the limit can still round to a count of 0:
  // 0.0002 days is 0.288 minutes.
  if (std::isnan(d) || d < 0.0001) {
    fUnit = kUnitNone;
    fCount = 0;
  } else if (d < 0.04166666666644) {
    // The limit lies just under 1/24, so an interval of exactly one hour falls into the hours
    // branch and shows as 1 hour, not 60 minutes.
    fUnit = kUnitMinutes;
    fCount = static_cast<int32_t>(std::min<int64_t>(RoundHalfEven(d * 1440), 60));
  } else if (d < 1) {
    fUnit = kUnitHours;
    fCount = static_cast<int32_t>(std::min<int64_t>(RoundHalfEven(d * 24), 24));
  } else {
    fUnit = kUnitDays;
    // The cap is tested before rounding, so a huge or infinite interval never reaches the
    // conversion to 32 bits. Halves round to the even number: both 1.5 and 2.5 days give 2.
    fCount = d >= 365 ? 365 : static_cast<int32_t>(RoundHalfEven(d));
  }
}

// The reverse direction, from unit and count to days. The caps apply to the interval only and the
// count keeps what was entered: 90 minutes gives 60 / 1440, one hour, while fCount stays 90. A
// unit that matches no branch leaves the interval unchanged.
void TPruefintervall::Recompute() {
  if (fCount == 0 || fUnit == kUnitNone) {
    // Only a positive interval is cleared; a negative or NaN value stays as it was set.
    if (fInterval > 0) fInterval = 0;
  } else if (fUnit == kUnitMinutes) {
    fInterval = std::min(fCount, 60) / 1440.0;
  } else if (fUnit == kUnitHours) {
    fInterval = std::min(fCount, 24) / 24.0;
  } else if (fUnit == kUnitDays) {
    fInterval = std::min(fCount, 365);
  }
}

// The count survives a change of unit, including a change to none. With a count of 6, choosing
// none gives 0 and choosing hours again gives 6 / 24 = 0.25.
void TPruefintervall::SetWertSelectIntervalValueCOB(int32_t u) {
  fUnit = u;
  Recompute();
}

void TPruefintervall::SetWertSelectIntervalValueSE(int32_t n) {
  fCount = n;
  Recompute();
}

const TPropTable& TPruefintervall::Properties() const {
  using C = TPruefintervall;
  // The three interval properties depend on each other: writing the interval derives unit and
  // count, and writing either of those recomputes the interval. After 0.02 days, writing the
  // minutes unit again turns the interval into 29 / 1440, about 0.02014.
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      LORVIK_BOOL_BYTE_ROW(TakeoverStichprobenhaeufigkeitZeiteinheit)
      LORVIK_FIELD_ROW(UmrechnungStichprobenhaeufigkeitZeiteinheit)
      LORVIK_BOOL_BYTE_ROW(AlwaysUseGlobaleVorwarnzeit) LORVIK_FIELD_ROW(GlobaleVorwarnzeit)
      LORVIK_FIELD_ROW(BezugFuerZeitEinheit)
      ObjectProp("Pruefintervalldyn", &C::Pruefintervalldyn),
      LORVIK_INTERVALL_TEXTS(LORVIK_FIELD_ROW)
      AccessorProp("WertSelectInterval", &C::GetWertSelectInterval, &C::SetWertSelectInterval),
      AccessorProp("WertSelectIntervalValueCOB", &C::GetWertSelectIntervalValueCOB,
                   &C::SetWertSelectIntervalValueCOB),
      AccessorProp("WertSelectIntervalValueSE", &C::GetWertSelectIntervalValueSE,
                   &C::SetWertSelectIntervalValueSE),
      FieldProp("Modified", &C::Modified, false),
      FieldProp("CompatStr", &C::CompatStr, false)});
  return table;
}

// The nested section has a default link of its own, which must be moved along or it would keep
// pointing at the old default. With a source of another type only the base link is handled.
void TPruefintervall::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  if (auto* s = dynamic_cast<TPruefintervall*>(Source))
    fPruefintervalldyn->SetDefaultBoundObject(s->Pruefintervalldyn());
}

// The interval goes through its setter, which derives unit and count afresh, so a source holding
// 90 minutes, capped to one hour, arrives as 1 hour.
void TPruefintervall::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TPruefintervall*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_INTERVALL_HEAD(LORVIK_COPY_FROM_SOURCE)
  fPruefintervalldyn->Assign(s->Pruefintervalldyn(), Mode);
  LORVIK_INTERVALL_TEXTS(LORVIK_COPY_FROM_SOURCE)
  SetWertSelectInterval(s->GetWertSelectInterval());
  CompatStr = s->CompatStr;
}

// CompatStr has no part in either record direction; only Assign carries it over.
void TPruefintervall::RecordToClass(const Pruefintervall_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_INTERVALL_HEAD(LORVIK_COPY_FROM_RECORD)
  fPruefintervalldyn->RecordToClass(&P->Pruefintervalldyn);
  LORVIK_INTERVALL_TEXTS(LORVIK_TEXT_FROM_RECORD)
  SetWertSelectInterval(P->WertSelectInterval);
  Modified = P->Modified;
}

// Only the interval in days is saved. Unit and count are not written, since RecordToClass derives
// them again, so a unit with a zero count does not survive a save and reload.
void TPruefintervall::ClassToRecord(Pruefintervall_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_INTERVALL_HEAD(LORVIK_COPY_TO_RECORD)
  fPruefintervalldyn->ClassToRecord(&P->Pruefintervalldyn);
  LORVIK_INTERVALL_TEXTS(LORVIK_TEXT_TO_RECORD)
  P->WertSelectInterval = fInterval;
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_DYN_HEAD
#undef LORVIK_DYN_SET_FIELDS
#undef LORVIK_DYN_TAIL
#undef LORVIK_INTERVALL_HEAD
#undef LORVIK_INTERVALL_TEXTS
