// "glentool strat shot" of the workforce screen with the building panel in
// its automanagement mode, changed by the script's clicks: the triangle
// point moved, then automanagement switched off.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class TownPanelShot : public BuiltDataTest {};

TEST_F(TownPanelShot, ClicksOnTheAutomanagementPanelChangeWhatItShows) {
    // The panel starts at (522, 339); the triangle's points at panel
    // (48, 60), the off button's triangle at (147, 30).
    const std::string script = gDir->Path() + "/panel.txt", before = gDir->Path() + "/before.png",
                      moved = gDir->Path() + "/moved.png", off = gDir->Path() + "/off.png",
                      after = gDir->Path() + "/after.png";
    Spit(script, "2 shot " + before + "\n3 mouse 600 489\n4 button left down\n5 button left up\n6 shot " + moved +
                     "\n7 mouse 729 379\n8 button left down\n9 button left up\n11 shot " + off + "\n");
    std::string out;
    ASSERT_EQ(RunTool("strat shot 9 " + after + " --input " + script, &out), 0) << out;
    EXPECT_NE(Slurp(before), Slurp(moved));
    EXPECT_NE(Slurp(moved), Slurp(off));
    EXPECT_EQ(PngSize(Slurp(off)), (std::pair<uint32_t, uint32_t>{800, 600}));
}

}  // namespace
