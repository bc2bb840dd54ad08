// The connection class of the system: a data-access connection that opens a database by its
// role from the program ini file, a .UDL file, an OLE DB string or a data-access string, with
// the write test, the encrypted-column list, the Access lock limit and the offline state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_roles.h"
#include "db/order_list.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"

namespace lorvik {

enum TLORVIKDBType { qdbtTextDB, qdbtConfigDB, qdbtDataDB, qdbtGlobalConfigDB };

// The exception types of a lost-connection report. The event carries the exception's message
// for every type but kDBExcClosing and kDBExcUnclassified (the OLE text for kDBExcOle).
inline constexpr int kDBExcLost = -3;          // a probe failed: the database is gone
inline constexpr int kDBExcUnclassified = -2;  // becomes kDBExcOle or kDBExcDatabase when it is one
inline constexpr int kDBExcClosing = -1;
inline constexpr int kDBExcOther = 0;
inline constexpr int kDBExcDatabase = 1;
inline constexpr int kDBExcOle = 2;

class DADIREZOZAdavizerovBase;

// Lost-connection handler: (connection, which database, message, lost (true) or restored).
using TDatabaseExceptionEvent = std::function<void(
    DADIREZOZAdavizerovBase* Sender, TLORVIKDBType WhichDP, const std::string& ExceptionMessage,
    bool DatabaseLost)>;

// Receiver of the layer's lost, restored and recover notifications; the base does nothing.
class TConnTXTModulBasis {
 public:
  virtual ~TConnTXTModulBasis() = default;
  virtual void ConnectionLost(DADIREZOZAdavizerovBase* Sender);
  virtual void ConnectionRestored(DADIREZOZAdavizerovBase* Sender);
  virtual void ConnectionRecover(DADIREZOZAdavizerovBase* ASender, const dac::DacError& AException,
                                 dac::RecoverAction& AAction);
};

// Results of OpenDB.
inline constexpr int kOpenDBNoDatabase = -5001;
inline constexpr int kOpenDBNoSqlServerDriver = static_cast<int>(0x80040E53u);
inline constexpr int kOpenDBNoWritePermission = static_cast<int>(0x80040E02u);

// The state the query wrappers share with their connection. Not thread-safe.
class DADIREZOZAdavizerovBase : public dac::Connection {
 public:
  DADIREZOZAdavizerovBase() = default;
  ~DADIREZOZAdavizerovBase() = default;

  [[nodiscard]] const std::string& UDLConnectionString() const { return FUDLConnectionString; }
  virtual void SetUDLConnectionString(const std::string& value) { (void)value; }

  std::string FUDLConnectionString;
  TOrderList ServerOrderList;   // encrypted columns of the connected SQL Server database
  bool ColumnEncryption = false;
  uint8_t SniperError = 0;      // consecutive Oracle reconnects of the query wrapper
};

// One connection to a database of the system. Used from the thread that created it.
class DADIREZOZAdavizerov : public DADIREZOZAdavizerovBase {
 public:
  DADIREZOZAdavizerov();
  ~DADIREZOZAdavizerov();

  // Opens the database of role DB_Type (text, configuration, data, central or local reporting,
  // monitoring, global configuration). With FDDBConnStr given it connects with exactly
  // that string; otherwise the connection comes from Connect_String, or the role's keys of the
  // program ini (p_Ini_FilePath) and the named connections of FD_Ini_File. Returns 0,
  // -1 (nothing to connect to, or an error: see ErrorCode), kOpenDBNoDatabase,
  // kOpenDBNoSqlServerDriver or kOpenDBNoWritePermission (connection closed for those).
  [[nodiscard]] int OpenDB(const std::string* p_Ini_FilePath, const std::string& FD_Ini_File, DBRole DB_Type,
                           bool Debug_Mode, const std::string& Connect_String, const std::string& FDDBConn,
                           const std::string& FDDBConnStr);
  // 0, or 1 when closing failed.
  [[nodiscard]] int CloseDB();
  // Writes the named connection (or .UDL path) in use back to the role's key of the program
  // ini (the roles from text to monitoring). 0, or -1 when writing failed.
  [[nodiscard]] int SaveConnection(const std::string* p_Ini_FilePath);

