// The definition writer: a live database written as a packed definition and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/base64.h"
#include "db/table_names.h"
#include "dbdef/db_xml.h"
#include "dbdef/db_xml_values.h"
#include "dbdef/definition_names.h"
#include "dbdef/definition_tool.h"
#include "dbdef/packed_definition.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/testing/test_db.h"
#include "platform/xml/xml_document.h"

namespace lorvik {
namespace {

using dac::testing::TempDb;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

pugi::xml_node Unpacked(pugi::xml_document& doc, const std::string& file) {
  std::string xml;
  EXPECT_TRUE(UnpackDefinition(Slurp(file), xml));
  EXPECT_TRUE(ParseXml(doc, xml));
  return doc.child("DB");
}

TEST(DefinitionWriter, WritesTablesRowsAndReadsThemBack) {
  TempDb src;
  auto conn = src.Open();
  conn->ExecSQL("CREATE TABLE PARTS (ID INTEGER NOT NULL, NAME TEXT(40), MEASURED DATETIME, VAL DOUBLE)");
  conn->ExecSQL("ALTER TABLE PARTS ADD CONSTRAINT PK_PARTS PRIMARY KEY (ID)");
  conn->ExecSQL("CREATE INDEX PARTS_NAME ON PARTS (NAME)");
  conn->ExecSQL("INSERT INTO PARTS (ID, NAME, MEASURED, VAL) VALUES (1, 'Welle', #2018/02/01 12:00:00#, 0.5)");
  conn->ExecSQL("INSERT INTO PARTS (ID, NAME) VALUES (2, NULL)");
  for (const char* t : {"A_intern", "KEY_MEASURED_QUANTITY", "B_INTERN"})
    conn->ExecSQL(std::string("CREATE TABLE ") + t + " (X INTEGER)");

  std::string file = src.dir() + "/DATA.def";
  TDB_XML w(conn.get(), {}, "DATA");
  w.DefinitionFileName = file;
  w.SaveToFile();
  std::string packed = Slurp(file);
  EXPECT_EQ(packed.find("\r\n"), 76u);  // the packed line layout

  pugi::xml_document doc;
  pugi::xml_node tables = Unpacked(doc, file).child("TABLES");
  EXPECT_FALSE(tables.child("A_INTERN"));
  EXPECT_FALSE(tables.child("KEY_MEASURED_QUANTITY"));
  EXPECT_TRUE(tables.child("B_INTERN"));  // the exclusion is case-sensitive
  pugi::xml_node parts = tables.child("PARTS");
  ASSERT_TRUE(parts);
  EXPECT_STREQ(parts.child("FIELDS").child("NAME").attribute("fieldType").value(), "WideString");
  EXPECT_STREQ(parts.child("FIELDS").child("NAME").attribute("size").value(), "40");
  EXPECT_STREQ(parts.child("FIELDS").child("ID").attribute("notnull").value(), "1");
  EXPECT_STREQ(parts.child("INDEXES").child("PARTS_NAME").attribute("fields").value(), "NAME");
  pugi::xml_node row = parts.child("ROWS").child("ROW");
  std::string measured;
  EXPECT_TRUE(Base64Decode(row.attribute("c2").value(), measured, Base64Padding::kRequired));
  EXPECT_EQ(measured, "43132.5");
  std::string val;
  EXPECT_TRUE(Base64Decode(row.attribute("c3").value(), val, Base64Padding::kRequired));
  EXPECT_EQ(val, "0.5");
  EXPECT_FALSE(row.next_sibling("ROW").attribute("c1"));  // NULL is left out

  TempDb dst;
  auto dconn = dst.Open();
  TDB_XML r(dconn.get(), {}, "DATA");
  r.DefinitionFileName = file;
  ASSERT_EQ(r.LoadFromFile(true, true), 0) << r.LastError();
  dac::Query q(dconn.get());
  q.SetSQL("SELECT ID, NAME, MEASURED, VAL FROM PARTS ORDER BY ID");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.Fields(1).AsString(), "Welle");
  EXPECT_DOUBLE_EQ(q.Fields(2).AsDateTime().days, 43132.5);
  q.Next();
  EXPECT_TRUE(q.Fields(1).IsNull());
}

// A table, column or index whose name holds a blank, a bracket, a quote or a letter beyond ASCII
// is written as the database holds it, to a file that reads back; the writer never leaves a file
// the reader refuses. Made from the file, a column is named as every road names it (a blank as
// "_", an umlaut as its pair), so a column made so reads back as it is. The controls: plain names.
TEST(DefinitionWriter, NamesBeyondPlainWordsReadBack) {
  const struct {
    std::string table, column, made;
  } rows[] = {
      {"TEIL", "CTEIL", "CTEIL"},  // control
      {"TEIL", "AENDERUNG", "AENDERUNG"},  // control
      {"T\xC3\x84IL", "CT\xC3\x84IL", "CTAEIL"},
      {"TE IL", "CTE IL", "CTE_IL"},
      {"TE]IL", "CTE]IL", "CTE]IL"},
      {"TE'IL", "CTE'IL", "CTE'IL"},
      {"TE\"IL", "CTE\"IL", "CTE\"IL"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.table + " " + r.column);
    TempDb src;
    auto conn = src.Open();
    const auto q = [](const std::string& n) { return dac::QuoteSqlName(n, dac::NameQuote::kBrackets); };
    conn->ExecSQL("CREATE TABLE " + q(r.table) + " (ID INTEGER NOT NULL, " + q(r.column) + " TEXT(20))");
    conn->ExecSQL("CREATE INDEX " + q("IX" + r.table) + " ON " + q(r.table) + " (" + q(r.column) + ")");
    const std::string file = src.dir() + "/DATA.def";
    TDB_XML w(conn.get(), {}, "DATA");
    w.DefinitionFileName = file;
    w.SaveToFile();
    pugi::xml_document doc;
    const pugi::xml_node table = DefinitionChild(Unpacked(doc, file).child("TABLES"), r.table);
    EXPECT_TRUE(DefinitionChild(table.child("FIELDS"), r.column));
    EXPECT_EQ(std::string(DefinitionChild(table.child("INDEXES"), "IX" + r.table).attribute("fields").value()), r.column);
    TempDb dest;
    auto destConn = dest.Open();
    TDB_XML rd(destConn.get(), {}, "DATA");
    rd.DefinitionFileName = file;
    ASSERT_EQ(rd.LoadFromFile(true, true), 0) << rd.LastError();
    EXPECT_NO_THROW(destConn->ExecSQL("INSERT INTO " + q(r.table) + " (ID, " + q(r.made) + ") VALUES (1, 'a')"));
  }
}

// How the file holds a name: a valid element name is the element, as files have always held it
// (the controls); any other name is a stand-in element's "name" attribute. A name the file could
// not give back (a control character) stops the writer before any file is written.
TEST(DefinitionWriter, NameThatIsNoElementNameIsHeldInAnAttribute) {
  const struct {
    std::string name;
    const char* element;  // nullptr: the writer refuses
  } rows[] = {
      {"TEIL", "TEIL"}, {"T\xC3\x84IL", "T\xC3\x84IL"}, {"TE_IL.2", "TE_IL.2"},
      {"TE IL", "_NAMED"}, {"2TEIL", "_NAMED"}, {"TE'IL", "_NAMED"}, {"TE\tIL", nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDb src;
    auto conn = src.Open();
    conn->ExecSQL("CREATE TABLE " + dac::QuoteSqlName(r.name, dac::NameQuote::kBrackets) + " (ID INTEGER)");
    const std::string file = src.dir() + "/DATA.def";
    TDB_XML w(conn.get(), {}, "DATA");
    w.DefinitionFileName = file;
    if (!r.element) {
      try {
        w.SaveToFile();
        ADD_FAILURE() << "no error";
      } catch (const dac::DacError& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + r.name + "\""), std::string::npos) << e.what();
      }
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    w.SaveToFile();
    pugi::xml_document doc;
    const pugi::xml_node table = Unpacked(doc, file).child("TABLES").first_child();
    EXPECT_STREQ(table.name(), r.element);
    EXPECT_EQ(table.attribute("name").value(), std::string(r.element) == "_NAMED" ? r.name : "");
    EXPECT_FALSE(table.next_sibling());
  }
}

TEST(DefinitionWriter, AutoIncStaysAndRowsAreRewrittenNotAppended) {
  TempDb src;
  auto conn = src.Open();
  conn->ExecSQL("CREATE TABLE T (ID INTEGER NOT NULL, N TEXT(10))");
  conn->ExecSQL("INSERT INTO T (ID, N) VALUES (1, 'a')");
  std::string file = src.dir() + "/def";
  {
    pugi::xml_document doc;
    ASSERT_TRUE(ParseXml(doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"CONFIG\"><TABLES><T><FIELDS>"
                              "<ID dataType=\"14\" fieldType=\"AutoInc\"/></FIELDS></T></TABLES></DB>"));
    std::ofstream(file, std::ios::binary) << PackDefinition(SaveXml(doc, false));
  }
  for (int run = 0; run < 2; ++run) {
    TDB_XML w(conn.get(), {}, "CONFIG");
    w.DefinitionFileName = file;
    w.SaveToFile();
  }
  pugi::xml_document doc;
  pugi::xml_node t = Unpacked(doc, file).child("TABLES").child("T");
  EXPECT_STREQ(t.child("FIELDS").child("ID").attribute("fieldType").value(), "AutoInc");
  EXPECT_STREQ(t.child("FIELDS").child("ID").attribute("dataType").value(), "14");
  int rows = 0;
  for (auto r : t.child("ROWS").children("ROW")) (void)r, ++rows;
  EXPECT_EQ(rows, 1);
}

TEST(DefinitionWriter, IndexNameUsedTwiceStopsTheWriter) {
  TempDb src;
  auto conn = src.Open();
  conn->ExecSQL("CREATE TABLE T1 (A INTEGER)");
  conn->ExecSQL("CREATE TABLE T2 (A INTEGER)");
  conn->ExecSQL("CREATE INDEX IX_A ON T1 (A)");
  conn->ExecSQL("ALTER TABLE T2 ADD CONSTRAINT ix_a PRIMARY KEY (A)");  // same name, other table
  std::string file = src.dir() + "/def";
  TDB_XML w(conn.get(), {}, "DATA");
  w.DefinitionFileName = file;
  EXPECT_THROW(w.SaveToFile(), dac::DacError);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A definition file whose text stops inside a tag is refused with the file's name; the file
// is kept as it was.
TEST(DefinitionWriter, FileEndingInsideATagIsRefused) {
  TempDb src;
  auto conn = src.Open();
  conn->ExecSQL("CREATE TABLE T1 (A INTEGER)");
  std::string file = src.dir() + "/def";
  const std::string packed = PackDefinition("<a b");
  std::ofstream(file, std::ios::binary) << packed;
  TDB_XML w(conn.get(), {}, "DATA");
  w.DefinitionFileName = file;
  try {
    w.SaveToFile();
    ADD_FAILURE() << "no error";
  } catch (const dac::DacError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
  }
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), packed);
}

