// terrain_light.cpp -- fire light on the ground and on what stands there,
// and the ground point under the mouse from the quads the renderer
// projected this frame.
#include <cmath>
#include <cstring>

#include "engine3d/instance3d.h"
#include "engine3d/lighting.h"
#include "engine3d/model.h"
#include "engine3d/terrain_internal.h"
#include "kernel/numeric.h"

namespace {

// Lights the level-of-detail grid around one instance and turns a screen position back into a
// ground position. terrain_ApplyLight sets the light point, works out which window rectangle it
// reaches on level 2 and the finer levels the instance uses, and passes the corners there to
// terrain_LightCell, which recolours the ground and sets the light fields of the instances listed
// in the cell. terrain_PickScreenPoint works separately: it searches the screen positions of
// corners stamped with the current frame, so those must have been projected before it is called.
uint8_t Brighten(uint8_t byte, float amount) {
    const int32_t sum = int32_t(byte) + num_TruncToInt(std::nearbyint(amount));
    return sum >= 255 ? 255 : static_cast<uint8_t>(sum);
}

// The strength of a light at a distance within its reach, as a byte; a
// strength that is no number gives none.
uint8_t Strength(float scale, float intensity) {
    if (!(intensity > 0.0f)) return 0;
    if (intensity > 1.0f) intensity = 1.0f;
    return static_cast<uint8_t>(num_TruncToInt(scale * intensity));
}

// A quad's projected corner this frame, on the screen's 2000-pixel square.
bool Drawn(const LodCell& cell) {
    // Screen positions stay in the cell after the frame that wrote them, so the stamp is tested
    // before they are read.
    if (cell.drawStamp != gTerrainFrame) return false;
    const int32_t x = num_TruncToInt(cell.screenX), y = num_TruncToInt(cell.screenY);
    return x >= 0 && x <= 1999 && y >= 0 && y <= 1999;
}

// Takes 64 bits so that callers can add a reach to a far-off offset and clamp the true sum, not a
// wrapped one.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : static_cast<int32_t>(v); }

}  // namespace

