// The engine behind the configuration texts (part, characteristic and status texts): items
// joined by "/", one token per item, then "/" and a compatibility tail that carries the items of
// newer peers through. Each text is an item table whose rows name the field, its kind, its
// default and its checked range; the engine cuts, converts, builds and keeps the tail.
//
// Tokens are cut at the first "/" with no length limit, so everything the builder writes reads
// back. Item texts mask "%" as "%25" and "/" as "%2F"; a text with neither is written as it is.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "datamodel/zusatzdaten_flags.h"

namespace lorvik {

struct DB_text_t;

// Cuts tokens off the front of a text.
class TConfigTokenReader {
 public:
  explicit TConfigTokenReader(std::string_view text) : rest_(text) {}
  // The next token; none when the text is used up. Tokens are mostly a few digits: a plain
  // loop finds the separator sooner than a library search.
  std::optional<std::string_view> Next() {
    if (rest_.empty()) return std::nullopt;
    const char* p = rest_.data();
    const char* end = p + rest_.size();
    const char* q = p;
    while (q != end && *q != '/') ++q;
    const std::string_view token(p, static_cast<size_t>(q - p));
    rest_ = q == end ? std::string_view() : std::string_view(q + 1, static_cast<size_t>(end - q - 1));
    return token;
  }
  // Everything not cut yet.
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The token as the setting-text cutters read an integer (leading blanks, a sign, hexadecimal
// after "$", "x" or "0x"; "$FFFFFFFF" is -1), or a decimal one beyond 32 bits, which the items of
// an unsigned range take; none otherwise.
std::optional<int64_t> ParseLongConfigInt(std::string_view token);
inline std::optional<int64_t> ParseConfigInt(std::string_view token) {
  const char* p = token.data();
  const char* end = p + token.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  // Nearly every token is a few plain digits: read here; up to 18 cannot overflow.
  if (p == end || end - p > 18) return ParseLongConfigInt(token);
  int64_t v = 0;
  for (; p != end; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d > 9) return ParseLongConfigInt(token);
    v = v * 10 + d;
  }
  return negative ? -v : v;
}
// The integer when it is a 32-bit signed one.
std::optional<int32_t> ParseConfigInt32(std::string_view token);

// A real number with "." or "," as its decimal separator, whatever the process settings;
// leading blanks allowed (the writers pad the sign's place).
std::optional<double> ParseConfigReal(std::string_view token);

std::string MaskConfigText(std::string_view text);
std::string UnmaskConfigText(std::string_view text);

// Fixed UTF-16 texts of high + 1 units (no terminator when full), as StrToCharArray and
// CharArrayToStr keep them; ASCII goes straight through without a conversion. An item token
// is unmasked on reading and masked on writing; the tail is kept as it is.
void ReadConfigFixedText(std::string_view token, char16_t* chars, int high);
void AppendConfigFixedText(std::string& out, const char16_t* chars, int high);
void SetConfigTail(std::string_view tail, char16_t* chars, int high);
void AppendConfigTail(std::string& out, const char16_t* chars, int high);

// The tail as it is kept: at most 255 UTF-16 units, cut after the last whole item within them.
std::string CutCompatTail(std::string_view tail);
inline constexpr size_t kCompatTailMax = 255;

// Where an item's display name comes from: a text of the text module, that text with "(*)"
// appended, the literal "---", or a text whose "#" takes a K-field's long name.
enum class TConfigNameKind : uint8_t { None, Text, TextStar, Dash, FillK };

struct TConfigItemName {
  TConfigNameKind Kind;
  int16_t Group;
  int32_t Key, SubKey;
  uint8_t Plural;
  int16_t KField;    // FillK only
  const char* Path;  // the path name; nullptr when the item sets none
};

// The item's display name into `out`; false (and `out` untouched) when the item sets none.
bool ConfigItemDisplayName(DB_text_t* text, const TConfigItemName& name, std::string& out);

// One item: how it reads and writes.
enum class TConfigItemKind {
  Int,        // 32-bit signed
  IntOrKeep,  // 32-bit signed; a missing or bad token keeps the field
  Checked,    // an integer within [Lo, Hi]; outside it the field keeps its value
  InRange,    // an integer within [Lo, Hi]; anything else gives the default
  BoolEq1,    // true exactly when the number is 1; written "1"/"0"
  Eq1Value,   // read as BoolEq1, written as the stored byte (a 5 stays "5")
  LowByte,  // an integer; its low 8 bits are stored
  LowByteBool,  // as LowByte, but written "1"/"0" (a stored byte of 5 is written "1")
  Bool,     // true when not 0; written "1"/"0"
  Text,     // an item text, masked
  Fixed,    // an item text in a fixed UTF-16 field (Chars, Hi: its highest index), masked
  Custom,   // Read and Write do it all
  Const,    // no field: the token is dropped, Default is written
  Empty,    // no field: the token is dropped, an empty token is written
};

// A number a custom row writes: appended in decimal without a temporary text.
struct TConfigNum {
  int64_t Value;
};
inline std::string& operator+=(std::string& out, TConfigNum n) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n.Value);
  return out.append(buf, ec == std::errc() ? end : buf);
}

