// The conversions, defaults and index rules of the update script's type changes, pair by pair.
#include "dbdef/generated_columns.h"
#include "dbdef/script_conversions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/text_utils.h"
#include "db/conn_metadata.h"
#include "db/table_create.h"
#include "dbdef/db_create.h"
#include "dbdef/update_script.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/dac/testing/test_exec.h"
#include "platform/os/codepage.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

constexpr const char* kNone = nullptr;

struct Pair {
  TDBSystem system;
  const char* now;
  const char* wanted;
  const char* value;  // kNone: the server has no conversion for the pair
};

std::string Text(const std::optional<std::string>& v) { return v ? *v : "(none)"; }

// Every pair a "none" row names has a control row from the same type that converts.
TEST(ScriptConversions, EachPairOfTypesConvertsAsTheServerDocuments) {
  const std::string nines(38, '9');
  const std::string toNumber = "TO_NUMBER(C, 'FM" + nines + "D" + nines + "', 'NLS_NUMERIC_CHARACTERS=''.,''')";
  const Pair pairs[] = {
      // SQL Server: TEXT, NTEXT and IMAGE convert only to a few types, the rest through a limited type.
      {TDBSystem::kMSSQL, "INT", "NTEXT", "CONVERT(NVARCHAR(4000), [C])"},
      {TDBSystem::kMSSQL, "INT", "TEXT", "CONVERT(VARCHAR(8000), [C])"},
      {TDBSystem::kMSSQL, "DATETIME", "NTEXT", "CONVERT(NVARCHAR(4000), [C], 121)"},
      {TDBSystem::kMSSQL, "DATETIME", "VARCHAR(20)", "CONVERT(VARCHAR(20), [C], 120)"},
      {TDBSystem::kMSSQL, "IMAGE", "NTEXT", "CONVERT(VARCHAR(8000), CONVERT(VARBINARY(8000), [C]))"},
      {TDBSystem::kMSSQL, "IMAGE", "NVARCHAR(40)",
       "CONVERT(NVARCHAR(40), CONVERT(VARCHAR(8000), CONVERT(VARBINARY(8000), [C])))"},
      {TDBSystem::kMSSQL, "IMAGE", "VARBINARY(100)", "CONVERT(VARBINARY(100), CONVERT(VARBINARY(8000), [C]))"},
      {TDBSystem::kMSSQL, "IMAGE", "INT", kNone},
      {TDBSystem::kMSSQL, "IMAGE", "DATETIME", kNone},
      {TDBSystem::kMSSQL, "NTEXT", "INT", "CONVERT(INT, NULLIF(CONVERT(NVARCHAR(4000), [C]), ''))"},
      {TDBSystem::kMSSQL, "NTEXT", "SMALLINT", "CONVERT(SMALLINT, NULLIF(CONVERT(NVARCHAR(4000), [C]), ''))"},
      {TDBSystem::kMSSQL, "NTEXT", "DATETIME", "CONVERT(DATETIME, NULLIF(CONVERT(NVARCHAR(4000), [C]), ''), 120)"},
      {TDBSystem::kMSSQL, "TEXT", "NTEXT", "[C]"},
      {TDBSystem::kMSSQL, "NVARCHAR(10)", "IMAGE", "CONVERT(VARBINARY(8000), CONVERT(VARCHAR(8000), [C]))"},
      {TDBSystem::kMSSQL, "VARBINARY(16)", "IMAGE", "[C]"},
      {TDBSystem::kMSSQL, "INT", "IMAGE", kNone},
      {TDBSystem::kMSSQL, "DATETIME", "IMAGE", kNone},
      {TDBSystem::kMSSQL, "VARCHAR(20)", "DATETIME", "CONVERT(DATETIME, NULLIF([C], ''), 120)"},
      {TDBSystem::kMSSQL, "VARCHAR(MAX)", "DATETIME", "CONVERT(DATETIME, NULLIF(CONVERT(VARCHAR(8000), [C]), ''), 120)"},
      // Oracle: dates in one form, BLOBs through UTL_RAW within a RAW's 2000 bytes.
      {TDBSystem::kOracle, "VARCHAR2(20)", "DATE", "TO_DATE(C, 'YYYY-MM-DD HH24:MI:SS')"},
      {TDBSystem::kOracle, "CLOB", "DATE", "TO_DATE(TO_CHAR(C), 'YYYY-MM-DD HH24:MI:SS')"},
      {TDBSystem::kOracle, "DATE", "VARCHAR2(19)", "TO_CHAR(C, 'YYYY-MM-DD HH24:MI:SS')"},
      {TDBSystem::kOracle, "NUMBER", "DATE", kNone},
      {TDBSystem::kOracle, "NUMBER", "NVARCHAR2(30)", "REGEXP_REPLACE(TO_NCHAR(C, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,'''), '^(-?)\\.', '\\10.')"},
      {TDBSystem::kOracle, "NUMBER", "BLOB", kNone},
      {TDBSystem::kOracle, "BLOB", "VARCHAR2(100)", "UTL_RAW.CAST_TO_VARCHAR2(DBMS_LOB.SUBSTR(C, 100, 1))"},
      {TDBSystem::kOracle, "BLOB", "VARCHAR2(4000)", "UTL_RAW.CAST_TO_VARCHAR2(DBMS_LOB.SUBSTR(C, 2000, 1))"},
      {TDBSystem::kOracle, "BLOB", "NVARCHAR2(50)", "TO_NCHAR(UTL_RAW.CAST_TO_VARCHAR2(DBMS_LOB.SUBSTR(C, 50, 1)))"},
      {TDBSystem::kOracle, "BLOB", "RAW(16)", "DBMS_LOB.SUBSTR(C, 16, 1)"},
      {TDBSystem::kOracle, "BLOB", "CLOB", kNone},
      {TDBSystem::kOracle, "BLOB", "NUMBER(10, 0)", kNone},
      {TDBSystem::kOracle, "RAW(100)", "CLOB", "TO_CLOB(UTL_RAW.CAST_TO_VARCHAR2(C))"},
      {TDBSystem::kOracle, "RAW(100)", "BLOB", "TO_BLOB(C)"},
      {TDBSystem::kOracle, "VARCHAR2(20)", "BLOB", "TO_BLOB(UTL_RAW.CAST_TO_RAW(C))"},
      {TDBSystem::kOracle, "CLOB", "VARCHAR2(40)", "TO_CHAR(DBMS_LOB.SUBSTR(C, 40, 1))"},
      {TDBSystem::kOracle, "CLOB", "BLOB", kNone},
      {TDBSystem::kOracle, "VARCHAR2(10)", "NUMBER(10, 0)", toNumber.c_str()},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.now) + " -> " + p.wanted);
    const std::string column = IsSystem(p.system, TDBSystem::kMSSQL) ? "[C]" : "C";
    EXPECT_EQ(Text(ConvertedColumnValue(p.system, column, p.now, p.wanted)), p.value ? p.value : "(none)");
  }
}

