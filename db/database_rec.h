// The session record of a data database: its connection, database system, switches, the
// optional value columns and the value-insert procedure. A plain record; the session start and
// end that fill and empty it live with the data-database session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/db_caches.h"
#include "db/db_connection.h"
#include "db/db_log.h"
#include "db/query_wrappers.h"
#include "db/refresh_timer.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "platform/os/guid.h"

namespace lorvik {

enum class TIsServerDb { isdUnknown, isdNoServer, isdIsServer };
enum class TMerkmalZusAvail { mzaNotAvailable, mzaFieldsInMerkmalZus, mzaFieldsInMerkmal };
enum class TUtf16Check { u16_Unchecked, u16_Utf16CheckTrue, u16_Utf16CheckFalse };

// Where a session record stands: Closed until a start opens it (and again after a failed one);
// KeepsConnection when a program re-enters the start with the connection the record keeps.
enum class TSessionState { Closed, Open, KeepsConnection };

// Modules of other subsystems the session may hold; nothing here creates them.
class TDbSupportedMerkmalKeys;
class TDBResultModul;

// An object of another subsystem (a query, data module, filter or buffer module) that a program
// hands to the session; the session owns it and close_db frees it.
class TDBSessionObject {
 public:
  virtual ~TDBSessionObject() = default;
};
using TDBSessionObjects = std::vector<std::unique_ptr<TDBSessionObject>>;

// An object a program keeps under a name in the session (pAMQueries).
class TAMQueryObject {
 public:
  virtual ~TAMQueryObject() = default;
};
using TAMQueries = TOwnedStringList<TAMQueryObject>;

// Fields in declaration order. Not thread-safe.
struct DataBase_Rec_t {
  std::unique_ptr<DADIREZOZAdavizerov> pDBLORVIKConnection;  // the session's connection
  TIsServerDb IsServerDb = TIsServerDb::isdUnknown;
  std::unique_ptr<DADIREZOZAdavizerov> pDBAdditionalConnection;
  std::unique_ptr<DADIREZOZAdavizerov> pDBACCWVIConnection;  // set by the program, if at all
  std::unique_ptr<TDBSessionObjects> pLORVIKQueries;
  std::unique_ptr<TAMQueries> pAMQueries;
  std::unique_ptr<TDBSessionObjects> pLORVIKDB_DataModul;
  std::unique_ptr<TDBSessionObjects> pLORVIKFilters;
  std::unique_ptr<TLORVIKADOQuery> pDBChargeQuery;  // the batch query
  std::unique_ptr<TDBFieldCache> pDbTeileCache;
  std::unique_ptr<TDBFieldCache> pDbEmpbCache;
  std::unique_ptr<TDBFieldCache> pDbMerkmalCache;
  bool ReduceDbFields = false;
  TDbSupportedMerkmalKeys* pDbSupportedMerkmalKeys = nullptr;  // not owned; nil after init_db
  std::unique_ptr<TDBFieldCache> pDbWertevarCache;
  std::unique_ptr<TDBFieldCache> pDbWerteVarTransmitCache;
  std::unique_ptr<ResultsCache_rec_t> pDBResultsCache;
  std::unique_ptr<ResultsCache_rec_t> pDBResultsFCache;
  std::unique_ptr<NodeResltCache_rec_t> pDBNodeResltCache;
  std::unique_ptr<TDBColumnCache> pDBSigMasterCache;
  std::unique_ptr<TDBColumnCache> pDBSignaturCache;
  std::unique_ptr<TDBColumnCache> pDBSigFileCache;
  std::unique_ptr<TDBColumnCache> pDBAlarmsCache;
  std::unique_ptr<TDBColumnCache> pDBAlarmValCache;
  std::unique_ptr<TDBColumnCache> pDBSerialNumCache;
  std::unique_ptr<TDBColumnCache> pDBSerialKeyCache;
  std::unique_ptr<TDBColumnCache> pDBSerEquipCache;
  std::unique_ptr<TDBColumnCache> pDBEquipmentCache;
  std::unique_ptr<TDBResultsQuerys> pDbResultsQuerys;
  TDBResultModul* pDBResultModul = nullptr;  // not owned
  std::unique_ptr<TDBSessionObject> pDBPufferModul;
  TDBSystem DatabaseType = TDBSystem::kUnknown;
  TSessionState SessionState = TSessionState::Closed;
  bool MsProvForOra = false;
  std::string DatabaseVersion;
  int32_t DatabaseID = 0;
  std::string DBSchema, DBUser;
  int32_t GroupFields = 0;
  bool ArchivDB = false;
  bool PruefplanServerDB = false;
  bool SaveImagesInDB = false;
  int32_t LogChanges_Mode = 0;
  bool OracleNvlMode = false;
  bool OracleUtf8Charset = false;
  // Zero-based positions of the optional value columns in WERTEVAR (LAST_UPLOAD for the last);
  // 0 when absent.
  int32_t SupportWV0005 = 0, SupportWV0009 = 0, SupportWV0011 = 0, SupportWV0014 = 0, SupportWV0015 = 0,
          SupportWV0016 = 0, SupportWV0017 = 0, SupportWV0031 = 0, SupportWV0034 = 0, SupportWV0054 = 0,
          SupportWV0055 = 0, SupportWV0056 = 0, SupportWV0057 = 0, SupportWV0058 = 0, SupportWV0059 = 0,
          SupportWV0060 = 0, SupportWV0061 = 0, SupportWV0062 = 0, SupportWV0063 = 0, SupportWV0080 = 0,
          SupportWV0081 = 0, SupportWV0097 = 0, SupportWVSTATUS = 0, SupportWVLocked = 0,
          SupportLASTUPLOAD_STATION = 0;
  bool SupportAllK80K81 = false;
  int32_t NennmassNormiert = 0;
  TTableName TableNames;
  bool WVInsertValid = false;
  std::string WVInsertName, WVCommandText;
  bool WVInsertNewFieldsMe8 = false, WVInsertNewFieldsTRMe8 = false;
  std::unique_ptr<TLORVIKStoredProc> WVInsertProc;
  std::unique_ptr<TLORVIKWERTEQuerys> LORVIKWERTEQuerys;
  int32_t SupportTransWV0005 = 0, SupportTransWV0009 = 0, SupportTransWV0011 = 0, SupportTransWV0014 = 0,
          SupportTransWV0015 = 0, SupportTransWV0016 = 0, SupportTransWV0017 = 0, SupportTransWV0031 = 0,
          SupportTransWV0034 = 0, SupportTransWV0054 = 0, SupportTransWV0055 = 0, SupportTransWV0056 = 0,
          SupportTransWV0057 = 0, SupportTransWV0058 = 0, SupportTransWV0059 = 0, SupportTransWV0060 = 0,
          SupportTransWV0061 = 0, SupportTransWV0062 = 0, SupportTransWV0063 = 0, SupportTransWV0080 = 0,
          SupportTransWV0081 = 0, SupportTransWV0097 = 0, SupportTransWVLocked = 0, SupportTransAENDDAT = 0,
          SupportTransAENDUSER = 0;
  bool WVInsertTransmitValid = false;
  std::string WVInsertTransmitName, WVTransmitCommandText;
  DBRole Alternate_DB = DBRole::kNone;
  os::Guid VorgangsGuid{}, VersuchsGuid{};
  TMerkmalZusAvail Merkmal_ZusAvail = TMerkmalZusAvail::mzaNotAvailable;
  bool Use_Merkmal_Zus = false;
  int32_t Zusatz_DBFelder_Size = 0, Zusatz_DBFelder_Start = 0;
  std::string LastReducedFieldList, WerteVarOwner;
  uint8_t Last_Upload_Keys_Exists = 0, Signature_Keys_Exists = 0;
  bool Speichern_als_TeileMessung = false;
  // Result data sets the session keeps open; freed with FreeObjectList.
  std::vector<std::unique_ptr<dac::DataSet>> ResultDataSetList;
  std::unique_ptr<TRefreshTimer> RefreshTimer;
  int32_t K1998Size = 255, K2998Size = 255;
  int32_t UserLockLength = 0;
  // String lists (TStringList lives in datainterface/, above db); nothing here sets or reads them.
  void *INFO_EMAIL_CHANGE_LIST = nullptr, *INFO_EMAIL_CHANGE_LIST2 = nullptr, *INFO_EMAIL_CHANGE_LISTNP = nullptr;
  bool Func_Q_TO_NUMBER_Exists = false;
  bool WVIsUnicode = false;
  TUtf16Check Utf16_Check = TUtf16Check::u16_Unchecked;
  bool PartCharOperLinkInUse = false;
  bool DokumentTableAvailable = false;
  bool DbIsCaseSensitive = false;
  int32_t UserLockADDINFOLength = 0;
  std::unique_ptr<TLoadQueryHelperBase> LoadQueryHelper;
};

// The support value (a column position, 0 when absent) of optional value column Number of
// WERTEVAR in a session; 0 for a number that is no optional column.
[[nodiscard]] int32_t SupportOfWertevarColumn(const DataBase_Rec_t& Rec, int Number);

// Frees every object of the list and clears it; nothing for a null list.
template <class T>
void FreeObjectList(std::vector<std::unique_ptr<T>>* List) {
  if (List) List->clear();
}

// Clears and frees the session's result-query lists; nothing without a session.
void FreeResultsQuerys(DataBase_Rec_t* Session);
// True when the session exists and is open.
[[nodiscard]] bool IsSessionUsable(const DataBase_Rec_t* Session);
// SQL Server sessions read dates as year-month-day and start the week on Sunday whatever the
// login's language says; nothing for other systems. Errors are ignored.
void SetMSSQLSessionDefaults(DataBase_Rec_t* Session);

}  // namespace lorvik
