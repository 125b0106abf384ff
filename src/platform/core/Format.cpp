#include "platform/core/Format.h"

#include <cmath>
#include <cstdio>

namespace es::platform {

std::string FormatFixed(float value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // Round in double from the float's exact value so halves go away from zero
    // (printf would round halves to even).
    double scale = std::pow(10.0, decimals);
    double scaled = static_cast<double>(value) * scale;
    double rounded = std::round(scaled);  // std::round rounds halves away from zero
    double shown = rounded / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, shown);
    std::string out(buf);
    // A value that rounds to zero shows without a minus sign, as the game always has.
    if (out[0] == '-') {
        bool allZero = true;
        for (char c : out.substr(1))
            if (c != '0' && c != '.') allZero = false;
        if (allZero) out.erase(0, 1);
    }
    return out;
}

}  // namespace es::platform
