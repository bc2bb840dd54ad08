// The content text of a filter's field selection: reading any text ends, and what is written
// from it reads back to the same lists and the same text (a fixed point after one read).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "db/filter_field_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using lorvik::TFilterFieldList;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TFilterFieldList first("Start", text, false);
  const std::string written = first.ContentStr();
  TFilterFieldList second("Start", written, false);
  if (second.ContentStr() != written || second.Name() != first.Name()) std::abort();
  for (int32_t range : {1000, 2000, 3000}) {
    if (second.Points(range) != first.Points(range) || second.Strings(range) != first.Strings(range)) std::abort();
  }
  return 0;
}
