// battle_fx.cpp -- the particle pools, the nine kinds of particle, the
// emitters that feed them and the frame that draws and advances them.
#include "battle/battle_fx.h"

#include <cmath>
#include <cstring>

#include "battle/battle_ui_select.h"
#include "engine3d/camera.h"
#include "engine3d/r3d.h"
#include "engine3d/terrain.h"
#include "engine3d/timed_event.h"
#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "platform/host/host.h"

// Draws sprite particles from two fixed pools and advances them in whole steps derived from recent
// frame times. Emitters, precipitation, bursts and the timed events make their particles through
// fx_SpawnParticle, and so do blood that lands as a stain and marked rain that lands as a splash.
// Fires, smoke columns and spark fountains sit in five-slot tables whose step functions do the
// spawning. Everything shares gFx, so fx_Init has to run before the first fx_Update. Each frame
// draws a pool before stepping it, and the weather is read last, so it takes effect in the next
// frame.
FxState gFx;

namespace {

FxClock gClock = host_TickCount;

// Sprite sequences, one sprite a step, ended by -1.
constexpr int32_t kBloodSprites[] = {437, 437, 437, 438, 438, 438, 439, 439, 439, 438, 438, 438, -1};
// Each picture is held for three steps, and the 24 entries start over until the flame's lifetime
// of 180 runs out.
constexpr int32_t kFlameSprites[] = {599, 599, 599, 600, 600, 600, 601, 601, 601, 602, 602, 602, 603,
                                     603, 603, 604, 604, 604, 605, 605, 605, 606, 606, 606, -1};
constexpr int32_t kSmokeSprites[4][2] = {{608, -1}, {609, -1}, {610, -1}, {611, -1}};
constexpr int32_t kSparkSprites[] = {607, -1};
constexpr int32_t kRainSprites[] = {kSpriteRain, -1};
constexpr int32_t kSnowSprites[] = {kSpriteSnow, -1};
constexpr int32_t kSplashSprites[] = {614, 614, 614, 614, 615, 615, 615, 615, 616, 616,
                                      616, 616, 615, 615, 615, 614, 614, 614, -1};
constexpr int32_t kOrbitSprites[] = {617, -1};

// A stain shows 440 for 9 steps, then 441 for the rest of its 80 at most.
struct StainSprites {
    // 80 entries outlast the longest stain: its lifetime is 78 at most, so it is stepped 79 times
    // and never wraps back to 440.
    int32_t s[81];
    constexpr StainSprites() : s{} {
        for (int i = 0; i < 80; ++i) s[i] = i < 9 ? 440 : 441;
        s[80] = -1;
    }
};
constexpr StainSprites kStainSprites;

constexpr int32_t kAlphaTest = 32;
constexpr int32_t kBlended = 192;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kBloodLife = 3;  // steps per step of the fall
constexpr int32_t kFade = 768;     // an emitter's last steps fade
// 31000 ms gives 1550 steps, just over twice kFade. A new fire thus finishes its 767-step rise
// before its last 768 steps begin to fade it.
constexpr int32_t kFireMinMs = 31000;
constexpr int32_t kSparksLifetime = 1500;

int R() { return crand_Next(); }

uint32_t Grey(int32_t g) {
    const uint32_t v = uint32_t(g < 0 ? 0 : g > 255 ? 255 : g);
    return kBlack | v << 16 | v << 8 | v;
}

// Rotating sprites never come back to the upright drawing.
uint16_t Turning(int32_t spin) {
    const uint16_t s = uint16_t(spin);
    return s == 0 ? 1 : s;
}

// Relies on rain, snow and splash being consecutive in the enum; a new weather type has to go
// between them to land in pool B.
bool InPoolB(int type) { return type >= FX_RAIN && type <= FX_SPLASH; }

// The strength of a fire or smoke column: rising with its age, falling in
// its last 768 steps, up to 767 / 3.
float Strength(const FxEmitter& e) {
    // With a lifetime of 1550, age 300 leaves 1250 steps, so the age counts and the strength is
    // 100. Age 1000 leaves 550, which gives 183.3.
    int32_t i = e.lifetime - e.age < kFade ? e.lifetime - e.age : e.age;
    if (i > kFade - 1) i = kFade - 1;
    return float(i) / 3.0f;
}

void Expire(Particle& p) {
    // Cleared before the spawn, because the ring may hand this very slot to the stain or splash;
    // clearing it afterwards would erase the new particle.
    p.active = 0;
    if (p.type == FX_BLOOD) {
        const float ground = terrain_HeightAt(p.position.x, p.position.z);
        fx_SpawnParticle(p.position.x, ground + 0.03f, p.position.z, FX_STAIN, p.size);
    } else if (p.type == FX_RAIN && p.anchor.x == kFxMarker) {
        fx_SpawnParticle(p.position.x, p.position.y, p.position.z, FX_SPLASH, 0.0f);
    }
}

// One step of one particle: its sprite, its motion, its age.
void Advance(Particle& p) {
    ++p.spriteIndex;
    if (!p.sprites || p.sprites[p.spriteIndex] == -1) p.spriteIndex = 0;
    const bool night = gFx.dayPhase == 3;
    const int32_t age = p.age;
    // -1 leaves the colour alone: blood and stains keep the white they were spawned with, while
    // the other types get a grey worked out from their age.
    int32_t g = -1;
    switch (p.type) {
    case FX_BLOOD:
        p.velocity.y -= 1.0f / 300.0f;
        p.velocity.x *= 0.972f;
        p.velocity.z *= 0.972f;
        p.position.x += p.velocity.x / 3.0f;
        p.position.y += p.velocity.y / 3.0f;
        p.position.z += p.velocity.z / 3.0f;
        break;
    case FX_FLAME:
        // Grows by a sixtieth of the target size a step and stops exactly at the target.
        if (p.size < p.targetSize) p.size = std::fmin(p.size + p.targetSize / 60.0f, p.targetSize);
        g = age < 42 ? age * 6 : 255;
        // Falls from 255 at age 166 to 17 at age 180, the last step; the halving below then caps a
        // flame at 127.
        if (age > 165) g = 255 - (age - 166) * 17;
        g /= 2;
        break;
    case FX_SMOKE: {
        p.position.y += p.velocity.y;
        // Dust only rises. Other smoke also drifts, towards positive x and z because the random
        // amounts are never negative; a gust scales that drift by 0.7 down to about 0.04.
        if (p.anchor.x != kFxMarker) {
            const float k = gFx.gust == 0 ? 1.0f : 0.7f - float(gFx.gust) / 192.0f;
            p.position.x += float(R() & 63) * 0.0006233f * k;
            p.position.z += float(R() & 63) * 0.0003666f * k;
        }
        p.spin = Turning(p.spin + p.spinRate);
        p.size += 0.0004f;
        g = age < 36 ? age * 7 : 255;
        if (age > 158) g = 255 - (age - 158) * 2;
        g /= 2;
        break;
    }
    case FX_SPARK:
        p.phase = uint16_t(p.phase + 100);
        p.position.y += p.velocity.y;
        p.position.x = p.anchor.x + math3d_Sin(p.phase) * 0.08f;
        p.position.z = p.anchor.z + math3d_Cos(p.phase) * 0.08f;
        g = age < 30 ? age * 8 : 255;
        // The last 60 steps dim by 4 each, from 255 to 19, and override the brightening above when
        // a short-lived spark reaches both.
        if (age > p.lifetime - 60) g = 255 - (age - (p.lifetime - 59)) * 4;
        break;
    case FX_RAIN:
        p.position.y += p.velocity.y;
        p.velocity.y -= 0.01f;
        // anchor.y is the floor. Setting the age to the lifetime of 768 makes the check at the end
        // expire the drop in this same step, and that is what produces the splash; clearing active
        // here would lose it.
        if (p.position.y < p.anchor.y) p.age = 768;
        g = night ? (age < 15 ? age * 3 : 45) : (age < 15 ? age * 10 : 150);
        break;
    case FX_SNOW:
        p.phase = uint16_t(p.phase + 52);
        p.position.y += p.velocity.y;
        p.position.x = p.anchor.x + math3d_Sin(p.phase) * 0.23f;
        p.position.z = p.anchor.z + math3d_Cos(p.phase) * 0.17f;
        if (p.position.y < p.anchor.y) p.age = 768;
        g = night ? (age < 15 ? age * 4 : 60) : (age < 15 ? age * 7 : 110);
        break;
    case FX_SPLASH:
        g = night ? 30 : 60;
        break;
    case FX_SPARK_ORBIT:
        p.phase = uint16_t(p.phase + p.spinRate);
        // Circles the anchor in the x-y plane with targetSize as the radius; the sprite's spin
        // follows the same phase.
        p.position.x = p.anchor.x + math3d_Sin(p.phase) * p.targetSize;
        p.position.y = p.anchor.y + math3d_Cos(p.phase) * p.targetSize;
        p.spin = Turning(p.phase);
        g = age < 5 ? age * 10 : 44;
        if (age > 80) g = (85 - age) * 10;
        break;
    default:  // stains lie still
        break;
    }
    if (g >= 0) p.colour = Grey(g);
    // The age is compared before it is raised, so a lifetime of 18 gives 19 steps, ages 0 to 18.
    // Expire may refill this slot, so nothing may touch p after it.
    if (p.age++ >= p.lifetime) Expire(p);
}

// Expiring particles spawn into the pool being walked, so a stain or splash placed in a higher
// slot already takes its first step in this pass.
void StepPool(Particle* pool, int32_t length) {
    for (int32_t i = 0; i < length; ++i)
        if (pool[i].active) Advance(pool[i]);
}

void StepFires() {
    for (FxEmitter& f : gFx.fires) {
        if (!f.active) continue;
        if (f.age > f.lifetime) {
            f.active = 0;
            // Pairs with the increment in fx_AddFire; the count decides how densely the fires
            // throw sparks.
            if (gFx.firesBurning > 0) --gFx.firesBurning;
            continue;
        }
        ++f.age;
        // Tested right after the increment, so it is true once per fire. If all smoke slots are
        // busy, this fire simply gets no column.
        if (f.age == 90) fx_AddSmoke(f.x, f.y, f.z, f.size, f.lifetime);
        if (f.age % 6 != 0) continue;
        const float strength = Strength(f);
        // k is the random spread, about 0.18 to 0.99 at full strength. It pushes the flame
        // outwards and shrinks its target size, from a factor of 1.65 near the middle to 0.76 at
        // the edge.
        const float k = float((R() & 255) * 13 / 16 + 46) * strength / 65536.0f;
        const float s = strength * f.size / 256.0f * k;
        const int32_t a = R() & 4095, b = R() & 1023;
        const float x = f.x + math3d_Sin(a) * s;
        const float y = f.y + (4096.0f - 4096.0f * math3d_Cos(b)) * s * 0.000196232f;
        const float z = f.z + math3d_Cos(a) * s;
        fx_SpawnParticle(x, y, z, FX_FLAME, strength * 0.015f / 256.0f * (1.85f - k * 1.1f));
        // Only ages divisible by 6 get this far, so both intervals must stay multiples of 6 to be
        // hit regularly. More than three fires halve the sparks of each.
        const int32_t every = gFx.firesBurning > 3 ? 24 : 12;
        if (strength > 140.0f && f.age % every == 0) fx_SpawnParticle(x, y, z, FX_SPARK, 0.0f);
    }
}

void StepSmoke() {
    for (FxEmitter& c : gFx.smoke) {
        if (!c.active) continue;
        if (c.age > c.lifetime) {
            c.active = 0;
            continue;
        }
        const float strength = Strength(c);
        ++c.age;
        // Puffs come every 15 steps at full strength and every 23 at strength 0, since 255 / 30
        // truncates to 8.
        const int32_t every = (255 - num_TruncToInt(strength)) / 30 + 15;
        if (c.age % every == 0)
            fx_SpawnParticle(c.x, c.y + strength * c.size / 256.0f * 1.85f, c.z, FX_SMOKE,
                             strength * 0.04f / 256.0f);
    }
}

void StepSparks() {
    for (FxEmitter& s : gFx.sparks) {
        if (!s.active) continue;
        if (s.age > s.lifetime) {
            s.active = 0;
            continue;
        }
        if ((R() & 7) == 0) fx_SpawnParticle(s.x, s.y, s.z, FX_SPARK_ORBIT, s.size);
    }
}

// The lowest free slot is reused first, so a slot number stands for a given fire only while that
// fire burns.
int FreeSlot(const FxEmitter* table) {
    for (int i = 0; i < kFxEmitterSlots; ++i)
        if (!table[i].active) return i;
    return -1;
}

void Start(FxEmitter& e, float x, float y, float z, float size, int32_t lifetime) {
    e = FxEmitter{-1, x, y, z, size, 0, lifetime};
}

// Precipitation: drops or flakes around a point ahead of the camera.
void Precipitate() {
    const Matrix4& frame = gCamera.target.frame;
    const float cx = frame.m[3][0] + 18.0f * frame.m[2][0];
    const float cz = frame.m[3][2] + 18.0f * frame.m[2][2];
    // At least 0.1, so that -ground is always negative. fx_SpawnParticle reads the sign: -2.5
    // means a floor at 2.5 without a splash, while 2.6 means a floor at 2.6 with one.
    const float ground = std::fmax(0.1f, terrain_HeightAt(cx, cz));
    const bool snow = gFx.precipitationKind == 1;
    for (int32_t i = 0; i < gFx.precipitationCount; ++i) {
        const int32_t a = R() & 4095;
        // Picks one of four rings starting at 4.5, 9, 13.5 and 18. Snow spreads up to 5 beyond the
        // start, so its rings overlap; rain spreads up to 3.6.
        const float near = float((R() & 3) + 1) * 4.5f;
        const float d = near + float(R() & 1023) * (snow ? 5.0f : 3.6f) / 1024.0f;
        const float x = cx + math3d_Sin(a) * d, z = cz + math3d_Cos(a) * d;
        const float y = ground + (snow ? 8.0f : 7.0f);
        if (snow) {
            fx_SpawnParticle(x, y, z, FX_SNOW, -ground);
        } else {
            // Most drops vanish at the centre's ground; one in eight splashes
            // on the ground where it falls.
            const float floor = (R() & 15) < 14 ? -ground : terrain_HeightAt(x, z) + 0.1f;
            fx_SpawnParticle(x, y, z, FX_RAIN, floor);
        }
    }
}

}  // namespace

