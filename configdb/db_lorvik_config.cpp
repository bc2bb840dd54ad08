// The configuration database class: opening, the consistency check and the user lists; every
// other operation goes to the store of its table family (config_stores.h) over the session.
#include "configdb/db_lorvik_config.h"

#include <algorithm>

#include "configdb/query_values.h"
#include "core/dialog_box.h"
#include "core/exception_log.h"

namespace lorvik {

// The base session is built first and sets rc. Every store is then handed this object, and most
// also take rows_, while saveLists_ takes settings_. Members are initialised in the order of their
// declaration in the class, whatever the order here, so rows_ and settings_ must be declared
// before the stores that use them.
TDBLORVIKConfig::TDBLORVIKConfig(const std::string& p_Ini_FilePath, const std::string& ConfigConnectionString,
                                 int logintimeout, bool Debug_Mode, TConnTXTModulBasis* ConnTXTModul, int& rc)
    : TConfigSession(p_Ini_FilePath, ConfigConnectionString, logintimeout, Debug_Mode, ConnTXTModul, rc),
      rows_(*this),
      settings_(*this, rows_),
      filters_(*this, rows_),
      quickFilters_(*this, rows_),
      queries_(*this, rows_),
      outputPoints_(*this),
      uploads_(*this),
      saveLists_(*this, settings_),
      globalUsers_(*this) {}

TDBLORVIKConfig::~TDBLORVIKConfig() = default;

// Opens the session, sets up the global users, then fills the user and group lists and replays
// save files. Returns 0 on success, -1 when there is no connection object or an exception was
// caught, and -2 when only the global users failed; in that last case the configuration is open
// and usable.
int TDBLORVIKConfig::OpenDB(int InUserKey, int InGroupKey, int InCompanyKey, int InModulKey, bool InServerMode,
                            const std::string& INReadOnlyWarning) {
  // The fetch mode is set on all queries before Open can run any of them, so that the first result
  // is already read in full.
  for (dac::Query* q : AllQueries()) q->SetFetchMode(dac::FetchMode::kAll);
  int result = 0;
  ServerMode = InServerMode;
  // Without the connection object nothing below could work. The fetch mode and ServerMode have
  // been set by then.
  if (!LORVIKADOConfig) return -1;
  try {
    Open(InUserKey, InGroupKey, InCompanyKey, InModulKey, INReadOnlyWarning);
    std::string GError;
    // False with an empty text is not an error here and leaves the result at 0. Only a text makes
    // it -2, and even then opening continues.
    if (!globalUsers_.MakeGlobalUsers(GError) && !GError.empty()) {
      // In server mode no dialog is shown, since it would wait for a user; the caller has only the
      // -2.
      if (!ServerMode)
        ShowDialogBox({.message = "Global users could not be set up: " + GError, .type = DialogType::Error});
      result = -2;
    }
    // Must follow MakeGlobalUsers, which prepares what is looked up. Values below -1 are raised to
    // -1, so -5 becomes -1 and one value stands for all of them.
    FG_UserKey = std::max(GetGlobalUserKey(FUserKey), -1);
  } catch (const std::exception& e) {
    // The exception ends here: callers get -1 instead. Both connections are put offline with the
    // exception as the reason, so later calls do not go on with a half-opened configuration. The
    // global connection may be absent, hence the check.
    NotifyHandledException();
    LORVIKADOConfig->SetDBOffline(kDBExcUnclassified, &e);
    if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  // The state of the connection decides, not the result: after -2 the lists are still filled and
  // the save files replayed, while a failed opening skips both. The replay writes to the database,
  // so it has to wait until the session and its keys are set up.
  if (!LORVIKADOConfig->CheckDBOffline()) {
    FillUserList();
    FillGroupList();
    ReplayGraphicSaveFiles();
    ReplaySystemSaveFiles();
  }
  return result;
}

// Returns false when the template table lacks a needed column and appends each such column as
// "table.column". The vector is not cleared first, so a caller can collect the findings of several
// checks in it. If no columns are reported for the table, all three are listed.
bool TDBLORVIKConfig::CheckConsistency(std::vector<std::string>& missingFields) {
  bool result = true;
  std::vector<std::string> cols = ColumnsOf("LORVIK_TEMPLATE");
  // Names are compared exactly, including case, so ColumnsOf has to deliver them in capitals.
  for (const char* c : {"TEMPLATE_BESCHREIBUNG", "TEMPLATE_BESCHREIBUNG_LANG", "TEMPLATE_KONFIG"})
    if (std::find(cols.begin(), cols.end(), c) == cols.end()) {
      result = false;
      missingFields.push_back(std::string("LORVIK_TEMPLATE.") + c);
    }
  return result;
}

// The argument type selects this overload. Unlike the vector form it replaces the caller's text.
// Each entry ends with a line break, the last one too: a single missing column gives
// "LORVIK_TEMPLATE.TEMPLATE_KONFIG\r\n", and an empty text means nothing is missing.
bool TDBLORVIKConfig::CheckConsistency(std::string& errorStrings) {
  std::vector<std::string> missing;
  bool result = CheckConsistency(missing);
  errorStrings.clear();
  for (const std::string& m : missing) errorStrings += m + "\r\n";
  return result;
}

// Shared by the user and group lists, which differ only in their query and column names.
// Exceptions do not leave the method: a failure while reading sets the database offline and leaves
// the entries read so far in the list.
void TDBLORVIKConfig::FillEntryList(dac::Query& q, TEntryObjList& list, const char* keyField, const char* nameField) {
  // Comes before Clear on purpose of effect: an offline database leaves the list as it was, so
  // names loaded earlier stay available.
  if (CheckDBOffline()) return;
  try {
    list.Clear();
    ResetQuery(q);
    // OpenFilteredFirst positions on the first row and returns whether there is none, so an empty
    // table skips the body. Next comes before the new Eof test; in the other order the body would
    // run once more after the last row.
    for (bool eof = OpenFilteredFirst(q); !eof; q.Next(), eof = q.Eof()) {
      // The entry belongs to the unique_ptr until the list takes it over. If reading a field
      // throws, the entry is freed and the list holds no half-filled one.
      auto e = std::make_unique<TEntryObj>();
      e->Key = FieldInt(q, keyField);
      e->Entry = q.FieldByName(nameField).AsString();
      list.Add(std::move(e));
    }
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
  }
  // Reached after success and after a caught exception alike, because the handler does not throw
  // again. Only the early return for an offline database passes it by, before the query was used.
  GiveBack();
}

// Key becomes the user number and Entry the name. OpenDB calls this before the group list; a
// failure here sets the database offline, and the group list then stays untouched.
void TDBLORVIKConfig::FillUserList() { FillEntryList(*ADOUsers, FUserList, "USERNO", "USERNAME"); }

void TDBLORVIKConfig::FillGroupList() { FillEntryList(*ADOUserGroups, FGroupList, "GROUPNO", "GROUPNAME"); }

// ---------------------------------------------------------------- levelled settings and menus

std::string TDBLORVIKConfig::ReadSystemString(int Key, const std::string& Ident, const std::string& Default,
                                              int InModulKey, int InUserKey, int InGroupKey, int InSubKey,
                                              bool ignoresavelist) {
  // The four keys at the end are all int, so a swapped pair compiles and reads another level's
  // value. The order is module, user, group, subkey, with the subkey last; the graphic calls take
  // it second.
  return settings_.ReadSystemString(Key, Ident, Default, InModulKey, InUserKey, InGroupKey, InSubKey,
                                    ignoresavelist);
}

// Value and DefaultForRead are neighbouring strings and easy to swap. Nothing is returned, so a
// caller that must know whether the write worked has to look at the state of the session.
void TDBLORVIKConfig::WriteSystemString(int Key, const std::string& Ident, const std::string& Value,
                                        const std::string& DefaultForRead, int InModulKey, int InUserKey,
                                        int InGroupKey, int InSubKey) {
  settings_.WriteSystemString(Key, Ident, Value, DefaultForRead, InModulKey, InUserKey, InGroupKey, InSubKey);
}

// Unlike ReadSystemString this returns a bool, and the text goes out through pResultStr. A caller
// must not take the return value for the setting itself.
bool TDBLORVIKConfig::ReadGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                        int InModulKey, int InUserKey, std::string* pResultStr, bool ignoresavelist) {
  return settings_.ReadGraphicString(Key, SubKey, Ident, Default, InModulKey, InUserKey, pResultStr, ignoresavelist);
}

// Takes a module but no user or group, although the read accepts a user key. The caller cannot
// choose here for whom the value is written.
void TDBLORVIKConfig::WriteGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Value,
                                         int InModulKey) {
  settings_.WriteGraphicString(Key, SubKey, Ident, Value, InModulKey);
}

