// Saving and loading campaigns on the data builder's data: a saved game
// comes back unchanged in an emptied kernel, as in a new process; loading
// takes back the blocks the image restored; damaged, foreign and mismatched
// slots are refused, before the game is left or at the load; a failed save
// is reported and keeps the old pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "gfx2d/spritebank.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/rle.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/host.h"
#include "platform/host/keys.h"
#include "gfx2d/surface.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/clan_data.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"

namespace {

class RmSave : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        boot_RegisterAll();
        BuildDefaultData();
    }
    void SetUp() override {
        ASSERT_TRUE(gBuilt);
        std::filesystem::remove_all(gDir->HostPath("savedata"));
        gPixelFormat = 2;
        display_StartHeadless(800, 600);
        dad_Init();
        dad_OpenArchive();
        ai_LoadModelTypes();
        NewProcess();
    }
    void TearDown() override {
        EndCampaign(STATE_FRONTEND);
        mKernel.ResetStates();
        NewProcess();
        dad_CloseArchive();
        gDisplay.Destroy();
        gPixelFormat = 2;
    }

    // Everything outside the heap as a process starts it, up to its
    // building types.
    void NewProcess() {
        mKernel.ResetStates();
        mKernel.Reset();
        screenLink_Reset();
        strat_ResetState();
        calendar_ResetModule();
        gRmState = {};
        std::memset(keyState, 0, 256);
        event_ResetQueue();
        boot_CopyStrategicTypes();
    }
    void Enter(int previous, int state) {
        mKernel.SetState(previous);
        mKernel.SetState(state);
        rm_Startup();
    }
    void EndCampaign(int next) {
        mKernel.SetState(next);
        rm_Shutdown();
        mKernel.Reset();
    }
    // The load page's way: the campaign ends, the kernel empties the heap,
    // the state starts again with the slot's name.
    void Load(int slot) {
        EndCampaign(STATE_LOAD_GAME);
        rm_SlotStem(slot, gRmState.slotName);
        Enter(STATE_STRATEGIC, STATE_LOAD_GAME);
    }
    static std::string SlotPath(int slot, const char* extension) {
        return gDir->HostPath(("savedata\\games\\slot" + std::to_string(slot) + extension).c_str());
    }
    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::vector<uint8_t> bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
            std::fclose(f);
        }
        return bytes;
    }
    static void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    static std::vector<uint8_t> Expand(const std::vector<uint8_t>& form) {
        uint32_t size = 0;
        if (!rle_ReadHeader(form.data(), uint32_t(form.size()), &size)) return {};
        std::vector<uint8_t> out(size);
        if (rle_ExpandBuffer(out.data(), size, form.data(), uint32_t(form.size())) < 0) return {};
        return out;
    }
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
        std::vector<uint8_t> out(size_t(rle_WorstCaseSize(data.size())));
        out.resize(rle_CompressBuffer(out.data(), data.data(), uint32_t(data.size())));
        return out;
    }
    // A slot file sealed again over the image, after a change of its fields.
    static std::vector<uint8_t> Resealed(const std::vector<uint8_t>& dta, const std::vector<uint8_t>& hp,
                                         const std::function<void(rm_SlotRecord&)>& change) {
        rm_SlotRecord record{};
        EXPECT_TRUE(rm_DecodeSlotRecord(dta.data(), dta.size(), &record, nullptr));
        change(record);
        rm_SealSlotRecord(&record, hp.data(), hp.size());
        std::vector<uint8_t> out(RM_SLOT_FILE_SIZE);
        rm_EncodeSlotRecord(record, out.data());
        return out;
    }

    // The campaign's state, field by field, as text lines.
    static std::vector<std::string> Snapshot() {
        std::vector<std::string> lines;
        char line[512];
        auto add = [&] { lines.emplace_back(line); };
        std::snprintf(line, sizeof line, "calendar %u %a %u %u %u %u %u %u %u %a", gCalendar.gameSeconds,
                      double(gCalendar.dayOfYear), gCalendar.year, gCalendar.month, gCalendar.dayOfMonth,
                      gCalendar.hour, gCalendar.minute, gCalendar.second, gCalendar.weekday,
                      double(gCalendar.clockSpeed));
        add();
        std::snprintf(line, sizeof line, "game %d %d %d %d %d %a %a %a %d %d %d %d %d", gScreenLink.campaign,
                      gScreenLink.mapWidth, gScreenLink.mapHeight, gStrat.currentClan, gStrat.locationCount,
                      double(gStrat.marketDrift), double(gStrat.marketPrices[0]), double(gStrat.marketPrices[1]),
                      eco_ForecastHorizon(), gStrat.graphHorizon, clan_TurnCursor(), clan_MinorCursor(), gRmState.clanChosen);
        add();
        const loc_eco* start = gStrat.currentLocation;
        const loc_eco* l = start;
        if (!l) return lines;
        do {
            std::snprintf(line, sizeof line, "location %d %s %d %d %d %d %a %a %a %a %d %d %d", l->serial, l->name,
                          l->clan, l->territory, l->mapX, l->mapY, double(l->population), double(l->money),
                          double(l->morale), double(l->health), l->leaderCount, l->updatePeriod,
                          l->updateCountdown);
            add();
            l = l->next;
        } while (l != start);
        for (int c = 1; c <= CLAN_LAST; ++c) {
            const clan_record* r = clan_Get(c);
            if (!r) continue;
            std::string relations;
            for (int j = 0; j < CLAN_LAST; ++j) relations += std::to_string(r->relation[j]) + " ";
            std::snprintf(line, sizeof line, "clan %d %s %d ", c, r->name, r->locationCount);
            lines.push_back(line + relations);
        }
        const uint64_t cells = uint64_t(gScreenLink.mapWidth) * uint64_t(gScreenLink.mapHeight);
        for (int k = 0; k < MAP_LAYER_COUNT; ++k) {
            uint64_t sum = 0;
            for (uint64_t i = 0; i < cells; ++i) sum = sum * 31 + gScreenLink.mapLayers[k][i];
            std::snprintf(line, sizeof line, "layer %d %llu", k + 1, static_cast<unsigned long long>(sum));
            add();
        }
        return lines;
    }

    // A campaign a little way from its start, in the fields the slot file
    // and the image carry.
    void StartChangedCampaign() {
        Enter(STATE_NONE, STATE_STRATEGIC);
        ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
        gCalendar.gameSeconds = 0x12345u;  // low byte 0x45, the rest only in the image
        gCalendar.clockSpeed = 35.0f;
        gCalendar.dayOfYear = 201.5f;
        calendar_UpdateDate();
        eco_SetForecastHorizon(45);
        gStrat.currentLocation->population += 17.0f;
        gStrat.currentLocation->next->money = 1234.5f;
        gStrat.marketDrift = 3.25f;
    }

    HeadlessHostScope mHost;
    CKernel& mKernel = kernel_Create();
};

