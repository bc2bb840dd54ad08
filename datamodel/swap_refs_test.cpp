#include "datamodel/swap_refs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/testing/test_folder.h"
#include "datamodel/value_text_swap.h"

namespace lorvik {
namespace {

TEST(ValueTextSwap, KeysAndTextsInBothModes) {
  testing::TestFolder dir;
  // Longer than a text's 255 characters; built in place, as GCC 12 at -O3 took a temporary's
  // "+" for a write past its short buffer (-Warray-bounds).
  std::string long_text(300, 'x');
  long_text.append("tail");
  for (bool inMemory : {true, false}) {
    SCOPED_TRACE(inMemory ? "memory" : "file");
    TK0009Swap texts(7, nullptr, dir.path(), true, inMemory);
    ASSERT_NE(texts.p_Swap_Rec, nullptr);
    int32_t key = 0;
    ASSERT_EQ(texts.WriteText(key, "first"), 0);
    EXPECT_EQ(key, 1);
    key = -5;
    ASSERT_EQ(texts.WriteText(key, ""), 0);
    EXPECT_EQ(key, 2);
    key = 10;
    ASSERT_EQ(texts.WriteText(key, long_text), 0);
    EXPECT_EQ(key, 10);
    key = 0;
    ASSERT_EQ(texts.WriteText(key, "\xC3\xA4nderung"), 0);  // non-ASCII travels as UTF-16
    EXPECT_EQ(key, 11);

    std::string text = "old";
    EXPECT_EQ(texts.ReadText(1, text), 0);
    EXPECT_EQ(text, "first");
    EXPECT_EQ(texts.ReadText(2, text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(texts.ReadText(10, text), 0);
    EXPECT_EQ(text, std::string(255, 'x'));
    EXPECT_EQ(texts.ReadText(11, text), 0);
    EXPECT_EQ(text, "\xC3\xA4nderung");
    text = "old";
    EXPECT_EQ(texts.ReadText(5, text), 0);  // never written
    EXPECT_EQ(text, "");
    EXPECT_EQ(texts.ReadText(0, text), kSwapBadAddress);
    EXPECT_EQ(text, "");

    ASSERT_EQ(texts.Reset(), 0);
    key = 0;
    ASSERT_EQ(texts.WriteText(key, "again"), 0);
    EXPECT_EQ(key, 1);
  }
  EXPECT_TRUE(dir.Files().empty());  // the file store removed its file
}

TEST(ValueTextSwap, FileLivesInThePrivateSwapFolder) {
  testing::TestFolder dir;
  TK0009Swap texts(3, nullptr, dir.path(), true, false);
  int32_t key = 0;
  ASSERT_EQ(texts.WriteText(key, "x"), 0);
  std::string other;
  ASSERT_EQ(texts.ReadText(200, other), 0);  // moves the window: the file is created
  ASSERT_EQ(dir.Files().size(), 1u);
  const std::filesystem::path file = dir.Files()[0];
  EXPECT_EQ(file.parent_path().string(), SwapFolder(dir.path()));
  EXPECT_EQ(file.filename().string().rfind("tex", 0), 0u);
  EXPECT_EQ(file.extension().string(), ".swp");
}

TEST(ValueTextSwap, TextsNotKept) {
  TK0009Swap texts(1, nullptr, "", false, true);
  EXPECT_EQ(texts.p_Swap_Rec, nullptr);
  int32_t key = 0;
  EXPECT_EQ(texts.WriteText(key, "x"), -1);
  std::string text = "old";
  EXPECT_EQ(texts.ReadText(1, text), -1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(texts.Reset(), 0);
}

TEST(SwapRefRec, FreeClosesEveryStoreAndList) {
  testing::TestFolder dir;
  swap_ref_rec_t unused;
  unused.anz_swap_rec = 4;
  EXPECT_EQ(FreeSwapRefRec(&unused), kSwapMissing);
  EXPECT_EQ(unused.anz_swap_rec, 4);

  swap_ref_rec_t rec;
  auto create = [&](swap_rec_t*& s) {
    std::string name = dir.path() + "/v.swp";
    ASSERT_EQ(CreateSwap(nullptr, s, "v", 1, 100, &name, 10, false, 0, false, 0, 0, -1, -1, true), kSwapOk);
  };
  create(rec.Store(SwapRefStore::p_w));
  create(rec.Store(SwapRefStore::p_pc_test_te));
  rec.anz_swap_rec = 2;
  rec.p_Erg_List = std::make_unique<swap_list_t>();
  swap_rec_t* listed = nullptr;
  create(listed);
  AddSwapListEntry(rec.p_Erg_List.get(), listed);
  rec.DeleteList = std::make_unique<TDeleteList>();
  rec.K0009Data = std::make_unique<TK0009Swap>(1, nullptr, dir.path(), true, true);
  rec.AllSwaps = std::make_unique<std::vector<swap_rec_t*>>(1, rec.Store(SwapRefStore::p_w));
  EXPECT_EQ(dir.Files().size(), 3u);

  EXPECT_EQ(FreeSwapRefRec(&rec), kSwapMissing);  // the 79 stores never created
  EXPECT_EQ(rec.anz_swap_rec, 0);
  EXPECT_EQ(rec.Store(SwapRefStore::p_w), nullptr);
  EXPECT_EQ(rec.p_Erg_List, nullptr);
  EXPECT_EQ(rec.DeleteList, nullptr);
  EXPECT_EQ(rec.K0009Data, nullptr);
  EXPECT_EQ(rec.AllSwaps, nullptr);
  EXPECT_TRUE(dir.Files().empty());
}

TEST(SwapRefRec, StoreNamesInFieldOrder) {
  EXPECT_STREQ(kSwapRefStoreNames[0], "p_w");
  EXPECT_STREQ(kSwapRefStoreNames[static_cast<int>(SwapRefStore::P_auftr)], "P_auftr");
  EXPECT_STREQ(kSwapRefStoreNames[static_cast<int>(SwapRefStore::p_k0063)], "p_k0063");
  EXPECT_STREQ(kSwapRefStoreNames[static_cast<int>(SwapRefStore::p_pc_med_ne)], "p_pc_med_ne");
  EXPECT_STREQ(kSwapRefStoreNames[80], "p_pc_test_te");
  EXPECT_EQ(static_cast<int>(SwapRefStore::p_pc_test_te), kSwapRefStoreCount - 1);
}

TEST(SwapRefList, IdentifiersAndRemoval) {
  testing::TestFolder dir;
  TSwapRefList list;
  int32_t id1 = 0, id2 = 0, id3 = 0;
  auto* withStore = new swap_ref_rec_t;
  std::string name = dir.path() + "/r.swp";
  ASSERT_EQ(CreateSwap(nullptr, withStore->Store(SwapRefStore::p_s), "r", 1, 100, &name, 10, false, 0, false, 0, 0,
                       -1, -1, true),
            kSwapOk);
  EXPECT_EQ(list.AddSwap(withStore, id1), 0);
  EXPECT_EQ(list.AddSwap(new swap_ref_rec_t, id2), 0);
  EXPECT_EQ(id1, 1);
  EXPECT_EQ(id2, 2);
  list.LastAccessIndex = 5;
  EXPECT_EQ(list.RemoveSwap(1), 0);
  EXPECT_EQ(list.LastAccessIndex, -1);
  EXPECT_TRUE(dir.Files().empty());  // the record and its store went with the entry
  SwapRefListEntry_t* entry = nullptr;
  EXPECT_EQ(list.FindSwap(2, entry), 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->ID, 2);
  EXPECT_EQ(list.FindSwap(1, entry), -1);
  EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(list.RemoveSwap(7), 1);
  list.AddSwap(new swap_ref_rec_t, id3);
  EXPECT_EQ(id3, 3);  // never reused
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace lorvik
