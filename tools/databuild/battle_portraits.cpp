// battle_portraits.cpp -- sixty leaders' faces for the battle's portraits:
// each leader's own mix of background, skin, hair, beard and helmet, and
// his number in the corner, so that no two are alike.
#include "tools/databuild/battle_portraits.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine3d/tex3df_write.h"
#include "tools/databuild/palettes.h"

namespace {

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    Picture() : mTexels(size_t(kBattlePortraitSide) * kBattlePortraitSide, 0) {}
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= kBattlePortraitSide || y >= kBattlePortraitSide) return;
        mTexels[size_t(y) * kBattlePortraitSide + size_t(x)] = Index(c);
    }
    template <typename Inside>
    void Fill(Rgb c, Inside inside) {
        for (int y = 0; y < kBattlePortraitSide; ++y)
            for (int x = 0; x < kBattlePortraitSide; ++x)
                if (inside(double(x) + 0.5, double(y) + 0.5)) Set(x, y, c);
    }
    void Ellipse(double cx, double cy, double rx, double ry, Rgb c) {
        Fill(c, [&](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1.0; });
    }
    std::vector<uint8_t> Take() { return std::move(mTexels); }

private:
    // The nearest sprite palette colour but the cut-out black, so the whole
    // square shows.
    static uint8_t Index(Rgb c) {
        const uint32_t* palette = palette_Sprite();
        int best = 1, bestDistance = 1 << 30;
        for (int i = 1; i < 256; ++i) {
            const int r = int(palette[i] >> 16 & 0xFF) - c.r, g = int(palette[i] >> 8 & 0xFF) - c.g,
                      b = int(palette[i] & 0xFF) - c.b;
            const int distance = r * r + g * g + b * b;
            if (distance < bestDistance) best = i, bestDistance = distance;
        }
        return uint8_t(best);
    }
    std::vector<uint8_t> mTexels;
};

const Rgb kBackgrounds[5] = {{50, 70, 110}, {110, 50, 45}, {50, 95, 55}, {95, 80, 40}, {75, 55, 95}};
const Rgb kSkins[3] = {{235, 195, 160}, {205, 160, 120}, {160, 115, 80}};
const Rgb kHair[4] = {{60, 40, 25}, {190, 150, 70}, {150, 60, 30}, {170, 170, 170}};

const char* const kDigitRows[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

}  // namespace

std::vector<uint8_t> battlePortraits_Paint(int leader) {
    Picture p;
    // Leader n's looks: background n % 5, skin n / 5 % 3, hair n / 15 % 4,
    // so all sixty mixes differ; beard and helmet vary on top of that.
    const Rgb background = kBackgrounds[leader % 5], skin = kSkins[leader / 5 % 3], hair = kHair[leader / 15 % 4];
    const bool beard = leader % 2 == 0, helmet = leader % 3 == 1;
    p.Fill(background, [](double, double) { return true; });
    // Shoulders in a cloak of the hair's hue, darker.
    p.Ellipse(32, 66, 27, 16, Rgb{hair.r / 2 + 20, hair.g / 2 + 20, hair.b / 2 + 30});
    p.Ellipse(32, 20, 15, 12, hair);
    p.Ellipse(32, 30, 12, 15, skin);
    if (helmet) {
        p.Fill(Rgb{150, 150, 160}, [](double x, double y) { return y < 22 && (x - 32) * (x - 32) + (y - 24) * (y - 24) <= 15 * 15; });
        p.Fill(Rgb{120, 120, 130}, [](double x, double y) { return x > 30.5 && x < 33.5 && y > 20 && y < 34; });
    }
    if (beard) p.Ellipse(32, 40, 10, 6, hair);
    for (int side : {-1, 1}) p.Ellipse(32 + side * 5, 29, 1.6, 1.6, Rgb{30, 30, 40});
    p.Fill(Rgb{140, 60, 50}, [](double x, double y) { return y > 36 && y < 38 && x > 28 && x < 36; });
    // The number, small, bottom right: the one sure difference.
    const unsigned number = unsigned(leader) % 100u;
    const unsigned digits[2] = {number / 10u, number % 10u};
    for (int d = 0; d < 2; ++d)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigitRows[digits[d]][row][col] == '#') p.Set(55 + 4 * d + col, 57 + row, Rgb{250, 245, 210});
    return p.Take();
}

std::vector<uint8_t> battlePortraits_File(int leader) {
    Tex3dfInfo info{};
    std::vector<uint8_t> file;
    if (!tex_Describe3df(TEX3DF_P8, kBattlePortraitSide, kBattlePortraitSide, kBattlePortraitSide, &info)) return file;
    memcpy(info.table, palette_Sprite(), sizeof info.table);
    std::vector<uint8_t> texels = battlePortraits_Paint(leader);
    info.data = texels.data();
    tex_Write3df(info, &file);
    return file;
}

bool databuild_BattlePortraits(DataBuild& build, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(build.sourceDir + "/battle_sprites.txt", ec)) return true;
    for (int leader = 0; leader < kBattlePortraits; ++leader) {
        char name[32];
        snprintf(name, sizeof name, "dsprites\\leader%02d.3df", leader);
        const std::vector<uint8_t> file = battlePortraits_File(leader);
        if (file.empty()) {
            *error = std::string("cannot make ") + name;
            return false;
        }
        // A hand-written portrait of the sources keeps its place.
        build.AddToArchive(name, std::string(file.begin(), file.end()));
    }
    return true;
}
