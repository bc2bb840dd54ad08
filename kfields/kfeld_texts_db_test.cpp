// K-field names and code texts from a real TEXT database created from the built-in definition on
// the embedded driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "dbdef/testing/created_db.h"
#include "kfields/chart_fields.h"
#include "kfields/code_texts.h"
#include "kfields/group_fields.h"
#include "kfields/kfeld_operation.h"
#include "kfields/report_fields.h"
#include "kfields/testing/kfield_records.h"
#include "numerics/stat_records.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// Checks the names and code texts that K-field operations return when their wording comes from a
// real TEXT database. One database serves the whole suite, and each test attaches its own text
// module to it in German (49) or English (44). Open therefore has to come before any lookup. Name
// checks without records go through Names; the report, group and chart fields go through
// RangeRecords, which supplies the records that the operation reads.
class KFeldTextsDbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new testing::CreatedDb("TEXT");
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  // The language is set twice: OpenDB gets it for the module, and fCurrLang holds it in the text
  // record handed to every lookup. Keep the two equal.
  void Open(int32_t language) {
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    std::string err;
    ASSERT_EQ(text.pDBTextModule->OpenDB(language, db_->path(), "", "", &err, false, 0), 0) << err;
    text.fCurrLang = language;
  }
  // Passes no part, group or characteristic record, so it suits only requests that need none, such
  // as names. The result code comes back unchanged, letting a test expect a refusal such as 16.
  int32_t Names(int32_t k, uint64_t flags, std::string& long_name) {
    KFeldArgs a;
    a.DB_text = &text;
    a.KFeldNr = k;
    a.Flags = flags;
    a.LongName = &long_name;
    KeyInfo_t info;
    a.KeyInfo = &info;
    return KFeldOperation(a);
  }
  inline static testing::CreatedDb* db_ = nullptr;
  DB_text_t text;
};

TEST_F(KFeldTextsDbTest, GermanCodeTextsAndNames) {
  Open(49);
  std::string t;
  EXPECT_EQ(GetK2008Text(&text, 1, &t), 0);
  EXPECT_EQ(t, "Logische Gruppe");
  GetK5020Text(&text, 2, t);
  EXPECT_EQ(t, "Kreis");
  GetK2992Text(&text, 0, t);
  EXPECT_EQ(t, "unbekannt");
  std::string name;
  EXPECT_EQ(Names(1020, 1 | kKFStorageFormat, name), 0);
  EXPECT_EQ(name, "Herstellerkatalog");
  EXPECT_EQ(Names(1020, 1, name), 16);  // the catalog key exists only in the storage format
}

TEST_F(KFeldTextsDbTest, EnglishNamesOfThePartFields) {
  Open(44);
  struct Case {
    int32_t k;
    const char* name;
  };
  for (const Case& c : {Case{1001, "Part number"}, Case{1250, "Data language"}, Case{1900, "Remark"},
                        Case{1832, "User field content 4"}, Case{1030, "Materials Catalogue"},
                        Case{9998, "Current time"}, Case{9601, "Current measurement"}}) {
    std::string name;
    EXPECT_EQ(Names(c.k, 1 | kKFStorageFormat, name), 0) << c.k;
    EXPECT_EQ(name, c.name);
  }
  // the display text of the data language is the language's own name
  teil_rec_t teil{};
  // The stored language (49) differs on purpose from the open one (44), so a mix-up of the field's
  // value with the current language would show.
  teil.teil_sprache_1250 = 49;
  KFeldArgs a;
  a.teil = &teil;
  a.DB_text = &text;
  a.KFeldNr = 1250;
  // Both flags together make FieldValue carry the readable text of the code instead of the stored
  // number.
  a.Flags = kKFValue | kKFDisplayText;
  KeyInfo_t info;
  a.KeyInfo = &info;
  EXPECT_EQ(KFeldOperation(a), 0);
  std::string expected;
  GetLanguageNameByKey(&text, 49, expected);
  // The expected name comes from the same database, so a failed lookup could give "---" on both
  // sides and still compare equal. This line rules that out.
  EXPECT_NE(expected, "---");
  EXPECT_EQ(info.FieldValue, expected);
}


// ---- the report, group and chart ranges ----

// The records of a characteristic, a group and a part, and one operation on them.
struct RangeRecords : kfield_testing::KFieldRecords {
  KeyInfo_t info;
  std::string long_name, short_name;

