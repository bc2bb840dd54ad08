// The swap store: fixed-size records addressed by characteristic and value number, kept in a
// window over a private working file (mode 0), a hash dictionary (mode 1) or a growing array
// (mode 2). A store has no lock of its own: callers serialise access to one store.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "datamodel/value_ring.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

// Result codes of the swap store.
inline constexpr int kSwapOk = 0;
inline constexpr int kSwapIoError = -1;      // seek, read or write failed; value older than the ring
inline constexpr int kSwapNoMemory = -4;     // window or array memory could not be allocated
inline constexpr int kSwapBadArgument = -6;  // invalid creation argument, unknown storage mode
inline constexpr int kSwapNoFile = -7;       // swap file could not be opened or created
inline constexpr int kSwapBadAddress = -8;   // invalid address or record size
inline constexpr int kSwapMissing = -9;      // store missing, already created, buffer missing

inline constexpr int32_t kSwapMaxRamSize = 268435440;  // 0x0FFFFFF0
inline constexpr int64_t kSwapArrayStep = 1000;        // records the array mode starts with and grows by

// Storage modes.
enum : int32_t { kSwapModeFile = 0, kSwapModeDictionary = 1, kSwapModeArray = 2 };

// Dictionary key: bytes 0-1 MerkNr (unsigned 16-bit LE), bytes 2-5 WertNr (signed 32-bit LE).
struct Wert_Record_ID_t {
  std::array<uint8_t, 6> bytes{};
  static Wert_Record_ID_t Make(int32_t MerkNr, int32_t WertNr);
  bool operator==(const Wert_Record_ID_t&) const = default;
};

// Compares keys byte by byte and hashes all six bytes.
struct TCustomEqualityComparer {
  bool Equals(const Wert_Record_ID_t& a, const Wert_Record_ID_t& b) const { return a == b; }
  size_t GetHashCode(const Wert_Record_ID_t& key) const;
  size_t operator()(const Wert_Record_ID_t& key) const { return GetHashCode(key); }
};

struct FreeDeleter {
  void operator()(uint8_t* p) const;
};

struct swap_rec_t {
  uint8_t* wert_rec_array_pointer = nullptr;  // the window (mode 0)
  os::UniqueFd swap_filehandle;                // none before the first open and after a failed one
  bool swap_file_tried = false;                // an open was tried: a failed one is not retried
  std::string swap_filename;                   // deleted on close
  std::unique_ptr<uint8_t, FreeDeleter> swap_ramhandle;  // owns the window
  std::unique_ptr<std::unordered_map<Wert_Record_ID_t, std::string, TCustomEqualityComparer>> dict;
  std::unique_ptr<std::unordered_map<Wert_Record_ID_t, std::u16string, TCustomEqualityComparer>> dictw;
  std::vector<uint8_t> data;    // mode 2: data_array_size records of size_of_rec bytes
  int64_t data_array_size = 0;
  int32_t Ram_size = 0;
  int32_t size_of_rec = 0;
  int64_t basis_nr = 0;         // records before the window; -1 no window loaded
  int64_t last_nr = 0;          // last record the window covers
  int32_t max_rec_ram = 0;
  int32_t eff_rec_ram = 0;
  int64_t anz_rec_max = 0;      // highest record number written (mode 0)
  int64_t peak_rec_nr = 0;      // highest value number written (mode 0, after ring mapping)
  bool aenderung = false;       // the window changed since it was loaded
  int32_t swap_breite = 1;
  int32_t ueberlappung = 0;
  TPFifo p_fifo = nullptr;
  int32_t swap_fifo_size = 0;
  int32_t swap_InMemory = 0;
  bool IsStringRecord = false;
  int32_t max_merkm_anz = -1;
  int32_t max_wert_anz = -1;
  std::string name;             // up to 255 bytes
  std::string data_filename;    // name asked for; the file itself gets a unique name in SwapFolder
};

// Resets every field to its initial value (array size 1000, block width 1, counts -1); 0.
int InitSwapRec(swap_rec_t* Swap);

// Creates a store. Swap already set: -9. FileName missing, Breite < 0, RecSize <= 0, FifoSize < 0,
// or in file mode a window smaller than one record: -6. Mode 0 creates its file in the private
// folder SwapFolder(folder of FileName) under a new unpredictable name built from the name asked
// for, writes that name back into FileName, and deletes it on close; with OpenExisting it opens
// FileName itself (a regular file of this user, no link). Failures: -4 (memory, Swap stays nil),
// -7 (file, Swap stays nil), -6 unknown mode (the store stays created). The caller owns the store
// and frees it with CloseSwap.
int CreateSwap(void* GlobalRec, swap_rec_t*& Swap, const std::string& Name, int32_t Breite,
               int32_t RamSize, std::string* FileName, int32_t RecSize, bool OpenExisting,
               int32_t FifoSize, bool IsStringRecord, int32_t InMemory, int32_t Ueberlappung,
               int32_t MaxWertAnz, int32_t MaxMerkmAnz, bool CreateNow);
// Empties the store for reuse: -9 missing, -6 unknown in-memory mode, -1 file error; 0.
int ResetSwap(swap_rec_t* Swap);
// Frees the store and deletes its file without writing the window; Swap := nil. Missing: -9.
int CloseSwap(swap_rec_t*& Swap);

// Copies RecSize bytes of record (MerkNr, WertNr) into Buffer. -8 bad address or RecSize above the
// record size, -9 missing store or buffer; a value outside the ring reads as zero bytes with -1.
int ReadSwapRec(swap_rec_t* Swap, int32_t NMerk, int32_t MerkNr, int32_t WertNr, int32_t RecSize,
                void* Buffer);
// Stores RecSize bytes of Buffer as record (MerkNr, WertNr); codes as the read, and -1 (nothing
// stored) for a value older than the ring holds.
int WriteSwapRec(swap_rec_t* Swap, int32_t NMerk, int32_t MerkNr, int32_t WertNr, int32_t RecSize,
                 const void* Buffer);
int FlushSwapWindow(swap_rec_t* Swap);
int LoadSwapWindow(swap_rec_t* Swap);

// The 1-based record number of (MerkNr, WertNr) in blocks of width Breite (64-bit).
int64_t SwapRecordNumber(int32_t NMerk, int32_t MerkNr, int32_t WertNr, int32_t Breite);

// The private folder (mode 0700, this user only) the swap files below `base` live in.
std::string SwapFolder(const std::string& base);
// Without OpenExisting: creates a new private file beside the name asked for (see CreateSwap) and
// writes its name back; with it: opens FileName for reading and writing, locked against other
// writers. The descriptor, or -1 on an error.
int OpenSwapFile(std::string& FileName, bool OpenExisting);

struct swap_list_entry_rec_t {
  swap_rec_t* listEntry = nullptr;
  int32_t listEntryNr = 0;
  swap_list_entry_rec_t* next = nullptr;
};

struct swap_list_t {
  int32_t Count = 0;
  swap_list_entry_rec_t* First = nullptr;
  swap_list_entry_rec_t* Last = nullptr;
};

void InitSwapList(swap_list_t* List);
// Appends a store (the list takes it over) with the next entry number.
void AddSwapListEntry(swap_list_t* List, swap_rec_t* Swap);
// Closes every entry's store from the last to the first and empties the list.
void ClearSwapList(swap_list_t* List);
// Unlinks entry Index (0-based), closes its store and renumbers the entries after it; an index
// outside the list does nothing.
void RemoveSwapListEntry(swap_list_t* List, int32_t Index);

}  // namespace lorvik
