// The strategic screens' assets as the data builder puts them in the
// archive, read the way a screen change reads them, and "glentool strat
// shot" drawing every screen of both campaigns in both pixel forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx2d/background.h"
#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "png/png16.h"
#include "gfx2d/spritebank.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "strategy/screens/rm_frame.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/tests/built_data.h"
#include "tools/tests/shot_text.h"
#include "tools/tests/tool_run.h"

namespace {

class StratShot : public BuiltDataTest {};

TEST_F(StratShot, EveryScreensBackgroundAndBanksAreInTheArchiveAtTheirSizes) {
    CKernel kernel(24u << 20, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    gPixelFormat = 1;
    dad_Init();
    dad_OpenArchive();
    rmScreen_ResetFrame();
    rmScreen_ResetBackgroundTable();
    draw2d_LoadSpriteBank("hollo\\data\\graphics\\sprites\\base\\basesprs.bin");
    gBackground = static_cast<uint16_t*>(kernel.AllocUp(uint32_t(RM_BACKGROUND_BYTES)));
    for (int s = 1; s <= RM_SCREEN_COUNT; ++s) {
        SCOPED_TRACE(s);
        int h = dad_Open(rmScreen_BackgroundPath(s));
        ASSERT_GE(h, 0) << rmScreen_BackgroundPath(s);
        EXPECT_EQ(dad_FileSize(h), uint32_t(RM_BACKGROUND_HEADER + RM_BACKGROUND_BYTES));
        dad_Close(h);
        rmScreen_LoadBackground(s);
        rmScreen_LoadSpriteBanks(s);
        if (gScreenAssets[s].banks[0]) {
            EXPECT_EQ(gRmScreen.firstBankBase, gResidentFrames);
            EXPECT_GE(draw2d_FrameCount(), gResidentFrames + 22);
        }
        if (s >= 8 && s <= 12) {
            // The settlement arrows: frames 16-21 of the town bank.
            const sprite_frame* arrow = draw2d_Frame(gRmScreen.firstBankBase + 21);
            ASSERT_NE(arrow, nullptr);
            EXPECT_GT(arrow->width, 1);
        }
        if (s == SCREEN_CARMY || s == SCREEN_TMILITAR) {
            // The military bank second, its frame 211 the map's frame.
            const sprite_frame* frame = draw2d_Frame(gRmScreen.secondBankBase + 211);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->width, 414);
            EXPECT_EQ(frame->height, 322);
        }
        if (gScreenAssets[s].mapBank) {
            EXPECT_GE(draw2d_FrameCount() - gRmScreen.mapBankBase, 32);
        }
    }
    draw2d_FreeSpriteBanks();
    gBackground = nullptr;
    dad_CloseArchive();
    gPixelFormat = 2;
    kernel_SetGlobal(previous);
}

TEST_F(StratShot, DrawsEveryScreenOfBothCampaignsInBothForms) {
    std::string out;
    for (int s = 1; s <= 12; ++s) {
        for (const char* extra : {"", " --campaign 2 -v5"}) {
            SCOPED_TRACE(std::to_string(s) + extra);
            std::string png = gDir->Path() + "/shot" + std::to_string(s) + ".png";
            ASSERT_EQ(RunTool("strat shot " + std::to_string(s) + " " + png + extra, &out), 0) << out;
            EXPECT_EQ(PngSize(Slurp(png)), (std::pair<uint32_t, uint32_t>{800, 600}));
            EXPECT_NE(out.find(std::string("campaign ") + (*extra ? "2, 555" : "1, 565")), std::string::npos) << out;
        }
    }
    ASSERT_EQ(RunTool("strat shot tnews " + gDir->Path() + "/news.png", &out), 0) << out;
    EXPECT_NE(out.find("screen 12 (tnews)"), std::string::npos) << out;
    for (const char* bad : {"13 x.png", "0 x.png", "cmap", "cmap x.png --campaign 3", "cmap x.png -v6",
                            "cmap x.png --post 0 5", "cmap x.png --post x 5 2 t", "cmap x.png --input"})
        EXPECT_EQ(RunTool(std::string("strat shot ") + bad, &out), 2) << bad;
}

TEST_F(StratShot, APostedPageIsAnsweredByTheScriptsClick) {
    // The page panel starts at (78, 110); a two-button page's second button
    // ends at x 610 of it, on the row from y 310.
    const std::string script = gDir->Path() + "/click.txt", page = gDir->Path() + "/page.png",
                      after = gDir->Path() + "/after.png";
    Spit(script, "0 mouse 680 430\n3 shot " + page + "\n4 button left down\n5 button left up\n");
    std::string out;
    ASSERT_EQ(RunTool("strat shot 1 " + after + " --post 0 5 2 \"Shall we?\" --input " + script, &out), 0) << out;
    EXPECT_NE(out.find("answer 1"), std::string::npos) << out;
    EXPECT_EQ(PngSize(Slurp(page)), (std::pair<uint32_t, uint32_t>{800, 600}));
    EXPECT_NE(Slurp(page), Slurp(after));
    Spit(script, "0 jump\n");
    EXPECT_EQ(RunTool("strat shot 1 " + after + " --input " + script, &out), 1);
    EXPECT_NE(out.find("click.txt:1"), std::string::npos) << out;
}

// Home on a town screen renames the current location from what the script
// types; the keys typed meanwhile do nothing else, and Enter ends it.
TEST_F(StratShot, HomeRenamesTheTownFromTheScriptsKeys) {
    const std::string script = gDir->Path() + "/rename.txt", after = gDir->Path() + "/renamed.png";
    Spit(script,
         "2 key HOME press\n4 key LSHIFT down\n4 key D tap\n5 key LSHIFT up\n6 key U tap\n8 key N tap\n"
         "10 key PERIOD tap\n12 key RETURN tap\n14 key X tap\n");
    std::string out;
    ASSERT_EQ(RunTool("strat shot tmain " + after + " --input " + script, &out), 0) << out;
    EXPECT_NE(out.find("at Dun.\n"), std::string::npos) << out;
}

// --dump prints the current location after the run; three passes with the
// left button held on the status bar's rate raise it by three hundredths.
TEST_F(StratShot, DumpShowsTheLocationAfterTheScriptsClicksOnTheRate) {
    const std::string script = gDir->Path() + "/rate.txt", png = gDir->Path() + "/rate.png";
    auto field = [](const std::string& out, const std::string& label) {
        const size_t at = out.find("\n" + label + "\t");
        if (at == std::string::npos) return std::string();
        const size_t end = out.find('\n', at + 1);
        return out.substr(at + label.size() + 2, end - at - label.size() - 2);
    };
    auto count = [](const std::string& values) { return std::count(values.begin(), values.end(), '\t') + 1; };
    std::string before, after;
    // The rate follows the town bar's words: over it at 390 with the
    // shipped fonts.
    Spit(script, "0 mouse 390 25\n");
    ASSERT_EQ(RunTool("strat shot tmain " + png + " --dump --input " + script, &before), 0) << before;
    Spit(script, "0 mouse 390 25\n2 button left down\n5 button left up\n6 mouse 5 5\n");
    ASSERT_EQ(RunTool("strat shot tmain " + png + " --dump --input " + script, &after), 0) << after;
    EXPECT_EQ(count(field(after, "goods")), 45) << after;
    EXPECT_EQ(count(field(after, "jobs")), 10) << after;
    EXPECT_EQ(count(field(after, "locks")), 10) << after;
    EXPECT_NE(field(after, "panel"), "") << after;
    EXPECT_NE(after.find("\nserial\tname\tclan"), std::string::npos) << after;
    const double rate = std::stod(field(before, "rate")), raised = std::stod(field(after, "rate"));
    EXPECT_NEAR(raised - rate, 0.03, 0.001) << before << after;
    EXPECT_EQ(RunTool("strat shot tmain " + png, &before), 0);
    EXPECT_EQ(field(before, "rate"), "");  // nothing without --dump
}

// The military screen: a click on the first army's header selects it and
// the disband button sends it home into the population, its equipment to
// the stores; the dump lists the armies before and after.
TEST_F(StratShot, TheMilitaryScreensClicksSelectAndDisbandAnArmyAtHome) {
    const std::string script = gDir->Path() + "/military.txt", png = gDir->Path() + "/military.png";
    auto lines = [](const std::string& out, const std::string& label) {
        std::vector<std::string> found;
        for (size_t at = out.find("\n" + label + "\t"); at != std::string::npos;
             at = out.find("\n" + label + "\t", at + 1))
            found.push_back(out.substr(at + 1, out.find('\n', at + 1) - at - 1));
        return found;
    };
    auto population = [](const std::string& out) {
        const size_t header = out.find("\nserial\t");
        const size_t row = out.find('\n', header + 1) + 1;
        std::string cells = out.substr(row, out.find('\n', row) - row);
        for (int i = 0; i < 6; ++i) cells = cells.substr(cells.find('\t') + 1);
        return std::stoi(cells);
    };
    std::string before, after;
    Spit(script, "0 mouse 5 5\n");
    ASSERT_EQ(RunTool("strat shot tmilitar " + png + " --dump --input " + script, &before), 0) << before;
    // The army panels start at (52, 80), the box area at (57, 360); the
    // first header spans x 28-187, y 32-56 of its panel, the disband button
    // x 368-409, y 3-44 of the box area.
    Spit(script, "2 mouse 152 120\n3 button left down\n4 button left up\n5 mouse 437 380\n"
                 "6 button left down\n7 button left up\n8 mouse 5 5\n");
    ASSERT_EQ(RunTool("strat shot tmilitar " + png + " --dump --input " + script, &after), 0) << after;
    const std::vector<std::string> armiesBefore = lines(before, "army"), armiesAfter = lines(after, "army");
    ASSERT_FALSE(armiesBefore.empty()) << before;
    EXPECT_EQ(armiesAfter.size() + 1, armiesBefore.size()) << before << after;
    // Each army line: number, order, leader and ten slots.
    EXPECT_EQ(std::count(armiesBefore[0].begin(), armiesBefore[0].end(), '\t'), 13) << armiesBefore[0];
    EXPECT_GT(population(after), population(before)) << before << after;
}

// The script under scripts/runs clicks the pool thirty times, a man a
// click, and raises an army of them: its first two slots hold 25 and 5.
TEST_F(StratShot, ThirtyMenDraggedFromThePoolRaiseAnArmyOfTwentyFiveAndFive) {
    const std::string png = gDir->Path() + "/raised.png";
    const std::string script = std::string(GLEN_SOURCE_DIR) + "/scripts/runs/military_raise_thirty.txt";
    std::string out;
    ASSERT_EQ(RunTool("strat shot tmilitar " + png + " --dump --input " + script, &out), 0) << out;
    std::string last;
    for (size_t at = out.find("\narmy\t"); at != std::string::npos; at = out.find("\narmy\t", at + 1))
        last = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    EXPECT_NE(last.find("\t25x5\t5x5\t0x0\t"), std::string::npos) << out;
}

}  // namespace

