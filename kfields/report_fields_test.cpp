// The report fields K3000-K3999 through the K-field operation: one table of cases per value
// rule, the definition, the output kind, names and long texts in a real block file.
#include "kfields/report_fields.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "core/sys_record.h"
#include "datamodel/kernel_data.h"
#include "datamodel/kernel_records.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"
#include "kfields/long_text_file.h"
#include "text/text_module.h"
#include "kfields/test_flags.h"

namespace lorvik {
namespace {

// The short names are known in this file's namespace only.
namespace report_fields_test {
using namespace kfield_test_flags;

// Drives the report fields through KFeldOperation from tables of cases: a case gets a new part
// record, goes through the fixture's Run and is checked by result code, by the text left in the
// key info or by the record member itself. Run builds the key info and the arguments anew for each
// call, while the part record, the name strings and the sys and kernel pointers belong to the
// fixture and carry over within one test. That is what lets the long-text test set a field and
// read it back with the next call. A test that needs settings or kernel data points sys or kernel
// at a local record of its own.
std::string Text(const char16_t* field, int n) {
  std::string t;
  GetSetFixedText(t, const_cast<char16_t*>(field), n, 0);
  return t;
}

class ReportFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    global.CS_formatLock = std::make_unique<std::recursive_mutex>();
  }
  // Direction 0 reads and 1 sets. The value goes in before the call, so on a get it is what
  // remains if the operation leaves the field alone; with the default "" an untouched value and an
  // emptied one look the same.
  int32_t Run(int32_t k, uint64_t flags, uint8_t direction = 0, const std::string& value = "", int32_t sub = 0) {
    info = KeyInfo_t{};
    info.FieldValue = value;
    KFeldArgs a;
    a.teil = teil.get();
    // This number comes back in the long-text test as the first number stored with a block.
    a.Teil_Nr = 7;
    a.global = &global;
    a.DB_text = &text;
    a.sys_B = sys;
    a.kernel = kernel;
    a.KFeldNr = k;
    a.KFeldSubkey = sub;
    a.Flags = flags;
    a.LongName = &long_name;
    a.FurtherName = &further;
    a.Direction = direction;
    a.KeyInfo = &info;
    return KFeldOperation(a);
  }
  // The reference points into the current part record and dies when teil is replaced, so call it
  // again after each make_unique.
  empb_rec_t& e() { return teil->empb_rec; }
  std::unique_ptr<teil_rec_t> teil = std::make_unique<teil_rec_t>();
  global_rec_t global;
  DB_text_t text;
  sys_B_rec_t* sys = nullptr;
  kernel_data_rec_t* kernel = nullptr;
  KeyInfo_t info;
  std::string long_name, further;
};

struct GetCase {
  int32_t k;
  uint64_t flags;
  // Runs on a newly made record, so a case names just the members that must differ from their
  // defaults.
  std::function<void(empb_rec_t&)> setup;
  const char* expected;
};

TEST_F(ReportFieldsTest, GetsPerRule) {
  // Rows for one field with and without S show where the two forms part: an unset K3015 reads "0"
  // with V but "" with V | S, and -2 in K3701 reads "0" and "" in the same way. K3108 folds larger
  // numbers into its third state, so 5 reads as "2".
  const GetCase cases[] = {
      // counts look at their own value only
      {3426, V, [](empb_rec_t& e) { e.K3426 = 5; }, "5"},
      {3426, V, [](empb_rec_t& e) { e.K3425 = 3; }, ""},
      {3010, V, [](empb_rec_t&) {}, ""},
      {3000, V, [](empb_rec_t&) {}, "0"},
      {3000, V | S, [](empb_rec_t& e) { e.K3000 = 12; }, "12"},
      // yes/no and three states
      {3015, V, [](empb_rec_t&) {}, "0"},
      {3015, V | S, [](empb_rec_t&) {}, ""},
      {3015, V | S, [](empb_rec_t& e) { e.K3015 = 1; }, "1"},
      {3108, V, [](empb_rec_t& e) { e.K3108 = 5; }, "2"},
      {3108, V | S, [](empb_rec_t&) {}, ""},
      {3770, V, [](empb_rec_t& e) { e.K3770 = 1; }, "1"},
      // words, the status word, small fields
      {3686, V, [](empb_rec_t&) {}, "0"},
      {3686, V | S, [](empb_rec_t&) {}, ""},
      {3961, V, [](empb_rec_t& e) { e.K3961 = 65535; }, "65535"},
      {3650, V, [](empb_rec_t&) {}, ""},
      {3650, V | S, [](empb_rec_t& e) { e.K3650 = 4; }, "4"},
      {3701, V, [](empb_rec_t& e) { e.K3701 = -2; }, "0"},
      {3701, V | S, [](empb_rec_t& e) { e.K3701 = -2; }, ""},
      {3714, V, [](empb_rec_t& e) { e.K3714 = 300; }, "300"},
      {3760, V | S, [](empb_rec_t& e) { e.K3760 = 2; }, "2"},
      // dates by sub-key: 0 shows empty
      {3057, V, [](empb_rec_t&) {}, ""},
      {3057, V | S, [](empb_rec_t& e) { e.K3057 = 45000.5; }, "15.03.2023/12:00:00"},
  };
  for (const GetCase& c : cases) {
    teil = std::make_unique<teil_rec_t>();
    c.setup(e());
    EXPECT_EQ(Run(c.k, c.flags), 0) << c.k;
    EXPECT_EQ(info.FieldValue, c.expected) << c.k;
  }
  // 45000.5 is 45000 days after 30 December 1899 plus half a day, hence 15 March 2023 at noon.
  // Sub-key 2 gives the date, 1 the time and 0 both.
  e().K3057 = 45000.5;
  const std::pair<int32_t, const char*> parts[] = {{2, "03/15/2023"}, {1, "12:00:00"}, {0, "03/15/2023 12:00:00"}};
  for (const auto& [sub, expected] : parts) {
    EXPECT_EQ(Run(3057, V, 0, "", sub), 0);
    EXPECT_EQ(info.FieldValue, expected) << sub;
  }
}

struct SetCase {
  int32_t k;
  uint64_t flags;
  std::string text;
  int32_t result;
  // Runs after a refused set as well, where it proves that the old value is still in the record.
  std::function<void(const empb_rec_t&)> check;
};

TEST_F(ReportFieldsTest, SetsPerRule) {
  // Expected results other than 0 go with an unchanged member, except for 0x400000: there 21
  // characters are reported as too long, yet the first 19 are stored. K3010 and K3000 differ on
  // empty text: the first stores 0, the second returns 1 and keeps its 9.
  const SetCase cases[] = {
      {3010, V, "", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3010, 0); }},
      {3010, V, "x", 0x10000, [](const empb_rec_t& e) { EXPECT_EQ(e.K3010, 9); }},
      {3010, V, "42", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3010, 42); }},
      {3000, V, "", 1, [](const empb_rec_t& e) { EXPECT_EQ(e.K3000, 9); }},
      {3000, V, "5", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3000, 5); }},
      {3015, V, "1", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3015, 1); }},
      {3015, V, "yes", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3015, 0); }},
      {3015, V, "2", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3015, 0); }},
      {3108, V, "0", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3108, 0); }},
      {3108, V, "", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3108, 0); }},
      {3108, V, "1", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3108, 1); }},
      {3108, V, "yes", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3108, 2); }},
      {3686, V, "", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3686, 0); }},
      {3686, V, "12", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3686, 12); }},
      {3650, V, "", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3650, 0); }},
      {3650, V, "3", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3650, 3); }},
      // a number the word cannot hold is refused, never cut (70000 would store 4464)
      {3686, V, "70000", 4, [](const empb_rec_t& e) { EXPECT_EQ(e.K3686, 7); }},
      {3686, V, "65535", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3686, 65535); }},
      {3650, V, "70000", 4, [](const empb_rec_t& e) { EXPECT_EQ(e.K3650, 7); }},
      {3650, V, "-1", 4, [](const empb_rec_t& e) { EXPECT_EQ(e.K3650, 7); }},
      {3701, V, "abc", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3701, 0); }},
      {3701, V, "-5", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3701, -5); }},
      {3701, V, "40000", 4, [](const empb_rec_t& e) { EXPECT_EQ(e.K3701, 9); }},
      {3760, V, "300", 4, [](const empb_rec_t& e) { EXPECT_EQ(e.K3760, 9); }},
      {3760, V, "-1", 4, [](const empb_rec_t& e) { EXPECT_EQ(e.K3760, 9); }},
      {3057, V | S, "02.01.2024/08:30:00", 0, [](const empb_rec_t& e) { EXPECT_NEAR(e.K3057, 45293.354166, 1e-5); }},
      {3057, V | S, "", 0, [](const empb_rec_t& e) { EXPECT_EQ(e.K3057, 0); }},
      {3057, V | S, "40.01.2024/08:30:00", 0x10000, [](const empb_rec_t& e) { EXPECT_EQ(e.K3057, 9); }},
      {3001, V, std::string(20, 'a'), 0, [](const empb_rec_t& e) { EXPECT_EQ(Text(e.K3001, 20), std::string(19, 'a')); }},
      {3001, V | D | S, std::string(21, 'b'), 0x400000,
       [](const empb_rec_t& e) { EXPECT_EQ(Text(e.K3001, 20), std::string(19, 'b')); }},
      {3001, V | D | S, std::string(20, 'c'), 0,
       [](const empb_rec_t& e) { EXPECT_EQ(Text(e.K3001, 20), std::string(19, 'c')); }},
  };
  for (const SetCase& c : cases) {
    teil = std::make_unique<teil_rec_t>();
    // The seeds 9 and 7 make both outcomes visible: a refused text leaves the seed, while an
    // accepted empty text turns it into 0. A new case must not store a number equal to its field's
    // seed, or it would prove nothing.
    e().K3010 = e().K3000 = 9;
    e().K3701 = 9;
    e().K3760 = 9;
    e().K3057 = 9;
    e().K3108 = e().K3015 = e().K3686 = e().K3650 = 7;
    EXPECT_EQ(Run(c.k, c.flags, 1, c.text), c.result) << c.k << " " << c.text;
    // The loaded mark is expected after refused texts too: "70000" for K3686 returns 4 and the
    // field still counts as loaded.
    EXPECT_TRUE(IsFieldLoaded(c.k, teil->FieldLoaded_3000)) << c.k;
    c.check(e());
  }
}

