// Parsing and writing of connection strings.
#include "platform/dac/conn_def.h"

#include <algorithm>
#include <optional>

#include "platform/dac/error.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik::dac {

bool ConnectionValueReadsPlain(std::string_view v) {
  if (v.empty()) return true;
  // The reader trims blanks and control characters (tabs, line breaks) around a plain value.
  return v.find(';') == std::string_view::npos && v.front() != '{' && v.front() != '"' && v.front() != '\'' &&
         !os::IsTrimmed(v.front()) && !os::IsTrimmed(v.back());
}

namespace {

// The first character of the value in an item as written: the quote or brace it was written in.
char OpeningOf(std::string_view text) {
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) return 0;
  const size_t at = text.find_first_not_of(" \t", eq + 1);
  return at == std::string_view::npos ? 0 : text[at];
}

// The SQL Server ODBC driver's key-store secret (of column encryption) and its client key, whose
// value may end in the key file's password; the Oracle driver's only secret is PWD.
constexpr std::string_view kSecretKeys[] = {"Password",
                                            "Pwd",
                                            "QEncrPwd",
                                            "QEncrypted Password",
                                            "QEncrypted Password Base64",
                                            "Jet OLEDB:Database Password",
                                            "Jet OLEDB:New Database Password",
                                            "KeystoreSecret",
                                            "ClientKey"};
// Keys whose value is a connection string of its own, which may carry a password.
constexpr std::string_view kNestedKeys[] = {"ODBCAdvanced", "Extended Properties", "ConnectionString"};

constexpr const char* kMask = "XXXXXX";

// Nested connection strings are masked as connection strings of their own down to this depth,
// deeper ones keep their names only: every level written anew may double the braces inside, so
// an unbounded depth lets a short text grow beyond any size.
constexpr int kMaskedNesting = 2;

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

// The items with each secret value masked (MaskedValue) and the others as written. An item
// without a name is left out: it may be a piece of a password.
std::string MaskedItems(const std::vector<ConnectionItem>& items, int depth) {
  std::string out;
  for (const ConnectionItem& item : items) {
    if (item.key.empty()) continue;
    if (!out.empty()) out += ';';
    const std::optional<std::string> masked = MaskedValue(item.key, item.value, depth);
    if (masked)
      out += ConnectionDefinition::Respelled(item, *masked).text;
    else
      out += item.text.empty() ? item.key + "=" + ConnectionValueText(item.value) : item.text;
  }
  return out;
}