// The clan status bar of a new campaign: its words, the time and the date
// stand apart (a run of at least 12 empty columns before the time and
// before the date) and the year ends inside the bar's frame.
TEST_F(StratShot, TheStatusBarsWordsTimeAndDateStandApartInsideTheBar) {
    std::string out;
    const std::string png = gDir->Path() + "/bar.png";
    for (const char* screen : {"1", "8"}) {
        SCOPED_TRACE(screen);
        ASSERT_EQ(RunTool(std::string("strat shot ") + screen + " " + png, &out), 0) << out;
        int w = 0, h = 0;
        const std::vector<uint8_t> rgb = test_ReadPng(png, false, &w, &h);
        ASSERT_EQ(w, 800);
        // The bar's frame: columns 17 to 783, rows 18 to 40; its words are
        // the bright orange pixels inside.
        std::vector<bool> used(size_t(w), false);
        for (int y = 19; y < 40; ++y)
            for (int x = 18; x < 783; ++x) {
                const uint8_t* p = &rgb[size_t(3 * (y * w + x))];
                if (p[0] > 160 && p[1] > 70 && p[1] < 200 && p[2] < 90) used[size_t(x)] = true;
            }
        int last = 0;
        for (int x = 18; x < 783; ++x)
            if (used[size_t(x)]) last = x;
        EXPECT_LT(last, 781) << "the date runs into the frame";
        int gaps = 0, run = 0;
        for (int x = 400; x <= last; ++x) {
            if (used[size_t(x)]) {
                if (run >= 12) ++gaps;
                run = 0;
            } else {
                ++run;
            }
        }
        EXPECT_GE(gaps, 2) << "the time touches the words before it or the date";
    }
}

// The battle question (button set 32) as a player sees it: each of its
// three buttons' words, drawn in the buttons' font with the shipped fonts,
// is found pixel for pixel on the page's button row, in answer order from
// the left.
TEST_F(StratShot, TheBattleQuestionsButtonsReadFightResolveRetreat) {
    const std::string png = gDir->Path() + "/question.png", word = gDir->Path() + "/word.png";
    std::string out;
    ASSERT_EQ(RunTool("strat shot 1 " + png + " --post 2 0 32 \"The MacDonald march on Skye.\"", &out), 0) << out;
    const ShotImage shot(png);
    ASSERT_EQ(shot.width, 800);
    ShippedFonts fonts(word);
    int lastX = -1;
    for (const char* text : {"Fight", "Resolve", "Retreat"}) {
        // Searched over the lower half of the page, where the buttons stand.
        const int foundX = fonts.Find(shot, text, 14, 0, 330, 800, 560).first;
        EXPECT_GT(foundX, lastX) << text << " is not on the button row after the one before";
        lastX = foundX;
    }
}
