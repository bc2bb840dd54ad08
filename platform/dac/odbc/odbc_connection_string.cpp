// Building the ODBC connection string of a connection definition.
#include "platform/dac/odbc/odbc_connection_string.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/dac/error.h"
#include "platform/dac/file_database.h"
#include "platform/dac/odbc/odbc_driver_list.h"
#include "platform/dac/odbc/odbc_handles.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik::dac::odbc {

namespace {

[[noreturn]] void ThrowDriverMissing(const std::string& message, bool sql_server) {
  throw DacError(ErrorKind::kOther, message, sql_server ? kNoSqlServerDriverResult : 0);
}

// The installed driver to use, by the rules of the driver identifier. The systems are compared:
// which ODBC driver serves one is a property of the installed drivers, not of its SQL.
std::string ChooseDriver(const OdbcConnectParams& params,
                         const std::vector<std::string>& installed) {
  // system: which ODBC driver serves a system is a property of the installed drivers
  const bool sql_server = IsSystem(params.system, DatabaseSystem::kMSSQL);
  if (!params.odbc_driver.empty()) {
    if (auto name = FirstInstalledDriver(installed, {params.odbc_driver})) return *name;
    ThrowDriverMissing("ODBC driver \"" + params.odbc_driver + "\" is not installed", sql_server);
  }
  if (sql_server) {
    if (auto name = FirstInstalledDriver(
            installed, {std::begin(kSqlServerOdbcDrivers), std::end(kSqlServerOdbcDrivers)}))
      return *name;
    std::string names;
    for (std::string_view candidate : kSqlServerOdbcDrivers) {
      names += (names.empty() ? "\"" : ", \"") + std::string(candidate) + "\"";
    }
    ThrowDriverMissing("no SQL Server ODBC driver is installed (looked for " + names + ")", true);
  }
  if (IsSystem(params.system, DatabaseSystem::kOracle)) {  // system: its driver is named for the product
    for (const std::string& name : installed) {
      // system: the vendor's driver carries the product's name
      if (os::ContainsNoCase(name, "ORACLE")) return name;
    }
    ThrowDriverMissing("no Oracle ODBC driver is installed", false);
  }
  ThrowDriverMissing("the connection names no ODBC driver for \"" + params.driver_id + "\"",
                     false);
}

}  // namespace

std::vector<ConnectionItem> ReadOdbcAttributes(std::string_view text) {
  std::vector<ConnectionItem> items = ReadConnectionItems(os::Trim(text), ConnReading::kTolerant);
  const auto opens = [](const ConnectionItem& i) { return !i.text.empty() && i.text.front() == '"'; };
  // A quote at the end of an item whose value was read in quotes is the value's own.
  const auto closes = [](const ConnectionItem& i) {
    const size_t eq = i.text.find('=');
    const size_t value = eq == std::string::npos ? eq : i.text.find_first_not_of(" \t", eq + 1);
    return !i.text.empty() && i.text.back() == '"' && (value == std::string::npos || i.text[value] != '"');
  };
  // Items in one pair of double quotes ("a=1;b=2", or an item alone, "a=1") are the items inside
  // them, wherever the group stands among others: it opens at the start of an item and closes at
  // the end of the same or a later one. An unclosed quote is taken as written.
  std::vector<ConnectionItem> out;
  for (size_t i = 0; i < items.size(); ++i) {
    size_t last = i;
    if (opens(items[i])) {
      last = items[i].text.size() >= 2 && closes(items[i]) ? i : i + 1;
      while (last < items.size() && !closes(items[last])) ++last;
    }
    if (!opens(items[i]) || last == items.size()) {
      out.push_back(std::move(items[i]));
      continue;
    }
    std::string group;
    for (size_t k = i; k <= last; ++k) group += (k == i ? "" : ";") + items[k].text;
    for (ConnectionItem& inner :
         ReadConnectionItems(std::string_view(group).substr(1, group.size() - 2), ConnReading::kTolerant))
      out.push_back(std::move(inner));
    i = last;
  }
  return out;
}

std::vector<std::string> SplitOdbcAttributes(std::string_view text) {
  std::vector<std::string> items;
  for (ConnectionItem& item : ReadOdbcAttributes(text)) items.push_back(std::move(item.text));
  return items;
}

