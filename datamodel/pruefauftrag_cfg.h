// Inspection-order settings of the input configuration.
#pragma once

#include "core/option_records.h"

namespace lorvik {

// Constructs the record when given; 1 in every case.
int InitPruefauftragCfg(PruefauftragCfg_rec_t* p);

}  // namespace lorvik