TEST_F(RmSave, ASavedCampaignLoadsUnchangedInANewProcessOnTheMapWithNoPage) {
    StartChangedCampaign();
    const std::vector<std::string> before = Snapshot();
    EXPECT_FALSE(std::filesystem::exists(gDir->HostPath("savedata")));  // made by the save
    ASSERT_EQ(rm_SaveSlotChosen(3, const_cast<char*>("Slot D, Clan Test. 21st July. 1280")), 1);
    EXPECT_EQ(gEventQueue.count, 0);  // no notice: the save went well
    EXPECT_EQ(Bytes(SlotPath(3, ".dta")).size(), size_t(RM_SLOT_FILE_SIZE));
    EXPECT_FALSE(std::filesystem::exists(SlotPath(3, ".hp.new")));
    EXPECT_FALSE(std::filesystem::exists(SlotPath(3, ".dta.new")));
    event_ReadSaveSlots();
    EXPECT_STREQ(event_SaveSlotDescription(3), "Slot D, Clan Test. 21st July. 1280");
    gPagesShowing = 1;
    gRmScreen.currentScreen = 5;

    EndCampaign(STATE_FRONTEND);
    NewProcess();
    Load(3);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    EXPECT_EQ(gRmState.loadRequested, 0);
    const std::vector<std::string> after = Snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(gPendingScreen, 1);
    EXPECT_EQ(gPagesShowing, 0);
    EXPECT_EQ(gRmState.mapPanelWidth, 407);
    EXPECT_EQ(gCalendar.newDay, 0);
    EXPECT_GT(gResidentFrames, 0);
    EXPECT_FALSE(std::filesystem::exists(gDir->HostPath("tempfile")));
    mKernel.CheckHeap();
}