TEST(ScriptConversions, ValuesThatComeBackCutAreNamed) {
  const std::tuple<TDBSystem, const char*, const char*, const char*> rows[] = {
      {TDBSystem::kOracle, "BLOB", "VARCHAR2(100)", "values longer than 100 bytes are cut"},
      {TDBSystem::kOracle, "CLOB", "NVARCHAR2(40)", "values longer than 40 characters are cut"},
      {TDBSystem::kOracle, "VARCHAR2(20)", "CLOB", ""},
      {TDBSystem::kMSSQL, "IMAGE", "NTEXT", "values longer than 8000 bytes are cut"},
      {TDBSystem::kMSSQL, "NTEXT", "NVARCHAR(40)", "values longer than 40 characters are cut"},
      {TDBSystem::kMSSQL, "NTEXT", "INT", ""},
      {TDBSystem::kMSSQL, "NTEXT", "IMAGE", "values longer than 4000 characters are cut"},
      {TDBSystem::kMSSQL, "TEXT", "NTEXT", ""},
      {TDBSystem::kMSSQL, "INT", "NTEXT", ""},
  };
  for (const auto& [system, now, wanted, loss] : rows) {
    SCOPED_TRACE(std::string(now) + " -> " + wanted);
    EXPECT_EQ(ConversionLoss(system, now, wanted), loss);
  }
}

// Oracle reads a BLOB's bytes into a CLOB by TO_CLOB with a character set from 12.2 on; before
// it there is no conversion, and the column is left with a comment.
TEST(ScriptConversions, OracleBlobIntoClobFromTwelveTwoOn) {
  const std::tuple<uint64_t, const char*, const char*> rows[] = {
      {1102000400, "CLOB", "(none)"},
      {1201000200, "CLOB", "(none)"},
      {1202000100, "CLOB", "TO_CLOB(C, 0)"},
      {1900000000, "CLOB", "TO_CLOB(C, 0)"},
      {1900000000, "NCLOB", "TO_NCLOB(TO_CLOB(C, 0))"},
      {1102000400, "NCLOB", "(none)"},
  };
  for (const auto& [version, wanted, value] : rows)
    EXPECT_EQ(Text(ConvertedColumnValue(TDBSystem::kOracle, "C", "BLOB", wanted, version)), value)
        << version << " " << wanted;
}

// The default as the server keeps it, in the new type's literal; "(none)" where it does not fit.
TEST(ScriptConversions, DefaultsFollowTheirColumnOnlyWhereTheyFitTheNewType) {
  const Pair rows[] = {
      {TDBSystem::kMSSQL, "(N'd')", "SMALLINT", kNone},
      {TDBSystem::kMSSQL, "(N'12')", "SMALLINT", "12"},
      {TDBSystem::kMSSQL, "((5))", "INT", "5"},
      {TDBSystem::kMSSQL, "((5))", "VARCHAR(20)", "'5'"},
      {TDBSystem::kMSSQL, "((-2.5))", "NVARCHAR(20)", "N'-2.5'"},
      {TDBSystem::kMSSQL, "('it''s')", "NTEXT", "N'it''s'"},
      {TDBSystem::kMSSQL, "(getdate())", "DATETIME", "getdate()"},
      {TDBSystem::kMSSQL, "(getdate())", "INT", kNone},
      {TDBSystem::kMSSQL, "('2024-01-02 03:04:05')", "DATETIME", "CONVERT(DATETIME, '2024-01-02 03:04:05', 120)"},
      {TDBSystem::kMSSQL, "('morgen')", "DATETIME", kNone},
      {TDBSystem::kMSSQL, "('x')", "VARBINARY(10)", kNone},
      {TDBSystem::kMSSQL, "(0x0A)", "IMAGE", "0x0A"},
      {TDBSystem::kMSSQL, "(NULL)", "INT", "NULL"},
      {TDBSystem::kOracle, "'d'", "NUMBER(5, 0)", kNone},
      {TDBSystem::kOracle, "'7' ", "NUMBER(5, 0)", "7"},
      {TDBSystem::kOracle, "'x'", "CLOB", "'x'"},
      {TDBSystem::kOracle, "42", "VARCHAR2(10)", "'42'"},
      {TDBSystem::kOracle, "SYSDATE", "DATE", "SYSDATE"},
      {TDBSystem::kOracle, "SYSDATE", "VARCHAR2(20)", kNone},
      {TDBSystem::kOracle, "'2024-01-02'", "DATE", "TO_DATE('2024-01-02', 'YYYY-MM-DD HH24:MI:SS')"},
      {TDBSystem::kOracle, "'x'", "BLOB", kNone},
      // A default beyond the type's range, one the type would round, or on a day its month lacks
      // does not fit either; a zero the type drops changes nothing.
      {TDBSystem::kMSSQL, "((40000))", "SMALLINT", kNone},
      {TDBSystem::kMSSQL, "((1.5))", "INT", kNone},
      {TDBSystem::kMSSQL, "((2.0))", "INT", "2.0"},
      {TDBSystem::kMSSQL, "((123456.789))", "DECIMAL(5, 2)", kNone},
      {TDBSystem::kMSSQL, "((123.456))", "DECIMAL(5, 2)", kNone},
      {TDBSystem::kMSSQL, "((123.45))", "DECIMAL(5, 2)", "123.45"},
      {TDBSystem::kMSSQL, "((0.1234567))", "REAL", "0.1234567"},
      {TDBSystem::kMSSQL, "((0.12345678))", "REAL", kNone},
      {TDBSystem::kMSSQL, "('1.5')", "INT", kNone},
      {TDBSystem::kOracle, "1.25", "NUMBER(5, 1)", kNone},
      {TDBSystem::kOracle, "1.2", "NUMBER(5, 1)", "1.2"},
      {TDBSystem::kMSSQL, "('2024-02-30')", "DATETIME", kNone},
      {TDBSystem::kOracle, "999.999", "NUMBER(5, 2)", kNone},
      {TDBSystem::kOracle, "'2023-02-29'", "DATE", kNone},
  };
  for (const Pair& p : rows) {
    SCOPED_TRACE(std::string(p.now) + " -> " + p.wanted);
    EXPECT_EQ(Text(DefaultForType(p.system, p.now, p.wanted)), p.value ? p.value : "(none)");
  }
}

// The values the script checks before a text becomes a number or a date: one that does not
// convert leaves the column as it is. Each refused value has an accepted one of the same type.
TEST(ScriptConversions, TextValuesThatConvertIntoNumbersAndDates) {
  const std::tuple<TDBSystem, const char*, const char*, bool> rows[] = {
      {TDBSystem::kMSSQL, "12", "INT", true},          {TDBSystem::kMSSQL, "e", "INT", false},
      {TDBSystem::kMSSQL, " -7 ", "SMALLINT", true},   {TDBSystem::kMSSQL, "40000", "SMALLINT", false},
      {TDBSystem::kMSSQL, "1.5", "INT", false},        {TDBSystem::kMSSQL, "1.5", "DECIMAL(10, 2)", true},
      {TDBSystem::kMSSQL, "", "INT", true},            {TDBSystem::kMSSQL, "", "DECIMAL(10, 2)", false},
      {TDBSystem::kMSSQL, "2024-01-02 03:04:05", "DATETIME", true},
      {TDBSystem::kMSSQL, "2024-13-02", "DATETIME", false},
      {TDBSystem::kMSSQL, "02.01.2024", "DATETIME", false},
      {TDBSystem::kOracle, "2.0", "NUMBER(10, 0)", true}, {TDBSystem::kOracle, "1,5", "NUMBER(10, 0)", false},
      // A value the type's scale would round is no value it keeps.
      {TDBSystem::kOracle, "1.5", "NUMBER(10, 0)", false}, {TDBSystem::kOracle, "1.5", "INTEGER", false},
      {TDBSystem::kMSSQL, "1.23456", "MONEY", false},     {TDBSystem::kMSSQL, "1.23450", "MONEY", true},
      {TDBSystem::kMSSQL, "1.255", "DECIMAL(10, 2)", false},
      {TDBSystem::kOracle, "2024-01-02", "DATE", true},   {TDBSystem::kOracle, "2024-01-02 24:00:00", "DATE", false},
      {TDBSystem::kOracle, "x", "VARCHAR2(10)", true},
      // A GUID whole, braced or not, in any case; a text that would be cut or is no GUID stays.
      {TDBSystem::kMSSQL, "6F9619FF-8B86-D011-B42D-00C04FC964FF", "UNIQUEIDENTIFIER", true},
      {TDBSystem::kMSSQL, "{6f9619ff-8b86-d011-b42d-00c04fc964ff}  ", "UNIQUEIDENTIFIER", true},
      {TDBSystem::kMSSQL, "6F9619FF-8B86-D011-B42D-00C04FC964FF-X", "UNIQUEIDENTIFIER", false},
      {TDBSystem::kMSSQL, "6F9619FF8B86D011B42D00C04FC964FF", "UNIQUEIDENTIFIER", false},
      {TDBSystem::kMSSQL, "6G9619FF-8B86-D011-B42D-00C04FC964FF", "UNIQUEIDENTIFIER", false},
      {TDBSystem::kMSSQL, "", "UNIQUEIDENTIFIER", false},
  };
  for (const auto& [system, value, type, converts] : rows)
    EXPECT_EQ(TextValueConverts(system, value, type), converts) << value << " -> " << type;
}

