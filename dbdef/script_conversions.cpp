// The conversions, defaults and index rules of the update script's type changes.
#include "dbdef/script_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "db/conn_metadata.h"
#include "db/db_dialect.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/calendar.h"
#include "platform/os/number_text.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

// The kinds of column types, as far as a conversion depends on them. The large kinds are the
// unlimited ones: Oracle's CLOB, NCLOB and BLOB, SQL Server's TEXT, NTEXT, IMAGE and (MAX) types.
enum class Kind { kChars, kNChars, kClob, kNClob, kLong, kRaw, kBlob, kLongRaw, kNumber, kDate, kGuid, kOther };

struct TypeText {
  Kind kind = Kind::kOther;
  std::string word;       // the type's name, upper case
  long long length = -1;  // the length (or precision) in parentheses; -1 without one or for MAX
  long long scale = 0;    // the scale after it, 0 without one
};

[[nodiscard]] TypeText Parse(TTypeFamily family, const std::string& type) {
  const std::string t = os::AsciiUpper(std::string(os::Trim(type)));
  const size_t open = t.find('(');
  const std::string word(os::Trim(t.substr(0, open)));
  TypeText r;
  bool max = false;
  if (open != std::string::npos) {
    const size_t close = t.find_first_of(",)", open);
    const std::string inside(os::Trim(t.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1)));
    max = inside == "MAX";
    if (const auto n = os::ReadInt64(inside)) r.length = *n;
    if (close != std::string::npos && t[close] == ',') {
      const size_t end = t.find(')', close);
      const std::string second(os::Trim(t.substr(close + 1, end == std::string::npos ? std::string::npos : end - close - 1)));
      if (const auto n = os::ReadInt64(second)) r.scale = *n;
    }
  }
  r.word = word;
  auto is = [&](std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return word == w; });
  };
  if (family == TTypeFamily::kOracle) {
    const TDBDialect& ora = DialectOf(TDBSystem::kOracle);
    if (is({ora.text_type, "CHAR", "VARCHAR"})) r.kind = Kind::kChars;
    else if (is({ora.wide_text_type, "NCHAR"})) r.kind = Kind::kNChars;
    else if (word == "CLOB") r.kind = Kind::kClob;
    else if (word == "NCLOB") r.kind = Kind::kNClob;
    else if (word == "LONG") r.kind = Kind::kLong;
    else if (word == "LONG RAW") r.kind = Kind::kLongRaw;
    else if (word == "RAW") r.kind = Kind::kRaw;
    else if (word == "BLOB") r.kind = Kind::kBlob;
    else if (is({"NUMBER", "FLOAT", "INTEGER", "BINARY_DOUBLE", "BINARY_FLOAT"})) r.kind = Kind::kNumber;
    else if (word == "DATE" || word.rfind("TIMESTAMP", 0) == 0) r.kind = Kind::kDate;
    return r;
  }
  if (is({"CHAR", "VARCHAR"})) r.kind = max ? Kind::kClob : Kind::kChars;
  else if (is({"NCHAR", "NVARCHAR"})) r.kind = max ? Kind::kNClob : Kind::kNChars;
  else if (word == "TEXT") r.kind = Kind::kClob;
  else if (word == "NTEXT") r.kind = Kind::kNClob;
  else if (is({"BINARY", "VARBINARY"})) r.kind = max ? Kind::kBlob : Kind::kRaw;
  else if (word == "IMAGE") r.kind = Kind::kBlob;
  else if (is({"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "BIT", "FLOAT", "REAL", "DECIMAL", "NUMERIC", "MONEY",
               "SMALLMONEY"}))
    r.kind = Kind::kNumber;
  else if (is({"DATETIME", "SMALLDATETIME", "DATE", "DATETIME2", "TIME"})) r.kind = Kind::kDate;
  else if (word == "UNIQUEIDENTIFIER") r.kind = Kind::kGuid;
  if (max) r.length = -1;
  return r;
}

[[nodiscard]] bool IsCharKind(Kind k) { return k == Kind::kChars || k == Kind::kNChars; }
[[nodiscard]] bool IsClobKind(Kind k) { return k == Kind::kClob || k == Kind::kNClob; }
[[nodiscard]] bool IsLarge(Kind k) { return IsClobKind(k) || k == Kind::kBlob; }

// The longest text the script's conversion writes for a number of the type (a sign, a point and
// a leading zero included): a shorter text column takes not every value (SQL Server's 8115,
// ORA-12899). SQL Server writes FLOAT and REAL with 17 digits (16 before version 13), MONEY with
// 4 decimals.
[[nodiscard]] long long NumberTextWidth(TTypeFamily family, const TypeText& t) {
  const std::string& w = t.word;
  if (family == TTypeFamily::kOracle) {
    if (w == "INTEGER") return 39;
    // A NUMBER of no stated precision is taken at its word: its values' texts are not known here.
    if (w != "NUMBER" || t.length <= 0) return 0;
    return t.scale <= 0 ? t.length - t.scale + 1 : std::max(t.length, t.scale) + 2;
  }
  const std::pair<const char*, long long> widths[] = {{"TINYINT", 3}, {"SMALLINT", 6}, {"INT", 11}, {"INTEGER", 11},
                                                      {"BIGINT", 20}, {"BIT", 1},      {"MONEY", 21}, {"SMALLMONEY", 12},
                                                      {"FLOAT", 24},  {"REAL", 24}};
  for (const auto& [name, width] : widths)
    if (w == name) return width;
  const long long p = t.length > 0 ? t.length : 18, s = t.length > 0 ? t.scale : 0;
  return p + 1 + (s > 0 ? 1 : 0) + (s == p ? 1 : 0);
}

// Whether the number type's implicit (style 0) text gives back other values: FLOAT and REAL with
// six digits, MONEY with two decimals.
[[nodiscard]] bool ShortNumberText(const TypeText& t) {
  return t.word == "FLOAT" || t.word == "REAL" || t.word == "MONEY" || t.word == "SMALLMONEY";
}

// Whether a text of the length takes every number of the type; a length of -1 (MAX) takes all.
[[nodiscard]] bool TextTakesEveryNumber(TTypeFamily family, const TypeText& number, const TypeText& text) {
  return IsClobKind(text.kind) || text.length <= 0 || NumberTextWidth(family, number) <= text.length;
}

const char kDateFormat[] = "'YYYY-MM-DD HH24:MI:SS'";
const char kOraNumbers[] = "'NLS_NUMERIC_CHARACTERS=''.,'''";

// DBMS_LOB.SUBSTR of a BLOB gives a RAW, which SQL takes up to 2000 bytes.
[[nodiscard]] long long OraRawBytes(long long length) { return length > 0 ? std::min(length, 2000LL) : 2000; }
// A CLOB read as VARCHAR2 in SQL: up to 4000 bytes.
[[nodiscard]] long long OraTextChars(long long length) { return length > 0 ? std::min(length, 4000LL) : 4000; }

