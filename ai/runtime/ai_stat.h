// ai_stat.h -- the tuning table: every number that tunes the battle
// simulation (speeds, sizes, sight, weapon ranges and skills, armour and
// shield factors, siege engines, missile damage, routs, deaths), 180 named
// values and the flail's six, set at start-up by the keyword calls of the
// script "CorvelAI\Data\AIStat".  Readers use the globals directly:
// aiStat_X.value.
#pragma once

#include <cstdint>

struct AiStatReal {
    float value;
    uint32_t id;  // the keyword id it was registered under
};
struct AiStatInt {
    int32_t value;
    uint32_t id;
};

// Every tuning keyword in registration order: X(name, kind), kind REAL (a
// real), CONVERTED (a real given in the larger data unit, multiplied by
// 0.032 x 4.0 into AI map units after loading) or INT (an integer); an
// optional keyword adds the value it keeps when the script leaves it out,
// X(name, kind, fallback), so the X macros take (name, kind, ...).
#define AI_STAT_LIST(X) AI_STAT_REQUIRED_LIST(X) AI_STAT_OPTIONAL_LIST(X)

// The 180 every tuning script sets.
#define AI_STAT_REQUIRED_LIST(X) \
    X(GlobalHitMultiplier, REAL) \
    X(GlobalHumanLimit, REAL) \
    X(RankPowerSeries, REAL) \
    X(HumanMaxSpeed, CONVERTED) \
    X(HumanVisualRange, CONVERTED) \
    X(HumanRadius, CONVERTED) \
    X(HumanHeight, CONVERTED) \
    X(HumanMinMove, CONVERTED) \
    X(HumanAccelerate, CONVERTED) \
    X(HumanThreatStimuleDSR, REAL) \
    X(HumanThreatStimuleRSR, REAL) \
    X(HumanMoveSkulk, REAL) \
    X(HumanMoveWalk, REAL) \
    X(HumanMoveJog, REAL) \
    X(HumanMoveRun, REAL) \
    X(HumanMoveCharge, REAL) \
    X(HorseMaxSpeed, REAL) \
    X(RankSpeedDifferential, REAL) \
    X(RankOffenceDifferential, REAL) \
    X(RankDefenceDifferential, REAL) \
    X(RankVisionDifferential, REAL) \
    X(RankRangeDifferential, REAL) \
    X(LeaderBrawnDifferential, REAL) \
    X(RankBreakFormationTest, REAL) \
    X(RankCloseRankTest, REAL) \
    X(ClaymoreFarRange, CONVERTED) \
    X(ClaymoreNearRange, CONVERTED) \
    X(ClaymoreSpeed, REAL) \
    X(ClaymorePenalty, REAL) \
    X(ClaymoreCombatSkill, REAL) \
    X(ClaymoreDefenceFactor, REAL) \
    X(BroadSwordFarRange, CONVERTED) \
    X(BroadSwordNearRange, CONVERTED) \
    X(BroadSwordSpeed, REAL) \
    X(BroadSwordPenalty, REAL) \
    X(BroadSwordCombatSkill, REAL) \
    X(BroadSwordDefenceFactor, REAL) \
    X(GreatSwordFarRange, CONVERTED) \
    X(GreatSwordNearRange, CONVERTED) \
    X(GreatSwordSpeed, REAL) \
    X(GreatSwordPenalty, REAL) \
    X(GreatSwordCombatSkill, REAL) \
    X(GreatSwordDefenceFactor, REAL) \
    X(DaggerFarRange, CONVERTED) \
    X(DaggerNearRange, CONVERTED) \
    X(DaggerSpeed, REAL) \
    X(DaggerPenalty, REAL) \
    X(DaggerCombatSkill, REAL) \
    X(DaggerDefenceFactor, REAL) \
    X(ShortSpearFarRange, CONVERTED) \
    X(ShortSpearNearRange, CONVERTED) \
    X(ShortSpearSpeed, REAL) \
    X(ShortSpearPenalty, REAL) \
    X(ShortSpearCombatSkill, REAL) \
    X(ShortSpearDefenceFactor, REAL) \
    X(LongSpearFarRange, CONVERTED) \
    X(LongSpearNearRange, CONVERTED) \
    X(LongSpearSpeed, REAL) \
    X(LongSpearPenalty, REAL) \
    X(LongSpearCombatSkill, REAL) \
    X(LongSpearDefenceFactor, REAL) \
    X(HalberdFarRange, CONVERTED) \
    X(HalberdNearRange, CONVERTED) \
    X(HalberdSpeed, REAL) \
    X(HalberdPenalty, REAL) \
    X(HalberdCombatSkill, REAL) \
    X(HalberdDefenceFactor, REAL) \
    X(LanceFarRange, CONVERTED) \
    X(LanceNearRange, CONVERTED) \
    X(LanceSpeed, REAL) \
    X(LancePenalty, REAL) \
    X(LanceCombatSkill, REAL) \
    X(LanceDefenceFactor, REAL) \
    X(ShortAxeFarRange, CONVERTED) \
    X(ShortAxeNearRange, CONVERTED) \
    X(ShortAxeSpeed, REAL) \
    X(ShortAxePenalty, REAL) \
    X(ShortAxeCombatSkill, REAL) \
    X(ShortAxeDefenceFactor, REAL) \
    X(BroadAxeFarRange, CONVERTED) \
    X(BroadAxeNearRange, CONVERTED) \
    X(BroadAxeSpeed, REAL) \
    X(BroadAxePenalty, REAL) \
    X(BroadAxeCombatSkill, REAL) \
    X(BroadAxeDefenceFactor, REAL) \
    X(ShortBowFarRange, CONVERTED) \
    X(ShortBowNearRange, CONVERTED) \
    X(ShortBowSpeed, REAL) \
    X(ShortBowPenalty, REAL) \
    X(ShortBowCombatSkill, REAL) \
    X(ShortBowDefenceFactor, REAL) \
    X(ShortBowRateOfFire, REAL) \
    X(ShortBowQuiverSize, CONVERTED) \
    X(LongBowFarRange, CONVERTED) \
    X(LongBowNearRange, CONVERTED) \
    X(LongBowSpeed, REAL) \
    X(LongBowPenalty, REAL) \
    X(LongBowCombatSkill, REAL) \
    X(LongBowDefenceFactor, REAL) \
    X(LongBowRateOfFire, REAL) \
    X(LongBowQuiverSize, REAL) \
    X(CrossBowFarRange, CONVERTED) \
    X(CrossBowNearRange, CONVERTED) \
    X(CrossBowSpeed, REAL) \
    X(CrossBowPenalty, REAL) \
    X(CrossBowCombatSkill, REAL) \
    X(CrossBowDefenceFactor, REAL) \
    X(CrossBowRateOfFire, REAL) \
    X(CrossBowQuiverSize, REAL) \
    X(MaceFarRange, CONVERTED) \
    X(MaceNearRange, CONVERTED) \
    X(MaceSpeed, REAL) \
    X(MacePenalty, REAL) \
    X(MaceCombatSkill, REAL) \
    X(MaceDefenceFactor, REAL) \
    X(ClubFarRange, CONVERTED) \
    X(ClubNearRange, CONVERTED) \
    X(ClubSpeed, REAL) \
    X(ClubPenalty, REAL) \
    X(ClubCombatSkill, REAL) \
    X(ClubDefenceFactor, REAL) \
    X(PitchforkFarRange, CONVERTED) \
    X(PitchforkNearRange, CONVERTED) \
    X(PitchforkSpeed, REAL) \
    X(PitchforkPenalty, REAL) \
    X(PitchforkCombatSkill, REAL) \
    X(PitchforkDefenceFactor, REAL) \
    X(TargeCombatSkill, REAL) \
    X(TargeDefenceFactor, REAL) \
    X(TargeSpeed, REAL) \
    X(TargetShieldCombatSkill, REAL) \
    X(TargetShieldDefenceFactor, REAL) \
    X(TargetShieldSpeed, REAL) \
    X(GreatShieldCombatSkill, REAL) \
    X(GreatShieldDefenceFactor, REAL) \
    X(GreatShieldSpeed, REAL) \
    X(KnightShieldCombatSkill, REAL) \
    X(KnightShieldDefenceFactor, REAL) \
    X(KnightShieldSpeed, REAL) \
    X(ChainMailCombatSkill, REAL) \
    X(ChainMailDefenceFactor, REAL) \
    X(ChainMailSpeed, REAL) \
    X(LeatherCombatSkill, REAL) \
    X(LeatherDefenceFactor, REAL) \
    X(LeatherSpeed, REAL) \
    X(PlateCombatSkill, REAL) \
    X(PlateDefenceFactor, REAL) \
    X(PlateSpeed, REAL) \
    X(CatapultResilience, REAL) \
    X(CatapultRateOfFire, REAL) \
    X(CatapultCombatSkill, REAL) \
    X(CatapultTurningRate, REAL) \
    X(CatapultAccelerationRate, CONVERTED) \
    X(CatapultMaxSpeed, CONVERTED) \
    X(BatteringRamResilience, REAL) \
    X(BatteringRamCombatSkill, REAL) \
    X(BatteringRamTurningRate, REAL) \
    X(BatteringRamAccelerationRate, CONVERTED) \
    X(BatteringRamMaxSpeed, CONVERTED) \
    X(SiegeTowerResilience, REAL) \
    X(SiegeTowerTurningRate, REAL) \
    X(SiegeTowerAccelerationRate, CONVERTED) \
    X(SiegeTowerMaxSpeed, CONVERTED) \
    X(PatrolChangeDirection, REAL) \
    X(PatrolChangeDiameter, REAL) \
    X(PatrolSplit, REAL) \
    X(ArrowHits, REAL) \
    X(FireyArrowHits, REAL) \
    X(BoulderHits, REAL) \
    X(BodyHits, REAL) \
    X(RoutRankScale, REAL) \
    X(RoutLockOutBase, REAL) \
    X(RoutLockOutDelta, REAL) \
    X(BuildingHitTransmission, REAL) \
    X(SoundRange, REAL) \
    X(SoundVolume, REAL) \
    X(BloodSplatCount, INT) \
    X(DeathDelay, INT) \
    X(DeathSinkCount, INT) \
    X(DeathSinkRate, REAL)

