#include "db/ddl_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "db/ddl_access.h"
#include "db/ddl_mssql.h"
#include "db/ddl_oracle.h"
#include "platform/dac/error.h"
#include "platform/os/codepage.h"

namespace lorvik {
namespace {

using Statements = std::vector<std::string>;

const uint64_t kOra11 = VersionNumber(11, 2, 0, 4);
const uint64_t kOracle12 = VersionNumber(12, 1, 0, 2);
const uint64_t kSql2005 = VersionNumber(9);
const uint64_t kSql2008 = VersionNumber(10, 50);

// A generator of one system over a table, as table creation sets it up.
struct Dialect {
  Dialect(const char* driver, uint64_t version, TableDefinition def)
      : meta(CreateConnectionMetadata(dac::DatabaseSystemOf(driver), version, version)),
        gen(CreateCommandGenerator(*meta)),
        table(BuildTableDescription(def)) {
    table.source_name = def.name;
    gen->SetTable(&table);
    gen->SetFormatOptions(def.format);
    gen->SetUpdateOptions(def.update);
    gen->SetGenOptions(goBeautify | goSkipUnsupTypes);
  }
  TFDPhysOraCommandGenerator& Ora() { return dynamic_cast<TFDPhysOraCommandGenerator&>(*gen); }

  std::unique_ptr<TFDPhysConnectionMetadata> meta;
  std::unique_ptr<TFDPhysCommandGenerator> gen;
  DdlTable table;
};

TableDefinition CacheRawData() {
  TableDefinition def;
  def.name = "CACHE_RAWDATA";
  def.fields = {{.name = "CA_KEY", .type = ftFixedWideChar, .size = 100, .required = true},
                {.name = "CA_EXPIRES", .type = ftTimeStamp},
                {.name = "CA_VALUE", .type = ftBlob}};
  def.indexes = {{.name = "PK_CACHE_RAWDATA", .fields = "CA_KEY", .options = ixPrimary | ixUnique}};
  def.format.max_bcd_scale = 0;
  return def;
}

// TEIL with a required identity column, a name column and a secondary index.
TableDefinition TeilDef(const std::string& generator = "TEIL_TETEIL_SEQ") {
  TableDefinition def;
  def.name = "TEIL";
  def.fields = {{.name = "TETEIL", .type = ftAutoInc, .required = true},
                {.name = "TENAME", .type = ftWideString, .size = 80, .required = true}};
  def.indexes = {{.name = "PK_TEIL", .fields = "TETEIL", .options = ixPrimary},
                 {.name = "TEIL_NAME", .fields = "TENAME"}};
  def.update.generator_name = generator;
  def.format.max_bcd_scale = 0;
  return def;
}

TEST(DdlGeneratorTest, SizeClause) {
  struct Case {
    int size, precision, scale, default_precision, default_scale;
    const char* expected;
  } cases[] = {
      {50, 0, 0, 0, 0, "(50)"},     {0, 10, 0, 18, 0, "(10)"},   {0, 38, 15, 0, 0, "(38, 15)"},
      {0, 0, 0, 18, 4, "(18, 4)"},  {0, 0, 0, 18, 0, "(18)"},    {0, 0, 2, 0, 0, "(*, 2)"},
      {0, 10, 0, 18, 4, "(10, 4)"}, {0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFDPhysCommandGenerator::SizeClause(c.size, c.precision, c.scale,
                                                  c.default_precision, c.default_scale),
              c.expected)
        << c.size << " " << c.precision << " " << c.scale;
  }
}

TEST(DdlGeneratorTest, CacheRawDataOnAccessHasKeyButNoIndex) {
  Dialect d("MSAcc", 0, CacheRawData());
  EXPECT_EQ(d.gen->BuildCreateStatements(kAllCreateTableParts),
            (Statements{"CREATE TABLE CACHE_RAWDATA (\r\n"
                        "  CA_KEY CHAR(100) NOT NULL,\r\n"
                        "  CA_EXPIRES DATETIME,\r\n"
                        "  CA_VALUE IMAGE\r\n"
                        ")",
                        "ALTER TABLE CACHE_RAWDATA ADD CONSTRAINT [PK_CACHE_RAWDATA] PRIMARY KEY "
                        "(CA_KEY)"}));
}

TEST(DdlGeneratorTest, AccessReservedAndOddNamesAreBracketed) {
  TableDefinition def;
  def.name = "Teil";
  def.fields = {{.name = "PASSWORD", .type = ftWideString, .size = 50, .required = true},
                {.name = "GUID", .type = ftGuid},
                {.name = "NR#", .type = ftInteger},
                {.name = "1ST", .type = ftSmallint}};
  def.indexes = {{.name = "X", .fields = "PASSWORD", .options = ixPrimary},
                 {.name = "ViewIdx", .fields = "GUID;NR#"}};
  Dialect d("MSAcc", 0, def);
  EXPECT_EQ(d.gen->BuildCreateStatements(kAllCreateTableParts),
            (Statements{"CREATE TABLE TEIL (\r\n"
                        "  [PASSWORD] TEXT NOT NULL,\r\n"
                        "  [GUID] UNIQUEIDENTIFIER,\r\n"
                        "  [NR#] INTEGER,\r\n"
                        "  [1ST] SMALLINT\r\n"
                        ")",
                        "ALTER TABLE TEIL ADD CONSTRAINT [PK_TEIL] PRIMARY KEY ([PASSWORD])",
                        "CREATE INDEX [I_TEIL] ON TEIL ([GUID], [NR#])"}));
  EXPECT_EQ(d.gen->BuildInsertStatement().sql,
            "INSERT INTO TEIL\r\n([PASSWORD], [GUID], [NR#], [1ST])\r\n"
            "VALUES (:NEW_PASSWORD, :NEW_GUID, :NEW_NR#, :NEW_1ST)");
}

struct TypeCase {
  dac::TFDDataType type;
  dac::TFDDataAttributes extra;
  int size, precision, scale;
  uint64_t version;
  const char* expected;
};

void CheckTypes(const char* driver, const TypeCase* begin, const TypeCase* end,
                int max_bcd_scale = 0) {
  for (const TypeCase* c = begin; c != end; ++c) {
    TableDefinition def;
    def.name = "T";
    def.format.max_bcd_scale = max_bcd_scale;
    Dialect d(driver, c->version, def);
    DdlColumn col;
    col.name = "C";
    col.data_type = c->type;
    col.attributes |= c->extra;
    col.size = c->size;
    col.precision = c->precision;
    col.scale = c->scale;
    col.default_expression = "A+B";
    EXPECT_EQ(d.gen->ColumnTypeText(col), c->expected)
        << driver << " type " << c->type << " size " << c->size << " v " << c->version;
  }
}

TEST(DdlGeneratorTest, AccessColumnTypes) {
  const TypeCase cases[] = {
      {dac::dtInt64, dac::caAutoInc, 0, 0, 0, 0, "COUNTER"},
      {dac::dtInt64, 0, 0, 0, 0, 0, "DECIMAL"},
      {dac::dtByte, 0, 0, 0, 0, 0, "TINYINT"},
      {dac::dtUInt16, 0, 0, 0, 0, 0, "INTEGER"},
      {dac::dtWideString, dac::caFixedLen, 100, 0, 0, 0, "CHAR(100)"},
      {dac::dtAnsiString, dac::caFixedLen, 256, 0, 0, 0, "TEXT"},
      {dac::dtWideString, 0, 50, 0, 0, 0, "TEXT"},
      {dac::dtFmtBCD, 0, 0, 38, 15, 0, "DECIMAL(28, 15)"},
      {dac::dtBCD, 0, 0, 38, 30, 0, "DECIMAL(28, 28)"},
      {dac::dtBCD, 0, 0, 10, 0, 0, "DECIMAL(10)"},
      {dac::dtByteString, 0, 16, 0, 0, 0, "BINARY(16)"},
      {dac::dtWideMemo, 0, 0, 0, 0, 0, "TEXT"},
      {dac::dtGUID, 0, 0, 0, 0, 0, "UNIQUEIDENTIFIER"},
      {dac::dtTimeIntervalDS, 0, 0, 0, 0, 0, ""},
  };
  CheckTypes("MSAcc", std::begin(cases), std::end(cases));
  // The default scale is what separates DECIMAL(10) from DECIMAL(10, 4).
  const TypeCase scale4[] = {{dac::dtBCD, 0, 0, 10, 0, 0, "DECIMAL(10, 4)"}};
  CheckTypes("MSAcc", std::begin(scale4), std::end(scale4), 4);
}

TEST(DdlGeneratorTest, SQLServerColumnTypesByVersion) {
  const uint64_t v8 = VersionNumber(8);
  const TypeCase cases[] = {
      {dac::dtInt32, dac::caAutoInc, 0, 0, 0, kSql2005, "INT IDENTITY(1,1)"},
      {dac::dtInt32, dac::caExpr | dac::caAutoInc, 0, 0, 0, kSql2005, " AS A+B"},
      {dac::dtAnsiString, dac::caFixedLen, 10, 0, 0, kSql2005, "CHAR(10)"},
      {dac::dtAnsiString, 0, 10, 0, 0, kSql2005, "VARCHAR(10)"},
      {dac::dtWideString, dac::caFixedLen, 10, 0, 0, kSql2005, "NCHAR(10)"},
      {dac::dtWideString, 0, 10, 0, 0, kSql2005, "NVARCHAR(10)"},
      {dac::dtMemo, 0, 0, 0, 0, v8, "TEXT"},
      {dac::dtMemo, 0, 0, 0, 0, kSql2005, "VARCHAR(MAX)"},
      {dac::dtWideMemo, 0, 0, 0, 0, v8, "NTEXT"},
      {dac::dtWideMemo, 0, 0, 0, 0, kSql2005, "NVARCHAR(MAX)"},
      {dac::dtBlob, 0, 0, 0, 0, v8, "IMAGE"},
      {dac::dtBlob, 0, 0, 0, 0, kSql2005, "VARBINARY(MAX)"},
      {dac::dtHBFile, 0, 0, 0, 0, kSql2005, "VARBINARY(MAX) FILESTREAM"},
      {dac::dtDate, 0, 0, 0, 0, kSql2005, "DATETIME"},
      {dac::dtDate, 0, 0, 0, 0, kSql2008, "DATE"},
      {dac::dtTime, 0, 0, 0, 0, kSql2005, "DATETIME"},
      {dac::dtTime, 0, 0, 0, 0, kSql2008, "TIME"},
      {dac::dtXML, 0, 0, 0, 0, v8, "NTEXT"},
      {dac::dtFmtBCD, 0, 0, 18, 4, kSql2005, "DECIMAL(18, 4)"},
      {dac::dtUInt32, 0, 0, 0, 0, kSql2005, "BIGINT"},
      {dac::dtTimeIntervalYM, 0, 0, 0, 0, kSql2005, ""},
  };
  CheckTypes("MSSQL", std::begin(cases), std::end(cases));
}

TEST(DdlGeneratorTest, OracleColumnTypesByVersion) {
  const uint64_t v9 = VersionNumber(9, 2);
  const TypeCase cases[] = {
      {dac::dtAnsiString, dac::caFixedLen, 2000, 0, 0, kOra11, "CHAR(2000)"},
      {dac::dtAnsiString, dac::caFixedLen, 2001, 0, 0, kOra11, "VARCHAR(2001)"},
      {dac::dtWideString, dac::caFixedLen, 2001, 0, 0, kOra11, "NVARCHAR2(2001)"},
      {dac::dtWideString, dac::caFixedLen, 10, 0, 0, kOra11, "NCHAR(10)"},
      {dac::dtSingle, 0, 0, 0, 0, kOra11, "BINARY_FLOAT"},
      {dac::dtSingle, 0, 0, 0, 0, v9, "NUMBER(*, 8)"},
      {dac::dtDouble, 0, 0, 0, 0, v9, "NUMBER(*, 16)"},
      {dac::dtInt32, dac::caROWID, 0, 0, 0, kOra11, "ROWID"},
      {dac::dtCurrency, 0, 0, 0, 0, kOra11, "NUMBER(18, 4)"},
      {dac::dtBCD, 0, 0, 10, 0, kOra11, "NUMBER(10)"},
      {dac::dtGUID, 0, 0, 0, 0, kOra11, "RAW(16)"},
      {dac::dtMemo, 0, 0, 0, 0, kOra11, "LONG"},
      {dac::dtHMemo, 0, 0, 0, 0, kOra11, "CLOB"},
      {dac::dtInt32, dac::caExpr, 0, 0, 0, kOra11, "NUMBER(10, 0) GENERATED ALWAYS AS (A+B) VIRTUAL"},
      {dac::dtInt32, dac::caExpr, 0, 0, 0, VersionNumber(10, 2), "NUMBER(10, 0)"},
      {dac::dtInt32, dac::caAutoInc, 0, 0, 0, kOracle12, "NUMBER(10, 0) GENERATED BY DEFAULT AS IDENTITY"},
      {dac::dtObject, 0, 0, 0, 0, kOra11, ""},
  };
  CheckTypes("Ora", std::begin(cases), std::end(cases));
}

TEST(DdlGeneratorTest, OracleIdentityFlagsByVersion) {
  Dialect d11("Ora", kOra11, TeilDef());
  Dialect d12("Ora", kOracle12, TeilDef());
  DdlColumn& c11 = d11.table.columns[0];
  DdlColumn& c12 = d12.table.columns[0];
  EXPECT_EQ(d11.gen->ColumnTypeText(c11), "NUMBER(10, 0)");
  EXPECT_EQ(d11.gen->Flags(), gfCreateIdentityGenerator | gfCreateIdentityTrigger);
  EXPECT_EQ(d12.gen->ColumnTypeText(c12), "NUMBER(10, 0)");
  EXPECT_EQ(d12.gen->Flags(), 0u);
}

const char* const kTeilTrigger =
    "CREATE TRIGGER \"TR_TEIL_BI\"\r\n"
    "BEFORE INSERT ON TEIL FOR EACH ROW \r\n"
    "BEGIN\r\n"
    "  IF :NEW.TETEIL IS NULL THEN\r\n"
    "    SELECT \"TEIL_TETEIL_SEQ\".NEXTVAL INTO :NEW.TETEIL FROM SYS.DUAL;\r\n"
    "  END IF;\r\n"
    "END;\r\n";

TEST(DdlGeneratorTest, Oracle11SequenceAndTrigger) {
  Dialect d("Ora", kOra11, TeilDef());
  EXPECT_EQ(d.gen->BuildCreateStatements(kAllCreateTableParts),
            (Statements{"CREATE TABLE TEIL (\r\n"
                        "  TETEIL NUMBER(10, 0),\r\n"
                        "  TENAME NVARCHAR2(80) NOT NULL\r\n"
                        ")",
                        "CREATE SEQUENCE \"TEIL_TETEIL_SEQ\"", kTeilTrigger,
                        "ALTER TABLE TEIL ADD CONSTRAINT \"PK_TEIL\" PRIMARY KEY (TETEIL)",
                        "CREATE INDEX TEIL_NAME ON TEIL (TENAME)"}));
  EXPECT_EQ(d.table.columns[0].generator_name, "TEIL_TETEIL_SEQ");
  EXPECT_EQ(d.gen->BuildDropStatements(kAllCreateTableParts),
            (Statements{"DROP TABLE TEIL", "DROP SEQUENCE \"TEIL_TETEIL_SEQ\""}));
  // Without the generator and trigger parts the table stands alone.
  Dialect other("Ora", kOra11, TeilDef());
  EXPECT_EQ(other.gen->BuildCreateStatements(tpTable | tpPrimaryKey | tpIndexes).size(), 3u);
}

TEST(DdlGeneratorTest, OracleTablespacesFollowTableKeyAndIndex) {
  Dialect d("Ora", kOra11, TeilDef());
  d.Ora().SetTablespaces("USERS", "idx");
  const Statements s = d.gen->BuildCreateStatements(kAllCreateTableParts);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0],
            "CREATE TABLE TEIL (\r\n  TETEIL NUMBER(10, 0),\r\n  TENAME NVARCHAR2(80) NOT NULL\r\n"
            ")\r\n TABLESPACE USERS");
  EXPECT_EQ(s[1], "CREATE SEQUENCE \"TEIL_TETEIL_SEQ\"");
  EXPECT_EQ(s[2], kTeilTrigger);
  EXPECT_EQ(s[3],
            "ALTER TABLE TEIL ADD CONSTRAINT \"PK_TEIL\" PRIMARY KEY (TETEIL)\r\n USING INDEX TABLESPACE idx");
  EXPECT_EQ(s[4], "CREATE INDEX TEIL_NAME ON TEIL (TENAME)\r\n TABLESPACE idx");
}

