#include "db/table_create.h"

#include <gtest/gtest.h>

#include "platform/dac/testing/test_driver.h"
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/command.h"
#include "platform/dac/mem_table.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;
using dac::Connection;
using dac::DacError;

// A fresh embedded database file in a folder of its own.
class EmbeddedDb : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = (folder_ / "test.mdb").string();
    dac::CreateAccessDatabase(path);
    conn_ = std::make_unique<Connection>("DriverID=MSAcc;Database=" + path);
  }
  void TearDown() override {
    conn_.reset();
  }

  // Rows of a catalog answer as "NAME|value|value" texts of the given columns.
  std::vector<std::string> Catalog(dac::TFDPhysMetaInfoKind kind, const std::string& table,
                                   const std::vector<std::string>& columns,
                                   const std::string& object = {}) {
    dac::MetaInfoRequest req;
    req.kind = kind;
    req.base_object = table;
    req.object = object;
    std::unique_ptr<dac::MemTable> rows = conn_->GetMetaInfo(req);
    std::vector<std::string> out;
    for (rows->First(); !rows->Eof(); rows->Next()) {
      std::string line;
      for (const std::string& c : columns) {
        if (!line.empty()) line += '|';
        line += rows->FieldByName(c).IsNull() ? "NULL" : rows->FieldByName(c).AsString();
      }
      out.push_back(line);
    }
    return out;
  }

  lorvik::testing::TestFolder folder_;
  std::unique_ptr<Connection> conn_;
};

TableDefinition Teil() {
  TableDefinition def;
  def.name = "TEIL";
  def.fields = {{.name = "TETEIL", .type = ftAutoInc, .required = true},
                {.name = "TENAME", .type = ftWideString, .size = 80, .required = true},
                {.name = "TEKEY", .type = ftFixedWideChar, .size = 20},
                {.name = "TEWERT", .type = ftBCD, .size = 0, .precision = 10},
                {.name = "PASSWORD", .type = ftWideString, .size = 40},
                {.name = "TEDATUM", .type = ftDateTime}};
  def.indexes = {{.name = "PK_TEIL", .fields = "TETEIL", .options = ixPrimary | ixUnique},
                 {.name = "TEIL_KEY", .fields = "TEKEY", .options = ixUnique},
                 {.name = "TEIL_NAME", .fields = "TENAME;TEDATUM"}};
  def.format.max_bcd_scale = 0;
  return def;
}

TEST_F(EmbeddedDb, CreatedTableMatchesItsDefinition) {
  EXPECT_EQ(CreateTable(*conn_, Teil(), {.parts = tpTable | tpPrimaryKey | tpIndexes}), "");

  EXPECT_EQ(Catalog(dac::mkTableFields, "TEIL",
                    {"COLUMN_NAME", "COLUMN_TYPENAME", "COLUMN_LENGTH", "COLUMN_PRECISION",
                     "COLUMN_SCALE"}),
            (std::vector<std::string>{"TETEIL|COUNTER|0|0|0", "TENAME|TEXT|255|0|0",
                                      "TEKEY|CHAR|20|0|0", "TEWERT|DECIMAL|0|10|0",
                                      "PASSWORD|TEXT|255|0|0", "TEDATUM|DATETIME|0|0|0"}));
  // Required columns are NOT NULL, the identity column is not.
  std::vector<std::string> nullable;
  dac::MetaInfoRequest req;
  req.kind = dac::mkTableFields;
  req.base_object = "TEIL";
  auto rows = conn_->GetMetaInfo(req);
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const uint32_t attrs = static_cast<uint32_t>(rows->FieldByName("COLUMN_ATTRIBUTES").AsInt64());
    if (attrs & dac::caAllowNull) nullable.push_back(rows->FieldByName("COLUMN_NAME").AsString());
  }
  EXPECT_EQ(nullable,
            (std::vector<std::string>{"TETEIL", "TEKEY", "TEWERT", "PASSWORD", "TEDATUM"}));

  EXPECT_EQ(Catalog(dac::mkPrimaryKeyFields, "TEIL", {"COLUMN_NAME"}),
            std::vector<std::string>{"TETEIL"});
  std::vector<std::string> indexes =
      Catalog(dac::mkIndexes, "TEIL", {"INDEX_NAME", "INDEX_TYPE"});
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<std::string>{"PK_TEIL|2", "TEIL_KEY|1", "TEIL_NAME|0"}));
  EXPECT_EQ(Catalog(dac::mkIndexFields, "TEIL", {"COLUMN_NAME"}, "TEIL_NAME"),
            (std::vector<std::string>{"TENAME", "TEDATUM"}));

  // The identity column numbers rows itself.
  conn_->ExecSQL("INSERT INTO TEIL (TENAME, [PASSWORD]) VALUES ('a', 'x')");
  conn_->ExecSQL("INSERT INTO TEIL (TENAME) VALUES ('b')");
  EXPECT_EQ(conn_->ExecSQLScalar("SELECT MAX(TETEIL) FROM TEIL").AsInteger(), 2);
}

