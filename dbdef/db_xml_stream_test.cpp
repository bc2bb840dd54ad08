// Packed definitions are read streamed (rows kept aside, decoded); the tables they build must be
// those of the same definition parsed whole, value for value.
#include "core/base64.h"
#include "dbdef/db_xml_stream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/table_names.h"
#include "dbdef/db_xml.h"
#include "dbdef/packed_definition.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik {
namespace {

using dac::testing::TempDb;

std::string RowAttr(int col, const std::string& text) { return " c" + std::to_string(col) + "=\"" + Base64Encode(text) + "\""; }

// Tables with rows in every awkward form: references and line breaks inside Base64, quotes of
// both kinds, empty against blank against absent, non-ASCII, number and date texts, repeated
// and foreign attributes, "<ROW></ROW>", and look-alike ROWS in a comment and a CDATA section.
const std::string kAwkward =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DB dbType=\"DATA\">\n<TABLES>\n"
    "<VALS><FIELDS>"
    "<ID dataType=\"3\" fieldType=\"Integer\" notnull=\"1\"/>"
    "<T dataType=\"24\" fieldType=\"WideString\" size=\"100\"/>"
    "<F dataType=\"6\" fieldType=\"Float\"/>"
    "<D dataType=\"11\" fieldType=\"DateTime\"/>"
    "<S dataType=\"2\" fieldType=\"SmallInt\"/>"
    "<BOOL dataType=\"5\" fieldType=\"Boolean\"/>"
    "<W dataType=\"24\" fieldType=\"WideString\" size=\"20\"/>"
    "<G dataType=\"35\" fieldType=\"Guid\" size=\"38\"/>"
    "<B dataType=\"15\" fieldType=\"Blob\"/>"
    "</FIELDS><INDEXES><PK_VALS fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES>\n"
    "<!-- <ROWS><ROW c0=\"" + Base64Encode("99") + "\"/></ROWS> -->\n"
    "<ROWS>\n"
    "\t<ROW" + RowAttr(0, "1") + RowAttr(1, "Grüße 日本 \xF0\x9F\x98\x80") + RowAttr(2, "3.14159") + RowAttr(3, "45000.75") +
    RowAttr(4, "+12") + RowAttr(5, "True") + RowAttr(6, "plain") + RowAttr(7, "{0a1b2c3d-0000-4000-8000-00000000abcd}") +
    RowAttr(8, "AB") + "/>\n"
    // "ZW50aXR5" is "entity"; written with character references.
    "\t<ROW" + RowAttr(0, "2") + " c1=\"&#90;W50&#x61;XR5\"" + RowAttr(2, "1E15") + RowAttr(3, "-1.5") + RowAttr(4, " 7 ") +
    RowAttr(5, "false") + " c6=\" \"" + RowAttr(7, "no guid") + " />\n"
    "\t<ROW" + RowAttr(0, "3") + " c1='ZW50\r\naXR5'" + RowAttr(2, "1e-5") + RowAttr(3, "0") + " c5=\"\"" +
    RowAttr(2, "abc") + " c6=\"ZW&#13;&#10;50aXR5\"/>\n"
    "\t<ROW" + RowAttr(6, "first") + " x=\"1\" c06=\"" + Base64Encode("padded") + "\"" + RowAttr(0, "4") + RowAttr(99, "beyond") +
    RowAttr(6, "second") + RowAttr(2, "abc") + RowAttr(4, "abc") + ">\n\t</ROW >\n"
    "</ROWS>\n</VALS>\n"
    "<BAD><FIELDS><ID dataType=\"3\" fieldType=\"Integer\"/><T dataType=\"24\" fieldType=\"WideString\" "
    "size=\"10\"/></FIELDS><INDEXES/><ROWS><ROW" + RowAttr(0, "1") + "/><ROW" + RowAttr(0, "2") +
    " c1=\"AB&lt;\"/></ROWS></BAD>\n"
    "<EMPTY><FIELDS><ID dataType=\"3\" fieldType=\"Integer\"/></FIELDS><ROWS/></EMPTY>\n"
    "<BLANK><FIELDS><ID dataType=\"3\" fieldType=\"Integer\"/></FIELDS><ROWS>\n</ROWS></BLANK>\n"
    "<NOROWS><FIELDS><ID dataType=\"3\" fieldType=\"Integer\"/></FIELDS></NOROWS>\n"
    "</TABLES>\n"
    "<NOTE><![CDATA[ <ROWS><ROW c0=\"x\"/></ROWS> ]]></NOTE>\n"
    "<FUNCPROCS><ROWS proc_type=\"PROCEDURE\"><P1 acc=\"x\"/></ROWS></FUNCPROCS>\n"
    "</DB>\n";

struct LoadOutcome {
  std::vector<int> results;
  std::vector<std::string> log;
  std::map<std::string, std::vector<dac::Row>> tables;
  bool rows_in_document = false;
};

// Builds every table of the definition, parsed whole (LoadXML) or read packed, and reads them back.
LoadOutcome BuildTables(const std::string& xml, bool packed) {
  LoadOutcome out;
  TempDb db;
  auto conn = db.Open();
  TDB_XML x(conn.get(), {}, "DATA");
  x.LogMemo = &out.log;
  if (packed) {
    EXPECT_EQ(x.LoadPacked(PackDefinition(xml), true), 0);
  } else {
    EXPECT_TRUE(x.LoadXML(xml, true));
  }
  out.rows_in_document =
      x.Document().document_element().child("TABLES").child("VALS").child("ROWS").child("ROW") != nullptr;
  TTableName names;
  x.TableNames(&names);
  for (const auto& e : names) {
    TFKMemTab* tab = nullptr;
    out.results.push_back(x.LoadTable(e->Entry(), tab, true, false, true));
    dac::Query q(conn.get());
    q.SetSQL("SELECT * FROM " + e->Entry());
    q.Open();
    auto& rows = out.tables[e->Entry()];
    for (q.First(); !q.Eof(); q.Next()) rows.push_back(q.CurrentRow());
  }
  return out;
}

void ExpectSameLoad(const LoadOutcome& whole, const LoadOutcome& streamed, const std::string& label) {
  EXPECT_EQ(streamed.results, whole.results) << label;
  EXPECT_EQ(streamed.log, whole.log) << label;
  ASSERT_EQ(streamed.tables.size(), whole.tables.size()) << label;
  for (const auto& [name, rows] : whole.tables) {
    const auto& other = streamed.tables.at(name);
    ASSERT_EQ(other.size(), rows.size()) << label << " " << name;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(other[r].size(), rows[r].size()) << label << " " << name;
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        EXPECT_TRUE(other[r][c] == rows[r][c] && other[r][c].type() == rows[r][c].type())
            << label << " " << name << " row " << r << " column " << c;
    }
  }
}

