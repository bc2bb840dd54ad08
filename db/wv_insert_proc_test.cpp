/*
 * Pins down how the value-insert procedures are worded, found, numbered and created. The first two
 * tests compare whole statements against literal SQL, so the later ones can use
 * BuildCreateProcedureSQL and BuildPlainInsertSQL as their expected values. Those later tests run
 * CheckStoredProcedure against a scripted server that records the statements sent to it, with
 * answers and failures registered beforehand. They then read back the name and validity left in
 * the session record. The last test uses a copied database file and the embedded driver, and goes
 * as far as inserting a row through the procedure.
 */
#include "db/wv_insert_proc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/query_wrappers.h"
#include "dbdef/testing/session_db.h"
#include "platform/dac/command.h"

namespace lorvik {
namespace {

using testing::DataDbCopy;
using testing::FileSession;
using testing::ServerSession;

// Makes the cache on first use and moves the entry into it, so a test can describe a column
// without loading a table structure. The length ends up as the declared parameter width: 30 for
// WVCHARGE gives @PARA13 NVARCHAR(30).
void AddCacheEntry(DataBase_Rec_t& rec, const char* name, int32_t length) {
  if (!rec.pDbWertevarCache) rec.pDbWertevarCache = std::make_unique<TDBFieldCache>();
  auto e = std::make_unique<DBFieldCache_Rec_t>();
  e->FieldLen = length;
  rec.pDbWertevarCache->AddObject(name, std::move(e));
}

// Picks the create statements out of everything the server received, in the order they were sent.
// Both words are searched anywhere in the text, because the statements start with a blank and
// Oracle puts OR REPLACE between them. A CREATE TABLE is passed over, as it lacks PROCEDURE.
std::vector<std::string> CreateStatements(const dac::TestServer& server) {
  std::vector<std::string> out;
  for (const std::string& s : server.Statements())
    if (s.find("CREATE ") != std::string::npos && s.find("PROCEDURE") != std::string::npos) out.push_back(s);
  return out;
}

// Returns the content with its line ends, so expected texts must include the final "\n". A file
// that cannot be opened yields an empty string and shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares every character, including the uneven blanks after commas. A change to the spacing in
// the builder therefore has to be made here as well.
TEST(ValueInsertProcedure, CreateStatementsAreBuiltWhole) {
  DataBase_Rec_t rec;
  rec.DatabaseType = TDBSystem::kMSSQL;
  // The blanks around the schema must be trimmed, since the expected name is dbo.WVINSERT05.
  rec.DBSchema = " dbo ";
  // Turns the text parameters into NVARCHAR; without it they are declared as VARCHAR, as in the
  // SQL Server test further down.
  rec.WVIsUnicode = true;
  AddCacheEntry(rec, "WVCHARGE", 30);
  AddCacheEntry(rec, "WVAUFTRAG", 20);
  // A positive support value lets the column take part. WV0005 has no cache entry here, yet its
  // parameter is expected with a width of 35.
  rec.SupportWV0005 = 14;
  rec.SupportWV0054 = 15;  // a new field: only in the new-fields procedure
  // The new-fields flag is false, so WV0054 must be missing from the parameters, the column list
  // and the values alike, although its support value is set.
  EXPECT_EQ(BuildCreateProcedureSQL(&rec, TDBSystem::kMSSQL, "WVINSERT05", false, false),
            " CREATE PROCEDURE dbo.WVINSERT05( @PARA1 int, @PARA2 smallint, @PARA3 smallint, @PARA4 int, @PARA5 FLOAT,"
            " @PARA6 smallint, @PARA7 int, @PARA8 int, @PARA9 int, @PARA10 int, @PARA11 DATEtime, @PARA12 tinyint,"
            " @PARA13 NVARCHAR(30), @PARA14 NVARCHAR(20),@PARA_WV0005 NVARCHAR(35)) AS BEGIN INSERT INTO WERTEVAR"
            " ( WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT,WVATTRIBUT,WVPRUEFER,WVPRUEFMIT,WVMASCHINE,WVNEST,"
            "WVDATZEIT,WVSTIANF,WVCHARGE,WVAUFTRAG ,WV0005) VALUES (@PARA1, @PARA2, @PARA3, @PARA4, @PARA5, @PARA6,"
            " @PARA7, @PARA8, @PARA9, @PARA10,@PARA11, @PARA12, @PARA13, @PARA14,@PARA_WV0005);END");
  // Access: no schema, no BEGIN/END; new fields take part.
  EXPECT_EQ(BuildCreateProcedureSQL(&rec, TDBSystem::kAccess, "WVINSERTME8_0001", false, true),
            " CREATE PROCEDURE WVINSERTME8_0001( @PARA1 int, @PARA2 smallint, @PARA3 smallint, @PARA4 int, @PARA5"
            " FLOAT, @PARA6 smallint, @PARA7 int, @PARA8 int, @PARA9 int, @PARA10 int, @PARA11 DATEtime, @PARA12"
            " tinyint, @PARA13 NVARCHAR(30), @PARA14 NVARCHAR(20),@PARA_WV0005 NVARCHAR(35),@PARA_WV0054"
            " NVARCHAR(32)) AS INSERT INTO WERTEVAR ( WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT,WVATTRIBUT,"
            "WVPRUEFER,WVPRUEFMIT,WVMASCHINE,WVNEST,WVDATZEIT,WVSTIANF,WVCHARGE,WVAUFTRAG ,WV0005,WV0054) VALUES"
            " (@PARA1, @PARA2, @PARA3, @PARA4, @PARA5, @PARA6, @PARA7, @PARA8, @PARA9, @PARA10,@PARA11, @PARA12,"
            " @PARA13, @PARA14,@PARA_WV0005,@PARA_WV0054);");

  // The Oracle parameters are declared without a length, so the cached 20 of WVAUFTRAG does not
  // appear in the expected text.
  DataBase_Rec_t ora;
  ora.DatabaseType = TDBSystem::kOracle;
  AddCacheEntry(ora, "WVAUFTRAG", 20);
  // With Transmit true the SupportTrans fields decide which columns take part. WV0097 is handled
  // as a GUID, like the two keys: the nested REPLACE calls strip braces and hyphens, and HEXTORAW
  // turns the rest into bytes. A GUID of 38 characters in braces shrinks to 32 hex digits, or 16
  // bytes. The transmission form also has a fifteenth fixed parameter for WVSTATUS.
  ora.SupportTransWV0097 = 3;
  EXPECT_EQ(BuildCreateProcedureSQL(&ora, TDBSystem::kOracle, "WVINSERTTR97", true, false),
            " CREATE OR REPLACE PROCEDURE WVINSERTTR97( PARA1 IN VARCHAR2, PARA2 IN VARCHAR2, PARA3 IN NUMBER, PARA4"
            " IN NUMBER, PARA5 IN FLOAT, PARA6 IN NUMBER, PARA7 IN NUMBER, PARA8 IN NUMBER, PARA9 IN NUMBER, PARA10"
            " IN NUMBER, PARA11 IN DATE, PARA12 IN NUMBER, PARA13 IN VARCHAR2, PARA14 IN VARCHAR2, PARA15 IN"
            " NUMBER,PARA_WV0097 IN VARCHAR2) AS GUIDWV0097 VARCHAR2(38);TEILGUID VARCHAR2(38);MERKMALGUID"
            " VARCHAR2(38);BEGIN GUIDWV0097 :=REPLACE(REPLACE(REPLACE(PARA_WV0097,'{'),'}'),'-');TEILGUID"
            " :=REPLACE(REPLACE(REPLACE(PARA1,'{'),'}'),'-');MERKMALGUID :=REPLACE(REPLACE(REPLACE(PARA2,'{'),'}'),"
            "'-');INSERT INTO TRANSMIT_WERTEVAR ( WVTEILGUID, WVMERKMALGUID, WVUNTERS, WVWERTNR, WVWERT,WVATTRIBUT,"
            "WVPRUEFER,WVPRUEFMIT,WVMASCHINE,WVNEST,WVDATZEIT,WVSTIANF,WVCHARGE,WVAUFTRAG,WVSTATUS ,WV0097) VALUES"
            " (HEXTORAW(TEILGUID), HEXTORAW(MERKMALGUID), PARA3, PARA4, PARA5, PARA6, PARA7, PARA8, PARA9,"
            " PARA10,PARA11, PARA12, PARA13, PARA14, PARA15,HEXTORAW(GUIDWV0097));END;");
}

// The two blanks after VALUES are part of the expected text. The plain INSERT names its parameters
// with a colon and has the same columns in the same order as the procedure.
TEST(ValueInsertProcedure, PlainInsertHasTwoBlanksBeforeTheValues) {
  DataBase_Rec_t rec;
  rec.SupportWV0005 = 14;
  rec.SupportWV0054 = 15;
  // A value of -1 marks a column that does not exist, so WV0009 must not appear in either list.
  rec.SupportWV0009 = -1;
  // BuildPlainInsertSQL takes no new-fields flag, so WV0054 takes part on its support value alone.
  EXPECT_EQ(BuildPlainInsertSQL(&rec, false),
            "INSERT INTO WERTEVAR ( WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT, WVPRUEFER, WVPRUEFMIT,"
            " WVMASCHINE, WVNEST, WVDATZEIT, WVSTIANF, WVCHARGE, WVAUFTRAG, WV0005, WV0054 ) VALUES  ( :PARA1, :PARA2,"
            " :PARA3, :PARA4, :PARA5, :PARA6, :PARA7, :PARA8, :PARA9, :PARA10, :PARA11, :PARA12, :PARA13, :PARA14,"
            " :PARA_WV0005, :PARA_WV0054 )");
  // The transmission insert reads its own set of support values: WV0005 and WV0054, still set for
  // the normal table, drop out and WVAENDUSER comes in. That column has a name in place of a
  // four-digit number, and its parameter follows as PARA_WVAENDUSER.
  rec.SupportTransAENDUSER = 3;
  EXPECT_EQ(BuildPlainInsertSQL(&rec, true),
            "INSERT INTO TRANSMIT_WERTEVAR ( WVTEILGUID, WVMERKMALGUID, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT,"
            " WVPRUEFER, WVPRUEFMIT, WVMASCHINE, WVNEST, WVDATZEIT, WVSTIANF, WVCHARGE, WVAUFTRAG, WVSTATUS,"
            " WVAENDUSER ) VALUES  ( :PARA1, :PARA2, :PARA3, :PARA4, :PARA5, :PARA6, :PARA7, :PARA8, :PARA9, :PARA10,"
            " :PARA11, :PARA12, :PARA13, :PARA14, :PARA15, :PARA_WVAENDUSER )");
}

// One statement per line describes the server's starting state. The procedure has number 0003 and
// parameters for WV0005 and WV0054, which makes it fit a session with exactly these two optional
// columns.
constexpr const char* kMe8Fixture =
    "CREATE TABLE WERTEVAR (WVTEIL INT NOT NULL)\n"
    "CREATE TABLE TRANSMIT_WERTEVAR (WVTEILGUID INT NOT NULL)\n"
    "CREATE PROCEDURE dbo.WVINSERTME8_0003( @PARA1 int, @PARA_WV0005 VARCHAR(35),@PARA_WV0054 VARCHAR(32)) AS BEGIN"
    " INSERT INTO WERTEVAR (WVTEIL) VALUES (@PARA1);END\n";

// Runs the search twice on one session: first with columns the existing procedure covers, then
// with one column more.
TEST(ValueInsertProcedure, SqlServerFindsAFittingProcedureAndCreatesTheNextOneAfterAFurtherColumn) {
  ServerSession s("MSSQL", kMe8Fixture);
  s.rec.DBSchema = "dbo";
  s.rec.SupportWV0005 = 14;
  s.rec.SupportWV0054 = 15;
  // No name is preset in the session; the new-fields search has to find the procedure by its
  // prefix and store the full name. The folder does not exist, which does not matter as long as no
  // create fails.
  CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kMSSQL, false, false, false, "/nonexistent", true, true,
                       nullptr, false);
  EXPECT_TRUE(s.rec.WVInsertValid);
  EXPECT_EQ(s.rec.WVInsertName, "WVINSERTME8_0003");
  EXPECT_TRUE(CreateStatements(s.server).empty());

