// The configuration database: its local ("CONFIG") and global ("G_CONFIG") connections, the
// prepared queries, the current keys, keyed settings with their read levels, and the save lists.
// One interface over the session (config_session.h) and the stores of each table family
// (config_stores.h); strategies, users and the change protocol are its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "configdb/config_db_access.h"
#include "configdb/config_session.h"
#include "configdb/config_stores.h"
#include "configdb/kokosaver.h"
#include "core/config_defaults.h"
#include "db/config_db_objects.h"
#include "db/db_log.h"
#include "db/db_connection.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "platform/dac/query.h"

namespace lorvik {

// One object per program run, used from one thread. Create, OpenDB, the operations, CloseDB.
class TDBLORVIKConfig : private TConfigSession, public IConfigDBAccess {
 public:
  // Opens the local connection (role 2) from ConfigConnectionString, or from the ini file when
  // it is empty; only when that worked (rc 0) the global one (role 10) from the ini file.
  // rc: the connection layer's OpenDB result.
  TDBLORVIKConfig(const std::string& p_Ini_FilePath, const std::string& ConfigConnectionString, int logintimeout,
                  bool Debug_Mode, TConnTXTModulBasis* ConnTXTModul, int& rc);
  ~TDBLORVIKConfig();
  TDBLORVIKConfig(const TDBLORVIKConfig&) = delete;
  TDBLORVIKConfig& operator=(const TDBLORVIKConfig&) = delete;

  // 0; -1 when a step raised (both connections then go through SetDBOffline); -2 when the
  // global users could not be set up.
  [[nodiscard]] int OpenDB(int InUserKey, int InGroupKey, int InCompanyKey, int InModulKey, bool InServerMode,
                           const std::string& INReadOnlyWarning);
  // 0, or 1 when disconnecting raised.
  using TConfigSession::CloseDB;

  [[nodiscard]] bool CheckON() const override { return TConfigSession::CheckON(); }
  [[nodiscard]] bool GCheckON() const override { return TConfigSession::GCheckON(); }
  [[nodiscard]] bool CheckDBOffline() const override { return TConfigSession::CheckDBOffline(); }
  [[nodiscard]] bool GCheckDBOffline() const override { return TConfigSession::GCheckDBOffline(); }
  using TConfigSession::CheckDatabaseAvail;
  using TConfigSession::GCheckDatabaseAvail;
  [[nodiscard]] const std::string& GetConnectionString() const override {
    return TConfigSession::GetConnectionString();
  }
  [[nodiscard]] const std::string& GetGConnectionString() const override {
    return TConfigSession::GetGConnectionString();
  }
  using TConfigSession::DatabaseType;
  using TConfigSession::DriverID;
  using TConfigSession::GDriverID;
  using TConfigSession::DBIDENT;
  using TConfigSession::GDBIDENT;
  using TConfigSession::SetDBOffline;
  // Runs a statement when online; errors reach the caller.
  using TConfigSession::Execute;
  using TConfigSession::GExecute;
  // True when LORVIK_TEMPLATE has every column the class reads (the missing ones listed).
  [[nodiscard]] bool CheckConsistency(std::vector<std::string>& missingFields);
  [[nodiscard]] bool CheckConsistency(std::string& errorStrings);

