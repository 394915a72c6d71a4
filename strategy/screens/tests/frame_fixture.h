// frame_fixture.h -- the strategic frame over a small archive of its own:
// thirteen backgrounds that tell their screen and their top row, the
// resident bank and the screens' banks with frames that tell their number,
// a clock and a mouse that the test moves, and a ring of locations.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "gfx2d/background.h"
#include "gfx2d/cursor_item.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_trade.h"
#include "gfx2d/font.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

namespace frame_test {

inline uint32_t gNow = 0;
inline MouseState gMouse = {};
inline uint32_t Now() { return gNow; }
inline void ReadMouse() {
    const MouseState before = mouseState;
    mouseState = gMouse;
    mouseState.leftChanged = uint16_t(gMouse.leftHeld != before.leftHeld);
    mouseState.rightChanged = uint16_t(gMouse.rightHeld != before.rightHeld);
}

constexpr const char* kScreenNames[RM_SCREEN_COUNT + 1] = {
    "", "cmap", "csettle", "cleaders", "carmy", "cstores", "ctrade", "cmessage",
    "tmain", "tworkers", "tmilitar", "ttrade", "tnews", "tmess_mock"};
constexpr int kResidentFrames = 40;
// The clan screens' bank holds the map's toggle row at 185-192.
constexpr int kClanFrames = 193;

// Background of screen s in 555: every pixel 0x0400 * s + 1, the top row
// 0x7000 + s; the file stores the rows bottom-up after an 18-byte header.
inline std::vector<uint8_t> Background(int screen, size_t cutBytes = 0) {
    std::vector<uint8_t> file(size_t(RM_BACKGROUND_HEADER + RM_BACKGROUND_BYTES), 0);
    for (int row = 0; row < 600; ++row) {
        const int imageRow = 599 - row;  // stored bottom-up
        const uint16_t v = uint16_t(row == 0 ? 0x7000 + screen : 0x0400 * screen + 1);
        for (int x = 0; x < 800; ++x) {
            const size_t at = size_t(RM_BACKGROUND_HEADER) + (size_t(imageRow) * 800 + size_t(x)) * 2;
            file[at] = uint8_t(v & 0xFF);
            file[at + 1] = uint8_t(v >> 8);
        }
    }
    file.resize(file.size() - cutBytes);
    return file;
}

// A bank of n frames, frame k 1 x 1 of value base + k; the arrows 16-21 of
// the town bank are 26 x 26.
inline std::vector<uint8_t> NumberedBank(int n, uint16_t base, bool arrows = false) {
    std::vector<SpriteArt> frames;
    for (int k = 0; k < n; ++k) {
        const int16_t size = arrows && k >= 16 && k <= 21 ? 26 : 1;
        frames.push_back(Art(size, size, uint16_t(base + k)));
    }
    return Bank(frames);
}

class FrameTest : public Gfx2dTest {
protected:
    void SetUp() override {
        StartScreen(800, 600, mIs555);
        CDadBuilder builder;
        for (int s = 1; s <= RM_SCREEN_COUNT; ++s) {
            std::string path = std::string("hollo\\data\\graphics\\screens\\") + kScreenNames[s] + ".tga";
            std::vector<uint8_t> bytes = Background(s, s == mShortScreen ? 2 : 0);
            builder.AddBytes(path.c_str(), bytes.data(), bytes.size());
        }
        struct BankFile {
            const char* path;
            int frames;
            uint16_t base;
        } banks[] = {{"base\\basesprs.bin", kResidentFrames, 0x0100}, {"clan\\clansprs.bin", kClanFrames, 0x0200},
                     {"cmap\\cmapsprs.bin", 204, 0x0300},        {"clead\\cldsprs.bin", 25, 0x0400},
                     {"tmil\\tmilsprs.bin", 291, 0x0500},        {"town\\townsprs.bin", 32, 0x0800},
                     {"twork\\twksprs.bin", 32, 0x0900},         {"ttrade\\ttrsprs.bin", 46, 0x0A00},
                     // The event pages' backgrounds and icons.
                     {"event\\evb_info.bin", 3, 0x0B00},          {"event\\evb_mess.bin", 3, 0x0B10},
                     {"event\\evb_comb.bin", 3, 0x0B20},          {"event\\evb_trad.bin", 3, 0x0B30},
                     {"event\\evb_poli.bin", 3, 0x0B40},          {"event\\evb_cove.bin", 3, 0x0B50},
                     {"event\\evicons.bin", 16, 0x0B60}};
        for (const BankFile& b : banks) {
            std::string path = std::string("hollo\\data\\graphics\\sprites\\") + b.path;
            std::vector<uint8_t> bytes = NumberedBank(b.frames, b.base, strcmp(b.path, "town\\townsprs.bin") == 0);
            builder.AddBytes(path.c_str(), bytes.data(), bytes.size());
        }
        // The strip and box portraits of leaders 0-9: leader n's ld03 is
        // 0x0C00 + 2n, his ld05 0x0C01 + 2n.
        for (int n = 0; n < 10; ++n)
            for (int bank : {3, 5}) {
                const std::string path = "hollo\\data\\graphics\\sprites\\leader0" + std::to_string(n) + "\\ld0" +
                                         std::to_string(bank) + ".bin";
                std::vector<uint8_t> bytes = NumberedBank(1, uint16_t(0x0C00 + 2 * n + (bank == 5)));
                builder.AddBytes(path.c_str(), bytes.data(), bytes.size());
            }
        // The details portraits of leaders 0-9: leader n's ld00 is 0x0D00 + n.
        for (int n = 0; n < 10; ++n) {
            const std::string path = "hollo\\data\\graphics\\sprites\\leader0" + std::to_string(n) + "\\ld00.bin";
            std::vector<uint8_t> bytes = NumberedBank(1, uint16_t(0x0D00 + n));
            builder.AddBytes(path.c_str(), bytes.data(), bytes.size());
        }
        builder.Write(mDir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();

        gNow = 100000;
        gMouse = {};
        gMouse.x = gMouse.y = 5;
        mouseState = {};
        // Goods or men a test left on the pointer would ride into the next.
        gCursorItem = {};
        memset(keyState, 0, 256);
        rmScreen_SetSources(Now, ReadMouse);
        calendar_SetClock(Now);
        screenLink_Reset();
        strat_ResetState();
        gScreenLink.mapWidth = 712;
        gScreenLink.mapHeight = 843;
        calendar_Init();
        // The screens' share of a new campaign.
        rmScreen_ResetFrame();
        gRmState = {};
        gMapView = {};
        draw2d_InitFont();
        draw2d_LoadSpriteBank("hollo\\data\\graphics\\sprites\\base\\basesprs.bin");
        rmScreen_ResetBackgroundTable();
        gBackground = static_cast<uint16_t*>(gKernel->AllocUp(uint32_t(RM_BACKGROUND_BYTES)));
        gCalendarRunning = 1;
        gPendingScreen = SCREEN_CMAP;
    }
    void TearDown() override {
        gBackground = nullptr;
        // The trade order is a record of this test's heap: the next test's
        // heap may put another record at its address, which the screen
        // would take for the order.
        gTradeOrder = nullptr;
        gRmState = {};
        rmScreen_SetSources(nullptr, nullptr);
        calendar_SetClock(nullptr);
        rmScreen_ResetFrame();
        screenLink_Reset();
        strat_ResetState();
        dad_CloseArchive();
        Gfx2dTest::TearDown();
    }

    // Locations of the given clans, in ring order from the first, which is
    // made current.
    std::vector<loc_eco*> MakeLocations(const std::vector<int>& clans) {
        std::vector<loc_eco*> made;
        for (size_t i = 0; i < clans.size(); ++i) {
            loc_Position at{int16_t(100 + 10 * i), int16_t(200 + 10 * i), 1};
            // Each new one goes before the current one: the end of the ring.
            loc_eco* l = new loc_eco(("L" + std::to_string(i)).c_str(), 0, clans[i], at, 100.0f, 50.0f,
                                     loc_TradeExperience{}, made.empty() ? nullptr : made.front());
            made.push_back(l);
        }
        loc_MakeCurrent(made.front());
        return made;
    }

    // One frame as the strategic pass runs it: locked, drawn, presented
    // when anything was marked.
    int Frame() {
        draw2d_BeginFrame();
        int drawn = rmScreen_Frame();
        draw2d_EndFrame();
        return drawn;
    }
    void Enter(int screen) {
        gPendingScreen = uint8_t(screen);
        Frame();
    }
    void MouseAt(int x, int y) {
        gMouse.x = x;
        gMouse.y = y;
    }
    uint16_t ScreenPixel(int x, int y) const {
        return reinterpret_cast<const uint16_t*>(gLockedPixels + y * gLockDesc.pitch)[x];
    }
    // The pixel value of a frame's first pixel as the pool holds it.
    static uint16_t FrameValue(int32_t frame) { return draw2d_FramePixels(draw2d_Frame(frame))[0]; }

    bool mIs555 = false;
    int mShortScreen = 0;
};

}  // namespace frame_test