// How a numeric row's field is reached: through its Get and Set, or straight in the record
// at its offset (found once from Locate), which spares a call per item.
// Setting: an additional-data setting packed into a flag word of the kind in Lo.
enum class TConfigStore : uint8_t { Calls, Byte, Bool, Int32, UInt32, Setting };

template <typename T>
constexpr TConfigStore ConfigStoreOf() {
  if constexpr (std::is_same_v<T, bool>) {
    return TConfigStore::Bool;
  } else if constexpr (std::is_enum_v<T>) {
    return std::is_same_v<std::underlying_type_t<T>, uint8_t> ? TConfigStore::Byte : TConfigStore::Calls;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return TConfigStore::Byte;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return TConfigStore::Int32;
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    return TConfigStore::UInt32;
  } else {
    return TConfigStore::Calls;
  }
}

template <typename Rec>
struct TConfigItem {
  int Item;
  TConfigItemKind Kind;
  int64_t Default;
  int64_t Lo, Hi;  // Checked and InRange: the range; Fixed: Hi the highest index; Setting: Lo the kind
  int64_t (*Get)(const Rec&);
  void (*Set)(Rec&, int64_t);
  std::string (*GetText)(const Rec&);
  void (*SetText)(Rec&, const std::string&);
  void (*Read)(Rec&, const std::optional<std::string_view>&);  // Custom only
  void (*Write)(std::string& out, const Rec&, uint64_t flags);  // Custom only: appends the token
  const char16_t* (*Chars)(const Rec&) = nullptr;      // Fixed only
  void* (*Locate)(Rec&) = nullptr;                     // the field of a numeric row
  TConfigStore Store = TConfigStore::Calls;
  uint32_t Offset = 0;                                 // set by CompileConfigRows
};

// The common row of the item tables: a number in `field` of a record of type Rec.
#define LORVIK_CONFIG_NUM_ROW(Rec, item, kind, def, lo, hi, field)                                  \
  ::lorvik::TConfigItem<Rec> {                                                                      \
    item, kind, def, lo, hi, [](const Rec& m) -> int64_t { return m.field; },                       \
        [](Rec& m, int64_t v) { m.field = static_cast<decltype(m.field)>(v); }, nullptr, nullptr,   \
        nullptr, nullptr, nullptr, [](Rec& m) -> void* { return &m.field; },                        \
        ::lorvik::ConfigStoreOf<decltype(std::declval<Rec&>().field)>()                             \
  }

// A flag word of an additional-data setting (`setting`, of a record of type Rec) in `kind`.
#define LORVIK_CONFIG_ZD_ROW(Rec, item, setting, kind)                                              \
  ::lorvik::TConfigItem<Rec> {                                                                      \
    item, ::lorvik::TConfigItemKind::Int, 0, kind, 0, nullptr, nullptr, nullptr, nullptr, nullptr,  \
        nullptr, nullptr, [](Rec& m) -> void* { return &m.setting; }, ::lorvik::TConfigStore::Setting \
  }

// The rows with the offsets of their fields found; a row without Locate keeps its calls.
template <typename Rec>
std::vector<TConfigItem<Rec>> CompileConfigRows(std::vector<TConfigItem<Rec>> rows) {
  auto probe = std::make_unique<Rec>();
  for (auto& row : rows) {
    if (!row.Locate || row.Store == TConfigStore::Calls) {
      row.Store = TConfigStore::Calls;
      continue;
    }
    row.Offset = static_cast<uint32_t>(static_cast<char*>(row.Locate(*probe)) - reinterpret_cast<char*>(probe.get()));
  }
  return rows;
}

