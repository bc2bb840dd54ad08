/*
 * Exercises a swap store, which keeps fixed-size records behind a file window, in a dictionary or
 * in a growing array, and the linked list that owns several stores. Records are addressed by
 * characteristic and value number, and the test records carry their own address, so one that lands
 * in the wrong place shows as a mismatch. A small owner struct creates a store in a test folder
 * and closes it on destruction. Ring stores need their table before the first write. Two
 * randomised tests run the store beside a small model of the ring or of the window position.
 */
#include "datamodel/swap_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <utility>

#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

using RawRec = std::array<uint8_t, 10>;

// A record whose bytes name its characteristic and value number.
RawRec Mark(int32_t merk, int32_t wert) {
  // Bytes 0 to 3 take merk and 4 to 7 wert; the fixed last two bytes keep a record of small
  // numbers distinct from the zero record that unwritten places give.
  RawRec r{};
  std::memcpy(r.data(), &merk, 4);
  std::memcpy(r.data() + 4, &wert, 4);
  r[8] = 0xA5;
  r[9] = 0x5A;
  return r;
}

// Owns one store for the length of a test. Keep it a local and don't copy it, since a copy's
// destructor would close the same store again.
struct Store {
  swap_rec_t* swap = nullptr;
  std::string file;
  int code = 0;
  // `ram` counts bytes, so 1000 with 10-byte records gives a window of 100 records. With `now`
  // false the file is not made until the store first has to write it.
  Store(const std::string& folder, int32_t mode, int32_t ram, int32_t recSize = 10, int32_t breite = 1,
        int32_t fifo = 0, bool text = false, int32_t maxWert = -1, int32_t maxMerk = -1, bool now = true) {
    // This is the requested name. CreateSwap puts the path it really uses back into `file`, which
    // is why tests read the path from there afterwards.
    file = folder + "/values.swp";
    code = CreateSwap(nullptr, swap, "values", breite, ram, &file, recSize, false, fifo, text, mode, 0, maxWert,
                      maxMerk, now);
  }
  // A second close of the same variable reports kSwapMissing, so a test may close the store early
  // and still leave the scope normally.
  ~Store() { CloseSwap(swap); }
  int Write(int32_t m, int32_t w, int32_t nmerk = 1) {
    RawRec r = Mark(m, w);
    return WriteSwapRec(swap, nmerk, m, w, 10, r.data());
  }
  // The record read back, or an all-0xEE record when the read failed before copying.
  RawRec Read(int32_t m, int32_t w, int* rc = nullptr, int32_t nmerk = 1) {
    RawRec r;
    // 0xEE differs from both a marked record and the zero record, so a test can tell a buffer left
    // alone from one that was cleared or filled.
    r.fill(0xEE);
    const int c = ReadSwapRec(swap, nmerk, m, w, 10, r.data());
    if (rc != nullptr) *rc = c;
    return r;
  }
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Values are grouped in blocks of `breite`, and a block holds one such run per characteristic. For
// (3, 2, 15, 10) the block before takes 3 * 10 = 30 records, characteristic 1 takes 10 more, and
// value 15 is the fifth of its run: 30 + 10 + 5 = 45.
TEST(SwapStore, RecordAddressesInBlocks) {
  const struct {
    int32_t nmerk, merk, wert, breite;
    int64_t w;
  } cases[] = {{3, 2, 15, 10, 45}, {3, 1, 11, 10, 31}, {3, 3, 10, 10, 30}, {1, 1, 77, 1, 77},
               {2, 2, 0x40000001, 1, 0x80000002LL}};
  for (const auto& c : cases) EXPECT_EQ(SwapRecordNumber(c.nmerk, c.merk, c.wert, c.breite), c.w) << c.w;
}

TEST(SwapStore, CreationArgumentsAreChecked) {
  testing::TestFolder dir;
  std::string name = dir.path() + "/x.swp";
  swap_rec_t* s = nullptr;
  const struct {
    int32_t breite, ram, recSize, fifo, mode;
    std::string* file;
    int code;
  } cases[] = {
      {1, 1000, 0, 0, 0, &name, kSwapBadArgument},   {-1, 1000, 10, 0, 0, &name, kSwapBadArgument},
      {0, 1000, 10, 0, 0, &name, kSwapBadArgument},  {1, 1000, 10, -1, 0, &name, kSwapBadArgument},
      {1, 1000, 10, 0, 0, nullptr, kSwapBadArgument}, {1, 9, 10, 0, 0, &name, kSwapBadArgument},
  };
  // The cases spoil one argument at a time: record size 0, block width -1 and 0, ring size -1, no
  // file name, and 9 bytes of window, which can't hold one 10-byte record. None of them may leave
  // a store behind.
  for (const auto& c : cases) {
    EXPECT_EQ(CreateSwap(nullptr, s, "x", c.breite, c.ram, c.file, c.recSize, false, c.fifo, false, c.mode, 0, -1,
                         -1, true),
              c.code);
    EXPECT_EQ(s, nullptr);
  }
  std::string empty;
  EXPECT_EQ(CreateSwap(nullptr, s, "x", 1, 1000, &empty, 10, false, 0, false, 0, 0, -1, -1, false), kSwapNoFile);
  EXPECT_EQ(s, nullptr);
  // The `true` asks to open an existing file, so a missing one is an error and is not created.
  std::string missing = dir.path() + "/missing.swp";
  EXPECT_EQ(CreateSwap(nullptr, s, "x", 1, 1000, &missing, 10, true, 0, false, 0, 0, -1, -1, false), kSwapNoFile);
  EXPECT_EQ(s, nullptr);

  // An unknown mode leaves the store created; a second creation on it is refused.
  EXPECT_EQ(CreateSwap(nullptr, s, "x", 1, 1000, &name, 10, false, 0, false, 7, 0, -1, -1, false), kSwapBadArgument);
  ASSERT_NE(s, nullptr);
  // The refused creation must leave the first store in `s`; if the pointer were replaced, nothing
  // could close that store any more.
  swap_rec_t* kept = s;
  EXPECT_EQ(CreateSwap(nullptr, s, "y", 1, 1000, &name, 10, false, 0, false, 1, 0, -1, -1, false), kSwapMissing);
  EXPECT_EQ(s, kept);
  RawRec r{};
  // A store with an unknown mode refuses reads and resets but still has to be closed by its owner.
  EXPECT_EQ(ReadSwapRec(s, 1, 1, 1, 10, r.data()), kSwapBadArgument);
  EXPECT_EQ(ResetSwap(s), kSwapBadArgument);
  EXPECT_EQ(CloseSwap(s), kSwapOk);
  EXPECT_EQ(CloseSwap(s), kSwapMissing);
}

// The window is cut to whole records, so Ram_size is the largest multiple of 1000 that fits in
// kSwapMaxRamSize.
TEST(SwapStore, RamSizeZeroTakesTheLargestWindow) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 0, 1000, 1, 0, false, -1, -1, false);
  ASSERT_EQ(st.code, kSwapOk);
  EXPECT_EQ(st.swap->max_rec_ram, kSwapMaxRamSize / 1000);
  EXPECT_EQ(st.swap->Ram_size, kSwapMaxRamSize / 1000 * 1000);
}

