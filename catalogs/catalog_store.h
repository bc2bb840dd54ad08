// A catalog store: the entries of one catalog kind kept as sorted fixed-size records in a file,
// with keyed reading and writing, removal, reading from first to last, a one-record cache and a
// look-up index; and the routines that take a store that may be missing.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogs/catalog_entry.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

// Result codes of the store.
inline constexpr int kKatOk = 0;
inline constexpr int kKatBefore = 1;    // absent, belongs before Pos; no further record
inline constexpr int kKatAtEnd = 2;     // absent, belongs at the end
inline constexpr int kKatNoBuffer = 32;
inline constexpr int kKatRefused = -2;  // the field value was refused
inline constexpr int kKatIoError = -800;

// Key of one looked-up record: Key2, Subkey1, Key1 (little-endian), then four zero bytes.
struct katalog_Record_ID_t {
  uint8_t bytes[16];
  bool operator==(const katalog_Record_ID_t& o) const;
};
struct katalog_Record_ID_hash {
  size_t operator()(const katalog_Record_ID_t& id) const;
};
katalog_Record_ID_t MakeRecordID(int32_t Key1, int32_t Subkey1, int32_t Key2);

struct katalog_hashed_rec_t {
  int32_t FilePos;  // record number, or the insertion point
  int32_t avail;    // the look-up's answer: 0 present, 1 or 2 absent, -800 read failure
};

// One store. Not synchronised: used from one thread.
class katalog_file_t {
 public:
  katalog_file_t();
  virtual ~katalog_file_t();
  katalog_file_t(const katalog_file_t&) = delete;
  katalog_file_t& operator=(const katalog_file_t&) = delete;

  // A new empty private file (mode 0600) in `folder` (the system's temporary folder when empty),
  // removed again on close. 0 or an errno.
  int OpenTemporary(const std::string& folder = {});
  // An existing regular file, opened for reading and writing without following a link; kept on
  // close. New entry keys continue after the highest Key2 in it. 0 or an errno.
  int OpenExisting(const std::string& path);
  // Closes (and removes a temporary file). The store is unusable afterwards until opened again.
  void Close();
  const std::string& FileName() const { return file_name_; }

  // ---- what the catalog access object relies on ----
  // Forgets the one-record cache.
  virtual void Invalidate();
  // Called by KatFileReadFirst with the keys of record 0.
  virtual void FirstRead(int32_t Key1, int32_t Subkey1, int32_t Key2);
  // 0 and the first record whose (Key1, Subkey1) is not below the pair, with the cursor on it;
  // 1 when there is none, -800 when it cannot be read.
  virtual int FindFirst(eg_file_rec_t& Rec, int32_t Key1, int32_t Subkey1);
  // The name of sub-catalog Subkey1 of catalog Key1 from its header; empty without one.
  virtual void SubCatalogName(int32_t Key1, int32_t Subkey1, std::string& Name);
  // True and the header (Key1, Subkey1, 0) in Rec when it exists.
  virtual bool ReadSubCatalogHeader(int32_t Key1, int32_t Subkey1, eg_file_rec_t& Rec);

  // ---- operations ----
  int64_t KatFileRecordCount();
  // Cuts or extends the file to Count records and empties the index: 0, or -800 when that fails.
  int KatFileTruncate(int64_t Count);
  // Empties the file and the index: 0, or -800.
  int KatFileClear();
  // 0 equal, -1 or 1 by (Key1, Subkey1, Key2) as signed numbers.
  static int KatFileCompareKeys(int32_t aKey1, int32_t aSubkey1, int32_t aKey2, int32_t bKey1,
                                int32_t bSubkey1, int32_t bKey2);
  // 0 present at Pos; 1 absent, belongs before record Pos; 2 absent, belongs at Pos (the end);
  // -800 not open or unreadable.
  int KatFileLocate(const eg_file_rec_t& Rec, int32_t& Pos);
  int KatFileSearch(int32_t Key1, int32_t Subkey1, int32_t Key2, int32_t Lo, int32_t Hi, int32_t& Pos);
  // The record with Rec's keys into Rec: 0, 1 or 2 absent, 32 no buffer, -800.
  int KatFileReadEntry(eg_file_rec_t* Rec);
  int KatFileReadByKeys(int32_t Key1, int32_t Subkey1, int32_t Key2, eg_file_rec_t* Rec);  // 32 no buffer
  int KatFileReadInto(eg_file_rec_t* Rec, int32_t Key1, int32_t Subkey1, int32_t Key2);    // -9 no buffer
  // Writes Rec in its place (a new key is inserted in order; Key2 -1 takes the next free key and
  // is set in Rec): 0, 32 no buffer, -800.
  int KatFileWriteEntry(eg_file_rec_t* Rec);
  // Removes the record with Rec's keys and closes the gap: 0; -800 when it does not exist or a
  // record cannot be moved (the file is then as before).
  int KatFileDeleteEntry(const eg_file_rec_t* Rec, int32_t N = 1);
  // Reading from first to last: 0 and the record, 1 when there is none (further), -800.
  int KatFileReadFirst(eg_file_rec_t* Rec);
  int KatFileReadNext(eg_file_rec_t* Rec);
  // Inserts records whose keys are in none of the file's records, sorted ascending by keys
  // (Key2 taken as given), moving every record of the file at most once. A failure (also
  // unsorted records or a key already in the file) puts the file back as it was: 0 or -800.
  // Only a read that fails while putting it back leaves records twice (none is lost).
  int KatFileInsertSorted(const std::vector<const eg_file_rec_t*>& Recs);
  int KatFileWriteAt(int32_t Pos, const eg_file_rec_t& Rec);
  // Moves records Pos.. one place on and writes Rec at Pos; a failed move restores the file.
  int KatFileInsertAt(int32_t Pos, const eg_file_rec_t& Rec);
  int KatFileAppend(int32_t Pos, const eg_file_rec_t& Rec);
  void KatFileRemember(int32_t Pos, const eg_file_rec_t& Rec);