TEST(DdlGeneratorTest, TablespaceNamesMustBeIdentifiers) {
  Dialect d("Ora", kOra11, TeilDef());
  for (const char* bad : {"USERS; DROP TABLE X", "A B", "\"A\"B\"", "1ST", "\""}) {
    EXPECT_THROW(d.Ora().SetTablespaces(bad, ""), dac::DacError) << bad;
    EXPECT_THROW(d.Ora().SetTablespaces("", bad), dac::DacError) << bad;
  }
  EXPECT_NO_THROW(d.Ora().SetTablespaces("\"My Space\"", "IDX$1"));
  EXPECT_EQ(d.Ora().TableTablespace(), "\"My Space\"");
}

TEST(DdlGeneratorTest, Oracle12MakesTheSequenceTheColumnDefault) {
  Dialect d("Ora", kOracle12, TeilDef());
  EXPECT_EQ(d.gen->BuildCreateStatements(tpTable | tpPrimaryKey | tpIndexes),
            (Statements{"CREATE TABLE TEIL (\r\n"
                        "  TETEIL NUMBER(10, 0),\r\n"
                        "  TENAME NVARCHAR2(80) NOT NULL\r\n"
                        ")",
                        "CREATE SEQUENCE \"TEIL_TETEIL_SEQ\"",
                        "ALTER TABLE TEIL MODIFY (TETEIL DEFAULT TEIL_TETEIL_SEQ.nextval)",
                        "ALTER TABLE TEIL ADD CONSTRAINT \"PK_TEIL\" PRIMARY KEY (TETEIL)",
                        "CREATE INDEX TEIL_NAME ON TEIL (TENAME)"}));

  Dialect no_generator("Ora", kOracle12, TeilDef(""));
  const Statements s = no_generator.gen->BuildCreateStatements(kAllCreateTableParts);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0],
            "CREATE TABLE TEIL (\r\n  TETEIL NUMBER(10, 0) GENERATED BY DEFAULT AS IDENTITY,\r\n"
            "  TENAME NVARCHAR2(80) NOT NULL\r\n)");
}

