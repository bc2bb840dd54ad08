// Defaults, allocation and release of the SAP settings records.
#include "services/sap_settings.h"

#include "core/exception_log.h"

namespace lorvik {

const char* const kKopfdatenKonfigXMLDefault =
    "<kopf_param_speicherung active=\"0\" steuerfeld=\"\" feldliste=\"\">\r\n"
    "\t<ablagepfad pfad=\"\"/>\r\n"
    "\t<datei name=\"\" vrk=\"1\" dfddfx=\"0\" vrkwerte=\"1\"/>\r\n"
    "\t<log active=\"0\" dateiname=\"\" level=\"1\"/>\r\n"
    "</kopf_param_speicherung>\r\n";

int InitSapConnectionRec(sap_connection_rec_t* rec) {
  if (rec == nullptr) return 1;
  *rec = sap_connection_rec_t{};
  rec->mode = 3;
  rec->client.assign(2, '0');  // "00"; a literal here makes GCC 12 at -O3 report a false overlap
  rec->language.assign(1, 'D');
  rec->trace = 1;
  rec->OfflineActive = 1;
  rec->ShowOfflineDirectorySelect = true;
  return 0;
}

int NewSapConnectionRec(Owned<sap_connection_rec_t>& p) {
  if (p) return 1;
  p = MakeOwned<sap_connection_rec_t>();
  return InitSapConnectionRec(p.get());
}

int ReleaseSapIDIInterface(sap_connection_rec_t* rec) {
  if (rec == nullptr) return 1;
  if (!rec->lorvikIDI) return 0;
  try {
    rec->lorvikIDI->Release();
    rec->lorvikIDI.reset();
    return 0;
  } catch (...) {
    rec->lorvikIDI.reset();
    return CodeForException(2);
  }
}

int FreeSapConnectionRec(Owned<sap_connection_rec_t>& p) {
  if (!p) return 1;
  ReleaseSapIDIInterface(p.get());
  void* dm = p->SAP_DM.release();
  try {
    if (dm != nullptr) p->SAP_DM.get_deleter()(dm);
  } catch (...) {
    NotifyHandledException();  // the record is freed all the same
  }
  p->ErrorMsg.clear();
  p.reset();
  return 0;
}

int ClearUsageDecisionRec(Usage_Decision_rec_t* rec) {
  if (rec == nullptr) return 1;
  *rec = Usage_Decision_rec_t{};
  return 0;
}

int InitSapIDISettingsRec(sap_IDI_settings_rec_t* rec) {
  if (rec == nullptr) return 1;
  *rec = sap_IDI_settings_rec_t{};
  rec->UseMultitransfer = 1;
  rec->Name_Subsystem = "Hamrel";
  rec->Name_Werk = "0000";
  rec->Name_Pruefplatz = "12345678";
  rec->Subsystem_filter_aktiv = true;
  rec->Seriennummer_check_aktiv = true;
  rec->RueckmeldeFeld = 2307;
  rec->PrueflosAbschlussFeld = 1113;
  rec->MMAbschlussFeld = 2090;
  rec->SAPKennungFeld = 1112;
  rec->SAP_Kennung = "SAP";
  rec->SAPKennungFeldAktiv = true;
  rec->NurModifzierteUebertragen = true;
  for (auto& e : rec->Usage_Decision_io_array) ClearUsageDecisionRec(&e);
  rec->KopfdatenDownloadToVRKKonfigXML = kKopfdatenKonfigXMLDefault;
  rec->PrueflosAbschlussUeberpruefung = true;
  return 0;
}

int NewSapIDISettingsRec(Owned<sap_IDI_settings_rec_t>& p) {
  if (p) return 1;
  p = MakeOwned<sap_IDI_settings_rec_t>();
  return InitSapIDISettingsRec(p.get());
}

int FreeSapIDISettingsRec(Owned<sap_IDI_settings_rec_t>& p) {
  if (!p) return 1;
  p.reset();
  return 0;
}

}  // namespace lorvik
