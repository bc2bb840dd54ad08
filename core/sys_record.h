// The system record, its settings record, text access record and process-wide record. Their
// allocate, reset and free procedures are in system/sys_record_lifecycle.h. Records are built and freed
// on one thread; the locks they carry serialise their users.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/config_defaults.h"
#include "core/counting_list.h"
#include "core/option_records.h"
#include "core/owned.h"
#include "platform/dac/conn_def.h"

// Qt's object type, named only: a pointer to it needs no Qt header or library.
class QObject;

namespace lorvik {

struct steuer_B_rec_t;
struct system_GUI_rec_t;  // forms/gui_records.h: the record is the hosting window's
struct DataBase_Rec_t;
class TConnTXTModulBasis;
struct ConfigDB_rec_t;
struct FontInfoRec_t;
class TSMP99Controller;
class TErrorLogger;
class TKFeldList;
class TFieldTranslator;
class TDBTextModule;
struct sap_connection_rec_t;
struct sap_IDI_settings_rec_t;
class TIQSConnectionParam;
class TIQSSettingsParam;
struct qml_rec_t;
struct moni_rec_t;
struct tm_num_rec_t;
class TKFeldProject;

// CADAvailable: not yet known, or whether the data database holds the CAD column (ME_5010).
inline constexpr int32_t kCADUnknown = -1;
inline constexpr int32_t kCADAvailable = 1;
inline constexpr int32_t kCADNotAvailable = 2;

// The hosting program's CMM handler as the forms see it: whether an upload runs, and the two
// notifications around modal forms.
class TCMMHandlerIntf {
 public:
  virtual ~TCMMHandlerIntf() = default;
  virtual bool UploadRunning() const = 0;
  virtual void ModalFormShown(int32_t Param, bool Flag) = 0;
  virtual void LastModalFormClosed(int32_t Param, bool Flag) = 0;
};

// Base of the hosting program's log-off timer; every operation of the base is abstract.
class TLogOffTimerBasis {
 public:
  virtual ~TLogOffTimerBasis() = default;
  virtual void DeleteAccessTime() = 0;
  virtual void AutoLogoffTimerITimer() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

struct DB_text_t;
using TCollectTextKeysProc = void (*)(DB_text_t* p, int32_t group, int32_t key, int32_t subkey,
                                      bool plural);

struct DB_text_t {
  int32_t fCurrLang = 0;
  int32_t fSysLang = 0;
  Owned<TDBTextModule> pDBTextModule;
  dac::DatabaseSystem DatabaseType = dac::DatabaseSystem::kUnknown;
  bool MsProvForOra = false;
  std::string DBSchema;
  std::vector<void*> TextListForms;  // not owned; forms of forms/, above core
  std::vector<std::string> TextKeyList;
  // Set by the program: the collector of the text keys a form shows (the text-list editor's key
  // list); nil collects nothing.
  TCollectTextKeysProc CollectTextKeysProc = nullptr;
};

struct global_rec_t {
  uint8_t x = 0;
  std::unique_ptr<std::recursive_mutex> CS_formatLock;
  uint8_t y = 0;
  std::unique_ptr<std::recursive_mutex> CS_UploadEvent;
  Owned<FontInfoRec_t> P_font_info;
  std::vector<int32_t> LanguageList;
  std::string path_calvex_ini;
  bool Use_profile = false;
  void* p_COM_rec = nullptr;  // no COM record is defined; nothing here sets or reads it
  bool debug_mode = false;
  bool swap_InMemory = false;
};

struct konf_path_B_rec_t {
  std::string reports, bmp, PDFOut, logo, log_path, proj_reports, SAPFile, CxScriptFiles,
      documentpath, path_QML, WaveFile, file_read, file_write, MaskFile, tmpMaskFile;
};

struct TKFeldWerteEbene {
  int32_t KFeld = 0;
  std::string ID;
  std::string Separator;
};

enum TBildZuordnung : uint8_t { bzLetzteMessung, bzAktuelleMessung };

struct BildablageCfg_rec_t {
  std::vector<TKFeldWerteEbene> KFeldWerteEbene;
  int32_t KameraItemNumber = 0;
  int32_t DisplayMode = 0;
  int32_t Videosize = 0;
  TBildZuordnung BildZuordnung = bzLetzteMessung;
  std::string Bildname;
};

struct AssignDocs_konfig_rec_t {
  bool SubDirsOnly = false;
  int32_t KFeld = 0;
  int32_t PartDocField = 0;
};

struct pv_spc_rec_t {
  uint8_t ValueSearchMode = 0;
  int32_t NrOfSubgroups = 0, LastPeriod = 0, StartTime = 0, StopTime = 0;
  bool ValuesSorteByTime = false;
};

// Records of the family's larger programs whose contents this layer does not use.
struct onlinealarm_settings_rec_t {};
struct SMS_AlarmSettings_rec_t {};
struct vorgaben_pruefauftrag_rec_t {};

struct sys_B_rec_t {
  std::string version_l_x, version_mle_dll, Kunden_Version, firmenname1, firmenname2,
      Support_Email_Adr, InstallType;
  bool Ich_Bin_TC = false, ServerMode = false, IsService = false, SAPIDIServiceMode = false,
       ServerClient = false, ClientConnectToMDI = false;
  int32_t InstanceId = 0;
  std::string Sys_Mail_Host, Sys_Mail_UserID, Sys_Mail_Port, Sys_Mail_Absender,
      Sys_Mail_PassWort, AdressBook, Sys_Mail_SSLConf;
  std::string ini_file_path;
  bool Debug_Mode = false;
  // A TLORVIKPrinter (forms/, above core) made and freed by forms/lorvik_printer.h's Get/FreeSettingsPrinter.
  void* Printer = nullptr;
  bool teil_mm_wechsel = false;
  std::string AltAlarmConfigName, tmp_name_x;
  std::string path_hlp, path_dta_masks, path_dta_ini, path_dta_dll, path_tmp, path_rs232,
      path_rs232_ini, path_ibrddk_ini, path_MSE1000_Setup, path_MSE1000_Cfg, path_LocalPorts_ini,
      path_databases, path_kataloge, path_katalogExport, path_MakePDF, path_webserver,
      path_DebugHandler, path_mle;  // path_tmp set by the program: the folder of temporary files
  konf_path_B_rec_t konf_path_B_rec;
  konf_graf_B_rec_t konf_graf_B_rec;
  bool DH_UnhandledOnly = false, DH_HideOnScreen = false, DH_ExceptionLoggingActive = false;
  std::string path_CMMWrapper, path_websupport;
  // Set by the program: the named log files ("category=file"); without them WriteNamedLogFile
  // writes nothing.
  std::vector<std::string> LogfileCategories;
  std::unique_ptr<std::mutex> cs_LogfileWriter;
  uint8_t SplitCategLogfiles = 0;
  konf_printer_rec_t konf_printer_rec;
  bool Deactivate_MM_ohne_Werte = false, Po_comp_mode = false;
  int32_t Po_merkmal_nr_zusatzdaten = 0;
  bool tool_change_save = false;
  // Instrument and alarm records: no types are defined for them; unused here.
  void *p_rb_inst_rec = nullptr, *p_as_inst_rec = nullptr, *p_pc_inst_rec = nullptr,
       *p_pc_onlinealarm_rec = nullptr;
  onlinealarm_settings_rec_t onlinealarm_settings_rec;
  void *p_gc_inst_rec = nullptr, *p_rg_inst_rec = nullptr;  // no types are defined for them; unused here
  uint8_t SAP_PrueflosRead = 0;
  std::string SAP_CurrentPrueflos;
  int32_t SAP_CurrentPrueflosKey = 0;
  uint8_t Database_Read = 0;
  bool Database_ReadOnly = false, DB_CanSwitchToWrite = false, Database_OrderedChars = false;
  int32_t Database_CommandTimeout = 0, Database_LoginTimeout = 0;
  bool Database_Interactive = false, DB_Zeitraumvergleiche = false;
  Workstation_rec_t Workstation_rec;
  Owned<std::vector<int32_t>> SaveChangeOfQccLimitsToDb;
  BarcodeCfg_rec_t BarcodeCfg_rec;
  BildablageCfg_rec_t BildablageCfg_rec;
  BildablageCfg_rec_t ScreenShotCfg_rec;
  std::unique_ptr<AssignDocs_konfig_rec_t> p_AssignDocsKonfig_rec;
  SMS_AlarmSettings_rec_t SMS_AlarmSettings;
  SMS_Controller_config_rec_t SMS_Controller_config_rec;
  Owned<TSMP99Controller> SMS_Controller;
  Katalog_rec_t KatalogRec;
  konfig_sys_memory_rec_t MemoryKonfigFileIO, MemoryKonfigDBIO;
  int32_t Swap_fifo_size_ini = 0, swap_fifo_size = 0, swap_fifo_size_neu = 0;
  std::string DateFormatStr, TimeFormatStr, DateTimeTrenner;
  char DateFormatSep = 0, TimeFormatSep = 0;
  std::string TimeAMStr, TimePMStr;
  int32_t LorvikTool = 0;
  FIOSaveOption_t FIOSaveOption;
  FIOLoadOption_t FIOLoadOption;
  FileNewSaveOptions_t FileNewSaveOptions;
  bool EnableFileLocking = false;
  int32_t memo_feld_groesse = 0;
  konfig_swap_urwerte_rec_t swap_urwerte_config, swap_urwerte_config_ini;
  std::string swap_urwerte_config_inifilename;
  int32_t swap_urwerte_config_id = 0, swap_urwerte_config_id_current = 0;
  bool UseDFI = false;
  std::string K0080_ID;
  int32_t HideK0006 = 0, HideK0009 = 0, HideK0014 = 0, HideK0016 = 0, HideK0017 = 0,
          HideK0053 = 0, HideK0054 = 0, HideK0055 = 0, HideK0056 = 0, HideK0057 = 0,
          HideK0058 = 0, HideK0059 = 0, HideK0060 = 0;
  uint8_t CreateNewK0097 = 0;
  vorgaben_pruefauftrag_rec_t vorgaben_pruefauftrag_rec;
  bool K3XXXInAllModules = false;
  Owned<save_xml_control_rec_t> p_save_hierarchie_control_rec;
  std::unique_ptr<pv_spc_rec_t> p_pv_spc_rec;
  Owned<sap_connection_rec_t> p_SAP_IDI_Params;
  Owned<sap_IDI_settings_rec_t> p_SAP_IDI_Settings;
  Owned<TIQSConnectionParam> IQS_Connection;
  Owned<TIQSSettingsParam> IQS_Settings;
  bool UseGrafikKeyFromiqsSetting = false;
  std::string SAP_IDI_DownloadControllerConfig;
  int32_t SAP_IDI_Download_SeviceCycle = 0, SAP_IDI_Download_ServiceStartDelay = 0,
          SAP_IDI_Download_DefaultTaskCycleTime = 0;
  std::string SAP_IDI_Download_TraceDirectory;
  bool SAP_IDI_Download_Trace = false, SAP_IDI_Download_Trace_CriticalError = false,
       SAP_IDI_Download_Trace_DetailsError = false, SAP_IDI_Download_Trace_Hint = false,
       SAP_IDI_Download_Trace_HintDetails = false, SAP_IDI_Download_Trace_Progress = false;
  std::unique_ptr<std::vector<std::string>> SAP_PrueflosColumnList;
  Owned<save_xml_control_rec_t> PHierarchieExport_rec, PResultExport_rec;
  format_struc_inst_t format_struc_inst;
  bool UseNewDesigner = false, Alarm_Plus_AlarmZusText = false;
  // Set by the program: the file readers' error log (nil: their errors are not collected).
  Owned<TErrorLogger> FileErrorLog;
  bool DataCrossLink = false;
  db_save_option_rec_t db_save_option_rec;
  int32_t WaveFileKFeld = 0;
  bool ShowFiltersOfConfigUser = false, ShowQuickFiltersOfConfigUser = false;
  std::string useFIAT_instabil_str, useM11_str, useGM_cpi_str, usePSA_4S_str, useMaxSoBed_str,
      useZimmer_Grad_str;
  bool use_mqtt = false;
  std::string EreignisZuordnugLetzteMessung;
  bool RESET_STRAT_TODEF_AT_LOAD = false, MERKMALTRANSACT = false;
  uint8_t WorkDays = 0;  // bit n set: day n is a work day (1..7)
  // Made empty with the record; its entries are set by the program (the fields whose values are
  // translated into the part's language).
  Owned<TKFeldList> TranslateableFieldList;
  Owned<TFieldTranslator> FieldTranslator;
  int32_t CADAvailable = 0;  // kCADUnknown, kCADAvailable or kCADNotAvailable
  bool SearchFuncChars = false, SplitPdf_Em = false;
  DBLesenKonfRechte_rec_t DBLesenKonfRechte_rec;
  SysKonfigRechte_rec_t SysKonfigRechte_rec;
  bool AM_WRITE_EVENTS = false;
  void* F_AlarmValues_Viewer = nullptr;  // a viewer form of the family's programs (no type is defined for it); unused here
  bool SaveToDataServer = false, SortTMGAfterLoadScript_active = false;
  std::string SortTMGAfterLoadScript_filename;
  bool UseLanguageDateTimeFormat = false;
  MMP_config_rec_t MMP_config_rec;
  std::string StartupFDConnStr_Config, StartupFDConnStr_Data;
  std::vector<std::string> ErrorLog;
  int32_t beschriftungPruefer = 0;
  std::string SessionID;
  std::unique_ptr<std::vector<int32_t>> VisibleLanguages;
  Owned<void> AlternativeReportListe;
};

// The arguments of a request to the hosting program: the sender, the action and three numbers,
// then up to seven pointers whose meaning the action gives (nil when unused).
struct DoActionArgs_t {
  QObject* Sender = nullptr;  // the calling component
  int32_t Action = 0;
  int32_t Param1 = 0, Param2 = 0, Param3 = 0;
  void* P[7] = {};  // untyped: each action gives its own meaning
};
using DoActionFunc_t = std::function<int(const DoActionArgs_t& args)>;
using DataSourceCloseProc_t = std::function<void()>;

// The host pointers of this record (the GUI record, the session, configuration and kernel
// records, DoAction, CMMHandler, LORVIK_Project, ConnTXTModul, p_QML_config_rec and the other
// untyped ones) are set by the program that hosts the library; nil is valid for each (the tool
// runs with nil GUI record and no DoAction).
struct system_rec_t {
  system_GUI_rec_t* p_system_GUI_rec = nullptr;
  TLogOffTimerBasis* LogOffTimer = nullptr;  // owned by the hosting program
  int32_t modul_key = 0;
  bool para_modul_key = false, para_lang_key = false, Use_profile = false;
  std::string StartLoginUser;
  sys_B_rec_t* P_sys_rec = nullptr;
  steuer_B_rec_t* P_steuer_rec = nullptr;
  DB_text_t* p_DB_text = nullptr;
  void* p_grafik_cache_rec = nullptr;  // no type is defined for it; nothing here sets or reads it
  DataBase_Rec_t *P_DataBase_Rec = nullptr, *P_MoniDB_Rec = nullptr;
  ConfigDB_rec_t* p_ConfigDB_Rec = nullptr;
  uint64_t TicksInitDatabase = 0, TicksInitConfigDB = 0, TicksOf3Threads = 0;
  // Records of the hosting programs: no type is defined for them, or it lives above core
  // (kernel_data_rec_t in datamodel/); nothing here sets or reads them.
  void *P_Eingabe_rec = nullptr, *p_kernel_data_rec = nullptr, *P_Tiberon_in_rec = nullptr,
       *p_CMM_config_rec = nullptr, *p_AVV_config_rec = nullptr, *p_StationTimer_Rec = nullptr,
       *p_Converter_config_rec = nullptr,
       *p_PythonScript_config_rec = nullptr, *p_Longtime_Config_rec = nullptr,
       *LT_AufteilgTextOpts = nullptr, *p_Pruefplan_DB_rec = nullptr,
       *p_GLM_config_rec = nullptr, *p_REG_config_rec = nullptr,
       *p_ProcManSett_rec = nullptr;
  global_rec_t* p_global_rec = nullptr;
  // Handler slots of the hosting programs: no types are defined for them; nothing here sets or reads them.
  void *Datahandler = nullptr, *AlarmHandler = nullptr,
       *MerkmalParserList = nullptr, *DBSynchHandler = nullptr, *ImportDispatcher = nullptr,
       *NonVCLDataImporter = nullptr, *DownloadController = nullptr,
       *MoniDataController = nullptr, *p_sort_script_handler = nullptr,
       *SessionGroupHandler = nullptr, *ConverterScriptRPoints_List = nullptr;
  TCMMHandlerIntf* CMMHandler = nullptr;  // not owned
  TKFeldProject* LORVIK_Project = nullptr;  // not owned
  // Not owned here; the program that uses them sets them up.
  qml_rec_t* p_QML_config_rec = nullptr;
  moni_rec_t* p_monitoring_rec = nullptr;
  tm_num_rec_t* p_tm_num_rec = nullptr;
  DoActionFunc_t DoAction;
  DataSourceCloseProc_t OnDataSourcesClose;
  std::string LOGHintList, webupdate_param, prestart_param, dbupdate_param;
  // Objects of the hosting programs: no types are defined for them; nothing here sets or reads them.
  void *SmileyIndexList = nullptr, *CustomSymbolConfig = nullptr,
       *CalculatedExpressions = nullptr, *ListSearchFilterCollection = nullptr,
       *GraphicStyleSheetCollection = nullptr, *GraphicInfoKonfigCollection = nullptr,
       *TmpBerichtObjekt = nullptr, *DebugHandlerContainer = nullptr;
  // Receiver of the lost and restored notifications of the connections made for this program.
  TConnTXTModulBasis* ConnTXTModul = nullptr;
  std::string FDDBConnectionsIni;
  // No types are defined for them; nothing here sets or reads them.
  void *IPython = nullptr, *IPythonX = nullptr, *IPythonContainer = nullptr,
       *GraphicCaptionsCollection = nullptr, *p_tmp_rw_settings = nullptr,
       *p_tmp_rw_compr_ctrl = nullptr, *lib_obj = nullptr;
  int32_t zg3 = 0;
};

}  // namespace lorvik
