#include "db/db_conn_string.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/dac/conn_def.h"
#include "platform/dac/odbc/odbc_connection_string.h"
#include "platform/dac/odbc/odbc_driver.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

DBConnDialogFields Fields(TDBSystem system) {
  DBConnDialogFields f;
  f.system = system;
  return f;
}

TEST(DBConnString, ComposesPerSystem) {
  DBConnDialogFields acc = Fields(TDBSystem::kAccess);
  acc.database = "/data/q.mdb";
  acc.user = "admin";
  acc.password = "pw";
  EXPECT_EQ(ComposeDBConnString(acc),
            "DriverID=MSAcc;Database=/data/q.mdb;User_Name=admin;Password=pw");

  DBConnDialogFields sql = Fields(TDBSystem::kMSSQL);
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

  DBConnDialogFields ora = Fields(TDBSystem::kOracle);
  ora.database = "ORCL";
  ora.user = "SCOTT";
  EXPECT_EQ(ComposeDBConnString(ora),
            "DriverID=Ora;Database=ORCL;AuthMode=Normal;User_Name=SCOTT;Password=");

  EXPECT_EQ(ComposeDBConnString(Fields(TDBSystem::kUnknown)), "DriverID=;Database=");
}

// A login the dialog writes anew is spelled by the connection text's one writer: in double quotes
// for ";" and "=", in braces for a double quote.
TEST(DBConnString, PasswordsReadBackAsWritten) {
  struct {
    const char* password;
    const char* written;
  } cases[] = {
      {"plain", "Password=plain"},
      {"a;b", "Password=\"a;b\""},
      {"a=b", "Password=\"a=b\""},
      {"a;b}c", "Password=\"a;b}c\""},
      {"{x", "Password=\"{x\""},
      {" pad ", "Password=\" pad \""},
      {"x}y", "Password=x}y"},
      {"a\";b}", "Password={a\";b}}}"},
  };
  for (const auto& c : cases) {
    DBConnDialogFields f = Fields(TDBSystem::kAccess);
    f.database = "d.mdb";
    f.user = "u";
    f.password = c.password;
    const std::string s = ComposeDBConnString(f);
    EXPECT_EQ(s, "DriverID=MSAcc;Database=d.mdb;User_Name=u;" + std::string(c.written));
    EXPECT_EQ(dac::ConnectionDefinition::Parse(s).Get("Password"), c.password) << s;
    DBConnDialogFields back;
    ASSERT_TRUE(ParseDBConnString(s, back));
    EXPECT_EQ(back.password, c.password);
  }
}

