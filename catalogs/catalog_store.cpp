// The catalog store file: sorted fixed-size records, keyed access, the one-record cache and the
// look-up index.
#include "catalogs/catalog_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "catalogs/catalog_kfields.h"
#include "catalogs/catalog_numbers.h"
#include "platform/os/file_writes.h"
#include "platform/os/host.h"
#include "platform/os/private_files.h"

namespace lorvik {

// All 16 bytes count, including the four behind the keys, so an ID has to come from MakeRecordID
// or be zeroed first; stray bytes there would make equal keys differ.
bool katalog_Record_ID_t::operator==(const katalog_Record_ID_t& o) const {
  return std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
}

size_t katalog_Record_ID_hash::operator()(const katalog_Record_ID_t& id) const {
  // The bytes are copied into two words with memcpy because the byte array need not be aligned for
  // 64-bit reads. Equal IDs give equal words and so the same hash, as the map requires.
  uint64_t a = 0, b = 0;
  std::memcpy(&a, id.bytes, 8);
  std::memcpy(&b, id.bytes + 8, 8);
  return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + 0x7F4A7C159E3779B9ull + (a >> 7)));
}

katalog_Record_ID_t MakeRecordID(int32_t Key1, int32_t Subkey1, int32_t Key2) {
  // The braces zero the whole ID. The loop below fills bytes 0 to 11, and the comparison and the
  // hash also read the last four.
  katalog_Record_ID_t id{};
  const int32_t keys[3] = {Key2, Subkey1, Key1};
  for (int k = 0; k < 3; ++k) {
    const uint32_t v = static_cast<uint32_t>(keys[k]);
    // Shifting the unsigned value gives the same byte order on every host. Key1 = 258, for
    // example, puts 02 01 00 00 into bytes 8 to 11, and a Key2 of -1 puts FF into bytes 0 to 3.
    for (int b = 0; b < 4; ++b) id.bytes[k * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  return id;
}

katalog_file_t::katalog_file_t() : LastRec(ZeroEntry()) {}

// Close removes a temporary file here too. The virtual Invalidate it calls is this class's own at
// this point, since the derived part of the object is already destroyed.
katalog_file_t::~katalog_file_t() { Close(); }

// Whatever was open is closed first, so a failure leaves the store closed rather than on its
// former file. The state is set only once the new file exists.
int katalog_file_t::OpenTemporary(const std::string& folder) {
  Close();
  std::string dir = folder;
  if (dir.empty()) {
    // Slashes at the end are stripped before the folder's own name is added, so "/tmp//" becomes
    // "/tmp"; the size test keeps a bare "/" from becoming empty.
    dir = os::TempFolder();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The effective user ID in the name gives each user a separate folder below the shared
    // temporary one.
    dir += "/lorvik_catalogs_" + std::to_string(::geteuid());
    // EACCES stands in when errno is 0, because a returned 0 would tell the caller that the store
    // is open.
    if (!os::EnsurePrivateFolder(dir)) return errno != 0 ? errno : EACCES;
  }
  std::string path;
  os::UniqueFd fd(os::CreateUniquePrivateFile(dir, "kat_", ".dat", path));
  if (!fd) return errno != 0 ? errno : EIO;
  FileHandle = std::move(fd);
  ++changes_;
  count_ = -1;
  file_name_ = path;
  remove_on_close_ = true;
  IsOpen = true;
  MaxKey2 = 0;
  Cursor = 0;
  Invalidate();
  ForgetLookups();
  return 0;
}

// Reads each record once to find the highest Key2, so opening takes time in proportion to the
// file. The order of the records is not checked here, though the look-ups depend on it.
int katalog_file_t::OpenExisting(const std::string& path) {
  Close();
  // A link at the name gives ELOOP, anything but a regular file EINVAL.
  os::UniqueFd fd(os::OpenExistingNoFollow(path));
  if (!fd) return errno;
  FileHandle = std::move(fd);
  ++changes_;
  count_ = -1;
  file_name_ = path;
  remove_on_close_ = false;
  IsOpen = true;
  Cursor = 0;
  Invalidate();
  ForgetLookups();
  // From 0, a write asking for a new key would take one that is already in the file.
  MaxKey2 = 0;
  const int64_t n = KatFileRecordCount();
  eg_file_rec_t rec;
  for (int64_t i = 0; i < n; ++i) {
    // One unreadable record fails the whole opening, since the highest Key2 would then be
    // uncertain.
    if (ReadRecord(static_cast<int32_t>(i), rec) != 0) {
      Close();
      return EIO;
    }
    // One maximum serves the whole store, across all Key1 and Subkey1. With Key2 values 3, 7 and 5
    // it ends at 7, and the next new key is 8. Removing records does not lower it.
    if (rec.Key2 > MaxKey2) MaxKey2 = rec.Key2;
  }
  return 0;
}

// May be called on a store that is not open or already closed: the name and the removal flag are
// cleared at the end, so a second call removes nothing. Cursor and MaxKey2 keep their values until
// the next open sets them.
void katalog_file_t::Close() {
  ++changes_;
  count_ = -1;
  FileHandle.Reset();
  if (remove_on_close_ && !file_name_.empty()) os::RemoveFile(file_name_);
  IsOpen = false;
  remove_on_close_ = false;
  file_name_.clear();
  ForgetLookups();
  Invalidate();
}

void katalog_file_t::ForgetLookups() {
  // Clearing costs the bucket count even when empty: appends in a row after many look-ups of
  // absent keys would pay it each time.
  if (!Index.empty()) Index.clear();
}

// LastPos is what marks the cache as empty. Zeroed keys alone would not do, because 0, 0, 0 can be
// asked for like any other key.
void katalog_file_t::Invalidate() {
  LastPos = -1;
  LastRec.Key1 = LastRec.Subkey1 = LastRec.Key2 = 0;
}

// Does nothing here; a derived class can override it to learn that reading starts from the front.
void katalog_file_t::FirstRead(int32_t, int32_t, int32_t) {}

int katalog_file_t::FindFirst(eg_file_rec_t& Rec, int32_t Key1, int32_t Subkey1) {
  // No Key2 is lower than INT32_MIN, so the search stops at the first record of the pair or,
  // without one, at the next higher pair. With records (1,1,0), (1,2,0) and (1,2,5), asking for
  // (1,2) gives record 1. A caller that wants just this pair has to compare the keys of the
  // result.
  eg_file_rec_t probe = ZeroEntry(Key1, Subkey1, INT32_MIN);
  int32_t pos = 0;
  const int code = KatFileLocate(probe, pos);
  // Past the last record there is nothing to return, so the answer becomes the code for no further
  // record. Cursor moves only on success.
  if (code == kKatAtEnd) return kKatBefore;
  if (code != kKatOk && code != kKatBefore) return code;
  if (ReadRecord(pos, Rec) != 0) return kKatIoError;
  Cursor = pos;
  return kKatOk;
}

void katalog_file_t::SubCatalogName(int32_t Key1, int32_t Subkey1, std::string& Name) {
  Name.clear();
  eg_file_rec_t rec;
  // Key1, cut to 16 bits, serves as the field number to take from the header. Name was cleared
  // before, so without a header it stays empty.
  if (ReadSubCatalogHeader(Key1, Subkey1, rec)) KatEntryGetField(static_cast<uint16_t>(Key1), &rec, Name);
}

bool katalog_file_t::ReadSubCatalogHeader(int32_t Key1, int32_t Subkey1, eg_file_rec_t& Rec) {
  // Reads into a local record, so that Rec keeps its contents when the header is absent or
  // unreadable.
  eg_file_rec_t rec = ZeroEntry(Key1, Subkey1, 0);
  if (KatFileReadEntry(&rec) != kKatOk) return false;
  Rec = rec;
  return true;
}

ssize_t katalog_file_t::ReadBytes(void* buffer, size_t size, off_t offset) {
  // pread takes its offset as an argument and leaves the descriptor's own position alone, so
  // single reads do not disturb one another and Cursor is the store's only reading position.
  return ::pread(FileHandle.Get(), buffer, size, offset);
}

ssize_t katalog_file_t::WriteBytes(const void* buffer, size_t size, off_t offset) {
  return ::pwrite(FileHandle.Get(), buffer, size, offset);
}

// Rec changes only after a complete read; a short one, such as past the end of the file, counts as
// a failure. RecSize bytes land in a local eg_file_rec_t, so RecSize must not exceed its size.
int katalog_file_t::ReadRecord(int32_t Pos, eg_file_rec_t& Rec) {
  if (!IsOpen || Pos < 0) return kKatIoError;
  eg_file_rec_t rec;
  if (ReadBytes(&rec, static_cast<size_t>(RecSize), static_cast<off_t>(Pos) * RecSize) != RecSize)
    return kKatIoError;
  Rec = rec;
  return kKatOk;
}

int katalog_file_t::WriteRecord(int32_t Pos, const eg_file_rec_t& Rec) {
  if (!IsOpen || Pos < 0) return kKatIoError;
  // Counted before the write, because a failed write may have altered the file as well.
  ++changes_;
  if (WriteBytes(&Rec, static_cast<size_t>(RecSize), static_cast<off_t>(Pos) * RecSize) != RecSize) {
    count_ = -1;  // a partial write may have changed the size
    return kKatIoError;
  }
  // Follows the size without asking the file. With 10 records, a write at 12 makes the count 13,
  // which is how KatFileInsertSorted starts; a write inside the file leaves it alone.
  if (count_ >= 0 && Pos >= count_) count_ = Pos + 1;
  return kKatOk;
}

int katalog_file_t::MoveRecords(int32_t first, int32_t last, int delta, int32_t& failed_at) {
  eg_file_rec_t rec;
  const int32_t step = delta > 0 ? -1 : 1;
  // Moving up starts at the last record and moving down at the first, so a record is overwritten
  // only after it was copied. Records 2 to 4 moved by +1 go 4 to 5, 3 to 4, 2 to 3. An empty
  // range, first above last, succeeds without any access.
  for (int32_t i = delta > 0 ? last : first; delta > 0 ? i >= first : i <= last; i += step) {
    if (ReadRecord(i, rec) != kKatOk || WriteRecord(i + delta, rec) != kKatOk) {
      // Names the record whose move failed. Its target place may be partly written, and callers
      // restore from this number. On success failed_at is left as the caller set it.
      failed_at = i;
      return kKatIoError;
    }
  }
  return kKatOk;
}

int64_t katalog_file_t::KatFileRecordCount() {
  if (!IsOpen) return 0;
  // Only this store writes its file, so the size is asked once and then followed.
  if (count_ >= 0) return count_;
  struct stat st {};
  if (::fstat(FileHandle.Get(), &st) != 0) return 0;
  // The division drops an incomplete record at the end: a file of three and a half records counts
  // as 3.
  count_ = static_cast<int64_t>(st.st_size) / RecSize;
  return count_;
}

int katalog_file_t::KatFileTruncate(int64_t Count) {
  if (!IsOpen) return kKatIoError;
  ++changes_;
  // Record numbers and absent keys the index remembers may no longer hold.
  if (LastPos >= Count) Invalidate();
  ForgetLookups();
  // Asks the file again next time, since the cut below may fail and leave the old length.
  count_ = -1;
  return ::ftruncate(FileHandle.Get(), static_cast<off_t>(Count * RecSize)) == 0 ? kKatOk : kKatIoError;
}

int katalog_file_t::KatFileClear() {
  // The cache and the index are emptied below even when this fails, for instance on a closed
  // store. MaxKey2 stays, so new keys go on from the old ones.
  const int rc = KatFileTruncate(0);
  Invalidate();
  ForgetLookups();
  return rc;
}

int katalog_file_t::KatFileCompareKeys(int32_t aKey1, int32_t aSubkey1, int32_t aKey2, int32_t bKey1,
                                       int32_t bSubkey1, int32_t bKey2) {
  // The first key that differs decides: (1,2,9) comes before (1,3,0). Comparing instead of
  // subtracting keeps keys as far apart as INT32_MIN and INT32_MAX from overflowing.
  if (aKey1 != bKey1) return aKey1 < bKey1 ? -1 : 1;
  if (aSubkey1 != bSubkey1) return aSubkey1 < bSubkey1 ? -1 : 1;
  if (aKey2 != bKey2) return aKey2 < bKey2 ? -1 : 1;
  return 0;
}

namespace {
int CompareWith(const eg_file_rec_t& a, const eg_file_rec_t& b) {
  return katalog_file_t::KatFileCompareKeys(a.Key1, a.Subkey1, a.Key2, b.Key1, b.Subkey1, b.Key2);
}
}  // namespace

// Tries the last record before searching, so writing keys in ascending order needs at most one
// read to find each place. Pos is not set when the answer is kKatIoError.
int katalog_file_t::KatFileLocate(const eg_file_rec_t& Rec, int32_t& Pos) {
  if (!IsOpen) return kKatIoError;
  const int64_t n = KatFileRecordCount();
  if (n == 0) {
    Pos = 0;
    return kKatAtEnd;
  }
  const int32_t last_pos = static_cast<int32_t>(n - 1);
  eg_file_rec_t last;
  // The cached record is the file's record at LastPos, so the last record needs no read then.
  if (LastPos == last_pos) {
    last = LastRec;
  } else if (ReadRecord(last_pos, last) != kKatOk) {
    return kKatIoError;
  }
  const int c = CompareWith(Rec, last);
  if (c > 0) {
    Pos = static_cast<int32_t>(n);
    return kKatAtEnd;
  }
  if (c == 0) {
    Pos = last_pos;
    return kKatOk;
  }
  // The key is known to sort below the last record here, which is what KatFileSearch requires of
  // its upper bound.
  return KatFileSearch(Rec.Key1, Rec.Subkey1, Rec.Key2, 0, last_pos, Pos);
}

// Halves the range until the key or its insertion point is found. The key must sort below record
// Hi or be equal to it, with Lo below Hi in the equal case, since an empty range answers Hi
// without reading it. For keys 10, 20, 30, 40 and a search for 25: 20 is too low, so Lo becomes 2;
// 30 is too high, so Hi becomes 2; the answer is kKatBefore at 2.
int katalog_file_t::KatFileSearch(int32_t Key1, int32_t Subkey1, int32_t Key2, int32_t Lo, int32_t Hi,
                                  int32_t& Pos) {
  eg_file_rec_t rec;
  for (;;) {
    if (Lo >= Hi) {
      Pos = Hi;
      return kKatBefore;
    }
    // Rounding down keeps mid below Hi, so both Hi = mid and Lo = mid + 1 shrink the range and the
    // loop ends.
    const int32_t mid = (Lo + Hi) / 2;
    if (ReadRecord(mid, rec) != kKatOk) return kKatIoError;
    const int c = KatFileCompareKeys(Key1, Subkey1, Key2, rec.Key1, rec.Subkey1, rec.Key2);
    if (c == 0) {
      Pos = mid;
      return kKatOk;
    }
    if (c < 0) {
      Hi = mid;
      continue;
    }
    // mid never reaches Hi, so a key that is equal to record Hi is found by this read.
    if (ReadRecord(Hi, rec) != kKatOk) return kKatIoError;
    const int h = KatFileCompareKeys(Key1, Subkey1, Key2, rec.Key1, rec.Subkey1, rec.Key2);
    if (h == 0) {
      Pos = Hi;
      return kKatOk;
    }
    if (h > 0) {  // a file out of order
      Pos = Hi;
      return kKatAtEnd;
    }
    Lo = mid + 1;
  }
}

// Asks the cached record first, then the index, then the file. An absent key leaves Rec as it was.
int katalog_file_t::KatFileReadEntry(eg_file_rec_t* Rec) {
  if (Rec == nullptr) return kKatNoBuffer;
  if (!IsOpen) return kKatIoError;
  if (LastPos >= 0 && CompareWith(*Rec, LastRec) == 0) {
    *Rec = LastRec;
    return kKatOk;
  }
  // Made before the read below, which overwrites the record that holds the keys asked for.
  const katalog_Record_ID_t id = MakeRecordID(Rec->Key1, Rec->Subkey1, Rec->Key2);
  int32_t pos = 0;
  int code;
  const auto it = Index.find(id);
  // The index remembers absent keys too, so asking for one again costs no search. This holds only
  // while no record is added or moved, which is why those operations empty the index.
  if (it != Index.end()) {
    pos = it->second.FilePos;
    code = it->second.avail;
  } else {
    code = KatFileLocate(*Rec, pos);
  }
  if (code == kKatOk) {
    // The index holds positions and not contents, so a known record is still read from the file.
    // An overwrite in place therefore needs no change to the index.
    if (ReadRecord(pos, *Rec) != kKatOk)
      code = kKatIoError;
    else
      KatFileRemember(pos, *Rec);
  }
  Index[id] = katalog_hashed_rec_t{pos, code};
  return code;
}

int katalog_file_t::KatFileReadByKeys(int32_t Key1, int32_t Subkey1, int32_t Key2, eg_file_rec_t* Rec) {
  if (Rec == nullptr) return kKatNoBuffer;
  // Sets the keys and nothing else: when the record is absent, the other fields keep what the
  // caller had in them, whereas KatFileRead zero-fills them first.
  Rec->Key1 = Key1;
  Rec->Subkey1 = Subkey1;
  Rec->Key2 = Key2;
  return KatFileReadEntry(Rec);
}

int katalog_file_t::KatFileReadInto(eg_file_rec_t* Rec, int32_t Key1, int32_t Subkey1, int32_t Key2) {
  if (Rec == nullptr) return -9;
  return KatFileReadByKeys(Key1, Subkey1, Key2, Rec);
}

int katalog_file_t::KatFileWriteEntry(eg_file_rec_t* Rec) {
  if (Rec == nullptr) return kKatNoBuffer;
  if (!IsOpen) return kKatIoError;
  // A Key2 of -1 asks for a new key: with MaxKey2 at 7 the record gets 8, and the caller sees it
  // in Rec. The number stays used even when the write fails. Other keys raise the maximum when
  // they are above it.
  if (Rec->Key2 == -1) {
    ++MaxKey2;
    Rec->Key2 = MaxKey2;
  } else if (Rec->Key2 > MaxKey2) {
    MaxKey2 = Rec->Key2;
  }
  int32_t pos = 0;
  int rc;
  switch (KatFileLocate(*Rec, pos)) {
    case kKatOk:
      // Overwriting moves no record, so positions in the index stay valid and it is kept.
      return KatFileWriteAt(pos, *Rec);
    case kKatBefore:
      rc = KatFileInsertAt(pos, *Rec);
      // Records behind the new one have moved on by one, and the new key may be remembered as
      // absent. KatFileInsertAt does not empty the index when it succeeds, so it is done here.
      ForgetLookups();
      return rc;
    case kKatAtEnd:
      rc = KatFileAppend(pos, *Rec);
      ForgetLookups();
      return rc;
    default:
      return kKatIoError;
  }
}

// Writes to the file first and then caches the record. After a failed write the place may hold
// part of the new record, so a cached copy of that place is dropped.
int katalog_file_t::KatFileWriteAt(int32_t Pos, const eg_file_rec_t& Rec) {
  if (WriteRecord(Pos, Rec) != kKatOk) {
    if (LastPos == Pos) Invalidate();
    return kKatIoError;
  }
  KatFileRemember(Pos, Rec);
  return kKatOk;
}

int katalog_file_t::KatFileInsertAt(int32_t Pos, const eg_file_rec_t& Rec) {
  Invalidate();
  const int64_t n = KatFileRecordCount();
  const int32_t last = static_cast<int32_t>(n - 1);
  // Pos - 1 means that every record from Pos on was moved; MoveRecords replaces it when it stops
  // earlier.
  int32_t failed_at = Pos - 1;
  int rc = MoveRecords(Pos, last, 1, failed_at);
  if (rc == kKatOk) {
    rc = KatFileWriteAt(Pos, Rec);
    if (rc == kKatOk) return rc;
    failed_at = Pos - 1;
  }
  // Records failed_at+1.. were moved one place on: move them back and cut the file to its old
  // length, so that no key is left twice and none is lost.
  int32_t ignored = 0;
  Invalidate();
  // With five records, Pos 2 and a failure while moving record 3, only record 4 has reached place
  // 5. The range is then 5 to 5, and that record goes back to place 4. The file is cut only when
  // all moves back succeeded; otherwise the extra length still holds copies that are needed.
  if (MoveRecords(failed_at + 2, last + 1, -1, ignored) == kKatOk) KatFileTruncate(n);
  return kKatIoError;
}

int katalog_file_t::KatFileInsertSorted(const std::vector<const eg_file_rec_t*>& Recs) {
  if (!IsOpen) return kKatIoError;
  if (Recs.empty()) return kKatOk;
  // Each key must be above the one before it, so duplicates within the new records are refused as
  // well, before the file is touched.
  for (size_t b = 1; b < Recs.size(); ++b)
    if (CompareWith(*Recs[b - 1], *Recs[b]) >= 0) return kKatIoError;
  const int64_t n = KatFileRecordCount();
  // Record numbers are int32_t, so a total beyond that range could not be addressed.
  if (n + static_cast<int64_t>(Recs.size()) > INT32_MAX) return kKatIoError;
  Invalidate();
  ForgetLookups();
  // From the back: each write lands beyond the old end or on a record already copied further
  // on, so a failure at any point loses none.
  int32_t i = static_cast<int32_t>(n) - 1;            // the file's record to place next
  int64_t j = static_cast<int64_t>(Recs.size()) - 1;  // the new record to place next
  // Throughout the loop w equals i + j + 1. For file keys 10, 20, 30 and new keys 15, 25 the
  // places fill from the back: 30 to 4, 25 to 3, 20 to 2, 15 to 1. No new record is left then, and
  // 10 is already in its place.
  int32_t w = static_cast<int32_t>(n + j);            // where the next one goes
  eg_file_rec_t rec;
  int32_t in_rec = -1;  // the file's record in rec
  while (j >= 0) {
    // Stays -1 once the file's own records are used up, so the remaining new ones fill the front.
    int c = -1;
    if (i >= 0) {
      // Several new records may go behind the same record of the file; in_rec saves reading it
      // again for each of them.
      if (in_rec != i && ReadRecord(i, rec) != kKatOk) break;
      in_rec = i;
      c = CompareWith(rec, *Recs[static_cast<size_t>(j)]);
      if (c == 0) break;  // the key is in the file already
    }
    if (c > 0) {
      if (WriteRecord(w, rec) != kKatOk) break;
      --i;
    } else {
      if (WriteRecord(w, *Recs[static_cast<size_t>(j)]) != kKatOk) break;
      --j;
    }
    --w;
  }
  // No new record left means success. MaxKey2 is raised only here, so a failed insertion leaves it
  // alone.
  if (j < 0) {
    for (const eg_file_rec_t* r : Recs)
      if (r->Key2 > MaxKey2) MaxKey2 = r->Key2;
    return kKatOk;
  }
  // Records i+1.. of the file lie among the new ones after w: back to their places in order
  // (each onto a place already copied or its own), then the file is cut to its old length.
  int32_t to = i + 1;
  // New records from j + 1 on are already written; b is the next of them to be met. Had writing 15
  // failed in the example above, places 2 to 4 would hold 20, 25, 30: 20 goes back to 1, 25 is
  // recognised as new and skipped, 30 goes back to 2, and the file is cut to 3.
  size_t b = static_cast<size_t>(j + 1);
  bool restored = true;
  for (int64_t p = static_cast<int64_t>(w) + 1; restored && p < n + static_cast<int64_t>(Recs.size()); ++p) {
    if (ReadRecord(static_cast<int32_t>(p), rec) != kKatOk) {
      restored = false;
    } else if (b < Recs.size() && CompareWith(rec, *Recs[b]) == 0) {
      ++b;
    } else {
      restored = WriteRecord(to++, rec) == kKatOk;
    }
  }
  Invalidate();
  // Cut only after a full restoration, because otherwise the part beyond the old length may hold
  // the sole copy of a record.
  if (restored) KatFileTruncate(n);
  return kKatIoError;
}

// Pos must be the number of records: a failed write cuts the file at Pos, and anything from there
// on would go with it.
int katalog_file_t::KatFileAppend(int32_t Pos, const eg_file_rec_t& Rec) {
  const int rc = KatFileWriteAt(Pos, Rec);
  // A partly written record is no record: cut it off again.
  if (rc != kKatOk) KatFileTruncate(Pos);
  return rc;
}

// The file must already hold exactly Rec at Pos, since KatFileLocate and KatFileReadEntry use the
// cached copy in place of a read.
void katalog_file_t::KatFileRemember(int32_t Pos, const eg_file_rec_t& Rec) {
  LastPos = Pos;
  LastRec = Rec;
}

// Finds the record by its keys and removes it together with the N - 1 records that follow,
// whatever their keys are. Fewer than N records from there on is an error and changes nothing.
int katalog_file_t::KatFileDeleteEntry(const eg_file_rec_t* Rec, int32_t N) {
  if (Rec == nullptr) return kKatNoBuffer;
  int32_t pos = 0;
  if (N < 1 || KatFileLocate(*Rec, pos) != kKatOk) return kKatIoError;
  const int64_t n = KatFileRecordCount();
  if (pos + static_cast<int64_t>(N) > n) return kKatIoError;
  // The removed records are kept in memory because the move below overwrites their places.
  std::vector<eg_file_rec_t> removed(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i)
    if (ReadRecord(pos + i, removed[static_cast<size_t>(i)]) != kKatOk) return kKatIoError;
  Invalidate();
  int32_t failed_at = 0;
  // With 10 records, position 2 and N = 3, records 5 to 9 move to 2 to 6. If record 7 fails, 5 and
  // 6 are already at 2 and 3; they go back first, and then the removed ones are written to 2 to 4.
  // The other order would overwrite the moved copies.
  if (MoveRecords(pos + N, static_cast<int32_t>(n - 1), -N, failed_at) != kKatOk) {
    // Put back what moved and the removed records, so that a failure loses nothing.
    int32_t ignored = 0;
    if (MoveRecords(pos, failed_at - 1 - N, N, ignored) == kKatOk)
      for (int32_t i = 0; i < N; ++i) WriteRecord(pos + i, removed[static_cast<size_t>(i)]);
    ForgetLookups();
    return kKatIoError;
  }
  const int rc = KatFileTruncate(n - N);
  Invalidate();
  ForgetLookups();
  return rc;
}

int katalog_file_t::KatFileReadFirst(eg_file_rec_t* Rec) {
  if (Rec == nullptr) return kKatNoBuffer;
  if (KatFileRecordCount() < 1) return kKatBefore;
  eg_file_rec_t rec;
  if (ReadRecord(0, rec) != kKatOk) return kKatIoError;
  Cursor = 0;
  // The hook runs with Cursor already on record 0, and it gets 0 in place of that record's Key2.
  FirstRead(rec.Key1, rec.Subkey1, 0);
  *Rec = rec;
  return kKatOk;
}

int katalog_file_t::KatFileReadNext(eg_file_rec_t* Rec) {
  if (Rec == nullptr) return kKatNoBuffer;
  const int64_t n = KatFileRecordCount();
  if (n == 0) return kKatBefore;
  // Steps on before reading, so a call after KatFileReadFirst or FindFirst gives the record behind
  // the one they returned. Directly after opening, it gives record 1.
  ++Cursor;
  if (Cursor < n) return ReadRecord(Cursor, *Rec);
  // Steps back at the end, so repeated calls do not run further off and a record appended later is
  // still found.
  --Cursor;
  return kKatBefore;
}

// ---- routines on a store that may be missing ----

int KatFileGetFirst(katalog_file_t* Store, eg_file_rec_t* Rec) {
  // A missing store or buffer answers 1, the same number as kKatBefore, so a reading loop ends as
  // it does after the last record.
  if (Store == nullptr || Rec == nullptr) return 1;
  return Store->KatFileReadFirst(Rec);
}

int KatFileGetNext(katalog_file_t* Store, eg_file_rec_t* Rec) {
  if (Store == nullptr || Rec == nullptr) return 1;
  return Store->KatFileReadNext(Rec);
}

int KatFileRead(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, eg_file_rec_t* Rec) {
  if (Store == nullptr || Rec == nullptr) return kKatNoBuffer;
  *Rec = ZeroEntry(Key1, Subkey1, Key2);
  return Store->KatFileReadEntry(Rec);
}

int KatFileWrite(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, eg_file_rec_t* Rec) {
  if (Store == nullptr || Rec == nullptr) return 1;
  // The keys go into the caller's own record, so with a Key2 of -1 the caller finds the newly
  // given key there afterwards.
  Rec->Key1 = Key1;
  Rec->Subkey1 = Subkey1;
  Rec->Key2 = Key2;
  return Store->KatFileWriteEntry(Rec);
}

eg_file_rec_t TextsEntry(int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& NrText,
                         const std::string& Text) {
  eg_file_rec_t rec = ZeroEntry(Key1, Subkey1, Key2);
  SetEntryText(rec.NrText, NrText);
  SetEntryText(rec.Text, Text);
  return rec;
}

eg_file_rec_t OrdKlassTextsEntry(int32_t Key1, int32_t Subkey1, int32_t Key2, const eg_file_rec_t& From) {
  // Only the three texts are taken over from From; its other fields stay zero in the result. The
  // 100 passed for OKLangText must agree with the one used when the text is stored.
  return OrdKlassTextsEntry(Key1, Subkey1, Key2, EntryText(From.NrText), EntryText(From.OKKurzText),
                            EntryText(From.OKLangText, 100));
}

eg_file_rec_t OrdKlassTextsEntry(int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& NrText,
                                 const std::string& KurzText, const std::string& LangText) {
  eg_file_rec_t rec = ZeroEntry(Key1, Subkey1, Key2);
  SetEntryText(rec.NrText, NrText);
  SetEntryText(rec.OKKurzText, KurzText);
  SetEntryText(rec.OKLangText, 100, LangText);
  return rec;
}

int KatFileWriteTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2,
                      const std::string& NrText, const std::string& Text) {
  if (Store == nullptr) return kKatNoBuffer;
  // Builds a whole new record, so an existing entry loses its other fields. EventSetText and its
  // siblings change one field and keep the rest.
  eg_file_rec_t rec = TextsEntry(Key1, Subkey1, Key2, NrText, Text);
  return Store->KatFileWriteEntry(&rec);
}

namespace {

// Reads the entry into `rec` or starts it empty when absent. False (and the answer in `rc`) when
// it could not be read: writing an empty record then would overwrite what is there.
bool LoadOrStart(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, eg_file_rec_t& rec,
                 bool material_rule, int& rc) {
  rec = ZeroEntry(Key1, Subkey1, Key2);
  rc = Store->KatFileReadEntry(&rec);
  if (rc == kKatOk) return true;
  if (rc != kKatBefore && rc != kKatAtEnd) return false;
  // Absence is the only case that goes on. With a Key2 of -1 the record keeps that key, and
  // KatFileWriteEntry later gives it a new one; the caller's own copy of the key is not updated.
  rec = ZeroEntry(Key1, Subkey1, Key2);
  // Applies to newly started records alone: both coefficients begin as missing instead of the 0
  // from the zero fill, while an entry that was read keeps its values.
  if (material_rule && Key1 == kCatMaterials && Subkey1 == 0) rec.WsAlpha = rec.WsUnsAlpha = CatalogMissingValue();
  return true;
}

int SetField(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, uint16_t KNr,
             const std::string& Value, bool material_rule) {
  eg_file_rec_t rec;
  int rc = 0;
  if (!LoadOrStart(Store, Key1, Subkey1, Key2, rec, material_rule, rc)) return rc;
  // Checked before writing, so a refused value leaves the file unchanged and creates no entry.
  if (KatEntrySetField(KNr, &rec, Value) != kKatFieldStored) return kKatRefused;
  return Store->KatFileWriteEntry(&rec);
}

// The entry for the text helpers: 1 for a missing store, else the read's answer.
int ReadForTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, eg_file_rec_t& rec) {
  if (Store == nullptr) return 1;
  rec = ZeroEntry(Key1, Subkey1, Key2);
  return Store->KatFileReadEntry(&rec);
}

// Loads the entry or starts a new one, lets change edit it in memory and writes the whole record
// back, so fields that change does not touch are kept.
template <typename Change>
int ChangeEntry(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, Change change) {
  if (Store == nullptr) return 1;
  eg_file_rec_t rec;
  int rc = 0;
  if (!LoadOrStart(Store, Key1, Subkey1, Key2, rec, false, rc)) return rc;
  change(rec);
  return Store->KatFileWriteEntry(&rec);
}

}  // namespace

