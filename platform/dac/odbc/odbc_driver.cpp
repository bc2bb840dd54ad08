// ODBC sessions: connecting, transactions, time-outs, cancelling and the registration of the
// driver in the layer's registry.
#include "platform/dac/odbc/odbc_driver.h"

#include <cstdlib>

#include "platform/dac/error.h"
#include "platform/dac/file_database.h"
#include "platform/dac/odbc/odbc_catalog.h"
#include "platform/dac/odbc/odbc_driver_list.h"
#include "platform/dac/odbc/odbc_handles.h"
#include "platform/dac/odbc/odbc_statement.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {

namespace {

std::mutex& BuilderMutex() {
  static std::mutex m;
  return m;
}

MetaInfoSqlBuilder& OracleBuilder() {
  static MetaInfoSqlBuilder builder;
  return builder;
}

}  // namespace

MetaInfoSqlBuilder SetOracleMetaInfoSqlBuilder(MetaInfoSqlBuilder builder) {
  std::lock_guard lock(BuilderMutex());
  MetaInfoSqlBuilder previous = std::move(OracleBuilder());
  OracleBuilder() = std::move(builder);
  return previous;
}

namespace odbc {

namespace {

std::string GetInfoText(const Handle& dbc, SQLUSMALLINT type) {
  SQLWCHAR buffer[1024];
  SQLSMALLINT length = 0;
  SQLRETURN rc = Odbc().SQLGetInfoW(dbc.get(), type, buffer, sizeof buffer, &length);
  if (!SQL_SUCCEEDED(rc)) return {};
  return FromWide(buffer, std::min<std::ptrdiff_t>(length / 2, 1023));
}

// For SQLGetInfo types that answer with a number; 0 when the driver does not say.
int GetInfoShort(const Handle& dbc, SQLUSMALLINT type) {
  SQLUSMALLINT value = 0;
  if (!SQL_SUCCEEDED(Odbc().SQLGetInfoW(dbc.get(), type, &value, sizeof value, nullptr))) return 0;
  return value;
}

// For SQLGetInfo types that answer with a long list. The driver manager copies the driver's
// narrow answer through a buffer of the size given, so the first try must not be small.
std::string GetLongInfoText(const Handle& dbc, SQLUSMALLINT type) {
  WideString buffer(8192, 0);
  SQLSMALLINT length = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    SQLSMALLINT room = static_cast<SQLSMALLINT>(std::min<size_t>(buffer.size() * 2, 32766));
    if (!SQL_SUCCEEDED(Odbc().SQLGetInfoW(dbc.get(), type, buffer.data(), room, &length))) return {};
    if (length < room) break;
    buffer.assign(static_cast<size_t>(length) / 2 + 1, 0);
  }
  return FromWide(buffer.data(), SQL_NTS);
}

// The first column of the first row of a query, or "" on any failure.
std::string QueryText(const std::shared_ptr<ConnectionState>& state, const std::string& sql) {
  try {
    OdbcStatement statement(state);
    statement.Prepare(sql);
    std::vector<Param> none;
    std::vector<Value> row;
    if (statement.Execute(none) && statement.Fetch(row) && !row.empty() && !row[0].IsNull())
      return row[0].AsString();
  } catch (const DacError&) {
    // below the exception log; the empty answer of `QueryText` tells the caller the server could not say
  }
  return {};
}

}  // namespace

uint64_t VersionNumber(std::string_view text) {
  static constexpr uint64_t kWeights[] = {100000000, 1000000, 10000, 100, 1};
  uint64_t result = 0;
  size_t part = 0;
  size_t i = 0;
  while (part < 5 && i < text.size() && text[i] >= '0' && text[i] <= '9') {
    uint64_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      n = n * 10 + (text[i++] - '0');
      // A part wider than its two digits (SQL Server's build "10.50.6000") stays in its place:
      // spilling it into the part before would make a 10.50 server pass for 11.
      if (part > 0 && n > 99) n = 99;
      if (n > 999999) n = 999999;
    }
    result += n * kWeights[part++];
    if (i < text.size() && text[i] == '.') ++i; else break;
  }
  return result;
}

