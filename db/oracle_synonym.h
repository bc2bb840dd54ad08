// Resolution of an Oracle synonym to the owner and name of its table.
#pragma once

#include <string>

#include "db/sql_dialect.h"

namespace lorvik {

class DADIREZOZAdavizerovBase;

// On Oracle (db_system kOracle): when `name` is no table or view of the user but a synonym (the
// user's own, else a public one), `owner` and `name` become those of its target. Other systems
// and unknown names change nothing. The name is bound as a parameter. Throws dac::DacError.
void ResolveOracleSynonym(DADIREZOZAdavizerovBase& connection, TDBSystem db_system, std::string& owner,
                          std::string& name);

}  // namespace lorvik
