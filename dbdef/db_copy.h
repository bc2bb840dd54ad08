// The table copy object: one source and one destination database (or a built-in definition as
// the source) held for one job, with the column map, the structure checks and the structure
// comparison that fills a difference tree.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "core/date_time.h"
#include "core/progress.h"
#include "db/sql_dialect.h"
#include "dbdef/db_create.h"
#include "dbdef/diff_tree.h"
#include "dbdef/field_map.h"
#include "dbdef/update_script.h"
#include "platform/dac/data_types.h"
#include "platform/dac/dataset.h"

// Qt's object type, named only: a pointer to it needs no Qt header or library.
class QObject;

namespace lorvik {

namespace dac {
class Command;
class Connection;
class DataSet;
class MemTable;
}  // namespace dac

// The result of a structure comparison that found differences (0: none).
inline constexpr int kCompareDifferences = -31;
// The comparison's entry for a key, unique constraint or foreign key (an index) the destination
// holds under a quoted name in another case: the text and that name.
inline constexpr const char* kKeyCaseDiffers = "Keyname differ : ";
inline constexpr const char* kIndexCaseDiffers = "Indexname differ : ";
struct system_rec_t;
class TFDPhysConnectionMetadata;
struct DataBase_Rec_t;
class DADIREZOZAdavizerov;
struct TLORVIKStoredProc;
class TDB_XML;
class TTableName;

// True for the kind names of the built-in definitions ("TEXT", "CONFIG", "DATA", "MONITORING",
// "CACHE"; case-sensitive).
[[nodiscard]] bool IsDefinitionKindName(const std::string& Name);

// True when a table takes part in the comparison and the scripts; DestDBType 1 (Access) leaves
// out the tables an Access database never holds.
[[nodiscard]] bool UsedTable(const std::string& TableName, TDBSystem DestDBType);

// A length for the type text of a column compared or altered between two lengths:
// 2147483647 for unlimited, -1 when no rule applies.
[[nodiscard]] int CommonTextLength(bool Choice, int FirstLen, int SecondLen, bool UnicodeUpdate);

// True for the columns typed in long-text mode (upper-case name).
[[nodiscard]] bool IsLongTextColumn(const std::string& UpperName);

// Byte size of a data-access data type, for comparing numeric columns; 0 for others.
[[nodiscard]] int DataTypeSize(int DataType);

// Name of a data type code in the comparison's messages ("Int32"); "Unknown" outside the table.
[[nodiscard]] const char* DataTypeName(int DataType);

// A meta-information result: either a data set of the definition (not owned) or an owned one.
struct TMetaResult {
  dac::DataSet* ds = nullptr;
  std::unique_ptr<dac::MemTable> owned;
  explicit operator bool() const { return ds != nullptr; }
};

// Not thread-safe; created for one job, used on one thread, then destroyed.
class TDB_Copy {
 public:
  // Opens Source and Dest. Source is a data-access connection string (SourceIsFDString), an
  // .MDB or .UDL file, an OLE DB string holding "PROVIDER", or a kind name, which makes the
  // built-in definition the source on the destination's connection. A side that cannot be
  // opened leaves its connection null; nothing is thrown then.
  TDB_Copy(QObject* AOwner, system_rec_t* p_system_rec_in, const std::string& SourceUDLFileName, bool SourceIsFDString,
           const std::string& DestUDLFileName, bool DestIsFDString, TOperationType OperationType_in, bool DestArch,
           bool SetLocked, bool& IsTextOrConfigDB, ProgressBar* ProgressTotal_in, ProgressLabel* ProgressTotal_LABEL_in,
           ProgressBar* ProgressDetail_in, ProgressLabel* ProgressDetail_LABEL_in,
           std::vector<std::string>* LogMemo_in, bool MerkmIstBreit_in);
  // The source is the data-database session of the system record (its connection is not
  // owned); Dest is opened as above, with FDConnID recorded for a data-access string.
  TDB_Copy(QObject* AOwner, system_rec_t* p_system_rec_in, const std::string& DestUDLFileName, bool DestIsFDString,
           const std::string& FDConnID, TOperationType OperationType_in, bool DestArch, bool SetLocked,
           ProgressBar* ProgressTotal_in, ProgressLabel* ProgressTotal_LABEL_in, ProgressBar* ProgressDetail_in,
           ProgressLabel* ProgressDetail_LABEL_in, std::vector<std::string>* LogMemo_in, bool MerkmIstBreit_in);
  ~TDB_Copy();
  TDB_Copy(const TDB_Copy&) = delete;
  TDB_Copy& operator=(const TDB_Copy&) = delete;

  // Compares the source's structure with the destination's into Tree (six roots first).
  // 0 no difference, -31 differences found, -1 on an exception (nodes added stay).
  [[nodiscard]] int CompareTables(TDiffTree& Tree);

  // --- the update script (update_script.cpp, index_statements.cpp) and the Oracle creation
  // script (oracle_create_script.cpp)

