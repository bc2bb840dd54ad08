// Gauge interface definitions read from a real ini file.
#include "datamodel/rs232_def.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/lorvik_ini.h"
#include "core/sys_record.h"
#include "lorvik_test_paths.h"  // generated: LORVIK_TESTDATA_DIR, LORVIK_BINARY_DIR
#include "text/text_module.h"

namespace lorvik {
namespace {

class RS232DefTest : public ::testing::Test {
 protected:
  TLorvikIni ini{LORVIK_TESTDATA_DIR "/gauges.ini", false, true};
  std::unique_ptr<RS232Def_rec_t> def = std::make_unique<RS232Def_rec_t>();
};

TEST_F(RS232DefTest, TheFirstSectionWithTheIdAndItsDefaults) {
  ASSERT_EQ(ReadRS232Def(&ini, 5, def.get()), 0);
  EXPECT_EQ(def->SectionName.Get(), "Caliper A");
  EXPECT_EQ(def->SectionName2.Get(), "Caliper A");
  EXPECT_EQ(def->id, 5);
  EXPECT_EQ(def->name.Get(), "Digital caliper");
  EXPECT_EQ(def->lib.Get(), "cal32");
  EXPECT_EQ(def->GetTriggerDelay, 50);
  EXPECT_EQ(def->GetTriggerRepeat, 3);
  EXPECT_EQ(def->GetValueDelay, 50);
  EXPECT_TRUE(def->mustini);  // empty: the default stays
  EXPECT_TRUE(def->IOBits);   // "YeS"
  EXPECT_FALSE(def->Test);
  EXPECT_EQ(def->ChannelCount, 8);
  EXPECT_EQ(def->errch, ';');
  // request strings 1, 2 and 4: the family stops at the gap
  EXPECT_EQ(def->ReqTable[0].Str.Get(), "R1");
  EXPECT_EQ(def->ReqTable[0].Bez.Get(), "First requ");  // cut to 10
  EXPECT_EQ(def->ReqTable[1].Str.Get(), "R2");
  EXPECT_EQ(def->ReqTable[2].Str.Get(), "");
  EXPECT_EQ(def->ReqTable[3].Str.Get(), "");
  // the decode text is cut to its array
  EXPECT_EQ(std::string(def->DecodeStr).size(), 258u);
}

TEST_F(RS232DefTest, OtherSectionsAndFailures) {
  ASSERT_EQ(ReadRS232Def(&ini, 6, def.get()), 0);
  EXPECT_FALSE(def->mustini);
  EXPECT_EQ(def->ChannelCount, 0);  // ch_start 0
  EXPECT_EQ(def->GetTriggerDelay, 20);
  EXPECT_EQ(def->SectionName.Get(), "H\xF6henmesser");  // code page 1252
  EXPECT_EQ(ReadRS232Def(&ini, 7, def.get()), 3);
  EXPECT_EQ(ReadRS232Def(&ini, 8, def.get()), 999);  // ch_ueb 300 is no byte
  EXPECT_EQ(def->name.Get(), "read before the failure");
  EXPECT_EQ(ReadRS232Def(nullptr, 5, def.get()), 996);
  EXPECT_EQ(ReadRS232Def(&ini, 5, nullptr), 996);
  EXPECT_EQ(ReadRS232DefSection(&ini, "Caliper B", nullptr), 1);
  EXPECT_EQ(FindRS232DefSection(&ini, 9, def.get()), -1);
}

TEST_F(RS232DefTest, NamesOfAcquisitionKinds) {
  DB_text_t text;
  text.pDBTextModule = MakeOwned<TDBTextModule>();
  std::string name;
  GetRS232DefName(&text, &ini, 6, name);
  EXPECT_EQ(name, "Höhenmesser");
  GetRS232DefName(&text, &ini, 7, name);
  EXPECT_EQ(name, "[7]");
  GetRS232DefName(&text, &ini, 0, name);
  EXPECT_EQ(name, "F,4,21383,12,0");  // the manual-entry text of the text module
}

}  // namespace
}  // namespace lorvik
