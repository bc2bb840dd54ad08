// Reading a catalog text file of 100,000 customers (ten lines each, as the line writer writes them)
// into fresh stores, beside the standard library reading the same file, splitting each line into
// its numbers and its UTF-16 value and appending one 1328-byte record per customer with pwrite;
// six alternating rounds, the medians of each and of the rounds' ratios printed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "bench/alternate.h"
#include "catalogs/catalog_store.h"
#include "catalogs/catalog_text_file.h"
#include "core/option_records.h"
#include "fileio/buffered_file_handler.h"
#include "platform/os/host.h"
#include "platform/os/private_files.h"
#include "platform/os/unique_fd.h"

using namespace lorvik;

namespace {

constexpr int32_t kCustomers = 100000;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

void WriteCatalogFile(const std::string& path) {
  TBufferedFileHandler h(1 << 20);
  if (h.AssignAndOpenFile(path, 0, TFileEncoding::UTF8) != 0) Fail("cannot create the catalog file");
  for (int32_t v = 1; v <= kCustomers; ++v) {
    eg_file_rec_t e = ZeroEntry(4000, 0, v);
    const std::string n = std::to_string(v);
    SetEntryText(e.NrText, "C-" + n);
    SetEntryText(e.FName1, "Customer " + n + " Ltd");
    SetEntryText(e.FName2, "Precision parts");
    SetEntryText(e.FAbt, "Quality assurance");
    SetEntryText(e.FWerk, "Plant " + std::to_string(v % 7 + 1));
    SetEntryText(e.FStrPostf, "Industrial road " + std::to_string(v % 300 + 1));
    SetEntryText(e.FPLZOrt, std::to_string(10000 + v % 80000) + " Town");
    SetEntryText(e.FLand, "Norway");
    e.State = 1;
    SetEntryText(e.Comment, "Delivers on time");
    WriteEntryAsCatalogLines(nullptr, h, e);
  }
  if (h.closeFile() != 0) Fail("cannot write the catalog file");
}

double ThroughReader(const std::string& folder, const std::string& path) {
  katalog_data_rec_t data;
  if (OpenKatalogData(data, folder) != 0) Fail("cannot open the stores");
  FIOLoadOption_t options;
  TFileEncoding enc = TFileEncoding::Ansi;
  const auto start = std::chrono::steady_clock::now();
  if (ReadCatalogFile(&data, options, path, 1252, enc) != 0) Fail("cannot read the catalog file");
  const double s = Seconds(start);
  if (data.P_Katalog->KatFileRecordCount() != kCustomers) Fail("the stores do not hold every customer");
  return s;
}

// UTF-8 text to UTF-16, as the reader keeps its texts; a byte that starts no character is taken
// as it is.
void ToUtf16(std::string_view in, std::u16string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= in.size()) break;  // cut by the end
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
}

// The same file read by the standard library: each "K<number>/<index> <value>" line split, its
// numbers read, its value made UTF-16 and copied into a 1328-byte record, one record appended
// with pwrite per customer (a new index starts the next). Returns the records written.
double Reference(const std::string& folder, const std::string& path, size_t& records) {
  std::string out_path;
  os::UniqueFd fd(os::CreateUniquePrivateFile(folder, "bench_ref_", ".dat", out_path));
  if (!fd) Fail("cannot create the reference file");
  const auto start = std::chrono::steady_clock::now();
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) Fail("cannot read the catalog file");
  std::string_view text(bytes);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  struct Record {
    char16_t text[10][64];
    char rest[1328 - sizeof(char16_t[10][64])];
  } rec{};
  static_assert(sizeof(Record) == 1328);
  std::u16string value;
  int32_t current = -1;
  int slot = 0;
  records = 0;
  const auto flush = [&] {
    if (current < 0) return;
    if (::pwrite(fd.Get(), &rec, sizeof rec, static_cast<off_t>(records) * static_cast<off_t>(sizeof rec)) !=
        static_cast<ssize_t>(sizeof rec))
      Fail("cannot write the reference file");
    ++records;
    rec = Record{};
    slot = 0;
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() < 2 || line[0] != 'K') continue;
    int32_t knr = 0, index = 0;
    const char* const last = line.data() + line.size();
    auto [slash, e1] = std::from_chars(line.data() + 1, last, knr);
    if (e1 != std::errc() || slash == last || *slash != '/') continue;
    auto [blank, e2] = std::from_chars(slash + 1, last, index);
    if (e2 != std::errc() || blank == last || *blank != ' ') continue;
    if (index != current) {
      flush();
      current = index;
    }
    ToUtf16(std::string_view(blank + 1, static_cast<std::size_t>(last - blank - 1)), value);
    const std::size_t n = std::min<std::size_t>(value.size(), 63);
    std::copy_n(value.data(), n, rec.text[slot % 10]);
    ++slot;
  }
  flush();
  const double s = Seconds(start);
  fd.Reset();
  ::unlink(out_path.c_str());
  return s;
}

}  // namespace

int main() {
  std::string base = os::TempFolder();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/lorvik_catalog_bench_" + std::to_string(::geteuid());
  if (!os::EnsurePrivateFolder(folder)) Fail("cannot make the bench folder");
  const std::string path = folder + "/customers.txt";
  ::unlink(path.c_str());
  WriteCatalogFile(path);

  size_t records = 0;
  const bench::Alternated t = bench::AlternateRounds(
      6, [&] { return ThroughReader(folder, path); }, [&] { return Reference(folder, path, records); });
  if (records != static_cast<size_t>(kCustomers)) Fail("the reference did not find every customer");
  ::unlink(path.c_str());
  std::printf("ReadCatalogFile, %d customers of ten lines:   %.3f s (median)\n", kCustomers, t.ours);
  std::printf("reference (std split, %zu records by pwrite): %.3f s (median)\n", records, t.reference);
  bench::PrintRatio("ratio: ", t, " (goal: within 2)");
  return 0;
}
