// The Oracle creation script: a SQL*Plus script that creates every source table on Oracle, or
// adds the columns an existing table lacks, through support objects it creates itself.
#include <algorithm>
#include <stdexcept>

#include "core/exception_log.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_xml.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

// The collection types, the existence functions and the procedure that makes or completes a
// table; then the tablespace variables from the script's six arguments.
const char* const kSupportScript[] = {
    "SET SERVEROUTPUT ON;",
    "",
    "CREATE OR REPLACE TYPE FIELD_NAME_ARRAY IS TABLE OF VARCHAR2(30);",
    "/",
    "CREATE OR REPLACE TYPE FIELD_TYPE_ARRAY IS TABLE OF VARCHAR2(20);",
    "/",
    "CREATE OR REPLACE TYPE FIELD_USE_ARRAY  IS TABLE OF NUMBER(1,0);",
    "/",
    "",
    "CREATE OR REPLACE FUNCTION Q_TABLE_EXISTS(TABLETOFIND IN VARCHAR2) RETURN BOOLEAN IS",
    "  CNT NUMBER;",
    "BEGIN",
    "  SELECT COUNT(*) INTO CNT FROM USER_TABLES WHERE TABLE_NAME = TABLETOFIND;",
    "  IF CNT = 0 THEN",
    "    RETURN FALSE;",
    "  END IF;",
    "  RETURN TRUE;",
    "END Q_TABLE_EXISTS;",
    "/",
    "",
    "CREATE OR REPLACE FUNCTION Q_COLUMN_EXISTS(TABLETOFIND IN VARCHAR2, COLTOFIND IN VARCHAR2) RETURN BOOLEAN IS",
    "  CNT NUMBER;",
    "BEGIN",
    "  SELECT COUNT(*) INTO CNT FROM USER_TAB_COLUMNS WHERE TABLE_NAME = TABLETOFIND AND COLUMN_NAME = COLTOFIND;",
    "  IF CNT = 0 THEN",
    "    RETURN FALSE;",
    "  END IF;",
    "  RETURN TRUE;",
    "END Q_COLUMN_EXISTS;",
    "/",
    "",
    "CREATE OR REPLACE PROCEDURE Q_MAKE_TABLE(TABLETOMAKE IN VARCHAR2, FIELD_NAMES IN OUT FIELD_NAME_ARRAY,",
    "  FIELD_TYPES IN OUT FIELD_TYPE_ARRAY, NUM_OF_COLS IN NUMBER, TS_NAME IN VARCHAR2) AUTHID CURRENT_USER IS",
    "  COL_NAME   VARCHAR2(30);",
    "  COL_TYPE   VARCHAR2(20);",
    "  COL_LENGTH NUMBER;",
    "  COL_PREC   NUMBER;",
    "  I          NUMBER;",
    "  FOUND      NUMBER;",
    "  STATEMENT  VARCHAR2(8000);",
    "  FIELD_USES FIELD_USE_ARRAY := FIELD_USE_ARRAY(1);",
    "  CURSOR COLS(TNAME VARCHAR2) IS",
    "    SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION FROM USER_TAB_COLUMNS WHERE TABLE_NAME = TNAME;",
    "BEGIN",
    "  FIELD_USES.EXTEND(NUM_OF_COLS, 1);",
    "  FOUND := 0;",
    "  IF Q_TABLE_EXISTS(TABLETOMAKE) THEN",
    "    FOR C IN COLS(TABLETOMAKE) LOOP",
    "      FOR I IN 1 .. NUM_OF_COLS LOOP",
    "        IF C.COLUMN_NAME = FIELD_NAMES(I) THEN",
    "          FIELD_USES(I) := 0;",
    "          EXIT;",
    "        END IF;",
    "      END LOOP;",
    "    END LOOP;",
    "    STATEMENT := 'ALTER TABLE ' || TABLETOMAKE || ' ADD (' || CHR(10);",
    "    FOR I IN 1 .. NUM_OF_COLS LOOP",
    "      IF FIELD_USES(I) = 1 THEN",
    "        IF FOUND > 0 THEN",
    "          STATEMENT := STATEMENT || ',';",
    "        END IF;",
    "        STATEMENT := STATEMENT || FIELD_NAMES(I) || ' ' || FIELD_TYPES(i) || CHR(10);",
    "        FOUND := FOUND + 1;",
    "      END IF;",
    "    END LOOP;",
    "    IF FOUND > 0 THEN",
    "      STATEMENT := STATEMENT || ')';",
    "      EXECUTE IMMEDIATE STATEMENT;",
    "      DBMS_OUTPUT.PUT_LINE('Table ' || TABLETOMAKE || ' altered: ' || TO_CHAR(FOUND) || ' columns added.');",
    "    END IF;",
    "  ELSE",
    "    STATEMENT := 'CREATE TABLE ' || TABLETOMAKE || ' (' || CHR(10);",
    "    FOR I IN 1 .. NUM_OF_COLS LOOP",
    "      IF FOUND > 0 THEN",
    "        STATEMENT := STATEMENT || ',' || CHR(10);",
    "      END IF;",
    "      STATEMENT := STATEMENT || FIELD_NAMES(I) || ' ' || FIELD_TYPES(i);",
    "      FOUND := FOUND + 1;",
    "    END LOOP;",
    "    IF FOUND > 0 THEN",
    "      STATEMENT := STATEMENT || CHR(10) || ')' || CHR(10) || 'TABLESPACE ' || TS_NAME;",
    "      EXECUTE IMMEDIATE STATEMENT;",
    "    END IF;",
    "    DBMS_OUTPUT.PUT_LINE('Table ' || TABLETOMAKE || ' created with ' || TO_CHAR(FOUND) || ' columns.');",
    "  END IF;",
    "END Q_MAKE_TABLE;",
    "/",
    "",
    "VAR TS_WERTTAB VARCHAR2(20);",
    "VAR TS_WERTIND VARCHAR2(20);",
    "VAR TS_MERKTAB VARCHAR2(20);",
    "VAR TS_MERKIND VARCHAR2(20);",
    "VAR TS_DEFAULTTAB VARCHAR2(20);",
    "VAR TS_DEFAULTIND VARCHAR2(20);",
    "BEGIN",
    "  :TS_WERTTAB := &1;",
    "  :TS_WERTIND := &2;",
    "  :TS_MERKTAB := &3;",
    "  :TS_MERKIND := &4;",
    "  :TS_DEFAULTTAB := &5;",
    "  :TS_DEFAULTIND := &6;",
    "END;",
    "/",
    "",
};

