// One database definition (TEXT, CONFIG, DATA, MONITORING or CACHE): unpacked and parsed, it
// answers questions about its tables and builds each table in a target database with its
// starting rows, constraints, procedures and sequences. The file side (writing a definition
// from a live database) is in db_xml_writer.cpp.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/conn_metadata.h"
#include "db/ddl_table.h"
#include "db/sql_dialect.h"
#include "dbdef/packed_definition.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"

namespace lorvik {

class TTableName;
class StreamedRows;
struct StreamedDefinition;

// One constraint of a table.
struct TFKItem {
  std::string PKEY_TABLE_NAME;
  std::string COLUMN_NAME;
  std::string PKEY_COLUMN_NAME;
  std::string CHECK;
  std::string CONSTRAINT_TYPE;  // "P", "U", "R", "C" or "T"
  std::string DELETE_RULE;
  std::string UPDATE_RULE;
  bool DISABLED = false;  // a trigger the source holds disabled
};

// One creation text of a stored procedure or function.
struct TPFItem {
  std::string PROC_TYPE;
  std::string ORATEXT;
  std::string SQLTEXT;
  std::string ACCTEXT;
};

// The shape of one table of a definition (or of a live table read for writing): its field and
// index definitions as a memory table, the declared sizes and the constraints by name.
class TFKMemTab : public dac::MemTable {
 public:
  // Constraint name -> item, in definition order.
  std::vector<std::pair<std::string, TFKItem>> FKList;
  // Declared size of each column, in column order.
  std::vector<int> MemoList;
  // What table creation reads: field types as the definition numbers them, indexes, options.
  TableDefinition Definition;
  // The identity (AutoInc) column, empty when the table has none.
  std::string IdentityColumn;
};

// The name a definition writes for a field type number ("WideString" for 24); "Unknown" for
// numbers outside the table.
[[nodiscard]] const char* FieldTypeName(int field_type);

// The definition class. Not thread-safe; one per creation, comparison or writer run.
class TDB_XML {
 public:
  // Uses AConn_in when given (not owned); otherwise opens its own connection from the
  // connection string Conn, which it owns. _db_type is the kind name. Throws dac::DacError when
  // its own connection cannot be opened.
  TDB_XML(dac::Connection* AConn_in, const std::string& Conn, const std::string& _db_type);
  ~TDB_XML();
  TDB_XML(const TDB_XML&) = delete;
  TDB_XML& operator=(const TDB_XML&) = delete;

  // --- loading a definition
  // Unpacks the program's built-in definition of the kind and loads it. Returns 0 on success,
  // -1 when the program carries no definition of that name (the document stays empty), -2 when
  // it does not unpack and -3 when it does not parse; the reason of -2 and -3 goes to LogMemo
  // (when set) and to LastError.
  [[nodiscard]] int LoadFromRes(bool DoCreateIfNotExist);
  // Loads packed definition text (the form of the built-in definitions and definition files);
  // results as LoadFromRes.
  [[nodiscard]] int LoadPacked(std::string_view packed, bool DoCreateIfNotExist);
  // Parses the XML text f into a new document. Returns the first top-level element whose dbType
  // equals the kind, or a null node; a parse error leaves an empty document and is reported in
  // LogMemo and LastError. An empty text gives a document with only its declaration.
  [[nodiscard]] pugi::xml_node LoadXML(std::string_view f, bool DoCreateIfNotExist);
  // The parsed definition. After a packed load the ROWS sections of the tables are empty here:
  // their rows are kept aside, decoded, for LoadTable.
  [[nodiscard]] const pugi::xml_document& Document() const { return XmlDoc; }
  [[nodiscard]] const std::string& LastError() const { return last_error_; }

  // --- questions
  // Fills Sl (when given and a document is loaded) with the definition's tables, upper-cased,
  // each of type "TABLE".
  void TableNames(TTableName* Sl) const;

