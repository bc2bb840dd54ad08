// The special-settings section and the overview-input section.
#pragma once

#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TSpezial : public TBoundObject {
 public:
  explicit TSpezial(TSpezial* DefaultSpezial = nullptr);
  // Copies the two settings; Modified never changes here, whatever the mode.
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const Spezial_rec_t* P);
  void ClassToRecord(Spezial_rec_t* P) const;
  const TPropTable& Properties() const override;

  TBoolByte BerichtsnummerAusSignaturLesenAktiv = 0;  // the stored byte (see TBoolByte)
  int32_t KFeld4VorgabeAusSignatur = 0;
  bool Modified = false;
};

class TUebersichtEingabe : public TBoundObject {
 public:
  explicit TUebersichtEingabe(TUebersichtEingabe* DefaultUebersichtEingabe = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The record's UeEiAuswahl is neither read nor written; CompatStr is not in the record.
  void RecordToClass(const UebersichtEingabe_rec_t* P);
  void ClassToRecord(UebersichtEingabe_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte UpdateBars = 0, SynchMitALS = 0, EingabeLoeschenNachFehler = 0,
            EingabeLoeschenBeiWiederholungsmessung = 0, BedienleisteZurMMArtSpeichern = 1,
            DatensatzSchliessenMitUE = 0;
  int32_t DLLStartDelay = 100;
  bool Modified = false;
  std::string CompatStr;
};

}  // namespace lorvik
