// rm_save.cpp -- saving the strategic game into a slot and loading it back,
// and the callbacks of the game-options, save and load pages.
#include "strategy/screens/rm_save.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "gfx2d/background.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "kernel/file.h"
#include "kernel/kernel.h"
#include "kernel/kernel_block_size.h"
#include "kernel/path.h"
#include "kernel/rle.h"
#include "kernel/trace.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_graph.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/news.h"
#include "strategy/sim/route.h"
#include "strategy/sim/run_state.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

uint32_t* gSavedGameSeconds = nullptr;

namespace {

// The heap image carries the days' state outside the heap (the whole
// game-time count first: the slot file has room for its low byte only).  An
// image whose block holds only that first word (an earlier save) loads
// with the rest as it stands.
static_assert(offsetof(strat_RunState, gameSeconds) == 0);

constexpr const char* kResidentBank = "hollo\\data\\graphics\\sprites\\base\\basesprs.bin";
constexpr int32_t kProgramCursor = 0xF0;
constexpr int kPathSize = RM_SLOT_DESCRIPTION_SIZE + 16;
// A notice: the information background, one "OK".
constexpr int32_t kNoticeCategory = 4, kNoticeButtons = 1;
constexpr int kRingLimit = 100000;

char sFailure[RM_SAVE_REASON_SIZE];

int Fail(const char* what, const char* stem, const char* why) {
    std::snprintf(sFailure, sizeof sFailure, "%s", why);
    trace_Warning("%s \"%s\": %s", what, stem, why);
    return 0;
}

std::string Path(const char* stem, const char* extension) { return std::string(stem) + extension; }

bool HostRemove(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path_ToHost(path.c_str()), error);
    return !error;
}

bool RealRename(const char* from, const char* to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

rm_RenameCall sRename = RealRename;

bool HostRename(const std::string& from, const std::string& to) {
    return sRename(path_ToHost(from.c_str()).c_str(), path_ToHost(to.c_str()).c_str());
}

// A folder under the name of a slot's file (nothing this program writes)
// leaves the slot damaged; a save into the slot takes its place when the
// folder is empty, and keeps away from one that holds anything.
bool ClearFolderAt(const std::string& path) {
    std::error_code error;
    const std::string host = path_ToHost(path.c_str());
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(host, error))) return true;
    return std::filesystem::remove(host, error) && !error;
}

bool HostExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path_ToHost(path.c_str()), error);
}

