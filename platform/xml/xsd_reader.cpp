// Streaming XML reading with XSD validation on libxml2's text reader.
#include "platform/xml/xsd_reader.h"

#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <unistd.h>

#include <memory>

namespace lorvik {

namespace {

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
  void operator()(xmlSchemaParserCtxt* p) const { xmlSchemaFreeParserCtxt(p); }
};
struct SchemaFree {
  void operator()(xmlSchema* p) const { xmlSchemaFree(p); }
};
struct ReaderFree {
  void operator()(xmlTextReader* p) const { xmlFreeTextReader(p); }
};

}  // namespace

bool ReadXmlWithSchema(std::string_view document, const std::string& schema_path,
                       const XmlSaxHandler& handler) {
  Context ctx{&handler};
  std::unique_ptr<xmlSchema, SchemaFree> schema;
  if (!schema_path.empty()) {
    if (::access(schema_path.c_str(), R_OK) != 0) {
      if (handler.Error) handler.Error(0, 0, "cannot read schema " + schema_path);
      return false;
    }
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
        xmlSchemaNewParserCtxt(schema_path.c_str()));
    if (!parser) {
      if (handler.Error) handler.Error(0, 0, "cannot read schema " + schema_path);
      return false;
    }
    xmlSchemaSetParserStructuredErrors(parser.get(), StructuredError, &ctx);
    schema.reset(xmlSchemaParse(parser.get()));
    if (!schema) {
      if (ctx.errors == 0 && handler.Error) handler.Error(0, 0, "cannot read schema " + schema_path);
      return false;
    }
  }
  // No NOENT (entities stay references), no DTDLOAD, no HUGE: the default limits apply.
  const int options = XML_PARSE_NONET | XML_PARSE_NOXINCNODE;
  std::unique_ptr<xmlTextReader, ReaderFree> reader(
      xmlReaderForMemory(document.data(), static_cast<int>(document.size()), "document", nullptr,
                         options));
  if (!reader) {
    if (handler.Error) handler.Error(0, 0, "cannot create the XML reader");
    return false;
  }
  xmlTextReaderSetStructuredErrorHandler(reader.get(), StructuredError, &ctx);
  if (schema && xmlTextReaderSetSchema(reader.get(), schema.get()) != 0) {
    if (handler.Error) handler.Error(0, 0, "cannot use schema " + schema_path);
    return false;
  }
  int rc;
  while ((rc = xmlTextReaderRead(reader.get())) == 1) {
    xmlTextReaderPtr r = reader.get();
    switch (xmlTextReaderNodeType(r)) {
      case XML_READER_TYPE_ELEMENT: {
        const std::string name = Str(xmlTextReaderConstName(r));
        const bool empty = xmlTextReaderIsEmptyElement(r) == 1;
        XmlSaxHandler::Attributes attributes;
        while (xmlTextReaderMoveToNextAttribute(r) == 1)
          attributes.emplace_back(Str(xmlTextReaderConstName(r)), Str(xmlTextReaderConstValue(r)));
        xmlTextReaderMoveToElement(r);
        if (handler.StartElement) handler.StartElement(name, attributes);
        if (empty && handler.EndElement) handler.EndElement(name);
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        if (handler.EndElement) handler.EndElement(Str(xmlTextReaderConstName(r)));
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        if (handler.Characters) handler.Characters(Str(xmlTextReaderConstValue(r)));
        break;
      default:
        break;
    }
  }
  if (rc != 0 && ctx.errors == 0 && handler.Error) handler.Error(0, 0, "the document could not be read");
  bool ok = rc == 0 && ctx.errors == 0;
  if (schema && xmlTextReaderIsValid(reader.get()) != 1) ok = false;
  return ok;
}

}  // namespace lorvik
