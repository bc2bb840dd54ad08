// A database connection: definition, open/close, hooks, transactions, server facts,
// lost-connection handling and quick statement helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dac/conn_def.h"
#include "platform/dac/driver.h"
#include "platform/dac/error.h"
#include "platform/dac/mem_table.h"

namespace lorvik::dac {

// Meta-information rows shared with the connection's cache (see GetCachedMetaInfoRows).
struct MetaInfoRows {
  const std::vector<FieldDef>* fields = nullptr;  // MetaInfoColumns of the kind asked
  std::shared_ptr<const std::vector<Row>> rows;   // RECNO numbered from 1; never null
  int FieldIndex(const std::string& name) const;   // -1 for none
};

// Time-out value meaning "no limit".
constexpr uint32_t kUnlimitedTimeout = 0xFFFFFFFFu;

// What to do after a lost connection was detected.
enum class RecoverAction {
  kDefault,  // reconnect when AutoReconnect is on, else fail
  kFail,     // pass the error on
  kRetry,    // reconnect and run the statement once more
  kOffline,  // close the connection and pass the error on
};

// Something that holds driver statements of a connection and must drop them before the
// connection closes (commands, queries). Internal to the layer.
class ConnectionClient {
 public:
  virtual void ConnectionClosing() = 0;

 protected:
  ~ConnectionClient() = default;
};

// One logical connection. Not thread-safe: use it (and its commands) from one thread at a
// time. Commands and queries keep a plain pointer to it: destroy them first, or Close.
class Connection {
 public:
  Connection();
  // Same as Connection() then SetConnectionString; throws DacError on a bad string.
  explicit Connection(const std::string& connection_string);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // --- name: connections register their names process-wide (see IsNameInUse).
  void SetName(const std::string& name);
  const std::string& Name() const { return name_; }
  // True when a living connection carries this name (without regard to case). Thread-safe.
  static bool IsNameInUse(const std::string& name);

  // --- definition
  ConnectionDefinition& Params() { return params_; }
  const ConnectionDefinition& Params() const { return params_; }
  // Replaces the parameters; throws DacError (kOther) when text does not parse (then the
  // parameters are unchanged).
  void SetConnectionString(const std::string& text);
  std::string ConnectionString() const { return params_.ToString(); }
  const std::string& DriverID() const { return params_.DriverID(); }

  // --- opening
  // Runs BeforeConnect, opens the driver session, reads the server facts, runs AfterConnect.
  // Does nothing when already open. Throws DacError: unknown DriverID, "PG", a missing file
  // (kObjectMissing), an unreachable server; the connection then stays closed.
  void Open();
  // Drops every open statement of the connection's commands, rolls back an open
  // transaction and closes the session. Never throws.
  void Close();
  bool Connected() const { return driver_ != nullptr; }
  // Kept for callers that set it; this layer never prompts.
  void SetLoginPrompt(bool on) { login_prompt_ = on; }
  bool LoginPrompt() const { return login_prompt_; }
  // Update option "read-only": queries of the connection refuse to write their edits (Post and
  // Delete throw DacError kOther); statements sent directly are not affected. Off by default.
  void SetUpdatesReadOnly(bool on) { updates_read_only_ = on; }
  bool UpdatesReadOnly() const { return updates_read_only_; }
  std::function<void(Connection&)> BeforeConnect;
  std::function<void(Connection&)> AfterConnect;

  // --- command time-out in milliseconds for statements without their own (kUnlimitedTimeout
  // = no limit, the default).
  uint32_t CommandTimeout() const { return command_timeout_; }
  void SetCommandTimeout(uint32_t ms);

  // --- transactions. StartTransaction inside an open transaction throws DacError (kOther);
  // Commit/Rollback without one throw as well. A lost connection ends the transaction.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return in_transaction_; }

  // --- server facts (read at Open; 0 / "" while closed).
  uint64_t ServerVersion() const { return info_.server_version; }
  uint64_t ClientVersion() const { return info_.client_version; }
  const std::string& CurrentCatalog() const { return info_.catalog; }
  const std::string& CurrentSchema() const { return info_.schema; }
  const std::string& CurrentUser() const { return info_.user; }
  // The driver's reserved words, comma-separated ("" when it has none).
  const std::string& DriverKeywords() const { return info_.keywords; }
  // All the driver said at Open, the name rules of its identifiers among them.
  const ServerInfo& DriverInfo() const { return info_; }
  // The system of the server: as the driver reports it, else as the DriverID names it.
  DatabaseSystem System() const {
    // system: the data-access layer lies below the dialect records; here it learns which system it is
    return !IsSystem(info_.system, DatabaseSystem::kUnknown) ? info_.system : params_.System();
  }

  // --- lost connection. When a statement fails with kConnectionLost, OnLost runs, then
  // OnRecover may choose an action; on a successful reconnect OnRestored runs and the statement
  // is run once more.
  std::function<void(Connection&)> OnLost;
  std::function<void(Connection&)> OnRestored;
  std::function<void(Connection&, const DacError&, RecoverAction&)> OnRecover;
  bool AutoReconnect = false;
  // True while the session answers. A session that stopped answering is handled as lost
  // (OnLost, OnRecover ...); never throws.
  bool Ping();

