// The part inspection report fields K3000-K3999 of teil_rec_t's report record (database tables
// EMPB_3000 and EMPB_3000_ZUS; long texts in the kernel's block file).
#pragma once

#include <cstdint>
#include <vector>

#include "core/kfield_types.h"
#include "kfields/kfeld_table.h"

namespace lorvik {

// The range's handler on the shared frame: chooses KFeld3000To3299 (below 3300), KFeld3300To3499
// (below 3500), KFeld3800To3999 (from 3800) or KFeld3500To3799. Needs a key info (else 32).
int32_t KFeld3000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode);

// The case handlers: run the K-number's row on the part record, or mark it unknown (16).
void KFeld3000To3299(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c);
void KFeld3300To3499(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c);
void KFeld3500To3799(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c);
void KFeld3800To3999(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c);

// Every row of the range, for checks against the database definition.
std::vector<const FieldDef*> ReportFieldRows();

}  // namespace lorvik