// Texts stored by earlier versions (values braced, "=" left bare) and texts written now (double
// quotes) read to the same fields, a text saved without an edit stays byte for byte, and an edit
// elsewhere leaves those items as they were spelled.
TEST(DBConnString, StoredSpellingsOldAndNewReadTheSame) {
  const struct {
    std::string value;
    std::string old_spelling;
    std::string new_spelling;
  } rows[] = {
      {"plain", "plain", "plain"},
      {"", "", ""},
      {"a;b", "{a;b}", "\"a;b\""},
      {"a=b", "a=b", "\"a=b\""},
      {"a\"b;c", "{a\"b;c}", "{a\"b;c}"},
      {"a\"};", "{a\"}};}", "{a\"}};}"},
      {"{x", "{{x}", "\"{x\""},
      {"{", "{{}", "\"{\""},
      {"x}y", "x}y", "x}y"},
      {"a;b}c", "{a;b}}c}", "\"a;b}c\""},
      {" pad ", "{ pad }", "\" pad \""},
      {"'pw", "{'pw}", "\"'pw\""},
      {"\"pw\"", "{\"pw\"}", "{\"pw\"}"},
      {"\"", "{\"}", "{\"}"},
      {"M\xFCller;1", "{M\xFCller;1}", "\"M\xFCller;1\""},
  };
  for (const auto& r : rows) {
    for (const std::string& spelled : {r.old_spelling, r.new_spelling}) {
      const std::string stored = "Name=" + spelled + ";DriverID=MSSQL;Server=" + spelled + ";Database=" + spelled +
                                 ";User_Name=" + spelled + ";Password=" + spelled;
      DBConnDialogFields f;
      ASSERT_TRUE(ParseDBConnString(stored, f)) << stored;
      EXPECT_EQ(f.name, r.value) << stored;
      EXPECT_EQ(f.server, r.value) << stored;
      EXPECT_EQ(f.database, r.value) << stored;
      EXPECT_EQ(f.user, r.value) << stored;
      EXPECT_EQ(f.password, r.value) << stored;
      EXPECT_EQ(ComposeDBConnString(f), stored);
      f.multi_subnet_failover = true;
      EXPECT_EQ(ComposeDBConnString(f), stored + ";ODBCAdvanced=\"MultiSubnetFailover=Yes\"");
    }
    // Written anew, every field in the writer's spelling.
    DBConnDialogFields fresh = Fields(TDBSystem::kMSSQL);
    fresh.name = fresh.server = fresh.database = fresh.user = fresh.password = r.value;
    fresh.name += "N";  // an empty name writes no item
    const std::string login =
        r.value.empty() ? "" : ";User_Name=" + r.new_spelling + ";Password=" + r.new_spelling;  // none without one
    EXPECT_EQ(ComposeDBConnString(fresh), "Name=" + dac::ConnectionValueText(fresh.name) + ";DriverID=MSSQL;Server=" +
                                              r.new_spelling + ";Database=" + r.new_spelling + login +
                                              ";ODBCAdvanced=\"Encrypt=No\"");
  }
}

// On every system a text saved unchanged comes back as it was, and an edit changes its own item
// only: parameters without a field (a wait, an Oracle login mode) stay.
TEST(DBConnString, EachSystemKeepsWhatItHasNoFieldFor) {
  const struct {
    const char* read;
    const char* database;  // the edit
    const char* saved;
  } rows[] = {
      {"DriverID=MSAcc;Database=/d/q.mdb;BusyTimeout=9000", "/d/r.mdb", "DriverID=MSAcc;Database=/d/r.mdb;BusyTimeout=9000"},
      {"DriverID=Ora;Database=ORCL;AuthMode=SYSDBA;User_Name=SYS;Password=x", "QS",
       "DriverID=Ora;Database=QS;AuthMode=SYSDBA;User_Name=SYS;Password=x"},
      {"DriverID=MSSQL;Server=s;Database=Q;LoginTimeout=30", "R", "DriverID=MSSQL;Server=s;Database=R;LoginTimeout=30"},
  };
  for (const auto& r : rows) {
    DBConnDialogFields f;
    ASSERT_TRUE(ParseDBConnString(r.read, f));
    EXPECT_EQ(ComposeDBConnString(f), r.read);
    f.database = r.database;
    EXPECT_EQ(ComposeDBConnString(f), r.saved);
  }
}

