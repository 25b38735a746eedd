// Included first in every file of the browser build: what the C++ library of Debian's
// emscripten (3.1.6, libc++ 13) lacks of C++20 and C++17 that the engine uses: std::bit_cast,
// and std::to_chars / std::from_chars for float and double (the shortest text that reads back
// to the same value, as the standard's; read back with the C locale's strtof / strtod).
#pragma once

#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <version>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace vp_web_compat {

template <class T>
T readBack(const char* text) {
    if constexpr (is_same_v<T, float>)
        return strtof(text, nullptr);
    else
        return strtod(text, nullptr);
}

// The shortest of %.Ne and %.Nf (N the fewest digits that read back), fixed on a tie.
template <class T>
to_chars_result toChars(char* first, char* last, T value) {
    char best[64] = {};
    size_t bestLength = 0;
    constexpr int kMost = is_same_v<T, float> ? 9 : 17;
    for (int digits = 1; digits <= kMost; ++digits) {
        char e[64], f[400];
        snprintf(e, sizeof e, "%.*e", digits - 1, static_cast<double>(value));
        if (readBack<T>(e) != value && digits < kMost)
            continue;
        // Fixed with as many decimals as the scientific form needs below the point.
        const char* exp = strchr(e, 'e');
        int exponent = exp ? atoi(exp + 1) : 0;
        int decimals = digits - 1 - exponent;
        snprintf(f, sizeof f, "%.*f", decimals > 0 ? decimals : 0, static_cast<double>(value));
        // Drop the exponent's leading zeros and '+' the way to_chars writes it ("1e+05").
        char eShort[64];
        {
            const char* mantissaEnd = exp ? exp : e + strlen(e);
            size_t m = static_cast<size_t>(mantissaEnd - e);
            memcpy(eShort, e, m);
            snprintf(eShort + m, sizeof eShort - m, "e%c%02d", exponent < 0 ? '-' : '+',
                     exponent < 0 ? -exponent : exponent);
        }
        const char* pick = (strlen(f) <= strlen(eShort) && readBack<T>(f) == value) ? f : eShort;
        bestLength = strlen(pick);
        if (bestLength >= sizeof best)
            bestLength = sizeof best - 1;
        memcpy(best, pick, bestLength);
        break;
    }
    if (static_cast<size_t>(last - first) < bestLength)
        return {last, errc::value_too_large};
    memcpy(first, best, bestLength);
    return {first + bestLength, errc{}};
}

template <class T>
from_chars_result fromChars(const char* first, const char* last, T& value) {
    char buf[128];
    size_t n = static_cast<size_t>(last - first);
    if (n >= sizeof buf)
        n = sizeof buf - 1;
    memcpy(buf, first, n);
    buf[n] = '\0';
    // from_chars takes no leading space or '+', nor hexadecimal without a format.
    if (n == 0 || buf[0] == ' ' || buf[0] == '\t' || buf[0] == '+' || buf[0] == '\n')
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    T v;
    if constexpr (is_same_v<T, float>)
        v = strtof(buf, &end);
    else
        v = strtod(buf, &end);
    if (end == buf)
        return {first, errc::invalid_argument};
    const char* stop = first + (end - buf);
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}

}  // namespace vp_web_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return vp_web_compat::toChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return vp_web_compat::toChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return vp_web_compat::fromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return vp_web_compat::fromChars(first, last, value);
}

}  // namespace std
#endif
