// Row values of a definition: the text form that a ROW attribute carries (Base64 of UTF-8 text)
// and the typed value a column receives, by the column's field type number.
#pragma once

#include <string>
#include <string_view>

#include "platform/dac/value.h"

namespace lorvik {

// Field types whose values travel as a number text with "." (floats, decimals, date-times).
[[nodiscard]] bool IsNumberTextFieldType(int field_type);
// Field types whose values are date-times (day numbers counted from 1899-12-30).
[[nodiscard]] bool IsDateTimeFieldType(int field_type);
// Field types of binary columns (bytes travel as UTF-16 little-endian text).
[[nodiscard]] bool IsBinaryFieldType(int field_type);
// Field types of integer and Boolean columns.
[[nodiscard]] bool IsIntegerFieldType(int field_type);

// The value a column of field_type receives from the decoded (UTF-8) text of a non-empty ROW
// attribute: numbers and date-times from their "." text (a text that is no number gives 0),
// integers from their decimal text, GUIDs as braced upper-case text, binaries from their UTF-16
// text; any other type keeps the text. Into a value kept row after row: a text reuses the
// storage it held.
void AssignRowTextValue(std::string_view text, int field_type, dac::Value& out);

// The plain text of a value for a ROW attribute (before Base64): numbers and date-times with "."
// and up to 15 significant digits, GUIDs braced, binaries as UTF-16 little-endian text, texts as
// they are. NULL gives an empty text (the attribute is then left out).
[[nodiscard]] std::string RowValueText(const dac::Value& value, int field_type);

// The attribute text of a value: Base64 of RowValueText; empty for NULL.
[[nodiscard]] std::string EncodeRowValue(const dac::Value& value, int field_type);

// A number text with "." as decimal separator, read like the definitions expect; 0 when the text
// is no number.
[[nodiscard]] double ParseDefinitionNumber(std::string_view text);

// Shortest text with "." that reads back as the same double (at most 17 significant digits;
// whole numbers without fraction).
[[nodiscard]] std::string FormatDefinitionNumber(double value);

}  // namespace lorvik
