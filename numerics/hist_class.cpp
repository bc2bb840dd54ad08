// Histogram class sets.
#include "numerics/hist_class.h"

#include <algorithm>
#include <cmath>

#include "numerics/numeric_errors.h"

namespace lorvik {
namespace {

// The number of array entries an import takes; the array size bounds it.
std::size_t ImportCount(int32_t anz, std::size_t array_size) {
  // Also keeps a negative count from turning into a huge size_t in the cast below.
  if (anz <= 0) return 0;
  if (static_cast<std::size_t>(anz) > array_size) throw ERangeError();
  return static_cast<std::size_t>(anz);
}

}  // namespace

int32_t THistClass::GetHaeufMax() const {
  // Entry 0 is no class, so a list of one entry has no class frequency to report.
  if (haeuf.size() < 2) return 0;
  int32_t m = haeuf[1];
  for (int32_t h : haeuf) m = std::max(m, h);
  return m;
}

int32_t THistClass::GetHaeufSum(int32_t ausgabe_sub_punkt) const {
  int32_t sum = 0;
  for (int32_t i = 1; i <= ausgabe_sub_punkt; ++i) {
    // Checked just before each read: with four entries, a request for 4 adds entries 1 to 3 and
    // then throws at i = 4.
    if (static_cast<std::size_t>(i) >= haeuf.size()) throw EArgumentOutOfRangeException();
    // The builtin reports a signed overflow, which would be undefined behaviour with a plain
    // addition.
    if (__builtin_add_overflow(sum, haeuf[static_cast<std::size_t>(i)], &sum)) throw EIntOverflow();
  }
  return sum;
}

int32_t THistClass::FindBinPos(double val) const {
  if (grenze.size() < 2 || std::isnan(val)) return -1;
  int32_t pos = -1;
  // There is no early exit, so a later match replaces an earlier one. A value on a limit belongs
  // to the class below it: with limits 0, 1, 2 the value 1 is in class 1 and 0 is in none.
  for (std::size_t i = 1; i < grenze.size(); ++i)
    if (grenze[i - 1] < val && val <= grenze[i]) pos = static_cast<int32_t>(i);
  return pos;
}

void THistClass::ExportGrenze(double (*klass_grenze)[52]) const {
  // The pointer to the whole array keeps its length in the type, so std::end finds all 52
  // elements.
  std::fill(std::begin(*klass_grenze), std::end(*klass_grenze), 0.0);
  // One less than the array holds, so the last element, index 51, keeps the 0 from the fill.
  const std::size_t n = std::min<std::size_t>(grenze.size(), 51);
  std::copy_n(grenze.begin(), n, *klass_grenze);
}

void THistClass::ExportHaeuf(int32_t (*klass_haeuf)[51]) const {
  std::fill(std::begin(*klass_haeuf), std::end(*klass_haeuf), 0);
  const std::size_t n = std::min<std::size_t>(haeuf.size(), 51);
  std::copy_n(haeuf.begin(), n, *klass_haeuf);
}

void THistClass::ExportGuelt(bool (*klass_guelt)[51]) const {
  std::fill(std::begin(*klass_guelt), std::end(*klass_guelt), true);
  const std::size_t n = std::min<std::size_t>(guelt.size(), 51);
  std::copy_n(guelt.begin(), n, *klass_guelt);
}

void THistClass::ExportKlass_Rec(klass_rec_t* rec) const {
  rec->grenze_un_f_eg = grenze_un_f_eg;
  rec->grenze_ob_f_eg = grenze_ob_f_eg;
  rec->anz_f_eg = anz_f_eg;
  // Taken over as set, not derived from the list lengths. ImportKlass_Rec sizes its lists by it:
  // with anz = 2 and three limits exported, only two come back.
  rec->anz = anz;
  rec->anz_guelt = anz_guelt;
  rec->anz_nleer = anz_nleer;
  rec->modell = modell;
  rec->modell_alternativ = modell_alternativ;
  ExportGrenze(&rec->grenze);
  ExportHaeuf(&rec->haeuf);
  ExportGuelt(&rec->guelt);
}

void THistClass::ImportGrenze(const double (*klass_grenze)[52]) {
  // Reads the member anz, which must be set before the call; zero or less empties the list.
  const std::size_t n = ImportCount(anz, 52);
  grenze.assign(*klass_grenze, *klass_grenze + n);
}

void THistClass::ImportHaeuf(const int32_t (*klass_haeuf)[51]) {
  const std::size_t n = ImportCount(anz, 51);
  haeuf.assign(*klass_haeuf, *klass_haeuf + n);
}

void THistClass::ImportGuelt(const bool (*klass_guelt)[51]) {
  const std::size_t n = ImportCount(anz, 51);
  guelt.assign(*klass_guelt, *klass_guelt + n);
}

void THistClass::ImportKlass_Rec(const klass_rec_t* rec) {
  grenze_un_f_eg = rec->grenze_un_f_eg;
  grenze_ob_f_eg = rec->grenze_ob_f_eg;
  anz_f_eg = rec->anz_f_eg;
  anz = rec->anz;
  anz_guelt = rec->anz_guelt;
  anz_nleer = rec->anz_nleer;
  modell = rec->modell;
  modell_alternativ = rec->modell_alternativ;
  // If anz is 52, the limits still fit but ImportHaeuf throws, with the scalars and limits already
  // replaced.
  ImportGrenze(&rec->grenze);
  ImportHaeuf(&rec->haeuf);
  ImportGuelt(&rec->guelt);
}

void THistClass::Reset() {
  grenze.clear();
  haeuf.clear();
  guelt.clear();
}

void THistClass::Copy(THistClass& tgt) const {
  if (&tgt == this) return;
  tgt.GUID = GUID;
  tgt.grenze_un_f_eg = grenze_un_f_eg;
  tgt.grenze_ob_f_eg = grenze_ob_f_eg;
  tgt.anz_f_eg = anz_f_eg;
  tgt.grenze = grenze;
  tgt.haeuf = haeuf;
  tgt.guelt = guelt;
  tgt.anz = anz;
  tgt.anz_guelt = anz_guelt;
  tgt.anz_nleer = anz_nleer;
  tgt.modell = modell;
  tgt.modell_alternativ = modell_alternativ;
}

// The list keeps ownership; the pointer is valid only while its entry lives. Null entries are
// skipped.
THistClass* THistClassList::GetHistClass(const os::Guid& guid) const {
  THistClass* found = nullptr;
  for (const auto& c : *this)
    if (c && c->GUID == guid) found = c.get();
  return found;
}

}  // namespace lorvik
