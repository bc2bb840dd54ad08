// The ini password form and the masked form of connection strings.
#include "core/conn_string.h"

#include <algorithm>

#include "core/base64.h"
#include "core/passwords.h"
#include "platform/dac/conn_def.h"
#include "platform/os/codepage.h"

namespace lorvik {

namespace {

// The stored password form in place of the password and back, on the items as a connection
// reads them (tolerantly: an item that does not read is kept as it stands).
dac::ConnectionDefinition Read(std::string_view conn_str) {
  return dac::ConnectionDefinition::Parse(std::string(conn_str), dac::ConnReading::kTolerant);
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
  dac::ConnectionDefinition def = Read(conn_str);
  std::string password;
  const std::string encoded = def.Get("QEncrPwd");
  if (encoded.empty() || !DecodedPassword(encoded, password)) {
    result = std::string(conn_str);
    return;
  }
  def.Set("Password", password);
  def.Remove("QEncrPwd");
  result = def.ToString();
}

void EncodeIniConnectionPassword(std::string_view conn_str, std::string& result) {
  // "Pwd" is a password key too: it never stays in the file in the clear. It is written in the
  // one stored form, which reads back as "Password".
  dac::ConnectionDefinition def = Read(conn_str);
  std::string password = def.Get("Password");
  if (password.empty()) password = def.Get("Pwd");
  if (password.empty()) {
    result = std::string(conn_str);
    return;
  }
  def.Set("QEncrPwd", EncodedPassword(password));
  while (def.Remove("Password") || def.Remove("Pwd")) {
  }
  result = def.ToString();
}

std::string MaskConnectionPassword(std::string_view conn_str) {
  return dac::ConnectionDefinition::MaskedText(std::string(conn_str));
}

}  // namespace lorvik
