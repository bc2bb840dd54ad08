// Counting string lists, pair containers, menu texts, additional-data rules and display order.
#include "core/counting_list.h"

#include <algorithm>

#include "platform/os/text_case.h"

namespace lorvik {

int TDuplCountStringList::Find(const std::string& S, bool& found) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), S, [](const auto& item, const auto& s) {
    return os::CompareNoCase(item.first, s) < 0;
  });
  found = it != items_.end() && os::EqualsNoCase(it->first, S);
  return static_cast<int>(it - items_.begin());
}

int TDuplCountStringList::IndexOf(const std::string& S) const {
  bool found = false;
  int i = Find(S, found);
  return found ? i : -1;
}

int TDuplCountStringList::Add(const std::string& S) {
  bool found = false;
  int i = Find(S, found);
  if (!found) items_.insert(items_.begin() + i, {S, std::nullopt});
  auto& counter = items_[i].second;
  counter = counter.value_or(0) + 1;
  return i;
}

int TDuplCountStringList::AddObject(const std::string& S, const void* AObject) {
  if (AObject != nullptr) return -1;
  bool found = false;
  int i = Find(S, found);
  if (!found) items_.insert(items_.begin() + i, {S, std::nullopt});
  return i;
}

void TDuplCountStringList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  items_.erase(items_.begin() + Index);
}

void TDuplCountStringList::Clear() {
  items_.clear();
  FOverflow = false;
}

void TDuplCountStringList::Take(const TDuplCountStringList& source, int sourceIndex) {
  if (sourceIndex < 0 || sourceIndex >= source.Count()) return;
  const auto& src = source.items_[sourceIndex];
  int i = AddObject(src.first, nullptr);
  auto& counter = items_[i].second;
  counter = counter.value_or(0) + src.second.value_or(0);
}

int TDuplCountStringList::GetItemCount(int Index) const {
  if (Index < 0 || Index >= Count()) return 0;
  return items_[Index].second.value_or(0);
}

bool TDuplCountStringList::HasCounter(int Index) const {
  return Index >= 0 && Index < Count() && items_[Index].second.has_value();
}

bool TDuplCountStringListKombiContainer::find_pair(const TKombiList& list,
                                                   const std::string& Value_1,
                                                   const std::string& Value_2, int& index) {
  index = -1;
  if (Value_1 == "0") return false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Feld1 == Value_1 && list[i].Feld2 == Value_2) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

int TDuplCountStringListKombiContainer::set_length(TKombiList& list, int laenge) {
  list.resize(static_cast<size_t>(std::max(laenge + 1, 0)));
  return 0;
}

void TDuplCountStringListKombiContainer::set_value(TKombiList& list, int index, int pair_nr,
                                                   const std::string& value) {
  auto& pair = list.at(index);
  (pair_nr == 1 ? pair.Feld1 : pair.Feld2) = value;
}

void TDuplCountStringListKombiContainer::write_record(TKombiList& list, int index,
                                                      int32_t /*Anzahl*/, int32_t Datum_Anf,
                                                      int32_t Datum_End) {
  auto& r = list.at(index).Feldrecord;
  ++r.Anzahl;
  r.Datum_Anf = Datum_Anf;
  r.Datum_End = Datum_End;
}

void TDuplCountStringListKombiContainer::init_record(TKombiList& list, int index) {
  list.at(index).Feldrecord = Kombi_Zusatzdaten_rec_t{};
}

void TDuplCountStringListKombiContainer::inc_record(TKombiList& list, int index, int32_t Datum) {
  auto& r = list.at(index).Feldrecord;
  ++r.Anzahl;
  if (Datum < r.Datum_Anf) r.Datum_Anf = Datum;
  if (Datum > r.Datum_End) r.Datum_End = Datum;
}

void TDuplCountStringListKombiContainer::clear() {
  KombiList1.clear();
  KombiList2.clear();
  KombiList3.clear();
  Feld_11 = Feld_12 = Feld_21 = Feld_22 = Feld_31 = Feld_32 = 0;
}

void TAdditionalMenuTextList::CreateEntry(const std::string& AText, int32_t AGrafikKey,
                                          int32_t AGrafikSubKey, int32_t ALanguageKey) {
  AdditionalMenuText_rec_t rec;
  int i = GetEntry(AGrafikKey, AGrafikSubKey, ALanguageKey, rec);
  if (i >= 0) {
    items_[i].first = AText;
    return;
  }
  items_.push_back({AText, {AGrafikKey, AGrafikSubKey, ALanguageKey}});
}

int TAdditionalMenuTextList::GetEntry(int32_t AGrafikKey, int32_t AGrafikSubKey,
                                      int32_t ALanguageKey, AdditionalMenuText_rec_t& rec) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto& r = items_[i].second;
    if (r.GrafikKey == AGrafikKey && r.GrafikSubKey == AGrafikSubKey &&
        r.Language == ALanguageKey) {
      rec = r;
      return static_cast<int>(i);
    }
  }
  return -1;
}

