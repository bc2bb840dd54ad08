// Definitions built into real and recorded databases: tables, rows, constraints, sequences.
#include "core/base64.h"
#include "dbdef/db_xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/passwords.h"
#include "db/table_names.h"
#include "dbdef/builtin_definitions.h"
#include "dbdef/db_xml_values.h"
#include "dbdef/packed_definition.h"
#include "dbdef/testing/created_db.h"
#include "platform/dac/meta_info.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik {
namespace {

using dac::testing::TempDb;

std::string B64(const std::string& s) { return Base64Encode(s); }

// Builds every table of a kind the way database creation does: tables with rows, then
// constraints, then procedures and sequences. Returns the OR of the results.
int CreateAll(TDB_XML& x) {
  const int rc = testing::MakeTablesThenKeys(x);
  x.DoGlobal(true);
  return rc;
}

int64_t Scalar(dac::Connection& c, const std::string& sql) { return c.ExecSQLScalar(sql).AsInt64(); }

TEST(DbXmlEmbedded, EveryKindCreatesItsTables) {
  struct Case {
    const char* kind;
    std::size_t tables;
  } cases[] = {{"TEXT", 26}, {"CONFIG", 32}, {"DATA", 255}, {"MONITORING", 12}, {"CACHE", 1}};
  for (const auto& c : cases) {
    TempDb db;
    auto conn = db.Open();
    std::vector<std::string> log;
    TDB_XML x(conn.get(), {}, c.kind);
    x.LogMemo = &log;
    ASSERT_EQ(x.LoadFromRes(true), 0) << c.kind;
    EXPECT_EQ(CreateAll(x), 0) << c.kind << ": " << (log.empty() ? "" : log.front());
    EXPECT_TRUE(log.empty()) << c.kind << ": " << log.front();
    EXPECT_EQ(conn->GetTableNames({}, 1u << dac::tkTable).size(), c.tables) << c.kind;
  }
}

TEST(DbXmlEmbedded, StartingRowsUsersAndPasswords) {
  TempDb db;
  auto conn = db.Open();
  TDB_XML text(conn.get(), {}, "TEXT");
  ASSERT_EQ(text.LoadFromRes(true), 0);
  TFKMemTab* tab = nullptr;
  ASSERT_EQ(text.LoadTable("TXTAVAIL", tab, true, true, true), 0);
  EXPECT_EQ(Scalar(*conn, "SELECT COUNT(*) FROM TXTAVAIL"), 28);
  EXPECT_EQ(conn->ExecSQLScalar("SELECT TABLENAME FROM TXTAVAIL WHERE INTKEY = -2").AsString(), "Changed");
  EXPECT_TRUE(conn->ExecSQLScalar("SELECT CODEPAGE FROM TXTAVAIL WHERE INTKEY = 999").IsNull());
  EXPECT_EQ(conn->ExecSQLScalar("SELECT EXTNAME FROM TXTAVAIL WHERE INTKEY = 7").AsString(), "Русский (Russian)");

  TDB_XML config(conn.get(), {}, "CONFIG");
  config.DefaultUserPassword = "Start#1";
  ASSERT_EQ(config.LoadFromRes(true), 0);
  ASSERT_EQ(config.LoadTable("LORVIK_USER", tab, true, true, true), 0);
  dac::Query q(conn.get());
  q.SetSQL("SELECT USERGUID, PASSWORD FROM LORVIK_USER ORDER BY USERNO");
  q.Open();
  std::set<std::string> guids;
  std::string expected_password;
  HashPassword("Start#1", expected_password);
  for (; !q.Eof(); q.Next()) {
    std::string guid = q.Fields(0).AsString();
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), '{');
    guids.insert(guid);
    EXPECT_EQ(q.Fields(1).AsString(), expected_password);
    EXPECT_TRUE(SamePassword(q.Fields(1).AsString(), "Start#1"));
  }
  EXPECT_EQ(guids.size(), 6u);
}