  // Current keys. The setters keep the query parameters in step.
  using TConfigSession::UserKey;
  using TConfigSession::SetUserKey;
  using TConfigSession::GroupKey;
  using TConfigSession::SetGroupKey;
  using TConfigSession::SystemGroupKey;
  using TConfigSession::SetSystemGroupKey;
  using TConfigSession::CompanyKey;
  using TConfigSession::SetCompanyKey;
  using TConfigSession::ModulKey;
  using TConfigSession::SetModulKey;
  using TConfigSession::ContextKey;
  using TConfigSession::SetContextKey;
  using TConfigSession::ContextSubKey;
  using TConfigSession::SetContextSubKey;
  using TConfigSession::SaveUserKey;
  using TConfigSession::SetSaveUserKey;
  using TConfigSession::SaveGroupKey;
  using TConfigSession::SetSaveGroupKey;
  using TConfigSession::SaveUserKeyName;
  using TConfigSession::SaveGroupKeyName;
  using TConfigSession::SaveUserKeyGroup;
  using TConfigSession::LetOpen;
  using TConfigSession::SetLetOpen;
  using TConfigSession::LetOpenCount;
  using TConfigSession::KoKoSaveNow;
  using TConfigSession::SetKoKoSaveNow;
  using TConfigSession::KoKoSystemSaveNow;
  using TConfigSession::SetKoKoSystemSaveNow;
  using TConfigSession::ignore_user_settings;
  using TConfigSession::set_ignore_user_settings;
  using TConfigSession::OnDatabaseConnectionLostEvent;
  using TConfigSession::SetOnDatabaseConnectionLostEvent;
  using TConfigSession::Strat_Change_Mode;
  using TConfigSession::SetStrat_Change_Mode;
  using TConfigSession::DEF_SYS_TOOLBAR;
  using TConfigSession::SetDEF_SYS_TOOLBAR;
  using TConfigSession::DEF_SYS_ADV_TOOLBAR;
  using TConfigSession::SetDEF_SYS_ADV_TOOLBAR;
  using TConfigSession::ADOLORVIK_GRAPHICSGROUPClose;
  using TConfigSession::ADOUploadClose;
  TReadLevel ReadLevel() const { return settings_.ReadLevel(); }
  const TEntryObjList& EntryList() const { return settings_.EntryList(); }
  // USERGROUP of the user, -1 for none or a negative user; errors reach the caller.
  using TConfigSession::FindGroupKey;
  using TConfigSession::_CloseQuerys;

