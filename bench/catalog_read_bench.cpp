// Reading a catalog text file of 100,000 customers (ten lines each, as the line writer writes them)
// into fresh stores, beside tokenizing the same file and appending as many 1328-byte records with
// pwrite; five alternating rounds, the medians of each and of the rounds' ratios printed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/alternate.h"
#include "catalogs/catalog_store.h"
#include "catalogs/catalog_text_file.h"
#include "core/option_records.h"
#include "fileio/buffered_file_handler.h"
#include "fileio/sep_fields.h"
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

// The same file read and tokenized line by line (key, then value), and one record appended per
// customer.
double Reference(const std::string& folder, const std::string& path, size_t& tokens) {
  std::string out_path;
  os::UniqueFd fd(os::CreateUniquePrivateFile(folder, "bench_ref_", ".dat", out_path));
  if (!fd) Fail("cannot create the reference file");
  const auto start = std::chrono::steady_clock::now();
  std::string bytes;
  {
    const os::UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!in || ::fstat(in.Get(), &st) != 0) Fail("cannot open the catalog file");
    bytes.resize(static_cast<size_t>(st.st_size));
    if (::read(in.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail("cannot read it");
  }
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data()) + 3;
  const size_t n = bytes.size() - 3;
  std::u16string field;
  size_t pos = 0;
  tokens = 0;
  while (pos < n) {
    uint8_t sep = ' ';
    GetSepFieldEnc(pos, d, n, n, field, sep, true, TFileEncoding::UTF8);
    if (sep == 0) break;
    ++tokens;
    if (sep != ' ') continue;
    sep = 15;
    GetSepFieldEnc(pos, d, n, n, field, sep, true, TFileEncoding::UTF8);
    ++tokens;
  }
  eg_file_rec_t rec = ZeroEntry(4000, 0, 0);
  for (int32_t v = 0; v < kCustomers; ++v) {
    rec.Key2 = v + 1;
    if (::pwrite(fd.Get(), &rec, sizeof rec, static_cast<off_t>(v) * static_cast<off_t>(sizeof rec)) != sizeof rec)
      Fail("cannot write the reference file");
  }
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

  size_t tokens = 0;
  const bench::Alternated t = bench::AlternateRounds(
      5, [&] { return ThroughReader(folder, path); }, [&] { return Reference(folder, path, tokens); });
  ::unlink(path.c_str());
  std::printf("ReadCatalogFile, %d customers of ten lines:   %.3f s (median)\n", kCustomers, t.ours);
  std::printf("reference (tokenize %zu tokens, %d pwrite): %.3f s (median)\n", tokens, kCustomers, t.reference);
  bench::PrintRatio("ratio: ", t, " (goal: within 2)");
  return 0;
}