  // WV0055 has no parameter in procedure 0003, so that one no longer fits. The new number is one
  // above the highest seen: 3 + 1 gives WVINSERTME8_0004, and the old procedure stays in place.
  s.rec.SupportWV0055 = 16;
  CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kMSSQL, false, false, false, "/nonexistent", true, true,
                       nullptr, false);
  EXPECT_TRUE(s.rec.WVInsertValid);
  EXPECT_EQ(s.rec.WVInsertName, "WVINSERTME8_0004");
  const std::vector<std::string> created = CreateStatements(s.server);
  ASSERT_EQ(created.size(), 1u);
  // rfind with start position 0 can match at the beginning alone, so this tests for a prefix.
  EXPECT_EQ(created[0].rfind(" CREATE PROCEDURE dbo.WVINSERTME8_0004( @PARA1 int,", 0), 0u);
  EXPECT_NE(created[0].find(",@PARA_WV0055 VARCHAR(80)"), std::string::npos);
  // The plain INSERT is stored next to the name and must cover the same columns, including the
  // WV0055 just added.
  EXPECT_EQ(s.rec.WVCommandText, BuildPlainInsertSQL(&s.rec, false));
}

// Covers three situations for a procedure with a preset name: missing without the privilege,
// present with either status, and missing with the privilege.
TEST(ValueInsertProcedure, OracleCreatesOnlyWithThePrivilegeAndRefusesAnInvalidOne) {
  const std::string objects = "SELECT OBJECT_NAME, STATUS FROM USER_OBJECTS WHERE OBJECT_NAME LIKE 'WVINSERT%'";
  {
    // No answer for a privilege is registered, so the user counts as having none. The check must
    // then send no create and leave the validity false.
    ServerSession s("Ora", "CREATE TABLE WERTEVAR (WVTEIL NUMBER NOT NULL)\n");
    s.rec.WVInsertName = "WVINSERT05";
    s.rec.SupportWV0005 = 14;
    CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kOracle, false, false, false, "/tmp", true, false,
                         nullptr, false);
    EXPECT_FALSE(s.rec.WVInsertValid);
    EXPECT_TRUE(CreateStatements(s.server).empty());
  }
  // CheckOnly is true here, so the outcome rests on the status of the procedure found. An INVALID
  // one exists by name but must not be reported as usable.
  for (const char* status : {"INVALID", "VALID"}) {
    ServerSession s("Ora", "CREATE TABLE WERTEVAR (WVTEIL NUMBER NOT NULL)\n");
    s.server.Answer(objects, {"OBJECT_NAME", "STATUS"}, {{dac::Value("WVINSERT05"), dac::Value(status)}});
    s.rec.WVInsertName = "WVINSERT05";
    CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kOracle, false, true, false, "/tmp", true, false,
                         nullptr, false);
    EXPECT_EQ(s.rec.WVInsertValid, std::string(status) == "VALID") << status;
  }
  {
    ServerSession s("Ora", "CREATE TABLE WERTEVAR (WVTEIL NUMBER NOT NULL)\n");
    // The user's own privilege is enough here; no role is scripted. No object is registered
    // either, so the procedure counts as missing and is created under the name preset in the
    // session.
    s.server.Answer("SELECT PRIVILEGE FROM USER_SYS_PRIVS", {"PRIVILEGE"}, {{dac::Value("CREATE PROCEDURE")}});
    s.rec.WVInsertName = "WVINSERT05";
    s.rec.SupportWV0005 = 14;
    CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kOracle, false, false, false, "/tmp", true, false,
                         nullptr, false);
    const std::vector<std::string> created = CreateStatements(s.server);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], BuildCreateProcedureSQL(&s.rec, TDBSystem::kOracle, "WVINSERT05", false, false));
  }
}

