// The table copy object: one source and one destination database (or a built-in definition as
// the source) held for one job, with the column map, the structure checks and the structure
// comparison that fills a difference tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/progress.h"
#include "dbdef/db_create.h"
#include "dbdef/diff_tree.h"
#include "dbdef/field_map.h"
#include "platform/dac/data_types.h"

namespace lorvik {

namespace dac {
class Connection;
class DataSet;
class MemTable;
}  // namespace dac
struct system_rec_t;
struct DataBase_Rec_t;
class DADIREZOZAdavizerov;
class TDB_XML;
class TTableName;

// True for the kind names of the built-in definitions ("TEXT", "CONFIG", "DATA", "MONITORING",
// "CACHE"; case-sensitive).
bool IsDefinitionKindName(const std::string& Name);

// True when a table takes part in the comparison and the scripts; DestDBType 1 (Access) leaves
// out the tables an Access database never holds.
bool UsedTable(const std::string& TableName, int DestDBType);

// A length for the type text of a column compared or altered between two lengths:
// 2147483647 for unlimited, -1 when no rule applies.
int CommonTextLength(bool Choice, int FirstLen, int SecondLen, bool UnicodeUpdate);

// Byte size of a data-access data type, for comparing numeric columns; 0 for others.
int DataTypeSize(int DataType);

// Name of a data type code in the comparison's messages ("Int32"); "Unknown" outside the table.
const char* DataTypeName(int DataType);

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
  TDB_Copy(void* AOwner, system_rec_t* p_system_rec_in, const std::string& SourceUDLFileName, bool SourceIsFDString,
           const std::string& DestUDLFileName, bool DestIsFDString, TOperationType OperationType_in, bool DestArch,
           bool SetLocked, bool& IsTextOrConfigDB, ProgressBar* ProgressTotal_in, ProgressLabel* ProgressTotal_LABEL_in,
           ProgressBar* ProgressDetail_in, ProgressLabel* ProgressDetail_LABEL_in,
           std::vector<std::string>* LogMemo_in, bool MerkmIstBreit_in);
  // The source is the data-database session of the system record (its connection is not
  // owned); Dest is opened as above, with FDConnID recorded for a data-access string.
  TDB_Copy(void* AOwner, system_rec_t* p_system_rec_in, const std::string& DestUDLFileName, bool DestIsFDString,
           const std::string& FDConnID, TOperationType OperationType_in, bool DestArch, bool SetLocked,
           ProgressBar* ProgressTotal_in, ProgressLabel* ProgressTotal_LABEL_in, ProgressBar* ProgressDetail_in,
           ProgressLabel* ProgressDetail_LABEL_in, std::vector<std::string>* LogMemo_in, bool MerkmIstBreit_in);
  ~TDB_Copy();
  TDB_Copy(const TDB_Copy&) = delete;
  TDB_Copy& operator=(const TDB_Copy&) = delete;

  // Compares the source's structure with the destination's into Tree (six roots first).
  // 0 no difference, -31 differences found, -1 on an exception (nodes added stay).
  int CompareTables(TDiffTree& Tree);

  // Appends to IL the unique and primary index names of a table on the chosen side.
  void GetUniqueIndex(const std::string& TableName, const std::string& Schema, dac::Connection* Conn,
                      std::vector<std::string>& IL, bool source);
  // True when the chosen side's table has a primary key; its index name and upper-case columns.
  bool GetCreateConstraintIndexes(const std::string& TableName, const std::string& SourceSchema_,
                                  dac::Connection* SourceConnection_, const std::string& DestSchema_,
                                  dac::Connection* DestConnection_, std::string& ConstraintName,
                                  std::vector<std::string>& ConstraintFields, bool source);

  // Structure checks; each returns true when it added something under Node and never throws.
  bool PKSameFields(const std::string& TableName, const std::string& SourceSchema_, dac::Connection* SourceConnection_,
                    const std::string& DestSchema_, dac::Connection* DestConnection_);
  bool CheckUniqueIndex(const std::string& TableName, const std::string& SourceSchema_,
                        dac::Connection* SourceConnection_, const std::string& DestSchema_,
                        dac::Connection* DestConnection_, TDiffNode& Node);
  bool CheckFK(const std::string& TableName, const std::string& SourceSchema_, dac::Connection* SourceConnection_,
               const std::string& DestSchema_, dac::Connection* DestConnection_, TDiffNode& Node);
  bool CheckSequence(const std::string& SourceSchema_, dac::Connection* SourceConnection_,
                     const std::string& DestSchema_, dac::Connection* DestConnection_, TDiffNode& Node);
  bool CheckTrigger(const std::string& TableName, const std::string& SourceSchema_,
                    dac::Connection* SourceConnection_, const std::string& DestSchema_,
                    dac::Connection* DestConnection_, TDiffNode& Node);
  bool CheckOraDestSequence(const std::string& SequenceName);
  bool CheckOraDestTrigger(const std::string& TriggerKey, const std::string& TableName);
  bool CheckOraDestInsertTriggerSequence(std::string& TriggerName, std::string& SequenceName,
                                         const std::string& TableName);
  // Appends the trigger of the key (its create statement and a line "/") to Script.
  void CreateTrigger(const std::string& TableName, const std::string& TriggerKey, std::vector<std::string>& Script);