std::string SqlServerSchemaQuery(uint64_t server_version) {
  return server_version >= 900000000 ? "SELECT SCHEMA_NAME()" : "SELECT USER_NAME()";
}

OdbcConnectParams OdbcConnectParamsOf(const ConnectionDefinition& def) {
  OdbcConnectParams p;
  p.driver_id = def.DriverID();
  p.system = def.System();
  p.odbc_driver = def.Get("ODBCDriver");
  p.data_source = def.Get("DataSource");
  p.server = def.Get("Server");
  p.database = def.Get("Database");
  p.user_name = def.Get("User_Name");
  p.password = def.Get("Password");
  p.os_authent = def.GetBool("OSAuthent");
  p.odbc_advanced = def.Get("ODBCAdvanced");
  p.encrypt = def.Get("Encrypt");
  p.trust_server_certificate = def.Get("TrustServerCertificate");
  p.application_name = def.Get("ApplicationName");
  p.workstation = def.Get("Workstation");
  p.busy_timeout = def.Get("BusyTimeout");
  return p;
}

OdbcConnection::OdbcConnection(const std::string& odbc_connection_string, DatabaseSystem system,
                               int login_timeout_s, bool sqlite_file)
    : state_(std::make_shared<ConnectionState>()) {
  state_->env = SharedEnvironment();
  state_->dbc = Handle(SQL_HANDLE_DBC, state_->env->get());
  state_->system = system;
  state_->sqlite_file = sqlite_file;
  // The SQLite driver has narrow functions only.
  if (sqlite_file) state_->text_form = DriverText::kBytes;
  if (login_timeout_s > 0) {
    Odbc().SQLSetConnectAttr(state_->dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(login_timeout_s)), 0);
  }
  SQLRETURN rc;
  if (state_->text_form == DriverText::kBytes) {
    // A narrow connect also keeps the driver manager out of the values: they go as UTF-16 to
    // the driver, which converts them itself.
    std::string text = odbc_connection_string;
    rc = Odbc().SQLDriverConnect(state_->dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                          SQL_DRIVER_NOPROMPT);
  } else {
    WideString text = ToWide(odbc_connection_string);
    rc = Odbc().SQLDriverConnectW(state_->dbc.get(), nullptr, text.data(),
                           static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                           SQL_DRIVER_NOPROMPT);
  }
  if (!SQL_SUCCEEDED(rc)) {
    DacError error = MakeError(state_->dbc, "SQLDriverConnect", ServerFamily::kOther, state_->text_form);
    // A server that cannot be reached is a lost connection to the callers; a refused login or
    // a bad option is not.
    ErrorKind kind = error.sqlstate() == "08001" || error.sqlstate() == "HYT00" ||
                             error.sqlstate() == "08S01"
                         ? ErrorKind::kConnectionLost
                         : ErrorKind::kOther;
    throw DacError(kind, std::string("cannot connect: ") + error.what(), error.native_code(),
                   error.sqlstate());
  }
  state_->connected = true;

  state_->dbms_name = GetInfoText(state_->dbc, SQL_DBMS_NAME);
  state_->driver_name = GetInfoText(state_->dbc, SQL_DRIVER_NAME);
  state_->search_escape = GetInfoText(state_->dbc, SQL_SEARCH_PATTERN_ESCAPE);
  const DatabaseSystem product = DatabaseSystemOfProduct(state_->dbms_name);
  // system: the driver's own handling of each server, below the dialect records
  if (IsSystem(product, DatabaseSystem::kMSSQL))
    state_->family = ServerFamily::kSqlServer;
  else if (IsSystem(product, DatabaseSystem::kOracle))  // system: as above, the server's answer
    state_->family = ServerFamily::kOracle;
}

OdbcConnection::~OdbcConnection() {
  if (state_->connected) {
    if (state_->in_transaction) Odbc().SQLEndTran(SQL_HANDLE_DBC, state_->dbc.get(), SQL_ROLLBACK);
    Odbc().SQLDisconnect(state_->dbc.get());
    state_->connected = false;
  }
}

