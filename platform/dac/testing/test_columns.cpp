// The test server's columns and rows: column changes that must carry the values the rows hold
// (and are refused where the server refuses them for the values or objects there), and the
// statements that change rows.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <unordered_map>

#include "platform/dac/testing/test_server_state.h"
#include "platform/os/ascii.h"
#include "platform/os/calendar.h"
#include "platform/os/codepage.h"
#include "platform/os/guid.h"
#include "platform/os/number_text.h"
#include "platform/os/text_case.h"

namespace lorvik::dac {
namespace {

bool Is(const std::string& type, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return type == n; });
}
bool IsLob(const std::string& t) { return Is(t, {"CLOB", "NCLOB", "BLOB", "BFILE"}); }
bool IsText(const std::string& t) {
  return t.find("CHAR") != std::string::npos || Is(t, {"TEXT", "NTEXT", "CLOB", "NCLOB", "LONG", "XML"});
}
bool IsBinary(const std::string& t) {
  return Is(t, {"BINARY", "VARBINARY", "IMAGE", "RAW", "BLOB", "LONG RAW"});
}
bool IsInteger(const Column& c) {
  return Is(c.type, {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "BIT"}) ||
         (Is(c.type, {"NUMBER", "DECIMAL", "NUMERIC"}) && c.has_size && c.size > 0 && c.has_scale == false) ||
         (Is(c.type, {"NUMBER", "DECIMAL", "NUMERIC"}) && c.has_scale && c.scale == 0);
}
bool IsNational(const std::string& t) { return Is(t, {"NVARCHAR", "NCHAR", "NTEXT", "NVARCHAR2", "NCLOB", "NCHAR VARYING"}); }
bool IsNumeric(const std::string& t) {
  return Is(t, {"NUMBER", "DECIMAL", "NUMERIC", "FLOAT", "REAL", "MONEY", "SMALLMONEY", "DOUBLE PRECISION",
                "BINARY_FLOAT", "BINARY_DOUBLE"});
}

// Oracle changes a filled column's type only within these families (and DATE to TIMESTAMP).
std::string OracleFamily(const std::string& t) {
  if (Is(t, {"CHAR", "VARCHAR2", "VARCHAR", "NCHAR", "NVARCHAR2", "NCHAR VARYING"})) return "char";
  if (Is(t, {"NUMBER", "INTEGER", "INT", "SMALLINT", "DECIMAL", "NUMERIC", "FLOAT", "REAL", "DOUBLE PRECISION"}))
    return "number";
  if (t.rfind("TIMESTAMP", 0) == 0) return "timestamp";
  return t;
}

// Oracle's date formats: YYYY, RRRR, YY, RR, MM, MON, DD, HH24, HH, MI, SS and literal
// separators between them.
constexpr std::string_view kNlsDateFormat = "DD-MON-RR";
constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::string_view kDateFields[] = {"HH24", "YYYY", "RRRR", "MON", "YY", "RR", "MM", "DD", "HH", "MI", "SS"};

std::string_view DateField(std::string_view format, size_t at) {
  for (std::string_view f : kDateFields)
    if (os::StartsWithNoCase(format.substr(at), f)) return f;
  return {};
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string FormatOracleDate(DateTime dt, std::string_view format) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
  DecodeDateTime(dt, y, mo, d, h, mi, sec, ms);
  std::string out;
  for (size_t at = 0; at < format.size();) {
    const std::string_view f = DateField(format, at);
    if (f.empty()) {
      out += format[at++];
      continue;
    }
    at += f.size();
    if (f == "YYYY" || f == "RRRR") out += std::to_string(y);
    else if (f == "YY" || f == "RR") out += TwoDigits(y % 100);
    else if (f == "MM") out += TwoDigits(mo);
    else if (f == "MON") out += kMonths[mo - 1];
    else if (f == "DD") out += TwoDigits(d);
    else if (f == "HH24") out += TwoDigits(h);
    else if (f == "HH") out += TwoDigits(h % 12 == 0 ? 12 : h % 12);
    else if (f == "MI") out += TwoDigits(mi);
    else out += TwoDigits(sec);
  }
  return out;
}

// Oracle's answer to a text that TO_DATE or the session's format cannot read.
DacError OracleDateError(int code) {
  static constexpr std::pair<int, const char*> kTexts[] = {
      {1830, "date format picture ends before converting entire input string"},
      {1839, "date not valid for month specified"},
      {1840, "input value not long enough for date format"},
      {1841, "(full) year must be between -4713 and +9999, and not be 0"},
      {1843, "not a valid month"},
      {1847, "day of month must be between 1 and last day of month"},
      {1850, "hour must be between 0 and 23"},
      {1851, "minutes must be between 0 and 59"},
      {1852, "seconds must be between 0 and 59"},
      {1861, "literal does not match format string"},
  };
  const char* text = "literal does not match format string";
  for (const auto& [c, t] : kTexts)
    if (c == code) text = t;
  std::string number = std::to_string(code);
  number.insert(0, 5 - number.size(), '0');
  return DacError(ErrorKind::kOther, "ORA-" + number + ": " + text, code, "22008");
}

// The text read by format; 0, or the Oracle error number that refuses it. As Oracle reads it, a
// punctuation mark matches any other one, the format's fields after the end of the text are left
// at their first value ('2024-01-02' by 'YYYY-MM-DD HH24:MI:SS' is midnight), and where a field
// does not match Oracle tries its documented alternatives (RR as RRRR, MM as MON).
int ParseOracleDate(std::string_view text, std::string_view format, DateTime& out) {
  int y = 0, mo = 1, d = 1, h = 0, mi = 0, sec = 0;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  size_t pos = 0;
  auto number = [&](size_t max_digits, int& into) {
    size_t n = 0;
    into = 0;
    while (n < max_digits && pos < text.size() && os::IsAsciiDigit(text[pos])) into = into * 10 + (text[pos++] - '0'), ++n;
    return n > 0;
  };
  bool has_year = false;
  size_t read_to = 0;  // the end of the format's part the text reached
  for (size_t at = 0; at < format.size() && pos < text.size(); read_to = at) {
    const std::string_view f = DateField(format, at);
    if (f.empty()) {
      const char want = format[at];
      if (text[pos] != want && (os::IsAsciiAlnum(want) || os::IsAsciiAlnum(text[pos]))) return 1861;
      ++pos, ++at;
      continue;
    }
    at += f.size();
    bool ok = true;
    if (f == "YYYY" || f == "RRRR") {
      ok = number(4, y);
      has_year = true;
    } else if (f == "YY" || f == "RR") {
      // Where two digits do not match, Oracle tries YYYY and RRRR: a year of four digits is read whole.
      // (unless a number field follows at once, which takes the digits after the first two).
      ok = number(2, y);
      int rest = 0;
      const size_t more = pos;
      if (ok && (at >= format.size() || DateField(format, at).empty()) && number(2, rest)) {
        y = y * (pos - more == 1 ? 10 : 100) + rest;
      } else {
        y += y < 50 ? 2000 : 1900;
      }
      has_year = true;
    } else if (f == "MM" && pos < text.size() && !os::IsAsciiDigit(text[pos])) {
      // MM matches a month's name too, as MON does.
      ok = false;
      for (int m = 0; m < 12 && !ok; ++m)
        if (os::StartsWithNoCase(text.substr(pos), kMonths[m])) ok = true, mo = m + 1, pos += 3;
      if (!ok) return 1843;
    } else if (f == "MM") {
      ok = number(2, mo);
      if (ok && (mo < 1 || mo > 12)) return 1843;
    } else if (f == "MON") {
      ok = false;
      for (int m = 0; m < 12 && !ok; ++m)
        if (os::StartsWithNoCase(text.substr(pos), kMonths[m])) ok = true, mo = m + 1, pos += 3;
      if (!ok) return 1843;
    } else if (f == "DD") {
      ok = number(2, d);
      if (ok && (d < 1 || d > 31)) return 1847;
    } else if (f == "HH24" || f == "HH") {
      ok = number(2, h);
      if (ok && h > 23) return 1850;
    } else if (f == "MI") {
      ok = number(2, mi);
      if (ok && mi > 59) return 1851;
    } else {
      ok = number(2, sec);
      if (ok && sec > 59) return 1852;
    }
    if (!ok) return 1861;
  }
  if (pos < text.size()) return 1830;
  // A text that ends before the format's date (blanks only, '10' by DD-MON-RR) is too short; one
  // that ends before its time leaves the time at midnight.
  for (size_t at = 0; at < format.size(); ++at) {
    const std::string_view f = DateField(format, at);
    if (f.empty()) continue;
    if (f != "HH24" && f != "HH" && f != "MI" && f != "SS" && at >= read_to) return 1840;
    at += f.size() - 1;
  }
  if (has_year && y == 0) return 1841;
  if (!os::IsValidDate(y == 0 ? 2000 : y, mo, d)) return 1839;
  out = EncodeDateTime(y, mo, d, h, mi, sec);
  return 0;
}

std::string HexOf(const Bytes& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) out += kDigits[b >> 4], out += kDigits[b & 15];
  return out;
}

Bytes HexToRaw(const std::string& text) {
  auto digit = [](char c) { return os::IsAsciiDigit(c) ? c - '0' : (os::AsciiUpper(std::string(1, c))[0] - 'A' + 10); };
  if (text.size() % 2 != 0 || !std::all_of(text.begin(), text.end(), [](char c) { return os::IsAsciiHexDigit(c); }))
    throw DacError(ErrorKind::kOther, "ORA-01465: invalid hex number", 1465, "22023");
  Bytes out;
  for (size_t i = 0; i < text.size(); i += 2) out.push_back(static_cast<uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
  return out;
}

bool IsDate(const TestServerState& s, const std::string& t) {
  if (s.oracle) return t == "DATE" || t.rfind("TIMESTAMP", 0) == 0;
  return Is(t, {"DATETIME", "SMALLDATETIME", "DATE", "DATETIME2", "DATETIMEOFFSET"});
}

// SQL Server's families of types for its conversion rules.
enum class Family { kChar, kLongText, kBinary, kImage, kNumber, kDate, kGuid, kOther };

Family SqlServerFamily(const std::string& t) {
  if (Is(t, {"TEXT", "NTEXT"})) return Family::kLongText;
  if (t == "IMAGE") return Family::kImage;
  if (Is(t, {"BINARY", "VARBINARY"})) return Family::kBinary;
  if (t.find("CHAR") != std::string::npos) return Family::kChar;
  if (Is(t, {"DATETIME", "SMALLDATETIME", "DATE", "DATETIME2", "DATETIMEOFFSET", "TIME"})) return Family::kDate;
  if (t == "UNIQUEIDENTIFIER") return Family::kGuid;
  if (Is(t, {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "BIT"}) || IsNumeric(t)) return Family::kNumber;
  return Family::kOther;
}

// SQL Server's answer to a value of type `from` that goes into `to`: 0 when it converts, 206
// (operand type clash) where no conversion exists, 257 where only CONVERT or CAST converts, and
// for an explicit conversion (CAST, CONVERT) 529 where none exists.
int SqlServerConversion(const std::string& from, const std::string& to, bool explicit_call) {
  const Family f = SqlServerFamily(from), g = SqlServerFamily(to);
  if (f == Family::kOther || g == Family::kOther || f == g) return 0;
  const int none = explicit_call ? 529 : 206;
  // Pairs the chart parts from their families: a national text into IMAGE, bytes into FLOAT or
  // REAL, a number into or from the date types of version 10.
  auto later_date = [](const std::string& t) { return Is(t, {"DATE", "TIME", "DATETIME2", "DATETIMEOFFSET"}); };
  if ((f == Family::kChar && from[0] == 'N' && g == Family::kImage) || (f == Family::kBinary && Is(to, {"FLOAT", "REAL"})) ||
      (f == Family::kNumber && later_date(to)) || (later_date(from) && g == Family::kNumber))
    return none;
  // A time alone has no date, a date no time: neither converts into the other.
  if ((from == "TIME" && to == "DATE") || (from == "DATE" && to == "TIME")) return none;
  switch (f) {
    case Family::kChar:
      return !explicit_call && (g == Family::kBinary || g == Family::kImage) ? 257 : 0;
    case Family::kLongText:
      // TEXT and NTEXT convert into texts only; bytes need a text between.
      return g == Family::kChar ? 0 : none;
    case Family::kNumber:
      return g == Family::kLongText || g == Family::kImage || g == Family::kGuid ? none : 0;
    case Family::kDate:
      if (g == Family::kLongText || g == Family::kImage || g == Family::kGuid) return none;
      return !explicit_call && (g == Family::kNumber || g == Family::kBinary) ? 257 : 0;
    case Family::kBinary:
      return g == Family::kLongText ? none : 0;
    case Family::kImage:
      return g == Family::kBinary ? 0 : none;
    case Family::kGuid:
      return g == Family::kChar || g == Family::kBinary ? 0 : none;
    default:
      return 0;
  }
}

std::string SqlServerTypeName(const std::string& type, bool max) { return os::AsciiLower(type) + (max ? "(max)" : ""); }

DacError SqlServerConversionError(int code, const std::string& from, const std::string& to) {
  if (code == 257)
    return DacError(ErrorKind::kOther,
                    "Implicit conversion from data type " + from + " to " + to +
                        " is not allowed. Use the CONVERT function to run this query.",
                    257, "42000");
  if (code == 529)
    return DacError(ErrorKind::kOther, "Explicit conversion from data type " + from + " to " + to + " is not allowed.",
                    529, "42000");
  return DacError(ErrorKind::kOther, "Operand type clash: " + from + " is incompatible with " + to, 206, "22018");
}

// Oracle's families: a number, a date or a binary LOB goes into no text and no other family
// implicitly (ORA-00932); texts and numbers convert both ways.
std::string OracleKind(const std::string& t) {
  if (Is(t, {"BLOB", "LONG RAW", "BFILE"})) return "BLOB";
  if (t == "RAW") return "RAW";
  if (t == "DATE" || t.rfind("TIMESTAMP", 0) == 0) return "DATE";
  if (IsText(t)) return "CHAR";
  if (IsNumeric(t) || Is(t, {"INTEGER", "INT", "SMALLINT"})) return "NUMBER";
  return {};
}

void CheckImplicitConversion(const TestServerState& s, const std::string& from, const Column& col) {
  if (!s.oracle) {
    const int code = SqlServerConversion(from, col.type, false);
    if (code != 0)
      throw SqlServerConversionError(code, SqlServerTypeName(from, false),
                                     SqlServerTypeName(col.type, col.has_size && col.size == 0));
    return;
  }
  const std::string f = OracleKind(from), g = OracleKind(col.type);
  // A CLOB or NCLOB goes into texts and LOBs only: a number or date needs TO_CHAR first.
  if (Is(from, {"CLOB", "NCLOB"}) && (g == "NUMBER" || g == "DATE"))
    throw DacError(ErrorKind::kOther, "ORA-00932: inconsistent datatypes: expected " + g + " got " + from, 932, "42000");
  if (f.empty() || g.empty() || f == g) return;
  const bool converts = (f == "CHAR" && g != "BLOB") || (f == "NUMBER" && g == "CHAR") || (f == "DATE" && g == "CHAR") ||
                        (f == "RAW" && (g == "CHAR" || g == "BLOB")) || (f == "BLOB" && g == "RAW");
  if (!converts)
    throw DacError(ErrorKind::kOther, "ORA-00932: inconsistent datatypes: expected " + g + " got " + from, 932, "42000");
}

// Characters of a text value (UTF-8), bytes of a binary one.
size_t LengthOf(const Value& v) {
  if (v.type() == ValueType::kBlob) return v.AsBytes().size();
  const std::string s = v.AsString();
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

// CHAR and NCHAR hold a text padded with blanks to their length, on both servers (CHAR alone is
// CHAR(1)): what is read back, LENGTH and DATALENGTH count the blanks, and texts that differ only in
// them are one value. Oracle's CHAR counts bytes unless its length is given in characters.
Value BlankPadded(const Column& col, bool oracle, Value v) {
  if (!TestServerState::BlankPaddedType(col.type) || v.type() != ValueType::kText) return v;
  const size_t size = col.has_size && col.size > 0 ? static_cast<size_t>(col.size) : 1;
  std::string s = v.AsString();
  const size_t now = oracle && col.type == "CHAR" && !col.char_length ? s.size() : LengthOf(v);
  if (now < size) s.append(size - now, ' ');
  return Value(std::move(s));
}

// Precision (digits) a column of NUMBER, DECIMAL or INTEGER holds; 38 without one. A FLOAT's is
// in bits (126 without one, REAL's 63): its digits' worth.
int PrecisionOf(const Column& c) {
  if (c.type == "FLOAT" || c.type == "REAL" || c.type == "DOUBLE PRECISION") {
    const int bits = c.has_size && c.size > 0 ? c.size : c.type == "REAL" ? 63 : 126;
    return (bits * 30103 + 99999) / 100000;
  }
  return c.has_size && c.size > 0 ? c.size : 38;
}

// The name SQL Server gives the type of a text in its conversion messages: a parameter's is
// nvarchar.
std::string SqlServerTextType(const std::string& from) {
  return from.find("CHAR") != std::string::npos ? os::AsciiLower(from) : std::string("nvarchar");
}

// A time of day alone, H:MI[:SS[.fraction]] (the fraction kept to the millisecond), on the day
// SQL Server gives a time of no date, 1900-01-01.
std::optional<DateTime> TimeOfDayText(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 2) return std::nullopt;
  DateTime dt;
  if (!ParseDateTimeText("1900-01-01 " + (colon == 1 ? "0" + text : text), dt)) return std::nullopt;
  return dt;
}

// SQL Server's text into a date type: 241 when the text is no date, 242 when it names a day the
// calendar or the type lacks (DATETIME from 1753, SMALLDATETIME from 1900 to 2079-06-06). TIME
// takes a time of day alone, or the time of a date and time.
Value SqlServerDate(uint64_t version, std::string text, const std::string& to, const std::string& from) {
  if (to == "TIME")
    if (const std::optional<DateTime> t = TimeOfDayText(text)) return Value(*t);
  // The unseparated form yyyymmdd (a time may follow a blank) reads alike under every language.
  if (text.size() >= 8 && std::all_of(text.begin(), text.begin() + 8, [](char ch) { return os::IsAsciiDigit(ch); }) &&
      (text.size() == 8 || text[8] == ' '))
    text = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6);
  constexpr uint64_t kSqlServer2005 = 900000000;
  const DacError out_of_range =
      version < kSqlServer2005
          ? DacError(ErrorKind::kOther,
                     "The conversion of a char data type to a datetime data type resulted in an out-of-range datetime "
                     "value.",
                     242, "22007")
          : DacError(ErrorKind::kOther,
                     "The conversion of a " + SqlServerTextType(from) + " data type to a " + os::AsciiLower(to) +
                         " data type resulted in an out-of-range value.",
                     242, "22007");
  DateTime dt;
  if (!ParseDateTimeText(text, dt)) {
    // A date of the right form whose month or day does not exist is out of range, not malformed.
    std::string first_day = text;
    const size_t month = 5, sep = first_day.find_first_of("-/", month);
    if (first_day.size() > month && (first_day[4] == '-' || first_day[4] == '/') && sep != std::string::npos &&
        sep > month) {
      size_t day_end = sep + 1;
      while (day_end < first_day.size() && os::IsAsciiDigit(first_day[day_end])) ++day_end;
      first_day.replace(sep + 1, day_end - sep - 1, "01");
      first_day.replace(month, sep - month, "01");
      if (ParseDateTimeText(first_day, dt)) throw out_of_range;
    }
    throw DacError(ErrorKind::kOther, "Conversion failed when converting date and/or time from character string.", 241,
                   "22007");
  }
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
  DecodeDateTime(dt, y, mo, d, h, mi, sec, ms);
  const int day = y * 10000 + mo * 100 + d;
  if ((to == "DATETIME" && y < 1753) || (to == "SMALLDATETIME" && (y < 1900 || day > 20790606)) || y < 1)
    throw out_of_range;
  // DATETIME keeps 1/300 s and SMALLDATETIME minutes: a time rounded up past the type's last
  // instant is out of range too.
  const bool last_minute = h == 23 && mi == 59;
  if (to == "DATETIME" && day == 99991231 && last_minute && sec == 59 && ms >= 999) throw out_of_range;
  if (to == "SMALLDATETIME" && day == 20790606 && last_minute && sec * 1000 + ms >= 29999) throw out_of_range;
  return Value(dt);
}

