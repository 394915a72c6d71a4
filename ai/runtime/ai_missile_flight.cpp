// ai_missile_flight.cpp -- the tick's flight step: every missile moves, the
// ones that reach the ground land with a thud, and the ones that reach
// their target strike it, with its sounds, its particles and the shot's
// message.
#include <cmath>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_stat.h"
#include "engine3d/ai3d_services.h"

namespace {

// Sample slots of the battle's sound bank.
enum : int32_t {
    SOUND_LEADER_DEATH = 19,
    SOUND_LEADER_PAIN = 20,
    SOUND_DEATH_A = 21,
    SOUND_DEATH_B = 22,
    SOUND_DEATH_C = 23,
    SOUND_PAIN_A = 24,
    SOUND_PAIN_B = 25,
    SOUND_PAIN_C = 26,
    SOUND_ARROW_HIT = 67,
    SOUND_LANDING = 69,
};

// What an arrow's victim plays as it falls.
constexpr uint32_t kActionShotDead = 0x10000012u;
constexpr uint32_t kMessageMissileHit = 3;

void SpawnHitParticles(int32_t character, uint32_t due) {
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_SpawnHitParticles;
    e->due = due;
    e->subject.i = character;
    timedEvent_Schedule(e, 1);
}

bool IsLeader(const CAIArtefact* a) { return (a->state & kArtefactLeaderBit) != 0; }

// An arrow in a human: the thud, the blood, the wound, and a cry of pain or
// a death; the victim learns who shot it.
void ArrowStrikes(const AIMissile& m, CAIActor* t) {
    const uint32_t now = ai_kernel.tick;
    const float tx = t->x, ty = t->y, th = t->groundHeight;
    SpawnHitParticles(t->object3D, now);
    ai_PlaySoundAt(SOUND_ARROW_HIT, now, tx, ty, th);
    if (t->Damage(aiStat_ArrowHits.value)) {
        if (aiMath_Random(10.0f) < 2.5f) {
            int32_t slot = SOUND_LEADER_PAIN;
            if (!IsLeader(t)) {
                if (aiMath_Random(3.0f) >= 2.0f) slot = SOUND_PAIN_A;
                else slot = aiMath_Random(2.0f) < 1.0f ? SOUND_PAIN_C : SOUND_PAIN_B;
            }
            ai_PlaySoundAt(slot, now + ai_kernel.ticksPerSecond / 2, tx, ty, th);
        }
    } else {
        const float at[2] = {tx, ty};
        t->PlayAction(kActionShotDead, at, t->facing, 0);
        int32_t slot = SOUND_LEADER_DEATH;
        if (!IsLeader(t)) {
            if (aiMath_Random(3.0f) >= 2.0f) slot = SOUND_DEATH_A;
            else slot = aiMath_Random(2.0f) < 1.0f ? SOUND_DEATH_C : SOUND_DEATH_B;
        }
        // The cry comes halfway through the fall.
        ai_PlaySoundAt(slot, (t->dueTick + now) / 2u, tx, ty, th);
    }
    ai_PostMessage(nullptr, t, now, kMessageMissileHit, m.shooter, nullptr, 0);
}

// The missile has reached its living target.
void Strike(const AIMissile& m, CAIActor* t) {
    switch (m.kind) {
    case AI_MISSILE_BOULDER: t->Damage(aiStat_BoulderHits.value); break;
    case AI_MISSILE_BODY: t->Damage(aiStat_BodyHits.value); break;
    case AI_MISSILE_ARROW:
    case AI_MISSILE_ARROW2:
        if (t->Kind() == ARTEFACT_HUMAN) ArrowStrikes(m, t);
        break;
    default: break;
    }
}

// Whether this tick's step, from where the missile was to where it is now
// (`rise` the height it rose on the way), passed within the target's radius
// below its top.  A long shot steps farther in a tick than a man is wide:
// tested only where it stops, it would fly through him untouched.
bool ReachesTarget(const AIMissile& m, float rise) {
    const CAIActor* t = m.target;
    if (!t) return false;
    const float sx = m.x - m.vx, sy = m.y - m.vy;
    const float ex = t->x - sx, ey = t->y - sy;
    const float step2 = m.vx * m.vx + m.vy * m.vy;
    float k = step2 > 0.0f ? (ex * m.vx + ey * m.vy) / step2 : 1.0f;
    k = k < 0.0f ? 0.0f : k > 1.0f ? 1.0f : k;
    const float dx = sx + k * m.vx - t->x, dy = sy + k * m.vy - t->y;
    const float z = m.z - (1.0f - k) * rise;
    return z < t->groundHeight + t->bodyHeight && dx * dx + dy * dy <= t->radius * t->radius;
}

}  // namespace