// SQL Server reads a number text past its blanks only (245, 8114): a tab or line end beside the
// digits, as a value read in from a file keeps it, is no number there, so the column is left.
// The controls: the same values past spaces.
TEST(ScriptConversions, SqlServerNumberTextsWithLineEndsDoNotConvert) {
  const std::tuple<const char*, const char*, bool> rows[] = {
      {" 5 ", "INT", true},       {"5\r\n", "INT", false}, {"\t5", "INT", false},
      {"5 ", "SMALLINT", true},   {"5\n", "SMALLINT", false},
      {" 1.5", "DECIMAL(10, 2)", true}, {"1.5\r", "DECIMAL(10, 2)", false},
      {"2.5 ", "FLOAT", true},    {"2.5\n", "FLOAT", false},
  };
  for (const auto& [value, type, converts] : rows)
    EXPECT_EQ(TextValueConverts(TDBSystem::kMSSQL, value, type), converts) << "[" << value << "] -> " << type;
}

// Values of the right form that the server still refuses: a day the month lacks, a year outside
// the type's range, a number beyond the column's precision. Each has a neighbour that converts.
TEST(ScriptConversions, TextValuesOutsideTheTypesRangeDoNotConvert) {
  const std::tuple<TDBSystem, const char*, const char*, bool> rows[] = {
      {TDBSystem::kMSSQL, "2024-02-30 00:00:00", "DATETIME", false},
      {TDBSystem::kMSSQL, "2024-02-29 00:00:00", "DATETIME", true},
      {TDBSystem::kMSSQL, "2023-02-29", "DATETIME", false},
      {TDBSystem::kMSSQL, "2024-04-31", "DATETIME", false},
      {TDBSystem::kMSSQL, "2024-04-30", "DATETIME", true},
      {TDBSystem::kMSSQL, "1600-01-01", "DATETIME", false},
      {TDBSystem::kMSSQL, "1753-01-01", "DATETIME", true},
      {TDBSystem::kMSSQL, "2024-01-02 03:04:05.123", "DATETIME", true},
      {TDBSystem::kMSSQL, "12345678901", "DECIMAL(10, 2)", false},
      {TDBSystem::kMSSQL, "12345678.9", "DECIMAL(10, 2)", true},
      {TDBSystem::kOracle, "2024-02-30", "DATE", false},
      {TDBSystem::kOracle, "2024-02-29", "DATE", true},
      {TDBSystem::kOracle, "0000-01-01", "DATE", false},
      {TDBSystem::kOracle, "0001-01-01", "DATE", true},
      {TDBSystem::kOracle, "12345678901", "NUMBER(10, 0)", false},
      {TDBSystem::kOracle, "1234567890", "NUMBER(10, 0)", true},
      {TDBSystem::kOracle, "1234.5", "NUMBER(5, 2)", false},
      {TDBSystem::kOracle, "123.45", "NUMBER(5, 2)", true},
      // The widest value of the precision; the other date types have their own ranges.
      {TDBSystem::kMSSQL, "99999999.995", "DECIMAL(10, 2)", false},
      {TDBSystem::kMSSQL, "99999999.99", "DECIMAL(10, 2)", true},
      {TDBSystem::kMSSQL, "922337203685477.5808", "MONEY", false},
      {TDBSystem::kMSSQL, "-922337203685477.5808", "MONEY", true},
      {TDBSystem::kMSSQL, "214748.3648", "SMALLMONEY", false},
      {TDBSystem::kMSSQL, "214748.3647", "SMALLMONEY", true},
      {TDBSystem::kMSSQL, "2024-01-02 03:04:05.1234", "DATETIME", false},
      {TDBSystem::kMSSQL, "2024-01-02 03:04:05.1234567", "DATETIME2", true},
      {TDBSystem::kMSSQL, "2079-06-07", "SMALLDATETIME", false},
      {TDBSystem::kMSSQL, "2079-06-06", "SMALLDATETIME", true},
      {TDBSystem::kMSSQL, "0001-01-01", "DATE", true},
      {TDBSystem::kMSSQL, "1900-02-29", "DATETIME", false},
      {TDBSystem::kMSSQL, "2000-02-29", "DATETIME", true},
      {TDBSystem::kOracle, "2024-01-02 03:04:05.123", "DATE", false},
      {TDBSystem::kOracle, "2024-01-02 03:04:60", "DATE", false},
      {TDBSystem::kOracle, "999.995", "NUMBER(5, 2)", false},
      {TDBSystem::kOracle, "999.99", "NUMBER(5, 2)", true},
  };
  for (const auto& [system, value, type, converts] : rows)
    EXPECT_EQ(TextValueConverts(system, value, type), converts) << value << " -> " << type;
}

TEST(ScriptConversions, TypesThatTakeNoIndex) {
  for (const char* t : {"NVARCHAR(MAX)", "varchar(max)", "VARBINARY(MAX)", "TEXT", "NTEXT", "IMAGE", "XML"})
    EXPECT_TRUE(TypeTakesNoIndex(TDBSystem::kMSSQL, t)) << t;
  for (const char* t : {"NVARCHAR(4000)", "VARCHAR(8000)", "VARBINARY(100)", "INT", "DATETIME"})
    EXPECT_FALSE(TypeTakesNoIndex(TDBSystem::kMSSQL, t)) << t;
  for (const char* t : {"CLOB", "NCLOB", "BLOB", "LONG", "LONG RAW"}) EXPECT_TRUE(TypeTakesNoIndex(TDBSystem::kOracle, t)) << t;
  for (const char* t : {"VARCHAR2(4000)", "RAW(2000)", "NUMBER(10, 0)", "DATE"})
    EXPECT_FALSE(TypeTakesNoIndex(TDBSystem::kOracle, t)) << t;
}