TEST(SwapStore, AccessChecks) {
  testing::TestFolder dir;
  // The three modes share one table of cases, and a read and a write of the same bad address must
  // answer with the same code.
  for (int32_t mode : {kSwapModeFile, kSwapModeDictionary, kSwapModeArray}) {
    Store st(dir.path(), mode, 1000);
    ASSERT_EQ(st.code, kSwapOk);
    RawRec r{};
    // In the last case number 0 + 2 + 1 = 3 also belongs to characteristic 1, value 2. The file
    // and array modes must refuse it, or two addresses would share a record; the dictionary keeps
    // both numbers in its key.
    const struct {
      int32_t nmerk, merk, wert, recSize;
      void* buffer;
      int code;
    } cases[] = {{1, 1, 0, 10, r.data(), kSwapBadAddress}, {1, 0, 1, 10, r.data(), kSwapBadAddress},
                 {0, 1, 1, 10, r.data(), kSwapBadAddress}, {1, 1, 1, 10, nullptr, kSwapMissing},
                 {1, 1, 1, 11, r.data(), kSwapBadAddress}, {1, 1, 1, -1, r.data(), kSwapBadAddress},
                 // MerkNr above NMerk: record 3 of the next block, unless the key holds it
                 {2, 3, 1, 10, r.data(), mode == kSwapModeDictionary ? kSwapOk : kSwapBadAddress}};
    for (const auto& c : cases) {
      EXPECT_EQ(ReadSwapRec(st.swap, c.nmerk, c.merk, c.wert, c.recSize, c.buffer), c.code) << mode;
      EXPECT_EQ(WriteSwapRec(st.swap, c.nmerk, c.merk, c.wert, c.recSize, c.buffer), c.code) << mode;
    }
    EXPECT_EQ(ReadSwapRec(nullptr, 1, 1, 1, 10, r.data()), kSwapMissing);
  }
}

// The window holds records basis_nr + 1 to last_nr. A read above it starts the new window at the
// wanted record, and a read below it ends the window there, so that a run in either direction
// finds its next records loaded.
TEST(SwapStore, ReadsMoveTheWindowInTheDirectionOfTravel) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 1000);
  ASSERT_EQ(st.code, kSwapOk);
  ASSERT_EQ(st.swap->max_rec_ram, 100);
  for (int32_t w = 1; w <= 400; ++w) ASSERT_EQ(st.Write(1, w), kSwapOk);
  EXPECT_EQ(st.Read(1, 1), Mark(1, 1));  // back to the start: records 1-100
  EXPECT_EQ(st.swap->basis_nr, 0);
  // 250 lies above 1-100, so the base becomes 250 - 1 = 249 and the window 250-349.
  EXPECT_EQ(st.Read(1, 250), Mark(1, 250));
  EXPECT_EQ(st.swap->basis_nr, 249);
  EXPECT_EQ(st.swap->last_nr, 349);
  // 240 lies below 250, so the base becomes 240 - 100 = 140 and the window 141-240.
  EXPECT_EQ(st.Read(1, 240), Mark(1, 240));
  EXPECT_EQ(st.swap->basis_nr, 140);
  EXPECT_EQ(st.swap->last_nr, 240);
  // Taken in this order, each of the five reads falls outside the window left by the one before
  // and forces a move.
  for (int32_t w : {1, 399, 100, 101, 300}) EXPECT_EQ(st.Read(1, w), Mark(1, w)) << w;
}

