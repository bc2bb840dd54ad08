// The table copy object on embedded databases: the forms a side can be named in, the lock,
// the column map and the meta-information read from the definition.
#include "dbdef/db_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "db/database_rec.h"
#include "db/db_connection.h"
#include "db/ddl_oracle.h"
#include "dbdef/db_xml.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;
using dac::testing::TempDb;

std::unique_ptr<TDB_Copy> Open(const std::string& source, bool sourceFD, const std::string& dest, bool destFD,
                               bool& textOrConfig, TOperationType op = TOperationType::otActivateOnly,
                               bool lock = false) {
  return std::make_unique<TDB_Copy>(nullptr, nullptr, source, sourceFD, dest, destFD, op, false, lock, textOrConfig,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, false);
}

TEST(TableCopyObject, KindNameSourceSharesTheDestination) {
  TempDb db;
  bool textOrConfig = true;
  auto copy = Open("DATA", false, db.ConnectionString(), true, textOrConfig);
  ASSERT_NE(copy->DestConnection, nullptr);
  EXPECT_TRUE(copy->XML);
  EXPECT_EQ(copy->SourceConnection, copy->DestConnection);
  EXPECT_EQ(copy->SourceSchema, "");
  EXPECT_PRED2(dac::IsSystem, copy->Source_DB_Type, TDBSystem::kAccess);
  EXPECT_FALSE(textOrConfig);
  ASSERT_TRUE(copy->db_xml);
  EXPECT_FALSE(copy->db_xml->loaddata);
  // The definition's WERTEVAR has WV0005; the empty destination has no WERTEVAR at all.
  EXPECT_FALSE(copy->UseSourceEreig);
  EXPECT_TRUE(copy->UseDestEreig);

  auto text = Open("TEXT", false, db.ConnectionString(), true, textOrConfig);
  EXPECT_TRUE(textOrConfig);
  EXPECT_TRUE(text->db_xml->loaddata);
}

TEST(TableCopyObject, OracleTimeoutFlagIsSetForTheJobAndPutBack) {
  TempDb db;
  OraNativeTimeout = false;
  {
    bool textOrConfig = false;
    auto copy = Open("CACHE", false, db.ConnectionString(), true, textOrConfig);
    EXPECT_TRUE(OraNativeTimeout);
  }
  EXPECT_FALSE(OraNativeTimeout);
  OraNativeTimeout = true;
}

TEST(TableCopyObject, NamesOfASide) {
  TempDb db;
  const std::string udl = db.dir() + "/x.UDL";
  {
    std::ofstream f(udl);
    f << "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
      << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" << db.path() << "\r\n";
  }
  struct Case {
    std::string name;
    bool connected;
  } cases[] = {
      {db.path(), true},                                  // an existing .mdb
      {udl, true},                                        // a data-link file
      {db.dir() + "/x", true},                            // no extension: x.UDL
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db.path() + ";Persist Security Info=False", true},
      {db.dir() + "/missing.mdb", false},
      {db.dir() + "/missing.udl", false},
      {"data", false},  // no kind name (case matters): data.UDL, which is missing
      {db.dir() + "/x.txt", false},
  };
  for (const auto& c : cases) {
    bool textOrConfig = false;
    auto copy = Open(c.name, false, db.ConnectionString(), true, textOrConfig);
    EXPECT_FALSE(copy->XML) << c.name;
    EXPECT_EQ(copy->SourceConnection != nullptr, c.connected) << c.name;
    ASSERT_NE(copy->DestConnection, nullptr);
    if (c.connected) {
      EXPECT_PRED2(dac::IsSystem, copy->Source_DB_Type, TDBSystem::kAccess) << c.name;
    }
  }
}

