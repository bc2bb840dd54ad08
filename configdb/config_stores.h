// The stores of the configuration database, one per table family, each over the shared session:
// keyed rows, levelled settings and menus (LORVIK_SYSTEM, LORVIK_GRAPHICS), filters, quick
// filters, stored queries, output points (SAVE_RESULTS), uploads, the save lists and global users.
// TDBLORVIKConfig puts them behind one interface.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "configdb/config_session.h"

namespace lorvik {

// The lines of a CR LF separated value (a last line without CR LF counts; no empty tail).
[[nodiscard]] std::vector<std::string> SplitRowLines(const std::string& value);

// Rows keyed by (key, subkey, entry) of one prepared query; the value is column 9. With List,
// the value is a list of CR LF separated lines.
class TConfigKeyedRows {
 public:
  explicit TConfigKeyedRows(TConfigSession& s) : s_(s) {}
  [[nodiscard]] bool ReadKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                  const std::string& Default, int InModulKey, std::string& result,
                                  std::vector<std::string>* List, bool OnlyKey, const std::string* pFilter);
  // An empty Value without List deletes the row.
  void WriteKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident, const std::string& Value,
                     int InModulKey, const std::vector<std::string>* List, const std::string* pFilter);
  // 0; -20007 offline; -1 when the delete raised.
  [[nodiscard]] int DeleteKeyedRows(dac::Query& q, int Key, int SubKey, const std::string& Ident, int InModulKey,
                                    const std::string* pFilter, bool All);

 private:
  TConfigSession& s_;
};

// Levelled settings of LORVIK_SYSTEM (system) and LORVIK_GRAPHICS (graphic): read at the
// user, then the group, then the general level; and the menu rows of LORVIK_SYSTEM.
class TConfigSettingsStore {
 public:
  TConfigSettingsStore(TConfigSession& s, TConfigKeyedRows& rows) : s_(s), rows_(rows) {}

  [[nodiscard]] std::string ReadSystemString(int Key, const std::string& Ident, const std::string& Default,
                                             int InModulKey, int InUserKey, int InGroupKey, int InSubKey,
                                             bool ignoresavelist);
  void WriteSystemString(int Key, const std::string& Ident, const std::string& Value, const std::string& DefaultForRead,
                         int InModulKey, int InUserKey, int InGroupKey, int InSubKey);
  [[nodiscard]] bool ReadGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                       int InModulKey, int InUserKey, std::string* pResultStr, bool ignoresavelist);
  void WriteGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Value, int InModulKey);
  void DeleteGraphicString(int Key, int SubKey, const std::string& Ident, int InModulKey);
  [[nodiscard]] int ReadSystemIdentList(int Key, int SubKey, TSysIdentList* IdentList, int InModulKey, int InUserKey,
                                        int InGroupKey, bool Add_U_G_Keys);
  [[nodiscard]] int DeleteSystemString(int Key, const std::string& Ident, int InModulKey, int InUserKey, int InGroupKey,
                                       int InSubKey);
  void DeleteSystemStrings(int Key, int InModulKey, int InUserKey, int InGroupKey, int InSubKey);
  [[nodiscard]] std::string ReadMenuString(int Key, const std::string& Ident, const std::string& Default,
                                           int InModulKey, int InGroupKey, uint32_t InProductKey);
  void WriteMenuString(int Key, const std::string& Ident, const std::string& Value, int InModulKey, int InGroupKey,
                       uint32_t InProductKey);
  void RefreshSystemQuerys(bool QF);
  TReadLevel ReadLevel() const { return FReadLevel; }
  // The distinct (key, entry) pairs the levelled reads asked for.
  const TEntryObjList& EntryList() const { return FEntryList; }

  // Writes one setting through the system (ADOLORVIK_SYSTEMMODUL) or graphic
  // (ADOLORVIK_GRAPHICSMODUL) queries: the query written through, nullptr when nothing was
  // written; `failed` tells a failure apart.
  dac::Query* WriteLevelledString(dac::Query& QM, int Key, const std::string& Ident, const std::string& Value,
                                  const std::string& DefaultForRead, int InModulKey, int InUserKey, int InGroupKey,
                                  int InSubKey, bool* failed = nullptr);

 private:
  std::string SettingFilter(int Key, int SubKey, const std::string& Ident, int InModulKey, bool graphics) const;
  bool ReadLevelledString(dac::Query& QU, dac::Query& QG, dac::Query& QA, int Key, const std::string& Ident,
                          int InModulKey, int InUserKey, int InGroupKey, int InSubKey, std::string& result);
  bool FindRow(dac::Query& q, TReadLevel level, std::string& result);
  // The user, group and general queries of system or graphic settings.
  std::vector<dac::Query*> LevelQueries(bool graphics) const;
  // Deletes the graphic row of the current user or save level; errors reach the caller.
  void DeleteGraphicRow(dac::Query& q, int Key, int SubKey, const std::string& Ident, int InModulKey);
  using ReadKey = std::tuple<int, int, int, std::string>;  // key, subkey, module, entry
  void RememberReadValue(const ReadKey& k, const std::string& v) { ReadList[k] = v; }
  // The remembered values of the session's queries no longer hold after a delete.
  void ForgetAfterDelete();

  TConfigSession& s_;
  TConfigKeyedRows& rows_;
  TReadLevel FReadLevel = rlNone;
  TEntryObjList FEntryList;
  std::map<ReadKey, std::string> ReadList;
};

