// Histogram class sets: class limits, frequencies, validity flags and model of one set, their
// conversion to and from the fixed class record of the statistics records, and a list of sets
// found by GUID.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "numerics/stat_records.h"
#include "platform/os/guid.h"

namespace lorvik {

class THistClass {
 public:
  // Empty lists, the empty GUID (or the given one) and zero scalars.
  THistClass() = default;
  explicit THistClass(const os::Guid& GUID_I) : GUID(GUID_I) {}

  os::Guid GUID{};
  double grenze_un_f_eg = 0;
  double grenze_ob_f_eg = 0;
  int32_t anz_f_eg = 0;
  std::vector<double> grenze;   // ascending; class i lies between limit i-1 and limit i
  std::vector<int32_t> haeuf;   // entry 0 is no class
  std::vector<bool> guelt;
  int32_t anz = 0;
  int32_t anz_guelt = 0;
  int32_t anz_nleer = 0;
  int32_t modell = 0;
  int32_t modell_alternativ = 0;

  // 0 for fewer than two frequencies, else the largest one (entry 0 included).
  int32_t GetHaeufMax() const;
  // Sum of the frequencies 1..ausgabe_sub_punkt; 0 for 0 or less. Throws
  // EArgumentOutOfRangeException for an entry beyond the list.
  int32_t GetHaeufSum(int32_t ausgabe_sub_punkt) const;
  // The class i with limit i-1 < val <= limit i (the last match when limits are not ascending);
  // -1 for fewer than two limits, a value outside the range or NaN.
  int32_t FindBinPos(double val) const;

  // Reset the whole record array (limits and frequencies 0, flags true), then copy at most 51
  // entries; list entry i goes to array element i.
  void ExportGrenze(double (*klass_grenze)[52]) const;
  void ExportHaeuf(int32_t (*klass_haeuf)[51]) const;
  void ExportGuelt(bool (*klass_guelt)[51]) const;
  // The eight scalars and the three arrays.
  void ExportKlass_Rec(klass_rec_t* rec) const;
  // Clear the list and take `anz` entries of the array; throws ERangeError when anz is beyond the
  // array (52 limits, 51 frequencies and flags).
  void ImportGrenze(const double (*klass_grenze)[52]);
  void ImportHaeuf(const int32_t (*klass_haeuf)[51]);
  void ImportGuelt(const bool (*klass_guelt)[51]);
  // The eight scalars first (so anz is the record's), then the arrays.
  void ImportKlass_Rec(const klass_rec_t* rec);

  // Clears the three lists; scalars and GUID stay.
  void Reset();
  // Makes tgt an equal copy of this set.
  void Copy(THistClass& tgt) const;
};

// Owns its class sets.
class THistClassList : public std::vector<std::unique_ptr<THistClass>> {
 public:
  // The set whose GUID equals all sixteen bytes (the last of duplicates); nullptr when none.
  THistClass* GetHistClass(const os::Guid& guid) const;
};

}  // namespace lorvik
