// A whole run of the program on the headless host.
#include <gtest/gtest.h>

#include "battle/battle_net_start.h"
#include "frontend/fd_machine.h"
#include "game/program.h"
#include "kernel/dad.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/headless.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/rm_timestep.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"

namespace {

// The program reads the archive and the AI scripts of the data folder, as
// the data builder makes it.
void BuildDataFolder() {
    std::string error;
    ASSERT_TRUE(testdata_DefaultDataInto(".", &error)) << error;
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

// Left Ctrl and X held abandon a battle in the pass they are seen.
void LeaveBattle(uint32_t pass) {
    hostHeadless_At(pass, {HEADLESS_KEY_DOWN, KEY_LCONTROL});
    hostHeadless_At(pass, {HEADLESS_KEY_DOWN, KEY_X});
    hostHeadless_At(pass + 1, {HEADLESS_KEY_UP, KEY_X});
    hostHeadless_At(pass + 1, {HEADLESS_KEY_UP, KEY_LCONTROL});
}

// A battle without a handed-over file starts at the test battles' menu,
// which reads the keyboard within the pass that asked for the battle:
// Escape there chooses the default battle.
void EscapeTheMenu(uint32_t pass) {
    hostHeadless_Step(pass, {HEADLESS_KEY_DOWN, KEY_ESCAPE});
    hostHeadless_Step(pass, {HEADLESS_KEY_UP, KEY_ESCAPE});
}

}  // namespace

TEST(Program, ScriptedWindowCloseEndsCleanly) {
    TempDataDir dir;
    gSndcd.ResetCalls();
    EXPECT_EQ(RunWithScript([] { hostHeadless_At(5, {HEADLESS_CLOSE}); }), 0);
    EXPECT_FALSE(host_IsInitialised());
    // The close stops the CD music and lets the drive go (the quit state's
    // own close comes through the same hook).
    EXPECT_GE(gSndcd.Calls().stopCalls, 1);
    EXPECT_EQ(gSndcd.Calls().closeCalls, gSndcd.Calls().stopCalls);
}

TEST(Program, EscapeWithBackspaceQuits) {
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] {
                  hostHeadless_KeyTap(2, KEY_ESCAPE);  // the intro's card: skipped
                  // Both held in the front end, which acts on neither; the
                  // kernel quits at the end of the state that F1 ends.
                  hostHeadless_At(6, {HEADLESS_KEY_DOWN, KEY_BACK});
                  hostHeadless_At(7, {HEADLESS_KEY_DOWN, KEY_ESCAPE});
                  hostHeadless_At(8, {HEADLESS_KEY_DOWN, KEY_F1});
              }),
              0);
}

namespace {

// The kernel's state lines of a run's trace, without their indent.
std::vector<std::string> KernelStates(const TempDataDir& dir) {
    std::vector<std::string> states;
    for (const std::string& line : dir.TraceLines())
        if (line.find("Kernel: ") != std::string::npos) states.push_back(line.substr(line.find_first_not_of('\t')));
    return states;
}

}  // namespace

// A run that quit with keys held and F1's movie queued (the quit keys end
// the state F1 ends) leaves nothing to the next run in the same process: it
// opens on the intro's card, which Escape skips, and the front end opens on
// its main menu, not on the screen a release of the old Escape would open.
TEST(Program, ARunAfterOneThatQuitWithKeysHeldAndAMovieQueuedStartsAfresh) {
    {
        TempDataDir dir;
        EXPECT_EQ(RunWithScript([] {
                      hostHeadless_KeyTap(2, KEY_ESCAPE);
                      hostHeadless_At(6, {HEADLESS_KEY_DOWN, KEY_BACK});
                      hostHeadless_At(7, {HEADLESS_KEY_DOWN, KEY_ESCAPE});
                      hostHeadless_At(8, {HEADLESS_KEY_DOWN, KEY_F1});
                  }),
                  0);
    }
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] {
                  hostHeadless_KeyTap(2, KEY_ESCAPE);  // the intro's card: skipped
                  hostHeadless_At(8, {HEADLESS_CLOSE});
              }),
              0);
    const std::vector<std::string> expected = {
        "Enter:  Kernel: Intro startup",     "Leave:  Kernel: Intro startup - success",
        "Enter:  Kernel: intro shutdown",    "Leave:  Kernel: intro shutdown",
        "Enter:  Kernel: Front end startup", "Leave:  Kernel: Front end startup - success",
        "Enter:  Kernel: Front end shutdown", "Leave:  Kernel: Front end shutdown"};
    EXPECT_EQ(KernelStates(dir), expected);
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_MAIN_MENU);
}

