// The characteristic status text MEGAGE25: the run-time status of a characteristic's
// inspection as 18 items and a compatibility tail.
#pragma once

#include <cstddef>
#include <string>

#include "datamodel/kernel_records.h"

namespace lorvik {

inline constexpr int kMeGage25Items = 18;
// The MEGAGE25 column's width.
inline constexpr size_t kMeGage25ColumnChars = 110;

// Item <= 0: items 1..18 and the tail; 1..18: that item's token; above 18: nothing.
// Result 0; 32 without a record.
int ParseMeGage25(const std::string& Text, merkmal_rec_t* Merkmal, int Item);

// Text := the whole text (Item <= 0) or one item's token ("0" above 18). With MaxChars above 0
// an over-long whole text is shortened to fit: first whole tail items, then the end of the
// pending events (item 7); items 8..18 are always written whole. Shortened reports that.
// Result 0; 32 without a record (Text untouched).
int BuildMeGage25(std::string& Text, const merkmal_rec_t* Merkmal, int Item, size_t MaxChars = 0,
                  bool* Shortened = nullptr);

}  // namespace lorvik