TEST_F(ReportFieldsTest, DefinitionsOutputKindAndUnknownNumbers) {
  struct Case {
    int32_t k;
    const char* column;
    uint8_t type;
    int32_t len;
    uint8_t table;
  };
  const Case cases[] = {
      {3000, "K3000", 4, 0, 1},  {3001, "K3001", 16, 20, 1}, {3060, "K3060", 16, 20, 8}, {3180, "K3180", 16, 0, 2},
      {3221, "K3221", 21, 8, 8}, {3418, "K3418", 3, 4, 8},   {3505, "K3505", 3, 4, 8},   {3650, "K3650", 3, 2, 1},
      {3701, "K3701", 1, 2, 1},  {3711, "K3711", 9, 2, 1},   {3760, "K3760", 9, 1, 1},   {3805, "K3805", 16, 0, 2},
      {3901, "K3901", 16, 20, 1}, {3987, "K3987", 7, 2, 1},
  };
  for (const Case& c : cases) {
    // Asserted, because after a failed call the members below would just hold the defaults of a
    // new key info.
    ASSERT_EQ(Run(c.k, D), 0) << c.k;
    EXPECT_EQ(info.IsFieldAvailable, c.k >= 3800) << c.k;  // only the last hundreds answer it
    EXPECT_EQ(info.NameOfField, c.column) << c.k;
    EXPECT_EQ(info.FieldType, c.type) << c.k;
    EXPECT_EQ(info.FieldLength, c.len) << c.k;
    EXPECT_EQ(info.Table, c.table) << c.k;
    EXPECT_EQ(info.OutputLevel, 1) << c.k;
    EXPECT_EQ(info.Editierbar, c.k != 3000) << c.k;
    // Without settings the module set holds the single bit 60; the run with K3XXXInAllModules
    // further down expects the full set instead.
    EXPECT_EQ(info.Modul, modul_key_set_t().set(60)) << c.k;
    EXPECT_EQ(info.AusgabeArt, 8199) << c.k;
  }
  sys_B_rec_t settings;
  settings.memo_feld_groesse = 1000;
  settings.K3XXXInAllModules = true;
  sys = &settings;
  // The same field had length 0 in the table above, where sys was null; now its length comes from
  // memo_feld_groesse.
  ASSERT_EQ(Run(3805, D), 0);
  EXPECT_EQ(info.FieldLength, 1000);
  EXPECT_EQ(info.Modul, AllModulKeys());

  ASSERT_EQ(Run(3780, V), 0);
  // 0x2002007 is the usual 8199 (0x2007) with the bit 0x2000000 added.
  EXPECT_EQ(info.AusgabeArt, 0x2002007);
  ASSERT_EQ(Run(3001, V), 0);
  EXPECT_EQ(info.AusgabeArt, 8199);

  // Numbers inside the range that have no field answer 16, even with value and definition asked
  // for together.
  for (int32_t k : {3007, 3499, 3564, 3565, 3566, 3569, 3779, 3999}) {
    info = KeyInfo_t{};
    EXPECT_EQ(Run(k, V | D), 16) << k;
  }
  // Run puts a key info into its arguments every time, so this call fills its own and leaves that
  // pointer null.
  KFeldArgs a;
  a.KFeldNr = 3001;
  a.Flags = D;
  EXPECT_EQ(KFeldOperation(a), 32);  // the range needs a key info
}

