// shape_maker.h -- building a level of a model description from rings,
// boxes and faces, each face with a mapping of its own.  Coordinates are in
// world units: the loader scales content that is not yet prepared by 4, so
// the maker writes a quarter of each.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/model_write.h"

constexpr float kShapePi = 3.14159265f;
constexpr float kShapeFileScale = 0.25f;

// Builds one level: objects, parts, vertices and one mapping a face.
class LevelMaker {
public:
    explicit LevelMaker(ModelSourceLevel* level) : mLevel(level) {}

    uint32_t Texture(const std::string& name) {
        mLevel->definitions.push_back({});
        TexDefinition& d = mLevel->definitions.back();
        snprintf(d.name, sizeof d.name, "%s", name.c_str());
        d.fileNumber = uint32_t(mLevel->definitions.size() - 1);
        const float rect[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        memcpy(d.rect, rect, sizeof rect);
        return d.fileNumber;
    }
    void Object() {
        mLevel->objects.push_back({});
        mObjectFirst = uint32_t(mLevel->vertices.size());
    }
    // A part whose vertices are the ones added next.
    void Part(bool lastOfRun, uint32_t child = 0) {
        Obj().parts.push_back({lastOfRun ? int32_t(0x80000000u) : 0, uint32_t(mLevel->vertices.size()), 0, child});
    }
    uint16_t Vertex(float x, float y, float z) {
        mLevel->vertices.push_back({x * kShapeFileScale, y * kShapeFileScale, z * kShapeFileScale, 1.0f});
        ++Obj().parts.back().count;
        return uint16_t(mLevel->vertices.size() - 1 - mObjectFirst);
    }
    void Face(uint32_t texture, uint16_t a, uint16_t b, uint16_t c, int d = -1) {
        ModelSourceFace f{};
        f.bits[0] = d < 0 ? 3 : 0;
        f.mapping = uint32_t(mLevel->mappings.size());
        f.corners[0] = a;
        f.corners[1] = b;
        f.corners[2] = c;
        f.corners[3] = d < 0 ? a : uint16_t(d);
        f.part = -1;
        Obj().faces.push_back(f);
        TexMapping m{};
        m.definition = texture;
        const float quad[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        const float tri[8] = {0, 0, 1, 0, 0.5f, 1, 0, 0};
        memcpy(m.uv, d < 0 ? tri : quad, sizeof m.uv);
        mLevel->mappings.push_back(m);
    }
    // A ring of n vertices at height y, radius r, turned by phase.
    std::vector<uint16_t> Ring(int n, float y, float r, float phase = 0.0f, float cx = 0.0f, float cz = 0.0f) {
        std::vector<uint16_t> ring;
        for (int i = 0; i < n; ++i) {
            const float a = phase + 2 * kShapePi * float(i) / float(n);
            ring.push_back(Vertex(cx + r * std::cos(a), y, cz + r * std::sin(a)));
        }
        return ring;
    }
    // Quads between two rings of the same count, outward.
    void Band(uint32_t texture, const std::vector<uint16_t>& low, const std::vector<uint16_t>& high) {
        const size_t n = low.size();
        for (size_t i = 0; i < n; ++i)
            Face(texture, low[i], high[i], high[(i + 1) % n], low[(i + 1) % n]);
    }
    void Fan(uint32_t texture, const std::vector<uint16_t>& ring, uint16_t apex, bool up) {
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
            if (up)
                Face(texture, ring[i], apex, ring[(i + 1) % n]);
            else
                Face(texture, ring[(i + 1) % n], apex, ring[i]);
        }
    }
    // A box from (x0, y0, z0) to (x1, y1, z1): the sides, and the top and
    // bottom when asked for.
    void Box(uint32_t texture, float x0, float y0, float z0, float x1, float y1, float z1, bool top, bool bottom) {
        const uint16_t b0 = Vertex(x0, y0, z0), b1 = Vertex(x1, y0, z0), b2 = Vertex(x1, y0, z1), b3 = Vertex(x0, y0, z1);
        const uint16_t t0 = Vertex(x0, y1, z0), t1 = Vertex(x1, y1, z0), t2 = Vertex(x1, y1, z1), t3 = Vertex(x0, y1, z1);
        Band(texture, {b0, b1, b2, b3}, {t0, t1, t2, t3});
        if (top) Face(texture, t0, t3, t2, t1);
        if (bottom) Face(texture, b0, b1, b2, b3);
    }

private:
    ModelSourceObject& Obj() { return mLevel->objects.back(); }
    ModelSourceLevel* mLevel;
    uint32_t mObjectFirst = 0;
};

