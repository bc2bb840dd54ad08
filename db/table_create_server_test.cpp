#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "db/table_create.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

using dac::Connection;
using dac::TestServer;
using Statements = std::vector<std::string>;

TableDefinition ServerTeil() {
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

// A fake server of one system with an open connection on it; the record starts empty.
struct Server {
  Server(const char* driver, const char* version)
      : server(driver, std::string("version ") + version),
        conn(std::string("DriverID=") + driver + ";Server=test;User_Name=QS;Password=x") {
    server.Install();
    conn.Open();
    server.ClearRecord();
  }
  TestServer server;
  Connection conn;
};

const char* const kOraTeilTrigger =
    "CREATE TRIGGER \"TR_TEIL_BI\"\r\n"
    "BEFORE INSERT ON TEIL FOR EACH ROW \r\n"
    "BEGIN\r\n"
    "  IF :NEW.TETEIL IS NULL THEN\r\n"
    "    SELECT \"TEIL_TETEIL_SEQ\".NEXTVAL INTO :NEW.TETEIL FROM SYS.DUAL;\r\n"
    "  END IF;\r\n"
    "END;\r\n";

TEST(TableCreateServerTest, OracleDataTableWithTablespaces) {
  Server s("Ora", "11.2.0.4.0");
  TableDefinition def = ServerTeil();
  def.update.generator_name = "TEIL_TETEIL_SEQ";
  CreateTableOptions opts;
  opts.table_tablespace = "USERS";
  opts.index_tablespace = "INDX";
  EXPECT_EQ(CreateTable(s.conn, def, opts), "");
  EXPECT_EQ(s.server.Statements(),
            (Statements{"CREATE TABLE TEIL (\r\n"
                        "  TETEIL NUMBER(10, 0),\r\n"
                        "  TENAME NVARCHAR2(80) NOT NULL,\r\n"
                        "  TEKEY NCHAR(20),\r\n"
                        "  TEWERT NUMBER(10),\r\n"
                        "  PASSWORD NVARCHAR2(40),\r\n"
                        "  TEDATUM DATE\r\n"
                        ")\r\n TABLESPACE USERS",
                        "CREATE SEQUENCE \"TEIL_TETEIL_SEQ\"", kOraTeilTrigger,
                        "ALTER TABLE TEIL ADD CONSTRAINT \"PK_TEIL\" PRIMARY KEY (TETEIL)\r\n"
                        " USING INDEX TABLESPACE INDX",
                        "CREATE UNIQUE INDEX TEIL_KEY ON TEIL (TEKEY)\r\n TABLESPACE INDX",
                        "CREATE INDEX TEIL_NAME ON TEIL (TENAME, TEDATUM)\r\n TABLESPACE INDX"}));
}

TEST(TableCreateServerTest, Oracle12SequenceBecomesTheDefaultWithoutTheDataParts) {
  Server s("Ora", "19.3.0.0.0");
  TableDefinition def = ServerTeil();
  def.update.generator_name = "TEIL_TETEIL_SEQ";
  EXPECT_EQ(CreateTable(s.conn, def, {.parts = tpTable | tpPrimaryKey | tpIndexes}), "");
  const Statements got = s.server.Statements();
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[1], "CREATE SEQUENCE \"TEIL_TETEIL_SEQ\"");
  EXPECT_EQ(got[2], "ALTER TABLE TEIL MODIFY (TETEIL DEFAULT TEIL_TETEIL_SEQ.nextval)");
  EXPECT_EQ(got[3], "ALTER TABLE TEIL ADD CONSTRAINT \"PK_TEIL\" PRIMARY KEY (TETEIL)");
}

TEST(TableCreateServerTest, OracleRefusesATablespaceThatIsNoIdentifier) {
  Server s("Ora", "11.2.0.4.0");
  CreateTableOptions opts;
  opts.table_tablespace = "USERS STORAGE (INITIAL 1G)";
  EXPECT_THROW(CreateTable(s.conn, ServerTeil(), opts), dac::DacError);
  EXPECT_TRUE(s.server.Statements().empty());
}

