// The four-level text tree of one language: storing, finding, enumerating, reverse lookup.
#include "text/text_cache.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/os/text_case.h"
#include "text/iso_stamp.h"

namespace lorvik {

namespace {

// Empties slot i of a table with linear probing and without tombstones: the later slots of its
// run move back to where their search finds them.
template <class Slot, class IsFree, class HomeOf>
void EraseProbedSlot(std::vector<Slot>& slots, size_t i, IsFree is_free, HomeOf home_of) {
  const size_t mask = slots.size() - 1;
  for (size_t j = (i + 1) & mask; !is_free(slots[j]); j = (j + 1) & mask) {
    const size_t home = home_of(slots[j]);
    // The slot stays when its home lies cyclically after i, up to j.
    if (i <= j ? (home > i && home <= j) : (home > i || home <= j)) continue;
    slots[i] = slots[j];
    i = j;
  }
  slots[i] = Slot{};
}

}  // namespace

int CompareNumberTexts(int32_t a, int32_t b) {
  char ta[12], tb[12];
  const char* ea = std::to_chars(ta, ta + sizeof ta, a).ptr;
  const char* eb = std::to_chars(tb, tb + sizeof tb, b).ptr;
  return std::string_view(ta, static_cast<size_t>(ea - ta)).compare(std::string_view(tb, static_cast<size_t>(eb - tb)));
}

// ---- subkey ----

void TTextSubKeyObj::AddText(int32_t Plural, const std::string& Text) {
  if (Plural == 0) {
    FSingular = Text;
    FSingularB = true;
  } else {
    FPlural = Text;
    FPluralB = true;
  }
}

bool TTextSubKeyObj::FindText(int32_t Plural, std::string& Text) const {
  Text = Plural == 0 ? FSingular : FPlural;
  return FSingularB || FPluralB;
}

void TTextSubKeyObj::ForEachText(int32_t GroupKey, int32_t TextKey, const Text_Procedure& TextProc, void* Data,
                                 bool& Abbruch) const {
  TextProc(GroupKey, TextKey, FSubKey, FSingular, FPlural, Data, Abbruch);
}

// ---- key ----

TTextSubKeyObj* TTextKeyObj::SubKeyFor(int32_t SubKey, bool NoFind, TTextSubKeyObj*& PrevSubKeyO, bool& created) {
  created = false;
  if (NoFind && PrevSubKeyO && PrevSubKeyO->FSubKey == SubKey) return PrevSubKeyO;
  PrevSubKeyO = FSubKeyList.FindOrAdd(SubKey, created);
  return PrevSubKeyO;
}

bool TTextKeyObj::AddText(int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
                          TTextSubKeyObj*& PrevSubKeyO) {
  bool created;
  SubKeyFor(SubKey, NoFind, PrevSubKeyO, created)->AddText(Plural, Text);
  return created;
}

int TTextKeyObj::DeleteText(int32_t SubKey, int32_t /*Plural*/) {
  ResetListing();
  return FSubKeyList.Remove(SubKey) ? 0 : 1;
}

void TTextKeyObj::ForEachText(int32_t GroupKey, const Text_Procedure& TextProc, void* Data, bool& Abbruch) const {
  for (int i = 0; i < FSubKeyList.Count() && !Abbruch; ++i)
    FSubKeyList.At(i)->ForEachText(GroupKey, FKey, TextProc, Data, Abbruch);
}

int TTextKeyObj::GetNextText(int32_t& SubKey, std::string& SiText, std::string& PlText) {
  ++FListedTextSubKeyIdx;
  if (FListedTextSubKeyIdx >= FSubKeyList.Count()) {
    FListedTextSubKeyIdx = -1;
    return -1;
  }
  const TTextSubKeyObj* sub = FSubKeyList.At(FListedTextSubKeyIdx);
  SubKey = sub->FSubKey;
  SiText = sub->FSingularB ? sub->FSingular : std::string();
  PlText = sub->FPluralB ? sub->FPlural : std::string();
  return 0;
}

// ---- thousand-block ----

void TextSubKeyIndex::Add(int32_t key, int32_t subkey, TTextSubKeyObj* sub) {
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  const uint64_t id = Id(key, subkey);
  const size_t mask = slots_.size() - 1;
  size_t i = Home(id);
  while (slots_[i].sub != nullptr && slots_[i].id != id) i = (i + 1) & mask;
  if (slots_[i].sub == nullptr) ++used_;
  slots_[i] = Slot{id, sub};
}

void TextSubKeyIndex::Grow() {
  std::vector<Slot> old(slots_.empty() ? 8 : slots_.size() * 2);
  old.swap(slots_);
  shift_ = 64 - std::countr_zero(slots_.size());
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.sub == nullptr) continue;
    size_t i = Home(s.id);
    while (slots_[i].sub != nullptr) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void TextSubKeyIndex::Remove(int32_t key, int32_t subkey) {
  if (used_ == 0) return;
  const uint64_t id = Id(key, subkey);
  const size_t mask = slots_.size() - 1;
  size_t i = Home(id);
  while (slots_[i].sub != nullptr && slots_[i].id != id) i = (i + 1) & mask;
  if (slots_[i].sub == nullptr) return;
  EraseProbedSlot(
      slots_, i, [](const Slot& s) { return s.sub == nullptr; }, [this](const Slot& s) { return Home(s.id); });
  --used_;
}

TTextSubKeyObj* TTextKey1000Obj::SubKeyFor(int32_t Key, int32_t SubKey, bool NoFind, TTextKeyObj*& PrevKeyO,
                                           TTextSubKeyObj*& PrevSubKeyO) {
  TTextKeyObj* key;
  if (NoFind && PrevKeyO && PrevKeyO->FKey == Key) {
    key = PrevKeyO;
  } else {
    bool created;
    key = FKeyList.FindOrAdd(Key, created);
    if (key != PrevKeyO) PrevSubKeyO = nullptr;
    PrevKeyO = key;
  }
  bool created;
  TTextSubKeyObj* sub = key->SubKeyFor(SubKey, NoFind, PrevSubKeyO, created);
  if (created) FSubKeyIndex.Add(Key, SubKey, sub);
  return sub;
}

void TTextKey1000Obj::AddText(int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
                              TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO) {
  SubKeyFor(Key, SubKey, NoFind, PrevKeyO, PrevSubKeyO)->AddText(Plural, Text);
}

bool TTextKey1000Obj::FindText(int32_t Key, int32_t SubKey, int32_t Plural, std::string& Text) const {
  const TTextSubKeyObj* sub = FSubKeyIndex.Find(Key, SubKey);
  return sub && sub->FindText(Plural, Text);
}

int TTextKey1000Obj::DeleteText(int32_t Key, int32_t SubKey, int32_t Plural) {
  TTextKeyObj* key = FKeyList.Find(Key);
  ResetListing();
  if (!key) return 1;
  FSubKeyIndex.Remove(Key, SubKey);
  return key->DeleteText(SubKey, Plural);
}

void TTextKey1000Obj::ForEachText(int32_t GroupKey, const Text_Procedure& TextProc, void* Data,
                                  bool& Abbruch) const {
  for (int i = 0; i < FKeyList.Count() && !Abbruch; ++i) FKeyList.At(i)->ForEachText(GroupKey, TextProc, Data, Abbruch);
}

void TTextKey1000Obj::ResetListing() {
  if (FListedTextKeyObj) FListedTextKeyObj->ResetListing();
  FListedTextKeyObj = nullptr;
  FListedTextKeyIdx = -1;
}

int TTextKey1000Obj::GetFirstText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText) {
  ResetListing();
  return GetNextText(Key, SubKey, SiText, PlText);
}

