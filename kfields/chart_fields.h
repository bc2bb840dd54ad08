// The control-chart and capability fields K8000-K8999 of a characteristic: intervention limits
// and chart types (EG_AEND), subgroup settings, capability presets, fine-tolerance control,
// recorded capability and correction strategy (MERKMAL, MERKMAL_ZUS).
#pragma once

#include <cstdint>
#include <vector>

#include "core/kfield_types.h"
#include "kfields/kfeld_table.h"

namespace lorvik {

// The range's handler on the shared frame. The value work needs merkmal, mfa_fix and mfa; without
// any of them only names, availability and definitions are answered. Without a key info a
// temporary one stands in.
int32_t KFeld8000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode);

// Every row of the range, for checks against the database definition.
std::vector<const FieldDef*> ChartFieldRows();

}  // namespace lorvik
