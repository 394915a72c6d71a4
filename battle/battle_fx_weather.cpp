// battle_fx_weather.cpp -- the weather the world clock makes (rain or snow,
// fog), the storm's lightning bolt and the ambient sounds around the camera.
#include <cmath>

#include "battle/battle_fx.h"
#include "battle/world_clock.h"
#include "engine3d/camera.h"
#include "engine3d/lighting.h"
#include "engine3d/r3d.h"
#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "platform/sound/battle_sound.h"

namespace {

// Turns world clock readings into precipitation counts and fog, grows and fades the storm's single
// bolt, and picks ambient sounds by the camera's position. Results go into gFx, where fx_Update
// and the particles pick them up. A bolt is started, grown over several frames, then faded by
// steps until its state is 0 and another may start.
constexpr int32_t kBoltGenerations = 5;
constexpr int32_t kBoltFaded = -32;
constexpr float kBoltHeight = 110.0f;
constexpr int32_t kSlotBirds = 118, kSlotGust = 121, kSlotWaves = 127, kSlotOwl = 129;

int R() { return crand_Next(); }

// Each of the newest half-step points forks into two, both lower; a point
// that may still wander moves sideways, one left and one right, and most
// forks fix one branch so the bolt keeps a trunk.
void Grow(FxBolt& b) {
    // Count and step begin at 1 and 2, so the count runs 3, 7, 15, 31, 63 over five generations
    // and fills the point array exactly. The check below ends growth before it could overrun.
    const int32_t first = b.count - b.step / 2;
    if (first < 0 || b.count + b.step > kFxBoltPoints) {
        b.state = -2;
        return;
    }
    int32_t n = b.count;
    for (int32_t i = first; i < b.count; ++i) {
        const Vector3 parent = b.points[i];
        Vector3 fork[2] = {parent, parent};
        for (int k = 0; k < 2; ++k) {
            fork[k].y -= 8.6f + float(R() & 127) * (k == 0 ? 0.068348f : 0.075531f);
            // An x of exactly 0 marks a fixed point. Forks copy their parent, so everything below
            // a fixed point stays fixed and only drops.
            if (fork[k].x != 0.0f) {
                const float away = k == 0 ? -(3.6f + float(R() & 127) * 0.047142f)
                                          : 3.6f + float(R() & 127) * 0.056413f;
                fork[k].x += away * b.side.x;
                fork[k].z += away * b.side.z;
            }
        }
        const bool fix = (R() & 127) > 25;
        if (fix || i == 0) fork[R() & 1].x = 0.0f;
        b.points[n++] = fork[0];
        b.points[n++] = fork[1];
    }
    b.count += b.step;
    b.step *= 2;
    if (++b.generation >= kBoltGenerations) b.state = -2;
}

}  // namespace

void fx_UpdateWeather() {
    const float rain = worldClock_GetRain(), snow = worldClock_GetSnow(), fog = worldClock_GetFog();
    gFx.dayPhase = worldClock_GetDayPhase();
    // A tie, including no rain and no snow, counts as snow. Rain of 0.5 gives 9 drops a frame.
    if (rain > snow) {
        gFx.precipitationKind = 0;
        const int32_t n = num_TruncToInt(rain * 18.0f);
        gFx.precipitationCount = n > 18 ? 18 : n;
    } else {
        gFx.precipitationKind = 1;
        const int32_t n = num_TruncToInt(snow * 3.0f);
        gFx.precipitationCount = n > 3 ? 3 : n;
    }
    if (fog >= 0.0f && fog <= 1.0f && fog != gFx.fog) {
        r3d_SetFogDensity(fog * 0.11000011f + 0.0029f);
        gFx.fog = fog;
    }
}

void fx_StartLightning() {
    if (worldClock_GetStorm() != 1.0f) return;
    if ((R() & 63) != 0 || gFx.bolt.state != 0) return;
    const Matrix4& frame = gCamera.target.frame;
    FxBolt& b = gFx.bolt;
    const float ahead = float((R() & 63) + 205);
    const float aside = float((R() & 255) - 127);
    // Kept from the start, so the bolt holds its plane while the camera turns.
    b.side = {frame.m[0][0], frame.m[0][1], frame.m[0][2]};
    b.points[0] = {frame.m[3][0] + frame.m[2][0] * ahead + b.side.x * aside, kBoltHeight,
                   frame.m[3][2] + frame.m[2][2] * ahead + b.side.z * aside};
    b.count = 1;
    b.step = 2;
    b.generation = 0;
    b.state = -1;
}

void fx_GrowLightning() {
    FxBolt& b = gFx.bolt;
    if (b.state == -1) {
        for (int i = 0; i < 2 && b.state == -1; ++i) Grow(b);
        return;
    }
    // Fading takes 30 steps, from -2 to -32, and follows the frame's step count, whereas growth
    // goes by frames.
    for (int32_t s = 0; s < gFx.steps && b.state < -1; ++s)
        if (--b.state <= kBoltFaded) b.state = 0;
}

void fx_AmbientSounds(float t) {
    const float* p = gCamera.target.frame.m[3];
    const float y = p[1];
    const float near = 1.0f - y * 0.0125f;
    float sea = 0.0f, birds = 0.0f, owls = 0.0f;
    if (terrain_IsWaterAt(p[0], p[2], 1)) {
        sea = near * 0.01f;
    } else {
        const float life = std::fmax(0.0f, near * 0.02f * worldClock_GetGeneralFactor());
        if (gTime_of_day > 10.0f && gTime_of_day < 220.0f) birds = life;
        else owls = life;
    }
    // One random t serves all the sounds: below gust it plays a gust, and the stretch just above
    // belongs to birds or owls, so those never coincide with a gust. At height 80 and wind 1, gust
    // is 0.01625.
    const float gust = std::fmax(0.0f, (y - 40.0f) * 0.003125f * worldClock_GetWind() * 0.13f);
    const int32_t wobble = num_TruncToInt(t * 65536.0f) & 15;

    // t lies strictly inside the range, so birds cannot be 0 in the division, which splits the
    // range into thirds to choose the variant.
    if (gust < t && t < gust + birds) bsnd_Play(kSlotBirds, num_TruncToInt((t - gust) * 3.0f / birds), float(wobble * 10));
    if (gust < t && t < gust + owls) bsnd_Play(kSlotOwl, 1, float(wobble * 10));
    if (t < gust) {
        bsnd_Play(kSlotGust, num_TruncToInt(t * 3.0f / gust), float(wobble * 3));
        gFx.gust = R() & 127;
    }
    if (t < sea) bsnd_Play(kSlotWaves, 1, y);
    // Runs once a call, so a gust of 127 takes 64 calls to die away; until then it alters the
    // smoke's drift and spin.
    gFx.gust = gFx.gust > 2 ? gFx.gust - 2 : 0;
}