// The flail's six, registered after the rest so that every other keeps its
// id, and optional: a tuning script written before the flail fought still
// loads, and the flail then takes the values the shipped tuning gives it
// (its reaches in the data unit, converted with the others).
#define AI_STAT_OPTIONAL_LIST(X) \
    X(FlailFarRange, CONVERTED, 3.5f) \
    X(FlailNearRange, CONVERTED, 1.2f) \
    X(FlailSpeed, REAL, 0.75f) \
    X(FlailPenalty, REAL, 0.15f) \
    X(FlailCombatSkill, REAL, 0.6f) \
    X(FlailDefenceFactor, REAL, 0.05f)

#define AI_STAT_TYPE_REAL AiStatReal
#define AI_STAT_TYPE_CONVERTED AiStatReal
#define AI_STAT_TYPE_INT AiStatInt
// An entry's fallback (0 for a required one) and whether it is optional.
#define AI_STAT_FALLBACK(...) (0 __VA_OPT__(+__VA_ARGS__))
#define AI_STAT_OPTIONAL(...) (0 __VA_OPT__(+1))
#define AI_STAT_DECLARE(name, kind, ...) extern AI_STAT_TYPE_##kind aiStat_##name;
AI_STAT_LIST(AI_STAT_DECLARE)
#undef AI_STAT_DECLARE