  // --- quick statements (SQL sent as written, :NAME markers bound from params by position of
  // first appearance). Return rows affected (-1 unknown); throw DacError.
  int64_t ExecSQL(const std::string& sql, const std::vector<Value>& params = {});
  // First column of the first row, NULL when no row; throws DacError.
  Value ExecSQLScalar(const std::string& sql, const std::vector<Value>& params = {});

  // --- meta-information: a fresh table in the layout of MetaInfoColumns(req.kind), RECNO
  // numbered from 1; the caller owns it. Throws DacError (also when closed).
  std::unique_ptr<MemTable> GetMetaInfo(const MetaInfoRequest& req);
  // The same through the connection's meta-information cache, for the kinds that describe one
  // object: columns, indexes, index and primary-key columns (and keys), procedures of a
  // package, procedure arguments, result-set and table-type columns. The rows of one question
  // (kind, catalog, schema, base object, object, overload; a name compared without regard to
  // case unless quoted) come from the server once and stay until RefreshMetaInfoCache, also
  // across Close; req.wildcard then narrows them (LIKE, without regard to case) on the kind's
  // name column. Other kinds (catalogs, schemas, tables, packages, procedure lists,
  // sequences) are read anew each time. Throws DacError.
  std::unique_ptr<MemTable> GetCachedMetaInfo(const MetaInfoRequest& req);
  // The rows GetCachedMetaInfo would return, read where the cache holds them (no table, no copy
  // of a whole list): for readers that only walk the answer.
  MetaInfoRows GetCachedMetaInfoRows(const MetaInfoRequest& req);
  // A name written in SQL as the catalog holds it, the form GetMetaInfo compares: on Oracle a
  // bare name upper-cased and a quoted one unquoted; elsewhere as given.
  std::string CatalogNameOf(const std::string& name) const;
  // True when the server takes two names as its catalog lists them for one: on Oracle only as
  // written (CatalogNameOf gives the held form), on the embedded engine by ASCII letters, elsewhere
  // by the simple case folding of the case rule ("LÄNGE" is "länge"), on SQL Server with ß, æ, œ for ss, ae, oe.
  bool SameCatalogName(std::string_view a, std::string_view b) const;
  // Drops cached rows: all of them for an empty name; else those whose table, package or
  // procedure is the name's last part (compared as above). Call it after changing a structure
  // through this connection when its lists are asked again.
  void RefreshMetaInfoCache(const std::string& name = {});
  // Name lists; pattern is a LIKE wildcard ("" = all), read as the server reads a name (on Oracle
  // a bare pattern in upper case, a quoted one exactly). Tables are read each time; fields, key
  // fields and indexes come through the cache.
  std::vector<std::string> GetTableNames(const std::string& pattern = {},
                                         TFDPhysTableKinds kinds = (1u << tkTable) |
                                                                   (1u << tkView));
  std::vector<std::string> GetFieldNames(const std::string& table,
                                         const std::string& pattern = {});
  std::vector<std::string> GetKeyFieldNames(const std::string& table);
  std::vector<std::string> GetIndexNames(const std::string& table);

  // --- for commands of the layer.
  // The open driver session; throws DacError (kOther) "not connected" when closed.
  DriverConnection& driver();
  void Attach(ConnectionClient* client);
  void Detach(ConnectionClient* client);
  // Runs fn; when it fails with a lost connection, runs the recovery and, when the
  // connection came back, fn once more. Other errors pass unchanged.
  void RunWithRecovery(const std::function<void()>& fn);

 private:
  void CloseDriver();

  std::string name_;
  ConnectionDefinition params_;
  std::unique_ptr<DriverConnection> driver_;
  ServerInfo info_;
  std::vector<ConnectionClient*> clients_;
  // Meta-information cache: rows of one question under its key (see GetCachedMetaInfo).
  struct MetaCacheEntry {
    MetaInfoRequest req;  // the names folded for comparison
    std::shared_ptr<const std::vector<Row>> rows;  // shared with the lists handed out
  };
  // The meta-information rows of req, RECNO numbered from 1.
  std::vector<Row> ReadMetaInfo(const MetaInfoRequest& req);
  // The driver's rows of req, where an unqualified table name reaches what a statement's does.
  std::vector<Row> ReadReachedMetaInfo(const MetaInfoRequest& req);
  std::vector<Row> ReadDriverMetaInfo(const MetaInfoRequest& req);
  // The whole cached list of req's question, read from the server when missing or empty.
  std::shared_ptr<const std::vector<Row>> MetaCacheRows(const MetaInfoRequest& req);
  std::map<std::string, MetaCacheEntry> meta_cache_;
  uint32_t command_timeout_ = kUnlimitedTimeout;
  bool in_transaction_ = false;
  bool login_prompt_ = false;
  bool updates_read_only_ = false;
  int recovery_depth_ = 0;
};

}  // namespace lorvik::dac
