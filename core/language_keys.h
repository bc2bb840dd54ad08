// Language keys are telephone country codes; these are the ones the library tests for.
#pragma once

#include <cstdint>

namespace lorvik {

inline constexpr int32_t kLangThai = 66;
inline constexpr int32_t kLangJapanese = 81;
inline constexpr int32_t kLangKorean = 82;
inline constexpr int32_t kLangChinese = 86;       // simplified
inline constexpr int32_t kLangTradChinese = 886;  // traditional

}  // namespace lorvik
