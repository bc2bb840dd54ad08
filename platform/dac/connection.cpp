// Connection lifecycle, transactions, recovery and quick statements.
#include "platform/dac/connection.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/dac/command.h"
#include "platform/dac/filter_expr.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/meta_info.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik::dac {
namespace {

std::mutex& NamesMutex() {
  static std::mutex m;
  return m;
}

// Names of living connections with their use counts.
std::map<std::string, int, os::LessNoCase>& Names() {
  static std::map<std::string, int, os::LessNoCase> names;
  return names;
}

void ReleaseName(const std::string& name) {
  if (name.empty()) return;
  std::lock_guard lock(NamesMutex());
  auto it = Names().find(name);
  if (it != Names().end() && --it->second <= 0) Names().erase(it);
}

}  // namespace

Connection::Connection() = default;

Connection::Connection(const std::string& connection_string) {
  SetConnectionString(connection_string);
}

Connection::~Connection() {
  Close();
  for (ConnectionClient* c : clients_) c->ConnectionClosing();
  ReleaseName(name_);
}

void Connection::SetName(const std::string& name) {
  if (name == name_) return;
  ReleaseName(name_);
  name_ = name;
  if (!name_.empty()) {
    std::lock_guard lock(NamesMutex());
    ++Names()[name_];
  }
}

bool Connection::IsNameInUse(const std::string& name) {
  std::lock_guard lock(NamesMutex());
  return Names().count(name) > 0;
}

void Connection::SetConnectionString(const std::string& text) {
  params_ = ConnectionDefinition::Parse(text);
}

void Connection::Open() {
  if (driver_) return;
  if (BeforeConnect) BeforeConnect(*this);
  DriverFactory factory = FindDriver(params_.DriverID());
  std::unique_ptr<DriverConnection> d = factory(params_);
  d->SetCommandTimeout(command_timeout_);
  info_ = d->Info();
  driver_ = std::move(d);
  in_transaction_ = false;
  if (AfterConnect) {
    try {
      AfterConnect(*this);
    } catch (...) {
      CloseDriver();
      throw;
    }
  }
}

void Connection::CloseDriver() {
  for (ConnectionClient* c : std::vector<ConnectionClient*>(clients_)) c->ConnectionClosing();
  if (driver_ && in_transaction_) {
    try {
      driver_->Rollback();
    } catch (const DacError&) {
      // The session ends below (`driver_.reset()`) and the server drops its open transaction with it.
    }
  }
  driver_.reset();
  in_transaction_ = false;
  info_ = ServerInfo();
}

void Connection::Close() { CloseDriver(); }

void Connection::SetCommandTimeout(uint32_t ms) {
  command_timeout_ = ms;
  if (driver_) driver_->SetCommandTimeout(ms);
}

DriverConnection& Connection::driver() {
  if (!driver_)
    throw DacError(ErrorKind::kOther, "The connection '" + name_ + "' is not open");
  return *driver_;
}

void Connection::StartTransaction() {
  if (in_transaction_) throw DacError(ErrorKind::kOther, "A transaction is already active");
  RunWithRecovery([&] { driver().StartTransaction(); });
  in_transaction_ = true;
}

void Connection::Commit() {
  if (!in_transaction_) throw DacError(ErrorKind::kOther, "No transaction is active");
  driver().Commit();
  in_transaction_ = false;
}

void Connection::Rollback() {
  if (!in_transaction_) throw DacError(ErrorKind::kOther, "No transaction is active");
  in_transaction_ = false;
  driver().Rollback();
}

void Connection::Attach(ConnectionClient* client) {
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
    clients_.push_back(client);
}

