// Stored queries: read, write, rename, delete and the walks over them.
#include "configdb/config_stores.h"
#include "core/exception_log.h"

#include "configdb/query_values.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

void TConfigQueryStore::QueriesParamSwitch(int UserNo, int GroupNo, int InModulKey, int DBID) {
  dac::Query& q = *s_.ADOQueries;
  if (ParamInt(q, 0) != UserNo || ParamInt(q, 1) != GroupNo || ParamInt(q, 2) != InModulKey ||
      ParamInt(q, 3) != DBID) {
    q.Close();
    SetParams(&q, {UserNo, GroupNo, InModulKey, DBID});
  }
}

namespace {
std::string QueryFilter(int IdentNo, const std::string& IdentStr) {
  return "Q_KEY = " + std::to_string(IdentNo) + " AND Q_SUBKEY = 0" + " AND Q_ENTRY = " +
         dac::SqlStringLiteral(IdentStr) + " AND Q_SUBCONTEXT = 0";
}
// The group, number and name of the stored query on the current row, its user and text where asked.
void ReadQueryRow(dac::Query& q, int& GroupNoOut, int& QueryIdent, std::string& QueryName, int* UserNoOut = nullptr,
                  std::string* QueryString = nullptr) {
  GroupNoOut = FieldInt(q, "Q_GROUPKEY");
  if (UserNoOut) *UserNoOut = FieldInt(q, "Q_USERKEY");
  QueryIdent = FieldInt(q, "Q_KEY");
  QueryName = q.FieldByName("Q_ENTRY").AsString();
  if (QueryString) *QueryString = q.FieldByName("Q_VALUE").AsString();
}

}  // namespace

