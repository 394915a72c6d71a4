// "glentool save info" and "glentool strat campaign --load": a campaign saved
// here into slot 3 is read back by the tool, field by field and location by
// location; damaged and empty slots are refused with their reason.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_save.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {


// Starts a campaign inside the test process, saves it, then runs the tool on the slot and compares
// the printed text with values kept from memory. SaveNewCampaign goes first in both tests: it
// brings the strategic state up, copies the locations out as strings, saves, and takes the state
// down again before returning. The tests then work on files named relative to the current folder,
// and the second one alters the saved bytes to provoke refusals.
class SaveTool : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        boot_RegisterAll();
        BuildDefaultData();
    }
    static void TearDownTestSuite() { FreeDefaultData(); }

    // A new campaign saved into the slot as the save page does it; the
    // locations' names, clans, territories and places in ring order.
    static std::vector<std::vector<std::string>> SaveNewCampaign(int slot, const char* description) {
        HeadlessHostScope host;
        CKernel& kernel = kernel_Create();
        kernel.ResetStates();
        kernel.Reset();
        screenLink_Reset();
        strat_ResetState();
        gRmState = {};
        std::memset(keyState, 0, 256);
        gPixelFormat = 1;
        display_StartHeadless(800, 600);
        dad_Init();
        dad_OpenArchive();
        ai_LoadModelTypes();
        boot_CopyStrategicTypes();
        kernel.SetState(STATE_NONE);
        kernel.SetState(STATE_STRATEGIC);
        rm_Startup();
        std::vector<std::vector<std::string>> ring;
        // The locations form a circular list, so the walk stops on coming back to its start; a
        // null start leaves the ring empty. Beginning at the current location makes ring[0] that
        // one, and the current clan field is later checked against it.
        const loc_eco* start = gStrat.currentLocation;
        for (const loc_eco* l = start; l;) {
            ring.push_back({l->name, std::to_string(l->clan), std::to_string(l->territory), std::to_string(l->mapX),
                            std::to_string(l->mapY)});
            l = l->next;
            if (l == start) break;
        }
        // Saved before the calls below reset the strategic state. A failed EXPECT still lets the
        // teardown run, and ASSERT would not compile in a function that returns a value.
        EXPECT_EQ(rm_SaveSlotChosen(slot, const_cast<char*>(description)), 1);
        kernel.SetState(STATE_FRONTEND);
        rm_Shutdown();
        kernel.Reset();
        kernel.ResetStates();
        dad_CloseArchive();
        screenLink_Reset();
        strat_ResetState();
        gDisplay.Destroy();
        return ring;
    }
};

TEST_F(SaveTool, TheSlotFileAndTheSlotsLocationsReadBackThroughTheTool) {
    const std::vector<std::vector<std::string>> ring = SaveNewCampaign(3, "Slot D, Clan Tool. 1st July. 1280");
    // ring[0] is read below, so an empty ring has to end the test here.
    ASSERT_FALSE(ring.empty());

    std::string out;
    ASSERT_EQ(RunTool("save info savedata/games/slot3.dta", &out), 0) << out;
    const auto fields = ToolRows(out);
    ASSERT_EQ(fields.size(), 39u) << out;
    // row counts output lines with the header as row 0, and offset is the field's byte in the
    // file. The second field begins at 80, so the description has bytes 0 to 79. Column 1 of the
    // output is not compared.
    const struct {
        size_t row;
        const char* offset;
        const char* field;
        std::string value;
    } expected[] = {
        {0, "offset", "field", "value"},
        {1, "0", "description", "Slot D, Clan Tool. 1st July. 1280"},
        {2, "80", "second campaign", "0"},
        {10, "91", "map panel width", "407"},
        {12, "95", "map width", "712"},
        {19, "115", "locations", std::to_string(ring.size())},
        {36, "153", "forecast horizon", "365"},
        {35, "151", "year", "1280"},
        {38, "157", "current clan", ring[0][1]},
    };
    for (const auto& e : expected) {
        ASSERT_EQ(fields[e.row].size(), 4u) << e.row;
        EXPECT_EQ(fields[e.row][0], e.offset);
        EXPECT_EQ(fields[e.row][2], e.field);
        EXPECT_EQ(fields[e.row][3], e.value) << e.field;
    }

    ASSERT_EQ(RunTool("strat campaign --load 3", &out), 0) << out;
    const auto rows = ToolRows(out);
    ASSERT_EQ(rows.size(), ring.size() + 1) << out.substr(0, 400);
    ASSERT_EQ(rows[0].size(), 17u);
    EXPECT_EQ(rows[0][1], "name");
    for (size_t i = 0; i < ring.size(); ++i) {
        // Column 0 is left out; columns 1 to 5 must match the five strings in the order
        // SaveNewCampaign pushed them. Row i + 1 goes with ring[i] because of the header, so the
        // tool has to list the locations in ring order too.
        const std::vector<std::string> place = {rows[i + 1][1], rows[i + 1][2], rows[i + 1][3], rows[i + 1][4],
                                                rows[i + 1][5]};
        EXPECT_EQ(place, ring[i]) << i;
    }
}

TEST_F(SaveTool, DamagedAndEmptySlotsAreRefusedWithTheirReason) {
    SaveNewCampaign(1, "Slot B");
    std::string dta = Slurp("savedata/games/slot1.dta");
    ASSERT_EQ(dta.size(), size_t(RM_SLOT_FILE_SIZE));
    // The first case keeps 100 bytes. The second puts 12 in byte 150, just before the year at 151,
    // and keeps the full length, so the date is refused and not the size.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut short", dta.substr(0, 100), "its slot file is cut short"},
        {"a month 12", dta.substr(0, 150) + char(12) + dta.substr(151), "its date is out of range"},
    };
    std::string out;
    for (const auto& c : cases) {
        Spit("damaged.dta", c.bytes);
        EXPECT_EQ(RunTool("save info damaged.dta", &out), 1) << c.what;
        EXPECT_NE(out.find(std::string("is refused: ") + c.reason), std::string::npos) << out;
    }
    EXPECT_EQ(RunTool("save info nowhere.dta", &out), 1);
    EXPECT_NE(out.find("cannot read"), std::string::npos) << out;

    // The load checks the slot as the load page does.
    Spit("savedata/games/slot1.dta", cases[1].bytes);
    EXPECT_EQ(RunTool("strat campaign --load 1", &out), 1);
    EXPECT_NE(out.find("slot 1 cannot be loaded: its date is out of range"), std::string::npos) << out;
    EXPECT_EQ(RunTool("strat campaign --load 7", &out), 1);
    EXPECT_NE(out.find("slot 7 cannot be loaded: its slot file cannot be read"), std::string::npos) << out;
    // Only a nonzero status is asked for here, not a particular value or message.
    EXPECT_NE(RunTool("strat campaign --load 10", &out), 0);
}

}  // namespace
