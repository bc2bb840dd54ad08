// Names of characteristic fields from a real TEXT database created from the built-in definition.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "kfields/kfeld_operation.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// Creates a temporary TEXT database, then looks up long field names in it by language and field
// number. Creation runs in a fixed order: database, tables, finish. Each case then opens the
// finished file through its own text module and passes it to KFeldOperation.
TEST(CharFieldTexts, NamesFromACreatedTextDatabase) {
  // The process id keeps test processes running at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("lorvik_char_text_" + std::to_string(::getpid()) + ".mdb");
  fs::remove(file);
  {
    // The inner scope destroys the creator before the cases open the same file.
    TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "TEXT", nullptr);
    ASSERT_EQ(create.CreateAccessDatabase(file.string()), 0);
    TTableName tables;
    create.Definition()->TableNames(&tables);
    ASSERT_EQ(create.CreateTables(&tables), 0);
    ASSERT_EQ(create.FinishAccessDatabase(true), 0);
  }
  struct Case {
    int32_t language;
    int32_t k;
    const char* name;
  };
  for (const Case& c : {Case{49, 2019, "Ordinalklassenkatalog"}, Case{49, 2060, "Ereigniskatalog"},
                        Case{44, 2001, "Characteristic number"}, Case{44, 2112, "Lower allowance"},
                        Case{44, 2247, "Drawing reference points"}}) {
    // A fresh record per case keeps one language's state from reaching the next.
    DB_text_t text;
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    std::string err;
    ASSERT_EQ(text.pDBTextModule->OpenDB(c.language, file.string(), "", "", &err, false, 0), 0) << err;
    text.fCurrLang = c.language;
    std::string long_name;
    KFeldArgs a;
    a.DB_text = &text;
    a.KFeldNr = c.k;
    a.Flags = kKFLongName;
    a.LongName = &long_name;
    KeyInfo_t info;
    a.KeyInfo = &info;
    EXPECT_EQ(KFeldOperation(a), 0) << c.k;
    EXPECT_EQ(long_name, c.name) << c.k;
  }
  // A failed ASSERT returns before this, leaving the file behind.
  fs::remove(file);
}

}  // namespace
}  // namespace lorvik
