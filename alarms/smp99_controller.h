// The alarm-message controller as the settings record creates and frees it: its settings and
// their start values. Sending over UDP is not part of this class yet.
#pragma once

#include <cstdint>
#include <string>

#include "alarms/sms_controller_config.h"
#include "core/owned.h"

namespace lorvik {

enum TNetworkState : uint8_t { nsCheckup, nsOK, nsPending, nsClosed, nsKO };

class TSMP99Controller {
 public:
  TSMP99Controller() = default;

  const std::string& Adress() const { return fAdress; }
  void SetAdress(const std::string& v) { fAdress = v; }
  int32_t Port() const { return fPort; }
  void SetPort(int32_t v) { fPort = v; }
  int32_t MaxNrOfRetries() const { return fMaxNrOfRetries; }
  void SetMaxNrOfRetries(int32_t v) { fMaxNrOfRetries = v; }
  int32_t RetryInterval() const { return fRetryInterval; }  // seconds; 0: no re-sending
  void SetRetryInterval(int32_t v) { fRetryInterval = v; }
  int32_t NrOfEntries() const { return fNrOfEntries; }
  void SetNrOfEntries(int32_t v) { fNrOfEntries = v; }
  TSPM99QuittungsTyp QuittungsTyp() const { return fQuittungsTyp; }
  void SetQuittungsTyp(TSPM99QuittungsTyp v) { fQuittungsTyp = v; }
  int32_t ACKTimeout() const { return fACKTimeout; }  // milliseconds
  void SetACKTimeout(int32_t v) {
    if (v >= 0) fACKTimeout = v;
  }
  TNetworkState NetworkState() const { return fNetworkState; }
  const std::string& LastTrameSent() const { return fLastTrameSent; }

 private:
  std::string fAdress;
  int32_t fPort = 0;
  int32_t fMaxNrOfRetries = 0;
  int32_t fRetryInterval = 0;
  int32_t fNrOfEntries = 0;
  TSPM99QuittungsTyp fQuittungsTyp = SMPqtZustellung;
  int32_t fACKTimeout = 500;
  TNetworkState fNetworkState = nsCheckup;
  std::string fLastTrameSent;
};

// 1 when the variable holds a controller; else creates one into it, 0.
int CreateSMP99Controller(Owned<TSMP99Controller>& controller);
// 1 when there is none; else frees it and clears the variable, 0.
int FreeSMP99Controller(Owned<TSMP99Controller>& controller);

}  // namespace lorvik