void TDBLORVIKConfig::DeleteGraphicString(int Key, int SubKey, const std::string& Ident, int InModulKey) {
  settings_.DeleteGraphicString(Key, SubKey, Ident, InModulKey);
}

// Fills a list the caller owns and returns a code. User and group are chosen by the caller, as in
// ReadSystemString, but the subkey comes second here.
int TDBLORVIKConfig::ReadSystemIdentList(int Key, int SubKey, TSysIdentList* IdentList, int InModulKey, int InUserKey,
                                         int InGroupKey, bool Add_U_G_Keys) {
  return settings_.ReadSystemIdentList(Key, SubKey, IdentList, InModulKey, InUserKey, InGroupKey, Add_U_G_Keys);
}

// Removes the entry named by Ident and returns a code. The plural form below takes no Ident and
// returns nothing, so the two are not interchangeable when a caller wants to see a failure.
int TDBLORVIKConfig::DeleteSystemString(int Key, const std::string& Ident, int InModulKey, int InUserKey,
                                        int InGroupKey, int InSubKey) {
  return settings_.DeleteSystemString(Key, Ident, InModulKey, InUserKey, InGroupKey, InSubKey);
}

void TDBLORVIKConfig::DeleteSystemStrings(int Key, int InModulKey, int InUserKey, int InGroupKey, int InSubKey) {
  settings_.DeleteSystemStrings(Key, InModulKey, InUserKey, InGroupKey, InSubKey);
}

