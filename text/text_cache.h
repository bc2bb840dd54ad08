// The texts of one language held in memory as a tree: group, thousand-block of the key, key,
// subkey; each subkey holds a singular and a plural text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lorvik {

// Called for every subkey by ForEachText; set Abbruch to stop the walk.
using Text_Procedure =
    std::function<void(int32_t TextGrp, int32_t TextKey, int32_t SubKey, const std::string& SingText,
                       const std::string& PluText, void* Data, bool& Abbruch)>;

// Children of one level, kept ordered by the decimal text of their numbers ("10" before "2",
// "-1" before "1") so that enumeration follows that order. Owns its children.
template <class T>
class TextNumberList {
 public:
  // Entry of the number, or nullptr.
  T* Find(int32_t number) const {
    auto [pos, found] = Locate(number);
    return found ? entries_[pos].second.get() : nullptr;
  }
  // Entry of the number, created (with T(number)) when absent.
  T* FindOrAdd(int32_t number, bool& created) {
    std::string text = std::to_string(number);
    auto [pos, found] = LocateText(text);
    created = !found;
    if (!found) entries_.emplace(entries_.begin() + pos, std::move(text), std::make_unique<T>(number));
    return entries_[pos].second.get();
  }
  bool Remove(int32_t number) {
    auto [pos, found] = Locate(number);
    if (found) entries_.erase(entries_.begin() + pos);
    return found;
  }
  void Clear() { entries_.clear(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  T* At(int i) const { return entries_[static_cast<size_t>(i)].second.get(); }

 private:
  std::pair<size_t, bool> Locate(int32_t number) const { return LocateText(std::to_string(number)); }
  std::pair<size_t, bool> LocateText(const std::string& text) const {
    size_t lo = 0, hi = entries_.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      int c = entries_[mid].first.compare(text);
      if (c == 0) return {mid, true};
      if (c < 0) lo = mid + 1; else hi = mid;
    }
    return {lo, false};
  }
  std::vector<std::pair<std::string, std::unique_ptr<T>>> entries_;
};

class TTextSubKeyObj {
 public:
  explicit TTextSubKeyObj(int32_t SubKey_in) : FSubKey(SubKey_in) {}
  // Plural 0 stores the singular, any other value the plural.
  void AddText(int32_t Plural, const std::string& Text);
  // True when either text was stored; Text gets the asked one (empty when never stored).
  bool FindText(int32_t Plural, std::string& Text) const;
  bool FindTextKeys(const std::string& Text_in, const std::string& lowered_in, int32_t& TxtSubKey,
                    int32_t& TxtPlural, bool CaseSens) const;
  void ForEachText(int32_t GroupKey, int32_t TextKey, const Text_Procedure& TextProc, void* Data,
                   bool& Abbruch) const;

  int32_t FSubKey;
  std::string FSingular;
  bool FSingularB = false;
  std::string FPlural;
  bool FPluralB = false;
};

class TTextKeyObj {
 public:
  explicit TTextKeyObj(int32_t Key_in) : FKey(Key_in) {}
  void AddText(int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
               TTextSubKeyObj*& PrevSubKeyO);
  bool FindText(int32_t SubKey, int32_t Plural, std::string& Text) const;
  // 0 deleted, 1 not found.
  int DeleteText(int32_t SubKey, int32_t Plural);
  bool FindTextKeys(const std::string& Text_in, const std::string& lowered_in, int32_t& TxtKey,
                    int32_t& TxtSubKey, int32_t& TxtPlural, bool CaseSens) const;
  void ForEachText(int32_t GroupKey, const Text_Procedure& TextProc, void* Data, bool& Abbruch) const;
  // 0 while a subkey is delivered, -1 after the last (the position then starts again).
  int GetNextText(int32_t& SubKey, std::string& SiText, std::string& PlText);
  void ResetListing() { FListedTextSubKeyIdx = -1; }

  int32_t FKey;
  TextNumberList<TTextSubKeyObj> FSubKeyList;
  int FListedTextSubKeyIdx = -1;
};

class TTextKey1000Obj {
 public:
  explicit TTextKey1000Obj(int32_t Key1000_in) : FKey1000(Key1000_in) {}
  void AddText(int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
               TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO);
  bool FindText(int32_t Key, int32_t SubKey, int32_t Plural, std::string& Text) const;
  int DeleteText(int32_t Key, int32_t SubKey, int32_t Plural);
  bool FindTextKeys(const std::string& Text_in, const std::string& lowered_in, int32_t& TxtKey,
                    int32_t& TxtSubKey, int32_t& TxtPlural, bool CaseSens) const;
  void ForEachText(int32_t GroupKey, const Text_Procedure& TextProc, void* Data, bool& Abbruch) const;
  int GetFirstText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  int GetNextText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  void ResetListing();

  int32_t FKey1000;
  TextNumberList<TTextKeyObj> FKeyList;
  TTextKeyObj* FListedTextKeyObj = nullptr;
  int FListedTextKeyIdx = -1;
};

// Key minus key mod 1000 (4123 -> 4000, -1 -> 0).
inline int32_t TextKey1000Of(int32_t key) { return key - key % 1000; }

class TTextGroupObj {
 public:
  explicit TTextGroupObj(int32_t Group) : FGroupKey(Group) {}
  // NoFind: rows arrive ordered, so the previous objects of equal number are reused.
  void AddText(int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
               TTextKey1000Obj*& PrevKey1000O, TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO);
  bool FindText(int32_t Key, int32_t SubKey, int32_t Plural, std::string& Text) const;
  int GetFirstText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  int GetNextText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText);
  // Reverse lookup in list order; an empty text finds nothing.
  bool FindTextKeys(const std::string& Text_in, int32_t& TxtGroup, int32_t& TxtKey, int32_t& TxtSubKey,
                    int32_t& TxtPlural, bool CaseSens) const;
  bool FindTextKeysLowered(const std::string& Text_in, const std::string& lowered_in, int32_t& TxtKey,
                           int32_t& TxtSubKey, int32_t& TxtPlural, bool CaseSens) const;
  int DeleteText(int32_t Key, int32_t SubKey, int32_t Plural);
  void ForEachText(const Text_Procedure& TextProc, void* Data, bool& Abbruch) const;
  void ResetListing();

  int32_t FGroupKey;
  TextNumberList<TTextKey1000Obj> FKey1000List;
  TTextKey1000Obj* FListedTextKey1000Obj = nullptr;
  int FListedTextKey1000Idx = -1;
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
};

// Lower case by the locale-independent Unicode rules, as texts are compared without case.
std::string LowerTextForCompare(const std::string& text);

}  // namespace lorvik
