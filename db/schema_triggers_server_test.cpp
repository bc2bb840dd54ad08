// On Oracle a bare name is the name the dictionary holds in upper case, every letter: the trigger
// or default that feeds a column of the table teil is found for teil, Teil and TEIL alike, and
// for a column named länge in its text as :NEW.LÄNGE or :new.länge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "db/schema_triggers.h"
#include "platform/dac/connection.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

// An Oracle 19 server with a session open on it.
struct OraServer {
  OraServer() : conn("DriverID=Ora;Server=test;User_Name=QS;Password=x") {
    server.Install();
    conn.Open();
  }
  dac::TestServer server{"Ora", "version 19.0.0.0.0\n"};
  dac::Connection conn;
};

std::string SequenceTrigger(const std::string& column_in_text) {
  return "CREATE TRIGGER TR_T_BI\r\nBEFORE INSERT ON T FOR EACH ROW \r\nBEGIN\r\n  IF :NEW.ID IS NULL THEN\r\n"
         "    SELECT \"T_SEQ\".NEXTVAL INTO :NEW." + column_in_text + " FROM SYS.DUAL;\r\n  END IF;\r\nEND;\r\n";
}

std::string MaxTrigger(const std::string& column_in_text) {
  return "CREATE TRIGGER TR_T_BI\r\nBEFORE INSERT ON T FOR EACH ROW \r\nBEGIN\r\n"
         "  SELECT NVL(MAX(" + column_in_text + "),0)+1 INTO :NEW." + column_in_text + " FROM T;\r\nEND;\r\n";
}

