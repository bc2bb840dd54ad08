// The catalog text file: reading any bytes into the stores, writing the stores back as lines,
// and reading those again: the second writing must give the lines of the first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "catalogs/catalog_store.h"
#include "catalogs/catalog_text_file.h"
#include "core/option_records.h"
#include "fileio/buffered_file_handler.h"

namespace {

std::string TempFolder() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvik_fuzz_kat_XXXXXX";
    if (::mkdtemp(p.data()) == nullptr) std::abort();
    return p;
  }();
  return path;
}

lorvik::katalog_data_rec_t& Stores() {
  static lorvik::katalog_data_rec_t data = [] {
    lorvik::katalog_data_rec_t d;
    if (lorvik::OpenKatalogData(d, TempFolder()) != 0) std::abort();
    return d;
  }();
  static const bool cleanup = [] {
    // The stores remove their files when closed; then the folder can go.
    std::atexit([] {
      Stores() = lorvik::katalog_data_rec_t();
      ::rmdir(TempFolder().c_str());
    });
    return true;
  }();
  (void)cleanup;
  return data;
}

void Put(const std::string& path, const char* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

// Reads the file into emptied stores and writes them back as UTF-8 lines.
std::string ReadAndWrite(const std::string& path, uint8_t oem) {
  using namespace lorvik;
  katalog_data_rec_t& data = Stores();
  const TCatalogType types[] = {ctGeneral, ctEreignis, ctPParam, ctOrdKlass};
  for (TCatalogType t : types) data.Store(t)->KatFileClear();
  FIOLoadOption_t options;
  options.OEM_Zeichen = oem;
  TFileEncoding enc = TFileEncoding::Ansi;
  if (ReadCatalogFile(&data, options, path, 1252, enc) != 0) return {};
  std::string stream;
  {
    TBufferedFileHandler h(0, &stream);
    h.AssignAndOpenFile("", 0, TFileEncoding::UTF8);
    for (TCatalogType t : types) {
      eg_file_rec_t rec;
      for (int rc = KatFileGetFirst(data.Store(t), &rec); rc == 0; rc = KatFileGetNext(data.Store(t), &rec))
        WriteEntryAsCatalogLines(nullptr, h, rec);
    }
    h.FlushBuffer();
  }
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = TempFolder() + "/input.txt";
  Put(path, reinterpret_cast<const char*>(data), size);
  const std::string first = ReadAndWrite(path, size > 0 ? data[0] & 1 : 1);
  Put(path, first.data(), first.size());
  const std::string second = ReadAndWrite(path, 1);
  Put(path, second.data(), second.size());
  if (ReadAndWrite(path, 1) != second) std::abort();
  std::remove(path.c_str());
  return 0;
}