TEST(DefinitionWriter, DiffLogLines) {
  TempDb db;
  auto conn = db.Open();
  TDB_XML w(conn.get(), {}, "DATA");
  w.DiffLogFileName = db.dir() + "/diff.txt";
  w.write_to_diff_log("TEIL", "TENEU", "", "WideString", "", "40");
  w.write_to_diff_log("TEIL", "TEBEM", "WideMemo", "WideString", "0", "255");
  w.write_to_diff_log("TEIL", "TETEILNR", "WideString", "WideString", "40", "50");
  w.write_to_diff_log("TEIL", "TEGLEICH", "Integer", "Integer", "0", "0");
  EXPECT_EQ(Slurp(w.DiffLogFileName),
            "NEW FIELD : TAB : TEIL FIELD : TENEU\r\n"
            "FIELDTYPE DIFFER : TAB : TEIL FIELD : TEBEM ( WideMemo <> WideString )\r\n"
            "FIELDLENGTH DIFFER : TAB : TEIL FIELD : TETEILNR --> WideString ( 40 <> 50 )\r\n");
  // A link in the log's place is not followed: its target keeps what it held.
  const std::string victim = db.dir() + "/victim.txt";
  { std::ofstream(victim, std::ios::binary) << "mine"; }
  std::filesystem::create_symlink(victim, db.dir() + "/linked.txt");
  w.DiffLogFileName = db.dir() + "/linked.txt";
  w.write_to_diff_log("TEIL", "TENEU", "", "WideString", "", "40");
  EXPECT_EQ(Slurp(victim), "mine");
}