// The identity trigger of a table created bare is found for the table and column asked for in any
// case, in every letter (LäNGE is LÄNGE), whatever case the trigger's text writes the column in, a
// reserved word the trigger writes quoted, a column asked for quoted, and a hand-written trigger.
// The controls: the table and column asked for as Oracle holds them and as the trigger writes them;
// and another table or column, for which no trigger is found.
TEST(SchemaTriggersServerTest, OracleIdentityTriggerOfABareNameInAnyCase) {
  struct Row {
    const char* column;  // as created, bare
    std::string trigger;
    const char* table_asked;
    const char* column_asked;
    bool found = true;
  };
  const Row rows[] = {
      {"ID", SequenceTrigger("ID"), "T", "ID"},  // control
      {"ID", SequenceTrigger("ID"), "t", "ID"},
      {"ID", SequenceTrigger("ID"), "T", "id"},  // control: ASCII letters fold on both sides
      {"ID", MaxTrigger("ID"), "T", "ID"},       // control
      {"ID", MaxTrigger("ID"), "T", "id"},
      {"l\xC3\xA4nge", SequenceTrigger("l\xC3\xA4nge"), "T", "l\xC3\xA4nge"},  // control: as written
      {"l\xC3\xA4nge", SequenceTrigger("L\xC3\x84NGE"), "T", "l\xC3\xA4nge"},
      {"L\xC3\x84NGE", SequenceTrigger("l\xC3\xA4nge"), "T", "L\xC3\x84NGE"},
      {"ID", SequenceTrigger("ID"), "T", "X", false},
      {"ID", MaxTrigger("ID"), "T", "X", false},
      {"ID", SequenceTrigger("ID"), "U", "ID", false},
      // A reserved word as the column: a trigger writes it in double quotes.
      {"\"LEVEL\"", SequenceTrigger("\"LEVEL\""), "T", "LEVEL"},
      // Written by hand: the column followed by a line break or by ":=" rather than a blank.
      {"ID", "CREATE TRIGGER TR_T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n  SELECT T_SEQ.NEXTVAL INTO :NEW.ID\n"
             "  FROM DUAL;\nEND;", "T", "ID"},
      {"ID", "CREATE TRIGGER TR_T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n  :new.id:=T_SEQ.nextval;\nEND;", "T", "ID"},
      {"ID", "CREATE TRIGGER TR_T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n  :new.id := T_SEQ.nextval;\nEND;", "T",
       "ID"},  // control
      // The column asked for quoted, as the table may be.
      {"ID", SequenceTrigger("ID"), "\"T\"", "\"ID\""},
      {"ID", MaxTrigger("ID"), "\"T\"", "\"ID\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.table_asked) + "." + row.column_asked + " under\n" + row.trigger);
    OraServer s;
    dac::Connection& conn = s.conn;
    conn.ExecSQL(std::string("CREATE TABLE T (ID NUMBER(10, 0), ") +
                 (std::string(row.column) == "ID" ? "X" : row.column) + " NUMBER(10, 0))");
    conn.ExecSQL("CREATE SEQUENCE T_SEQ");
    conn.ExecSQL(row.trigger);
    std::string text, name;
    EXPECT_EQ(FindOraIdentityTrigger(conn, row.table_asked, text, name, row.column_asked), row.found);
    EXPECT_EQ(name, row.found ? "TR_T_BI" : "");
  }
}

// A trigger that feeds ID from the sequence and gives STATUS a value of its own is the identity
// trigger of ID only: a column taken for an identity one at both ends of a copy is left out of
// the copy, and the trigger then gives every row its 0. The control: ID.
TEST(SchemaTriggersServerTest, OracleTriggerFeedingAnotherColumnIsNoIdentityTriggerOfThisOne) {
  const std::pair<const char*, bool> rows[] = {{"ID", true}, {"STATUS", false}, {"status", false}};
  for (const auto& [column, fed] : rows) {
    OraServer s;
    dac::Connection& conn = s.conn;
    conn.ExecSQL("CREATE TABLE T (ID NUMBER(10, 0), STATUS NUMBER(10, 0))");
    conn.ExecSQL("CREATE SEQUENCE T_SEQ");
    conn.ExecSQL("CREATE TRIGGER TR_T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n"
                 "  IF :NEW.STATUS IS NULL THEN\n    :NEW.STATUS := 0;\n  END IF;\n"
                 "  SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL;\nEND;");
    std::string text, name;
    EXPECT_EQ(FindOraIdentityTrigger(conn, "T", text, name, column), fed) << column;
  }
}

// A disabled trigger fires on no statement, so it feeds no column, however it was disabled and
// in either form; an enabled trigger beside it that feeds the column is found instead. The
// controls: each trigger as created, and disabled then enabled again.
TEST(SchemaTriggersServerTest, OracleDisabledTriggerFeedsNoColumn) {
  const std::string beside = "CREATE TRIGGER TR_T_BJ BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n  :NEW.ID := T_SEQ.NEXTVAL;\nEND;";
  const struct {
    std::string trigger;
    std::vector<std::string> then;
    const char* found;  // the trigger found, "" none
  } rows[] = {
      {SequenceTrigger("ID"), {}, "TR_T_BI"},  // control
      {SequenceTrigger("ID"), {"ALTER TRIGGER TR_T_BI DISABLE"}, ""},
      {SequenceTrigger("ID"), {"ALTER TABLE T DISABLE ALL TRIGGERS"}, ""},
      {SequenceTrigger("ID"), {"ALTER TRIGGER TR_T_BI DISABLE", "ALTER TRIGGER TR_T_BI ENABLE"}, "TR_T_BI"},  // control
      {MaxTrigger("ID"), {}, "TR_T_BI"},  // control
      {MaxTrigger("ID"), {"ALTER TRIGGER TR_T_BI DISABLE"}, ""},
      {SequenceTrigger("ID"), {"ALTER TRIGGER TR_T_BI DISABLE", beside}, "TR_T_BJ"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.trigger + (row.then.empty() ? "" : "\nthen " + row.then.front()));
    OraServer s;
    dac::Connection& conn = s.conn;
    conn.ExecSQL("CREATE TABLE T (ID NUMBER(10, 0), X NUMBER(10, 0))");
    conn.ExecSQL("CREATE SEQUENCE T_SEQ");
    conn.ExecSQL(row.trigger);
    for (const std::string& sql : row.then) conn.ExecSQL(sql);
    std::string text, name;
    EXPECT_EQ(FindOraIdentityTrigger(conn, "T", text, name, "ID"), *row.found != '\0');
    EXPECT_EQ(name, row.found);
  }
}

// The table's maximum feeds ID only as a sequence does: written in the code (not a comment) of an
// enabled BEFORE row trigger on INSERT. A trigger that only reads the maximum after a delete, or
// one that keeps the old form in a comment and gives only CREATED a value, feeds nothing. The
// controls: the maximum given to ID before each row, and the same in lower case.
TEST(SchemaTriggersServerTest, OracleMaximumFeedsOnlyFromTheCodeOfABeforeInsertRowTrigger) {
  const struct {
    const char* trigger;
    bool fed;
  } rows[] = {
      {"CREATE TRIGGER TR_T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n"
       "  SELECT NVL(MAX(ID),0)+1 INTO :NEW.ID FROM T;\nEND;", true},  // control
      {"CREATE TRIGGER TR_T_BI before insert on t for each row\nbegin\n"
       "  select nvl(max(id),0)+1 into :new.id from t;\nend;", true},  // control
      {"CREATE TRIGGER TR_T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n"
       "  -- was: SELECT NVL(MAX(ID),0)+1 INTO :NEW.ID FROM T;\n  :NEW.CREATED := SYSDATE;\nEND;", false},
      {"CREATE TRIGGER TR_T_AD AFTER DELETE ON T\nDECLARE\n  N NUMBER;\nBEGIN\n"
       "  SELECT NVL(MAX(ID),0) INTO N FROM T;\n  UPDATE T_TOP SET TOP = N;\nEND;", false},
      {"CREATE TRIGGER TR_T_BU BEFORE UPDATE ON T FOR EACH ROW\nBEGIN\n"
       "  SELECT NVL(MAX(ID),0)+1 INTO :NEW.ID FROM T;\nEND;", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.trigger);
    OraServer s;
    dac::Connection& conn = s.conn;
    conn.ExecSQL("CREATE TABLE T (ID NUMBER(10, 0), CREATED DATE)");
    conn.ExecSQL("CREATE TABLE T_TOP (TOP NUMBER(10, 0))");
    conn.ExecSQL(row.trigger);
    std::string text, name;
    EXPECT_EQ(FindOraIdentityTrigger(conn, "T", text, name, "ID"), row.fed);
  }
}

// The table's triggers, enabled or not, each with its own source lines in order, every line
// followed by CR LF (from the word TRIGGER, as the server keeps it); a table without triggers
// gives none.
TEST(SchemaTriggersServerTest, OracleTableTriggersComeWithTheirStateAndSource) {
  OraServer s;
  dac::Connection& conn = s.conn;
  conn.ExecSQL("CREATE TABLE T (ID NUMBER(10, 0))");
  conn.ExecSQL("CREATE TABLE U (ID NUMBER(10, 0))");
  conn.ExecSQL("CREATE TRIGGER TR_A BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n  NULL;\nEND;");
  conn.ExecSQL("CREATE TRIGGER TR_B AFTER UPDATE ON T FOR EACH ROW BEGIN NULL; END;");
  conn.ExecSQL("ALTER TRIGGER TR_B DISABLE");
  std::vector<TTrigg> list;
  EXPECT_TRUE(GetOraTableTriggers(conn, "t", list));
  std::sort(list.begin(), list.end(), [](const TTrigg& a, const TTrigg& b) { return a.name < b.name; });
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "TR_A");
  EXPECT_EQ(list[0].Text, "TRIGGER TR_A BEFORE INSERT ON T FOR EACH ROW\n\r\nBEGIN\n\r\n  NULL;\n\r\nEND;\r\n");
  EXPECT_TRUE(list[0].enabled);
  EXPECT_EQ(list[1].name, "TR_B");
  EXPECT_EQ(list[1].Text, "TRIGGER TR_B AFTER UPDATE ON T FOR EACH ROW BEGIN NULL; END;\r\n");
  EXPECT_FALSE(list[1].enabled);
  std::vector<TTrigg> none;
  EXPECT_FALSE(GetOraTableTriggers(conn, "U", none));
  EXPECT_TRUE(none.empty());
}

