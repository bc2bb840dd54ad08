#include "catalogs/catalog_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalogs/catalog_kfields.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

using TempFolder = lorvik::testing::TestFolder;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int32_t IntAt(const std::string& bytes, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

std::u16string TextAt(const std::string& bytes, size_t offset, size_t units) {
  std::u16string s(units, u'\0');
  std::memcpy(s.data(), bytes.data() + offset, units * 2);
  return s;
}

// The keys of every record of the store's file, in file order.
std::vector<std::array<int32_t, 3>> KeysInFile(const katalog_file_t& store) {
  const std::string bytes = FileBytes(store.FileName());
  std::vector<std::array<int32_t, 3>> keys;
  for (size_t at = 0; at + 1328 <= bytes.size(); at += 1328)
    keys.push_back({IntAt(bytes, at), IntAt(bytes, at + 4), IntAt(bytes, at + 8)});
  return keys;
}

// A store whose n-th write (counted from 1, after Arm) transfers no byte.
class FailingStore : public katalog_file_t {
 public:
  void Arm(int fail_at) {
    writes_ = 0;
    fail_at_ = fail_at;
  }

 protected:
  ssize_t WriteBytes(const void* buffer, size_t size, off_t offset) override {
    if (++writes_ == fail_at_) return -1;
    return katalog_file_t::WriteBytes(buffer, size, offset);
  }

 private:
  int writes_ = 0;
  int fail_at_ = 0;
};

class CatalogStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(store.OpenTemporary(folder.path()), 0); }

  int Write(int32_t k1, int32_t s1, int32_t k2, const std::string& nr = {}) {
    eg_file_rec_t rec = ZeroEntry(k1, s1, k2);
    SetEntryText(rec.NrText, nr);
    return store.KatFileWriteEntry(&rec);
  }

  TempFolder folder;
  FailingStore store;
};

TEST_F(CatalogStore, InsertsKeepTheFileSortedByteForByte) {
  ASSERT_EQ(Write(4000, 0, 7, "seven"), 0);
  EXPECT_EQ(FileBytes(store.FileName()).size(), 1328u);
  ASSERT_EQ(Write(4000, 0, 3, "three"), 0);
  ASSERT_EQ(Write(4010, 0, 1), 0);
  ASSERT_EQ(Write(4000, 2, 0), 0);  // a header sorts after every entry of sub-catalog 0
  ASSERT_EQ(Write(4000, 0, -5), 0);  // keys compare as signed numbers

  const std::string bytes = FileBytes(store.FileName());
  ASSERT_EQ(bytes.size(), 5u * 1328);
  EXPECT_EQ(KeysInFile(store), (std::vector<std::array<int32_t, 3>>{
                                   {4000, 0, -5}, {4000, 0, 3}, {4000, 0, 7}, {4000, 2, 0}, {4010, 0, 1}}));
  EXPECT_EQ(TextAt(bytes, 1328 + 12, 6), std::u16string(u"three\0", 6));
  EXPECT_EQ(TextAt(bytes, 2 * 1328 + 12, 6), std::u16string(u"seven\0", 6));
}

TEST_F(CatalogStore, FieldsLandAtTheirOffsetsInTheFile) {
  ASSERT_EQ(KatFileSetField(&store, 4040, 0, 1, 4043, "Steel"), 0);
  ASSERT_EQ(KatFileSetField(&store, 4070, 0, 1, 4075, "31.12.2023/14:05:00"), 0);
  ASSERT_EQ(KatFileSetField(&store, 4070, 0, 1, 4576, "SW"), 0);
  ASSERT_EQ(KatFileSetField(&store, 4070, 0, 1, 4571, "1"), 0);
  ASSERT_EQ(OrdKlassSetField(&store, 4230, 0, 1, 4235, "7"), 0);
  ASSERT_EQ(OrdKlassSetField(&store, 4230, 0, 1, 4236, "9"), 0);
  const std::string b = FileBytes(store.FileName());
  ASSERT_EQ(b.size(), 3u * 1328);
  const size_t material = 0, gauge = 1328, order_class = 2 * 1328;
  EXPECT_EQ(TextAt(b, material + 504, 6), std::u16string(u"Steel\0", 6));
  uint64_t alpha = 0;
  std::memcpy(&alpha, b.data() + material + 704, 8);
  EXPECT_EQ(alpha, kCatalogMissingBits);
  EXPECT_EQ(IntAt(b, gauge + 824), 1704031500);
  EXPECT_EQ(TextAt(b, gauge + 1152, 3), std::u16string(u"SW\0", 3));
  EXPECT_EQ(static_cast<uint8_t>(b[gauge + 92]), 1);
  EXPECT_EQ(IntAt(b, order_class + 944), 7);
  EXPECT_EQ(static_cast<uint8_t>(b[order_class + 948]), 9);
}

