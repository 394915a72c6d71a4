// ordinal.h -- the English ordinal suffix of a count, shared by the 2D kit's
// drawing of suffixes and the strategic game's dates and army numbers, so
// that the two never disagree.
#pragma once

#include <cstdint>

// "st", "nd", "rd" or "th" for n of 0 or more: the teens of every hundred
// take "th" (111th, 112th), every other number goes by its last digit.
// Callers decide for themselves what a negative number shows.
inline const char* ordinal_Suffix(uint32_t n) {
    uint32_t lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}
