// GUID columns of a data set: read and written as GUIDs, or as the 16 bytes of a RAW(16)
// column on Oracle.
#pragma once

#include "db/sql_dialect.h"
#include "platform/dac/dataset.h"
#include "platform/os/guid.h"

namespace lorvik {

// The field's GUID: NULL gives the empty GUID, a byte field is read in the RAW(16) layout,
// others as GUID (or its text). With new_if_empty an empty GUID is replaced by a new one and
// the result is 1; otherwise 0. Throws dac::DacError for a value that is no GUID.
[[nodiscard]] int GetGUIDFromField(const dac::Field& field, os::Guid& guid, bool new_if_empty);
// The same, with Oracle (3) fields always read as bytes.
[[nodiscard]] int GetGUIDFromFieldForDB(TDBSystem db_system, const dac::Field& field, os::Guid& guid, bool new_if_empty);
// Writes the GUID: 16 bytes on Oracle, a GUID value elsewhere. The data set must be editing.
void SetGUIDToField(TDBSystem db_system, dac::Field field, const os::Guid& guid);

}  // namespace lorvik
