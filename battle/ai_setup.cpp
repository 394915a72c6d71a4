// ai_setup.cpp -- the battle set-up's order: the per-battle resets, the
// game file read whole, then the world built phase by phase, each phase a
// line of the trace log with its work indented below it.
#include "battle/ai_setup.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "ai/agents/ai_agents.h"
#include "ai/agents/ai_patrol.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/script.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_drama_state.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_player.h"
#include "battle/ai_setup_internal.h"
#include "battle/battle_music.h"
#include "battle/battle_site.h"
#include "battle/world_clock.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/objdb.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_lod.h"
#include "kernel/game_file.h"
#include "kernel/numeric.h"
#include "kernel/time_seed.h"
#include "kernel/trace.h"

// Builds a battle world from a game file in one fixed sequence. Module resets come first, then all
// blocks are read into a local set-up state, and after that each phase takes its input from that
// state and from what earlier phases made: clans look up players, sites look up clans, and the
// season reads the date. Numbers needed after set-up go into one file-wide record, which the query
// functions at the end read back. Bad input ends in trace_Error, and the code after such a call
// relies on it not returning.
int32_t gBattleRandom[kRandStateWords];

namespace {

// Not part of the per-battle reset: once set it holds for each later file until
// aiSetup_SetComputerForEverySide changes it.
bool gComputerForEverySide;

// The multiplayer seed: every machine of a networked battle simulates the
// same battle.
constexpr int32_t kMultiplayerSeed = 1415926535;

// Both counts are kept because their ratio turns a reduced unit's present strength back into the
// file's numbers.
struct UnitRecord {
    int32_t fileSoldiers;
    int32_t created;
};

// What the results ask of the last file read.
struct SetupRecord {
    int32_t total = 0;
    bool divided = false;
    // Keyed by the unit's address, so an entry means something only while that battle's units
    // exist.
    std::unordered_map<const CUnit*, UnitRecord> units;
    float villageX = 0.0f, villageZ = 0.0f, villageRadius = 0.0f;
    float strongholdX = 0.0f, strongholdZ = 0.0f, strongholdRadius = 0.0f;
};
SetupRecord gRecord;

// The per-battle reset of what the set-up itself keeps.
void aiSetup_ResetLeaders() {
    // Cleared at the start of a set-up and not at its end, because the results are asked for after
    // the battle. Entries left from an earlier battle could match a new unit that happens to get
    // the same address.
    gRecord = SetupRecord{};
    aiSetup_ResetSite();
}

// Collects blocks of one type until block_Find reports no more. A type the file lacks leaves its
// vector empty, and the phases test for exactly that.
template <typename T> void ReadAll(std::vector<T>* out) {
    T block;
    while (block_Find(&block)) out->push_back(block);
}

// Everything is read before anything is built, so a phase can use blocks of another kind: PreScan
// needs maps as well as strongholds, and CountCharacters needs all units and leaders before the
// first one is created.
void ReadBlocks(SetupFile& f) {
    ReadAll(&f.games);
    ReadAll(&f.worlds);
    ReadAll(&f.scripts);
    ReadAll(&f.maps);
    ReadAll(&f.players);
    ReadAll(&f.clans);
    ReadAll(&f.villages);
    ReadAll(&f.strongholds);
    ReadAll(&f.monasteries);
    ReadAll(&f.eggs);
    ReadAll(&f.vehicles);
    ReadAll(&f.buildings);
    ReadAll(&f.leaders);
    ReadAll(&f.armies);
    ReadAll(&f.units);
}

// Runs before the game file is opened. A module that keeps state between battles needs its reset
// here, ahead of the phases that fill it.
void ResetHooks() {
    battle_MusicInit();
    objDb_Clear();
    aiRoot_Create(kAIRootDefaultSize);
    ai_Reset();
    worldClock_Reset();
    aiMap_Init();
    aiWorld_Init();
    ai_ResetStrongholds();
    aiModel_ResetTypes();
    aiOrdnance_Init();
    aiSetup_ResetLeaders();
    aiVehicle_Init();
    aiAgents_Init();
    ai_ResetEventRing();
    ai_SetTicksPerSecond(20);
}

// The centre the AI map is built on for a stronghold whose file position is
// open: the flattest dry spot for its definition.
void PreScan(SetupState& s) {
    SetupFile& f = s.file;
    if (!f.strongholds.empty()) {
        const StrongholdBlock& b = f.strongholds[0];
        // File positions are in thousands of ground units, so 2.5 in the block becomes 2500 here.
        // Only the first stronghold block is used.
        s.strongholdX = b.x * 1000.0f;
        s.strongholdZ = b.z * 1000.0f;
        // A zero in either coordinate counts as an open position, so a stronghold at x = 0 and z =
        // 3 is searched for as well.
        if (b.x == 0.0f || b.z == 0.0f) {
            if (f.maps.empty()) trace_Error("No map");
            if (!std::isfinite(f.maps[0].centreX) || !std::isfinite(f.maps[0].centreZ))
                trace_Error("Map centre is not a position");
            // This grid serves only the search; SetUpMap builds the grid again round its own
            // origin. That is why the spot found is turned back into ground units below, which
            // stay valid when the grid moves.
            aiMap_BuildGrid(f.maps[0].centreX * 1000.0f, f.maps[0].centreZ * 1000.0f);
            int32_t column = 0, row = 0;
            aiSetup_FindFlattestSpot(b.definition, &column, &row);
            float originX, originZ;
            aiMap_GetOrigin(&originX, &originZ);
            // The middle of the cell, so that the cell reads back whole.
            s.strongholdX = (float(column) + 0.5f) / 0.032f + originX;
            // Row 10 gives 10.5 / 0.032 = 328.125 units past the origin, and multiplying by 0.032
            // again gives 10.5. Without the half, rounding could land just under 10 and read back
            // as row 9.
            s.strongholdZ = (float(row) + 0.5f) / 0.032f + originZ;
        }
    }
    // A village gets no search: its file position is taken as it stands, zeros included.
    if (!f.villages.empty()) {
        s.villageX = f.villages[0].x * 1000.0f;
        s.villageZ = f.villages[0].z * 1000.0f;
    }
}

void CountCharacters(SetupState& s) {
    SetupPhase phase("Setup: Counting characters");
    // Summed in 64 bits, since many large soldier counts together can pass the 32-bit range.
    int64_t total = 0;
    for (size_t i = 0; i < s.file.units.size(); ++i) {
        const int32_t n = s.file.units[i].soldiers;
        // A negative count would lower the total and could hide that the other units exceed the
        // limit.
        if (n < 0) trace_Error("Unit %d has a negative soldier count (%d)", int(i), n);
        total += n;
    }
    total += int64_t(s.file.leaders.size());
    s.total = total;
    s.limit = aiStat_GlobalHumanLimit.value;
    // Strictly greater: a total equal to the limit keeps its full numbers. Leaders count one each,
    // so with a limit of 1000, 990 soldiers and 10 leaders are not divided, but 11 leaders are.
    s.divide = double(total) > double(s.limit);
    // The record holds 32 bits, so a larger sum is stored as INT32_MAX instead of wrapping. The
    // set-up state keeps the exact value.
    gRecord.total = total > INT32_MAX ? INT32_MAX : int32_t(total);
    gRecord.divided = s.divide;
    if (s.divide) trace_Print("\tDividing down numbers");
}

// A script name becomes a path below the AI's data folder: it may name a
// file there and nothing else.
void CheckScriptName(const char* name) {
    // Two dots are refused anywhere in the name, so "a..b" stops the set-up just as "..\a" does.
    if (name[0] == 0 || strchr(name, '\\') || strchr(name, '/') || strchr(name, ':') || strstr(name, ".."))
        trace_Error("Script name \"%s\" is not a file of the AI data folder", name);
}

// Scripts run before the game, world and map phases, so where a script and a later phase set the
// same value, the phase's value stands.
void RunScripts(SetupState& s) {
    { SetupPhase phase("Setup: Init"); }
    SetupPhase phase("Setup: Script");
    for (const ScriptBlock& b : s.file.scripts) {
        CheckScriptName(b.name);
        CScript* script = new CScript();
        script->Execute(ai_DataPath(b.name));
        delete script;
    }
}

void SetUpGame(SetupState& s) {
    SetupPhase phase("Setup: Game");
    if (s.file.games.empty()) trace_Error("Missing game block");
    const GameBlock& g = s.file.games[0];
    ai_SetGameType(g.gameType);
    if (g.gameType == GAME_SINGLE) trace_Print("Single player game");
    else if (g.gameType == GAME_MULTI) trace_Print("Multiplayer game");
    else trace_Print("Unknown game type");
    ai_SetDrama(g.drama);
    static const char* const kDramas[] = {"Battle scenario", "Siege scenario", "Pastoral scenario",
                                          "Covert scenario", "Ambush"};
    // The table starts at DRAMA_BATTLE, hence the minus one: drama 3 picks entry 2, "Pastoral
    // scenario". An unknown drama changes only this log line; the value itself has already been
    // passed on.
    trace_Print("%s", g.drama >= DRAMA_BATTLE && g.drama <= DRAMA_AMBUSH ? kDramas[g.drama - 1]
                                                                          : "Unknown scenario");
    rand_Seed(gBattleRandom, g.gameType == GAME_MULTI ? kMultiplayerSeed : timeSeed_Get());
    // The clans' policy draws are part of the world too: seeded by each
    // machine's clock, the machines of a networked battle would part ways.
    if (g.gameType == GAME_MULTI) rand_Seed(aiPolicy_RandomState(), kMultiplayerSeed);
    // The AI's maths generator takes its seed from a draw of gBattleRandom, so this must follow
    // the seeding above. In a multiplayer game that makes this seed the same on each machine too.
    aiMath_SeedRandom(float(num_TruncToInt(rand_Float(gBattleRandom, 65536.0f))));
}

void SetUpWorld(SetupState& s) {
    SetupPhase phase("Setup: World");
    if (s.file.worlds.empty()) trace_Error("Missing world block");
    const WorldBlock& w = s.file.worlds[0];
    worldClock_SetTime(w.hours, w.minutes);
    // The date has to be set before SetSeason, which asks the clock for the season.
    worldClock_SetDate(w.day, w.month, w.year);
    worldClock_SetGeneralAngle(w.weatherAngle);
    worldClock_SetGeneralRate(w.weatherRate);
    worldClock_SetRainAngle(w.rainAngle);
    worldClock_SetRainRate(w.rainRate);
    worldClock_SetWindAngle(w.windAngle);
    worldClock_SetWindRate(w.windRate);
    worldClock_SetSnowValue(w.snowValue);
    worldClock_SetSnowRate(w.snowRate);
    worldClock_SetFogAngle(w.fogAngle);
    worldClock_SetFogRate(w.fogRate);
    worldClock_SetStormValue(w.stormValue);
    worldClock_SetStormRate(w.stormRate);
}

// Origin army -1 means the mean of all army positions, so armies at x = 2 and x = 4 give 3000
// ground units. Any other value is an army id, and the first army bearing it is used.
void OriginFromArmies(const SetupState& s, const MapBlock& m, float* x, float* z) {
    const std::vector<ArmyBlock>& armies = s.file.armies;
    if (m.originArmy == -1) {
        if (armies.empty()) trace_Error("No armies for map centre");
        // Sums are kept in double so that adding many large coordinates loses no precision before
        // the division.
        double sx = 0.0, sz = 0.0;
        for (const ArmyBlock& a : armies) sx += double(a.x) * 1000.0, sz += double(a.z) * 1000.0;
        *x = float(sx / double(armies.size()));
        *z = float(sz / double(armies.size()));
        return;
    }
    for (const ArmyBlock& a : armies)
        if (a.id == m.originArmy) {
            *x = a.x * 1000.0f;
            *z = a.z * 1000.0f;
            return;
        }
    trace_Error("No army for map centre");
}

void SetUpMap(SetupState& s) {
    SetupPhase phase("Setup: Map (1)");
    if (s.file.maps.empty()) trace_Error("Missing map block");
    const MapBlock& m = s.file.maps[0];
    aiMap_SetAllExplored(m.cellFlag);
    aiMap_SetAllVisible(m.baseBlock);
    trace_Print("Map centre = (%.3f, %.3f)", double(m.centreX), double(m.centreZ));
    float x = 0.0f, z = 0.0f;
    switch (m.originKind) {
    case ORIGIN_CENTRE:
        x = m.centreX * 1000.0f;
        z = m.centreZ * 1000.0f;
        break;
    case ORIGIN_STRONGHOLD:
        if (s.file.strongholds.empty()) trace_Error("No stronghold for map centre");
        // Taken from PreScan and not from the block, so that a stronghold with an open position
        // centres the map on the spot found for it.
        x = s.strongholdX;
        z = s.strongholdZ;
        break;
    case ORIGIN_ARMIES: OriginFromArmies(s, m, &x, &z); break;
    case ORIGIN_VILLAGE:
        if (s.file.villages.empty()) trace_Error("No village for map centre");
        x = s.villageX;
        z = s.villageZ;
        break;
    case ORIGIN_MONASTERY:
        if (s.file.monasteries.empty()) trace_Error("No monastery for map centre");
        x = s.file.monasteries[0].x * 1000.0f;
        z = s.file.monasteries[0].z * 1000.0f;
        break;
    case ORIGIN_EGG:
        if (s.file.eggs.empty()) trace_Error("No egg for map centre");
        x = s.file.eggs[0].x * 1000.0f;
        z = s.file.eggs[0].z * 1000.0f;
        break;
    default: trace_Error("Unknown origin type for map centre");
    }
    // One check covers each origin kind, because file coordinates may hold NaN or infinity and the
    // grid is built straight from them.
    if (!std::isfinite(x) || !std::isfinite(z)) trace_Error("Map centre is not a position");
    aiMap_BuildGrid(x, z);
    float ox, oz;
    aiMap_GetOrigin(&ox, &oz);
    trace_Print("Location centre = (%.3f, %.3f)", double(ox), double(oz));
}

// A season outside 0 to 3 falls back to the first entry instead of reading past the table.
void SetSeason() {
    SetupPhase phase("Setup: Season");
    static const float kBands[4] = {403.2f, 1008.0f, 2688.0f, 672.0f};
    const int32_t season = worldClock_GetSeason();
    terrain_SetSeasonBands(kBands[season >= 0 && season < 4 ? season : 0]);
}

void LoadScenery() {
    SetupPhase phase("Setup: Scenery");
    objDb_LoadObject(OBJDB_SCENERY, "Ash", 768);
    objDb_LoadObject(OBJDB_SCENERY, "Bush 2", 769);
    objDb_LoadObject(OBJDB_SCENERY, "Pine", 770);
    objDb_LoadObject(OBJDB_SCENERY, "Spruce", 771);
}

// Reads the drama that SetUpGame stored, so it gives the right answer only after that phase. A
// pastoral battle needs one player and one clan where the others need two.
bool Pastoral() { return ai_GetDrama() == DRAMA_PASTORAL; }

void CreatePlayers(SetupState& s) {
    SetupPhase phase("Setup: Players");
    for (const PlayerBlock& b : s.file.players) {
        auto* p = static_cast<CAIPlayer*>(aiClass_CreateByName("CPlayer"));
        p->SetName(b.name);
        p->SetControl(b.control);
        // The local side keeps its place as the human player (set above),
        // so results are told from its side, but its control is the
        // computer's.
        if (gComputerForEverySide) p->SetControl(AI_CONTROL_COMPUTER);
        // The file's id is kept here because CreateClans finds a clan's owner by it and
        // aiSetup_PlayerId returns it later. It is separate from the player's index.
        p->reserved = b.id;
        p->orderSpeed = b.orderFactor;
        s.players.push_back(p);
    }
    if (s.players.size() < (Pastoral() ? 1u : 2u)) trace_Error("Insufficient players");
}

void CreateClans(SetupState& s) {
    SetupPhase phase("Setup: Clans");
    for (const ClanBlock& b : s.file.clans) {
        CClan* c = new CClan();
        c->SetName(b.name);
        c->SetId(b.id);
        CAIPlayer* owner = nullptr;
        // If two players share an id, the first one in the file owns the clan.
        for (CAIPlayer* p : s.players)
            if (p->reserved == b.player) {
                owner = p;
                break;
            }
        if (!owner) trace_Error("Unknown player ID for clan");
        // The clan stores the player's index and not the file id it was matched by.
        c->SetPlayer(owner->index);
        c->SetCounts(b.goods);
        s.clans.push_back(c);
    }
    if (s.clans.size() < (Pastoral() ? 1u : 2u)) trace_Error("Insufficient clans");
}

// Has no return after the error, so it depends on trace_Error never coming back. Callers can
// therefore use the result without a null test.
CClan* ClanOfId(const SetupState& s, int32_t id, const char* error) {
    for (CClan* c : s.clans)
        if (c->clanId == id) return c;
    trace_Error("%s", error);
}

void CheckBuildingType(const BuildingBlock& b) {
    // Checked before the type is used as an index into gModelTypes; type 0 is refused along with
    // those past the end.
    const int32_t t = b.modelType;
    if (t < 1 || t >= kModelTypeCount || gModelTypes[t].object == MODEL_TYPE_UNDEFINED)
        trace_Error("Building %d names model type %d, which is not defined", b.id, t);
}

// Base value, stores, further value and id of a building made from a block.
void FillBuilding(CAIModel* model, const BuildingBlock& b) {
    auto* building = static_cast<CAIBuilding*>(model);
    // A standing building keeps the block's figure and an unfinished one is shifted down by one:
    // 0.75 stays 0.75 when built and becomes -0.25 when not.
    building->baseValue = b.built ? b.damage : b.damage - 1.0f;
    for (int k = 0; k < kBuildingStoreCount; ++k) building->storeCounts[k] = b.goods[k];
    building->blockValue = b.value;
    building->buildingId = b.id;
}

// The site's patrols walk round it: the map's first circle is the site's
// own.  Left at its empty start, a patrol went to the map's corner (the
// circle's centre) and the raid's attackers had to cross the whole map
// after it, when they could reach it at all.
void CircleTheSite(float x, float z, float radius) {
    gAiMapCircles[kPatrolCircle] = AIMapCircle{x, z, radius};
}

// The site at its cell, of the clan, with nothing built yet.
void StartSite(int32_t kind, float x, float z, const CClan& clan) {
    // There is a single site record. If a file has both a stronghold and a village, the village is
    // created later and its values replace these, while gRecord keeps the two centres apart.
    gBattleSite.kind = kind;
    gBattleSite.x = x;
    gBattleSite.z = z;
    gBattleSite.clan = int32_t(clan.tableIndex);
    // The covert drama defends the site with its clan.
    gAiDramaSiteClan = gBattleSite.clan;
    gBattleSite.radius = 0.0f;
    gBattleSite.buildingCount = 0;
}

void CreateStronghold(SetupState& s) {
    if (s.file.strongholds.empty()) return;
    SetupPhase phase("Setup: Stronghold");
    const StrongholdBlock& b = s.file.strongholds[0];
    float x, z;
    aiSetup_GroundToCell(s.strongholdX, s.strongholdZ, "Stronghold", &x, &z);
    const CClan* clan = ClanOfId(s, b.clan, "Unknown clan ID for stronghold");
    if (b.definition < 1 || b.definition >= kStrongholdTypeCount)
        trace_Error("Unknown stronghold definition %d", b.definition);
    // The site is filled in before aiSetup_BuildStronghold is called, as that call is handed only
    // the piece types.
    StartSite(SITE_STRONGHOLD, x, z, *clan);
    gBattleSite.stronghold = b.definition;
    std::vector<const BuildingBlock*> pieces;
    std::vector<int32_t> types;
    for (const BuildingBlock& piece : s.file.buildings) {
        if (piece.kind != BUILDING_STRONGHOLD) continue;
        CheckBuildingType(piece);
        pieces.push_back(&piece);
        types.push_back(piece.modelType);
    }
    // Remembers where the new models begin. Piece i is then taken to be model first + i, so the
    // builder must add exactly one model per type, in the order given.
    const int32_t first = aiModel_Count();
    const float radius = aiSetup_BuildStronghold(types.data(), int32_t(types.size()));
    for (size_t i = 0; i < pieces.size(); ++i) FillBuilding(aiModel_Get(first + int32_t(i)), *pieces[i]);
    aiSetup_SetStronghold(x, z, radius);
    CircleTheSite(x, z, radius);
}

// The fake back end answers every object; the database only those it has.
bool BuildingObjectExists(const char* name) {
    return ai3DFake_Active() || objDb_ObjectExists(OBJDB_BUILDING, name);
}

void CreateVillage(SetupState& s) {
    if (s.file.villages.empty()) return;
    SetupPhase phase("Setup: Village");
    const VillageBlock& b = s.file.villages[0];
    float x, z;
    aiSetup_GroundToCell(s.villageX, s.villageZ, "Village", &x, &z);
    const CClan* clan = ClanOfId(s, b.clan, "Unknown clan ID for village");
    if (b.villagers < 0) trace_Error("Village has a negative villager count (%d)", b.villagers);
    // The seed comes from the village's position alone, so the same file gives this site the same
    // random sequence in each battle. At x = 1.5 and z = 2 it is 2000 * 1500 = 3000000. Unsigned
    // multiplication makes a large product wrap in a defined way.
    const uint32_t seed = uint32_t(num_TruncToInt(1000.0f * b.z)) * uint32_t(num_TruncToInt(1000.0f * b.x));
    rand_Seed(gBattleSite.random, int32_t(seed));
    StartSite(SITE_VILLAGE, x, z, *clan);
    gBattleSite.villagerCount = b.villagers;
    // The smallest radius a village can have, in cells; the loop only ever raises it.
    float radius = 4.096f;
    for (const BuildingBlock& piece : s.file.buildings) {
        if (piece.kind != BUILDING_VILLAGE) continue;
        CheckBuildingType(piece);
        if (!BuildingObjectExists(gModelTypes[piece.modelType].name)) continue;
        // Taken before placing, because the new model's index is the count as it was. The model is
        // fetched even when placing fails, so it still gets the block's values.
        const int32_t index = aiModel_Count();
        const int placed = aiSetup_PlaceVillageBuilding(piece.modelType);
        CAIModel* m = aiModel_Get(index);
        FillBuilding(m, piece);
        m->state &= ~(1u << 6);
        // A building that found no place stays in the model list but neither sets base heights nor
        // widens the village.
        if (!placed) continue;
        aiSetup_SetBaseHeights(index, index + 1, 0);
        // A model's y is the map's second axis, so it is compared with the site's z. A building 3
        // and 4 cells away with radius 1 needs a village radius of 5 + 1 = 6.
        const float dx = m->x - x, dz = m->y - z;
        radius = std::fmax(radius, std::sqrt(dx * dx + dz * dz) + m->radius);
    }
    aiSetup_SetVillage(x, z, radius);
    CircleTheSite(x, z, radius);
}

void RefuseOtherSites(const SetupState& s) {
    {
        // The inner braces end this phase before the next begins, so both headings are logged at
        // the same depth.
        SetupPhase phase("Setup: Monastery");
        if (!s.file.monasteries.empty()) trace_Error("Monasteries not supported");
    }
    SetupPhase phase("Setup: Eggs");
    if (!s.file.eggs.empty()) trace_Error("Easter eggs no supported");
}

void MarkMap() {
    SetupPhase phase("Setup: Map (2)");
    // Areas are computed before the loops below add their flags, so this step does not see those
    // additions.
    aiMap_ComputeAreas();
    ai_map_cell* cells = aiMap_Cells();
    constexpr uint32_t kLevelled = AIMAP_LEVELLED | AIMAP_LEVELLED_MARK;
    // Levelled flags are spread over whole two-by-two blocks. If only row 5, column 8 is marked,
    // rows 4 and 5 of columns 8 and 9 all get the mark. Stepping by two and touching row + 1 and
    // col + 1 needs an even map size.
    for (int row = 0; row < kAiMapSize; row += 2)
        for (int col = 0; col < kAiMapSize; col += 2) {
            ai_map_cell* c[4] = {&cells[row * kAiMapSize + col], &cells[row * kAiMapSize + col + 1],
                                 &cells[(row + 1) * kAiMapSize + col], &cells[(row + 1) * kAiMapSize + col + 1]};
            const uint32_t any = (c[0]->flags | c[1]->flags | c[2]->flags | c[3]->flags) & kLevelled;
            for (ai_map_cell* cell : c) cell->flags |= any;
        }
    // Indexed by terrain height band. Band 4 adds no flag and band 5 marks water; a band outside 0
    // to 5 is skipped below.
    static const uint32_t kBandFlags[6] = {0x4000u, 0x8000u, 0x10000u, 0x20000u, 0u, AIMAP_WATER};
    for (int row = 0; row < kAiMapSize; ++row)
        for (int col = 0; col < kAiMapSize; ++col) {
            float wx, wz;
            // Samples the middle of the cell, as a corner would lie on the border with its
            // neighbours.
            ai3D_AIToWorldXZ(float(col) + 0.5f, float(row) + 0.5f, &wx, &wz);
            const int32_t band = terrain_HeightBandAt(wx, wz);
            if (band >= 0 && band < 6) cells[row * kAiMapSize + col].flags |= kBandFlags[band];
        }
}

}  // namespace

