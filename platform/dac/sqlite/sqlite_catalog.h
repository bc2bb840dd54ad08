// The side catalog of the embedded database (declared Access types, primary-key names,
// counter seeds) and the table model the DDL rebuilds work on.
#pragma once

#include <string>
#include <vector>

#include "platform/dac/sqlite/access_sql.h"

struct sqlite3;

namespace lorvik::dac {

// A table as Access declared it.
struct TableModel {
  std::string name;
  std::vector<AccessColumn> columns;
  std::string pk_name;
  std::vector<std::string> pk_columns;
};

// Catalog facts of a column.
struct ColumnFacts {
  TFDDataType data_type = dtUnknown;
  TFDDataAttributes attributes = 0;
  std::string type_name;  // declared base type ("CHAR", "COUNTER" ...)
  int size = 0;
  int precision = 0;
  int scale = 0;
};

// Creates the side-catalog tables when missing; throws DacError.
void EnsureSideCatalog(sqlite3* db);
bool HasSideCatalog(sqlite3* db);
// True for SQLite's and the side catalog's own tables, hidden from catalog answers.
bool IsInternalTable(const std::string& name);
// The table's name as stored (names compare without regard to case); "" when absent.
std::string RealTableName(sqlite3* db, const std::string& table, bool* is_view = nullptr);
// The table's columns and primary key; throws DacError (kObjectMissing) when absent.
// `accessTypes` false: the columns keep SQLite's declared types, for a caller that needs only
// the names and the key (one catalog read fewer).
TableModel LoadTableModel(sqlite3* db, const std::string& table, bool accessTypes = true);
ColumnFacts FactsOf(const AccessColumn& column);

}  // namespace lorvik::dac