// The list connects as the saved connection would, to the server alone, within a second.
TEST(DBConnString, ListStringForDatabases) {
  DBConnDialogFields f = Fields(TDBSystem::kMSSQL);
  f.server = "srv";
  f.database = "QDB";
  f.user = "sa";
  f.password = "p;w";
  f.encrypt = true;
  EXPECT_EQ(ComposeDBListConnString(f),
            "DriverID=MSSQL;LoginTimeout=1;OSAuthent=No;Server=srv;User_Name=sa;Password=\"p;w\";"
            "ODBCAdvanced=\"Encrypt=Yes\"");
  // Unchecked sends Encrypt=No: without it the driver encrypts.
  f.os_auth = true;
  f.encrypt = false;
  EXPECT_EQ(ComposeDBListConnString(f),
            "DriverID=MSSQL;LoginTimeout=1;Server=srv;OSAuthent=Yes;ODBCAdvanced=\"Encrypt=No\"");
  // Read from a text: its other parameters and options go along, its own time-out does not.
  DBConnDialogFields read;
  ASSERT_TRUE(ParseDBConnString("Name=P;DriverID=MSSQL;Server=srv;Database=QDB;LoginTimeout=30;ApplicationName=A;"
                                "User_Name=sa;Password=pw;OSAuthent=false;ODBCAdvanced=\"Encrypt=Strict\"",
                                read));
  EXPECT_EQ(ComposeDBListConnString(read), "DriverID=MSSQL;LoginTimeout=1;OSAuthent=No;Server=srv;ApplicationName=A;"
                                           "User_Name=sa;Password=pw;ODBCAdvanced=\"Encrypt=Strict\"");
  // Nor the database the driver would get from its options in place of the server's own; the
  // other options stay (the control: options without a database).
  const std::pair<const char*, const char*> options[] = {
      {"\"Encrypt=No\"", "\"Encrypt=No\""},
      {"{\"Encrypt=No;DATABASE=Alt\"}", "\"Encrypt=No\""},
      {"{\"database=Alt;Encrypt=No;DATABASE=B\"}", "\"Encrypt=No\""},
  };
  for (const auto& [advanced, listed] : options) {
    ASSERT_TRUE(ParseDBConnString(std::string("DriverID=MSSQL;Server=srv;Database=QDB;User_Name=sa;Password=pw;"
                                              "ODBCAdvanced=") + advanced, read));
    EXPECT_EQ(ComposeDBListConnString(read),
              std::string("DriverID=MSSQL;LoginTimeout=1;OSAuthent=No;Server=srv;User_Name=sa;Password=pw;"
                          "ODBCAdvanced=") + listed);
  }
}

// Fields read from a text change only the items of what was edited, in place; everything else
// (parameters and ODBC options without a control, the spelling of an unchanged option such as
// Encrypt=Strict) stays as written. A switch to another system starts a new text.
TEST(DBConnString, EditsChangeOnlyTheirItems) {
  const std::string read =
      "Name=P;DriverID=MSSQL;Server=s;Database=Q;ApplicationName=App;User_Name=sa;Password=pw;OSAuthent=No;"
      "ODBCAdvanced={\"Encrypt=Strict;TrustServerCertificate=Yes;MultiSubnetFailover=Yes\"}";
  const std::string head = "Name=P;DriverID=MSSQL;Server=s;Database=Q;ApplicationName=App;User_Name=sa;Password=pw;"
                           "OSAuthent=No;ODBCAdvanced=";
  const struct {
    const char* edit;
    void (*apply)(DBConnDialogFields&);
    std::string saved;
  } rows[] = {
      {"none", [](DBConnDialogFields&) {}, read},
      {"encryption off", [](DBConnDialogFields& f) { f.encrypt = false; },
       head + "{\"Encrypt=No;TrustServerCertificate=Yes;MultiSubnetFailover=Yes\"}"},
      {"multi-subnet off", [](DBConnDialogFields& f) { f.multi_subnet_failover = false; },
       head + "{\"Encrypt=Strict;TrustServerCertificate=Yes\"}"},
      {"column encryption on", [](DBConnDialogFields& f) { f.column_encryption = true; },
       head + "{\"Encrypt=Strict;TrustServerCertificate=Yes;MultiSubnetFailover=Yes;ColumnEncryption=Enabled\"}"},
      {"database and password",
       [](DBConnDialogFields& f) {
         f.database = "R";
         f.password = "a;b";
       },
       "Name=P;DriverID=MSSQL;Server=s;Database=R;ApplicationName=App;User_Name=sa;Password=\"a;b\";OSAuthent=No;"
       "ODBCAdvanced={\"Encrypt=Strict;TrustServerCertificate=Yes;MultiSubnetFailover=Yes\"}"},
      {"OS login",
       [](DBConnDialogFields& f) { f.os_auth = true; },
       "Name=P;DriverID=MSSQL;Server=s;Database=Q;ApplicationName=App;OSAuthent=Yes;"
       "ODBCAdvanced={\"Encrypt=Strict;TrustServerCertificate=Yes;MultiSubnetFailover=Yes\"}"},
      {"another system",
       [](DBConnDialogFields& f) { f.system = TDBSystem::kOracle; },
       "Name=P;DriverID=Ora;Database=Q;AuthMode=Normal;User_Name=sa;Password=pw"},
  };
  for (const auto& r : rows) {
    DBConnDialogFields f;
    ASSERT_TRUE(ParseDBConnString(read, f));
    EXPECT_TRUE(f.encrypt && f.multi_subnet_failover && !f.column_encryption);
    r.apply(f);
    EXPECT_EQ(ComposeDBConnString(f), r.saved) << r.edit;
  }
  // A password given twice goes whole (the second would count otherwise); a new item goes last.
  DBConnDialogFields twice;
  ASSERT_TRUE(ParseDBConnString("DriverID=MSSQL;Server=s;Database=Q;User_Name=u;Password=a;Password=b", twice));
  twice.os_auth = true;
  EXPECT_EQ(ComposeDBConnString(twice), "DriverID=MSSQL;Server=s;Database=Q;OSAuthent=Yes");
}

