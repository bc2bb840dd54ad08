// Connection-string lists.
#include "core/conn_string.h"

#include <algorithm>
#include <cctype>

#include "core/base64.h"
#include "core/passwords.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/error.h"
#include "platform/os/ascii.h"
#include "platform/os/codepage.h"

namespace lorvik {

namespace {

// Index of the first item whose upper-cased text starts with KEY=, or -1.
int FindKey(const ConnStrList& list, std::string_view key) {
  const std::string prefix = std::string(key) + "=";
  for (size_t i = 0; i < list.size(); ++i) {
    if (os::StartsWithNoCase(list[i], prefix)) return static_cast<int>(i);
  }
  return -1;
}

std::string Join(const ConnStrList& list) {
  std::string text;
  JoinConnectionString(list, text);
  return text;
}

}  // namespace

void SplitConnectionString(ConnStrList& list, std::string_view text) {
  list.clear();
  // Items end where the connection parser ends them: a value is braced or quoted only when it
  // starts with "{" or a quote (after blanks); a brace or quote further on is an ordinary
  // character, in a key as in a value.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const size_t eq = text.find_first_of("=;", i);
    size_t end = n;  // one past the item's last character
    if (eq != std::string_view::npos && text[eq] == '=') {
      size_t p = eq + 1;
      while (p < n && (text[p] == ' ' || text[p] == '\t')) ++p;
      if (p < n && text[p] == '{') {
        int depth = 0;
        for (; p < n; ++p) {
          if (text[p] == '{') ++depth;
          if (text[p] == '}' && --depth == 0) break;
        }
      } else if (p < n && (text[p] == '"' || text[p] == '\'')) {
        const char quote = text[p++];
        for (; p < n; ++p) {
          if (text[p] != quote) continue;
          if (p + 1 < n && text[p + 1] == quote) {
            ++p;  // a doubled quote is one
            continue;
          }
          break;
        }
      }
      if (p < n) end = std::min(n, text.find(';', p));
    } else if (eq != std::string_view::npos) {
      end = eq;
    }
    if (end > i) list.emplace_back(text.substr(i, end - i));
    i = end + 1;
  }
}

void JoinConnectionString(const ConnStrList& list, std::string& text) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ';';
    out += list[i];
  }
  text = std::move(out);
}

void GetConnectionStringValue(std::string_view text, std::string_view key, std::string& value) {
  try {
    ConnStrList list;
    SplitConnectionString(list, text);
    GetConnStrListValue(list, key, false, value);
  } catch (...) {
    value.clear();
  }
}

void GetConnStrListValue(const ConnStrList& list, std::string_view key, bool single_quotes,
                         std::string& value) {
  int i = FindKey(list, key);
  if (i < 0) {
    value.clear();
    return;
  }
  std::string v = list[static_cast<size_t>(i)].substr(key.size() + 1);
  const char q = single_quotes ? '\'' : '"';
  if (v.size() >= 2 && v.front() == q && v.back() == q) v = v.substr(1, v.size() - 2);
  value = std::move(v);
}

void SetConnStrListValue(ConnStrList& list, std::string_view key, std::string_view value,
                         bool single_quotes) {
  std::string v(value);
  if (v.find_first_of("=;") != std::string::npos) {
    if (single_quotes) {
      if (v.find('\'') == std::string::npos) v = "'" + v + "'";
    } else {
      const bool braced = v.size() >= 2 && v.front() == '{' && v.back() == '}';
      if (v.find('"') == std::string::npos && !braced) v = "\"" + v + "\"";
    }
  }
  std::string item = std::string(key) + "=" + v;
  int i = FindKey(list, key);
  if (i < 0)
    list.push_back(std::move(item));
  else
    list[static_cast<size_t>(i)] = std::move(item);
}

void DeleteConnStrListValue(ConnStrList& list, std::string_view key) {
  int i = FindKey(list, key);
  if (i >= 0) list.erase(list.begin() + i);
}

namespace {

// The stored password form in place of the password and back, on the items as the connection
// parser reads them, so that what is written is what the connection gets. A text the parser
// refuses is handled as a plain item list.
bool ParseForIni(std::string_view conn_str, dac::ConnectionDefinition& def) {
  try {
    def = dac::ConnectionDefinition::Parse(std::string(conn_str));
    return true;
  } catch (const dac::DacError&) {
    return false;
  }
}

std::string EncodedPassword(const std::string& password) {
  std::string scrambled;
  ScramblePassword(password, 1, scrambled);
  scrambled = kScrambledPasswordMark + scrambled + kScrambledPasswordMark;
  std::string encoded = Base64Encode(os::Utf8ToCodePage(scrambled, os::SystemAnsiCodePage()));
  encoded.erase(std::remove(encoded.begin(), encoded.end(), '='), encoded.end());
  return encoded;
}

bool DecodedPassword(std::string encoded, std::string& password) {
  encoded.append((4 - encoded.size() % 4) % 4, '=');
  std::string ansi;
  if (!Base64Decode(encoded, ansi)) return false;
  UnscramblePassword(os::CodePageToUtf8(ansi, os::SystemAnsiCodePage()), password);
  return true;
}

}  // namespace

void DecodeIniConnectionPassword(std::string_view conn_str, std::string& result) {
  std::string encoded, password;
  dac::ConnectionDefinition def;
  if (ParseForIni(conn_str, def)) {
    encoded = def.Get("QEncrPwd");
    if (encoded.empty() || !DecodedPassword(encoded, password)) {
      result = std::string(conn_str);
      return;
    }
    def.Remove("QEncrPwd");
    def.Set("Password", password);
    result = def.ToString();
    return;
  }
  ConnStrList list;
  SplitConnectionString(list, conn_str);
  GetConnStrListValue(list, "QEncrPwd", false, encoded);
  if (encoded.empty() || !DecodedPassword(encoded, password)) {
    result = std::string(conn_str);
    return;
  }
  SetConnStrListValue(list, "Password", password, false);
  DeleteConnStrListValue(list, "QEncrPwd");
  result = Join(list);
}

void EncodeIniConnectionPassword(std::string_view conn_str, std::string& result) {
  // "Pwd" is a password key too: it never stays in the file in the clear. It is written in the
  // one stored form, which reads back as "Password".
  std::string password;
  dac::ConnectionDefinition def;
  if (ParseForIni(conn_str, def)) {
    password = def.Get("Password");
    if (password.empty()) password = def.Get("Pwd");
    if (password.empty()) {
      result = std::string(conn_str);
      return;
    }
    while (def.Remove("Password") || def.Remove("Pwd")) {
    }
    def.Set("QEncrPwd", EncodedPassword(password));
    result = def.ToString();
    return;
  }
  ConnStrList list;
  SplitConnectionString(list, conn_str);
  GetConnStrListValue(list, "Password", false, password);
  if (password.empty()) GetConnStrListValue(list, "Pwd", false, password);
  if (password.empty()) {
    result = std::string(conn_str);
    return;
  }
  SetConnStrListValue(list, "QEncrPwd", EncodedPassword(password), false);
  DeleteConnStrListValue(list, "Password");
  DeleteConnStrListValue(list, "Pwd");
  result = Join(list);
}

std::string MaskConnectionPassword(std::string_view conn_str) {
  return dac::ConnectionDefinition::MaskedText(std::string(conn_str));
}

}  // namespace lorvik