// Whether text is whole UTF-8: no character cut at its end or anywhere else.
bool WholeUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Every name the tool makes by cutting another: it ends between characters and stays within
// the server's limit (Oracle: 30 bytes; SQL Server: 128 characters), with the tag of the whole
// uncut name at its end. ASCII rows are the controls that fill the limit exactly.
TEST(ScriptConversions, NamesMadeByCuttingEndBetweenCharactersWithinTheLimit) {
  using Maker = std::function<std::string(const std::string&)>;
  const Maker tmpColumn = [](const std::string& c) { return OraTempColumnName(c); };
  const Maker sequence = [](const std::string& t) { return IdentitySequenceName(t, "NUMMER_\xC3\x96"); };
  const Maker generator = [](const std::string& t) { return CopyGeneratorName(t); };
  const Maker trigger = [](const std::string& t) { return IdentityTriggerName(t, "ID"); };
  const Maker mssqlTmp = [](const std::string& c) {
    const std::string add = MSSQLColumnMoveStatements("T", c, "NTEXT", false, {}).front();  // ALTER TABLE T ADD <tmp> NTEXT
    return add.substr(18, add.size() - 18 - 6);
  };
  const Maker mssqlDefault = [](const std::string& c) {
    const std::string add = MSSQLColumnMoveStatements("T", c, "NTEXT", true, {}).front();
    const size_t at = add.find("CONSTRAINT ") + 11;
    return add.substr(at, add.find(" DEFAULT") - at);
  };
  const std::string u = "\xC3\x9C";  // Ü, two bytes
  const std::string e = "\xE2\x82\xAC";  // €, three bytes
  const std::string d = "\xF0\x90\x90\x80";  // U+10400, four bytes, two UTF-16 units
  const auto times = [](const std::string& c, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += c;
    return out;
  };
  struct Row {
    const char* what;
    Maker make;
    std::string name, expected;
    size_t limit;
    bool chars;  // the limit counts characters
  } rows[] = {
      {"temporary column", tmpColumn, "MESSWERT_DER_LAENG" + u + "E_ABSOLUT", "TMP_MESSWERT_DER_LAENG_785C19", 30, false},
      {"temporary column", tmpColumn, "MESSWERT_DER_LAENGE_ABSOLUT", "TMP_MESSWERT_DER_LAENGE_9B558F", 30, false},
      {"identity sequence", sequence, "MESSUNGEN_DER_L\xC3\x84NGEN_UND_WINKEL", "MESSUNGEN_NUMMER_\xC3\x96_SEQ_2B3143", 30,
       false},
      {"identity sequence", sequence, "MESSUNGE\xC3\x84N_DER_LAENGEN", "MESSUNGE_NUMMER_\xC3\x96_SEQ_2A53C2", 30, false},
      {"copy generator", generator, "A" + u + u + u + u + u + u + u + u + u + u + u + u + u + u,
       "GEN_A" + u + u + u + u + u + u + u + u + u + "_F2C010", 30, false},
      {"copy generator", generator, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "GEN_ABCDEFGHIJKLMNOPQRS_73C43B", 30, false},
      {"auto-increment trigger", trigger, "WERTE" + e + e + e + e + e + e + e, "WERTE" + e + e + e + "_ID_TRG_I_E48800", 30,
       false},
      {"SQL Server temporary column", mssqlTmp, std::string(120, 'A') + u + u + u + u,
       "_TMP_" + std::string(115, 'A') + "__9D3F2C", 128, true},
      {"SQL Server temporary default", mssqlDefault, std::string(120, 'B') + u,
       "DF_T_TMP_" + std::string(111, 'B') + "__14381E", 128, true},
      // A character beyond U+FFFF takes two of the 128 UTF-16 units.
      {"SQL Server temporary column", mssqlTmp, std::string(120, 'A') + d + d + d,
       "_TMP_" + std::string(115, 'A') + "__FB7422", 128, true},
      {"SQL Server temporary column", mssqlTmp, std::string(60, 'A') + times(d, 32),
       "_TMP_" + std::string(60, 'A') + times(d, 27) + "__427C17", 128, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ": " + r.name);
    const std::string made = r.make(r.name);
    EXPECT_EQ(made, r.expected);
    EXPECT_TRUE(WholeUtf8(made));
    EXPECT_LE(r.chars ? os::Utf8ToUtf16(made).size() : made.size(), r.limit);
  }
}

// Names the tool joins from a table and a column stay apart for two different pairs of one
// definition, cut or not: "ALARM" + "VALUES_ID" and "ALARM_VALUES" + "ID" are two sequences and
// two triggers in one schema (the second CREATE SEQUENCE is ORA-00955, the second trigger
// ORA-04095 or a replaced trigger of the other table). Stored databases hold the joined names and
// the update script looks them up: the longer table keeps them, the other takes names of its own,
// and a pair that meets no other keeps its joined names (the controls).
TEST(ScriptConversions, NamesJoinedFromTableAndColumnStayApart) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const std::string longTable(26, 'T'), longColumn(24, 'C');
  const std::pair<const char*, Pairs> rows[] = {
      {"two splits of one name", {{"ALARM", "VALUES_ID"}, {"ALARM_VALUES", "ID"}}},
      {"three splits of one name", {{"A", "B_C_ID"}, {"A_B", "C_ID"}, {"A_B_C", "ID"}}},
      // The column's part alone fills the cut name: one start and one tag of one whole.
      {"cut, one whole", {{"A", "B_" + longColumn}, {"A_B", longColumn}}},
      {"other names (control)", {{"ALARM", "ID"}, {"ALARM_VALUES", "ID"}}},
      {"cut, other starts (control)", {{longTable, "A_ID"}, {longTable + "_A", "ID"}}},
      {"cut, other tables (control)", {{longTable + "A", "ID"}, {longTable + "B", "ID"}}},
      // Oracle folds the bare names: T beside a quoted "t" meets it, whichever is listed first.
      {"a table beside its name in small letters", {{"T", "ID"}, {"t", "ID"}}},
      {"a table beside its name in small letters, listed after", {{"t", "ID"}, {"T", "ID"}}},
      {"two tables in small letters beside the bare one", {{"AB", "ID"}, {"ab", "ID"}, {"aB", "ID"}}},
      {"a table in small letters, another counter (control)", {{"T", "ID"}, {"t", "K"}}},
  };
  for (const auto& [what, pairs] : rows) {
    SCOPED_TRACE(what);
    std::set<std::string> sequences, triggers;
    // The longest table keeps the joined names; of equal ones, the one held bare.
    size_t longest = 0;
    for (size_t i = 0; i < pairs.size(); ++i)
      if (pairs[i].first.size() > pairs[longest].first.size() ||
          (pairs[i].first.size() == pairs[longest].first.size() && pairs[i].first == os::SimpleUpperCase(pairs[i].first)))
        longest = i;
    for (size_t i = 0; i < pairs.size(); ++i) {
      const auto& [t, c] = pairs[i];
      const bool apart = IdentityNamesYield(t, c, pairs);
      const std::string sequence = IdentitySequenceName(t, c, apart), trigger = IdentityTriggerName(t, c, apart);
      // As the server holds a bare name.
      EXPECT_TRUE(sequences.insert(os::SimpleUpperCase(sequence)).second) << t << "." << c << ": " << sequence;
      EXPECT_TRUE(triggers.insert(os::SimpleUpperCase(trigger)).second) << t << "." << c << ": " << trigger;
      EXPECT_LE(sequence.size(), 30u);
      EXPECT_LE(trigger.size(), 30u);
      // The keeper, and every pair of the controls, has the names stored databases hold.
      if (i == longest || std::string(what).find("control") != std::string::npos) {
        EXPECT_FALSE(apart) << t << "." << c;
        EXPECT_EQ(sequence, IdentitySequenceName(t, c));
      } else {
        EXPECT_TRUE(apart) << t << "." << c;
      }
    }
  }
  EXPECT_EQ(IdentitySequenceName("ALARM", "VALUES_ID", true).substr(0, 20), "ALARM_VALUES_ID_SEQ_");
}

