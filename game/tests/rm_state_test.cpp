// The strategic game state on the data builder's data: both campaigns as
// their startups begin them, a resume after a battle, a load that cannot be
// done, the shell's state keys, and the kernel loop through a failed load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "gfx2d/background.h"
#include "gfx2d/spritebank.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/army_reference.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/news.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "gfx2d/text_entry.h"
#include "strategy/screens/rm_keys.h"
#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/army.h"
#include "strategy/screens/calendar_draw.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/territory.h"

namespace {

constexpr int kNoPrevious = STATE_NONE;

class RmState : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        boot_RegisterAll();
        BuildDefaultData();
    }
    void SetUp() override {
        ASSERT_TRUE(gBuilt);
        gPixelFormat = 2;
        display_StartHeadless(800, 600);
        mKernel.ResetStates();
        mKernel.Reset();
        screenLink_Reset();
        strat_ResetState();
        gRmState = {};
        std::memset(keyState, 0, 256);
        dad_Init();
        dad_OpenArchive();
        ai_LoadModelTypes();
        boot_CopyStrategicTypes();
        gSndcd.ResetCalls();
    }
    void TearDown() override {
        // Ending the campaign for anything but a battle gives it all back.
        mKernel.SetState(STATE_FRONTEND);
        rm_Shutdown();
        mKernel.Reset();
        mKernel.ResetStates();
        dad_CloseArchive();
        screenLink_Reset();
        strat_ResetState();
        gDisplay.Destroy();
        gPixelFormat = 2;
        std::memset(keyState, 0, 256);
    }

    // The kernel's request as it comes: a state after a previous one.
    void Enter(int previous, int state) {
        mKernel.SetState(previous);
        mKernel.SetState(state);
        rm_Startup();
    }

    bool InHeap(const void* p) const { return mKernel.Contains(p) != 0; }

    HeadlessHostScope mHost;
    CKernel& mKernel = kernel_Create();
};

TEST_F(RmState, BothCampaignsStartOnTheirOwnMapsWithTheirOwnClans) {
    const struct {
        int state;
        int width, height, playerClan, locations, firstClan, lastClan;
    } cases[] = {
        {STATE_STRATEGIC, 712, 843, 3, 61, 1, 61},
        {STATE_NEW_CAMPAIGN_2, 839, 1003, 62, 7, 62, 68},
    };
    // The trace log lasts the suite: only this test's lines count.
    const size_t linesBefore = gDir->TraceLines().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Enter(kNoPrevious, c.state);
        ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
        EXPECT_EQ(gScreenLink.campaign, c.state == STATE_NEW_CAMPAIGN_2 ? 1 : 0);
        EXPECT_EQ(gScreenLink.mapWidth, c.width);
        EXPECT_EQ(gScreenLink.mapHeight, c.height);
        EXPECT_EQ(gRmState.mapWidth2, c.width);
        EXPECT_EQ(gRmState.mapHeight2, c.height);
        EXPECT_EQ(gRmState.mapScale, 1.0f);
        EXPECT_EQ(clan_CampaignFirst(), c.firstClan);
        EXPECT_EQ(clan_CampaignLast(), c.lastClan);
        EXPECT_EQ(strat_CountLocations(), c.locations);
        EXPECT_EQ(gStrat.currentClan, c.playerClan);
        ASSERT_NE(gStrat.currentLocation, nullptr);
        EXPECT_EQ(gStrat.currentLocation->clan, c.playerClan);
        EXPECT_EQ(gScreenLink.playerClan, 3);  // the set-up record's, also in campaign two

        // What the screens start from: the map first, the view on the
        // player's location, the pixel form from the mode, the music.
        EXPECT_EQ(gPendingScreen, 1);
        EXPECT_EQ(gCalendarRunning, 1);
        EXPECT_EQ(gRmState.resumed, 0);
        EXPECT_EQ(gRmState.mapPanelWidth, 407);
        EXPECT_EQ(gRmState.mapPanelHeight, 406);
        EXPECT_EQ(gMapView.centreX, float(gStrat.currentLocation->mapX));
        EXPECT_EQ(gMapView.centreY, float(gStrat.currentLocation->mapY));
        EXPECT_EQ(gMapView.zoom, 0.54f);
        EXPECT_EQ(gMapView.hoveredTerritory, 255);
        EXPECT_EQ(gPixelFormat, 1);
        EXPECT_EQ(gSndcd.Calls().lastMusic, 1);
        EXPECT_GT(gResidentFrames, 0);
        EXPECT_EQ(gWorkforceMapMode, 2);

        // The state's heap blocks, each of its size.
        ASSERT_TRUE(InHeap(gBackground));
        ASSERT_TRUE(InHeap(gMapImage));
        EXPECT_EQ(gMapImage[c.width * c.height - 1], 0);
        ASSERT_TRUE(InHeap(gClanDataTable));
        for (int i = 0; i < CLAN_DATA_ENTRIES; ++i) EXPECT_TRUE(InHeap(clan_Data(i)));
        ASSERT_TRUE(InHeap(gClanArmies));
        EXPECT_NE(clan_LocationList(c.playerClan), nullptr);
        EXPECT_NE(news_Log, nullptr);
        mKernel.CheckHeap();

        // A new campaign (F8) ends this one first.
        mKernel.SetState(STATE_NEW_CAMPAIGN_2);
        rm_Shutdown();
        EXPECT_EQ(gStrat.currentLocation, nullptr);
        EXPECT_EQ(gBackground, nullptr);
        EXPECT_EQ(gMapImage, nullptr);
        EXPECT_EQ(gClanDataTable, nullptr);
        EXPECT_EQ(gFrameHeaders, nullptr);
        EXPECT_EQ(gScreenLink.mapLayers[0], nullptr);
        mKernel.Reset();
    }
    std::vector<std::string> lines = gDir->TraceLines();
    int campaigns = 0;
    for (size_t i = linesBefore; i < lines.size(); ++i)
        campaigns += lines[i] == "Campaign: 61 locations, 61 clans" || lines[i] == "Campaign: 7 locations, 7 clans";
    EXPECT_EQ(campaigns, 2);
}

