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
// What differs per system is a property of its dialect record (db/db_dialect.h), so the compiler
// refuses every compare of two systems by an operator: through any constant, macro, member,
// choice, function object, algorithm, ordered or hashed container. != is deleted too: the
// enumeration's built-in != would win over the == it is rewritten from. The few places whose
// behaviour is no property of a dialect call IsSystem, which the lint makes say why. A switch
// stays legal (no operator).
bool operator==(DatabaseSystem, DatabaseSystem) = delete;
bool operator!=(DatabaseSystem, DatabaseSystem) = delete;
bool operator<(DatabaseSystem, DatabaseSystem) = delete;
bool operator<=(DatabaseSystem, DatabaseSystem) = delete;
bool operator>(DatabaseSystem, DatabaseSystem) = delete;
bool operator>=(DatabaseSystem, DatabaseSystem) = delete;
void operator<=>(DatabaseSystem, DatabaseSystem) = delete;
// The one compare of two systems.
constexpr bool IsSystem(DatabaseSystem system, DatabaseSystem other) {
  // system: the one compare the operators above refuse, by the systems' codes
  return static_cast<int>(system) == static_cast<int>(other);
}

// The system of a DriverID ("MSAcc", "MSSQL", "Ora", "PG"; any case); kUnknown otherwise.
DatabaseSystem DatabaseSystemOf(std::string_view driver_id);
// The system of a product name as a server reports it through ODBC ("Microsoft SQL Server",
// "Oracle"); kUnknown otherwise.
DatabaseSystem DatabaseSystemOfProduct(std::string_view product);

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
// "QEncrypted Password Base64", "QEncr_<Key>"), the Access OLE DB passwords ("Jet OLEDB:Database Password",
// "Jet OLEDB:New Database Password"), the SQL Server driver's "KeystoreSecret" and "ClientKey",
// and the keys whose value is a connection string of its own
// ("ODBCAdvanced", "Extended Properties", "ConnectionString"), masked inside.
// Keys compare without regard to case and without the braces, quotes and blanks around them.
bool IsSecretConnectionKey(std::string_view key);
bool IsNestedConnectionKey(std::string_view key);
// True when `value`, read as a connection string, holds a secret key at any depth, or nests
// deeper than 16 levels: the value of any key that does is masked as a nested connection string.
bool HoldsSecretConnectionKey(std::string_view value);
// A text that is not known to be a connection string (a command-line argument): from the first
// "=" whose text since the ";" or "=" before it ends in a secret key (IsSecretConnectionKey's,
// read alike: braces, quotes, blanks and line ends around it and case do not count) on, the
// rest is "XXXXXX".
std::string MaskedFreeText(std::string_view text);

// How the writer quotes a value that would not read back as it stands.
enum class ConnQuoting {
  // Connection-string lists (data-access and OLE DB texts, ini files): a value holding "=" or ";"
  // goes in double quotes, and so does one that would not read back plain (blanks or line ends
  // around it, a brace or quote first); one that holds a double quote goes in braces.
  kList,
  // ODBC attributes: braces, "}" inside doubled, around a value holding ";", "=", "{" or "}",
  // blanks around it, or a quote first.
  kOdbc,
};

// Whether `value` written after "Key=" as it stands reads back as itself: no ";", no brace or
// quote first, no blank or control character around it.
bool ConnectionValueReadsPlain(std::string_view value);

// The one writer of a value: what follows "Key=" so that ReadConnectionItems gives `value`
// back.
std::string ConnectionValueText(std::string_view value, ConnQuoting quoting = ConnQuoting::kList);

// The items of a connection string in their order, as read. A repeated key counts by its first
// item: Get reads it, Set replaces it, Remove deletes it; the later ones stay, hidden behind it,
// and are written back. Keys compare without regard to ASCII case and keep the spelling they
// were first given. Plain value type, not synchronised.
class ConnectionDefinition {
 public:
  ConnectionDefinition() = default;
  // An empty definition whose values set anew are written by `quoting` (ODBC attributes: kOdbc).
  explicit ConnectionDefinition(ConnQuoting quoting) : quoting_(quoting) {}

