// K-field names and code texts from a real TEXT database created from the built-in definition on
// the embedded driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "kfields/code_texts.h"
#include "kfields/kfeld_operation.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

class KFeldTextsDbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallKFieldServices();  // the system-field ranges
    file_ = new fs::path(fs::temp_directory_path() / ("lorvik_kfeld_text_" + std::to_string(::getpid()) + ".mdb"));
    fs::remove(*file_);
    TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "TEXT", nullptr);
    ASSERT_EQ(create.CreateAccessDatabase(file_->string()), 0);
    TTableName tables;
    create.Definition()->TableNames(&tables);
    ASSERT_EQ(create.CreateTables(&tables), 0);
    ASSERT_EQ(create.FinishAccessDatabase(true), 0);
  }
  static void TearDownTestSuite() {
    fs::remove(*file_);
    delete file_;
  }
  void Open(int32_t language) {
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    std::string err;
    ASSERT_EQ(text.pDBTextModule->OpenDB(language, file_->string(), "", "", &err, false, 0), 0) << err;
    text.fCurrLang = language;
  }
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
  static fs::path* file_;
  DB_text_t text;
};
fs::path* KFeldTextsDbTest::file_ = nullptr;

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
  teil.teil_sprache_1250 = 49;
  KFeldArgs a;
  a.teil = &teil;
  a.DB_text = &text;
  a.KFeldNr = 1250;
  a.Flags = kKFValue | kKFDisplayText;
  KeyInfo_t info;
  a.KeyInfo = &info;
  EXPECT_EQ(KFeldOperation(a), 0);
  std::string expected;
  GetLanguageNameByKey(&text, 49, expected);
  EXPECT_NE(expected, "---");
  EXPECT_EQ(info.FieldValue, expected);
}

}  // namespace
}  // namespace lorvik