TEST(SwapStore, WritesMoveTheWindowAndFlushItFirst) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 1000);
  ASSERT_EQ(st.code, kSwapOk);
  // A write above the window places it like a read does: base 250 - 1 = 249.
  ASSERT_EQ(st.Write(1, 250), kSwapOk);
  EXPECT_EQ(st.swap->basis_nr, 249);
  EXPECT_EQ(st.swap->last_nr, 349);
  EXPECT_EQ(FileBytes(st.file).size(), 0u);  // nothing written while the window stays

  // A write below the window puts the record near the middle instead of at the end: base 200 - 100
  // / 2 = 150. The changed window 250-349 has to reach the file before its memory is reused.
  ASSERT_EQ(st.Write(1, 200), kSwapOk);
  EXPECT_EQ(st.swap->basis_nr, 150);
  EXPECT_EQ(st.swap->last_nr, 250);
  std::string bytes = FileBytes(st.file);
  ASSERT_EQ(bytes.size(), 349u * 10);  // the window of records 250-349 at offset 249 * 10
  const RawRec rec250 = Mark(1, 250);
  EXPECT_EQ(bytes.substr(2490, 10), std::string(rec250.begin(), rec250.end()));

  ASSERT_EQ(st.Write(1, 20), kSwapOk);  // base 20 - 50 = -30, loaded as records 1-100
  EXPECT_EQ(st.swap->basis_nr, 0);
  EXPECT_EQ(st.swap->last_nr, 100);
  bytes = FileBytes(st.file);
  const RawRec rec200 = Mark(1, 200);
  EXPECT_EQ(bytes.substr(1990, 10), std::string(rec200.begin(), rec200.end()));
  for (int32_t w : {20, 200, 250}) EXPECT_EQ(st.Read(1, w), Mark(1, w)) << w;
}

// The file ends after record 100, so nothing can be loaded for 150. It is the first record of its
// window, as record 1 was of the old one, and must read as zeros rather than as record 1.
TEST(SwapStore, WindowLoadedPastTheEndHoldsNoStaleBytes) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 1000);
  for (int32_t w = 1; w <= 100; ++w) ASSERT_EQ(st.Write(1, w), kSwapOk);
  int rc = 1;
  EXPECT_EQ(st.Read(1, 150, &rc), RawRec{});
  EXPECT_EQ(rc, kSwapOk);
  EXPECT_EQ(st.Read(1, 100), Mark(1, 100));
}

// Three characteristics with runs of 4 make blocks of 12 records, and 60 values fill 180 records,
// about five windows. Reading backwards makes the window travel down through data that was written
// going up.
TEST(SwapStore, FileRoundTripWithBlocksAndManyCharacteristics) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 370, 10, 4);  // 37 records: windows never align with blocks
  ASSERT_EQ(st.code, kSwapOk);
  for (int32_t w = 1; w <= 60; ++w)
    for (int32_t m = 1; m <= 3; ++m) ASSERT_EQ(st.Write(m, w, 3), kSwapOk);
  for (int32_t w = 60; w >= 1; w -= 7)
    for (int32_t m = 3; m >= 1; --m) {
      int rc = 1;
      EXPECT_EQ(st.Read(m, w, &rc, 3), Mark(m, w)) << m << "/" << w;
      EXPECT_EQ(rc, kSwapOk);
    }
}

// Characteristic 2 of value 0x40000001 has number 0x40000000 * 2 + 1 + 1 = 0x80000002. The file
// therefore grows past 21 GB in length, nearly all of it a hole, so the test needs a file system
// with sparse files.
TEST(SwapStore, RecordNumbersBeyond32BitsNeverWrap) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 100);
  ASSERT_EQ(st.code, kSwapOk);
  ASSERT_EQ(st.Write(1, 1, 2), kSwapOk);
  // Record 2^31 + 2: in 32 bits it would be a negative number and land on another record.
  ASSERT_EQ(st.Write(2, 0x40000001, 2), kSwapOk);
  EXPECT_EQ(st.Read(2, 0x40000001, nullptr, 2), Mark(2, 0x40000001));
  // Reading record 1 moves the window away from the far record, which writes it out before the
  // file size is checked.
  EXPECT_EQ(st.Read(1, 1, nullptr, 2), Mark(1, 1));
  struct stat info {};
  ASSERT_EQ(::stat(st.swap->swap_filename.c_str(), &info), 0);
  EXPECT_GE(info.st_size, int64_t{0x80000002LL} * 10);
}

