// The embedded file database behind DriverID "MSAcc": an SQLite file that speaks the Access
// dialect the rest of the system writes.
#pragma once

#include <memory>

#include "platform/dac/driver.h"

namespace lorvik::dac {

// Opens the file named by the definition's "Database" parameter (it must exist: see
// access_service.h to create one). Optional parameters: "BusyTimeout" (ms, default 5000) for
// a file another connection holds locked, "ReadOnly" (Boolean), "ODBCAdvanced" holding
// "Exclusive=1" (no other session may use the file while this one is open). Throws DacError: kObjectMissing
// for a missing file, kOther for a file that is no database or cannot be read.
std::unique_ptr<DriverConnection> OpenSqliteConnection(const ConnectionDefinition& def);

}  // namespace lorvik::dac
