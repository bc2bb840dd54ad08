#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lorvik {
namespace {

TEST(XmlDocument, ParsesAndSavesWithDeclaration) {
  pugi::xml_document doc;
  ASSERT_TRUE(ParseXml(doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"CACHE\"><TABLES/></DB>"));
  EXPECT_STREQ(doc.child("DB").attribute("dbType").value(), "CACHE");
  EXPECT_EQ(SaveXml(doc, false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"CACHE\"><TABLES/></DB>");
  EXPECT_EQ(SaveXml(doc, true),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DB dbType=\"CACHE\">\n\t<TABLES />\n</DB>\n");
}

TEST(XmlDocument, ReportsWhereParsingFailed) {
  pugi::xml_document doc;
  XmlParseError err;
  ASSERT_FALSE(ParseXml(doc, "<DB>\n  <A></B>\n</DB>", &err));
  EXPECT_EQ(err.line, 2u);
  EXPECT_EQ(err.code, pugi::status_end_element_mismatch);
  EXPECT_FALSE(err.reason.empty());
  EXPECT_EQ(err.source_line.substr(0, 2), "B>");
  EXPECT_FALSE(doc.first_child());
}

TEST(XmlDocument, EmptyTextGivesEmptyDocumentAndDeclarationCanBeAdded) {
  pugi::xml_document doc;
  ASSERT_TRUE(ParseXml(doc, ""));
  EnsureXmlDeclaration(doc);
  doc.append_child("DB");
  EXPECT_EQ(SaveXml(doc, false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB/>");
}

// Documents whose memory spans many blocks, alive side by side and freed in between, keep their
// content; a long text takes the path for large pieces.
TEST(XmlDocument, LargeDocumentsLiveSideBySide) {
  auto rows = [](const std::string& tag, int n) {
    std::string xml = "<R>";
    for (int i = 0; i < n; ++i) xml += "<" + tag + " a=\"" + std::to_string(i) + "\" b=\"x\"/>";
    return xml + "<L>" + std::string(3 << 20, 'z') + "</L></R>";
  };
  auto check = [](const pugi::xml_document& doc, const char* tag, int n) {
    int i = 0;
    for (pugi::xml_node r = doc.child("R").child(tag); r; r = r.next_sibling(tag), ++i)
      if (r.attribute("a").as_int() != i) return false;
    return i == n && std::string(doc.child("R").child_value("L")).size() == (3u << 20);
  };
  auto first = std::make_unique<pugi::xml_document>();
  pugi::xml_document second, third;
  ASSERT_TRUE(ParseXml(*first, rows("A", 60000)));
  ASSERT_TRUE(ParseXml(second, rows("B", 50000)));
  first.reset();
  ASSERT_TRUE(ParseXml(third, rows("C", 70000)));
  EXPECT_TRUE(check(second, "B", 50000));
  EXPECT_TRUE(check(third, "C", 70000));
  second.reset();
  ASSERT_TRUE(ParseXml(second, rows("D", 10)));
  EXPECT_TRUE(check(second, "D", 10));
  EXPECT_TRUE(check(third, "C", 70000));
}

}  // namespace
}  // namespace lorvik