// lastClock is not read again here, so set the clock before fx_Init; otherwise the next frame time
// is the difference between two unrelated clocks.
void fx_SetClock(FxClock clock) { gClock = clock ? clock : host_TickCount; }

void fx_Init() {
    memset(&gFx, 0, sizeof gFx);
    // Outside the accepted range of 0 to 1, so the first valid fog reading counts as a change and
    // is applied.
    gFx.fog = -1.0f;
    gFx.lastClock = gClock();
}

void fx_SpawnParticle(float x, float y, float z, int type, float v) {
    if (type < FX_BLOOD || type > FX_SPARK_ORBIT) return;
    const bool b = InPoolB(type);
    int32_t& ring = b ? gFx.ringB : gFx.ringA;
    // The ring slot is taken even when its particle is still alive, so a full pool gives up its
    // oldest. Fields not set below keep the previous particle's values.
    Particle& p = b ? gFx.poolB[ring] : gFx.poolA[ring];
    ring = (ring + 1) % (b ? kParticlePoolB : kParticlePoolA);

    p.active = 1;
    p.type = uint16_t(type);
    p.position = {x, y, z};
    if (type == FX_SPARK || type == FX_SPARK_ORBIT || type == FX_SNOW) {
        p.anchor = {x, y, z};
        p.phase = 0;
    }
    p.spriteIndex = 0;
    p.age = 0;
    p.spin = 0;
    p.spinRate = 0;
    p.blend = kBlended;
    p.colour = kBlack;
    switch (type) {
    case FX_BLOOD: {
        const int32_t a = gFx.sprayHeading + (R() & 511) - 256;
        const float s = float(R() & 127) * 0.0002337f + 0.036f;
        p.velocity = {math3d_Sin(a) * s, float(R() - 16384) * 0.0000027f, math3d_Cos(a) * s};
        // The fall to the ground at 1/300 a step squared, counted in thirds.
        // A drop below the ground falls as one on it.
        const float u = p.velocity.y - 0.005f;
        const float drop = std::fmax(0.0f, y - terrain_HeightAt(x, z));
        // Solves drop = -u * t + 0.005 * t * t, one t being three steps. With no vertical speed
        // and a drop of 1, t is 13.65, cut to 13, for a lifetime of 39. The clamped drop keeps the
        // root real.
        const float t = (-u - std::sqrt(u * u + 0.02f * drop)) / -0.01f;
        p.lifetime = num_TruncToInt(std::fabs(t)) * kBloodLife;
        p.size = float(R() & 127) * 0.000046f + 0.0068f;
        p.sprites = kBloodSprites;
        p.blend = kAlphaTest;
        p.colour = kWhite;
        break;
    }
    case FX_STAIN:
        p.velocity = {0.0f, 0.0f, 0.0f};
        p.lifetime = (R() & 15) + 63;
        p.size = v;
        p.sprites = kStainSprites.s;
        p.blend = kAlphaTest;
        p.colour = kWhite;
        p.spin = Turning((R() & 2047) + 1);
        break;
    case FX_FLAME:
        p.lifetime = 180;
        p.size = 0.002f;
        p.targetSize = v;
        p.sprites = kFlameSprites;
        break;
    case FX_SMOKE: {
        p.sprites = kSmokeSprites[R() & 3];
        const bool dust = v == kFxMarker;
        p.velocity = {0.0f, dust ? float(R() & 31) * 0.0009f + 0.01f : 0.01f, 0.0f};
        p.lifetime = 285;
        // Has to be written for plain smoke too, or a marker left in the slot by earlier dust
        // would stop it drifting.
        p.anchor.x = dust ? kFxMarker : 0.0f;
        p.size = dust ? float(R() & 127) * 0.0003f + 0.04f : v;
        p.spin = Turning((R() & 2047) + 1);
        p.spinRate = int16_t(float((R() & 63) / 3) + float(gFx.gust) * 0.0555556f + 4.0f);
        break;
    }
    case FX_SPARK:
        p.velocity = {0.0f, float(R() & 63) * 0.0001966f + 0.01833f, 0.0f};
        p.lifetime = ((R() & 31) + 28) * 3;
        p.size = 0.0035f;
        p.sprites = kSparkSprites;
        break;
    case FX_RAIN:
        p.velocity = {0.0f, -0.3f - float(R() & 63) * 0.002675f, 0.0f};
        p.lifetime = 768;
        p.size = 0.0075f;
        p.sprites = kRainSprites;
        p.anchor.x = v >= 0.1f ? kFxMarker : 0.0f;
        p.anchor.y = v >= 0.1f ? v : -v;
        break;
    case FX_SNOW:
        p.velocity = {0.0f, -0.0316f - float(R() & 63) * 0.000545f, 0.0f};
        p.lifetime = 768;
        p.size = 0.0035f;
        p.sprites = kSnowSprites;
        p.anchor.y = -v;
        break;
    case FX_SPLASH:
        p.velocity = {0.0f, 0.0f, 0.0f};
        p.lifetime = 18;
        p.size = float(R() & 127) * 0.000023f + 0.017f;
        p.sprites = kSplashSprites;
        p.colour = Grey(128);
        break;
    case FX_SPARK_ORBIT: {
        p.velocity = {0.0f, 0.0f, 0.0f};
        p.lifetime = 85;
        const bool backwards = (R() & 1) != 0;
        p.spinRate = int16_t(backwards ? -((R() & 31) + 44) : (R() & 31) + 25);
        p.targetSize = float(R() & 127) * 0.0003125f + v;
        p.size = float(R() & 7) * 0.001225f + 0.02f;
        p.sprites = kOrbitSprites;
        p.spin = Turning((R() & 2047) + 1);
        break;
    }
    default:
        break;
    }
}

