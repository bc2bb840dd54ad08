// The hint section.
#include "datamodel/hinweise_konfig.h"

#include "core/format.h"
#include "datamodel/section_copy.h"

namespace lorvik {

// Carries the hint settings between objects, the fixed record and the property table. The action
// is held three times, as a byte and two flags, and goes through its getter and setter on each
// path so that the three agree after a copy. The other fields are copied through two lists.
#define LORVIK_HINWEISE_FIELDS(X) \
  X(egShowHinweis) X(AnzWerte) X(AnzStichproben)
// The list is split so that the action is copied between the two halves, in the order of the
// record.
#define LORVIK_HINWEISE_FIELDS2(X) \
  X(KFeld2Show) X(ExportFeldinhalt) X(KFeld2Export) X(MessungUeberspringen)

THinweiseKonfig::THinweiseKonfig(THinweiseKonfig* Default) : TBoundObject(Default) {
  SetToDoAction(0);
}

uint8_t THinweiseKonfig::GetToDoAction() {
  // The flags decide, not the byte: with both set the result is 1, with neither it is 0. Storing
  // the result is why this getter and ClassToRecord are not const.
  fToDoAction = fToDoAction_1 ? 1 : fToDoAction_2 ? 2 : 0;
  return fToDoAction;
}

void THinweiseKonfig::SetToDoAction(uint8_t v) {
  fToDoAction = v;
  fToDoAction_1 = v == 1;
  fToDoAction_2 = v == 2;
}

void THinweiseKonfig::SetToDoAction_1(bool v) {
  // Leaves the second flag alone. After action 2, setting this one gives 1, and clearing it again
  // gives 2. When it is cleared, the byte stays old until the next GetToDoAction.
  fToDoAction_1 = v;
  if (v) fToDoAction = 1;
}

void THinweiseKonfig::SetToDoAction_2(bool v) {
  fToDoAction_2 = v;
  if (v) fToDoAction = 2;
}

void THinweiseKonfig::SetKFeld2Export_String(const std::string& text) {
  KFeld2Export = StrToIntDef(text, 0);
}

const TPropTable& THinweiseKonfig::Properties() const {
  using C = THinweiseKonfig;
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("egShowHinweis", &C::egShowHinweis), FieldProp("AnzWerte", &C::AnzWerte),
       FieldProp("AnzStichproben", &C::AnzStichproben),
       AccessorProp("ToDoAction", &C::GetToDoAction, &C::SetToDoAction),
       AccessorProp("ToDoAction_1", &C::GetToDoAction_1, &C::SetToDoAction_1),
       AccessorProp("ToDoAction_2", &C::GetToDoAction_2, &C::SetToDoAction_2),
       FieldProp("KFeld2Show", &C::KFeld2Show),
       BoolByteProp("ExportFeldinhalt", &C::ExportFeldinhalt),
       FieldProp("KFeld2Export", &C::KFeld2Export),
       AccessorProp("KFeld2Export_String", &C::GetKFeld2Export_String,
                    &C::SetKFeld2Export_String),
       BoolByteProp("MessungUeberspringen", &C::MessungUeberspringen),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void THinweiseKonfig::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<THinweiseKonfig*>(Source);
  // Without a matching source nothing changes, Modified included.
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_HINWEISE_FIELDS(LORVIK_COPY_FROM_SOURCE)
  SetToDoAction(s->GetToDoAction());
  LORVIK_HINWEISE_FIELDS2(LORVIK_COPY_FROM_SOURCE)
}

void THinweiseKonfig::RecordToClass(const HinweiseKonfig_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_HINWEISE_FIELDS(LORVIK_COPY_FROM_RECORD)
  SetToDoAction(P->ToDoAction);
  LORVIK_HINWEISE_FIELDS2(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void THinweiseKonfig::ClassToRecord(HinweiseKonfig_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_HINWEISE_FIELDS(LORVIK_COPY_TO_RECORD)
  P->ToDoAction = GetToDoAction();
  LORVIK_HINWEISE_FIELDS2(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_HINWEISE_FIELDS
#undef LORVIK_HINWEISE_FIELDS2
