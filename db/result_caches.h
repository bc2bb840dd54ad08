// Result, auxiliary-table and key caches of a data-database session: the column layouts of the
// result tables, of the signature, alarm, serial-number and equipment tables, the user-lock
// column lengths, and whether the key generators of LAST_UPLOAD_KEYS and SIGNATURE_KEYS serve.
#pragma once

#include <cstdint>
#include <string>

#include "db/database_rec.h"

namespace lorvik {

struct sys_B_rec_t;

// RESULTS, then (only when that worked) RESULTS_FILES. 0, or -1 when a table failed (its cache
// is then left empty).
[[nodiscard]] int LoadDBResultsStruct_IntoCache(DataBase_Rec_t* Rec);
// NODERESULTS. 0, or -1 on an error (what was read stays).
[[nodiscard]] int LoadDBNodeResultsStruct_IntoCache(DataBase_Rec_t* Rec);
// The auxiliary groups; a table the table list lacks leaves its cache empty. Return 0; errors
// reach the caller as dac::DacError.
int LoadDBSignaturStruct_IntoCache(DataBase_Rec_t* Rec);
int LoadDBAlarmsStruct_IntoCache(DataBase_Rec_t* Rec);
int LoadDBSerialStruct_IntoCache(DataBase_Rec_t* Rec);
// True when the table has the columns K0080 and K0081. Throws dac::DacError.
[[nodiscard]] bool TableHasK80K81(DataBase_Rec_t* Rec, const std::string& Table);
// Sets SupportLASTUPLOAD_STATION, Last_Upload_Keys_Exists and Signature_Keys_Exists. 0, or -1
// when LAST_UPLOAD's columns could not be read; the key checks swallow their errors.
int CheckLastUploadKeys(DataBase_Rec_t* Rec, const sys_B_rec_t* Settings);
// UserLockLength (default 50) and UserLockADDINFOLength (default 0) from USERLOCK; a column
// reported without length counts 255 where the default is above 0. Errors leave the defaults.
void ReadUserLockLengths(DataBase_Rec_t* Rec);
// First column of the statement's first row as an integer; 0 without a row or for NULL. Throws
// dac::DacError.
void MaxValueOfQuery(DataBase_Rec_t* Rec, const std::string& Statement, int32_t& Result);

// Frees the caches and leaves their pointers empty.
void FreeColumnCache(DataBase_Rec_t* Rec);
void FreeResultsCache(DataBase_Rec_t* Rec);
void FreeNodeResultsCache(DataBase_Rec_t* Rec);

}  // namespace lorvik