// Filters (LORVIK_FILTERS): lists of a user and group, and the walks over them.
class TConfigFilterStore {
 public:
  TConfigFilterStore(TConfigSession& s, TConfigKeyedRows& rows) : s_(s), rows_(rows) {}
  void ReadFilterStringList(int FilterUser, int FilterUserGroup, int IdentNo, std::string& IdentStr,
                            std::vector<std::string>& EdList, int InModulKey);
  void WriteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                             const std::vector<std::string>& EdList, int InModulKey);
  void DeleteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr, int InModulKey);
  [[nodiscard]] int GetMaxFilterIdent();
  [[nodiscard]] int GetFilters(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey);
  [[nodiscard]] int GetFiltersComplete(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey);
  [[nodiscard]] int GetFirstFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                   int& GroupKey, bool InclKonfUser, int InModulKey);
  [[nodiscard]] int GetNextFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                  int& GroupKey);
  [[nodiscard]] int GetFirstFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                           std::vector<std::string>* FilterDefList, bool InclKonfUser, int InModulKey);
  [[nodiscard]] int GetNextFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                          std::vector<std::string>* FilterDefList);

 private:
  TConfigSession& s_;
  TConfigKeyedRows& rows_;
};

// Quick filters (LORVIK_QUICKFILTERS) of a user and group; a key of -1 leaves that level out.
class TConfigQuickFilterStore {
 public:
  TConfigQuickFilterStore(TConfigSession& s, TConfigKeyedRows& rows) : s_(s), rows_(rows) {}
  void ReadQuickFilterStringList(int IdentNo, const std::string& IdentStr, std::vector<std::string>& EdList,
                                 int InModulKey, int UserKey_In, int GroupKey_In);
  [[nodiscard]] bool IsQuickFilterStringList(int IdentNo, const std::string& IdentStr, std::vector<std::string>& EdList,
                                             int InModulKey, int UserKey_In, int GroupKey_In);
  void WriteQuickFilterStringList(int IdentNo, const std::string& IdentStr, const std::vector<std::string>& EdList,
                                  int InModulKey, int UserKey_In, int GroupKey_In);
  void DeleteQuickFilterStringList(int IdentNo, const std::string& IdentStr, int InModulKey, int UserKey_In,
                                   int GroupKey_In);
  [[nodiscard]] int GetQuickFilters(TFilterObjList* FilterObjList, int InModulKey);
  [[nodiscard]] int GetFirstQuickFilter(int& FilterIdent, std::string& FilterName, int InModulKey);
  [[nodiscard]] int GetNextQuickFilter(int& FilterIdent, std::string& FilterName);
  [[nodiscard]] int GetQuickFiltersExt(TFilterObjList* FilterObjList, int GroupNo, int InModulKey,
                                       bool IncludeKonfUser);
  [[nodiscard]] int GetFirstQuickFilterExt(int GroupNo, int& FilterIdent, std::string& FilterName, int& GroupKeyOut,
                                           int& UserKeyOut, int InModulKey, bool IncludeKonfUser);
  [[nodiscard]] int GetNextQuickFilterExt(int& FilterIdent, std::string& FilterName, int& GroupKeyOut, int& UserKeyOut);

 private:
  // Reads the list of another user or group through the quick-filter query, its parameters put
  // back afterwards: what ReadQuickFilterStringList and IsQuickFilterStringList share.
  void ReadSwitched(int IdentNo, const std::string& IdentStr, std::vector<std::string>& EdList, int InModulKey,
                    int UserKey_In, int GroupKey_In, bool leaveLevelsOut);

  // Runs a write or delete of a list as UserKey_In and GroupKey_In when either is 0 or more
  // (withGroup: the group becomes the current group too), the current keys and the query's
  // parameters put back afterwards. The filter handed on is the duty filter's (a group has one).
  void AsOwner(int IdentNo, const std::string& IdentStr, int UserKey_In, int GroupKey_In, bool withGroup,
               const std::function<void(dac::Query&, const std::string*)>& op);

  TConfigSession& s_;
  TConfigKeyedRows& rows_;
};