// The clans' colours take 204 draws of the strategic generator as the map
// is read, before the start relations draw theirs.
TEST_F(RmState, TheClanColoursDrawTwoHundredAndFourNumbersBeforeTheRelations) {
    constexpr uint32_t kSeed = 4242;
    rm_SetRandomSeed(kSeed);
    Enter(kNoPrevious, STATE_STRATEGIC);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    rm_SetRandomSeed(kSeed);
    for (int clan = 1; clan <= 68; ++clan) {
        const uint32_t r = rm_Random() & 31, g = rm_Random() & 63, b = rm_Random() & 31;
        EXPECT_EQ(mapView_RandomClanColour(clan), uint16_t(r << 11 | g << 5 | b)) << clan;
    }
    auto relations = [] {
        std::vector<float> all;
        for (int i = 1; i <= 61; ++i)
            for (int j = 1; j <= 61; ++j) all.push_back(clan_Get(i)->relation[j - 1]);
        return all;
    };
    const std::vector<float> started = relations();
    // The same draws again: the relations come out as the start made them.
    rm_SetRandomSeed(kSeed);
    for (int i = 0; i < 204; ++i) rm_Random();
    clan_InitRelations();
    EXPECT_EQ(relations(), started);
    // Without the colours' draws they would not.
    rm_SetRandomSeed(kSeed);
    clan_InitRelations();
    EXPECT_NE(relations(), started);
}