TEST(DbXmlStreamed, TablesMatchTheWholeParseValueForValue) {
  const LoadOutcome whole = BuildTables(kAwkward, false);
  const LoadOutcome streamed = BuildTables(kAwkward, true);
  EXPECT_FALSE(streamed.rows_in_document);  // read the streamed way
  ExpectSameLoad(whole, streamed, "awkward");

  // The fixture does reach the cases it is about.
  const auto& vals = whole.tables.at("VALS");
  ASSERT_EQ(vals.size(), 4u);
  EXPECT_EQ(vals[0][1].AsString(), "Grüße 日本 \xF0\x9F\x98\x80");
  EXPECT_EQ(vals[1][1].AsString(), "entity");
  EXPECT_EQ(vals[2][1].AsString(), "entity");
  EXPECT_EQ(vals[2][6].AsString(), "entity");
  EXPECT_FALSE(vals[1][6].IsNull());  // blank: an empty text
  EXPECT_EQ(vals[1][6].AsString(), "");
  EXPECT_TRUE(vals[2][5].IsNull());  // empty: NULL
  EXPECT_EQ(vals[3][6].AsString(), "first");
  EXPECT_EQ(whole.tables.at("BAD").size(), 0u);
  ASSERT_EQ(whole.log.size(), 1u);
  EXPECT_NE(whole.log[0].find("row 2, column T: value is not valid Base64"), std::string::npos);
}

TEST(DbXmlStreamed, WhatTheReaderDoesNotTakeIsReadWhole) {
  struct Case {
    const char* label;
    std::string from, to;
  } cases[] = {
      {"comment among rows", "<ROWS>\n\t<ROW", "<ROWS>\n<!-- c -->\t<ROW"},
      {"text among rows", "<ROWS>\n\t<ROW", "<ROWS>\nx\t<ROW"},
      {"other element among rows", "<ROWS>\n\t<ROW", "<ROWS>\n<R/>\t<ROW"},
      {"document type", "<DB dbType", "<!DOCTYPE DB>\n<DB dbType"},
  };
  for (const auto& c : cases) {
    std::string xml = kAwkward;
    xml.replace(xml.find(c.from), c.from.size(), c.to);
    const LoadOutcome whole = BuildTables(xml, false);
    const LoadOutcome streamed = BuildTables(xml, true);
    EXPECT_TRUE(streamed.rows_in_document) << c.label;
    ExpectSameLoad(whole, streamed, c.label);
  }
}