  // Writes the statements that bring the destination up to the source, from a difference tree
  // filled by CompareTables, into Script. 0, or -1 when a section failed (lines written so far
  // stay). Reads the destination; never changes it.
  [[nodiscard]] int CreateUpdateScript(TDiffTree& DiffNode, std::vector<std::string>& Script);
  // Statements that rebuild a table whose auto-increment column was lost (SQL Server, Access),
  // or give it its sequence (Oracle); appended to List.
  void RebuildAutoIncTable(const std::string& TableName, const std::string& FieldName, std::vector<std::string>& List);
  // Oracle: the sequence and trigger (before 12) or column default (from 12) of the table's
  // first auto-increment column into List; the two key tables get a bare sequence in Script and
  // the answer true (the table itself is not created).
  // Whether the identity column Field of T takes names apart from its joined ones: another of the
  // source's identity columns makes them too and keeps them, or already takes that sequence.
  [[nodiscard]] bool IdentityNamesApart(const std::string& TableName, const std::string& Field);
  // Whether the source's table T has the identity column Field.
  [[nodiscard]] bool SourceIdentityColumn(const std::string& TableName, const std::string& Field);
  [[nodiscard]] bool OraAutoIncScript(const std::string& TableName, const TFieldMap& Fields,
                                      std::vector<std::string>& List, std::vector<std::string>& Script);
  // The insert trigger name for the identity column Field of T: Made, unless another trigger of
  // the destination holds it; then one of its own. Throws dac::DacError when the dictionary
  // cannot be read.
  [[nodiscard]] std::string FreeTriggerName(const std::string& Made, const std::string& T, const std::string& Field);
  // The index (FK false) or foreign key (FK true) statements of the source table, optionally
  // limited by a meta-information filter. 0, or -1 on an error.
  [[nodiscard]] int CreateIndexes(const std::string& TableName, std::vector<std::string>& Script, bool FK, bool NewTab,
                                  const std::string& _IndexName);
  // One missing unique or primary index of the source. 0, or -1 on an error.
  [[nodiscard]] int CreateUniqueIndex(const std::string& TableName, const std::string& IndexName,
                                      std::vector<std::string>& Script, bool NewTab);
  // One index, key or foreign key with the drops, NOT NULL changes and re-creations around it.
  // DropScript may be null. 0, or -1 on an error.
  [[nodiscard]] int CreateIndex(const std::string& TableName, const std::string& IndexName,
                                const std::vector<std::string>& IndexCols, bool Uniqueness, bool Primary,
                                std::vector<std::string>* DropScript, std::vector<std::string>& CreateScript, bool FK,
                                const std::string& FKTab, const std::string& FKFld, bool NewTab,
                                std::vector<std::string>& DCheckScript, std::vector<std::string>& CCheckScript,
                                bool CreateUnique, bool insert0, const std::string& FKRules = {});
  // The statement texts; a statement already in Script is not written again.
  [[nodiscard]] int CreateOraIndex(const std::string& TableName, const std::string& IndexName,
                                   const std::vector<std::string>& IndexCols, bool Primary, bool Uniqueness,
                                   std::vector<std::string>& Script, bool FK, const std::string& FKTab,
                                   const std::string& FKFld, bool insert0, const std::string& FKRules = {});
  [[nodiscard]] int CreateMSSQLIndex(const std::string& TableName, const std::string& IndexName,
                                     const std::vector<std::string>& IndexCols, bool Primary, bool Uniqueness,
                                     std::vector<std::string>& Script, bool FK, const std::string& FKTab,
                                     const std::string& FKFld, bool ACC, bool insert0,
                                     const std::string& FKRules = {});
  // Drops (into DropScript, or CreateScript when null) and re-creates (into CreateScript) the
  // destination indexes of the table that hold column SField. 0, or -1 on an error.
  [[nodiscard]] int CheckCreateIndexes(const std::string& TableName, std::vector<std::string>* DropScript,
                                       std::vector<std::string>& CreateScript, const std::string& SField, bool FK,
                                       std::vector<std::string>& DCheckScript, std::vector<std::string>& CCheckScript);
  // Drops and re-creates the foreign keys of other tables that reference key PK of the table.
  // 1 when it wrote something, 0 when nothing, -1 on an error (LastErrorText).
  // The columns of foreign key R in the order of KeyCols, the key it references made again
  // (each column with the one it referenced); its own columns where the pairs cannot be read.
  // R's table as a statement names it: [schema].[table] where the bare name reaches another table.
  [[nodiscard]] std::string ReferencingTableName(const ReferencingForeignKey& R) const;
  [[nodiscard]] std::vector<std::string> PairedWithKey(const ReferencingForeignKey& R,
                                                       const std::vector<std::string>& KeyCols);
  [[nodiscard]] int CheckCreateFK(const std::string& TableName, const std::string& PK,
                                  std::vector<std::string>* DropScript, std::vector<std::string>& CreateScript,
                                  const std::vector<std::string>& IndexCols);
  // True when SField is a column of a unique or primary index of the destination table; that
  // index's columns (upper case) and whether it is the primary key are handed back (the primary
  // key where it holds SField, before any unique index).
  // Oracle: whether index (FK: foreign key) Index holds Column itself, not only a quoted one of its
  // name in another case beside it (another column); elsewhere true.
  [[nodiscard]] bool OverColumnItself(const std::string& TableName, const std::string& Index, const std::string& Column,
                                      bool FK = false);
  // Oracle: Cols (index or foreign key Index's columns, in upper case) with each quoted one beside
  // the bare one of its name written quoted as held, so that the two stay two columns.
  void QuoteColumnsBesideBare(const std::string& TableName, const std::string& Index, bool FK,
                              std::vector<std::string>& Cols);
  // Why text column T.C cannot become Type: rows distinct under a key or unique index over it
  // whose texts become one value of Type ('1' and '01'), which the key made again would refuse
  // (1505, ORA-01452, ORA-02437); empty when none are.
  [[nodiscard]] std::string ConvertedKeyClash(const std::string& TableName, const std::string& Column,
                                              const std::string& Type);
  // The rows of the destination's table (those Where takes, all when empty) that share one key of
  // columns Cols once each column Types names (by NameKey) holds the value its new type gives it;
  // 0 when no two do.
  // Filled names (by NameKey) the number columns whose NULLs the script fills with 0.
  [[nodiscard]] size_t ConvertedKeyRows(const std::string& TableName, const std::vector<std::string>& Cols,
                                        const std::map<std::string, std::string>& Types, const std::string& Where = {},
                                        const std::vector<std::string>& Filled = {});
  // Whether R's text column becomes a number, a date or a GUID.
  [[nodiscard]] static bool TextBecomesValue(const CopyDataFields_Rec_t& R);
  // Why text column T.C cannot become Type with its values (a text that does not convert, rows
  // that become one value under a key, an empty text, which becomes NULL, in a NOT NULL column);
  // empty when it can. Empty gets the count of empty texts the change makes NULL (SQL Server).
  [[nodiscard]] std::string TextsNotConverting(const std::string& TableName, const std::string& Column,
                                               const std::string& Type, bool NotNull, size_t& Empty);
  // The columns of an index (in its order) or foreign key (each with the column it references, in
  // one order whatever order a catalog gives the pairs in) as NameKeys.
  [[nodiscard]] std::vector<std::string> KeyColumnSet(dac::Connection* Conn, const std::string& TableName,
                                                      const std::string& Schema, bool FK, const std::string& Name,
                                                      bool Source);
  // The source's columns as table TableName of the destination holds them: by the name the tool
  // makes, or by the name an earlier version gave where the table holds that one.
  [[nodiscard]] std::vector<std::string> ColumnsAsMade(const std::string& TableName, std::vector<std::string> Columns);
  // Whether Column is one of the definition's primary key of TableName.
  [[nodiscard]] bool InDefinitionKey(const std::string& TableName, const std::string& Column);
  [[nodiscard]] bool IsFieldInIndex(const std::string& TableName, std::vector<std::string>& ConstraintFields,
                                    const std::string& SField, bool& prim);
  // True when the index is the table's primary key (by name, or by the same columns), on the
  // source (source true) or the destination.
  [[nodiscard]] bool IsPrimaryKeyIndex(const std::string& IndexName, const std::string& TableName, bool source);
  // True when the destination holds a table constraint of that name (SQL Server, Oracle).
  // Key: a primary key or unique constraint only.
  [[nodiscard]] bool IsTableConstraint(const std::string& IndexName, const std::string& TableName, bool Key = false);
  // Oracle: the destination's key named D as DROP names it by kind ("PRIMARY KEY", "UNIQUE
  // (columns)"); empty for any other constraint.
  [[nodiscard]] std::string OracleKeyByKind(const std::string& D, const std::string& T);
  // Duplicate rows that a new unique key would refuse: after a question (unattended: no), the
  // clean-up statements go into Script. Users without a GUID are given one first (never deleted
  // as duplicates). Never changes the destination. True when duplicates stay (answered No, or no
  // clean-up on this server): the key is then not made.
  bool CheckDuplicate(const std::string& TableName, const std::vector<std::string>& IndexCols,
                      std::vector<std::string>& Script);
  // Whether the destination's table holds the column now (false: the script is to add it).
  [[nodiscard]] bool DestHasColumn(const std::string& TableName, const std::string& Column) const;
  // Script statements that give every user without a GUID (NULL or empty) a new one of its own.
  void FillMissingUserGUIDs(std::vector<std::string>& Script);
  // Writes the SQL*Plus script that creates or completes every source table on Oracle. 0, -1 on
  // an exception, E_NOTIMPL (0x80004001) for a DBType other than 3.
  [[nodiscard]] int CreateNewScript(std::vector<std::string>& Script, TDBSystem DBType);

