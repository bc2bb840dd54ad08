// The update script: the statements that bring a database up to a source (a built-in
// definition or another database), written from the difference tree of a structure comparison.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "db/sql_dialect.h"
#include "dbdef/diff_tree.h"
#include "dbdef/script_conversions.h"

// Qt's object type, named only: a pointer to it needs no Qt header or library.
class QObject;

namespace lorvik {

// A name as a script writes it (quoted where the server needs it).
using ScriptNamer = std::function<std::string(const std::string&)>;

namespace dac { class Connection; class ConnectionDefinition; }
struct system_rec_t;

// Opens both sides as CompareDBStructure does and writes the header and the statements of Tree
// (filled by the comparison of the same two sides). Results: 0 written (saved to OutputFile when
// it is not empty), -1 when writing failed, on an exception or when the destination's table list
// cannot be the database of the definition (CatalogAnswerProblem; no file then), 0 when an existence
// test fails or a side cannot be opened (nothing written; a message is shown for the latter).
// Error, when given, receives the reason of a -1 or of a side that could not be opened.
[[nodiscard]] int WriteUpdateScript(system_rec_t* System, const std::string& Source, bool SourceIsFDString,
                                    const std::string& Dest, bool DestIsFDString, TDiffTree& Tree, QObject* Owner,
                                    ProgressBar* ProgressTotal, ProgressLabel* ProgressTotalLabel,
                                    const std::string& OutputFile, bool SourceIsUnicode, bool DestIsUnicode,
                                    bool UnicodeUpdate, bool SkipFileCheck, std::string* Error = nullptr);

// True when "SELECT FieldName FROM TableName" gives a first row whose first value is not null;
// false when the table or column does not exist; any other failure to read is thrown on.
[[nodiscard]] bool TableHasData(dac::Connection& Connection, const std::string& FieldName,
                                const std::string& TableName);

// SQL Server 2000 (version 8) cannot ALTER COLUMN to or from text, ntext or image: the statements
// (without terminators) that move the values of Table.Column into a new column of Type, which then
// takes the column's name. Table and Column are plain names, each written as Name gives it (none:
// bare). Value is the column converted for Type (empty: the column as it is). A NotNull column is
// added with an empty value as a named default for the rows there, and the default is dropped
// again after the copy. The names made (_TMP_<column>_, DF_<table>_TMP_<column>_) are cut as
// CutMSSQLObjectName cuts to SQL Server's 128.
[[nodiscard]] std::vector<std::string> MSSQLColumnMoveStatements(const std::string& Table, const std::string& Column,
                                                                const std::string& Type, bool NotNull, const ScriptNamer& Name,
                                                                const std::string& Value = {});

// The objects over the columns a script changes in one table (its CHECKs, its computed columns):
// each is dropped once, before the first of its columns changes, and made once, after the last
// (a second drop is refused: 3728 on SQL Server).
class ObjectsOverChangedColumns {
 public:
  // A column of the table that changes: its name as the dictionary holds it and as the script
  // writes it, its type now and the one it gets.
  struct Change {
    std::string held, name, now, wanted;
  };
  using Again = std::function<void(const std::vector<Change>&, std::vector<std::string>&)>;
  void Changed(Change C) { changes_.push_back(std::move(C)); }
  // Takes the object Key with what makes it again; false when it is taken already (dropped).
  bool Add(const std::string& Key, Again MakeAgain);
  // After gets every object made again, in the order they were taken; no object or change is
  // left afterwards.
  void MadeAgain(std::vector<std::string>& After);

