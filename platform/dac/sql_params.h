// Finding the :NAME parameter markers of an SQL text.
#pragma once

#include <string>

#include "platform/dac/driver.h"

namespace lorvik::dac {

// Splits sql into the driver form: every :NAME marker (NAME starting with a letter or "_")
// outside quoted literals ('...', "...", [...], `...`) and comments (--, /* */) becomes "?",
// and its name is listed. "::" and ":=" are left alone, and so is the body of a CREATE
// TRIGGER / PROCEDURE / FUNCTION / PACKAGE or an anonymous block, whose :NEW/:OLD belong to
// the server. Never throws; text is kept as written.
DriverSql ParseSqlParams(const std::string& sql);

}  // namespace lorvik::dac