  // Appends to IL the unique and primary index names of a table on the chosen side.
  void GetUniqueIndex(const std::string& TableName, const std::string& Schema, dac::Connection* Conn,
                      std::vector<std::string>& IL, bool source);
  // True when the chosen side's table has a primary key; its index name and upper-case columns.
  [[nodiscard]] bool GetCreateConstraintIndexes(const std::string& TableName, const std::string& SourceSchema_,
                                                dac::Connection* SourceConnection_, const std::string& DestSchema_,
                                                dac::Connection* DestConnection_, std::string& ConstraintName,
                                                std::vector<std::string>& ConstraintFields, bool source);

  // Structure checks; each returns true when it added something under Node. An object that does
  // not exist counts as none; any other failure to read is thrown on.
  [[nodiscard]] bool PKSameFields(const std::string& TableName, const std::string& SourceSchema_,
                                  dac::Connection* SourceConnection_, const std::string& DestSchema_,
                                  dac::Connection* DestConnection_);
  [[nodiscard]] bool CheckUniqueIndex(const std::string& TableName, const std::string& SourceSchema_,
                                      dac::Connection* SourceConnection_, const std::string& DestSchema_,
                                      dac::Connection* DestConnection_, TDiffNode& Node);
  [[nodiscard]] bool CheckFK(const std::string& TableName, const std::string& SourceSchema_,
                             dac::Connection* SourceConnection_, const std::string& DestSchema_,
                             dac::Connection* DestConnection_, TDiffNode& Node);
  [[nodiscard]] bool CheckSequence(const std::string& SourceSchema_, dac::Connection* SourceConnection_,
                                   const std::string& DestSchema_, dac::Connection* DestConnection_, TDiffNode& Node);
  [[nodiscard]] bool CheckTrigger(const std::string& TableName, const std::string& SourceSchema_,
                                  dac::Connection* SourceConnection_, const std::string& DestSchema_,
                                  dac::Connection* DestConnection_, TDiffNode& Node);
  [[nodiscard]] bool CheckOraDestSequence(const std::string& SequenceName);
  // The destination's insert trigger of the table that feeds Column from a sequence, an enabled
  // one first, else a disabled one (the names stay taken), with that sequence as the server holds
  // its name; *Enabled says which, *Text holds its source.
  [[nodiscard]] bool CheckOraDestInsertTriggerSequence(std::string& TriggerName, std::string& SequenceName,
                                                       const std::string& TableName, const std::string& Column,
                                                       bool* Enabled = nullptr, std::string* Text = nullptr);
  // Appends the trigger of the key (its create statement and a line "/") to Script.
  void CreateTrigger(const std::string& TableName, const std::string& TriggerKey, std::vector<std::string>& Script);

  // The column map of a table: every source column, paired with the destination's column of
  // DestTableName (empty: the same name). 0, or -1 on an error.
  [[nodiscard]] int BuildFieldMap(const std::string& TableName, TFieldMap& Map, bool IncludeMissing,
                                  bool DirectValueCopy, const std::string& DestTableName = {});
  // The map from the source alone (every DestPos -1). 0, or -1 on an error.
  [[nodiscard]] int BuildSourceFieldMap(const std::string& TableName, TFieldMap& Map);

  // --- copying rows (db_copy_content.cpp)
  // Copies the rows of every table both sides have (TableToCopy decides) in one destination
  // transaction, committed only when every table succeeded. 0; -20 (nothing done) when the
  // destination is already in a transaction; -1 on an exception; else the OR of the tables'
  // results.
  [[nodiscard]] int CopyAllTablesWithoutValues(bool TextORConfigDB, bool CopyReallyAllTables);
  // Copies the rows of one table (Where: "" or " WHERE ..."; DestTableName "" = TableName) into
  // the destination's table. 0; -56 when a missing destination column was refused; -1 on an
  // error (LastErrorText, LogMemo); else the OR of the step results. On Oracle the sequence of a
  // copied identity column is set afterwards, unless the caller holds the destination's
  // transaction: then LogMemo says where it must go on.
  [[nodiscard]] int CopyTable(const std::string& TableName, const std::string& Where, bool TextORConfigDB,
                              bool CheckMissing, bool DirectValueCopy, const std::string& DestTableName = {});
  // Wide characteristic rows: true when the source's MERKMAL holds a column that the
  // destination keeps in MERKMAL_ZUS and not in MERKMAL; the copy of MERKMAL then also carries
  // the rows there.
  [[nodiscard]] bool SourceHoldsSupplementColumns();
  // How a source table takes part in CopyAllTablesWithoutValues: 0 skipped, 1 copied whatever
  // happens to the others (CopyReallyAllTables), 2 copied, a failure ends the copy.
  [[nodiscard]] int TableToCopy(const std::string& Entry, const std::string& TableType, const TTableName& DestList,
                                bool CopyReallyAllTables) const;
  // Position in `DestList` (names the destination's catalog holds) of the table `Name` names
  // there, by the destination server's name rule, or -1.
  [[nodiscard]] int DestIndexOf(const TTableName& DestList, const std::string& Name) const;

  // Splits "NAME = 'value'" or "NAME <> 'value'" into its name and value (one level of quotes
  // removed); IsEqual tells which.
  // Parameter index of a WERTEVAR column in the destination session's value-insert procedure:
  // the fixed columns 0..13, an optional column the session supports by InsertParamPosition,
  // else -1.
  [[nodiscard]] int MapWertevarField(const std::string& UpperName) const;

  static void ParseFilterCondition(const std::string& Condition, std::string& Name, std::string& Value,
                                   bool& IsEqual);

  // A meta-information result of a kind for a table: from the definition with ReadDefinition
  // while XML is set (kinds 7 and 8 read as the primary index and its fields), else a new query
  // on Conn. Filter restricts the rows; with CaseInsensitiveFilter its name and value compare
  // without regard to case. Throws dac::DacError.
  // Lists an Oracle key enforced by an index of another name under its own name.
  void NameOracleKeys(dac::Connection* Conn, dac::TFDPhysMetaInfoKind Kind, const std::string& TableName,
                      const std::string& HeldName, const std::string& ObjectName, dac::MemTable& Rows);
  [[nodiscard]] TMetaResult GetMetaInfoQuery(dac::Connection* Conn, dac::TFDPhysMetaInfoKind Kind,
                                             const std::string& TableName, const std::string& Schema,
                                             const std::string& Filter, const std::string& ObjectName,
                                             bool ReadDefinition, bool CaseInsensitiveFilter);

