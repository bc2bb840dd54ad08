// The inspection-lot measurement section: special measurements at the start and end of a lot,
// the lot's K-field, master measurements, and what is locked when the lot size is reached.
#pragma once

#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TPrueflosMessung : public TBoundObject {
 public:
  explicit TPrueflosMessung(TPrueflosMessung* DefaultPrueflosMessung = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The record's three single rules and its SperrenAsString are neither read nor written.
  void RecordToClass(const PrueflosMessung_rec_t* P);
  void ClassToRecord(PrueflosMessung_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte UseInheritedSettings = 1, KeineSondermessungAmAnfang = 1, KeineSondermessungAmEnde = 1;
  int32_t KFeld4Prueflos = 0, AttributFuerMastermessung = 0;
  TBoolByte MeldungAusgebenMastermessung = 0, MeldungAusgebenLosende = 0;
  // Checked of rules 0, 1, 2 by index.
  bool GetIsMerkmalSperren() const { return IsTrue(LosgroesseErreichtArray[0].Checked); }
  void SetIsMerkmalSperren(bool v) { SetTruth(LosgroesseErreichtArray[0].Checked, v); }
  bool GetIsGruppeSperren() const { return IsTrue(LosgroesseErreichtArray[1].Checked); }
  void SetIsGruppeSperren(bool v) { SetTruth(LosgroesseErreichtArray[1].Checked, v); }
  bool GetIsTeilSperren() const { return IsTrue(LosgroesseErreichtArray[2].Checked); }
  void SetIsTeilSperren(bool v) { SetTruth(LosgroesseErreichtArray[2].Checked, v); }
  // "(Position,ordinal,Checked 1/0,)," for each rule; a write is ignored.
  std::string GetSperrenAsString() const;
  void SetSperrenAsString(const std::string&) {}
  bool Modified = false;
  TLosgroesseErreichtArray LosgroesseErreichtArray{
      {{0, leMerkmalSperren, 0}, {0, leGruppeSperren, 0}, {0, leTeilSperren, 0}}};
};

}  // namespace lorvik
