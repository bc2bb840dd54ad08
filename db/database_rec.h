// The session record of one data database. It holds the fields the session helpers read so far;
// the session start fills it.
#pragma once

#include <memory>
#include <string>

#include "db/db_connection.h"
#include "db/db_log.h"

namespace lorvik {

struct DataBase_Rec_t {
  std::unique_ptr<DADIREZOZAdavizerov> pDBLORVIKConnection;
  std::unique_ptr<TDBResultsQuerys> pDbResultsQuerys;
  // 1 Access, 2 SQL Server, 3 Oracle, 9 PostgreSQL; -1 not open; -2 a record that keeps its
  // connection.
  int DatabaseType = 0;
  std::string DatabaseVersion;
};

// Clears and frees the session's result-query lists; nothing without a session.
void FreeResultsQuerys(DataBase_Rec_t* Session);
// True when the session exists and is open (its DatabaseType is neither -1 nor -2).
bool IsSessionUsable(const DataBase_Rec_t* Session);
// SQL Server sessions read dates as year-month-day and start the week on Sunday whatever the
// login's language says; nothing for other systems. Errors are ignored.
void SetMSSQLSessionDefaults(DataBase_Rec_t* Session);

}  // namespace lorvik
