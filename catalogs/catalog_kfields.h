// The catalog K-fields K4000 to K4999: one table from K-number to the field of the entry record,
// and the routines that give a field as text and store a text into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogs/catalog_entry.h"

namespace lorvik {

// Answers of KatEntrySetField.
inline constexpr int kKatFieldStored = 0;
inline constexpr int kKatFieldNotSettable = 1;  // not in the table, or read only
inline constexpr int kKatFieldNoEntry = -1;
inline constexpr int kKatFieldRefused = -2;     // an unreadable date, or a value the field cannot hold

// The text of field KNr of Entry; empty for a nil entry or a number not in the table. Dates are
// "dd.mm.yyyy hh:nn:ss" (empty for 0), reals the 23-character exponent form (empty when missing),
// states empty for 0.
void KatEntryGetField(uint16_t KNr, const eg_file_rec_t* Entry, std::string& Value);

// Stores Value into field KNr of Entry; see the answers above. A refused value leaves the entry
// as it was. Dates are read as "dd.mm.yyyy", a blank or "/", then "hh:nn:ss".
int KatEntrySetField(uint16_t KNr, eg_file_rec_t* Entry, const std::string& Value);
int KatEntrySetField16(uint16_t KNr, eg_file_rec_t* Entry, std::u16string_view Value);

// True when KatEntrySetField accepts the number.
bool IsSettableCatalogField(uint16_t KNr);

// The date-time of a date text in day.month.year or year-month-day order with an optional time
// "hh:nn[:ss]" after one or more blanks. False for anything else or a day the month lacks.
enum class CatalogDateOrder { DayMonthYear, YearMonthDay };
bool ParseCatalogDateTime(std::string_view text, CatalogDateOrder order, double& value);

// The 23-character exponent form of a real ("-" or a blank, d.dddddddddddddd, "E", sign, four
// digits).
std::string CatalogRealText(double value);

}  // namespace lorvik