TEST_F(RmState, AResumeAfterABattleKeepsEveryPointerAndByteAndRedrawsAll) {
    for (int state : {STATE_STRATEGIC, STATE_NEW_CAMPAIGN_2}) {
        SCOPED_TRACE(state);
        Enter(kNoPrevious, state);
        ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
        const int campaign = gScreenLink.campaign;
        const uint32_t cells = uint32_t(gScreenLink.mapWidth) * uint32_t(gScreenLink.mapHeight);
        // Marks in the blocks the screens fill, to see them come back.
        uint16_t* background = const_cast<uint16_t*>(gBackground);
        for (uint32_t i = 0; i < RM_BACKGROUND_BYTES / 2; ++i) background[i] = uint16_t(i * 7);
        for (uint32_t i = 0; i < cells; ++i) gMapImage[i] = uint16_t(i * 3);
        gSpyModeLocation = gStrat.currentLocation->next;
        const std::vector<const void*> pointers = {
            gStrat.currentLocation, gBackground, gMapImage, gClanDataTable, gClanArmies, gSpyModeLocation,
            news_Log, gClanLocations, gClanTable, gLeaderArray, gScreenLink.mapLayers[0],
            gScreenLink.mapLayers[1], gScreenLink.mapLayers[2], gScreenLink.mapLayers[3],
            gScreenLink.mapLayers[4]};
        const std::vector<uint8_t> territories(gScreenLink.mapLayers[1], gScreenLink.mapLayers[1] + cells);
        const std::string location = gStrat.currentLocation->name;

        // Into a battle: nothing is freed, the kernel keeps the heap image.
        mKernel.SetState(STATE_BATTLE);
        rm_Shutdown();
        EXPECT_EQ(gStrat.currentLocation, pointers[0]);
        mKernel.SwapHeap(0, 1);
        mKernel.SetState(STATE_STRATEGIC);
        mKernel.SwapHeap(1, 0);
        gSndcd.ResetCalls();
        rm_Startup();

        ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
        EXPECT_EQ(gRmState.resumed, 1);
        EXPECT_EQ(gScreenLink.campaign, campaign);
        EXPECT_EQ(uint32_t(gScreenLink.mapWidth) * uint32_t(gScreenLink.mapHeight), cells);
        const std::vector<const void*> after = {
            gStrat.currentLocation, gBackground, gMapImage, gClanDataTable, gClanArmies, gSpyModeLocation,
            news_Log, gClanLocations, gClanTable, gLeaderArray, gScreenLink.mapLayers[0],
            gScreenLink.mapLayers[1], gScreenLink.mapLayers[2], gScreenLink.mapLayers[3],
            gScreenLink.mapLayers[4]};
        EXPECT_EQ(after, pointers);
        bool same = true;
        for (uint32_t i = 0; i < RM_BACKGROUND_BYTES / 2; ++i) same = same && gBackground[i] == uint16_t(i * 7);
        for (uint32_t i = 0; i < cells; ++i) same = same && gMapImage[i] == uint16_t(i * 3);
        EXPECT_TRUE(same);
        EXPECT_EQ(std::vector<uint8_t>(gScreenLink.mapLayers[1], gScreenLink.mapLayers[1] + cells), territories);
        EXPECT_EQ(std::string(gStrat.currentLocation->name), location);
        EXPECT_EQ(gSndcd.Calls().lastMusic, 1);
        mKernel.CheckHeap();

        mKernel.SetState(STATE_FRONTEND);
        rm_Shutdown();
        mKernel.Reset();
        gRmState.resumed = 0;
    }
}

TEST_F(RmState, ABattleWithNoCampaignBehindItReturnsToANewOne) {
    Enter(STATE_BATTLE, STATE_STRATEGIC);
    EXPECT_EQ(mKernel.State(), STATE_STRATEGIC);
    EXPECT_EQ(gRmState.resumed, 0);
    EXPECT_EQ(strat_CountLocations(), 61);
    EXPECT_TRUE(InHeap(gClanDataTable));
}

TEST_F(RmState, ALoadThatFailsGoesToStateTwoAndTheNextStartIsANewCampaign) {
    std::snprintf(gRmState.slotName, sizeof gRmState.slotName, "savedata\\games\\slot1");
    Enter(STATE_STRATEGIC, STATE_LOAD_GAME);
    EXPECT_EQ(mKernel.State(), STATE_FAILED);
    EXPECT_EQ(gStrat.currentLocation, nullptr);
    // The request does not outlive the failure: a start from the front end
    // begins a campaign rather than trying the slot again.
    EXPECT_EQ(gRmState.loadRequested, 0);
    mKernel.SetState(STATE_FRONTEND);
    rm_Shutdown();
    mKernel.Reset();
    Enter(kNoPrevious, STATE_STRATEGIC);
    EXPECT_EQ(mKernel.State(), STATE_STRATEGIC);
    EXPECT_EQ(strat_CountLocations(), 61);
}

