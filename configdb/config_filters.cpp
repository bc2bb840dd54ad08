// Filters and quick filters: their lists of a user and group and the walks over them.
#include "configdb/config_stores.h"
#include "core/exception_log.h"

#include "configdb/query_values.h"

namespace lorvik {

namespace {

// The number and name of the filter on the current row, and its level, user and group where asked.
void ReadFilterRow(dac::Query& q, int& Ident, std::string& Name, int* Level = nullptr, int* User = nullptr,
                   int* Group = nullptr) {
  Ident = FieldInt(q, "Q_KEY");
  if (Level) *Level = FieldInt(q, "Q_SUBKEY");
  Name = q.FieldByName("Q_ENTRY").AsString();
  if (User) *User = FieldInt(q, "Q_USERKEY");
  if (Group) *Group = FieldInt(q, "Q_GROUPKEY");
}

}  // namespace

void TConfigFilterStore::ReadFilterStringList(int FilterUser, int FilterUserGroup, int IdentNo, std::string& IdentStr,
                                              std::vector<std::string>& EdList, int InModulKey) {
  IdentStr.clear();
  if (s_.CheckDBOffline()) return;
  dac::Query& q = *s_.ADOFilters;
  try {
    s_.ResetQuery(q);
    const bool changed =
        ParamInt(q, 0) != FilterUser || ParamInt(q, 1) != FilterUserGroup || ParamInt(q, 2) != InModulKey;
    if (changed) {
      q.Close();
      SetParams(&q, {FilterUser, FilterUserGroup, InModulKey});
    }
    // Held for the read so that the row is still there for its name; given back at the end.
    s_.ChangeLetOpen(true);
    std::string unused;
    if (!rows_.ReadKeyedRow(q, IdentNo, 0, "", "", InModulKey, unused, &EdList, true, nullptr)) EdList.clear();
    if (q.Active() && !q.IsEmpty() && !q.FieldByName("Q_ENTRY").IsNull())
      IdentStr = q.FieldByName("Q_ENTRY").AsString();
    s_.ChangeLetOpen(false);
    if (changed) {
      q.Close();
      SetParams(&q, {s_.FUserKey, s_.FGroupKey, s_.FModulKey});
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.GiveBack();
}

void TConfigFilterStore::WriteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                                               const std::vector<std::string>& EdList, int InModulKey) {
  rows_.WriteKeyedRow(*s_.ADOFilters, IdentNo, FilterLevel, IdentStr, "", InModulKey, &EdList, nullptr);
}

void TConfigFilterStore::DeleteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                                                int InModulKey) {
  // A delete that raised has marked the connection offline, which the caller can ask.
  (void)rows_.DeleteKeyedRows(*s_.ADOFilters, IdentNo, FilterLevel, IdentStr, InModulKey, nullptr, false);
}

int TConfigFilterStore::GetMaxFilterIdent() {
  dac::Query& q = *s_.ADOMaxFilterIdent;
  q.Close();  // asked afresh each time: a kept result would hand out one number twice
  q.Open();
  const int result = q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
  q.Close();
  s_.GiveBack();
  return result;
}

int TConfigFilterStore::GetFirstFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                       int& GroupKey, bool InclKonfUser, int InModulKey) {
  if (s_.CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    s_.ResetQuery(q);
    s_.ModulParamStep(q, 2, InModulKey);
    q.SetFilter(InclKonfUser ? "Q_USERKEY = 0 OR Q_USERKEY = " + std::to_string(s_.FUserKey)
                             : "Q_USERKEY = " + std::to_string(s_.FUserKey));
  };
  return s_.WalkStep(*s_.ADOFilters, &setup, [&](dac::Query& q) {
    ReadFilterRow(q, FilterIdent, FilterName, &FilterLevel, &Userkey, &GroupKey);
  });
}

int TConfigFilterStore::GetNextFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                      int& GroupKey) {
  if (s_.CheckDBOffline()) return kOffline;
  return s_.WalkStep(*s_.ADOFilters, nullptr, [&](dac::Query& q) {
    ReadFilterRow(q, FilterIdent, FilterName, &FilterLevel, &Userkey, &GroupKey);
  });
}