TEST_F(EmbeddedDb, FailingIndexLeavesTableAndKeyAndNamesTheStatement) {
  conn_->Open();
  conn_->ExecSQL("CREATE TABLE OTHER (A INTEGER)");
  conn_->ExecSQL("CREATE INDEX TEIL_NAME ON OTHER (A)");  // the name is taken
  std::string failed = "stale";
  try {
    CreateTable(*conn_, Teil(), {}, &failed);
    ADD_FAILURE() << "no error";
  } catch (const TableCreateError& e) {
    EXPECT_EQ(e.statement(), "CREATE INDEX TEIL_NAME ON TEIL (TENAME, TEDATUM)");
    EXPECT_NE(std::string(e.what()), "");
  }
  EXPECT_EQ(failed, "CREATE INDEX TEIL_NAME ON TEIL (TENAME, TEDATUM)");
  EXPECT_EQ(Catalog(dac::mkPrimaryKeyFields, "TEIL", {"COLUMN_NAME"}),
            std::vector<std::string>{"TETEIL"});
  EXPECT_EQ(Catalog(dac::mkTableFields, "TEIL", {"COLUMN_NAME"}).size(), 6u);
}

TEST_F(EmbeddedDb, RecreateDropsAnExistingTableAndIgnoresAMissingOne) {
  TableDefinition def = Teil();
  CreateTableOptions opts;
  opts.recreate = true;  // nothing to drop yet
  EXPECT_EQ(CreateTable(*conn_, def, opts), "");
  conn_->ExecSQL("INSERT INTO TEIL (TENAME) VALUES ('a')");
  EXPECT_EQ(CreateTable(*conn_, def, opts), "");
  EXPECT_EQ(conn_->ExecSQLScalar("SELECT COUNT(*) FROM TEIL").AsInteger(), 0);
  // Without recreate, the existing table makes the first statement fail.
  try {
    CreateTable(*conn_, def);
    ADD_FAILURE() << "no error";
  } catch (const TableCreateError& e) {
    EXPECT_EQ(e.statement().rfind("CREATE TABLE TEIL (", 0), 0u) << e.statement();
  }
}

TEST_F(EmbeddedDb, DefaultRowsGoThroughOnePreparedInsert) {
  CreateTable(*conn_, Teil());
  const InsertStatement ins = BuildInsertFor(*conn_, Teil());
  EXPECT_EQ(ins.sql,
            "INSERT INTO TEIL\r\n(TETEIL, TENAME, TEKEY, TEWERT, [PASSWORD], TEDATUM)\r\n"
            "VALUES (:NEW_TETEIL, :NEW_TENAME, :NEW_TEKEY, :NEW_TEWERT, :NEW_PASSWORD, \r\n"
            "  :NEW_TEDATUM)");
  dac::Command cmd(conn_.get());
  cmd.SetCommandText(ins.sql);
  for (int id : {5, 7}) {
    for (const InsertParam& p : ins.params) {
      dac::Param& param = cmd.ParamByName(p.name);
      param.data_type = p.data_type;
      param.value = dac::Value();
    }
    cmd.ParamByName("NEW_TETEIL").value = id;
    cmd.ParamByName("NEW_TENAME").value = "n" + std::to_string(id);
    cmd.ParamByName("NEW_PASSWORD").value = "secret";
    cmd.Execute();
  }
  EXPECT_EQ(conn_->ExecSQLScalar("SELECT SUM(TETEIL) FROM TEIL").AsInteger(), 12);
  EXPECT_EQ(conn_->ExecSQLScalar("SELECT TENAME FROM TEIL WHERE TETEIL = 7").AsString(), "n7");
}

