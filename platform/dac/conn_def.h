// Connection definition: the Name=Value pairs of a connection string, read and written per key.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lorvik::dac {

// Ordered list of parameters; keys compare without regard to ASCII case and keep the spelling
// they were first given. Plain value type, not synchronised.
class ConnectionDefinition {
 public:
  ConnectionDefinition() = default;

  // Parses "Name=Value;Name2={a;b}". A value in braces may hold ";" and "="; "}}" inside braces
  // is one "}". Blank entries are skipped. Throws DacError (kOther) on an entry without "=", an
  // empty name or an unclosed brace; the definition is then unchanged.
  static ConnectionDefinition Parse(const std::string& text);

  // Writes the pairs back in their order, bracing values that need it (";", leading/trailing
  // blank, leading "{", "}"). Parse(ToString()) gives the same pairs.
  std::string ToString() const;
  // As ToString, with the value of every password key ("Password", "Pwd") as "XXXXXX"; for
  // logs and messages.
  std::string ToMaskedString() const;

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
  // Boolean parameter: "True", "Yes", "1" (any case) are true; absent gives def.
  bool GetBool(const std::string& key, bool def = false) const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace lorvik::dac