TEST(DbXmlStreamed, RowsTheParserRefusesFailTheLoadAsBefore) {
  struct Case {
    const char* label;
    std::string from, to;
  } cases[] = {
      {"NUL in an attribute that is not used", " x=\"1\"", std::string(" x=\"1\0\"", 7)},
      {"end tag of a row misspelt", "</ROW >", "<.ROW >"},
      {"end tag of a row with another name", "</ROW >", "</RO >"},
      {"rows section not closed", "</ROWS>\n</VALS>", "</VALS>"},
  };
  TempDb db;
  auto conn = db.Open();
  for (const auto& c : cases) {
    std::string xml = kAwkward;
    xml.replace(xml.find(c.from), c.from.size(), c.to);
    TDB_XML x(conn.get(), {}, "DATA");
    EXPECT_EQ(x.LoadPacked(PackDefinition(xml), true), -3) << c.label;
    EXPECT_NE(x.LastError().find("errorcode : "), std::string::npos) << c.label;
  }
}

TEST(DbXmlStreamed, OnlyTableRowSectionsAreTakenFromTheDocument) {
  TempDb db;
  auto conn = db.Open();
  TDB_XML x(conn.get(), {}, "DATA");
  ASSERT_EQ(x.LoadPacked(PackDefinition(kAwkward), true), 0);
  pugi::xml_node root = x.Document().document_element();
  EXPECT_FALSE(root.child("TABLES").child("VALS").child("ROWS").first_child());
  EXPECT_TRUE(root.child("TABLES").child("VALS").child("INDEXES").child("PK_VALS"));
  EXPECT_STREQ(root.child("FUNCPROCS").child("ROWS").child("P1").attribute("acc").value(), "x");
  EXPECT_NE(std::string(root.child("NOTE").child_value()).find("<ROWS>"), std::string::npos);
}

TEST(DbXmlStreamed, SectionsKeepTheirRowsInOrder) {
  // Two sections sharing the row store; a row larger than a block of it between ordinary ones.
  std::string xml = "<DB dbType=\"DATA\"><TABLES><T><ROWS>";
  const int kRows = 20000;
  auto add_rows = [&](int from) {
    for (int i = from; i < from + kRows; ++i)
      xml += "<ROW" + RowAttr(0, std::to_string(i)) + RowAttr(1, "text " + std::to_string(i)) + "/>";
  };
  add_rows(0);
  const std::string big(9 << 20, 'x');
  xml += "<ROW" + RowAttr(1, big) + "/>";
  add_rows(kRows);
  xml += "</ROWS></T><U><ROWS>";
  add_rows(2 * kRows);
  xml += "</ROWS></U></TABLES></DB>";
  StreamedDefinition def;
  ASSERT_TRUE(ReadDefinitionStreamed(PackDefinition(xml), def));
  EXPECT_EQ(def.skeleton, "<DB dbType=\"DATA\"><TABLES><T><ROWS></ROWS></T><U><ROWS></ROWS></U></TABLES></DB>");
  ASSERT_EQ(def.sections.size(), 2u);
  ASSERT_EQ(def.sections[0].count(), 2 * kRows + 1);
  ASSERT_EQ(def.sections[1].count(), kRows);
  std::vector<RowCell> cells(2);
  auto expect_rows = [&](StreamedRows::Cursor& cursor, int from) {
    for (int i = from; i < from + kRows; ++i) {
      ASSERT_TRUE(cursor.Next(cells));
      ASSERT_EQ(cells[0].bytes, std::to_string(i));
      ASSERT_EQ(cells[1].bytes, "text " + std::to_string(i));
    }
  };
  StreamedRows::Cursor first(def.sections[0]);
  expect_rows(first, 0);
  ASSERT_TRUE(first.Next(cells));
  EXPECT_TRUE(cells[0].null);
  EXPECT_EQ(cells[1].bytes, big);
  expect_rows(first, kRows);
  EXPECT_FALSE(first.Next(cells));
  StreamedRows::Cursor second(def.sections[1]);
  expect_rows(second, 2 * kRows);
  EXPECT_FALSE(second.Next(cells));
  // A broken or cut stream is left to the whole reading, which reports it.
  std::string packed = PackDefinition(xml);
  EXPECT_FALSE(ReadDefinitionStreamed(packed.substr(0, packed.size() / 2), def));
  EXPECT_FALSE(ReadDefinitionStreamed(packed + "AAAA", def));
}

}  // namespace
}  // namespace lorvik
