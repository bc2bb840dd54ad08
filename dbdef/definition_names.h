// Names of tables, columns, indexes, constraints and procedures in a definition file. A name
// that is a valid element name is the element's name, as files have always held it; any other
// name (a blank, a quote, a bracket) is held whole in a "name" attribute of a stand-in element.
#pragma once

#include <string>
#include <string_view>

#include "platform/xml/xml_document.h"

namespace lorvik {

// Characters of element names as the XML parser has them: letters, "_", ":" and every byte of a
// multi-byte character start a name; digits, "-" and "." may follow.
[[nodiscard]] constexpr bool IsElementNameStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}
[[nodiscard]] constexpr bool IsElementNameChar(unsigned char c) {
  return IsElementNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Whether name can be an element's name as the XML parser reads it.
[[nodiscard]] bool IsPlainElementName(std::string_view name);

// The object's name a definition element stands for.
[[nodiscard]] const char* DefinitionName(pugi::xml_node node);

// The child element standing for the object named name; none when there is none.
[[nodiscard]] pugi::xml_node DefinitionChild(pugi::xml_node parent, std::string_view name);

// A new child element standing for the object named name.
pugi::xml_node AppendDefinitionChild(pugi::xml_node parent, const std::string& name);

}  // namespace lorvik