// The entries as written; only a masked value is written anew.
std::string MaskedAt(const std::string& text, int depth) {
  std::vector<ConnectionItem> items;
  try {
    items = ReadConnectionItems(text, ConnReading::kStrict);
  } catch (const DacError&) {
    // reason: below the exception log; `KeysOnly` masks an unreadable text down to its key names
    return KeysOnly(text);
  }
  return MaskedItems(items, depth);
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
  // system: the data-access layer lies below the dialect records; here a DriverID enters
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

DatabaseSystem DatabaseSystemOfProduct(std::string_view product) {
  // system: the server's own answer names its product, read before any dialect is known
  if (os::ContainsNoCase(product, "SQL Server")) return DatabaseSystem::kMSSQL;
  // system: as above, the server's answer
  if (os::ContainsNoCase(product, "Oracle")) return DatabaseSystem::kOracle;
  return DatabaseSystem::kUnknown;
}

std::string ConnectionValueText(std::string_view value, ConnQuoting quoting) {
  if (quoting == ConnQuoting::kOdbc)
    return ConnectionValueReadsPlain(value) && value.find_first_of("={}") == std::string_view::npos ? std::string(value)
                                                                                     : Enclosed(value, '{', '}');
  if (ConnectionValueReadsPlain(value) && value.find('=') == std::string_view::npos) return std::string(value);
  return value.find('"') == std::string_view::npos ? Enclosed(value, '"', '"') : Enclosed(value, '{', '}');
}

ConnectionItem ConnectionDefinition::Respelled(const ConnectionItem& item, const std::string& value,
                                               ConnQuoting quoting) {
  if (quoting == ConnQuoting::kOdbc) return {item.key, value, item.key + "=" + ConnectionValueText(value, quoting)};
  // A double quote opening the old value is no reason to keep one: ConnectionValueText encloses a
  // value holding one in braces, where doubling it would leave a text a splitter cuts short.
  const char opening = OpeningOf(item.text);
  const bool needs = !ConnectionValueReadsPlain(value) || value.find('=') != std::string::npos;
  std::string written;
  if (needs && opening == '{')
    written = Enclosed(value, '{', '}');
  else if (needs && opening == '\'')
    written = Enclosed(value, '\'', '\'');
  else
    written = ConnectionValueText(value);
  return {item.key, value, item.key + "=" + written};
}

std::string ConnectionDefinition::MaskedText(const std::string& text) { return MaskedAt(text, 0); }

namespace {

// The key without the braces, quotes and blanks around it: a nesting written with doubled braces
// ("{{Extended Properties=...}}") reads its key as "{Extended Properties", still the same key.
std::string_view BareKey(std::string_view key) { return TrimSet(key, " \t\r\n\v\f{}\"'"); }

template <size_t N>
bool IsKeyOf(std::string_view key, const std::string_view (&keys)[N]) {
  const std::string_view bare = BareKey(key);
  for (std::string_view k : keys)
    if (os::EqualsNoCase(bare, k)) return true;
  return false;
}

}  // namespace

bool IsSecretConnectionKey(std::string_view key) {
  // "QEncr_<Key>": the ini file's scrambled form of a secret item, which reads back as the secret.
  constexpr std::string_view kStored = "QEncr_";
  const std::string_view bare = BareKey(key);
  return IsKeyOf(key, kSecretKeys) || (bare.size() > kStored.size() && os::StartsWithNoCase(bare, kStored));
}

bool IsNestedConnectionKey(std::string_view key) { return IsKeyOf(key, kNestedKeys); }

namespace {

// Nesting deeper than any connection text in use ("a=a=a=..." nests once per "="): taken to hold
// a secret, so that such a text is masked, in bounded stack and time.
constexpr int kSecretSearchDepth = 16;

bool HoldsSecretAt(std::string_view value, int depth) {
  if (value.find('=') == std::string_view::npos) return false;
  if (depth >= kSecretSearchDepth) return true;
  for (const ConnectionItem& item : ReadConnectionItems(value, ConnReading::kTolerant)) {
    if (IsSecretConnectionKey(item.key)) return true;
    // Each level is shorter than the one around it.
    if (item.value.size() < value.size() && HoldsSecretAt(item.value, depth + 1)) return true;
  }
  return false;
}

}  // namespace

bool HoldsSecretConnectionKey(std::string_view value) { return HoldsSecretAt(value, 0); }

namespace {

// Whether the text before an "=" ends in a secret key as the connection reader reads a key (the
// blanks, line ends, braces and quotes around it gone, any case): the text that is not known to
// be a connection names its keys among other words ("-Pwd=", "--conn=...;{Pwd}=").
bool EndsInSecretKey(std::string_view before) {
  const std::string_view bare = BareKey(before);
  for (std::string_view k : kSecretKeys)
    if (bare.size() >= k.size() && os::EqualsNoCase(bare.substr(bare.size() - k.size()), k)) return true;
  // "QEncr_<Key>", with a key after it.
  return !bare.empty() && os::ContainsNoCase(bare.substr(0, bare.size() - 1), "QEncr_");
}

}  // namespace

std::string MaskedFreeText(std::string_view text) {
  // Each "=" closes the text since the last ";" or "=" before it: a key, if anything.
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ';') from = i + 1;
    if (text[i] != '=') continue;
    if (EndsInSecretKey(text.substr(from, i - from))) return std::string(text.substr(0, i + 1)) + kMask;
    from = i + 1;
  }
  return std::string(text);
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
  def.items_ = ReadConnectionItems(text, mode);
  def.Refresh();
  return def;
}