TEST_F(RmState, ShellAndSharedKeysRequestTheirStatesFromThePass) {
    const struct {
        const char* what;
        std::vector<int> keys;
        int state;
        const char* page;
    } cases[] = {
        {"nothing", {}, STATE_STRATEGIC, nullptr},
        {"F8: campaign two", {KEY_F8}, STATE_NEW_CAMPAIGN_2, nullptr},
        {"F2: a battle", {KEY_F2}, STATE_BATTLE, nullptr},
        {"Escape: the game options", {KEY_ESCAPE}, STATE_STRATEGIC, "GAME OPTIONS"},
        {"Escape with Backspace: left to the kernel's quit", {KEY_ESCAPE, KEY_BACK}, STATE_STRATEGIC, nullptr},
        {"F10: the save page", {KEY_F10}, STATE_STRATEGIC, "SAVE GAME"},
    };
    Enter(kNoPrevious, STATE_STRATEGIC);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mKernel.SetState(STATE_STRATEGIC);
        event_ResetQueue();
        std::memset(keyState, 0, 256);
        rm_Update();  // every key up: each press below is new
        for (int k : c.keys) keyState[k] = 0x80;
        rm_Update();
        EXPECT_EQ(mKernel.State(), c.state);
        EXPECT_EQ(gEventQueue.count, c.page ? 1 : 0);
        if (c.page && gEventQueue.count) {
            EXPECT_STREQ(gEventPages[0].text, c.page);
        }
    }
    std::memset(keyState, 0, 256);
}

// Page Up and Page Down go round the campaign's clans and keep what the
// clans have won and what they have been named.
TEST_F(RmState, PageUpChangesThePlayersClanWithoutUndoingConquestsOrRenames) {
    Enter(kNoPrevious, STATE_STRATEGIC);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    rm_Update();
    const int first = gStrat.currentClan;
    const int next = rmScreen_NextClan(first, 1);
    // The player's clan takes the territory of the clan after the next,
    // and the next clan is renamed.
    const int won = rmScreen_NextClan(next, 1);
    territory_ChangeOwner(first, won);
    ASSERT_EQ(territory_Get(won)->owner, first);
    std::strcpy(clan_Get(next)->nameText, "Renamed");
    const int territories = clan_TerritoryCount(first);
    std::memset(keyState, 0, 256);
    keyState[KEY_PRIOR] = 0x80;
    rmScreen_GlobalKeys();
    std::memset(keyState, 0, 256);
    EXPECT_EQ(gStrat.currentClan, next);
    EXPECT_EQ(territory_Get(won)->owner, first);
    EXPECT_EQ(clan_TerritoryCount(first), territories);
    EXPECT_STREQ(clan_Get(next)->name, "Renamed");
    EXPECT_EQ(gStrat.currentLocation->clan, next);
    EXPECT_EQ(gPendingScreen, gRmScreen.currentScreen);
    // And back.
    keyState[KEY_NEXT] = 0x80;
    rmScreen_GlobalKeys();
    std::memset(keyState, 0, 256);
    EXPECT_EQ(gStrat.currentClan, first);
    EXPECT_EQ(territory_Get(won)->owner, first);
    EXPECT_EQ(clan_TerritoryCount(first), territories);
}

// Home on a clan screen renames the player's clan; what is typed reaches
// the clan's record frame by frame however the heap moves meanwhile.
TEST_F(RmState, HomeOnAClanScreenRenamesThePlayersClan) {
    Enter(kNoPrevious, STATE_STRATEGIC);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    rm_Update();
    ASSERT_EQ(gRmScreen.currentScreen, SCREEN_CMAP);
    event_ResetQueue();
    const int clan = gStrat.currentClan;
    // Each pass reads the host's keyboard as the kernel does.
    // Home is a waited key: its handler reads until it is let go.
    const auto pass = [](std::initializer_list<int> keys) {
        const uint32_t at = hostHeadless_Pass();
        for (int k = 1; k < 256; ++k) hostHeadless_At(at, {HEADLESS_KEY_UP, k});
        for (int k : keys) hostHeadless_At(at, {HEADLESS_KEY_DOWN, k});
        for (int k : keys)
            if (k == KEY_HOME) hostHeadless_Step(at, {HEADLESS_KEY_UP, k});
        host_BeginPass();
        gInput.ReadKeyboard(keyState);
        rm_Update();
    };
    const auto press = [&](std::initializer_list<int> keys) {
        pass(keys);
        pass({});
    };
    press({KEY_HOME});
    ASSERT_EQ(gTextEntryActive, 1);
    EXPECT_STREQ(clan_Get(clan)->name, "");
    for (int k : {KEY_M, KEY_A, KEY_C}) press({k});
    press({KEY_LSHIFT, KEY_B});
    EXPECT_STREQ(clan_Get(clan)->name, "macB");
    press({KEY_RETURN});
    EXPECT_EQ(gTextEntryActive, 0);
    EXPECT_STREQ(clan_Get(clan)->name, "macB");
    // Page Up and back keeps the new name.
    press({KEY_PRIOR});
    press({KEY_NEXT});
    EXPECT_EQ(gStrat.currentClan, clan);
    EXPECT_STREQ(clan_Get(clan)->name, "macB");
}

