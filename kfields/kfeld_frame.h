// The frame every record range of the K-fields shares: working cells with their start values,
// the loaded bit, the case, the reset cells, the filling of KeyInfo_t, the names and the length
// test. A range gives its record, its loaded-bit set and its case.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kfields/kfeld_table.h"

namespace lorvik {

struct RangeFrame {
  void* rec = nullptr;       // the range's record, may be nil
  size_t rec_size = 0;       // size of a zero temporary standing in for a nil record
  uint8_t* (*loaded_bits)(void* rec) = nullptr;  // the record's loaded-bit set
  int32_t output_level = 1;
  uint8_t start_table = kKFTableMain;
  bool clear_reset_when_unavailable = true;
  // Finds and runs the K-number's case; a number it does not know gives 16.
  void (*run_case)(KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c) = nullptr;
};

// Runs one operation of a range; returns its result code.
int32_t RunRangeFrame(const RangeFrame& range, KFeldArgs& a, uint64_t flags, uint8_t mode);

// Runs a row of a table (value, display and definition branches), or marks an unknown number.
void RunFieldRow(const FieldDef* row, KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c);

// Serves a plain value get of an integer row straight into the caller's KeyInfo_t, with the same
// result the frame gives; false (nothing touched) when the call needs the frame.
bool ServePlainIntegerGet(const FieldDef* row, KFeldArgs& a, uint64_t flags, void* rec);

// Marks the field unknown: the default text back, unavailable, not editable, result 16.
void MarkUnknown(KFeldCells& c);

}  // namespace lorvik