// A table made anew drops the "GEN_" sequence the server holds for it: the one made before cut
// names carried a tag (the table cut to 26 bytes) or the one made now, whichever its trigger
// takes or, with no trigger, whichever is there. Afterwards the server holds the new one alone,
// and an earlier one that another table's trigger takes too, which stays that table's.
TEST(TableCreateServerTest, OracleRecreateDropsTheGeneratorSequenceTheServerHolds) {
  const std::string table = "MESSWERTE_DER_LAENGEN_UND_W";  // 27 bytes: "GEN_" + it is cut
  const std::string other = "MESSWERTE_DER_LAENGEN_UND_X";  // the same first 26 bytes
  const std::string earlier = "GEN_MESSWERTE_DER_LAENGEN_UND_", made = "GEN_MESSWERTE_DER_LAENG_43B8E7";
  struct Row {
    const char* name;
    std::string held;  // the sequence the server holds ("" none)
    bool trigger;      // an insert trigger takes it
    bool shared;       // the trigger of a table with the same first 26 bytes takes it too: that one keeps it
  };
  const Row rows[] = {
      {"earlier name, taken by the trigger", earlier, true, false},
      {"earlier name, no trigger", earlier, false, false},
      {"earlier name, taken by another table's trigger too", earlier, true, true},
      {"earlier name, taken by another table's trigger only", earlier, false, true},
      {"new name, taken by the trigger", made, true, false},
      {"new name, no trigger", made, false, false},
      {"none held", "", false, false},
  };
  const auto makeTrigger = [](const std::string& name, const std::string& on, const std::string& sequence) {
    return "CREATE TRIGGER " + name + "\r\nBEFORE INSERT ON " + on +
           " FOR EACH ROW \r\nBEGIN\r\n  IF :NEW.TETEIL IS NULL THEN\r\n    SELECT \"" + sequence +
           "\".NEXTVAL INTO :NEW.TETEIL FROM SYS.DUAL;\r\n  END IF;\r\nEND;\r\n";
  };
  TableDefinition def = ServerTeil();
  def.name = table;
  def.indexes.clear();
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(version) + ", " + r.name);
      Server s("Ora", version);
      s.conn.ExecSQL("CREATE TABLE " + table + " (TETEIL NUMBER(10, 0), TENAME NVARCHAR2(80))");
      if (!r.held.empty()) s.conn.ExecSQL("CREATE SEQUENCE " + r.held);
      if (r.trigger) s.conn.ExecSQL(makeTrigger("TR_MESSWERTE_BI", table, r.held));
      if (r.shared) {
        s.conn.ExecSQL("CREATE TABLE " + other + " (TETEIL NUMBER(10, 0))");
        s.conn.ExecSQL(makeTrigger("TR_OTHER_BI", other, r.held));
      }
      s.server.ClearRecord();
      CreateTableOptions opts;
      opts.recreate = true;
      EXPECT_EQ(CreateTable(s.conn, def, opts), "");
      const Statements got = s.server.Statements();
      const std::string drop = "DROP SEQUENCE \"" + (r.held.empty() || r.shared ? made : r.held) + "\"";
      EXPECT_NE(std::find(got.begin(), got.end(), drop), got.end()) << drop;
      for (const std::string& sequence : {earlier, made})
        EXPECT_EQ(s.conn.ExecSQLScalar("SELECT COUNT(*) FROM USER_SEQUENCES WHERE SEQUENCE_NAME = '" + sequence + "'")
                      .AsInteger(),
                  (std::string(version) < "12" && sequence == made) || (r.shared && sequence == earlier) ? 1 : 0)
            << sequence;
    }
  }
}