int TTextKey1000Obj::GetNextText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText) {
  for (;;) {
    if (FListedTextKeyObj && FListedTextKeyObj->GetNextText(SubKey, SiText, PlText) == 0) {
      Key = FListedTextKeyObj->FKey;
      return 0;
    }
    ++FListedTextKeyIdx;
    if (FListedTextKeyIdx >= FKeyList.Count()) {
      FListedTextKeyObj = nullptr;
      FListedTextKeyIdx = -1;
      return -1;
    }
    FListedTextKeyObj = FKeyList.At(FListedTextKeyIdx);
    FListedTextKeyObj->ResetListing();
  }
}

// ---- folded text index ----

namespace {

constexpr uint64_t kBytes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = kBytes * 0x80;

// Eight ASCII bytes with their capitals made small (bit 5 set where a byte lies in 'A'..'Z').
uint64_t AsciiLower8(uint64_t x) {
  const uint64_t from_a = x + kBytes * (0x80 - 'A');      // top bit set from 'A' on
  const uint64_t past_z = x + kBytes * (0x80 - 'Z' - 1);  // top bit set past 'Z'
  return x | (((from_a & ~past_z) & kHighBits) >> 2);
}

// Hash of the bytes, eight at a time (the last ones padded with zeros), each word passed through
// `word` first and mixed in by a multiplication; `seen` gets the bytes or-ed together.
template <class Word>
uint32_t HashWords(std::string_view text, Word word, uint64_t& seen) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  uint64_t h = n * kMul, w;
  seen = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&w, in + i, 8);
    seen |= w;
    h = (h ^ word(w)) * kMul;
    h ^= h >> 32;
  }
  if (i < n) {
    if (n >= 8) {
      std::memcpy(&w, in + n - 8, 8);  // the last eight bytes, of which the first ones were mixed in
      w >>= 8 * (8 - (n - i));
    } else {
      w = 0;
      for (size_t k = 0; k < n; ++k) w |= static_cast<uint64_t>(in[k]) << (8 * k);
    }
    seen |= w;
    h = (h ^ word(w)) * kMul;
  }
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// os::FoldCaseChar of the two-byte characters (U+0080 to U+07FF), asked once; 0 where a character
// folds to one of three bytes.
const char16_t* TwoByteFolds() {
  static const auto* const folds = [] {
    auto* table = new char16_t[0x800];
    for (char32_t c = 0; c < 0x800; ++c) {
      const char32_t f = os::FoldCaseChar(c);
      table[c] = f < 0x800 ? static_cast<char16_t>(f) : u'\0';
    }
    return table;
  }();
  return folds;
}

