// Every fixed statement text the configuration, database and definition code runs against a
// TEXT, CONFIG or DATA database is prepared on a database of that kind made by the create tool:
// a table or column the definition lacks fails the prepare. New statements join the list below.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "dbdef/testing/config_db_fixture.h"
#include "configdb/db_lorvik_config.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// One statement and the kind of database it must fit. Both members point to string literals, so
// the entries own nothing and the table can be written as a plain brace list.
struct FixedStatement {
  // Selects the database file the statement is prepared on. It must match a key of the files map
  // in the test below; another value stops the test at that entry.
  const char* kind;  // TEXT, CONFIG or DATA
  const char* sql;   // texts built at run time appear with example values
};

// One list for every area; an area that adds statements on these databases adds them here.
const FixedStatement kFixedStatements[] = {
    // configdb: users, groups and rights
    {"CONFIG", "SELECT * FROM LORVIK_USER WHERE 1=2"},
    {"CONFIG", "SELECT * FROM LORVIK_USER WHERE 1 = 2"},
    {"CONFIG", "SELECT * FROM LORVIK_TEMPLATE WHERE 1 = 2"},
    {"CONFIG", "SELECT TEMPLATE_ID, TEMPLATE_NAME, TEMPLATE_MODUL, TEMPLATE_VALUE, TEMPLATE_BESCHREIBUNG, "
               "TEMPLATE_BESCHREIBUNG_LANG, TEMPLATE_KONFIG FROM LORVIK_TEMPLATE"},
    {"CONFIG", "SELECT USERNO, USERNAME, USNAME, USABTNAME,USFON, USFAX, USMAIL, USZUS, USHIERA, USBEREICH, "
               "USABT,USWERKSTATT, USERGROUP, PASSWORD, USERGUID, USERFLAGS, USLOGIN, USLOGOUT FROM LORVIK_USER "
               "ORDER BY USERNAME"},
    {"CONFIG", "SELECT USERNO,USERGROUP,UCASE(USERNAME) AS UPPERUSERNAME,USERNAME,PASSWORD,USINIDAT,USHIERA,"
               "USBEREICH,USABT,USWERKSTATT,USNAME,USFIRMA,USABTNAME,USFON,USFAX,USMAIL,USZUS FROM LORVIK_USER "
               "ORDER BY USERNAME"},
    {"CONFIG", "SELECT LORVIK_USERRIGHTS.*, LORVIK_USERGROUP.GROUPNAME FROM LORVIK_USERGROUP INNER JOIN "
               "LORVIK_USERRIGHTS ON LORVIK_USERGROUP.GROUPNO = LORVIK_USERRIGHTS.ZRUSERGROUP"},
    {"CONFIG", "SELECT USERNO,USERGROUP FROM LORVIK_USER"},
    {"CONFIG", "SELECT USERNO, USERNAME FROM LORVIK_USER"},
    {"CONFIG", "SELECT GROUPNO, GROUPNAME FROM LORVIK_USERGROUP"},
    {"CONFIG", "SELECT MAX(USERNO) FROM LORVIK_USER"},
    {"CONFIG", "SELECT MAX(GROUPNO) FROM LORVIK_USERGROUP WHERE GROUPNO < 900 OR GROUPNO > 999"},
    {"CONFIG", "SELECT * FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = :GRNO"},
    {"CONFIG", "SELECT USERNO FROM LORVIK_USER WHERE USERGROUP = :UGROUP"},
    {"CONFIG", "DELETE FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = 4"},
    {"CONFIG", "SELECT GROUPNAME FROM LORVIK_USERGROUP WHERE GROUPNO = 1"},
    {"CONFIG", "SELECT USERGROUP FROM LORVIK_USER WHERE USERNO = 1"},
    {"CONFIG", "SELECT USERNAME,USERGROUP FROM LORVIK_USER WHERE USERNO = 1"},
    {"CONFIG", "SELECT Q_NAME FROM LORVIK_DEPT WHERE Q_KEY = :DEPTKEY"},
    {"CONFIG", "SELECT COUNT(*) FROM LORVIK_SYSTEM WHERE ( Q_USERKEY = 1 AND Q_GROUPKEY = 0 ) AND Q_KEY<>31 AND "
               "Q_KEY<>30"},
    {"CONFIG", "SELECT COUNT(*) FROM LORVIK_QUICKFILTERS WHERE Q_USERKEY = 1"},
    {"CONFIG", "SELECT COUNT(*) FROM LORVIK_GRAPHICS WHERE ( Q_USERKEY = 1 AND Q_GROUPKEY = 0 )"},
    // configdb: global users
    {"CONFIG", "SELECT GUSERNO FROM LORVIK_USER WHERE USERNO = 1"},
    {"CONFIG", "SELECT USERNO FROM LORVIK_USER WHERE GUSERNO = 1"},
    {"CONFIG", "INSERT INTO LORVIK_USER (USERNO, USERGUID) VALUES (:USERNO, :USERGUID)"},
    {"CONFIG", "SELECT USERGUID, COUNT(*) AS TEST  FROM LORVIK_USER GROUP BY USERGUID HAVING COUNT(*) > 1"},
    // configdb: protocol and access log
    {"CONFIG", "SELECT * FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = :UNO AND TYPE = :PTYPE AND Q_KEY = :PKEY AND "
               "CHANGEDVALUE = :PVALUE"},
    {"CONFIG", "SELECT CHANGEDATETIME FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = :UNO AND TYPE = 1 AND Q_KEY = 'PWD' "
               "ORDER BY CHANGEDATETIME DESC"},
    {"CONFIG", "SELECT CHANGEDATETIME FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = :UNO AND TYPE = 1 AND Q_KEY = 'PWD' "
               "AND CHANGEDVALUE = :PVALUE"},
    {"CONFIG", "DELETE FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = 1"},
    {"CONFIG", "SELECT * FROM LORVIK_USER_ACCESS WHERE Q_USERNO=-1"},
    {"CONFIG", "INSERT INTO LORVIK_USER_ACCESS (Q_USERNO,Q_LAST_ACCESS,UTC_OFFSET) VALUES (1,0,0)"},
    {"CONFIG", "UPDATE LORVIK_USER_ACCESS SET Q_LAST_ACCESS=0,UTC_OFFSET=0 WHERE Q_USERNO=1"},
    {"CONFIG", "DELETE FROM LORVIK_USER_ACCESS WHERE Q_USERNO=1"},
    // configdb: settings, strategies, uploads
    {"CONFIG", "SELECT Q_ENTRY, Q_USERKEY, Q_GROUPKEY FROM LORVIK_SYSTEM WHERE (Q_USERKEY = 1 OR Q_USERKEY = 0) AND "
               "(Q_GROUPKEY = 0 OR Q_GROUPKEY = 0) AND Q_MODUL = 20 AND Q_KEY = 60 AND Q_SUBKEY = 0 ORDER BY Q_ENTRY"},
    {"CONFIG", "DELETE FROM LORVIK_SYSTEM WHERE Q_USERKEY = 0 AND Q_GROUPKEY = 0 AND Q_KEY = 60"},
    {"CONFIG", "SELECT * FROM LORVIK_STRATEGYKEYS_NEW WHERE MODUL = 20 AND SUBTYPE = 0 AND COMPANYKEY = 1 AND ENTRY "
               "LIKE :ENTRY ESCAPE '!'"},
    {"CONFIG", "DELETE FROM LORVIK_STRATEGYKEYS_NEW WHERE MODUL = 20 AND SUBTYPE = 0 AND COMPANYKEY = 1 AND ENTRY "
               "LIKE :ENTRY ESCAPE '!' AND ACTNO = 1"},
    {"CONFIG", "DELETE FROM LORVIK_STRATEGY WHERE MODUL = 20 AND COMPANYKEY = 1 AND SUBTYPE = 0 AND ACTNO = 1"},
    {"CONFIG", "SELECT MAX(Q_KEY) FROM LORVIK_UPLOAD"},
    {"CONFIG", "SELECT Q_ENTRY, Q_VALUE FROM LORVIK_UPLOAD WHERE (Q_USERKEY = 0 OR Q_USERKEY IS NULL) AND (Q_GROUPKEY "
               "= 0 OR Q_GROUPKEY IS NULL) AND (Q_MODUL=0 OR Q_MODUL IS NULL) AND Q_KEY = :PARAKEY AND Q_SUBKEY = "
               ":PARASUBKEY ORDER BY Q_ENTRY"},
    // db: the connection's probes and write test
    {"CONFIG", "SELECT Q_VALUE FROM LORVIK_SYSTEM WHERE Q_ENTRY = 'DBIDENT'"},
    {"CONFIG", "SELECT Q_USERKEY FROM LORVIK_SYSTEM WHERE Q_USERKEY = -1"},
    {"CONFIG", "INSERT INTO LORVIK_SYSTEM(Q_USERKEY,Q_GROUPKEY,Q_MODUL,Q_KEY,Q_SUBKEY,Q_CONTEXT,Q_SUBCONTEXT,"
               "Q_HISTORYKEY,Q_ENTRY,Q_VALUE) VALUES (-1, -1, -1, -1, -1, -1, -1, -1, 'TEST INSERT', :Q_VALUE)"},
    {"CONFIG", "UPDATE LORVIK_SYSTEM SET Q_ENTRY = 'TEST UPDATE' WHERE Q_USERKEY = -1 AND Q_GROUPKEY = -1 AND "
               "Q_MODUL = -1 AND Q_KEY = -1 AND Q_ENTRY = 'TEST INSERT'"},
    {"CONFIG", "DELETE FROM LORVIK_SYSTEM WHERE Q_USERKEY = -1 AND Q_GROUPKEY = -1 AND Q_MODUL = -1 AND Q_KEY = -1 "
               "AND Q_ENTRY = 'TEST UPDATE'"},
    // text: the language list
    {"TEXT", "SELECT * FROM TXTAVAIL ORDER BY INTKEY"},
    {"TEXT", "SELECT INTKEY, TABLENAME, EXTNAME, FREE FROM TXTAVAIL WHERE INTKEY = -2"},
    {"TEXT", "SELECT INTKEY FROM TXTAVAIL WHERE INTKEY = -1"},
    // dbdef: copies, events of values
    {"DATA", "SELECT * FROM DB_VERSION"},
    {"DATA", "INSERT INTO DB_VERSION (VERSION) VALUES(:VERSION)"},
    {"DATA", "SELECT * FROM DB_VERSION WHERE VERSION ='ARCMODE=1'"},
    {"DATA", "SELECT * FROM ZYKLUS"},
    {"DATA", "SELECT * FROM ZYKLUS WHERE ZYNR = 0"},
    {"DATA", "INSERT INTO ZYKLUS (ZYNR,ZYTXT) VALUES(:ZYNR,:ZYTXT)"},
    {"DATA", "SELECT * FROM EREIG ORDER BY ERTEIL,ERMERKMAL,ERUNTERS,ERWERTNR,ERLFDNR"},
    {"DATA", "SELECT COUNT(*) FROM EREIG"},
    {"DATA", "DELETE FROM EREIG WHERE ERTEIL = 1"},
    {"DATA", "INSERT INTO EREIG(ERTEIL,ERMERKMAL,ERUNTERS,ERWERTNR,ERLFDNR,ERTEXTNR) VALUES(1,1,0,1,1,1)"},
    {"DATA", "SELECT COUNT(*) FROM WERTEVAR WHERE NOT(WV0005 IS NULL)"},
    {"DATA", "SELECT WVTEIl,WVMERKMAL,MIN(WVWERTNR),MAX(WVWERTNR) FROM WERTEVAR GROUP BY WVTEIL,WVMERKMAL,WVUNTERS"},
    {"DATA", "SELECT WVTEIl,WVMERKMAL,WVUNTERS,WVWERTNR,WV0005 FROM WERTEVAR  WHERE NOT(WV0005 IS NULL) ORDER BY "
             "WVTEIL,WVMERKMAL,WVUNTERS,WVWERTNR"},
    {"DATA", "UPDATE WERTEVAR SET WV0005 = :EREIGSTRPARAM WHERE WVTEIL = :TEILPARAM AND WVMERKMAL = :MERKMALPARAM AND "
             "WVUNTERS = :UNTERSPARAM AND WVWERTNR = :WERTNRPARAM"},
};

