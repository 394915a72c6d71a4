// The whole program, headless on the default data set: from the strategic
// game into a battle (the shell's battle key, no file handed over, the test
// battles' menu answered), the battle fought on its GL surface until Left
// Ctrl and X abandon the field, the results written, and back into the strategic game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/program.h"
#include "platform/host/headless.h"
#include "platform/host/keys.h"
#include "tools/tests/built_data.h"

namespace {

class BattleProgram : public BuiltDataTest {};

TEST_F(BattleProgram, TheStrategicGameFightsABattleAndGetsItsResultsBack) {
    std::filesystem::remove("results");
    char name[] = "glenmorven";
    char* argv[] = {name, nullptr};
    host_Init(HOST_HEADLESS);
    hostHeadless_KeyTap(2, KEY_ESCAPE);   // the intro's card: skipped
    hostHeadless_KeyTap(5, KEY_F1);       // front end: a new campaign
    hostHeadless_KeyTap(7, KEY_ESCAPE);   // the new campaign's movie: skipped
    hostHeadless_KeyTap(10, KEY_F2);      // strategic game: into a battle
    // No file is handed over: Escape at the test battles' menu, read in the
    // battle's startup, fights the default one.
    hostHeadless_Step(10, {HEADLESS_KEY_DOWN, KEY_ESCAPE});
    hostHeadless_Step(10, {HEADLESS_KEY_UP, KEY_ESCAPE});
    // In the battle the clock runs: a second late, it catches up with
    // ticks before its next frame, which sees Left Ctrl and X held and abandons the
    // field at once.
    hostHeadless_At(16, {HEADLESS_CLOCK, 1000});
    hostHeadless_At(20, {HEADLESS_KEY_DOWN, KEY_LCONTROL});
    hostHeadless_At(20, {HEADLESS_KEY_DOWN, KEY_X});
    hostHeadless_At(45, {HEADLESS_KEY_UP, KEY_X});
    hostHeadless_At(45, {HEADLESS_KEY_UP, KEY_LCONTROL});
    hostHeadless_At(50, {HEADLESS_CLOCK, 2000});
    hostHeadless_At(110, {HEADLESS_CLOSE});
    EXPECT_EQ(program_Main(1, argv, HOST_HEADLESS), 0);

    std::vector<std::string> states;
    for (const std::string& line : gDir->TraceLines())
        if (line.find("Kernel: ") != std::string::npos && line.find("startup - success") != std::string::npos)
            states.push_back(line.substr(line.find("Kernel: ")));
    const std::vector<std::string> expected = {
        "Kernel: Intro startup - success", "Kernel: Front end startup - success",
        "Kernel: Resource management startup - success", "Kernel: 3D interlude startup - success",
        "Kernel: Resource management startup - success"};
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(std::filesystem::exists("results"));
}

}  // namespace