  // --- archiving measured values (db_archive.cpp). Ranges are WVDATZEIT >= begin and < end.
  // Copies the common tables and the range's values; with DeleteSourceValues removes what the
  // archive now holds from the source. The last step's result; -1 on an exception.
  [[nodiscard]] int ArchivateTables(TDateTime BeginDate, TDateTime EndDate, bool DeleteSourceValues);
  // Copies the range's values through the destination's value-insert procedure in one
  // destination transaction (opening the destination session once). 0, -31 when the event
  // texts cannot follow, else the OR of the steps' results; -1 on an exception.
  [[nodiscard]] int CopyValues(TDateTime BeginDate, TDateTime EndDate);
  // Deletes the range from the source, keeping each characteristic's newest value marked 999.
  // After a value copy only values the destination holds are deleted. 0, or -1 (characteristics
  // done before stay deleted).
  [[nodiscard]] int DeleteValues(TDateTime BeginDate, TDateTime EndDate);
  // True when the source has the tables SIGNATUR, SIGNATUR_MASTER and SIGNATUR_FILES.
  [[nodiscard]] bool CheckSignatureTables();
  // " WHERE SIGNATUR_ID > low AND SIGNATUR_ID < high" for the signatures of the range; "" on an
  // error.
  [[nodiscard]] std::string GetMinMaxSignatureSQL(TDateTime BeginDate, TDateTime EndDate);
  // Copy or delete the signatures of the range. 0, or -1 when a step failed.
  [[nodiscard]] int CopySignatures(TDateTime BeginDate, TDateTime EndDate);
  [[nodiscard]] int DeleteSignatures(TDateTime BeginDate, TDateTime EndDate);
  // Declares the parameters of the value-insert procedure for a session.
  static void DefineInsertParams(dac::Command& Proc, const DataBase_Rec_t* Session);
  // How CopyValues waits for the destination file (milliseconds); null sleeps.
  std::function<void(int)> WaitMs;
  std::unique_ptr<TLORVIKStoredProc> Dest_WVInsertProc;

  // --- fields the comparison and the scripts read or set
  QObject* Owner = nullptr;  // the dialog boxes' owner
  system_rec_t* p_system_rec = nullptr;
  DataBase_Rec_t* p_destdatabase_rec = nullptr;  // destination session of the value copy; closed by the destructor
  bool Use_System_Rec_SourceConnect = false;
  bool UseSourceEreig = false;
  bool UseDestEreig = false;
  bool DestIsArchivated = false;
  TOperationType OperationType = TOperationType::otActivateOnly;
  ProgressBar* ProgressTotal = nullptr;
  ProgressLabel* ProgressTotal_LABEL = nullptr;
  ProgressBar* ProgressDetail = nullptr;
  ProgressLabel* ProgressDetail_LABEL = nullptr;
  std::string LastErrorText;
  // Why a side could not be opened (after a constructor left a connection missing).
  [[nodiscard]] std::string ConnectionFailure() const;
  std::vector<std::string>* LogMemo = nullptr;  // not owned
  std::vector<std::string> DropDupKeyList;
  std::vector<std::string> AutoIncList;
  std::string OrigDestConnectionString;
  bool OrigDestConnectionIsFD = false;
  std::string OrigDestConnectionFDConnID;
  bool IsTextOrConfigDB_ = false;
  bool MerkmalIstBreit = false;
  DADIREZOZAdavizerov* SourceConnection = nullptr;  // the destination's when XML
  DADIREZOZAdavizerov* DestConnection = nullptr;
  std::string SourceSchema;
  TDBSystem Source_DB_Type = TDBSystem::kUnknown;
  std::string DestSchema;
  bool SourceIsUniCode = false;
  std::string Source_DB_Version;
  bool Source_MsProvForOra = false;
  TDBSystem Dest_DB_Type = TDBSystem::kUnknown;
  std::string Dest_DB_Version;
  bool DestIsUniCode = false;
  bool UnicodeUpdate = false;
  bool Dest_MsProvForOra = false;
  std::unique_ptr<TDB_XML> db_xml;  // the definition when XML
  bool XML = false;
  bool WVPlus = false;
  // Roots 2 and 3 of the tree of the update script being written; null outside it.
  TDiffNode* MissingUniqueIndexNode = nullptr;
  TDiffNode* MissingFKNode = nullptr;
  TDiffNode* MissingColumnsNode = nullptr;
  // Between two embedded files, rows that need no conversion move inside the engine; off, every
  // table goes row by row (set before the copy starts).
  bool MoveRowsInsideEngine = true;

