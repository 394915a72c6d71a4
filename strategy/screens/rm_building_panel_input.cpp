// rm_building_panel_input.cpp -- the per-frame input of the town screens'
// building and location panel: its hover regions in each mode, the clicks
// that change the current location's settings, the sliders and the
// automanagement triangle with their drags, and the tooltips.
#include <cmath>
#include <cstdlib>

#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_building_panel_fields.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/text_db.h"

namespace {

// Turns one frame of mouse and key state into changes to the current location's record and into
// redraw requests. rmScreen_LocationPanelInput refreshes the mouse, then hands the location to one
// handler picked by gBuildingPanelMode. A handler registers its hover regions first and tests them
// by number afterwards, so the ids in its region calls and in its tests must agree. Edits go
// straight into the loc_eco fields; the drag flags, list scrolls and triangle state are globals
// that carry over from frame to frame.
constexpr int32_t kButtonSample = 1, kArrowSample = 5, kToggleSample = 6;
constexpr int32_t kHorseSample = 10, kSheepSample = 11, kCowSample = 12;
// Triangle point co-ordinates are the panel's less this corner.
constexpr int32_t kTriangleX = 48, kTriangleY = 60;
// Five cells show at a time, so a scroll of 19 shows entries 19 to 23 and a scroll of 4 shows
// entries 4 to 8.
constexpr int16_t kLastEquipScroll = 19, kLastBuildScroll = 4;

rmScreen_PanelMouse& M() { return gPanelMouse; }
bool Held() { return mouseState.leftHeld != 0; }
bool Hover(int r) { return M().hover[r] != 0; }
// Needs pressEdge, so a held button acts once; used for picks and switches. Repeating goes by
// pressPulse instead, for steps that should go on while the button is down.
bool Pressed(int r) { return Hover(r) && Held() && M().pressEdge; }
bool Repeating(int r) { return Hover(r) && Held() && M().pressPulse; }
// Asks only for a redraw: rmScreen_LocationPanelInput turns it into PANEL_INFO's redraw flag at
// its end. An edit the economy must take up needs LocationChanged as well.
void Changed() { M().changed = 1; }
void LocationChanged() { gStrat.locationChanged = 1; }
void Play(int32_t slot) { bsnd_Play(slot, 1, 1.0f); }
void Tip(int text) { draw2d_SetTooltip(textDb_Text(text)); }

// Compares in 32 bits before narrowing, so a scroll stepped one past an end comes back to it: -1
// gives 0, and 20 with a top of 19 gives 19.
int16_t Clamp16(int32_t v, int16_t lo, int16_t hi) { return int16_t(v < lo ? lo : (v > hi ? hi : v)); }
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Adds goods for as long as a key is down, once per frame and not once per press. Numpad 0 adds
// nothing and only marks the location changed.
void DeveloperKeys(loc_eco* l) {
    struct Key {
        int code, goods;
        int32_t amount;
    };
    constexpr Key kKeys[] = {{KEY_NUMPAD1, 5, 20},  {KEY_NUMPAD2, 6, 20},  {KEY_NUMPAD3, 7, 20},
                             {KEY_NUMPAD4, 1, 200}, {KEY_NUMPAD5, 0, 200}, {KEY_NUMPAD6, 2, 200}};
    if (key_Held(keyState, KEY_NUMPAD0)) LocationChanged();
    for (const Key& k : kKeys) {
        if (!key_Held(keyState, k.code)) continue;
        rm_AddLocationGoods(l, k.goods, k.amount);
        LocationChanged();
    }
}

// The slider's value under the mouse: one pixel is 1/224 of the range.
float SliderValue() { return Clamp01(float(M().x - 8) * 0.00446429f); }

// A press on a slider's bar: a knob near the mouse is taken for a drag
// (and the economy waits for the release); a far one steps toward it.
void SliderHovered(float* share, uint8_t* drag) {
    // The mouse's value is taken before the drag test because both branches need it: as the target
    // to step toward, or as the new share itself.
    float v = SliderValue();
    if (!*drag) {
        Play(kArrowSample);
        const float d = v - *share;
        // With the knob at 0.50, a mouse value of 0.53 starts a drag, while 0.70 steps upward.
        // Steps bring the share nearer until it falls within 0.05, and then the drag begins by
        // itself if the button is still down.
        if (std::fabs(d) < 0.05f) {
            *drag = 1;
        } else {
            const float step = M().pressPulse ? 0.05f : 0.01f;
            v = d > 0.0f ? *share + step : *share - step;
            // The frame of the press itself moves nothing. Later frames step by 0.01, or by 0.05
            // when a pulse falls on them.
            if (!M().pressEdge) {
                *share = Clamp01(v);
                LocationChanged();
            }
        }
    } else {
        *share = v;
        // Clears the flag, even if it was raised earlier in the same frame, so the share can pass
        // through many values in a drag. The caller raises it again on release.
        gStrat.locationChanged = 0;
    }
    Changed();
}

// ---- mode 1 ----

void StoresInput(loc_eco* l) {
    // The three amounts waiting to be converted, for goods 5, 6 and 7 in that order. Regions 5 to
    // 7 raise them, regions 8 to 10 lower them, and region 11 converts all three at once.
    int16_t* amounts[3] = {&l->cull5, &l->cull6, &l->cull7};
    // During a drag no region is registered, so the other controls are not tested afresh while the
    // knob is held.
    if (!gRationSliderDrag) {
        rmScreen_HoverRegion(2, 0, 69, 242, 95);
        rmScreen_HoverRegion(3, 6, 100, 236, 123);
        for (int16_t i = 0; i < 3; ++i) {
            const int16_t x0 = int16_t(115 + 33 * i);
            rmScreen_HoverRegion(int16_t(5 + i), x0, 133, int16_t(x0 + 24), 145);
            rmScreen_HoverRegion(int16_t(8 + i), x0, 180, int16_t(x0 + 24), 192);
        }
        rmScreen_HoverRegion(11, 214, 132, 227, 194);
    }
    // Must run before the flag is cleared just below, or the end of the drag would go unnoticed
    // and the economy would never get the final share.
    if (gRationSliderDrag && !Held()) {
        LocationChanged();
        Changed();
    }
    if (!Held()) {
        gRationSliderDrag = 0;
    } else {
        for (int i = 0; i < 3; ++i) {
            if (Repeating(5 + i)) {
                Play(kArrowSample);
                *amounts[i] = num_Saturate<int16_t>(*amounts[i] + 1);
                Changed();
            }
            if (Repeating(8 + i) && *amounts[i] > 0) {
                Play(kArrowSample);
                --*amounts[i];
                Changed();
            }
        }
        if (Pressed(11)) {
            constexpr int32_t kSamples[3] = {kCowSample, kSheepSample, kHorseSample};
            // One sound for each started five, with one more on exact multiples: 4 gives one, 5
            // gives two, 12 gives three. An amount of 0 is silent.
            for (int i = 0; i < 3; ++i)
                if (*amounts[i] > 0)
                    for (int n = 0; n < *amounts[i] / 5 + 1; ++n) Play(kSamples[i]);
            eco_ConvertGoods5(l, *amounts[0]);
            eco_ConvertGoods6(l, *amounts[1]);
            eco_ConvertGoods7(l, *amounts[2]);
            gFullRedraw = 1;
            LocationChanged();
        }
        if (Hover(2)) SliderHovered(&l->rationShare, &gRationSliderDrag);
        if (Pressed(3)) {
            Play(kToggleSample);
            // Compared as whole hundredths so the three sizes match exactly: 1.0 goes to 0.5, 0.5
            // to 0.25, and 0.25 back to 1.0. Any other size is left as it is.
            const uint16_t u = uint16_t(num_TruncToInt(l->rationSize * 100.0f));
            if (u == 100) l->rationSize = 0.5f;
            else if (u == 50) l->rationSize = 0.25f;
            else if (u == 25) l->rationSize = 1.0f;
            Changed();
            LocationChanged();
        }
        // Off the bar the drag goes on by the mouse's x alone; SliderValue holds it to 0 or 1 past
        // the ends.
        if (gRationSliderDrag && !Hover(2)) {
            l->rationShare = SliderValue();
            LocationChanged();
            Changed();
        }
    }
    // Runs every frame, after the clicks and the conversion, so an amount raised past the stock is
    // cut back before the frame ends, and one left over from a larger stock shrinks with it.
    for (int i = 0; i < 3; ++i) {
        const int32_t stock = rm_GetLocationGoods(l, 5 + i);
        if (*amounts[i] > stock) *amounts[i] = num_Saturate<int16_t>(stock);
    }
    if (Hover(1)) Tip(918);
    if (Hover(2)) Tip(926);
    if (Hover(3)) Tip(927);
    for (int i = 0; i < 3; ++i) {
        if (Hover(5 + i)) Tip(928);
        if (Hover(8 + i)) Tip(929);
    }
    if (Hover(11)) Tip(930);
}

// ---- workshops ----

struct WorkshopInput {
    // The panel mode and the producing slot are numbered differently: mode 3 works slot 4 and mode
    // 4 works slot 3. Slot c indexes both jobSettings and the running fields, so take it from here
    // and never from the mode.
    int mode, c;
    int products;
    int16_t x0[2];
    int titleTip, productTip[2];
    int tipRunning, tipStopped;  // the switch's tooltip
};
constexpr WorkshopInput kWorkshopInputs[] = {
    {2, 2, 2, {68, 142}, 919, {931, 932}, 915, 916}, {3, 4, 2, {68, 142}, 921, {934, 935}, 916, 915},
    {4, 3, 1, {105, 0}, 919, {933, 0}, 915, 916},    {7, 8, 2, {68, 142}, 925, {966, 967}, 916, 915},
    {8, 7, 1, {105, 0}, 924, {965, 0}, 916, 915},
};

// Called after the switch has been handled, so the tooltip already tells the new state in the
// frame of the click.
void SwitchTip(int16_t running, int whenRunning, int otherwise) {
    if (Hover(20)) Tip(running > 0 ? whenRunning : otherwise);
}

void WorkshopPanelInput(loc_eco* l, const WorkshopInput& w) {
    for (int k = 0; k < w.products; ++k)
        rmScreen_HoverRegion(int16_t(2 + k), w.x0[k], 37, int16_t(w.x0[k] + 33), 70);
    rmScreen_HoverRegion(20, 199, 95, 232, 118);
    // A reference into the location's record: the toggle below writes the field itself.
    int16_t& running = craft_RunningRef(l, w.c);
    for (int k = 0; k < w.products; ++k) {
        if (!Pressed(2 + k)) continue;
        Play(kButtonSample);
        // Products count from 1, as 0 stands for none. Picking one does not touch what is running:
        // the workshop keeps its old product until it is switched off and on again, which is why
        // LocationChanged is not called here.
        l->jobSettings[w.c] = int16_t(k + 1);
        Changed();
    }
    if (Pressed(20)) {
        Play(kToggleSample);
        LocationChanged();
        // Stopping keeps the pick, so the next press starts the same product. With nothing picked
        // the value copied is 0 and the workshop stays stopped.
        running = running != 0 ? 0 : l->jobSettings[w.c];
        Changed();
    }
    if (Hover(1)) Tip(w.titleTip);
    for (int k = 0; k < w.products; ++k)
        if (Hover(2 + k)) Tip(w.productTip[k]);
    SwitchTip(running, w.tipRunning, w.tipStopped);
}

// Here the pick follows the mouse: it is rewritten each frame with the product under it, or 0 for
// none, and a click sets the running product directly. Products 1 to 4 use regions 2 to 5.
void BakersInput(loc_eco* l) {
    constexpr int c = 5;
    const int16_t before = l->jobSettings[c];
    int16_t choice = 0;
    for (int16_t k = 1; k <= 4; ++k) {
        rmScreen_HoverRegion(int16_t(k + 1), int16_t(39 + 44 * (k - 1)), 37, int16_t(72 + 44 * (k - 1)), 70);
        if (Hover(k + 1)) choice = k;
    }
    rmScreen_HoverRegion(20, 199, 95, 232, 118);
    l->jobSettings[c] = choice;
    // The pick was overwritten whether or not it moved, so it is compared with the value saved on
    // entry to redraw only on a real change.
    if (choice != before) Changed();
    int16_t& running = craft_RunningRef(l, c);
    if (Held()) {
        for (int16_t k = 1; k <= 4; ++k) {
            if (!Pressed(k + 1)) continue;
            Play(kButtonSample);
            running = k;
            LocationChanged();
            // Both places that write running here call eco_SetRationFactors after the write; a new
            // place that sets it should do the same.
            eco_SetRationFactors(l);
            Changed();
        }
        if (Repeating(20) && !M().pressEdge) {
            Play(kToggleSample);
            running = running != 0 ? 0 : l->jobSettings[c];
            eco_SetRationFactors(l);
            LocationChanged();
            Changed();
        }
    }
    if (Hover(1)) Tip(922);
    for (int k = 1; k <= 4; ++k)
        if (Hover(k + 1)) Tip(935 + k);
    SwitchTip(running, 916, 915);
}

// Shared by the armourer's and the builders' lists, which therefore read the same ids: 2 to 6 for
// the cells, 7 for back and 8 for forward.
void StripRegions() {
    for (int16_t i = 0; i < 5; ++i)
        rmScreen_HoverRegion(int16_t(2 + i), int16_t(27 + 39 * i), 33, int16_t(66 + 36 * i), 75);
    rmScreen_HoverRegion(7, 0, 43, 24, 64);
    rmScreen_HoverRegion(8, 220, 43, 244, 64);
}

void ArmourersInput(loc_eco* l) {
    constexpr int c = 6;
    rmScreen_HoverRegion(20, 199, 95, 232, 118);
    StripRegions();
    int16_t& running = craft_RunningRef(l, c);
    if (Held()) {
        for (int i = 0; i < 5; ++i) {
            if (!Pressed(2 + i)) continue;
            Play(kButtonSample);
            // The pick is the list position plus 1, so 0 can mean none: with a scroll of 3, the
            // third cell stores 6.
            l->jobSettings[c] = int16_t(gEquipListScroll + i + 1);
            LocationChanged();
            Changed();
        }
        if (Repeating(7)) {
            Play(kArrowSample);
            --gEquipListScroll;
            Changed();
        }
        if (Repeating(8)) {
            Play(kArrowSample);
            ++gEquipListScroll;
            Changed();
        }
        if (Pressed(20)) {
            const int16_t choice = l->jobSettings[c];
            // Experience from 0 to 1 becomes a level from 0 to 6, rounded down: 0.5 gives 3, which
            // allows items whose valueB is 3 or less.
            const int level = num_TruncToInt(l->armourerExp * 6.0f);
            // Stopping is always allowed. Starting needs a pick within the troop table, tested
            // before it is used as an index, and enough skill; otherwise the press does nothing
            // and makes no sound.
            if (running != 0) {
                running = 0;
                Play(kToggleSample);
                LocationChanged();
                Changed();
            } else if (choice >= 1 && choice <= TROOP_TYPE_COUNT &&
                       gStartTables.troopTypes[choice - 1].valueB <= level) {
                running = choice;
                Play(kToggleSample);
                LocationChanged();
                Changed();
            }
        }
    }
    // The arrows step without a limit of their own; this clamp must come before the tooltips,
    // which use the scroll to choose a name.
    gEquipListScroll = Clamp16(gEquipListScroll, 0, kLastEquipScroll);
    if (Hover(1)) Tip(923);
    for (int i = 0; i < 5; ++i)
        if (Hover(2 + i)) Tip(TROOP_NAME_TEXT + gEquipListScroll + i);
    if (Hover(7) || Hover(8)) Tip(917);
    SwitchTip(running, 916, 915);
}

// ---- mode 10 ----

void BuildersInput(loc_eco* l) {
    // While a stronghold is being placed the panel takes no input at all, not even tooltips.
    if (gPlaceStrongholdMode) return;
    gBuildListScroll = Clamp16(gBuildListScroll, 0, kLastBuildScroll);
    if (!gBuildSliderDrag) {
        rmScreen_HoverRegion(20, 199, 77, 232, 100);
        StripRegions();
        rmScreen_HoverRegion(10, 0, 105, 242, 118);
    }
    if (gBuildSliderDrag && !Held()) {
        gBuildSliderDrag = 0;
        LocationChanged();
        Changed();
    }
    int16_t& running = craft_RunningRef(l, 0);
    int16_t& choice = l->jobSettings[0];
    const int16_t before = choice;
    // -1 means no cell is under the mouse, since 0 already names the first entry of this list; the
    // workshops count from 1 instead.
    choice = -1;
    for (int i = 0; i < 5; ++i)
        if (Hover(2 + i)) choice = int16_t(gBuildListScroll + i);
    if (choice != before) Changed();
    if (!Held()) {
        gBuildSliderDrag = 0;
    } else {
        if (Repeating(7)) {
            Play(kArrowSample);
            --gBuildListScroll;
            Changed();
        }
        if (Repeating(8)) {
            Play(kArrowSample);
            ++gBuildListScroll;
            Changed();
        }
        // Clamped again because the arrows above may have stepped past an end, and the cell press
        // below turns the scroll into a construction number.
        gBuildListScroll = Clamp16(gBuildListScroll, 0, kLastBuildScroll);
        for (int i = 0; i < 5; ++i) {
            if (!Pressed(2 + i)) continue;
            running = int16_t(gBuildListScroll + i);
            // The pause comes first and the start second, so that the picked construction is the
            // last one acted on.
            rmScreen_PauseConstructions();
            rmScreen_StartConstruction(running);
            LocationChanged();
            gFullRedraw = 1;
        }
        if (Pressed(20)) {
            Play(kToggleSample);
            running = 0;
            rmScreen_PauseConstructions();
            LocationChanged();
            Changed();
        }
        if (Hover(10)) SliderHovered(&l->builderShare, &gBuildSliderDrag);
        if (gBuildSliderDrag && !Hover(10)) {
            l->builderShare = SliderValue();
            LocationChanged();
            Changed();
        }
    }
    for (int i = 0; i < 5; ++i)
        if (Hover(2 + i)) Tip(968 + gBuildListScroll + i);
    if (Hover(7) || Hover(8)) Tip(917);
    SwitchTip(running, 916, 915);
}

// ---- modes 9 and 11 ----

// The system cursor is held on the triangle point while it is dragged.
void CursorOnPoint(const loc_eco* l) {
    // The point is kept relative to the triangle's corner and must be moved to the screen: with
    // the panel's surface at 400, 100 and the point at 73, 50, the cursor goes to 521, 210.
    const int16_t i = gPanels[PANEL_INFO].index;
    if (i < 0) return;
    mouseState.x = gSurfaces[i].x + l->workerScreen[0] + kTriangleX;
    mouseState.y = gSurfaces[i].y + l->workerScreen[1] + kTriangleY;
    gInput.SetCursorPosition(mouseState.x, mouseState.y);
}

// Splits a whole among the three corners by nearness: each weight falls from 1 at its corner to 0
// at 130 pixels, then all are divided by their sum. At 73, 50 the top is 50 away and the others
// about 88, giving about 0.49, 0.25 and 0.25. At the top corner itself its share is about 0.91,
// not 1, as the other two still lie within 130.
void Weights(loc_eco* l) {
    constexpr double kCorners[3][2] = {{73.0, 0.0}, {0.0, 100.0}, {146.0, 100.0}};
    double w[3], sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double dx = l->workerScreen[0] - kCorners[i][0], dy = l->workerScreen[1] - kCorners[i][1];
        const double d = std::sqrt(dx * dx + dy * dy);
        w[i] = (130.0 - d > 0.0 ? 130.0 - d : 0.0) / 130.0;
        sum += w[i];
    }
    // A point far from every corner (only a damaged record holds one)
    // keeps the weights it had rather than dividing by nothing.
    if (!(sum > 0.0)) return;
    l->taxRate = float(w[0] / sum);
    l->clanValueC = float(w[1] / sum);
    l->clanValueB = float(w[2] / sum);
}

