// The swap store in its three storage modes and the list of swap stores.
#include "datamodel/swap_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "core/exception_log.h"
#include "core/text_utils.h"
#include "platform/os/file_writes.h"
#include "platform/os/host.h"
#include "platform/os/private_files.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

namespace {

// Larger in-memory arrays are refused with -4 instead of being attempted.
constexpr int64_t kMaxArrayBytes = int64_t{1} << 40;

bool UsesDictionary(const swap_rec_t* s) {
  return s->swap_InMemory == kSwapModeDictionary || (s->swap_InMemory == kSwapModeArray && s->IsStringRecord);
}

int EnsureFile(swap_rec_t* s) {
  if (s->swap_file_tried) return s->swap_filehandle.Get();
  s->swap_file_tried = true;
  std::string path = s->data_filename;
  if (!path.empty()) s->swap_filehandle.Reset(OpenSwapFile(path, false));
  if (s->swap_filehandle) s->swap_filename = path;
  return s->swap_filehandle.Get();
}

bool WriteAll(int fd, const uint8_t* p, size_t n, int64_t offset) {
  while (n > 0) {
    const ssize_t done = ::pwrite(fd, p, n, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

// Reads up to n bytes; the bytes past the end of the file become zero. False on an error.
bool ReadAllOrZero(int fd, uint8_t* p, size_t n, int64_t offset) {
  while (n > 0) {
    const ssize_t done = ::pread(fd, p, n, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    if (done == 0) {
      std::memset(p, 0, n);
      return true;
    }
    p += done;
    n -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

// Records whose byte offset would leave the 64-bit file range are invalid addresses.
bool RecordInRange(const swap_rec_t* s, int64_t w) {
  return w >= 1 && w <= std::numeric_limits<int64_t>::max() / s->size_of_rec - s->max_rec_ram - 1;
}

// Moves the window of a file-mode store so that it holds record w.
int MoveWindow(swap_rec_t* s, int64_t w, int32_t NMerk, bool ForWrite) {
  if (w <= s->last_nr && w > s->basis_nr) return kSwapOk;
  if (s->aenderung && s->basis_nr >= 0) {
    const int r = FlushSwapWindow(s);
    if (r != kSwapOk) return r;
    s->aenderung = false;
  }
  const int64_t max = s->max_rec_ram;
  int64_t basis;
  if (ForWrite) {
    basis = w > s->last_nr ? w - 1 : w - max / 2;
  } else {
    const int64_t v = int64_t{s->ueberlappung} * NMerk < max ? int64_t{s->ueberlappung} * NMerk : 0;
    basis = w > s->last_nr ? w - 1 - v : w - max + v;
  }
  // Whatever the overlap, the record itself lies in the new window.
  basis = std::clamp(basis, w - max, w - 1);
  s->basis_nr = basis;
  return LoadSwapWindow(s);
}

uint8_t* WindowRecord(swap_rec_t* s, int64_t w) {
  return s->wert_rec_array_pointer + (w - s->basis_nr - 1) * s->size_of_rec;
}

int CheckAccess(const swap_rec_t* Swap, int32_t NMerk, int32_t MerkNr, int32_t WertNr, int32_t RecSize,
                const void* Buffer) {
  if (WertNr < 1 || MerkNr < 1 || NMerk < 1) return kSwapBadAddress;
  if (Buffer == nullptr || Swap == nullptr) return kSwapMissing;
  // Where the record number is computed, a characteristic beyond the count would address
  // another characteristic's record; dictionary keys hold the number itself.
  if (MerkNr > NMerk && !UsesDictionary(Swap)) return kSwapBadAddress;
  if (RecSize < 0 || RecSize > Swap->size_of_rec) return kSwapBadAddress;
  return kSwapOk;
}

// The byte size of `records` array records, or -1 when that is more than memory mode allows.
int64_t ArrayBytes(const swap_rec_t* s, int64_t records) {
  if (records < 0 || records > kMaxArrayBytes / s->size_of_rec) return -1;
  return records * s->size_of_rec;
}

int ResizeArray(swap_rec_t* s, int64_t records) {
  const int64_t bytes = ArrayBytes(s, records);
  if (bytes < 0) return kSwapNoMemory;
  try {
    s->data.resize(static_cast<size_t>(bytes));
  } catch (const std::exception&) {
    return CodeForException(kSwapNoMemory);
  }
  s->data_array_size = records;
  return kSwapOk;
}

}  // namespace

Wert_Record_ID_t Wert_Record_ID_t::Make(int32_t MerkNr, int32_t WertNr) {
  Wert_Record_ID_t id;
  const auto m = static_cast<uint16_t>(MerkNr);
  const auto v = static_cast<uint32_t>(WertNr);
  id.bytes = {static_cast<uint8_t>(m), static_cast<uint8_t>(m >> 8), static_cast<uint8_t>(v),
              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return id;
}

size_t TCustomEqualityComparer::GetHashCode(const Wert_Record_ID_t& key) const {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (uint8_t b : key.bytes) h = (h ^ b) * 1099511628211ull;
  return static_cast<size_t>(h);
}

void FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

int64_t SwapRecordNumber(int32_t NMerk, int32_t MerkNr, int32_t WertNr, int32_t Breite) {
  const int64_t b = Breite;
  const int64_t v = int64_t{WertNr} - 1;
  return ((v / b) * NMerk + (int64_t{MerkNr} - 1)) * b + (v % b) + 1;
}

int InitSwapRec(swap_rec_t* Swap) {
  *Swap = swap_rec_t{};
  Swap->data_array_size = kSwapArrayStep;
  return kSwapOk;
}

std::string SwapFolder(const std::string& base) {
  std::string folder = base.empty() ? os::TempFolder() : base;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/lorvik_swap_" + std::to_string(::geteuid());
}

int OpenSwapFile(std::string& FileName, bool OpenExisting) {
  if (FileName.empty()) return -1;
  if (OpenExisting) {
    os::UniqueFd fd(os::OpenExistingNoFollow(FileName));
    if (!fd) return -1;
    if (!os::IsOwnRegularFile(FileName) || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return -1;
    return fd.Release();
  }
  const size_t slash = FileName.rfind('/');
  const std::string base = slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
  std::string stem = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  std::string ext;
  if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) {
    ext = stem.substr(dot);
    stem.erase(dot);
  }
  const std::string folder = SwapFolder(base);
  if (!os::EnsurePrivateFolder(folder)) return -1;
  std::string path;
  os::UniqueFd fd(os::CreateUniquePrivateFile(folder, stem + "_", ext, path));
  if (!fd) return -1;
  // Held for the store's life: a second store opening this file would overwrite its records.
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    fd.Reset();
    os::RemoveFile(path);
    return -1;
  }
  FileName = path;
  return fd.Release();
}

int CreateSwap(void* /*GlobalRec*/, swap_rec_t*& Swap, const std::string& Name, int32_t Breite,
               int32_t RamSize, std::string* FileName, int32_t RecSize, bool OpenExisting,
               int32_t FifoSize, bool IsStringRecord, int32_t InMemory, int32_t Ueberlappung,
               int32_t MaxWertAnz, int32_t MaxMerkmAnz, bool CreateNow) {
  if (Swap != nullptr) return kSwapMissing;
  // A block width of 0 would divide every address by zero.
  if (FileName == nullptr || Breite < 1 || RecSize <= 0 || FifoSize < 0) return kSwapBadArgument;
  if (InMemory == kSwapModeFile) {
    if (RamSize < 1 || RamSize > kSwapMaxRamSize) RamSize = kSwapMaxRamSize;
    if (RamSize < RecSize) return kSwapBadArgument;  // no room for a single record
  }

  Swap = new swap_rec_t;
  InitSwapRec(Swap);
  Swap->max_wert_anz = MaxWertAnz;
  Swap->max_merkm_anz = MaxMerkmAnz;
  Swap->swap_InMemory = InMemory;
  Swap->size_of_rec = RecSize;
  Swap->IsStringRecord = IsStringRecord;
  Swap->swap_breite = Breite;
  Swap->ueberlappung = Ueberlappung;
  Swap->name = std::string(Utf8LeftBytes(Name, 255));

  if (InMemory == kSwapModeDictionary) {
    if (IsStringRecord)
      Swap->dictw = std::make_unique<decltype(Swap->dictw)::element_type>();
    else
      Swap->dict = std::make_unique<decltype(Swap->dict)::element_type>();
    return kSwapOk;
  }
  if (InMemory == kSwapModeArray) {
    if (IsStringRecord) {
      Swap->dictw = std::make_unique<decltype(Swap->dictw)::element_type>();
      return kSwapOk;
    }
    // Without both expected counts the array still holds the records its size promises.
    int64_t records = kSwapArrayStep;
    if (MaxWertAnz > 0 && MaxMerkmAnz > 0) records = int64_t{MaxMerkmAnz} * MaxWertAnz;
    if (ResizeArray(Swap, records) != kSwapOk) {
      CloseSwap(Swap);
      return kSwapNoMemory;
    }
    return kSwapOk;
  }
  if (InMemory != kSwapModeFile) return kSwapBadArgument;

  Swap->max_rec_ram = RamSize / RecSize;
  Swap->Ram_size = Swap->max_rec_ram * RecSize;
  // calloc: the pages of a large window are only touched when records reach them.
  auto* window = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(Swap->Ram_size) + 11, 1));
  if (window == nullptr) {
    CloseSwap(Swap);
    return kSwapNoMemory;
  }
  Swap->swap_ramhandle.reset(window);
  Swap->wert_rec_array_pointer = window;

  Swap->data_filename = *FileName;
  if (FileName->empty()) {
    Swap->swap_file_tried = true;
  } else if (CreateNow || OpenExisting) {
    Swap->swap_file_tried = true;
    Swap->swap_filehandle.Reset(OpenSwapFile(*FileName, OpenExisting));
    if (Swap->swap_filehandle) Swap->swap_filename = *FileName;
  }
  if (Swap->swap_file_tried && !Swap->swap_filehandle) {
    CloseSwap(Swap);
    return kSwapNoFile;
  }
  Swap->basis_nr = 0;
  Swap->last_nr = Swap->max_rec_ram;
  Swap->eff_rec_ram = Swap->max_rec_ram;
  Swap->anz_rec_max = 0;
  CreateFifo(Swap->p_fifo, FifoSize);
  Swap->swap_fifo_size = FifoSize;
  if (OpenExisting) {
    Swap->basis_nr = -1;
    Swap->last_nr = 0;
  }
  return kSwapOk;
}

int ResetSwap(swap_rec_t* Swap) {
  if (Swap == nullptr) return kSwapMissing;
  Swap->basis_nr = 0;
  Swap->last_nr = Swap->max_rec_ram;
  Swap->eff_rec_ram = Swap->max_rec_ram;
  Swap->anz_rec_max = 0;
  Swap->peak_rec_nr = 0;
  switch (Swap->swap_InMemory) {
    case kSwapModeDictionary:
      if (Swap->dict) Swap->dict->clear();
      if (Swap->dictw) Swap->dictw->clear();
      return kSwapOk;
    case kSwapModeArray:
      if (Swap->dictw) Swap->dictw->clear();
      if (Swap->IsStringRecord) {
        Swap->data_array_size = kSwapArrayStep;
        return kSwapOk;
      }
      return ResizeArray(Swap, kSwapArrayStep);
    case kSwapModeFile: {
      // A reused ring starts empty, or every value of the new run would count as old.
      FifoClear(Swap->p_fifo);
      if (Swap->swap_filehandle && ::lseek(Swap->swap_filehandle.Get(), 0, SEEK_SET) < 0) return kSwapIoError;
      return kSwapOk;
    }
    default:
      return kSwapBadArgument;
  }
}

int CloseSwap(swap_rec_t*& Swap) {
  if (Swap == nullptr) return kSwapMissing;
  Swap->data_filename.clear();
  FreeFifo(Swap->p_fifo);
  const std::unique_ptr<swap_rec_t> owned(std::exchange(Swap, nullptr));  // made by CreateSwap
  owned->swap_filehandle.Reset();
  if (!owned->swap_filename.empty()) os::RemoveFile(owned->swap_filename);
  return kSwapOk;
}

int FlushSwapWindow(swap_rec_t* Swap) {
  if (Swap == nullptr) return kSwapMissing;
  if (Swap->swap_InMemory != kSwapModeFile) return kSwapBadArgument;
  const int fd = EnsureFile(Swap);
  if (Swap->basis_nr == -1) {
    Swap->basis_nr = 0;
    Swap->anz_rec_max = 0;
  }
  if (fd < 0) return kSwapIoError;
  const size_t bytes = static_cast<size_t>(Swap->eff_rec_ram) * Swap->size_of_rec;
  if (!WriteAll(fd, Swap->wert_rec_array_pointer, bytes, Swap->basis_nr * Swap->size_of_rec))
    return kSwapIoError;
  Swap->last_nr = Swap->basis_nr + Swap->eff_rec_ram;
  return kSwapOk;
}

int LoadSwapWindow(swap_rec_t* Swap) {
  if (Swap == nullptr) return kSwapMissing;
  if (Swap->swap_InMemory != kSwapModeFile) return kSwapBadArgument;
  const int fd = EnsureFile(Swap);
  if (Swap->basis_nr < 0) Swap->basis_nr = 0;
  const size_t bytes = static_cast<size_t>(Swap->eff_rec_ram) * Swap->size_of_rec;
  if (fd < 0 || !ReadAllOrZero(fd, Swap->wert_rec_array_pointer, bytes, Swap->basis_nr * Swap->size_of_rec)) {
    // The window holds no known records now; the next access loads it again.
    Swap->basis_nr = -1;
    Swap->last_nr = 0;
    return kSwapIoError;
  }
  Swap->last_nr = Swap->basis_nr + Swap->max_rec_ram;
  return kSwapOk;
}

int ReadSwapRec(swap_rec_t* Swap, int32_t NMerk, int32_t MerkNr, int32_t WertNr, int32_t RecSize,
                void* Buffer) {
  if (const int r = CheckAccess(Swap, NMerk, MerkNr, WertNr, RecSize, Buffer); r != kSwapOk) return r;
  auto* out = static_cast<uint8_t*>(Buffer);
  const size_t n = static_cast<size_t>(RecSize);
  if (Swap->swap_InMemory == kSwapModeFile) {
    int32_t ring = 0;
    if (Swap->swap_fifo_size >= 1) {
      WertNr = FifoMapRead(Swap->p_fifo, MerkNr, WertNr, ring);
      if (WertNr < 1) return kSwapBadAddress;
    }
    const int64_t w = SwapRecordNumber(NMerk, MerkNr, WertNr, Swap->swap_breite);
    if (!RecordInRange(Swap, w)) return kSwapBadAddress;
    // The window moves to the slot's record whatever the slot holds, so that later accesses find
    // the window every read leaves.
    if (const int r = MoveWindow(Swap, w, NMerk, false); r != kSwapOk) return r;
    // A value the ring no longer (or not yet) holds must not read as the one in its slot.
    if (ring != 0) {
      std::memset(out, 0, n);
      return ring < 0 ? kSwapIoError : kSwapOk;
    }
    std::memcpy(out, WindowRecord(Swap, w), n);
    return kSwapOk;
  }
  if (UsesDictionary(Swap)) {
    if (MerkNr > 0xFFFF) return kSwapBadAddress;  // the key holds 16 bits of it
    const Wert_Record_ID_t key = Wert_Record_ID_t::Make(MerkNr, WertNr);
    std::memset(out, 0, n);
    if (Swap->IsStringRecord) {
      if (!Swap->dictw) return kSwapOk;
      auto it = Swap->dictw->find(key);
      if (it != Swap->dictw->end())
        std::memcpy(out, it->second.data(), std::min(n, it->second.size() * sizeof(char16_t)));
    } else {
      if (!Swap->dict) return kSwapOk;
      auto it = Swap->dict->find(key);
      if (it != Swap->dict->end()) std::memcpy(out, it->second.data(), std::min(n, it->second.size()));
    }
    return kSwapOk;
  }
  if (Swap->swap_InMemory == kSwapModeArray) {
    const int64_t w = SwapRecordNumber(NMerk, MerkNr, WertNr, Swap->swap_breite);
    if (w >= 1 && w - 1 < Swap->data_array_size) {
      std::memcpy(out, Swap->data.data() + (w - 1) * Swap->size_of_rec, n);
      return kSwapOk;
    }
    std::memset(out, 0, n);
    return kSwapBadAddress;
  }
  return kSwapBadArgument;
}

int WriteSwapRec(swap_rec_t* Swap, int32_t NMerk, int32_t MerkNr, int32_t WertNr, int32_t RecSize,
                 const void* Buffer) {
  if (const int r = CheckAccess(Swap, NMerk, MerkNr, WertNr, RecSize, Buffer); r != kSwapOk) return r;
  const auto* in = static_cast<const uint8_t*>(Buffer);
  const size_t n = static_cast<size_t>(RecSize);
  if (Swap->swap_InMemory == kSwapModeFile) {
    const int32_t value = WertNr;
    const bool ringed = Swap->swap_fifo_size >= 1;
    bool old = false;
    if (ringed) {
      int32_t ring = 0;
      // Only mapped here: the ring moves once the record is in the window.
      WertNr = FifoMapRead(Swap->p_fifo, MerkNr, value, ring);
      if (WertNr < 1) return kSwapBadAddress;
      old = ring == -1;
    }
    const int64_t w = SwapRecordNumber(NMerk, MerkNr, WertNr, Swap->swap_breite);
    if (!RecordInRange(Swap, w)) return kSwapBadAddress;
    if (const int r = MoveWindow(Swap, w, NMerk, true); r != kSwapOk) return r;
    // The window has moved as for any write; but the slot holds a newer value now, which an old
    // one must not overwrite.
    if (old) return kSwapIoError;
    std::memcpy(WindowRecord(Swap, w), in, n);
    if (ringed) {
      int32_t ring = 0;
      FifoMap(Swap->p_fifo, MerkNr, value, ring);
    }
    Swap->peak_rec_nr = std::max<int64_t>(Swap->peak_rec_nr, WertNr);
    Swap->anz_rec_max = std::max(Swap->anz_rec_max, w);
    Swap->aenderung = true;
    return kSwapOk;
  }
  if (UsesDictionary(Swap)) {
    if (MerkNr > 0xFFFF) return kSwapBadAddress;
    const Wert_Record_ID_t key = Wert_Record_ID_t::Make(MerkNr, WertNr);
    if (Swap->IsStringRecord) {
      if (!Swap->dictw) return kSwapMissing;
      const size_t chars = std::min(n, static_cast<size_t>(Swap->size_of_rec)) / sizeof(char16_t);
      std::u16string text(chars, u'\0');
      std::memcpy(text.data(), in, chars * sizeof(char16_t));
      text.resize(std::char_traits<char16_t>::length(text.c_str()));
      if (!text.empty()) (*Swap->dictw)[key] = std::move(text);
    } else {
      if (!Swap->dict) return kSwapMissing;
      std::string bytes(static_cast<size_t>(Swap->size_of_rec), '\0');
      std::memcpy(bytes.data(), in, n);
      (*Swap->dict)[key] = std::move(bytes);
    }
    return kSwapOk;
  }
  if (Swap->swap_InMemory == kSwapModeArray) {
    const int64_t w = SwapRecordNumber(NMerk, MerkNr, WertNr, Swap->swap_breite);
    const int64_t index = w - 1;
    if (index < 0) return kSwapBadAddress;
    if (index >= Swap->data_array_size) {
      if (const int r = ResizeArray(Swap, index + kSwapArrayStep); r != kSwapOk) return r;
    }
    std::memcpy(Swap->data.data() + index * Swap->size_of_rec, in, n);
    return kSwapOk;
  }
  return kSwapBadArgument;
}

void InitSwapList(swap_list_t* List) {
  if (List != nullptr) *List = swap_list_t{};
}

void AddSwapListEntry(swap_list_t* List, swap_rec_t* Swap) {
  if (List == nullptr) return;
  auto* entry = new swap_list_entry_rec_t{Swap, List->Count, nullptr};
  if (List->Last != nullptr)
    List->Last->next = entry;
  else
    List->First = entry;
  List->Last = entry;
  ++List->Count;
}

void ClearSwapList(swap_list_t* List) {
  if (List == nullptr) return;
  for (int32_t i = List->Count - 1; i >= 0; --i) RemoveSwapListEntry(List, i);
  *List = swap_list_t{};
}

void RemoveSwapListEntry(swap_list_t* List, int32_t Index) {
  if (List == nullptr || Index < 0 || Index >= List->Count) return;
  swap_list_entry_rec_t* prev = nullptr;
  swap_list_entry_rec_t* entry = List->First;
  for (int32_t i = 0; i < Index && entry != nullptr; ++i) {
    prev = entry;
    entry = entry->next;
  }
  if (entry == nullptr) return;
  (prev != nullptr ? prev->next : List->First) = entry->next;
  if (List->Last == entry) List->Last = prev;
  for (swap_list_entry_rec_t* e = entry->next; e != nullptr; e = e->next) --e->listEntryNr;
  const std::unique_ptr<swap_list_entry_rec_t> owned(entry);  // made by AddSwapListEntry
  CloseSwap(owned->listEntry);
  --List->Count;
}

}  // namespace lorvik