void Connection::Detach(ConnectionClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void Connection::RunWithRecovery(const std::function<void()>& fn) {
  // Only the outermost call recovers, so a statement is not retried twice.
  if (recovery_depth_ > 0) {
    fn();
    return;
  }
  try {
    // The depth goes back down however fn ends, or a single foreign exception would leave
    // recovery switched off for the life of the connection.
    struct Depth {
      int& d;
      explicit Depth(int& depth) : d(depth) { ++d; }
      ~Depth() { --d; }
    } depth(recovery_depth_);
    fn();
    return;
  } catch (const DacError& e) {
    // reason: a lost session is opened again (`OnLost`, `OnRecover` and `OnRestored` tell the owner)
    // and the statement run again below; any other error, or a failed reopen, throws
    if (e.kind() != ErrorKind::kConnectionLost) throw;
    // A transaction does not survive its session; the statement cannot be repeated in it.
    bool had_transaction = in_transaction_;
    if (OnLost) OnLost(*this);
    RecoverAction action = RecoverAction::kDefault;
    if (OnRecover) OnRecover(*this, e, action);
    if (action == RecoverAction::kDefault)
      action = AutoReconnect && !had_transaction ? RecoverAction::kRetry : RecoverAction::kFail;
    if (action == RecoverAction::kFail) throw;
    CloseDriver();
    if (action == RecoverAction::kOffline) throw;
    try {
      Open();
    } catch (const DacError&) {
      throw e;
    }
    if (OnRestored) OnRestored(*this);
  }
  fn();
}

bool Connection::Ping() {
  if (!driver_) return false;
  if (driver_->Ping()) return true;
  try {
    RunWithRecovery([this] {
      if (!driver().Ping())
        throw DacError(ErrorKind::kConnectionLost, "The database does not answer");
    });
  } catch (const DacError&) {
    // reason: below the exception log; false is `Ping`'s answer (the database does not answer)
    return false;
  }
  return driver_ != nullptr;
}

int64_t Connection::ExecSQL(const std::string& sql, const std::vector<Value>& params) {
  Command cmd(this);
  cmd.SetCommandText(sql);
  for (size_t i = 0; i < params.size() && i < cmd.Params().size(); ++i)
    cmd.Params()[i].value = params[i];
  return cmd.Execute();
}

Value Connection::ExecSQLScalar(const std::string& sql, const std::vector<Value>& params) {
  Query q(this);
  q.SetSQL(sql);
  q.SetFetchMode(FetchMode::kForwardOnly);
  for (size_t i = 0; i < params.size() && i < q.Params().size(); ++i)
    q.Params()[i].value = params[i];
  q.Open();
  if (q.IsEmpty() || q.FieldCount() == 0) return Value();
  return q.Fields(0).value();
}

std::unique_ptr<MemTable> Connection::GetMetaInfo(const MetaInfoRequest& req) {
  auto table = std::make_unique<MemTable>();
  table->Load(MetaInfoColumns(req.kind), ReadMetaInfo(req));
  return table;
}

std::vector<Row> Connection::ReadDriverMetaInfo(const MetaInfoRequest& req) {
  std::vector<Row> rows;
  RunWithRecovery([&] {
    rows.clear();
    driver().MetaInfo(req, rows);
  });
  return rows;
}

std::vector<Row> Connection::ReadReachedMetaInfo(const MetaInfoRequest& req) {
  // SQL Server's catalog functions keep to one schema, the login's own where none is named; a
  // statement's unqualified name reaches the own schema's object, else dbo's (on 2000 the
  // user's, else dbo's). A table list and a table's columns and keys follow the statement.
  const bool table_object = req.kind == mkTableFields || req.kind == mkIndexes || req.kind == mkPrimaryKey ||
                            req.kind == mkForeignKeys;
  const bool of_table = table_object || req.kind == mkIndexFields || req.kind == mkPrimaryKeyFields ||
                        req.kind == mkForeignKeyFields;
  // system: the data-access layer lies below the dialect records; the reach is SQL Server's rule
  if (!IsSystem(System(), DatabaseSystem::kMSSQL) || !req.schema.empty() || info_.schema.empty() ||
      os::EqualsFoldCase(info_.schema, "dbo") || (req.kind != mkTables && !of_table))
    return ReadDriverMetaInfo(req);
  constexpr size_t kTableName = 3;  // TABLE_NAME of a table list
  MetaInfoRequest dbo = req;
  dbo.schema = "dbo";
  if (req.kind == mkTables) {
    std::vector<Row> rows = ReadDriverMetaInfo(req);
    // dbo's tables whose names the own schema does not hold, after the own ones: the login's own
    // by their reach, though a driver counts dbo another's.
    constexpr size_t kScope = 5;
    const bool mine = (req.scopes & (1u << osMy)) != 0;
    if (mine) dbo.scopes |= 1u << osOther;
    for (Row& r : ReadDriverMetaInfo(dbo)) {
      if (mine && r.size() > kScope && r[kScope].AsInt64() == osOther) r[kScope] = Value(int64_t{osMy});
      const std::string name = r.size() > kTableName ? r[kTableName].AsString() : std::string();
      if (std::none_of(rows.begin(), rows.end(), [&](const Row& own) {
            return own.size() > kTableName && SameCatalogName(own[kTableName].AsString(), name);
          }))
        rows.push_back(std::move(r));
    }
    return rows;
  }
  const std::string& table = !req.base_object.empty() || !table_object ? req.base_object : req.object;
  if (table.empty()) return ReadDriverMetaInfo(req);
  // Which schema holds the table the name reaches: the own one's, else dbo's.
  MetaInfoRequest own_table;
  own_table.kind = mkTables;
  own_table.object = table;
  own_table.wildcard = table;
  own_table.table_kinds = (1u << tkTable) | (1u << tkView) | (1u << tkSynonym);
  const auto holds = [&](const MetaInfoRequest& ask) {
    std::vector<Row> found = ReadDriverMetaInfo(ask);
    return std::any_of(found.begin(), found.end(), [&](const Row& r) {
      return r.size() > kTableName && SameCatalogName(r[kTableName].AsString(), table);
    });
  };
  if (holds(own_table)) return ReadDriverMetaInfo(req);
  MetaInfoRequest dbo_table = own_table;
  dbo_table.schema = "dbo";
  return holds(dbo_table) ? ReadDriverMetaInfo(dbo) : ReadDriverMetaInfo(req);
}

std::vector<Row> Connection::ReadMetaInfo(const MetaInfoRequest& req) {
  std::vector<Row> rows = ReadReachedMetaInfo(req);
  const auto& cols = MetaInfoColumns(req.kind);
  int recno = 0;
  for (Row& r : rows) {
    r.resize(cols.size());
    r[0] = Value(++recno);
  }
  return rows;
}

namespace {

std::vector<std::string> ColumnTexts(MemTable& t, const char* name) {
  std::vector<std::string> out;
  int idx = t.FindFieldIndex(name);
  for (const Row& r : t.AllRows()) out.push_back(r[static_cast<size_t>(idx)].AsString());
  return out;
}

}  // namespace

namespace {

// How a server tells names apart, for the cache's keys.
enum class MetaNameRule {
  kAsciiBlind,  // the embedded engine: ASCII letters only ("länge" and "LÄNGE" are two tables)
  kCaseBlind,   // SQL Server's usual collations and Access: every letter ("Länge" is "LÄNGE")
  kUpperBare,   // Oracle: a bare name is held upper-cased letter by letter, a quoted one as written
};

MetaNameRule MetaNameRuleOf(const ConnectionDefinition& def, DatabaseSystem system) {
  // system: the data-access layer lies below the dialect records; Oracle's bare-name rule
  if (IsSystem(system, DatabaseSystem::kOracle)) return MetaNameRule::kUpperBare;
  // system: this DriverID names the driver itself, not the server: the embedded engine's rule
  if (os::EqualsNoCase(def.DriverID(), "MSAcc") && def.Get("ODBCDriver").empty() && def.Get("DataSource").empty())
    return MetaNameRule::kAsciiBlind;
  return MetaNameRule::kCaseBlind;
}

bool IsQuotedName(const std::string& name) {
  if (name.size() < 2) return false;
  const char first = name.front(), last = name.back();
  return (first == '"' && last == '"') || (first == '[' && last == ']') || (first == '`' && last == '`');
}

// A name as the cache compares it. On Oracle a quoted name ("x") is its inner text as it stands
// and a bare one is upper-cased: both are the name the catalog holds, so "TEIL" and teil are one
// table. Elsewhere the delimiters ("x", [x], `x`) only quote: [Teil] is the table TEIL, by the
// same case rule as a bare name.
std::string FoldMetaName(const std::string& name, MetaNameRule rule) {
  const bool quoted = IsQuotedName(name);
  const std::string bare = quoted ? name.substr(1, name.size() - 2) : name;
  switch (rule) {
    case MetaNameRule::kAsciiBlind:
      return os::AsciiLower(bare);
    case MetaNameRule::kUpperBare:
      return quoted ? bare : os::SimpleUpperCase(bare);
    case MetaNameRule::kCaseBlind:
      break;
  }
  return os::FoldCase(bare);
}

// A name as a list operation sends it to the server: on Oracle the name its catalog holds (a
// bare name upper-cased, a quoted one unquoted), elsewhere as given.
std::string CatalogName(const std::string& name, MetaNameRule rule) {
  return rule == MetaNameRule::kUpperBare && !name.empty() ? FoldMetaName(name, rule) : name;
}

// A pattern of a cached list of names by the server's rule: ASCII letters only on the embedded
// engine; on Oracle the pattern is read as a name (CatalogName) and matches case for case, as its
// LIKE does.
bool PatternMatches(const std::string& name, const std::string& pattern, MetaNameRule rule) {
  switch (rule) {
    case MetaNameRule::kAsciiBlind:
      return LikeMatchAsciiBlind(name, pattern);
    case MetaNameRule::kUpperBare:
      return LikeMatch(name, CatalogName(pattern, rule), false);
    case MetaNameRule::kCaseBlind:
      break;
  }
  return LikeMatch(name, pattern, true);
}

// The column the wildcard of a cached kind narrows; null for kinds read each time.
const char* CachedPatternColumn(const MetaInfoRequest& req) {
  switch (req.kind) {
    case mkTableFields:
    case mkTableTypeFields:
    case mkIndexFields:
    case mkPrimaryKeyFields:
      return "COLUMN_NAME";
    case mkIndexes:
    case mkPrimaryKey:
      return "INDEX_NAME";
    case mkProcs:  // the procedures of one package
      return req.base_object.empty() ? nullptr : "PROC_NAME";
    case mkProcArgs:
      return "PARAM_NAME";
    case mkResultSetFields:
      return "RESULTSET_KEY";
    default:
      return nullptr;
  }
}

// The last part of a dotted name; dots inside quotes or brackets belong to the part.
std::string LastNamePart(const std::string& name) {
  size_t start = 0;
  char close = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (close) {
      if (c == close) close = 0;
    } else if (c == '"' || c == '`') {
      close = c;
    } else if (c == '[') {
      close = ']';
    } else if (c == '.') {
      start = i + 1;
    }
  }
  return name.substr(start);
}

}  // namespace

