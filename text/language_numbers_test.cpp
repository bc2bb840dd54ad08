#include "text/language_numbers.h"

#include <gtest/gtest.h>

#include "platform/dac/mem_table.h"
#include "text/fake_text_store.h"

namespace lorvik {
namespace {

class NumberTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProcessFormatSettings().decimal_separator;
    ProcessFormatSettings().decimal_separator = ',';
    global.CS_formatLock = std::make_unique<std::recursive_mutex>();
    text.pDBTextModule = MakeOwned<TDBTextModule>();
  }
  void TearDown() override { ProcessFormatSettings().decimal_separator = saved_; }
  void OpenGerman(const char* separator) {
    db.tables["DEU"].push_back({3, 1020, 1, separator, ""});
    db.tables["DEU"].erase(db.tables["DEU"].begin() + 3);  // the "," row of the fixture
    text.pDBTextModule->StoreFactory = [this](const std::string&) {
      return std::make_unique<testing::FakeStore>(&db);
    };
    std::string err;
    ASSERT_EQ(text.pDBTextModule->OpenDB(49, "", "DriverID=MSAcc;Database=f", "", &err, false, 0), 0) << err;
  }
  testing::FakeDb db = testing::ThreeLanguages();
  global_rec_t global;
  DB_text_t text;
  char saved_ = '.';
};

TEST_F(NumberTextTest, ModesChooseTheSeparator) {
  OpenGerman(";");
  struct Case { int mode; bool with_global, with_text; const char* out; };
  const Case cases[] = {
      {2, true, false, "2.5"},  {2, false, true, "2,5"},  // mode 2 without global: process
      {1, true, true, "2;5"},   {1, true, false, "2,5"},  {0, true, true, "2,5"}, {7, true, true, "2,5"},
  };
  for (const Case& c : cases) {
    std::string r;
    FloatToStrLang(c.with_global ? &global : nullptr, c.with_text ? &text : nullptr, c.mode, 2.5, r);
    EXPECT_EQ(r, c.out) << c.mode;
  }
  EXPECT_EQ(ProcessFormatSettings().decimal_separator, ',');
  std::string r;
  FloatToStrFLang(FloatFormat::Fixed, 15, 2, 2.5, &global, nullptr, 2, r);
  EXPECT_EQ(r, "2.50");
}

TEST_F(NumberTextTest, UnopenedModuleKeepsTheProcessSeparator) {
  std::string r;
  FloatToStrLang(&global, &text, 1, 0.25, r);
  EXPECT_EQ(r, "0,25");
}

TEST(SetFieldAsString, TextOrNull) {
  dac::MemTable t;
  t.AddField("NAME", dac::dtWideString, 20);
  t.CreateDataSet();
  t.Append();
  dac::Field f = t.FieldByName("NAME");
  SetFieldAsString(&f, "abc");
  EXPECT_EQ(f.AsString(), "abc");
  SetFieldAsString(&f, "");
  EXPECT_TRUE(f.IsNull());
  SetFieldAsString(nullptr, "x");
}

}  // namespace
}  // namespace lorvik
