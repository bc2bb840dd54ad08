// The transfer-file XML reader on any document, validated against the transfer schema and, on
// every third input, without a schema with texts stripped. Loading anything but the schema
// file (an external entity, a DTD, a schema the document names, a network address) stops the
// run.
#include <libxml/parserInternals.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/sys_record.h"
#include "fileio/qml_reader.h"

#ifndef LORVIK_FUZZ_SCHEMA
#error "LORVIK_FUZZ_SCHEMA must name the transfer schema"
#endif

namespace {

xmlExternalEntityLoader g_default_loader = nullptr;

xmlParserInputPtr OnlyTheSchema(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (url == nullptr || std::string(url) != LORVIK_FUZZ_SCHEMA) std::abort();
  return g_default_loader(url, id, context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  if (g_default_loader == nullptr) {
    g_default_loader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(OnlyTheSchema);
  }
  std::string document(reinterpret_cast<const char*>(data), size);
  qml_rec_t settings;
  const bool with_schema = size % 3 != 0;
  settings.xsd_validation = with_schema;
  settings.xsd_file_exists = with_schema;
  settings.xsd_path_qml = LORVIK_FUZZ_SCHEMA;
  settings.qml_ignore = "<!--\\-->\\xmlns:q=\"urn:q\"";
  system_rec_t system;
  system.p_QML_config_rec = &settings;
  TSAX2MSReader reader(&system);
  size_t depth = 0;
  reader.Handler.StartElement = [&](const std::string&, const XmlSaxHandler::Attributes&) { ++depth; };
  reader.Handler.EndElement = [&](const std::string&) {
    if (depth == 0) std::abort();  // an end without its start
    --depth;
  };
  const bool ok = reader.Parse(document);
  if (ok && depth != 0) std::abort();
  if (reader.SchemaUsed() != (with_schema ? std::string(LORVIK_FUZZ_SCHEMA) : std::string())) std::abort();
  return 0;
}
