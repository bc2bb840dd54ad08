#include "core/conn_string.h"

#include <gtest/gtest.h>

#include "core/passwords.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/error.h"
#include "platform/dac/odbc/odbc_connection_string.h"

namespace lorvik {
namespace {

// The entries of a text as the tolerant reader finds them, each as written.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> items;
  for (dac::ConnectionItem& item : dac::ReadConnectionItems(text, dac::ConnReading::kTolerant))
    items.push_back(std::move(item.text));
  return items;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Every reader of connection strings (the definition, the ODBC attributes) reads a text to the
// same entries; the masks hide the same values.
TEST(ConnString, EveryReaderReadsTheSameEntries) {
  struct Case {
    const char* text;
    bool readable;       // the strict reader takes it
    size_t items;        // entries, also those without a name
    Pairs pairs;         // the named entries in order
  } cases[] = {
      // The form ToString writes: "}}" inside braces is one "}", no nesting.
      {"Password={a}}b;c}", true, 1, {{"Password", "a}b;c"}}},
      {"Password={a{b};c}", false, 2, {{"Password", "a{b"}}},
      {"DriverID=MSSQL; Server = host\\i ;User_Name=sa;", true, 3,
       {{"DriverID", "MSSQL"}, {"Server", "host\\i"}, {"User_Name", "sa"}}},
      {"A=\"x;y\";B= 'it''s';C=\"say \"\"hi\"\"\"", true, 3, {{"A", "x;y"}, {"B", "it's"}, {"C", "say \"hi\""}}},
      // Braces and quotes count only where a value starts.
      {"Dr\"Ik=ccb;Password=x\"", true, 2, {{"Dr\"Ik", "ccb"}, {"Password", "x\""}}},
      {"Server=a{b;Password=pw", true, 2, {{"Server", "a{b"}, {"Password", "pw"}}},
      {"ODBCAdvanced={Encrypt=No;PWD={p}}}}w}}};Pwd=x", true, 2,
       {{"ODBCAdvanced", "Encrypt=No;PWD={p}}w}"}, {"Pwd", "x"}}},
      {" ; A = 1 ;;", true, 1, {{"A", "1"}}},
      // Unreadable: the tolerant readers keep what stands, as written.
      {"A={open;Password=2", false, 1, {{"A", "{open;Password=2"}}},
      {"A=1;junk;B=2", false, 3, {{"A", "1"}, {"B", "2"}}},
      {"A={x}y;B=1", false, 2, {{"A", "{x}y"}, {"B", "1"}}},
      {"A='x';=y", false, 2, {{"A", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The definition, strict and tolerant.
    if (c.readable) {
      EXPECT_EQ(dac::ConnectionDefinition::Parse(c.text).pairs(), c.pairs);
    } else {
      EXPECT_THROW(dac::ConnectionDefinition::Parse(c.text), dac::DacError);
    }
    EXPECT_EQ(dac::ConnectionDefinition::Parse(c.text, dac::ConnReading::kTolerant).pairs(), c.pairs);
    const std::vector<std::string> list = Split(c.text);
    EXPECT_EQ(list.size(), c.items);
    // The ODBC attributes.
    EXPECT_EQ(dac::odbc::SplitOdbcAttributes(c.text), list);
    Pairs odbc;
    for (const dac::ConnectionItem& item : dac::odbc::ReadOdbcAttributes(c.text))
      if (!item.key.empty()) odbc.emplace_back(item.key, item.value);
    EXPECT_EQ(odbc, c.pairs);
    // The masks: one masker behind every name.
    const std::string masked = MaskConnectionPassword(c.text);
    EXPECT_EQ(dac::odbc::MaskOdbcConnectionString(c.text), masked);
    EXPECT_EQ(dac::ConnectionDefinition::MaskedText(c.text), masked);
    for (const auto& [key, value] : c.pairs) {
      if (!dac::IsSecretConnectionKey(key)) continue;
      EXPECT_EQ(masked.find(key + "=" + value), std::string::npos) << masked;
    }
    if (c.readable) {
      dac::ConnectionDefinition shown = dac::ConnectionDefinition::Parse(masked);
      for (const auto& [key, value] : c.pairs)
        EXPECT_EQ(shown.Get(key), dac::IsSecretConnectionKey(key)   ? std::string("XXXXXX")
                                  : dac::IsNestedConnectionKey(key) || dac::HoldsSecretConnectionKey(value)
                                      ? dac::ConnectionDefinition::MaskedText(value)
                                                                    : value)
            << key;
    }
  }
}

// What the definition writes, every reader reads back as the same value.
TEST(ConnString, EveryReaderReadsWhatToStringWrites) {
  for (const char* value : {"a}b;c", "a{b};c", "{x}", "\"q", "'q;", " x ", "\tx", "a=b;c", "", "}}", "p;w}"}) {
    SCOPED_TRACE(value);
    dac::ConnectionDefinition def;
    def.Set("Server", "s");
    def.Set("Password", value);
    def.Set("B", "1");
    const std::string text = def.ToString();
    EXPECT_EQ(dac::ConnectionDefinition::Parse(text).pairs(), def.pairs()) << text;
    EXPECT_EQ(Split(text).size(), 3u) << text;
    EXPECT_EQ(dac::odbc::SplitOdbcAttributes(text), Split(text));
    EXPECT_EQ(dac::odbc::ReadOdbcAttributes(text)[1].value, value);
    EXPECT_EQ(MaskConnectionPassword(text), "Server=s;Password=XXXXXX;B=1");
    EXPECT_EQ(def.ToMaskedString(), "Server=s;Password=XXXXXX;B=1");
    // The ODBC form of the writer reads back too.
    EXPECT_EQ(dac::ReadConnectionItems("PWD=" + dac::ConnectionValueText(value, dac::ConnQuoting::kOdbc))[0].value,
              value);
  }
}

TEST(ConnString, SplitRespectsBracesAndQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"DriverID=MSSQL;Password={a;b};Server=x", {"DriverID=MSSQL", "Password={a;b}", "Server=x"}},
      {"A=\"x;y\";B=2", {"A=\"x;y\"", "B=2"}},
      {"A={x{y;z}w};B=1", {"A={x{y;z}w}", "B=1"}},
      {";;A=1;;B=2;", {"A=1", "B=2"}},
      {"A={open;B=2", {"A={open;B=2"}},
      // Braces and quotes count only where a value starts, as the connection parser reads them.
      {"Dr\"Ik=ccb;Password=x\"", {"Dr\"Ik=ccb", "Password=x\""}},
      {"Server=a{b;Password=pw", {"Server=a{b", "Password=pw"}},
      {"A= 'x;y';B='it''s;z'", {"A= 'x;y'", "B='it''s;z'"}},
      {"A=\"x\"\"y;z\";B=1", {"A=\"x\"\"y;z\"", "B=1"}},
      {"A=\"x;B=2", {"A=\"x;B=2"}},
      {"A=1", {"A=1"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.items) << c.text;
  EXPECT_EQ(dac::ConnectionDefinition::Parse("DriverID=MSSQL;Password={a;b};Server=x").ToString(),
            "DriverID=MSSQL;Password={a;b};Server=x");
}

TEST(ConnString, IniPasswordFormRoundTrips) {
  std::string ini, back;
  EncodeIniConnectionPassword("DriverID=MSSQL;Password=s3cr;et=x;User_Name=sa", ini);
  // "s3cr" is the password: ";" ends it.
  EXPECT_EQ(ini.find("Password"), std::string::npos);
  EXPECT_NE(ini.find("QEncrPwd="), std::string::npos);
  EXPECT_EQ(ini.find('='), ini.find("DriverID=") + 8);  // no "=" padding after the first key
  DecodeIniConnectionPassword(ini, back);
  EXPECT_EQ(back, "DriverID=MSSQL;et=x;User_Name=sa;Password=s3cr");
  // The password comes back by the list rules: in double quotes around ";" or "=".
  EncodeIniConnectionPassword("DriverID=MSSQL;Password={a;b=c};Server=s", ini);
  DecodeIniConnectionPassword(ini, back);
  EXPECT_EQ(back, "DriverID=MSSQL;Server=s;Password=\"a;b=c\"");

  // The items are those the connection parser reads: a braced value, a quoted value, a stray
  // brace in another value.
  const std::pair<const char*, const char*> kept[] = {
      {"DriverID=MSSQL;Password={a;b=c}", "a;b=c"},
      {"DriverID=MSSQL;Password=\"pw\"", "pw"},
      {"Password=pw;Server=a{b", "pw"},
      {"Server=a{b;Password=pw", "pw"},
  };
  for (const auto& [text, password] : kept) {
    EncodeIniConnectionPassword(text, ini);
    EXPECT_EQ(ini.find(password), std::string::npos) << text;
    DecodeIniConnectionPassword(ini, back);
    EXPECT_EQ(dac::ConnectionDefinition::Parse(back).Get("Password"), password) << text;
    EXPECT_EQ(dac::ConnectionDefinition::Parse(back).Get("Server"),
              dac::ConnectionDefinition::Parse(text).Get("Server")) << text;
  }

  // "Pwd" is stored in the same form and reads back as "Password"; no password key stays in the
  // clear, also beside a "Password" item.
  const std::pair<const char*, const char*> aliases[] = {
      {"DriverID=MSSQL;Server=s;Pwd=geheim", "geheim"},
      {"DriverID=MSSQL;pwd = geheim;Server=s", "geheim"},
      {"DriverID=MSSQL;Password=geheim;PWD=geheim", "geheim"},
  };
  for (const auto& [text, password] : aliases) {
    EncodeIniConnectionPassword(text, ini);
    EXPECT_EQ(ini.find(password), std::string::npos) << text << " -> " << ini;
    const auto stored = dac::ConnectionDefinition::Parse(ini);
    EXPECT_FALSE(stored.Has("Pwd") || stored.Has("Password")) << text << " -> " << ini;
    DecodeIniConnectionPassword(ini, back);
    EXPECT_NE(back.find(std::string("Password=") + password), std::string::npos) << text << " -> " << back;
  }

  for (const char* unchanged : {"DriverID=MSAcc;Database=x.mdb", "DriverID=MSAcc;Password="}) {
    EncodeIniConnectionPassword(unchanged, ini);
    EXPECT_EQ(ini, unchanged);
    DecodeIniConnectionPassword(unchanged, back);
    EXPECT_EQ(back, unchanged);
  }
}

// Every secret the masker knows is stored scrambled in its place, at the top and among the
// driver options, whatever its key's case and however its value is written; reading the ini
// form gives the text back.
TEST(ConnString, IniFormHoldsNoSecretInTheClear) {
  struct Case {
    const char* text;
    std::vector<const char*> secrets;  // none of them may stand in the ini form
    const char* shape;                 // the ini form masked: where each stored item stands
    const char* back;                  // what reading the ini form gives
  } cases[] = {
      {"DriverID=MSSQL;ODBCAdvanced=\"Encrypt=Yes;PWD=od-geheim\";Server=s", {"od-geheim"},
       "DriverID=MSSQL;ODBCAdvanced=\"Encrypt=Yes;QEncr_PWD=XXXXXX\";Server=s", nullptr},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=No;pwd={ge;h}}}}e-im}}};Server=s", {"ge;h", "e-im"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=No;QEncr_pwd=XXXXXX};Server=s", nullptr},
      {"DriverID=MSSQL;ODBCAdvanced='ColumnEncryption=Enabled;KEYSTORESECRET=kv-geheim;"
       "ClientKey={file:k.pem,kf-geheim}'",
       {"kv-geheim", "kf-geheim"},
       "DriverID=MSSQL;ODBCAdvanced='ColumnEncryption=Enabled;QEncr_KEYSTORESECRET=XXXXXX;QEncr_ClientKey=XXXXXX'",
       "DriverID=MSSQL;ODBCAdvanced='ColumnEncryption=Enabled;KEYSTORESECRET=kv-geheim;ClientKey=file:k.pem,kf-geheim'"},
      {"DriverID=MSSQL;keystoresecret=top-geheim;Password=pw-geheim;ODBCAdvanced=\"Pwd=pw2-geheim\"",
       {"top-geheim", "pw-geheim", "pw2-geheim"},
       "DriverID=MSSQL;QEncr_keystoresecret=XXXXXX;ODBCAdvanced=\"QEncr_Pwd=XXXXXX\";QEncrPwd=XXXXXX",
       "DriverID=MSSQL;keystoresecret=top-geheim;ODBCAdvanced=\"Pwd=pw2-geheim\";Password=pw-geheim"},
      {"Provider=Microsoft.ACE.OLEDB.12.0;Extended Properties=\"Jet OLEDB:Database Password=jet-geheim\"",
       {"jet-geheim"}, "Provider=Microsoft.ACE.OLEDB.12.0;Extended Properties=\"QEncr_Jet OLEDB:Database Password=XXXXXX\"",
       nullptr},
      // A nested value in double quotes that holds one is written anew in braces, as the writer
      // of any value holding a double quote writes it.
      {"Provider=SQLOLEDB.1;Extended Properties=\"Title={say \"\"hi\"\"};Pwd=ep-geheim\"",
       {"ep-geheim"}, "Provider=SQLOLEDB.1;Extended Properties={Title={say \"hi\"}};QEncr_Pwd=XXXXXX}",
       "Provider=SQLOLEDB.1;Extended Properties={Title={say \"hi\"}};Pwd=ep-geheim}"},
      // A later password item, hidden behind an empty first one.
      {"DriverID=MSSQL;Pwd=;PWD=hidden-geheim", {"hidden-geheim"}, "DriverID=MSSQL;Pwd=;QEncr_PWD=XXXXXX", nullptr},
      // Among the driver options a value rewritten keeps a spelling the driver reads as before: it
      // reads braces, not double quotes. Control: the same value written in braces.
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description=Pwd=d-geheim}", {"d-geheim"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={QEncr_Pwd=XXXXXX}}}",
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={Pwd=d-geheim}}}"},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={Pwd=d-geheim}}}", {"d-geheim"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={QEncr_Pwd=XXXXXX}}}", nullptr},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;PWD={a}}}}b;c}}};Server=s", {"a}b;c"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;QEncr_PWD=XXXXXX};Server=s", nullptr},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={x;PWD={a}}}}}}}}b}}}}}}};Server=s", {"a}b"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={x;QEncr_PWD=XXXXXX}}};Server=s",
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={x;PWD=a}}}}b}}};Server=s"},
      {"DriverID=MSSQL;ODBCAdvanced=\"Encrypt=Yes;PWD={q\"\"t}\";Server=s", {"q\"t"},
       "DriverID=MSSQL;ODBCAdvanced=\"Encrypt=Yes;QEncr_PWD=XXXXXX\";Server=s",
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;PWD=q\"t};Server=s"},
      {"Provider=SQLOLEDB.1;Extended Properties='Pwd=it''s;A=1';User ID=sa", {"it's"},
       "Provider=SQLOLEDB.1;Extended Properties='QEncr_Pwd=XXXXXX;A=1';User ID=sa", nullptr},
      {"Provider=SQLOLEDB.1;Extended Properties=\"Excel 12.0;Jet OLEDB:Database Password=\"\"x;y\"\"\"", {"x;y"},
       "Provider=SQLOLEDB.1;Extended Properties=\"Excel 12.0;QEncr_Jet OLEDB:Database Password=XXXXXX\"",
       "Provider=SQLOLEDB.1;Extended Properties={Excel 12.0;Jet OLEDB:Database Password=\"x;y\"}"},
      // A secret holding a closing brace two nestings down reads back as written. Control: the
      // same nesting, no brace in the secret.
      {"Provider=SQLOLEDB.1;Extended Properties={Excel 12.0;Extended Properties={Pwd=ab}}};X=1", {"ab"},
       "Provider=SQLOLEDB.1;Extended Properties={Excel 12.0;Extended Properties={QEncr_Pwd=XXXXXX}}};X=1", nullptr},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={x=1}}}", {}, nullptr, nullptr},
      // Control rows: no secret, an empty one, and a stored form already scrambled stay as written.
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;UID=sa};Server=s", {}, nullptr, nullptr},
      {"DriverID=MSSQL;ODBCAdvanced=\"PWD=;Encrypt=No\"", {}, nullptr, nullptr},
      {"Provider=SQLOLEDB.1;Extended Properties=\"QEncrypted Password=abc\"", {}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string ini, back;
    EncodeIniConnectionPassword(c.text, ini);
    for (const char* secret : c.secrets) EXPECT_EQ(ini.find(secret), std::string::npos) << ini;
    EXPECT_EQ(MaskConnectionPassword(ini), MaskConnectionPassword(c.shape ? c.shape : c.text));
    if (!c.shape) {
      EXPECT_EQ(ini, c.text);
    }
    DecodeIniConnectionPassword(ini, back);
    EXPECT_EQ(back, c.back ? c.back : c.text);
  }
  // A file of the older form (the options in the clear) reads as before; a stored item that
  // holds no scrambled text stays as written.
  std::string back;
  DecodeIniConnectionPassword("DriverID=MSSQL;QEncrPwd=BDE0M0IxMTMzNkJCQUJBBA;ODBCAdvanced=\"Encrypt=Yes;PWD=alt\"",
                              back);
  EXPECT_EQ(back, "DriverID=MSSQL;ODBCAdvanced=\"Encrypt=Yes;PWD=alt\";Password=Secret1");
  for (const char* kept : {"DriverID=MSSQL;ODBCAdvanced=\"QEncr_PWD=!!;Encrypt=No\"", "QEncr_KeystoreSecret=abc"}) {
    DecodeIniConnectionPassword(kept, back);
    EXPECT_EQ(back, kept);
  }
}