TEST(TableCopyObject, LockOpensAnArchivedAccessSourceExclusively) {
  TempDb src, dst;
  bool textOrConfig = false;
  auto copy = Open(src.ConnectionString(), true, dst.ConnectionString(), true, textOrConfig, TOperationType::otCopy, true);
  EXPECT_FALSE(copy->SourceConnection->Params().Has("ODBCAdvanced"));
  auto arch = Open(src.ConnectionString(), true, dst.ConnectionString(), true, textOrConfig,
                   TOperationType::otArchivate, true);
  EXPECT_EQ(arch->SourceConnection->Params().Get("ODBCAdvanced"), "Exclusive=1;ExtendedAnsiSQL=1");
  EXPECT_TRUE(arch->SourceConnection->Connected());
  EXPECT_FALSE(arch->DestConnection->Params().Has("ODBCAdvanced"));
}

// Both sides report a lost connection to the program's receiver, as the creation's do; a failed
// destination still tells the caller whether the kind is TEXT or CONFIG, and why it failed.
TEST(TableCopyObject, ConnectionsReportToTheReceiverAndFailuresSayWhy) {
  TempDb src, dst;
  TConnTXTModulBasis receiver;
  steuer_B_rec_t steuer;
  system_rec_t sys;
  sys.P_steuer_rec = &steuer;
  sys.ConnTXTModul = &receiver;
  bool textOrConfig = false;
  {
    TDB_Copy copy(nullptr, &sys, src.ConnectionString(), true, dst.ConnectionString(), true,
                  TOperationType::otActivateOnly, false, false, textOrConfig, nullptr, nullptr, nullptr, nullptr,
                  nullptr, false);
    ASSERT_NE(copy.SourceConnection, nullptr);
    ASSERT_NE(copy.DestConnection, nullptr);
    EXPECT_EQ(copy.SourceConnection->ConnTXTModul, &receiver);
    EXPECT_EQ(copy.DestConnection->ConnTXTModul, &receiver);
  }
  for (const char* kind : {"CONFIG", "TEXT", "DATA"}) {
    SCOPED_TRACE(kind);
    textOrConfig = std::string(kind) == "DATA";
    std::vector<std::string> log;
    TDB_Copy copy(nullptr, &sys, kind, false, "/nonexistent/x.udl", false, TOperationType::otActivateOnly, false,
                  false, textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
    EXPECT_EQ(copy.DestConnection, nullptr);
    EXPECT_EQ(textOrConfig, std::string(kind) != "DATA");
    EXPECT_EQ(copy.ConnectionFailure(), "The file does not exist: /nonexistent/x.udl");
    EXPECT_EQ(log, std::vector<std::string>{"The file does not exist: /nonexistent/x.udl"});
  }
}

TEST(TableCopyObject, FirstConstructorTakesTheSessionAsSource) {
  TempDb src, dst;
  {
    auto c = src.Open();
    c->ExecSQL("CREATE TABLE WERTEVAR (WVTEIL INTEGER, WV0005 TEXT(30))");
  }
  DataBase_Rec_t session;
  session.pDBLORVIKConnection = std::make_unique<DADIREZOZAdavizerov>();
  session.pDBLORVIKConnection->SetConnectionString(src.ConnectionString());
  session.pDBLORVIKConnection->Open();
  session.DatabaseType = TDBSystem::kAccess;
  steuer_B_rec_t steuer;
  system_rec_t sys;
  sys.P_DataBase_Rec = &session;
  sys.P_steuer_rec = &steuer;
  steuer.meldungs_rec.process_b = true;
  {
    TDB_Copy copy(nullptr, &sys, dst.ConnectionString(), true, "ID1", TOperationType::otCopy, false, false, nullptr,
                  nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_TRUE(copy.Use_System_Rec_SourceConnect);
    EXPECT_EQ(copy.SourceConnection, session.pDBLORVIKConnection.get());
    EXPECT_EQ(copy.OrigDestConnectionFDConnID, "ID1");
    EXPECT_FALSE(copy.UseSourceEreig);
    EXPECT_TRUE(copy.UseDestEreig);
  }
  // The session's connection outlives the object; the message flag is as it was.
  EXPECT_TRUE(session.pDBLORVIKConnection->Connected());
  EXPECT_TRUE(steuer.meldungs_rec.process_b);
}

TEST(TableCopyObject, ColumnMapPairsByNameWithoutRegardToCase) {
  TempDb src, dst;
  src.Open()->ExecSQL("CREATE TABLE T (ID COUNTER, NAME TEXT(40), QTY INTEGER, ONLYSRC DOUBLE)");
  dst.Open()->ExecSQL("CREATE TABLE T (qty INTEGER, name TEXT(20), ID INTEGER, EXTRA TEXT(5))");
  bool textOrConfig = false;
  auto copy = Open(src.ConnectionString(), true, dst.ConnectionString(), true, textOrConfig);
  TFieldMap map;
  ASSERT_EQ(copy->BuildFieldMap("T", map, true, false), 0);
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map[0]->FieldName, "ID");
  EXPECT_TRUE(map[0]->SourceAutoInc);
  EXPECT_FALSE(map[0]->DestAutoInc);
  EXPECT_EQ(map[0]->DestPos, 2);
  EXPECT_EQ(map[1]->FieldName, "NAME");
  EXPECT_EQ(map[1]->SourcePos, 1);
  EXPECT_EQ(map[1]->DestPos, 1);
  EXPECT_EQ(map[1]->SourceLen, 40u);
  EXPECT_EQ(map[1]->DestLen, 20u);
  EXPECT_EQ(map[1]->FNCaseDiff, "");  // only a SQL Server destination reports the spelling
  EXPECT_EQ(map[2]->DestPos, 0);
  EXPECT_EQ(map[3]->DestPos, -1);
  EXPECT_EQ(map[3]->DestType, 0);

  TFieldMap common;
  ASSERT_EQ(copy->BuildFieldMap("T", common, false, false), 0);
  EXPECT_EQ(common.size(), 3u);
  TFieldMap sourceOnly;
  ASSERT_EQ(copy->BuildSourceFieldMap("T", sourceOnly), 0);
  ASSERT_EQ(sourceOnly.size(), 4u);
  EXPECT_EQ(sourceOnly[1]->DestPos, -1);
  EXPECT_EQ(FreeFieldMap(&sourceOnly), 0);
  EXPECT_TRUE(sourceOnly.empty());
  EXPECT_EQ(FreeFieldMap(nullptr), -1);
  EXPECT_EQ(copy->BuildFieldMap("NOSUCH", map, true, false), 0);
}

// The column map pairs names by the case rule's folding, as every case-blind compare of names does,
// not by ASCII letters alone: Oracle keeps a bare "épaisseur" as "ÉPAISSEUR".
TEST(TableCopyObject, ColumnMapPairsAccentedNamesWithoutRegardToCase) {
  TempDb src;
  src.Open()->ExecSQL("CREATE TABLE T (qty INTEGER, [\xC3\xA9paisseur] DOUBLE, [na\xC3\xAFve] TEXT(5))");
  dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n"
                                "CREATE TABLE T (QTY NUMBER(10), \"\xC3\x89PAISSEUR\" FLOAT, \"NA\xC3\x8FVE\" VARCHAR2(5))\n");
  server.Install();
  bool textOrConfig = false;
  auto copy = Open(src.ConnectionString(), true, "DriverID=Ora;Database=orcl;User_Name=QS;PWD=geheim", true,
                   textOrConfig);
  TFieldMap map;
  ASSERT_EQ(copy->BuildFieldMap("T", map, true, false), 0) << copy->LastErrorText;
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map[0]->DestPos, 0) << map[0]->FieldName;  // control: ASCII
  EXPECT_EQ(map[1]->DestPos, 1) << map[1]->FieldName;
  EXPECT_EQ(map[2]->DestPos, 2) << map[2]->FieldName;
  TFieldMap common;
  ASSERT_EQ(copy->BuildFieldMap("T", common, false, false), 0);
  EXPECT_EQ(common.size(), 3u);
  // The copy itself pairs them so too: the accented columns' values arrive.
  src.Open()->ExecSQL("INSERT INTO T VALUES (7, 2.5, 'oui')");
  ASSERT_EQ(copy->CopyTable("T", {}, false, true, false), 0) << copy->LastErrorText;
  const dac::Value thickness = copy->DestConnection->ExecSQLScalar("SELECT \"\xC3\x89PAISSEUR\" FROM T WHERE QTY = 7");
  ASSERT_FALSE(thickness.IsNull());
  EXPECT_EQ(thickness.AsFloat(), 2.5);
  EXPECT_EQ(copy->DestConnection->ExecSQLScalar("SELECT \"NA\xC3\x8FVE\" FROM T WHERE QTY = 7").AsString(), "oui");
}

