// The measured-data kernel record and the read side of its record stores: one store per record
// kind, each read under the store's own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datamodel/kernel_records.h"
#include "datamodel/node_record_cache.h"
#include "datamodel/swap_store.h"
#include "numerics/stat_records.h"
#include "platform/os/guid.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

class TTMGNode;
class TK0009Swap;
class TSwapRefList;
class TCatalogInterface_Basis;
struct TMGList_rec_t;
struct swap_ref_rec_t;
class THistClassList;
struct TDuplCountStringListContainer;
class TDuplCountStringListKombiContainer;
// Objects of subsystems not built yet.
struct katalog_data_rec_t;
class TDB_Query_Cmd_Allg;
class TTeileStatusList;
struct Werte_status_rec_t;

// Result codes of a record read (besides the swap store's codes in mode 1 and the file system's
// error numbers in mode 2).
inline constexpr int kStoreMissing = -1;      // nil store or buffer; mode 3 record beyond the list
inline constexpr int kStoreBadRecord = -3;    // record number out of range, unknown memory mode
inline constexpr int kStoreException = -999;  // a mode-3 record could not be inflated
inline constexpr int kStoreReadPastEnd = 100; // mode 2: the file ends before the record does

// Storage modes of a record store.
enum : int32_t { kStoreSwap = 1, kStoreTypedFile = 2, kStoreZipped = 3 };

// The record of three characteristic records kept per characteristic, opaque to this layer.
struct find_ver_rec_t {
  uint8_t bytes[2904];
};

// A store of fixed-size records of one kind. Reads are serialised by CS_Access; the store owns
// its swap store and typed file and releases them when it is destroyed.
struct Tmp_File_Rec_t {
  Tmp_File_Rec_t() = default;
  Tmp_File_Rec_t(const Tmp_File_Rec_t&) = delete;
  Tmp_File_Rec_t& operator=(const Tmp_File_Rec_t&) = delete;
  ~Tmp_File_Rec_t();

  int32_t memoryMode = 0;     // kStoreSwap, kStoreTypedFile or kStoreZipped
  int32_t recSize = 0;        // record size of the swap store (mode 1)
  std::mutex CS_Access;
  swap_rec_t* PSwapFile = nullptr;  // mode 1
  os::UniqueFd TmpFile;             // mode 2: a file of records one after the other
  // Mode 3: record n (from 1) is entry n - 1, a zlib stream (with header) of the record's bytes.
  std::vector<std::string> zippedData;
};

// One wrapper type per record kind, so that a reader only takes its own kind's store.
struct teil_rec_file_t : Tmp_File_Rec_t {};
struct mfa_fix_rec_file_t : Tmp_File_Rec_t {};
struct mfa_rec_file_t : Tmp_File_Rec_t {};
struct merkmal_rec_file_t : Tmp_File_Rec_t {};
struct kennw_rec_file_t : Tmp_File_Rec_t {};
struct qrk_rec_file_t : Tmp_File_Rec_t {};
struct gruppen_rec_file_t : Tmp_File_Rec_t {};
struct find_ver_file_t : Tmp_File_Rec_t {};

// The long-text block file the kernel owns: an open file of fixed-size blocks.
struct long_text_file_t {
  int FileHandle = -1;  // names the descriptor; the block file object (kfields) owns and closes it
  int64_t BlockSize = 0;
  int32_t MaxTextLength = 0;  // characters
};

// One text kept in memory for a list-text field, with its index (from 1) and two stored Integers.
struct TLongMemoItem {
  std::string Text;
  int32_t Index = 0;
  int32_t First = 0;
  int32_t Second = 0;
};
using TLongMemoList = std::vector<TLongMemoItem>;

// The measured-data kernel. It owns its record stores and memo list; the tree, the value swap
// records, the value-text swap and the other referenced objects belong to whoever created them.
struct kernel_data_rec_t {
  int32_t teile_anz_data = 0;
  int32_t merkm_anz_data = 0;
  int32_t grp_anz_data = 0;
  os::Guid resourceId{};
  int32_t IncrementalFileID = 0;
  // The node tree and the record stores below are set by the program that makes the kernel record
  // (no part of this system loads them).
  TMGList_rec_t* P_TMGList = nullptr;
  // The node record cache of the K-fields: made with the kernel record and freed with it.
  std::unique_ptr<cache_rec_t> p_cache_rec = std::make_unique<cache_rec_t>();
  // Counts the loads of the stores and the tree: whoever refills the stores or rebuilds the tree
  // increments it, so that caches keyed by node numbers or addresses know their records are old.
  uint64_t LoadGeneration = 0;
  std::unique_ptr<teil_rec_file_t> P_teil_rec_file;
  std::unique_ptr<mfa_fix_rec_file_t> P_mfa_fix_rec_file;
  std::unique_ptr<mfa_rec_file_t> P_mfa_rec_file;
  std::unique_ptr<mfa_rec_file_t> P_mfa_recnt_file;
  std::unique_ptr<merkmal_rec_file_t> P_merkmal_rec_file;
  std::unique_ptr<kennw_rec_file_t> P_kennw_rec_file;
  std::unique_ptr<kennw_rec_file_t> P_kennw_recnt_file;
  std::unique_ptr<qrk_rec_file_t> P_qrk_rec_file;
  std::unique_ptr<gruppen_rec_file_t> P_Gruppen_rec_file;
  std::unique_ptr<find_ver_file_t> P_find_ver_file;
  swap_ref_rec_t* p_swap_ref_rec = nullptr;
  TK0009Swap* P_WertText = nullptr;
  // Catalog source 1: made by the catalog access object when the settings name a catalog file
  // and the program set none (not owned here).
  katalog_data_rec_t* p_katalog_data_std = nullptr;
  // Catalog source 3; set by the program: no part of this system makes it (nil is allowed).
  katalog_data_rec_t* p_katalog_data_vrk = nullptr;
  long_text_file_t* p_TM_Memo = nullptr;
  std::unique_ptr<TLongMemoList> LongMemoList;
  TSwapRefList* P_Swap_Rec_List = nullptr;
  int32_t anz_tmp_files = 0;
  // Made by the data-database session's start when null and deleted by its end (whatever is here
  // then); a caller that sets its own clears it before the session ends.
  TCatalogInterface_Basis* p_Katalog_IF_Modul = nullptr;
  std::string CatalogSortBy;
  bool CatalogSorted = false;
  TDB_Query_Cmd_Allg* p_DB_Allg_IF_Modul = nullptr;  // made and deleted like p_Katalog_IF_Modul
  TTeileStatusList* p_teile_status_list = nullptr;
  Werte_status_rec_t* p_Werte_status_rec = nullptr;
  bool DataModified_x = false;
  bool DataNeu = false;
  bool ALS_Modified = false;
  bool NotfallSpeichern = false;
  int32_t MaxMessungID = 0;
  uint8_t EGVerl_Counted[8] = {};
  TDuplCountStringListContainer* DuplCountStringListContainer = nullptr;
  TDuplCountStringListKombiContainer* DuplCountStringListKombiContainer = nullptr;
  THistClassList* HistClassList = nullptr;
};

