// The table copy object: opening both sides, the lock, the meta-information reads that may come
// from the definition, and the column map.
#include "dbdef/db_copy.h"

#include "db/query_wrappers.h"
#include "system/data_db_session.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "core/exception_log.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "db/database_rec.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/ddl_oracle.h"
#include "db/oracle_synonym.h"
#include "db/sql_dialect.h"
#include "dbdef/db_xml.h"
#include "dbdef/meta_fields.h"
#include "db/schema_triggers.h"
#include "db/server_routines.h"
#include "platform/dac/batch_move.h"
#include "platform/dac/connection.h"
#include "platform/dac/error.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/meta_info.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"

namespace fs = std::filesystem;

namespace lorvik {

namespace {

using meta_fields::NumberOf;
using meta_fields::TextOf;

[[nodiscard]] bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsDefinitionKindName(const std::string& Name) {
  return Name == "TEXT" || Name == "CONFIG" || Name == "DATA" || Name == "MONITORING" || Name == "CACHE";
}

// --- column map helpers ----------------------------------------------------------------------

int FreeFieldMap(TFieldMap* Map) {
  if (!Map) return -1;
  Map->clear();
  return 0;
}

int InsertParamPosition(int Start, const std::string& ProcName, int Number) {
  int position = Start + 1;
  size_t i = 0;
  while (i < ProcName.size() && !IsDigit(ProcName[i])) ++i;
  std::string rest = ProcName.substr(i);
  while (!rest.empty()) {
    const std::string two = rest.substr(0, 2);
    if (two.size() != 2 || !IsDigit(two[0]) || !IsDigit(two[1])) return -1;
    if ((two[0] - '0') * 10 + (two[1] - '0') == Number) return position;
    ++position;
    rest.erase(0, 2);
  }
  return -1;
}

int WertevarFixedPosition(const std::string& UpperName) {
  static const char* const kFixed[] = {"WVTEIL",     "WVMERKMAL", "WVUNTERS",  "WVWERTNR", "WVWERT",
                                       "WVATTRIBUT", "WVPRUEFER", "WVPRUEFMIT", "WVMASCHINE", "WVNEST",
                                       "WVDATZEIT",  "WVSTIANF",  "WVCHARGE",  "WVAUFTRAG"};
  for (int i = 0; i < 14; ++i)
    if (UpperName == kFixed[i]) return i;
  return -1;
}

// --- construction ----------------------------------------------------------------------------

TDB_Copy::TDB_Copy(QObject* AOwner, system_rec_t* p_system_rec_in, const std::string& SourceUDLFileName,
                   bool SourceIsFDString, const std::string& DestUDLFileName, bool DestIsFDString,
                   TOperationType OperationType_in, bool DestArch, bool SetLocked, bool& IsTextOrConfigDB,
                   ProgressBar* ProgressTotal_in, ProgressLabel* ProgressTotal_LABEL_in, ProgressBar* ProgressDetail_in,
                   ProgressLabel* ProgressDetail_LABEL_in, std::vector<std::string>* LogMemo_in,
                   bool MerkmIstBreit_in)
    : Owner(AOwner), p_system_rec(p_system_rec_in), MerkmalIstBreit(MerkmIstBreit_in) {
  // The window keeps answering while the job runs; the flag is restored by the destructor.
  if (p_system_rec && p_system_rec->P_steuer_rec) {
    process_old = p_system_rec->P_steuer_rec->meldungs_rec.process_b;
    p_system_rec->P_steuer_rec->meldungs_rec.process_b = true;
  }
  // Oracle commands run without the layer's own time-out while the job runs.
  ora_native_timeout_old_ = OraNativeTimeoutSaved = OraNativeTimeout;
  ora_native_timeout_set_ = true;
  OraNativeTimeout = true;
  XML = SourceUDLFileName.rfind("VANDREL", 0) == 0 || IsDefinitionKindName(SourceUDLFileName);
  // Known before anything is opened: a caller whose destination fails still learns the kind.
  if (XML && SourceUDLFileName.rfind("VANDREL", 0) != 0)
    IsTextOrConfigDB_ = IsTextOrConfigDB = SourceUDLFileName == "TEXT" || SourceUDLFileName == "CONFIG";
  // A connection that fails says why in the caller's list.
  LogMemo = LogMemo_in;
  if (!XML) {
    own_source_ = ConnectDatabase(SourceUDLFileName, SourceIsFDString, {}, Source_DB_Type, SourceSchema,
                                  Source_DB_Version, Source_MsProvForOra);
    SourceConnection = own_source_.get();
  }
  own_dest_ = ConnectDatabase(DestUDLFileName, DestIsFDString, {}, Dest_DB_Type, DestSchema, Dest_DB_Version,
                              Dest_MsProvForOra);
  DestConnection = own_dest_.get();

  if (XML) {
    SourceSchema.clear();
    Source_MsProvForOra = false;
    SourceConnection = DestConnection;
    Source_DB_Type = Dest_DB_Type;
    if (SourceUDLFileName.rfind("VANDREL", 0) == 0) {
      // Another program file's resources cannot be read here: no definition is loaded.
      const size_t sep = SourceUDLFileName.find('\x04');
      const std::string kind = sep == std::string::npos ? std::string() : SourceUDLFileName.substr(sep + 1);
      if (DestConnection) {
        db_xml = std::make_unique<TDB_XML>(DestConnection, std::string(), kind);
        db_xml->LogMemo = LogMemo_in;
      }
    } else if (DestConnection) {
      db_xml = std::make_unique<TDB_XML>(DestConnection, std::string(), SourceUDLFileName);
      db_xml->loaddata = IsTextOrConfigDB;
      db_xml->LogMemo = LogMemo_in;
      const int r = db_xml->LoadFromRes(false);
      if (r != 0 && LogMemo_in) LogMemo_in->push_back(db_xml->LastError());
    }
  }

  if (SourceConnection && DestConnection)
    FinishSetup(DestArch, OperationType_in, SetLocked, ProgressTotal_in, ProgressTotal_LABEL_in, ProgressDetail_in,
                ProgressDetail_LABEL_in, LogMemo_in);
}

TDB_Copy::TDB_Copy(QObject* AOwner, system_rec_t* p_system_rec_in, const std::string& DestUDLFileName,
                   bool DestIsFDString, const std::string& FDConnID, TOperationType OperationType_in, bool DestArch,
                   bool SetLocked, ProgressBar* ProgressTotal_in, ProgressLabel* ProgressTotal_LABEL_in,
                   ProgressBar* ProgressDetail_in, ProgressLabel* ProgressDetail_LABEL_in,
                   std::vector<std::string>* LogMemo_in, bool MerkmIstBreit_in)
    : Owner(AOwner), p_system_rec(p_system_rec_in), Use_System_Rec_SourceConnect(true),
      MerkmalIstBreit(MerkmIstBreit_in) {
  // Kept so that the destructor puts back what it found.
  if (p_system_rec && p_system_rec->P_steuer_rec) process_old = p_system_rec->P_steuer_rec->meldungs_rec.process_b;
  if (p_system_rec && p_system_rec->P_DataBase_Rec) {
    DataBase_Rec_t& session = *p_system_rec->P_DataBase_Rec;
    SourceConnection = session.pDBLORVIKConnection.get();
    Source_DB_Type = session.DatabaseType;
    SourceSchema = session.DBSchema;
  }
  own_dest_ = ConnectDatabase(DestUDLFileName, DestIsFDString, FDConnID, Dest_DB_Type, DestSchema, Dest_DB_Version,
                              Dest_MsProvForOra);
  DestConnection = own_dest_.get();
  FinishSetup(DestArch, OperationType_in, SetLocked, ProgressTotal_in, ProgressTotal_LABEL_in, ProgressDetail_in,
              ProgressDetail_LABEL_in, LogMemo_in);
  if (!DestConnection) UseDestEreig = false;
}

void TDB_Copy::FinishSetup(bool DestArch, TOperationType OperationType_in, bool SetLocked,
                           ProgressBar* ProgressTotal_in, ProgressLabel* ProgressTotal_LABEL_in,
                           ProgressBar* ProgressDetail_in, ProgressLabel* ProgressDetail_LABEL_in,
                           std::vector<std::string>* LogMemo_in) {
  UseSourceEreig = !HasWV0005Column(SourceConnection, Source_DB_Type, SourceSchema, true);
  UseDestEreig = !HasWV0005Column(DestConnection, Dest_DB_Type, DestSchema, false);
  UnicodeUpdate = SourceIsUniCode = DestIsUniCode = false;
  DestIsArchivated = DestArch;
  p_destdatabase_rec = nullptr;
  OperationType = OperationType_in;
  ProgressTotal = ProgressTotal_in;
  ProgressTotal_LABEL = ProgressTotal_LABEL_in;
  ProgressDetail = ProgressDetail_in;
  ProgressDetail_LABEL = ProgressDetail_LABEL_in;
  LogMemo = LogMemo_in;
  if (LogMemo) LogMemo->clear();
  if (SetLocked && LockTables() != 0 && LogMemo)
    LogMemo->push_back("The tables could not be locked : " + LastErrorText);
  // Without the attachment the rows go through the program: slower, the same rows.
  (void)AttachSourceFile();
}

TDB_Copy::~TDB_Copy() {
  // The value copy's session goes before the connections it was opened beside.
  Dest_WVInsertProc.reset();
  if (p_destdatabase_rec) close_db(&p_destdatabase_rec, nullptr, nullptr);
  db_xml.reset();
  own_source_.reset();
  own_dest_.reset();
  if (p_system_rec && p_system_rec->P_steuer_rec) p_system_rec->P_steuer_rec->meldungs_rec.process_b = process_old;
  if (ora_native_timeout_set_) OraNativeTimeout = ora_native_timeout_old_;
}

std::unique_ptr<DADIREZOZAdavizerov> TDB_Copy::ConnectDatabase(const std::string& Name, bool IsFDString,
                                                               const std::string& FDConnID, TDBSystem& DB_Type,
                                                               std::string& Schema, std::string& DB_Version,
                                                               bool& MsProvForOra) {
  std::unique_ptr<DADIREZOZAdavizerov> conn;
  // Each new connection reports a lost and a restored connection to the program's receiver.
  const auto make = [&] {
    auto c = std::make_unique<DADIREZOZAdavizerov>();
    if (p_system_rec) c->ConnTXTModul = p_system_rec->ConnTXTModul;
    return c;
  };
  const auto fail = [&](const std::string& reason) {
    LastErrorText = reason;
    if (LogMemo) LogMemo->push_back(reason);
    return nullptr;
  };
  try {
    if (IsFDString) {
      conn = make();
      OrigDestConnectionString = Name;
      OrigDestConnectionIsFD = true;
      OrigDestConnectionFDConnID = FDConnID;
      conn->SetConnectionString(Name);
      conn->OrigConnectionIsUdl = false;
    } else {
      OrigDestConnectionIsFD = false;
      std::string name = Name;
      std::string compact;
      for (char c : os::AsciiUpper(name))
        if (static_cast<unsigned char>(c) > ' ') compact += c;
      if (fs::path(name).extension().empty() && compact.find("PROVIDER=") == std::string::npos) name += ".UDL";
      const std::string ext = os::AsciiUpper(fs::path(name).extension().string());
      std::string oledb;
      if (ext == ".MDB") {
        if (fs::exists(name)) oledb = GetJetConnectionString(name, false);
      } else if (ext == ".UDL") {
        if (fs::exists(name)) oledb = ResolveConnectionStringPassword(ReadUDLConnectionString(name));
      } else if (os::AsciiUpper(name).find("PROVIDER") != std::string::npos) {
        oledb = name;
      }
      if (oledb.empty())
        return fail(ext == ".MDB" || ext == ".UDL" ? "The file does not exist: " + name
                                                   : "No connection string: " + MaskConnectionStringPassword(name));
      conn = make();
      if (ext == ".UDL") conn->UDLFileName = name;
      OrigDestConnectionString = oledb;
      if (!conn->ApplyOleDBConnectionString(oledb, ""))
        return fail("Unknown OLE DB provider: " + MaskConnectionStringPassword(oledb));
      conn->OrigConnectionIsUdl = true;
    }
    conn->SetLoginPrompt(false);
    conn->Open();
  } catch (const std::exception& e) {
    NotifyHandledException();
    return fail(e.what());
  }
  if (!conn->Connected()) return fail("Not connected");
  const dac::ConnectionDefinition& params = conn->Params();
  DB_Type = conn->System();
  MsProvForOra = false;
  Schema = ConnectionOwnerOf(params, DB_Type).schema;
  GetServerVersion(conn.get(), DB_Type, DB_Version);
  if (p_system_rec && p_system_rec->P_sys_rec)
    conn->SetCommandTimeout(static_cast<uint32_t>(std::max(0, p_system_rec->P_sys_rec->Database_CommandTimeout)) *
                            1000u);
  return conn;
}

std::string TDB_Copy::ConnectionFailure() const {
  return LastErrorText.empty() ? std::string("No connection to the source or the destination") : LastErrorText;
}

int TDB_Copy::LockTables() {
  try {
    DADIREZOZAdavizerov* conn = nullptr;
    TDBSystem system = TDBSystem::kUnknown;
    if (OperationType == TOperationType::otArchivate) {
      conn = SourceConnection;
      system = Source_DB_Type;
    } else if (OperationType == TOperationType::otReload) {
      conn = DestConnection;
      system = Dest_DB_Type;
    }
    if (!conn) return 0;
    const TDBDialect& d = DialectOf(system);
    if (d.lock_tables_sql) {
      conn->ExecSQL(d.lock_tables_sql("TEIL,MERKMAL,WERTEVAR"));
    } else if (d.file_database) {
      conn->Close();
      conn->Params().Set("ODBCAdvanced", "Exclusive=1;ExtendedAnsiSQL=1");
      conn->Open();
    }
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return CodeForException(-1);
  }
}

bool TDB_Copy::HasWV0005Column(dac::Connection* Conn, TDBSystem DB_Type, const std::string& Schema, bool ReadDefinition) {
  if (IsTextOrConfigDB_) return false;
  try {
    std::string owner = Schema, table = "WERTEVAR";
    if (DialectOf(DB_Type).has_synonyms && !(ReadDefinition && XML))
      ResolveOracleSynonym(*static_cast<DADIREZOZAdavizerov*>(Conn), DB_Type, owner, table);
    TMetaResult cols = GetMetaInfoQuery(Conn, dac::mkTableFields, table, owner, {}, {}, ReadDefinition, false);
    if (!cols) return false;
    for (cols.ds->First(); !cols.ds->Eof(); cols.ds->Next())
      if (os::EqualsNoCase(TextOf(*cols.ds, "COLUMN_NAME"), "WV0005")) return true;
  } catch (const std::exception&) {
    NotifyHandledException();  // the column is taken as missing
  }
  return false;
}

void TDB_Copy::ParseFilterCondition(const std::string& Condition, std::string& Name, std::string& Value,
                                    bool& IsEqual) {
  const size_t eq = Condition.find('=');
  IsEqual = eq != std::string::npos;
  std::string value;
  if (IsEqual) {
    Name = Condition.substr(0, eq);
    value = Condition.substr(eq + 1);
  } else {
    const size_t lt = Condition.find('<');
    Name = Condition.substr(0, lt);
    value = lt == std::string::npos ? std::string() : Condition.substr(lt + 1);
    if (!value.empty()) value.erase(0, 1);
  }
  Name = std::string(os::Trim(Name));
  value = std::string(os::Trim(value));
  // One level of quoting: 'a''b' is a'b.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    std::string inner;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
      inner += value[i];
      if (value[i] == '\'' && i + 2 < value.size() && value[i + 1] == '\'') ++i;
    }
    value = inner;
  }
  Value = value;
}

