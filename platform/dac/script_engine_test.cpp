#include "platform/dac/script_engine.h"

#include <gtest/gtest.h>

#include "platform/dac/sql_params.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik::dac {
namespace {

using testing::TempDb;

std::vector<std::string> Split(const std::vector<std::string>& lines, ScriptDialect d) {
  std::vector<ScriptStatement> out;
  std::string error;
  EXPECT_TRUE(SplitScript(lines, d, out, error)) << error;
  std::vector<std::string> sql;
  for (const auto& s : out) sql.push_back(std::to_string(s.line) + ":" + s.sql);
  return sql;
}

TEST(SplitScript, SqlServerGoLines) {
  EXPECT_EQ(Split({"EXEC sp_rename 'a', 'A'", "GO", "", "CREATE TABLE T (", "  A INT;", ")", "go",
                   "", "UPDATE T SET A = 0 WHERE A IS NULL", "GO", "", "", "DROP TABLE X"},
                  ScriptDialect::kGoLines),
            (std::vector<std::string>{"1:EXEC sp_rename 'a', 'A'", "4:CREATE TABLE T (\r\n  A INT;\r\n)",
                                      "9:UPDATE T SET A = 0 WHERE A IS NULL", "13:DROP TABLE X"}));
}

TEST(SplitScript, OracleAndAccessSemicolonsAndSlashes) {
  EXPECT_EQ(
      Split({"CREATE TABLE T (", "  A INTEGER,", "  S TEXT(10) DEFAULT ';'", ")", ";", "",
             "CREATE SEQUENCE GEN_T;", "", "CREATE OR REPLACE TRIGGER TR_T_BI BEFORE INSERT ON T",
             "\tFOR EACH ROW", "\tBEGIN", "\t  SELECT GEN_T.NEXTVAL INTO :new.A FROM DUAL;",
             "\tEND;", "\t/", "", "ALTER TABLE T MODIFY (A DEFAULT GEN_T.nextval); INSERT INTO T VALUES (1, 'x;y');",
             "Commit;"},
            ScriptDialect::kSemicolon),
      (std::vector<std::string>{
          "1:CREATE TABLE T (\r\n  A INTEGER,\r\n  S TEXT(10) DEFAULT ';'\r\n)",
          "7:CREATE SEQUENCE GEN_T",
          "9:CREATE OR REPLACE TRIGGER TR_T_BI BEFORE INSERT ON T\r\n\tFOR EACH ROW\r\n\tBEGIN\r\n"
          "\t  SELECT GEN_T.NEXTVAL INTO :new.A FROM DUAL;\r\n\tEND;",
          "16:ALTER TABLE T MODIFY (A DEFAULT GEN_T.nextval)", "16:INSERT INTO T VALUES (1, 'x;y')",
          "17:Commit"}));
}

// On Oracle a q'[...]' literal holding a quote, a ";" or "--" is one literal to the splitter and
// to the comment stripper; with standard quoting the same lines read otherwise. The control: a
// standard literal, read alike.
TEST(SplitScript, OracleAlternativeQuotingIsOneLiteral) {
  const std::vector<std::string> lines = {"INSERT INTO T VALUES (q'[it's; --x]');", "INSERT INTO T VALUES ('a;b');"};
  std::vector<ScriptStatement> out;
  std::string error;
  ASSERT_TRUE(SplitScript(StripScriptComments(lines, SqlQuoting::kAlternative), ScriptDialect::kSemicolon, out, error,
                          SqlQuoting::kAlternative))
      << error;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].sql, "INSERT INTO T VALUES (q'[it's; --x]')");
  EXPECT_EQ(out[1].sql, "INSERT INTO T VALUES ('a;b')");
  // Read as standard literals, "'[it'" is one and the rest of the line a statement end and a comment.
  EXPECT_EQ(StripScriptComments(lines)[0], "INSERT INTO T VALUES (q'[it's;");
  out.clear();
  ASSERT_TRUE(SplitScript({lines[0]}, ScriptDialect::kSemicolon, out, error)) << error;
  EXPECT_EQ(out[0].sql, "INSERT INTO T VALUES (q'[it's");
  EXPECT_EQ(SqlQuotingOf("Ora"), SqlQuoting::kAlternative);
  EXPECT_EQ(SqlQuotingOf("MSSQL"), SqlQuoting::kStandard);
  EXPECT_EQ(SqlQuotingOf("MSAcc"), SqlQuoting::kStandard);
}

TEST(SplitScript, OpenLiteralOrCommentFails) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"INSERT INTO T VALUES ('abc", ";"},
        std::vector<std::string>{"SELECT 1 /* never closed", "GO"}}) {
    std::vector<ScriptStatement> out;
    std::string error;
    EXPECT_FALSE(SplitScript(lines, ScriptDialect::kSemicolon, out, error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

TEST(SplitScript, BlockWithoutItsSlashFails) {
  std::vector<ScriptStatement> out;
  std::string error;
  EXPECT_FALSE(SplitScript({"CREATE TABLE T (A INTEGER);", "BEGIN", "  NULL;", "END;"},
                           ScriptDialect::kSemicolon, out, error));
  EXPECT_EQ(error, "line 2: block not ended by a \"/\" line");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].sql, "CREATE TABLE T (A INTEGER)");
}

TEST(ScriptEngine, RunsStatementsAndReportsErrors) {
  TempDb db;
  auto c = db.Open();
  ScriptEngine engine(c.get());
  std::vector<std::string> errors;
  engine.OnOutput = [&](ScriptEngine&, const std::string& msg, ScriptEngine::OutputKind kind) {
    if (kind == ScriptEngine::OutputKind::kError) errors.push_back(msg);
  };
  engine.AddScriptText(
      "CREATE TABLE T (\r\n  ID COUNTER,\r\n  S TEXT(20)\r\n)\r\n;\r\n\r\n"
      "ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (ID)\r\n;\r\n\r\n"
      "INSERT INTO NOPE VALUES (1)\r\n;\r\n\r\n"
      "INSERT INTO T (S) VALUES ('a;b')\r\n;\r\n");
  ASSERT_TRUE(engine.ValidateAll());
  EXPECT_EQ(engine.Statements().size(), 4u);
  c->StartTransaction();
  EXPECT_FALSE(engine.ExecuteAll());
  EXPECT_EQ(engine.TotalErrors(), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 10"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("NOPE"), std::string::npos) << errors[0];
  c->Commit();
  EXPECT_EQ(c->ExecSQLScalar("SELECT S FROM T").AsString(), "a;b");

  // With BreakOnError the rest is not run; a COMMIT statement ends the caller's transaction.
  engine.ClearScripts();
  engine.BreakOnError = true;
  engine.AddScript({"INSERT INTO T (S) VALUES ('b');", "COMMIT;", "INSERT INTO NOPE VALUES (1);",
                    "INSERT INTO T (S) VALUES ('c');"});
  c->StartTransaction();
  EXPECT_FALSE(engine.ExecuteAll());
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 2);
}

TEST(ScriptEngine, ValidationNeedsAnOpenConnectionAndClosedLiterals) {
  TempDb db;
  auto c = db.Open();
  ScriptEngine engine;
  engine.AddScript({"SELECT 1;"});
  EXPECT_FALSE(engine.ValidateAll());
  engine.SetConnection(c.get());
  EXPECT_TRUE(engine.ValidateAll());
  engine.AddScript({"INSERT INTO T VALUES ('x"});
  EXPECT_FALSE(engine.ValidateAll());
  EXPECT_FALSE(engine.ExecuteAll());
}

}  // namespace
}  // namespace lorvik::dac