[[nodiscard]] std::optional<std::string> OraConverted(const std::string& C, const TypeText& now, const TypeText& wanted,
                                                      uint64_t version) {
  const Kind n = now.kind, w = wanted.kind;
  const std::string number = "'FM" + std::string(38, '9') + "D" + std::string(38, '9') + "', " + kOraNumbers;
  const bool wide = w == Kind::kNChars || w == Kind::kNClob;
  const std::string toChar = wide ? "TO_NCHAR" : "TO_CHAR";
  if (n == Kind::kOther || w == Kind::kOther || w == Kind::kGuid) return C;
  switch (w) {
    case Kind::kChars:
    case Kind::kNChars:
      // A text narrower than the type's widest number: the rows there decide (the too-long check).
      if (n == Kind::kNumber) return OracleNumberText(C, wide);
      if (n == Kind::kDate) return toChar + "(" + C + ", " + kDateFormat + ")";
      if (IsCharKind(n)) return toChar + "(" + C + ")";
      if (IsClobKind(n)) return toChar + "(DBMS_LOB.SUBSTR(" + C + ", " + std::to_string(OraTextChars(wanted.length)) + ", 1))";
      if (n == Kind::kRaw) return (wide ? "TO_NCHAR(" : "") + std::string("UTL_RAW.CAST_TO_VARCHAR2(") + C + ")" + (wide ? ")" : "");
      if (n == Kind::kBlob)
        return (wide ? "TO_NCHAR(" : "") + std::string("UTL_RAW.CAST_TO_VARCHAR2(DBMS_LOB.SUBSTR(") + C + ", " +
               std::to_string(OraRawBytes(wanted.length)) + ", 1))" + (wide ? ")" : "");
      return std::nullopt;
    case Kind::kClob:
    case Kind::kNClob: {
      const std::string lob = wide ? "TO_NCLOB" : "TO_CLOB";
      if (n == Kind::kNumber) return lob + "(" + OracleNumberText(C, wide) + ")";
      if (n == Kind::kDate) return lob + "(" + toChar + "(" + C + ", " + kDateFormat + "))";
      if (IsCharKind(n) || IsClobKind(n)) return lob + "(" + C + ")";
      if (n == Kind::kRaw) return lob + "(UTL_RAW.CAST_TO_VARCHAR2(" + C + "))";
      // From 12.2 on TO_CLOB reads a BLOB's bytes in a character set: 0 is the database's, as
      // UTL_RAW reads them into VARCHAR2.
      if (n == Kind::kBlob && version >= VersionNumber(12, 2)) {
        const std::string clob = "TO_CLOB(" + C + ", 0)";
        return wide ? "TO_NCLOB(" + clob + ")" : clob;
      }
      return std::nullopt;
    }
    case Kind::kBlob:
      if (n == Kind::kRaw) return "TO_BLOB(" + C + ")";
      if (IsCharKind(n)) return "TO_BLOB(UTL_RAW.CAST_TO_RAW(" + C + "))";
      return std::nullopt;
    case Kind::kRaw:
      if (n == Kind::kRaw) return C;
      if (IsCharKind(n)) return "UTL_RAW.CAST_TO_RAW(" + C + ")";
      if (n == Kind::kBlob) return "DBMS_LOB.SUBSTR(" + C + ", " + std::to_string(OraRawBytes(wanted.length)) + ", 1)";
      return std::nullopt;
    case Kind::kNumber:
      if (n == Kind::kNumber) return C;
      if (IsCharKind(n)) return "TO_NUMBER(" + C + ", " + number + ")";
      if (IsClobKind(n)) return "TO_NUMBER(TO_CHAR(" + C + "), " + number + ")";
      return std::nullopt;
    case Kind::kDate:
      if (n == Kind::kDate) return C;
      if (IsCharKind(n)) return "TO_DATE(" + C + ", " + kDateFormat + ")";
      if (IsClobKind(n)) return "TO_DATE(TO_CHAR(" + C + "), " + kDateFormat + ")";
      return std::nullopt;
    default:
      // LONG and LONG RAW take no value from an expression: MODIFY makes them, never a move.
      return std::nullopt;
  }
}

// SQL Server: the explicit conversions its chart allows, through VARCHAR(8000), NVARCHAR(4000) or
// VARBINARY(8000) where TEXT, NTEXT and IMAGE convert to nothing else directly.
[[nodiscard]] std::optional<std::string> MSSQLConverted(const std::string& C, const TypeText& now, const TypeText& wanted,
                                                        const std::string& W, uint64_t version) {
  const Kind n = now.kind, w = wanted.kind;
  auto conv = [](const std::string& type, const std::string& value, const char* style = nullptr) {
    return "CONVERT(" + type + ", " + value + (style ? std::string(", ") + style : std::string()) + ")";
  };
  // A number or a date as text with all its digits: FLOAT and REAL in 17 digits from version 13
  // on (16 before), MONEY with 4 decimals, DATETIME with its milliseconds. Other numbers are
  // written as their values read, which the too-long check measures; nullopt where a style's
  // text is too short for the type's longest value.
  auto asText = [&](const std::string& type) -> std::optional<std::string> {
    // A text shorter than style 121's 23 characters is taken only for whole seconds (the measure
    // cuts ".000"): style 120, which CONVERT would otherwise cut after the point.
    const bool seconds = now.word == "SMALLDATETIME" || now.word == "DATE" || (IsCharKind(w) && wanted.length >= 0 && wanted.length < 23);
    // A time alone is written hh:mi:ss.nnnnnnn whatever the session's settings.
    if (now.word == "TIME") return conv(type, C);
    if (n == Kind::kDate) return conv(type, C, seconds ? "120" : "121");
    if (n != Kind::kNumber) return conv(type, C);
    if (ShortNumberText(now) && !TextTakesEveryNumber(TTypeFamily::kTransactSql, now, wanted)) return std::nullopt;
    if (now.word == "FLOAT" || now.word == "REAL") return conv(type, C, version >= VersionNumber(13) ? "3" : "2");
    if (ShortNumberText(now)) return conv(type, C, "2");
    return conv(type, C);
  };
  // From version 9 the (MAX) types carry a large value whole; before, the limited types cut it,
  // which the move's check leaves no value for.
  const bool max = version >= VersionNumber(9);
  const std::string chars = max ? "VARCHAR(MAX)" : "VARCHAR(8000)", bytes = max ? "VARBINARY(MAX)" : "VARBINARY(8000)";
  // A large value as a value every conversion takes.
  auto limited = [&]() {
    if (n == Kind::kClob) return conv(chars, C);
    if (n == Kind::kNClob) return conv(max ? "NVARCHAR(MAX)" : "NVARCHAR(4000)", C);
    if (n == Kind::kBlob) return conv(bytes, C);
    return C;
  };
  // A large text whole, as a number, date or GUID reads it: version 9 on through its (MAX) type.
  auto wholeText = [&]() {
    if (version < VersionNumber(9) || !IsClobKind(n)) return limited();
    return conv(n == Kind::kClob ? "VARCHAR(MAX)" : "NVARCHAR(MAX)", C);
  };
  // An empty text (or blanks) as NULL, as Oracle holds it: CONVERT makes it 0 or 1900-01-01.
  auto nullIfEmpty = [&]() { return "NULLIF(" + wholeText() + ", '')"; };
  // Bytes as characters: varbinary converts to varchar byte for byte.
  auto bytesAsText = [&]() { return conv(chars, limited()); };
  if (n == Kind::kOther || w == Kind::kOther) return C;
  switch (w) {
    case Kind::kClob:
    case Kind::kNClob: {
      const std::string text = w == Kind::kClob ? "VARCHAR(8000)" : "NVARCHAR(4000)";
      if (IsCharKind(n) || IsClobKind(n)) return C;
      if (n == Kind::kNumber || n == Kind::kDate) return asText(text);
      if (n == Kind::kGuid) return conv(text, C);
      if (n == Kind::kRaw || n == Kind::kBlob) return bytesAsText();
      return std::nullopt;
    }
    case Kind::kBlob:
      if (n == Kind::kRaw || n == Kind::kBlob) return C;
      if (IsCharKind(n) || IsClobKind(n)) return conv(bytes, conv(chars, limited()));
      return std::nullopt;
    case Kind::kChars:
    case Kind::kNChars:
      if (IsCharKind(n) || IsClobKind(n) || n == Kind::kGuid) return conv(W, C);
      if (n == Kind::kNumber || n == Kind::kDate) return asText(W);
      if (n == Kind::kRaw || n == Kind::kBlob) return conv(W, bytesAsText());
      return std::nullopt;
    case Kind::kRaw:
      if (n == Kind::kRaw || n == Kind::kBlob || n == Kind::kChars) return conv(W, limited());
      if (n == Kind::kNChars || IsClobKind(n)) return conv(W, conv(chars, limited()));
      return std::nullopt;
    case Kind::kNumber:
      if (n == Kind::kNumber) return C;
      if (IsCharKind(n) || IsClobKind(n)) return conv(W, nullIfEmpty());
      return std::nullopt;
    case Kind::kDate:
      // A time alone holds no date and a date no time: no value goes over.
      if ((now.word == "TIME" && wanted.word == "DATE") || (now.word == "DATE" && wanted.word == "TIME")) return std::nullopt;
      if (n == Kind::kDate) return C;
      if (IsCharKind(n) || IsClobKind(n)) return conv(W, nullIfEmpty(), "120");
      return std::nullopt;
    case Kind::kGuid:
      if (n == Kind::kGuid) return C;
      if (IsCharKind(n) || IsClobKind(n)) return conv(W, nullIfEmpty());
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// A default's text without the parentheses SQL Server keeps around it.
[[nodiscard]] std::string Unwrapped(std::string text) {
  for (;;) {
    text = std::string(os::Trim(text));
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return text;
    int depth = 0;
    bool closesEarly = false;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && --depth == 0) closesEarly = true;
    }
    if (closesEarly) return text;
    text = text.substr(1, text.size() - 2);
  }
}

