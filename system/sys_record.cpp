// Allocation, defaults and teardown of the settings record and the process-wide record.
#include "system/sys_record.h"

#include "alarms/smp99_controller.h"
#include "fileio/file_options.h"
#include "graphics/font_info.h"
#include "kfields/kfeld_list.h"
#include "services/iqs_params.h"
#include "services/sap_settings.h"

namespace lorvik {

namespace {

// Frees an owned entry through its folder's free routine; the object is gone afterwards.
template <class T>
void FreeVia(int (*fn)(Owned<T>&), Owned<T>& p) {
  // An empty entry skips fn, so records with unfilled entries can pass through here. The code fn
  // returns is dropped, and the reset that follows has nothing left to do if fn already emptied p.
  if (p) fn(p);
  p.reset();
}

// Three part keys, two characteristic keys and seven result keys, written as pairs and given
// unchanged to both export records in InitSysBRec.
constexpr const char* kHierarchyPartKeys = "(1001,0)(1002,0)(1053,0)";
constexpr const char* kHierarchyCharKeys = "(2001,0)(2002,0)";
constexpr const char* kHierarchyResultKeys =
    "(1000,0)(1200,0)(1300,0)(2100,0)(4011,0)(6301,0)(6302,0)";

}  // namespace

// The clearing assignment has to come first, since it would wipe the pointer and the check word
// stored after it. gui_rec is kept as a bare address and is not read here.
void InitSystemRec(system_rec_t* rec, void* gui_rec) {
  if (rec == nullptr) return;
  *rec = system_rec_t{};
  rec->p_system_GUI_rec = gui_rec;
  rec->zg3 = kRecordCheckWord;
}

// Sets the base defaults on a record the caller supplies. NewSysBRec calls this first and then
// overrides part of the result, such as the swap_urwerte settings, so a record that has only been
// through here differs from one built there.
int InitSysBRec(sys_B_rec_t* rec) {
  if (rec == nullptr) return -1;
  InitKatalogRec(&rec->KatalogRec);
  *rec = sys_B_rec_t{};  // the catalog record ends all zero, as the reset above is overwritten
  // From here on, defaults are laid over the cleared record; one set above the assignment would be
  // lost.
  InitWorkstationRec(&rec->Workstation_rec);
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
  // The working copy starts equal to the ini copy, so a change to the ini defaults must be
  // followed by this assignment again.
  rec->swap_urwerte_config = rec->swap_urwerte_config_ini;
  InitKonfGrafRec(&rec->konf_graf_B_rec);
  NewSaveXmlControl(rec->p_save_hierarchie_control_rec);
  InitFIOSaveOption(&rec->FIOSaveOption);
  InitFIOLoadOption(&rec->FIOLoadOption);
  InitFileNewSaveOptions(&rec->FileNewSaveOptions);
  // Taking the addresses lets the loop fill the two members in place, with identical key texts.
  for (auto* p : {&rec->PHierarchieExport_rec, &rec->PResultExport_rec})
    NewSaveXmlControlEx(*p, kHierarchyPartKeys, kHierarchyCharKeys, "", kHierarchyResultKeys, "",
                        "", "");
  InitFormatStrucInst(&rec->format_struc_inst);
  // Filled by position, so reordering the members of the struct would change which flag starts as
  // true.
  rec->db_save_option_rec = {false, true, false};
  InitPrinterRec(&rec->konf_printer_rec);
  // Held by pointer because a std::mutex can be neither copied nor moved, while the whole-record
  // assignment above needs assignable members. It is not recursive: a thread that holds it must
  // not lock it again.
  rec->cs_LogfileWriter = std::make_unique<std::mutex>();
  return 0;
}

// Codes from the reset and the four service constructors are ORed into result, so 0 means that
// these five calls returned 0. A non-zero result without an exception still leaves p holding a
// record that the caller has to free.
int NewSysBRec(sys_B_rec_t*& p, int32_t instance) {
  if (p != nullptr) return -1;
  try {
    p = new sys_B_rec_t;
    int result = InitSysBRec(p);
    // One bit per day number, bits 2 to 6: 4 + 8 + 16 + 32 + 64 = 124.
    p->WorkDays = 124;  // Monday (2) to Friday (6)
    p->InstanceId = instance;
    // Replaces the choice InitSysBRec made with InitSwapUrwerteAll. The copy on the next line has
    // to be repeated, or the working settings would keep the earlier set.
    InitSwapUrwerteStandard(&p->swap_urwerte_config_ini);
    p->swap_urwerte_config = p->swap_urwerte_config_ini;
    p->UseDFI = false;
    p->K0080_ID.clear();
    p->CreateNewK0097 = 0;
    p->CADAvailable = -1;
    p->SearchFuncChars = false;
    p->MERKMALTRANSACT = false;
    p->p_pv_spc_rec = std::make_unique<pv_spc_rec_t>();
    result |= NewSapConnectionRec(p->p_SAP_IDI_Params);
    result |= NewSapIDISettingsRec(p->p_SAP_IDI_Settings);
    p->SAP_IDI_DownloadControllerConfig.clear();
    p->SAP_IDI_Download_SeviceCycle = 1;
    p->SAP_IDI_Download_ServiceStartDelay = 10;
    p->SAP_IDI_Download_DefaultTaskCycleTime = 5;
    p->SAP_IDI_Download_TraceDirectory.clear();
    p->SAP_IDI_Download_Trace = false;
    p->SAP_PrueflosColumnList.reset();
    result |= NewIQSConnectionParam(p->IQS_Connection);
    result |= NewIQSSettingsParam(p->IQS_Settings);
    p->FileErrorLog.reset();
    p->TranslateableFieldList = MakeOwned<TKFeldList>("");
    InitDBLesenKonfRechte(&p->DBLesenKonfRechte_rec);
    InitSysKonfigRechte(&p->SysKonfigRechte_rec);
    InitMMPConfigRec(&p->MMP_config_rec);
    InitBarcodeCfgRec(p->BarcodeCfg_rec);
    InitBildablageKFeldEbenen(p->BildablageCfg_rec);
    InitScreenShotKFeldEbenen(p->ScreenShotCfg_rec);
    // The entry is still empty after the reset, so the 524288 refusal cannot occur and the result
    // is not collected.
    NewAssignDocsKonfigRec(p->p_AssignDocsKonfig_rec);
    CreateSMP99Controller(p->SMS_Controller);
    InitSMSControllerConfig(&p->SMS_Controller_config_rec);
    p->SessionID = os::NewGuidString();
    p->VisibleLanguages = std::make_unique<std::vector<int32_t>>();
    return result;
  } catch (...) {
    // p is cleared before the cleanup so that the caller sees nil even if freeing raises as well.
    // If the allocation itself failed, partial is nil and FreeSysBRec just returns -1.
    sys_B_rec_t* partial = p;
    p = nullptr;
    // An exception from the cleanup is swallowed, so the caller still receives -2.
    try {
      FreeSysBRec(partial);
    } catch (...) {
    }
    return -2;
  }
}

// The parts go first, then the record, and p is cleared last, so an exception from a part leaves p
// set. Return codes of the part routines are ignored; an entry that was never filled does not stop
// the teardown.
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

// Unlike InitSysBRec this does no whole-record reset: fields not named here, x and y among them,
// keep what they held. A repeated call replaces both mutexes, so no thread may hold them at that
// time.
int InitGlobalRec(global_rec_t* rec) {
  if (rec == nullptr) return -1;
  rec->CS_formatLock = std::make_unique<std::recursive_mutex>();
  rec->CS_UploadEvent = std::make_unique<std::recursive_mutex>();
  CreateGlobalFontInfo(rec->P_font_info);
  rec->path_calvex_ini.clear();
  rec->swap_InMemory = false;
  return 0;
}

int NewGlobalRec(global_rec_t*& p) {
  if (p != nullptr) return -1;
  p = new global_rec_t;
  int result = InitGlobalRec(p);
  // Set here and not in InitGlobalRec, so a later InitGlobalRec on the same record leaves the
  // position values alone.
  p->x = 240;
  p->y = 15;
  return result;
}

// Both mutexes must be unlocked by now, as destroying a locked one is undefined behaviour.
int FreeGlobalRec(global_rec_t*& p) {
  if (p == nullptr) return -1;
  try {
    p->CS_formatLock.reset();
    p->CS_UploadEvent.reset();
    FreeVia(FreeGlobalFontInfo, p->P_font_info);
    delete p;
    p = nullptr;
    return 0;
  } catch (...) {
    return -2;
  }
}

// A set pointer is refused with 524288 (1 << 19) and its record is left as it is.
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
// Shared by the two initialisers below, which differ only in the assignment they pass. The level
// list is replaced, not extended, so repeated calls still leave exactly one level.
void InitCaptureLevels(BildablageCfg_rec_t& cfg, TBildZuordnung zuordnung) {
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

}  // namespace lorvik