// A text's hash by its folded form (os::FoldCase), and that form when a comparison needs it. An
// ASCII text is hashed as its small letters, without building them; the folded form of a short
// text of ASCII and two-byte characters is built in the object itself: an ASCII letter folds by
// os::AsciiLowerChar, a two-byte character by os::FoldCaseChar (asked once for all of them), as
// os::FoldCase folds them.
// Other texts go to os::FoldCase.
class FoldedKey {
 public:
  explicit FoldedKey(std::string_view text) : text_(text) {
    uint64_t seen;
    hash_ = HashWords(text, [](uint64_t w) { return AsciiLower8(w); }, seen);
    if ((seen & kHighBits) == 0) return;
    uint64_t ignored;
    hash_ = HashWords(folded(), [](uint64_t w) { return w; }, ignored);
  }
  // Without the hash: a text to compare only.
  FoldedKey(std::string_view text, std::nullptr_t) : text_(text), hash_(0) {}
  FoldedKey(const FoldedKey&) = delete;
  FoldedKey& operator=(const FoldedKey&) = delete;
  uint32_t hash() const { return hash_; }
  // True when the stored text folds as this one.
  bool Matches(std::string_view stored) const {
    return stored == text_ || FoldedKey(stored, nullptr).folded() == folded();
  }
  std::string_view folded() const {
    if (view_.data() == nullptr) {
      if (text_.size() > kShort || !FoldShort()) {
        long_ = os::FoldCase(text_);
        view_ = long_;
      }
    }
    return view_;
  }

