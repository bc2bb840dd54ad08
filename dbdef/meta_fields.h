// Reading the columns of meta-information rows: a text or number of the current row by field
// name (empty or 0 for a missing field or a null), and joining name lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dac/dataset.h"

namespace lorvik::meta_fields {

[[nodiscard]] inline std::string TextOf(dac::DataSet& ds, const char* field) { return ds.ValueOf(field).AsString(); }

[[nodiscard]] inline int64_t NumberOf(dac::DataSet& ds, const char* field) { return ds.ValueOf(field).AsInt64(); }

[[nodiscard]] inline std::string Join(const std::vector<std::string>& v, const char* sep) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
  return s;
}

}  // namespace lorvik::meta_fields