// A text SQL Server converts into an exact number type (DECIMAL, NUMERIC): digits, a decimal point
// and an optional sign, no exponent (FLOAT and REAL take one).
bool ExactNumberText(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return std::count(text.begin(), text.end(), '.') <= 1 &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch == '.' || os::IsAsciiDigit(ch); }) &&
         os::ParseDouble(text).has_value();
}

// SQL Server's CONVERT or CAST of a text or number into a number type: an integer type takes an
// integer text only (245) and cuts a number's fraction; BIT takes 'TRUE' and 'FALSE' and makes any
// other number 1; DECIMAL and NUMERIC take a number text without an exponent, FLOAT and REAL any
// (8114). A value beyond the type is 248 for a text, 8115 for a number.
Value SqlServerNumber(const Value& v, const std::string& from, const std::string& to, uint64_t version) {
  if (v.IsNull()) return v;
  constexpr uint64_t kSqlServer2005 = 900000000;
  const bool integer = Is(to, {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "BIT"});
  const std::string target = to == "INTEGER" ? "int" : os::AsciiLower(to);
  const bool text = v.type() == ValueType::kText;
  const std::string written = text ? v.AsString() : std::string();
  // Spaces only: a tab or line end beside the digits is no number.
  const std::string trimmed(os::TrimSpaces(written));
  const std::string text_type = SqlServerTextType(from);
  if (to == "BIT") {
    if (text && (os::EqualsNoCase(trimmed, "TRUE") || os::EqualsNoCase(trimmed, "FALSE")))
      return Value(int64_t{os::EqualsNoCase(trimmed, "TRUE") ? 1 : 0});
  }
  double number = 0;
  if (v.type() == ValueType::kBlob) {
    // Bytes into an integer: the low bytes the type holds, most significant first, as two's
    // complement (as a value stored into such a column).
    const Bytes bytes = v.AsBytes();
    const size_t width = to == "TINYINT" || to == "BIT" ? 1 : to == "SMALLINT" ? 2 : to == "BIGINT" ? 8 : 4;
    uint64_t bits = 0;
    for (size_t i = bytes.size() > width ? bytes.size() - width : 0; i < bytes.size(); ++i) bits = (bits << 8) | bytes[i];
    int64_t n = static_cast<int64_t>(bits);
    if (width < 8 && to != "TINYINT" && to != "BIT" && (bits >> (width * 8 - 1)) != 0) n -= int64_t{1} << (width * 8);
    return Value(to == "BIT" ? int64_t{n != 0 ? 1 : 0} : n);
  }
  if (v.type() == ValueType::kDateTime) {
    // DATETIME and SMALLDATETIME count days from 1900-01-01, their time a fraction of a day; an
    // integer type takes the nearest day (unconfirmed: the rounding).
    number = v.AsDateTime().days - 2.0;
    if (integer) number = std::round(number);
  } else if (text) {
    const std::optional<int64_t> whole = os::ReadInt64(trimmed);
    const std::optional<double> any = os::ParseDouble(trimmed);
    if (integer && !whole)
      throw DacError(ErrorKind::kOther,
                     version >= kSqlServer2005
                         ? "Conversion failed when converting the " + text_type + " value '" + written +
                               "' to data type " + target + "."
                         : "Syntax error converting the " + text_type + " value '" + written +
                               "' to a column of data type " + target + ".",
                     245, "22018");
    if (!any || (!Is(to, {"FLOAT", "REAL"}) && !ExactNumberText(trimmed)))
      throw DacError(ErrorKind::kOther,
                     "Error converting data type " + text_type + " to " +
                         (Is(to, {"FLOAT", "REAL"}) ? target : std::string("numeric")) + ".",
                     8114, "22018");
    if (integer && to != "BIT") {
      const int64_t n = *whole;
      const int64_t least = to == "TINYINT" ? 0 : to == "SMALLINT" ? -32768 : to == "BIGINT" ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int32_t>::min();
      const int64_t most = to == "TINYINT" ? 255 : to == "SMALLINT" ? 32767 : to == "BIGINT" ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int32_t>::max();
      if (n < least || n > most)
        throw DacError(ErrorKind::kOther,
                       "The conversion of the " + text_type + " value '" + written + "' overflowed an " +
                           (to == "SMALLINT" ? "INT2" : to == "TINYINT" ? "INT1" : target) + " column.",
                       248, "22003");
      return Value(n);
    }
    number = *any;
  } else {
    number = v.AsFloat();
  }
  if (to == "BIT") return Value(int64_t{number != 0 ? 1 : 0});
  if (!integer) return Value(number);
  const double cut = std::trunc(number);
  const double least = to == "TINYINT" ? 0.0 : to == "SMALLINT" ? -32768.0 : to == "BIGINT" ? -9223372036854775808.0 : -2147483648.0;
  const double most = to == "TINYINT" ? 255.0 : to == "SMALLINT" ? 32767.0 : to == "BIGINT" ? 9223372036854775807.0 : 2147483647.0;
  if (cut < least || cut > most)
    throw DacError(ErrorKind::kOther, "Arithmetic overflow error converting expression to data type " + target + ".", 8115,
                   "22003");
  return Value(static_cast<int64_t>(cut));
}

// A number's text at `scale` places after the point: rounded half away from zero, or cut toward
// zero. nullopt when it has no more places than that, or is no plain decimal text.
std::optional<std::string> AtScale(const std::string& text, size_t scale, bool cut) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t from = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const size_t point = text.find('.', from);
  if (point == std::string::npos) return std::nullopt;
  const std::string whole = text.substr(from, point - from), places = text.substr(point + 1);
  auto digits_only = [](const std::string& d) { return std::all_of(d.begin(), d.end(), os::IsAsciiDigit); };
  if (!digits_only(whole) || !digits_only(places) || places.size() <= scale) return std::nullopt;
  std::string digits = whole + places.substr(0, scale);
  if (!cut && places[scale] >= '5') {
    size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0) digits.insert(0, "1");
    else ++digits[k - 1];
  }
  std::string int_part = digits.substr(0, digits.size() - scale);
  int_part.erase(0, std::min(int_part.find_first_not_of('0'), int_part.empty() ? 0 : int_part.size() - 1));
  if (int_part.empty()) int_part = "0";
  std::string out = int_part + (scale > 0 ? "." + digits.substr(digits.size() - scale) : "");
  const bool zero = out.find_first_not_of("0.") == std::string::npos;
  return negative && !zero ? "-" + out : out;
}

// Oracle's NUMBER holds the value, not the literal: no zero ends its fraction (1.50 is 1.5).
Value WithoutTrailingZeros(const Value& number) {
  if (number.type() != ValueType::kDecimal) return number;
  std::string text = number.AsString();
  if (text.find('.') == std::string::npos || text.find_first_of("eE") != std::string::npos) return number;
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  if (text.find_first_not_of("+-0") == std::string::npos) return Value(int64_t{0});
  if (const auto whole = os::ReadInt64(text)) return Value(*whole);
  return Value(Decimal{text});
}

