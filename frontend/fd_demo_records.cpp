// fd_demo_records.cpp -- the demo campaign's records: the five armies, the
// village and the flags, their set-up, and the equipment codes' sprites.
#include <cstring>

#include "ai/runtime/ai_math.h"
#include "frontend/fd_demo.h"
#include "kernel/trace.h"

// Keeps the demo campaign's state in three globals and fills it from constant tables and a seeded
// random sequence. fd_CreateDemoRecords blanks all of it, while fd_InitDemoArmies writes the
// starting armies into the existing records through the same setters that later changes use. Rows
// and leaders store equipment codes; the frame functions at the end turn a code into a sprite
// number, and fd_WeaponFromIndex turns a picker index into a code.
fd_CampaignFlags gFdCampaign;
TCdemo_army gDemoArmies[FD_DEMO_ARMIES];
TCdemo_village gDemoVillage;

namespace {

// The zero fill and the copy of at most FD_DEMO_NAME_SIZE - 1 characters keep the name terminated;
// a longer one is cut, and null gives an empty name.
void CopyName(char* to, const char* from) {
    memset(to, 0, FD_DEMO_NAME_SIZE);
    if (from) strncpy(to, from, FD_DEMO_NAME_SIZE - 1);
}

// Picker index -> weapon code; the weapon frames follow the same order.
constexpr int32_t kPickerWeapons[FD_PICKER_WEAPONS] = {4, 2, 1, 3, 5, 6, 8, 7, 13, 11, 12, 9, 10, 16, 14};
// Equals FD_FIRST_SCREEN_FRAME, from which the picker counts its icons; the two must stay equal
// for the panel and the picker to show the same sprite for a weapon.
constexpr int32_t kFirstWeaponFrame = 1206;

// The village comes out the same every time from this seed.
constexpr float kVillageSeed = 3.1415927e11f;

// ---- the campaign's armies ----

struct DemoRow {
    int32_t row, soldiers, weapon, shield, armour;
};
// The first field is the index into gDemoArmies, which differs from the place in the table. Only
// the first rowCount rows are read, and q only when hasQualities is set.
struct DemoArmy {
    int army;
    const char* name;
    const char* leader;
    int32_t weapon, shield, armour;
    bool hasQualities;
    int32_t q[8];
    DemoRow rows[FD_DEMO_ROWS];
    int rowCount;
};

constexpr int32_t kLeaderFigure = 5;

// In the order they are rebuilt.
const DemoArmy kArmies[FD_DEMO_ARMIES] = {
    {0, "Raiders of Alloa", "Angus Mackay", 2, 0, 2, true, {3, 3, 2, 2, 5, 0, 2, 0},
     {{1, 2, 4, 0, 0}, {3, 2, 4, 0, 0}, {7, 2, 2, 0, 2}}, 3},
    {2, "", "Tam Baird", 9, 0, 2, false, {},
     {{1, 6, 17, 0, 0}, {3, 10, 9, 0, 2}, {5, 6, 13, 0, 2}, {7, 6, 10, 0, 2}}, 4},
    {1, "Alloa Heavy Infantry", "Ruaridh Keir", 3, 0, 1, true, {4, 5, 3, 4, 1, 4, 4, 0},
     {{0, 1, 4, 0, 0}, {2, 5, 3, 0, 1}, {4, 1, 4, 0, 0}, {5, 4, 13, 0, 2}, {6, 3, 5, 0, 2}, {8, 3, 5, 0, 2},
      {9, 4, 13, 0, 2}},
     7},
    {3, "English", "Essex", 2, 0, 1, false, {},
     {{0, 2, 4, 0, 2}, {2, 8, 14, 0, 3}, {4, 2, 4, 0, 2}, {6, 8, 2, 0, 1}, {8, 8, 2, 0, 1}}, 5},
    {4, "Scott Irregulars", "Wat Scott", 1, 0, 1, false, {},
     {{1, 10, 2, 0, 0}, {3, 10, 2, 0, 0}, {6, 5, 13, 0, 0}, {8, 5, 13, 0, 0}}, 4},
};

}  // namespace

// ---- TCdemo_army ----

void TCdemo_army::ClearTroops() {
    // Only the soldiers go; the codes stay, and ReadSurvivors relies on that when it reads a row's
    // old equipment after this call.
    for (auto& row : mRows) row[0] = 0;
    mRowCount = 0;
}

void TCdemo_army::SetName(const char* name) { CopyName(mArmyName, name); }

void TCdemo_army::SetLeader(const char* name, int32_t figure, uint8_t weapon, uint8_t shield, uint8_t armour) {
    CopyName(mLeaderName, name);
    mLeaderFigure = figure;
    mLeaderWeapon = weapon;
    mLeaderShield = shield;
    mLeaderArmour = armour;
}

void TCdemo_army::SetQualities(int32_t q1, int32_t q2, int32_t q3, int32_t q4, int32_t q5, int32_t q6, int32_t q7,
                               int32_t q8) {
    const int32_t values[8] = {q1, q2, q3, q4, q5, q6, q7, q8};
    // The last two values cross over: q7 goes to slot 9 and q8 to slot 8, while slots 1 and 7 are
    // not written. A value of 7 becomes 1.0, and 3 about 0.43.
    static constexpr int kInto[8] = {0, 2, 3, 4, 5, 6, 9, 8};
    for (int i = 0; i < 8; ++i) mQualities[kInto[i]] = float(values[i] * (1.0 / 7.0));
}