// Menu entries are addressed by module, group and product, with no user key. The product key is
// unsigned: passing it through an int would turn values from 2147483648 upwards negative.
std::string TDBLORVIKConfig::ReadMenuString(int Key, const std::string& Ident, const std::string& Default,
                                            int InModulKey, int InGroupKey, uint32_t InProductKey) {
  return settings_.ReadMenuString(Key, Ident, Default, InModulKey, InGroupKey, InProductKey);
}

void TDBLORVIKConfig::WriteMenuString(int Key, const std::string& Ident, const std::string& Value, int InModulKey,
                                      int InGroupKey, uint32_t InProductKey) {
  settings_.WriteMenuString(Key, Ident, Value, InModulKey, InGroupKey, InProductKey);
}

// For callers that know the stored settings have changed behind the open queries; QF is handed on
// unchanged.
void TDBLORVIKConfig::RefreshSystemQuerys(bool QF) { settings_.RefreshSystemQuerys(QF); }

// ---------------------------------------------------------------- keyed rows

bool TDBLORVIKConfig::ReadKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                   const std::string& Default, int InModulKey, std::string& result,
                                   std::vector<std::string>* List, bool OnlyKey, const std::string* pFilter) {
  // The caller passes the query, so one routine serves several tables. It runs on the same rows_
  // object that the settings, filter, quick filter and query stores were built with, so a change
  // in its behaviour reaches all of them.
  return rows_.ReadKeyedRow(q, Key, SubKey, Ident, Default, InModulKey, result, List, OnlyKey, pFilter);
}

// Counterpart of ReadKeyedRow: to find the row again, a read needs the same query, key, subkey,
// Ident, module and filter. List is const here, whereas the read may fill it.
void TDBLORVIKConfig::WriteKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                    const std::string& Value, int InModulKey, const std::vector<std::string>* List,
                                    const std::string* pFilter) {
  rows_.WriteKeyedRow(q, Key, SubKey, Ident, Value, InModulKey, List, pFilter);
}

// Returns a code, unlike the write. All comes last, after an optional filter pointer, so passing
// the flag in the place of the pointer has to be avoided.
int TDBLORVIKConfig::DeleteKeyedRows(dac::Query& q, int Key, int SubKey, const std::string& Ident, int InModulKey,
                                     const std::string* pFilter, bool All) {
  return rows_.DeleteKeyedRows(q, Key, SubKey, Ident, InModulKey, pFilter, All);
}

// ---------------------------------------------------------------- filters

void TDBLORVIKConfig::ReadFilterStringList(int FilterUser, int FilterUserGroup, int IdentNo, std::string& IdentStr,
                                           std::vector<std::string>& EdList, int InModulKey) {
  // IdentStr is a reference that can be changed, so the call may hand back a name; pass a variable
  // whose old content is not needed. User and group are given separately here, while writing and
  // deleting take one filter level.
  filters_.ReadFilterStringList(FilterUser, FilterUserGroup, IdentNo, IdentStr, EdList, InModulKey);
}

