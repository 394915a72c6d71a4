// A battle game file fought by the whole program, headless: "glentool battle
// play" frame by frame with its printers and a script counted in frames,
// "glentool run" with "-battle FILE" or "-testbattle", and the built-in test
// battles written by "glentool battle test" and fought by "battle run".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_ui_select.h"
#include "game/program.h"
#include "kernel/time_seed.h"
#include "platform/host/headless.h"
#include "platform/host/input.h"
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Where the battle's pointer was as each pass ended.
std::vector<std::pair<int32_t, int32_t>> sPointer;
void RecordPointer(uint32_t pass) {
    if (pass != kHeadlessRunEnded) sPointer.emplace_back(mouseState.x, mouseState.y);
}

class BattlePlay : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        BuiltDataTest::SetUpTestSuite();
        std::string output;
        EXPECT_EQ(RunTool("battle make corvelai/data/battle_default.txt field", &output), 0) << output;
    }
    // The camera lines of a run by frame: the fields after the frame number.
    static std::map<int, std::map<std::string, std::string>> CameraLines(const std::string& output) {
        std::map<int, std::map<std::string, std::string>> frames;
        for (const std::vector<std::string>& row : ToolRows(output)) {
            if (row.size() < 3 || row[1] != "camera") continue;
            auto& fields = frames[std::stoi(row[0])];
            for (size_t i = 2; i < row.size(); ++i) {
                const size_t space = row[i].find(' ');
                fields[row[i].substr(0, space)] = space == std::string::npos ? "" : row[i].substr(space + 1);
            }
        }
        return frames;
    }
};

TEST_F(BattlePlay, ThePrintersFollowTheFramesAndTheFunctionKeysChangeTheCamera) {
    std::filesystem::remove("results");
    ASSERT_TRUE(Spit("keys.txt", "70 key F4 tap\n90 key F1 tap\n100 shot frame100.png\n"));
    std::string output;
    ASSERT_EQ(RunTool("battle play --seed 3 --frames 120 --print camera --input keys.txt field", &output), 0)
        << output;
    const auto frames = CameraLines(output);
    ASSERT_EQ(frames.size(), 120u) << output;
    EXPECT_EQ(frames.begin()->first, 0);
    EXPECT_EQ(frames.rbegin()->first, 119);
    EXPECT_NE(output.find("frames\t120\n"), std::string::npos) << output;
    // The battle opens tracking the human's soldier.
    EXPECT_EQ(frames.at(0).at("mode"), "3 track");
    EXPECT_NE(frames.at(69).at("subject"), "-1");
    // F4 lets the soldier go and tracks; F1 takes him back, through his eyes.
    EXPECT_EQ(frames.at(70).at("mode"), "3 track");
    EXPECT_EQ(frames.at(70).at("subject"), "-1");
    EXPECT_EQ(frames.at(90).at("mode"), "1 eye");
    EXPECT_EQ(frames.at(90).at("subject"), frames.at(69).at("subject"));
    EXPECT_EQ(frames.at(119).at("fov").substr(0, 4), "955 ");
    // The program quits after the battle's shutdown, which wrote "results".
    EXPECT_TRUE(std::filesystem::exists("results"));
    EXPECT_EQ(PngSize(Slurp("frame100.png")), std::make_pair(640u, 480u));
}

// The soldiers printer: every building once, at the first frame, and every
// soldier once a simulated second (60 frames) with the host's pass, each
// where he stands on the battle's map.
TEST_F(BattlePlay, TheSoldiersPrinterPlacesEveryManOnceASecond) {
    std::string output;
    ASSERT_EQ(RunTool("battle play --seed 3 --frames 121 --print soldiers field", &output), 0) << output;
    std::map<int, int> soldiers, passes;
    for (const std::vector<std::string>& row : ToolRows(output)) {
        if (row.size() < 3) continue;
        const int frame = std::stoi(row[0]);
        if (row[1] == "pass") ++passes[frame];
        if (row[1] != "soldier") continue;
        ++soldiers[frame];
        ASSERT_EQ(row.size(), 9u) << output;
        const float x = std::stof(row[5]), y = std::stof(row[6]);
        EXPECT_TRUE(x > 0.0f && x < 256.0f && y > 0.0f && y < 256.0f) << row[5] << " " << row[6];
    }
    EXPECT_EQ(passes, (std::map<int, int>{{0, 1}, {60, 1}, {120, 1}})) << output;
    ASSERT_EQ(soldiers.size(), 3u) << output;
    EXPECT_GT(soldiers.at(0), 0);
    EXPECT_EQ(soldiers.at(60), soldiers.at(0));
}

