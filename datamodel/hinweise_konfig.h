// The hint section: when a hint is shown during input, what is done then, and which K-field is
// shown or exported with it.
#pragma once

#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class THinweiseKonfig : public TBoundObject {
 public:
  explicit THinweiseKonfig(THinweiseKonfig* DefaultHinweiseKonfig = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const HinweiseKonfig_rec_t* P);
  void ClassToRecord(HinweiseKonfig_rec_t* P);
  const TPropTable& Properties() const override;

  TEingabeRichtung egShowHinweis = egManuell;
  int32_t AnzWerte = 0, AnzStichproben = 0;
  // The action 0, 1 or 2, held as a byte and two flags; reading prefers the first flag and
  // stores the result back.
  uint8_t GetToDoAction();
  void SetToDoAction(uint8_t v);
  bool GetToDoAction_1() const { return fToDoAction_1; }
  void SetToDoAction_1(bool v);
  bool GetToDoAction_2() const { return fToDoAction_2; }
  void SetToDoAction_2(bool v);
  int32_t KFeld2Show = 0;
  TBoolByte ExportFeldinhalt = 0;  // the stored byte, as MessungUeberspringen
  int32_t KFeld2Export = 0;
  std::string GetKFeld2Export_String() const { return std::to_string(KFeld2Export); }
  void SetKFeld2Export_String(const std::string& text);  // 0 when no integer
  TBoolByte MessungUeberspringen = 0;
  bool Modified = false;

 private:
  uint8_t fToDoAction = 0;
  bool fToDoAction_1 = false, fToDoAction_2 = false;
};

}  // namespace lorvik