// A conversion that gives back another value than the column held is named, or written so that
// it gives the value whole: SQL Server's CONVERT of a FLOAT or REAL without a style writes at most
// six digits and of MONEY two decimals, style 120 drops a DATETIME's milliseconds, an explicit
// CONVERT into a shorter text cuts; a number into a text too short for it is an error that stops
// the script on both servers (8115, ORA-12899). Each control converts whole in the plain form.
TEST(ScriptConversions, ConversionsThatChangeValuesAreNamedOrWrittenWhole) {
  struct Row {
    TDBSystem system;
    const char* now;
    const char* wanted;
    const char* plain;  // the conversion without a style or a cut
    bool changes;       // whether the plain form gives back another value
  };
  const char* toChar = "REGEXP_REPLACE(TO_CHAR(C, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,'''), '^(-?)\\.', '\\10.')";
  const Row rows[] = {
      {TDBSystem::kMSSQL, "FLOAT", "NVARCHAR(40)", "CONVERT(NVARCHAR(40), [C])", true},
      {TDBSystem::kMSSQL, "REAL", "NVARCHAR(40)", "CONVERT(NVARCHAR(40), [C])", true},
      {TDBSystem::kMSSQL, "MONEY", "NVARCHAR(40)", "CONVERT(NVARCHAR(40), [C])", true},
      {TDBSystem::kMSSQL, "DATETIME", "NVARCHAR(40)", "CONVERT(NVARCHAR(40), [C], 120)", true},
      {TDBSystem::kMSSQL, "NVARCHAR(10)", "NVARCHAR(5)", "CONVERT(NVARCHAR(5), [C])", true},
      {TDBSystem::kMSSQL, "INT", "NVARCHAR(3)", "CONVERT(NVARCHAR(3), [C])", true},
      {TDBSystem::kOracle, "NUMBER(10, 2)", "VARCHAR2(3)", toChar, true},
      {TDBSystem::kMSSQL, "DECIMAL(18, 4)", "NVARCHAR(40)", "CONVERT(NVARCHAR(40), [C])", false},
      {TDBSystem::kMSSQL, "INT", "NVARCHAR(40)", "CONVERT(NVARCHAR(40), [C])", false},
      {TDBSystem::kOracle, "NUMBER(10, 2)", "VARCHAR2(40)", toChar, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.now) + " -> " + r.wanted);
    const std::string column = IsSystem(r.system, TDBSystem::kMSSQL) ? "[C]" : "C";
    const std::string value = Text(ConvertedColumnValue(r.system, column, r.now, r.wanted));
    const std::string loss = ConversionLoss(r.system, r.now, r.wanted);
    if (r.changes) {
      EXPECT_TRUE(!loss.empty() || value != r.plain) << value;
    } else {
      EXPECT_EQ(value, r.plain);
      EXPECT_EQ(loss, "");
    }
  }
}

// SQL Server rounds a text's time to the type's step before it checks the range: DATETIME's
// .999 on 9999-12-31 and SMALLDATETIME's 23:59:30 on 2079-06-06 lie past their last day.
TEST(ScriptConversions, DateTextsRoundedPastTheTypesLastDayDoNotConvert) {
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"9999-12-31 23:59:59.999", "DATETIME", false},
      {"9999-12-31 23:59:59.997", "DATETIME", true},
      {"2079-06-06 23:59:30", "SMALLDATETIME", false},
      {"2079-06-06 23:59:29", "SMALLDATETIME", true},
      {"2079-06-06 23:59:29.999", "SMALLDATETIME", false},
      {"2079-06-06 23:59:29.998", "SMALLDATETIME", true},
      {"9999-12-30 23:59:59.999", "DATETIME", true},
  };
  for (const auto& [value, type, converts] : rows)
    EXPECT_EQ(TextValueConverts(TDBSystem::kMSSQL, value, type), converts) << value << " -> " << type;
}

// The styles that write a number or a date whole: FLOAT in 17 digits from version 13 on (16 before,
// named), MONEY with 4 decimals, DATETIME with milliseconds (in a text shorter than those 23
// characters without them: style 121 would be cut after the point); a text too short for the
// type's longest value gets no conversion (the column stays, with a comment).
TEST(ScriptConversions, NumbersAndDatesIntoTextKeepTheirDigits) {
  const uint64_t v12 = VersionNumber(12), v13 = VersionNumber(13);
  const std::tuple<const char*, const char*, uint64_t, const char*, const char*> rows[] = {
      {"FLOAT", "NVARCHAR(40)", v13, "CONVERT(NVARCHAR(40), [C], 3)", ""},
      {"FLOAT", "NVARCHAR(40)", v12, "CONVERT(NVARCHAR(40), [C], 2)", "values are written with 16 significant digits"},
      {"REAL", "NTEXT", v12, "CONVERT(NVARCHAR(4000), [C], 2)", ""},
      {"FLOAT", "NVARCHAR(20)", v13, "(none)", ""},
      {"SMALLMONEY", "VARCHAR(12)", v13, "CONVERT(VARCHAR(12), [C], 2)", ""},
      {"SMALLMONEY", "VARCHAR(11)", v13, "(none)", ""},
      {"SMALLDATETIME", "NVARCHAR(19)", v13, "CONVERT(NVARCHAR(19), [C], 120)", ""},
      {"DATETIME", "NVARCHAR(22)", v13, "CONVERT(NVARCHAR(22), [C], 120)",
       "values are cut to 22 characters, their milliseconds lost"},
      {"DATETIME", "NVARCHAR(23)", v13, "CONVERT(NVARCHAR(23), [C], 121)", ""},
      {"DATETIME", "NVARCHAR(19)", v13, "CONVERT(NVARCHAR(19), [C], 120)",
       "values are cut to 19 characters, their milliseconds lost"},
  };
  for (const auto& [now, wanted, version, value, loss] : rows) {
    SCOPED_TRACE(std::string(now) + " -> " + wanted);
    EXPECT_EQ(Text(ConvertedColumnValue(TDBSystem::kMSSQL, "[C]", now, wanted, version)), value);
    EXPECT_EQ(ConversionLoss(TDBSystem::kMSSQL, now, wanted, version), loss);
  }
}

// SQL Server's ALTER COLUMN converts implicitly only: a pair it refuses or that gives back other
// values (bytes read as UTF-16, texts and dates by the session's format) moves instead.
TEST(ScriptConversions, AltersInPlaceOnlyWhereTheImplicitConversionKeepsTheValues) {
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"NVARCHAR(40)", "VARBINARY(MAX)", false}, {"VARCHAR(40)", "VARBINARY(100)", false},
      {"NVARCHAR(MAX)", "VARBINARY(MAX)", false}, {"DATETIME", "INT", false},
      {"DATETIME", "VARBINARY(100)", false},      {"NVARCHAR(40)", "DATETIME", false},
      {"DATETIME", "NVARCHAR(40)", false},        {"VARBINARY(100)", "NVARCHAR(40)", false},
      {"VARBINARY(100)", "VARCHAR(40)", true},    {"INT", "NVARCHAR(40)", true},
      {"NVARCHAR(40)", "INT", true},               {"NVARCHAR(40)", "NVARCHAR(MAX)", true},
      {"VARBINARY(100)", "VARBINARY(MAX)", true}, {"INT", "DATETIME", true},
      // A text into TIME moves through NULLIF (an empty text is no midnight); a time is written
      // alike under every setting.
      {"NVARCHAR(40)", "TIME", false},            {"TIME", "NVARCHAR(40)", true},
  };
  for (const auto& [now, wanted, inPlace] : rows) EXPECT_EQ(AltersInPlace(now, wanted), inPlace) << now << " -> " << wanted;
}

