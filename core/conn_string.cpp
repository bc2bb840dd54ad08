// Connection-string lists.
#include "core/conn_string.h"

#include <algorithm>
#include <optional>

#include "core/base64.h"
#include "core/exception_log.h"
#include "core/passwords.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/error.h"
#include "platform/os/ascii.h"
#include "platform/os/codepage.h"

namespace lorvik {

namespace {

// The entry of a list item as the connection reader reads it; nullopt for one without a key.
std::optional<dac::ConnectionItem> ReadItem(std::string_view item) {
  std::vector<dac::ConnectionItem> items = dac::ReadConnectionItems(item, dac::ConnReading::kTolerant);
  if (items.empty() || items.front().key.empty()) return std::nullopt;
  return std::move(items.front());
}

// Index of the first item whose key (as the reader reads it) is `key`, or -1.
int FindKey(const ConnStrList& list, std::string_view key) {
  for (size_t i = 0; i < list.size(); ++i) {
    const std::optional<dac::ConnectionItem> item = ReadItem(list[i]);
    if (item && os::EqualsNoCase(item->key, key)) return static_cast<int>(i);
  }
  return -1;
}

std::string Join(const ConnStrList& list) {
  std::string text;
  JoinConnectionString(list, text);
  return text;
}

// Whether `key=value` written plainly reads back as that value.
bool ReadsPlain(std::string_view value) {
  try {
    const auto items = dac::ReadConnectionItems("K=" + std::string(value));
    return items.size() == 1 && items.front().value == value;
  } catch (const dac::DacError&) {
    return CodeForException(false);
  }
}

}  // namespace

void SplitConnectionString(ConnStrList& list, std::string_view text) {
  list.clear();
  for (dac::ConnectionItem& item : dac::ReadConnectionItems(text, dac::ConnReading::kTolerant))
    list.push_back(std::move(item.text));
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

void GetConnStrListValue(const ConnStrList& list, std::string_view key, bool /*single_quotes*/,
                         std::string& value) {
  const int i = FindKey(list, key);
  value = i < 0 ? std::string() : ReadItem(list[static_cast<size_t>(i)])->value;
}

void SetConnStrListValue(ConnStrList& list, std::string_view key, std::string_view value,
                         bool single_quotes) {
  std::string v(value);
  const char q = single_quotes ? '\'' : '"';
  const bool braced = v.size() >= 2 && v.front() == '{' && v.back() == '}';
  // A braced value is taken as written. Any other is quoted (a quote inside doubled) when it
  // would not read back as it stands, and one holding "=" or ";" also when it holds no quote.
  const bool plain = ReadsPlain(v);
  if (!braced && (!plain || (v.find_first_of("=;") != std::string::npos && v.find(q) == std::string::npos))) {
    std::string quoted(1, q);
    for (char c : v) {
      quoted += c;
      if (c == q) quoted += q;
    }
    v = quoted + q;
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
    return CodeForException(false);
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