TEST_F(CatalogStore, OverwriteKeepsTheSizeAndNewKeysFollowTheHighestInAnyCatalog) {
  ASSERT_EQ(Write(4000, 0, 12), 0);
  ASSERT_EQ(Write(4100, 0, 4), 0);
  ASSERT_EQ(Write(4000, 0, 12, "again"), 0);
  EXPECT_EQ(FileBytes(store.FileName()).size(), 2u * 1328);

  eg_file_rec_t rec = ZeroEntry(4100, 0, -1);
  ASSERT_EQ(store.KatFileWriteEntry(&rec), 0);
  EXPECT_EQ(rec.Key2, 13);
  EXPECT_EQ(KeysInFile(store).back(), (std::array<int32_t, 3>{4100, 0, 13}));
}

TEST_F(CatalogStore, AnAbsentEntryReadsAbsentUntilWrittenAlsoFromTheIndex) {
  ASSERT_EQ(Write(4000, 0, 3), 0);
  ASSERT_EQ(Write(4000, 0, 12), 0);
  for (int round = 0; round < 2; ++round) {  // the second answer comes from the index
    eg_file_rec_t rec = ZeroEntry(4000, 0, 9);
    const int rc = store.KatFileReadEntry(&rec);
    EXPECT_TRUE(rc == 1 || rc == 2) << rc;
  }
  ASSERT_EQ(Write(4000, 0, 9, "nine"), 0);
  eg_file_rec_t rec;
  ASSERT_EQ(KatFileRead(&store, 4000, 0, 9, &rec), 0);
  EXPECT_EQ(EntryText(rec.NrText), "nine");
  EXPECT_EQ(KatFileRead(nullptr, 4000, 0, 9, &rec), 32);
  EXPECT_EQ(store.KatFileReadInto(nullptr, 4000, 0, 9), -9);
}

TEST_F(CatalogStore, DeleteClosesTheGapAndAnAbsentEntryLeavesTheFile) {
  for (int k : {1, 2, 3}) ASSERT_EQ(Write(4000, 0, k, std::to_string(k)), 0);
  const std::string before = FileBytes(store.FileName());
  eg_file_rec_t absent = ZeroEntry(4000, 0, 9);
  EXPECT_EQ(store.KatFileDeleteEntry(&absent), -800);
  EXPECT_EQ(FileBytes(store.FileName()), before);

  eg_file_rec_t two = ZeroEntry(4000, 0, 2);
  ASSERT_EQ(store.KatFileReadEntry(&two), 0);  // now cached: it must not come back
  EXPECT_EQ(store.KatFileDeleteEntry(&two), 0);
  EXPECT_EQ(KeysInFile(store), (std::vector<std::array<int32_t, 3>>{{4000, 0, 1}, {4000, 0, 3}}));
  two = ZeroEntry(4000, 0, 2);
  EXPECT_NE(store.KatFileReadEntry(&two), 0);

  for (int k : {1, 3}) {
    eg_file_rec_t r = ZeroEntry(4000, 0, k);
    EXPECT_EQ(store.KatFileDeleteEntry(&r), 0);
  }
  EXPECT_EQ(FileBytes(store.FileName()).size(), 0u);
}