std::string ConnectionDefinition::ToString() const {
  std::string out;
  for (const ConnectionItem& item : items_) {
    if (!out.empty()) out += ';';
    out += item.text.empty() ? item.key + "=" + ConnectionValueText(item.value, quoting_) : item.text;
  }
  return out;
}

std::string ConnectionDefinition::ToMaskedString() const { return MaskedItems(items_, 0); }

namespace {

template <class Items>
auto* FirstOf(Items& items, const std::string& key) {
  for (auto& item : items)
    if (!item.key.empty() && os::EqualsNoCase(item.key, key)) return &item;
  return static_cast<decltype(&items.front())>(nullptr);
}

}  // namespace

std::string ConnectionDefinition::Get(const std::string& key) const {
  const ConnectionItem* item = FirstOf(items_, key);
  return item ? item->value : std::string();
}

bool ConnectionDefinition::Has(const std::string& key) const { return FirstOf(items_, key) != nullptr; }

void ConnectionDefinition::Set(const std::string& key, const std::string& value) {
  ConnectionItem* item = FirstOf(items_, key);
  if (!item) {
    items_.push_back({key, value, {}});
  } else if (item->value != value) {
    item->value = value;
    item->text.clear();
  }
  Refresh();
}

void ConnectionDefinition::SetWritten(const std::string& key, const std::string& written) {
  std::vector<ConnectionItem> read = ReadConnectionItems(key + "=" + written, ConnReading::kStrict);
  if (read.size() != 1 || !os::EqualsNoCase(read.front().key, key))
    Refuse("Connection string value of '" + key + "' is not one value");
  ConnectionItem* item = FirstOf(items_, key);
  if (!item) {
    items_.push_back(std::move(read.front()));
  } else if (item->value != read.front().value) {
    item->value = std::move(read.front().value);
    item->text = item->key + "=" + std::string(TrimBlanks(written));
  }
  Refresh();
}

void ConnectionDefinition::Add(ConnectionItem item) {
  items_.push_back(std::move(item));
  Refresh();
}

void ConnectionDefinition::Refresh() {
  driver_id_ = Get("DriverID");
  system_ = DatabaseSystemOf(driver_id_);
}

void ConnectionDefinition::Put(ConnectionItem item) {
  const auto same = [&](const ConnectionItem& i) {
    return item.key.empty() ? i.key.empty() && i.text == item.text : os::EqualsNoCase(i.key, item.key);
  };
  const auto at = std::find_if(items_.begin(), items_.end(), same);
  if (at == items_.end())
    items_.push_back(std::move(item));
  else
    *at = std::move(item);
  Refresh();
}

size_t ConnectionDefinition::RemoveAll(const std::string& key) {
  const size_t gone =
      std::erase_if(items_, [&](const ConnectionItem& i) { return !i.key.empty() && os::EqualsNoCase(i.key, key); });
  Refresh();
  return gone;
}

bool ConnectionDefinition::Remove(const std::string& key) {
  const ConnectionItem* item = FirstOf(items_, key);
  if (!item) return false;
  items_.erase(items_.begin() + (item - items_.data()));
  Refresh();
  return true;
}

std::vector<std::pair<std::string, std::string>> ConnectionDefinition::pairs() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const ConnectionItem& item : items_)
    if (!item.key.empty() && FirstOf(items_, item.key) == &item) out.emplace_back(item.key, item.value);
  return out;
}

bool ConnectionDefinition::GetBool(const std::string& key, bool def) const {
  if (!Has(key)) return def;
  std::string v = Get(key);
  return os::EqualsNoCase(v, "True") || os::EqualsNoCase(v, "Yes") || v == "1";
}

}  // namespace lorvik::dac
