// Streaming XML reading with XSD validation on libxml2's text reader.
#include "platform/xml/xsd_reader.h"

#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <unistd.h>

#include <memory>

#include "platform/os/late_library.h"

namespace lorvik {

namespace {

// libxml2 (with the compression libraries it brings) is loaded by the first validated read, not
// at every start: a program that never validates a document never maps it.
#define LORVIK_LIBXML_FUNCTION(name) decltype(&::name) name = os::LateFunction<decltype(&::name)>("libxml2.so.2", #name)
struct LibXml {
  LORVIK_LIBXML_FUNCTION(xmlFreeTextReader);
  LORVIK_LIBXML_FUNCTION(xmlReaderForMemory);
  LORVIK_LIBXML_FUNCTION(xmlSchemaFree);
  LORVIK_LIBXML_FUNCTION(xmlSchemaFreeParserCtxt);
  LORVIK_LIBXML_FUNCTION(xmlSchemaNewParserCtxt);
  LORVIK_LIBXML_FUNCTION(xmlSchemaParse);
  LORVIK_LIBXML_FUNCTION(xmlSchemaSetParserStructuredErrors);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderConstName);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderConstValue);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderIsEmptyElement);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderIsValid);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderMoveToElement);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderMoveToNextAttribute);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderNodeType);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderRead);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderSetSchema);
  LORVIK_LIBXML_FUNCTION(xmlTextReaderSetStructuredErrorHandler);
  bool Complete() const {
    return xmlFreeTextReader && xmlReaderForMemory && xmlSchemaFree && xmlSchemaFreeParserCtxt && xmlSchemaNewParserCtxt && xmlSchemaParse && xmlSchemaSetParserStructuredErrors && xmlTextReaderConstName && xmlTextReaderConstValue && xmlTextReaderIsEmptyElement && xmlTextReaderIsValid && xmlTextReaderMoveToElement && xmlTextReaderMoveToNextAttribute && xmlTextReaderNodeType && xmlTextReaderRead && xmlTextReaderSetSchema && xmlTextReaderSetStructuredErrorHandler;
  }
};
#undef LORVIK_LIBXML_FUNCTION

const LibXml& Xml() {
  static const LibXml functions;
  return functions;
}

struct Context {
  const XmlSaxHandler* handler;
  int errors = 0;
};

std::string Trimmed(const char* message) {
  std::string m = message != nullptr ? message : "";
  while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
  return m;
}

void OnStructuredError(void* ctx, const xmlError* error) {
  auto* c = static_cast<Context*>(ctx);
  if (error == nullptr || error->level == XML_ERR_WARNING) return;
  ++c->errors;
  if (c->handler->Error) c->handler->Error(error->line, error->int2, Trimmed(error->message));
}

// libxml2's handler type differs between versions in the constness of the error.
void StructuredError(void* ctx, xmlErrorPtr error) { OnStructuredError(ctx, error); }

std::string Str(const xmlChar* s) { return s != nullptr ? reinterpret_cast<const char*>(s) : ""; }

struct SchemaParserFree {
  void operator()(xmlSchemaParserCtxt* p) const { Xml().xmlSchemaFreeParserCtxt(p); }
};
struct SchemaFree {
  void operator()(xmlSchema* p) const { Xml().xmlSchemaFree(p); }
};
struct ReaderFree {
  void operator()(xmlTextReader* p) const { Xml().xmlFreeTextReader(p); }
};

}  // namespace

bool ReadXmlWithSchema(std::string_view document, const std::string& schema_path,
                       const XmlSaxHandler& handler) {
  Context ctx{&handler};
  const LibXml& xml = Xml();
  if (!xml.Complete()) {
    if (handler.Error) handler.Error(0, 0, "cannot load libxml2: " + os::LateLibraryError("libxml2.so.2"));
    return false;
  }
  std::unique_ptr<xmlSchema, SchemaFree> schema;
  if (!schema_path.empty()) {
    if (::access(schema_path.c_str(), R_OK) != 0) {
      if (handler.Error) handler.Error(0, 0, "cannot read schema " + schema_path);
      return false;
    }
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
        xml.xmlSchemaNewParserCtxt(schema_path.c_str()));
    if (!parser) {
      if (handler.Error) handler.Error(0, 0, "cannot read schema " + schema_path);
      return false;
    }
    xml.xmlSchemaSetParserStructuredErrors(parser.get(), StructuredError, &ctx);
    schema.reset(xml.xmlSchemaParse(parser.get()));
    if (!schema) {
      if (ctx.errors == 0 && handler.Error) handler.Error(0, 0, "cannot read schema " + schema_path);
      return false;
    }
  }
  // No NOENT (entities stay references), no DTDLOAD, no HUGE: the default limits apply.
  const int options = XML_PARSE_NONET | XML_PARSE_NOXINCNODE;
  std::unique_ptr<xmlTextReader, ReaderFree> reader(
      xml.xmlReaderForMemory(document.data(), static_cast<int>(document.size()), "document", nullptr,
                         options));
  if (!reader) {
    if (handler.Error) handler.Error(0, 0, "cannot create the XML reader");
    return false;
  }
  xml.xmlTextReaderSetStructuredErrorHandler(reader.get(), StructuredError, &ctx);
  if (schema && xml.xmlTextReaderSetSchema(reader.get(), schema.get()) != 0) {
    if (handler.Error) handler.Error(0, 0, "cannot use schema " + schema_path);
    return false;
  }
  int rc;
  while ((rc = xml.xmlTextReaderRead(reader.get())) == 1) {
    xmlTextReaderPtr r = reader.get();
    switch (xml.xmlTextReaderNodeType(r)) {
      case XML_READER_TYPE_ELEMENT: {
        const std::string name = Str(xml.xmlTextReaderConstName(r));
        const bool empty = xml.xmlTextReaderIsEmptyElement(r) == 1;
        XmlSaxHandler::Attributes attributes;
        while (xml.xmlTextReaderMoveToNextAttribute(r) == 1)
          attributes.emplace_back(Str(xml.xmlTextReaderConstName(r)), Str(xml.xmlTextReaderConstValue(r)));
        xml.xmlTextReaderMoveToElement(r);
        if (handler.StartElement) handler.StartElement(name, attributes);
        if (empty && handler.EndElement) handler.EndElement(name);
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        if (handler.EndElement) handler.EndElement(Str(xml.xmlTextReaderConstName(r)));
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        if (handler.Characters) handler.Characters(Str(xml.xmlTextReaderConstValue(r)));
        break;
      default:
        break;
    }
  }
  if (rc != 0 && ctx.errors == 0 && handler.Error) handler.Error(0, 0, "the document could not be read");
  bool ok = rc == 0 && ctx.errors == 0;
  if (schema && xml.xmlTextReaderIsValid(reader.get()) != 1) ok = false;
  return ok;
}

}  // namespace lorvik