// An ODBC option whose value is braced (it holds a ";") survives a change of a box. In the
// dialog's braces around quotes its "}" would end the whole option text early: the option torn,
// and Encrypt sent as a connection parameter of "No\"}". The control: options without a brace
// keep the dialog's spelling.
TEST(DBConnString, BracedOptionSurvivesAnEditedBox) {
  const std::vector<std::string> installed = {"ODBC Driver 18 for SQL Server"};
  const std::string head = "DriverID=MSSQL;Server=s;Database=Q;ODBCAdvanced=";
  const struct {
    const char* options;
    const char* saved_options;
    const char* sent;  // the end of what the driver gets
  } rows[] = {
      {"\"Failover_Partner={b;c}\"", "\"Failover_Partner={b;c};Encrypt=No\"", ";Encrypt=No;Failover_Partner={b;c}"},
      {"\"Failover_Partner=b\"", "{\"Failover_Partner=b;Encrypt=No\"}", ";Encrypt=No;Failover_Partner=b"},
  };
  for (const auto& r : rows) {
    DBConnDialogFields f;
    ASSERT_TRUE(ParseDBConnString(head + r.options, f));
    ASSERT_TRUE(f.encrypt);
    f.encrypt = false;
    const std::string saved = ComposeDBConnString(f);
    EXPECT_EQ(saved, head + r.saved_options);
    DBConnDialogFields back;
    ASSERT_TRUE(ParseDBConnString(saved, back));
    EXPECT_FALSE(back.encrypt) << saved;
    const std::string odbc =
        dac::odbc::PlanOdbcConnection(dac::odbc::OdbcConnectParamsOf(dac::ConnectionDefinition::Parse(saved)), installed)
            .text;
    EXPECT_TRUE(odbc.ends_with(r.sent)) << odbc;
  }
}

TEST(DBConnString, ForbiddenCharacters) {
  struct {
    TDBSystem system;
    const char* name;
    bool forbidden;
  } cases[] = {{TDBSystem::kMSSQL, "Q.DB", true},   {TDBSystem::kMSSQL, "Q[DB", true},
               {TDBSystem::kMSSQL, "Q\"DB", true},  {TDBSystem::kMSSQL, "Q_DB$", false},
               {TDBSystem::kOracle, "ORA#1", true}, {TDBSystem::kOracle, "ORA.1", false},
               {TDBSystem::kAccess, "/x/a.b;c.mdb", false}};
  for (const auto& c : cases) {
    DBConnDialogFields f = Fields(c.system);
    f.database = c.name;
    EXPECT_EQ(HasForbiddenNameChar(f), c.forbidden) << c.name;
  }
  EXPECT_EQ(ForbiddenNameChars(TDBSystem::kMSSQL), "'.;}{[\"");
  EXPECT_EQ(ForbiddenNameChars(TDBSystem::kOracle), "#$");
}

