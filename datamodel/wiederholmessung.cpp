// The repeat-measurement section.
#include "datamodel/wiederholmessung.h"

#include "datamodel/section_copy.h"

namespace lorvik {

// Assign, RecordToClass and ClassToRecord all expand these two lists, so a name added here must
// exist under the same name in the class and in the record. Nachbehandlung and Modified are in
// neither list; each method handles them by hand.
#define LORVIK_WDH_ALARMS(X) \
  X(AlarmStructEW) X(AlarmStructQRKL) X(AlarmStructQRKS) X(AlarmStructCP) X(AlarmStructNone)
// Unlike the alarm sets, these fields also need a row written by hand in Properties, because some
// are switches and some are plain values.
#define LORVIK_WDH_FIELDS(X)                                                                  \
  X(WdhWertStpr) X(WiederholungsmessungAnhaengen) X(WdhMessungAttribut)                      \
  X(WdhMessungAttributValue) X(KeineZDBeiWiederholungsmessung) X(ZaehleWiederholungsmessung) \
  X(AnzahlWiederholungen) X(UseStateDiagram)

TWiederholmessung::TWiederholmessung(TWiederholmessung* Default) : TBoundObject(Default) {
  // The new child takes the child of Default as its own default, so both object trees are linked
  // level by level.
  fNachbehandlung =
      std::make_unique<TNachbehandlung>(Default != nullptr ? Default->Nachbehandlung() : nullptr);
}

// AlarmStructNone is left out. With AlarmStructEW = 3 and the other sets 0 the text is "3,0,0,0".
std::string TWiederholmessung::GetAlarmStructAsString() const {
  return std::to_string(AlarmStructEW) + "," + std::to_string(AlarmStructQRKL) + "," +
         std::to_string(AlarmStructQRKS) + "," + std::to_string(AlarmStructCP);
}

const TPropTable& TWiederholmessung::Properties() const {
  using C = TWiederholmessung;
  // The view rows work on the same bits as the raw alarm rows. With AlarmStructEW = 0x1,
  // IsALARM_EW_nSG reads false, as 0x1 & 0x3 is not 0x3; writing true makes the set 0x3.
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      FieldProp("WdhWertStpr", &C::WdhWertStpr),
      BoolByteProp("WiederholungsmessungAnhaengen", &C::WiederholungsmessungAnhaengen),
      BoolByteProp("WdhMessungAttribut", &C::WdhMessungAttribut),
      FieldProp("WdhMessungAttributValue", &C::WdhMessungAttributValue),
      BoolByteProp("KeineZDBeiWiederholungsmessung", &C::KeineZDBeiWiederholungsmessung),
      BoolByteProp("ZaehleWiederholungsmessung", &C::ZaehleWiederholungsmessung),
      FieldProp("AnzahlWiederholungen", &C::AnzahlWiederholungen),
      ObjectProp("Nachbehandlung", &C::Nachbehandlung),
      BoolByteProp("UseStateDiagram", &C::UseStateDiagram),
      LORVIK_WDH_ALARMS(LORVIK_FIELD_ROW)
#define LORVIK_ALARM_ROW(name, set, mask) AccessorProp(#name, &C::Get##name, &C::Set##name),
      LORVIK_ALARM_VIEWS(LORVIK_ALARM_ROW)
#undef LORVIK_ALARM_ROW
      AccessorProp("AlarmStructAsString", &C::GetAlarmStructAsString, &C::SetAlarmStructAsString),
      FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TWiederholmessung::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  // A source of another type still reaches the base class, but the child then keeps the default it
  // had.
  if (auto* s = dynamic_cast<TWiederholmessung*>(Source))
    fNachbehandlung->SetDefaultBoundObject(s->Nachbehandlung());
}

void TWiederholmessung::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TWiederholmessung*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  fNachbehandlung->Assign(s->Nachbehandlung(), Mode);
  LORVIK_WDH_ALARMS(LORVIK_COPY_FROM_SOURCE)
  LORVIK_WDH_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TWiederholmessung::RecordToClass(const Wiederholmessung_rec_t* P) {
  if (P == nullptr) return;
  fNachbehandlung->RecordToClass(&P->Nachbehandlung);
  // Whole alarm sets are copied, including bits that no view covers.
  LORVIK_WDH_ALARMS(LORVIK_COPY_FROM_RECORD)
  LORVIK_WDH_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TWiederholmessung::ClassToRecord(Wiederholmessung_rec_t* P) const {
  if (P == nullptr) return;
  fNachbehandlung->ClassToRecord(&P->Nachbehandlung);
  LORVIK_WDH_ALARMS(LORVIK_COPY_TO_RECORD)
  LORVIK_WDH_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_WDH_ALARMS
#undef LORVIK_WDH_FIELDS
