// Filter expressions: parsing and evaluating against a row; LIKE on its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dac/error.h"
#include "platform/dac/filter_expr.h"

using namespace lorvik::dac;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto resolve = [](const std::string& name) -> int {
    if (name == "A" || name == "a") return 0;
    if (name == "B" || name == "b") return 1;
    if (name == "C" || name == "c") return 2;
    return -1;
  };
  const std::vector<Value> row = {Value(int64_t{42}), Value("abc"), Value()};
  try {
    auto f = FilterExpr::Parse(text, resolve);
    (void)f->Matches(row, false);
    (void)f->Matches(row, true);
  } catch (const DacError&) {
    // rejected input is an expected outcome here; crashes are what the fuzzer looks for
  }
  const size_t cut = text.find('\n');
  if (cut != std::string::npos) {
    (void)LikeMatch(text.substr(0, cut), text.substr(cut + 1), false);
    (void)LikeMatch(text.substr(0, cut), text.substr(cut + 1), true);
  }
  return 0;
}