namespace {

uint32_t gSignalPass = 0;
void RaiseTermAtItsPass(uint32_t pass) {
    if (pass == gSignalPass) raise(SIGTERM);
}

}  // namespace

// SIGTERM closes the window as its close button does, whatever the program
// is showing: the intro's card, the front end, the new campaign's movie or
// the strategic game; the run ends with status 0 and leaves no quit behind.
TEST(Program, ATermSignalEndsTheRunCleanlyInEveryState) {
    const struct {
        const char* state;
        uint32_t signalPass;
        bool newCampaign;    // F1 in the front end at pass 5
        bool skipMovie;      // Escape at 7 skips its movie
        bool strategicRuns;  // the strategic startup is traced
    } cases[] = {
        {"intro", 1, false, false, false},
        {"front end", 4, false, false, false},
        {"movie", 7, true, false, false},
        {"strategic game", 10, true, true, true},
    };
    hostSignal_Install();
    for (const auto& c : cases) {
        TempDataDir dir;
        gSignalPass = c.signalPass;
        static bool newCampaign, skipMovie;
        newCampaign = c.newCampaign;
        skipMovie = c.skipMovie;
        EXPECT_EQ(RunWithScript([] {
                      hostHeadless_SetPassHook(RaiseTermAtItsPass);
                      hostHeadless_KeyTap(2, KEY_ESCAPE);
                      if (newCampaign) hostHeadless_KeyTap(5, KEY_F1);
                      if (skipMovie) hostHeadless_KeyTap(7, KEY_ESCAPE);
                  }),
                  0)
            << c.state;
        EXPECT_FALSE(host_IsInitialised()) << c.state;
        EXPECT_EQ(host_QuitRequested(), 0) << c.state;
        const std::vector<std::string> states = KernelStates(dir);
        ASSERT_FALSE(states.empty()) << c.state;
        EXPECT_NE(states.back().find("shutdown"), std::string::npos) << c.state;
        const bool strategic =
            std::find(states.begin(), states.end(), "Leave:  Kernel: Resource management startup - success") !=
            states.end();
        EXPECT_EQ(strategic, c.strategicRuns) << c.state;
    }
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

TEST(Program, RunsFromTheIntroThroughEveryStateAndTracesEachOne) {
    TempDataDir dir;
    gSndcd.ResetCalls();
    EXPECT_EQ(RunWithScript([] {
                  hostHeadless_KeyTap(2, KEY_ESCAPE);  // the intro's card: skipped
                  hostHeadless_KeyTap(5, KEY_F1);      // front end: a new campaign
                  hostHeadless_KeyTap(7, KEY_ESCAPE);  // the new campaign's movie: skipped
                  hostHeadless_KeyTap(10, KEY_F2);     // strategic game: the shell's battle key
                  EscapeTheMenu(10);                   // battle: the default test battle
                  LeaveBattle(13);                     // battle: back to the strategic game
                  hostHeadless_KeyTap(16, KEY_F2);     // strategic game: the battle key again
                  EscapeTheMenu(16);
                  LeaveBattle(19);                     // battle: back again
                  hostHeadless_KeyTap(22, KEY_ESCAPE); // strategic game: the game options
                  // The options' last row leaves for the front end; a held
                  // button answers at once.
                  hostHeadless_At(24, {HEADLESS_MOUSE_MOVE, 398, 325});
                  hostHeadless_At(26, {HEADLESS_BUTTON_DOWN, 0});
                  hostHeadless_At(27, {HEADLESS_BUTTON_UP, 0});
                  // Front end: the main menu's quit button, acting on its release.
                  hostHeadless_At(30, {HEADLESS_MOUSE_MOVE, 200, 455});
                  hostHeadless_At(31, {HEADLESS_BUTTON_DOWN, 0});
                  hostHeadless_At(32, {HEADLESS_BUTTON_UP, 0});
              }),
              0);
    std::vector<std::string> trace = dir.TraceLines();
    std::vector<std::string> states;
    for (const std::string& line : trace)
        if (line.find("Kernel: ") != std::string::npos || line.find("Campaign") != std::string::npos)
            states.push_back(line.substr(line.find_first_not_of('\t')));
    const std::vector<std::string> battle = {
        "Enter:  Kernel: 3D interlude startup", "Leave:  Kernel: 3D interlude startup - success",
        "Enter:  Kernel: 3D interlude shutdown", "Leave:  Kernel: 3D interlude shutdown"};
    auto strategic = [](const char* campaign) {
        return std::vector<std::string>{"Enter:  Kernel: Resource management startup", campaign,
                                        "Leave:  Kernel: Resource management startup - success",
                                        "Enter:  Kernel: Resource management shutdown",
                                        "Leave:  Kernel: Resource management shutdown"};
    };
    const std::vector<std::string> frontEnd = {
        "Enter:  Kernel: Front end startup", "Leave:  Kernel: Front end startup - success",
        "Enter:  Kernel: Front end shutdown", "Leave:  Kernel: Front end shutdown"};
    std::vector<std::string> expected = {
        "Enter:  Kernel: Intro startup",
        "Leave:  Kernel: Intro startup - success",  // the intro's title card
        "Enter:  Kernel: intro shutdown",
        "Leave:  Kernel: intro shutdown"};
    expected.insert(expected.end(), frontEnd.begin(), frontEnd.end());
    const auto fresh = strategic("Campaign: 61 locations, 61 clans");  // a new campaign one from the data
    const auto resumed = strategic("Campaign: 61 locations, 61 clans, resumed");  // from its heap image
    for (const auto* part : {&fresh, &battle, &resumed, &battle, &resumed, &frontEnd})
        expected.insert(expected.end(), part->begin(), part->end());
    EXPECT_EQ(states, expected);
    // The strategic music is asked for on each start, the resumes too.
    int strategicMusic = 0;
    for (size_t i = 0; i < gSndcd.Calls().keptCount; ++i) strategicMusic += gSndcd.Calls().kept[i] == 1;
    EXPECT_EQ(strategicMusic, 3);
}

namespace {

// The frames kept by a run, taken as its host shuts down.
std::vector<HeadlessFrame> gKeptFrames;
void KeepFramesAtTheEnd(uint32_t pass) {
    if (pass == kHeadlessRunEnded) gKeptFrames = hostHeadless_Frames();
}

}  // namespace

TEST(Program, OpensOnTheIntrosCardAndEscapeLeadsToTheFrontEnd) {
    TempDataDir dir;
    gKeptFrames.clear();
    EXPECT_EQ(RunWithScript([] {
                  hostHeadless_KeepFrames(true);
                  hostHeadless_SetPassHook(KeepFramesAtTheEnd);
                  hostHeadless_SetClockPerPass(100);
                  hostHeadless_KeyTap(8, KEY_ESCAPE);   // the intro: skipped
                  hostHeadless_At(12, {HEADLESS_CLOSE});
              }),
              0);
    // The card's frames first, 640 x 480, fading in, the title lettered in
    // light ink on the dark ground; then the front end's own screen.
    std::vector<int> brightest;  // the reddest pixel of each card
    size_t firstOther = 0;
    const std::vector<HeadlessFrame>& frames = gKeptFrames;
    for (size_t i = 0; i < frames.size(); ++i) {
        const HeadlessFrame& f = frames[i];
        if (f.width != 640 || f.height != 480) {
            if (!firstOther) firstOther = i;
            continue;
        }
        EXPECT_EQ(firstOther, 0u) << "a card after the front end";
        int red = 0;
        for (uint16_t p : f.pixels) red = std::max(red, int(p >> 11));
        brightest.push_back(red);
    }
    ASSERT_GE(brightest.size(), 5u);
    EXPECT_LT(brightest.front(), brightest.back());
    EXPECT_GE(brightest.back(), 20);
    EXPECT_GT(firstOther, 0u);
    bool frontEnd = false;
    for (const std::string& line : dir.TraceLines())
        frontEnd = frontEnd || line.find("Front end startup - success") != std::string::npos;
    EXPECT_TRUE(frontEnd);
}

TEST(Program, WithoutAnIntroMovieTheFrontEndComesAtOnce) {
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] {
                  std::filesystem::remove("rpl/intro.rpl");
                  hostHeadless_At(4, {HEADLESS_CLOSE});
              }),
              0);
    std::vector<std::string> trace = dir.TraceLines();
    bool failed = false, warned = false;
    for (const std::string& line : trace) {
        failed = failed || line.find("intro startup - FAILED") != std::string::npos;
        warned = warned || line.find("Movie \"rpl\\Intro.rpl\" cannot be played") != std::string::npos;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(warned);
}

