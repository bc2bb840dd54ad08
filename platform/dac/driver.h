// The driver interface: what a physical driver (embedded file database, ODBC, test driver)
// implements, and the process-wide registry that maps a DriverID to a driver.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dac/conn_def.h"
#include "platform/dac/data_types.h"
#include "platform/dac/value.h"

namespace lorvik::dac {

// Description of one result column.
struct ColumnDesc {
  std::string name;
  TFDDataType data_type = dtUnknown;
  TFDDataAttributes attributes = caAllowNull | caSearchable;
  int size = 0;       // characters or bytes; 0 when unbounded or not applicable
  int precision = 0;
  int scale = 0;
  std::string type_name;     // the database's own type text ("TEXT", "COUNTER" ...)
  std::string origin_table;  // table the column comes from, when the driver knows it
  std::string origin_column;
};

enum class ParamDirection { kInput = 1, kOutput = 2, kInputOutput = 3, kResult = 4 };

// A statement parameter. For NULL values data_type tells the driver what NULL to bind.
struct Param {
  std::string name;  // without the colon, as written in the SQL
  Value value;
  TFDDataType data_type = dtUnknown;
  ParamDirection direction = ParamDirection::kInput;
  int size = 0;
};

// SQL as handed to a driver: the caller's text (sent as written: no macro or escape
// processing) and the same text with each :NAME marker replaced by "?".
struct DriverSql {
  std::string text;
  std::string native;
  std::vector<std::string> param_names;  // one per "?" of native, in order
};

// A prepared statement of one driver connection; used by one thread at a time.
class DriverStatement {
 public:
  virtual ~DriverStatement() = default;
  // Runs the statement with params (one per marker, in order; a stored procedure writes its
  // output values back). Returns true when a result set is open for Fetch. Throws DacError.
  virtual bool Execute(std::vector<Param>& params) = 0;
  // Columns of the open result set (empty before Execute or without a result set).
  virtual const std::vector<ColumnDesc>& Columns() const = 0;
  // Next row into row (resized to the column count); false at the end. Throws DacError.
  virtual bool Fetch(std::vector<Value>& row) = 0;
  // Rows changed by the last Execute of an INSERT, UPDATE or DELETE; -1 when unknown.
  virtual int64_t RowsAffected() const = 0;
  // Drops the open result set; the statement may be executed again.
  virtual void CloseCursor() {}
};

// Server facts a connection reports after connecting.
struct ServerInfo {
  uint64_t server_version = 0;  // a*100000000 + b*1000000 + c*10000 + d*100 + e
  uint64_t client_version = 0;
  std::string catalog;  // current catalog (database) name
  std::string schema;   // current schema
  std::string user;     // current user
  std::string keywords;  // the driver's reserved words, comma-separated ("" when none)
  // What an ODBC driver says of its names; empty or 0 where the driver does not say.
  std::string driver_name;       // the driver's file name (SQL_DRIVER_NAME)
  std::string identifier_quote;  // SQL_IDENTIFIER_QUOTE_CHAR
  int identifier_case = 0;       // SQL_IDENTIFIER_CASE: 1 upper, 2 lower, 3 sensitive, 4 mixed
  std::string collation;         // SQL Server: the server's collation name
  // The server's system where the driver learns it from the server (ODBC: the product it names);
  // kUnknown where the DriverID tells it.
  DatabaseSystem system = DatabaseSystem::kUnknown;
};

// A meta-information question. Empty names mean "any"; wildcard is a LIKE pattern on the
// object column of the kind (TABLE_NAME for tables, COLUMN_NAME for columns ...).
struct MetaInfoRequest {
  TFDPhysMetaInfoKind kind = mkTables;
  std::string catalog;
  std::string schema;
  std::string base_object;  // table of columns/indexes/keys, package of procedures
  std::string object;       // index, key, procedure name; of a table list, the one table (where known)
  std::string wildcard;
  TFDPhysObjectScopes scopes = kAllObjectScopes;
  TFDPhysTableKinds table_kinds = (1u << tkTable) | (1u << tkView);
  int overload = 0;
};

// Whether the Oracle client stops a statement at its time-out itself (true from program start).
// Read at every statement start: false makes the layer stop Oracle statements itself. A plain
// process-wide flag without a lock, changed only around whole operations.
extern bool g_oracle_native_timeout;

// One open physical session. Owned by a Connection; used by one thread at a time.
class DriverConnection {
 public:
  virtual ~DriverConnection() = default;

  // Prepares sql; the statement borrows the connection and must be destroyed before it.
  // Throws DacError (syntax, missing object ...).
  virtual std::unique_ptr<DriverStatement> Prepare(const DriverSql& sql) = 0;
  // Prepares a call of a stored procedure with these parameters. Default: throws (kOther).
  virtual std::unique_ptr<DriverStatement> PrepareProc(const std::string& name,
                                                       const std::vector<Param>& params);

  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;

  virtual ServerInfo Info() = 0;

  // Fills rows with the answer in the layout of MetaInfoColumns(req.kind) (RECNO left NULL;
  // the layer numbers the rows). Throws DacError.
  virtual void MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows) = 0;

  // True while the session answers; never throws.
  virtual bool Ping() = 0;

  // Execution time-out for later statements, in milliseconds; 0xFFFFFFFF means unlimited.
  virtual void SetCommandTimeout(uint32_t /*ms*/) {}

  // Asks the server to stop the statement that runs now; the only call another thread may make
  // while the session works. Does nothing when none runs or the driver cannot cancel. Never
  // throws.
  virtual void Cancel() {}
};

// Opens a session for a definition whose DriverID names this driver. Throws DacError
// (kObjectMissing for a missing database file, kConnectionLost when the server cannot be
// reached, kOther for bad parameters).
using DriverFactory =
    std::function<std::unique_ptr<DriverConnection>(const ConnectionDefinition& def)>;

// The physical drivers behind the built-in DriverIDs: "MSAcc" opens the embedded file database
// (or ODBC when the definition names an ODBCDriver or DataSource), "MSSQL" and "Ora" open ODBC.
// Each driver library provides itself when a program links it (its CMake target makes the linker
// keep the providing object); a DriverID whose driver is missing fails to open, naming it.
enum class PhysicalDriver { kEmbedded, kOdbc };
void ProvidePhysicalDriver(PhysicalDriver which, DriverFactory factory);

// Registers (or replaces) the driver of a DriverID (compared without regard to case) and returns
// the factory it replaced (empty when none), so that a test can put it back. Thread-safe.
// "MSAcc", "MSSQL", "Ora" (see above) and "PG" (known by name, fails when opened) are built in.
DriverFactory RegisterDriver(const std::string& driver_id, DriverFactory factory);
// Removes a registration; a built-in driver is then back in force. Thread-safe.
void UnregisterDriver(const std::string& driver_id);
// The factory of a DriverID; throws DacError (kOther) "Unknown DriverID" when none. Thread-safe.
DriverFactory FindDriver(const std::string& driver_id);

// Registers a driver for the lifetime of the object and restores the previous one after it;
// meant for tests that plug a test driver in for "MSSQL" or "Ora".
class ScopedDriver {
 public:
  ScopedDriver(std::string driver_id, DriverFactory factory);
  ~ScopedDriver();
  ScopedDriver(const ScopedDriver&) = delete;
  ScopedDriver& operator=(const ScopedDriver&) = delete;

 private:
  std::string id_;
  DriverFactory previous_;
};

}  // namespace lorvik::dac