 private:
  static constexpr size_t kShort = 120;

  bool FoldShort() const {
    const char16_t* const two_byte_folds = TwoByteFolds();
    const auto* in = reinterpret_cast<const unsigned char*>(text_.data());
    const size_t n = text_.size();
    size_t i = 0, o = 0;  // o never passes i: no character folds to more bytes here
    while (i < n) {
      // ASCII eight bytes at a time, then one by one up to the next other byte.
      for (uint64_t x; i + 8 <= n; i += 8, o += 8) {
        std::memcpy(&x, in + i, 8);
        if ((x & kHighBits) != 0) break;
        x = AsciiLower8(x);
        std::memcpy(short_ + o, &x, 8);
      }
      while (i < n && in[i] < 0x80) short_[o++] = os::AsciiLowerChar(static_cast<char>(in[i++]));
      if (i == n) break;
      const unsigned char b = in[i];
      // A lead byte of a two-byte character (U+0080 to U+07FF) and its continuation byte.
      if (b < 0xC2 || b > 0xDF || i + 1 >= n || (in[i + 1] & 0xC0u) != 0x80u) return false;
      const char32_t c = two_byte_folds[((b & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu)];
      if (c == 0) {
        return false;  // folds to a longer character: left to os::FoldCase
      } else if (c < 0x80) {
        short_[o++] = static_cast<char>(c);
      } else {
        short_[o++] = static_cast<char>(0xC0 | (c >> 6));
        short_[o++] = static_cast<char>(0x80 | (c & 0x3F));
      }
      i += 2;
    }
    view_ = std::string_view(short_, o);
    return true;
  }

  std::string_view text_;
  uint32_t hash_;
  mutable std::string_view view_;
  mutable std::string long_;
  mutable char short_[kShort];
};

}  // namespace

const std::string& FoldedTextIndex::TextOf(const Entry& e) {
  return e.next & kPluralBit ? e.sub->FPlural : e.sub->FSingular;
}

template <class Key>
size_t FoldedTextIndex::SlotOf(const Key& key) const {
  const size_t mask = slots_.size() - 1;
  const uint32_t hash = key.hash();
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.head == 0 || (s.hash == hash && key.Matches(TextOf(entries_[s.head - 1])))) return i;
  }
}

