// Data-type numbers, column attribute bits and meta-information kinds shared by every driver.
// The numbers are stored in catalog answers and compared by callers, so they never change.
#pragma once

#include <cstdint>

namespace lorvik::dac {

// Column data types by their fixed ordinal.
enum TFDDataType : int {
  dtUnknown = 0,
  dtBoolean = 1,
  dtSByte = 2,
  dtInt16 = 3,
  dtInt32 = 4,
  dtInt64 = 5,
  dtByte = 6,
  dtUInt16 = 7,
  dtUInt32 = 8,
  dtUInt64 = 9,
  dtSingle = 10,
  dtDouble = 11,
  dtExtended = 12,
  dtCurrency = 13,
  dtBCD = 14,
  dtFmtBCD = 15,
  dtDateTime = 16,
  dtTime = 17,
  dtDate = 18,
  dtDateTimeStamp = 19,
  dtTimeIntervalFull = 20,
  dtTimeIntervalYM = 21,
  dtTimeIntervalDS = 22,
  dtAnsiString = 23,
  dtWideString = 24,
  dtByteString = 25,
  dtBlob = 26,
  dtMemo = 27,
  dtWideMemo = 28,
  dtXML = 29,
  dtHBlob = 30,
  dtHMemo = 31,
  dtWideHMemo = 32,
  dtHBFile = 33,
  dtRowSetRef = 34,
  dtCursorRef = 35,
  dtRowRef = 36,
  dtArrayRef = 37,
  dtParentRowRef = 38,
  dtGUID = 39,
  dtObject = 40,
};

// Column attribute bits; a set is held as a uint32_t (COLUMN_ATTRIBUTES of the catalog answers).
enum TFDDataAttribute : uint32_t {
  caSearchable = 1u << 0,
  caAllowNull = 1u << 1,
  caFixedLen = 1u << 2,
  caBlobData = 1u << 3,
  caReadOnly = 1u << 4,
  caAutoInc = 1u << 5,
  caROWID = 1u << 6,
  caDefault = 1u << 7,
  caRowVersion = 1u << 8,
  caInternal = 1u << 9,
  caCalculated = 1u << 10,
  caVolatile = 1u << 11,
  caUnnamed = 1u << 12,
  caVirtual = 1u << 13,
  caBase = 1u << 14,
  caExpr = 1u << 15,
};
using TFDDataAttributes = uint32_t;

// Kinds of meta-information; the order is the order of the cache-name suffixes.
enum TFDPhysMetaInfoKind : int {
  mkNone = 0,
  mkCatalogs,
  mkSchemas,
  mkTables,
  mkTableFields,
  mkIndexes,
  mkIndexFields,
  mkPrimaryKey,
  mkPrimaryKeyFields,
  mkForeignKeys,
  mkForeignKeyFields,
  mkPackages,
  mkProcs,
  mkProcArgs,
  mkGenerators,
  mkResultSetFields,
  mkTableTypeFields,
};

// TABLE_TYPE values.
enum TFDPhysTableKind : int { tkSynonym = 0, tkTable = 1, tkView = 2, tkTempTable = 3, tkLocalTable = 4 };
using TFDPhysTableKinds = uint32_t;  // bit (1 << kind)
constexpr TFDPhysTableKinds kAllTableKinds = (1u << tkSynonym) | (1u << tkTable) | (1u << tkView) |
                                             (1u << tkTempTable) | (1u << tkLocalTable);

// *_SCOPE values.
enum TFDPhysObjectScope : int { osMy = 0, osSystem = 1, osOther = 2 };
using TFDPhysObjectScopes = uint32_t;  // bit (1 << scope)
constexpr TFDPhysObjectScopes kAllObjectScopes = (1u << osMy) | (1u << osSystem) | (1u << osOther);

// PROC_TYPE values.
enum ProcKind : int { pkProcedure = 0, pkFunction = 1 };

// INDEX_TYPE values.
enum IndexKind : int { ikNonUnique = 0, ikUnique = 1, ikPrimaryKey = 2 };

// DELETE_RULE / UPDATE_RULE values.
// The catalog queries report 1 to 3; the definition files also know 4.
enum ForeignKeyRule : int { frNone = 0, frCascade = 1, frRestrict = 2, frSetNull = 3, frSetDefault = 4 };

}  // namespace lorvik::dac
