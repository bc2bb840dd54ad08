// XML documents on pugixml: parsing with a located error report, and saving with or without
// indentation. The DOM itself is pugixml's (pugi::xml_document, pugi::xml_node).
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace lorvik {

// Where and why a parse failed. line and column count from 1; offset from 0 (bytes).
struct XmlParseError {
  std::string reason;   // the parser's description
  int code = 0;         // pugi::xml_parse_status
  std::size_t line = 0;
  std::size_t column = 0;
  std::size_t offset = 0;
  std::string source_line;  // the text of the failing line from the error position on
};

// Parses UTF-8 text into doc (replacing its contents), keeping the XML declaration. Returns
// true on success; on failure doc is empty and error (when given) says where. An empty text
// gives an empty document and true.
bool ParseXml(pugi::xml_document& doc, std::string_view text, XmlParseError* error = nullptr);

// As ParseXml, parsing the text where it lies: the document points into it, so the text must
// stay unchanged and alive as long as the document is used. Saves a copy of large documents.
bool ParseXmlInPlace(pugi::xml_document& doc, char* text, std::size_t size, XmlParseError* error = nullptr);

// The document as UTF-8 text with its declaration: indented with tabs, one element per line,
// or (indent false) written as stored, without added white space.
std::string SaveXml(const pugi::xml_document& doc, bool indent);

// Makes sure the document starts with <?xml version="1.0" encoding="UTF-8"?>.
void EnsureXmlDeclaration(pugi::xml_document& doc);

// The line (from 1) and column (from 1) of a byte offset in text.
void LocateOffset(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column);

}  // namespace lorvik