TEST(ConnString, IniFormReadsBackEveryItemBesideThePassword) {
  // The password comes back last; a secret read to the end of the text (an unclosed quote or
  // brace) that stood after it must not take it in. Controls: the same secret closed, and
  // without a password.
  for (const char* text : {"DriverID=MSSQL;Password=pw-geheim;KeystoreSecret='k;x",
                           "DriverID=MSSQL;Pwd=pw-geheim;ClientKey={file:k.pem,kf",
                           "DriverID=MSSQL;Password=pw-geheim;KeystoreSecret='k;x'",
                           "DriverID=MSSQL;Pwd=pw-geheim;ClientKey={file:k.pem,kf}",
                           "DriverID=MSSQL;Password=pw-geheim;ODBCAdvanced={Encrypt=Yes;PWD=a;b",
                           "DriverID=MSSQL;Password=pw-geheim;ODBCAdvanced={Encrypt=Yes;PWD=a;b}",
                           "DriverID=MSSQL;KeystoreSecret='k;x"}) {
    SCOPED_TRACE(text);
    std::string ini, back;
    EncodeIniConnectionPassword(text, ini);
    DecodeIniConnectionPassword(ini, back);
    const auto read = dac::ConnectionDefinition::Parse(text, dac::ConnReading::kTolerant);
    const auto again = dac::ConnectionDefinition::Parse(back, dac::ConnReading::kTolerant);
    EXPECT_EQ(again.pairs().size(), read.pairs().size()) << back;
    for (const auto& [key, value] : read.pairs()) {
      const std::string& readable = key == "Pwd" ? "Password" : key;  // the stored form reads back so
      EXPECT_EQ(again.Get(readable), value) << key << " in " << back;
    }
  }
}

