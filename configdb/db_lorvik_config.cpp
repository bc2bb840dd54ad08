// The configuration database class: connections, prepared queries, current keys, keyed
// settings with read levels, and the save lists with their replay.
#include "configdb/db_lorvik_config.h"

#include <cxxabi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <typeinfo>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/date_time.h"
#include "core/dialog_box.h"
#include "core/lorvik_ini.h"
#include "db/query_wrappers.h"
#include "db/sql_dialect.h"
#include "db/table_names_of_db.h"
#include "platform/os/ascii.h"
#include "platform/os/guid.h"
#include "platform/os/host.h"
#include "platform/os/private_files.h"
#include "platform/os/sql_literal.h"

namespace lorvik {

namespace {

constexpr int kOffline = -20007;

std::unique_ptr<dac::Query> MakeQuery(const std::string& sql) {
  auto q = std::make_unique<dac::Query>(nullptr);
  q->SetSQL(sql);
  q->SetFetchMode(dac::FetchMode::kAll);
  return q;
}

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

bool IsAVFieldList(int Key, const std::string& Ident) {
  return Key == 100 && (Ident == "AV_FIELD_LIST" || Ident == "AVV_FIELD_LIST");
}

int ParamInt(dac::Query& q, size_t i) { return q.Params().at(i).value.IsNull() ? 0 : q.Params()[i].value.AsInteger(); }
void SetParam(dac::Query& q, size_t i, int v) {
  q.Params().at(i).value = dac::Value(v);
  q.Params()[i].data_type = dac::dtInt32;
}
void SetParams(dac::Query* q, std::initializer_list<int> values) {
  size_t i = 0;
  for (int v : values) SetParam(*q, i++, v);
}

// The per-user folder of the save files below `base` (the system temporary folder when empty).
std::string SaveFolder(const std::string& base) {
  std::string root = base.empty() ? os::TempFolder() : base;
  if (!root.empty() && root.back() == '/') root.pop_back();
  return root + "/lorvik-settings-" + std::to_string(::getuid());
}

// A post that fails leaves no half-edited row behind for the next use of the query.
void PostOrCancel(dac::Query& q) {
  try {
    q.Post();
  } catch (...) {
    q.Cancel();
    throw;
  }
}

}  // namespace

TDBLORVIKConfig::TDBLORVIKConfig(const std::string& p_Ini_FilePath, const std::string& ConfigConnectionString,
                                 int logintimeout, bool Debug_Mode, TConnTXTModulBasis* ConnTXTModul, int& rc)
    : FIniFilePath(p_Ini_FilePath), FDebugMode(Debug_Mode), FLoginTimeout(logintimeout), FConnTXTModul(ConnTXTModul) {
  ADOStrategy = MakeQuery("SELECT * FROM LORVIK_STRATEGY ORDER BY  MODUL,COMPANYKEY,SUBTYPE,ACTNO");
  ADOQuickFilters = MakeQuery(
      "SELECT * FROM LORVIK_QUICKFILTERS WHERE (((Q_USERKEY = :PARA_USERKEY) OR (Q_GROUPKEY = :PARA_GROUPKEY)) AND "
      "((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, "
      "Q_ENTRY");
  ADOQuickfiltersAll = MakeQuery(
      "SELECT * FROM LORVIK_QUICKFILTERS WHERE ((Q_USERKEY = :PARA_USERKEY) OR (Q_GROUPKEY = :PARA_GROUPKEY)) AND "
      "((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) ORDER BY Q_GROUPKEY, Q_USERKEY, Q_MODUL, "
      "Q_ENTRY ASC");
  ADOUpload = MakeQuery(
      "SELECT * FROM LORVIK_UPLOAD WHERE (Q_USERKEY = 0 OR Q_USERKEY IS NULL) AND (Q_GROUPKEY = 0 OR Q_GROUPKEY IS "
      "NULL) AND (Q_MODUL=0 OR Q_MODUL IS NULL) AND Q_KEY = :PARAKEY ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_KEY, "
      "Q_ENTRY");
  ADOFilters = MakeQuery(
      "SELECT * FROM LORVIK_FILTERS WHERE (((Q_USERKEY = 0) OR (Q_USERKEY = :PARA_USERKEY)) AND ((Q_GROUPKEY = "
      ":PARA_GROUPKEY)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY "
      "Q_USERKEY,Q_GROUPKEY ,Q_MODUL,Q_ENTRY");
  ADOMaxFilterIdent = MakeQuery("SELECT MAX(Q_KEY) FROM LORVIK_FILTERS");
  ADOSAVERESULT = MakeQuery(
      "SELECT * FROM SAVE_RESULTS WHERE((MODUL = :PARA_MODUL) OR (MODUL=0) OR (MODUL IS NULL)) ORDER BY "
      "MODUL,CONFNAME");
  ADOLORVIK_SYSTEMUSER = MakeQuery(
      "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = :PARA_USERKEY)) AND ((Q_GROUPKEY = 0 ) OR (Q_GROUPKEY IS "
      "NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  ADOLORVIK_SYSTEMGROUP = MakeQuery(
      "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = "
      ":PARA_GROUPKEY)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  ADOLORVIK_SYSTEMGES = MakeQuery(
      "SELECT * FROM LORVIK_SYSTEM WHERE ((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = 0) OR "
      "(Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) ORDER BY Q_MODUL DESC");
  ADOLORVIK_SYSTEMMODUL = MakeQuery("SELECT * FROM LORVIK_SYSTEM WHERE (Q_MODUL = :PARA_MODUL)");
  ADOStrategyKeys = MakeQuery(
      "SELECT * FROM LORVIK_STRATEGYKEYS WHERE((USERKEY = :PARA_USER) OR (USERKEY=0) OR (USERKEY IS NULL)) AND "
      "(COMPANYKEY = :PARA_COMPANY) AND (MODUL = :PARA_MODUL)");
  ADOQueries = MakeQuery(
      "SELECT * FROM LORVIK_QUERIES WHERE (((Q_USERKEY = :PARA_USERKEY) AND (Q_GROUPKEY = :PARA_GROUPKEY)) AND "
      "((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) AND ((Q_CONTEXT = :PARA_CONTEXT) OR "
      "(Q_CONTEXT=0) OR (Q_CONTEXT IS NULL)))ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY");
  ADOQueriesAll = MakeQuery(
      "SELECT * FROM LORVIK_QUERIES WHERE ((Q_USERKEY = :PARA_USERKEY) OR (Q_GROUPKEY = :PARA_GROUPKEY)) AND "
      "((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) AND ((Q_CONTEXT = :PARA_CONTEXT) OR "
      "(Q_CONTEXT=0) OR (Q_CONTEXT IS NULL)) ORDER BY Q_GROUPKEY, Q_USERKEY, Q_MODUL, Q_ENTRY ASC");
  ADOUserGroups = MakeQuery("SELECT * FROM LORVIK_USERGROUP ORDER BY GROUPNAME");
  ADOUsers = MakeQuery(
      "SELECT USERNO, USERNAME, USNAME, USABTNAME, USFON, USFAX, USMAIL, USZUS, USHIERA, USBEREICH, USABT, "
      "USWERKSTATT, USERGROUP, PASSWORD FROM LORVIK_USER WHERE USERNO > 0 ORDER BY USERNAME");
  ADOUploadChild = MakeQuery(
      "SELECT * FROM LORVIK_UPLOAD WHERE (((Q_USERKEY = :PARA_USERKEY) OR (Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) "
      "AND ((Q_GROUPKEY = :PARA_GROUPKEY) OR (Q_GROUPKEY = 0) OR (Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL) "
      "OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) AND (Q_ENTRY = '4000' OR Q_ENTRY = '4002')) ORDER BY "
      "Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY, Q_KEY, Q_SUBKEY");
  ADOUploadChild_Report =
      MakeQuery(std::string(kUploadReport) + "ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY, Q_KEY");
  ADO_Allg_Config_Query = MakeQuery(std::string(kUploadReport) + "ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY");
  ADOLORVIK_System = MakeQuery(std::string(kSysTail) + "ORDER BY Q_USERKEY ,Q_GROUPKEY,Q_MODUL");
  ADOLORVIK_SYSTEMGLOBAL = MakeQuery(std::string(kSysTail) + "ORDER BY Q_USERKEY,Q_GROUPKEY ,Q_MODUL");
  ADOLORVIK_MENU = MakeQuery(
      "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = "
      ":PARA_GROUPKEY) OR (Q_GROUPKEY = 0) OR (Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL)) AND ((Q_SUBKEY = "
      ":PARA_PRODUCT) OR (Q_SUBKEY = 0) OR (Q_SUBKEY IS NULL))) ORDER BY Q_GROUPKEY ,Q_MODUL,Q_SUBKEY");
  ADOLORVIK_GRAPHICSUSER = MakeQuery(
      "SELECT * FROM LORVIK_GRAPHICS WHERE (((Q_USERKEY = :PARA_USERKEY)) AND ((Q_GROUPKEY = 0 ) OR (Q_GROUPKEY IS "
      "NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  ADOLORVIK_GRAPHICSGROUP = MakeQuery(
      "SELECT * FROM LORVIK_GRAPHICS WHERE (((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = "
      ":PARA_GROUPKEY)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  ADOLORVIK_GRAPHICSGES = MakeQuery(
      "SELECT * FROM LORVIK_GRAPHICS WHERE ((Q_USERKEY = 0) OR (Q_USERKEY IS NULL)) AND ((Q_GROUPKEY = 0) OR "
      "(Q_GROUPKEY IS NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) ORDER BY Q_MODUL "
      "DESC");
  ADOLORVIK_GRAPHICSMODUL = MakeQuery("SELECT * FROM LORVIK_GRAPHICS WHERE (Q_MODUL = :PARA_MODUL)");

  if (!p_Ini_FilePath.empty()) {
    IniDocument ini;
    if (ini.Load(p_Ini_FilePath)) {
      ini.Get("path", "FDDBConnectionsIniFile", FFDIniFile);
      ini.Get("path", "tmp", FTMPPath);
    }
  }
  // Save files go to a private folder of the current user, never straight into a shared one.
  FTMPPath = SaveFolder(FTMPPath);

  rc = MakeConnection(LORVIKADOConfig, 2, "CONFIG", false, ConfigConnectionString);
  if (rc == 0) {
    FConnectionString = LORVIKADOConfig->ConnectionString();
    MakeConnection(LORVIKADOConfigGLOBAL, 10, "G_CONFIG", true, "");
    if (LORVIKADOConfigGLOBAL) FGConnectionString = LORVIKADOConfigGLOBAL->ConnectionString();
    STDStratFieldName = "STANDARDSTRATEGY";
    ILetOpen = 1;
    FQueryNameSize = FFilterNameSize = FQuickfiltNameSize = 50;
  }
}

TDBLORVIKConfig::~TDBLORVIKConfig() {
  // Queries borrow the connections: free them first.
  for (dac::Query* q : AllQueries()) q->SetConnection(nullptr);
  // A connection that does not close has no one left to tell.
  try {
    if (LORVIKADOConfig) (void)LORVIKADOConfig->CloseDB();
  } catch (...) {
  }
  try {
    if (LORVIKADOConfigGLOBAL) (void)LORVIKADOConfigGLOBAL->CloseDB();
  } catch (...) {
  }
}

std::vector<dac::Query*> TDBLORVIKConfig::AllQueries() const {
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

int TDBLORVIKConfig::MakeConnection(std::unique_ptr<DADIREZOZAdavizerov>& conn, int role, const std::string& name,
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
    return -1;
  }
  if (!conn) return -1;
  conn->GLOBAL = global;
  conn->ConnTXTModul = FConnTXTModul;
  return conn->OpenDB(FIniFilePath.empty() ? nullptr : &FIniFilePath, FFDIniFile, role, FDebugMode, "", "", S);
}

std::vector<std::string> TDBLORVIKConfig::ColumnsOf(const std::string& table) {
  dac::Query q(LORVIKADOConfig.get());
  q.SetSQL("SELECT * FROM " + table + " WHERE 1 = 2");
  q.Open();
  std::vector<std::string> names;
  for (const auto& f : q.FieldDefs()) names.push_back(os::AsciiUpper(f.name));
  return names;
}

int TDBLORVIKConfig::OpenDB(int InUserKey, int InGroupKey, int InCompanyKey, int InModulKey, bool InServerMode,
                            const std::string& INReadOnlyWarning) {
  for (dac::Query* q : AllQueries()) q->SetFetchMode(dac::FetchMode::kAll);
  int result = 0;
  ServerMode = InServerMode;
  if (!LORVIKADOConfig) return -1;
  try {
    ReadOnlyWarning = INReadOnlyWarning;
    FUserKey = InUserKey;
    FGroupKey = InGroupKey;
    FCompanyKey = InCompanyKey;
    FModulKey = InModulKey;
    FTableNames = std::make_unique<TTableName>();
    int dbSystem = 0;
    bool msProv = false;
    std::string schema;
    GetDBTypeFromConnectionString(LORVIKADOConfig->ConnectionString(), dbSystem, msProv, schema, nullptr);
    LORVIKADOConfig->DatabaseType = dbSystem;
    GetTableNamesOfConnection(*LORVIKADOConfig, schema, *FTableNames);
    UserAccess_UTC_Ex = UserAccessHasUtcOffset();
    FLORVIKCHANGEFIELDSEXISTS = CheckChangeFields();
    if (LORVIKADOConfigGLOBAL && !LORVIKADOConfigGLOBAL->DBOffLine && LORVIKADOConfigGLOBAL->Connected()) {
      FGTableNames = std::make_unique<TTableName>();
      GetDBTypeFromConnectionString(LORVIKADOConfigGLOBAL->ConnectionString(), dbSystem, msProv, schema, nullptr);
      GetTableNamesOfConnection(*LORVIKADOConfigGLOBAL, schema, *FGTableNames);
    }
    BindQueries();

    // The user query lists every user row, with the optional columns the table has.
    std::vector<std::string> cols = ColumnsOf("LORVIK_USER");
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
    GUSERKEYEXISTS = has("GUSERNO");
    std::string GError;
    if (!MakeGlobalUsers(GError) && !GError.empty()) {
      if (!ServerMode)
        ShowDialogBox(nullptr, "Global users could not be set up: " + GError, nullptr, DialogType::Error,
                      dlg_buttons::OK, 0, nullptr, 0, nullptr, 0, modal_result::None);
      result = -2;
    }
    FG_UserKey = std::max(GetGlobalUserKey(FUserKey), -1);
  } catch (const std::exception& e) {
    LORVIKADOConfig->SetDBOffline(-2, &e);
    if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->SetDBOffline(-2, &e);
    result = -1;
  }
  if (!LORVIKADOConfig->CheckDBOffline()) {
    FillUserList();
    FillGroupList();
    ReplayGraphicSaveFiles();
    ReplaySystemSaveFiles();
  }
  return result;
}

void TDBLORVIKConfig::BindQueries() {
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

int TDBLORVIKConfig::ReadEntryColumnSize(dac::Query& q) {
  int size = 50;
  try {
    q.Open();
    int i = q.FindFieldIndex("Q_ENTRY");
    if (i >= 0 && q.FieldDefs()[static_cast<size_t>(i)].size > 0) size = q.FieldDefs()[static_cast<size_t>(i)].size;
  } catch (const std::exception&) {
  }
  q.Close();
  return size;
}

bool TDBLORVIKConfig::CheckChangeFields() {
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

void TDBLORVIKConfig::StampChange(dac::Query& q) {
  if (!FLORVIKCHANGEFIELDSEXISTS) return;
  try {
    q.FieldByName("CHANGEUSER").SetValue(dac::Value(std::to_string(FUserKey)));
    q.FieldByName("CHANGEDATE").SetValue(dac::Value(dac::DateTime{Now()}));
  } catch (const std::exception&) {
  }
}

int TDBLORVIKConfig::CloseDB() {
  ILetOpen = 0;
  try {
    if (LORVIKADOConfig) LORVIKADOConfig->Close();
    if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->Close();
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->SetDBOffline(-2, &e);
    return 1;
  }
  return 0;
}

bool TDBLORVIKConfig::CheckON() const { return LORVIKADOConfig && !LORVIKADOConfig->DBOffLine; }
bool TDBLORVIKConfig::GCheckON() const { return LORVIKADOConfigGLOBAL && !LORVIKADOConfigGLOBAL->DBOffLine; }
bool TDBLORVIKConfig::CheckDBOffline() const { return !LORVIKADOConfig || LORVIKADOConfig->CheckDBOffline(); }
bool TDBLORVIKConfig::GCheckDBOffline() const {
  return !LORVIKADOConfigGLOBAL || LORVIKADOConfigGLOBAL->CheckDBOffline();
}
bool TDBLORVIKConfig::CheckDatabaseAvail() { return !LORVIKADOConfig || LORVIKADOConfig->CheckDatabaseAvail(); }
bool TDBLORVIKConfig::GCheckDatabaseAvail() {
  return !LORVIKADOConfigGLOBAL || LORVIKADOConfigGLOBAL->CheckDatabaseAvail();
}
int TDBLORVIKConfig::DatabaseType() const { return LORVIKADOConfig ? LORVIKADOConfig->DatabaseType : 0; }
void TDBLORVIKConfig::SetDBOffline(int exceptionType, const std::exception* e) {
  if (LORVIKADOConfig) LORVIKADOConfig->SetDBOffline(exceptionType, e);
}
void TDBLORVIKConfig::Execute(const std::string& SQLStr) {
  if (CheckON()) LORVIKADOConfig->ExecSQL(SQLStr, false);
}
void TDBLORVIKConfig::GExecute(const std::string& SQLStr) {
  if (GCheckON()) LORVIKADOConfigGLOBAL->ExecSQL(SQLStr, false);
}

bool TDBLORVIKConfig::CheckConsistency(std::vector<std::string>& missingFields) {
  bool result = true;
  std::vector<std::string> cols = ColumnsOf("LORVIK_TEMPLATE");
  for (const char* c : {"TEMPLATE_BESCHREIBUNG", "TEMPLATE_BESCHREIBUNG_LANG", "TEMPLATE_KONFIG"})
    if (std::find(cols.begin(), cols.end(), c) == cols.end()) {
      result = false;
      missingFields.push_back(std::string("LORVIK_TEMPLATE.") + c);
    }
  return result;
}

bool TDBLORVIKConfig::CheckConsistency(std::string& errorStrings) {
  std::vector<std::string> missing;
  bool result = CheckConsistency(missing);
  errorStrings.clear();
  for (const std::string& m : missing) errorStrings += m + "\r\n";
  return result;
}

// ---------------------------------------------------------------- current keys

void TDBLORVIKConfig::SetUserKey(int V) {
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

void TDBLORVIKConfig::SetGroupKey(int V) {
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

void TDBLORVIKConfig::SetSystemGroupKey(int V) {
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

void TDBLORVIKConfig::SetCompanyKey(int V) {
  if (CheckDBOffline()) return;
  try {
    ADOStrategyKeys->Close();
    SetParam(*ADOStrategyKeys, 1, V);
    FCompanyKey = V;
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
}

void TDBLORVIKConfig::SetModulKey(int V) {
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
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
}

void TDBLORVIKConfig::SetSaveUserKey(int V) {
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
    SetDBOffline(-2, &e);
  }
}

void TDBLORVIKConfig::SetSaveGroupKey(int V) {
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
    SetDBOffline(-2, &e);
  }
}

int TDBLORVIKConfig::FindGroupKey(int UserKey) {
  if (UserKey < 0) return -1;
  TLORVIKADOQuery q(LORVIKADOConfig.get());
  q.SetSQL("SELECT USERGROUP FROM LORVIK_USER WHERE USERNO = " + std::to_string(UserKey));
  q.Open();
  if (q.Eof()) return -1;
  return q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
}

bool TDBLORVIKConfig::DropQueryHold(dac::Query* q) {
  if (!q) return false;
  bool held = FHold[q] == 1;
  if (held) ChangeLetOpen(false);
  FHold[q] = 0;
  return held;
}

int TDBLORVIKConfig::ReleaseQuery(dac::Query* q, bool force) {
  bool held = DropQueryHold(q);
  if (LetOpen() && !force && !held) return 0;
  if (force) ChangeLetOpen(false);
  if (!LetOpen() && LORVIKADOConfig) {
    try {
      LORVIKADOConfig->Close();
      LORVIKADOConfig->Open();
    } catch (const std::exception& e) {
      SetDBOffline(-2, &e);
      return 1;
    }
  }
  return 0;
}

void TDBLORVIKConfig::ResetQuery(dac::Query& q) {
  q.Cancel();
  if (!q.Active()) q.Open();
  q.SetFiltered(false);
  q.SetFilter("");
}

bool TDBLORVIKConfig::OpenFilteredFirst(dac::Query& q) {
  if (!q.Active()) q.Open();
  if (!q.Filter().empty()) q.SetFiltered(true);
  q.First();
  return q.Eof();
}

// ---------------------------------------------------------------- keyed settings

std::string TDBLORVIKConfig::SettingFilter(int Key, int SubKey, const std::string& Ident, int InModulKey,
                                           bool graphics) const {
  std::string f = InModulKey != 0 ? "Q_KEY = " + std::to_string(Key) : "Q_MODUL = 0 AND Q_KEY = " + std::to_string(Key);
  f += (IsAVFieldList(Key, Ident) ? " AND Q_CONTEXT = " : " AND Q_SUBKEY = ") + std::to_string(SubKey);
  // The entry name is a literal with its quotes doubled: a crafted name cannot widen the match.
  f += " AND Q_ENTRY = " + os::SqlStringLiteral(Ident);
  if (graphics)
    f += " AND Q_CONTEXT = " + std::to_string(FContextKey) + " AND Q_SUBCONTEXT = " + std::to_string(FContextSubKey);
  return f;
}

bool TDBLORVIKConfig::FindRow(dac::Query& q, TReadLevel level, std::string& result) {
  if (OpenFilteredFirst(q)) return false;
  FReadLevel = level;
  dac::Field v = q.Fields(9);
  result = v.IsNull() ? std::string() : v.AsString();
  return true;
}

bool TDBLORVIKConfig::ReadLevelledString(dac::Query& QU, dac::Query& QG, dac::Query& QA, int Key,
                                         const std::string& Ident, int InModulKey, int InUserKey, int InGroupKey,
                                         int InSubKey, std::string& result) {
  bool found = false;
  const bool graphics = &QU == ADOLORVIK_GRAPHICSUSER.get();
  try {
    if (InUserKey == 0) InUserKey = FUserKey;
    if (InGroupKey == 0) InGroupKey = FSystemGroupKey;
    if (FSaveUserKey >= 0) {
      InUserKey = FSaveUserKey;
      InGroupKey = FSaveUserKeyGroup;
    }
    if (FSaveGroupKey >= 0) {
      InUserKey = -1;
      InGroupKey = FSaveGroupKey;
    }
    if (&QU == ADOLORVIK_SYSTEMUSER.get() && (Key == 100 || Key == 101 || Key == 102 || Key == 103 || Key == 380))
      InUserKey = InGroupKey = 0;
    const std::string filter = SettingFilter(Key, InSubKey, Ident, InModulKey, graphics);
    auto level = [&](dac::Query& q, int who, TReadLevel lv) {
      ResetQuery(q);
      if (ParamInt(q, 0) != who || (InModulKey != 0 && ParamInt(q, 1) != InModulKey)) {
        q.Close();
        SetParam(q, 0, who);
        SetParam(q, 1, InModulKey);
      }
      if (graphics && ParamInt(q, 2) != Key) {
        q.Close();
        SetParam(q, 2, Key);
      }
      q.SetFilter(filter);
      return FindRow(q, lv, result);
    };
    if (InUserKey > 0 && !Fignore_user_settings) found = level(QU, InUserKey, rlUser);
    // Without a group (0) the group query would only meet the global rows: they are read as such.
    if (!found && InUserKey != 0 && InGroupKey > 0) found = level(QG, InGroupKey, rlUserGroup);
    if (!found) {
      ResetQuery(QA);
      if (InModulKey != 0 && ParamInt(QA, 0) != InModulKey) {
        QA.Close();
        SetParam(QA, 0, InModulKey);
      }
      if (graphics && ParamInt(QA, 1) != Key) {
        QA.Close();
        SetParam(QA, 1, Key);
      }
      QA.SetFilter(filter);
      found = FindRow(QA, rlConfigUser, result);
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  ReleaseQuery(nullptr, false);
  return found;
}

std::string TDBLORVIKConfig::ReadSystemString(int Key, const std::string& Ident, const std::string& Default,
                                              int InModulKey, int InUserKey, int InGroupKey, int InSubKey,
                                              bool ignoresavelist) {
  std::string result;
  if (!ignoresavelist && !SystemSaver.SaveList.empty())
    result = SystemSaver.GetFromToList(TKoKoSystemSaver::GetID(Key, InSubKey, Ident, Default, InModulKey));
  if (result.empty()) {
    result = Default;
    if (!CheckDBOffline())
      ReadLevelledString(*ADOLORVIK_SYSTEMUSER, *ADOLORVIK_SYSTEMGROUP, *ADOLORVIK_SYSTEMGES, Key, Ident, InModulKey,
                         InUserKey, InGroupKey, InSubKey, result);
  }
  RememberReadValue({Key, InSubKey, InModulKey, Ident}, result);
  return result;
}

bool TDBLORVIKConfig::ReadGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                        int InModulKey, int InUserKey, std::string* pResultStr, bool ignoresavelist) {
  std::string value;
  if (!ignoresavelist)
    value = GraphicSaver.GetFromToList(
        TKoKoGraphicSaver::GetID(Key, SubKey, FContextKey, FContextSubKey, Ident, InModulKey));
  if (value.empty() && !CheckDBOffline())
    ReadLevelledString(*ADOLORVIK_GRAPHICSUSER, *ADOLORVIK_GRAPHICSGROUP, *ADOLORVIK_GRAPHICSGES, Key, Ident,
                       InModulKey, InUserKey, 0, SubKey, value);
  if (!value.empty()) {
    if (pResultStr) *pResultStr = value;
    return true;
  }
  FReadLevel = rlNone;
  if (pResultStr) *pResultStr = Default;
  return false;
}

dac::Query* TDBLORVIKConfig::WriteLevelledString(dac::Query& QM, int Key, const std::string& Ident,
                                                 const std::string& Value, const std::string& DefaultForRead,
                                                 int InModulKey, int InUserKey, int InGroupKey, int InSubKey,
                                                 bool* failed) {
  const bool graphics = &QM == ADOLORVIK_GRAPHICSMODUL.get();
  if (failed) *failed = false;
  if (CheckDBOffline()) {
    if (graphics)
      GraphicSaver.AddToList(Key, InSubKey, FContextKey, FContextSubKey, Ident, InModulKey, Value);
    else
      SystemSaver.AddToList(Key, InSubKey, Ident, DefaultForRead, InModulKey, Value);
    if (failed) *failed = true;
    return nullptr;
  }
  if (Fignore_user_settings) return nullptr;
  dac::Query* result = nullptr;
  try {
    if (InUserKey == 0) InUserKey = FUserKey;
    InGroupKey = 0;
    std::string current;
    const ReadKey rk{Key, InSubKey, InModulKey, Ident};
    if (graphics) {
      ReadGraphicString(Key, InSubKey, Ident, DefaultForRead, InModulKey, InUserKey, &current, true);
    } else if (FSaveUserKey < 0 && FSaveGroupKey < 0 && ReadList.count(rk)) {
      current = ReadList[rk];
    } else {
      // Not remembered under this key, subkey, module and entry: ask the database.
      current = ReadSystemString(Key, Ident, DefaultForRead, InModulKey, InUserKey, 0, InSubKey, true);
    }
    if (current == Value) return nullptr;
    if (FSaveUserKey >= 0) InUserKey = FSaveUserKey;
    if (FSaveGroupKey >= 0) {
      InUserKey = 0;
      InGroupKey = FSaveGroupKey;
    }
    if (!graphics && (Key == 100 || Key == 101 || Key == 102 || Key == 103 || Key == 380 || Key == 390 ||
                      (Key == 60 && InUserKey == 0 && !os::StartsWithNoCase(Ident, "SYS_MAIL_")))) {
      InUserKey = 0;
      InGroupKey = 0;
    }
    dac::Query* Q;
    int who;
    if (InUserKey >= 1) {
      Q = graphics ? ADOLORVIK_GRAPHICSUSER.get() : ADOLORVIK_SYSTEMUSER.get();
      who = InUserKey;
    } else if (InGroupKey < 1) {
      Q = graphics ? ADOLORVIK_GRAPHICSGES.get() : ADOLORVIK_SYSTEMGES.get();
      who = -1;
    } else {
      Q = graphics ? ADOLORVIK_GRAPHICSGROUP.get() : ADOLORVIK_SYSTEMGROUP.get();
      who = InGroupKey;
    }
    ResetQuery(*Q);
    if (who >= 0) {
      if (ParamInt(*Q, 0) != who || (InModulKey != 0 && ParamInt(*Q, 1) != InModulKey)) {
        Q->Close();
        SetParam(*Q, 0, who);
        SetParam(*Q, 1, InModulKey);
      }
      if (graphics && ParamInt(*Q, 2) != Key) {
        Q->Close();
        SetParam(*Q, 2, Key);
      }
    } else {
      if (InModulKey != 0 && ParamInt(*Q, 0) != InModulKey) {
        Q->Close();
        SetParam(*Q, 0, InModulKey);
      }
      if (graphics && ParamInt(*Q, 1) != Key) {
        Q->Close();
        SetParam(*Q, 1, Key);
      }
    }
    Q->SetFilter(SettingFilter(Key, InSubKey, Ident, InModulKey, graphics));
    if (OpenFilteredFirst(*Q)) {
      const bool av = IsAVFieldList(Key, Ident);
      Q->Append();
      Q->FieldByName("Q_USERKEY").SetValue(InUserKey);
      Q->FieldByName("Q_GROUPKEY").SetValue(InGroupKey);
      Q->FieldByName("Q_MODUL").SetValue(InModulKey);
      Q->FieldByName("Q_KEY").SetValue(Key);
      Q->FieldByName("Q_SUBKEY").SetValue(av ? 0 : InSubKey);
      Q->FieldByName("Q_CONTEXT").SetValue(graphics ? FContextKey : av ? InSubKey : 0);
      Q->FieldByName("Q_SUBCONTEXT").SetValue(graphics ? FContextSubKey : 0);
      Q->FieldByName("Q_HISTORYKEY").SetValue(0);
      Q->FieldByName("Q_ENTRY").SetValue(Ident);
    } else {
      Q->Edit();
    }
    Q->Fields(9).SetValue(Value.empty() ? dac::Value() : dac::Value(Value));
    StampChange(*Q);
    try {
      Q->Post();
    } catch (...) {
      Q->Cancel();
      throw;
    }
    // What was written is now the value a later write compares with.
    if (!graphics) RememberReadValue(rk, Value);
    result = Q;
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    if (failed) *failed = true;
    result = nullptr;
  }
  ReleaseQuery(nullptr, false);
  return result;
}

void TDBLORVIKConfig::WriteSystemString(int Key, const std::string& Ident, const std::string& Value,
                                        const std::string& DefaultForRead, int InModulKey, int InUserKey,
                                        int InGroupKey, int InSubKey) {
  if (SystemSaver.SaveNow)
    WriteLevelledString(*ADOLORVIK_SYSTEMMODUL, Key, Ident, Value, DefaultForRead, InModulKey, InUserKey, InGroupKey,
                        InSubKey);
  else
    SystemSaver.AddToList(Key, InSubKey, Ident, DefaultForRead, InModulKey, Value);
}

void TDBLORVIKConfig::WriteGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Value,
                                         int InModulKey) {
  if (GraphicSaver.SaveNow)
    WriteLevelledString(*ADOLORVIK_GRAPHICSMODUL, Key, Ident, Value, "", InModulKey, 0, 0, SubKey);
  else
    GraphicSaver.AddToList(Key, SubKey, FContextKey, FContextSubKey, Ident, InModulKey, Value);
}

void TDBLORVIKConfig::DeleteGraphicString(int Key, int SubKey, const std::string& Ident, int InModulKey) {
  dac::Query& q = *ADOLORVIK_GRAPHICSMODUL;
  ResetQuery(q);
  if (InModulKey != 0 && (InModulKey != FModulKey || ParamInt(q, 0) != InModulKey)) {
    q.Close();
    SetParam(q, 0, InModulKey);
    FModulKey = InModulKey;
  }
  int user = FSaveUserKey >= 0 ? FSaveUserKey : FUserKey;
  int group = 0;
  if (FSaveGroupKey >= 0) {
    group = FSaveGroupKey;
    user = 0;
  }
  q.SetFilter("Q_USERKEY = " + std::to_string(user) + " AND Q_GROUPKEY = " + std::to_string(group) +
              " AND Q_KEY = " + std::to_string(Key) + " AND Q_SUBKEY = " + std::to_string(SubKey) +
              " AND Q_ENTRY = " + os::SqlStringLiteral(Ident));
  if (!OpenFilteredFirst(q)) {
    q.Delete();
    ADOLORVIK_GRAPHICSUSER->Close();
    ADOLORVIK_GRAPHICSGROUP->Close();
    ADOLORVIK_GRAPHICSGES->Close();
  }
  ReleaseQuery(nullptr, false);
}

int TDBLORVIKConfig::ReadSystemIdentList(int Key, int SubKey, TSysIdentList* IdentList, int InModulKey,
                                         int InUserKey, int InGroupKey, bool Add_U_G_Keys) {
  if (!IdentList) return -1;
  int user = InUserKey, group = InGroupKey;
  if (InUserKey == 0 && InGroupKey == 0) {
    user = FSaveUserKey >= 0 ? FSaveUserKey : FUserKey;
    group = 0;
    if (FSaveGroupKey >= 0) {
      group = FSaveGroupKey;
      user = 0;
    }
  }
  try {
    IdentList->Clear();
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL("SELECT Q_ENTRY, Q_USERKEY, Q_GROUPKEY FROM LORVIK_SYSTEM WHERE (Q_USERKEY = " + std::to_string(user) +
             " OR Q_USERKEY = 0) AND " + "(Q_GROUPKEY = " + std::to_string(group) + " OR Q_GROUPKEY = 0) AND " +
             "Q_MODUL = " + std::to_string(InModulKey) + " AND " + "Q_KEY = " + std::to_string(Key) + " AND " +
             "Q_SUBKEY = " + std::to_string(SubKey) + " ORDER BY Q_ENTRY");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      auto ident = std::make_unique<TSysIdent>();
      ident->Ident = q.Fields(0).AsString();
      if (Add_U_G_Keys) {
        ident->UserKey = q.Fields(1).IsNull() ? 0 : q.Fields(1).AsInteger();
        ident->GroupKey = q.Fields(2).IsNull() ? 0 : q.Fields(2).AsInteger();
      }
      if (IdentList->IndexOf(ident->Ident) < 0) IdentList->Add(std::move(ident));
    }
  } catch (const std::exception&) {
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- deletes and menu strings

int TDBLORVIKConfig::DeleteSystemString(int Key, const std::string& Ident, int InModulKey, int InUserKey,
                                        int InGroupKey, int InSubKey) {
  if (CheckDBOffline()) return kOffline;
  int result = 0;
  const int savedUser = FUserKey;
  try {
    FUserKey = InUserKey;
    if (InUserKey != 0) {
      result = DeleteKeyedRows(*ADOLORVIK_System, Key, InSubKey, Ident, InModulKey, nullptr, false);
    } else if (InGroupKey != 0) {
      SetGroupKey(InGroupKey);
      const std::string filter = "Q_USERKEY = 0 AND Q_GROUPKEY = " + std::to_string(InGroupKey) +
                                 " AND Q_KEY = " + std::to_string(Key) + " AND Q_SUBKEY = " +
                                 std::to_string(InSubKey) + " AND Q_ENTRY = " + os::SqlStringLiteral(Ident);
      result = DeleteKeyedRows(*ADOLORVIK_System, Key, InSubKey, Ident, InModulKey, &filter, false);
      SetGroupKey(0);
    } else {
      result = DeleteKeyedRows(*ADOLORVIK_SYSTEMGLOBAL, Key, InSubKey, Ident, InModulKey, nullptr, false);
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    result = -1;
  }
  FUserKey = savedUser;
  for (dac::Query* q : {ADOLORVIK_System.get(), ADOLORVIK_SYSTEMGLOBAL.get(), ADOLORVIK_SYSTEMGES.get(),
                        ADOLORVIK_SYSTEMGROUP.get(), ADOLORVIK_SYSTEMUSER.get()})
    q->Close();
  // The remembered values of the deleted rows are no longer what the database holds.
  ReadList.clear();
  return result;
}

void TDBLORVIKConfig::DeleteSystemStrings(int Key, int InModulKey, int InUserKey, int /*InGroupKey*/,
                                          int InSubKey) {
  if (CheckDBOffline()) return;
  const int savedUser = FUserKey;
  try {
    FUserKey = InUserKey;
    if (InUserKey != 0) {
      const std::string filter = "Q_USERKEY = " + std::to_string(InUserKey) + " AND Q_GROUPKEY = 0 AND Q_KEY = " +
                                 std::to_string(Key) + " AND Q_SUBKEY = " + std::to_string(InSubKey);
      DeleteKeyedRows(*ADOLORVIK_System, Key, InSubKey, "", InModulKey, &filter, true);
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  FUserKey = savedUser;
  for (dac::Query* q : {ADOLORVIK_System.get(), ADOLORVIK_SYSTEMGLOBAL.get(), ADOLORVIK_SYSTEMGES.get(),
                        ADOLORVIK_SYSTEMGROUP.get(), ADOLORVIK_SYSTEMUSER.get()})
    q->Close();
  ReadList.clear();
}

std::string TDBLORVIKConfig::ReadMenuString(int Key, const std::string& Ident, const std::string& Default,
                                            int InModulKey, int InGroupKey, uint32_t InProductKey) {
  std::string result;
  if (CheckDBOffline()) return result;
  dac::Query& q = *ADOLORVIK_MENU;
  try {
    q.Close();
    SetParams(&q, {InGroupKey, InModulKey, static_cast<int>(InProductKey)});
    q.SetFilter("");
    q.SetFiltered(false);
    q.Open();
    q.SetFilter("Q_KEY = " + std::to_string(Key) + " AND Q_ENTRY = " + os::SqlStringLiteral(Ident) +
                " AND Q_CONTEXT = 0 AND Q_SUBCONTEXT = 0");
    q.SetFiltered(true);
    q.Last();
    if (q.IsEmpty())
      result = Default;
    else
      result = q.Fields(9).IsNull() ? std::string() : q.Fields(9).AsString();
    q.Close();
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  ReleaseQuery(nullptr, false);
  return result;
}

void TDBLORVIKConfig::WriteMenuString(int Key, const std::string& Ident, const std::string& Value, int InModulKey,
                                      int InGroupKey, uint32_t InProductKey) {
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOLORVIK_MENU;
  try {
    q.Close();
    SetParams(&q, {InGroupKey, InModulKey, static_cast<int>(InProductKey)});
    q.SetFilter("");
    q.SetFiltered(false);
    q.Open();
    std::string filter = "Q_KEY = " + std::to_string(Key) + " AND Q_ENTRY = " + os::SqlStringLiteral(Ident) +
                         " AND Q_CONTEXT = 0 AND Q_SUBCONTEXT = 0";
    if (InGroupKey > 0) filter += " AND Q_GROUPKEY <> 0";
    if (InProductKey != 0) filter += " AND Q_SUBKEY <> 0";
    q.SetFilter(filter);
    if (OpenFilteredFirst(q)) {
      q.Append();
      q.FieldByName("Q_USERKEY").SetValue(0);
      q.FieldByName("Q_GROUPKEY").SetValue(InGroupKey);
      q.FieldByName("Q_MODUL").SetValue(InModulKey);
      q.FieldByName("Q_KEY").SetValue(Key);
      q.FieldByName("Q_SUBKEY").SetValue(static_cast<int>(InProductKey));
      q.FieldByName("Q_CONTEXT").SetValue(0);
      q.FieldByName("Q_SUBCONTEXT").SetValue(0);
      q.FieldByName("Q_HISTORYKEY").SetValue(0);
      q.FieldByName("Q_ENTRY").SetValue(Ident);
    } else {
      q.Edit();
    }
    q.Fields(9).SetValue(Value.empty() ? dac::Value() : dac::Value(Value));
    PostOrCancel(q);
    q.Close();
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  ReleaseQuery(nullptr, false);
}

// ---------------------------------------------------------------- keyed rows

size_t TDBLORVIKConfig::ModulParamIndex(const dac::Query& q) const {
  auto& params = const_cast<dac::Query&>(q).Params();
  for (size_t i = 0; i < params.size(); ++i)
    if (os::EqualsNoCase(params[i].name, "PARA_MODUL")) return i;
  return params.size();
}

void TDBLORVIKConfig::ModulParamStep(dac::Query& q, size_t i, int InModulKey) {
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

bool TDBLORVIKConfig::ReadKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                   const std::string& Default, int InModulKey, std::string& result,
                                   std::vector<std::string>* List, bool OnlyKey, const std::string* pFilter) {
  if (CheckDBOffline()) return false;
  bool found = false;
  try {
    ResetQuery(q);
    result = Default;
    ModulParamStep(q, ModulParamIndex(q), InModulKey);
    std::string filter;
    if (pFilter)
      filter = *pFilter;
    else if (OnlyKey)
      filter = "Q_KEY = " + std::to_string(Key);
    else
      filter = "Q_KEY = " + std::to_string(Key) + " AND Q_SUBKEY = " + std::to_string(SubKey) +
               " AND Q_ENTRY = " + os::SqlStringLiteral(Ident) + " AND Q_CONTEXT = " + std::to_string(FContextKey) +
               " AND Q_SUBCONTEXT = " + std::to_string(FContextSubKey);
    q.SetFilter(filter);
    q.SetFiltered(true);
    if (!q.Active()) q.Open();
    q.Last();
    if (!q.IsEmpty() && !q.Fields(9).IsNull()) {
      const std::string value = q.Fields(9).AsString();
      if (!List) {
        result = value;
      } else {
        List->clear();
        size_t start = 0;
        for (size_t end; (end = value.find("\r\n", start)) != std::string::npos; start = end + 2)
          List->push_back(value.substr(start, end - start));
        if (start < value.size()) List->push_back(value.substr(start));
        result.clear();
      }
      found = true;
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    found = false;
  }
  ReleaseQuery(nullptr, false);
  return found;
}

void TDBLORVIKConfig::WriteKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                    const std::string& Value, int InModulKey, const std::vector<std::string>* List,
                                    const std::string* pFilter) {
  if (CheckDBOffline()) return;
  try {
    ResetQuery(q);
    const bool writing = !Value.empty() || List;
    if (WriteRefused()) {
      ReleaseQuery(nullptr, false);
      return;
    }
    ModulParamStep(q, ModulParamIndex(q), InModulKey);
    std::string filter;
    if (pFilter) {
      filter = *pFilter;
    } else {
      filter = "Q_USERKEY = " + std::to_string(FUserKey) + " AND Q_KEY = " + std::to_string(Key);
      if (!List)
        filter += " AND Q_SUBKEY = " + std::to_string(SubKey) + " AND Q_ENTRY = " + os::SqlStringLiteral(Ident) +
                  " AND Q_CONTEXT = " + std::to_string(FContextKey) + " AND Q_SUBCONTEXT = " +
                  std::to_string(FContextSubKey);
      if (InModulKey != 0) filter += " AND Q_MODUL = " + std::to_string(InModulKey);
      if (&q == ADOQuickFilters.get() && FGroupKey != 0) filter += " AND Q_GROUPKEY = " + std::to_string(FGroupKey);
    }
    q.SetFilter(filter);
    if (!OpenFilteredFirst(q)) {
      if (writing)
        q.Edit();
      else
        q.Delete();
    } else if (writing) {
      q.Append();
      q.FieldByName("Q_USERKEY").SetValue(FUserKey);
      q.FieldByName("Q_GROUPKEY").SetValue(FGroupKey);
      q.FieldByName("Q_MODUL").SetValue(FModulKey);
      q.FieldByName("Q_KEY").SetValue(Key);
      q.FieldByName("Q_SUBKEY").SetValue(SubKey);
      q.FieldByName("Q_CONTEXT").SetValue(FContextKey);
      q.FieldByName("Q_SUBCONTEXT").SetValue(FContextSubKey);
      q.FieldByName("Q_HISTORYKEY").SetValue(0);
      q.FieldByName("Q_ENTRY").SetValue(Ident);
    }
    if (writing) {
      if (List) {
        std::string joined;
        for (const std::string& line : *List) joined += line + "\r\n";
        q.FieldByName("Q_GROUPKEY").SetValue(FGroupKey);
        q.FieldByName("Q_SUBKEY").SetValue(SubKey);
        q.FieldByName("Q_ENTRY").SetValue(Ident.empty() ? dac::Value() : dac::Value(Ident));
        q.Fields(9).SetValue(List->empty() ? dac::Value() : dac::Value(joined));
      } else {
        q.Fields(9).SetValue(Value);
      }
      StampChange(q);
      PostOrCancel(q);
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  ReleaseQuery(nullptr, false);
}

int TDBLORVIKConfig::DeleteKeyedRows(dac::Query& q, int Key, int SubKey, const std::string& Ident, int InModulKey,
                                     const std::string* pFilter, bool All) {
  if (CheckDBOffline()) return kOffline;
  int result = 0;
  try {
    ResetQuery(q);
    if (IsConnectionWriteProtected()) {
      ReleaseQuery(nullptr, false);
      return result;
    }
    ModulParamStep(q, ModulParamIndex(q), InModulKey);
    q.SetFilter(pFilter ? *pFilter
                        : "Q_USERKEY = " + std::to_string(FUserKey) + " AND Q_KEY = " + std::to_string(Key) +
                              " AND Q_SUBKEY = " + std::to_string(SubKey) + " AND Q_ENTRY = " +
                              os::SqlStringLiteral(Ident));
    if (!OpenFilteredFirst(q)) {
      if (All)
        while (!q.IsEmpty()) {
          q.First();
          q.Delete();
        }
      else
        q.Delete();
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    result = -1;  // a delete that raised did not happen
  }
  ReleaseQuery(nullptr, false);
  return result;
}

bool TDBLORVIKConfig::ReadUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                      std::string& result) {
  result = Default;
  if (CheckDBOffline()) return false;
  bool found = false;
  dac::Query& q = *ADOUpload;
  try {
    ResetQuery(q);
    if (ParamInt(q, 0) != Key) {
      q.Close();
      SetParam(q, 0, Key);
    }
    q.SetFilter("Q_SUBKEY = " + std::to_string(SubKey) + " AND Q_ENTRY = " + os::SqlStringLiteral(Ident) +
                " AND Q_CONTEXT = 0 AND Q_SUBCONTEXT = 0");
    q.SetFiltered(true);
    if (!q.Active()) q.Open();
    q.Last();
    if (!q.IsEmpty() && !q.Fields(9).IsNull()) {
      result = q.Fields(9).AsString();
      found = true;
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    found = false;
  }
  ReleaseQuery(nullptr, false);
  return found;
}

void TDBLORVIKConfig::WriteUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Value) {
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOUpload;
  try {
    ResetQuery(q);
    if (WriteRefused()) {
      ReleaseQuery(nullptr, false);
      return;
    }
    if (ParamInt(q, 0) != Key) {
      q.Close();
      SetParam(q, 0, Key);
    }
    q.SetFilter("Q_SUBKEY = " + std::to_string(SubKey) + " AND Q_ENTRY = " + os::SqlStringLiteral(Ident) +
                " AND Q_CONTEXT = 0 AND Q_SUBCONTEXT = 0");
    if (!OpenFilteredFirst(q)) {
      if (!Value.empty())
        q.Edit();
      else
        q.Delete();
    } else if (!Value.empty()) {
      q.Append();
      for (const char* f : {"Q_USERKEY", "Q_GROUPKEY", "Q_MODUL", "Q_CONTEXT", "Q_SUBCONTEXT", "Q_HISTORYKEY"})
        q.FieldByName(f).SetValue(0);
      q.FieldByName("Q_KEY").SetValue(Key);
      q.FieldByName("Q_SUBKEY").SetValue(SubKey);
      q.FieldByName("Q_ENTRY").SetValue(Ident);
    }
    if (!Value.empty()) {
      q.Fields(9).SetValue(Value);
      PostOrCancel(q);
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  ReleaseQuery(nullptr, false);
}

// ---------------------------------------------------------------- filters

void TDBLORVIKConfig::ReadFilterStringList(int FilterUser, int FilterUserGroup, int IdentNo, std::string& IdentStr,
                                           std::vector<std::string>& EdList, int InModulKey) {
  IdentStr.clear();
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOFilters;
  try {
    ResetQuery(q);
    const bool changed =
        ParamInt(q, 0) != FilterUser || ParamInt(q, 1) != FilterUserGroup || ParamInt(q, 2) != InModulKey;
    if (changed) {
      q.Close();
      SetParams(&q, {FilterUser, FilterUserGroup, InModulKey});
    }
    // Held for the read so that the row is still there for its name; given back at the end.
    ChangeLetOpen(true);
    std::string unused;
    if (!ReadKeyedRow(q, IdentNo, 0, "", "", InModulKey, unused, &EdList, true, nullptr)) EdList.clear();
    if (q.Active() && !q.IsEmpty() && !q.FieldByName("Q_ENTRY").IsNull())
      IdentStr = q.FieldByName("Q_ENTRY").AsString();
    ChangeLetOpen(false);
    if (changed) {
      q.Close();
      SetParams(&q, {FUserKey, FGroupKey, FModulKey});
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  ReleaseQuery(nullptr, false);
}

void TDBLORVIKConfig::WriteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                                            const std::vector<std::string>& EdList, int InModulKey) {
  WriteKeyedRow(*ADOFilters, IdentNo, FilterLevel, IdentStr, "", InModulKey, &EdList, nullptr);
}

void TDBLORVIKConfig::DeleteFilterStringList(int FilterLevel, int IdentNo, const std::string& IdentStr,
                                             int InModulKey) {
  DeleteKeyedRows(*ADOFilters, IdentNo, FilterLevel, IdentStr, InModulKey, nullptr, false);
}

int TDBLORVIKConfig::GetMaxFilterIdent() {
  dac::Query& q = *ADOMaxFilterIdent;
  q.Close();  // asked afresh each time: a kept result would hand out one number twice
  q.Open();
  const int result = q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
  q.Close();
  ReleaseQuery(nullptr, false);
  return result;
}

// ---------------------------------------------------------------- save lists

namespace {

// The current keys a list write or replay changes, put back when it ends.
struct KeyGuard {
  explicit KeyGuard(TDBLORVIKConfig& c)
      : c_(c), user_(c.UserKey()), sysgroup_(c.SystemGroupKey()), saveuser_(c.SaveUserKey()),
        savegroup_(c.SaveGroupKey()), ctx_(c.ContextKey()), subctx_(c.ContextSubKey()) {}
  ~KeyGuard() {
    try {
      c_.SetContextKey(ctx_);
      c_.SetContextSubKey(subctx_);
      c_.SetUserKey(user_);
      c_.SetSystemGroupKey(sysgroup_);
      if (c_.SaveUserKey() != saveuser_) c_.SetSaveUserKey(saveuser_);
      if (c_.SaveGroupKey() != savegroup_) c_.SetSaveGroupKey(savegroup_);
    } catch (...) {
    }
  }
  TDBLORVIKConfig& c_;
  int user_, sysgroup_, saveuser_, savegroup_, ctx_, subctx_;
};

template <class Saver>
void SetOwner(Saver& s, const TDBLORVIKConfig& c, const std::string& folder) {
  if (c.SaveUserKey() < 0 && c.SaveGroupKey() < 0) {
    s.SaveUserKey = c.UserKey();
    s.SaveGroupKey = -1;
  } else if (c.SaveUserKey() < 0) {
    s.SaveUserKey = -1;
    s.SaveGroupKey = c.SaveGroupKey();
  } else {
    s.SaveUserKey = c.SaveUserKey();
    s.SaveGroupKey = -1;
  }
  s.TMPPath = folder;
}

}  // namespace

bool TDBLORVIKConfig::WriteGraphicSaveList(bool error_newlist) {
  KeyGuard guard(*this);
  GraphicSaver.SaveNow = true;
  GraphicSaver.filelist.clear();
  SetOwner(GraphicSaver, *this, FTMPPath);
  bool all = true;
  const auto pending = GraphicSaver.SaveList;
  for (const auto& [id, value] : pending) {
    int Key, SubKey, Cont, SCont, Modul;
    std::string Ident;
    TKoKoGraphicSaver::GetKeys(id, Key, SubKey, Cont, SCont, Ident, Modul);
    FContextKey = Cont;
    FContextSubKey = SCont;
    if (!CheckDBOffline()) {
      bool failed = false;
      WriteLevelledString(*ADOLORVIK_GRAPHICSMODUL, Key, Ident, value, "", Modul, 0, 0, SubKey, &failed);
      if (failed) all = false;
    }
    if (CheckDBOffline()) {
      all = false;
      if (error_newlist) GraphicSaver.filelist.push_back(TKoKoGraphicSaver::FileLine(id, value));
    }
  }
  if (CheckDBOffline() && error_newlist) all = GraphicSaver.SaveToFile();
  GraphicSaver.ClearList();
  GraphicSaver.filelist.clear();
  GraphicSaver.SaveNow = FSaveUserKey < 0 && FSaveGroupKey < 0;
  return all;
}

bool TDBLORVIKConfig::WriteSystemSaveList(bool error_newlist) {
  KeyGuard guard(*this);
  SystemSaver.SaveNow = true;
  SystemSaver.filelist.clear();
  SetOwner(SystemSaver, *this, FTMPPath);
  bool all = true;
  const auto pending = SystemSaver.SaveList;
  for (const auto& [id, value] : pending) {
    int Key, SubKey, Modul;
    std::string Ident, DefaultForRead;
    TKoKoSystemSaver::GetKeys(id, Key, SubKey, Ident, DefaultForRead, Modul);
    if (!CheckDBOffline()) {
      bool failed = false;
      WriteLevelledString(*ADOLORVIK_SYSTEMMODUL, Key, Ident, value, DefaultForRead, Modul, 0, 0, SubKey, &failed);
      if (failed) all = false;
    }
    if (CheckDBOffline()) {
      all = false;
      if (error_newlist) SystemSaver.filelist.push_back(TKoKoSystemSaver::FileLine(id, value));
    }
  }
  if (CheckDBOffline() && error_newlist) all = SystemSaver.SaveToFile();
  SystemSaver.ClearList();
  SystemSaver.filelist.clear();
  SystemSaver.SaveNow = FSaveUserKey < 0 && FSaveGroupKey < 0;
  return all;
}

namespace {

// The save files of a prefix in the folder that are regular files of the current user.
std::vector<std::string> OwnSaveFiles(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix + "_", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".txt") continue;
    if (os::IsOwnRegularFile(entry.path().string())) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

int ToIntOr(const std::string& s, int fallback) {
  try {
    size_t used = 0;
    int v = std::stoi(s, &used);
    return used == s.size() ? v : fallback;
  } catch (...) {
    return fallback;
  }
}

// User and group numbers of "Prefix_U_G.txt".
void OwnerOfFile(const std::string& path, int& user, int& group) {
  std::string name = std::filesystem::path(path).filename().string();
  name = name.substr(name.find('_') + 1);
  size_t us = name.find('_');
  user = ToIntOr(name.substr(0, us), -1);
  std::string rest = us == std::string::npos ? std::string() : name.substr(us + 1);
  group = ToIntOr(rest.substr(0, rest.find('.')), -1);
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void AddSavedLine(TKoKoGraphicSaver& saver, const std::string& id, const std::string& value) {
  int Key, SubKey, Cont, SCont, Modul;
  std::string Ident;
  TKoKoGraphicSaver::GetKeys(id, Key, SubKey, Cont, SCont, Ident, Modul);
  saver.AddToList(Key, SubKey, Cont, SCont, Ident, Modul, value);
}

void AddSavedLine(TKoKoSystemSaver& saver, const std::string& id, const std::string& value) {
  int Key, SubKey, Modul;
  std::string Ident, DefaultForRead;
  TKoKoSystemSaver::GetKeys(id, Key, SubKey, Ident, DefaultForRead, Modul);
  saver.AddToList(Key, SubKey, Ident, SaveFileUnmask(DefaultForRead), Modul, value);
}

}  // namespace

template <class Saver>
void TDBLORVIKConfig::ReplaySaveFiles(Saver& saver) {
  KeyGuard guard(*this);
  for (const std::string& path : OwnSaveFiles(FTMPPath, saver.Prefix())) {
    int user, group;
    OwnerOfFile(path, user, group);
    SetUserKey(user);
    SetSystemGroupKey(FindGroupKey(user));
    if (group >= 0) {
      SetSaveUserKey(-1);
      SetSaveGroupKey(group);
    }
    saver.ClearList();
    saver.filelist = ReadLines(path);
    for (const std::string& line : saver.filelist) {
      const size_t sep = line.find('\x05');
      const std::string value = sep == std::string::npos ? std::string() : SaveFileUnmask(line.substr(sep + 1));
      AddSavedLine(saver, line.substr(0, sep), value);
    }
    saver.filelist.clear();
    bool all;
    if constexpr (std::is_same_v<Saver, TKoKoGraphicSaver>)
      all = WriteGraphicSaveList(false);
    else
      all = WriteSystemSaveList(false);
    if (all) std::filesystem::remove(path);
    if (group >= 0) SetSaveGroupKey(-1);
  }
}

void TDBLORVIKConfig::ReplayGraphicSaveFiles() { ReplaySaveFiles(GraphicSaver); }
void TDBLORVIKConfig::ReplaySystemSaveFiles() { ReplaySaveFiles(SystemSaver); }

// ---------------------------------------------------------------- walks

namespace {

int IntOf(dac::Query& q, const char* name) {
  dac::Field f = q.FieldByName(name);
  return f.IsNull() ? 0 : f.AsInteger();
}
std::string StrOf(dac::Query& q, const char* name) {
  dac::Field f = q.FieldByName(name);
  return f.IsNull() ? std::string() : f.AsString();
}
std::vector<std::string> SplitLines(const std::string& value) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = value.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(value.substr(start, end - start));
  if (start < value.size()) lines.push_back(value.substr(start));
  return lines;
}
bool SameNameNoCase(std::string_view a, std::string_view b) {
  icu::UnicodeString ua = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())));
  icu::UnicodeString ub = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size())));
  return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT) == 0;
}
// Fills a list through a first/next pair; 32 for a nil list.
template <class List, class Entry, class First, class Next>
int FillList(List* list, First first, Next next) {
  if (!list) return 32;
  return FillListFirstNext<List, Entry>(*list, first, next);
}

}  // namespace

void TDBLORVIKConfig::HoldOrReleaseQuery(dac::Query& q, int step) {
  if (step != 0) {
    ReleaseQuery(&q, false);
  } else if (FHold[&q] == 0) {
    FHold[&q] = 1;
    ChangeLetOpen(true);
  }
}

int TDBLORVIKConfig::WalkStep(dac::Query& q, const std::function<void(dac::Query&)>* first,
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
        const std::string v = f.IsNull() ? std::string() : f.AsString();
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
    SetDBOffline(-2, &e);
    result = -1;
  }
  HoldOrReleaseQuery(q, result);
  return result;
}

// ---------------------------------------------------------------- filter walks

int TDBLORVIKConfig::GetFirstFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                    int& GroupKey, bool InclKonfUser, int InModulKey) {
  if (CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    ResetQuery(q);
    ModulParamStep(q, 2, InModulKey);
    q.SetFilter(InclKonfUser ? "Q_USERKEY = 0 OR Q_USERKEY = " + std::to_string(FUserKey)
                             : "Q_USERKEY = " + std::to_string(FUserKey));
  };
  return WalkStep(*ADOFilters, &setup, [&](dac::Query& q) {
    FilterIdent = IntOf(q, "Q_KEY");
    FilterLevel = IntOf(q, "Q_SUBKEY");
    FilterName = StrOf(q, "Q_ENTRY");
    Userkey = IntOf(q, "Q_USERKEY");
    GroupKey = IntOf(q, "Q_GROUPKEY");
  });
}

int TDBLORVIKConfig::GetNextFilter(int& FilterLevel, int& FilterIdent, std::string& FilterName, int& Userkey,
                                   int& GroupKey) {
  if (CheckDBOffline()) return kOffline;
  return WalkStep(*ADOFilters, nullptr, [&](dac::Query& q) {
    FilterIdent = IntOf(q, "Q_KEY");
    FilterLevel = IntOf(q, "Q_SUBKEY");
    FilterName = StrOf(q, "Q_ENTRY");
    Userkey = IntOf(q, "Q_USERKEY");
    GroupKey = IntOf(q, "Q_GROUPKEY");
  });
}

int TDBLORVIKConfig::GetFirstFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName,
                                            int& Userkey, std::vector<std::string>* FilterDefList,
                                            bool InclKonfUser, int InModulKey) {
  int group = 0;
  const int result = GetFirstFilter(FilterLevel, FilterIdent, FilterName, Userkey, group, InclKonfUser, InModulKey);
  if (result == 0 && FilterDefList) *FilterDefList = SplitLines(StrOf(*ADOFilters, "Q_VALUE"));
  return result;
}

int TDBLORVIKConfig::GetNextFilterComplete(int& FilterLevel, int& FilterIdent, std::string& FilterName,
                                           int& Userkey, std::vector<std::string>* FilterDefList) {
  int group = 0;
  const int result = GetNextFilter(FilterLevel, FilterIdent, FilterName, Userkey, group);
  if (result == 0 && FilterDefList) *FilterDefList = SplitLines(StrOf(*ADOFilters, "Q_VALUE"));
  return result;
}

int TDBLORVIKConfig::GetFilters(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey) {
  return FillList<TFilterObjList, TFilterObj>(
      FilterObjList,
      [&](TFilterObj& e) {
        return GetFirstFilter(e.FilterLevel, e.FilterIdent, e.FilterName, e.Userkey, e.GroupKey, InclKonfUser,
                              InModulKey);
      },
      [&](TFilterObj& e) { return GetNextFilter(e.FilterLevel, e.FilterIdent, e.FilterName, e.Userkey, e.GroupKey); });
}

int TDBLORVIKConfig::GetFiltersComplete(TFilterObjList* FilterObjList, bool InclKonfUser, int InModulKey) {
  auto text = [&](TFilterObj& e, int r) {
    if (r == 0) e.FilterDefList = StrOf(*ADOFilters, "Q_VALUE");
    return r;
  };
  return FillList<TFilterObjList, TFilterObj>(
      FilterObjList,
      [&](TFilterObj& e) {
        return text(e, GetFirstFilterComplete(e.FilterLevel, e.FilterIdent, e.FilterName, e.Userkey, nullptr,
                                              InclKonfUser, InModulKey));
      },
      [&](TFilterObj& e) {
        return text(e, GetNextFilterComplete(e.FilterLevel, e.FilterIdent, e.FilterName, e.Userkey, nullptr));
      });
}

// ---------------------------------------------------------------- quick filters

namespace {
const char kDutyFilter[] = "DB_QueryTree_01_DutyFilter";
bool IsDutyFilter(int IdentNo, const std::string& IdentStr) { return IdentNo == -2 && IdentStr == kDutyFilter; }
}  // namespace

void TDBLORVIKConfig::ReadQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                                std::vector<std::string>& EdList, int InModulKey, int UserKey_In,
                                                int GroupKey_In) {
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOQuickFilters;
  const int p0 = ParamInt(q, 0), p1 = ParamInt(q, 1);
  bool changed = false;
  try {
    if (Fignore_user_settings) {
      q.Close();
      SetParam(q, 0, IdentNo == -2 ? UserKey_In : 0);
      if (GroupKey_In >= 0) SetParam(q, 1, GroupKey_In);
      changed = true;
    } else if (GroupKey_In >= 0 || UserKey_In >= 0) {
      // -2 matches no row: that level drops out.
      q.Close();
      SetParam(q, 0, UserKey_In == -1 ? -2 : UserKey_In);
      SetParam(q, 1, GroupKey_In == -1 ? -2 : GroupKey_In);
      changed = true;
    }
    std::string unused;
    if (!ReadKeyedRow(q, IdentNo, 0, IdentStr, "", InModulKey, unused, &EdList, false, nullptr)) EdList.clear();
    if (changed) {
      q.Close();
      SetParam(q, 0, p0);
      SetParam(q, 1, p1);
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
}

bool TDBLORVIKConfig::IsQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                              std::vector<std::string>& EdList, int InModulKey, int UserKey_In,
                                              int GroupKey_In) {
  EdList.clear();
  if (CheckDBOffline()) return false;
  dac::Query& q = *ADOQuickFilters;
  const int p0 = ParamInt(q, 0), p1 = ParamInt(q, 1);
  bool changed = false;
  try {
    if (Fignore_user_settings) {
      q.Close();
      SetParam(q, 0, IdentNo == -2 ? UserKey_In : 0);
      if (GroupKey_In >= 0) SetParam(q, 1, GroupKey_In);
      changed = true;
    } else if (GroupKey_In >= 0 || UserKey_In >= 0) {
      q.Close();
      SetParam(q, 0, UserKey_In);
      SetParam(q, 1, GroupKey_In);
      changed = true;
    }
    std::string unused;
    if (!ReadKeyedRow(q, IdentNo, 0, IdentStr, "", InModulKey, unused, &EdList, false, nullptr)) EdList.clear();
    if (changed) {
      q.Close();
      SetParam(q, 0, p0);
      SetParam(q, 1, p1);
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  return EdList.size() > 1 || (EdList.size() == 1 && !EdList[0].empty());
}

void TDBLORVIKConfig::WriteQuickFilterStringList(int IdentNo, const std::string& IdentStr,
                                                 const std::vector<std::string>& EdList, int InModulKey,
                                                 int UserKey_In, int GroupKey_In) {
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOQuickFilters;
  const int p0 = ParamInt(q, 0), p1 = ParamInt(q, 1);
  if (Fignore_user_settings && UserKey_In != 0 && !(UserKey_In < 0 && p0 <= 0)) return;
  const int savedUser = FUserKey, savedGroup = FGroupKey;
  const bool switched = GroupKey_In >= 0 || UserKey_In >= 0;
  std::string custom;
  try {
    if (switched) {
      SetParam(q, 0, UserKey_In);
      SetParam(q, 1, GroupKey_In);
      FUserKey = UserKey_In;
      FGroupKey = GroupKey_In;
      q.Close();
      // A group has one duty filter, whoever wrote it.
      if (IsDutyFilter(IdentNo, IdentStr))
        custom = "Q_GROUPKEY = " + std::to_string(GroupKey_In) + " AND Q_KEY = " + std::to_string(IdentNo);
    }
    WriteKeyedRow(q, IdentNo, 0, IdentStr, "", InModulKey, &EdList, custom.empty() ? nullptr : &custom);
    if (switched) {
      SetParam(q, 0, p0);
      SetParam(q, 1, p1);
      FUserKey = savedUser;
      FGroupKey = savedGroup;
      q.Close();
    }
  } catch (const std::exception& e) {
    FUserKey = savedUser;
    FGroupKey = savedGroup;
    SetDBOffline(-2, &e);
  }
}

void TDBLORVIKConfig::DeleteQuickFilterStringList(int IdentNo, const std::string& IdentStr, int InModulKey,
                                                  int UserKey_In, int GroupKey_In) {
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOQuickFilters;
  const int p0 = ParamInt(q, 0), p1 = ParamInt(q, 1), savedUser = FUserKey;
  const bool switched = GroupKey_In >= 0 || UserKey_In >= 0;
  std::string custom;
  try {
    if (switched) {
      SetParam(q, 0, UserKey_In);
      SetParam(q, 1, GroupKey_In);
      FUserKey = UserKey_In;
      q.Close();
      if (IsDutyFilter(IdentNo, IdentStr))
        custom = "Q_GROUPKEY = " + std::to_string(GroupKey_In) + " AND Q_KEY = " + std::to_string(IdentNo);
    }
    DeleteKeyedRows(q, IdentNo, 0, IdentStr, InModulKey, custom.empty() ? nullptr : &custom, false);
    if (switched) {
      SetParam(q, 0, p0);
      SetParam(q, 1, p1);
      FUserKey = savedUser;
      q.Close();
    }
  } catch (const std::exception& e) {
    FUserKey = savedUser;
    SetDBOffline(-2, &e);
  }
}

int TDBLORVIKConfig::GetFirstQuickFilter(int& FilterIdent, std::string& FilterName, int InModulKey) {
  if (CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    ResetQuery(q);
    ModulParamStep(q, 2, InModulKey);
    // The duty filter and the other negative numbers are not listed.
    q.SetFilter("Q_USERKEY = " + std::to_string(FUserKey) + " AND Q_KEY > 0");
  };
  return WalkStep(*ADOQuickFilters, &setup, [&](dac::Query& q) {
    FilterIdent = IntOf(q, "Q_KEY");
    FilterName = StrOf(q, "Q_ENTRY");
  });
}

int TDBLORVIKConfig::GetNextQuickFilter(int& FilterIdent, std::string& FilterName) {
  if (CheckDBOffline()) return kOffline;
  return WalkStep(*ADOQuickFilters, nullptr, [&](dac::Query& q) {
    FilterIdent = IntOf(q, "Q_KEY");
    FilterName = StrOf(q, "Q_ENTRY");
  });
}

int TDBLORVIKConfig::GetQuickFilters(TFilterObjList* FilterObjList, int InModulKey) {
  return FillList<TFilterObjList, TFilterObj>(
      FilterObjList, [&](TFilterObj& e) { return GetFirstQuickFilter(e.FilterIdent, e.FilterName, InModulKey); },
      [&](TFilterObj& e) { return GetNextQuickFilter(e.FilterIdent, e.FilterName); });
}

int TDBLORVIKConfig::GetFirstQuickFilterExt(int GroupNo, int& FilterIdent, std::string& FilterName,
                                            int& GroupKeyOut, int& UserKeyOut, int InModulKey,
                                            bool IncludeKonfUser) {
  if (CheckDBOffline()) return kOffline;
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
    SetParams(&q, {FUserKey, GroupNo, InModulKey});
    q.SetFilter("Q_KEY > 0");
  };
  return WalkStep(*ADOQuickfiltersAll, &setup, [&](dac::Query& q) {
    FilterIdent = IntOf(q, "Q_KEY");
    FilterName = StrOf(q, "Q_ENTRY");
    GroupKeyOut = IntOf(q, "Q_GROUPKEY");
    UserKeyOut = IntOf(q, "Q_USERKEY");
  });
}

int TDBLORVIKConfig::GetNextQuickFilterExt(int& FilterIdent, std::string& FilterName, int& GroupKeyOut,
                                           int& UserKeyOut) {
  if (CheckDBOffline()) return kOffline;
  return WalkStep(*ADOQuickfiltersAll, nullptr, [&](dac::Query& q) {
    FilterIdent = IntOf(q, "Q_KEY");
    FilterName = StrOf(q, "Q_ENTRY");
    GroupKeyOut = IntOf(q, "Q_GROUPKEY");
    UserKeyOut = IntOf(q, "Q_USERKEY");
  });
}

int TDBLORVIKConfig::GetQuickFiltersExt(TFilterObjList* FilterObjList, int GroupNo, int InModulKey,
                                        bool IncludeKonfUser) {
  return FillList<TFilterObjList, TFilterObj>(
      FilterObjList,
      [&](TFilterObj& e) {
        return GetFirstQuickFilterExt(GroupNo, e.FilterIdent, e.FilterName, e.GroupKey, e.Userkey, InModulKey,
                                      IncludeKonfUser);
      },
      [&](TFilterObj& e) { return GetNextQuickFilterExt(e.FilterIdent, e.FilterName, e.GroupKey, e.Userkey); });
}

// ---------------------------------------------------------------- stored queries

void TDBLORVIKConfig::QueriesParamSwitch(int UserNo, int GroupNo, int InModulKey, int DBID) {
  dac::Query& q = *ADOQueries;
  if (ParamInt(q, 0) != UserNo || ParamInt(q, 1) != GroupNo || ParamInt(q, 2) != InModulKey ||
      ParamInt(q, 3) != DBID) {
    q.Close();
    SetParams(&q, {UserNo, GroupNo, InModulKey, DBID});
  }
}

namespace {
std::string QueryFilter(int IdentNo, const std::string& IdentStr) {
  return "Q_KEY = " + std::to_string(IdentNo) + " AND Q_SUBKEY = 0" + " AND Q_ENTRY = " +
         os::SqlStringLiteral(IdentStr) + " AND Q_SUBCONTEXT = 0";
}
}  // namespace

void TDBLORVIKConfig::ReadQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                      std::string& QueryString, int InModulKey) {
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOQueries;
  try {
    QueriesParamSwitch(UserNo, GroupNo, InModulKey, DBID);
    const std::string filter = QueryFilter(IdentNo, IdentStr);
    ReadKeyedRow(q, IdentNo, 0, IdentStr, "", InModulKey, QueryString, nullptr, false, &filter);
    if (UserNo != FUserKey || GroupNo != FGroupKey) {
      q.Close();
      SetParam(q, 0, FUserKey);
      SetParam(q, 1, FGroupKey);
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
}

void TDBLORVIKConfig::WriteQueryString(int GroupNo, int IdentNo, const std::string& IdentStr, int DBID,
                                       const std::string& QueryString, int InModulKey) {
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOQueries;
  const int savedGroup = FGroupKey, savedContext = FContextKey;
  FGroupKey = GroupNo;
  FContextKey = DBID;
  try {
    const int p1 = ParamInt(q, 1), p3 = ParamInt(q, 3);
    if (p1 != GroupNo || p3 != DBID) {
      SetParam(q, 1, GroupNo);
      SetParam(q, 3, DBID);
      q.Close();
    }
    std::string filter = "Q_USERKEY = " + std::to_string(FUserKey) + " AND Q_KEY = " + std::to_string(IdentNo) +
                         " AND Q_SUBKEY = " + std::to_string(0) + " AND Q_ENTRY = " + os::SqlStringLiteral(IdentStr) +
                         " AND Q_CONTEXT = " + std::to_string(DBID) + " AND Q_SUBCONTEXT = " +
                         std::to_string(FContextSubKey);
    if (InModulKey != 0) filter += " AND Q_MODUL = " + std::to_string(InModulKey);
    WriteKeyedRow(q, IdentNo, 0, IdentStr, QueryString, InModulKey, nullptr, &filter);
    if (ParamInt(q, 1) != p1 || ParamInt(q, 3) != savedContext) {
      SetParam(q, 1, p1);
      SetParam(q, 3, p3);
      q.Close();
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  FGroupKey = savedGroup;
  FContextKey = savedContext;
}

void TDBLORVIKConfig::WriteQueryName(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                     int InModulKey) {
  if (CheckDBOffline()) return;
  dac::Query& q = *ADOQueries;
  try {
    ResetQuery(q);
    if (!WriteRefused()) {
      QueriesParamSwitch(UserNo, GroupNo, InModulKey, DBID);
      q.SetFilter("Q_USERKEY = " + std::to_string(FUserKey) + " AND Q_KEY = " + std::to_string(IdentNo));
      if (!OpenFilteredFirst(q)) {
        q.Edit();
        q.FieldByName("Q_ENTRY").SetValue(IdentStr.empty() ? dac::Value() : dac::Value(IdentStr));
        StampChange(q);
        PostOrCancel(q);
      }
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  ReleaseQuery(nullptr, false);
}

int TDBLORVIKConfig::DeleteQueryString(int GroupNo, int UserNo, int IdentNo, const std::string& IdentStr, int DBID,
                                       int InModulKey) {
  if (CheckDBOffline()) return kOffline;
  try {
    QueriesParamSwitch(UserNo, GroupNo, InModulKey, DBID);
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    return -1;
  }
  const std::string filter = QueryFilter(IdentNo, IdentStr);
  return DeleteKeyedRows(*ADOQueries, IdentNo, 0, IdentStr, InModulKey, &filter, false);
}

int TDBLORVIKConfig::FirstQuery(int GroupNo, int DBID, int InModulKey, const std::function<void(dac::Query&)>& fill) {
  if (CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    ResetQuery(q);
    q.Close();
    int user = FUserKey, group = GroupNo;
    if (FSaveUserKey >= 0) {
      user = FSaveUserKey;
      group = FSaveUserKeyGroup;
    }
    if (FSaveGroupKey >= 0) {
      user = -1;
      group = FSaveGroupKey;
    }
    SetParams(&q, {user, group, InModulKey, DBID});
  };
  return WalkStep(*ADOQueriesAll, &setup, fill);
}

int TDBLORVIKConfig::GetFirstQuery(int GroupNo, int& GroupNoOut, int& QueryIdent, std::string& QueryName, int DBID,
                                   int InModulKey) {
  return FirstQuery(GroupNo, DBID, InModulKey, [&](dac::Query& q) {
    GroupNoOut = IntOf(q, "Q_GROUPKEY");
    QueryIdent = IntOf(q, "Q_KEY");
    QueryName = StrOf(q, "Q_ENTRY");
  });
}

int TDBLORVIKConfig::GetNextQuery(int& GroupNoOut, int& QueryIdent, std::string& QueryName, int /*DBID*/) {
  if (CheckDBOffline()) return -1;
  return WalkStep(*ADOQueriesAll, nullptr, [&](dac::Query& q) {
    GroupNoOut = IntOf(q, "Q_GROUPKEY");
    QueryIdent = IntOf(q, "Q_KEY");
    QueryName = StrOf(q, "Q_ENTRY");
  });
}

int TDBLORVIKConfig::GetFirstQueryComplete(int GroupNo, int& GroupNoOut, int& UserNoOut, int& QueryIdent,
                                           std::string& QueryName, std::string& QueryString, int DBID,
                                           int InModulKey) {
  GroupNoOut = UserNoOut = 0;
  return FirstQuery(GroupNo, DBID, InModulKey, [&](dac::Query& q) {
    GroupNoOut = IntOf(q, "Q_GROUPKEY");
    UserNoOut = IntOf(q, "Q_USERKEY");
    QueryIdent = IntOf(q, "Q_KEY");
    QueryName = StrOf(q, "Q_ENTRY");
    QueryString = StrOf(q, "Q_VALUE");
  });
}

int TDBLORVIKConfig::GetNextQueryComplete(int& GroupNoOut, int& UserNoOut, int& QueryIdent, std::string& QueryName,
                                          std::string& QueryString, int /*DBID*/) {
  GroupNoOut = UserNoOut = 0;
  if (CheckDBOffline()) return -1;
  return WalkStep(*ADOQueriesAll, nullptr, [&](dac::Query& q) {
    GroupNoOut = IntOf(q, "Q_GROUPKEY");
    UserNoOut = IntOf(q, "Q_USERKEY");
    QueryIdent = IntOf(q, "Q_KEY");
    QueryName = StrOf(q, "Q_ENTRY");
    QueryString = StrOf(q, "Q_VALUE");
  });
}

int TDBLORVIKConfig::GetQuerys(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey) {
  return FillList<TQueryObjList, TQueryObj>(
      QueryObjList,
      [&](TQueryObj& e) { return GetFirstQuery(GroupNo, e.GroupNoOut, e.QueryIdent, e.QueryName, DBID, InModulKey); },
      [&](TQueryObj& e) { return GetNextQuery(e.GroupNoOut, e.QueryIdent, e.QueryName, DBID); });
}

int TDBLORVIKConfig::GetQuerysComplete(TQueryObjList* QueryObjList, int GroupNo, int DBID, int InModulKey) {
  int user = 0;
  return FillList<TQueryObjList, TQueryObj>(
      QueryObjList,
      [&](TQueryObj& e) {
        return GetFirstQueryComplete(GroupNo, e.GroupNoOut, user, e.QueryIdent, e.QueryName, e.QueryString, DBID,
                                     InModulKey);
      },
      [&](TQueryObj& e) {
        return GetNextQueryComplete(e.GroupNoOut, user, e.QueryIdent, e.QueryName, e.QueryString, DBID);
      });
}

// ---------------------------------------------------------------- output-point assignments

void TDBLORVIKConfig::SaveResultModulParam(int InModulKey) {
  dac::Query& q = *ADOSAVERESULT;
  q.Close();
  if (InModulKey == 0 && ParamInt(q, 0) != 0)
    SetParam(q, 0, 0);
  else if (InModulKey != 0 && ParamInt(q, 0) != InModulKey)
    SetParam(q, 0, InModulKey);
}

int TDBLORVIKConfig::FindAusgabepunktZuordnung(const std::string& ConfName, std::string& Q_Value, int InModulKey) {
  Q_Value.clear();
  if (CheckDBOffline()) return kOffline;
  dac::Query& q = *ADOSAVERESULT;
  int result = -1;
  try {
    SaveResultModulParam(InModulKey);
    q.Open();
    const std::string_view wanted = os::Trim(ConfName);
    for (q.First(); !q.Eof(); q.Next())
      if (SameNameNoCase(os::Trim(StrOf(q, "CONFNAME")), wanted)) {
        Q_Value = StrOf(q, "Q_VALUE");
        result = 0;
        break;
      }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    result = -1;
  }
  ReleaseQuery(&q, false);
  return result;
}

int TDBLORVIKConfig::GetFirstAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey, int InModulKey) {
  if (CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    SaveResultModulParam(InModulKey);
    q.SetFiltered(false);
    q.SetFilter("");
  };
  return WalkStep(
      *ADOSAVERESULT, &setup,
      [&](dac::Query& q) {
        ConfName = StrOf(q, "CONFNAME");
        StratKey = q.FindFieldIndex("EVAL_STRAT") >= 0 ? IntOf(q, "EVAL_STRAT") : 0;
      },
      true);
}

int TDBLORVIKConfig::GetNextAusgabepunktZuordnung_EXT(std::string& ConfName, int& StratKey) {
  if (CheckDBOffline()) return kOffline;
  return WalkStep(
      *ADOSAVERESULT, nullptr,
      [&](dac::Query& q) {
        ConfName = StrOf(q, "CONFNAME");
        StratKey = q.FindFieldIndex("EVAL_STRAT") >= 0 ? IntOf(q, "EVAL_STRAT") : 0;
      },
      true);
}

int TDBLORVIKConfig::GetFirstAusgabepunktZuordnung(std::string& ConfName, int InModulKey) {
  int strat = 0;
  return GetFirstAusgabepunktZuordnung_EXT(ConfName, strat, InModulKey);
}

int TDBLORVIKConfig::GetNextAusgabepunktZuordnung(std::string& ConfName) {
  int strat = 0;
  return GetNextAusgabepunktZuordnung_EXT(ConfName, strat);
}

int TDBLORVIKConfig::GetAusgabepunktZuordnungs_EXT(TAGPZOObjList* AGPZOObjList, int InModulKey) {
  return FillList<TAGPZOObjList, TAGPZOObj>(
      AGPZOObjList, [&](TAGPZOObj& e) { return GetFirstAusgabepunktZuordnung_EXT(e.ConfName, e.StratKey, InModulKey); },
      [&](TAGPZOObj& e) { return GetNextAusgabepunktZuordnung_EXT(e.ConfName, e.StratKey); });
}

int TDBLORVIKConfig::GetAusgabepunktZuordnungs(TAGPZOObjList* AGPZOObjList, int InModulKey) {
  return GetAusgabepunktZuordnungs_EXT(AGPZOObjList, InModulKey);
}

// ---------------------------------------------------------------- upload configurations

int TDBLORVIKConfig::GetFirstUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey,
                                              int /*LorvikTool*/) {
  if (CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    ResetQuery(q);
    q.SetIndexFieldNames("Q_KEY");
    q.SetFilter("Q_SUBKEY = 0 AND Q_ENTRY = '4000'");
  };
  return WalkStep(*ADOUploadChild, &setup, [&](dac::Query& q) {
    UploadConfigKey = IntOf(q, "Q_KEY");
    UploadConfigName = StrOf(q, "Q_VALUE");
  });
}

int TDBLORVIKConfig::GetNextUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey,
                                             int /*LorvikTool*/) {
  if (CheckDBOffline()) return kOffline;
  return WalkStep(*ADOUploadChild, nullptr, [&](dac::Query& q) {
    UploadConfigKey = IntOf(q, "Q_KEY");
    UploadConfigName = StrOf(q, "Q_VALUE");
  });
}

int TDBLORVIKConfig::GetUploadConfigNames(TUploadObjList* UploadObjList, int LorvikTool) {
  return FillList<TUploadObjList, TUploadObj>(
      UploadObjList,
      [&](TUploadObj& e) { return GetFirstUploadConfigName(e.UploadConfigName, e.UploadConfigKey, LorvikTool); },
      [&](TUploadObj& e) { return GetNextUploadConfigName(e.UploadConfigName, e.UploadConfigKey, LorvikTool); });
}

int TDBLORVIKConfig::FindUploadConfigName(const std::string& UploadConfigName, int& UploadConfigKey) {
  if (CheckDBOffline()) return kOffline;
  dac::Query& q = *ADOUploadChild;
  int result = -1;
  try {
    ResetQuery(q);
    q.SetFilter("Q_SUBKEY = 0 AND Q_ENTRY = '4000'");
    for (bool eof = OpenFilteredFirst(q); !eof; q.Next(), eof = q.Eof())
      if (StrOf(q, "Q_VALUE") == UploadConfigName) {
        UploadConfigKey = IntOf(q, "Q_KEY");
        result = 0;
        break;
      }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    result = -1;
  }
  ReleaseQuery(&q, false);
  return result;
}

int TDBLORVIKConfig::GetFirstUploadConfigChild(int UploadConfigKey, int& UploadChildKey) {
  if (CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    ResetQuery(q);
    q.SetIndexFieldNames("Q_SUBKEY");
    q.SetFilter("Q_KEY = " + std::to_string(UploadConfigKey) + " AND Q_ENTRY = '4002'");
  };
  return WalkStep(*ADOUploadChild, &setup, [&](dac::Query& q) { UploadChildKey = IntOf(q, "Q_SUBKEY"); });
}

int TDBLORVIKConfig::GetNextUploadConfigChild(int& UploadChildKey) {
  if (CheckDBOffline()) return kOffline;
  return WalkStep(*ADOUploadChild, nullptr, [&](dac::Query& q) { UploadChildKey = IntOf(q, "Q_SUBKEY"); });
}

int TDBLORVIKConfig::GetUploadConfigChilds(TUploadChildObjList* UploadChildObjList, int UploadConfigKey) {
  return FillList<TUploadChildObjList, TUploadChildObj>(
      UploadChildObjList,
      [&](TUploadChildObj& e) { return GetFirstUploadConfigChild(UploadConfigKey, e.UploadChildKey); },
      [&](TUploadChildObj& e) { return GetNextUploadConfigChild(e.UploadChildKey); });
}

std::string TDBLORVIKConfig::ReadUploadString(int Key, int SubKey, const std::string& Ident,
                                              const std::string& Default, int /*InModulKey*/) {
  std::string result;
  ReadUploadValue(Key, SubKey, Ident, Default, result);
  return result;
}

void TDBLORVIKConfig::WriteUploadString(int Key, int SubKey, const std::string& Ident, const std::string& Value,
                                        int /*InModulKey*/) {
  WriteUploadValue(Key, SubKey, Ident, Value);
}

int TDBLORVIKConfig::LoadUploadStrings(
    int Key, int SubKey, std::vector<std::pair<std::string, std::unique_ptr<TUploadPropObj>>>* Strings) {
  if (!Strings || !LORVIKADOConfig) return -1;
  int result = -1;
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL(
        "SELECT Q_ENTRY, Q_VALUE FROM LORVIK_UPLOAD WHERE (Q_USERKEY = 0 OR Q_USERKEY IS NULL) AND (Q_GROUPKEY = 0 "
        "OR Q_GROUPKEY IS NULL) AND (Q_MODUL=0 OR Q_MODUL IS NULL) AND Q_KEY = :PARAKEY AND Q_SUBKEY = :PARASUBKEY "
        "ORDER BY Q_ENTRY");
    SetParams(&q, {Key, SubKey});
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      auto prop = std::make_unique<TUploadPropObj>();
      prop->UplKey = Key;
      prop->UplSubKey = SubKey;
      prop->PropKey = StrOf(q, "Q_ENTRY");
      prop->PropValue = StrOf(q, "Q_VALUE");
      std::string text = prop->PropKey;
      Strings->emplace_back(std::move(text), std::move(prop));
      result = 0;
    }
  } catch (const std::exception&) {
    result = -1;
  }
  return result;
}

int TDBLORVIKConfig::ClearUploadString(int Key, const std::string& ExcludeSubKeyList) {
  if (CheckDBOffline()) return kOffline;
  dac::Query& q = *ADOUpload;
  int result = 0;
  try {
    ResetQuery(q);
    if (ParamInt(q, 0) != Key) {
      q.Close();
      SetParam(q, 0, Key);
    }
    std::string filter = "Q_KEY = " + std::to_string(Key);
    // Sub-keys to keep, from the left up to the first item that is no number.
    size_t start = 0;
    while (true) {
      const size_t comma = ExcludeSubKeyList.find(',', start);
      const std::string item = ExcludeSubKeyList.substr(start, comma == std::string::npos ? comma : comma - start);
      size_t used = 0;
      int sub = 0;
      try {
        sub = std::stoi(item, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (item.empty() || used != item.size()) break;
      filter += " AND Q_SUBKEY <> " + std::to_string(sub);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    q.SetFilter(filter);
    if (!WriteRefused() && !OpenFilteredFirst(q))
      while (!q.IsEmpty()) {
        q.First();
        q.Delete();
      }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    result = -1;
  }
  ReleaseQuery(nullptr, false);
  return result;
}

int TDBLORVIKConfig::GetNewUploadConfigKey(int& Key) {
  if (CheckDBOffline()) return kOffline;
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL("SELECT MAX(Q_KEY) FROM LORVIK_UPLOAD");
    q.Open();
    Key = q.Eof() ? 1 : (q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger()) + 1;
  } catch (const std::exception&) {
    return -1;
  }
  return 0;
}

void TDBLORVIKConfig::RefreshADOUpload() {
  if (!ADOUpload->Active()) return;
  try {
    ADOUpload->Close();
    ADOUpload->Open();
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
}

void TDBLORVIKConfig::RefreshSystemQuerys(bool QF) {
  try {
    for (dac::Query* q : {ADOLORVIK_System.get(), ADOLORVIK_SYSTEMUSER.get(), ADOLORVIK_SYSTEMGROUP.get(),
                          ADOLORVIK_SYSTEMGES.get()}) {
      q->Close();
      q->Open();
    }
    if (QF) {
      ADOQuickFilters->Close();
      ADOQuickFilters->Open();
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
}

// ---------------------------------------------------------------- global users

namespace {

std::string ExceptionClassName(const std::exception& e) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                              std::free);
  std::string s = status == 0 && name ? name.get() : typeid(e).name();
  const size_t colon = s.rfind("::");
  return colon == std::string::npos ? s : s.substr(colon + 2);
}

// The number of one row of a statement, -1 for no row or NULL.
int NumberOf(DADIREZOZAdavizerov& conn, const std::string& sql) {
  TLORVIKADOQuery q(&conn);
  q.SetSQL(sql);
  q.Open();
  if (q.Eof() || q.Fields(0).IsNull()) return -1;
  return q.Fields(0).AsInteger();
}

}  // namespace

int TDBLORVIKConfig::GetGlobalUserKey(int UserKey) {
  if (CheckDBOffline()) return kOffline;
  if (!GUSERKEYEXISTS) return -1;
  try {
    return NumberOf(*LORVIKADOConfig, "SELECT GUSERNO FROM LORVIK_USER WHERE USERNO = " + std::to_string(UserKey));
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    return -1;
  }
}

int TDBLORVIKConfig::GetUserKeyOverGlobalUserKey(int G_UserKey) {
  if (CheckDBOffline()) return kOffline;
  if (!GUSERKEYEXISTS) return -1;
  try {
    return NumberOf(*LORVIKADOConfig, "SELECT USERNO FROM LORVIK_USER WHERE GUSERNO = " + std::to_string(G_UserKey));
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    return -1;
  }
}

bool TDBLORVIKConfig::MakeGlobalUsers(std::string& GError) {
  if (CheckDBOffline()) return false;
  GError.clear();
  const bool globalOn = LORVIKADOConfigGLOBAL && GCheckON() && LORVIKADOConfigGLOBAL->Connected();
  const bool globalTable = FGTableNames && IsInTableNames(FGTableNames.get(), "LORVIK_USER");
  if (!globalOn || !GUSERKEYEXISTS || !globalTable) {
    if (globalOn) {
      if (!GUSERKEYEXISTS) GError = "GUSERKEY(GUID) does not exist";
      if (!globalTable) GError = "Table LORVIK_USER does not exist";
    }
    return false;
  }
  auto log = [&](const std::string& text) {
    GlobalUserLog.push_back(text);
    WriteNamedLogFile(p_sys_rec, GlobalUserLogName, text);
  };
  try {
    TLORVIKADOQuery local(LORVIKADOConfig.get());
    local.SetSQL("SELECT * FROM LORVIK_USER");
    local.Open();
    try {
      TLORVIKADOQuery dup(LORVIKADOConfigGLOBAL.get());
      dup.SetSQL("SELECT USERGUID, COUNT(*) AS TEST  FROM LORVIK_USER GROUP BY USERGUID HAVING COUNT(*) > 1");
      dup.Open();
      for (dup.First(); !dup.Eof(); dup.Next())
        log("MakeGlobalUsers: Duplicate user GUID: " + StrOf(dup, "USERGUID"));
    } catch (const std::exception&) {
      // the duplicate report is only a hint
    }
    TLORVIKADOQuery global(LORVIKADOConfigGLOBAL.get());
    global.SetSQL("SELECT * FROM LORVIK_USER");
    global.Open();
    if (local.FindFieldIndex("USERGUID") < 0 || local.FindFieldIndex("GUSERNO") < 0 ||
        local.FindFieldIndex("USERNO") < 0 || global.FindFieldIndex("USERGUID") < 0 ||
        global.FindFieldIndex("USERNO") < 0) {
      GError = "some Fields does not exist";
      return false;
    }
    // GUID (upper case) -> global number; the first of duplicated GUIDs counts.
    std::map<std::string, int> numbers;
    for (global.First(); !global.Eof(); global.Next()) {
      const std::string guid = os::AsciiUpper(StrOf(global, "USERGUID"));
      if (!guid.empty()) numbers.emplace(guid, IntOf(global, "USERNO"));
    }
    global.Close();
    for (local.First(); !local.Eof(); local.Next()) {
      std::string guid = StrOf(local, "USERGUID");
      if (guid.empty()) {
        guid = os::NewGuidString();
        local.Edit();
        local.FieldByName("USERGUID").SetValue(guid);
        local.Post();
      }
      const auto it = numbers.find(os::AsciiUpper(guid));
      const bool linked = !local.FieldByName("GUSERNO").IsNull();
      if (it != numbers.end()) {
        if (!linked || IntOf(local, "GUSERNO") != it->second) {
          log("MakeGlobalUsers: Change of global user number: " + StrOf(local, "GUSERNO") + " --> " +
              std::to_string(it->second));
          local.Edit();
          local.FieldByName("GUSERNO").SetValue(it->second);
          local.Post();
        }
      } else if (IntOf(local, "USERNO") >= 0) {
        // CopyUserToGlobal: the next global number, a row with only the number and the GUID.
        int next = NumberOf(*LORVIKADOConfigGLOBAL, "SELECT MAX(USERNO) FROM LORVIK_USER");
        next = next < 0 ? 1 : next + 1;
        LORVIKADOConfigGLOBAL->dac::Connection::ExecSQL(
            "INSERT INTO LORVIK_USER (USERNO, USERGUID) VALUES (:USERNO, :USERGUID)",
            {dac::Value(next), dac::Value(guid)});
        numbers.emplace(os::AsciiUpper(guid), next);
        local.Edit();
        local.FieldByName("GUSERNO").SetValue(next);
        local.Post();
      }
    }
    local.Close();
  } catch (const std::exception& e) {
    GError = "exception at copy User : " + ExceptionClassName(e) + " --> " + e.what();
    log("MakeGlobalUsers: " + GError);
    SetDBOffline(-2, &e);
    GSetDBOffline(-2, &e);
    return false;
  }
  return true;
}

void TDBLORVIKConfig::MakeLocalCryptCopy() {
  if (CheckDBOffline()) return;
  try {
    Execute("DELETE FROM LORVIK_SYSTEM WHERE Q_USERKEY = 0 AND Q_GROUPKEY = 0 AND Q_KEY = " + std::to_string(29) +
            " AND Q_CONTEXT=" + std::to_string(5));
  } catch (const std::exception&) {
  }
  if (!GCheckON() || !FGTableNames || !IsInTableNames(FGTableNames.get(), "LORVIK_SYSTEM")) return;
  const std::string where =
      " FROM LORVIK_SYSTEM WHERE Q_USERKEY = 0 AND Q_GROUPKEY = 0 AND Q_KEY = 0 AND Q_CONTEXT= 0 AND "
      "Q_ENTRY='LDAPFN'";
  try {
    TLORVIKADOQuery global(LORVIKADOConfigGLOBAL.get());
    global.SetSQL("SELECT *" + where);
    global.Open();
    if (global.Eof()) return;
    Execute("DELETE" + where);
    TLORVIKADOQuery local(LORVIKADOConfig.get());
    local.SetSQL("SELECT *" + where);
    local.Open();
    local.Append();
    for (int i = 0; i < global.FieldCount() && i < local.FieldCount(); ++i)
      local.Fields(i).SetValue(global.Fields(i).value());
    local.Post();
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
    GSetDBOffline(-2, &e);
  }
}

int TDBLORVIKConfig::GDatabaseType() const { return LORVIKADOConfigGLOBAL ? LORVIKADOConfigGLOBAL->DatabaseType : 0; }

void TDBLORVIKConfig::GSetDBOffline(int exceptionType, const std::exception* e) {
  if (LORVIKADOConfigGLOBAL) LORVIKADOConfigGLOBAL->SetDBOffline(exceptionType, e);
}

// ---------------------------------------------------------------- users, groups, access log, options

void TDBLORVIKConfig::FillEntryList(dac::Query& q, TEntryObjList& list, const char* keyField,
                                    const char* nameField) {
  if (CheckDBOffline()) return;
  try {
    list.Clear();
    ResetQuery(q);
    for (bool eof = OpenFilteredFirst(q); !eof; q.Next(), eof = q.Eof()) {
      auto e = std::make_unique<TEntryObj>();
      e->Key = IntOf(q, keyField);
      e->Entry = StrOf(q, nameField);
      list.Add(std::move(e));
    }
  } catch (const std::exception& e) {
    SetDBOffline(-2, &e);
  }
  ReleaseQuery(nullptr, false);
}

void TDBLORVIKConfig::FillUserList() { FillEntryList(*ADOUsers, FUserList, "USERNO", "USERNAME"); }

void TDBLORVIKConfig::FillGroupList() { FillEntryList(*ADOUserGroups, FGroupList, "GROUPNO", "GROUPNAME"); }

bool TDBLORVIKConfig::UserAccessHasUtcOffset() {
  if (CheckDBOffline() || !IsInTableNames(FTableNames.get(), "LORVIK_USER_ACCESS")) return false;
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL("SELECT * FROM LORVIK_USER_ACCESS WHERE Q_USERNO=-1");
    q.Open();
    return q.FindFieldIndex("UTC_OFFSET") >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool TDBLORVIKConfig::IsConnectionWriteProtected() const {
  return LORVIKADOConfig && LORVIKADOConfig->UpdatesReadOnly();
}

bool TDBLORVIKConfig::WriteRefused() {
  if (!IsConnectionWriteProtected()) return false;
  if (!ServerMode && !ErrorMessageShown)
    ShowDialogBox(nullptr, ReadOnlyWarning, nullptr, DialogType::Warning, dlg_buttons::OK, 0, nullptr, 0, nullptr, 0,
                  modal_result::None);
  ErrorMessageShown = true;
  return true;
}

void TDBLORVIKConfig::Proc_RefreshORA() {
  if (LORVIKADOConfig) LORVIKADOConfig->Proc_RefreshORA();
}

}  // namespace lorvik
