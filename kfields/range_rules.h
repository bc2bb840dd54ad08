// Value rules shared by the report, group and chart ranges, on the rows of kfeld_table.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kfields/kfeld_frame.h"
#include "kfields/kfeld_table.h"

namespace lorvik {

// One-letter names of the tables a row's column lies in, for the row tables of the ranges.
namespace kf_table_letters {
inline constexpr uint8_t E = kKFTableEgAend;
inline constexpr uint8_t M = kKFTableMain;
inline constexpr uint8_t N = kKFTableNoColumn;
inline constexpr uint8_t Z = kKFTableMerkmalZus;
}  // namespace kf_table_letters

// The value code may run: flag 4 with the range's record.
inline bool WantsValue(const FieldCase& fc) { return fc.Has(kKFValue) && fc.rec != nullptr; }

// Runs a row like RunFieldRow; a definition of a number answers the row's length (the part range
// answers none).
void RunRangeRow(const FieldDef* row, KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c);

// A fixed text one character shorter than its array: the length answered is the array's, a set
// stores at most one character less.
void TextLessOneRule(FieldCase& fc);

// A number row (ServeNumberRow) whose flag 512 shows the row's display text on a get; a set always takes the
// number (through ServeNumberRow).
void NumberOrDisplayRule(FieldCase& fc);

// The text of a double in the call's format mode: Decimals < 0 the shortest text.
std::string DoubleText(const FieldCase& fc, double value, int32_t Decimals);

// A set of a double: an empty text stores `empty`, a number itself; else the conversion's code
// and the field stays.
void SetDoubleOrEmpty(FieldCase& fc, double& field, double empty);

// A double field: a get shows `show` of the value, a set as SetDoubleOrEmpty.
void ServeDouble(FieldCase& fc, double empty, std::string (*show)(const FieldCase& fc, double value));

// A fixed text of `chars` characters that stores at most `len` of them.
constexpr FieldDef TextRow(int32_t k, const char* column, int32_t len, int32_t chars, void* (*field)(void*),
                           uint8_t table = kKFTableMain) {
  FieldDef d;
  d.k = k;
  d.column = column;
  d.type = kKFTypeText;
  d.len = len;
  d.chars = chars;
  d.table = table;
  d.rule = KRule::Text;
  d.field = field;
  return d;
}

// A row served by its own rule function; numbers show their digits in every format unless the
// row says otherwise.
constexpr FieldDef RuleRow(int32_t k, const char* column, uint8_t type, int32_t len, uint8_t table, FieldFn fn,
                           void* (*field)(void*) = nullptr, KStore store = KStore::None, int32_t chars = 0) {
  FieldDef d;
  d.k = k;
  d.column = column;
  d.type = type;
  d.len = len;
  d.chars = chars;
  d.table = table;
  d.rule = KRule::Custom;
  d.custom = fn;
  d.field = field;
  d.store = store;
  d.empty = KEmpty::Never;
  return d;
}

// The rows of one or more tables, in order.
template <class... Tables>
std::vector<const FieldDef*> RowPointers(const Tables&... tables) {
  std::vector<const FieldDef*> rows;
  (
      [&rows](const auto& table) {
        for (const FieldDef& r : table) rows.push_back(&r);
      }(tables),
      ...);
  return rows;
}

// Reads a double for a set: 0 with the value, else the conversion's code (1 empty, 0x10000 no number).
int32_t ReadDouble(const std::string& text, double& value);

}  // namespace lorvik