TEST_F(RmState, TheModeDecidesOnlyAnUndecidedPixelFormAndTheCursorCountsToItsSide) {
    // The test modes are all 565: only an undecided form follows them.
    for (auto [before, after] : {std::pair{2, 1}, {0, 0}, {1, 1}}) {
        gPixelFormat = uint8_t(before);
        rm_SetDisplayMode();
        EXPECT_EQ(gPixelFormat, after) << before;
        EXPECT_EQ(gModeTable[gModeIndex].width, 800u);
    }
    // Shown and hidden however deep the count had gone.  The count is the
    // process's: the tests before this one left it where they left it.
    while (host_CursorCount() != 0) host_ShowCursor(host_CursorCount() < 0);
    for (int i = 0; i < 3; ++i) host_ShowCursor(true);
    rm_HideSystemCursor();
    EXPECT_EQ(host_CursorCount(), -1);
    for (int i = 0; i < 3; ++i) host_ShowCursor(false);
    rm_ShowSystemCursor();
    EXPECT_EQ(host_CursorCount(), 0);
}

// The kernel loop: the front end asks for a load, the load fails, the
// failed state leads back to the front end, which then quits.
int gFrontEndEntries = 0;
void FrontEndStartup() { ++gFrontEndEntries; }
void FrontEndUpdate() { gKernel->SetState(gFrontEndEntries == 1 ? STATE_LOAD_GAME : STATE_QUIT); }
void IntroStartup() { gKernel->SetState(STATE_FRONTEND); }

TEST_F(RmState, TheKernelLoopTakesAFailedLoadThroughStateTwoToTheFrontEnd) {
    gFrontEndEntries = 0;
    KernelProgram program;
    program.intro = {IntroStartup, nullptr, nullptr};
    program.frontEnd = {FrontEndStartup, FrontEndUpdate, nullptr};
    program.strategic = {rm_Startup, rm_Update, rm_Shutdown};
    mKernel.Run(program);
    EXPECT_EQ(gFrontEndEntries, 2);
    std::vector<std::string> states;
    for (const std::string& line : gDir->TraceLines())
        if (line.find("Resource management") != std::string::npos || line.find("no game state") != std::string::npos)
            states.push_back(line.substr(line.find_first_not_of('\t')));
    ASSERT_GE(states.size(), 4u);
    const std::vector<std::string> tail(states.end() - 4, states.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Leave:  Kernel: Resource management startup - FAILED",
                                              "Enter:  Kernel: Resource management shutdown",
                                              "Leave:  Kernel: Resource management shutdown",
                                              "Kernel: no game state 2, going to state 4"}));
}

