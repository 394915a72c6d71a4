// ai_battle_harness.h -- a battle's AI without the 3D battle round it, for
// the tests, the benchmarks and glentool: a kernel and an AI heap of its
// own, the AI kernel reset, the battle world's tables, a flat map, two
// enemy sides, humans equipped by the game file's equipment codes, and a
// tick that does what the battle's simulation tick does to the AI.
//
// Three layers, each usable alone:
//   AIBattleScope    the kernel, the boot registration, the AI heap, ai_Reset
//   aiHarness_InitWorld / aiHarness_EndWorld   the battle world's tables
//   CAIBattleHarness all of it with the map, the sides and the tick loop
#pragma once

#include <cstdint>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "engine3d/ai3d_fake.h"
#include "game/boot.h"
#include "kernel/kernel.h"
#include "kernel/random.h"

class CAIHuman;
class CAIBuilding;
class CArmy;
class CClan;
class CLeader;
class CPlayer;
class CSoldier;
class CUnit;

// A kernel of its own made the global one, the program's boot registration,
// an AI heap in the kernel and the AI kernel reset; all of it taken back,
// and the previous kernel made global again, on destruction.  The 3D side is
// the recording back end: there are no 3D characters here, and the engine's
// motion queue would treat every action of a character-less actor as played
// outside a battle.
// (Inline, so that a test of a lower folder takes it without the harness's
// library.)
struct AIBattleScope {
    explicit AIBattleScope(uint32_t kernelHeapSize = 1u << 23)
        : kernel(kernelHeapSize, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        boot_RegisterAll();
        ai3DFake_Reset();
        aiRoot_Create(kAIRootDefaultSize);
        ai_Reset();
    }
    ~AIBattleScope() {
        ai_End();
        aiRoot_Destroy();
        ai3DFake_Leave();
        kernel_SetGlobal(previous);
    }
    AIBattleScope(const AIBattleScope&) = delete;
    AIBattleScope& operator=(const AIBattleScope&) = delete;
    CKernel kernel;
    CKernel* previous;
};

// The battle set-up's per-battle resets of the world's tables: players to
// soldiers, vehicles, the shared no-equipment objects, the placed models.
void aiHarness_InitWorld();
void aiHarness_EndWorld();

// One human as the battle set-up makes it.
struct AIHarnessHuman {
    int32_t weapon = 0;   // offence code 0-17
    int32_t shield = 0;   // defence code 0-4
    int32_t armour = 0;   // armour code 0-3
    float rank = 0.0f;
    bool leader = false;
};

// Raw soldiers facing an enemy whose threat leaped from nothing at the first
// look would often break and rout before a blow: this one has seen the enemy
// coming (the threat of what is in view rose over the last 10 s).
CAIHuman* aiHarness_SeenComing(CAIHuman* human);

struct AIBattleConfig {
    // Seeds the core generator that reseeds the AI's generator every tick.
    int32_t seed = 1;
    // Runs "CorvelAI\Data\AIStat" of the current folder (the shipped
    // tuning); otherwise the tuning values stay as they are.
    bool shippedTuning = false;
    uint32_t ticksPerSecond = 20;
    // The flat ground's world height, and the map's centre in set-up units.
    float groundHeight = 0.0f;
    float centreX = 4000.0f, centreZ = 4000.0f;
    uint32_t kernelHeapSize = 1u << 23;
    // The engine's side of a battle instead of the recording back end: the
    // kernel in the battle state, and every human a 3D character of this
    // object (from the object database: the caller has the archive open or
    // the records entered), its actions queued on the engine's motion queue.
    const char* characters3D = nullptr;
};

class CAIBattleHarness {
public:
    explicit CAIBattleHarness(const AIBattleConfig& config = AIBattleConfig{});
    ~CAIBattleHarness();
    CAIBattleHarness(const CAIBattleHarness&) = delete;
    CAIBattleHarness& operator=(const CAIBattleHarness&) = delete;

    // The two computer players, enemies of each other: side 0 and side 1,
    // each with a clan of its own.
    CPlayer* Side(int side) const { return sides[side & 1].player; }
    CClan* Clan(int side) const { return sides[side & 1].clan; }
    // A new unit of the side, in the next slot of its army (a new army
    // after ten units); the side's soldiers join it from now on.
    CUnit* NewUnit(int side);
    // A human of that side standing at (x, z) of the AI map with that
    // facing, equipped and ranked, its ranges computed, its 3D character
    // numbered in the order made (made, with characters3D), and due the
    // next tick.  A soldier joins
    // the unit given, else the side's current unit (a new one when it is
    // full); a leader commands the side's current army.
    CAIHuman* Human(int side, const AIHarnessHuman& kind, float x, float z, int32_t facing,
                    CUnit* unit = nullptr);
    // A building of that model type standing at (x, z) of the AI map, its
    // footprint on the map.  In a battle with 3D characters a type without
    // an AI model file takes its geometry from its 3D object (the archive
    // open), as the set-up does.
    CAIBuilding* Building(int32_t modelType, float x, float z, int32_t facing);
    // One simulation tick: the AI's generator reseeded from the core
    // generator, ai_Tick, the map's step, the census.
    void Tick();
    void Run(uint32_t ticks);
    // The AI tick last run (0 after the first Tick).
    uint32_t CurrentTick() const;
    // The humans made here, in the order made.
    int32_t HumanCount() const { return humanCount; }

private:
    AIBattleScope scope;
    int32_t random[kRandStateWords] = {};
    struct SideState {
        CPlayer* player;
        CClan* clan;
        CArmy* army;
        CUnit* unit;
        int32_t slot;
        int32_t unitSoldiers;  // made here into the current unit
    };
    SideState sides[2] = {};
    int32_t humanCount = 0;
    const char* characters3D = nullptr;
};