// The list's position is converted at the list alone: each system back and forth, nothing
// outside the list, and a DriverID the list does not show as written selects none.
TEST(DBConnString, DialogListPositions) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(DialogPositionOf(DialogSystemAt(i)), i);
  EXPECT_PRED2(dac::IsSystem, DialogSystemAt(-1), TDBSystem::kUnknown);
  EXPECT_PRED2(dac::IsSystem, DialogSystemAt(3), TDBSystem::kUnknown);
  EXPECT_EQ(DialogPositionOf(TDBSystem::kPostgres), -1);
  EXPECT_EQ(ComposeDBConnString(Fields(TDBSystem::kPostgres)), "DriverID=;Database=");
  for (const char* conn : {"DriverID=msacc;Database=q.mdb", "Database=q"}) {
    DBConnDialogFields f = Fields(TDBSystem::kOracle);
    ASSERT_TRUE(ParseDBConnString(conn, f));
    EXPECT_PRED2(dac::IsSystem, f.system, TDBSystem::kUnknown) << conn;
  }
  DBConnDialogFields ora;
  ASSERT_TRUE(ParseDBConnString("DriverID=Ora;Database=svc", ora));
  EXPECT_PRED2(dac::IsSystem, ora.system, TDBSystem::kOracle);
}

TEST(DBConnString, ParsesWhatTheDialogShows) {
  DBConnDialogFields f;
  ASSERT_TRUE(ParseDBConnString(
      "Name=Prod;DriverID=MSSQL;Server=srv;Database=QDB;User_Name=sa;Password={a;b};"
      "OSAuthent=No;ODBCAdvanced=\"Encrypt=Yes\"",
      f));
  EXPECT_EQ(f.name, "Prod");
  EXPECT_PRED2(dac::IsSystem, f.system, TDBSystem::kMSSQL);
  EXPECT_EQ(f.server, "srv");
  EXPECT_EQ(f.database, "QDB");
  EXPECT_EQ(f.user, "sa");
  EXPECT_EQ(f.password, "a;b");
  EXPECT_FALSE(f.os_auth);
  EXPECT_TRUE(f.encrypt);

  DBConnDialogFields g;
  ASSERT_TRUE(ParseDBConnString("DriverID=PG;Database=x", g));
  EXPECT_PRED2(dac::IsSystem, g.system, TDBSystem::kUnknown);
  EXPECT_FALSE(ParseDBConnString("DriverID=MSAcc;Password={open", g));
}

// The options are keys of the text (OSAuthent) or of its ODBCAdvanced value: a password that
// holds their words sets none of them, else saving the dialog again drops the login.
TEST(DBConnString, OptionsComeFromTheirKeysNotFromAPassword) {
  const std::string password = "OSAuthent=Yes;Encrypt=Yes;MultiSubnetFailover=Yes;ColumnEncryption=Enabled";
  DBConnDialogFields f;
  ASSERT_TRUE(ParseDBConnString("DriverID=MSSQL;Server=srv;Database=QDB;User_Name=sa;Password={" + password +
                                    "};OSAuthent=No;ODBCAdvanced=\"Encrypt=No\"",
                                f));
  EXPECT_EQ(f.password, password);
  EXPECT_FALSE(f.os_auth);
  EXPECT_FALSE(f.encrypt);
  EXPECT_FALSE(f.multi_subnet_failover);
  EXPECT_FALSE(f.column_encryption);
  const std::string again = ComposeDBConnString(f);
  EXPECT_NE(again.find("User_Name=sa"), std::string::npos) << again;
  // The same options set by their keys, as the dialog writes them, are read.
  DBConnDialogFields on;
  on.system = TDBSystem::kMSSQL;
  on.server = "srv";
  on.database = "QDB";
  on.os_auth = on.encrypt = on.multi_subnet_failover = on.column_encryption = true;
  DBConnDialogFields back;
  ASSERT_TRUE(ParseDBConnString(ComposeDBConnString(on), back));
  EXPECT_TRUE(back.os_auth);
  EXPECT_TRUE(back.encrypt);
  EXPECT_TRUE(back.multi_subnet_failover);
  EXPECT_TRUE(back.column_encryption);
}

