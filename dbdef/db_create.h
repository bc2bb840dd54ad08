// Creation of a database of one of the five kinds from its built-in definition: the Access file
// or the server connection, every valid table with key, indexes and starting rows, then the
// constraints, procedures and sequences, and on Access the column step and the compaction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/progress.h"
#include "db/db_caches.h"
#include "db/db_log.h"
#include "db/ddl_table.h"
#include "db/sql_dialect.h"
#include "platform/dac/sqlite/access_service.h"

namespace lorvik {

struct system_rec_t;
class DADIREZOZAdavizerov;
namespace dac {
struct AccessStorageFaults;
}
class TDB_XML;
class TTableName;

enum class TOperationType { otArchivate, otCopy, otReload, otActivateOnly };

// Kind code of a kind name for creation: "TEXT" 1, "CONFIG" 2, "DATA" 3, "CACHE" 21, else 6.
[[nodiscard]] int32_t DBUsageOfKindName(const std::string& kindName);
// Kind name of a kind code: 1 "TEXT", 2 "CONFIG", 3 "DATA", 21 "CACHE", else "MONITORING".
[[nodiscard]] std::string KindNameOfDBUsage(int32_t dbUsage);

// The Jet OLE DB string of an Access file, as the connection layer reads it.
[[nodiscard]] std::string JetConnectionString(const std::string& fileName);

// The generator of a copied table: "GEN_" + its name, in at most 30 bytes as CutObjectName makes
// it (a longer name keeps its start and ends with a tag of the whole).
[[nodiscard]] std::string CopyGeneratorName(const std::string& TableName);

// Result codes.
inline constexpr int32_t kCreateNotConnected = 223;
inline constexpr int32_t kCreateUnusable = -33;

// Not thread-safe; one object per creation: create, connect, CreateTables, destroy.
class TDB_Create {
 public:
  // Definition mode when Vandrel_db (a kind name) is given; otherwise copy mode, which takes
  // the tables' structure from the database of the connection string Lorvikconnect (opened
  // here; when it does not open, every copy step fails with -1 and a log line). `storage` is a
  // test's failure seam for the syncs and the compaction of a new Access file (not owned; it
  // outlives the object); programs pass none.
  TDB_Create(system_rec_t* p_system_rec_in, const std::string& Lorvikconnect, int32_t DBUsage_in,
             TOperationType OperationType_in, ProgressBar* Progress_in, ProgressLabel* Progress_LABEL_in,
             bool UnicodeColumns, const std::string& LogFileName_in, bool MerkmIstBreit_in,
             const std::string& Vandrel_db, ProgressBar* ProgressD_in, dac::AccessStorageFaults* storage = nullptr);
  ~TDB_Create();
  TDB_Create(const TDB_Create&) = delete;
  TDB_Create& operator=(const TDB_Create&) = delete;

  // Opens the destination (an OLE DB string when udl, else a data-access string) and, in
  // definition mode, unpacks the definition. 0; 223 for an OLE DB string of an unknown provider.
  // Throws when the destination does not open. The connection reports a lost session to the
  // system record's receiver.
  [[nodiscard]] int32_t getProps(bool udl, const std::string& orgdest, const std::string& udlFN);
  // Starts a new Access file (".MDB" appended to a name without extension) and connects. The
  // file is built under a hidden temporary name in the destination folder and gets its name
  // only from FinishAccessDatabase. -33 (with the reason in the log) for another extension, a
  // name that exists in any form (file, folder, device, link, dangling link) or a missing
  // folder; all of them are left untouched. -1 on an error.
  [[nodiscard]] int32_t CreateAccessDatabase(const std::string& FileName);
  // The same for the Access file named by the Database parameter of the caller's connection,
  // which is then opened and used for the whole creation (not owned; must outlive this object).
  [[nodiscard]] int32_t CreateAccessDatabase(DADIREZOZAdavizerov& Connection);
  // Ends an Access creation: with `success` the connection is closed and the built file takes
  // the requested name, never replacing a file that appeared meanwhile (-33 then, and the built
  // file is removed); without, the built file is removed. 0 when the database stands under its
  // name. Nothing to do (0) when no Access file was started. The destructor discards an
  // unfinished file.
  [[nodiscard]] int32_t FinishAccessDatabase(bool success);
  // Connects to a server database: a data-access string with IsFDString, else a .UDL or .MDB
  // file or an OLE DB string. -33 when the file is missing or the text is no OLE DB string.
  [[nodiscard]] int32_t ConnectToServerDB(const std::string& UDLFileName, bool IsFDString);
  // Opens the caller's connection (not owned; must outlive this object) and creates through it.
  // 0, or -1 when it does not open or on another error.
  [[nodiscard]] int32_t ConnectToServerDB(DADIREZOZAdavizerov& Connection);