// sp_rename's @objname as SQL Server reads it: a multi-part name, each part bare or delimited by
// brackets or double quotes (the closing character doubled inside). Empty on a form it refuses.
std::vector<std::string> RenameObjectParts(const std::string& text) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      parts.emplace_back();
    } else if ((c == '[' || c == '"') && parts.back().empty()) {
      const char close = c == '[' ? ']' : '"';
      for (++i;; ++i) {
        if (i >= text.size()) return {};
        if (text[i] == close && (i + 1 >= text.size() || text[i + 1] != close)) break;
        if (text[i] == close) ++i;
        parts.back() += text[i];
      }
      if (i + 1 < text.size() && text[i + 1] != '.') return {};
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

namespace test_server {

// SQL Server's LIKE reads every blank of the pattern, and passes over the trailing blanks of a
// text that is not national (a VARCHAR, a CHAR's padding).
bool ColumnLike(const std::string& text, const std::string& type, const std::string& pattern, bool oracle,
                const std::optional<std::string>& escape) {
  if (ServerLike(text, pattern, oracle, escape)) return true;
  if (oracle || !IsText(type) || IsNational(type)) return false;
  const size_t end = text.find_last_not_of(' ') + 1;
  return end != text.size() && ServerLike(text.substr(0, end), pattern, oracle, escape);
}

}  // namespace test_server

int TestServerState::CompareAsServer(const Value& a, const Value& b, bool padded) const {
  if (oracle && !padded) return CompareValues(a, b);
  auto unpadded = [](const Value& v) {
    if (v.type() != ValueType::kText) return v;
    std::string text = v.AsString();
    text.erase(text.find_last_not_of(' ') + 1);
    return Value(std::move(text));
  };
  return CompareValues(unpadded(a), unpadded(b), !oracle);
}

Value TestServerState::AtColumnScale(const Column& col, const Value& given, const std::string& from) const {
  if (given.type() != ValueType::kFloat && given.type() != ValueType::kDecimal) return given;
  // A point with no digit after it ("5." as Oracle reads it) keeps no place.
  Value number = given;
  if (const std::string written = given.AsString(); given.type() == ValueType::kDecimal && written.size() > 1 && written.back() == '.') {
    const std::string whole = written.substr(0, written.size() - 1);
    if (const auto n = os::ReadInt64(whole)) number = Value(*n);
    else number = Value(Decimal{whole});
  }
  const std::string& t = col.type;
  // SQL Server cuts a number into an integer type (a MONEY it rounds); both round into a scale.
  const bool sql_server_integer = !oracle && Is(t, {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT"});
  const bool cut = sql_server_integer && !Is(from, {"MONEY", "SMALLMONEY"});
  const bool oracle_integer = oracle && Is(t, {"INT", "INTEGER", "SMALLINT"});
  // MONEY and SMALLMONEY keep four places, rounded (10.3496847 is 10.3497).
  const bool money = !oracle && Is(t, {"MONEY", "SMALLMONEY"});
  const bool scaled = (Is(t, {"NUMBER", "DECIMAL", "NUMERIC", "DEC"}) && (col.has_size || !oracle)) || money;
  if (!sql_server_integer && !oracle_integer && !scaled) return number;
  const int scale = money ? 4 : scaled && col.has_scale ? col.scale : 0;
  if (scale < 0) return number;
  auto text = AtScale(number.AsString(), static_cast<size_t>(scale), cut);
  if (!text) return number;
  if (text->find('.') == std::string::npos)
    if (const auto whole = os::ReadInt64(*text)) return Value(*whole);
  return Value(Decimal{*text});
}

DacError TestServerState::DuplicateColumn(const std::string& table, const std::string& name, bool in_create) const {
  if (oracle)
    return in_create ? DacError(ErrorKind::kObjectExists, "ORA-00957: duplicate column name", 957, "42S21")
                     : DacError(ErrorKind::kObjectExists, "ORA-01430: column being added already exists in table",
                                1430, "42S21");
  return DacError(ErrorKind::kObjectExists,
                  "Column names in each table must be unique. Column name '" + name + "' in table '" + table +
                      "' is specified more than once.",
                  2705, "42S21");
}

DacError TestServerState::MissingColumn(const Table& table, const std::string& name, const std::string& clause) const {
  if (oracle) return DacError(ErrorKind::kObjectMissing, "ORA-00904: \"" + name + "\": invalid identifier", 904, "42S22");
  return DacError(ErrorKind::kObjectMissing,
                  "ALTER TABLE " + clause + " failed because column '" + name + "' does not exist in table '" +
                      table.name + "'.",
                  4924, "42S22");
}

Value TestServerState::DefaultValue(const Column& col) const {
  if (!col.has_default) return Value::Null();
  std::string text(os::Trim(col.default_text));
  while (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = std::string(os::Trim(text.substr(1, text.size() - 2)));
  std::vector<Token> tokens = Tokenize(text);
  if (tokens.size() == 2 && tokens[0].kind == Token::kWord && os::EqualsNoCase(tokens[0].text, "N")) tokens.erase(tokens.begin());
  if (tokens.size() == 1 && tokens[0].kind == Token::kString) return Value(tokens[0].text);
  const bool minus = tokens.size() == 2 && tokens[0].text == "-";
  if (tokens.size() == 1 + (minus ? 1 : 0) && tokens.back().kind == Token::kNumber) {
    const std::string number = (minus ? "-" : "") + tokens.back().text;
    if (auto i = os::ReadInt64(number)) return Value(*i);
    return Value(Decimal{number});
  }
  return Value::Null();  // NULL, or a function the server runs (GETDATE(), SYSDATE, seq.NEXTVAL)
}

// A default as the column stores it: Oracle reads a text default as any text it converts
// implicitly (a DATE by NLS_DATE_FORMAT, a RAW as hexadecimal digits).
Value TestServerState::StoredDefault(const Table& table, const Column& col) const {
  const Value v = DefaultValue(col);
  return StoreAs(table, col, v, oracle && v.type() == ValueType::kText ? "VARCHAR2" : "");
}

size_t TestServerState::StoredLength(const Column& col, const Value& v) const {
  if (oracle && !col.char_length && v.type() != ValueType::kBlob && Is(col.type, {"VARCHAR2", "VARCHAR", "CHAR"}))
    return v.AsString().size();
  return LengthOf(v);
}

// SQL Server writes a number or a DATETIME into binary as the bytes of its type, most
// significant first (an INT 4, a SMALLINT 2, a FLOAT 8); a DATETIME is its days from 1900-01-01
// and its 1/300 s from midnight, 4 bytes each, a SMALLDATETIME its days and minutes, 2 each.
Bytes SqlServerBytesOf(const Value& v, const std::string& from) {
  auto big_endian = [](uint64_t bits, size_t width) {
    Bytes out(width);
    for (size_t i = 0; i < width; ++i) out[width - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    return out;
  };
  if (v.type() == ValueType::kDateTime && Is(from, {"DATETIME", "SMALLDATETIME"})) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    DecodeDateTime(v.AsDateTime(), y, mo, d, h, mi, sec, ms);
    const auto days = static_cast<int64_t>(std::llround(EncodeDateTime(y, mo, d).days - EncodeDateTime(1900, 1, 1).days));
    if (from == "SMALLDATETIME") return big_endian((static_cast<uint64_t>(days) << 16) | static_cast<uint64_t>(h * 60 + mi), 4);
    const int64_t ticks = (h * 3600 + mi * 60 + sec) * int64_t{300} + (ms * 3 + 5) / 10;
    return big_endian((static_cast<uint64_t>(days) << 32) | static_cast<uint32_t>(ticks), 8);
  }
  if (v.type() == ValueType::kInt || v.type() == ValueType::kBool) {
    const size_t width = Is(from, {"TINYINT", "BIT"}) ? 1 : from == "SMALLINT" ? 2 : from == "BIGINT" ? 8 : 4;
    const int64_t n = v.AsInt64();
    // A literal beyond an INT is a NUMERIC to SQL Server, whose bytes are no plain integer.
    if (width == 4 && (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()))
      throw TestServerState::NotModelled("the bytes of the number " + std::to_string(n));
    return big_endian(static_cast<uint64_t>(n), width);
  }
  if (v.type() == ValueType::kFloat && Is(from, {"FLOAT", "REAL"})) {
    if (from == "REAL") return big_endian(std::bit_cast<uint32_t>(static_cast<float>(v.AsFloat())), 4);
    return big_endian(std::bit_cast<uint64_t>(v.AsFloat()), 8);
  }
  throw TestServerState::NotModelled("the bytes of a " + (from.empty() ? std::string("value") : from));
}

// SQL Server reads bytes into a DATETIME or SMALLDATETIME by the layout above, padded with zeros
// on the left; bytes that are no such date are refused.
DateTime SqlServerDateOfBytes(const Bytes& bytes, const std::string& to) {
  const size_t width = to == "SMALLDATETIME" ? 4 : 8;
  if (bytes.size() > width) throw TestServerState::NotModelled("more bytes than a " + to + " holds");
  uint64_t bits = 0;
  for (uint8_t b : bytes) bits = (bits << 8) | b;
  const uint64_t half = width * 4;
  const uint64_t low = bits & ((uint64_t{1} << half) - 1);
  int64_t days = static_cast<int64_t>(bits >> half);
  if (width == 8 && days >= (int64_t{1} << 31)) days -= int64_t{1} << 32;
  const bool fits = to == "SMALLDATETIME" ? days <= 65378 && low < 1440
                                          : days >= -53690 && days <= 2958463 && low < 25920000;
  if (!fits)
    throw DacError(ErrorKind::kOther,
                   "Arithmetic overflow error converting expression to data type " + os::AsciiLower(to) + ".", 8115,
                   "22003");
  const double base = EncodeDateTime(1900, 1, 1).days + static_cast<double>(days);
  if (to == "SMALLDATETIME") return DateTime{base + static_cast<double>(low) / 1440.0};
  // A DATETIME keeps whole milliseconds of its 1/300 s.
  const int64_t ms = (static_cast<int64_t>(low) * 10 + 1) / 3;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, msec = 0;
  DecodeDateTime(DateTime{base}, y, mo, d, h, mi, sec, msec);
  return EncodeDateTime(y, mo, d, static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                        static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
}

Value TestServerState::StoreAs(const Table& table, const Column& col, const Value& v, const std::string& from) const {
  if (v.IsNull()) return v;
  // Oracle holds a text of no characters as NULL, in whichever column it goes.
  if (oracle && v.type() == ValueType::kText && v.AsString().empty()) return Value::Null();
  const std::string& t = col.type;
  auto conversion = [&](const char* sql_server_type, int code) {
    const std::string text = v.AsString();
    return oracle ? DacError(ErrorKind::kOther, "ORA-01722: invalid number", 1722, "42000")
                  : DacError(ErrorKind::kOther,
                             code == 245 ? "Conversion failed when converting the nvarchar value '" + text +
                                               "' to data type " + sql_server_type + "."
                                         : "Error converting data type nvarchar to " + std::string(sql_server_type) + ".",
                             code, "22018");
  };
  // A text or bytes longer than the column's length is refused, not cut.
  auto fitting = [&](Value s) {
    if (col.has_size && col.size > 0 && StoredLength(col, s) > static_cast<size_t>(col.size)) {
      throw oracle ? DacError(ErrorKind::kOther,
                              "ORA-12899: value too large for column \"" + schema + "\".\"" + table.name + "\".\"" +
                                  col.name + "\" (actual: " + std::to_string(StoredLength(col, s)) +
                                  ", maximum: " + std::to_string(col.size) + ")",
                              12899, "72000")
                   : DacError(ErrorKind::kOther, "String or binary data would be truncated.", 8152, "22001");
    }
    return s;
  };
  if (IsText(t)) {
    std::string text;
    if (v.type() == ValueType::kBlob) {
      const Bytes bytes = v.AsBytes();  // one value: both ends of the same buffer
      // Oracle gives a RAW's text as its hexadecimal digits (RAWTOHEX).
      text = oracle && Is(from, {"RAW"}) ? HexOf(bytes) : std::string(bytes.begin(), bytes.end());
    } else if (oracle && v.type() == ValueType::kDateTime && !from.empty()) {
      text = FormatOracleDate(v.AsDateTime(), kNlsDateFormat);  // the session's NLS_DATE_FORMAT
    } else if (auto styled = oracle || from.empty() ? std::nullopt : SqlServerStyledText(from, v, 0, version)) {
      text = *styled;  // a date, FLOAT or MONEY in style 0, as an implicit conversion writes it
    } else {
      text = v.AsString();
      // A national text stored into CHAR, VARCHAR or TEXT passes the code page (1252 here): a
      // character it lacks becomes '?', as in CONVERT.
      if (!oracle && v.type() == ValueType::kText && IsNational(from) && !IsNational(t) && t != "XML")
        text = os::CodePageToUtf8(os::Utf8ToCodePage(text, 1252), 1252);
    }
    if (oracle && text.empty()) return Value::Null();
    return BlankPadded(col, oracle, fitting(Value(text)));
  }
  if (IsBinary(t)) {
    if (v.type() == ValueType::kBlob) return fitting(v);
    if (!oracle && v.type() != ValueType::kText) {
      // Cut or padded on the left, never refused for its length.
      Bytes bytes = SqlServerBytesOf(v, from.empty() && v.type() == ValueType::kInt ? std::string("INT") : from);
      if (col.has_size && col.size > 0 && bytes.size() > static_cast<size_t>(col.size))
        bytes.erase(bytes.begin(), bytes.end() - col.size);
      if (t == "BINARY" && col.has_size && bytes.size() < static_cast<size_t>(col.size))
        bytes.insert(bytes.begin(), static_cast<size_t>(col.size) - bytes.size(), uint8_t{0});
      return Value(bytes);
    }
    const std::string s = v.AsString();
    // Oracle reads a text into a RAW as hexadecimal digits (HEXTORAW).
    if (oracle && !from.empty()) return fitting(Value(HexToRaw(s)));
    return fitting(Value(Bytes(s.begin(), s.end())));
  }
  if (!oracle && t == "TIME") {
    // A time of day, written as the server writes it, to the millisecond here; an empty text is
    // midnight, as for the other date types.
    DateTime dt{};
    if (v.type() == ValueType::kDateTime) dt = v.AsDateTime();
    else if (const std::string text(os::Trim(v.AsString())); !text.empty())
      dt = SqlServerDate(version, text, t, from.empty() ? std::string("NVARCHAR") : from).AsDateTime();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    DecodeDateTime(dt, y, mo, d, h, mi, sec, ms);
    const std::string clock = FormatDateTimeText(EncodeDateTime(1900, 1, 1, h, mi, sec, ms));
    return Value(clock.substr(11));
  }
  if (IsDate(*this, t)) {
    // The column keeps the date in its own precision.
    auto kept = [&](DateTime dt) { return Value(StoredDate(oracle, t, dt)); };
    if (v.type() == ValueType::kDateTime) return kept(v.AsDateTime());
    if (!oracle && v.type() == ValueType::kBlob) {
      if (!Is(t, {"DATETIME", "SMALLDATETIME"})) throw NotModelled("bytes into a " + t);
      return kept(SqlServerDateOfBytes(v.AsBytes(), t));
    }
    const std::string text(os::Trim(v.AsString()));
    DateTime dt;
    if (oracle && !from.empty()) {
      // Implicit conversion follows NLS_DATE_FORMAT (DD-MON-RR) and nothing else.
      if (const int code = ParseOracleDate(text, kNlsDateFormat, dt)) throw OracleDateError(code);
      return kept(dt);
    }
    if (v.type() != ValueType::kText) return v;
    // A time alone becomes that time of 1900-01-01.
    if (!oracle && from == "TIME") return kept(SqlServerDate(version, "1900-01-01 " + text, t, "NVARCHAR").AsDateTime());
    if (!oracle) return kept(SqlServerDate(version, text, t, from).AsDateTime());
    if (!ParseDateTimeText(text, dt))
      throw DacError(ErrorKind::kOther, "ORA-01861: literal does not match format string", 1861, "22008");
    return kept(dt);
  }
  if (!oracle && t == "UNIQUEIDENTIFIER" && v.type() == ValueType::kText) {
    // The form 8-4-4-4-12, or in braces; a longer text is cut to 36 characters; any other is 8169.
    std::string g = v.AsString();
    const size_t blank = g.find_last_not_of(' ');
    if (g.size() >= 38 && g[0] == '{' && blank == 37 && g[37] == '}') g = g.substr(1, 36);
    g = g.substr(0, 36);
    bool ok = g.size() == 36;
    for (size_t i = 0; ok && i < 36; ++i)
      ok = i == 8 || i == 13 || i == 18 || i == 23 ? g[i] == '-' : os::IsAsciiHexDigit(g[i]);
    constexpr uint64_t kSqlServer2005 = 900000000;
    if (!ok)
      throw DacError(ErrorKind::kOther,
                     std::string(version >= kSqlServer2005 ? "Conversion failed when converting"
                                                           : "Syntax error converting") +
                         " from a character string to uniqueidentifier.",
                     8169, "22018");
    return Value(os::AsciiUpper(g));
  }
  if (IsInteger(col) || IsNumeric(t)) {
    const bool text_value = v.type() == ValueType::kText;
    Value number;
    if (v.type() == ValueType::kInt || v.type() == ValueType::kBool) {
      number = Value(v.AsInt64());
    } else if (!oracle && v.type() == ValueType::kBlob && IsInteger(col)) {
      // SQL Server reads a binary value into an integer type by its bytes, most significant
      // first, keeping the low bytes the type holds, as two's complement.
      const Bytes bytes = v.AsBytes();
      const size_t width = t == "TINYINT" ? 1 : t == "SMALLINT" ? 2 : t == "BIGINT" ? 8 : 4;
      uint64_t bits = 0;
      for (size_t i = bytes.size() > width ? bytes.size() - width : 0; i < bytes.size(); ++i)
        bits = (bits << 8) | bytes[i];
      int64_t n = static_cast<int64_t>(bits);
      if (width < 8 && t != "TINYINT" && (bits >> (width * 8 - 1)) != 0) n -= int64_t{1} << (width * 8);
      number = Value(n);
    } else if (v.type() == ValueType::kFloat || v.type() == ValueType::kDecimal) {
      number = v;
    } else {
      // SQL Server passes over spaces only around a number; Oracle over any blank.
      const std::string text(oracle ? os::Trim(v.AsString()) : os::TrimSpaces(v.AsString()));
      const std::optional<double> any = os::ParseDouble(text);
      // MONEY reads texts of its own (currency symbols, group separators).
      if (!oracle && Is(t, {"MONEY", "SMALLMONEY"}) && !os::ReadInt64(text) && !ExactNumberText(text))
        throw NotModelled("a text into " + t + " that is no plain decimal: " + text);
      if (auto i = os::ReadInt64(text)) number = Value(*i);
      // A text with an exponent holds a number of its own: FLOAT and REAL (and Oracle's NUMBER)
      // keep that number; SQL Server's DECIMAL and NUMERIC take digits and a point only.
      else if (any && (Is(t, {"FLOAT", "REAL"}) || (oracle && !ExactNumberText(text)))) number = Value(*any);
      // Oracle takes a decimal text into an integer column (rounding it); SQL Server refuses it for int.
      else if (any && (oracle || (!IsInteger(col) && ExactNumberText(text)))) number = Value(Decimal{text});
      else throw IsInteger(col)                  ? conversion(os::AsciiLower(t).c_str(), 245)
                 : Is(t, {"FLOAT", "REAL"}) ? conversion(os::AsciiLower(t).c_str(), 8114)
                                            : conversion("numeric", 8114);
    }
    number = AtColumnScale(col, number, from);
    if (oracle) number = WithoutTrailingZeros(number);
    CheckNumberFits(col, number, text_value ? SqlServerTextType(from) : std::string());
    // REAL, FLOAT(1) to FLOAT(24) and BINARY_FLOAT keep a single-precision number.
    const bool single = oracle ? t == "BINARY_FLOAT"
                               : t == "REAL" || (t == "FLOAT" && col.has_size && col.size > 0 && col.size <= 24);
    if (single) number = Value(static_cast<double>(static_cast<float>(number.AsFloat())));
    return number;
  }
  return v;
}

void TestServerState::CheckNumberFits(const Column& col, const Value& number, const std::string& text_type) const {
  const std::string& t = col.type;
  // The most a column holds: SQL Server's integer types by their bytes, a NUMBER, DECIMAL or
  // NUMERIC by its digits before the point.
  double most = 0;
  bool integer_type = false;
  if (!oracle && Is(t, {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT"})) {
    integer_type = true;
    most = t == "SMALLINT" ? 32767.0 : t == "TINYINT" ? 255.0 : t == "BIGINT" ? 9223372036854775807.0 : 2147483647.0;
  } else if (Is(t, {"NUMBER", "DECIMAL", "NUMERIC", "DEC"}) && (col.has_size || !oracle)) {
    const int precision = col.has_size && col.size > 0 ? col.size : oracle ? 38 : 18;
    most = std::pow(10.0, precision - col.scale);
  } else {
    return;
  }
  double x = number.AsFloat();
  if (!integer_type) x = std::round(x * std::pow(10.0, col.scale)) / std::pow(10.0, col.scale);
  const double least = integer_type ? (t == "TINYINT" ? 0.0 : -most - 1) : -most;
  const bool fits = integer_type ? x >= least && x <= most : x > least && x < most;
  if (fits) return;
  if (oracle)
    throw DacError(ErrorKind::kOther, "ORA-01438: value larger than specified precision allowed for this column", 1438,
                   "22003");
  const std::string type = integer_type ? os::AsciiLower(t == "INTEGER" ? "INT" : t) : std::string("numeric");
  // An integer constant beyond SMALLINT or TINYINT is its own error, naming the value.
  if (text_type.empty() && (t == "SMALLINT" || t == "TINYINT") && number.type() == ValueType::kInt)
    throw DacError(ErrorKind::kOther,
                   "Arithmetic overflow error for data type " + type + ", value = " + number.AsString() + ".", 220,
                   "22003");
  if (integer_type && !text_type.empty())  // the storage names: INT2 a smallint, INT1 a tinyint
    throw DacError(ErrorKind::kOther,
                   "The conversion of the " + text_type + " value '" + number.AsString() + "' overflowed an " +
                       (t == "SMALLINT" ? "INT2" : t == "TINYINT" ? "INT1" : type) + " column.",
                   248, "22003");
  throw DacError(ErrorKind::kOther,
                 "Arithmetic overflow error converting " + (text_type.empty() ? std::string("expression") : text_type) +
                     " to data type " + type + ".",
                 8115, "22003");
}

namespace {

std::string Joined(const std::vector<Value>& key) {
  std::string out;
  for (const Value& v : key) out += (out.empty() ? "" : ", ") + (v.IsNull() ? std::string("<NULL>") : v.AsString());
  return out;
}

}  // namespace

void TestServerState::CheckIndexColumns(const Table& table, const std::vector<std::string>& columns,
                                        bool constraint) const {
  for (const std::string& name : columns) {
    const int at = ColumnIndex(table, name);
    if (at < 0) {
      if (oracle) throw InvalidColumn(name);
      throw DacError(ErrorKind::kObjectMissing,
                     "Column name '" + name + "' does not exist in the target table or view." +
                         (constraint ? "\nCould not create constraint or index. See previous errors." : ""),
                     1911, "42S22");
    }
    // A column named twice, in whatever spelling reaches it.
    if (std::count_if(columns.begin(), columns.end(), [&](const std::string& n) { return ColumnIndex(table, n) == at; }) > 1)
      throw oracle ? DacError(ErrorKind::kObjectExists, "ORA-00957: duplicate column name", 957, "42S21")
                   : DacError(ErrorKind::kOther,
                              "Cannot use duplicate column names in index. Column name '" + name +
                                  "' listed more than once." +
                                  (constraint ? "\nCould not create constraint or index. See previous errors." : ""),
                              1909, "42000");
    const Column& col = table.columns[static_cast<size_t>(at)];
    if (oracle) {
      // A key or unique constraint is refused as such, before any index is thought of.
      if (IsLob(col.type))
        throw constraint ? DacError(ErrorKind::kOther, "ORA-02329: column of datatype LOB cannot be unique or a primary key",
                                    2329, "42000")
                         : DacError(ErrorKind::kOther, "ORA-02327: cannot create index on expression with datatype LOB",
                                    2327, "42000");
      if (col.type == "LONG" || col.type == "LONG RAW")
        throw constraint ? DacError(ErrorKind::kOther, "ORA-02269: key column cannot be of LONG datatype", 2269, "42000")
                         : DacError(ErrorKind::kOther, "ORA-00997: illegal use of LONG datatype", 997, "42000");
    } else if (Is(col.type, {"TEXT", "NTEXT", "IMAGE", "XML"}) || (Is(col.type, {"VARCHAR", "NVARCHAR", "VARBINARY"}) && col.has_size && col.size == 0)) {
      throw DacError(ErrorKind::kOther,
                     "Column '" + col.name + "' in table '" + table.name +
                         "' is of a type that is invalid for use as a key column in an index.",
                     1919, "42000");
    }
  }
}

namespace {

// The rows' values of these columns; nullopt for a row the index leaves out (Oracle: all NULL).
std::vector<std::optional<std::vector<Value>>> KeysOf(const TestServerState& s, const Table& table,
                                                      const std::vector<std::string>& columns,
                                                      const std::vector<std::vector<Value>>& rows) {
  std::vector<size_t> at;
  for (const std::string& c : columns) {
    const int i = s.ColumnIndex(table, c);
    if (i < 0) return {};
    at.push_back(static_cast<size_t>(i));
  }
  std::vector<std::optional<std::vector<Value>>> keys;
  for (const auto& row : rows) {
    std::vector<Value> key;
    bool all_null = true;
    for (size_t i : at) {
      key.push_back(row[i]);
      all_null = all_null && row[i].IsNull();
    }
    keys.push_back(s.oracle && all_null ? std::nullopt : std::optional(std::move(key)));
  }
  return keys;
}

// Keys compare as the server compares values (padded: the columns Oracle compares blank-padded);
// NULLs are equal in an index.
bool SameKey(const TestServerState& s, const std::vector<Value>& a, const std::vector<Value>& b,
             const std::vector<bool>& padded) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].IsNull() != b[i].IsNull()) return false;
    if (!a[i].IsNull() && s.CompareAsServer(a[i], b[i], padded[i]) != 0) return false;
  }
  return true;
}

std::vector<bool> PaddedColumns(const TestServerState& s, const Table& table, const std::vector<std::string>& columns) {
  std::vector<bool> padded;
  for (const std::string& c : columns) {
    const int i = s.ColumnIndex(table, c);
    padded.push_back(i >= 0 && TestServerState::BlankPaddedType(table.columns[static_cast<size_t>(i)].type));
  }
  return padded;
}

}  // namespace

void TestServerState::CheckNoDuplicates(const Table& table, const std::vector<std::string>& columns,
                                        const std::string& name, const char* what) const {
  const auto keys = KeysOf(*this, table, columns, table.rows);
  const std::vector<bool> padded = PaddedColumns(*this, table, columns);
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = i + 1; j < keys.size(); ++j) {
      if (!keys[i] || !keys[j] || !SameKey(*this, *keys[i], *keys[j], padded)) continue;
      if (!oracle)
        throw DacError(ErrorKind::kConstraintViolated,
                       "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object "
                       "name '" + schema + "." + table.name + "' and the index name '" + name +
                           "'. The duplicate key value is (" + Joined(*keys[i]) + ").",
                       1505, "23000");
      const std::string what_text(what);
      if (what_text == "INDEX")
        throw DacError(ErrorKind::kConstraintViolated, "ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found",
                       1452, "23000");
      throw what_text == "PRIMARY KEY"
          ? DacError(ErrorKind::kConstraintViolated,
                     "ORA-02437: cannot validate (" + schema + "." + name + ") - primary key violated", 2437, "23000")
          : DacError(ErrorKind::kConstraintViolated,
                     "ORA-02299: cannot validate (" + schema + "." + name + ") - duplicate keys found", 2299, "23000");
    }
}

namespace {

// FNV-1a over the bytes, ASCII letters lowered when asked.
size_t KeyTextHash(std::string_view text, bool lower) {
  uint64_t h = 14695981039346656037ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(lower ? os::AsciiLowerChar(c) : c);
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

}  // namespace

void TestServerState::CheckUniqueRows(const Table& table, const std::vector<std::vector<Value>>& rows,
                                      size_t first) const {
  auto check = [&](const std::vector<std::string>& columns, const std::string& name, const char* what) {
    // Compared in the rows, not copied out of them: each INSERT judges its row against all before.
    std::vector<size_t> at;
    for (const std::string& c : columns) {
      const int i = ColumnIndex(table, c);
      if (i < 0) return;
      at.push_back(static_cast<size_t>(i));
    }
    const std::vector<bool> padded = PaddedColumns(*this, table, columns);
    const auto indexed = [&](const std::vector<Value>& row) {
      return !oracle || std::any_of(at.begin(), at.end(), [&](size_t k) { return !row[k].IsNull(); });
    };
    const auto same = [&](const std::vector<Value>& a, const std::vector<Value>& b) {
      for (size_t k = 0; k < at.size(); ++k) {
        const Value& x = a[at[k]];
        const Value& y = b[at[k]];
        if (x.IsNull() != y.IsNull() || (!x.IsNull() && CompareAsServer(x, y, padded[k]) != 0)) return false;
      }
      return true;
    };
    // Rows go into buckets by a hash that rows the comparison calls equal share; a row whose
    // value may compare across kinds (a text that reads as a number, NaN) is compared with all.
    // An INSERT's rows are judged in the table: the buckets of the rows before them are kept.
    UniqueIndex scratch;
    UniqueIndex* kept = &scratch;
    size_t start = 0;
    if (&rows == &table.rows) {
      auto it = std::find_if(unique_indexes.begin(), unique_indexes.end(), [&](const UniqueIndex& u) {
        return u.table == table.name && u.name == name && u.at == at && u.padded == padded;
      });
      if (it == unique_indexes.end()) it = unique_indexes.emplace(unique_indexes.end());
      kept = &*it;
      if (kept->columns == table.columns.size() && kept->rows == first) {
        start = first;
      } else {
        *kept = UniqueIndex{table.name, name, at, padded, table.columns.size(), 0, {}, {}};
      }
    }
    auto& buckets = kept->buckets;
    auto& loose = kept->loose;
    const auto hashed = [&](const std::vector<Value>& row) -> std::optional<size_t> {
      size_t h = 0;
      for (size_t k : at) {
        const Value& v = row[k];
        size_t part = 0x9e3779b9;
        if (v.type() == ValueType::kText || v.type() == ValueType::kGuid) {
          std::string written;
          const std::string* text = v.Get<std::string>();
          if (text == nullptr) text = &(written = v.AsString());
          std::string_view t(*text);
          if (std::any_of(t.begin(), t.end(), os::IsAsciiDigit) && os::ParseDouble(os::Trim(t))) return std::nullopt;
          t = t.substr(0, t.find_last_not_of(' ') + 1);
          // An ASCII text hashes as its folded form does, so "k" meets the Kelvin sign's fold.
          const bool ascii = std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
          if (oracle) {
            part = KeyTextHash(t, false);
          } else if (ascii) {
            part = KeyTextHash(t, true);
          } else {
            part = KeyTextHash(os::FoldCase(t), false);
          }
        } else if (v.type() == ValueType::kBlob) {
          part = std::hash<std::string>()(v.AsString()) + 1;
        } else if (!v.IsNull()) {
          double d = 0;
          try {
            d = v.AsFloat();
          } catch (const DacError&) {
            return std::nullopt;
          }
          if (std::isnan(d)) return std::nullopt;
          part = std::hash<double>()(d == 0 ? 0.0 : d) + 2;
        }
        h = h * 1000003 ^ part;
      }
      return h;
    };
    for (size_t j = start; j < rows.size(); ++j) {
      kept->rows = j + 1;
      if (!indexed(rows[j])) continue;
      const std::optional<size_t> h = hashed(rows[j]);
      bool dup = false;
      if (j >= first) {
        const auto hit = [&](size_t i) { return same(rows[i], rows[j]); };
        if (!h) {
          for (size_t i = 0; i < j && !dup; ++i) dup = indexed(rows[i]) && hit(i);
        } else {
          dup = std::any_of(loose.begin(), loose.end(), hit);
          if (const auto b = buckets.find(*h); !dup && b != buckets.end())
            dup = std::any_of(b->second.begin(), b->second.end(), hit);
        }
      }
      if (h)
        buckets[*h].push_back(j);
      else
        loose.push_back(j);
      if (dup) {
        std::vector<Value> key;
        for (size_t k : at) key.push_back(rows[j][k]);
        if (oracle)
          throw DacError(ErrorKind::kConstraintViolated, "ORA-00001: unique constraint (" + schema + "." + name + ") violated",
                         1, "23000");
        if (std::string(what) == "INDEX")
          throw DacError(ErrorKind::kConstraintViolated,
                         "Cannot insert duplicate key row in object '" + schema + "." + table.name +
                             "' with unique index '" + name + "'. The duplicate key value is (" + Joined(key) + ").",
                         2601, "23000");
        throw DacError(ErrorKind::kConstraintViolated,
                       "Violation of " + std::string(what) + " constraint '" + name +
                           "'. Cannot insert duplicate key in object '" + schema + "." + table.name +
                           "'. The duplicate key value is (" + Joined(key) + ").",
                       2627, "23000");
      }
    }
  };
  if (!table.pk_columns.empty()) check(table.pk_columns, table.pk_name, "PRIMARY KEY");
  for (const Index& index : table.indexes) {
    if (!index.unique) continue;
    std::vector<std::string> columns;
    for (const auto& [name, desc] : index.columns) columns.push_back(name);
    check(columns, index.name, index.constraint ? "UNIQUE KEY" : "INDEX");
  }
}

namespace {

// The type a foreign key compares: SQL Server's and Oracle's synonyms as one name.
std::string KeyType(const TestServerState& s, const std::string& t) {
  if (s.oracle) {
    if (Is(t, {"INTEGER", "INT", "SMALLINT", "DECIMAL", "NUMERIC"})) return "NUMBER";
    if (t == "VARCHAR") return "VARCHAR2";
    return t;
  }
  if (t == "INTEGER") return "INT";
  if (t == "DEC") return "DECIMAL";
  return t;
}

}  // namespace

std::vector<std::pair<const Table*, const ForeignKey*>> TestServerState::Referencing(
    const Table& table, const std::vector<std::string>& key) const {
  std::vector<std::pair<const Table*, const ForeignKey*>> out;
  if (key.empty()) return out;
  auto add = [&](const Table& other, const ForeignKey& fk) {
    const std::vector<std::string>& ref = fk.ref_columns.empty() ? table.pk_columns : fk.ref_columns;
    if (SameColumnSet(ref, key)) out.emplace_back(&other, &fk);
  };
  for (const Table& other : tables)
    for (const ForeignKey& fk : other.fks)
      if (fk.ref_schema.empty() ? SameName(fk.ref_table, table.name) : ReferencedTable(fk) == &table) add(other, fk);
  // Another schema's foreign key references it by its schema's name.
  for (const auto& [owner, held] : other_schemas)
    for (const Table& other : held)
      for (const ForeignKey& fk : other.fks)
        if (!fk.ref_schema.empty() && ReferencedTable(fk) == &table) add(other, fk);
  return out;
}

void TestServerState::CheckForeignKey(const Table& table, const ForeignKey& fk) const {
  const Table* ref = SameName(fk.ref_table, table.name) ? &table : nullptr;
  for (const Table& t : tables)
    if (ref == nullptr && fk.ref_schema.empty() && SameName(t.name, fk.ref_table)) ref = &t;
  if (ref == nullptr && !fk.ref_schema.empty())
    ref = ReferencedTable(fk);
  if (ref == nullptr)
    throw oracle ? Missing("table", fk.ref_table)
                 : DacError(ErrorKind::kObjectMissing,
                            "Foreign key '" + fk.name + "' references invalid table '" + fk.ref_table + "'.", 1767,
                            "42S02");
  const std::vector<std::string>& ref_columns = fk.ref_columns.empty() ? ref->pk_columns : fk.ref_columns;
  if (ref_columns.size() != fk.columns.size() && !ref_columns.empty())
    throw oracle ? DacError(ErrorKind::kOther, "ORA-02256: number of referencing columns must match referenced columns",
                            2256, "42000")
                 : DacError(ErrorKind::kOther,
                            "Number of referencing columns in foreign key differs from number of referenced columns, "
                            "table '" + table.name + "'.",
                            8139, "42000");
  for (const std::string& name : fk.columns)
    if (ColumnIndex(table, name) < 0)
      throw oracle ? InvalidColumn(name)
                   : DacError(ErrorKind::kObjectMissing,
                              "Foreign key '" + fk.name + "' references invalid column '" + name +
                                  "' in referencing table '" + table.name + "'.",
                              1769, "42000");
  for (const std::string& name : ref_columns)
    if (ColumnIndex(*ref, name) < 0)
      throw oracle ? InvalidColumn(name)
                   : DacError(ErrorKind::kObjectMissing,
                              "Foreign key '" + fk.name + "' references invalid column '" + name +
                                  "' in referenced table '" + ref->name + "'.",
                              1770, "42000");
  bool keyed = SameColumnSet(ref_columns, ref->pk_columns);
  for (const Index& i : ref->indexes) {
    if (!i.unique || (oracle && !i.constraint)) continue;  // Oracle: a key constraint, not a unique index
    std::vector<std::string> cols;
    for (const auto& [name, desc] : i.columns) cols.push_back(name);
    keyed = keyed || SameColumnSet(ref_columns, cols);
  }
  if (!keyed)
    throw oracle ? DacError(ErrorKind::kOther, "ORA-02270: no matching unique or primary key for this column-list",
                            2270, "42000")
                 : DacError(ErrorKind::kOther,
                            "There are no primary or candidate keys in the referenced table '" + ref->name +
                                "' that match the referencing column list in the foreign key '" + fk.name + "'.",
                            1776, "42000");
  for (size_t k = 0; k < fk.columns.size(); ++k) {
    const int a = ColumnIndex(table, fk.columns[k]), b = ColumnIndex(*ref, ref_columns[k]);
    if (a < 0 || b < 0) continue;
    const Column& from = table.columns[static_cast<size_t>(a)];
    const Column& to = ref->columns[static_cast<size_t>(b)];
    if (KeyType(*this, from.type) != KeyType(*this, to.type))
      throw oracle ? DacError(ErrorKind::kOther, "ORA-02267: column type incompatible with referenced column type", 2267,
                              "42000")
                   : DacError(ErrorKind::kOther,
                              "Column '" + ref->name + "." + to.name + "' is not the same data type as referencing column '" +
                                  table.name + "." + from.name + "' in foreign key '" + fk.name + "'.",
                              1778, "42000");
    if (!oracle && (from.size != to.size || from.scale != to.scale))
      throw DacError(ErrorKind::kOther,
                     "Column '" + ref->name + "." + to.name + "' is not the same length or scale as referencing column '" +
                         table.name + "." + from.name + "' in foreign key '" + fk.name +
                         "'. Columns participating in a foreign key relationship must be defined with the same length "
                         "and scale.",
                     1753, "42000");
  }
}

namespace {

std::vector<size_t> Positions(const TestServerState& s, const Table& table, const std::vector<std::string>& names) {
  std::vector<size_t> at;
  for (const std::string& n : names) {
    const int i = s.ColumnIndex(table, n);
    if (i < 0) return {};
    at.push_back(static_cast<size_t>(i));
  }
  return at;
}

// The row holds values in all these columns, equal to those of a row of parents in theirs.
bool FindsParent(const TestServerState& s, const std::vector<Value>& row, const std::vector<size_t>& at,
                 const std::vector<std::vector<Value>>& parents, const std::vector<size_t>& parent_at) {
  return std::any_of(parents.begin(), parents.end(), [&](const std::vector<Value>& p) {
    for (size_t k = 0; k < at.size(); ++k) {
      if (p[parent_at[k]].IsNull() || s.CompareAsServer(row[at[k]], p[parent_at[k]]) != 0) return false;
    }
    return true;
  });
}

bool AnyNull(const std::vector<Value>& row, const std::vector<size_t>& at) {
  return std::any_of(at.begin(), at.end(), [&](size_t i) { return row[i].IsNull(); });
}

}  // namespace

void TestServerState::CheckParentRows(const Table& table, const std::vector<std::vector<Value>>& rows,
                                      const std::string& statement, const ForeignKey* only,
                                      const std::vector<bool>* judged) const {
  for (const ForeignKey& fk : table.fks) {
    if (only != nullptr ? &fk != only : fk.disabled) continue;
    const bool self = SameName(fk.ref_table, table.name);
    const Table* ref = self ? &table : nullptr;
    for (const Table& t : tables)
      if (ref == nullptr && SameName(t.name, fk.ref_table)) ref = &t;
    if (ref == nullptr) continue;
    const std::vector<std::string>& ref_columns = fk.ref_columns.empty() ? ref->pk_columns : fk.ref_columns;
    const std::vector<size_t> at = Positions(*this, table, fk.columns), ref_at = Positions(*this, *ref, ref_columns);
    if (at.empty() || at.size() != ref_at.size()) continue;
    const auto& parents = self ? rows : ref->rows;
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto& row = rows[r];
      if ((judged != nullptr && !(*judged)[r]) || AnyNull(row, at) || FindsParent(*this, row, at, parents, ref_at)) continue;
      if (oracle)
        throw statement == "ALTER TABLE"
            ? DacError(ErrorKind::kConstraintViolated,
                       "ORA-02298: cannot validate (" + schema + "." + fk.name + ") - parent keys not found", 2298,
                       "23000")
            : DacError(ErrorKind::kConstraintViolated,
                       "ORA-02291: integrity constraint (" + schema + "." + fk.name + ") violated - parent key not found",
                       2291, "23000");
      const std::string column =
          ref_columns.size() == 1 ? ", column '" + ref->columns[ref_at[0]].name + "'" : std::string();
      throw DacError(ErrorKind::kConstraintViolated,
                     "The " + statement + " statement conflicted with the FOREIGN KEY constraint \"" + fk.name +
                         "\". The conflict occurred in database \"" + catalog + "\", table \"" + schema + "." +
                         ref->name + "\"" + column + ".",
                     547, "23000");
    }
  }
}

void TestServerState::CheckChildRows(const Table& table, const std::vector<std::vector<Value>>& rows, bool deleting,
                                     const std::vector<std::vector<Value>>* before) {
  for (Table& child : tables) {
    for (const ForeignKey& fk : child.fks) {
      if (fk.disabled || !SameName(fk.ref_table, table.name)) continue;
      const bool self = &child == &table;
      const std::vector<std::string>& ref_columns = fk.ref_columns.empty() ? table.pk_columns : fk.ref_columns;
      const std::vector<size_t> at = Positions(*this, child, fk.columns), ref_at = Positions(*this, table, ref_columns);
      if (at.empty() || at.size() != ref_at.size()) continue;
      const int rule = deleting ? fk.delete_rule : fk.update_rule;
      std::vector<std::vector<Value>> kept;
      for (auto& row : self ? rows : child.rows) {
        if (AnyNull(row, at) || FindsParent(*this, row, at, rows, ref_at)) {
          kept.push_back(row);
          continue;
        }
        if (deleting && !self && rule == frCascade) continue;  // the child row goes with its parent
        // SET NULL and SET DEFAULT: the child row loses its key, or takes its columns' defaults
        // (NULL without one), which must find a parent of their own.
        auto orphaned = [&](std::vector<Value> orphan) -> bool {
          for (size_t i : at) orphan[i] = rule == frSetNull ? Value::Null() : StoredDefault(child, child.columns[i]);
          if (!AnyNull(orphan, at) && !FindsParent(*this, orphan, at, rows, ref_at)) return false;
          kept.push_back(std::move(orphan));
          return true;
        };
        if (deleting && !self && (rule == frSetNull || rule == frSetDefault) && orphaned(row)) continue;
        // An updated key: the child row follows its parent's new key (ON UPDATE CASCADE), or loses
        // it (SET NULL, SET DEFAULT).
        if (!deleting && !self && before != nullptr && before->size() == rows.size() &&
            (rule == frCascade || rule == frSetNull || rule == frSetDefault)) {
          size_t parent = 0;
          while (parent < before->size() && !FindsParent(*this, row, at, {(*before)[parent]}, ref_at)) ++parent;
          if (parent < before->size() && rule != frCascade && orphaned(row)) continue;
          if (parent < before->size() && rule == frCascade) {
            std::vector<Value> moved = row;
            for (size_t k = 0; k < at.size(); ++k) moved[at[k]] = rows[parent][ref_at[k]];
            kept.push_back(std::move(moved));
            continue;
          }
        }
        if (oracle)
          throw DacError(ErrorKind::kConstraintViolated,
                         "ORA-02292: integrity constraint (" + schema + "." + fk.name + ") violated - child record found",
                         2292, "23000");
        const std::string column = fk.columns.size() == 1 ? ", column '" + child.columns[at[0]].name + "'" : std::string();
        throw DacError(ErrorKind::kConstraintViolated,
                       std::string("The ") + (deleting ? "DELETE" : "UPDATE") +
                           " statement conflicted with the REFERENCE constraint \"" + fk.name +
                           "\". The conflict occurred in database \"" + catalog + "\", table \"" + schema + "." +
                           child.name + "\"" + column + ".",
                       547, "23000");
      }
      if (!self && kept.size() != child.rows.size()) CheckChildRows(child, kept, true);
      else if (!self && !deleting && kept != child.rows) CheckChildRows(child, kept, false, &child.rows);
      if (!self) child.rows = std::move(kept);
    }
  }
}

void TestServerState::RenameColumn(Table& table, const std::string& from, const std::string& to) {
  const int at = ColumnIndex(table, from);
  if (at < 0) {
    throw oracle ? InvalidColumn(from)
                 : DacError(ErrorKind::kObjectMissing,
                            "Either the parameter @objname is ambiguous or the claimed @objtype (COLUMN) is wrong.",
                            15248, "42000");
  }
  if (ColumnIndex(table, to) >= 0 && !SameName(from, to)) {
    throw oracle ? DacError(ErrorKind::kObjectExists, "ORA-00957: duplicate column name", 957, "42S21")
                 : DacError(ErrorKind::kObjectExists,
                            "Error: The new name '" + to +
                                "' is already in use as a COLUMN name and would cause a duplicate that is not permitted.",
                            15335, "42000");
  }
  const std::string old = table.columns[static_cast<size_t>(at)].name;
  auto follow = [&](std::string& name) {
    if (SameName(name, old)) name = to;
  };
  table.columns[static_cast<size_t>(at)].name = to;
  RenameInChecks(table, old, to);
  for (auto& k : table.pk_columns) follow(k);
  for (Index& i : table.indexes)
    for (auto& [name, desc] : i.columns) follow(name);
  for (ForeignKey& fk : table.fks)
    for (auto& name : fk.columns) follow(name);
  for (Table& other : tables)
    for (ForeignKey& fk : other.fks)
      if (SameName(fk.ref_table, table.name))
        for (auto& name : fk.ref_columns) follow(name);
}

void TestServerState::RenameTable(const std::string& from, const std::string& to) {
  Table* table = FindTable(from);
  if (table == nullptr) {
    throw oracle ? DacError(ErrorKind::kObjectMissing, "ORA-04043: object " + from + " does not exist", 4043, "42S02")
                 : DacError(ErrorKind::kObjectMissing,
                            "No item by the name of '" + from + "' could be found in the current database '" +
                                catalog + "', given that @itemtype was input as '(null)'.",
                            15225, "42000");
  }
  if (!SameName(from, to) && NameInUse(to)) {
    if (oracle) throw Exists(to);
    throw DacError(ErrorKind::kObjectExists,
                   "Error: The new name '" + to +
                       "' is already in use as a object name and would cause a duplicate that is not permitted.",
                   15335, "42000");
  }
  const std::string old = table->name;
  table->name = to;
  for (Table& other : tables)
    for (ForeignKey& fk : other.fks)
      if (SameName(fk.ref_table, old)) fk.ref_table = to;
  for (Trigger& t : triggers)
    if (SameName(t.table, old)) t.table = to;
}

void TestServerState::DropColumn(Table& table, const std::string& name, bool cascade_constraints) {
  const int at = ColumnIndex(table, name);
  if (at < 0) throw MissingColumn(table, name, "DROP COLUMN");
  const std::string column = table.columns[static_cast<size_t>(at)].name;
  if (oracle) RefuseVirtualDependents(table, column);
  if (table.columns.size() == 1) {
    throw oracle ? DacError(ErrorKind::kOther, "ORA-12983: cannot drop all columns in a table", 12983, "42000")
                 : DacError(ErrorKind::kOther,
                            "ALTER TABLE DROP COLUMN failed because '" + column + "' is the only data column in table '" +
                                table.name + "'. A table must have at least one data column.",
                            4923, "42000");
  }
  auto uses = [&](const std::vector<std::string>& cols) {
    return std::any_of(cols.begin(), cols.end(), [&](const std::string& c) { return SameName(c, column); });
  };
  auto index_uses = [&](const Index& i) {
    return std::any_of(i.columns.begin(), i.columns.end(), [&](const auto& c) { return SameName(c.first, column); });
  };
  // Foreign keys of any table that reference this column of this table.
  auto references = [&](const ForeignKey& fk) {
    if (!SameName(fk.ref_table, table.name)) return false;
    return fk.ref_columns.empty() ? uses(table.pk_columns) : uses(fk.ref_columns);
  };
  if (!oracle) {
    // SQL Server drops no object with a column: every key, index, foreign key and default on it
    // is in the way (error 5074, then 4922).
    std::string objects;
    auto object = [&](const char* what, const std::string& n) {
      objects += std::string("The ") + what + " '" + n + "' is dependent on column '" + column + "'.\n";
    };
    if (uses(table.pk_columns)) object("object", table.pk_name);
    for (const Index& i : table.indexes)
      if (index_uses(i)) object(i.constraint ? "object" : "index", i.name);
    for (const ForeignKey& fk : table.fks)
      if (uses(fk.columns)) object("object", fk.name);
    for (const Table& other : tables)
      for (const ForeignKey& fk : other.fks)
        if (&other != &table && references(fk) && !uses(table.pk_columns)) object("object", fk.name);
    const Column& col = table.columns[static_cast<size_t>(at)];
    if (col.has_default) object("object", col.default_name);
    objects += CheckDependents(table, column);
    if (!objects.empty())
      throw DacError(ErrorKind::kOther,
                     objects + "ALTER TABLE DROP COLUMN " + column +
                         " failed because one or more objects access this column.",
                     5074, "42000");
  } else {
    // Oracle drops the column's indexes and its own constraints with it; a key other tables
    // reference (the primary key or a unique one), or a constraint over more columns, only with
    // CASCADE CONSTRAINTS.
    bool referenced = false;
    for (const Table& other : tables)
      for (const ForeignKey& fk : other.fks)
        if (references(fk) && !(&other == &table && uses(fk.columns))) referenced = true;
    if (referenced && !cascade_constraints)
      throw DacError(ErrorKind::kOther, "ORA-12992: cannot drop parent key column", 12992, "42000");
    bool multi = uses(table.pk_columns) && table.pk_columns.size() > 1;
    for (const Index& i : table.indexes)
      if (i.constraint && index_uses(i) && i.columns.size() > 1) multi = true;
    for (const ForeignKey& fk : table.fks)
      if (uses(fk.columns) && fk.columns.size() > 1) multi = true;
    auto check_uses = [&](const CheckConstraint& k) { return uses(k.columns); };
    for (const CheckConstraint& k : table.checks)
      if (check_uses(k) && k.columns.size() > 1) multi = true;
    if (multi && !cascade_constraints)
      throw DacError(ErrorKind::kOther, "ORA-12991: column is referenced in a multi-column constraint", 12991, "42000");
    std::erase_if(table.checks, check_uses);
    for (Table& other : tables)
      std::erase_if(other.fks, [&](const ForeignKey& fk) { return &other != &table && references(fk); });
    if (uses(table.pk_columns)) {
      table.pk_name.clear();
      table.pk_columns.clear();
      table.pk_tablespace.clear();
    }
    std::erase_if(table.indexes, index_uses);
    std::erase_if(table.fks, [&](const ForeignKey& fk) { return uses(fk.columns) || references(fk); });
  }
  table.columns.erase(table.columns.begin() + at);
  for (auto& row : table.rows) row.erase(row.begin() + at);
}

void TestServerState::ModifyOracleColumn(Table& table, Column& existing, const Column& col) {
  const size_t at = static_cast<size_t>(ColumnIndex(table, existing.name));
  const bool filled = std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& r) { return !r[at].IsNull(); });
  if (col.has_type) {
    const std::string& from = existing.type;
    const std::string& to = col.type;
    if (to != from || col.size != existing.size || col.scale != existing.scale)
      RefuseVirtualDependents(table, existing.name);
    // Only LONG and LONG RAW become LOBs in place; a LOB becomes nothing else.
    if (IsLob(to) && to != from && !(from == "LONG" && Is(to, {"CLOB", "NCLOB"})) && !(from == "LONG RAW" && to == "BLOB"))
      throw DacError(ErrorKind::kOther, "ORA-22858: invalid alteration of datatype", 22858, "42000");
    if (IsLob(from) && to != from)
      throw DacError(ErrorKind::kOther, "ORA-22859: invalid modification of columns", 22859, "42000");
    // LONG becomes a CLOB, LONG RAW a BLOB, with the values in place.
    const bool long_to_lob = (from == "LONG" && Is(to, {"CLOB", "NCLOB"})) || (from == "LONG RAW" && to == "BLOB");
    if (filled && !long_to_lob) {
      const std::string f = OracleFamily(from), g = OracleFamily(to);
      if (f != g && !(from == "DATE" && g == "timestamp"))
        throw DacError(ErrorKind::kOther, "ORA-01439: column to be modified must be empty to change datatype", 1439,
                       "42000");
      if (f == "number" && (PrecisionOf(col) < PrecisionOf(existing) || col.scale < existing.scale))
        throw DacError(ErrorKind::kOther, "ORA-01440: column to be modified must be empty to decrease precision or scale",
                       1440, "42000");
      for (const auto& row : table.rows)
        if (col.has_size && col.size > 0 && !row[at].IsNull() && !IsNumeric(to) && !IsInteger(col) &&
            StoredLength(col, row[at]) > static_cast<size_t>(col.size))
          throw DacError(ErrorKind::kOther, "ORA-01441: cannot decrease column length because some value is too big",
                         1441, "42000");
    }
    Column changed = existing;
    changed.type = col.type;
    changed.has_size = col.has_size;
    changed.size = col.size;
    changed.has_scale = col.has_scale;
    changed.scale = col.scale;
    for (auto& row : table.rows) row[at] = StoreAs(table, changed, row[at]);
    existing = changed;
  }
  if (col.null_given) {
    const bool in_key = std::any_of(table.pk_columns.begin(), table.pk_columns.end(),
                                    [&](const std::string& k) { return SameName(k, existing.name); });
    if (col.not_null == existing.not_null || (!col.not_null && in_key)) {
      throw col.not_null
          ? DacError(ErrorKind::kOther, "ORA-01442: column to be modified to NOT NULL is already NOT NULL", 1442, "42000")
          : DacError(ErrorKind::kOther, "ORA-01451: column to be modified to NULL cannot be modified to NULL", 1451,
                     "42000");
    }
    if (col.not_null && std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& r) { return r[at].IsNull(); }))
      throw DacError(ErrorKind::kOther, "ORA-02296: cannot enable (" + schema + ".) - null values found", 2296, "23000");
    existing.not_null = col.not_null;
    existing.key_not_null = false;
  }
  if (col.has_default) {
    existing.has_default = true;
    existing.default_text = col.default_text;
  }
}

