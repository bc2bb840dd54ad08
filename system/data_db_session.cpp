// Opening and closing the data-database session, with the kernel's catalog objects.
#include "system/data_db_session.h"

#include <exception>
#include <iostream>
#include <memory>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

#include "catalogs/catalog_access.h"
#include "configdb/config_db_rec.h"
#include "configdb/db_lorvik_config.h"
#include "configdb/db_utilities.h"
#include "core/date_time.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "core/kfield_types.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "datamodel/catalog_interface.h"
#include "datamodel/kernel_data.h"
#include "db/db_dialect.h"
#include "db/db_query_cmd_allg.h"
#include "db/db_roles.h"
#include "db/like_pattern.h"
#include "db/query_add_fields.h"
#include "db/query_wrappers.h"
#include "db/result_caches.h"
#include "db/schema_maintenance.h"
#include "db/server_routines.h"
#include "db/sql_dialect.h"
#include "db/table_names_of_db.h"
#include "db/wv_insert_proc.h"
#include "platform/dac/error.h"

namespace lorvik {

namespace {

constexpr const char* kInitLog = "Logfile_Initialization";
// The K-field length of TEKONFIG and MEKONFIG; narrower columns are widened to it.
constexpr int32_t kKonfigFieldLength = 2000;

TSynchStoppedHook& SynchStoppedHook() {
  static TSynchStoppedHook hook;
  return hook;
}

void Log(const sys_B_rec_t* sys, const std::string& text) { WriteNamedLogFile(sys, kInitLog, text); }

void PlainMessage(const std::string& text) { ShowDialogBox({.message = text, .type = DialogType::Information}); }

bool ServerModeOf(const sys_B_rec_t* sys) { return sys && sys->ServerMode; }

// The first value of a probe query on the session's connection; "" without a row.
std::string FirstValue(DataBase_Rec_t* Rec, const std::string& sql) {
  TLORVIKADOQuery q(Rec->pDBLORVIKConnection.get());
  q.SetSQL(sql);
  q.Open();
  if (q.IsEmpty() || q.FieldCount() == 0) return {};
  q.First();
  const dac::Value v = q.Fields(0).value();
  return v.IsNull() ? std::string() : v.AsString();
}

void Execute(DataBase_Rec_t* Rec, const std::string& sql) {
  TLORVIKADOCommand cmd(Rec->pDBLORVIKConnection.get());
  cmd.SetCommandText(sql);
  cmd.Execute();
}

int32_t DBVersionInt(DataBase_Rec_t* Rec, const char* key) {
  std::string value;
  if (!ReadDBVersionValue(Rec, key, &value)) return 0;
  return StrToIntDef(value, 0);
}

// A text column narrower than its K-field is widened, keeping its own Unicode kind.
void WidenKonfigColumn(DataBase_Rec_t* Rec, int32_t Size, int32_t KField, const TDBFieldCache* Cache,
                       const char* Table, const char* Column) {
  if (Size <= 0 || Size >= kKonfigFieldLength || !IsKFeldInDBCache(Rec, KField, 1)) return;
  bool unicode = Rec->WVIsUnicode;
  if (Cache) {
    const int i = Cache->IndexOf(Column);
    if (i >= 0 && Cache->Objects(i)) unicode = Cache->Objects(i)->IsWideChar;
  }
  (void)ModifyTextFieldInTable(Rec->pDBLORVIKConnection.get(), Rec->DatabaseType, Table, Column,
                               kKonfigFieldLength, unicode);
}

// The session set-up on an opened connection: caches, switches, procedures. Returns the result so
// far (0 or -1).
int RunOpenedSteps(const TInitDbArgs& A, DataBase_Rec_t* rec, DBRole role, int result) {
  sys_B_rec_t* sys = A.sys_B;
  DADIREZOZAdavizerov* conn = rec->pDBLORVIKConnection.get();
  std::string user;
  GetDBTypeOfOpenConnection(*conn, rec->DatabaseType, rec->MsProvForOra, rec->DBSchema, &user);
  rec->DBUser = user;
  rec->SessionState = TSessionState::Open;
  // The version decides the Oracle settings and procedure searches below.
  ReadServerVersion(rec);
  // Sessions the server would drop when idle are kept alive by the program's timer.
  if (DialectOf(rec->DatabaseType).keep_alive_timer && !rec->RefreshTimer) {
    rec->RefreshTimer = std::make_unique<TRefreshTimer>();
    rec->RefreshTimer->IntervalMs = 600000;
    rec->RefreshTimer->OnTimer = [conn] { conn->Proc_RefreshORA(); };
    rec->RefreshTimer->Enabled = true;
  }
  // The central reporting database.
  if (A.UseReportingDB && A.ProductNumber == kProductOpeningRole5) {
    role = DBRole::kReportingCentral;
    try {
      auto extra = std::make_unique<DADIREZOZAdavizerov>();
      extra->ConnTXTModul = A.ConnTXTModul;
      if (sys) extra->SetCommandTimeOut(static_cast<uint32_t>(sys->Database_CommandTimeout) * 1000u);
      (void)extra->OpenDB(A.IniFilePath, A.ConnectionsIniFile, DBRole::kReportingCentral, A.Debug, "", "", "");
      rec->pDBAdditionalConnection = std::move(extra);
    } catch (const std::exception&) {
      NotifyHandledException();
      rec->pDBAdditionalConnection.reset();
      result = -5000;
    }
  }
  // Space left.
  if (!A.UseReportingDB) {
    if (!CheckDatabaseSpace(rec, false))
      ShowInfoModeMessage("Init error [init_db]\rMaximum database size reached", "", true);
    else if (!CheckDatabaseSpace(rec, true))
      ShowInfoModeMessage("Init error [init_db]\r Less than 100 MB free database space", "Warning", true);
  }
  Log(sys, "Database initialization after GetDatabaseType");
  // Every switch and cache of an earlier session is reset.
  for (int32_t* f :
       {&rec->SupportWV0005, &rec->SupportWV0009, &rec->SupportWV0011, &rec->SupportWV0014, &rec->SupportWV0015,
        &rec->SupportWV0016, &rec->SupportWV0017, &rec->SupportWV0031, &rec->SupportWV0034, &rec->SupportWV0054,
        &rec->SupportWV0055, &rec->SupportWV0056, &rec->SupportWV0057, &rec->SupportWV0058, &rec->SupportWV0059,
        &rec->SupportWV0060, &rec->SupportWV0061, &rec->SupportWV0062, &rec->SupportWV0063, &rec->SupportWV0080,
        &rec->SupportWV0081, &rec->SupportWV0097, &rec->SupportWVSTATUS, &rec->SupportWVLocked,
        &rec->SupportLASTUPLOAD_STATION, &rec->SupportTransWV0005, &rec->SupportTransWV0009,
        &rec->SupportTransWV0011, &rec->SupportTransWV0014, &rec->SupportTransWV0015, &rec->SupportTransWV0016,
        &rec->SupportTransWV0017, &rec->SupportTransWV0031, &rec->SupportTransWV0034, &rec->SupportTransWV0054,
        &rec->SupportTransWV0055, &rec->SupportTransWV0056, &rec->SupportTransWV0057, &rec->SupportTransWV0058,
        &rec->SupportTransWV0059, &rec->SupportTransWV0060, &rec->SupportTransWV0061, &rec->SupportTransWV0062,
        &rec->SupportTransWV0063, &rec->SupportTransWV0080, &rec->SupportTransWV0081, &rec->SupportTransWV0097,
        &rec->SupportTransWVLocked, &rec->SupportTransAENDDAT, &rec->SupportTransAENDUSER})
    *f = 0;
  rec->pAMQueries = std::make_unique<TAMQueries>();
  rec->pLORVIKQueries.reset();
  rec->pLORVIKDB_DataModul.reset();
  rec->pLORVIKFilters.reset();
  rec->pDbTeileCache.reset();
  rec->pDbEmpbCache.reset();
  rec->pDbMerkmalCache.reset();
  rec->pDbWertevarCache.reset();
  rec->pDbWerteVarTransmitCache.reset();
  rec->pDBResultsCache.reset();
  rec->pDBNodeResltCache.reset();
  rec->pDBResultModul = nullptr;
  rec->LogChanges_Mode = 0;
  rec->WVInsertValid = false;
  rec->WVInsertName = "WVINSERT";
  rec->WVInsertNewFieldsMe8 = rec->WVInsertNewFieldsTRMe8 = rec->WVInsertTransmitValid = false;
  rec->WVInsertTransmitName = "WVINSERTTR";
  rec->WerteVarOwner.clear();
  rec->Alternate_DB = A.RequestedRole;
  rec->Speichern_als_TeileMessung = false;
  rec->pDbResultsQuerys = std::make_unique<TDBResultsQuerys>();
  rec->K1998Size = rec->K2998Size = 255;
  rec->PartCharOperLinkInUse = true;
  // The test query finds a dropped session early; its errors do not matter.
  if (A.TestQuery) {
    try {
      TTestADOQuery q(conn);
      q.IsTestMode = true;
      q.SetSQL("SELECT * FROM DB_VERSION");
      q.Open();
      q.Close();
    } catch (const std::exception&) {
      // a dropped session is what the query finds; each `step` below meets it the same way
    }
  }
  // Tables.
  rec->TableNames.Clear();
  GetLORVIKTableNames(conn->ConnectionString(), rec->DatabaseType, rec->TableNames, false, rec->DBSchema, 0);
  Log(sys, "Database initialization after GetLORVIKTableNames");
  // Without TEIL and MERKMAL this is no data database.
  if (!IsInTableNames(&rec->TableNames, "TEIL") || !IsInTableNames(&rec->TableNames, "MERKMAL")) {
    if (!A.UseReportingDB) PlainMessage("Invalid database!! Table TEIL or MERKMAL not found");
    result = -1;
  }
  // Structure caches; a loader's failure is logged and the start goes on.
  const auto loaded = [sys](int rc, const char* loader) {
    if (rc != 0) Log(sys, std::string("Database initialization: ") + loader + " failed");
  };
  loaded(LoadDBTeileStruct_IntoCache(rec, sys, A.DialogBox), "LoadDBTeileStruct_IntoCache");
  loaded(LoadDBEmpbStruct_IntoCache(rec, sys), "LoadDBEmpbStruct_IntoCache");
  rec->Merkmal_ZusAvail = TMerkmalZusAvail::mzaNotAvailable;
  rec->Use_Merkmal_Zus = false;
  std::string type;
  if (TableTypeInList(&rec->TableNames, "MERKMAL_ZUS", type) && type == "TABLE")
    rec->Merkmal_ZusAvail = TMerkmalZusAvail::mzaFieldsInMerkmalZus;
  loaded(LoadDBMerkmalStruct_IntoCache(rec, sys, A.DialogBox), "LoadDBMerkmalStruct_IntoCache");
  rec->Zusatz_DBFelder_Size = rec->Zusatz_DBFelder_Start = 0;
  rec->WVIsUnicode = false;
  loaded(LoadDBWerteVarStruct_IntoCache(rec, rec->pDbWertevarCache, "WERTEVAR", sys), "LoadDBWerteVarStruct_IntoCache");
  loaded(LoadDBWerteVarStruct_IntoCache(rec, rec->pDbWerteVarTransmitCache, "TRANSMIT_WERTEVAR", sys),
         "LoadDBWerteVarStruct_IntoCache");
  Log(sys, "Database initialization after LoadDBXXXXStruct_IntoCache");
  // K0097 is created new only where WERTEVAR has its column.
  if (sys) {
    if (rec->SupportWV0097 >= 1)
      sys->CreateNewK0097 = static_cast<uint8_t>(sys->CreateNewK0097 | 2u);
    else
      sys->CreateNewK0097 = static_cast<uint8_t>(sys->CreateNewK0097 & ~2u);
  }
  // K80 and K81 are supported only where every table that keeps them has both.
  rec->SupportAllK80K81 = rec->SupportWV0080 > 0 && rec->SupportWV0081 > 0 && TableHasK80K81(rec, "LAST_UPLOAD") &&
                          TableHasK80K81(rec, "ALARMS") && TableHasK80K81(rec, "ALARM_VALUES");
  // The key generators of uploads and signatures.
  (void)CheckLastUploadKeys(rec, sys);
  // Configuration columns narrower than their K-field are widened.
  WidenKonfigColumn(rec, rec->K1998Size, 1998, rec->pDbTeileCache.get(), "TEIL", "TEKONFIG");
  WidenKonfigColumn(rec, rec->K2998Size, 2998, rec->pDbMerkmalCache.get(), "MERKMAL", "MEKONFIG");
  Log(sys, "Database initialization after ModifyTextFieldInTable");
  // Column caches of the result, signature, alarm and serial-number tables.
  loaded(LoadDBResultsStruct_IntoCache(rec), "LoadDBResultsStruct_IntoCache");
  loaded(LoadDBNodeResultsStruct_IntoCache(rec), "LoadDBNodeResultsStruct_IntoCache");
  LoadDBSignaturStruct_IntoCache(rec);
  LoadDBAlarmsStruct_IntoCache(rec);
  LoadDBSerialStruct_IntoCache(rec);
  Log(sys, "Database initialization after LoadDBYYYYStruct_IntoCache");
  // User-lock widths, SQL Server session defaults and the database ID.
  ReadUserLockLengths(rec);
  SetMSSQLSessionDefaults(rec);
  GetOrSetDatabaseID(rec);
  Log(sys, "Database initialization after DoDatabaseInitialization");
  // Reduced loading off, result sets closed, the old Oracle package dropped.
  rec->ReduceDbFields = false;
  rec->pDbSupportedMerkmalKeys = nullptr;
  rec->ResultDataSetList.clear();
  DropOraPackage(rec);
  // The value-insert procedures.
  if (IsInTableNames(&rec->TableNames, "WERTEVAR") && IsInTableNames(&rec->TableNames, "TRANSMIT_WERTEVAR")) {
    const std::string tmp = sys ? sys->path_tmp : std::string();
    const bool server = ServerModeOf(sys);
    auto check = [&](bool transmit, bool new_fields) {
      CheckStoredProcedure(conn, rec, rec->DatabaseType, transmit, false, A.DropProcedures, tmp, server, new_fields,
                           A.DialogBox, A.DropProcedures2);
    };
    check(false, false);
    const size_t most = DialectOf(rec->DatabaseType).name_bytes;
    if (!(most > 0 && rec->WVInsertNewFieldsTRMe8 && rec->WVInsertTransmitName.size() > most))
      check(true, false);
    if (rec->WVInsertNewFieldsMe8) check(false, true);
    if (rec->WVInsertNewFieldsTRMe8) check(true, true);
  }
  // The Q_TO_NUMBER function, and the station registered by a data session.
  CheckQToNumberFunction(rec);
  if (sys && (role == DBRole::kData || (role == DBRole::kReportingCentral && A.ModeCode == kModeCodeF))) RegisterStation(rec, &sys->Workstation_rec);
  Log(sys, "Database initialization after CheckStoredProcedure");
  // Switches read from DB_VERSION.
  rec->PruefplanServerDB = CheckIsServerDb(rec);
  rec->LogChanges_Mode = DBVersionInt(rec, "LOGMODE");
  rec->ArchivDB = DBVersionInt(rec, "ARCMODE") > 0;
  rec->SaveImagesInDB = DBVersionInt(rec, "SV_IMGS") > 0;
  // The characteristics left out of reports.
  if (A.ProductNumber == kProductOpeningRole4 || A.ModeCode == kModeCodeF || A.Product) {
    try {
      (void)FillMerkmalReportNoSelect(rec, A.ConfigDB);
    } catch (const std::exception&) {
      NotifyHandledException();
    }
  }
  // A data session clears the emergency-save marks.
  if (role == DBRole::kData && A.Kernel) ResetNotfallSpeichern(A.Kernel);
  // The Oracle NVL switch; the session is online.
  rec->OracleNvlMode = DBVersionInt(rec, "NVLMODE") > 0;
  Log(sys, "Database initialization finished");
  rec->DokumentTableAvailable = IsInTableNames(&rec->TableNames, "MEASUREMENT_DOKUMENTS");
  conn->SetDBOnline();
  return result;
}

// The settings of an open session its dialect names; a setting that fails is reported and the
// others go on.
void AfterOpenSettings(const TInitDbArgs& A, DataBase_Rec_t* rec) {
  if (!rec->pDBLORVIKConnection) return;
  const TDBDialect& d = DialectOf(rec->DatabaseType);
  rec->DbIsCaseSensitive = d.case_sensitive_unasked;
  const auto step = [](const auto& run) {
    try {
      run();
    } catch (const std::exception&) {
      NotifyHandledException();
    }
  };
  if (d.case_rule_sql)
    step([&] {
      rec->DbIsCaseSensitive =
          d.case_sensitive_by_rule(FirstValue(rec, d.case_rule_sql(rec->pDBLORVIKConnection->CurrentCatalog())));
    });
  if (!d.open_statement.empty())
    step([&] {
      if (d.open_statement_from.empty() || OraVersionAtLeast(rec, std::string(d.open_statement_from)))
        Execute(rec, std::string(d.open_statement));
    });
  if (!d.charset_sql.empty())
    step([&] {
      if (FirstValue(rec, std::string(d.charset_sql)).find("UTF8") != std::string::npos) rec->OracleUtf8Charset = true;
    });
  if (!d.open_log_name.empty())
    Log(A.sys_B, "Database initialization - additional settings done for " + std::string(d.open_log_name));
}

// The locks of users who logged out. The name is bound, its wildcards escaped, so that
// it deletes that user's locks only.
void DeleteLoggedOutUserLocks(const TInitDbArgs& A, DataBase_Rec_t* rec) {
  if (!A.steuer_B || !A.steuer_B->LoggedOutUsers) return;
  if (!rec->pDBLORVIKConnection || !rec->pDBLORVIKConnection->Connected()) return;
  for (int32_t user_no : *A.steuer_B->LoggedOutUsers) {
    try {
      std::string name;
      GetUserNameViaNR(A.ConfigDB, user_no, name);
      if (name.empty()) continue;  // an unknown user: no pattern that could match others
      TLORVIKADOCommand del(rec->pDBLORVIKConnection.get());
      del.SetCommandText("DELETE FROM USERLOCK WHERE LCUSER LIKE :LCUSER ESCAPE '!'");
      del.ParamByName("LCUSER").value =
          dac::Value(LikePrefixPattern(name + " {", rec->pDBLORVIKConnection->System()));
      del.Execute();
    } catch (const std::exception&) {
      // A lock left behind is removed by `DeleteLoggedOutUserLocks` at the next start.
    }
  }
  A.steuer_B->LoggedOutUsers.reset();
}

}  // namespace

TSynchStoppedHook SetSynchStoppedHook(TSynchStoppedHook Hook) {
  TSynchStoppedHook previous = std::move(SynchStoppedHook());
  SynchStoppedHook() = std::move(Hook);
  return previous;
}

int init_db(const TInitDbArgs& A) {
  if (!A.DataBase) return -5000;
  DataBase_Rec_t*& rec = *A.DataBase;
  sys_B_rec_t* sys = A.sys_B;
  // Without the K-field services every structure cache would stay empty and pass for a database
  // without K-field columns: refused, the record untouched.
  if (!GetKFieldServices().KFeldOperation || !GetKFieldServices().GetFieldInfoOfKFeld) {
    const std::string text = "Database initialization refused: the K-field services are not started";
    Log(sys, text);
    std::cerr << text << "\n";
    return -5000;
  }
  int result = 0;
  const DBRole role = ChooseDataDBRole(A.UseReportingDB, A.ProductNumber, A.ModeCode, A.RequestedRole);
  // A record of another role, or one that lost its connection, is rebuilt; so is one whose
  // open failed before, so that a retry opens again instead of answering 0 on nothing.
  const auto failed_open = [](const DataBase_Rec_t* r) {
    return r->SessionState != TSessionState::KeepsConnection && !r->pDBLORVIKConnection->Connected();
  };
  if (rec && (!rec->pDBLORVIKConnection || rec->pDBLORVIKConnection->GetDB_Type() != role || failed_open(rec)))
    close_db(A.DataBase, A.SynchObject, A.Window);
  const bool open_record = rec && rec->SessionState != TSessionState::KeepsConnection;
  if (!open_record) {
    try {
      Log(sys, "Database initialization 1");
      if (!rec) rec = new DataBase_Rec_t();
      rec->SessionState = TSessionState::Closed;
      rec->Utf16_Check = TUtf16Check::u16_Unchecked;
      if (rec->pDBLORVIKConnection) {
        // Re-entry with a connection the record keeps.
        if (rec->pDBLORVIKConnection->Connected()) {
          std::string user;
          GetDBTypeOfOpenConnection(*rec->pDBLORVIKConnection, rec->DatabaseType, rec->MsProvForOra,
                                    rec->DBSchema, &user);
          rec->DBUser = user;
          rec->SessionState = TSessionState::Open;
        } else {
          result = -5000;
        }
        Log(sys, "Database initialization 2a");
      } else {
        // A new connection, opened for the role.
        rec->pDBLORVIKConnection = std::make_unique<DADIREZOZAdavizerov>();
        DADIREZOZAdavizerov* conn = rec->pDBLORVIKConnection.get();
        conn->ConnTXTModul = A.ConnTXTModul;
        if (sys) conn->SetCommandTimeOut(static_cast<uint32_t>(sys->Database_CommandTimeout) * 1000u);
        Log(sys, "Database initialization before OpenDB");
        const int opened = conn->OpenDB(A.IniFilePath, A.ConnectionsIniFile, role, A.Debug, A.ConnectionString,
                                        A.FDConnectionName, A.FDConnectionString);
        Log(sys, "Database initialization after OpenDB");
        if (opened == kOpenDBNoDatabase) {
          (void)conn->CloseDB();
          rec->SessionState = TSessionState::Closed;
          rec->pDBLORVIKConnection.reset();
        } else if (opened != 0) {
          result = -5000;
          rec->SessionState = TSessionState::Closed;
          conn->SetDBOfflineonly();
        } else {
          result = RunOpenedSteps(A, rec, role, result);
        }
      }
    } catch (const std::exception& e) {
      NotifyHandledException();
      // The partly built record goes with its error.
      if (A.Debug) PlainMessage(std::string(e.what()) + "\n\r" + typeid(e).name());
      Log(sys, std::string("Database initialization error: ") + e.what());
      close_db(A.DataBase, nullptr, nullptr);
      rec = nullptr;
      result = -5000;
    }
  }
  if (result == 0 && rec) AfterOpenSettings(A, rec);
  // The kernel's catalog objects are made again for this session.
  (void)FreeCatalogInterface(A.Kernel);
  (void)CreateCatalogInterface(A, rec);
  // Plant product levels and the locks of users who logged out.
  if (result == 0 && rec) {
    (void)CheckPlantProductLevels(rec);
    DeleteLoggedOutUserLocks(A, rec);
  }
  // Whether CAD data can be shown.
  if (sys) UpdateCADAvailable(rec, result, sys->CADAvailable);
  return result;
}

int close_db(DataBase_Rec_t** DataBase, std::unique_ptr<TDBSynchObject>* SynchObject, void* Window) {
  if (SynchObject) SynchObject->reset();
  if (Window && SynchStoppedHook()) {
    try {
      SynchStoppedHook()(Window, "WM_DB_SYNCH_STOPPED");
    } catch (const std::exception&) {
      NotifyHandledException();
    }
  }
  if (!DataBase || !*DataBase) return -1;
  // The record goes whatever the clean-up below meets; the caller's handle is cleared with it.
  const std::unique_ptr<DataBase_Rec_t> owned(std::exchange(*DataBase, nullptr));
  DataBase_Rec_t* rec = owned.get();
  int result = 0;
  try {
    FreeDBFieldCache(rec->pDbTeileCache);
    FreeDBFieldCache(rec->pDbEmpbCache);
    FreeDBFieldCache(rec->pDbMerkmalCache);
    FreeDBFieldCache(rec->pDbWertevarCache);
    FreeDBFieldCache(rec->pDbWerteVarTransmitCache);
    FreeResultsCache(rec);
    FreeNodeResultsCache(rec);
    FreeColumnCache(rec);
    FreeResultsQuerys(rec);
    rec->pDBResultModul = nullptr;  // not the session's
    rec->pDBChargeQuery.reset();
    rec->pLORVIKQueries.reset();
    rec->pLORVIKDB_DataModul.reset();
    rec->pLORVIKFilters.reset();
    rec->pAMQueries.reset();
    rec->pDBPufferModul.reset();
    FreeObjectList(&rec->ResultDataSetList);
    rec->RefreshTimer.reset();
    rec->TableNames.Clear();
    if (rec->pDBLORVIKConnection) (void)rec->pDBLORVIKConnection->CloseDB();
    rec->pDBLORVIKConnection.reset();
    if (rec->pDBAdditionalConnection) (void)rec->pDBAdditionalConnection->CloseDB();
    rec->pDBAdditionalConnection.reset();
    rec->pDBACCWVIConnection.reset();
    rec->WVInsertProc.reset();
    rec->LORVIKWERTEQuerys.reset();
    rec->LoadQueryHelper.reset();
  } catch (const std::exception&) {
    NotifyHandledException();
    result = -1;
  }
  return result;
}

int CreateCatalogInterface(const TInitDbArgs& A, DataBase_Rec_t* Session) {
  kernel_data_rec_t* kernel = A.Kernel;
  if (!kernel) return 0;
  try {
    if (!kernel->p_Katalog_IF_Modul) {
      TCatalogInterfaceArgs a;
      a.p_sys_rec = A.sys_B;
      a.p_steuer_rec = A.steuer_B;
      a.p_kernel_data_rec = kernel;
      a.p_DB_text = A.DB_text;
      a.P_DataBase_Rec = Session;
      a.p_ConfigDB_Rec = A.ConfigDB;
      a.p_DoAction = A.DoAction;
      a.p_tm_num_rec = A.NumRec;
      auto catalogs = std::make_unique<TCatalogInterface>(a);
      catalogs->SetSortBy(kernel->CatalogSortBy);
      catalogs->WriteSorted(kernel->CatalogSorted);
      kernel->p_Katalog_IF_Modul = catalogs.release();
    }
    if (!kernel->p_DB_Allg_IF_Modul && IsSessionUsable(Session) && Session->pDBLORVIKConnection)
      kernel->p_DB_Allg_IF_Modul = new TDB_Query_Cmd_Allg(A.Application, Session->pDBLORVIKConnection.get());
  } catch (const std::exception&) {
    return CodeForException(1);
  }
  return 0;
}

int FreeCatalogInterface(kernel_data_rec_t* Kernel) {
  if (!Kernel) return 0;
  try {
    // Made by CreateCatalogInterface; the kernel record holds them as plain pointers.
    const std::unique_ptr<TCatalogInterface_Basis> catalogs(std::exchange(Kernel->p_Katalog_IF_Modul, nullptr));
    const std::unique_ptr<TDB_Query_Cmd_Allg> query(std::exchange(Kernel->p_DB_Allg_IF_Modul, nullptr));
  } catch (const std::exception&) {
    return CodeForException(1);
  }
  return 0;
}

void GetOrSetDatabaseID(DataBase_Rec_t* Session) {
  if (!Session || !IsInTableNames(&Session->TableNames, "ZYKLUS")) return;
  try {
    TQueryAddFields fields(nullptr, Session->pDBLORVIKConnection.get(), Session);
    (void)fields.OpenDB();
    dac::Query& q = *fields.ADO_DB_ID;
    if (!q.Active()) q.Open();
    if (q.IsEmpty()) {
      Session->DatabaseID = DateTimeToLong(Now());
      q.Append();
      q.FieldByName("ZYNR").SetValue(dac::Value(0));
      q.FieldByName("ZYTXT").SetValue(dac::Value(std::to_string(Session->DatabaseID)));
      q.Post();
    } else {
      q.First();
      const dac::Value v = q.Fields(1).value();
      Session->DatabaseID = v.IsNull() ? 0 : StrToIntDef(v.AsString(), 0);
    }
  } catch (const std::exception&) {
    NotifyHandledException();
    Session->DatabaseID = 0;
  }
}

void UpdateCADAvailable(const DataBase_Rec_t* Session, int Result, int32_t& CADAvailable) {
  auto has_me5010 = [Session] {
    return Session && Session->pDbMerkmalCache && Session->pDbMerkmalCache->IndexOf("ME_5010") >= 0;
  };
  if (Result != 0) {
    if (CADAvailable == kCADAvailable) CADAvailable = kCADNotAvailable;
    return;
  }
  if (CADAvailable == kCADNotAvailable) {
    if (Session && Session->pDBLORVIKConnection && has_me5010()) CADAvailable = kCADAvailable;
  } else if (CADAvailable == kCADAvailable) {
    if (!(Session && !Session->TableNames.Empty() && has_me5010())) CADAvailable = kCADNotAvailable;
  }
}

bool FillMerkmalReportNoSelect(DataBase_Rec_t* Session, ConfigDB_rec_t* Config) {
  try {
    if (!Session || !Config || !Config->pDBLORVIKConfig || !Session->pDBLORVIKConnection) return false;
    const TTableName* tables = Config->pDBLORVIKConfig->FTableNames.get();
    if (!tables || tables->IndexOf("MERKMAL_REPORT_NO_SELECT") < 0) return false;
    if (!CountRowsForDatabase("MERKMAL_REPORT", Session, Config, true)) return false;
    auto imrns = CreateDBConnection(Config->pDBLORVIKConfig->GetConnectionString(), "IMRNS", "", 0, false);
    const std::string id = std::to_string(Session->DatabaseID);
    const std::string cond = "( DBID = " + id + " OR DBID IS NULL OR DBID = 0 )";
    {
      TLORVIKADOQuery done(imrns.get());
      done.SetSQL("SELECT METEIL FROM MERKMAL_REPORT_NO_SELECT WHERE " + cond);
      done.Open();
      if (!done.IsEmpty()) return true;
    }
    bool written = false;
    TLORVIKADOQuery reports(imrns.get());
    reports.SetSQL("SELECT DISTINCT METEIL,CONFNAME,MEREPORT,MODUL FROM MERKMAL_REPORT WHERE ( MEMERKMAL > 0 ) AND " +
                   cond);
    reports.Open();
    DADIREZOZAdavizerov* data = Session->pDBLORVIKConnection.get();
    for (reports.First(); !reports.Eof(); reports.Next()) {
      const dac::Value part = reports.FieldByName("METEIL").value();
      const dac::Value conf = reports.FieldByName("CONFNAME").value();
      const dac::Value rep = reports.FieldByName("MEREPORT").value();
      const dac::Value modul = reports.FieldByName("MODUL").value();
      TLORVIKADOQuery selected(data);
      selected.SetSQL(
          "SELECT * FROM MERKMAL_REPORT WHERE METEIL=:TEIL AND CONFNAME=:CONF AND MEREPORT=:REP AND MODUL=:MODUL "
          "AND MEMERKMAL > 0");
      selected.ParamByName("TEIL").value = part;
      selected.ParamByName("CONF").value = conf;
      selected.ParamByName("REP").value = rep;
      selected.ParamByName("MODUL").value = modul;
      selected.Open();
      std::string list;
      for (selected.First(); !selected.Eof(); selected.Next()) {
        if (!list.empty()) list += ",";
        list += std::to_string(selected.FieldByName("MEMERKMAL").AsInteger());
      }
      if (list.empty()) continue;
      const int32_t part_no = part.IsNull() ? 0 : part.AsInteger();
      TLORVIKADOQuery rest(data);
      rest.SetSQL("SELECT METEIL,MEMERKMAL FROM MERKMAL WHERE METEIL=" + std::to_string(part_no) +
                  " AND NOT MEMERKMAL IN ( " + list + " )");
      rest.Open();
      const std::string report_text = rep.IsNull() ? std::string() : rep.AsString();
      const std::string conf_text = conf.IsNull() ? std::string() : conf.AsString();
      for (rest.First(); !rest.Eof(); rest.Next()) {
        // The values are bound: a configuration name may hold any character.
        std::string cols = "METEIL,MEMERKMAL,MODUL", vals = ":METEIL,:MEMERKMAL,:MODUL";
        std::vector<std::pair<std::string, dac::Value>> params = {
            {"METEIL", dac::Value(part_no)},
            {"MEMERKMAL", dac::Value(rest.FieldByName("MEMERKMAL").AsInteger())},
            {"MODUL", dac::Value(modul.IsNull() ? 0 : modul.AsInteger())}};
        for (const auto& [name, text] : {std::pair<const char*, std::string>{"MEREPORT", report_text},
                                         {"CONFNAME", conf_text},
                                         {"DBID", id}}) {
          if (text.empty()) continue;
          cols += std::string(",") + name;
          vals += std::string(",:") + name;
          params.emplace_back(name, dac::Value(text));
        }
        TLORVIKADOCommand ins(imrns.get());
        ins.SetCommandText("INSERT INTO MERKMAL_REPORT_NO_SELECT(" + cols + ") VALUES(" + vals + ")");
        for (const auto& [name, value] : params) ins.ParamByName(name).value = value;
        ins.Execute();
        written = true;
      }
    }
    return written;
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

}  // namespace lorvik
