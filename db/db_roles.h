// The database roles a connection opens with (OpenDB's DB_Type): one number per database of the
// system, as the program ini's keys and the callers know them.
#pragma once

namespace lorvik {

enum DBRole : int {
  kDBRoleText = 1,
  kDBRoleConfig = 2,
  kDBRoleData = 3,
  kDBRoleReportingCentral = 4,
  kDBRoleReportingLocal = 5,
  kDBRoleMonitoring = 6,
  kDBRoleGlobalConfig = 10,
};

// The roles of the data database and its reporting and monitoring siblings (3 to 6).
constexpr bool IsDataSideRole(int role) { return role >= kDBRoleData && role <= kDBRoleMonitoring; }

}  // namespace lorvik
