// The local text cache file: reading any bytes, and writing back what was read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "text/vtx_file.h"

namespace {

std::string TempPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvik_fuzz_" + std::to_string(getpid()) + ".vtx";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = TempPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<lorvik::TextRow> rows;
  if (lorvik::ReadLocalTextFile(path, rows)) {
    if (!lorvik::WriteLocalTextFile(path, rows)) std::abort();
    std::vector<lorvik::TextRow> again;
    if (!lorvik::ReadLocalTextFile(path, again) || again.size() != rows.size()) std::abort();
  }
  std::remove(path.c_str());
  return 0;
}