namespace {

// An Oracle key may use an index made before it under another name; the driver lists only that
// index. The key is listed under its own name with its own columns, and the index, where it holds
// just the key's columns and the definition has no index of its name, is the key's.
using OracleKeyIndex = TDB_Copy::OracleKeyIndex;

std::vector<OracleKeyIndex> ReadOracleKeyIndexes(dac::Connection* Conn, const std::string& Table) {
  std::vector<OracleKeyIndex> keys;
  dac::Query q(Conn);
  q.SetSQL("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, INDEX_NAME FROM USER_CONSTRAINTS WHERE TABLE_NAME = " +
           dac::SqlStringLiteral(Table));
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string type = TextOf(q, "CONSTRAINT_TYPE"), key = TextOf(q, "CONSTRAINT_NAME"),
                      index = TextOf(q, "INDEX_NAME");
    if ((type == "P" || type == "U") && !index.empty() && index != key) keys.push_back({key, index, type == "P", false, {}});
  }
  auto columnsOf = [&](const std::string& sql) {
    std::vector<std::string> cols;
    dac::Query c(Conn);
    c.SetSQL(sql);
    c.Open();
    for (; !c.Eof(); c.Next()) cols.push_back(TextOf(c, "COLUMN_NAME"));
    return cols;
  };
  for (OracleKeyIndex& k : keys) {
    k.columns = columnsOf("SELECT COLUMN_NAME, POSITION FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME = " +
                          dac::SqlStringLiteral(k.key) + " AND TABLE_NAME = " + dac::SqlStringLiteral(Table) +
                          " ORDER BY POSITION");
    k.absorbed = columnsOf("SELECT COLUMN_NAME, COLUMN_POSITION FROM USER_IND_COLUMNS WHERE INDEX_NAME = " +
                           dac::SqlStringLiteral(k.index) + " AND TABLE_NAME = " + dac::SqlStringLiteral(Table) +
                           " ORDER BY COLUMN_POSITION") == k.columns;
  }
  return keys;
}

}  // namespace

