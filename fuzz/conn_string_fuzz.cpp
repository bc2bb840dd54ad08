// Connection strings: the parser, the writer, the password mask and the ini password form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/conn_string.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/error.h"
#include "platform/os/ascii.h"

using lorvik::dac::ConnectionDefinition;

namespace {

using lorvik::dac::HoldsSecretConnectionKey;
using lorvik::dac::IsNestedConnectionKey;
using lorvik::dac::IsSecretConnectionKey;

void CheckMasked(const ConnectionDefinition& def, const ConnectionDefinition& back, int depth);

}  // namespace

// A broken property names itself before the fuzzer reports the input.
#define Check(ok)                                                   \
  do {                                                              \
    if (!(ok)) {                                                    \
      std::fprintf(stderr, "property broken: %s (line %d)\n", #ok, __LINE__); \
      std::abort();                                                 \
    }                                                               \
  } while (false)

namespace {

// An unreadable (or too deeply nested) text keeps its names only; one without "=" stays.
std::string KeysOnly(const std::string& text) {
  if (text.find('=') == std::string::npos) return text;
  std::string out;
  for (const auto& item : lorvik::dac::ReadConnectionItems(text, lorvik::dac::ConnReading::kTolerant)) {
    if (item.key.empty()) continue;
    out += (out.empty() ? "" : ";") + item.key + "=XXXXXX";
  }
  return out;
}

void CheckMasked(const ConnectionDefinition& def, const ConnectionDefinition& back, int depth) {
  const auto pairs = def.pairs(), masked_pairs = back.pairs();
  Check(masked_pairs.size() == pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto& [key, value] = pairs[i];
    const std::string& masked = masked_pairs[i].second;
    Check(masked_pairs[i].first == key);
    if (IsSecretConnectionKey(key)) {
      Check(masked == "XXXXXX");
    } else if (IsNestedConnectionKey(key) || HoldsSecretConnectionKey(value)) {
      // The attributes (and any value that holds a password key at some depth) are masked as a
      // connection string, two levels deep; names only when unreadable and below.
      ConnectionDefinition inner;
      try {
        if (depth >= 2) throw lorvik::dac::DacError(lorvik::dac::ErrorKind::kOther, "too deep");
        inner = ConnectionDefinition::Parse(value);
      } catch (const lorvik::dac::DacError&) {
        Check(masked == KeysOnly(value));
        continue;
      }
      CheckMasked(inner, ConnectionDefinition::Parse(masked), depth + 1);
    } else {
      Check(masked == value);
    }
  }
}

// Whether a secret item with a value stands in the clear in the text, at any depth the ini form
// keeps item by item: a key the masker knows that is not one of the scrambled forms.
bool HoldsClearSecret(const std::string& text, int depth) {
  for (const auto& item : lorvik::dac::ReadConnectionItems(text, lorvik::dac::ConnReading::kTolerant)) {
    const std::string bare = lorvik::os::AsciiLower(item.key);
    const bool scrambled = bare.find("qencr") != std::string::npos;
    if (IsSecretConnectionKey(item.key) && !scrambled && !item.value.empty()) return true;
    // A scrambled form's value was given as stored, and an entry without a name is kept as it
    // stood: neither is a text of items.
    if (!scrambled && !item.key.empty() && depth < 16 && item.value.size() < text.size() && item.value.find('=') != std::string::npos &&
        HoldsClearSecret(item.value, depth + 1))
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string masked = lorvik::MaskConnectionPassword(text);
  ConnectionDefinition def;
  try {
    def = ConnectionDefinition::Parse(text);
  } catch (const lorvik::dac::DacError&) {
    // Unreadable: names only.
    Check(masked == KeysOnly(text));
    return 0;
  }
  // What is written reads back as the same pairs.
  Check(ConnectionDefinition::Parse(def.ToString()).pairs() == def.pairs());
  // The masked text reads as the same pairs with every password replaced: no password value
  // the parser reads is left in it.
  CheckMasked(def, ConnectionDefinition::Parse(masked), 0);
  // The ini form keeps the password the connection reads.
  std::string ini, decoded;
  lorvik::EncodeIniConnectionPassword(text, ini);
  lorvik::DecodeIniConnectionPassword(ini, decoded);
  const std::string password = def.Get("Password");
  if (!password.empty()) {
    Check(ConnectionDefinition::Parse(ini).Get("Password").empty());
    Check(ConnectionDefinition::Parse(decoded).Get("Password") == password);
  }
  // Nor any other secret in the clear, among the driver options too; each reads back.
  Check(!HoldsClearSecret(ini, 0));
  for (const auto& [key, value] : def.pairs())
    if (IsSecretConnectionKey(key) && lorvik::os::AsciiLower(key).find("qencr") == std::string::npos &&
        lorvik::os::AsciiLower(key) != "password" && lorvik::os::AsciiLower(key) != "pwd")
      Check(ConnectionDefinition::Parse(decoded, lorvik::dac::ConnReading::kTolerant).Get(key) == value);
  // A repeated key counts by its first item, read strictly or tolerantly.
  const ConnectionDefinition tolerant = ConnectionDefinition::Parse(text, lorvik::dac::ConnReading::kTolerant);
  for (const auto& [key, value] : def.pairs()) {
    Check(tolerant.Get(key) == value);
    for (const auto& item : lorvik::dac::ReadConnectionItems(text))
      if (lorvik::os::EqualsNoCase(item.key, key)) {
        Check(item.value == value);
        break;
      }
  }
  // Written back, a text that read keeps its text: each item as it was written.
  std::string items;
  for (const auto& item : lorvik::dac::ReadConnectionItems(text)) items += (items.empty() ? "" : ";") + item.text;
  Check(def.ToString() == items);
  return 0;
}

#undef Check