 private:
  // Common end of both constructors once both connections exist.
  void FinishSetup(bool DestArch, TOperationType OperationType_in, bool SetLocked, ProgressBar* ProgressTotal_in,
                   ProgressLabel* ProgressTotal_LABEL_in, ProgressBar* ProgressDetail_in,
                   ProgressLabel* ProgressDetail_LABEL_in, std::vector<std::string>* LogMemo_in);
  [[nodiscard]] std::unique_ptr<DADIREZOZAdavizerov> ConnectDatabase(const std::string& Name, bool IsFDString,
                                                                     const std::string& FDConnID, TDBSystem& DB_Type,
                                                                     std::string& Schema, std::string& DB_Version,
                                                                     bool& MsProvForOra);
  [[nodiscard]] int LockTables();
  [[nodiscard]] bool HasWV0005Column(dac::Connection* Conn, TDBSystem DB_Type, const std::string& Schema,
                                     bool ReadDefinition);
  void ShowProgressText(const std::string& Text);
  void InitTotalProgress(int Count);
  void CompareColumn(const std::string& TableName, const CopyDataFields_Rec_t& R, TDiffNode& Root, int& Result);
  [[nodiscard]] bool ColumnAutoInc(dac::Connection* Conn, TDBSystem DB_Type, const std::string& TableName,
                                   const std::string& Column);
  // Helpers of the script writers.
  [[nodiscard]] std::string ScriptTerminator() const;
  [[nodiscard]] std::string ScriptName(const std::string& Name) const;
  // Whether source table T stands beside a twin of its name in other letters' case where a bare
  // name would reach the twin: every statement and dictionary read names it quoted.
  [[nodiscard]] bool TwinTable(const std::string& T) const;
  // Whether source table T, in any case, stands beside such a twin: it pairs by its exact name alone.
  [[nodiscard]] bool HasTwinTable(const std::string& T) const;
  // The key of table T in the held-name maps: a twin's exact name, else its folded one.
  [[nodiscard]] std::string HeldTableKey(const std::string& T) const;
  // Key or index Name of table T as the script writes it.
  [[nodiscard]] std::string ScriptObjectName(const std::string& T, const std::string& Name) const;
  // T as the dictionaries' readers take it: quoted where it is such a twin.
  [[nodiscard]] std::string TwinReadName(const std::string& T) const;
  // An Oracle name as a dictionary holds it (its case kept), quoted where the bare name would
  // not be it: a reserved word, no plain identifier, not in upper case.
  [[nodiscard]] std::string ScriptHeldName(const std::string& Name) const;
  // Names as ScriptName writes each, joined by Separator.
  [[nodiscard]] std::string ScriptNames(const std::vector<std::string>& Names, const std::string& Separator) const;
  // The destination server's version number, which picks the SQL Server types creation uses.
  [[nodiscard]] uint64_t DestServerVersion() const;
  // The names a table's source columns go by in the destination's table as held (`held`): the made
  // name, or an earlier one a database made before holds. Both copy roads pair these with `held`.
  // The comment for a column whose name meets a held column another source column fills.
  [[nodiscard]] static std::string NameTakenNote(const std::string& T, const CopyDataFields_Rec_t& R);
  [[nodiscard]] std::vector<std::string> NamesInHeldTable(const std::vector<std::string>& Source,
                                                          const std::vector<std::string>& Held) const;
  // The type a column line gives a column (with the Unicode upgrade when asked and on).
  [[nodiscard]] std::string ScriptColumnType(const CopyDataFields_Rec_t& R, bool UnicodeUpgrade) const;
  [[nodiscard]] std::string ScriptColumnLine(const std::string& Statement, const CopyDataFields_Rec_t& R,
                                             bool UnicodeUpgrade, bool InKey, bool OraModify,
                                             const std::string& Type = {}) const;
  void ScriptNewTable(const std::string& TableName, const TFieldMap& Fields, std::vector<std::string>& Script,
                      std::vector<std::string>& NewTables, std::vector<std::string>& FKList);
  // What a column statement wrote: a move of the values through a new column (Oracle), a SQL
  // Server ALTER COLUMN, or anything else.
  enum class ColumnWritten { kNone, kMoved, kAltered };
  ColumnWritten ScriptColumnStatement(const std::string& TableName, const TDiffNode& Node, const CopyDataFields_Rec_t& R,
                             std::vector<std::string>& Script, const std::vector<std::string>& DropList,
                             std::vector<std::string>& RebuildList, int& FirstPos);
  // NOT NULL lost with the type kept: the column takes it again on the type it has, or stays
  // nullable with NullNote where rows hold no value for it.
  ColumnWritten ScriptNotNullAgain(const std::string& TableName, const CopyDataFields_Rec_t& R,
                                   const std::string& NullNote, std::vector<std::string>& Script);
  // The statement that gives a column named in another case its name again: SQL Server's
  // sp_rename, Oracle's RENAME COLUMN of the quoted name.
  void RenameColumnBack(const std::string& TableName, const CopyDataFields_Rec_t& R, std::vector<std::string>& Script);
  // Oracle: a key, unique constraint, foreign key or index held under a quoted name in another
  // case (the comparison's entry Entry) gets the definition's name back, a key's index too;
  // false when Entry is no such entry.
  bool RenameObjectBack(const std::string& TableName, const std::string& Entry, std::vector<std::string>& Script);
  // The default of an Oracle column as the server keeps its text (trimmed); empty without one.
  [[nodiscard]] std::string OraColumnDefault(const std::string& TableName, const std::string& Column) const;
  // How many rows of the destination's T meet Where (all rows when empty); 0 when T or a column
  // Where names is not there yet. Throws on any other failure.
  [[nodiscard]] size_t DestRowsWhere(const std::string& TableName, const std::string& Where) const;
  // SQL Server: why the values of T.C (a Now column) would not come through into Wanted whole:
  // bytes and numbers or dates turned into each other by their layout, a national text with
  // characters the database's code page lacks into bytes or a code-page text; empty when they do.
  [[nodiscard]] std::string MSSQLValuesNotKept(const std::string& TableName, const std::string& Column,
                                               const std::string& Now, const std::string& Wanted) const;
  // SQL Server: what a move of T.C from a Now column into Wanted copies: the conversion the
  // server documents for the pair, or NULL where none exists and the column holds only NULLs;
  // nullopt where none exists for its values, with Why for the comment.
  [[nodiscard]] std::optional<std::string> MSSQLMovedValue(const std::string& TableName, const std::string& Column,
                                                           const std::string& Now, const std::string& Wanted,
                                                           std::string& Why) const;
  // Oracle: whether a unique key I over Cols would repeat the definition's primary key's columns,
  // which the server refuses (ORA-02261) and the key already holds unique.
  // What else in the destination holds the name of T's key, unique key, foreign key or index I,
  // worded for the script ("table Q", "object Q"): another table's object, or one of no table
  // (SQL Server's constraint names are the schema's objects': 2714; Oracle's are the schema's
  // constraints', ORA-02264, its index names the schema's indexes', ORA-00955); empty when
  // nothing does or the script drops that one first.
  // An object name I of T as the dictionary holds it once the script's statement made it.
  [[nodiscard]] std::string NameAsHeld(const std::string& T, const std::string& I) const;
  // names_made_'s key of I on T: compared as the server compares names of its schema.
  [[nodiscard]] std::string MadeNameKey(const std::string& T, const std::string& I) const;
  [[nodiscard]] std::string NameHeldElsewhere(const std::string& TableName, const std::string& I, bool FK, bool Primary,
                                              bool Uniqueness);
  [[nodiscard]] bool OracleKeepsAsPrimaryKey(const std::string& TableName, const std::string& I,
                                             const std::vector<std::string>& Cols);
  // Why a primary key over Cols cannot come over the rows of T there: NULLs in its columns that no
  // value can fill without making one up; empty when it can.
  [[nodiscard]] std::string KeyNullsLeft(const std::string& TableName, const std::vector<std::string>& Cols);
  [[nodiscard]] bool MakeKeyColumnNotNull(const std::string& TableName, const std::string& Column,
                                          std::vector<std::string>& DropList, std::vector<std::string>& CreateScript,
                                          std::vector<std::string>& CCheckScript);
  // Whether the definition holds the foreign key Name of Table to T and a key of T over the
  // columns it references. Throws on a catalog error.
  [[nodiscard]] bool DefinitionKeysForeignKey(const std::string& Table, const std::string& Name, const std::string& T);
  // The first foreign key of a table the definition does not hold (or of another schema's) on a
  // key or unique index of T over column C, as "FK_R of R" or "FK_R of schema.R"; empty for none.
  [[nodiscard]] std::string ForeignKeyOfOtherTable(const std::string& T, const std::string& C);
  // The key columns the destination's foreign keys of T over column C reference.
  struct ReferencedKeyColumn {
    std::string foreignKey, table, column;
  };
  [[nodiscard]] std::vector<ReferencedKeyColumn> KeyColumnsReferencedFrom(const std::string& T, const std::string& C);
  // The columns referencing key column C of T by the destination's foreign keys from tables the
  // definition holds (foreignKey, referencing table, referencing column as held).
  [[nodiscard]] std::vector<ReferencedKeyColumn> ColumnsReferencing(const std::string& T, const std::string& C);
  // The destination's foreign keys on a key or unique index of T over column C, each with whether
  // the definition holds its table (by IsHeldTable; another schema's never).
  struct KeyReference {
    ReferencingForeignKey key;
    bool inside;
  };
  [[nodiscard]] std::vector<KeyReference> ForeignKeysOnKeyOver(const std::string& T, const std::string& C);
  // The foreign key columns of table T as the destination holds them, read once per script.
  struct ForeignKeyColumn {
    std::string foreignKey, table, column, referenced;
  };
  [[nodiscard]] const std::vector<ForeignKeyColumn>& ForeignKeyColumnsOf(const std::string& T);
  std::map<std::string, std::vector<ForeignKeyColumn>> fk_columns_;
  // Whether Held, a column name of T as the catalog lists it, is the definition's column Name:
  // exact against the name held on Oracle, by collation (case-blind) elsewhere.
  [[nodiscard]] bool IsHeldColumn(const std::string& T, const std::string& Held, const std::string& Name) const;
  // The comparison's type change of column Held of T, or null where the column does not change.
  [[nodiscard]] const CopyDataFields_Rec_t* ChangedColumn(const std::string& T, const std::string& Held) const;
  // Why a changed column stays with its type on its own (values that do not convert, a clash under
  // a key, a value too long, an outside foreign key, no conversion); empty where it can move.
  // Spaced, where given, is cleared for the reasons whose comment takes no blank line after it.
  [[nodiscard]] std::string OwnLeftReason(const std::string& T, const CopyDataFields_Rec_t& R, bool NotNull,
                                          size_t& EmptyTexts, bool* Spaced = nullptr);
  std::map<std::string, std::string> own_left_reasons_;
  // Why column C of T, wanted as type Wanted, stays: a column joined to it by foreign keys (its key,
  // the key's other referencing columns, along a chain) stays with a type Wanted does not match.
  [[nodiscard]] std::string KeyLeftUnder(const std::string& T, const std::string& C, const std::string& Wanted);
  // The column pairs of the source's foreign keys of T: each column with the table and column it references.
  struct SourceForeignKeyColumn {
    std::string column, table, referenced;
  };
  [[nodiscard]] std::vector<SourceForeignKeyColumn> SourceForeignKeyColumns(const std::string& T);
  // Learns, for each end of a source foreign key that the script makes or changes beside a held
  // end it leaves, the held end's type where the script would write one the comparison counts as
  // the same, and the held end's type for LeftEndForeignKeyComment.
  void LearnHeldForeignKeyEnds(const TDiffTree& Diff);
  // Drops the destination indexes on the same columns as a new one, and the one of its name
  // (Name) over other columns; true when the new one is written elsewhere or left unmade (then
  // Unmade is set, and CreateList says why). Throws on a catalog error.
  [[nodiscard]] bool DropSameColumnIndexes(const std::string& TableName, const std::string& Name,
                                           const std::string& ColText, bool FK,
                                           bool CreateUnique, const std::vector<std::string>& NewCols,
                                           std::vector<std::string>& CreateList, std::vector<std::string>& DropList,
                                           std::vector<std::string>& DCheckScript, bool& Unmade);
  // SQL Server refuses DROP COLUMN while a default, index, key or foreign key holds the column
  // (error 5074). Before gets the statements that drop them for a move of T.C into Type; After
  // makes the default again and says which index or key the new type cannot hold. Throws on a
  // catalog error.
  void MSSQLMovedColumnObjects(const std::string& TableName, const std::string& Column, const std::string& Type,
                               std::vector<std::string>& Before, std::vector<std::string>& After);
  // SQL Server changes no column's data type under a default (error 5074): Before drops the
  // default of T.C by its name when Type is another data type, After makes it again. Throws on a
  // catalog error.
  // SQL Server alters and drops no column a CHECK constraint or computed column names (error
  // 5074), Oracle drops none a CHECK over more columns names (ORA-12991): Before drops those of
  // T.C not dropped yet for the table, and table_objects_ makes them again from the text the
  // server keeps once the table's columns are written. Throws on a catalog error.
  // A CHECK whose condition cannot hold over its columns' new types (T.C from Now into Wanted) is
  // not made again, or made again without checking the rows there, with a comment that says why.
  void ChecksOnChangedColumn(const std::string& TableName, const std::string& Column, const std::string& Now,
                             const std::string& Wanted, std::vector<std::string>& Before);
  // The computed (SQL Server) or virtual (Oracle) columns over T.C: Before drops those not dropped
  // yet, and table_objects_ makes them again, or says in a comment why one cannot be where a column
  // they name becomes a type they cannot take (ComputesOverLargeType). Throws on a catalog error.
  void GeneratedOnChangedColumn(const std::string& TableName, const std::string& Column, std::vector<std::string>& Before);
  // The change of T.C from Now into Wanted, with the name the destination holds.
  [[nodiscard]] ObjectsOverChangedColumns::Change ColumnChange(const std::string& TableName, const std::string& Column,
                                                               const std::string& Now, const std::string& Wanted) const;
  // The CHECKs and computed columns over the changed columns of the table being written.
  ObjectsOverChangedColumns table_objects_;
  // The comment for a column T.C the server computes (which takes no change of type), or empty.
  std::string GeneratedColumnNote(const std::string& TableName, const std::string& Column);
  void MSSQLChangedTypeDefault(const std::string& TableName, const std::string& Column, const std::string& Type,
                               std::vector<std::string>& Before, std::vector<std::string>& After);
  // The default of T.C on SQL Server: its name, its data type now and its value text; an empty
  // name when the column has none. Throws on a catalog error.
  struct MSSQLDefault {
    std::string name, type, value;
  };
  [[nodiscard]] MSSQLDefault MSSQLColumnDefault(const std::string& TableName, const std::string& Column);
  // The statement that gives T.C its default again in the column's Type, or the comment that says
  // it is dropped because its value does not fit Type.
  [[nodiscard]] std::string MSSQLDefaultAgain(const std::string& TableName, const std::string& Column,
                                              const std::string& Type, const MSSQLDefault& Default) const;
  // The Oracle key that index D of table T enforces; empty when none.
  [[nodiscard]] std::string OracleKeyOfIndex(const std::string& D, const std::string& T);
  // The table of the Oracle index that holds Name, which a renamed index could not take; empty: none.
  [[nodiscard]] std::string OracleIndexHolder(const std::string& Name);
  // Where Oracle key or index Name of table T lies before the script, as the clause that places
  // it there again (" TABLESPACE X"); empty where it lies in the user's default tablespace or is
  // not there.
  [[nodiscard]] std::string OracleIndexTablespace(const std::string& T, const std::string& Name, bool Key);
  std::optional<std::string> ora_default_tablespace_;  // the destination user's; "" when unread
  [[nodiscard]] std::string DropIndexStatement(const std::string& TableName, const std::string& IndexName);
  [[nodiscard]] bool WritesIndexStatements() const;
  void RebuildServerTable(const std::string& TableName, std::vector<std::string>& List);
  // A negative result of a statement writer ends the script being written: throws
  // std::runtime_error with LastErrorText.
  void RequireWritten(int Result) const;
  int index_depth_ = 0;  // guards the mutual calls of CreateIndex and CheckCreateIndexes
  // SQL Server 2000 gets index statements only around an ALTER COLUMN the indexes would refuse.
  bool force_index_statements_ = false;
  // The columns (by NameKey) the update script being written gives a type no index or key can
  // hold, with that type: their indexes and keys become a comment.
  std::map<std::string, std::string> no_index_columns_;
  // The columns (by NameKey) the update script being written changes or leaves as they are
  // with a comment, with the type each has after it: a foreign key whose ends then differ becomes
  // a comment.
  struct ColumnAfterScript {
    std::string type;
    bool left = false;
    bool not_null = false;  // as the script writes it (a column left keeps the server's)
  };
  std::map<std::string, ColumnAfterScript> columns_after_script_;
  // By NameKey(table, column): the type a column the script writes takes from the held other end
  // of its foreign key, and the type of each held end the script leaves.
  std::map<std::string, std::string> fk_end_types_;
  std::map<std::string, std::string> held_fk_ends_;
  // The foreign keys the script being written makes, by statement: a column of one is left as it
  // is only later in the script, so they are looked at again once every column is written.
  struct ForeignKeyMade {
    std::string table, name;
    std::vector<std::string> columns;
    std::string refTable, refColumns;
  };
  std::map<std::string, ForeignKeyMade> foreign_keys_made_;
  // The drops of keys, indexes and foreign keys the script being written holds, by statement,
  // and the statements that make them: the object's NameKey (table and name), for a drop whether
  // it is a foreign key's. DropsFirst puts every foreign key's drop first, then the others.
  struct IndexDrop {
    std::string key;
    bool fk = false;
  };
  std::map<std::string, IndexDrop> index_drops_;
  // The definition's missing keys and unique indexes (by NameKey of table and name) that the
  // script dropped the server's object over the same columns for: made whatever the version.
  std::set<std::string> owed_indexes_;
  std::map<std::string, std::string> indexes_made_;
  // The names of keys, indexes and foreign keys the script makes (by NameKey), each with its table.
  std::map<std::string, std::string> names_made_;
  void NoteIndexDrop(const std::string& Statement, const std::string& TableName, const std::string& Name, bool FK);
  // Lines with the drops of index_drops_ before every other statement, the foreign keys' first,
  // each drop once: no key goes while a foreign key references it (3725, ORA-02273), no foreign
  // key is dropped after a rebuild dropped its table, no index after its column went. A drop of
  // what a statement before it makes (a rebuild's key) stays after that statement.
  [[nodiscard]] std::vector<std::string> DropsFirst(const std::vector<std::string>& Lines) const;
  // Lines with each statement of foreign_keys_made_ that LeftEndForeignKeyComment names replaced
  // by that comment (its terminator and blank lines with it).
  [[nodiscard]] std::vector<std::string> ForeignKeysOverLeftColumnsNamed(const std::vector<std::string>& Lines) const;
  // The update script being written (null outside it): a drop written for one table is not
  // written again for another.
  const std::vector<std::string>* written_script_ = nullptr;
  // Oracle: the names the destination holds in quotes in another case ("TABLE" folded, or
  // "TABLE.Column" with the column's exact name, to the name as held). The comparison and the
  // writer read the destination by them; the script's statements use the bare names.
  std::map<std::string, std::string> dest_held_names_;
  // The columns of it by their folded key ("table.column" folded); empty where twins share the key.
  std::map<std::string, std::string> dest_held_folded_;
  // The destination's name rules (its quoting and reserved words), read once for ScriptName.
  mutable std::shared_ptr<const TFDPhysConnectionMetadata> dest_meta_;
  // Oracle: source tables held beside another of their name in other letters' case (T beside a
  // quoted "t") that no bare name reaches; read once.
  mutable std::optional<std::set<std::string>> twin_tables_;
  // The name of table T, or of its column C, as the destination holds it: as given, or where it
  // is held in another case that name (in quotes for a statement: Quoted).
  [[nodiscard]] std::string DestHeldName(const std::string& TableName, const std::string& Column = {},
                                         bool Quoted = false) const;
  // Fills dest_held_names_ from a comparison's tree.
  // A name for reading the destination's rows: as the server holds it, quoted, where the
  // comparison found it in another case, else the script's own spelling.
  [[nodiscard]] std::string DestReadName(const std::string& TableName, const std::string& Column = {}) const;
  // Source table T as the destination's dictionary is asked for it: its held name, quoted where no
  // bare name reaches it (a twin's "t" is never T's).
  [[nodiscard]] std::string DestTableRead(const std::string& TableName) const;
  // Whether the destination's table held as Held is source table T, by the server's rule (on
  // Oracle exact, as DestHeldName gives it; elsewhere by the collation).
  [[nodiscard]] bool IsHeldTable(const std::string& Held, const std::string& TableName) const;
  void LearnDestHeldNames(TDiffTree& Tree);
  // The source's table names, from the definition or the source connection.
  void ReadSourceTableNames(TTableName& Names);
  // The name the comparison wants the destination to hold for source table T; a table held under
  // another spelling is renamed to it.
  [[nodiscard]] std::string WantedDestTableName(const std::string& T) const;
  // The name a table held as `Held` is renamed to: that of the source's table paired with it
  // (as the comparison pairs them), else Held upper-cased.
  [[nodiscard]] std::string RenameTargetOf(const std::string& Held, const TTableName& SourceTables) const;
  // The key by which the script's own lists find table T (or its column C): names the destination
  // takes for one share it, whichever side spelled them. SQL Server's collation folds case in
  // every letter; Oracle reads a bare name upper-cased letter by letter, and the script renames a
  // quoted name in another case to the bare one before it names it.
  [[nodiscard]] std::string NameKey(const std::string& TableName, const std::string& Column = {}) const;
  // True when Names holds Name by NameKey.
  [[nodiscard]] bool HoldsName(const std::vector<std::string>& Names, const std::string& Name) const;
  // The entry of Names that is Name by NameKey, as Names spells it; Name when none is.
  [[nodiscard]] std::string HeldName(const std::vector<std::string>& Names, const std::string& Name) const;
  // True when the destination holds Held as a name no bare name reaches (Oracle's quoted "pk_t").
  [[nodiscard]] bool HeldInOtherCase(const std::string& Held) const;
  // Whether table Table holds object Name as Held in another spelling.
  [[nodiscard]] bool HeldInOtherCase(const std::string& Held, const std::string& Table, const std::string& Name) const;
  // A key, foreign key or index the destination holds, as a statement names it: quoted where held
  // in another case, unless the script renamed it back first.
  [[nodiscard]] std::string HeldObjectName(const std::string& Held) const;
  // True when Lines holds the drop statement Drop, or the same one naming its table or object in
  // another case the destination takes for the same (the catalog's spelling against the
  // definition's): a key or index is dropped once.
  [[nodiscard]] bool HoldsDrop(const std::vector<std::string>& Lines, const std::string& Drop) const;
  // The comment that stands for an index, key or foreign key over such a column; empty when none
  // of Columns is one.
  [[nodiscard]] std::string NoIndexComment(const std::string& TableName, const std::string& IndexName,
                                           const std::vector<std::string>& Columns, bool FK, bool Primary) const;
  // A key over Columns of TableName the script leaves unmade: where the server holds no key over
  // them either, foreign keys to them cannot be made (1776, ORA-02270).
  void NoteKeyLeft(const std::string& TableName, const std::vector<std::string>& Columns);
  [[nodiscard]] std::string KeyLeftEntry(const std::string& TableName, const std::vector<std::string>& Columns) const;
  std::vector<std::string> keys_left_;
  // Oracle: the names held in another case that the script renames back before anything else.
  std::set<std::string> renamed_back_;
  // Foreign keys (table, name) the script drops with a key of another kind under a name of the
  // definition's: made again after every key where the definition holds them.
  std::vector<std::pair<std::string, std::string>> fks_again_;
  // The comment that stands for a foreign key one of whose ends is left as it is while the other
  // gets another type (the servers join no such pair: 1778, ORA-02267), or that references a key
  // the script leaves unmade; empty when none is.
  [[nodiscard]] std::string LeftEndForeignKeyComment(const std::string& TableName, const std::string& KeyName,
                                                     const std::vector<std::string>& Columns,
                                                     const std::string& RefTable, const std::string& RefColumns) const;