int KatFileSetField(katalog_file_t* Store, uint16_t Key1, uint16_t Subkey1, int32_t Key2, uint16_t KNr,
                    const std::string& Value) {
  if (Store == nullptr) return kKatNoBuffer;
  // The 16-bit keys widen to int32_t here, so this way in cannot produce a negative Key1 or
  // Subkey1.
  return SetField(Store, Key1, Subkey1, Key2, KNr, Value, true);
}

int OrdKlassSetField(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, uint16_t KNr,
                     const std::string& Value) {
  if (Store == nullptr) return -1;
  // Without the material rule a new entry starts fully zero-filled, even under the materials key.
  return SetField(Store, Key1, Subkey1, Key2, KNr, Value, false);
}

int EventReadTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, std::string& NrText,
                   std::string& Text) {
  // Cleared before the read, so that on any answer but 0 the caller gets empty texts and not those
  // of an earlier entry.
  NrText.clear();
  Text.clear();
  eg_file_rec_t rec;
  const int rc = ReadForTexts(Store, Key1, Subkey1, Key2, rec);
  if (rc != kKatOk) return rc;
  NrText = EntryText(rec.NrText);
  Text = EntryText(rec.Text);
  return rc;
}

int EventWriteTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& NrText,
                    const std::string& Text) {
  // Tested here because KatFileWriteTexts would answer 32 for a missing store, where the event
  // helpers answer 1.
  if (Store == nullptr) return 1;
  return KatFileWriteTexts(Store, Key1, Subkey1, Key2, NrText, Text);
}