TEST(SwapStore, RingKeepsOnlyTheNewestValues) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 1000, 10, 1, 5);
  ASSERT_EQ(st.code, kSwapOk);
  RawRec r{};
  EXPECT_EQ(WriteSwapRec(st.swap, 1, 1, 1, 10, r.data()), kSwapBadAddress);  // no ring table yet
  ASSERT_EQ(CreateFifoTable(st.swap->p_fifo, 2), 0);
  // Value w goes to slot w % 5, with 0 counted as 5. Value 12 thus replaces 7 in slot 2, and the
  // ring ends up holding 8 to 12.
  for (int32_t w = 1; w <= 12; ++w) ASSERT_EQ(st.Write(1, w, 2), kSwapOk);
  EXPECT_EQ(st.swap->peak_rec_nr, 5);  // value numbers after ring mapping

  int rc = 0;
  EXPECT_EQ(st.Read(1, 13, &rc, 2), RawRec{});  // not written yet: no eviction, no stale value
  EXPECT_EQ(rc, kSwapOk);
  for (int32_t w = 8; w <= 12; ++w) EXPECT_EQ(st.Read(1, w, &rc, 2), Mark(1, w)) << w;
  EXPECT_EQ(st.Read(1, 7, &rc, 2), RawRec{});  // evicted: never the newer value 12 in its slot
  EXPECT_EQ(rc, kSwapIoError);
  EXPECT_EQ(st.Write(1, 7, 2), kSwapIoError);  // too old: stores nothing
  EXPECT_EQ(st.Read(1, 12, nullptr, 2), Mark(1, 12));

  ASSERT_EQ(ResetSwap(st.swap), kSwapOk);  // a reset ring takes value 1 again
  EXPECT_EQ(st.Write(1, 1, 2), kSwapOk);
  EXPECT_EQ(st.Read(1, 1, nullptr, 2), Mark(1, 1));
}

// A number inside the ring may have been skipped, so its slot can still hold an evicted value. The
// store has to tell the two apart instead of returning whatever bytes lie there.
TEST(SwapStore, RingNumberSkippedInsideTheRingReadsAsNotWritten) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 1000, 10, 1, 5);
  ASSERT_EQ(CreateFifoTable(st.swap->p_fifo, 1), 0);
  // Going from 2 to 8 leaves 6 and 7 on slots 1 and 2, where the bytes of values 1 and 2 remain.
  for (int32_t w : {1, 2, 8}) ASSERT_EQ(st.Write(1, w), kSwapOk);
  // The ring holds 4 to 8; 4 to 7 were never written, and slot 1 still has value 1's bytes.
  for (int32_t w : {4, 5, 6, 7}) {
    int rc = 99;
    EXPECT_EQ(st.Read(1, w, &rc), RawRec{}) << w;
    EXPECT_EQ(rc, kSwapOk) << w;
  }
  EXPECT_EQ(st.Read(1, 8), Mark(1, 8));
  // A late value is still accepted while its number lies inside the ring; the newest value stays
  // 8.
  ASSERT_EQ(st.Write(1, 6), kSwapOk);
  EXPECT_EQ(st.Read(1, 6), Mark(1, 6));
}

// A full disk: between `Fill` and `Free` the store's file reads as before but every write fails.
struct FullDisk {
  swap_rec_t* swap;
  os::UniqueFd other;  // the read-only descriptor while free, the store's own while full
  bool filled = false;
  // Opens the same file a second time, so the store must already have made it. Reads through this
  // descriptor see the same bytes, while the system refuses a write to a read-only one.
  explicit FullDisk(swap_rec_t* s) : swap(s), other(::open(s->swap_filename.c_str(), O_RDONLY | O_CLOEXEC)) {}
  // Gives the store its own descriptor back before `other` closes the read-only one. Declare a
  // FullDisk after its store, so that it is destroyed first.
  ~FullDisk() { Free(); }
  void Fill() {
    // The flag makes a repeated call do nothing; a second swap would undo the first.
    if (!filled) std::swap(swap->swap_filehandle, other);
    filled = true;
  }
  void Free() {
    if (filled) std::swap(swap->swap_filehandle, other);
    filled = false;
  }
};

