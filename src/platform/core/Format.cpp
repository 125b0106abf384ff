#include "platform/core/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace es::platform {

namespace {

constexpr double kPowersOfTen[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

/// Below this many units of the last decimal the rounded value is an exact
/// integer in a double and its quotient by the power of ten prints back as
/// that integer with the point put in (the quotient's error is far under half
/// a unit of the last decimal), so the digits can be written directly.
constexpr double kExactDigits = 1e15;

/// `rounded` units of 10^-decimals, written without printf: the counters and
/// cooldowns the interface formats every frame stay off the C library's
/// general-purpose float printer.
std::string WriteScaled(int64_t rounded, int decimals) {
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    const bool negative = rounded < 0;
    uint64_t n = negative ? static_cast<uint64_t>(-rounded) : static_cast<uint64_t>(rounded);
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    // A value that rounds to zero has no units left and shows without a minus sign.
    if (negative) *--p = '-';
    return std::string(p, end);
}

}  // namespace

std::string FormatFixed(float value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // Round in double from the float's exact value so halves go away from zero
    // (printf would round halves to even).
    double scale = kPowersOfTen[decimals];
    double scaled = static_cast<double>(value) * scale;
    double rounded = std::round(scaled);  // std::round rounds halves away from zero
    if (std::fabs(rounded) < kExactDigits) return WriteScaled(static_cast<int64_t>(rounded), decimals);
    double shown = rounded / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, shown);
    // Far from zero: no minus sign to drop.
    return std::string(buf);
}

}  // namespace es::platform