// Tables the creation script leaves out (upper case).
const char* const kSkipped[] = {"EINF\xC3\x9CGEFEHLER", "UNTERS", "AENDERUNGSSTAND", "\xC3\x84NDERUNGSSTAND",
                                "WERTTXT", "HIERATEIL"};

[[nodiscard]] std::string Tablespace(const std::string& upper) {
  if (upper == "WERTEVAR") return ":TS_WERTTAB";
  if (upper == "MERKMAL" || upper == "MERKMAL_ZUS" || upper == "EG_AEND") return ":TS_MERKTAB";
  return ":TS_DEFAULTTAB";
}

[[nodiscard]] bool TakesPart(const TStrObj& e) {
  const std::string upper = os::AsciiUpper(e.Entry());
  if (std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const char* s) { return upper == s; })) return false;
  if (upper.size() >= 8 && upper.rfind("ABFRAGE", 0) == 0) return false;
  return os::AsciiUpper(e.TableType()) != "VIEW";
}

}  // namespace

int TDB_Copy::CreateNewScript(std::vector<std::string>& Script, TDBSystem DBType) {
  constexpr int kNotImplemented = static_cast<int>(0x80004001u);
  // The script is PL/SQL calling the support procedures it installs.
  if (DialectOf(DBType).proc_language != TProcLanguage::kPlSql) return kNotImplemented;
  try {
    Script.insert(Script.end(), std::begin(kSupportScript), std::end(kSupportScript));
    TTableName tables;
    if (XML) {
      if (db_xml) db_xml->TableNames(&tables);
    } else if (SourceConnection) {
      GetTableNamesOfConnection(*SourceConnection, SourceSchema, tables);
    }
    InitTotalProgress(static_cast<int>(
        std::count_if(tables.begin(), tables.end(), [](const auto& e) { return TakesPart(*e); })));
    for (const auto& entry : tables) {
      if (!TakesPart(*entry)) continue;
      TFieldMap cols;
      // A table whose columns cannot be read would be left out of the script unnoticed.
      if (BuildSourceFieldMap(entry->Entry(), cols) != 0) throw std::runtime_error(LastErrorText);
      if (!cols.empty()) {
        const std::string T = os::SimpleUpperCase(entry->Entry());  // as Oracle holds the bare name
        Script.insert(Script.end(), {"DECLARE", "  FIELDCOUNT NUMBER(5,0);", "  TABLENAME  VARCHAR2(30);",
                                     "  FIELD_NAMES FIELD_NAME_ARRAY := FIELD_NAME_ARRAY(NULL);",
                                     "  FIELD_TYPES FIELD_TYPE_ARRAY := FIELD_TYPE_ARRAY(NULL);", "BEGIN",
                                     "  TABLENAME := '" + T + "'; ", "  FIELDCOUNT := " + std::to_string(cols.size()) + ";",
                                     "  FIELD_NAMES(1) := NULL;", "  FIELD_TYPES(1) := NULL;",
                                     "  FIELD_NAMES.EXTEND(FIELDCOUNT,1);", "  FIELD_TYPES.EXTEND(FIELDCOUNT,1);"});
        for (size_t i = 0; i < cols.size(); ++i) {
          const CopyDataFields_Rec_t& c = *cols[i];
          const std::string n = std::to_string(i + 1);
          const std::string pad(n.size() < 4 ? 4 - n.size() : 0, ' ');
          const std::string gap(c.FieldName.size() < 21 ? 21 - c.FieldName.size() : 0, ' ');
          const std::string type = GetSQLFieldTypeName(DBType, c.SourceType, static_cast<int>(c.SourceLen),
                                                       c.SourcePrec, c.SourceScale, false, false, false, -1, true);
          Script.push_back("  FIELD_NAMES(" + n + ")" + pad + ":= '" + c.FieldName + "';" + gap + "FIELD_TYPES(" + n +
                           ")" + pad + ":= '" + type + "';");
        }
        Script.insert(Script.end(),
                      {"  Q_MAKE_TABLE(TABLENAME, FIELD_NAMES, FIELD_TYPES, FIELDCOUNT, " + Tablespace(T) + ");",
                       "EXCEPTION", "  WHEN OTHERS THEN", "    DBMS_OUTPUT.PUT_LINE('Error making table ' || TABLENAME);",
                       "    DBMS_OUTPUT.PUT_LINE(SUBSTR(SQLERRM, 1, 200));", "END;", "/", ""});
      }
      if (ProgressTotal) ProgressTotal->StepIt();
    }
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return CodeForException(-1);
  }
}

}  // namespace lorvik
