// ai_human_fight.cpp -- one exchange of a human against its target: a
// bowman turns, waits for its bow and shoots; anybody else closes to weapon
// reach (or keeps its place in the ranks), looks for a better target when
// the way is blocked, turns to face it and strikes, the blow landing by a
// weighted draw.  The sounds and hit effects go to the 3D side as timed
// events at points of the action they belong to.
#include <algorithm>
#include <cmath>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "engine3d/ai3d_services.h"
#include "kernel/numeric.h"

namespace {

// The actions of the exchange (the second set of each pair is a weapon's
// other strike style).
enum : uint32_t {
    ACTION_SHOOT = 32,
    ACTION_STRIKE_HIT = 33,
    ACTION_STRIKE_HIT_B = 40,
    ACTION_MISS_FAR = 32,
    ACTION_MISS_FAR_B = 39,
    ACTION_MISS_NEAR = 34,
    ACTION_MISS_NEAR_B = 41,
    ACTION_FALL = 0x10000010u,
};

// Sample slots of the battle's bank.
enum : int32_t {
    SOUND_LEADER_DIES = 19,
    SOUND_LEADER_HURT = 20,
    SOUND_DIES = 21,          // 22, 23 the others
    SOUND_HURT = 24,          // 25, 26 the others
    SOUND_PARRY = 34,         // 34-44 weapon on weapon
    SOUND_SHIELD_PARRY = 45,  // 45-50 on a shield
    SOUND_SWING = 51,         // 51-54
    SOUND_BOW = 92,           // 92-94
};

constexpr int32_t kMessageStruck = 3;
constexpr int32_t kBroadcastBrokeRanks = 8;
constexpr int32_t kArrow = 1;

// A bowman looses only within this much of its heading.
constexpr int32_t kShootingCone = 512;
// Two headings further apart than this face each other.
constexpr int32_t kFacingEachOther = 1023;

void PlaySoundAt(int32_t slot, const CAIArtefact* a, uint32_t due) {
    ai_PlaySoundAt(slot, due, a->x, a->y, a->groundHeight);
}

void SpawnHitParticles(const CAIArtefact* a, uint32_t due) {
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_SpawnHitParticles;
    e->due = due;
    e->subject.i = a->object3D;
    timedEvent_Schedule(e, 1);
}

// A point of an action from t0 to t1 that sits `n` quarters of the way in.
uint32_t Quarter(uint32_t t0, uint32_t t1, uint32_t n) {
    return uint32_t((uint64_t(t0) * (4 - n) + uint64_t(t1) * n) / 4);
}

bool IsLeader(const CAIArtefact* a) { return (a->state & kArtefactLeaderBit) != 0; }

// The leader's first statistic: how well it stands a blow (0 for anyone else).
float Toughness(const CAIArtefact* a) {
    if (!a->IsKindOf(CLeader::sClassEntry->id)) return 0.0f;
    return static_cast<const CLeader*>(a)->stats[0];
}

const CAIHuman* AsHuman(const CAIArtefact* a) {
    return a && a->IsKindOf(CAIHuman::sClassEntry->id) ? static_cast<const CAIHuman*>(a) : nullptr;
}

// The offset (dx, dy) seen along the heading: f forward, l to the side.
void InFrame(int32_t heading, float dx, float dy, float* f, float* l) {
    const float c = aiMath_Cos(heading), s = aiMath_Sin(heading);
    *f = dx * c + dy * s;
    *l = dy * c - dx * s;
}

// What a step of the approach came to.  A steer that ends where the human
// already stands (or runs into a wall) plays nothing: the human is still due
// now, and answering "moving" would run him again in the same tick, over
// and over, where nothing has changed.  He has nothing to do until later.
int StepResult() {
    return gAiHumanMoveStatus == HUMAN_MOVE_BLOCKED || gAiHumanMoveStatus == HUMAN_MOVE_ARRIVED ? FIGHT_NOTHING
                                                                                                 : FIGHT_MOVING;
}

}  // namespace

// ---- The exchange ---------------------------------------------------------------------

int CAIHuman::FightExchange(CAIActor* target) {
    if (!target) return FIGHT_NOTHING;
    const float r = aiHuman_RankPower(rank);
    humanFlags |= HUMAN_ALERT;
    if (humanFlags & HUMAN_BOWMAN) return ShootExchange(target, r);
    return MeleeExchange(target, r);
}

