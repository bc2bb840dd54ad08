// The texts of one language held in memory as a tree: group, thousand-block of the key, key,
// subkey; each subkey holds a singular and a plural text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvik {

// Called for every subkey by ForEachText; set Abbruch to stop the walk.
using Text_Procedure =
    std::function<void(int32_t TextGrp, int32_t TextKey, int32_t SubKey, const std::string& SingText,
                       const std::string& PluText, void* Data, bool& Abbruch)>;

// Orders two numbers as their decimal texts compare ("10" before "2", "-1" before "1").
int CompareNumberTexts(int32_t a, int32_t b);

// First position of the sorted numbers whose number is not below the value. Without a branch on
// the comparison, so the random numbers of lookups cost no mispredictions.
template <class N>
size_t LowerBoundPos(const N* first, size_t len, N value) {
  if (len == 0) return 0;
  const N* base = first;
  while (len > 1) {
    const size_t half = len / 2;
    base = base[half] < value ? base + half : base;
    len -= half;
  }
  return static_cast<size_t>(base - first) + (*base < value ? 1 : 0);
}

// Children of one level, kept ordered by the decimal text of their numbers so that enumeration
// follows that order. Beside them an index of the numbers in numeric order serves the lookups: a
// search is a binary search over plain integers, without formatting or allocating. Owns its
// children.
template <class T>
class TextNumberList {
 public:
  TextNumberList() = default;
  TextNumberList(const TextNumberList&) = delete;
  TextNumberList& operator=(const TextNumberList&) = delete;

  // Entry of the number, or nullptr.
  T* Find(int32_t number) const {
    const size_t i = IndexPos(number);
    return i < index_.size() && index_.numbers()[i] == number ? index_.entries()[i] : nullptr;
  }
  // Entry of the number, created (with T(number)) when absent.
  T* FindOrAdd(int32_t number, bool& created) {
    const size_t i = IndexPos(number);
    created = !(i < index_.size() && index_.numbers()[i] == number);
    if (!created) return index_.entries()[i];
    auto owned = std::make_unique<T>(number);
    T* entry = owned.get();
    // A fill in numeric order is not in text order ("2" after "19"): append, and sort once when
    // the text order is next read.
    if (!entries_.empty() && CompareNumberTexts(entries_.back().number, number) > 0) text_sorted_ = false;
    entries_.push_back(Child{number, std::move(owned)});
    index_.insert(i, number, entry);
    return entry;
  }
  bool Remove(int32_t number) {
    const size_t i = IndexPos(number);
    if (!(i < index_.size() && index_.numbers()[i] == number)) return false;
    const T* entry = index_.entries()[i];
    index_.erase(i);
    // Found by its address: an erase keeps the rest in their order, sorted or not, so no sort.
    entries_.erase(
        std::find_if(entries_.begin(), entries_.end(), [entry](const Child& c) { return c.entry.get() == entry; }));
    return true;
  }
  void Clear() {
    index_.clear();
    entries_.clear();
    text_sorted_ = true;
  }
  int Count() const { return static_cast<int>(entries_.size()); }
  // fn(entry) for every entry in numeric order, without sorting the text order.
  template <class Fn>
  void ForEachNumeric(Fn fn) const {
    for (size_t i = 0; i < index_.size(); ++i) fn(*index_.entries()[i]);
  }
  // Entry at a position of the text order.
  T* At(int i) const {
    SortTextOrder();
    return entries_[static_cast<size_t>(i)].entry.get();
  }

 private:
  // The index in numeric order: the numbers in one array (all a search reads) and the entries in
  // another. Up to kInline of each live in the list itself: the many small lists (a key's few
  // subkeys) need no allocation of their own, and such an index fills one cache line.
  class Index {
   public:
    Index() = default;
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;

    size_t size() const { return size_; }
    const int32_t* numbers() const { return heap_ ? HeapNumbers(heap_.get(), capacity_) : inline_numbers_; }
    T* const* entries() const { return heap_ ? heap_.get() : inline_entries_; }
    void insert(size_t at, int32_t number, T* entry) {
      if (size_ == capacity_) Grow();
      int32_t* nums = Numbers();
      T** ents = Entries();
      std::copy_backward(nums + at, nums + size_, nums + size_ + 1);
      std::copy_backward(ents + at, ents + size_, ents + size_ + 1);
      nums[at] = number;
      ents[at] = entry;
      ++size_;
    }
    void erase(size_t at) {
      int32_t* nums = Numbers();
      T** ents = Entries();
      std::copy(nums + at + 1, nums + size_, nums + at);
      std::copy(ents + at + 1, ents + size_, ents + at);
      --size_;
    }
    void clear() {
      heap_.reset();
      capacity_ = kInline;
      size_ = 0;
    }

