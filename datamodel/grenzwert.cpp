// The limit section.
#include "datamodel/grenzwert.h"

#include "datamodel/section_copy.h"

namespace lorvik {

// Moves the limit settings between objects, the fixed record and the property table. One field
// list drives the three copy directions, so a field named here is copied by Assign, RecordToClass
// and ClassToRecord alike. Modified is kept out of the list because Assign handles it by mode,
// while the record copies take it over unchanged.
#define LORVIK_GRENZWERT_FIELDS(X)                                                  \
  X(CheckToleranzgr) X(CheckSchrottGr) X(CheckPlausigr) X(CheckNatGr) X(CheckNIO)  \
  X(CheckVerwerfen) X(WarntonMode)

TGrenzwert::TGrenzwert(TGrenzwert* Default) : TBoundObject(Default) {}

// The table is built on the first call and then shared by all objects. It holds member pointers
// and no values of one object.
const TPropTable& TGrenzwert::Properties() const {
  using C = TGrenzwert;
  // A new field needs its entry here as well as in the field list. CheckVerwGrAsBool is the view
  // of CheckVerwerfen; the names differ.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("CheckToleranzgr", &C::CheckToleranzgr),
       FieldProp("CheckSchrottGr", &C::CheckSchrottGr),
       FieldProp("CheckPlausigr", &C::CheckPlausigr), FieldProp("CheckNatGr", &C::CheckNatGr),
       FieldProp("CheckNIO", &C::CheckNIO), FieldProp("CheckVerwerfen", &C::CheckVerwerfen),
       AccessorProp("CheckToleranzgrAsBool", &C::GetCheckToleranzgrAsBool,
                    &C::SetCheckToleranzgrAsBool),
       AccessorProp("CheckSchrottGrAsBool", &C::GetCheckSchrottGrAsBool,
                    &C::SetCheckSchrottGrAsBool),
       AccessorProp("CheckPlausigrAsBool", &C::GetCheckPlausigrAsBool,
                    &C::SetCheckPlausigrAsBool),
       AccessorProp("CheckNatGrAsBool", &C::GetCheckNatGrAsBool, &C::SetCheckNatGrAsBool),
       AccessorProp("CheckNIOAsBool", &C::GetCheckNIOAsBool, &C::SetCheckNIOAsBool),
       AccessorProp("CheckVerwGrAsBool", &C::GetCheckVerwGrAsBool, &C::SetCheckVerwGrAsBool),
       FieldProp("WarntonMode", &C::WarntonMode), FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TGrenzwert::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TGrenzwert*>(Source);
  // A null source and one of another class both end here, with the target unchanged.
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_GRENZWERT_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TGrenzwert::RecordToClass(const Grenzwert_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_GRENZWERT_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TGrenzwert::ClassToRecord(Grenzwert_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_GRENZWERT_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_GRENZWERT_FIELDS