TEST(SwapStore, FailedWriteLeavesTheRingAsItWas) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 30, 10, 1, 5);  // a window of 3 records
  ASSERT_EQ(CreateFifoTable(st.swap->p_fifo, 1), 0);
  // With 3 records in memory, the write of 4 moves the window to 4-6, so 4 and 5 are still unsaved
  // when the disk fills up.
  for (int32_t w = 1; w <= 5; ++w) ASSERT_EQ(st.Write(1, w), kSwapOk);
  FullDisk disk(st.swap);
  ASSERT_TRUE(disk.other.Valid());
  disk.Fill();
  // The ring may move on to 6 only after the window move has succeeded. Otherwise value 1 would
  // count as evicted although its slot was never overwritten.
  EXPECT_EQ(st.Write(1, 6), kSwapIoError);  // slot 1 lies outside the window: the flush fails
  const TFifoEntry& e = *GetFifoEntry(st.swap->p_fifo->PFifos, 1, 1);
  EXPECT_EQ(e.Start.AbsPos, 1);
  EXPECT_EQ(e.End.AbsPos, 5);
  int rc = 99;
  RawRec untouched;
  untouched.fill(0xEE);
  // never written, but the window moves to its slot as for any read: the changed window's write fails
  EXPECT_EQ(st.Read(1, 6, &rc), untouched);
  EXPECT_EQ(rc, kSwapIoError);
  disk.Free();
  // Values 4 and 5 survive the failed flush in memory and are written out by the first window move
  // after the disk is free again.
  for (int32_t w = 1; w <= 5; ++w) EXPECT_EQ(st.Read(1, w), Mark(1, w)) << w;
  ASSERT_EQ(st.Write(1, 6), kSwapOk);
  EXPECT_EQ(st.Read(1, 6), Mark(1, 6));
  EXPECT_EQ(st.Read(1, 1, &rc), RawRec{});
  EXPECT_EQ(rc, kSwapIoError);
}

// Random writes and reads of a ringed store against a model of the ring, with spells of a full
// disk: a write either succeeds and counts or fails and changes nothing.
TEST(SwapStore, RingAgreesWithItsModelThroughFullDisks) {
  testing::TestFolder dir;
  constexpr int32_t kRing = 7, kMerk = 3;
  Store st(dir.path(), kSwapModeFile, 40, 10, 2, kRing);  // 4 records: the window moves a lot
  ASSERT_EQ(CreateFifoTable(st.swap->p_fifo, kMerk), 0);
  FullDisk disk(st.swap);
  ASSERT_TRUE(disk.other.Valid());
  // What the store should hold for one characteristic: the newest number written and the bytes of
  // the values still inside the ring. Index 0 of the array stays unused because characteristics
  // count from 1.
  struct Model {
    int32_t end = 0;
    std::map<int32_t, RawRec> held;
  };
  std::array<Model, kMerk + 1> model;
  std::mt19937 rng(53);
  bool full = false;
  int failed = 0, checked = 0;
  for (int step = 0; step < 20000; ++step) {
    const int32_t m = 1 + static_cast<int32_t>(rng() % kMerk);
    Model& mm = model[static_cast<size_t>(m)];
    // Picks from end - 9 to end + 3: three evicted numbers, the seven in the ring and three not
    // reached yet, cut off at 1.
    const int32_t w = std::max<int32_t>(1, mm.end - kRing - 2 + static_cast<int32_t>(rng() % (kRing + 6)));
    if (rng() % 50 == 0) {
      full = !full;
      full ? disk.Fill() : disk.Free();
    }
    // Reads are left out while the disk is full, since a read can fail there too when it has to
    // move a changed window.
    if (full || rng() % 2 == 0) {
      RawRec r = Mark(m, w);
      // The step number makes a rewrite of the same value differ from the earlier bytes, so a lost
      // overwrite is noticed.
      r[8] = static_cast<uint8_t>(step);
      const int rc = WriteSwapRec(st.swap, kMerk, m, w, 10, r.data());
      const bool old = w <= mm.end - kRing;
      if (old) {
        ASSERT_EQ(rc, kSwapIoError) << step;
      } else if (rc == kSwapOk) {
        mm.held[w] = r;
        mm.end = std::max(mm.end, w);
        std::erase_if(mm.held, [&](const auto& kv) { return kv.first <= mm.end - kRing; });
      } else {
        // A write may also succeed on a full disk, when its slot is already in the window; a
        // failure is allowed only then, and leaves the model as it was.
        ASSERT_TRUE(full) << step;
        ASSERT_EQ(rc, kSwapIoError) << step;
        ++failed;
      }
      continue;
    }
    int rc = 99;
    const RawRec got = st.Read(m, w, &rc, kMerk);
    const auto it = mm.held.find(w);
    ASSERT_EQ(got, it == mm.held.end() ? RawRec{} : it->second) << step << " " << m << " " << w;
    ASSERT_EQ(rc, w <= mm.end - kRing ? kSwapIoError : kSwapOk) << step;
    ++checked;
  }
  // Guards against a run that passes because it hardly ever reached the failing writes or the
  // checked reads.
  EXPECT_GT(failed, 100);
  EXPECT_GT(checked, 1000);
}