// A derived name that fits 30 bytes stays; a longer one keeps its start and ends with the tag
// of the whole, so tables that share their first 26 (or 24) bytes get names of their own.
TEST(DdlGeneratorTest, OracleNameCutsFor30Bytes) {
  struct Case {
    const char* table;
    const char* sequence;
    const char* trigger;
  } cases[] = {
      {"ABCDEFGHIJ_ABCDEFGHIJ_ABCDEFGH", "\"GEN_ABCDEFGHIJ_ABCDEFGH_852CF6\"", "\"TR_ABCDEFGHIJ_ABCDEF_BI_DDB3AB\""},
      {"ABCDEFGHIJ_ABCDEFGHIJ_ABCDEFGX", "\"GEN_ABCDEFGHIJ_ABCDEFGH_8545B6\"", "\"TR_ABCDEFGHIJ_ABCDEF_BI_CC0421\""},
      {"ABCDEFGHIJ_ABCDEFGHIJ_AB", "\"GEN_ABCDEFGHIJ_ABCDEFGHIJ_AB\"", "\"TR_ABCDEFGHIJ_ABCDEFGHIJ_AB_BI\""},
      {"ABCDEFGHIJ_ABCDEFGHIJ_ABC", "\"GEN_ABCDEFGHIJ_ABCDEFGHIJ_ABC\"", "\"TR_ABCDEFGHIJ_ABCDEF_BI_878CA8\""},
      // Oracle counts bytes: each name is cut between characters, never inside the two bytes of Ä.
      {"ABCDEFGHIJ_ABCDE\xC3\x84\xC3\x84" "BCDEFGHIJ", "\"GEN_ABCDEFGHIJ_ABCDE\xC3\x84_146317\"",
       "\"TR_ABCDEFGHIJ_ABCDE_BI_4A19C1\""},
  };
  for (const Case& c : cases) {
    TableDefinition def = TeilDef("");
    def.name = c.table;
    def.indexes.clear();
    Dialect d("Ora", kOra11, def);
    const Statements s = d.gen->BuildCreateStatements(kAllCreateTableParts);
    ASSERT_EQ(s.size(), 3u) << c.table;
    EXPECT_EQ(s[1], std::string("CREATE SEQUENCE ") + c.sequence);
    EXPECT_EQ(s[2].substr(0, s[2].find("\r\n")), std::string("CREATE TRIGGER ") + c.trigger);
  }
}

