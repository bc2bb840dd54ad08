// The shared state of the configuration database that every store of it works over: the local
// ("CONFIG") and global ("G_CONFIG") connections, the prepared queries, the current keys, the
// holds of the walks, and the query steps the stores have in common.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "configdb/kokosaver.h"
#include "core/config_defaults.h"
#include "db/config_db_objects.h"
#include "db/db_connection.h"
#include "db/db_log.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "platform/dac/query.h"

namespace lorvik {

// The system's general failure and invalid-argument codes.
inline constexpr int kEFail = static_cast<int>(0x80004005u);
inline constexpr int kEInvalidArg = static_cast<int>(0x80070057u);
// The answer of an operation while the configuration database is offline.
inline constexpr int kOffline = -20007;

enum TReadLevel { rlNone, rlConfigUser, rlUserGroup, rlUser };

// Integer parameters of a prepared query (NULL reads as 0).
[[nodiscard]] int ParamInt(dac::Query& q, size_t i);
void SetParam(dac::Query& q, size_t i, int v);
void SetParams(dac::Query* q, std::initializer_list<int> values);

// Fills a list through a first/next pair of walk steps; 32 for a nil list.
template <class List, class Entry, class First, class Next>
[[nodiscard]] int FillWalkList(List* list, First first, Next next) {
  if (!list) return 32;
  return FillListFirstNext<List, Entry>(*list, first, next);
}

// One object per program run, used from one thread.
class TConfigSession {
 public:
  // Builds the prepared queries and opens the connections (see TDBLORVIKConfig).
  TConfigSession(const std::string& p_Ini_FilePath, const std::string& ConfigConnectionString, int logintimeout,
                 bool Debug_Mode, TConnTXTModulBasis* ConnTXTModul, int& rc);
  ~TConfigSession();
  TConfigSession(const TConfigSession&) = delete;
  TConfigSession& operator=(const TConfigSession&) = delete;

  // The connection part of opening: keys, table names, prepared queries bound, the user query
  // fitted to the columns LORVIK_USER has. Errors reach the caller.
  void Open(int InUserKey, int InGroupKey, int InCompanyKey, int InModulKey, const std::string& INReadOnlyWarning);
  [[nodiscard]] int CloseDB();

