// Allocation, defaults and teardown of the system record and its settings records.
#include "core/sys_record.h"

#include "core/record_services.h"
#include "core/steuer_record.h"

namespace lorvik {

namespace {

// Frees an owned entry through its layer's free routine when one is installed; the object is
// gone afterwards in either case.
template <class T>
void FreeVia(int (*fn)(Owned<T>&), Owned<T>& p) {
  // The routine is not called for an empty entry, so a record whose build stopped halfway goes
  // through the same teardown as a full one.
  if (fn != nullptr && p) fn(p);
  p.reset();
}

// Sets a field through its layer's allocate routine; 0 when the routine is not installed.
template <class T>
int NewVia(int (*fn)(Owned<T>&), Owned<T>& p) {
  return fn != nullptr ? fn(p) : 0;
}

constexpr const char* kHierarchyPartKeys = "(1001,0)(1002,0)(1053,0)";
constexpr const char* kHierarchyCharKeys = "(2001,0)(2002,0)";
constexpr const char* kHierarchyResultKeys =
    "(1000,0)(1200,0)(1300,0)(2100,0)(4011,0)(6301,0)(6302,0)";

}  // namespace

// For a new record or one already emptied: the sub-records hang on raw pointers, so the reset
// drops them without freeing them. The check word has to be written after the reset, which zeroes
// it.
void InitSystemRec(system_rec_t* rec, void* gui_rec) {
  if (rec == nullptr) return;
  *rec = system_rec_t{};
  rec->p_system_GUI_rec = gui_rec;
  rec->zg3 = kRecordCheckWord;
}

// Returns 0 for any non-null record, even if an allocate routine called here reports an error. On
// a filled record the reset releases owned entries directly, not through the layers' free routines
// that FreeSysBRec uses.
int InitSysBRec(sys_B_rec_t* rec) {
  if (rec == nullptr) return -1;
  const RecordServices& rs = GetRecordServices();
  InitKatalogRec(&rec->KatalogRec);
  *rec = sys_B_rec_t{};  // the catalog record ends all zero, as the reset above is overwritten
  InitWorkstationRec(&rec->Workstation_rec);
  InitQccLimitKFieldList(rec->SaveChangeOfQccLimitsToDb);
  rec->Database_CommandTimeout = 120;
  rec->Database_Interactive = true;
  InitSysMemoryRec(&rec->MemoryKonfigFileIO, false);
  InitSysMemoryRec(&rec->MemoryKonfigDBIO, false);
  // Only the _ini size gets a value here; the other two sizes start at 0.
  rec->Swap_fifo_size_ini = 125;
  rec->swap_fifo_size = 0;
  rec->swap_fifo_size_neu = 0;
  rec->memo_feld_groesse = 1000;
  InitSwapUrwerteAll(&rec->swap_urwerte_config_ini);
  rec->swap_urwerte_config = rec->swap_urwerte_config_ini;
  InitKonfGrafRec(&rec->konf_graf_B_rec);
  NewVia(rs.NewSaveXmlControl, rec->p_save_hierarchie_control_rec);
  if (rs.InitFIOSaveOption != nullptr) rs.InitFIOSaveOption(&rec->FIOSaveOption);
  if (rs.InitFIOLoadOption != nullptr) rs.InitFIOLoadOption(&rec->FIOLoadOption);
  if (rs.InitFileNewSaveOptions != nullptr) rs.InitFileNewSaveOptions(&rec->FileNewSaveOptions);
  if (rs.NewSaveXmlControlEx != nullptr) {
    for (auto* p : {&rec->PHierarchieExport_rec, &rec->PResultExport_rec})
      rs.NewSaveXmlControlEx(*p, kHierarchyPartKeys, kHierarchyCharKeys, "", kHierarchyResultKeys,
                             "", "", "");
  }
  InitFormatStrucInst(&rec->format_struc_inst);
  // Positional values: they depend on the field order of the option record.
  rec->db_save_option_rec = {false, true, false};
  InitPrinterRec(&rec->konf_printer_rec);
  // The reset emptied this pointer, so each call makes a new mutex. No thread may hold the old one
  // when a used record is reset.
  rec->cs_LogfileWriter = std::make_unique<std::mutex>();
  return 0;
}

// Requires a null p, otherwise returns -1. A nonzero code from an allocate routine does not stop
// the build: the record stays in p and the code is returned. Only an exception gives -2, with p
// null again.
int NewSysBRec(sys_B_rec_t*& p, int32_t instance) {
  if (p != nullptr) return -1;
  const RecordServices& rs = GetRecordServices();
  try {
    p = new sys_B_rec_t;
    int result = InitSysBRec(p);
    // Bits 2 to 6 add up as 4 + 8 + 16 + 32 + 64 = 124. Saturday (7) would add 128, giving 252,
    // which still fits the uint8_t.
    p->WorkDays = 124;  // Monday (2) to Friday (6)
    p->InstanceId = instance;
    // Replaces the values InitSysBRec set with InitSwapUrwerteAll. The working configuration is a
    // copy, so it has to be assigned again afterwards.
    InitSwapUrwerteStandard(&p->swap_urwerte_config_ini);
    p->swap_urwerte_config = p->swap_urwerte_config_ini;
    p->UseDFI = false;
    p->K0080_ID.clear();
    p->CreateNewK0097 = 0;
    // Equals kCADUnknown. The 0 left by InitSysBRec is none of the three defined states.
    p->CADAvailable = -1;
    p->SearchFuncChars = false;
    p->MERKMALTRANSACT = false;
    p->p_pv_spc_rec = std::make_unique<pv_spc_rec_t>();
    // Codes are joined bitwise, so zero means that no joined step failed, but a nonzero value may
    // match no single code: 1 and 2 give 3.
    result |= NewVia(rs.NewSapConnectionRec, p->p_SAP_IDI_Params);
    result |= NewVia(rs.NewSapIDISettingsRec, p->p_SAP_IDI_Settings);
    p->SAP_IDI_DownloadControllerConfig.clear();
    p->SAP_IDI_Download_SeviceCycle = 1;
    p->SAP_IDI_Download_ServiceStartDelay = 10;
    p->SAP_IDI_Download_DefaultTaskCycleTime = 5;
    p->SAP_IDI_Download_TraceDirectory.clear();
    p->SAP_IDI_Download_Trace = false;
    p->SAP_PrueflosColumnList.reset();
    result |= NewVia(rs.NewIQSConnectionParam, p->IQS_Connection);
    result |= NewVia(rs.NewIQSSettingsParam, p->IQS_Settings);
    p->FileErrorLog.reset();
    if (rs.NewKFeldList != nullptr) p->TranslateableFieldList = rs.NewKFeldList("");
    InitDBLesenKonfRechte(&p->DBLesenKonfRechte_rec);
    InitSysKonfigRechte(&p->SysKonfigRechte_rec);
    InitMMPConfigRec(&p->MMP_config_rec);
    InitBarcodeCfgRec(p->BarcodeCfg_rec);
    InitBildablageKFeldEbenen(p->BildablageCfg_rec);
    InitScreenShotKFeldEbenen(p->ScreenShotCfg_rec);
    // The reset left this pointer empty, so the "already there" code cannot occur and the result
    // is dropped.
    NewAssignDocsKonfigRec(p->p_AssignDocsKonfig_rec);
    NewVia(rs.CreateSMP99Controller, p->SMS_Controller);
    if (rs.InitSMSControllerConfig != nullptr)
      rs.InitSMSControllerConfig(&p->SMS_Controller_config_rec);
    p->SessionID = os::NewGuidString();
    p->VisibleLanguages = std::make_unique<std::vector<int32_t>>();
    return result;
  } catch (...) {
    // p is cleared before the cleanup, and exceptions from the cleanup are swallowed, so the
    // caller gets -2 and a null p in either case.
    sys_B_rec_t* partial = p;
    p = nullptr;
    try {
      FreeSysBRec(partial);
    } catch (...) {
    }
    return -2;
  }
}

// SAP and IQS settings are released before their connection records, the reverse of the order in
// which NewSysBRec makes them. Printer is a raw pointer and is not freed here.
int FreeSysBRec(sys_B_rec_t*& p) {
  if (p == nullptr) return -1;
  const RecordServices& rs = GetRecordServices();
  sys_B_rec_t* r = p;
  FreeGlobalGrafikRec(&r->konf_graf_B_rec.Global_grafik_rec);
  r->FileErrorLog.reset();
  FreeVia(rs.FreeSMP99Controller, r->SMS_Controller);
  FreeAssignDocsKonfigRec(r->p_AssignDocsKonfig_rec);
  FreeVia(rs.DisposeSaveXmlControl, r->p_save_hierarchie_control_rec);
  r->FileNewSaveOptions.KFeldList4FileName.reset();
  FreeVia(rs.FreeSapIDISettingsRec, r->p_SAP_IDI_Settings);
  FreeVia(rs.FreeSapConnectionRec, r->p_SAP_IDI_Params);
  r->SAP_PrueflosColumnList.reset();
  FreeVia(rs.FreeIQSSettingsParam, r->IQS_Settings);
  FreeVia(rs.FreeIQSConnectionParam, r->IQS_Connection);
  r->p_pv_spc_rec.reset();
  FreeVia(rs.DisposeSaveXmlControlEx, r->PHierarchieExport_rec);
  FreeVia(rs.DisposeSaveXmlControlEx, r->PResultExport_rec);
  r->SaveChangeOfQccLimitsToDb.reset();
  if (rs.FinalizeFIOSaveOption != nullptr) rs.FinalizeFIOSaveOption(&r->FIOSaveOption);
  r->cs_LogfileWriter.reset();
  r->LogfileCategories.clear();
  r->TranslateableFieldList.reset();
  r->FieldTranslator.reset();
  r->VisibleLanguages.reset();
  r->AlternativeReportListe.reset();
  delete r;
  p = nullptr;
  return 0;
}

// Not a full reset: x, y, LanguageList and the profile and debug flags keep their values, while
// both locks are replaced and so must not be held.
int InitGlobalRec(global_rec_t* rec) {
  if (rec == nullptr) return -1;
  rec->CS_formatLock = std::make_unique<std::recursive_mutex>();
  rec->CS_UploadEvent = std::make_unique<std::recursive_mutex>();
  if (auto create = GetRecordServices().CreateGlobalFontInfo) create(rec->P_font_info);
  rec->path_calvex_ini.clear();
  rec->swap_InMemory = false;
  return 0;
}

int NewGlobalRec(global_rec_t*& p) {
  if (p != nullptr) return -1;
  p = new global_rec_t;
  int result = InitGlobalRec(p);
  p->x = 240;
  p->y = 15;
  return result;
}

// After -2, p is not nulled; it becomes null only once the record is deleted.
int FreeGlobalRec(global_rec_t*& p) {
  if (p == nullptr) return -1;
  try {
    p->CS_formatLock.reset();
    p->CS_UploadEvent.reset();
    FreeVia(GetRecordServices().FreeGlobalFontInfo, p->P_font_info);
    delete p;
    p = nullptr;
    return 0;
  } catch (...) {
    return -2;
  }
}

// These three use positive codes, not -1: 524288 when a record already exists, 32 when there is
// none.
int NewAssignDocsKonfigRec(std::unique_ptr<AssignDocs_konfig_rec_t>& p) {
  if (p) return 524288;
  p = std::make_unique<AssignDocs_konfig_rec_t>();
  return 0;
}

int InitAssignDocsKonfigRec(AssignDocs_konfig_rec_t* rec) {
  if (rec == nullptr) return 32;
  *rec = AssignDocs_konfig_rec_t{};
  return 0;
}

int FreeAssignDocsKonfigRec(std::unique_ptr<AssignDocs_konfig_rec_t>& p) {
  if (!p) return 32;
  p.reset();
  return 0;
}

namespace {
void InitCaptureLevels(BildablageCfg_rec_t& cfg, TBildZuordnung zuordnung) {
  // Assigns the list instead of appending, so repeated calls still leave one level. Bildname is
  // not touched.
  cfg.KFeldWerteEbene = {TKFeldWerteEbene{0, "K1000,K2000,DATE,TIME", "_"}};
  cfg.KameraItemNumber = -1;
  cfg.DisplayMode = -1;
  cfg.Videosize = -1;
  cfg.BildZuordnung = zuordnung;
}
}  // namespace

int InitBildablageKFeldEbenen(BildablageCfg_rec_t& cfg) {
  InitCaptureLevels(cfg, bzAktuelleMessung);
  return 0;
}

int InitScreenShotKFeldEbenen(BildablageCfg_rec_t& cfg) {
  InitCaptureLevels(cfg, bzLetzteMessung);
  return 0;
}

// Returns a record even when a step failed; *result holds the joined codes, and -2 with -1 gives
// -1. The caller releases it with FreeSystemRecord whatever the result.
system_rec_t* CreateSystemRecord(const std::string& ini_file_path, int* result) {
  int rc = 0;
  auto* sys = new system_rec_t;
  InitSystemRec(sys, nullptr);
  sys->p_DB_text = new DB_text_t;
  if (auto make_module = GetRecordServices().NewDBTextModule)
    sys->p_DB_text->pDBTextModule = make_module();
  rc |= NewGlobalRec(sys->p_global_rec);
  rc |= NewSysBRec(sys->P_sys_rec, 0);
  // P_sys_rec is null if its build threw. The path is set only now because InitSysBRec would have
  // cleared it.
  if (sys->P_sys_rec != nullptr) sys->P_sys_rec->ini_file_path = ini_file_path;
  rc |= NewSteuerBRec(sys->P_steuer_rec);
  if (result != nullptr) *result = rc;
  return sys;
}

// The global record and the text access outlive the settings and run-control records during
// teardown. Sub-records that were never built just return -1, which is ignored. Pointers set by
// the hosting program are left alone.
void FreeSystemRecord(system_rec_t*& rec) {
  if (rec == nullptr) return;
  FreeSysBRec(rec->P_sys_rec);
  FreeSteuerBRec(rec->P_steuer_rec);
  FreeGlobalRec(rec->p_global_rec);
  if (rec->p_DB_text != nullptr) {
    rec->p_DB_text->pDBTextModule.reset();
    delete rec->p_DB_text;
    rec->p_DB_text = nullptr;
  }
  delete rec;
  rec = nullptr;
}

}  // namespace lorvik
