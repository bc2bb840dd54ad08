// Allocation, defaults and teardown of the run-control record.
#include "core/steuer_record.h"

#include "core/record_services.h"

namespace lorvik {

// Builds, resets and tears down the run-control record. NewSteuerBRec allocates it, lets
// InitSteuerBRec clear it and set the plain defaults, then fills the owned lists through the
// routines in GetRecordServices; a routine that is not installed leaves its field empty. The texts
// below are the starting contents handed to those list routines. FreeSteuerBRec releases the parts
// in a fixed order and nulls the caller's pointer, after which NewSteuerBRec accepts it again.
const char* const kWerteKFeldListDefault =
    "(1,0)(2,0)(4,1)(4,2)(5,-1)(6,0)(7,0)(8,0)(9,0)(10,0)(11,-1)(12,0)(53,0)(14,0)(15,0)(16,0)"
    "(17,0)(54,0)(55,0)(56,0)(57,0)(58,0)(59,0)(60,0)(61,0)(62,0)(63,0)";
// A run of (number,number) pairs, like the other default texts. The first number need not be
// unique within a text: kWerteKFeldListDefault holds both (4,1) and (4,2).
const char* const kTeilSollKFeldListDefault = "(1001,0)(1002,0)(1004,0)";
const char* const kMerkmalSollKFeldListDefault =
    "(2001,0)(2002,0)(2004,0)(2005,0)(2008,0)(2009,0)(2022,0)(2110,0)(2111,0)(2112,0)(2113,0)"
    "(2120,0)(2121,0)(2142,0)(2205,0)(2220,0)(2221,0)(2222,0)(8500,0)(8501,0)";
const char* const kMessgroesseListDefault =
    "(0,0)(100,0)(101,0)(102,0)(103,0)(104,0)(105,0)(106,0)(107,0)(108,0)(109,0)(110,0)(111,0)"
    "(112,0)(118,0)(113,0)(695,0)(696,0)(114,0)(115,0)(117,0)(120,0)(121,0)(122,0)(140,0)"
    "(145,0)(149,0)(150,0)(151,0)(152,0)(153,0)(154,0)(155,0)(156,0)(157,0)(158,0)(159,0)"
    "(160,0)(161,0)(162,0)(170,0)(171,0)(172,0)(180,0)(181,0)(182,0)(190,0)(191,0)(192,0)"
    "(200,0)(201,0)(202,0)(203,0)(204,0)(205,0)(206,0)(210,0)(211,0)(220,0)(250,0)(251,0)"
    "(255,0)(260,0)(270,0)(280,0)(282,0)(285,0)(290,0)(292,0)(300,0)(301,0)(302,0)(303,0)"
    "(320,0)(350,0)(501,0)(502,0)(503,0)(504,0)(505,0)(506,0)(507,0)(508,0)(509,0)(601,0)"
    "(602,0)(604,0)(605,0)(607,0)(620,0)(621,0)(630,0)(631,0)(632,0)(633,0)(640,0)(641,0)"
    "(642,0)(643,0)(651,0)(652,0)(660,0)(662,0)(663,0)(800,0)(820,0)(910,0)(1001,0)(1002,0)"
    "(1003,0)(1004,0)(1005,0)(1006,0)(1007,0)(1008,0)(1009,0)(1010,0)(1011,0)";

// Assigning a fresh record also destroys the owned lists and drops the callbacks and
// P_system_rec_ptr. Called on a built record, this leaves it without the lists that NewSteuerBRec
// got from the record services. Returns -1 for null.
int InitSteuerBRec(steuer_B_rec_t* rec) {
  if (rec == nullptr) return -1;
  *rec = steuer_B_rec_t{};
  rec->CheckModulAfterLoad = false;
  // The largest int32_t, so no time compares later than this starting value.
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

// p must be null on entry, otherwise the result is -1 and nothing is allocated. After -2, a record
// that was already allocated stays in p, partly filled, and has to go through FreeSteuerBRec
// before p can be used again.
int NewSteuerBRec(steuer_B_rec_t*& p) {
  if (p != nullptr) return -1;
  const RecordServices& rs = GetRecordServices();
  try {
    p = new steuer_B_rec_t;
    int result = InitSteuerBRec(p);
    if (result != 0) return result;
    if (rs.NewWerteKFeldList != nullptr) {
      p->WerteKFeldList = rs.NewWerteKFeldList(kWerteKFeldListDefault);
      p->DBO_ZD_SortOrder = rs.NewWerteKFeldList(kWerteKFeldListDefault);
    }
    if (rs.NewKFeldList != nullptr) {
      p->TeilSollKFeldList = rs.NewKFeldList(kTeilSollKFeldListDefault);
      p->MerkmalSollKFeldList = rs.NewKFeldList(kMerkmalSollKFeldListDefault);
    }
    if (rs.NewSollFelderFilterList != nullptr)
      p->MMSollFelderFilterList = rs.NewSollFelderFilterList();
    if (rs.NewMessgroesseList != nullptr)
      p->MessgroesseList = rs.NewMessgroesseList(kMessgroesseListDefault);
    if (rs.NewSimuRec != nullptr) p->p_simu_rec = rs.NewSimuRec();
    if (rs.NewAlarmColorList != nullptr) p->AlarmColorListAW = rs.NewAlarmColorList();
    if (rs.NewAlarmRangfolgeList != nullptr) p->AlarmRangfolgeList = rs.NewAlarmRangfolgeList();
    if (rs.NewAlarmGroups != nullptr) p->AlarmGroups = rs.NewAlarmGroups();
    p->UseCharsOfGroup = false;
    p->Server_DoSortGrafikList = 0;
    if (rs.InitPruefauftragCfg != nullptr) rs.InitPruefauftragCfg(&p->PruefauftragCfg_rec);
    p->DTLastAccessStarted = 0;
    p->DTLastAccessFinalized = 0;
    p->PendingDoActionCounter = 0;
    // InitSteuerBRec leaves these four false and they are switched on only here, so resetting a
    // built record turns them off.
    p->goAutoCalcLM = true;
    p->goEvalAuxMM = true;
    p->goProjTreeChange = true;
    p->goProjTreeChanging = true;
    p->HistAlarmsAktive = false;
    CreateVDA5ReihenfolgeList(p->VDA5Reihenfolge4DisplayList);
    return 0;
  } catch (...) {
    return -2;
  }
}

// The explicit resets fix the order of release; members not named here go with the delete, in
// reverse order of declaration. A null p gives -1.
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
  r->IdentPruefung_rec = IdentPruefung_rec_t{};
  r->TMMKeysL.reset();
  r->LoggedOutUsers.reset();
  delete r;
  p = nullptr;
  return 0;
}

}  // namespace lorvik