void TestServerState::AlterSqlServerColumn(Table& table, Column& existing, Column col) {
  const size_t at = static_cast<size_t>(ColumnIndex(table, existing.name));
  const std::string column = existing.name;
  if (!existing.computed.empty())
    throw DacError(ErrorKind::kOther, "Cannot alter column '" + column + "' because it is 'COMPUTED'.", 4928, "42000");
  // SQL Server 2000 alters no text, ntext, image or timestamp column.
  constexpr uint64_t kSqlServer2005 = 900000000;
  // From 2005 a TEXT or NTEXT column becomes only VARCHAR(MAX), NVARCHAR(MAX) or XML, an IMAGE
  // column only VARBINARY(MAX).
  const bool max = col.has_size && col.size == 0;
  const bool large_kept = Is(existing.type, {"TEXT", "NTEXT"})
                              ? col.type == "XML" || (max && Is(col.type, {"VARCHAR", "NVARCHAR"}))
                              : existing.type != "IMAGE" || (max && col.type == "VARBINARY");
  if ((version < kSqlServer2005 && Is(existing.type, {"TEXT", "NTEXT", "IMAGE", "TIMESTAMP"})) ||
      (existing.type != col.type && (!large_kept || existing.type == "TIMESTAMP")))
    throw DacError(ErrorKind::kOther,
                   "Cannot alter column '" + column + "' because it is '" + os::AsciiLower(existing.type) + "'.", 4928,
                   "42000");
  const bool same_type = existing.type == col.type;
  const bool same_size = same_type && existing.size == col.size && existing.scale == col.scale &&
                         existing.has_size == col.has_size;
  // A variable-length column may grow under an index or UNIQUE constraint; a default allows a
  // new length, precision or scale of the same type.
  // (MAX) is no key type: a column under an index does not become one.
  const bool grows = same_type && Is(col.type, {"VARCHAR", "NVARCHAR", "VARBINARY"}) && col.size != 0 &&
                     existing.size != 0 && col.size >= existing.size;
  auto uses = [&](const std::vector<std::string>& cols) {
    return std::any_of(cols.begin(), cols.end(), [&](const std::string& c) { return SameName(c, column); });
  };
  std::string objects;
  auto object = [&](const char* what, const std::string& n) {
    objects += std::string("The ") + what + " '" + n + "' is dependent on column '" + column + "'.\n";
  };
  // A key's column takes no ALTER COLUMN at all, not even to the type it has.
  if (uses(table.pk_columns)) object("object", table.pk_name);
  // A CHECK allows a new length of a variable-length column, nothing else.
  const bool nullability = col.not_null != existing.not_null;
  const bool new_length = same_type && Is(col.type, {"VARCHAR", "NVARCHAR", "VARBINARY"}) && col.size != 0 &&
                          existing.size != 0 && col.size != existing.size && !nullability;
  objects += CheckDependents(table, column, !new_length);
  // A foreign key, UNIQUE constraint or index takes no change of its column's nullability either;
  // only a VARCHAR, NVARCHAR or VARBINARY that keeps or grows its length under an index or UNIQUE
  // constraint does.
  if (!same_size || nullability) {
    for (const ForeignKey& fk : table.fks)
      if (uses(fk.columns)) object("object", fk.name);
    for (const Index& i : table.indexes)
      if (!grows && std::any_of(i.columns.begin(), i.columns.end(), [&](const auto& c) { return SameName(c.first, column); }))
        object(i.constraint ? "object" : "index", i.name);
    if (existing.has_default && !same_type) object("object", existing.default_name);
  }
  if (!objects.empty())
    throw DacError(ErrorKind::kOther,
                   objects + "ALTER TABLE ALTER COLUMN " + column + " failed because one or more objects access this column.",
                   5074, "42000");
  if (col.not_null && std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& r) { return r[at].IsNull(); }))
    throw DacError(ErrorKind::kConstraintViolated,
                   "Cannot insert the value NULL into column '" + column + "', table '" + catalog + "." + schema + "." +
                       table.name + "'; column does not allow nulls. UPDATE fails.",
                   515, "23000");
  // SQL Server's ALTER COLUMN gives type and nullability; the default is a constraint of its
  // own and stays.
  col.identity = existing.identity;
  col.identity_seed = existing.identity_seed;
  col.identity_increment = existing.identity_increment;
  col.identity_last = existing.identity_last;
  col.has_default = existing.has_default;
  col.default_text = existing.default_text;
  col.default_name = existing.default_name;
  col.default_id = existing.default_id;
  // The old type must convert into the new one implicitly, with rows or without.
  if (existing.type != col.type) CheckImplicitConversion(*this, existing.type, col);
  for (auto& row : table.rows) row[at] = StoreAs(table, col, row[at], existing.type);
  // ALTER COLUMN gives a type, never a name: only sp_rename renames.
  col.name = existing.name;
  existing = col;
}

}  // namespace lorvik::dac