void FoldedTextIndex::Grow(size_t size) {
  std::vector<Slot> old(size);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.head == 0) continue;
    size_t i = s.hash & mask;
    while (slots_[i].head != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void FoldedTextIndex::Add(int32_t group, int32_t key, const TTextSubKeyObj* sub, int32_t plural,
                          std::string_view text) {
  if (!built_) return;
  const FoldedKey folded(text);
  const uint32_t bit = plural != 0 ? kPluralBit : 0;
  if (holding_) {
    entries_.push_back(Entry{sub, group, key, bit, folded.hash()});
    return;
  }
  PlaceHeld();
  if ((used_slots_ + 1) * 4 > slots_.size() * 3) Grow(slots_.empty() ? 16 : slots_.size() * 2);
  Slot& slot = slots_[SlotOf(folded)];
  if (slot.head == 0) {
    slot.hash = folded.hash();
    ++used_slots_;
  }
  const Entry entry{sub, group, key, slot.head | bit, folded.hash()};
  if (free_ != 0) {
    const uint32_t at = free_ - 1;
    free_ = entries_[at].next;
    entries_[at] = entry;
    slot.head = at + 1;
  } else {
    entries_.push_back(entry);
    slot.head = static_cast<uint32_t>(entries_.size());
    placed_ = entries_.size();
  }
}

void FoldedTextIndex::BeginBuild() {
  Clear();
  built_ = true;
  holding_ = true;
}

void FoldedTextIndex::Settle() {
  PlaceHeld();
  holding_ = false;
  // The entries grew by doubling while they came: a built index holds no more than a quarter spare.
  if (entries_.capacity() > entries_.size() + entries_.size() / 4) entries_.shrink_to_fit();
}

void FoldedTextIndex::PlaceHeld() {
  const size_t first = placed_, n = entries_.size() - first;
  placed_ = entries_.size();
  if (n == 0) return;
  size_t size = slots_.empty() ? 16 : slots_.size();
  while ((used_slots_ + n) * 4 > size * 3) size *= 2;
  if (size > slots_.size()) Grow(size);
  const size_t mask = slots_.size() - 1;
  // Ordered by the top bits of their slot (a counting sort), so that the slots are written in
  // runs; the entries themselves are read in their order.
  constexpr size_t kBuckets = 4096;
  const int shift = std::max(0, std::countr_zero(slots_.size()) - 12);
  std::vector<uint32_t> start(kBuckets + 1, 0);
  for (size_t i = first; i < entries_.size(); ++i) ++start[((entries_[i].hash & mask) >> shift) + 1];
  for (size_t b = 1; b <= kBuckets; ++b) start[b] += start[b - 1];
  std::vector<uint32_t> order(n);
  for (size_t i = first; i < entries_.size(); ++i)
    order[start[(entries_[i].hash & mask) >> shift]++] = static_cast<uint32_t>(i);
  for (uint32_t at : order) PlaceEntry(at);
}

void FoldedTextIndex::PlaceEntry(uint32_t at) {
  Entry& e = entries_[at];
  const size_t mask = slots_.size() - 1;
  for (size_t i = e.hash & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.head == 0) {
      s = Slot{e.hash, at + 1};
      ++used_slots_;
      return;
    }
    if (s.hash == e.hash && FoldedKey(TextOf(e), nullptr).Matches(TextOf(entries_[s.head - 1]))) {
      e.next = (e.next & kPluralBit) | s.head;
      s.head = at + 1;
      return;
    }
  }
}

void FoldedTextIndex::Remove(const TTextSubKeyObj* sub, int32_t plural, std::string_view text) {
  if (!built_) return;
  PlaceHeld();
  if (slots_.empty()) return;
  const FoldedKey folded(text);
  const size_t i = SlotOf(folded);
  if (slots_[i].head == 0) return;
  const uint32_t bit = plural != 0 ? kPluralBit : 0;
  // A link is a slot's head or an entry's next, whose top bit belongs to that entry and stays.
  for (uint32_t* link = &slots_[i].head; (*link & ~kPluralBit) != 0;) {
    const uint32_t at = *link & ~kPluralBit;
    Entry& e = entries_[at - 1];
    if (e.sub == sub && (e.next & kPluralBit) == bit) {
      *link = (*link & kPluralBit) | (e.next & ~kPluralBit);
      e.next = free_;
      e.sub = nullptr;
      free_ = at;
      break;
    }
    link = &e.next;
  }
  if (slots_[i].head == 0) EraseSlot(i);
}

void FoldedTextIndex::EraseSlot(size_t i) {
  const size_t mask = slots_.size() - 1;
  EraseProbedSlot(
      slots_, i, [](const Slot& s) { return s.head == 0; }, [mask](const Slot& s) { return s.hash & mask; });
  --used_slots_;
}

void FoldedTextIndex::Clear() {
  slots_.clear();
  entries_.clear();
  free_ = 0;
  used_slots_ = 0;
  placed_ = 0;
  holding_ = false;
  built_ = false;
}

