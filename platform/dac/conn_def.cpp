// Parsing and writing of connection strings.
#include "platform/dac/conn_def.h"

#include <algorithm>
#include <optional>

#include "platform/dac/error.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik::dac {
namespace {

bool NeedsBraces(const std::string& v) {
  if (v.empty()) return false;
  if (v.find_first_of(";}") != std::string::npos) return true;
  // The reader trims blanks and control characters (tabs, line breaks) around a plain value.
  return v.front() == '{' || v.front() == '"' || v.front() == '\'' || os::IsTrimmed(v.front()) ||
         os::IsTrimmed(v.back());
}

std::string Brace(const std::string& v) {
  std::string out = "{";
  for (char c : v) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

constexpr std::string_view kSecretKeys[] = {"Password",
                                            "Pwd",
                                            "QEncrPwd",
                                            "QEncrypted Password",
                                            "QEncrypted Password Base64",
                                            "Jet OLEDB:Database Password",
                                            "Jet OLEDB:New Database Password"};
// Keys whose value is a connection string of its own, which may carry a password.
constexpr std::string_view kNestedKeys[] = {"ODBCAdvanced", "Extended Properties", "ConnectionString"};

constexpr const char* kMask = "XXXXXX";

// Nested connection strings are masked as connection strings of their own down to this depth,
// deeper ones keep their names only: every level written anew may double the braces inside, so
// an unbounded depth lets a short text grow beyond any size.
constexpr int kMaskedNesting = 2;

std::string Lower(std::string_view text) {
  return os::AsciiLower(text);
}

// Unreadable (or nested too deep): no value can be told from a password, so every value goes
// and only the names stay, as the tolerant reader finds them. A text without "=" names nothing
// and is no connection string (a role such as "CACHE", "Excel 8.0"): it stays.
std::string KeysOnly(const std::string& text) {
  if (text.find('=') == std::string::npos) return text;
  std::string out;
  for (const ConnectionItem& item : ReadConnectionItems(text, ConnReading::kTolerant)) {
    if (item.key.empty()) continue;
    if (!out.empty()) out += ';';
    out += item.key + "=" + kMask;
  }
  return out;
}

std::string MaskedAt(const std::string& text, int depth);

// What a masked text shows for the value of `key`; nullopt when the value stays.
std::optional<std::string> MaskedValue(std::string_view key, const std::string& value, int depth) {
  if (IsSecretConnectionKey(key)) return std::string(kMask);
  if (IsNestedConnectionKey(key) || HoldsSecretConnectionKey(value))
    return depth < kMaskedNesting ? MaskedAt(value, depth + 1) : KeysOnly(value);
  return std::nullopt;
}

std::string Pair(const std::string& key, const std::string& value) {
  return key + "=" + (NeedsBraces(value) ? Brace(value) : value);
}

std::string Write(const std::vector<std::pair<std::string, std::string>>& pairs, bool mask) {
  std::string out;
  for (const auto& [k, v] : pairs) {
    if (!out.empty()) out += ';';
    const std::optional<std::string> masked = mask ? MaskedValue(k, v, 0) : std::nullopt;
    out += Pair(k, masked ? *masked : v);
  }
  return out;
}

// The entries as written; only a masked value is written anew.
std::string MaskedAt(const std::string& text, int depth) {
  std::vector<ConnectionItem> items;
  try {
    items = ReadConnectionItems(text, ConnReading::kStrict);
  } catch (const DacError&) {
    // reason: below the exception log; a text that does not read is masked down to its key names
    return KeysOnly(text);
  }
  std::string out;
  for (const ConnectionItem& item : items) {
    if (!out.empty()) out += ';';
    const std::optional<std::string> masked = MaskedValue(item.key, item.value, depth);
    out += masked ? Pair(item.key, *masked) : item.text;
  }
  return out;
}

// `s` without the characters of `set` at its ends.
std::string_view TrimSet(std::string_view s, std::string_view set) {
  const size_t first = s.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(set) - first + 1);
}

// Blanks and line ends around a key or a plain value go; any other control character is part of
// it (the stored scrambled password form is framed by one).
std::string_view TrimBlanks(std::string_view s) { return TrimSet(s, " \t\r\n\v\f"); }

[[noreturn]] void Refuse(const std::string& message) { throw DacError(ErrorKind::kOther, message); }

}  // namespace

DatabaseSystem DatabaseSystemOf(std::string_view driver_id) {
  static constexpr std::pair<const char*, DatabaseSystem> kSystems[] = {
      {"MSAcc", DatabaseSystem::kAccess},
      {"MSSQL", DatabaseSystem::kMSSQL},
      {"Ora", DatabaseSystem::kOracle},
      {"PG", DatabaseSystem::kPostgres}};
  const std::string id(driver_id);
  for (const auto& [name, system] : kSystems)
    if (os::EqualsNoCase(id, name)) return system;
  return DatabaseSystem::kUnknown;
}

std::string ConnectionDefinition::MaskedText(const std::string& text) { return MaskedAt(text, 0); }

namespace {

// The key without the braces, quotes and blanks around it: a nesting written with doubled braces
// ("{{Extended Properties=...}}") reads its key as "{Extended Properties", still the same key.
std::string_view BareKey(std::string_view key) { return TrimSet(key, " \t\r\n{}\"'"); }

template <size_t N>
bool IsKeyOf(std::string_view key, const std::string_view (&keys)[N]) {
  const std::string_view bare = BareKey(key);
  for (std::string_view k : keys)
    if (os::EqualsNoCase(bare, k)) return true;
  return false;
}

}  // namespace