// Random writes and reads of values a ringed file store holds or may take next, with the
// store's window compared after each operation with the window the window-move rules give.
TEST(SwapStore, RingedWindowMovesFollowTheRules) {
  // `window` counts records and `overlap` counts values, which the rules multiply by the number of
  // characteristics.
  struct Config {
    int32_t ring, nmerk, breite, window, overlap;
  };
  for (const Config cfg : {Config{50, 3, 1, 40, 0}, Config{7, 2, 5, 3, 0}, Config{50, 3, 1, 40, 2},
                           Config{12, 4, 3, 10, 1}}) {
    testing::TestFolder dir;
    std::string file = dir.path() + "/ring.swp";
    swap_rec_t* swap = nullptr;
    ASSERT_EQ(CreateSwap(nullptr, swap, "ring", cfg.breite, cfg.window * 10, &file, 10, false, cfg.ring, false,
                         kSwapModeFile, cfg.overlap, -1, -1, true),
              kSwapOk);
    ASSERT_EQ(CreateFifoTable(swap->p_fifo, cfg.nmerk), 0);
    // the rules: the window holds basis + 1 to last
    const int64_t max = cfg.window;
    int64_t basis = 0, last = max;
    auto rules = [&](bool write, int32_t merk, int32_t value) {
      // Value 100 in a ring of 50 goes to slot 50, not 0, because slots count from 1 like values.
      const int32_t slot = value % cfg.ring == 0 ? cfg.ring : value % cfg.ring;
      const int64_t w = SwapRecordNumber(cfg.nmerk, merk, slot, cfg.breite);
      if (w <= last && w > basis) return;
      // An overlap as large as the window would push the wanted record out of it, so it then
      // counts as 0. With overlap 2, 3 characteristics and a window of 40 it is 6: a read of
      // record 60 from above gives base 60 - 40 + 6 = 26 and window 27-66.
      const int64_t v = int64_t{cfg.overlap} * cfg.nmerk < max ? int64_t{cfg.overlap} * cfg.nmerk : 0;
      if (write)
        basis = w > last ? w - 1 : w - max / 2;
      else
        basis = w > last ? w - 1 - v : w - max + v;
      // Near the start the window is shifted, not shortened: it keeps its full length from record
      // 1.
      if (basis < 0) basis = 0;
      last = basis + max;
    };
    std::vector<int32_t> newest(static_cast<size_t>(cfg.nmerk) + 1, 0);
    std::mt19937 rng(static_cast<uint32_t>(cfg.ring * 100 + cfg.window));
    int moves = 0;
    int64_t before = swap->basis_nr;
    for (int step = 0; step < 100000; ++step) {
      const int32_t m = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(cfg.nmerk));
      int32_t& end = newest[static_cast<size_t>(m)];
      // Staying at or above the oldest number of the ring means that no operation may fail, so the
      // return code can be checked at each step.
      const int32_t oldest = std::max(1, end - cfg.ring + 1);
      const bool write = rng() % 2 == 0;
      // writes skip ahead now and then, which leaves slots inside the ring unwritten
      const int32_t span = end - oldest + 1 + (write ? 4 : 0);
      const int32_t value = oldest + static_cast<int32_t>(rng() % static_cast<uint32_t>(std::max(1, span)));
      RawRec r = Mark(m, value);
      const int rc = write ? WriteSwapRec(swap, cfg.nmerk, m, value, 10, r.data())
                           : ReadSwapRec(swap, cfg.nmerk, m, value, 10, r.data());
      ASSERT_EQ(rc, kSwapOk) << step;
      if (write) end = std::max(end, value);
      rules(write, m, value);
      ASSERT_EQ(swap->basis_nr, basis) << "ring " << cfg.ring << " step " << step << (write ? " write " : " read ")
                                       << m << "/" << value;
      ASSERT_EQ(swap->last_nr, last) << step;
      if (swap->basis_nr != before) ++moves;
      before = swap->basis_nr;
    }
    // Without enough moves the comparison would mostly look at a window that stands still.
    EXPECT_GT(moves, 1000);
    CloseSwap(swap);
  }
}

TEST(SwapStore, WorkingFileIsLockedForTheStoresLife) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeFile, 100);
  ASSERT_EQ(st.code, kSwapOk);
  ASSERT_EQ(st.Write(1, 1), kSwapOk);
  std::string name = st.file;
  swap_rec_t* second = nullptr;
  // The lock must hold even against a second open from the same process, and the refusal must
  // leave the first store usable.
  EXPECT_EQ(CreateSwap(nullptr, second, "again", 1, 100, &name, 10, true, 0, false, 0, 0, -1, -1, false),
            kSwapNoFile);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(st.Read(1, 1), Mark(1, 1));

  // A store created lazily takes the lock with its first write.
  Store lazy(dir.path(), kSwapModeFile, 30, 10, 1, 0, false, -1, -1, false);
  ASSERT_EQ(lazy.code, kSwapOk);
  // The window holds 3 records, so the fourth write forces the first flush and with it the file
  // and its lock.
  for (int32_t w = 1; w <= 4; ++w) ASSERT_EQ(lazy.Write(1, w), kSwapOk);
  ASSERT_FALSE(lazy.swap->swap_filename.empty());
  name = lazy.swap->swap_filename;
  EXPECT_EQ(CreateSwap(nullptr, second, "again", 1, 100, &name, 10, true, 0, false, 0, 0, -1, -1, false),
            kSwapNoFile);
}

