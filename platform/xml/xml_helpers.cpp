// XML document helpers.
#include "platform/xml/xml_helpers.h"
#include "platform/os/text_case.h"

#include <cstdlib>

#include "platform/os/number_text.h"

namespace lorvik {

std::string XmlGetAttrStr(pugi::xml_node element, const char* name, const std::string& def) {
  pugi::xml_attribute a = element.attribute(name);
  return a ? a.value() : def;
}

int XmlGetAttrInt(pugi::xml_node element, const char* name, int def) {
  pugi::xml_attribute a = element.attribute(name);
  if (!a) return def;
  return os::ReadInt32(a.value()).value_or(def);
}

double XmlGetAttrFloat(pugi::xml_node element, const char* name, double def) {
  pugi::xml_attribute a = element.attribute(name);
  if (!a) return def;
  return os::ParseDouble(a.value()).value_or(def);
}

bool XmlGetAttrBool(pugi::xml_node element, const char* name, bool def) {
  if (!element) return false;
  pugi::xml_attribute a = element.attribute(name);
  if (!a || !*a.value()) return def;
  return std::string_view(a.value()) == "1" || os::EqualsNoCase(a.value(), "true");
}

void XmlSetAttrBool(pugi::xml_node element, const char* name, bool value) {
  if (!element) return;
  pugi::xml_attribute a = element.attribute(name);
  if (!a) a = element.append_attribute(name);
  a.set_value(value ? 1 : 0);
}

pugi::xml_node XmlFirstChildElement(pugi::xml_node node) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return {};
}

pugi::xml_node XmlNextSiblingElement(pugi::xml_node node) {
  for (pugi::xml_node c = node.next_sibling(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return {};
}

std::string ElementLocalName(pugi::xml_node element) {
  if (!element) return {};
  std::string_view name = element.name();
  size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

bool XmlFindChildElement(pugi::xml_node parent, std::string_view name, std::string_view attr_name,
                         std::string_view attr_value, bool use_local_name,
                         pugi::xml_node& element) {
  element = pugi::xml_node();
  for (pugi::xml_node c = XmlFirstChildElement(parent); c; c = XmlNextSiblingElement(c)) {
    const std::string tag = use_local_name ? ElementLocalName(c) : std::string(c.name());
    if (tag != name) continue;
    if (!attr_name.empty()) {
      pugi::xml_attribute a = c.attribute(std::string(attr_name).c_str());
      if (!a || attr_value != a.value()) continue;
    }
    element = c;
    return true;
  }
  return false;
}

pugi::xml_node XmlWriteStringList(pugi::xml_node parent, const std::vector<std::string>& list,
                                  const char* name) {
  pugi::xml_node e = parent.append_child(name);
  for (size_t i = 0; i < list.size(); ++i) {
    pugi::xml_node item = e.append_child("Item");
    item.append_attribute("No").set_value(static_cast<int>(i));
    item.append_attribute("Str").set_value(list[i].c_str());
  }
  return e;
}

void XmlReadStringList(pugi::xml_node element, std::vector<std::string>& list) {
  list.clear();
  for (pugi::xml_node c = XmlFirstChildElement(element); c; c = XmlNextSiblingElement(c))
    if (std::string_view(c.name()) == "Item") list.push_back(c.attribute("Str").value());
}

std::string Tabs(int count) { return std::string(count > 0 ? count : 0, '\t'); }

namespace {

void IndentChildren(pugi::xml_node element, int depth) {
  pugi::xml_node last;
  for (pugi::xml_node c = XmlFirstChildElement(element); c; c = XmlNextSiblingElement(c)) {
    element.insert_child_before(pugi::node_pcdata, c).set_value(("\r\n" + Tabs(depth)).c_str());
    IndentChildren(c, depth + 1);
    last = c;
  }
  if (last)
    element.insert_child_after(pugi::node_pcdata, last).set_value(("\r\n" + Tabs(depth - 1)).c_str());
}

}  // namespace

void XmlIndentDocument(pugi::xml_document& doc) {
  bool first = true;
  for (pugi::xml_node c = XmlFirstChildElement(doc); c; c = XmlNextSiblingElement(c)) {
    if (!first) doc.insert_child_before(pugi::node_pcdata, c).set_value("\r\n");
    first = false;
    IndentChildren(c, 1);
  }
}

}  // namespace lorvik