// Names at their fields' widths in the game's own fonts, on 14th July at
// 10:05 (a two-figure hour and a long date): each is whole where its field
// has room for it and cut with an apostrophe, to fit, only where it has not;
// the armies table's cells never meet and stay inside the row.
TEST_F(RmState, NamesAreCutOnlyWhereTheirFieldHasNoRoomForThem) {
    Enter(kNoPrevious, STATE_STRATEGIC);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    gPendingScreen = 4;
    rm_Update();
    gCalendar.dayOfYear = 194.0f + (10 * 60 + 5.5f) / 1440;
    calendar_UpdateDate();
    loc_eco* home = gStrat.currentLocation;
    army* a = home->armyRing;
    ASSERT_NE(a, nullptr);
    const int statusWidth = gSurfaces[gPanels[PANEL_STATUS_BAR].index].width;
    const std::string longName(CLAN_NAME_SIZE - 1, 'W');
    const auto cutToFit = [](const std::string& whole, const char* drawn, int font, int room) {
        const std::string d = drawn;
        EXPECT_NE(d, whole);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.back(), '\'');
        EXPECT_EQ(whole.rfind(d.substr(0, d.size() - 1), 0), 0u);
        EXPECT_LE(draw2d_TextWidth(drawn, int16_t(font)), room);
    };
    // Each name at each of its fields, whole or cut.  A clan of fourteen
    // letters is whole on the status line beside MacLeod's figures; one as
    // long as the record holds is cut.  In the armies table "1st Northumberland Guard"
    // (155 pixels) and a home of fourteen letters (91) are whole where the
    // men and their neighbours' words leave room, but the bound-for column,
    // centred 30 pixels from the row's end, holds 72 at the most.  The
    // military panel's name keeps to its 132 pixels (the upkeep stands 135
    // on), where no "1st ... Guard" of fourteen letters fits.
    enum { kStatusLine, kTableName, kTableHome, kTableBound, kPanel, kFields };
    const struct {
        const char* name;
        bool whole[kFields];
    } cases[] = {{"MacLeod", {true, true, true, true, true}},
                 {"Northumberland", {true, true, true, false, false}},
                 {"", {false, false, false, false, false}}};
    for (const auto& c : cases) {
        const std::string name = c.name[0] ? c.name : longName;
        SCOPED_TRACE(name);
        // The clan screens' status line.
        clan_record* clan = clan_Get(gStrat.currentClan);
        std::snprintf(clan->nameText, sizeof clan->nameText, "%s", name.c_str());
        clan->name = clan->nameText;
        const rmScreen_ClanStatusLine line = rmScreen_ClanStatusLayout(gStrat.currentClan, statusWidth);
        EXPECT_LE(line.width, line.room);
        if (c.whole[kStatusLine]) EXPECT_EQ(std::string(line.name), name);
        else cutToFit(name, line.name, 9, line.room);
        // The armies table's row: the army's name, its home's and the place
        // it is bound for (its home).
        std::snprintf(home->name, sizeof home->name, "%s", name.c_str());
        char whole[128];
        army_DisplayName(a, 0, 0, whole, int(sizeof whole));
        rmScreen_ArmyRow row;
        rmScreen_ArmiesRowTexts(a, &row);
        const struct {
            int field, cell;
            const std::string whole;
            int room;
        } cells[] = {{kTableName, 0, whole, 170}, {kTableHome, 4, name, 140}, {kTableBound, 7, name, 72}};
        for (const auto& cell : cells) {
            SCOPED_TRACE(cell.cell);
            if (c.whole[cell.field]) EXPECT_EQ(std::string(row.text[cell.cell]), cell.whole);
            else cutToFit(cell.whole, row.text[cell.cell], 0, cell.room);
        }
        // The cells stand more than a space apart (8 dark columns, 14 here)
        // and inside the row, each within a letter of its column's centre.
        static const int kCentres[RM_ARMY_ROW_CELLS] = {67, 237, 292, 370, 460, 540, 609, 687};
        EXPECT_EQ(row.x[0], 67);
        int32_t right = row.x[0] + draw2d_TextWidth(row.text[0], 0);
        for (int i = 1; i < RM_ARMY_ROW_CELLS; ++i) {
            const int32_t w = draw2d_TextWidth(row.text[i], 0);
            EXPECT_GE(row.x[i] - w / 2, right + 12) << "cell " << i;
            EXPECT_LE(std::abs(row.x[i] - kCentres[i]), 6) << "cell " << i;
            right = row.x[i] + w - w / 2;
        }
        EXPECT_LE(right, 717);
        // The military screen's army panel: its 132 pixels.
        char panel[128];
        army_DisplayName(a, 0, RM_MILITARY_NAME_WIDTH, panel, int(sizeof panel));
        if (c.whole[kPanel]) EXPECT_STREQ(panel, whole);
        else cutToFit(whole, panel, 0, RM_MILITARY_NAME_WIDTH);
    }
}

