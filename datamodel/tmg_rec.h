// The record every node of the part/characteristic/group tree owns: its kind, its numbers into
// the kernel record stores, status and change flags, acquisition and sample state.
#pragma once

#include <cstdint>
#include <string>

#include "datamodel/kernel_records.h"
#include "platform/os/guid.h"

namespace lorvik {

struct swap_ref_rec_t;

class TTMGNode;

// Node kinds (TMG_rec_t::ElementTyp).
enum : uint8_t {
  kElementTeil = 1,
  kElementMerkmal = 2,
  kElementGruppe = 10,
  kElementTeilGruppe = 11,
  kElementMerkmalGruppe = 12,
  kElementRoot = 20,
  kElementSuperuser = 30,
};

// The group type (TMG_rec_t::Gruppen_typ) that marks a study.
inline constexpr int32_t kGruppenTypStudy = 14;

// Reference of a node's measured values in the swap store.
struct swap_handle_t {
  int32_t swap_nr = 0;
  int32_t swap_id = 0;
  swap_ref_rec_t* p_swap_ref_rec = nullptr;
};

struct AutoSelectInfo_t {
  int32_t anz_werte = 0;
  int32_t AutoSelectMode = 0;
  int32_t Key = 0;
  int32_t Kat_eintrag_nr = 0;
  std::string charge_nr;
  double Datum_Untergrenze = 0;
  double Datum_Obergrenze = 0;
  int32_t WertNr_Obergrenze = 0;
  double Schicht_Anfang = 0;
  TTMGNode* Ersatzknoten = nullptr;
  bool NeedReGroup = false;
  bool DatumGleitend = false;
  std::string BeschrText;
};

struct Faelligkeit_rec_t {
  int32_t DueMin = 0;
  int32_t DueAlert = 0;
};

struct TMG_rec_t {
  int32_t Teil_Nr = 0;
  int32_t Merkmal_Nr = 0;
  int32_t Gruppe_Nr = 0;
  uint8_t ElementTyp = 0;
  int32_t TeilNrDataAbs = 0;
  int32_t MerkmalNrDataAbs = 0;
  int32_t GruppeNrDataAbs = 0;
  swap_handle_t Swap_handle;
  int32_t SourceID = 0;
  int32_t SourceUID = 0;
  int32_t Teil_nr_fio_w = 0;
  int32_t Merkmal_nr_fio_w = 0;
  int32_t Gruppe_nr_fio_w = 0;
  int32_t Node_nr_fio_w = 0;
  int32_t teil_nr_fio_r = 0;
  int32_t Merkmal_nr_fio_r = 0;
  int32_t gruppe_nr_fio_r = 0;
  int32_t Teil_nr_db = 0;
  int32_t Merkmal_nr_db = 0;
  int32_t Gruppe_nr_db = 0;
  int32_t UpperMerkmKey = 0;
  std::string UpperNodeInfo;
  std::string GroupNodeInfo;
  bool KeepGroupingInfo = false;
  lorvik::os::Guid Teil_GUID{};
  lorvik::os::Guid Merkmal_GUID{};
  lorvik::os::Guid Merkmal_MASTERGUID{};
  int32_t TheoDimId_DataSrvr = 0;
  TFunctionalCharKind FunctionalCharKind = TFunctionalCharKind::fckNone;
  uint32_t Status = 0;
  uint32_t StatusEx = 0;
  uint16_t EditStatus = 0;
  uint32_t AuswStatus = 0;
  uint8_t fChangeStatus = 0;
  uint32_t AuswCapable = 0;
  int64_t AuswCapable_1P_5P = 0;
  bool IsAlarm = false;
  bool AlarmFired = false;
  bool SwapCreated = false;
  bool DataCreated = false;
  int32_t DT_Create = 0;
  int32_t DT_Change = 0;
  int32_t DT_Access = 0;
  int32_t DT_Kalib = 0;
  int32_t DT_WertChange = 0;
  int32_t DT_Save = 0;
  int32_t DT_LetztePruefung = 0;
  int32_t DT_LetztePruefungStpr = 0;
  int32_t DT_NaechstePruefung = 0;
  int32_t Gruppen_typ = 0;
  int32_t Auftlg_KFeld = 0;
  int32_t Auftlg_AnzKl = 0;
  std::string Auftlg_KFeldV;
  int32_t MerkmalsArt = 0;
  int32_t Merkmalsklasse = 0;
  int32_t Messgroesse = 0;
  int32_t GC_Typ = 0;
  int32_t GC_KompArt_K2646 = 0;
  int32_t K2610 = 0;
  int32_t K2160 = 0;
  int32_t K2175 = 0;
  int32_t K2176 = 0;
  uint8_t Berechnet = 0;
  int32_t Nst = 0;
  std::string NstID;
  uint8_t NstArt = 0;
  uint8_t NstArtAttr = 0;
  int32_t StprHaeufig_8504 = 0;
  int32_t SchrittweiteSkiplot_8507 = 0;
  bool Dynamisiert = false;
  int32_t AnzWerte = 0;
  int32_t AnzVELMORPred = 0;
  int32_t n_save_anf = 0;
  int32_t n_save_end = 0;
  int32_t n_min_change = 0;
  int32_t n_max_change = 0;
  int32_t n_anf_ausw = 0;
  int32_t n_end_ausw = 0;
  int32_t m_anf_ausw = 0;
  int32_t m_end_ausw = 0;
  bool TeileAusreisserAktiv = false;
  int32_t ErfassArt = 0;
  int32_t ComPort = 0;
  int32_t KanalNr = 0;
  int32_t KanalNrUeber = 0;
  uint8_t Kanal_SWIndex = 0;
  uint8_t Kanal_IniIndex = 0;
  uint8_t MessungsArt = 0;
  bool Locked = false;
  AutoSelectInfo_t AutoSelectInfo;
  void* PSR = nullptr;  // kept for the callers, who alone know its type
  bool OhneUrwerte = false;
  bool SaveFilterActiv = false;
  int32_t FilterWertNrAnf = 0;
  int32_t FilterWertNrEnd = 0;
  void* pFormDesRef = nullptr;  // kept for the callers, who alone know its type
  void* FunctionalChar = nullptr;  // no type is defined for the functional characteristic data
  int32_t WerteZaehler = 0;
  int32_t StichprobenZaehler = 0;
  int32_t WiederholungWert = 0;
  int32_t WiederholungStichprobe = 0;
  int32_t WiederholungWertMax = 0;
  int32_t WiederholungStichprobeMax = 0;
  int32_t WertNrWiederholungsmessung = 0;
  int32_t WerteZaehlerKalib = 0;
  bool KalibStartDone = false;
  int32_t WaveType = 0;
  int32_t DB_Max_Wertnr = 0;
  int32_t DB_Result_Index = 0;
  int32_t DB_Result_Auftlg_Index = 0;
  Stichprobenstatus_rec_t Stichprobenstatus_rec{};
  uint32_t open_alarm_typ = 0;
  uint32_t open_alarm_code = 0;
  int32_t open_Alarm_Time = 0;
  std::string pending_events;
  TDynState fZustandDyn = TDynState::dsNone;
  int32_t ZustandDynAkt = 0;
  int32_t AktuelleHaeufigkeitDyn = 0;
  int32_t AktuellerZaehlerDyn = 0;
  int32_t Messen = 0;
  bool SyncCounter = false;
  int32_t PruefFrequenzDyn = 0;
  int32_t PrueflosStartwert = 0;
  int32_t AnzahlSondermessungen = 0;
  int32_t AnzahlWiederholungsmessungen = 0;
  int32_t Markiert = 0;
  std::string MarkComment;
  bool LimitChange = false;
  int32_t FMEA_RPZ_K2190 = 0;
  int32_t SPU = 0;
  int32_t SPP = 0;
  int32_t Feature_ID = 0;
  Faelligkeit_rec_t Faelligkeit_rec;
  bool IsSapNode = false;
  bool IsIQSNode = false;
  bool IsVELMORCopy = false;
  uint64_t CADObj = 0;
};

// Copies the node record except the fifteen fields that belong to the node holding it
// (grouping texts, forecast and CAD links, special/repeat counters, due times...), which keep
// Dest's values. 4001 when either record is nil, else 0.
int CopyTMGRec(const TMG_rec_t* Source, TMG_rec_t* Dest);
// Back to a freshly created record (all zero, empty texts).
void ClearTMGRec(TMG_rec_t* rec);

}  // namespace lorvik
