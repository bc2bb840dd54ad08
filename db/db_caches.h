// The records of a data-database session's structure caches: the column caches of the main
// tables, the result and node-result layouts and the column caches of the auxiliary tables.
// Plain records in owned name lists; the loaders live in structure_caches.h and result_caches.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// A list of names, each with an owned object. Unsorted lists keep the order of Add and allow
// repeats; sorted lists keep the names in case-insensitive order and ignore a repeated name.
// IndexOf compares without regard to ASCII case. A sorted list sorts once when it is next read
// after adds, so filling it costs n log n. Not thread-safe (reads of a sorted list may sort).
template <class T>
class TOwnedStringList {
 public:
  explicit TOwnedStringList(bool sorted = false) : sorted_(sorted) {}

  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] const std::string& Strings(int i) const { return At(i).name; }
  [[nodiscard]] T* Objects(int i) const { return At(i).object.get(); }
  [[nodiscard]] bool Sorted() const { return sorted_; }

  // Takes ownership. A repeated name in a sorted list keeps the entry there and drops the new
  // object.
  void AddObject(std::string name, std::unique_ptr<T> object) {
    if (items_.empty()) items_.reserve(32);  // a table's columns: no growth step by step
    const size_t hash = Hash(name);
    if (Probe(name, hash) >= 0) {
      if (sorted_) return;
      items_.push_back({std::move(name), std::move(object)});  // a repeat: found under the first
      return;
    }
    if (sorted_ && !items_.empty() && !CaseBlindLess(items_.back().name, name)) unsorted_ = true;
    items_.push_back({std::move(name), std::move(object)});
    if ((items_.size() + 1) * 2 > slots_.size()) Rehash();
    else Place(static_cast<int>(items_.size()) - 1, hash);
  }
  // Position of the first entry of that name, or -1.
  [[nodiscard]] int IndexOf(std::string_view name) const {
    SortNow();
    return Probe(name, Hash(name));
  }
  void Clear() {
    items_.clear();
    slots_.clear();
    unsorted_ = false;
  }

 private:
  struct Item {
    std::string name;
    std::unique_ptr<T> object;
  };
  // Names are compared as if upper-cased in ASCII, without making the upper-cased copy, and
  // found through an open-addressed table of positions (no node or key copy per entry): every
  // loader adds and looks up each of its columns here.
  static unsigned char Upper(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
  }
  static bool CaseBlindLess(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
      if (Upper(a[i]) != Upper(b[i])) return Upper(a[i]) < Upper(b[i]);
    return a.size() < b.size();
  }
  static bool CaseBlindEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
  }
  static size_t Hash(std::string_view name) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : name) h = (h ^ Upper(c)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  // The position of the first entry of the name, or -1. Slots hold position + 1 (0: empty).
  int Probe(std::string_view name, size_t hash) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const int at = slots_[i] - 1;
      if (at < 0) return -1;
      if (CaseBlindEqual(items_[static_cast<size_t>(at)].name, name)) return at;
    }
  }
  void Place(int at, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = at + 1;
  }
  // Every first entry of a name placed anew (after growing, or after a sort moved the entries).
  void Rehash() const {
    size_t size = 16;
    while (size < (items_.size() + 1) * 4) size *= 2;
    slots_.assign(size, 0);
    for (size_t k = 0; k < items_.size(); ++k) {
      const size_t hash = Hash(items_[k].name);
      if (Probe(items_[k].name, hash) < 0) Place(static_cast<int>(k), hash);
    }
  }
  void SortNow() const {
    if (!unsorted_) return;
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return CaseBlindLess(a.name, b.name); });
    unsorted_ = false;
    Rehash();
  }
  const Item& At(int i) const {
    SortNow();
    return items_.at(static_cast<size_t>(i));
  }

  bool sorted_;
  // Sorting moves the entries, never the owned objects.
  mutable std::vector<Item> items_;
  mutable bool unsorted_ = false;
  // Open-addressed, a power of two, at most half full.
  mutable std::vector<int> slots_;
};

