// Whether a catalog's table list can be the database a definition describes, before a script is
// made from it.
#pragma once

#include <string>
#include <vector>

namespace lorvik {

namespace dac { class Connection; }

// Empty when `catalogTables` can be a database of the definition `kindName` with
// `definitionTables`; else the reason, naming the kind and the counts. A list without tables
// while the definition has some (a damaged file, a login that sees nothing) and a list that
// holds none of the definition's tables (another kind's database, a foreign file) cannot be it.
// Names compare without regard to case.
[[nodiscard]] std::string CatalogAnswerProblem(const std::vector<std::string>& catalogTables,
                                               const std::vector<std::string>& definitionTables,
                                               const std::string& kindName);

// The table names of the built-in definition of kindName; the definition is read beside the open
// Connection, which it does not change. Throws std::runtime_error when it cannot be read.
[[nodiscard]] std::vector<std::string> DefinitionTableNames(dac::Connection& Connection, const std::string& kindName);

}  // namespace lorvik
