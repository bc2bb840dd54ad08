// Schema maintenance of a live data database: widening a text column, the default plant and
// product levels, the outdated Oracle package, the number-conversion function, Oracle version
// comparison and appending a line to a text file.
#pragma once

#include <cstdint>
#include <string>

#include "db/database_rec.h"
#include "db/sql_dialect.h"

namespace lorvik {

namespace dac { class Connection; }

// Widens a text column to Length characters (Access: TEXT(n) up to 255, else MEMO; SQL Server
// VARCHAR/NVARCHAR; Oracle MODIFY VARCHAR2/NVARCHAR2, N with Unicode). Other systems change
// nothing. A failing statement is ignored: 0; 237 for any other error.
int ModifyTextFieldInTable(dac::Connection* Connection, TDBSystem DatabaseType, const std::string& Table,
                           const std::string& Column, int32_t Length, bool Unicode);

// When the session has PLANT_LEVEL and PRODUCT_LEVEL, appends the default levels 0-8 and 0-5
// that are missing. 0, or -1 at the first error (rows posted before stay).
int CheckPlantProductLevels(DataBase_Rec_t* Rec);

// Appends Line and a line break to FileName, creating it; nothing for an empty name. A link or
// anything but a regular file in the name's place is refused. Throws std::runtime_error when the
// line cannot be written.
void AppendTextLine(const std::string& Line, const std::string& FileName);

// Oracle: drops the package LORVIK when it exists. Errors are ignored.
void DropOraPackage(DataBase_Rec_t* Rec);
// Func_Q_TO_NUMBER_Exists := the function Q_TO_NUMBER exists (SQL Server, Oracle); false for
// other systems and on errors.
void CheckQToNumberFunction(DataBase_Rec_t* Rec);

// True when every character is a digit or "." and the text does not start with "."; "" is true.
[[nodiscard]] bool IsDottedNumber(const std::string& Text);
// Whether the Oracle server of the session is at least Version (dotted). True for a null or
// non-Oracle session, a Version that is no dotted number, or a version text without one.
[[nodiscard]] bool OraVersionAtLeast(const DataBase_Rec_t* Rec, const std::string& Version);

}  // namespace lorvik