// A folder without its archive, or one the game cannot write to, is said at
// once with status 1: no window, no trace lost at the first battle.
TEST(Program, AFolderWithoutTheArchiveOrNotWritableIsRefusedAtTheStart) {
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] { hostHeadless_At(5, {HEADLESS_CLOSE}); }, false), 1);
    std::string why;
    EXPECT_FALSE(program_CheckDataFolder(&why));
    EXPECT_NE(why.find("dad.io"), std::string::npos) << why;
    EXPECT_NE(why.find("glentool data build"), std::string::npos) << why;
    std::filesystem::create_directories("corvelai/data");
    ASSERT_TRUE(std::filesystem::is_directory("corvelai/data"));
    { std::ofstream("dad.io") << "x"; }
    EXPECT_TRUE(program_CheckDataFolder(&why)) << why;
    if (geteuid() != 0) {  // root writes anywhere
        std::filesystem::permissions("corvelai/data", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        EXPECT_FALSE(program_CheckDataFolder(&why));
        EXPECT_NE(why.find("corvelai/data"), std::string::npos) << why;
        std::filesystem::permissions("corvelai/data", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    std::filesystem::remove_all("corvelai");
    EXPECT_FALSE(program_CheckDataFolder(&why));
    EXPECT_NE(why.find("corvelai/data: missing"), std::string::npos) << why;
}

// A second machine of a networked battle started in a folder that another
// holds is refused before it writes anything there: the first machine's
// trace stays whole and no window opens.
TEST(Program, ASecondNetworkedMachineInAHeldFolderLeavesItAsItWas) {
    TempDataDir dir;
    std::filesystem::create_directories("corvelai/data");
    { std::ofstream("dad.io") << "x"; }
    const std::string trace = "the first machine's trace\nline two\n";
    dir.WriteFile("CorvelAI\\Data\\Trace.Txt", trace);
    // The first machine: another process holds the folder's lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        std::string why;
        const bool held = battleNet_ClaimFolder(&why);
        (void)!write(ready[1], held ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    char name[] = "glenmorven", join[] = "-netjoin", where[] = "127.0.0.1:9", battle[] = "-netbattle", file[] = "b";
    char* argv[] = {name, join, where, battle, file, nullptr};
    const bool hostBefore = host_IsInitialised();
    testing::internal::CaptureStderr();
    EXPECT_EQ(program_Main(5, argv, HOST_HEADLESS), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_NE(said.find("another machine of a networked battle is running in this data folder"), std::string::npos)
        << said;
    EXPECT_EQ(dir.ReadFile("CorvelAI\\Data\\Trace.Txt"), trace);
    EXPECT_FALSE(std::filesystem::exists("dummy"));
    if (!hostBefore) EXPECT_FALSE(host_IsInitialised());  // no window was opened
}

// A start that fails at once, with no display to open its window on,
// leaves the last run's trace as it was: it may be all there is to say why
// that run went wrong.
TEST(Program, AStartWithoutADisplayLeavesTheLastTraceAsItWas) {
    TempDataDir dir;
    std::filesystem::create_directories("corvelai/data");
    { std::ofstream("dad.io") << "x"; }
    const std::string trace = "the last run's trace\nError: what went wrong\n";
    dir.WriteFile("CorvelAI\\Data\\Trace.Txt", trace);
    // A display the video layer cannot find, as on a machine without one.
    const char* before = getenv("SDL_VIDEODRIVER");
    const std::string driver = before ? before : "";
    setenv("SDL_VIDEODRIVER", "glenmorven-no-such-display", 1);
    char name[] = "glenmorven";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    const int status = program_Main(1, argv, HOST_SDL);
    const std::string said = testing::internal::GetCapturedStderr();
    if (before) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("glenmorven: no display available"), std::string::npos) << said;
    EXPECT_EQ(dir.ReadFile("CorvelAI\\Data\\Trace.Txt"), trace);
    EXPECT_FALSE(host_IsInitialised());
}

TEST(Program, OptionsAreFoundAnywhereInTheCommandLine) {
    const struct {
        const char* line;
        int pixelFormat, netHost, noNet, noScene;
    } cases[] = {
        {"", 2, 0, 0, 0},
        {"-v6", 1, 0, 0, 0},
        {"-v5", 0, 0, 0, 0},
        {"-v6 -v5", 0, 0, 0, 0},
        {"-v5 -v6", 0, 0, 0, 0},
        {"x-v6y", 1, 0, 0, 0},
        {"-V6", 2, 0, 0, 0},  // case counts
        {"-h", 2, 1, 0, 0},
        {"fast-hosts", 2, 1, 0, 0},
        {"-nonet -noscene", 2, 0, 1, 1},
        {"-fullscreen", 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        program_ReadOptions(c.line);
        EXPECT_EQ(gPixelFormat, c.pixelFormat) << c.line;
        EXPECT_EQ(gNetHost, c.netHost) << c.line;
        EXPECT_EQ(gNoNet, c.noNet) << c.line;
        EXPECT_EQ(gNoScene, c.noScene) << c.line;
    }
    program_ReadOptions("");
}

TEST(Program, ABattleFileOnTheCommandLineIsNoOptionAndMustBeReadable) {
    TempDataDir dir;
    BuildDataFolder();
    char name[] = "glenmorven", battle[] = "-battle", file[] = "no-v5-file";
    char* withFile[] = {name, battle, file, nullptr};
    host_Init(HOST_HEADLESS);
    EXPECT_EQ(program_Main(3, withFile, HOST_HEADLESS), 1);
    EXPECT_EQ(gPixelFormat, 2);  // "-v5" inside the file's name switched nothing
    EXPECT_FALSE(host_IsInitialised());
    char* without[] = {name, battle, nullptr};
    EXPECT_EQ(program_Main(2, without, HOST_HEADLESS), 1);
    program_ReadOptions("");
}

namespace {

std::vector<uint32_t> gPresentsByPass;
void RecordPresents(uint32_t pass) {
    if (pass != kHeadlessRunEnded) gPresentsByPass.push_back(hostHeadless_PresentCount());
}

}  // namespace

TEST(Program, MinimisedPassesRunNothingAndRestoringBringsTheScreenBack) {
    TempDataDir dir;
    gPresentsByPass.clear();
    char name[] = "glenmorven", v5[] = "-v5";
    char* argv[] = {name, v5, nullptr};
    BuildDataFolder();
    host_Init(HOST_HEADLESS);
    hostHeadless_SetPassHook(RecordPresents);
    hostHeadless_At(4, {HEADLESS_MINIMISE});
    hostHeadless_At(8, {HEADLESS_RESTORE});
    hostHeadless_At(12, {HEADLESS_CLOSE});
    EXPECT_EQ(program_Main(2, argv, HOST_HEADLESS), 0);
    ASSERT_GE(gPresentsByPass.size(), 12u);
    // The front end clears and shows its screen on every pass it runs.
    for (uint32_t pass = 1; pass < 4; ++pass) EXPECT_EQ(gPresentsByPass[pass], gPresentsByPass[pass - 1] + 1) << pass;
    for (uint32_t pass = 4; pass < 8; ++pass) EXPECT_EQ(gPresentsByPass[pass], gPresentsByPass[3]) << pass;
    for (uint32_t pass = 8; pass < 12; ++pass) EXPECT_EQ(gPresentsByPass[pass], gPresentsByPass[pass - 1] + 1) << pass;
    // Closing gave the display and the input back.
    EXPECT_EQ(gBackSurface, nullptr);
    EXPECT_FALSE(gDisplay.HasPresenter());
    EXPECT_FALSE(gInput.HasKeyboard());
    EXPECT_EQ(gAppActive, 0);
    EXPECT_EQ(gPixelFormat, 0);
    EXPECT_STREQ(dad_Word(0), "-v5");
    gPixelFormat = 2;
}

namespace {

// The world's days the daily step ran, counted by their market drift, and
// the game's calendar, pass by pass.
int gWorldDays = 0;
struct PassDays {
    int worldDays;
    int day, year;
};
std::vector<PassDays> gPassDays;
void RecordDays(uint32_t pass) {
    if (pass != kHeadlessRunEnded)
        gPassDays.push_back({gWorldDays, int(gCalendar.dayOfYear), int(gCalendar.year)});
}
void DriftAndCount() {
    ++gWorldDays;
    eco_MarketDrift();
}

}  // namespace

// F1 runs a day a frame; a jump of the clock that crosses midnight runs
// one; every other frame runs none: the world has one day per game day.
TEST(Program, TheWorldRunsOneDayPerGameDayUnderTheDayRunAndClockJumps) {
    TempDataDir dir;
    gWorldDays = 0;
    gPassDays.clear();
    rm_DayCalls counting = rm_RealDayCalls();
    counting.marketDrift = DriftAndCount;
    rm_SetDayCalls(&counting);
    constexpr int32_t kHalfDayMs = 4'320'000;  // at clock speed 0, ten game seconds a second
    EXPECT_EQ(RunWithScript([] {
                  hostHeadless_SetPassHook(RecordDays);
                  hostHeadless_KeyTap(2, KEY_ESCAPE);  // the intro's card: skipped
                  hostHeadless_KeyTap(5, KEY_F1);      // front end: a new campaign
                  hostHeadless_KeyTap(7, KEY_ESCAPE);  // its movie: skipped
                  hostHeadless_KeyTap(12, KEY_F1);     // strategic game: the day run
                  hostHeadless_At(16, {HEADLESS_BUTTON_DOWN, 0});  // ends it
                  hostHeadless_At(17, {HEADLESS_BUTTON_UP, 0});
                  for (uint32_t pass : {20u, 22u, 24u, 26u}) hostHeadless_At(pass, {HEADLESS_CLOCK, kHalfDayMs});
                  hostHeadless_KeyTap(29, KEY_ESCAPE);  // back to the front end
                  hostHeadless_At(32, {HEADLESS_CLOSE});
              }),
              0);
    rm_SetDayCalls(nullptr);
    ASSERT_GE(gPassDays.size(), 30u);
    // The campaign's first frame: a day of its own, with no time gone.
    size_t first = 1;
    while (first < gPassDays.size() && gPassDays[first].worldDays == gPassDays[first - 1].worldDays) ++first;
    ASSERT_LT(first, gPassDays.size());
    EXPECT_EQ(gPassDays[first].worldDays - gPassDays[first - 1].worldDays, 1);
    int gameDays = 0, runDays = 0;
    for (size_t p = first + 1; p < gPassDays.size(); ++p) {
        const PassDays &was = gPassDays[p - 1], &is = gPassDays[p];
        const int ran = is.worldDays - was.worldDays;
        const bool crossed = is.day != was.day || is.year != was.year;
        EXPECT_EQ(ran, crossed ? 1 : 0) << "pass " << p;
        gameDays += crossed;
        runDays += ran;
    }
    // The day run's frames and the jumps.
    EXPECT_GE(gameDays, 4);
    EXPECT_EQ(runDays, gameDays);
}
