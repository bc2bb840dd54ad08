// Reading the columns of meta-information rows: a text or number of the current row by field
// name (empty or 0 for a missing field or a null), and joining name lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dac/data_types.h"
#include "platform/dac/dataset.h"
#include "platform/dac/error.h"

namespace lorvik::meta_fields {

[[nodiscard]] inline std::string TextOf(dac::DataSet& ds, const char* field) { return ds.ValueOf(field).AsString(); }

[[nodiscard]] inline int64_t NumberOf(dac::DataSet& ds, const char* field) { return ds.ValueOf(field).AsInt64(); }

[[nodiscard]] inline std::string Join(const std::vector<std::string>& v, const char* sep) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
  return s;
}

[[nodiscard]] inline bool HasLine(const std::vector<std::string>& list, const std::string& line) {
  return std::find(list.begin(), list.end(), line) != list.end();
}

// A column type that holds a number (the meta-information's data type code).
[[nodiscard]] inline bool IsNumeric(int t) { return t >= dac::dtSByte && t <= dac::dtFmtBCD; }

// A national text type (the meta-information's data type code). A column the server holds in one
// keeps it in every script: the servers convert national characters into the database's code page
// with loss.
[[nodiscard]] inline bool IsNationalText(int t) {
  return t == dac::dtWideString || t == dac::dtWideMemo || t == dac::dtWideHMemo;
}

// Called in a catch block of a read on the script roads: a missing object (a table or column the
// script is still to make) is what the caller handles; any other failure (a damaged database, a
// lost connection) is thrown on, so that the run fails with its reason.
inline void ExpectMissingObject(const dac::DacError& e) {
  if (e.kind() != dac::ErrorKind::kObjectMissing) throw;
}

}  // namespace lorvik::meta_fields
