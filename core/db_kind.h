// The five database kinds the tool creates: their names, usage codes and command-line words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lorvik {

// The usage codes of the kinds (DBUsage).
inline constexpr int32_t kDBUsageText = 1;
inline constexpr int32_t kDBUsageConfig = 2;
inline constexpr int32_t kDBUsageData = 3;
inline constexpr int32_t kDBUsageMonitoring = 6;
inline constexpr int32_t kDBUsageCache = 21;
// A copy code without a kind of its own, for which every table is valid.
inline constexpr int32_t kDBUsageCopyAnyTable = 8;

struct DBKindInfo {
  const char* name;          // kind name of the definitions and the kind list ("TEXT", ...)
  int32_t code;              // usage code
  const char* command_word;  // word of a creation command ("TEXTDB", ...); null when none
};

// The kinds in the order the tool lists them.
std::span<const DBKindInfo> DBKinds();

// The kind of a name (any case) or a code; null when there is none.
const DBKindInfo* DBKindOfName(std::string_view name);
const DBKindInfo* DBKindOfCode(int32_t code);

}  // namespace lorvik
