// One open SQLite file of the embedded driver: the handle, its side catalog of declared
// Access types, the Access DDL that needs table rebuilds, and the catalog answers.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dac/sqlite/access_sql.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/driver.h"
#include "platform/dac/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lorvik::dac {

// DacError for an SQLite result code, with the kind and SQLSTATE derived from it.
DacError SqliteError(sqlite3* db, int rc, const std::string& context);

// Owns a prepared statement and finalizes it.
struct StmtFinalizer {
  void operator()(sqlite3_stmt* st) const;
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Prepares one statement; throws DacError naming the SQL when SQLite refuses it, so that no
// caller goes on with a null statement.
StmtPtr PrepareStmt(sqlite3* db, const std::string& sql, unsigned flags = 0,
                    const char** tail = nullptr);

// Used by one thread at a time (its driver connection's).
class SqliteSession {
 public:
  // Opens an existing file; throws DacError (see OpenSqliteConnection).
  static std::unique_ptr<SqliteSession> Open(const ConnectionDefinition& def);
  ~SqliteSession();

  sqlite3* db() const { return db_; }
  const std::string& path() const { return path_; }

  // Runs SQL without results; throws DacError.
  void Exec(const std::string& sql);
  // Starts the time-out clock of the next statement.
  void BeforeStatement();
  void SetTimeout(uint32_t ms) { timeout_ms_ = ms; }
  bool Ping();

  // Types a result column from its declared type (and the side catalog for table columns).
  void DescribeDeclaredColumn(const std::string& table, const std::string& column,
                              const std::string& decl, ColumnDesc& out);

  // Runs an Access DDL statement; everything or nothing (a failed rebuild rolls back).
  void RunDdl(const AccessDdl& ddl);
  // A table created inside a transaction without its key waits for the next statement: when
  // that adds its key, the table is made with the key at once instead of being rebuilt. Any
  // other use of the session makes the waiting table first (done by the driver's entry points).
  void MakePendingTable();
  // A transaction that ends without commit takes the waiting table with it.
  void DropPendingTable();

  // Inside a transaction begun by the driver, the counter triggers of new tables are made as
  // TEMP triggers (they act the same for this session) and go into the file when it commits,
  // after the transaction's indexes: the schema is then in the order a compaction writes it.
  void DeferCounterTriggers(bool on);
  // Moves the waiting counter triggers into the file (all or none); runs before COMMIT.
  void StoreCounterTriggers();
  // After a statement: when SQL ended the transaction itself, the triggers a commit kept in the
  // session go into the file now, and a rollback took them away.
  void SettleCounterTriggers() {
    if (defer_counter_triggers_ || !deferred_triggers_.empty()) SettleEndedTransaction();
  }

  // A statement of fixed text prepared once per session (reset, bindings cleared); for the
  // side catalog's writes, which every table of a creation makes.
  sqlite3_stmt* Prepared(const std::string& sql);

  // Catalog answers in the meta-information layouts (RECNO left NULL).
  void MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows);

  int64_t last_identity = 0;
  bool has_identity = false;
  // Rows inserted since the identity was last asked for: the newest row per table, newest last.
  // The identity is read from them when asked, so the file needs no function of ours and a
  // plain sqlite3 can insert into it.
  std::vector<std::pair<std::string, int64_t>> inserted;

 private:
  SqliteSession() = default;
  friend class DdlRunner;
  struct PendingTable;
  std::shared_ptr<PendingTable> pending_;
  struct DeferredTrigger {
    std::string name;
    std::string sql;  // the statement that makes it in the file
  };
  void SettleEndedTransaction();
  std::unordered_map<std::string, StmtPtr> prepared_;
  bool defer_counter_triggers_ = false;
  std::vector<DeferredTrigger> deferred_triggers_;
  struct Impl;
  // The index list of the table last asked about, while the schema stays the same: the update
  // script asks the fields of a table's indexes one by one, and SQLite builds an index list
  // statement of one step per index each time it is asked.
  struct IndexList {
    struct Entry {
      std::string name;  // SQLite's
      bool key;          // the primary key's
    };
    // SQLite prepares it anew after any change of the schema (by this session or another,
    // undone ones included): while it was not, the list still holds.
    StmtPtr schema_probe;
    bool valid = false;
    std::string table;
    std::vector<Entry> entries;                    // by name
    std::multimap<std::string, size_t> by_name;  // upper-case name: place in entries
    std::vector<size_t> keys;                      // places of the key
  };
  std::shared_ptr<IndexList> index_list_;
  const IndexList& IndexesOf(const std::string& table);
  sqlite3* db_ = nullptr;
  std::string path_;
  uint32_t timeout_ms_ = 0xFFFFFFFFu;
  std::chrono::steady_clock::time_point deadline_{};
  bool timed_ = false;
  friend int ProgressHandler(void*);
};

}  // namespace lorvik::dac
