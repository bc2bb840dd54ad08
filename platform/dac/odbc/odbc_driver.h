// The ODBC driver of the data-access layer (unixODBC): sessions for "MSSQL" and "Ora", and for
// "MSAcc" when the connection names an Access ODBC driver or data source.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dac/conn_def.h"
#include "platform/dac/driver.h"
#include "platform/dac/odbc/odbc_connection_string.h"

namespace lorvik::dac {

// Opens an ODBC session for the definition (see OdbcConnectParamsOf for the keys it reads). The
// registry opens "MSSQL" and "Ora" with it, and "MSAcc" when ODBCDriver or DataSource is set.
// Throws DacError: a driver that is not installed (named in the message), a failed login, an
// unreachable server (kConnectionLost).
std::unique_ptr<DriverConnection> OpenOdbcConnection(const ConnectionDefinition& def);

// SQL that answers a meta-information request on Oracle from the data dictionary: text with
// :NAME markers and their parameters; an empty text means the kind has no query.
struct MetaInfoSql {
  std::string text;
  std::vector<Param> params;
};
// use_dba_views: the session's user may read every owner's dictionary (both SELECT ANY TABLE
// and SELECT ANY DICTIONARY are in force).
using MetaInfoSqlBuilder = std::function<MetaInfoSql(const MetaInfoRequest& request,
                                                     const ServerInfo& info, bool use_dba_views)>;

// Installs the builder that "Ora" sessions use for meta-information and returns the one it
// replaces. Without a builder those sessions answer from the ODBC catalog functions.
// Thread-safe; sessions read it on every request.
MetaInfoSqlBuilder SetOracleMetaInfoSqlBuilder(MetaInfoSqlBuilder builder);

namespace odbc {

// The ODBC-relevant keys of a definition: DriverID, ODBCDriver, DataSource, Server, Database,
// User_Name, Password, OSAuthent, ODBCAdvanced, Encrypt, TrustServerCertificate,
// ApplicationName, Workstation.
OdbcConnectParams OdbcConnectParamsOf(const ConnectionDefinition& def);

// The version integer a*100000000 + b*1000000 + c*10000 + d*100 + e of a release text
// "a.b.c.d.e" (fewer parts count as 0; text after the numbers is ignored; a part after the first
// with more than two digits counts as 99, so "10.50.6000.34" stays below "11").
uint64_t VersionNumber(std::string_view text);

// The query of the session's own schema on SQL Server of `server_version` (as VersionNumber):
// SCHEMA_NAME() came with 2005 (9); before it a name's schema is its owner, the database user.
std::string SqlServerSchemaQuery(uint64_t server_version);

struct ConnectionState;

// One ODBC session. Statements it prepares borrow it and must go before it. Used by one thread
// at a time, except Cancel, which another thread may call while a statement runs.
class OdbcConnection : public DriverConnection {
 public:
  // Connects with a complete ODBC connection string (never shown in messages: it holds the
  // password). `system` chooses the meta-information road.
  // login_timeout_s 0 leaves the driver's default. `sqlite_file`: the driver is the SQLite
  // driver on a file (ConnectionState::sqlite_file). Throws DacError.
  OdbcConnection(const std::string& odbc_connection_string, DatabaseSystem system,
                 int login_timeout_s = 0, bool sqlite_file = false);
  ~OdbcConnection() override;

  std::unique_ptr<DriverStatement> Prepare(const DriverSql& sql) override;
  std::unique_ptr<DriverStatement> PrepareProc(const std::string& name,
                                               const std::vector<Param>& params) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  ServerInfo Info() override;
  void MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows) override;
  bool Ping() override;
  void SetCommandTimeout(uint32_t ms) override;

  void Cancel() override;
  bool InTransaction() const;
  // The server's product name as the driver reports it ("Microsoft SQL Server", "Oracle").
  const std::string& DbmsName() const;
  // The ODBC driver's file or name as the driver manager reports it.
  const std::string& DriverName() const;

 private:
  std::shared_ptr<ConnectionState> state_;
};

}  // namespace odbc
}  // namespace lorvik::dac
