// Result and node-result layouts, auxiliary column caches, key generators and user-lock lengths.
#include "db/result_caches.h"

#include <charconv>
#include <limits>
#include <optional>

#include "core/exception_log.h"
#include "db/oracle_synonym.h"
#include "db/structure_caches.h"
#include "db/schema_triggers.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/dac/mem_table.h"
#include "platform/os/ascii.h"

namespace lorvik {

namespace {

struct MetaColumn {
  std::string name;
  int32_t position;  // zero-based; -1 unknown
  int32_t data_type;
  std::optional<int32_t> length;
  int32_t precision;
};

// The columns of a table in meta-information order; Resolve first follows an Oracle synonym.
std::vector<MetaColumn> ListColumns(DataBase_Rec_t& Rec, std::string Table, bool Resolve) {
  auto& conn = *Rec.pDBLORVIKConnection;
  std::string schema = Rec.DBSchema;
  if (Resolve && DialectOf(Rec.DatabaseType).has_synonyms) ResolveOracleSynonym(conn, Rec.DatabaseType, schema, Table);
  dac::MetaInfoRequest req;
  req.kind = dac::mkTableFields;
  req.schema = schema;
  req.base_object = Table;
  const dac::MetaInfoRows meta = conn.GetCachedMetaInfoRows(req);
  std::vector<MetaColumn> out;
  // The columns' places found once, not by name for every row.
  const int name = meta.FieldIndex("COLUMN_NAME"), position = meta.FieldIndex("COLUMN_POSITION"),
            data_type = meta.FieldIndex("COLUMN_DATATYPE"), length = meta.FieldIndex("COLUMN_LENGTH"),
            precision = meta.FieldIndex("COLUMN_PRECISION");
  out.reserve(meta.rows->size());
  for (const dac::Row& row : *meta.rows) {
    const auto value = [&row](int index) -> const dac::Value& { return MetaValueAt(row, index); };
    MetaColumn c;
    const dac::Value& column = value(name);
    const std::string* text = column.Get<std::string>();
    c.name = text ? *text : column.AsString();
    const dac::Value& pos = value(position);
    c.position = pos.IsNull() ? -1 : pos.AsInteger() - 1;
    const dac::Value& type = value(data_type);
    c.data_type = type.IsNull() ? 0 : type.AsInteger();
    const dac::Value& len = value(length);
    if (!len.IsNull()) c.length = len.AsInteger();
    const dac::Value& prec = value(precision);
    c.precision = prec.IsNull() ? 0 : prec.AsInteger();
    out.push_back(std::move(c));
  }
  return out;
}

std::optional<int32_t> Number(std::string_view text) {
  int32_t v = 0;
  if (text.empty()) return std::nullopt;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// Splits at the first "_"; second is empty without one.
void SplitAtUnderscore(std::string_view text, std::string_view& first, std::string_view& second, bool& had) {
  const size_t at = text.find('_');
  had = at != std::string_view::npos;
  first = had ? text.substr(0, at) : text;
  second = had ? text.substr(at + 1) : std::string_view();
}

void AddResultColumn(TResultColumnList& List, std::string Key, int32_t First, int32_t Second, int32_t K,
                     int32_t Text, int32_t Position) {
  auto r = std::make_unique<ResultColumn_Rec_t>();
  *r = {First, Second, K, Text, Position};
  List.AddObject(std::move(Key), std::move(r));
}

int32_t* NamedResultField(ResultsCache_rec_t& c, const std::string& n) {
  struct Named {
    const char* name;
    int32_t ResultsCache_rec_t::*field;
  };
  static const Named kNamed[] = {
      {"RPART", &ResultsCache_rec_t::PartKeyField},      {"RCHARACTERISTIC", &ResultsCache_rec_t::CharKeyField},
      {"RMODULE", &ResultsCache_rec_t::ModuleField},     {"RFIRSTDATE", &ResultsCache_rec_t::FirstDateField},
      {"RLASTDATE", &ResultsCache_rec_t::LastDateField}, {"ROPERATOR", &ResultsCache_rec_t::OperatorField},
      {"RGAGE", &ResultsCache_rec_t::GageField},         {"RMACHINE", &ResultsCache_rec_t::MachineField},
      {"RNEST", &ResultsCache_rec_t::NestField},         {"RBATCHNO", &ResultsCache_rec_t::BatchField},
      {"RORDERNO", &ResultsCache_rec_t::OrderField},     {"RK0014", &ResultsCache_rec_t::K0014Field},
      {"RK0015", &ResultsCache_rec_t::K0015Field},       {"RK0016", &ResultsCache_rec_t::K0016Field},
      {"RK0017", &ResultsCache_rec_t::K0017Field},       {"RK0054", &ResultsCache_rec_t::K0054Field},
      {"RK0055", &ResultsCache_rec_t::K0055Field},       {"RK0056", &ResultsCache_rec_t::K0056Field},
      {"RK0057", &ResultsCache_rec_t::K0057Field},       {"RK0058", &ResultsCache_rec_t::K0058Field},
      {"RK0059", &ResultsCache_rec_t::K0059Field},       {"RK0060", &ResultsCache_rec_t::K0060Field},
      {"RK0061", &ResultsCache_rec_t::K0061Field},       {"RK0062", &ResultsCache_rec_t::K0062Field},
      {"RK0063", &ResultsCache_rec_t::K0063Field},       {"RSEPERFIELDS", &ResultsCache_rec_t::SeperFieldList},
      {"RSTRATEGY", &ResultsCache_rec_t::StratField},    {"RAUSWSTATUS", &ResultsCache_rec_t::AuswStatus},
      {"RCWERTEART", &ResultsCache_rec_t::CWERTEART},    {"RCWERTEQUALITAET", &ResultsCache_rec_t::CWERTEQUALITAET},
      {"RMFA", &ResultsCache_rec_t::MFAField},           {"RID", &ResultsCache_rec_t::RIDField},
      {"REVENTS", &ResultsCache_rec_t::EventsField},     {"RMEASURES", &ResultsCache_rec_t::MeasureField},
      {"RREPORT_NUM", &ResultsCache_rec_t::RREPORT_NUM}, {"RENTRY_TYPE", &ResultsCache_rec_t::RENTRY_TYPE},
      {"RENTRY", &ResultsCache_rec_t::RENTRY},           {"REPORTNAME", &ResultsCache_rec_t::REPORTNAME},
  };
  for (const Named& x : kNamed)
    if (n == x.name) return &(c.*x.field);
  return nullptr;
}

int32_t* NamedNodeField(NodeResltCache_rec_t& c, const std::string& n) {
  struct Named {
    const char* name;
    int32_t NodeResltCache_rec_t::*field;
  };
  using N = NodeResltCache_rec_t;
  static const Named kNamed[] = {
      {"NRNODEID", &N::NodeIdField},     {"NRMODULE", &N::ModuleField},     {"NRFIRSTDATE", &N::FirstDateField},
      {"NRLASTDATE", &N::LastDateField}, {"NROPERATOR", &N::OperatorField}, {"NRGAGE", &N::GageField},
      {"NRMACHINE", &N::MachineField},   {"NRNEST", &N::NestField},         {"NRBATCHNO", &N::BatchField},
      {"NRORDERNO", &N::OrderField},     {"NRK0014", &N::K0014Field},       {"NRK0015", &N::K0015Field},
      {"NRK0016", &N::K0016Field},       {"NRK0017", &N::K0017Field},       {"NRK0054", &N::K0054Field},
      {"NRK0055", &N::K0055Field},       {"NRK0056", &N::K0056Field},       {"NRK0057", &N::K0057Field},
      {"NRK0058", &N::K0058Field},       {"NRK0059", &N::K0059Field},       {"NRK0060", &N::K0060Field},
      {"NRK0061", &N::K0061Field},       {"NRK0062", &N::K0062Field},       {"NRK0063", &N::K0063Field},
      {"NRSEPFIELDS", &N::SeperFieldList}, {"NRSTRATEGY", &N::StratField},  {"NR_OEE", &N::OeeField},
      {"NR_OEE_V", &N::Oee_V_Field},     {"NR_OEE_P", &N::Oee_P_Field},     {"NR_OEE_N", &N::Oee_N_Field},
      {"NR_OEE_F", &N::Oee_F_Field},
  };
  for (const Named& x : kNamed)
    if (n == x.name) return &(c.*x.field);
  return nullptr;
}

// A result-value column "R<a>[_<b>[_<rest>]]" or "K<n>[_...]" of RESULTS / RESULTS_FILES.
void AddResultValueColumn(TResultColumnList& List, const std::string& Name, int32_t Position) {
  std::string_view first, second, number_part, remainder;
  bool had = false;
  if (Name[0] == 'R') {
    SplitAtUnderscore(std::string_view(Name).substr(1), first, second, had);
    const auto a = Number(first);
    if (!a) return;
    bool again = false;
    SplitAtUnderscore(second, number_part, remainder, again);
    if (!again) remainder = second;
    const int32_t b = Number(number_part).value_or(0);
    const bool text = os::AsciiUpper(remainder) == "T";
    std::string key = "R" + std::to_string(*a) + "_" + std::to_string(b) + (text ? "_T" : "");
    AddResultColumn(List, std::move(key), *a, b, 0, text ? 1 : 0, Position);
  } else if (Name[0] == 'K') {
    SplitAtUnderscore(std::string_view(Name).substr(1), first, second, had);
    const auto n = Number(first);
    if (!n) return;
    AddResultColumn(List, "K" + std::to_string(*n) + "_0", 0, 0, *n, 0, Position);
  }
}

bool LoadResultsTable(DataBase_Rec_t& Rec, const char* Table, std::unique_ptr<ResultsCache_rec_t>& Slot) {
  Slot.reset();
  try {
    auto cache = std::make_unique<ResultsCache_rec_t>();
    for (const MetaColumn& c : ListColumns(Rec, Table, false)) {
      const std::string name = os::AsciiUpper(c.name);
      if (name.empty()) continue;
      if (int32_t* field = NamedResultField(*cache, name))
        *field = c.position;
      else
        AddResultValueColumn(cache->ResultFields, name, c.position);
    }
    cache->ResultTableOK = cache->PartKeyField >= 0 && cache->CharKeyField >= 0 && cache->ModuleField >= 0 &&
                           cache->FirstDateField >= 0 && cache->LastDateField >= 0;
    Slot = std::move(cache);
    return true;
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

// "NRPS<a>_[M]<b>[_T]" and "NRRF<a>_<b>_[T]" of NODERESULTS.
void AddNodeValueColumn(NodeResltCache_rec_t& c, const std::string& Name, int32_t Position) {
  const bool ps = Name.rfind("NRPS", 0) == 0;
  if (!ps && Name.rfind("NRRF", 0) != 0) return;
  std::string_view first, second, number_part, remainder;
  bool had = false;
  SplitAtUnderscore(std::string_view(Name).substr(4), first, second, had);
  const auto a = Number(first);
  if (!a) return;
  bool negative = false;
  if (ps && !second.empty() && second[0] == 'M') {
    negative = true;
    second.remove_prefix(1);
  }
  bool again = false;
  SplitAtUnderscore(second, number_part, remainder, again);
  int32_t b = Number(number_part).value_or(0);
  if (negative) b = -b;
  if (!ps && !again) b = 0;
  const bool text = again && os::AsciiUpper(remainder) == "T";
  AddResultColumn(ps ? c.ResultPSFields : c.ResultRFields, Name, *a, b, 0, text ? 1 : 0, Position);
}

void LoadColumnCache(DataBase_Rec_t& Rec, const char* Table, std::unique_ptr<TDBColumnCache>& Slot,
                     bool UnreadLengthUnlimited) {
  Slot.reset();
  if (!IsInTableNames(&Rec.TableNames, Table)) return;
  auto cache = std::make_unique<TDBColumnCache>();
  for (const MetaColumn& c : ListColumns(Rec, Table, true)) {
    auto e = std::make_unique<DBColumnCache_Rec_t>();
    int bytes = 0;
    e->Position = c.position;
    e->FieldType = static_cast<uint8_t>(DataTypeToKFieldType(c.data_type, c.length.value_or(0), c.precision, bytes));
    if (!c.length && UnreadLengthUnlimited)
      e->Length = std::numeric_limits<int32_t>::max();
    else
      e->Length = e->FieldType == 16 ? c.length.value_or(0) : 0;
    cache->AddObject(c.name, std::move(e));
  }
  Slot = std::move(cache);
}

}  // namespace

int LoadDBResultsStruct_IntoCache(DataBase_Rec_t* Rec) {
  if (!Rec || !Rec->pDBLORVIKConnection) return -1;
  if (!LoadResultsTable(*Rec, "RESULTS", Rec->pDBResultsCache)) return -1;
  return LoadResultsTable(*Rec, "RESULTS_FILES", Rec->pDBResultsFCache) ? 0 : -1;
}

int LoadDBNodeResultsStruct_IntoCache(DataBase_Rec_t* Rec) {
  if (!Rec || !Rec->pDBLORVIKConnection) return -1;
  Rec->pDBNodeResltCache = std::make_unique<NodeResltCache_rec_t>();
  NodeResltCache_rec_t& cache = *Rec->pDBNodeResltCache;
  try {
    for (const MetaColumn& c : ListColumns(*Rec, "NODERESULTS", false)) {
      const std::string name = os::AsciiUpper(c.name);
      if (int32_t* field = NamedNodeField(cache, name))
        *field = c.position;
      else
        AddNodeValueColumn(cache, name, c.position);
    }
    cache.NodeResTableOK = cache.NodeIdField >= 0 && cache.ModuleField >= 0 && cache.FirstDateField >= 0 &&
                           cache.LastDateField >= 0;
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

int LoadDBSignaturStruct_IntoCache(DataBase_Rec_t* Rec) {
  if (!Rec || !Rec->pDBLORVIKConnection) return 0;
  LoadColumnCache(*Rec, "SIGNATUR", Rec->pDBSignaturCache, true);
  LoadColumnCache(*Rec, "SIGNATUR_MASTER", Rec->pDBSigMasterCache, true);
  LoadColumnCache(*Rec, "SIGNATUR_FILES", Rec->pDBSigFileCache, true);
  return 0;
}

int LoadDBAlarmsStruct_IntoCache(DataBase_Rec_t* Rec) {
  if (!Rec || !Rec->pDBLORVIKConnection) return 0;
  LoadColumnCache(*Rec, "ALARMS", Rec->pDBAlarmsCache, false);
  LoadColumnCache(*Rec, "ALARM_VALUES", Rec->pDBAlarmValCache, false);
  return 0;
}

int LoadDBSerialStruct_IntoCache(DataBase_Rec_t* Rec) {
  if (!Rec || !Rec->pDBLORVIKConnection) return 0;
  LoadColumnCache(*Rec, "SERIAL_NUMBERS", Rec->pDBSerialNumCache, false);
  LoadColumnCache(*Rec, "SERIAL_KEYS", Rec->pDBSerialKeyCache, false);
  LoadColumnCache(*Rec, "SERIAL_EQUIPMENT", Rec->pDBSerEquipCache, false);
  LoadColumnCache(*Rec, "EQUIPMENT", Rec->pDBEquipmentCache, false);
  return 0;
}

bool TableHasK80K81(DataBase_Rec_t* Rec, const std::string& Table) {
  if (!Rec || !Rec->pDBLORVIKConnection) return false;
  bool k80 = false, k81 = false;
  for (const MetaColumn& c : ListColumns(*Rec, Table, false)) {
    k80 = k80 || c.name == "K0080";
    k81 = k81 || c.name == "K0081";
  }
  return k80 && k81;
}

void MaxValueOfQuery(DataBase_Rec_t* Rec, const std::string& Statement, int32_t& Result) {
  Result = 0;
  std::unique_ptr<dac::Query> rows;
  Rec->pDBLORVIKConnection->ExecSQL(Statement, rows);
  if (!rows || rows->IsEmpty()) return;
  rows->First();
  const dac::Value v = rows->Fields(0).value();
  Result = v.IsNull() ? 0 : v.AsInteger();
}

namespace {

int32_t MaxOf(DataBase_Rec_t* Rec, const std::string& Statement) {
  int32_t v = 0;
  MaxValueOfQuery(Rec, Statement, v);
  return v;
}

bool HasRow(DataBase_Rec_t* Rec, const std::string& Statement) {
  std::unique_ptr<dac::Query> rows;
  Rec->pDBLORVIKConnection->ExecSQL(Statement, rows);
  return rows && !rows->IsEmpty();
}

// Whether the key table's NEXTVAL generator serves on a system other than Oracle: its highest
// key is not below the highest key handed out (on SQL Server also a filling trigger or an
// auto-increment column).
bool KeysServe(DataBase_Rec_t* Rec, const std::string& KeyTable, int32_t Used) {
  const int32_t k = MaxOf(Rec, "SELECT MAX(NEXTVAL) AS ACTVAL FROM " + KeyTable);
  if (k < Used) return false;
  // Only an IDENTITY column or its trigger can fall behind the key table's value.
  if (!DialectOf(Rec->DatabaseType).identity_columns) return true;
  std::string text, name;
  auto& conn = *Rec->pDBLORVIKConnection;
  return FindMSSQLIdentityTrigger(conn, KeyTable, text, name, "NEXTVAL") || IsAutoIncField(conn, KeyTable, "NEXTVAL");
}

// Oracle: 1 when a trigger fills NEXTVAL, 2 when a sequence of that name exists, else 0.
uint8_t OracleKeys(DataBase_Rec_t* Rec, const std::string& KeyTable) {
  uint8_t state = 0;
  try {
    std::string text, name;
    if (IsInTableNames(&Rec->TableNames, KeyTable) &&
        FindOraIdentityTrigger(*Rec->pDBLORVIKConnection, KeyTable, text, name, "NEXTVAL"))
      state = 1;
    if (HasRow(Rec, "SELECT * FROM USER_SEQUENCES WHERE SEQUENCE_NAME = '" + KeyTable + "'")) state = 2;
  } catch (const std::exception&) {
    NotifyHandledException();  // the state found so far
  }
  return state;
}

}  // namespace

int CheckLastUploadKeys(DataBase_Rec_t* Rec, const sys_B_rec_t* Settings) {
  (void)Settings;
  if (!Rec || !Rec->pDBLORVIKConnection) return -1;
  try {
    Rec->SupportLASTUPLOAD_STATION = 0;
    for (const MetaColumn& c : ListColumns(*Rec, "LAST_UPLOAD", false))
      if (os::AsciiUpper(c.name) == "STATION_NO" && c.position >= 0) Rec->SupportLASTUPLOAD_STATION = c.position;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
  Rec->Last_Upload_Keys_Exists = 0;
  Rec->Signature_Keys_Exists = 0;
  if (DialectOf(Rec->DatabaseType).counters_by_sequence) {
    Rec->Last_Upload_Keys_Exists = OracleKeys(Rec, "LAST_UPLOAD_KEYS");
    Rec->Signature_Keys_Exists = OracleKeys(Rec, "SIGNATURE_KEYS");
    return 0;
  }
  try {
    if (IsInTableNames(&Rec->TableNames, "LAST_UPLOAD_KEYS")) {
      int32_t m = MaxOf(Rec, "SELECT MAX(MEUPLOADKEY) AS ACTVAL FROM LAST_UPLOAD");
      m = std::max(m, MaxOf(Rec, "SELECT MAX(ALARM_ID) AS ACTVAL FROM ALARMS"));
      m = std::max(m, MaxOf(Rec, "SELECT MAX(ALARM_ID) AS ACTVAL FROM ALARM_FILES"));
      if (KeysServe(Rec, "LAST_UPLOAD_KEYS", m)) Rec->Last_Upload_Keys_Exists = 1;
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the upload keys are taken as missing
  }
  try {
    if (IsInTableNames(&Rec->TableNames, "SIGNATURE_KEYS")) {
      int32_t m = MaxOf(Rec, "SELECT MAX(SIGNATUR_ID) AS ACTVAL FROM SIGNATUR_MASTER");
      m = std::max(m, MaxOf(Rec, "SELECT MAX(SIGNATUR_ID) AS ACTVAL FROM SIGNATUR_FILES"));
      if (KeysServe(Rec, "SIGNATURE_KEYS", m)) Rec->Signature_Keys_Exists = 1;
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the signature keys are taken as missing
  }
  return 0;
}

void ReadUserLockLengths(DataBase_Rec_t* Rec) {
  if (!Rec) return;
  Rec->UserLockLength = 50;
  Rec->UserLockADDINFOLength = 0;
  if (!Rec->pDBLORVIKConnection) return;
  try {
    for (const MetaColumn& c : ListColumns(*Rec, "USERLOCK", true)) {
      const std::string name = os::AsciiUpper(c.name);
      const int32_t len = c.length.value_or(0);
      if (name == "LCUSER") Rec->UserLockLength = len > 0 ? len : 255;
      if (name == "LCADDINFO") Rec->UserLockADDINFOLength = len;
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the lengths found so far
  }
}

void FreeResultsCache(DataBase_Rec_t* Rec) {
  if (!Rec) return;
  Rec->pDBResultsCache.reset();
  Rec->pDBResultsFCache.reset();
}

void FreeNodeResultsCache(DataBase_Rec_t* Rec) {
  if (Rec) Rec->pDBNodeResltCache.reset();
}

void FreeColumnCache(DataBase_Rec_t* Rec) {
  if (!Rec) return;
  for (auto* slot : {&Rec->pDBSignaturCache, &Rec->pDBSigMasterCache, &Rec->pDBSigFileCache, &Rec->pDBAlarmsCache,
                     &Rec->pDBAlarmValCache, &Rec->pDBSerialNumCache, &Rec->pDBSerialKeyCache, &Rec->pDBSerEquipCache,
                     &Rec->pDBEquipmentCache})
    slot->reset();
}

}  // namespace lorvik