// The player's caravans as the map draws them: each view centred on one
// caravan's cell at zoom 1, the caravans' layer alone over a cleared map
// surface, every lit pixel listed; and where each caravan stands on its
// route.
struct CaravanDrawing {
    std::vector<std::string> pixels;
    std::vector<std::string> places;
};
CaravanDrawing DrawCaravans() {
    CaravanDrawing d;
    surface_type* s = mapView_Surface();
    if (!s) return d;
    caravan* c = gCaravans.head;
    for (int n = 0; c && n < gCaravans.count; ++n, c = c->next) {
        char line[96];
        std::snprintf(line, sizeof line, "%s to %s at point %d of %d", c->home->name, c->destination->name,
                      c->progress, c->route ? c->route->count : -1);
        d.places.emplace_back(line);
        gMapView.centreX = int16_t(c->x);
        gMapView.centreY = int16_t(c->y);
        gMapView.zoom = 1.0f;
        gMapView.caravans = 1;
        for (int y = 0; y < s->height; ++y) std::memset(s->pixels + size_t(y) * size_t(s->pitch), 0, size_t(s->width) * 2);
        mapView_DrawCaravans();
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) {
                uint16_t v = 0;
                std::memcpy(&v, s->pixels + size_t(y) * size_t(s->pitch) + size_t(x) * 2, 2);
                if (!v) continue;
                std::snprintf(line, sizeof line, "caravan %d pixel %d %d %04x", n, x, y, v);
                d.pixels.emplace_back(line);
            }
    }
    return d;
}

// Two caravans half way along their roads, saved and loaded in a new
// process: the map draws both where they were, with their routes, and the
// days move them on from there.
TEST_F(RmSave, CaravansOnTheRoadComeBackOnTheMapWithTheirRoutesAndTravelOn) {
    StartChangedCampaign();
    rm_Update();
    rm_Update();
    loc_eco* home = gStrat.currentLocation;
    caravan_Lines lines = {};
    lines.goods[0] = 0;
    lines.amounts[0] = 5;
    int sent = 0;
    for (loc_eco* to = home->next; to != home && sent < 2; to = to->next) {
        caravan* c = caravan_Send(home, to, lines, 3.0f, 1);
        if (!c || !c->route || c->route->count < 20) {
            if (c) caravan_Delete(c);
            continue;
        }
        // On the road, on land the player's clan knows, or the map would
        // rightly leave it out.
        c->progress = c->route->count / 2;
        while (c->progress > 10 &&
               !mapView_CellShown(c->route->points[c->progress].x, c->route->points[c->progress].y))
            --c->progress;
        c->x = float(c->route->points[c->progress].x);
        c->y = float(c->route->points[c->progress].y);
        ++sent;
    }
    ASSERT_EQ(sent, 2);
    ASSERT_EQ(gCaravans.count, 2);
    const CaravanDrawing before = DrawCaravans();
    ASSERT_EQ(before.places.size(), 2u);
    // A marker in the middle of its view and a route's dots around it.
    surface_type* map = mapView_Surface();
    ASSERT_NE(map, nullptr);
    for (int n = 0; n < 2; ++n) {
        const std::string prefix = "caravan " + std::to_string(n) + " ";
        const std::string middle = prefix + "pixel " + std::to_string(map->width / 2) + " " + std::to_string(map->height / 2);
        EXPECT_GT(std::count_if(before.pixels.begin(), before.pixels.end(),
                                [&](const std::string& p) { return p.rfind(prefix, 0) == 0; }),
                  40)
            << n;
        EXPECT_EQ(std::count_if(before.pixels.begin(), before.pixels.end(),
                                [&](const std::string& p) { return p.rfind(middle, 0) == 0; }),
                  1)
            << n;
    }
    ASSERT_EQ(rm_SaveSlotChosen(4, const_cast<char*>("caravans")), 1);

    EndCampaign(STATE_FRONTEND);
    NewProcess();
    Load(4);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    ASSERT_EQ(gCaravans.count, 2);
    rm_Update();
    rm_Update();
    const CaravanDrawing after = DrawCaravans();
    EXPECT_EQ(after.places, before.places);
    EXPECT_EQ(after.pixels, before.pixels);

    // A day later each has gone on along its road.
    std::vector<int32_t> progress;
    caravan* c = gCaravans.head;
    for (int n = 0; n < gCaravans.count; ++n, c = c->next) progress.push_back(c->progress);
    caravan_DailyPass();
    c = gCaravans.head;
    for (int n = 0; n < 2; ++n, c = c->next) EXPECT_GT(c->progress, progress[size_t(n)]) << n;
    mKernel.CheckHeap();
}