TEST_F(EmbeddedDb, TablespacesAreIgnoredOffOracle) {
  CreateTableOptions opts;
  opts.table_tablespace = "NOT A NAME";  // would be refused on Oracle
  opts.index_tablespace = "X";
  EXPECT_EQ(CreateTable(*conn_, Teil(), opts), "");
  conn_->Open();
  const std::vector<std::string> s = CreateTableStatements(*conn_, Teil(), opts);
  for (const std::string& stmt : s) EXPECT_EQ(stmt.find("TABLESPACE"), std::string::npos);
}

// The driver identifier is read without regard to case: every spelling takes the road of the
// canonical one, down to the statements written (Oracle's tablespaces, SQL Server's brackets).
TEST(ConnectionMetadataOfTest, DriverIdInAnyCaseTakesTheCanonicalRoad) {
  CreateTableOptions opts;
  opts.table_tablespace = "TS_DATA";
  opts.index_tablespace = "TS_INDEX";
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"MSSQL", {"mssql", "MsSql"}}, {"Ora", {"ora", "ORA", "oRa"}}, {"MSAcc", {"msacc", "MSACC"}}};
  for (const auto& [canonical, spellings] : cases) {
    Connection reference(std::string("DriverID=") + canonical + ";Database=x");
    const std::vector<std::string> expected = CreateTableStatements(reference, Teil(), opts);
    ASSERT_FALSE(expected.empty());
    const bool oracle = std::string(canonical) == "Ora";
    EXPECT_EQ(expected.front().find("TS_DATA") != std::string::npos, oracle) << expected.front();
    for (const char* spelling : spellings) {
      SCOPED_TRACE(spelling);
      Connection c(std::string("DriverID=") + spelling + ";Database=x");
      EXPECT_PRED2(dac::IsSystem, ConnectionMetadataOf(c)->System(), ConnectionMetadataOf(reference)->System());
      EXPECT_EQ(CreateTableStatements(c, Teil(), opts), expected);
    }
  }
}

