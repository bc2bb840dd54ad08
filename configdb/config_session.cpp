// The shared state of the configuration database: connections, prepared queries, current keys,
// the holds of the walks and the query steps the stores share.
#include "configdb/config_session.h"

#include <unistd.h>

#include <algorithm>

#include "configdb/query_values.h"
#include "core/date_time.h"
#include "core/dialog_box.h"
#include "core/exception_log.h"
#include "core/lorvik_ini.h"
#include "db/db_roles.h"
#include "db/query_wrappers.h"
#include "db/sql_dialect.h"
#include "db/table_names_of_db.h"
#include "platform/os/ascii.h"
#include "platform/os/host.h"

namespace lorvik {

int ParamInt(dac::Query& q, size_t i) { return q.Params().at(i).value.IsNull() ? 0 : q.Params()[i].value.AsInteger(); }
void SetParam(dac::Query& q, size_t i, int v) {
  q.Params().at(i).value = dac::Value(v);
  q.Params()[i].data_type = dac::dtInt32;
}
void SetParams(dac::Query* q, std::initializer_list<int> values) {
  size_t i = 0;
  for (int v : values) SetParam(*q, i++, v);
}

int FirstNumberOf(DADIREZOZAdavizerov& conn, const std::string& sql) {
  TLORVIKADOQuery q(&conn);
  q.SetSQL(sql);
  q.Open();
  if (q.Eof() || q.Fields(0).IsNull()) return -1;
  return q.Fields(0).AsInteger();
}

namespace {

const char kSysTail[] =
    "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = :PARA_USERKEY) OR (Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND "
    "((Q_GROUPKEY = :PARA_GROUPKEY) OR (Q_GROUPKEY = 0) OR (Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL) OR "
    "(Q_MODUL=0) OR (Q_MODUL IS NULL))) ";

const char kUploadReport[] =
    "SELECT * FROM LORVIK_UPLOAD WHERE (((Q_USERKEY = :PARA_USERKEY) OR (Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND "
    "((Q_GROUPKEY = :PARA_GROUPKEY) OR (Q_GROUPKEY = 0) OR (Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL) OR "
    "(Q_MODUL=0) OR (Q_MODUL IS NULL)) AND Q_KEY IN(SELECT Q_KEY FROM LORVIK_UPLOAD WHERE ((Q_USERKEY = "
    ":PARA_USERKEY1) OR (Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = :PARA_GROUPKEY1) OR (Q_GROUPKEY = "
    "0) OR (Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL1) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) AND (Q_ENTRY = "
    "'3009' AND Q_VALUE = '1'))) ";

// The per-user folder of the save files below `base` (the system temporary folder when empty).
std::string SaveFolder(const std::string& base) {
  std::string root = base.empty() ? os::TempFolder() : base;
  if (!root.empty() && root.back() == '/') root.pop_back();
  return root + "/lorvik-settings-" + std::to_string(::getuid());
}

}  // namespace

TConfigSession::TConfigSession(const std::string& p_Ini_FilePath, const std::string& ConfigConnectionString,
                                 int logintimeout, bool Debug_Mode, TConnTXTModulBasis* ConnTXTModul, int& rc)
    : FIniFilePath(p_Ini_FilePath), FDebugMode(Debug_Mode), FLoginTimeout(logintimeout), FConnTXTModul(ConnTXTModul) {
  ADOStrategy = MakeFetchAllQuery("SELECT * FROM LORVIK_STRATEGY ORDER BY  MODUL,COMPANYKEY,SUBTYPE,ACTNO");
  ADOQuickFilters = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_QUICKFILTERS WHERE (((Q_USERKEY = :PARA_USERKEY) OR (Q_GROUPKEY = :PARA_GROUPKEY)) AND "
      "((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, "
      "Q_ENTRY");
  ADOQuickfiltersAll = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_QUICKFILTERS WHERE ((Q_USERKEY = :PARA_USERKEY) OR (Q_GROUPKEY = :PARA_GROUPKEY)) AND "
      "((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) ORDER BY Q_GROUPKEY, Q_USERKEY, Q_MODUL, "
      "Q_ENTRY ASC");
  ADOUpload = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_UPLOAD WHERE (Q_USERKEY = 0 OR Q_USERKEY IS NULL) AND (Q_GROUPKEY = 0 OR Q_GROUPKEY IS "
      "NULL) AND (Q_MODUL=0 OR Q_MODUL IS NULL) AND Q_KEY = :PARAKEY ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_KEY, "
      "Q_ENTRY");
  ADOFilters = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_FILTERS WHERE (((Q_USERKEY = 0) OR (Q_USERKEY = :PARA_USERKEY)) AND ((Q_GROUPKEY = "
      ":PARA_GROUPKEY)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY "
      "Q_USERKEY,Q_GROUPKEY ,Q_MODUL,Q_ENTRY");
  ADOMaxFilterIdent = MakeFetchAllQuery("SELECT MAX(Q_KEY) FROM LORVIK_FILTERS");
  ADOSAVERESULT = MakeFetchAllQuery(
      "SELECT * FROM SAVE_RESULTS WHERE((MODUL = :PARA_MODUL) OR (MODUL=0) OR (MODUL IS NULL)) ORDER BY "
      "MODUL,CONFNAME");
  ADOLORVIK_SYSTEMUSER = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = :PARA_USERKEY)) AND ((Q_GROUPKEY = 0 ) OR (Q_GROUPKEY IS "
      "NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  ADOLORVIK_SYSTEMGROUP = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = "
      ":PARA_GROUPKEY)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  ADOLORVIK_SYSTEMGES = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_SYSTEM WHERE ((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = 0) OR "
      "(Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) ORDER BY Q_MODUL DESC");
  ADOLORVIK_SYSTEMMODUL = MakeFetchAllQuery("SELECT * FROM LORVIK_SYSTEM WHERE (Q_MODUL = :PARA_MODUL)");
  ADOStrategyKeys = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_STRATEGYKEYS WHERE((USERKEY = :PARA_USER) OR (USERKEY=0) OR (USERKEY IS NULL)) AND "
      "(COMPANYKEY = :PARA_COMPANY) AND (MODUL = :PARA_MODUL)");
  ADOQueries = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_QUERIES WHERE (((Q_USERKEY = :PARA_USERKEY) AND (Q_GROUPKEY = :PARA_GROUPKEY)) AND "
      "((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) AND ((Q_CONTEXT = :PARA_CONTEXT) OR "
      "(Q_CONTEXT=0) OR (Q_CONTEXT IS NULL)))ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY");
  ADOQueriesAll = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_QUERIES WHERE ((Q_USERKEY = :PARA_USERKEY) OR (Q_GROUPKEY = :PARA_GROUPKEY)) AND "
      "((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) AND ((Q_CONTEXT = :PARA_CONTEXT) OR "
      "(Q_CONTEXT=0) OR (Q_CONTEXT IS NULL)) ORDER BY Q_GROUPKEY, Q_USERKEY, Q_MODUL, Q_ENTRY ASC");
  ADOUserGroups = MakeFetchAllQuery("SELECT * FROM LORVIK_USERGROUP ORDER BY GROUPNAME");
  ADOUsers = MakeFetchAllQuery(
      "SELECT USERNO, USERNAME, USNAME, USABTNAME, USFON, USFAX, USMAIL, USZUS, USHIERA, USBEREICH, USABT, "
      "USWERKSTATT, USERGROUP, PASSWORD FROM LORVIK_USER WHERE USERNO > 0 ORDER BY USERNAME");
  ADOUploadChild = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_UPLOAD WHERE (((Q_USERKEY = :PARA_USERKEY) OR (Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) "
      "AND ((Q_GROUPKEY = :PARA_GROUPKEY) OR (Q_GROUPKEY = 0) OR (Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL) "
      "OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) AND (Q_ENTRY = '4000' OR Q_ENTRY = '4002')) ORDER BY "
      "Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY, Q_KEY, Q_SUBKEY");
  ADOUploadChild_Report =
      MakeFetchAllQuery(std::string(kUploadReport) + "ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY, Q_KEY");
  ADO_Allg_Config_Query = MakeFetchAllQuery(std::string(kUploadReport) + "ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY");
  ADOLORVIK_System = MakeFetchAllQuery(std::string(kSysTail) + "ORDER BY Q_USERKEY ,Q_GROUPKEY,Q_MODUL");
  ADOLORVIK_SYSTEMGLOBAL = MakeFetchAllQuery(std::string(kSysTail) + "ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL");
  ADOLORVIK_MENU = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = "
      ":PARA_GROUPKEY) OR (Q_GROUPKEY = 0) OR (Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL)) AND ((Q_SUBKEY = "
      ":PARA_PRODUCT) OR (Q_SUBKEY = 0) OR (Q_SUBKEY IS NULL))) ORDER BY Q_GROUPKEY ,Q_MODUL,Q_SUBKEY");
  ADOLORVIK_GRAPHICSUSER = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_GRAPHICS WHERE (((Q_USERKEY = :PARA_USERKEY)) AND ((Q_GROUPKEY = 0 ) OR (Q_GROUPKEY IS "
      "NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  ADOLORVIK_GRAPHICSGROUP = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_GRAPHICS WHERE (((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = "
      ":PARA_GROUPKEY)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  ADOLORVIK_GRAPHICSGES = MakeFetchAllQuery(
      "SELECT * FROM LORVIK_GRAPHICS WHERE ((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = 0) OR "
      "(Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) ORDER BY Q_MODUL "
      "DESC");
  ADOLORVIK_GRAPHICSMODUL = MakeFetchAllQuery("SELECT * FROM LORVIK_GRAPHICS WHERE (Q_MODUL = :PARA_MODUL)");

  if (!p_Ini_FilePath.empty()) {
    IniDocument ini;
    if (ini.Load(p_Ini_FilePath)) {
      ini.Get("path", "FDDBConnectionsIniFile", FFDIniFile);
      ini.Get("path", "tmp", FTMPPath);
    }
  }
  // Save files go to a private folder of the current user, never straight into a shared one.
  FTMPPath = SaveFolder(FTMPPath);

  rc = MakeConnection(LORVIKADOConfig, DBRole::kConfig, "CONFIG", false, ConfigConnectionString);
  if (rc == 0) {
    FConnectionString = LORVIKADOConfig->ConnectionString();
    // The global database is optional: without it the global-user steps do nothing (GCheckON).
    (void)MakeConnection(LORVIKADOConfigGLOBAL, DBRole::kGlobalConfig, "G_CONFIG", true, "");
    if (LORVIKADOConfigGLOBAL) FGConnectionString = LORVIKADOConfigGLOBAL->ConnectionString();
    STDStratFieldName = "STANDARDSTRATEGY";
    ILetOpen = 1;
    FQueryNameSize = FFilterNameSize = FQuickfiltNameSize = 50;
  }
}

TConfigSession::~TConfigSession() {
  // Queries borrow the connections: free them first.
  for (dac::Query* q : AllQueries()) q->SetConnection(nullptr);
  try {
    if (LORVIKADOConfig) (void)LORVIKADOConfig->CloseDB();
  } catch (...) {
    NotifyHandledException();  // the connection goes with the session all the same
  }
  try {
    if (LORVIKADOConfigGLOBAL) (void)LORVIKADOConfigGLOBAL->CloseDB();
  } catch (...) {
    NotifyHandledException();  // the connection goes with the session all the same
  }
}

void TConfigSession::SetOnDatabaseConnectionLostEvent(const TDatabaseExceptionEvent& handler) {
  // Kept here as well, so that reading the property gives what was set.
  fOnDatabaseConnectionLostEvent = handler;
  if (LORVIKADOConfig) LORVIKADOConfig->OnDatabaseConnectionLostEvent = handler;
  if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->OnDatabaseConnectionLostEvent = handler;
}

std::vector<dac::Query*> TConfigSession::AllQueries() const {
  return {ADOStrategy.get(),           ADOQuickFilters.get(),        ADOQuickfiltersAll.get(),
          ADOUpload.get(),             ADOFilters.get(),             ADOMaxFilterIdent.get(),
          ADOSAVERESULT.get(),         ADOLORVIK_SYSTEMUSER.get(),   ADOLORVIK_SYSTEMGROUP.get(),
          ADOLORVIK_SYSTEMGES.get(),   ADOLORVIK_SYSTEMMODUL.get(),  ADOStrategyKeys.get(),
          ADOQueries.get(),            ADOQueriesAll.get(),          ADOUserGroups.get(),
          ADOUsers.get(),              ADOUploadChild.get(),         ADOUploadChild_Report.get(),
          ADO_Allg_Config_Query.get(), ADOLORVIK_System.get(),       ADOLORVIK_SYSTEMGLOBAL.get(),
          ADOLORVIK_MENU.get(),        ADOLORVIK_GRAPHICSUSER.get(), ADOLORVIK_GRAPHICSGROUP.get(),
          ADOLORVIK_GRAPHICSGES.get(), ADOLORVIK_GRAPHICSMODUL.get()};
}

int TConfigSession::MakeConnection(std::unique_ptr<DADIREZOZAdavizerov>& conn, DBRole role, const std::string& name,
                                   bool global, std::string S) {
  std::string U;
  if (S.empty()) {
    DBConnectionFromIni resolved;
    ReadDBConnectionFromIni(FIniFilePath.empty() ? nullptr : &FIniFilePath, role, FFDIniFile, "", "", resolved);
    S = resolved.FDDBConnStr;
    U = resolved.UdlString;
  }
  try {
    conn = CreateDBConnection(S, name, U, FLoginTimeout > 0 ? FLoginTimeout : 0, true);
  } catch (const std::exception&) {
    conn.reset();
    return CodeForException(-1);
  }
  if (!conn) return -1;
  conn->GLOBAL = global;
  conn->ConnTXTModul = FConnTXTModul;
  return conn->OpenDB(FIniFilePath.empty() ? nullptr : &FIniFilePath, FFDIniFile, role, FDebugMode, "", "", S);
}

std::vector<std::string> TConfigSession::ColumnsOf(const std::string& table, const char* noRows) {
  dac::Query q(LORVIKADOConfig.get());
  q.SetSQL("SELECT * FROM " + table + noRows);
  q.Open();
  std::vector<std::string> names;
  for (const auto& f : q.FieldDefs()) names.push_back(os::AsciiUpper(f.name));
  return names;
}

void TConfigSession::Open(int InUserKey, int InGroupKey, int InCompanyKey, int InModulKey,
                          const std::string& INReadOnlyWarning) {
  ReadOnlyWarning = INReadOnlyWarning;
  FStrat_Change_Mode = false;
  FUserKey = InUserKey;
  FGroupKey = InGroupKey;
  FCompanyKey = InCompanyKey;
  FModulKey = InModulKey;
  FTableNames = std::make_unique<TTableName>();
  TDBSystem dbSystem = TDBSystem::kUnknown;
  bool msProv = false;
  std::string schema;
  GetDBTypeOfOpenConnection(*LORVIKADOConfig, dbSystem, msProv, schema, nullptr);
  LORVIKADOConfig->DatabaseType = dbSystem;
  GetTableNamesOfConnection(*LORVIKADOConfig, schema, *FTableNames);
  UserAccess_UTC_Ex = UserAccessHasUtcOffset();
  FLORVIKCHANGEFIELDSEXISTS = CheckChangeFields();
  if (LORVIKADOConfigGLOBAL && !LORVIKADOConfigGLOBAL->DBOffLine && LORVIKADOConfigGLOBAL->Connected()) {
    FGTableNames = std::make_unique<TTableName>();
    GetDBTypeOfOpenConnection(*LORVIKADOConfigGLOBAL, dbSystem, msProv, schema, nullptr);
    GetTableNamesOfConnection(*LORVIKADOConfigGLOBAL, schema, *FGTableNames);
  }
  BindQueries();

  // The user query lists every user row, with the optional columns the table has.
  // Two probes of the user columns: the optional columns of the user query, then the global
  // user number (a server caches the statements by their texts).
  const std::vector<std::string> cols = ColumnsOf("LORVIK_USER", " WHERE 1=2");
  auto has = [&](const char* c) { return std::find(cols.begin(), cols.end(), c) != cols.end(); };
  FUserGuidPos = FUserFlagsPos = FUSLoginPos = FUSLogoutPos = -1;
  std::string sql =
      "SELECT USERNO, USERNAME, USNAME, USABTNAME,USFON, USFAX, USMAIL, USZUS, USHIERA, USBEREICH, "
      "USABT,USWERKSTATT, USERGROUP, PASSWORD";
  int next = 14;
  struct Opt { const char* name; int* pos; };
  for (Opt o : {Opt{"USERGUID", &FUserGuidPos}, Opt{"USERFLAGS", &FUserFlagsPos}, Opt{"USLOGIN", &FUSLoginPos},
                Opt{"USLOGOUT", &FUSLogoutPos}})
    if (has(o.name)) {
      sql += std::string(", ") + o.name;
      *o.pos = next++;
    }
  ADOUsers->SetSQL(sql + " FROM LORVIK_USER " + "ORDER BY USERNAME");
  const std::vector<std::string> gcols = ColumnsOf("LORVIK_USER");
  GUSERKEYEXISTS = std::find(gcols.begin(), gcols.end(), "GUSERNO") != gcols.end();
}

void TConfigSession::BindQueries() {
  for (dac::Query* q : AllQueries()) q->SetConnection(LORVIKADOConfig.get());
  if (!os::ContainsNoCase(ADOStrategyKeys->SQL(), "LORVIK_STRATEGYKEYS_NEW")) {
    std::string sql = ADOStrategyKeys->SQL();
    std::string upper = os::AsciiUpper(sql);
    size_t pos = upper.find("LORVIK_STRATEGYKEYS");
    if (pos != std::string::npos) sql.replace(pos, 19, "LORVIK_STRATEGYKEYS_NEW");
    ADOStrategyKeys->SetSQL(sql);
  }
  SetParams(ADOStrategyKeys.get(), {0, FCompanyKey, FModulKey});
  for (dac::Query* q : {ADOLORVIK_System.get(), ADOFilters.get(), ADOQuickFilters.get(), ADOQuickfiltersAll.get()})
    SetParams(q, {FUserKey, FGroupKey, FModulKey});
  SetParams(ADOQueries.get(), {FUserKey, FGroupKey, FModulKey, 0});
  SetParams(ADOQueriesAll.get(), {FUserKey, FGroupKey, FModulKey, 999999});
  FFilterNameSize = ReadEntryColumnSize(*ADOFilters);
  FQuickfiltNameSize = ReadEntryColumnSize(*ADOQuickfiltersAll);
  FQueryNameSize = ReadEntryColumnSize(*ADOQueriesAll);
  for (dac::Query* q : {ADOUpload.get(), ADOUploadChild.get(), ADOUploadChild_Report.get()})
    for (size_t i = 0; i < q->Params().size(); ++i) SetParam(*q, i, 0);
  SetParams(ADOLORVIK_SYSTEMGLOBAL.get(), {0, FGroupKey, 0});
  SetParams(ADOLORVIK_SYSTEMUSER.get(), {FUserKey, FModulKey});
  SetParams(ADOLORVIK_SYSTEMGROUP.get(), {FGroupKey, FModulKey});
  SetParams(ADOLORVIK_SYSTEMGES.get(), {FModulKey});
  SetParams(ADOLORVIK_SYSTEMMODUL.get(), {FModulKey});
  ADOLORVIK_GRAPHICSUSER->SetSQL(
      "SELECT * FROM LORVIK_GRAPHICS WHERE (Q_USERKEY = :PARA_USERKEY) AND ( (Q_GROUPKEY = 0) OR (Q_GROUPKEY IS "
      "NULL) ) AND ( (Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL) ) AND (Q_KEY = :PARA_KEY) ORDER BY "
      "Q_MODUL DESC");
  ADOLORVIK_GRAPHICSGROUP->SetSQL(
      "SELECT * FROM LORVIK_GRAPHICS WHERE ( (Q_USERKEY = 0) OR (Q_USERKEY IS NULL) ) AND (Q_GROUPKEY = "
      ":PARA_GROUPKEY) AND ( (Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL) ) AND (Q_KEY = :PARA_KEY) "
      "ORDER BY Q_MODUL DESC");
  ADOLORVIK_GRAPHICSGES->SetSQL(
      "SELECT * FROM LORVIK_GRAPHICS WHERE ( (Q_USERKEY = 0) OR (Q_USERKEY IS NULL) ) AND ( (Q_GROUPKEY = 0) OR "
      "(Q_GROUPKEY IS NULL) ) AND ( (Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL) ) AND (Q_KEY = "
      ":PARA_KEY) ORDER BY Q_MODUL DESC");
  SetParams(ADOLORVIK_GRAPHICSUSER.get(), {FUserKey, FModulKey, 0});
  SetParams(ADOLORVIK_GRAPHICSGROUP.get(), {FGroupKey, FModulKey, 0});
  SetParams(ADOLORVIK_GRAPHICSGES.get(), {FModulKey, 0});
  SetParams(ADOLORVIK_GRAPHICSMODUL.get(), {FModulKey});
  SetParam(*ADOLORVIK_MENU, 0, FGroupKey);
  SetParam(*ADOLORVIK_MENU, 1, FModulKey);
}

int TConfigSession::ReadEntryColumnSize(dac::Query& q) {
  int size = 50;
  try {
    q.Open();
    int i = q.FindFieldIndex("Q_ENTRY");
    if (i >= 0 && q.FieldDefs()[static_cast<size_t>(i)].size > 0) size = q.FieldDefs()[static_cast<size_t>(i)].size;
  } catch (const std::exception&) {
    NotifyHandledException();  // the default width
  }
  q.Close();
  return size;
}

bool TConfigSession::CheckChangeFields() {
  for (const char* t : {"LORVIK_FILTERS", "LORVIK_GRAPHICS", "LORVIK_QUERIES", "LORVIK_QUICKFILTERS",
                        "LORVIK_STRATEGY", "LORVIK_STRATEGYKEYS_NEW", "LORVIK_SYSTEM"}) {
    if (!IsInTableNames(FTableNames.get(), t)) return false;
    std::vector<std::string> cols = ColumnsOf(t);
    if (std::find(cols.begin(), cols.end(), "CHANGEDATE") == cols.end() ||
        std::find(cols.begin(), cols.end(), "CHANGEUSER") == cols.end())
      return false;
  }
  return true;
}

void TConfigSession::StampChange(dac::Query& q) {
  if (!FLORVIKCHANGEFIELDSEXISTS) return;
  try {
    q.FieldByName("CHANGEUSER").SetValue(dac::Value(std::to_string(FUserKey)));
    q.FieldByName("CHANGEDATE").SetValue(dac::Value(dac::DateTime{Now()}));
  } catch (const std::exception&) {
    NotifyHandledException();  // the row is saved without its stamp
  }
}

int TConfigSession::CloseDB() {
  ILetOpen = 0;
  try {
    if (LORVIKADOConfig) LORVIKADOConfig->Close();
    if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->Close();
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
    if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->SetDBOffline(kDBExcUnclassified, &e);
    return CodeForException(1);
  }
  return 0;
}

bool TConfigSession::CheckON() const { return LORVIKADOConfig && !LORVIKADOConfig->DBOffLine; }
bool TConfigSession::GCheckON() const { return LORVIKADOConfigGLOBAL && !LORVIKADOConfigGLOBAL->DBOffLine; }
bool TConfigSession::CheckDBOffline() const { return !LORVIKADOConfig || LORVIKADOConfig->CheckDBOffline(); }
bool TConfigSession::GCheckDBOffline() const {
  return !LORVIKADOConfigGLOBAL || LORVIKADOConfigGLOBAL->CheckDBOffline();
}
bool TConfigSession::CheckDatabaseAvail() { return !LORVIKADOConfig || LORVIKADOConfig->CheckDatabaseAvail(); }
bool TConfigSession::GCheckDatabaseAvail() {
  return !LORVIKADOConfigGLOBAL || LORVIKADOConfigGLOBAL->CheckDatabaseAvail();
}
TDBSystem TConfigSession::DatabaseType() const {
  return LORVIKADOConfig ? LORVIKADOConfig->DatabaseType : TDBSystem::kUnknown;
}
void TConfigSession::SetDBOffline(int exceptionType, const std::exception* e) {
  if (LORVIKADOConfig) LORVIKADOConfig->SetDBOffline(exceptionType, e);
}
void TConfigSession::Execute(const std::string& SQLStr) {
  if (CheckON()) LORVIKADOConfig->ExecSQL(SQLStr, false);
}
void TConfigSession::GExecute(const std::string& SQLStr) {
  if (GCheckON()) LORVIKADOConfigGLOBAL->ExecSQL(SQLStr, false);
}

// ---------------------------------------------------------------- current keys

void TConfigSession::SetUserKey(int V) {
  if (V == FUserKey) {
    if (V == 0) FG_UserKey = std::max(GetGlobalUserKey(0), -1);
    return;
  }
  ADOStrategyKeys->Close();
  SetParam(*ADOStrategyKeys, 0, 0);
  for (dac::Query* q : {ADOLORVIK_System.get(), ADOLORVIK_SYSTEMUSER.get(), ADOLORVIK_GRAPHICSUSER.get(),
                        ADOFilters.get(), ADOQuickFilters.get(), ADOQuickfiltersAll.get(), ADOQueries.get(),
                        ADOQueriesAll.get()}) {
    q->Close();
    SetParam(*q, 0, V);
  }
  if (ADOLORVIK_GRAPHICSUSER->connection() && ADOLORVIK_GRAPHICSUSER->connection()->Connected())
    ADOLORVIK_GRAPHICSUSER->Open();
  FUserKey = V;
  // Offline the look-up answers -20007: no global number is known then.
  FG_UserKey = std::max(GetGlobalUserKey(V), -1);
}

void TConfigSession::SetGroupKey(int V) {
  if (V == FGroupKey) return;
  for (dac::Query* q : {ADOLORVIK_System.get(), ADOQuickFilters.get()}) {
    q->Close();
    SetParam(*q, 0, 0);
    SetParam(*q, 1, V);
  }
  for (dac::Query* q : {ADOQueries.get(), ADOQueriesAll.get()}) {
    q->Close();
    SetParam(*q, 1, V);
  }
  FGroupKey = V;
}

void TConfigSession::SetSystemGroupKey(int V) {
  if (V != FSystemGroupKey) {
    for (dac::Query* q : {ADOLORVIK_SYSTEMGROUP.get(), ADOLORVIK_GRAPHICSGROUP.get()}) {
      q->Close();
      SetParam(*q, 0, V);
    }
    FSystemGroupKey = V;
  } else if (!ADOLORVIK_GRAPHICSGROUP->Active()) {
    SetParam(*ADOLORVIK_GRAPHICSGROUP, 0, V);
  }
}

void TConfigSession::SetCompanyKey(int V) {
  if (CheckDBOffline()) return;
  try {
    ADOStrategyKeys->Close();
    SetParam(*ADOStrategyKeys, 1, V);
    FCompanyKey = V;
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
  }
}

void TConfigSession::SetModulKey(int V) {
  if (CheckDBOffline() || V == FModulKey) return;
  try {
    const std::pair<dac::Query*, size_t> targets[] = {
        {ADOStrategyKeys.get(), 2},       {ADOLORVIK_System.get(), 2},        {ADOLORVIK_SYSTEMUSER.get(), 1},
        {ADOLORVIK_SYSTEMGROUP.get(), 1}, {ADOLORVIK_SYSTEMGES.get(), 0},     {ADOLORVIK_SYSTEMMODUL.get(), 0},
        {ADOLORVIK_GRAPHICSUSER.get(), 1}, {ADOLORVIK_GRAPHICSGROUP.get(), 1}, {ADOLORVIK_GRAPHICSGES.get(), 0},
        {ADOLORVIK_GRAPHICSMODUL.get(), 0}, {ADOFilters.get(), 2},            {ADOQuickFilters.get(), 2},
        {ADOQueries.get(), 2},            {ADOQueriesAll.get(), 2}};
    for (auto [q, i] : targets) {
      q->Close();
      SetParam(*q, i, V);
    }
    FModulKey = V;
    // The tool bar text belongs to the module it was stored for.
    FDEF_SYS_TOOLBAR.clear();
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
  }
}

void TConfigSession::SetSaveUserKey(int V) {
  if (CheckDBOffline()) return;
  try {
    FSaveUserKey = V;
    FSaveUserKeyGroup = -1;
    FSaveUserKeyName.clear();
    if (V >= 0) {
      TLORVIKADOQuery q(LORVIKADOConfig.get());
      q.SetSQL("SELECT USERNAME,USERGROUP FROM LORVIK_USER WHERE USERNO = " + std::to_string(V));
      q.Open();
      if (!q.Eof()) {
        FSaveUserKeyName = q.FieldByName("USERNAME").AsString();
        FSaveUserKeyGroup = q.FieldByName("USERGROUP").IsNull() ? 0 : q.FieldByName("USERGROUP").AsInteger();
      }
    }
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
  }
}

void TConfigSession::SetSaveGroupKey(int V) {
  if (CheckDBOffline()) return;
  try {
    FSaveGroupKey = V;
    FSaveGroupKeyName.clear();
    if (V >= 0) {
      TLORVIKADOQuery q(LORVIKADOConfig.get());
      q.SetSQL("SELECT GROUPNAME FROM LORVIK_USERGROUP WHERE GROUPNO = " + std::to_string(V));
      q.Open();
      if (!q.Eof()) FSaveGroupKeyName = q.FieldByName("GROUPNAME").AsString();
    }
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
  }
}

int TConfigSession::FindGroupKey(int UserKey) {
  if (UserKey < 0) return -1;
  TLORVIKADOQuery q(LORVIKADOConfig.get());
  q.SetSQL("SELECT USERGROUP FROM LORVIK_USER WHERE USERNO = " + std::to_string(UserKey));
  q.Open();
  if (q.Eof()) return -1;
  return q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
}

bool TConfigSession::DropQueryHold(dac::Query* q) {
  if (!q) return false;
  bool held = FHold[q] == 1;
  if (held) ChangeLetOpen(false);
  FHold[q] = 0;
  return held;
}

int TConfigSession::ReleaseQuery(dac::Query* q, bool force) {
  bool held = DropQueryHold(q);
  if (LetOpen() && !force && !held) return 0;
  if (force) ChangeLetOpen(false);
  if (!LetOpen() && LORVIKADOConfig) {
    try {
      LORVIKADOConfig->Close();
      LORVIKADOConfig->Open();
    } catch (const std::exception& e) {
      SetDBOffline(kDBExcUnclassified, &e);
      return CodeForException(1);
    }
  }
  return 0;
}

void TConfigSession::ResetQuery(dac::Query& q) {
  q.Cancel();
  if (!q.Active()) q.Open();
  q.SetFiltered(false);
  q.SetFilter("");
}

void TConfigSession::LogSaveFiles(const std::string& text) {
  SaveFileLog.push_back(text);
  WriteNamedLogFile(p_sys_rec, SaveFileLogName, text);
}

void TConfigSession::FreshQuery(dac::Query& q) {
  if (FHold[&q] == 0) q.Close();
  ResetQuery(q);
}

bool TConfigSession::OpenFilteredFirst(dac::Query& q) {
  if (!q.Active()) q.Open();
  if (!q.Filter().empty()) q.SetFiltered(true);
  q.First();
  return q.Eof();
}

size_t TConfigSession::ModulParamIndex(const dac::Query& q) const {
  auto& params = const_cast<dac::Query&>(q).Params();
  for (size_t i = 0; i < params.size(); ++i)
    if (os::EqualsNoCase(params[i].name, "PARA_MODUL")) return i;
  return params.size();
}

void TConfigSession::ModulParamStep(dac::Query& q, size_t i, int InModulKey) {
  if (i >= q.Params().size()) return;
  if (InModulKey == 0 && FModulKey != 0) {
    q.Close();
    SetParam(q, i, 0);
    FModulKey = 0;
  } else if (InModulKey != 0 && (InModulKey != FModulKey || ParamInt(q, i) != InModulKey)) {
    q.Close();
    SetParam(q, i, InModulKey);
    FModulKey = InModulKey;
  }
}

void TConfigSession::HoldOrReleaseQuery(dac::Query& q, int step) {
  if (step != 0) {
    GiveBack(&q);
  } else if (FHold[&q] == 0) {
    FHold[&q] = 1;
    ChangeLetOpen(true);
  }
}

int TConfigSession::WalkStep(dac::Query& q, const std::function<void(dac::Query&)>* first,
                             const std::function<void(dac::Query&)>& fill, bool skipConfTypes) {
  int result = -1;
  try {
    bool eof;
    if (first) {
      (*first)(q);
      eof = OpenFilteredFirst(q);
    } else {
      if (q.Active() && !q.Eof()) q.Next();
      eof = !q.Active() || q.Eof();
    }
    if (skipConfTypes) {
      // Rows of other kinds of saved results are not assignments.
      const int t = q.FindFieldIndex("CONFTYPE");
      while (t >= 0 && !eof) {
        dac::Field f = q.Fields(t);
        const std::string v = f.AsString();  // NULL reads as ""
        if (v.empty() || v == "0") break;
        q.Next();
        eof = q.Eof();
      }
    }
    if (!eof) {
      fill(q);
      result = 0;
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  HoldOrReleaseQuery(q, result);
  return result;
}

int TConfigSession::GetGlobalUserKey(int UserKey) {
  if (CheckDBOffline()) return kOffline;
  if (!GUSERKEYEXISTS) return -1;
  try {
    return FirstNumberOf(*LORVIKADOConfig, "SELECT GUSERNO FROM LORVIK_USER WHERE USERNO = " + std::to_string(UserKey));
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
    return CodeForException(-1);
  }
}

TDBSystem TConfigSession::GDatabaseType() const {
  return LORVIKADOConfigGLOBAL ? LORVIKADOConfigGLOBAL->DatabaseType : TDBSystem::kUnknown;
}
std::string TConfigSession::DriverID() const { return LORVIKADOConfig ? LORVIKADOConfig->DriverID() : ""; }
std::string TConfigSession::GDriverID() const {
  return LORVIKADOConfigGLOBAL ? LORVIKADOConfigGLOBAL->DriverID() : "";
}
int TConfigSession::DBIDENT() const { return LORVIKADOConfig ? LORVIKADOConfig->DBIDENT : 0; }
int TConfigSession::GDBIDENT() const { return LORVIKADOConfigGLOBAL ? LORVIKADOConfigGLOBAL->DBIDENT : 0; }

void TConfigSession::GSetDBOffline(int exceptionType, const std::exception* e) {
  if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->SetDBOffline(exceptionType, e);
}

bool TConfigSession::UserAccessHasUtcOffset() {
  if (CheckDBOffline() || !IsInTableNames(FTableNames.get(), "LORVIK_USER_ACCESS")) return false;
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL("SELECT * FROM LORVIK_USER_ACCESS WHERE Q_USERNO=-1");
    q.Open();
    return q.FindFieldIndex("UTC_OFFSET") >= 0;
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

bool TConfigSession::IsConnectionWriteProtected() const {
  return LORVIKADOConfig && LORVIKADOConfig->UpdatesReadOnly();
}

bool TConfigSession::WriteRefused() {
  if (!IsConnectionWriteProtected()) return false;
  if (!ServerMode && !ErrorMessageShown) ShowDialogBox({.message = ReadOnlyWarning, .type = DialogType::Warning});
  ErrorMessageShown = true;
  return true;
}

void TConfigSession::Proc_RefreshORA() {
  if (LORVIKADOConfig) LORVIKADOConfig->Proc_RefreshORA();
}

}  // namespace lorvik
