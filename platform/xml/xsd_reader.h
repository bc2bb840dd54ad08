// Reads an XML document as a stream of SAX-style events and, when a schema file is given,
// validates it against that XSD on the way (libxml2). Documents come from outside: no network,
// no external DTD or entity is loaded, entities are not substituted, and libxml2's limits on
// entity expansion and depth stay on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvik {

struct XmlSaxHandler {
  using Attributes = std::vector<std::pair<std::string, std::string>>;
  std::function<void(const std::string& name, const Attributes& attributes)> StartElement;
  std::function<void(const std::string& name)> EndElement;
  std::function<void(const std::string& text)> Characters;
  // Every parse or validation error (line and column from 1; 0 when unknown).
  std::function<void(int line, int column, const std::string& message)> Error;
};

// Parses `document` (the bytes of a file) and validates it against `schema_path` unless that is
// empty. True when the document is well-formed and, with a schema, valid. A schema that cannot be
// read or parsed is an error (reported through the handler) and gives false. Safe from several
// threads (each call has its own parser).
bool ReadXmlWithSchema(std::string_view document, const std::string& schema_path,
                       const XmlSaxHandler& handler);

}  // namespace lorvik