// A battle between two computer sides has no soldier of the watcher's own:
// the camera opens on a soldier of the first side, in the fight, not on the
// map's start point hundreds of units off it.
TEST_F(BattlePlay, ABattleOfComputersOpensOnASoldierInTheFight) {
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_english.txt english", &output), 0) << output;
    ASSERT_EQ(RunTool("battle play --frames 2 --print camera english", &output), 0) << output;
    const auto frames = CameraLines(output);
    ASSERT_EQ(frames.count(1), 1u) << output;
    EXPECT_EQ(frames.at(1).at("mode"), "3 track");
    EXPECT_NE(frames.at(1).at("subject"), "-1") << output;
}

// The radar shows both sides in their colours: a battle the player fights
// in a wood, his men standing still at first (they took no blip until they
// moved), and a battle of computer sides watched from outside (nobody's
// soldiers had a relation to colour them).  Both as queued and as drawn:
// the radar's square at the top left holds dots of the own side's blue and
// the enemy's red.
TEST_F(BattlePlay, TheRadarShowsBothSidesInTheirColours) {
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_english.txt english", &output), 0) << output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_wood.txt wood", &output), 0) << output;
    ASSERT_TRUE(Spit("radar-lines.txt", "10 overlay start.txt\n40 overlay radar.txt\n40 shot radar.png\n"));
    const auto near = [](const uint8_t* p, int colour) {
        return std::abs(p[0] - (colour >> 16)) + std::abs(p[1] - ((colour >> 8) & 255)) +
                   std::abs(p[2] - (colour & 255)) < 40;
    };
    for (const char* battle : {"wood", "english"}) {
        SCOPED_TRACE(battle);
        ASSERT_EQ(RunTool(std::string("battle play --seed 1 --frames 42 --input radar-lines.txt ") + battle, &output),
                  0)
            << output;
        std::map<std::string, int> markers;
        std::istringstream list(Slurp("radar.txt"));
        for (std::string line; std::getline(list, line);)
            if (line.find(" marker ") != std::string::npos) ++markers[line.substr(line.rfind(' ') + 1)];
        EXPECT_GT(markers["0x444DFC"], 10) << "the own side";
        EXPECT_GT(markers["0xFF3008"], 0) << "the enemy";
        // The player's men have not moved yet: their dots are there all the same.
        EXPECT_NE(Slurp("start.txt").find(" marker "), std::string::npos) << "dots from the first frames";
        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = test_ReadPng("radar.png", false, &width, &height);
        ASSERT_EQ(width, 640);
        int blue = 0, red = 0;
        for (int y = 4; y < 124; ++y)
            for (int x = 4; x < 124; ++x) {
                const uint8_t* p = &rgb[(size_t(y) * 640 + size_t(x)) * 3];
                blue += near(p, 0x444DFC);
                red += near(p, 0xFF3008);
            }
        EXPECT_GT(blue, 0);
        EXPECT_GT(red, 0);
    }
}

TEST_F(BattlePlay, AnOverlayLineWritesTheInterfacesListAsDrawn) {
    // A box dragged with the left button shows while it is held, and is
    // gone once the button is up.
    ASSERT_TRUE(Spit("drag.txt", "20 mouse 200 200\n21 button left down\n22 mouse 400 400\n24 overlay held.txt\n"
                                  "25 button left up\n30 overlay after.txt\n"));
    std::string output;
    ASSERT_EQ(RunTool("battle play --frames 32 --input drag.txt field", &output), 0) << output;
    const std::string held = Slurp("held.txt"), after = Slurp("after.txt");
    EXPECT_EQ(held.rfind("0.250 sprite 0 0 0 ", 0), 0u) << held;  // the panel comes first
    EXPECT_NE(held.find(" rect 0 0 402 401 202 201 colour 0x0000FF\n"), std::string::npos) << held;
    EXPECT_EQ(after.find(" rect "), std::string::npos) << after;
    // The balance bar's four rows, white and red, below everything (the
    // health bars of the soldiers selected, red while they fight, lie on
    // their own layer).
    size_t white = 0, red = 0;
    for (size_t at = 0; (at = after.find("\n0.200 line", at)) != std::string::npos; ++at) {
        const std::string row = after.substr(at + 1, after.find('\n', at + 1) - at - 1);
        if (row.find("colour 0xFFFFFF") != std::string::npos) ++white;
        if (row.find("colour 0xFF0000") != std::string::npos) ++red;
    }
    EXPECT_EQ(white, 4u);
    EXPECT_EQ(red, 4u);
}

