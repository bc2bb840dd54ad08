// The update script: its header, the six sections that turn a difference tree into statements,
// the column lines, and the rebuild of a table that lost its auto-increment column.
#include "dbdef/update_script.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "core/conn_string.h"
#include "core/dialog_box.h"
#include "core/exception_log.h"
#include "core/sys_record.h"
#include "core/text_utils.h"
#include "db/conn_metadata.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/ddl_mssql.h"
#include "db/schema_triggers.h"
#include "db/sql_dialect.h"
#include "db/table_create.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/catalog_answer.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_xml.h"
#include "dbdef/generated_columns.h"
#include "dbdef/diff_tree.h"
#include "dbdef/meta_fields.h"
#include "dbdef/script_conversions.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/oracle_types.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"
#include "platform/os/number_text.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"
#include "text/db_text.h"
#include "platform/os/private_files.h"

namespace fs = std::filesystem;

namespace lorvik {

namespace {

using meta_fields::Join;
using meta_fields::NumberOf;
using meta_fields::HasLine;
using meta_fields::IsNationalText;
using meta_fields::IsNumeric;
using meta_fields::TextOf;

[[nodiscard]] bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// sp_rename's @objname ('table' or 'table.column'): the server reads it as a multi-part name, so a
// part that is no plain name goes bracketed (a point, bracket or quote in it stays part of the
// name) and the whole as a Unicode literal. Plain names are written as they always were.
[[nodiscard]] std::string SpRenameObject(const std::string& table, const std::string& part = {}) {
  const bool plain = dac::IsPlainSqlName(table) && (part.empty() || dac::IsPlainSqlName(part));
  if (plain) return dac::SqlStringLiteral(part.empty() ? table : table + "." + part);
  const auto bracketed = [](const std::string& name) { return dac::QuoteSqlName(name, dac::NameQuote::kBrackets); };
  return "N" + dac::SqlStringLiteral(bracketed(table) + (part.empty() ? "" : "." + bracketed(part)));
}

// sp_rename's @newname is a sysname: a literal without N passes the database's code page first,
// where a letter it lacks becomes "?", so a name beyond ASCII goes as a Unicode literal.
[[nodiscard]] std::string SpRenameNewName(const std::string& name) { return MSSQLNameLiteral(name); }

[[nodiscard]] bool IsText(int t) {
  return t == dac::dtAnsiString || t == dac::dtWideString || t == dac::dtMemo || t == dac::dtWideMemo ||
         t == dac::dtHMemo || t == dac::dtWideHMemo;
}

[[nodiscard]] std::string Blanks(size_t nameLength) { return std::string(nameLength < 30 ? 30 - nameLength : 0, ' '); }

// The Unicode upgrade of a column's source type: the wide form of a text type.
void UnicodeUpgrade(CopyDataFields_Rec_t& R) {
  if (R.SourceType == dac::dtAnsiString) R.SourceType = dac::dtWideString;
  else if (R.SourceType == dac::dtMemo) R.SourceType = dac::dtWideMemo;
  else if (R.SourceType == dac::dtHMemo) R.SourceType = dac::dtWideHMemo;
}

// The type text of a column in a script; an Access counter is written as Access knows it.
[[nodiscard]] std::string ScriptType(TDBSystem system, int type, int size, int prec, int scale, bool unicode, bool longText, bool identity,
                       int longTextLength, uint64_t version, bool fixed) {
  if (const std::string_view counter = DialectOf(system).counter_type; identity && !counter.empty()) return std::string(counter);
  return GetSQLFieldTypeName(system, type, size, prec, scale, unicode, longText, identity, longTextLength, true,
                             version, fixed);
}

// The kinds of Oracle column types, as far as a change of type in place depends on them.
// BINARY_FLOAT and BINARY_DOUBLE are kinds of their own: MODIFY changes no filled column into or
// out of them (ORA-01439).
enum class OraKind { kText, kNText, kClob, kNClob, kLong, kRaw, kBlob, kLongRaw, kNumber, kBinaryFloat, kBinaryDouble, kDate, kOther };

// The kind of a column the server has now, by its data type (LONG and LONG RAW arrive as the
// memo and blob types, the LOBs as their handle types) and the catalog's name of its type, which
// tells BINARY_DOUBLE from FLOAT.
[[nodiscard]] OraKind OraKindOfData(int t, const std::string& typeName) {
  if (os::EqualsNoCase(typeName, "BINARY_FLOAT")) return OraKind::kBinaryFloat;
  if (os::EqualsNoCase(typeName, "BINARY_DOUBLE")) return OraKind::kBinaryDouble;
  switch (t) {
    case dac::dtAnsiString: return OraKind::kText;
    case dac::dtWideString: return OraKind::kNText;
    case dac::dtHMemo: return OraKind::kClob;
    case dac::dtWideMemo: case dac::dtWideHMemo: return OraKind::kNClob;
    case dac::dtMemo: return OraKind::kLong;
    case dac::dtByteString: case dac::dtGUID: return OraKind::kRaw;
    case dac::dtHBlob: return OraKind::kBlob;
    case dac::dtBlob: return OraKind::kLongRaw;
    default:
      if (t >= dac::dtBoolean && t <= dac::dtFmtBCD) return OraKind::kNumber;
      if (t >= dac::dtDateTime && t <= dac::dtDateTimeStamp) return OraKind::kDate;
      return OraKind::kOther;
  }
}

// The record of the system the Oracle helpers below write for.
[[nodiscard]] const TDBDialect& Ora() { return DialectOf(TDBSystem::kOracle); }

// The kind of a type text the script writes.
[[nodiscard]] OraKind OraKindOfType(const std::string& type) {
  const std::string t = os::AsciiUpper(type);
  const std::string word = t.substr(0, t.find('('));
  if (word == Ora().text_type || word == "CHAR" || word == "VARCHAR") return OraKind::kText;
  if (word == Ora().wide_text_type || word == "NCHAR") return OraKind::kNText;
  if (word == "CLOB") return OraKind::kClob;
  if (word == "NCLOB") return OraKind::kNClob;
  if (word == "BLOB") return OraKind::kBlob;
  if (word == "RAW") return OraKind::kRaw;
  if (word == "NUMBER" || word == "FLOAT" || word == "INTEGER") return OraKind::kNumber;
  if (word == "BINARY_FLOAT") return OraKind::kBinaryFloat;
  if (word == "BINARY_DOUBLE") return OraKind::kBinaryDouble;
  if (word == "DATE" || word.rfind("TIMESTAMP", 0) == 0) return OraKind::kDate;
  return OraKind::kOther;
}

// Whether a foreign key over a column of type Now is refused over one of type Wanted: SQL Server
// wants the same type, length and scale (1778, 1753), Oracle the same type (ORA-02267).
[[nodiscard]] bool ForeignKeyTypeChanges(TDBSystem System, const std::string& Now, const std::string& Wanted) {
  if (DialectOf(System).index_ddl != TIndexDdl::kOracle) return !os::EqualsNoCase(Now, Wanted);
  const auto word = [](const std::string& type) { return os::AsciiUpper(type.substr(0, type.find('('))); };
  return word(Now) != word(Wanted);
}

// What MODIFY can do with values in the column: change the length or precision within a kind,
// change between the character types, and turn LONG (RAW) into a LOB. Oracle refuses any other
// change of type for a column that holds values (ORA-01439, ORA-22858, ORA-22859).
[[nodiscard]] bool OraModifiesInPlace(OraKind now, OraKind wanted) {
  auto text = [](OraKind k) { return k == OraKind::kText || k == OraKind::kNText; };
  if (now == OraKind::kOther || wanted == OraKind::kOther) return true;
  if (now == wanted || (text(now) && text(wanted))) return true;
  if (now == OraKind::kLong) return wanted == OraKind::kClob || wanted == OraKind::kNClob;
  return now == OraKind::kLongRaw && wanted == OraKind::kBlob;
}

[[nodiscard]] bool IsOraLob(OraKind k) { return k == OraKind::kClob || k == OraKind::kNClob || k == OraKind::kBlob; }

// The type text of a column the Oracle server has now, by its data type and length.
[[nodiscard]] std::string OraTypeOfData(int t, uint32_t length, int precision, int scale, const std::string& typeName) {
  switch (OraKindOfData(t, typeName)) {
    case OraKind::kText: return std::string(Ora().text_type) + "(" + std::to_string(length) + ")";
    case OraKind::kNText: return std::string(Ora().wide_text_type) + "(" + std::to_string(length) + ")";
    case OraKind::kClob: return "CLOB";
    case OraKind::kNClob: return "NCLOB";
    case OraKind::kLong: return "LONG";
    case OraKind::kRaw: return "RAW(" + std::to_string(length) + ")";
    case OraKind::kBlob: return "BLOB";
    case OraKind::kLongRaw: return "LONG RAW";
    case OraKind::kNumber:
      // A FLOAT's precision is in bits: 126 is FLOAT without a number.
      if (os::EqualsNoCase(typeName, "FLOAT"))
        return precision > 0 && precision < 126 ? "FLOAT(" + std::to_string(precision) + ")" : "FLOAT";
      return precision > 0 ? "NUMBER(" + std::to_string(precision) + ", " + std::to_string(scale) + ")" : "NUMBER";
    case OraKind::kBinaryFloat: return "BINARY_FLOAT";
    case OraKind::kBinaryDouble: return "BINARY_DOUBLE";
    case OraKind::kDate: return "DATE";
    default: return {};
  }
}

}  // namespace

std::vector<std::string> OraColumnMoveStatements(const std::string& Table, const std::string& Column,
                                                               const std::string& Type, const std::string& Value,
                                                               bool NotNull, const std::string& Default,
                                                               const ScriptNamer& Name) {
  auto name = [&](const std::string& n) { return Name ? Name(n) : n; };
  const std::string tmp = name(OraTempColumnName(Column)), T = name(Table), C = name(Column);
  std::vector<std::string> out;
  out.push_back("ALTER TABLE " + T + " ADD " + tmp + " " + Type + (Default.empty() ? "" : " DEFAULT " + Default));
  out.push_back("UPDATE " + T + " SET " + tmp + " = " + Value);
  out.push_back("ALTER TABLE " + T + " DROP COLUMN " + C);
  out.push_back("ALTER TABLE " + T + " RENAME COLUMN " + tmp + " TO " + C);
  if (NotNull) out.push_back("ALTER TABLE " + T + " MODIFY " + C + " NOT NULL");
  return out;
}

namespace {

// Script lines in statements (a statement with the terminator and blank lines after it, or a
// comment line), each statement's first line given to Part, which names the part (0, 1, ...) it
// goes into; the parts one after the other, each in its order. A statement of no part is left out.
[[nodiscard]] std::vector<std::string> StatementsInParts(const std::vector<std::string>& lines, size_t parts,
                                                         const std::function<size_t(const std::string&)>& Part) {
  std::vector<std::vector<std::string>> out(parts);
  for (size_t i = 0; i < lines.size();) {
    size_t end = i + 1;
    if (lines[i].rfind("--", 0) != 0)
      while (end < lines.size() && (lines[end] == "GO" || lines[end] == ";" || lines[end].empty())) ++end;
    if (const size_t p = Part(lines[i]); p < parts)
      out[p].insert(out[p].end(), lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  for (size_t p = 1; p < parts; ++p) out[0].insert(out[0].end(), out[p].begin(), out[p].end());
  return out[0];
}

// Script lines with the statements that make a foreign key after all others.
[[nodiscard]] std::vector<std::string> ForeignKeysLast(const std::vector<std::string>& lines) {
  return StatementsInParts(lines, 2, [](const std::string& line) -> size_t {
    return line.find(" FOREIGN KEY (") != std::string::npos || line.rfind("-- Foreign key ", 0) == 0 ? 1 : 0;
  });
}

// How many values of a column the change into another type does not take as they are (Goes
// says which it takes); a table or column that is not there yet has none.
[[nodiscard]] size_t ValuesNotGoing(dac::Connection& Dest, const std::string& Table, const std::string& Column,
                                    const std::function<bool(const std::string&)>& Goes) {
  try {
    dac::Query q(&Dest);
    q.SetSQL("SELECT " + Column + " FROM " + Table + " WHERE " + Column + " IS NOT NULL");
    q.Open();
    size_t bad = 0;
    for (; !q.Eof(); q.Next())
      if (!Goes(q.Fields(0).AsString())) ++bad;
    return bad;
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(size_t{0});
  }
}

// How many values of a text column do not convert into Type. An empty one becomes NULL: on SQL
// Server one of blanks too (the script's NULLIF compares without trailing blanks); Oracle holds
// only a text of no characters as NULL, and converts one of blanks into no number or date.
[[nodiscard]] size_t TextValuesNotConverting(dac::Connection& Dest, TDBSystem System, const std::string& Table,
                                             const std::string& Column, const std::string& Type) {
  const bool blanksEmpty = !DialectOf(System).empty_text_is_null;
  return ValuesNotGoing(Dest, Table, Column, [&](const std::string& v) {
    return (blanksEmpty ? os::TrimSpaces(v).empty() : v.empty()) || TextValueConverts(System, v, Type);
  });
}

// How many values of a text column are empty (blanks only).
[[nodiscard]] size_t EmptyTexts(dac::Connection& Dest, const std::string& Table, const std::string& Column) {
  return ValuesNotGoing(Dest, Table, Column, [](const std::string& v) { return !os::Trim(v).empty(); });
}

// The length a type text gives its values and how it counts them (bytes or characters); none
// for a type without one (a number, a date, a LOB, MAX). Oracle's VARCHAR2, CHAR and RAW count
// bytes unless declared in characters, as a session counts them by default; SQL Server's texts
// count characters (a code page's one byte each), its binary types bytes.
struct TypeLength {
  long long length = 0;
  bool bytes = false;
};

[[nodiscard]] std::optional<TypeLength> LengthOfType(TDBSystem System, const std::string& Type) {
  const std::string t = os::AsciiUpper(Type);
  const size_t open = t.find('(');
  if (open == std::string::npos) return std::nullopt;
  const std::string word(os::Trim(t.substr(0, open)));
  const std::string inside = t.substr(open + 1, t.find(')', open) - open - 1);
  const size_t digits = inside.find_first_not_of("0123456789");
  const auto length = os::ReadInt64(inside.substr(0, digits));
  if (!length || *length <= 0) return std::nullopt;
  auto is = [&](std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return word == w; });
  };
  if (DialectOf(System).type_family == TTypeFamily::kOracle) {
    if (is({Ora().wide_text_type, "NCHAR"})) return TypeLength{*length, false};
    if (is({Ora().text_type, "VARCHAR", "CHAR"})) return TypeLength{*length, inside.find("CHAR") == std::string::npos};
    if (word == "RAW") return TypeLength{*length, true};
    return std::nullopt;
  }
  if (is({"VARCHAR", "CHAR", "NVARCHAR", "NCHAR"})) return TypeLength{*length, false};
  if (is({"VARBINARY", "BINARY"})) return TypeLength{*length, true};
  return std::nullopt;
}

// The most a value of the column's present type can take of Wanted's length, when that type has
// a length: an Oracle text declared in characters takes up to four bytes for each.
[[nodiscard]] std::optional<long long> MostOfType(TDBSystem System, const std::string& Now, const TypeLength& Wanted) {
  const std::optional<TypeLength> now = LengthOfType(System, Now);
  if (!now) return std::nullopt;
  const bool raw = now->bytes && os::AsciiUpper(Now).find("RAW") != std::string::npos;
  if (DialectOf(System).type_family == TTypeFamily::kOracle && Wanted.bytes && !raw) return now->length * 4;
  return now->length;
}

// The one statement that reads LongestValue on the server: MAX of a length function for the
// column's present type (SQL Server's DATALENGTH of texts and bytes, LEN of a number; Oracle's
// LENGTHB or LENGTH, UTL_RAW.LENGTH of a RAW, DBMS_LOB.GETLENGTH of a LOB in its characters or
// bytes).
[[nodiscard]] std::string LongestValueSql(TDBSystem System, const std::string& Table, const std::string& Column,
                                          const std::string& NowType, bool Bytes) {
  const std::string now = os::AsciiUpper(NowType);
  const std::string word(os::Trim(now.substr(0, now.find('('))));
  auto is = [&](std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return word == w; });
  };
  auto max = [&](const std::string& expr) { return "MAX(" + expr + ")"; };
  std::string select;
  if (DialectOf(System).type_family == TTypeFamily::kOracle) {
    const std::string length = Bytes ? "LENGTHB" : "LENGTH";
    if (is({"DATE"}) || word.rfind("TIMESTAMP", 0) == 0) select = max(length + "(TO_CHAR(" + Column + ", 'YYYY-MM-DD HH24:MI:SS'))");
    else if (is({"RAW"})) select = max("UTL_RAW.LENGTH(" + Column + ")");
    else if (is({"BLOB"})) select = max("DBMS_LOB.GETLENGTH(" + Column + ")");
    else if (is({"CLOB", "NCLOB"})) select = max("DBMS_LOB.GETLENGTH(" + Column + ")");
    else if (is({"NUMBER", "FLOAT", "INTEGER"})) select = max(length + "(" + OracleNumberText(Column) + ")");
    else if (Bytes && is({Ora().wide_text_type, "NCHAR"})) select = max("LENGTHB(TO_CHAR(" + Column + "))");
    else select = max(length + "(" + Column + ")");
  } else {
    // Style 121's milliseconds of a whole second are ".000": cut, they lose nothing.
    if (is({"DATETIME", "DATETIME2", "DATETIMEOFFSET"}))
      select = max("LEN(REPLACE(CONVERT(VARCHAR(40), " + Column + ", 121), '.000', ''))");
    else if (is({"SMALLDATETIME", "DATE"})) select = max("LEN(CONVERT(VARCHAR(40), " + Column + ", 120))");
    else if (is({"VARCHAR", "CHAR", "TEXT", "NVARCHAR", "NCHAR", "NTEXT", "VARBINARY", "BINARY", "IMAGE"}))
      select = max("DATALENGTH(" + Column + ")");
    else select = max("LEN(" + Column + ")");
  }
  return "SELECT " + select + " FROM " + Table;
}

