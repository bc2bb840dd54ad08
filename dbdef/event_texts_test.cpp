// Event texts between WV0005 and EREIG on one embedded file and across two.
#include "dbdef/event_texts.h"

#include <gtest/gtest.h>

#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik {
namespace {

using dac::testing::TempDb;

void MakeTables(dac::Connection& c) {
  c.ExecSQL(
      "CREATE TABLE WERTEVAR (WVTEIL INTEGER NOT NULL, WVMERKMAL INTEGER NOT NULL, WVUNTERS INTEGER NOT NULL, "
      "WVWERTNR INTEGER NOT NULL, WVWERT DOUBLE, WV0005 TEXT(35))");
  c.ExecSQL(
      "CREATE TABLE EREIG (ERTEIL INTEGER NOT NULL, ERMERKMAL INTEGER NOT NULL, ERUNTERS INTEGER NOT NULL, "
      "ERWERTNR INTEGER NOT NULL, ERLFDNR INTEGER NOT NULL, ERTEXTNR INTEGER)");
}

void AddValue(dac::Connection& c, int part, int characteristic, int subgroup, int number, const dac::Value& wv0005) {
  c.ExecSQL("INSERT INTO WERTEVAR (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WV0005) VALUES (:A, :B, :C, :D, 1.5, :E)",
            {part, characteristic, subgroup, number, wv0005});
}

// Every EREIG row as "part/characteristic/subgroup/number:running=event", in key order.
std::vector<std::string> EreigRows(dac::Connection& c) {
  dac::Query q(&c);
  q.SetSQL("SELECT ERTEIL, ERMERKMAL, ERUNTERS, ERWERTNR, ERLFDNR, ERTEXTNR FROM EREIG "
           "ORDER BY ERTEIL, ERMERKMAL, ERUNTERS, ERWERTNR, ERLFDNR");
  q.Open();
  std::vector<std::string> out;
  for (; !q.Eof(); q.Next())
    out.push_back(q.Fields(0).AsString() + "/" + q.Fields(1).AsString() + "/" + q.Fields(2).AsString() + "/" +
                  q.Fields(3).AsString() + ":" + q.Fields(4).AsString() + "=" + q.Fields(5).AsString());
  return out;
}

std::string WV0005Of(dac::Connection& c, int part, int number) {
  dac::Value v = c.ExecSQLScalar("SELECT WV0005 FROM WERTEVAR WHERE WVTEIL = :P AND WVWERTNR = :N", {part, number});
  return v.IsNull() ? "NULL" : v.AsString();
}

TEST(EventTexts, ParseWV0005) {
  struct Case {
    const char* text;
    std::vector<int> events;
  } cases[] = {
      {"(3)(7)", {3, 7}},    {"(0)(5)", {5}},      {"()(5)", {}},       {" (4)x(5)", {4}},
      {"(12)(x)(9)", {12, 9}}, {"(5", {}},         {"", {}},            {"(-2)(99999999999)(1)", {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWV0005(c.text), c.events) << c.text;
}

TEST(EventTexts, WV0005ToEreigOnOneFileAndBackAcrossTwo) {
  TempDb src;
  auto s = src.Open();
  MakeTables(*s);
  AddValue(*s, 1, 10, 1, 1, "(3)(7)");
  AddValue(*s, 1, 10, 1, 2, "(0)(5)");
  AddValue(*s, 1, 10, 2, 3, "()(5)");
  AddValue(*s, 2, 20, 1, 1, " (4)x(5)");
  AddValue(*s, 2, 20, 1, 2, dac::Value());
  ASSERT_EQ(ConvertWV0005ToEreig(*s, *s, TDBSystem::kAccess, nullptr), 0);
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(EreigRows(*s), (std::vector<std::string>{"1/10/1/1:1=3", "1/10/1/1:2=7", "1/10/1/2:1=5", "2/20/1/1:1=4"}));

  // Back into a second file whose values have no texts yet; part 2's value 1 lies outside
  // the destination's range of its part and characteristic and stays without text.
  TempDb dst;
  auto d = dst.Open();
  MakeTables(*d);
  AddValue(*d, 1, 10, 1, 1, dac::Value());
  AddValue(*d, 1, 10, 1, 2, "(3)");
  AddValue(*d, 2, 20, 1, 7, dac::Value());
  s->ExecSQL("INSERT INTO EREIG VALUES (1, 10, 1, 2, 2, 8)");
  ASSERT_EQ(ConvertEreigToWV0005(*s, TDBSystem::kAccess, *d, TDBSystem::kAccess, nullptr), 0);
  EXPECT_EQ(WV0005Of(*d, 1, 1), "(3)(7)");
  EXPECT_EQ(WV0005Of(*d, 1, 2), "(3)(5)(8)");  // a different text gets the events appended
  EXPECT_EQ(WV0005Of(*d, 2, 7), "NULL");

  // On one file no range is checked, and a value already holding the group's text keeps it.
  s->ExecSQL("UPDATE WERTEVAR SET WV0005 = NULL WHERE WVTEIL = 2");
  ASSERT_EQ(ConvertEreigToWV0005(*s, TDBSystem::kAccess, *s, TDBSystem::kAccess, nullptr), 0);
  EXPECT_EQ(WV0005Of(*s, 1, 1), "(3)(7)");
  EXPECT_EQ(WV0005Of(*s, 2, 1), "(4)");

  // Deleting the events of every value with a text.
  s->ExecSQL("INSERT INTO EREIG VALUES (9, 9, 9, 9, 1, 1)");
  ASSERT_EQ(DeleteEreigOfWV0005(*s, *s, nullptr), 0);
  EXPECT_EQ(EreigRows(*s), (std::vector<std::string>{"9/9/9/9:1=1"}));
}

TEST(EventTexts, FailureRollsBackOnlyOwnTransaction) {
  TempDb db;
  auto c = db.Open();
  MakeTables(*c);
  AddValue(*c, 1, 10, 1, 1, "(3)(7)");
  // EREIG rows need ERLFDNR: without the table every insert fails.
  c->ExecSQL("DROP TABLE EREIG");
  EXPECT_EQ(ConvertWV0005ToEreig(*c, *c, TDBSystem::kAccess, nullptr), kEventTextsFailed);
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(ConvertEreigToWV0005(*c, TDBSystem::kAccess, *c, TDBSystem::kAccess, nullptr), kEventTextsFailed);
  EXPECT_EQ(DeleteEreigOfWV0005(*c, *c, nullptr), kEventTextsFailed);

  // A caller's transaction stays open, with the rows written before the failure.
  c->ExecSQL(
      "CREATE TABLE EREIG (ERTEIL INTEGER NOT NULL, ERMERKMAL INTEGER NOT NULL, ERUNTERS INTEGER NOT NULL, "
      "ERWERTNR INTEGER NOT NULL, ERLFDNR INTEGER NOT NULL, ERTEXTNR INTEGER)");
  c->ExecSQL("CREATE UNIQUE INDEX EREIG_KEY ON EREIG (ERTEIL, ERMERKMAL, ERUNTERS, ERWERTNR, ERLFDNR)");
  c->ExecSQL("INSERT INTO EREIG VALUES (1, 10, 1, 1, 2, 99)");
  c->StartTransaction();
  EXPECT_EQ(ConvertWV0005ToEreig(*c, *c, TDBSystem::kAccess, nullptr), kEventTextsFailed);
  ASSERT_TRUE(c->InTransaction());
  EXPECT_EQ(EreigRows(*c), (std::vector<std::string>{"1/10/1/1:1=3", "1/10/1/1:2=99"}));
  c->Rollback();
  EXPECT_EQ(EreigRows(*c), (std::vector<std::string>{"1/10/1/1:2=99"}));
}

}  // namespace
}  // namespace lorvik
