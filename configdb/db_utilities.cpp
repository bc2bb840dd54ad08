// Questions of the data-database session to the configuration database.
#include "configdb/db_utilities.h"

#include "configdb/config_db_rec.h"
#include "configdb/db_lorvik_config.h"
#include "db/database_rec.h"
#include "db/db_connection.h"

namespace lorvik {

bool CountRowsForDatabase(const std::string& Table, const DataBase_Rec_t* Rec, const ConfigDB_rec_t* Config,
                          bool WithRows) {
  if (!Config || !Rec || !Config->pDBLORVIKConfig) return false;
  const TTableName* tables = Config->pDBLORVIKConfig->FTableNames.get();
  // The name goes unquoted into the SQL below, so it must first be one of the known table names;
  // an unknown one ends here as false.
  if (!tables || tables->IndexOf(Table) < 0) return false;
  if (!WithRows) return true;
  auto conn = CreateDBConnection(Config->pDBLORVIKConfig->GetConnectionString(), "CRTIC", "", 0, false);
  std::unique_ptr<dac::Query> rows;
  conn->ExecSQL("SELECT COUNT(*) FROM " + Table + " WHERE ( DBID = " + std::to_string(Rec->DatabaseID) +
                    " OR DBID IS NULL OR DBID = 0 )",
                rows);
  bool found = false;
  if (rows && !rows->IsEmpty()) {
    rows->First();
    const dac::Value v = rows->Fields(0).value();
    // COUNT(*) yields one row even when nothing matches, so the number decides, not whether a row
    // came back.
    found = !v.IsNull() && v.AsInt64() > 0;
  }
  // Lets go of the query while its connection is still alive.
  rows.reset();
  return found;
}

}  // namespace lorvik