  bool IsOpen = false;
  int64_t RecSize = sizeof(eg_file_rec_t);
  os::UniqueFd FileHandle;
  int32_t Cursor = 0;
  int32_t LastPos = -1;  // -1: LastRec holds nothing
  eg_file_rec_t LastRec;
  int32_t MaxKey2 = 0;
  std::unordered_map<katalog_Record_ID_t, katalog_hashed_rec_t, katalog_Record_ID_hash> Index;

  // Changes with every write, cut, open and close: a reader that remembers where it stood may
  // go on from there only while this stays the same.
  uint64_t Changes() const { return changes_; }

 protected:
  // The file accesses, a seam for tests that make them fail.
  virtual ssize_t ReadBytes(void* buffer, size_t size, off_t offset);
  virtual ssize_t WriteBytes(const void* buffer, size_t size, off_t offset);

 private:
  int ReadRecord(int32_t Pos, eg_file_rec_t& Rec);
  int WriteRecord(int32_t Pos, const eg_file_rec_t& Rec);
  // Moves the records [first, last] by `delta` places (+1 from the end, -1 from the start).
  int MoveRecords(int32_t first, int32_t last, int delta, int32_t& failed_at);
  // Empties the look-up index.
  void ForgetLookups();

  std::string file_name_;
  bool remove_on_close_ = false;
  int64_t count_ = -1;  // records in the file; -1: ask the file
  uint64_t changes_ = 0;
};

// ---- routines on a store that may be missing (nil) ----
int KatFileGetFirst(katalog_file_t* Store, eg_file_rec_t* Rec);  // 1 missing
int KatFileGetNext(katalog_file_t* Store, eg_file_rec_t* Rec);   // 1 missing
// Zero-fills Rec, sets the keys and reads: 32 missing.
int KatFileRead(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, eg_file_rec_t* Rec);
// Sets Rec's keys and writes: 1 missing.
int KatFileWrite(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, eg_file_rec_t* Rec);
// The records the text writers write: zero-filled with the keys and the texts. The second takes
// the order-class texts of `From` as OrdKlassReadTexts reads them.
eg_file_rec_t TextsEntry(int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& NrText,
                         const std::string& Text);
eg_file_rec_t OrdKlassTextsEntry(int32_t Key1, int32_t Subkey1, int32_t Key2, const eg_file_rec_t& From);
eg_file_rec_t OrdKlassTextsEntry(int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& NrText,
                                 const std::string& KurzText, const std::string& LangText);
// Writes TextsEntry (NrText 40, Text 100 units): 32 missing.
int KatFileWriteTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2,
                      const std::string& NrText, const std::string& Text);
// Sets one K-field of the entry, creating it when absent (a new material starts with both
// coefficients missing): the write's answer, -2 refused, 32 missing.
int KatFileSetField(katalog_file_t* Store, uint16_t Key1, uint16_t Subkey1, int32_t Key2, uint16_t KNr,
                    const std::string& Value);
// Event layout helpers (1 missing store).
int EventReadTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, std::string& NrText,
                   std::string& Text);
int EventWriteTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& NrText,
                    const std::string& Text);
int EventSetNrText(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& Value);
int EventSetText(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& Value);
int EventSetState(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, uint16_t State);
int EventSetComment(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, const std::string& Value);
// Order-class layout helpers, also for process parameters (1 missing store).
int OrdKlassReadTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, std::string& NrText,
                      std::string& KurzText, std::string& LangText);
int OrdKlassWriteTexts(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2,
                       const std::string& NrText, const std::string& KurzText, const std::string& LangText);
// As KatFileSetField without the material rule: -1 missing store.
int OrdKlassSetField(katalog_file_t* Store, int32_t Key1, int32_t Subkey1, int32_t Key2, uint16_t KNr,
                     const std::string& Value);

}  // namespace lorvik