// The reader takes a value that starts with a quote as quoted: a user name or password that
// starts with ' or " must be written so that it reads back whole, in a new text and in one read
// and edited. Written bare, "'pw" would leave an unclosed quote (the text no
// longer reads) and "\"pw\"" would come back as pw. The controls: quotes further in, and a ";" that
// brings braces.
TEST(DBConnString, LoginsStartingWithAQuoteReadBackWhole) {
  const char* const values[] = {"pw'x", "a\"b", "'a;b'", "'pw", "\"pw\"", "'", "''x"};
  for (const char* v : values) {
    for (const bool edited : {false, true}) {
      DBConnDialogFields f = Fields(TDBSystem::kMSSQL);
      if (edited) {
        ASSERT_TRUE(ParseDBConnString("DriverID=MSSQL;Server=s;Database=Q;User_Name=u;Password=old;ApplicationName=A", f));
      }
      f.server = "s";
      f.database = "Q";
      f.user = v;
      f.password = v;
      const std::string s = ComposeDBConnString(f);
      DBConnDialogFields back;
      if (!ParseDBConnString(s, back)) {
        ADD_FAILURE() << "does not read: " << s;
        continue;
      }
      EXPECT_EQ(back.user, v) << s;
      EXPECT_EQ(back.password, v) << s;
    }
  }
}

// The login the dialog shows is the one the driver makes: the driver reads OSAuthent among the
// connection's parameters only (one in the ODBC options goes to the ODBC driver as an attribute
// it does not know). Unchecking OS login then logs in by user name for good. OSAuthent among the
// ODBC options is not read: the driver never makes that login, and an unchecked box would come
// back checked after saving. The controls: OSAuthent as a parameter.
TEST(DBConnString, OsLoginShownIsTheDriversLogin) {
  const std::vector<std::string> installed = {"ODBC Driver 18 for SQL Server"};
  const auto trusted = [&](const std::string& text) {
    const dac::odbc::OdbcConnectPlan plan =
        dac::odbc::PlanOdbcConnection(dac::odbc::OdbcConnectParamsOf(dac::ConnectionDefinition::Parse(text)), installed);
    return plan.text.find("Trusted_Connection=Yes") != std::string::npos;
  };
  const std::string head = "DriverID=MSSQL;Server=s;Database=Q;User_Name=u;Password=p";
  const char* const logins[] = {";OSAuthent=Yes", ";OSAuthent=No", "", ";ODBCAdvanced=\"OSAuthent=Yes\"",
                                ";ODBCAdvanced={\"Encrypt=No;OSAuthent=Yes\"}"};
  for (const char* login : logins) {
    const std::string read = head + login;
    DBConnDialogFields f;
    ASSERT_TRUE(ParseDBConnString(read, f)) << read;
    EXPECT_EQ(f.os_auth, trusted(read)) << read;
    f.os_auth = false;
    const std::string saved = ComposeDBConnString(f);
    DBConnDialogFields back;
    ASSERT_TRUE(ParseDBConnString(saved, back)) << saved;
    EXPECT_FALSE(back.os_auth) << read << " saved as " << saved;
    EXPECT_FALSE(trusted(saved)) << saved;
  }
}


// What the ODBC driver gets for a connection text: each attribute by its key (the first item
// counts), with its value as the driver reads it.
std::map<std::string, std::string, os::LessNoCase> DriverAttributes(const std::string& text) {
  const dac::odbc::OdbcConnectPlan plan = dac::odbc::PlanOdbcConnection(
      dac::odbc::OdbcConnectParamsOf(dac::ConnectionDefinition::Parse(text)),
      {"ODBC Driver 18 for SQL Server", "Oracle 21 ODBC driver"});
  std::map<std::string, std::string, os::LessNoCase> out;
  for (const dac::ConnectionItem& item : dac::ReadConnectionItems(plan.text, dac::ConnReading::kTolerant))
    out.emplace(item.key.empty() ? item.text : item.key, item.value);
  return out;
}