// The first army's page, opened by Space (the second press: the first puts
// the battle's opening state back to the plain select), as the
// built data draws it: every unit's slot holds its behaviour icon (the
// player's units, given no order yet, wait), and the row under the army's
// name reads as the soldier count, "Reliable" and "Elite", each a space
// or more from the next.
TEST_F(BattlePlay, TheArmyPageFillsItsSlotsAndKeepsItsWordsApart) {
    ASSERT_TRUE(Spit("page.txt", "5 key SPACE tap\n8 key SPACE tap\n12 overlay page.txt\n"));
    std::string output;
    ASSERT_EQ(RunTool("battle play --frames 14 --input page.txt field", &output), 0) << output;
    struct Item {
        std::string layer;
        int sprite, x, y;
    };
    std::vector<Item> sprites;
    std::istringstream in(Slurp("page.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        Item it;
        std::string kind;
        if (row >> it.layer >> kind >> it.sprite >> it.x >> it.y && kind == "sprite") sprites.push_back(it);
    }
    const int y = 150;
    auto at = [&](int x, int top, int first, int last) {
        for (const Item& it : sprites)
            if (it.x == x && it.y == top && it.sprite >= first && it.sprite <= last) return true;
        return false;
    };
    ASSERT_TRUE(at(0, y, 2, 2)) << "the page is open below the tabs";
    // The default battle's first army has four units, in the first row.
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(at(24 * c + 6, y + 44 * 0 + 31, 31, 62)) << "slot " << c;
    // The small font's glyphs on the count's row, left to right, grouped
    // into words where one glyph does not start where the last ended.
    std::vector<std::pair<int, int>> glyphs;  // x, width: the small font is six pixels a glyph
    for (const Item& it : sprites)
        if (it.layer == "0.500" && it.y == y + 12) glyphs.emplace_back(it.x, 6);
    std::sort(glyphs.begin(), glyphs.end());
    std::vector<std::pair<int, int>> words;  // first x, end x
    for (const auto& g : glyphs) {
        if (words.empty() || g.first > words.back().second) words.emplace_back(g.first, g.first + g.second);
        else words.back().second = g.first + g.second;
    }
    ASSERT_EQ(words.size(), 3u) << "count, Reliable, Elite";
    EXPECT_EQ(words[1].second - words[1].first, 8 * 6);
    EXPECT_EQ(words[2].second - words[2].first, 5 * 6);
    EXPECT_GE(words[1].first - words[0].second, 4);
    EXPECT_GE(words[2].first - words[1].second, 6);
    EXPECT_LE(words[2].second, 128);
}

TEST_F(BattlePlay, BadWordsAndFilesGetAClearMessage) {
    ASSERT_TRUE(Spit("notgame", std::string(40, 'x')));
    ASSERT_TRUE(Spit("badline.txt", "1 key NOKEY tap\n"));
    ASSERT_TRUE(Spit("close.txt", "1 close\n"));
    const struct {
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"battle play --print nothing field", 2, "no printer \"nothing\" (there are: camera"},
        {"battle play --frames 0 field", 2, "is no frame count"},
        {"battle play --seed x field", 2, "is no seed"},
        {"battle play --input missing.txt field", 1, "cannot read \"missing.txt\""},
        {"battle play --input badline.txt field", 1, "badline.txt:1:"},
        {"battle play missing", 1, "cannot open \"missing\""},
        {"battle play notgame", 1, "\"notgame\" is not a battle game file"},
        {"battle play", 2, "usage"},
        {"run --print nothing close.txt", 2, "no battle printer \"nothing\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(RunTool(c.arguments, &output), c.status) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

TEST_F(BattlePlay, TheProgramFightsAHandedOverFileAndShowsItsFrames) {
    std::filesystem::remove("results");
    // The clock moves only when a script says so: half a second of battle.
    ASSERT_TRUE(Spit("shot.txt", "2 clock 500\n30 mouse 320 240\n40 shot battle.png\n"));
    std::string output;
    ASSERT_EQ(RunTool("run --args \"-battle field\" shot.txt", &output), 0) << output;
    EXPECT_EQ(PngSize(Slurp("battle.png")), std::make_pair(640u, 480u));
    EXPECT_TRUE(std::filesystem::exists("results"));
    EXPECT_EQ(RunTool("run --args \"-battle missing\" shot.txt", &output), 1) << output;
    EXPECT_NE(output.find("cannot open \"missing\""), std::string::npos) << output;
}

TEST_F(BattlePlay, AMouseMovePlacesThePointerInTheBattlesView) {
    sPointer.clear();
    char name[] = "glenmorven", option[] = "-battle", file[] = "field";
    char* argv[] = {name, option, file, nullptr};
    host_Init(HOST_HEADLESS);
    hostHeadless_SetPassHook(RecordPointer);
    hostHeadless_At(2, {HEADLESS_CLOCK, 500});
    hostHeadless_At(20, {HEADLESS_MOUSE_MOVE, 100, 400});
    hostHeadless_At(26, {HEADLESS_MOUSE_MOVE, 630, 20});
    hostHeadless_At(32, {HEADLESS_MOUSE_MOVE, 900, -50});  // beyond the view: held at its edge
    hostHeadless_At(40, {HEADLESS_CLOSE});
    ASSERT_EQ(program_Main(3, argv, HOST_HEADLESS), 0);
    ASSERT_GT(sPointer.size(), 38u);
    // The view is 640 x 480 and the pointer starts in its middle.
    EXPECT_EQ(sPointer[10], std::make_pair(320, 240));
    EXPECT_EQ(sPointer[24], std::make_pair(100, 400));
    EXPECT_EQ(sPointer[30], std::make_pair(630, 20));
    EXPECT_EQ(sPointer[36], std::make_pair(640, 0));
}

// A window larger than the battle's 640 x 480 view shows it stretched: the
// mouse's window pixels are the view's scaled, so that the pointer is drawn
// where the mouse is and a click on a soldier selects him.
namespace {

struct WindowRun {
    int32_t width, height;
    int soldier = -1;          // the own soldier clicked
    bool selectedBefore = false, selectedAfter = false;
};
WindowRun* sWindowRun = nullptr;
constexpr uint32_t kClickPass = 70;  // the opening swing round the soldier is over

// A picture pixel's centre in the window.
int32_t ToWindow(int32_t picture, int32_t window, int32_t side) {
    return int32_t((int64_t(2 * picture + 1) * window) / (2 * side));
}

void ClickASoldier(uint32_t pass) {
    if (pass == kHeadlessRunEnded) return;
    sPointer.emplace_back(mouseState.x, mouseState.y);
    WindowRun& run = *sWindowRun;
    const BattleUiWorld& world = battleUi_World();
    if (pass == kClickPass) {
        // An own soldier drawn well inside the view, clear of the panels.
        for (int n = 0; n < world.characterCount() && run.soldier < 0; ++n) {
            BattleUiActor a;
            int x, y, size;
            world.label(n, &x, &y, &size);
            if (size > 0 && world.actor(n, &a) && a.side == UI_SIDE_OWN && a.kind == UI_SOLDIER && x > 160 &&
                x < 600 && y > 160 && y < 400) {
                run.soldier = n;
                run.selectedBefore = (battleUi_Flags(n) & kUiSelected) != 0;
                hostHeadless_At(pass + 2, {HEADLESS_MOUSE_MOVE, ToWindow(x, run.width, 640), ToWindow(y, run.height, 480)});
                hostHeadless_At(pass + 4, {HEADLESS_BUTTON_DOWN, 0});
                hostHeadless_At(pass + 5, {HEADLESS_BUTTON_UP, 0});
            }
        }
    }
    if (pass == kClickPass + 8 && run.soldier >= 0)
        run.selectedAfter = (battleUi_Flags(run.soldier) & kUiSelected) != 0;
}

}  // namespace

TEST_F(BattlePlay, InAWindowLargerThanTheViewTheMousePointsWhereItIs) {
    struct Case {
        int32_t width, height;
        // Window pixels and where the pointer is then.
        int32_t x, y;
        std::pair<int32_t, int32_t> pointer;
        // Started with -fullscreen on a 1024 x 768 desktop whose display
        // leaves the 800 x 600 window as it is.
        bool refusedFullscreen = false;
    };
    const Case cases[] = {
        {800, 600, 100, 100, {80, 80}},
        {800, 600, 799, 599, {639, 479}},
        {1024, 768, 512, 384, {320, 240}},
        {1024, 768, 100, 700, {62, 437}},
        {800, 600, 512, 384, {409, 307}, true},
        {800, 600, 799, 599, {639, 479}, true},
    };
    // The battle's draws from a seed of the test's own, not the time of day:
    // where the soldiers stand, and which one is clicked, are the same in
    // every run.
    timeSeed_SetSource([] { return int32_t(7); });
    struct SeedBack {
        ~SeedBack() { timeSeed_SetSource(nullptr); }
    } seedBack;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.refusedFullscreen ? " full screen refused" : ""));
        WindowRun run{c.width, c.height};
        sWindowRun = &run;
        sPointer.clear();
        char name[] = "glenmorven", option[] = "-battle", file[] = "field", fullscreen[] = "-fullscreen";
        char* argv[] = {name, option, file, fullscreen, nullptr};
        host_Init(HOST_HEADLESS);
        if (c.refusedFullscreen) {
            hostHeadless_SetDesktop({1024, 768, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0});
            hostHeadless_RefuseFullscreen(true);
        } else {
            hostHeadless_SetWindowSize(c.width, c.height);
        }
        hostHeadless_SetPassHook(ClickASoldier);
        hostHeadless_At(2, {HEADLESS_CLOCK, 500});
        hostHeadless_At(30, {HEADLESS_MOUSE_MOVE, c.x, c.y});
        hostHeadless_At(kClickPass + 10, {HEADLESS_CLOSE});
        ASSERT_EQ(program_Main(c.refusedFullscreen ? 4 : 3, argv, HOST_HEADLESS), 0);
        sWindowRun = nullptr;
        ASSERT_GT(sPointer.size(), size_t(kClickPass + 8));
        EXPECT_EQ(sPointer[10], std::make_pair(320, 240));
        EXPECT_EQ(sPointer[40], c.pointer);
        ASSERT_GE(run.soldier, 0) << "no own soldier in the view";
        EXPECT_FALSE(run.selectedBefore);
        EXPECT_TRUE(run.selectedAfter);
    }
}

