// The configuration database: its local ("CONFIG") and global ("G_CONFIG") connections, the
// prepared queries, the current keys, keyed settings with their read levels, and the save lists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "configdb/kokosaver.h"
#include "core/config_defaults.h"
#include "db/config_db_objects.h"
#include "db/db_log.h"
#include "db/db_connection.h"
#include "db/table_names.h"
#include "platform/dac/query.h"

namespace lorvik {

// The system's general failure and invalid-argument codes.
inline constexpr int kEFail = static_cast<int>(0x80004005u);
inline constexpr int kEInvalidArg = static_cast<int>(0x80070057u);

enum TReadLevel { rlNone, rlUser, rlUserGroup, rlConfigUser };

// One object per program run, used from one thread. Create, OpenDB, the operations, CloseDB.
class TDBLORVIKConfig {
 public:
  // Opens the local connection (role 2) from ConfigConnectionString, or from the ini file when
  // it is empty; only when that worked (rc 0) the global one (role 10) from the ini file.
  // rc: the connection layer's OpenDB result.
  TDBLORVIKConfig(const std::string& p_Ini_FilePath, const std::string& ConfigConnectionString, int logintimeout,
                  bool Debug_Mode, TConnTXTModulBasis* ConnTXTModul, int& rc);
  ~TDBLORVIKConfig();
  TDBLORVIKConfig(const TDBLORVIKConfig&) = delete;
  TDBLORVIKConfig& operator=(const TDBLORVIKConfig&) = delete;

  // 0; -1 when a step raised (both connections then go through SetDBOffline).
  int OpenDB(int InUserKey, int InGroupKey, int InCompanyKey, int InModulKey, bool InServerMode,
             const std::string& INReadOnlyWarning);
  // 0, or 1 when disconnecting raised.
  int CloseDB();

  bool CheckON() const;
  bool GCheckON() const;
  bool CheckDBOffline() const;
  bool GCheckDBOffline() const;
  bool CheckDatabaseAvail();
  bool GCheckDatabaseAvail();
  const std::string& GetConnectionString() const { return FConnectionString; }
  const std::string& GetGConnectionString() const { return FGConnectionString; }
  int DatabaseType() const;
  void SetDBOffline(int exceptionType, const std::exception* e);
  // Runs a statement when online; errors reach the caller.
  void Execute(const std::string& SQLStr);
  void GExecute(const std::string& SQLStr);
  bool CheckConsistency(std::vector<std::string>& missingFields);
  bool CheckConsistency(std::string& errorStrings);

  // Current keys. The setters keep the query parameters in step.
  int UserKey() const { return FUserKey; }
  void SetUserKey(int V);
  int GroupKey() const { return FGroupKey; }
  void SetGroupKey(int V);
  int SystemGroupKey() const { return FSystemGroupKey; }
  void SetSystemGroupKey(int V);
  int CompanyKey() const { return FCompanyKey; }
  void SetCompanyKey(int V);
  int ModulKey() const { return FModulKey; }
  void SetModulKey(int V);
  int ContextKey() const { return FContextKey; }
  void SetContextKey(int V) { FContextKey = V; }
  int ContextSubKey() const { return FContextSubKey; }
  void SetContextSubKey(int V) { FContextSubKey = V; }
  int SaveUserKey() const { return FSaveUserKey; }
  void SetSaveUserKey(int V);
  int SaveGroupKey() const { return FSaveGroupKey; }
  void SetSaveGroupKey(int V);
  const std::string& SaveUserKeyName() const { return FSaveUserKeyName; }
  const std::string& SaveGroupKeyName() const { return FSaveGroupKeyName; }
  int SaveUserKeyGroup() const { return FSaveUserKeyGroup; }
  bool LetOpen() const { return ILetOpen > 0; }
  void SetLetOpen(bool v) { ChangeLetOpen(v); }
  int LetOpenCount() const { return ILetOpen; }
  bool KoKoSaveNow() const { return GraphicSaver.SaveNow && SystemSaver.SaveNow; }
  void SetKoKoSaveNow(bool v) { GraphicSaver.SaveNow = SystemSaver.SaveNow = v; }
  bool KoKoSystemSaveNow() const { return SystemSaver.SaveNow; }
  void SetKoKoSystemSaveNow(bool v) { SystemSaver.SaveNow = v; }
  bool ignore_user_settings() const { return Fignore_user_settings; }
  void set_ignore_user_settings(bool v) { Fignore_user_settings = v; }
  TReadLevel ReadLevel() const { return FReadLevel; }
  // USERGROUP of the user, -1 for none or a negative user; errors reach the caller.
  int FindGroupKey(int UserKey);
  int _CloseQuerys() { return ReleaseQuery(nullptr, true); }

