/*
 * Checks how the transfer-file reader picks a schema and strips ignored texts. The fixture links a
 * system record to its settings and transfer-file options, and tests vary those options and the
 * schema files on disk. Most parse a document that is well formed but breaks the schema, so the
 * result itself tells whether validation took place. Several tests parse more than once with one
 * reader, because the decision depends on flags the previous parse left in the options.
 */
#include "fileio/qml_reader.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/sys_record.h"
#include "fileio/error_logger.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// Requires v to hold an integer, so "x" is refused and "1" accepted.
const char* kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="qml"><xs:complexType><xs:sequence>
    <xs:element name="v" type="xs:int" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)";

struct QmlReaderTest : ::testing::Test {
  lorvik::testing::TestFolder folder{"lorvik_qml"};
  const fs::path dir{folder.path()};
  system_rec_t sys;
  sys_B_rec_t settings;
  qml_rec_t q;
  std::string sys_xsd, doc_xsd;
  std::vector<std::string> errors;

  void SetUp() override {
    sys_xsd = (dir / "system.xsd").string();
    doc_xsd = (dir / "document.xsd").string();
    // Only the document's schema is written here. The system schema has a path but no file until a
    // test creates it.
    std::ofstream(doc_xsd) << kSchema;
    settings.path_tmp = dir.string();
    settings.FileErrorLog = MakeOwned<TErrorLogger>();
    sys.P_sys_rec = &settings;
    sys.p_QML_config_rec = &q;
    q.xsd_path_sys = sys_xsd;
    q.xsd_path_qml = doc_xsd;
  }

  // Parses a document whose value is not an int: false only when it is validated.
  bool ParseInvalid(TSAX2MSReader& r) {
    r.Handler.Error = [&](int, int, const std::string& m) { errors.push_back(m); };
    std::string doc = "<qml><v>x</v></qml>";
    return r.Parse(doc);
  }
  TErrorLogger& Log() { return *settings.FileErrorLog; }
};

TEST_F(QmlReaderTest, ValidationOffSetsMinimalCheck) {
  TSAX2MSReader r(&sys);
  EXPECT_TRUE(ParseInvalid(r));
  EXPECT_TRUE(q.qml_min_Check);
  EXPECT_EQ(r.SchemaUsed(), "");
}

// The first parse finds no system schema and only sets qml_readHeader, with nothing logged. The
// second sees the flag set and still no document schema, so it logs one entry, clears the flag and
// turns on the minimal check.
TEST_F(QmlReaderTest, PriorityZeroWithoutSystemSchemaLogsOnTheSecondParse) {
  q.xsd_validation = true;
  TSAX2MSReader r(&sys);
  EXPECT_TRUE(ParseInvalid(r));
  EXPECT_TRUE(q.qml_readHeader);
  EXPECT_EQ(Log().Count(), 0);
  EXPECT_TRUE(ParseInvalid(r));
  ASSERT_EQ(Log().Count(), 1);
  const LogEntryRec_t* e = Log().Items(0);
  EXPECT_EQ(e->errorCode, 123);
  EXPECT_EQ(e->ErrDescription, "Schema file missing: " + sys_xsd);
  EXPECT_EQ(e->KFeld, -1);
  EXPECT_EQ(e->ParsedValue, "schemaLocation");
  EXPECT_EQ(e->LineCounter, 0);
  EXPECT_FALSE(q.qml_readHeader);
  EXPECT_TRUE(q.qml_min_Check);
}

TEST_F(QmlReaderTest, PriorityZeroUsesTheSystemSchema) {
  std::ofstream(sys_xsd) << kSchema;
  q.xsd_validation = true;
  TSAX2MSReader r(&sys);
  EXPECT_FALSE(ParseInvalid(r));
  EXPECT_EQ(r.SchemaUsed(), sys_xsd);
  EXPECT_FALSE(errors.empty());
  std::string good = "<qml><v>1</v></qml>";
  EXPECT_TRUE(r.Parse(good));
}

// Three parses take three different branches: header reading without a schema, the document's
// schema, and the system schema as fallback.
TEST_F(QmlReaderTest, PriorityOneReadsTheHeaderFirstThenUsesTheDocumentSchema) {
  q.xsd_validation = true;
  q.xsd_priority = 1;
  TSAX2MSReader r(&sys);
  EXPECT_TRUE(ParseInvalid(r));
  EXPECT_TRUE(q.qml_readHeader);
  EXPECT_EQ(r.SchemaUsed(), "");
  // The test plays the part of the code that would read the header between two parses.
  q.xsd_file_exists = true;  // the header named a schema that exists
  EXPECT_FALSE(ParseInvalid(r));
  EXPECT_EQ(r.SchemaUsed(), doc_xsd);
  EXPECT_FALSE(q.qml_readHeader);
  EXPECT_EQ(Log().Count(), 0);
  // Header read, no document schema: the system schema when it exists.
  q.xsd_file_exists = false;
  // Has to be set again because the previous parse cleared it; left false, the next parse would
  // only ask for the header once more.
  q.qml_readHeader = true;
  std::ofstream(sys_xsd) << kSchema;
  EXPECT_FALSE(ParseInvalid(r));
  EXPECT_EQ(r.SchemaUsed(), sys_xsd);
}

TEST_F(QmlReaderTest, IgnoredTextsAreStrippedWithoutSchema) {
  q.qml_ignore = "A\\B";
  TSAX2MSReader r(&sys);
  std::string seen;
  r.Handler.Characters = [&](const std::string& t) { seen += t; };
  // Removing "A" gives "xyBzB" in the value, and removing "B" then gives "xyz". The rewritten
  // document is visible to the caller, as the last check shows.
  std::string doc = "<qml><v>xAyBAzB</v></qml>";
  EXPECT_TRUE(r.Parse(doc));
  EXPECT_EQ(seen, "xyz");
  EXPECT_EQ(doc, "<qml><v>xyz</v></qml>");

  std::string text = "ABBA-AB";
  // The literal holds two backslashes, so the pieces are "AB", an empty one that is skipped, and
  // "A". "ABBA-AB" becomes "BA-" and then "B-".
  StripIgnoredTexts(text, "AB\\\\A");
  EXPECT_EQ(text, "B-");
}

TEST_F(QmlReaderTest, WithoutSystemRecordNothingIsDecided) {
  TSAX2MSReader r;
  EXPECT_TRUE(ParseInvalid(r));
  EXPECT_EQ(r.SchemaUsed(), "");
}

}  // namespace
}  // namespace lorvik
