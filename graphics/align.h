// A control's alignment inside its parent; one type for the button lists and the chart records.
#pragma once

#include <cstdint>

namespace lorvik {

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

}  // namespace lorvik
