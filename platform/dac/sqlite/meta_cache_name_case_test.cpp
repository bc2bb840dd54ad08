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

// FAILING for the umlaut pair: the cache keys both names by their folded form, so the second
// table is answered with the first one's columns. The control: an ASCII pair, one table to the
// engine, whose columns the cache gives in either spelling.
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

}  // namespace
}  // namespace lorvik::dac