  // The column map of a table: every source column, paired with the destination's column of
  // DestTableName (empty: the same name). 0, or -1 on an error.
  int BuildFieldMap(const std::string& TableName, TFieldMap& Map, bool IncludeMissing, bool DirectValueCopy,
                    const std::string& DestTableName = {});
  // The map from the source alone (every DestPos -1). 0, or -1 on an error.
  int BuildSourceFieldMap(const std::string& TableName, TFieldMap& Map);

  // Splits "NAME = 'value'" or "NAME <> 'value'" into its name and value (one level of quotes
  // removed); IsEqual tells which.
  // Parameter index of a WERTEVAR column in the destination session's value-insert procedure:
  // the fixed columns 0..13, an optional column the session supports by InsertParamPosition,
  // else -1.
  int MapWertevarField(const std::string& UpperName) const;

  static void ParseFilterCondition(const std::string& Condition, std::string& Name, std::string& Value,
                                   bool& IsEqual);

  // A meta-information result of a kind for a table: from the definition with ReadDefinition
  // while XML is set (kinds 7 and 8 read as the primary index and its fields), else a new query
  // on Conn. Filter restricts the rows; with CaseInsensitiveFilter its name and value compare
  // without regard to case. Throws dac::DacError.
  TMetaResult GetMetaInfoQuery(dac::Connection* Conn, dac::TFDPhysMetaInfoKind Kind, const std::string& TableName,
                               const std::string& Schema, const std::string& Filter, const std::string& ObjectName,
                               bool ReadDefinition, bool CaseInsensitiveFilter);

  // --- fields the comparison and the scripts read or set
  void* Owner = nullptr;
  system_rec_t* p_system_rec = nullptr;
  DataBase_Rec_t* p_destdatabase_rec = nullptr;  // destination session of the value copy; not opened here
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
  int Source_DB_Type = 0;
  std::string DestSchema;
  bool SourceIsUniCode = false;
  std::string Source_DB_Version;
  bool Source_MsProvForOra = false;
  int Dest_DB_Type = 0;
  std::string Dest_DB_Version;
  bool DestIsUniCode = false;
  bool UnicodeUpdate = false;
  bool Dest_MsProvForOra = false;
  std::unique_ptr<TDB_XML> db_xml;  // the definition when XML
  bool XML = false;
  bool WVPlus = false;

 private:
  // Common end of both constructors once both connections exist.
  void FinishSetup(bool DestArch, TOperationType OperationType_in, bool SetLocked, ProgressBar* ProgressTotal_in,
                   ProgressLabel* ProgressTotal_LABEL_in, ProgressBar* ProgressDetail_in,
                   ProgressLabel* ProgressDetail_LABEL_in, std::vector<std::string>* LogMemo_in);
  std::unique_ptr<DADIREZOZAdavizerov> ConnectDatabase(const std::string& Name, bool IsFDString,
                                                       const std::string& FDConnID, int& DB_Type, std::string& Schema,
                                                       std::string& DB_Version, bool& MsProvForOra);
  int LockTables();
  bool HasWV0005Column(dac::Connection* Conn, int DB_Type, const std::string& Schema, bool ReadDefinition);
  void ShowProgressText(const std::string& Text);
  void InitTotalProgress(int Count);
  void CompareColumn(const std::string& TableName, const CopyDataFields_Rec_t& R, TDiffNode& Root, int& Result);
  bool ColumnAutoInc(dac::Connection* Conn, int DB_Type, const std::string& TableName, const std::string& Column);

  std::unique_ptr<DADIREZOZAdavizerov> own_source_;
  std::unique_ptr<DADIREZOZAdavizerov> own_dest_;
  bool process_old = false;
  bool ora_native_timeout_old_ = true;
  bool ora_native_timeout_set_ = false;  // only the second constructor changes the flag
};

// Opens both sides as the table copy object does and compares them into Tree (its six roots
// first; their children are removed first). Results: CompareTables' result (0 or -31), -2 when
// a side cannot be opened or fails its existence test (a kind name passes as the source), -1
// on an exception. DiffProtFile,
// when given, receives the tree as text; the Unicode flags of both sides are handed back.
int CompareDBStructure(system_rec_t* System, const std::string& Source, bool SourceIsFDString,
                       const std::string& Dest, bool DestIsFDString, TDiffTree& Tree, void* Owner,
                       ProgressBar* ProgressTotal, ProgressLabel* ProgressTotalLabel, bool& SourceIsUnicode,
                       bool& DestIsUnicode, const std::string& DiffProtFile, bool SkipFileCheck, bool WVPlus);

}  // namespace lorvik
