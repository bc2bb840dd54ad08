// The DDL command generator: turns a table description into the statements that create (or
// drop) the table, its sequences, identity trigger, primary key and indexes, and writes the row
// INSERT with its parameters. Each database system has a subclass (ddl_access.h, ddl_mssql.h,
// ddl_oracle.h); names are written through the connection metadata's rules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/conn_metadata.h"
#include "db/ddl_table.h"

namespace lorvik {

// Parts of a table that creation produces (bits of a TFDPhysCreateTableParts set).
enum TFDPhysCreateTablePart : uint32_t {
  tpTable = 1u << 0,
  tpGenerators = 1u << 1,
  tpTriggers = 1u << 2,
  tpPrimaryKey = 1u << 3,
  tpIndexes = 1u << 4,
};
using TFDPhysCreateTableParts = uint32_t;
inline constexpr TFDPhysCreateTableParts kAllCreateTableParts =
    tpTable | tpGenerators | tpTriggers | tpPrimaryKey | tpIndexes;

// Generator options (bits).
enum TFDPhysCommandGeneratorOption : uint32_t {
  goForceQuoteTab = 1u << 0,
  goForceNoQuoteTab = 1u << 1,
  goForceQuoteCol = 1u << 2,
  goForceNoQuoteCol = 1u << 3,
  goBeautify = 1u << 4,  // CR LF and two-blank indents; names quoted only where needed
  goNoVersion = 1u << 5,
  goSkipUnsupTypes = 1u << 6,  // leave out columns whose type has no SQL text
};
using TFDPhysCommandGeneratorOptions = uint32_t;

// Facts found while generating (bits).
enum TFDPhysCommandGeneratorFlag : uint32_t {
  gfHasHBlob = 1u << 0,
  gfFetchGenerator = 1u << 1,
  gfIdentityInsert = 1u << 2,
  gfInlineView = 1u << 3,
  gfCreateIdentityTrigger = 1u << 4,
  gfCreateIdentityGenerator = 1u << 5,
};
using TFDPhysCommandGeneratorFlags = uint32_t;

enum class TFDPhysCommandKind { skUnknown, skCreate, skDrop, skInsert };

// Which columns an INSERT reads back from the server.
enum class RefreshMode { kOnDemand, kAll, kManual };

// One parameter of a generated INSERT. `column` indexes the table's columns.
struct InsertParam {
  enum class Direction { kInput, kOutput };
  std::string name;
  int column = -1;
  Direction direction = Direction::kInput;
  dac::TFDDataType data_type = dac::dtUnknown;
  int size = 0;
  int precision = 0;
  int scale = 0;
};

struct InsertStatement {
  std::string sql;
  std::vector<InsertParam> params;  // in marker order; position = index + 1
};

// The generic generator. Not thread-safe; one per request. The table is not owned: it must
// outlive the generator, which writes chosen sequence names back into its columns.
class TFDPhysCommandGenerator {
 public:
  explicit TFDPhysCommandGenerator(const TFDPhysConnectionMetadata& metadata);
  virtual ~TFDPhysCommandGenerator() = default;

  void SetTable(DdlTable* table) { table_ = table; }
  void SetFormatOptions(const TableFormatOptions& format) { format_ = format; }
  void SetUpdateOptions(const TableUpdateOptions& update) { update_ = update; }
  void SetGenOptions(TFDPhysCommandGeneratorOptions options) { gen_options_ = options; }
  void SetRefreshMode(RefreshMode mode) { refresh_mode_ = mode; }
  [[nodiscard]] TFDPhysCommandGeneratorFlags Flags() const { return flags_; }
  [[nodiscard]] TFDPhysCommandKind CommandKind() const { return command_kind_; }
  [[nodiscard]] const TFDPhysConnectionMetadata& Metadata() const { return meta_; }

  // Statements in run order: table, sequences (and the Oracle 12 column default), trigger,
  // primary key, indexes. Throws dac::DacError for a table without a name or an unsupported
  // column type (unless goSkipUnsupTypes).
  [[nodiscard]] std::vector<std::string> BuildCreateStatements(TFDPhysCreateTableParts parts);
  // `sequence_object`, when given, is the "GEN_" sequence the server holds for the counters that
  // have no sequence of their own (one of DerivedSequenceObjects): the drop names it in place of
  // the name made now.
  [[nodiscard]] std::vector<std::string> BuildDropStatements(TFDPhysCreateTableParts parts,
                                                             const std::string& sequence_object = {});
  // The "GEN_" sequence of the counters that have no sequence of their own, unquoted as the server
  // keeps it: the name made now, then (on Oracle, where it differs) EarlierGeneratorName's, which
  // databases made before cut names carried a tag still hold. Empty when every counter has a
  // sequence of its own.
  [[nodiscard]] std::vector<std::string> DerivedSequenceObjects();
  // The table's object name, unquoted as the server keeps it.
  [[nodiscard]] std::string TableObject();
  // The INSERT of one row; `assigned` (may be null) marks the columns that carry a value,
  // the others are left out. Where the metadata's large-object insert mode is 2 (an Oracle 8.0
  // client), large objects are inserted as EMPTY_BLOB()/EMPTY_CLOB() and their contents bound
  // to input parameters of the RETURNING clause.
  [[nodiscard]] InsertStatement BuildInsertStatement(const std::vector<bool>* assigned = nullptr);