int EventSetNrText(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& Value) {
  return ChangeEntry(Store, Key1, Subkey1, Key2, [&](eg_file_rec_t& r) { SetEntryText(r.NrText, Value); });
}

int EventSetText(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& Value) {
  return ChangeEntry(Store, Key1, Subkey1, Key2, [&](eg_file_rec_t& r) { SetEntryText(r.Text, Value); });
}

// State is stored as given, without a range check, and an absent entry is created with it and
// empty texts.
int EventSetState(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, uint16_t State) {
  return ChangeEntry(Store, Key1, Subkey1, Key2, [&](eg_file_rec_t& r) { r.State = State; });
}

int EventSetComment(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& Value) {
  return ChangeEntry(Store, Key1, Subkey1, Key2, [&](eg_file_rec_t& r) { SetEntryText(r.Comment, Value); });
}

int OrdKlassReadTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, std::string& NrText,
                      std::string& KurzText, std::string& LangText) {
  NrText.clear();
  KurzText.clear();
  LangText.clear();
  eg_file_rec_t rec;
  const int rc = ReadForTexts(Store, Key1, Subkey1, Key2, rec);
  if (rc != kKatOk) return rc;
  NrText = EntryText(rec.NrText);
  KurzText = EntryText(rec.OKKurzText);
  LangText = EntryText(rec.OKLangText, 100);
  return rc;
}

int OrdKlassWriteTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2,
                       const std::string& NrText, const std::string& KurzText, const std::string& LangText) {
  if (Store == nullptr) return 1;
  // Replaces the entry as a whole: anything an existing record held besides these three texts is
  // zeroed.
  eg_file_rec_t rec = OrdKlassTextsEntry(Key1, Subkey1, Key2, NrText, KurzText, LangText);
  return Store->KatFileWriteEntry(&rec);
}

}  // namespace lorvik
