// SQL dialect helpers of the database systems.
#include "db/sql_dialect.h"

#include "db/db_dialect.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/conn_string.h"
#include "core/exception_log.h"
#include "core/text_utils.h"
#include "db/table_names.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/connection.h"
#include "platform/dac/error.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

[[nodiscard]] std::optional<long long> ParseInt(std::string_view s) {
  long long v = 0;
  if (s.empty()) return std::nullopt;
  const char* first = s.data();
  if (*first == '+') ++first;
  auto [p, ec] = std::from_chars(first, s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

[[nodiscard]] std::string RemoveChar(std::string_view s, char c) {
  std::string out;
  for (char ch : s)
    if (ch != c) out += ch;
  return out;
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i. Bad bytes read as
// themselves so that nothing is lost.
[[nodiscard]] char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = s[i];
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return c;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = s[i + k];
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

}  // namespace

// --- connection strings -----------------------------------------------------------------

namespace {

void FillDBType(std::string_view conn_str, std::optional<TDBSystem> reported, TDBSystem& db_system,
                bool& ms_prov_for_ora, std::string& schema, std::string* user_name) {
  ms_prov_for_ora = false;
  schema.clear();
  dac::ConnectionDefinition def;
  try {
    def = dac::ConnectionDefinition::Parse(std::string(conn_str));
  } catch (const dac::DacError&) {
    NotifyHandledException();
    db_system = reported.value_or(TDBSystem::kUnknown);
    return;
  }
  // A connection whose driver reports no system is taken as its text names it.
  db_system = reported && !IsSystem(*reported, TDBSystem::kUnknown) ? *reported : def.System();
  TConnectionOwner owner = ConnectionOwnerOf(def, db_system);
  schema = std::move(owner.schema);
  if (user_name && !DialectOf(db_system).name_user_parameter.empty()) *user_name = std::move(owner.user);
}

}  // namespace

void GetDBTypeFromConnectionString(std::string_view conn_str, TDBSystem& db_system,
                                   bool& ms_prov_for_ora, std::string& schema,
                                   std::string* user_name) {
  FillDBType(conn_str, std::nullopt, db_system, ms_prov_for_ora, schema, user_name);
}

void GetDBTypeOfOpenConnection(std::string_view conn_str, TDBSystem reported, TDBSystem& db_system,
                               bool& ms_prov_for_ora, std::string& schema, std::string* user_name) {
  FillDBType(conn_str, reported, db_system, ms_prov_for_ora, schema, user_name);
}

void GetDBTypeOfOpenConnection(const dac::Connection& conn, TDBSystem& db_system, bool& ms_prov_for_ora,
                               std::string& schema, std::string* user_name) {
  FillDBType(conn.ConnectionString(), conn.System(), db_system, ms_prov_for_ora, schema, user_name);
}

// --- names -------------------------------------------------------------------------------

namespace {

// UTF-16 units of a UTF-8 character by its first byte: two beyond U+FFFF (a four-byte sequence).
size_t Utf16UnitsOf(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

size_t Utf16Units(std::string_view text) {
  size_t units = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) units += Utf16UnitsOf(static_cast<unsigned char>(c));
  return units;
}

// The leading whole characters of a UTF-8 text that fit in max_units UTF-16 units.
std::string_view Utf16UnitsLeft(std::string_view text, size_t max_units) {
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80) continue;
    units += Utf16UnitsOf(b);
    if (units > max_units) return text.substr(0, i);
  }
  return text;
}

// "_" and six upper-case hexadecimal digits of the 32-bit FNV-1a hash of the bytes: fixed by
// its definition, so every build and platform gives the same tag for the same name.
std::string NameTag(std::string_view whole) {
  uint32_t h = 2166136261u;
  for (char c : whole) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  h ^= h >> 24;  // the top byte too has a say in the six digits kept
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string tag = "_";
  for (int shift = 20; shift >= 0; shift -= 4) tag += kDigits[(h >> shift) & 0xF];
  return tag;
}

constexpr size_t kNameTagSize = 7;

// The made name in at most `limit` units (as `measure` counts them, `left` cutting between
// characters). A name that fits is kept as it is, as stored databases have it; a longer one
// keeps its readable start (prefix, the base cut first, suffix) and ends with the tag of the
// whole uncut name, so two sources that share the start still get names of their own.
// An `apart` name is always tagged, by the parts with their borders: two splits of one joined
// name ("A" + "_B_C", "A_B" + "_C") get names of their own. A `case_blind` tag hashes the whole
// as case-blind comparisons fold it, so every spelling they take for one name gets one tag.
template <typename Measure, typename Left>
std::string MadeName(std::string_view prefix, std::string_view base, std::string_view suffix, size_t limit,
                     Measure measure, Left left, bool apart = false, bool case_blind = false) {
  std::string whole = std::string(prefix) + std::string(base) + std::string(suffix);
  if (!apart && measure(whole) <= limit) return whole;
  if (limit <= kNameTagSize) return std::string(left(whole, limit));
  const std::string tag =
      NameTag(apart        ? std::string(prefix) + '\x1F' + std::string(base) + '\x1F' + std::string(suffix)
              : case_blind ? os::FoldCase(whole)
                           : whole);
  if (measure(whole) + kNameTagSize <= limit) return whole + tag;
  const size_t room = limit - kNameTagSize;
  const size_t fixed = measure(prefix) + measure(suffix);
  std::string start = fixed < room ? std::string(prefix) + std::string(left(base, room - fixed)) + std::string(suffix)
                                   : std::string(left(whole, room));
  return start + tag;
}

}  // namespace