// Oracle's CLOB or NCLOB in the bytes of a type of Limit bytes (a VARCHAR2 or RAW, at most 4000):
// a value of more characters than Limit has more bytes too; one of fewer SQL reads 1000
// characters at a time (4000 bytes, the most a VARCHAR2 takes in SQL), each part's bytes in the
// database's character set. Where the largest parts of different rows may add up beyond Limit,
// the rows' parts are added up one row at a time.
[[nodiscard]] long long OraLobBytes(dac::Connection& Dest, const std::string& Table, const std::string& Column,
                                    long long Limit) {
  const long long count = std::max(1LL, (std::min(Limit, 4000LL) + 999) / 1000);
  std::vector<std::string> parts;
  for (long long p = 0; p < count; ++p)
    parts.push_back("LENGTHB(TO_CHAR(DBMS_LOB.SUBSTR(" + Column + ", 1000, " + std::to_string(p * 1000 + 1) + ")))");
  auto read = [&](const std::string& select) {
    dac::Query q(&Dest);
    q.SetSQL("SELECT " + select + " FROM " + Table);
    q.Open();
    return q.VisibleRows();
  };
  auto number = [](const dac::Value& v) { return v.IsNull() ? 0LL : static_cast<long long>(v.AsInt64()); };
  std::string maxima = "MAX(DBMS_LOB.GETLENGTH(" + Column + "))";
  for (const std::string& p : parts) maxima += ", MAX(" + p + ")";
  const auto most = read(maxima);
  if (most.empty()) return 0;
  const long long characters = number(most[0][0]);
  if (characters > Limit) return characters;
  long long sum = 0;
  for (size_t i = 1; i < most[0].size(); ++i) sum += number(most[0][i]);
  if (sum <= Limit || count == 1) return sum;
  long long longest = 0;
  for (const auto& row : read(meta_fields::Join(parts, ", "))) {
    long long bytes = 0;
    for (const dac::Value& v : row) bytes += number(v);
    longest = std::max(longest, bytes);
  }
  return longest;
}

// The longest value of a column as a type's length counts it, once converted by the script: a
// date as the script writes it (Oracle's and SQL Server's style 120 in 19 characters, style 121
// in 23 unless its milliseconds are 0), bytes by their number (a text of them has no more characters), a text in characters
// or in its UTF-8 bytes, a number by its text. 0 when the column holds no value or is not there.
[[nodiscard]] long long LongestValue(dac::Connection& Dest, TDBSystem System, const std::string& Table,
                                     const std::string& Column, const std::string& NowType, bool Bytes, long long Limit) {
  try {
    const std::string upperNow = os::AsciiUpper(NowType);
    if (Bytes && DialectOf(System).type_family == TTypeFamily::kOracle && (upperNow == "CLOB" || upperNow == "NCLOB"))
      return OraLobBytes(Dest, Table, Column, Limit);
    dac::Query q(&Dest);
    q.SetSQL(LongestValueSql(System, Table, Column, NowType, Bytes));
    q.Open();
    long long longest = 0;
    for (int i = 0; !q.Eof() && i < q.FieldCount(); ++i)
      if (!q.Fields(i).IsNull()) longest = std::max(longest, static_cast<long long>(q.Fields(i).AsInt64()));
    // SQL Server's DATALENGTH counts a national text's two bytes a character.
    const std::string now = os::AsciiUpper(NowType);
    if (DialectOf(System).type_family == TTypeFamily::kTransactSql && (now.rfind("NVARCHAR", 0) == 0 ||
                                                                          now.rfind("NCHAR", 0) == 0 || now == "NTEXT"))
      longest /= 2;
    return longest;
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(0LL);
  }
}

// The type a column has on the server now, as the script's conversions name it (SQL Server's
// national texts stay national whatever the Unicode setting); empty for a missing column.
[[nodiscard]] std::string PresentType(TDBSystem System, const CopyDataFields_Rec_t& R, uint64_t Version) {
  if (R.DestPos < 0) return {};  // the column is still to be made
  if (DialectOf(System).type_family == TTypeFamily::kOracle) return OraTypeOfData(R.DestType, R.DestLen, R.DestPrec, R.DestScale, R.DestTypeName);
  // SQL Server's layer reads TEXT, NTEXT and IMAGE as the (MAX) types of the same data; they
  // convert and alter as themselves.
  if (DialectOf(System).type_family == TTypeFamily::kTransactSql && IsMSSQLLegacyLargeType(R.DestTypeName))
    return os::AsciiUpper(R.DestTypeName);
  const bool wide = R.DestType == dac::dtWideString || R.DestType == dac::dtWideMemo || R.DestType == dac::dtWideHMemo;
  // The definitions' 16 bytes are written UNIQUEIDENTIFIER: the catalog's name tells binary columns.
  if (R.DestType == dac::dtByteString && R.DestLen > 0 && R.DestLen <= 8000 && (os::EqualsNoCase(R.DestTypeName, "varbinary") || os::EqualsNoCase(R.DestTypeName, "binary")))
    return os::AsciiUpper(R.DestTypeName) + "(" + std::to_string(R.DestLen) + ")";
  return GetSQLFieldTypeName(System, R.DestType, static_cast<int>(R.DestLen), R.DestPrec, R.DestScale, wide, false,
                             false, 0, true, Version);
}

// Why a column of type Now cannot become Type with its values whole: a value longer than Type
// holds (empty when every value fits, Type has no length or Now holds no longer value).
[[nodiscard]] std::string ValueTooLong(dac::Connection& Dest, TDBSystem System, const std::string& Table,
                                       const std::string& Column, const std::string& Now, const std::string& Type) {
  const std::optional<TypeLength> limit = LengthOfType(System, Type);
  if (!limit || os::EqualsNoCase(Now, Type)) return {};
  if (const std::optional<long long> most = MostOfType(System, Now, *limit); most && *most <= limit->length) return {};
  // SQL takes a LONG or LONG RAW into no function (ORA-00932): its values cannot be measured.
  if (const std::string now = os::AsciiUpper(std::string(os::Trim(Now)));
      DialectOf(System).type_family == TTypeFamily::kOracle && (now == "LONG" || now == "LONG RAW"))
    return "SQL measures no value of a " + now + " column, " + Type + " holds " + std::to_string(limit->length) +
           (limit->bytes ? " bytes" : " characters");
  const long long longest = LongestValue(Dest, System, Table, Column, Now, limit->bytes, limit->length);
  if (longest <= limit->length) return {};
  return "its longest value has " + std::to_string(longest) + (limit->bytes ? " bytes, " : " characters, ") + Type +
         " holds " + std::to_string(limit->length);
}

// Why a column of type Now cannot become Type with its values as they are: a value longer than
// Type holds, or numbers Type does not keep (a fraction beyond its scale, a value beyond its
// range), which the change would round, cut or stop on. Empty when every value goes.
[[nodiscard]] std::string ValueNotKept(dac::Connection& Dest, TDBSystem System, const std::string& Table,
                                       const std::string& Column, const std::string& Now, const std::string& Type) {
  if (std::string tooLong = ValueTooLong(Dest, System, Table, Column, Now, Type); !tooLong.empty()) return tooLong;
  if (!NumberTypeNarrows(System, Now, Type)) return {};
  const size_t bad = ValuesNotGoing(Dest, Table, Column, [&](const std::string& v) { return NumberValueKept(System, v, Type); });
  if (bad == 0) return {};
  return std::to_string(bad) + (bad == 1 ? " value does" : " values do") + " not go into " + Type + " unchanged";
}

[[nodiscard]] std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace

// --- helpers of the writers ------------------------------------------------------------------

std::vector<std::string> TDB_Copy::DropsFirst(const std::vector<std::string>& Lines) const {
  std::vector<std::string> seen, made;
  return StatementsInParts(Lines, 3, [&](const std::string& line) -> size_t {
    // Foreign keys are all made at the end, after every drop.
    if (const auto m = indexes_made_.find(line); m != indexes_made_.end() && !foreign_keys_made_.contains(line))
      made.push_back(m->second);
    const auto drop = index_drops_.find(line);
    if (drop == index_drops_.end()) return 2;
    if (HasLine(made, drop->second.key)) return 2;
    if (HoldsDrop(seen, line)) return 3;  // dropped once already: left out
    seen.push_back(line);
    return drop->second.fk ? 0 : 1;
  });
}

std::string OraTempColumnName(const std::string& Column) {
  // At most 30 bytes, as before 12.2, and cut between characters.
  return CutObjectName("TMP_", Column, "", kOracleNameBytes);
}

bool IsMSSQLLegacyLargeType(const std::string& Type) {
  return os::EqualsNoCase(Type, "TEXT") || os::EqualsNoCase(Type, "NTEXT") || os::EqualsNoCase(Type, "IMAGE");
}

bool MSSQLLegacyTypeUnderMax(TDBSystem System, uint64_t ServerVersion, const std::string& DestTypeName,
                             const std::string& Wanted) {
  const std::string w = os::AsciiUpper(std::string(os::Trim(Wanted)));
  return DialectOf(System).type_family == TTypeFamily::kTransactSql && ServerVersion >= VersionNumber(9) &&
         IsMSSQLLegacyLargeType(DestTypeName) && w.size() > 5 && w.compare(w.size() - 5, 5, "(MAX)") == 0 &&
         AltersInPlace(DestTypeName, w);
}

std::string ForeignKeyRuleClauses(int DeleteRule, int UpdateRule) {
  std::string rules;
  for (const auto& [rule, on] : {std::pair{DeleteRule, " ON DELETE "}, std::pair{UpdateRule, " ON UPDATE "}}) {
    if (rule == dac::frCascade) rules += std::string(on) + "CASCADE";
    else if (rule == dac::frSetNull) rules += std::string(on) + "SET NULL";
    else if (rule == dac::frSetDefault) rules += std::string(on) + "SET DEFAULT";
  }
  return rules;
}

std::string ForeignKeyRuleClausesFor(TDBSystem System, uint64_t ServerVersion, int DeleteRule, int UpdateRule,
                                     std::string* Left) {
  const TIndexDdl ddl = DialectOf(System).index_ddl;
  const bool oracle = ddl == TIndexDdl::kOracle;
  const bool before2005 = ddl == TIndexDdl::kTransactSql && ServerVersion < VersionNumber(9);
  auto takes = [&](int rule, bool onUpdate) {
    if (rule == dac::frCascade) return !(oracle && onUpdate);
    if (rule == dac::frSetNull) return !(oracle && onUpdate) && !before2005;
    if (rule == dac::frSetDefault) return !oracle && !before2005;
    return true;
  };
  const bool del = takes(DeleteRule, false), upd = takes(UpdateRule, true);
  if (Left) *Left = ForeignKeyRuleClauses(del ? dac::frNone : DeleteRule, upd ? dac::frNone : UpdateRule);
  return ForeignKeyRuleClauses(del ? DeleteRule : dac::frNone, upd ? UpdateRule : dac::frNone);
}

namespace {

// A rule as the catalog views spell it ("CASCADE", "SET NULL", "NO ACTION", ...).
[[nodiscard]] int RuleOfText(const std::string& Text) {
  const std::string t(os::Trim(Text));
  if (os::EqualsNoCase(t, "CASCADE")) return dac::frCascade;
  if (os::EqualsNoCase(t, "SET NULL")) return dac::frSetNull;
  if (os::EqualsNoCase(t, "SET DEFAULT")) return dac::frSetDefault;
  return dac::frNone;
}

}  // namespace

std::vector<ReferencingForeignKey> ReferencingForeignKeys(dac::Connection& Connection, TDBSystem System,
                                                         const std::string& Key, const std::string& Table) {
  std::vector<ReferencingForeignKey> refs;
  auto rows = [&](const std::string& sql, const std::function<void(dac::Query&)>& each) {
    dac::Query q(&Connection);
    q.SetSQL(sql);
    q.Open();
    for (; !q.Eof(); q.Next()) each(q);
  };
  const TIndexDdl dictionary = DialectOf(System).index_ddl;
  if (dictionary == TIndexDdl::kTransactSql) {
    // The connection's own catalog: a database-qualified read fails where the database is a file.
    // The views list every schema's constraints: the key is the one of the schema the unqualified
    // table name reaches, the foreign keys to it may be any schema's.
    const uint64_t version = Connection.ServerVersion();
    std::vector<std::string> schemas;
    rows("SELECT * FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS WHERE UNIQUE_CONSTRAINT_NAME=" +
             MSSQLNameLiteral(Key) + MSSQLInTableSchema("UNIQUE_CONSTRAINT_SCHEMA", Table, version),
         [&](dac::Query& q) {
           refs.push_back({TextOf(q, "CONSTRAINT_NAME"), {}, {}, {},
                           ForeignKeyRuleClauses(RuleOfText(TextOf(q, "DELETE_RULE")), RuleOfText(TextOf(q, "UPDATE_RULE")))});
           schemas.push_back(TextOf(q, "CONSTRAINT_SCHEMA"));
         });
    for (size_t i = 0; i < refs.size(); ++i) {
      ReferencingForeignKey& r = refs[i];
      rows("SELECT * FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE WHERE CONSTRAINT_NAME=" +
               MSSQLNameLiteral(r.name) + " AND CONSTRAINT_SCHEMA = " + MSSQLNameLiteral(schemas[i]),
           [&](dac::Query& q) {
             r.table = TextOf(q, "TABLE_NAME");
             r.columns.push_back(TextOf(q, "COLUMN_NAME"));
           });
      // Where the table's unqualified name reaches another schema's (or none), statements name its schema.
      dac::Query reached(&Connection);
      reached.SetSQL(DialectOf(System).table_constraint_sql(r.name, r.table, version));
      reached.Open();
      if (reached.Eof()) r.schema = schemas[i];
    }
  } else if (dictionary == TIndexDdl::kOracle) {
    rows("SELECT CONSTRAINT_NAME, TABLE_NAME, DELETE_RULE FROM USER_CONSTRAINTS WHERE R_CONSTRAINT_NAME=" +
             dac::SqlStringLiteral(Key),
         [&](dac::Query& q) {
           refs.push_back({TextOf(q, "CONSTRAINT_NAME"), TextOf(q, "TABLE_NAME"), {}, {},
                           ForeignKeyRuleClauses(RuleOfText(TextOf(q, "DELETE_RULE")), dac::frNone)});
         });
    for (ReferencingForeignKey& r : refs)
      rows("SELECT COLUMN_NAME FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME=" + dac::SqlStringLiteral(r.name),
           [&](dac::Query& q) { r.columns.push_back(TextOf(q, "COLUMN_NAME")); });
  }
  return refs;
}

std::vector<std::string> MSSQLColumnMoveStatements(const std::string& Table, const std::string& Column,
                                                   const std::string& Type, bool NotNull, const ScriptNamer& Name,
                                                   const std::string& Value) {
  auto name = [&](const std::string& n) { return Name ? Name(n) : n; };
  const std::string tmp = CutMSSQLObjectName("_TMP_", Column, "_");
  const std::string T = name(Table);
  const std::string value = Value.empty() ? name(Column) : Value;
  std::vector<std::string> out;
  if (NotNull) {
    // The rows there need a value for the moment of the adding; the copy overwrites it.
    const std::string upper = os::AsciiUpper(Type);
    auto starts = [&](const char* word) { return upper.rfind(word, 0) == 0; };
    // A literal of the new type: no number converts into a GUID or a date type of version 10 (206).
    const std::string word = upper.substr(0, upper.find_first_of(" ("));
    const char* empty = starts("IMAGE") || upper.find("BINARY") != std::string::npos          ? "0x"
                        : starts("NTEXT") || starts("NCHAR") || starts("NVARCHAR") || starts("XML") ? "N''"
                        : starts("TEXT") || starts("CHAR") || starts("VARCHAR")                ? "''"
                        : word == "UNIQUEIDENTIFIER"                                          ? "'00000000-0000-0000-0000-000000000000'"
                        : word == "TIME"                                                      ? "'00:00:00'"
                        : word == "DATE" || word == "DATETIME2" || word == "DATETIMEOFFSET"   ? "'1900-01-01'"
                                                                                                : "0";
    const std::string df = CutMSSQLObjectName("DF_" + Table + "_TMP_", Column, "_");
    out.push_back("ALTER TABLE " + T + " ADD " + name(tmp) + " " + Type + " NOT NULL CONSTRAINT " + name(df) +
                  " DEFAULT " + empty);
    out.push_back("UPDATE " + T + " SET " + name(tmp) + " = " + value);
    out.push_back("ALTER TABLE " + T + " DROP CONSTRAINT " + name(df));
  } else {
    out.push_back("ALTER TABLE " + T + " ADD " + name(tmp) + " " + Type);
    out.push_back("UPDATE " + T + " SET " + name(tmp) + " = " + value);
  }
  out.push_back("ALTER TABLE " + T + " DROP COLUMN " + name(Column));
  out.push_back("EXEC sp_rename " + SpRenameObject(Table, tmp) + ", " + SpRenameNewName(Column) +
                ", 'COLUMN'");
  return out;
}

