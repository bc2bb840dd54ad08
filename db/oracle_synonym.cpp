// Oracle synonym resolution.
#include "db/oracle_synonym.h"

#include "db/query_wrappers.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"

namespace lorvik {

namespace {

// Opens `sql` with :NAME bound; true when it returned a row.
[[nodiscard]] bool OpenWithName(TLORVIKADOQuery& q, const std::string& sql, const std::string& name) {
  q.Close();
  q.SetSQL(sql);
  q.ParamByName("NAME").value = dac::Value(name);
  q.Open();
  q.First();
  return !q.Eof();
}

}  // namespace

void ResolveOracleSynonym(DADIREZOZAdavizerovBase& connection, TDBSystem db_system, std::string& owner,
                          std::string& name) {
  if (!DialectOf(db_system).has_synonyms) return;
  TLORVIKADOQuery q(&connection);
  if (OpenWithName(q, "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME = :NAME", name) ||
      OpenWithName(q, "SELECT VIEW_NAME FROM USER_VIEWS WHERE VIEW_NAME = :NAME", name))
    return;
  if (OpenWithName(q, "SELECT TABLE_OWNER, TABLE_NAME FROM USER_SYNONYMS WHERE SYNONYM_NAME = :NAME",
                   name) ||
      OpenWithName(q, "SELECT TABLE_OWNER, TABLE_NAME FROM ALL_SYNONYMS WHERE SYNONYM_NAME = :NAME",
                   name)) {
    owner = q.Fields(0).AsString();
    name = q.Fields(1).AsString();
  }
}

}  // namespace lorvik