TEST(DefinitionTool, PackUnpackAndWriteSource) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE CACHE_RAWDATA (CA_KEY TEXT(100) NOT NULL, CA_VALUE LONGBINARY)");
  std::ostringstream out, err;
  std::string src = db.dir() + "/CACHE.xml", packed = db.dir() + "/CACHE.def", back = db.dir() + "/back.xml";
  ASSERT_EQ(RunDefinitionTool({"source", db.ConnectionString(), "CACHE", src}, out, err), 0) << err.str();
  std::string xml = Slurp(src);
  EXPECT_NE(xml.find("\n\t\t<CACHE_RAWDATA>\n"), std::string::npos);
  ASSERT_EQ(RunDefinitionTool({"pack", src, packed}, out, err), 0) << err.str();
  ASSERT_EQ(RunDefinitionTool({"unpack", packed, back}, out, err), 0) << err.str();
  EXPECT_EQ(Slurp(back), xml);
  EXPECT_EQ(RunDefinitionTool({"unpack", src, back}, out, err), 1);  // not packed
  EXPECT_EQ(RunDefinitionTool({"frobnicate"}, out, err), 2);
  std::ostringstream err2;
  EXPECT_EQ(RunDefinitionTool({"write", "DriverID=MSSQL;Server=nowhere;Password=geheim", "DATA", packed}, out, err2), 1);
  EXPECT_EQ(err2.str().find("geheim"), std::string::npos);
}

}  // namespace
}  // namespace lorvik