std::string TDB_Copy::ScriptTerminator() const { return std::string(DialectOf(Dest_DB_Type).script_terminator); }

uint64_t TDB_Copy::DestServerVersion() const {
  return DestConnection ? DestConnection->ServerVersion() : UINT64_MAX;
}

std::string TDB_Copy::ScriptName(const std::string& Name) const {
  // Brackets where the system takes them; a system not known gets its names bare.
  const TDBDialect& dialect = DialectOf(Dest_DB_Type);
  if (dialect.name_quote == dac::NameQuote::kBrackets && (dialect.is_server || dialect.file_database)) {
    std::string r;
    BracketIdentifier(Name, true, r);
    return r;
  }
  if (!dialect.is_server || !DestConnection) return Name;
  if (TwinTable(Name)) return "\"" + Name + "\"";
  // A name quoted already is a column held in that spelling beside the bare one of its name.
  if (dialect.folds_bare_names_upper && Name.size() > 2 && Name.front() == '"' && Name.back() == '"') return Name;
  // Elsewhere the connection's quoting, as the Unicode script and the creation write names: a
  // reserved word or a name that is no plain identifier is quoted. The script names a column by
  // its bare form, which the server folds (ORDER and order are one): a plain name stays as it is,
  // a quoted one takes the folded case.
  if (!dest_meta_) dest_meta_ = ConnectionMetadataOf(*DestConnection);
  if (dest_meta_->IsPlainIdentifier(Name) && !dest_meta_->IsReservedWord(Name)) return Name;
  return dest_meta_->NormalizeBareNamePart(Name, npObject);
}

bool TDB_Copy::TwinTable(const std::string& T) const { return !DialectOf(Dest_DB_Type).BareNameReaches(T) && HasTwinTable(T); }

bool TDB_Copy::HasTwinTable(const std::string& T) const {
  if (!DialectOf(Dest_DB_Type).folds_bare_names_upper) return false;
  if (!twin_tables_) {
    twin_tables_.emplace();
    TTableName tables;
    try {
      if (XML && db_xml) db_xml->TableNames(&tables);
      else if (SourceConnection) GetTableNamesOfConnection(*SourceConnection, SourceSchema, tables);
    } catch (const dac::DacError& e) {
      meta_fields::ExpectMissingObject(e);
      NotifyHandledException();  // no twins known
    }
    std::map<std::string, int> bare;  // upper-cased name: how many source tables meet there
    for (const auto& t : tables) ++bare[os::SimpleUpperCase(t->Entry())];
    for (const auto& t : tables)
      if (bare[os::SimpleUpperCase(t->Entry())] > 1) twin_tables_->insert(t->Entry());
  }
  return twin_tables_->count(T) > 0;
}

std::string TDB_Copy::ScriptObjectName(const std::string& T, const std::string& Name) const {
  // The keys and indexes of either twin keep their source names, which the other's would meet bare.
  return HasTwinTable(T) && !DialectOf(Dest_DB_Type).BareNameReaches(Name) ? "\"" + Name + "\"" : ScriptName(Name);
}

std::string TDB_Copy::TwinReadName(const std::string& T) const { return TwinTable(T) ? "\"" + T + "\"" : T; }

std::string TDB_Copy::ScriptHeldName(const std::string& Name) const {
  if (!DestConnection) return Name;
  if (!dest_meta_) dest_meta_ = ConnectionMetadataOf(*DestConnection);
  return dest_meta_->QuoteBareNamePartIfNeeded(Name, npObject);
}

std::string TDB_Copy::ScriptNames(const std::vector<std::string>& Names, const std::string& Separator) const {
  std::string r;
  for (const std::string& n : Names) r += (r.empty() ? "" : Separator) + ScriptName(n);
  return r;
}

std::string TDB_Copy::ScriptColumnType(const CopyDataFields_Rec_t& R0, bool UnicodeUpgradeOn) const {
  CopyDataFields_Rec_t R = R0;
  if (UnicodeUpgradeOn && DialectOf(Dest_DB_Type).type_family == TTypeFamily::kTransactSql && UnicodeUpdate) UnicodeUpgrade(R);
  const bool national = UnicodeUpdate || (R.DestPos >= 0 && IsNationalText(R.DestType));
  return ScriptType(Dest_DB_Type, R.SourceType, static_cast<int>(R.SourceLen), R.SourcePrec, R.SourceScale,
                    national, IsLongTextColumn(os::AsciiUpper(R.FieldName)), R.SourceAutoInc,
                    CommonTextLength(true, static_cast<int>(R.SourceLen), 0, national), DestServerVersion(), R.SourceFixed);
}

std::string TDB_Copy::ScriptColumnLine(const std::string& Statement, const CopyDataFields_Rec_t& R,
                                       bool UnicodeUpgradeOn, bool InKey, bool OraModify,
                                       const std::string& Type) const {
  // Upper case in every letter, as the comparison reads a name back: "été" is ÉTÉ, never éTé.
  const std::string upper = os::SimpleUpperCase(R.FieldName);
  const std::string type = Type.empty() ? ScriptColumnType(R, UnicodeUpgradeOn) : Type;
  std::string suffix;
  if (!R.SourceAutoInc && (R.SourceNotNull || InKey)) suffix = " NOT NULL";
  // Oracle refuses to make a NOT NULL column NOT NULL again.
  if (OraModify && DialectOf(Dest_DB_Type).refuses_not_null_again && R.DestNotNull) suffix.clear();
  return Statement + "\t" + ScriptName(upper) + Blanks(R.FieldName.size()) + "\t" + type + suffix;
}

// --- a new table ----------------------------------------------------------------------------

void TDB_Copy::ScriptNewTable(const std::string& T, const TFieldMap& L, std::vector<std::string>& Script,
                              std::vector<std::string>& NewTables, std::vector<std::string>& FKList) {
  std::string K;
  std::vector<std::string> C;
  const bool key =
      GetCreateConstraintIndexes(T, SourceSchema, SourceConnection, DestSchema, DestConnection, K, C, true);
  // The key names its columns as the column lines below do.
  for (std::string& c : C) c = ColumnNameFromSource(c, Dest_DB_Type, DestServerVersion());
  NewTables.push_back(T);
  Script.push_back("CREATE TABLE " + ScriptName(T));
  Script.push_back("(");
  for (size_t i = 0; i < L.size(); ++i) {
    const CopyDataFields_Rec_t& R = *L[i];
    const bool inKey = key && HoldsName(C, R.FieldName);
    // The source's index on a memo or blob column has no place on a server type that takes none.
    const auto held = fk_end_types_.find(NameKey(T, R.FieldName));
    const std::string type = held != fk_end_types_.end() ? held->second : ScriptColumnType(R, false);
    if (TypeTakesNoIndex(Dest_DB_Type, type)) no_index_columns_[NameKey(T, R.FieldName)] = type;
    columns_after_script_[NameKey(T, R.FieldName)] = {type, false, !R.SourceAutoInc && (R.SourceNotNull || inKey)};
    std::string line = ScriptColumnLine("", R, false, inKey, false, type);
    if (i + 1 < L.size() || key) line += ",";
    Script.push_back(line);
  }
  std::string filter;
  // Another table's object under the key's name would stop the whole CREATE (2714, ORA-02264).
  const std::string holder = key ? NameHeldElsewhere(T, K, false, true, true) : std::string();
  if (!holder.empty() && Script.back().ends_with(",")) Script.back().pop_back();
  if (key && holder.empty()) Script.push_back("\tCONSTRAINT " + ScriptObjectName(T, K) + " PRIMARY KEY ( " + ScriptNames(C, ",") + " )");
  if (key) filter = "INDEX_NAME<>" + dac::SqlStringLiteral(K);
  Script.push_back(")");
  Script.push_back(ScriptTerminator());
  Script.push_back("");
  if (!holder.empty()) {
    Script.push_back("-- Key " + K + " on " + T + " is not made: " + holder + " holds the name");
    NoteKeyLeft(T, C);
  }
  RequireWritten(CreateIndexes(T, Script, false, true, filter));
  RequireWritten(CreateIndexes(T, FKList, true, true, {}));
}

void TDB_Copy::RequireWritten(int Result) const {
  if (Result < 0) throw std::runtime_error(LastErrorText);
}

// --- one column statement -------------------------------------------------------------------

bool TDB_Copy::TextBecomesValue(const CopyDataFields_Rec_t& R) {
  const bool date = R.SourceType >= dac::dtDateTime && R.SourceType <= dac::dtDateTimeStamp;
  return IsText(R.DestType) && (IsNumeric(R.SourceType) || date || R.SourceType == dac::dtGUID);
}

std::string TDB_Copy::TextsNotConverting(const std::string& T, const std::string& C, const std::string& Type, bool NotNull,
                                         size_t& Empty) {
  const std::string name = DestReadName(T, C), table = DestReadName(T);
  if (const size_t bad = TextValuesNotConverting(*DestConnection, Dest_DB_Type, table, name, Type); bad > 0)
    return std::to_string(bad) + (bad == 1 ? " value does" : " values do") + " not convert into " + Type;
  if (std::string clash = ConvertedKeyClash(T, C, Type); !clash.empty()) return clash;
  // SQL Server's conversion makes an empty text 0 or 1900-01-01; the script makes it NULL, as
  // Oracle holds it, where the column takes NULL.
  Empty = DialectOf(Dest_DB_Type).empty_text_is_null ? 0 : EmptyTexts(*DestConnection, table, name);
  if (Empty > 0 && NotNull)
    return std::to_string(Empty) + (Empty == 1 ? " value is an empty text" : " values are empty texts") + ", which " +
           Type + " holds only as NULL, and the column is NOT NULL";
  return {};
}

const CopyDataFields_Rec_t* TDB_Copy::ChangedColumn(const std::string& T, const std::string& Held) const {
  if (!MissingColumnsNode) return nullptr;
  for (const auto& table : MissingColumnsNode->Children) {
    if (NameKey(table->Text) != NameKey(T)) continue;
    for (const auto& n : table->Children)
      if (n->Data && (Contains(n->Text, "Different field types : ") || Contains(n->Text, "Field too small : ")) &&
          IsHeldColumn(T, Held, n->Data->FieldName))
        return n->Data.get();
  }
  return nullptr;
}

std::string TDB_Copy::OwnLeftReason(const std::string& T, const CopyDataFields_Rec_t& R, bool NotNull, size_t& EmptyTexts,
                                    bool* Spaced) {
  const std::string C = os::AsciiUpper(R.FieldName);
  const std::string type = ScriptColumnType(R, true);
  const std::string nowType = PresentType(Dest_DB_Type, R, DestServerVersion());
  // A text column whose values do not all convert into the wanted number, date or GUID.
  if (TextBecomesValue(R)) {
    if (std::string why = TextsNotConverting(T, C, type, NotNull, EmptyTexts); !why.empty()) return why;
  } else if (std::string clash = ConvertedKeyClash(T, C, type); !clash.empty()) {
    // Values the new type makes one under a key the table holds ('abc' and 'ABC' from bytes on
    // SQL Server): the key could not be made again.
    return clash;
  }
  // A value longer than the wanted type's length stops the statement that changes the column in
  // place (SQL Server's 8152, ORA-01441) or the copy of a move (ORA-12899), or is cut by it; a
  // number the wanted type does not keep is rounded, cut (1.2 and 1.4 both 1) or stops it (8115,
  // ORA-01438).
  if (std::string tooLong = ValueNotKept(*DestConnection, Dest_DB_Type, DestReadName(T), DestReadName(T, C), nowType, type);
      !tooLong.empty())
    return tooLong;
  // A foreign key of a table the definition does not hold is made again over its column's old
  // type, which the server refuses: the tool changes no such table.
  if (ForeignKeyTypeChanges(Dest_DB_Type, nowType, type))
    if (const std::string fk = ForeignKeyOfOtherTable(T, C); !fk.empty())
      return "the foreign key " + fk + ", a table the definition does not hold, references it";
  // A column whose values the pair would not keep, on every road: its comment stands without a
  // blank line after it, as the moves' comments do.
  if (Spaced) *Spaced = false;
  if (DialectOf(Dest_DB_Type).column_change == TColumnChange::kTransactSql) return MSSQLValuesNotKept(T, C, nowType, type);
  if (DialectOf(Dest_DB_Type).column_change == TColumnChange::kOracle &&
      !OraModifiesInPlace(OraKindOfData(R.DestType, R.DestTypeName), OraKindOfType(type)) &&
      !ConvertedColumnValue(Dest_DB_Type, ScriptName(C), nowType, type, DestServerVersion()) &&
      DestRowsWhere(T, DestReadName(T, C) + " IS NOT NULL") > 0)
    return "Oracle converts no " + nowType + " into " + type;
  return {};
}

std::string TDB_Copy::KeyLeftUnder(const std::string& T, const std::string& C, const std::string& Wanted) {
  // The columns a foreign key joins are one group: one of them left as it is keeps every other
  // whose foreign key, made again over the new type, would be refused (1778, ORA-02267).
  struct Step {
    std::string table, column;
    std::string foreignKey, joined;  // the first foreign key from C and the column it joins C to
  };
  std::vector<Step> todo{{T, C, {}, {}}};
  std::set<std::string> seen{NameKey(T, C)};
  for (size_t i = 0; i < todo.size(); ++i) {
    const Step at = todo[i];
    std::vector<ReferencedKeyColumn> joined = KeyColumnsReferencedFrom(at.table, at.column);
    for (ReferencedKeyColumn& r : ColumnsReferencing(at.table, at.column)) joined.push_back(std::move(r));
    for (const ReferencedKeyColumn& k : joined) {
      const CopyDataFields_Rec_t* R = ChangedColumn(k.table, k.column);
      if (!R || !seen.insert(NameKey(k.table, R->FieldName)).second) continue;
      if (!ForeignKeyTypeChanges(Dest_DB_Type, PresentType(Dest_DB_Type, *R, DestServerVersion()), Wanted)) continue;
      const std::string key = NameKey(k.table, R->FieldName);
      auto reason = own_left_reasons_.find(key);
      if (reason == own_left_reasons_.end()) {
        size_t empty = 0;
        const bool notNull = !R->SourceAutoInc && (R->SourceNotNull || InDefinitionKey(k.table, R->FieldName));
        reason = own_left_reasons_.emplace(key, OwnLeftReason(k.table, *R, notNull, empty)).first;
      }
      const std::string column = k.table + "." + os::SimpleUpperCase(R->FieldName);
      Step next{k.table, R->FieldName, at.foreignKey.empty() ? k.foreignKey : at.foreignKey,
                at.joined.empty() ? column : at.joined};
      if (!reason->second.empty())
        return "the foreign key " + next.foreignKey + " joins it to " + next.joined + ", which stays" +
               (next.joined == column ? std::string() : " with " + column) + ": " + reason->second;
      todo.push_back(std::move(next));
    }
  }
  return {};
}

