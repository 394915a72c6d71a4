// fd_fixture.h -- the front end over a small archive of its own: twenty
// backgrounds that tell their screen, a resident bank of 1,206 numbered
// frames, the screens' banks with frames that tell their bank, a text
// database, and a mouse that the test moves.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "frontend/fd_machine.h"
#include "frontend/fd_state.h"
#include "gfx2d/background.h"
#include "gfx2d/fd_cursor.h"
#include "gfx2d/pix16.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/game_file.h"
#include "platform/cdmusic/cd_wav.h"
#include "kernel/kernel_states.h"
#include "platform/host/headless.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/media/movie.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/text_db.h"
#include "tools/databuild/textdb_source.h"

namespace fd_test {

inline MouseState gMouse = {};
inline void ReadMouse() {
    const MouseState before = mouseState;
    mouseState = gMouse;
    mouseState.leftChanged = uint16_t(gMouse.leftHeld != before.leftHeld);
    mouseState.rightChanged = uint16_t(gMouse.rightHeld != before.rightHeld);
}

constexpr int kResidentFrames = 1206;

// Background of screen s in 555: every pixel 0x0400 * (s % 32) + s, the top
// row 0x7C00 + s; stored bottom-up after an 18-byte header.
inline uint16_t BackgroundValue(int screen, int row) {
    return uint16_t(row == 0 ? 0x7C00 + screen : 0x0400 * (screen % 32) + screen);
}
inline std::vector<uint8_t> Background(int screen, size_t cutBytes = 0) {
    std::vector<uint8_t> file(size_t(18 + 960000), 0);
    for (int row = 0; row < 600; ++row) {
        const uint16_t v = BackgroundValue(screen, row);
        for (int x = 0; x < 800; ++x) {
            const size_t at = 18 + (size_t(599 - row) * 800 + size_t(x)) * 2;
            file[at] = uint8_t(v & 0xFF);
            file[at + 1] = uint8_t(v >> 8);
        }
    }
    file.resize(file.size() - cutBytes);
    return file;
}

inline std::vector<uint8_t> NumberedBank(int n, uint16_t base) {
    std::vector<SpriteArt> frames;
    for (int k = 0; k < n; ++k) frames.push_back(Art(2, 2, uint16_t(base + k)));
    return Bank(frames);
}

struct BankFile {
    const char* name;
    int frames;
    uint16_t base;
};
constexpr BankFile kBanks[] = {{"main.bin", 12, 0x0100},    {"back.bin", 4, 0x0200},   {"optionz.bin", 9, 0x0300},
                               {"armybits.bin", 22, 0x0400}, {"raid.bin", 11, 0x0500},  {"errorbox.bin", 1, 0x0600},
                               {"skirm.bin", 12, 0x0700},   {"feature.bin", 14, 0x0800}};

// The path of screen s's background (1-6 by name, 7-20 the screenshots).
inline std::string BackgroundPath(int s) {
    static const char* const kNames[] = {"mainmenu", "options", "keys", "raid", "skirmish", "feature"};
    std::string folder = "fenwy\\data\\screens\\demoset\\";
    if (s <= 6) return folder + kNames[s - 1] + ".tga";
    char name[32];  // room for any int, so no compiler sees a cut name
    snprintf(name, sizeof name, "sshot\\%02d.tga", s - 6);
    return folder + name;
}

// A screen table of the tests' own: every slot counts its calls and writes
// its name into the order; slot 5 answers gNextAnswer.
inline int gCalls[FD_SCREEN_COUNT + 1][7];
inline std::vector<std::string> gOrder;
inline int16_t gNextAnswer = 0;
inline bool gDrawMarks = false;
inline bool gDrawCopies = false;
template <int S, int Slot>
void Count() {
    ++gCalls[S][Slot];
    gOrder.push_back(std::to_string(S) + ":" + std::to_string(Slot));
    if (Slot == 2 && gDrawCopies && gFd.redraw) draw2d_CopyBackground();
    if (Slot == 2 && (gDrawMarks || (gDrawCopies && gFd.redraw))) draw2d_MarkDirty(gFd.screenSurface);
}
template <int S>
int16_t CountNext() {
    Count<S, 5>();
    return gNextAnswer;
}
template <int S>
constexpr FDscreen Row() {
    return {Count<S, 0>, Count<S, 1>, Count<S, 2>, Count<S, 3>, Count<S, 4>, CountNext<S>, Count<S, 6>};
}
inline const FDscreen kCountingTable[FD_SCREEN_COUNT + 1] = {
    Row<0>(),  Row<1>(),  Row<2>(),  Row<3>(),  Row<4>(),  Row<5>(),  Row<6>(),
    Row<7>(),  Row<8>(),  Row<9>(),  Row<10>(), Row<11>(), Row<12>(), Row<13>(),
    Row<14>(), Row<15>(), Row<16>(), Row<17>(), Row<18>(), Row<19>(), Row<20>()};

class FrontEndTest : public Gfx2dTest {
protected:
    void SetUp() override {
        StartScreen(800, 600, mIs555);
        CDadBuilder builder;
        for (int s = 1; s <= FD_SCREEN_COUNT; ++s) {
            std::vector<uint8_t> bytes = Background(s, s == mShortScreen ? 2 : 0);
            builder.AddBytes(BackgroundPath(s).c_str(), bytes.data(), bytes.size());
        }
        std::vector<uint8_t> resident = NumberedBank(kResidentFrames, 0x1000);
        builder.AddBytes("fenwy\\data\\sprites\\english\\etxtfonts.bin", resident.data(), resident.size());
        for (const BankFile& b : kBanks) {
            std::vector<uint8_t> bytes = NumberedBank(b.frames, b.base);
            builder.AddBytes((std::string("fenwy\\data\\sprites\\demoset\\") + b.name).c_str(), bytes.data(),
                             bytes.size());
        }
        std::vector<TextDbEntry> entries = {{1928, 0, "LAST_ENTRY", 1}};
        TextDbFiles texts = textDbSource_Build(entries);
        builder.AddBytes("hollo\\data\\bins\\english\\gamedata.bin", texts.pool.data(), texts.pool.size());
        builder.AddBytes("hollo\\data\\bins\\english\\gameoffs.bin", texts.offsets.data(), texts.offsets.size());
        // The interface's three clicks, a few frames each.
        const std::string click = cdWav_Write(std::vector<int16_t>(64, 4000).data(), 64, 22050);
        for (const char* name : {"button", "arrow", "toggle"})
            builder.AddBytes((std::string("sound\\2d_gui_fx\\") + name + ".wav").c_str(), click.data(), click.size());
        builder.Write(mDir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();

        gMouse = {};
        gMouse.x = gMouse.y = 5;
        mouseState = {};
        memset(keyState, 0, 256);
        rmScreen_SetSources(nullptr, ReadMouse);
        bsnd_ResetRecord();
        memset(gCalls, 0, sizeof gCalls);
        gOrder.clear();
        gNextAnswer = 0;
        gDrawMarks = false;
        gDrawCopies = false;
        gFdCursor = CFDcursor();
        mKernel.SetState(STATE_FRONTEND);
    }
    void TearDown() override {
        gameFile_Reset();  // a battle button leaves its file open for the battle
        fd_SetScreenTable(nullptr);
        if (gBackground) fd_ReleaseAll();
        gBackground = nullptr;
        fd_ResetMachine();
        rmScreen_SetSources(nullptr, nullptr);
        rm_FreeTextAndLeaders();
        dad_CloseArchive();
        Gfx2dTest::TearDown();
    }

    // Resident bank and the first screen, as the startup leaves them
    // without the sounds, texts and display clear.
    void StartMachine(const FDscreen* table = kCountingTable) {
        fd_SetScreenTable(table);
        draw2d_LoadSpriteBank("Fenwy\\Data\\Sprites\\English\\Etxtfonts.bin");
        fd_InitScreenSet();
    }
    // One pass of the state.
    void Pass() { fd_Update(); }
    void MouseAt(int x, int y) {
        gMouse.x = x;
        gMouse.y = y;
    }
    // A bank pixel as the pool holds it, in the display's form.
    static uint16_t BankValue(uint16_t v) { return display_Is555() ? pix16_To555(v) : v; }
    static uint16_t FrameValue(int32_t frame) { return draw2d_FramePixels(draw2d_Frame(frame))[0]; }
    uint16_t ScreenPixel(int x, int y) const {
        return reinterpret_cast<const uint16_t*>(gLockedPixels + y * gLockDesc.pitch)[x];
    }

    bool mIs555 = true;
    int mShortScreen = 0;
};

}  // namespace fd_test
