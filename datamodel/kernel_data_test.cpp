/*
 * Checks the record reads of the kernel stores in all three storage modes, and the node read built
 * on them. Each test record begins with a four-byte stamp that tells its store and number, so
 * comparing one integer shows which record a read delivered. The templates at the top build
 * stamped records and pack them into zlib or swap-backed stores. NodeFixture joins ten zipped
 * stores with a small node tree, and marks its buffers before every read so that an untouched
 * buffer can be told from a filled one.
 */
#include "datamodel/kernel_data.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/os/testing/test_folder.h"
#include "datamodel/tmg_list.h"
#include "datamodel/tq_nodes.h"
#include "datamodel/testing/tmg_fixture.h"

namespace lorvik {
namespace {

// Every test record starts with a stamp naming its store and number.
int32_t Stamp(const void* rec) {
  // Copying the bytes avoids reading the record through a pointer of another type.
  int32_t v;
  std::memcpy(&v, rec, 4);
  return v;
}

// The 0x11 fill replaces whatever the constructor set, so the bytes after the stamp are known and
// not zero. R must be at least four bytes long and must allow its bytes to be overwritten.
template <typename R>
std::unique_ptr<R> Stamped(int32_t stamp) {
  auto r = std::make_unique<R>();
  std::memset(static_cast<void*>(r.get()), 0x11, sizeof(R));
  std::memcpy(static_cast<void*>(r.get()), &stamp, 4);
  return r;
}

// compressBound gives the worst-case length for the allocation; compress2 then puts the real
// length into len, and the string is cut to it. Without the cut the stream would carry trailing
// zero bytes.
std::string Zip(const void* data, size_t size) {
  uLongf len = compressBound(size);
  std::string out(len, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &len, static_cast<const Bytef*>(data), size, 6), Z_OK);
  out.resize(len);
  return out;
}

// A zipped store of `count` records of kind R stamped tag * 1000 + n.
template <typename Store, typename R>
std::unique_ptr<Store> ZippedStore(int32_t tag, int32_t count) {
  auto s = std::make_unique<Store>();
  s->memoryMode = kStoreZipped;
  for (int32_t n = 1; n <= count; ++n) {
    // The stamps of two stores stay apart as long as a store has fewer than 1000 records: tag 9
    // with ten records gives 9001 to 9010, tag 10 starts at 10001.
    auto rec = Stamped<R>(tag * 1000 + n);
    s->zippedData.push_back(Zip(rec.get(), sizeof(R)));
  }
  return s;
}

TEST(KernelStores, ReadCodes) {
  auto store = ZippedStore<mfa_rec_file_t, mfa_rec_t>(1, 10);
  mfa_rec_t buf;
  EXPECT_EQ(ReadMfaRec(nullptr, &buf, 1), kStoreMissing);
  EXPECT_EQ(ReadMfaRec(store.get(), nullptr, 1), kStoreMissing);
  EXPECT_EQ(ReadMfaRec(store.get(), &buf, 0), kStoreBadRecord);
  EXPECT_EQ(ReadMfaRec(store.get(), &buf, 10), 0);
  EXPECT_EQ(Stamp(&buf), 1010);
  // The list has ten entries, so 11 is a valid number without a record and gives a different code
  // from 0, which is no valid number at all.
  EXPECT_EQ(ReadMfaRec(store.get(), &buf, 11), kStoreMissing);

  // Entry 2 is record 3, as records count from 1 and list entries from 0.
  store->zippedData[2] = "not a zlib stream";
  EXPECT_EQ(ReadMfaRec(store.get(), &buf, 3), kStoreException);
  // Record 4 becomes the first half of record 5's stream: it starts correctly but never reaches
  // its end, so the inflate loop has to stop by itself.
  store->zippedData[3] = store->zippedData[4].substr(0, store->zippedData[4].size() / 2);
  EXPECT_EQ(ReadMfaRec(store.get(), &buf, 4), kStoreException);  // cut short

  // A shorter record leaves the rest of the buffer as it was.
  const int32_t shortStamp = 4242;
  store->zippedData[5] = Zip(&shortStamp, 4);
  std::memset(static_cast<void*>(&buf), 0x33, sizeof buf);
  ASSERT_EQ(ReadMfaRec(store.get(), &buf, 6), 0);
  EXPECT_EQ(Stamp(&buf), 4242);
  // The last byte still has the 0x33 fill, since only the four inflated bytes were copied.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&buf)[sizeof buf - 1], 0x33);

  // 0 is the mode of a store nobody has set up, and it matches none of the cases in ReadStoreRec.
  store->memoryMode = 0;
  EXPECT_EQ(ReadMfaRec(store.get(), &buf, 1), kStoreBadRecord);
}

TEST(KernelStores, MultiRecordKindsNumberPerCharacteristic) {
  // 20 records are four characteristics with five each; the 9 in the next store are three
  // characteristics with three each.
  auto qrk = ZippedStore<qrk_rec_file_t, qrk_rec_t>(2, 20);
  auto fv = ZippedStore<find_ver_file_t, find_ver_rec_t>(3, 9);
  qrk_rec_t q;
  find_ver_rec_t f;
  ASSERT_EQ(ReadQrkRec(qrk.get(), &q, 3, 2), 0);
  // Characteristic 3, record 2: (3 - 1) * 5 + 2 = 12, with tag 2 in front.
  EXPECT_EQ(Stamp(&q), 2012);
  ASSERT_EQ(ReadFindVerRec(fv.get(), &f, 2, 3), 0);
  // (2 - 1) * 3 + 3 = 6, the last record of characteristic 2.
  EXPECT_EQ(Stamp(&f), 3006);
  for (int32_t sub : {0, 6}) EXPECT_EQ(ReadQrkRec(qrk.get(), &q, 1, sub), kStoreBadRecord) << sub;
  EXPECT_EQ(ReadFindVerRec(fv.get(), &f, 1, 4), kStoreBadRecord);
  // (2^31 - 2) * 5 + 5 leaves 32 bits; it must not wrap onto a small record number.
  EXPECT_EQ(ReadQrkRec(qrk.get(), &q, 0x7FFFFFFF, 5), kStoreBadRecord);
  // (2^30 - 1) * 3 + 1 = 3221225470 lies above the 32-bit limit of 2147483647, although RecNo
  // itself fits.
  EXPECT_EQ(ReadFindVerRec(fv.get(), &f, 0x40000000, 1), kStoreBadRecord);
}

// Makes `store` a swap-store-backed store of `count` records of kind R stamped n, with a window
// of `window` records.
template <typename R>
void FillSwapStore(Tmp_File_Rec_t& store, const std::string& folder, int32_t count, int32_t window) {
  // A failed ASSERT below leaves only this helper, not the test that called it. The recSize set
  // here is the number of bytes ReadStoreRec later asks the swap store for, so it must match the
  // size the records are written with.
  store.memoryMode = kStoreSwap;
  store.recSize = sizeof(R);
  std::string name = folder + "/records.swp";
  ASSERT_EQ(CreateSwap(nullptr, store.PSwapFile, "records", 1, window * int32_t{sizeof(R)}, &name, sizeof(R), false,
                       0, false, kSwapModeFile, 0, -1, -1, false),
            kSwapOk);
  for (int32_t n = 1; n <= count; ++n) {
    auto rec = Stamped<R>(n);
    ASSERT_EQ(WriteSwapRec(store.PSwapFile, 1, 1, n, sizeof(R), rec.get()), kSwapOk);
  }
}

TEST(KernelStores, SwapStoreAndTypedFileModes) {
  // Declared before the stores, so it is destroyed after them, when the swap store has already
  // been closed.
  testing::TestFolder dir;
  kennw_rec_file_t swapStore;
  FillSwapStore<kennw_rec_t>(swapStore, dir.path(), 9, 4);
  kennw_rec_t k;
  ASSERT_EQ(ReadKennwRec(&swapStore, &k, 2), 0);
  EXPECT_EQ(Stamp(&k), 2);
  // Records 2 and 9 are too far apart to share a window of four, so this read needs another part
  // of the file.
  ASSERT_EQ(ReadKennwNtRec(&swapStore, &k, 9), 0);
  EXPECT_EQ(Stamp(&k), 9);
  swapStore.recSize = sizeof(kennw_rec_t) + 1;  // would run past the caller's buffer
  EXPECT_EQ(ReadKennwRec(&swapStore, &k, 2), kSwapBadAddress);

  mfa_fix_rec_file_t fileStore;
  fileStore.memoryMode = kStoreTypedFile;
  const std::string path = dir.path() + "/mfa_fix.tmp";
  // O_EXCL makes the open fail if the file already exists, so the records below start at offset 0
  // of an empty file.
  fileStore.TmpFile.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  ASSERT_GE(fileStore.TmpFile.Get(), 0);
  for (int32_t n = 1; n <= 3; ++n) {
    auto rec = Stamped<mfa_fix_rec_t>(n);
    ASSERT_EQ(::write(fileStore.TmpFile.Get(), rec.get(), sizeof(mfa_fix_rec_t)), ssize_t{sizeof(mfa_fix_rec_t)});
  }
  auto fix = std::make_unique<mfa_fix_rec_t>();
  ASSERT_EQ(ReadMfaFixRec(&fileStore, fix.get(), 2), 0);
  EXPECT_EQ(Stamp(fix.get()), 2);
  // Record 4 would start at three record sizes, exactly the end of the file, where pread delivers
  // 0 bytes.
  EXPECT_EQ(ReadMfaFixRec(&fileStore, fix.get(), 4), kStoreReadPastEnd);
}

TEST(KernelStores, ThreadsReadingOneStoreAreSerialised) {
  // A window of two records: every read moves it, so unserialised readers would see each
  // other's windows.
  testing::TestFolder dir;
  mfa_rec_file_t store;
  constexpr int32_t kCount = 60;
  FillSwapStore<mfa_rec_t>(store, dir.path(), kCount, 2);
  // Each thread counts in its own element, so the counters need no lock; they are read only after
  // both joins.
  int wrong[2] = {0, 0};
  auto reader = [&](int id) {
    mfa_rec_t rec;
    for (int round = 0; round < 300; ++round)
      for (int32_t i = 0; i < kCount; ++i) {
        // One thread walks from 1 up to 60 and the other from 60 down to 1, so they keep asking
        // for records in different windows. Over 300 rounds each makes 18000 reads.
        const int32_t n = id == 0 ? i + 1 : kCount - i;
        if (ReadMfaRec(&store, &rec, n) != 0 || Stamp(&rec) != n) ++wrong[id];
      }
  };
  std::thread a(reader, 0), b(reader, 1);
  a.join();
  b.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
}

TEST(KernelStores, KernelAccessors) {
  EXPECT_EQ(GetTMGList(nullptr), nullptr);
  kernel_data_rec_t k;
  // The address only serves as a recognisable value; it is compared and never followed, so it need
  // not point to a real list.
  k.P_TMGList = reinterpret_cast<TMGList_rec_t*>(&k);
  EXPECT_EQ(GetTMGList(&k), reinterpret_cast<TMGList_rec_t*>(&k));
  k.NotfallSpeichern = true;
  // A second flag is set to show that the reset leaves its neighbours alone.
  k.DataNeu = true;
  ResetNotfallSpeichern(&k);
  EXPECT_FALSE(k.NotfallSpeichern);
  EXPECT_TRUE(k.DataNeu);
  ResetNotfallSpeichern(nullptr);
}

// teil and merkmal are the numbers within the tree, the three Abs values the record numbers in the
// stores. Keeping them different shows whether a read used the right one.
TMG_rec_t Node(uint8_t typ, int32_t teil, int32_t merkmal, int32_t teilAbs, int32_t merkmalAbs, int32_t gruppeAbs) {
  TMG_rec_t r;
  r.ElementTyp = typ;
  r.Teil_Nr = teil;
  r.Merkmal_Nr = merkmal;
  r.TeilNrDataAbs = teilAbs;
  r.MerkmalNrDataAbs = merkmalAbs;
  r.GruppeNrDataAbs = gruppeAbs;
  return r;
}

using tree_fixture::AddBuilt;

// Stores tagged by kind: part 1, group 2, characteristic 3, mfa_fix 4, mfa 5, mfa nt 6, kennw 7,
// kennw nt 8, control chart 9, find_ver 10.
struct NodeFixture {
  // Member order matters here: root's initialiser takes the address of rootRec, and each node is
  // added to a parent declared before it. Part 1 has store number 4 and part 2 has 5. charB has
  // neither a part nor a group number, which makes the reader look up its part in the tree and
  // zero the group buffer.
  kernel_data_rec_t k;
  TMG_rec_t rootRec = Node(kElementRoot, 0, 0, 0, 0, 0);
  std::unique_ptr<TTMGNode> root{new TTMGNode(&rootRec, 1, nullptr)};
  TTMGNode* partA = AddBuilt(*root, Node(kElementTeil, 1, 0, 4, 0, 0), 2);
  TTMGNode* charA = AddBuilt(*partA, Node(kElementMerkmal, 1, 1, 4, 1, 3), 3);
  TTMGNode* partB = AddBuilt(*root, Node(kElementTeil, 2, 0, 5, 0, 2), 4);
  TTMGNode* charB = AddBuilt(*partB, Node(kElementMerkmal, 2, 1, 0, 2, 0), 5);
  TMGList_rec_t list;

