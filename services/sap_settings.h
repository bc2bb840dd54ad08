// SAP settings records: how to reach the SAP system and the inspection-data server, and how
// inspection batches, results and usage decisions are exchanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/owned.h"

namespace lorvik {

class TLORVIKSAP_IDI_Connection;

// The outside inspection-data server object; ending its use is its own affair.
class ILORVIKIDI {
 public:
  virtual ~ILORVIKIDI() = default;
  virtual void Release() = 0;  // the interface's second own method
};

struct sap_connection_rec_t {
  std::string destination;
  uint8_t mode = 0;
  std::string client;
  std::string user;
  std::string password;
  std::string language;
  uint8_t trace = 0;
  std::string connopt_version3_hostname;
  int32_t connopt_version3_sysnr = 0;
  int32_t connopt_version3_use_sapgui = 0;
  int32_t UseLoadBalancing = 0;
  std::string MSHost, R3Name, Group, MSServer, AddConnectionStr;
  int32_t UseSAPRFCIni = 0;
  std::string SAPRfcINI_Dest;
  TLORVIKSAP_IDI_Connection* lorvikIDIConnection = nullptr;  // the connector in use; not owned
  std::shared_ptr<ILORVIKIDI> lorvikIDI;    // counted reference
  Owned<void> SAP_DM;                       // owned
  bool TraceIDISrv = false;
  std::string TraceDirIDISrv;
  std::string OfflineFileDir;
  uint8_t OfflineActive = 0;
  bool ShowOfflineDirectorySelect = false;
  std::string ErrorMsg;
  bool abap_Debug = false;
  bool Modified = false;
  bool newInterface = false;
};

struct Usage_Decision_rec_t {
  std::string VE_AUSWMENGE, VE_AUSWMGWRK, VE_CODE, VE_CODEGRUPPE;
};
using usage_decision_array_t = std::array<Usage_Decision_rec_t, 10>;

struct sap_IDI_settings_rec_t {
  bool Prueflos_bei_bearbeitung_sperren = false;
  bool Prueflos_bei_download_sperren = false;
  int32_t UseMultitransfer = 0;
  std::string Name_Subsystem, Name_Werk, Name_Pruefplatz;
  bool Subsystem_filter_aktiv = false;
  int32_t DownloadCycle = 0;
  bool Seriennummer_check_aktiv = false;
  bool Transfer_PL_Value = false;
  bool Uebernahme_aktiv = false;
  int32_t RueckmeldeFeld = 0, PrueflosAbschlussFeld = 0, MMAbschlussFeld = 0,
          SAPKennungFeld = 0;
  std::string SAP_Kennung;
  bool SAPKennungFeldAktiv = false;
  bool UseFUBForSAPUpload = false;
  bool UseFUBForDeletePrueflos = false;
  int32_t SapDownloadMode = 0;
  bool NurModifzierteUebertragen = false;
  int32_t SERVICE_ValueUploadTime = 0, SERVICE_ValueUploadMode = 0;
  std::string SERVICE_ValueFilterXML;
  int32_t SERVICE_LogLevel = 0;
  std::string SERVICE_LogFile;
  int32_t SERVICE_ClearDBTime = 0;
  std::string SERVICE_ClosePLKField, SERVICE_ClosePLValue;
  int32_t PruefplanAusSAPUebernehmen = 0, UsageDecisionMode = 0,
          UsageDecision_AllowIncomplete = 0;
  std::string DownloadAddFUBName, DownloadAddTableName, DownloadAddStructName;
  usage_decision_array_t Usage_Decision_io_array;
  int32_t KFeld4Prueflos = 0;
  bool KopfdatenDownloadToVRK = false;
  std::string KopfdatenDownloadToVRKKonfigXML;
  bool PrueflosAbschlussUeberpruefung = false;
  int32_t PrueflosAbschlussIgnoreModus = 0;
};

// The default of KopfdatenDownloadToVRKKonfigXML: five CR LF terminated lines.
extern const char* const kKopfdatenKonfigXMLDefault;

// Results: 0 success, 1 no record (or, for New, a pointer already set).
int NewSapConnectionRec(Owned<sap_connection_rec_t>& p);
int InitSapConnectionRec(sap_connection_rec_t* rec);
// 2 when releasing the server interface raised (not passed on), else 0.
int ReleaseSapIDIInterface(sap_connection_rec_t* rec);
int FreeSapConnectionRec(Owned<sap_connection_rec_t>& p);
int NewSapIDISettingsRec(Owned<sap_IDI_settings_rec_t>& p);
int InitSapIDISettingsRec(sap_IDI_settings_rec_t* rec);
int FreeSapIDISettingsRec(Owned<sap_IDI_settings_rec_t>& p);
int ClearUsageDecisionRec(Usage_Decision_rec_t* rec);

}  // namespace lorvik
