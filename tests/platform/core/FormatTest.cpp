// Numbers as the interface shows them: fixed decimals with halves away from
// zero, no minus sign on a value that rounds to zero, and the same text for
// every float whether it takes the direct digit path or the printf one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/core/Format.h"

using es::platform::FormatFixed;

namespace {

/// The plain definition: round the float's exact value in double, halves away
/// from zero, print with printf, drop the minus sign of a rounded-away zero.
std::string Reference(float value, int decimals) {
    double scale = std::pow(10.0, decimals);
    double shown = std::round(static_cast<double>(value) * scale) / scale;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, shown);
    std::string out(buf);
    if (out[0] == '-' && out.find_first_not_of("0.", 1) == std::string::npos) out.erase(0, 1);
    return out;
}

TEST(FormatFixedTest, RoundsHalvesAwayFromZeroAndShowsNoNegativeZero) {
    struct Case {
        float value;
        int decimals;
        const char* shown;
    } cases[] = {
        {2.5f, 0, "3"},
        {-23.5f, 0, "-24"},
        {0.25f, 1, "0.3"},
        {-0.25f, 1, "-0.3"},
        {-0.4f, 0, "0"},
        {-0.04f, 1, "0.0"},
        {-0.0f, 2, "0.00"},
        {0.0f, 0, "0"},
        {1234.5f, 1, "1234.5"},
        {9.99f, 1, "10.0"},
        {7.0f, 3, "7.000"},
        {5.0f, -2, "5"},
        {1.0f, 12, "1.000000000"},
        {NAN, 1, "NaN"},
        {INFINITY, 0, "Infinity"},
        {-INFINITY, 0, "-Infinity"},
        {1180591620717411303424.0f, 0, "1180591620717411303424"},
        {-1.0e16f, 1, "-10000000272564224.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.shown) << c.value << " F" << c.decimals;
}

TEST(FormatFixedTest, MatchesThePlainDefinitionOverTheWholeFloatRange) {
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        uint32_t b = bits(random);
        float value;
        std::memcpy(&value, &b, sizeof value);
        if (!std::isfinite(value)) continue;
        // Half of the draws in the range the interface shows (counters, cooldowns).
        if (i % 2 && value != 0.0f)
            value = std::ldexp(value, -std::ilogb(value) + static_cast<int>(b % 40) - 10);
        const int decimals = static_cast<int>(b % 4);
        ASSERT_EQ(FormatFixed(value, decimals), Reference(value, decimals)) << value << " F" << decimals;
    }
    // Every half-unit boundary near zero, where the rounding direction matters.
    for (int n = -4000; n <= 4000; ++n)
        for (int decimals = 0; decimals <= 2; ++decimals) {
            float value = static_cast<float>(n) * 0.5f / std::pow(10.0f, static_cast<float>(decimals));
            ASSERT_EQ(FormatFixed(value, decimals), Reference(value, decimals)) << value << " F" << decimals;
        }
}

}  // namespace
