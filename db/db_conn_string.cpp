// Connection string of the connection dialog.
#include "db/db_conn_string.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "core/exception_log.h"
#include "db/db_dialect.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/odbc/odbc_connection_string.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

// Braces, "}" inside doubled, around a value that would not read back plain.
[[nodiscard]] std::string Value(std::string_view v) {
  return dac::ConnectionValueReadsPlain(v) ? std::string(v) : dac::Enclosed(v, '{', '}');
}

// The ODBC options as the dialog writes them: in double quotes, and with more than one option
// (a ";") in braces around the quotes too, "}" inside doubled.
[[nodiscard]] std::string QuotedOptions(const std::string& joined) {
  const std::string quoted = "\"" + joined + "\"";
  return joined.find(';') == std::string::npos ? quoted : dac::Enclosed(quoted, '{', '}');
}

// Whether the driver encrypts for an Encrypt value: its words for no encryption, any other value
// (none given too) encrypts.
[[nodiscard]] bool EncryptsBy(std::string_view value) {
  const std::string_view v = os::Trim(value);
  return !os::EqualsNoCase(v, "No") && !os::EqualsNoCase(v, "Optional") && !os::EqualsNoCase(v, "False");
}

}  // namespace

std::vector<std::string> OdbcOptionTexts(std::string_view value) {
  std::vector<std::string> out;
  for (dac::ConnectionItem& item : dac::odbc::ReadOdbcAttributes(value)) out.push_back(std::move(item.text));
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

namespace {

// The string of fields not read from a text: each item the dialog writes, in its order.
[[nodiscard]] std::string NewConnString(const DBConnDialogFields& f) {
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
    s += ";ODBCAdvanced=" + QuotedOptions(joined);
  }
  return s;
}

[[nodiscard]] std::string OptionKeyOf(std::string_view option) {
  const std::vector<dac::ConnectionItem> items = dac::ReadConnectionItems(option, dac::ConnReading::kTolerant);
  return items.empty() ? std::string() : items.front().key;
}

// The keys of the ODBC options that make the driver's login, over the connection's parameters.
constexpr std::string_view kLoginOptions[] = {"Trusted_Connection", "UID", "PWD"};

// The ODBC options read, with the options of the changed boxes set in place (the first item of
// their key), added, or removed; with `drop_login`, without the options of the login.
[[nodiscard]] std::vector<std::string> EditedOptions(const DBConnDialogFields& before, const DBConnDialogFields& f,
                                                     std::string_view read, bool drop_login) {
  std::vector<std::string> options = OdbcOptionTexts(read);
  if (drop_login)
    std::erase_if(options, [](const std::string& o) {
      const std::string key = OptionKeyOf(o);
      return std::any_of(std::begin(kLoginOptions), std::end(kLoginOptions),
                         [&](std::string_view k) { return os::EqualsNoCase(key, k); });
    });
  const auto put = [&](std::string_view key, bool on, std::string_view on_value, std::string_view off_value) {
    const auto same_key = [&](const std::string& o) { return os::EqualsNoCase(OptionKeyOf(o), key); };
    const std::string wanted = std::string(key) + "=" + std::string(on ? on_value : off_value);
    if (!on && off_value.empty()) {
      std::erase_if(options, same_key);
      return;
    }
    const auto it = std::find_if(options.begin(), options.end(), same_key);
    if (it == options.end())
      options.push_back(wanted);
    else
      *it = wanted;
  };
  if (f.encrypt != before.encrypt) put("Encrypt", f.encrypt, "Yes", "No");
  if (f.multi_subnet_failover != before.multi_subnet_failover)
    put("MultiSubnetFailover", f.multi_subnet_failover, "Yes", "");
  if (f.column_encryption != before.column_encryption) put("ColumnEncryption", f.column_encryption, "Enabled", "");
  return options;
}

// The text `before` was read from, with the items of the fields that differ set in place (the
// first item of their key; a new one at the end) or removed.
[[nodiscard]] std::string EditedConnString(const DBConnDialogFields& before, const DBConnDialogFields& f) {
  std::vector<dac::ConnectionItem> items = dac::ReadConnectionItems(before.read_from, dac::ConnReading::kTolerant);
  const auto has_key = [](std::string_view key) {
    return [key](const dac::ConnectionItem& i) { return os::EqualsNoCase(i.key, key); };
  };
  // `written`: the value's text where the dialog writes it in a form of its own.
  const auto set = [&](std::string_view key, const std::string& value, const std::string& written = {}) {
    const std::string text = written.empty() ? Value(value) : written;
    const auto it = std::find_if(items.begin(), items.end(), has_key(key));
    if (it == items.end()) {
      items.push_back({std::string(key), value, std::string(key) + "=" + text});
    } else if (it->value != value) {
      it->value = value;
      it->text = it->key + "=" + text;
    }
  };
  // Every item of the key: a later one would come first otherwise.
  const auto remove = [&](std::string_view key) { std::erase_if(items, has_key(key)); };
  if (f.name != before.name) f.name.empty() ? remove("Name") : set("Name", f.name);
  const TConnectionItems& system = DialectOf(f.system).connection;
  if (system.server && f.server != before.server) set("Server", f.server);
  if (f.database != before.database) set("Database", f.database);
  const bool login_edited = f.os_auth != before.os_auth || f.user != before.user || f.password != before.password;
  if (login_edited) {
    // An edited login goes into the parameters, and the ODBC options that would override them go
    // (below): so a password is stored where the connection text keeps it scrambled.
    const bool os_parameter =
        dac::ConnectionDefinition::Parse(before.read_from, dac::ConnReading::kTolerant).GetBool("OSAuthent");
    if (f.os_auth != os_parameter) f.os_auth ? set("OSAuthent", "Yes") : remove("OSAuthent");
    if (!f.os_auth && (!f.user.empty() || !f.password.empty())) {
      set("User_Name", f.user);
      set("Password", f.password);
    } else {
      remove("User_Name");
      remove("Password");
    }
  }
  const auto read = std::find_if(items.begin(), items.end(), has_key("ODBCAdvanced"));
  const std::string read_options = read == items.end() ? "" : read->value;
  const bool boxes_edited = system.driver_options &&
                            (f.encrypt != before.encrypt || f.multi_subnet_failover != before.multi_subnet_failover ||
                             f.column_encryption != before.column_encryption);
  const bool drop_login = login_edited && DialectOf(f.system).is_server;
  std::vector<std::string> options;
  if (boxes_edited || drop_login) options = EditedOptions(before, f, read_options, drop_login);
  if (boxes_edited || (drop_login && options.size() != OdbcOptionTexts(read_options).size())) {
    std::string joined;
    for (const auto& o : options) joined += (joined.empty() ? "" : ";") + o;
    if (joined.empty())
      remove("ODBCAdvanced");
    else if (joined.find('"') == std::string::npos)  // in double quotes as the dialog writes them
      set("ODBCAdvanced", joined, QuotedOptions(joined));
    else
      set("ODBCAdvanced", joined);
  }
  std::string s;
  for (const dac::ConnectionItem& i : items) s += (s.empty() ? "" : ";") + i.text;
  return s;
}

}  // namespace