// What a rename wrote reaches the disk before the next step counts on it.
void HostSync(const std::string& path) {
    const int fd = ::open(path_ToHost(path.c_str()).c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void SyncFolder(const char* stem) {
    std::filesystem::path folder = std::filesystem::path(path_ToHost(stem)).parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes) {
    CFile file;
    file.SetWarnOnly(1);
    if (!file.Name(path.c_str()) || !file.Exists() || !file.Open(CFile::MODE_READ)) return false;
    const long length = file.Length();
    bool ok = length > 0 && uint64_t(length) <= rle_WorstCaseSize(kRleMaxExpandedSize);
    if (ok) {
        bytes->resize(size_t(length));
        ok = file.Read(bytes->data(), int(length)) != 0;
    }
    file.Close();
    return ok;
}

bool WriteWhole(const std::string& path, const uint8_t* bytes, int n) {
    CFile file;
    file.SetWarnOnly(1);
    if (!file.Name(path.c_str()) || !file.Open(CFile::MODE_WRITE)) return false;
    const bool wrote = file.Write(bytes, n) != 0;
    return file.Close() != 0 && wrote;
}

// Whether the slot file's seal is the image's: they were saved together.
bool PairSeals(const std::string& dta, const std::string& hp) {
    std::vector<uint8_t> slotFile, image;
    if (!ReadWhole(dta, &slotFile) || slotFile.size() != RM_SLOT_FILE_SIZE || !ReadWhole(hp, &image)) return false;
    const uint8_t* tail = slotFile.data() + RM_SLOT_TEXT_SIZE;
    uint32_t seal = 0;
    for (int i = 0; i < 4; ++i) seal |= uint32_t(tail[4 + i]) << (8 * i);
    return std::memcmp(tail, RM_SLOT_SEAL_TAG, 4) == 0 && seal == rm_SlotSeal(image.data(), image.size(), slotFile.data());
}

// Counts the ring from the current location, within a limit: an image that
// loops short of its start is not a campaign this build saved.
int RingLength() {
    loc_eco* start = gStrat.currentLocation;
    if (!start) return 0;
    int n = 0;
    for (loc_eco* l = start; n < kRingLimit;) {
        ++n;
        if (!gKernel->IsObject(l->next)) return -1;
        l = l->next;
        if (l == start) return n;
    }
    return -1;
}

// Whether what the image brought back agrees with the slot file.
const char* ImageDisagrees(const rm_SlotRecord& r) {
    const uint64_t cells = uint64_t(r.mapWidth) * r.mapHeight;
    for (uint8_t* layer : gScreenLink.mapLayers)
        if (kernel_PlainBlockBytes(*gKernel, layer) < cells) return "a map layer is missing from its heap image";
    if (kernel_PlainBlockBytes(*gKernel, gMapImage) < cells * 2) return "the map image is missing from its heap image";
    if (!gClanTable || !gTerritoryTable || !gClanLocations || !gLeaderArray || !gClanDataTable || !gClanArmies ||
        !news_Log || !gTextDbPool || !gTextDbOffsets)
        return "a table is missing from its heap image";
    if (!gKernel->IsObject(gStrat.currentLocation) || RingLength() != r.locationCount)
        return "its location ring does not hold the slot file's locations";
    if (!gRoute.roads || !gRoute.openings || gRoute.roads->count != r.activeRoutes ||
        gRoute.openings->count != r.secondRoutes)
        return "its route tables disagree with the slot file";
    if (kernel_PlainBlockBytes(*gKernel, gSavedGameSeconds) < sizeof(uint32_t) ||
        uint8_t(*gSavedGameSeconds) != r.gameSecondsLow)
        return "its game time disagrees with the slot file";
    if (!clan_Get(r.currentClan)) return "its clan is not in its heap image";
    return nullptr;
}

// Offsets 80 to 139 of the slot file.
void ApplyFirstFields(const rm_SlotRecord& r) {
    gScreenLink.campaign = r.secondCampaign;
    gCalendar.clockSpeed = r.clockSpeed;
    gPagesShowing = r.pagesShowing;
    gScreenLink.fastMode = r.dayRun;
    gPageHold = r.pageHold;
    gRmState.clanChosen = r.clanChosen;
    gRmScreen.currentScreen = r.currentScreen;
    gPendingScreen = r.pendingScreen;
    gRmState.mapPanelWidth = r.mapPanelWidth;
    gRmState.mapPanelHeight = r.mapPanelHeight;
    gScreenLink.mapWidth = r.mapWidth;
    gScreenLink.mapHeight = r.mapHeight;
    gRmState.mapWidth2 = r.mapWidth2;
    gRmState.mapHeight2 = r.mapHeight2;
    gRmState.mapScale = r.mapScale;
    // The slot file's check kept both within their ranges.
    clan_SetTurnCursors(r.clanTurnPosition, r.clanTurnCounter);
    gStrat.locationCount = int16_t(r.locationCount);
    gCalendar.dayOfYear = r.dayOfYear;
    gStrat.marketDrift = r.marketValues[0];
    gStrat.marketPrices[0] = r.marketValues[1];
    gStrat.marketPrices[1] = r.marketValues[2];
}

// Offsets 143 to the end; the whole game-time count from the image.
void ApplyLastFields(const rm_SlotRecord& r) {
    gCalendar.gameSeconds = *gSavedGameSeconds;
    const uint64_t held = kernel_PlainBlockBytes(*gKernel, gSavedGameSeconds);
    // An earlier save's image holds the generators and cursors but neither
    // the turn table nor what the last allocation left: those are made from
    // the loaded world.
    bool whole = held >= sizeof(strat_RunState);
    if (held >= STRAT_RUN_STATE_EARLIER) {
        strat_RunState run{};
        std::memcpy(&run, gSavedGameSeconds, whole ? sizeof run : STRAT_RUN_STATE_EARLIER);
        // The slot file's cursors were checked with it and agree.
        run.turnCursor = r.clanTurnPosition;
        run.minorCursor = r.clanTurnCounter;
        const bool applied = whole ? strat_ApplyRunState(run) : strat_ApplyEarlierRunState(run);
        if (!applied) {
            trace_Warning("Load: the days' state in the image is out of range");
            whole = false;
        }
    }
    if (!whole) strat_RebuildMissingRunState();
    gCalendar.second = r.second;
    gCalendar.minute = r.minute;
    gCalendar.hour = r.hour;
    gCalendar.dayOfMonth = r.dayOfMonth;
    gCalendar.weekday = r.weekday;
    gCalendar.month = r.month;
    gCalendar.year = r.year;
    calendar_UpdateLeapYear();
    eco_SetForecastHorizon(r.horizon);
    gStrat.graphHorizon = int16_t(r.graphDays);
    gStrat.currentClan = r.currentClan;
}

// A failed load leaves no game: the heap emptied and every variable of the
// state null, so that the end of the state frees nothing twice.
int LoadFailed(const char* stem, const char* why) {
    gKernel->Reset();
    gKernel->ForgetRegistered(STATE_STRATEGIC);
    gFrameHeaders = nullptr;
    gFramePixels = nullptr;
    gCurrentFrame = nullptr;
    return Fail("Load", stem, why);
}

// The land counts as the campaign's start made them, from the resource
// file, which the start locations then scattered their own land types over.
// The layer the image brought back keeps that scattering: read into it, the
// file would take away land the locations work.
void CountLandFromTheResourceFile() {
    uint8_t*& layer = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    uint8_t* const saved = layer;
    std::vector<uint8_t> file(size_t(gScreenLink.mapWidth) * size_t(gScreenLink.mapHeight));
    layer = file.data();
    rm_LoadResourceLayer();
    territory_CountLandTypes();
    layer = saved;
}

void PostNotice(const char* text) { event_Post(text, kNoticeCategory, 0, kNoticeButtons, nullptr, nullptr, 1); }

}  // namespace

const char* rm_SaveFailure() { return sFailure; }

void rm_SetSaveRename(rm_RenameCall call) { sRename = call ? call : RealRename; }

void rm_RegisterSaveVariables() { kernel_Create().RegisterBss(&gSavedGameSeconds, STATE_STRATEGIC); }

int rm_SaveGame(const char* stem, const char* description) {
    sFailure[0] = '\0';
    const std::string hp = Path(stem, ".hp"), dta = Path(stem, ".dta");
    const std::string newHp = Path(stem, ".hp.new"), newDta = Path(stem, ".dta.new");
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path_ToHost(stem)).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) return Fail("Save", stem, "its folder cannot be made");
    if (!ClearFolderAt(dta) || !ClearFolderAt(hp))
        return Fail("Save", stem, "a folder that is not empty stands in place of one of its files");

    if (kernel_PlainBlockBytes(*gKernel, gSavedGameSeconds) < sizeof(strat_RunState)) {
        if (gSavedGameSeconds) gKernel->Free(gSavedGameSeconds);
        gSavedGameSeconds = nullptr;
        gSavedGameSeconds = static_cast<uint32_t*>(gKernel->AllocUp(uint32_t(sizeof(strat_RunState))));
    }
    strat_RunState run;
    strat_CaptureRunState(&run);
    std::memcpy(gSavedGameSeconds, &run, sizeof run);

    auto failed = [&](const char* why) {
        HostRemove(newHp);
        HostRemove(newDta);
        return Fail("Save", stem, why);
    };
    // The image is compressed as the kernel writes it: it is never held
    // whole, nor written out and read back.
    rle_Encoder image;
    if (!gKernel->WriteImage(image, newHp.c_str(), 1)) return failed("its heap image cannot be written");
    const uint32_t imageBytes = image.Finish();
    if (!imageBytes) return failed("its heap image cannot be compressed");
    if (!WriteWhole(newHp, image.Form(), int(imageBytes))) return failed("its heap image cannot be written");
    rm_SlotRecord record;
    rm_GatherSlotRecord(&record, description);
    rm_SealSlotRecord(&record, image.Form(), imageBytes);
    uint8_t bytes[RM_SLOT_FILE_SIZE];
    rm_EncodeSlotRecord(record, bytes);
    if (!WriteWhole(newDta, bytes, RM_SLOT_FILE_SIZE)) return failed("its slot file cannot be written");
    HostSync(newHp);
    HostSync(newDta);
    // The old pair is the slot file and the image, or the image kept as
    // ".hp.old" while a save puts its own in place: the loader takes that one
    // when the image beside the slot file is not its own.  Each rename below
    // leaves the slot loadable, old or new, whole; the slot file's rename
    // over the old one is the moment the new save counts.
    const std::string oldHp = Path(stem, ".hp.old");
    if (HostExists(oldHp)) {
        // A save stopped earlier: the pair it left decides which image stays.
        const bool currentPair = PairSeals(dta, hp);
        if (currentPair ? !HostRemove(oldHp) : !HostRename(oldHp, hp))
            return failed("an earlier save's image cannot be tidied");
    }
    const bool hadImage = HostExists(hp);
    if (hadImage && !HostRename(hp, oldHp)) return failed("its old heap image cannot be set aside");
    if (!HostRename(newHp, hp)) {
        if (hadImage) HostRename(oldHp, hp);
        return failed("its heap image cannot be put in place");
    }
    if (!HostRename(newDta, dta)) {
        // The old slot file is still there and finds its image as ".hp.old"
        // even when this rename back fails too.
        if (hadImage && HostRemove(hp)) HostRename(oldHp, hp);
        return failed("its slot file cannot be put in place");
    }
    SyncFolder(stem);
    HostRemove(oldHp);
    trace_Print("Saved \"%s\"", stem);
    return 1;
}

