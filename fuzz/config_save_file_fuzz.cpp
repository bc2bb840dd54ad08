// The save files of the configuration database: any bytes read as lines, each split into its
// ID and value and the ID into its keys as the replay does. Lines are never empty and hold no
// CR LF; a line written for any value holds no line break, and the value unmasks to itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "configdb/kokosaver.h"

namespace {

std::string TempPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvik_fuzz_save_" + std::to_string(getpid()) + ".txt";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = TempPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const std::vector<std::string> lines = ReadSaveFileLines(path);
  std::remove(path.c_str());
  for (const std::string& line : lines) {
    if (line.empty() || line.find("\r\n") != std::string::npos) std::abort();
    const size_t sep = line.find('\x05');
    const std::string id = line.substr(0, sep);
    const std::string value = sep == std::string::npos ? std::string() : SaveFileUnmask(line.substr(sep + 1));
    int key = 0, sub_key = 0, cont = 0, scont = 0, modul = 0;
    std::string ident, default_for_read;
    TKoKoGraphicSaver::GetKeys(id, key, sub_key, cont, scont, ident, modul);
    TKoKoSystemSaver::GetKeys(id, key, sub_key, ident, default_for_read, modul);
    (void)SaveFileUnmask(default_for_read);
  }
  // Any text as a value: its line has no line break and unmasks to the text.
  for (const std::string& line : {TKoKoGraphicSaver::FileLine("1\x04" "2", text),
                                  TKoKoSystemSaver::FileLine("1\x04" "2\x04" "0\x04" "Id\x04" + text, text)}) {
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  if (SaveFileUnmask(SaveFileMask(text)) != text) std::abort();
  return 0;
}