// Stored queries (LORVIK_QUERIES).
class TConfigQueryStore {
 public:
  TConfigQueryStore(TConfigSession& s, TConfigKeyedRows& rows) : s_(s), rows_(rows) {}
  void ReadQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                       std::string& QueryString, int InModulKey);
  void WriteQueryString(int GroupNo, int IdentNo, const std::string& IdentStr, int DBID, const std::string& QueryString,
                        int InModulKey);
  void WriteQueryName(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID, int InModulKey);
  [[nodiscard]] int DeleteQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                      int InModulKey);
  [[nodiscard]] int GetQuerys(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey);
  [[nodiscard]] int GetFirstQuery(int GroupNo, int& GroupNoOut, int& QueryIdent, std::string& QueryName, int DBID,
                                  int InModulKey);
  [[nodiscard]] int GetNextQuery(int& GroupNoOut, int& QueryIdent, std::string& QueryName, int DBID);
  [[nodiscard]] int GetQuerysComplete(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey);
  [[nodiscard]] int GetFirstQueryComplete(int GroupNo, int& GroupNoOut, int& UserNoOut, int& QueryIdent,
                                          std::string& QueryName, std::string& QueryString, int DBID, int InModulKey);
  [[nodiscard]] int GetNextQueryComplete(int& GroupNoOut, int& UserNoOut, int& QueryIdent, std::string& QueryName,
                                         std::string& QueryString, int DBID);

 private:
  void QueriesParamSwitch(int UserNo, int GroupNo, int InModulKey, int DBID);
  int FirstQuery(int GroupNo, int DBID, int InModulKey, const std::function<void(dac::Query&)>& fill);

  TConfigSession& s_;
  TConfigKeyedRows& rows_;
};

// Output-point assignments (rows of SAVE_RESULTS whose CONFTYPE is empty or 0).
class TConfigOutputPointStore {
 public:
  explicit TConfigOutputPointStore(TConfigSession& s) : s_(s) {}
  [[nodiscard]] int FindAusgabepunktZuordnung(const std::string& ConfName, std::string& Q_Value, int InModulKey);
  [[nodiscard]] int GetAusgabepunktZuordnungs_EXT(TAGPZOObjList* AGPZOObjList, int InModulKey);
  [[nodiscard]] int GetFirstAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey, int InModulKey);
  [[nodiscard]] int GetNextAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey);

 private:
  void SaveResultModulParam(int InModulKey);

  TConfigSession& s_;
};

// Upload configurations (LORVIK_UPLOAD).
class TConfigUploadStore {
 public:
  explicit TConfigUploadStore(TConfigSession& s) : s_(s) {}
  [[nodiscard]] bool ReadUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                     std::string& result);
  void WriteUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Value);
  [[nodiscard]] int GetUploadConfigNames(TUploadObjList* UploadObjList, int LorvikTool);
  [[nodiscard]] int GetFirstUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey, int LorvikTool);
  [[nodiscard]] int GetNextUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey, int LorvikTool);
  [[nodiscard]] int FindUploadConfigName(const std::string& UploadConfigName, int& UploadConfigKey);
  [[nodiscard]] int GetUploadConfigChilds(TUploadChildObjList* UploadChildObjList, int UploadConfigKey);
  [[nodiscard]] int GetFirstUploadConfigChild(int UploadConfigKey, int& UploadChildKey);
  [[nodiscard]] int GetNextUploadConfigChild(int& UploadChildKey);
  [[nodiscard]] int LoadUploadStrings(int Key, int SubKey,
                                      std::vector<std::pair<std::string, std::unique_ptr<TUploadPropObj>>>* Strings);
  [[nodiscard]] int ClearUploadString(int Key, const std::string& ExcludeSubKeyList);
  [[nodiscard]] int GetNewUploadConfigKey(int& Key);
  void RefreshADOUpload();

 private:
  TConfigSession& s_;
};

// The save lists: pending settings written to the database, or to a private save file while it
// is offline, and the save files of earlier runs replayed.
class TConfigSaveLists {
 public:
  TConfigSaveLists(TConfigSession& s, TConfigSettingsStore& settings) : s_(s), settings_(settings) {}
  // True when every pending setting reached the database (or the save file, when asked).
  template <class Saver>
  [[nodiscard]] bool Write(Saver& saver, bool error_newlist);
  // Every save file of the saver's kind in the session's folder, under the user and group its
  // name gives; a file is deleted once all of it was written.
  template <class Saver>
  void Replay(Saver& saver);

 private:
  TConfigSession& s_;
  TConfigSettingsStore& settings_;
};

// Global users: the link of every local user to a user of the global database.
class TConfigGlobalUsers {
 public:
  explicit TConfigGlobalUsers(TConfigSession& s) : s_(s) {}
  [[nodiscard]] int GetUserKeyOverGlobalUserKey(int G_UserKey);
  [[nodiscard]] bool MakeGlobalUsers(std::string& GError);
  void MakeLocalCryptCopy();

 private:
  TConfigSession& s_;
};

}  // namespace lorvik
