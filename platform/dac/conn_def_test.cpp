#include "platform/dac/conn_def.h"

#include <gtest/gtest.h>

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
            "DriverID=MSAcc;Database=/data/x.mdb;ODBCAdvanced={A=1;B=2};Password={p}}w}");
  EXPECT_EQ(ConnectionDefinition::Parse(def.ToString()).pairs(), def.pairs());
  EXPECT_EQ(def.ToMaskedString(),
            "DriverID=MSAcc;Database=/data/x.mdb;ODBCAdvanced={A=1;B=2};Password=XXXXXX");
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
  for (const auto& [id, system] : cases) EXPECT_EQ(DatabaseSystemOf(id), system) << id;
  EXPECT_EQ(ConnectionDefinition::Parse("driverid=Ora;User_Name=x").System(), DatabaseSystem::kOracle);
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
      {"DriverID=MSSQL;ODBCAdvanced={PWD=\"a;B=1}", "DriverID=MSSQL;ODBCAdvanced=PWD=XXXXXX"},
      {"DriverID=MSSQL;ODBCAdvanced={X=se;cret;PWD=1}", "DriverID=MSSQL;ODBCAdvanced={X=XXXXXX;PWD=XXXXXX}"},
      {"DriverID=MSSQL;Pwd={open", "DriverID=XXXXXX;Pwd=XXXXXX"},
      {"DriverID=MSSQL;junk", "DriverID=XXXXXX"},
      // The stored scrambled forms can be turned back into the password.
      {"DriverID=MSSQL;QEncrPwd=AbC;User_Name=sa", "DriverID=MSSQL;QEncrPwd=XXXXXX;User_Name=sa"},
      {"QEncrypted Password=Zq1;qencrypted password base64=QUJD", "QEncrypted Password=XXXXXX;qencrypted password base64=XXXXXX"},
      // OLE DB extended properties and a connection string inside a connection string.
      {"Provider=SQLOLEDB.1;Persist Security Info=False;Extended Properties=\"QEncrypted Password=Zq1;X=1\"",
       "Provider=SQLOLEDB.1;Persist Security Info=False;Extended Properties={QEncrypted Password=XXXXXX;X=1}"},
      {"Extended Properties=\"Excel 8.0;HDR=Yes\"", "Extended Properties=HDR=XXXXXX"},
      {"ConnectionString={DriverID=MSSQL;Password={p}}}}w}}};A=1", "ConnectionString={DriverID=MSSQL;Password=XXXXXX};A=1"},
      // The Access OLE DB passwords, plain and inside the extended properties.
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=geheim",
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=XXXXXX"},
      {"Jet OLEDB:New Database Password='ge;heim';X=1", "Jet OLEDB:New Database Password=XXXXXX;X=1"},
      {"Provider=MSDASQL;Extended Properties=\"DSN=x;Jet OLEDB:Database Password=geheim\"",
       "Provider=MSDASQL;Extended Properties={DSN=x;Jet OLEDB:Database Password=XXXXXX}"},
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

}  // namespace
}  // namespace lorvik::dac
