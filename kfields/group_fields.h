// The characteristic group fields K5000-K5099 of gruppen_rec_t (columns of MERKMAL and
// MERKMAL_ZUS; the feature components as a long text) and the two packed texts of a group: the
// CAD feature properties (K5022) and the input configuration (K5098).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/kfield_types.h"
#include "kfields/kfeld_table.h"

namespace lorvik {

// The range's handler on the shared frame. Without a key info a temporary one stands in.
int32_t KFeld5000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode);

// The CAD feature properties: Item 1..6 one item alone, above 6 nothing, else the six items
// joined by "/", then "/" and the kept tail. 0, or 32 for a nil group.
int32_t BuildGroupCADProps(std::string& Text, const gruppen_rec_t* Group, int32_t Item);
// Reads them back: bad or missing items take 0; the whole text also sets the tail. 0 or 32.
int32_t ParseGroupCADProps(const std::string& Text, gruppen_rec_t* Group, int32_t Item);

// The input configuration: 124 numbers joined by "/", then "/" and the kept tail; Item 1..124 one
// item alone, above 124 nothing. 0, or 32 for a nil group.
int32_t BuildGroupKonfig(std::string& Text, const gruppen_rec_t* Group, int32_t Item);
// Reads it back: bad or missing items take their defaults. 0 or 32.
int32_t ParseGroupKonfig(const std::string& Text, gruppen_rec_t* Group, int32_t Item);
inline constexpr int kGroupKonfigItems = 124;

// Every row of the range, for checks against the database definition.
std::vector<const FieldDef*> GroupFieldRows();

}  // namespace lorvik
