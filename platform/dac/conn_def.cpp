// Parsing and writing of connection strings.
#include "platform/dac/conn_def.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include "platform/dac/error.h"
#include "platform/os/ascii.h"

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

bool IsPasswordKey(const std::string& key) {
  return os::EqualsNoCase(key, "Password") || os::EqualsNoCase(key, "Pwd");
}

// The ODBC attributes passed on as they stand; they may carry a password of their own.
bool IsNestedKey(const std::string& key) { return os::EqualsNoCase(key, "ODBCAdvanced"); }

// Attributes inside attributes are masked as connection strings of their own down to this
// depth, deeper ones by the unreadable rule: every level written anew may double the braces
// inside, so an unbounded depth lets a short text grow beyond any size.
constexpr int kMaskedNesting = 2;

// Unreadable: cut at the first password key, wherever it stands.
std::string CutAtPassword(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t cut = std::string::npos;
  for (const char* key : {"password", "pwd"}) cut = std::min(cut, lower.find(key));
  if (cut == std::string::npos) return text;
  return text.substr(0, cut) + "Password=XXXXXX";
}

std::string MaskedAt(const std::string& text, int depth);

std::string Write(const std::vector<std::pair<std::string, std::string>>& pairs, bool mask,
                  int depth = 0) {
  std::string out;
  for (const auto& [k, v] : pairs) {
    if (!out.empty()) out += ';';
    std::string value = v;
    if (mask && IsPasswordKey(k))
      value = "XXXXXX";
    else if (mask && IsNestedKey(k))
      value = depth < kMaskedNesting ? MaskedAt(v, depth + 1) : CutAtPassword(v);
    out += k + "=" + (NeedsBraces(value) ? Brace(value) : value);
  }
  return out;
}

std::string MaskedAt(const std::string& text, int depth) {
  try {
    return Write(ConnectionDefinition::Parse(text).pairs(), true, depth);
  } catch (const DacError&) {
  }
  return CutAtPassword(text);
}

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

ConnectionDefinition ConnectionDefinition::Parse(const std::string& text) {
  ConnectionDefinition def;
  size_t i = 0;
  const size_t n = text.size();
  // Error texts name keys only: a value, or what is left of a broken one, may be a password.
  std::string last_key;
  while (i < n) {
    size_t eq = text.find_first_of("=;", i);
    if (eq == std::string::npos || text[eq] == ';') {
      std::string junk(os::Trim(text.substr(i, eq == std::string::npos ? n - i : eq - i)));
      if (!junk.empty())
        throw DacError(ErrorKind::kOther, last_key.empty()
                                              ? std::string("Connection string entry without '=' at its start")
                                              : "Connection string entry without '=' after the value of '" +
                                                    last_key + "'");
      i = eq == std::string::npos ? n : eq + 1;
      continue;
    }
    std::string key(os::Trim(text.substr(i, eq - i)));
    if (key.empty()) throw DacError(ErrorKind::kOther, "Connection string entry without a name");
    last_key = key;
    size_t p = eq + 1;
    while (p < n && (text[p] == ' ' || text[p] == '\t')) ++p;
    std::string value;
    if (p < n && text[p] == '{') {
      ++p;
      bool closed = false;
      while (p < n) {
        if (text[p] == '}') {
          if (p + 1 < n && text[p + 1] == '}') {
            value += '}';
            p += 2;
            continue;
          }
          closed = true;
          ++p;
          break;
        }
        value += text[p++];
      }
      if (!closed)
        throw DacError(ErrorKind::kOther, "Connection string value of '" + key +
                                              "' has an unclosed brace");
      size_t semi = text.find(';', p);
      if (!os::Trim(text.substr(p, semi == std::string::npos ? n - p : semi - p)).empty())
        throw DacError(ErrorKind::kOther,
                       "Connection string value of '" + key + "' has text after its brace");
      i = semi == std::string::npos ? n : semi + 1;
    } else if (p < n && (text[p] == '"' || text[p] == '\'')) {
      // A quoted value may hold ";"; a doubled quote inside is one.
      const char quote = text[p++];
      bool closed = false;
      while (p < n) {
        if (text[p] == quote) {
          if (p + 1 < n && text[p + 1] == quote) {
            value += quote;
            p += 2;
            continue;
          }
          closed = true;
          ++p;
          break;
        }
        value += text[p++];
      }
      if (!closed)
        throw DacError(ErrorKind::kOther, "Connection string value of '" + key + "' has an unclosed quote");
      size_t semi = text.find(';', p);
      if (!os::Trim(text.substr(p, semi == std::string::npos ? n - p : semi - p)).empty())
        throw DacError(ErrorKind::kOther,
                       "Connection string value of '" + key + "' has text after its closing quote");
      i = semi == std::string::npos ? n : semi + 1;
    } else {
      size_t semi = text.find(';', p);
      value = os::Trim(text.substr(p, semi == std::string::npos ? n - p : semi - p));
      i = semi == std::string::npos ? n : semi + 1;
    }
    def.Set(key, value);
  }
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
