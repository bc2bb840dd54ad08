// Requirement tables of the gauge-capability settings, each stored as one text: limits and
// correction factors for small tolerances per relative unit, and the attributive pass/fail plans
// per characteristic class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lorvik {

struct gc_smal_tol_rec_t {
  int32_t SI_gruppe = 0;
  std::string rel_Einheit;  // the search key
  double Grenzwert = 0;
  std::string cap_info;
  double gm_korr_faktor = 0;
};

struct gc_pass_fail_rec_t {
  int32_t mm_klasse = 0;  // the search key
  int32_t n1 = 0, a1 = 0, r1 = 0, n2 = 0, a2 = 0, r2 = 0;
};

// The list part both tables share; it owns its items.
template <class Rec>
class TgcRequirementList {
 public:
  virtual ~TgcRequirementList() = default;

  // Releases every item and empties the list.
  void ClearList() { items_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  Rec* operator[](int32_t i) const { return items_.at(static_cast<std::size_t>(i)).get(); }
  // nullptr for an empty list.
  Rec* GetFirst() const { return items_.empty() ? nullptr : items_.front().get(); }
  Rec* GetLast() const { return items_.empty() ? nullptr : items_.back().get(); }
  // The item after PFeldInfo; nullptr for nullptr or the last item; the first item for one that is
  // not in the list. IncludeSubdivisions has no effect.
  Rec* GetNext(const Rec* PFeldInfo, bool IncludeSubdivisions = false) const {
    (void)IncludeSubdivisions;
    if (PFeldInfo == nullptr) return nullptr;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == PFeldInfo) return i + 1 < items_.size() ? items_[i + 1].get() : nullptr;
    return GetFirst();
  }
  const std::string& GetDefaultConfigStr() const { return fDefaultConfigStr; }
  void EmptyHook() {}

 protected:
  explicit TgcRequirementList(std::string aDefaultConfigStr) : fDefaultConfigStr(std::move(aDefaultConfigStr)) {}
  int32_t Append(std::unique_ptr<Rec> item) {
    if (!item) return -1;
    items_.push_back(std::move(item));
    return Count() - 1;
  }
  // 1 without destination; otherwise the destination holds copies of every item, in order.
  template <class List>
  static int32_t CopyItems(const List& from, List* DestList) {
    if (DestList == nullptr) return 1;
    DestList->ClearList();
    for (const auto& item : from.items_) DestList->items_.push_back(std::make_unique<Rec>(*item));
    return 0;
  }

  std::string fDefaultConfigStr;
  std::vector<std::unique_ptr<Rec>> items_;
};

// Text form: "(SI_gruppe,rel_Einheit,Grenzwert,cap_info,gm_korr_faktor)" per item, numbers with
// "." as separator; the texts are written as they are, so a "," or ")" in them does not read back.
class Tgc_smal_tol_List : public TgcRequirementList<gc_smal_tol_rec_t> {
 public:
  // Loads aDefaultConfigStr.
  explicit Tgc_smal_tol_List(const std::string& aDefaultConfigStr);

  static std::unique_ptr<gc_smal_tol_rec_t> CreateKFeldInfo(int32_t SI_gruppe, const std::string& rel_Einheit,
                                                            double Grenzwert, const std::string& cap_info,
                                                            double gm_korr_faktor);
  // The new item's index.
  int32_t AddKFeldInfo(int32_t SI_gruppe, const std::string& rel_Einheit, double Grenzwert,
                       const std::string& cap_info, double gm_korr_faktor);
  // The first item whose rel_Einheit equals the key by simple case folding; -1 if none.
  int32_t FindIndex(const std::string& key) const;
  bool IsInList(const std::string& key) const { return FindIndex(key) >= 0; }
  std::string FelderListeToString() const;
  // Replaces the items by those of the text (the default text for an empty one); items whose
  // numbers do not convert are skipped; returns 0.
  int32_t StringToFelderliste(const std::string& configStr);
  int32_t CopyList(Tgc_smal_tol_List* DestList) const { return CopyItems(*this, DestList); }
};

// Text form: "(mm_klasse,n1,a1,r1,n2,a2,r2)" per item, all decimal integers.
class Tgc_pass_fail_List : public TgcRequirementList<gc_pass_fail_rec_t> {
 public:
  explicit Tgc_pass_fail_List(const std::string& aDefaultConfigStr);

  static std::unique_ptr<gc_pass_fail_rec_t> CreateKFeldInfo(int32_t mm_klasse, int32_t n1, int32_t a1,
                                                             int32_t r1, int32_t n2, int32_t a2, int32_t r2);
  int32_t AddKFeldInfo(int32_t mm_klasse, int32_t n1, int32_t a1, int32_t r1, int32_t n2, int32_t a2,
                       int32_t r2);
  int32_t FindIndex(int32_t key) const;
  bool IsInList(int32_t key) const { return FindIndex(key) >= 0; }
  std::string FelderListeToString() const;
  int32_t StringToFelderliste(const std::string& configStr);
  int32_t CopyList(Tgc_pass_fail_List* DestList) const { return CopyItems(*this, DestList); }
};

}  // namespace lorvik
