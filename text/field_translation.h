// The hook through which the K-field dispatcher lets free-text field values be shown in the
// current language.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/sys_record.h"

namespace lorvik {

// Operation-flag bits the translation looks at: it runs for bit 47 and never with 21 or 39.
inline constexpr int kTranslateFlagBit = 47;
inline constexpr int kNoTranslateFlagBit1 = 21;
inline constexpr int kNoTranslateFlagBit2 = 39;

// Whether the K-number and sub-key are in the settings record's TranslateableFieldList (the
// list's IsInList; the list class lives with the K-fields).
using TranslatableFieldTest = std::function<bool(const TKFeldList& list, int32_t knr, int32_t ksub)>;

// Replaces *FieldValue by its translation from the part's language into fCurrLang when every
// condition holds: settings record with its list, text access record, a part (part_language
// > 0, not the current language), a value, the field in the list, bit 47 set and bits 21 and 39
// clear. The translator is made on first use from the text module's connection string and
// kept in the settings record. Does nothing otherwise.
void TranslateFieldValue(sys_B_rec_t* sys, DB_text_t* text, bool has_part, int32_t part_language, int32_t knr,
                         int32_t ksub, uint64_t flags, std::string* FieldValue,
                         const TranslatableFieldTest& in_list);

}  // namespace lorvik
