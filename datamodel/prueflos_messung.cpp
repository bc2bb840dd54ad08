// The inspection-lot measurement section.
#include "datamodel/prueflos_messung.h"

#include <cstddef>

#include "core/conversions.h"
#include "datamodel/section_copy.h"

namespace lorvik {

// Moves the lot settings between section objects, the fixed record and the property table. Assign,
// RecordToClass and ClassToRecord each expand this one field list, so a field added here is copied
// on all three paths and needs the same name in class and record. The rule array and Modified stay
// outside the list because they are not treated alike in every direction. Properties has its own
// rows, which must be extended separately.
#define LORVIK_PRUEFLOS_FIELDS(X)                                                           \
  X(UseInheritedSettings) X(KeineSondermessungAmAnfang) X(KeineSondermessungAmEnde)        \
  X(KFeld4Prueflos) X(AttributFuerMastermessung) X(MeldungAusgebenMastermessung)           \
  X(MeldungAusgebenLosende)

namespace {

// Field by field: a whole copy would carry the rules' padding bytes, which no constructor sets,
// into a record that is written to files as bytes.
void CopyRules(const TLosgroesseErreichtArray& from, TLosgroesseErreichtArray& to) {
  // Both arrays have the same type, so the source's size bounds the target too. Padding in the
  // target keeps whatever bytes the caller's record already had.
  for (size_t i = 0; i < from.size(); ++i) {
    to[i].Position = from[i].Position;
    to[i].LosgroesseErreicht = from[i].LosgroesseErreicht;
    to[i].Checked = from[i].Checked;
  }
}

}  // namespace

TPrueflosMessung::TPrueflosMessung(TPrueflosMessung* Default) : TBoundObject(Default) {}

std::string TPrueflosMessung::GetSperrenAsString() const {
  std::string text;
  for (const TLosgroesseErreichtRec& r : LosgroesseErreichtArray) {
    // A rule with Position 2, ordinal 1 and Checked set gives "(2,1,1,),"; the trailing comma
    // stays after the last rule too.
    text += '(';
    text += std::to_string(r.Position) + "," + std::to_string(r.LosgroesseErreicht) + "," +
            BoolTo01(IsTrue(r.Checked)) + ",),";
  }
  return text;
}

const TPropTable& TPrueflosMessung::Properties() const {
  using C = TPrueflosMessung;
  // Built on the first call and then shared by all instances. The three lock properties have no
  // field of their own: their accessors go to Checked in the rule array.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {BoolByteProp("UseInheritedSettings", &C::UseInheritedSettings),
       BoolByteProp("KeineSondermessungAmAnfang", &C::KeineSondermessungAmAnfang),
       BoolByteProp("KeineSondermessungAmEnde", &C::KeineSondermessungAmEnde),
       FieldProp("KFeld4Prueflos", &C::KFeld4Prueflos),
       FieldProp("AttributFuerMastermessung", &C::AttributFuerMastermessung),
       BoolByteProp("MeldungAusgebenMastermessung", &C::MeldungAusgebenMastermessung),
       BoolByteProp("MeldungAusgebenLosende", &C::MeldungAusgebenLosende),
       AccessorProp("IsMerkmalSperren", &C::GetIsMerkmalSperren, &C::SetIsMerkmalSperren),
       AccessorProp("IsGruppeSperren", &C::GetIsGruppeSperren, &C::SetIsGruppeSperren),
       AccessorProp("IsTeilSperren", &C::GetIsTeilSperren, &C::SetIsTeilSperren),
       AccessorProp("SperrenAsString", &C::GetSperrenAsString, &C::SetSperrenAsString),
       FieldProp("Modified", &C::Modified, false),
       OpaqueProp("LosgroesseErreichtArray", TPropKind::Array, false)});
  return table;
}

void TPrueflosMessung::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TPrueflosMessung*>(Source);
  if (s == nullptr) return;
  // The mode plays a part only here; the values below are copied in either mode.
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_PRUEFLOS_FIELDS(LORVIK_COPY_FROM_SOURCE)
  LosgroesseErreichtArray = s->LosgroesseErreichtArray;
}

void TPrueflosMessung::RecordToClass(const PrueflosMessung_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_PRUEFLOS_FIELDS(LORVIK_COPY_FROM_RECORD)
  LosgroesseErreichtArray = P->LosgroesseErreichtArray;
  // Loading takes over the stored flag directly, without the rule that Assign applies.
  Modified = P->Modified;
}

void TPrueflosMessung::ClassToRecord(PrueflosMessung_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_PRUEFLOS_FIELDS(LORVIK_COPY_TO_RECORD)
  CopyRules(LosgroesseErreichtArray, P->LosgroesseErreichtArray);
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_PRUEFLOS_FIELDS
