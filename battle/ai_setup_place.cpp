// ai_setup_place.cpp -- the set-up's last phases: everyone set on the map
// in formation, the small scenery of every cell listed for the AI, and, in
// the battle states, the 3D side of every human, vehicle and building.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "battle/ai_setup.h"
#include "battle/ai_setup_internal.h"
#include "battle/battle_site.h"
#include "battle/equipment_codes.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/objdb.h"
#include "engine3d/terrain.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

constexpr int kJunkPerCell = 40;

// The local junk: per cell the index of its first triple (-1 for none) and
// the triples on the AI heap.  The indexes are 32-bit: a radius of 126 cells
// can hold more than 65,535 triples.
const uint8_t* gJunk = nullptr;
int64_t gJunkTriples = 0;

bool IsBuilding(const CAIModel* m) { return m->IsKindOf(CAIBuilding::sClassEntry->id) != 0; }
bool IsVehicle(const CAIModel* m) { return m->IsKindOf(CAIVehicle::sClassEntry->id) != 0; }

// The upper end lies just below kAiMapSize, so cutting the value down to a cell number gives the
// last cell and not one past it.
float ClampToMap(float v) { return std::fmin(std::fmax(v, 0.0f), float(kAiMapSize) - 0.001f); }

// Gives units their places from the army's formation. It must run before PlaceSoldiers, which
// scatters the soldiers round the unit's centre; a unit with no army is passed over.
void PlaceUnits() {
    SetupPhase phase("Setup: Setting unit positions");
    for (int32_t i = 0; i < aiWorld_UnitCount(); ++i) {
        CUnit* u = aiWorld_GetUnit(i);
        const CArmy* a = u ? aiWorld_GetArmy(u->army) : nullptr;
        if (!a) continue;
        float point[2];
        int32_t facing = 0;
        a->GetSlotPosition(u->slot, point, &facing);
        u->formationX = u->centreX = point[0];
        u->formationZ = u->centreZ = point[1];
        u->formationFacing = facing;
    }
}

// The formation slot is only where the search starts: aiMap_FindClearSpot looks from there with
// the vehicle's radius, and the vehicle is set on the spot it gives back. The heading stays the
// slot's.
void PlaceVehicles() {
    SetupPhase phase("Setup: Setting vehicle positions");
    for (int32_t i = 0; i < aiVehicle_Count(); ++i) {
        CAIVehicle* v = aiVehicle_Get(i);
        const CArmy* a = v ? aiWorld_GetArmy(v->army) : nullptr;
        if (!a) continue;
        float point[2], clear[2];
        int32_t facing = 0;
        a->GetSlotPosition(v->slot, point, &facing);
        aiMap_FindClearSpot(point, v->radius, v, clear);
        v->SetPosition(clear, facing);
    }
}

void PlaceLeaders() {
    SetupPhase phase("Setup: Setting leader positions");
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i) {
        CLeader* l = aiWorld_GetLeader(i);
        if (!l) continue;
        // A leader no army names stands at the middle of the map.
        float point[2] = {128.0f, 128.0f}, clear[2];
        int32_t facing = 0;
        if (const CArmy* a = aiWorld_GetArmy(l->armyIndex)) a->GetPosition(point, &facing);
        aiMap_FindClearSpot(point, l->radius, l, clear);
        l->SetPosition(clear, facing);
    }
}

// Draws a distance and a direction for a soldier round its unit's centre, then a heading, from the
// shared gBattleRandom. The order and number of draws decide the positions of those who follow, so
// an added draw would move them.
void PlaceSoldiers(SetupState& s) {
    SetupPhase phase("Setup: Setting soldier positions");
    const bool pastoral = ai_GetDrama() == DRAMA_PASTORAL;
    float vx, vz, villageRadius;
    aiSetup_GetVillage(&vx, &vz, &villageRadius);
    (void)s;
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i) {
        CSoldier* soldier = aiWorld_GetSoldier(i);
        const CUnit* u = soldier ? aiWorld_GetUnit(soldier->unitIndex) : nullptr;
        if (!u) continue;
        // The spread grows with the square root of the unit's strength: 25 soldiers give 5 * 0.032
        // * 6 = 0.96 cells.
        float range = std::sqrt(float(u->rosterCount)) * 0.032f * 6.0f;
        // In a pastoral battle the site's own clan spreads over the village radius instead; the
        // centre is still that of the soldier's unit.
        if (pastoral && villageRadius > 0.0f && soldier->clanIndex == gBattleSite.clan)
            range = villageRadius;
        const float distance = range > 0.0f ? rand_Float(gBattleRandom, range) : 0.0f;
        const int32_t direction = num_TruncToInt(rand_Float(gBattleRandom, 4096.0f)) & 0xFFF;
        const float point[2] = {ClampToMap(u->centreX + distance * aiMath_Cos(direction)),
                                ClampToMap(u->centreZ + distance * aiMath_Sin(direction))};
        float clear[2];
        aiMap_FindClearSpot(point, soldier->radius, soldier, clear);
        const int32_t heading = num_TruncToInt(rand_Float(gBattleRandom, 4096.0f));
        soldier->SetPosition(clear, heading);
    }
}

