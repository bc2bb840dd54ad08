// The K-number to column map: for a K-number alone, the database column that holds the field,
// its type code, length and table code. The session's structure caches are built with it.
#pragma once

#include <cstdint>

#include "core/kfield_types.h"

namespace lorvik {

inline constexpr int32_t kColumnMapOutside = 256;  // no mapped range

// 0: known, and IsFieldAvailable, NameOfField, FieldType, FieldLength and Table are all set.
// 16: unknown within a mapped range (IsFieldAvailable false, the rest carries no meaning).
// 256: outside every range; the record is untouched. Never throws.
int32_t GetFieldInfoOfKFeld(int32_t KFeldNr, KeyInfo_t& info);

// The per-range lookups (0 or 16, outputs as above). The part and characteristic ranges ask
// the registered field handler's definition; a range without a handler knows no number.
int32_t GetFieldInfoK0000(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK1000(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK1000To1199(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK1200To1999(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2000(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2000To2099(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2100To2199(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2200To2299(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2300To2399(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2400To2499(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2500To2599(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2600To2699(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2700To2799(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2800To2899(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK2900To2999(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK3000(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK5000(int32_t KFeldNr, KeyInfo_t& info);
int32_t GetFieldInfoK8000(int32_t KFeldNr, KeyInfo_t& info);

// The map's own length of a part or characteristic field where it differs from the field
// definition; false when the definition's length stands.
bool ColumnMapOwnLength(int32_t KFeldNr, int32_t& length);

// Installs the map into the K-field services of the lower layers. Main thread, at start-up.
void InstallColumnMap();

}  // namespace lorvik
