// Allocation, defaults and teardown of the run-control record.
#include "system/steuer_record_lifecycle.h"

#include <memory>
#include <utility>

#include "alarms/alarm_lists.h"
#include "core/exception_log.h"
#include "datamodel/pruefauftrag_cfg.h"
#include "kfields/kfeld_list.h"
#include "kfields/sollfelder_filter_list.h"

namespace lorvik {

// The text holds three parenthesised pairs, from (1001,0) to (1004,0). NewSteuerBRec hands it to a
// new TKFeldList, so a change here affects records built afterwards, not existing ones.
const char* const kTeilSollKFeldListDefault = "(1001,0)(1002,0)(1004,0)";
const char* const kMerkmalSollKFeldListDefault =
    "(2001,0)(2002,0)(2004,0)(2005,0)(2008,0)(2009,0)(2022,0)(2110,0)(2111,0)(2112,0)(2113,0)"
    "(2120,0)(2121,0)(2142,0)(2205,0)(2220,0)(2221,0)(2222,0)(8500,0)(8501,0)";
// Replaces the whole record before setting single fields, so whatever it held before is lost. It
// builds only the duplicate-count container; the lists, the alarm objects and the simulation
// record are added by NewSteuerBRec.
int InitSteuerBRec(steuer_B_rec_t* rec) {
  if (rec == nullptr) return -1;
  *rec = steuer_B_rec_t{};
  rec->CheckModulAfterLoad = false;
  // The largest signed 32-bit value, 2^31 - 1. LastDateTime stays 0 from the reset, so in a fresh
  // record the first time lies after the last.
  rec->FirstDateTime = 2147483647;
  rec->DuplCountStringListContainer = std::make_unique<TDuplCountStringListContainer>();
  rec->LoadingInProgress = false;
  rec->EvaluationInProgress = false;
  rec->AlarmExport = -1;
  rec->AL_AS_Warning = false;
  rec->MV_EM_Swap_Modus = 2;
  rec->OnResetLoadedSystemEvent = nullptr;
  return 0;
}

// p is assigned before the parts are built, so a step that raises leaves the caller holding a
// partial record. Until p is nil again, a further call is refused with -1.
int NewSteuerBRec(steuer_B_rec_t*& p) {
  if (p != nullptr) return -1;
  try {
    p = new steuer_B_rec_t;
    int result = InitSteuerBRec(p);
    if (result != 0) return result;
    // The value-field and measurand lists fill themselves with their default texts.
    p->WerteKFeldList = MakeOwned<TWerteKFeldList>("");
    p->DBO_ZD_SortOrder = MakeOwned<TWerteKFeldList>("");
    p->TeilSollKFeldList = MakeOwned<TKFeldList>(kTeilSollKFeldListDefault);
    p->MerkmalSollKFeldList = MakeOwned<TKFeldList>(kMerkmalSollKFeldListDefault);
    p->MMSollFelderFilterList = MakeOwned<TSollFelderFilterList>();
    p->MessgroesseList = MakeOwned<TMessgroesseList>("");
    p->p_simu_rec = MakeOwned<simu_rec_t>();
    // Needs the object made on the line before, as it fills that object through a plain pointer.
    InitSimuRec(p->p_simu_rec.get());
    p->AlarmColorListAW = MakeOwned<TAlarmColorList>();
    p->AlarmRangfolgeList = MakeOwned<TAlarmRangfolgeList>();
    p->AlarmGroups = MakeOwned<TAlarmGroups>();
    p->UseCharsOfGroup = false;
    p->Server_DoSortGrafikList = 0;
    InitPruefauftragCfg(&p->PruefauftragCfg_rec);
    p->DTLastAccessStarted = 0;
    p->DTLastAccessFinalized = 0;
    p->PendingDoActionCounter = 0;
    p->goAutoCalcLM = true;
    p->goEvalAuxMM = true;
    p->goProjTreeChange = true;
    p->goProjTreeChanging = true;
    p->HistAlarmsAktive = false;
    CreateVDA5ReihenfolgeList(p->VDA5Reihenfolge4DisplayList);
    return 0;
  } catch (...) {
    return CodeForException(-2);
  }
}

// Works through r while p stays set, and p is cleared only by the exchange at the end. A second
// call after success therefore finds nil and returns -1.
int FreeSteuerBRec(steuer_B_rec_t*& p) {
  if (p == nullptr) return -1;
  steuer_B_rec_t* r = p;
  FreeVDA5ReihenfolgeList(r->VDA5Reihenfolge4DisplayList);
  r->AlarmGroups.reset();
  r->TeilSollKFeldList.reset();
  r->MerkmalSollKFeldList.reset();
  r->MMSollFelderFilterList.reset();
  r->WerteKFeldList.reset();
  r->MessgroesseList.reset();
  r->DBO_ZD_SortOrder.reset();
  r->p_simu_rec.reset();
  r->AlarmRangfolgeList.reset();
  r->AlarmColorListAW.reset();
  FreeOwnedObject(r->AlarmStateController);
  r->DuplCountStringListContainer.reset();
  // This part is held by value, so it is cleared by assigning a fresh one instead of by a reset.
  r->IdentPruefung_rec = IdentPruefung_rec_t{};
  r->TMMKeysL.reset();
  r->LoggedOutUsers.reset();
  // Made by NewSteuerBRec; goes once every part is freed (a part that raises leaves it set).
  const std::unique_ptr<steuer_B_rec_t> owned(std::exchange(p, nullptr));
  return 0;
}

}  // namespace lorvik