// A fixture of one table whose rows show every value form.
const std::string kValueFixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><VALS><FIELDS>"
    "<ID dataType=\"3\" fieldType=\"Integer\" notnull=\"1\"/>"
    "<D dataType=\"36\" fieldType=\"SQLTimeStamp\"/>"
    "<F dataType=\"6\" fieldType=\"Float\"/>"
    "<G dataType=\"35\" fieldType=\"Guid\" size=\"38\"/>"
    "<B dataType=\"15\" fieldType=\"Blob\"/>"
    "<T dataType=\"24\" fieldType=\"WideString\" size=\"20\"/>"
    "</FIELDS><INDEXES><PK_VALS fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/><ROWS>"
    "<ROW c0=\"" + B64("1") + "\" c1=\"" + B64("43132") + "\" c2=\"" + B64("-1.25") + "\" c3=\"" +
    B64("{0a1b2c3d-0000-4000-8000-00000000abcd}") + "\" c4=\"" + B64("\xE4\xBD\xA0\x41") + "\" c5=\"" +
    B64("Grüße") + "\"/>"
    "<ROW c0=\"" + B64("2") + "\" c1=\"" + B64("43132.5") + "\" c2=\"" + B64("x") + "\" c5=\"\"/>"
    "<ROW c5=\"" + B64("first") + "\" x=\"1\" c05=\"" + B64("padded") + "\" c0=\"" + B64("3") + "\" c9=\"" +
    B64("beyond") + "\" c5=\"" + B64("second") + "\"/>"
    "</ROWS></VALS></TABLES></DB>";

TEST(DbXmlEmbedded, RowValuesAreDecodedByFieldType) {
  TempDb db;
  auto conn = db.Open();
  TDB_XML x(conn.get(), {}, "DATA");
  std::vector<std::string> log;
  x.LogMemo = &log;
  ASSERT_TRUE(x.LoadXML(kValueFixture, true));
  TFKMemTab* tab = nullptr;
  ASSERT_EQ(x.LoadTable("VALS", tab, true, false, true), 0) << (log.empty() ? "" : log.front());
  dac::Query q(conn.get());
  q.SetSQL("SELECT ID, D, F, G, B, T FROM VALS ORDER BY ID");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 3);
  EXPECT_DOUBLE_EQ(q.Fields(1).AsDateTime().days, 43132);  // 2018-02-01
  int y, m, d, h, mi, s, ms;
  dac::DecodeDateTime(q.Fields(1).AsDateTime(), y, m, d, h, mi, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20180201);
  EXPECT_DOUBLE_EQ(q.Fields(2).AsFloat(), -1.25);
  EXPECT_EQ(q.Fields(3).AsString(), "{0A1B2C3D-0000-4000-8000-00000000ABCD}");
  EXPECT_EQ(q.Fields(4).value().AsBytes(), (dac::Bytes{0x60, 0x4F, 0x41, 0x00}));  // UTF-16LE of the text
  EXPECT_EQ(q.Fields(5).AsString(), "Grüße");
  q.Next();
  EXPECT_EQ(q.Fields(1).AsDateTime().days, 43132.5);
  EXPECT_DOUBLE_EQ(q.Fields(2).AsFloat(), 0);  // a text that is no number gives 0
  EXPECT_TRUE(q.Fields(3).IsNull());            // absent attribute
  EXPECT_TRUE(q.Fields(5).IsNull());            // empty attribute
  // Attributes in any order; other names ("x", "c05", a column past the last) are passed over,
  // and of a repeated one the first counts.
  q.Next();
  EXPECT_EQ(q.Fields(0).AsInteger(), 3);
  EXPECT_TRUE(q.Fields(1).IsNull());
  EXPECT_TRUE(q.Fields(4).IsNull());
  EXPECT_EQ(q.Fields(5).AsString(), "first");
}

TEST(DbXmlEmbedded, ExistingTableGetsNoRowsAndNoSecondCreation) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE TXTAVAIL (INTKEY SMALLINT, TABLENAME VARCHAR(50))");
  TDB_XML x(conn.get(), {}, "TEXT");
  std::vector<std::string> log;
  x.LogMemo = &log;
  ASSERT_EQ(x.LoadFromRes(true), 0);
  TFKMemTab* tab = nullptr;
  EXPECT_EQ(x.LoadTable("TXTAVAIL", tab, true, true, true), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Scalar(*conn, "SELECT COUNT(*) FROM TXTAVAIL"), 0);
  EXPECT_EQ(conn->GetFieldNames("TXTAVAIL").size(), 2u);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->Definition.fields.size(), 7u);  // the definition's shape is still loaded
}

