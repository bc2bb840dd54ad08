#include "db/conn_metadata.h"

#include <gtest/gtest.h>

#include "db/ddl_access.h"
#include "db/ddl_mssql.h"
#include "db/ddl_oracle.h"
#include "platform/dac/error.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

const uint64_t kOra12 = VersionNumber(12, 1, 0, 2);

TEST(ConnMetadataTest, PlainIdentifierRulesDifferOnAccess) {
  TFDPhysConnectionMetadata base(0, 0, false);
  TFDPhysMSAccMetadata access(0, 0, "");
  struct Case {
    const char* name;
    bool base_plain;
    bool access_plain;
  } cases[] = {
      {"", true, true},          {"TEIL", true, true},     {"_a1$", true, true},
      {"A#B", true, false},      {"1A", false, false},     {"$A", false, false},
      {"L\xC3\xA4nge", false, false}, {"A B", false, false}, {"A-B", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base.IsPlainIdentifier(c.name), c.base_plain) << c.name;
    EXPECT_EQ(access.IsPlainIdentifier(c.name), c.access_plain) << c.name;
  }
}

TEST(ConnMetadataTest, QuotedNamesNeedThreeCharactersAndAMatchingLevel) {
  TFDPhysConnectionMetadata base(0, 0, false);
  TFDPhysMSAccMetadata access(0, 0, "");
  EXPECT_FALSE(base.IsQuotedName("\"\""));
  EXPECT_TRUE(base.IsQuotedName("\"a\""));
  EXPECT_FALSE(base.IsQuotedName("[a]"));
  EXPECT_TRUE(access.IsQuotedName("[a]"));
  EXPECT_TRUE(access.IsQuotedName("`a`"));
  EXPECT_FALSE(access.IsQuotedName("[a\""));
  EXPECT_EQ(access.UnquoteName("[a\"\"b]"), "a\"\"b");  // inner quotes stay
  EXPECT_EQ(access.UnquoteName("ab"), "ab");
}

TEST(ConnMetadataTest, ReservedWordListsPerSystem) {
  TFDPhysConnectionMetadata base(0, 0, false);
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  TFDPhysMSSQLMetadata mssql(0, 0);
  TFDPhysMSAccMetadata access_with_driver_list(0, 0, "SELECT,FROM , TABLE");
  TFDPhysMSAccMetadata access_without(0, 0, "");
  EXPECT_EQ(base.ReservedWordCount(), 236u);
  EXPECT_EQ(ora.ReservedWordCount(), 355u);
  EXPECT_EQ(mssql.ReservedWordCount(), 185u);
  EXPECT_TRUE(mssql.IsReservedWord("within"));
  EXPECT_TRUE(mssql.IsReservedWord("GROUP"));
  EXPECT_TRUE(ora.IsReservedWord("rowid"));
  EXPECT_FALSE(base.IsReservedWord("ROWID"));
  for (const char* w : {"PASSWORD", "guid", "Select", "TABLE"}) {
    EXPECT_TRUE(access_with_driver_list.IsReservedWord(w)) << w;
  }
  EXPECT_FALSE(access_with_driver_list.IsReservedWord("USER"));
  EXPECT_FALSE(access_without.IsReservedWord("PASSWORD"));
  EXPECT_TRUE(access_without.IsReservedWord("USER"));
}

TEST(ConnMetadataTest, NormalizeFoldsAndQuotesByDialect) {
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  TFDPhysMSSQLMetadata mssql(0, 0);
  MSSQLMetadataOptions ci;
  ci.schema_case_sensitive = false;
  TFDPhysMSSQLMetadata mssql_ci(0, 0, ci);
  struct Case {
    const TFDPhysConnectionMetadata* meta;
    const char* in;
    const char* out;
  } cases[] = {
      {&ora, "teil", "TEIL"},
      {&ora, "level", "\"LEVEL\""},
      {&ora, "L\xC3\xA4nge", "\"L\xC3\x84NGE\""},
      {&ora, "\"MixedCase\"", "\"MixedCase\""},
      {&mssql, "Teil", "Teil"},
      {&mssql, "key", "[key]"},
      {&mssql, "OFFSETS", "[OFFSETS]"},
      {&mssql, "Within", "[Within]"},
      {&mssql_ci, "Teil", "teil"},
      {&ora, "kunde_2", "KUNDE_2"},   // ASCII without an i: folded without ICU
      {&mssql_ci, "KUNDE", "kunde"},
      {&mssql_ci, "ITEM_Nr", "item_nr"},  // an I to lower goes through ICU
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.meta->NormalizeNamePart(c.in, npObject), c.out) << c.in;
  }
}

