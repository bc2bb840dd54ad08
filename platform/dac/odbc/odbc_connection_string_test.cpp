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
  OdbcConnectParams sqlite_no_wait = sqlite;
  sqlite_no_wait.busy_timeout = "0";
  sqlite_no_wait.database = "rel/\xC3\xBC;x}=.mdb";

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
      {"SQLite waits the default, never creates the file", sqlite,
       "DRIVER={SQLite3};Timeout=5000;Database=file:///data/q.sqlite;NoCreat=1;Encrypt=Yes"},
      {"SQLite waits BusyTimeout", sqlite_busy,
       "DRIVER={SQLite3};Timeout=200;Database=file:///data/q.sqlite;NoCreat=1;Encrypt=Yes"},
      {"advanced options win over BusyTimeout", sqlite_advanced,
       "DRIVER={SQLite3};Timeout=900;Database=file:///data/q.sqlite;NoCreat=1;Encrypt=Yes"},
      // The driver reads 0 as its own 100 s.
      {"SQLite without a wait, a relative path of any bytes", sqlite_no_wait,
       "DRIVER={SQLite3};Timeout=1;Database=file:rel/%C3%BC%3Bx%7D%3D.mdb;NoCreat=1;Encrypt=Yes"},
      {"data source instead of a driver", dsn,
       "DSN=QS-DSN;SERVER=db1\\QS;DATABASE=QDAS;UID=sa;PWD=geheim;Encrypt=Yes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildOdbcConnectionString(c.params, kInstalled), c.expected) << c.what;
  }
  // A driver's name in braces has a "}" of its own doubled, so it reads back whole.
  OdbcConnectParams brace_driver = SqlServer();
  brace_driver.odbc_driver = "QS}Driver";
  const std::string text = BuildOdbcConnectionString(brace_driver, {"QS}Driver"});
  EXPECT_EQ(ReadOdbcAttributes(text)[0].value, "QS}Driver") << text;
  EXPECT_EQ(ReadOdbcAttributes(text)[1].key, "SERVER") << text;
}

// The SQLite driver reads its Database without braces or quotes and cuts it at the first ";":
// the path goes as a URI whose text holds none of the connection text's own characters.
TEST(OdbcConnectionString, SqlitePathsGoAsUrisOfTheirBytes) {
  struct Case {
    const char* path;
    const char* uri;
  };
  const Case cases[] = {
      {"/d/q.mdb", "file:///d/q.mdb"},
      {"q-1_2~.mdb", "file:q-1_2~.mdb"},
      {"//d/q.mdb", "file:////d/q.mdb"},  // no authority
      {"/d/\xC3\xBC.mdb", "file:///d/%C3%BC.mdb"},
      {"/d/\xFC.mdb", "file:///d/%FC.mdb"},  // no UTF-8: the byte stays
      {"/d/a b;c}d{e=f'g\"h%i?j#k:l.mdb",
       "file:///d/a%20b%3Bc%7Dd%7Be%3Df%27g%22h%25i%3Fj%23k%3Al.mdb"},
  };
  for (const Case& c : cases) EXPECT_EQ(SqliteFileUri(c.path), c.uri) << c.path;
}

// BusyTimeout is checked before anything connects: 0 and every whole number up to the largest
// the driver takes pass; anything else is refused by name.
TEST(OdbcConnectionString, SqliteBusyTimeoutIsChecked) {
  OdbcConnectParams p;
  p.system = DatabaseSystem::kMSSQL;
  p.odbc_driver = "SQLite3";
  p.database = "/d/q.mdb";
  struct Case {
    const char* value;
    const char* timeout;  // nullptr: refused
  };
  const Case cases[] = {
      {"", "Timeout=5000;"}, {"0", "Timeout=1;"}, {"1", "Timeout=1;"}, {" 250 ", "Timeout=250;"},
      {"2147483647", "Timeout=2147483647;"}, {"-1", nullptr}, {"abc", nullptr}, {"1.5", nullptr},
      {"99999999999", nullptr}, {"2147483648", nullptr}, {"5s", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    p.busy_timeout = c.value;
    if (c.timeout) {
      EXPECT_NE(BuildOdbcConnectionString(p, kInstalled).find(c.timeout), std::string::npos);
      continue;
    }
    try {
      BuildOdbcConnectionString(p, kInstalled);
      ADD_FAILURE() << "accepted";
    } catch (const DacError& e) {
      EXPECT_EQ(std::string(e.what()),
                "BusyTimeout \"" + std::string(c.value) + "\" is no number of milliseconds from 0 to 2147483647");
    }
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
  // One pair of quotes around all items, or each item in its own (a bare one between them too).
  const std::pair<const char*, std::vector<std::string>> rows[] = {
      {"\"A=1; B={x;y}};z} ;;C=3\"", {"A=1", "B={x;y}};z}", "C=3"}},
      {"\"A=1\";B=2;\"C=3\"", {"A=1", "B=2", "C=3"}},
      {"\"A=1\";\"C=3\"", {"A=1", "C=3"}},
      {"\"A=\"x\";B=2\"", {"A=\"x\"", "B=2"}},
  };
  for (const auto& [text, items] : rows) EXPECT_EQ(SplitOdbcAttributes(text), items) << text;
  EXPECT_EQ(MaskOdbcConnectionString("DRIVER={X};UID=sa;PWD={a;b};Password=c"),
            "DRIVER={X};UID=sa;PWD=XXXXXX;Password=XXXXXX");
}

// A group of items in one pair of quotes beside another item, quoted or bare, as a hand edit of
// the dialog's {"Encrypt=No;MultiSubnetFailover=Yes"} leaves it: every item reaches the driver
// whole. FAILING for the mixed rows: only a text that is one group, or one whose first and last
// items are each quoted whole, is read by its quotes; else the group's quotes stay in its first
// and last items, so the driver gets `B=2"` and a keyword `"C` it does not know. The controls:
// a group alone, and single items each quoted.
TEST(OdbcConnectionString, AGroupInQuotesBesideOtherItems) {
  const std::pair<const char*, std::vector<std::string>> rows[] = {
      {"\"A=1;B=2\"", {"A=1", "B=2"}},              // control
      {"\"A=1\";\"B=2\";C=3", {"A=1", "B=2", "C=3"}},  // control
      {"\"A=1;B=2\";\"C=3\"", {"A=1", "B=2", "C=3"}},
      {"\"A=1\";\"B=2;C=3\"", {"A=1", "B=2", "C=3"}},
      {"C=3;\"A=1;B=2\"", {"C=3", "A=1", "B=2"}},
      {"\"A=1;B=2\";C=3", {"A=1", "B=2", "C=3"}},
      // The quote after a value read in quotes is the value's, not the group's.
      {"C=3;\"A=\"x;y\";B=2\"", {"C=3", "A=\"x;y\"", "B=2"}},
  };
  for (const auto& [text, items] : rows) EXPECT_EQ(SplitOdbcAttributes(text), items) << text;
}

}  // namespace
}  // namespace lorvik::dac::odbc