std::shared_ptr<const std::vector<Row>> Connection::MetaCacheRows(const MetaInfoRequest& req) {
  MetaInfoRequest key = req;
  key.wildcard.clear();  // the whole list of the object is kept; a pattern narrows it on the way out
  const MetaNameRule rule = MetaNameRuleOf(params_, System());
  key.catalog = FoldMetaName(req.catalog, rule);
  key.schema = FoldMetaName(req.schema, rule);
  key.base_object = FoldMetaName(req.base_object, rule);
  key.object = FoldMetaName(req.object, rule);
  // Per connection text: one connection may be pointed at another one between questions, and
  // an unqualified name is the login's own object (on Oracle the user is the schema). Any item
  // may name the server, database or login (a data source, a driver, the ODBC options): the
  // whole text counts, by its length first so that no text runs into the question's part. Not
  // its masked form: a text that does not read masks every value, the database's too. The key
  // stays inside this cache, never shown or logged.
  const std::string whole = params_.ToString();
  const std::string text = std::to_string(whole.size()) + ':' + whole + '\x1f' +
                           MetaInfoCacheSuffix(req.kind) + '\x1f' +
                           key.catalog + '\x1f' + key.schema + '\x1f' + key.base_object + '\x1f' +
                           key.object + '\x1f' + std::to_string(req.overload) + '\x1f' +
                           std::to_string(req.scopes) + '\x1f' + std::to_string(req.table_kinds);
  auto it = meta_cache_.find(text);
  if (it == meta_cache_.end() || it->second.rows->empty()) {
    MetaInfoRequest ask = req;
    ask.wildcard.clear();
    ask.catalog = CatalogName(req.catalog, rule);
    ask.schema = CatalogName(req.schema, rule);
    ask.base_object = CatalogName(req.base_object, rule);
    ask.object = CatalogName(req.object, rule);
    // The list read once is held by the cache and its readers, not copied whole.
    auto rows = std::make_shared<const std::vector<Row>>(ReadMetaInfo(ask));
    it = meta_cache_.insert_or_assign(text, MetaCacheEntry{key, std::move(rows)}).first;
  }
  return it->second.rows;
}

