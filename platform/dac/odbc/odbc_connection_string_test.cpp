#include "platform/dac/odbc/odbc_connection_string.h"

#include <gtest/gtest.h>

#include "platform/dac/error.h"
#include "platform/dac/odbc/odbc_driver_list.h"

namespace lorvik::dac::odbc {
namespace {

const std::vector<std::string> kInstalled = {"SQLite3", "ODBC Driver 17 for SQL Server",
                                             "ODBC Driver 18 for SQL Server",
                                             "Oracle 21 ODBC driver", "MDBTools"};

OdbcConnectParams SqlServer() {
  OdbcConnectParams p;
  p.system = DatabaseSystem::kMSSQL;
  p.server = "db1\\QS";
  p.database = "QDAS";
  p.user_name = "sa";
  p.password = "geheim";
  return p;
}

TEST(OdbcConnectionString, BuildsTheStringOfEachDriver) {
  struct Case {
    const char* what;
    OdbcConnectParams params;
    const char* expected;
  };
  OdbcConnectParams os_login = SqlServer();
  os_login.os_authent = true;
  OdbcConnectParams relaxed = SqlServer();
  relaxed.odbc_advanced = "\"Encrypt=No;MultiSubnetFailover=Yes\"";
  OdbcConnectParams trusted = SqlServer();
  trusted.trust_server_certificate = "Yes";
  trusted.application_name = "vandrel";
  OdbcConnectParams named = SqlServer();
  named.odbc_driver = "odbc driver 17 for sql server";
  OdbcConnectParams braces = SqlServer();
  braces.password = "a;b}c";
  OdbcConnectParams oracle;
  oracle.system = DatabaseSystem::kOracle;
  oracle.database = "QSORA";
  oracle.user_name = "scott";
  oracle.password = "tiger";
  OdbcConnectParams access;
  access.system = DatabaseSystem::kAccess;
  access.odbc_driver = "MDBTools";
  access.database = "/data/q.mdb";
  OdbcConnectParams dsn = SqlServer();
  dsn.data_source = "QS-DSN";
  // The SQLite driver's lock wait is the connection's BusyTimeout, else the embedded default.
  OdbcConnectParams sqlite;
  sqlite.system = DatabaseSystem::kMSSQL;
  sqlite.odbc_driver = "SQLite3";
  sqlite.database = "/data/q.sqlite";
  OdbcConnectParams sqlite_busy = sqlite;
  sqlite_busy.busy_timeout = "200";
  OdbcConnectParams sqlite_advanced = sqlite_busy;
  sqlite_advanced.odbc_advanced = "Timeout=900";

  const Case cases[] = {
      {"best SQL Server driver, encrypted by default", SqlServer(),
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db1\\QS;DATABASE=QDAS;UID=sa;PWD=geheim;"
       "Encrypt=Yes"},
      {"OS login sends no user", os_login,
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db1\\QS;DATABASE=QDAS;"
       "Trusted_Connection=Yes;Encrypt=Yes"},
      {"advanced options relax encryption in place", relaxed,
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db1\\QS;DATABASE=QDAS;UID=sa;PWD=geheim;"
       "Encrypt=No;MultiSubnetFailover=Yes"},
      {"certificate trust and application", trusted,
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db1\\QS;DATABASE=QDAS;UID=sa;PWD=geheim;"
       "Encrypt=Yes;TrustServerCertificate=Yes;APP=vandrel"},
      {"named driver in its installed spelling", named,
       "DRIVER={ODBC Driver 17 for SQL Server};SERVER=db1\\QS;DATABASE=QDAS;UID=sa;PWD=geheim;"
       "Encrypt=Yes"},
      {"special characters braced", braces,
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db1\\QS;DATABASE=QDAS;UID=sa;"
       "PWD={a;b}}c};Encrypt=Yes"},
      {"Oracle", oracle, "DRIVER={Oracle 21 ODBC driver};DBQ=QSORA;UID=scott;PWD=tiger"},
      {"Access through a named driver", access, "DRIVER={MDBTools};DBQ=/data/q.mdb"},
      {"SQLite waits the default", sqlite,
       "DRIVER={SQLite3};Timeout=5000;DATABASE=/data/q.sqlite;Encrypt=Yes"},
      {"SQLite waits BusyTimeout", sqlite_busy,
       "DRIVER={SQLite3};Timeout=200;DATABASE=/data/q.sqlite;Encrypt=Yes"},
      {"advanced options win over BusyTimeout", sqlite_advanced,
       "DRIVER={SQLite3};Timeout=900;DATABASE=/data/q.sqlite;Encrypt=Yes"},
      {"data source instead of a driver", dsn,
       "DSN=QS-DSN;SERVER=db1\\QS;DATABASE=QDAS;UID=sa;PWD=geheim;Encrypt=Yes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildOdbcConnectionString(c.params, kInstalled), c.expected) << c.what;
  }
}

TEST(OdbcConnectionString, PrefersDriversInTheirOrder) {
  EXPECT_EQ(FirstInstalledDriver({"SQL Server Native Client 11.0", "ODBC Driver 17 for SQL Server"},
                                 {std::begin(kSqlServerOdbcDrivers),
                                  std::end(kSqlServerOdbcDrivers)}),
            "ODBC Driver 17 for SQL Server");
  EXPECT_EQ(FirstInstalledDriver({"SQLite3"}, {std::begin(kSqlServerOdbcDrivers),
                                               std::end(kSqlServerOdbcDrivers)}),
            std::nullopt);
}

TEST(OdbcConnectionString, MissingDriversAreNamed) {
  OdbcConnectParams sql_server = SqlServer();
  try {
    BuildOdbcConnectionString(sql_server, {"SQLite3"});
    FAIL() << "no SQL Server driver is installed";
  } catch (const DacError& e) {
    EXPECT_EQ(e.native_code(), static_cast<int>(0x80040E53u));
    EXPECT_NE(std::string(e.what()).find("\"ODBC DRIVER 18 FOR SQL SERVER\""), std::string::npos)
        << e.what();
  }

  OdbcConnectParams named = SqlServer();
  named.odbc_driver = "ODBC Driver 19 for SQL Server";
  try {
    BuildOdbcConnectionString(named, kInstalled);
    FAIL() << "the named driver is not installed";
  } catch (const DacError& e) {
    EXPECT_EQ(e.native_code(), static_cast<int>(0x80040E53u));
    EXPECT_STREQ(e.what(), "ODBC driver \"ODBC Driver 19 for SQL Server\" is not installed");
  }

  OdbcConnectParams oracle;
  oracle.system = DatabaseSystem::kOracle;
  EXPECT_THROW(BuildOdbcConnectionString(oracle, {"SQLite3"}), DacError);
  OdbcConnectParams access;
  access.system = DatabaseSystem::kAccess;
  EXPECT_THROW(BuildOdbcConnectionString(access, kInstalled), DacError);
}

TEST(OdbcConnectionString, SplitsAndMasksAttributes) {
  EXPECT_EQ(SplitOdbcAttributes("\"A=1; B={x;y}};z} ;;C=3\""),
            (std::vector<std::string>{"A=1", "B={x;y}};z}", "C=3"}));
  EXPECT_EQ(MaskOdbcConnectionString("DRIVER={X};UID=sa;PWD={a;b};Password=c"),
            "DRIVER={X};UID=sa;PWD=XXXXXX;Password=XXXXXX");
}

}  // namespace
}  // namespace lorvik::dac::odbc
