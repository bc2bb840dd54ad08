#include "db/guid_fields.h"

#include <gtest/gtest.h>

#include "db/sql_dialect.h"
#include "platform/dac/error.h"
#include "platform/dac/mem_table.h"

namespace lorvik {
namespace {

TEST(GuidFields, ReadAndWritePerSystem) {
  dac::MemTable t;
  t.AddField("G", dac::dtGUID);
  t.AddField("R", dac::dtByteString, 16);
  t.AddField("S", dac::dtWideString, 38);
  t.CreateDataSet();
  os::Guid g{};
  ASSERT_TRUE(os::TryStringToGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}", g));

  t.Append();
  SetGUIDToField(TDBSystem::kMSSQL, t.FieldByName("G"), g);
  SetGUIDToField(TDBSystem::kOracle, t.FieldByName("R"), g);
  t.FieldByName("S").SetValue(dac::Value(std::string("{00112233-4455-6677-8899-AABBCCDDEEFF}")));
  t.Post();
  EXPECT_EQ(t.FieldByName("R").value().AsBytes(), GUIDToVarBytes(g));

  for (const char* name : {"G", "R", "S"}) {
    os::Guid back{};
    EXPECT_EQ(GetGUIDFromField(t.FieldByName(name), back, true), 0) << name;
    EXPECT_EQ(back, g) << name;
  }
  os::Guid back{};
  EXPECT_EQ(GetGUIDFromFieldForDB(TDBSystem::kOracle, t.FieldByName("R"), back, false), 0);
  EXPECT_EQ(back, g);

  t.Append();
  t.Post();  // all NULL
  os::Guid empty{};
  EXPECT_EQ(GetGUIDFromField(t.FieldByName("G"), empty, false), 0);
  EXPECT_EQ(empty, os::Guid{});
  EXPECT_EQ(GetGUIDFromField(t.FieldByName("G"), empty, true), 1);
  EXPECT_NE(empty, os::Guid{});

  t.Edit();
  t.FieldByName("S").SetValue(dac::Value(std::string("not a guid")));
  t.Post();
  EXPECT_THROW((void)GetGUIDFromField(t.FieldByName("S"), empty, false), dac::DacError);
}

}  // namespace
}  // namespace lorvik
