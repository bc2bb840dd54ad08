// The module keys (modul_key of the system record) that the library tests for: each names a
// program of the family. Keys the library only passes on or lists in sets have no name here.
#pragma once

#include <cstdint>

namespace lorvik {

inline constexpr int32_t kModulSampleAnalysis = 10;
inline constexpr int32_t kModulProcessCapability = 20;
inline constexpr int32_t kModulMeasurementSystem = 30;
inline constexpr int32_t kModulRegression = 50;    // regression and variance analysis
inline constexpr int32_t kModulCMM = 70;           // its modal forms report to the CMM handler

}  // namespace lorvik