  using dac::Connection::ExecSQL;
  // Runs a statement (ORDER BY filtered on encrypted columns). Returns 0; throws dac::DacError
  // (so the result tells nothing and may be left).
  int ExecSQL(const std::string& ASQL, bool AIgnoreObjNotExists);
  // Opens a query for the statement and hands it to AResultSet (also when opening throws);
  // returns its record count.
  int ExecSQL(const std::string& ASQL, std::unique_ptr<dac::Query>& AResultSet);
  void Execute(const std::string& CommandStr) { ExecSQL(CommandStr, false); }
  void BeginTrans() { StartTransaction(); }
  void CommitTrans() { Commit(); }
  void RollbackTrans() { Rollback(); }

  // The write test of the configuration database (true at once for other roles).
  [[nodiscard]] bool CheckSchreibberechtigung(DBRole DB_Type);

  // Offline state.
  [[nodiscard]] bool CheckDBOffline() const { return fDBOffline; }
  // True when the database answers a probe query; false when offline or the probe fails.
  [[nodiscard]] bool CheckDatabaseAvail();
  // Marks the connection offline after a failure unless the database still answers; fires the
  // lost-connection event first. kDBExcUnclassified classifies `e`; e may be null.
  void SetDBOffline(int exceptionType, const std::exception* e);
  void SetDBOfflineonly() { fDBOffline = true; }
  void SetDBOnline() { fDBOffline = false; }
  void FireConnectionLostEvent(int exceptionType, const std::exception* e, bool Restored);
  // Set by the program that watches its connections (nil: the loss is only marked offline).
  TDatabaseExceptionEvent OnDatabaseConnectionLostEvent;

  // Connect hooks (installed by the constructor).
  void BeforConn();
  void AfterConn();

  [[nodiscard]] bool ColumnIsEncrypted(const std::string& Table, const std::string& Column) const;
  // Access lock limit (only for "MSAcc", where the embedded driver ignores the option).
  void SetMaxLockACC(int max);
  void ReSetMaxLockACC(int max);
  // Keep-alive of an Oracle session; errors are ignored.
  void Proc_RefreshORA();

  void SetUDLConnectionString(const std::string& value) override;
  // Sets the parameters from an OLE DB string; false (nothing changed) for an unknown provider.
  [[nodiscard]] bool ApplyOleDBConnectionString(const std::string& Value, const std::string& Name);
  // The same from the string read already (tolerantly, as an OLE DB string reads).
  [[nodiscard]] bool ApplyOleDBConnection(const dac::ConnectionDefinition& OleDB, const std::string& Name);
  void ReadODBCAdvanced();
  void WriteODBCAdvanced();
  void DetermineDatabaseType();

  // Command time-out in milliseconds.
  [[nodiscard]] uint32_t CommandTimeOut() const { return CommandTimeout(); }
  void SetCommandTimeOut(uint32_t ms) { SetCommandTimeout(ms); }
  [[nodiscard]] DBRole GetDB_Type() const { return FDB_Type; }

  // First column of every row of a statement, as text.
  [[nodiscard]] std::vector<std::string> QueryStrings(const std::string& sql);

  DBRole FDB_Type = DBRole::kNone;
  std::string fIniFilePath;
  std::string F_FD_Ini_File;
  bool fDebugMode = false;
  std::string fConnectionString;
  bool fDBOffline = false;
  std::vector<std::string> ODBCAdv;  // working copy of the ODBC advanced options, in their order
  std::string UDLFileName;
  std::string ErrorCode;
  bool DBValEx = false;
  bool DBOffLine = false;
  std::string ConnectionStringBeforeConnect;
  bool OrigConnectionIsUdl = false;
  std::string FDConnectionIniEntry;
  TConnTXTModulBasis* ConnTXTModul = nullptr;  // not owned
  int DBIDENT = 0;
  dac::DatabaseSystem DatabaseType = dac::DatabaseSystem::kUnknown;
  bool GLOBAL = false;