[[nodiscard]] bool IsNumberLiteral(const std::string& s) {
  size_t i = s.size() > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') digits = true;
    else if (s[i] == '.' && !point) point = true;
    else return false;
  }
  return digits;
}

// The text of a string literal ('..' or N'..'); nullopt for anything else.
[[nodiscard]] std::optional<std::string> StringLiteral(const std::string& s) {
  const size_t start = s.size() > 1 && (s[0] == 'N' || s[0] == 'n') && s[1] == '\'' ? 1 : 0;
  if (s.size() < start + 2 || s[start] != '\'' || s.back() != '\'') return std::nullopt;
  std::string out;
  for (size_t i = start + 1; i + 1 < s.size(); ++i) {
    if (s[i] == '\'') {
      if (s[i + 1] != '\'' || i + 2 >= s.size()) return std::nullopt;
      ++i;
    }
    out += s[i];
  }
  return out;
}

// A date text: YYYY-MM-DD, an optional time HH:MI:SS and after it an optional fraction of a
// second; a day its month has (leap years as the Gregorian calendar counts them).
struct DateText {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  std::string fractionText;  // the digits after the point
  size_t fractionDigits = 0;
  bool fraction = false;
};

[[nodiscard]] std::optional<DateText> ReadDateText(const std::string& s) {
  auto digits = [&](size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i)
      if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    return true;
  };
  auto number = [&](size_t at, size_t count) { return os::ReadInt32(s.substr(at, count)).value_or(-1); };
  if (s.size() < 10 || !digits(0, 4) || s[4] != '-' || !digits(5, 2) || s[7] != '-' || !digits(8, 2)) return std::nullopt;
  DateText d;
  d.year = number(0, 4), d.month = number(5, 2), d.day = number(8, 2);
  if (s.size() > 10) {
    if (s.size() < 19 || s[10] != ' ' || !digits(11, 2) || s[13] != ':' || !digits(14, 2) || s[16] != ':' || !digits(17, 2))
      return std::nullopt;
    d.hour = number(11, 2), d.minute = number(14, 2), d.second = number(17, 2);
    if (d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
    if (s.size() > 19) {
      if (s[19] != '.' || s.size() == 20 || !digits(20, s.size() - 20)) return std::nullopt;
      d.fraction = true;
      d.fractionDigits = s.size() - 20;
      d.fractionText = s.substr(20);
    }
  }
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > days[d.month - 1]) return std::nullopt;
  return d;
}

// A time of day alone: HH:MI:SS and an optional fraction of up to 7 digits, as TIME writes it.
[[nodiscard]] std::optional<DateText> ReadTimeText(const std::string& s) {
  if (s.size() < 8 || s[2] != ':' || s[5] != ':') return std::nullopt;
  const std::optional<DateText> d = ReadDateText("2000-01-01 " + s);
  if (!d || d->fractionDigits > 7) return std::nullopt;
  return d;
}

// Whether a date text goes into a date type of the server by the conversion the script writes
// (SQL Server's CONVERT with style 120, Oracle's TO_DATE in YYYY-MM-DD HH24:MI:SS). Lenient: as
// the server reads a text it converts itself (a condition's, a default's), which may drop a time
// DATE has no place for; otherwise such a value does not fit.
[[nodiscard]] bool DateTextFits(TTypeFamily family, const std::string& s, const TypeText& wanted, bool lenient = false) {
  // TIME takes a time of day alone: a date with it would be lost.
  if (family == TTypeFamily::kTransactSql && wanted.word == "TIME") return ReadTimeText(s).has_value();
  const std::optional<DateText> d = ReadDateText(s);
  if (!d) return false;
  // DATE keeps no time: a text of another time than midnight would lose it.
  if (family == TTypeFamily::kTransactSql && wanted.word == "DATE" && !lenient &&
      (d->hour != 0 || d->minute != 0 || d->second != 0 || d->fractionText.find_first_not_of('0') != std::string::npos))
    return false;
  // Oracle has no year 0, and its format ends before a fraction (ORA-01830).
  if (family == TTypeFamily::kOracle) return d->year != 0 && !d->fraction;
  const int date = d->year * 10000 + d->month * 100 + d->day;
  const bool lastMinute = d->hour == 23 && d->minute == 59;
  // The server rounds the time to the type's step before it checks the range: DATETIME's
  // thousandths to .000, .003 or .007 (a 9 rounds up to the next second), SMALLDATETIME's
  // seconds to the minute (29.999 and more round up).
  if (wanted.word == "DATETIME") {
    if (d->year < 1753 || d->fractionDigits > 3) return false;
    const std::string ms = (d->fractionText + "000").substr(0, 3);
    return !(date == 99991231 && lastMinute && d->second == 59 && ms == "999");
  }
  if (wanted.word == "SMALLDATETIME") {
    if (date < 19000101 || date > 20790606 || d->fractionDigits > 3) return false;
    const int thousandths = d->second * 1000 + os::ReadInt32((d->fractionText + "000").substr(0, 3)).value_or(0);
    return !(date == 20790606 && lastMinute && thousandths >= 29999);
  }
  return d->year >= 1 && d->fractionDigits <= 7;
}

// A plain decimal text: its sign, its whole digits without leading zeros, its fraction digits.
struct DecimalText {
  bool negative = false;
  std::string whole, fraction;
};

[[nodiscard]] std::optional<DecimalText> ReadDecimalText(const std::string& s) {
  if (!IsNumberLiteral(s)) return std::nullopt;
  DecimalText d;
  size_t at = 0;
  if (s[0] == '-' || s[0] == '+') d.negative = s[at++] == '-';
  const size_t point = s.find('.');
  d.whole = s.substr(at, point == std::string::npos ? std::string::npos : point - at);
  d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
  if (point != std::string::npos) d.fraction = s.substr(point + 1);
  return d;
}

// The digits of the value times 10^scale, rounded half away from zero, without leading zeros
// (empty for zero): a type of precision p and that scale takes the value when they are at most p.
[[nodiscard]] std::string ScaledDigits(const DecimalText& d, long long scale) {
  const std::string all = d.whole + d.fraction;
  const long long cut = static_cast<long long>(d.whole.size()) + scale, size = static_cast<long long>(all.size());
  std::string kept = cut <= 0 ? std::string() : cut <= size ? all.substr(0, static_cast<size_t>(cut))
                                                            : all + std::string(static_cast<size_t>(cut - size), '0');
  if (cut >= 0 && cut < size && all[static_cast<size_t>(cut)] >= '5') {
    size_t i = kept.size();
    for (; i > 0 && kept[i - 1] == '9'; --i) kept[i - 1] = '0';
    if (i == 0) kept.insert(kept.begin(), '1');
    else ++kept[i - 1];
  }
  kept.erase(0, std::min(kept.find_first_not_of('0'), kept.size()));
  return kept;
}