// The dictionary keeps records by key, so an address without an entry is no error: it reads as a
// zero record with kSwapOk.
TEST(SwapStore, DictionaryMode) {
  testing::TestFolder dir;
  Store bytes(dir.path(), kSwapModeDictionary, 0);
  ASSERT_EQ(bytes.code, kSwapOk);
  int rc = 1;
  EXPECT_EQ(bytes.Read(1, 5, &rc), RawRec{});
  EXPECT_EQ(rc, kSwapOk);
  // 70000 - 65536 = 4464, so the two characteristics would meet in a 16-bit key. The larger one is
  // refused for writing and reading, and the reader's buffer stays untouched.
  ASSERT_EQ(bytes.Write(4464, 5), kSwapOk);
  EXPECT_EQ(bytes.Write(70000, 5), kSwapBadAddress);  // would share the 16-bit key of 4464
  EXPECT_EQ(bytes.Read(70000, 5, &rc), (RawRec{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(rc, kSwapBadAddress);
  EXPECT_EQ(bytes.Read(4464, 5), Mark(4464, 5));
  std::array<uint8_t, 4> part{};
  ASSERT_EQ(ReadSwapRec(bytes.swap, 1, 4464, 5, 4, part.data()), kSwapOk);  // a shorter read
  EXPECT_EQ(part[0], 4464 & 0xFF);
  ASSERT_EQ(ResetSwap(bytes.swap), kSwapOk);
  EXPECT_EQ(bytes.Read(4464, 5), RawRec{});
  EXPECT_TRUE(dir.Files().empty());  // memory modes never touch the disk

  Store text(dir.path(), kSwapModeDictionary, 0, 10, 1, 0, true);
  // Ten bytes are five units, four letters and the terminator.
  const char16_t hello[5] = u"Hell";
  ASSERT_EQ(WriteSwapRec(text.swap, 1, 1, 3, 10, hello), kSwapOk);
  const char16_t none[5] = {};
  ASSERT_EQ(WriteSwapRec(text.swap, 1, 1, 3, 10, none), kSwapOk);  // empty text keeps the old one
  // Filling the buffer with x first shows that the read also writes the closing zero.
  char16_t back[5] = {u'x', u'x', u'x', u'x', u'x'};
  ASSERT_EQ(ReadSwapRec(text.swap, 1, 1, 3, 10, back), kSwapOk);
  EXPECT_EQ(std::u16string(back, 4), u"Hell");
  EXPECT_EQ(back[4], u'\0');
  ASSERT_EQ(ReadSwapRec(text.swap, 1, 1, 4, 10, back), kSwapOk);
  EXPECT_EQ(std::u16string(back, 5), std::u16string(5, u'\0'));
}

TEST(SwapStore, ArrayMode) {
  testing::TestFolder dir;
  Store st(dir.path(), kSwapModeArray, 0);  // no expected counts: still 1000 zero records
  ASSERT_EQ(st.code, kSwapOk);
  EXPECT_EQ(st.swap->data_array_size, 1000);
  int rc = 1;
  EXPECT_EQ(st.Read(1, 1000, &rc), RawRec{});
  EXPECT_EQ(rc, kSwapOk);
  // Past the end of the array a read clears the buffer and reports a bad address; unlike a write
  // it doesn't enlarge the array.
  EXPECT_EQ(st.Read(1, 1001, &rc), RawRec{});
  EXPECT_EQ(rc, kSwapBadAddress);
  ASSERT_EQ(st.Write(1, 1000), kSwapOk);
  // Writing record 1500 grows the array to 1500 + 999 = 2499 records, so that the next writes need
  // no new growth.
  ASSERT_EQ(st.Write(1, 1500), kSwapOk);
  EXPECT_EQ(st.swap->data_array_size, 2499);
  EXPECT_EQ(st.Read(1, 1500), Mark(1, 1500));
  EXPECT_EQ(st.Read(1, 3000, &rc), RawRec{});
  EXPECT_EQ(rc, kSwapBadAddress);

  std::array<uint8_t, 6> small{};  // a read shorter than the record fills only its own bytes
  small.back() = 0x77;
  ASSERT_EQ(ReadSwapRec(st.swap, 1, 1, 1500, 5, small.data()), kSwapOk);
  EXPECT_EQ(small.back(), 0x77);

  ASSERT_EQ(ResetSwap(st.swap), kSwapOk);  // back to 1000 records, kept ones keep their bytes
  EXPECT_EQ(st.swap->data_array_size, 1000);
  EXPECT_EQ(st.Read(1, 1000), Mark(1, 1000));
  EXPECT_EQ(st.Read(1, 1500, &rc), RawRec{});
  EXPECT_EQ(rc, kSwapBadAddress);

  Store sized(dir.path(), kSwapModeArray, 0, 10, 1, 0, false, 30, 2);
  // Both expected counts are given, so the array starts with 30 * 2 = 60 records instead of 1000.
  EXPECT_EQ(sized.swap->data_array_size, 60);
}

TEST(SwapStore, FilesArePrivateUnpredictableAndRemovedOnClose) {
  testing::TestFolder dir;
  std::string path1, path2;
  {
    Store a(dir.path(), kSwapModeFile, 1000);
    Store b(dir.path(), kSwapModeFile, 1000);
    ASSERT_EQ(a.code, kSwapOk);
    ASSERT_EQ(b.code, kSwapOk);
    path1 = a.file;
    path2 = b.file;
    // Both stores asked for the same name; each gets its own file, so neither can overwrite the
    // other.
    EXPECT_NE(path1, path2);
    EXPECT_EQ(a.swap->swap_filename, path1);
    const std::string folder = SwapFolder(dir.path());
    EXPECT_EQ(std::filesystem::path(path1).parent_path().string(), folder);
    EXPECT_EQ(std::filesystem::path(path1).filename().string().rfind("values_", 0), 0u);
    EXPECT_EQ(std::filesystem::path(path1).extension().string(), ".swp");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(path1.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(a.Write(1, 500), kSwapOk);
    ASSERT_EQ(a.Write(1, 1), kSwapOk);
    EXPECT_EQ(dir.Files().size(), 2u);
  }
  EXPECT_TRUE(dir.Files().empty());

  // Created on first use: no file until the window moves.
  Store later(dir.path(), kSwapModeFile, 1000, 10, 1, 0, false, -1, -1, false);
  ASSERT_EQ(later.code, kSwapOk);
  EXPECT_TRUE(dir.Files().empty());
  // Record 500 lies outside the first window of 100 records, and the move is what makes the file.
  ASSERT_EQ(later.Write(1, 500), kSwapOk);
  ASSERT_EQ(dir.Files().size(), 1u);
  EXPECT_EQ(dir.Files()[0], later.swap->swap_filename);
  CloseSwap(later.swap);
  EXPECT_TRUE(dir.Files().empty());
}

TEST(SwapStore, OpenExistingReadsTheFileAndRefusesLinks) {
  testing::TestFolder dir;
  const std::string path = dir.path() + "/old.swp";
  {
    std::ofstream out(path, std::ios::binary);
    for (int32_t w = 1; w <= 30; ++w) {
      const RawRec r = Mark(1, w);
      out.write(reinterpret_cast<const char*>(r.data()), r.size());
    }
  }
  std::string name = path;
  swap_rec_t* s = nullptr;
  ASSERT_EQ(CreateSwap(nullptr, s, "old", 1, 100, &name, 10, true, 0, false, 0, 0, -1, -1, false), kSwapOk);
  EXPECT_EQ(name, path);
  // -1 marks that no window is loaded yet, so the first read must fetch one even for a record near
  // the start.
  EXPECT_EQ(s->basis_nr, -1);
  RawRec r{};
  ASSERT_EQ(ReadSwapRec(s, 1, 1, 25, 10, r.data()), kSwapOk);
  EXPECT_EQ(r, Mark(1, 25));
  CloseSwap(s);
  // Closing removes the file even when the store only opened it, so a caller who needs it has to
  // copy it first.
  EXPECT_FALSE(std::filesystem::exists(path));

  const std::string link = dir.path() + "/link.swp";
  std::ofstream(dir.path() + "/target").put('x');
  std::filesystem::create_symlink(dir.path() + "/target", link);
  name = link;
  // The link's target exists, so the refusal is due to the link itself.
  EXPECT_EQ(CreateSwap(nullptr, s, "old", 1, 100, &name, 10, true, 0, false, 0, 0, -1, -1, false), kSwapNoFile);
  EXPECT_EQ(s, nullptr);
}

// The list owns its stores: removing an entry also closes the store and deletes its file, so the
// test never calls CloseSwap itself.
TEST(SwapList, RemoveRenumbersAndClearClosesEveryStore) {
  testing::TestFolder dir;
  swap_list_t list;
  InitSwapList(&list);
  for (int i = 0; i < 3; ++i) {
    swap_rec_t* s = nullptr;
    std::string name = dir.path() + "/l.swp";
    ASSERT_EQ(CreateSwap(nullptr, s, "l", 1, 100, &name, 10, false, 0, false, 0, 0, -1, -1, true), kSwapOk);
    AddSwapListEntry(&list, s);
  }
  EXPECT_EQ(dir.Files().size(), 3u);
  swap_rec_t* third = list.Last->listEntry;
  RemoveSwapListEntry(&list, 5);  // outside: nothing happens
  EXPECT_EQ(list.Count, 3);
  // Entries count from 0. Taking out the middle one links the first to the third, whose number
  // drops from 2 to 1.
  RemoveSwapListEntry(&list, 1);
  ASSERT_EQ(list.Count, 2);
  EXPECT_EQ(list.First->next, list.Last);
  EXPECT_EQ(list.Last->listEntry, third);
  EXPECT_EQ(list.Last->listEntryNr, 1);
  EXPECT_EQ(dir.Files().size(), 2u);
  // Removing the last entry has to move Last back to the one that remains.
  RemoveSwapListEntry(&list, 1);
  EXPECT_EQ(list.Last, list.First);
  ClearSwapList(&list);
  EXPECT_EQ(list.Count, 0);
  EXPECT_EQ(list.First, nullptr);
  EXPECT_TRUE(dir.Files().empty());
}

}  // namespace
}  // namespace lorvik