  int CopyTableContent(const std::string& TableName, TFieldMap& Map, const std::string& Where, bool TextORConfigDB,
                       const std::string& DestTableName);
  // A table or its content failed with an error of the database layer: recorded, LogLine
  // logged, -1.
  int CopyFailed(const std::exception& e, const std::string& LogLine);
  [[nodiscard]] int CopyByBatchMove(const std::string& TableName, TFieldMap& Map, const std::string& Where,
                                    const std::string& DestTableName, const std::string& AutoIncField);
  [[nodiscard]] int CopyByRecords(const std::string& TableName, TFieldMap& Map, const std::string& Where,
                                  bool TextORConfigDB, const std::string& DestTableName);
  // Oracle sequences are set after the rows are in: a sequence change ends the transaction there.
  void SetPendingSequences();
  // Two embedded files: the source file is attached to the destination's session, so that rows
  // move inside the engine. False (nothing attached) for any other pair.
  [[nodiscard]] bool AttachSourceFile();
  [[nodiscard]] bool CopyInsideEngine(const std::string& TableName, const std::string& Where,
                                      const std::string& DestTableName, const std::string& Columns, bool SameShape);
  bool source_attached_ = false;
  bool inside_copy_all_ = false;

  std::vector<std::pair<std::string, int64_t>> pending_sequences_;  // sequence, next value
  // Catalog answers kept while one comparison or one script's writing runs, neither of which
  // changes a structure: their checks ask a table's index list and key more than once. Only the
  // unfiltered rows are kept; each caller gets its own copy to filter.
  friend class MetaCacheScope;
  using MetaCacheKey = std::tuple<const dac::Connection*, int, std::string, std::string, std::string>;
  std::map<MetaCacheKey, std::vector<dac::Row>> meta_cache_;
  bool meta_cache_on_ = false;