TEST_F(RmSave, SavingRightAfterALoadWritesTheSameImageAndChainedLoadsKeepTheUsedSize) {
    StartChangedCampaign();
    ASSERT_EQ(rm_SaveSlotChosen(1, const_cast<char*>("first")), 1);
    const std::vector<uint8_t> first = Expand(Bytes(SlotPath(1, ".hp")));
    ASSERT_FALSE(first.empty());

    // The load alone, as the state's start runs it, then a save at once.
    EndCampaign(STATE_LOAD_GAME);
    NewProcess();
    mKernel.SetState(STATE_STRATEGIC);
    gRmState.loadRequested = 1;
    char stem[RM_SLOT_DESCRIPTION_SIZE];
    rm_SlotStem(1, stem);
    ASSERT_EQ(rm_LoadGame(stem), 1) << rm_SaveFailure();
    gRmState.loadRequested = 0;
    ASSERT_EQ(rm_SaveSlotChosen(2, const_cast<char*>("second")), 1);
    EXPECT_TRUE(Expand(Bytes(SlotPath(2, ".hp"))) == first);

    // Every load takes back the pools, background, texts and wall texture
    // of the image: four rounds leave the heap's used size as it was.
    std::vector<uint32_t> used;
    for (int round = 0; round < 4; ++round) {
        Load(2);
        ASSERT_EQ(mKernel.State(), STATE_STRATEGIC) << round;
        used.push_back(mKernel.TotalUsed());
        ASSERT_EQ(rm_SaveSlotChosen(2, const_cast<char*>("again")), 1);
    }
    EXPECT_EQ(used, std::vector<uint32_t>(4, used[0]));
}

TEST_F(RmSave, DamagedForeignAndMismatchedSlotsAreRefusedWhileTheGameGoesOn) {
    StartChangedCampaign();
    ASSERT_EQ(rm_SaveSlotChosen(1, const_cast<char*>("one")), 1);
    gCalendar.dayOfYear = 250.0f;
    gStrat.currentLocation->population += 1.0f;
    ASSERT_EQ(rm_SaveSlotChosen(4, const_cast<char*>("four")), 1);
    const std::vector<uint8_t> dta = Bytes(SlotPath(1, ".dta")), hp = Bytes(SlotPath(1, ".hp"));
    std::vector<uint8_t> foreignImage = Expand(hp);
    ASSERT_GT(foreignImage.size(), 40u);
    foreignImage[8] ^= 0x7F;  // the format version
    const std::vector<uint8_t> foreignHp = Compress(foreignImage);

    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&, std::vector<uint8_t>&)> damage;
        const char* reason;
        // Listed as damaged: a slot file the load refuses, or an image cut
        // short or missing (the list reads no image whole); the others are
        // listed by their description and refused at the pick.
        bool listedDamaged;
        bool folder = false;  // a folder in place of the slot file
    } cases[] = {
        {"no heap image", [](auto&, auto& h) { h.clear(); }, "heap image cannot be read", true},
        {"a heap image cut short", [](auto&, auto& h) { h.resize(h.size() / 2); }, "its heap image is cut short", true},
        {"a heap image cut within its header", [](auto&, auto& h) { h.resize(5); }, "its heap image is cut short",
         true},
        {"a heap image whose last token is cut, its length told whole",
         [](auto&, auto& h) {
             h.push_back(kRleEscape);
             for (int i = 0; i < 4; ++i) h[size_t(i)] = uint8_t(h.size() >> (8 * i));
         },
         "its heap image is damaged", false},
        {"a folder in place of the slot file", [](auto&, auto&) {}, "its slot file cannot be read", true, true},
        // In the image itself, its compressed form still sound: flipped in
        // the compressed bytes, it may land on a token and damage the form.
        {"a flipped bit in the image",
         [](auto&, auto& h) {
             std::vector<uint8_t> image = Expand(h);
             image[image.size() / 2] ^= 0x10;
             h = Compress(image);
         },
         "do not belong together", false},
        {"a flipped bit in a field", [](auto& d, auto&) { d[121] ^= 0x01; }, "do not belong together", false},
        {"a field out of range", [](auto& d, auto&) { d[150] = 12; }, "date", true},
        {"a slot file cut short", [](auto& d, auto&) { d.pop_back(); }, "cut short", true},
        {"another slot's image", [&](auto&, auto& h) { h = Bytes(SlotPath(4, ".hp")); }, "do not belong together",
         false},
        {"an image of another build",
         [&](auto& d, auto& h) {
             h = foreignHp;
             d = Resealed(d, h, [](rm_SlotRecord&) {});
         },
         "another build", false},
    };
    const int locations = gStrat.locationCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> d = dta, h = hp;
        c.damage(d, h);
        std::filesystem::remove_all(SlotPath(2, ".dta"));
        if (c.folder) std::filesystem::create_directory(SlotPath(2, ".dta"));
        else Put(SlotPath(2, ".dta"), d);
        if (h.empty()) std::filesystem::remove(SlotPath(2, ".hp"));
        else Put(SlotPath(2, ".hp"), h);
        event_ResetQueue();
        mKernel.SetState(STATE_STRATEGIC);
        EXPECT_EQ(rm_LoadSlotChosen(2, nullptr), 1);
        EXPECT_EQ(mKernel.State(), STATE_STRATEGIC);
        ASSERT_EQ(gEventQueue.count, 1);
        const std::string notice = gEventPages[0].text;
        EXPECT_EQ(notice.rfind("Slot C cannot be loaded: ", 0), 0u) << notice;
        EXPECT_NE(notice.find(c.reason), std::string::npos) << notice;
        // The slot stays listed, by its description or as damaged with the
        // reason the pick gave; the campaign is untouched.
        event_ReadSaveSlots();
        EXPECT_EQ(event_SaveSlotEmpty(2), 0);
        const std::string listed = event_SaveSlotDescription(2);
        if (c.listedDamaged) {
            EXPECT_EQ(listed.rfind("Slot C is damaged: ", 0), 0u) << listed;
            EXPECT_NE(listed.find(c.reason), std::string::npos) << listed;
        } else {
            EXPECT_EQ(listed, "one");
        }
        EXPECT_EQ(gStrat.locationCount, locations);
        mKernel.CheckHeap();
    }
}

