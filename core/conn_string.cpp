// The ini password form and the masked form of connection strings.
#include "core/conn_string.h"

#include <algorithm>

#include "core/base64.h"
#include "core/passwords.h"
#include "platform/dac/conn_def.h"
#include "platform/os/text_case.h"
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

// The text a stored value (Base64 without its "=") stands for.
bool StoredText(std::string encoded, std::string& text) {
  encoded.append((4 - encoded.size() % 4) % 4, '=');
  std::string ansi;
  if (!Base64Decode(encoded, ansi)) return false;
  text = os::CodePageToUtf8(ansi, os::SystemAnsiCodePage());
  return true;
}

bool DecodedPassword(const std::string& encoded, std::string& password) {
  std::string text;
  if (!StoredText(encoded, text)) return false;
  UnscramblePassword(text, password);
  return true;
}

// As DecodedPassword, for the stored form no older file holds: only a scrambler output counts,
// so that a value of another meaning under such a key stays as written.
bool DecodedSecret(const std::string& encoded, std::string& secret) {
  std::string text;
  if (!StoredText(encoded, text) || !IsScrambledPassword(text)) return false;
  UnscramblePassword(text, secret);
  return secret != text;
}

// The prefix of the stored form of a secret item other than the top level's password: the item
// "KeystoreSecret=s" is stored as "QEncr_KeystoreSecret=<scrambled s>" in its place.
constexpr std::string_view kStoredPrefix = "QEncr_";

// Nested texts are stored item by item down to this depth; a deeper one holding a secret is
// stored scrambled whole, under its key.
constexpr int kStoredNesting = 16;

// How a nested text writes a value set anew: the driver options read braces, not double quotes.
dac::ConnQuoting QuotingOf(std::string_view key) {
  return os::EqualsNoCase(key, "ODBCAdvanced") ? dac::ConnQuoting::kOdbc : dac::ConnQuoting::kList;
}

// The item with a nested value rewritten (by the quoting of the text it stands in), or as it
// stands when the value did not change.
dac::ConnectionItem Rewritten(const dac::ConnectionItem& item, const std::string& value, dac::ConnQuoting quoting) {
  return value == item.value ? item : dac::ConnectionDefinition::Respelled(item, value, quoting);
}

bool IsStoredKey(std::string_view key) {
  return key.size() > kStoredPrefix.size() && os::StartsWithNoCase(key, kStoredPrefix);
}

// Every secret item of a text and of the texts nested in it in its stored form, in its place,
// but with `keep_password` the top level's password items. The stored forms themselves and
// empty values stay.
std::string StoredItems(const std::string& text, dac::ConnQuoting quoting, int depth, bool keep_password) {
  const dac::ConnectionDefinition read = Read(text);
  dac::ConnectionDefinition out(quoting);
  bool changed = false;
  for (const dac::ConnectionItem& item : read.items()) {
    const bool password =
        keep_password && (os::EqualsNoCase(item.key, "Password") || os::EqualsNoCase(item.key, "Pwd"));
    const bool stored = IsStoredKey(item.key) || os::EqualsNoCase(item.key, "QEncrPwd") ||
                        os::EqualsNoCase(item.key, "QEncrypted Password") ||
                        os::EqualsNoCase(item.key, "QEncrypted Password Base64");
    if (item.key.empty() || item.value.empty() || password || stored) {
      out.Add(item);
    } else if (dac::IsSecretConnectionKey(item.key) ||
               (depth >= kStoredNesting && dac::HoldsSecretConnectionKey(item.value))) {
      out.Add({std::string(kStoredPrefix) + item.key, EncodedPassword(item.value), {}});
      changed = true;
    } else if (dac::IsNestedConnectionKey(item.key) || dac::HoldsSecretConnectionKey(item.value)) {
      const std::string nested = StoredItems(item.value, QuotingOf(item.key), depth + 1, false);
      out.Add(Rewritten(item, nested, quoting));
      changed = changed || nested != item.value;
    } else {
      out.Add(item);
    }
  }
  return changed ? out.ToString() : text;
}

// The inverse of StoredItems: each stored item that decodes becomes the item it stands for, in
// its place; one that does not stays as it is.
std::string ReadableItems(const std::string& text, dac::ConnQuoting quoting, int depth) {
  const dac::ConnectionDefinition read = Read(text);
  dac::ConnectionDefinition out(quoting);
  bool changed = false;
  for (const dac::ConnectionItem& item : read.items()) {
    std::string value;
    if (IsStoredKey(item.key) && DecodedSecret(item.value, value)) {
      out.Add({item.key.substr(kStoredPrefix.size()), value, {}});
      changed = true;
    } else if (!item.key.empty() && depth < kStoredNesting && item.value.find('=') != std::string::npos) {
      const std::string nested = ReadableItems(item.value, QuotingOf(item.key), depth + 1);
      out.Add(Rewritten(item, nested, quoting));
      changed = changed || nested != item.value;
    } else {
      out.Add(item);
    }
  }
  return changed ? out.ToString() : text;
}

}  // namespace

void DecodeIniConnectionPassword(std::string_view conn_str, std::string& result) {
  result = ReadableItems(std::string(conn_str), dac::ConnQuoting::kList, 0);
  dac::ConnectionDefinition def = Read(result);
  std::string password;
  const std::string encoded = def.Get("QEncrPwd");
  if (encoded.empty() || !DecodedPassword(encoded, password)) return;
  def.Set("Password", password);
  def.Remove("QEncrPwd");
  result = def.ToString();
}

void EncodeIniConnectionPassword(std::string_view conn_str, std::string& result) {
  // The password keeps the form older files hold. "Pwd" is a password key too: it never stays
  // in the file in the clear. It is written in the one stored form, which reads back as
  // "Password".
  const dac::ConnectionDefinition read = Read(conn_str);
  std::string password = read.Get("Password");
  if (password.empty()) password = read.Get("Pwd");
  // Without one, a later password item, which the connection does not read, is a secret all the
  // same: stored in its place as any other.
  dac::ConnectionDefinition def =
      Read(StoredItems(std::string(conn_str), dac::ConnQuoting::kList, 0, !password.empty()));
  if (password.empty()) {
    result = def.ToString();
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
