// Whether a database can be the one a definition describes, before a script is made from it: the
// engine's own check of a database file, and the kind its table list looks like.
#pragma once

#include <string>
#include <vector>

namespace lorvik {

namespace dac {
class Connection;
class ConnectionDefinition;
}  // namespace dac

// The table names of one kind's definition.
struct KindTables {
  std::string kind;
  std::vector<std::string> tables;
};

// Empty when `catalogTables` can be a database of the kind `kindName` among `kinds` (every kind's
// definition, `kindName`'s among them); else the reason. A kind is known by the tables that only
// its definition holds: a list holding tables that only another kind has and none that only
// `kindName` has is that other kind's database (named in the reason, with some of its tables),
// and a list that holds tables but none of `kindName`'s definition is a foreign database. An
// empty list is an empty database, to be made whole. Names compare without regard to case.
[[nodiscard]] std::string CatalogAnswerProblem(const std::vector<std::string>& catalogTables, const std::string& kindName,
                                               const std::vector<KindTables>& kinds);

// The table names of the built-in definition of kindName; the definition is read beside the open
// Connection, which it does not change. Throws std::runtime_error when it cannot be read.
[[nodiscard]] std::vector<std::string> DefinitionTableNames(dac::Connection& Connection, const std::string& kindName);

// The table names of every built-in definition, read as DefinitionTableNames reads one.
[[nodiscard]] std::vector<KindTables> BuiltinKindTables(dac::Connection& Connection);

// True when the database of `def` is a file of the embedded engine, opened directly or through an
// SQLite ODBC driver.
[[nodiscard]] bool IsEngineFileConnection(const dac::ConnectionDefinition& def);

// For such a database file, the engine's own check of its pages and records, on a connection of
// its own: empty when the engine finds the file whole, else the reason with the engine's first
// finding, or with the engine's error when it cannot open or read the file at all (not a database,
// locked by a writer, missing). Empty for any other database.
[[nodiscard]] std::string DatabaseFileDamage(const dac::ConnectionDefinition& def);

}  // namespace lorvik