// Whether the value has a digit other than 0 beyond the scale (a negative scale: in its last
// whole digits), which a type of that scale rounds away.
[[nodiscard]] bool RoundedAtScale(const DecimalText& d, long long scale) {
  auto nonZero = [](const std::string& digits) { return digits.find_first_not_of('0') != std::string::npos; };
  if (scale >= 0) return static_cast<long long>(d.fraction.size()) > scale && nonZero(d.fraction.substr(static_cast<size_t>(scale)));
  const size_t tail = std::min(d.whole.size(), static_cast<size_t>(-scale));
  return nonZero(d.fraction) || nonZero(d.whole.substr(d.whole.size() - tail));
}

// The significant decimal digits a floating type keeps (REAL, FLOAT(1-24) and BINARY_FLOAT 7,
// FLOAT and BINARY_DOUBLE 15, Oracle's FLOAT(b) b bits' worth); 0 for a type that is not one.
// Oracle's FLOAT without a number keeps 126 bits, as many as NUMBER's 38 digits.
[[nodiscard]] long long FloatDigits(TTypeFamily family, const TypeText& t) {
  const std::string& w = t.word;
  if (family == TTypeFamily::kOracle) {
    if (w == "BINARY_FLOAT") return 7;
    if (w == "BINARY_DOUBLE") return 15;
    if (w == "FLOAT") return t.length > 0 ? (t.length * 30103 + 99999) / 100000 : 38;
    return 0;
  }
  if (w == "REAL") return 7;
  if (w == "FLOAT") return t.length > 0 && t.length <= 24 ? 7 : 15;
  return 0;
}

[[nodiscard]] size_t SignificantDigits(const std::string& whole, const std::string& fraction) {
  std::string all = whole + fraction;
  all.erase(0, std::min(all.find_first_not_of('0'), all.size()));
  all.erase(all.find_last_not_of('0') + 1);
  return all.size();
}

// Whether a number text goes into a number type: within an integer type's range, a DECIMAL's or
// NUMBER's precision after rounding to its scale (SQL Server's error 8115, ORA-01438), MONEY's
// range. A text into a SQL Server integer type is a whole number; a number literal is cut. A
// value (not a literal) goes only unchanged: one the type's scale would round does not.
[[nodiscard]] bool NumberTextFits(TTypeFamily family, const std::string& s, const TypeText& wanted, bool literal) {
  const std::optional<DecimalText> d = ReadDecimalText(s);
  if (!d) return false;
  const std::string sign = d->negative ? "-" : "";
  // A floating type rounds a value of more significant digits than it keeps.
  if (const long long digits = FloatDigits(family, wanted);
      !literal && digits > 0 && static_cast<long long>(SignificantDigits(d->whole, d->fraction)) > digits)
    return false;
  if (family == TTypeFamily::kOracle) {
    // TO_NUMBER's format holds 38 digits on either side of the point.
    if (!literal && (d->whole.size() > 38 || d->fraction.size() > 38)) return false;
    const long long precision = wanted.word == "INTEGER" ? 38 : wanted.word == "NUMBER" ? wanted.length : -1;
    // NUMBER without a precision keeps the value as it is, whatever its scale says.
    const long long scale = wanted.word == "NUMBER" ? wanted.scale : 0;
    if (!literal && precision > 0 && RoundedAtScale(*d, scale)) return false;
    return precision <= 0 || static_cast<long long>(ScaledDigits(*d, scale).size()) <= precision;
  }
  const std::pair<const char*, std::pair<int64_t, int64_t>> ranges[] = {
      {"TINYINT", {0, 255}}, {"SMALLINT", {-32768, 32767}}, {"INT", {INT32_MIN, INT32_MAX}},
      {"INTEGER", {INT32_MIN, INT32_MAX}}, {"BIGINT", {INT64_MIN, INT64_MAX}}, {"BIT", {0, 1}}};
  for (const auto& [name, range] : ranges) {
    if (wanted.word != name) continue;
    if (literal && wanted.word == "BIT") return true;  // any number other than 0 is 1
    // SQL Server reads a text with a point into no integer type, "5." neither (245).
    if (!literal && s.find('.') != std::string::npos) return false;
    const auto n = os::ReadInt64(sign + (d->whole.empty() ? "0" : d->whole));
    return n && *n >= range.first && *n <= range.second;
  }
  // MONEY and SMALLMONEY hold the value times 10^4 in 64 and 32 bits.
  if (wanted.word == "MONEY" || wanted.word == "SMALLMONEY") {
    if (!literal && RoundedAtScale(*d, 4)) return false;
    const std::string digits = ScaledDigits(*d, 4);
    if (digits.empty()) return true;
    return wanted.word == "MONEY" ? os::ReadInt64(sign + digits).has_value() : os::ReadInt32(sign + digits).has_value();
  }
  if (wanted.word == "DECIMAL" || wanted.word == "NUMERIC") {
    const long long precision = wanted.length > 0 ? wanted.length : 18, scale = wanted.length > 0 ? wanted.scale : 0;
    if (!literal && RoundedAtScale(*d, scale)) return false;
    return static_cast<long long>(ScaledDigits(*d, scale).size()) <= precision;
  }
  return true;
}

// What a number type keeps: an exact one its digits after the point (a negative scale: whole
// tens, hundreds, ...) and its range, a floating one (FLOAT, REAL, Oracle's NUMBER of no
// precision) its significant digits. Digits are an exact type's widest value's.
struct NumberSpace {
  bool floating = false;
  long long digits = 0;
  long long scale = 0;
  long double least = 0, most = 0;
};

[[nodiscard]] std::optional<NumberSpace> SpaceOf(TTypeFamily family, const TypeText& t) {
  if (t.kind != Kind::kNumber) return std::nullopt;
  auto exact = [](long long precision, long long scale) {
    const long double most = std::pow(10.0L, static_cast<long double>(precision - scale)) -
                             std::pow(10.0L, static_cast<long double>(-scale));
    return NumberSpace{false, precision, scale, -most, most};
  };
  auto floating = [](long long digits) { return NumberSpace{true, digits, 0, 0, 0}; };
  const std::string& w = t.word;
  if (family == TTypeFamily::kOracle) {
    if (w == "INTEGER") return exact(38, 0);
    // NUMBER(*, s) has the most precision, 38.
    if (w == "NUMBER") return t.length > 0 ? exact(t.length, t.scale) : t.scale != 0 ? exact(38, t.scale) : floating(38);
    return floating(FloatDigits(family, t));
  }
  const std::pair<const char*, NumberSpace> fixed[] = {
      {"TINYINT", {false, 3, 0, 0, 255}},
      {"SMALLINT", {false, 5, 0, -32768, 32767}},
      {"INT", {false, 10, 0, INT32_MIN, INT32_MAX}},
      {"INTEGER", {false, 10, 0, INT32_MIN, INT32_MAX}},
      {"BIGINT", {false, 19, 0, static_cast<long double>(INT64_MIN), static_cast<long double>(INT64_MAX)}},
      {"BIT", {false, 1, 0, 0, 1}},
      {"MONEY", {false, 19, 4, -922337203685477.5808L, 922337203685477.5807L}},
      {"SMALLMONEY", {false, 10, 4, -214748.3648L, 214748.3647L}},
      {"REAL", {true, 7, 0, 0, 0}}};
  for (const auto& [name, space] : fixed)
    if (w == name) return space;
  if (w == "FLOAT") return floating(FloatDigits(family, t));
  return exact(t.length > 0 ? t.length : 18, t.length > 0 ? t.scale : 0);
}

