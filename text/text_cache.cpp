// The four-level text tree of one language: storing, finding, enumerating, reverse lookup.
#include "text/text_cache.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/os/text_case.h"
#include "text/iso_stamp.h"

namespace lorvik {

std::string LowerTextForCompare(const std::string& text) {
  return os::FoldCase(text);
}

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

bool TTextKeyObj::AddText(int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
                          TTextSubKeyObj*& PrevSubKeyO) {
  TTextSubKeyObj* sub;
  bool created = false;
  if (NoFind && PrevSubKeyO && PrevSubKeyO->FSubKey == SubKey) {
    sub = PrevSubKeyO;
  } else {
    sub = FSubKeyList.FindOrAdd(SubKey, created);
    PrevSubKeyO = sub;
  }
  sub->AddText(Plural, Text);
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
  const int64_t id = Id(key, subkey);
  // Ordered fills append.
  const size_t i = entries_.empty() || entries_.back().id < id ? entries_.size() : Pos(id);
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), Entry{id, sub});
  RenewFirsts(i);
}

void TextSubKeyIndex::RenewFirsts(size_t i) {
  firsts_.resize((entries_.size() + kChunk - 1) / kChunk);
  for (size_t chunk = i / kChunk; chunk < firsts_.size(); ++chunk) firsts_[chunk] = entries_[chunk * kChunk].id;
}

void TextSubKeyIndex::Remove(int32_t key, int32_t subkey) {
  const int64_t id = Id(key, subkey);
  const size_t i = Pos(id);
  if (i == entries_.size() || entries_[i].id != id) return;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  RenewFirsts(i);
}

void TTextKey1000Obj::AddText(int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text, bool NoFind,
                              TTextKeyObj*& PrevKeyO, TTextSubKeyObj*& PrevSubKeyO) {
  TTextKeyObj* key;
  if (NoFind && PrevKeyO && PrevKeyO->FKey == Key) {
    key = PrevKeyO;
  } else {
    bool created;
    key = FKeyList.FindOrAdd(Key, created);
    if (key != PrevKeyO) PrevSubKeyO = nullptr;
    PrevKeyO = key;
  }
  if (key->AddText(SubKey, Plural, Text, NoFind, PrevSubKeyO)) FSubKeyIndex.Add(Key, SubKey, PrevSubKeyO);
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

// ---- group ----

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
  const TextPlace place{Key, SubKey, Plural == 0 ? 0 : 1};
  std::string before;
  (void)block->FindText(Key, SubKey, place.plural, before);
  block->AddText(Key, SubKey, Plural, Text, NoFind, PrevKeyO, PrevSubKeyO);
  ReindexText(place, before, Text);
}

void TTextGroupObj::ReindexText(const TextPlace& place, const std::string& before, const std::string& after) {
  if (before == after) return;
  if (!before.empty()) {
    auto it = FFoldedTexts.find(LowerTextForCompare(before));
    if (it != FFoldedTexts.end()) {
      std::erase_if(it->second, [&](const TextPlace& p) {
        return p.key == place.key && p.subkey == place.subkey && p.plural == place.plural;
      });
      if (it->second.empty()) FFoldedTexts.erase(it);
    }
  }
  if (!after.empty()) FFoldedTexts[LowerTextForCompare(after)].push_back(place);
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
  if (Text_in.empty()) return false;
  if (!FindTextKeysLowered(Text_in, LowerTextForCompare(Text_in), TxtKey, TxtSubKey, TxtPlural, CaseSens))
    return false;
  TxtGroup = FGroupKey;
  return true;
}

bool TTextGroupObj::FindTextKeysLowered(const std::string& Text_in, const std::string& folded_in, int32_t& TxtKey,
                                        int32_t& TxtSubKey, int32_t& TxtPlural, bool CaseSens) const {
  const auto it = FFoldedTexts.find(folded_in);
  if (it == FFoldedTexts.end()) return false;
  // Of several places, the first in list order: thousand-block, key and subkey by their decimal
  // texts, the singular before the plural.
  const auto before = [](const TextPlace& a, const TextPlace& b) {
    if (int c = CompareNumberTexts(TextKey1000Of(a.key), TextKey1000Of(b.key))) return c < 0;
    if (int c = CompareNumberTexts(a.key, b.key)) return c < 0;
    if (int c = CompareNumberTexts(a.subkey, b.subkey)) return c < 0;
    return a.plural < b.plural;
  };
  const TextPlace* found = nullptr;
  for (const TextPlace& place : it->second) {
    if (found != nullptr && !before(place, *found)) continue;
    std::string text;
    if (CaseSens && !(FindText(place.key, place.subkey, place.plural, text) && text == Text_in)) continue;
    found = &place;
  }
  if (found == nullptr) return false;
  TxtKey = found->key;
  TxtSubKey = found->subkey;
  TxtPlural = found->plural;
  return true;
}