  // Keyed settings.
  std::string ReadSystemString(int Key, const std::string& Ident, const std::string& Default, int InModulKey,
                               int InUserKey, int InGroupKey, int InSubKey, bool ignoresavelist = false);
  void WriteSystemString(int Key, const std::string& Ident, const std::string& Value,
                         const std::string& DefaultForRead, int InModulKey, int InUserKey, int InGroupKey,
                         int InSubKey);
  bool ReadGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                         int InModulKey, int InUserKey, std::string* pResultStr, bool ignoresavelist = false);
  void WriteGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Value, int InModulKey);
  // Errors reach the caller.
  void DeleteGraphicString(int Key, int SubKey, const std::string& Ident, int InModulKey);
  // 0; -1 when an identity list is missing or the query failed.
  int ReadSystemIdentList(int Key, int SubKey, TSysIdentList* IdentList, int InModulKey, int InUserKey,
                          int InGroupKey, bool Add_U_G_Keys);

  // 0; -20007 offline; -1 when the delete raised.
  int DeleteSystemString(int Key, const std::string& Ident, int InModulKey, int InUserKey, int InGroupKey,
                         int InSubKey);
  void DeleteSystemStrings(int Key, int InModulKey, int InUserKey, int InGroupKey, int InSubKey);
  // The most specific row of the group and product; Default when none, "" offline.
  std::string ReadMenuString(int Key, const std::string& Ident, const std::string& Default, int InModulKey,
                             int InGroupKey, uint32_t InProductKey);
  void WriteMenuString(int Key, const std::string& Ident, const std::string& Value, int InModulKey, int InGroupKey,
                       uint32_t InProductKey);

  // Keyed rows of one prepared query. With List, the value is a list of CR LF separated lines.
  bool ReadKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident, const std::string& Default,
                    int InModulKey, std::string& result, std::vector<std::string>* List, bool OnlyKey,
                    const std::string* pFilter);
  // An empty Value without List deletes the row.
  void WriteKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident, const std::string& Value,
                     int InModulKey, const std::vector<std::string>* List, const std::string* pFilter);
  // 0; -20007 offline; -1 when the delete raised.
  int DeleteKeyedRows(dac::Query& q, int Key, int SubKey, const std::string& Ident, int InModulKey,
                      const std::string* pFilter, bool All);
  bool ReadUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                       std::string& result);
  void WriteUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Value);

  // Filters: filter IdentNo of a user and group into EdList and its name into IdentStr.
  void ReadFilterStringList(int FilterUser, int FilterUserGroup, int IdentNo, std::string& IdentStr,
                            std::vector<std::string>& EdList, int InModulKey);
  void WriteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                             const std::vector<std::string>& EdList, int InModulKey);
  void DeleteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr, int InModulKey);
  // The highest filter number now stored, 0 for none; errors reach the caller.
  int GetMaxFilterIdent();

  // Filter walks: 0 a row, -1 none or the end, -20007 offline. The walk holds the connection
  // from its first row until a step returns non-zero.
  int GetFilters(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey);
  int GetFiltersComplete(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey);
  int GetFirstFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey, int& GroupKey,
                     bool InclKonfUser, int InModulKey);
  int GetNextFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey, int& GroupKey);
  int GetFirstFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                             std::vector<std::string>* FilterDefList, bool InclKonfUser, int InModulKey);
  int GetNextFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                            std::vector<std::string>* FilterDefList);

  // Quick filters of a user and group; a key of -1 leaves that level out.
  void ReadQuickFilterStringList(int IdentNo, const std::string& IdentStr, std::vector<std::string>& EdList,
                                 int InModulKey, int UserKey_In, int GroupKey_In);
  // True when the stored list has a line that is not empty, or more than one line.
  bool IsQuickFilterStringList(int IdentNo, const std::string& IdentStr, std::vector<std::string>& EdList,
                               int InModulKey, int UserKey_In, int GroupKey_In);
  void WriteQuickFilterStringList(int IdentNo, const std::string& IdentStr, const std::vector<std::string>& EdList,
                                  int InModulKey, int UserKey_In, int GroupKey_In);
  void DeleteQuickFilterStringList(int IdentNo, const std::string& IdentStr, int InModulKey, int UserKey_In,
                                   int GroupKey_In);
  int GetQuickFilters(TFilterObjList* FilterObjList, int InModulKey);
  int GetFirstQuickFilter(int& FilterIdent, std::string& FilterName, int InModulKey);
  int GetNextQuickFilter(int& FilterIdent, std::string& FilterName);
  int GetQuickFiltersExt(TFilterObjList* FilterObjList, int GroupNo, int InModulKey, bool IncludeKonfUser);
  int GetFirstQuickFilterExt(int GroupNo, int& FilterIdent, std::string& FilterName, int& GroupKeyOut,
                             int& UserKeyOut, int InModulKey, bool IncludeKonfUser);
  int GetNextQuickFilterExt(int& FilterIdent, std::string& FilterName, int& GroupKeyOut, int& UserKeyOut);

  // Stored queries.
  void ReadQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                       std::string& QueryString, int InModulKey);
  // An empty QueryString deletes the query.
  void WriteQueryString(int GroupNo, int IdentNo, const std::string& IdentStr, int DBID,
                        const std::string& QueryString, int InModulKey);
  void WriteQueryName(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID, int InModulKey);
  // 0; -20007 offline; -1 when the delete raised.
  int DeleteQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                        int InModulKey);
  int GetQuerys(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey);
  int GetFirstQuery(int GroupNo, int& GroupNoOut, int& QueryIdent, std::string& QueryName, int DBID,
                    int InModulKey);
  int GetNextQuery(int& GroupNoOut, int& QueryIdent, std::string& QueryName, int DBID);
  int GetQuerysComplete(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey);
  int GetFirstQueryComplete(int GroupNo, int& GroupNoOut, int& UserNoOut, int& QueryIdent, std::string& QueryName,
                            std::string& QueryString, int DBID, int InModulKey);
  int GetNextQueryComplete(int& GroupNoOut, int& UserNoOut, int& QueryIdent, std::string& QueryName,
                           std::string& QueryString, int DBID);

  // Output-point assignments (rows of SAVE_RESULTS whose CONFTYPE is empty or 0).
  // 0 and its text; -1 none; -20007 offline. Names compare trimmed, without regard to case.
  int FindAusgabepunktZuordnung(const std::string& ConfName, std::string& Q_Value, int InModulKey);
  int GetAusgabepunktZuordnungs(TAGPZOObjList* AGPZOObjList, int InModulKey);
  int GetAusgabepunktZuordnungs_EXT(TAGPZOObjList* AGPZOObjList, int InModulKey);
  int GetFirstAusgabepunktZuordnung(std::string& ConfName, int InModulKey);
  int GetNextAusgabepunktZuordnung(std::string& ConfName);
  int GetFirstAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey, int InModulKey);
  int GetNextAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey);

  // Upload configurations.
  int GetUploadConfigNames(TUploadObjList* UploadObjList, int LorvikTool);
  int GetFirstUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey, int LorvikTool);
  int GetNextUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey, int LorvikTool);
  int FindUploadConfigName(const std::string& UploadConfigName, int& UploadConfigKey);
  int GetUploadConfigChilds(TUploadChildObjList* UploadChildObjList, int UploadConfigKey);
  int GetFirstUploadConfigChild(int UploadConfigKey, int& UploadChildKey);
  int GetNextUploadConfigChild(int& UploadChildKey);
  std::string ReadUploadString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                               int InModulKey);
  void WriteUploadString(int Key, int SubKey, const std::string& Ident, const std::string& Value, int InModulKey);
  // Appends one (Q_ENTRY, property) pair per row; 0 rows found, -1 none, a nil list or an error.
  int LoadUploadStrings(int Key, int SubKey,
                        std::vector<std::pair<std::string, std::unique_ptr<TUploadPropObj>>>* Strings);
  // Deletes the rows of configuration Key but the sub-keys of the comma-separated list.
  int ClearUploadString(int Key, const std::string& ExcludeSubKeyList);
  int GetNewUploadConfigKey(int& Key);
  void RefreshADOUpload();
  void RefreshSystemQuerys(bool QF);

  // Global users.
  int G_UserKey() const { return FG_UserKey; }
  int GetGlobalUserKey(int UserKey);
  int GetUserKeyOverGlobalUserKey(int G_UserKey);
  // Links every local user to a global user (GUID and global number); GError tells why not.
  bool MakeGlobalUsers(std::string& GError);
  void MakeLocalCryptCopy();
  int GDatabaseType() const;
  void GSetDBOffline(int exceptionType, const std::exception* e);
  // Name of the log the global-user messages go to, and the settings record that holds it.
  const sys_B_rec_t* p_sys_rec = nullptr;
  std::string GlobalUserLogName = "GLOBALUSER";
  // The global-user messages written, newest last (also without a settings record).
  std::vector<std::string> GlobalUserLog;

  // Users and groups as (number, name), filled by OpenDB.
  void FillUserList();
  void FillGroupList();
  const TEntryObjList& UserList() const { return FUserList; }
  const TEntryObjList& GroupList() const { return FGroupList; }
  // True when LORVIK_USER_ACCESS has the column UTC_OFFSET.
  bool UserAccessHasUtcOffset();
  bool UserAccess_UTC_Ex = false;

  // The read-only update option of the local connection.
  bool IsConnectionWriteProtected() const;
  bool ErrorMessageShown = false;
  // Oracle keep-alive; errors are swallowed.
  void Proc_RefreshORA();

  // Save lists.
  void KoKoClearList() {
    GraphicSaver.ClearList();
    SystemSaver.ClearList();
  }
  // True when every pending setting reached the database (or the save file, when asked).
  bool WriteGraphicSaveList(bool error_newlist);
  bool WriteSystemSaveList(bool error_newlist);
  void ReplayGraphicSaveFiles();
  void ReplaySystemSaveFiles();
  // The private folder of the save files.
  const std::string& TMPPath() const { return FTMPPath; }

  // ---- Strategies (Murend mode marks the default with STRATEGYCHANGED).
  // The setting of the current strategy; Default when not stored, "end" offline or on errors.
  std::string ReadStrategyString(const std::string& Ident, const std::string& Default, int SubType, int ActNo);
  std::string ReadStrategyString(int InModulKey, const std::string& Ident, const std::string& Default, int SubType,
                                 int ActNo);
  void WriteStrategyString(const std::string& Ident, const std::string& Value, int SubType, int ActNo);
  void WriteStrategyString(int InModulKey, const std::string& Ident, const std::string& Value, int SubType,
                           int ActNo);
  // The default strategy's company key (SubType 0) or action number; 0 (-1 in server mode)
  // without strategies, -1 offline or on errors.
  int ReadDefaultStrategy(int InModulKey, int SubType);
  bool GetDefaultStrategy(int InModulKey, int SubType, int ActNo, int& StratKey, std::string& StratName);
  bool GetDefaultStrategy(int InModulKey, int& StratKey, std::string& StratName);
  // 0; -1 offline, on errors or when the strategy does not exist; -2 read-only.
  int WriteDefaultStrategy(int InModulKey, int StrategyKey, int SubType, int ActNo);
  // rec is always made anew (the caller owns it). 0; -1 none or errors; -20007 offline.
  int FindStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, int InModulKey, int InCompanyKey, int InSubType,
                   int InActNo);
  // 0; -1 errors; -2 read-only or nil; -20007 offline.
  int SetStrategy(const DB_Strategy_rec_t* rec);
  int DeleteStrategyAndStrings(int InModulKey, int CompanyKey, int SubType, int ActNo);
  // Deletes the entries that begin with InEntry: 1 when none is left, -1 when rows remain or on
  // errors, -2 read-only, -20007 offline.
  int DeleteStrategyKeyEntry(int InModulKey, int CompanyKey, const std::string& InEntry, int SubType, int ActNo);
  // 0; -1 none; 32 nil list; -20007 offline.
  int GetStrategys(TStrategyObjList* list, int InModulKey, bool OnlyVisibleStrategys, int InSubType);
  // A walk: rec is made anew at each step; with freerec it is freed (nullptr) when the step
  // returns non-zero. The walk holds the connection until it runs off its end.
  int GetFirstStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, int InModulKey, bool OnlyVisibleStrategys,
                       int InSubType, bool freerec);
  int GetNextStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, bool freerec);
  int DefineNewStrategy(int /*InModulKey*/, int /*SubType*/) { return -1; }
  // False when a visible main strategy of the module has this name (case and blanks ignored).
  bool IsNameAcceptable(int InModulKey, const std::string& name);
  // Reads the key rows from LORVIK_STRATEGYKEYS_NEW (to_new) or LORVIK_STRATEGYKEYS; errors
  // reach the caller.
  void SwitchStrategyKeys(bool to_new);
  bool MurendMode = false;

  // ---- Users and groups. Administration operations set ErrorText (see the messages in
  // config_users.cpp) and never check the acting user's rights: the forms do.
  int GetUserGroups(TGroupObjList* GroupObjList);
  // s is made anew (caller owns it), nullptr when there is none. 0; -1; -20007.
  int GetFirstUserGroup(std::unique_ptr<TEntryObj>& s);
  int GetNextUserGroup(std::unique_ptr<TEntryObj>& s);
  int GetUserGroup(int GroupKey, std::string& GroupName);
  // Sets the record's Abt to the department name of Abt; errors reach the caller.
  std::string GetAbt(calvex_user_rec_t* p_user_rec, int Abt);
  int GetUsers(TUserObjList* UserObjList, int32_t* p_UsZusValue, int32_t* p_GroupFilter);
  // Optional outputs are filled where a pointer is given. 0; E_FAIL; -20007.
  int GetFirstUser(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, const int32_t* p_GroupFilter,
                   std::string* pPassw, double* p_Login, double* p_Logout, bool* p_HasSettings, bool Refresh);
  int GetNextUser(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, std::string* pPassw, double* p_Login,
                  double* p_Logout, bool* p_HasSettings);
  // 0; E_INVALIDARG no such user; E_FAIL; -20007.
  int GetUser(int Nr, calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, double* p_Login, double* p_Logout,
              bool* p_HasSettings, bool Refresh);
  // The name matches exactly but without regard to letter case. 0; E_FAIL; -20007.
  int GetUser(const std::string& Name, calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue);
  int UserNameExists(const std::string& Name, bool& Existing);
  int GetUsersGroupNo(int UNr, int& UGrNo);
  // True when the user (above 0) or else the group has settings rows of its own; errors reach
  // the caller.
  bool Check_User_Group_Settings(int User_key, int Group_key);
  // Passwords are always stored hashed (HashPWD is kept for callers); an empty one as NULL.
  int AddUser(calvex_user_rec_t* p_user_rec, const std::string& Password, std::string& ErrorText, bool HashPWD);
  int EditUser(calvex_user_rec_t* p_user_rec, const FDA_rec_t* p_FDA_Rec, std::string& ErrorText,
               int ModifiedByUser);
  int SetUserFlag(int UserNo, int FlagValue, bool LogUserLog, int ModifiedByUser, std::string& ErrorText);
  // The old password is checked with SamePassword in whatever form it is stored; every change
  // is protocolled (a nil FDA record counts as the defaults).
  int ChangePassword(const FDA_rec_t* p_FDA_Rec, int UserKey, bool NeedOldPassword, const std::string& OldPassword,
                     const std::string& NewPassword, std::string& ErrorText, int ModifiedByUser, bool HashPWD);
  int DeleteUser(int UserKey, std::string& ErrorText);
  int AddUserGroup(int& GroupKey, const std::string& GroupName, std::string& ErrorText);
  int EditUserGroup(int GroupKey, const std::string& GroupName, std::string& ErrorText);
  int DeleteUserGroup(int GroupKey, std::string& ErrorText);

  // ---- Change protocol, password expiry and the user access log.
  // Records one event; errors are swallowed (the protocol then lacks the row).
  void DoProtocol(bool FDA_PWD_Change_At_First, int FDA_Zyklus_Same_PWD, int Q_FDA_Type, const std::string& OldValue,
                  const std::string& NewValue, int USER_GROUP_NO, const std::string& Q_Key, int ChangeUser);
  // Keeps the newest Count password rows of the user (at least 1 with ChangeAtFirst).
  void PrunePasswordHistory(bool ChangeAtFirst, int Count, int UserNo);
  // True when the password (in its stored form) is in the user's password protocol.
  bool FindPwdInProt(int UserKey, const std::string& APassword);
  // Days left of the newest password (0 expired); 2147483647 without password rows or on errors.
  int PasswordExpired(int UserKey, int MaxAgeInDays);
  // True when recorded or when there is no access table; false offline or on errors.
  bool LogUserAccess(int UserKey, bool GLOBAL, int DBType);
  // The last access (in UTC where the offset is stored); 0 when none.
  double GetLastUserAccess(int UserKey, bool GLOBAL);
  bool DelUserAccess(int UserKey, bool GLOBAL);
  // The statement LogUserAccess sends for a local time and time-zone bias (days).
  static std::string UserAccessSQL(bool insert, int UserKey, double LocalNow, double BiasDays, bool WithOffset,
                                   int DBType);
  // The user-access connection ("LUA_UA"), made on first use; nullptr when it cannot be made.
  DADIREZOZAdavizerov* GetUserAccessConnection();

  // The prepared queries (owned).
  std::unique_ptr<dac::Query> ADOStrategy, ADOQuickFilters, ADOQuickfiltersAll, ADOUpload, ADOFilters,
      ADOMaxFilterIdent, ADOSAVERESULT, ADOLORVIK_SYSTEMUSER, ADOLORVIK_SYSTEMGROUP, ADOLORVIK_SYSTEMGES,
      ADOLORVIK_SYSTEMMODUL, ADOStrategyKeys, ADOQueries, ADOQueriesAll, ADOUserGroups, ADOUsers, ADOUploadChild,
      ADOUploadChild_Report, ADO_Allg_Config_Query, ADOLORVIK_System, ADOLORVIK_SYSTEMGLOBAL, ADOLORVIK_MENU,
      ADOLORVIK_GRAPHICSUSER, ADOLORVIK_GRAPHICSGROUP, ADOLORVIK_GRAPHICSGES, ADOLORVIK_GRAPHICSMODUL;
  // Every prepared query, in construction order.
  std::vector<dac::Query*> AllQueries() const;

  std::unique_ptr<DADIREZOZAdavizerov> LORVIKADOConfig, LORVIKADOConfigGLOBAL;
  std::unique_ptr<TTableName> FTableNames, FGTableNames;
  TKoKoGraphicSaver GraphicSaver;
  TKoKoSystemSaver SystemSaver;

  bool ServerMode = false;
  std::string ReadOnlyWarning;
  std::string STDStratFieldName;
  bool GUSERKEYEXISTS = false;
  bool FLORVIKCHANGEFIELDSEXISTS = false;
  int FQueryNameSize = 0, FFilterNameSize = 0, FQuickfiltNameSize = 0;
  int FUserGuidPos = -1, FUserFlagsPos = -1, FUSLoginPos = -1, FUSLogoutPos = -1;

 private:
  int MakeConnection(std::unique_ptr<DADIREZOZAdavizerov>& conn, int role, const std::string& name, bool global,
                     std::string S);
  void BindQueries();
  int ReadEntryColumnSize(dac::Query& q);
  bool CheckChangeFields();
  void StampChange(dac::Query& q);
  void ModulParamStep(dac::Query& q, size_t modulParam, int InModulKey);
  // The parameter index of the module in a prepared query.
  size_t ModulParamIndex(const dac::Query& q) const;
  std::vector<std::string> ColumnsOf(const std::string& table);

  void ChangeLetOpen(bool up) { ILetOpen += up ? 1 : -1; }
  bool DropQueryHold(dac::Query* q);
  int ReleaseQuery(dac::Query* q, bool force);
  void ResetQuery(dac::Query& q);
  // After each step of a walk: a non-zero step releases the query, the first row holds it.
  void HoldOrReleaseQuery(dac::Query& q, int step);
  // One walk step: with `first` set up the query (filter, sort) and open it on its first row,
  // else move on; fill the outputs from the row. 0 or -1; errors mark the connection offline.
  int WalkStep(dac::Query& q, const std::function<void(dac::Query&)>* first,
               const std::function<void(dac::Query&)>& fill, bool skipConfTypes = false);
  // True (and the warning shown once) when the local connection writes nothing.
  bool WriteRefused();
  void QueriesParamSwitch(int UserNo, int GroupNo, int InModulKey, int DBID);
  void SaveResultModulParam(int InModulKey);
  int FirstQuery(int GroupNo, int DBID, int InModulKey, const std::function<void(dac::Query&)>& fill);
  template <class Saver>
  void ReplaySaveFiles(Saver& saver);
  bool OpenFilteredFirst(dac::Query& q);

  std::string SettingFilter(int Key, int SubKey, const std::string& Ident, int InModulKey, bool graphics) const;
  bool ReadLevelledString(dac::Query& QU, dac::Query& QG, dac::Query& QA, int Key, const std::string& Ident,
                          int InModulKey, int InUserKey, int InGroupKey, int InSubKey, std::string& result);
  bool FindRow(dac::Query& q, TReadLevel level, std::string& result);
  // The query written through, nullptr when nothing was written; `failed` tells a failure apart.
  dac::Query* WriteLevelledString(dac::Query& QM, int Key, const std::string& Ident, const std::string& Value,
                                  const std::string& DefaultForRead, int InModulKey, int InUserKey, int InGroupKey,
                                  int InSubKey, bool* failed = nullptr);
  using ReadKey = std::tuple<int, int, int, std::string>;  // key, subkey, module, entry
  void RememberReadValue(const ReadKey& k, const std::string& v) { ReadList[k] = v; }

  std::string GetDefaultMarkField(int InModulKey);
  int ReadStrategyRow(DB_Strategy_rec_t& rec);
  // The key filter of a strategy setting.
  static std::string StrategyKeyFilter(const std::string& Ident, int SubType, int ActNo);
  // The administration preamble: ErrorText cleared; false (and the offline message) offline.
  bool AdminOnline(std::string& ErrorText, int& result);
  // The user query on the row of a user number; false when there is none.
  bool FindUserRowByNo(int UserNo);
  // An administration operation on the row of a user number (at least Lowest): the offline,
  // number and look-up checks with their messages, then `edit`; an exception gives
  // "Exception: ..." and -20006.
  int AdminOnUser(int UserNo, int Lowest, std::string& ErrorText, const std::function<int(dac::Query&)>& edit);
  // The same on the row of a group number.
  int AdminOnGroup(int GroupKey, std::string& ErrorText, const std::function<int(dac::Query&)>& edit);
  int FillUserFromRow(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, std::string* pPassw, double* p_Login,
                      double* p_Logout, bool* p_HasSettings);
  // Frees its connection under the connection layer's lock.
  struct UserAccessConnection {
    ~UserAccessConnection();
    std::unique_ptr<DADIREZOZAdavizerov> conn;
  };
  UserAccessConnection LORVIKADOConfig_UA;

  std::string FIniFilePath, FFDIniFile, FTMPPath;
  bool FDebugMode = false;
  int FLoginTimeout = 0;
  TConnTXTModulBasis* FConnTXTModul = nullptr;
  std::string FConnectionString, FGConnectionString;
  int FG_UserKey = -1;
  TEntryObjList FUserList, FGroupList;
  // One walk of a user or group query into its list (key and name columns as given).
  void FillEntryList(dac::Query& q, TEntryObjList& list, const char* keyField, const char* nameField);
  int FUserKey = 0, FCompanyKey = 1, FModulKey = 20, FGroupKey = 0, FSystemGroupKey = 0;
  int FContextKey = 0, FContextSubKey = 0;
  int FSaveUserKey = -1, FSaveUserKeyGroup = -1, FSaveGroupKey = -1;
  std::string FSaveUserKeyName, FSaveGroupKeyName;
  int ILetOpen = 0;
  bool Fignore_user_settings = false;
  TReadLevel FReadLevel = rlNone;
  std::map<ReadKey, std::string> ReadList;
  std::map<const dac::Query*, int> FHold;  // the hold mark (tag) of a query
};

}  // namespace lorvik
