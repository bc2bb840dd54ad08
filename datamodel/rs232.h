// The serial-interface section: values that arrive from gauges over an interface.
#pragma once

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TLorvikIni;

class TRS232 : public TBoundObject {
 public:
  explicit TRS232(TRS232* DefaultRS232 = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // RS232DefIni is not in the record (no pointer there): it keeps its reference.
  void RecordToClass(const RS232_rec_t* P);
  void ClassToRecord(RS232_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte TastaturSperre = 0;
  uint8_t RepaintMode = 0;
  int32_t RpMAnzWerte = 0, RpMAnzStichp = 0, RpMAnzMessungen = 0;
  TBoolByte OnlineParser = 0, DontShowOnlineValues = 0, DontTakeoverValues = 0;
  int32_t OnlineValueTransferRate = 0;
  TBoolByte DynamicValuesOnly = 0, PauseAtStartup = 0,
            SchnittstellenNichtInitialisierenBeimStart = 0;
  // The gauge-interface definition store; shared, never owned or read here.
  TLorvikIni* RS232DefIni = nullptr;
  bool Modified = false;
};

}  // namespace lorvik
