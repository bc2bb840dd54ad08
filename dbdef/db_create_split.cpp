// Copy mode of database creation for wide characteristic tables: the columns of the source's
// MERKMAL that belong in the supplement table go into MERKMAL_ZUS.
#include <algorithm>
#include <vector>

#include "core/exception_log.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "db/database_rec.h"
#include "db/db_connection.h"
#include "db/sql_dialect.h"
#include "db/structure_caches.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_create.h"
#include "dbdef/meta_fields.h"
#include "platform/dac/error.h"
#include "platform/dac/mem_table.h"
#include "platform/os/ascii.h"

namespace lorvik {

namespace {

// The K-field context of the creation's question to the dispatcher.
constexpr int32_t kCreateContext = 20;

struct SplitColumn {
  std::string name;
  int64_t position = 0;
  std::string definition;  // name, blank, type
};

}  // namespace

const TDBFieldCache& TDB_Create::MerkmalColumnCache() {
  if (p_system_rec) {
    const DataBase_Rec_t* session = p_system_rec->P_DataBase_Rec;
    if (IsSessionUsable(session) && session->pDbMerkmalCache) return *session->pDbMerkmalCache;
  }
  if (source_merkmal_cache_) return *source_merkmal_cache_;
  if (!own_source_) throw dac::DacError(dac::ErrorKind::kOther, "the source database is not open");
  // The source is read as a session would read it; the connection is lent for the load only.
  auto rec = std::make_unique<DataBase_Rec_t>();
  rec->DatabaseType = Source_DB_Type;
  rec->DBSchema = Source_DB_Schema;
  GetTableNamesOfConnection(*own_source_, Source_DB_Schema, rec->TableNames);
  if (IsInTableNames(&rec->TableNames, "MERKMAL_ZUS")) rec->Merkmal_ZusAvail = TMerkmalZusAvail::mzaFieldsInMerkmalZus;
  rec->pDBLORVIKConnection = std::move(own_source_);
  const int loaded = LoadDBMerkmalStruct_IntoCache(rec.get(), nullptr, nullptr);
  own_source_ = std::move(rec->pDBLORVIKConnection);
  if (loaded != 0 || !rec->pDbMerkmalCache)
    throw dac::DacError(dac::ErrorKind::kOther, "the characteristic columns of the source cannot be read");
  source_merkmal_cache_ = std::move(rec->pDbMerkmalCache);
  return *source_merkmal_cache_;
}

bool TDB_Create::UsedByMerkmalZus(const std::string& ColumnName) {
  const TDBFieldCache& cache = MerkmalColumnCache();
  const int at = cache.IndexOf(ColumnName);
  if (at < 0) return false;
  const int32_t k = cache.Objects(at)->KField_No;
  if (k <= 0) return false;
  KeyInfo_t info;
  KFeldArgs args;
  args.KFeldNr = k;
  args.Flags = kKFDefinition;
  args.Direction = 0;
  args.modul_key = kCreateContext;
  args.KeyInfo = &info;
  if (CallKFeldOperation(args) != 0) return false;
  return info.Table == kKFTableMerkmalZus;
}

int32_t TDB_Create::Create_Merkmal_MerkmalZus(const std::string& TableName) {
  const std::string dest = Dest_DB_User + TableName + FTable_Suffix;
  const std::string destZus = Dest_DB_User + TableName + "_ZUS" + FTable_Suffix;
  try {
    if (!SourceADOConnection || !DestADOConnection)
      throw dac::DacError(dac::ErrorKind::kOther, "the source database is not open");
    dac::MetaInfoRequest req;
    req.kind = dac::mkTableFields;
    req.schema = Source_DB_Schema;
    req.base_object = TableName;
    auto meta = SourceADOConnection->GetMetaInfo(req);
    std::vector<SplitColumn> columns;
    // The types are those creation gives the server's version (TEXT, not VARCHAR(MAX), on SQL Server 2000).
    for (dac::DataSet& m = *meta; !m.Eof(); m.Next()) {
      SplitColumn c;
      c.name = meta_fields::TextOf(m, "COLUMN_NAME");
      c.position = meta_fields::NumberOf(m, "COLUMN_POSITION");
      const std::string type = GetSQLFieldTypeName(
          Dest_DB_Type, static_cast<int>(meta_fields::NumberOf(m, "COLUMN_DATATYPE")),
          static_cast<int>(meta_fields::NumberOf(m, "COLUMN_LENGTH")),
          static_cast<int>(meta_fields::NumberOf(m, "COLUMN_PRECISION")),
          static_cast<int>(meta_fields::NumberOf(m, "COLUMN_SCALE")), Dest_Unicode, false, false, -1, true,
          DestADOConnection->ServerVersion());
      c.definition = c.name + " " + type;
      columns.push_back(std::move(c));
    }
    if (columns.empty())
      throw dac::DacError(dac::ErrorKind::kObjectMissing, "Table '" + TableName + "' has no columns in the source");
    std::stable_sort(columns.begin(), columns.end(),
                     [](const SplitColumn& a, const SplitColumn& b) { return a.position < b.position; });
    // Only MERKMAL gets a supplement table; another table (MERKMAL_MASTER) keeps every column in
    // its main table, or the claimed columns and their values would be lost in the copy.
    const bool split = os::AsciiUpper(TableName) == "MERKMAL";
    std::string main, zus;
    auto add = [](std::string& list, const std::string& column) { list += (list.empty() ? "" : ", ") + column; };
    for (const SplitColumn& c : columns) {
      const std::string up = os::AsciiUpper(c.name);
      if (up == "METEIL" || up == "MEMERKMAL") {
        add(main, c.definition);
        add(zus, c.definition);
      } else if (split && UsedByMerkmalZus(c.name)) {
        add(zus, c.definition);
      } else {
        add(main, c.definition);
      }
    }
    DestADOConnection->ExecSQL("CREATE TABLE " + dest + "(" + main + ")");
    if (split) {
      DestADOConnection->ExecSQL("CREATE TABLE " + destZus + "(" + zus + ")");
      split_made_zus_ = true;
    }
    return 0;
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error Creating Table : " + TableName + " --> " + e.what());
    return -1;
  }
}

}  // namespace lorvik