// Both strings and list are const: the caller's filter is not altered, in contrast to the read
// above.
void TDBLORVIKConfig::WriteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                                            const std::vector<std::string>& EdList, int InModulKey) {
  filters_.WriteFilterStringList(FilterLevel, IdentNo, IdentStr, EdList, InModulKey);
}

void TDBLORVIKConfig::DeleteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                                             int InModulKey) {
  filters_.DeleteFilterStringList(FilterLevel, IdentNo, IdentStr, InModulKey);
}

int TDBLORVIKConfig::GetMaxFilterIdent() { return filters_.GetMaxFilterIdent(); }

// Reads the whole list in one call. The First and Next pair below gives the same kind of
// information one filter at a time, without a list object.
int TDBLORVIKConfig::GetFilters(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey) {
  return filters_.GetFilters(FilterObjList, InclKonfUser, InModulKey);
}

int TDBLORVIKConfig::GetFiltersComplete(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey) {
  return filters_.GetFiltersComplete(FilterObjList, InclKonfUser, InModulKey);
}

// Starts a walk through the filters. GetNextFilter receives neither module nor InclKonfUser, so
// the selection made here lives on in the store. Call this first, and do not start another walk
// before the current one is finished.
int TDBLORVIKConfig::GetFirstFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                    int& GroupKey, bool InclKonfUser, int InModulKey) {
  return filters_.GetFirstFilter(FilterLevel, FilterIdent, FilterName, Userkey, GroupKey, InclKonfUser, InModulKey);
}

// Continues the walk of GetFirstFilter and overwrites all output arguments; a caller that needs
// the previous filter must copy it before.
int TDBLORVIKConfig::GetNextFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                   int& GroupKey) {
  return filters_.GetNextFilter(FilterLevel, FilterIdent, FilterName, Userkey, GroupKey);
}

// Like GetFirstFilter, but hands out the definition lines instead of the group key. Continue with
// GetNextFilterComplete, not with the plain form, which would leave FilterDefList as it was.
int TDBLORVIKConfig::GetFirstFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                            std::vector<std::string>* FilterDefList, bool InclKonfUser,
                                            int InModulKey) {
  return filters_.GetFirstFilterComplete(FilterLevel, FilterIdent, FilterName, Userkey, FilterDefList,
                                         InclKonfUser, InModulKey);
}

int TDBLORVIKConfig::GetNextFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                           std::vector<std::string>* FilterDefList) {
  return filters_.GetNextFilterComplete(FilterLevel, FilterIdent, FilterName, Userkey, FilterDefList);
}

// ---------------------------------------------------------------- quick filters

void TDBLORVIKConfig::ReadQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                                std::vector<std::string>& EdList, int InModulKey, int UserKey_In,
                                                int GroupKey_In) {
  // Here the user key comes before the group key. The stored queries further down take the group
  // first, so copied argument lists need care.
  quickFilters_.ReadQuickFilterStringList(IdentNo, IdentStr, EdList, InModulKey, UserKey_In, GroupKey_In);
}

// Same arguments as the read, but with a bool as the answer. EdList is a changeable reference here
// too, so a call made only to ask should pass a list that may be overwritten.
bool TDBLORVIKConfig::IsQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                              std::vector<std::string>& EdList, int InModulKey, int UserKey_In,
                                              int GroupKey_In) {
  return quickFilters_.IsQuickFilterStringList(IdentNo, IdentStr, EdList, InModulKey, UserKey_In, GroupKey_In);
}

void TDBLORVIKConfig::WriteQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                                 const std::vector<std::string>& EdList, int InModulKey, int UserKey_In,
                                                 int GroupKey_In) {
  quickFilters_.WriteQuickFilterStringList(IdentNo, IdentStr, EdList, InModulKey, UserKey_In, GroupKey_In);
}

// Needs the same user and group keys as the write. With other keys it addresses a different
// level's filter of the same name.
void TDBLORVIKConfig::DeleteQuickFilterStringList(int IdentNo, const std::string& IdentStr, int InModulKey,
                                                  int UserKey_In, int GroupKey_In) {
  quickFilters_.DeleteQuickFilterStringList(IdentNo, IdentStr, InModulKey, UserKey_In, GroupKey_In);
}

