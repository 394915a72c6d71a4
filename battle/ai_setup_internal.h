// ai_setup_internal.h -- what the set-up's phases share while one game file
// is read: every block of the file in file order, the positions the
// pre-scan found, and the counts the units are created by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/game_blocks.h"

class CAIPlayer;
class CClan;
class CArmy;
class CLeader;
class CUnit;
class CAIVehicle;
class CAIHuman;

struct SetupFile {
    std::vector<GameBlock> games;
    std::vector<WorldBlock> worlds;
    std::vector<ScriptBlock> scripts;
    std::vector<MapBlock> maps;
    std::vector<PlayerBlock> players;
    std::vector<ClanBlock> clans;
    std::vector<VillageBlock> villages;
    std::vector<StrongholdBlock> strongholds;
    std::vector<MonasteryBlock> monasteries;
    std::vector<EggBlock> eggs;
    std::vector<VehicleBlock> vehicles;
    std::vector<BuildingBlock> buildings;
    std::vector<LeaderBlock> leaders;
    std::vector<ArmyBlock> armies;
    std::vector<UnitBlock> units;
};

struct SetupState {
    SetupFile file;
    // Ground positions (set-up units) the pre-scan noted.
    float strongholdX = 0.0f, strongholdZ = 0.0f;
    float villageX = 0.0f, villageZ = 0.0f;
    // The objects made from the blocks, in block order.
    std::vector<CAIPlayer*> players;
    std::vector<CClan*> clans;
    std::vector<CLeader*> leaders;
    std::vector<CArmy*> armies;
    std::vector<CUnit*> units;
    std::vector<CAIVehicle*> vehicles;
    // The character total and the limit it was compared with.
    int64_t total = 0;
    float limit = 0.0f;
    bool divide = false;
};

// The phases of the forces and the places (ai_setup_forces.cpp,
// ai_setup_place.cpp), in the set-up's order.
void aiSetup_Leaders(SetupState& s);
void aiSetup_Armies(SetupState& s);
void aiSetup_Units(SetupState& s);
void aiSetup_Villagers(SetupState& s);
void aiSetup_Vehicles(SetupState& s);
void aiSetup_PlaceEverything(SetupState& s);
void aiSetup_LocalJunk(SetupState& s);
void aiSetup_Load3D(SetupState& s);

// The text a human's 3D character is loaded by: the object, the
// clan index and the classes of its equipment.  A mounted soldier takes the
// cavalry's kind code as its text is made.  A weapon of no known family is
// fatal.
std::string aiSetup_CharacterObject(CAIHuman* h);

// From the set-up's ground units to AI map cells; fatal, naming what stands
// there, for a position off the AI map.
void aiSetup_GroundToCell(float groundX, float groundZ, const char* what, float* cellX, float* cellZ);

// What the set-up records per unit for the results (ai_setup.cpp).
void aiSetup_NoteUnit(const CUnit* unit, int32_t fileSoldiers, int32_t created);
// The village centre and radius (AI cells).
void aiSetup_SetVillage(float x, float z, float radius);
void aiSetup_SetStronghold(float x, float z, float radius);

// A phase's trace line, its body indented one level.
struct SetupPhase {
    explicit SetupPhase(const char* name);
    ~SetupPhase();
    SetupPhase(const SetupPhase&) = delete;
    SetupPhase& operator=(const SetupPhase&) = delete;
};
