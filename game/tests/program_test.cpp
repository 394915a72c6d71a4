// A whole run of the program on the headless host.
#include <gtest/gtest.h>

#include "game/program.h"
#include "platform/host/headless.h"
#include "platform/host/keys.h"

#include <filesystem>
#include <string>
#include <vector>
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"

namespace {

// The program reads the archive and the AI scripts of the data folder, as
// the data builder makes it.
void BuildDataFolder() {
    std::string error;
    ASSERT_TRUE(databuild_Build(".", std::string(GLEN_SOURCE_DIR) + "/data", &error)) << error;
}

// program_Main starts its own host; the script has to be queued once the
// headless back end exists, so the run is driven through a small hook: the
// host is started here, scripted, and program_Main takes it over.
int RunWithScript(void (*script)(), bool withData = true) {
    char name[] = "glenmorven";
    char* argv[] = {name, nullptr};
    if (withData) BuildDataFolder();
    host_Init(HOST_HEADLESS);
    script();
    return program_Main(1, argv, HOST_HEADLESS);
}

}  // namespace

TEST(Program, ScriptedWindowCloseEndsCleanly) {
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] { hostHeadless_At(5, {HEADLESS_CLOSE}); }), 0);
    EXPECT_FALSE(host_IsInitialised());
}

TEST(Program, EscapeWithBackspaceQuits) {
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] {
                  hostHeadless_At(3, {HEADLESS_KEY_DOWN, KEY_ESCAPE});
                  hostHeadless_At(4, {HEADLESS_KEY_DOWN, KEY_BACK});
              }),
              0);
}

TEST(Program, RunsFromTheIntroThroughEveryStandInAndTracesEachState) {
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] {
                  hostHeadless_KeyTap(2, KEY_F1);      // front end: a new campaign
                  hostHeadless_KeyTap(5, KEY_B);       // strategic game: a battle
                  hostHeadless_KeyTap(8, KEY_ESCAPE);  // battle: back to the strategic game
                  hostHeadless_KeyTap(11, KEY_ESCAPE); // strategic game: the front end
                  hostHeadless_KeyTap(14, KEY_ESCAPE); // front end: quit
              }),
              0);
    std::vector<std::string> trace = dir.TraceLines();
    std::vector<std::string> states;
    for (const std::string& line : trace)
        if (line.find("Kernel: ") != std::string::npos || line.find("Campaign") != std::string::npos)
            states.push_back(line.substr(line.find_first_not_of('\t')));
    std::vector<std::string> expected = {
        "Enter:  Kernel: Intro startup",
        "Leave:  Kernel: intro startup - FAILED",  // no movie can be played
        "Enter:  Kernel: intro shutdown",
        "Leave:  Kernel: intro shutdown",
        "Enter:  Kernel: Front end startup",
        "Leave:  Kernel: Front end startup - success",
        "Enter:  Kernel: Front end shutdown",
        "Leave:  Kernel: Front end shutdown",
        "Enter:  Kernel: Resource management startup",
        "Campaign \"Glenmorven\" begun",
        "Leave:  Kernel: Resource management startup - success",
        "Enter:  Kernel: Resource management shutdown",
        "Leave:  Kernel: Resource management shutdown",
        "Enter:  Kernel: 3D interlude startup",
        "Leave:  Kernel: 3D interlude startup - success",
        "Enter:  Kernel: 3D interlude shutdown",
        "Leave:  Kernel: 3D interlude shutdown",
        "Enter:  Kernel: Resource management startup",
        "Campaign \"Glenmorven\" resumed after 1 battles",  // from its heap image
        "Leave:  Kernel: Resource management startup - success",
        "Enter:  Kernel: Resource management shutdown",
        "Leave:  Kernel: Resource management shutdown",
        "Enter:  Kernel: Front end startup",
        "Leave:  Kernel: Front end startup - success",
        "Enter:  Kernel: Front end shutdown",
        "Leave:  Kernel: Front end shutdown"};
    EXPECT_EQ(states, expected);
}

TEST(ProgramDeath, WithoutTheArchiveTheProgramStopsWithAFatalBox) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDataDir dir;
    EXPECT_EXIT(RunWithScript([] { hostHeadless_At(5, {HEADLESS_CLOSE}); }, false),
                testing::ExitedWithCode(1), "Fatal Error: Could not open dad file");
}