 private:
  std::vector<Change> changes_;
  std::vector<std::pair<std::string, Again>> objects_;
};

// The CHECKs over the changed column C of Table (the dictionary's name; T as the script writes
// it): Before gets the drop of each one Objects does not hold yet, and Objects makes it again as
// the condition can hold over its columns' types before and after the script (TypeOf: the type of
// a column no change names; empty where not known): as it was, without checking the rows there,
// or a comment that says why not.
void ChecksOnChangedColumn(dac::Connection& Connection, TDBSystem System, const std::string& Table, const std::string& T,
                           const ObjectsOverChangedColumns::Change& C,
                           const std::function<std::string(const std::string&)>& TypeOf,
                           ObjectsOverChangedColumns& Objects, std::vector<std::string>& Before);
// SQL Server's default of T.C where C becomes Type: Before drops it, After gives it again as a
// literal of Type or says in a comment, naming the column as Shown, that it does not fit (5074 under it).
void MSSQLChangedTypeDefaults(dac::Connection& Connection, const std::string& T, const std::string& C,
                              const std::string& Shown, const std::string& Type, std::vector<std::string>& Before,
                              std::vector<std::string>& After);

// The temporary column through which an Oracle column's values move: TMP_ + the column, in at
// most 30 bytes as CutObjectName makes it.
[[nodiscard]] std::string OraTempColumnName(const std::string& Column);

// The statements (without terminators) that move the values of Oracle's Table.Column, converted
// by Value, into a new column of Type, which then takes the column's name, its default (already
// in the new type's literal, or empty) and its NOT NULL. The caller drops the column's indexes
// and keys before and makes them again after.
[[nodiscard]] std::vector<std::string> OraColumnMoveStatements(const std::string& Table, const std::string& Column,
                                                               const std::string& Type, const std::string& Value,
                                                               bool NotNull, const std::string& Default,
                                                               const ScriptNamer& Name = {});

// True for the SQL Server types an ALTER COLUMN of version 8 cannot turn a column into or from
// (TEXT, NTEXT, IMAGE; any case).
[[nodiscard]] bool IsMSSQLLegacyLargeType(const std::string& Type);

// Whether a column the SQL Server catalog names DestTypeName (TEXT, NTEXT or IMAGE, which the
// layer reads as the (MAX) types' data) stands where the script would write Wanted, a (MAX) type,
// from version 9 on: ALTER COLUMN turns it into that type in place.
[[nodiscard]] bool MSSQLLegacyTypeUnderMax(TDBSystem System, uint64_t ServerVersion, const std::string& DestTypeName,
                                           const std::string& Wanted);

// A foreign key that references a key or unique index: its name, its table and its columns.
// schema: SQL Server, the schema of its table where the unqualified name reaches another table
// (statements name it [schema].[table] then); else empty.
struct ReferencingForeignKey {
  std::string name, table, schema;
  std::vector<std::string> columns;
  std::string rules;  // " ON DELETE CASCADE" and the like, as ForeignKeyRuleClauses writes them
};

// The clauses that give a foreign key its rules again (dac::ForeignKeyRule values); none for no
// action or restrict. Oracle has no update rule: pass dac::frNone there.
[[nodiscard]] std::string ForeignKeyRuleClauses(int DeleteRule, int UpdateRule);

// The clauses of a foreign key's rules (dac::ForeignKeyRule values) as the destination's server
// writes them: Oracle has ON DELETE CASCADE and SET NULL only (no ON UPDATE, no SET DEFAULT), SQL
// Server 2000 (ServerVersion below 9) CASCADE only. A rule the server has no words for is left
// out and named in *Left (" ON UPDATE CASCADE"), for the script's comment.
[[nodiscard]] std::string ForeignKeyRuleClausesFor(TDBSystem System, uint64_t ServerVersion, int DeleteRule,
                                                   int UpdateRule, std::string* Left);

// The foreign keys of the database of Connection (System SQL Server or Oracle) that reference the
// key or unique index Key of Table; none on the other systems. On SQL Server the key is the one of
// the table Table's unqualified name reaches, the foreign keys those of every schema. The catalog's
// failures pass as dac::DacError.
[[nodiscard]] std::vector<ReferencingForeignKey> ReferencingForeignKeys(dac::Connection& Connection, TDBSystem System,
                                                                        const std::string& Key, const std::string& Table);

// Saves script lines to a file, one line each ("\n" line ends). Throws std::runtime_error when
// the file cannot be written.
void SaveScriptLines(const std::vector<std::string>& Lines, const std::string& FileName);

}  // namespace lorvik
