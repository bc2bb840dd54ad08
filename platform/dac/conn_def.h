// Connection definition: the Name=Value pairs of a connection string, read and written per key.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvik::dac {

// How long a file database another connection holds locked is waited for before the statement
// fails, in ms, when the connection's "BusyTimeout" does not say.
inline constexpr int kDefaultBusyTimeoutMs = 5000;

// The database system behind a driver identifier, decided once and compared as this type. The
// numbers are the codes that stored settings and result values carry.
enum class DatabaseSystem { kUnknown = 0, kAccess = 1, kMSSQL = 2, kOracle = 3, kPostgres = 9 };

// The system of a DriverID ("MSAcc", "MSSQL", "Ora", "PG"; any case); kUnknown otherwise.
DatabaseSystem DatabaseSystemOf(std::string_view driver_id);

// One entry of a connection string as the reader finds it.
struct ConnectionItem {
  std::string key;    // empty for an entry without "=" or a name (tolerant reading only)
  std::string value;  // braces or quotes removed, a doubled closing character read as one
  std::string text;   // the entry as written, without the blanks around it
};

// What the reader does with a text that does not read.
enum class ConnReading {
  kStrict,    // throws DacError (kOther), naming keys only
  kTolerant,  // never throws: an entry without "=" or without a name is kept with an empty
              // key; a value with text after its closing brace or quote runs to the next ";",
              // an unclosed one to the end, and either is taken as written
};

// The one reader of connection strings. Entries end at ";". A value that starts (after blanks
// and tabs) with "{" runs to the matching "}" ("}}" inside is one "}"), one that starts with a
// double or single quote to the closing quote (doubled inside: one); braces and quotes further
// on are ordinary characters, in a key as in a value. Keys and plain values are trimmed of
// blanks and line ends (other control characters stay). Blank entries are skipped; every other
// entry is kept in its order, a repeated key too.
std::vector<ConnectionItem> ReadConnectionItems(std::string_view text,
                                                ConnReading mode = ConnReading::kStrict);

// Password masking for logs and messages, the one place that knows which keys hold a secret:
// "Password", "Pwd", the stored scrambled forms ("QEncrPwd", "QEncrypted Password",
// "QEncrypted Password Base64"), the Access OLE DB passwords ("Jet OLEDB:Database Password",
// "Jet OLEDB:New Database Password"), and the keys whose value is a connection string of its own
// ("ODBCAdvanced", "Extended Properties", "ConnectionString"), masked inside.
// Keys compare without regard to case and without the braces, quotes and blanks around them.
bool IsSecretConnectionKey(std::string_view key);
bool IsNestedConnectionKey(std::string_view key);
// True when `value`, read as a connection string, holds a secret key at any depth: the value of
// any key that does is masked as a nested connection string.
bool HoldsSecretConnectionKey(std::string_view value);
// A text that is not known to be a connection string (a command-line argument): from the first
// password key followed by "=" on, the rest is "XXXXXX".
std::string MaskedFreeText(std::string_view text);

// Ordered list of parameters; keys compare without regard to ASCII case and keep the spelling
// they were first given. Plain value type, not synchronised.
class ConnectionDefinition {
 public:
  ConnectionDefinition() = default;

  // Parses "Name=Value;Name2={a;b};Name3=\"c;d\"" with ReadConnectionItems; a repeated key
  // keeps its first place and its last value. Strict: throws DacError (kOther) on an entry
  // without "=", an empty name, an unclosed brace or quote, text after a closing brace or quote;
  // the message names keys, never a value. Tolerant: such entries are read as the tolerant
  // reader reads them, an entry without a name is left out.
  static ConnectionDefinition Parse(const std::string& text,
                                    ConnReading mode = ConnReading::kStrict);

  // Writes the pairs back in their order, bracing values that need it (";", leading/trailing
  // blank, leading "{", "}"). Parse(ToString()) gives the same pairs.
  std::string ToString() const;
  // As ToString, with the value of every secret key (IsSecretConnectionKey) as "XXXXXX", also
  // inside nested connection strings (two levels deep; deeper ones keep only their names, as
  // "Key=XXXXXX"); for logs and messages.
  std::string ToMaskedString() const;
  // The masked form of a connection text: its entries as written, a secret key's value as
  // "XXXXXX", a nested connection string masked in turn. In a text that does not parse no value
  // can be told from a password: it keeps only its names, each as "Key=XXXXXX" (a text without
  // "=" names nothing and stays).
  static std::string MaskedText(const std::string& text);

  // Value of a key, or "" when absent.
  std::string Get(const std::string& key) const;
  bool Has(const std::string& key) const;
  // Sets (replacing in place) or appends a key.
  void Set(const std::string& key, const std::string& value);
  // Removes a key; false when it was absent.
  bool Remove(const std::string& key);
  void Clear() { pairs_.clear(); }
  bool empty() const { return pairs_.empty(); }

  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

  // Common keys.
  std::string DriverID() const { return Get("DriverID"); }
  std::string Database() const { return Get("Database"); }
  DatabaseSystem System() const { return DatabaseSystemOf(DriverID()); }
  // Boolean parameter: "True", "Yes", "1" (any case) are true; absent gives def.
  bool GetBool(const std::string& key, bool def = false) const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace lorvik::dac