int CAIHuman::ShootExchange(CAIActor* target, float rankPower) {
    const uint32_t now = ai_kernel.tick;
    const int32_t a = aiMath_AngleOf(target->x - x, target->y - y);
    if (std::abs(aiMath_AngleDiff(facing, a)) > kShootingCone) {
        TurnTowards(a);
        return FIGHT_TURNING;
    }
    // Only a bow keeps the time it may shoot again; anything else shoots
    // whenever it faces its target.
    CBow* bow = offence && offence->IsKindOf(CBow::sClassEntry->id) ? static_cast<CBow*>(offence) : nullptr;
    const float tps = float(ai_kernel.ticksPerSecond);
    if (bow && now < bow->readyTick) {
        ScheduleAt(this, uint32_t(num_TruncToInt((handlingSpeed + 1.0f) * (tps / 2.0f) + float(now))));
        return FIGHT_BOW_NOT_READY;
    }

    // The arrow scatters about the target: the better the rank, the wider
    // the scatter but the likelier it finds someone standing beyond.
    const float skill = 0.5f + 0.5f * rankPower;
    const float spread = skill * 16.0f * 0.032f * 4.0f;
    const float at[2] = {target->x, target->y};
    aiMap_CollectHumansNear(at, spread, nullptr, 1);
    const float reach = aiMath_Random(spread);
    const int32_t b = (facing + num_TruncToInt(aiMath_Random(1024.0f)) - 512) & kAiAngleMask;
    const float aim[2] = {at[0] + reach * aiMath_Cos(b), at[1] + reach * aiMath_Sin(b)};
    CAIActor* candidate = nullptr;
    float best = 0.0f, candidate2 = 0.0f;
    for (int32_t i = 0; i < gAiNearCount; ++i) {
        const ai_near_entry& e = gAiNear[i];
        if (!e.artefact || !e.artefact->IsKindOf(CAIActor::sClassEntry->id)) continue;
        float f, l;
        InFrame(facing, e.dx, e.dy, &f, &l);
        // Beyond the target, within a quarter turn's cone.
        if (!(f > 0.0f && f > std::fabs(l))) continue;
        const float ax = e.artefact->x - aim[0], ay = e.artefact->y - aim[1];
        const float d2 = ax * ax + ay * ay;
        if (!candidate || d2 < best) {
            candidate = static_cast<CAIActor*>(e.artefact);
            best = d2;
            candidate2 = e.value;
        }
    }

    // Nobody stands beyond the target: the shot is at the target alone, and
    // it may find him.  Were he never a candidate, a bowman could hit only
    // whoever stood behind his mark, and two bowmen left facing each other
    // would shoot for ever without a wound.
    if (!candidate && target->Condition() == ARTEFACT_ALIVE) {
        const float ax = target->x - aim[0], ay = target->y - aim[1];
        candidate = target;
        candidate2 = ax * ax + ay * ay;
    }

    const uint32_t t0 = std::max(dueTick, now);
    const float here[2] = {x, y};
    bool hit = candidate != nullptr;
    if (hit) hit = !(aiMath_Random(candidate2) > candidate2 * skill);
    PlayAction(ACTION_SHOOT, here, a, 0);
    const uint32_t launch = uint32_t((uint64_t(t0) + dueTick) / 2);
    if (hit)
        aiMissile_ShootAtActor(launch, this, candidate, kArrow);
    else
        aiMissile_ShootAtPoint(launch, this, aim, kArrow);
    if (bow)
        bow->readyTick = uint32_t(num_TruncToInt((0.5f + bow->RateOfFire() * 0.5f * handlingSpeed) * (8.0f * tps) + float(now)));
    PlaySoundAt(num_TruncToInt(aiMath_Random(3.0f) + float(SOUND_BOW)), this, launch);
    return hit ? FIGHT_HIT : FIGHT_MISSED;
}