// GAME OPTIONS open over a selected unit and the camera's subject, whose
// health bars and marker lie where the panel is: the panel covers them, so
// its inside is the same pixel for pixel as in a run with nothing selected
// and no subject, and so is the leader's portrait at the bottom left.
TEST_F(BattlePlay, AnOpenPanelAndThePortraitsStandOverTheMarkersInTheView) {
    ASSERT_TRUE(Spit("marked.txt", "60 mouse 150 200\n61 button left down\n62 mouse 450 420\n64 button left up\n"
                                   "66 mouse 580 300\n70 key ESCAPE tap\n110 overlay marked_list.txt\n"
                                   "110 shot marked.png\n"));
    ASSERT_TRUE(Spit("plain.txt", "10 key F4 tap\n66 mouse 580 300\n70 key ESCAPE tap\n110 overlay plain_list.txt\n"
                                  "110 shot plain.png\n"));
    std::string output;
    ASSERT_EQ(RunTool("battle play --seed 3 --frames 112 --input marked.txt field", &output), 0) << output;
    ASSERT_EQ(RunTool("battle play --seed 3 --frames 112 --input plain.txt field", &output), 0) << output;
    // The panel's inside, within its frame: 440 x 323 about the view's centre.
    constexpr int kLeft = 100 + 59, kRight = 540 - 59, kTop = 79 + 56, kBottom = 401 - 56;
    // The marked run has markers there: the subject's and health bars.
    int markers = 0;
    for (const std::vector<std::string>& row : ToolRows(Slurp("marked_list.txt"))) {
        // "depth sprite N x y ..." or "depth line x y x0 y0 x1 y1 ...".
        std::istringstream line(row.empty() ? "" : row[0]);
        std::string depth, kind, number;
        int x = 0, y = 0;
        line >> depth >> kind;
        if (kind == "sprite") line >> number;
        line >> x >> y;
        if (kind == "line") line >> x >> y;
        if (depth == "1.000" && x > kLeft && x < kRight && y > kTop && y < kBottom) ++markers;
    }
    EXPECT_GE(markers, 5) << Slurp("marked_list.txt");
    EXPECT_EQ(Slurp("plain_list.txt").find("sprite 201 "), std::string::npos);
    int w = 0, h = 0, pw = 0, ph = 0;
    const std::vector<uint8_t> marked = test_ReadPng("marked.png", false, &w, &h);
    const std::vector<uint8_t> plain = test_ReadPng("plain.png", false, &pw, &ph);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    ASSERT_EQ(pw, w);
    ASSERT_EQ(ph, h);
    auto same = [&](int x0, int y0, int x1, int y1) {
        int differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c)
                    differ += marked[(size_t(y) * 640 + size_t(x)) * 3 + size_t(c)] !=
                              plain[(size_t(y) * 640 + size_t(x)) * 3 + size_t(c)];
        return differ;
    };
    EXPECT_EQ(same(kLeft, kTop, kRight, kBottom), 0);
    EXPECT_EQ(same(4, 425, 68, 480), 0);  // the leader's portrait and its badge
    // The runs do differ where the view shows.
    EXPECT_GT(same(kRight + 60, 0, 640, 300), 0);
}

