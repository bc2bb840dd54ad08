// KFeldOperation: the one entry that names, reads, writes and describes any K-field. It routes by
// K-number range to the range's handler and then lets the text module translate the value.
#pragma once

#include <cstdint>

#include "core/kfield_types.h"

namespace lorvik {

// A range handler: receives the arguments, the flag set (value flags possibly cleared) and the
// format mode; returns the result code.
using KFeldRangeHandler = int32_t (*)(KFeldArgs& a, uint64_t flags, uint8_t mode);

// The ranges KFeldOperation routes; a range without a registered handler answers 16.
enum class KFeldRange : uint8_t { K1000, K2000, K3000, K5000, K8000, K9000, K10000 };

// Installs the handler of a range (the part range is installed from the start). Main thread.
void RegisterKFeldRange(KFeldRange range, KFeldRangeHandler handler);

// Changes with every RegisterKFeldRange, so that answers kept from the handlers can be dropped.
uint64_t KFeldRangeGeneration();

// 2 with flag 0x200000, else 1 with 0x400000, else 0.
uint8_t KFeldFormatMode(uint64_t Flags);

// The operation; the result code of the range handler (16 for a K-number of no range, 32 for
// K10000-K10999 without merkmal or mfa). Never throws.
int32_t KFeldOperation(KFeldArgs& args);

// Clears the value flags (4 and 512) when the characteristic field cannot be served: K2001,
// K2002 and K2092 need merkmal, every other number merkmal, mfa and mfa_fix.
void MaskKFeld2000Flags(uint64_t& Flags, int32_t KFeldNr, int32_t KFeldSubkey, const merkmal_rec_t* merkmal,
                        const mfa_rec_t* mfa, const mfa_fix_rec_t* mfa_fix);

// The K-field layer's part of the start-up sequence: installs KFeldOperation and the column map
// into the K-field services of the lower layers and registers the characteristic and system
// field ranges. Counted: nested starts install once. Main thread.
void StartKFieldServices();
// Its shutdown: the last one removes the ranges and services again (they answer 16 and 32).
void ShutdownKFieldServices();

}  // namespace lorvik
