#include "db/db_conn_string.h"

#include <gtest/gtest.h>

#include "platform/dac/conn_def.h"

namespace lorvik {
namespace {

DBConnDialogFields Fields(int system) {
  DBConnDialogFields f;
  f.system = system;
  return f;
}

TEST(DBConnString, ComposesPerSystem) {
  DBConnDialogFields acc = Fields(kDialogAccess);
  acc.database = "/data/q.mdb";
  acc.user = "admin";
  acc.password = "pw";
  EXPECT_EQ(ComposeDBConnString(acc),
            "DriverID=MSAcc;Database=/data/q.mdb;User_Name=admin;Password=pw");

  DBConnDialogFields sql = Fields(kDialogMSSQL);
  sql.name = "Prod";
  sql.server = "srv\\INST";
  sql.database = "QDB";
  sql.os_auth = true;
  sql.user = "ignored";
  sql.password = "ignored";
  EXPECT_EQ(ComposeDBConnString(sql),
            "Name=Prod;DriverID=MSSQL;Server=srv\\INST;Database=QDB;OSAuthent=Yes;"
            "ODBCAdvanced=\"Encrypt=No\"");
  sql.encrypt = true;
  sql.column_encryption = true;
  sql.multi_subnet_failover = true;
  EXPECT_EQ(ComposeDBConnString(sql),
            "Name=Prod;DriverID=MSSQL;Server=srv\\INST;Database=QDB;OSAuthent=Yes;"
            "ODBCAdvanced={\"ColumnEncryption=Enabled;Encrypt=Yes;MultiSubnetFailover=Yes\"}");

  DBConnDialogFields ora = Fields(kDialogOracle);
  ora.database = "ORCL";
  ora.user = "SCOTT";
  EXPECT_EQ(ComposeDBConnString(ora),
            "DriverID=Ora;Database=ORCL;AuthMode=Normal;User_Name=SCOTT;Password=");

  EXPECT_EQ(ComposeDBConnString(Fields(-1)), "DriverID=;Database=");
}

TEST(DBConnString, PasswordsReadBackAsWritten) {
  struct {
    const char* password;
    const char* written;
  } cases[] = {
      {"plain", "Password=plain"},
      {"a;b", "Password={a;b}"},
      {"a;b}c", "Password={a;b}}c}"},
      {"{x", "Password={{x}"},
      {" pad ", "Password={ pad }"},
      {"x}y", "Password=x}y"},
  };
  for (const auto& c : cases) {
    DBConnDialogFields f = Fields(kDialogAccess);
    f.database = "d.mdb";
    f.user = "u";
    f.password = c.password;
    const std::string s = ComposeDBConnString(f);
    EXPECT_NE(s.find(c.written), std::string::npos) << s;
    EXPECT_EQ(dac::ConnectionDefinition::Parse(s).Get("Password"), c.password) << s;
    DBConnDialogFields back;
    ASSERT_TRUE(ParseDBConnString(s, back));
    EXPECT_EQ(back.password, c.password);
  }
}

TEST(DBConnString, ListStringForDatabases) {
  DBConnDialogFields f = Fields(kDialogMSSQL);
  f.server = "srv";
  f.user = "sa";
  f.password = "p;w";
  f.encrypt = true;
  EXPECT_EQ(ComposeDBListConnString(f),
            "DriverID=MSSQL;LoginTimeout=1;User_Name=sa;Password={p;w};OSAuthent=No;Server=srv;"
            "ODBCAdvanced=Encrypt=Yes");
  f.os_auth = true;
  f.encrypt = false;
  EXPECT_EQ(ComposeDBListConnString(f), "DriverID=MSSQL;LoginTimeout=1;OSAuthent=Yes;Server=srv");
}

TEST(DBConnString, ForbiddenCharacters) {
  struct {
    int system;
    const char* name;
    bool forbidden;
  } cases[] = {{kDialogMSSQL, "Q.DB", true},   {kDialogMSSQL, "Q[DB", true},
               {kDialogMSSQL, "Q\"DB", true},  {kDialogMSSQL, "Q_DB$", false},
               {kDialogOracle, "ORA#1", true}, {kDialogOracle, "ORA.1", false},
               {kDialogAccess, "/x/a.b;c.mdb", false}};
  for (const auto& c : cases) {
    DBConnDialogFields f = Fields(c.system);
    f.database = c.name;
    EXPECT_EQ(HasForbiddenNameChar(f), c.forbidden) << c.name;
  }
  EXPECT_EQ(ForbiddenNameChars(kDialogMSSQL), "'.;}{[\"");
  EXPECT_EQ(ForbiddenNameChars(kDialogOracle), "#$");
}

TEST(DBConnString, ParsesWhatTheDialogShows) {
  DBConnDialogFields f;
  ASSERT_TRUE(ParseDBConnString(
      "Name=Prod;DriverID=MSSQL;Server=srv;Database=QDB;User_Name=sa;Password={a;b};"
      "OSAuthent=No;ODBCAdvanced=\"Encrypt=Yes\"",
      f));
  EXPECT_EQ(f.name, "Prod");
  EXPECT_EQ(f.system, kDialogMSSQL);
  EXPECT_EQ(f.server, "srv");
  EXPECT_EQ(f.database, "QDB");
  EXPECT_EQ(f.user, "sa");
  EXPECT_EQ(f.password, "a;b");
  EXPECT_FALSE(f.os_auth);
  EXPECT_TRUE(f.encrypt);

  DBConnDialogFields g;
  ASSERT_TRUE(ParseDBConnString("DriverID=PG;Database=x", g));
  EXPECT_EQ(g.system, -1);
  EXPECT_FALSE(ParseDBConnString("DriverID=MSAcc;Password={open", g));
}

}  // namespace
}  // namespace lorvik