template <typename Rec>
int64_t GetConfigField(const TConfigItem<Rec>& row, const Rec& rec) {
  const char* p = reinterpret_cast<const char*>(&rec) + row.Offset;
  switch (row.Store) {
    case TConfigStore::Byte: {
      uint8_t v;
      std::memcpy(&v, p, 1);
      return v;
    }
    case TConfigStore::Bool: {
      uint8_t v;  // as a byte: a record filled with a pattern reads as true, not as undefined
      std::memcpy(&v, p, 1);
      return v != 0 ? 1 : 0;
    }
    case TConfigStore::Int32: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case TConfigStore::UInt32: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case TConfigStore::Setting: {
      int32_t flags = 0;
      ZusatzdatenRecToFlags(reinterpret_cast<const ZusatzdatenEinstellung_rec_t*>(p), static_cast<uint8_t>(row.Lo),
                            flags);
      return flags;
    }
    case TConfigStore::Calls:
      break;
  }
  return row.Get(rec);
}

// As the row's Set: the value converted to the field's type.
template <typename Rec>
void SetConfigField(const TConfigItem<Rec>& row, Rec& rec, int64_t v) {
  char* p = reinterpret_cast<char*>(&rec) + row.Offset;
  switch (row.Store) {
    case TConfigStore::Byte: {
      const auto b = static_cast<uint8_t>(v);
      std::memcpy(p, &b, 1);
      return;
    }
    case TConfigStore::Bool: {
      const bool b = v != 0;
      std::memcpy(p, &b, 1);
      return;
    }
    case TConfigStore::Int32: {
      const auto x = static_cast<int32_t>(v);
      std::memcpy(p, &x, 4);
      return;
    }
    case TConfigStore::UInt32: {
      const auto x = static_cast<uint32_t>(v);
      std::memcpy(p, &x, 4);
      return;
    }
    case TConfigStore::Setting:
      FlagsToZusatzdatenRec(static_cast<int32_t>(v), static_cast<uint8_t>(row.Lo),
                            reinterpret_cast<ZusatzdatenEinstellung_rec_t*>(p));
      return;
    case TConfigStore::Calls:
      break;
  }
  row.Set(rec, v);
}

// Reads one token into the row's field: the default when the token is missing or bad. The
// token comes by reference: copying the optional costs more than the whole read.
template <typename Rec>
void ReadConfigItem(const TConfigItem<Rec>& row, Rec& rec, const std::optional<std::string_view>& token) {
  if (row.Kind == TConfigItemKind::Text) {
    row.SetText(rec, token ? UnmaskConfigText(*token) : std::string());
    return;
  }
  if (row.Kind == TConfigItemKind::Custom) {
    row.Read(rec, token);
    return;
  }
  if (row.Kind == TConfigItemKind::Const || row.Kind == TConfigItemKind::Empty) return;
  if (row.Kind == TConfigItemKind::Fixed) {
    // The field belongs to `rec`, which is writable here.
    ReadConfigFixedText(token.value_or(std::string_view()), const_cast<char16_t*>(row.Chars(rec)),
                        static_cast<int>(row.Hi));
    return;
  }
  std::optional<int64_t> v = token ? ParseConfigInt(*token) : std::nullopt;
  switch (row.Kind) {
    case TConfigItemKind::Int:
      if (!v || *v < INT32_MIN || *v > INT32_MAX) v = row.Default;
      SetConfigField(row, rec, *v);
      break;
    case TConfigItemKind::IntOrKeep:
      if (v && *v >= INT32_MIN && *v <= INT32_MAX) SetConfigField(row, rec, *v);
      break;
    case TConfigItemKind::InRange:
      SetConfigField(row, rec, v && *v >= row.Lo && *v <= row.Hi ? *v : row.Default);
      break;
    case TConfigItemKind::BoolEq1:
    case TConfigItemKind::Eq1Value:
      SetConfigField(row, rec, v ? (*v == 1 ? 1 : 0) : row.Default);
      break;
    case TConfigItemKind::Checked:
      if (!v) v = row.Default;
      if (*v >= row.Lo && *v <= row.Hi) SetConfigField(row, rec, *v);
      break;
    case TConfigItemKind::LowByte:
    case TConfigItemKind::LowByteBool:
      if (!v || *v < INT32_MIN || *v > INT32_MAX) v = row.Default;
      SetConfigField(row, rec, *v & 0xFF);
      break;
    case TConfigItemKind::Bool:
      if (!v || *v < INT32_MIN || *v > INT32_MAX) v = row.Default;
      SetConfigField(row, rec, *v != 0 ? 1 : 0);
      break;
    case TConfigItemKind::Text:
    case TConfigItemKind::Fixed:
    case TConfigItemKind::Custom:
    case TConfigItemKind::Const:
    case TConfigItemKind::Empty:
      break;
  }
}

