// The portable stand-ins for library pieces the browser toolchain lacks give the
// standard library's results, checked here where both exist.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/Portable.h"

namespace es::platform {
namespace {

// The bits as they lie in memory, the way a bit cast must see them.
template <class To, class From>
To BytesOf(const From& from) {
    // The copy takes sizeof(To) bytes out of from, so To must not be larger than From. memcpy
    // keeps within the aliasing rules, which a pointer cast would break.
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

TEST(PortableTest, BitCastKeepsEveryBitOfFloatsAndDoubles) {
    // Compared as bits, because 0.0f == -0.0f would hide a lost sign.
    for (float f : {0.0f, -0.0f, 1.5f, -3.25e-38f, std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::infinity()})
        EXPECT_EQ(BitCast<uint32_t>(f), BytesOf<uint32_t>(f)) << f;
    // A fixed IEEE 754 pattern, so the check does not rest on BytesOf alone.
    EXPECT_EQ(BitCast<uint32_t>(1.0f), 0x3f800000u);
    // A quiet NaN with an extra payload bit set. NaN never equals itself, so only the bits can
    // show that the round trip kept it.
    const uint32_t quietNan = 0x7fc00001u;
    EXPECT_EQ(BitCast<uint32_t>(BitCast<float>(quietNan)), quietNan);
    EXPECT_EQ(BitCast<uint64_t>(0.1), BytesOf<uint64_t>(0.1));
}

// Also where the standard one is missing (the browser build), so that its own answers are checked.
TEST(PortableTest, FromCharsReadsNumbersAndRefusesWhatTheStandardRefuses) {
    struct Case {
        const char* text;
        std::errc ec;
        size_t read;
        double value;
    };
    // Each row gives the text, the error code, the count of characters read and the value. "0x10"
    // reads just the "0" and stops at the x. "1e400" is consumed whole, all 5 characters, although
    // it does not fit a double.
    const Case cases[] = {{"2.5", std::errc(), 3, 2.5},
                          {"-1e3", std::errc(), 4, -1000.0},
                          {"7x", std::errc(), 1, 7.0},
                          {"0x10", std::errc(), 1, 0.0},
                          {"1e400", std::errc::result_out_of_range, 5, 0.0},
                          {"+1", std::errc::invalid_argument, 0, 0.0},
                          {" 1", std::errc::invalid_argument, 0, 0.0},
                          {"", std::errc::invalid_argument, 0, 0.0}};
    for (const Case& c : cases) {
        const std::string text = c.text;
        double value = 0.0;
        const auto result = FromChars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.ec, c.ec) << "'" << text << "'";
        // For text that is no number the end pointer is left unchecked, and the value is compared
        // only on success.
        if (c.ec != std::errc::invalid_argument) {
            EXPECT_EQ(static_cast<size_t>(result.ptr - text.data()), c.read) << "'" << text << "'";
        }
        if (c.ec == std::errc()) {
            EXPECT_EQ(value, c.value) << "'" << text << "'";
        }
    }
}

TEST(PortableTest, FromCharsPortableReadsWhatTheStandardOneReadsAndStopsWhereItStops) {
#if !defined(__cpp_lib_to_chars)
    // Without the standard function there is no reference to compare against, so the test reports
    // itself as skipped instead of passing.
    GTEST_SKIP() << "this library has no floating-point std::from_chars to compare with";
#else
    const char* texts[] = {"0",
                           "-0",
                           "1",
                           "2.5",
                           "-7.25",
                           ".5",
                           "5.",
                           "1e3",
                           "1E-3",
                           "1e",
                           "1e+",
                           "12abc",
                           "3.14159265358979323846",
                           "0.1",
                           "1e308",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "inf",
                           "-inf",
                           "infinity",
                           "INF",
                           "nan",
                           "NaN",
                           "",
                           "-",
                           "+1",
                           " 1",
                           "\t1",
                           "0x10",
                           "-0x1p3",
                           "x",
                           ".",
                           "-.",
                           "e5",
                           "1,5",
                           "1.5.2",
                           "007",
                           "1e-5x"};
    for (const std::string text : texts) {
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // Both start from the same value, which none of the texts spells.
        double standard = 42.0;
        double portable = 42.0;
        // The general format takes fixed and exponent notation but no hex, so "-0x1p3" must stop
        // after "-0" in both.
        const auto a = std::from_chars(first, last, standard, std::chars_format::general);
        const auto b = FromCharsPortable(first, last, portable);
        EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
        // Only a successful read has its end and value compared. For out-of-range or invalid text
        // the error code alone must agree.
        if (a.ec == std::errc()) {
            EXPECT_EQ(a.ptr - first, b.ptr - first) << "'" << text << "'";
            // Two NaNs may differ in their bits, so it is enough that both are NaN. All other
            // values must match bit for bit, which tells "-0" from "0".
            if (std::isnan(standard))
                EXPECT_TRUE(std::isnan(portable)) << "'" << text << "'";
            else
                EXPECT_EQ(BitCast<uint64_t>(standard), BitCast<uint64_t>(portable)) << "'" << text << "'";
        }
    }
#endif
}

}  // namespace
}  // namespace es::platform
