// Connection string of the connection dialog.
#include "db/db_conn_string.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <span>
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

// The ODBC options as the dialog writes them: in double quotes, and with more than one option
// (a ";") in braces around the quotes too.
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
    if (IsSystem(kDialogSystems[i], system)) return i;  // system: a place in the dialog's list, not SQL
  return -1;
}

TDBSystem DialogSystemAt(int position) {
  return position >= 0 && position < static_cast<int>(std::size(kDialogSystems)) ? kDialogSystems[position]
                                                                                  : TDBSystem::kUnknown;
}

namespace {

// Sets ODBCAdvanced to the options: in double quotes as the dialog writes them, unless an option
// holds a quote or a brace, which would end them early; none removes it.
void SetOptions(dac::ConnectionDefinition& def, const dac::ConnectionDefinition& options) {
  const std::string joined = options.ToString();
  if (joined.empty())
    def.RemoveAll("ODBCAdvanced");
  else if (joined.find_first_of("\"{}") == std::string::npos)
    def.SetWritten("ODBCAdvanced", QuotedOptions(joined));
  else
    def.Set("ODBCAdvanced", joined);
}

// The string of fields not read from a text: each item the dialog writes, in its order.
[[nodiscard]] dac::ConnectionDefinition NewConnection(const DBConnDialogFields& f) {
  const bool known = DialogPositionOf(f.system) >= 0;
  dac::ConnectionDefinition def;
  if (!f.name.empty()) def.Set("Name", f.name);
  def.Set("DriverID", known ? std::string(DialectOf(f.system).driver_id) : "");
  // The items the system's connection takes: a server only on SQL Server, Oracle's logins as
  // normal users (not as SYSDBA).
  const TConnectionItems& items = DialectOf(f.system).connection;
  if (items.server) def.Set("Server", f.server);
  def.Set("Database", f.database);
  if (!items.auth_mode.empty()) def.Set("AuthMode", std::string(items.auth_mode));
  if (f.os_auth) {
    def.Set("OSAuthent", "Yes");
  } else if (!f.user.empty() || !f.password.empty()) {
    def.Set("User_Name", f.user);
    def.Set("Password", f.password);
  }
  if (items.driver_options) {
    // Sorted by key.
    dac::ConnectionDefinition options;
    if (f.column_encryption) options.Set("ColumnEncryption", "Enabled");
    options.Set("Encrypt", f.encrypt ? "Yes" : "No");
    if (f.multi_subnet_failover) options.Set("MultiSubnetFailover", "Yes");
    SetOptions(def, options);
  }
  return def;
}

// The ODBC options read, with the options of the changed boxes set in place (the first item of
// their key), added, or removed (every item of their key), and without every item of the keys
// of `drop`.
[[nodiscard]] dac::ConnectionDefinition EditedOptions(const DBConnDialogFields& before, const DBConnDialogFields& f,
                                                      std::string_view read,
                                                      const std::vector<std::string_view>& drop) {
  dac::ConnectionDefinition options;
  for (dac::ConnectionItem& o : dac::odbc::ReadOdbcAttributes(read)) options.Add(std::move(o));
  for (std::string_view k : drop) options.RemoveAll(std::string(k));
  const auto put = [&](const std::string& key, bool on, const std::string& on_value, const std::string& off_value) {
    if (!on && off_value.empty())
      options.RemoveAll(key);
    else
      options.Set(key, on ? on_value : off_value);
  };
  if (f.encrypt != before.encrypt) put("Encrypt", f.encrypt, "Yes", "No");
  if (f.multi_subnet_failover != before.multi_subnet_failover)
    put("MultiSubnetFailover", f.multi_subnet_failover, "Yes", "");
  if (f.column_encryption != before.column_encryption) put("ColumnEncryption", f.column_encryption, "Enabled", "");
  return options;
}

// The text `before` was read from, with the items of the fields that differ set in place (the
// first item of their key; a new one at the end) or removed (every item of their key: a later
// one would come first otherwise).
[[nodiscard]] dac::ConnectionDefinition EditedConnection(const DBConnDialogFields& before,
                                                         const DBConnDialogFields& f) {
  dac::ConnectionDefinition def = dac::ConnectionDefinition::Parse(before.read_from, dac::ConnReading::kTolerant);
  if (f.name != before.name) {
    if (f.name.empty())
      def.RemoveAll("Name");
    else
      def.Set("Name", f.name);
  }
  const TConnectionItems& system = DialectOf(f.system).connection;
  // An edited field goes into its parameter, and the ODBC options that would override it go, so
  // that the driver gets what the field shows.
  std::vector<std::string_view> drop;
  const auto dropped = [&](std::initializer_list<const char*> parameters) {
    if (EmbeddedEngineServes(def)) return;
    for (const char* parameter : parameters)
      for (const std::string_view option : DriverOptionsOf(f.system, parameter)) drop.push_back(option);
  };
  if (system.server && f.server != before.server) {
    def.Set("Server", f.server);
    dropped({"Server"});
  }
  if (f.database != before.database) {
    def.Set("Database", f.database);
    dropped({"Database"});
  }
  const bool login_edited = f.os_auth != before.os_auth || f.user != before.user || f.password != before.password;
  if (login_edited) {
    dropped({"OSAuthent", "User_Name", "Password"});
    // An edited login goes into the parameters, and the ODBC options that would override them go
    // (below): so a password is stored where the connection text keeps it scrambled.
    if (f.os_auth && !def.GetBool("OSAuthent")) def.Set("OSAuthent", "Yes");
    if (!f.os_auth && def.GetBool("OSAuthent")) def.RemoveAll("OSAuthent");
    if (!f.os_auth && (!f.user.empty() || !f.password.empty())) {
      def.Set("User_Name", f.user);
      def.Set("Password", f.password);
    } else {
      def.RemoveAll("User_Name");
      def.RemoveAll("Password");
    }
  }
  const std::string read_options = def.Get("ODBCAdvanced");
  const bool boxes_edited = system.driver_options &&
                            (f.encrypt != before.encrypt || f.multi_subnet_failover != before.multi_subnet_failover ||
                             f.column_encryption != before.column_encryption);
  if (boxes_edited || !drop.empty()) {
    const dac::ConnectionDefinition options = EditedOptions(before, f, read_options, drop);
    if (boxes_edited || options.items().size() != dac::odbc::ReadOdbcAttributes(read_options).size())
      SetOptions(def, options);
  }
  return def;
}

[[nodiscard]] dac::ConnectionDefinition Composed(const DBConnDialogFields& f) {
  DBConnDialogFields before;
  if (!f.read_from.empty() && DialogPositionOf(f.system) >= 0 && ParseDBConnString(f.read_from, before) &&
      IsSystem(before.system, f.system))  // system: the text read kept the chosen driver
    return EditedConnection(before, f);
  return NewConnection(f);
}

}  // namespace

