// Whether a database can be the one a definition describes.
#include "dbdef/catalog_answer.h"

#include <algorithm>
#include <stdexcept>

#include "core/exception_log.h"
#include "db/db_dialect.h"
#include "db/table_names.h"
#include "dbdef/builtin_definitions.h"
#include "dbdef/db_xml.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/connection.h"
#include "platform/dac/error.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

bool NamesHold(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return os::EqualsFoldCase(n, name); });
}

// The names of `listed` that only `own` among all `kinds` holds.
std::vector<std::string> OnlyOfKind(const std::vector<std::string>& listed, const KindTables& own,
                                    const std::vector<KindTables>& kinds) {
  std::vector<std::string> out;
  for (const std::string& t : listed) {
    if (!NamesHold(own.tables, t)) continue;
    const bool elsewhere = std::any_of(kinds.begin(), kinds.end(), [&](const KindTables& k) {
      return k.kind != own.kind && NamesHold(k.tables, t);
    });
    if (!elsewhere) out.push_back(t);
  }
  return out;
}

std::string SomeNames(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < 3; ++i) text += (i ? ", " : "") + names[i];
  return names.size() > 3 ? text + ", ..." : text;
}

}  // namespace

std::string CatalogAnswerProblem(const std::vector<std::string>& catalogTables, const std::string& kindName,
                                 const std::vector<KindTables>& kinds) {
  const auto own = std::find_if(kinds.begin(), kinds.end(), [&](const KindTables& k) { return k.kind == kindName; });
  if (own == kinds.end() || own->tables.empty() || catalogTables.empty()) return {};
  if (!OnlyOfKind(catalogTables, *own, kinds).empty()) return {};
  // The other kind whose own tables the list holds most of.
  const KindTables* lookalike = nullptr;
  std::vector<std::string> theirs;
  for (const KindTables& k : kinds) {
    if (k.kind == kindName) continue;
    std::vector<std::string> only = OnlyOfKind(catalogTables, k, kinds);
    if (only.size() > theirs.size()) lookalike = &k, theirs = std::move(only);
  }
  if (lookalike)
    return "The database holds " + std::to_string(theirs.size()) + " of the tables only a " + lookalike->kind +
           " database has (" + SomeNames(theirs) + ") and none of those only a " + kindName +
           " database has: it is a " + lookalike->kind + " database, not a " + kindName + " database";
  if (std::any_of(catalogTables.begin(), catalogTables.end(), [&](const std::string& t) { return NamesHold(own->tables, t); }))
    return {};
  return "The database lists " + std::to_string(catalogTables.size()) + (catalogTables.size() == 1 ? " table (" : " tables (") +
         SomeNames(catalogTables) + "), but none of the " + std::to_string(own->tables.size()) +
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

std::vector<KindTables> BuiltinKindTables(dac::Connection& Connection) {
  std::vector<KindTables> kinds;
  for (const std::string_view kind : BuiltinDefinitionKinds())
    kinds.push_back({std::string(kind), DefinitionTableNames(Connection, std::string(kind))});
  return kinds;
}

bool IsEngineFileConnection(const dac::ConnectionDefinition& def) {
  return EmbeddedEngineServes(def) || os::ContainsNoCase(def.Get("ODBCDriver"), "sqlite");
}

std::string DatabaseFileDamage(const dac::ConnectionDefinition& def) {
  if (!IsEngineFileConnection(def)) return {};
  std::vector<std::string> findings;
  dac::Connection connection(def.ToString());
  try {
    connection.Open();
  } catch (const dac::DacError& e) {
    // No connection (a missing file, a bad setting): the road's own reason, as it would give it.
    NotifyHandledException();
    return e.what();
  }
  try {
    // The quick check reads every page and record once; the full check compares each index with
    // its table as well, a sort per index.
    dac::Query check(&connection);
    check.SetSQL("PRAGMA quick_check");
    check.Open();
    for (; !check.Eof(); check.Next()) findings.push_back(check.Fields(0).AsString());
  } catch (const dac::DacError& e) {
    NotifyHandledException();
    return "The database file \"" + def.Database() + "\" cannot be checked: " + e.what();
  }
  if (findings.size() == 1 && findings.front() == "ok") return {};
  return "The database file \"" + def.Database() + "\" is damaged: the engine's check finds " +
         (findings.empty() ? std::string("nothing it can report") : findings.front()) +
         (findings.size() > 1 ? " (and " + std::to_string(findings.size() - 1) + " more)" : "");
}

}  // namespace lorvik