// A number as the layer reads it back ("1.20", "-3", "1e+20", "True") as a plain decimal: its
// whole digits without leading zeros, its fraction without trailing ones.
[[nodiscard]] std::optional<DecimalText> ReadNumberValue(const std::string& Value) {
  const std::string v(os::Trim(Value));
  if (os::EqualsNoCase(v, "True") || os::EqualsNoCase(v, "False")) return DecimalText{false, os::EqualsNoCase(v, "True") ? "1" : "", ""};
  const size_t e = v.find_first_of("eE");
  const std::string mantissa = v.substr(0, e);
  if (!IsNumberLiteral(mantissa)) return std::nullopt;
  long long shift = 0;
  if (e != std::string::npos) {
    const std::string exponent = v.substr(e + 1);
    const auto n = os::ReadInt64(exponent.empty() || exponent[0] != '+' ? exponent : exponent.substr(1));
    // Beyond any type's range either way.
    if (!n || *n > 400 || *n < -400) return std::nullopt;
    shift = *n;
  }
  DecimalText d = *ReadDecimalText(mantissa);
  std::string all = d.whole + d.fraction;
  long long point = static_cast<long long>(d.whole.size()) + shift;
  if (point < 0) {
    all.insert(0, static_cast<size_t>(-point), '0');
    point = 0;
  }
  if (point > static_cast<long long>(all.size())) all.append(static_cast<size_t>(point) - all.size(), '0');
  d.whole = all.substr(0, static_cast<size_t>(point));
  d.fraction = all.substr(static_cast<size_t>(point));
  d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
  d.fraction.erase(d.fraction.find_last_not_of('0') + 1);
  return d;
}

[[nodiscard]] bool IsDateFunction(const std::string& upper) {
  for (const char* f : {"GETDATE()", "GETUTCDATE()", "CURRENT_TIMESTAMP", "SYSDATE", "SYSTIMESTAMP", "CURRENT_DATE"})
    if (upper == f) return true;
  return false;
}

}  // namespace

std::optional<std::string> ConvertedColumnValue(TDBSystem System, const std::string& C, const std::string& Now,
                                                const std::string& Wanted, uint64_t ServerVersion) {
  const TTypeFamily family = DialectOf(System).type_family;
  const TypeText now = Parse(family, Now), wanted = Parse(family, Wanted);
  if (family == TTypeFamily::kOracle) return OraConverted(C, now, wanted, ServerVersion);
  return MSSQLConverted(C, now, wanted, os::AsciiUpper(std::string(os::Trim(Wanted))), ServerVersion);
}

std::string OracleNumberText(const std::string& C, bool National) {
  return "REGEXP_REPLACE(" + std::string(National ? "TO_NCHAR(" : "TO_CHAR(") + C + ", 'TM9', " + kOraNumbers +
         "), '^(-?)\\.', '\\10.')";
}

std::string ConversionLoss(TDBSystem System, const std::string& Now, const std::string& Wanted, uint64_t ServerVersion) {
  const TTypeFamily family = DialectOf(System).type_family;
  const TypeText now = Parse(family, Now), wanted = Parse(family, Wanted);
  const Kind n = now.kind, w = wanted.kind;
  // What SQL Server's CONVERT loses: it cuts a text to the length asked for.
  const bool convert = family == TTypeFamily::kTransactSql;
  // A number into a text narrower than its type's widest value, converted as the values there fit.
  if (n == Kind::kNumber && IsCharKind(w) && (!convert || !ShortNumberText(now)) && !TextTakesEveryNumber(family, now, wanted))
    return "values longer than " + std::to_string(wanted.length) + " characters do not fit (those there when the script was written fit)";
  // A text into a shorter one: CONVERT cuts it.
  if (convert && IsCharKind(n) && IsCharKind(w) && wanted.length > 0 &&
      (now.length <= 0 || now.length > wanted.length))
    return "values longer than " + std::to_string(wanted.length) + " characters are cut";
  if (convert && n == Kind::kDate && IsCharKind(w) && wanted.length > 0 && wanted.length < 23 &&
      now.word != "SMALLDATETIME" && now.word != "DATE")
    return "values are cut to " + std::to_string(wanted.length) + " characters, their milliseconds lost";
  if (convert && now.word == "FLOAT" && (IsCharKind(w) || IsClobKind(w)) &&
      ServerVersion < VersionNumber(13))
    return "values are written with 16 significant digits";
  if (family == TTypeFamily::kOracle) {
    if (IsClobKind(n) && IsCharKind(w))
      return "values longer than " + std::to_string(OraTextChars(wanted.length)) + " characters are cut";
    if (n == Kind::kBlob && (IsCharKind(w) || w == Kind::kRaw))
      return "values longer than " + std::to_string(OraRawBytes(wanted.length)) + " bytes are cut";
    return {};
  }
  // A number, date or GUID is never that long: what does not convert is no cut value.
  if (!IsLarge(n) || w == Kind::kNumber || w == Kind::kDate || w == Kind::kGuid) return {};
  if (IsLarge(w) && (n == Kind::kBlob) == (w == Kind::kBlob)) return {};
  // From version 9 the move goes through the (MAX) types: only a limited wanted type cuts.
  const bool max = ServerVersion >= VersionNumber(9);
  if (!IsLarge(w) && wanted.length > 0)
    return "values longer than " +
           std::to_string(max ? wanted.length : std::min(wanted.length, n == Kind::kNClob ? 4000LL : 8000LL)) +
           (n == Kind::kBlob ? " bytes" : " characters") + " are cut";
  if (max) return {};
  return n == Kind::kNClob ? "values longer than 4000 characters are cut" : "values longer than 8000 bytes are cut";
}

bool NumberTypeNarrows(TDBSystem System, const std::string& Now, const std::string& Wanted) {
  const TTypeFamily family = DialectOf(System).type_family;
  const std::optional<NumberSpace> now = SpaceOf(family, Parse(family, Now)), wanted = SpaceOf(family, Parse(family, Wanted));
  if (!now || !wanted) return false;
  if (wanted->floating) return now->digits > wanted->digits;
  return now->floating || now->scale > wanted->scale || now->least < wanted->least || now->most > wanted->most;
}

bool NumberValueKept(TDBSystem System, const std::string& Value, const std::string& Wanted) {
  const TTypeFamily family = DialectOf(System).type_family;
  const TypeText wanted = Parse(family, Wanted);
  const std::optional<NumberSpace> space = SpaceOf(family, wanted);
  if (!space) return true;
  const std::optional<DecimalText> d = ReadNumberValue(Value);
  if (!d) return false;
  if (space->floating) return static_cast<long long>(SignificantDigits(d->whole, d->fraction)) <= space->digits;
  if (static_cast<long long>(d->fraction.size()) > std::max(space->scale, 0LL)) return false;
  // A negative scale keeps whole tens (hundreds, ...) only.
  if (space->scale < 0 && !d->whole.empty() &&
      (static_cast<long long>(d->whole.size()) <= -space->scale ||
       d->whole.find_last_not_of('0') >= d->whole.size() - static_cast<size_t>(-space->scale)))
    return false;
  const std::string text = (d->negative ? "-" : "") + (d->whole.empty() ? std::string("0") : d->whole) +
                           (d->fraction.empty() ? std::string() : "." + d->fraction);
  return NumberTextFits(family, text, wanted, false);
}

bool IsGuidText(const std::string& Value) {
  std::string v = Value;
  while (!v.empty() && v.back() == ' ') v.pop_back();
  if (v.size() == 38 && v.front() == '{' && v.back() == '}') v = v.substr(1, 36);
  if (v.size() != 36) return false;
  for (size_t i = 0; i < v.size(); ++i)
    if (i == 8 || i == 13 || i == 18 || i == 23 ? v[i] != '-' : !os::IsAsciiHexDigit(v[i])) return false;
  return true;
}

