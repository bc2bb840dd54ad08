#include "db/sql_dialect.h"

#include <gtest/gtest.h>

#include "db/db_dialect.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "platform/dac/error.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

using enum dac::TFDDataType;

struct DialectTypeCase {
  TDBSystem sys;
  int dt, size, prec, scale;
  bool unicode, long_mode, identity;
  int long_len;
  bool exact;
  const char* want;
};

TEST(SqlDialect, FieldTypeNamesPerSystem) {
  const DialectTypeCase cases[] = {
      // SQL Server strings
      {TDBSystem::kMSSQL, dtWideString, 50, 0, 0, true, false, false, 0, true, "NVARCHAR(50)"},
      {TDBSystem::kMSSQL, dtWideString, 50, 0, 0, true, true, false, 50, true, "NVARCHAR(4000)"},
      {TDBSystem::kMSSQL, dtWideString, 50, 0, 0, true, true, false, 5000, true, "NVARCHAR(MAX)"},
      {TDBSystem::kMSSQL, dtAnsiString, 50, 0, 0, false, true, false, 50, true, "VARCHAR(8000)"},
      {TDBSystem::kMSSQL, dtMemo, 0, 0, 0, false, true, false, 2147483647, true, "VARCHAR(MAX)"},
      {TDBSystem::kMSSQL, dtWideMemo, 0, 0, 0, true, true, false, -1, true, "NVARCHAR(2000)"},
      {TDBSystem::kMSSQL, dtMemo, 0, 0, 0, false, true, false, -1, true, "VARCHAR(1000)"},
      {TDBSystem::kMSSQL, dtWideString, 0, 0, 0, true, false, false, 0, true, "NVARCHAR(MAX)"},
      {TDBSystem::kMSSQL, dtAnsiString, 0, 0, 0, false, false, false, 0, true, "VARCHAR(MAX)"},
      // Access strings
      {TDBSystem::kAccess, dtWideString, 50, 0, 0, true, false, false, 0, true, "VARCHAR(50)"},
      {TDBSystem::kAccess, dtMemo, 0, 0, 0, false, true, false, 2147483647, true, "TEXT"},
      {TDBSystem::kAccess, dtMemo, 0, 0, 0, false, true, false, 2147483647, false, "VARCHAR(MAX)"},
      {TDBSystem::kAccess, dtAnsiString, 0, 0, 0, false, false, false, 0, true, "TEXT"},
      // integers and decimals
      {TDBSystem::kMSSQL, dtInt32, 0, 0, 0, false, false, true, 0, true, "INT IDENTITY(1,1) NOT NULL"},
      {TDBSystem::kMSSQL, dtInt32, 0, 0, 0, false, false, false, 0, false, "Int32"},
      {TDBSystem::kAccess, dtInt16, 0, 0, 0, false, false, false, 0, true, "SMALLINT"},
      {TDBSystem::kAccess, dtByte, 0, 0, 0, false, false, false, 0, false, "Byte"},
      {TDBSystem::kMSSQL, dtBCD, 0, 18, 4, false, false, false, 0, true, "DECIMAL(18, 4)"},
      {TDBSystem::kMSSQL, dtFmtBCD, 0, 10, 0, false, false, true, 0, true, "DECIMAL(10, 0) IDENTITY(1,1) NOT NULL"},
      {TDBSystem::kAccess, dtBCD, 0, 18, 4, false, false, false, 0, true, "FLOAT"},
      {TDBSystem::kAccess, dtBCD, 0, 5, 0, false, false, false, 0, false, "Int16"},
      {TDBSystem::kMSSQL, dtDouble, 0, 0, 0, false, false, false, 0, true, "FLOAT"},
      {TDBSystem::kMSSQL, dtDateTimeStamp, 0, 0, 0, false, false, false, 0, true, "DATETIME"},
      // binaries and GUIDs
      {TDBSystem::kMSSQL, dtBlob, 16, 0, 0, false, false, false, 0, true, "UNIQUEIDENTIFIER"},
      {TDBSystem::kMSSQL, dtBlob, 100, 0, 0, false, false, false, 0, true, "VARBINARY(100)"},
      {TDBSystem::kMSSQL, dtBlob, 0, 0, 0, false, false, false, 0, true, "VARBINARY(MAX)"},
      {TDBSystem::kAccess, dtBlob, 100, 0, 0, false, false, false, 0, true, "IMAGE"},
      {TDBSystem::kAccess, dtGUID, 0, 0, 0, false, false, false, 0, true, "UNIQUEIDENTIFIER"},
      // Oracle
      {TDBSystem::kOracle, dtInt32, 0, 0, 0, false, false, false, 0, true, "NUMBER(10, 0)"},
      {TDBSystem::kOracle, dtInt64, 0, 0, 0, false, false, false, 0, true, "NUMBER(19, 0)"},
      {TDBSystem::kOracle, dtInt16, 0, 4, 0, false, false, false, 0, true, "NUMBER(4, 0)"},
      {TDBSystem::kOracle, dtBoolean, 0, 0, 0, false, false, false, 0, true, "NUMBER(1, 0)"},
      {TDBSystem::kOracle, dtInt64, 0, 0, 0, false, false, false, 0, false, "Int32"},
      {TDBSystem::kOracle, dtBCD, 0, 12, 3, false, false, false, 0, true, "NUMBER(12, 3)"},
      {TDBSystem::kOracle, dtExtended, 0, 0, 0, false, false, false, 0, true, "FLOAT"},
      {TDBSystem::kOracle, dtDateTime, 0, 0, 0, false, false, false, 0, true, "DATE"},
      {TDBSystem::kOracle, dtBlob, 16, 0, 0, false, false, false, 0, true, "RAW(16)"},
      {TDBSystem::kOracle, dtBlob, 0, 0, 0, false, false, false, 0, true, "BLOB"},
      {TDBSystem::kOracle, dtGUID, 0, 0, 0, false, false, false, 0, true, "RAW(16)"},
      {TDBSystem::kOracle, dtWideString, 40, 0, 0, true, false, false, 0, true, "NVARCHAR2(40)"},
      {TDBSystem::kOracle, dtAnsiString, 0, 0, 0, false, false, false, 0, true, "CLOB"},
      {TDBSystem::kOracle, dtWideMemo, 0, 0, 0, true, true, false, 2147483647, true, "NCLOB"},
      {TDBSystem::kOracle, dtMemo, 0, 0, 0, false, true, false, 100, true, "VARCHAR2(4000)"},
      {TDBSystem::kOracle, dtWideMemo, 0, 0, 0, true, true, false, 100, true, "NVARCHAR2(2000)"},
      // no text
      {TDBSystem::kPostgres, dtInt32, 0, 0, 0, false, false, false, 0, true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetSQLFieldTypeName(c.sys, c.dt, c.size, c.prec, c.scale, c.unicode, c.long_mode,
                                  c.identity, c.long_len, c.exact),
              c.want)
        << "system " << static_cast<int>(c.sys) << " type " << c.dt << " size " << c.size;
  }
}

