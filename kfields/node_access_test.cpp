#include "kfields/node_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "datamodel/kernel_data.h"
#include "datamodel/kernel_records.h"
#include "platform/os/testing/test_folder.h"
#include "datamodel/testing/tmg_fixture.h"
#include "kfields/kfeld_operation.h"

namespace lorvik {
namespace {

using tree_fixture::MainTree;

// A part record whose K1001 and K1002 hold the given texts.
std::unique_ptr<teil_rec_t> Part(const std::string& number, const std::string& name) {
  auto t = std::make_unique<teil_rec_t>();
  InitTeilRec(t.get());
  for (auto [k, text] : {std::pair<int32_t, std::string>{1001, number}, {1002, name}}) {
    KFeldArgs a;
    a.teil = t.get();
    a.KFeldNr = k;
    a.Flags = kKFValue;
    a.Direction = 1;
    KeyInfo_t info;
    info.FieldValue = text;
    a.KeyInfo = &info;
    EXPECT_EQ(KFeldOperation(a), 0);
  }
  return t;
}

// MainTree over file-backed part and characteristic stores: part record n holds "P<n>".
struct NodeTree : MainTree {
  testing::TestFolder dir;
  kernel_data_rec_t kernel;
  cache_rec_t& cache = *kernel.p_cache_rec;  // the kernel record's own

