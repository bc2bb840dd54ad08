// Connection definition: the Name=Value pairs of a connection string, read and written per key.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvik::dac {

// The database system behind a driver identifier, decided once and compared as this type. The
// numbers are the codes that stored settings and result values carry.
enum class DatabaseSystem { kUnknown = 0, kAccess = 1, kMSSQL = 2, kOracle = 3, kPostgres = 9 };

// The system of a DriverID ("MSAcc", "MSSQL", "Ora", "PG"; any case); kUnknown otherwise.
DatabaseSystem DatabaseSystemOf(std::string_view driver_id);

// Ordered list of parameters; keys compare without regard to ASCII case and keep the spelling
// they were first given. Plain value type, not synchronised.
class ConnectionDefinition {
 public:
  ConnectionDefinition() = default;

  // Parses "Name=Value;Name2={a;b};Name3=\"c;d\"". A value in braces may hold ";" and "="; "}}"
  // inside braces is one "}". A value that starts with a double or single quote runs to the
  // matching quote (doubled inside: one). Keys are trimmed of blanks and tabs. Blank entries are
  // skipped. Throws DacError (kOther) on an entry without "=", an empty name, an unclosed brace or
  // quote; the message names keys, never a value. The definition is then unchanged.
  static ConnectionDefinition Parse(const std::string& text);

  // Writes the pairs back in their order, bracing values that need it (";", leading/trailing
  // blank, leading "{", "}"). Parse(ToString()) gives the same pairs.
  std::string ToString() const;
  // As ToString, with the value of every password key ("Password", "Pwd", any case) as "XXXXXX",
  // also inside the "ODBCAdvanced" attributes (two levels deep; attributes nested deeper keep
  // only what stands before their first password key); for logs and messages.
  std::string ToMaskedString() const;
  // The masked form of a connection text. A text that does not parse keeps only what stands
  // before its first password key, so that no part of a password can reach a log.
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
