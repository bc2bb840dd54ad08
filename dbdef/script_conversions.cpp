// The conversions, defaults and index rules of the update script's type changes.
#include "dbdef/script_conversions.h"

#include <algorithm>
#include <cstdint>

#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/number_text.h"

namespace lorvik {

namespace {

// The kinds of column types, as far as a conversion depends on them. The large kinds are the
// unlimited ones: Oracle's CLOB, NCLOB and BLOB, SQL Server's TEXT, NTEXT, IMAGE and (MAX) types.
enum class Kind { kChars, kNChars, kClob, kNClob, kLong, kRaw, kBlob, kLongRaw, kNumber, kDate, kGuid, kOther };

struct TypeText {
  Kind kind = Kind::kOther;
  long long length = -1;  // the length in parentheses; -1 without one or for MAX
};

[[nodiscard]] TypeText Parse(TDBSystem system, const std::string& type) {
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
  }
  auto is = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
  };
  if (system == TDBSystem::kOracle) {
    if (is({"VARCHAR2", "CHAR", "VARCHAR"})) r.kind = Kind::kChars;
    else if (is({"NVARCHAR2", "NCHAR"})) r.kind = Kind::kNChars;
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
  else if (is({"DATETIME", "SMALLDATETIME", "DATE", "DATETIME2"})) r.kind = Kind::kDate;
  else if (word == "UNIQUEIDENTIFIER") r.kind = Kind::kGuid;
  if (max) r.length = -1;
  return r;
}

[[nodiscard]] bool IsCharKind(Kind k) { return k == Kind::kChars || k == Kind::kNChars; }
[[nodiscard]] bool IsClobKind(Kind k) { return k == Kind::kClob || k == Kind::kNClob; }
[[nodiscard]] bool IsLarge(Kind k) { return IsClobKind(k) || k == Kind::kBlob; }

const char kDateFormat[] = "'YYYY-MM-DD HH24:MI:SS'";
const char kOraNumbers[] = "'NLS_NUMERIC_CHARACTERS=''.,'''";

// DBMS_LOB.SUBSTR of a BLOB gives a RAW, which SQL takes up to 2000 bytes.
[[nodiscard]] long long OraRawBytes(long long length) { return length > 0 ? std::min(length, 2000LL) : 2000; }
// A CLOB read as VARCHAR2 in SQL: up to 4000 bytes.
[[nodiscard]] long long OraTextChars(long long length) { return length > 0 ? std::min(length, 4000LL) : 4000; }

[[nodiscard]] std::optional<std::string> OraConverted(const std::string& C, const TypeText& now, const TypeText& wanted) {
  const Kind n = now.kind, w = wanted.kind;
  const std::string number = "'FM" + std::string(38, '9') + "D" + std::string(38, '9') + "', " + kOraNumbers;
  const bool wide = w == Kind::kNChars || w == Kind::kNClob;
  const std::string toChar = wide ? "TO_NCHAR" : "TO_CHAR";
  if (n == Kind::kOther || w == Kind::kOther || w == Kind::kGuid) return C;
  switch (w) {
    case Kind::kChars:
    case Kind::kNChars:
      if (n == Kind::kNumber) return toChar + "(" + C + ", 'TM9', " + kOraNumbers + ")";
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
      if (n == Kind::kNumber) return lob + "(" + toChar + "(" + C + ", 'TM9', " + kOraNumbers + "))";
      if (n == Kind::kDate) return lob + "(" + toChar + "(" + C + ", " + kDateFormat + "))";
      if (IsCharKind(n) || IsClobKind(n)) return lob + "(" + C + ")";
      if (n == Kind::kRaw) return lob + "(UTL_RAW.CAST_TO_VARCHAR2(" + C + "))";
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
                                                        const std::string& W) {
  const Kind n = now.kind, w = wanted.kind;
  auto conv = [](const std::string& type, const std::string& value, const char* style = nullptr) {
    return "CONVERT(" + type + ", " + value + (style ? std::string(", ") + style : std::string()) + ")";
  };
  // A large value as a value of a limited type, which every conversion takes.
  auto limited = [&]() {
    if (n == Kind::kClob) return conv("VARCHAR(8000)", C);
    if (n == Kind::kNClob) return conv("NVARCHAR(4000)", C);
    if (n == Kind::kBlob) return conv("VARBINARY(8000)", C);
    return C;
  };
  // Bytes as characters: varbinary converts to varchar byte for byte.
  auto bytesAsText = [&]() { return conv("VARCHAR(8000)", limited()); };
  if (n == Kind::kOther || w == Kind::kOther) return C;
  switch (w) {
    case Kind::kClob:
    case Kind::kNClob: {
      const std::string text = w == Kind::kClob ? "VARCHAR(8000)" : "NVARCHAR(4000)";
      if (IsCharKind(n) || IsClobKind(n)) return C;
      if (n == Kind::kNumber || n == Kind::kGuid) return conv(text, C);
      if (n == Kind::kDate) return conv(text, C, "120");
      if (n == Kind::kRaw || n == Kind::kBlob) return bytesAsText();
      return std::nullopt;
    }
    case Kind::kBlob:
      if (n == Kind::kRaw || n == Kind::kBlob) return C;
      if (IsCharKind(n) || IsClobKind(n)) return conv("VARBINARY(8000)", conv("VARCHAR(8000)", limited()));
      return std::nullopt;
    case Kind::kChars:
    case Kind::kNChars:
      if (IsCharKind(n) || IsClobKind(n) || n == Kind::kNumber || n == Kind::kGuid) return conv(W, C);
      if (n == Kind::kDate) return conv(W, C, "120");
      if (n == Kind::kRaw || n == Kind::kBlob) return conv(W, bytesAsText());
      return std::nullopt;
    case Kind::kRaw:
      if (n == Kind::kRaw || n == Kind::kBlob || n == Kind::kChars) return conv(W, limited());
      if (n == Kind::kNChars || IsClobKind(n)) return conv(W, conv("VARCHAR(8000)", limited()));
      return std::nullopt;
    case Kind::kNumber:
      if (n == Kind::kNumber) return C;
      if (IsCharKind(n) || IsClobKind(n)) return conv(W, limited());
      return std::nullopt;
    case Kind::kDate:
      if (n == Kind::kDate) return C;
      if (IsCharKind(n) || IsClobKind(n)) return conv(W, limited(), "120");
      return std::nullopt;
    case Kind::kGuid:
      if (n == Kind::kGuid) return C;
      if (IsCharKind(n) || IsClobKind(n)) return conv(W, limited());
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

// YYYY-MM-DD with an optional time HH:MI:SS.
[[nodiscard]] bool IsDateText(const std::string& s) {
  auto digits = [&](size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i)
      if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    return true;
  };
  if (s.size() != 10 && s.size() != 19) return false;
  if (!digits(0, 4) || s[4] != '-' || !digits(5, 2) || s[7] != '-' || !digits(8, 2)) return false;
  return s.size() == 10 || (s[10] == ' ' && digits(11, 2) && s[13] == ':' && digits(14, 2) && s[16] == ':' && digits(17, 2));
}

[[nodiscard]] bool IsDateFunction(const std::string& upper) {
  for (const char* f : {"GETDATE()", "GETUTCDATE()", "CURRENT_TIMESTAMP", "SYSDATE", "SYSTIMESTAMP", "CURRENT_DATE"})
    if (upper == f) return true;
  return false;
}

}  // namespace

std::optional<std::string> ConvertedColumnValue(TDBSystem System, const std::string& C, const std::string& Now,
                                                const std::string& Wanted) {
  const TypeText now = Parse(System, Now), wanted = Parse(System, Wanted);
  if (System == TDBSystem::kOracle) return OraConverted(C, now, wanted);
  return MSSQLConverted(C, now, wanted, os::AsciiUpper(std::string(os::Trim(Wanted))));
}

std::string ConversionLoss(TDBSystem System, const std::string& Now, const std::string& Wanted) {
  const TypeText now = Parse(System, Now), wanted = Parse(System, Wanted);
  const Kind n = now.kind, w = wanted.kind;
  if (System == TDBSystem::kOracle) {
    if (IsClobKind(n) && IsCharKind(w))
      return "values longer than " + std::to_string(OraTextChars(wanted.length)) + " characters are cut";
    if (n == Kind::kBlob && (IsCharKind(w) || w == Kind::kRaw))
      return "values longer than " + std::to_string(OraRawBytes(wanted.length)) + " bytes are cut";
    return {};
  }
  // A number, date or GUID is never that long: what does not convert is no cut value.
  if (!IsLarge(n) || w == Kind::kNumber || w == Kind::kDate || w == Kind::kGuid) return {};
  if (IsLarge(w) && (n == Kind::kBlob) == (w == Kind::kBlob)) return {};
  if (!IsLarge(w) && wanted.length > 0)
    return "values longer than " + std::to_string(std::min(wanted.length, n == Kind::kNClob ? 4000LL : 8000LL)) +
           (n == Kind::kBlob ? " bytes" : " characters") + " are cut";
  return n == Kind::kNClob ? "values longer than 4000 characters are cut" : "values longer than 8000 bytes are cut";
}

std::optional<std::string> DefaultForType(TDBSystem System, const std::string& Default, const std::string& Wanted) {
  const std::string value = Unwrapped(Default);
  const std::string upper = os::AsciiUpper(value);
  const Kind w = Parse(System, Wanted).kind;
  if (upper == "NULL") return value;
  const std::optional<std::string> text = StringLiteral(value);
  const bool number = IsNumberLiteral(value);
  const bool wide = System == TDBSystem::kMSSQL && (w == Kind::kNChars || w == Kind::kNClob);
  auto literal = [&](const std::string& s) { return (wide ? "N" : "") + dac::SqlStringLiteral(s); };
  switch (w) {
    case Kind::kNumber:
      if (number) return value;
      if (text && IsNumberLiteral(std::string(os::Trim(*text)))) return std::string(os::Trim(*text));
      return std::nullopt;
    case Kind::kChars:
    case Kind::kNChars:
    case Kind::kClob:
    case Kind::kNClob:
    case Kind::kLong:
      if (number) return literal(value);
      if (text) return literal(*text);
      return std::nullopt;
    case Kind::kDate:
      if (IsDateFunction(upper)) return value;
      if (text && IsDateText(*text))
        return System == TDBSystem::kOracle ? "TO_DATE(" + dac::SqlStringLiteral(*text) + ", " + kDateFormat + ")"
                                            : "CONVERT(DATETIME, " + dac::SqlStringLiteral(*text) + ", 120)";
      return std::nullopt;
    case Kind::kRaw:
    case Kind::kBlob:
    case Kind::kLongRaw:
      if (System == TDBSystem::kMSSQL && upper.size() > 1 && upper.rfind("0X", 0) == 0 &&
          upper.find_first_not_of("0123456789ABCDEF", 2) == std::string::npos)
        return value;
      if (System == TDBSystem::kOracle && upper.rfind("HEXTORAW(", 0) == 0) return value;
      return std::nullopt;
    case Kind::kGuid:
      if (text) return literal(*text);
      if (upper == "NEWID()") return value;
      return std::nullopt;
    default:
      return value;
  }
}

bool TextValueConverts(TDBSystem System, const std::string& Value, const std::string& Wanted) {
  const std::string v(os::Trim(Value));
  const std::string word = os::AsciiUpper(std::string(os::Trim(Wanted.substr(0, Wanted.find('(')))));
  // Oracle reads an empty text as NULL; SQL Server converts it into 0 and 1900-01-01.
  if (v.empty()) return System == TDBSystem::kOracle || (word != "DECIMAL" && word != "NUMERIC");
  switch (Parse(System, Wanted).kind) {
    case Kind::kNumber: {
      if (!IsNumberLiteral(v)) return false;
      if (System != TDBSystem::kMSSQL) return true;
      // SQL Server converts a text into an integer type only from a whole number within its range.
      const std::pair<const char*, std::pair<int64_t, int64_t>> ranges[] = {
          {"TINYINT", {0, 255}}, {"SMALLINT", {-32768, 32767}}, {"INT", {INT32_MIN, INT32_MAX}},
          {"INTEGER", {INT32_MIN, INT32_MAX}}, {"BIGINT", {INT64_MIN, INT64_MAX}}, {"BIT", {0, 1}}};
      for (const auto& [name, range] : ranges) {
        if (word != name) continue;
        const auto n = os::ReadInt64(v.front() == '+' ? v.substr(1) : v);
        return n && *n >= range.first && *n <= range.second;
      }
      return true;
    }
    case Kind::kDate: {
      if (!IsDateText(v)) return false;
      const int month = (v[5] - '0') * 10 + (v[6] - '0'), day = (v[8] - '0') * 10 + (v[9] - '0');
      if (month < 1 || month > 12 || day < 1 || day > 31) return false;
      if (v.size() == 10) return true;
      return (v[11] - '0') * 10 + (v[12] - '0') < 24 && v[14] < '6' && v[17] < '6';
    }
    default:
      return true;
  }
}

bool TypeTakesNoIndex(TDBSystem System, const std::string& Type) {
  const Kind k = Parse(System, Type).kind;
  if (System == TDBSystem::kMSSQL && os::AsciiUpper(std::string(os::Trim(Type))).rfind("XML", 0) == 0) return true;
  return IsLarge(k) || k == Kind::kLong || k == Kind::kLongRaw;
}

}  // namespace lorvik