// A box edited in a read text changes its own option for the driver and nothing else, whatever
// form the other ODBC options were written in: in one pair of quotes, each in its own, in
// braces, with a braced value (a key-store secret holding ";"). FAILING for the rows whose other
// option holds a brace: the options go back as {"...;...}..."} with the inner "}" not doubled, so
// the outer value ends at that brace and the rest of the options are torn (the driver gets
// "Encrypt=Yes\"}" and loses the secret). The controls: the same options without braces.
TEST(DBConnString, EditedBoxKeepsEveryOtherOptionForTheDriver) {
  const char* const advanced[] = {
      "\"KeyStoreSecret=s;Encrypt=No\"",               // control
      "{\"KeyStoreSecret=s;Encrypt=No\"}",             // control
      "\"KeyStoreSecret={s;t};Encrypt=No\"",
      "{KeyStoreSecret={s;t}};Encrypt=No}",
      // Each option in its own quotes, the value in braces as the writer gives it: bare, the
      // second quoted option would be a parameter of its own, which the driver never gets.
      "{\"KeyStoreSecret={s}}\";\"Encrypt=No\"}",
  };
  const struct {
    const char* edit;
    void (*apply)(DBConnDialogFields&);
    const char* key;
    const char* value;
  } edits[] = {
      {"encryption on", [](DBConnDialogFields& f) { f.encrypt = true; }, "Encrypt", "Yes"},
      {"multi-subnet on", [](DBConnDialogFields& f) { f.multi_subnet_failover = true; }, "MultiSubnetFailover", "Yes"},
      {"column encryption on", [](DBConnDialogFields& f) { f.column_encryption = true; }, "ColumnEncryption",
       "Enabled"},
  };
  for (const char* adv : advanced) {
    const std::string read = std::string("DriverID=MSSQL;Server=s;Database=Q;User_Name=u;Password=p;ODBCAdvanced=") + adv;
    for (const auto& e : edits) {
      DBConnDialogFields f;
      ASSERT_TRUE(ParseDBConnString(read, f)) << read;
      ASSERT_FALSE(f.encrypt) << read;
      e.apply(f);
      const std::string saved = ComposeDBConnString(f);
      auto wanted = DriverAttributes(read);
      wanted[e.key] = e.value;
      EXPECT_EQ(DriverAttributes(saved), wanted) << e.edit << ": " << read << "\n saved as " << saved;
    }
  }
}

// The login the dialog shows is the login the driver makes, and an edit of it reaches the driver,
// whichever key carries it: the ODBC options win over the connection's parameters (as they do
// for Encrypt), so Trusted_Connection, UID or PWD among them make the driver's login. FAILING
// for those rows: the dialog shows and edits User_Name, Password and OSAuthent only, so it shows
// a user-name login where the driver logs in by the OS, and an edited password or an unchecked
// OS login never reaches the driver. The control: options without a login.
TEST(DBConnString, LoginShownAndEditedIsTheDriversWhateverKeyCarriesIt) {
  const struct {
    const char* system;
    const char* advanced;
  } rows[] = {
      {"DriverID=MSSQL;Server=s", "\"Encrypt=No\""},  // control
      {"DriverID=MSSQL;Server=s", "{\"Encrypt=No;Trusted_Connection=Yes\"}"},
      {"DriverID=MSSQL;Server=s", "{\"Encrypt=No;UID=v;PWD=q\"}"},
      {"DriverID=MSSQL;Server=s", "{\"uid=v;Encrypt=No;pwd=q\"}"},
      {"DriverID=Ora", "\"FBS=60000\""},  // control
      {"DriverID=Ora", "{\"UID=v;PWD=q\"}"},
  };
  // The whole login edited, or only its password (the shown user and OS login stay).
  const std::pair<const char*, void (*)(DBConnDialogFields&)> edits[] = {
      {"login", [](DBConnDialogFields& f) { f.os_auth = false, f.user = "w", f.password = "new"; }},
      {"password", [](DBConnDialogFields& f) { f.password = "new"; }},
  };
  for (const auto& r : rows) {
    const std::string read = std::string(r.system) + ";Database=Q;User_Name=u;Password=p;ODBCAdvanced=" + r.advanced;
    const auto driver = DriverAttributes(read);
    const bool trusted = driver.contains("Trusted_Connection");
    DBConnDialogFields shown;
    ASSERT_TRUE(ParseDBConnString(read, shown)) << read;
    EXPECT_EQ(shown.os_auth, trusted) << read;
    if (!trusted) {
      EXPECT_EQ(shown.user, driver.at("UID")) << read;
      EXPECT_EQ(shown.password, driver.at("PWD")) << read;
    }
    for (const auto& [edit, apply] : edits) {
      DBConnDialogFields f = shown;
      apply(f);
      const std::string saved = ComposeDBConnString(f);
      auto after = DriverAttributes(saved);
      if (f.os_auth) {
        EXPECT_EQ(after["Trusted_Connection"], "Yes") << edit << ": " << read << "\n saved as " << saved;
        continue;
      }
      EXPECT_FALSE(after.contains("Trusted_Connection")) << edit << ": " << read << "\n saved as " << saved;
      EXPECT_EQ(after["UID"], f.user) << edit << ": " << read << "\n saved as " << saved;
      EXPECT_EQ(after["PWD"], "new") << edit << ": " << read << "\n saved as " << saved;
    }
  }
}