// Oracle holds a bare name upper-cased letter by letter (the comparison and the copy look for
// "MAßE" where the definition says maße): the name the generator normalises must be that one, or
// the table it creates is one the comparison does not find, and maße and Masse would both become
// MASSE. The controls: an ASCII name, and an umlaut, whose capital is one letter.
TEST(ConnMetadataTest, OracleNormalisesABareNameAsItHoldsIt) {
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"teil", "TEIL"},                                   // control
      {"l\xC3\xA4nge", "\"L\xC3\x84NGE\""},              // control
      {"ma\xC3\x9F" "e", "\"MA\xC3\x9F" "E\""},           // maße
      {"stra\xC3\x9F" "e_id", "\"STRA\xC3\x9F" "E_ID\""},  // straße_id
  };
  for (const auto& c : cases) EXPECT_EQ(ora.NormalizeNamePart(c.in, npObject), c.out) << c.in;
  // Two tables of a definition stay two.
  EXPECT_NE(ora.NormalizeNamePart("ma\xC3\x9F" "e", npObject), ora.NormalizeNamePart("masse", npObject));
}

// SQL names fold by the root rules for a Turkish user too: a dotted capital I would name another
// table on every server.
TEST(ConnMetadataTest, NamesFoldAlikeUnderTurkishLocale) {
  os::ScopedLocale turkish(os::kTurkishLocale);
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 is not generated (scripts/setup generates it)";
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  MSSQLMetadataOptions ci;
  ci.schema_case_sensitive = false;
  TFDPhysMSSQLMetadata mssql_ci(0, 0, ci);
  const struct {
    const TFDPhysConnectionMetadata* meta;
    const char* in;
    const char* out;
  } cases[] = {
      {&ora, "teil", "TEIL"},
      {&ora, "item_nr", "ITEM_NR"},
      {&ora, "L\xC3\xA4nge_id", "\"L\xC3\x84NGE_ID\""},
      {&mssql_ci, "ITEM_NR", "item_nr"},
      {&mssql_ci, "TEIL", "teil"},
      {&mssql_ci, "\xC3\x9C" "BER_ID", "[\xC3\xBC" "ber_id]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.meta->NormalizeNamePart(c.in, npObject), c.out) << c.in;
}

TEST(ConnMetadataTest, QuoteIfNeededKeepsCaseOnlyWhereQuotingPreservesIt) {
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  TFDPhysMSAccMetadata access(0, 0, "");
  EXPECT_EQ(ora.QuoteNamePartIfNeeded("TEIL", npObject), "TEIL");
  EXPECT_EQ(ora.QuoteNamePartIfNeeded("Teil", npObject), "\"Teil\"");
  EXPECT_EQ(ora.QuoteNamePartIfNeeded("TYPE", npObject), "\"TYPE\"");
  EXPECT_EQ(access.QuoteNamePartIfNeeded("Teil", npObject), "Teil");
  EXPECT_EQ(access.QuoteNamePartIfNeeded("A#", npObject), "[A#]");
}

TEST(ConnMetadataTest, QuoteNamePartPicksALevelWhoseCharactersAreFree) {
  MSSQLMetadataOptions no_dq;
  no_dq.name_double_quote = false;
  TFDPhysMSSQLMetadata with_dq(0, 0);
  TFDPhysMSSQLMetadata without_dq(0, 0, no_dq);
  EXPECT_EQ(with_dq.QuoteNamePart("a]b", npObject), "\"a]b\"");
  // With no level free the closing character is doubled; Oracle doubles none, so no name holds one.
  EXPECT_EQ(without_dq.QuoteNamePart("a]b", npObject), "[a]]b]");
  EXPECT_EQ(with_dq.QuoteNamePart("a]\"b", npObject), "[a]]\"b]");
  EXPECT_EQ(with_dq.QuoteNamePart("[x]", npObject), "[x]");
  EXPECT_EQ(with_dq.QuoteNamePart("[x]y]", npObject), "\"[x]y]\"");
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  EXPECT_EQ(ora.QuoteNamePart("a]b c", npObject), "\"a]b c\"");
  EXPECT_THROW((void)ora.QuoteNamePart("a\"b", npObject), dac::DacError);
  EXPECT_THROW((void)ora.QuoteNamePart("\"a\"b\"", npObject), dac::DacError);
  EXPECT_EQ(without_dq.UnquoteName("[a]]b]"), "a]b");
  EXPECT_EQ(with_dq.QuoteNamePart("", npObject), "");
}

// What the driver says at log-on decides the SQL Server name rules.
TEST(ConnMetadataTest, SqlServerOptionsFromTheDriversAnswers) {
  struct Case {
    const char* driver;
    const char* quote;
    int idcase;
    const char* collation;
    const char* cat_setting;
    bool ms, dq, ci_search, schema_cs, catalog_cs;
  } cases[] = {
      // no answers: the defaults of a session without a driver
      {"", "", 0, "", "", false, true, true, true, false},
      {"libmsodbcsql-18.3.so.2.1", "\"", 4, "SQL_Latin1_General_CP1_CI_AS", "Choose", true, true, true, true, false},
      {"SQLSRV32.DLL", "\"", 3, "Latin1_General_CS_AS", "Choose", true, true, false, true, true},
      {"sqlncli11.dll", "\"", 1, "", "True", true, true, false, false, false},
      {"libtdsodbc.so", "[", 2, "", "False", false, false, false, false, true},
      {"libtdsodbc.so", " ", 4, "Latin1_General_CS_AS", "maybe", false, false, true, true, false},
  };
  for (const Case& c : cases) {
    dac::ServerInfo info;
    info.driver_name = c.driver;
    info.identifier_quote = c.quote;
    info.identifier_case = c.idcase;
    info.collation = c.collation;
    const MSSQLMetadataOptions o = MSSQLOptionsOf(info, true, c.cat_setting);
    SCOPED_TRACE(std::string(c.driver) + " " + c.cat_setting);
    EXPECT_TRUE(o.column_origin_provided);
    EXPECT_EQ(o.ms_driver, c.ms);
    EXPECT_EQ(o.name_double_quote, c.dq);
    EXPECT_EQ(o.case_insensitive_search, c.ci_search);
    EXPECT_EQ(o.schema_case_sensitive, c.schema_cs);
    EXPECT_EQ(o.catalog_case_sensitive, c.catalog_cs);
  }
}

struct SplitCase {
  const char* name;
  TFDPhysParsedName expected;
};

TEST(ConnMetadataTest, SplitObjectNameOnOracle) {
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  const SplitCase cases[] = {
      {"B", {"", "", "", "B", ""}},
      {"A.B", {"", "A", "", "B", ""}},
      {"A.B.C", {"", "A", "B", "C", ""}},
      {"X@L", {"", "", "", "X", "L"}},
      {"S.X@L.WORLD", {"", "S", "", "X", "L.WORLD"}},
      {"\"a.b\"", {"", "", "", "\"a.b\"", ""}},
      {" A . B ", {"", "A", "", "B", ""}},
  };
  for (const SplitCase& c : cases) {
    TFDPhysParsedName got;
    ASSERT_TRUE(ora.SplitObjectName(c.name, got, false)) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(ConnMetadataTest, SplitObjectNameOnSQLServer) {
  TFDPhysMSSQLMetadata mssql(0, 0);
  const SplitCase cases[] = {
      {"A.B.C", {"A", "B", "", "C", ""}},
      {"A..C", {"A", "", "", "C", ""}},
      {"dbo.T", {"", "dbo", "", "T", ""}},
      {"A.B.C.D", {"A", "B", "C", "D", ""}},
      {"[a.b].[c]", {"", "[a.b]", "", "[c]", ""}},
  };
  for (const SplitCase& c : cases) {
    TFDPhysParsedName got;
    ASSERT_TRUE(mssql.SplitObjectName(c.name, got, false)) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(ConnMetadataTest, UnparsableNamesFailWithCode331) {
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  for (const char* bad : {"A.B.C.D", "\"open", "A.\"B"}) {
    TFDPhysParsedName got;
    got.FObject = "stale";
    EXPECT_FALSE(ora.SplitObjectName(bad, got, false)) << bad;
    EXPECT_EQ(got, TFDPhysParsedName{}) << bad;
    try {
      (void)ora.SplitObjectName(bad, got, true);  // throws
      ADD_FAILURE() << "no error for " << bad;
    } catch (const dac::DacError& e) {
      EXPECT_EQ(e.native_code(), kNameParseErrorCode);
      EXPECT_EQ(std::string(e.what()), std::string("Cannot parse object name - [") + bad + "]");
    }
  }
}

TEST(ConnMetadataTest, JoinDropsTrailingSeparators) {
  TFDPhysMSSQLMetadata mssql(0, 0);
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  EXPECT_EQ(mssql.JoinObjectName({"C", "", "", "", ""}), "C");
  EXPECT_EQ(mssql.JoinObjectName({"C", "", "", "T", ""}), "C..T");
  EXPECT_EQ(mssql.JoinObjectName({"C", "S", "", "T", ""}), "C.S.T");
  EXPECT_EQ(ora.JoinObjectName({"IGNORED", "S", "", "T", "L"}), "S.T@L");
  EXPECT_EQ(ora.JoinObjectName({"", "S", "B", "T", ""}), "S.B.T");
}

TEST(ConnMetadataTest, ParseOptions) {
  TFDPhysOraMetadata ora(kOra12, kOra12, true);
  TFDPhysParsedName n;
  ASSERT_TRUE(ora.ParseObjectName("scott.level", n, kParseNormalize));
  EXPECT_EQ(n, (TFDPhysParsedName{"", "SCOTT", "", "\"LEVEL\"", ""}));
  ASSERT_TRUE(ora.ParseObjectName("scott.level", n, kParseNormalize | kParseUnquote));
  EXPECT_EQ(n.FObject, "LEVEL");
  ASSERT_TRUE(ora.ParseObjectName("a.b", n, kParseWholeObject | kParseNormalize));
  EXPECT_EQ(n.FObject, "\"A.B\"");
  EXPECT_FALSE(ora.ParseObjectName("A.B.C.D", n, kParseNoRaise));
  NameDefaults defaults{"", "OWNER", "TAB"};
  ASSERT_TRUE(ora.ParseObjectName("IX", n, 0, &defaults));
  EXPECT_EQ(n, (TFDPhysParsedName{"", "OWNER", "TAB", "IX", ""}));
  // Without an object, the context parts go unless asked to stay.
  ASSERT_TRUE(ora.ParseObjectName("S.", n, 0));
  EXPECT_EQ(n, TFDPhysParsedName{});
  ASSERT_TRUE(ora.ParseObjectName("S.", n, kParseKeepContext));
  EXPECT_EQ(n.FSchema, "S");
}

TEST(ConnMetadataTest, BeautifyDropsTheDefaultSchema) {
  MetaConnectionContext ctx;
  ctx.default_schema = "S";
  TFDPhysOraMetadata ora(kOra12, kOra12, true, ctx);
  EXPECT_EQ(ora.BuildObjectName({"", "S", "", "T", ""}, kBuildBeautify), "T");
  EXPECT_EQ(ora.BuildObjectName({"", "s", "", "T", ""}, kBuildBeautify), "T");
  EXPECT_EQ(ora.BuildObjectName({"", "X", "", "T", ""}, kBuildBeautify), "X.T");
  EXPECT_EQ(ora.BuildObjectName({"", "X", "", "*", ""}, kBuildBeautify), "X");
  EXPECT_EQ(ora.BuildObjectName({"", "X", "", "t", ""}, kBuildQuote | kBuildNormalize),
            "\"X\".\"T\"");
}

TEST(ConnMetadataTest, MetaInfoCacheNames) {
  EXPECT_EQ(TFDPhysConnectionMetadata::MetaInfoCacheName(dac::mkTables, "DB"), "_FD_#DB#TABLES");
  EXPECT_EQ(TFDPhysConnectionMetadata::MetaInfoCacheName(dac::mkTableTypeFields, "X"),
            "_FD_#X#TABLETYPEFIELDS");
  EXPECT_EQ(TFDPhysConnectionMetadata::MetaInfoCacheName(dac::mkNone, "X"), "");
}

}  // namespace
}  // namespace lorvik
