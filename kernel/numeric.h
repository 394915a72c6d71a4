// numeric.h -- conversions whose meaning the program takes from the x86.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Truncating float-to-int as the x86 does it: a value out of range or NaN
// gives INT32_MIN instead of undefined behaviour.
inline int32_t num_TruncToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return int32_t(v);
}
// Every float is exactly a double, so a float truncates the same way.
inline int32_t num_TruncToInt(float v) { return num_TruncToInt(static_cast<double>(v)); }

// Stores an integer into a narrower integer field as the x86 does: the low
// bits are kept and a value out of range wraps.  Written out where the
// program means that truncation, so that -Wconversion still catches the ones
// it does not mean.
template <typename To, typename From>
constexpr To num_Narrow(From v) {
    static_assert(std::is_integral_v<To> && std::is_integral_v<From>, "integers only");
    return static_cast<To>(v);
}

// Stores an integer into a narrower integer field held at the field's
// bounds: for amounts, where a wrapped value would turn a large positive
// into a negative one.
template <typename To, typename From>
constexpr To num_Saturate(From v) {
    static_assert(std::is_integral_v<To> && std::is_integral_v<From>, "integers only");
    using Wide = std::conditional_t<std::is_signed_v<From>, int64_t, uint64_t>;
    const Wide w = static_cast<Wide>(v);
    if constexpr (std::is_signed_v<From>) {
        if (w < static_cast<int64_t>(std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
        if (w > 0 && static_cast<uint64_t>(w) > static_cast<uint64_t>(std::numeric_limits<To>::max()))
            return std::numeric_limits<To>::max();
    } else {
        if (w > static_cast<uint64_t>(std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
    }
    return static_cast<To>(v);
}