// The value under a path of keys, each level read as the connection reads it.
std::string ValueAt(std::string text, const std::vector<const char*>& path) {
  for (const char* key : path) text = dac::ConnectionDefinition::Parse(text, dac::ConnReading::kTolerant).Get(key);
  return text;
}

TEST(ConnString, IniFormReadsBackEverySecretAsItsValue) {
  // A secret the reader takes as written (an unclosed brace or quote, text after the closing
  // one) is written back enclosed: its spelling differs, its value does not. Controls: the same
  // secrets closed.
  struct Case {
    const char* text;
    std::vector<const char*> path;  // to the secret
    const char* shape;              // the ini form masked
  } cases[] = {
      {"DriverID=MSSQL;KeystoreSecret={k}}x;Server=s", {"KeystoreSecret"}, "DriverID=MSSQL;QEncr_KeystoreSecret=XXXXXX"},
      {"DriverID=MSSQL;KeystoreSecret={k}x;Server=s", {"KeystoreSecret"},
       "DriverID=MSSQL;QEncr_KeystoreSecret=XXXXXX;Server=s"},
      {"DriverID=MSSQL;KeystoreSecret=\"{k}\";Server=s", {"KeystoreSecret"},
       "DriverID=MSSQL;QEncr_KeystoreSecret=XXXXXX;Server=s"},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;PWD='a;b}", {"ODBCAdvanced", "PWD"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;QEncr_PWD=XXXXXX}"},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;PWD={a;b}}}", {"ODBCAdvanced", "PWD"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;QEncr_PWD=XXXXXX}"},
      {"DriverID=MSSQL;ODBCAdvanced={Description={x}}y;PWD=s-geheim}", {"ODBCAdvanced", "PWD"},
       "DriverID=MSSQL;ODBCAdvanced={Description={x}}y;QEncr_PWD=XXXXXX}"},
      {"Provider=SQLOLEDB.1;Extended Properties=\"Pwd=\"\"x\"\"y;A=1\";User ID=sa", {"Extended Properties", "Pwd"},
       "Provider=SQLOLEDB.1;Extended Properties=\"QEncr_Pwd=XXXXXX;A=1\";User ID=sa"},
      {"Provider=SQLOLEDB.1;Extended Properties={Excel 12.0;Extended Properties={Pwd={a}}}}}}}}}}};X=1",
       {"Extended Properties", "Extended Properties", "Pwd"},
       "Provider=SQLOLEDB.1;Extended Properties={Excel 12.0;Extended Properties={QEncr_Pwd=XXXXXX}}};X=1"},
      {"Provider=SQLOLEDB.1;Extended Properties={Excel 12.0;Extended Properties={Pwd=ab}}};X=1",
       {"Extended Properties", "Extended Properties", "Pwd"},
       "Provider=SQLOLEDB.1;Extended Properties={Excel 12.0;Extended Properties={QEncr_Pwd=XXXXXX}}};X=1"},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={x;Extended Properties={PWD={a}}}}}}}}}}}}}}}}}}}}}}};Server=s",
       {"ODBCAdvanced", "Description", "Extended Properties", "PWD"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={x;Extended Properties={QEncr_PWD=XXXXXX}}}}}}};Server=s"},
      {"DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={x;Extended Properties={PWD=a-geheim}}}}}}};Server=s",
       {"ODBCAdvanced", "Description", "Extended Properties", "PWD"},
       "DriverID=MSSQL;ODBCAdvanced={Encrypt=Yes;Description={x;Extended Properties={QEncr_PWD=XXXXXX}}}}}}};Server=s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string secret = ValueAt(c.text, c.path);
    ASSERT_FALSE(secret.empty());
    std::string ini, back;
    EncodeIniConnectionPassword(c.text, ini);
    EXPECT_EQ(ini.find(secret), std::string::npos) << ini;
    EXPECT_EQ(MaskConnectionPassword(ini), MaskConnectionPassword(c.shape));
    DecodeIniConnectionPassword(ini, back);
    EXPECT_EQ(ValueAt(back, c.path), secret) << back;
  }
}