int TDBLORVIKConfig::GetQuickFilters(TFilterObjList* FilterObjList, int InModulKey) {
  return quickFilters_.GetQuickFilters(FilterObjList, InModulKey);
}

// The plain walk returns only number and name. Where the owner of a filter matters, the Ext form
// has to be used, since the keys cannot be recovered afterwards.
int TDBLORVIKConfig::GetFirstQuickFilter(int& FilterIdent, std::string& FilterName, int InModulKey) {
  return quickFilters_.GetFirstQuickFilter(FilterIdent, FilterName, InModulKey);
}

int TDBLORVIKConfig::GetNextQuickFilter(int& FilterIdent, std::string& FilterName) {
  return quickFilters_.GetNextQuickFilter(FilterIdent, FilterName);
}

int TDBLORVIKConfig::GetQuickFiltersExt(TFilterObjList* FilterObjList, int GroupNo, int InModulKey,
                                        bool IncludeKonfUser) {
  return quickFilters_.GetQuickFiltersExt(FilterObjList, GroupNo, InModulKey, IncludeKonfUser);
}

// Hands out the group key before the user key, the reverse of GetFirstFilter. Both are int
// references, so the compiler does not notice a mix-up.
int TDBLORVIKConfig::GetFirstQuickFilterExt(int GroupNo, int& FilterIdent, std::string& FilterName, int& GroupKeyOut,
                                            int& UserKeyOut, int InModulKey, bool IncludeKonfUser) {
  return quickFilters_.GetFirstQuickFilterExt(GroupNo, FilterIdent, FilterName, GroupKeyOut, UserKeyOut, InModulKey,
                                              IncludeKonfUser);
}

// Group and module are fixed by the First call and are not passed again; to change them, start a
// new walk.
int TDBLORVIKConfig::GetNextQuickFilterExt(int& FilterIdent, std::string& FilterName, int& GroupKeyOut,
                                           int& UserKeyOut) {
  return quickFilters_.GetNextQuickFilterExt(FilterIdent, FilterName, GroupKeyOut, UserKeyOut);
}

// ---------------------------------------------------------------- stored queries

void TDBLORVIKConfig::ReadQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                      std::string& QueryString, int InModulKey) {
  // QueryString is the output. Group comes before user here, and DBID is part of what identifies
  // the query, so the same name can be asked for under different DBID values.
  queries_.ReadQueryString(GroupNo, UserNo, IdentNo, IdentStr, DBID, QueryString, InModulKey);
}

// Takes no user number, while reading, renaming and deleting do. The caller cannot name the user
// whose query is written.
void TDBLORVIKConfig::WriteQueryString(int GroupNo, int IdentNo, const std::string& IdentStr, int DBID,
                                       const std::string& QueryString, int InModulKey) {
  queries_.WriteQueryString(GroupNo, IdentNo, IdentStr, DBID, QueryString, InModulKey);
}

// Hands on a name but no query text, so it is not a substitute for WriteQueryString.
void TDBLORVIKConfig::WriteQueryName(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                     int InModulKey) {
  queries_.WriteQueryName(GroupNo, UserNo, IdentNo, IdentStr, DBID, InModulKey);
}

int TDBLORVIKConfig::DeleteQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                       int InModulKey) {
  return queries_.DeleteQueryString(GroupNo, UserNo, IdentNo, IdentStr, DBID, InModulKey);
}

int TDBLORVIKConfig::GetQuerys(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey) {
  return queries_.GetQuerys(QueryObjList, GroupNo, DBID, InModulKey);
}

// GroupNo selects, GroupNoOut reports the group of the query found; the two may differ, so use the
// output when reading or deleting that query later.
int TDBLORVIKConfig::GetFirstQuery(int GroupNo, int& GroupNoOut, int& QueryIdent, std::string& QueryName, int DBID,
                                   int InModulKey) {
  return queries_.GetFirstQuery(GroupNo, GroupNoOut, QueryIdent, QueryName, DBID, InModulKey);
}

// DBID must be passed again, unlike group and module. Use the value given to GetFirstQuery, or the
// walk changes its terms halfway.
int TDBLORVIKConfig::GetNextQuery(int& GroupNoOut, int& QueryIdent, std::string& QueryName, int DBID) {
  return queries_.GetNextQuery(GroupNoOut, QueryIdent, QueryName, DBID);
}