// A column fed by its default (Oracle 12 on) is found for its table and column in any case. The
// controls: the names as held, and a column without a default.
TEST(SchemaTriggersServerTest, OracleColumnDefaultOfABareNameInAnyCase) {
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"T", "ID", true},  // control
      {"t", "ID", true},
      {"T", "id", true},
      {"t", "x", false},  // control
  };
  for (const auto& [table, column, fed] : rows) {
    OraServer s;
    dac::Connection& conn = s.conn;
    conn.ExecSQL("CREATE SEQUENCE T_SEQ");
    conn.ExecSQL("CREATE TABLE T (ID NUMBER(10, 0) DEFAULT \"T_SEQ\".NEXTVAL, X NUMBER(10, 0))");
    EXPECT_EQ(OraColumnHasDefault(conn, table, column), fed) << table << "." << column;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// SQL Server lists every schema's triggers; a DML trigger is an object of its table's schema. The
// triggers of a bare table name are those of the table it reaches (the login alice's, else dbo's),
// each with its own text where another schema has a trigger of the same name. The controls: the
// own table's trigger, and dbo's table reached where alice has none.
TEST(SchemaTriggersServerTest, SqlServerTriggersOfTheTableTheBareNameReaches) {
  const struct {
    const char* fixture;
    const char* want;  // name:text, each
  } rows[] = {
      {"in dbo CREATE TABLE T (K INT)\nin dbo CREATE TRIGGER TR ON T FOR INSERT AS SELECT 'dbo'\n",
       "TR:CREATE TRIGGER TR ON T FOR INSERT AS SELECT 'dbo';"},
      {"in dbo CREATE TABLE T (K INT)\nin dbo CREATE TRIGGER TR_D ON T FOR INSERT AS SELECT 'dbo'\n"
       "CREATE TABLE T (K INT)\nCREATE TRIGGER TR_A ON T FOR INSERT AS SELECT 'alice'\n",
       "TR_A:CREATE TRIGGER TR_A ON T FOR INSERT AS SELECT 'alice';"},
      {"in other CREATE TABLE T (K INT)\nin other CREATE TRIGGER TR ON T FOR INSERT AS SELECT 'other'\n"
       "CREATE TABLE T (K INT)\n",
       ""},
      {"in other CREATE TABLE T (K INT)\nin other CREATE TRIGGER TR ON T FOR INSERT AS SELECT 'other'\n"
       "CREATE TABLE T (K INT)\nCREATE TRIGGER TR ON T FOR INSERT AS SELECT 'alice'\n",
       "TR:CREATE TRIGGER TR ON T FOR INSERT AS SELECT 'alice';"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.fixture);
    dac::TestServer server("MSSQL", std::string("version 15.0.4153.1\nschema alice\n") + r.fixture);
    server.Install();
    dac::Connection conn("DriverID=MSSQL");
    conn.Open();
    std::vector<TTrigg> list;
    (void)GetMSSQLTableTriggers(conn, "T", list);
    std::string got;
    for (const TTrigg& t : list) got += t.name + ":" + t.Text + ";";
    EXPECT_EQ(got, r.want);
  }
}

}  // namespace
}  // namespace lorvik