// The server and database the dialog shows are those the driver gets, and an edit of either
// reaches the driver: SERVER (an Address over it), DATABASE (SQL Server) and DBQ (Oracle) among
// the ODBC options win over the parameters, as the login's do. An edit of one leaves the other as the driver had it.
// The controls: options without them.
TEST(DBConnString, ServerAndDatabaseShownAndEditedAreTheDrivers) {
  // The driver's attributes by their keys, in any spelling.
  const auto attributes = [](const std::string& text) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : DriverAttributes(text)) out.emplace(os::AsciiUpper(key), value);
    return out;
  };
  const struct {
    const char* system;
    const char* advanced;
  } rows[] = {
      {"DriverID=MSSQL;Server=p", "\"Encrypt=No\""},  // control
      {"DriverID=MSSQL;Server=p", "{\"Encrypt=No;SERVER=o;DATABASE=od\"}"},
      {"DriverID=MSSQL;Server=p", "{\"server=o;Encrypt=No;database=od\"}"},
      {"DriverID=MSSQL;Server=p", "{\"Encrypt=No;SERVER=o;Address=oa\"}"},
      {"DriverID=Ora", "\"FBS=60000\""},  // control
      {"DriverID=Ora", "\"DBQ=od\""},
  };
  for (const auto& r : rows) {
    const std::string read = std::string(r.system) + ";Database=pd;User_Name=u;Password=p;ODBCAdvanced=" + r.advanced;
    const bool sql_server = std::string(r.system).find("MSSQL") != std::string::npos;
    const char* database_key = sql_server ? "DATABASE" : "DBQ";
    const auto driver = attributes(read);
    DBConnDialogFields shown;
    ASSERT_TRUE(ParseDBConnString(read, shown)) << read;
    EXPECT_EQ(shown.database, driver.at(database_key)) << read;
    if (sql_server) {
      // The driver goes to the Address over the server.
      EXPECT_EQ(shown.server, driver.contains("ADDRESS") ? driver.at("ADDRESS") : driver.at("SERVER")) << read;
    }

    DBConnDialogFields f = shown;
    f.database = "neu";
    std::string saved = ComposeDBConnString(f);
    auto wanted = driver;
    wanted[database_key] = "neu";
    EXPECT_EQ(attributes(saved), wanted) << read << "\n saved as " << saved;
    if (!sql_server) continue;
    f = shown;
    f.server = "neu-s";
    saved = ComposeDBConnString(f);
    wanted = driver;
    wanted["SERVER"] = "neu-s";
    wanted.erase("ADDRESS");
    EXPECT_EQ(attributes(saved), wanted) << read << "\n saved as " << saved;
  }
}

}  // namespace
}  // namespace lorvik