std::string CutObjectName(std::string_view prefix, std::string_view base, std::string_view suffix, size_t max_bytes) {
  return MadeName(prefix, base, suffix, max_bytes, [](std::string_view t) { return t.size(); }, Utf8LeftBytes);
}

std::string ApartObjectName(std::string_view prefix, std::string_view base, std::string_view suffix, size_t max_bytes) {
  return MadeName(prefix, base, suffix, max_bytes, [](std::string_view t) { return t.size(); }, Utf8LeftBytes, true);
}

std::string CutMSSQLObjectName(std::string_view prefix, std::string_view base, std::string_view suffix) {
  return MadeName(prefix, base, suffix, kMSSQLNameChars, Utf16Units, Utf16UnitsLeft);
}

std::string ServerObjectName(TDBSystem system, uint64_t server_version, std::string_view prefix,
                             std::string_view base, std::string_view suffix) {
  const TDBDialect& d = DialectOf(system);
  if (d.name_units > 0) return MadeName(prefix, base, suffix, d.name_units, Utf16Units, Utf16UnitsLeft);
  if (d.name_bytes > 0) return CutObjectName(prefix, base, suffix, ServerNameLimit(system, server_version));
  return std::string(prefix) + std::string(base) + std::string(suffix);
}

size_t ServerNameLimit(TDBSystem system, uint64_t server_version) {
  const TDBDialect& d = DialectOf(system);
  if (d.name_units > 0) return d.name_units;
  return d.long_name_bytes > 0 && server_version >= d.long_names_from ? d.long_name_bytes : d.name_bytes;
}

size_t ServerNameLength(TDBSystem system, std::string_view name) {
  return DialectOf(system).name_units > 0 ? Utf16Units(name) : name.size();
}

std::string EarlierGeneratorName(std::string_view table) { return "GEN_" + std::string(Utf8LeftBytes(table, 26)); }

namespace {

// Blanks as "_" and umlauts/sharp s as their pairs; `max_chars` cuts after that many characters,
// a pair counting as two.
std::string FoldedIdentifier(std::string_view text, size_t max_chars) {
  static constexpr std::pair<char32_t, const char*> kFold[] = {
      {U'Ä', "AE"}, {U'ä', "AE"}, {U'Ö', "OE"}, {U'ö', "OE"}, {U'Ü', "UE"},
      {U'ü', "UE"}, {U'ß', "SS"}, {U'ẞ', "SS"}, {U' ', "_"}};
  std::string_view trimmed = os::Trim(text);
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < trimmed.size() && chars < max_chars;) {
    size_t start = i;
    char32_t cp = NextCodePoint(trimmed, i);
    const char* repl = nullptr;
    for (const auto& [from, to] : kFold)
      if (from == cp) repl = to;
    if (repl) {
      for (const char* p = repl; *p && chars < max_chars; ++p, ++chars) out += *p;
    } else {
      out.append(trimmed.substr(start, i - start));
      ++chars;
    }
  }
  return out;
}

