// Oracle before 12.2 takes names of 30 bytes. The key the creation names after the table
// ("PK_" + table) is a name the tool makes, cut between characters to the limit with a tag of its
// own, so it never stops a creation: only a name the definition itself holds can.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db_dialect.h"
#include "db/table_names.h"
#include "dbdef/db_xml.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik {
namespace {

std::string Definition(const std::string& table, const std::string& key, const std::string& field) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><" + table +
         "><FIELDS><ID dataType=\"3\" fieldType=\"Integer\" notnull=\"1\"/><" + field +
         " dataType=\"3\" fieldType=\"Integer\"/></FIELDS><INDEXES><" + key +
         " fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/><ROWS/></" + table + "></TABLES></DB>";
}

// A table of 28 to 30 bytes is created with its key, whose made name is cut to 30 bytes, and no
// name over the limit is listed for it. The controls: a table of 27 bytes, and a column and a key
// name of 31 bytes the definition holds, which Oracle 11 cannot take.
TEST(OracleMadeKeyNameLimit, TheKeyNamedAfterATableNeverStopsACreation) {
  constexpr uint64_t kOracle11 = 1102000000;
  const std::string t27(27, 'A'), t28(28, 'B'), t30(30, 'C'), f31(31, 'D'), k31 = "PK_" + std::string(28, 'E');
  struct Row {
    std::string table, key, field;
    std::vector<std::string> refused;
  };
  const Row rows[] = {
      {t27, "PK_SHORT", "F", {}},      // control: PK_ + table is 30 bytes
      {"T", "PK_SHORT", f31, {f31}},   // control: the definition's own column name
      {"T", k31, "F", {k31}},          // control: the definition's own key name
      {t28, "PK_SHORT", "F", {}},
      {t30, "PK_SHORT", "F", {}},
      {t30, "PRIMARYKEY", "F", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.table.size());
    dac::testing::TempDb db;
    auto conn = db.Open();
    TDB_XML x(conn.get(), {}, "DATA");
    ASSERT_TRUE(x.LoadXML(Definition(row.table, row.key, row.field), true));
    TTableName tables;
    x.TableNames(&tables);
    EXPECT_EQ(x.OracleNamesTooLong(kOracle11, tables), row.refused) << row.key;
  }
}

// The names a definition holds are judged by the byte limit Oracle's record keeps for the
// server's version: 30 bytes before 12.2, 128 from it on. Controls: a name at each limit passes,
// one byte over the short limit is refused on 11.2 and 12.1, and 31 bytes pass from 12.2 on.
TEST(OracleMadeKeyNameLimit, DefinitionNamesFollowTheRecordsLimitByVersion) {
  const TDBDialect& d = DialectOf(TDBSystem::kOracle);
  struct Row {
    uint64_t version;
    size_t bytes;
  };
  const Row rows[] = {
      {1102000000, 30},  {1102000000, 31},  {1201000000, 31},  {1202000000, 31},
      {1202000000, 128}, {1900000000, 128}, {1202000000, 129}, {1900000000, 129},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.version) + " " + std::to_string(row.bytes));
    const std::string name(row.bytes, 'N');
    const size_t limit = row.version >= d.long_names_from ? d.long_name_bytes : d.name_bytes;
    const std::vector<std::string> expected = row.bytes > limit ? std::vector<std::string>{name}
                                                                : std::vector<std::string>{};
    EXPECT_EQ(TDB_XML::OracleNamesTooLong(row.version, std::vector<std::string>{name}), expected);
  }
}

}  // namespace
}  // namespace lorvik