// Sets hover flags by hand for shapes that are not rectangles and so cannot go through
// rmScreen_HoverRegion. It asks for a redraw only when the flag flips.
void SetFlag(int region, bool on) {
    const uint8_t flag = on ? 1 : 0;
    if (M().hover[region] != flag) Changed();
    M().hover[region] = flag;
}

void AutomanageInput(loc_eco* l) {
    const int32_t x = M().x - kTriangleX, y = M().y - kTriangleY;
    // The point can be taken only while periodicUpdate is on; otherwise the triangle does not
    // answer.
    SetFlag(2, l->periodicUpdate != 0 && rmScreen_InTriangle(x, y));
    int16_t* point = l->workerScreen;
    if (Held() && Hover(2)) {
        if (gAutomanageFractal == 1) {
            gFractalView[0] += 0.1;
            gFractalView[1] -= 0.1;
            gFractalView[2] -= 0.1;
            gFractalView[3] += 0.1;
            Changed();
        } else {
            point[0] = int16_t(x);
            point[1] = int16_t(y);
            Changed();
            if (M().pressEdge) Play(kButtonSample);
            // Done only on the first frame of a drag, and paired with the show on release.
            if (!gAutoPointDrag) rm_HideSystemCursor();
            gAutoPointDrag = 1;
        }
    }
    if (!Held() && gAutoPointDrag) {
        // The cursor is moved to the point before it is shown again, so it reappears where the
        // point was left.
        CursorOnPoint(l);
        LocationChanged();
        gAutoPointDrag = 0;
        rm_ShowSystemCursor();
    }
    if (Held() && !Hover(2) && gAutoPointDrag) {
        const int16_t oldX = point[0], oldY = point[1];
        // Outside the triangle the point slides along the nearer side at the mouse's height: at y
        // 60 the left side is x 29 and the right side x 116. Below the base it keeps the mouse's
        // x, held to 0 to 146. Above the top it stays where it was.
        if (y > 0 && y < 100) {
            point[1] = int16_t(y);
            point[0] = int16_t(x < 73 ? num_TruncToInt((100 - y) * 0.73) : num_TruncToInt(146 - (100 - y) * 0.73));
        } else if (y > 100) {
            point[0] = Clamp16(x, 0, 146);
            point[1] = 100;
        }
        if (point[0] != oldX || point[1] != oldY) Changed();
    }
    // Worked out anew every frame, dragged or not, so the three shares always follow the stored
    // point.
    Weights(l);

    // The two buttons fill the corners beside the triangle and narrow downward. At ry 50 the slope
    // is 37, so the left one covers mx 7 to 59 and the right one mx 184 to 236.
    const int32_t mx = M().x, my = M().y;
    const int32_t ry = my - 30;
    const bool rowsIn = ry >= 0 && ry <= 118;
    const int32_t slope = num_TruncToInt(ry * 0.7542);
    const bool on = rowsIn && mx - 7 >= 0 && mx - 7 <= 89 && mx - 7 <= 89 - slope;
    // The off button answers while the campaign's option word for it is 0,
    // which nothing ever changes.
    const bool off = rowsIn && mx - 147 >= 0 && mx - 147 <= 89 && mx - 147 >= slope;
    SetFlag(3, on && !gAutoPointDrag);
    SetFlag(4, off && !gAutoPointDrag);
    if (Hover(3)) Tip(178);
    if (Hover(4)) Tip(179);
    if (Pressed(3) || Pressed(4)) {
        l->periodicUpdate = Pressed(3) ? 1 : 0;
        LocationChanged();
        gPanels[PANEL_INFO].redraw = 1;
        // The panel is drawn at once, with its redraw flag set first, instead of waiting for the
        // screen's own draw.
        rmScreen_BuildingPanelDraw();
        gFullRedraw = 1;
        Play(kToggleSample);
    }
    if (gAutoPointDrag) CursorOnPoint(l);
}

}  // namespace

