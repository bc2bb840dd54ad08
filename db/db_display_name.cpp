// Display name and data source of a connection.
#include "db/db_display_name.h"

#include <exception>
#include <filesystem>

#include "core/exception_log.h"
#include "db/db_connection.h"
#include "platform/dac/conn_def.h"

namespace lorvik {
namespace {

// The "Data Source" value of the connection's OLE DB string (or its own string), read as pairs:
// a text searched for "Data Source=" would find one inside a password. "" when absent or when
// the string does not read.
std::string DataSourceValue(const DADIREZOZAdavizerov& c) {
  const std::string& text = !c.UDLConnectionString().empty() ? c.UDLConnectionString() : c.fConnectionString;
  if (text.empty()) return {};
  try {
    return dac::ConnectionDefinition::Parse(text).Get("Data Source");
  } catch (const std::exception&) {
    NotifyHandledException();
    return {};
  }
}

std::string FileNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string GetDBDisplayName(const DADIREZOZAdavizerov* Connection) {
  if (Connection == nullptr) return {};
  const DADIREZOZAdavizerov& c = *Connection;
  if (c.OrigConnectionIsUdl) {
    if (!c.UDLFileName.empty()) return FileNamePart(c.UDLFileName);
    std::string source = DataSourceValue(c);
    return FileNamePart(!source.empty() ? source : c.Params().Database());
  }
  std::string name = c.Params().Get("Name");
  // Without a Name the strict answer would be "", which names nothing on the screens that show
  // it; the database's file name tells the user which database is open.
  return !name.empty() ? name : FileNamePart(c.Params().Database());
}

std::string GetDBDataSource(const DADIREZOZAdavizerov* Connection) {
  if (Connection == nullptr) return {};
  const DADIREZOZAdavizerov& c = *Connection;
  if (!c.UDLFileName.empty()) return c.UDLFileName;
  std::string source = DataSourceValue(c);
  return !source.empty() ? source : c.Params().Database();
}

}  // namespace lorvik
