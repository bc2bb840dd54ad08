// The delete list and the value ring of the swap stores.
#include "datamodel/value_ring.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace lorvik {

void TDeleteList::Add(int32_t TeilDBKey, int32_t MerkmalDBKey, int32_t GruppeDBKey,
                      int32_t WertDBKey) {
  items_.push_back({TeilDBKey, MerkmalDBKey, GruppeDBKey, WertDBKey});
}

int CreateFifo(TPFifo& Fifo, int32_t Size) {
  if (Fifo != nullptr) return 1;
  Fifo = new TFifo;
  Fifo->FifoSize = Size;
  return 0;
}

int InitFifo(TPFifo Fifo, int32_t Size) {
  if (Fifo == nullptr) return 1;
  // Zero-filling drops the table; it is released rather than leaked.
  FreeFifoTable(Fifo->PFifos, Fifo->FifoHandle);
  *Fifo = TFifo{};
  // The reset above also sets FifoBreite to 0 and drops SlotValues, so CreateFifoTable has to run
  // again before values can be mapped; until then FifoMap returns slot 0.
  Fifo->FifoSize = Size;
  return 0;
}

int FreeFifo(TPFifo& Fifo) {
  if (Fifo == nullptr) return 1;
  // The exchange clears the caller's pointer, and the unique_ptr deletes the ring on return.
  const std::unique_ptr<TFifo> owned(std::exchange(Fifo, nullptr));  // made by CreateFifo
  FreeFifoTable(owned->PFifos, owned->FifoHandle);
  return 0;
}

int FreeFifoTable(TFifoEntry*& PFifos, std::unique_ptr<std::vector<TFifoEntry>>& FifoHandle) {
  FifoHandle.reset();
  PFifos = nullptr;
  return 0;
}

int CreateFifoTable(TPFifo Fifo, int32_t Count) {
  if (Fifo == nullptr || Count < 0) return 1;
  FreeFifoTable(Fifo->PFifos, Fifo->FifoHandle);
  Fifo->FifoHandle = std::make_unique<std::vector<TFifoEntry>>(static_cast<size_t>(Count));
  // PFifos points into the vector's storage. It stays valid because the vector is never resized,
  // only replaced together with the pointer.
  Fifo->PFifos = Count > 0 ? Fifo->FifoHandle->data() : nullptr;
  Fifo->FifoBreite = Count;
  // Marks left from the former table would otherwise answer for characteristics of the new one.
  Fifo->SlotValues.clear();
  return 0;
}

int FifoClear(TPFifo Fifo) {
  if (Fifo == nullptr) return 1;
  if (Fifo->PFifos != nullptr) std::fill(Fifo->PFifos, Fifo->PFifos + Fifo->FifoBreite, TFifoEntry{});
  Fifo->SlotValues.clear();
  return 0;
}

TFifoEntry* GetFifoEntry(TFifoEntry* PFifos, int32_t Index, int32_t Count) {
  if (PFifos == nullptr || Count <= 0 || Index <= 0 || Index > Count) return nullptr;
  return PFifos + (Index - 1);
}

int32_t FifoSlot(const TFifo* Fifo, int32_t N) {
  if (Fifo == nullptr) return 0;
  if (Fifo->FifoSize == 0) return N;
  // Slots count from 1: with size 5, N 12 gives 2 and N 10 gives 5. A negative N can give a
  // negative slot, hence the check for slot >= 1 in the callers.
  const int32_t slot = N % Fifo->FifoSize;
  return slot == 0 ? Fifo->FifoSize : slot;
}

int FifoAdvance(const TFifo* Fifo, TFifoEntry* Entry, int32_t N) {
  if (Fifo == nullptr || Entry == nullptr) return 1;
  Entry->End = {FifoSlot(Fifo, N), N};
  // Size 5 and N 12 give start 8; N 1 gives -3, so nothing counts as too old yet. The subtraction
  // runs in 64 bits to avoid overflow.
  const int32_t start = static_cast<int32_t>(int64_t{N} - Fifo->FifoSize + 1);
  Entry->Start = {FifoSlot(Fifo, start), start};
  return 0;
}

int32_t FifoMap(TFifo* Fifo, int32_t MerkNr, int32_t N, int32_t& Code) {
  Code = 0;
  if (Fifo == nullptr) return 0;
  TFifoEntry* entry = GetFifoEntry(Fifo->PFifos, MerkNr, Fifo->FifoBreite);
  if (entry == nullptr) return 0;
  // Taken before the entry advances: with FifoSize 0 the new start would be N + 1, and N would
  // look too old.
  const bool older = entry->Start.AbsPos > N;
  if (entry->End.AbsPos < N) {
    FifoAdvance(Fifo, entry, N);
    Code = -2;
  }
  const int32_t slot = FifoSlot(Fifo, N);
  // An old value shares its slot with a newer one. With 8 to 12 held, 7 maps to slot 2 like 12,
  // and marking it would make 12 look unwritten.
  if (older) {
    Code = -1;
  } else if (Fifo->FifoSize > 0 && slot >= 1) {
    auto& held = Fifo->SlotValues;
    if (held.size() < static_cast<size_t>(MerkNr)) held.resize(static_cast<size_t>(MerkNr));
    auto& slots = held[static_cast<size_t>(MerkNr) - 1];
    if (slots.empty()) slots.assign(static_cast<size_t>(Fifo->FifoSize), 0);
    slots[static_cast<size_t>(slot) - 1] = N;
  }
  return slot;
}

int32_t FifoMapRead(const TFifo* Fifo, int32_t MerkNr, int32_t N, int32_t& Code) {
  Code = 0;
  if (Fifo == nullptr) return 0;
  const TFifoEntry* entry = GetFifoEntry(Fifo->PFifos, MerkNr, Fifo->FifoBreite);
  if (entry == nullptr) return 0;
  const int32_t slot = FifoSlot(Fifo, N);
  if (entry->Start.AbsPos > N) {
    Code = -1;
  } else if (entry->End.AbsPos < N) {
    Code = 1;
  } else if (Fifo->FifoSize > 0 && slot >= 1) {
    const auto& held = Fifo->SlotValues;
    const size_t m = static_cast<size_t>(MerkNr) - 1;
    // Being in range is not enough. After writing 1 to 10 and then 13 with size 5, value 12 lies
    // in range, but its slot 2 still carries 7, so the code is 1.
    const bool written = m < held.size() && !held[m].empty() && held[m][static_cast<size_t>(slot) - 1] == N;
    if (!written) Code = 1;
  }
  return slot;
}

}  // namespace lorvik
