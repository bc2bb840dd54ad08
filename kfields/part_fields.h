// The part fields K1000-K1999 of teil_rec_t (database table TEIL).
#pragma once

#include <cstdint>
#include <vector>

#include "core/kfield_types.h"
#include "kfields/kfeld_table.h"

namespace lorvik {

// The part range's handler: the shared frame around KFeld1000To1198 (below 1199) and
// KFeld1199To1999. A nil teil with flag 256 answers the definition from a zero record.
int32_t KFeld1000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode);

// The case handlers: run the K-number's row on the record, or mark it unknown (16).
void KFeld1000To1198(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c);
void KFeld1199To1999(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c);

// Every row of the part range, for checks against the database definition.
std::vector<const FieldDef*> PartFieldRows();

}  // namespace lorvik