// Makes a database of the given kind in three steps that build on each other: the file, then its
// tables, then the finishing step. The function has to return void because the ASSERT macros leave
// it with a plain return. They end this helper and not the calling test, which carries on with the
// failure recorded.
void CreateDatabase(const std::string& kind, const std::string& path) {
  TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, kind, nullptr);
  ASSERT_EQ(create.CreateAccessDatabase(path), 0);
  TTableName tables;
  // The names come from the definition of the kind itself and are handed back to CreateTables, so
  // the new database has the tables the definition lists, and a statement on a table outside it
  // fails to prepare.
  create.Definition()->TableNames(&tables);
  ASSERT_EQ(create.CreateTables(&tables), 0);
  ASSERT_EQ(create.FinishAccessDatabase(true), 0);
}

using FixedStatementsTest = testing_config::ConfigDBTest;

// Builds one database per kind, prepares the listed statements on the matching one, and then does
// the same with the queries that cfg holds, whose texts are not in the list. The consistency check
// at the end looks at the same agreement from the side of the class.
TEST_F(FixedStatementsTest, EveryFixedStatementPreparesOnANewDatabase) {
  // The fixture already supplies the CONFIG database as file, so the loop below has just TEXT and
  // DATA to create.
  std::map<std::string, fs::path> files{{"CONFIG", file}};
  for (const char* kind : {"TEXT", "DATA"}) {
    files[kind] = dir / (std::string(kind) + ".mdb");
    CreateDatabase(kind, files[kind].string());
  }
  // Entries that differ in spacing alone, such as WHERE 1=2 and WHERE 1 = 2, are prepared
  // separately, because the list holds the texts as the code runs them.
  for (const FixedStatement& s : kFixedStatements) {
    // This has to come before files[s.kind]: the index operator would add an empty path for an
    // unknown kind, and the connection string would then name no database.
    ASSERT_TRUE(files.count(s.kind)) << s.kind;
    // Each statement gets a connection of its own, so a failed prepare cannot affect the next one.
    // The command is declared after the connection and is therefore destroyed before it.
    dac::Connection c("DriverID=MSAcc;Database=" + files[s.kind].string());
    c.Open();
    dac::Command cmd(&c);
    cmd.SetCommandText(s.sql);
    // Preparing resolves tables and columns without running the statement. The DELETE and INSERT
    // texts in the list therefore change no data, and parameters such as :GRNO need no values.
    // EXPECT instead of ASSERT lets one run report all the texts that fail, each with its kind and
    // SQL.
    EXPECT_NO_THROW(cmd.Prepare()) << s.kind << ": " << s.sql;
  }
  // The prepared queries of the configuration class, with the texts OpenDB gives them.
  Open();
  for (dac::Query* q : cfg->AllQueries()) {
    // Only the text is taken from the query. It is prepared in a separate command on the
    // connection of cfg, so the query object is not opened and its parameters stay as they are.
    dac::Command cmd(cfg->LORVIKADOConfig.get());
    cmd.SetCommandText(q->SQL());
    EXPECT_NO_THROW(cmd.Prepare()) << q->SQL();
  }
  // And so a database the tool makes passes the class's own consistency check.
  std::string missing = "x";
  // The string starts as "x" so that the empty result below proves that CheckConsistency cleared
  // it, rather than just leaving it untouched.
  EXPECT_TRUE(cfg->CheckConsistency(missing));
  EXPECT_EQ(missing, "");
}

}  // namespace
}  // namespace lorvik
