#include "platform/dac/conn_def.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dac/error.h"

namespace lorvik::dac {
namespace {

TEST(ConnectionDefinition, ParsesPairsBracesAndBlanks) {
  auto def = ConnectionDefinition::Parse(
      " DriverID = MSSQL ;Server=host\\inst;ODBCAdvanced={Encrypt=No;TrustServerCertificate=Yes};"
      "Password={a}}b;c};;");
  EXPECT_EQ(def.DriverID(), "MSSQL");
  EXPECT_EQ(def.Get("server"), "host\\inst");
  EXPECT_EQ(def.Get("ODBCADVANCED"), "Encrypt=No;TrustServerCertificate=Yes");
  EXPECT_EQ(def.Get("Password"), "a}b;c");
  EXPECT_EQ(def.pairs().size(), 4u);
}

TEST(ConnectionDefinition, WritesBackWhatItRead) {
  ConnectionDefinition def;
  def.Set("DriverID", "MSAcc");
  def.Set("Database", "/data/x.mdb");
  def.Set("ODBCAdvanced", "A=1;B=2");
  def.Set("Password", "p}w");
  EXPECT_EQ(def.ToString(),
            "DriverID=MSAcc;Database=/data/x.mdb;ODBCAdvanced=\"A=1;B=2\";Password=p}w");
  EXPECT_EQ(ConnectionDefinition::Parse(def.ToString()).pairs(), def.pairs());
  EXPECT_EQ(def.ToMaskedString(),
            "DriverID=MSAcc;Database=/data/x.mdb;ODBCAdvanced=\"A=1;B=2\";Password=XXXXXX");
}

// A text read and written back keeps every item as it was written, a repeated key and the quote
// of each value included; a key counts by its first item; a value set anew is written by the
// list rules (double quotes around "=" or ";", braces when a double quote is inside).
TEST(ConnectionDefinition, StoredSpellingsAndTheTextWrittenBack) {
  struct Case {
    const char* stored;
    const char* key;    // set to `value` when not null
    const char* value;
    const char* first;  // Get("Data Source") after reading
    const char* written;
  } cases[] = {
      {"Data Source=a;Data Source=b", nullptr, nullptr, "a", "Data Source=a;Data Source=b"},
      {"data source=a; DATA SOURCE = b ;X=1", "Data Source", "c", "a", "data source=c;DATA SOURCE = b;X=1"},
      {"Data Source=a;Data Source=b", "Data Source", "a", "a", "Data Source=a;Data Source=b"},
      {"Extended Properties=\"Excel 8.0;HDR=Yes\";Data Source={x;y}", nullptr, nullptr, "x;y",
       "Extended Properties=\"Excel 8.0;HDR=Yes\";Data Source={x;y}"},
      {"Provider=P;Password=", "Password", "Geheim;1", "", "Provider=P;Password=\"Geheim;1\""},
      {"Provider=P", "Password", "a=b", "", "Provider=P;Password=\"a=b\""},
      {"Provider=P", "Password", "say \"hi\";x", "", "Provider=P;Password={say \"hi\";x}"},
      {"Provider=P", "Password", "{a;b}", "", "Provider=P;Password=\"{a;b}\""},
      {"Provider=P", "Password", " x", "", "Provider=P;Password=\" x\""},
      {"Provider=P", "Password", "plain}", "", "Provider=P;Password=plain}"},
      {"Provider=P;Password={old}", "Password", "new", "", "Provider=P;Password=new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ConnectionDefinition def = ConnectionDefinition::Parse(c.stored);
    EXPECT_EQ(def.Get("Data Source"), c.first);
    if (c.key) def.Set(c.key, c.value);
    EXPECT_EQ(def.ToString(), c.written);
    EXPECT_EQ(ConnectionDefinition::Parse(def.ToString()).pairs(), def.pairs());
    if (c.key) {
      EXPECT_EQ(ConnectionDefinition::Parse(def.ToString()).Get(c.key), c.value);
    }
  }
  // Remove deletes the first item: a repeat comes forward, as a list of items does.
  ConnectionDefinition def = ConnectionDefinition::Parse("A=1;a=2;B=3");
  EXPECT_EQ(def.pairs(), (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"B", "3"}}));
  EXPECT_TRUE(def.Remove("A"));
  EXPECT_EQ(def.Get("A"), "2");
  EXPECT_EQ(def.ToString(), "a=2;B=3");
  // A masked text hides a repeated password too, and keeps each value's quote.
  EXPECT_EQ(ConnectionDefinition::MaskedText("Password=a;PWD={b};Password=\"c\";Extended Properties=\"Pwd=d;X=1\""),
            "Password=XXXXXX;PWD=XXXXXX;Password=XXXXXX;Extended Properties=\"Pwd=XXXXXX;X=1\"");
}

// The ODBC form of the one writer: braces (with "}" doubled) wherever the ODBC grammar or the
// reader needs them, a file path with either in it included.
TEST(ConnectionDefinition, OdbcValuesAreBraced) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/x.db", "/data/x.db"},
      {"/data/a;b.db", "{/data/a;b.db}"},
      {"/data/a}b{c.db", "{/data/a}}b{c.db}"},
      {"/data/a=b.db", "{/data/a=b.db}"},
      {" /lead", "{ /lead}"},
      {"\"q.db", "{\"q.db}"},
      {"", ""},
  };
  for (const auto& [value, written] : cases) {
    EXPECT_EQ(ConnectionValueText(value, ConnQuoting::kOdbc), written);
    const auto items = ReadConnectionItems(std::string("DBQ=") + written + ";Timeout=5");
    ASSERT_EQ(items.size(), 2u) << written;
    EXPECT_EQ(items[0].value, value);
  }
}