TEST_F(RmSave, ALoadThatStillFailsEndsWithoutAGameAndAWarningNamingSlotAndReason) {
    StartChangedCampaign();
    ASSERT_EQ(rm_SaveSlotChosen(1, const_cast<char*>("one")), 1);
    const std::vector<uint8_t> dta = Bytes(SlotPath(1, ".dta")), hp = Bytes(SlotPath(1, ".hp"));
    // Compressed forms whose tokens do not end where the image does, sealed
    // with the slot file as a save would: the load expands the form as it
    // reads the image and must find it out there.
    auto setU32 = [](std::vector<uint8_t>& form, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) form[at + i] = uint8_t(v >> (8 * i));
    };
    std::vector<uint8_t> longer = hp;
    longer.insert(longer.end(), {kRleEscape, 5, 0});
    setU32(longer, 0, uint32_t(longer.size()));
    setU32(longer, 4, uint32_t(Expand(hp).size() + 5));
    std::vector<uint8_t> overrun = hp;
    overrun.insert(overrun.end(), {kRleEscape, 5, 0});
    setU32(overrun, 0, uint32_t(overrun.size()));
    const struct {
        const char* what;
        std::vector<uint8_t> dta;
        const char* reason;
        std::vector<uint8_t> hp = {};  // the saved one when empty
    } cases[] = {
        // Changed after the check: the load checks again.
        {"another slot file", Resealed(dta, hp, [](rm_SlotRecord& r) { r.dayOfYear += 1.0f; }) , nullptr},
        {"a slot file with a location fewer than the ring",
         Resealed(dta, hp, [](rm_SlotRecord& r) { --r.locationCount; }), "location ring"},
        {"a slot file with other routes", Resealed(dta, hp, [](rm_SlotRecord& r) { ++r.activeRoutes; }), "route"},
        {"a slot file with another game time", Resealed(dta, hp, [](rm_SlotRecord& r) { ++r.gameSecondsLow; }),
         "game time"},
        {"a form with bytes beyond its image", Resealed(dta, longer, [](rm_SlotRecord&) {}), "heap image is damaged",
         longer},
        {"a form with more bytes than it declares", Resealed(dta, overrun, [](rm_SlotRecord&) {}),
         "heap image is damaged", overrun},
    };
    int failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(SlotPath(5, ".hp"), c.hp.empty() ? hp : c.hp);
        Put(SlotPath(5, ".dta"), c.dta);
        if (!c.reason) {
            // A sound pair loads; the next case starts from it.
            Load(5);
            ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
            continue;
        }
        Load(5);
        ++failures;
        EXPECT_EQ(mKernel.State(), STATE_FAILED);
        EXPECT_EQ(gRmState.loadRequested, 0);
        EXPECT_EQ(gStrat.currentLocation, nullptr);
        EXPECT_EQ(gFrameHeaders, nullptr);
        EXPECT_NE(std::string(rm_SaveFailure()).find(c.reason), std::string::npos) << rm_SaveFailure();
        EXPECT_FALSE(std::filesystem::exists(gDir->HostPath("tempfile")));
        // The end of the state has nothing to free twice; the next start
        // is a new campaign.
        EndCampaign(STATE_FRONTEND);
        Enter(STATE_NONE, STATE_STRATEGIC);
        ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    }
    int warnings = 0;
    for (const std::string& line : gDir->TraceLines())
        warnings += line.find("Load \"savedata\\games\\slot5\": ") != std::string::npos;
    EXPECT_EQ(warnings, failures);
}

