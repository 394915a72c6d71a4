// test_battles.h -- the built-in test battles: what state 8 fights when
// nobody handed it a game file.  A menu of scenarios, times of day and
// weathers on the screen, and writers that put the chosen scenario into the
// open game file block by block, for the battle to set up from as from any
// other file.
#pragma once

#include <cstdint>

constexpr int32_t kTestBattleScenarios = 7;  // 0-6; the menu's keys 1-7

// What the menu hands the writers.  Scenario -1 is the default battle
// (Escape), which takes no time or weather.
struct TestBattleChoice {
    int32_t scenario;
    int32_t minutes, hours, day, month, year;
    int32_t weather;  // 0 fine, 1 rain, 2 storm, 3 snow
};

// The lines of the three menus: 0 scenarios, 1 time of day, 2 weather.
const char* const* testBattle_MenuLines(int32_t menu, int32_t* count);

// The values of the menu's keys: scenario key 1-7, time key 1-4 (dawn, noon,
// dusk, midnight), weather key 1-4 (fine, rain, storm, snow).
TestBattleChoice testBattle_MenuValues(int32_t scenarioKey, int32_t timeKey, int32_t weatherKey);
// The default battle's choice.
TestBattleChoice testBattle_DefaultChoice();

// Draws each menu on the cleared back surface, one line every 20 pixels
// from the top left, and reads the keyboard until a key of the menu has
// been pressed and released; Escape at the scenarios chooses the default
// at once.  False when the window was closed meanwhile.
bool testBattle_Menu(TestBattleChoice* choice);

// Writes the choice as "Dummy" (or another game file) and leaves it open
// for the battle start.
void testBattle_WriteChoice(const TestBattleChoice& choice, const char* fileName = "Dummy");

// The menu and the file: false, with nothing written, when the window was
// closed at the menu.
bool testBattle_Run();

// The writers, into the game file open for writing.  testBattle_Write
// takes scenario 0-6; any other is fatal.
void testBattle_Write(int32_t scenario, int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year,
                      int32_t weather);
void testBattle_HoldThePass(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year,
                            int32_t weather);
void testBattle_KingOfTheHill(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year,
                              int32_t weather);
void testBattle_VillageRaid(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year,
                            int32_t weather);
void testBattle_CastleSiege(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year,
                            int32_t weather);
void testBattle_StockadeSacking(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year,
                                int32_t weather);
void testBattle_TownDefence(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year,
                            int32_t weather);
void testBattle_Tour(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year, int32_t weather);
void testBattle_VillageShowcase();