int InitAutoZusatzdatenRegelRec(Auto_Zusatzdaten_regel_rec_t* rule) {
  if (rule == nullptr) return 32;
  *rule = Auto_Zusatzdaten_regel_rec_t{};
  rule->WhatToDoWithZD = wwzNothing;
  rule->Increment = 1;
  return 0;
}

int NewAutoZusatzdatenRegelRec(PAuto_Zusatzdaten_regel_rec& rule) {
  rule = std::make_unique<Auto_Zusatzdaten_regel_rec_t>();
  return InitAutoZusatzdatenRegelRec(rule.get());
}

int DisposeAutoZusatzdatenRegelRec(PAuto_Zusatzdaten_regel_rec& rule) {
  if (!rule) return 32;
  rule.reset();
  return 0;
}

int CopyAutoZusatzdatenRegelRec(const Auto_Zusatzdaten_regel_rec_t* source,
                                Auto_Zusatzdaten_regel_rec_t* dest) {
  if (source == nullptr || dest == nullptr) return 32;
  *dest = *source;
  return 0;
}

void TKFeldAutoZusatzdatenRegelList::Clear() {
  while (!rules_.empty()) rules_.pop_back();
}

int TKFeldAutoZusatzdatenRegelList::CopyList(TKFeldAutoZusatzdatenRegelList* DestList,
                                             bool Append) const {
  if (DestList == nullptr) return 32;
  if (DestList == this) {
    if (!Append) return 0;
    auto copy = rules_.size();
    for (size_t i = 0; i < copy; ++i)
      DestList->Add(std::make_unique<Auto_Zusatzdaten_regel_rec_t>(*rules_[i]));
    return 0;
  }
  if (!Append) DestList->Clear();
  for (const auto& r : rules_) DestList->Add(std::make_unique<Auto_Zusatzdaten_regel_rec_t>(*r));
  return 0;
}

Auto_Zusatzdaten_regel_rec_t* TKFeldAutoZusatzdatenRegelList::GetWhatToToRec(int32_t KFeld) const {
  for (const auto& r : rules_)
    if (r->KFeld == KFeld) return r.get();
  return nullptr;
}

TVDA5ReihenfolgeList::TVDA5ReihenfolgeList()
    : items_{7445, 7225, 7295, 7760, 7761, 7255, 7769, 7499, 7475,
             7415, 7405, 7766, 7768, 7455, 7465, 7395, 7499} {}

int32_t TVDA5ReihenfolgeList::GetVDA52008ReihenfolgeForDisplay(int32_t kind) const {
  auto it = std::find(items_.begin(), items_.end(), kind);
  return it == items_.end() ? kNotListed : static_cast<int32_t>(it - items_.begin());
}

bool TVDA5ReihenfolgeList::IsForDisplay(int32_t kind) const {
  return GetVDA52008ReihenfolgeForDisplay(kind) < kNotListed;
}

int32_t TVDA5ReihenfolgeList::IndexOfMFA(int32_t kind, int32_t add_owner,
                                         int32_t cms_mode) const {
  if (kind != 7499) {
    auto it = std::find(items_.begin(), items_.end(), kind);
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
  }
  // The kind stands twice: the owner of the component picks its place.
  if (add_owner == 0) {
    if (cms_mode == 0) return -1;
    return static_cast<int32_t>(std::find(items_.begin(), items_.end(), 7499) - items_.begin());
  }
  if (add_owner == 1)
    return static_cast<int32_t>(items_.rend() - std::find(items_.rbegin(), items_.rend(), 7499) -
                                1);
  return -1;
}

int32_t TVDA5ReihenfolgeList::GetVDA52008ReihenfolgeForDisplay(int32_t kind, int32_t add_owner,
                                                               int32_t cms_mode) const {
  int32_t i = IndexOfMFA(kind, add_owner, cms_mode);
  return i < 0 ? kNotListed : i;
}

bool TVDA5ReihenfolgeList::IsForDisplay(int32_t kind, int32_t add_owner, int32_t cms_mode) const {
  return GetVDA52008ReihenfolgeForDisplay(kind, add_owner, cms_mode) < kNotListed;
}

void CreateVDA5ReihenfolgeList(std::unique_ptr<TVDA5ReihenfolgeList>& list) {
  if (!list) list = std::make_unique<TVDA5ReihenfolgeList>();
}

void FreeVDA5ReihenfolgeList(std::unique_ptr<TVDA5ReihenfolgeList>& list) { list.reset(); }

int InitBarcodeCfgRec(BarcodeCfg_rec_t& rec) {
  rec = BarcodeCfg_rec_t{5, true, false, true, 1, 0, 0x1FFFFFFF, true};
  return 0;
}

int InitSavedFilterRec(SavedFilter_rec_t* rec) {
  if (rec == nullptr) return 32;
  *rec = SavedFilter_rec_t{};
  return 0;
}

}  // namespace lorvik