std::optional<std::string> DefaultForType(TDBSystem System, const std::string& Default, const std::string& Wanted) {
  const std::string value = Unwrapped(Default);
  const std::string upper = os::AsciiUpper(value);
  const TTypeFamily family = DialectOf(System).type_family;
  const TypeText wanted = Parse(family, Wanted);
  const Kind w = wanted.kind;
  if (upper == "NULL") return value;
  const std::optional<std::string> text = StringLiteral(value);
  const bool number = IsNumberLiteral(value);
  const bool wide = family == TTypeFamily::kTransactSql && (w == Kind::kNChars || w == Kind::kNClob);
  auto literal = [&](const std::string& s) { return (wide ? "N" : "") + dac::SqlStringLiteral(s); };
  // A column added with a default writes it into every row there: a default longer than the
  // type's length stops the adding (ORA-12899, 8152). Oracle's VARCHAR2 counts bytes unless in CHAR.
  const bool bytes = family == TTypeFamily::kOracle && w == Kind::kChars && os::AsciiUpper(Wanted).find("CHAR)") == std::string::npos;
  auto fits = [&](const std::string& s) {
    if (wanted.length <= 0 || (w != Kind::kChars && w != Kind::kNChars)) return true;
    const size_t size = bytes ? s.size()
                              : static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    return size <= static_cast<size_t>(wanted.length);
  };
  auto rawFits = [&](size_t hexDigits) { return w != Kind::kRaw || wanted.length <= 0 || (hexDigits + 1) / 2 <= static_cast<size_t>(wanted.length); };
  switch (w) {
    case Kind::kNumber: {
      // A default the type would round or cut is another default: it goes by the rule the
      // column's values go by.
      const std::string n = number ? value : text ? std::string(os::Trim(*text)) : std::string();
      if (IsNumberLiteral(n) && NumberValueKept(System, n, Wanted)) return n;
      return std::nullopt;
    }
    case Kind::kChars:
    case Kind::kNChars:
    case Kind::kClob:
    case Kind::kNClob:
    case Kind::kLong:
      if (number && fits(value)) return literal(value);
      if (text && fits(*text)) return literal(*text);
      return std::nullopt;
    case Kind::kDate:
      if (IsDateFunction(upper)) return value;
      // A time DATE would drop, or a fraction the type rounds, is another default.
      if (text && DateTextFits(family, *text, wanted))
        return family == TTypeFamily::kOracle ? "TO_DATE(" + dac::SqlStringLiteral(*text) + ", " + kDateFormat + ")"
                                              : "CONVERT(" + std::string(wanted.word == "TIME" ? "TIME" : "DATETIME") +
                                                    ", " + dac::SqlStringLiteral(*text) + ", 120)";
      return std::nullopt;
    case Kind::kRaw:
    case Kind::kBlob:
    case Kind::kLongRaw:
      if (family == TTypeFamily::kTransactSql && upper.size() > 1 && upper.rfind("0X", 0) == 0 &&
          upper.find_first_not_of("0123456789ABCDEF", 2) == std::string::npos)
        return rawFits(upper.size() - 2) ? std::optional<std::string>(value) : std::nullopt;
      if (family == TTypeFamily::kOracle && upper.rfind("HEXTORAW(", 0) == 0) {
        const std::optional<std::string> digits = StringLiteral(value.substr(9, value.size() > 10 ? value.size() - 10 : 0));
        if (digits && !rawFits(digits->size())) return std::nullopt;
        return value;
      }
      return std::nullopt;
    case Kind::kGuid:
      if (text && IsGuidText(*text)) return literal(*text);
      if (upper == "NEWID()") return value;
      return std::nullopt;
    default:
      return value;
  }
}

std::optional<std::string> ConvertedValueForm(TDBSystem System, const std::string& Value, const std::string& Wanted,
                                              bool CaseBlind) {
  const std::string v(os::Trim(Value));
  const TypeText wanted = Parse(DialectOf(System).type_family, Wanted);
  const bool textWanted = wanted.kind == Kind::kChars || wanted.kind == Kind::kNChars;
  // An empty or blank text stays a value in a text, where the server holds one (not Oracle's
  // ''); into any other type the script writes it as NULL.
  if (v.empty() && !(textWanted && !(Value.empty() && DialectOf(System).empty_text_is_null))) return std::nullopt;
  if (wanted.kind == Kind::kGuid && IsGuidText(Value)) {
    std::string g = os::AsciiUpper(v);
    return g.front() == '{' ? g.substr(1, 36) : g;
  }
  const bool time = wanted.kind == Kind::kDate && wanted.word == "TIME";
  if (wanted.kind == Kind::kDate)
    if (std::optional<DateText> d = time ? ReadTimeText(v) : ReadDateText(v)) {
      std::string fraction = d->fractionText;
      const bool datetime = wanted.word == "DATETIME", minutes = wanted.word == "SMALLDATETIME";
      // SQL Server keeps DATETIME in 1/300 s (.000, .003, .007) and SMALLDATETIME in minutes
      // (29.998 s down, 29.999 up): texts that round to one value are one value.
      if (datetime || minutes) {
        int64_t ms = ((d->hour * 60LL + d->minute) * 60 + d->second) * 1000 +
                     os::ReadInt32((fraction + "000").substr(0, 3)).value_or(0);
        if (datetime) ms = ms - ms % 1000 + (((ms % 1000) * 3 + 5) / 10 * 10 + 1) / 3;
        else ms = (ms + 30001) / 60000 * 60000;
        int64_t day = os::DaysFromCivil(d->year, d->month, d->day);
        if (ms >= os::kMsPerDay) day += 1, ms -= os::kMsPerDay;
        const os::CivilDate c = os::CivilFromDays(day);
        d->year = c.year, d->month = c.month, d->day = c.day;
        d->hour = static_cast<int>(ms / 3600000), d->minute = static_cast<int>(ms / 60000 % 60);
        d->second = static_cast<int>(ms / 1000 % 60);
        fraction = std::to_string(1000 + ms % 1000).substr(1);
      }
      fraction.erase(fraction.find_last_not_of('0') + 1);
      auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
      const std::string clock = two(d->hour) + ":" + two(d->minute) + ":" + two(d->second) +
                                (fraction.empty() ? std::string() : "." + fraction);
      if (time) return clock;
      return std::to_string(d->year) + "-" + two(d->month) + "-" + two(d->day) + " " + clock;
    }
  // Trailing blanks tell no two texts apart in a fixed-length text (padded to its length), nor in
  // any text on SQL Server, whose comparison passes over them.
  const TTypeFamily family = DialectOf(System).type_family;
  if (textWanted && CaseBlind) return os::FoldCase(Value.substr(0, Value.find_last_not_of(' ') + 1));
  if (textWanted && (family == TTypeFamily::kTransactSql || wanted.word == "CHAR" || wanted.word == "NCHAR"))
    return Value.substr(0, Value.find_last_not_of(' ') + 1);
  if (wanted.kind == Kind::kNumber)
    if (const std::optional<DecimalText> d = ReadNumberValue(v)) {
      const bool zero = d->whole.empty() && d->fraction.empty();
      return (d->negative && !zero ? "-" : "") + (d->whole.empty() ? std::string("0") : d->whole) +
             (d->fraction.empty() ? std::string() : "." + d->fraction);
    }
  return Value;
}

namespace {

[[nodiscard]] bool TextConverts(TDBSystem System, const std::string& Value, const std::string& Wanted, bool Lenient) {
  const TDBDialect& dialect = DialectOf(System);
  const TypeText wanted = Parse(dialect.type_family, Wanted);
  // SQL Server reads a number past its spaces only: a tab or line end beside it is no number.
  const std::string v(dialect.type_family == TTypeFamily::kTransactSql && wanted.kind == Kind::kNumber
                          ? os::TrimSpaces(Value)
                          : os::Trim(Value));
  if (wanted.kind == Kind::kGuid) return IsGuidText(Value);
  // Oracle holds only a text of no characters as NULL: one of blanks is no number or date
  // (ORA-01722, ORA-01841).
  if (dialect.empty_text_is_null && !Value.empty() && v.empty())
    return wanted.kind != Kind::kNumber && wanted.kind != Kind::kDate;
  // Oracle reads an empty text as NULL; SQL Server converts it into 0 and 1900-01-01.
  if (v.empty()) return dialect.empty_text_is_null || (wanted.word != "DECIMAL" && wanted.word != "NUMERIC");
  switch (wanted.kind) {
    case Kind::kNumber:
      // The server rounds a text it converts itself into a floating type.
      if (Lenient && FloatDigits(dialect.type_family, wanted) > 0) return ReadDecimalText(v).has_value();
      return NumberTextFits(dialect.type_family, v, wanted, false);
    case Kind::kDate:
      // And reads the time out of a date and time for TIME.
      if (Lenient && dialect.type_family == TTypeFamily::kTransactSql && wanted.word == "TIME" && ReadDateText(v))
        return true;
      return DateTextFits(dialect.type_family, v, wanted, Lenient);
    default: return true;
  }
}

}  // namespace