// Offers two numbered procedures of which just 0003 has the parameter the session needs, then
// varies the status of that one.
TEST(ValueInsertProcedure, OracleReplacesAFittingInvalidProcedureUnderItsOwnNumber) {
  for (const char* status : {"INVALID", "VALID"}) {
    ServerSession s("Ora", "CREATE TABLE WERTEVAR (WVTEIL NUMBER NOT NULL)\n");
    s.server.Answer("SELECT OBJECT_NAME, STATUS FROM USER_OBJECTS WHERE OBJECT_NAME LIKE 'WVINSERT%'",
                    {"OBJECT_NAME", "STATUS"},
                    {{dac::Value("WVINSERTME8_0001"), dac::Value("VALID")},
                     {dac::Value("WVINSERTME8_0003"), dac::Value(status)}});
    // Whether a procedure fits is read from its source text. 0001 lacks PARA_WV0005 and is ruled
    // out even though it is VALID; 0003 has it.
    s.server.Answer("SELECT TEXT FROM USER_SOURCE WHERE NAME = 'WVINSERTME8_0001'", {"TEXT"},
                    {{dac::Value("PARA1 IN NUMBER")}});
    s.server.Answer("SELECT TEXT FROM USER_SOURCE WHERE NAME = 'WVINSERTME8_0003'", {"TEXT"},
                    {{dac::Value("PARA1 IN NUMBER, PARA_WV0005 IN VARCHAR2")}});
    s.server.Answer("SELECT PRIVILEGE FROM USER_SYS_PRIVS", {"PRIVILEGE"}, {{dac::Value("CREATE PROCEDURE")}});
    s.rec.SupportWV0005 = 14;
    CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kOracle, false, false, false, "/tmp", true, true,
                         nullptr, false);
    const std::vector<std::string> created = CreateStatements(s.server);
    if (std::string(status) == "VALID") {
      EXPECT_TRUE(created.empty());
      EXPECT_EQ(s.rec.WVInsertName, "WVINSERTME8_0003");
      continue;
    }
    // An invalid but fitting procedure is built again as 0003 and not as 0004. CREATE OR REPLACE
    // makes this possible, and it keeps broken procedures from piling up under new numbers.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], BuildCreateProcedureSQL(&s.rec, TDBSystem::kOracle, "WVINSERTME8_0003", false, true));
    EXPECT_EQ(created[0].rfind(" CREATE OR REPLACE PROCEDURE WVINSERTME8_0003(", 0), 0u);
  }
}