// Of a trigger feeding two columns, the sequence held for the counter is the one feeding the
// counter, not the first the text names: with both "GEN_" names held, the earlier one feeding
// TETEIL is the table's. The control: a trigger feeding TETEIL alone.
TEST(TableCreateServerTest, OracleHeldGeneratorSequenceIsTheOneFeedingTheCounter) {
  const std::string table = "MESSWERTE_DER_LAENGEN_UND_W";
  const std::string earlier = "GEN_MESSWERTE_DER_LAENGEN_UND_", made = "GEN_MESSWERTE_DER_LAENG_43B8E7";
  const std::string rows[] = {
      "SELECT \"" + earlier + "\".NEXTVAL INTO :NEW.TETEIL FROM DUAL;",  // control
      "SELECT X_SEQ.NEXTVAL, \"" + earlier + "\".NEXTVAL INTO :NEW.X, :NEW.TETEIL FROM DUAL;",
      "SELECT \"" + made + "\".NEXTVAL, \"" + earlier + "\".NEXTVAL INTO :NEW.X, :NEW.TETEIL FROM DUAL;",
  };
  for (const std::string& body : rows) {
    Server s("Ora", "19.0.0.0.0");
    s.conn.ExecSQL("CREATE TABLE " + table + " (TETEIL NUMBER(10, 0), X NUMBER(10, 0))");
    for (const std::string& sequence : {earlier, made, std::string("X_SEQ")}) s.conn.ExecSQL("CREATE SEQUENCE " + sequence);
    s.conn.ExecSQL("CREATE TRIGGER TR_W_BI BEFORE INSERT ON " + table + " FOR EACH ROW\nBEGIN\n  " + body + "\nEND;");
    EXPECT_EQ(HeldGeneratorSequence(s.conn, table, {"TETEIL"}, {made, earlier}, false), earlier) << body;
  }
}

TEST(TableCreateServerTest, SQLServerFailingIndexKeepsTableAndKey) {
  Server s("MSSQL", "15.0.4153.1");
  s.server.FailOn("CREATE INDEX TEIL_NAME", dac::ErrorKind::kOther, "index name in use", 1913,
                  "42S11");
  std::string failed;
  try {
    CreateTable(s.conn, ServerTeil(), {}, &failed);
    ADD_FAILURE() << "no error";
  } catch (const TableCreateError& e) {
    EXPECT_EQ(e.statement(), "CREATE INDEX TEIL_NAME ON TEIL (TENAME, TEDATUM)");
    EXPECT_EQ(e.native_code(), 1913);
    EXPECT_EQ(e.sqlstate(), "42S11");
  }
  EXPECT_EQ(failed, "CREATE INDEX TEIL_NAME ON TEIL (TENAME, TEDATUM)");
  EXPECT_EQ(s.server.Statements(),
            (Statements{"CREATE TABLE TEIL (\r\n"
                        "  TETEIL INT IDENTITY(1,1),\r\n"
                        "  TENAME NVARCHAR(80) NOT NULL,\r\n"
                        "  TEKEY NCHAR(20),\r\n"
                        "  TEWERT DECIMAL(10),\r\n"
                        "  PASSWORD NVARCHAR(40),\r\n"
                        "  TEDATUM DATETIME\r\n"
                        ")",
                        "ALTER TABLE TEIL ADD CONSTRAINT [PK_TEIL] PRIMARY KEY (TETEIL)",
                        "CREATE UNIQUE INDEX TEIL_KEY ON TEIL (TEKEY)",
                        "CREATE INDEX TEIL_NAME ON TEIL (TENAME, TEDATUM)"}));
  EXPECT_TRUE(s.server.HasTable("TEIL"));
  // The statements that ran before the failing one stay in force.
  EXPECT_EQ(s.server.ColumnNames("TEIL").size(), 6u);
}