int rm_LoadGame(const char* stem) {
    sFailure[0] = '\0';
    char why[RM_SAVE_REASON_SIZE];
    // The check reads the compressed image; the kernel reads the image from
    // it as it expands, and the form must end where the image does.
    std::vector<uint8_t> form;
    rm_SlotRecord record;
    if (!rm_CheckSlotFiles(stem, why, sizeof why, &form, &record)) return LoadFailed(stem, why);
    rle_Decoder image(form.data(), uint32_t(form.size()));
    const int read = gKernel->ReadImage(image, Path(stem, ".hp").c_str(), 1);
    if (image.Damaged() || (read && !image.AtEnd())) return LoadFailed(stem, "its heap image is damaged");
    if (!read) return LoadFailed(stem, "its heap image cannot be loaded");
    form = {};
    // Read back where they were saved, the blocks leave the holes between
    // them, which a new block can use only while nothing stands pinned above
    // them.  When what the load adds does not fit above the image as it
    // lies, the holes are gathered now, before the texts and the pools are
    // pinned again, into room at the top.
    if (!rm_LoadFits(gKernel->Chain().top, gKernel->Chain().bottom, rm_HeapHolds)) {
        gKernel->Compact();
        if (!rm_LoadFits(gKernel->Chain().top, gKernel->Chain().bottom, rm_HeapHolds))
            return LoadFailed(stem, "the heap has no room for its screens beside it");
    }
    ApplyFirstFields(record);
    if (const char* disagreement = ImageDisagrees(record)) return LoadFailed(stem, disagreement);
    // The caravans came back in the image, their count did not: without it
    // the map would draw none of them and the days would move none.
    if (!caravan_RecountRing()) return LoadFailed(stem, "its caravans do not form a ring");
    // The grid's size lives outside the image: a game loaded in a new
    // process would find a grid of 0 x 0 at its first route.
    if (!route_Resume()) return LoadFailed(stem, "its route grid does not fit its map");

    // As a new campaign starts, but every block the image brought back is
    // taken again rather than allocated beside it.
    gRmState.resumed = 0;
    gCalendarRunning = 1;
    draw2d_InitFont();
    rm_ResetInterfaceState();
    textDb_Reload();
    gInput.HideCursor();
    draw2d_ReloadSpriteBank(kResidentBank);
    mapView_LoadWallTexture();
    rm_LoadMapLayers(1);
    ApplyLastFields(record);
    CountLandFromTheResourceFile();
    gCalendar.newDay = 0;
    rmScreen_GraphSetColours();
    gGraphType = 0;
    gGraphWord = 0;
    gWorkforceMapMode = 2;
    gPlaceStrongholdMode = 0;
    rm_InitTypeTables();
    rm_ResetView();
    gDisplay.SetCursorResource(kProgramCursor);
    gInput.ShowCursor();
    trace_Print("Loaded \"%s\"", stem);
    return 1;
}