void fx_Burst(float x, float y, float z, float strength) {
    // Strength 1 makes 15 puffs within about 1.3 of the point; below 1/15 there are none.
    const int32_t n = num_TruncToInt(strength * 15.0f);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t a = R() & 4095;
        const float d = float(R() & 255) * (strength + 0.3f) / 256.0f;
        fx_SpawnParticle(x + math3d_Sin(a) * d, y, z + math3d_Cos(a) * d, FX_SMOKE, kFxMarker);
    }
}

int fx_AddFire(float x, float y, float z, float size, uint32_t lifetimeMs) {
    const int slot = FreeSlot(gFx.fires);
    if (slot < 0) return -1;
    const uint32_t ms = lifetimeMs > uint32_t(kFireMinMs) ? lifetimeMs : uint32_t(kFireMinMs);
    Start(gFx.fires[slot], x, y, z, size, int32_t(ms / 20));
    ++gFx.firesBurning;
    return slot;
}

void fx_FeedFire(int slot) {
    if (slot < 0 || slot >= kFxEmitterSlots || !gFx.fires[slot].active) return;
    // Replaces the remaining time rather than adding to it. The next step leaves 767, so even a
    // young fire jumps to full strength.
    gFx.fires[slot].lifetime = gFx.fires[slot].age + kFade;
}