bool TextValueConverts(TDBSystem System, const std::string& Value, const std::string& Wanted) {
  return TextConverts(System, Value, Wanted, false);
}

namespace {

// Whether Condition puts Column itself (bare, in brackets or double quotes) beside a comparison
// operator (=, <>, !=, <, >, IN, BETWEEN), not inside a function's parentheses.
[[nodiscard]] bool ComparesColumn(const std::string& Condition, const std::string& Column) {
  if (Column.empty()) return false;
  const std::string cond = os::AsciiUpper(Condition), col = os::AsciiUpper(Column);
  auto wordChar = [](char c) { return os::IsAsciiAlnum(c) || c == '_' || c == '$' || c == '#'; };
  auto operatorChar = [](char c) { return c == '=' || c == '<' || c == '>' || c == '!'; };
  for (size_t at = cond.find(col); at != std::string::npos; at = cond.find(col, at + 1)) {
    size_t begin = at, end = at + col.size();
    if ((begin > 0 && (cond[begin - 1] == '[' || cond[begin - 1] == '"')) && end < cond.size() &&
        (cond[end] == ']' || cond[end] == '"'))
      --begin, ++end;
    else if ((begin > 0 && wordChar(cond[begin - 1])) || (end < cond.size() && wordChar(cond[end])))
      continue;
    size_t after = end;
    while (after < cond.size() && cond[after] == ' ') ++after;
    size_t before = begin;
    while (before > 0 && cond[before - 1] == ' ') --before;
    std::string rest = cond.substr(after);
    // NOT before IN or BETWEEN, however many blanks the server keeps after it.
    if (rest.rfind("NOT ", 0) == 0) rest = std::string(os::Trim(rest.substr(3)));
    if ((after < cond.size() && operatorChar(cond[after])) || (before > 0 && operatorChar(cond[before - 1])) ||
        rest.rfind("IN ", 0) == 0 || rest.rfind("IN(", 0) == 0 || rest.rfind("BETWEEN ", 0) == 0)
      return true;
  }
  return false;
}

// The words and marks of a condition in capitals, a text as one "'" mark, without blanks and
// delimiters.
[[nodiscard]] std::vector<std::string> ConditionWords(const std::string& Condition) {
  std::vector<std::string> words;
  for (size_t at = 0; at < Condition.size();) {
    const char c = Condition[at];
    if (c == '\'') {
      for (++at; at < Condition.size(); ++at) {
        if (Condition[at] != '\'') continue;
        if (at + 1 >= Condition.size() || Condition[at + 1] != '\'') break;
        ++at;  // a doubled quote stays in the text
      }
      ++at;
      words.emplace_back("'");
    } else if (os::IsAsciiAlnum(c) || c == '_' || c == '.') {
      const size_t begin = at;
      while (at < Condition.size() && (os::IsAsciiAlnum(Condition[at]) || Condition[at] == '_' || Condition[at] == '.')) ++at;
      words.push_back(os::AsciiUpper(Condition.substr(begin, at - begin)));
    } else {
      if (c != ' ' && c != '[' && c != ']' && c != '"') words.emplace_back(1, c);
      ++at;
    }
  }
  return words;
}

// Whether Condition compares something with a number literal of its own (beside =, <, >, !, in
// parentheses or not, as SQL Server keeps it: ([A]<>(0)); or first in an IN list or a BETWEEN
// range, NOT or not).
[[nodiscard]] bool ComparesWithNumber(const std::string& Condition) {
  const std::vector<std::string> words = ConditionWords(Condition);
  auto comparison = [](const std::string& w) {
    return w == "=" || w == "<" || w == ">" || w == "!" || w == "IN" || w == "BETWEEN";
  };
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty() || !os::IsAsciiDigit(words[i][0])) continue;
    size_t before = i, after = i + 1;
    while (before > 0 && (words[before - 1] == "(" || words[before - 1] == "-")) --before;
    while (after < words.size() && words[after] == ")") ++after;
    if ((before > 0 && comparison(words[before - 1])) || (after < words.size() && comparison(words[after]))) return true;
  }
  return false;
}

// Whether Condition holds a date of its own, outside its texts: Oracle's TO_DATE, TO_TIMESTAMP,
// SYSDATE, a DATE or TIMESTAMP literal; SQL Server's CONVERT or CAST into a date type, GETDATE();
// either's CURRENT_TIMESTAMP.
[[nodiscard]] bool GivesDate(TTypeFamily Family, const std::string& Condition) {
  const std::vector<std::string> words = ConditionWords(Condition);
  auto word = [&](size_t i, std::initializer_list<const char*> any) {
    return i < words.size() && std::any_of(any.begin(), any.end(), [&](const char* w) { return words[i] == w; });
  };
  const std::initializer_list<const char*> dateTypes = {"DATETIME", "DATETIME2", "SMALLDATETIME", "DATE", "DATETIMEOFFSET"};
  for (size_t i = 0; i < words.size(); ++i) {
    if (word(i, {"CURRENT_TIMESTAMP"})) return true;
    if (Family == TTypeFamily::kOracle) {
      if ((word(i, {"TO_DATE", "TO_TIMESTAMP"}) && word(i + 1, {"("})) ||
          word(i, {"SYSDATE", "SYSTIMESTAMP", "CURRENT_DATE", "LOCALTIMESTAMP"}) ||
          (word(i, {"DATE", "TIMESTAMP"}) && word(i + 1, {"'"})))
        return true;
    } else if ((word(i, {"GETDATE", "GETUTCDATE", "SYSDATETIME"}) && word(i + 1, {"("})) ||
               (word(i, {"CONVERT"}) && word(i + 1, {"("}) && word(i + 2, dateTypes)) ||
               (word(i, {"AS"}) && word(i + 1, dateTypes))) {
      return true;
    }
  }
  return false;
}

}  // namespace

