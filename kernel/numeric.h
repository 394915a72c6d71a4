// numeric.h -- conversions whose meaning the program takes from the x86.
#pragma once

#include <cmath>
#include <cstdint>

// Truncating float-to-int as the x86 does it: a value out of range or NaN
// gives INT32_MIN instead of undefined behaviour.
inline int32_t num_TruncToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return int32_t(v);
}