int32_t rm_GameOptionsChosen(int32_t choice, void*) {
    switch (choice) {
    case 1: gKernel->SetState(STATE_FRONTEND); break;
    case 2: event_Post("SAVE GAME", 9, -1, 9, rm_SaveSlotChosen, nullptr, 0); break;
    case 3: event_Post("LOAD GAME", 9, -2, 8, rm_LoadSlotChosen, nullptr, 0); break;
    default: break;
    }
    return 1;
}

int32_t rm_SaveSlotChosen(int32_t slot, void* description) {
    if (slot < 0 || slot >= RM_SAVE_SLOTS) return 1;
    char stem[RM_SLOT_DESCRIPTION_SIZE];
    rm_SlotStem(slot, stem);
    if (!rm_SaveGame(stem, static_cast<const char*>(description))) {
        char text[RM_SAVE_REASON_SIZE + 48];
        std::snprintf(text, sizeof text, "Slot %c was not saved: %s.", char('A' + slot), rm_SaveFailure());
        PostNotice(text);
    }
    return 1;
}

int32_t rm_LoadSlotChosen(int32_t slot, void*) {
    char why[RM_SAVE_REASON_SIZE];
    if (!rm_CheckSlot(slot, why, sizeof why)) {
        trace_Warning("Load: slot %d refused: %s", int(slot), why);
        char text[RM_SAVE_REASON_SIZE + 48];
        std::snprintf(text, sizeof text, "Slot %c cannot be loaded: %s.", char('A' + (slot >= 0 && slot < RM_SAVE_SLOTS ? slot : 0)), why);
        PostNotice(text);
        return 1;
    }
    rm_SlotStem(slot, gRmState.slotName);
    gKernel->SetState(STATE_LOAD_GAME);
    return 1;
}