// ---- rows

namespace lorvik::dac {
namespace {

// A value of a row statement: a literal, a parameter, a column of the row, a call that converts
// another value, or something this server does not compute. type is the server's type of the
// value (a column's, a literal's, a conversion's), empty for a parameter or NULL.
struct Expr {
  enum Kind { kConst, kColumn, kCall, kUnknown };
  Expr() = default;
  explicit Expr(Kind k, Value v = Value(), size_t at = 0) : kind(k), value(std::move(v)), column(at) {}
  Kind kind = kUnknown;
  Value value;
  size_t column = 0;
  std::string type;
  std::shared_ptr<const Expr> arg;                  // kCall: the value it converts
  std::function<Value(const Value&)> fn;            // kCall: NULL stays NULL
  Value Eval(const std::vector<Value>& row) const {
    if (kind == kColumn) return row[column];
    if (kind == kCall) {
      Value v = arg->Eval(row);
      return v.IsNull() ? v : fn(v);
    }
    return value;
  }
  bool Unknown() const { return kind == kUnknown || (arg != nullptr && arg->Unknown()); }
};

bool EndsExpr(const Token& t) {
  if (t.kind == Token::kPunct) return t.text == "," || t.text == ")";
  return t.kind == Token::kWord && (os::EqualsNoCase(t.text, "FROM") || os::EqualsNoCase(t.text, "WHERE") ||
                                    os::EqualsNoCase(t.text, "AND") || os::EqualsNoCase(t.text, "AS") ||
                                    os::EqualsNoCase(t.text, "ESCAPE"));
}

Value NowValue() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const double days = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(now).count()) / 86400.0;
  return Value(DateTime{days + 25569.0});  // 1970-01-01 is day 25569 of the system's dates
}

class RowReader {
 public:
  RowReader(const TestServerState& s, Cursor& c, const std::vector<Param>& params) : s_(s), c_(c), params_(params) {}

  // One expression up to the next ",", ")", FROM, WHERE or AND; columns are looked up in table
  // (none: a column is unknown).
  Expr Read(const Table* table) {
    Expr e = Primary(table);
    // Operators: beyond this server.
    bool more = false;
    while (const Token* t = c_.Peek()) {
      if (EndsExpr(*t)) break;
      more = true;
      if (t->text == "(") c_.Parenthesised();
      else c_.Skip();
    }
    if (more) e = Expr{};
    return e;
  }

  // WHERE conditions joined by AND on the table's columns, each perhaps after NOT; false when
  // beyond this server (OR, EXISTS, parentheses, an operator or function in a value ...). A
  // condition over NULL is unknown, and NOT of unknown is unknown: the row is not taken. Columns
  // may be qualified by the table's name, or by its alias where it has one.
  bool Conditions(const Table& table, std::vector<std::function<bool(const std::vector<Value>&)>>& out,
                  const std::string& alias = {}) {
    for (;;) {
      const bool negated = c_.Take("NOT");
      const Token* name = c_.Peek();
      if (name == nullptr || (name->kind != Token::kWord && name->kind != Token::kQuoted)) return false;
      if (name->kind == Token::kWord && (os::EqualsNoCase(name->text, "NOT") || os::EqualsNoCase(name->text, "EXISTS")))
        return false;
      // Oracle's ROWID is every table's pseudocolumn, no column of the catalog.
      if (s_.oracle && name->kind == Token::kWord && os::EqualsNoCase(name->text, "ROWID")) return false;
      s_.RefuseReservedColumn(c_, 936);
      std::string qualifier;
      const std::string column = c_.Name(&qualifier);
      // A column of another table than the statement's: SQL Server's 4104, Oracle's ORA-00904.
      if (!qualifier.empty() && !s_.SameName(qualifier, alias.empty() ? table.name : alias))
        throw s_.oracle ? s_.InvalidColumn(qualifier + "\".\"" + column)
                        : DacError(ErrorKind::kOther,
                                   "The multi-part identifier \"" + qualifier + "." + column + "\" could not be bound.",
                                   4104, "42000");
      const int at = s_.ColumnIndex(table, column);
      if (at < 0) throw s_.InvalidColumn(column);
      const size_t i = static_cast<size_t>(at);
      // 1 true, 0 false, -1 unknown.
      std::function<int(const std::vector<Value>&)> test;
      if (c_.TakeAll({"IS", "NOT", "NULL"})) {
        test = [i](const auto& r) { return r[i].IsNull() ? 0 : 1; };
      } else if (c_.TakeAll({"IS", "NULL"})) {
        test = [i](const auto& r) { return r[i].IsNull() ? 1 : 0; };
      } else {
        std::string op;
        if (c_.Take("=")) op = "=";
        else if (c_.TakeAll({"<", ">"}) || c_.TakeAll({"!", "="})) op = "<>";
        else if (c_.Take("LIKE")) op = "LIKE";
        else return false;
        Expr e = Read(&table);
        if (e.Unknown()) return false;
        std::optional<Expr> escape;
        if (op == "LIKE" && c_.Take("ESCAPE")) {
          escape = Read(&table);
          if (escape->Unknown()) return false;
        }
        const bool oracle = s_.oracle;
        const std::string& type = table.columns[i].type;
        const bool padded = TestServerState::BlankPaddedType(type) && TestServerState::BlankPaddedType(e.type);
        const TestServerState& s = s_;
        test = [i, op, e, escape, oracle, padded, type, &s](const auto& r) {
          const Value a = r[i], b = e.Eval(r);
          const std::optional<Value> esc = escape ? std::optional<Value>(escape->Eval(r)) : std::nullopt;
          if (a.IsNull() || b.IsNull() || (esc && esc->IsNull())) return -1;
          if (op == "LIKE") {
            const std::optional<std::string> with = esc ? std::optional<std::string>(esc->AsString()) : std::nullopt;
            return test_server::ColumnLike(a.AsString(), type, b.AsString(), oracle, with) ? 1 : 0;
          }
          const bool equal = s.CompareAsServer(a, b, padded) == 0;
          return (op == "=") == equal ? 1 : 0;
        };
      }
      out.push_back([test, negated](const auto& r) { return test(r) == (negated ? 0 : 1); });
      if (c_.AtEnd()) return true;
      if (!c_.Take("AND")) return false;
    }
  }