// The junk of one cell, in cells: x and z within the cell and the size, as
// the three bytes of a triple.
int CellJunk(int col, int row, uint8_t* out) {
    float wx, wz;
    ai3D_AIToWorldXZ(float(col) + 0.5f, float(row) + 0.5f, &wx, &wz);
    JunkItem items[kJunkPerCell];
    const int n = terrain_ScatterJunk(wx, wz, items);
    if (n > kJunkPerCell) trace_Error("Out of local junk space");
    // Cuts to a whole number, then holds it between lowest and 255. A place 0.25 into a cell gives
    // 64; one at the far edge gives 256 and is held at 255.
    auto byte = [](double v, int lowest) {
        const int32_t b = num_TruncToInt(v);
        return uint8_t(b < lowest ? lowest : b > 255 ? 255 : b);
    };
    for (int k = 0; k < n && out; ++k) {
        float ax, az;
        ai3D_WorldToAIXZ(items[k].x, items[k].z, &ax, &az);
        out[3 * k] = byte(256.0 * (double(ax) - col), 0);
        out[3 * k + 1] = byte(256.0 * (double(az) - row), 0);
        // A size of 0 ends the list, so the smallest item keeps 1.
        out[3 * k + 2] = byte(256.0 * double(ai3D_WorldToAIHeight(items[k].size)), 1);
    }
    return n;
}

}  // namespace

// The census runs first. Units then take their centres before the soldiers spread round them;
// vehicles and leaders choose their spots ahead of the soldiers.
void aiSetup_PlaceEverything(SetupState& s) {
    {
        SetupPhase phase("Setup: Pre-clocking data");
        gAiWorldChanged = 1;
        aiWorld_Census();
    }
    PlaceUnits();
    PlaceVehicles();
    PlaceLeaders();
    PlaceSoldiers(s);
}

// Gives the cells within a disc an index into one shared buffer of triples, and the others -1. A
// covert battle sizes the disc by the armies and models, so they must be in place first.
void aiSetup_LocalJunk(SetupState& s) {
    (void)s;
    SetupPhase phase("Setup: Map (3)");
    float cx = 128.0f, cz = 128.0f, radius = 126.0f;
    if (ai_GetDrama() == DRAMA_COVERT) {
        float vr;
        aiSetup_GetVillage(&cx, &cz, &vr);
        // A village centre of exactly (0, 0) is taken as no village, and the disc goes back to the
        // middle of the map.
        if (cx == 0.0f && cz == 0.0f) cx = cz = 128.0f;
        // The covert disc reaches to the farthest army or model and 12.288 cells beyond. A model's
        // second ground coordinate is y, matching the armies' z.
        float far = 0.0f;
        for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i)
            if (const CArmy* a = aiWorld_GetArmy(i))
                far = std::fmax(far, std::hypot(a->formationX - cx, a->formationZ - cz));
        for (int32_t i = 0; i < aiModel_Count(); ++i)
            if (const CAIModel* m = aiModel_Get(i)) far = std::fmax(far, std::hypot(m->x - cx, m->y - cz));
        radius = far + 12.288f;
    }
    ai_map_cell* cells = aiMap_Cells();
    // Cells are tested by their middle against radius + 1, in squares to spare a root. For radius
    // 126 that is 127 * 127 = 16129: cell (128, 1) gives 16002.5 and is in, cell (128, 0) gives
    // 16256.5 and is out.
    const float reach2 = (radius + 1.0f) * (radius + 1.0f);
    auto inside = [&](int col, int row) {
        const float dx = float(col) + 0.5f - cx, dz = float(row) + 0.5f - cz;
        return dx * dx + dz * dz <= reach2;
    };
    // One pass over the ground gathers every cell's junk (the scatter is the
    // costly part of the battle's start, so it runs once per cell); the AI
    // root's buffer is then taken at its exact size and filled.
    std::vector<uint8_t> gathered;
    std::vector<int32_t> firstTriple(size_t(kAiMapSize) * kAiMapSize, -1);
    int64_t count = 0;
    uint8_t triples[3 * kJunkPerCell];
    for (int row = 0; row < kAiMapSize; ++row)
        for (int col = 0; col < kAiMapSize; ++col) {
            // Cells outside the disc are reset too, so an index left from an earlier buffer cannot
            // be read against the new one.
            cells[row * kAiMapSize + col].scenery = -1;
            if (!inside(col, row)) continue;
            const int n = CellJunk(col, row, triples);
            if (n <= 0) continue;
            // If the first two cells with junk hold 3 and 2 items, they start at triples 0 and 4,
            // as a list also has its ending triple; count is then 7 and the buffer 21 bytes.
            firstTriple[size_t(row) * kAiMapSize + size_t(col)] = int32_t(count);
            gathered.insert(gathered.end(), triples, triples + 3 * n);
            // A size of 0 ends a cell's list.
            gathered.insert(gathered.end(), {0, 0, 0});
            count += n + 1;
        }
    gJunk = nullptr;
    gJunkTriples = count;
    if (count == 0) return;
    auto* buffer = static_cast<uint8_t*>(aiRoot_NewBuffer(uint32_t(count * 3)));
    memcpy(buffer, gathered.data(), gathered.size());
    for (size_t i = 0; i < firstTriple.size(); ++i)
        if (firstTriple[i] >= 0) cells[i].scenery = firstTriple[i];
    gJunk = buffer;
}

