// Stored settings of the alarm-message sender and their defaults.
#pragma once

#include <cstdint>
#include <string>

namespace lorvik {

enum TSPM99QuittungsTyp : uint8_t { SMPqtNone, SMPqtNetz, SMPqtZustellung };

struct SMS_Controller_config_rec_t {
  uint8_t ProtokollTyp = 0;
  uint16_t NUM_PORT = 0;
  std::string NOM_NS;
  uint8_t NB_MSG_STOCK = 0;
  uint8_t LG_NUMERO_BIP = 0;
  uint8_t LG_LIBELLE_BIP = 0;
  uint32_t TIMEOUT_REEMIS = 0;
  uint32_t TEMPO_ACQU = 0;
  uint8_t TYPE_ACQUIT = 0;
  TSPM99QuittungsTyp QuittungsTyp = SMPqtNone;
  int32_t MaxNrOfRetries = 0;
  int32_t NrOfEntries = 0;
  std::string TraceDir;
  bool TracingOn = false;
  char Separator = 0;
  bool FilterStatus20 = false, FilterStatus21 = false, FilterStatus30 = false,
       FilterStatus40 = false;
  std::string CompatStr, CompatStr1001, CompatStr1002, CompatStr2001;
};

// Zero-fills the record and sets the defaults (gateway 127.0.0.1 port 1200, ...). Nil: nothing.
void InitSMSControllerConfig(SMS_Controller_config_rec_t* rec);

}  // namespace lorvik
