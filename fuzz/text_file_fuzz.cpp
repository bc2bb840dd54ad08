// The local text cache file: reading any bytes, and writing back what was read. The input is
// read once as it stands and once with its last four bytes replaced by the checksum of the rest,
// so that mutations reach the row reader behind the checksum.
#include <unistd.h>
#include <zlib.h>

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

void ReadAndRewrite(const std::string& bytes) {
  const std::string path = TempPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<lorvik::TextRow> rows;
  if (lorvik::ReadLocalTextFile(path, rows)) {
    if (!lorvik::WriteLocalTextFile(path, rows)) std::abort();
    std::vector<lorvik::TextRow> again;
    if (!lorvik::ReadLocalTextFile(path, again) || again.size() != rows.size()) std::abort();
  }
  std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadAndRewrite(bytes);
  if (size >= 16) {
    const size_t body = size - 4;
    const auto crc = static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(body)));
    for (int i = 0; i < 4; ++i) bytes[body + static_cast<size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    ReadAndRewrite(bytes);
  }
  return 0;
}
