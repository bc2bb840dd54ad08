// The foundation as the headless tool uses it: linked like vandrel (no test fixture library, no
// window libraries), started by the program's start-up call only, then a DATA database made by
// the creation object, its session, K-fields of a part read through the node tree, a catalog
// read from a catalog text file, and the shutdown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/catalog_access.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "datamodel/kernel_data.h"
#include "datamodel/kernel_records.h"
#include "datamodel/tmg_list.h"
#include "datamodel/tq_nodes.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "kfields/kfeld_operation.h"
#include "kfields/node_access.h"
#include "platform/os/private_files.h"
#include "system/data_db_session.h"
#include "system/system_start.h"

namespace lorvik {
namespace {

// A store of one zeroed record in an unnamed file.
template <typename S>
void OneRecordStore(std::unique_ptr<S>& store, size_t size) {
  store = std::make_unique<S>();
  store->memoryMode = kStoreTypedFile;
  store->TmpFile.Reset(::open(std::filesystem::temp_directory_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  ASSERT_GE(store->TmpFile.Get(), 0);
  ASSERT_EQ(::ftruncate(store->TmpFile.Get(), static_cast<off_t>(size)), 0);
}

TTMGNode* AddNode(TTMGNode* parent, uint8_t typ, int32_t teil, int32_t merkmal) {
  TMG_rec_t r;
  r.ElementTyp = typ;
  r.Teil_Nr = teil;
  r.Merkmal_Nr = merkmal;
  r.TeilNrDataAbs = teil;
  r.MerkmalNrDataAbs = merkmal;
  TTMGNode* n = parent->CreateNode(&r, 0, nullptr);
  parent->AddNode(n);
  return n;
}

// The whole text of a file; empty when it cannot be read.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(HeadlessProgram, StartsOpensReadsAndShutsDown) {
  // Linked as the tool is: no window library in the process.
  EXPECT_EQ(ReadAll("/proc/self/maps").find("libQt6"), std::string::npos);
  StartLorvikSystem();
  char tmpl[] = "/tmp/lorvik_headless_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string file = dir + "/data.mdb";

  // The DATA database as the tool creates it.
  {
    TDB_Create create(nullptr, {}, DBUsageOfKindName("DATA"), TOperationType::otCopy, nullptr, nullptr, false, {},
                      false, "DATA", nullptr);
    ASSERT_EQ(create.CreateAccessDatabase(file), 0);
    TTableName tables;
    create.Definition()->TableNames(&tables);
    ASSERT_EQ(create.CreateTables(&tables), 0);
    ASSERT_EQ(create.FinishAccessDatabase(true), 0);
  }

  // Its session, with a kernel whose catalogs come from a catalog text file (source 1).
  const std::string catalog = dir + "/catalog.txt";
  ASSERT_TRUE(os::ReplaceFileContents(catalog, "K4002/5 Five\r\nK4002/9 Nine\r\n"));
  sys_B_rec_t sys;
  sys.path_tmp = dir;
  sys.KatalogRec.From_DB = 1;
  sys.KatalogRec.DefKatalogname = catalog;
  kernel_data_rec_t kernel;
  DataBase_Rec_t* session = nullptr;
  TInitDbArgs args;
  args.sys_B = &sys;
  args.Kernel = &kernel;
  args.DataBase = &session;
  args.FDConnectionString = "DriverID=MSAcc;Database=" + file;
  ASSERT_EQ(init_db(args), 0);
  ASSERT_NE(session, nullptr);
  ASSERT_NE(session->pDbTeileCache, nullptr);
  EXPECT_EQ(session->pDbTeileCache->Count(), 160);
  ASSERT_NE(session->pDbWertevarCache, nullptr);
  EXPECT_EQ(session->pDbWertevarCache->Count(), 21);
  EXPECT_EQ(session->SupportWV0005, 14);

  // A part with one characteristic in the kernel's stores, its number written through K2001.
  OneRecordStore(kernel.P_teil_rec_file, sizeof(teil_rec_t));
  OneRecordStore(kernel.P_merkmal_rec_file, sizeof(merkmal_rec_t));
  OneRecordStore(kernel.P_mfa_rec_file, sizeof(mfa_rec_t));
  OneRecordStore(kernel.P_mfa_recnt_file, sizeof(mfa_rec_t));
  OneRecordStore(kernel.P_mfa_fix_rec_file, sizeof(mfa_fix_rec_t));
  auto teil = std::make_unique<teil_rec_t>();
  InitTeilRec(teil.get());
  teil->Merkm_anz = 1;
  ASSERT_EQ(::pwrite(kernel.P_teil_rec_file->TmpFile.Get(), teil.get(), sizeof(teil_rec_t), 0),
            static_cast<ssize_t>(sizeof(teil_rec_t)));
  auto merkmal = std::make_unique<merkmal_rec_t>();
  InitMerkmalRec(merkmal.get());
  {
    KeyInfo_t info;
    info.FieldValue = "M-1";
    KFeldArgs set;
    set.merkmal = merkmal.get();
    set.KFeldNr = 2001;
    set.Flags = kKFValue;
    set.Direction = 1;
    set.KeyInfo = &info;
    ASSERT_EQ(KFeldOperation(set), 0);
  }
  ASSERT_EQ(::pwrite(kernel.P_merkmal_rec_file->TmpFile.Get(), merkmal.get(), sizeof(merkmal_rec_t), 0),
            static_cast<ssize_t>(sizeof(merkmal_rec_t)));
  TMG_rec_t rootRec;
  rootRec.ElementTyp = kElementRoot;
  TTMGNode root(&rootRec, 0, nullptr);
  TMGList_rec_t tree;
  tree.RootNode = &root;
  kernel.P_TMGList = &tree;
  // The kernel record made its own node record cache: the texts of a node come through it.
  cache_rec_t& cache = *kernel.p_cache_rec;
  TTMGNode* part = AddNode(&root, kElementTeil, 1, 0);
  TTMGNode* characteristic = AddNode(part, kElementMerkmal, 1, 1);
  auto text = [&](int32_t k) {
    std::string t = "unread";
    GetKFeldTextOfNode(&kernel, &sys, nullptr, nullptr, 0, characteristic, k, 0, t);
    return t;
  };
  EXPECT_EQ(text(2001), "M-1");
  EXPECT_EQ(text(9400), "1 / 1");
  // K10000 has no value text; it answers for a characteristic with its records.
  ASSERT_EQ(LoadKFeldRecordsOfNode(&kernel, 0, characteristic, 2, &cache), 0);
  KeyInfo_t info;
  KFeldArgs k10000;
  k10000.merkmal = cache.P_Merkmal_rec.get();
  k10000.mfa = cache.P_mfa_rec.get();
  k10000.KFeldNr = 10000;
  k10000.Flags = kKFValue;
  k10000.KeyInfo = &info;
  EXPECT_EQ(CallKFeldOperation(k10000), 0);

  // The catalog of the file, through the catalog object the session start made.
  auto* catalogs = dynamic_cast<TCatalogInterface*>(kernel.p_Katalog_IF_Modul);
  ASSERT_NE(catalogs, nullptr);
  std::vector<int32_t> keys;
  eg_file_rec_t e;
  for (int32_t rc = catalogs->GetFirstEntry(4000, 0, &e, socNone, 0, nullptr); rc == 0;
       rc = catalogs->GetNextEntry(&e, socNone))
    keys.push_back(e.Key2);
  EXPECT_EQ(keys, (std::vector<int32_t>{5, 9}));

  // The shutdown, in reverse; a session start after it is refused.
  EXPECT_EQ(FreeCatalogInterface(&kernel), 0);
  EXPECT_EQ(kernel.p_katalog_data_std, nullptr);
  EXPECT_EQ(close_db(&session, nullptr, nullptr), 0);
  ShutdownLorvikSystem();
  EXPECT_EQ(init_db(args), -5000);
  EXPECT_EQ(session, nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lorvik