TEST(ConnectionDefinition, ValuesWithOuterBlanksOrLineBreaksReParse) {
  for (const char* value : {"\tx", "x\t", "\nx", "x\r\n", " x ", "\n{x", "{x}"}) {
    ConnectionDefinition def;
    def.Set("A", value);
    def.Set("B", "1");
    EXPECT_EQ(ConnectionDefinition::Parse(def.ToString()).pairs(), def.pairs()) << def.ToString();
  }
}

TEST(ConnectionDefinition, SetReplacesInPlaceAndRemoveDeletes) {
  auto def = ConnectionDefinition::Parse("A=1;b=2;C=3");
  def.Set("B", "x");
  EXPECT_EQ(def.ToString(), "A=1;b=x;C=3");
  EXPECT_TRUE(def.Remove("a"));
  EXPECT_FALSE(def.Remove("a"));
  EXPECT_EQ(def.ToString(), "b=x;C=3");
  EXPECT_TRUE(def.GetBool("Missing", true));
  def.Set("MetaCaseIns", "yes");
  EXPECT_TRUE(def.GetBool("MetaCaseIns"));
}

// A repeated key goes whole with RemoveAll (a later item would count otherwise); SetWritten and
// Put change the first item of a key in place and keep the caller's spelling; a spelling that
// does not read as one value is refused and changes nothing.
TEST(ConnectionDefinition, EditsKeepSpellingsAndRepeatedKeysGoWhole) {
  auto def = ConnectionDefinition::Parse("A=1;x;b=2;A=3;B={4}", ConnReading::kTolerant);
  EXPECT_EQ(def.RemoveAll("a"), 2u);
  EXPECT_EQ(def.ToString(), "x;b=2;B={4}");
  def.SetWritten("B", "{q;r}");
  EXPECT_EQ(def.ToString(), "x;b={q;r};B={4}");
  EXPECT_EQ(def.Get("B"), "q;r");
  def.SetWritten("B", "\"q;r\"");  // the same value: the spelling read stays
  EXPECT_EQ(def.ToString(), "x;b={q;r};B={4}");
  for (const char* unreadable : {"a;c=d", "{open", "\"a\"b"}) {
    EXPECT_THROW(def.SetWritten("B", unreadable), DacError) << unreadable;
    EXPECT_EQ(def.ToString(), "x;b={q;r};B={4}") << unreadable;
  }
  def.Put({"b", "5", "b = 5"});
  def.Put({"", "", "x"});
  def.Put({"C", "6", "C='6'"});
  EXPECT_EQ(def.ToString(), "x;b = 5;B={4};C='6'");
  EXPECT_EQ(def.RemoveAll("Missing"), 0u);
}

