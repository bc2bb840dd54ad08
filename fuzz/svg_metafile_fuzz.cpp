// Enhanced metafiles from outside (a recording, or a file made elsewhere) converted to SVG
// elements: every size, count and offset comes from the bytes.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "charts/svg_file.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libfreetype\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  // A header record in front, so that the walk reaches the fuzzed records.
  std::vector<uint8_t> bytes(88, 0);
  const uint32_t type = 1, hsize = 88;
  std::memcpy(&bytes[0], &type, 4);
  std::memcpy(&bytes[4], &hsize, 4);
  bytes.insert(bytes.end(), data, data + std::min<size_t>(size, 1 << 16));
  pugi::xml_document doc;
  auto svg = doc.append_child("svg");
  TSVGfile file(nullptr, &doc, svg, 1252);
  file.SetMetafileBytes(std::move(bytes));
  file.MakeSVGNode();  // no file name: images are left out, nothing is written
  return 0;
}
