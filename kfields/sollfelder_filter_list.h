// The filter that exempts required characteristic fields for some evaluation types and
// characteristic kinds, stored as a bracketed text such as "(2110,(1,2,)())".
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace lorvik {

struct SollFelderFilterRec_t {
  int32_t KFeld = 0;
  std::bitset<112> ExcludeGC;  // evaluation types 0..110
  std::bitset<8> ExcludeMA;    // characteristic kinds 0..6
  void Init() { *this = SollFelderFilterRec_t{}; }
  void Copy(SollFelderFilterRec_t* dest) const {
    if (dest != nullptr) *dest = *this;
  }
};

class TSollFelderFilterList {
 public:
  const std::vector<SollFelderFilterRec_t>& SollFelderFilterList() const { return list_; }
  const std::string& DefaultConfigStr() const { return fDefaultConfigStr; }
  void ClearList() { list_.clear(); }
  void Init();  // empties the default text and resets every entry in place
  int CopyFilterList(const std::vector<SollFelderFilterRec_t>* Source);  // 32 for nil, else 0
  std::string FilterListeToString() const;
  int StringToFilterListe(const std::string& ConfigStr);  // 0

 private:
  std::vector<SollFelderFilterRec_t> list_;
  std::string fDefaultConfigStr;
};

}  // namespace lorvik
