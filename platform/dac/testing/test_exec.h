// Test helpers for sessions of the test server: run a statement, and its rows as text lines.
#pragma once

#include <string>
#include <vector>

#include "platform/dac/driver.h"
#include "platform/dac/sql_params.h"

namespace lorvik::dac::testing {

inline std::vector<std::vector<Value>> Exec(DriverConnection& conn, const std::string& sql,
                                            std::vector<Param> params = {}) {
  auto statement = conn.Prepare(ParseSqlParams(sql));
  std::vector<std::vector<Value>> rows;
  if (statement->Execute(params)) {
    std::vector<Value> row;
    while (statement->Fetch(row)) rows.push_back(row);
  }
  return rows;
}

// Cells of rows as "a|b|c" lines from cell `from` on, NULL as "~".
inline std::vector<std::string> Lines(const std::vector<std::vector<Value>>& rows, size_t from = 0) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = from; i < row.size(); ++i) {
      if (i > from) line += "|";
      line += row[i].IsNull() ? "~" : row[i].AsString();
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace lorvik::dac::testing
