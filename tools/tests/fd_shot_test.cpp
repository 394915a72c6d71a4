// "glentool fd shot" over the built data: every front-end screen in both
// pixel forms, the mouse and button options, and the words it refuses.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/tests/built_data.h"
#include "tools/tests/shot_text.h"
#include "tools/tests/tool_run.h"

namespace {

class FdShot : public BuiltDataTest {};

TEST_F(FdShot, DrawsEveryScreenInBothForms) {
    std::string out;
    for (int s = 1; s <= 20; ++s) {
        for (const char* extra : {"", " -v5"}) {
            SCOPED_TRACE(std::to_string(s) + extra);
            std::string png = gDir->Path() + "/fd" + std::to_string(s) + ".png";
            ASSERT_EQ(RunTool("fd shot " + std::to_string(s) + extra + " " + png, &out), 0) << out;
            EXPECT_NE(out.find(extra[0] ? "555" : "565"), std::string::npos) << out;
            EXPECT_EQ(PngSize(Slurp(png)), std::make_pair(800u, 600u));
        }
    }
}

TEST_F(FdShot, TheMouseAndTheHeldButtonChangeThePicture) {
    std::string out;
    const std::string plain = gDir->Path() + "/plain.png", lit = gDir->Path() + "/lit.png",
                      held = gDir->Path() + "/held.png";
    // Over the main menu's options button.
    ASSERT_EQ(RunTool("fd shot mainmenu " + plain, &out), 0) << out;
    ASSERT_EQ(RunTool("fd shot mainmenu --mouse 200 400 " + lit, &out), 0) << out;
    ASSERT_EQ(RunTool("fd shot 1 --mouse 200 400 --held " + held, &out), 0) << out;
    EXPECT_NE(out.find("mouse 200 400 held"), std::string::npos) << out;
    EXPECT_NE(Slurp(plain), Slurp(lit));
    EXPECT_NE(Slurp(lit), Slurp(held));
    ASSERT_EQ(RunTool("fd shot shot14 " + plain, &out), 0) << out;
    EXPECT_NE(out.find("screen 20"), std::string::npos) << out;
}

TEST_F(FdShot, RefusesWhatItCannotDraw) {
    std::string out;
    for (const char* bad : {"0 x.png", "21 x.png", "shot15 x.png", "menu x.png", "1", "1 --mouse 5 x.png",
                            "1 --mouse 5 y x.png", "1 --bogus x.png", "1 a.png b.png"})
        EXPECT_EQ(RunTool(std::string("fd shot ") + bad, &out), 2) << bad;
    EXPECT_EQ(RunTool("fd", &out), 2);
}

// The key list: each key stands on its label's line (keys drawn five pixels
// below their labels read as half a line off), on both ends of the page.
TEST_F(FdShot, TheKeyListSetsEachKeyOnItsLabelsLine) {
    std::string out;
    const std::string png = gDir->Path() + "/keys.png";
    ASSERT_EQ(RunTool("fd shot 3 " + png, &out), 0) << out;
    const ShotImage shot(png);
    ShippedFonts fonts(gDir->Path() + "/text.png");
    const struct {
        const char *label, *key;
        int y;
    } rows[] = {{"Scroll the view", "Arrow keys", 160}, {"Camera to a unit", "Shift + 1 to 0", 496}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const auto label = fonts.Find(shot, row.label, 1, 130, row.y - 10, 160, row.y + 10);
        const auto key = fonts.Find(shot, row.key, 0, 330, row.y - 10, 360, row.y + 15);
        ASSERT_GE(label.first, 0) << "the label is not drawn whole";
        ASSERT_GE(key.first, 0) << "the key is not drawn whole";
        EXPECT_EQ(key.second, label.second);
    }
}

}  // namespace
