// The part configuration text TEKONFIG: 278 items and a compatibility tail that carries the
// items of newer peers through.
#pragma once

#include <cstdint>
#include <string>

#include "datamodel/kernel_records.h"

namespace lorvik {

struct DB_text_t;

inline constexpr int kTeKonfigItems = 278;
// The item of NoZusatzDaten, whose value kNoZusatzDatenPartMeasurement and above marks a part
// measurement.
inline constexpr int kTeKonfigItemNoZusatzDaten = 11;
inline constexpr uint8_t kNoZusatzDatenPartMeasurement = 10;

// Item <= 0: items 1..278 and the tail; 1..278: that item from the text up to its first "/";
// above 278: nothing. An empty text changes nothing. Result 0; 32 without a record.
int StringToTeKonfig(const std::string& Text, teil_rec_t* Teil, int Item);

// Text := the whole text (Item <= 0) or one item's token; flag 1 gives the display name, flag
// 256 the path name instead (the path wins). Building item 11 first brings NoZusatzDaten in
// line with IsTeilemessung. Result 0; 32 without a record (Text untouched) or with flag 1 or 2
// and no text object (Text empty); 256 above 278 (Text "0").
int TeKonfigToString(std::string& Text, teil_rec_t* Teil, int Item, uint64_t Flags, DB_text_t* DBText);

// The items of the measurement sequence and the inspection plan: 8..10, 13..15, 21, 24..33.
bool IsTeKonfigAblaufItem(int Item);

}  // namespace lorvik