// Long names and large amounts in the game's own fonts: the leaders list's
// name, home and rating, and every field of the clan screens' status line,
// stand more than a letter apart, and the line ends more than a letter
// before the time on every day of the year, in one form all year.
TEST_F(RmState, NoTwoFieldsOfTheLeadersListOrTheStatusLineTouch) {
    Enter(kNoPrevious, STATE_STRATEGIC);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    gPendingScreen = 3;
    rm_Update();
    loc_eco* home = gStrat.currentLocation;
    leaders_type* l = leader_Get(7);
    ASSERT_NE(l, nullptr);
    const leaders_type kept = *l;
    char oldName[sizeof home->name];
    std::memcpy(oldName, home->name, sizeof oldName);
    const int32_t letter0 = draw2d_TextWidth("n", 0), letter9 = draw2d_TextWidth("n", 9);
    const struct {
        int16_t forename, surname;
        const char* home;
        int16_t worth;
    } rows[] = {{516, 585, "Northumberland", 31},     // W. Montgomery
                {516, 544, "Northumberland", 999},    // W. of the Isles
                {516, 533, "Skye", 7},                // W. the Younger
                {516, 585, "WWWWWWWWWWWWWWWWWWWW", 1000}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.home);
        l->forename = r.forename;
        l->surname = r.surname;
        l->worth = r.worth;
        l->home = home;
        std::snprintf(home->name, sizeof home->name, "%s", r.home);
        rmScreen_LeaderRow row;
        rmScreen_LeaderRowTexts(*l, &row);
        EXPECT_EQ(row.x[0], 16);
        int32_t right = row.x[0] + draw2d_TextWidth(row.text[0], 0);
        for (int i = 1; i < RM_LEADER_ROW_CELLS; ++i) {
            const int32_t w = draw2d_TextWidth(row.text[i], 0);
            EXPECT_GT(row.x[i] - w / 2, right + letter0) << "cell " << i;
            right = row.x[i] + w - w / 2;
        }
        // Clear of the first stat icon, eight pixels left of 235.
        EXPECT_LT(right + letter0, 227);
    }
    // The first row whole: there is room for "W. Montgomery", his home
    // "Northumberland" and the rating before the first stat icon.
    l->forename = 516;
    l->surname = 585;
    l->worth = 31;
    rmScreen_LeaderRow row;
    std::snprintf(home->name, sizeof home->name, "Northumberland");
    rmScreen_LeaderRowTexts(*l, &row);
    EXPECT_STREQ(row.text[0], "W. Montgomery");
    EXPECT_STREQ(row.text[1], "Northumberland");
    EXPECT_STREQ(row.text[2], "31");
    *l = kept;
    std::memcpy(home->name, oldName, sizeof oldName);

    const int statusWidth = gSurfaces[gPanels[PANEL_STATUS_BAR].index].width;
    clan_record* clan = clan_Get(gStrat.currentClan);
    const clan_record keptClan = *clan;
    const struct {
        const char* name;
        int32_t locations, people, money, leaders;
    } lines[] = {{"Percy", 1, 696, 2106, 1},
                 {"MacNaughton", 12, 45678, 123456, 14},
                 {"MacLeod", 1, 265, 807, 0}};
    for (const auto& c : lines) {
        SCOPED_TRACE(c.name);
        std::snprintf(clan->nameText, sizeof clan->nameText, "%s", c.name);
        clan->name = clan->nameText;
        clan->locationCount = c.locations;
        clan->population = c.people;
        clan->money = c.money;
        clan->leaderCount = c.leaders;
        std::string form;
        // The days of the year with the narrowest and the widest time and
        // date: one form, and clear of the time on each.
        for (const float day : {4.0f + 540 / 1440.0f, 194.0f + 605 / 1440.0f, 255.0f + 1439 / 1440.0f}) {
            gCalendar.dayOfYear = day;
            calendar_UpdateDate();
            const rmScreen_ClanStatusLine line = rmScreen_ClanStatusLayout(gStrat.currentClan, statusWidth);
            const std::string now = std::string(line.prefix) + line.name;
            if (form.empty()) form = now;
            EXPECT_EQ(now, form) << day;
            EXPECT_GE(line.gap, letter9);
            EXPECT_LE(line.width + letter9, calendar_DrawnLeft(statusWidth)) << day;
        }
        // At the Part's gaps where the words leave room: Percy's line whole.
        if (std::string(c.name) != "MacNaughton") EXPECT_EQ(form, std::string("Clan ") + c.name);
    }
    *clan = keptClan;
}

}  // namespace