  // Reads "Name=Value;Name2={a;b};Name3=\"c;d\"" with ReadConnectionItems. Strict: throws
  // DacError (kOther) on an entry without "=", an empty name, an unclosed brace or quote, text
  // after a closing brace or quote; the message names keys, never a value. Tolerant: such
  // entries are read as the tolerant reader reads them; one without a name is no pair, and is
  // written back as it stood.
  static ConnectionDefinition Parse(const std::string& text,
                                    ConnReading mode = ConnReading::kStrict);

  // The items in their order, each as it was written when read and not set since; a value set
  // anew is written by ConnectionValueText (kList, or the quoting the definition was made with).
  // Parse(ToString()) gives the same pairs.
  std::string ToString() const;
  // As ToString, with the value of every secret key (IsSecretConnectionKey) as "XXXXXX", also
  // inside nested connection strings (two levels deep; deeper ones keep only their names, as
  // "Key=XXXXXX"), a masked nested value in the quote it was written in; items without a name
  // are left out. For logs and messages.
  std::string ToMaskedString() const;
  // The masked form of a connection text: as ToMaskedString of the text read strictly. In a text
  // that does not read no value can be told from a password: it keeps only its names, each as
  // "Key=XXXXXX" (a text without "=" names nothing and stays).
  static std::string MaskedText(const std::string& text);

  // Value of the first item with the key, or "" when absent.
  std::string Get(const std::string& key) const;
  bool Has(const std::string& key) const;
  // Sets the first item with the key (in place; a changed value is written anew), or appends one.
  void Set(const std::string& key, const std::string& value);
  // Sets the first item with the key (in place), or appends one, to the value that `written` (the
  // text after "Key=") reads as, spelled as given: for a value a caller writes in a form of its
  // own. An unchanged value keeps its spelling. Throws DacError (kOther) when `written` does not
  // read strictly as one value.
  void SetWritten(const std::string& key, const std::string& written);
  // The one writer of a value set in an item as read: the item with `value`, written after
  // "Key=" in the brace or single quote the item was written in where the value needs one, else
  // by ConnectionValueText (kList), so that a reader of the old text reads the new one alike; in
  // a driver's option text (kOdbc) as the driver reads it, in braces where it needs them.
  static ConnectionItem Respelled(const ConnectionItem& item, const std::string& value,
                                  ConnQuoting quoting = ConnQuoting::kList);
  // Appends an item as read (ReadConnectionItems), a repeated key or one without a name too; it
  // is written back as it stood.
  void Add(ConnectionItem item);
  // The item as read in place of the first item with its key (one without a name: with its
  // text), or appended; written back as it stood.
  void Put(ConnectionItem item);
  // Removes the first item with the key; false when there was none.
  bool Remove(const std::string& key);
  // Removes every item with the key, so that no later one comes to count; how many went.
  size_t RemoveAll(const std::string& key);
  void Clear() {
    items_.clear();
    Refresh();
  }
  bool empty() const { return items_.empty(); }

  // Every item in its order, a repeated key too; an item set anew has an empty `text`.
  const std::vector<ConnectionItem>& items() const { return items_; }
  // Each key once, with the value of its first item, in their order.
  std::vector<std::pair<std::string, std::string>> pairs() const;

  // Common keys.
  const std::string& DriverID() const { return driver_id_; }
  std::string Database() const { return Get("Database"); }
  DatabaseSystem System() const { return system_; }
  // Boolean parameter: "True", "Yes", "1" (any case) are true; absent gives def.
  bool GetBool(const std::string& key, bool def = false) const;

 private:
  // As read, or set: an item set anew has an empty `text`.
  std::vector<ConnectionItem> items_;
  ConnQuoting quoting_ = ConnQuoting::kList;
  // DriverID and its system, read again by each change of the items: names are compared by them
  // often.
  std::string driver_id_;
  DatabaseSystem system_ = DatabaseSystem::kUnknown;
  void Refresh();
};

}  // namespace lorvik::dac