TEST_F(RmSave, AFailedSaveIsReportedAndTheOldPairStays) {
    StartChangedCampaign();
    ASSERT_EQ(rm_SaveSlotChosen(3, const_cast<char*>("kept")), 1);
    const std::vector<uint8_t> dta = Bytes(SlotPath(3, ".dta")), hp = Bytes(SlotPath(3, ".hp"));
    // A folder where the new image would be written: nothing can go there.
    std::filesystem::create_directories(SlotPath(3, ".hp.new"));
    gCalendar.dayOfYear = 260.0f;
    event_ResetQueue();
    EXPECT_EQ(rm_SaveSlotChosen(3, const_cast<char*>("lost")), 1);
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_EQ(std::string(gEventPages[0].text), "Slot D was not saved: its heap image cannot be written.");
    EXPECT_EQ(Bytes(SlotPath(3, ".dta")), dta);
    EXPECT_EQ(Bytes(SlotPath(3, ".hp")), hp);
    EXPECT_FALSE(std::filesystem::exists(SlotPath(3, ".dta.new")));
    bool traced = false;
    for (const std::string& line : gDir->TraceLines())
        traced = traced || line.find("Save \"savedata\\games\\slot3\": its heap image cannot be written") != std::string::npos;
    EXPECT_TRUE(traced);
    std::filesystem::remove_all(SlotPath(3, ".hp.new"));
}