void TDB_Copy::NameOracleKeys(dac::Connection* Conn, dac::TFDPhysMetaInfoKind Kind, const std::string& TableName,
                              const std::string& HeldName, const std::string& ObjectName, dac::MemTable& Rows) {
  std::vector<OracleKeyIndex> keys;
  if (meta_cache_on_) {
    auto hit = oracle_keys_cache_.find({Conn, HeldName});
    if (hit == oracle_keys_cache_.end()) hit = oracle_keys_cache_.emplace(std::pair{Conn, HeldName}, ReadOracleKeyIndexes(Conn, HeldName)).first;
    keys = hit->second;
  } else {
    keys = ReadOracleKeyIndexes(Conn, HeldName);
  }
  if (keys.empty()) return;
  for (OracleKeyIndex& k : keys)
    if (k.absorbed && Conn == DestConnection && (SourceConnection || XML)) {
      // An index the definition holds too stays an index of its own.
      TMetaResult def = GetMetaInfoQuery(SourceConnection, dac::mkIndexes, TableName, SourceSchema,
                                         "INDEX_NAME=" + dac::SqlStringLiteral(k.index), {}, true, true);
      k.absorbed = !(def && !def.ds->Eof());
    }
  std::vector<dac::Row> rows = Rows.AllRows();
  const size_t name_at = 4;  // after RECNO and the catalog, schema and table
  // Names as Oracle holds them, compared as it does: "ix_t" is another index than IX_T.
  std::erase_if(rows, [&](const dac::Row& r) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const OracleKeyIndex& k) { return k.absorbed && r[name_at].AsString() == k.index; });
  });
  const dac::Row like = Rows.AllRows().empty() ? dac::Row() : Rows.AllRows().front();
  auto value = [&](size_t i) { return i < like.size() ? like[i] : dac::Value::Null(); };
  for (const OracleKeyIndex& k : keys) {
    if (!ObjectName.empty() && ObjectName != k.key) continue;
    if (Kind == dac::mkIndexes) {
      rows.push_back({dac::Value::Null(), value(1), value(2), HeldName, k.key, k.key,
                      int64_t{k.primary ? dac::ikPrimaryKey : dac::ikUnique}});
      continue;
    }
    int64_t pos = 0;
    for (const std::string& c : k.columns)
      rows.push_back({dac::Value::Null(), value(1), value(2), HeldName, k.key, c, ++pos, "A", dac::Value::Null()});
  }
  if (Kind == dac::mkIndexes)  // primary key first, then unique, then the rest
    std::stable_sort(rows.begin(), rows.end(),
                     [](const dac::Row& a, const dac::Row& b) { return a[6].AsInt64() > b[6].AsInt64(); });
  Rows.Load(dac::MetaInfoColumns(Kind), std::move(rows));
}