// Writes a number or flag row's token at `p` (room for 24 characters) and returns its end;
// nullptr for the rows that take AppendConfigItem.
template <typename Rec>
char* PutConfigNumber(char* p, const TConfigItem<Rec>& row, const Rec& rec) {
  int64_t v = 0;
  switch (row.Kind) {
    case TConfigItemKind::Text:
    case TConfigItemKind::Fixed:
    case TConfigItemKind::Custom:
      return nullptr;
    case TConfigItemKind::Empty:
      return p;
    case TConfigItemKind::Const:
      v = row.Default;
      break;
    case TConfigItemKind::Bool:
    case TConfigItemKind::BoolEq1:
    case TConfigItemKind::LowByteBool:
      *p = GetConfigField(row, rec) != 0 ? '1' : '0';
      return p + 1;
    default:
      v = GetConfigField(row, rec);
      break;
  }
  // most settings are a single digit: no need for the general conversion
  if (static_cast<uint64_t>(v) < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  return std::to_chars(p, p + 24, v).ptr;
}

// Appends the row's token to `out`.
template <typename Rec>
void AppendConfigItem(std::string& out, const TConfigItem<Rec>& row, const Rec& rec, uint64_t flags) {
  switch (row.Kind) {
    case TConfigItemKind::Text:
      out += MaskConfigText(row.GetText(rec));
      return;
    case TConfigItemKind::Custom:
      row.Write(out, rec, flags);
      return;
    case TConfigItemKind::Fixed:
      AppendConfigFixedText(out, row.Chars(rec), static_cast<int>(row.Hi));
      return;
    default: {
      char buf[24];
      out.append(buf, PutConfigNumber(buf, row, rec));
    }
  }
}

// Parses all items (item <= 0; the tail, cut to whole items, goes to setCompat as a
// string_view) or the one item given.
template <typename Rec, typename SetCompat>
void ParseConfigText(std::string_view text, Rec& rec, int item, const std::vector<TConfigItem<Rec>>& rows,
                     SetCompat setCompat) {
  const int count = static_cast<int>(rows.size());
  if (item > count) return;
  TConfigTokenReader reader(text);
  if (item > 0) {
    ReadConfigItem(rows[item - 1], rec, reader.Next());
    return;
  }
  for (const auto& row : rows) ReadConfigItem(row, rec, reader.Next());
  const std::string_view rest = reader.Rest();
  if (rest.size() <= kCompatTailMax) {  // bytes: never fewer than UTF-16 units
    setCompat(rec, rest);
  } else {
    const std::string cut = CutCompatTail(rest);
    setCompat(rec, std::string_view(cut));
  }
}

// Out := all items, "/" and the tail (item <= 0), or the one item's token ("0" past the
// table). The tail is appended by appendCompat(out). Out keeps its capacity from call to call.
template <typename Rec, typename AppendCompat>
void BuildConfigTextInto(std::string& out, const Rec& rec, int item, const std::vector<TConfigItem<Rec>>& rows,
                         AppendCompat appendCompat, uint64_t flags = 0) {
  out.clear();
  const int count = static_cast<int>(rows.size());
  if (item > count) {
    out = "0";
    return;
  }
  if (item > 0) {
    AppendConfigItem(out, rows[item - 1], rec, flags);
    return;
  }
  // Numbers gather in a buffer that goes to `out` in pieces; texts and custom rows append
  // there themselves.
  char buf[1024];
  size_t n = 0;
  for (const auto& row : rows) {
    if (n + 32 > sizeof buf) {
      out.append(buf, n);
      n = 0;
    }
    if (row.Item > 1) buf[n++] = '/';
    if (char* end = PutConfigNumber(buf + n, row, rec)) {
      n = static_cast<size_t>(end - buf);
      continue;
    }
    out.append(buf, n);
    n = 0;
    AppendConfigItem(out, row, rec, flags);
  }
  buf[n++] = '/';
  out.append(buf, n);
  appendCompat(out);
}

// The same with the tail given as a text.
template <typename Rec>
std::string BuildConfigText(const Rec& rec, int item, const std::vector<TConfigItem<Rec>>& rows,
                            std::string_view compat, uint64_t flags = 0) {
  std::string text;
  BuildConfigTextInto(text, rec, item, rows, [&](std::string& out) { out += compat; }, flags);
  return text;
}

}  // namespace lorvik