// The node tree of the kernel; nil for a nil kernel.
TMGList_rec_t* GetTMGList(const kernel_data_rec_t* Kernel);
// Clears the emergency-save request and nothing else.
void ResetNotfallSpeichern(kernel_data_rec_t* Kernel);

// Copies record n (from 1) of the store into `Buffer` of `Size` bytes (the kind's size). 0, or
// -1 nil store or buffer, -3 n <= 0 or unknown mode, the swap store's code (mode 1, also -8 when the
// store's record size exceeds Size), the file system's error number or kStoreReadPastEnd (mode 2),
// -1 beyond the list or -999 for a damaged stream (mode 3). Safe from several threads.
int ReadStoreRec(Tmp_File_Rec_t* Store, void* Buffer, size_t Size, int64_t RecNo);

int ReadTeilRec(teil_rec_file_t* Store, teil_rec_t* Buffer, int32_t RecNo);
int ReadMfaNtRec(mfa_rec_file_t* Store, mfa_rec_t* Buffer, int32_t RecNo);
int ReadMfaRec(mfa_rec_file_t* Store, mfa_rec_t* Buffer, int32_t RecNo);
int ReadMerkmalRec(merkmal_rec_file_t* Store, merkmal_rec_t* Buffer, int32_t RecNo);
int ReadKennwNtRec(kennw_rec_file_t* Store, kennw_rec_t* Buffer, int32_t RecNo);
int ReadKennwRec(kennw_rec_file_t* Store, kennw_rec_t* Buffer, int32_t RecNo);
int ReadGruppenRec(gruppen_rec_file_t* Store, gruppen_rec_t* Buffer, int32_t RecNo);
int ReadMfaFixRec(mfa_fix_rec_file_t* Store, mfa_fix_rec_t* Buffer, int32_t RecNo);
// Control-chart record Sub (1 to 5) of characteristic RecNo: record (RecNo - 1) * 5 + Sub.
int ReadQrkRec(qrk_rec_file_t* Store, qrk_rec_t* Buffer, int32_t RecNo, int32_t Sub);
// Record Sub (1 to 3) of characteristic RecNo: record (RecNo - 1) * 3 + Sub.
int ReadFindVerRec(find_ver_file_t* Store, find_ver_rec_t* Buffer, int32_t RecNo, int32_t Sub);

// The record buffers ReadNodeDataRecords fills; a nil buffer is not read.
struct TNodeDataBuffers {
  teil_rec_t* Teil = nullptr;
  gruppen_rec_t* Gruppe = nullptr;
  merkmal_rec_t* Merkmal = nullptr;
  mfa_fix_rec_t* MfaFix = nullptr;
  mfa_rec_t* Mfa = nullptr;       // from P_mfa_rec_file
  mfa_rec_t* MfaNt = nullptr;     // from P_mfa_recnt_file
  kennw_rec_t* Kennw = nullptr;   // from P_kennw_rec_file
  kennw_rec_t* KennwNt = nullptr; // from P_kennw_recnt_file
  qrk_rec_t* Qrk[5] = {};
  find_ver_rec_t* FindVer[3] = {};
};

// The part number in the stores of part TeilNr: TeilNr itself when IsDataAbs, else TeilNrDataAbs
// of part TeilNr of the kernel's tree, or TeilNr when the tree has no such part.
int32_t GetTeilNrDataAbs(kernel_data_rec_t* Kernel, int32_t TeilNr, bool IsDataAbs);

// Reads every record the node needs into the given buffers, taking one store's lock at a time.
// A node without a part record number takes GetTeilNrDataAbs of its Teil_Nr. The result is
// the OR of all read codes; a failed group read zero-fills the group buffer. A nil kernel or node,
// or a node without data, gives -1.
int ReadNodeDataRecords(const std::string& Caller, kernel_data_rec_t* Kernel, TTMGNode* Node,
                        const TNodeDataBuffers& Buffers);

}  // namespace lorvik
