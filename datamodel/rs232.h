// The serial-interface section: values that arrive from gauges over an interface.
#pragma once

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TRS232 : public TBoundObject {
 public:
  explicit TRS232(TRS232* DefaultRS232 = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // RS232DefIni is not in the record (no pointer there): it keeps its reference.
  void RecordToClass(const RS232_rec_t* P);
  void ClassToRecord(RS232_rec_t* P) const;
  const TPropTable& Properties() const override;

  bool TastaturSperre = false;
  uint8_t RepaintMode = 0;
  int32_t RpMAnzWerte = 0, RpMAnzStichp = 0, RpMAnzMessungen = 0;
  bool OnlineParser = false, DontShowOnlineValues = false, DontTakeoverValues = false;
  int32_t OnlineValueTransferRate = 0;
  bool DynamicValuesOnly = false, PauseAtStartup = false,
       SchnittstellenNichtInitialisierenBeimStart = false;
  // The gauge-interface definition store; shared, never owned or read here.
  void* RS232DefIni = nullptr;
  bool Modified = false;
};

}  // namespace lorvik
