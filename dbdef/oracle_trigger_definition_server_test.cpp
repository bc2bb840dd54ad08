// Oracle triggers and routines through a definition file and triggers through the update
// script: what the recording server makes of them is compared with the source's.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "db/db_connection.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_xml.h"
#include "dbdef/packed_definition.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/script_engine.h"
#include "platform/dac/testing/script_run.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/ascii.h"
#include "platform/xml/xml_document.h"

namespace lorvik {
namespace trigger_definition {
namespace {

const char kOra[] = "DriverID=Ora;Database=orcl;User_Name=QS";
const char kTables[] = "version 19.0.0.0.0\nuser QS\nCREATE TABLE T (ID NUMBER(10), NAME VARCHAR2(20))\n"
                       "CREATE TABLE LOG (K NUMBER(10))\nCREATE SEQUENCE T_SEQ\n";

// Runs of blanks and line breaks as one blank, none at either end.
std::string Blanks(const std::string& s) {
  std::string out;
  for (const char c : s) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The trigger as the dictionary holds it: its parts and its source, blanks aside.
std::string Dictionary(dac::Connection& c) {
  dac::Query q(&c);
  q.SetSQL("SELECT TRIGGER_NAME, TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_NAME, REFERENCING_NAMES, WHEN_CLAUSE, STATUS, "
           "DESCRIPTION, TRIGGER_BODY FROM USER_TRIGGERS ORDER BY TRIGGER_NAME");
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next())
    for (int i = 0; i < q.FieldCount(); ++i) out += Blanks(q.Fields(i).AsString()) + "|";
  dac::Query s(&c);
  s.SetSQL("SELECT NAME, LINE, TEXT FROM USER_SOURCE WHERE TYPE = 'TRIGGER' ORDER BY NAME, LINE");
  s.Open();
  std::string source;
  for (; !s.Eof(); s.Next()) source += s.Fields(2).AsString();
  return out + "\n" + Blanks(source);
}

// An empty Oracle server holding T's sequence, where the definition of a file is read and T's
// constraints and triggers are made.
struct MadeFromFile {
  dac::TestServer server{"Ora", "version 19.0.0.0.0\nuser QS\nCREATE SEQUENCE T_SEQ\n"};
  dac::Connection conn{kOra};
  std::optional<TDB_XML> reader;
  void Make(const std::string& file) {
    server.Install();
    conn.Open();
    reader.emplace(&conn, std::string(), "DATA");
    reader->DefinitionFileName = file;
    ASSERT_EQ(reader->LoadFromFile(true, true), 0) << reader->LastError();
    ASSERT_EQ(reader->DoFKList("T", true, nullptr), 0) << reader->LastError();
  }
};

// The source: an Oracle server holding kTables, whose definition is written to a file in a folder
// of its own.
struct SourceToFile {
  dac::testing::TempDb folder;
  const std::string file = folder.dir() + "/DATA.def";
  dac::TestServer server{"Ora", kTables};
  dac::Connection conn{kOra};
  SourceToFile() {
    server.Install();
    conn.Open();
  }
  void Write() {
    TDB_XML w(&conn, {}, "DATA");
    w.DefinitionFileName = file;
    w.SaveToFile();
  }
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A trigger written to a definition file, read back and created in an empty database is the
// source's trigger: its events, UPDATE OF list, REFERENCING names, level, WHEN clause, a compound
// trigger's sections, its body and its status (a disabled one is marked in the file). Where the short form files have always held makes the same
// trigger, the file holds that form, as older builds wrote it (the controls).
TEST(OracleTriggerDefinition, ReadBackAndCreatedIsTheSourcesTrigger) {
  const std::string body = "\nBEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;";
  const struct {
    const char* name;
    std::string after_name;  // the create statement after "CREATE OR REPLACE TRIGGER TR"
    const char* key;         // the event the definition reports
    std::string stored;      // the file's text, when it is the short form
    bool upper = false;      // the short form writes the header's words in upper case
    bool disabled = false;   // the source holds it disabled
  } rows[] = {
      {"row trigger (control)", " BEFORE INSERT ON T FOR EACH ROW" + body, "T.INSERT",
       "BEFORE INSERT ON T FOR EACH ROW BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;"},
      {"two events, lower case (control)", " before insert or update on t for each row" + body, "T.INSERT OR UPDATE",
       "BEFORE INSERT OR UPDATE ON T FOR EACH ROW BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;", true},
      {"WHEN", " BEFORE INSERT ON T FOR EACH ROW\nWHEN (NEW.ID IS NULL)" + body, "T.INSERT", ""},
      {"REFERENCING", " BEFORE INSERT ON T REFERENCING NEW AS N OLD AS O FOR EACH ROW\n"
       "BEGIN SELECT T_SEQ.NEXTVAL INTO :N.ID FROM DUAL; END;", "T.INSERT", ""},
      {"UPDATE OF", " BEFORE INSERT OR UPDATE OF NAME, ID ON T FOR EACH ROW" + body, "T.INSERT OR UPDATE", ""},
      {"statement level", " AFTER DELETE ON T\nBEGIN INSERT INTO LOG (K) VALUES (1); END;", "T.DELETE", ""},
      {"compound", " FOR INSERT ON T COMPOUND TRIGGER\n  BEFORE EACH ROW IS\n  BEGIN :NEW.ID := T_SEQ.NEXTVAL;\n"
       "  END BEFORE EACH ROW;\nEND TR;", "T.INSERT", ""},
      {"disabled", " BEFORE INSERT ON T FOR EACH ROW" + body, "T.INSERT",
       "BEFORE INSERT ON T FOR EACH ROW BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;", false, true},
      {"disabled statement trigger", " AFTER DELETE ON T\nBEGIN INSERT INTO LOG (K) VALUES (1); END;", "T.DELETE", "",
       false, true},
  };
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(r.name);
    SourceToFile source;
    dac::Connection& sourceConn = source.conn;
    const std::string& file = source.file;
    sourceConn.ExecSQL("CREATE OR REPLACE TRIGGER TR" + r.after_name);
    if (r.disabled) sourceConn.ExecSQL("ALTER TRIGGER TR DISABLE");
    source.Write();
    std::string xml;
    ASSERT_TRUE(UnpackDefinition(Slurp(file), xml));
    pugi::xml_document doc;
    ASSERT_TRUE(ParseXml(doc, xml));
    const std::string stored =
        doc.child("DB").child("TABLES").child("T").child("CONSTRAINTS").child("TR").attribute("check").value();
    if (!r.stored.empty()) {
      EXPECT_EQ(stored, r.stored);
    }
    // Marked only where disabled: other files are as older builds wrote them.
    const pugi::xml_attribute mark = doc.child("DB").child("TABLES").child("T").child("CONSTRAINTS").child("TR").attribute("disabled");
    EXPECT_EQ(std::string(mark.value()), r.disabled ? "1" : "");

    MadeFromFile dest;
    ASSERT_NO_FATAL_FAILURE(dest.Make(file));
    const std::string made = Dictionary(dest.conn), was = Dictionary(sourceConn);
    EXPECT_EQ(r.upper ? os::AsciiUpper(made) : made, r.upper ? os::AsciiUpper(was) : was) << stored;
    std::vector<TDB_XML::TriggerInfo> triggers;
    dest.reader->GetTrigger("T", triggers, false);
    // A disabled trigger runs on no statement and asks a database for none, as a source's does.
    ASSERT_EQ(triggers.size(), r.disabled ? 0u : 1u);
    if (!r.disabled) {
      EXPECT_EQ(triggers[0].key, r.key);
    }
  }();
}

// A trigger whose name is delimited (mixed case, a blank, a letter beyond ASCII) is written to a
// definition file that reads back, and made again from it under that very name, not under its
// upper-case one. The control: a plain name.
TEST(OracleTriggerDefinition, DelimitedTriggerNameSurvivesTheFile) {
  for (const std::string name : {"TR", "\"Tr\"", "\"T R\"", "\"Tr\xC3\xA4\""}) [&] {
    SCOPED_TRACE(name);
    SourceToFile source;
    dac::Connection& sourceConn = source.conn;
    const std::string& file = source.file;
    sourceConn.ExecSQL("CREATE OR REPLACE TRIGGER " + name + " BEFORE INSERT ON T FOR EACH ROW\n"
                       "BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;");
    source.Write();
    MadeFromFile dest;
    ASSERT_NO_FATAL_FAILURE(dest.Make(file));
    EXPECT_EQ(Dictionary(dest.conn), Dictionary(sourceConn));
  }();
}

// A trigger the comparison finds missing reaches the server whole through the script, though a
// line of its body holds only "/", which ends a statement in a script: inside a comment or a
// literal it stays as it is; as code (a division) it joins the line before, the code unchanged.
// Where neither keeps the trigger whole, the script says so and leaves it out, never half of it.
// The control: a body without such a line.
TEST(OracleTriggerDefinition, ScriptCarriesATriggerWholeOrLeavesItOut) {
  const std::string head = "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON T FOR EACH ROW\nDECLARE V VARCHAR2(20);\nBEGIN\n";
  const struct {
    const char* name;
    std::string body;  // between BEGIN and END
    const char* made;  // "as is", "joined" or "left out"
  } rows[] = {
      {"no such line (control)", "  V := 'a';\n", "as is"},
      {"in a block comment", "  /* one\n/\n two */ V := 'a';\n", "as is"},
      {"in a literal", "  V := 'a\n/\nb';\n", "as is"},
      {"in a quoted literal", "  V := q'[a\n/\nb]';\n", "as is"},
      {"a division", "  :NEW.ID := 10\n/\n2;\n", "joined"},
      {"a division with a comment", "  :NEW.ID := 10\n  / -- halved\n2;\n", "joined"},
      {"a division after a comment", "  :NEW.ID := 10 -- ten\n/\n2;\n", "left out"},
      {"in a quoted literal holding a quote", "  V := q'[it's\n/\nit's]';\n", "as is"},
      {"a quoted literal holding a quote", "  V := q'[it's]';\n", "as is"},
      {"a division after a quoted literal holding a quote", "  V := q'[it's]';\n  :NEW.ID := 10\n/\n2;\n", "joined"},
  };
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(r.name);
    const std::string statement = head + r.body + "END;";
    dac::TestServer source("Ora", kTables);
    source.Install();
    DADIREZOZAdavizerov sourceConn;
    sourceConn.SetConnectionString(kOra);
    sourceConn.Open();
    sourceConn.ExecSQL(statement);
    dac::TestServer dest("Ora", kTables);
    dest.Install();
    bool textOrConfig = false;
    TDB_Copy copy(nullptr, nullptr, "DATA", true, kOra, true, TOperationType::otActivateOnly, false, false, textOrConfig,
                  nullptr, nullptr, nullptr, nullptr, nullptr, false);
    ASSERT_NE(copy.DestConnection, nullptr);
    copy.XML = false;
    copy.SourceConnection = &sourceConn;
    TDiffNode node("Fehlender Trigger");
    ASSERT_TRUE(copy.CheckTrigger("T", "QS", &sourceConn, "QS", copy.DestConnection, node));
    std::vector<std::string> script;
    copy.CreateTrigger("T", "T.INSERT", script);
    ASSERT_EQ(script.size(), 1u);
    std::string lines;
    for (const auto& s : script) lines += s + "\n";
    ASSERT_EQ(dac::testing::RunScript(kOra, lines), "") << lines;
    dac::Connection destConn(kOra);
    destConn.Open();
    const std::string made = r.made;
    if (made == "left out") {
      EXPECT_TRUE(script[0].starts_with("-- The trigger TR of the table T is left out")) << script[0];
      EXPECT_EQ(Dictionary(destConn), "\n");
      return;
    }
    std::string sent = script[0];
    std::erase(sent, '\r');
    EXPECT_EQ(sent == "create or replace TRIGGER " + statement.substr(26) + "\n/", made == "as is") << sent;
    EXPECT_EQ(Dictionary(destConn), Dictionary(sourceConn)) << sent;
  }();
}

// The routines' source, each line as NAME|TYPE|LINE|TEXT.
std::string RoutineSource(dac::Connection& c) {
  dac::Query q(&c);
  q.SetSQL("SELECT NAME, TYPE, LINE, TEXT FROM USER_SOURCE WHERE TYPE <> 'TRIGGER' ORDER BY NAME, LINE");
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) {
    for (int i = 0; i < q.FieldCount(); ++i) out += q.Fields(i).AsString() + "|";
    out += "\n";
  }
  return out;
}

// A routine written to a definition file from the dictionary (whose source starts at its kind)
// is made again from the file as the source's routine, and found there on the next run, which
// makes nothing. Procedures and functions, with and without OR REPLACE, named bare (the control)
// and quoted.
TEST(OracleRoutineDefinition, RoutineReadFromTheDictionaryIsMadeAgainOnce) {
  for (const std::string text : {"CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;",
                                 "CREATE FUNCTION F RETURN NUMBER AS BEGIN RETURN 1; END;",
                                 "CREATE OR REPLACE PROCEDURE \"Pq\" AS BEGIN NULL; END;"}) [&] {
    SCOPED_TRACE(text);
    SourceToFile source;
    source.conn.ExecSQL(text);
    source.Write();
    MadeFromFile dest;
    ASSERT_NO_FATAL_FAILURE(dest.Make(source.file));
    ASSERT_NE(RoutineSource(source.conn), "");
    EXPECT_EQ(RoutineSource(dest.conn), RoutineSource(source.conn));
    dest.server.ClearRecord();
    TDB_XML again(&dest.conn, std::string(), "DATA");
    again.DefinitionFileName = source.file;
    ASSERT_EQ(again.LoadFromFile(true, true), 0) << again.LastError();
    for (const std::string& st : dest.server.Statements()) EXPECT_FALSE(st.starts_with("CREATE")) << st;
  }();
}

}  // namespace
}  // namespace trigger_definition
}  // namespace lorvik