 public:
  // An Oracle key over an index of another name (db_copy.cpp).
  struct OracleKeyIndex {
    std::string key, index;
    bool primary = false, absorbed = false;
    std::vector<std::string> columns;
  };

 private:
  // Oracle's keys over an index of another name, by connection and held table, kept alike.
  std::map<std::pair<const dac::Connection*, std::string>, std::vector<OracleKeyIndex>> oracle_keys_cache_;

  // Value copy helpers (db_archive.cpp).
  [[nodiscard]] int OpenDestSession(bool DropProcedures);
  [[nodiscard]] DADIREZOZAdavizerov* ValueDest() const;
  [[nodiscard]] int InsertValueRow(const TFieldMap& Map, dac::DataSet& Row);
  [[nodiscard]] int CopyValueRange(TFieldMap& Map, TDateTime BeginDate, TDateTime EndDate);
  [[nodiscard]] int AppendValuesToArchive(TFieldMap& Map, TDateTime BeginDate, TDateTime EndDate);
  [[nodiscard]] int ConvertEventTexts();
  int DeleteReloadMarkers(TDateTime BeginDate, TDateTime EndDate);
  void StartValueProgress();
  void StepValueProgress();
  void DeleteValuesHeldByDest(dac::Command& Delete, int32_t Part, int32_t Char, int32_t Unters,
                              const std::string& Range, int32_t Kept);
  // Map entry and parameter index of each column InsertValueRow sets, for the map and procedure
  // they were worked out for.
  std::vector<std::pair<size_t, size_t>> insert_slots_;
  const TFieldMap* insert_slots_map_ = nullptr;
  const dac::Command* insert_slots_proc_ = nullptr;