// Values set anew are written by the definition's quoting, items read stay as written.
TEST(ConnectionDefinition, QuotingOfTheDefinition) {
  ConnectionDefinition list;
  ConnectionDefinition odbc(ConnQuoting::kOdbc);
  for (ConnectionDefinition* def : {&list, &odbc}) {
    def->Add({"Driver", "{x}", "Driver={{x}}}"});
    def->Set("DBQ", "/a;b=c");
  }
  EXPECT_EQ(list.ToString(), "Driver={{x}}};DBQ=\"/a;b=c\"");
  EXPECT_EQ(odbc.ToString(), "Driver={{x}}};DBQ={/a;b=c}");
}

TEST(ConnectionDefinition, RejectsMalformedText) {
  for (const char* bad : {"DriverID", "A=1;junk;B=2", "=x", "A={zq", "A={x}yq", "A=\"zq;B=1",
                          "A='zq", "A=\"x\"yq", "Password=se;cret", "Password={se;cret",
                          "Password=\"se;cret", " \t=secret"}) {
    SCOPED_TRACE(bad);
    try {
      ConnectionDefinition::Parse(bad);
      FAIL() << "no error";
    } catch (const DacError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kOther);
      // The message names keys only: no piece of a value reaches a log through it.
      const std::string what = e.what();
      for (const char* piece : {"cret", "zq", "junk", "yq"})
        EXPECT_EQ(what.find(piece), std::string::npos) << what;
    }
  }
}

TEST(ConnectionDefinition, QuotedValuesMayHoldSemicolons) {
  auto def = ConnectionDefinition::Parse("A=\"x;y\";B = 'it''s';C=\"say \"\"hi\"\"\"");
  EXPECT_EQ(def.Get("A"), "x;y");
  EXPECT_EQ(def.Get("B"), "it's");
  EXPECT_EQ(def.Get("C"), "say \"hi\"");
  EXPECT_EQ(ConnectionDefinition::Parse(def.ToString()).pairs(), def.pairs());
}

TEST(ConnectionDefinition, SystemOfDriverIdIgnoresCase) {
  const std::pair<const char*, DatabaseSystem> cases[] = {
      {"MSAcc", DatabaseSystem::kAccess}, {"msacc", DatabaseSystem::kAccess},
      {"MSACC", DatabaseSystem::kAccess}, {"mssql", DatabaseSystem::kMSSQL},
      {"ORA", DatabaseSystem::kOracle},   {"pg", DatabaseSystem::kPostgres},
      {"DB2", DatabaseSystem::kUnknown},  {"", DatabaseSystem::kUnknown},
      {"MSAcc ", DatabaseSystem::kUnknown}};
  for (const auto& [id, system] : cases) EXPECT_PRED2(dac::IsSystem, DatabaseSystemOf(id), system) << id;
  EXPECT_PRED2(IsSystem, ConnectionDefinition::Parse("driverid=Ora;User_Name=x").System(), DatabaseSystem::kOracle);
  // The numbers are the stored codes.
  EXPECT_EQ(static_cast<int>(DatabaseSystem::kAccess), 1);
  EXPECT_EQ(static_cast<int>(DatabaseSystem::kOracle), 3);
}

