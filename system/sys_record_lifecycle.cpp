// Allocation, defaults and teardown of the settings record and the process-wide record.
#include "system/sys_record_lifecycle.h"

#include <memory>
#include <utility>

#include "alarms/smp99_controller.h"
#include "core/exception_log.h"
#include "fileio/file_options.h"
#include "graphics/font_info.h"
#include "graphics/graphic_records.h"
#include "kfields/kfeld_list.h"
#include "services/iqs_params.h"
#include "services/sap_settings.h"

namespace lorvik {

namespace {

// Frees an owned entry through its folder's free routine; the object is gone afterwards.
template <class T>
void FreeVia(int (*fn)(Owned<T>&), Owned<T>& p) {
  // fn has to run before the reset because it works on the live object. Once p is empty, a further
  // call does nothing, which lets a teardown that stopped halfway pass over entries already freed.
  if (p) fn(p);
  p.reset();
}

constexpr const char* kHierarchyPartKeys = "(1001,0)(1002,0)(1053,0)";
constexpr const char* kHierarchyCharKeys = "(2001,0)(2002,0)";
constexpr const char* kHierarchyResultKeys =
    "(1000,0)(1200,0)(1300,0)(2100,0)(4011,0)(6301,0)(6302,0)";

}  // namespace

// Clears first and stores afterwards, so the earlier content of the record does not survive. The
// GUI record is only pointed to: nothing here allocates or copies it, and it has to outlive any
// use through this pointer.
void InitSystemRec(system_rec_t* rec, system_GUI_rec_t* gui_rec) {
  if (rec == nullptr) return;
  *rec = system_rec_t{};
  rec->p_system_GUI_rec = gui_rec;
  rec->zg3 = kRecordCheckWord;
}

// Can be used on its own, but gives only the base state. Entries such as the SAP and IQS
// parameters, the session ID and the visible languages are filled by NewSysBRec after this
// returns.
int InitSysBRec(sys_B_rec_t* rec) {
  if (rec == nullptr) return -1;
  InitKatalogRec(&rec->KatalogRec);
  *rec = sys_B_rec_t{};  // the catalog record ends all zero, as the reset above is overwritten
  InitWorkstationRec(&rec->Workstation_rec);
  // Fills the list of keys for limit changes; the test expects ten, 8011 to 8015 and 8111 to 8115.
  InitQccLimitKFieldList(rec->SaveChangeOfQccLimitsToDb);
  rec->Database_CommandTimeout = 120;
  rec->Database_Interactive = true;
  InitSysMemoryRec(&rec->MemoryKonfigFileIO, false);
  InitSysMemoryRec(&rec->MemoryKonfigDBIO, false);
  rec->Swap_fifo_size_ini = 125;
  rec->swap_fifo_size = 0;
  rec->swap_fifo_size_neu = 0;
  rec->memo_feld_groesse = 1000;
  InitSwapUrwerteAll(&rec->swap_urwerte_config_ini);
  rec->swap_urwerte_config = rec->swap_urwerte_config_ini;
  // The colour record is created here and handed in, and can afterwards be reached through
  // Global_grafik_rec.p_color_gw_rec.
  InitKonfGrafRec(&rec->konf_graf_B_rec, NewColorGwRec());
  NewSaveXmlControl(rec->p_save_hierarchie_control_rec);
  InitFIOSaveOption(&rec->FIOSaveOption);
  InitFIOLoadOption(&rec->FIOLoadOption);
  InitFileNewSaveOptions(&rec->FileNewSaveOptions);
  // Both exports start with the same keys; a default meant for only one of them has to be set
  // after this loop.
  for (auto* p : {&rec->PHierarchieExport_rec, &rec->PResultExport_rec})
    NewSaveXmlControlEx(*p, kHierarchyPartKeys, kHierarchyCharKeys, "", kHierarchyResultKeys, "",
                        "", "");
  InitFormatStrucInst(&rec->format_struc_inst);
  InitDbSaveOptionRec(rec->db_save_option_rec);
  InitPrinterRec(&rec->konf_printer_rec);
  // The pointer keeps the record assignable, which the reset at the top relies on, since a
  // std::mutex itself cannot be moved. Code that locks it needs a record that has been through
  // this function.
  rec->cs_LogfileWriter = std::make_unique<std::mutex>();
  return 0;
}

// Builds in a local owner and publishes to p only at the end, so the caller sees either nil or a
// record that went through all the steps. A non-zero code from a service constructor does not stop
// the build: p is set and the combined code is returned.
int NewSysBRec(sys_B_rec_t*& p, int32_t instance) {
  if (p != nullptr) return -1;
  try {
    // Owned until complete: a step that raises frees what was built and leaves p nil.
    auto rec = std::make_unique<sys_B_rec_t>();
    // Returns 0 here because the pointer is not nil; the OR steps below then add the bits of the
    // four service results.
    int result = InitSysBRec(rec.get());
    // The day numbers are bit positions: bits 2 to 6 give 4 + 8 + 16 + 32 + 64 = 124. Adding day 7
    // would add 128 and give 252.
    rec->WorkDays = 124;  // Monday (2) to Friday (6)
    rec->InstanceId = instance;
    // Overrides the InitSwapUrwerteAll choice from InitSysBRec, so the working copy has to be
    // taken again on the next line.
    InitSwapUrwerteStandard(&rec->swap_urwerte_config_ini);
    rec->swap_urwerte_config = rec->swap_urwerte_config_ini;
    rec->UseDFI = false;
    rec->K0080_ID.clear();
    rec->CreateNewK0097 = 0;
    rec->CADAvailable = kCADUnknown;
    rec->SearchFuncChars = false;
    rec->MERKMALTRANSACT = false;
    rec->p_pv_spc_rec = std::make_unique<pv_spc_rec_t>();
    result |= NewSapConnectionRec(rec->p_SAP_IDI_Params);
    result |= NewSapIDISettingsRec(rec->p_SAP_IDI_Settings);
    rec->SAP_IDI_DownloadControllerConfig.clear();
    rec->SAP_IDI_Download_SeviceCycle = 1;
    rec->SAP_IDI_Download_ServiceStartDelay = 10;
    rec->SAP_IDI_Download_DefaultTaskCycleTime = 5;
    rec->SAP_IDI_Download_TraceDirectory.clear();
    rec->SAP_IDI_Download_Trace = false;
    rec->SAP_PrueflosColumnList.reset();
    result |= NewIQSConnectionParam(rec->IQS_Connection);
    result |= NewIQSSettingsParam(rec->IQS_Settings);
    rec->FileErrorLog.reset();
    rec->TranslateableFieldList = MakeOwned<TKFeldList>("");
    InitDBLesenKonfRechte(&rec->DBLesenKonfRechte_rec);
    InitSysKonfigRechte(&rec->SysKonfigRechte_rec);
    InitMMPConfigRec(&rec->MMP_config_rec);
    InitBarcodeCfgRec(rec->BarcodeCfg_rec);
    InitBildablageKFeldEbenen(rec->BildablageCfg_rec);
    InitScreenShotKFeldEbenen(rec->ScreenShotCfg_rec);
    // Cannot refuse with 524288, since the entry is empty after the reset, so its code is left out
    // of result.
    NewAssignDocsKonfigRec(rec->p_AssignDocsKonfig_rec);
    CreateSMP99Controller(rec->SMS_Controller);
    InitSMSControllerConfig(&rec->SMS_Controller_config_rec);
    // Generated per record, so two records in one process carry different session IDs.
    rec->SessionID = os::NewGuidString();
    rec->VisibleLanguages = std::make_unique<std::vector<int32_t>>();
    // Ownership passes to the caller here. Steps that can raise belong above this line, where the
    // local owner still frees the record.
    p = rec.release();
    return result;
  } catch (...) {
    return CodeForException(-2);
  }
}

// Frees part by part and ignores the part codes, such as the 32 that FreeAssignDocsKonfigRec gives
// for an empty entry. Reading through r keeps p untouched until the parts are gone.
int FreeSysBRec(sys_B_rec_t*& p) {
  if (p == nullptr) return -1;
  sys_B_rec_t* r = p;
  FreeGlobalGrafikRec(&r->konf_graf_B_rec.Global_grafik_rec);
  r->FileErrorLog.reset();
  FreeVia(FreeSMP99Controller, r->SMS_Controller);
  FreeAssignDocsKonfigRec(r->p_AssignDocsKonfig_rec);
  FreeVia(DisposeSaveXmlControl, r->p_save_hierarchie_control_rec);
  r->FileNewSaveOptions.KFeldList4FileName.reset();
  FreeVia(FreeSapIDISettingsRec, r->p_SAP_IDI_Settings);
  FreeVia(FreeSapConnectionRec, r->p_SAP_IDI_Params);
  r->SAP_PrueflosColumnList.reset();
  FreeVia(FreeIQSSettingsParam, r->IQS_Settings);
  FreeVia(FreeIQSConnectionParam, r->IQS_Connection);
  r->p_pv_spc_rec.reset();
  FreeVia(DisposeSaveXmlControlEx, r->PHierarchieExport_rec);
  FreeVia(DisposeSaveXmlControlEx, r->PResultExport_rec);
  r->SaveChangeOfQccLimitsToDb.reset();
  FinalizeFIOSaveOption(&r->FIOSaveOption);
  // No thread may hold the log mutex at this point, because destroying a locked mutex is undefined
  // behaviour.
  r->cs_LogfileWriter.reset();
  r->LogfileCategories.clear();
  r->TranslateableFieldList.reset();
  r->FieldTranslator.reset();
  r->VisibleLanguages.reset();
  r->AlternativeReportListe.reset();
  // Made by NewSysBRec; goes once every part is freed (a part that raises leaves it set).
  const std::unique_ptr<sys_B_rec_t> owned(std::exchange(p, nullptr));
  return 0;
}

// Sets only the fields named here and does not clear the rest, so it is no full reset for a record
// already in use. The mutexes are recursive: a thread that holds one may lock it again, provided
// it unlocks as often.
int InitGlobalRec(global_rec_t* rec) {
  if (rec == nullptr) return -1;
  rec->CS_formatLock = std::make_unique<std::recursive_mutex>();
  rec->CS_UploadEvent = std::make_unique<std::recursive_mutex>();
  CreateGlobalFontInfo(rec->P_font_info);
  rec->path_calvex_ini.clear();
  rec->swap_InMemory = false;
  return 0;
}

// There is no catch here: an exception reaches the caller, the local owner frees the record and p
// stays nil.
int NewGlobalRec(global_rec_t*& p) {
  if (p != nullptr) return -1;
  auto rec = std::make_unique<global_rec_t>();
  int result = InitGlobalRec(rec.get());
  rec->x = 240;
  rec->y = 15;
  p = rec.release();
  return result;
}

// If a step raises before the exchange, p still points to the record although its mutexes may
// already be gone, so after -2 the locks must not be used.
int FreeGlobalRec(global_rec_t*& p) {
  if (p == nullptr) return -1;
  try {
    p->CS_formatLock.reset();
    p->CS_UploadEvent.reset();
    FreeVia(FreeGlobalFontInfo, p->P_font_info);
    const std::unique_ptr<global_rec_t> owned(std::exchange(p, nullptr));  // made by NewGlobalRec
    return 0;
  } catch (...) {
    return CodeForException(-2);
  }
}

// make_unique value-initialises the record, so no separate InitAssignDocsKonfigRec call is needed.
// Refusing a set pointer keeps the existing record from being replaced unnoticed.
int NewAssignDocsKonfigRec(std::unique_ptr<AssignDocs_konfig_rec_t>& p) {
  if (p) return 524288;
  p = std::make_unique<AssignDocs_konfig_rec_t>();
  return 0;
}

// Resets the record in place, so pointers to it stay valid, unlike freeing it and making a new
// one.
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
// Gives both capture configurations one level with ID "K1000,K2000,DATE,TIME" and separator "_",
// and sets the three numeric settings to -1. Only BildZuordnung comes from the caller.
void InitCaptureLevels(BildablageCfg_rec_t& cfg, TBildZuordnung zuordnung) {
  cfg.KFeldWerteEbene = {TKFeldWerteEbene{0, "K1000,K2000,DATE,TIME", "_"}};
  cfg.KameraItemNumber = -1;
  cfg.DisplayMode = -1;
  cfg.Videosize = -1;
  cfg.BildZuordnung = zuordnung;
}
}  // namespace

// Returns 0 in every case, which is why NewSysBRec does not collect the result.
int InitBildablageKFeldEbenen(BildablageCfg_rec_t& cfg) {
  InitCaptureLevels(cfg, bzAktuelleMessung);
  return 0;
}

int InitScreenShotKFeldEbenen(BildablageCfg_rec_t& cfg) {
  InitCaptureLevels(cfg, bzLetzteMessung);
  return 0;
}

}  // namespace lorvik