// Returns the number of items, without the ending triple, and points triples into the shared
// buffer, so the caller must not free it. A cell off the map or without scenery gives 0 and null.
int32_t aiSetup_CellJunk(int32_t column, int32_t row, const uint8_t** triples) {
    *triples = nullptr;
    const ai_map_cell* cell = aiMap_CellAt(column, row);
    if (!cell || !gJunk || cell->scenery < 0 || cell->scenery >= gJunkTriples) return 0;
    const uint8_t* first = gJunk + 3 * int64_t(cell->scenery);
    int32_t n = 0;
    while (cell->scenery + n < gJunkTriples && first[3 * n + 2] != 0) ++n;
    *triples = first;
    return n;
}

namespace {

// A missing item still adds its space, so the three places keep their order: a human with a weapon
// alone gives a space, the weapon's class name and two more spaces.
std::string Equipment(const CAIHuman* h) {
    std::string s;
    for (const CAIObject* o : {static_cast<const CAIObject*>(h->offence), static_cast<const CAIObject*>(h->defence),
                               static_cast<const CAIObject*>(h->armour)}) {
        s += ' ';
        s += o ? o->GetClassName() : "";
    }
    return s;
}

// The object's name, "=" and the clan index.
std::string Named(const char* name, uint32_t clan) { return std::string(name) + "=" + std::to_string(clan); }

bool ClanIsEnglish(int32_t clanIndex) {
    const CClan* c = aiWorld_GetClan(clanIndex);
    return c && c->english;
}

std::string LeaderObject(const CLeader* l) {
    const uint32_t clan = uint32_t(l->clanIndex);
    std::string s;
    // The leader's own name is used if the object database has a character for it; next comes the
    // English leader, then the generic one, as in "Generic Leader=2" for clan 2.
    if (l->name && objDb_ObjectExists(OBJDB_CHARACTER, l->name)) s = Named(l->name, clan);
    else if (ClanIsEnglish(l->clanIndex)) s = Named("English Leader 0", clan);
    else s = Named("Generic Leader", clan);
    return s + Equipment(l) + " pigsarse leader OKAY?";
}

std::string SoldierObject(CSoldier* h) {
    const uint32_t clan = uint32_t(h->clanIndex);
    const CUnit* u = aiWorld_GetUnit(h->unitIndex);
    const bool mounted = u && u->flags;
    std::string s;
    // The order of the tests decides: being mounted outranks the clan, an English clan outranks
    // the berserker class, and the weapon settles the rest. An English berserker on foot thus gets
    // an English figure.
    if (mounted) {
        s = Named("cavalry", clan);
        // AddCharacter starts the animation from characterType, so this has to be set while the
        // text is made, before the character is added.
        h->characterType = KIND_MOUNTED_SOLDIER;
    } else if (ClanIsEnglish(h->clanIndex)) {
        static const char* const kEnglish[3] = {"English Knight", "English Soldier 0", "English Soldier 1"};
        // Picked by the unit's table index, so a unit's soldiers look alike: unit 4 gives 4 % 3 =
        // 1, "English Soldier 0". Without a unit the knight is taken.
        s = Named(kEnglish[(u ? u->tableIndex : 0) % 3], clan);
    } else if (h->IsKindOf(CBerserker::sClassEntry->id)) {
        s = Named("berserker", clan);
    } else {
        struct Family {
            const char* className;
            const char* object;
        };
        static const Family kFamilies[] = {{"CBlade", "swordsman"},   {"CPole", "spearsman"},
                                           {"CBow", "bowman"},        {"CAxe", "axeman"},
                                           {"CPercussion", "swordsman"}, {"CImprovised", "spearsman"}};
        const CAIObject* weapon = h->offence;
        if (!weapon || weapon->IsKindOf(CAINoOffence::sClassEntry->id))
            return Named("peasant", clan) + " leader for some fukup or other" + Equipment(h) + " pigsarse";
        for (const Family& f : kFamilies)
            if (weapon->IsKindOf(aiClass_GetId(f.className))) {
                s = Named(f.object, clan);
                break;
            }
        if (s.empty()) trace_Error("What kind of thing is %s?", weapon->GetClassName());
    }
    return s + Equipment(h) + " pigsarse";
}

}  // namespace

