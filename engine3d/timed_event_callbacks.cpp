// timed_event_callbacks.cpp -- what each timed 3D event does when it falls
// due: sounds, health, corpses, building states, blood, fires, dust and
// notes back to the AI.
#include <cstdio>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/camera.h"
#include "engine3d/timed_event.h"
#include "kernel/failure.h"
#include "platform/sound/battle_sound.h"

namespace {

// Deaths seen, for the every-tenth burst.
uint32_t gDeaths;

// Without the AI's world all values are 0: sounds are then out of range, no blood falls, and a
// sinking corpse finishes on its first run.
TimedEventStats Stats() {
    TimedEventStats s{};
    if (ai3D_WorldCalls().stats) ai3D_WorldCalls().stats(&s);
    return s;
}

// An event naming a character or building the bridge does not have is a
// broken poster: it must not reach outside the tables.
[[noreturn]] void Refuse(const char* event, const char* what, int32_t value) {
    char text[160];
    snprintf(text, sizeof text, "%s: no %s %d", event, what, int(value));
    err_FatalError(text);
}

// Some callbacks call this only for its check and drop the result, before they fetch the instance
// by the same number.
Character3D* CharacterOf(const char* event, int32_t n) {
    if (n < 0 || n >= ai3D_ActorCount()) Refuse(event, "character", n);
    return ai3D_Character(n);
}

BuildingSlot* BuildingOf(const char* event, int32_t handle) {
    // The high 16 bits are the group and the low 16 the index: 0x00020005 is slot 5 of group 2.
    // The group is tested before ai3D_Group is asked for it, and a negative handle, such as -1 for
    // no object, is refused first.
    const int32_t group = handle >> 16, index = handle & 0xFFFF;
    if (handle < 0 || group >= kAi3dBuildingGroups || index >= ai3D_Group(group)->count)
        Refuse(event, "building", handle);
    return ai3D_BuildingSlot(handle);
}

// With all three axes zero the model shrinks to a point and no longer shows, while its position in
// row 3 stays.
void ZeroAxes(Instance3D* instance) {
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) instance->frame.m[axis][k] = 0.0f;
}

void Blood(const Instance3D* instance, int32_t drops) {
    const Ai3dEffectCalls& fx = ai3D_EffectCalls();
    if (!fx.spawnParticle || !instance) return;
    const float* p = instance->frame.m[3];
    for (int32_t i = 0; i < drops; ++i) fx.spawnParticle(p[0], p[1] + 0.5f, p[2], 0, 0.0f);
}

}  // namespace

float timedEvent_SoundLevel(const TimedEvent* e, float x, float y, float z, float range, float volume) {
    const float dx = e->value.f - x, dy = e->word3.f - y, dz = e->word4.f - z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // At the range the formula divides by zero; past it the factor turns
    // negative: both are out of earshot.
    if (!(d2 < range)) return -1.0f;
    // The factor is 1 at the source and grows toward the range: with range 100, a squared distance
    // of 75 gives 100 / 25 = 4.
    const float f = range / (range - d2);
    return volume * e->word5.f * f;
}

int timedEvent_PlaySound(uint32_t, TimedEvent* e) {
    const TimedEventStats s = Stats();
    // The listener stands at the target camera's position, not at that of the display camera the
    // missiles are drawn with.
    const float* at = gCamera.target.frame.m[3];
    const float level = timedEvent_SoundLevel(e, at[0], at[1], at[2], s.soundRange, s.soundVolume);
    if (level >= 0.0f) bsnd_Play(e->subject.i & 0xFFFF, 0, level);
    return 0;
}

int timedEvent_SetCharacterHealth(uint32_t, TimedEvent* e) {
    Character3D* c = CharacterOf("timedEvent_SetCharacterHealth", e->subject.i);
    c->health = e->value.f;
    // Only a health of exactly 0 starts the death; any other value is just stored.
    if (e->value.f != 0.0f) return 0;
    const Ai3dEffectCalls& fx = ai3D_EffectCalls();
    if (fx.markForDeselect) fx.markForDeselect(e->subject.i);
    TimedEvent* corpse = timedEvent_Alloc();
    // Deaths are counted only while the switch is nonzero. The count is tested before it rises, so
    // the 1st, 11th and 21st burst.
    const bool burst = gTimedEventBurstCorpses && gDeaths++ % 10 == 0;
    corpse->callback = burst ? timedEvent_BurstCorpse : timedEvent_SinkCorpse;
    // This event's due is already a render time in ms, as is the delay, hence no conversion when
    // scheduling. Counting from due rather than from the current frame keeps a late frame from
    // lengthening the delay.
    corpse->due = e->due + Stats().deathDelay;
    corpse->subject.i = e->subject.i;
    timedEvent_Schedule(corpse, 0);
    return 0;
}