size_t CharactersOf(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) (void)NextCodePoint(text, i);
  return n;
}

std::string_view CharactersLeft(std::string_view text, size_t max_chars) {
  size_t i = 0;
  for (size_t n = 0; i < text.size() && n < max_chars; ++n) (void)NextCodePoint(text, i);
  return text.substr(0, i);
}

constexpr size_t kColumnNameChars = 30;

}  // namespace

std::string MakeSQLIdentifier(std::string_view text, bool bracketed) {
  const std::string out = FoldedIdentifier(text, kColumnNameChars);
  return bracketed ? dac::Enclosed(out, '[', ']') : out;
}

std::string ColumnNameFromSource(std::string_view name, TDBSystem system, uint64_t server_version) {
  const std::string folded = FoldedIdentifier(name, std::string_view::npos);
  const TDBDialect& d = DialectOf(system);
  // Oracle before long names counts its 30 in bytes; a character is at most four, so 30
  // characters stay within every other server's limit.
  if (d.name_bytes > 0 && !(d.long_name_bytes > 0 && server_version >= d.long_names_from))
    return MadeName("", folded, "", std::min(d.name_bytes, kColumnNameChars),
                    [](std::string_view t) { return t.size(); }, Utf8LeftBytes, false, true);
  return MadeName("", folded, "", kColumnNameChars, CharactersOf, CharactersLeft, false, true);
}

std::vector<std::string> EarlierColumnNames(std::string_view name) {
  std::vector<std::string> out{MakeSQLIdentifier(name, false)};
  const std::string written(os::Trim(name));
  if (written != out.front()) out.push_back(written);
  return out;
}

std::vector<std::string> ColumnNamesInHeldTable(const std::vector<std::string>& source, const std::vector<std::string>& held,
                                                TDBSystem system, uint64_t server_version) {
  // Names pair as the server compares them: SQL Server's collations take ß for ss (MAßE is MASSE), œ for oe.
  const bool ligatures = DialectOf(system).names_expand_ligatures;
  const auto fold = [ligatures](std::string_view name) {
    return ligatures ? os::FoldCaseExpandingLigatures(name) : os::FoldCase(name);
  };
  std::unordered_map<std::string, std::string> heldByFold;  // the first of each folded name wins
  for (const std::string& h : held) heldByFold.emplace(fold(h), h);
  std::vector<std::string> out;
  std::vector<bool> placed;
  std::unordered_set<std::string> claimed;
  for (const std::string& c : source) {
    out.push_back(ColumnNameFromSource(c, system, server_version));
    std::string folded = fold(out.back());
    const auto it = heldByFold.find(folded);
    placed.push_back(it != heldByFold.end());
    if (!placed.back()) continue;
    // Held only by the collation's ß (MAßE for MASSE): the held spelling, which a case-blind pairing finds.
    if (!os::EqualsFoldCase(it->second, out.back())) out.back() = it->second;
    claimed.insert(std::move(folded));
  }
  // A held column another source column is made as, or took first, is that column's: taking it
  // would leave this one unmade and pair its values into the other's. The columns with fewer held
  // earlier names choose first (then in source order), so one with a choice never takes the only
  // column another one fits.
  std::vector<size_t> order;
  std::vector<size_t> choices(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    if (placed[i]) continue;
    order.push_back(i);
    for (const std::string& earlier : EarlierColumnNames(source[i]))
      if (heldByFold.contains(fold(earlier))) ++choices[i];
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return choices[a] < choices[b]; });
  for (const size_t i : order) {
    for (const std::string& earlier : EarlierColumnNames(source[i])) {
      std::string folded = fold(earlier);
      const auto it = heldByFold.find(folded);
      if (it == heldByFold.end() || claimed.contains(folded)) continue;
      out[i] = it->second;
      claimed.insert(std::move(folded));
      break;
    }
  }
  return out;
}

bool IsInTableNames(const TTableName* list, std::string_view name) {
  return list && list->IndexOf(name) >= 0;
}

bool TableTypeInList(const TTableName* list, std::string_view name, std::string& table_type) {
  if (!list) return false;
  int i = list->IndexOf(name);
  if (i < 0) return false;
  table_type = (*list)[i].TableType();
  return true;
}

