// Server version, Access file size and the message pump.
#include "db/server_routines.h"

#include <filesystem>

#include "core/config_defaults.h"
#include "core/exception_log.h"
#include "core/progress.h"
#include "core/steuer_record.h"
#include "platform/dac/connection.h"
#include "db/database_rec.h"
#include "db/guid_fields.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"

namespace lorvik {

void GetServerVersion(dac::Connection* Connection, TDBSystem DatabaseType, std::string& Text) {
  Text.clear();
  if (!Connection) return;
  try {
    const TDBDialect& d = DialectOf(DatabaseType);
    if (!d.server_version_sql.empty()) {
      dac::Query q(Connection);
      q.SetSQL(std::string(d.server_version_sql));
      q.Open();
      if (!q.Eof())
        for (int i = 0; i < d.server_version_columns; ++i)
          Text += q.Fields(i).AsString() + (d.server_version_columns > 1 ? " " : "");
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the version stays unknown, its reason in the exception log
    Text.clear();
  }
}

void PumpMessages(const meldungs_rec_t* Messages) {
  if (Messages && Messages->process_b) ProcessPendingEvents();
}

bool CheckAccessFileSize(const std::string& FileName, bool Warning) {
  const uint64_t limit = Warning ? 1881866 : 2086666;
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(FileName, ec);
  // The whole size: its low 32 bits would make a file of 4 GB look empty.
  const uint64_t kb = ec ? 2086666 : bytes / 1024u;
  return kb < limit;
}

}  // namespace lorvik

namespace lorvik {

namespace {

bool HasTable(const DataBase_Rec_t* Rec, const char* Table) { return IsInTableNames(&Rec->TableNames, Table); }

dac::Connection* Conn(DataBase_Rec_t* Rec) { return Rec ? Rec->pDBLORVIKConnection.get() : nullptr; }


}  // namespace

bool ReadDBVersionValue(DataBase_Rec_t* Rec, const std::string& Key, std::string* Value) {
  if (Value) Value->clear();
  if (!Rec || !Conn(Rec) || !HasTable(Rec, "DB_VERSION")) return false;
  try {
    dac::Query q(Conn(Rec));
    q.SetSQL("SELECT * FROM DB_VERSION");
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const std::string row = q.FieldByName("VERSION").AsString();
      const size_t eq = row.find('=');
      if (!os::EqualsNoCase(row.substr(0, eq), Key)) continue;
      if (Value && eq != std::string::npos) *Value = row.substr(eq + 1);
      return true;
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the key is taken as missing
  }
  return false;
}

void ReadServerVersion(DataBase_Rec_t* Rec) {
  if (Rec) GetServerVersion(Conn(Rec), Rec->DatabaseType, Rec->DatabaseVersion);
}

bool IsExpressEdition(DataBase_Rec_t* Rec) {
  if (!Rec) return false;
  ReadServerVersion(Rec);
  return DialectOf(Rec->DatabaseType).has_express_edition &&
         Rec->DatabaseVersion.find("Express Edition") != std::string::npos;
}

bool CheckAccessFileSize(DataBase_Rec_t* Rec, bool Warning) {
  if (!Conn(Rec)) return CheckAccessFileSize(std::string(), Warning);
  return CheckAccessFileSize(Conn(Rec)->Params().Database(), Warning);
}

int GetMSSQLDatabaseSize(DataBase_Rec_t* Rec, double& SizeMB, double& MaxSizeMB) {
  SizeMB = -1;
  MaxSizeMB = -1;
  if (!Conn(Rec)) return -1;
  try {
    dac::Query q(Conn(Rec));
    q.SetSQL("SELECT file_id, name, type_desc, physical_name, size, max_size FROM sys.database_files");
    q.Open();
    if (q.Eof()) return -1;
    SizeMB = q.FieldByName("size").AsFloat() * 8 / 1000;
    MaxSizeMB = q.FieldByName("max_size").AsFloat();
    if (MaxSizeMB > 0) MaxSizeMB = MaxSizeMB * 8 / 1000;
    return 0;
  } catch (const std::exception&) {
    SizeMB = -1;
    MaxSizeMB = -1;
    return CodeForException(-1);
  }
}

bool CheckMSSQLFreeSpace(DataBase_Rec_t* Rec, bool Warning) {
  double size = 0, max = 0;
  if (GetMSSQLDatabaseSize(Rec, size, max) != 0) return true;
  if (max < 0) max = 10240;
  return max - size > (Warning ? 100 : 10);
}

bool CheckDatabaseSpace(DataBase_Rec_t* Rec, bool Warning) {
  if (!Rec) return true;
  if (!Conn(Rec) || !Conn(Rec)->Connected()) return true;
  if (DialectOf(Rec->DatabaseType).file_database) return CheckAccessFileSize(Rec, Warning);
  // system: only SQL Server's free space is asked, the limit of its free edition being the one the
  // tool knows (10 GB), a property of the product, not of its SQL
  if (IsSystem(Rec->DatabaseType, TDBSystem::kMSSQL) && IsExpressEdition(Rec)) return CheckMSSQLFreeSpace(Rec, Warning);
  return true;
}

void RegisterStation(DataBase_Rec_t* Rec, Workstation_rec_t* Station) {
  if (!Rec || !Station || !Conn(Rec) || !HasTable(Rec, "STATION")) return;
  try {
    dac::Query q(Conn(Rec));
    q.SetSQL("SELECT * FROM STATION");
    q.Open();
    q.SetFilter("STATION_NO = " + dac::SqlStringLiteral(Station->STATION_NO));
    q.SetFiltered(true);
    const bool has_path = q.FindFieldIndex("STATION_PATH") >= 0;
    if (!q.IsEmpty()) {
      os::Guid guid{};
      if (GetGUIDFromFieldForDB(Rec->DatabaseType, q.FieldByName("STATION_KEY"), guid, false) == 0 &&
          os::GuidToString(guid) != os::GuidToString(Station->STATION_GUID))
        Station->STATION_GUID = guid;
      Station->STATION_DESC = q.FieldByName("STATION_DESC").AsString();
      Station->STATION_PATH.clear();
      if (has_path) Station->STATION_PATH = q.FieldByName("STATION_PATH").AsString();
      return;
    }
    // A RAW(16) key is no text a filter compares with: the row is asked by value.
    if (DialectOf(Rec->DatabaseType).guid_storage == TGuidStorage::kRaw16) {
      q.SetFiltered(false);
      q.Close();
      q.SetSQL("SELECT * FROM STATION WHERE STATION_KEY = " +
               GUIDToSQLValue(Station->STATION_GUID, Rec->DatabaseType, false));
      q.Open();
    } else {
      q.SetFilter("STATION_KEY = " + GUIDToSQLLiteral(Station->STATION_GUID, Rec->DatabaseType));
    }
    if (!q.IsEmpty()) return;
    q.SetFiltered(false);
    q.Append();
    SetGUIDToField(Rec->DatabaseType, q.FieldByName("STATION_KEY"), Station->STATION_GUID);
    q.FieldByName("STATION_NO").SetValue(dac::Value(Station->STATION_NO));
    q.FieldByName("STATION_IP").SetValue(dac::Value(Station->STATION_IP));
    if (!Station->STATION_DESC.empty()) q.FieldByName("STATION_DESC").SetValue(dac::Value(Station->STATION_DESC));
    if (has_path && !Station->STATION_PATH.empty())
      q.FieldByName("STATION_PATH").SetValue(dac::Value(Station->STATION_PATH));
    q.Post();
  } catch (const std::exception&) {
    NotifyHandledException();  // the station is registered at the next start
  }
}

bool CheckIsServerDb(DataBase_Rec_t* Rec) {
  if (!Rec) return false;
  if (Rec->IsServerDb == TIsServerDb::isdNoServer) return false;
  if (Rec->IsServerDb == TIsServerDb::isdIsServer) return true;
  if (!Conn(Rec) || !HasTable(Rec, "DB_VERSION")) return false;
  try {
    dac::Query q(Conn(Rec));
    q.SetSQL("SELECT * FROM DB_VERSION");
    q.Open();
    q.SetFilter("VERSION = 'SERVER_DB'");
    q.SetFiltered(true);
    Rec->IsServerDb = q.IsEmpty() ? TIsServerDb::isdNoServer : TIsServerDb::isdIsServer;
    return Rec->IsServerDb == TIsServerDb::isdIsServer;
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

}  // namespace lorvik
