/*
 * Converts between configuration text tokens and field values: integers, reals, masked item texts
 * and the compatibility tail. Masking keeps the separator out of item texts, so a reader can cut
 * at each "/" before anything is unmasked. The fixed-text functions take a direct route for ASCII
 * and fall back to the general UTF-8 conversion otherwise, and both routes must give the same
 * field. Tails skip the masking, because their items are passed on in the form they arrived in.
 * Display names are a separate matter, looked up in the text module by the kind of name.
 */
#include "datamodel/config_text_codec.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "graphics/font_info.h"
#include "platform/os/number_text.h"
#include "text/db_text.h"

namespace lorvik {

// The 32-bit reader goes first because it decides how hexadecimal is read: "$FFFFFFFF" has to
// become -1. The 64-bit reader sees just the tokens the first one refuses.
std::optional<int64_t> ParseLongConfigInt(std::string_view token) {
  if (const std::optional<int32_t> v = os::ReadIntToken(token)) return *v;
  return os::ReadInt64(token);
}

std::optional<int32_t> ParseConfigInt32(std::string_view token) {
  auto v = ParseConfigInt(token);
  // ParseConfigInt reads up to 18 digits without a 32-bit check, so 4294967295 arrives here as a
  // valid number and is turned into none instead of being truncated to -1.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<double> ParseConfigReal(std::string_view token) {
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  // std::from_chars accepts a minus sign but no plus sign.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.size() > 64) return std::nullopt;
  std::string t(token);
  // With "," turned into ".", "1,5" reads as 1.5, while "1,234.5" becomes "1.234.5", stops at the
  // second point and is refused below.
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole token must be used up: "12abc" gives none, not 12.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

std::string MaskConfigText(std::string_view text) {
  if (text.find_first_of("%/") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    // "%" has to be masked too. A literal "%2F" is written as "%252F" and reads back as "%2F";
    // left unmasked it would come back as "/".
    if (c == '%') out += "%25";
    else if (c == '/') out += "%2F";
    else out += c;
  }
  return out;
}

std::string UnmaskConfigText(std::string_view text) {
  if (text.find('%') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // One pass, and decoded characters are not looked at again: "%252F" gives "%" from its first
  // three characters and then copies "2F". The bound on i + 2 leaves a cut-off "%2" at the end as
  // literal text.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '2') {
      const char h = text[i + 2];
      if (h == 'F' || h == 'f') { out += '/'; i += 2; continue; }
      if (h == '5') { out += '%'; i += 2; continue; }
    }
    out += text[i];  // any other "%" is an older peer's literal text
  }
  return out;
}

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The length of a fixed text: up to its first zero or all high + 1 units; SIZE_MAX when a unit
// is outside ASCII.
size_t AsciiLength(const char16_t* chars, int high) {
  size_t n = 0;
  for (; n <= static_cast<size_t>(high) && chars[n] != u'\0'; ++n)
    if (chars[n] >= 0x80) return SIZE_MAX;
  return n;
}

// Clears the old contents behind a shorter text. With from at high + 1 the field is full and
// nothing is written.
void ZeroFillFrom(char16_t* chars, size_t from, int high) {
  for (size_t i = from; i <= static_cast<size_t>(high); ++i) chars[i] = u'\0';
}

}  // namespace

void ReadConfigFixedText(std::string_view token, char16_t* chars, int high) {
  if (!IsAscii(token)) {
    StrToCharArray(UnmaskConfigText(token), chars, high);
    return;
  }
  const size_t size = static_cast<size_t>(high) + 1;
  size_t n = 0;
  // n counts decoded units, so "%2F" takes one place in the field, and a text too long for it is
  // cut between characters, not inside an escape. An empty token, which also stands for a missing
  // one, leaves the field all zero.
  for (size_t i = 0; i < token.size() && n < size; ++i) {
    char c = token[i];
    // as UnmaskConfigText: "%2F" and "%25" only; any other "%" is an older peer's literal
    if (c == '%' && i + 2 < token.size() && token[i + 1] == '2') {
      const char h = token[i + 2];
      if (h == 'F' || h == 'f') {
        c = '/';
        i += 2;
      } else if (h == '5') {
        // c already holds "%", so skipping the two digits is enough.
        i += 2;
      }
    }
    chars[n++] = static_cast<char16_t>(c);
  }
  ZeroFillFrom(chars, n, high);
}