  std::unique_ptr<DADIREZOZAdavizerov> own_source_;
  std::unique_ptr<DADIREZOZAdavizerov> own_dest_;
  bool process_old = false;
  bool ora_native_timeout_old_ = true;
  bool ora_native_timeout_set_ = false;  // only the second constructor changes the flag
};

// Keeps the catalog answers of one comparison or one script's writing (neither runs a statement
// that changes a structure) and forgets them when the outermost one ends, however it ends.
class MetaCacheScope {
 public:
  explicit MetaCacheScope(TDB_Copy& copy) : copy_(copy), outer_(!copy.meta_cache_on_) { copy_.meta_cache_on_ = true; }
  ~MetaCacheScope() {
    if (!outer_) return;
    copy_.meta_cache_on_ = false;
    copy_.meta_cache_.clear();
    copy_.oracle_keys_cache_.clear();
  }
  MetaCacheScope(const MetaCacheScope&) = delete;
  MetaCacheScope& operator=(const MetaCacheScope&) = delete;

 private:
  TDB_Copy& copy_;
  bool outer_;
};

// True for a column that holds a password: its values never reach a log.
[[nodiscard]] bool IsPasswordColumn(const std::string& ColumnName);

// Opens both sides as the table copy object does and compares them into Tree (its six roots
// first; their children are removed first). Results: CompareTables' result (0 or -31), -2 when
// a side cannot be opened or fails its existence test (a kind name passes as the source), -1
// on an exception. DiffProtFile, when given, receives the tree as text; the Unicode flags of
// both sides are handed back. Error, when given, receives the reason of a -2 or -1.
[[nodiscard]] int CompareDBStructure(system_rec_t* System, const std::string& Source, bool SourceIsFDString,
                                     const std::string& Dest, bool DestIsFDString, TDiffTree& Tree, QObject* Owner,
                                     ProgressBar* ProgressTotal, ProgressLabel* ProgressTotalLabel,
                                     bool& SourceIsUnicode, bool& DestIsUnicode, const std::string& DiffProtFile,
                                     bool SkipFileCheck, bool WVPlus, std::string* Error = nullptr);

}  // namespace lorvik
