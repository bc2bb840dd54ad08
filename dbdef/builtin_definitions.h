// The definitions built into the program, one per database kind, in their packed form.
#pragma once

#include <string_view>
#include <vector>

namespace lorvik {

// The packed definition of a kind ("TEXT", "CONFIG", "DATA", "MONITORING", "CACHE"; compared
// exactly), or an empty view when the program carries none of that name. The text is static.
[[nodiscard]] std::string_view BuiltinDefinition(std::string_view kind);

// The kinds the program carries, in build order.
[[nodiscard]] std::vector<std::string_view> BuiltinDefinitionKinds();

}  // namespace lorvik