bool FoldedTextIndex::Find(std::string_view text, bool case_sens, const int32_t* group, Place& found) const {
  if (text.empty() || used_slots_ == 0) return false;
  const FoldedKey folded(text);
  const Slot& slot = slots_[SlotOf(folded)];
  const auto subkey = [](const Entry& e) { return e.sub->FSubKey; };
  // Of several places the first in list order: group, thousand-block, key and subkey by their
  // decimal texts, the singular before the plural.
  const auto before = [&](const Entry& a, const Entry& b) {
    if (int c = CompareNumberTexts(a.group, b.group)) return c < 0;
    if (int c = CompareNumberTexts(TextKey1000Of(a.key), TextKey1000Of(b.key))) return c < 0;
    if (int c = CompareNumberTexts(a.key, b.key)) return c < 0;
    if (int c = CompareNumberTexts(subkey(a), subkey(b))) return c < 0;
    return (a.next & kPluralBit) < (b.next & kPluralBit);
  };
  const Entry* best = nullptr;
  for (uint32_t at = slot.head; at != 0;) {
    const Entry& e = entries_[at - 1];
    at = e.next & ~kPluralBit;
    if (group != nullptr && e.group != *group) continue;
    if (case_sens && TextOf(e) != text) continue;
    if (best == nullptr || before(e, *best)) best = &e;
  }
  if (best == nullptr) return false;
  found = Place{best->group, best->key, subkey(*best), best->next & kPluralBit ? 1 : 0};
  return true;
}

// ---- group ----

const FoldedTextIndex& TTextGroupObj::BuiltIndex() const {
  if (FCache != nullptr) {
    FCache->BuildFoldedTexts();
    return *FIndex;
  }
  if (FOwnIndex == nullptr) FOwnIndex = std::make_unique<FoldedTextIndex>();
  if (!FOwnIndex->Built()) {
    FOwnIndex->BeginBuild();
    AddTextsTo(*FOwnIndex);
    FOwnIndex->Settle();
  }
  FIndex = FOwnIndex.get();
  return *FIndex;
}

void TTextGroupObj::AddTextsTo(FoldedTextIndex& index) const {
  // In numeric order, as the objects mostly lie in memory.
  FKey1000List.ForEachNumeric([&](const TTextKey1000Obj& block) {
    block.FKeyList.ForEachNumeric([&](const TTextKeyObj& key) {
      key.FSubKeyList.ForEachNumeric([&](const TTextSubKeyObj& sub) {
        if (!sub.FSingular.empty()) index.Add(FGroupKey, key.FKey, &sub, 0, sub.FSingular);
        if (!sub.FPlural.empty()) index.Add(FGroupKey, key.FKey, &sub, 1, sub.FPlural);
      });
    });
  });
}

void TTextGroupObj::AddText(int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
                            TTextKey1000Obj*& PrevKey1000O, TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO) {
  const int32_t block_no = TextKey1000Of(Key);
  TTextKey1000Obj* block;
  if (NoFind && PrevKey1000O && PrevKey1000O->FKey1000 == block_no) {
    block = PrevKey1000O;
  } else {
    bool created;
    block = FKey1000List.FindOrAdd(block_no, created);
    if (block != PrevKey1000O) {
      PrevKeyO = nullptr;
      PrevSubKeyO = nullptr;
    }
    PrevKey1000O = block;
  }
  TTextSubKeyObj* sub = block->SubKeyFor(Key, SubKey, NoFind, PrevKeyO, PrevSubKeyO);
  const int32_t plural = Plural == 0 ? 0 : 1;
  const std::string& before = plural == 0 ? sub->FSingular : sub->FPlural;
  if (before == Text) {
    sub->AddText(Plural, Text);  // marks the text as stored
    return;
  }
  // An index not built yet takes nothing here: it reads the texts when it is built.
  if (FIndex != nullptr && !before.empty()) FIndex->Remove(sub, plural, before);
  sub->AddText(Plural, Text);
  if (FIndex != nullptr && !Text.empty()) FIndex->Add(FGroupKey, Key, sub, plural, Text);
}