int GetMajorVersionNo(std::string_view version_text) {
  size_t dot = version_text.find('.');
  if (dot == std::string_view::npos) return 0;
  auto v = ParseInt(os::Trim(version_text.substr(0, dot)));
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return 0;
  return static_cast<int>(*v);
}

// --- column types ------------------------------------------------------------------------

std::string GetSQLFieldTypeName(TDBSystem db_system, int data_type, int size, int precision, int scale,
                                bool unicode, bool long_text_mode, bool identity,
                                int long_text_length, bool sql_types, uint64_t server_version, bool fixed_length) {
  const TDBDialect& d = DialectOf(db_system);
  if (!d.column_type) return {};
  std::string type = d.column_type({data_type, size, precision, scale, unicode, long_text_mode, identity,
                                    long_text_length, sql_types, server_version, fixed_length});
  // A statement without a type would be refused by the server with a less helpful text.
  if (type.empty() && sql_types)
    throw dac::DacError(dac::ErrorKind::kOther, "no column type for data type " + std::to_string(data_type) +
                                                    " on " + std::string(d.display_name));
  return type;
}

int DataTypeToKFieldType(int data_type, int size, int precision, int& byte_size) {
  auto set = [&](int code, int bytes) {
    byte_size = bytes;
    return code;
  };
  switch (data_type) {
    case 1: return set(10, 1);
    case 2: case 6: return set(9, 1);
    case 3: case 7: return set(1, 2);
    case 4: case 5: case 8: case 9: return set(3, 4);
    case 10: return set(12, 4);
    case 11: case 12: return set(13, 8);
    case 13: case 14: case 15:
      if (precision >= 1 && precision <= 3) return set(9, 1);
      if (precision == 4 || precision == 5) return set(1, 2);
      return set(3, 4);
    case 16: case 17: case 18: case 19: return set(21, 8);
    case 23: case 24:
      if (size >= 1 && size <= 255) return set(16, size + 1);
      return set(23, 0);
    case 25: return size == 16 ? set(30, 16) : set(22, 0);
    case 39: return set(30, 16);
    case 26: return set(22, 0);
    default: return set(0, 0);
  }
}

// --- GUIDs -----------------------------------------------------------------------------

namespace {
// The 32 hexadecimal digits of the GUID's text form.
[[nodiscard]] std::string GuidDigits(const os::Guid& guid) {
  std::string s = os::GuidToString(guid);
  std::string out;
  for (char c : s)
    if (c != '{' && c != '}' && c != '-') out += c;
  return out;
}
}  // namespace

std::string GUIDToSQLLiteral(const os::Guid& guid, TDBSystem db_system) {
  const bool raw = DialectOf(db_system).guid_storage == TGuidStorage::kRaw16;
  return "'" + (raw ? GuidDigits(guid) : os::GuidToString(guid)) + "'";
}

std::string GUIDToSQLValue(const os::Guid& guid, TDBSystem db_system, bool bare) {
  const TGuidStorage storage = DialectOf(db_system).guid_storage;
  if (storage == TGuidStorage::kRaw16) return "HEXTORAW('" + GuidDigits(guid) + "')";
  if (bare && storage != TGuidStorage::kUniqueIdentifier) return os::GuidToString(guid);
  return "'" + os::GuidToString(guid) + "'";
}