void TConfigQueryStore::ReadQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                        std::string& QueryString, int InModulKey) {
  if (s_.CheckDBOffline()) return;
  dac::Query& q = *s_.ADOQueries;
  try {
    QueriesParamSwitch(UserNo, GroupNo, InModulKey, DBID);
    const std::string filter = QueryFilter(IdentNo, IdentStr);
    // Not found, QueryString holds the empty default: no stored query reads as none.
    (void)rows_.ReadKeyedRow(q, IdentNo, 0, IdentStr, "", InModulKey, QueryString, nullptr, false, &filter);
    if (UserNo != s_.FUserKey || GroupNo != s_.FGroupKey) {
      q.Close();
      SetParam(q, 0, s_.FUserKey);
      SetParam(q, 1, s_.FGroupKey);
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
}

void TConfigQueryStore::WriteQueryString(int GroupNo, int IdentNo, const std::string& IdentStr, int DBID,
                                         const std::string& QueryString, int InModulKey) {
  if (s_.CheckDBOffline()) return;
  dac::Query& q = *s_.ADOQueries;
  const int savedGroup = s_.FGroupKey, savedContext = s_.FContextKey;
  s_.FGroupKey = GroupNo;
  s_.FContextKey = DBID;
  try {
    const int p1 = ParamInt(q, 1), p3 = ParamInt(q, 3);
    if (p1 != GroupNo || p3 != DBID) {
      SetParam(q, 1, GroupNo);
      SetParam(q, 3, DBID);
      q.Close();
    }
    std::string filter = "Q_USERKEY = " + std::to_string(s_.FUserKey) + " AND Q_KEY = " + std::to_string(IdentNo) +
                         " AND Q_SUBKEY = " + std::to_string(0) + " AND Q_ENTRY = " + dac::SqlStringLiteral(IdentStr) +
                         " AND Q_CONTEXT = " + std::to_string(DBID) + " AND Q_SUBCONTEXT = " +
                         std::to_string(s_.FContextSubKey);
    if (InModulKey != 0) filter += " AND Q_MODUL = " + std::to_string(InModulKey);
    rows_.WriteKeyedRow(q, IdentNo, 0, IdentStr, QueryString, InModulKey, nullptr, &filter);
    if (ParamInt(q, 1) != p1 || ParamInt(q, 3) != savedContext) {
      SetParam(q, 1, p1);
      SetParam(q, 3, p3);
      q.Close();
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.FGroupKey = savedGroup;
  s_.FContextKey = savedContext;
}

void TConfigQueryStore::WriteQueryName(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                       int InModulKey) {
  if (s_.CheckDBOffline()) return;
  dac::Query& q = *s_.ADOQueries;
  try {
    s_.ResetQuery(q);
    if (!s_.WriteRefused()) {
      QueriesParamSwitch(UserNo, GroupNo, InModulKey, DBID);
      q.SetFilter("Q_USERKEY = " + std::to_string(s_.FUserKey) + " AND Q_KEY = " + std::to_string(IdentNo));
      if (!s_.OpenFilteredFirst(q)) {
        q.Edit();
        q.FieldByName("Q_ENTRY").SetValue(IdentStr.empty() ? dac::Value() : dac::Value(IdentStr));
        s_.StampChange(q);
        PostOrCancel(q);
      }
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.GiveBack();
}

int TConfigQueryStore::DeleteQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                         int InModulKey) {
  if (s_.CheckDBOffline()) return kOffline;
  try {
    QueriesParamSwitch(UserNo, GroupNo, InModulKey, DBID);
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
    return CodeForException(-1);
  }
  const std::string filter = QueryFilter(IdentNo, IdentStr);
  return rows_.DeleteKeyedRows(*s_.ADOQueries, IdentNo, 0, IdentStr, InModulKey, &filter, false);
}

int TConfigQueryStore::FirstQuery(int GroupNo, int DBID, int InModulKey, const std::function<void(dac::Query&)>& fill) {
  if (s_.CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    s_.ResetQuery(q);
    q.Close();
    int user = s_.FUserKey, group = GroupNo;
    if (s_.FSaveUserKey >= 0) {
      user = s_.FSaveUserKey;
      group = s_.FSaveUserKeyGroup;
    }
    if (s_.FSaveGroupKey >= 0) {
      user = -1;
      group = s_.FSaveGroupKey;
    }
    SetParams(&q, {user, group, InModulKey, DBID});
  };
  return s_.WalkStep(*s_.ADOQueriesAll, &setup, fill);
}

int TConfigQueryStore::GetFirstQuery(int GroupNo, int& GroupNoOut, int& QueryIdent, std::string& QueryName, int DBID,
                                     int InModulKey) {
  return FirstQuery(GroupNo, DBID, InModulKey,
                    [&](dac::Query& q) { ReadQueryRow(q, GroupNoOut, QueryIdent, QueryName); });
}

int TConfigQueryStore::GetNextQuery(int& GroupNoOut, int& QueryIdent, std::string& QueryName, int /*DBID*/) {
  if (s_.CheckDBOffline()) return -1;
  return s_.WalkStep(*s_.ADOQueriesAll, nullptr,
                     [&](dac::Query& q) { ReadQueryRow(q, GroupNoOut, QueryIdent, QueryName); });
}

int TConfigQueryStore::GetFirstQueryComplete(int GroupNo, int& GroupNoOut, int& UserNoOut, int& QueryIdent,
                                             std::string& QueryName, std::string& QueryString, int DBID,
                                             int InModulKey) {
  GroupNoOut = UserNoOut = 0;
  return FirstQuery(GroupNo, DBID, InModulKey, [&](dac::Query& q) {
    ReadQueryRow(q, GroupNoOut, QueryIdent, QueryName, &UserNoOut, &QueryString);
  });
}

int TConfigQueryStore::GetNextQueryComplete(int& GroupNoOut, int& UserNoOut, int& QueryIdent, std::string& QueryName,
                                            std::string& QueryString, int /*DBID*/) {
  GroupNoOut = UserNoOut = 0;
  if (s_.CheckDBOffline()) return -1;
  return s_.WalkStep(*s_.ADOQueriesAll, nullptr, [&](dac::Query& q) {
    ReadQueryRow(q, GroupNoOut, QueryIdent, QueryName, &UserNoOut, &QueryString);
  });
}

int TConfigQueryStore::GetQuerys(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey) {
  return FillWalkList<TQueryObjList, TQueryObj>(
      QueryObjList,
      [&](TQueryObj& e) { return GetFirstQuery(GroupNo, e.GroupNoOut, e.QueryIdent, e.QueryName, DBID, InModulKey); },
      [&](TQueryObj& e) { return GetNextQuery(e.GroupNoOut, e.QueryIdent, e.QueryName, DBID); });
}

int TConfigQueryStore::GetQuerysComplete(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey) {
  int user = 0;
  return FillWalkList<TQueryObjList, TQueryObj>(
      QueryObjList,
      [&](TQueryObj& e) {
        return GetFirstQueryComplete(GroupNo, e.GroupNoOut, user, e.QueryIdent, e.QueryName, e.QueryString, DBID,
                                     InModulKey);
      },
      [&](TQueryObj& e) {
        return GetNextQueryComplete(e.GroupNoOut, user, e.QueryIdent, e.QueryName, e.QueryString, DBID);
      });
}

}  // namespace lorvik
