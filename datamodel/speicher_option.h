// The storage-option section (when measured data are saved) and the measuring-system section
// (what the measuring-system display shows).
#pragma once

#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TSpeicherOption : public TBoundObject {
 public:
  explicit TSpeicherOption(TSpeicherOption* DefaultSpeicherOption = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // CompatStr is not in the record and stays as it is.
  void RecordToClass(const SpeicherOption_rec_t* P);
  void ClassToRecord(SpeicherOption_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte UseInheritedSettings = 1, WertSpeichern = 0, StichprobeSpeichern = 0,
            PruefungSpeichern = 0, LosSpeichern = 0, Teilemessung = 0, Gruppenmessung = 0,
            SaveAtClose = 0;
  int32_t SaveAfterNRuns = 0;
  bool Modified = false;
  std::string CompatStr;
};

class TMessSystem : public TBoundObject {
 public:
  explicit TMessSystem(TMessSystem* DefaultMessSystem = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const MessSystem_rec_t* P);
  void ClassToRecord(MessSystem_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte AnzOperator = 0, AnzLastValue = 0;
  int32_t AnzModeGCGONOGO = 0;
  bool Modified = false;
};

}  // namespace lorvik
