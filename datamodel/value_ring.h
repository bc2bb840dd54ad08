// The delete list of value records and the value ring that keeps only the newest values of every
// characteristic in a file-mode swap store. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lorvik {

// Database keys of one value record to delete.
struct TDeleteListEntry {
  int32_t TeilDBKey = 0;
  int32_t MerkmalDBKey = 0;
  int32_t GruppeDBKey = 0;
  int32_t WertDBKey = 0;
};

// Keys of the value records to delete, in the order they were added. Owns its entries.
class TDeleteList {
 public:
  void Add(int32_t TeilDBKey, int32_t MerkmalDBKey, int32_t GruppeDBKey, int32_t WertDBKey);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const TDeleteListEntry& Items(int index) const { return items_[static_cast<size_t>(index)]; }

 private:
  std::vector<TDeleteListEntry> items_;
};

struct TFifoPosition {
  int32_t Index = 0;   // ring slot, 1 to FifoSize
  int32_t AbsPos = 0;  // absolute value number
};

// The values of one characteristic the ring holds: oldest (start) and newest (end).
struct TFifoEntry {
  TFifoPosition Start;
  TFifoPosition End;
};

struct TFifo {
  TFifoPosition StartPos;  // not used by the ring operations
  TFifoPosition EndPos;    // not used by the ring operations
  TFifoEntry* PFifos = nullptr;           // one entry per characteristic
  std::unique_ptr<std::vector<TFifoEntry>> FifoHandle;  // the entry table PFifos points into
  int32_t FifoSize = 0;                   // slots per characteristic
  int32_t FifoBreite = 0;                 // entries in the table
  // Per characteristic, the value number each slot was last written with (0: none); created on
  // the first write, so a slot inside the ring that was skipped never answers for an older value.
  std::vector<std::vector<int32_t>> SlotValues;
};
using TPFifo = TFifo*;

// 1 when Fifo is already set (kept as it is); otherwise a new ring of Size slots, 0.
int CreateFifo(TPFifo& Fifo, int32_t Size);
// nil: 1. Releases the entry table, zero-fills, FifoSize := Size; 0.
int InitFifo(TPFifo Fifo, int32_t Size);
// nil: 1. Releases the entry table and the ring, Fifo := nil; 0.
int FreeFifo(TPFifo& Fifo);
// Releases a table when there is one; 0.
int FreeFifoTable(TFifoEntry*& PFifos, std::unique_ptr<std::vector<TFifoEntry>>& FifoHandle);
// Gives the ring a table of Count zeroed entries (one per characteristic), replacing an older one.
// nil ring or Count < 0: 1; 0.
int CreateFifoTable(TPFifo Fifo, int32_t Count);
// The Index-th entry (from 1) of a table of Count entries; nil outside it or without a table.
TFifoEntry* GetFifoEntry(TFifoEntry* PFifos, int32_t Index, int32_t Count);
// nil ring: 0; FifoSize 0: N; else N mod FifoSize with FifoSize in place of 0.
int32_t FifoSlot(const TFifo* Fifo, int32_t N);
// Makes N the newest value of Entry; nil arguments: 1.
int FifoAdvance(const TFifo* Fifo, TFifoEntry* Entry, int32_t N);
// The slot of value N of characteristic MerkNr for a write that has succeeded: marks the slot as
// holding N. Code 0, -2 when N became the newest value (the entry advanced), -1 when N is older
// than the ring holds (nothing marked). No entry: slot 0.
int32_t FifoMap(TFifo* Fifo, int32_t MerkNr, int32_t N, int32_t& Code);
// The slot of value N for a read; never advances the ring. Code 0 when the ring holds N, -1 when
// N is older than the ring holds, 1 when N was never written (newer than the newest value, or a
// number inside the ring that was skipped).
int32_t FifoMapRead(const TFifo* Fifo, int32_t MerkNr, int32_t N, int32_t& Code);
// Forgets every characteristic's values: the ring starts empty again. nil: 1; 0.
int FifoClear(TPFifo Fifo);

}  // namespace lorvik