std::string ComposeDBConnString(const DBConnDialogFields& f) { return Composed(f).ToString(); }

std::string ComposeDBListConnString(const DBConnDialogFields& f) {
  // The options and parameters the saved connection gives the driver, without its name and database.
  dac::ConnectionDefinition list;
  list.Set("DriverID", "MSSQL");
  list.Set("LoginTimeout", "1");
  if (!f.os_auth) list.Set("OSAuthent", "No");
  const dac::ConnectionDefinition saved = Composed(f);
  for (const dac::ConnectionItem& item : saved.items()) {
    const bool own = os::EqualsNoCase(item.key, "Name") || os::EqualsNoCase(item.key, "DriverID") ||
                     os::EqualsNoCase(item.key, "Database") || os::EqualsNoCase(item.key, "LoginTimeout") ||
                     (!f.os_auth && os::EqualsNoCase(item.key, "OSAuthent"));
    if (!own) list.Add(item);
  }
  // Nor the option that would take the driver to the saved database in place of the server's.
  dac::ConnectionDefinition options;
  for (dac::ConnectionItem& o : dac::odbc::ReadOdbcAttributes(list.Get("ODBCAdvanced"))) options.Add(std::move(o));
  size_t removed = 0;
  for (const std::string_view option : DriverOptionsOf(TDBSystem::kMSSQL, "Database"))
    removed += options.RemoveAll(std::string(option));
  if (removed > 0) SetOptions(list, options);
  return list.ToString();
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
    // system: the dialog's list selects the item whose text is the DriverID as written
    if (driver == DialectOf(s).driver_id) f.system = s;
  // Each option by its own key (a password may hold "OSAuthent=Yes"); SQL Server's panel keeps
  // its options in the nested ODBCAdvanced text.
  dac::ConnectionDefinition advanced;
  for (dac::ConnectionItem& o : dac::odbc::ReadOdbcAttributes(def.Get("ODBCAdvanced"))) advanced.Add(std::move(o));
  // A driver option as the driver gets it: the ODBC options win over a connection parameter.
  auto value_of = [&](const char* key) { return advanced.Has(key) ? advanced.Get(key) : def.Get(key); };
  auto option = [&](const char* key, const char* on) { return os::EqualsNoCase(value_of(key), on); };
  // The login, server and database the driver gets: its ODBC options (UID, PWD, SERVER,
  // DATABASE or DBQ, SQL Server's Trusted_Connection) over the parameters.
  const TConnectionItems& items = DialectOf(f.system).connection;
  const std::span<const std::string_view> trusted_options = DriverOptionsOf(f.system, "OSAuthent");
  const std::string_view trusted =
      items.os_login && !trusted_options.empty() ? trusted_options.front() : std::string_view();
  f.user = DriverValueOf(def, "User_Name");
  f.password = DriverValueOf(def, "Password");
  f.os_auth = !trusted.empty() && !EmbeddedEngineServes(def) && advanced.Has(std::string(trusted))
                  ? os::EqualsNoCase(os::Trim(advanced.Get(std::string(trusted))), "Yes")
                  : def.GetBool("OSAuthent");
  f.database = DriverValueOf(def, "Database");
  f.server = items.server ? DriverValueOf(def, "Server") : "";
  f.encrypt = EncryptsBy(value_of("Encrypt"));
  f.multi_subnet_failover = option("MultiSubnetFailover", "Yes");
  f.column_encryption = option("ColumnEncryption", "Enabled");
  f.read_from = conn;
  return true;
}

}  // namespace lorvik