void TCdemo_army::SetTroopRow(int32_t row, int32_t soldiers, int32_t weapon, int32_t shield, int32_t armour) {
    if (row < 0 || row >= FD_DEMO_ROWS) return;
    // Must look at the old count before it is overwritten, so that refilling a row that has
    // soldiers does not count it twice.
    if (mRows[row][0] == 0) ++mRowCount;
    // More would stop the next battle's set-up ("Too many soldiers in unit").
    mRows[row][0] = soldiers > FD_DEMO_ROW_MOST ? FD_DEMO_ROW_MOST : soldiers;
    mRows[row][1] = weapon;
    mRows[row][2] = shield;
    mRows[row][3] = armour;
}

void TCdemo_army::SetGlobalWeapon(int32_t index) {
    // The index has to be 0-14, so a cancelled picker's -1 must be stopped by the caller. Index 0
    // gives code 4 to the leader and to each row with soldiers.
    const int32_t weapon = fd_WeaponFromIndex(index);
    for (auto& row : mRows)
        if (row[0] != 0) row[1] = weapon;
    mLeaderWeapon = uint8_t(weapon);
}

void TCdemo_army::ForgetCodes(int row) {
    mRows[row][1] = mRows[row][2] = mRows[row][3] = 0;
}

// ---- TCdemo_village ----

void TCdemo_village::Randomise() {
    aiMath_SeedRandom(kVillageSeed);
    for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i) {
        mBuilding[i] = int32_t(aiMath_Random(5.0f)) + 1;
        mBurnt[i] = 0.0f;
    }
    // Has to come before the fixed counts below; it also leaves entries 5-7 of the first store at
    // 0, since the loop skips them.
    memset(mStore, 0, sizeof mStore);
    mStoreType[0] = 12;
    mStoreType[1] = 16;
    mStoreFigure[0] = 3;
    mStoreFigure[1] = 8;
    mStore[1][21] = 4;
    mStore[1][24] = 8;
    mStore[1][25] = 6;
    mStore[1][31] = 10;
    for (int k = 0; k <= 20; ++k) {
        if (k >= 5 && k <= 7) continue;
        // The two draws are separate statements because their order decides the result, and C++
        // does not fix the order of calls within one expression. Draws of 12.0 and 0.3 store 3.
        const float a = aiMath_Random(20.0f);
        const float b = aiMath_Random(1.0f);
        mStore[0][k] = int32_t(b * a);
    }
}

// ---- the campaign ----

void fd_CreateDemoRecords() {
    for (TCdemo_army& army : gDemoArmies) army = TCdemo_army();
    // Randomise reseeds the shared generator, so its state is taken first and seeded back
    // afterwards; a 16-bit value fits a float exactly.
    const uint16_t seed = aiMath_RandomState();
    gDemoVillage = TCdemo_village();
    gDemoVillage.Randomise();
    aiMath_SeedRandom(float(seed));
    gFdCampaign = {};
}

void fd_InitDemoArmies() {
    gFdCampaign = {};
    gDemoVillage.Randomise();
    for (const DemoArmy& d : kArmies) {
        TCdemo_army& army = gDemoArmies[d.army];
        // Without this, rows filled by an earlier campaign but absent from the table would keep
        // their soldiers.
        army.ClearTroops();
        army.SetName(d.name);
        army.SetLeader(d.leader, kLeaderFigure, uint8_t(d.weapon), uint8_t(d.shield), uint8_t(d.armour));
        // An army without qualities in the table keeps whatever its record already holds.
        if (d.hasQualities) army.SetQualities(d.q[0], d.q[1], d.q[2], d.q[3], d.q[4], d.q[5], d.q[6], d.q[7]);
        for (int r = 0; r < d.rowCount; ++r) {
            const DemoRow& row = d.rows[r];
            army.SetTroopRow(row.row, row.soldiers, row.weapon, row.shield, row.armour);
        }
    }
}

// ---- the equipment's sprites ----

int32_t fd_WeaponFrame(int32_t code) {
    // Searches the picker order backwards from code to position: code 13 stands at index 8, so its
    // frame is 1214.
    for (int i = 0; i < FD_PICKER_WEAPONS; ++i)
        if (kPickerWeapons[i] == code) return kFirstWeaponFrame + i;
    trace_Error("FDdemozones(36): That's not a weapon.");
}

int32_t fd_WeaponFromIndex(int32_t index) {
    if (index < 0 || index >= FD_PICKER_WEAPONS) trace_Error("FDdemozones(64): That's not a weapon.");
    return kPickerWeapons[index];
}

// Codes 1-3 give frames 1221-1223; 0 or less gives 1227, though the panel does not ask for code 0.
int32_t fd_ShieldFrame(int32_t code) {
    if (code <= 0) return 1227;
    if (code <= 3) return 1220 + code;
    trace_Error("FDdemozones(49): That's not a shield.");
}

int32_t fd_ArmourFrame(int32_t code) {
    // Codes 1 and 2 have their frames in reverse order, so the code cannot simply be added to a
    // base as for shields.
    switch (code) {
    case 1: return 1225;
    case 2: return 1224;
    case 3: return 1226;
    default: trace_Error("FDdemozones(60): That's not armour.");
    }
}