// Whether a human row nearer than the target stands on the line to it:
// within its own radius of the line, and beyond the striker's radius along it.
bool CAIHuman::LineBlocked(const CAIArtefact* target) const {
    const AIPerception& p = ai_kernel.perception;
    const float tx = target->x - x, ty = target->y - y;
    const float length = std::sqrt(tx * tx + ty * ty);
    if (length <= 0.0f) return false;
    const float ux = tx / length, uy = ty / length;
    for (int32_t i = 0; i < p.rowCount && i < kAIPerceptionRows; ++i) {
        const AIPerceptionRow& row = p.rows[i];
        if (row.actor == target || row.distance > length) break;
        const CAIArtefact* o = row.actor;
        if (!o || o->Kind() != ARTEFACT_HUMAN) continue;
        const float along = row.dx * ux + row.dy * uy;
        const float across = std::fabs(row.dy * ux - row.dx * uy);
        if (across <= o->radius && along > radius) return true;
    }
    return false;
}

void CAIHuman::TellAgentLeft() {
    if (!(actorFlags & ACTOR_BUSY)) return;
    // Only a member counted in is counted out; woken for its agent again,
    // it joins again, so that the agent's count of active members holds.
    if (agent && (actorFlags & ACTOR_JOINED)) agent->MemberLeaves(memberIndex);
    actorFlags &= ~(ACTOR_BUSY | ACTOR_JOINED);
}

CAIActor* CAIHuman::Retarget() const {
    const AIPerception& p = ai_kernel.perception;
    const float nearest = radius + nearRange, furthest = radius + farRange + 0.032f;
    const uint32_t mode = state & kArtefactInsideMask;
    for (int32_t i = 0; i < p.rowCount && i < kAIPerceptionRows; ++i) {
        const AIPerceptionRow& row = p.rows[i];
        if (row.distance < nearest) continue;
        if (row.distance > furthest) break;
        CAIArtefact* o = row.actor;
        if (!o || o->Kind() != ARTEFACT_HUMAN || o->Condition() != ARTEFACT_ALIVE || o->owner == owner) continue;
        if (!o->IsKindOf(CAIActor::sClassEntry->id)) continue;
        const float gap = row.distance - radius - o->radius;
        if (gap > farRange || (o->state & kArtefactInsideMask) != mode || LineBlocked(o)) continue;
        return static_cast<CAIActor*>(o);
    }
    return nullptr;
}