// The server's answer to a statement: its native error code, 0 when it runs.
int Answer(dac::DriverConnection& conn, const std::string& sql) {
  try {
    dac::testing::Exec(conn, sql);
  } catch (const dac::DacError& e) {
    return e.native_code();
  }
  return 0;
}

// SQL Server's conversion chart pair by pair, as the documentation gives it, on each road the
// script takes: the value assigned as it is (206 where the pair does not convert, 257 where only
// CONVERT does), through CONVERT (529 where no conversion exists), and ALTER COLUMN (4928 for a
// TEXT, NTEXT, IMAGE or timestamp column that becomes another than its (MAX) type). The recording
// server must give each answer, AltersInPlace must say no wherever ALTER COLUMN is refused, and
// the conversion a move writes must run. Each refused pair has a control from the same type or
// into the same type that runs.
TEST(ScriptConversions, SqlServerPairsAnswerAsTheChartDocuments) {
  struct Row {
    const char* version;
    const char* now;
    const char* wanted;
    int assigned, converted, altered;
    bool inPlace;
  };
  const char* const v8 = "8.00.2039";
  const char* const v15 = "15.0.4153.1";
  const Row rows[] = {
      // Bytes convert into integers, not into FLOAT or REAL.
      {v15, "VARBINARY(100)", "INT", 0, 0, 0, true},
      {v15, "VARBINARY(100)", "FLOAT", 206, 529, 206, false},
      {v8, "VARBINARY(100)", "REAL", 206, 529, 206, false},
      {v15, "INT", "FLOAT", 0, 0, 0, true},
      // A GUID converts with texts and bytes only.
      {v15, "INT", "UNIQUEIDENTIFIER", 206, 529, 206, false},
      {v15, "UNIQUEIDENTIFIER", "INT", 206, 529, 206, false},
      {v15, "DATETIME", "UNIQUEIDENTIFIER", 206, 529, 206, false},
      {v15, "UNIQUEIDENTIFIER", "NVARCHAR(40)", 0, 0, 0, true},
      {v15, "NVARCHAR(40)", "UNIQUEIDENTIFIER", 0, 0, 0, true},
      {v15, "VARBINARY(100)", "UNIQUEIDENTIFIER", 0, 0, 0, true},
      // A number converts into DATETIME implicitly, DATETIME into a number only explicitly, the
      // later date types not at all.
      {v15, "INT", "DATETIME", 0, 0, 0, true},
      {v15, "DATETIME", "INT", 257, 0, 257, false},
      {v15, "INT", "DATE", 206, 529, 206, false},
      {v15, "DATE", "INT", 206, 529, 206, false},
      {v15, "DATETIME", "SMALLDATETIME", 0, 0, 0, true},
      // Texts into bytes only explicitly; a national text not into IMAGE at all.
      {v15, "NVARCHAR(40)", "VARBINARY(100)", 257, 0, 257, false},
      {v15, "VARCHAR(40)", "IMAGE", 257, 0, 257, false},
      {v15, "NVARCHAR(40)", "IMAGE", 206, 529, 206, false},
      {v8, "NCHAR(10)", "IMAGE", 206, 529, 206, false},
      {v15, "VARBINARY(100)", "IMAGE", 0, 0, 0, true},
      {v15, "VARBINARY(100)", "VARCHAR(40)", 0, 0, 0, true},
      // TEXT, NTEXT and IMAGE convert into their own kind only (into bytes through a text), and
      // ALTER COLUMN makes them only their (MAX) types.
      {v15, "NTEXT", "INT", 206, 529, 4928, false},
      {v8, "TEXT", "VARBINARY(100)", 206, 529, 4928, false},
      {v15, "IMAGE", "NVARCHAR(40)", 206, 529, 4928, false},
      {v15, "NTEXT", "NVARCHAR(40)", 0, 0, 4928, false},
      {v15, "NTEXT", "NVARCHAR(MAX)", 0, 0, 0, true},
      {v15, "TEXT", "VARCHAR(MAX)", 0, 0, 0, true},
      {v15, "IMAGE", "VARBINARY(100)", 0, 0, 4928, false},
      {v15, "IMAGE", "VARBINARY(MAX)", 0, 0, 0, true},
      // No timestamp column is altered.
      {v15, "TIMESTAMP", "BINARY(8)", 0, 0, 4928, false},
      {v15, "INT", "BIGINT", 0, 0, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.version) + ": " + r.now + " -> " + r.wanted);
    dac::TestServer server("MSSQL", std::string("version ") + r.version + "\n");
    auto conn = server.Connect(dac::ConnectionDefinition::Parse("DriverID=MSSQL"));
    dac::testing::Exec(*conn, std::string("CREATE TABLE T (ID INT NOT NULL, C ") + r.now + ", W " + r.wanted + ")");
    dac::testing::Exec(*conn, "INSERT INTO T (ID) VALUES (1)");
    EXPECT_EQ(Answer(*conn, "UPDATE T SET W = C"), r.assigned);
    EXPECT_EQ(Answer(*conn, std::string("UPDATE T SET W = CONVERT(") + r.wanted + ", C)"), r.converted);
    EXPECT_EQ(AltersInPlace(r.now, r.wanted), r.inPlace);
    // The move's conversion, where the script writes one, runs.
    if (const std::optional<std::string> value = ConvertedColumnValue(TDBSystem::kMSSQL, "C", r.now, r.wanted)) {
      EXPECT_EQ(Answer(*conn, "UPDATE T SET W = " + *value), 0) << *value;
    }
    EXPECT_EQ(Answer(*conn, std::string("ALTER TABLE T ALTER COLUMN C ") + r.wanted), r.altered);
  }
}

// Oracle converts a CLOB or NCLOB into texts and LOBs only, never implicitly into a number or a
// date (ORA-00932); the script's move reads it through TO_CHAR, which runs. A text is the control.
TEST(ScriptConversions, OracleLobsIntoNumbersAndDatesOnlyThroughText) {
  const std::tuple<const char*, const char*, const char*, int> rows[] = {
      {"11.2.0.4.0", "CLOB", "NUMBER(10, 0)", 932},   {"19.0.0.0.0", "NCLOB", "NUMBER(10, 2)", 932},
      {"19.0.0.0.0", "CLOB", "DATE", 932},            {"11.2.0.4.0", "NCLOB", "DATE", 932},
      {"19.0.0.0.0", "VARCHAR2(40)", "NUMBER(10, 0)", 0}, {"19.0.0.0.0", "CLOB", "NVARCHAR2(40)", 0},
  };
  for (const auto& [version, now, wanted, assigned] : rows) {
    SCOPED_TRACE(std::string(version) + ": " + now + " -> " + wanted);
    dac::TestServer server("Ora", std::string("version ") + version + "\n");
    auto conn = server.Connect(dac::ConnectionDefinition::Parse("DriverID=Ora"));
    dac::testing::Exec(*conn, std::string("CREATE TABLE T (ID NUMBER(10) NOT NULL, C ") + now + ", W " + wanted + ")");
    const bool date = std::string(wanted) == "DATE";
    dac::testing::Exec(*conn, std::string("INSERT INTO T (ID, C) VALUES (1, '") + (date ? "2024-01-02 03:04:05" : "12") + "')");
    EXPECT_EQ(Answer(*conn, "UPDATE T SET W = C"), assigned);
    const std::optional<std::string> value = ConvertedColumnValue(TDBSystem::kOracle, "C", now, wanted);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(Answer(*conn, "UPDATE T SET W = " + *value), 0) << *value;
    EXPECT_EQ(dac::testing::Lines(dac::testing::Exec(*conn, "SELECT W FROM T")),
              std::vector<std::string>{date ? "2024-01-02 03:04:05" : "12"});
  }
}

