// fd_state.cpp -- the front end's game states: the startup in its fixed
// order, the pass (frame, fade after a switch, present, F1 for a new
// campaign) and the end.
#include "frontend/fd_state.h"

#include <cstring>

#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "frontend/fd_screens_parts.h"
#include "gfx2d/background.h"
#include "gfx2d/crossfade.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/media/movie.h"
#include "platform/sound/battle_sound.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr char kResidentBank[] = "Fenwy\\Data\\Sprites\\English\\Etxtfonts.bin";
constexpr int32_t kCursorResource = 241;
constexpr uint32_t kBackgroundBytes = 960000;
constexpr int kFadeSteps = 5;
constexpr int kNewCampaignMovie = 1;
constexpr int kMenuMusic = 0;

}  // namespace

void fd_SetDisplayMode() {
    gDisplay.SetMode(800, 600, 16);
    if (gPixelFormat == 2) gPixelFormat = (gModeTable[gModeIndex].greenMask & 0x400) ? 1 : 0;
}

void fd_InitScreenSet() {
    // The startup clears the display: the first frame draws the whole screen
    // over it, whatever state came before.  (Only a change of the screen
    // surface's size asked for that; the strategic game leaves one of the
    // front end's size, and the menu came back on black.)
    fd_ResetMachine();
    gFd.fullRedrawRequest = 1;
    // Escape acts on its release: one held when the front end last closed
    // (F1 pressed with it) is no release here.
    memset(gFdScreens.escapeDown, 0, sizeof gFdScreens.escapeDown);
    gFdScreens.grabbed = 0;
    // Pinned: the kit reads it through a pointer the kernel does not move.
    void* buffer = gKernel->AllocUp(kBackgroundBytes);
    gKernel->Pin(buffer);
    gBackground = static_cast<const uint16_t*>(buffer);
    if (gKernel->State() == STATE_FRONTEND_RESULTS) {
        // The skirmish screen shows a networked battle's page too.
        gFd.pendingScreen = fd_ReadResults() == FD_RESULTS_RAID ? FD_SCREEN_RAID : FD_SCREEN_SKIRMISH;
    } else {
        gFd.pendingScreen = FD_SCREEN_MAIN_MENU;
        fd_InitDemoArmies();
    }
    fd_SwitchScreen(0);
}

void fd_LoadGuiSounds() {
    gSound.Init();
    gSound.ReleaseAll();
    gSound.Load("sound\\2d_gui_fx\\button.wav", FD_SOUND_BUTTON, 0);
    gSound.Load("sound\\2d_gui_fx\\arrow.wav", FD_SOUND_ARROW, 0);
    gSound.Load("sound\\2d_gui_fx\\toggle.wav", FD_SOUND_TOGGLE, 0);
    gSndcd.PlayMusic(kMenuMusic);
}

int fd_LoadTexts() {
    textDb_Load();
    return 1;
}

void fd_Startup() {
    draw2d_InitFont();
    fd_SetDisplayMode();
    draw2d_LoadSpriteBank(kResidentBank);
    fd_InitScreenSet();
    fd_LoadGuiSounds();
    gInput.ShowCursor();
    if (!fd_LoadTexts()) {
        gKernel->SetState(STATE_FAILED);
        return;
    }
    gDisplay.Clear();
    gDisplay.SetCursorResource(kCursorResource);
}

void fd_FadeIn() {
    const surface_type& screen = gSurfaces[gFd.screenSurface];
    LockDesc front{};
    gDisplay.LockPrimary(&front);
    fade_Open(screen.pixels, kBackgroundWidth, kBackgroundHeight, front.pitch);
    gDisplay.Unlock();
    if (gPixelFormat) fade_Use565();
    else fade_Use555();
    fade_AllocA();
    fade_AllocB();
    gDisplay.LockPrimary(&front);
    fade_LoadA(front.surface, front.pitch);
    gDisplay.Unlock();
    fade_LoadB(screen.pixels, screen.pitch);
    for (int n = 1; n <= kFadeSteps; ++n) {
        fade_SetOutput(gSurfaces[gFd.screenSurface].pixels, screen.pitch);
        gDisplay.LockBack();
        fade_BlendStep(n);
        gDisplay.Unlock();
        gDisplay.Present();
    }
    gFd.fade = 0;
    gFd.fullRedrawRequest = 1;
    fade_Close();
}

void fd_Update() {
    gDisplay.LockBack();
    if (fd_Frame()) {
        if (gFd.fade) fd_FadeIn();
        gDisplay.Unlock();
        gDisplay.Present();
    } else {
        gDisplay.Unlock();
    }
    if (key_Held(keyState, KEY_F1)) {
        gVidlocks.QueueMovie(kNewCampaignMovie);
        // Through 0, so that the strategic startup builds a new campaign.
        gKernel->SetState(STATE_NONE);
        gKernel->SetState(STATE_STRATEGIC);
    }
}

void fd_ReleaseAll() {
    draw2d_FreeSpriteBanks();
    if (gBackground && gKernel) gKernel->Free(const_cast<uint16_t*>(gBackground));
    gBackground = nullptr;
    bsnd_Shutdown();
}

void fd_Shutdown() { fd_ReleaseAll(); }
