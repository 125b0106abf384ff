// Standard-library pieces that not every toolchain the game is built with has
// yet (the browser build's libc++ lacks std::bit_cast and the floating-point
// std::from_chars): each uses the standard one where it exists and a portable
// form with the same results elsewhere.
#pragma once

#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace es::platform {

/// std::bit_cast: the same bits seen as another trivially copyable type of the same size.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To BitCast(const From& from)
noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
#endif
}

/// The portable form of FromChars below, on every toolchain so that it can be
/// checked against the standard one where both exist.
inline std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod would also take leading space, '+' and "0x...": from_chars does not.
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                       *p == 'n' || *p == 'N'))
        return {first, std::errc::invalid_argument};
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = p > first ? -0.0 : 0.0;  // from_chars reads the "0" and stops at the 'x'
        return {p + 1, std::errc()};
    }
    const std::string text(first, last);  // strtod needs the end of the text to be marked
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (parsed == HUGE_VAL || parsed == -HUGE_VAL || parsed == 0.0))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

/// std::from_chars for a double in the general format: the same accepted texts
/// (an optional '-', decimal digits with an optional point and exponent, "inf",
/// "infinity", "nan"; no leading space, '+' or hexadecimal) and the same errors.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    return FromCharsPortable(first, last, value);
#endif
}

}  // namespace es::platform
