// Building the ODBC connection string of a connection definition.
#include "platform/dac/odbc/odbc_connection_string.h"

#include <optional>
#include <utility>

#include "platform/dac/error.h"
#include "platform/dac/odbc/odbc_driver_list.h"
#include "platform/dac/odbc/odbc_handles.h"
#include "platform/os/ascii.h"

namespace lorvik::dac::odbc {

namespace {

// Key of an "Key=Value" item, trimmed.
std::string_view ItemKey(std::string_view item) {
  size_t eq = item.find('=');
  return os::Trim(item.substr(0, eq));
}

struct Item {
  std::string key;
  std::string text;  // "Key=Value" as it goes into the string
};

void Add(std::vector<Item>& items, std::string key, std::string_view value) {
  std::string text = key + "=" + QuoteOdbcValue(value);
  items.push_back({std::move(key), std::move(text)});
}

[[noreturn]] void ThrowDriverMissing(const std::string& message, bool sql_server) {
  throw DacError(ErrorKind::kOther, message, sql_server ? kNoSqlServerDriverResult : 0);
}

// The installed driver to use, by the rules of the driver identifier.
std::string ChooseDriver(const OdbcConnectParams& params,
                         const std::vector<std::string>& installed) {
  const bool sql_server = params.system == DatabaseSystem::kMSSQL;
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
  if (params.system == DatabaseSystem::kOracle) {
    for (const std::string& name : installed) {
      if (os::ContainsNoCase(name, "ORACLE")) return name;
    }
    ThrowDriverMissing("no Oracle ODBC driver is installed", false);
  }
  ThrowDriverMissing("the connection names no ODBC driver for \"" + params.driver_id + "\"",
                     false);
}

}  // namespace

std::string QuoteOdbcValue(std::string_view value) {
  bool needs_braces = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  for (char c : value) {
    if (c == ';' || c == '{' || c == '}' || c == '=') needs_braces = true;
  }
  if (!needs_braces) return std::string(value);
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

std::vector<std::string> SplitOdbcAttributes(std::string_view text) {
  text = os::Trim(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  std::vector<std::string> items;
  std::string current;
  bool in_braces = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_braces) {
      current += c;
      if (c == '}') {
        if (i + 1 < text.size() && text[i + 1] == '}') {
          current += text[++i];
        } else {
          in_braces = false;
        }
      }
    } else if (c == ';') {
      if (!os::Trim(current).empty()) items.emplace_back(os::Trim(current));
      current.clear();
    } else {
      if (c == '{' && !current.empty() && os::Trim(current).back() == '=') in_braces = true;
      current += c;
    }
  }
  if (!os::Trim(current).empty()) items.emplace_back(os::Trim(current));
  return items;
}

std::string BuildOdbcConnectionString(const OdbcConnectParams& params,
                                      const std::vector<std::string>& installed) {
  std::vector<Item> items;
  if (!params.data_source.empty()) {
    Add(items, "DSN", params.data_source);
  } else {
    // Driver names always go in braces: they hold blanks and brackets.
    std::string driver = ChooseDriver(params, installed);
    items.push_back({"DRIVER", "DRIVER={" + driver + "}"});
  }

  const bool sql_server = params.system == DatabaseSystem::kMSSQL;
  if (sql_server) {
    if (!params.server.empty()) Add(items, "SERVER", params.server);
    if (!params.database.empty()) Add(items, "DATABASE", params.database);
  } else if (!params.database.empty()) {
    Add(items, "DBQ", params.database);
  }
  if (params.os_authent) {
    if (sql_server) Add(items, "Trusted_Connection", "Yes");
  } else if (!params.user_name.empty()) {
    Add(items, "UID", params.user_name);
    Add(items, "PWD", params.password);
  }
  if (sql_server) {
    // Logins travel encrypted unless the connection relaxes it explicitly.
    Add(items, "Encrypt", params.encrypt.empty() ? std::string_view("Yes") : params.encrypt);
    if (!params.trust_server_certificate.empty())
      Add(items, "TrustServerCertificate", params.trust_server_certificate);
    if (!params.application_name.empty()) Add(items, "APP", params.application_name);
    if (!params.workstation.empty()) Add(items, "WSID", params.workstation);
  }

  // Pass-through options win over what was derived above.
  for (const std::string& advanced : SplitOdbcAttributes(params.odbc_advanced)) {
    std::string_view key = ItemKey(advanced);
    bool replaced = false;
    for (Item& item : items) {
      if (os::EqualsNoCase(item.key, key)) {
        item.text = advanced;
        replaced = true;
        break;
      }
    }
    if (!replaced) items.push_back({std::string(key), advanced});
  }

  std::string out;
  for (const Item& item : items) {
    if (!out.empty()) out += ';';
    out += item.text;
  }
  return out;
}

std::string MaskOdbcConnectionString(std::string_view text) {
  std::string out;
  for (const std::string& item : SplitOdbcAttributes(text)) {
    if (!out.empty()) out += ';';
    std::string_view key = ItemKey(item);
    if (os::EqualsNoCase(key, "PWD") || os::EqualsNoCase(key, "Password")) {
      out += std::string(key) + "=XXXXXX";
    } else {
      out += item;
    }
  }
  return out;
}

}  // namespace lorvik::dac::odbc
