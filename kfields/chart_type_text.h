// The chart-type texts of the location and variation charts (K8010, K8110): a blank-separated
// list of a chart's settings with its out-of-control rules as a bracketed group inside it.
#pragma once

#include <cstdint>
#include <string>

#include "core/kfield_types.h"

namespace lorvik {

// The text of the location (Location true) or variation chart of the record. 0, or 32 for a nil
// record (Text then empty). Numbers use the format mode's decimal separator.
int32_t GetChartTypeText(std::string& Text, const mfa_fix_rec_t* rec, global_rec_t* global, bool Location,
                         uint8_t FormatMode, DB_text_t* DB_text);
// Reads such a text into the record: 0; 1 for an empty text and 32 for a nil record (nothing
// changes); 4 when an item cannot be held by its field (a byte item outside 0..255, a count
// beyond 32 bits, an item not ending within 255 characters): the parse stops there and the items
// read before stay stored. Decimals may be written with "." or ",".
int32_t SetChartTypeText(const std::string& Text, mfa_fix_rec_t* rec, bool Location);

// The rule groups: "(" then every item followed by one blank, then ")". Always 0.
int32_t GetLocationRulesText(std::string& Text, const mfa_fix_rec_t& rec);
int32_t GetVariationRulesText(std::string& Text, const mfa_fix_rec_t& rec);
// Reads the group from the rest of a list (which loses the group and, after it, one character).
// 0, or 4 when a count cannot be held (the items before stay stored).
int32_t SetLocationRulesText(std::string& Rest, mfa_fix_rec_t& rec);
int32_t SetVariationRulesText(std::string& Rest, mfa_fix_rec_t& rec);

// Takes the group from the first "(" to its matching ")" (the last character when none matches):
// Group is the text between the brackets (InnerOnly) or with them; with Cut the list becomes the
// text after the group, without one leading ",". Without "(" Group is empty and the list stays.
int32_t CutBracketGroup(std::string& List, std::string& Group, bool Cut, bool InnerOnly);

}  // namespace lorvik
