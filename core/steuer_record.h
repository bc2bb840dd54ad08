// The run-control record: what steers one run (abort and progress flags, report names, global
// filters, default K-field lists, alarm lists, simulation and inspection settings). Its
// allocate, reset and free procedures are in system/steuer_record_lifecycle.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config_defaults.h"
#include "core/counting_list.h"
#include "core/option_records.h"
#include "core/owned.h"

namespace lorvik {

class TWerteKFeldList;
class TKFeldList;
class TSollFelderFilterList;
class TMessgroesseList;
class TAlarmRangfolgeList;
class TAlarmColorList;
class TAlarmGroups;
struct simu_rec_t;
struct system_rec_t;
struct TTemplateEingabereihenfolgeList;

struct meldungs_rec_t {
  bool process_b = false;
};

// Configurations whose contents belong to the programs that use them.
struct IdentPruefung_rec_t {
  std::string Text1;
  std::string Text2;
};
struct AutoLogoffCfg_rec_t {};
struct COMTraceMode_rec_t {};

struct steuer_B_rec_t {
  uint8_t abbruch = 0;
  bool LoadingInProgress = false, EvaluationInProgress = false;
  meldungs_rec_t meldungs_rec;
  std::string Bericht_FileName, Bericht_Frmfile, Bericht_Bezeich, Bericht_Bezeich_Spr,
      PDF_FileName, Bericht_ID;
  // Asked for the PDF file name of a report (P_system_rec_ptr, report description). Set by the
  // program that prints reports; without it K9991 names no file.
  std::function<std::string(system_rec_t*, const std::string&)> DO_PrePrintToPDF;
  system_rec_t* P_system_rec_ptr = nullptr;
  std::string ReportingJobName;
  TGUID RS_STATION_GUID{};
  bool HistAlarmsAktive = false;
  std::string QueryName, GlobalPartFilter, GlobalCharFilter, GlobalValueFilter,
      GlobalResultFilter;
  int32_t FirstDateTime = 0, LastDateTime = 0;
  double WertFilterBeginDt = 0, WertFilterEndDt = 0, ResultFilterBeginDt = 0,
         ResultFilterEndDt = 0;
  bool NullDateVorhanden = false;
  std::unique_ptr<TDuplCountStringListContainer> DuplCountStringListContainer;
  int32_t MaxOutPutCount = 0;
  void* LastCountedChar = nullptr;  // no type is defined for it; nothing here sets or reads it
  Owned<TWerteKFeldList> WerteKFeldList, DBO_ZD_SortOrder;
  Owned<TKFeldList> TeilSollKFeldList, MerkmalSollKFeldList;
  Owned<TSollFelderFilterList> MMSollFelderFilterList;
  int32_t DoSollFelderCheck = 0;
  Owned<TMessgroesseList> MessgroesseList;
  int32_t ErrorAlreadyShown = 0;
  Owned<simu_rec_t> p_simu_rec;
  bool SelectFirstMerkmal = false, SelectFirstMerkmalMerker = false,
       DynamicMeasureActive = false;
  int32_t StatusMessung = 0;
  bool CheckModulAfterLoad = false;
  Owned<TAlarmRangfolgeList> AlarmRangfolgeList;
  Owned<TAlarmColorList> AlarmColorListAW;
  Owned<TAlarmGroups> AlarmGroups;
  void* p_rs232DefIni = nullptr;  // no type is defined for it; nothing here sets or reads it
  bool UseCharsOfGroup = false;
  uint8_t Server_DoSortGrafikList = 0;
  void* Ablaufsteuerung = nullptr;  // no type is defined for it; nothing here sets or reads it
  Owned<void> AlarmStateController;
  IdentPruefung_rec_t IdentPruefung_rec;
  PruefauftragCfg_rec_t PruefauftragCfg_rec;
  AutoLogoffCfg_rec_t AutoLogoffCfg_rec;
  COMTraceMode_rec_t COMTraceMode_rec;
  double DTLastAccessStarted = 0, DTLastAccessFinalized = 0, DTLastScan = 0;
  int32_t PendingDoActionCounter = 0;
  std::unique_ptr<TVDA5ReihenfolgeList> VDA5Reihenfolge4DisplayList;
  void* ImageListObj = nullptr;  // no type is defined for it; nothing here sets or reads it
  bool goAutoCalcLM = false, goEvalAuxMM = false, creatingAuxMM = false,
       goProjTreeChange = false, goProjTreeChanging = false, Italy_Outlier_Eliminator = false;
  double Italy_Outlier_Eliminator_c = 0, Italy_Outlier_Eliminator_d = 0;
  bool Renault_tnc_welding_evaluation = false;
  uint8_t MV_EM_Swap_Modus = 0;
  bool goChiSqExtBins = false, ProzEingrBeruecks = false, TiberonAlarmeImmerSpeichern = false;
  int32_t AlarmExport = 0;
  bool AL_AS_Warning = false;
  double RealStartDT = 0;
  Owned<void> TMMKeysL;
  bool DoParallelEvaluation = false;
  int32_t NrOfEvaluationThreads = 0;
  std::unique_ptr<std::vector<int32_t>> LoggedOutUsers;
  // Input-order templates; set by the program (no loader in this system): without them K1995 shows
  // the template's GUID.
  Owned<TTemplateEingabereihenfolgeList> TemplatesEingabereihenfolge;
  bool SystemResetNachSkript = false, GcUnrestrictedDbOpt = false;
  std::function<void()> OnResetLoadedSystemEvent;
  std::string VELMOR_fore_t_rel, VELMOR_fore_t_abs;
  int32_t VELMOR_fore_n_abs = 0;
  bool VELMOR_exec_mode = false;
  std::string VELMOR_conf_level;
  bool VELMOR_family_enabled = false, VELMOR_ignore_timestamps = false;
  int32_t VELMOR_fore_mode = 0, VELMOR_unit_of_time = 0, VELMOR_max_train_size = 0,
          VELMOR_pred_method = 0;
  bool VELMOR_changepoints_enabled = false;
  int32_t VELMOR_changepoints_model = 0;
  std::string VELMOR_changepoints_th_const, VELMOR_changepoints_th_linear;
};

}  // namespace lorvik