// The names the generator gives a table's unnamed primary key and index, unquoted.
std::pair<std::string, std::string> KeyAndIndexNames(const char* driver, uint64_t version, const std::string& table) {
  const auto name_after = [](const std::string& statement, const std::string& before) {
    const size_t at = statement.find(before);
    if (at == std::string::npos) return std::string("(no ") + before + ")";
    const size_t open = at + before.size();
    const char quote = statement[open];
    const size_t end = quote == '"' ? statement.find('"', open + 1) + 1
                       : quote == '[' ? statement.find(']', open + 1) + 1
                                      : statement.find(' ', open);
    std::string name = statement.substr(open, end - open);
    if (quote == '"' || quote == '[') name = name.substr(1, name.size() - 2);
    return name;
  };
  TableDefinition def = TeilDef("");
  def.name = table;
  def.indexes = {{.name = "", .fields = "TETEIL", .options = ixPrimary}, {.name = "", .fields = "TENAME"}};
  Dialect d(driver, version, def);
  std::pair<std::string, std::string> names;
  for (const std::string& s : d.gen->BuildCreateStatements(kAllCreateTableParts)) {
    if (s.find(" PRIMARY KEY ") != std::string::npos) names.first = name_after(s, " ADD CONSTRAINT ");
    if (s.starts_with("CREATE INDEX ")) names.second = name_after(s, "CREATE INDEX ");
  }
  return names;
}