  // The names a server of System and ServerVersion cannot take, by the limit its dialect record
  // keeps (Oracle: 30 bytes before 12.2, 128 from it on; SQL Server: 128 UTF-16 units): such a
  // name (of a table of Tables, its columns, indexes, constraints, the key the creation names after
  // the table, a procedure or a sequence) would fail a run half-way. In definition order, without
  // repeats; none where the record keeps no limit.
  [[nodiscard]] std::vector<std::string> NamesTooLong(TDBSystem System, uint64_t ServerVersion,
                                                      const TTableName& Tables) const;
  // The names a copy of the live Tables on this object's connection gives the server (each table
  // with Suffix and its indexes; with Constraints its keys, foreign keys, checks and triggers as
  // well) that such a server cannot take, without repeats. Columns are not judged: they are made
  // under ColumnNameFromSource, which cuts them to every server's limit.
  [[nodiscard]] std::vector<std::string> LiveNamesTooLong(TDBSystem System, uint64_t ServerVersion,
                                                          const TTableName& Tables, const std::string& Suffix,
                                                          bool Constraints);
  // The names a copy of the live Tables on this object's connection gives Dest as one though the
  // source holds them apart (a case-sensitive source's "a_col" beside "A_Col", table T beside "t"):
  // the second CREATE would fail half-way. Each meeting as "columns a_col and A_Col of table T";
  // columns compared as the copy names them ("A B" meets A_B), each named as the source does; with
  // Constraints the foreign keys too. Where tables and constraints share a name space, a table
  // meets a key (with Constraints any constraint) of its name, as "table T and constraint T of
  // table U". Added: the columns a script adds to each held table, by
  // table, as (source name, name made). AllTables: when given, the tables compared are these (the
  // source's held ones too, which two source tables would both pair with), not Tables.
  [[nodiscard]] std::vector<std::string> LiveNamesThatMeet(
      const dac::Connection& Dest, TDBSystem System, uint64_t ServerVersion, const TTableName& Tables,
      const std::string& Suffix, bool Constraints,
      const std::map<std::string, std::vector<std::pair<std::string, std::string>>>& Added = {},
      const std::vector<std::string>* AllTables = nullptr);
  // On a server whose constraints share the tables' name space (SQL Server), each of Names (tables
  // to be made) that a held constraint, default or trigger holds, as "pk_w (a constraint of table
  // W)": CREATE TABLE would stop half-way (2714).
  [[nodiscard]] static std::vector<std::string> NamesHeldByConstraints(dac::Connection& Dest, TDBSystem System,
                                                                       const std::vector<std::string>& Names);
  // The reason given for such names.
  [[nodiscard]] static std::string NamesHeldText(const std::vector<std::string>& Held);
  // The reason given for such meetings.
  [[nodiscard]] static std::string NamesMeetText(const std::vector<std::string>& Meetings, const std::string& Holder);
  // The names of Names such a server cannot take, in their order, without repeats.
  [[nodiscard]] static std::vector<std::string> NamesTooLong(TDBSystem System, uint64_t ServerVersion,
                                                             const std::vector<std::string>& Names);
  // The reason given for such names: each with its length, and the limit.
  [[nodiscard]] static std::string NameLimitText(TDBSystem System, uint64_t ServerVersion,
                                                 const std::vector<std::string>& Names,
                                                 const std::string& Holder = "the definition");

  // Loads the table's fields and indexes (MTab points at them afterwards; owned by this
  // object, valid until the next table is loaded) and, with DoCreateIfNotExist, creates the table
  // with primary key and indexes when it does not exist, then its starting rows. CreateUserGuid
  // fills missing USERGUID values of LORVIK_USER. With CheckLoad the table loaded last is not
  // loaded again. Returns 0, or -1 when creating the table or its rows failed (logged).
  [[nodiscard]] int LoadTable(const std::string& TableName, TFKMemTab*& MTab, bool DoCreateIfNotExist,
                              bool CreateUserGuid, bool CheckLoad,
                              const std::function<void(int position, int maximum)>& Progress_in = {});

  // The live table's shape on this object's connection (fields, indexes, constraints; no rows).
  // Owned by this object, valid until the next table is loaded; what fails to read is missing.
  [[nodiscard]] TFKMemTab* ReadTableShape(const std::string& Tab) {
    TFKMemTab* tab = nullptr;
    MakeTabAdapter(Tab, true, tab, {});
    return tab;
  }

  // Reads the table's constraints and, with DoCreateIfNotExist, adds those missing in the
  // database; statements of existing constraints go to script when given. Nothing on Access.
  // Returns 0, or -1 after a logged failure.
  [[nodiscard]] int DoFKList(const std::string& TableName, bool DoCreateIfNotExist, std::vector<std::string>* script);