TEST(ConnectionDefinition, MaskedTextLeavesNoPartOfAPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"DriverID=MSSQL;Password={se}}cret};User_Name=sa", "DriverID=MSSQL;Password=XXXXXX;User_Name=sa"},
      {"DriverID=MSSQL;PWD={a;b}}c}", "DriverID=MSSQL;PWD=XXXXXX"},
      {"DriverID=MSAcc;Database={/d/a;b.mdb}", "DriverID=MSAcc;Database={/d/a;b.mdb}"},
      {"Provider=SQLOLEDB;Password=\"x;y\";User ID=sa", "Provider=SQLOLEDB;Password=XXXXXX;User ID=sa"},
      // Unreadable text: no value can be told from a password, only the names stay.
      {"Provider=SQLOLEDB;Password=\"x;y;User ID=sa", "Provider=XXXXXX;Password=XXXXXX"},
      {"Pasword=secret;Password={x", "Pasword=XXXXXX;Password=XXXXXX"},
      // The key as the parser reads it: any case, blanks and tabs around it.
      {"DriverID=MSSQL; \tpAsSwOrD\t = secret ;User_Name=sa", "DriverID=MSSQL;pAsSwOrD=XXXXXX;User_Name=sa"},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=No; pwd =secret}", "DriverID=MSSQL;ODBCAdvanced={Encrypt=No;pwd=XXXXXX}"},
      {"DriverID=MSSQL;ODBCAdvanced={PWD='a;b';B=1}", "DriverID=MSSQL;ODBCAdvanced={PWD=XXXXXX;B=1}"},
      {"DriverID=MSSQL;ODBCAdvanced={PWD={a}};B=1}", "DriverID=MSSQL;ODBCAdvanced={PWD=XXXXXX;B=1}"},
      // An inner text that does not read keeps its names only.
      {"DriverID=MSSQL;ODBCAdvanced={PWD=\"a;B=1}", "DriverID=MSSQL;ODBCAdvanced={PWD=XXXXXX}"},
      {"DriverID=MSSQL;ODBCAdvanced={X=se;cret;PWD=1}", "DriverID=MSSQL;ODBCAdvanced={X=XXXXXX;PWD=XXXXXX}"},
      {"DriverID=MSSQL;Pwd={open", "DriverID=XXXXXX;Pwd=XXXXXX"},
      {"DriverID=MSSQL;junk", "DriverID=XXXXXX"},
      // The stored scrambled forms can be turned back into the password.
      {"DriverID=MSSQL;QEncrPwd=AbC;User_Name=sa", "DriverID=MSSQL;QEncrPwd=XXXXXX;User_Name=sa"},
      {"QEncrypted Password=Zq1;qencrypted password base64=QUJD", "QEncrypted Password=XXXXXX;qencrypted password base64=XXXXXX"},
      // OLE DB extended properties and a connection string inside a connection string, each in
      // the quote it was written in.
      {"Provider=SQLOLEDB.1;Persist Security Info=False;Extended Properties=\"QEncrypted Password=Zq1;X=1\"",
       "Provider=SQLOLEDB.1;Persist Security Info=False;Extended Properties=\"QEncrypted Password=XXXXXX;X=1\""},
      {"Extended Properties=\"Excel 8.0;HDR=Yes\"", "Extended Properties=\"HDR=XXXXXX\""},
      {"ConnectionString={DriverID=MSSQL;Password={p}}}}w}}};A=1", "ConnectionString={DriverID=MSSQL;Password=XXXXXX};A=1"},
      // The Access OLE DB passwords, plain and inside the extended properties.
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=geheim",
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=XXXXXX"},
      {"Jet OLEDB:New Database Password='ge;heim';X=1", "Jet OLEDB:New Database Password=XXXXXX;X=1"},
      {"Provider=MSDASQL;Extended Properties=\"DSN=x;Jet OLEDB:Database Password=geheim\"",
       "Provider=MSDASQL;Extended Properties=\"DSN=x;Jet OLEDB:Database Password=XXXXXX\""},
      // By key name at every depth: a nesting written with doubled braces reads its key with a
      // brace before it, and any key whose value holds a password key is masked inside.
      {"DriverID=MSSQL;ODBCAdvanced={ConnectionString={{Extended Properties={{{{Pwd=geheim}}}}}}}",
       "DriverID=MSSQL;ODBCAdvanced={ConnectionString={{Extended Properties={{{{Pwd=XXXXXX}}}}}}}"},
      {"DriverID=MSSQL;Other={Pwd=geheim;A=1}", "DriverID=MSSQL;Other={Pwd=XXXXXX;A=1}"},
      {"DriverID=MSSQL;{Password}=geheim", "DriverID=MSSQL;{Password}=XXXXXX"},
  };
  for (const auto& [text, masked] : cases) {
    EXPECT_EQ(ConnectionDefinition::MaskedText(text), masked) << text;
    EXPECT_EQ(std::string(masked).find("geheim"), std::string::npos) << masked;
  }
}