void TDB_Copy::LearnHeldForeignKeyEnds(const TDiffTree& Diff) {
  fk_end_types_.clear();
  held_fk_ends_.clear();
  // The tables the script makes and the columns it adds or gives another type.
  std::set<std::string> made;
  for (const auto& n : Diff[drMissingTables].Children)
    if (!Contains(n->Text, "Tablename differ : ")) made.insert(NameKey(n->Text));
  for (const auto& t : Diff[drMissingColumns].Children)
    for (const auto& n : t->Children)
      if (n->Data && (Contains(n->Text, "Missing : ") || Contains(n->Text, "Different field types : ") ||
                      Contains(n->Text, "Field too small : ")))
        made.insert(NameKey(t->Text, n->Data->FieldName));
  if (made.empty()) return;
  std::map<std::string, TFieldMap> maps;
  auto column = [&](const std::string& T, const std::string& C) -> const CopyDataFields_Rec_t* {
    auto at = maps.find(NameKey(T));
    if (at == maps.end()) {
      at = maps.emplace(NameKey(T), TFieldMap()).first;
      if (BuildFieldMap(T, at->second, true, false) < 0) at->second.clear();
    }
    // The name as held first: a source that keeps quoted names exactly may hold "k" beside K.
    for (const auto& r : at->second)
      if (r->FieldName == C) return r.get();
    for (const auto& r : at->second)
      if (NameKey(r->FieldName) == NameKey(C)) return r.get();
    return nullptr;
  };
  auto held = [&](const std::string& T, const CopyDataFields_Rec_t& R) {
    return R.DestPos >= 0 && !made.contains(NameKey(T)) && !made.contains(NameKey(T, R.FieldName));
  };
  TTableName tables;
  ReadSourceTableNames(tables);
  struct MadeEnds {
    std::string fromTable;
    const CopyDataFields_Rec_t* from;
    std::string toTable;
    const CopyDataFields_Rec_t* to;
  };
  std::vector<MadeEnds> bothMade;
  for (const auto& table : tables) {
    const std::string& S = table->Entry();
    for (const SourceForeignKeyColumn& k : SourceForeignKeyColumns(S)) {
      const CopyDataFields_Rec_t *from = column(S, k.column), *to = column(k.table, k.referenced);
      if (!from || !to) continue;
      if (!held(S, *from) && !held(k.table, *to)) bothMade.push_back({S, from, k.table, to});
      if (held(S, *from) == held(k.table, *to)) continue;
      const bool fromHeld = held(S, *from);
      const CopyDataFields_Rec_t& kept = fromHeld ? *from : *to;
      const CopyDataFields_Rec_t& written = fromHeld ? *to : *from;
      const std::string keptTable = fromHeld ? S : k.table, writtenTable = fromHeld ? k.table : S;
      const std::string type = PresentType(Dest_DB_Type, kept, DestServerVersion());
      held_fk_ends_[NameKey(keptTable, kept.FieldName)] = type;
      // The comparison counts the held end as the source's type: the written end, of the same
      // source type, is counted so too in the held end's type.
      const std::string wanted = ScriptColumnType(written, true);
      if (os::EqualsNoCase(wanted, ScriptColumnType(kept, true)) && ForeignKeyTypeChanges(Dest_DB_Type, type, wanted))
        fk_end_types_.emplace(NameKey(writtenTable, written.FieldName), type);
    }
  }
  // A key whose both ends the script makes joins the type one end takes from a held key: the other
  // takes it too, down a chain of such keys (else 1778, ORA-02267 on the next key).
  for (bool more = true; more;) {
    more = false;
    for (const MadeEnds& m : bothMade) {
      const auto a = fk_end_types_.find(NameKey(m.fromTable, m.from->FieldName));
      const auto b = fk_end_types_.find(NameKey(m.toTable, m.to->FieldName));
      if ((a == fk_end_types_.end()) == (b == fk_end_types_.end())) continue;
      const bool fromTaken = a != fk_end_types_.end();
      const CopyDataFields_Rec_t& other = fromTaken ? *m.to : *m.from;
      const std::string& type = fromTaken ? a->second : b->second;
      const std::string wanted = ScriptColumnType(other, true);
      if (!os::EqualsNoCase(wanted, ScriptColumnType(fromTaken ? *m.from : *m.to, true)) ||
          !ForeignKeyTypeChanges(Dest_DB_Type, type, wanted))
        continue;
      fk_end_types_.emplace(NameKey(fromTaken ? m.toTable : m.fromTable, other.FieldName), type);
      more = true;
    }
  }
}

TDB_Copy::ColumnWritten TDB_Copy::ScriptColumnStatement(const std::string& T, const TDiffNode& Node,
                                                        const CopyDataFields_Rec_t& R, std::vector<std::string>& Script,
                                                        const std::vector<std::string>& DropList,
                                                        std::vector<std::string>& RebuildList, int& FirstPos) {
  const std::string& text = Node.Text;
  const bool missing = Contains(text, "Missing : ");
  const bool change = Contains(text, "Different field types : ") || Contains(text, "Field too small : ");
  if (!missing && !change) return ColumnWritten::kNone;
  if (!R.NameTakenBy.empty()) {
    // A column both changed and renamed in case is met twice: one note.
    if (const std::string note = NameTakenNote(T, R); !HasLine(Script, note)) Script.insert(Script.end(), {note, ""});
    return ColumnWritten::kNone;
  }
  if (DialectOf(Dest_DB_Type).counters_by_sequence && R.SourceAutoInc && missing) RebuildAutoIncTable(T, R.FieldName, RebuildList);
  std::vector<std::string> keyCols;
  bool prim = false;
  const bool inIndex = IsFieldInIndex(T, keyCols, R.FieldName, prim);
  const std::string col = ScriptName(os::SimpleUpperCase(R.FieldName));
  auto remember = [&] {
    if (FirstPos < 0) FirstPos = static_cast<int>(Script.size());
  };
  // The server computes the column: it takes no ALTER COLUMN (4928) or MODIFY, and stays.
  if (const std::string generated = missing ? std::string() : GeneratedColumnNote(T, os::SimpleUpperCase(R.FieldName));
      !generated.empty()) {
    remember();
    Script.insert(Script.end(), {generated, ""});
    return ColumnWritten::kNone;
  }
  // A column the script adds has no NULL to fill before its ADD.
  size_t fillAt = std::string::npos;
  if (!missing && IsNumeric(R.SourceType) && inIndex && prim && !R.SourceAutoInc) {
    const std::string fill = "UPDATE " + ScriptName(T) + " SET " + col + " = 0 WHERE " + col + " IS NULL";
    if (!HasLine(Script, fill)) {
      remember();
      fillAt = Script.size();
      Script.insert(Script.end(), {fill, ScriptTerminator(), "", ""});
    }
  }
  // Only a primary key's columns are NOT NULL by rule: a unique constraint's may hold NULL. A
  // column of the key the script makes counts too: a change of its type that made it nullable
  // would have the key refused (8111).
  const bool inOldKey = inIndex && prim && HoldsName(keyCols, R.FieldName);
  const bool inNewKey = !inOldKey && InDefinitionKey(T, R.FieldName);
  const std::string C = os::AsciiUpper(R.FieldName);
  // The comments name the column as the comparison does, in every letter's upper case.
  const std::string shown = os::SimpleUpperCase(R.FieldName);
  // Beside a held end of its foreign key, the held end's type where the comparison counts both as one.
  const auto heldEnd = fk_end_types_.find(NameKey(T, C));
  const std::string type = heldEnd != fk_end_types_.end() ? heldEnd->second : ScriptColumnType(R, true);
  bool notNull = !R.SourceAutoInc && (R.SourceNotNull || inOldKey || inNewKey);
  // A NOT NULL the rows there have no value for is left out: the definition gives none to fill
  // them with, and the servers refuse it over a NULL (4901, 515, ORA-01758, ORA-02296). NULLs
  // under the new key are the key's to fill or to leave it unmade for.
  CopyDataFields_Rec_t line = R;
  std::string nullNote;
  if (notNull && (!inOldKey || missing) && (missing || !R.DestNotNull)) {
    if (const size_t n = DestRowsWhere(T, missing ? std::string() : DestReadName(T, C) + " IS NULL"); n > 0) {
      notNull = line.SourceNotNull = false;
      if (!inNewKey || R.SourceNotNull)
        nullNote = "-- " + T + "." + shown + " stays nullable: " + std::to_string(n) + (n == 1 ? " row has" : " rows have") +
                   " no value for it";
    }
  }
  const bool inKey = (inOldKey || inNewKey) && notNull;
  if (!missing && text == NotNullLostText(R.FieldName)) {
    remember();
    return ScriptNotNullAgain(T, R, nullNote, Script);
  }
  // A column that is given a type no index or key can hold: its indexes and keys are not made again.
  auto written = [&](ColumnWritten w) {
    if (TypeTakesNoIndex(Dest_DB_Type, type)) no_index_columns_[NameKey(T, C)] = type;
    columns_after_script_[NameKey(T, C)] = {type, false, notNull};
    return w;
  };
  auto comment = [&](const std::string& line) { Script.push_back("-- " + line); };
  const std::string nowType = PresentType(Dest_DB_Type, R, DestServerVersion());
  auto left = [&](const std::string& why) {
    // A column left as it is gets no made-up value either.
    if (fillAt != std::string::npos)
      Script.erase(Script.begin() + static_cast<std::ptrdiff_t>(fillAt), Script.begin() + static_cast<std::ptrdiff_t>(fillAt) + 4);
    fillAt = std::string::npos;
    columns_after_script_[NameKey(T, C)] = {nowType, true};
    comment(T + "." + shown + " is left as it is: " + why);
  };
  // The table's and the column's names as the server holds them, for the reads of their values.
  const std::string name = DestReadName(T, C);
  const std::string table = DestReadName(T);
  // A column whose values or foreign keys keep it as it is stays so, which the comparison after the
  // script names again: no statement stops on it.
  size_t emptyTexts = 0;  // SQL Server: empty texts the change makes NULL
  bool spaced = true;
  if (!missing)
    if (const std::string why = OwnLeftReason(T, R, notNull, emptyTexts, &spaced); !why.empty()) {
      remember();
      left(why);
      if (spaced) Script.push_back("");
      return ColumnWritten::kNone;
    }
  // A column joined by a foreign key to one that stays: the foreign key, made again, would be refused
  // over the new type, so the column stays with it and keeps its foreign key.
  if (!missing)
    if (const std::string why = KeyLeftUnder(T, C, type); !why.empty()) {
      remember();
      left(why);
      Script.push_back("");
      return ColumnWritten::kNone;
    }
  if (!missing && DialectOf(Dest_DB_Type).column_change == TColumnChange::kTransactSql) {
    // SQL Server 2000 alters no column to or from text, ntext or image (its large types): a column
    // that has the type already is left as it is, any other moves into a new column. Texts and
    // dates move in the form YYYY-MM-DD HH:MI:SS on every version, never by the session's format.
    // Later versions alter a column in place where the pair converts implicitly with its values
    // whole; any other pair moves too.
    const std::string now = IsMSSQLLegacyLargeType(nowType)
                                ? nowType
                                : MSSQLVersionTypeText(static_cast<dac::TFDDataType>(R.DestType), DestServerVersion());
    // From version 9 ALTER COLUMN turns TEXT, NTEXT and IMAGE into their (MAX) types in place.
    const bool legacy = IsMSSQLLegacyLargeType(type) ||
                        (IsMSSQLLegacyLargeType(now) && !MSSQLLegacyTypeUnderMax(Dest_DB_Type, DestServerVersion(), now, type));
    // ALTER COLUMN converts an empty text as CONVERT does: such a column moves through NULLIF.
    if (legacy || !AltersInPlace(nowType, type) || emptyTexts > 0) {
      if (legacy && os::EqualsNoCase(type, now)) return ColumnWritten::kNone;
      std::string why;
      const std::optional<std::string> value = MSSQLMovedValue(T, C, nowType, type, why);
      if (!value) {
        remember();
        left(why);
        return ColumnWritten::kNone;
      }
      const std::vector<std::string> move =
          MSSQLColumnMoveStatements(T, C, type, notNull, [this](const std::string& n) { return ScriptName(n); }, *value);
      if (HasLine(Script, move.front()) || HasLine(DropList, move.front())) return ColumnWritten::kNone;
      remember();
      // A mend: the column's own default and indexes go first, or its DROP COLUMN is refused.
      std::vector<std::string> before, after;
      if (legacy) {
        MSSQLMovedColumnObjects(T, C, type, before, after);
        ChecksOnChangedColumn(T, C, nowType, type, before);
      } else MSSQLChangedTypeDefault(T, C, type, before, after);
      Script.insert(Script.end(), before.begin(), before.end());
      if (!nullNote.empty()) Script.push_back(nullNote);
      if (const std::string loss = ConversionLoss(Dest_DB_Type, nowType, type, DestServerVersion()); !loss.empty()) comment(T + "." + shown + ": " + loss);
      for (const std::string& s : move) Script.insert(Script.end(), {s, ScriptTerminator(), ""});
      Script.insert(Script.end(), after.begin(), after.end());
      // Indexes and keys over a column moved on a later version are dropped and made again by the caller.
      return written(legacy ? ColumnWritten::kNone : ColumnWritten::kAltered);
    }
  }
  if (!missing && DialectOf(Dest_DB_Type).column_change == TColumnChange::kOracle) {
    // A mend: MODIFY changes a type only where Oracle allows it for a column with values; any
    // other change moves the values through a new column, and a LOB of the wanted type is left.
    const OraKind now = OraKindOfData(R.DestType, R.DestTypeName), wanted = OraKindOfType(type);
    if (now == wanted && IsOraLob(now)) return ColumnWritten::kNone;
    // Nor does MODIFY make a number column with values narrower (ORA-01440): its values move.
    const bool narrower = NumberTypeNarrows(Dest_DB_Type, nowType, type) && DestRowsWhere(T, name + " IS NOT NULL") > 0;
    if (!OraModifiesInPlace(now, wanted) || narrower) {
      std::optional<std::string> value = ConvertedColumnValue(Dest_DB_Type, ScriptName(C), nowType, type, DestServerVersion());
      // A column holding only NULLs has nothing to convert: it takes its new type all the same.
      if (!value && DestRowsWhere(T, name + " IS NOT NULL") == 0) value = "NULL";
      if (!value) {
        remember();
        left("Oracle converts no " + nowType + " into " + type);
        return ColumnWritten::kNone;
      }
      std::vector<std::string> notes;
      std::string def = OraColumnDefault(T, C);
      if (!def.empty()) {
        if (const std::optional<std::string> fitted = DefaultForType(Dest_DB_Type, def, type)) {
          def = *fitted;
        } else {
          notes.push_back("The default " + def + " of " + T + "." + shown + " does not fit " + type + " and is dropped");
          def.clear();
        }
      }
      if (const std::string loss = ConversionLoss(Dest_DB_Type, nowType, type); !loss.empty())
        notes.push_back(T + "." + shown + ": " + loss);
      const std::vector<std::string> move =
          OraColumnMoveStatements(T, C, type, *value, notNull, def, [this](const std::string& n) { return ScriptName(n); });
      if (HasLine(Script, move.front())) return ColumnWritten::kNone;
      remember();
      for (const std::string& n : notes) comment(n);
      if (!nullNote.empty()) Script.push_back(nullNote);
      for (const std::string& s : move) Script.insert(Script.end(), {s, ScriptTerminator(), ""});
      return written(ColumnWritten::kMoved);
    }
  }
  std::string stmt = "ALTER TABLE " + ScriptName(T);
  if (missing)
    stmt += " ADD ";
  else
    stmt += DialectOf(Dest_DB_Type).alter_column;
  stmt = ScriptColumnLine(stmt, line, true, inKey, !missing, type);
  if (HasLine(Script, stmt) || HasLine(DropList, stmt)) return ColumnWritten::kNone;
  remember();
  if (!nullNote.empty()) Script.push_back(nullNote);
  if (missing || !DialectOf(Dest_DB_Type).type_change_refused_under_default) {
    // A mend: Oracle modifies no column a virtual column names (ORA-54031).
    std::vector<std::string> before, after;
    if (!missing) {
      table_objects_.Changed(ColumnChange(T, C, nowType, type));
      GeneratedOnChangedColumn(T, C, before);
    }
    Script.insert(Script.end(), before.begin(), before.end());
    Script.insert(Script.end(), {stmt, ScriptTerminator(), ""});
    Script.insert(Script.end(), after.begin(), after.end());
    return written(ColumnWritten::kNone);
  }
  // A mend: SQL Server changes no type under a default, so the default goes and comes back.
  std::vector<std::string> before, after;
  MSSQLChangedTypeDefault(T, C, type, before, after);
  Script.insert(Script.end(), before.begin(), before.end());
  Script.insert(Script.end(), {stmt, ScriptTerminator(), ""});
  Script.insert(Script.end(), after.begin(), after.end());
  return written(ColumnWritten::kAltered);
}

TDB_Copy::ColumnWritten TDB_Copy::ScriptNotNullAgain(const std::string& T, const CopyDataFields_Rec_t& R,
                                                      const std::string& NullNote, std::vector<std::string>& Script) {
  if (!NullNote.empty()) {
    Script.insert(Script.end(), {NullNote, ""});
    return ColumnWritten::kNone;
  }
  const TDBDialect& dialect = DialectOf(Dest_DB_Type);
  const std::string C = os::AsciiUpper(R.FieldName);
  if (dialect.column_change == TColumnChange::kOracle) {
    // MODIFY without a type keeps the type, a LOB's too.
    Script.insert(Script.end(), {"ALTER TABLE " + ScriptName(T) + " MODIFY " + ScriptName(C) + " NOT NULL", ScriptTerminator(), ""});
    return ColumnWritten::kNone;
  }
  // The type the column has, never the definition's: a wider column stays as wide.
  const std::string now = PresentType(Dest_DB_Type, R, DestServerVersion());
  if (dialect.column_change == TColumnChange::kTransactSql && IsMSSQLLegacyLargeType(now)) {
    Script.insert(Script.end(), {"-- " + T + "." + os::SimpleUpperCase(R.FieldName) + " stays nullable: SQL Server alters no " + now + " column", ""});
    return ColumnWritten::kNone;
  }
  const std::string stmt = "ALTER TABLE " + ScriptName(T) + std::string(dialect.alter_column) + "\t" + ScriptName(C) +
                           Blanks(R.FieldName.size()) + "\t" + now + " NOT NULL";
  if (HasLine(Script, stmt)) return ColumnWritten::kNone;
  if (!dialect.type_change_refused_under_default) {
    Script.insert(Script.end(), {stmt, ScriptTerminator(), ""});
    return ColumnWritten::kNone;
  }
  // SQL Server alters no column under its default or an index: they go and come again.
  std::vector<std::string> before, after;
  MSSQLChangedTypeDefault(T, C, now, before, after);
  Script.insert(Script.end(), before.begin(), before.end());
  Script.insert(Script.end(), {stmt, ScriptTerminator(), ""});
  Script.insert(Script.end(), after.begin(), after.end());
  return ColumnWritten::kAltered;
}