TMetaResult TDB_Copy::GetMetaInfoQuery(dac::Connection* Conn, dac::TFDPhysMetaInfoKind Kind,
                                       const std::string& TableName, const std::string& Schema,
                                       const std::string& Filter, const std::string& ObjectName, bool ReadDefinition,
                                       bool CaseInsensitiveFilter) {
  std::string filter = Filter;
  if (!filter.empty() && CaseInsensitiveFilter) {
    std::string name, value;
    bool isEqual = false;
    ParseFilterCondition(filter, name, value, isEqual);
    // The value goes back into a filter text: quoted with its quotes doubled.
    filter = "UPPER(" + name + ")" + (isEqual ? " = " : " <> ") + dac::SqlStringLiteral(os::AsciiUpper(value));
  }
  TMetaResult r;
  if (ReadDefinition && XML) {
    if (!db_xml) return r;
    int kind = Kind;
    std::string defFilter = filter;
    if (Kind == dac::mkPrimaryKey) {
      // The definition marks its primary index among the indexes.
      kind = dac::mkIndexes;
      defFilter = "INDEX_TYPE=2" + (filter.empty() ? std::string() : " AND " + filter);
    } else if (Kind == dac::mkPrimaryKeyFields) {
      kind = dac::mkIndexFields;
    }
    TFKMemTab* tab = nullptr;
    const int loaded = kind == dac::mkForeignKeys || kind == dac::mkForeignKeyFields
                           ? db_xml->DoFKList(TableName, false, nullptr)
                           : db_xml->LoadTable(TableName, tab, false, false, true);
    if (loaded != 0)
      throw dac::DacError(dac::ErrorKind::kOther, "The definition of table " + TableName + " cannot be read");
    if (kind == dac::mkIndexFields && !ObjectName.empty())
      defFilter = "INDEX_NAME=" + dac::SqlStringLiteral(ObjectName) + (defFilter.empty() ? "" : " AND " + defFilter);
    if (Kind == dac::mkPrimaryKeyFields) {
      // Fields of the primary index only.
      dac::MemTable* idx = db_xml->Getschema(dac::mkIndexes, TableName, "INDEX_TYPE=2");
      std::string pk = idx && !idx->Eof() ? TextOf(*idx, "INDEX_NAME") : std::string();
      defFilter = "INDEX_NAME=" + dac::SqlStringLiteral(pk);
    }
    r.ds = db_xml->Getschema(kind, TableName, defFilter);
    if (r.ds) r.ds->SetFilterCaseInsensitive(CaseInsensitiveFilter);
    return r;
  }
  if (!Conn) return r;
  dac::MetaInfoRequest req;
  req.kind = Kind;
  req.schema = Schema;
  req.base_object = Conn == DestConnection ? DestHeldName(TableName) : TableName;
  req.object = ObjectName;
  if (meta_cache_on_) {
    const MetaCacheKey key{Conn, Kind, Schema, req.base_object, ObjectName};
    auto hit = meta_cache_.find(key);
    if (hit == meta_cache_.end()) {
      std::unique_ptr<dac::MemTable> fresh = Conn->GetMetaInfo(req);
      hit = meta_cache_.emplace(key, fresh->AllRows()).first;
    }
    r.owned = std::make_unique<dac::MemTable>();
    r.owned->Load(dac::MetaInfoColumns(Kind), hit->second);
  } else {
    r.owned = Conn->GetMetaInfo(req);
  }
  if ((Kind == dac::mkIndexes || Kind == dac::mkIndexFields) &&
      DialectOf(Conn->System()).index_ddl == TIndexDdl::kOracle)
    NameOracleKeys(Conn, Kind, TableName, req.base_object, ObjectName, *r.owned);
  r.ds = r.owned.get();
  if (!filter.empty()) {
    r.ds->SetFilter(filter);
    r.ds->SetFilterCaseInsensitive(CaseInsensitiveFilter);
    r.ds->SetFiltered(true);
  }
  r.ds->First();
  return r;
}

