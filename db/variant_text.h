// The text of a field value for the XML writers.
#pragma once

#include <string>

#include "platform/dac/value.h"

namespace lorvik {

// `def` for a NULL value, else the value as text.
[[nodiscard]] std::string VariantToText(const dac::Value& v, const std::string& def);

}  // namespace lorvik