bool IsSecretConnectionKey(std::string_view key) { return IsKeyOf(key, kSecretKeys); }

bool IsNestedConnectionKey(std::string_view key) { return IsKeyOf(key, kNestedKeys); }

bool HoldsSecretConnectionKey(std::string_view value) {
  if (value.find('=') == std::string_view::npos) return false;
  for (const ConnectionItem& item : ReadConnectionItems(value, ConnReading::kTolerant)) {
    if (IsSecretConnectionKey(item.key)) return true;
    // Each level is shorter than the one around it.
    if (item.value.size() < value.size() && HoldsSecretConnectionKey(item.value)) return true;
  }
  return false;
}

std::string MaskedFreeText(std::string_view text) {
  const std::string lower = Lower(text);
  for (size_t from = 0;;) {
    size_t at = std::string::npos, end = 0;
    for (const std::string_view key : {"password", "pwd"}) {
      const size_t k = lower.find(key, from);
      if (k < at) at = k, end = k + key.size();
    }
    if (at == std::string::npos) return std::string(text);
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    if (end < text.size() && text[end] == '=') return std::string(text.substr(0, end + 1)) + kMask;
    from = at + 1;
  }
}

std::vector<ConnectionItem> ReadConnectionItems(std::string_view text, ConnReading mode) {
  const bool strict = mode == ConnReading::kStrict;
  std::vector<ConnectionItem> items;
  const size_t n = text.size();
  const auto semicolon = [&](size_t from) {
    const size_t semi = text.find(';', from);
    return semi == std::string_view::npos ? n : semi;
  };
  // Error texts name keys only: a value, or what is left of a broken one, may be a password.
  std::string last_key;
  size_t i = 0;
  while (i < n) {
    const size_t eq = text.find_first_of("=;", i);
    if (eq == std::string_view::npos || text[eq] == ';') {
      const size_t end = eq == std::string_view::npos ? n : eq;
      const std::string_view junk = TrimBlanks(text.substr(i, end - i));
      if (!junk.empty()) {
        if (strict)
          Refuse(last_key.empty() ? std::string("Connection string entry without '=' at its start")
                                  : "Connection string entry without '=' after the value of '" +
                                        last_key + "'");
        items.push_back({{}, {}, std::string(junk)});
      }
      i = end + 1;
      continue;
    }
    ConnectionItem item;
    item.key = TrimBlanks(text.substr(i, eq - i));
    if (item.key.empty() && strict) Refuse("Connection string entry without a name");
    last_key = item.key;
    size_t p = eq + 1;
    while (p < n && (text[p] == ' ' || text[p] == '\t')) ++p;
    size_t end;  // the entry's ";", or n
    if (p < n && (text[p] == '{' || text[p] == '"' || text[p] == '\'')) {
      const char close = text[p] == '{' ? '}' : text[p];
      const bool brace = close == '}';
      size_t q = p + 1;
      bool closed = false;
      while (q < n) {
        if (text[q] == close) {
          if (q + 1 < n && text[q + 1] == close) {
            item.value += close;
            q += 2;
            continue;
          }
          closed = true;
          ++q;
          break;
        }
        item.value += text[q++];
      }
      end = closed ? semicolon(q) : n;
      if (!closed || !TrimBlanks(text.substr(q, end - q)).empty()) {
        if (strict)
          Refuse("Connection string value of '" + item.key + "' " +
                 (closed ? (brace ? "has text after its brace" : "has text after its closing quote")
                         : (brace ? "has an unclosed brace" : "has an unclosed quote")));
        item.value = TrimBlanks(text.substr(p, end - p));  // taken as written
      }
    } else {
      end = semicolon(p);
      item.value = TrimBlanks(text.substr(p, end - p));
    }
    item.text = TrimBlanks(text.substr(i, end - i));
    items.push_back(std::move(item));
    i = end + 1;
  }
  return items;
}

ConnectionDefinition ConnectionDefinition::Parse(const std::string& text, ConnReading mode) {
  ConnectionDefinition def;
  for (ConnectionItem& item : ReadConnectionItems(text, mode))
    if (!item.key.empty()) def.Set(item.key, item.value);
  return def;
}

std::string ConnectionDefinition::ToString() const { return Write(pairs_, false); }
std::string ConnectionDefinition::ToMaskedString() const { return Write(pairs_, true); }

std::string ConnectionDefinition::Get(const std::string& key) const {
  for (const auto& [k, v] : pairs_)
    if (os::EqualsNoCase(k, key)) return v;
  return {};
}

bool ConnectionDefinition::Has(const std::string& key) const {
  for (const auto& kv : pairs_)
    if (os::EqualsNoCase(kv.first, key)) return true;
  return false;
}

void ConnectionDefinition::Set(const std::string& key, const std::string& value) {
  for (auto& kv : pairs_)
    if (os::EqualsNoCase(kv.first, key)) {
      kv.second = value;
      return;
    }
  pairs_.emplace_back(key, value);
}

bool ConnectionDefinition::Remove(const std::string& key) {
  for (auto it = pairs_.begin(); it != pairs_.end(); ++it)
    if (os::EqualsNoCase(it->first, key)) {
      pairs_.erase(it);
      return true;
    }
  return false;
}

bool ConnectionDefinition::GetBool(const std::string& key, bool def) const {
  if (!Has(key)) return def;
  std::string v = Get(key);
  return os::EqualsNoCase(v, "True") || os::EqualsNoCase(v, "Yes") || v == "1";
}

}  // namespace lorvik::dac