std::unique_ptr<DriverStatement> OdbcConnection::Prepare(const DriverSql& sql) {
  auto statement = std::make_unique<OdbcStatement>(state_);
  statement->Prepare(sql.native);
  return statement;
}

std::unique_ptr<DriverStatement> OdbcConnection::PrepareProc(const std::string& name,
                                                             const std::vector<Param>& params) {
  // The call escape is the one text every ODBC driver turns into its server's call syntax.
  bool has_result = false;
  size_t markers = 0;
  for (const Param& p : params) {
    if (p.direction == ParamDirection::kResult) {
      has_result = true;
    } else {
      ++markers;
    }
  }
  if (has_result && params.front().direction != ParamDirection::kResult) {
    throw DacError(ErrorKind::kOther, "the result parameter of " + name + " must come first");
  }
  std::string text = has_result ? "{? = call " : "{call ";
  text += name;
  if (markers > 0) {
    text += "(";
    for (size_t i = 0; i < markers; ++i) text += i == 0 ? "?" : ",?";
    text += ")";
  }
  text += "}";
  auto statement = std::make_unique<OdbcStatement>(state_, /*escapes=*/true);
  statement->Prepare(text);
  return statement;
}

void OdbcConnection::StartTransaction() {
  if (state_->in_transaction) {
    throw DacError(ErrorKind::kOther, "a transaction is already active");
  }
  state_->Check(Odbc().SQLSetConnectAttr(state_->dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                state_->dbc, "start transaction");
  state_->in_transaction = true;
}

namespace {

void EndTransaction(ConnectionState& state, SQLSMALLINT completion, const char* what) {
  if (!state.in_transaction) throw DacError(ErrorKind::kOther, "no transaction is active");
  SQLRETURN rc = Odbc().SQLEndTran(SQL_HANDLE_DBC, state.dbc.get(), completion);
  if (!SQL_SUCCEEDED(rc)) {
    DacError error = state.Fail(state.dbc, what);
    // A failed commit leaves the transaction open for a rollback; a lost session has none.
    if (error.kind() == ErrorKind::kConnectionLost) state.in_transaction = false;
    throw error;
  }
  state.in_transaction = false;
  state.Check(Odbc().SQLSetConnectAttr(state.dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
              state.dbc, what);
}

}  // namespace

void OdbcConnection::Commit() { EndTransaction(*state_, SQL_COMMIT, "commit"); }

void OdbcConnection::Rollback() { EndTransaction(*state_, SQL_ROLLBACK, "rollback"); }

bool OdbcConnection::InTransaction() const { return state_->in_transaction; }

ServerInfo OdbcConnection::Info() {
  if (!state_->info_read) {
    ServerInfo& info = state_->info;
    info.server_version = VersionNumber(GetInfoText(state_->dbc, SQL_DBMS_VER));
    info.client_version = VersionNumber(GetInfoText(state_->dbc, SQL_DRIVER_VER));
    info.user = GetInfoText(state_->dbc, SQL_USER_NAME);
    info.keywords = GetLongInfoText(state_->dbc, SQL_KEYWORDS);
    info.driver_name = GetInfoText(state_->dbc, SQL_DRIVER_NAME);
    info.identifier_quote = GetInfoText(state_->dbc, SQL_IDENTIFIER_QUOTE_CHAR);
    info.identifier_case = GetInfoShort(state_->dbc, SQL_IDENTIFIER_CASE);
    info.system = state_->family == ServerFamily::kOracle      ? DatabaseSystem::kOracle
                  : state_->family == ServerFamily::kSqlServer ? DatabaseSystem::kMSSQL
                                                               : DatabaseSystem::kUnknown;
    switch (state_->family) {
      case ServerFamily::kSqlServer:
        info.schema = QueryText(state_, SqlServerSchemaQuery(info.server_version));
        info.collation = QueryText(state_, "SELECT CONVERT(NVARCHAR(128), SERVERPROPERTY('Collation'))");
        break;
      case ServerFamily::kOracle:
        info.schema = QueryText(state_, "SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL");
        if (info.schema.empty()) info.schema = info.user;
        break;
      case ServerFamily::kOther:
        break;
    }
    state_->info_read = true;
  }
  // The current database may change with USE; ask every time.
  SQLWCHAR catalog[512];
  SQLINTEGER length = 0;
  if (SQL_SUCCEEDED(Odbc().SQLGetConnectAttrW(state_->dbc.get(), SQL_ATTR_CURRENT_CATALOG, catalog,
                                       sizeof catalog, &length)))
    state_->info.catalog = FromWide(catalog, std::min<std::ptrdiff_t>(length / 2, 511));
  return state_->info;
}

void OdbcConnection::MetaInfo(const MetaInfoRequest& req,
                              std::vector<std::vector<Value>>& rows) {
  // system: on Oracle the metadata comes from the dictionary queries of the builder installed for
  // it; this layer is below the dialect records, so it asks the system itself
  if (IsSystem(state_->system, DatabaseSystem::kOracle)) {
    MetaInfoSqlBuilder builder;
    {
      std::lock_guard lock(BuilderMutex());
      builder = OracleBuilder();
    }
    if (builder) {
      if (!state_->dba_views_known) {
        // Both privileges let the dictionary views of every owner be read.
        std::string count = QueryText(
            state_, "SELECT COUNT(*) FROM SESSION_PRIVS WHERE PRIVILEGE IN "
                    "('SELECT ANY TABLE', 'SELECT ANY DICTIONARY')");
        state_->use_dba_views = count == "2";
        state_->dba_views_known = true;
      }
      MetaInfoSql sql = builder(req, Info(), state_->use_dba_views);
      if (!sql.text.empty()) RunMetaInfoSql(state_, req.kind, sql.text, sql.params, rows);
      return;
    }
  }
  CatalogMetaInfo(state_, Info(), req, rows);
}

bool OdbcConnection::Ping() {
  if (!state_->connected || state_->dead) return false;
  try {
    OdbcStatement probe(state_);
    probe.Prepare(state_->family == ServerFamily::kOracle ? "SELECT 1 FROM DUAL" : "SELECT 1");
    std::vector<Param> none;
    probe.Execute(none);
    return true;
  } catch (const DacError&) {
    // reason: below the exception log; false is the probe's answer to `Ping`'s caller
    return false;
  }
}

void OdbcConnection::SetCommandTimeout(uint32_t ms) { state_->timeout_ms = ms; }

void OdbcConnection::Cancel() {
  std::lock_guard lock(state_->active_mutex);
  if (state_->active != SQL_NULL_HSTMT) Odbc().SQLCancel(state_->active);
}

const std::string& OdbcConnection::DbmsName() const { return state_->dbms_name; }

const std::string& OdbcConnection::DriverName() const { return state_->driver_name; }

}  // namespace odbc

std::unique_ptr<DriverConnection> OpenOdbcConnection(const ConnectionDefinition& def) {
  odbc::OdbcConnectParams params = odbc::OdbcConnectParamsOf(def);
  const odbc::OdbcConnectPlan plan = odbc::PlanOdbcConnection(params, odbc::InstalledOdbcDrivers());
  int login_timeout = std::atoi(def.Get("LoginTimeout").c_str());
  if (!plan.file_database)
    return std::make_unique<odbc::OdbcConnection>(plan.text, params.system, login_timeout);
  CheckDatabaseFile(params.database);
  try {
    return std::make_unique<odbc::OdbcConnection>(plan.text, params.system, login_timeout, /*sqlite_file=*/true);
  } catch (const DacError& e) {
    // The driver's "connect failed" names no file.
    throw DacError(e.kind(), std::string(e.what()) + " (database file " + params.database + ")",
                   e.native_code(), e.sqlstate());
  }
}

namespace {
// Kept by the linker through the CMake target (see platform/dac/odbc/CMakeLists.txt).
const bool kProvided = (ProvidePhysicalDriver(PhysicalDriver::kOdbc, &OpenOdbcConnection), true);
}  // namespace

}  // namespace lorvik::dac

// The symbol the linker is told to keep; it pulls this object, and so the provider above, into
// every program that links the ODBC driver.
extern "C" void lorvik_dac_odbc_driver() {}
