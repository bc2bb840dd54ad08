// Table creation: creates, through a connection, the table a definition describes together with
// the parts asked for (sequences, identity trigger, primary key, indexes), on the connection's
// database system, and reports which statement failed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "db/ddl_generator.h"
#include "db/ddl_table.h"
#include "platform/dac/connection.h"
#include "platform/dac/error.h"

namespace lorvik {

// A create statement failed. Carries the database error (kind, native code, SQLSTATE and
// message) and the statement that failed; the statements before it stay executed.
class TableCreateError : public dac::DacError {
 public:
  TableCreateError(const dac::DacError& cause, std::string statement);
  [[nodiscard]] const std::string& statement() const { return statement_; }

 private:
  std::string statement_;
};

// The creation options beside the definition.
struct CreateTableOptions {
  bool recreate = false;  // drop first; a missing object is no error
  TFDPhysCreateTableParts parts = kAllCreateTableParts;
  std::string index_tablespace{};  // Oracle only; ignored elsewhere
  std::string table_tablespace{};  // Oracle only; ignored elsewhere
};

// Creates `def`'s table on `connection` (opened first when closed), running the generator's
// statements one by one. Returns "" when every statement ran. A failing create statement
// throws TableCreateError; a failing drop statement (other than a missing object), an invalid
// tablespace name or a definition the generator cannot write throws dac::DacError before
// anything is created. `failed_statement` (may be null) receives the failing statement before
// the error leaves the call.
std::string CreateTable(dac::Connection& connection, const TableDefinition& def,
                        const CreateTableOptions& options = {},
                        std::string* failed_statement = nullptr);

// The statements CreateTable would run, without running them (for scripts and checks).
// Throws dac::DacError like CreateTable; the connection is only read.
[[nodiscard]] std::vector<std::string> CreateTableStatements(const dac::Connection& connection,
                                                             const TableDefinition& def,
                                                             const CreateTableOptions& options = {});

// The row INSERT of `def`'s table on `connection`'s system, with one parameter per written
// column (see TFDPhysCommandGenerator::BuildInsertStatement). `assigned` (may be null) marks the
// columns that carry values. A loader that reads nothing back passes RefreshMode::kManual, so
// that no Oracle RETURNING clause is added. Throws dac::DacError for a table without a name.
[[nodiscard]] InsertStatement BuildInsertFor(const dac::Connection& connection, const TableDefinition& def,
                                             const std::vector<bool>* assigned = nullptr,
                                             RefreshMode refresh = RefreshMode::kOnDemand);

// The sequence that feeds an Oracle identity column: table + "_" + column + "_SEQ" when that has
// at most 30 bytes, else cut as CutObjectName cuts (the table first, a tag of the whole at the
// end), so that two tables never share a sequence name. Two pairs whose joined names meet
// ("ALARM" + "VALUES_ID", "ALARM_VALUES" + "ID") are kept apart where both are known: the one
// IdentityNamesYield names takes the `apart` form, always tagged by its parts.
[[nodiscard]] std::string IdentitySequenceName(const std::string& table, const std::string& column,
                                               bool apart = false);
// The name earlier versions gave that sequence when it had to be cut: the table cut to what the
// column's part leaves of 30 bytes, or the column's part alone cut to 30 bytes. Databases they
// made still have it; the name is the same as IdentitySequenceName's when no cut is needed.
[[nodiscard]] std::string EarlierIdentitySequenceName(const std::string& table, const std::string& column);
// Oracle: of a table's "GEN_" sequence names (`names`: the one made now, then EarlierGeneratorName's),
// the one the server holds for it, looked up as the update script looks up an identity's
// sequence: the one its insert trigger or a default of `counters` takes, else the first the
// server has. An earlier name that the insert trigger of another table with the same first 26
// bytes takes is that table's, never this one's, unless `shared_feeds` (a copy moves on the
// sequence that feeds the table, whoever else it feeds). "" when the names are one, or none is
// held. Throws dac::DacError when the dictionary cannot be read.
[[nodiscard]] std::string HeldGeneratorSequence(dac::Connection& connection, const std::string& table,
                                                const std::vector<std::string>& counters,
                                                const std::vector<std::string>& names, bool shared_feeds = false);
// The insert trigger the update script makes for an Oracle identity column: table + "_" + column
// + "_TRG_I", cut as IdentitySequenceName cuts.
[[nodiscard]] std::string IdentityTriggerName(const std::string& table, const std::string& column,
                                              bool apart = false);
// The other (table, column) pairs whose joined names are this pair's ("ALARM_VALUES" + "ID" for
// "ALARM" + "VALUES_ID"): splits of table + "_" + column at another "_".
[[nodiscard]] std::vector<std::pair<std::string, std::string>> IdentityNameSplits(const std::string& table,
                                                                                const std::string& column);
// Whether the identity column (table, column) yields its joined names to another of `identities`
// (table, column pairs, this one among them or not) that makes the same: the longer table keeps
// them (a column named ID is the common form), whatever order the tables are made in; of two
// tables whose names differ in case alone, the one held bare (T beside a quoted "t").
[[nodiscard]] bool IdentityNamesYield(const std::string& table, const std::string& column,
                                      const std::vector<std::pair<std::string, std::string>>& identities);

// The metadata of an open connection's database system, with its versions, default catalog and
// schema and the driver's reserved words. The caller owns it.
[[nodiscard]] std::unique_ptr<TFDPhysConnectionMetadata> ConnectionMetadataOf(const dac::Connection& connection);

}  // namespace lorvik
