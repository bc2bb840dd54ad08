#include "dbdef/definition_names.h"

namespace lorvik {
namespace {

constexpr const char* kNameAttribute = "name";
// A valid element name, and none the built-in definitions give an object.
constexpr const char* kStandIn = "_NAMED";

}  // namespace

bool IsPlainElementName(std::string_view name) {
  if (name.empty() || !IsElementNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name)
    if (!IsElementNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

const char* DefinitionName(pugi::xml_node node) {
  const pugi::xml_attribute a = node.attribute(kNameAttribute);
  return a ? a.value() : node.name();
}

pugi::xml_node DefinitionChild(pugi::xml_node parent, std::string_view name) {
  if (IsPlainElementName(name)) {
    // The element of that name, unless it is a stand-in for another.
    const std::string element(name);
    for (pugi::xml_node n = parent.child(element.c_str()); n; n = n.next_sibling(element.c_str()))
      if (!n.attribute(kNameAttribute)) return n;
  }
  for (pugi::xml_node n : parent.children()) {
    const pugi::xml_attribute a = n.attribute(kNameAttribute);
    if (a && name == a.value()) return n;
  }
  return {};
}

pugi::xml_node AppendDefinitionChild(pugi::xml_node parent, const std::string& name) {
  if (IsPlainElementName(name)) return parent.append_child(name.c_str());
  pugi::xml_node n = parent.append_child(kStandIn);
  n.append_attribute(kNameAttribute) = name.c_str();
  return n;
}

}  // namespace lorvik