// Every value of up to four characters drawn from those the grammar gives a meaning (";", "=",
// quotes, braces, blanks) round a plain letter: written by the one writer (list and ODBC rules)
// between other items it reads back as itself and leaves its neighbours alone; as a password, at
// the top and inside a nested connection string, the masked text keeps none of its letters.
TEST(ConnectionDefinition, EveryValueOfTheGrammarsCharactersReadsBackAndMasksWhole) {
  const std::string alphabet = "x;\"'{}= \t";
  std::vector<std::string> values = {""};
  for (size_t from = 0, len = 1; len <= 4; ++len) {
    const size_t to = values.size();
    for (size_t i = from; i < to; ++i)
      for (char c : alphabet) values.push_back(values[i] + c);
    from = to;
  }
  for (const std::string& v : values) {
    for (ConnQuoting quoting : {ConnQuoting::kList, ConnQuoting::kOdbc}) {
      const std::string text = "A=1;K=" + ConnectionValueText(v, quoting) + ";B=2";
      std::vector<ConnectionItem> items;
      ASSERT_NO_THROW(items = ReadConnectionItems(text)) << text;
      ASSERT_EQ(items.size(), 3u) << text;
      EXPECT_EQ(items[1].value, v) << text;
      EXPECT_EQ(items[2].key + "=" + items[2].value, "B=2") << text;
    }
    ConnectionDefinition def = ConnectionDefinition::Parse("DriverID=MSSQL;User_Name=sa");
    def.Set("Password", v);
    def.Set("ODBCAdvanced", "Encrypt=No;PWD=" + ConnectionValueText(v, ConnQuoting::kOdbc));
    const ConnectionDefinition back = ConnectionDefinition::Parse(def.ToString());
    EXPECT_EQ(back.Get("Password"), v) << def.ToString();
    EXPECT_EQ(back.Get("User_Name"), "sa") << def.ToString();
    const std::string masked = def.ToMaskedString();
    EXPECT_EQ(masked.find('x'), std::string::npos) << def.ToString() << " -> " << masked;
  }
}

// A text that nests once per "=" ("A=A=A=...", or braces in braces) is searched for a password
// in bounded depth: thousands of levels neither overflow the stack nor show the password at the
// end; nesting beyond the bound counts as holding one. Controls: shallow nestings as they are.
TEST(ConnectionDefinition, DeepNestingIsMaskedInBoundedDepth) {
  std::string chain, braces;
  for (int i = 0; i < 20000; ++i) chain += "A=";
  for (int i = 0; i < 3000; ++i) braces += "B={";
  braces += "Pwd=geheim";
  for (int i = 0; i < 3000; ++i) braces += "}";
  for (const std::string& text : {chain + "Pwd=geheim", braces}) {
    const std::string masked = ConnectionDefinition::MaskedText(text);
    EXPECT_EQ(masked.find("geheim"), std::string::npos) << masked.substr(0, 200);
    EXPECT_TRUE(HoldsSecretConnectionKey(text));
  }
  EXPECT_TRUE(HoldsSecretConnectionKey(chain + "x"));  // beyond the bound
  EXPECT_FALSE(HoldsSecretConnectionKey("A={B={C=1;D=2}};E=3"));
  EXPECT_TRUE(HoldsSecretConnectionKey("A={B={C={D={Pwd=1}}}}"));
  EXPECT_EQ(ConnectionDefinition::MaskedText("X=1;Other={A={Pwd=p}};B=2}"), "X=1;Other={A={Pwd=XXXXXX}};B=2}");
}