 private:
  static Expr Const(Value v, std::string type) {
    Expr e(Expr::kConst, std::move(v));
    e.type = std::move(type);
    return e;
  }
  // On Oracle a call that gives a text of no characters gives NULL.
  Expr Call(Expr arg, std::string type, std::function<Value(const Value&)> fn) const {
    Expr e(Expr::kCall);
    e.arg = std::make_shared<const Expr>(std::move(arg));
    e.type = std::move(type);
    if (s_.oracle)
      e.fn = [fn = std::move(fn)](const Value& v) {
        Value out = fn(v);
        return out.type() == ValueType::kText && out.AsString().empty() ? Value::Null() : out;
      };
    else
      e.fn = std::move(fn);
    return e;
  }
  // A type name as CAST and CONVERT give it: the word, and its length into *length when asked
  // (0 for MAX, -1 when none is given).
  std::string TypeName(int* length = nullptr, bool* in_chars = nullptr) {
    std::string type;
    // SQL Server takes a type as a delimited name too, and keeps computed columns so: [nvarchar](10).
    if (const Token* t = c_.Peek();
        t != nullptr && (t->kind == Token::kWord || (!s_.oracle && t->kind == Token::kQuoted))) {
      type = os::AsciiUpper(t->text);
      c_.Skip();
      for (const char* suffix : {"RAW", "PRECISION", "VARYING"}) {
        if (const Token* n = c_.Peek(); n != nullptr && n->kind == Token::kWord && os::EqualsNoCase(n->text, suffix)) {
          type += " " + os::AsciiUpper(n->text);
          c_.Skip();
        }
      }
      // A type the server does not have: SQL Server's 243 in a conversion, Oracle's ORA-00902.
      if (!s_.KnowsType(type))
        throw s_.oracle ? DacError(ErrorKind::kOther, "ORA-00902: invalid datatype", 902, "42000")
                        : DacError(ErrorKind::kOther, "Type " + type + " is not a defined system type.", 243, "42000");
    }
    const std::vector<std::string> args = c_.Parenthesised();
    // SQL Server 2000 knows no (MAX) length, in a conversion as in a column's type.
    constexpr uint64_t kSqlServer2005 = 900000000;
    if (!s_.oracle && s_.version < kSqlServer2005 && !args.empty() && os::EqualsNoCase(args[0], "MAX"))
      throw DacError(ErrorKind::kOther, "Line 1: Incorrect syntax near 'MAX'.", 170, "42000");
    if (length != nullptr)
      *length = args.empty() || args[0].empty() ? -1
                : os::EqualsNoCase(args[0], "MAX") ? 0
                                                   : static_cast<int>(os::ReadInt64(args[0]).value_or(-1));
    // Oracle's "10 CHAR" (joined "10CHAR"): a length in characters.
    if (length != nullptr && !args.empty() && args[0].size() > 4 && os::EqualsNoCase(args[0].substr(args[0].size() - 4), "CHAR")) {
      *length = static_cast<int>(os::ReadInt64(args[0].substr(0, args[0].size() - 4)).value_or(-1));
      if (in_chars != nullptr) *in_chars = true;
    } else if (length != nullptr && !args.empty() && args[0].size() > 4 &&
               os::EqualsNoCase(args[0].substr(args[0].size() - 4), "BYTE")) {
      *length = static_cast<int>(os::ReadInt64(args[0].substr(0, args[0].size() - 4)).value_or(-1));
    }
    if (in_chars != nullptr && Is(type, {"NVARCHAR2", "NCHAR"})) *in_chars = true;
    return type;
  }
  // The rest of a call up to its closing parenthesis.
  void SkipToClose() {
    int depth = 1;
    while (!c_.AtEnd() && depth > 0) {
      if (c_.Peek()->text == "(") ++depth;
      if (c_.Peek()->text == ")") --depth;
      c_.Skip();
    }
  }
  Expr Function(const std::string& name, const Table* table) {
    const bool ora = s_.oracle;
    if (!ora && (name == "SCHEMA_NAME" || name == "USER_NAME")) {
      // The session's own names. SCHEMA_NAME came with SQL Server 2005; before it a name's schema
      // was its owner, the database user: there the fixture's schema is that user.
      if (name == "SCHEMA_NAME" && s_.version < 900000000)
        throw DacError(ErrorKind::kOther, "'" + name + "' is not a recognized built-in function name.", 195, "42000");
      if (!c_.Take(")")) {
        SkipToClose();
        return {};
      }
      return Const(Value(name == "USER_NAME" && s_.version >= 900000000 ? s_.user : s_.schema), "NVARCHAR");
    }
    if (!ora && (name == "CONVERT" || name == "CAST")) {
      // CONVERT(type, value [, style]) and CAST(value AS type).
      std::string type;
      int length = -1;
      if (name == "CONVERT") {
        type = TypeName(&length);
        c_.Take(",");
      }
      Expr arg = Read(table);
      if (name == "CAST" && c_.Take("AS")) type = TypeName(&length);
      Expr style_expr = Const(int64_t{0}, "INT");
      if (name == "CONVERT" && c_.Take(",")) style_expr = Read(table);
      SkipToClose();
      if (style_expr.kind != Expr::kConst) return {};
      // A NULL style gives NULL.
      if (style_expr.value.IsNull()) return Const(Value::Null(), type);
      const int64_t style = style_expr.value.AsInt64();
      if (!arg.type.empty() && !arg.Unknown()) {
        if (const int code = SqlServerConversion(arg.type, type, true))
          throw SqlServerConversionError(code, SqlServerTypeName(arg.type, false), SqlServerTypeName(type, false));
      }
      const std::string from = arg.type;
      if (SqlServerFamily(type) == Family::kDate) {
        // Texts in the ISO and ODBC layouts (and the default); the other date styles read layouts
        // this server does not.
        static constexpr int64_t kIso[] = {0, 20, 21, 23, 25, 100, 120, 121, 126, 127};
        if (SqlServerFamily(from) == Family::kChar && std::find(std::begin(kIso), std::end(kIso), style) == std::end(kIso))
          return {};
        return Call(std::move(arg), type, [version = s_.version, type, from](const Value& v) {
          return v.type() == ValueType::kText ? SqlServerDate(version, std::string(os::Trim(v.AsString())), type, from) : v;
        });
      }
      if (SqlServerFamily(type) == Family::kChar) {
        // The style lays out a date, FLOAT or MONEY (281 for one the type does not know, even
        // before a row is read); a text longer than the type is cut, 30 characters without a
        // length.
        // The Hijri styles (130, 131) are taken on every version, but their calendar is beyond
        // this server: the statement is accepted without effect.
        if (SqlServerFamily(from) == Family::kDate && (style == 130 || style == 131)) return {};
        if (!from.empty()) SqlServerStyledText(from, Value::Null(), style, s_.version);
        const size_t most = length == 0 ? std::string::npos : length < 0 ? 30 : static_cast<size_t>(length);
        // A number too long for the text: an integer becomes "*" in CHAR and VARCHAR; into a
        // national text, and any other number, it is error 8115.
        const bool cut = SqlServerFamily(from) != Family::kNumber;
        const bool star = Is(from, {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "BIT"}) && type.rfind('N', 0) != 0;
        // A national text into CHAR or VARCHAR passes the database's code page (1252 here): a
        // character it lacks becomes '?'.
        const bool code_page = type.rfind('N', 0) != 0 && (from.empty() || IsNational(from));
        return Call(std::move(arg), type, [from, style, most, cut, star, type, code_page, version = s_.version](const Value& v) {
          std::string text;
          if (v.type() == ValueType::kBlob) {
            const Bytes bytes = v.AsBytes();  // byte for byte
            text.assign(bytes.begin(), bytes.end());
          } else {
            text = v.AsString();
            if (code_page && v.type() == ValueType::kText) text = os::CodePageToUtf8(os::Utf8ToCodePage(text, 1252), 1252);
          }
          if (auto styled = from.empty() ? std::nullopt : SqlServerStyledText(from, v, style, version)) text = *styled;
          if (cut) text.resize(EndOfCharacters(text, most));
          else if (EndOfCharacters(text, most) < text.size() && star) text = "*";
          else if (EndOfCharacters(text, most) < text.size())
            throw DacError(ErrorKind::kOther,
                           "Arithmetic overflow error converting " + os::AsciiLower(from) + " to data type " +
                               os::AsciiLower(type) + ".",
                           8115, "22003");
          return Value(text);
        });
      }
      if (SqlServerFamily(type) == Family::kBinary) {
        // Bytes beyond the length are cut, 30 without one; a text gives its bytes.
        const size_t most = length == 0 ? std::string::npos : length < 0 ? 30 : static_cast<size_t>(length);
        return Call(std::move(arg), type, [most](const Value& v) {
          Bytes b;
          if (v.type() == ValueType::kBlob) {
            b = v.AsBytes();
          } else {
            const std::string t = v.AsString();
            b.assign(t.begin(), t.end());
          }
          if (b.size() > most) b.resize(most);
          return Value(b);
        });
      }
      if (SqlServerFamily(type) == Family::kNumber) {
        // Bytes into a type other than an integer, and MONEY with text rules of its own: beyond
        // this server.
        const Family f = SqlServerFamily(from);
        const bool integer = Is(type, {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "BIT"});
        if (((f == Family::kBinary || f == Family::kImage) && !integer) || f == Family::kOther ||
            Is(type, {"MONEY", "SMALLMONEY"}))
          return {};
        return Call(std::move(arg), type, [from, type, version = s_.version](const Value& v) {
          return SqlServerNumber(v, from, type, version);
        });
      }
      return Call(std::move(arg), type, [](const Value& v) { return v; });
    }
    if (name == "SUBSTR" || name == "SUBSTRING") {
      // Oracle's SUBSTR(text, position[, length]) and SQL Server's SUBSTRING(text, start, length):
      // characters from a position (Oracle's 0 counts as 1), the rest without a length.
      Expr arg = Read(table);
      std::vector<Expr> numbers;
      while (c_.Take(",")) numbers.push_back(Read(table));
      if (!c_.Take(")") || numbers.empty() || numbers.size() > 2 || (!ora && numbers.size() != 2) ||
          std::any_of(numbers.begin(), numbers.end(), [](const Expr& n) { return n.kind != Expr::kConst || n.value.IsNull(); }))
        return {};
      const int64_t position = std::max<int64_t>(1, numbers[0].value.AsInt64());
      const int64_t count = numbers.size() > 1 ? numbers[1].value.AsInt64() : -1;
      // SQL Server's SUBSTRING takes TEXT, NTEXT and IMAGE too: a VARCHAR, NVARCHAR or VARBINARY.
      const bool bytes = !ora && (IsBinary(arg.type) || arg.type == "IMAGE");
      const std::string type = bytes ? "VARBINARY"
                               : ora ? (IsNational(arg.type) ? "NVARCHAR2" : "VARCHAR2")
                                     : (IsNational(arg.type) ? "NVARCHAR" : "VARCHAR");
      return Call(std::move(arg), type, [position, count](const Value& v) {
        if (v.type() == ValueType::kBlob) {
          const Bytes b = v.AsBytes();
          const size_t begin = std::min(b.size(), static_cast<size_t>(position - 1));
          const size_t end = count < 0 ? b.size() : std::min(b.size(), begin + static_cast<size_t>(count));
          return Value(Bytes(b.begin() + static_cast<std::ptrdiff_t>(begin), b.begin() + static_cast<std::ptrdiff_t>(end)));
        }
        const std::string t = v.AsString();
        const size_t begin = EndOfCharacters(t, static_cast<size_t>(position - 1));
        const size_t end = count < 0 ? t.size() : EndOfCharacters(t, static_cast<size_t>(position - 1 + count));
        return Value(t.substr(begin, end - begin));
      });
    }
    static constexpr std::string_view kKnown[] = {
        "GETDATE", "GETUTCDATE", "SYSDATETIME", "TO_DATE", "TO_TIMESTAMP", "TO_CHAR", "TO_NCHAR", "TO_CLOB", "TO_NCLOB",
        "TO_NUMBER", "TO_BLOB", "HEXTORAW", "RAWTOHEX", "TO_LOB", "UTL_RAW.CAST_TO_VARCHAR2", "UTL_RAW.CAST_TO_NVARCHAR2",
        "UTL_RAW.CAST_TO_RAW", "DBMS_LOB.SUBSTR", "NLS_CHARSET_ID", "DATALENGTH", "LEN", "REPLACE", "LENGTH", "LENGTHB",
        "DBMS_LOB.GETLENGTH", "UTL_RAW.LENGTH", "UPPER", "LOWER", "NEWID", "NULLIF", "REGEXP_REPLACE"};
    if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](std::string_view f) { return name == f; })) {
      SkipToClose();
      return {};
    }
    std::vector<Expr> args;
    while (!c_.Take(")")) {
      if (c_.AtEnd()) return {};
      if (c_.Take(",")) continue;
      args.push_back(Read(table));
    }
    if (args.empty()) {
      if (!ora && (name == "GETDATE" || name == "GETUTCDATE" || name == "SYSDATETIME")) return Const(NowValue(), "DATETIME");
      if (!ora && name == "NEWID") {
        // A new GUID each time it runs, in the 8-4-4-4-12 form without braces.
        Expr e(Expr::kCall);
        e.arg = std::make_shared<const Expr>(Expr::kConst, Value(int64_t{0}));
        e.type = "UNIQUEIDENTIFIER";
        e.fn = [](const Value&) { return Value(os::NewGuidString().substr(1, 36)); };
        return e;
      }
      return {};
    }
    const std::string from = args[0].type;
    auto text_arg = [&](size_t i) -> std::optional<std::string> {
      if (i >= args.size() || args[i].kind != Expr::kConst || args[i].value.IsNull()) return std::nullopt;
      return args[i].value.AsString();
    };
    auto refuse_blob = [from](const char* expected) {
      if (OracleKind(from) == "BLOB")
        throw DacError(ErrorKind::kOther, std::string("ORA-00932: inconsistent datatypes: expected ") + expected + " got BLOB",
                       932, "42000");
    };
    if (name == "NULLIF") {
      // NULLIF(value, literal): NULL where the value equals the literal as "=" compares them, else
      // the value. A TEXT, NTEXT or IMAGE value takes no "=" on SQL Server: not modelled here.
      if (args.size() != 2 || args[1].kind != Expr::kConst) return {};
      if (!ora && Is(from, {"TEXT", "NTEXT", "IMAGE"})) throw TestServerState::NotModelled("NULLIF of " + from);
      const bool padded = ora && TestServerState::BlankPaddedType(from) && TestServerState::BlankPaddedType(args[1].type);
      return Call(std::move(args[0]), from, [&s = s_, other = args[1].value, padded](const Value& v) {
        return !v.IsNull() && !other.IsNull() && s.CompareAsServer(v, other, padded) == 0 ? Value::Null() : v;
      });
    }
    if (name == "REPLACE") {
      // REPLACE(text, search, replacement) with literal search and replacement texts.
      const std::optional<std::string> search = text_arg(1);
      const std::string replacement = text_arg(2).value_or("");
      if (!search || args.size() > 3 || (args.size() == 3 && args[2].kind != Expr::kConst)) return {};
      if (!ora && Is(from, {"TEXT", "NTEXT", "IMAGE"})) throw LengthArgumentError(from, "replace");
      return Call(std::move(args[0]), ora ? "VARCHAR2" : IsNational(from) ? "NVARCHAR" : "VARCHAR",
                  [search = *search, replacement](const Value& v) {
                    std::string text = v.AsString();
                    if (search.empty()) return Value(text);
                    for (size_t at = text.find(search); at != std::string::npos;
                         at = text.find(search, at + replacement.size()))
                      text.replace(at, search.size(), replacement);
                    return Value(text);
                  });
    }
    if (name == "REGEXP_REPLACE") {
      // Oracle's REGEXP_REPLACE(text, pattern[, replacement]) with a literal POSIX extended
      // pattern and replacement: every match replaced, \1 to \9 naming the pattern's groups.
      const std::optional<std::string> pattern = text_arg(1);
      if (!ora || !pattern || args.size() > 3 || (args.size() == 3 && args[2].kind != Expr::kConst) ||
          OracleKind(from) != "CHAR")
        return {};
      // Written here, not by std::regex's $nn form: Oracle's \1 to \9 take one digit, so "\10"
      // is group 1 and a "0".
      const std::string replacement = text_arg(2).value_or("");
      std::regex re;
      try {
        re = std::regex(*pattern, std::regex::extended);
      } catch (const std::regex_error&) {
        throw TestServerState::NotModelled("the regular expression " + *pattern);
      }
      return Call(std::move(args[0]), IsNational(from) ? "NVARCHAR2" : "VARCHAR2",
                  [re, replacement](const Value& v) {
                    const std::string in = v.AsString();
                    std::string out;
                    auto last = in.cbegin();
                    for (std::sregex_iterator it(in.begin(), in.end(), re), end; it != end; ++it) {
                      const std::smatch& m = *it;
                      out.append(last, m[0].first);
                      for (size_t i = 0; i < replacement.size(); ++i) {
                        const char ch = replacement[i];
                        if (ch != '\\' || i + 1 == replacement.size()) {
                          out += ch;
                          continue;
                        }
                        const char next = replacement[++i];
                        if (next < '1' || next > '9') out += next;
                        else if (const auto group = static_cast<size_t>(next - '0'); group < m.size()) out += m[group].str();
                      }
                      last = m[0].second;
                    }
                    out.append(last, in.cend());
                    return Value(out);
                  });
    }
    if (name == "UPPER" || name == "LOWER") {
      // SQL Server's UPPER and LOWER take what converts implicitly to a VARCHAR: no TEXT, NTEXT or
      // IMAGE (8116).
      if (!ora && args.size() == 1 && Is(from, {"TEXT", "NTEXT", "IMAGE"}))
        throw LengthArgumentError(from, name == "UPPER" ? "upper" : "lower");
      if (args.size() != 1 || OracleKind(from) == "BLOB" || SqlServerFamily(from) == Family::kLongText) return {};
      const bool upper = name == "UPPER";
      // Both servers' UPPER map letter by letter (große gives GROßE), so a value keeps its length
      // and its type: Oracle's NLS_UPPER, SQL Server's per-character mapping of its collation.
      return Call(std::move(args[0]), from, [upper](const Value& v) {
        if (upper) return Value(os::SimpleUpperCase(v.AsString()));
        return Value(os::LowerCase(v.AsString()));
      });
    }
    if (name == "DATALENGTH" || name == "LEN" || name == "LENGTH" || name == "LENGTHB" ||
        name == "DBMS_LOB.GETLENGTH" || name == "UTL_RAW.LENGTH") {
      if (args.size() != 1) return {};
      return Measure(name, std::move(args[0]));
    }
    if (!ora) return {};
    if (name == "NLS_CHARSET_ID") {
      // The ids of the character sets a script names; NULL for one the server does not know.
      static constexpr std::pair<std::string_view, int64_t> kIds[] = {
          {"US7ASCII", 1}, {"WE8ISO8859P1", 31}, {"WE8MSWIN1252", 178}, {"UTF8", 871}, {"AL32UTF8", 873},
          {"AL16UTF16", 2000}};
      const std::string set = text_arg(0).value_or("");
      Value id = Value::Null();
      for (const auto& [n, i] : kIds)
        if (os::EqualsNoCase(set, n)) id = Value(i);
      return Const(id, "NUMBER");
    }
    // From 12.2 TO_CLOB reads a BLOB's bytes in a character set given by its id.
    constexpr uint64_t kOracle122 = 1202000000;
    if (name == "TO_CLOB" && OracleKind(from) == "BLOB" && args.size() > 1) {
      if (s_.version < kOracle122) throw DacError(ErrorKind::kOther, "ORA-00909: invalid number of arguments", 909, "42000");
      const bool latin = text_arg(1) == "31" || text_arg(1) == "178";
      return Call(std::move(args[0]), "CLOB", [latin](const Value& v) {
        const Bytes b = v.AsBytes();
        if (!latin) return Value(std::string(b.begin(), b.end()));
        std::string text;  // one byte a character, as UTF-8
        for (uint8_t ch : b) {
          if (ch < 0x80) text += static_cast<char>(ch);
          else text += static_cast<char>(0xC0 | (ch >> 6)), text += static_cast<char>(0x80 | (ch & 0x3F));
        }
        return Value(text);
      });
    }
    if (name == "TO_DATE" || name == "TO_TIMESTAMP") {
      const std::string format = text_arg(1).value_or(std::string(kNlsDateFormat));
      return Call(std::move(args[0]), name == "TO_DATE" ? "DATE" : "TIMESTAMP", [format](const Value& v) {
        if (v.type() == ValueType::kDateTime) return v;
        DateTime dt;
        if (const int code = ParseOracleDate(os::Trim(v.AsString()), format, dt)) throw OracleDateError(code);
        return Value(dt);
      });
    }
    if (name == "TO_CHAR" || name == "TO_NCHAR" || name == "TO_CLOB" || name == "TO_NCLOB") {
      refuse_blob(name == "TO_CLOB" || name == "TO_NCLOB" ? "CLOB" : "NUMBER");
      const std::optional<std::string> given = text_arg(1);
      const std::string format = given.value_or(std::string(kNlsDateFormat));
      const bool raw = from == "RAW";
      // A number without a format or by 'TM9' ('TM') in the fewest characters: no zero before
      // the point (.5, -.25).
      const bool fewest = OracleKind(from) == "NUMBER" &&
                          (!given || os::EqualsNoCase(*given, "TM9") || os::EqualsNoCase(*given, "TM"));
      return Call(std::move(args[0]), name == "TO_CHAR" ? "VARCHAR2" : name == "TO_NCHAR" ? "NVARCHAR2" : name.substr(3),
                  [format, raw, fewest](const Value& v) {
                    if (v.type() == ValueType::kDateTime) return Value(FormatOracleDate(v.AsDateTime(), format));
                    if (v.type() == ValueType::kBlob) return Value(raw ? HexOf(v.AsBytes()) : v.AsString());
                    std::string text = v.AsString();
                    const size_t sign = text.rfind('-', 0) == 0 ? 1 : 0;
                    if (fewest && text.compare(sign, 2, "0.") == 0) text.erase(sign, 1);
                    return Value(text);
                  });
    }
    if (name == "TO_NUMBER") {
      refuse_blob("NUMBER");
      return Call(std::move(args[0]), "NUMBER", [](const Value& v) { return v; });
    }
    if (name == "TO_BLOB" || name == "HEXTORAW") {
      const bool text = OracleKind(from) == "CHAR";
      return Call(std::move(args[0]), name == "TO_BLOB" ? "BLOB" : "RAW",
                  [text](const Value& v) { return v.type() == ValueType::kBlob || !text ? v : Value(HexToRaw(v.AsString())); });
    }
    if (name == "RAWTOHEX") {
      return Call(std::move(args[0]), "VARCHAR2",
                  [](const Value& v) { return v.type() == ValueType::kBlob ? Value(HexOf(v.AsBytes())) : v; });
    }
    if (name == "TO_LOB") {
      return Call(std::move(args[0]), from == "LONG RAW" ? "BLOB" : "CLOB", [](const Value& v) { return v; });
    }
    if (name == "UTL_RAW.CAST_TO_VARCHAR2" || name == "UTL_RAW.CAST_TO_NVARCHAR2") {
      return Call(std::move(args[0]), name == "UTL_RAW.CAST_TO_VARCHAR2" ? "VARCHAR2" : "NVARCHAR2", [](const Value& v) {
        const Bytes b = v.AsBytes();
        return Value(std::string(b.begin(), b.end()));
      });
    }
    if (name == "UTL_RAW.CAST_TO_RAW") {
      return Call(std::move(args[0]), "RAW", [](const Value& v) {
        if (v.type() == ValueType::kBlob) return v;
        const std::string t = v.AsString();
        return Value(Bytes(t.begin(), t.end()));
      });
    }
    if (name == "DBMS_LOB.SUBSTR") {
      // DBMS_LOB.SUBSTR(lob, amount, offset): bytes of a BLOB (as RAW), characters of a CLOB.
      const size_t amount = static_cast<size_t>(os::ReadInt64(text_arg(1).value_or("32767")).value_or(32767));
      const size_t offset = static_cast<size_t>(os::ReadInt64(text_arg(2).value_or("1")).value_or(1));
      const bool blob = OracleKind(from) == "BLOB";
      return Call(std::move(args[0]), blob ? "RAW" : "VARCHAR2", [amount, offset](const Value& v) {
        if (v.type() == ValueType::kBlob) {
          const Bytes b = v.AsBytes();
          const size_t from_at = std::min(b.size(), offset - 1);
          return Value(Bytes(b.begin() + static_cast<std::ptrdiff_t>(from_at),
                             b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), from_at + amount))));
        }
        const std::string t = v.AsString();
        return Value(t.substr(std::min(t.size(), offset - 1), amount));
      });
    }
    return {};
  }

  // SQL Server's answer to a function given a type it takes no argument of (8116).
  static DacError LengthArgumentError(const std::string& type, const char* function) {
    return DacError(ErrorKind::kOther,
                    "Argument data type " + os::AsciiLower(type) + " is invalid for argument 1 of " + function +
                        " function.",
                    8116, "42000");
  }
  // The length functions: SQL Server's DATALENGTH (bytes as stored: a national text two a UTF-16
  // unit, a code page's text one a character, a number or date its fixed size) and LEN (characters
  // without trailing blanks, a number or date as its style-0 text; none of TEXT, NTEXT, IMAGE);
  // Oracle's LENGTH (characters; a RAW as its hexadecimal text), LENGTHB (bytes in the database's
  // AL32UTF8, a national text's in AL16UTF16; refused on a CLOB or NCLOB of a multibyte character
  // set), DBMS_LOB.GETLENGTH (a BLOB's bytes, a CLOB's characters) and UTL_RAW.LENGTH (bytes).
  Expr Measure(const std::string& name, Expr arg) {
    const std::string type = arg.type;
    const bool ora = s_.oracle;
    if (type.empty()) throw TestServerState::NotModelled(name + " of a value of no known type");
    auto characters = [](const std::string& t) {
      return static_cast<int64_t>(std::count_if(t.begin(), t.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
    };
    // UTF-16 units: a character beyond the basic plane takes two.
    auto utf16_units = [](const std::string& t) {
      int64_t n = 0;
      for (unsigned char ch : t) n += (ch & 0xC0) != 0x80 ? ((ch & 0xF8) == 0xF0 ? 2 : 1) : 0;
      return n;
    };
    std::function<Value(const Value&)> fn;
    const std::string number_type = ora ? "NUMBER" : "INT";
    if (!ora && name == "DATALENGTH") {
      static constexpr std::pair<std::string_view, int64_t> kFixed[] = {
          {"INT", 4},      {"INTEGER", 4},  {"SMALLINT", 2},      {"TINYINT", 1}, {"BIGINT", 8}, {"BIT", 1},
          {"FLOAT", 8},    {"REAL", 4},     {"MONEY", 8},         {"SMALLMONEY", 4}, {"DATETIME", 8},
          {"SMALLDATETIME", 4}, {"DATE", 3}, {"UNIQUEIDENTIFIER", 16}, {"TIMESTAMP", 8}};
      for (const auto& [t, size] : kFixed)
        if (type == t) fn = [size = size](const Value&) { return Value(size); };
      if (!fn && (IsBinary(type) || type == "TIMESTAMP"))
        fn = [](const Value& v) { return Value(static_cast<int64_t>(v.type() == ValueType::kBlob ? v.AsBytes().size() : v.AsString().size())); };
      if (!fn && IsNational(type))
        fn = [utf16_units](const Value& v) { return Value(2 * utf16_units(v.AsString())); };
      if (!fn && IsText(type)) fn = [characters](const Value& v) { return Value(characters(v.AsString())); };
      if (!fn) throw TestServerState::NotModelled("DATALENGTH of " + type);
    } else if (!ora && name == "LEN") {
      if (Is(type, {"TEXT", "NTEXT", "IMAGE"})) throw LengthArgumentError(type, "len");
      fn = [characters, type, version = s_.version](const Value& v) {
        std::string text;
        if (v.type() == ValueType::kBlob) {
          const Bytes b = v.AsBytes();
          text.assign(b.begin(), b.end());
        } else if (auto styled = SqlServerStyledText(type, v, 0, version)) {
          text = *styled;
        } else {
          text = v.AsString();
        }
        text.erase(text.find_last_not_of(' ') + 1);
        return Value(characters(text));
      };
    } else if (ora && Is(type, {"LONG", "LONG RAW"})) {
      throw DacError(ErrorKind::kOther, "ORA-00997: illegal use of LONG datatype", 997, "42000");
    } else if (ora && (name == "LENGTH" || name == "LENGTHB")) {
      const std::string kind = OracleKind(type);
      if (kind == "BLOB")
        throw DacError(ErrorKind::kOther, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB", 932, "42000");
      const bool bytes = name == "LENGTHB";
      if (bytes && Is(type, {"CLOB", "NCLOB"}))
        throw DacError(ErrorKind::kOther, "ORA-22998: CLOB or NCLOB in multibyte character set not supported", 22998,
                       "42000");
      const bool national = IsNational(type);
      fn = [characters, utf16_units, kind, bytes, national](const Value& v) {
        std::string text;
        if (v.type() == ValueType::kBlob) text = HexOf(v.AsBytes());  // a RAW's implicit RAWTOHEX
        else if (v.type() == ValueType::kDateTime) text = FormatOracleDate(v.AsDateTime(), kNlsDateFormat);
        else text = v.AsString();
        if (!bytes) return Value(characters(text));
        return Value(national ? 2 * utf16_units(text) : static_cast<int64_t>(text.size()));
      };
    } else if (ora && (name == "DBMS_LOB.GETLENGTH" || name == "UTL_RAW.LENGTH")) {
      const std::string kind = OracleKind(type);
      const bool raw_only = name == "UTL_RAW.LENGTH";
      if ((raw_only && kind != "RAW" && kind != "BLOB") || (!raw_only && kind != "CHAR" && kind != "BLOB" && kind != "RAW"))
        throw DacError(ErrorKind::kOther,
                       std::string("ORA-06553: PLS-306: wrong number or types of arguments in call to '") +
                           (raw_only ? "LENGTH" : "GETLENGTH") + "'",
                       6553, "42000");
      fn = [characters](const Value& v) {
        return Value(v.type() == ValueType::kBlob ? static_cast<int64_t>(v.AsBytes().size()) : characters(v.AsString()));
      };
    } else {
      throw TestServerState::NotModelled(name + (ora ? " on Oracle" : " on SQL Server"));
    }
    return Call(std::move(arg), number_type, std::move(fn));
  }

  Expr Primary(const Table* table) {
    Expr e;
    const Token* t = c_.Peek();
    if (t == nullptr) return e;
    const Token* next = c_.Peek(1);
    const bool ora = s_.oracle;
    if (t->kind == Token::kPunct && t->text == "(" && next != nullptr &&
        (next->kind == Token::kNumber || next->kind == Token::kString || next->text == "-")) {
      // A literal in parentheses, as SQL Server keeps one in a stored definition: CONVERT(..., (120)).
      c_.Skip();
      e = Primary(table);
      if (!c_.Take(")")) e = Expr{};
    } else if (t->kind == Token::kString) {
      c_.Skip();
      e = Const(s_.TextValue(t->text), ora ? "CHAR" : "VARCHAR");
    } else if (t->kind == Token::kWord && os::EqualsNoCase(t->text, "N") && next != nullptr &&
               next->kind == Token::kString && next->begin == t->begin + 1) {
      c_.Skip();
      e = Const(s_.TextValue(next->text), ora ? "NCHAR" : "NVARCHAR");
      c_.Skip();
    } else if (!ora && t->kind == Token::kNumber && t->text == "0" && next != nullptr && next->kind == Token::kWord &&
               next->begin == t->begin + 1 && (next->text[0] == 'x' || next->text[0] == 'X')) {
      // SQL Server's binary literal 0x0A1B.
      c_.Skip();
      c_.Skip();
      const std::string digits = next->text.substr(1);
      e = Const(Value(digits.empty() ? Bytes{} : HexToRaw(digits)), "VARBINARY");
    } else if (ora && t->kind == Token::kWord && (os::EqualsNoCase(t->text, "DATE") || os::EqualsNoCase(t->text, "TIMESTAMP")) &&
               next != nullptr && next->kind == Token::kString) {
      // ANSI literals: DATE '2024-01-02', TIMESTAMP '2024-01-02 03:04:05'.
      DateTime dt;
      if (!ParseDateTimeText(next->text, dt))
        throw DacError(ErrorKind::kOther, "ORA-01861: literal does not match format string", 1861, "22008");
      e = Const(Value(dt), os::AsciiUpper(t->text));
      c_.Skip();
      c_.Skip();
    } else if (t->kind == Token::kNumber || (t->text == "-" && next != nullptr && next->kind == Token::kNumber)) {
      std::string number;
      if (t->text == "-") {
        number = "-";
        c_.Skip();
      }
      number += c_.Peek()->text;
      c_.Skip();
      auto i = os::ReadInt64(number);
      e = Const(i ? Value(*i) : Value(Decimal{number}), ora ? "NUMBER" : i ? "INT" : "NUMERIC");
    } else if (c_.Take("NULL")) {
      e = Expr(Expr::kConst, Value::Null());
    } else if (t->kind == Token::kPunct && (t->text == ":" || t->text == "?")) {
      c_.Skip();
      if (t->text == ":") c_.Skip();  // the name
      if (next_param_ < params_.size()) e = Expr(Expr::kConst, params_[next_param_].value);
      ++next_param_;
    } else if (t->kind == Token::kWord && (os::EqualsNoCase(t->text, ora ? "SYSDATE" : "CURRENT_TIMESTAMP") ||
                                           (ora && (os::EqualsNoCase(t->text, "SYSTIMESTAMP") ||
                                                    os::EqualsNoCase(t->text, "CURRENT_DATE"))))) {
      c_.Skip();
      e = Const(NowValue(), ora ? "DATE" : "DATETIME");
    } else if (t->kind == Token::kWord && next != nullptr &&
               (next->text == "(" || (next->text == "." && c_.Peek(2) != nullptr && c_.Peek(3) != nullptr &&
                                      c_.Peek(2)->kind == Token::kWord && c_.Peek(3)->text == "("))) {
      std::string name = os::AsciiUpper(t->text);
      c_.Skip();
      if (c_.Take(".")) {
        name += "." + os::AsciiUpper(c_.Peek()->text);
        c_.Skip();
      }
      c_.Take("(");
      if (!ora && (name == "CAST" || name == "CONVERT")) e = Function(name, table);
      else if (ora && name == "CAST") {
        // A text or bytes longer than the length cast to is refused (ORA-25137), a LOB's as the
        // text or RAW it is read into; SUBSTR cuts.
        Expr arg = Read(table);
        std::string type;
        int length = -1;
        bool in_chars = false;
        if (c_.Take("AS")) type = TypeName(&length, &in_chars);
        SkipToClose();
        Column target;
        target.type = type;
        target.has_size = length > 0;
        target.size = length;
        target.char_length = in_chars;
        const bool limited = length > 0 && (IsText(type) || type == "RAW");
        e = Call(std::move(arg), type, [&state = s_, target, limited](const Value& v) {
          if (limited && state.StoredLength(target, v) > static_cast<size_t>(target.size))
            throw DacError(ErrorKind::kOther, "ORA-25137: Data value out of range", 25137, "22003");
          return v;
        });
      } else {
        e = Function(name, table);
      }
    } else if (t->kind == Token::kWord || t->kind == Token::kQuoted) {
      s_.RefuseReservedColumn(c_, 936);
      const std::string name = c_.Name();
      if (table == nullptr) throw s_.InvalidColumn(name);
      const int at = s_.ColumnIndex(*table, name);
      if (at < 0) throw s_.InvalidColumn(name);
      e = Expr(Expr::kColumn, Value(), static_cast<size_t>(at));
      e.type = table->columns[static_cast<size_t>(at)].type;
    }
    return e;
  }

  const TestServerState& s_;
  Cursor& c_;
  const std::vector<Param>& params_;
  size_t next_param_ = 0;
};

}  // namespace

std::function<Value(const std::vector<Value>&)> TestServerState::RowExpression(Cursor& c, const Table& table,
                                                                             std::string* type) const {
  static const std::vector<Param> kNoParams;
  RowReader reader(*this, c, kNoParams);
  Expr e = reader.Read(&table);
  if (e.Unknown()) throw NotModelled("an expression of the select list");
  if (type != nullptr) *type = e.type;
  return [e = std::move(e)](const std::vector<Value>& row) { return e.Eval(row); };
}

Value TestServerState::AddedDefault(const Table& table, const Column& col) {
  if (!col.has_default) return Value::Null();
  std::string text(os::Trim(col.default_text));
  while (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = std::string(os::Trim(text.substr(1, text.size() - 2)));
  const std::vector<Token> tokens = Tokenize(text);
  Cursor c(tokens, oracle);
  static const std::vector<Param> kNoParams;
  RowReader reader(*this, c, kNoParams);
  Expr e;
  try {
    e = reader.Read(nullptr);
  } catch (const DacError& error) {
    // reason: a name in a default (a sequence's NEXTVAL) is beyond this reader: the constant rule below instead
    if (error.native_code() != (oracle ? 904 : 207)) throw;
  }
  if (e.Unknown() || !c.AtEnd()) return table.rows.empty() ? DefaultValue(col) : StoredDefault(table, col);
  // The rows there take the default as an UPDATE would write it: of a type that converts, within
  // the column's length.
  const Value v = e.Eval({});
  if (v.IsNull() || table.rows.empty()) return v;
  if (!e.type.empty()) CheckImplicitConversion(*this, e.type, col);
  return StoreAs(table, col, v, e.type);
}

bool TestServerState::ApplyDml(const std::string& sql, const std::vector<Param>& params) {
  std::vector<Token> tokens = Tokenize(sql);
  ForgetUniqueIndexesBefore(tokens);
  Cursor c(tokens, oracle);
  if (!oracle) c.RefuseReservedWords(version);
  RowReader reader(*this, c, params);
  rows_affected = 0;
  if (!tokens.empty() && tokens[0].kind == Token::kWord &&
      (os::EqualsNoCase(tokens[0].text, "INSERT") || os::EqualsNoCase(tokens[0].text, "UPDATE") ||
       os::EqualsNoCase(tokens[0].text, "DELETE")))
    RefuseMissingSources(tokens);
  // SQL Server: IF EXISTS (query) <statement>: the statement runs only when the query finds a row.
  if (!oracle && c.TakeAll({"IF", "EXISTS"})) {
    const size_t open = c.pos();
    c.Parenthesised();
    if (c.pos() <= open + 1 || c.pos() > tokens.size()) throw NotModelled("the condition of an IF EXISTS: " + sql);
    const size_t from = tokens[open].begin + 1, to = tokens[c.pos() - 1].begin;
    const std::optional<ResultSet> found = Query(sql.substr(from, to - from));
    if (!found) throw NotModelled("the condition of an IF EXISTS: " + sql);
    if (found->rows.empty()) return true;
  }
  const size_t start = c.pos();
  if (!oracle && !c.Take("EXEC")) c.Take("EXECUTE");
  if (oracle || !c.Take("sp_rename")) c.set_pos(start);
  else {
    std::vector<std::string> args;
    while (const Token* t = c.Peek()) {
      if (t->kind == Token::kString) args.push_back(t->text);
      c.Skip();
    }
    if (args.size() < 2) throw DacError(ErrorKind::kOther, "Procedure or function 'sp_rename' expects parameter '@newname', which was not supplied.", 201, "42000");
    // @newname is a sysname (128 characters): a longer text passed to it is cut, as every
    // procedure parameter is.
    args[1].resize(EndOfCharacters(args[1], 128));
    const bool column = args.size() > 2 && os::EqualsNoCase(args[2], "COLUMN");
    const bool index = args.size() > 2 && os::EqualsNoCase(args[2], "INDEX");
    if (column || index) {
      // A column or an index is named by its table: 'table.name'.
      const DacError wrong(ErrorKind::kObjectMissing,
                           std::string("Either the parameter @objname is ambiguous or the claimed @objtype (") +
                               (column ? "COLUMN" : "INDEX") + ") is wrong.",
                           15248, "42000");
      const std::vector<std::string> parts = RenameObjectParts(args[0]);
      Table* table = parts.size() < 2 ? nullptr : FindTable(parts[parts.size() - 2]);
      if (table == nullptr) throw wrong;
      const std::string name = parts.back();
      if (column) {
        RenameColumn(*table, name, args[1]);
        return true;
      }
      auto named = [&](const std::string& n) {
        return [&n](const Index& i) { return os::EqualsNoCase(i.name, n); };
      };
      auto it = std::find_if(table->indexes.begin(), table->indexes.end(), named(name));
      const bool key = it == table->indexes.end() && os::EqualsNoCase(table->pk_name, name);
      if (it == table->indexes.end() && !key) throw wrong;
      if (!os::EqualsNoCase(name, args[1]) &&
          (std::any_of(table->indexes.begin(), table->indexes.end(), named(args[1])) ||
           os::EqualsNoCase(table->pk_name, args[1])))
        throw DacError(ErrorKind::kObjectExists,
                       "Error: The new name '" + args[1] +
                           "' is already in use as a INDEX name and would cause a duplicate that is not permitted.",
                       15335, "42000");
      // A key's or unique constraint's index takes the constraint's name with it.
      (key ? table->pk_name : it->name) = args[1];
    } else {
      const std::vector<std::string> parts = RenameObjectParts(args[0]);
      RenameTable(parts.empty() ? args[0] : parts.back(), args[1]);
    }
    return true;
  }
  // SQL Server's session options (SET NOCOUNT ON, SET QUOTED_IDENTIFIER OFF ...) change no rows
  // and no catalog.
  if (!oracle && tokens.size() == 3 && c.Take("SET") && tokens[1].kind == Token::kWord &&
      !os::EqualsNoCase(tokens[1].text, "IDENTITY_INSERT") && (os::EqualsNoCase(tokens[2].text, "ON") || os::EqualsNoCase(tokens[2].text, "OFF")))
    return true;
  c.set_pos(start);
  if (!oracle && c.TakeAll({"SET", "IDENTITY_INSERT"})) {
    const std::string name = c.Name();
    const Table& table = RequireTable(name);
    if (std::none_of(table.columns.begin(), table.columns.end(), [](const Column& col) { return col.identity; }))
      throw DacError(ErrorKind::kOther,
                     "Table '" + table.name + "' does not have the identity property. Cannot perform SET operation.",
                     8106, "42000");
    // ON holds for one table of a session at a time; OFF for another table leaves it.
    if (c.Take("ON")) {
      if (!identity_insert.empty() && !SameName(identity_insert, table.name))
        throw DacError(ErrorKind::kOther,
                       "IDENTITY_INSERT is already ON for table '" + catalog + "." + schema + "." + identity_insert +
                           "'. Cannot perform SET operation for table '" + table.name + "'.",
                       8107, "42000");
      identity_insert = table.name;
    } else if (SameName(identity_insert, table.name)) {
      identity_insert.clear();
    }
    return true;
  }
  if (oracle && c.Take("RENAME")) {
    const std::string from = c.Name();
    if (!c.Take("TO")) throw DacError(ErrorKind::kOther, "ORA-00946: missing TO keyword", 946, "42000");
    const std::string to = TableName(c);
    if (!c.AtEnd()) throw NotModelled("the end of a RENAME: " + sql);
    RenameTable(from, to);
    return true;
  }
  // NOT NULL holds for every row a statement writes.
  auto check_not_null = [&](const Table& table, const std::vector<Value>& row, bool insert) {
    for (size_t i = 0; i < table.columns.size(); ++i) {
      const Column& col = table.columns[i];
      if (!col.not_null || !row[i].IsNull()) continue;
      const std::string quoted = "(\"" + schema + "\".\"" + table.name + "\".\"" + col.name + "\")";
      throw oracle ? DacError(ErrorKind::kConstraintViolated,
                              insert ? "ORA-01400: cannot insert NULL into " + quoted
                                     : "ORA-01407: cannot update " + quoted + " to NULL",
                              insert ? 1400 : 1407, "23000")
                   : DacError(ErrorKind::kConstraintViolated,
                              "Cannot insert the value NULL into column '" + col.name + "', table '" + catalog + "." +
                                  schema + "." + table.name + "'; column does not allow nulls. " +
                                  (insert ? "INSERT" : "UPDATE") + " fails.",
                              515, "23000");
    }
  };
  // Oracle: a unique index (a key's) that a MOVE left unusable stops a row statement that must
  // keep it: every INSERT and DELETE, an UPDATE of one of its columns (set: the columns written).
  auto refuse_unusable = [&](const Table& table, const std::vector<size_t>* set) {
    for (const std::string& name : table.unusable) {
      std::vector<std::string> columns;
      if (SameName(name, table.pk_name)) columns = table.pk_columns;
      for (const Index& i : table.indexes)
        if (i.unique && SameName(i.name, name))
          for (const auto& [n, desc] : i.columns) columns.push_back(n);
      const bool kept = set == nullptr || std::any_of(set->begin(), set->end(), [&](size_t k) {
        return std::any_of(columns.begin(), columns.end(), [&](const std::string& n) { return SameName(n, table.columns[k].name); });
      });
      if (!columns.empty() && kept)
        throw DacError(ErrorKind::kOther,
                       "ORA-01502: index '" + schema + "." + name + "' or partition of such index is in unusable state",
                       1502, "42000");
    }
  };
  // A row statement on a table the database lacks: SQL Server's 208, Oracle's ORA-00942.
  auto require = [&](const std::string& name) -> Table& {
    Table* table = FindTable(name);
    if (table == nullptr) throw oracle ? Missing("table", name) : InvalidObject(name);
    return *table;
  };
  if (c.Take("INSERT")) {
    c.Take("INTO");
    Table* table = &require(TableName(c));
    insert_ran = true;
    std::vector<size_t> targets;
    if (c.Peek() != nullptr && c.Peek()->text == "(") {
      for (auto& [name, desc] : c.NameList([this](const Cursor& at) { RefuseReservedColumn(at, 1747); })) {
        const int at = ColumnIndex(*table, name);
        if (at < 0) throw InvalidColumn(name);
        targets.push_back(static_cast<size_t>(at));
      }
    } else {
      for (size_t i = 0; i < table->columns.size(); ++i)
        if (oracle || (!table->columns[i].identity && table->columns[i].computed.empty())) targets.push_back(i);
    }
    // While IDENTITY_INSERT is ON the statement gives the identity column's value.
    for (size_t i = 0; i < table->columns.size(); ++i)
      if (!oracle && table->columns[i].identity && SameName(identity_insert, table->name) &&
          std::find(targets.begin(), targets.end(), i) == targets.end())
        throw DacError(ErrorKind::kOther,
                       "Explicit value must be specified for identity column in table '" + table->name +
                           "' either when IDENTITY_INSERT is set to ON or when a replication user is inserting into a "
                           "NOT FOR REPLICATION identity column.",
                       545, "23000");
    for (size_t i : targets) {
      RefuseComputedTarget(table->columns[i], true);
      if (!oracle && table->columns[i].identity && !os::EqualsNoCase(identity_insert, table->name))
        throw DacError(ErrorKind::kOther,
                       "Cannot insert explicit value for identity column in table '" + table->name +
                           "' when IDENTITY_INSERT is set to OFF.",
                       544, "23000");
    }
    // The source rows: one of VALUES, or those of INSERT ... SELECT.
    std::vector<std::vector<Value>> sources;
    const Table* from = nullptr;
    std::vector<Expr> exprs;
    if (c.Take("VALUES")) {
      if (!c.Take("(")) return false;
      while (!c.Take(")")) {
        if (c.AtEnd()) return false;
        if (c.Take(",")) continue;
        exprs.push_back(reader.Read(nullptr));
      }
      // A second row of values (SQL Server from 2008) or any clause after them: beyond this server.
      if (!c.AtEnd()) throw NotModelled("the end of an INSERT: " + sql);
      sources.push_back({});
    } else if (c.Take("SELECT")) {
      // The select list's columns belong to the FROM table, which comes after it.
      const size_t list = c.pos();
      int depth = 0;
      while (!c.AtEnd() && !(depth == 0 && c.Peek()->kind == Token::kWord && os::EqualsNoCase(c.Peek()->text, "FROM"))) {
        if (c.Peek()->text == "(") ++depth;
        if (c.Peek()->text == ")") --depth;
        c.Skip();
      }
      if (!c.Take("FROM")) return false;
      const std::string source = TableName(c);
      if (oracle && os::EqualsNoCase(source, "DUAL")) {
        sources.push_back({});
      } else {
        from = FindTable(source);
        if (from == nullptr) throw oracle ? Missing("table", source) : InvalidObject(source);
        sources = from->rows;
      }
      const size_t end = c.pos();
      c.set_pos(list);
      for (;;) {
        exprs.push_back(reader.Read(from));
        if (!c.Take(",")) break;
      }
      c.set_pos(end);
      if (c.Take("WITH")) c.Parenthesised();  // table hints
      if (!c.AtEnd()) throw NotModelled("a WHERE or join of an INSERT ... SELECT: " + sql);
    } else {
      return false;
    }
    if (exprs.size() != targets.size()) {
      const bool fewer = exprs.size() < targets.size();
      throw oracle ? DacError(ErrorKind::kOther, fewer ? "ORA-00947: not enough values" : "ORA-00913: too many values",
                              fewer ? 947 : 913, "21S01")
                   : DacError(ErrorKind::kOther,
                              fewer ? "There are more columns in the INSERT statement than values specified in the "
                                      "VALUES clause. The number of values in the VALUES clause must match the number "
                                      "of columns specified in the INSERT statement."
                                    : "There are fewer columns in the INSERT statement than values specified in the "
                                      "VALUES clause. The number of values in the VALUES clause must match the number "
                                      "of columns specified in the INSERT statement.",
                              fewer ? 109 : 110, "21S01");
    }
    if (std::any_of(exprs.begin(), exprs.end(), [](const Expr& e) { return e.Unknown(); }))
      throw NotModelled("a value of an INSERT: " + sql);
    // The servers check the types of a statement before its rows.
    for (size_t k = 0; k < targets.size(); ++k)
      if (!exprs[k].type.empty()) CheckImplicitConversion(*this, exprs[k].type, table->columns[targets[k]]);
    std::vector<std::vector<Value>> added;
    for (const auto& source : sources) {
      std::vector<Value> row;
      for (size_t i = 0; i < table->columns.size(); ++i) {
        Column& col = table->columns[i];
        const bool given = std::find(targets.begin(), targets.end(), i) != targets.end();
        row.push_back(col.identity && !given ? Value(col.NextIdentity()) : StoredDefault(*table, col));
      }
      for (size_t k = 0; k < targets.size(); ++k) {
        Column& col = table->columns[targets[k]];
        row[targets[k]] = StoreAs(*table, col, exprs[k].Eval(source), exprs[k].type);
        // A value given past the last one becomes the last (SET IDENTITY_INSERT).
        if (const Value& v = row[targets[k]]; col.identity && !v.IsNull() &&
            (!col.identity_last || (col.identity_increment > 0 ? v.AsInt64() > *col.identity_last : v.AsInt64() < *col.identity_last)))
          col.identity_last = v.AsInt64();
      }
      for (size_t i = 0; i < table->columns.size(); ++i)
        if (table->columns[i].identity) insert_identity = row[i];
      // Oracle's DEFAULT seq.NEXTVAL (from 12c) where the statement names no value.
      for (size_t i = 0; i < table->columns.size(); ++i)
        if (const Column& col = table->columns[i];
            oracle && col.has_default && std::find(targets.begin(), targets.end(), i) == targets.end())
          if (const std::string sequence = NextvalOf(col.default_text); !sequence.empty())
            row[i] = StoreAs(*table, col, Value(NextValue(sequence)), "");
      FireInsertTriggers(*table, row);
      check_not_null(*table, row, true);
      added.push_back(std::move(row));
    }
    rows_affected = static_cast<int64_t>(added.size());
    if (!added.empty()) refuse_unusable(*table, nullptr);
    // The new rows are judged in place and taken back when refused: a copy of the table for each
    // statement made the loading of a definition's rows quadratic.
    const size_t before = table->rows.size();
    table->rows.insert(table->rows.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    try {
      CheckUniqueRows(*table, table->rows, before);
      std::vector<bool> inserted(table->rows.size(), false);
      std::fill(inserted.begin() + static_cast<std::ptrdiff_t>(before), inserted.end(), true);
      CheckCheckRows(*table, table->rows, inserted, "INSERT");
      CheckParentRows(*table, table->rows, "INSERT", nullptr, &inserted);
    } catch (...) {
      ForgetUniqueIndexes();
      table->rows.erase(table->rows.begin() + static_cast<std::ptrdiff_t>(before), table->rows.end());
      throw;
    }
    return true;
  }
  if (c.Take("UPDATE")) {
    if (c.Take("STATISTICS")) return true;  // SQL Server's UPDATE STATISTICS changes no rows
    Table* table = &require(TableName(c));
    if (!c.Take("SET")) return false;
    std::vector<std::pair<size_t, Expr>> sets;
    for (;;) {
      RefuseReservedColumn(c, 1747);
      const std::string name = c.Name();
      const int at = ColumnIndex(*table, name);
      if (at < 0) throw InvalidColumn(name);
      RefuseComputedTarget(table->columns[static_cast<size_t>(at)], false);
      if (!c.Take("=")) return false;
      sets.emplace_back(static_cast<size_t>(at), reader.Read(table));
      if (!c.Take(",")) break;
    }
    std::vector<std::function<bool(const std::vector<Value>&)>> conditions;
    if (c.Take("WHERE") && !reader.Conditions(*table, conditions)) throw NotModelled("a WHERE of an UPDATE: " + sql);
    if (!c.AtEnd()) throw NotModelled("the end of an UPDATE: " + sql);
    if (std::any_of(sets.begin(), sets.end(), [](const auto& s) { return s.second.Unknown(); }))
      throw NotModelled("a value of an UPDATE: " + sql);
    for (const auto& [i, e] : sets)
      if (!e.type.empty()) CheckImplicitConversion(*this, e.type, table->columns[i]);

    std::vector<std::vector<Value>> rows = table->rows;
    std::vector<bool> updated(rows.size(), false);
    for (size_t r = 0; r < rows.size(); ++r) {
      auto& row = rows[r];
      if (!std::all_of(conditions.begin(), conditions.end(), [&](const auto& f) { return f(row); })) continue;
      updated[r] = true;
      ++rows_affected;
      const std::vector<Value> before = row;
      for (const auto& [i, e] : sets) row[i] = StoreAs(*table, table->columns[i], e.Eval(before), e.type);
      check_not_null(*table, row, false);
    }
    std::vector<size_t> written;
    for (const auto& [i, e] : sets) written.push_back(i);
    if (rows_affected > 0) refuse_unusable(*table, &written);
    CheckUniqueRows(*table, rows, 0);
    CheckCheckRows(*table, rows, updated, "UPDATE");
    CheckParentRows(*table, rows, "UPDATE", nullptr, &updated);
    // Child rows follow an updated key where their foreign key says so; a refusal leaves them.
    if (Referenced(*table)) {
      const std::vector<Table> tables_before = tables;
      try {
        CheckChildRows(*table, rows, false, &table->rows);
      } catch (const DacError&) {
        tables = tables_before;
        throw;
      }
    }
    table->rows = std::move(rows);
    return true;
  }
  // Deletes the rows that meet every condition, or with groups all but the first stored row of
  // each group (NULLs group together; which row stays is the server's choice).
  auto delete_rows = [&](Table* table, const std::vector<std::function<bool(const std::vector<Value>&)>>& conditions,
                         const std::vector<size_t>& groups, const std::vector<size_t>& valued) {
    std::vector<std::vector<Value>> rows = table->rows;
    if (!groups.empty()) {
      std::vector<std::vector<Value>> kept;
      for (auto& row : rows) {
        // Spared by the clean-up's condition: NULL in every column it names.
        if (!valued.empty() && std::all_of(valued.begin(), valued.end(), [&](size_t v) { return row[v].IsNull(); })) {
          kept.push_back(std::move(row));
          continue;
        }
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
          return std::all_of(groups.begin(), groups.end(), [&](size_t g) {
            return k[g].IsNull() || row[g].IsNull()
                       ? k[g].IsNull() && row[g].IsNull()
                       : CompareAsServer(k[g], row[g], BlankPaddedType(table->columns[g].type)) == 0;
          });
        });
        if (!seen) kept.push_back(std::move(row));
      }
      rows_affected = static_cast<int64_t>(rows.size() - kept.size());
      rows = std::move(kept);
    } else {
      rows_affected = static_cast<int64_t>(std::erase_if(rows, [&](const auto& row) {
        return std::all_of(conditions.begin(), conditions.end(), [&](const auto& f) { return f(row); });
      }));
    }
    if (rows_affected > 0) refuse_unusable(*table, nullptr);
    // The rows that reference a deleted one go with it, lose their key or stop the statement.
    if (Referenced(*table)) {
      const std::vector<Table> before = tables;
      try {
        CheckChildRows(*table, rows, true);
      } catch (const DacError&) {
        tables = before;
        throw;
      }
    }
    table->rows = std::move(rows);
    return true;
  };
  // SQL Server's clean-up of duplicates (from 2005, which brought common table expressions and
  // ROW_NUMBER): WITH D AS (SELECT ROW_NUMBER() OVER (PARTITION BY cols ORDER BY (SELECT 0)) AS RN
  // FROM T) DELETE FROM D WHERE RN > 1. Any other WITH is beyond this server.
  if (!oracle && c.Take("WITH")) {
    constexpr uint64_t kSqlServer2005 = 900000000;
    if (version < kSqlServer2005)
      throw DacError(ErrorKind::kOther, "Incorrect syntax near the keyword 'WITH'.", 156, "42000");
    const DacError beyond = NotModelled("a WITH: " + sql);
    const std::string cte = c.Name();
    if (!c.TakeAll({"AS", "(", "SELECT", "ROW_NUMBER", "(", ")", "OVER", "(", "PARTITION", "BY"})) throw beyond;
    std::vector<std::string> names;
    do names.push_back(c.Name());
    while (c.Take(","));
    if (!c.TakeAll({"ORDER", "BY", "(", "SELECT"}) || c.Peek() == nullptr || c.Peek()->kind != Token::kNumber) throw beyond;
    c.Skip();
    if (!c.TakeAll({")", ")", "AS"})) throw beyond;
    const std::string rn = c.Name();
    if (!c.Take("FROM")) throw beyond;
    Table* table = &require(c.Name());
    if (!c.TakeAll({")", "DELETE"})) throw beyond;
    c.Take("FROM");
    if (!SameName(c.Name(), cte) || !c.Take("WHERE") || !SameName(c.Name(), rn) || !c.Take(">") || c.Peek() == nullptr ||
        c.Peek()->text != "1")
      throw beyond;
    c.Skip();
    if (!c.AtEnd()) throw beyond;
    std::vector<size_t> groups;
    for (const std::string& name : names) {
      const int at = ColumnIndex(*table, name);
      if (at < 0) throw InvalidColumn(name);
      groups.push_back(static_cast<size_t>(at));
    }
    return delete_rows(table, {}, groups, {});
  }
  if (c.Take("DELETE")) {
    // SQL Server's DELETE t FROM t (the second FROM naming the same table, no join).
    std::string first;
    if (!oracle && !c.Take("FROM")) {
      const size_t named = c.pos();
      first = c.Name();
      if (!c.Take("FROM")) c.set_pos(named), first.clear();  // DELETE t WHERE ...: t is the table
    } else if (oracle) {
      c.Take("FROM");
    }
    Table* table = &require(TableName(c));
    if (!first.empty() && !SameName(first, table->name)) throw NotModelled("the end of a DELETE: " + sql);
    // Oracle names the table by an alias after it.
    std::string alias;
    if (oracle && c.Peek() != nullptr && (c.Peek()->kind == Token::kWord || c.Peek()->kind == Token::kQuoted) &&
        !os::EqualsNoCase(c.Peek()->text, "WHERE"))
      alias = c.Name();
    std::vector<std::function<bool(const std::vector<Value>&)>> conditions;
    std::vector<size_t> groups;  // Oracle's clean-up of duplicates: the columns it groups by
    // The clean-up may spare the rows whose key is NULL in every column:
    // WHERE (a IS NOT NULL OR b IS NOT NULL) AND ROWID NOT IN (...).
    std::vector<size_t> valued;
    bool rowid_form = false;
    if (oracle && alias.empty()) {
      const size_t start = c.pos();
      if (c.Take("WHERE")) {
        const size_t after_where = c.pos();
        const bool grouped = c.Take("(");
        do {
          const Token* t = c.Peek();
          const int at = t != nullptr && (t->kind == Token::kWord || t->kind == Token::kQuoted) &&
                                 !os::EqualsNoCase(t->text, "ROWID")
                             ? ColumnIndex(*table, c.Name())
                             : -1;
          if (at < 0 || !c.TakeAll({"IS", "NOT", "NULL"})) {
            valued.clear();
            break;
          }
          valued.push_back(static_cast<size_t>(at));
        } while (grouped && c.Take("OR"));
        if (valued.empty() || (grouped && !c.Take(")")) || !c.Take("AND")) {
          valued.clear();
          c.set_pos(after_where);
        }
        rowid_form = c.TakeAll({"ROWID", "NOT", "IN", "(", "SELECT", "MIN", "(", "ROWID", ")", "FROM"});
        if (!rowid_form) {
          valued.clear();
          c.set_pos(start);
        }
      }
    }
    if (rowid_form) {
      if (!SameName(c.Name(), table->name) || !c.TakeAll({"GROUP", "BY"})) throw NotModelled("ROWID in a DELETE: " + sql);
      do {
        const std::string name = c.Name();
        const int at = ColumnIndex(*table, name);
        if (at < 0) throw InvalidColumn(name);
        groups.push_back(static_cast<size_t>(at));
      } while (c.Take(","));
      if (!c.Take(")")) throw NotModelled("ROWID in a DELETE: " + sql);
    } else if (c.Take("WHERE") && !reader.Conditions(*table, conditions, alias)) {
      throw NotModelled("a WHERE of a DELETE: " + sql);
    }
    // OUTPUT, a join ...: beyond this server, never a DELETE of every row.
    if (!c.AtEnd()) throw NotModelled("the end of a DELETE: " + sql);
    return delete_rows(table, conditions, groups, valued);
  }
  return false;
}

}  // namespace lorvik::dac
