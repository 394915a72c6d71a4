// screens_fixture.h -- one front-end screen at a time over a plain
// background and banks whose frames are solid blocks of their own number,
// so a test can tell which frame was drawn where.  A frame here is the
// screen's own part of a machine frame: its layout, the mouse relative to
// the surface under it, its input, next-screen and draw handlers; the
// button counters and the full-redraw flag are the test's to set.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "frontend/fd_screens.h"
#include "frontend/fd_screens_parts.h"
#include "gfx2d/background.h"
#include "gfx2d/font.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "kernel/game_file.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/rm_frame.h"

namespace screens_test {

constexpr uint16_t kBackground = 0x1234;
constexpr int kResident = 1206;

// The sizes of the frames the screens measure or place by; every other
// frame is 10 x 10.
inline std::map<int, std::pair<int16_t, int16_t>> FrameSizes(int screen) {
    std::map<int, std::pair<int16_t, int16_t>> sizes;
    switch (screen) {
    case 1:
        for (int f = 1206; f <= 1217; ++f) sizes[f] = {344, 29};
        break;
    case 4:
    case 5:
        for (int f = 1206; f <= 1220; ++f) sizes[f] = {24, 24};
        sizes[1230] = {70, 38};
        sizes[1231] = screen == 4 ? std::pair<int16_t, int16_t>{90, 38} : std::pair<int16_t, int16_t>{100, 38};
        sizes[1232] = screen == 4 ? std::pair<int16_t, int16_t>{100, 38} : std::pair<int16_t, int16_t>{70, 38};
        for (int f : {1236, 1237, 1238}) sizes[f] = {137, 38};
        sizes[1239] = {414, 200};
        break;
    case 6:
        for (int f = 1210; f <= 1223; ++f) sizes[f] = {79, 59};
        break;
    default: break;
    }
    return sizes;
}

inline int BankEnd(int screen) {
    switch (screen) {
    case 1: return 1218;
    case 2: return 1219;
    case 3: return 1210;
    case 4:
    case 5: return 1240;
    case 6: return 1224;
    default: return kResident;
    }
}

class ScreensTest : public Gfx2dTest {
protected:
    void SetUp() override {
        StartScreen(800, 600, false);
        gFd = {};
        gFd.screenSurface = mScreen;
        gFd.layoutChanged = 1;
        fd_ResetScreenState();
        gFdCampaign = {};
        bsnd_ResetRecord();
        memset(keyState, 0, 256);
        mouseState = {};
        gRmScreen.leftHeldFrames = 0;
        draw2d_InitFont();
        LoadResident(std::vector<SpriteArt>(kResident, Art(1, 1, 0x0001)));
        mBackground.assign(800 * 600, kBackground);
        gBackground = mBackground.data();
        mKernel.SetState(STATE_FRONTEND);
    }
    void TearDown() override {
        gameFile_Reset();  // a battle button leaves its file open for the battle
        gBackground = nullptr;
        gFd = {};
        Gfx2dTest::TearDown();
    }

    // Enters a screen: its banks (frame n a block of value n) and slot 4.
    void Enter(int screen) {
        draw2d_FreeSpriteBanks();
        LoadResident(std::vector<SpriteArt>(kResident, Art(1, 1, 0x0001)));
        if (BankEnd(screen) > kResident) {
            std::map<int, std::pair<int16_t, int16_t>> sizes = FrameSizes(screen);
            std::vector<SpriteArt> frames;
            for (int f = kResident; f < BankEnd(screen); ++f) {
                auto it = sizes.find(f);
                const int16_t w = it == sizes.end() ? 10 : it->second.first;
                const int16_t h = it == sizes.end() ? 10 : it->second.second;
                frames.push_back(Art(w, h, uint16_t(f)));
            }
            Append(frames);
        }
        mScreenNumber = screen;
        gFd.currentScreen = uint8_t(screen);
        gFdScreenTable[screen].enter();
    }

    // One frame of the current screen with the mouse at (x, y) on the
    // screen; held is the left button's held counter, release its release
    // counter.  Returns the next-screen test's answer.
    int16_t Frame(int x, int y, uint16_t held = 0, uint16_t release = 0, bool redraw = false) {
        const FDscreen& row = gFdScreenTable[mScreenNumber];
        gSurfaceCount = 0;
        draw2d_CreateScreenSurface(&gFd.screenSurface, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
        gRedrawFrame = 0;
        gFd.redraw = uint8_t(redraw);
        row.layout();
        draw2d_SurfaceAtPoint(x, y);
        gFd.mouseX = x - gSurfaces[gHoveredSurface].x;
        gFd.mouseY = y - gSurfaces[gHoveredSurface].y;
        gRmScreen.leftHeldFrames = held;
        gFd.leftRelease = release;
        row.input();
        const int16_t next = row.next();
        row.draw();
        return next;
    }
    // A press held for a frame, then the frame after its release.
    void Click(int x, int y) {
        Frame(x, y, 1, 0);
        Frame(x, y, 0, 1);
    }

    uint16_t At(int x, int y) { return Pixel(Screen(), x, y); }
    int Plays(int slot) const { return gBsndRecord.slotPlays[slot]; }

    std::vector<uint16_t> mBackground;
    int mScreenNumber = 0;
};

}  // namespace screens_test