// Listed in upper case, and found again by that name: the table is made as listed.
TEST(DbXmlEmbedded, NameNotInUpperCaseIsListedAndCreated) {
  TempDb db;
  auto conn = db.Open();
  TDB_XML x(conn.get(), {}, "CACHE");
  ASSERT_TRUE(x.LoadXML("<DB dbType=\"CACHE\"><TABLES><Lower><FIELDS><A dataType=\"3\"/></FIELDS><INDEXES/></Lower>"
                        "</TABLES></DB>",
                        true));
  TTableName names;
  x.TableNames(&names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(names[0].Entry(), "LOWER");
  EXPECT_EQ(names[0].TableType(), "TABLE");
  TFKMemTab* tab = nullptr;
  EXPECT_EQ(x.LoadTable(names[0].Entry(), tab, true, false, true), 0);
  EXPECT_EQ(x.DoFKList(names[0].Entry(), true, nullptr), 0);
  EXPECT_EQ(conn->GetTableNames(), (std::vector<std::string>{"LOWER"}));
}

TEST(DbXmlEmbedded, BrokenDefinitionIsReportedNotSkipped) {
  TempDb db;
  auto conn = db.Open();
  TDB_XML x(conn.get(), {}, "DATA");
  std::vector<std::string> log;
  x.LogMemo = &log;
  EXPECT_EQ(x.LoadPacked(PackDefinition("<DB dbType=\"DATA\">\n<TABLES>\n<T></X>\n</DB>"), true), -3);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("errorcode : "), std::string::npos);
  EXPECT_NE(log[0].find("\r\nline : 3\r\n"), std::string::npos);
  EXPECT_EQ(x.LastError(), log[0]);
  EXPECT_EQ(x.LoadPacked("not*packed", true), -2);
  EXPECT_EQ(log.size(), 2u);
  for (const char* cut : {"<a b", "<DB dbType=\"DATA\"><TABLES><T a=\"", "<"}) {
    EXPECT_EQ(x.LoadPacked(PackDefinition(cut), true), -3) << cut;
    EXPECT_NE(x.LastError().find("errorcode : "), std::string::npos) << cut;
  }
  log.clear();
  TDB_XML none(conn.get(), {}, "NOSUCHKIND");
  EXPECT_EQ(none.LoadFromRes(true), -1);
  TTableName names;
  none.TableNames(&names);
  EXPECT_EQ(names.Count(), 0);
}

TEST(DbXmlEmbedded, SchemaTablesDescribeTheTableLoadedLast) {
  TempDb db;
  auto conn = db.Open();
  TDB_XML x(conn.get(), {}, "DATA");
  ASSERT_EQ(x.LoadFromRes(false), 0);
  TFKMemTab* tab = nullptr;
  ASSERT_EQ(x.LoadTable("WERTEVAR", tab, false, false, true), 0);
  dac::MemTable* f = x.Getschema(4, "WERTEVAR");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->RecordCount(), 21);
  EXPECT_EQ(f->FieldByName("COLUMN_NAME").AsString(), "WVTEIL");
  EXPECT_EQ(f->FieldByName("COLUMN_ATTRIBUTES").AsInt64() & dac::caAllowNull, 0);  // required
  dac::MemTable* k = x.Getschema(5, "WERTEVAR", "INDEX_TYPE=1");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->RecordCount(), 1);
  EXPECT_EQ(k->FieldByName("INDEX_NAME").AsString(), "WVTMW");
  EXPECT_EQ(x.Getschema(6, "WERTEVAR", "INDEX_NAME='WVTMW'")->RecordCount(), 3);
  EXPECT_EQ(x.Getschema(7, "WERTEVAR"), nullptr);
}

TEST(DbXmlEmbedded, AccessGetsNoConstraints) {
  TempDb db;
  auto conn = db.Open();
  TDB_XML x(conn.get(), {}, "DATA");
  ASSERT_EQ(x.LoadFromRes(true), 0);
  TFKMemTab* tab = nullptr;
  ASSERT_EQ(x.LoadTable("TEIL", tab, true, false, true), 0);
  ASSERT_EQ(x.LoadTable("MERKMAL", tab, true, false, true), 0);
  std::vector<std::string> script;
  EXPECT_EQ(x.DoFKList("MERKMAL", true, &script), 0);
  EXPECT_TRUE(script.empty());
  dac::MetaInfoRequest req;
  req.kind = dac::mkForeignKeys;
  req.base_object = "MERKMAL";
  EXPECT_EQ(conn->GetMetaInfo(req)->RecordCount(), 0);
}

}  // namespace
}  // namespace lorvik
