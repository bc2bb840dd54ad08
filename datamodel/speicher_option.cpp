// The storage-option and measuring-system sections.
#include "datamodel/speicher_option.h"

#include "datamodel/section_copy.h"

namespace lorvik {

// Moves two groups of settings between live objects, and between an object and its storage record.
// One field list per class generates the bodies of Assign, RecordToClass and ClassToRecord, so the
// three can't drift apart; the property table is kept by hand and needs its own row for a new
// field. Modified is outside the lists because Assign leaves it to the mode rule, whereas the
// record methods carry it over unchanged.
#define LORVIK_SPEICHER_FIELDS(X)                                                         \
  X(UseInheritedSettings) X(WertSpeichern) X(StichprobeSpeichern) X(PruefungSpeichern)   \
  X(LosSpeichern) X(Teilemessung) X(Gruppenmessung) X(SaveAtClose) X(SaveAfterNRuns)

TSpeicherOption::TSpeicherOption(TSpeicherOption* Default) : TBoundObject(Default) {}

const TPropTable& TSpeicherOption::Properties() const {
  using C = TSpeicherOption;
  // Built once and shared by all instances. SaveAfterNRuns is a number and takes a plain field
  // row; the switches take the row that presents their byte as a Boolean.
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      LORVIK_BOOL_BYTE_ROW(UseInheritedSettings) LORVIK_BOOL_BYTE_ROW(WertSpeichern)
      LORVIK_BOOL_BYTE_ROW(StichprobeSpeichern) LORVIK_BOOL_BYTE_ROW(PruefungSpeichern)
      LORVIK_BOOL_BYTE_ROW(LosSpeichern) LORVIK_BOOL_BYTE_ROW(Teilemessung)
      LORVIK_BOOL_BYTE_ROW(Gruppenmessung) LORVIK_BOOL_BYTE_ROW(SaveAtClose)
      LORVIK_FIELD_ROW(SaveAfterNRuns)
      FieldProp("Modified", &C::Modified, false),
      FieldProp("CompatStr", &C::CompatStr, false)});
  return table;
}

void TSpeicherOption::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TSpeicherOption*>(Source);
  // A null or foreign source ends here, before the mode rule can affect Modified.
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  // CompatStr is copied by hand, because a name in the field list would also be expanded in the
  // record methods, and the record has no such member.
  LORVIK_SPEICHER_FIELDS(LORVIK_COPY_FROM_SOURCE)
  CompatStr = s->CompatStr;
}

void TSpeicherOption::RecordToClass(const SpeicherOption_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_SPEICHER_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TSpeicherOption::ClassToRecord(SpeicherOption_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_SPEICHER_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

// Each name must exist under the same spelling in both the class and the record, since the macros
// use it for both sides.
#define LORVIK_MESS_SYSTEM_FIELDS(X) X(AnzOperator) X(AnzLastValue) X(AnzModeGCGONOGO)

TMessSystem::TMessSystem(TMessSystem* Default) : TBoundObject(Default) {}

const TPropTable& TMessSystem::Properties() const {
  using C = TMessSystem;
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      LORVIK_BOOL_BYTE_ROW(AnzOperator) LORVIK_BOOL_BYTE_ROW(AnzLastValue)
      LORVIK_FIELD_ROW(AnzModeGCGONOGO)
      FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TMessSystem::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TMessSystem*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_MESS_SYSTEM_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TMessSystem::RecordToClass(const MessSystem_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_MESS_SYSTEM_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

// Needs no length check before writing, as the section holds no texts.
void TMessSystem::ClassToRecord(MessSystem_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_MESS_SYSTEM_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_MESS_SYSTEM_FIELDS
#undef LORVIK_SPEICHER_FIELDS