// A number read back from a number column goes into a narrower number type as it is only with
// no digit after the point beyond its scale (trailing zeros aside) and within its range, in any
// form the layer writes it (an exponent, a boolean); a floating type keeps its significant digits.
// The values there are read only where the type may not keep one (Narrows). Each refusal has a
// neighbour that goes.
TEST(ScriptConversions, NumbersGoIntoNarrowerTypesOnlyUnchanged) {
  using Check = bool (*)(TDBSystem, const std::string&, const std::string&);
  const Check kept = NumberValueKept, narrows = NumberTypeNarrows;
  const TDBSystem ss = TDBSystem::kMSSQL, ora = TDBSystem::kOracle;
  const std::tuple<Check, TDBSystem, const char*, const char*, bool> rows[] = {
      {kept, ss, "1.00", "INT", true},           {kept, ss, "1.20", "INT", false},
      {kept, ss, "-2147483648", "INT", true},    {kept, ss, "2147483648", "INT", false},
      {kept, ss, "1e+2", "SMALLINT", true},      {kept, ss, "1e+20", "BIGINT", false},
      {kept, ss, "1.5e-1", "DECIMAL(10, 2)", true}, {kept, ss, "1.25e-2", "DECIMAL(10, 2)", false},
      {kept, ss, "True", "BIT", true},           {kept, ss, "2", "BIT", false},
      {kept, ss, "1.2345", "MONEY", true},       {kept, ss, "1.23456", "MONEY", false},
      {kept, ss, "0.1", "REAL", true},           {kept, ss, "1.23456789", "REAL", false},
      {kept, ora, "99999999.99", "NUMBER(10, 2)", true}, {kept, ora, "100000000", "NUMBER(10, 2)", false},
      {kept, ora, "-0.5", "NUMBER(5, 1)", true}, {kept, ora, "-0.5", "NUMBER(5, 0)", false},
      {kept, ora, "1500", "NUMBER(5, -2)", true}, {kept, ora, "150", "NUMBER(5, -2)", false},
      {narrows, ss, "DECIMAL(10, 2)", "INT", true},   {narrows, ss, "INT", "DECIMAL(12, 2)", false},
      {narrows, ss, "INT", "DECIMAL(10, 2)", true},   {narrows, ss, "INT", "FLOAT", false},
      {narrows, ss, "BIGINT", "FLOAT", true},         {narrows, ss, "FLOAT", "DECIMAL(38, 10)", true},
      {narrows, ss, "SMALLMONEY", "MONEY", false},    {narrows, ss, "NVARCHAR(10)", "INT", false},
      {narrows, ora, "NUMBER(10, 2)", "NUMBER(12, 2)", false}, {narrows, ora, "NUMBER(10, 2)", "NUMBER(10, 4)", true},
      {narrows, ora, "NUMBER(*, 16)", "NUMBER(10, 2)", true},  {narrows, ora, "NUMBER(10, 2)", "FLOAT", false},
      {narrows, ora, "FLOAT", "NUMBER(10, 0)", true},
  };
  for (const auto& [check, system, from, type, answer] : rows)
    EXPECT_EQ(check(system, from, type), answer) << (check == kept ? "kept " : "narrows ") << from << " -> " << type;
}

// Texts the wanted type would change: a time DATE has no place for, a text TIME cannot read or
// with a date, more significant digits than a floating type keeps, a point under an integer type
// (SQL Server's 245 for "5."), blanks that Oracle holds as a text and converts into no number or
// date. Each refusal has a neighbour of the same type that converts.
TEST(ScriptConversions, TextValuesTheWantedTypeWouldChangeDoNotConvert) {
  const TDBSystem ss = TDBSystem::kMSSQL, ora = TDBSystem::kOracle;
  const std::tuple<TDBSystem, const char*, const char*, bool> rows[] = {
      {ss, "2024-01-02 03:04:05", "DATE", false},      {ss, "2024-01-02 00:00:00", "DATE", true},
      {ss, "2024-01-02 00:00:00.5", "DATE", false},    {ss, "2024-01-02", "DATE", true},
      {ss, "2024-01-02 03:04:05", "DATETIME", true},
      {ss, "abc", "TIME", false},                      {ss, "03:04:05", "TIME", true},
      {ss, "03:04:05.1234567", "TIME", true},          {ss, "03:04:05.12345678", "TIME", false},
      {ss, "24:00:00", "TIME", false},                 {ss, "2024-01-02 03:04:05", "TIME", false},
      {ss, "", "TIME", true},
      {ss, "1.234567", "REAL", true},                  {ss, "1.2345678", "REAL", false},
      {ss, "123456700000", "REAL", true},              {ss, "1.2345678", "FLOAT(24)", false},
      {ss, "1.2345678", "FLOAT", true},                {ss, "1.23456789012345", "FLOAT", true},
      {ss, "1.234567890123456", "FLOAT", false},       {ss, "1.234567890123456", "DECIMAL(18, 15)", true},
      {ora, "1.234567", "BINARY_FLOAT", true},         {ora, "1.2345678", "BINARY_FLOAT", false},
      {ora, "1.23456789012345", "BINARY_DOUBLE", true}, {ora, "1.234567890123456", "BINARY_DOUBLE", false},
      {ora, "1.2345678", "FLOAT(24)", true},           {ora, "1.2345678", "FLOAT(20)", false},
      {ora, "1.234567890123456", "FLOAT", true},
      {ss, "5.", "INT", false},                        {ss, "5", "INT", true},
      {ss, "5.", "BIGINT", false},                     {ss, "5.", "DECIMAL(10, 2)", true},
      {ora, "5.", "NUMBER(10, 0)", true},
      {ora, "   ", "NUMBER(10, 0)", false},            {ora, "", "NUMBER(10, 0)", true},
      {ora, "   ", "DATE", false},                     {ora, "", "DATE", true},
      {ora, "   ", "VARCHAR2(10)", true},              {ss, "   ", "INT", true},
  };
  for (const auto& [system, value, type, converts] : rows)
    EXPECT_EQ(TextValueConverts(system, value, type), converts) << "'" << value << "' -> " << type;
}