// One column of a main table's cache (fields in this order).
struct DBFieldCache_Rec_t {
  int32_t KField_No = -1;   // -1 for a column no K-field claims
  int32_t DBField_No = -1;  // zero-based position; -1 for a long text kept in MEMO_FIELDS
  uint8_t FieldType = 0;
  uint8_t FieldTypeDB = 0;  // value tables only
  bool IsWideChar = false;
  // 0 the cache's main table (also 1 for MERKMAL), 2 MEMO_FIELDS, 5 EG_AEND, 6 MERKMAL_ZUS,
  // 8 EMPB_3000_ZUS.
  uint8_t Table = 0;
  bool IsUsed = false;
  int32_t FieldLen = 0;
  int32_t DBFieldLen = 0;     // text fields: byte size - 1
  int32_t FieldByteSize = 0;  // value tables only
  int32_t WertZusatzOffsetPos = 0;
  std::string NativeTypeName;
};
using TDBFieldCache = TOwnedStringList<DBFieldCache_Rec_t>;

// A column of a result or node-result table that holds result values.
struct ResultColumn_Rec_t {
  int32_t FirstNo = 0;
  int32_t SecondNo = 0;
  int32_t KFeldNo = 0;
  int32_t TextFlag = 0;  // 1 for a column whose name ends in "_T"
  int32_t Position = 0;
};
using TResultColumnList = TOwnedStringList<ResultColumn_Rec_t>;

// Column positions of RESULTS or RESULTS_FILES; -1 where the table lacks the column.
struct ResultsCache_rec_t {
  bool ResultTableOK = false;
  int32_t PartKeyField = -1, CharKeyField = -1, ModuleField = -1, FirstDateField = -1, LastDateField = -1,
          OperatorField = -1, GageField = -1, MachineField = -1, NestField = -1, BatchField = -1, OrderField = -1,
          K0014Field = -1, K0015Field = -1, K0016Field = -1, K0017Field = -1, K0054Field = -1, K0055Field = -1,
          K0056Field = -1, K0057Field = -1, K0058Field = -1, K0059Field = -1, K0060Field = -1, K0061Field = -1,
          K0062Field = -1, K0063Field = -1, SeperFieldList = -1, StratField = -1, RIDField = -1, AuswStatus = -1,
          CWERTEART = -1, CWERTEQUALITAET = -1, MFAField = -1, EventsField = -1, MeasureField = -1;
  TResultColumnList ResultFields{true};
  int32_t RREPORT_NUM = -1, RENTRY_TYPE = -1, RENTRY = -1, REPORTNAME = -1;
};

// Column positions of NODERESULTS; -1 where the table lacks the column.
struct NodeResltCache_rec_t {
  bool NodeResTableOK = false;
  int32_t NodeIdField = -1, ModuleField = -1, FirstDateField = -1, LastDateField = -1, OperatorField = -1,
          GageField = -1, MachineField = -1, NestField = -1, BatchField = -1, OrderField = -1, K0014Field = -1,
          K0015Field = -1, K0016Field = -1, K0017Field = -1, K0054Field = -1, K0055Field = -1, K0056Field = -1,
          K0057Field = -1, K0058Field = -1, K0059Field = -1, K0060Field = -1, K0061Field = -1, K0062Field = -1,
          K0063Field = -1, SeperFieldList = -1, StratField = -1, OeeField = -1, Oee_V_Field = -1,
          Oee_P_Field = -1, Oee_N_Field = -1, Oee_F_Field = -1;
  TResultColumnList ResultPSFields{true};
  TResultColumnList ResultRFields{true};
};

// One column of an auxiliary table (signatures, alarms, serial numbers, equipment).
struct DBColumnCache_Rec_t {
  int32_t Position = -1;
  uint8_t FieldType = 0;
  int32_t Length = 0;  // text columns: their length; else 0
};
using TDBColumnCache = TOwnedStringList<DBColumnCache_Rec_t>;

}  // namespace lorvik