int timedEvent_SetBuildingHealth(uint32_t, TimedEvent* e) {
    BuildingOf("timedEvent_SetBuildingHealth", e->subject.i)->health = e->value.f;
    return 0;
}

int timedEvent_SetCharacterFloor(uint32_t, TimedEvent* e) {
    CharacterOf("timedEvent_SetCharacterFloor", e->subject.i)->floorTile = e->value.p;
    return 0;
}

int timedEvent_SetBuildingOccupied(uint32_t, TimedEvent* e) {
    BuildingSlot* slot = BuildingOf("timedEvent_SetBuildingOccupied", e->subject.i);
    // Bit 0 alone marks occupation; the slot's other flags are kept.
    slot->flags = e->value.i ? slot->flags | 1u : slot->flags & ~1u;
    return 0;
}

int timedEvent_SetBuildingDamage(uint32_t, TimedEvent* e) {
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    if (!e->subject.p || !w.objectHandle || !w.objectRecord) return 0;
    const int32_t handle = w.objectHandle(e->subject.p);
    // Called for its check alone: an object without a valid building handle ends the program here,
    // before the handle reaches ai3D_SetInstanceProgress.
    BuildingOf("timedEvent_SetBuildingDamage", handle);
    ai3D_SetInstanceProgress(kAi3dBuilding, handle, w.objectRecord(e->subject.p), e->value.f);
    return 0;
}

int timedEvent_SpawnHitParticles(uint32_t, TimedEvent* e) {
    CharacterOf("timedEvent_SpawnHitParticles", e->subject.i);
    Blood(ai3D_GetCharacterInstance(e->subject.i), Stats().bloodSplatCount);
    return 0;
}

int timedEvent_SinkCorpse(uint32_t, TimedEvent* e) {
    CharacterOf("timedEvent_SinkCorpse", e->subject.i);
    Instance3D* instance = ai3D_GetCharacterInstance(e->subject.i);
    const TimedEventStats s = Stats();
    // The counter rises before the test, so a deathSinkCount of 30 lowers the corpse 29 times and
    // hides it on the 30th run. It counts rendered frames, not time.
    e->value.i += 1;
    if (e->value.i < s.deathSinkCount) {
        if (instance) instance->frame.m[3][1] -= s.deathSinkRate;
        return 1;
    }
    if (instance) ZeroAxes(instance);
    return 0;
}

int timedEvent_BurstCorpse(uint32_t, TimedEvent* e) {
    CharacterOf("timedEvent_BurstCorpse", e->subject.i);
    Instance3D* instance = ai3D_GetCharacterInstance(e->subject.i);
    // From a zero-filled event, frames 0 to 38 raise the step from 0.01 to 0.39. Frames 39 to 43
    // keep that step and shrink the axes to 0.7 to the fifth, about 0.17 of their size. Frame 44
    // sheds the blood and hides the body, about 9.75 units above its start.
    const int32_t frame = e->word3.i++;
    if (!instance) return 0;
    if (frame >= 44) {
        Blood(instance, 20);
        ZeroAxes(instance);
        return 0;
    }
    if (frame < 39) {
        e->value.f += 0.01f;
    } else {
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 3; ++k) instance->frame.m[axis][k] *= 0.7f;
    }
    instance->frame.m[3][1] += e->value.f;
    return 1;
}

int timedEvent_Fire(uint32_t, TimedEvent* e) {
    // word6 carries the state between frames. At -1 a fire is requested and the answer stored, so
    // a refusal, again -1, is retried on the next frame. A real slot is fed every frame. The event
    // never ends by itself: only -2 written into word6 sends it back to the pool.
    const int32_t slot = e->word6.i;
    if (slot == -2) return 0;
    const Ai3dEffectCalls& fx = ai3D_EffectCalls();
    if (slot == -1) {
        if (fx.addFire)
            e->word6.i = fx.addFire(ai3D_AIToWorldX(e->subject.f), ai3D_AIToWorldHeight(e->value.f),
                                    ai3D_AIToWorldZ(e->word3.f), ai3D_AIToWorldHeight(e->word4.f), e->word5.u);
        return 1;
    }
    if (fx.feedFire) fx.feedFire(slot);
    return 1;
}

int timedEvent_ImpactBurst(uint32_t, TimedEvent* e) {
    const Ai3dEffectCalls& fx = ai3D_EffectCalls();
    if (fx.burst)
        fx.burst(ai3D_AIToWorldX(e->subject.f), ai3D_AIToWorldHeight(e->value.f), ai3D_AIToWorldZ(e->word3.f),
                 ai3D_AIToWorldHeight(e->word4.f));
    return 0;
}

int timedEvent_NotifyAI(uint32_t, TimedEvent* e) {
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    // Without the AI's world the note is dropped, and the event still ends.
    if (w.pushEvent) w.pushEvent(e->subject.i, e->value.i, e->word3.i);
    return 0;
}