  explicit RangeRecords(DB_text_t* t) { text = t; }
  // Clears the key info and both names first, so a text left by an earlier run cannot satisfy the
  // next check. The records are not reset: a value set in them stays for later runs. `context` is
  // passed as the module key, which can change the wording of a name.
  int32_t Run(int32_t k, uint64_t flags, int32_t context = 0) {
    info = KeyInfo_t{};
    long_name = short_name = "";
    KFeldArgs a = Args(k, flags, &info);
    a.modul_key = context;
    a.LongName = &long_name;
    a.ShortName = &short_name;
    return KFeldOperation(a);
  }
};

TEST_F(KFeldTextsDbTest, EveryRowHasItsEnglishLongName) {
  Open(44);
  RangeRecords r(&text);
  std::vector<const FieldDef*> rows = ReportFieldRows();
  for (auto* more : {ChartFieldRows, GroupFieldRows})
    for (const FieldDef* x : more()) rows.push_back(x);
  for (const FieldDef* row : rows) {
    // A failing operation ends the test at that row, while a bad name below is only recorded and
    // the loop goes on to the other rows.
    ASSERT_EQ(r.Run(row->k, kKFLongName), 0) << row->k;
    // rfind with position 0 can match only at the very start, so this rejects names beginning with
    // "F," but not names that contain it further on.
    EXPECT_FALSE(r.long_name.empty() || r.long_name.rfind("F,", 0) == 0) << row->k << " " << r.long_name;
  }
  // The loop above accepts any non-empty name; these samples pin exact wording, so names attached
  // to the wrong field are noticed too.
  const std::pair<int32_t, const char*> some[] = {
      {3001, "Test Report Number Supplier"}, {3987, "Number of supplementary sheets"},
      {5002, "Group description"},          {5098, "internal Calvex configuration"},
      {8012, "lower Control Limit (Loc)"},   {8526, "Max. Capability ratio limit MP (FT) [%]"},
  };
  for (const auto& [k, name] : some) {
    ASSERT_EQ(r.Run(k, kKFLongName), 0);
    EXPECT_EQ(r.long_name, name) << k;
  }
}

TEST_F(KFeldTextsDbTest, CapabilityNamesInTheStudyContext) {
  Open(44);
  RangeRecords r(&text);
  // Field and context stay the same (8520 and 30) in both halves of the test; only gc_VDA5Type
  // changes, and with it the name.
  r.fix->gc_VDA5Type = gc_VDA52_c;
  ASSERT_EQ(r.Run(8520, kKFLongName | kKFShortName, 30), 0);
  EXPECT_EQ(r.long_name, "Capability ratio limit in %");
  EXPECT_EQ(r.short_name, "Cap. ratio lim. [%]");
  r.fix->gc_VDA5Type = gc_VDA5_c;
  ASSERT_EQ(r.Run(8520, kKFLongName, 30), 0);
  EXPECT_EQ(r.long_name, "required Cp value");
}

TEST_F(KFeldTextsDbTest, DisplayTextsOfTheGroupAndChartFields) {
  Open(44);
  RangeRecords r(&text);
  struct Case {
    int32_t k;
    // Runs just before the operation of its own case. It captures the shared records by reference,
    // so each case must set the field it depends on, even to 0.
    std::function<void()> set;
    const char* text;
  };
  // Zero has no common meaning: it reads "fixed" for 8501, "not active" for 8519, "unknown" for
  // 5008 and an empty text for 8540.
  const Case cases[] = {
      {8501, [&] { r.fix->stichpr_art_8501 = 10; }, "Pseudo permanent"},
      {8501, [&] { r.fix->stichpr_art_8501 = 0; }, "fixed"},
      {8503, [&] { r.fix->stichpr_art_attr_8503 = 2; }, "Individual storage"},
      {8519, [&] { r.fix->ft_regel_aktiv_8519 = 1; }, "active"},
      {8519, [&] { r.fix->ft_regel_aktiv_8519 = 0; }, "not active"},
      {8530, [&] { r.merkmal->EMPB_Zus_Daten_rec.Prozess_8530 = 2; }, "unstable"},
      {8540, [&] { r.merkmal->EMPB_Zus_Daten_rec.Bewertung_8540 = 1; }, "O.K."},
      {8540, [&] { r.merkmal->EMPB_Zus_Daten_rec.Bewertung_8540 = 0; }, ""},
      {5008, [&] { r.gruppe->GruppenTyp_5008 = 2; }, "CAD feature"},
      {5008, [&] { r.gruppe->GruppenTyp_5008 = 0; }, "unknown"},
      {5020, [&] { r.gruppe->FeatureTyp_5020 = 2; }, "Circle"},
  };
  for (const Case& c : cases) {
    c.set();
    ASSERT_EQ(r.Run(c.k, kKFValue | kKFDisplayText), 0) << c.k;
    EXPECT_EQ(r.info.FieldValue, c.text) << c.k;
  }
}

}  // namespace
}  // namespace lorvik