// Ends between characters: the name reads back the same through UTF-16.
bool WholeCharacters(const std::string& name) { return os::Utf16ToUtf8(os::Utf8ToUtf16(name)) == name; }

// The key's and the unnamed index's names are made from the table as the sequence's and the
// trigger's are: on Oracle within 30 bytes, cut between characters.
TEST(DdlGeneratorTest, OracleKeyAndIndexNamesFit30Bytes) {
  for (const char* table : {"ABCDEFGHIJ_ABCDEFGHIJ_ABCD",  // control: "PK_" + 26 bytes fits
                            "ABCDEFGHIJ_ABCDEFGHIJ_ABCDEFGH", "ABCDEFGHIJ_ABCDEFGHIJ_ABCDE\xC3\x84" "X"}) {
    const auto [key, index] = KeyAndIndexNames("Ora", kOra11, table);
    for (const std::string& name : {key, index}) {
      EXPECT_LE(name.size(), 30u) << table << ": " << name;
      EXPECT_TRUE(WholeCharacters(name)) << table << ": " << name;
    }
    EXPECT_TRUE(key.starts_with("PK_ABCDEFGHIJ")) << key;
    EXPECT_TRUE(index.starts_with("I_ABCDEFGHIJ")) << index;
  }
}

// Oracle holds the names it is given bare or normalised in upper case, letter by letter: a name
// made from a table in lower case must fit 30 bytes as it is held, and keep its letters (maße's key
// is PK_MAßE, not the key of a table Masse). The controls: ASCII letters, ä, and ɐ, whose capital Ɐ
// takes a byte more and is counted so.
TEST(DdlGeneratorTest, OracleNamesMadeFromALowerCaseTableFitAsOracleHoldsThem) {
  const struct {
    std::string table;
    const char* key;  // the key's name, or null: only its length is checked
  } cases[] = {
      {"abcdefghij_abcdefghij_abcdefgh", nullptr},                        // control
      {"abcdefghij_abcdefghij_abcde\xC3\xA4x", nullptr},                  // control
      {"t\xC3\xA4il", "PK_T\xC3\x84IL"},                                   // control
      {"ma\xC3\x9F" "e", "PK_MA\xC3\x9F" "E"},
      {"abcdefghij_" + [] { std::string s; for (int i = 0; i < 8; ++i) s += "\xC9\x90"; return s; }(), nullptr},  // control
  };
  for (const auto& c : cases) {
    const auto [key, index] = KeyAndIndexNames("Ora", kOra11, c.table);
    for (const std::string& name : {key, index}) {
      EXPECT_LE(name.size(), 30u) << c.table << ": " << name;
      EXPECT_TRUE(WholeCharacters(name)) << c.table << ": " << name;
    }
    if (c.key) {
      EXPECT_EQ(key, c.key) << c.table;
    }
  }
}

// The same on SQL Server, whose names hold at most 128 UTF-16 units (two for a character beyond
// U+FFFF).
TEST(DdlGeneratorTest, SqlServerKeyAndIndexNamesFit128Units) {
  for (const std::string& table : {std::string(125, 'A'),  // control: "PK_" + 125 fits
                                   std::string(127, 'A') + "\xC3\x84", std::string(125, 'A') + "\xF0\x9F\x98\x80"}) {
    const auto [key, index] = KeyAndIndexNames("MSSQL", kSql2008, table);
    for (const std::string& name : {key, index}) {
      EXPECT_LE(os::Utf8ToUtf16(name).size(), 128u) << name;
      EXPECT_TRUE(WholeCharacters(name)) << name;
    }
    EXPECT_TRUE(key.starts_with("PK_AAA")) << key;
    EXPECT_TRUE(index.starts_with("I_AAA")) << index;
  }
}