// The sequence and trigger of an identity column: a name that fits 30 bytes stays as stored
// databases have it; a cut one keeps its start and ends with the tag of the whole, so tables
// that share their start, or whose column's part fills the name, keep names of their own.
TEST(IdentitySequenceNameTest, NamesThatFitStayAndCutNamesStayApart) {
  struct Row {
    std::string table, column, sequence, trigger, earlier;
  } rows[] = {
      {"TEIL", "TETEIL", "TEIL_TETEIL_SEQ", "TEIL_TETEIL_TRG_I", "TEIL_TETEIL_SEQ"},
      // 30 bytes with two umlauts: no cut.
      {"MESSWERT_LÄNGEN", "NUMMER_Ö", "MESSWERT_LÄNGEN_NUMMER_Ö_SEQ", "MESSWER_NUMMER_Ö_TRG_I_78A3EE",
       "MESSWERT_LÄNGEN_NUMMER_Ö_SEQ"},
      {"THEORETICAL_FEATURE_DIMENSIONS", "ID", "THEORETICAL_FEAT_ID_SEQ_FC14C9", "THEORETICAL_FE_ID_TRG_I_7A990D",
       "THEORETICAL_FEATURE_DIM_ID_SEQ"},
      {"THEORETICAL_FEATURE_DIMENSIONS_X", "ID", "THEORETICAL_FEAT_ID_SEQ_772254", "THEORETICAL_FE_ID_TRG_I_2776AE",
       "THEORETICAL_FEATURE_DIM_ID_SEQ"},
      // The column's part alone is over 30 bytes: the earlier names had no table in them.
      {"TEIL", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_12", "TEIL_ABCDEFGHIJKLMNOPQR_41CB20", "TEIL_ABCDEFGHIJKLMNOPQR_CA986F",
       "_ABCDEFGHIJKLMNOPQRSTUVWXYZ_12"},
      {"MESS", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_12", "MESS_ABCDEFGHIJKLMNOPQR_5CE376", "MESS_ABCDEFGHIJKLMNOPQR_C89489",
       "_ABCDEFGHIJKLMNOPQRSTUVWXYZ_12"},
      // Counted in bytes and cut between characters, never inside "Ä" or "Ö".
      {"MESSUNGEN_DER_LÄNGEN_UND_WINKEL", "NUMMER_Ö", "MESSUNGEN_NUMMER_Ö_SEQ_2B3143", "MESSUNG_NUMMER_Ö_TRG_I_2042C1",
       "MESSUNGEN_DER_L_NUMMER_Ö_SEQ"},
  };
  std::set<std::string> made;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.table + "." + r.column);
    EXPECT_EQ(IdentitySequenceName(r.table, r.column), r.sequence);
    EXPECT_EQ(IdentityTriggerName(r.table, r.column), r.trigger);
    EXPECT_EQ(EarlierIdentitySequenceName(r.table, r.column), r.earlier);
    EXPECT_LE(r.sequence.size(), 30u);
    EXPECT_LE(r.trigger.size(), 30u);
    EXPECT_TRUE(made.insert(r.sequence).second) << "shared sequence name";
    EXPECT_TRUE(made.insert(r.trigger).second) << "shared trigger name";
  }
}

TEST(ConnectionMetadataOfTest, DialectAndCaseRulesFromTheConnection) {
  Connection mssql("DriverID=MSSQL;Server=s;MetaCaseInsCat=False;MetaCaseIns=True");
  auto meta = ConnectionMetadataOf(mssql);
  EXPECT_PRED2(dac::IsSystem, meta->System(), dac::DatabaseSystem::kMSSQL);
  EXPECT_TRUE(meta->CaseSensitiveParts() & NamePartBit(npCatalog));
  EXPECT_TRUE(meta->CaseInsensitiveSearch());
  Connection mssql_default("DriverID=MSSQL;Server=s");
  EXPECT_FALSE(ConnectionMetadataOf(mssql_default)->CaseSensitiveParts() & NamePartBit(npCatalog));
  Connection access("DriverID=MSAcc;Database=x.mdb");
  meta = ConnectionMetadataOf(access);
  EXPECT_PRED2(dac::IsSystem, meta->System(), dac::DatabaseSystem::kAccess);
  EXPECT_TRUE(meta->IsReservedWord("PASSWORD"));
  EXPECT_TRUE(meta->IsReservedWord("GUID"));
  Connection ora("DriverID=Ora;Database=x");
  EXPECT_PRED2(dac::IsSystem, ConnectionMetadataOf(ora)->System(), dac::DatabaseSystem::kOracle);
}

// An open SQL Server session hands the driver's answers on: upper-case identifiers make schema
// names case-blind (folded), and a case-sensitive collation with "Choose" the catalog names.
TEST(ConnectionMetadataOfTest, OpenSqlServerSessionUsesTheDriversAnswers) {
  dac::TestServer server("MSSQL",
                         "version 15.0.4153.1\nschema dbo\ndriver libtdsodbc.so\nquote [\nidcase upper\n"
                         "collation Latin1_General_CS_AS\n");
  server.Install();
  Connection c("DriverID=MSSQL;Server=s;Database=q;MetaCaseInsCat=Choose");
  c.Open();
  auto meta = ConnectionMetadataOf(c);
  EXPECT_TRUE(meta->CaseSensitiveParts() & NamePartBit(npCatalog));
  EXPECT_FALSE(meta->CaseSensitiveParts() & NamePartBit(npObject));
  EXPECT_EQ(meta->QuoteNamePart("a]b", npObject), "[a]]b]");  // no double quote from this driver
}

}  // namespace
}  // namespace lorvik
