#include "db/db_display_name.h"

#include <gtest/gtest.h>

#include "db/db_connection.h"

namespace lorvik {
namespace {

TEST(DBDisplayName, NameAndSourceOfAConnection) {
  const struct {
    const char* params;
    bool udl;
    const char* udl_file;
    const char* ole_db;
    const char* name;
    const char* source;
  } cases[] = {
      {"DriverID=MSSQL;Server=s;Database=QDATA;Password=pw;Name=Quality", false, "", "", "Quality", "QDATA"},
      // without a Name the display name is the database's file name, not an empty text a user
      // could not tell apart from a missing connection
      {"DriverID=MSAcc;Database=/srv/q/data.mdb;Password=pw", false, "", "", "data.mdb", "/srv/q/data.mdb"},
      {"DriverID=MSSQL;Server=s;Database=QDATA;Name=", false, "", "", "QDATA", "QDATA"},
      {"DriverID=MSAcc;Database=/srv/q/data.mdb", true, "/srv/q/conn/q.udl", "Data Source=/x/y.mdb", "q.udl",
       "/srv/q/conn/q.udl"},
      // a data source ending the string is read to its end; a password holding the words is no source
      {"DriverID=MSAcc;Database=/srv/q/data.mdb", true, "", "Provider=P;Password=Data Source=z;Data Source=/x/y.mdb",
       "y.mdb", "/x/y.mdb"},
      {"DriverID=MSAcc;Database=/srv/q/data.mdb", true, "", "Provider=P;Password=pw", "data.mdb", "/srv/q/data.mdb"},
      {"DriverID=MSAcc;Database=/srv/q/data.mdb", true, "", "Provider=P;Password={unclosed", "data.mdb",
       "/srv/q/data.mdb"},
  };
  for (const auto& c : cases) {
    DADIREZOZAdavizerov conn;
    conn.SetConnectionString(c.params);
    conn.OrigConnectionIsUdl = c.udl;
    conn.UDLFileName = c.udl_file;
    conn.fConnectionString = c.ole_db;
    EXPECT_EQ(GetDBDisplayName(&conn), c.name) << c.params << " / " << c.ole_db;
    EXPECT_EQ(GetDBDataSource(&conn), c.source) << c.params << " / " << c.ole_db;
  }
  EXPECT_EQ(GetDBDisplayName(nullptr), "");
  EXPECT_EQ(GetDBDataSource(nullptr), "");
}

}  // namespace
}  // namespace lorvik