std::unique_ptr<MemTable> Connection::GetCachedMetaInfo(const MetaInfoRequest& req) {
  const char* pattern_column = CachedPatternColumn(req);
  if (!pattern_column) return GetMetaInfo(req);
  const std::shared_ptr<const std::vector<Row>> held = MetaCacheRows(req);
  const auto& cols = MetaInfoColumns(req.kind);
  auto table = std::make_unique<MemTable>();
  // Without a pattern the whole list, already numbered from 1.
  if (req.wildcard.empty()) {
    table->Load(cols, *held);
    return table;
  }
  std::vector<Row> rows;
  size_t column = 0;
  while (column < cols.size() && cols[column].name != pattern_column) ++column;
  // A result set's key is no name of the catalog: Oracle's rule for names does not read it.
  const MetaNameRule rule = MetaNameRuleOf(params_, System());
  const MetaNameRule pattern_rule =
      req.kind == mkResultSetFields && rule == MetaNameRule::kUpperBare ? MetaNameRule::kCaseBlind : rule;
  for (const Row& r : *held) {
    if (column >= r.size() || !PatternMatches(r[column].AsString(), req.wildcard, pattern_rule)) continue;
    rows.push_back(r);
    rows.back()[0] = Value(static_cast<int32_t>(rows.size()));
  }
  table->Load(cols, std::move(rows));
  return table;
}

