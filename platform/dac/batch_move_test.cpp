#include "platform/dac/batch_move.h"

#include <gtest/gtest.h>

#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik::dac {
namespace {

using testing::TempDb;

std::string Rows(Connection& c) {
  Query q(&c);
  q.SetSQL("SELECT ID, [MY TEXT] FROM [MY TABLE] ORDER BY ID");
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) out += q.Fields(0).AsString() + "=" + q.Fields(1).AsString() + " ";
  return out;
}

TEST(BatchMove, CopiesVisibleRowsByColumnName) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE [MY TABLE] (ID COUNTER, [MY TEXT] TEXT(20))");
  MemTable src;
  src.AddField("my text", dtWideString, 20);
  src.AddField("ID", dtInt32);
  src.AddField("NOT THERE", dtInt32);
  src.CreateDataSet();
  src.AppendRecord({Value("a"), Value(10), Value(1)});
  src.AppendRecord({Value("b"), Value(20), Value(2)});
  src.AppendRecord({Value("skip"), Value(30), Value(3)});
  src.SetFilter("[NOT THERE] < 3");
  src.SetFiltered(true);

  std::vector<int64_t> progress;
  BatchMoveOptions opts;
  opts.on_write_value = [](const std::string& field, Value& v) {
    if (field == "MY TEXT") v = Value(v.AsString() + "!");
  };
  opts.on_progress = [&](int64_t done, int64_t total) { progress.push_back(done * 10 + total); };
  c->StartTransaction();
  EXPECT_EQ(BatchMoveToTable(src, *c, "my table", opts), 2);
  c->Commit();
  EXPECT_EQ(Rows(*c), "10=a! 20=b! ");
  EXPECT_EQ(progress, (std::vector<int64_t>{12, 22}));

  // Without identity insert the counter numbers the rows after the highest one.
  BatchMoveOptions plain;
  plain.identity_insert = false;
  EXPECT_EQ(BatchMoveToTable(src, *c, "MY TABLE", plain), 2);
  EXPECT_EQ(Rows(*c), "10=a! 20=b! 21=a 22=b ");

  // Edits through a query on the same table bracket the names the dialect needs.
  Query q(c.get());
  q.SetSQL("SELECT * FROM [MY TABLE]");
  q.SetKeyFields("ID");
  q.Open();
  ASSERT_TRUE(q.Locate("ID", {Value(21)}));
  q.Edit();
  q.FieldByName("MY TEXT").SetValue(Value("x"));
  q.Post();
  EXPECT_EQ(Rows(*c), "10=a! 20=b! 21=x 22=b ");

  EXPECT_THROW(BatchMoveToTable(src, *c, "NOPE"), DacError);
}

TEST(BatchMove, AFailedCopyThatCannotSwitchIdentityInsertOffSaysSo) {
  TestServer server("MSSQL", "CREATE TABLE T (ID INT IDENTITY(1,1) NOT NULL, A NVARCHAR(10))");
  server.FailOn("INSERT INTO [T]", ErrorKind::kConstraintViolated, "duplicate key");
  server.Install();
  Connection c("DriverID=MSSQL;Server=srv;Database=Q");
  c.Open();
  MemTable src;
  src.AddField("ID", dtInt32);
  src.AddField("A", dtWideString, 10);
  src.CreateDataSet();
  src.AppendRecord({Value(1), Value("a")});

  // The switch goes off again after the failure; the caller gets the copy's error.
  try {
    BatchMoveToTable(src, c, "T");
    ADD_FAILURE() << "no error";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated);
    EXPECT_STREQ(e.what(), "duplicate key");
  }
  EXPECT_EQ(server.Statements().back(), "SET IDENTITY_INSERT [T] OFF");

  // When switching off fails too, the error names both: the session still has it on.
  server.FailOn("SET IDENTITY_INSERT [T] OFF", ErrorKind::kOther, "switch refused");
  try {
    BatchMoveToTable(src, c, "T");
    ADD_FAILURE() << "no error";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated);
    EXPECT_STREQ(e.what(), "duplicate key; switching IDENTITY_INSERT off failed as well: switch refused");
  }
}

// Values for an identity column go in under IDENTITY_INSERT on the system the server reports, so
// a road to SQL Server through another DriverID (ODBC) copies them too. The control: SQL Server on
// its own DriverID.
TEST(BatchMove, IdentityValuesGoInOnTheSystemTheServerReports) {
  for (const char* driver : {"MSSQL", "Ora", "MSAcc"}) {  // MSSQL: control
    SCOPED_TRACE(driver);
    TestServer server(driver, std::string(driver) == "MSSQL" ? "" : "system MSSQL\n");
    server.Load("CREATE TABLE T (ID INT IDENTITY(1,1) NOT NULL, A NVARCHAR(10))");
    server.Install();
    Connection c(std::string("DriverID=") + driver + ";Server=srv;Database=Q");
    c.Open();
    MemTable src;
    src.AddField("ID", dtInt32);
    src.AddField("A", dtWideString, 10);
    src.CreateDataSet();
    src.AppendRecord({Value(7), Value("a")});
    int64_t copied = 0;
    EXPECT_NO_THROW(copied = BatchMoveToTable(src, c, "T"));
    EXPECT_EQ(copied, 1);
  }
}

}  // namespace
}  // namespace lorvik::dac
