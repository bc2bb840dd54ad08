// The entry objects and owning lists in which the configuration database hands users, groups,
// strategies, filters, assignment configurations, stored queries, uploads, system idents and
// settings entries to its callers. Plain data holders; the configuration class fills them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lorvik {

// An owning list of objects: a deleted entry is freed. Not thread-safe.
template <class T>
class TOwningObjectList {
 public:
  TOwningObjectList() = default;
  virtual ~TOwningObjectList() = default;
  TOwningObjectList(const TOwningObjectList&) = delete;
  TOwningObjectList& operator=(const TOwningObjectList&) = delete;

  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] bool Empty() const { return items_.empty(); }
  // The entry at index (from 0); the list keeps it. Out of range: nullptr.
  [[nodiscard]] T* Items(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
  }
  T* operator[](int index) const { return Items(index); }
  // Appends the entry (nothing for nullptr) and returns its index, -1 for nullptr.
  int Add(std::unique_ptr<T> item) {
    if (!item) return -1;
    items_.push_back(std::move(item));
    return Count() - 1;
  }
  // Frees the entry at index; nothing when out of range.
  void Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
  }
  // Takes the entry at index out of the list without freeing it; nullptr when out of range.
  [[nodiscard]] std::unique_ptr<T> Extract(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    std::unique_ptr<T> item = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return item;
  }
  // Frees every entry, last first.
  virtual void Clear() {
    for (int i = Count() - 1; i >= 0; --i) Delete(i);
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

// Fills a list through a first/next pair as the configuration class's list operations do:
// the list is emptied; first(entry) and then next(entry) are called while they return 0, and
// every entry delivered with 0 is appended. A new entry is made for every step. Returns the
// first step's result (0 when at least one entry was delivered).
template <class List, class Entry, class First, class Next>
[[nodiscard]] int FillListFirstNext(List& list, First first, Next next) {
  list.Clear();
  auto entry = std::make_unique<Entry>();
  const int result = first(*entry);
  int step = result;
  while (step == 0) {
    list.Add(std::move(entry));
    entry = std::make_unique<Entry>();
    step = next(*entry);
  }
  return result;
}

// A system ident and the user and group it belongs to.
struct TSysIdent {
  std::string Ident;
  int32_t UserKey = 0;
  int32_t GroupKey = 0;
};

class TSysIdentList : public TOwningObjectList<TSysIdent> {
 public:
  // Index of the first ident equal to Entry ignoring the case of A-Z; -1 when none.
  [[nodiscard]] int IndexOf(const std::string& Entry) const;
};

// A (key, text) pair of a read setting.
struct TEntryObj {
  int32_t Key = 0;
  std::string Entry;
  int32_t Result = 0;
};

class TEntryObjList : public TOwningObjectList<TEntryObj> {
 public:
  // True when an entry with the same Key and the same text (case-sensitive) is listed.
  [[nodiscard]] bool contains(const TEntryObj* Entry) const;
  // Appends Entry (taking it) unless an equal entry is listed; then Entry stays the caller's.
  // Returns -1 in both cases.
  int add(std::unique_ptr<TEntryObj>& Entry);
};

// The record of one user.
struct calvex_user_rec_t {
  int32_t Nr = 0;
  int32_t UserGroup = 0;
  std::string Name1, Name2, Abt, Fon, Fax, EMail, Pos, Anrede;
  int32_t UsZusValue = 0;
  int32_t Result = 0;
};

// A user entry: its own user record, and two Integer values the caller owns.
class TUserObj {
 public:
  TUserObj();
  ~TUserObj();
  TUserObj(const TUserObj&) = delete;
  TUserObj& operator=(const TUserObj&) = delete;

  std::unique_ptr<calvex_user_rec_t> p_user_rec;  // owned; never null while the entry lives
  int32_t* p_UsZusValue = nullptr;                 // not owned
  int32_t* p_GroupFilter = nullptr;                // not owned
  int32_t Result = 0;
};

using TUserObjList = TOwningObjectList<TUserObj>;
// Group key and name.
using TGroupObjList = TOwningObjectList<TEntryObj>;

// One strategy row; ChangeDate is a date-time in days since 1899-12-30.
struct DB_Strategy_rec_t {
  int32_t CompanyKey = 0;
  int32_t Modul = 0;
  int32_t SubType = 0;
  int32_t ActNo = 0;
  std::string StrategyName;
  bool StandardStrategy = false;
  bool Visible = false;
  int32_t Status = 0;
  int32_t ChangeKeyOrMurendSTD = 0;
  double ChangeDate = 0;
  std::string ChangeUser;
  int32_t Result = 0;
};

// The strategies of a module, with the selection the list was read with.
class TStrategyObjList : public TOwningObjectList<DB_Strategy_rec_t> {
 public:
  int32_t ModulKey = 0;
  bool OnlyVisibleStrategys = false;
  int32_t SubType = 0;
};

struct TFilterObj {
  int32_t FilterLevel = 0;
  int32_t FilterIdent = 0;
  std::string FilterName;
  int32_t Userkey = 0;
  int32_t GroupKey = 0;
  std::string FilterDefList;
  int32_t Result = 0;
};
using TFilterObjList = TOwningObjectList<TFilterObj>;

// An assignment configuration.
struct TAGPZOObj {
  std::string ConfName;
  int32_t StratKey = 0;
  int32_t Result = 0;
};
using TAGPZOObjList = TOwningObjectList<TAGPZOObj>;

struct TQueryObj {
  int32_t UserNoOut = 0;
  int32_t GroupNoOut = 0;
  int32_t QueryIdent = 0;
  std::string QueryName;
  std::string QueryString;
  int32_t Result = 0;
};
using TQueryObjList = TOwningObjectList<TQueryObj>;

struct TUploadObj {
  std::string UploadConfigName;
  int32_t UploadConfigKey = 0;
  int32_t Result = 0;
};
using TUploadObjList = TOwningObjectList<TUploadObj>;

struct TUploadChildObj {
  int32_t UploadChildKey = 0;
  int32_t Result = 0;
};
using TUploadChildObjList = TOwningObjectList<TUploadChildObj>;

struct TUploadPropObj {
  int32_t UplKey = 0;
  int32_t UplSubKey = 0;
  std::string PropKey;
  std::string PropValue;
};

}  // namespace lorvik
