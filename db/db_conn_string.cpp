// Connection string of the connection dialog.
#include "db/db_conn_string.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "core/exception_log.h"
#include "db/db_dialect.h"
#include "platform/dac/conn_def.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

[[nodiscard]] bool NeedsBraces(std::string_view v) {
  if (v.empty()) return false;
  return v.find(';') != std::string_view::npos || v.front() == '{' || v.front() == ' ' ||
         v.back() == ' ' || v.front() == '\t' || v.back() == '\t';
}

[[nodiscard]] std::string Value(std::string_view v) {
  if (!NeedsBraces(v)) return std::string(v);
  std::string out = "{";
  for (char c : v) {
    out += c;
    if (c == '}') out += '}';  // so that the parser reads one "}" back
  }
  return out + "}";
}

[[nodiscard]] bool InDoubleQuotes(std::string_view t) { return t.size() >= 2 && t.front() == '"' && t.back() == '"'; }

// Whether the driver encrypts for an Encrypt value: its words for no encryption, any other value
// (none given too) encrypts.
[[nodiscard]] bool EncryptsBy(std::string_view value) {
  const std::string_view v = os::Trim(value);
  return !os::EqualsNoCase(v, "No") && !os::EqualsNoCase(v, "Optional") && !os::EqualsNoCase(v, "False");
}

}  // namespace

std::vector<std::string> OdbcOptionTexts(std::string_view value) {
  std::vector<dac::ConnectionItem> items = dac::ReadConnectionItems(value, dac::ConnReading::kTolerant);
  // One pair of quotes around several items reads as a first item opening and a last one closing.
  if (InDoubleQuotes(value) && !std::all_of(items.begin(), items.end(), [](const dac::ConnectionItem& i) {
        return InDoubleQuotes(i.text);
      }))
    items = dac::ReadConnectionItems(value.substr(1, value.size() - 2), dac::ConnReading::kTolerant);
  std::vector<std::string> out;
  for (const dac::ConnectionItem& item : items)
    out.push_back(InDoubleQuotes(item.text) ? item.text.substr(1, item.text.size() - 2) : item.text);
  return out;
}

int DialogPositionOf(TDBSystem system) {
  for (int i = 0; i < static_cast<int>(std::size(kDialogSystems)); ++i)
    if (kDialogSystems[i] == system) return i;
  return -1;
}

TDBSystem DialogSystemAt(int position) {
  return position >= 0 && position < static_cast<int>(std::size(kDialogSystems)) ? kDialogSystems[position]
                                                                                  : TDBSystem::kUnknown;
}

std::string ComposeDBConnString(const DBConnDialogFields& f) {
  const bool known = DialogPositionOf(f.system) >= 0;
  const std::string driver = known ? std::string(DialectOf(f.system).driver_id) : "";
  std::string s;
  auto add = [&](std::string_view key, std::string_view value) {
    s += ";";
    s += key;
    s += "=";
    s += Value(value);
  };
  if (!f.name.empty()) {
    s = "Name=" + Value(f.name);
    add("DriverID", driver);
  } else {
    s = "DriverID=" + driver;
  }
  // The items the system's connection takes: a server only on SQL Server, Oracle's logins as
  // normal users (not as SYSDBA).
  const TConnectionItems& items = DialectOf(f.system).connection;
  if (items.server) add("Server", f.server);
  add("Database", f.database);
  if (!items.auth_mode.empty()) add("AuthMode", items.auth_mode);
  if (f.os_auth) {
    add("OSAuthent", "Yes");
  } else if (!f.user.empty() || !f.password.empty()) {
    add("User_Name", f.user);
    add("Password", f.password);
  }
  if (items.driver_options) {
    std::set<std::string, os::LessNoCase> options;
    options.insert(f.encrypt ? "Encrypt=Yes" : "Encrypt=No");
    if (f.multi_subnet_failover) options.insert("MultiSubnetFailover=Yes");
    if (f.column_encryption) options.insert("ColumnEncryption=Enabled");
    std::string joined;
    for (const auto& o : options) joined += (joined.empty() ? "" : ";") + o;
    // In double quotes; with more than one option the ";" needs braces around the quotes too.
    std::string quoted = "\"" + joined + "\"";
    s += ";ODBCAdvanced=" + Value(quoted);
  }
  return s;
}

std::string ComposeDBListConnString(const DBConnDialogFields& f) {
  std::string s = "DriverID=MSSQL;LoginTimeout=1;";
  if (f.os_auth)
    s += "OSAuthent=Yes;";
  else
    s += "User_Name=" + Value(f.user) + ";Password=" + Value(f.password) + ";OSAuthent=No;";
  s += "Server=" + Value(f.server);
  std::vector<std::string> options;
  // Unchecked is no encryption: without the item the driver encrypts.
  options.push_back(f.encrypt ? "Encrypt=Yes" : "Encrypt=No");
  if (f.multi_subnet_failover) options.push_back("MultiSubnetFailover=Yes");
  if (f.column_encryption) options.push_back("ColumnEncryption=Enabled");
  std::string joined;
  for (const auto& o : options) joined += (joined.empty() ? "" : ";") + o;
  if (!joined.empty()) s += ";ODBCAdvanced=" + Value(joined);
  return s;
}

std::string_view ForbiddenNameChars(TDBSystem system) { return DialectOf(system).forbidden_name_chars; }

bool HasForbiddenNameChar(const DBConnDialogFields& f) {
  std::string_view set = ForbiddenNameChars(f.system);
  return !set.empty() && f.database.find_first_of(set) != std::string::npos;
}

bool ParseDBConnString(const std::string& conn, DBConnDialogFields& f) {
  if (conn.empty()) return true;
  dac::ConnectionDefinition def;
  try {
    def = dac::ConnectionDefinition::Parse(conn);
  } catch (...) {
    return CodeForException(false);
  }
  f.name = def.Get("Name");
  f.system = TDBSystem::kUnknown;
  // The list shows a DriverID as written: another spelling selects none.
  const std::string driver = def.DriverID();
  for (TDBSystem s : kDialogSystems)
    if (driver == DialectOf(s).driver_id) f.system = s;
  f.user = def.Get("User_Name");
  f.password = def.Get("Password");
  // Each option by its own key (a password may hold "OSAuthent=Yes"); SQL Server's panel keeps
  // its options in the nested ODBCAdvanced text.
  std::string nested;
  for (const std::string& t : OdbcOptionTexts(def.Get("ODBCAdvanced"))) nested += t + ";";
  const dac::ConnectionDefinition advanced = dac::ConnectionDefinition::Parse(nested, dac::ConnReading::kTolerant);
  // A driver option as the driver gets it: the ODBC options win over a connection parameter.
  auto value_of = [&](const char* key) { return advanced.Has(key) ? advanced.Get(key) : def.Get(key); };
  auto option = [&](const char* key, const char* on) { return os::EqualsNoCase(value_of(key), on); };
  f.os_auth = os::EqualsNoCase(def.Has("OSAuthent") ? def.Get("OSAuthent") : advanced.Get("OSAuthent"), "Yes");
  f.database = def.Database();
  f.server = DialectOf(f.system).connection.server ? def.Get("Server") : "";
  f.encrypt = EncryptsBy(value_of("Encrypt"));
  f.multi_subnet_failover = option("MultiSubnetFailover", "Yes");
  f.column_encryption = option("ColumnEncryption", "Enabled");
  return true;
}

}  // namespace lorvik