bool rmScreen_InTriangle(int32_t x, int32_t y) {
    if (x < 0 || x > 146 || y < 0 || y > 100) return false;
    if (x <= 73) return y >= 100 - num_TruncToInt(x * 1.3698);
    return y >= 100 - num_TruncToInt((146 - x) * 1.3698);
}

// The mouse must be updated before anything reads it. The numpad keys come before the test for the
// panel, so they work wherever the mouse is, while the rest needs it over PANEL_INFO.
void rmScreen_LocationPanelInput() {
    rmScreen_MouseUpdate();
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    DeveloperKeys(l);
    const int16_t info = gPanels[PANEL_INFO].index;
    if (info < 0 || M().hoveredSurface != info) return;
    rmScreen_HoverRegion(1, 5, 5, 237, 24);
    const int mode = gBuildingPanelMode;
    if (mode == 1) StoresInput(l);
    else if (mode == 5) BakersInput(l);
    else if (mode == 6) ArmourersInput(l);
    else if (mode == 10) BuildersInput(l);
    else if (mode == 9 || mode == 11) AutomanageInput(l);
    else
        for (const WorkshopInput& w : kWorkshopInputs)
            if (w.mode == mode) WorkshopPanelInput(l, w);
    if (M().changed) gPanels[PANEL_INFO].redraw = 1;
}