// Prints the heading and then indents, so whatever is logged while the object lives appears below
// it. Phases nest by scope.
SetupPhase::SetupPhase(const char* name) {
    trace_Print("%s", name);
    trace_Indent(1);
}
// Undoes the constructor's indent on leaving the scope, so a phase needs no closing call on any
// return path.
SetupPhase::~SetupPhase() { trace_Indent(-1); }

void aiSetup_GroundToCell(float groundX, float groundZ, const char* what, float* cellX, float* cellZ) {
    float ox, oz;
    aiMap_GetOrigin(&ox, &oz);
    // One cell is 31.25 ground units: a point 1000 units past the origin lies at cell 32.0. The
    // fraction is kept, so the result is a position within the cell and not just its index.
    const float x = (groundX - ox) * 0.032f, z = (groundZ - oz) * 0.032f;
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
    // too. The upper edge is exclusive, because a value equal to the map size would index one cell
    // too far.
    if (!(x >= 0.0f && x < float(kAiMapSize) && z >= 0.0f && z < float(kAiMapSize)))
        trace_Error("%s at (%.3f, %.3f) lies off the AI map", what, double(groundX) * 0.001,
                    double(groundZ) * 0.001);
    *cellX = x;
    *cellZ = z;
}

void aiSetup_NoteUnit(const CUnit* unit, int32_t fileSoldiers, int32_t created) {
    // Noting the same unit again replaces its earlier entry.
    gRecord.units[unit] = UnitRecord{fileSoldiers, created};
}
void aiSetup_SetVillage(float x, float z, float radius) {
    gRecord.villageX = x, gRecord.villageZ = z, gRecord.villageRadius = radius;
}
void aiSetup_SetStronghold(float x, float z, float radius) {
    gRecord.strongholdX = x, gRecord.strongholdZ = z, gRecord.strongholdRadius = radius;
}

