// The records of a data-database session's structure caches: the column caches of the main
// tables, the result and node-result layouts and the column caches of the auxiliary tables.
// Plain records in owned name lists; the loaders live in structure_caches.h and result_caches.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
    std::string key = Key(name);
    if (!sorted_) {
      index_.try_emplace(key, Count());
    } else {
      if (!index_.try_emplace(key, 0).second) return;
      if (!items_.empty() && !(items_.back().key < key)) unsorted_ = true;
    }
    items_.push_back({std::move(name), std::move(key), std::move(object)});
  }
  // Position of the first entry of that name, or -1.
  [[nodiscard]] int IndexOf(std::string_view name) const {
    const std::string key = Key(name);
    if (!sorted_) {
      auto found = index_.find(key);
      return found == index_.end() ? -1 : found->second;
    }
    if (!index_.count(key)) return -1;
    SortNow();
    auto at = std::lower_bound(items_.begin(), items_.end(), key,
                               [](const Item& item, const std::string& k) { return item.key < k; });
    return static_cast<int>(at - items_.begin());
  }
  void Clear() {
    items_.clear();
    index_.clear();
    unsorted_ = false;
  }

 private:
  struct Item {
    std::string name;
    std::string key;  // the name in upper case
    std::unique_ptr<T> object;
  };
  static std::string Key(std::string_view name) {
    std::string k(name);
    for (char& c : k)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
  }
  void SortNow() const {
    if (!unsorted_) return;
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    unsorted_ = false;
  }
  const Item& At(int i) const {
    SortNow();
    return items_.at(static_cast<size_t>(i));
  }

  bool sorted_;
  // Sorting moves the entries, never the owned objects.
  mutable std::vector<Item> items_;
  mutable bool unsorted_ = false;
  // Unsorted: name -> first position; sorted: the names present.
  std::unordered_map<std::string, int> index_;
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