// The file layer's renames counted: from the failing one on, a rename fails
// once (the save rolls back what it can) or every time (the process was
// killed there: nothing after it happens).
int gRenames = 0, gFailAt = 0;
bool gKilled = false;
bool CountedRename(const char* from, const char* to) {
    ++gRenames;
    if (gRenames == gFailAt || (gKilled && gRenames > gFailAt)) return false;
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

// A save that fails or is killed at any of its renames leaves the slot
// loading the old save whole, listed under its old description; the next
// save into it goes through and loads.
// A folder in place of a slot's file: an empty one gives way to the save,
// which then loads; one that holds anything is left as it is and the save
// is refused with the reason.
TEST_F(RmSave, ASaveTakesThePlaceOfAnEmptyFolderStandingForASlotFile) {
    StartChangedCampaign();
    for (const char* extension : {".dta", ".hp"}) {
        SCOPED_TRACE(extension);
        std::filesystem::remove_all(gDir->HostPath("savedata"));
        std::filesystem::create_directories(SlotPath(6, extension));
        std::filesystem::create_directories(SlotPath(6, extension) + "/inside");
        event_ResetQueue();
        EXPECT_EQ(rm_SaveSlotChosen(6, const_cast<char*>("over a folder")), 1);
        ASSERT_EQ(gEventQueue.count, 1);
        EXPECT_EQ(std::string(gEventPages[0].text),
                  "Slot G was not saved: a folder that is not empty stands in place of one of its files.");
        EXPECT_TRUE(std::filesystem::is_directory(SlotPath(6, extension) + "/inside"));

        std::filesystem::remove(SlotPath(6, extension) + "/inside");
        event_ResetQueue();
        EXPECT_EQ(rm_SaveSlotChosen(6, const_cast<char*>("over a folder")), 1);
        EXPECT_EQ(gEventQueue.count, 0);
        char why[RM_SAVE_REASON_SIZE] = "";
        EXPECT_TRUE(rm_CheckSlot(6, why, sizeof why)) << why;
        event_ReadSaveSlots();
        EXPECT_STREQ(event_SaveSlotDescription(6), "over a folder");
    }
    const std::vector<std::string> saved = Snapshot();
    Load(6);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    EXPECT_EQ(Snapshot(), saved);
}

TEST_F(RmSave, ASaveStoppedAtAnyRenameLeavesTheOldSaveLoadable) {
    StartChangedCampaign();
    ASSERT_EQ(rm_SaveSlotChosen(3, const_cast<char*>("kept")), 1);
    const std::vector<std::string> kept = Snapshot();
    for (bool killed : {false, true}) {
        for (int step = 1; step <= 3; ++step) {
            SCOPED_TRACE(std::string(killed ? "killed" : "failed") + " at rename " + std::to_string(step));
            gRenames = 0;
            gFailAt = step;
            gKilled = killed;
            rm_SetSaveRename(CountedRename);
            gStrat.currentLocation->money += 1.0f;
            event_ResetQueue();
            EXPECT_EQ(rm_SaveSlotChosen(3, const_cast<char*>("lost")), 1);
            rm_SetSaveRename(nullptr);
            ASSERT_EQ(gEventQueue.count, 1);
            EXPECT_EQ(std::string(gEventPages[0].text).rfind("Slot D was not saved: ", 0), 0u) << gEventPages[0].text;
            EXPECT_FALSE(std::filesystem::exists(SlotPath(3, ".dta.new")));
            event_ReadSaveSlots();
            EXPECT_STREQ(event_SaveSlotDescription(3), "kept");
            char why[RM_SAVE_REASON_SIZE];
            ASSERT_TRUE(rm_CheckSlot(3, why, sizeof why)) << why;
            Load(3);
            ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
            const std::vector<std::string> loaded = Snapshot();
            ASSERT_EQ(loaded.size(), kept.size());
            for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i], kept[i]);
        }
    }
    // A save after a killed one tidies what it left and counts.
    gStrat.currentLocation->money += 5.0f;
    const std::vector<std::string> changed = Snapshot();
    event_ResetQueue();
    ASSERT_EQ(rm_SaveSlotChosen(3, const_cast<char*>("new")), 1);
    EXPECT_EQ(gEventQueue.count, 0);
    EXPECT_FALSE(std::filesystem::exists(SlotPath(3, ".hp.old")));
    event_ReadSaveSlots();
    EXPECT_STREQ(event_SaveSlotDescription(3), "new");
    Load(3);
    ASSERT_EQ(mKernel.State(), STATE_STRATEGIC);
    EXPECT_EQ(Snapshot(), changed);
}

TEST_F(RmSave, TheGameOptionsOpenTheSaveAndLoadPagesOrLeaveForTheFrontEnd) {
    StartChangedCampaign();
    const struct {
        int choice;
        int pages, kind, buttons, state;
        event_Callback callback;
    } cases[] = {
        {0, 0, 0, 0, STATE_STRATEGIC, nullptr},
        {2, 1, -1, 9, STATE_STRATEGIC, rm_SaveSlotChosen},
        {3, 1, -2, 8, STATE_STRATEGIC, rm_LoadSlotChosen},
        {1, 0, 0, 0, STATE_FRONTEND, nullptr},
    };
    for (const auto& c : cases) {
        event_ResetQueue();
        mKernel.SetState(STATE_STRATEGIC);
        EXPECT_EQ(rm_GameOptionsChosen(c.choice, nullptr), 1);
        EXPECT_EQ(mKernel.State(), c.state) << c.choice;
        ASSERT_EQ(gEventQueue.count, c.pages) << c.choice;
        if (!c.pages) continue;
        EXPECT_EQ(gEventPages[0].category, 9);
        EXPECT_EQ(gEventPages[0].kind, c.kind);
        EXPECT_EQ(gEventPages[0].buttonSet, c.buttons);
        EXPECT_EQ(gEventPages[0].callback, c.callback);
    }
    mKernel.SetState(STATE_STRATEGIC);
}

}  // namespace
