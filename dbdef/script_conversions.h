// What the update script writes when a column's values move to another type: the conversion of
// each pair of types the server documents, the old default in the new type's literal, and which
// types take no index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/sql_dialect.h"

namespace lorvik {

// The value of column C (as written in the statement) converted from the type Now has into
// Wanted (type texts as the server names them, any case) where only a conversion the server
// documents for the pair is used; nullopt where the server has none for it. Texts into dates
// are read in the form YYYY-MM-DD HH:MI:SS, dates into texts written in it, numbers with "."
// whatever the session's settings. ServerVersion is the layer's version number of the server
// (0: the oldest the tool knows); Oracle converts a BLOB into a CLOB from 12.2 on.
[[nodiscard]] std::optional<std::string> ConvertedColumnValue(TDBSystem System, const std::string& C,
                                                              const std::string& Now, const std::string& Wanted,
                                                              uint64_t ServerVersion = 0);

// Oracle's text of the number C as the program writes numbers: the fewest characters, "." whatever
// the session's settings, and the zero before the point TO_CHAR leaves out (0.5, -0.25). National:
// TO_NCHAR's.
[[nodiscard]] std::string OracleNumberText(const std::string& C, bool National = false);

// Why values of the conversion of Now into Wanted may come back cut (empty when they come back
// whole), for the comment the script writes.
[[nodiscard]] std::string ConversionLoss(TDBSystem System, const std::string& Now, const std::string& Wanted,
                                         uint64_t ServerVersion = 0);

// Why a number of type Now gets no conversion into the text type Wanted (empty when it gets one):
// the style that writes it whole (FLOAT, REAL, MONEY) takes more characters than Wanted holds.
[[nodiscard]] std::string NumberTextTooWide(TDBSystem System, const std::string& Now, const std::string& Wanted);

// Whether Now and Wanted are number types and Wanted may not keep a value of Now as it is: fewer
// digits after the point, a smaller range, fewer significant digits. The values there decide.
[[nodiscard]] bool NumberTypeNarrows(TDBSystem System, const std::string& Now, const std::string& Wanted);

// Whether a number (its text as the layer reads it back: "1.20", "-3", "1e+20", "True") goes into
// the number type Wanted as it is: no digit after the point beyond the type's scale (an integer
// type has none), within its range or precision, a floating type's significant digits. A change
// of type would round or cut any other (SQL Server's ALTER COLUMN and CONVERT, Oracle's
// assignment) or stop on it (8115, ORA-01438). True where Wanted is no number type.
[[nodiscard]] bool NumberValueKept(TDBSystem System, const std::string& Value, const std::string& Wanted);

// A column's default (its text as the server keeps it, parentheses of SQL Server's included)
// written as a literal of type Wanted; nullopt when the value does not fit that type.
[[nodiscard]] std::optional<std::string> DefaultForType(TDBSystem System, const std::string& Default,
                                                        const std::string& Wanted);

// Whether a text value of a column converts into type Wanted (a number, a date or a GUID) by the
// conversion the script writes: its form, a day its month has, a year within the type's range,
// a number within the type's range or precision after rounding to its scale, a fraction of a
// second where the type and the conversion take one; a GUID as IsGuidText reads it. Any value
// converts into the other types.
[[nodiscard]] bool TextValueConverts(TDBSystem System, const std::string& Value, const std::string& Wanted);

// The value a text of a column becomes in type Wanted (a number, a date or a GUID), in one form
// for every text that becomes it ('1', '01' and ' 1.0' one number): two rows under a key or
// unique index whose forms are equal collide once converted. nullopt for a text that becomes
// NULL (an empty or blank one into a number or date; Oracle's empty text); without its trailing
// blanks into a CHAR or NCHAR, or any text on SQL Server, and case-folded there under a
// collation blind to case (CaseBlind); the text itself for any other type or a text that does
// not convert.
[[nodiscard]] std::optional<std::string> ConvertedValueForm(TDBSystem System, const std::string& Value,
                                                            const std::string& Wanted, bool CaseBlind = false);

// Whether a text is a GUID as SQL Server converts it into UNIQUEIDENTIFIER whole: 36 hexadecimal
// digits and hyphens in the form 8-4-4-4-12, or that in braces, trailing blanks aside. A longer
// text would be cut to its first 36 characters, any other refused (8169).
[[nodiscard]] bool IsGuidText(const std::string& Value);

// How a CHECK constraint over a column comes back once the column changed from type Now into
// Wanted: as it was; without checking the rows there, where its texts are compared with another
// kind of value (texts, numbers, dates, GUIDs, bytes) than before, so that the rows that met it may
// not; or not at all, where a text of its condition does not convert into Wanted, or where it
// compares Column (a name of the condition) and Wanted compares only with LIKE and IS NULL (SQL
// Server's TEXT, NTEXT and IMAGE, 306; Oracle's LOBs, ORA-00932). Why says which, for a comment.
struct CheckAgain {
  enum class How { kAsItWas, kUnchecked, kNot };
  How how = How::kAsItWas;
  std::string why;
};
// Others are the other columns the condition names, each with a type it has while the constraint
// holds (empty where not known): one whose values compare otherwise with Wanted than with Now (a
// text met by the number the column becomes: 245, ORA-01722 over a row whose text is no number)
// makes it unchecked too.
struct NamedType {
  std::string column, type;
};
[[nodiscard]] CheckAgain CheckOverChangedType(TDBSystem System, const std::string& Condition, const std::string& Now,
                                              const std::string& Wanted, const std::string& Column = {},
                                              const std::vector<NamedType>& Others = {});

// Whether SQL Server's ALTER COLUMN changes a column of type Now into Wanted with its values
// whole: the server converts the pair implicitly (ALTER COLUMN takes no other), ALTER COLUMN
// changes a column of type Now at all (TEXT, NTEXT and IMAGE only into their (MAX) types, as
// version 9 on allows; no timestamp) and that conversion gives the values back. Texts and dates
// never: the implicit conversion reads and writes them by the session's settings. Any other
// change moves the values through a new column.
[[nodiscard]] bool AltersInPlace(const std::string& Now, const std::string& Wanted);
// SQL Server: the pair turns a value into bytes or bytes into a value by the bytes' layout
// (0x3132 into INT is 12594, the number 12 into VARBINARY 0x0000000C), not by what it says.
[[nodiscard]] bool ReinterpretsBytes(const std::string& Now, const std::string& Wanted);
// SQL Server: a national text into bytes (which the move writes through VARCHAR) or into CHAR,
// VARCHAR or TEXT: either way through the database's code page.
[[nodiscard]] bool NationalTextIntoCodePage(const std::string& Now, const std::string& Wanted);
// SQL Server before version 9 (no (MAX) types): a large text into large bytes or the reverse,
// which the move writes through VARCHAR(8000), NVARCHAR(4000) or VARBINARY(8000): a value longer
// than 8000 bytes would be cut.
[[nodiscard]] bool CutsLargeValues(const std::string& Now, const std::string& Wanted, uint64_t ServerVersion);

// True for the types no index or key column can have: Oracle's LOBs and LONG types, SQL
// Server's TEXT, NTEXT, IMAGE, XML and (MAX) types.
[[nodiscard]] bool TypeTakesNoIndex(TDBSystem System, const std::string& Type);

}  // namespace lorvik