[[nodiscard]] std::vector<uint8_t> GUIDToVarBytes(const os::Guid& guid) {
  const std::string hex = GuidDigits(guid);
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

bool VarBytesToGUID(const std::vector<uint8_t>& bytes, os::Guid& guid) {
  if (bytes.size() != 16) return false;
  static const char* kHex = "0123456789ABCDEF";
  std::string text = "{";
  for (size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return os::TryStringToGuid(text + "}", guid);
}

// --- literals ----------------------------------------------------------------------------

void UnicodeLiteral(std::string& text, TDBSystem db_system) {
  const TDBDialect& d = DialectOf(db_system);
  if (d.unicode_literal_open.empty()) return;
  size_t open = text.find('\'');
  if (open == std::string::npos) return;
  // A doubled quote inside the literal is part of it, not its end.
  size_t close = open + 1;
  for (;; ++close) {
    close = text.find('\'', close);
    if (close == std::string::npos) return;
    if (close + 1 < text.size() && text[close + 1] == '\'') {
      ++close;
      continue;
    }
    break;
  }
  std::string literal = text.substr(open + 1, close - open - 1);
  std::string body = literal;
  if (d.unicode_literal_escaped) {
    body.clear();
    char buf[8];
    for (size_t i = 0; i < literal.size();) {
      size_t start = i;
      char32_t cp = NextCodePoint(literal, i);
      // The backslash is the escape character itself and must be escaped too.
      if (cp < 128 && cp != U'\\') {
        body.append(literal, start, i - start);
        continue;
      }
      auto put = [&](unsigned unit) {
        std::snprintf(buf, sizeof buf, "\\%04X", unit);
        body += buf;
      };
      if (cp >= 0x10000) {
        put(0xD800 + ((cp - 0x10000) >> 10));
        put(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        put(static_cast<unsigned>(cp));
      }
    }
  }
  const std::string repl = std::string(d.unicode_literal_open) + body + std::string(d.unicode_literal_close);
  text.replace(open, close - open + 1, repl);
}

namespace {

struct CallParts {
  std::string_view column, a, b;
  size_t end;  // position after ")"
};

// Splits "NAME(col,a<sep>b)" at the front of text; nullopt when the shape is missing.
[[nodiscard]] std::optional<CallParts> SplitCall(std::string_view text, std::string_view head,
                                   std::string_view sep) {
  if (text.substr(0, head.size()) != head) return std::nullopt;
  size_t comma = text.find(',', 1);
  if (comma == std::string_view::npos) return std::nullopt;
  size_t mid = comma;
  if (!sep.empty()) {
    mid = text.find(sep, comma + 1);
    if (mid == std::string_view::npos) return std::nullopt;
  }
  size_t close = text.find(')', sep.empty() ? comma + 1 : mid + sep.size());
  if (close == std::string_view::npos || comma < head.size()) return std::nullopt;
  CallParts p;
  p.column = os::Trim(text.substr(head.size(), comma - head.size()));
  if (sep.empty()) {
    p.a = os::Trim(text.substr(comma + 1, close - comma - 1));
  } else {
    p.a = os::Trim(text.substr(comma + 1, mid - comma - 1));
    p.b = os::Trim(text.substr(mid + sep.size(), close - mid - sep.size()));
  }
  p.end = close + 1;
  return p;
}

// hh:mm[:ss] as the digits hhmmss; nullopt when it is no number (it goes into SQL unquoted).
[[nodiscard]] std::optional<std::string> TimeDigits(std::string_view t) {
  std::string d = RemoveChar(t, ':');
  if (d.size() <= 4) d += "00";
  if (d.empty() || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return d;
}

}  // namespace

void InTimeToSQL(TDBSystem db_system, std::string& text, bool& done, std::string& sql) {
  done = false;
  sql.clear();
  auto call = SplitCall(text, "IN_TIME(", "..");
  if (!call) return;
  auto t1 = TimeDigits(call->a), t2 = TimeDigits(call->b);
  if (!t1 || !t2 || call->column.empty()) return;
  std::string f(call->column);
  std::string joiner = std::stoll(*t1) < std::stoll(*t2) ? " AND " : " OR ";
  const TDBDialect& d = DialectOf(db_system);
  if (d.time_of_day) {
    const std::string c = d.time_of_day(f); sql = c + " >= " + *t1 + joiner + c + " <= " + *t2;
  }
  text.erase(0, call->end);
  done = true;
}

void DayOfWeekToSQL(TDBSystem db_system, std::string& text, bool& done, std::string& sql) {
  done = false;
  sql.clear();
  auto call = SplitCall(text, "DAY_OF_WEEK(", "");
  if (!call || call->column.empty()) return;
  auto n = ParseInt(call->a);
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return;
  std::string f(call->column);
  if (const TDBDialect& d = DialectOf(db_system); d.day_of_week_is) sql = d.day_of_week_is(f, *n);
  text.erase(0, call->end);
  done = true;
}

namespace {

enum class Hit { None, Literal, InTime, DayOfWeek };

// Next place in `rest` where a date literal or a neutral time function may start.
[[nodiscard]] std::pair<Hit, size_t> NextPosition(std::string_view rest, bool hashes_only) {
  if (hashes_only) {
    size_t p = rest.find('#');
    return {p == std::string_view::npos ? Hit::None : Hit::Literal, p};
  }
  Hit hit = Hit::None;
  size_t best = std::string_view::npos;
  for (std::string_view kw : kDateTimeColumnNames) {
    size_t p = rest.find(kw);
    if (p < best) {
      best = p;
      hit = kw == "IN_TIME" ? Hit::InTime : kw == "DAY_OF_WEEK" ? Hit::DayOfWeek : Hit::Literal;
    }
  }
  return {hit, best};
}

// Date literals and time functions; false when a step could not be completed.
[[nodiscard]] bool TranslateDateLiterals(std::string& text, TDBSystem db_system, bool hash_literals_only) {
  const TDBDialect& d = DialectOf(db_system);
  const bool server = d.is_server;
  bool hashes_only = hash_literals_only && server;
  std::string out, rest = text;
  for (auto [hit, pos] = NextPosition(rest, hashes_only); hit != Hit::None;
       std::tie(hit, pos) = NextPosition(rest, hashes_only)) {
    out.append(rest, 0, pos);
    rest.erase(0, pos);
    if (hit == Hit::InTime || hit == Hit::DayOfWeek) {
      bool done = false;
      std::string sql;
      if (hit == Hit::InTime)
        InTimeToSQL(db_system, rest, done, sql);
      else
        DayOfWeekToSQL(db_system, rest, done, sql);
      if (!done) return false;
      out += sql;
      continue;
    }
    size_t open = rest.find('#');
    if (open == std::string::npos) break;  // nothing more to convert
    out.append(rest, 0, open);
    size_t close = rest.find('#', open + 1);
    if (close == std::string::npos) return false;
    std::string literal = rest.substr(open + 1, close - open - 1);
    if (server) {
      std::replace(literal.begin(), literal.end(), '/', '-');
      out += d.date_time_value ? d.date_time_value(literal) : "'" + literal + "'";
      rest.erase(0, close + 1);
    } else {
      std::replace(literal.begin(), literal.end(), ':', '.');
      out += "#" + literal;
      rest.erase(0, close);  // the closing "#" stays in the rest
    }
  }
  text = out + rest;
  return true;
}

// A GUID stored as RAW(16): WV0097 = '{...}' must compare with HEXTORAW.
void TranslateRawGuids(std::string& text) {
  std::string out, rest = text;
  for (size_t kw; (kw = rest.find("WV0097")) != std::string::npos;) {
    size_t open = rest.find("'{", kw + 6);
    if (open == std::string::npos) break;
    size_t close = rest.find("}'", open + 2);
    if (close == std::string::npos) return;
    out.append(rest, 0, open);
    out += "HEXTORAW('" + RemoveChar(std::string_view(rest).substr(open + 2, close - open - 2), '-') +
           "') ";
    rest.erase(0, close + 2);
  }
  text = out + rest;
}

}  // namespace

void ReplaceUCaseByUpper(std::string& sql, TDBSystem db_system) {
  if (!DialectOf(db_system).ucase_as_upper) return;
  std::string out;
  out.reserve(sql.size());
  for (size_t i = 0; i < sql.size();) {
    if (i + 6 <= sql.size() && os::EqualsNoCase(std::string_view(sql).substr(i, 6), "UCASE(")) {
      out += "UPPER(";
      i += 6;
    } else {
      out += sql[i++];
    }
  }
  sql = std::move(out);
}

void TranslateSQLFunctions(std::string& text, TDBSystem db_system, bool hash_literals_only) {
  const TDBDialect& d = DialectOf(db_system);
  if (d.translate_functions) d.translate_functions(text);
  // An unfinished literal leaves the text as it was: the server then names the statement's fault.
  (void)TranslateDateLiterals(text, db_system, hash_literals_only);
  if (d.guid_storage == TGuidStorage::kRaw16) TranslateRawGuids(text);
}

std::string TimeText(int hour, int minute, int second) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
  return buf;
}

std::string EncodeSQLDateTimeStr(int& year, int month, int day, int hour, int minute,
                                 int second) {
  if (year >= 80 && year <= 99)
    year += 1900;
  else if (year >= 0 && year < 80)
    year += 2000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d/%02d/%02d ", year, month, day);
  return buf + TimeText(hour, minute, second);
}

}  // namespace lorvik
