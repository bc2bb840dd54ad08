// Table creation through the connection's DDL generator.
#include "db/table_create.h"

#include <algorithm>
#include <string_view>

#include "db/db_dialect.h"
#include "db/ddl_mssql.h"
#include "db/ddl_oracle.h"
#include "db/schema_triggers.h"
#include "db/sql_dialect.h"
#include "core/text_utils.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

// A generator over `table` set up as table creation uses it.
struct Generation {
  std::unique_ptr<TFDPhysConnectionMetadata> meta;
  DdlTable table;
  std::unique_ptr<TFDPhysCommandGenerator> gen;

  Generation(const dac::Connection& connection, const TableDefinition& def,
             const CreateTableOptions& options)
      : meta(ConnectionMetadataOf(connection)), table(BuildTableDescription(def)) {
    gen = CreateCommandGenerator(*meta);
    // system: the tablespaces are a setting of the Oracle generator's class, which this system gets
    if (IsSystem(meta->System(), dac::DatabaseSystem::kOracle)) {
      static_cast<TFDPhysOraCommandGenerator&>(*gen).SetTablespaces(options.table_tablespace,
                                                                     options.index_tablespace);
    }
    gen->SetFormatOptions(def.format);
    gen->SetUpdateOptions(def.update);
    gen->SetGenOptions(goBeautify | goSkipUnsupTypes);
    // The definition's catalog and schema fill the parts the table name lacks.
    TFDPhysParsedName name;
    (void)meta->ParseObjectName(def.name, name, 0);  // raises on a name it cannot parse
    if (name.FCatalog.empty()) name.FCatalog = def.catalog;
    if (name.FSchema.empty()) name.FSchema = def.schema;
    if (name.FObject.empty()) name.FObject = name.FBaseObject;
    table.source_name = meta->JoinObjectName(name);
    // SQL Server refuses a primary key on a nullable column (error 8111), and definitions and
    // source tables leave some key columns nullable: there the key's columns are written NOT
    // NULL. Oracle makes them NOT NULL with the key itself, so its texts stay as they are.
    if (DialectOf(meta->System()).key_columns_not_null) {
      for (const std::string& key : SplitFieldList(table.PrimaryKey()))
        if (DdlColumn* col = table.FindColumn(key); col != nullptr && !col->Has(dac::caAutoInc))
          col->options |= coInKey;  // an identity column is never NULL there anyway
    }
    gen->SetTable(&table);
  }
};

// The counters that take the table's "GEN_" sequence, having none of their own.
std::vector<std::string> CountersWithoutSequence(const Generation& g) {
  std::vector<std::string> out;
  for (const DdlColumn& col : g.table.columns)
    if (col.Has(dac::caAutoInc) && col.generator_name.empty()) out.push_back(col.name);
  return out;
}

// Whether an insert trigger of another table takes `sequence`: tables that share their first 26
// bytes shared one "GEN_" name before names were kept apart.
bool OtherTableTakes(dac::Connection& connection, const std::string& table, const std::string& sequence) {
  const std::string earlier = EarlierGeneratorName(table);
  for (const std::string& other : connection.GetTableNames({}, 1u << dac::tkTable)) {
    if (other == table || EarlierGeneratorName(other) != earlier) continue;
    std::vector<TTrigg> triggers;
    // Quoted: the name is the dictionary's own. The list tells what was read.
    (void)GetOraTableTriggers(connection, '"' + other + '"', triggers);
    for (const TTrigg& t : triggers)
      if (OraTriggerTakesSequence(t.Text, sequence)) return true;
  }
  return false;
}

}  // namespace

std::string HeldGeneratorSequence(dac::Connection& connection, const std::string& table,
                                  const std::vector<std::string>& counters, const std::vector<std::string>& names,
                                  bool shared_feeds) {
  if (names.size() < 2 || names[0] == names[1]) return {};
  const auto known = [&](const std::string& sequence) {
    return std::find(names.begin(), names.end(), sequence) != names.end() &&
           (sequence == names.front() || shared_feeds || !OtherTableTakes(connection, table, sequence));
  };
  for (const std::string& column : counters) {
    std::string text, trigger;
    if (FindOraIdentityTrigger(connection, table, text, trigger, column) &&
        known(OraTriggerSequenceOfColumn(text, column)))
      return OraTriggerSequenceOfColumn(text, column);
    try {
      const std::string fed = OraColumnDefaultSequence(connection, table, os::SimpleUpperCase(column));
      if (known(fed)) return fed;
    } catch (const dac::DacError& e) {
      // reason: a missing table has no default to read, so nothing feeds the column;
      // `HeldGeneratorSequence` then asks USER_SEQUENCES, and every other failure is rethrown
      if (e.kind() != dac::ErrorKind::kObjectMissing) throw;
    }
  }
  for (const std::string& name : names) {
    const dac::Value held =
        connection.ExecSQLScalar("SELECT COUNT(*) FROM USER_SEQUENCES WHERE SEQUENCE_NAME = " + dac::SqlStringLiteral(name));
    if (!held.IsNull() && held.AsInt64() > 0 && known(name)) return name;
  }
  return {};
}

TableCreateError::TableCreateError(const dac::DacError& cause, std::string statement)
    : dac::DacError(cause.kind(), cause.what(), cause.native_code(), cause.sqlstate()),
      statement_(std::move(statement)) {}

