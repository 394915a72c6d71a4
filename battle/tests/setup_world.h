// A battle set-up for the tests: a kernel of its own with the program's
// boot registration, the shipped tuning, a flat dry ground, model types for
// the siege vehicles and two buildings on the test hut's geometry, and a
// game file made of typed blocks that a test changes before it is read.
// Everything the set-up made is taken back afterwards, whether it finished
// or ended in a fatal error.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/agents/ai_agents.h"
#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/tests/model_test_util.h"
#include "battle/ai_results.h"
#include "battle/ai_setup.h"
#include "battle/battle_music.h"
#include "battle/world_clock.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "engine3d/objdb.h"
#include "game/boot.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

constexpr int kTestHouse = 20;
constexpr int kTestBarn = 21;

// A small battle: two players, two clans, two armies of one unit of ten
// each, either side of the map's middle.
struct BattleFile {
    BattleFile() {
        games.push_back(GameBlock{GAME_SINGLE, DRAMA_BATTLE, {}});
        WorldBlock w{};
        w.hours = 12, w.day = 1, w.month = 6, w.year = 1300;
        worlds.push_back(w);
        MapBlock m{};
        m.centreX = m.centreZ = 4.0f;
        maps.push_back(m);
        for (int i = 0; i < 2; ++i) {
            PlayerBlock p{};
            snprintf(p.name, sizeof p.name, "Side %d", i);
            p.id = 10 + i, p.control = CONTROL_COMPUTER, p.orderFactor = 1.0f;
            players.push_back(p);
            ClanBlock c{};
            snprintf(c.name, sizeof c.name, "Clan %d", i);
            c.id = 20 + i, c.player = 10 + i;
            clans.push_back(c);
            ArmyBlock a{};
            a.clan = 20 + i, a.id = 30 + i, a.leader = -1;
            a.x = i ? 4.4f : 3.6f, a.z = 4.0f;
            armies.push_back(a);
            units.push_back(Unit(30 + i, 0, 10));
        }
    }
    static UnitBlock Unit(int32_t army, int32_t slot, int32_t soldiers) {
        UnitBlock u{};
        u.army = army, u.slot = slot, u.soldiers = soldiers;
        u.offence = 1, u.defence = 1, u.armour = 1;
        u.tuning[0] = 0.5f, u.tuning[1] = 0.5f, u.tuning[2] = 0.5f, u.tuning[3] = 0.5f;
        return u;
    }
    template <typename T> static void WriteAll(const std::vector<T>& blocks) {
        for (const T& b : blocks) block_Write(b);
    }
    void Write(const char* name = "Dummy") const {
        gameFile_OpenWrite(name, "Test battle");
        WriteAll(scripts), WriteAll(games), WriteAll(worlds), WriteAll(maps), WriteAll(players), WriteAll(clans);
        WriteAll(villages), WriteAll(strongholds), WriteAll(monasteries), WriteAll(eggs), WriteAll(buildings);
        WriteAll(leaders), WriteAll(armies), WriteAll(units), WriteAll(vehicles);
        gameFile_Close();
    }
    std::vector<ScriptBlock> scripts;
    std::vector<GameBlock> games;
    std::vector<WorldBlock> worlds;
    std::vector<MapBlock> maps;
    std::vector<PlayerBlock> players;
    std::vector<ClanBlock> clans;
    std::vector<VillageBlock> villages;
    std::vector<StrongholdBlock> strongholds;
    std::vector<MonasteryBlock> monasteries;
    std::vector<EggBlock> eggs;
    std::vector<BuildingBlock> buildings;
    std::vector<LeaderBlock> leaders;
    std::vector<ArmyBlock> armies;
    std::vector<UnitBlock> units;
    std::vector<VehicleBlock> vehicles;
};

// What the results writer does after the file: every module's end, the
// AI heap last but for the 3D objects, the ordnance and the music.
inline void setupTest_EndBattle() {
    gameFile_Reset();
    if (!aiRoot_Exists()) {
        aiPolicy_FreeLoadedRecords();
        return;
    }
    aiResults_RunEndHooks();
}

class SetupWorld : public ::testing::Test {
protected:
    SetupWorld() : kernel(1u << 24, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        boot_RegisterAll();
        ai3DFake_Reset();
        ai3DGround_InstallFlat(10.0f);
        // The fake answers the object calls (scenery, vehicles) from now on.
        ai3DFake_InjectObject("Ash", Ai3dFakeObject{});
        int count = 0;
        table = aiStat_Table(&count);
        for (int i = 0; i < count; ++i) savedStats.push_back(table[i].real ? *table[i].real : float(*table[i].integer));
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                      fs::path(dir.Path()) / "corvelai" / "data" / "aistat.txt");
        // The tuning script's objects live on an AI heap of their own.
        aiRoot_Create(kAIRootDefaultSize);
        ai_LoadTuning();
        aiRoot_Destroy();
        for (ModelTypeRecord& r : gModelTypes) savedTypes.push_back(r), r = ModelTypeRecord{}, r.object = MODEL_TYPE_UNDEFINED;
        // The clans and leaders read their records from the policy file.
        aiPolicy_CreateFile(0x57575757);
        AIModelData hut;
        aiModel_Regenerate(HutNodes().Nodes(), &hut);
        const struct {
            int type;
            const char* name;
            int style;
        } types[] = {{VEHICLE_CATAPULT, "Catapult", 6}, {VEHICLE_RAM, "Ram", 6}, {VEHICLE_SIEGE_TOWER, "Tower", 7},
                     {kTestHouse, "House", 0},           {kTestBarn, "Barn", 0}};
        for (const auto& t : types) {
            DefineType(t.type, t.name, t.style);
            aiModelFile_Save(t.name, hut);
        }
    }
    ~SetupWorld() override {
        setupTest_EndBattle();
        for (size_t i = 0; i < savedTypes.size(); ++i) gModelTypes[i] = savedTypes[i];
        for (size_t i = 0; i < savedStats.size(); ++i) {
            if (table[i].real) *table[i].real = savedStats[i];
            else *table[i].integer = int32_t(savedStats[i]);
        }
        ai3DFake_Reset();
        kernel_SetGlobal(previous);
    }
    // Writes the file and reads it as the battle does.
    void Read(const BattleFile& file) {
        file.Write();
        aiSetup_ReadGameFile("Dummy");
    }
    // Lines of the trace log that start with the text (tabs skipped).
    std::vector<std::string> TraceLinesStarting(const char* text) const {
        std::vector<std::string> out;
        for (const std::string& line : dir.TraceLines()) {
            const size_t at = line.find_first_not_of('\t');
            if (at != std::string::npos && line.compare(at, strlen(text), text) == 0) out.push_back(line);
        }
        return out;
    }

    TempDataDir dir;
    CKernel kernel;
    CKernel* previous;
    const AiStatInfo* table = nullptr;
    std::vector<float> savedStats;
    std::vector<ModelTypeRecord> savedTypes;
};