   private:
    static constexpr uint32_t kInline = 4;
    // A grown index is one allocation: capacity entries, then capacity numbers.
    static int32_t* HeapNumbers(T** heap, uint32_t capacity) { return reinterpret_cast<int32_t*>(heap + capacity); }
    int32_t* Numbers() { return heap_ ? HeapNumbers(heap_.get(), capacity_) : inline_numbers_; }
    T** Entries() { return heap_ ? heap_.get() : inline_entries_; }
    void Grow() {
      const uint32_t grown = capacity_ * 2;
      auto* bigger = static_cast<T**>(::operator new(grown * (sizeof(T*) + sizeof(int32_t))));
      std::copy(entries(), entries() + size_, bigger);
      std::copy(numbers(), numbers() + size_, HeapNumbers(bigger, grown));
      heap_.reset(bigger);
      capacity_ = grown;
    }

    // Raw storage from operator new, so freed by operator delete (no destructors to run).
    struct StorageDelete {
      void operator()(T** p) const { ::operator delete(p); }
    };
    std::unique_ptr<T*, StorageDelete> heap_;
    uint32_t size_ = 0;
    uint32_t capacity_ = kInline;
    int32_t inline_numbers_[kInline] = {};
    T* inline_entries_[kInline] = {};
  };

  // First index position whose number is not below the number.
  size_t IndexPos(int32_t number) const { return LowerBoundPos(index_.numbers(), index_.size(), number); }
  void SortTextOrder() const {
    if (text_sorted_) return;
    std::sort(entries_.begin(), entries_.end(),
              [](const Child& a, const Child& b) { return CompareNumberTexts(a.number, b.number) < 0; });
    text_sorted_ = true;
  }

  Index index_;  // first: the line a lookup reads
  struct Child {
    int32_t number;
    std::unique_ptr<T> entry;
  };
  // Text order once sorted; sorting moves the owning pointers only, so entries keep their address.
  mutable std::vector<Child> entries_;
  mutable bool text_sorted_ = true;
};

class TTextSubKeyObj {
 public:
  explicit TTextSubKeyObj(int32_t SubKey_in) : FSubKey(SubKey_in) {}
  // Plural 0 stores the singular, any other value the plural.
  void AddText(int32_t Plural, const std::string& Text);
  // True when either text was stored; Text gets the asked one (empty when never stored).
  bool FindText(int32_t Plural, std::string& Text) const;
  void ForEachText(int32_t GroupKey, int32_t TextKey, const Text_Procedure& TextProc, void* Data,
                   bool& Abbruch) const;

  // The singular and the flags first: a lookup of a singular mostly reads one cache line.
  std::string FSingular;
  bool FSingularB = false;
  bool FPluralB = false;
  int32_t FSubKey;
  std::string FPlural;
};

class TTextKeyObj {
 public:
  explicit TTextKeyObj(int32_t Key_in) : FKey(Key_in) {}
  // True when the subkey was new; PrevSubKeyO is then the subkey's object.
  bool AddText(int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
               TTextSubKeyObj*& PrevSubKeyO);
  // The subkey's object, created when absent (created tells); PrevSubKeyO becomes it. NoFind: the
  // previous subkey is reused when its number is asked again.
  TTextSubKeyObj* SubKeyFor(int32_t SubKey, bool NoFind, TTextSubKeyObj*& PrevSubKeyO, bool& created);
  // 0 deleted, 1 not found.
  int DeleteText(int32_t SubKey, int32_t Plural);
  void ForEachText(int32_t GroupKey, const Text_Procedure& TextProc, void* Data, bool& Abbruch) const;
  // 0 while a subkey is delivered, -1 after the last (the position then starts again).
  int GetNextText(int32_t& SubKey, std::string& SiText, std::string& PlText);
  void ResetListing() { FListedTextSubKeyIdx = -1; }

  int32_t FKey;
  TextNumberList<TTextSubKeyObj> FSubKeyList;
  int FListedTextSubKeyIdx = -1;
};

// The subkeys of a thousand-block by key and subkey together, beside the key objects: a lookup
// goes from the block to the subkey in one hashed probe (mostly one cache line) instead of
// searching the key's list, or a sorted array with its chain of dependent reads.
class TextSubKeyIndex {
 public:
  TTextSubKeyObj* Find(int32_t key, int32_t subkey) const {
    if (used_ == 0) return nullptr;
    const uint64_t id = Id(key, subkey);
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(id);; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.sub == nullptr || s.id == id) return s.sub;
    }
  }
  void Add(int32_t key, int32_t subkey, TTextSubKeyObj* sub);
  void Remove(int32_t key, int32_t subkey);

 private:
  // Key and subkey as one number.
  static uint64_t Id(int32_t key, int32_t subkey) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(key)) << 32) | static_cast<uint32_t>(subkey);
  }
  // The slot a search starts at: the top bits of the id multiplied by an odd constant.
  size_t Home(uint64_t id) const { return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_); }
  void Grow();

  struct Slot {
    uint64_t id;
    TTextSubKeyObj* sub;  // nullptr: a free slot
  };
  std::vector<Slot> slots_;  // a power of two in size, linear probing
  size_t used_ = 0;
  int shift_ = 64;  // 64 - log2 of the size
};

