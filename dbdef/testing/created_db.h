// For tests: an embedded database of a kind, made in a folder of its own as the tool makes it,
// removed with its folder at the end (also when an assertion ends the test early).
#pragma once

#include <string>
#include <vector>

#include "platform/os/testing/test_folder.h"

namespace lorvik {
class TDB_XML;
}

namespace lorvik::testing {

class CreatedDb {
 public:
  explicit CreatedDb(const std::string& kind);
  ~CreatedDb();
  CreatedDb(const CreatedDb&) = delete;
  CreatedDb& operator=(const CreatedDb&) = delete;

  [[nodiscard]] std::string ConnectionString() const { return "DriverID=MSAcc;Database=" + path_; }
  void Exec(const std::string& sql) const;
  const std::string& dir() const { return folder_.path(); }
  const std::string& path() const { return path_; }

 private:
  TestFolder folder_{"lorvik_cmp"};
  std::string path_;
};

// The definition's tables made on its connection, then their keys (their statements also into
// script when given), as a creation does: 0, or the results of the steps OR-ed.
int MakeTablesThenKeys(TDB_XML& x, std::vector<std::string>* script = nullptr);

// What the sqlite3 tool prints for a statement on an embedded database file (its errors too).
std::string Sqlite3Output(const std::string& file, const std::string& sql);

}  // namespace lorvik::testing
