// The five database kinds the tool creates: their names, usage codes and command-line words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lorvik {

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
