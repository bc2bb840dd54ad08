// Edits through a join and the Access case functions of the embedded driver.
#include <gtest/gtest.h>

#include "platform/dac/error.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik::dac {
namespace {

using testing::TempDb;

TEST(QueryPost, AJoinWritesOnlyTheColumnsOfItsUpdateTable) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE U (NO INTEGER NOT NULL, NAME TEXT(20), GRP INTEGER)");
  c->ExecSQL("ALTER TABLE U ADD CONSTRAINT PK_U PRIMARY KEY (NO)");
  c->ExecSQL("CREATE TABLE R (GRP INTEGER NOT NULL, FLAG INTEGER)");
  c->ExecSQL("ALTER TABLE R ADD CONSTRAINT PK_R PRIMARY KEY (GRP)");
  c->ExecSQL("INSERT INTO U VALUES (1, 'Ann', 7)");
  c->ExecSQL("INSERT INTO R VALUES (7, 0)");
  Query q(c.get());
  q.SetSQL("SELECT U.NO, UCASE(U.NAME) AS UP, U.NAME, U.GRP, R.* FROM U LEFT JOIN R ON U.GRP = R.GRP");
  q.Open();
  EXPECT_EQ(q.FieldByName("UP").AsString(), "ANN");
  q.Edit();
  q.FieldByName("NAME").SetValue(Value("Bob"));
  EXPECT_THROW(q.Post(), DacError);  // the table of a join is unknown until it is named
  q.SetUpdateTable("U");
  q.Post();
  q.Edit();
  q.FieldByName("UP").SetValue(Value("X"));
  q.FieldByName("FLAG").SetValue(Value(1));
  q.Post();
  q.Append();
  q.FieldByName("NO").SetValue(Value(2));
  q.FieldByName("NAME").SetValue(Value("Cy"));
  q.FieldByName("FLAG").SetValue(Value(1));
  q.Post();
  EXPECT_EQ(c->ExecSQLScalar("SELECT NAME FROM U WHERE NO = 1").AsString(), "Bob");
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM U").AsInteger(), 2);
  EXPECT_EQ(c->ExecSQLScalar("SELECT SUM(FLAG) FROM R").AsInteger(), 0);
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM R").AsInteger(), 1);
}

TEST(AccessFunctions, UCaseAndLCaseCoverEveryScript) {
  TempDb db;
  auto c = db.Open();
  EXPECT_EQ(c->ExecSQLScalar("SELECT UCASE('straße çé abc') ").AsString(), "STRASSE ÇÉ ABC");
  EXPECT_EQ(c->ExecSQLScalar("SELECT LCASE('ÄÖÜ XY')").AsString(), "äöü xy");
  EXPECT_TRUE(c->ExecSQLScalar("SELECT UCASE(NULL)").IsNull());
  EXPECT_EQ(c->ExecSQLScalar("SELECT ucase(12)").AsString(), "12");
  // Date literals with the time written with dots, as the dialect translation writes them.
  c->ExecSQL("CREATE TABLE D (T DATETIME)");
  c->ExecSQL("INSERT INTO D (T) VALUES (#2024/05/01 10.00.00#)");
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM D WHERE T<=#2024/05/01 10.00.00#").AsInteger(), 1);
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM D WHERE T<#2024/05/01 09:59:59#").AsInteger(), 0);
}

}  // namespace
}  // namespace lorvik::dac