void AppendConfigFixedText(std::string& out, const char16_t* chars, int high) {
  // SIZE_MAX cannot be a real length here; it sends the text through the general conversion.
  const size_t n = AsciiLength(chars, high);
  if (n == SIZE_MAX) {
    std::string text;
    CharArrayToStr(chars, high, text);
    out += MaskConfigText(text);
    return;
  }
  // gathered in a buffer: a string append per character costs more than the masking
  char buf[128];
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    // One character can take three places when masked, so the buffer is emptied once fewer than
    // three are free: at k = 125 an escape still fits, at 126 it does not.
    if (k + 3 > sizeof buf) {
      out.append(buf, k);
      k = 0;
    }
    const char c = static_cast<char>(chars[i]);
    if (c == '%' || c == '/') {
      buf[k++] = '%';
      buf[k++] = '2';
      buf[k++] = c == '%' ? '5' : 'F';
    } else {
      buf[k++] = c;
    }
  }
  out.append(buf, k);
}

void SetConfigTail(std::string_view tail, char16_t* chars, int high) {
  if (!IsAscii(tail)) {
    StrToCharArray(std::string(tail), chars, high);
    return;
  }
  // A tail longer than the field is cut at its size. Escapes are copied as they stand, so a "%2F"
  // fills three units here, unlike in ReadConfigFixedText.
  const size_t n = std::min(tail.size(), static_cast<size_t>(high) + 1);
  for (size_t i = 0; i < n; ++i) chars[i] = static_cast<char16_t>(tail[i]);
  ZeroFillFrom(chars, n, high);
}

void AppendConfigTail(std::string& out, const char16_t* chars, int high) {
  const size_t n = AsciiLength(chars, high);
  if (n == SIZE_MAX) {
    std::string text;
    CharArrayToStr(chars, high, text);
    out += text;
    return;
  }
  // Grown once and filled in place, behind what the caller has already put in out.
  const size_t start = out.size();
  out.resize(start + n);
  for (size_t i = 0; i < n; ++i) out[start + i] = static_cast<char>(chars[i]);
}

namespace {

// UTF-16 units of a UTF-8 text: four-byte sequences take two.
size_t Utf16Units(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

}  // namespace

std::string CutCompatTail(std::string_view tail) {
  size_t units = 0, lastSlash = std::string_view::npos, i = 0;
  for (; i < tail.size(); ++i) {
    const auto c = static_cast<unsigned char>(tail[i]);
    // Units are counted at lead bytes, so the loop does not stop inside a character.
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    const size_t add = Utf16Units(c);
    if (units + add > kCompatTailMax) break;
    units += add;
    if (c == '/') lastSlash = i;
  }
  // The loop ran to the end, so the tail fits and keeps even a last item with no "/" after it.
  // Otherwise, with a "/" at byte 200 and 100 more ASCII characters behind it, the first 200 bytes
  // remain, without that "/".
  if (i >= tail.size()) return std::string(tail);
  // Whole items only: a newer peer's item cut in half would read back a wrong value.
  if (lastSlash == std::string_view::npos) return std::string();
  return std::string(tail.substr(0, lastSlash));
}

bool ConfigItemDisplayName(DB_text_t* text, const TConfigItemName& name, std::string& out) {
  switch (name.Kind) {
    case TConfigNameKind::None:
      return false;
    case TConfigNameKind::Dash:
      out = "---";
      return true;
    case TConfigNameKind::Text:
    case TConfigNameKind::TextStar:
      // The text goes straight into out, replacing what was there; the star is then added behind
      // it.
      GetDBText(text, name.Group, name.Key, name.SubKey, name.Plural, false, out);
      if (name.Kind == TConfigNameKind::TextStar) out += "(*)";
      return true;
    case TConfigNameKind::FillK: {
      std::string t;
      // Fetched into a local text because its "#" may still need filling. The long name comes from
      // group 5 under key 10000 + KField, so a KField of 12 asks for key 10012.
      GetDBText(text, name.Group, name.Key, name.SubKey, name.Plural, false, t);
      // A code text (module closed, row missing) has no mark: the long name would only be
      // glued onto it.
      if (t.find('#') != std::string::npos)
        t = FillTextMarks(std::move(t), GetDBText(text, 5, 10000 + name.KField, 1, 0), false);
      out = std::move(t);
      return true;
    }
  }
  // Reached just for a Kind value outside the enumerators; it counts as an item without a name.
  return false;
}

}  // namespace lorvik
