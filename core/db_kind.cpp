// The table of database kinds.
#include "core/db_kind.h"

#include "platform/os/ascii.h"

namespace lorvik {
namespace {

constexpr DBKindInfo kKinds[] = {
    {"TEXT", kDBUsageText, "TEXTDB"},
    {"CONFIG", kDBUsageConfig, "CONFIGDB"},
    {"DATA", kDBUsageData, "DATADB"},
    {"MONITORING", kDBUsageMonitoring, nullptr},
    {"CACHE", kDBUsageCache, "CACHEDB"},
};

}  // namespace

std::span<const DBKindInfo> DBKinds() { return kKinds; }

const DBKindInfo* DBKindOfName(std::string_view name) {
  const std::string up = os::AsciiUpper(std::string(name));
  for (const auto& k : kKinds)
    if (up == k.name) return &k;
  return nullptr;
}

const DBKindInfo* DBKindOfCode(int32_t code) {
  for (const auto& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

}  // namespace lorvik
