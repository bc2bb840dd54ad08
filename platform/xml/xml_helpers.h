// Small helpers on the XML document object model (pugixml) for the definition and other XML
// writers: typed attribute reads, element navigation, string lists and indentation.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// Attribute reads; `def` when the element or attribute is missing (or, for numbers, when the
// text is no number; floats use "." as separator).
std::string XmlGetAttrStr(pugi::xml_node element, const char* name, const std::string& def);
int XmlGetAttrInt(pugi::xml_node element, const char* name, int def);
double XmlGetAttrFloat(pugi::xml_node element, const char* name, double def);
// False without element; `def` for a missing or empty attribute; true for "1" or "true" (any
// case), false otherwise.
bool XmlGetAttrBool(pugi::xml_node element, const char* name, bool def);
// Sets the attribute to 1 or 0; nothing without element.
void XmlSetAttrBool(pugi::xml_node element, const char* name, bool value);

// The first child / next sibling that is an element, or a null node.
pugi::xml_node XmlFirstChildElement(pugi::xml_node node);
pugi::xml_node XmlNextSiblingElement(pugi::xml_node node);
// The tag name without a namespace prefix; "" without element.
std::string ElementLocalName(pugi::xml_node element);
// The first child element named `name` (or with that local name) whose attribute `attr_name`
// equals `attr_value` when attr_name is given; false and a null `element` when none.
bool XmlFindChildElement(pugi::xml_node parent, std::string_view name, std::string_view attr_name,
                         std::string_view attr_value, bool use_local_name,
                         pugi::xml_node& element);

// Appends <name><Item No="0" Str="..."/>...</name> under parent; returns the new element.
pugi::xml_node XmlWriteStringList(pugi::xml_node parent, const std::vector<std::string>& list,
                                  const char* name);
// The Str attributes of the Item children of element, in order (list is cleared first).
void XmlReadStringList(pugi::xml_node element, std::vector<std::string>& list);

// `count` tab characters.
std::string Tabs(int count);
// Inserts white-space text so that the document reads one element per line, indented by tabs
// (CR LF line breaks).
void XmlIndentDocument(pugi::xml_document& doc);

}  // namespace lorvik
