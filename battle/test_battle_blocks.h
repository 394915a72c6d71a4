// test_battle_blocks.h -- the pieces every test battle writer is made of:
// one call a block, with the values the writers share.
#pragma once

#include <cstdint>

// Equipment codes the writers use.
enum : int32_t {
    TB_NO_WEAPON = 0, TB_CLAYMORE = 1, TB_BROADSWORD = 2, TB_GREAT_SWORD = 3, TB_DAGGER = 4, TB_SHORT_SPEAR = 5, TB_LONG_SPEAR = 6,
    TB_LANCE = 8, TB_SHORT_AXE = 9, TB_BROAD_AXE = 10, TB_CROSSBOW = 13, TB_MACE = 14, TB_CLUB = 16, TB_PITCHFORK = 17,
};
enum : int32_t { TB_NO_SHIELD = 0, TB_TARGE = 1, TB_TARGET_SHIELD = 2, TB_GREAT_SHIELD = 3 };
enum : int32_t { TB_NO_ARMOUR = 0, TB_CHAIN_MAIL = 1, TB_LEATHER = 2, TB_PLATE = 3 };

// A draw in [0, n) of the AI's generator, as a whole number.
int32_t tbWrite_Draw(int32_t n);

void tbWrite_Game(int32_t drama);
// The World block of the scenarios: the clock as given, the weather words
// of the weather index, every rate 0.
void tbWrite_World(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year, int32_t weather);
void tbWrite_Script();
void tbWrite_Map(float x, float z);
void tbWrite_Player(const char* name, int32_t id, bool human);
void tbWrite_Clan(const char* name, int32_t id, int32_t player);
void tbWrite_Village(float x, float z, int32_t clan, int32_t villagers);
// A village building; goods may be null.
void tbWrite_VillageBuilding(int32_t id, int32_t modelType, bool built, const int32_t* goods, float x, float z);
// A Stronghold block for the definition, left for the flattest-spot
// search, and one Building block per piece of it.
void tbWrite_Stronghold(int32_t clan, int32_t definition);
void tbWrite_Vehicle(int32_t id, int32_t type, int32_t army, int32_t slot);
// A leader with every value at 0.5, held by its own clan.
void tbWrite_Leader(int32_t id, const char* name, int32_t clan, int32_t offence, int32_t defence, int32_t armour,
            int32_t mounted);
void tbWrite_Army(int32_t clan, int32_t id, const char* name, int32_t leader, float x, float z);
struct TestBattleKit {
    int32_t offence, defence, armour, mounted;
};
void tbWrite_Unit(int32_t army, int32_t slot, int32_t soldiers, const TestBattleKit& kit, bool berserkers = false,
          float tuning = 0.5f);

