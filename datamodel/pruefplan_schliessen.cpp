// The inspection-plan closing section.
#include "datamodel/pruefplan_schliessen.h"

#include "datamodel/section_copy.h"

namespace lorvik {

// Copies the closing settings between section objects and the fixed record, and offers them by
// name through a property table. The three copy methods expand this list, so its names must exist
// in both class and record. Modified stays outside because Assign passes it to a rule while the
// record methods copy it plainly.
#define LORVIK_SCHLIESSEN_FIELDS(X)                                                        \
  X(UseInheritedSettings) X(StichprobeVollstaendigEingeben) X(AutoFillIncompleteSubgroups) \
  X(AskAutoFillIncompleteSubgroups) X(AutomBeendenNach) X(AutomBeendenNachNWerten)         \
  X(StartDialogKey) X(StartDialogSubKey)

TPruefplanSchliessen::TPruefplanSchliessen(TPruefplanSchliessen* Default) : TBoundObject(Default) {}

const TPropTable& TPruefplanSchliessen::Properties() const {
  using C = TPruefplanSchliessen;
  // StartDialogKeyBool is worked out from StartDialogKey on reading: 5 gives true, 0 or -1 gives
  // false. Writing it changes nothing, so only a write to StartDialogKey can alter the answer.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {BoolByteProp("UseInheritedSettings", &C::UseInheritedSettings),
       BoolByteProp("AutoFillIncompleteSubgroups", &C::AutoFillIncompleteSubgroups),
       BoolByteProp("AskAutoFillIncompleteSubgroups", &C::AskAutoFillIncompleteSubgroups),
       BoolByteProp("StichprobeVollstaendigEingeben", &C::StichprobeVollstaendigEingeben),
       FieldProp("AutomBeendenNach", &C::AutomBeendenNach),
       FieldProp("AutomBeendenNachNWerten", &C::AutomBeendenNachNWerten),
       FieldProp("StartDialogKey", &C::StartDialogKey),
       AccessorProp("StartDialogKeyBool", &C::GetStartDialogKeyBool, &C::SetStartDialogKeyBool),
       FieldProp("StartDialogSubKey", &C::StartDialogSubKey),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TPruefplanSchliessen::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TPruefplanSchliessen*>(Source);
  // A null source and an object of another class both end here, before Modified or a value is
  // touched.
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_SCHLIESSEN_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TPruefplanSchliessen::RecordToClass(const PruefplanSchliessen_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_SCHLIESSEN_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TPruefplanSchliessen::ClassToRecord(PruefplanSchliessen_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_SCHLIESSEN_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_SCHLIESSEN_FIELDS
