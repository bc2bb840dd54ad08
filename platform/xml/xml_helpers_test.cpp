#include "platform/xml/xml_helpers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lorvik {
namespace {

TEST(XmlHelpers, AttributesAndNavigation) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      R"(<x:DB a="abc" n="42" bad="4x" f="2.5" b1="1" b2="TRUE" b3="0" e="">)"
      R"(<!--c--><x:T name="A"/>text<x:T name="B"/><U/></x:DB>)"));
  pugi::xml_node db = doc.first_child();
  EXPECT_EQ(XmlGetAttrStr(db, "a", "d"), "abc");
  EXPECT_EQ(XmlGetAttrStr(db, "zz", "d"), "d");
  EXPECT_EQ(XmlGetAttrInt(db, "n", -1), 42);
  EXPECT_EQ(XmlGetAttrInt(db, "bad", -1), -1);
  EXPECT_DOUBLE_EQ(XmlGetAttrFloat(db, "f", 0), 2.5);
  EXPECT_TRUE(XmlGetAttrBool(db, "b1", false));
  EXPECT_TRUE(XmlGetAttrBool(db, "b2", false));
  EXPECT_FALSE(XmlGetAttrBool(db, "b3", true));
  EXPECT_TRUE(XmlGetAttrBool(db, "e", true));
  EXPECT_FALSE(XmlGetAttrBool(pugi::xml_node(), "b1", true));
  XmlSetAttrBool(db, "b3", true);
  EXPECT_STREQ(db.attribute("b3").value(), "1");

  EXPECT_EQ(ElementLocalName(db), "DB");
  pugi::xml_node first = XmlFirstChildElement(db);
  EXPECT_STREQ(first.attribute("name").value(), "A");
  EXPECT_STREQ(XmlNextSiblingElement(first).attribute("name").value(), "B");
  pugi::xml_node found;
  EXPECT_TRUE(XmlFindChildElement(db, "T", "name", "B", true, found));
  EXPECT_STREQ(found.attribute("name").value(), "B");
  EXPECT_FALSE(XmlFindChildElement(db, "T", "name", "B", false, found));
  EXPECT_FALSE(found);
  EXPECT_TRUE(XmlFindChildElement(db, "U", "", "", false, found));
}

TEST(XmlHelpers, StringListsAndIndent) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  XmlWriteStringList(root, {"a", "b&c"}, "L");
  std::vector<std::string> back = {"old"};
  XmlReadStringList(root.child("L"), back);
  EXPECT_EQ(back, (std::vector<std::string>{"a", "b&c"}));

  XmlIndentDocument(doc);
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  EXPECT_EQ(out.str(),
            "<R>\r\n\t<L>\r\n\t\t<Item No=\"0\" Str=\"a\"/>\r\n\t\t<Item No=\"1\" Str=\"b&amp;c\""
            "/>\r\n\t</L>\r\n</R>");
  EXPECT_EQ(Tabs(3), "\t\t\t");
}

}  // namespace
}  // namespace lorvik
