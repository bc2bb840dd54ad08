#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lorvik
