// The frame every record range of the K-fields shares: working cells with their start values,
// the loaded bit, the case, the reset cells, the filling of KeyInfo_t, the names and the length
// test. A range gives its record, its loaded-bit set and its case.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_table.h"

namespace lorvik {

struct RangeFrame {
  void* rec = nullptr;       // the range's record, may be nil
  size_t rec_size = 0;       // size of a zero temporary standing in for a nil record
  uint8_t* (*loaded_bits)(void* rec) = nullptr;  // the record's loaded-bit set
  int32_t output_level = 1;
  uint8_t start_table = kKFTableMain;
  bool clear_reset_when_unavailable = true;
  bool reset_needs_available = false;      // the reset cells are written only for a field still available
  bool definition_sets_available = true;   // flag 256 writes IsFieldAvailable
  bool display_flag_copies_value = false;  // flag 512 alone hands the value text back as flag 4 does
  // ---- characteristic range ----
  bool char_outputs = false;  // K2175Types, K2176 and max_sub_punkt go to the definition
  bool name_mark = false;     // the names come from name_subkey (+1 long, +2 short)
  int32_t name_subkey = 0;
  // Finds and runs the K-number's case; a number it does not know gives 16.
  void (*run_case)(KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c) = nullptr;
  // ---- what the report, group and chart ranges do differently ----
  const modul_key_set_t* start_modules = nullptr;  // the module set a definition starts from (nil: all)
  bool mark_unknown = true;        // an unknown number clears availability, editability and length
  bool writes_reset = true;        // flag 256 and a successful set write the two reset cells
  bool writes_output_kind = true;  // a successful get writes AusgabeArt
  bool writes_sets = true;         // flag 256 writes the module, kind and study sets and the load status
  bool names_take_subkey = true;   // the further name takes the K sub-key when the variant is 0
  // Where a range's names depend on its context: the name variant handed to the name lookup,
  // and whether it offsets the long and short names too.
  void (*name_variant)(const KFeldArgs& a, uint64_t flags, int32_t& variant, uint8_t& use_variant) = nullptr;
};

// Runs one operation of a range; returns its result code.
int32_t RunRangeFrame(const RangeFrame& range, KFeldArgs& a, uint64_t flags, uint8_t mode);

// Runs a row of a table (value, display and definition branches), or marks an unknown number.
void RunFieldRow(const FieldDef* row, KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c);

// Serves a plain value get straight into the caller's KeyInfo_t, with the same result the frame
// gives: integer and double rows of the number rule, and the double and date rows marked plain
// (KPlain). False (nothing touched) when the call needs the frame. `writes_output_kind` as the
// range's frame.
bool ServePlainGet(const FieldDef* row, KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec,
                   bool writes_output_kind = true);

// The number a converted value holds (0 for a text or an empty value).
double KFeldValueToDouble(const KFeldValue& v);

// Marks the field unknown: the default text back, unavailable, not editable, result 16.
void MarkUnknown(KFeldCells& c);

}  // namespace lorvik
