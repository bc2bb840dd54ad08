// The check that a catalog's table list can be the database of a definition.
#include "dbdef/catalog_answer.h"

#include <algorithm>
#include <stdexcept>

#include "db/table_names.h"
#include "dbdef/db_xml.h"
#include "platform/os/text_case.h"

namespace lorvik {

std::string CatalogAnswerProblem(const std::vector<std::string>& catalogTables,
                                 const std::vector<std::string>& definitionTables, const std::string& kindName) {
  if (definitionTables.empty()) return {};
  if (catalogTables.empty())
    return "The database lists no tables, but the definition of " + kindName + " has " +
           std::to_string(definitionTables.size()) +
           ": the database is damaged or not the one meant, or the login sees none of its tables";
  const bool shared = std::any_of(catalogTables.begin(), catalogTables.end(), [&](const std::string& t) {
    return std::any_of(definitionTables.begin(), definitionTables.end(),
                       [&](const std::string& d) { return os::EqualsFoldCase(t, d); });
  });
  if (shared) return {};
  return "The database lists " + std::to_string(catalogTables.size()) + (catalogTables.size() == 1 ? " table (" : " tables (") + catalogTables.front() +
         (catalogTables.size() > 1 ? ", ..." : "") + "), but none of the " + std::to_string(definitionTables.size()) +
         " of the definition of " + kindName + ": it is not a " + kindName + " database";
}

std::vector<std::string> DefinitionTableNames(dac::Connection& Connection, const std::string& kindName) {
  TDB_XML xml(&Connection, std::string(), kindName);
  if (xml.LoadFromRes(false) != 0)
    throw std::runtime_error("The built-in definition " + kindName + " cannot be read: " + xml.LastError());
  TTableName names;
  xml.TableNames(&names);
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(n->Entry());
  return out;
}

}  // namespace lorvik
