// The Access dialect on the embedded database: statement rewriting and the DDL forms that
// SQLite cannot run as written.
#pragma once

#include <string>
#include <vector>

#include "platform/dac/data_types.h"

namespace lorvik::dac {

// One column of an Access CREATE TABLE / ALTER TABLE.
struct AccessColumn {
  std::string name;
  std::string type_name;  // as declared, upper case, normalised: "CHAR(100)", "DECIMAL(28, 15)"
  bool not_null = false;
  std::string default_text;  // SQL text of the DEFAULT clause, "" when none
};

// Facts of an Access type text.
struct AccessTypeInfo {
  TFDDataType data_type = dtUnknown;
  TFDDataAttributes attributes = 0;  // caFixedLen, caAutoInc, caBlobData
  int size = 0;
  int precision = 0;
  int scale = 0;
  std::string sqlite_type;  // the type the column gets in the SQLite file
};

// Parses an Access type text ("TEXT(50)", "COUNTER", "DECIMAL(18, 4)" ...); false for an
// unknown type.
bool DescribeAccessType(const std::string& type_name, AccessTypeInfo& out);

enum class AccessDdlKind {
  kCreateTable,
  kAddPrimaryKey,  // ALTER TABLE t ADD CONSTRAINT name PRIMARY KEY (cols)
  kAlterColumn,    // ALTER TABLE t ALTER [COLUMN] col type [NOT NULL]
  kAddColumns,     // ALTER TABLE t ADD [COLUMN] col type [, col type ...]
  kDropColumn,     // ALTER TABLE t DROP [COLUMN] col
  kDropConstraint, // ALTER TABLE t DROP CONSTRAINT name
  kCreateIndex,    // CREATE [UNIQUE] INDEX name ON t (cols)
  kDropIndex,      // DROP INDEX name ON t
  kDropTable,      // DROP TABLE t
};

struct AccessIndexColumn {
  std::string name;
  bool descending = false;
};

struct AccessDdl {
  AccessDdlKind kind = AccessDdlKind::kCreateTable;
  std::string table;
  std::vector<AccessColumn> columns;          // create table, add/alter column
  std::string constraint_name;                // primary key name, dropped constraint
  std::vector<AccessIndexColumn> key_columns; // primary key or index columns
  std::string index_name;
  bool unique = false;
  std::string text;  // the statement as written
};

// Recognises the DDL forms above (names bare, [bracketed], "quoted" or `quoted`); true and out
// filled when sql is one of them. Throws DacError (kOther) for a malformed statement of these
// forms (unknown type, missing parenthesis). Other statements give false.
bool ParseAccessDdl(const std::string& sql, AccessDdl& out);

// Rewrites the Access expressions SQLite lacks, outside literals and comments: @@IDENTITY and
// #yyyy/mm/dd hh:nn:ss# date literals. Everything else is kept as written.
std::string TranslateAccessSql(const std::string& sql);

// Name of the SQL function that answers @@IDENTITY on an embedded session.
inline constexpr const char* kIdentityFunction = "lorvik_identity";

}  // namespace lorvik::dac
