// Driver discovery through SQLDrivers.
#include "platform/dac/odbc/odbc_driver_list.h"

#include "platform/dac/odbc/odbc_handles.h"
#include "platform/os/ascii.h"

namespace lorvik::dac::odbc {

std::vector<std::string> InstalledOdbcDrivers() {
  auto env = SharedEnvironment();
  std::vector<std::string> names;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT name_length = 0;
    SQLSMALLINT attributes_length = 0;
    SQLRETURN rc = Odbc().SQLDriversW(env->get(), direction, name, 512, &name_length, attributes, 2048,
                               &attributes_length);
    if (rc == SQL_NO_DATA) break;
    Check(rc, *env, "SQLDrivers");
    names.push_back(FromWide(name, SQL_NTS));
    direction = SQL_FETCH_NEXT;
  }
  return names;
}

std::optional<std::string> FirstInstalledDriver(const std::vector<std::string>& installed,
                                                const std::vector<std::string_view>& candidates) {
  for (std::string_view candidate : candidates) {
    for (const std::string& name : installed) {
      if (os::EqualsNoCase(name, candidate)) return name;
    }
  }
  return std::nullopt;
}

std::optional<std::string> BestSqlServerOdbcDriver() {
  return FirstInstalledDriver(InstalledOdbcDrivers(),
                              {std::begin(kSqlServerOdbcDrivers), std::end(kSqlServerOdbcDrivers)});
}

}  // namespace lorvik::dac::odbc