  // Keyed settings.
  [[nodiscard]] std::string ReadSystemString(int Key, const std::string& Ident, const std::string& Default,
                                             int InModulKey, int InUserKey, int InGroupKey, int InSubKey,
                                             bool ignoresavelist = false);
  void WriteSystemString(int Key, const std::string& Ident, const std::string& Value, const std::string& DefaultForRead,
                         int InModulKey, int InUserKey, int InGroupKey, int InSubKey);
  [[nodiscard]] bool ReadGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                       int InModulKey, int InUserKey, std::string* pResultStr,
                                       bool ignoresavelist = false);
  void WriteGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Value, int InModulKey);
  // Errors reach the caller.
  void DeleteGraphicString(int Key, int SubKey, const std::string& Ident, int InModulKey);
  // 0; -1 when an identity list is missing or the query failed.
  [[nodiscard]] int ReadSystemIdentList(int Key, int SubKey, TSysIdentList* IdentList, int InModulKey, int InUserKey,
                                        int InGroupKey, bool Add_U_G_Keys);

  // 0; -20007 offline; -1 when the delete raised.
  [[nodiscard]] int DeleteSystemString(int Key, const std::string& Ident, int InModulKey, int InUserKey, int InGroupKey,
                                       int InSubKey);
  void DeleteSystemStrings(int Key, int InModulKey, int InUserKey, int InGroupKey, int InSubKey);
  // The most specific row of the group and product; Default when none, "" offline.
  [[nodiscard]] std::string ReadMenuString(int Key, const std::string& Ident, const std::string& Default,
                                           int InModulKey, int InGroupKey, uint32_t InProductKey);
  void WriteMenuString(int Key, const std::string& Ident, const std::string& Value, int InModulKey, int InGroupKey,
                       uint32_t InProductKey);

  // Keyed rows of one prepared query. With List, the value is a list of CR LF separated lines.
  [[nodiscard]] bool ReadKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                  const std::string& Default, int InModulKey, std::string& result,
                                  std::vector<std::string>* List, bool OnlyKey, const std::string* pFilter);
  // An empty Value without List deletes the row.
  void WriteKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident, const std::string& Value,
                     int InModulKey, const std::vector<std::string>* List, const std::string* pFilter);
  // 0; -20007 offline; -1 when the delete raised.
  [[nodiscard]] int DeleteKeyedRows(dac::Query& q, int Key, int SubKey, const std::string& Ident, int InModulKey,
                                    const std::string* pFilter, bool All);
  [[nodiscard]] bool ReadUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                     std::string& result);
  void WriteUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Value);

  // Filters: filter IdentNo of a user and group into EdList and its name into IdentStr.
  void ReadFilterStringList(int FilterUser, int FilterUserGroup, int IdentNo, std::string& IdentStr,
                            std::vector<std::string>& EdList, int InModulKey);
  void WriteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                             const std::vector<std::string>& EdList, int InModulKey);
  void DeleteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr, int InModulKey);
  // The highest filter number now stored, 0 for none; errors reach the caller.
  [[nodiscard]] int GetMaxFilterIdent();

  // Filter walks: 0 a row, -1 none or the end, -20007 offline. The walk holds the connection
  // from its first row until a step returns non-zero.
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

  // Quick filters of a user and group; a key of -1 leaves that level out.
  void ReadQuickFilterStringList(int IdentNo, const std::string& IdentStr, std::vector<std::string>& EdList,
                                 int InModulKey, int UserKey_In, int GroupKey_In);
  // True when the stored list has a line that is not empty, or more than one line.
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

  // Stored queries.
  void ReadQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                       std::string& QueryString, int InModulKey);
  // An empty QueryString deletes the query.
  void WriteQueryString(int GroupNo, int IdentNo, const std::string& IdentStr, int DBID, const std::string& QueryString,
                        int InModulKey);
  void WriteQueryName(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID, int InModulKey);
  // 0; -20007 offline; -1 when the delete raised.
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

  // Output-point assignments (rows of SAVE_RESULTS whose CONFTYPE is empty or 0).
  // 0 and its text; -1 none; -20007 offline. Names compare trimmed, without regard to case.
  [[nodiscard]] int FindAusgabepunktZuordnung(const std::string& ConfName, std::string& Q_Value, int InModulKey);
  [[nodiscard]] int GetAusgabepunktZuordnungs(TAGPZOObjList* AGPZOObjList, int InModulKey);
  [[nodiscard]] int GetAusgabepunktZuordnungs_EXT(TAGPZOObjList* AGPZOObjList, int InModulKey);
  [[nodiscard]] int GetFirstAusgabepunktZuordnung(std::string& ConfName, int InModulKey);
  [[nodiscard]] int GetNextAusgabepunktZuordnung(std::string& ConfName);
  [[nodiscard]] int GetFirstAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey, int InModulKey);
  [[nodiscard]] int GetNextAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey);

  // Upload configurations.
  [[nodiscard]] int GetUploadConfigNames(TUploadObjList* UploadObjList, int LorvikTool);
  [[nodiscard]] int GetFirstUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey, int LorvikTool);
  [[nodiscard]] int GetNextUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey, int LorvikTool);
  [[nodiscard]] int FindUploadConfigName(const std::string& UploadConfigName, int& UploadConfigKey);
  [[nodiscard]] int GetUploadConfigChilds(TUploadChildObjList* UploadChildObjList, int UploadConfigKey);
  [[nodiscard]] int GetFirstUploadConfigChild(int UploadConfigKey, int& UploadChildKey);
  [[nodiscard]] int GetNextUploadConfigChild(int& UploadChildKey);
  [[nodiscard]] std::string ReadUploadString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                             int InModulKey);
  void WriteUploadString(int Key, int SubKey, const std::string& Ident, const std::string& Value, int InModulKey);
  // Appends one (Q_ENTRY, property) pair per row; 0 rows found, -1 none, a nil list or an error.
  [[nodiscard]] int LoadUploadStrings(int Key, int SubKey,
                                      std::vector<std::pair<std::string, std::unique_ptr<TUploadPropObj>>>* Strings);
  // Deletes the rows of configuration Key but the sub-keys of the comma-separated list.
  [[nodiscard]] int ClearUploadString(int Key, const std::string& ExcludeSubKeyList);
  [[nodiscard]] int GetNewUploadConfigKey(int& Key);
  void RefreshADOUpload();
  void RefreshSystemQuerys(bool QF);

  // Global users.
  using TConfigSession::G_UserKey;
  using TConfigSession::GetGlobalUserKey;
  [[nodiscard]] int GetUserKeyOverGlobalUserKey(int G_UserKey);
  // Links every local user to a global user (GUID and global number); GError tells why not.
  [[nodiscard]] bool MakeGlobalUsers(std::string& GError);
  void MakeLocalCryptCopy();
  using TConfigSession::GDatabaseType;
  using TConfigSession::GSetDBOffline;
  // Name of the log the global-user messages go to, and the settings record that holds it.
  using TConfigSession::p_sys_rec;
  using TConfigSession::GlobalUserLogName;
  // The global-user messages written, newest last (also without a settings record).
  using TConfigSession::GlobalUserLog;
  using TConfigSession::SaveFileLogName;
  using TConfigSession::SaveFileLog;

  // Users and groups as (number, name), filled by OpenDB.
  void FillUserList();
  void FillGroupList();
  const TEntryObjList& UserList() const { return FUserList; }
  const TEntryObjList& GroupList() const { return FGroupList; }
  // True when LORVIK_USER_ACCESS has the column UTC_OFFSET.
  using TConfigSession::UserAccessHasUtcOffset;
  using TConfigSession::UserAccess_UTC_Ex;

  // The read-only update option of the local connection.
  using TConfigSession::IsConnectionWriteProtected;
  using TConfigSession::ErrorMessageShown;
  // Oracle keep-alive; errors are swallowed.
  using TConfigSession::Proc_RefreshORA;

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
  using TConfigSession::TMPPath;

  // ---- Strategies (Murend mode marks the default with STRATEGYCHANGED).
  // The setting of the current strategy; Default when not stored, "end" offline or on errors.
  [[nodiscard]] std::string ReadStrategyString(const std::string& Ident, const std::string& Default, int SubType,
                                               int ActNo);
  [[nodiscard]] std::string ReadStrategyString(int InModulKey, const std::string& Ident, const std::string& Default,
                                               int SubType, int ActNo);
  void WriteStrategyString(const std::string& Ident, const std::string& Value, int SubType, int ActNo);
  void WriteStrategyString(int InModulKey, const std::string& Ident, const std::string& Value, int SubType, int ActNo);
  // The default strategy's company key (SubType 0) or action number; 0 (-1 in server mode)
  // without strategies, -1 offline or on errors.
  [[nodiscard]] int ReadDefaultStrategy(int InModulKey, int SubType);
  [[nodiscard]] bool GetDefaultStrategy(int InModulKey, int SubType, int ActNo, int& StratKey, std::string& StratName);
  [[nodiscard]] bool GetDefaultStrategy(int InModulKey, int& StratKey, std::string& StratName);
  // 0; -1 offline, on errors or when the strategy does not exist; -2 read-only.
  [[nodiscard]] int WriteDefaultStrategy(int InModulKey, int StrategyKey, int SubType, int ActNo);
  // rec is always made anew (the caller owns it). 0; -1 none or errors; -20007 offline.
  [[nodiscard]] int FindStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, int InModulKey, int InCompanyKey,
                                 int InSubType, int InActNo);
  // 0; -1 errors; -2 read-only or nil; -20007 offline.
  [[nodiscard]] int SetStrategy(const DB_Strategy_rec_t* rec);
  [[nodiscard]] int DeleteStrategyAndStrings(int InModulKey, int CompanyKey, int SubType, int ActNo);
  // Deletes the entries that begin with InEntry: 1 when none is left, -1 when rows remain or on
  // errors, -2 read-only, -20007 offline.
  [[nodiscard]] int DeleteStrategyKeyEntry(int InModulKey, int CompanyKey, const std::string& InEntry, int SubType,
                                           int ActNo);
  // 0; -1 none; 32 nil list; -20007 offline.
  [[nodiscard]] int GetStrategys(TStrategyObjList* list, int InModulKey, bool OnlyVisibleStrategys, int InSubType);
  // A walk: rec is made anew at each step; with freerec it is freed (nullptr) when the step
  // returns non-zero. The walk holds the connection until it runs off its end.
  [[nodiscard]] int GetFirstStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, int InModulKey, bool OnlyVisibleStrategys,
                                     int InSubType, bool freerec);
  [[nodiscard]] int GetNextStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, bool freerec);
  [[nodiscard]] int DefineNewStrategy(int /*InModulKey*/, int /*SubType*/) { return -1; }
  // False when a visible main strategy of the module has this name (case and blanks ignored).
  [[nodiscard]] bool IsNameAcceptable(int InModulKey, const std::string& name);
  // Reads the key rows from LORVIK_STRATEGYKEYS_NEW (to_new) or LORVIK_STRATEGYKEYS; errors
  // reach the caller.
  void SwitchStrategyKeys(bool to_new);
  using TConfigSession::MurendMode;

  // ---- Users and groups. Administration operations set ErrorText (see the messages in
  // config_users.cpp) and never check the acting user's rights: the forms do.
  [[nodiscard]] int GetUserGroups(TGroupObjList* GroupObjList);
  // s is made anew (caller owns it), nullptr when there is none. 0; -1; -20007.
  [[nodiscard]] int GetFirstUserGroup(std::unique_ptr<TEntryObj>& s);
  [[nodiscard]] int GetNextUserGroup(std::unique_ptr<TEntryObj>& s);
  [[nodiscard]] int GetUserGroup(int GroupKey, std::string& GroupName);
  // Sets the record's Abt to the department name of Abt; errors reach the caller.
  std::string GetAbt(calvex_user_rec_t* p_user_rec, int Abt);
  [[nodiscard]] int GetUsers(TUserObjList* UserObjList, int32_t* p_UsZusValue, int32_t* p_GroupFilter);
  // Optional outputs are filled where a pointer is given. 0; E_FAIL; -20007.
  [[nodiscard]] int GetFirstUser(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, const int32_t* p_GroupFilter,
                                 std::string* pPassw, double* p_Login, double* p_Logout, bool* p_HasSettings,
                                 bool Refresh);
  [[nodiscard]] int GetNextUser(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, std::string* pPassw,
                                double* p_Login, double* p_Logout, bool* p_HasSettings);
  // 0; E_INVALIDARG no such user; E_FAIL; -20007.
  [[nodiscard]] int GetUser(int Nr, calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, double* p_Login,
                            double* p_Logout, bool* p_HasSettings, bool Refresh);
  // The name matches exactly but without regard to letter case. 0; E_FAIL; -20007.
  [[nodiscard]] int GetUser(const std::string& Name, calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue);
  [[nodiscard]] int UserNameExists(const std::string& Name, bool& Existing);
  [[nodiscard]] int GetUsersGroupNo(int UNr, int& UGrNo);
  // True when the user (above 0) or else the group has settings rows of its own; errors reach
  // the caller.
  [[nodiscard]] bool Check_User_Group_Settings(int User_key, int Group_key);
  // Passwords are always stored hashed (HashPWD is kept for callers); an empty one as NULL.
  [[nodiscard]] int AddUser(calvex_user_rec_t* p_user_rec, const std::string& Password, std::string& ErrorText,
                            bool HashPWD);
  [[nodiscard]] int EditUser(calvex_user_rec_t* p_user_rec, const FDA_rec_t* p_FDA_Rec, std::string& ErrorText,
                             int ModifiedByUser);
  [[nodiscard]] int SetUserFlag(int UserNo, int FlagValue, bool LogUserLog, int ModifiedByUser, std::string& ErrorText);
  // The old password is checked with SamePassword in whatever form it is stored; every change
  // is protocolled (a nil FDA record counts as the defaults).
  [[nodiscard]] int ChangePassword(const FDA_rec_t* p_FDA_Rec, int UserKey, bool NeedOldPassword,
                                   const std::string& OldPassword, const std::string& NewPassword,
                                   std::string& ErrorText, int ModifiedByUser, bool HashPWD);
  [[nodiscard]] int DeleteUser(int UserKey, std::string& ErrorText);
  [[nodiscard]] int AddUserGroup(int& GroupKey, const std::string& GroupName, std::string& ErrorText);
  [[nodiscard]] int EditUserGroup(int GroupKey, const std::string& GroupName, std::string& ErrorText);
  [[nodiscard]] int DeleteUserGroup(int GroupKey, std::string& ErrorText);

  // ---- Change protocol, password expiry and the user access log.
  // Records one event; errors are swallowed (the protocol then lacks the row).
  void DoProtocol(bool FDA_PWD_Change_At_First, int FDA_Zyklus_Same_PWD, int Q_FDA_Type, const std::string& OldValue,
                  const std::string& NewValue, int USER_GROUP_NO, const std::string& Q_Key, int ChangeUser);
  // Keeps the newest Count password rows of the user (at least 1 with ChangeAtFirst).
  void PrunePasswordHistory(bool ChangeAtFirst, int Count, int UserNo);
  // True when the password (in its stored form) is in the user's password protocol.
  [[nodiscard]] bool FindPwdInProt(int UserKey, const std::string& APassword);
  // Days left of the newest password (0 expired); 2147483647 without password rows or on errors.
  [[nodiscard]] int PasswordExpired(int UserKey, int MaxAgeInDays);
  // True when recorded or when there is no access table; false offline or on errors.
  [[nodiscard]] bool LogUserAccess(int UserKey, bool GLOBAL, TDBSystem DBType);
  // The last access (in UTC where the offset is stored); 0 when none.
  [[nodiscard]] double GetLastUserAccess(int UserKey, bool GLOBAL);
  [[nodiscard]] bool DelUserAccess(int UserKey, bool GLOBAL);
  // The statement LogUserAccess sends for a local time and time-zone bias (days).
  [[nodiscard]] static std::string UserAccessSQL(bool insert, int UserKey, double LocalNow, double BiasDays,
                                                 bool WithOffset, TDBSystem DBType);
  // The user-access connection ("LUA_UA"), made on first use; nullptr when it cannot be made.
  [[nodiscard]] DADIREZOZAdavizerov* GetUserAccessConnection();

  // The prepared queries (owned).
  using TConfigSession::ADOStrategy;
  using TConfigSession::ADOQuickFilters;
  using TConfigSession::ADOQuickfiltersAll;
  using TConfigSession::ADOUpload;
  using TConfigSession::ADOFilters;
  using TConfigSession::ADOMaxFilterIdent;
  using TConfigSession::ADOSAVERESULT;
  using TConfigSession::ADOLORVIK_SYSTEMUSER;
  using TConfigSession::ADOLORVIK_SYSTEMGROUP;
  using TConfigSession::ADOLORVIK_SYSTEMGES;
  using TConfigSession::ADOLORVIK_SYSTEMMODUL;
  using TConfigSession::ADOStrategyKeys;
  using TConfigSession::ADOQueries;
  using TConfigSession::ADOQueriesAll;
  using TConfigSession::ADOUserGroups;
  using TConfigSession::ADOUsers;
  using TConfigSession::ADOUploadChild;
  using TConfigSession::ADOUploadChild_Report;
  using TConfigSession::ADO_Allg_Config_Query;
  using TConfigSession::ADOLORVIK_System;
  using TConfigSession::ADOLORVIK_SYSTEMGLOBAL;
  using TConfigSession::ADOLORVIK_MENU;
  using TConfigSession::ADOLORVIK_GRAPHICSUSER;
  using TConfigSession::ADOLORVIK_GRAPHICSGROUP;
  using TConfigSession::ADOLORVIK_GRAPHICSGES;
  using TConfigSession::ADOLORVIK_GRAPHICSMODUL;
  // Every prepared query, in construction order.
  using TConfigSession::AllQueries;

  using TConfigSession::LORVIKADOConfig;
  using TConfigSession::LORVIKADOConfigGLOBAL;
  using TConfigSession::FTableNames;
  using TConfigSession::FGTableNames;
  using TConfigSession::GraphicSaver;
  using TConfigSession::SystemSaver;

  using TConfigSession::ServerMode;
  using TConfigSession::ReadOnlyWarning;
  using TConfigSession::STDStratFieldName;
  using TConfigSession::GUSERKEYEXISTS;
  using TConfigSession::FLORVIKCHANGEFIELDSEXISTS;
  using TConfigSession::FQueryNameSize;
  using TConfigSession::FFilterNameSize;
  using TConfigSession::FQuickfiltNameSize;
  using TConfigSession::FUserGuidPos;
  using TConfigSession::FUserFlagsPos;
  using TConfigSession::FUSLoginPos;
  using TConfigSession::FUSLogoutPos;

 private:
  [[nodiscard]] std::string GetDefaultMarkField(int InModulKey);
  [[nodiscard]] int ReadStrategyRow(DB_Strategy_rec_t& rec);
  // The key filter of a strategy setting.
  static std::string StrategyKeyFilter(const std::string& Ident, int SubType, int ActNo);
  // True (with the reason in ErrorText) when a new or changed name holds a NUL or another row of the
  // table has it in any letter case; errors reach the caller.
  [[nodiscard]] bool NameRefused(const char* table, const char* keyColumn, const char* nameColumn, const char* what,
                                 const std::string& name, int ownKey, std::string& ErrorText);
  // The administration preamble: ErrorText cleared; false (and the offline message) offline.
  [[nodiscard]] bool AdminOnline(std::string& ErrorText, int& result);
  // The user query on the row of a user number; false when there is none.
  [[nodiscard]] bool FindUserRowByNo(int UserNo);
  // An administration operation on the row of a user number (at least Lowest): the offline,
  // number and look-up checks with their messages, then `edit`; an exception gives
  // "Exception: ..." and -20006.
  [[nodiscard]] int AdminOnUser(int UserNo, int Lowest, std::string& ErrorText,
                                const std::function<int(dac::Query&)>& edit);
  // The same on the row of a group number.
  [[nodiscard]] int AdminOnGroup(int GroupKey, std::string& ErrorText, const std::function<int(dac::Query&)>& edit);
  // The user query's current row into the record and the optional outputs given.
  void FillUserFromRow(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, std::string* pPassw, double* p_Login,
                       double* p_Logout, bool* p_HasSettings);
  // Frees its connection under the connection layer's lock.
  struct UserAccessConnection {
    ~UserAccessConnection();
    std::unique_ptr<DADIREZOZAdavizerov> conn;
  };
  UserAccessConnection LORVIKADOConfig_UA;

  TEntryObjList FUserList, FGroupList;
  // One walk of a user or group query into its list (key and name columns as given).
  void FillEntryList(dac::Query& q, TEntryObjList& list, const char* keyField, const char* nameField);

  // The stores, each over the session.
  TConfigKeyedRows rows_;
  TConfigSettingsStore settings_;
  TConfigFilterStore filters_;
  TConfigQuickFilterStore quickFilters_;
  TConfigQueryStore queries_;
  TConfigOutputPointStore outputPoints_;
  TConfigUploadStore uploads_;
  TConfigSaveLists saveLists_;
  TConfigGlobalUsers globalUsers_;
};

}  // namespace lorvik
