// The column pairing of a source and a destination table, one record per source column, as the
// table copy, the structure comparison and the update script use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lorvik {

// One source column and its destination counterpart. Plain value type.
struct CopyDataFields_Rec_t {
  std::string FieldName;  // source column name as an SQL identifier (no brackets)
  std::string SourceName;  // the column's name in the source, before the column name rule
  int32_t SourcePos = 0;  // 0-based
  int32_t DestPos = -1;   // 0-based; -1 when the destination lacks the column
  int32_t SourceType = 0;  // dac::TFDDataType
  int32_t DestType = 0;    // 0 (unknown) when the destination lacks the column
  uint32_t SourceLen = 0;
  uint32_t DestLen = 0;
  int32_t SourcePrec = 0, DestPrec = 0;
  int32_t SourceScale = 0, DestScale = 0;
  bool SourceAutoInc = false;
  bool DestAutoInc = false;
  bool DestAutoIncA = false;  // auto-increment by the destination's column attributes
  bool DestNotNull = false;
  bool SourceNotNull = false;
  bool SourceFixed = false;  // a text or binary of fixed length in the source
  std::string DestTypeName;  // the destination's type as its catalog names it (empty when not read)
  std::string FNCaseDiff;  // SQL Server: the destination's spelling when only the case differs
  std::string DestName;    // the held column the values go into, as held; empty when none
  std::string NameTakenBy;  // the held column this one's name reaches that another source column fills
  int32_t zg3 = 0;
};

// A column map; owns its records.
using TFieldMap = std::vector<std::unique_ptr<CopyDataFields_Rec_t>>;

// Empties a map. 0, or -1 when there is no map.
int FreeFieldMap(TFieldMap* Map);

// Parameter index of value column Number in a value-insert procedure named "WVINSERT" followed
// by two-digit column numbers: Start + 1 for the first number, one more for each further;
// -1 when the name does not carry the number.
[[nodiscard]] int InsertParamPosition(int Start, const std::string& ProcName, int Number);

// Fixed parameter index (0..13) of the always present value columns; -1 for any other column.
[[nodiscard]] int WertevarFixedPosition(const std::string& UpperName);

}  // namespace lorvik
