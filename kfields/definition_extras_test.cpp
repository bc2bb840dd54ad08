// The definition outputs of every part and characteristic row (table, default key field, default
// catalog, format type, editability; for the characteristic rows also the module and kind sets,
// with module key 10) against the field tables, kept as data in testdata/. A row
// the data does not list, or a listed field without a row, fails as well.
#include <gtest/gtest.h>

#include <bitset>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "core/sys_record.h"
#include "kfields/char_fields.h"
#include "kfields/kfeld_operation.h"
#include "kfields/part_fields.h"
#include "lorvik_test_paths.h"  // generated: LORVIK_TESTDATA_DIR
#include "text/text_module.h"

namespace lorvik {
namespace {

struct Extras {
  int table = 0;
  int32_t key = 0, catalog = 0, format = 0;
  bool editable = true;
  std::string modules, kinds;  // comma lists ("-": empty); empty when the data gives none
};

// The members of a set as a comma list, as the data writes them.
template <size_t N>
std::string Members(const std::bitset<N>& set) {
  std::string list;
  for (size_t i = 0; i < N; ++i)
    if (set.test(i)) list += (list.empty() ? "" : ",") + std::to_string(i);
  return list.empty() ? "-" : list;
}

std::map<int32_t, Extras> ReadExtras(const std::string& name) {
  std::ifstream in(std::string(LORVIK_TESTDATA_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::map<int32_t, Extras> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int32_t k = 0;
    int editable = 1;
    Extras e;
    fields >> k >> e.table >> e.key >> e.catalog >> e.format >> editable;
    EXPECT_FALSE(fields.fail()) << name << ": " << line;
    fields >> e.modules >> e.kinds;
    e.editable = editable != 0;
    rows[k] = e;
  }
  return rows;
}

class DefinitionExtras : public ::testing::Test {
 protected:
  void SetUp() override {
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    global.CS_formatLock = std::make_unique<std::recursive_mutex>();
  }
  // The definition alone, without records, as a field list asks for it.
  int32_t Define(int32_t k, uint64_t more = 0) {
    info = KeyInfo_t{};
    KFeldArgs a;
    a.global = &global;
    a.DB_text = &text;
    a.sys_B = &sys;
    a.modul_key = 10;
    a.KFeldNr = k;
    a.Flags = kKFDefinition | more;
    a.LongName = &long_name;
    a.ShortName = &short_name;
    a.FurtherName = &further;
    a.KeyInfo = &info;
    return KFeldOperation(a);
  }
  void Check(const std::vector<const FieldDef*>& rows, const std::string& data) {
    const std::map<int32_t, Extras> expected = ReadExtras(data);
    ASSERT_FALSE(expected.empty());
    std::map<int32_t, bool> seen;
    for (const FieldDef* row : rows) {
      auto e = expected.find(row->k);
      if (e == expected.end()) {
        ADD_FAILURE() << "K" << row->k << " has a row but no line in " << data;
        continue;
      }
      seen[row->k] = true;
      if (e->second.table == 0) {  // no column: not available, or a field that is only set
        EXPECT_NE(Define(row->k), kKFOk) << "K" << row->k;
        EXPECT_FALSE(info.IsFieldAvailable) << "K" << row->k;
        continue;
      }
      // The catalog keys of the part exist only in the storage format.
      if (Define(row->k) == kKFUnknown) {
        ASSERT_EQ(Define(row->k, kKFStorageFormat), kKFOk) << "K" << row->k;
      } else {
        ASSERT_EQ(info.IsFieldAvailable, true) << "K" << row->k;
      }
      EXPECT_EQ(info.Table, e->second.table) << "K" << row->k;
      EXPECT_EQ(info.DefaultIntKey, e->second.key) << "K" << row->k;
      EXPECT_EQ(info.DefaultCatalog, e->second.catalog) << "K" << row->k;
      EXPECT_EQ(info.AutomotiveFormatType, e->second.format) << "K" << row->k;
      EXPECT_EQ(info.Editierbar, e->second.editable) << "K" << row->k;
      if (!e->second.modules.empty()) {
        EXPECT_EQ(Members(info.Modul), e->second.modules) << "K" << row->k;
      }
      if (!e->second.kinds.empty()) {
        EXPECT_EQ(Members(info.MerkmalArt), e->second.kinds) << "K" << row->k;
      }
    }
    // Fields with a column or an output of their own must have a row.
    for (const auto& [k, e] : expected) {
      if (seen.count(k) == 0 && e.table != 0) ADD_FAILURE() << "K" << k << " is listed but has no row";
    }
  }

  global_rec_t global;
  DB_text_t text;
  sys_B_rec_t sys;
  KeyInfo_t info;
  std::string long_name, short_name, further;
};

TEST_F(DefinitionExtras, EveryPartRowAsTheTablesGiveIt) {
  Check(PartFieldRows(), "part_definition_extras.txt");
}

TEST_F(DefinitionExtras, EveryCharacteristicRowAsTheTablesGiveIt) {
  Check(CharFieldRows(), "char_definition_extras.txt");
}

}  // namespace
}  // namespace lorvik