int TConfigFilterStore::GetFirstFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName,
                                               int& Userkey, std::vector<std::string>* FilterDefList, bool InclKonfUser,
                                               int InModulKey) {
  int group = 0;
  const int result = GetFirstFilter(FilterLevel, FilterIdent, FilterName, Userkey, group, InclKonfUser, InModulKey);
  if (result == 0 && FilterDefList) *FilterDefList = SplitRowLines((*s_.ADOFilters).FieldByName("Q_VALUE").AsString());
  return result;
}

int TConfigFilterStore::GetNextFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                              std::vector<std::string>* FilterDefList) {
  int group = 0;
  const int result = GetNextFilter(FilterLevel, FilterIdent, FilterName, Userkey, group);
  if (result == 0 && FilterDefList) *FilterDefList = SplitRowLines((*s_.ADOFilters).FieldByName("Q_VALUE").AsString());
  return result;
}

int TConfigFilterStore::GetFilters(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey) {
  return FillWalkList<TFilterObjList, TFilterObj>(
      FilterObjList,
      [&](TFilterObj& e) {
        return GetFirstFilter(e.FilterLevel, e.FilterIdent, e.FilterName, e.Userkey, e.GroupKey, InclKonfUser,
                              InModulKey);
      },
      [&](TFilterObj& e) { return GetNextFilter(e.FilterLevel, e.FilterIdent, e.FilterName, e.Userkey, e.GroupKey); });
}

int TConfigFilterStore::GetFiltersComplete(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey) {
  auto text = [&](TFilterObj& e, int r) {
    if (r == 0) e.FilterDefList = (*s_.ADOFilters).FieldByName("Q_VALUE").AsString();
    return r;
  };
  return FillWalkList<TFilterObjList, TFilterObj>(
      FilterObjList,
      [&](TFilterObj& e) {
        return text(e, GetFirstFilterComplete(e.FilterLevel, e.FilterIdent, e.FilterName, e.Userkey, nullptr,
                                              InclKonfUser, InModulKey));
      },
      [&](TFilterObj& e) {
        return text(e, GetNextFilterComplete(e.FilterLevel, e.FilterIdent, e.FilterName, e.Userkey, nullptr));
      });
}

namespace {
const char kDutyFilter[] = "DB_QueryTree_01_DutyFilter";
constexpr int kDutyFilterIdentNo = -2;  // the filter number (Q_KEY) of the duty filter
bool IsDutyFilter(int IdentNo, const std::string& IdentStr) {
  return IdentNo == kDutyFilterIdentNo && IdentStr == kDutyFilter;
}
}  // namespace

void TConfigQuickFilterStore::ReadSwitched(int IdentNo, const std::string& IdentStr, std::vector<std::string>& EdList,
                                           int InModulKey, int UserKey_In, int GroupKey_In, bool leaveLevelsOut) {
  dac::Query& q = *s_.ADOQuickFilters;
  const int p0 = ParamInt(q, 0), p1 = ParamInt(q, 1);
  bool changed = false;
  try {
    if (s_.Fignore_user_settings) {
      q.Close();
      SetParam(q, 0, IdentNo == kDutyFilterIdentNo ? UserKey_In : 0);
      if (GroupKey_In >= 0) SetParam(q, 1, GroupKey_In);
      changed = true;
    } else if (GroupKey_In >= 0 || UserKey_In >= 0) {
      // -2 matches no row: that level drops out.
      q.Close();
      SetParam(q, 0, leaveLevelsOut && UserKey_In == -1 ? -2 : UserKey_In);
      SetParam(q, 1, leaveLevelsOut && GroupKey_In == -1 ? -2 : GroupKey_In);
      changed = true;
    }
    std::string unused;
    if (!rows_.ReadKeyedRow(q, IdentNo, 0, IdentStr, "", InModulKey, unused, &EdList, false, nullptr)) EdList.clear();
    if (changed) {
      q.Close();
      SetParam(q, 0, p0);
      SetParam(q, 1, p1);
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
}

void TConfigQuickFilterStore::ReadQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                                        std::vector<std::string>& EdList, int InModulKey,
                                                        int UserKey_In, int GroupKey_In) {
  if (s_.CheckDBOffline()) return;
  ReadSwitched(IdentNo, IdentStr, EdList, InModulKey, UserKey_In, GroupKey_In, true);
}

bool TConfigQuickFilterStore::IsQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                                      std::vector<std::string>& EdList, int InModulKey, int UserKey_In,
                                                      int GroupKey_In) {
  EdList.clear();
  if (s_.CheckDBOffline()) return false;
  ReadSwitched(IdentNo, IdentStr, EdList, InModulKey, UserKey_In, GroupKey_In, false);
  return EdList.size() > 1 || (EdList.size() == 1 && !EdList[0].empty());
}