// The SQL Server ODBC driver takes the secret of a column-encryption key store among its options
// (KeystoreSecret, beside KeystoreAuthentication and KeystorePrincipalId): a password as much as
// PWD, it never reaches a log in the clear. The controls: PWD in the same place.
TEST(ConnectionDefinition, TheKeyStoreSecretOfTheDriverOptionsIsMasked) {
  const char* const texts[] = {
      "DriverID=MSSQL;ODBCAdvanced={\"ColumnEncryption=Enabled;PWD=geheim\"}",  // control
      "DriverID=MSSQL;ODBCAdvanced={\"ColumnEncryption=Enabled;KeystoreAuthentication=KeyVaultClientSecret;"
      "KeystorePrincipalId=id;KeystoreSecret=geheim\"}",
      "DriverID=MSSQL;ODBCAdvanced=\"ColumnEncryption=Enabled;keystoresecret={ge;heim}\"",
      // The client key's file may be followed by its password.
      "DriverID=MSSQL;ODBCAdvanced=\"ColumnEncryption=Enabled;ClientKey=file:/k.pem,password:geheim\"",
  };
  for (const char* text : texts) {
    const std::string masked = ConnectionDefinition::MaskedText(text);
    EXPECT_EQ(masked.find("geheim"), std::string::npos) << masked;
    EXPECT_EQ(masked.find("ge;heim"), std::string::npos) << masked;
    EXPECT_NE(masked.find("ColumnEncryption=Enabled"), std::string::npos) << masked;
    // A text not known to be a connection string (a mistyped argument) as well.
    const std::string free = MaskedFreeText(text);
    EXPECT_EQ(free.find("heim"), std::string::npos) << free;
    EXPECT_NE(free.find("ColumnEncryption=Enabled"), std::string::npos) << free;
  }
}

// A mistyped argument may hold a connection: every key the connection masking counts as a secret,
// spelled as the connection reader reads it (a stored scrambled form, a line end before "=", the
// key in braces or quotes), is masked in it too. Controls: the spellings masked today.
TEST(ConnectionDefinition, FreeTextMasksEverySecretKeyTheConnectionMasks) {
  const char* const texts[] = {
      "DriverID=MSSQL;Password=geheim",  // control
      "DriverID=MSSQL;Pwd \t=geheim",    // control
      "DriverID=MSSQL;QEncrypted Password=geheim",  // control
      "DriverID=MSSQL;QEncrypted Password Base64=geheim",
      "DriverID=MSSQL;Password\r\n=geheim",
      "DriverID=MSSQL;{Pwd}=geheim",
      "DriverID=MSSQL;\"Password\"=geheim",
      "DriverID=MSSQL;qencrypted password BASE64\v=geheim",
      "DriverID=MSSQL;QEncr_Other=geheim",
      "DriverID=MSSQL;ODBCAdvanced={'KeyStoreSecret'=geheim}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ASSERT_EQ(ConnectionDefinition::MaskedText(text).find("geheim"), std::string::npos);
    const std::string free = MaskedFreeText(text);
    EXPECT_EQ(free.find("geheim"), std::string::npos) << free;
    EXPECT_EQ(free.rfind("DriverID=MSSQL;", 0), 0u) << free;
  }
  // No secret key before an "=": the text stays whole.
  EXPECT_EQ(MaskedFreeText("--conn=DriverID=MSSQL;APP=Pwd Lauf;QEncr_=x"), "--conn=DriverID=MSSQL;APP=Pwd Lauf;QEncr_=x");
}

}  // namespace
}  // namespace lorvik::dac
