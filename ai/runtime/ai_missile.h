// ai_missile.h -- the records of missiles in flight and of remembered danger.
// The flight, aiming and damage arrive with the shooters; until then no
// missile is ever launched and the tick's flight step has nothing to move.
#pragma once

#include <cstdint>

class CAIActor;
class CAIArtefact;
class CAIObject;

constexpr int kAIMaxMissiles = 256;
constexpr int kAIDangerRingSize = 256;

struct AIMissile {
    uint32_t launchTick;  // does not move before this tick
    int32_t kind;         // 0 boulder, 1 arrow, 2 as an arrow, 3 thrown body
    CAIObject* carried;   // what a kind-3 missile carries
    float x, y, z;        // AI units
    float vx, vy, vz;     // per tick
    CAIActor* target;
    int32_t reserved;
    CAIArtefact* shooter;
};

struct AIDanger {
    CAIObject* object;
    uint32_t expiryTick;
};

// The tick's flight step: moves every missile and lands the due ones.
void aiMissile_FlyAll();