bool TTextGroupObj::FindText(int32_t Key, int32_t SubKey, int32_t Plural, std::string& Text) const {
  const TTextKey1000Obj* block = FKey1000List.Find(TextKey1000Of(Key));
  return block && block->FindText(Key, SubKey, Plural, Text);
}

void TTextGroupObj::ResetListing() {
  if (FListedTextKey1000Obj) FListedTextKey1000Obj->ResetListing();
  FListedTextKey1000Obj = nullptr;
  FListedTextKey1000Idx = -1;
}

int TTextGroupObj::GetFirstText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText) {
  ResetListing();
  return GetNextText(Key, SubKey, SiText, PlText);
}

int TTextGroupObj::GetNextText(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText) {
  for (;;) {
    if (FListedTextKey1000Obj && FListedTextKey1000Obj->GetNextText(Key, SubKey, SiText, PlText) == 0) return 0;
    ++FListedTextKey1000Idx;
    if (FListedTextKey1000Idx >= FKey1000List.Count()) {
      FListedTextKey1000Obj = nullptr;
      FListedTextKey1000Idx = -1;
      return -1;
    }
    FListedTextKey1000Obj = FKey1000List.At(FListedTextKey1000Idx);
    FListedTextKey1000Obj->ResetListing();
  }
}

bool TTextGroupObj::FindTextKeys(const std::string& Text_in, int32_t& TxtGroup, int32_t& TxtKey,
                                 int32_t& TxtSubKey, int32_t& TxtPlural, bool CaseSens) const {
  FoldedTextIndex::Place found;
  if (Text_in.empty() || !BuiltIndex().Find(Text_in, CaseSens, &FGroupKey, found)) return false;
  TxtGroup = FGroupKey;
  TxtKey = found.key;
  TxtSubKey = found.subkey;
  TxtPlural = found.plural;
  return true;
}

int TTextGroupObj::DeleteText(int32_t Key, int32_t SubKey, int32_t Plural) {
  TTextKey1000Obj* block = FKey1000List.Find(TextKey1000Of(Key));
  ResetListing();
  if (!block) return 1;
  // The subkey goes with both its texts.
  if (const TTextSubKeyObj* sub = block->FindSubKey(Key, SubKey); sub != nullptr && FIndex != nullptr) {
    if (!sub->FSingular.empty()) FIndex->Remove(sub, 0, sub->FSingular);
    if (!sub->FPlural.empty()) FIndex->Remove(sub, 1, sub->FPlural);
  }
  return block->DeleteText(Key, SubKey, Plural);
}

void TTextGroupObj::ForEachText(const Text_Procedure& TextProc, void* Data, bool& Abbruch) const {
  for (int i = 0; i < FKey1000List.Count() && !Abbruch; ++i)
    FKey1000List.At(i)->ForEachText(FGroupKey, TextProc, Data, Abbruch);
}

// ---- cache ----

void TDBTextCache::Clear() {
  FGroupList.Clear();
  FFoldedTexts.Clear();
  FListedGroupObj = nullptr;
}

void TDBTextCache::FillAllTexts(const std::vector<TextRow>& rows) {
  Clear();  // the folded-text index too: the first reverse lookup builds it from the new texts
  TTextGroupObj* g = nullptr;
  TTextKey1000Obj* b = nullptr;
  TTextKeyObj* k = nullptr;
  TTextSubKeyObj* s = nullptr;
  for (const TextRow& row : rows) {
    AddText(row.group, row.key, row.subkey, 0, row.singular, true, g, b, k, s);
    if (!row.plural.empty()) AddText(row.group, row.key, row.subkey, 1, row.plural, true, g, b, k, s);
  }
  FIncomplete = false;
}

void TDBTextCache::BuildFoldedTexts() const {
  if (FFoldedTexts.Built()) return;
  FFoldedTexts.BeginBuild();
  FGroupList.ForEachNumeric([this](const TTextGroupObj& group) { group.AddTextsTo(FFoldedTexts); });
  FFoldedTexts.Settle();
}

