// event_fixture.h -- the strategic frame with event pages: a resident bank
// with the test fonts and the goods icons, a text database whose entry k
// reads "t" and k, and helpers that click and press on the page panel.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gfx2d/cursor_item.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/text_db.h"
#include "strategy/sim/tests/text_fixture.h"

namespace event_test {

using namespace frame_test;

constexpr int kPageX = 78, kPageY = 110;  // the page panel on the screen
constexpr int kResident = 2272;

// What callbacks were handed, in order.
inline std::vector<std::pair<int, void*>> gAnswers;
inline int32_t Record(int32_t answer, void* data) {
    gAnswers.emplace_back(answer, data);
    return answer + 1000;
}

class EventPageTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Glyph g of every font (2 + g % 4) x 3 with an x offset of 1, as
        // the font tests have it; the goods icons 4 x 4 of 0x4000 + type.
        std::vector<SpriteArt> frames;
        for (int frame = 0; frame < kResident; ++frame) {
            if (frame < 2168) {
                const int glyph = frame < 2128 ? frame % kGlyphsPerFont + 1 : (frame - 2128) % 10 + 53;
                frames.push_back(Art(int16_t(2 + glyph % 4), 3, uint16_t(0x1000 + glyph), 1));
            } else {
                frames.push_back(Art(4, 4, uint16_t(0x4000 + frame - EVENT_GOODS_ICON)));
            }
        }
        LoadResident(frames);
        draw2d_InitFont();
        std::map<int, std::string> texts;
        for (int id = 1000; id < 1700; ++id) texts[id] = "t" + std::to_string(id);
        LoadTexts(texts);
        event_ResetQueue();
        event_ResetScreen();
        gAnswers.clear();
        Enter(SCREEN_CMAP);
        bsnd_ResetRecord();
    }
    void TearDown() override {
        textDb_Reset();
        event_ResetQueue();
        event_ResetScreen();
        gCursorItem = {};
        FrameTest::TearDown();
    }
    static void LoadTexts(std::map<int, std::string> texts) { LoadTextDb(MakeTextDb(std::move(texts))); }
    // The mouse over page pixel (x, y).
    void PageMouse(int x, int y) { MouseAt(kPageX + x, kPageY + y); }
    // A left click at page pixel (x, y): a frame to hover, the press, the
    // release.
    void Click(int x, int y, bool right = false) {
        PageMouse(x, y);
        Frame();
        Press(right);
        Release();
    }
    void Press(bool right = false) {
        (right ? gMouse.rightHeld : gMouse.leftHeld) = 1;
        gNow += 20;
        Frame();
    }
    void Release() {
        gMouse.leftHeld = gMouse.rightHeld = 0;
        gNow += 20;
        Frame();
    }
    uint16_t PagePixel(int x, int y) const { return ScreenPixel(kPageX + x, kPageY + y); }
};

}  // namespace event_test