  // Creates every valid table of TableNames_in, then (definition mode) the constraints, the
  // missing procedures and sequences, and compacts an Access file. The OR of the step results.
  [[nodiscard]] int32_t CreateTables(const TTableName* TableNames_in);
  // The copy-mode form with a field and index list for database kind 7 (a memory table batch-
  // moved into the destination) is left out: CreateTables never reaches it, since kind 7 has no
  // valid tables, and nothing else calls it.
  [[nodiscard]] int32_t CreateTable(const std::string& TableName);
  // Server-specific creation was never built: both answer -1 and create nothing.
  [[nodiscard]] static int32_t CreateOraTable(const std::string& TableName);
  [[nodiscard]] static int32_t CreateMSSQLTable(const std::string& TableName);
  [[nodiscard]] bool IsValidTable(const std::string& TableName) const;
  // Compacts the destination Access file in place (nothing for other systems).
  // -1 when the compaction met an I/O error or a full disk: the file is not known to be sound.
  int32_t CompressDataBase();

  // --- copy mode (db_create_copy.cpp)
  // Creates the views among ViewNames_in (entries of type "VIEW"). The OR of CreateView's results.
  [[nodiscard]] int32_t CreateViews(const TTableName* ViewNames_in);
  // Creates the one known view, V_WERKZEUGNEST of a DATA database (dropped first); 0 for any
  // other name or kind, -1 when the statement fails.
  [[nodiscard]] int32_t CreateView(const std::string& ViewName);
  // Archive databases: creates DB_VERSION and ZYKLUS with the source's rows and the archive mark
  // when neither exists (the OR of the creations); with both, 0 when they carry the mark and
  // the data database's ID, else 225; -31 when only one exists; -1 on an error.
  [[nodiscard]] int32_t FindOrCreateIDTables(const std::string& DestUDLFileName);
  // Highest_Suffix_Found := the largest number after "EG_AEND_" among the destination's tables.
  // 0, or -1 on an error.
  [[nodiscard]] int32_t GetHighestSuffix_in_DestDB();
  // ArchivSuffix := "_" + the next free number (four digits at least), which becomes the suffix
  // of the tables created. 0, or -1 on an error.
  [[nodiscard]] int32_t Set_Table_Suffix(std::string& ArchivSuffix);
  [[nodiscard]] const std::string& Table_Suffix() const { return FTable_Suffix; }
  // True when the characteristic column cache knows the column with a K-number whose field
  // belongs in the supplement table MERKMAL_ZUS. The cache is the open data-database session's
  // of the system record; without one, the cache is loaded once from the source database.
  // Throws when neither can be had.
  [[nodiscard]] bool UsedByMerkmalZus(const std::string& ColumnName);
  // Copy mode, wide characteristic tables: TableName with the source's columns that stay in the
  // main table, and (for MERKMAL only) TableName + "_ZUS" with those UsedByMerkmalZus claims;
  // METEIL and MEMERKMAL go into both. 0, or -1 on an error (logged). A MERKMAL_ZUS of the
  // source's table list is not created again after the split.
  [[nodiscard]] int32_t Create_Merkmal_MerkmalZus(const std::string& TableName);
  [[nodiscard]] DADIREZOZAdavizerov* SourceConnection() { return SourceADOConnection; }
  // Copy mode: the keys and indexes CreateTables left unmade since another table holds their
  // name, each as its log line ("Index IX_A on T is not made: table W holds the name"). The
  // tables stand and the result stays 0: the caller reports these beside its success.
  [[nodiscard]] const std::vector<std::string>& LeftUnmade() const { return left_unmade_; }

  // The definition (definition mode, after connecting), or null.
  [[nodiscard]] TDB_XML* Definition() { return db_xml.get(); }
  [[nodiscard]] DADIREZOZAdavizerov* DestConnection() { return DestADOConnection; }