int fx_AddSmoke(float x, float y, float z, float size, int32_t lifetime) {
    const int slot = FreeSlot(gFx.smoke);
    if (slot < 0) return -1;
    Start(gFx.smoke[slot], x, y, z, size, lifetime);
    return 0;
}

void fx_AddSparks(float x, float y, float z) {
    const int slot = FreeSlot(gFx.sparks);
    if (slot < 0) return;
    Start(gFx.sparks[slot], x, y, z, float(R() & 127) * 0.0007286f + 0.13f, kSparksLifetime);
}

void fx_Update() {
    const uint32_t now = gClock();
    int64_t sum = 0;
    for (int i = 0; i + 1 < kFxFrameHistory; ++i) {
        gFx.frameMs[i] = gFx.frameMs[i + 1];
        sum += gFx.frameMs[i];
    }
    gFx.frameMs[kFxFrameHistory - 1] = int32_t(now - gFx.lastClock);
    gFx.lastClock = now;
    sum += gFx.frameMs[kFxFrameHistory - 1];
    // Eight frame times over 128 is their average divided by 16: frames of 33 ms sum to 264 and
    // give 2 steps, frames of 15 ms give 0. The remainder is dropped.
    gFx.steps = sum > 0 ? int32_t(sum / 128) : 0;

    // One heading per frame, so blood spawned before the next update sprays into one narrow fan.
    gFx.sprayHeading = R() & 4095;

    r3d_DrawParticles(&gBattle_viewport, &gCamera.display, gFx.poolA, kParticlePoolA);
    for (int32_t s = 0; s < gFx.steps; ++s) {
        StepPool(gFx.poolA, kParticlePoolA);
        StepFires();
        StepSmoke();
        StepSparks();
    }
    // While the count is 0, pool B is neither drawn nor stepped, so leftover drops stay frozen
    // until it rises again. New drops are added per frame, not per step.
    if (gFx.precipitationCount > 0) {
        r3d_DrawParticles(&gBattle_viewport, &gCamera.display, gFx.poolB, kParticlePoolB);
        for (int32_t s = 0; s < gFx.steps; ++s) StepPool(gFx.poolB, kParticlePoolB);
        Precipitate();
    }

    // Growing comes before drawing and starting comes after it, so a new bolt has already forked
    // when it is first drawn.
    fx_GrowLightning();
    fx_UpdateWeather();
    if (gFx.bolt.state != 0) r3d_DrawLightningBolt(&gFx.bolt);
    fx_StartLightning();
}

int32_t fx_LiveParticles(const Particle* pool, int32_t length) {
    int32_t n = 0;
    for (int32_t i = 0; i < length; ++i) n += pool[i].active != 0;
    return n;
}

void battleFx_InstallEventCalls() {
    // Static because the engine is given its address; the entries are matched to the table's
    // fields by position.
    static const Ai3dEffectCalls kCalls = {fx_SpawnParticle, fx_Burst, fx_AddFire, fx_FeedFire,
                                           battleUi_MarkForDeselect};
    ai3D_SetEffectCalls(&kCalls);
}
