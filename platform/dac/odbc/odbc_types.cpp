// Mapping of ODBC SQL types onto the layer's data types.
#include "platform/dac/odbc/odbc_types.h"

#include <sqlucode.h>

#include "platform/dac/odbc/odbc_handles.h"
#include "platform/os/ascii.h"

namespace lorvik::dac::odbc {

namespace {

// SQL Server's own type numbers that its drivers report beside the standard ones.
constexpr SQLSMALLINT kSsVariant = -150;
constexpr SQLSMALLINT kSsXml = -152;
constexpr SQLSMALLINT kSsTime2 = -154;
constexpr SQLSMALLINT kSsTimestampOffset = -155;

// Sizes at or above this mean "(MAX)" or an unbounded text.
constexpr SQLULEN kUnboundedSize = 1u << 30;

bool Unbounded(SQLULEN size) { return size == 0 || size >= kUnboundedSize; }

struct TypeRow {
  SQLSMALLINT sql_type;
  TFDDataType data_type;
  TFDDataType unbounded;  // data type when the size is 0 or "(MAX)"
};

constexpr TypeRow kTypes[] = {
    {SQL_BIT, dtBoolean, dtBoolean},
    {SQL_SMALLINT, dtInt16, dtInt16},
    {SQL_INTEGER, dtInt32, dtInt32},
    {SQL_BIGINT, dtInt64, dtInt64},
    {SQL_REAL, dtSingle, dtSingle},
    {SQL_FLOAT, dtDouble, dtDouble},
    {SQL_DOUBLE, dtDouble, dtDouble},
    {SQL_TYPE_DATE, dtDate, dtDate},
    {SQL_DATE, dtDate, dtDate},
    {SQL_TYPE_TIME, dtTime, dtTime},
    {SQL_TIME, dtTime, dtTime},
    {kSsTime2, dtTime, dtTime},
    {SQL_TYPE_TIMESTAMP, dtDateTimeStamp, dtDateTimeStamp},
    {SQL_TIMESTAMP, dtDateTimeStamp, dtDateTimeStamp},
    {kSsTimestampOffset, dtDateTimeStamp, dtDateTimeStamp},
    {SQL_CHAR, dtAnsiString, dtMemo},
    {SQL_VARCHAR, dtAnsiString, dtMemo},
    {SQL_LONGVARCHAR, dtMemo, dtMemo},
    {SQL_WCHAR, dtWideString, dtWideMemo},
    {SQL_WVARCHAR, dtWideString, dtWideMemo},
    {SQL_WLONGVARCHAR, dtWideMemo, dtWideMemo},
    {SQL_BINARY, dtByteString, dtBlob},
    {SQL_VARBINARY, dtByteString, dtBlob},
    {SQL_LONGVARBINARY, dtBlob, dtBlob},
    {SQL_GUID, dtGUID, dtGUID},
    {kSsXml, dtXML, dtXML},
    {kSsVariant, dtUnknown, dtUnknown},
};

}  // namespace

TFDDataType DataTypeOf(const SqlTypeInfo& info) {
  switch (info.sql_type) {
    case SQL_TINYINT:
      // SQL Server and Access report an unsigned byte.
      return info.is_unsigned ? dtByte : dtSByte;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      if (os::ContainsNoCase(info.type_name, "money")) return dtCurrency;
      // Exact numbers of up to 18 digits and 4 decimals fit the short decimal.
      return info.size <= 18 && info.scale <= 4 ? dtBCD : dtFmtBCD;
    default:
      break;
  }
  for (const TypeRow& row : kTypes) {
    if (row.sql_type == info.sql_type) return Unbounded(info.size) ? row.unbounded : row.data_type;
  }
  return dtUnknown;
}

bool HasLength(TFDDataType type) {
  switch (type) {
    case dtAnsiString:
    case dtWideString:
    case dtByteString:
    case dtMemo:
    case dtWideMemo:
    case dtBlob:
    case dtXML:
      return true;
    default:
      return false;
  }
}

TFDDataAttributes TypeAttributesOf(const SqlTypeInfo& info) {
  TFDDataAttributes attributes = 0;
  TFDDataType type = DataTypeOf(info);
  bool large = type == dtMemo || type == dtWideMemo || type == dtBlob || type == dtXML;
  if (large) {
    attributes |= caBlobData;
  } else {
    attributes |= caSearchable;
  }
  if ((info.sql_type == SQL_CHAR || info.sql_type == SQL_WCHAR || info.sql_type == SQL_BINARY) &&
      !large)
    attributes |= caFixedLen;
  if (os::ContainsNoCase(info.type_name, "identity") || os::ContainsNoCase(info.type_name, "counter") ||
      os::ContainsNoCase(info.type_name, "autoincrement"))
    attributes |= caAutoInc;
  if (os::ContainsNoCase(info.type_name, "timestamp") && info.sql_type == SQL_BINARY)
    attributes |= caReadOnly | caRowVersion;  // SQL Server row version
  if (os::ContainsNoCase(info.type_name, "rowversion")) attributes |= caReadOnly | caRowVersion;
  return attributes;
}

}  // namespace lorvik::dac::odbc