int CAIHuman::MeleeExchange(CAIActor* target, float rankPower) {
    humanFlags &= ~HUMAN_HELD_AT_POST;
    const float tx = target->x - x, ty = target->y - y;
    const float distance = std::sqrt(tx * tx + ty * ty);
    const float gap = distance - radius - target->radius;
    const bool inReach = nearRange <= gap && gap <= farRange;
    bool dropped = false;
    // Where a useless approach would have taken it.
    float steered[2] = {x, y};

    if (inReach) {
        humanFlags &= ~HUMAN_CHARGING;
        const AIPerception& p = ai_kernel.perception;
        const bool first = p.rowCount > 0 && p.rows[0].actor == target;
        if (!first && LineBlocked(target)) dropped = true;
    } else {
        if (humanFlags & HUMAN_KEEPING_RANKS) {
            const float t = aiStat_RankBreakFormationTest.value;
            const bool keeps = IsLeader(this) ? aiMath_Random(4.0f * t) <= 4.0f * t - 1.0f + rankPower
                                              : aiMath_Random(t) <= t - 1.0f + rankPower;
            if (!keeps) {
                humanFlags &= ~HUMAN_KEEPING_RANKS;
                ai_BroadcastToGroup(this, ai_kernel.tick, kBroadcastBrokeRanks, nullptr, nullptr, 0);
                engageX = x, engageZ = y;
            }
        }
        if (humanFlags & HUMAN_KEEPING_RANKS) {
            dropped = true;
        } else {
            // The stand point: on the line from the target, at the middle of
            // the reach of whichever of the two sets the distance.
            float k = (nearRange + farRange) * 0.5f;
            if (const CAIHuman* other = AsHuman(target)) {
                float f, l;
                InFrame(target->facing, -tx, -ty, &f, &l);
                const bool inFront = f > 0.0f && std::fabs(l) <= target->radius && distance * distance <= other->farRange;
                const float q = aiStat_RankCloseRankTest.value;
                if (inFront && aiMath_Random(q) > q - 1.0f + rankPower) k = (other->nearRange + other->farRange) * 0.5f;
            }
            const float standAt = target->radius + radius + k;
            float to[2] = {target->x, target->y};
            if (distance > 0.0f) to[0] -= tx / distance * standAt, to[1] -= ty / distance * standAt;
            const float speed = (humanFlags & HUMAN_ALERT)      ? aiStat_HumanMoveJog.value
                                : (humanFlags & HUMAN_CHARGING) ? aiStat_HumanMoveCharge.value
                                                                : aiStat_HumanMoveRun.value;
            float duration = float(ai_kernel.ticksPerSecond / 2);
            Steer(to, &duration, speed);
            const float sx = to[0] - target->x, sy = to[1] - target->y;
            const float s2 = sx * sx + sy * sy;
            const bool useful = gAiHumanMoveStatus != HUMAN_MOVE_BLOCKED &&
                                ((gap <= nearRange && s2 > gap * gap) || (gap >= farRange && s2 < gap * gap));
            if (useful) {
                TellAgentLeft();
                if (humanFlags & HUMAN_CHARGING) {
                    FaceOrAct(to, kAiWorldNoFacing, duration, HUMAN_ACTION_CHARGE);
                } else if (4.0f * farRange * farRange >= s2) {
                    // Close: it keeps its face to the target and steps.
                    gAiHumanMoveStatus = HUMAN_MOVE_SLOW;
                    FaceOrAct(to, aiMath_AngleOf(tx, ty), duration, HUMAN_ACTION_WALK);
                } else {
                    FaceOrAct(to, kAiWorldNoFacing, duration, HUMAN_ACTION_WALK);
                }
                return StepResult();
            }
            dropped = true;
            steered[0] = to[0], steered[1] = to[1];
        }
    }

    if (!dropped) return Strike(target);
    if (CAIActor* other = Retarget()) return Strike(other);
    if (humanFlags & HUMAN_KEEPING_RANKS) return FIGHT_NOTHING;
    if (inReach) {
        // Blocked: a step aside, still facing the target.
        const int32_t toTarget = aiMath_AngleOf(tx, ty);
        const int32_t side = (toTarget + (aiMath_Random(1.0f) > 0.5f ? 1024 : -1024)) & kAiAngleMask;
        float to[2] = {x + distance * aiMath_Cos(side), y + distance * aiMath_Sin(side)};
        float duration = float(ai_kernel.ticksPerSecond / 2);
        Steer(to, &duration, aiStat_HumanMoveWalk.value);
        FaceOrAct(to, toTarget, duration, HUMAN_ACTION_WALK);
        return StepResult();
    }
    FaceOrAct(steered, kAiWorldNoFacing, float(ai_kernel.ticksPerSecond / 2), HUMAN_ACTION_WALK);
    return StepResult();
}

