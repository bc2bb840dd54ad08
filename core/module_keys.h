// The module keys (modul_key of the system record): each names a program of the family. Keys the
// library only passes on or lists in sets have no name of their own, only their place in a set.
#pragma once

#include <array>
#include <cstdint>

namespace lorvik {

inline constexpr int32_t kModulSampleAnalysis = 10;
inline constexpr int32_t kModulProcessCapability = 20;
inline constexpr int32_t kModulMeasurementSystem = 30;
inline constexpr int32_t kModulRegression = 50;    // regression and variance analysis
inline constexpr int32_t kModulCMM = 70;           // its modal forms report to the CMM handler
inline constexpr int32_t kModulLast = 99;          // the last key; the characteristic type is not offered there

// The module key of every program of the family, ascending: the one table of the family.
inline constexpr std::array<int32_t, 13> kAllModulKeys = {1, 10, 20, 26, 27, 30, 40, 50, 60, 70, 80, 90, kModulLast};

// The modules whose tree nodes carry every record (control charts and key values included); the
// other modules read only the first six records of a node.
inline constexpr std::array<int32_t, 8> kModulsWithAllRecords = {20, 26, 27, 30, 40, 70, 80, 90};

}  // namespace lorvik