void TConfigQuickFilterStore::AsOwner(int IdentNo, const std::string& IdentStr, int UserKey_In, int GroupKey_In,
                                      bool withGroup,
                                      const std::function<void(dac::Query&, const std::string*)>& op) {
  dac::Query& q = *s_.ADOQuickFilters;
  const int p0 = ParamInt(q, 0), p1 = ParamInt(q, 1);
  const int savedUser = s_.FUserKey, savedGroup = s_.FGroupKey;
  const bool switched = GroupKey_In >= 0 || UserKey_In >= 0;
  std::string custom;
  try {
    if (switched) {
      SetParam(q, 0, UserKey_In);
      SetParam(q, 1, GroupKey_In);
      s_.FUserKey = UserKey_In;
      if (withGroup) s_.FGroupKey = GroupKey_In;
      q.Close();
      // A group has one duty filter, whoever wrote it.
      if (IsDutyFilter(IdentNo, IdentStr))
        custom = "Q_GROUPKEY = " + std::to_string(GroupKey_In) + " AND Q_KEY = " + std::to_string(IdentNo);
    }
    op(q, custom.empty() ? nullptr : &custom);
    if (switched) {
      SetParam(q, 0, p0);
      SetParam(q, 1, p1);
      s_.FUserKey = savedUser;
      s_.FGroupKey = savedGroup;
      q.Close();
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    s_.FUserKey = savedUser;
    s_.FGroupKey = savedGroup;
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
}

void TConfigQuickFilterStore::WriteQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                                         const std::vector<std::string>& EdList, int InModulKey,
                                                         int UserKey_In, int GroupKey_In) {
  if (s_.CheckDBOffline()) return;
  const int p0 = ParamInt(*s_.ADOQuickFilters, 0);
  if (s_.Fignore_user_settings && UserKey_In != 0 && !(UserKey_In < 0 && p0 <= 0)) return;
  AsOwner(IdentNo, IdentStr, UserKey_In, GroupKey_In, true, [&](dac::Query& q, const std::string* filter) {
    rows_.WriteKeyedRow(q, IdentNo, 0, IdentStr, "", InModulKey, &EdList, filter);
  });
}

void TConfigQuickFilterStore::DeleteQuickFilterStringList(int IdentNo, const std::string& IdentStr, int InModulKey,
                                                          int UserKey_In, int GroupKey_In) {
  if (s_.CheckDBOffline()) return;
  AsOwner(IdentNo, IdentStr, UserKey_In, GroupKey_In, false, [&](dac::Query& q, const std::string* filter) {
    // A delete that raised has marked the connection offline, which the caller can ask.
    (void)rows_.DeleteKeyedRows(q, IdentNo, 0, IdentStr, InModulKey, filter, false);
  });
}

int TConfigQuickFilterStore::GetFirstQuickFilter(int& FilterIdent, std::string& FilterName, int InModulKey) {
  if (s_.CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    s_.ResetQuery(q);
    s_.ModulParamStep(q, 2, InModulKey);
    // The duty filter and the other negative numbers are not listed.
    q.SetFilter("Q_USERKEY = " + std::to_string(s_.FUserKey) + " AND Q_KEY > 0");
  };
  return s_.WalkStep(*s_.ADOQuickFilters, &setup, [&](dac::Query& q) { ReadFilterRow(q, FilterIdent, FilterName); });
}

int TConfigQuickFilterStore::GetNextQuickFilter(int& FilterIdent, std::string& FilterName) {
  if (s_.CheckDBOffline()) return kOffline;
  return s_.WalkStep(*s_.ADOQuickFilters, nullptr, [&](dac::Query& q) { ReadFilterRow(q, FilterIdent, FilterName); });
}

int TConfigQuickFilterStore::GetQuickFilters(TFilterObjList* FilterObjList, int InModulKey) {
  return FillWalkList<TFilterObjList, TFilterObj>(
      FilterObjList, [&](TFilterObj& e) { return GetFirstQuickFilter(e.FilterIdent, e.FilterName, InModulKey); },
      [&](TFilterObj& e) { return GetNextQuickFilter(e.FilterIdent, e.FilterName); });
}

int TConfigQuickFilterStore::GetFirstQuickFilterExt(int GroupNo, int& FilterIdent, std::string& FilterName,
                                                    int& GroupKeyOut, int& UserKeyOut, int InModulKey,
                                                    bool IncludeKonfUser) {
  if (s_.CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    q.Close();
    q.SetFiltered(false);
    q.SetSQL(IncludeKonfUser
                 ? "SELECT * FROM LORVIK_QUICKFILTERS WHERE ( (Q_USERKEY = :PARA_USERKEY) OR (Q_USERKEY = 0) OR "
                   "(Q_GROUPKEY = :PARA_GROUPKEY) ) AND ( (Q_MODUL = :PARA_MODUL) OR (Q_MODUL = 0) OR (Q_MODUL IS "
                   "NULL) ) ORDER BY Q_GROUPKEY, Q_USERKEY, Q_MODUL, Q_ENTRY ASC"
                 : "SELECT * FROM LORVIK_QUICKFILTERS WHERE ( (Q_USERKEY = :PARA_USERKEY) OR (Q_GROUPKEY = "
                   ":PARA_GROUPKEY) ) AND ( (Q_MODUL = :PARA_MODUL) OR (Q_MODUL = 0) OR (Q_MODUL IS NULL) ) ORDER "
                   "BY Q_GROUPKEY, Q_USERKEY, Q_MODUL, Q_ENTRY ASC");
    SetParams(&q, {s_.FUserKey, GroupNo, InModulKey});
    q.SetFilter("Q_KEY > 0");
  };
  return s_.WalkStep(*s_.ADOQuickfiltersAll, &setup, [&](dac::Query& q) {
    ReadFilterRow(q, FilterIdent, FilterName, nullptr, &UserKeyOut, &GroupKeyOut);
  });
}

int TConfigQuickFilterStore::GetNextQuickFilterExt(int& FilterIdent, std::string& FilterName, int& GroupKeyOut,
                                                   int& UserKeyOut) {
  if (s_.CheckDBOffline()) return kOffline;
  return s_.WalkStep(*s_.ADOQuickfiltersAll, nullptr, [&](dac::Query& q) {
    ReadFilterRow(q, FilterIdent, FilterName, nullptr, &UserKeyOut, &GroupKeyOut);
  });
}

int TConfigQuickFilterStore::GetQuickFiltersExt(TFilterObjList* FilterObjList, int GroupNo, int InModulKey,
                                                bool IncludeKonfUser) {
  return FillWalkList<TFilterObjList, TFilterObj>(
      FilterObjList,
      [&](TFilterObj& e) {
        return GetFirstQuickFilterExt(GroupNo, e.FilterIdent, e.FilterName, e.GroupKey, e.Userkey, InModulKey,
                                      IncludeKonfUser);
      },
      [&](TFilterObj& e) { return GetNextQuickFilterExt(e.FilterIdent, e.FilterName, e.GroupKey, e.Userkey); });
}

}  // namespace lorvik