int TDBLORVIKConfig::GetQuerysComplete(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey) {
  return queries_.GetQuerysComplete(QueryObjList, GroupNo, DBID, InModulKey);
}

// Adds the user number and the query text to what GetFirstQuery gives. With group and user known,
// a hit can be addressed exactly in ReadQueryString or DeleteQueryString.
int TDBLORVIKConfig::GetFirstQueryComplete(int GroupNo, int& GroupNoOut, int& UserNoOut, int& QueryIdent,
                                           std::string& QueryName, std::string& QueryString, int DBID, int InModulKey) {
  return queries_.GetFirstQueryComplete(GroupNo, GroupNoOut, UserNoOut, QueryIdent, QueryName, QueryString, DBID,
                                        InModulKey);
}

int TDBLORVIKConfig::GetNextQueryComplete(int& GroupNoOut, int& UserNoOut, int& QueryIdent, std::string& QueryName,
                                          std::string& QueryString, int DBID) {
  return queries_.GetNextQueryComplete(GroupNoOut, UserNoOut, QueryIdent, QueryName, QueryString, DBID);
}

// ---------------------------------------------------------------- output-point assignments

int TDBLORVIKConfig::FindAusgabepunktZuordnung(const std::string& ConfName, std::string& Q_Value, int InModulKey) {
  return outputPoints_.FindAusgabepunktZuordnung(ConfName, Q_Value, InModulKey);
}

// Runs the same store method as the _EXT form below, so both fill the list identically, and a
// change to that method affects both.
int TDBLORVIKConfig::GetAusgabepunktZuordnungs(TAGPZOObjList* AGPZOObjList, int InModulKey) {
  return outputPoints_.GetAusgabepunktZuordnungs_EXT(AGPZOObjList, InModulKey);
}

int TDBLORVIKConfig::GetAusgabepunktZuordnungs_EXT(TAGPZOObjList* AGPZOObjList, int InModulKey) {
  return outputPoints_.GetAusgabepunktZuordnungs_EXT(AGPZOObjList, InModulKey);
}

// The store also reports a strategy key, which this form drops into a local variable. The walk
// itself is the one of the _EXT form.
int TDBLORVIKConfig::GetFirstAusgabepunktZuordnung(std::string& ConfName, int InModulKey) {
  int strat = 0;
  return outputPoints_.GetFirstAusgabepunktZuordnung_EXT(ConfName, strat, InModulKey);
}

// Uses the same position in the store as the _EXT form, so the two must not be used for separate
// walks at the same time.
int TDBLORVIKConfig::GetNextAusgabepunktZuordnung(std::string& ConfName) {
  int strat = 0;
  return outputPoints_.GetNextAusgabepunktZuordnung_EXT(ConfName, strat);
}

int TDBLORVIKConfig::GetFirstAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey, int InModulKey) {
  return outputPoints_.GetFirstAusgabepunktZuordnung_EXT(ConfName, StratKey, InModulKey);
}

int TDBLORVIKConfig::GetNextAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey) {
  return outputPoints_.GetNextAusgabepunktZuordnung_EXT(ConfName, StratKey);
}

// ---------------------------------------------------------------- uploads

bool TDBLORVIKConfig::ReadUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                      std::string& result) {
  // The bool tells whether a value was found, which the text alone cannot: a stored value may
  // equal Default. ReadUploadString below gives up this distinction.
  return uploads_.ReadUploadValue(Key, SubKey, Ident, Default, result);
}

void TDBLORVIKConfig::WriteUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Value) {
  uploads_.WriteUploadValue(Key, SubKey, Ident, Value);
}

int TDBLORVIKConfig::GetUploadConfigNames(TUploadObjList* UploadObjList, int LorvikTool) {
  return uploads_.GetUploadConfigNames(UploadObjList, LorvikTool);
}

// The tool is passed again to GetNextUploadConfigName. It has to be the same in both calls, or the
// walk mixes the configurations of two tools.
int TDBLORVIKConfig::GetFirstUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey, int LorvikTool) {
  return uploads_.GetFirstUploadConfigName(UploadConfigName, UploadConfigKey, LorvikTool);
}

int TDBLORVIKConfig::GetNextUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey, int LorvikTool) {
  return uploads_.GetNextUploadConfigName(UploadConfigName, UploadConfigKey, LorvikTool);
}

