#include <gtest/gtest.h>

#include "db/ddl_oracle.h"

namespace lorvik {
namespace {


struct OraMeta {
  explicit OraMeta(uint64_t version, bool dba = false)
      : meta(version, version, true), gen(meta, dba) {}
  std::string Select(const OraMetaInfoRequest& r) {
    params.clear();
    return gen.BuildMetaInfoSelect(r, params);
  }
  std::vector<std::string> ParamNames() const {
    std::vector<std::string> names;
    for (const MetaInfoParam& p : params) names.push_back(p.name);
    return names;
  }
  TFDPhysOraMetadata meta;
  TFDPhysOraCommandGenerator gen;
  std::vector<MetaInfoParam> params;
};

const uint64_t kOracle11 = VersionNumber(11, 2, 0, 4);
const dac::TFDPhysTableKinds kTableNameKinds = (1u << dac::tkSynonym) | (1u << dac::tkTable) | (1u << dac::tkView);

TEST(OraMetaInfoTest, TableListAsTheTableNameListAsksForIt) {
  OraMeta o(kOracle11);
  OraMetaInfoRequest r;
  r.kind = dac::mkTables;
  r.table_kinds = kTableNameKinds;
  EXPECT_EQ(o.Select(r),
            "SELECT TO_NUMBER(NULL) AS RECNO, TO_CHAR(NULL) AS CATALOG_NAME, OWNER AS SCHEMA_NAME, "
            "OBJECT_NAME AS TABLE_NAME, DECODE(TEMPORARY, 'Y', 3, DECODE(OBJECT_TYPE, 'TABLE', 1, "
            "'SYNONYM', 0, 2)) AS TABLE_TYPE, DECODE(OWNER, SYS_CONTEXT('USERENV', "
            "'CURRENT_SCHEMA'), 0, 'SYS', 2, 'SYSTEM', 2, 'INFORMATION_SCHEMA', 2, 1) AS "
            "TABLE_SCOPE FROM SYS.ALL_OBJECTS WHERE OBJECT_TYPE IN ('TABLE', 'VIEW', "
            "'MATERIALIZED VIEW', 'SYNONYM') AND TEMPORARY = 'N' AND OBJECT_NAME NOT LIKE 'BIN$%' "
            "ORDER BY 3, 4");
  EXPECT_TRUE(o.params.empty());
}

TEST(OraMetaInfoTest, TableListConditionsByKindVersionAndScope) {
  struct Case {
    uint64_t version;
    dac::TFDPhysTableKinds kinds;
    dac::TFDPhysObjectScopes scopes;
    std::string wildcard;
    const char* where;
  } cases[] = {
      {kOracle11, 1u << dac::tkTempTable, dac::kAllObjectScopes, "",
       " WHERE OBJECT_TYPE IN ('TABLE') AND TEMPORARY = 'Y' AND OBJECT_NAME NOT LIKE 'BIN$%'"},
      {kOracle11, (1u << dac::tkTempTable) | (1u << dac::tkTable), dac::kAllObjectScopes, "",
       " WHERE OBJECT_TYPE IN ('TABLE') AND OBJECT_NAME NOT LIKE 'BIN$%'"},
      {VersionNumber(9, 2), 1u << dac::tkView, 1u << dac::osMy, "T%",
       " WHERE OBJECT_TYPE IN ('VIEW', 'MATERIALIZED VIEW') AND OBJECT_NAME LIKE :WIL AND (OWNER "
       "= SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) AND TEMPORARY = 'N'"},
      {VersionNumber(8, 0, 5), 0, (1u << dac::osSystem) | (1u << dac::osOther), "",
       " WHERE 0 = 1 AND (OWNER IN ('SYS', 'SYSTEM', 'INFORMATION_SCHEMA') OR OWNER NOT IN "
       "('SYS', 'SYSTEM', 'INFORMATION_SCHEMA', USER))"},
  };
  for (const Case& c : cases) {
    OraMeta o(c.version);
    OraMetaInfoRequest r;
    r.kind = dac::mkTables;
    r.table_kinds = c.kinds;
    r.scopes = c.scopes;
    r.wildcard = c.wildcard;
    const std::string sql = o.Select(r);
    const size_t from = sql.find(" WHERE ");
    const size_t to = sql.find(" ORDER BY ");
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(sql.substr(from, to - from), c.where) << c.version;
  }
}

TEST(OraMetaInfoTest, SchemaIsAlwaysAnEscapedLiteral) {
  OraMeta o(kOracle11, true);
  OraMetaInfoRequest r;
  r.kind = dac::mkGenerators;
  r.schema = "O'BRIEN";
  EXPECT_EQ(o.Select(r),
            "SELECT TO_NUMBER(NULL) AS RECNO, TO_CHAR(NULL) AS CATALOG_NAME, SEQUENCE_OWNER AS "
            "SCHEMA_NAME, SEQUENCE_NAME AS GENERATOR_NAME, DECODE(SEQUENCE_OWNER, "
            "SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA'), 0, 'SYS', 2, 'SYSTEM', 2, "
            "'INFORMATION_SCHEMA', 2, 1) AS GENERATOR_SCOPE FROM SYS.DBA_SEQUENCES WHERE "
            "SEQUENCE_OWNER = 'O''BRIEN' ORDER BY 3, 4");
  r.kind = dac::mkTableFields;
  r.object = "TEIL";
  const std::string sql = o.Select(r);
  EXPECT_NE(sql.find(" FROM SYS.DBA_TAB_COLUMNS WHERE OWNER = 'O''BRIEN' AND TABLE_NAME = :OBJ"),
            std::string::npos);
  EXPECT_EQ(o.ParamNames(), std::vector<std::string>{"OBJ"});
}

TEST(OraMetaInfoTest, PrimaryKeyFieldsWithItsInnerSelect) {
  OraMeta o(kOracle11);
  OraMetaInfoRequest r;
  r.kind = dac::mkPrimaryKeyFields;
  r.base_object = "TEIL";
  r.wildcard = "TE%";
  EXPECT_EQ(o.Select(r),
            "SELECT TO_NUMBER(NULL) AS RECNO, TO_CHAR(NULL) AS CATALOG_NAME, INDEX_OWNER AS "
            "SCHEMA_NAME, TABLE_NAME, INDEX_NAME, SUBSTR(COLUMN_NAME, 1, 30) AS COLUMN_NAME, "
            "COLUMN_POSITION, DECODE(DESCEND, 'ASC', 'A', 'D') AS SORT_ORDER, TO_CHAR(NULL) AS "
            "FILTER FROM SYS.ALL_IND_COLUMNS WHERE (INDEX_OWNER, INDEX_NAME, TABLE_OWNER, "
            "TABLE_NAME) = (SELECT NVL(C.INDEX_OWNER, C.OWNER), C.INDEX_NAME, NVL(C.INDEX_OWNER, "
            "C.OWNER), C.TABLE_NAME FROM SYS.ALL_CONSTRAINTS C WHERE C.CONSTRAINT_TYPE = 'P' AND "
            "NVL(C.INDEX_OWNER, C.OWNER) = SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') AND "
            "C.TABLE_NAME = :BAS) AND COLUMN_NAME LIKE :WIL ORDER BY 7");
  EXPECT_EQ(o.ParamNames(), (std::vector<std::string>{"BAS", "WIL"}));
}

TEST(OraMetaInfoTest, IndexesSkipLobIndexesAndJoinConstraintsOnOldServers) {
  OraMeta new_server(kOracle11);
  OraMeta old_server(VersionNumber(8, 0, 5));
  OraMetaInfoRequest r;
  r.kind = dac::mkIndexes;
  r.object = "TEIL";
  const std::string now = new_server.Select(r);
  EXPECT_NE(now.find("TO_CHAR((SELECT C.CONSTRAINT_NAME FROM SYS.ALL_CONSTRAINTS C WHERE "
                     "NVL(C.INDEX_OWNER, C.OWNER) = I.OWNER"),
            std::string::npos);
  EXPECT_NE(now.find(" FROM SYS.ALL_INDEXES I WHERE I.TABLE_OWNER = SYS_CONTEXT('USERENV', "
                     "'CURRENT_SCHEMA') AND I.TABLE_NAME = :OBJ AND I.INDEX_TYPE <> 'LOB' ORDER "
                     "BY 7 DESC, 5 ASC"),
            std::string::npos);
  EXPECT_NE(old_server.Select(r).find(
                " FROM SYS.ALL_INDEXES I, SYS.ALL_CONSTRAINTS C WHERE I.TABLE_OWNER = USER AND "
                "I.TABLE_NAME = :OBJ AND I.OWNER = C.OWNER (+) AND I.INDEX_NAME = "
                "C.CONSTRAINT_NAME (+) AND I.INDEX_TYPE <> 'LOB' ORDER BY 7 DESC, 5 ASC"),
            std::string::npos);
}

TEST(OraMetaInfoTest, ArgumentsReadAllArgumentsAndBindTheOverload) {
  OraMeta o(kOracle11, true);
  OraMetaInfoRequest r;
  r.kind = dac::mkProcArgs;
  r.object = "P";
  r.overload = 2;
  const std::string sql = o.Select(r);
  EXPECT_NE(sql.find(" FROM ALL_ARGUMENTS WHERE PACKAGE_NAME IS NULL AND OWNER = "
                     "SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') AND OBJECT_NAME = :OBJ AND "
                     "OVERLOAD = :OVE AND DATA_LEVEL = 0 AND DATA_TYPE IS NOT NULL ORDER BY 8"),
            std::string::npos);
  // Argument attributes carry no caBase bit.
  EXPECT_NE(sql.find("DECODE(DATA_TYPE, 'CHAR', 5, 'VARCHAR', 1,"), std::string::npos);
  EXPECT_NE(sql.find("'BINARY_DOUBLE', 1, 0) + 2 AS PARAM_ATTRIBUTES"), std::string::npos);
  ASSERT_EQ(o.ParamNames(), (std::vector<std::string>{"OBJ", "OVE"}));
  EXPECT_EQ(o.params[1].data_type, dac::dtInt32);
  EXPECT_EQ(o.params[0].size, 50);
}

TEST(OraMetaInfoTest, ColumnAttributesAndTypesPerVersion) {
  OraMetaInfoRequest r;
  r.kind = dac::mkTableFields;
  r.object = "T";
  OraMeta v12(VersionNumber(12, 1));
  OraMeta v9(VersionNumber(9, 0, 1, 1));
  const std::string s12 = v12.Select(r);
  const std::string s9 = v9.Select(r);
  EXPECT_NE(s12.find("'TIMESTAMP', 19, 'TIMESTAMP(1)', 19,"), std::string::npos);
  EXPECT_NE(s12.find("'TIMESTAMP(9)', 19, 'TIMESTAMP WITH TIME ZONE', 19,"), std::string::npos);
  EXPECT_NE(s12.find("'BINARY_DOUBLE', 16385, 16384) + DECODE(NULLABLE, 'Y', 2, 0) + "
                     "DECODE(DEFAULT_LENGTH, NULL, 0, 128) + DECODE(IDENTITY_COLUMN, 'YES', 32, "
                     "0) AS COLUMN_ATTRIBUTES"),
            std::string::npos);
  EXPECT_EQ(s9.find("IDENTITY_COLUMN"), std::string::npos);
  EXPECT_NE(s12.find("'CHAR', CHAR_LENGTH,"), std::string::npos);
  EXPECT_NE(s9.find("'CHAR', DATA_LENGTH,"), std::string::npos);
}

TEST(OraMetaInfoTest, KindsWithoutQuery) {
  OraMeta o(kOracle11);
  for (int kind : {dac::mkCatalogs, dac::mkResultSetFields, dac::mkTableTypeFields}) {
    OraMetaInfoRequest r;
    r.kind = kind;
    EXPECT_EQ(o.Select(r), "") << kind;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The connection hands the names over as the catalog holds them (teil and "TEIL" as TEIL, "Teil"
// as Teil): the query takes each exactly, folding none again.
TEST(OraMetaInfoTest, LayerRequestsTakeTheCatalogsNamesAsTheyAre) {
  dac::ServerInfo server;
  server.server_version = kOracle11;
  const struct {
    const char *schema, *table, *index;
  } cases[] = {{"QS", "TEIL", "IX"}, {"Qs", "Teil", "Ix"}, {"qs", "teil", "ix"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    dac::MetaInfoRequest req;
    req.kind = dac::mkIndexFields;
    req.schema = c.schema;
    req.base_object = c.table;
    req.object = c.index;
    req.wildcard = "TE%";
    OracleMetaInfoQuery q = BuildOracleMetaInfoQuery(req, server);
    EXPECT_EQ(q.text,
              "SELECT TO_NUMBER(NULL) AS RECNO, TO_CHAR(NULL) AS CATALOG_NAME, C.INDEX_OWNER AS SCHEMA_NAME, "
              "C.TABLE_NAME, C.INDEX_NAME, SUBSTR(C.COLUMN_NAME, 1, 30) AS COLUMN_NAME, C.COLUMN_POSITION, "
              "DECODE(C.DESCEND, 'ASC', 'A', 'D') AS SORT_ORDER, TO_CHAR(NULL) AS FILTER, E.COLUMN_EXPRESSION "
              "FROM SYS.ALL_IND_COLUMNS C, SYS.ALL_IND_EXPRESSIONS E WHERE C.TABLE_OWNER = '" +
                  std::string(c.schema) +
                  "' AND C.TABLE_NAME = :BAS AND C.INDEX_NAME = :OBJ AND C.TABLE_OWNER = E.TABLE_OWNER (+) AND "
                  "C.TABLE_NAME = E.TABLE_NAME (+) AND C.INDEX_OWNER = E.INDEX_OWNER (+) AND C.INDEX_NAME = "
                  "E.INDEX_NAME (+) AND C.COLUMN_POSITION = E.COLUMN_POSITION (+) AND C.COLUMN_NAME LIKE :WIL "
                  "ORDER BY 7");
    ASSERT_EQ(q.params.size(), 3u);
    EXPECT_EQ(q.params[0].name, "BAS");
    EXPECT_EQ(q.params[0].value.AsString(), c.table);
    EXPECT_EQ(q.params[1].value.AsString(), c.index);
    EXPECT_EQ(q.params[2].value.AsString(), "TE%");

    req.kind = dac::mkTableFields;  // the table travels as the base object
    req.object.clear();
    q = BuildOracleMetaInfoQuery(req, server);
    const std::string where = " FROM SYS.ALL_TAB_COLUMNS WHERE OWNER = '" + std::string(c.schema) +
                              "' AND TABLE_NAME = :OBJ AND COLUMN_NAME LIKE :WIL ORDER BY 6";
    ASSERT_GE(q.text.size(), where.size());
    EXPECT_EQ(q.text.substr(q.text.size() - where.size()), where);
    ASSERT_EQ(q.params.size(), 2u);
    EXPECT_EQ(q.params[0].name, "OBJ");
    EXPECT_EQ(q.params[0].value.AsString(), c.table);
  }
  dac::MetaInfoRequest req;
  req.kind = dac::mkCatalogs;
  EXPECT_EQ(BuildOracleMetaInfoQuery(req, server).text, "");
}

}  // namespace
}  // namespace lorvik