TEST(DdlGeneratorTest, OracleTriggerHasOneBlockPerSequencedIdentity) {
  TableDefinition def;
  def.name = "messung";
  def.fields = {{.name = "level", .type = ftInteger},
                {.name = "A", .type = ftInteger},
                {.name = "B", .type = ftInteger},
                {.name = "C", .type = ftInteger}};
  def.indexes = {{.name = "", .fields = "level", .options = ixPrimary},
                 {.name = "ix", .fields = "LEVEL;A"}};
  Dialect d("Ora", kOra11, def);
  for (int i : {0, 1, 3}) d.table.columns[i].attributes |= dac::caAutoInc;
  d.table.columns[0].generator_name = "S1";
  d.table.columns[1].generator_name = "S2";
  d.table.columns[3].generator_name = "";
  EXPECT_EQ(d.gen->IdentityTriggerText(),
            "CREATE TRIGGER \"TR_MESSUNG_BI\"\r\n"
            "BEFORE INSERT ON MESSUNG FOR EACH ROW \r\n"
            "BEGIN\r\n"
            "  IF :NEW.\"LEVEL\" IS NULL THEN\r\n"
            "    SELECT \"S1\".NEXTVAL INTO :NEW.\"LEVEL\" FROM SYS.DUAL;\r\n"
            "  END IF;\r\n"
            "  IF :NEW.A IS NULL THEN\r\n"
            "    SELECT \"S2\".NEXTVAL INTO :NEW.A FROM SYS.DUAL;\r\n"
            "  END IF;\r\n"
            "END;\r\n");
  const Statements s = d.gen->BuildCreateStatements(tpPrimaryKey | tpIndexes);
  EXPECT_EQ(s, (Statements{
                   "ALTER TABLE MESSUNG ADD CONSTRAINT \"PK_MESSUNG\" PRIMARY KEY (\"LEVEL\")",
                   "CREATE INDEX ix ON MESSUNG (\"LEVEL\", A)"}));
  for (DdlColumn& c : d.table.columns) c.generator_name.clear();
  EXPECT_EQ(d.gen->IdentityTriggerText(), "");
}

TEST(DdlGeneratorTest, SQLServerNeverMakesSequencesOrTriggers) {
  TableDefinition def = TeilDef();
  def.fields.push_back({.name = "KEY", .type = ftWideString, .size = 10, .required = true});
  def.fields.push_back({.name = "USER", .type = ftFixedChar, .size = 10});
  Dialect d("MSSQL", kSql2008, def);
  EXPECT_EQ(d.gen->BuildCreateStatements(kAllCreateTableParts),
            (Statements{"CREATE TABLE TEIL (\r\n"
                        "  TETEIL INT IDENTITY(1,1),\r\n"
                        "  TENAME NVARCHAR(80) NOT NULL,\r\n"
                        "  [KEY] NVARCHAR(10) NOT NULL,\r\n"
                        "  [USER] CHAR(10)\r\n"
                        ")",
                        "ALTER TABLE TEIL ADD CONSTRAINT [PK_TEIL] PRIMARY KEY (TETEIL)",
                        "CREATE INDEX TEIL_NAME ON TEIL (TENAME)"}));
  EXPECT_EQ(d.gen->BuildDropStatements(kAllCreateTableParts), (Statements{"DROP TABLE TEIL"}));
}

TEST(DdlGeneratorTest, IndexListSkipsRepeatsAndNamesViews) {
  TableDefinition def;
  def.name = "T";
  def.fields = {{.name = "A", .type = ftInteger, .required = true},
                {.name = "B", .type = ftInteger},
                {.name = "C", .type = ftInteger}};
  def.indexes = {{.name = "P1", .fields = "A", .options = ixPrimary},
                 {.name = "P2", .fields = "B", .options = ixPrimary},
                 {.name = "P3", .fields = "a", .options = ixPrimary},
                 {.name = "X1", .fields = "B;C"},
                 {.name = "X2", .fields = "b ; c", .options = ixUnique},
                 {.name = "viewC", .fields = "C"}};
  Dialect d("MSSQL", kSql2008, def);
  EXPECT_EQ(d.gen->BuildCreateStatements(tpPrimaryKey | tpIndexes),
            (Statements{"ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (A)",
                        "CREATE UNIQUE INDEX P2 ON T (B)", "CREATE INDEX X1 ON T (B, C)",
                        "CREATE INDEX [I_T] ON T (C)"}));
}

TEST(DdlGeneratorTest, NotNullComesFromRequiredOrKeyOnly) {
  TableDefinition def;
  def.name = "T";
  def.fields = {{.name = "ID", .type = ftAutoInc, .required = true},
                {.name = "K", .type = ftInteger},
                {.name = "D", .type = ftInteger, .required = true, .default_expression = "0"}};
  def.update.key_fields = "D";
  def.indexes = {{.name = "PK", .fields = "K", .options = ixPrimary}};
  Dialect d("MSAcc", 0, def);
  EXPECT_EQ(d.gen->BuildCreateStatements(tpTable)[0],
            "CREATE TABLE T (\r\n  ID COUNTER,\r\n  K INTEGER,\r\n  D INTEGER DEFAULT 0 NOT NULL\r\n)");
}

