// Questions of the data-database session to the configuration database.
#pragma once

#include <string>

namespace lorvik {

struct DataBase_Rec_t;
struct ConfigDB_rec_t;

// Whether the configuration table holds rows for the session's data database: false without
// either record or when the configuration database lacks the table; true without WithRows;
// otherwise whether a row has the session's DatabaseID, or DBID NULL or 0 (rows for every
// database). Runs on a connection of its own. Throws dac::DacError.
[[nodiscard]] bool CountRowsForDatabase(const std::string& Table, const DataBase_Rec_t* Rec,
                                        const ConfigDB_rec_t* Config, bool WithRows);

}  // namespace lorvik
