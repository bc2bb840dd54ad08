// How the database systems differ in SQL: type names, literals, neutral filter functions and
// date literals. Pure functions on their arguments; safe from several threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dac/conn_def.h"
#include "platform/dac/data_types.h"
#include "platform/os/guid.h"

namespace lorvik {

namespace dac {
class Connection;
}
class TTableName;

// The database system, typed. It enters only as a connection string's DriverID: no stored file,
// row or command line carries it as a number.
using TDBSystem = dac::DatabaseSystem;

// The system a connection string names, with its schema: the Schema parameter on SQL Server,
// the user on Oracle, MetaCurSchema on PostgreSQL. With user_name given, an Access string's
// User_Name goes there. ms_prov_for_ora is always false.
void GetDBTypeFromConnectionString(std::string_view conn_str, TDBSystem& db_system,
                                   bool& ms_prov_for_ora, std::string& schema,
                                   std::string* user_name);
// The same for an open connection: the system its server reports (`reported`, a connection's
// System()), the schema and user as that system reads them from the connection string. Every
// choice made on an open connection takes its system from here or from System() itself; only
// what is chosen before the connection opens (the driver options written into the text) reads it.
void GetDBTypeOfOpenConnection(std::string_view conn_str, TDBSystem reported, TDBSystem& db_system,
                               bool& ms_prov_for_ora, std::string& schema, std::string* user_name);
void GetDBTypeOfOpenConnection(const dac::Connection& conn, TDBSystem& db_system, bool& ms_prov_for_ora,
                               std::string& schema, std::string* user_name);

// Trimmed text with blanks as "_" and umlauts/sharp s as AE, OE, UE, SS, cut to 30 characters,
// optionally in square brackets.
[[nodiscard]] std::string MakeSQLIdentifier(std::string_view text, bool bracketed);
// The name a source column has in a table the tool makes or completes from that source: creation,
// the comparison, the update script and the copy name it alike, so that none of them misses a
// column another wrote ("a b" is A_B, "ÄNDERUNG" AENDERUNG, on every server). At most 30
// characters, and 30 bytes on a server that counts bytes; a longer name is cut between characters
// and tagged, so two names cut alike stay apart; the tag is the name's as case-blind comparisons
// fold it, so one name in other capitals is the same column. The server's own rules then fold and
// quote it.
[[nodiscard]] std::string ColumnNameFromSource(std::string_view name, TDBSystem system, uint64_t server_version);
// The names earlier versions gave that column: cut without a tag, or as the definition spelled it
// (creation from a definition kept its spelling). Databases made then still hold them.
[[nodiscard]] std::vector<std::string> EarlierColumnNames(std::string_view name);
// The names a table's source columns (all of them, in order) have in the table as it is held
// (`held`: its columns' names): the made name where the table holds it or holds none of the
// column's names; else the first earlier name it holds that no other source column claims by its
// made name or took before. Names pair case-blind, as the comparison does, and on SQL Server with
// ß for ss as its collations do: a made name held so comes back in the held spelling.
[[nodiscard]] std::vector<std::string> ColumnNamesInHeldTable(const std::vector<std::string>& source,
                                                              const std::vector<std::string>& held,
                                                              TDBSystem system, uint64_t server_version);

// A name the tool makes from another: prefix + base + suffix, kept as it is when it has at most
// max_bytes bytes. A longer one is cut between characters (a name cut inside a character is no
// name the server takes) to max_bytes - 7 bytes, the base first (when prefix and suffix alone are
// too long, the whole), and ends with "_" and six hexadecimal digits of a fixed hash of the whole
// uncut name: two sources that share the start of their names still get names of their own.
[[nodiscard]] std::string CutObjectName(std::string_view prefix, std::string_view base, std::string_view suffix,
                                        size_t max_bytes);
// The same name always tagged, the tag taken of the three parts with their borders: for a name
// whose joined form another pair of parts makes too ("A" + "_B_C" and "A_B" + "_C").
[[nodiscard]] std::string ApartObjectName(std::string_view prefix, std::string_view base, std::string_view suffix,
                                          size_t max_bytes);
// The "GEN_" name of a table's sequence as it was made before cut names carried a tag: "GEN_" +
// the table cut between characters to 26 bytes. Databases made then still hold it.
[[nodiscard]] std::string EarlierGeneratorName(std::string_view table);
// The byte limit of Oracle names before 12.2, which the tool keeps for every version.
inline constexpr size_t kOracleNameBytes = 30;
// SQL Server's limit of names (sysname, nvarchar(128)): UTF-16 units, two for a character
// beyond U+FFFF.
inline constexpr size_t kMSSQLNameChars = 128;
// The same for SQL Server, whose limit counts UTF-16 units (the tag takes seven of them).
[[nodiscard]] std::string CutMSSQLObjectName(std::string_view prefix, std::string_view base, std::string_view suffix);

// The first Oracle version (12.2) whose names hold 128 bytes.
inline constexpr uint64_t kOracleLongNamesVersion = 1202000000;
inline constexpr size_t kOracleLongNameBytes = 128;
// The name the tool makes on `system` within the limits of its dialect record: Oracle's bytes as
// CutObjectName (128 from 12.2, 30 before and for a `server_version` of 0, the limit every
// version takes), SQL Server's units as CutMSSQLObjectName, whole where none is kept.
[[nodiscard]] std::string ServerObjectName(TDBSystem system, uint64_t server_version, std::string_view prefix,
                                           std::string_view base, std::string_view suffix = {});
// The limit `system`'s record keeps for names on a server of `server_version` (0: none), and the
// length of `name` in its unit: Oracle's bytes (128 from 12.2, 30 before), SQL Server's UTF-16 units.
[[nodiscard]] size_t ServerNameLimit(TDBSystem system, uint64_t server_version);
[[nodiscard]] size_t ServerNameLength(TDBSystem system, std::string_view name);

// True when `list` (may be null) holds `name`, ignoring case.
[[nodiscard]] bool IsInTableNames(const TTableName* list, std::string_view name);
// True and the entry's table type when `list` (may be null) holds `name`.
[[nodiscard]] bool TableTypeInList(const TTableName* list, std::string_view name, std::string& table_type);

// The integer before the first "." of a version text; 0 without "." or when it is no number.
[[nodiscard]] int GetMajorVersionNo(std::string_view version_text);

// Column type text of a column (data_type: a dac::TFDDataType) on a system (Access, SQL Server, Oracle; others give "").
// With sql_types the DDL type, else the display text used by comparisons. SQL Server's truth
// values, numbers and dates, and Oracle's truth values, 64-bit integers and single floats, are the
// types creation writes (BIGINT, BIT, REAL, BINARY_FLOAT...), and so are texts and binaries of a
// fixed_length within the server's fixed types (CHAR, NCHAR, BINARY). A type the texts here
// do not name is the one creation gives a server of server_version (the layer's version number;
// the newest when not given), as SQL Server's unlimited texts and binaries: TEXT, NTEXT and IMAGE
// before version 9. With sql_types a type without any text throws dac::DacError.
[[nodiscard]] std::string GetSQLFieldTypeName(TDBSystem db_system, int data_type, int size, int precision, int scale,
                                              bool unicode, bool long_text_mode, bool identity, int long_text_length,
                                              bool sql_types, uint64_t server_version = UINT64_MAX,
                                              bool fixed_length = false);

// K-field type code of a column and its byte size in the structure caches; 0 and 0 when unknown.
[[nodiscard]] int DataTypeToKFieldType(int data_type, int size, int precision, int& byte_size);

// '{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}', on Oracle the 32 hexadecimal digits in quotes.
[[nodiscard]] std::string GUIDToSQLLiteral(const os::Guid& guid, TDBSystem db_system);
// HEXTORAW('...') on Oracle; the bare braced form with `bare` on systems other than SQL Server;
// otherwise the quoted braced form.
[[nodiscard]] std::string GUIDToSQLValue(const os::Guid& guid, TDBSystem db_system, bool bare);
// A GUID as the 16 bytes of its text form, most significant first (an Oracle RAW(16)), and
// back. VarBytesToGUID is false (guid unchanged) unless there are exactly 16 bytes.
[[nodiscard]] std::vector<uint8_t> GUIDToVarBytes(const os::Guid& guid);
[[nodiscard]] bool VarBytesToGUID(const std::vector<uint8_t>& bytes, os::Guid& guid);

// Rewrites the first single-quoted literal of `text` as a Unicode literal: UNISTR('...') on
// Oracle, N'...' on SQL Server. Other systems, and texts without a closed literal, stay unchanged.
void UnicodeLiteral(std::string& text, TDBSystem db_system);

// Convert the neutral IN_TIME(col,hh:mm..hh:mm) / DAY_OF_WEEK(col,n) call at the front of `text`.
// On success `done` is true, the call is removed from `text` and `sql` holds the condition
// (empty for a system without a form). Otherwise `done` is false and `text` is unchanged.
void InTimeToSQL(TDBSystem db_system, std::string& text, bool& done, std::string& sql);
void DayOfWeekToSQL(TDBSystem db_system, std::string& text, bool& done, std::string& sql);

// Turns neutral SQL (NVLFUNCTION, VALUEREMAINDERFUNCTION, #yyyy/mm/dd hh:mm:ss# literals after a
// date column, IN_TIME, DAY_OF_WEEK, WV0097 GUID literals) into the system's SQL, in place.
void TranslateSQLFunctions(std::string& text, TDBSystem db_system, bool hash_literals_only);

// On SQL Server and Oracle every "UCASE(" in any letter case becomes "UPPER("; other
// systems keep the text.
void ReplaceUCaseByUpper(std::string& sql, TDBSystem db_system);

// "hh:mm:ss".
[[nodiscard]] std::string TimeText(int hour, int minute, int second);
// "yyyy/mm/dd hh:mm:ss"; a two-digit year becomes 19xx (80..99) or 20xx (0..79), also in `year`.
[[nodiscard]] std::string EncodeSQLDateTimeStr(int& year, int month, int day, int hour, int minute, int second);

}  // namespace lorvik