TEST_F(ReportFieldsTest, NamesTakeTheSubKeyForTheFurtherName) {
  // Both names use group 5 and key 13001, which is 3001 + 10000. The fourth part is 1 for the long
  // name and the sub-key 5 for the further name.
  ASSERT_EQ(Run(3001, 1 | 128, 0, "", 5), 0);
  EXPECT_EQ(long_name, "F,5,13001,1,0");
  EXPECT_EQ(further, "F,5,13001,5,0");
}

TEST_F(ReportFieldsTest, LongTextsInARealBlockFile) {
  // without the file a long text does nothing, successfully
  ASSERT_EQ(Run(3180, V, 1, "lost"), 0);
  EXPECT_EQ(e().K3180, 0);

  // The process id keeps test runs that happen at the same time out of each other's folder.
  const std::string folder = ::testing::TempDir() + "lorvik_report_memo_" + std::to_string(::getpid());
  std::string error;
  auto file = TLongTextFile::Create(folder, 1024, 500, error);
  ASSERT_TRUE(file) << error;
  kernel_data_rec_t k;
  k.p_TM_Memo = file->Handle();
  kernel = &k;
  ASSERT_EQ(Run(3180, V, 1, "line 1\r\nline 2"), 0);
  // The record holds the number of the block, not the text: the first text gets 1 and the next one
  // 2.
  ASSERT_EQ(e().K3180, 1);
  ASSERT_EQ(Run(3827, V, 1, "customer"), 0);
  EXPECT_EQ(e().K3827, 2);
  ASSERT_EQ(Run(3180, V), 0);
  // The line break comes back as a tab when the value is read.
  EXPECT_EQ(info.FieldValue, "line 1\tline 2");
  std::string t;
  int32_t first = 0, second = 0;
  // Reads the block past the field operation, so the stored text and its numbers are checked on
  // their own.
  ASSERT_EQ(ReadLongTextBlock(file->Handle(), 2, t, first, second), 0);
  EXPECT_EQ(t, "customer");
  EXPECT_EQ(first, 7);  // the part number
  // An empty text sets the block number back to 0, and the next get then gives an empty value.
  ASSERT_EQ(Run(3180, V, 1, ""), 0);
  EXPECT_EQ(e().K3180, 0);
  ASSERT_EQ(Run(3180, V), 0);
  EXPECT_EQ(info.FieldValue, "");
}

}  // namespace report_fields_test
}  // namespace
}  // namespace lorvik