TEST(ConnString, IniPasswordFormIsStable) {
  // Written by earlier versions into ini files: the decoder must keep reading it.
  std::string back;
  DecodeIniConnectionPassword("DriverID=MSSQL;QEncrPwd=BDE0M0IxMTMzNkJCQUJBBA", back);
  EXPECT_EQ(back, "DriverID=MSSQL;Password=Secret1");
}

TEST(ConnString, MaskHidesEveryPassword) {
  EXPECT_EQ(MaskConnectionPassword("DriverID=MSSQL;Password={a;b};User_Name=sa;pwd=x"),
            "DriverID=MSSQL;Password=XXXXXX;User_Name=sa;pwd=XXXXXX");
  EXPECT_EQ(MaskConnectionPassword("DriverID=MSAcc"), "DriverID=MSAcc");
  for (const char* text : {"Server=a{b;Password=secret", " Password=secret", "Password =secret;A=1",
                           "A={x;Password=y};Password=secret", "A=1;Password=secret;{"}) {
    EXPECT_EQ(MaskConnectionPassword(text).find("secret"), std::string::npos) << text;
  }
  // The ODBC attributes are masked as a connection string of their own and read back as the
  // same pairs, a control character around a value included (found by fuzzing).
  static constexpr char kFuzzed[] = "Databa]e={\x01\0\0\0\0\0\0>\xf3sword={p}}w};pwd= x ;ODBCAdvanced={A=1;B=\0}";
  const std::string fuzzed(kFuzzed, sizeof kFuzzed - 1);
  const dac::ConnectionDefinition read = dac::ConnectionDefinition::Parse(fuzzed);
  const dac::ConnectionDefinition masked = dac::ConnectionDefinition::Parse(MaskConnectionPassword(fuzzed));
  ASSERT_EQ(masked.pairs().size(), 3u);
  EXPECT_EQ(masked.pairs()[0], read.pairs()[0]);
  EXPECT_EQ(masked.Get("pwd"), "XXXXXX");
  EXPECT_EQ(masked.Get("ODBCAdvanced"), std::string("A=1;B=\0", 7));
  EXPECT_EQ(MaskConnectionPassword("ODBCAdvanced={Server=s;PWD={a;b}}}"), "ODBCAdvanced={Server=s;PWD=XXXXXX}");
  // Attributes nested in attributes: every level written anew doubles the braces inside, so
  // deep ones keep their names only (found by fuzzing: 29 levels never ended).
  std::string deep = "PWD={p}}w};A=1";
  for (int i = 0; i < 30; ++i) deep = "ODBCAdvanced=" + deep;
  const std::string masked_deep = MaskConnectionPassword(deep);
  EXPECT_EQ(masked_deep.find("p}w"), std::string::npos) << masked_deep;
  EXPECT_LT(masked_deep.size(), deep.size() + 20);
  std::string nested = "PWD=x;S={1}}}";  // three levels below the top: names only
  for (int i = 0; i < 3; ++i) {
    dac::ConnectionDefinition level;
    level.Set("ODBCAdvanced", nested);
    if (i == 2) level.Set("B", "2");
    nested = level.ToString();
  }
  EXPECT_EQ(MaskConnectionPassword(nested),
            "ODBCAdvanced={ODBCAdvanced={ODBCAdvanced=\"PWD=XXXXXX;S=XXXXXX\"}}};B=2");
}

}  // namespace
}  // namespace lorvik
