// ai_missile.h -- arrows, boulders and thrown bodies in flight: the launch
// solve that aims them, the check of the models on their way, the per-tick
// flight that lands them and lets them strike, and a small memory of
// danger that nothing consults yet.
//
// Positions are AI map units with the height as the third coordinate; time
// is counted in ticks.  A flight loses 0.16 x secondsPerTick of vertical
// speed every tick, so at 20 ticks a second a 45-degree shot of speed v
// covers 125 v^2 cells.
#pragma once

#include <cstdint>

class CAIActor;
class CAIArtefact;

constexpr int kAIMaxMissiles = 256;
constexpr int kAIDangerRingSize = 256;

// Missile kinds and the damage each takes from the tuning table.
enum : int32_t {
    AI_MISSILE_BOULDER = 0,  // aiStat_BoulderHits
    AI_MISSILE_ARROW = 1,    // aiStat_ArrowHits, humans only
    AI_MISSILE_ARROW2 = 2,   // flies and strikes as an arrow
    AI_MISSILE_BODY = 3,     // aiStat_BodyHits; carries an object
};

struct AIMissile {
    uint32_t launchTick;   // does not move before this tick
    int32_t kind;
    CAIArtefact* carried;  // what a kind-3 missile carries
    float x, y, z;         // AI units
    float vx, vy, vz;      // per tick
    CAIActor* target;      // may be none: then it flies until it lands
    float frame;           // the sprite frame the scene tumbles it through
    CAIArtefact* shooter;
};

struct AIDanger {
    CAIArtefact* object;
    uint32_t createdTick;  // the age of the memory weighs it
    uint32_t expiryTick;
};

// ---- Geometry of a flight ------------------------------------------------------
// The line start + t x direction (ground plane) against the circle: 4 with
// the stretch inside it clipped to [0, limit] when they meet there, else 0.
int aiMissile_CircleCrossing(const float* centre, float radius, const float* start, const float* direction,
                             float limit, float* tIn, float* tOut);
// The height gained, tick by tick as the flight moves, by the time `step`
// per tick has covered `distance`; 0 for no distance and for a step that
// cannot advance.
float aiMissile_FlightHeight(float step, float verticalSpeed, float distance);
// The 45-degree launch speed in [a, c] whose reach matches the distance
// (bisection); 0 when the distance lies outside the reaches at a and c.  The
// height difference is carried along and not used.
float aiMissile_SolveSpeed(float a, float rangeA, float c, float rangeC, float squaredDistance,
                           float heightDifference);
// 1 and the 45-degree speed that reaches from start to end (x, y, height),
// or 0 when the distance lies outside what speeds 0.032 to 3.2 reach.
int aiMissile_SolveLaunch(const float* start, const float* end, float* speed);
// Aims the shooter at the target actor, or at `end` as given when there is
// none: the start point (half a human's height up), the end point and the
// horizontal and vertical speeds that take the flight there.  0 when the
// distance cannot be reached.
int aiMissile_Aim(const CAIArtefact* shooter, const CAIActor* target, float* start, float* end, float* speeds);
// The last model of the model table, other than the shooter, whose circle
// the flight from start towards end meets at or below its top within the
// horizontal distance; none when no model stands in the way.
CAIActor* aiMissile_TestPath(const float* start, const float* end, float horizontalSpeed, float verticalSpeed,
                             float distance, const CAIArtefact* shooter);
// What shooters ask: the model the flight would strike first.
CAIActor* aiMissile_FirstActorOnPath(const float* start, const float* end, float horizontalSpeed,
                                     float verticalSpeed, float distance, const CAIArtefact* shooter);

// ---- Launching -------------------------------------------------------------------
// Records a missile that starts moving at `launchTick`; the first tick's
// step brings it to `start`.  0 when 256 are in flight and it is dropped.
int aiMissile_Launch(CAIArtefact* shooter, uint32_t launchTick, int32_t kind, const float* start,
                     const float* velocity, CAIActor* target);
// A thrown body: the carried object leaves the model it stands in.
int aiMissile_LaunchAt(uint32_t launchTick, CAIArtefact* carried, const float* start, const float* velocity,
                       CAIActor* target, CAIArtefact* shooter);
// 1 when a missile of the kind left for the target actor, or for the ground
// point (x, y) -- at a model in the way instead, when there is one.  0 when
// the distance cannot be reached or the full table dropped the launch.
int aiMissile_ShootAtActor(uint32_t launchTick, CAIArtefact* shooter, CAIActor* target, int32_t kind);
int aiMissile_ShootAtPoint(uint32_t launchTick, CAIArtefact* shooter, const float* point, int32_t kind);

// The tick's flight step: moves every missile whose launch tick has come,
// lands those that reach the ground and lets those that reach their target
// strike it.
void aiMissile_FlyAll();
// A record that is going away leaves no missile or memory pointing at it.
void aiMissile_Forget(const CAIArtefact* object);

// ---- Danger memory --------------------------------------------------------------
// Remembers the object as a danger for 60 seconds; a full ring gives up the
// memory that would expire first.
void ai_RecordDanger(CAIArtefact* object);
// The weight of the remembered dangers within 2.048 cells of the point (x,
// y): each weighs 1 when fresh and on the point, falling linearly to 0 with
// its age over its 60 seconds and with its squared distance over 4.194304.
// Expired memories are dropped.
float ai_DangerNear(const float* point);