ObjectsOverChangedColumns::Change TDB_Copy::ColumnChange(const std::string& T, const std::string& C, const std::string& Now,
                                                        const std::string& Wanted) const {
  const bool ora = DialectOf(Dest_DB_Type).index_ddl == TIndexDdl::kOracle;
  return {ora ? DestHeldName(T, C) : C, C, Now, Wanted};
}

void TDB_Copy::ChecksOnChangedColumn(const std::string& T, const std::string& C, const std::string& Now,
                                     const std::string& Wanted, std::vector<std::string>& Before) {
  const TIndexDdl dictionary = DialectOf(Dest_DB_Type).index_ddl;
  if (dictionary != TIndexDdl::kOracle && dictionary != TIndexDdl::kTransactSql) return;
  const ObjectsOverChangedColumns::Change change = ColumnChange(T, C, Now, Wanted);
  table_objects_.Changed(change);
  // The type a column no change of the script names keeps, read once when a CHECK is made again;
  // a column the definition lacks has no known type.
  auto present = std::make_shared<std::optional<std::vector<NamedType>>>();
  auto typeOf = [this, T, present](const std::string& column) {
    if (!*present) {
      present->emplace();
      TFieldMap map;
      RequireWritten(BuildFieldMap(T, map, false, false));
      for (const auto& r : map)
        (*present)->push_back({os::AsciiUpper(r->FieldName), PresentType(Dest_DB_Type, *r, DestServerVersion())});
    }
    if (const auto at = columns_after_script_.find(NameKey(T, column)); at != columns_after_script_.end())
      return at->second.type;
    for (const NamedType& t : **present)
      if (NameKey(t.column) == NameKey(column)) return t.type;
    return std::string();
  };
  const bool ora = dictionary == TIndexDdl::kOracle;
  lorvik::ChecksOnChangedColumn(*DestConnection, Dest_DB_Type, ora ? DestHeldName(T) : T, ScriptName(T), change, typeOf,
                                table_objects_, Before);
  GeneratedOnChangedColumn(T, C, Before);
}

namespace {

// The rows a catalog query answers.
[[nodiscard]] auto CatalogRows(dac::Connection& Connection, const std::string& Sql) {
  dac::Query q(&Connection);
  q.SetSQL(Sql);
  q.Open();
  return q.VisibleRows();
}

}  // namespace

bool ObjectsOverChangedColumns::Add(const std::string& Key, Again MakeAgain) {
  if (std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o.first == Key; })) return false;
  objects_.emplace_back(Key, std::move(MakeAgain));
  return true;
}

void ObjectsOverChangedColumns::MadeAgain(std::vector<std::string>& After) {
  for (const auto& [key, again] : objects_) again(changes_, After);
  objects_.clear();
  changes_.clear();
}

void ChecksOnChangedColumn(dac::Connection& Connection, TDBSystem System, const std::string& Table, const std::string& T,
                           const ObjectsOverChangedColumns::Change& C,
                           const std::function<std::string(const std::string&)>& TypeOf,
                           ObjectsOverChangedColumns& Objects, std::vector<std::string>& Before) {
  using Change = ObjectsOverChangedColumns::Change;
  auto rows = [&](const std::string& sql) { return CatalogRows(Connection, sql); };
  const bool ora = DialectOf(System).index_ddl == TIndexDdl::kOracle;
  // Oracle keeps a quoted name as written; SQL Server's collation compares names without regard to
  // case, in every letter.
  auto same = [ora](const std::string& a, const std::string& b) { return ora ? a == b : os::EqualsFoldCase(a, b); };
  // A constraint's name as the server holds it: Oracle's quoted where it is a reserved word, no
  // plain identifier or not in upper case.
  const std::shared_ptr<const TFDPhysConnectionMetadata> meta = ora ? ConnectionMetadataOf(Connection) : nullptr;
  auto quoted = [ora, meta](const std::string& n) {
    if (ora) return meta->QuoteBareNamePartIfNeeded(n, npObject);
    std::string r;
    BracketIdentifier(n, true, r);
    return r;
  };
  const std::string table = ora ? dac::SqlStringLiteral(Table) : MSSQLNameLiteral(Table), end(DialectOf(System).script_terminator);
  // Each CHECK of the table: its name, condition and the columns it names.
  struct Check {
    std::string name, condition;
    std::vector<std::string> columns;
  };
  std::vector<Check> checks;
  if (ora) {
    for (const auto& r : rows("SELECT CONSTRAINT_NAME, SEARCH_CONDITION FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = "
                              "'C' AND TABLE_NAME = " + table)) {
      // A NOT NULL column's own constraint goes and comes with the column's NOT NULL.
      if (r[1].AsString() == "\"" + C.held + "\" IS NOT NULL") continue;
      checks.push_back({r[0].AsString(), r[1].AsString(), {}});
      for (const auto& c : rows("SELECT COLUMN_NAME FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME = " +
                                dac::SqlStringLiteral(checks.back().name) + " AND TABLE_NAME = " + table))
        checks.back().columns.push_back(c[0].AsString());
    }
  } else {
    // The views list every schema's tables and constraints: ours are those of the table the
    // unqualified name reaches.
    const TDBDialect& d = DialectOf(System);
    const std::string in_table = MSSQLInTableSchema("TABLE_SCHEMA", Table, Connection.ServerVersion());
    for (const auto& r : rows(d.check_names_sql(Table, Connection.ServerVersion()))) {
      const std::string name = r[0].AsString();
      for (const auto& c : rows(d.check_clause_sql(name, Table, Connection.ServerVersion())))
        checks.push_back({name, c[0].AsString(), {}});
      if (checks.empty() || checks.back().name != name) continue;
      for (const auto& c : rows("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE WHERE TABLE_NAME = " +
                                table + in_table + " AND CONSTRAINT_NAME = " + MSSQLNameLiteral(name)))
        checks.back().columns.push_back(c[0].AsString());
    }
  }
  for (const Check& check : checks) {
    if (std::none_of(check.columns.begin(), check.columns.end(), [&](const std::string& n) { return same(n, C.held); }))
      continue;
    const std::string name = quoted(check.name);
    const std::string add = " ADD CONSTRAINT " + name + " CHECK " + (ora ? "(" + check.condition + ")" : check.condition);
    const std::string checked = "ALTER TABLE " + T + add;
    const std::string unchecked = ora ? checked + " ENABLE NOVALIDATE" : "ALTER TABLE " + T + " WITH NOCHECK" + add;
    auto again = [=](const std::vector<Change>& changes, std::vector<std::string>& After) {
      // The type a column of the condition ends with.
      auto ends = [&](const std::string& column) {
        std::string type = TypeOf(column);
        for (const Change& c : changes)
          if (same(c.held, column)) type = c.wanted;
        return type;
      };
      // The strictest answer over the changed columns it names, each met by the types the others
      // have before and after the script: both texts into numbers compare alike at the end, yet
      // '3' <> '03' held as texts and not as numbers (547, ORA-02293 over the rows there).
      CheckAgain how;
      std::string about;
      for (const Change& c : changes) {
        if (std::none_of(check.columns.begin(), check.columns.end(), [&](const std::string& n) { return same(n, c.held); }))
          continue;
        std::vector<NamedType> others;
        for (const std::string& n : check.columns) {
          if (same(n, c.held)) continue;
          const auto changed = std::find_if(changes.begin(), changes.end(), [&](const Change& o) { return same(o.held, n); });
          if (changed != changes.end()) others.push_back({n, changed->now});
          others.push_back({n, ends(n)});
        }
        const CheckAgain one = CheckOverChangedType(System, check.condition, c.now, c.wanted, c.name, others);
        if (about.empty() || one.how > how.how) {
          how = one;
          about = "-- Check " + check.name + " on " + Table + "." + c.name;
        }
      }
      if (how.how == CheckAgain::How::kNot) return After.push_back(about + " is not made again: " + how.why);
      const bool rowsChecked = how.how == CheckAgain::How::kAsItWas;
      if (!rowsChecked) After.push_back(about + " is made again without checking the rows there: " + how.why);
      After.insert(After.end(), {rowsChecked ? checked : unchecked, end});
      if (ora) After.push_back("");
    };
    if (!Objects.Add("CHECK " + check.name, again)) continue;
    Before.insert(Before.end(), {"ALTER TABLE " + T + " DROP CONSTRAINT " + name, end});
    if (ora) Before.push_back("");
  }
}

void TDB_Copy::GeneratedOnChangedColumn(const std::string& T, const std::string& C, std::vector<std::string>& Before) {
  const TIndexDdl dictionary = DialectOf(Dest_DB_Type).index_ddl;
  if (dictionary != TIndexDdl::kOracle && dictionary != TIndexDdl::kTransactSql) return;
  const bool ora = dictionary == TIndexDdl::kOracle;
  const std::string end = ScriptTerminator(), t = ScriptName(T);
  const std::string held = ora ? DestHeldName(T, C) : C;
  const TDBSystem system = Dest_DB_Type;
  for (const GeneratedColumn& g : GeneratedColumns(*DestConnection, ora, ora ? DestHeldName(T) : T, DestServerVersion())) {
    if (!ExpressionNamesColumn(g.expression, held, ora)) continue;
    const std::string v = ora && os::SimpleUpperCase(g.name) != g.name ? "\"" + g.name + "\"" : ScriptName(g.name);
    // Made again, the column computes the same values, unless a column it names became a type
    // its expression cannot take.
    auto again = [=](const std::vector<ObjectsOverChangedColumns::Change>& changes, std::vector<std::string>& After) {
      for (const ObjectsOverChangedColumns::Change& c : changes) {
        const std::string wanted(os::Trim(c.wanted));
        const bool large = ora ? TypeTakesNoIndex(system, wanted) && !os::EqualsNoCase(wanted, "LONG")
                               : IsMSSQLLegacyLargeType(wanted);
        if (large && ExpressionNamesColumn(g.expression, c.held, ora) && ComputesOverLargeType(g.expression, c.held, ora, wanted))
          return After.push_back("-- " + T + "." + g.name + " is not made again: its expression " + g.expression +
                                 " over " + c.name + " cannot be computed once " + c.name + " is " + wanted);
      }
      if (!ora) After.insert(After.end(), {"ALTER TABLE " + t + " ADD " + v + " AS " + g.expression, end});
      else After.insert(After.end(), {"ALTER TABLE " + t + " ADD " + v + " AS (" + g.expression + ")", end, ""});
    };
    if (!table_objects_.Add("COLUMN " + g.name, again)) continue;
    Before.insert(Before.end(), {"ALTER TABLE " + t + " DROP COLUMN " + v, end});
    if (ora) Before.push_back("");
  }
}

std::string TDB_Copy::GeneratedColumnNote(const std::string& T, const std::string& C) {
  const TIndexDdl dictionary = DialectOf(Dest_DB_Type).index_ddl;
  if (dictionary != TIndexDdl::kOracle && dictionary != TIndexDdl::kTransactSql) return {};
  const bool ora = dictionary == TIndexDdl::kOracle;
  for (const GeneratedColumn& g : GeneratedColumns(*DestConnection, ora, ora ? DestHeldName(T) : T, DestServerVersion()))
    if (ora ? g.name == DestHeldName(T, C) : NameKey(g.name) == NameKey(C))
      return "-- " + T + "." + C + " is left as it is: the server computes it as " + g.expression;
  return {};
}

std::string TDB_Copy::OraColumnDefault(const std::string& T, const std::string& C) const {
  dac::Query q(DestConnection);
  q.SetSQL(DialectOf(Dest_DB_Type).column_default_sql(DestHeldName(T), DestHeldName(T, C)));
  q.Open();
  // The server keeps the text as written, often with a line end after it.
  return q.Eof() || q.Fields(0).IsNull() ? std::string() : std::string(os::Trim(q.Fields(0).AsString()));
}

// --- the sections ----------------------------------------------------------------------------

std::string TDB_Copy::NameTakenNote(const std::string& T, const CopyDataFields_Rec_t& R) {
  return "-- " + T + "." + R.FieldName + " is left as it is: its name meets " + R.NameTakenBy +
         ", which another column fills";
}

void TDB_Copy::RenameColumnBack(const std::string& T, const CopyDataFields_Rec_t& R, std::vector<std::string>& Script) {
  if (!R.NameTakenBy.empty()) {
    if (const std::string note = NameTakenNote(T, R); !HasLine(Script, note)) Script.insert(Script.end(), {note, ""});
    return;
  }
  const TColumnChange form = DialectOf(Dest_DB_Type).column_change;
  if (form == TColumnChange::kTransactSql) {
    // A collation without regard to case renames a column in case through sp_rename only.
    const std::string stmt = "EXEC sp_rename " + SpRenameObject(T, R.FNCaseDiff) + ", " +
                             SpRenameNewName(R.FieldName) + ", 'COLUMN'";
    if (!HasLine(Script, stmt)) Script.insert(Script.end(), {stmt, "GO"});
    return;
  }
  if (form != TColumnChange::kOracle) return;
  // A quoted name in another case is another name to Oracle: every bare name misses it.
  const std::string stmt =
      "ALTER TABLE " + ScriptName(T) + " RENAME COLUMN \"" + R.FNCaseDiff + "\" TO " + ScriptName(os::SimpleUpperCase(R.FieldName));
  if (!HasLine(Script, stmt)) Script.insert(Script.end(), {stmt, ";", ""});
}

bool TDB_Copy::RenameObjectBack(const std::string& T, const std::string& Entry, std::vector<std::string>& Script) {
  const bool key = Entry.rfind(kKeyCaseDiffers, 0) == 0;
  if (!key && Entry.rfind(kIndexCaseDiffers, 0) != 0) return false;
  const std::string held = Entry.substr(std::string(key ? kKeyCaseDiffers : kIndexCaseDiffers).size());
  const std::string quoted = "\"" + held + "\"";
  const std::string target = os::SimpleUpperCase(held), name = ScriptName(target);
  auto rows = [&](const std::string& Sql) {
    dac::Query q(DestConnection);
    q.SetSQL(Sql);
    q.Open();
    std::vector<std::vector<std::string>> out;
    for (; !q.Eof(); q.Next()) {
      std::vector<std::string> row;
      for (int i = 0; i < q.FieldCount(); ++i) row.push_back(q.Fields(i).IsNull() ? std::string() : q.Fields(i).AsString());
      out.push_back(row);
    }
    return out;
  };
  bool constraint = false, index = true;
  if (key) {
    // A unique index is no constraint; a key's index keeps its name through RENAME CONSTRAINT.
    const auto own = rows("SELECT INDEX_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = " + dac::SqlStringLiteral(held) +
                          " AND TABLE_NAME = " + dac::SqlStringLiteral(DestHeldName(T)));
    if (!own.empty()) {
      constraint = true;
      index = own.front()[0] == held;
    }
  }
  // The name may be taken already: a constraint's by a constraint of any table, an index's by an
  // index (each has a name space of its own; tables and sequences share neither). Only a plain
  // index of this table that backs no constraint goes first, or a unique one where the name is
  // the definition's unique key of this table (it is that key over other columns, made again as
  // the quoted one): another unique one may keep the rows apart, and one on another table is
  // another application's. Anything else stays, and so does the quoted name.
  std::string holder, drop;
  if (constraint) {
    const auto other = rows("SELECT TABLE_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = " + dac::SqlStringLiteral(target));
    if (!other.empty()) holder = "the constraint " + target + " of " + other.front()[0];
  }
  if (holder.empty() && index) {
    const auto indexes =
        rows("SELECT TABLE_NAME, UNIQUENESS FROM USER_INDEXES WHERE INDEX_NAME = " + dac::SqlStringLiteral(target));
    if (!indexes.empty()) {
      const auto backing = rows("SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE INDEX_NAME = " + dac::SqlStringLiteral(target));
      const std::string& table = indexes.front()[0];
      if (!backing.empty()) holder = "the index " + target + " of " + table + "'s constraint " + backing.front()[0];
      else if (table != DestHeldName(T)) holder = "the index " + target + " of " + table;
      else if (indexes.front()[1] == "UNIQUE" && !key) holder = "the unique index " + target + " of " + table;
      else drop = "DROP INDEX " + name;
    }
  }
  if (!holder.empty()) {
    Script.push_back("-- " + T + ": " + quoted + " keeps its name, which " + holder + " holds");
    return true;
  }
  renamed_back_.insert(held);
  if (!drop.empty()) {
    NoteIndexDrop(drop, T, target, false);
    Script.insert(Script.end(), {drop, ";", ""});
  }
  if (constraint) Script.insert(Script.end(), {"ALTER TABLE " + ScriptName(T) + " RENAME CONSTRAINT " + quoted + " TO " + name, ";", ""});
  if (index) Script.insert(Script.end(), {"ALTER INDEX " + quoted + " RENAME TO " + name, ";", ""});
  return true;
}

