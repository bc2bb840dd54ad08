// The Unicode script: the statements that turn the character and large-object columns of a
// SQL Server or Oracle database into their Unicode types, keeping its indexes and keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/sql_dialect.h"

namespace lorvik {

namespace dac { class Connection; }

// Connects to ConnString (a failure to connect throws dac::DacError), lists the tables of Schema
// and writes the statements of each (DBSystem SQL Server or Oracle). The file is FileName, or,
// when FileName is empty and ChooseFile is given, what ChooseFile answers for the default name
// of KindCode (empty: nothing written, result 0); FileName receives the file used. Results: 0
// written, 1 nothing to convert (an empty file is written), -1 an error after connecting (its
// reason in Error, when given), also when the table list cannot be the database of KindCode's
// definition (CatalogAnswerProblem); the file is then left as it was.
[[nodiscard]] int WriteUnicodeScript(int KindCode, const std::function<std::string(const std::string&)>& ChooseFile,
                                     const std::string& ConnString, TDBSystem DBSystem, const std::string& Schema,
                                     std::string& FileName, std::string* Error = nullptr);

// Default file name of the Unicode script of a kind code.
[[nodiscard]] std::string UnicodeScriptFileName(int KindCode);

// The statements of one table, appended to List. Throw dac::DacError when the catalog cannot be
// read. SQL Server: the foreign keys dropped for the table (over its changed columns, or
// referencing a key it drops) are dropped first in List, and their statements that make them
// again are added to ForeignKeys once, to run after every table's.
void WriteMSSQLUnicodeTable(std::vector<std::string>& List, std::vector<std::string>& ForeignKeys,
                            const std::string& TableName, dac::Connection& Connection, const std::string& Schema);
void WriteOraUnicodeTable(std::vector<std::string>& List, const std::string& TableName, dac::Connection& Connection,
                          const std::string& Schema);

}  // namespace lorvik
