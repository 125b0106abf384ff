// Number formatting as the game shows it: fixed decimals ("F0", "F1"), halves
// rounded away from zero (-23.5 shows -24, 2.5 shows 3).
#pragma once

#include <string>

namespace es::platform {

/// Formats `value` with exactly `decimals` digits after the point.
std::string FormatFixed(float value, int decimals);

}  // namespace es::platform
