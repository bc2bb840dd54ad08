// The database roles a connection opens with (OpenDB's DB_Type): one per database of the
// system. The numbers are those the diagnostic text and the error messages show.
#pragma once

namespace lorvik {

enum class DBRole : int {
  kNone = -1,  // a connection before its first OpenDB
  kText = 1,
  kConfig = 2,
  kData = 3,
  kReportingCentral = 4,
  kReportingLocal = 5,
  kMonitoring = 6,
  kGlobalConfig = 10,
};

// The roles of the data database and its reporting and monitoring siblings.
constexpr bool IsDataSideRole(DBRole role) { return role >= DBRole::kData && role <= DBRole::kMonitoring; }

}  // namespace lorvik