// Where the server converts a condition's text itself it takes what it rounds or cuts: such
// texts keep their check. What it refuses ("5." under INT, blanks on Oracle, no time for TIME)
// does not come back. A default goes by the rule of the column's values: a time DATE drops is
// another default.
TEST(ScriptConversions, TextsTheServerConvertsItselfFollowItsRules) {
  const TDBSystem ss = TDBSystem::kMSSQL, ora = TDBSystem::kOracle;
  const std::tuple<TDBSystem, const char*, const char*, bool> checks[] = {
      {ss, "([A]<>'2024-01-02 03:04:05')", "DATE", true},   {ss, "([A]<>'abc')", "DATE", false},
      {ss, "([A]<>'1.2345678')", "REAL", true},             {ss, "([A]<>'x')", "REAL", false},
      {ss, "([A]<>'2024-01-02 03:04:05')", "TIME", true},   {ss, "([A]<>'abc')", "TIME", false},
      {ss, "([A]<>'5.')", "INT", false},                    {ss, "([A]<>'5')", "INT", true},
      {ora, "(A <> '1.2345678')", "BINARY_FLOAT", true},    {ora, "(A <> '   ')", "NUMBER(10, 0)", false},
  };
  for (const auto& [system, condition, type, kept] : checks) {
    const CheckAgain again = CheckOverChangedType(system, condition, "NVARCHAR(20)", type, "A");
    EXPECT_EQ(again.how != CheckAgain::How::kNot, kept) << condition << " -> " << type << ": " << again.why;
  }
  const std::tuple<const char*, const char*, const char*> defaults[] = {
      {"('2024-01-02 03:04:05')", "DATE", "(none)"},
      {"('2024-01-02')", "DATE", "CONVERT(DATETIME, '2024-01-02', 120)"},
      {"('03:04:05')", "TIME", "CONVERT(TIME, '03:04:05', 120)"},
      {"('abc')", "TIME", "(none)"},
      {"('2024-01-02 03:04:05')", "DATETIME", "CONVERT(DATETIME, '2024-01-02 03:04:05', 120)"},
  };
  for (const auto& [def, type, written] : defaults)
    EXPECT_EQ(Text(DefaultForType(ss, def, type)), written) << def << " -> " << type;
}

// SQL Server keeps DATETIME in 1/300 s and SMALLDATETIME in minutes: texts that round to one
// value are one value under a key (a carry runs into the next day); DATE and TIME keep their own
// parts. Each pair that becomes one has a neighbour that stays apart.
TEST(ScriptConversions, DateTextsThatRoundToOneValueAreOneValue) {
  const TDBSystem ss = TDBSystem::kMSSQL;
  const std::tuple<const char*, const char*, const char*, bool> rows[] = {
      {"2024-01-02 03:04:05.001", "2024-01-02 03:04:05", "DATETIME", true},
      {"2024-01-02 03:04:05.002", "2024-01-02 03:04:05", "DATETIME", false},
      {"2024-01-02 03:04:05.002", "2024-01-02 03:04:05.004", "DATETIME", true},
      {"2024-01-02 03:04:05.005", "2024-01-02 03:04:05.008", "DATETIME", true},
      {"2024-01-02 03:04:05.009", "2024-01-02 03:04:05.01", "DATETIME", true},
      {"2024-12-31 23:59:59.999", "2025-01-01", "DATETIME", true},
      {"2024-12-31 23:59:59.998", "2025-01-01", "DATETIME", false},
      {"2024-01-02 03:04:29.998", "2024-01-02 03:04:00", "SMALLDATETIME", true},
      {"2024-01-02 03:04:29.999", "2024-01-02 03:05:00", "SMALLDATETIME", true},
      {"2024-01-02 03:04:29.999", "2024-01-02 03:04:00", "SMALLDATETIME", false},
      {"2024-01-02 03:04:05.001", "2024-01-02 03:04:05", "DATETIME2", false},
      {"03:04:05.0000000", "03:04:05", "TIME", true},
      {"03:04:05.0000001", "03:04:05", "TIME", false},
  };
  for (const auto& [a, b, type, one] : rows)
    EXPECT_EQ(ConvertedValueForm(ss, a, type) == ConvertedValueForm(ss, b, type), one)
        << a << " / " << b << " -> " << type << ": " << Text(ConvertedValueForm(ss, a, type));
}

// Trailing blanks part no two texts in a fixed-length text (padded) nor on SQL Server, whose
// comparison passes over them; in Oracle's VARCHAR2 they do. Leading blanks always part them.
TEST(ScriptConversions, TextsThatDifferInTrailingBlanksAreOneValueWhereTheServerPads) {
  const std::tuple<TDBSystem, const char*, const char*, const char*, bool> rows[] = {
      {TDBSystem::kOracle, "a", "a  ", "CHAR(10)", true},
      {TDBSystem::kOracle, "a", "a  ", "NCHAR(10)", true},
      {TDBSystem::kOracle, "a", "a  ", "VARCHAR2(10)", false},
      {TDBSystem::kOracle, "a", " a", "CHAR(10)", false},
      {TDBSystem::kMSSQL, "a", "a  ", "VARCHAR(10)", true},
      {TDBSystem::kMSSQL, "a", "a  ", "NCHAR(10)", true},
      {TDBSystem::kMSSQL, "a", " a", "NVARCHAR(10)", false},
  };
  for (const auto& [system, a, b, type, one] : rows)
    EXPECT_EQ(ConvertedValueForm(system, a, type) == ConvertedValueForm(system, b, type), one)
        << "'" << a << "' / '" << b << "' -> " << type;
}

// sp_rename's new name is a sysname: a literal without N is first turned into the database's
// code page, where a letter it lacks becomes "?", so a name beyond ASCII goes as a Unicode
// literal, as the object's name already does. The controls: ASCII names, which any code page holds.
TEST(ScriptConversions, SpRenameGivesANameBeyondAsciiAsAUnicodeLiteral) {
  const auto bracketed = [](const std::string& n) { return dac::QuoteSqlName(n, dac::NameQuote::kBrackets); };
  const struct {
    const char* table;
    const char* column;
    const char* expected;
  } rows[] = {
      {"T", "L", "EXEC sp_rename 'T._TMP_L_', 'L', 'COLUMN'"},                          // control
      {"T.X", "L", "EXEC sp_rename N'[T.X].[_TMP_L_]', 'L', 'COLUMN'"},                 // control
      {"T", "L\xC3\x84NGE", "EXEC sp_rename N'[T].[_TMP_L\xC3\x84NGE_]', N'L\xC3\x84NGE', 'COLUMN'"},
      {"T", "\xD0\x94\xD0\x9B\xD0\x98\xD0\x9D\xD0\x90",
       "EXEC sp_rename N'[T].[_TMP_\xD0\x94\xD0\x9B\xD0\x98\xD0\x9D\xD0\x90_]', N'\xD0\x94\xD0\x9B\xD0\x98\xD0\x9D\xD0\x90', 'COLUMN'"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.table) + " " + r.column);
    EXPECT_EQ(MSSQLColumnMoveStatements(r.table, r.column, "NTEXT", false, bracketed).back(), r.expected);
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// SQL Server names a column in any case of its letters, beyond ASCII too. Controls: ASCII names,
// another column.
TEST(GeneratedColumns, AnExpressionNamesAColumnInAnyCase) {
  const struct {
    const char *expression, *column;
    bool named;
  } rows[] = {
    {"([menge]*(2))", "MENGE", true},  // control
    {"(len([\xC3\xA4nderung]))", "\xC3\x84NDERUNG", true},
    {"(len([\xC3\x84NDERUNG]))", "\xC3\xA4nderung", true},
    {"(len([\xC3\xA4nderung]))", "ANDERUNG", false},  // control
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expression);
    EXPECT_EQ(ExpressionNamesColumn(row.expression, row.column, false), row.named);
    EXPECT_EQ(ComputesOverLargeType(row.expression, row.column, false, "NTEXT"), row.named);
  }
}

}  // namespace
}  // namespace lorvik
