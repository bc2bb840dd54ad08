// Access-style stored procedures on the embedded database: "CREATE PROCEDURE n (@P type, ...)
// AS INSERT ..." kept in the side catalog, listed in the procedure catalog answers and called by
// name as one prepared statement.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/dac/value.h"

struct sqlite3;

namespace lorvik::dac {

struct AccessProcedure {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;  // (name without "@", declared type)
  std::string body;  // the statement after AS, without a closing ";"
};

// True and out filled for "CREATE PROCEDURE name [(@P type, ...)] AS statement". Throws DacError
// (kOther) for a malformed one.
bool ParseCreateProcedure(const std::string& sql, AccessProcedure& out);
// True and name filled for "DROP PROCEDURE name".
bool ParseDropProcedure(const std::string& sql, std::string& name);

// The side catalog's procedures. Store throws DacError (kObjectExists for a name in use), Drop
// (kObjectMissing for an unknown name); Find is false for an unknown name.
void StoreProcedure(sqlite3* db, const AccessProcedure& proc);
void DropProcedure(sqlite3* db, const std::string& name);
bool FindProcedure(sqlite3* db, const std::string& name, AccessProcedure& out);
std::vector<AccessProcedure> ListProcedures(sqlite3* db);

// The body with every @NAME (outside literals) as "?", and the names in marker order.
std::string ProcedureBodyToNative(const AccessProcedure& proc, std::vector<std::string>& order);
// A called name without its quotes or brackets.
std::string UnquoteProcedureName(const std::string& name);

}  // namespace lorvik::dac