int TDB_Copy::CreateUpdateScript(TDiffTree& DiffNode, std::vector<std::string>& Script) {
  MetaCacheScope cache(*this);
  AutoIncList.clear();
  no_index_columns_.clear();
  ora_default_tablespace_.reset();
  columns_after_script_.clear();
  foreign_keys_made_.clear();
  keys_left_.clear();
  renamed_back_.clear();
  fks_again_.clear();
  index_drops_.clear();
  owed_indexes_.clear();
  indexes_made_.clear();
  names_made_.clear();
  table_objects_ = {};
  written_script_ = &Script;
  MissingUniqueIndexNode = &DiffNode[drMissingUniqueIndex];
  MissingFKNode = &DiffNode[drMissingForeignKey];
  MissingColumnsNode = &DiffNode[drMissingColumns];
  fk_columns_.clear();
  own_left_reasons_.clear();
  LearnDestHeldNames(DiffNode);
  LearnHeldForeignKeyEnds(DiffNode);
  const size_t start = Script.size();
  std::vector<std::string> newTables, fkList;
  int result = 0;
  try {
    // Missing tables.
    {
      TDiffNode& root = DiffNode[drMissingTables];
      InitTotalProgress(root.Count());
      // The source's spelling, not the held one upper-cased: "straße" upper-cases to "STRAßE",
      // never the source's "STRAẞE", and the rename would come back on every run.
      std::optional<TTableName> sourceTables;
      const auto renameTarget = [&](const std::string& held) {
        if (!sourceTables) ReadSourceTableNames(sourceTables.emplace());
        return RenameTargetOf(held, *sourceTables);
      };
      for (const auto& node : root.Children) {
        ShowProgressText(node->Text);
        if (DialectOf(Dest_DB_Type).column_change == TColumnChange::kTransactSql && Contains(node->Text, "Tablename differ : ")) {
          const std::string old = node->Text.substr(19);
          Script.push_back("EXEC sp_rename " + SpRenameObject(old) + ", " + SpRenameNewName(renameTarget(old)));
          Script.push_back("GO");
        } else if (DialectOf(Dest_DB_Type).column_change == TColumnChange::kOracle && Contains(node->Text, "Tablename differ : ")) {
          const std::string old = node->Text.substr(19);
          Script.insert(Script.end(), {"ALTER TABLE \"" + old + "\" RENAME TO " + ScriptName(renameTarget(old)), ";", ""});
        } else {
          const std::string& T = node->Text;
          TFieldMap L;
          RequireWritten(BuildFieldMap(T, L, true, false));
          std::vector<std::string> collected;
          bool skipTable = false;
          if (DialectOf(Dest_DB_Type).counters_by_sequence) skipTable = OraAutoIncScript(T, L, collected, Script);
          if (!skipTable) ScriptNewTable(T, L, Script, newTables, fkList);
          Script.insert(Script.end(), collected.begin(), collected.end());
        }
        if (ProgressTotal) ProgressTotal->StepIt();
      }
    }
    // Keys, foreign keys and indexes held under a name in another case get theirs back before
    // any statement names them.
    for (const TDiffRoot root : {drMissingUniqueIndex, drMissingForeignKey})
      for (const auto& table : DiffNode[root].Children)
        for (const auto& item : table->Children) RenameObjectBack(table->Text, item->Text, Script);
    // Column differences. The keys, indexes and foreign keys dropped for them are made again
    // only after every column has its new type (a foreign key takes the type of the key it
    // references), the foreign keys last.
    const size_t columnsStart = Script.size();
    {
      TDiffNode& root = DiffNode[drMissingColumns];
      InitTotalProgress(root.Count());
      std::vector<std::string> recreateList;
      for (const auto& table : root.Children) {
        const std::string& T = table->Text;
        ShowProgressText(T);
        std::vector<std::string> dropList, rebuildList;
        int firstPos = -1;
        // A table that is rebuilt (SQL Server, Access) takes the source's columns and gets its
        // keys and indexes again in the rebuild: its column statements would only be undone.
        bool rebuilt = false;
        if (!DialectOf(Dest_DB_Type).counters_by_sequence)
          for (const auto& n : table->Children)
            if (n->Data && n->Data->SourceAutoInc && Contains(n->Text, "Different field types : ")) rebuilt = true;
        for (const auto& n : table->Children) {
          if (!n->Data) continue;
          CopyDataFields_Rec_t R = *n->Data;
          if (DialectOf(Dest_DB_Type).type_family == TTypeFamily::kTransactSql && UnicodeUpdate) UnicodeUpgrade(R);
          const bool typeNode = Contains(n->Text, "Different field types : ");
          if (typeNode && R.DestType == R.SourceType && !R.SourceAutoInc && n->Text != NotNullLostText(R.FieldName) &&
              !MSSQLLegacyTypeUnderMax(Dest_DB_Type, DestServerVersion(), R.DestTypeName, ScriptColumnType(*n->Data, true)))
            continue;
          if (rebuilt) {
            if (R.SourceAutoInc && typeNode) RebuildAutoIncTable(T, R.FieldName, rebuildList);
            continue;
          }
          // A counter fed by a sequence that the server holds in another type moves as any
          // key column does, beside its sequence and trigger.
          const bool sequenceCounter = R.SourceAutoInc && typeNode && DialectOf(Dest_DB_Type).counters_by_sequence &&
                                       !os::EqualsNoCase(PresentType(Dest_DB_Type, *n->Data, DestServerVersion()),
                                                         ScriptColumnType(*n->Data, true));
          if (sequenceCounter) RebuildAutoIncTable(T, R.FieldName, rebuildList);
          if (R.SourceAutoInc && typeNode && !sequenceCounter) {
            // The counter's trigger, default and key name the column bare: its name comes back first.
            if (!R.FNCaseDiff.empty()) {
              if (firstPos < 0) firstPos = static_cast<int>(Script.size());
              RenameColumnBack(T, R, Script);
            }
            RebuildAutoIncTable(T, R.FieldName, rebuildList);
          } else if (Contains(n->Text, "Fieldname differ : ") &&
                     DialectOf(Dest_DB_Type).column_change != TColumnChange::kAlterOnly) {
            if (firstPos < 0) firstPos = static_cast<int>(Script.size());
            RenameColumnBack(T, R, Script);
          } else {
            // The name first: the statements below name the column bare, and SQL Server's ALTER
            // COLUMN keeps the name the column has.
            if (!R.FNCaseDiff.empty()) RenameColumnBack(T, R, Script);
            // A moved or altered column takes the foreign keys over it down with it as well; SQL
            // Server (2000 too) alters no column an index, key or foreign key holds.
            const size_t mark = Script.size();
            const ColumnWritten written =
                ScriptColumnStatement(T, *n, *n->Data, Script, dropList, rebuildList, firstPos);
            // The CHECK constraints and computed columns over a column that is altered or moved go
            // before it and come again after the table's last column.
            if (written != ColumnWritten::kNone) {
              std::vector<std::string> before;
              ChecksOnChangedColumn(T, os::AsciiUpper(R.FieldName), PresentType(Dest_DB_Type, *n->Data, DestServerVersion()),
                                    ScriptColumnType(*n->Data, true), before);
              Script.insert(Script.begin() + static_cast<std::ptrdiff_t>(mark), before.begin(), before.end());
            }
            force_index_statements_ = written == ColumnWritten::kAltered;
            if (written != ColumnWritten::kNone)
              RequireWritten(CheckCreateIndexes(T, &dropList, recreateList, R.FieldName, true, Script, Script));
            // A column left as it is keeps its key, indexes and foreign keys as they are: nothing
            // of them would change, and the comparison after the script names the column.
            const auto after = columns_after_script_.find(NameKey(T, os::AsciiUpper(R.FieldName)));
            if (written == ColumnWritten::kNone && after != columns_after_script_.end() && after->second.left) {
              force_index_statements_ = false;
              continue;
            }
          }
          RequireWritten(CheckCreateIndexes(T, &dropList, recreateList, R.FieldName, false, Script, Script));
          force_index_statements_ = false;
        }
        table_objects_.MadeAgain(Script);
        if (firstPos >= 0)
          Script.insert(Script.begin() + firstPos, dropList.begin(), dropList.end());
        else
          Script.insert(Script.end(), dropList.begin(), dropList.end());
        Script.insert(Script.end(), rebuildList.begin(), rebuildList.end());
        if (ProgressTotal) ProgressTotal->StepIt();
      }
      const std::vector<std::string> ordered = ForeignKeysLast(ForeignKeysOverLeftColumnsNamed(recreateList));
      Script.insert(Script.end(), ordered.begin(), ordered.end());
    }
    // Unique indexes, foreign keys and triggers: table nodes whose children name what is missing.
    auto perTable = [&](TDiffRoot root, const std::function<void(const std::string&, const std::string&)>& write) {
      InitTotalProgress(DiffNode[root].Count());
      for (const auto& table : DiffNode[root].Children) {
        ShowProgressText(table->Text);
        for (const auto& item : table->Children) write(table->Text, item->Text);
        if (ProgressTotal) ProgressTotal->StepIt();
      }
    };
    // What the comparison names missing is written on SQL Server 2000 (version 8) too: the
    // comparison after the script would name it again. Older versions keep getting none.
    force_index_statements_ = GetMajorVersionNo(Dest_DB_Version) >= 8;
    // Missing unique indexes.
    const bool forced = force_index_statements_;
    perTable(drMissingUniqueIndex, [&](const std::string& T, const std::string& I) {
      if (I.rfind(kKeyCaseDiffers, 0) == 0 || I.rfind(kIndexCaseDiffers, 0) == 0) return;
      // One that stands for a server's object the script dropped is made on every version.
      force_index_statements_ = forced || owed_indexes_.count(NameKey(T, I)) > 0;
      RequireWritten(CreateUniqueIndex(T, I, Script, HasLine(newTables, T)));
    });
    force_index_statements_ = forced;
    // Missing foreign keys, after every table and key they need.
    perTable(drMissingForeignKey, [&](const std::string& T, const std::string& F) {
      if (F.rfind(kKeyCaseDiffers, 0) == 0) return;
      force_index_statements_ = forced || owed_indexes_.count(NameKey(T, F)) > 0;
      RequireWritten(CreateIndexes(T, fkList, true, false, "FKEY_NAME=" + dac::SqlStringLiteral(F)));
    });
    force_index_statements_ = forced;
    for (const auto& [T, F] : std::vector(fks_again_))  // making one may drop more
      RequireWritten(CreateIndexes(T, fkList, true, false, "FKEY_NAME=" + dac::SqlStringLiteral(F)));
    force_index_statements_ = false;
    Script.push_back("");
    Script.insert(Script.end(), fkList.begin(), fkList.end());
    // One rule for every section after the new tables: the drops of foreign keys first, then
    // those of keys and indexes, the columns' changes, the keys and indexes made again, and a
    // foreign key after every key and unique index it may reference, whichever of them dropped
    // it (3725, ORA-02273; 1776, ORA-02270 otherwise).
    const std::vector<std::string> dropsFirst = DropsFirst({Script.begin() + static_cast<std::ptrdiff_t>(columnsStart), Script.end()});
    Script.resize(columnsStart);
    Script.insert(Script.end(), dropsFirst.begin(), dropsFirst.end());
    const std::vector<std::string> ordered =
        ForeignKeysLast(ForeignKeysOverLeftColumnsNamed({Script.begin() + static_cast<std::ptrdiff_t>(start), Script.end()}));
    Script.resize(start);
    Script.insert(Script.end(), ordered.begin(), ordered.end());
    // Missing sequences.
    {
      TDiffNode& root = DiffNode[drMissingSequence];
      InitTotalProgress(root.Count());
      for (const auto& node : root.Children) {
        ShowProgressText(node->Text);
        const std::string stmt = XML ? node->Text : "CREATE SEQUENCE " + ScriptHeldName(node->Text) + ";";
        if (!HasLine(Script, stmt)) Script.push_back(stmt);
        if (ProgressTotal) ProgressTotal->StepIt();
      }
    }
    // Missing triggers.
    perTable(drMissingTrigger, [&](const std::string& T, const std::string& G) { CreateTrigger(T, G, Script); });
  } catch (const std::exception& e) {
    NotifyHandledException();
    LastErrorText = e.what();
    result = -1;
  }
  force_index_statements_ = false;
  if (DialectOf(Dest_DB_Type).commits_explicitly && !Script.empty()) Script.push_back("Commit;");
  MissingUniqueIndexNode = MissingFKNode = nullptr;
  written_script_ = nullptr;
  return result;
}

// --- auto-increment columns ------------------------------------------------------------------

bool TableHasData(dac::Connection& Connection, const std::string& FieldName, const std::string& TableName) {
  try {
    dac::Query q(&Connection);
    q.SetSQL("SELECT " + FieldName + " FROM " + TableName);
    q.Open();
    return !q.Eof() && !q.Fields(0).IsNull();
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(false);
  }
}

// The CREATE SEQUENCE for a counter of Table.Field: over rows it starts past the highest value
// there, or the next row takes a value a row holds already. A table or column not there yet
// holds none.
std::string CreateSequenceStatement(dac::Connection& Connection, const std::string& Sequence, const std::string& Table,
                                    const std::string& Field) {
  const std::string create = "CREATE SEQUENCE " + Sequence;
  try {
    dac::Query q(&Connection);
    q.SetSQL("SELECT MAX(" + Field + ") FROM " + Table);
    q.Open();
    if (q.Eof() || q.Fields(0).IsNull()) return create;
    int64_t highest = 0;
    if (q.Fields(0).value().type() != dac::ValueType::kText) {
      highest = q.Fields(0).AsInt64();
    } else {
      // A counter held as a text: the highest of its values that are numbers (a text's MAX is
      // '9' over '10'); one that is none stays in the column, which is left with a comment.
      dac::Query all(&Connection);
      all.SetSQL("SELECT " + Field + " FROM " + Table + " WHERE " + Field + " IS NOT NULL");
      all.Open();
      for (; !all.Eof(); all.Next())
        if (const std::optional<double> n = os::ParseDouble(os::Trim(all.Fields(0).AsString())); n && std::isfinite(*n))
          highest = std::max(highest, static_cast<int64_t>(std::clamp(std::ceil(*n), 0.0, 9.0e18)));
    }
    return highest < 1 ? create : create + " START WITH " + std::to_string(highest + 1);
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // no such table or column yet: no rows
    return create;
  }
}

size_t TDB_Copy::DestRowsWhere(const std::string& T, const std::string& Where) const {
  try {
    dac::Query q(DestConnection);
    q.SetSQL("SELECT COUNT(*) FROM " + DestReadName(T) + (Where.empty() ? std::string() : " WHERE " + Where));
    q.Open();
    return q.Eof() ? 0 : static_cast<size_t>(q.Fields(0).AsInt64());
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(size_t{0});  // a table or column not there yet holds nothing
  }
}

void TDB_Copy::RebuildAutoIncTable(const std::string& T, const std::string& F, std::vector<std::string>& List) {
  const std::string entry = NameKey(T, F);
  if (!HasLine(AutoIncList, entry)) AutoIncList.push_back(entry);
  // Between two databases whose counters are sequences the counter keeps its sequence.
  if (DialectOf(Source_DB_Type).counters_by_sequence && DialectOf(Dest_DB_Type).counters_by_sequence && !XML) return;
  if (DialectOf(Dest_DB_Type).counter_rebuilds_table) {
    RebuildServerTable(T, List);
    return;
  }
  if (DialectOf(Dest_DB_Type).counters_by_sequence && T != "LAST_UPLOAD_KEYS" && T != "SIGNATURE_KEYS") {
    TFieldMap fields;
    RequireWritten(BuildFieldMap(T, fields, true, false));
    std::vector<std::string> collected;
    // True only for the two key tables, which are left out above.
    (void)OraAutoIncScript(T, fields, collected, List);
    List.insert(List.end(), collected.begin(), collected.end());
  }
}

std::string TDB_Copy::MSSQLValuesNotKept(const std::string& T, const std::string& C, const std::string& Now,
                                          const std::string& Wanted) const {
  const std::string name = DestReadName(T, C);
  // Bytes and numbers or dates go into each other by their layout, not by their values.
  if (ReinterpretsBytes(Now, Wanted))
    return DestRowsWhere(T, name + " IS NOT NULL") > 0 ? "SQL Server turns " + Now + " into " + Wanted + " by its bytes, not by its values"
                                                       : std::string();
  // A national text reaches bytes or a code-page text through the database's code page, where a
  // character it lacks becomes '?': the server's own conversion of each value, beside the value,
  // whole: through the (MAX) types from version 9, before in parts of 4000 characters.
  if (NationalTextIntoCodePage(Now, Wanted)) {
    const bool max = DestServerVersion() >= VersionNumber(9);
    std::vector<std::string> parts;
    if (max) {
      parts.push_back("CONVERT(NVARCHAR(MAX), " + name + ")");
    } else {
      dac::Query longest(DestConnection);
      longest.SetSQL("SELECT MAX(DATALENGTH(" + name + ")) FROM " + DestReadName(T));
      longest.Open();
      const int64_t units = longest.Eof() || longest.Fields(0).IsNull() ? 0 : longest.Fields(0).AsInt64() / 2;
      for (int64_t at = 0; at == 0 || at < units; at += 4000)
        parts.push_back("SUBSTRING(" + name + ", " + std::to_string(at + 1) + ", 4000)");
    }
    const std::string through = max ? "CONVERT(NVARCHAR(MAX), CONVERT(VARCHAR(MAX), " : "CONVERT(NVARCHAR(4000), CONVERT(VARCHAR(8000), ";
    std::string read;
    for (const std::string& part : parts) read += std::string(read.empty() ? "" : ", ") + through + part + ")), " + part;
    dac::Query q(DestConnection);
    q.SetSQL("SELECT " + read + " FROM " + DestReadName(T) + " WHERE " + name + " IS NOT NULL");
    q.Open();
    size_t n = 0;
    for (; !q.Eof(); q.Next()) {
      bool lost = false;
      for (size_t i = 0; i < parts.size(); ++i) lost = lost || q.Fields(2 * i).AsString() != q.Fields(2 * i + 1).AsString();
      n += lost ? 1 : 0;
    }
    if (n > 0)
      return std::to_string(n) + (n == 1 ? " value holds" : " values hold") + " characters the database's code page lacks, which " +
             Wanted + " would lose";
  }
  // Before version 9 the move between large texts and large bytes goes through 8000 bytes.
  if (CutsLargeValues(Now, Wanted, DestServerVersion())) {
    dac::Query q(DestConnection);
    q.SetSQL("SELECT DATALENGTH(" + name + ") FROM " + DestReadName(T) + " WHERE " + name + " IS NOT NULL");
    q.Open();
    size_t n = 0;
    for (; !q.Eof(); q.Next()) n += q.Fields(0).AsInt64() > 8000 ? 1 : 0;
    if (n > 0)
      return std::to_string(n) + (n == 1 ? " value is" : " values are") + " longer than 8000 bytes, which the move into " + Wanted +
             " would cut";
  }
  return {};
}