void aiMissile_FlyAll() {
    const float gravity = 0.16f * ai_kernel.secondsPerTick;
    uint32_t i = 0;
    while (i < ai_kernel.missileCount) {
        AIMissile& m = ai_kernel.missiles[i];
        if (m.launchTick > ai_kernel.tick) {
            ++i;
            continue;
        }
        m.x += m.vx;
        m.y += m.vy;
        m.z += m.vz;
        const float rise = m.vz;
        m.vz -= gravity;
        // A shot is aimed at its mark's feet, so it comes down within his
        // body's width just as it meets the ground: the man is struck first.
        // Tested the other way round, a still target was never hit, and two
        // bowmen standing their ground shot at each other for ever.
        const bool struck = ReachesTarget(m, rise);
        const bool landed = !struck && aiMap_GroundHeight(m.x, m.y) >= m.z;
        if (!landed && !struck) {
            ++i;
            continue;
        }
        // The last record takes the place before anything reacts, so that
        // the pass goes on at this index with the moved record.
        const AIMissile gone = m;
        ai_kernel.missiles[i] = ai_kernel.missiles[--ai_kernel.missileCount];
        if (landed) {
            ai_PlaySoundAt(SOUND_LANDING, ai_kernel.tick, gone.x, gone.y, gone.z);
        } else if (gone.target->Condition() == ARTEFACT_ALIVE) {
            Strike(gone, gone.target);
        }
    }
}

void aiMissile_Forget(const CAIArtefact* object) {
    if (!object) return;
    for (uint32_t i = 0; i < ai_kernel.missileCount && i < uint32_t(kAIMaxMissiles); ++i) {
        AIMissile& m = ai_kernel.missiles[i];
        if (m.target && static_cast<const CAIArtefact*>(m.target) == object) m.target = nullptr;
        if (m.shooter == object) m.shooter = nullptr;
        if (m.carried == object) m.carried = nullptr;
    }
    uint32_t i = 0;
    while (i < ai_kernel.dangerCount && i < uint32_t(kAIDangerRingSize)) {
        if (ai_kernel.dangers[i].object == object)
            ai_kernel.dangers[i] = ai_kernel.dangers[--ai_kernel.dangerCount];
        else
            ++i;
    }
}

// ---- Danger memory ----------------------------------------------------------------------

namespace {

constexpr float kDangerReach2 = 4.194304f;  // 2.048 cells, squared

}  // namespace

void ai_RecordDanger(CAIArtefact* object) {
    AIDanger* entry;
    if (ai_kernel.dangerCount >= uint32_t(kAIDangerRingSize)) {
        entry = &ai_kernel.dangers[0];
        for (AIDanger& d : ai_kernel.dangers)
            if (d.expiryTick < entry->expiryTick) entry = &d;
    } else {
        entry = &ai_kernel.dangers[ai_kernel.dangerCount++];
    }
    entry->object = object;
    entry->createdTick = ai_kernel.tick;
    entry->expiryTick = ai_kernel.tick + 60u * ai_kernel.ticksPerSecond;
}

float ai_DangerNear(const float* point) {
    float weight = 0.0f;
    uint32_t i = 0;
    while (i < ai_kernel.dangerCount) {
        AIDanger& d = ai_kernel.dangers[i];
        if (d.expiryTick < ai_kernel.tick) {
            d = ai_kernel.dangers[--ai_kernel.dangerCount];
            continue;
        }
        ++i;
        if (!d.object) continue;
        const float dx = d.object->x - point[0], dy = d.object->y - point[1];
        const float d2 = dx * dx + dy * dy;
        if (d2 > kDangerReach2) continue;
        const uint32_t life = d.expiryTick - d.createdTick;
        const float fresh = life ? float(d.expiryTick - ai_kernel.tick) / float(life) : 1.0f;
        weight += fresh * (1.0f - d2 / kDangerReach2);
    }
    return weight;
}