  [[nodiscard]] bool CheckON() const;
  [[nodiscard]] bool GCheckON() const;
  [[nodiscard]] bool CheckDBOffline() const;
  [[nodiscard]] bool GCheckDBOffline() const;
  [[nodiscard]] bool CheckDatabaseAvail();
  [[nodiscard]] bool GCheckDatabaseAvail();
  const std::string& GetConnectionString() const { return FConnectionString; }
  const std::string& GetGConnectionString() const { return FGConnectionString; }
  [[nodiscard]] TDBSystem DatabaseType() const;
  [[nodiscard]] TDBSystem GDatabaseType() const;
  // The DriverID of a connection's parameters; "" without that connection.
  [[nodiscard]] std::string DriverID() const;
  [[nodiscard]] std::string GDriverID() const;
  // The connection's database ident; 0 without that connection.
  [[nodiscard]] int DBIDENT() const;
  [[nodiscard]] int GDBIDENT() const;
  void SetDBOffline(int exceptionType, const std::exception* e);
  void GSetDBOffline(int exceptionType, const std::exception* e);
  // Runs a statement when online; errors reach the caller.
  void Execute(const std::string& SQLStr);
  void GExecute(const std::string& SQLStr);
  // The read-only update option of the local connection.
  [[nodiscard]] bool IsConnectionWriteProtected() const;
  // Oracle keep-alive; errors are swallowed.
  void Proc_RefreshORA();
  // True when LORVIK_USER_ACCESS has the column UTC_OFFSET.
  [[nodiscard]] bool UserAccessHasUtcOffset();
  // The upper-case column names of a table of the local connection; errors reach the caller.
  [[nodiscard]] std::vector<std::string> ColumnsOf(const std::string& table, const char* noRows = " WHERE 1 = 2");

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
  bool Strat_Change_Mode() const { return FStrat_Change_Mode; }
  void SetStrat_Change_Mode(bool v) { FStrat_Change_Mode = v; }
  // Tool bar texts kept for the callers; the first is cleared when the module changes.
  const std::string& DEF_SYS_TOOLBAR() const { return FDEF_SYS_TOOLBAR; }
  void SetDEF_SYS_TOOLBAR(const std::string& v) { FDEF_SYS_TOOLBAR = v; }
  const std::string& DEF_SYS_ADV_TOOLBAR() const { return FDEF_SYS_ADV_TOOLBAR; }
  void SetDEF_SYS_ADV_TOOLBAR(const std::string& v) { FDEF_SYS_ADV_TOOLBAR = v; }
  // Close the group graphic query and the upload query, so their next use reads afresh.
  void ADOLORVIK_GRAPHICSGROUPClose() { ADOLORVIK_GRAPHICSGROUP->Close(); }
  void ADOUploadClose() { ADOUpload->Close(); }
  bool ignore_user_settings() const { return Fignore_user_settings; }
  void set_ignore_user_settings(bool v) { Fignore_user_settings = v; }
  // The lost-connection handler, set by the program that watches its connections; it goes to
  // both connections, whose offline marking raises it (nil: the loss is only marked offline).
  const TDatabaseExceptionEvent& OnDatabaseConnectionLostEvent() const { return fOnDatabaseConnectionLostEvent; }
  void SetOnDatabaseConnectionLostEvent(const TDatabaseExceptionEvent& handler);
  // USERGROUP of the user, -1 for none or a negative user; errors reach the caller.
  [[nodiscard]] int FindGroupKey(int UserKey);
  int G_UserKey() const { return FG_UserKey; }
  // GUSERNO of a local user: -1 none, -20007 offline.
  [[nodiscard]] int GetGlobalUserKey(int UserKey);
  // The private folder of the save files.
  const std::string& TMPPath() const { return FTMPPath; }
  // Gives back every hold and reopens the connection: 0, or 1 when reopening failed.
  [[nodiscard]] int _CloseQuerys() { return ReleaseQuery(nullptr, true); }

  // ---- Query steps of the stores.
  void ChangeLetOpen(bool up) { ILetOpen += up ? 1 : -1; }
  // Drops the hold of a walk's query; true when it held the connection.
  [[nodiscard]] bool DropQueryHold(dac::Query* q);
  // Closes and reopens the connection when nothing holds it (or when forced): 0, or 1 when that
  // failed (the connection is then offline).
  [[nodiscard]] int ReleaseQuery(dac::Query* q, bool force);
  // ReleaseQuery at the end of an operation: a failure has marked the connection offline, which
  // the next operation checks, so the operation's own result stands.
  void GiveBack(dac::Query* q = nullptr) { (void)ReleaseQuery(q, false); }
  // Cancels a pending edit, opens the query and drops its filter.
  void ResetQuery(dac::Query& q);
  // ResetQuery for a write or delete: the rows are fetched afresh, so a row another writer changed
  // or this session wrote through another query is seen (a query a walk holds keeps its place).
  void FreshQuery(dac::Query& q);
  // Opens the query with its filter on its first row; true when there is none.
  [[nodiscard]] bool OpenFilteredFirst(dac::Query& q);
  // After each step of a walk: a non-zero step releases the query, the first row holds it.
  void HoldOrReleaseQuery(dac::Query& q, int step);
  // One walk step: with `first` set up the query (filter, sort) and open it on its first row,
  // else move on; fill the outputs from the row. 0 or -1; errors mark the connection offline.
  [[nodiscard]] int WalkStep(dac::Query& q, const std::function<void(dac::Query&)>* first,
                             const std::function<void(dac::Query&)>& fill, bool skipConfTypes = false);
  // True (and the warning shown once) when the local connection writes nothing.
  [[nodiscard]] bool WriteRefused();
  // Sets the change columns of the row being written, where the tables have them.
  void StampChange(dac::Query& q);
  // The parameter index of the module in a prepared query, the parameter count for none.
  [[nodiscard]] size_t ModulParamIndex(const dac::Query& q) const;
  // Moves the module parameter (and the current module) to InModulKey where it differs.
  void ModulParamStep(dac::Query& q, size_t modulParam, int InModulKey);

