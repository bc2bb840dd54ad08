// The limit section: which limits an entered value is tested against, and the warning tone.
#pragma once

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

// Holds the limit checks and the tone mode as raw bytes and offers the checks a second time as
// Booleans. Both views share the same byte, so a write through one shows at once in the other.
// Reading keeps the byte, but writing True over a stored 2 turns it into 1. Data enters through
// Assign from another object or RecordToClass from the fixed record, and leaves through
// ClassToRecord; none of the setters touches Modified, so the caller has to set it.
class TGrenzwert : public TBoundObject {
 public:
  explicit TGrenzwert(TGrenzwert* DefaultGrenzwert = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const Grenzwert_rec_t* P);
  void ClassToRecord(Grenzwert_rec_t* P) const;
  const TPropTable& Properties() const override;

  uint8_t CheckToleranzgr = 0, CheckSchrottGr = 0, CheckPlausigr = 0, CheckNatGr = 0,
          CheckNIO = 0, CheckVerwerfen = 0;
  // Boolean views: True for a byte other than 0; writing stores 1 or 0.
  bool GetCheckToleranzgrAsBool() const { return CheckToleranzgr != 0; }
  void SetCheckToleranzgrAsBool(bool v) { CheckToleranzgr = v ? 1 : 0; }
  bool GetCheckSchrottGrAsBool() const { return CheckSchrottGr != 0; }
  void SetCheckSchrottGrAsBool(bool v) { CheckSchrottGr = v ? 1 : 0; }
  bool GetCheckPlausigrAsBool() const { return CheckPlausigr != 0; }
  void SetCheckPlausigrAsBool(bool v) { CheckPlausigr = v ? 1 : 0; }
  bool GetCheckNatGrAsBool() const { return CheckNatGr != 0; }
  void SetCheckNatGrAsBool(bool v) { CheckNatGr = v ? 1 : 0; }
  bool GetCheckNIOAsBool() const { return CheckNIO != 0; }
  void SetCheckNIOAsBool(bool v) { CheckNIO = v ? 1 : 0; }
  bool GetCheckVerwGrAsBool() const { return CheckVerwerfen != 0; }
  void SetCheckVerwGrAsBool(bool v) { CheckVerwerfen = v ? 1 : 0; }
  uint8_t WarntonMode = 0;
  bool Modified = false;
};

}  // namespace lorvik