int MetaInfoRows::FieldIndex(const std::string& name) const {
  for (size_t i = 0; fields && i < fields->size(); ++i)
    if (os::EqualsFoldCase((*fields)[i].name, name)) return static_cast<int>(i);
  return -1;
}

MetaInfoRows Connection::GetCachedMetaInfoRows(const MetaInfoRequest& req) {
  MetaInfoRows out;
  out.fields = &MetaInfoColumns(req.kind);
  if (!CachedPatternColumn(req))
    out.rows = std::make_shared<const std::vector<Row>>(ReadMetaInfo(req));
  else if (req.wildcard.empty())
    out.rows = MetaCacheRows(req);
  else
    out.rows = std::make_shared<const std::vector<Row>>(GetCachedMetaInfo(req)->AllRows());
  return out;
}

void Connection::RefreshMetaInfoCache(const std::string& name) {
  if (name.empty()) {
    meta_cache_.clear();
    return;
  }
  const std::string folded = FoldMetaName(LastNamePart(name), MetaNameRuleOf(params_, System()));
  std::erase_if(meta_cache_, [&](const auto& entry) {
    return entry.second.req.base_object == folded || entry.second.req.object == folded;
  });
}

std::string Connection::CatalogNameOf(const std::string& name) const {
  return CatalogName(name, MetaNameRuleOf(params_, System()));
}

bool Connection::SameCatalogName(std::string_view a, std::string_view b) const {
  switch (MetaNameRuleOf(params_, System())) {
    case MetaNameRule::kAsciiBlind:
      return os::EqualsNoCase(a, b);
    case MetaNameRule::kUpperBare:
      return a == b;
    case MetaNameRule::kCaseBlind:
      break;
  }
  // system: the data-access layer lies below the dialect records; SQL Server's collations take ß, æ, œ for ss, ae, oe
  return IsSystem(System(), DatabaseSystem::kMSSQL) ? os::EqualsFoldCaseExpandingLigatures(a, b) : os::EqualsFoldCase(a, b);
}

std::vector<std::string> Connection::GetTableNames(const std::string& pattern,
                                                   TFDPhysTableKinds kinds) {
  MetaInfoRequest req;
  req.kind = mkTables;
  req.wildcard = CatalogName(pattern, MetaNameRuleOf(params_, System()));
  req.table_kinds = kinds;
  auto t = GetMetaInfo(req);
  return ColumnTexts(*t, "TABLE_NAME");
}

std::vector<std::string> Connection::GetFieldNames(const std::string& table,
                                                   const std::string& pattern) {
  MetaInfoRequest req;
  req.kind = mkTableFields;
  req.base_object = table;
  req.wildcard = pattern;
  auto t = GetCachedMetaInfo(req);
  return ColumnTexts(*t, "COLUMN_NAME");
}

std::vector<std::string> Connection::GetKeyFieldNames(const std::string& table) {
  MetaInfoRequest req;
  req.kind = mkPrimaryKeyFields;
  req.base_object = table;
  auto t = GetCachedMetaInfo(req);
  return ColumnTexts(*t, "COLUMN_NAME");
}

std::vector<std::string> Connection::GetIndexNames(const std::string& table) {
  MetaInfoRequest req;
  req.kind = mkIndexes;
  req.base_object = table;
  auto t = GetCachedMetaInfo(req);
  return ColumnTexts(*t, "INDEX_NAME");
}

}  // namespace lorvik::dac
