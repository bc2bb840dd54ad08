// Batch moves: the rows of a data set written into a table of a connection through one
// prepared INSERT, columns matched by name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dac/connection.h"
#include "platform/dac/dataset.h"

namespace lorvik::dac {

struct BatchMoveOptions {
  // Write the source's values into auto-increment columns too (SQL Server gets
  // SET IDENTITY_INSERT around the move); otherwise those columns number themselves.
  bool identity_insert = true;
  // Called for every value before it is written; may change it.
  std::function<void(const std::string& field, Value& value)> on_write_value;
  // Called after every written row with the rows written so far and the rows to write.
  std::function<void(int64_t written, int64_t total)> on_progress;
  // The names the source's columns (all, in order) go by in the held table, given its columns'
  // names: a database made earlier may hold a column under another name. Empty: their own names.
  std::function<std::vector<std::string>(const std::vector<std::string>& source, const std::vector<std::string>& held)>
      names_in_held;
};

// For each held column (as the catalog lists them), the index of the source column written into it,
// or -1: each side pairs at most once; a name the server keeps as written first, then the column a
// bare name reaches (Oracle: upper case), then a quoted name spelled exactly, then without regard to
// case among the held columns still free, then as the server takes names for one (SQL Server: ß for
// ss). A source column left without one is written nowhere.
// Every copy road pairs by it, so one source and one held table pair alike.
std::vector<int> PairColumnsByName(const std::vector<std::string>& source, const std::vector<std::string>& held,
                                   const Connection& dest);

// Appends every visible row of source (filter and sort apply) to table, whose columns are
// read from the catalog; source fields without a column of the same name (without regard to
// case) are left out. Returns the rows written. Throws DacError: kObjectMissing when the table
// does not exist or shares no column with source, else the first failing row's error (rows
// before it stay written: run it in a transaction to have all or nothing). source's cursor is
// moved to its end.
int64_t BatchMoveToTable(DataSet& source, Connection& dest, const std::string& table,
                         const BatchMoveOptions& options = {});

}  // namespace lorvik::dac
