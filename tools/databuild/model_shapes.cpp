// model_shapes.cpp -- the default models' geometry and textures.
#include "tools/databuild/model_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine3d/tex3df_write.h"
#include "tools/databuild/palettes.h"
#include "tools/databuild/shape_maker.h"

namespace {


enum Pattern { kBark, kLeaves, kNeedles, kPlaster, kThatch, kStone, kTimber, kSky, kShaft };

// Cloud cover 0..9 at a texel of the sky: two octaves of value noise on
// lattices that wrap every 32 texels.
int SkyCloud(int x, int y) {
    const auto lattice = [](int a, int b, uint32_t salt) {
        uint32_t h = uint32_t(a & 31) * 374761393u + uint32_t(b & 31) * 668265263u + salt * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    const auto noise = [&](int cell, uint32_t salt) {
        const int ax = x / cell, ay = y / cell;
        const float u = float(x % cell) / float(cell), v = float(y % cell) / float(cell);
        const int n = 32 / cell;
        const float a = lattice(ax % n, ay % n, salt), b = lattice((ax + 1) % n, ay % n, salt);
        const float c = lattice(ax % n, (ay + 1) % n, salt), d = lattice((ax + 1) % n, (ay + 1) % n, salt);
        return a + u * (b - a) + v * (c - a) + u * v * (a - b - c + d);
    };
    const float v = 0.65f * noise(8, 3) + 0.35f * noise(4, 5);
    return std::clamp(int((v - 0.35f) * 22.0f), 0, 9);
}

// A 32 x 32 p8 texture through the game palette: a ramp and a pattern.
std::vector<uint8_t> Texture(Pattern pattern) {
    Tex3dfInfo info{};
    std::vector<uint8_t> file;
    if (!tex_Describe3df(TEX3DF_P8, 32, 32, 4, &info)) return file;
    memcpy(info.table, palette_Game(), sizeof info.table);
    std::vector<uint8_t> texels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t h = (uint32_t(x) * 374761393u + uint32_t(y) * 668265263u) ^ 0x5bd1e995u;
            const int noise = int((h * 2654435761u) >> 29);  // 0..7
            int ramp = 0, shade = 8;
            switch (pattern) {
                case kBark: ramp = 14, shade = 3 + ((x / 3) % 2) * 2 + noise / 3; break;
                case kLeaves: ramp = 2, shade = 5 + noise; break;
                case kNeedles: ramp = 2, shade = 2 + noise / 2 + ((x + y) % 4 == 0 ? 2 : 0); break;
                case kPlaster: ramp = (x % 16 < 2 || y % 16 < 2) ? 14 : 8, shade = (x % 16 < 2 || y % 16 < 2) ? 4 : 10 + noise / 2; break;
                case kThatch: ramp = 12, shade = 5 + ((y / 2) % 2) * 2 + noise / 2; break;
                case kStone: ramp = 5, shade = ((x / 8 + y / 4) % 2) ? 6 + noise / 2 : 9 + noise / 2; break;
                case kTimber: ramp = 14, shade = 7 + ((y / 4) % 2) + noise / 4; break;
                case kSky: {
                    // Pale blue with drifts of cloud; it repeats on the dome,
                    // so the clouds wrap at the texture's edges.
                    const int cloud = SkyCloud(x, y);
                    if (cloud > 4) ramp = 8, shade = 10 + std::min(cloud - 4, 5);
                    else ramp = 7, shade = 13 + (cloud > 2 ? 1 : 0) - ((x + y) % 7 == 0 ? 1 : 0);
                    break;
                }
                case kShaft: ramp = 14, shade = 10 + noise / 4; break;
            }
            texels[size_t(y) * 32 + size_t(x)] = palette_GameIndex(ramp, shade);
        }
    std::vector<uint8_t> chain = tex_MakeChain(info, texels.data());
    info.data = chain.data();
    tex_Write3df(info, &file);
    return file;
}

ShapeModel NewModel(const std::string& folder) {
    ShapeModel m;
    m.folder = folder;
    m.source.type = 1;
    m.source.secondCount = 0;
    m.source.levels.resize(2);
    return m;
}

// ---- Sky and arrow ------------------------------------------------------------------

ShapeModel SkyBox() {
    ShapeModel m = NewModel("objects\\skybox");
    for (int level = 0; level < 2; ++level) {
        LevelMaker make(&m.source.levels[size_t(level)]);
        const uint32_t sky = make.Texture("sky_dome");
        const int n = level == 0 ? 8 : 6;
        make.Object();
        make.Part(true);
        // The rim lies at height 0, which the sky's set-up drops far below
        // the horizon; the dome rises over it.  The set-up shrinks the dome
        // to 0.08 of its width and 0.2 of its height round the camera: so
        // sized, it ends up 90 units out and 30 up, well inside the far
        // limit (a dome beyond it was never drawn), near enough overhead
        // for its texture to show through the sky's fog and far enough at
        // the horizon to fade into it.
        const float radius = 1125.0f, height = 150.0f;
        std::vector<std::vector<uint16_t>> rings;
        const float elevations[] = {0.0f, 0.35f, 0.8f, 1.2f};
        for (float e : elevations) rings.push_back(make.Ring(n, height * std::sin(e), radius * std::cos(e), e * 0.5f));
        const uint16_t apex = make.Vertex(0, height, 0);
        // Seen from inside: the rings' order reversed.
        for (size_t r = 0; r + 1 < rings.size(); ++r) make.Band(sky, rings[r + 1], rings[r]);
        make.Fan(sky, rings.back(), apex, false);
    }
    m.textures.push_back(Texture(kSky));
    return m;
}

ShapeModel Arrow() {
    ShapeModel m = NewModel("objects\\arrow");
    for (int level = 0; level < 2; ++level) {
        LevelMaker make(&m.source.levels[size_t(level)]);
        const uint32_t shaft = make.Texture("arrow_shaft");
        make.Object();
        make.Part(true);
        make.Box(shaft, -0.02f, -0.02f, 0.0f, 0.02f, 0.02f, 1.0f, false, false);
        const std::vector<uint16_t> head = {make.Vertex(-0.06f, 0, 1.0f), make.Vertex(0, 0.06f, 1.0f),
                                            make.Vertex(0.06f, 0, 1.0f), make.Vertex(0, -0.06f, 1.0f)};
        const uint16_t tip = make.Vertex(0, 0, 1.25f);
        make.Fan(shaft, head, tip, true);
        // The head's back, facing the archer: wound the other way it faced
        // into the head and the head showed hollow from behind.
        make.Face(shaft, head[0], head[1], head[2], head[3]);
    }
    m.textures.push_back(Texture(kShaft));
    return m;
}

// ---- Trees --------------------------------------------------------------------------

enum Crown { kRound, kFlat, kCone, kTwoCones };

struct TreeKind {
    const char* name;
    const char* prefix;
    float trunkHeight, trunkRadius, crownHeight, crownRadius;
    Crown crown;
};

ShapeModel Tree(const TreeKind& t) {
    ShapeModel m = NewModel(std::string("Objects\\Scenery\\") + t.name + "\\Default\\Summer");
    const bool needles = t.crown == kCone || t.crown == kTwoCones;
    for (int level = 0; level < 2; ++level) {
        LevelMaker make(&m.source.levels[size_t(level)]);
        const uint32_t bark = make.Texture(std::string(t.prefix) + "_default_bark");
        const uint32_t leaf = make.Texture(std::string(t.prefix) + "_default_" + (needles ? "needles" : "leaves"));
        const int n = level == 0 ? 6 : 4;
        make.Object();
        // The trunk, with its crown as its children.
        make.Part(true, 1);
        const std::vector<uint16_t> foot = make.Ring(n, 0, t.trunkRadius);
        const std::vector<uint16_t> neck = make.Ring(n, t.trunkHeight, t.trunkRadius * 0.7f);
        make.Band(bark, foot, neck);
        const float base = t.trunkHeight * 0.8f;
        switch (t.crown) {
            case kRound:
            case kFlat: {
                make.Part(true);
                const float squash = t.crown == kFlat ? 0.6f : 1.0f;
                const std::vector<uint16_t> low = make.Ring(n, base + t.crownHeight * 0.3f * squash, t.crownRadius);
                const std::vector<uint16_t> high = make.Ring(n, base + t.crownHeight * 0.75f * squash, t.crownRadius * 0.7f, kShapePi / float(n));
                const uint16_t bottom = make.Vertex(0, base, 0);
                const uint16_t top = make.Vertex(0, base + t.crownHeight * squash, 0);
                make.Fan(leaf, low, bottom, false);
                for (size_t i = 0; i < low.size(); ++i) {
                    const size_t k = (i + 1) % low.size();
                    make.Face(leaf, low[i], high[i], low[k]);
                    make.Face(leaf, low[k], high[i], high[k]);
                }
                make.Fan(leaf, high, top, true);
                break;
            }
            case kCone:
            case kTwoCones: {
                const int cones = t.crown == kTwoCones ? 2 : 1;
                for (int c = 0; c < cones; ++c) {
                    make.Part(c + 1 == cones);
                    const float h = t.crownHeight / float(cones) * (c == 0 ? 1.2f : 1.0f);
                    const float y = base + float(c) * t.crownHeight * 0.5f;
                    const float r = t.crownRadius * (c == 0 ? 1.0f : 0.7f);
                    const std::vector<uint16_t> ring = make.Ring(n, y, r, float(c) * kShapePi / float(n));
                    const uint16_t apex = make.Vertex(0, y + h, 0);
                    const uint16_t under = make.Vertex(0, y - 0.2f, 0);
                    make.Fan(leaf, ring, apex, true);
                    make.Fan(leaf, ring, under, false);
                }
                break;
            }
        }
    }
    m.textures.push_back(Texture(kBark));
    m.textures.push_back(Texture(needles ? kNeedles : kLeaves));
    return m;
}

}  // namespace

std::vector<ShapeModel> shapes_DefaultModels() {
    std::vector<ShapeModel> models;
    models.push_back(SkyBox());
    models.push_back(Arrow());
    const TreeKind trees[] = {{"Ash", "ash", 3.0f, 0.35f, 6.0f, 3.0f, kRound},
                              {"Bush 2", "bush2", 0.4f, 0.15f, 2.2f, 1.6f, kFlat},
                              {"Pine", "pine", 2.5f, 0.3f, 8.0f, 2.2f, kCone},
                              {"Spruce", "spruce", 1.5f, 0.3f, 9.0f, 2.6f, kTwoCones}};
    for (const TreeKind& t : trees) models.push_back(Tree(t));
    return models;
}

std::vector<uint8_t> shapes_Texture(ShapePattern pattern) { return Texture(Pattern(int(pattern))); }