// The statements follow the system the server reports, so a server reached through another
// DriverID (ODBC) gets its own SQL. Controls: each system on its own DriverID.
TEST(TableCreateServerTest, StatementsFollowTheSystemTheServerReports) {
  TableDefinition def;
  def.name = "KURZ";
  def.fields = {{.name = "KNR", .type = ftInteger, .required = true},
                {.name = "KNAME", .type = ftWideString, .size = 20}};
  def.indexes = {{.name = "PK_KURZ", .fields = "KNR", .options = ixPrimary | ixUnique}};
  const Statements mssql = {"CREATE TABLE KURZ (\r\n  KNR INT NOT NULL,\r\n  KNAME NVARCHAR(20)\r\n)",
                            "ALTER TABLE KURZ ADD CONSTRAINT [PK_KURZ] PRIMARY KEY (KNR)"};
  const Statements oracle = {"CREATE TABLE KURZ (\r\n  KNR NUMBER(10, 0) NOT NULL,\r\n  KNAME NVARCHAR2(20)\r\n)",
                             "ALTER TABLE KURZ ADD CONSTRAINT \"PK_KURZ\" PRIMARY KEY (KNR)"};
  struct Row {
    const char* driver;
    const char* fixture;
    const Statements& want;
  };
  const Row rows[] = {
      {"MSSQL", "version 15.0.4153.1", mssql},  // control
      {"Ora", "version 19.0.0.0.0", oracle},    // control
      {"Ora", "version 15.0.4153.1\nsystem MSSQL", mssql},
      {"MSAcc", "version 15.0.4153.1\nsystem MSSQL", mssql},
      {"MSSQL", "version 19.0.0.0.0\nsystem Ora", oracle},
      {"ODBC", "version 15.0.4153.1\nsystem Microsoft SQL Server", mssql},
      {"ODBC", "version 19.0.0.0.0\nsystem Oracle", oracle},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " / " + r.fixture);
    TestServer server(r.driver, r.fixture);
    server.Install();
    Connection conn(std::string("DriverID=") + r.driver + ";Server=test;User_Name=QS;Password=x");
    conn.Open();
    server.ClearRecord();
    try {
      EXPECT_EQ(CreateTable(conn, def, {}), "");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(server.Statements(), r.want);
  }
}

// The key and counter lists name a column in any case, whatever the letters: SQL Server's
// collation takes "LÄNGE" for the column "Länge", and the embedded engine gets both upper-cased.
TEST(TableCreateServerTest, KeyAndCounterListsFindTheirColumnsInAnyCase) {
  lorvik::testing::TestFolder folder;
  const std::string embedded = (folder / "names.mdb").string();
  dac::CreateAccessDatabase(embedded);
  struct Row {
    const char* driver;  // "" for the embedded engine
    const char* field;
    const char* key;
    const char* counter;  // the further auto-increment fields
    Statements want;
  };
  const Row rows[] = {
      {"MSSQL", "Länge", "LÄNGE", "",
       {"CREATE TABLE T (\r\n  [Länge] INT NOT NULL,\r\n  N INT\r\n)",
        "ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY ([Länge])"}},
      {"MSSQL", "Lange", "LANGE", "",  // control
       {"CREATE TABLE T (\r\n  Lange INT NOT NULL,\r\n  N INT\r\n)",
        "ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (Lange)"}},
      {"MSSQL", "Länge", "N", "ZÄHLER;LÄNGE",
       {"CREATE TABLE T (\r\n  [Länge] INT IDENTITY(1,1),\r\n  N INT NOT NULL\r\n)",
        "ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (N)"}},
      {"MSSQL", "Lange", "N", "LANGE",  // control
       {"CREATE TABLE T (\r\n  Lange INT IDENTITY(1,1),\r\n  N INT NOT NULL\r\n)",
        "ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (N)"}},
      {"", "länge", "LÄNGE", "LÄNGE",
       {"CREATE TABLE T (\r\n  [LÄNGE] COUNTER,\r\n  N INTEGER\r\n)",
        "ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY ([LÄNGE])"}},
      {"", "lange", "LANGE", "LANGE",  // control
       {"CREATE TABLE T (\r\n  LANGE COUNTER,\r\n  N INTEGER\r\n)", "ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (LANGE)"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.field + " / " + r.key + " / " + r.counter);
    TableDefinition def;
    def.name = "T";
    def.fields = {{.name = r.field, .type = ftInteger}, {.name = "N", .type = ftInteger}};
    def.indexes = {{.name = "PK_T", .fields = r.key, .options = ixPrimary | ixUnique}};
    def.update.auto_inc_fields = r.counter;
    std::unique_ptr<Server> server;
    std::unique_ptr<Connection> own;
    if (*r.driver != '\0') {
      server = std::make_unique<Server>(r.driver, "15.0.4153.1");
    } else {
      own = std::make_unique<Connection>("DriverID=MSAcc;Database=" + embedded);
      own->Open();
    }
    try {
      EXPECT_EQ(CreateTableStatements(server ? server->conn : *own, def), r.want);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
}  // namespace lorvik