// The key is returned through the reference and the return value is a code, so check the code
// before using the key.
int TDBLORVIKConfig::FindUploadConfigName(const std::string& UploadConfigName, int& UploadConfigKey) {
  return uploads_.FindUploadConfigName(UploadConfigName, UploadConfigKey);
}

int TDBLORVIKConfig::GetUploadConfigChilds(TUploadChildObjList* UploadChildObjList, int UploadConfigKey) {
  return uploads_.GetUploadConfigChilds(UploadChildObjList, UploadConfigKey);
}

// Walks the children of one configuration. The parent key is given only here;
// GetNextUploadConfigChild goes on with the parent chosen last.
int TDBLORVIKConfig::GetFirstUploadConfigChild(int UploadConfigKey, int& UploadChildKey) {
  return uploads_.GetFirstUploadConfigChild(UploadConfigKey, UploadChildKey);
}

int TDBLORVIKConfig::GetNextUploadConfigChild(int& UploadChildKey) {
  return uploads_.GetNextUploadConfigChild(UploadChildKey);
}

// The module key is accepted but not used: calls with different modules read the same value.
std::string TDBLORVIKConfig::ReadUploadString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                              int /*InModulKey*/) {
  std::string result;
  // Not found, result holds Default: that is the answer.
  (void)uploads_.ReadUploadValue(Key, SubKey, Ident, Default, result);
  return result;
}

// Ignores the module key as the read does, so a write made for one module is seen by all. Using
// the key in only one of the two would make written values impossible to find.
void TDBLORVIKConfig::WriteUploadString(int Key, int SubKey, const std::string& Ident, const std::string& Value,
                                        int /*InModulKey*/) {
  uploads_.WriteUploadValue(Key, SubKey, Ident, Value);
}

// The property objects are held by unique_ptr inside the caller's vector, so they live and die
// with it. Raw pointers taken from it are invalid once the vector is cleared.
int TDBLORVIKConfig::LoadUploadStrings(int Key, int SubKey,
                                       std::vector<std::pair<std::string, std::unique_ptr<TUploadPropObj>>>* Strings) {
  return uploads_.LoadUploadStrings(Key, SubKey, Strings);
}

// The subkeys to keep are passed as one string, not as a vector; all subkeys of Key outside it are
// meant to go, so the list must be complete before the call.
int TDBLORVIKConfig::ClearUploadString(int Key, const std::string& ExcludeSubKeyList) {
  return uploads_.ClearUploadString(Key, ExcludeSubKeyList);
}

// The new key comes back in Key, the return value is a code.
int TDBLORVIKConfig::GetNewUploadConfigKey(int& Key) { return uploads_.GetNewUploadConfigKey(Key); }

void TDBLORVIKConfig::RefreshADOUpload() { uploads_.RefreshADOUpload(); }

// ---------------------------------------------------------------- save lists

bool TDBLORVIKConfig::WriteGraphicSaveList(bool error_newlist) { return saveLists_.Write(GraphicSaver, error_newlist); }

// The graphic and the system list share one Write and differ only in the saver passed. A change to
// Write therefore applies to both, and mixing up the savers would write the wrong list.
bool TDBLORVIKConfig::WriteSystemSaveList(bool error_newlist) { return saveLists_.Write(SystemSaver, error_newlist); }

// OpenDB calls this before the system replay, and only while the database is online. The saver
// must be the one used for writing, so that files are read back in the form they were written.
void TDBLORVIKConfig::ReplayGraphicSaveFiles() { saveLists_.Replay(GraphicSaver); }

void TDBLORVIKConfig::ReplaySystemSaveFiles() { saveLists_.Replay(SystemSaver); }

// ---------------------------------------------------------------- global users

int TDBLORVIKConfig::GetUserKeyOverGlobalUserKey(int G_UserKey) {
  // The way back from a global user key to the local one; OpenDB goes the other way when it
  // derives FG_UserKey from FUserKey.
  return globalUsers_.GetUserKeyOverGlobalUserKey(G_UserKey);
}

// OpenDB calls the store directly and turns its outcome into a dialog and a code. Here the caller
// has to judge it: false with an empty GError is not an error there. FG_UserKey is not renewed by
// this call.
bool TDBLORVIKConfig::MakeGlobalUsers(std::string& GError) { return globalUsers_.MakeGlobalUsers(GError); }

void TDBLORVIKConfig::MakeLocalCryptCopy() { globalUsers_.MakeLocalCryptCopy(); }

}  // namespace lorvik
