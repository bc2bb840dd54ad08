// Gauge-capability requirement lists and their text forms.
#include "numerics/gc_requirement_lists.h"

#include "core/format.h"
#include "core/token_cutters.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

// The text before the next "," (the "," is dropped); an empty text and the rest unchanged when
// there is none.
std::string CutBeforeComma(std::string& rest) {
  const std::size_t p = rest.find(',');
  if (p == std::string::npos) return {};
  std::string part = rest.substr(0, p);
  rest.erase(0, p + 1);
  return part;
}

// The items' texts: the part between "(" and ")" of every item; reading stops at a text without ")".
std::vector<std::string> ItemTexts(std::string text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const std::size_t p = text.find(')');
    if (p == std::string::npos) break;
    items.push_back(p > 0 ? text.substr(1, p - 1) : std::string());
    text.erase(0, p + 1);
  }
  return items;
}

bool ToFloat(const std::string& text, double& value) {
  int error = 0;
  value = static_cast<double>(StrToFloatAnySep(text, error));
  return error == 0;
}

std::string Point(double v) {
  std::string s;
  FloatToStrPoint(FloatFormat::General, -1, -1, v, s);
  return s;
}

}  // namespace

Tgc_smal_tol_List::Tgc_smal_tol_List(const std::string& aDefaultConfigStr)
    : TgcRequirementList(aDefaultConfigStr) {
  StringToFelderliste(aDefaultConfigStr);
}

std::unique_ptr<gc_smal_tol_rec_t> Tgc_smal_tol_List::CreateKFeldInfo(int32_t SI_gruppe,
                                                                      const std::string& rel_Einheit,
                                                                      double Grenzwert,
                                                                      const std::string& cap_info,
                                                                      double gm_korr_faktor) {
  return std::make_unique<gc_smal_tol_rec_t>(
      gc_smal_tol_rec_t{SI_gruppe, rel_Einheit, Grenzwert, cap_info, gm_korr_faktor});
}

int32_t Tgc_smal_tol_List::AddKFeldInfo(int32_t SI_gruppe, const std::string& rel_Einheit, double Grenzwert,
                                        const std::string& cap_info, double gm_korr_faktor) {
  return Append(CreateKFeldInfo(SI_gruppe, rel_Einheit, Grenzwert, cap_info, gm_korr_faktor));
}

int32_t Tgc_smal_tol_List::FindIndex(const std::string& key) const {
  // Units hold any letter ("µm" is "μm"): simple case folding.
  const std::string folded = os::FoldCase(key);
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (os::EqualsFolded(items_[i]->rel_Einheit, folded)) return static_cast<int32_t>(i);
  return -1;
}

std::string Tgc_smal_tol_List::FelderListeToString() const {
  std::string s;
  for (const auto& r : items_) {
    s += '(';
    s += std::to_string(r->SI_gruppe) + "," + r->rel_Einheit + "," + Point(r->Grenzwert) + "," + r->cap_info + "," +
         Point(r->gm_korr_faktor) + ")";
  }
  return s;
}

int32_t Tgc_smal_tol_List::StringToFelderliste(const std::string& configStr) {
  ClearList();
  double factor = 1.0;  // carried to items without a fifth field
  for (std::string rest : ItemTexts(configStr.empty() ? GetDefaultConfigStr() : configStr)) {
    gc_smal_tol_rec_t r;
    bool ok = TryStrToInt(CutBeforeComma(rest), r.SI_gruppe);
    r.rel_Einheit = CutBeforeComma(rest);
    ok = ToFloat(CutBeforeComma(rest), r.Grenzwert) && ok;
    const std::size_t p = rest.find(',');
    if (p == std::string::npos) {
      r.cap_info = rest;
    } else {
      r.cap_info = rest.substr(0, p);
      double f = 0;
      if (ToFloat(rest.substr(p + 1), f))
        factor = f;
      else
        ok = false;
    }
    r.gm_korr_faktor = factor;
    if (ok) items_.push_back(std::make_unique<gc_smal_tol_rec_t>(std::move(r)));
  }
  return 0;
}

Tgc_pass_fail_List::Tgc_pass_fail_List(const std::string& aDefaultConfigStr)
    : TgcRequirementList(aDefaultConfigStr) {
  StringToFelderliste(aDefaultConfigStr);
}

std::unique_ptr<gc_pass_fail_rec_t> Tgc_pass_fail_List::CreateKFeldInfo(int32_t mm_klasse, int32_t n1,
                                                                        int32_t a1, int32_t r1, int32_t n2,
                                                                        int32_t a2, int32_t r2) {
  return std::make_unique<gc_pass_fail_rec_t>(gc_pass_fail_rec_t{mm_klasse, n1, a1, r1, n2, a2, r2});
}

int32_t Tgc_pass_fail_List::AddKFeldInfo(int32_t mm_klasse, int32_t n1, int32_t a1, int32_t r1, int32_t n2,
                                         int32_t a2, int32_t r2) {
  return Append(CreateKFeldInfo(mm_klasse, n1, a1, r1, n2, a2, r2));
}

int32_t Tgc_pass_fail_List::FindIndex(int32_t key) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->mm_klasse == key) return static_cast<int32_t>(i);
  return -1;
}

std::string Tgc_pass_fail_List::FelderListeToString() const {
  std::string s;
  for (const auto& r : items_) {
    s += '(';
    s += std::to_string(r->mm_klasse) + "," + std::to_string(r->n1) + "," + std::to_string(r->a1) + "," +
         std::to_string(r->r1) + "," + std::to_string(r->n2) + "," + std::to_string(r->a2) + "," +
         std::to_string(r->r2) + ")";
  }
  return s;
}

int32_t Tgc_pass_fail_List::StringToFelderliste(const std::string& configStr) {
  ClearList();
  int32_t last_r2 = 0;  // carried to items without a seventh field
  for (std::string rest : ItemTexts(configStr.empty() ? GetDefaultConfigStr() : configStr)) {
    gc_pass_fail_rec_t r;
    bool ok = true;
    for (int32_t* field : {&r.mm_klasse, &r.n1, &r.a1, &r.r1, &r.n2})
      ok = TryStrToInt(CutBeforeComma(rest), *field) && ok;
    const std::size_t p = rest.find(',');
    ok = TryStrToInt(p == std::string::npos ? rest : rest.substr(0, p), r.a2) && ok;
    if (p != std::string::npos) {
      int32_t v = 0;
      if (TryStrToInt(rest.substr(p + 1), v))
        last_r2 = v;
      else
        ok = false;
    }
    r.r2 = last_r2;
    if (ok) items_.push_back(std::make_unique<gc_pass_fail_rec_t>(r));
  }
  return 0;
}

}  // namespace lorvik
