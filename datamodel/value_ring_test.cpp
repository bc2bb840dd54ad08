/*
 * Checks the value ring and the delete list through their public functions. The ring cases write
 * value numbers through FifoMap, which moves the window of held values, then compare slots, codes
 * and window limits, also through FifoMapRead, which must leave the window alone. A ring needs
 * CreateFifo followed by CreateFifoTable before mapping works; the Ring helper does both and frees
 * the ring at the end.
 */
#include "datamodel/value_ring.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

struct Ring {
  TPFifo fifo = nullptr;
  explicit Ring(int32_t size, int32_t characteristics) {
    CreateFifo(fifo, size);
    CreateFifoTable(fifo, characteristics);
  }
  ~Ring() { FreeFifo(fifo); }
  // Dereferences without a check, so m must lie between 1 and the number of characteristics.
  TFifoEntry& entry(int32_t m) { return *GetFifoEntry(fifo->PFifos, m, fifo->FifoBreite); }
};

TEST(ValueRing, SlotOfAValueNumber) {
  TFifo five;
  five.FifoSize = 5;
  TFifo none;
  const struct {
    const TFifo* fifo;
    int32_t n, slot;
  } cases[] = {{&five, 5, 5}, {&five, 6, 1}, {&five, 12, 2}, {&five, 1, 1}, {&none, 12, 12}, {nullptr, 12, 0}};
  for (const auto& c : cases) EXPECT_EQ(FifoSlot(c.fifo, c.n), c.slot) << c.n;
}

TEST(ValueRing, WriteMappingAdvancesAndFlagsOldValues) {
  Ring r(5, 2);
  // Starts at a value the ring never returns, so the test shows that FifoMap really sets the code.
  int32_t code = 99;
  EXPECT_EQ(FifoMap(r.fifo, 1, 1, code), 1);
  EXPECT_EQ(code, -2);
  EXPECT_EQ(r.entry(1).End.AbsPos, 1);
  EXPECT_EQ(r.entry(1).Start.AbsPos, -3);

  for (int32_t n = 2; n <= 12; ++n) FifoMap(r.fifo, 1, n, code);
  EXPECT_EQ(r.entry(1).Start.AbsPos, 8);
  EXPECT_EQ(r.entry(1).End.AbsPos, 12);
  // The steps build on each other, starting from a window of 8 to 12. Value 7 is too old, 10 is
  // inside, and 13 moves the window to 9 to 13.
  const struct {
    int32_t n, slot, code, start, end;
  } steps[] = {{7, 2, -1, 8, 12}, {10, 5, 0, 8, 12}, {13, 3, -2, 9, 13}};
  for (const auto& s : steps) {
    EXPECT_EQ(FifoMap(r.fifo, 1, s.n, code), s.slot) << s.n;
    EXPECT_EQ(code, s.code) << s.n;
    EXPECT_EQ(r.entry(1).Start.AbsPos, s.start) << s.n;
    EXPECT_EQ(r.entry(1).End.AbsPos, s.end) << s.n;
  }
  EXPECT_EQ(r.entry(2).End.AbsPos, 0);  // other characteristics untouched
  EXPECT_EQ(FifoMap(r.fifo, 3, 1, code), 0);  // no entry: slot 0
  EXPECT_EQ(code, 0);
}

TEST(ValueRing, ReadMappingNeverAdvances) {
  Ring r(5, 1);
  int32_t code = 0;
  for (int32_t n = 1; n <= 12; ++n) FifoMap(r.fifo, 1, n, code);
  // Value 7 has dropped out of the window, 8 and 12 are its two ends, and 13 and 100 were not
  // written yet. A slot is returned in each case, so the caller has to look at the code.
  const struct {
    int32_t n, slot, code;
  } reads[] = {{7, 2, -1}, {8, 3, 0}, {12, 2, 0}, {13, 3, 1}, {100, 5, 1}};
  for (const auto& c : reads) {
    EXPECT_EQ(FifoMapRead(r.fifo, 1, c.n, code), c.slot) << c.n;
    EXPECT_EQ(code, c.code) << c.n;
  }
  EXPECT_EQ(r.entry(1).Start.AbsPos, 8);
  EXPECT_EQ(r.entry(1).End.AbsPos, 12);
}

TEST(ValueRing, LifecycleAndTableBounds) {
  TPFifo fifo = nullptr;
  EXPECT_EQ(CreateFifo(fifo, 5), 0);
  TPFifo kept = fifo;
  // A second creation must neither replace the ring nor change its size, or the first one would
  // leak.
  EXPECT_EQ(CreateFifo(fifo, 9), 1);
  EXPECT_EQ(fifo, kept);
  EXPECT_EQ(fifo->FifoSize, 5);
  EXPECT_EQ(CreateFifoTable(fifo, 3), 0);
  // Positions count from 1, so 0, -1 and 4 all fall outside a table of three.
  for (int32_t index : {0, -1, 4}) EXPECT_EQ(GetFifoEntry(fifo->PFifos, index, 3), nullptr) << index;
  EXPECT_EQ(GetFifoEntry(fifo->PFifos, 3, 3), fifo->PFifos + 2);
  EXPECT_EQ(GetFifoEntry(nullptr, 1, 3), nullptr);
  EXPECT_EQ(InitFifo(fifo, 7), 0);
  EXPECT_EQ(fifo->PFifos, nullptr);
  EXPECT_EQ(fifo->FifoSize, 7);
  EXPECT_EQ(FreeFifo(fifo), 0);
  EXPECT_EQ(fifo, nullptr);
  // The first call set the pointer to null, so a repeated free is reported with 1 instead of
  // deleting twice.
  EXPECT_EQ(FreeFifo(fifo), 1);
  EXPECT_EQ(InitFifo(nullptr, 1), 1);
  EXPECT_EQ(FifoAdvance(nullptr, nullptr, 1), 1);
}

TEST(DeleteList, KeepsKeysInOrder) {
  TDeleteList list;
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add(1, 2, 3, 4);
  list.Add(5, 6, 7, 8);
  ASSERT_EQ(list.Count(), 2);
  const TDeleteListEntry& e = list.Items(0);
  EXPECT_EQ((std::array{e.TeilDBKey, e.MerkmalDBKey, e.GruppeDBKey, e.WertDBKey}), (std::array{1, 2, 3, 4}));
  EXPECT_EQ(list.Items(1).WertDBKey, 8);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace lorvik