  NodeTree() {
    kernel.P_TMGList = &list;
    kernel.P_teil_rec_file = std::make_unique<teil_rec_file_t>();
    kernel.P_teil_rec_file->memoryMode = kStoreTypedFile;
    kernel.P_teil_rec_file->TmpFile.Reset(::open((dir.path() + "/teil.tmp").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    for (int32_t n = 1; n <= 3; ++n) WritePart(n, "P" + std::to_string(n));
    FileStore<merkmal_rec_t>(kernel.P_merkmal_rec_file, "merkmal", InitMerkmalRec);
    FileStore<mfa_fix_rec_t>(kernel.P_mfa_fix_rec_file, "mfa_fix", InitMfaFixRec);
    FileStore<mfa_rec_t>(kernel.P_mfa_rec_file, "mfa", InitMfaRec);
    FileStore<mfa_rec_t>(kernel.P_mfa_recnt_file, "mfa_nt", InitMfaRec);
    for (TTMGNode* p : {P1, P2, P3}) p->EditTMGData()->TeilNrDataAbs = p->PTMGData->Teil_Nr;
    int32_t m_abs = 0;
    for (TTMGNode* c : {C1, C3, C4, C5, D1, D2}) {
      c->EditTMGData()->TeilNrDataAbs = c->PTMGData->Teil_Nr;
      c->EditTMGData()->MerkmalNrDataAbs = ++m_abs;
    }
  }
  // A file-backed store of eight initialised records of kind R.
  template <typename R, typename Store, typename Init>
  void FileStore(std::unique_ptr<Store>& store, const std::string& name, Init init) {
    store = std::make_unique<Store>();
    store->memoryMode = kStoreTypedFile;
    store->TmpFile.Reset(::open((dir.path() + "/" + name + ".tmp").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    auto r = std::make_unique<R>();
    init(r.get());
    for (int32_t n = 1; n <= 8; ++n)
      ASSERT_EQ(::pwrite(store->TmpFile.Get(), r.get(), sizeof(R), static_cast<off_t>((n - 1) * sizeof(R))),
                ssize_t{sizeof(R)});
  }
  void WritePart(int32_t n, const std::string& number) {
    auto t = Part(number, "name of " + number);
    ASSERT_EQ(::pwrite(kernel.P_teil_rec_file->TmpFile.Get(), t.get(), sizeof(teil_rec_t),
                       static_cast<off_t>((n - 1) * sizeof(teil_rec_t))),
              ssize_t{sizeof(teil_rec_t)});
  }
  std::string Text(TTMGNode* node, int32_t k, const std::string& before = "before") {
    std::string text = before;
    GetKFeldTextOfNode(&kernel, nullptr, nullptr, nullptr, 0, node, k, 0, text);
    return text;
  }
};

TEST(NodeAccess, FindTeilNode) {
  MainTree t;
  TTMGNode* partGroup = t.Add(t.P3, "PG", kElementTeilGruppe, 3);
  TTMGNode* under = t.Add(partGroup, "U", kElementMerkmal, 3, 1);
  const struct {
    TTMGNode* from;
    TTMGNode* to;
  } cases[] = {{t.C3, t.P1}, {t.CG, t.P1}, {t.D2, t.P2}, {t.P2, t.P2},
               {t.G2, t.G2},  // the walk ends at the root: the node itself
               {partGroup, partGroup}, {under, under}, {nullptr, nullptr}};
  for (const auto& c : cases)
    EXPECT_EQ(FindTeilNode(c.from), c.to) << tree_fixture::Name(c.from) << " -> " << tree_fixture::Name(c.to);
}

TEST(NodeAccess, PartFieldsOfACharacteristicNodeComeFromItsPart) {
  NodeTree t;
  EXPECT_EQ(t.Text(t.C3, 1001), "P1");
  EXPECT_EQ(t.Text(t.D2, 1002), "name of P2");
  EXPECT_EQ(t.cache.KeyNode, t.P2);
  EXPECT_EQ(t.Text(nullptr, 1001), "");
}

TEST(NodeAccess, TheCacheReadsOnceAndKnowsItsNode) {
  NodeTree t;
  EXPECT_EQ(t.Text(t.C1, 1001), "P1");
  // the stored record changes: the cache does not read again for the same node...
  t.WritePart(1, "P1 new");
  EXPECT_EQ(t.Text(t.C5, 1001), "P1");
  // ...until the kernel loads anew
  ++t.kernel.LoadGeneration;
  EXPECT_EQ(t.Text(t.C5, 1001), "P1 new");

  // re-sorted: P2 now carries the numbers P1 had, its records stay its own
  t.P1->EditTMGData()->Teil_Nr = 2;
  t.P2->EditTMGData()->Teil_Nr = 1;
  EXPECT_EQ(t.Text(t.P2, 1001), "P2");
  EXPECT_EQ(t.Text(t.P1, 1001), "P1 new");

  // a failed read leaves the text and clears the key, so the next call reads again
  t.P3->EditTMGData()->TeilNrDataAbs = 9;
  EXPECT_EQ(t.Text(t.P3, 1001), "before");
  EXPECT_EQ(t.cache.Teil_Nr, 0);
  EXPECT_EQ(t.cache.KeyNode, nullptr);
  EXPECT_EQ(LoadKFeldRecordsOfNode(&t.kernel, 0, t.P3, 1, &t.cache), kStoreReadPastEnd);
  t.P3->EditTMGData()->TeilNrDataAbs = 3;
  EXPECT_EQ(LoadKFeldRecordsOfNode(&t.kernel, 0, t.P3, 1, &t.cache), 0);
  EXPECT_EQ(t.cache.Teil_Nr, 3);
  EXPECT_EQ(LoadKFeldRecordsOfNode(nullptr, 0, t.P3, 1, &t.cache), kStoreMissing);
}

TEST(NodeAccess, LoadKindsAndModules) {
  NodeTree t;
  // kind 2 on a characteristic keeps the node and its swap handle
  ASSERT_EQ(LoadKFeldRecordsOfNode(&t.kernel, 0, t.C4, 2, &t.cache), 0);
  EXPECT_EQ(t.cache.node, t.C4);
  EXPECT_EQ(t.cache.k_r_key, 2);
  EXPECT_EQ(t.cache.Merkmal_nr, 4);
  // module 20 reads the key values too: without their store the read fails
  EXPECT_NE(LoadKFeldRecordsOfNode(&t.kernel, 20, t.C1, 1, &t.cache), 0);
  EXPECT_EQ(t.cache.k_r_key, 0);
  EXPECT_EQ(LoadKFeldRecordsOfNode(&t.kernel, 1, t.C1, 1, &t.cache), 0);
}

// Moving from a characteristic to a part node leaves no characteristic record behind.
TEST(NodeAccess, RecordsNotReadAreResetToTheirInitialState) {
  NodeTree t;
  auto stamped = std::make_unique<merkmal_rec_t>();
  InitMerkmalRec(stamped.get());
  std::memset(static_cast<void*>(stamped.get()), 0x5A, 64);
  ASSERT_EQ(::pwrite(t.kernel.P_merkmal_rec_file->TmpFile.Get(), stamped.get(), sizeof(merkmal_rec_t), 0),
            ssize_t{sizeof(merkmal_rec_t)});
  auto initial = std::make_unique<merkmal_rec_t>();
  InitMerkmalRec(initial.get());
  ASSERT_EQ(LoadKFeldRecordsOfNode(&t.kernel, 1, t.C1, 1, &t.cache), 0);
  EXPECT_TRUE(*t.cache.P_Merkmal_rec == *stamped);
  ASSERT_EQ(LoadKFeldRecordsOfNode(&t.kernel, 1, t.P1, 1, &t.cache), 0);
  EXPECT_TRUE(*t.cache.P_Merkmal_rec == *initial);
  EXPECT_EQ(t.Text(t.P1, 1001), "P1");
}

// A node without a group shows a cleared group record, also after a node whose group was read.
TEST(NodeAccess, ANodeWithoutAGroupHasAClearedGroupRecord) {
  NodeTree t;
  t.FileStore<gruppen_rec_t>(t.kernel.P_Gruppen_rec_file, "gruppe", InitGruppenRec);
  auto stamped = std::make_unique<gruppen_rec_t>();
  std::memset(static_cast<void*>(stamped.get()), 0x5A, sizeof(gruppen_rec_t));
  ASSERT_EQ(::pwrite(t.kernel.P_Gruppen_rec_file->TmpFile.Get(), stamped.get(), sizeof(gruppen_rec_t), 0),
            ssize_t{sizeof(gruppen_rec_t)});
  t.P2->EditTMGData()->GruppeNrDataAbs = 1;
  auto cleared = std::make_unique<gruppen_rec_t>();
  std::memset(static_cast<void*>(cleared.get()), 0, sizeof(gruppen_rec_t));
  const struct {
    TTMGNode* node;
    const gruppen_rec_t* group;
  } steps[] = {{t.P1, cleared.get()}, {t.P3, cleared.get()}, {t.P2, stamped.get()},
               {t.P3, cleared.get()}, {t.P1, cleared.get()}};
  for (const auto& s : steps) {
    ASSERT_EQ(LoadKFeldRecordsOfNode(&t.kernel, 1, s.node, 1, &t.cache), 0) << tree_fixture::Name(s.node);
    EXPECT_EQ(std::memcmp(t.cache.P_Gruppen_rec.get(), s.group, sizeof(gruppen_rec_t)), 0)
        << tree_fixture::Name(s.node);
  }
}

}  // namespace
}  // namespace lorvik