 private:
  void ReadOrCreateDBIDENT();
  [[nodiscard]] bool HasODBCAdv(const std::string& entry) const;
};

// What ReadDBConnectionFromIni resolves for a role. Each connection text is read once, where it is
// found; what follows uses the parsed form.
struct DBConnectionFromIni {
  std::string UDLFileName;
  std::string FDDBConnStr;
  // FDDBConnStr read (strictly); nullopt when it is empty or does not read (FDDBConnError says why).
  std::optional<dac::ConnectionDefinition> FDDBConn;
  std::string FDDBConnError;
  std::string FDDBConnName;
  bool OrigConnectionIsUdl = false;
  std::string FDConnectionIniEntry;
  std::string ConnectionStringBeforeConnect;
  std::string UdlString;
  // UdlString read (tolerantly, as an OLE DB string reads), its stored password filled in.
  dac::ConnectionDefinition Udl;
  bool DBValEx = false;
  std::string DB_name;
};
// Resolves the connection of a role from the ini files (or Connect_String). Errors end it
// silently with what was resolved so far.
void ReadDBConnectionFromIni(const std::string* p_Ini_FilePath, DBRole DB_Type,
                             const std::string& FD_Ini_File, const std::string& Connect_String,
                             const std::string& FDDBConn, DBConnectionFromIni& out);

// The ini keys of a role in section SYSTEM; false for a role without keys.
struct DBRoleKeys {
  DBRole role;
  const char* database_key;
  const char* database_default;
  const char* connection_key;
  const char* named_connection_key;
};
[[nodiscard]] const DBRoleKeys* FindDBRoleKeys(DBRole role);

// The OLE DB init string stored in a .UDL file (UTF-16 or UTF-8 text); "" when it cannot be read.
[[nodiscard]] std::string ReadUDLConnectionString(const std::string& FileName);
// The Jet OLE DB string for an Access file.
[[nodiscard]] std::string GetJetConnectionString(const std::string& FileName, bool ReadOnly);
// The string with its Password entry as "XXXXXX"; the input when it cannot be read.
[[nodiscard]] std::string MaskConnectionStringPassword(const std::string& ConnStr);
// An OLE DB string whose password is stored enciphered in its extended properties, with the
// password filled in; any other string unchanged.
[[nodiscard]] std::string ResolveConnectionStringPassword(const std::string& ConnStr);
// The same on a parsed definition: a stored password is filled in (true), anything else stays
// (false).
bool ResolveConnectionPassword(dac::ConnectionDefinition& Definition);
// Base, or Base followed by 1, 2, ... until no living connection has the name.
[[nodiscard]] std::string GetUniqueConnectionName(const std::string& Base);
// A new connection named after NameBase, set up from UDLString (an OLE DB string) or
// ConnectionString, connected unless DoNotConnect or both are empty. The caller owns it.
// Throws dac::DacError when connecting fails.
[[nodiscard]] std::unique_ptr<DADIREZOZAdavizerov> CreateDBConnection(const std::string& ConnectionString,
                                                                      const std::string& NameBase,
                                                                      const std::string& UDLString, int LoginTimeout,
                                                                      bool DoNotConnect);
// Product numbers and the mode code (the letter "F") that choose the data-database role.
constexpr int kProductOpeningRole4 = 64658;
constexpr int kProductOpeningRole5 = 69517;  // also opens the central reporting database
constexpr int kModeCodeF = 70;
// The role with which the data-database session opens.
[[nodiscard]] DBRole ChooseDataDBRole(bool UseReportingDB, int ProductNumber, int ModeCode, DBRole RequestedRole);

// The process-wide lock the configuration database takes around freeing its user connection.
[[nodiscard]] std::recursive_mutex& DBConnectionLock();

// Whether a usable SQL Server ODBC driver is installed, asked by OpenDB for the data roles; by
// default the ODBC layer's driver list. Tests replace it.
std::function<bool()>& SqlServerDriverProbe();

// Where OpenDB shows its diagnostic text in debug mode; without a handler it goes to stderr.
void SetDBDebugMessageHandler(std::function<void(const std::string&)> handler);

}  // namespace lorvik