CheckAgain CheckOverChangedType(TDBSystem System, const std::string& Condition, const std::string& Now,
                                const std::string& Wanted, const std::string& Column,
                                const std::vector<NamedType>& Others) {
  const TTypeFamily family = DialectOf(System).type_family;
  const TypeText now = Parse(family, Now), wanted = Parse(family, Wanted);
  const bool likeOnly = family == TTypeFamily::kTransactSql
                            ? wanted.word == "TEXT" || wanted.word == "NTEXT" || wanted.word == "IMAGE"
                            : IsLarge(wanted.kind);
  if (likeOnly && ComparesColumn(Condition, Column))
    return {CheckAgain::How::kNot, "it compares the column, which " + os::AsciiUpper(std::string(os::Trim(Wanted))) +
                                       " compares with LIKE and IS NULL only"};
  // A date of the condition met by a column that holds no date any more: each value would be read
  // as a date (Oracle's text by the session's NLS_DATE_FORMAT, SQL Server's by data type
  // precedence) and any other value stops its row (ORA-01861, 241), or the constraint is refused
  // (ORA-00932 for a number).
  if (wanted.kind != Kind::kDate && wanted.kind != Kind::kOther && ComparesColumn(Condition, Column) &&
      GivesDate(family, Condition))
    return {CheckAgain::How::kNot, "it compares the column with a date, and " +
                                       os::AsciiUpper(std::string(os::Trim(Wanted))) + " holds no date"};
  // So for a number met by a column that becomes a text: each text would be read as a number (245,
  // ORA-01722 for any other).
  if ((IsCharKind(wanted.kind) || IsClobKind(wanted.kind)) && now.kind == Kind::kNumber &&
      ComparesColumn(Condition, Column) && ComparesWithNumber(Condition))
    return {CheckAgain::How::kNot, "it compares the column with a number, and " +
                                       os::AsciiUpper(std::string(os::Trim(Wanted))) + " holds texts"};
  // What a comparison of the column compares: texts, numbers, dates, GUIDs or bytes.
  auto group = [](Kind k) {
    if (IsCharKind(k) || IsClobKind(k) || k == Kind::kLong) return 0;
    if (k == Kind::kRaw || k == Kind::kBlob || k == Kind::kLongRaw) return 1;
    return static_cast<int>(k);
  };
  const Kind w = wanted.kind;
  bool texts = false;
  for (size_t at = Condition.find('\''); at != std::string::npos; at = Condition.find('\'', at + 1)) {
    std::string text;
    for (++at; at < Condition.size(); ++at) {
      if (Condition[at] != '\'') text += Condition[at];
      else if (at + 1 < Condition.size() && Condition[at + 1] == '\'') text += Condition[++at];
      else break;
    }
    texts = true;
    // A text met by a number, date or GUID is converted into its type: one that does not
    // convert stops the constraint over any row (245, 241, ORA-01722, ORA-01861).
    if ((w == Kind::kNumber || w == Kind::kDate || w == Kind::kGuid) && !TextConverts(System, text, Wanted, true))
      return {CheckAgain::How::kNot, "its text " + dac::SqlStringLiteral(text) + " does not convert into " + Wanted};
  }
  // A text column met by a number was compared as a number before as after; only the texts of
  // the condition, and other columns of another kind, compare otherwise once the column holds
  // another kind of value.
  if (now.kind == Kind::kOther || w == Kind::kOther || group(now.kind) == group(w)) return {};
  if (texts) return {CheckAgain::How::kUnchecked, "its comparisons change from " + Now + " to " + Wanted};
  for (const NamedType& other : Others) {
    const Kind o = Parse(family, other.type).kind;
    // A column of no known type is taken as one of another kind.
    if (o != Kind::kOther && group(o) == group(w)) continue;
    return {CheckAgain::How::kUnchecked,
            "it compares " + other.column + (other.type.empty() ? std::string() : " (" + other.type + ")") +
                ", whose values compare otherwise with " + Wanted + " than with " + Now};
  }
  return {};
}

std::string NumberTextTooWide(TDBSystem System, const std::string& Now, const std::string& Wanted) {
  const TTypeFamily family = DialectOf(System).type_family;
  const TypeText now = Parse(family, Now), wanted = Parse(family, Wanted);
  if (now.kind != Kind::kNumber || !IsCharKind(wanted.kind) || family != TTypeFamily::kTransactSql ||
      !ShortNumberText(now) || TextTakesEveryNumber(family, now, wanted))
    return {};
  return "its values are written with all their digits in up to " + std::to_string(NumberTextWidth(family, now)) +
         " characters, " + os::AsciiUpper(std::string(os::Trim(Wanted))) + " holds " + std::to_string(wanted.length);
}

bool ReinterpretsBytes(const std::string& Now, const std::string& Wanted) {
  const Kind n = Parse(TTypeFamily::kTransactSql, Now).kind, w = Parse(TTypeFamily::kTransactSql, Wanted).kind;
  auto bytes = [](Kind k) { return k == Kind::kRaw || k == Kind::kBlob; };
  auto value = [](Kind k) { return k == Kind::kNumber || k == Kind::kDate; };
  return (bytes(n) && value(w)) || (value(n) && bytes(w));
}

bool NationalTextIntoCodePage(const std::string& Now, const std::string& Wanted) {
  const Kind n = Parse(TTypeFamily::kTransactSql, Now).kind, w = Parse(TTypeFamily::kTransactSql, Wanted).kind;
  return (n == Kind::kNChars || n == Kind::kNClob) &&
         (w == Kind::kRaw || w == Kind::kBlob || w == Kind::kChars || w == Kind::kClob);
}

bool CutsLargeValues(const std::string& Now, const std::string& Wanted, uint64_t ServerVersion) {
  const Kind n = Parse(TTypeFamily::kTransactSql, Now).kind, w = Parse(TTypeFamily::kTransactSql, Wanted).kind;
  return ServerVersion < VersionNumber(9) && IsLarge(n) && IsLarge(w) && (n == Kind::kBlob) != (w == Kind::kBlob);
}

bool AltersInPlace(const std::string& Now, const std::string& Wanted) {
  const TypeText now = Parse(TTypeFamily::kTransactSql, Now), wanted = Parse(TTypeFamily::kTransactSql, Wanted);
  const Kind n = now.kind, w = wanted.kind;
  const bool text = IsCharKind(n) || IsClobKind(n), bytes = n == Kind::kRaw || n == Kind::kBlob;
  const bool toText = IsCharKind(w) || IsClobKind(w), toBytes = w == Kind::kRaw || w == Kind::kBlob;
  // ALTER COLUMN changes no timestamp column, and a TEXT or NTEXT column only into VARCHAR(MAX)
  // or NVARCHAR(MAX), an IMAGE column only into VARBINARY(MAX) (version 8 not at all).
  auto word = [](const TypeText& t, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* x) { return t.word == x; });
  };
  if (word(now, {"TIMESTAMP", "ROWVERSION"})) return false;
  if (word(now, {"TEXT", "NTEXT"})) return IsClobKind(w) && word(wanted, {"VARCHAR", "NVARCHAR"});
  if (now.word == "IMAGE") return w == Kind::kBlob && wanted.word == "VARBINARY";
  // Not allowed at all: bytes into FLOAT or REAL; a number or a date into a GUID and a GUID into
  // them; a number into or from DATE, TIME, DATETIME2 or DATETIMEOFFSET (of the date types only
  // DATETIME and SMALLDATETIME convert with numbers).
  if (bytes && word(wanted, {"FLOAT", "REAL"})) return false;
  if ((n == Kind::kGuid) != (w == Kind::kGuid) && (n == Kind::kNumber || n == Kind::kDate || w == Kind::kNumber || w == Kind::kDate))
    return false;
  auto laterDate = [&](const TypeText& t) { return word(t, {"DATE", "TIME", "DATETIME2", "DATETIMEOFFSET"}); };
  if ((n == Kind::kNumber && laterDate(wanted)) || (laterDate(now) && w == Kind::kNumber)) return false;
  if ((now.word == "TIME" && wanted.word == "DATE") || (now.word == "DATE" && wanted.word == "TIME")) return false;
  // Explicit only: a text into bytes (257), a date into a number or bytes.
  if ((text && toBytes) || (n == Kind::kDate && (w == Kind::kNumber || toBytes))) return false;
  // A time alone is written alike under every setting: it alters in place.
  if ((text && w == Kind::kDate) || (n == Kind::kDate && toText && now.word != "TIME")) return false;
  // Bytes into NCHAR or NVARCHAR are read as UTF-16 code units, not as the characters they hold.
  if (bytes && (w == Kind::kNChars || w == Kind::kNClob)) return false;
  // A number's implicit text: FLOAT, REAL and MONEY lose digits, a text too short stops (8115).
  if (n == Kind::kNumber && toText && (ShortNumberText(now) || !TextTakesEveryNumber(TTypeFamily::kTransactSql, now, wanted)))
    return false;
  return true;
}

bool TypeTakesNoIndex(TDBSystem System, const std::string& Type) {
  const TTypeFamily family = DialectOf(System).type_family;
  const Kind k = Parse(family, Type).kind;
  if (family == TTypeFamily::kTransactSql && os::AsciiUpper(std::string(os::Trim(Type))).rfind("XML", 0) == 0) return true;
  return IsLarge(k) || k == Kind::kLong || k == Kind::kLongRaw;
}

}  // namespace lorvik