std::string aiSetup_CharacterObject(CAIHuman* h) {
    // Whatever is not a leader is cast to CSoldier unchecked, so pass no other kind of human.
    if (h->IsKindOf(CLeader::sClassEntry->id)) return LeaderObject(static_cast<CLeader*>(h));
    return SoldierObject(static_cast<CSoldier*>(h));
}

namespace {

void AddCharacter(CAIHuman* h, const std::string& object) {
    float wx, wz;
    ai3D_AIToWorldXZ(h->x, h->y, &wx, &wz);
    // The 3D side gets the human's offset in the AI root, not a pointer. object3D must be set
    // before anim_Start, which addresses the character by it.
    h->object3D = ai3D_AddCharacter(aiRoot_OffsetOf(h), h->health, object.c_str(), wx, wz,
                                    ai3D_AIToWorldHeading(h->facing));
    // Bits 8 to 15 of the kind are carried into the animation word: a kind of 0x1234 gives
    // 0x10001224.
    anim_Start(h->object3D, (uint32_t(h->characterType) & 0xFF00u) | 0x10000024u);
}

}  // namespace

void aiSetup_Load3D(SetupState& s) {
    (void)s;
    const int state = gKernel ? gKernel->State() : 0;
    if (state != STATE_BATTLE && state != STATE_NETBATTLE) {
        trace_Print("Setup: Skipped loading (No 3D engine)");
        return;
    }
    {
        SetupPhase phase("Setup: Loading leaders");
        for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i)
            if (CLeader* l = aiWorld_GetLeader(i)) AddCharacter(l, aiSetup_CharacterObject(l));
    }
    {
        SetupPhase phase("Setup: Loading humans");
        for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i)
            if (CSoldier* h = aiWorld_GetSoldier(i)) AddCharacter(h, aiSetup_CharacterObject(h));
    }
    {
        SetupPhase phase("Setup: Loading vehicles");
        for (int32_t i = 0; i < aiModel_Count(); ++i) {
            CAIModel* m = aiModel_Get(i);
            if (!m || !IsVehicle(m)) continue;
            float wx, wz;
            ai3D_AIToWorldXZ(m->x, m->y, &wx, &wz);
            m->object3D = ai3D_AddVehicle(aiRoot_OffsetOf(m), m->health, gModelTypes[m->type].object, wx, wz,
                                          ai3D_AIToWorldHeading(m->facing));
        }
    }
    // Not in a block of its own, so this phase stays open to the end of the method and takes in
    // the minimap calls.
    SetupPhase phase("Setup: Loading buildings");
    int32_t buildings = 0;
    for (int32_t i = 0; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m || !IsBuilding(m)) continue;
        auto* b = static_cast<CAIBuilding*>(m);
        float wx, wz;
        ai3D_AIToWorldXZ(m->x, m->y, &wx, &wz);
        // A group holds 100 buildings.
        m->object3D = ai3D_AddBuilding(aiRoot_OffsetOf(m), m->health, buildings / 100, gModelTypes[m->type].object,
                                       b->baseValue, wx, wz, ai3D_AIToWorldHeading(m->facing));
        // Counts buildings, not models: the first 100 go into group 0 and the next one into group
        // 1.
        ++buildings;
    }
    // Everything was placed on the grid before it had a 3D object to show,
    // so nothing took a blip then: the radar's rows go to the soldiers
    // first, then to the engines and buildings.
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i)
        if (CLeader* l = aiWorld_GetLeader(i)) aiMap_ShowOnMinimap(l);
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i)
        if (CSoldier* h = aiWorld_GetSoldier(i)) aiMap_ShowOnMinimap(h);
    for (int32_t i = 0; i < aiModel_Count(); ++i)
        if (CAIModel* m = aiModel_Get(i); m && IsVehicle(m)) aiMap_ShowOnMinimap(m);
    for (int32_t i = 0; i < aiModel_Count(); ++i)
        if (CAIModel* m = aiModel_Get(i); m && IsBuilding(m)) aiMap_ShowOnMinimap(m);
}
