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
    EXPECT_EQ(x.NamesTooLong(TDBSystem::kOracle, kOracle11, tables), row.refused) << row.key;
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
    EXPECT_EQ(TDB_XML::NamesTooLong(TDBSystem::kOracle, row.version, std::vector<std::string>{name}), expected);
  }
}

// SQL Server's names hold 128 UTF-16 units (sysname), so a character beyond U+FFFF counts two and
// an "ä" one, though both take more bytes; a system whose record keeps no limit refuses none. The
// reason names each system's limit in its unit.
TEST(OracleMadeKeyNameLimit, EachSystemsNamesFollowItsRecordsLimitAndUnit) {
  const std::string smile = "\xF0\x9F\x98\x80", a_umlaut = "\xC3\xA4";
  std::string umlauts;
  for (int i = 0; i < 128; ++i) umlauts += a_umlaut;
  struct Row {
    TDBSystem system;
    std::string name;
    bool refused;
  };
  const Row rows[] = {
      {TDBSystem::kMSSQL, std::string(128, 'N'), false},          // control
      {TDBSystem::kMSSQL, std::string(129, 'N'), true},
      {TDBSystem::kMSSQL, umlauts, false},                         // 256 bytes, 128 units
      {TDBSystem::kMSSQL, std::string(126, 'N') + smile, false},  // 128 units
      {TDBSystem::kMSSQL, std::string(127, 'N') + smile, true},   // 129 units
      {TDBSystem::kOracle, umlauts, true},                         // 256 bytes
      {TDBSystem::kPostgres, std::string(1000, 'N'), false},
      {TDBSystem::kAccess, std::string(1000, 'N'), false},
  };
  constexpr uint64_t kVersion = 1900000000;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(DialectOf(row.system).display_name) + " " + std::to_string(row.name.size()));
    EXPECT_EQ(TDB_XML::NamesTooLong(row.system, kVersion, std::vector<std::string>{row.name}),
              row.refused ? std::vector<std::string>{row.name} : std::vector<std::string>{});
  }
  const std::string n129(129, 'N');
  EXPECT_EQ(TDB_XML::NameLimitText(TDBSystem::kMSSQL, kVersion, {n129}),
            "SQL Server takes names of at most 128 characters; the definition has longer ones: " + n129 +
                " (129 characters)");
  EXPECT_EQ(TDB_XML::NameLimitText(TDBSystem::kOracle, kVersion, {n129}),
            "Oracle takes names of at most 128 bytes; the definition has longer ones: " + n129 + " (129 bytes)");
  EXPECT_EQ(TDB_XML::NameLimitText(TDBSystem::kOracle, 1201000000, {n129}),
            "Oracle before 12.2 takes names of at most 30 bytes; the definition has longer ones: " + n129 +
                " (129 bytes)");
}

}  // namespace
}  // namespace lorvik