// Follows the kept file through a first failure, a second one for the transmission procedure, and
// a third with a link in its place.
TEST(ValueInsertProcedure, AFailingCreateIsKeptInTheTemporaryFolderWithoutFollowingALink) {
  DataDbCopy dir;  // only for its folder
  ServerSession s("MSSQL", "CREATE TABLE WERTEVAR (WVTEIL INT NOT NULL)\n");
  s.server.FailOn("CREATE PROCEDURE", dac::ErrorKind::kOther, "no right");
  // Both names are preset because the calls below pass NewFields false, which works with the name
  // in the session and not with a numbered prefix.
  s.rec.WVInsertName = "WVINSERT";
  s.rec.WVInsertTransmitName = "WVINSERTTR";
  const std::string file = dir.dir() + "/WVINSERT.SQL";
  { std::ofstream(file) << "old\n"; }
  std::vector<std::string> shown;
  // The callback captures nothing and reaches the list through this static pointer, since a static
  // local can be used without a capture. It points at a local of this test, so the callback must
  // not be called after the test returns.
  static std::vector<std::string>* g_shown = nullptr;
  g_shown = &shown;
  TDialogBoxFunction box = [](const DialogBoxRequest& r) {
    g_shown->push_back(r.message);
    return modal_result::OK;
  };
  CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kMSSQL, false, false, false, dir.dir(), false, false, box,
                       false);
  EXPECT_FALSE(s.rec.WVInsertValid);
  const std::string values = BuildCreateProcedureSQL(&s.rec, TDBSystem::kMSSQL, "WVINSERT", false, false);
  // The failure for the values replaces what the file held before, so "old" is gone.
  EXPECT_EQ(ReadFile(file), values + "\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The file existed beforehand with the default rights of a new stream, so the mode must be
  // narrowed to owner access for an existing file too.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No message appears after the values call. It comes once, after the transmission call, when
  // both statements are in the file.
  EXPECT_TRUE(shown.empty());
  CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kMSSQL, true, false, false, dir.dir(), false, false, box,
                       false);
  // The transmission call appends, so the file now holds both statements, one per line, for
  // someone to run by hand.
  EXPECT_EQ(ReadFile(file), values + "\n" + BuildCreateProcedureSQL(&s.rec, TDBSystem::kMSSQL, "WVINSERTTR", true, false) + "\n");
  EXPECT_EQ(shown, std::vector<std::string>{"Creation of stored procedure failed => See " + dir.dir() +
                                            "/WVINSERT.SQL"});
  // A link in the file's place is neither followed nor replaced.
  std::filesystem::remove(file);
  // The target has content of its own, so both truncating and appending through the link would
  // change what is read back.
  const std::string target = dir.dir() + "/elsewhere";
  { std::ofstream(target) << "keep\n"; }
  ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
  CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kMSSQL, true, false, false, dir.dir(), true, false, box,
                       false);
  EXPECT_EQ(ReadFile(target), "keep\n");
}