constexpr int kAiStatCount = 186;
constexpr int kAiStatRequiredCount = 180;
// The factor from the data unit of the converted values to AI map units.
constexpr double kAiStatDataUnit = 0.032 * 4.0;

// Registers the 186 keywords in the list's order, the first 180 required
// and the flail's six optional.
void aiStat_Register();
// Every value back to what it holds before the script runs: 0, and the
// optional ones their fallbacks (tests).
void aiStat_Reset();
// The optional values take their fallbacks, before the script runs: one it
// leaves out is then converted from the fallback, however often it loads.
void aiStat_ApplyFallbacks();
// Multiplies the converted values by 0.032 and then 4.0, once, after the
// script has run.
void aiStat_Convert();

// Before a tuning script runs: no value counts as set by it.
void aiStat_ForgetSet();
// The values a battle reads that the script run since aiStat_ForgetSet left
// out, in the table's order: the number of them, and the first up to most
// names in names.  The optional values (they keep their fallbacks) and the
// eight the script sets but nothing reads are never missing.
int aiStat_MissingForBattle(const char** names, int most);

// The table in registration order, for readers that walk it (checks of the
// data, the trace of what was loaded).
struct AiStatInfo {
    const char* name;  // with its "aiStat_" prefix
    int isInteger;
    int isConverted;
    float* real;        // null for an integer value
    int32_t* integer;   // null for a real value
    int isOptional;     // a script may leave it out ...
    float fallback;     // ... and it then keeps this (before conversion)
};
const AiStatInfo* aiStat_Table(int* count);