  std::unique_ptr<teil_rec_t> teil = std::make_unique<teil_rec_t>();
  std::unique_ptr<gruppen_rec_t> gruppe = std::make_unique<gruppen_rec_t>();
  std::unique_ptr<merkmal_rec_t> merkmal = std::make_unique<merkmal_rec_t>();
  std::unique_ptr<mfa_fix_rec_t> mfaFix = std::make_unique<mfa_fix_rec_t>();
  mfa_rec_t mfa, mfaNt;
  kennw_rec_t kennw, kennwNt;
  qrk_rec_t qrk[5];
  find_ver_rec_t fv[3];
  TNodeDataBuffers buffers;

  NodeFixture() {
    list.RootNode = root.get();
    k.P_TMGList = &list;
    // The record counts just cover the numbers used by the nodes: parts up to 5, groups up to 3
    // and two characteristics, hence 2 * 5 = 10 chart and 2 * 3 = 6 find_ver records.
    k.P_teil_rec_file = ZippedStore<teil_rec_file_t, teil_rec_t>(1, 6);
    k.P_Gruppen_rec_file = ZippedStore<gruppen_rec_file_t, gruppen_rec_t>(2, 3);
    k.P_merkmal_rec_file = ZippedStore<merkmal_rec_file_t, merkmal_rec_t>(3, 2);
    k.P_mfa_fix_rec_file = ZippedStore<mfa_fix_rec_file_t, mfa_fix_rec_t>(4, 2);
    k.P_mfa_rec_file = ZippedStore<mfa_rec_file_t, mfa_rec_t>(5, 2);
    k.P_mfa_recnt_file = ZippedStore<mfa_rec_file_t, mfa_rec_t>(6, 2);
    k.P_kennw_rec_file = ZippedStore<kennw_rec_file_t, kennw_rec_t>(7, 2);
    k.P_kennw_recnt_file = ZippedStore<kennw_rec_file_t, kennw_rec_t>(8, 2);
    k.P_qrk_rec_file = ZippedStore<qrk_rec_file_t, qrk_rec_t>(9, 10);
    k.P_find_ver_file = ZippedStore<find_ver_file_t, find_ver_rec_t>(10, 6);
    buffers = {teil.get(), gruppe.get(), merkmal.get(), mfaFix.get(), &mfa, &mfaNt, &kennw, &kennwNt,
               {&qrk[0], &qrk[1], &qrk[2], &qrk[3], &qrk[4]}, {&fv[0], &fv[1], &fv[2]}};
    Clear();
  }
  // Four 0xFF bytes read back as stamp -1, which no store uses, so -1 later means that the buffer
  // was not written.
  void Clear() {
    for (const void* b : Stamps()) std::memset(const_cast<void*>(b), 0xFF, 4);
  }
  // This order is also the order of the expected stamp lists in the tests, so the two have to
  // change together.
  std::vector<const void*> Stamps() const {
    return {teil.get(), gruppe.get(), merkmal.get(), mfaFix.get(), &mfa, &mfaNt, &kennw, &kennwNt,
            &qrk[0], &qrk[1], &qrk[2], &qrk[3], &qrk[4], &fv[0], &fv[1], &fv[2]};
  }
  std::vector<int32_t> Read(TTMGNode* node, int* rc) {
    Clear();
    *rc = ReadNodeDataRecords("test", &k, node, buffers);
    std::vector<int32_t> stamps;
    for (const void* b : Stamps()) stamps.push_back(Stamp(b));
    return stamps;
  }
};

TEST(KernelStores, PartNumberInTheStores) {
  NodeFixture f;
  // Part 2 leads to 5 and part 1 to 4, and the lookup of 0 is expected to give 4 as well. Part 9
  // is not in the tree and comes back unchanged, as does 2 when it is already a store number.
  const struct {
    int32_t teilNr;
    bool isDataAbs;
    int32_t result;
  } cases[] = {{2, false, 5}, {1, false, 4}, {0, false, 4}, {9, false, 9}, {2, true, 2}};
  for (const auto& c : cases) EXPECT_EQ(GetTeilNrDataAbs(&f.k, c.teilNr, c.isDataAbs), c.result) << c.teilNr;
  EXPECT_EQ(GetTeilNrDataAbs(nullptr, 2, false), 2);
}

TEST(KernelStores, ReadNodeDataRecords) {
  NodeFixture f;
  int rc = 1;
  // A characteristic with its own numbers reads every record.
  EXPECT_EQ(f.Read(f.charA, &rc), (std::vector<int32_t>{1004, 2003, 3001, 4001, 5001, 6001, 7001, 8001, 9001,
                                                         9002, 9003, 9004, 9005, 10001, 10002, 10003}));
  EXPECT_EQ(rc, 0);
  // No part number: that of part Teil_Nr 2 in the tree (the first part's characteristic ends
  // the count below it, the second part still counts); no group: an all-zero group record.
  EXPECT_EQ(f.Read(f.charB, &rc), (std::vector<int32_t>{1005, 0, 3002, 4002, 5002, 6002, 7002, 8002, 9006, 9007,
                                                         9008, 9009, 9010, 10004, 10005, 10006}));
  EXPECT_EQ(rc, 0);
  // The stamp covers only the first four bytes, so the whole group record is checked here.
  EXPECT_TRUE(std::all_of(reinterpret_cast<uint8_t*>(f.gruppe.get()),
                          reinterpret_cast<uint8_t*>(f.gruppe.get()) + sizeof(gruppen_rec_t),
                          [](uint8_t b) { return b == 0; }));
  // A part node reads only its part and group records.
  EXPECT_EQ(f.Read(f.partB, &rc), (std::vector<int32_t>{1005, 2002, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                         -1, -1, -1}));
  EXPECT_EQ(rc, 0);
  // A failed group read counts and leaves no stale group record behind.
  f.partB->EditTMGData()->GruppeNrDataAbs = 9;
  std::vector<int32_t> got = f.Read(f.partB, &rc);
  // 0 instead of -1 shows that the buffer was cleared and not merely skipped; group 9 lies beyond
  // the three records of the store.
  EXPECT_EQ(got[1], 0);
  // The part read succeeded, so the OR holds just the code of the group read.
  EXPECT_EQ(rc, kStoreMissing);
  // Given buffers only.
  TNodeDataBuffers onlyPart;
  onlyPart.Teil = f.teil.get();
  f.Clear();
  EXPECT_EQ(ReadNodeDataRecords("test", &f.k, f.charA, onlyPart), 0);
  EXPECT_EQ(Stamp(f.teil.get()), 1004);
  // The merkmal buffer was not passed, so it still has the mark from Clear although the node has a
  // characteristic record.
  EXPECT_EQ(Stamp(f.merkmal.get()), -1);

  EXPECT_EQ(ReadNodeDataRecords("test", nullptr, f.charA, onlyPart), kStoreMissing);
  EXPECT_EQ(ReadNodeDataRecords("test", &f.k, nullptr, onlyPart), kStoreMissing);
}

}  // namespace
}  // namespace lorvik