int TTextGroupObj::DeleteText(int32_t Key, int32_t SubKey, int32_t Plural) {
  TTextKey1000Obj* block = FKey1000List.Find(TextKey1000Of(Key));
  ResetListing();
  if (!block) return 1;
  // The subkey goes with both its texts.
  std::string singular, plural;
  (void)block->FindText(Key, SubKey, 0, singular);
  (void)block->FindText(Key, SubKey, 1, plural);
  const int result = block->DeleteText(Key, SubKey, Plural);
  if (result == 0) {
    ReindexText({Key, SubKey, 0}, singular, std::string());
    ReindexText({Key, SubKey, 1}, plural, std::string());
  }
  return result;
}

void TTextGroupObj::ForEachText(const Text_Procedure& TextProc, void* Data, bool& Abbruch) const {
  for (int i = 0; i < FKey1000List.Count() && !Abbruch; ++i)
    FKey1000List.At(i)->ForEachText(FGroupKey, TextProc, Data, Abbruch);
}

// ---- cache ----

void TDBTextCache::Clear() {
  FGroupList.Clear();
  FGroupsOfText.clear();
  FListedGroupObj = nullptr;
}

void TDBTextCache::FillAllTexts(const std::vector<TextRow>& rows) {
  Clear();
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
  std::string before;
  (void)group->FindText(Key, SubKey, Plural == 0 ? 0 : 1, before);
  group->AddText(Key, SubKey, Plural, Text, NoFind, PrevKey1000O, PrevKeyO, PrevSubKeyO);
  if (before != Text) {
    NoteGroupOfText(*group, before);
    NoteGroupOfText(*group, Text);
  }
}

void TDBTextCache::NoteGroupOfText(const TTextGroupObj& group, const std::string& text) {
  if (text.empty()) return;
  const std::string folded = LowerTextForCompare(text);
  const bool holds = group.HoldsFolded(folded);
  auto it = FGroupsOfText.find(folded);
  if (it == FGroupsOfText.end()) {
    if (holds) FGroupsOfText[folded].push_back(group.FGroupKey);
    return;
  }
  // Kept in list order (by the decimal texts of the numbers), as the lookup asks them.
  std::vector<int32_t>& groups = it->second;
  const auto at = std::find(groups.begin(), groups.end(), group.FGroupKey);
  if (holds && at == groups.end())
    groups.insert(std::lower_bound(groups.begin(), groups.end(), group.FGroupKey,
                                   [](int32_t a, int32_t b) { return CompareNumberTexts(a, b) < 0; }),
                  group.FGroupKey);
  if (!holds && at != groups.end()) groups.erase(at);
  if (groups.empty()) FGroupsOfText.erase(it);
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
  const std::string folded = LowerTextForCompare(Text_in);  // once for every group
  const auto it = FGroupsOfText.find(folded);
  if (it == FGroupsOfText.end()) return false;
  for (int32_t number : it->second) {
    const TTextGroupObj* group = FGroupList.Find(number);
    if (group != nullptr && group->FindTextKeysLowered(Text_in, folded, TxtKey, TxtSubKey, TxtPlural, CaseSens)) {
      TxtGroup = number;
      return true;
    }
  }
  return false;
}

int TDBTextCache::DeleteText(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural) {
  TTextGroupObj* group = FGroupList.Find(Group);
  if (!group) return 1;
  std::string singular, plural;
  (void)group->FindText(Key, SubKey, 0, singular);
  (void)group->FindText(Key, SubKey, 1, plural);
  const int result = group->DeleteText(Key, SubKey, Plural);
  NoteGroupOfText(*group, singular);
  NoteGroupOfText(*group, plural);
  return result;
}

void TDBTextCache::ForEachText(const Text_Procedure& TextProc, void* Data, bool& Abbruch) const {
  for (int i = 0; i < FGroupList.Count() && !Abbruch; ++i) FGroupList.At(i)->ForEachText(TextProc, Data, Abbruch);
}

}  // namespace lorvik