bool IsSqliteOdbcDriver(std::string_view driver) { return os::ContainsNoCase(driver, "SQLite"); }

std::string SqliteFileUri(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // "file://" and an absolute path leave the authority empty, also for a path starting "//".
  std::string out = !path.empty() && path.front() == '/' ? "file://" : "file:";
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (os::IsAsciiAlnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

OdbcConnectPlan PlanOdbcConnection(const OdbcConnectParams& params,
                                   const std::vector<std::string>& installed) {
  OdbcConnectPlan plan;
  ConnectionDefinition items(ConnQuoting::kOdbc);
  if (!params.data_source.empty()) {
    items.Set("DSN", params.data_source);
  } else {
    // Driver names always go in braces: they hold blanks and brackets.
    std::string driver = ChooseDriver(params, installed);
    items.SetWritten("DRIVER", Enclosed(driver, '{', '}'));
    plan.file_database = IsSqliteOdbcDriver(driver);
  }

  const bool sql_server = IsSystem(params.system, DatabaseSystem::kMSSQL);  // system: its driver's own keywords below
  if (plan.file_database) {
    // The SQLite driver waits 100 s per statement for a file another writer holds, and again
    // at every connect: the wait is the one of the embedded driver. It reads 0 and less as its
    // own 100 s, so no wait goes as 1 ms.
    items.Set("Timeout", std::to_string(std::max(1, BusyTimeoutMs(params.busy_timeout))));
    // A road that reads a database never makes one: the driver would create a missing file.
    items.SetWritten("Database", SqliteFileUri(params.database));
    items.Set("NoCreat", "1");
  } else if (sql_server) {
    if (!params.server.empty()) items.Set("SERVER", params.server);
    if (!params.database.empty()) items.Set("DATABASE", params.database);
  } else if (!params.database.empty()) {
    items.Set("DBQ", params.database);
  }
  if (params.os_authent) {
    if (sql_server) items.Set("Trusted_Connection", "Yes");
  } else if (!params.user_name.empty()) {
    items.Set("UID", params.user_name);
    items.Set("PWD", params.password);
  }
  if (sql_server) {
    // Logins travel encrypted unless the connection relaxes it explicitly.
    items.Set("Encrypt", params.encrypt.empty() ? std::string("Yes") : params.encrypt);
    if (!params.trust_server_certificate.empty()) items.Set("TrustServerCertificate", params.trust_server_certificate);
    if (!params.application_name.empty()) items.Set("APP", params.application_name);
    if (!params.workstation.empty()) items.Set("WSID", params.workstation);
  }

  // Pass-through options win over what was derived above. Of a key they give twice the first
  // item counts, as the driver manager reads a repeated keyword.
  std::vector<std::string> given;
  for (ConnectionItem& advanced : ReadOdbcAttributes(params.odbc_advanced)) {
    // The driver manager writes the connection's attributes to the file SAVEFILE names, and makes
    // the file data source FILEDSN names when it is missing: files the user's text would choose.
    for (std::string_view writer : {"SAVEFILE", "FILEDSN"}) {
      if (os::EqualsNoCase(advanced.key, writer))
        throw DacError(ErrorKind::kOther, "The ODBC option " + std::string(writer) +
                                              " is refused: it has the driver manager write a file");
    }
    // An entry without a name goes on as it stands, matched by its whole text.
    std::string key = advanced.key.empty() ? advanced.text : advanced.key;
    const auto same_key = [&key](std::string_view other) { return os::EqualsNoCase(other, key); };
    if (std::any_of(given.begin(), given.end(), same_key)) continue;
    given.push_back(std::move(key));
    items.Put(std::move(advanced));
  }
  plan.text = items.ToString();
  return plan;
}

std::string BuildOdbcConnectionString(const OdbcConnectParams& params,
                                      const std::vector<std::string>& installed) {
  return PlanOdbcConnection(params, installed).text;
}

std::string MaskOdbcConnectionString(std::string_view text) {
  return ConnectionDefinition::MaskedText(std::string(text));
}

}  // namespace lorvik::dac::odbc