void aiSetup_SetComputerForEverySide(bool on) { gComputerForEverySide = on; }

void aiSetup_ReadGameFile(const char* name) {
    ResetHooks();
    trace_Print("Reading gamefile %s", name);
    gameFile_OpenRead(name);
    // Lives only for this call. Whatever must outlast the set-up has to be in the world, in
    // gBattleSite or in gRecord by the time it returns.
    SetupState s;
    ReadBlocks(s.file);
    // Must come before SetUpMap, which may centre the map on the stronghold position settled here.
    PreScan(s);
    CountCharacters(s);
    RunScripts(s);
    SetUpGame(s);
    SetUpWorld(s);
    SetUpMap(s);
    SetSeason();
    LoadScenery();
    // Players, clans and sites have to stay in this order, since each looks up the one before by
    // its file id.
    CreatePlayers(s);
    CreateClans(s);
    CreateStronghold(s);
    CreateVillage(s);
    RefuseOtherSites(s);
    // Follows both sites, so that ground they have levelled is already flagged when the flags are
    // spread over blocks.
    MarkMap();
    aiSetup_Leaders(s);
    aiSetup_Armies(s);
    aiSetup_Units(s);
    aiSetup_Villagers(s);
    aiSetup_Vehicles(s);
    aiSetup_PlaceEverything(s);
    aiSetup_LocalJunk(s);
    aiSetup_Load3D(s);
    gameFile_Close();
}

