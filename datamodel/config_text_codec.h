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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// Cuts tokens off the front of a text.
class TConfigTokenReader {
 public:
  explicit TConfigTokenReader(std::string_view text) : rest_(text) {}
  // The next token; none when the text is used up.
  std::optional<std::string_view> Next();
  // Everything not cut yet.
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// A whole decimal integer ("-" allowed, optional "+"), or none.
std::optional<int64_t> ParseConfigInt(std::string_view token);
// The integer when it is a 32-bit signed one.
std::optional<int32_t> ParseConfigInt32(std::string_view token);

// A real number with "." or "," as its decimal separator, whatever the process settings;
// leading blanks allowed (the writers pad the sign's place).
std::optional<double> ParseConfigReal(std::string_view token);

std::string MaskConfigText(std::string_view text);
std::string UnmaskConfigText(std::string_view text);

// The tail as it is kept: at most 255 UTF-16 units, cut after the last whole item within them.
std::string CutCompatTail(std::string_view tail);
inline constexpr size_t kCompatTailMax = 255;

// One item: how it reads and writes.
enum class TConfigItemKind {
  Int,        // 32-bit signed
  IntOrKeep,  // 32-bit signed; a missing or bad token keeps the field
  Checked,    // an integer within [Lo, Hi]; outside it the field keeps its value
  InRange,    // an integer within [Lo, Hi]; anything else gives the default
  BoolEq1,    // true exactly when the number is 1; written "1"/"0"
  LowByte,  // an integer; its low 8 bits are stored
  Bool,     // true when not 0; written "1"/"0"
  Text,     // an item text, masked
  Custom,   // Read and Write do it all
};

template <typename Rec>
struct TConfigItem {
  int Item;
  TConfigItemKind Kind;
  int64_t Default;
  int64_t Lo, Hi;  // Checked only
  int64_t (*Get)(const Rec&);
  void (*Set)(Rec&, int64_t);
  std::string (*GetText)(const Rec&);
  void (*SetText)(Rec&, const std::string&);
  void (*Read)(Rec&, std::optional<std::string_view>);  // Custom only
  std::string (*Write)(const Rec&, uint64_t flags);    // Custom only
};

// Reads one token into the row's field: the default when the token is missing or bad.
template <typename Rec>
void ReadConfigItem(const TConfigItem<Rec>& row, Rec& rec, std::optional<std::string_view> token) {
  if (row.Kind == TConfigItemKind::Text) {
    row.SetText(rec, token ? UnmaskConfigText(*token) : std::string());
    return;
  }
  if (row.Kind == TConfigItemKind::Custom) {
    row.Read(rec, token);
    return;
  }
  std::optional<int64_t> v = token ? ParseConfigInt(*token) : std::nullopt;
  switch (row.Kind) {
    case TConfigItemKind::Int:
      if (!v || *v < INT32_MIN || *v > INT32_MAX) v = row.Default;
      row.Set(rec, *v);
      break;
    case TConfigItemKind::IntOrKeep:
      if (v && *v >= INT32_MIN && *v <= INT32_MAX) row.Set(rec, *v);
      break;
    case TConfigItemKind::InRange:
      row.Set(rec, v && *v >= row.Lo && *v <= row.Hi ? *v : row.Default);
      break;
    case TConfigItemKind::BoolEq1:
      row.Set(rec, v ? (*v == 1 ? 1 : 0) : row.Default);
      break;
    case TConfigItemKind::Checked:
      if (!v) v = row.Default;
      if (*v >= row.Lo && *v <= row.Hi) row.Set(rec, *v);
      break;
    case TConfigItemKind::LowByte:
      if (!v || *v < INT32_MIN || *v > INT32_MAX) v = row.Default;
      row.Set(rec, *v & 0xFF);
      break;
    case TConfigItemKind::Bool:
      if (!v || *v < INT32_MIN || *v > INT32_MAX) v = row.Default;
      row.Set(rec, *v != 0 ? 1 : 0);
      break;
    case TConfigItemKind::Text:
    case TConfigItemKind::Custom:
      break;
  }
}

// Appends the row's token to `out`; numbers go straight in without a temporary text.
template <typename Rec>
void AppendConfigItem(std::string& out, const TConfigItem<Rec>& row, const Rec& rec, uint64_t flags) {
  switch (row.Kind) {
    case TConfigItemKind::Text:
      out += MaskConfigText(row.GetText(rec));
      return;
    case TConfigItemKind::Custom:
      out += row.Write(rec, flags);
      return;
    case TConfigItemKind::Bool:
    case TConfigItemKind::BoolEq1:
      out += row.Get(rec) != 0 ? '1' : '0';
      return;
    default: {
      char buf[24];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, row.Get(rec));
      out.append(buf, ec == std::errc() ? end : buf);
    }
  }
}

// Parses all items (item <= 0; the tail goes to setCompat) or the one item given.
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
  setCompat(rec, CutCompatTail(reader.Rest()));
}

// Builds all items, "/" and the tail (item <= 0), or the one item's token ("0" past the table).
template <typename Rec>
std::string BuildConfigText(const Rec& rec, int item, const std::vector<TConfigItem<Rec>>& rows,
                            std::string_view compat, uint64_t flags = 0) {
  const int count = static_cast<int>(rows.size());
  if (item > count) return "0";
  std::string text;
  if (item > 0) {
    AppendConfigItem(text, rows[item - 1], rec, flags);
    return text;
  }
  text.reserve(rows.size() * 4 + compat.size() + 1);
  for (const auto& row : rows) {
    if (row.Item > 1) text += '/';
    AppendConfigItem(text, row, rec, flags);
  }
  text += '/';
  text += compat;
  return text;
}

}  // namespace lorvik