std::optional<std::string> TDB_Copy::MSSQLMovedValue(const std::string& T, const std::string& C, const std::string& Now,
                                                     const std::string& Wanted, std::string& Why) const {
  if (std::optional<std::string> value = ConvertedColumnValue(Dest_DB_Type, ScriptName(C), Now, Wanted, DestServerVersion()))
    return value;
  // A column holding only NULLs has nothing to convert: it takes its new type all the same.
  if (DestRowsWhere(T, DestReadName(T, C) + " IS NOT NULL") == 0) return "NULL";
  const std::string wide = NumberTextTooWide(Dest_DB_Type, Now, Wanted);
  Why = wide.empty() ? "SQL Server converts no " + Now + " into " + Wanted : wide;
  return std::nullopt;
}

// SQL Server and Access: a new table with the source's columns (and the columns only the
// destination has), every row copied over whenever the table holds any, the old table replaced,
// and its keys, indexes and the foreign keys on both sides written again. A table is rebuilt
// once per script.
void TDB_Copy::RebuildServerTable(const std::string& T, std::vector<std::string>& List) {
  const std::string tmp = CutMSSQLObjectName("_TMP_", T, "_");
  for (const auto& l : List)
    if (Contains(l, tmp.c_str())) return;
  const bool access = DialectOf(Dest_DB_Type).file_database;
  TFieldMap source;
  RequireWritten(BuildFieldMap(T, source, true, false));
  if (source.empty()) return;
  // The old table is dropped: its keys and the foreign keys that reference it (3726) go first and
  // come back after, on SQL Server 2000 too.
  struct ForceIndexStatements {
    bool& flag;
    const bool was;
    explicit ForceIndexStatements(bool& f) : flag(f), was(f) { flag = true; }
    ~ForceIndexStatements() { flag = was; }
    ForceIndexStatements(const ForceIndexStatements&) = delete;
    ForceIndexStatements& operator=(const ForceIndexStatements&) = delete;
  } force(force_index_statements_);

  struct Col {
    std::string name, type;
    bool inDest;
    bool notNull;
    std::string destType;  // the type the column has in the destination now
    bool computed = false;  // computed by the server: made again as it is, never copied
    std::string value;      // what the copy reads, where not the column as it is
  };
  std::vector<Col> cols;
  std::vector<std::string> kept;  // the comments on columns that keep their type
  for (const auto& r : source) {
    const std::string upper = os::AsciiUpper(r->FieldName);
    const bool national = UnicodeUpdate || IsNationalText(r->DestType);
    cols.push_back({r->FieldName, ScriptColumnType(*r, false),
                    r->DestPos >= 0, r->SourceNotNull && !r->SourceAutoInc,
                    r->DestPos < 0 ? std::string()
                    // Access tells a memo from a text of 255 by nothing: the holding copy takes a memo.
                    : access && IsText(r->DestType) && r->DestLen >= 255 ? std::string("MEMO")
                                   : GetSQLFieldTypeName(Dest_DB_Type, r->DestType, static_cast<int>(r->DestLen),
                                                         r->DestPrec, r->DestScale, national,
                                                         IsLongTextColumn(upper), false,
                                                         CommonTextLength(true, static_cast<int>(r->DestLen), 0,
                                                                          national),
                                                         true, DestServerVersion()),
                    false, {}});
    if (!access && r->DestPos >= 0 && r->SourceAutoInc) {
      // The counter's own values go into INT whole or the table is not rebuilt: the copy would
      // stop on them (245, 8115) or cut a key value (2.5 becoming 2).
      CopyDataFields_Rec_t plain = *r;
      plain.SourceAutoInc = false;
      const std::string now = PresentType(Dest_DB_Type, *r, DestServerVersion()), counter = ScriptColumnType(plain, false);
      std::string why = ValueNotKept(*DestConnection, Dest_DB_Type, ScriptName(T), ScriptName(r->FieldName), now, counter);
      if (why.empty()) why = MSSQLValuesNotKept(T, r->FieldName, now, counter);
      size_t empty = 0;
      if (why.empty() && TextBecomesValue(*r)) why = TextsNotConverting(T, r->FieldName, counter, true, empty);
      if (!why.empty()) {
        List.push_back("-- " + T + " is not rebuilt: " + T + "." + upper + " stays " + now + ", no counter: " + why);
        return;
      }
    }
    // A column keeps its present type where a value is longer than the source's type holds or a
    // number it does not keep: the copy into the holding table would stop on it (8152, 8115) or
    // round it, and no value is cut.
    if (!access && r->DestPos >= 0) {
      const std::string now = PresentType(Dest_DB_Type, *r, DestServerVersion());
      if (const std::string tooLong =
              ValueNotKept(*DestConnection, Dest_DB_Type, ScriptName(T), ScriptName(r->FieldName), now, cols.back().type);
          !tooLong.empty()) {
        kept.push_back("-- " + T + "." + upper + " keeps its type " + now + ": " + tooLong);
        cols.back().type = now;
      } else if (const std::string lost = MSSQLValuesNotKept(T, r->FieldName, now, cols.back().type); !lost.empty()) {
        // The copy into the holding table converts implicitly, as ALTER COLUMN would.
        kept.push_back("-- " + T + "." + upper + " keeps its type " + now + ": " + lost);
        cols.back().type = now;
      } else {
        // The copy takes what the column's own move would: a pair the implicit conversion does
        // not carry whole (a text into a number, date or GUID always: the session's conversion
        // reads it otherwise) through the move's conversion, or NULL over a column holding only
        // NULLs; the holding table takes NULL in every column.
        size_t empty = 0;
        const bool converted = TextBecomesValue(*r);
        std::string why = converted ? TextsNotConverting(T, r->FieldName, cols.back().type, false, empty) : std::string();
        const std::string& wanted = cols.back().type;
        const bool moves = IsMSSQLLegacyLargeType(wanted) || !AltersInPlace(now, wanted);
        if (why.empty() && !os::EqualsNoCase(now, wanted) && (converted || moves))
          if (const std::optional<std::string> value = MSSQLMovedValue(T, r->FieldName, now, wanted, why))
            cols.back().value = *value;
        if (!why.empty()) {
          kept.push_back("-- " + T + "." + upper + " keeps its type " + now + ": " + why);
          cols.back().type = now;
        }
      }
    }
  }
  // Columns the destination has beyond the source keep their type and their values.
  {
    const std::vector<GeneratedColumn> generated =
        access ? std::vector<GeneratedColumn>() : GeneratedColumns(*DestConnection, false, T, DestServerVersion());
    TMetaResult dst = GetMetaInfoQuery(DestConnection, dac::mkTableFields, T, DestSchema, {}, {}, false, false);
    for (dac::DataSet& d = *dst.ds; !d.Eof(); d.Next()) {
      const std::string name = TextOf(d, "COLUMN_NAME");
      if (std::any_of(cols.begin(), cols.end(), [&](const Col& c) { return NameKey(c.name) == NameKey(name); }))
        continue;
      if (const auto g = std::find_if(generated.begin(), generated.end(),
                                      [&](const GeneratedColumn& c) { return NameKey(c.name) == NameKey(name); });
          g != generated.end()) {
        cols.push_back({name, "AS " + g->expression, true, false, {}, true, {}});
        continue;
      }
      const uint32_t attrs = static_cast<uint32_t>(NumberOf(d, "COLUMN_ATTRIBUTES"));
      const int dataType = static_cast<int>(NumberOf(d, "COLUMN_DATATYPE"));
      const bool national = UnicodeUpdate || IsNationalText(dataType);
      const std::string type = GetSQLFieldTypeName(Dest_DB_Type, dataType,
                                          static_cast<int>(NumberOf(d, "COLUMN_LENGTH")),
                                          static_cast<int>(NumberOf(d, "COLUMN_PRECISION")),
                                          static_cast<int>(NumberOf(d, "COLUMN_SCALE")), national,
                                          IsLongTextColumn(os::AsciiUpper(name)), false,
                                          CommonTextLength(true, static_cast<int>(NumberOf(d, "COLUMN_LENGTH")), 0,
                                                           national),
                                          true, DestServerVersion());
      cols.push_back({name, type, true, (attrs & dac::caAllowNull) == 0, type, false, {}});
    }
  }
  std::vector<std::string> copied, read;
  for (const auto& c : cols)
    if (c.inDest && !c.computed) {
      copied.push_back(ScriptName(c.name));
      read.push_back(c.value.empty() ? ScriptName(c.name) : c.value);
    }
  const std::string copyCols = Join(copied, ", "), readCols = Join(read, ", ");
  const std::string term = ScriptTerminator();
  auto statement = [&](std::initializer_list<std::string> lines) {
    List.insert(List.end(), lines);
    List.push_back(term);
    List.push_back("");
  };
  // The holding table of SQL Server takes every old row as it is: a NULL in a column that the
  // source declares NOT NULL must not roll the whole update back.
  auto createTable = [&](const std::string& name, bool asNow, bool notNull) {
    List.push_back("CREATE TABLE " + ScriptName(name) + "(");
    std::vector<std::string> lines;
    for (const auto& c : cols)
      if (!asNow)
        lines.push_back("\t" + ScriptName(c.name) + Blanks(c.name.size()) + "\t" + c.type +
                        (notNull && c.notNull ? " NOT NULL" : ""));
      else if (c.inDest)
        lines.push_back("\t" + ScriptName(c.name) + Blanks(c.name.size()) + "\t" + c.destType);
    for (size_t i = 0; i < lines.size(); ++i) List.push_back(lines[i] + (i + 1 < lines.size() ? "," : ""));
  };

  // What has to be written again afterwards: the destination's keys and indexes of T, the
  // foreign keys of T and those of other tables that reference T's key.
  std::vector<std::string> fkDrops, recreate;
  std::vector<std::pair<std::string, std::vector<std::string>>> uniques;  // the unique indexes, by name and columns
  std::string pkName;
  std::vector<std::string> pkCols;
  const bool hasPK =
      GetCreateConstraintIndexes(T, SourceSchema, SourceConnection, DestSchema, DestConnection, pkName, pkCols, false);
  {
    struct Idx {
      std::string name;
      int type;
    };
    std::vector<Idx> idx;
    {
      TMetaResult q = GetMetaInfoQuery(DestConnection, dac::mkIndexes, T, DestSchema, {}, {}, false, false);
      for (dac::DataSet& d = *q.ds; !d.Eof(); d.Next())
        idx.push_back({TextOf(d, "INDEX_NAME"), static_cast<int>(NumberOf(d, "INDEX_TYPE"))});
    }
    bool keyWritten = false;
    for (const auto& i : idx) {
      std::vector<std::string> ic;
      TMetaResult f = GetMetaInfoQuery(DestConnection, dac::mkIndexFields, T, DestSchema, {}, i.name, false, false);
      for (dac::DataSet& d = *f.ds; !d.Eof(); d.Next()) ic.push_back(os::AsciiUpper(TextOf(d, "COLUMN_NAME")));
      const bool prim = i.type == dac::ikPrimaryKey || (hasPK && DestConnection->SameCatalogName(i.name, pkName));
      keyWritten = keyWritten || prim;
      RequireWritten(
          CreateMSSQLIndex(T, i.name, ic, prim, i.type >= dac::ikUnique || prim, recreate, false, {}, {}, access, false));
      if (!prim && i.type >= dac::ikUnique) uniques.emplace_back(i.name, ic);
    }
    if (hasPK && !keyWritten)
      RequireWritten(CreateMSSQLIndex(T, pkName, pkCols, true, true, recreate, false, {}, {}, access, false));
  }
  if (!access) {
    if (hasPK) RequireWritten(CheckCreateFK(T, pkName, &fkDrops, recreate, pkCols));
    // A foreign key may reference a unique index as well as the key (3726 for either).
    for (const auto& [name, columns] : uniques) RequireWritten(CheckCreateFK(T, name, &fkDrops, recreate, columns));
    struct Fk {
      std::string name, table, rules;
    };
    std::vector<Fk> fks;
    {
      TMetaResult q = GetMetaInfoQuery(DestConnection, dac::mkForeignKeys, T, DestSchema, {}, {}, false, false);
      for (dac::DataSet& d = *q.ds; !d.Eof(); d.Next())
        fks.push_back({TextOf(d, "FKEY_NAME"), TextOf(d, "PKEY_TABLE_NAME"),
                       ForeignKeyRuleClauses(static_cast<int>(NumberOf(d, "DELETE_RULE")),
                                             static_cast<int>(NumberOf(d, "UPDATE_RULE")))});
    }
    for (const auto& fk : fks) {
      std::vector<std::string> fc, rc;
      TMetaResult f = GetMetaInfoQuery(DestConnection, dac::mkForeignKeyFields, T, DestSchema, {}, fk.name, false, false);
      for (dac::DataSet& d = *f.ds; !d.Eof(); d.Next()) {
        fc.push_back(os::AsciiUpper(TextOf(d, "COLUMN_NAME")));
        rc.push_back(TextOf(d, "PKEY_COLUMN_NAME"));
      }
      RequireWritten(
          CreateMSSQLIndex(T, fk.name, fc, false, false, recreate, true, fk.table, Join(rc, ","), false, false, fk.rules));
    }
  }

  List.insert(List.end(), kept.begin(), kept.end());
  List.insert(List.end(), fkDrops.begin(), fkDrops.end());
  const std::string oldRows = "SELECT * FROM " + ScriptName(T);
  if (access) {
    // Access has neither IDENTITY_INSERT nor a rename: the rows wait in a copy of the old table
    // while the table is created again under its own name.
    createTable(tmp, true, false);
    statement({")"});
    statement({"INSERT INTO " + ScriptName(tmp) + " (" + copyCols + ")", "SELECT " + copyCols + " FROM " +
               ScriptName(T)});
    statement({"DROP TABLE " + ScriptName(T)});
    createTable(T, false, true);
    statement({")"});
    statement({"INSERT INTO " + ScriptName(T) + " (" + copyCols + ")", "SELECT " + copyCols + " FROM " +
               ScriptName(tmp)});
    statement({"DROP TABLE " + ScriptName(tmp)});
  } else {
    createTable(tmp, false, false);
    List.push_back(") ON [PRIMARY]");
    List.push_back("GO");
    List.push_back("");
    // The copy runs for every table that holds rows, whatever its first row looks like.
    statement({"SET IDENTITY_INSERT " + ScriptName(tmp) + " ON"});
    // A mend: after a table name the bare word TABLOCKX is an alias; the lock is the table hint.
    statement({"IF EXISTS(" + oldRows + ") INSERT INTO " + ScriptName(tmp) + "(", copyCols, ") SELECT ", readCols,
               " FROM " + ScriptName(T) + " WITH (TABLOCKX)"});
    statement({"SET IDENTITY_INSERT " + ScriptName(tmp) + " OFF"});
    statement({"DROP TABLE " + ScriptName(T)});
    statement({"EXEC sp_rename " + SpRenameObject(tmp) + ", " + SpRenameNewName(T)});
    // The defaults of the old table come back by their names, in the columns' new types.
    for (const auto& c : cols) {
      if (!c.inDest) continue;
      const MSSQLDefault df = MSSQLColumnDefault(T, c.name);
      if (df.name.empty() || df.value.empty()) continue;
      const std::string again = MSSQLDefaultAgain(T, c.name, c.type, df);
      if (again.rfind("--", 0) == 0)
        List.push_back(again);
      else
        statement({again});
    }
  }
  List.insert(List.end(), recreate.begin(), recreate.end());
}