TEST_F(BattlePlay, EscapeAtTheTestBattlesMenuFightsTheDefaultBattle) {
    std::filesystem::remove("results");
    ASSERT_TRUE(Spit("menu.txt", "0 shot menu.png\n0 key ESCAPE press\n2 clock 500\n20 shot showcase.png\n"));
    std::string output;
    ASSERT_EQ(RunTool("run --args -testbattle menu.txt", &output), 0) << output;
    EXPECT_EQ(PngSize(Slurp("menu.png")), std::make_pair(800u, 600u));
    EXPECT_EQ(PngSize(Slurp("showcase.png")), std::make_pair(640u, 480u));
    ASSERT_EQ(RunTool("gamefile dump --fields dummy", &output), 0) << output;
    EXPECT_NE(output.find("US Word-butcher Version"), std::string::npos) << output;
    EXPECT_NE(output.find("McHuman 1"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists("results"));
}

TEST_F(BattlePlay, EveryTestBattleSetsUpAndFightsTwoHundredTicks) {
    const char* const choices[] = {"1 1 1", "2 2 2", "3 3 3", "4 4 4", "5 1 2", "6 2 3", "7 3 4", "--showcase"};
    for (const char* choice : choices) {
        SCOPED_TRACE(choice);
        std::string output;
        ASSERT_EQ(RunTool(std::string("battle test ") + choice + " --seed 5 scenario", &output), 0) << output;
        ASSERT_EQ(RunTool("battle run --seed 5 --max-ticks 200 scenario", &output), 0) << output;
        EXPECT_NE(output.find("humans\t"), std::string::npos) << output;
        EXPECT_EQ(output.find("humans\t0\n"), std::string::npos) << output;
    }
    std::string output;
    ASSERT_EQ(RunTool("battle test 4 4 4 --seed 5 siege", &output), 0) << output;
    ASSERT_EQ(RunTool("gamefile dump --fields siege", &output), 0) << output;
    EXPECT_NE(output.find("Stronghold"), std::string::npos) << output;
    EXPECT_NE(output.find("Vehicle"), std::string::npos) << output;
}

TEST_F(BattlePlay, TheTestBattleToolRefusesBadKeysAndNames) {
    const struct {
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"battle test 8 1 1 out", 2, "\"8\" is no scenario key (1 to 7)"},
        {"battle test 1 5 1 out", 2, "\"5\" is no time of day key (1 to 4)"},
        {"battle test 1 1 0 out", 2, "\"0\" is no weather key (1 to 4)"},
        {"battle test 1 1 1 Out", 1, "give a lower-case file name here"},
        {"battle test 1 1 out", 2, "usage"},
        {"battle test --showcase", 2, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(RunTool(c.arguments, &output), c.status) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

}  // namespace
