// The special-settings and overview-input sections.
#include "datamodel/spezial.h"

#include "datamodel/section_copy.h"

namespace lorvik {

// Carries two further groups of settings between objects, properties and storage records, with a
// field list per class behind the copying methods. The two classes differ in Assign: one copies
// the settings alone, the other also applies the mode rule to Modified and takes over CompatStr.
// Reading from a record replaces Modified in both, so the flag then reflects what was stored.
#define LORVIK_SPEZIAL_FIELDS(X) X(BerichtsnummerAusSignaturLesenAktiv) X(KFeld4VorgabeAusSignatur)

TSpezial::TSpezial(TSpezial* Default) : TBoundObject(Default) {}

const TPropTable& TSpezial::Properties() const {
  using C = TSpezial;
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      LORVIK_BOOL_BYTE_ROW(BerichtsnummerAusSignaturLesenAktiv)
      LORVIK_FIELD_ROW(KFeld4VorgabeAusSignatur)
      FieldProp("Modified", &C::Modified, false)});
  return table;
}

// The mode parameter is unnamed because nothing here depends on it. A caller that needs Modified
// to change after copying has to set it.
void TSpezial::Assign(TBoundObject* Source, TConfigurationMode) {
  auto* s = dynamic_cast<TSpezial*>(Source);
  if (s == nullptr) return;
  LORVIK_SPEZIAL_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TSpezial::RecordToClass(const Spezial_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_SPEZIAL_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TSpezial::ClassToRecord(Spezial_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_SPEZIAL_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

// DLLStartDelay is the only number among the switches; the list can mix types because each entry
// expands to its own statement.
#define LORVIK_UEBERSICHT_FIELDS(X)                                                       \
  X(UpdateBars) X(SynchMitALS) X(EingabeLoeschenNachFehler)                               \
  X(EingabeLoeschenBeiWiederholungsmessung) X(BedienleisteZurMMArtSpeichern)             \
  X(DatensatzSchliessenMitUE) X(DLLStartDelay)

TUebersichtEingabe::TUebersichtEingabe(TUebersichtEingabe* Default) : TBoundObject(Default) {}

const TPropTable& TUebersichtEingabe::Properties() const {
  using C = TUebersichtEingabe;
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      LORVIK_BOOL_BYTE_ROW(UpdateBars) LORVIK_BOOL_BYTE_ROW(SynchMitALS)
      LORVIK_BOOL_BYTE_ROW(EingabeLoeschenNachFehler)
      LORVIK_BOOL_BYTE_ROW(EingabeLoeschenBeiWiederholungsmessung)
      LORVIK_BOOL_BYTE_ROW(BedienleisteZurMMArtSpeichern)
      LORVIK_BOOL_BYTE_ROW(DatensatzSchliessenMitUE) LORVIK_FIELD_ROW(DLLStartDelay)
      FieldProp("Modified", &C::Modified, false),
      FieldProp("CompatStr", &C::CompatStr, false)});
  return table;
}

void TUebersichtEingabe::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TUebersichtEingabe*>(Source);
  if (s == nullptr) return;
  // Unlike in TSpezial, Mode matters here and is passed on together with the object's own
  // Modified.
  ApplyModifiedRule(s, Mode, Modified);
  // CompatStr follows separately, since the list is also expanded against the record, which lacks
  // it.
  LORVIK_UEBERSICHT_FIELDS(LORVIK_COPY_FROM_SOURCE)
  CompatStr = s->CompatStr;
}

void TUebersichtEingabe::RecordToClass(const UebersichtEingabe_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_UEBERSICHT_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

// Writes the listed fields and Modified and leaves the rest of the record alone, so the caller has
// to initialize a new record beforehand.
void TUebersichtEingabe::ClassToRecord(UebersichtEingabe_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_UEBERSICHT_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_SPEZIAL_FIELDS
#undef LORVIK_UEBERSICHT_FIELDS