class TTextKey1000Obj {
 public:
  explicit TTextKey1000Obj(int32_t Key1000_in) : FKey1000(Key1000_in) {}
  void AddText(int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
               TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO);
  // The subkey's object, created (with its key) when absent; PrevKeyO and PrevSubKeyO become
  // its key and it.
  TTextSubKeyObj* SubKeyFor(int32_t Key, int32_t SubKey, bool NoFind, TTextKeyObj*& PrevKeyO,
                            TTextSubKeyObj*& PrevSubKeyO);
  TTextSubKeyObj* FindSubKey(int32_t Key, int32_t SubKey) const { return FSubKeyIndex.Find(Key, SubKey); }
  bool FindText(int32_t Key, int32_t SubKey, int32_t Plural, std::string& Text) const;
  int DeleteText(int32_t Key, int32_t SubKey, int32_t Plural);
  void ForEachText(int32_t GroupKey, const Text_Procedure& TextProc, void* Data, bool& Abbruch) const;
  int GetFirstText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  int GetNextText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  void ResetListing();

  int32_t FKey1000;
  TextNumberList<TTextKeyObj> FKeyList;
  TextSubKeyIndex FSubKeyIndex;  // every subkey of FKeyList's keys
  TTextKeyObj* FListedTextKeyObj = nullptr;
  int FListedTextKeyIdx = -1;
};

class TDBTextCache;

// Key minus key mod 1000 (4123 -> 4000, -1 -> 0).
inline int32_t TextKey1000Of(int32_t key) { return key - key % 1000; }

// Every non-empty text of one group or of a whole cache by its folded form (os::FoldCase), for
// the case-blind reverse lookup. The folded forms are not stored: a slot keeps the hash of one
// and the chain of the places whose texts fold to it, and a candidate is compared by folding its
// stored text while reading it. Adding a text folds it once and allocates nothing of its own
// (the arrays grow by doubling). Not thread-safe.
class FoldedTextIndex {
 public:
  struct Place {
    int32_t group = 0, key = 0, subkey = 0, plural = 0;
  };
  // Built: from BeginBuild on, Add and Remove keep the index up to date; before, they do nothing
  // (an index is built when it is first asked, not while texts are loaded).
  bool Built() const { return built_; }
  // Empties the index and starts building it: the texts added until Settle wait in their order
  // and are then placed at once, in the order of their slots, so that the slots are written one
  // after the other, not at random.
  void BeginBuild();
  void Settle();
  // The text (not empty) of the subkey's singular (plural 0) or plural (1), stored in sub.
  void Add(int32_t group, int32_t key, const TTextSubKeyObj* sub, int32_t plural, std::string_view text);
  // Drops the place; text is what it holds (still stored in sub, not empty).
  void Remove(const TTextSubKeyObj* sub, int32_t plural, std::string_view text);
  // Empties the index; it is no longer built.
  void Clear();
  // Of the places whose texts equal `text` without regard to case (exactly with case_sens), the
  // first in list order (group, thousand-block, key and subkey by their decimal texts, then the
  // singular); only the places of *group when given.
  bool Find(std::string_view text, bool case_sens, const int32_t* group, Place& found) const;

 private:
  struct Entry {
    const TTextSubKeyObj* sub;
    int32_t group, key;
    uint32_t next;  // 1 + index of the chain's next entry (0 ends it); the top bit is the plural
    uint32_t hash;  // of the folded text
  };
  struct Slot {
    uint32_t hash;  // low bits of the folded text's hash; the position follows from them
    uint32_t head;  // 1 + index of the chain's first entry; 0 for a free slot
  };
  static constexpr uint32_t kPluralBit = 0x80000000u;
  static const std::string& TextOf(const Entry& e);
  // Position of the slot of the key's folded text, or of the free slot where it belongs.
  template <class Key>
  size_t SlotOf(const Key& key) const;
  void Grow(size_t size);  // to this many slots, a power of two
  void PlaceHeld();
  void PlaceEntry(uint32_t at);  // the entry at this index into its slot's chain
  void EraseSlot(size_t i);

