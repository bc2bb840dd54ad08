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

  bool BerichtsnummerAusSignaturLesenAktiv = false;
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

  bool UpdateBars = false, SynchMitALS = false, EingabeLoeschenNachFehler = false,
       EingabeLoeschenBeiWiederholungsmessung = false, BedienleisteZurMMArtSpeichern = true,
       DatensatzSchliessenMitUE = false;
  int32_t DLLStartDelay = 100;
  bool Modified = false;
  std::string CompatStr;
};

}  // namespace lorvik
