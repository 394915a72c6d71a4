// The stronghold placements start every battle unplaced.
#include <gtest/gtest.h>

#include <string>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/runtime/tests/script_test_util.h"
#include "testsupport/test_env.h"

// Loads a small stronghold from script files, marks its placements as a battle would, and checks
// that a reset undoes just those marks. The flags read after loading are the reference: the reset
// must bring them back exactly, group ends included, and set each instance to -1. Ending the
// strongholds must leave the first placement's flags alone.
TEST(AIStrongholds, ResetClearsPlacedFlagsAndInstancesButKeepsGroups) {
    TempDataDir dir;
    RegisterScriptKeywordsOnce();
    dir.WriteFile("Common\\Data\\AIModels.txt",
                  "enumerator TGeometry { AsBuilt, Scaled };\n"
                  "enumerator TStyle { Dwelling, Hall, Workshop, Store, Defence, Wall, Vehicle, Engine };\n"
                  "enumerator TFacing { North, East, South, West };\n"
                  "structure TModel { TGeometry Geometry = Scaled; TStyle Style = Wall; float Width = 2.0;\n"
                  "  float Depth = 1.5; float OriginX = 0.0; float OriginY = 0.0; TFacing Facing = East;\n"
                  "  integer Type = 1; integer Duration = 10; integer Timber = 3; integer Stone = 4;\n"
                  "  integer Strength = 70000; integer Capacity = 5; integer Tech = 2; };\n"
                  "TModel Models[] = [ Wall ];\n");
    // Two Uses lines give two placements, and NewGroup between them makes the first one the end of
    // its group.
    dir.WriteFile("Common\\Data\\AIStockade.txt",
                  "BeginStronghold(\"Stockade\");\nUses(0.0, 0.0, \"Wall\", North);\nNewGroup();\n"
                  "Uses(1.0, 0.0, \"Wall\", East);\nEndStronghold();\n");
    // The other files hold only a comment, so they add no placements and the count stays at 2.
    for (const char* name : {"AICastle_sm", "AICastle_md", "AICastle_lg", "AIFortress"})
        dir.WriteFile((std::string("Common\\Data\\") + name + ".txt").c_str(), "// none\n");
    ai_LoadModelTypes();
    ASSERT_EQ(aiStronghold_PlacementCount(), 2);
    const int32_t loaded[2] = {gStrongholdPlacements[0].flags, gStrongholdPlacements[1].flags};
    EXPECT_EQ(loaded[0], PLACEMENT_GROUP_END);
    // A battle placed both.
    for (int i = 0; i < 2; ++i) {
        gStrongholdPlacements[i].flags |= PLACEMENT_PLACED;
        // Gives 40 and 41, values that differ from the -1 expected after the reset.
        gStrongholdPlacements[i].instance = 40 + i;
    }
    ai_ResetStrongholds();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(gStrongholdPlacements[i].flags, loaded[i]);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(gStrongholdPlacements[i].instance, -1);
    ai_EndStrongholds();
    EXPECT_EQ(gStrongholdPlacements[0].flags, loaded[0]);
}
