// palettes.cpp -- the game palette's ramps and the sprite palette's cube.
#include "tools/databuild/palettes.h"

#include <initializer_list>

namespace {

struct Rgb {
    int r, g, b;
};

// Each ramp from its darkest shade to its lightest.
struct Ramp {
    Rgb dark, light;
};
const Ramp kRamps[16] = {
    {{0, 0, 0}, {200, 200, 200}},       // greys (shade 0 is black, entry 0)
    {{14, 30, 10}, {150, 190, 90}},     // grass
    {{8, 20, 12}, {90, 130, 80}},       // forest
    {{24, 16, 8}, {170, 130, 90}},      // earth
    {{40, 34, 20}, {210, 196, 150}},    // sand
    {{24, 22, 20}, {170, 160, 145}},    // rock
    {{18, 20, 26}, {140, 150, 170}},    // slate
    {{8, 16, 36}, {90, 140, 190}},      // water
    {{60, 64, 72}, {205, 210, 215}},    // snow
    {{40, 24, 16}, {210, 170, 140}},    // skin
    {{36, 8, 8}, {200, 70, 60}},        // red
    {{8, 10, 40}, {70, 90, 200}},       // blue
    {{36, 30, 8}, {210, 190, 70}},      // gold
    {{24, 12, 28}, {160, 110, 170}},    // heather
    {{28, 18, 10}, {150, 110, 70}},     // wood
    {{40, 16, 6}, {215, 140, 60}},      // fire
};

uint32_t Word(int r, int g, int b) {
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

int Mix(int dark, int light, int shade) { return dark + (light - dark) * shade / 15; }

struct Table {
    uint32_t entries[256];
};

Table MakeGame() {
    Table t{};
    for (int ramp = 0; ramp < 16; ++ramp)
        for (int shade = 0; shade < 16; ++shade) {
            const Ramp& p = kRamps[ramp];
            int r = Mix(p.dark.r, p.light.r, shade), g = Mix(p.dark.g, p.light.g, shade),
                b = Mix(p.dark.b, p.light.b, shade);
            // Only entry 0 may fall into the cut-out: lift the brightest
            // channel of any other near-black shade to 8.
            if (ramp + shade > 0 && r < 8 && g < 8 && b < 8) {
                if (r >= g && r >= b) r = 8;
                else if (g >= b) g = 8;
                else b = 8;
            }
            t.entries[palette_GameIndex(ramp, shade)] = Word(r, g, b);
        }
    return t;
}

Table MakeSprite() {
    Table t{};
    int n = 1;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                if (r + g + b > 0) t.entries[n++] = Word(r * 51, g * 255 / 6, b * 51);
    for (int grey : {32, 96, 160, 224}) t.entries[n++] = Word(grey, grey, grey);
    return t;
}

}  // namespace

const uint32_t* palette_Game() {
    static const Table table = MakeGame();
    return table.entries;
}

const uint32_t* palette_Sprite() {
    static const Table table = MakeSprite();
    return table.entries;
}