  // The prepared queries (owned).
  std::unique_ptr<dac::Query> ADOStrategy, ADOQuickFilters, ADOQuickfiltersAll, ADOUpload, ADOFilters,
      ADOMaxFilterIdent, ADOSAVERESULT, ADOLORVIK_SYSTEMUSER, ADOLORVIK_SYSTEMGROUP, ADOLORVIK_SYSTEMGES,
      ADOLORVIK_SYSTEMMODUL, ADOStrategyKeys, ADOQueries, ADOQueriesAll, ADOUserGroups, ADOUsers, ADOUploadChild,
      ADOUploadChild_Report, ADO_Allg_Config_Query, ADOLORVIK_System, ADOLORVIK_SYSTEMGLOBAL, ADOLORVIK_MENU,
      ADOLORVIK_GRAPHICSUSER, ADOLORVIK_GRAPHICSGROUP, ADOLORVIK_GRAPHICSGES, ADOLORVIK_GRAPHICSMODUL;
  // Every prepared query, in construction order.
  [[nodiscard]] std::vector<dac::Query*> AllQueries() const;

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
  // Name of the log the global-user messages go to, and the settings record that holds it.
  const sys_B_rec_t* p_sys_rec = nullptr;
  std::string GlobalUserLogName = "GLOBALUSER";
  // The global-user messages written, newest last (also without a settings record).
  std::vector<std::string> GlobalUserLog;
  // The same for the save files: why a replay did not run.
  std::string SaveFileLogName = "CONFIG";
  std::vector<std::string> SaveFileLog;
  void LogSaveFiles(const std::string& text);
  bool UserAccess_UTC_Ex = false;
  bool ErrorMessageShown = false;
  bool MurendMode = false;

  // The current keys and the state of the session (the setters above keep the queries in step).
  int FUserKey = 0, FCompanyKey = 1, FModulKey = 20, FGroupKey = 0, FSystemGroupKey = 0;
  int FContextKey = 0, FContextSubKey = 0;
  int FSaveUserKey = -1, FSaveUserKeyGroup = -1, FSaveGroupKey = -1;
  int FG_UserKey = -1;
  bool Fignore_user_settings = false;

 private:
  [[nodiscard]] int MakeConnection(std::unique_ptr<DADIREZOZAdavizerov>& conn, DBRole role, const std::string& name,
                                   bool global, std::string S);
  void BindQueries();
  [[nodiscard]] int ReadEntryColumnSize(dac::Query& q);
  [[nodiscard]] bool CheckChangeFields();

  std::string FIniFilePath, FFDIniFile, FTMPPath;
  bool FDebugMode = false;
  int FLoginTimeout = 0;
  TConnTXTModulBasis* FConnTXTModul = nullptr;
  TDatabaseExceptionEvent fOnDatabaseConnectionLostEvent;
  std::string FConnectionString, FGConnectionString;
  std::string FSaveUserKeyName, FSaveGroupKeyName;
  std::string FDEF_SYS_TOOLBAR, FDEF_SYS_ADV_TOOLBAR;
  bool FStrat_Change_Mode = false;
  int ILetOpen = 0;
  std::map<const dac::Query*, int> FHold;  // the hold mark (tag) of a query
};

// The number in the first column of a statement's first row, -1 for no row or NULL; errors
// reach the caller.
[[nodiscard]] int FirstNumberOf(DADIREZOZAdavizerov& conn, const std::string& sql);

}  // namespace lorvik
