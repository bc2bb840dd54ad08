#include "db/db_connection.h"

#include <gtest/gtest.h>

#include "lorvik_test_paths.h"  // generated: LORVIK_TESTDATA_DIR, LORVIK_BINARY_DIR

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "core/base64.h"
#include "core/exception_log.h"
#include "core/lorvik_ini.h"
#include "core/passwords.h"
#include "db/db_conn_string.h"
#include "db/query_wrappers.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/odbc/odbc_connection_string.h"
#include "platform/dac/odbc/odbc_driver.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/ascii.h"
#include "platform/os/testing/test_folder.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

const std::string kRolesIni = std::string(LORVIK_TESTDATA_DIR) + "/roles.ini";
const std::string kConnectionsIni = std::string(LORVIK_TESTDATA_DIR) + "/connections.ini";

// A folder named by LORVIK_CONN_TEST, which the ini fixtures expand.
class ConnDir {
 public:
  ConnDir() { setenv("LORVIK_CONN_TEST", folder_.path().c_str(), 1); }
  std::string operator/(const std::string& name) const { return (folder_ / name).string(); }

  // An Access file, optionally with the configuration system table.
  std::string NewDb(const std::string& name, bool system_table = false,
                    const std::string& refused_value = {}) {
    std::string path = *this / name;
    dac::CreateAccessDatabase(path);
    if (system_table) {
      dac::Connection c("DriverID=MSAcc;Database=" + path);
      c.Open();
      c.ExecSQL("CREATE TABLE LORVIK_SYSTEM (Q_USERKEY INTEGER, Q_GROUPKEY INTEGER, Q_MODUL "
                "INTEGER, Q_KEY INTEGER, Q_SUBKEY INTEGER, Q_CONTEXT INTEGER, Q_SUBCONTEXT "
                "INTEGER, Q_HISTORYKEY INTEGER, Q_ENTRY VARCHAR(255), Q_VALUE VARCHAR(255))");
      if (!refused_value.empty())
        c.ExecSQL("CREATE TRIGGER REFUSE_VALUE BEFORE INSERT ON LORVIK_SYSTEM WHEN NEW.Q_VALUE "
                  "LIKE '%" + refused_value + "%' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    return path;
  }

  void WriteUdl(const std::string& name, const std::string& init) {
    std::string text = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" +
                       init + "\r\n";
    std::ofstream out(*this / name, std::ios::binary);
    out << '\xFF' << '\xFE';
    for (char c : text) out << c << '\0';
  }

  int Count(const std::string& db, const std::string& where) {
    dac::Connection c("DriverID=MSAcc;Database=" + db);
    c.Open();
    return c.ExecSQLScalar("SELECT COUNT(*) FROM LORVIK_SYSTEM WHERE " + where).AsInteger();
  }

 private:
  lorvik::testing::TestFolder folder_;
};

TEST(DbConnection, OpensByRoleFromIni) {
  ConnDir dir;
  dir.NewDb("data.mdb");
  dir.NewDb("text.mdb");
  dir.NewDb("config.mdb", true);
  dir.WriteUdl("Text.Udl", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%LORVIK_CONN_TEST%/"
                           "text.mdb;Persist Security Info=False");

  // role 3: an Access file name in sys_db
  DADIREZOZAdavizerov data;
  ASSERT_EQ(data.OpenDB(&kRolesIni, kConnectionsIni, DBRole::kData, false, "", "", ""), 0) << data.ErrorCode;
  EXPECT_TRUE(data.Connected());
  EXPECT_EQ(data.ConnectionStringBeforeConnect,
            "Provider=Microsoft.Jet.OLEDB.4.0;Mode=ReadWrite;Persist Security Info=False;"
            "Data Source=" + (dir / "data.mdb"));
  EXPECT_TRUE(data.OrigConnectionIsUdl);
  EXPECT_TRUE(data.DBValEx);
  EXPECT_EQ(data.Params().Get("Name"), "data");
  EXPECT_EQ(data.Params().DriverID(), "MSAcc");
  // set by CreateDBConnection / DetermineDatabaseType
  EXPECT_PRED2(dac::IsSystem, data.DatabaseType, dac::DatabaseSystem::kUnknown);
  EXPECT_EQ(data.GetDB_Type(), DBRole::kData);
  EXPECT_EQ(data.fIniFilePath, kRolesIni);

  // role 1: a .UDL file (extension in mixed case) in the connection key
  DADIREZOZAdavizerov text;
  ASSERT_EQ(text.OpenDB(&kRolesIni, kConnectionsIni, DBRole::kText, false, "", "", ""), 0) << text.ErrorCode;
  EXPECT_EQ(text.UDLFileName, dir / "Text.Udl");
  EXPECT_TRUE(text.OrigConnectionIsUdl);
  EXPECT_EQ(text.Params().Get("Name"), "Text");
  EXPECT_EQ(text.Params().Database(), dir / "text.mdb");

  // role 2: a named connection; the write test passes and leaves no row; DBIDENT is made
  DADIREZOZAdavizerov config;
  ASSERT_EQ(config.OpenDB(&kRolesIni, kConnectionsIni, DBRole::kConfig, false, "", "", ""), 0)
      << config.ErrorCode;
  EXPECT_EQ(config.FDConnectionIniEntry, "CFG");
  EXPECT_FALSE(config.OrigConnectionIsUdl);
  EXPECT_GT(config.DBIDENT, 0);
  EXPECT_EQ(dir.Count(dir / "config.mdb", "Q_ENTRY LIKE 'TEST%'"), 0);
  EXPECT_EQ(dir.Count(dir / "config.mdb", "Q_ENTRY = 'DBIDENT'"), 1);
  const int ident = config.DBIDENT;
  ASSERT_EQ(config.CloseDB(), 0);
  ASSERT_EQ(config.OpenDB(&kRolesIni, kConnectionsIni, DBRole::kConfig, false, "", "", ""), 0);
  EXPECT_EQ(config.DBIDENT, ident);
}

TEST(DbConnection, OpenDBResultsForBadSettings) {
  ConnDir dir;
  struct {
    DBRole role;
    int result;
    bool db_val_ex;
    std::string error;
  } cases[] = {
      {DBRole::kReportingLocal, kOpenDBNoDatabase, true, ""},  // named connection "NoDatabase"
      {DBRole::kGlobalConfig, -1, false, "No connection is configured for database role 10"},
      {static_cast<DBRole>(77), -1, false, "No connection is configured for database role 77"},
      // a data-source name: no provider of this system
      {DBRole::kMonitoring, -1, true, "Unknown OLE DB provider 'MSDASQL.1'"},
      {DBRole::kReportingCentral, -1, true, "Unknown OLE DB provider 'Foo.1'"},
      {DBRole::kText, -1, true, "The data-link file " + (dir / "Text.Udl") + " cannot be read"},
  };
  for (const auto& c : cases) {
    DADIREZOZAdavizerov conn;
    EXPECT_EQ(conn.OpenDB(&kRolesIni, kConnectionsIni, c.role, false, "", "", ""), c.result)
        << "role " << static_cast<int>(c.role);
    EXPECT_FALSE(conn.Connected());
    EXPECT_EQ(conn.DBValEx, c.db_val_ex) << "role " << static_cast<int>(c.role);
    EXPECT_EQ(conn.ErrorCode, c.error);
    EXPECT_TRUE(conn.DBOffLine);
  }
  // the Access file of role 3 does not exist
  DADIREZOZAdavizerov conn;
  EXPECT_EQ(conn.OpenDB(&kRolesIni, kConnectionsIni, DBRole::kData, false, "", "", ""), -1);
  EXPECT_EQ(conn.ErrorCode, "The database file does not exist: " + (dir / "data.mdb") + " / EDacError");
}

// An Access file named in the ini opens whatever its name holds: the OLE DB text made of it
// quotes a ";" or "=", which written bare cut the name at the ";".
TEST(DbConnection, AccessFileNamesWithSeparatorsOpen) {
  ConnDir dir;
  const std::string ini = dir / "odd_names.ini";
  for (const std::string name : {"plain.mdb", "a;b.mdb", "a=b.mdb", "a;b=c.mdb"}) {
    const std::string db = dir.NewDb(name);
    std::ofstream(ini, std::ios::trunc) << "[SYSTEM]\nsys_db=" << db << "\n";
    DADIREZOZAdavizerov conn;
    ASSERT_EQ(conn.OpenDB(&ini, ini, DBRole::kData, false, "", "", ""), 0) << name << ": " << conn.ErrorCode;
    EXPECT_EQ(conn.Params().Database(), db) << name;
  }
}

TEST(DbConnection, ExplicitStringsReadNoIni) {
  ConnDir dir;
  const std::string db = dir.NewDb("x.mdb");
  const std::string no_ini = dir / "absent.ini";
  DADIREZOZAdavizerov a;
  ASSERT_EQ(a.OpenDB(&no_ini, no_ini, DBRole::kData, false, "", "NAMED", "DriverID=MSAcc;Database=" + db), 0);
  EXPECT_EQ(a.Params().Database(), db);
  EXPECT_EQ(a.FDConnectionIniEntry, "NAMED");
  EXPECT_FALSE(fs::exists(no_ini));

  // Connect_String: an OLE DB string taken instead of the ini keys
  DADIREZOZAdavizerov b;
  ASSERT_EQ(b.OpenDB(&kRolesIni, kConnectionsIni, DBRole::kMonitoring, false,
                     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%LORVIK_CONN_TEST%/x.mdb", "",
                     ""),
            0)
      << b.ErrorCode;
  EXPECT_EQ(b.fConnectionString,
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%LORVIK_CONN_TEST%/x.mdb");
}

TEST(DbConnection, WriteTestKeepsSecretsOutAndFailsClosed) {
  ConnDir dir;
  // The table refuses any value that holds the password.
  const std::string db = dir.NewDb("cfg.mdb", true, "s3cret");
  {
    // the fixture refuses such a row indeed
    dac::Connection raw("DriverID=MSAcc;Database=" + db);
    raw.Open();
    EXPECT_THROW(raw.ExecSQL("INSERT INTO LORVIK_SYSTEM (Q_VALUE) VALUES ('x;Password=s3cret')"),
                 dac::DacError);
  }
  DADIREZOZAdavizerov c;
  ASSERT_EQ(c.OpenDB(nullptr, "", DBRole::kConfig, false, "", "",
                     "DriverID=MSAcc;Database=" + db + ";User_Name=u;Password=s3cret"),
            0)
      << c.ErrorCode;
  EXPECT_EQ(dir.Count(db, "Q_ENTRY LIKE 'TEST%'"), 0);

  // Without the system table the write test fails and the connection is closed.
  const std::string plain = dir.NewDb("plain.mdb");
  DADIREZOZAdavizerov d;
  EXPECT_EQ(d.OpenDB(nullptr, "", DBRole::kConfig, false, "", "", "DriverID=MSAcc;Database=" + plain),
            kOpenDBNoWritePermission);
  EXPECT_FALSE(d.Connected());
  // other roles are not tested
  DADIREZOZAdavizerov e;
  EXPECT_EQ(e.OpenDB(nullptr, "", DBRole::kData, false, "", "", "DriverID=MSAcc;Database=" + plain), 0);
}

TEST(DbConnection, AnIdentityThatCannotBeStoredFailsTheOpen) {
  ConnDir dir;
  const std::string db = dir.NewDb("cfg.mdb", true);
  {
    dac::Connection raw("DriverID=MSAcc;Database=" + db);
    raw.Open();
    raw.ExecSQL("CREATE TRIGGER REFUSE_IDENT BEFORE INSERT ON LORVIK_SYSTEM WHEN NEW.Q_ENTRY = "
                "'DBIDENT' BEGIN SELECT RAISE(ABORT, 'identity refused'); END");
  }
  // Once the number was made up and never stored: the next open had another identity.
  DADIREZOZAdavizerov c;
  EXPECT_EQ(c.OpenDB(nullptr, "", DBRole::kConfig, false, "", "", "DriverID=MSAcc;Database=" + db), -1);
  EXPECT_NE(c.ErrorCode.find("identity refused"), std::string::npos) << c.ErrorCode;
  EXPECT_EQ(c.DBIDENT, 0);
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(dir.Count(db, "Q_ENTRY = 'DBIDENT'"), 0);

  // A stored identity is read and kept.
  {
    dac::Connection raw("DriverID=MSAcc;Database=" + db);
    raw.Open();
    raw.ExecSQL("DROP TRIGGER REFUSE_IDENT");
    raw.ExecSQL("INSERT INTO LORVIK_SYSTEM (Q_USERKEY, Q_ENTRY, Q_VALUE) VALUES (0, 'DBIDENT', '4711')");
  }
  ASSERT_EQ(c.OpenDB(nullptr, "", DBRole::kConfig, false, "", "", "DriverID=MSAcc;Database=" + db), 0) << c.ErrorCode;
  EXPECT_EQ(c.DBIDENT, 4711);
}

TEST(DbConnection, DebugTextMasksPasswords) {
  ConnDir dir;
  const std::string db = dir.NewDb("x.mdb");
  std::string shown;
  SetDBDebugMessageHandler([&](const std::string& t) { shown += t; });
  DADIREZOZAdavizerov c;
  ASSERT_EQ(c.OpenDB(nullptr, "", DBRole::kData, true, "", "", "DriverID=MSAcc;Database=" + db + ";User_Name=u;Password=s3cret"),
            0);
  SetDBDebugMessageHandler(nullptr);
  EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
  EXPECT_NE(shown.find("FDDBConnStr: DriverID=MSAcc;Database=" + db + ";User_Name=u;Password=XXXXXX"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\r\nFDDBConn: "), std::string::npos);
  // Texts that are empty or carry no password show no password entry either.
  EXPECT_NE(shown.find("\r\nUdlString: \r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\nConnect_String: \r\n"), std::string::npos) << shown;

  shown.clear();
  SetDBDebugMessageHandler([&](const std::string& t) { shown += t; });
  DADIREZOZAdavizerov d;
  ASSERT_EQ(d.OpenDB(nullptr, "", DBRole::kData, true, "", "", "DriverID=MSAcc;Database=" + db), 0);
  SetDBDebugMessageHandler(nullptr);
  EXPECT_EQ(shown.find("XXXXXX"), std::string::npos) << shown;
  EXPECT_NE(shown.find("FDDBConnStr: DriverID=MSAcc;Database=" + db + "\r\n"), std::string::npos)
      << shown;
}

// A connection text is read once where it enters: a data-access text that does not read fails
// the open with the reader's reason, and neither the error nor the debug lines show its password;
// an OLE DB text's stored password reaches the connection and its debug lines only masked.
TEST(DbConnection, TextsReadOnceFailOrConnectWithoutShowingSecrets) {
  ConnDir dir;
  const std::string db = dir.NewDb("x.mdb");
  std::string scrambled;
  ScramblePassword("Geheim;1", 1, scrambled);
  std::string b64 = Base64Encode(std::string(1, '\x04') + scrambled + '\x04');
  while (!b64.empty() && b64.back() == '=') b64.pop_back();
  struct Case {
    const char* what;
    std::string connect_string, fd_string;
    int result;
    std::string error_part, password;
  };
  const Case cases[] = {
      {"unclosed brace", "", "DriverID=MSAcc;Password=s3cret;Database={" + db, -1, "EDacError", ""},
      {"entry without name", "", "DriverID=MSAcc;=s3cret;Database=" + db, -1, "EDacError", ""},
      {"text after a quote", "", "DriverID=MSAcc;Password=\"s3cret\"x;Database=" + db, -1, "EDacError", ""},
      {"unknown provider", "Provider=MSDASQL.1;Data Source=dsn;Password=s3cret", "", -1,
       "Unknown OLE DB provider 'MSDASQL.1'", ""},
      {"stored SQL Server password",
       "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Data Source=nowhere;"
       "Extended Properties=\"QEncrypted Password Base64=" + b64 + "\"",
       "", -1, "", "Geheim;1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string shown;
    SetDBDebugMessageHandler([&](const std::string& t) { shown += t; });
    DADIREZOZAdavizerov conn;
    const int result = conn.OpenDB(nullptr, "", DBRole::kData, true, c.connect_string, "", c.fd_string);
    SetDBDebugMessageHandler(nullptr);
    EXPECT_EQ(result, c.result) << conn.ErrorCode;
    EXPECT_FALSE(conn.Connected());
    EXPECT_NE(conn.ErrorCode.find(c.error_part), std::string::npos) << conn.ErrorCode;
    for (const std::string& secret : {std::string("s3cret"), std::string("Geheim"), b64}) {
      EXPECT_EQ(conn.ErrorCode.find(secret), std::string::npos) << conn.ErrorCode;
      EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
    }
    if (!c.password.empty()) {
      EXPECT_EQ(conn.Params().Get("Password"), c.password);
      EXPECT_EQ(conn.Params().Get("User_Name"), "sa");
      EXPECT_NE(shown.find("UdlString: Provider=SQLOLEDB.1;"), std::string::npos) << shown;
      EXPECT_NE(shown.find("Password=XXXXXX"), std::string::npos) << shown;
      // The ini road writes the text back as stored, the password added in double quotes.
      EXPECT_EQ(conn.UDLConnectionString(),
                "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Data Source=nowhere;"
                "Extended Properties=\"QEncrypted Password Base64=" + b64 + "\";Password=\"Geheim;1\"");
      EXPECT_NE(shown.find("UdlString: Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Data Source=nowhere;"
                           "Extended Properties=\"QEncrypted Password Base64=XXXXXX\";Password=XXXXXX"),
                std::string::npos)
          << shown;
    }
  }
}

TEST(DbConnection, SaveConnectionWritesTheRoleKey) {
  ConnDir dir;
  dir.NewDb("config.mdb", true);
  const std::string ini = dir / "prog.ini";
  fs::copy_file(kRolesIni, ini);
  DADIREZOZAdavizerov c;
  ASSERT_EQ(c.OpenDB(&ini, kConnectionsIni, DBRole::kConfig, false, "", "", ""), 0) << c.ErrorCode;
  c.FDConnectionIniEntry = "OTHER";
  EXPECT_EQ(c.SaveConnection(&ini), 0);
  TLorvikIni check(ini, false, false);
  EXPECT_EQ(check.ReadString("SYSTEM", "sys_config_FDDBConn", ""), "OTHER");
}

TEST(DbConnection, OleDbStringsMapOntoDrivers) {
  struct {
    const char* oledb;
    const char* params;
    bool login_prompt;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/q.mdb", "DriverID=MSAcc;Database=/d/q.mdb",
       false},
      {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/q.accdb",
       "DriverID=MSAcc;Database=/d/q.accdb", false},
      {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=srv;Initial Catalog=QDB",
       "DriverID=MSSQL;Server=srv;Database=QDB;OSAuthent=Yes", false},
      {"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=pw;"
       "Data Source=srv;Initial Catalog=QDB",
       "DriverID=MSSQL;Server=srv;Database=QDB;OSAuthent=No;User_Name=sa;Password=pw", true},
      {"Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=pw;Data Source=srv",
       "DriverID=MSSQL;Server=srv;Database=;OSAuthent=No;User_Name=sa;Password=pw", false},
      {"Provider=OraOLEDB.Oracle.1;User ID=scott;Password=tiger;Data Source=ORCL",
       "DriverID=Ora;Database=ORCL;User_Name=scott;Password=tiger;AuthMode=Normal", true},
      // A repeated key counts by its first item.
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;Data Source=/d/b.mdb",
       "DriverID=MSAcc;Database=/d/a.mdb", false},
      {"Provider=SQLOLEDB.1;provider=MSDASQL.1;Integrated Security=SSPI;Data Source=srv;"
       "Initial Catalog=QDB;INITIAL CATALOG=Other",
       "DriverID=MSSQL;Server=srv;Database=QDB;OSAuthent=Yes", false},
      // Values read from their quotes are written by the list rules.
      {"Provider=SQLOLEDB.1;Persist Security Info=True;User ID='sa';Password={p;w};Data Source=\"srv\"",
       "DriverID=MSSQL;Server=srv;Database=;OSAuthent=No;User_Name=sa;Password=\"p;w\"", false},
  };
  for (const auto& c : cases) {
    DADIREZOZAdavizerov conn;
    EXPECT_TRUE(conn.ApplyOleDBConnectionString(c.oledb, ""));
    EXPECT_EQ(conn.ConnectionString(), c.params) << c.oledb;
    EXPECT_EQ(conn.LoginPrompt(), c.login_prompt) << c.oledb;
  }
  DADIREZOZAdavizerov conn;
  conn.SetConnectionString("DriverID=MSAcc;Database=keep.mdb");
  EXPECT_FALSE(conn.ApplyOleDBConnectionString("Provider=MSDASQL.1;Data Source=DSN", "N"));
  EXPECT_EQ(conn.ConnectionString(), "DriverID=MSAcc;Database=keep.mdb");
  EXPECT_TRUE(conn.ApplyOleDBConnectionString("Provider=MSDAORA.1;Data Source=X", "Named"));
  EXPECT_EQ(conn.Params().Get("Name"), "Named");
  conn.SetUDLConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb");
  EXPECT_EQ(conn.UDLConnectionString(), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb");
}

TEST(DbConnection, PasswordHelpers) {
  std::string scrambled;
  ScramblePassword("Geheim;1", 1, scrambled);
  const std::string stored = std::string(1, '\x04') + scrambled + '\x04';
  std::string b64 = Base64Encode(stored);
  while (!b64.empty() && b64.back() == '=') b64.pop_back();

  const std::string enc64 = "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;"
                            "Extended Properties=\"QEncrypted Password Base64=" + b64 + "\"";
  const std::string resolved = ResolveConnectionStringPassword(enc64);
  DADIREZOZAdavizerov conn;
  ASSERT_TRUE(conn.ApplyOleDBConnectionString(resolved, ""));
  EXPECT_EQ(conn.Params().Get("Password"), "Geheim;1") << resolved;
  EXPECT_FALSE(conn.LoginPrompt());

  const std::string plain_form = "Provider=MSDAORA.1;Persist Security Info=false;User ID=u;"
                                 "Extended Properties=\"QEncrypted Password=" + stored + "\"";
  ASSERT_TRUE(conn.ApplyOleDBConnectionString(ResolveConnectionStringPassword(plain_form), ""));
  EXPECT_EQ(conn.Params().Get("Password"), "Geheim;1");

  for (const std::string& same :
       {std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"),
        "Provider=SQLOLEDB.1;Persist Security Info=False;Password=given;Extended Properties=\""
        "QEncrypted Password=" + stored + "\"",
        "Provider=SQLOLEDB.1;Persist Security Info=True;Extended Properties=\"QEncrypted "
        "Password=" + stored + "\""})
    EXPECT_EQ(ResolveConnectionStringPassword(same), same);

  // The text written back: each item as stored, the password and the flag set anew by the list
  // rules (double quotes around ";" or "="), the extended properties in their double quotes.
  const std::string ext = "Extended Properties=\"QEncrypted Password=" + stored + "\"";
  const struct {
    std::string stored, written;
  } spellings[] = {
      {"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=;" + ext,
       "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=\"Geheim;1\";" + ext},
      {"Provider=SQLOLEDB.1;Persist Security Info=False;" + ext + ";Data Source=a;Data Source=b",
       "Provider=SQLOLEDB.1;Persist Security Info=True;" + ext + ";Data Source=a;Data Source=b;Password=\"Geheim;1\""},
      {"Provider=MSDAORA.1; persist security info = false ;Password=\"\";" + ext + ";Password=other",
       "Provider=MSDAORA.1;persist security info=True;Password=\"Geheim;1\";" + ext + ";Password=other"},
      // Controls: a password already there, or one that is kept, leave the text as it stands.
      {"Provider=SQLOLEDB.1;Persist Security Info=False;Password=given;" + ext + ";Password=",
       "Provider=SQLOLEDB.1;Persist Security Info=False;Password=given;" + ext + ";Password="},
      {"Provider=SQLOLEDB.1;Persist Security Info=True;;" + ext, "Provider=SQLOLEDB.1;Persist Security Info=True;;" + ext},
      // Of a key given twice the first item decides: another provider, a kept password, or
      // extended properties without a stored one leave the text as it stands.
      {"Provider=Microsoft.Jet.OLEDB.4.0;Provider=SQLOLEDB.1;Persist Security Info=False;" + ext,
       "Provider=Microsoft.Jet.OLEDB.4.0;Provider=SQLOLEDB.1;Persist Security Info=False;" + ext},
      {"Provider=SQLOLEDB.1;Persist Security Info=True;Persist Security Info=False;" + ext,
       "Provider=SQLOLEDB.1;Persist Security Info=True;Persist Security Info=False;" + ext},
      {"Provider=SQLOLEDB.1;Persist Security Info=False;Extended Properties=\"Mode=1\";" + ext,
       "Provider=SQLOLEDB.1;Persist Security Info=False;Extended Properties=\"Mode=1\";" + ext},
      // Keys in any case; the extended properties keep their single quotes too.
      {"PROVIDER=SQLOLEDB.1;PERSIST SECURITY INFO=FALSE;EXTENDED PROPERTIES=\"QEncrypted Password=" + stored + "\"",
       "PROVIDER=SQLOLEDB.1;PERSIST SECURITY INFO=True;EXTENDED PROPERTIES=\"QEncrypted Password=" + stored +
           "\";Password=\"Geheim;1\""},
      {"Provider=SQLOLEDB.1;Persist Security Info=False;Extended Properties='QEncrypted Password=" + stored + "'",
       "Provider=SQLOLEDB.1;Persist Security Info=True;Extended Properties='QEncrypted Password=" + stored +
           "';Password=\"Geheim;1\""},
  };
  for (const auto& s : spellings) EXPECT_EQ(ResolveConnectionStringPassword(s.stored), s.written) << s.stored;
  // Each stored password comes back whole from the text written back, read as the connection
  // reads an OLE DB text: blanks at either end, "=", a single quote, a semicolon, both quotes.
  for (const std::string& password : {std::string("Geheim;1"), std::string(" lead"), std::string("trail "),
                                      std::string("a=b"), std::string("it's;x"), std::string("x\"y;'z"),
                                      std::string("{b}")}) {
    std::string held;
    ScramblePassword(password, 1, held);
    const std::string written = ResolveConnectionStringPassword(
        "Provider=SQLOLEDB.1;Persist Security Info=False;Extended Properties=\"QEncrypted Password Base64=" +
        Base64Encode('\x04' + held + '\x04') + "\"");
    DADIREZOZAdavizerov back;
    ASSERT_TRUE(back.ApplyOleDBConnectionString(written, "")) << written;
    EXPECT_EQ(back.Params().Get("Password"), password) << written;
  }
  // The password with a double quote in it goes in braces.
  std::string quoted;
  ScramblePassword("a\";b", 1, quoted);
  EXPECT_EQ(ResolveConnectionStringPassword("Provider=SQLOLEDB.1;Persist Security Info=False;"
                                            "Extended Properties={QEncrypted Password=\x04" + quoted + "\x04}"),
            "Provider=SQLOLEDB.1;Persist Security Info=True;Extended Properties={QEncrypted Password=\x04" + quoted +
                "\x04};Password={a\";b}");

  EXPECT_EQ(MaskConnectionStringPassword("DriverID=MSSQL;User_Name=sa;Password=pw"),
            "DriverID=MSSQL;User_Name=sa;Password=XXXXXX");
  EXPECT_EQ(GetJetConnectionString("/a/b.mdb", true),
            "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Read;Persist Security Info=False;"
            "Data Source=/a/b.mdb");
}

// A database name from the ini goes into the OLE DB text as one value whatever it holds: a ";" or
// "=" in an Access file's path or a data source's name does not tear the text. The controls:
// names without them.
TEST(DbConnection, DatabaseNameOfTheIniIsOneValueOfTheOleDbText) {
  ConnDir dir;
  const std::string ini = dir / "db.ini";
  for (const std::string& name :
       {dir / "a.mdb", dir / "a;b.mdb", dir / "a=b;Password=x.mdb", std::string("QS-DSN"), std::string("QS;Mode=Read")}) {
    std::ofstream(ini) << "[SYSTEM]\nsys_db=" << name << "\n";
    DBConnectionFromIni out;
    ReadDBConnectionFromIni(&ini, DBRole::kData, "", "", "", out);
    EXPECT_EQ(out.DB_name, name);
    EXPECT_EQ(out.Udl.Get("Data Source"), name) << out.UdlString;
    // Jet's text names a mode too.
    EXPECT_EQ(out.Udl.pairs().size(), name.ends_with(".mdb") ? 4u : 3u) << out.UdlString;
  }
}

TEST(DbConnection, UdlFilesAndNames) {
  ConnDir dir;
  dir.WriteUdl("a.udl", "Provider=SQLOLEDB.1;Data Source=srv");
  EXPECT_EQ(ReadUDLConnectionString(dir / "a.udl"), "Provider=SQLOLEDB.1;Data Source=srv");
  EXPECT_EQ(ReadUDLConnectionString(dir / "missing.udl"), "");

  DADIREZOZAdavizerov first;
  first.SetName(GetUniqueConnectionName("DBConnTest"));
  EXPECT_EQ(first.Name(), "DBConnTest");
  DADIREZOZAdavizerov second;
  second.SetName(GetUniqueConnectionName("DBConnTest"));
  EXPECT_EQ(second.Name(), "DBConnTest1");
  EXPECT_EQ(GetUniqueConnectionName("DBConnTest"), "DBConnTest2");
  EXPECT_EQ(first.Name(), "DBConnTest");
}

TEST(DbConnection, CreateDBConnection) {
  ConnDir dir;
  const std::string db = dir.NewDb("c.mdb");
  auto c = CreateDBConnection("", "Copy", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db,
                              5, false);
  EXPECT_TRUE(c->Connected());
  EXPECT_EQ(c->Name(), "Copy");
  EXPECT_EQ(c->Params().Get("LoginTimeout"), "5");
  EXPECT_PRED2(dac::IsSystem, c->DatabaseType, dac::DatabaseSystem::kAccess);
  auto d = CreateDBConnection("DriverID=MSSQL;Server=nowhere", "Copy", "", 0, true);
  EXPECT_FALSE(d->Connected());
  EXPECT_EQ(d->Name(), "Copy1");
  EXPECT_PRED2(dac::IsSystem, d->DatabaseType, dac::DatabaseSystem::kMSSQL);
  EXPECT_THROW(CreateDBConnection("DriverID=MSAcc;Database=" + (dir / "none.mdb"), "X", "", 0,
                                  false),
               dac::DacError);
}

TEST(DbConnection, ConnectHooksAndOptions) {
  DADIREZOZAdavizerov c;
  c.SetConnectionString("DriverID=MSSQL;Server=s;ODBCAdvanced=\"ColumnEncryption=Enabled\"");
  c.BeforConn();
  EXPECT_EQ(c.Params().Get("ODBCAdvanced"), "ColumnEncryption=Enabled;Encrypt=Yes");
  c.SetConnectionString("DriverID=MSSQL;Server=s;ODBCAdvanced=\"Encrypt=Yes\"");
  c.BeforConn();
  EXPECT_EQ(c.Params().Get("ODBCAdvanced"), "Encrypt=Yes");
  // A server without a trusted certificate: the connection relaxes encryption itself.
  c.SetConnectionString("DriverID=MSSQL;Server=s;ODBCAdvanced=\"Encrypt=No\"");
  c.BeforConn();
  EXPECT_EQ(c.Params().Get("ODBCAdvanced"), "Encrypt=No");
  c.SetConnectionString("DriverID=MSAcc;Database=x");
  c.BeforConn();
  EXPECT_FALSE(c.Params().Has("ODBCAdvanced"));

  // the lock limit is an Access option that comes and goes in pairs
  c.SetMaxLockACC(500);
  EXPECT_EQ(c.Params().Get("ODBCAdvanced"), "\"{Jet OLEDB:Max Locks Per File=500}\"");
  c.SetMaxLockACC(500);
  EXPECT_EQ(c.Params().Get("ODBCAdvanced"), "\"{Jet OLEDB:Max Locks Per File=500}\"");
  c.ReSetMaxLockACC(500);
  EXPECT_FALSE(c.Params().Has("ODBCAdvanced"));

  EXPECT_FALSE(c.ColumnIsEncrypted("T", "A"));
  c.ColumnEncryption = true;
  c.ServerOrderList.add("T", "A");
  EXPECT_TRUE(c.ColumnIsEncrypted("T", "A"));
  EXPECT_FALSE(c.ColumnIsEncrypted("", "A"));
}

// The server's answer to the query for its encrypted columns: each a table and its column.
void AnswerEncryptedColumns(dac::TestServer& server, const std::vector<std::pair<std::string, std::string>>& columns) {
  std::vector<std::vector<dac::Value>> rows;
  for (const auto& [table, column] : columns) rows.push_back({dac::Value(table), dac::Value(column)});
  server.Answer(
      "SELECT t.name AS TableName, c.name AS ColumnName FROM sys.columns c INNER JOIN "
      "sys.column_encryption_keys k ON c.column_encryption_key_id = k.column_encryption_key_id "
      "INNER JOIN sys.tables t ON c.object_id = t.object_id WHERE encryption_type IS NOT NULL",
      {"TableName", "ColumnName"}, std::move(rows));
}

// The value of the first item of a key in ODBC options, as the driver reads it.
std::string OptionValue(const std::string& options, const std::string& key) {
  for (const dac::ConnectionItem& item : dac::ReadConnectionItems(options, dac::ConnReading::kTolerant))
    if (os::EqualsNoCase(item.key, key)) return item.value;
  return "(none)";
}

// Of an option given twice the first item counts (the layer sends it, as the driver manager reads a
// repeated keyword): the connect hook, which sorts the options and adds Encrypt=Yes, must leave
// that first item first, and the column encryption flag must follow it too. The controls: a key
// given once, and repeats already in sorted order.
TEST(DbConnectionServer, ConnectHookKeepsTheFirstItemOfARepeatedOption) {
  const struct {
    const char* options;  // as the connection text gives them
    const char* encrypt;  // the Encrypt item the driver gets
    bool column_encryption;
  } cases[] = {
      {"Encrypt=No", "No", false},                // control
      {"Encrypt=No;Encrypt=Yes", "No", false},    // control
      {"ColumnEncryption=Enabled", "Yes", true},  // control
      {"Encrypt=Yes;Encrypt=No", "Yes", false},
      {"encrypt=Yes;Encrypt=No", "Yes", false},
      {"ColumnEncryption=Disabled;ColumnEncryption=Enabled", "Yes", false},
      {"columnencryption=Enabled", "Yes", true},  // a key in another case is the same key
  };
  for (const auto& c : cases) {
    dac::TestServer server("MSSQL", "CREATE TABLE T (A INT)");
    AnswerEncryptedColumns(server, {});
    server.Install();
    auto conn = CreateDBConnection(
        std::string("DriverID=MSSQL;Server=srv;Database=Q;ODBCAdvanced=\"") + c.options + "\"", "Adv", "", 0, false);
    const std::string sent = conn->Params().Get("ODBCAdvanced");
    EXPECT_EQ(OptionValue(sent, "Encrypt"), c.encrypt) << c.options << " -> " << sent;
    EXPECT_EQ(OptionValue(sent, "ColumnEncryption") == "Enabled", c.column_encryption) << c.options << " -> " << sent;
    EXPECT_EQ(conn->ColumnEncryption, c.column_encryption) << c.options << " -> " << sent;
  }
}

// The connect hook writes each option back with its value: a value holding "," (SQL Server's
// "host,port") or a braced one holding ";" stays one option. The control: a value without either.
TEST(DbConnectionServer, ConnectHookKeepsEachOptionsValue) {
  const struct {
    const char* options;
    const char* partner;
  } cases[] = {
      {"Failover_Partner=db2", "db2"},  // control
      {"Failover_Partner=db2,1433", "db2,1433"},
      {"Failover_Partner={db2,1433}", "db2,1433"},
      {"Failover_Partner={db2;1}", "db2;1"},
      {"MultiSubnetFailover=Yes;Failover_Partner=db2,1433", "db2,1433"},
  };
  for (const auto& c : cases) {
    DADIREZOZAdavizerov conn;
    conn.SetConnectionString(std::string("DriverID=MSSQL;Server=s;ODBCAdvanced=\"") + c.options + "\"");
    conn.BeforConn();
    const std::string sent = conn.Params().Get("ODBCAdvanced");
    EXPECT_EQ(OptionValue(sent, "Failover_Partner"), c.partner) << c.options << " -> " << sent;
    EXPECT_EQ(OptionValue(sent, "Encrypt"), "Yes") << c.options << " -> " << sent;
  }
}

// The items of ODBC options as the driver reads them, "key=value" apart by "|".
std::string OptionItems(const std::string& options) {
  std::string out;
  for (const dac::ConnectionItem& item : dac::ReadConnectionItems(options, dac::ConnReading::kTolerant))
    out += (out.empty() ? "" : "|") + item.key + "=" + item.value;
  return out;
}

// A connection text read, passed through the connect hook, written back and read again: the
// driver gets the same items each time, in their order, each value whole (a braced one with
// "}}" or ";" inside, one holding a double quote), a repeated key in another case dropped after
// its first item, Encrypt=Yes added only where no Encrypt item is given in any case or spacing.
TEST(DbConnectionServer, ConnectHookRoundTripsTheOptions) {
  const struct {
    const char* options;
    const char* items;  // as the driver reads them after the hook
  } cases[] = {
      {"Failover_Partner=db2", "Failover_Partner=db2|Encrypt=Yes"},  // control
      {"Failover_Partner={a}}b;c}", "Failover_Partner=a}b;c|Encrypt=Yes"},
      {"PWD={x;y}};z};UID=u", "PWD=x;y};z|UID=u|Encrypt=Yes"},
      {"Encrypt = No", "Encrypt=No"},
      {" encrypt=No ;APP=a", "encrypt=No|APP=a"},
      {"ENCRYPT=no;Encrypt=Yes;APP=a;app=b", "ENCRYPT=no|APP=a"},
      {"Description={say \"hi\"};Encrypt=No", "Description=say \"hi\"|Encrypt=No"},
      {"MultiSubnetFailover=Yes;;Encrypt=true", "MultiSubnetFailover=Yes|Encrypt=true"},
      {"Encrypt=1;ColumnEncryption={Enabled}", "Encrypt=1|ColumnEncryption=Enabled"},
      // Each item in double quotes, as the hook writes a driver option of its own.
      {"\"Encrypt=No\"", "Encrypt=No"},
      {"\"Encrypt=No\";\"MultiSubnetFailover=Yes\"", "Encrypt=No|MultiSubnetFailover=Yes"},
      {"\"Encrypt=No\";APP=a", "Encrypt=No|APP=a"},
      // Quoted items with a bare one between them: no pair of quotes around the whole, so each
      // item loses its own quotes (read as one text, the driver would get Encrypt "No\"").
      {"\"Encrypt=No\";APP=a;\"MultiSubnetFailover=Yes\"", "Encrypt=No|APP=a|MultiSubnetFailover=Yes"},
  };
  for (const auto& c : cases) {
    DADIREZOZAdavizerov first;
    first.SetConnectionString("DriverID=MSSQL;Server=s;ODBCAdvanced=" + dac::ConnectionValueText(c.options));
    first.BeforConn();
    const std::string sent = first.Params().Get("ODBCAdvanced");
    EXPECT_EQ(OptionItems(sent), c.items) << c.options << " -> " << sent;
    // Written back and read again, as the next session (or a reconnect) does.
    DADIREZOZAdavizerov again;
    again.SetConnectionString(first.ConnectionString());
    again.BeforConn();
    EXPECT_EQ(OptionItems(again.Params().Get("ODBCAdvanced")), c.items)
        << c.options << " -> " << first.ConnectionString() << " -> " << again.Params().Get("ODBCAdvanced");
  }
}

// The Encrypt item the driver gets for a connection text, after the connect hook.
std::string EncryptSent(const std::string& text) {
  DADIREZOZAdavizerov c;
  c.SetConnectionString(text);
  c.BeforConn();
  return OptionValue(
      dac::odbc::BuildOdbcConnectionString(dac::odbc::OdbcConnectParamsOf(c.Params()), {"ODBC Driver 18 for SQL Server"}),
      "Encrypt");
}

// Two lock limits set one after the other and reset in turn leave no option behind: each is
// written in double quotes, and two quoted items must not read as one text in quotes. The
// control: one limit set and reset.
TEST(DbConnection, LockLimitsSetTwiceAreResetInTurn) {
  for (const std::vector<int>& limits : {std::vector<int>{500}, std::vector<int>{500, 600}}) {
    DADIREZOZAdavizerov c;
    c.SetConnectionString("DriverID=MSAcc;Database=x");
    for (int max : limits) c.SetMaxLockACC(max);
    for (int max : limits) c.ReSetMaxLockACC(max);
    EXPECT_FALSE(c.Params().Has("ODBCAdvanced")) << limits.size() << " -> " << c.Params().Get("ODBCAdvanced");
  }
}

// Encryption relaxed as a connection parameter (Encrypt=No beside Server, as the README offers it)
// reaches the driver: the connect hook's own Encrypt=Yes in the ODBC options, which win over the
// derived ones, must not undo it. The controls: no Encrypt at all, and one in the options.
TEST(DbConnectionServer, EncryptGivenAsAConnectionParameterReachesTheDriver) {
  const std::pair<const char*, const char*> cases[] = {
      {"DriverID=MSSQL;Server=s", "Yes"},                             // control
      {"DriverID=MSSQL;Server=s;ODBCAdvanced=\"Encrypt=No\"", "No"},  // control
      {"DriverID=MSSQL;Server=s;Encrypt=No", "No"},
      {"DriverID=MSSQL;Server=s;encrypt=Optional;ODBCAdvanced=\"APP=a\"", "Optional"},
  };
  for (const auto& [text, encrypt] : cases) EXPECT_EQ(EncryptSent(text), encrypt) << text;
}

// A connection text shown in the connection dialog and saved unchanged encrypts as before: the
// dialog reads the Encrypt the driver gets (the ODBC options' first item wins over a connection
// parameter, and a text without one is encrypted by default), and writes it back. The controls: one
// Encrypt item in the ODBC options, given once or twice.
TEST(DbConnectionServer, DialogRoundTripKeepsTheEncryptionTheDriverGets) {
  const char* const texts[] = {
      "DriverID=MSSQL;Server=s;Database=Q;ODBCAdvanced=\"Encrypt=Yes\"",         // control
      "DriverID=MSSQL;Server=s;Database=Q;ODBCAdvanced=\"Encrypt=No\"",          // control
      "DriverID=MSSQL;Server=s;Database=Q;ODBCAdvanced=\"encrypt=yes;Encrypt=No\"",  // control
      "DriverID=MSSQL;Server=s;Database=Q;Encrypt=No;ODBCAdvanced=\"Encrypt=Yes\"",
      "DriverID=MSSQL;Server=s;Database=Q",  // no Encrypt: encrypted by default
      // Each option in its own quotes: the last one must not keep the closing quote of the whole.
      "DriverID=MSSQL;Server=s;Database=Q;ODBCAdvanced={\"MultiSubnetFailover=Yes\";\"Encrypt=No\"}",
  };
  for (const char* text : texts) {
    DBConnDialogFields f;
    ASSERT_TRUE(ParseDBConnString(text, f)) << text;
    const std::string saved = ComposeDBConnString(f);
    EXPECT_TRUE(os::EqualsNoCase(EncryptSent(saved), EncryptSent(text)))
        << text << " sends " << EncryptSent(text) << "; saved as " << saved << " it sends " << EncryptSent(saved);
  }
}

// What the SQL Server driver gets for a connection text after the connect hook: its items, first
// of each key, key and value in lower case, Encrypt's synonyms (Mandatory for Yes, Optional for No)
// read as the words they stand for; sorted, as the driver reads keys in any order.
std::vector<std::string> DriverItems(const std::string& text) {
  DADIREZOZAdavizerov c;
  c.SetConnectionString(text);
  c.BeforConn();
  const std::string built = dac::odbc::BuildOdbcConnectionString(
      dac::odbc::OdbcConnectParamsOf(c.Params()), {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server"});
  std::vector<std::string> items;
  for (const dac::ConnectionItem& item : dac::ReadConnectionItems(built, dac::ConnReading::kTolerant)) {
    const std::string key = os::AsciiLower(os::Trim(item.key));
    if (std::any_of(items.begin(), items.end(), [&](const std::string& i) { return i.starts_with(key + "="); }))
      continue;
    std::string value = os::AsciiLower(os::Trim(item.value));
    if (key == "encrypt" && value == "mandatory") value = "yes";
    if (key == "encrypt" && value == "optional") value = "no";
    items.push_back(key + "=" + value);
  }
  std::sort(items.begin(), items.end());
  return items;
}

// A SQL Server connection text shown in the connection dialog and saved unchanged gives the driver
// what it gave before, each option given as an ODBC option or as a connection parameter. The
// controls: Encrypt in the words the dialog writes or their synonyms, in any case or spacing,
// and the options the dialog has boxes for. The other rows: Strict (saved as Yes, the login would
// drop from strict encryption to the ordinary one) and every option the dialog has no box for
// (certificate trust, failover partner, read-only intent, application name, a chosen driver or
// data source, a trusted login), which saving keeps as they were.
TEST(DbConnectionServer, DialogSavedUnchangedGivesTheDriverWhatItGot) {
  const struct {
    const char* params;   // after "DriverID=MSSQL;Server=s;Database=Q"
    const char* options;  // the ODBCAdvanced value, none when empty
  } cases[] = {
      {"", "Encrypt=Yes"},                                               // control
      {"", "Encrypt=No"},                                                // control
      {"", "Encrypt=Mandatory"},                                         // control
      {"", "encrypt=OPTIONAL"},                                          // control
      {";Encrypt=Optional", ""},                                         // control
      {";Encrypt=No", "Encrypt=Yes"},                                    // control
      {"", "MultiSubnetFailover=Yes;ColumnEncryption=Enabled;Encrypt=No"},  // control
      {"", "Encrypt={No}"},
      {";Encrypt={Optional}", ""},
      {";Encrypt=No", "Encrypt=Strict;encrypt=No"},
      {"", "\"Encrypt=No\";APP=a;\"MultiSubnetFailover=Yes\""},
      {"", "Encrypt = No"},
      {"", " encrypt=No ;MultiSubnetFailover=Yes"},
      {"", "Encrypt=Strict"},
      {";Encrypt=Strict", ""},
      {"", "TrustServerCertificate=Yes"},
      {";TrustServerCertificate=Yes", ""},
      {"", "Encrypt=No;Failover_Partner=db2,1433"},
      {"", "ApplicationIntent=ReadOnly"},
      {";ApplicationName=Lorvik", ""},
      {";ODBCDriver=ODBC Driver 17 for SQL Server", ""},
      {";DataSource=ProdDsn", ""},
      {"", "Trusted_Connection=Yes"},
  };
  for (const auto& c : cases) {
    std::string text = std::string("DriverID=MSSQL;Server=s;Database=Q") + c.params;
    if (*c.options) text += ";ODBCAdvanced=" + dac::ConnectionValueText(c.options);
    DBConnDialogFields f;
    ASSERT_TRUE(ParseDBConnString(text, f)) << text;
    const std::string saved = ComposeDBConnString(f);
    EXPECT_EQ(DriverItems(saved), DriverItems(text)) << text << "\n saved as " << saved;
  }
}

TEST(DbConnection, ChooseDataDBRole) {
  using R = DBRole;
  struct {
    bool reporting;
    int product, mode;
    DBRole requested, want;
  } cases[] = {{false, 0, 0, R::kMonitoring, R::kMonitoring},
               {true, 64658, 70, R::kMonitoring, R::kMonitoring},
               {false, 0, 70, R::kData, R::kReportingLocal},
               {true, 64658, 0, R::kData, R::kReportingCentral},
               {true, 69517, 0, R::kData, R::kReportingLocal},
               {false, 64658, 0, R::kData, R::kData},
               {true, 1, 0, R::kData, R::kData}};
  for (const auto& c : cases)
    EXPECT_EQ(ChooseDataDBRole(c.reporting, c.product, c.mode, c.requested), c.want);
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

TEST(DbConnectionServer, SqlServerRolesNeedTheOdbcDriver) {
  dac::TestServer server("MSSQL");
  server.Install();
  auto saved = SqlServerDriverProbe();
  const std::string conn = "DriverID=MSSQL;Server=srv;Database=QDB;User_Name=sa;Password=pw";
  SqlServerDriverProbe() = [] { return false; };
  for (DBRole role : {DBRole::kData, DBRole::kReportingCentral, DBRole::kReportingLocal, DBRole::kMonitoring}) {
    DADIREZOZAdavizerov c;
    EXPECT_EQ(c.OpenDB(nullptr, "", role, false, "", "", conn), kOpenDBNoSqlServerDriver);
    EXPECT_FALSE(c.Connected());
  }
  DADIREZOZAdavizerov text;
  EXPECT_EQ(text.OpenDB(nullptr, "", DBRole::kText, false, "", "", conn), 0);
  SqlServerDriverProbe() = [] { return true; };
  DADIREZOZAdavizerov data;
  EXPECT_EQ(data.OpenDB(nullptr, "", DBRole::kData, false, "", "", conn), 0);
  SqlServerDriverProbe() = saved;
  // every connect carries an encryption option
  EXPECT_EQ(data.Params().Get("ODBCAdvanced"), "Encrypt=Yes");
}

TEST(DbConnectionServer, WriteTestStatements) {
  // The server refuses rows of a table it lacks, as SQL Server does.
  dac::TestServer server("MSSQL",
                         "CREATE TABLE LORVIK_SYSTEM (Q_USERKEY INT, Q_GROUPKEY INT, Q_MODUL INT, Q_KEY INT, "
                         "Q_SUBKEY INT, Q_CONTEXT INT, Q_SUBCONTEXT INT, Q_HISTORYKEY INT, Q_ENTRY NVARCHAR(255), "
                         "Q_VALUE NVARCHAR(255))");
  server.Install();
  auto saved = SqlServerDriverProbe();
  SqlServerDriverProbe() = [] { return true; };
  DADIREZOZAdavizerov c;
  ASSERT_EQ(c.OpenDB(nullptr, "", DBRole::kConfig, false, "", "",
                     "DriverID=MSSQL;Server=srv;Database=CFG;User_Name=sa;Password=s3cret'x"),
            0)
      << c.ErrorCode;
  SqlServerDriverProbe() = saved;
  const std::vector<std::string> statements = server.Statements();
  const std::string del =
      "DELETE FROM LORVIK_SYSTEM WHERE Q_USERKEY = -1 AND Q_GROUPKEY = -1 AND Q_MODUL = -1 AND "
      "Q_KEY = -1 AND Q_ENTRY = ";
  const std::vector<std::string> write_test = {
      del + "'TEST INSERT'",
      del + "'TEST UPDATE'",
      "INSERT INTO LORVIK_SYSTEM(Q_USERKEY,Q_GROUPKEY,Q_MODUL,Q_KEY,Q_SUBKEY,Q_CONTEXT,"
      "Q_SUBCONTEXT,Q_HISTORYKEY,Q_ENTRY,Q_VALUE) VALUES (-1, -1, -1, -1, -1, -1, -1, -1, "
      "'TEST INSERT', :Q_VALUE)",
      "UPDATE LORVIK_SYSTEM SET Q_ENTRY = 'TEST UPDATE' WHERE Q_USERKEY = -1 AND Q_GROUPKEY = -1 "
      "AND Q_MODUL = -1 AND Q_KEY = -1 AND Q_ENTRY = 'TEST INSERT'",
      del + "'TEST UPDATE'"};
  auto at = std::search(statements.begin(), statements.end(), write_test.begin(),
                        write_test.end());
  EXPECT_NE(at, statements.end());
  for (const auto& s : statements) EXPECT_EQ(s.find("s3cret"), std::string::npos) << s;
  const auto events = server.Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "ROLLBACK"), events.end());
}

TEST(DbConnectionServer, EncryptedColumnsAreNotSorted) {
  dac::TestServer server("MSSQL", "CREATE TABLE T (A INT, B NVARCHAR(10))");
  AnswerEncryptedColumns(server, {{"T", "B"}});
  server.Install();
  auto c = CreateDBConnection(
      "DriverID=MSSQL;Server=srv;Database=Q;ODBCAdvanced=\"ColumnEncryption=Enabled\"", "Enc", "",
      0, false);
  EXPECT_TRUE(c->ColumnEncryption);
  EXPECT_TRUE(c->ColumnIsEncrypted("T", "B DESC"));
  server.ClearRecord();
  TLORVIKADOQuery q(c.get());
  q.SetSQL("SELECT A, B FROM T ORDER BY B DESC, A");
  q.Open();
  c->ExecSQL("SELECT A FROM T ORDER BY B", false);
  EXPECT_EQ(server.Statements(),
            (std::vector<std::string>{"SELECT A, B FROM T ORDER BY A", "SELECT A FROM T "}));
}

// A SQL Server reached through the ODBC DriverID gets the driver's options as well (the driver
// decrypts the columns), so the sorting on encrypted columns must be left out there too. The
// controls: the SQL Server DriverID, and the ODBC road without column encryption.
TEST(DbConnectionServer, EncryptedColumnsAreNotSortedOnTheSystemTheServerReports) {
  const struct {
    const char* driver;
    const char* system;  // as the server reports it; "" for the DriverID's own
    const char* options;
    const char* sent;    // the ordered query the server gets
  } rows[] = {
      {"MSSQL", "", "ColumnEncryption=Enabled", "SELECT A, B FROM T ORDER BY A"},  // control
      {"ODBC", "Microsoft SQL Server", "ColumnEncryption=Disabled", "SELECT A, B FROM T ORDER BY B DESC, A"},  // control
      {"ODBC", "Microsoft SQL Server", "ColumnEncryption=Enabled", "SELECT A, B FROM T ORDER BY A"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.options);
    dac::TestServer server(r.driver, std::string(*r.system ? "system " : "") + r.system +
                                         "\nCREATE TABLE T (A INT, B NVARCHAR(10))");
    AnswerEncryptedColumns(server, {{"T", "B"}});
    server.Install();
    auto c = CreateDBConnection(std::string("DriverID=") + r.driver + ";Server=srv;Database=Q;ODBCAdvanced=\"" +
                                    r.options + "\"",
                                "Enc", "", 0, false);
    ASSERT_PRED2(dac::IsSystem, c->System(), dac::DatabaseSystem::kMSSQL);
    server.ClearRecord();
    TLORVIKADOQuery q(c.get());
    q.SetSQL("SELECT A, B FROM T ORDER BY B DESC, A");
    q.Open();
    EXPECT_EQ(server.Statements(), std::vector<std::string>{r.sent});
  }
}

TEST(DbConnectionServer, AnUnreadableEncryptedColumnListFailsOnlyWhereItIsUsed) {
  const std::string list_query =
      "SELECT t.name AS TableName, c.name AS ColumnName FROM sys.columns c INNER JOIN "
      "sys.column_encryption_keys k";
  dac::TestServer server("MSSQL", "CREATE TABLE T (A INT, B NVARCHAR(10))");
  server.FailOn(list_query, dac::ErrorKind::kObjectMissing, "Invalid object name 'sys.column_encryption_keys'");
  server.Install();
  const lorvik::testing::TestFolder log_folder("enc_list");
  const fs::path log = log_folder / "enc_list.log";
  std::vector<std::string> logged;
  {
    TJvDebugHandler handler;
    handler.LogFileName = log.string();
    handler.OnException = [&](TJvDebugHandler&, const ExceptionInfo& e) { logged.push_back(e.message); };

    // Without encryption the list is not used: the connect stands, the failure is logged.
    auto plain = CreateDBConnection("DriverID=MSSQL;Server=srv;Database=Q", "Plain", "", 0, false);
    EXPECT_TRUE(plain->Connected());
    EXPECT_FALSE(plain->ColumnEncryption);
    EXPECT_EQ(logged, std::vector<std::string>{"Invalid object name 'sys.column_encryption_keys'"});

    // With it, sorting would reach the server on encrypted columns: the connect fails.
    EXPECT_THROW(CreateDBConnection("DriverID=MSSQL;Server=srv;Database=Q;"
                                    "ODBCAdvanced=\"ColumnEncryption=Enabled\"",
                                    "Enc", "", 0, false),
                 dac::DacError);
  }
  fs::remove(log);
}

TEST(DbConnectionServer, OracleSessionLossIsRetried) {
  dac::TestServer server("Ora", "CREATE TABLE T (A NUMBER(10))");
  server.FailOn("SELECT A FROM T", dac::ErrorKind::kOther,
                "ORA-03114: not connected to ORACLE");
  server.Install();
  std::vector<int> pauses;
  SetReconnectSleeper([&](int ms) { pauses.push_back(ms); });
  auto c = CreateDBConnection("DriverID=Ora;Database=ORCL;User_Name=QS;Password=x", "Ora", "",
                              0, false);
  TLORVIKADOQuery q(c.get());
  q.SetSQL("SELECT A FROM T");
  EXPECT_THROW(q.Open(), dac::DacError);
  EXPECT_EQ(pauses, std::vector<int>{5000});
  EXPECT_EQ(c->SniperError, 1);
  const auto events = server.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "CONNECT"), 2);
  SetReconnectSleeper(nullptr);
}

}  // namespace
}  // namespace lorvik
