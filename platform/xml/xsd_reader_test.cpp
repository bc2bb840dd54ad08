#include "platform/xml/xsd_reader.h"

#include <gtest/gtest.h>

#include "lorvik_test_paths.h"  // generated: LORVIK_TESTDATA_DIR, LORVIK_BINARY_DIR

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lorvik {
namespace {

const std::string kDir = LORVIK_TESTDATA_DIR;

std::string Read(const std::string& name) {
  std::ifstream in(kDir + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  bool ok;
  std::vector<std::string> errors;
  std::string events;
};

Outcome ReadDoc(const std::string& document, const std::string& schema) {
  Outcome o{};
  XmlSaxHandler h;
  h.StartElement = [&](const std::string& n, const XmlSaxHandler::Attributes& a) {
    o.events += "<" + n;
    for (auto& [k, v] : a) o.events += " " + k + "=" + v;
    o.events += ">";
  };
  h.EndElement = [&](const std::string& n) { o.events += "</" + n + ">"; };
  h.Characters = [&](const std::string& t) {
    if (t.find_first_not_of(" \n\t") != std::string::npos) o.events += t;
  };
  h.Error = [&](int, int, const std::string& m) { o.errors.push_back(m); };
  o.ok = ReadXmlWithSchema(document, schema, h);
  return o;
}

TEST(XsdReader, AgreesWithXmllint) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint missing";
  for (const char* name : {"good.xml", "bad_type.xml", "bad_missing_attribute.xml",
                           "bad_element.xml", "not_well_formed.xml", "external_entity.xml"}) {
    const std::string cmd = "xmllint --noout --nonet --schema '" + kDir + "/transfer.xsd' '" +
                            kDir + "/" + name + "' >/dev/null 2>&1";
    const bool xmllint_ok = std::system(cmd.c_str()) == 0;
    Outcome o = ReadDoc(Read(name), kDir + "/transfer.xsd");
    EXPECT_EQ(o.ok, xmllint_ok) << name;
    EXPECT_EQ(o.errors.empty(), o.ok) << name;
  }
}

TEST(XsdReader, EventsOfAValidDocument) {
  Outcome o = ReadDoc(Read("good.xml"), kDir + "/transfer.xsd");
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.events,
            "<transfer version=2><part number=P-1 count=2><value>1.5</value><value>-2E3</value>"
            "</part><part number=Grüße></part></transfer>");
}

TEST(XsdReader, WithoutSchemaOnlyWellFormednessCounts) {
  EXPECT_TRUE(ReadDoc(Read("bad_type.xml"), "").ok);
  EXPECT_FALSE(ReadDoc(Read("not_well_formed.xml"), "").ok);
}

TEST(XsdReader, ExternalEntitiesAreNeverLoaded) {
  std::ifstream host("/etc/hostname");
  std::string secret;
  std::getline(host, secret);
  Outcome o = ReadDoc(Read("external_entity.xml"), "");
  if (!secret.empty()) {
    EXPECT_EQ(o.events.find(secret), std::string::npos) << o.events;
  }
}

TEST(XsdReader, EntityExpansionIsCapped) {
  std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
  std::string prev = "a";
  for (int i = 0; i < 10; ++i) {
    const std::string name = "e" + std::to_string(i);
    doc += "<!ENTITY " + name + " \"";
    for (int k = 0; k < 10; ++k) doc += "&" + prev + ";";
    doc += "\">";
    prev = name;
  }
  doc += "]><r>&" + prev + ";</r>";
  Outcome o = ReadDoc(doc, "");
  EXPECT_LT(o.events.size(), 1000000u);
}

TEST(XsdReader, UnreadableSchemaIsAnError) {
  for (const std::string& schema : {kDir + "/missing.xsd", kDir + "/broken.xsd"}) {
    Outcome o = ReadDoc(Read("good.xml"), schema);
    EXPECT_FALSE(o.ok) << schema;
    EXPECT_FALSE(o.errors.empty()) << schema;
  }
}

}  // namespace
}  // namespace lorvik