// The types the texts above do not name take the type creation gives the server's version.
TEST(SqlDialect, OtherTypesAreThoseCreationGivesTheVersion) {
  constexpr uint64_t kMSSQL8 = 800000000, kMSSQL15 = 1500000000;
  constexpr uint64_t kOra9 = 902000000, kOra11 = 1102000400, kOra19 = 1900000000;
  const struct {
    TDBSystem sys;
    uint64_t version;
    dac::TFDDataType dt;
    int prec, scale;
    const char* want;
  } cases[] = {
      {TDBSystem::kMSSQL, kMSSQL8, dtCurrency, 0, 0, "MONEY"},
      {TDBSystem::kMSSQL, kMSSQL15, dtCurrency, 0, 0, "MONEY"},
      {TDBSystem::kMSSQL, kMSSQL8, dtExtended, 0, 0, "FLOAT"},
      {TDBSystem::kMSSQL, kMSSQL15, dtExtended, 0, 0, "FLOAT"},
      {TDBSystem::kAccess, 0, dtCurrency, 0, 0, "MONEY"},
      {TDBSystem::kAccess, 0, dtExtended, 0, 0, "FLOAT"},
      {TDBSystem::kOracle, kOra11, dtCurrency, 0, 0, "NUMBER(18, 4)"},
      {TDBSystem::kOracle, kOra19, dtCurrency, 10, 2, "NUMBER(10, 2)"},
      {TDBSystem::kOracle, kOra9, dtExtended, 0, 0, "NUMBER(*, 16)"},
      {TDBSystem::kOracle, kOra11, dtExtended, 0, 0, "FLOAT"},
      {TDBSystem::kOracle, kOra19, dtExtended, 0, 0, "FLOAT"},
      {TDBSystem::kOracle, kOra19, dtXML, 0, 0, "NCLOB"},
      {TDBSystem::kOracle, kOra19, dtHBFile, 0, 0, "BLOB"},
      {TDBSystem::kOracle, kOra19, dtTimeIntervalYM, 0, 0, "INTERVAL YEAR TO MONTH"},
      // controls: a type the texts name keeps its text
      {TDBSystem::kMSSQL, kMSSQL8, dtDouble, 0, 0, "FLOAT"},
      {TDBSystem::kOracle, kOra9, dtDouble, 0, 0, "FLOAT"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetSQLFieldTypeName(c.sys, c.dt, 0, c.prec, c.scale, false, false, false, 0, true, c.version), c.want)
        << DialectOf(c.sys).display_name << " " << c.version << " type " << static_cast<int>(c.dt);
}

// A DDL type never comes out empty: a type no text names is refused with its reason; the display
// text comparisons use stays empty for it.
TEST(SqlDialect, ATypeWithoutTextIsRefusedNeverEmpty) {
  for (const TDBSystem sys : {TDBSystem::kAccess, TDBSystem::kMSSQL, TDBSystem::kOracle}) {
    for (const uint64_t version : {uint64_t{800000000}, uint64_t{1900000000}}) {
      for (int dt = 0; dt <= static_cast<int>(dtObject); ++dt) {
        try {
          EXPECT_NE(GetSQLFieldTypeName(sys, dt, 20, 10, 2, false, false, false, 0, true, version), "")
              << DialectOf(sys).display_name << " type " << dt;
        } catch (const dac::DacError& e) {
          EXPECT_EQ(std::string(e.what()), "no column type for data type " + std::to_string(dt) + " on " +
                                               std::string(DialectOf(sys).display_name));
          EXPECT_EQ(GetSQLFieldTypeName(sys, dt, 20, 10, 2, false, false, false, 0, false, version), "");
        }
      }
    }
  }
  EXPECT_THROW((void)GetSQLFieldTypeName(TDBSystem::kMSSQL, dtObject, 0, 0, 0, false, false, false, 0, true),
               dac::DacError);
  EXPECT_THROW((void)GetSQLFieldTypeName(TDBSystem::kOracle, dtRowRef, 0, 0, 0, false, false, false, 0, true),
               dac::DacError);
}

TEST(SqlDialect, KFieldTypes) {
  struct {
    int dt, size, prec, code, bytes;
  } cases[] = {{dtBoolean, 0, 0, 10, 1},   {dtByte, 0, 0, 9, 1},      {dtUInt16, 0, 0, 1, 2},
               {dtInt64, 0, 0, 3, 4},      {dtSingle, 0, 0, 12, 4},   {dtExtended, 0, 0, 13, 8},
               {dtBCD, 0, 3, 9, 1},        {dtBCD, 0, 5, 1, 2},       {dtCurrency, 0, 0, 3, 4},
               {dtTime, 0, 0, 21, 8},      {dtAnsiString, 255, 0, 16, 256},
               {dtWideString, 256, 0, 23, 0}, {dtWideString, 0, 0, 23, 0},
               {dtByteString, 16, 0, 30, 16}, {dtByteString, 8, 0, 22, 0},
               {dtGUID, 0, 0, 30, 16},     {dtBlob, 16, 0, 22, 0},    {dtMemo, 0, 0, 0, 0},
               {77, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    int bytes = -5;
    EXPECT_EQ(DataTypeToKFieldType(c.dt, c.size, c.prec, bytes), c.code) << c.dt;
    EXPECT_EQ(bytes, c.bytes) << c.dt;
  }
}

TEST(SqlDialect, MakeSQLIdentifier) {
  EXPECT_EQ(MakeSQLIdentifier("  Prüf größe ä Ö  ", false), "PrUEf_grOESSe_AE_OE");
  EXPECT_EQ(MakeSQLIdentifier("abc", true), "[abc]");
  EXPECT_EQ(MakeSQLIdentifier("a]b", true), "[a]]b]");
  // cut to 30 characters before the brackets
  EXPECT_EQ(MakeSQLIdentifier(std::string(40, 'x'), true), "[" + std::string(30, 'x') + "]");
  EXPECT_EQ(MakeSQLIdentifier(std::string(29, 'x') + "ü", false), std::string(29, 'x') + "U");
  // Whole characters are counted and kept: the result has no more bytes than the trimmed text,
  // so a source name within Oracle's 30 bytes gives one within them too.
  EXPECT_EQ(MakeSQLIdentifier(std::string(28, 'x') + "é\xF0\x90\x90\x80z", false), std::string(28, 'x') + "é\xF0\x90\x90\x80");
}

// A source column's name in the database: folded as MakeSQLIdentifier folds, kept whole within
// 30 characters (30 bytes on Oracle before 12.2), else cut between characters and tagged, so two
// names that share their start stay apart. The controls: names at the limit stay as they are.
TEST(SqlDialect, ColumnNameFromSourceCutsWholeCharactersWithinTheServersLimit) {
  std::string cyr15, cyr20;  // 30 and 40 bytes
  for (int i = 0; i < 15; ++i) cyr15 += "\xD0\x94";
  cyr20 = cyr15 + "\xD0\x94\xD0\x94\xD0\x94\xD0\x94\xD0\x95";
  const uint64_t ora11 = 1102000400, ora19 = 1900000000;
  const struct {
    TDBSystem system;
    uint64_t version;
    std::string name, want;
  } cases[] = {
      {TDBSystem::kOracle, ora11, " \xC3\x84nderung x ", "AEnderung_x"},
      {TDBSystem::kOracle, ora11, cyr15, cyr15},
      {TDBSystem::kOracle, ora11, cyr20, cyr15.substr(0, 22) + "_9CB651"},
      {TDBSystem::kOracle, ora19, cyr20, cyr20},
      {TDBSystem::kMSSQL, 0, cyr20, cyr20},
      {TDBSystem::kMSSQL, 0, std::string(30, 'L'), std::string(30, 'L')},
      {TDBSystem::kMSSQL, 0, std::string(31, 'L'), std::string(23, 'L') + "_D5E422"},
      {TDBSystem::kOracle, ora19, std::string(31, 'L'), std::string(23, 'L') + "_D5E422"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(DialectOf(c.system).display_name) + " " + c.name);
    EXPECT_EQ(ColumnNameFromSource(c.name, c.system, c.version), c.want);
  }
  // One name in other capitals is the same column to a case-blind comparison; two names cut
  // alike stay apart.
  for (const auto& [system, version] : {std::pair{TDBSystem::kMSSQL, uint64_t{0}}, {TDBSystem::kOracle, ora11}}) {
    EXPECT_TRUE(os::EqualsFoldCase(ColumnNameFromSource("Kommentar_zur_Messung_des_Wertes", system, version),
                                   ColumnNameFromSource("KOMMENTAR_ZUR_MESSUNG_DES_WERTES", system, version)));
    EXPECT_FALSE(os::EqualsFoldCase(ColumnNameFromSource("Kommentar_zur_Messung_des_Wertes", system, version),
                                    ColumnNameFromSource("KOMMENTAR_ZUR_MESSUNG_DER_WERTE", system, version)));
  }
  EXPECT_NE(ColumnNameFromSource(std::string(31, 'L'), TDBSystem::kMSSQL, 0),
            ColumnNameFromSource(std::string(30, 'L') + "M", TDBSystem::kMSSQL, 0));
  EXPECT_NE(ColumnNameFromSource(cyr20, TDBSystem::kOracle, ora11),
            ColumnNameFromSource(cyr20 + "x", TDBSystem::kOracle, ora11));
}

// A held column under an earlier name is the source column's only where no other source column
// claims it, by its made name or by taking it first; the controls take it.
TEST(SqlDialect, ColumnNamesInHeldTablePairEachHeldColumnOnce) {
  const std::string l30(30, 'L'), l35(35, 'L'), l36(36, 'L');
  const auto made = [](const std::string& n) { return ColumnNameFromSource(n, TDBSystem::kMSSQL, 0); };
  const struct {
    const char* what;
    std::vector<std::string> source, held, want;
  } cases[] = {
      {"earlier name alone (control)", {"K", l35}, {"K", l30}, {"K", l30}},
      {"earlier name is another's made name", {"K", l30, l35}, {"K", l30}, {"K", l30, made(l35)}},
      {"the same, the claimant listed later", {"K", l35, l30}, {"K", l30}, {"K", made(l35), l30}},
      {"two sharing an earlier name: the first takes it", {l35, l36}, {l30}, {l30, made(l36)}},
      {"made name held beside the earlier one", {l35}, {l30, made(l35)}, {made(l35)}},
      {"earlier name held in other capitals (control)", {"a b c"}, {"A B C"}, {"A B C"}},
      {"made name held in other capitals (control)", {"a b"}, {"A_B"}, {"a_b"}},
      {"nothing held", {l35, "x"}, {}, {made(l35), "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ColumnNamesInHeldTable(c.source, c.held, TDBSystem::kMSSQL, 0), c.want);
  }
}

// A source column with two earlier names leaves the one another source column can only be held
// under to that column: each held column goes to a source column of its own. The control: the
// column with two earlier names holds only its second one.
TEST(SqlDialect, ColumnNamesInHeldTableLeaveTheOnlyEarlierNameToItsColumn) {
  const std::string l30(30, 'L');
  const std::string spelled = l30 + " X", longer = l30 + "YYYYY";  // earlier names: {l30, spelled} and {l30}
  const auto made = [](const std::string& n) { return ColumnNameFromSource(n, TDBSystem::kMSSQL, 0); };
  const struct {
    const char* what;
    std::vector<std::string> source, held, want;
  } cases[] = {
      {"only the second earlier name held (control)", {spelled, longer}, {spelled}, {spelled, made(longer)}},
      {"both earlier names held", {spelled, longer}, {l30, spelled}, {spelled, l30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ColumnNamesInHeldTable(c.source, c.held, TDBSystem::kMSSQL, 0), c.want);
  }
}

// The limit each system's names are cut to: a name at the limit stays whole, one unit over it is
// cut to the limit and tagged. SQL Server counts UTF-16 units (two for U+1F600), Oracle bytes by
// version, the others keep every name.
TEST(SqlDialect, ServerObjectNameLimitsPerSystem) {
  std::string faces;  // 62 of U+1F600: 124 units
  for (int i = 0; i < 62; ++i) faces += "\xF0\x9F\x98\x80";
  struct Case {
    TDBSystem system;
    uint64_t version;
    std::string base;  // after "PK_"
    size_t want_bytes;  // 0: kept whole
  };
  const Case cases[] = {
      {TDBSystem::kOracle, 0, std::string(27, 'A'), 0},
      {TDBSystem::kOracle, 0, std::string(28, 'A'), 30},
      {TDBSystem::kOracle, 1201000000, std::string(28, 'A'), 30},
      {TDBSystem::kOracle, 1202000000, std::string(125, 'A'), 0},
      {TDBSystem::kOracle, 1900000000, std::string(126, 'A'), 128},
      {TDBSystem::kMSSQL, 0, std::string(125, 'A'), 0},
      {TDBSystem::kMSSQL, 0, std::string(126, 'A'), 128},
      {TDBSystem::kMSSQL, 0, "A" + faces, 0},
      {TDBSystem::kMSSQL, 0, "AB" + faces, 244},  // 121 units (PK_AB, 58 faces) and the tag
      {TDBSystem::kAccess, 0, std::string(300, 'A'), 0},
      {TDBSystem::kPostgres, 1900000000, std::string(300, 'A'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(DialectOf(c.system).display_name) + " " + std::to_string(c.version) + " " +
                 std::to_string(c.base.size()));
    const std::string made = ServerObjectName(c.system, c.version, "PK_", c.base);
    if (c.want_bytes == 0) {
      EXPECT_EQ(made, "PK_" + c.base);
      continue;
    }
    EXPECT_EQ(made.size(), c.want_bytes) << made;
    EXPECT_EQ(made.rfind("PK_", 0), 0u) << made;
    EXPECT_EQ(made[made.size() - 7], '_') << made;
  }
}

TEST(SqlDialect, TableListAndVersion) {
  TTableName list;
  list.Add("TEIL", "TABLE");
  list.Add("V_X", "VIEW");
  std::string type;
  EXPECT_TRUE(IsInTableNames(&list, "teil"));
  EXPECT_FALSE(IsInTableNames(&list, "MERKMAL"));
  EXPECT_FALSE(IsInTableNames(nullptr, "TEIL"));
  EXPECT_TRUE(TableTypeInList(&list, "v_x", type));
  EXPECT_EQ(type, "VIEW");
  EXPECT_FALSE(TableTypeInList(nullptr, "v_x", type));

  EXPECT_EQ(GetMajorVersionNo("12.2.0.1"), 12);
  EXPECT_EQ(GetMajorVersionNo("15"), 0);
  EXPECT_EQ(GetMajorVersionNo("x.1"), 0);
}

TEST(SqlDialect, UnicodeLiteral) {
  std::string t = "SELECT 'Größe', 'b'";
  UnicodeLiteral(t, TDBSystem::kMSSQL);
  EXPECT_EQ(t, "SELECT N'Größe', 'b'");

  t = "X = 'Grö\\ße'";
  UnicodeLiteral(t, TDBSystem::kOracle);
  EXPECT_EQ(t, "X = UNISTR('Gr\\00F6\\005C\\00DFe')");

  t = "X = 'it''s €'";
  UnicodeLiteral(t, TDBSystem::kOracle);
  EXPECT_EQ(t, "X = UNISTR('it''s \\20AC')");

  for (std::string s : {"X = 'open", "no literal"}) {
    std::string u = s;
    UnicodeLiteral(u, TDBSystem::kMSSQL);
    EXPECT_EQ(u, s);
  }
  t = "'a'";
  UnicodeLiteral(t, TDBSystem::kAccess);
  EXPECT_EQ(t, "'a'");
}

TEST(SqlDialect, ReplaceUCaseByUpper) {
  const std::string sql = "SELECT UCASE(A), ucase(B), UCase (C), LUCASE(D) FROM T";
  for (TDBSystem sys : {TDBSystem::kMSSQL, TDBSystem::kOracle}) {
    std::string t = sql;
    ReplaceUCaseByUpper(t, sys);
    EXPECT_EQ(t, "SELECT UPPER(A), UPPER(B), UCase (C), LUPPER(D) FROM T") << static_cast<int>(sys);
  }
  for (TDBSystem sys : {TDBSystem::kAccess, TDBSystem::kPostgres, TDBSystem::kUnknown}) {
    std::string t = sql;
    ReplaceUCaseByUpper(t, sys);
    EXPECT_EQ(t, sql) << static_cast<int>(sys);
  }
}

TEST(SqlDialect, InTime) {
  struct {
    TDBSystem sys;
    const char* want;
  } cases[] = {
      {TDBSystem::kAccess, "((10000 * DATEPART('H',WVDATZEIT)) + (100 * DATEPART('N',WVDATZEIT)) + "
          "DATEPART('S',WVDATZEIT)) >= 220000 OR ((10000 * DATEPART('H',WVDATZEIT)) + "
          "(100 * DATEPART('N',WVDATZEIT)) + DATEPART('S',WVDATZEIT)) <= 060000"},
      {TDBSystem::kMSSQL, "((10000 * DATEPART(hh,WVDATZEIT)) + (100 * DATEPART(mi,WVDATZEIT)) + "
          "DATEPART(ss,WVDATZEIT)) >= 220000 OR ((10000 * DATEPART(hh,WVDATZEIT)) + "
          "(100 * DATEPART(mi,WVDATZEIT)) + DATEPART(ss,WVDATZEIT)) <= 060000"},
      {TDBSystem::kOracle, "TO_NUMBER(TO_CHAR(WVDATZEIT, 'HH24MISS')) >= 220000 OR "
          "TO_NUMBER(TO_CHAR(WVDATZEIT, 'HH24MISS')) <= 060000"},
      {TDBSystem::kPostgres, ""},
  };
  for (const auto& c : cases) {
    std::string text = "IN_TIME(WVDATZEIT,22:00..06:00) AND X=1", sql;
    bool done = false;
    InTimeToSQL(c.sys, text, done, sql);
    EXPECT_TRUE(done);
    EXPECT_EQ(sql, c.want) << static_cast<int>(c.sys);
    EXPECT_EQ(text, " AND X=1");
  }
  std::string text = "IN_TIME(T,08:00:30..17:00)", sql;
  bool done = false;
  InTimeToSQL(TDBSystem::kOracle, text, done, sql);
  EXPECT_EQ(sql, "TO_NUMBER(TO_CHAR(T, 'HH24MISS')) >= 080030 AND "
                 "TO_NUMBER(TO_CHAR(T, 'HH24MISS')) <= 170000");

  // malformed calls, and values that are no times, change nothing
  for (const char* bad : {"IN_TIME(T,08:00-17:00)", "IN_TIME(T 08:00..17:00", "X IN_TIME(T,1..2)",
                          "IN_TIME(T,08:00..1;DROP)"}) {
    std::string t = bad;
    InTimeToSQL(TDBSystem::kMSSQL, t, done, sql);
    EXPECT_FALSE(done) << bad;
    EXPECT_EQ(t, bad);
    EXPECT_EQ(sql, "");
  }
}

TEST(SqlDialect, DayOfWeek) {
  struct {
    TDBSystem sys;
    int n;
    const char* want;
  } cases[] = {
      {TDBSystem::kAccess, 6, "(DATEPART('w',WVDATZEIT) = 1)"},
      {TDBSystem::kAccess, 0, "(DATEPART('w',WVDATZEIT) = 2)"},
      {TDBSystem::kAccess, 5, "(DATEPART('w',WVDATZEIT) = 7)"},
      {TDBSystem::kMSSQL, 6, "(DATEPART(\"dw\",WVDATZEIT) = 1)"},
      {TDBSystem::kMSSQL, 2, "(DATEPART(\"dw\",WVDATZEIT) = 4)"},
      {TDBSystem::kOracle, 6, "TRUNC(WVDATZEIT, 'DDD') - TRUNC(WVDATZEIT, 'DAY') = 6"},
      {TDBSystem::kPostgres, 1, ""},
  };
  for (const auto& c : cases) {
    std::string text = "DAY_OF_WEEK(WVDATZEIT," + std::to_string(c.n) + ") OR Y", sql;
    bool done = false;
    DayOfWeekToSQL(c.sys, text, done, sql);
    EXPECT_TRUE(done);
    EXPECT_EQ(sql, c.want);
    EXPECT_EQ(text, " OR Y");
  }
  std::string text = "DAY_OF_WEEK(WVDATZEIT,x)", sql;
  bool done = true;
  DayOfWeekToSQL(TDBSystem::kMSSQL, text, done, sql);
  EXPECT_FALSE(done);
  EXPECT_EQ(text, "DAY_OF_WEEK(WVDATZEIT,x)");
}

TEST(SqlDialect, TranslateDateLiterals) {
  const std::string neutral = "WVDATZEIT >= #2021/03/04 05:06:07# AND WVDATZEIT < #2021/03/05 00:00:00#";
  struct {
    TDBSystem sys;
    bool hashes;
    const char* want;
  } cases[] = {
      {TDBSystem::kOracle, false, "WVDATZEIT >= TO_DATE('2021-03-04 05:06:07', 'YYYY-MM-DD HH24:MI:SS') AND "
                 "WVDATZEIT < TO_DATE('2021-03-05 00:00:00', 'YYYY-MM-DD HH24:MI:SS')"},
      {TDBSystem::kMSSQL, false, "WVDATZEIT >= '2021-03-04T05:06:07' AND WVDATZEIT < '2021-03-05T00:00:00'"},
      {TDBSystem::kPostgres, true, "WVDATZEIT >= '2021-03-04 05:06:07' AND WVDATZEIT < '2021-03-05 00:00:00'"},
      {TDBSystem::kAccess, false, "WVDATZEIT >= #2021/03/04 05.06.07# AND WVDATZEIT < #2021/03/05 00.00.00#"},
      {TDBSystem::kAccess, true, "WVDATZEIT >= #2021/03/04 05.06.07# AND WVDATZEIT < #2021/03/05 00.00.00#"},
  };
  for (const auto& c : cases) {
    std::string t = neutral;
    TranslateSQLFunctions(t, c.sys, c.hashes);
    EXPECT_EQ(t, c.want) << static_cast<int>(c.sys);
  }
  // only literals after a date column are touched, unless every literal is asked for
  std::string t = "A = #1# AND ESTARTDAT = #2020/01/02 03:04:05#";
  TranslateSQLFunctions(t, TDBSystem::kMSSQL, false);
  EXPECT_EQ(t, "A = #1# AND ESTARTDAT = '2020-01-02T03:04:05'");
  t = "A = #2020/01/02 03:04:05#";
  TranslateSQLFunctions(t, TDBSystem::kMSSQL, true);
  EXPECT_EQ(t, "A = '2020-01-02T03:04:05'");
  // an unclosed literal leaves the dates as they were
  t = "NVLFUNCTION(A, 0) > 1 AND WVDATZEIT >= #2021/03/04";
  TranslateSQLFunctions(t, TDBSystem::kMSSQL, false);
  EXPECT_EQ(t, "ISNULL(A, 0) > 1 AND WVDATZEIT >= #2021/03/04");
  // a date column without any literal ends the scan
  t = "K0004 IS NULL";
  TranslateSQLFunctions(t, TDBSystem::kOracle, false);
  EXPECT_EQ(t, "K0004 IS NULL");
}

TEST(SqlDialect, TranslateFunctionsAndTimeCalls) {
  std::string t = "NVLFUNCTION(MEOGW, 1E125) > NVLFUNCTION(MEUGW, -1E125) AND "
                  "NVLFUNCTION(X, 1E125) > VALUEREMAINDERFUNCTION";
  TranslateSQLFunctions(t, TDBSystem::kAccess, false);
  EXPECT_EQ(t, "MEOGW > MEUGW AND NVLFUNCTION(X, 1E125) > WVWERT - INT(WVWERT)");

  t = "NVLFUNCTION(MEOGW, 1E125) > 0 AND VALUEREMAINDERFUNCTION = 0";
  TranslateSQLFunctions(t, TDBSystem::kMSSQL, false);
  EXPECT_EQ(t, "ISNULL(MEOGW, 1E125) > 0 AND WVWERT - FLOOR(WVWERT) = 0");
  t = "NVLFUNCTION(MEOGW, 1E125) > 0 AND VALUEREMAINDERFUNCTION = 0";
  TranslateSQLFunctions(t, TDBSystem::kOracle, false);
  EXPECT_EQ(t, "NVL(MEOGW, 1E125) > 0 AND MOD(WVWERT, 1) = 0");

  t = "A=1 AND IN_TIME(WVDATZEIT,06:00..14:00) AND DAY_OF_WEEK(WVDATZEIT,0) AND "
      "WVDATZEIT > #2021/01/01 00:00:00#";
  TranslateSQLFunctions(t, TDBSystem::kOracle, false);
  EXPECT_EQ(t, "A=1 AND TO_NUMBER(TO_CHAR(WVDATZEIT, 'HH24MISS')) >= 060000 AND "
               "TO_NUMBER(TO_CHAR(WVDATZEIT, 'HH24MISS')) <= 140000 AND "
               "TRUNC(WVDATZEIT, 'DDD') - TRUNC(WVDATZEIT, 'DAY') = 0 AND "
               "WVDATZEIT > TO_DATE('2021-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS')");
}

TEST(SqlDialect, OracleGuidLiterals) {
  std::string t = "WV0097 = '{12345678-9ABC-DEF0-1234-56789ABCDEF0}' OR WV0097 = "
                  "'{00000000-0000-0000-0000-000000000001}'";
  TranslateSQLFunctions(t, TDBSystem::kOracle, false);
  EXPECT_EQ(t, "WV0097 = HEXTORAW('123456789ABCDEF0123456789ABCDEF0')  OR WV0097 = "
               "HEXTORAW('00000000000000000000000000000001') ");
  std::string other = "WV0097 = '{12345678-9ABC-DEF0-1234-56789ABCDEF0}'";
  std::string same = other;
  TranslateSQLFunctions(same, TDBSystem::kMSSQL, false);
  EXPECT_EQ(same, other);
}

TEST(SqlDialect, DateTimeTexts) {
  EXPECT_EQ(TimeText(5, 6, 7), "05:06:07");
  struct {
    int year;
    int want_year;
    const char* want;
  } cases[] = {{99, 1999, "1999/03/04 05:06:07"},
               {80, 1980, "1980/03/04 05:06:07"},
               {79, 2079, "2079/03/04 05:06:07"},
               {5, 2005, "2005/03/04 05:06:07"},
               {2021, 2021, "2021/03/04 05:06:07"}};
  for (auto c : cases) {
    int y = c.year;
    EXPECT_EQ(EncodeSQLDateTimeStr(y, 3, 4, 5, 6, 7), c.want);
    EXPECT_EQ(y, c.want_year);
  }
}

TEST(TableNames, IndexOfAndAddStrings) {
  TTableName list;
  EXPECT_EQ(list.IndexOf("teil"), -1);
  list.Add("MERKMAL", "TABLE");
  list.Add("TEIL", "TABLE");
  list.Add("", "VIEW");
  EXPECT_EQ(list.IndexOf("teil"), 1);
  EXPECT_EQ(list.IndexOf(""), 2);
  EXPECT_EQ(list.IndexOf("WERTEVAR"), -1);

  TTableName copy;
  copy.Add("X", "LINK");
  copy.AddStrings(list);
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy[1].Entry(), "MERKMAL");
  EXPECT_EQ(copy[2].Entry(), "TEIL");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(copy[i].TableType(), "");
  copy.AddStrings(copy);
  EXPECT_EQ(copy.Count(), 8);
  copy.Delete(0);
  EXPECT_EQ(copy[0].Entry(), "MERKMAL");
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

TEST(SqlDialect, SystemFromConnectionString) {
  struct {
    const char* conn;
    TDBSystem sys;
    const char* schema;
    const char* user = "";
  } cases[] = {
      {"DriverID=MSSQL;Server=s;Schema=dbo;User_Name=u", TDBSystem::kMSSQL, "dbo"},
      {"DriverID=Ora;Database=orcl;User_Name=SCOTT", TDBSystem::kOracle, "SCOTT"},
      // Oracle holds the schema of a bare login in upper case, every letter; a quoted one as written.
      {"DriverID=Ora;Database=orcl;User_Name=scott", TDBSystem::kOracle, "SCOTT"},
      {"DriverID=Ora;Database=orcl;User_Name=m\xC3\xBCller", TDBSystem::kOracle, "M\xC3\x9CLLER"},
      {"DriverID=Ora;Database=orcl;User_Name='\"scott\"'", TDBSystem::kOracle, "scott"},
      {"DriverID=MSSQL;Server=s;Schema=Dbo", TDBSystem::kMSSQL, "Dbo"},
      // The driver logs in as a UID among its options: that login owns the schema.
      {"DriverID=Ora;Database=orcl;User_Name=SCOTT;ODBCAdvanced=\"UID=qs;PWD=x\"", TDBSystem::kOracle, "QS"},
      {"DriverID=Ora;Database=orcl;User_Name=SCOTT;ODBCAdvanced={DBQ=orcl;uid=hr}", TDBSystem::kOracle, "HR"},
      {"DriverID=Ora;Database=orcl;User_Name=scott;ODBCAdvanced=\"DBQ=orcl\"", TDBSystem::kOracle, "SCOTT"},
      {"drivErid=msacc;Database=/x.mdb;User_Name=admin", TDBSystem::kAccess, "", "admin"},
      {"DriverID=MSAcc;Database=/x.mdb;User_Name=admin;ODBCAdvanced=\"UID=u\"", TDBSystem::kAccess, "", "admin"},
      {"DriverID=MSAcc;Database=/x.mdb;ODBCDriver=X;User_Name=admin;ODBCAdvanced=\"UID=u\"", TDBSystem::kAccess, "",
       "u"},
      {"DriverID=PG;MetaCurSchema=public", TDBSystem::kPostgres, "public"},
      {"DriverID=DB2;Schema=x", TDBSystem::kUnknown, ""},
      {"Server=x", TDBSystem::kUnknown, ""},
  };
  for (const auto& c : cases) {
    TDBSystem sys = TDBSystem::kOracle;
    bool ms = true;
    std::string schema = "old", user;
    GetDBTypeFromConnectionString(c.conn, sys, ms, schema, &user);
    EXPECT_PRED2(dac::IsSystem, sys, c.sys) << c.conn;
    EXPECT_EQ(schema, c.schema) << c.conn;
    EXPECT_FALSE(ms);
    EXPECT_EQ(user, c.user) << c.conn;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

TEST(SqlDialect, GuidLiteralsAndLayout) {
  os::Guid g{};
  ASSERT_TRUE(os::TryStringToGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}", g));
  EXPECT_EQ(GUIDToSQLLiteral(g, TDBSystem::kMSSQL), "'{00112233-4455-6677-8899-AABBCCDDEEFF}'");
  EXPECT_EQ(GUIDToSQLLiteral(g, TDBSystem::kOracle), "'00112233445566778899AABBCCDDEEFF'");
  EXPECT_EQ(GUIDToSQLValue(g, TDBSystem::kOracle, true), "HEXTORAW('00112233445566778899AABBCCDDEEFF')");
  EXPECT_EQ(GUIDToSQLValue(g, TDBSystem::kAccess, true), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
  EXPECT_EQ(GUIDToSQLValue(g, TDBSystem::kMSSQL, true), "'{00112233-4455-6677-8899-AABBCCDDEEFF}'");
  EXPECT_EQ(GUIDToSQLValue(g, TDBSystem::kAccess, false), "'{00112233-4455-6677-8899-AABBCCDDEEFF}'");

  std::vector<uint8_t> bytes = GUIDToVarBytes(g);
  std::vector<uint8_t> want = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(bytes, want);
  os::Guid back{};
  ASSERT_TRUE(VarBytesToGUID(bytes, back));
  EXPECT_EQ(back, g);
  bytes.pop_back();
  EXPECT_FALSE(VarBytesToGUID(bytes, back));
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Oracle's dictionary compares owners exactly: the session's schema, read from a login typed in
// any case, is the one it holds, so the session's tables are listed. The control: the login in
// upper case.
TEST(SqlDialect, OracleSessionListsItsTablesForALoginInAnyCase) {
  dac::TestServer server("Ora", "version 19.0.0.0.0\nCREATE TABLE TEIL (TETEIL NUMBER(10))\n");
  server.Install();
  for (const char* login : {"QS", "qs", "Qs"}) {
    const std::string conn = std::string("DriverID=Ora;Server=test;User_Name=") + login + ";Password=x";
    TDBSystem sys = TDBSystem::kUnknown;
    bool ms = false;
    std::string schema;
    GetDBTypeFromConnectionString(conn, sys, ms, schema, nullptr);
    TTableName tables;
    GetLORVIKTableNames(conn, sys, tables, false, schema, 0);
    EXPECT_EQ(tables.Count(), 1) << login;
  }
}

}  // namespace
}  // namespace lorvik