int32_t aiSetup_PlayerId(const CAIPlayer* player) { return player->reserved; }
int32_t aiSetup_CharacterTotal() { return gRecord.total; }
bool aiSetup_DividedDown() { return gRecord.divided; }

int32_t aiSetup_UnitFileSoldiers(const CUnit* unit) {
    auto it = gRecord.units.find(unit);
    return it == gRecord.units.end() ? 0 : it->second.fileSoldiers;
}
int32_t aiSetup_UnitCreatedSoldiers(const CUnit* unit) {
    auto it = gRecord.units.find(unit);
    return it == gRecord.units.end() ? 0 : it->second.created;
}

int32_t aiSetup_UnitSoldiersOnFileScale(const CUnit* unit, int32_t current) {
    if (!gRecord.divided || current <= 0) return current;
    auto it = gRecord.units.find(unit);
    // A unit the set-up never noted has no ratio to scale by, and a created count of 0 would
    // divide by zero; both return the count unchanged.
    if (it == gRecord.units.end() || it->second.created <= 0) return current;
    const int64_t file = it->second.fileSoldiers, created = it->second.created;
    // Rounds up, so that a unit with survivors never reports none. With 100 in the file, 30
    // created and 7 left: (700 + 29) / 30 = 24. The product is formed in 64 bits to avoid
    // overflow.
    const int64_t scaled = (int64_t(current) * file + created - 1) / created;
    // The cap matters when a unit holds more soldiers than were created for it: 31 of 30 would
    // give 104, and 100 is returned.
    return int32_t(scaled < file ? scaled : file);
}

void aiSetup_GetVillage(float* x, float* z, float* radius) {
    *x = gRecord.villageX, *z = gRecord.villageZ, *radius = gRecord.villageRadius;
}
void aiSetup_GetStronghold(float* x, float* z, float* radius) {
    *x = gRecord.strongholdX, *z = gRecord.strongholdZ, *radius = gRecord.strongholdRadius;
}