int CAIHuman::Strike(CAIActor* target) {
    TellAgentLeft();
    humanFlags &= ~HUMAN_HELD_AT_POST;
    const float tx = target->x - x, ty = target->y - y;
    const int32_t a = aiMath_AngleOf(tx, ty);
    float f, l;
    InFrame(facing, tx, ty, &f, &l);
    if (f <= 0.0f || std::fabs(l) > 0.25f * f) {
        TurnTowards(a);
        gAiHumanMoveStatus = HUMAN_MOVE_TURNING;
        return FIGHT_TURNING;
    }

    lastStruck = target;
    // The blow carries the weapon, not the striker: the target is alarmed
    // but does not take the striker as its opponent through it.
    ai_PostMessage(this, target, ai_kernel.tick, kMessageStruck, offence, nullptr, 0);

    const CAIHuman* other = AsHuman(target);
    const float gap = std::sqrt(tx * tx + ty * ty) - radius - target->radius;
    const bool faceToFace = std::abs(aiMath_AngleDiff(facing, target->facing)) > kFacingEachOther;
    float guard = 0.0f, parrySpeed = 0.0f;
    if (other) {
        if (faceToFace) {
            guard = gap <= other->farRange ? other->defenceValue : other->armourDefence;
            parrySpeed = other->handlingSpeed;
        } else {
            // From the side or behind: no parry, only the armour.
            guard = other->armourDefence2;
        }
    }
    const float attackValue = (nearRange + farRange) * 0.5f > gap ? baseAttack : attack;
    const float blowPace = 0.75f * handlingSpeed;
    // A join with enemies newly in view lands the next blow, as a sure hit does.
    bool hit = (humanFlags & (HUMAN_SURE_HIT | HUMAN_CONTACT_NEW)) != 0 ||
               aiMath_RandomChance(blowPace * attackValue, parrySpeed * guard) == 1;
    if (hit && (humanFlags & HUMAN_CONTACT_BEFORE)) {
        // The first blow after such a join is parried.
        hit = false;
        humanFlags &= ~HUMAN_CONTACT_BEFORE;
    }
    bool styleA = offence && offence->StrikeFlagB() != 0;
    if (offence && offence->StrikeFlagA()) styleA = (aiMath_Random(1.0f) <= 0.5f) && styleA;

    const uint32_t t0 = std::max(dueTick, ai_kernel.tick);
    const float here[2] = {x, y};
    if (!hit) {
        humanFlags &= ~HUMAN_CONTACT_BEFORE;
        const uint32_t action = gap >= farRange ? (styleA ? ACTION_MISS_FAR : ACTION_MISS_FAR_B)
                                                : (styleA ? ACTION_MISS_NEAR : ACTION_MISS_NEAR_B);
        PlayAction(action, here, a, 0);
        const uint32_t t1 = dueTick;
        int32_t sound;
        if (!faceToFace) {
            const bool unarmed = offence == aiOrdnance_NoOffence();
            const bool first = aiMath_Random(2.0f) < 1.0f;
            sound = unarmed ? (first ? SOUND_SWING + 2 : SOUND_SWING + 3) : (first ? SOUND_SWING + 1 : SOUND_SWING);
        } else if (defence != aiOrdnance_NoDefence() && aiMath_Random(2.0f) < 1.0f) {
            sound = SOUND_SHIELD_PARRY + num_TruncToInt(aiMath_Random(6.0f));
        } else {
            sound = SOUND_PARRY + num_TruncToInt(aiMath_Random(11.0f));
        }
        PlaySoundAt(sound, target, Quarter(t0, t1, 3));
        return FIGHT_MISSED;
    }

    float damage = attackValue;
    if (IsLeader(target)) {
        const float resists = 1.0f - Toughness(target);
        const float brawn = 1.0f - Toughness(this);
        // A leader without a first statistic below 1 has nothing to divide
        // by: its blow counts as anyone's.
        damage *= IsLeader(this) && brawn > 0.0f ? resists / brawn : resists;
    } else if (IsLeader(this) || ai_GetDrama() == AI_DRAMA_PASTORAL) {
        damage = target->health + 1.0f;
    }
    humanFlags &= ~(HUMAN_SURE_HIT | HUMAN_CONTACT_NEW);
    PlayAction(styleA ? ACTION_STRIKE_HIT : ACTION_STRIKE_HIT_B, here, a, 0);
    const uint32_t t1 = dueTick;
    PlaySoundAt(aiMath_Random(2.0f) < 1.0f ? SOUND_SWING + 2 : SOUND_SWING + 3, this, Quarter(t0, t1, 2));
    const bool survives = target->Damage(damage) != 0;
    int result = FIGHT_HIT;
    int32_t cry = -1;
    if (survives) {
        if (aiMath_Random(10.0f) < 2.5f) {
            if (IsLeader(target))
                cry = SOUND_LEADER_HURT;
            else if (aiMath_Random(3.0f) >= 2.0f)
                cry = SOUND_HURT;
            else
                cry = aiMath_Random(2.0f) < 1.0f ? SOUND_HURT + 2 : SOUND_HURT + 1;
        }
    } else {
        result = FIGHT_KILLED;
        const float where[2] = {target->x, target->y};
        target->PlayAction(ACTION_FALL + (styleA ? 0u : 1u), where, target->facing, 0);
        if (IsLeader(target))
            cry = SOUND_LEADER_DIES;
        else if (aiMath_Random(3.0f) >= 2.0f)
            cry = SOUND_DIES;
        else
            cry = aiMath_Random(2.0f) < 1.0f ? SOUND_DIES + 2 : SOUND_DIES + 1;
    }
    if (cry >= 0) PlaySoundAt(cry, target, Quarter(t0, t1, 3));
    SpawnHitParticles(target, Quarter(t0, t1, 2));
    return result;
}
