// Fuzz target: posting pages of any category, kind, button set and text,
// then feeding the page input (buttons, lists, the trade deal) arbitrary
// mice and keys, with arbitrary caravans, armies and locations behind them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gfx2d/cursor_item.h"
#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/army.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/sim_state.h"
#include "strategy/screens/rm_keys.h"

// Each input is decoded front to back: first the state of one clan relation, a location, a caravan
// and an army, then a series of posted pages, and the remaining bytes as frames of mouse and keys
// for event_Input. The game objects are built once and shared by all inputs, so each run first
// resets the queue and overwrites the fields it varies. Answer serves as the callback of some
// pages and can post further ones while input is being handled.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Reader {
    const uint8_t* p;
    size_t left;
    // An exhausted input reads as zeros, so every length decodes and no caller has to check what
    // is left.
    uint8_t Byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
};

loc_eco* sPlace = nullptr;
caravan* sCaravan = nullptr;
army* sArmy = nullptr;
int sCallbackPosts = 0;

int32_t Answer(int32_t answer, void*) {
    // The budget of 0 to 3 reposts, set per input, ends the chain: a reposted page carries this
    // same callback and could otherwise post for ever.
    if (sCallbackPosts-- > 0) event_Post("again", answer & 15, answer, answer & 7, Answer, nullptr, answer & 1);
    return answer;
}

// The location comes before the army, whose constructor takes it.
void Start() {
    kernel_Create();
    rmScreen_ResetFrame();
    loc_Position at{10, 10, 1};
    sPlace = new loc_eco("Fuzz", 0, 2, at, 100.0f, 50.0f, loc_TradeExperience{}, nullptr);
    sArmy = new army(sPlace);
    gClanTable = new clan_Table;
    gStrat.currentClan = 1;
    sCaravan = new caravan();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        Start();
        started = true;
    }
    if (size > 4096) return 0;
    Reader in{data, size};
    event_ResetQueue();
    event_ResetScreen();
    gCursorItem = {};
    sCallbackPosts = in.Byte() & 3;
    gShowAll = int16_t(in.Byte() & 1);
    // A signed byte over 64 gives -2.0 to just under 2.0; byte 0x80 becomes -128 / 64 = -2.0.
    clan_Get(1)->relation[1] = float(int8_t(in.Byte())) / 64.0f;
    for (int g = 0; g < GOODS_COUNT; ++g) {
        sPlace->offered[g] = int16_t(int8_t(in.Byte()));
        // Prices run from -20.0 (byte 0) to 171.25 (byte 255), so negative ones occur too.
        sPlace->prices[g].current = float(in.Byte()) * 0.75f - 20.0f;
    }
    for (int g = 0; g <= 20; ++g) loc_SetStock(sPlace, g, int16_t(in.Byte()));
    sCaravan->destination = (in.Byte() & 7) ? sPlace : nullptr;
    sCaravan->purse = int16_t(in.Byte() << 8 | in.Byte());
    sCaravan->lineCount = in.Byte();
    for (int i = 0; i < CARAVAN_LINES; ++i) sCaravan->goods[i] = 0, sCaravan->amounts[i] = 0;
    sArmy->targetLocation = (in.Byte() & 3) ? sPlace : nullptr;

    const int posts = in.Byte() & 127;
    for (int i = 0; i < posts; ++i) {
        // The category runs from -1 to 11 and the kind over all signed bytes, so values below zero
        // are posted as well.
        const int32_t category = int32_t(in.Byte() % 13) - 1, kind = int8_t(in.Byte()), set = in.Byte() % 40;
        const size_t length = in.Byte();
        std::string text;
        for (size_t k = 0; k < length; ++k) text += char(in.Byte());
        event_type* page = event_Post(text.c_str(), category, kind, set, (i & 1) ? Answer : nullptr, nullptr,
                                      in.Byte() & 1);
        if (page) {
            // The low bits of the button set also choose what is attached: set 3 gets both caravan
            // and army, set 4 neither.
            page->caravan = (set & 1) ? sCaravan : nullptr;
            page->army = (set & 2) ? sArmy : nullptr;
        }
    }
    // Frames of input on the page panel.
    gPanels[PANEL_EVENT_PAGE].index = 0;
    gPanels[PANEL_EVENT_PAGE].shown = 1;
    // A frame takes exactly six bytes, the two discarded ones included; the loop also stops once
    // no page is shown.
    while (in.left >= 6 && event_ShownPage()) {
        const uint8_t flags = in.Byte();
        gHoveredSurface = int16_t(flags & 1 ? 0 : 1);
        mouseState.leftHeld = uint16_t(flags >> 1 & 1);
        mouseState.rightHeld = uint16_t(flags >> 2 & 1);
        mouseState.dz = (flags >> 3 & 1) ? ((flags >> 4 & 1) ? 120 : -120) : 0;
        keyState[KEY_RETURN] = uint8_t((flags >> 5 & 1) ? 0x80 : 0);
        keyState[KEY_R] = uint8_t((flags >> 6 & 1) ? 0x80 : 0);
        keyState[KEY_ESCAPE] = uint8_t((flags >> 7 & 1) ? 0x80 : 0);
        // The ranges, -60 to 705 across and -40 to 470 down, include points left of and above the
        // panel's origin.
        gPanelMouse.x = int16_t(in.Byte() * 3 - 60);
        gPanelMouse.y = int16_t(in.Byte() * 2 - 40);
        const uint8_t hover = in.Byte();
        if (hover & 0x80) gPanelMouse.hover[EVENT_BUTTON_REGION + (hover & 15) % 10] = 1;
        in.Byte();
        in.Byte();
        event_Input();
    }
    event_ResetQueue();
    memset(keyState, 0, 256);
    mouseState = {};
    return 0;
}
