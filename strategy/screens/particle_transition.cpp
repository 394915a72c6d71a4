// particle_transition.cpp -- the strategic key's burn across the screen:
// particles that never move but light their neighbours, each probing one
// direction a frame until it has tried all four.
#include <algorithm>
#include <cstddef>

#include "gfx2d/colour.h"
#include "gfx2d/kit_link.h"
#include "kernel/crand.h"
#include "strategy/screens/rm_draw.h"

namespace {

constexpr int32_t kParticles = 1500;
constexpr int32_t kFrames = 1200;
constexpr uint16_t kAllDone = 15;
constexpr uint8_t kStartDirections[35] = {0, 1, 2, 3, 2, 1, 0, 3, 1, 0, 2, 0, 3, 1, 2, 3, 0, 3,
                                          1, 1, 0, 2, 2, 1, 0, 3, 1, 2, 3, 2, 0, 1, 3, 1, 3};

struct Particle {
    int32_t x, y;
    int32_t direction;
    uint16_t done;  // one bit per direction probed
    bool isNew;
    bool drawn;
};

struct Run {
    surface_type* s;
    uint16_t front;
    Particle particles[kParticles];
    int32_t nextStart = 0;     // into the start directions, read cyclically
    int32_t lowestFree = 0;    // no particle below it is done
    uint32_t updates = 0;

    uint16_t* At(int32_t x, int32_t y) {
        return reinterpret_cast<uint16_t*>(s->pixels + ptrdiff_t(y) * s->pitch + ptrdiff_t(x) * 2);
    }
    // The 2 x 2 block, as much of it as lies on the surface.
    void Block(int32_t x, int32_t y, uint16_t colour) {
        for (int32_t row = y; row < y + 2; ++row)
            for (int32_t col = x; col < x + 2; ++col)
                if (col >= 0 && row >= 0 && col < s->width && row < s->height) *At(col, row) = colour;
    }
    void Start(int32_t i, int32_t x, int32_t y, int32_t direction) {
        particles[i] = Particle{x, y, direction, 0, true, false};
        if (lowestFree == i) ++lowestFree;
    }
    // The first done particle, or -1.
    int32_t FirstDone() {
        for (; lowestFree < kParticles; ++lowestFree)
            if (particles[lowestFree].done == kAllDone) return lowestFree;
        return -1;
    }
    void Finish(int32_t i) {
        particles[i].done = kAllDone;
        lowestFree = std::min(lowestFree, i);
    }
    // One frame; false when no particle was active.
    bool Frame() {
        bool active = false;
        for (int32_t i = 0; i < kParticles; ++i) {
            Particle& p = particles[i];
            if (p.done == kAllDone) continue;
            active = true;
            if (p.drawn) {
                Block(p.x, p.y, 0);
                p.drawn = false;
            } else if (p.isNew) {
                Block(p.x, p.y, front);
                p.drawn = true;
                p.isNew = false;
            }
            p.direction = (p.direction + 1) & 3;
            const int32_t m = ++updates % 30 == 0 ? 6 : 2;
            int32_t px = p.x, py = p.y;
            if (p.direction == 0) py -= m;
            else if (p.direction == 1) px += m;
            else if (p.direction == 2) py += m;
            else px -= m;
            // Probes stay on the surface, however small.
            px = std::max(0, std::min(px, std::max(0, std::min(s->width - m, s->width - 1))));
            py = std::max(0, std::min(py, std::max(0, std::min(s->height - m, s->height - 1))));
            const int16_t probe = int16_t(*At(px, py));
            if (probe > 0 && uint16_t(probe) != front) {
                const int32_t free = FirstDone();
                if (free >= 0) {
                    Start(free, px, py, kStartDirections[nextStart]);
                    nextStart = (nextStart + 1) % 35;
                }
            }
            p.done = uint16_t(p.done | 1u << p.direction);
            if (p.done == kAllDone) Finish(i);
        }
        return active;
    }
};

}  // namespace

int32_t rmScreen_ParticleTransition(surface_type* s) {
    if (!s || !s->pixels || s->bytesPerPixel != 2 || s->width < 1 || s->height < 1) return 0;
    static Run run;  // 36 KB: kept off the stack
    run = Run{};
    run.s = s;
    run.front = pix16_PackRgb(30, 20, 3);
    for (Particle& p : run.particles) p = Particle{0, 0, 0, kAllDone, false, false};
    int32_t mx, my;
    kit_MousePosition(&mx, &my);
    run.Start(0, mx - s->x, my - s->y, 0);
    int32_t frames = 0;
    while (frames < kFrames) {
        const bool active = run.Frame();
        kit_Present();
        ++frames;
        if (kit_PumpEvents()) break;
        if (!active) {
            // Random restarts fall 10 pixels short of the right and bottom.
            const int32_t x = crand_Next() % std::max(1, s->width - 9);
            const int32_t y = crand_Next() % std::max(1, s->height - 9);
            run.lowestFree = 0;
            run.Start(0, x, y, 0);
        }
    }
    return frames;
}