std::string ComposeDBConnString(const DBConnDialogFields& f) {
  DBConnDialogFields before;
  if (!f.read_from.empty() && DialogPositionOf(f.system) >= 0 && ParseDBConnString(f.read_from, before) &&
      before.system == f.system)
    return EditedConnString(before, f);
  return NewConnString(f);
}

std::string ComposeDBListConnString(const DBConnDialogFields& f) {
  // The options and parameters the saved connection gives the driver, without its name and database.
  std::string s = "DriverID=MSSQL;LoginTimeout=1";
  if (!f.os_auth) s += ";OSAuthent=No";
  for (const dac::ConnectionItem& item : dac::ReadConnectionItems(ComposeDBConnString(f), dac::ConnReading::kTolerant)) {
    const bool own = os::EqualsNoCase(item.key, "Name") || os::EqualsNoCase(item.key, "DriverID") ||
                     os::EqualsNoCase(item.key, "Database") || os::EqualsNoCase(item.key, "LoginTimeout") ||
                     (!f.os_auth && os::EqualsNoCase(item.key, "OSAuthent"));
    if (!own) s += ";" + item.text;
  }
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
  // Each option by its own key (a password may hold "OSAuthent=Yes"); SQL Server's panel keeps
  // its options in the nested ODBCAdvanced text.
  std::string nested;
  for (const std::string& t : OdbcOptionTexts(def.Get("ODBCAdvanced"))) nested += t + ";";
  const dac::ConnectionDefinition advanced = dac::ConnectionDefinition::Parse(nested, dac::ConnReading::kTolerant);
  // A driver option as the driver gets it: the ODBC options win over a connection parameter.
  auto value_of = [&](const char* key) { return advanced.Has(key) ? advanced.Get(key) : def.Get(key); };
  auto option = [&](const char* key, const char* on) { return os::EqualsNoCase(value_of(key), on); };
  // The login the driver makes: a server's ODBC driver takes UID, PWD and (SQL Server's)
  // Trusted_Connection among the ODBC options over the parameters.
  const TConnectionItems& items = DialectOf(f.system).connection;
  const bool server = DialectOf(f.system).is_server;
  auto login = [&](const char* option, const char* parameter) {
    return server && advanced.Has(option) ? advanced.Get(option) : def.Get(parameter);
  };
  f.user = login("UID", "User_Name");
  f.password = login("PWD", "Password");
  f.os_auth = server && items.os_login && advanced.Has("Trusted_Connection")
                  ? os::EqualsNoCase(os::Trim(advanced.Get("Trusted_Connection")), "Yes")
                  : def.GetBool("OSAuthent");
  f.database = def.Database();
  f.server = items.server ? def.Get("Server") : "";
  f.encrypt = EncryptsBy(value_of("Encrypt"));
  f.multi_subnet_failover = option("MultiSubnetFailover", "Yes");
  f.column_encryption = option("ColumnEncryption", "Enabled");
  f.read_from = conn;
  return true;
}

}  // namespace lorvik