  // Receives the definition's failure texts when set (not owned).
  std::vector<std::string>* LogList = nullptr;
  // The Access file's publication is the run's last step (no rows follow): from it on, a stop
  // signal of an installed os::StopCleanup finds the run done.
  bool PublicationEndsRun = false;
  std::string OrigDestConnectionString;
  int32_t WV0005Length = 30;
  std::string LogFileName;
  bool xml = false;
  bool MerkmalIstBreit = false;
  TOperationType OperationType = TOperationType::otCopy;
  int32_t DBUsage = 0;
  std::string Dest_DB_Schema, Dest_DB_User, Dest_DB_Version;
  TDBSystem Dest_DB_Type = TDBSystem::kAccess;
  bool Dest_Unicode = false;
  bool Dest_MsProvForOra = false;
  system_rec_t* p_system_rec = nullptr;
  int32_t Highest_Suffix_Found = 0;
  std::string Source_DB_Schema;
  TDBSystem Source_DB_Type = TDBSystem::kUnknown;
  bool Source_MsProvForOra = false;

 private:
  std::vector<std::string> left_unmade_;
  // Copy mode: the table with the source table's live structure, no rows.
  [[nodiscard]] int32_t CreateCopyTable(const std::string& TableName);
  // The names of the tables a copy creates (their columns and indexes as the source has them)
  // that the Oracle destination cannot take.
  [[nodiscard]] std::vector<std::string> CopyNamesTooLong(const TTableName& Tables);
  [[nodiscard]] int32_t CopyModeAccessColumnStep(const std::string& DestTable, const TableDefinition& Source);
  void Log(const std::string& line) const;
  void ShowTable(const std::string& name);
  [[nodiscard]] int32_t AccessColumnStep(const std::string& TableName);
  // The Access column step over `fields`: SizeOf(i) is -1 for a column the step leaves alone,
  // else the text size its column gets (only 1 to 255 are altered).
  [[nodiscard]] int32_t AlterAccessTextColumns(const std::string& TableName, const std::vector<TableFieldDef>& fields,
                                               const std::function<int(size_t)>& SizeOf);
  // Opens DestADOConnection, reads its system and loads the definition on it.
  [[nodiscard]] int32_t OpenDestination();
  // Sets the destination's timeout from the system record.
  void ApplyCommandTimeout();
  // Checks the requested name, builds the temporary file and opens `Connection` on it.
  [[nodiscard]] int32_t StartAccessFile(const std::string& FileName, DADIREZOZAdavizerov& Connection);
  void DiscardAccessFile();
  // Clears the build's state: its folder is gone or published from, its lock goes.
  void ForgetBuild();
  // True while the open destination is the embedded driver's build file (no ODBC driver's).
  [[nodiscard]] bool BuildsEmbeddedFile() const;
  // Settings of the embedded connection while it builds the hidden file.
  void SkipSyncWhileBuilding();
  // One transaction around the creation on an embedded file; nothing on the servers.
  void BeginFileTransaction();
  void CommitFileTransaction();

  ProgressBar* Progress = nullptr;
  ProgressLabel* Progress_LABEL = nullptr;
  ProgressBar* ProgressD = nullptr;
  dac::AccessStorageFaults* const storage_;  // the constructor's `storage`; null in programs
  bool process_old = false;
  // The one destination connection: the caller's, or own_dest_ on the roads that open one.
  DADIREZOZAdavizerov* DestADOConnection = nullptr;
  std::unique_ptr<DADIREZOZAdavizerov> own_dest_;
  std::unique_ptr<TDB_XML> db_xml;
  // The Access file being built and the name it gets when it is complete.
  // Its folder's descriptor holds the folder's advisory lock while the file is built: it tells this
  // live run from a killed one.
  dac::TemporaryAccessDatabase build_;
  std::string final_file_;
  std::string FTable_Suffix;
  // The log stays open for the creation's lines (one per table and step).
  mutable TLogFileAppender log_;
  // Copy mode: the source database.
  DADIREZOZAdavizerov* SourceADOConnection = nullptr;
  std::unique_ptr<DADIREZOZAdavizerov> own_source_;
  // The characteristic column cache to split by: the session's, or source_merkmal_cache_.
  // Throws when neither can be had.
  [[nodiscard]] const TDBFieldCache& MerkmalColumnCache();
  std::unique_ptr<TDBFieldCache> source_merkmal_cache_;
  bool split_made_zus_ = false;  // the split created MERKMAL_ZUS in this run
};

}  // namespace lorvik