TEST(TableCopyObject, WertevarColumnsMapToProcedureParameters) {
  TempDb db;
  bool textOrConfig = false;
  auto copy = Open(db.ConnectionString(), true, db.ConnectionString(), true, textOrConfig);
  EXPECT_EQ(copy->MapWertevarField("WVTEIL"), 0);
  EXPECT_EQ(copy->MapWertevarField("WVAUFTRAG"), 13);
  EXPECT_EQ(copy->MapWertevarField("WV0005"), -1);  // no destination session
  DataBase_Rec_t session;
  session.WVInsertName = "WVINSERT0597";
  session.SupportWV0097 = 20;
  copy->p_destdatabase_rec = &session;
  EXPECT_EQ(copy->MapWertevarField("WV0097"), 15);
  EXPECT_EQ(copy->MapWertevarField("WV0005"), -1);  // not supported by the session
  session.SupportWV0005 = 18;
  EXPECT_EQ(copy->MapWertevarField("WV0005"), 14);
  EXPECT_EQ(copy->MapWertevarField("WV0006"), -1);
  copy->p_destdatabase_rec = nullptr;
}

TEST(TableCopyObject, MetaInformationFromTheDefinition) {
  TempDb db;
  bool textOrConfig = false;
  auto copy = Open("DATA", false, db.ConnectionString(), true, textOrConfig);
  // The primary key of the definition is its primary index.
  TMetaResult pk = copy->GetMetaInfoQuery(copy->SourceConnection, dac::mkPrimaryKey, "TEIL", {}, {}, {}, true, false);
  ASSERT_TRUE(pk);
  ASSERT_FALSE(pk.ds->Eof());
  EXPECT_EQ(pk.ds->FieldByName("INDEX_NAME").AsString(), "PK_TEIL");
  EXPECT_EQ(pk.ds->RecordCount(), 1);
  // A case-insensitive filter, its value quoted again on the way back.
  TMetaResult col = copy->GetMetaInfoQuery(copy->SourceConnection, dac::mkTableFields, "TEIL", {},
                                           "COLUMN_NAME = 'teteilnr'", {}, true, true);
  ASSERT_TRUE(col);
  EXPECT_EQ(col.ds->RecordCount(), 1);
  TMetaResult quote = copy->GetMetaInfoQuery(copy->SourceConnection, dac::mkTableFields, "TEIL", {},
                                             "COLUMN_NAME = 'a''b'", {}, true, true);
  EXPECT_EQ(quote.ds->RecordCount(), 0);
  std::string name;
  std::vector<std::string> fields;
  EXPECT_TRUE(copy->GetCreateConstraintIndexes("EG_AEND", {}, copy->SourceConnection, {}, copy->DestConnection, name,
                                               fields, true));
  EXPECT_EQ(name, "PK_EG_AEND");
  EXPECT_EQ(fields, (std::vector<std::string>{"EGTEIL", "EGMERKMAL", "EGUNTERS", "EGWERTNR"}));
  // The empty destination has no such table: no key, and PKSameFields says yes.
  EXPECT_FALSE(copy->GetCreateConstraintIndexes("EG_AEND", {}, copy->SourceConnection, {}, copy->DestConnection, name,
                                                fields, false));
  EXPECT_TRUE(copy->PKSameFields("EG_AEND", {}, copy->SourceConnection, {}, copy->DestConnection));
}

}  // namespace
}  // namespace lorvik
