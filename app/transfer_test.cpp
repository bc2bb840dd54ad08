// Transfers between two embedded databases through CreateOrTransferDatabase: the structure of
// the source's tables, then its rows, with the log lines of each step.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/action_run.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/connection.h"
#include "platform/dac/driver.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;
using lorvik::testing::ReadFileBytes;

struct Folder {
  lorvik::testing::TestFolder folder{"lorvik_transfer"};
  std::string path{folder.path()};
};

void CreateFromDefinition(const std::string& kind, const std::string& file) {
  TDB_Create create(nullptr, {}, DBUsageOfKindName(kind), TOperationType::otCopy, nullptr, nullptr, false, {}, false,
                    kind, nullptr);
  ASSERT_EQ(create.CreateAccessDatabase(file), 0);
  TTableName tables;
  create.Definition()->TableNames(&tables);
  ASSERT_EQ(create.CreateTables(&tables), 0);
  ASSERT_EQ(create.FinishAccessDatabase(true), 0);
}

std::string Sqlite3(const std::string& file, const std::string& sql) {
  std::string out;
  if (FILE* p = ::popen(("sqlite3 '" + file + "' \"" + sql + "\" 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(Transfer, CompleteConfigDatabaseLeavesTheStationRowsBehind) {
  Folder dir;
  const std::string src = dir.path + "/config.mdb", dst = dir.path + "/copy.mdb", log = dir.path + "/create.log";
  CreateFromDefinition("CONFIG", src);
  dac::Connection source("DriverID=MSAcc;Database=" + src);
  source.Open();
  for (int key : {5, 30, 31})
    source.ExecSQL(
        "INSERT INTO LORVIK_SYSTEM (Q_USERKEY, Q_GROUPKEY, Q_MODUL, Q_KEY, Q_SUBKEY, Q_CONTEXT, Q_SUBCONTEXT, "
        "Q_HISTORYKEY, Q_ENTRY, Q_VALUE) VALUES (1, 2, 3, :K, 0, 0, 0, 0, 'STATION', 'value')",
        {key});

  ASSERT_EQ(CreateOrTransferDatabase("TRANSFER_COMPLETE,CONFIGDB", log, &source, nullptr, {}, dst, {}, {}, {}), 0)
      << ReadFileBytes(log);
  const std::string text = ReadFileBytes(log);
  EXPECT_EQ(text.rfind("Access DB erfolgreich angelegt.\nCreating Table : ", 0), 0u) << text;
  const size_t created = text.find("\nTabellen wurden erfolgreich angelegt.\nCopy Table : ");
  EXPECT_NE(created, std::string::npos) << text;
  EXPECT_GT(text.find("\nCopy Table : LORVIK_SYSTEM\n"), created) << text;
  EXPECT_EQ(text.substr(text.size() - 38), "\nDie Daten wurden erfolgreich kopiert\n") << text;
  const char* rows = "SELECT * FROM LORVIK_SYSTEM ORDER BY Q_USERKEY, Q_KEY, Q_ENTRY";
  EXPECT_EQ(Sqlite3(dst, "SELECT COUNT(*) FROM LORVIK_SYSTEM WHERE Q_KEY IN (30, 31)"), "0\n");
  EXPECT_EQ(Sqlite3(dst, rows),
            Sqlite3(src, "SELECT * FROM LORVIK_SYSTEM WHERE Q_KEY NOT IN (30, 31) ORDER BY Q_USERKEY, Q_KEY, Q_ENTRY"));
  EXPECT_NE(Sqlite3(dst, rows).find("1|2|3|5|0|0|0|0|STATION|value"), std::string::npos);
  EXPECT_EQ(Sqlite3(dst, "SELECT COUNT(*) FROM LORVIK_USER"), Sqlite3(src, "SELECT COUNT(*) FROM LORVIK_USER"));

  // A destination file that exists already is neither created nor written to.
  const std::string before = Sqlite3(dst, rows);
  fs::remove(log);
  EXPECT_EQ(CreateOrTransferDatabase("TRANSFER_COMPLETE,CONFIGDB", log, &source, nullptr, {}, dst, {}, {}, {}),
            kCreateUnusable);
  EXPECT_EQ(ReadFileBytes(log), "The destination exists already: " + dst + "\nAccess DB konnte nicht angelegt werden.\n");
  EXPECT_EQ(Sqlite3(dst, rows), before);

  // Rows only, into the database made above: its rows are there already, so the copy fails
  // and leaves it as it was.
  fs::remove(log);
  EXPECT_NE(CreateOrTransferDatabase("TRANSFER_CONTENT,CONFIGDB", log, &source, nullptr, {},
                                     "DriverID=MSAcc;Database=" + dst, {}, {}, {}),
            0);
  EXPECT_NE(ReadFileBytes(log).find("Es ist ein Fehler beim Kopieren der Daten aufgetreten"), std::string::npos);
  EXPECT_EQ(Sqlite3(dst, rows), before);
}

TEST(Transfer, StructureOnlyWithoutAUsableDestination) {
  Folder dir;
  const std::string src = dir.path + "/config.mdb", log = dir.path + "/create.log";
  CreateFromDefinition("CONFIG", src);
  dac::Connection source("DriverID=MSAcc;Database=" + src);
  source.Open();
  EXPECT_EQ(CreateOrTransferDatabase("TRANSFER_STRUCTURE", log, &source, nullptr, {}, dir.path + "/missing.udl", {},
                                     {}, {}),
            -1);
  EXPECT_EQ(ReadFileBytes(log),
            "Ung\xC3\xBCltige Datenbank-Verbindung!\nEs ist ein Fehler beim Anlegen der Tabellen aufgetreten\n");
}

// A structure transfer from a live source into SQL Server: a key whose name another table or
// object holds is left unmade, and the success line names each such key. The control: every key
// made, the plain success line.
TEST(Transfer, SuccessLineNamesTheKeysLeftUnmade) {
  const std::string unmade = "Tabellen wurden angelegt, nicht alle Schl\xC3\xBCssel und Indizes: ";
  const struct {
    const char* held;  // the destination's tables
    std::string notes, line;
  } rows[] = {
      {"CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_W PRIMARY KEY (K))\n", "",
       "Tabellen wurden erfolgreich angelegt."},  // control
      {"CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "Key PK_T on T is not made: table W holds the name\n",
       unmade + "Key PK_T on T is not made: table W holds the name"},
      {"CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE TABLE PK_U (K INT)\n",
       "Key PK_T on T is not made: table W holds the name\nKey PK_U on U is not made: object PK_U holds the name\n",
       unmade + "Key PK_T on T is not made: table W holds the name; Key PK_U on U is not made: object PK_U holds the name"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.held);
    dac::TestServer source("MSSQL",
                           "version 15.0.4153.1\nschema dbo\n"
                           "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                           "CREATE TABLE U (K INT NOT NULL, CONSTRAINT PK_U PRIMARY KEY (K))\n");
    dac::TestServer dest("MSSQL", std::string("version 15.0.4153.1\nschema dbo\n") + row.held);
    dac::ScopedDriver servers("MSSQL", [&](const dac::ConnectionDefinition& def) {
      return def.Get("Database") == "src" ? source.Connect(def) : dest.Connect(def);
    });
    Folder dir;
    const std::string log = dir.path + "/create.log";
    dac::Connection src("DriverID=MSSQL;Server=s;Database=src");
    src.Open();
    EXPECT_EQ(CreateOrTransferDatabase("TRANSFER_STRUCTURE,DATADB", log, &src, nullptr, {}, "DriverID=MSSQL;Server=s;Database=q",
                                       {}, {}, {}),
              0);
    const std::string t = "Creating Table : T\n", u = "Creating Table : U\n";
    const size_t split = row.notes.find('\n') + 1;
    EXPECT_EQ(ReadFileBytes(log), t + row.notes.substr(0, split) + u + row.notes.substr(split) + row.line + "\n");
    EXPECT_TRUE(dest.HasTable("T"));
    EXPECT_TRUE(dest.HasTable("U"));
  }
}

}  // namespace
}  // namespace lorvik
