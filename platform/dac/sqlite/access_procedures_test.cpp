#include "platform/dac/sqlite/access_procedures.h"

#include <gtest/gtest.h>

#include "platform/dac/command.h"
#include "platform/dac/error.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik::dac {
namespace {

using testing::TempDb;

std::vector<std::string> Names(Connection& c, TFDPhysMetaInfoKind kind, const std::string& object,
                               const char* column) {
  MetaInfoRequest req;
  req.kind = kind;
  req.object = object;
  auto t = c.GetMetaInfo(req);
  std::vector<std::string> out;
  for (t->First(); !t->Eof(); t->Next()) out.push_back(t->FieldByName(column).AsString());
  return out;
}

ErrorKind KindOf(Connection& c, const std::string& sql) {
  try {
    c.ExecSQL(sql);
  } catch (const DacError& e) {
    return e.kind();
  }
  return static_cast<ErrorKind>(-1);
}

TEST(AccessProcedures, AreKeptListedCalledByNameAndDropped) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (A INTEGER, B TEXT(10), D DATETIME)");
  c->ExecSQL(" CREATE PROCEDURE INS_T( @PARA1 int, @PARA_B VARCHAR(10), @D DATEtime) AS INSERT INTO T ( A, B, D ) "
             "VALUES (@PARA1, @PARA_B, @D);");
  EXPECT_EQ(Names(*c, mkProcs, "", "PROC_NAME"), std::vector<std::string>{"INS_T"});
  // Names without "@", as Access reports them.
  EXPECT_EQ(Names(*c, mkProcArgs, "INS_T", "PARAM_NAME"), (std::vector<std::string>{"PARA1", "PARA_B", "D"}));
  EXPECT_EQ(Names(*c, mkProcArgs, "OTHER", "PARAM_NAME"), std::vector<std::string>{});

  // Called by name, quoted or not, with the parameters in any order and with or without "@".
  for (const char* name : {"INS_T", "\"ins_t\""}) {
    Command call(c.get());
    call.SetStoredProcName(name);
    call.AddParam("@D").value = Value();
    call.AddParam("PARA_B").value = Value(std::string("x'y"));
    call.AddParam("@PARA1").value = Value(7);
    call.Execute();
  }
  Query q(c.get());
  q.SetSQL("SELECT A, B, D FROM T");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.Fields(0).AsInteger(), 7);
  EXPECT_EQ(q.Fields(1).AsString(), "x'y");
  EXPECT_TRUE(q.Fields(2).IsNull());

  EXPECT_EQ(KindOf(*c, "CREATE PROCEDURE INS_T (@A int) AS INSERT INTO T (A) VALUES (@A)"), ErrorKind::kObjectExists);
  Command missing(c.get());
  missing.SetStoredProcName("INS_T");
  EXPECT_THROW(missing.Execute(), DacError);  // its parameters are not given

  c->ExecSQL("DROP PROCEDURE INS_T");
  EXPECT_TRUE(Names(*c, mkProcs, "", "PROC_NAME").empty());
  EXPECT_EQ(KindOf(*c, "DROP PROCEDURE INS_T"), ErrorKind::kObjectMissing);
  // The side catalog stays out of the table list.
  for (const std::string& t : c->GetTableNames()) EXPECT_NE(t, "lorvik_procedures");
}

TEST(AccessProcedures, AStatementThatCannotRunIsRefusedWhenSaved) {
  TempDb db;
  auto c = db.Open();
  EXPECT_THROW(c->ExecSQL("CREATE PROCEDURE P (@A int) AS INSERT INTO NOPE (A) VALUES (@A)"), DacError);
  EXPECT_THROW(c->ExecSQL("CREATE PROCEDURE P (A int) AS INSERT INTO NOPE (A) VALUES (@A)"), DacError);
  EXPECT_THROW(c->ExecSQL("CREATE PROCEDURE P (@A int) INSERT INTO NOPE (A) VALUES (@A)"), DacError);
  EXPECT_TRUE(Names(*c, mkProcs, "", "PROC_NAME").empty());
}

}  // namespace
}  // namespace lorvik::dac
