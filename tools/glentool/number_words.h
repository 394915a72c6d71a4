// number_words.h -- the number words of glentool's command lines: a whole
// number in a range, or a finite real, the whole word and nothing after it.
#pragma once

#include <cmath>
#include <cstdlib>

inline bool glentool_ParseLong(const char* text, long lo, long hi, long* v) {
    char* end = nullptr;
    *v = std::strtol(text, &end, 10);
    return *text && !*end && *v >= lo && *v <= hi;
}

inline bool glentool_ParseInt(const char* text, int lo, int hi, int* v) {
    long n = 0;
    if (!glentool_ParseLong(text, lo, hi, &n)) return false;
    *v = static_cast<int>(n);
    return true;
}

inline bool glentool_ParseFloat(const char* text, float* v) {
    char* end = nullptr;
    *v = std::strtof(text, &end);
    return *text && !*end && std::isfinite(*v);
}
