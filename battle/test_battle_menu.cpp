// test_battle_menu.cpp -- the test battles' menu: plain text on the screen
// before the 3D display starts, and the keyboard read until a choice.
#include <cstring>

#include "battle/test_battles.h"
#include "kernel/game_file.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"

namespace {

// The menu's texts, spelt right.
const char* const kScenarioLines[] = {
    "No info from resource management - select scenario.",
    " 1. Hold the Pass: A 2 Player field battle.",
    " 2. King of the Hill: A 3 player field battle (multiple AIs).",
    " 3. Village Raid: Steal stuff and burn other stuff",
    " 4. Castle siege: Hurt things with big rocks.",
    " 5. Stockade sacking: Attack a rival Clan's outpost.",
    " 6. Town Defence: Defend your coastal town against the English Invaders.",
    " 7. The virtual take-your-breath-away tour.",
};
const char* const kTimeLines[] = {"Select time of day", "1. Dawn", "2. Noon", "3. Dusk", "4. Midnight"};
const char* const kWeatherLines[] = {"Select Weather", "1. Fine", "2. Rain", "3. Storm", "4. Snow"};

constexpr int32_t kLineSpacing = 20;
constexpr int32_t kMenuYear = 1325;
constexpr int kChosenEscape = -1;
constexpr int kWindowClosed = -2;

void Show(int32_t menu) {
    int32_t count = 0;
    const char* const* lines = testBattle_MenuLines(menu, &count);
    gDisplay.Clear();
    for (int32_t i = 0; i < count; ++i) gDisplay.TextOutAt(0, i * kLineSpacing, lines[i]);
    gDisplay.Present();
}

// One read of the keyboard (which pumps the host's events), then the
// window's messages; false once the window has been closed.
bool Read() {
    gInput.ReadKeyboard(keyState);
    return !win_PumpMessages() && !host_QuitRequested();
}

// Reads until one of keys first .. first + count - 1 (or Escape, when it
// counts) has gone down and come up again; its number from 0, or Escape or
// the closed window.
int WaitForChoice(int first, int count, bool escape) {
    for (;;) {
        if (!Read()) return kWindowClosed;
        // Without a keyboard nothing could ever be chosen.  One lost with
        // the focus is waited for: the window's messages give it back.
        if (!gInput.HasKeyboard()) return kChosenEscape;
        int chosen = escape && key_Held(keyState, KEY_ESCAPE) ? kChosenEscape : count;
        for (int k = 0; chosen == count && k < count; ++k)
            if (key_Held(keyState, first + k)) chosen = k;
        if (chosen == count) continue;
        const int key = chosen == kChosenEscape ? KEY_ESCAPE : first + chosen;
        while (key_Held(keyState, key))
            if (!Read()) return kWindowClosed;
        return chosen;
    }
}

}  // namespace

const char* const* testBattle_MenuLines(int32_t menu, int32_t* count) {
    switch (menu) {
    case 0: *count = int32_t(sizeof kScenarioLines / sizeof kScenarioLines[0]); return kScenarioLines;
    case 1: *count = int32_t(sizeof kTimeLines / sizeof kTimeLines[0]); return kTimeLines;
    case 2: *count = int32_t(sizeof kWeatherLines / sizeof kWeatherLines[0]); return kWeatherLines;
    default: *count = 0; return nullptr;
    }
}

TestBattleChoice testBattle_MenuValues(int32_t scenarioKey, int32_t timeKey, int32_t weatherKey) {
    static const int32_t kHours[4] = {6, 12, 18, 0};
    static const int32_t kMonths[4] = {6, 9, 12, 3};
    TestBattleChoice c{};
    c.scenario = scenarioKey - 1;
    c.minutes = 0;
    c.hours = timeKey >= 1 && timeKey <= 4 ? kHours[timeKey - 1] : 12;
    c.day = 1;
    c.month = weatherKey >= 1 && weatherKey <= 4 ? kMonths[weatherKey - 1] : 6;
    c.year = kMenuYear;
    // The scenarios' words for a storm (wind, heavy rain, a storm) stand at
    // index 3 and for snow at 4; index 2 is only wind.
    static const int32_t kWeathers[4] = {0, 1, 3, 4};
    c.weather = weatherKey >= 1 && weatherKey <= 4 ? kWeathers[weatherKey - 1] : 0;
    return c;
}

TestBattleChoice testBattle_DefaultChoice() {
    TestBattleChoice c = testBattle_MenuValues(0, 0, 0);
    c.scenario = -1;
    return c;
}

bool testBattle_Menu(TestBattleChoice* choice) {
    // The menu draws on the 800 x 600 screen the front end would have set,
    // which the presentation fits to the window whatever size the window
    // ends up with (a full-screen request the display refuses leaves it
    // smaller than the desktop it first reported).
    gDisplay.SetMode(800, 600, 16);
    Show(0);
    const int scenario = WaitForChoice(KEY_1, kTestBattleScenarios, true);
    if (scenario == kWindowClosed) return false;
    if (scenario == kChosenEscape) {
        *choice = testBattle_DefaultChoice();
        return true;
    }
    Show(1);
    const int time = WaitForChoice(KEY_1, 4, false);
    if (time == kWindowClosed) return false;
    Show(2);
    const int weather = WaitForChoice(KEY_1, 4, false);
    if (weather == kWindowClosed) return false;
    // Without a keyboard every wait ends at once: noon and fine then.
    *choice = testBattle_MenuValues(scenario + 1, time < 0 ? 2 : time + 1, weather < 0 ? 1 : weather + 1);
    return true;
}

void testBattle_WriteChoice(const TestBattleChoice& c, const char* fileName) {
    gameFile_OpenWrite(fileName, "US Word-butcher Version");
    if (c.scenario < 0) testBattle_VillageShowcase();
    else testBattle_Write(c.scenario, c.minutes, c.hours, c.day, c.month, c.year, c.weather);
}

bool testBattle_Run() {
    TestBattleChoice choice{};
    if (!testBattle_Menu(&choice)) return false;
    testBattle_WriteChoice(choice);
    return true;
}
