// The tables, views and synonyms a database user can see in one schema.
#pragma once

#include <string>

#include "db/sql_dialect.h"

namespace lorvik {

namespace dac { class Connection; }
class TTableName;

// Fills list (emptied first) from the meta information of an open connection: tables "TABLE",
// views "VIEW", synonyms "LINK", own and other users' objects, in the order reported. An empty
// schema means the connection's default. Throws dac::DacError when the query fails.
void GetTableNamesOfConnection(dac::Connection& Connection, const std::string& Schema, TTableName& List);

// The same on a short-lived connection of its own made from ConnectionString. The database
// system and the two flags do not change the answer. Throws dac::DacError when it cannot connect.
void GetLORVIKTableNames(const std::string& ConnectionString, TDBSystem DBSystem, TTableName& List, bool Flag1,
                         const std::string& Schema, int Flag2);

}  // namespace lorvik
