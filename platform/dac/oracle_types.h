// The Oracle type names as the layer decodes them from the data dictionary: each name with its
// data type and attribute bits. The dictionary queries of Oracle sessions and the test server
// read the same table.
#pragma once

#include <span>

namespace lorvik::dac {

struct OracleTypeRow {
  const char* name;
  int data_type;   // TFDDataType ordinal
  int attributes;  // TFDDataAttributes, with caBase (set for table columns only)
};

// Rows in the order of the decode; "TIMESTAMP(1)" .. "TIMESTAMP(9)" (data type 19) come between
// the two parts.
std::span<const OracleTypeRow> OracleTypesBeforeTimestamps();
std::span<const OracleTypeRow> OracleTypesAfterTimestamps();

// The highest precision the dictionary queries read of a NUMBER (LEAST(DATA_PRECISION, 38)). A
// FLOAT's precision is in bits, up to 126, and reads as it is.
inline constexpr int kOracleCatalogPrecisionCap = 38;

// caBase: the attribute bits of a column whose type is not in the table.
inline constexpr int kOracleBaseAttributes = 16384;

}  // namespace lorvik::dac
