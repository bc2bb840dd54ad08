#include "datamodel/config_text_codec.h"

#include <charconv>

namespace lorvik {

std::optional<std::string_view> TConfigTokenReader::Next() {
  if (rest_.empty()) return std::nullopt;
  const size_t slash = rest_.find('/');
  std::string_view token = rest_.substr(0, slash);
  rest_ = slash == std::string_view::npos ? std::string_view() : rest_.substr(slash + 1);
  return token;
}

std::optional<int64_t> ParseConfigInt(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.size() > 20) return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return v;
}

std::optional<int32_t> ParseConfigInt32(std::string_view token) {
  auto v = ParseConfigInt(token);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<double> ParseConfigReal(std::string_view token) {
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.size() > 64) return std::nullopt;
  std::string t(token);
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

std::string MaskConfigText(std::string_view text) {
  if (text.find_first_of("%/") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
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

// UTF-16 units of a UTF-8 text: four-byte sequences take two.
size_t Utf16Units(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

}  // namespace

std::string CutCompatTail(std::string_view tail) {
  size_t units = 0, lastSlash = std::string_view::npos, i = 0;
  for (; i < tail.size(); ++i) {
    const auto c = static_cast<unsigned char>(tail[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    const size_t add = Utf16Units(c);
    if (units + add > kCompatTailMax) break;
    units += add;
    if (c == '/') lastSlash = i;
  }
  if (i >= tail.size()) return std::string(tail);
  // Whole items only: a newer peer's item cut in half would read back a wrong value.
  if (lastSlash == std::string_view::npos) return std::string();
  return std::string(tail.substr(0, lastSlash));
}

}  // namespace lorvik