void TDB_Copy::ShowProgressText(const std::string& Text) {
  if (!ProgressTotal_LABEL) return;
  ProgressTotal_LABEL->SetCaption(Text);
  ProgressTotal_LABEL->Repaint();
  PumpMessages(p_system_rec && p_system_rec->P_steuer_rec ? &p_system_rec->P_steuer_rec->meldungs_rec : nullptr);
}

void TDB_Copy::InitTotalProgress(int Count) {
  if (!ProgressTotal) return;
  ProgressTotal->SetRange(0, Count < 2 ? 0 : Count - 1);
  ProgressTotal->SetPosition(0);
}

// --- column map ------------------------------------------------------------------------------

bool TDB_Copy::ColumnAutoInc(dac::Connection* Conn, TDBSystem DB_Type, const std::string& TableName,
                             const std::string& Column) {
  try {
    const TDBDialect& d = DialectOf(DB_Type);
    if (d.identity_columns) return IsAutoIncField(*Conn, TableName, Column);
    if (d.counters_by_sequence) {
      std::string text, name;
      return FindOraIdentityTrigger(*Conn, TableName, text, name, Column) || OraColumnHasDefault(*Conn, TableName, Column);
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // the column is taken as no identity column
  }
  return false;
}

int TDB_Copy::MapWertevarField(const std::string& UpperName) const {
  const int fixed = WertevarFixedPosition(UpperName);
  if (fixed >= 0) return fixed;
  static const int kOptional[] = {5, 9, 11, 14, 15, 16, 17, 31, 34, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 80, 81, 97};
  if (!p_destdatabase_rec || UpperName.size() != 6 || UpperName.rfind("WV", 0) != 0) return -1;
  int number = 0;
  for (size_t i = 2; i < 6; ++i) {
    if (!IsDigit(UpperName[i])) return -1;
    number = number * 10 + (UpperName[i] - '0');
  }
  if (std::find(std::begin(kOptional), std::end(kOptional), number) == std::end(kOptional)) return -1;
  if (SupportOfWertevarColumn(*p_destdatabase_rec, number) <= 0) return -1;
  return InsertParamPosition(13, p_destdatabase_rec->WVInsertName, number);
}

std::vector<std::string> TDB_Copy::NamesInHeldTable(const std::vector<std::string>& Source,
                                                    const std::vector<std::string>& Held) const {
  return ColumnNamesInHeldTable(Source, Held, Dest_DB_Type, DestServerVersion());
}

int TDB_Copy::BuildFieldMap(const std::string& TableName, TFieldMap& Map, bool IncludeMissing, bool DirectValueCopy,
                            const std::string& DestTableName) {
  try {
    std::string srcOwner = SourceSchema, srcTable = TableName;
    if (DialectOf(Source_DB_Type).has_synonyms && !XML) ResolveOracleSynonym(*SourceConnection, Source_DB_Type, srcOwner, srcTable);
    TMetaResult src = GetMetaInfoQuery(SourceConnection, dac::mkTableFields, srcTable, srcOwner, {}, {}, true, false);
    TMetaResult dst = GetMetaInfoQuery(DestConnection, dac::mkTableFields,
                                       DestTableName.empty() ? TableName : DestTableName, DestSchema, {}, {}, false,
                                       false);
    if (!src || !dst) {
      LastErrorText = "The columns of table " + TableName + " cannot be read";
      return -1;
    }
    // The held columns, paired with the source's by the rule the one-batch move takes too: each held
    // column takes at most one source column, so twins of a case-sensitive source never meet in one.
    struct DestCol {
      std::string name;
      int pos, type, len, prec, scale;
      uint32_t attrs;
      std::string typeName;
    };
    std::vector<DestCol> destCols;
    for (dac::DataSet& d = *dst.ds; !d.Eof(); d.Next())
      destCols.push_back({TextOf(d, "COLUMN_NAME"), static_cast<int>(NumberOf(d, "COLUMN_POSITION")),
                          static_cast<int>(NumberOf(d, "COLUMN_DATATYPE")), static_cast<int>(NumberOf(d, "COLUMN_LENGTH")),
                          static_cast<int>(NumberOf(d, "COLUMN_PRECISION")), static_cast<int>(NumberOf(d, "COLUMN_SCALE")),
                          static_cast<uint32_t>(NumberOf(d, "COLUMN_ATTRIBUTES")), TextOf(d, "COLUMN_TYPENAME")});
    const bool wertevar = os::EqualsNoCase(TableName, "WERTEVAR");
    std::vector<std::string> sourceNames, heldNames;
    for (dac::DataSet& s = *src.ds; !s.Eof(); s.Next()) sourceNames.push_back(TextOf(s, "COLUMN_NAME"));
    for (const DestCol& d : destCols) heldNames.push_back(d.name);
    const std::vector<std::string> names = NamesInHeldTable(sourceNames, heldNames);
    std::vector<const DestCol*> heldOf(sourceNames.size(), nullptr);
    const std::vector<int> paired = dac::PairColumnsByName(names, heldNames, *DestConnection);
    for (size_t h = 0; h < paired.size(); ++h)
      if (paired[h] >= 0) heldOf[static_cast<size_t>(paired[h])] = &destCols[h];
    // Twins of a case-sensitive source: the name one would be made or renamed under may be a held
    // column its twin fills.
    std::vector<std::string> takenBy(sourceNames.size());
    for (size_t i = 0; i < names.size(); ++i)
      for (size_t h = 0; h < paired.size() && takenBy[i].empty(); ++h)
        if (paired[h] >= 0 && static_cast<size_t>(paired[h]) != i &&
            DestConnection->SameCatalogName(DestConnection->CatalogNameOf(names[i]), heldNames[h]))
          takenBy[i] = heldNames[h];
    src.ds->First();
    size_t at = 0;
    for (dac::DataSet& s = *src.ds; !s.Eof(); s.Next(), ++at) {
      const std::string& sourceName = sourceNames[at];
      std::string name = names[at];
      const TDBDialect& dest = DialectOf(Dest_DB_Type);
      const DestCol* dc = heldOf[at];
      if (!dc && !IncludeMissing) continue;
      auto rec = std::make_unique<CopyDataFields_Rec_t>();
      rec->FieldName = name;
      rec->SourceName = sourceName;
      if (dc) rec->DestName = dc->name;
      rec->NameTakenBy = takenBy[at];
      if (dest.names_case_sensitive && dc && dc->name != name && dc->name != os::SimpleUpperCase(name))
        rec->FNCaseDiff = dc->name;
      // A column named in quotes in another case than upper is a name no bare name reaches.
      if (dc && !dest.BareNameReaches(dc->name)) rec->FNCaseDiff = dc->name;
      rec->SourcePos = static_cast<int32_t>(NumberOf(s, "COLUMN_POSITION")) - 1;
      if (!wertevar || IncludeMissing || DirectValueCopy)
        rec->DestPos = dc ? dc->pos - 1 : -1;
      else
        rec->DestPos = MapWertevarField(os::AsciiUpper(std::string(os::Trim(name))));
      const uint32_t sattrs = static_cast<uint32_t>(NumberOf(s, "COLUMN_ATTRIBUTES"));
      rec->SourceType = static_cast<int32_t>(NumberOf(s, "COLUMN_DATATYPE"));
      rec->SourceLen = static_cast<uint32_t>(NumberOf(s, "COLUMN_LENGTH"));
      rec->SourcePrec = static_cast<int32_t>(NumberOf(s, "COLUMN_PRECISION"));
      rec->SourceScale = static_cast<int32_t>(NumberOf(s, "COLUMN_SCALE"));
      rec->SourceNotNull = (sattrs & dac::caAllowNull) == 0;
      rec->SourceAutoInc = (sattrs & dac::caAutoInc) != 0;
      rec->SourceFixed = (sattrs & dac::caFixedLen) != 0;
      if (!rec->SourceAutoInc && meta_fields::IsNumeric(rec->SourceType) && !XML)
        rec->SourceAutoInc = ColumnAutoInc(SourceConnection, Source_DB_Type, srcTable, sourceName);
      if (Source_MsProvForOra && rec->SourceType == dac::dtWideString) rec->SourceLen /= 2;
      if (dc) {
        rec->DestType = dc->type;
        rec->DestTypeName = dc->typeName;
        rec->DestLen = static_cast<uint32_t>(dc->len);
        rec->DestPrec = dc->prec;
        rec->DestScale = dc->scale;
        rec->DestNotNull = (dc->attrs & dac::caAllowNull) == 0;
        rec->DestAutoIncA = rec->DestAutoInc = (dc->attrs & dac::caAutoInc) != 0;
        if (!rec->DestAutoInc && rec->SourceAutoInc && meta_fields::IsNumeric(rec->DestType))
          rec->DestAutoInc = ColumnAutoInc(DestConnection, Dest_DB_Type,
                                           DestTableName.empty() ? TableName : DestTableName, dc->name);
        if (Dest_MsProvForOra && rec->DestType == dac::dtWideString) rec->DestLen /= 2;
      }
      Map.push_back(std::move(rec));
    }
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return CodeForException(-1);
  }
}

int TDB_Copy::BuildSourceFieldMap(const std::string& TableName, TFieldMap& Map) {
  try {
    TMetaResult src = GetMetaInfoQuery(SourceConnection, dac::mkTableFields, TableName, SourceSchema, {}, {}, true, false);
    if (!src) {
      LastErrorText = "The columns of table " + TableName + " cannot be read";
      return -1;
    }
    for (dac::DataSet& s = *src.ds; !s.Eof(); s.Next()) {
      auto rec = std::make_unique<CopyDataFields_Rec_t>();
      rec->FieldName = ColumnNameFromSource(TextOf(s, "COLUMN_NAME"), Dest_DB_Type, DestServerVersion());
      rec->SourcePos = static_cast<int32_t>(NumberOf(s, "COLUMN_POSITION")) - 1;
      const uint32_t sattrs = static_cast<uint32_t>(NumberOf(s, "COLUMN_ATTRIBUTES"));
      rec->SourceType = static_cast<int32_t>(NumberOf(s, "COLUMN_DATATYPE"));
      rec->SourceLen = static_cast<uint32_t>(NumberOf(s, "COLUMN_LENGTH"));
      rec->SourcePrec = static_cast<int32_t>(NumberOf(s, "COLUMN_PRECISION"));
      rec->SourceScale = static_cast<int32_t>(NumberOf(s, "COLUMN_SCALE"));
      rec->SourceNotNull = (sattrs & dac::caAllowNull) == 0;
      rec->SourceAutoInc = (sattrs & dac::caAutoInc) != 0;
      rec->SourceFixed = (sattrs & dac::caFixedLen) != 0;
      Map.push_back(std::move(rec));
    }
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return CodeForException(-1);
  }
}

}  // namespace lorvik