  std::vector<Slot> slots_;  // a power of two in size, linear probing
  std::vector<Entry> entries_;
  uint32_t free_ = 0;  // 1 + index of the first unused entry, chained through next
  size_t used_slots_ = 0;
  size_t placed_ = 0;  // entries from here on wait to be placed
  bool holding_ = false;
  bool built_ = false;
};

class TTextGroupObj {
 public:
  explicit TTextGroupObj(int32_t Group) : FGroupKey(Group) {}
  // NoFind: rows arrive ordered, so the previous objects of equal number are reused.
  void AddText(int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
               TTextKey1000Obj*& PrevKey1000O, TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO);
  bool FindText(int32_t Key, int32_t SubKey, int32_t Plural, std::string& Text) const;
  int GetFirstText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  int GetNextText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  // Reverse lookup: of the texts equal to Text_in (without regard to case unless CaseSens) the
  // first in list order; an empty text finds nothing.
  bool FindTextKeys(const std::string& Text_in, int32_t& TxtGroup, int32_t& TxtKey, int32_t& TxtSubKey,
                    int32_t& TxtPlural, bool CaseSens) const;
  int DeleteText(int32_t Key, int32_t SubKey, int32_t Plural);
  void ForEachText(const Text_Procedure& TextProc, void* Data, bool& Abbruch) const;
  void ResetListing();
  // The group's texts go to the folded-text index of the cache holding it instead of an index of
  // the group's own; called before the first text is added.
  void IndexInto(FoldedTextIndex& index, const TDBTextCache& cache) {
    FIndex = &index;
    FCache = &cache;
  }
  // Adds every text of the group (not the empty ones) to the index.
  void AddTextsTo(FoldedTextIndex& index) const;

  int32_t FGroupKey;
  TextNumberList<TTextKey1000Obj> FKey1000List;
  TTextKey1000Obj* FListedTextKey1000Obj = nullptr;
  int FListedTextKey1000Idx = -1;

 private:
  // The index of the group's texts, built on first use.
  const FoldedTextIndex& BuiltIndex() const;
  mutable FoldedTextIndex* FIndex = nullptr;  // FOwnIndex or the cache's, once there
  mutable std::unique_ptr<FoldedTextIndex> FOwnIndex;
  const TDBTextCache* FCache = nullptr;  // the cache holding the group, if any
};

// One row of a language table, as the cache is filled from it.
struct TextRow {
  int32_t group = 0;
  int32_t key = 0;
  int32_t subkey = 0;
  std::string singular;
  std::string plural;
};

// 1980-01-01 00:00:00 as a date-time (days since 1899-12-30).
inline constexpr double kTextCacheInitialStamp = 29221.0;

// All texts of one language. Not thread-safe; the module uses it from one thread.
class TDBTextCache {
 public:
  TDBTextCache(int32_t Lang, std::string TableName)
      : FLanguage(Lang), FTableName(std::move(TableName)) {}

  void Clear();
  // Replaces the content by the rows (ordered by group, key, subkey is fastest); the singular is
  // always stored, the plural only when not empty. Marks the cache complete.
  void FillAllTexts(const std::vector<TextRow>& rows);
  void AddText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text,
               bool NoFind, TTextGroupObj*& PrevGroupO, TTextKey1000Obj*& PrevKey1000O,
               TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO);
  // Convenience form without the ordered-append state.
  void AddText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text);
  // True when found; for group 2 a missing text is looked up once more under its substitute.
  bool FindText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, std::string& Text) const;
  // 0 while a text is delivered, -1 at the end or when the group does not exist.
  int GetFirstTextOfGroup(int32_t Group, int32_t& Key, int32_t& SubKey, std::string& SiText,
                          std::string& PlText);
  int GetNextTextOfGroup(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  bool FindTextKeys(const std::string& Text_in, int32_t& TxtGroup, int32_t& TxtKey, int32_t& TxtSubKey,
                    int32_t& TxtPlural, bool CaseSens) const;
  // 0 deleted (both texts of the subkey), 1 not found.
  int DeleteText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural);
  void ForEachText(const Text_Procedure& TextProc, void* Data, bool& Abbruch) const;

  int32_t FLanguage;
  std::string FTableName;
  bool FIncomplete = false;
  double FActualized = kTextCacheInitialStamp;

  TextNumberList<TTextGroupObj> FGroupList;
  TTextGroupObj* FListedGroupObj = nullptr;

  // Builds the folded-text index of the reverse lookup, when not built since the last fill or Clear.
  void BuildFoldedTexts() const;

 private:
  mutable FoldedTextIndex FFoldedTexts;  // of every group; built by the first reverse lookup
};

}  // namespace lorvik