  // "(" + size + ")", or "(" + precision[, scale] + ")" with the defaults; empty otherwise.
  [[nodiscard]] static std::string SizeClause(int size, int precision, int scale, int default_precision,
                                              int default_scale);

  // --- Hooks of the database systems ---------------------------------------------------------
  [[nodiscard]] virtual std::string InlineRefreshText(const std::string& statement);
  [[nodiscard]] virtual std::string IdentityInsertText(const std::string& table, const std::string& statement);
  [[nodiscard]] virtual std::string IdentityValueText(bool separate_query);
  [[nodiscard]] virtual std::string ColumnTypeText(DdlColumn& column);
  [[nodiscard]] std::string ColumnDefinitionText(DdlColumn& column);
  [[nodiscard]] virtual std::string CreateTableText(const std::string& table, const std::string& columns);
  [[nodiscard]] virtual std::string CreateSequenceText(const std::string& sequence);
  [[nodiscard]] virtual std::string DropSequenceText(const std::string& sequence);
  [[nodiscard]] virtual std::string IdentityTriggerText();
  [[nodiscard]] virtual std::string PrimaryKeyText(const std::string& keys);
  [[nodiscard]] virtual std::string CreateIndexText(const std::string& name, const std::string& columns, bool unique);

  // --- Helpers -------------------------------------------------------------------------------
  [[nodiscard]] std::string LineBreak() const;
  [[nodiscard]] std::string Indent() const;
  [[nodiscard]] std::string TableNameText();
  [[nodiscard]] std::string ColumnNameText(const DdlColumn& column);
  [[nodiscard]] std::string SequenceText(const std::string& sequence) const;
  // With goBeautify (and `beautify`), the default catalog and schema are dropped and a part is
  // quoted where it must be, also under `force_no_quote`.
  [[nodiscard]] std::string EncodeName(const std::string& name, bool is_column, bool force_quote, bool force_no_quote,
                                       bool beautify = true) const;
  // The table's name record with FObject replaced by `prefix` + object + `suffix`, within the
  // server's limit as ServerObjectName makes it (`every_version`: the limit every version of the
  // server takes, as for sequences and triggers the comparison finds by that name), written with
  // quoting and normalising.
  [[nodiscard]] std::string DerivedName(const std::string& prefix, const std::string& suffix = {},
                                        bool every_version = false);
  // The table's name record with FObject replaced by `object`, written with quoting and normalising.
  [[nodiscard]] std::string NameBesideTable(const std::string& object);
  // A name that BuildObjectName wrote, unquoted: its object part as the server keeps it.
  [[nodiscard]] std::string ObjectOf(const std::string& name) const;
  [[nodiscard]] bool IsStoredColumn(const DdlColumn& column) const;
  [[nodiscard]] bool IsInsertedColumn(const DdlColumn& column) const;
  [[nodiscard]] std::string ColumnGeneratorName(const DdlColumn& column) const;

 protected:
  [[nodiscard]] DdlTable& Table();
  // The sequence of an auto-increment column, or the "GEN_" name (cut on Oracle).
  [[nodiscard]] std::string SequenceNameFor(const DdlColumn& column);
  // The "GEN_" name of the table (cut on Oracle).
  [[nodiscard]] std::string DerivedSequenceName();
  [[nodiscard]] std::string ReturningClause(std::vector<InsertParam>& params);
  [[nodiscard]] std::string ParameterMarker(const InsertParam& param, size_t position) const;

  const TFDPhysConnectionMetadata& meta_;
  DdlTable* table_ = nullptr;
  TableFormatOptions format_;
  TableUpdateOptions update_;
  TFDPhysCommandGeneratorOptions gen_options_ = goBeautify;
  TFDPhysCommandGeneratorFlags flags_ = 0;
  TFDPhysCommandKind command_kind_ = TFDPhysCommandKind::skUnknown;
  RefreshMode refresh_mode_ = RefreshMode::kOnDemand;
  std::vector<InsertParam>* insert_params_ = nullptr;  // while an INSERT is built
  std::vector<size_t> empty_lob_columns_;  // inserted as EMPTY_BLOB()/EMPTY_CLOB() (while built)
};

// The metadata of a database system (any other than Access, SQL Server and Oracle gives the
// generic dialect). The caller owns it.
// `keywords` is the driver's comma-separated reserved-word list of an Access connection; the
// embedded file database reports the generic SQL list (kBaseReservedWords), to which the
// Access dialect adds PASSWORD and GUID.
[[nodiscard]] std::unique_ptr<TFDPhysConnectionMetadata> CreateConnectionMetadata(
    dac::DatabaseSystem system, uint64_t server_version, uint64_t client_version, MetaConnectionContext context = {},
    const std::string& keywords = kBaseReservedWords);

// The generator for `metadata`'s database system (by its System). The caller owns it; it
// refers to `metadata`, which must outlive it.
[[nodiscard]] std::unique_ptr<TFDPhysCommandGenerator> CreateCommandGenerator(
    const TFDPhysConnectionMetadata& metadata);

}  // namespace lorvik