  // Creates missing procedures and (Oracle) sequences with DoCreateIfNotExist.
  void DoGlobal(bool DoCreateIfNotExist);
  // The statements of the missing procedures and sequences (sequences with ";" appended);
  // executed as well with DoCreateIfNotExist. Failures are logged and the walk goes on.
  void GetSequenceList(std::vector<std::string>& List, bool DoCreateIfNotExist);

  // Oracle trigger statements of a table: key TableName + "." + event, with (full) the
  // trigger's name and creation text.
  struct TriggerInfo {
    std::string key;
    std::string name;
    std::string text;
  };
  void GetTrigger(const std::string& TableName, std::vector<TriggerInfo>& STriggerList, bool full);

  // The schema table of a meta-information kind (4 fields, 5 indexes, 6 index fields, 9 foreign
  // keys, 10 foreign-key fields) for the table loaded last, filtered by kind and table (and
  // Filter when given), on its first row; null for other kinds. Owned by this object.
  [[nodiscard]] dac::MemTable* Getschema(int MetaInfoKind, const std::string& TableName,
                                         const std::string& Filter = {});

  // --- the file side
  // Writes the definition of the connected database's tables to DefinitionFileName (packed),
  // merging into the definition already in that file. Throws dac::DacError "Duplicate IndexName
  // = ... in Table = ..." when an index name repeats (nothing is saved then), and on I/O errors.
  void SaveToFile();
  // Unpacks DefinitionFileName and loads it; with loadall also loads every table and runs
  // DoGlobal. Returns as LoadFromRes (-1 when the file cannot be read, or when creating a table
  // or its rows failed: logged, and the other tables are still loaded).
  [[nodiscard]] int LoadFromFile(bool loadall, bool DoCreateIfNotExist);
  // Writes the unpacked XML of DefinitionFileName to TestXmlFileName. Returns 0, or -1.
  [[nodiscard]] int SaveTestXML();
  // Appends one line to DiffLogFileName: "NEW FIELD ..." when OldType is empty, else the type
  // or length difference.
  void write_to_diff_log(const std::string& Tab, const std::string& FN, const std::string& OldType,
                         const std::string& NewType, const std::string& OldLength, const std::string& NewLength);

  // --- settings
  bool loaddata = true;     // read and write rows
  bool konvertxml = false;  // indent the document before saving
  std::string dbtype;
  std::vector<std::string>* LogMemo = nullptr;  // receives error texts; not owned
  std::function<void(const std::string&)> ActLabel;  // current section
  std::function<void(const std::string&)> TabLabel;  // current table
  // On Oracle: reads the online permanent tablespaces and lets ChooseTablespaces pick TTabS and
  // ITabS among them; without a choice both stay empty and LogMemo gets the offered names.
  void AskTablespaces();
  // Chooses the Oracle tablespaces for tables and indexes among the online permanent ones;
  // without it none is used.
  std::function<void(const std::vector<std::string>& names, std::string& table_space,
                     std::string& index_space)>
      ChooseTablespaces;
  // Password given to the starting users whose stored password is empty, stored in the hashed
  // form; empty leaves their password empty. Starts as StartingUserPassword().
  std::string DefaultUserPassword;
  std::string DefinitionFileName;
  std::string TestXmlFileName;
  std::string DiffLogFileName;
  std::string TTabS;  // Oracle tablespace of tables
  std::string ITabS;  // Oracle tablespace of indexes

  dac::Connection& connection() { return *FDConnection; }
  // The definition's identity columns: (table, column) pairs.
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> IdentityColumns() const;
  [[nodiscard]] const std::string& AktTab() const { return AktTab_; }

