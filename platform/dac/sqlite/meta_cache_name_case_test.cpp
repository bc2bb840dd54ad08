// The embedded database tells names apart in every letter but ASCII ones, as its engine does:
// "länge" and "LÄNGE" are two tables. The connection's meta-information cache must answer for
// each what the catalog answers for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dac/connection.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik::dac {
namespace {

using ColumnList = std::vector<std::string>;

// Two tables the engine tells apart (länge, LÄNGE: it folds ASCII letters only) keep their own
// columns in the cache. The control: an ASCII pair, one table to the engine, whose columns the
// cache gives in either spelling.
TEST(MetaCacheNameCase, TablesTheEngineTellsApartKeepTheirOwnColumns) {
  testing::TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE [l\xC3\xA4nge] (A INTEGER)");
  c->ExecSQL("CREATE TABLE [L\xC3\x84NGE] (B INTEGER)");
  c->ExecSQL("CREATE TABLE [breite] (C INTEGER)");
  // What the catalog itself says, asked without the cache.
  const auto uncached = [&](const std::string& table) {
    MetaInfoRequest req;
    req.kind = mkTableFields;
    req.base_object = table;
    auto t = c->GetMetaInfo(req);
    ColumnList out;
    for (t->First(); !t->Eof(); t->Next()) out.push_back(t->FieldByName("COLUMN_NAME").AsString());
    return out;
  };
  ASSERT_EQ(uncached("l\xC3\xA4nge"), ColumnList{"A"});
  ASSERT_EQ(uncached("L\xC3\x84NGE"), ColumnList{"B"});
  EXPECT_EQ(c->GetFieldNames("breite"), ColumnList{"C"});  // control
  EXPECT_EQ(c->GetFieldNames("BREITE"), ColumnList{"C"});  // control: one table to the engine
  EXPECT_EQ(c->GetFieldNames("l\xC3\xA4nge"), ColumnList{"A"});
  EXPECT_EQ(c->GetFieldNames("L\xC3\x84NGE"), ColumnList{"B"});
}

// The name patterns of the lists follow the same engine: a pattern that names a column or a table
// the engine does not know ("GRÖßE" beside the column größe) lists nothing, as the engine's "no
// such column" says. The controls: the name as held, and one in another case of its ASCII letters
// only.
TEST(MetaCacheNameCase, PatternsFollowTheEnginesRule) {
  testing::TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE [l\xC3\xA4nge] (A INTEGER, [gr\xC3\xB6\xC3\x9F" "e] INTEGER)");
  struct Row {
    const char* column_pattern;
    bool engine_knows;
  };
  const Row rows[] = {
      {"gr\xC3\xB6\xC3\x9F" "e", true},  // control
      {"GR\xC3\xB6\xC3\x9F" "E", true},  // control: ASCII letters in another case
      {"GR\xC3\x96\xC3\x9F" "E", false},
      {"gr\xC3\x96%", false},
  };
  for (const Row& row : rows) {
    const ColumnList expected = row.engine_knows ? ColumnList{"gr\xC3\xB6\xC3\x9F" "e"} : ColumnList{};
    EXPECT_EQ(c->GetFieldNames("l\xC3\xA4nge", row.column_pattern), expected) << row.column_pattern;
  }
  EXPECT_EQ(c->GetTableNames("L\xC3\xA4NGE"), ColumnList{"l\xC3\xA4nge"});  // control
  EXPECT_EQ(c->GetTableNames("L\xC3\x84NGE"), ColumnList{});
}


// The engine reads a delimited name ([teil], "teil", `Teil`, schema-qualified too) as the bare
// one, so a refresh by it drops the rows read for TEIL. The controls: the refresh by a bare
// spelling, and one of another table, which leaves the rows read.
TEST(MetaCacheNameCase, RefreshByABracketedSpellingDropsTheTable) {
  for (const char* refresh :
       {"teil", "[TEIL]", "[teil]", "\"teil\"", "`Teil`", "main.[teil]", "\"main\".\"TEIL\"", "[TEILE]"}) {
    testing::TempDb db;
    auto c = db.Open();
    c->ExecSQL("CREATE TABLE TEIL (A INTEGER)");
    ASSERT_EQ(c->GetFieldNames("TEIL"), ColumnList{"A"});
    c->ExecSQL("ALTER TABLE TEIL ADD COLUMN B INTEGER");
    c->RefreshMetaInfoCache(refresh);
    EXPECT_EQ(c->GetFieldNames("TEIL"), (std::string(refresh) == "[TEILE]" ? ColumnList{"A"} : ColumnList{"A", "B"}))
        << refresh;
  }
}
}  // namespace
}  // namespace lorvik::dac