TEST(DdlGeneratorTest, UnsupportedColumns) {
  TableDefinition def;
  def.name = "T";
  def.fields = {{.name = "X", .type = ftCursor}, {.name = "Y", .type = ftVariant}};
  def.indexes = {{.name = "PK", .fields = "X", .options = ixPrimary}};
  Dialect d("MSAcc", 0, def);
  EXPECT_TRUE(d.gen->BuildCreateStatements(kAllCreateTableParts).empty());
  d.gen->SetGenOptions(goBeautify);
  try {
    (void)d.gen->BuildCreateStatements(kAllCreateTableParts);  // throws
    ADD_FAILURE() << "no error";
  } catch (const dac::DacError& e) {
    EXPECT_NE(std::string(e.what()).find("[X]"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("dtCursorRef"), std::string::npos) << e.what();
  }
  def.name = "";
  Dialect unnamed("MSAcc", 0, def);
  EXPECT_THROW(unnamed.gen->BuildCreateStatements(kAllCreateTableParts), dac::DacError);
}

TableDefinition Users() {
  TableDefinition def;
  def.name = "USERS";
  def.fields = {{.name = "ID", .type = ftAutoInc},
                {.name = "NAME", .type = ftWideString, .size = 30},
                {.name = "PASSWORD", .type = ftWideString, .size = 50}};
  return def;
}

TEST(DdlGeneratorTest, InsertPerSystem) {
  Dialect mssql("MSSQL", kSql2008, Users());
  InsertStatement ins = mssql.gen->BuildInsertStatement();
  EXPECT_EQ(ins.sql,
            "SET IDENTITY_INSERT USERS ON;\r\n"
            "INSERT INTO USERS\r\n(ID, NAME, PASSWORD)\r\nVALUES (:NEW_ID, :NEW_NAME, :NEW_PASSWORD);\r\n"
            "SET IDENTITY_INSERT USERS OFF");
  ASSERT_EQ(ins.params.size(), 3u);
  EXPECT_EQ(ins.params[2].name, "NEW_PASSWORD");
  EXPECT_EQ(ins.params[2].column, 2);
  EXPECT_EQ(ins.params[2].size, 50);

  const std::vector<bool> without_id{false, true, true};
  EXPECT_EQ(mssql.gen->BuildInsertStatement(&without_id).sql,
            "INSERT INTO USERS\r\n(NAME, PASSWORD)\r\nVALUES (:NEW_NAME, :NEW_PASSWORD)");
  const std::vector<bool> none{false, false, false};
  EXPECT_EQ(mssql.gen->BuildInsertStatement(&none).sql, "INSERT INTO USERS\r\nDEFAULT VALUES");

  Dialect access("MSAcc", 0, Users());
  EXPECT_EQ(access.gen->BuildInsertStatement().sql,
            "INSERT INTO USERS\r\n(ID, NAME, [PASSWORD])\r\n"
            "VALUES (:NEW_ID, :NEW_NAME, :NEW_PASSWORD)");
  EXPECT_EQ(access.gen->IdentityValueText(false), "@@IDENTITY");

  TableDefinition ora_def = Users();
  ora_def.update.generator_name = "USERS_ID_SEQ";
  Dialect ora("Ora", kOra11, ora_def);
  ins = ora.gen->BuildInsertStatement();
  EXPECT_EQ(ins.sql,
            "INSERT INTO USERS\r\n(ID, NAME, PASSWORD)\r\nVALUES (:NEW_ID, :NEW_NAME, :NEW_PASSWORD)"
            "\r\nRETURNING ID INTO :NEW_ID$#1");
  ASSERT_EQ(ins.params.size(), 4u);
  EXPECT_EQ(ins.params[3].direction, InsertParam::Direction::kOutput);
  EXPECT_EQ(ins.params[3].column, 0);
  ora.gen->SetRefreshMode(RefreshMode::kManual);
  EXPECT_EQ(ora.gen->BuildInsertStatement(&none).sql,
            "INSERT INTO USERS\r\n(ID) VALUES (DEFAULT)");
}

TEST(DdlGeneratorTest, LongInsertListsWrap) {
  TableDefinition def;
  def.name = "T";
  for (int i = 0; i < 12; ++i) {
    def.fields.push_back({.name = "COLUMN_" + std::to_string(i), .type = ftInteger});
  }
  Dialect d("MSAcc", 0, def);
  const std::string sql = d.gen->BuildInsertStatement().sql;
  EXPECT_EQ(sql.substr(0, sql.find("VALUES")),
            "INSERT INTO T\r\n(COLUMN_0, COLUMN_1, COLUMN_2, COLUMN_3, COLUMN_4, COLUMN_5, "
            "\r\n  COLUMN_6, COLUMN_7, COLUMN_8, COLUMN_9, COLUMN_10, COLUMN_11)\r\n");
}

TEST(DdlGeneratorTest, ForcedQuotingAndQuotedIdentifiers) {
  TableDefinition def;
  def.name = "teil";
  def.fields = {{.name = "level", .type = ftInteger}, {.name = "Name", .type = ftInteger}};
  Dialect d("Ora", kOra11, def);
  d.gen->SetGenOptions(goBeautify | goForceQuoteTab | goForceNoQuoteCol);
  EXPECT_EQ(d.gen->TableNameText(), "\"TEIL\"");
  // A forced no-quote drops quotes a name does not need; a reserved word keeps them.
  EXPECT_EQ(d.gen->ColumnNameText(d.table.columns[0]), "\"LEVEL\"");
  EXPECT_EQ(d.gen->ColumnNameText(d.table.columns[1]), "NAME");
  d.gen->SetGenOptions(goBeautify | goForceQuoteCol);
  EXPECT_EQ(d.gen->TableNameText(), "TEIL");
  EXPECT_EQ(d.gen->ColumnNameText(d.table.columns[1]), "\"NAME\"");
  // With quoted identifiers names keep their case and are always quoted.
  def.format.quote_identifiers = true;
  Dialect q("Ora", kOra11, def);
  EXPECT_EQ(q.gen->TableNameText(), "\"teil\"");
  EXPECT_EQ(q.gen->ColumnNameText(q.table.columns[1]), "\"Name\"");
}

TEST(DdlGeneratorTest, ForcedNoQuoteStillBeautifies) {
  // The connection's default schema goes from a name also when quoting is forced off.
  TableDefinition def;
  def.name = "S.teil";
  def.fields = {{.name = "ID", .type = ftInteger}};
  MetaConnectionContext context;
  context.default_schema = "S";
  auto meta = CreateConnectionMetadata(dac::DatabaseSystem::kOracle, kOra11, kOra11, context);
  auto gen = CreateCommandGenerator(*meta);
  DdlTable table = BuildTableDescription(def);
  table.source_name = def.name;
  gen->SetTable(&table);
  gen->SetGenOptions(goBeautify | goForceNoQuoteTab);
  EXPECT_EQ(gen->TableNameText(), "TEIL");
  gen->SetGenOptions(goForceNoQuoteTab);
  EXPECT_EQ(gen->TableNameText(), "S.TEIL");
  // The row-id pseudo column stays bare although it is a reserved word.
  DdlColumn row_id;
  row_id.name = "ROWID";
  row_id.attributes = dac::caInternal | dac::caROWID | dac::caBase;
  gen->SetGenOptions(goBeautify);
  EXPECT_EQ(gen->ColumnNameText(row_id), "ROWID");
}

TEST(DdlGeneratorTest, ReadOnlyColumnsAndTheirCheck) {
  TableDefinition def = Users();
  def.fields[2].read_only = true;
  Dialect checked("MSSQL", kSql2008, def);
  const std::vector<bool> no_id{false, true, true};
  EXPECT_EQ(checked.gen->BuildInsertStatement(&no_id).sql, "INSERT INTO USERS\r\n(NAME)\r\nVALUES (:NEW_NAME)");
  def.update.check_read_only = false;
  Dialect unchecked("MSSQL", kSql2008, def);
  EXPECT_EQ(unchecked.gen->BuildInsertStatement(&no_id).sql,
            "INSERT INTO USERS\r\n(NAME, PASSWORD)\r\nVALUES (:NEW_NAME, :NEW_PASSWORD)");
}

TEST(DdlGeneratorTest, OracleEightClientInsertsEmptyLargeObjects) {
  TableDefinition def;
  def.name = "DOCS";
  def.fields = {{.name = "ID", .type = ftAutoInc},
                {.name = "DOC", .type = ftOraBlob},
                {.name = "NOTE", .type = ftOraClob},
                {.name = "TITLE", .type = ftWideString, .size = 20}};
  def.update.generator_name = "DOCS_ID_SEQ";
  auto build = [&](uint64_t client, RefreshMode mode) {
    auto meta = CreateConnectionMetadata(dac::DatabaseSystem::kOracle, kOra11, client);
    auto gen = CreateCommandGenerator(*meta);
    DdlTable table = BuildTableDescription(def);
    table.source_name = def.name;
    gen->SetTable(&table);
    gen->SetUpdateOptions(def.update);
    gen->SetGenOptions(goBeautify);
    gen->SetRefreshMode(mode);
    return gen->BuildInsertStatement();
  };
  const uint64_t kClient8 = VersionNumber(8, 0, 5);
  InsertStatement ins = build(kClient8, RefreshMode::kOnDemand);
  EXPECT_EQ(ins.sql,
            "INSERT INTO DOCS\r\n(ID, DOC, NOTE, TITLE)\r\nVALUES (:NEW_ID, EMPTY_BLOB(), EMPTY_CLOB(), :NEW_TITLE)"
            "\r\nRETURNING ID, DOC, NOTE INTO :NEW_ID$#1, :NEW_DOC, :NEW_NOTE");
  ASSERT_EQ(ins.params.size(), 5u);
  EXPECT_EQ(ins.params[2].name, "NEW_ID$#1");
  EXPECT_EQ(ins.params[2].direction, InsertParam::Direction::kOutput);
  EXPECT_EQ(ins.params[3].name, "NEW_DOC");
  EXPECT_EQ(ins.params[3].direction, InsertParam::Direction::kInput);
  EXPECT_EQ(ins.params[3].column, 1);
  EXPECT_EQ(ins.params[4].data_type, dac::dtHMemo);
  // Without refreshing the contents still need their locators.
  EXPECT_EQ(build(kClient8, RefreshMode::kManual).sql,
            "INSERT INTO DOCS\r\n(ID, DOC, NOTE, TITLE)\r\nVALUES (:NEW_ID, EMPTY_BLOB(), EMPTY_CLOB(), :NEW_TITLE)"
            "\r\nRETURNING DOC, NOTE INTO :NEW_DOC, :NEW_NOTE");
  // Later clients bind the contents directly.
  EXPECT_EQ(build(kOra11, RefreshMode::kOnDemand).sql,
            "INSERT INTO DOCS\r\n(ID, DOC, NOTE, TITLE)\r\nVALUES (:NEW_ID, :NEW_DOC, :NEW_NOTE, :NEW_TITLE)"
            "\r\nRETURNING ID INTO :NEW_ID$#1");
}

TEST(DdlGeneratorTest, SQLServerIdentityValue) {
  TableDefinition def = Users();
  Dialect v2008("MSSQL", kSql2008, def);
  Dialect v7("MSSQL", VersionNumber(7), def);
  Dialect unknown("MSSQL", 0, def);
  EXPECT_EQ(v2008.gen->IdentityValueText(false), "SCOPE_IDENTITY()");
  EXPECT_EQ(v2008.gen->IdentityValueText(true), "@@IDENTITY");
  EXPECT_EQ(v7.gen->IdentityValueText(false), "@@IDENTITY");
  EXPECT_EQ(unknown.gen->IdentityValueText(false), "SCOPE_IDENTITY()");
}

}  // namespace
}  // namespace lorvik
