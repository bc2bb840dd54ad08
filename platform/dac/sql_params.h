// Finding the :NAME parameter markers of an SQL text.
#pragma once

#include <string>

#include "platform/dac/driver.h"
#include "platform/dac/sql_scanner.h"

namespace lorvik::dac {

// Splits sql into the driver form: every :NAME marker (NAME starting with a letter or "_")
// outside quoted literals ('...', "...", [...], `...`) and comments (--, /* */) becomes "?",
// and its name is listed. "::" and ":=" are left alone, and so is the body of a CREATE
// TRIGGER / PROCEDURE / FUNCTION / PACKAGE or an anonymous block, whose :NEW/:OLD belong to
// the server. With alternative quoting a q'[...]' literal is one literal too. Never throws; text
// is kept as written.
DriverSql ParseSqlParams(const std::string& sql, SqlQuoting quoting = SqlQuoting::kStandard);

// The literals of a server's system (a connection's System()): Oracle's include q'[...]'.
SqlQuoting SqlQuotingOf(DatabaseSystem system);
// The same by a DriverID, for a connection not yet open.
SqlQuoting SqlQuotingOf(const std::string& driver_id);

}  // namespace lorvik::dac