std::string IdentitySequenceName(const std::string& table, const std::string& column, bool apart) {
  return (apart ? ApartObjectName : CutObjectName)("", table, "_" + column + "_SEQ", kOracleNameBytes);
}

std::string EarlierIdentitySequenceName(const std::string& table, const std::string& column) {
  const std::string suffix = "_" + column + "_SEQ";
  if (suffix.size() >= kOracleNameBytes) return std::string(Utf8LeftBytes(suffix, kOracleNameBytes));
  return std::string(Utf8LeftBytes(table, kOracleNameBytes - suffix.size())) + suffix;
}

std::string IdentityTriggerName(const std::string& table, const std::string& column, bool apart) {
  return (apart ? ApartObjectName : CutObjectName)("", table, "_" + column + "_TRG_I", kOracleNameBytes);
}

std::vector<std::pair<std::string, std::string>> IdentityNameSplits(const std::string& table, const std::string& column) {
  const std::string whole = table + "_" + column;
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t at = whole.find('_', 1); at != std::string::npos && at + 1 < whole.size(); at = whole.find('_', at + 1))
    if (at != table.size()) out.emplace_back(whole.substr(0, at), whole.substr(at + 1));
  return out;
}

bool IdentityNamesYield(const std::string& table, const std::string& column,
                        const std::vector<std::pair<std::string, std::string>>& identities) {
  const std::string joined = os::FoldCase(IdentitySequenceName(table, column));
  for (const auto& [t, c] : identities)
    if (t.size() > table.size() && os::FoldCase(IdentitySequenceName(t, c)) == joined) return true;
  // A table beside one of its name in other letters' case (T beside a quoted "t"): the server
  // folds the bare sequence names into one. The table held bare keeps them, as databases made
  // before have them; of two quoted ones, the first in byte order.
  const std::string bare = os::SimpleUpperCase(IdentitySequenceName(table, column));
  if (table == os::SimpleUpperCase(table)) return false;
  for (const auto& [t, c] : identities)
    if (t.size() == table.size() && t != table && os::SimpleUpperCase(IdentitySequenceName(t, c)) == bare &&
        (t == os::SimpleUpperCase(t) || t < table))
      return true;
  return false;
}

std::unique_ptr<TFDPhysConnectionMetadata> ConnectionMetadataOf(
    const dac::Connection& connection) {
  MetaConnectionContext context;
  context.default_catalog = connection.CurrentCatalog();
  context.default_schema = connection.CurrentSchema();
  context.meta_case_ins = connection.Params().GetBool("MetaCaseIns", false);
  const dac::DatabaseSystem system = connection.System();
  // system: SQL Server's metadata class takes its ODBC driver's options, which are no part of its SQL
  if (IsSystem(system, dac::DatabaseSystem::kMSSQL)) {
    const MSSQLMetadataOptions options =
        MSSQLOptionsOf(connection.DriverInfo(), connection.Params().GetBool("ExtendedMetadata", false),
                       connection.Params().Get("MetaCaseInsCat"));
    return std::make_unique<TFDPhysMSSQLMetadata>(connection.ServerVersion(),
                                                  connection.ClientVersion(), options,
                                                  std::move(context));
  }
  const std::string& keywords = connection.DriverKeywords();
  return CreateConnectionMetadata(system, connection.ServerVersion(),
                                  connection.ClientVersion(), std::move(context),
                                  keywords.empty() ? std::string(kBaseReservedWords) : keywords);
}

std::vector<std::string> CreateTableStatements(const dac::Connection& connection,
                                               const TableDefinition& def,
                                               const CreateTableOptions& options) {
  Generation g(connection, def, options);
  return g.gen->BuildCreateStatements(options.parts);
}

InsertStatement BuildInsertFor(const dac::Connection& connection, const TableDefinition& def,
                               const std::vector<bool>* assigned, RefreshMode refresh) {
  Generation g(connection, def, CreateTableOptions{});
  g.gen->SetRefreshMode(refresh);
  return g.gen->BuildInsertStatement(assigned);
}

std::string CreateTable(dac::Connection& connection, const TableDefinition& def,
                        const CreateTableOptions& options, std::string* failed_statement) {
  if (failed_statement) failed_statement->clear();
  if (!connection.Connected()) connection.Open();
  Generation g(connection, def, options);

  if (options.recreate) {
    const std::string sequence = (options.parts & tpGenerators) != 0 && DialectOf(g.meta->System()).counters_by_sequence
                                     ? HeldGeneratorSequence(connection, g.gen->TableObject(), CountersWithoutSequence(g),
                                                             g.gen->DerivedSequenceObjects())
                                     : std::string();
    for (const std::string& sql : g.gen->BuildDropStatements(options.parts, sequence)) {
      try {
        connection.ExecSQL(sql);
      } catch (const dac::DacError& e) {
        // reason: an object that is not there is what the drop wants; `BuildCreateStatements`
        // then makes it anew, and every other failure is rethrown
        if (e.kind() != dac::ErrorKind::kObjectMissing) throw;
      }
    }
  }
  for (const std::string& sql : g.gen->BuildCreateStatements(options.parts)) {
    if (sql.empty()) continue;
    try {
      connection.ExecSQL(sql);
    } catch (const dac::DacError& e) {
      if (failed_statement) *failed_statement = sql;
      throw TableCreateError(e, sql);
    }
  }
  return {};
}

}  // namespace lorvik