 private:
  [[nodiscard]] pugi::xml_node Root() const;
  void PrepareLoad(bool DoCreateIfNotExist);
  void LogParseError(std::string_view f);
  // 0, or -4 with the error logged when two tables' names differ by case only.
  int RefuseTablesOfOneName();
  // Reads a packed definition streamed (rows aside, the rest into XmlDoc); false when it must
  // be read the whole way (nothing is kept then).
  [[nodiscard]] bool LoadStreamed(std::string_view packed);
  void ClearStreamed();
  // The rows kept aside for a ROWS element of the document, or null.
  [[nodiscard]] const StreamedRows* StreamedSection(pugi::xml_node rows) const;
  [[nodiscard]] pugi::xml_node FindTable(const std::string& TableName) const;
  void Log(const std::string& text);
  void MakeTabAdapter(const std::string& Tab, bool forwrite, TFKMemTab*& MTab, const std::string& where);
  void ResetSchemaTables();
  // LoadTable's and DoFKList's result for a table the definition does not hold.
  [[nodiscard]] int MissingTable(const std::string& TableName, bool DoCreateIfNotExist);
  [[nodiscard]] bool TableExists(const std::string& TableName);
  // The table's name as the catalog lists it; empty when the database has no such table.
  [[nodiscard]] std::string HeldTableName(const std::string& TableName);
  // A definition's name as the catalog holds the object made of it.
  [[nodiscard]] std::string CatalogNameOf(const std::string& Name);
  // A definition's name as SQL text: bare where it stands bare, else quoted as the catalog holds it.
  [[nodiscard]] std::string SqlNameOf(const std::string& Name);
  // The names of the checks on the table (named as held); none where they are not asked.
  [[nodiscard]] std::vector<std::string> LiveCheckNames(const std::string& HeldTable);
  [[nodiscard]] bool CreateTableNow(pugi::xml_node table, TFKMemTab& MTab, int& result);
  // The name a definition's column has in the database, as the comparison and the scripts name it.
  [[nodiscard]] std::string MadeColumnName(const std::string& Column) const;
  // The names the definition table's columns have in HeldTable as it is held, by the folded
  // written name; none when its columns cannot be read.
  [[nodiscard]] std::map<std::string, std::string> HeldColumns(const std::string& HeldTable, pugi::xml_node Table);
  // Creates the table when missing and, when it was created, inserts its rows; false when it
  // was not created here.
  [[nodiscard]] bool CreateWithRows(pugi::xml_node table, pugi::xml_node rows, TFKMemTab& MTab, bool CreateUserGuid,
                                    const std::function<void(int, int)>& Progress_in, int& result);
  [[nodiscard]] bool InsertRows(pugi::xml_node table, pugi::xml_node rows, TFKMemTab& MTab, bool CreateUserGuid,
                                const std::function<void(int, int)>& Progress_in);
  // The routine `name` of the kind `kind` is there; quoted: the name is held as written.
  [[nodiscard]] bool ProcedureExists(const std::string& name, const std::string& kind, bool quoted);
  [[nodiscard]] TDBSystem DatabaseSystem() const;  // kUnknown for a system of no definition
  std::string QuoteName(const std::string& name) const;
  void WriteProcedures(pugi::xml_node db);
  void ReadLiveTable(const std::string& Tab, TFKMemTab& MTab);
  void ReadLiveConstraints(const std::string& Tab, TFKMemTab& MTab);

  std::unique_ptr<dac::Connection> own_connection_;
  mutable std::unique_ptr<TFDPhysConnectionMetadata> meta_;  // name rules of the connection
  dac::Connection* FDConnection = nullptr;
  UnpackedText xml_text_;  // the text a packed definition was parsed in; outlives XmlDoc
  std::unique_ptr<StreamedDefinition> streamed_;  // a streamed load: its text and rows; outlives XmlDoc
  std::vector<std::pair<const void*, std::size_t>> streamed_index_;  // ROWS element -> section, sorted
  pugi::xml_document XmlDoc;
  // Procedure name -> its creation texts; a sequence has none (empty optional list).
  struct ProcEntry {
    std::string name;
    bool is_sequence = false;
    std::vector<TPFItem> items;
  };
  std::vector<ProcEntry> Main_PF_S_List;
  std::unique_ptr<TFKMemTab> MTab_;
  std::string AktTab_;
  std::unique_ptr<dac::MemTable> FSchemaTab, KSchemaTab, KFSchemaTab, FKSchemaTab, FKFSchemaTab;
  // Schema tables written to or handed out since they were made; the others are still new.
  unsigned schema_used_ = 0;
  std::string last_error_;
  std::vector<std::string> run_index_names_;  // writer: index names of the whole run, sorted
};

}  // namespace lorvik