// Takes the whole path on a real file: load the structure, create the procedure, find it again,
// call it and read the row.
TEST(ValueInsertProcedure, OnTheEmbeddedDriverTheProcedureIsCreatedFoundAndInsertsARow) {
  DataDbCopy db;
  FileSession s(db.ConnectionString());
  // Must come before CheckStoredProcedure: loading the structure sets the support values and
  // column widths from which the parameters are built. The assertion after it makes sure at least
  // WV0005 takes part.
  ASSERT_EQ(LoadDBWerteVarStruct_IntoCache(&s.rec, s.rec.pDbWertevarCache, "WERTEVAR", nullptr), 0);
  ASSERT_GT(s.rec.SupportWV0005, 0);
  CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kAccess, false, false, false, db.dir(), true, false,
                       nullptr, false);
  ASSERT_TRUE(s.rec.WVInsertValid);
  const std::string name = s.rec.WVInsertName;
  // Found again, nothing created the second time.
  CheckStoredProcedure(s.rec.pDBLORVIKConnection.get(), &s.rec, TDBSystem::kAccess, false, true, false, db.dir(), true, false,
                       nullptr, false);
  EXPECT_TRUE(s.rec.WVInsertValid);
  EXPECT_EQ(s.rec.WVInsertName, name);

  TLORVIKFDStoredProc call(s.rec.pDBLORVIKConnection.get());
  call.SetStoredProcName(name);
  // PARA1 to PARA4 get their own numbers and the rest 0. The lines below then overwrite the two
  // text parameters and set the date, PARA11, to null.
  for (int i = 1; i <= 14; ++i) call.AddParam("PARA" + std::to_string(i)).value = dac::Value(i <= 4 ? i : 0);
  call.ParamByName("PARA13").value = dac::Value(std::string("B1"));
  call.ParamByName("PARA14").value = dac::Value(std::string("O1"));
  call.ParamByName("PARA11").value = dac::Value();
  // Adds a parameter for each of these optional columns that the session supports, asking the same
  // function for the kind. Columns with a support value of zero or less are skipped, as the
  // procedure has no parameter for them.
  for (int n : {5, 14, 15, 16, 17, 34}) {
    int32_t width = 0;
    TWVColumnKind kind = TWVColumnKind::wvkNone;
    if (GetWVColumnInfo(&s.rec, n, false, nullptr, width, kind, false) <= 0) continue;
    // Parameter names use four digits, so 5 is padded to "0005" and gives PARA_WV0005.
    std::string p = std::to_string(n);
    while (p.size() < 4) p.insert(p.begin(), '0');
    call.AddParam("PARA_WV" + p).value =
        kind == TWVColumnKind::wvkText ? dac::Value("T" + std::to_string(n)) : dac::Value(n);
  }
  call.Execute();
  // The values trace back to the parameters: 1 and 2 from PARA1 and PARA2, B1 and O1 from PARA13
  // and PARA14, and T5 from the text column WV0005.
  EXPECT_EQ(testing::Sqlite3Output(db.path(), "SELECT WVTEIL, WVMERKMAL, WVCHARGE, WVAUFTRAG, WV0005 FROM WERTEVAR"),
            "1|2|B1|O1|T5\n");
}

}  // namespace
}  // namespace lorvik
