// rm_screen_assets.cpp -- each screen's background and sprite banks, read
// at every screen change, and the town screens' titles.
#include <cstdio>
#include <cstring>

#include "gfx2d/background.h"
#include "gfx2d/font.h"
#include "gfx2d/pix16.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/surface.h"
#include "kernel/dad.h"
#include "kernel/failure.h"
#include "platform/display/display.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr const char kScreensFolder[] = "hollo\\data\\graphics\\screens\\";
constexpr const char kSpritesFolder[] = "hollo\\data\\graphics\\sprites\\";
constexpr const char kMapBank[] = "cmap\\cmapsprs.bin";
constexpr int kPathSize = 128;

// Indexed by screen number, so slot 0 stays empty. Every slot is an empty string until
// rmScreen_ResetBackgroundTable fills it, so that call must come before the first
// rmScreen_LoadBackground.
char gCurrentBackgrounds[RM_SCREEN_COUNT + 1][kPathSize];

}  // namespace

// Rows are indexed by screen number and must keep the order of gScreenTable; row 0 only pads the
// table so that numbering starts at 1. A null bank ends a row's bank list.
const rmScreen_Assets gScreenAssets[RM_SCREEN_COUNT + 1] = {
    {nullptr, {nullptr, nullptr}, 0, 0},
    {"cmap.tga", {"clan\\clansprs.bin", nullptr}, 1, 0},
    {"csettle.tga", {"clan\\clansprs.bin", nullptr}, 0, 0},
    {"cleaders.tga", {"clan\\clansprs.bin", "clead\\cldsprs.bin"}, 0, 0},
    {"carmy.tga", {"clan\\clansprs.bin", "tmil\\tmilsprs.bin"}, 0, 1},
    {"cstores.tga", {"clan\\clansprs.bin", nullptr}, 0, 0},
    {"ctrade.tga", {"clan\\clansprs.bin", nullptr}, 1, 0},
    {"cmessage.tga", {"clan\\clansprs.bin", nullptr}, 1, 0},
    {"tmain.tga", {"town\\townsprs.bin", "twork\\twksprs.bin"}, 1, 1},
    {"tworkers.tga", {"town\\townsprs.bin", "twork\\twksprs.bin"}, 1, 0},
    {"tmilitar.tga", {"town\\townsprs.bin", "tmil\\tmilsprs.bin"}, 1, 1},
    {"ttrade.tga", {"town\\townsprs.bin", "ttrade\\ttrsprs.bin"}, 1, 1},
    {"tnews.tga", {"town\\townsprs.bin", nullptr}, 1, 0},
    {"tmess_mock.tga", {nullptr, nullptr}, 0, 0},
};

void rmScreen_ResetBackgroundTable() {
    // Starts at 1 because row 0 has a null background, which must not reach the %s.
    for (int screen = 1; screen <= RM_SCREEN_COUNT; ++screen)
        snprintf(gCurrentBackgrounds[screen], kPathSize, "%s%s", kScreensFolder, gScreenAssets[screen].background);
}

// Returns a pointer into the table, so a later reset rewrites the text behind it. A number out of
// range gives an empty string, not null.
const char* rmScreen_BackgroundPath(int screen) {
    if (screen < 1 || screen > RM_SCREEN_COUNT) return "";
    return gCurrentBackgrounds[screen];
}

void rmScreen_LoadBackground(int screen) {
    const char* path = rmScreen_BackgroundPath(screen);
    // Nothing to read into before the campaign has taken the buffer.
    uint16_t* pixels = const_cast<uint16_t*>(gBackground);
    if (!pixels) err_FatalError("No screen background buffer");
    int handle = dad_Open(path);
    if (handle < 0) {
        // The wording round the path takes 42 characters, so the 48 spare bytes hold it and the
        // terminator even with the longest path.
        char text[kPathSize + 48];
        snprintf(text, sizeof text, "Screen background \"%s\" is not in the archive", path);
        err_FatalError(text);
    }
    // A file shorter than its 960,000 bytes is the archive's own fatal read.
    dad_Seek(handle, RM_BACKGROUND_HEADER, 0);
    dad_Read(handle, RM_BACKGROUND_BYTES, pixels);
    dad_Close(handle);
    // The flip works on raw bytes, hence a pitch of two per 16-bit pixel. It turns the file's row
    // order upside down in place.
    draw2d_FlipRows(pixels, kBackgroundWidth * 2, kBackgroundHeight);
    if (gPixelFormat) pix16_Convert555To565(pixels, kBackgroundWidth, kBackgroundHeight);
}

// Sprites are drawn as a bank's base plus an offset, so the bases set here must match the load
// order: first bank, second, then map.
void rmScreen_LoadSpriteBanks(int screen) {
    if (screen < 1 || screen > RM_SCREEN_COUNT) return;
    const rmScreen_Assets& a = gScreenAssets[screen];
    char path[kPathSize];
    for (int k = 0; k < RM_MAX_SCREEN_BANKS && a.banks[k]; ++k) {
        snprintf(path, sizeof path, "%s%s", kSpritesFolder, a.banks[k]);
        if (k == 0) {
            gRmScreen.firstBankBase = gResidentFrames;
            // Only the first bank replaces what the previous screen appended; a screen without one
            // leaves the old banks and bases alone.
            draw2d_ReplaceAppendedBanks(path);
        } else {
            // Taken before the append, while gAppendedFrames still ends at the first bank. With
            // 500 resident frames and 120 in the first bank, the second starts at 620.
            gRmScreen.secondBankBase = gRmScreen.firstBankBase + gAppendedFrames;
            draw2d_AppendSpriteBank(path);
        }
    }
    if (a.mapBank) {
        // The count now covers one or two banks, so the map bank follows whichever came last.
        gRmScreen.mapBankBase = gRmScreen.firstBankBase + gAppendedFrames;
        snprintf(path, sizeof path, "%s%s", kSpritesFolder, kMapBank);
        draw2d_AppendSpriteBank(path);
    }
    if (a.portraits) rmScreen_MilitaryLoadPortraits();
}

void rmScreen_DrawTownTitle() {
    struct Title {
        uint8_t screen;
        int16_t text, x;
    };
    static const Title kTitles[] = {{SCREEN_TMAIN, 1817, 260},
                                    {SCREEN_TWORKERS, 1818, 260},
                                    {SCREEN_TTRADE, 1820, 265},
                                    {SCREEN_TNEWS, 1821, 400}};
    constexpr int16_t kTitleY = 53, kTitleFont = 8, kCentred = 2;
    // A screen without a row gets no title here, and a negative panel index means there is no
    // surface to draw on.
    for (const Title& t : kTitles)
        if (t.screen == gRmScreen.currentScreen && gPanels[PANEL_SCREEN].index >= 0)
            draw2d_DrawText(&gSurfaces[gPanels[PANEL_SCREEN].index], t.x, kTitleY, textDb_Text(t.text), kTitleFont,
                            kCentred);
}