TEST_F(CatalogStore, ClearForgetsTheCacheAndTheIndex) {
  ASSERT_EQ(Write(4000, 0, 1), 0);
  eg_file_rec_t rec = ZeroEntry(4000, 0, 1);
  ASSERT_EQ(store.KatFileReadEntry(&rec), 0);
  ASSERT_EQ(store.KatFileClear(), 0);
  EXPECT_EQ(store.KatFileRecordCount(), 0);
  rec = ZeroEntry(4000, 0, 1);
  EXPECT_EQ(store.KatFileReadEntry(&rec), 2);
  EXPECT_EQ(katalog_file_t::KatFileCompareKeys(4000, 1, 0, 4000, 0, 9), 1);
  EXPECT_EQ(katalog_file_t::KatFileCompareKeys(4000, 0, -1, 4000, 0, 1), -1);
}

TEST_F(CatalogStore, ReadsFirstToLast) {
  eg_file_rec_t rec;
  EXPECT_EQ(store.KatFileReadFirst(&rec), 1);
  EXPECT_EQ(KatFileGetFirst(nullptr, &rec), 1);
  for (int k : {3, 1, 2}) ASSERT_EQ(Write(4000, 0, k), 0);
  std::vector<int> answers{KatFileGetFirst(&store, &rec)};
  std::vector<int32_t> keys{rec.Key2};
  for (int i = 0; i < 3; ++i) {
    answers.push_back(KatFileGetNext(&store, &rec));
    if (answers.back() == 0) keys.push_back(rec.Key2);
  }
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(CatalogStore, FindFirstAndSubCatalogHeaders) {
  ASSERT_EQ(Write(4000, 0, 1), 0);
  ASSERT_EQ(KatFileWriteTexts(&store, 4000, 2, 0, "", "Key customers"), 0);
  ASSERT_EQ(Write(4000, 2, 1), 0);
  ASSERT_EQ(Write(4010, 0, 5), 0);
  eg_file_rec_t rec;
  ASSERT_EQ(store.FindFirst(rec, 4000, 1), 0);
  EXPECT_EQ(rec.Subkey1, 2);
  EXPECT_EQ(rec.Key2, 0);
  ASSERT_EQ(store.KatFileReadNext(&rec), 0);
  EXPECT_EQ(rec.Key2, 1);
  EXPECT_EQ(store.FindFirst(rec, 4020, 0), 1);

  std::string name;
  store.SubCatalogName(4000, 2, name);
  EXPECT_EQ(name, "Key customers");
  store.SubCatalogName(4000, 3, name);
  EXPECT_EQ(name, "");
  EXPECT_FALSE(store.ReadSubCatalogHeader(4010, 1, rec));
}

TEST_F(CatalogStore, SetFieldCreatesEntriesAndANewMaterialHasNoCoefficients) {
  ASSERT_EQ(KatFileSetField(&store, 4040, 0, 5, 4043, "Steel"), 0);
  eg_file_rec_t rec;
  ASSERT_EQ(KatFileRead(&store, 4040, 0, 5, &rec), 0);
  EXPECT_EQ(EntryText(rec.WsBezeich), "Steel");
  EXPECT_EQ(std::bit_cast<uint64_t>(rec.WsAlpha), kCatalogMissingBits);
  EXPECT_EQ(std::bit_cast<uint64_t>(rec.WsUnsAlpha), kCatalogMissingBits);

  EXPECT_EQ(KatFileSetField(&store, 4070, 0, 5, 4075, "2023-12-31"), -2);
  EXPECT_EQ(store.KatFileRecordCount(), 1);  // a refused value creates nothing
  EXPECT_EQ(KatFileSetField(nullptr, 4070, 0, 5, 4073, "x"), 32);
  EXPECT_EQ(OrdKlassSetField(nullptr, 4230, 0, 5, 4233, "x"), -1);
  ASSERT_EQ(OrdKlassSetField(&store, 4230, 0, 5, 4236, "7"), 0);
  ASSERT_EQ(KatFileRead(&store, 4230, 0, 5, &rec), 0);
  EXPECT_EQ(rec.OKBewert, 7);
}

TEST_F(CatalogStore, EventAndOrderClassHelpers) {
  ASSERT_EQ(EventWriteTexts(&store, 4220, 0, 4, "E-4", "Tool broken"), 0);
  ASSERT_EQ(EventSetState(&store, 4220, 0, 4, 2), 0);
  ASSERT_EQ(EventSetComment(&store, 4220, 0, 4, "checked"), 0);
  ASSERT_EQ(EventSetNrText(&store, 4220, 0, 8, "E-8"), 0);  // a missing entry starts empty
  std::string nr, text, kurz;
  ASSERT_EQ(EventReadTexts(&store, 4220, 0, 4, nr, text), 0);
  EXPECT_EQ(nr + "|" + text, "E-4|Tool broken");
  eg_file_rec_t rec;
  ASSERT_EQ(KatFileRead(&store, 4220, 0, 4, &rec), 0);
  EXPECT_EQ(rec.State, 2);
  EXPECT_EQ(EntryText(rec.Comment), "checked");
  EXPECT_NE(EventReadTexts(&store, 4220, 0, 5, nr, text), 0);
  EXPECT_EQ(nr + text, "");
  EXPECT_EQ(EventSetText(nullptr, 4220, 0, 4, "x"), 1);

  const std::string long_text(150, 'L');
  ASSERT_EQ(OrdKlassWriteTexts(&store, 4230, 0, 3, "OK-3", std::string(30, 'k'), long_text), 0);
  ASSERT_EQ(OrdKlassReadTexts(&store, 4230, 0, 3, nr, kurz, text), 0);
  EXPECT_EQ(nr, "OK-3");
  EXPECT_EQ(kurz, std::string(20, 'k'));
  EXPECT_EQ(text, std::string(100, 'L'));
}

TEST_F(CatalogStore, AFailedMoveOnInsertLeavesTheFileAsItWas) {
  for (int k : {2, 3, 4}) ASSERT_EQ(Write(4000, 0, k, std::to_string(k)), 0);
  const std::string before = FileBytes(store.FileName());
  // Inserting key 1 moves 4, 3 and 2 (writes 1 to 3) and then writes the new record (write 4).
  for (int fail_at : {1, 2, 3, 4}) {
    store.Arm(fail_at);
    EXPECT_EQ(Write(4000, 0, 1, "new"), -800) << fail_at;
    EXPECT_EQ(FileBytes(store.FileName()), before) << fail_at;
  }
  store.Arm(0);
  eg_file_rec_t rec;
  ASSERT_EQ(KatFileRead(&store, 4000, 0, 3, &rec), 0);
  EXPECT_EQ(EntryText(rec.NrText), "3");
  ASSERT_EQ(Write(4000, 0, 1, "new"), 0);
  EXPECT_EQ(KeysInFile(store).size(), 4u);
}

TEST_F(CatalogStore, AFailedMoveOnDeleteLosesNothing) {
  for (int k : {1, 2, 3, 4}) ASSERT_EQ(Write(4000, 0, k, std::to_string(k)), 0);
  const std::string before = FileBytes(store.FileName());
  // Removing key 2 moves 3 and 4 down (writes 1 and 2).
  for (int fail_at : {1, 2}) {
    store.Arm(fail_at);
    eg_file_rec_t two = ZeroEntry(4000, 0, 2);
    EXPECT_EQ(store.KatFileDeleteEntry(&two), -800) << fail_at;
    EXPECT_EQ(FileBytes(store.FileName()), before) << fail_at;
  }
  store.Arm(1);  // a failed append leaves no partial record and answers the failure
  EXPECT_EQ(Write(4000, 0, 5), -800);
  EXPECT_EQ(FileBytes(store.FileName()), before);
}

// Keys 2, 4 and 6 written one by one, then 1, 3, 5 and 7 inserted at once (seven writes from
// the back: 7, 6, 5, 4, 3, 2, 1).
TEST_F(CatalogStore, SortedRecordsAreMergedInAsWrittenOneByOne) {
  TempFolder other_folder;
  FailingStore one_by_one;
  ASSERT_EQ(one_by_one.OpenTemporary(other_folder.path()), 0);
  std::vector<eg_file_rec_t> added;
  for (int k : {1, 3, 5, 7}) {
    added.push_back(ZeroEntry(4000, 0, k));
    SetEntryText(added.back().NrText, "new " + std::to_string(k));
  }
  for (int k : {2, 4, 6, 1, 3, 5, 7}) {
    eg_file_rec_t rec = k % 2 == 0 ? ZeroEntry(4000, 0, k) : added[static_cast<size_t>(k / 2)];
    if (k % 2 == 0) SetEntryText(rec.NrText, std::to_string(k));
    ASSERT_EQ(one_by_one.KatFileWriteEntry(&rec), 0);
  }
  for (int k : {2, 4, 6}) ASSERT_EQ(Write(4000, 0, k, std::to_string(k)), 0);
  const std::string before = FileBytes(store.FileName());
  const std::vector<const eg_file_rec_t*> batch = {&added[0], &added[1], &added[2], &added[3]};

  for (int fail_at = 1; fail_at <= 7; ++fail_at) {  // a failure at any write loses nothing
    store.Arm(fail_at);
    EXPECT_EQ(store.KatFileInsertSorted(batch), -800) << fail_at;
    EXPECT_EQ(FileBytes(store.FileName()), before) << fail_at;
  }
  store.Arm(0);
  EXPECT_EQ(store.KatFileInsertSorted({&added[1], &added[0]}), -800);  // not sorted
  eg_file_rec_t four = ZeroEntry(4000, 0, 4);
  EXPECT_EQ(store.KatFileInsertSorted({&added[1], &four}), -800);  // 4 is there already
  EXPECT_EQ(FileBytes(store.FileName()), before);

  ASSERT_EQ(store.KatFileInsertSorted(batch), 0);
  EXPECT_EQ(FileBytes(store.FileName()), FileBytes(one_by_one.FileName()));
  eg_file_rec_t rec;
  ASSERT_EQ(KatFileRead(&store, 4000, 0, 5, &rec), 0);
  EXPECT_EQ(EntryText(rec.NrText), "new 5");
  rec = ZeroEntry(4000, 0, -1);
  ASSERT_EQ(store.KatFileWriteEntry(&rec), 0);
  EXPECT_EQ(rec.Key2, 8);
}

TEST(CatalogStoreFile, OpeningAnExistingFileContinuesAfterItsHighestKey) {
  TempFolder folder;
  const std::string path = folder.path() + "/kat.dat";
  {
    std::ofstream out(path, std::ios::binary);
    for (int32_t k : {12, 3}) {
      eg_file_rec_t rec = ZeroEntry(4000 + (k == 3 ? 10 : 0), 0, k);
      out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    out.write(std::string(100, 'x').data(), 100);  // a partial record does not count
  }
  katalog_file_t store;
  ASSERT_EQ(store.OpenExisting(path), 0);
  EXPECT_EQ(store.KatFileRecordCount(), 2);
  eg_file_rec_t rec = ZeroEntry(4010, 0, -1);
  ASSERT_EQ(store.KatFileWriteEntry(&rec), 0);
  EXPECT_EQ(rec.Key2, 13);
  store.Close();
  EXPECT_TRUE(std::filesystem::exists(path));  // not a temporary store

  std::filesystem::create_symlink(path, folder.path() + "/link.dat");
  EXPECT_NE(store.OpenExisting(folder.path() + "/link.dat"), 0);
  EXPECT_NE(store.OpenExisting(folder.path()), 0);
  EXPECT_EQ(store.KatFileWriteEntry(&rec), -800);
  EXPECT_EQ(store.KatFileReadEntry(&rec), -800);
}

TEST(CatalogStoreFile, TemporaryStoresArePrivateAndRemovedOnClose) {
  TempFolder folder;
  katalog_data_rec_t data;
  ASSERT_EQ(OpenKatalogData(data, folder.path()), 0);
  const std::string path = data.P_ordklass_kat->FileName();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(data.Store(ctOrdKlass), data.P_ordklass_kat.get());
  EXPECT_EQ(CatalogTypeOfKey(4247), ctPParam);
  data = katalog_data_rec_t();
  EXPECT_FALSE(std::filesystem::exists(path));

  katalog_file_t in_temp;  // the system's temporary folder, in a private folder of the user
  ASSERT_EQ(in_temp.OpenTemporary(), 0);
  const std::string temp_path = in_temp.FileName();
  EXPECT_NE(temp_path.find("/lorvik_catalogs_"), std::string::npos);
  in_temp.Close();
  EXPECT_FALSE(std::filesystem::exists(temp_path));
}

}  // namespace
}  // namespace lorvik