bool TDB_Copy::SourceIdentityColumn(const std::string& T, const std::string& Field) {
  // Field is the name the destination gives the column ("ÄNDERUNG" is AENDERUNG there), in any
  // case, as the sequence names made from both are compared.
  if (XML && db_xml) {
    for (const auto& [t, c] : db_xml->IdentityColumns())
      if (os::EqualsNoCase(t, T) && os::EqualsFoldCase(ColumnNameFromSource(c, Dest_DB_Type, DestServerVersion()), Field)) return true;
    return false;
  }
  try {
    TMetaResult src = GetMetaInfoQuery(SourceConnection, dac::mkTableFields, T, SourceSchema, {}, {}, true, false);
    if (!src) return false;
    for (dac::DataSet& s = *src.ds; !s.Eof(); s.Next()) {
      const std::string name = TextOf(s, "COLUMN_NAME");
      if (!os::EqualsFoldCase(ColumnNameFromSource(name, Dest_DB_Type, DestServerVersion()), Field)) continue;
      return (static_cast<uint32_t>(NumberOf(s, "COLUMN_ATTRIBUTES")) & dac::caAutoInc) != 0 ||
             (meta_fields::IsNumeric(static_cast<int>(NumberOf(s, "COLUMN_DATATYPE"))) &&
              ColumnAutoInc(SourceConnection, Source_DB_Type, T, name));
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // no such table in the source
  }
  return false;
}

bool TDB_Copy::IdentityNamesApart(const std::string& T, const std::string& Field) {
  const std::string joined = IdentitySequenceName(T, Field);
  for (const auto& [t, c] : IdentityNameSplits(T, Field)) {
    if (!os::EqualsNoCase(IdentitySequenceName(t, c), joined)) continue;  // a cut name of its own
    // The longer table keeps the joined names, as the creation decides.
    if (t.size() > T.size() && SourceIdentityColumn(t, c)) return true;
    // The joined sequence may feed the other table already (made before names were kept apart):
    // it is that table's, never this column's too.
    std::string trigger, sequence;
    if (CheckOraDestInsertTriggerSequence(trigger, sequence, t, c) && os::EqualsNoCase(os::Trim(sequence), joined)) return true;
    try {
      if (os::EqualsNoCase(OraColumnDefaultSequence(*DestConnection, DestTableRead(t), c), joined)) return true;
    } catch (const dac::DacError& e) {
      meta_fields::ExpectMissingObject(e);
      NotifyHandledException();  // no default read: not that table's
    }
  }
  // A source table of T's name in other letters' case (T beside a quoted "t") whose counter the
  // server would feed from the same bare sequence: the creation's rule decides who yields.
  if (DialectOf(Dest_DB_Type).BareNameReaches(T)) return false;
  std::vector<std::pair<std::string, std::string>> beside;
  if (XML && db_xml) {
    for (const auto& [t, c] : db_xml->IdentityColumns())
      if (t != T && os::SimpleUpperCase(t) == os::SimpleUpperCase(T))
        beside.emplace_back(t, ColumnNameFromSource(c, Dest_DB_Type, DestServerVersion()));
  } else {
    TTableName tables;
    ReadSourceTableNames(tables);
    for (const auto& table : tables)
      if (const std::string& t = table->Entry();
          t != T && os::SimpleUpperCase(t) == os::SimpleUpperCase(T) && SourceIdentityColumn(t, Field))
        beside.emplace_back(t, Field);
  }
  return IdentityNamesYield(T, Field, beside);
}

std::string TDB_Copy::FreeTriggerName(const std::string& Made, const std::string& T, const std::string& Field) {
  // Trigger names are the schema's: one held by any other trigger (of another table, or feeding
  // another column) is never replaced. Made before 12 only, so within 30 bytes.
  const auto heldByAnother = [&](const std::string& name) {
    const dac::Value n = DestConnection->ExecSQLScalar("SELECT COUNT(*) FROM USER_TRIGGERS WHERE TRIGGER_NAME = " +
                                                       dac::SqlStringLiteral(name));
    return !n.IsNull() && n.AsInt64() > 0;
  };
  if (!heldByAnother(Made)) return Made;
  const std::string apart = DestConnection->CatalogNameOf(IdentityTriggerName(T, Field, true));
  if (apart != Made && !heldByAnother(apart)) return apart;
  for (int n = 2;; ++n) {
    const std::string numbered =
        DestConnection->CatalogNameOf(CutObjectName("", T, "_" + Field + "_TRG_I" + std::to_string(n), kOracleNameBytes));
    if (!heldByAnother(numbered)) return numbered;
  }
}

bool TDB_Copy::OraAutoIncScript(const std::string& T, const TFieldMap& Fields, std::vector<std::string>& List,
                                std::vector<std::string>& Script) {
  const CopyDataFields_Rec_t* F = nullptr;
  for (const auto& r : Fields)
    if (r->SourceAutoInc) {
      F = r.get();
      break;
    }
  if (!F) return false;
  for (const char* keyTable : {"LAST_UPLOAD_KEYS", "SIGNATURE_KEYS"})
    if (T == keyTable) {
      if (!CheckOraDestSequence(T)) {
        Script.push_back("CREATE SEQUENCE " + T + ";");
        Script.push_back("");
      }
      return true;
    }
  if (!XML && DialectOf(Source_DB_Type).counters_by_sequence && DialectOf(Dest_DB_Type).counters_by_sequence) return false;
  const std::string field = F->FieldName;
  // The names the creation gives, unless the column already takes a sequence (through its
  // trigger or its default): a database made when cut names had no tag keeps the one it has.
  std::string trigger, sequence;
  bool triggerEnabled = false;
  std::string triggerText;
  const bool held = CheckOraDestInsertTriggerSequence(trigger, sequence, T, field, &triggerEnabled, &triggerText);
  if (!held) {
    std::string inUse;
    try {
      inUse = OraColumnDefaultSequence(*DestConnection, DestTableRead(T), field);
    } catch (const dac::DacError& e) {
      meta_fields::ExpectMissingObject(e);
      NotifyHandledException();  // no default read: the made names
    }
    const bool apart = inUse.empty() && IdentityNamesApart(T, field);
    // Made bare, so held as the server folds a bare name (a table t's counter id feeds T_ID_SEQ).
    sequence = DestConnection->CatalogNameOf(IdentitySequenceName(T, field, apart));
    trigger = DestConnection->CatalogNameOf(IdentityTriggerName(T, field, apart));
    const std::string earlier = DestConnection->CatalogNameOf(EarlierIdentitySequenceName(T, field));
    if (!inUse.empty())
      sequence = inUse;
    else if (!apart && earlier != sequence && !CheckOraDestSequence(sequence) && CheckOraDestSequence(earlier))
      sequence = earlier;
  }
  List.clear();
  const bool sequenceMissing = !CheckOraDestSequence(sequence);
  // The names as the server holds them (a sequence the database has may be a reserved word).
  const std::string seq = ScriptHeldName(sequence);
  const std::string create = CreateSequenceStatement(*DestConnection, seq, DestReadName(T), DestReadName(T, field)) + ";";
  std::string text, feeding;
  // The comparison's rule: an enabled trigger that compiles and feeds this very column.
  const bool fed = FindOraIdentityTrigger(*DestConnection, DestTableRead(T), text, feeding, field);
  if (!fed && held && triggerEnabled) {
    // Enabled, it does not compile. Left as it is: missing only the sequence this script makes, it
    // compiles when it next fires and feeds the counter, so nothing else may feed it too.
    if (sequenceMissing) {
      List.insert(List.end(), {create, "", "-- Trigger " + trigger + " on " + T + " does not compile (INVALID) until " +
                                               sequence + " is there: made above, it feeds the counter", ""});
      return false;
    }
    List.insert(List.end(), {"-- Trigger " + trigger + " on " + T +
                                 " does not compile (INVALID) and is left as it is: the counter is fed apart", ""});
  }
  // Before the sequence can be the column's default, a trigger feeds it.
  if (const uint64_t from = DialectOf(Dest_DB_Type).sequence_default_from; from == 0 || DestConnection->ServerVersion() < from) {
    if (sequenceMissing) List.insert(List.end(), {create, ""});
    // A trigger that does not compile, enabled, fails every insert into its table (ORA-04098).
    const bool invalid = !fed && held && !triggerEnabled &&
                         DestConnection->ExecSQLScalar("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_TYPE = 'TRIGGER' "
                                                       "AND STATUS = 'INVALID' AND OBJECT_NAME = " +
                                                       dac::SqlStringLiteral(trigger)).AsInt64() > 0;
    if (invalid)
      List.insert(List.end(), {"-- Trigger " + trigger + " on " + T + " is not enabled: it does not compile (INVALID)", ""});
    if (!fed && held && !triggerEnabled && !invalid && OraTriggerOnlyFeedsColumn(triggerText, field)) {
      List.insert(List.end(), {"ALTER TRIGGER " + ScriptHeldName(trigger) + " ENABLE;", ""});
    } else if (!fed) {
      // A disabled trigger that does other work too stays off as the database's keeper left it.
      trigger = FreeTriggerName(trigger, T, field);
      List.insert(List.end(), {"CREATE OR REPLACE TRIGGER " + ScriptHeldName(trigger) + " BEFORE INSERT ON " +
                                   ScriptName(T), "\tFOR EACH ROW",
                               "\tBEGIN", "\t  SELECT " + seq + ".NEXTVAL INTO :new." + ScriptName(field) + " FROM DUAL;",
                               "\tEND;", "\t/", ""});
    }
  } else if (!F->DestAutoIncA && !fed) {  // a trigger that feeds it already would take a second value
    if (sequenceMissing) List.insert(List.end(), {create, ""});
    List.insert(List.end(), {"ALTER TABLE " + ScriptName(T) + " MODIFY (" + ScriptName(field) + " DEFAULT " + seq + ".nextval);", ""});
  }
  return false;
}

// --- the unit procedure ----------------------------------------------------------------------

void SaveScriptLines(const std::vector<std::string>& Lines, const std::string& FileName) {
  std::string text;
  for (const auto& l : Lines) text.append(l).push_back('\n');
  std::string error;
  // A script lands whole under its name or not at all; a link there is replaced, never followed.
  if (!os::ReplaceFileContents(FileName, text, &error)) throw std::runtime_error(error);
}

namespace {

// Whether text holds name as a whole word (no letter, digit, "_", "$" or "#" on either side),
// in any case.
bool ScriptLineHoldsName(const std::string& text, const std::string& name) {
  const std::string upper = os::AsciiUpper(text), word = os::AsciiUpper(name);
  auto part = [](char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '$' || ch == '#';
  };
  for (size_t at = upper.find(word); at != std::string::npos; at = upper.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !part(upper[at - 1])) && (end >= upper.size() || !part(upper[end]))) return true;
  }
  return false;
}

}  // namespace

int WriteUpdateScript(system_rec_t* System, const std::string& Source, bool SourceIsFDString,
                      const std::string& Dest, bool DestIsFDString, TDiffTree& Tree, QObject* Owner,
                      ProgressBar* ProgressTotal, ProgressLabel* ProgressTotalLabel, const std::string& OutputFile,
                      bool SourceIsUnicode, bool DestIsUnicode, bool UnicodeUpdate, bool SkipFileCheck,
                      std::string* Error) {
  const auto failed = [&](int code, const std::string& reason) {
    if (Error) *Error = reason;
    return code;
  };
  try {
    std::error_code ec;
    const bool sourceOk =
        fs::is_regular_file(Source, ec) || SourceIsFDString || Source.rfind("VANDREL", 0) == 0 || SkipFileCheck;
    const bool destOk = DestIsFDString || fs::is_regular_file(Dest, ec) || SkipFileCheck;
    if (!sourceOk || !destOk) return 0;
    bool isTextOrConfig = false;
    std::vector<std::string> messages;
    TDB_Copy copy(Owner, System, Source, SourceIsFDString, Dest, DestIsFDString, TOperationType::otActivateOnly, false,
                  false, isTextOrConfig, ProgressTotal, ProgressTotalLabel, nullptr, nullptr, &messages, false);
    copy.SourceIsUniCode = SourceIsUnicode;
    copy.DestIsUniCode = DestIsUnicode;
    copy.UnicodeUpdate = UnicodeUpdate;
    if (!copy.SourceConnection || !copy.DestConnection) {
      if (System && System->p_DB_text)
        ShowDialogBox({.owner = Owner,
                       .message = GetDBText(System->p_DB_text, 1, 1761, 70),
                       .type = DialogType::Information,
                       .systemRec = System});
      return failed(0, copy.ConnectionFailure());
    }
    // A script made against another kind's or a foreign table list would rebuild a database that is not there.
    if (copy.XML && copy.db_xml) {
      TTableName listed;
      GetTableNamesOfConnection(*copy.DestConnection, copy.DestSchema, listed);
      std::vector<std::string> listedNames;
      for (const auto& t : listed) listedNames.push_back(t->Entry());
      if (const std::string problem = CatalogAnswerProblem(listedNames, Source, BuiltinKindTables(*copy.DestConnection));
          !problem.empty())
        throw std::runtime_error(problem);
    }
    std::vector<std::string> script = {"-- DATABASE UPDATE", "--", "-- Creation Date: " + Today()};
    // The logged-in user of the configuration database is not known to this program.
    script.push_back("-- Source Connection: " + (SourceIsFDString ? MaskConnectionPassword(Source) : Source));
    script.push_back("-- Dest. Connection: " + (DestIsFDString ? MaskConnectionPassword(Dest) : Dest));
    script.push_back(std::string("-- Update to Unicode: ") + (UnicodeUpdate ? "Yes" : "No"));
    script.push_back("--");
    script.push_back("--");
    const int result = copy.CreateUpdateScript(Tree, script);
    if (result != 0) return failed(result, copy.LastErrorText);
    // A name the server cannot take would stop the script half-way, after statements that stay
    // (Oracle commits each DDL statement): no script then.
    const uint64_t version = copy.DestConnection ? copy.DestConnection->ServerVersion() : 0;
    std::vector<std::string> tooLong;
    std::string holder = "the definition";
    if (ServerNameLimit(copy.Dest_DB_Type, version) > 0) {
      TTableName tables;
      if (copy.XML && copy.db_xml) {
        copy.db_xml->TableNames(&tables);
        tooLong = copy.db_xml->NamesTooLong(copy.Dest_DB_Type, version, tables);
      } else if (!copy.XML && copy.SourceConnection) {
        // Columns come cut to the limit; a table, index, key or foreign key keeps the source's name.
        GetTableNamesOfConnection(*copy.SourceConnection, copy.SourceSchema, tables);
        TDB_XML shape(copy.SourceConnection, std::string(), std::string());
        tooLong = shape.LiveNamesTooLong(copy.Dest_DB_Type, version, tables, std::string(), true);
        holder = "the source database";
      }
    }
    std::vector<std::string> used;
    for (const std::string& name : tooLong)
      if (std::any_of(script.begin(), script.end(), [&](const std::string& line) { return ScriptLineHoldsName(line, name); }))
        used.push_back(name);
    if (!used.empty()) return failed(-1, TDB_XML::NameLimitText(copy.Dest_DB_Type, version, used, holder));
    // Names a case-sensitive source holds apart that would meet in the tables the script makes.
    if (!copy.XML && copy.SourceConnection) {
      TTableName made;
      for (const auto& node : Tree[drMissingTables].Children)
        if (!Contains(node->Text, "Tablename differ : ")) made.Add(node->Text, "TABLE");
      // A server that holds one name for both pairs each of them with the held one: as if made.
      if (!DialectOf(copy.Dest_DB_Type).folds_bare_names_upper) {
        TTableName source;
        GetTableNamesOfConnection(*copy.SourceConnection, copy.SourceSchema, source);
        for (const auto& a : source)
          for (const auto& b : source)
            if (a->Entry() != b->Entry() &&
                copy.DestConnection->SameCatalogName(copy.DestConnection->CatalogNameOf(a->Entry()),
                                                     copy.DestConnection->CatalogNameOf(b->Entry())) &&
                made.IndexOf(a->Entry(), [](std::string_view h, std::string_view n) { return h == n; }) < 0) {
              made.Add(a->Entry(), "TABLE");
              break;
            }
      }
      // And the columns it adds to held tables (one that meets a held column is left with a note).
      std::map<std::string, std::vector<std::pair<std::string, std::string>>> added;
      for (const auto& table : Tree[drMissingColumns].Children)
        for (const auto& n : table->Children)
          if (n->Data && n->Data->NameTakenBy.empty() && Contains(n->Text, "Missing : "))
            added[table->Text].emplace_back(n->Data->SourceName.empty() ? n->Data->FieldName : n->Data->SourceName,
                                            n->Data->FieldName);
      // Every source table, held ones too: two that meet would both pair with one held table. On
      // Oracle a held table pairs only with the source's of its exact name (one in small letters
      // is written quoted): there the tables the script makes are judged.
      TTableName sourceTables;
      GetTableNamesOfConnection(*copy.SourceConnection, copy.SourceSchema, sourceTables);
      std::vector<std::string> allTables;
      for (const auto& e : sourceTables) allTables.push_back(e->Entry());
      const bool exactTables = DialectOf(copy.Dest_DB_Type).folds_bare_names_upper;
      TDB_XML shape(copy.SourceConnection, std::string(), std::string());
      if (const std::vector<std::string> meet =
              shape.LiveNamesThatMeet(*copy.DestConnection, copy.Dest_DB_Type, version, made, std::string(), true, added,
                                      exactTables ? nullptr : &allTables);
          !meet.empty())
        return failed(-1, TDB_XML::NamesMeetText(meet, "The source database"));
      std::vector<std::string> names;
      for (const auto& e : made) names.push_back(e->Entry());
      if (const std::vector<std::string> held = TDB_XML::NamesHeldByConstraints(*copy.DestConnection, copy.Dest_DB_Type, names);
          !held.empty())
        return failed(-1, TDB_XML::NamesHeldText(held));
    }
    if (!OutputFile.empty()) SaveScriptLines(script, OutputFile);
    return result;
  } catch (const std::exception& e) {
    NotifyHandledException();
    return failed(-1, e.what());
  }
}

}  // namespace lorvik
