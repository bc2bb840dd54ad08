// Required-field filter: text form and parser.
#include "kfields/sollfelder_filter_list.h"

#include "kfields/kfeld_list.h"

namespace lorvik {

// Turns the filter list into a bracketed text and back: FilterListeToString writes the entries
// that exclude something, and StringToFilterListe replaces the list with the items it cuts from a
// text, ReadSet filling the bit sets. Field 2110 with evaluation types 1 and 2 becomes
// "(2110,(1,2,)())". Both directions stop at 110 and 6, so the spare upper bits of the sets stay
// out of the text.
void TSollFelderFilterList::Init() {
  fDefaultConfigStr.clear();
  for (auto& e : list_) e.Init();
}

int TSollFelderFilterList::CopyFilterList(const std::vector<SollFelderFilterRec_t>* Source) {
  if (Source == nullptr) return 32;
  std::vector<SollFelderFilterRec_t> copy = *Source;
  list_ = std::move(copy);
  return 0;
}

std::string TSollFelderFilterList::FilterListeToString() const {
  std::string s;
  for (const auto& e : list_) {
    // An entry that excludes nothing is left out, so it does not survive a round trip through the
    // text.
    if (e.ExcludeGC.none() && e.ExcludeMA.none()) continue;
    s += '(';
    s += std::to_string(e.KFeld) + ",(";
    for (size_t i = 0; i <= 110; ++i)
      if (e.ExcludeGC[i]) s += std::to_string(i) + ",";
    s += ")(";
    for (size_t i = 0; i <= 6; ++i)
      if (e.ExcludeMA[i]) s += std::to_string(i) + ",";
    s += "))";
  }
  return s;
}

namespace {
template <size_t N>
void ReadSet(const std::string& group, int32_t max, std::bitset<N>& set) {
  size_t start = 0;
  while (start <= group.size()) {
    size_t comma = group.find(',', start);
    std::string part = group.substr(start, comma == std::string::npos ? std::string::npos
                                                                      : comma - start);
    int32_t n = 0;
    if (ReadRoundedNumber(part, n) && n >= 0 && n <= max) set.set(static_cast<size_t>(n));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}
}  // namespace

int TSollFelderFilterList::StringToFilterListe(const std::string& ConfigStr) {
  list_.clear();
  std::string text = ConfigStr;
  std::string item;
  while (CutBracketItem(text, item)) {
    SollFelderFilterRec_t entry;
    entry.Init();
    size_t comma = item.find(',');
    std::string rest = comma == std::string::npos ? "" : item.substr(comma + 1);
    // An unreadable field number drops this item alone; the following ones are still read.
    if (!ReadRoundedNumber(item.substr(0, comma), entry.KFeld)) continue;
    std::string group;
    if (CutBracketItem(rest, group)) ReadSet(group, 110, entry.ExcludeGC);
    if (CutBracketItem(rest, group)) ReadSet(group, 6, entry.ExcludeMA);
    list_.push_back(entry);
  }
  return 0;
}

}  // namespace lorvik
