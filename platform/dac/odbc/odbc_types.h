// How ODBC SQL data types map onto the layer's data types and column attributes.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string_view>

#include "platform/dac/data_types.h"

namespace lorvik::dac::odbc {

// A column (or parameter) as the driver describes it.
struct SqlTypeInfo {
  SQLSMALLINT sql_type = SQL_UNKNOWN_TYPE;
  SQLULEN size = 0;           // characters, bytes or digits; 0 or huge when unbounded
  SQLSMALLINT scale = 0;      // decimal digits
  std::string_view type_name; // the server's own name ("int identity", "money", "COUNTER")
  bool is_unsigned = false;
};

// The layer's data type of a driver type.
TFDDataType DataTypeOf(const SqlTypeInfo& info);

// Attributes that follow from the type alone: caFixedLen, caBlobData, caSearchable, caAutoInc
// (identity and counter type names), caReadOnly (row versions).
TFDDataAttributes TypeAttributesOf(const SqlTypeInfo& info);

// True when the type holds text, bytes or large objects, so that its length is COLUMN_LENGTH.
bool HasLength(TFDDataType type);

}  // namespace lorvik::dac::odbc
