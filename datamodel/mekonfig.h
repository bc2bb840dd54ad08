// The characteristic configuration text MEKONFIG: 162 items and a compatibility tail.
#pragma once

#include <cstdint>
#include <string>

#include "datamodel/kernel_records.h"

namespace lorvik {

struct DB_text_t;

inline constexpr int kMeKonfigItems = 162;
// The storage-format bit of the K-field flag word: item 158 is then written as "0".
inline constexpr uint64_t kMeKonfigStorageFormat = 2097152;

// Item <= 0: items 1..162 and the tail (an empty text resets every item); 1..162: that item;
// above 162: nothing. Result 0; 32 without a record.
int ParseMeKonfig(const std::string& Text, merkmal_rec_t* Merkmal, int Item);

// Text := the whole text (Item <= 0), one item's token, or "0" above 162. Values only: flag 1
// or 2 without a text object gives 32 and an empty text. Result 32 without a record (Text
// untouched).
int BuildMeKonfig(std::string& Text, const merkmal_rec_t* Merkmal, int Item, uint64_t Flags,
                  const DB_text_t* DBText);

}  // namespace lorvik
