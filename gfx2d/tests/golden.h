// golden.h -- small images as text for golden comparisons: each pixel
// becomes the character of its colour in a legend, '?' when it has none.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gfx2d/surface.h"

using Legend = std::vector<std::pair<uint16_t, char>>;

inline std::string ImageText(const surface_type* s, const Legend& legend) {
    std::string out;
    for (int y = 0; y < s->height; ++y) {
        for (int x = 0; x < s->width; ++x) {
            uint16_t p = reinterpret_cast<const uint16_t*>(s->pixels + y * s->pitch)[x];
            char c = '?';
            for (const auto& [value, ch] : legend)
                if (value == p) {
                    c = ch;
                    break;
                }
            out += c;
        }
        out += '\n';
    }
    return out;
}

inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) s += std::string(r) + "\n";
    return s;
}
