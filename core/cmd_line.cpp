// Command-line tokenizer.
#include "core/cmd_line.h"

#include "core/errors.h"

namespace lorvik {

namespace {

bool IsSeparator(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

size_t NextCmdLineToken(std::string_view text, size_t pos, std::string& token) {
  const size_t n = text.size();
  for (;;) {
    while (pos < n && IsSeparator(text[pos])) ++pos;
    if (pos + 1 < n && text[pos] == '"' && text[pos + 1] == '"') {
      pos += 2;
      continue;
    }
    break;
  }
  std::string out;
  size_t chars = 0;
  auto store = [&](char c) {
    if (!IsUtf8Continuation(c) && ++chars > kMaxCmdLineToken)
      throw RangeCheckError("command-line token longer than 4096 characters");
    out += c;
  };
  while (pos < n && static_cast<unsigned char>(text[pos]) > 32) {
    if (text[pos] == '"') {
      ++pos;
      while (pos < n && text[pos] != '"') store(text[pos++]);
      if (pos < n) ++pos;  // the closing quote
    } else {
      store(text[pos++]);
    }
  }
  token = std::move(out);
  return pos;
}

int CountCmdLineParams(std::string_view text) {
  int count = 0;
  size_t pos = 0;
  std::string token;
  for (;;) {
    pos = NextCmdLineToken(text, pos, token);
    if (token.empty()) return count;
    ++count;
  }
}

void GetCmdLineParam(int index, std::string_view text, std::string& token) {
  size_t pos = 0;
  std::string current;
  for (int i = 0; i <= index; ++i) {
    pos = NextCmdLineToken(text, pos, current);
    if (current.empty()) break;
  }
  token = index >= 0 ? current : std::string();
}

}  // namespace lorvik