void TDBTextCache::AddText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text,
                           bool NoFind, TTextGroupObj*& PrevGroupO, TTextKey1000Obj*& PrevKey1000O,
                           TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO) {
  if (NoFind && PrevGroupO && Group < PrevGroupO->FGroupKey) NoFind = false;
  TTextGroupObj* group;
  if (NoFind && PrevGroupO && PrevGroupO->FGroupKey == Group) {
    group = PrevGroupO;
  } else {
    bool created;
    group = FGroupList.FindOrAdd(Group, created);
    if (created) group->IndexInto(FFoldedTexts, *this);
    if (group != PrevGroupO) {
      PrevKey1000O = nullptr;
      PrevKeyO = nullptr;
      PrevSubKeyO = nullptr;
    }
    PrevGroupO = group;
  }
  if (Group == 0 && Key == 111 && SubKey == 222 && Plural != 0) {
    double stamp;
    if (TryIso8601ToUtc(Text, stamp)) FActualized = stamp;
  }
  group->AddText(Key, SubKey, Plural, Text, NoFind, PrevKey1000O, PrevKeyO, PrevSubKeyO);
}

void TDBTextCache::AddText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text) {
  TTextGroupObj* g = nullptr;
  TTextKey1000Obj* b = nullptr;
  TTextKeyObj* k = nullptr;
  TTextSubKeyObj* s = nullptr;
  AddText(Group, Key, SubKey, Plural, Text, false, g, b, k, s);
}

bool TDBTextCache::FindText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, std::string& Text) const {
  const TTextGroupObj* group = FGroupList.Find(Group);
  if (!group) return false;
  if (group->FindText(Key, SubKey, Plural, Text)) return true;
  if (Group != 2) return false;
  // Group 2 keeps one text for a family of keys and subkeys; look once more under the substitute.
  if (Key > 4000 && Key < 5000) {
    const int32_t substitute = Key % 100 != 0 ? Key % 100 + 4100 : Key - 1000;
    return group->FindText(substitute, SubKey, Plural, Text);
  }
  if (SubKey == 1) return group->FindText(Key, 0, Plural, Text);
  return false;
}

int TDBTextCache::GetFirstTextOfGroup(int32_t Group, int32_t& Key, int32_t& SubKey, std::string& SiText,
                                      std::string& PlText) {
  FListedGroupObj = FGroupList.Find(Group);
  if (!FListedGroupObj) return -1;
  return FListedGroupObj->GetFirstText(Key, SubKey, SiText, PlText);
}

int TDBTextCache::GetNextTextOfGroup(int32_t& Key, int32_t& SubKey, std::string& SiText, std::string& PlText) {
  if (!FListedGroupObj) return -1;
  return FListedGroupObj->GetNextText(Key, SubKey, SiText, PlText);
}

bool TDBTextCache::FindTextKeys(const std::string& Text_in, int32_t& TxtGroup, int32_t& TxtKey, int32_t& TxtSubKey,
                                int32_t& TxtPlural, bool CaseSens) const {
  if (Text_in.empty()) return false;
  BuildFoldedTexts();
  FoldedTextIndex::Place found;
  if (!FFoldedTexts.Find(Text_in, CaseSens, nullptr, found)) return false;
  TxtGroup = found.group;
  TxtKey = found.key;
  TxtSubKey = found.subkey;
  TxtPlural = found.plural;
  return true;
}

int TDBTextCache::DeleteText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural) {
  TTextGroupObj* group = FGroupList.Find(Group);
  return group ? group->DeleteText(Key, SubKey, Plural) : 1;
}

void TDBTextCache::ForEachText(const Text_Procedure& TextProc, void* Data, bool& Abbruch) const {
  for (int i = 0; i < FGroupList.Count() && !Abbruch; ++i) FGroupList.At(i)->ForEachText(TextProc, Data, Abbruch);
}

}  // namespace lorvik