void terrain_LightCell(int level, int32_t ringX, int32_t ringZ, float x, float y, float z, float r) {
    LodCell& cell = *terrain_LodCell(level, ringX, ringZ);
    float cx, cz;
    terrain_LodCornerWorld(level, ringX, ringZ, &cx, &cz);
    const float cy = static_cast<float>(cell.height) * 0.1f / 65536.0f;
    const float dx = x - cx, dy = y - cy, dz = z - cz;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= r) {
        memcpy(cell.colour, gAmbient_colour, sizeof cell.colour);
        // The fifth root makes the light fall steeply near its centre: at d = r / 32 the quotient
        // is 0.5, so the first channel gains 72 and the other two 128. With d and r both 0 this is
        // NaN, which the next test rejects, leaving the ambient colour.
        const float f = 1.0f - std::pow(d, 0.2f) / std::pow(r, 0.2f);
        if (f > 0.0f) {
            cell.colour[2] = Brighten(cell.colour[2], 256.0f * f);
            cell.colour[1] = Brighten(cell.colour[1], 256.0f * f);
            cell.colour[0] = Brighten(cell.colour[0], 144.0f * f);
        }
        // The renderer keeps this colour for the frame and relights it next.
        cell.colour[3] = 0;
        // Bits 16 to 23 of the noise scale the ambient byte: 0x800000 times 64, shifted right by
        // 23, adds 64. A product of 2^31 or more turns negative in the cast and darkens instead,
        // so the sum is clamped at both ends.
        const uint32_t shade = static_cast<uint32_t>(cell.noiseB) & 0xff0000u;
        for (int c = 0; c < 3; ++c) {
            const int32_t change = static_cast<int32_t>(shade * gAmbient_colour[c]) >> 23;
            const int32_t v = int32_t(cell.colour[c]) + change;
            cell.colour[c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    const float reach = 0.8f * r;
    for (CellObjectNode* node = cell.objects; node; node = node->next) {
        Instance3D* instance = node->instance;
        Vector3 to{x - instance_GetX(instance), y - instance_GetY(instance), z - instance_GetZ(instance)};
        // Levels are zeroed even for an instance out of reach, and nothing accumulates: the last
        // light handled for an instance decides its levels.
        memset(instance->lightLevel, 0, sizeof instance->lightLevel);
        const float l = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        if (l <= reach) {
            if (l > 0.0f) {
                to.x /= l;
                to.y /= l;
                to.z /= l;
            }
            // At l = 0 there is no direction to normalise, so the division is skipped and the
            // light is full. Halfway to the reach the levels are 64, 64 and 40.
            const float intensity = l > 0.0f ? 1.0f - l / reach : 1.0f;
            instance->lightLevel[2] = instance->lightLevel[1] = Strength(128.0f, intensity);
            instance->lightLevel[0] = Strength(80.0f, intensity);
        }
        instance->lightDirection = to;
    }
}

void terrain_ApplyLight(Instance3D* instance, float r) {
    Vector3 axis;
    instance_GetAxisZ(instance, &axis);
    const float x = instance_GetX(instance) + 0.06f * axis.x;
    const float z = instance_GetZ(instance) + 0.06f * axis.z;
    const float y = instance_GetY(instance) + 0.1f;
    const int32_t finest = instance->lodLevel < kLodLevels ? instance->lodLevel : kLodLevels - 1;
    for (int level = 2; level <= finest; ++level) {
        const float s = terrain_LodSpacing(level);
        // A reach of -1 makes the range below empty, since it would run from ox to ox - 1; a
        // negative or unusable quotient ends up there.
        const int32_t reach = Clamp(num_TruncToInt(r / s), -1, kLodRing);
        int64_t ox, oz;
        if (level >= 3) {
            const int32_t rx = instance->lodCellX[level], rz = instance->lodCellZ[level];
            // The instance has no recorded quad on this level, so the level is skipped.
            if (rx < 0 || rx > kLodSeam || rz < 0 || rz > kLodSeam) continue;
            ox = terrain_LodWindowX(level, rx);
            oz = terrain_LodWindowZ(level, rz);
        } else {
            // Nothing is listed this coarse: the quad under the light's
            // instance stands in for its recorded one.
            ox = int64_t(num_TruncToInt(instance_GetX(instance) / s)) - 2 * int64_t(gLodOriginX[level]);
            oz = int64_t(num_TruncToInt(instance_GetZ(instance) / s)) - 2 * int64_t(gLodOriginZ[level]);
        }
        const int32_t x0 = Clamp(ox - reach - 1, 0, kLodSeam), x1 = Clamp(ox + reach, -1, kLodSeam);
        const int32_t z0 = Clamp(oz - reach - 1, 0, kLodSeam), z1 = Clamp(oz + reach, -1, kLodSeam);
        // Clamping pulls a rectangle that lies wholly outside the window onto its edge, so the
        // unclamped bounds decide whether there is anything to light.
        if (ox + reach < 0 || oz + reach < 0 || ox - reach - 1 > kLodSeam || oz - reach - 1 > kLodSeam) continue;
        for (int32_t b = z0; b <= z1; ++b)
            for (int32_t a = x0; a <= x1; ++a)
                terrain_LightCell(level, terrain_LodRingX(level, a), terrain_LodRingZ(level, b), x, y, z, r);
    }
}

Vector3* terrain_PickScreenPoint(Vector3* out, float sx, float sy, int32_t count) {
    count = count > kLodLevels ? kLodLevels : count;
    // A squared distance in pixels: corners more than about 141 pixels from the point are not
    // considered. Ties go to the corner visited later, and so to the finer level.
    int32_t best = 20000;
    int level = -1;
    int32_t bx = 0, bz = 0;
    for (int l = 4; l < count; ++l)
        for (int32_t x = 0; x < kLodRing; ++x)
            for (int32_t z = 0; z < kLodRing; ++z) {
                const LodCell& cell = gLodGrid[l][z][x];
                if (!Drawn(cell)) continue;
                const float dx = sx - cell.screenX, dy = sy - cell.screenY;
                const int32_t d = num_TruncToInt(dx * dx + dy * dy);
                if (d < 0 || d > best) continue;  // INT_MIN: no number
                best = d;
                level = l;
                bx = x;
                bz = z;
            }
    if (level < 0) {
        // A y of -1 is the sign that nothing was found; x and z keep what the caller had in them.
        out->y = -1.0f;
        return out;
    }
    const LodCell& p = gLodGrid[level][bz][bx];
    float e = 0.0f, d = 0.0f;
    // Within 8 pixels the corner itself is the answer. The neighbours are read without wrapping,
    // so a corner in the last ring row or column is also returned as it is.
    if (best > 64 && bx != kLodSeam && bz != kLodSeam) {
        const LodCell& nx = gLodGrid[level][bz][bx + 1];
        const LodCell& nz = gLodGrid[level][bz + 1][bx];
        if (Drawn(nx) && Drawn(nz)) {
            const float ax = nx.screenX - p.screenX, ay = nx.screenY - p.screenY;
            const float bxv = nz.screenX - p.screenX, byv = nz.screenY - p.screenY;
            const float mx = sx - p.screenX, my = sy - p.screenY;
            const float det = ax * byv - ay * bxv;
            // Parallel or empty screen vectors leave the corner itself.
            if (det != 0.0f) {
                // Solves mouse = p + e * a + d * b by Cramer's rule. With neighbours 40 pixels
                // right and 20 down and the mouse at (10, 10) from p, det is 800, e is 0.25 and d
                // is 0.5.
                e = (mx * byv - my * bxv) / det;
                d = (ax * my - ay * mx) / det;
                const float ex = p.screenX + e * ax + d * bxv - sx;
                const float ey = p.screenY + e * ay + d * byv - sy;
                // The solution is projected back and dropped if it lands farther from the mouse
                // than the corner did, or is NaN.
                if (!(ex * ex + ey * ey <= static_cast<float>(best))) e = d = 0.0f;
            }
        }
    }
    const float s = terrain_LodSpacing(level);
    out->x = s * (static_cast<float>(static_cast<int32_t>(2u * uint32_t(gLodOriginX[level]))) + e +
                  static_cast<float>(terrain_LodWindowX(level, bx)));
    out->z = s * (static_cast<float>(static_cast<int32_t>(2u * uint32_t(gLodOriginZ[level]))) + d +
                  static_cast<float>(terrain_LodWindowZ(level, bz)));
    // The height is the corner's own; e and d move only x and z.
    out->y = static_cast<float>(p.height) * 0.1f / 65536.0f;
    return out;
}
