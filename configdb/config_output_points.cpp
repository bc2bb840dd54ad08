// Output-point assignments: the rows of SAVE_RESULTS a module assigns.
#include "configdb/config_stores.h"
#include "core/exception_log.h"

#include "configdb/query_values.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

bool SameNameNoCase(std::string_view a, std::string_view b) {
  return os::EqualsFoldCase(a, b);
}

// The name and evaluation strategy of the assignment on the current row.
void ReadAssignment(dac::Query& q, std::string& ConfName, int& StratKey) {
  ConfName = q.FieldByName("CONFNAME").AsString();
  StratKey = q.FindFieldIndex("EVAL_STRAT") >= 0 ? FieldInt(q, "EVAL_STRAT") : 0;
}

}  // namespace

void TConfigOutputPointStore::SaveResultModulParam(int InModulKey) {
  dac::Query& q = *s_.ADOSAVERESULT;
  q.Close();
  if (InModulKey == 0 && ParamInt(q, 0) != 0)
    SetParam(q, 0, 0);
  else if (InModulKey != 0 && ParamInt(q, 0) != InModulKey)
    SetParam(q, 0, InModulKey);
}

int TConfigOutputPointStore::FindAusgabepunktZuordnung(const std::string& ConfName, std::string& Q_Value,
                                                       int InModulKey) {
  Q_Value.clear();
  if (s_.CheckDBOffline()) return kOffline;
  dac::Query& q = *s_.ADOSAVERESULT;
  int result = -1;
  try {
    SaveResultModulParam(InModulKey);
    q.Open();
    const std::string_view wanted = os::Trim(ConfName);
    for (q.First(); !q.Eof(); q.Next())
      if (SameNameNoCase(os::Trim(q.FieldByName("CONFNAME").AsString()), wanted)) {
        Q_Value = q.FieldByName("Q_VALUE").AsString();
        result = 0;
        break;
      }
  } catch (const std::exception& e) {
    NotifyHandledException();
    s_.SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  s_.GiveBack(&q);
  return result;
}

int TConfigOutputPointStore::GetFirstAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey, int InModulKey) {
  if (s_.CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    SaveResultModulParam(InModulKey);
    q.SetFiltered(false);
    q.SetFilter("");
  };
  return s_.WalkStep(
      *s_.ADOSAVERESULT, &setup,
      [&](dac::Query& q) { ReadAssignment(q, ConfName, StratKey); },
      true);
}

int TConfigOutputPointStore::GetNextAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey) {
  if (s_.CheckDBOffline()) return kOffline;
  return s_.WalkStep(
      *s_.ADOSAVERESULT, nullptr,
      [&](dac::Query& q) { ReadAssignment(q, ConfName, StratKey); },
      true);
}

int TConfigOutputPointStore::GetAusgabepunktZuordnungs_EXT(TAGPZOObjList* AGPZOObjList, int InModulKey) {
  return FillWalkList<TAGPZOObjList, TAGPZOObj>(
      AGPZOObjList, [&](TAGPZOObj& e) { return GetFirstAusgabepunktZuordnung_EXT(e.ConfName, e.StratKey, InModulKey); },
      [&](TAGPZOObj& e) { return GetNextAusgabepunktZuordnung_EXT(e.ConfName, e.StratKey); });
}

}  // namespace lorvik
