// rm_cleaders_draw.cpp -- the leaders screen's two views: the list of a
// clan's leaders with the clan grid, and the details sheet with the
// portrait loaded after the screen's banks; the three buttons of both.
#include <cmath>
#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "gfx2d/spritebank.h"
#include "platform/host/input.h"
#include "strategy/screens/leader_rating.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/army.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/spy.h"
#include "strategy/sim/text_db.h"

namespace {

// The entries in order: name, home, worth, the stat icons from index 3, then the army's name at 12
// and its level at 13.
constexpr int kColumns[14] = {16, 141, 200, 235, 266, 294, 323, 351, 381, 410, 440, 465, 500, 649};
constexpr int kOneLeader = 618, kLeaders = 619, kNoLeaders = 620;
constexpr int kOwnClan = 617, kFirstRelation = 609;
constexpr int kStatIcon = 18;
// Each stat icon stands this far left of its column.
constexpr int kStatIconLeft = 8;
// The row's cells stand further apart than a space between words (6
// pixels in font 0), so that a name never reads into the home beside it.
constexpr int kCellGap = 8;
// Up arrows: plain, hovered, pressed; down arrows the same.
constexpr int kUpFrames[3] = {6, 5, 7}, kDownFrames[3] = {3, 2, 4};
constexpr int kPrevFrames[3] = {9, 8, 10}, kNextFrames[3] = {12, 11, 13};

const char* Text(int id) { return textDb_Text(id); }
// Bank frames are numbered from where the bank was loaded, so a frame number means nothing without
// its base.
int16_t First(int n) { return int16_t(gRmScreen.firstBankBase + n); }
int16_t Second(int n) { return int16_t(gRmScreen.secondBankBase + n); }
bool Over() { return rmScreen_MouseOverPanel(PANEL_INFO); }
bool Hovered(int region) { return Over() && gPanelMouse.hover[region]; }

// The pressed look needs the pointer on the region as well as the button held, so a button held
// elsewhere leaves the arrow plain.
void Arrow(surface_type* s, int x, int y, const int frames[3], int region) {
    int look = 0;
    if (Hovered(region)) look = mouseState.leftHeld ? 2 : 1;
    draw2d_BlitSprite(s, int16_t(x), int16_t(y), First(frames[look]));
}

void LocationName(char* out, size_t size, const loc_eco* l) {
    // The precision bounds the read, so a name that fills its whole field needs no terminator. No
    // location gives an empty text.
    std::snprintf(out, size, "%.*s", LOC_NAME_SIZE, l ? l->name : "");
}

const char* ClanName(int clan) {
    const clan_record* c = clan_Get(clan);
    return c && c->name ? c->name : "";
}

// Written so that a value that is not a number fails the first test and becomes 0, which keeps the
// frame and text numbers computed from it in range.
float Clamped(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Picks one of four texts, 452 to 455: a level of 0.5 gives 453.75 and so 453, and a full level
// gives 455.5 and so 455. The second level is asked for because the call returns both, and is not
// shown.
void LevelText(char* out, size_t size, const army* a) {
    float level = 0.0f, level2 = 0.0f;
    rmScreen_ArmyLevels(a, &level, &level2);
    std::snprintf(out, size, "%s", Text(int(std::trunc(3.5f * Clamped(level) + 452.0f))));
}

void ShortName(char* out, size_t size, const leaders_type& l) {
    const char* first = Text(l.forename);
    // An empty forename gives a question mark, since a zero character would end the text before
    // the surname.
    std::snprintf(out, size, "%c. %s", first[0] ? first[0] : '?', Text(l.surname));
}

void Row(surface_type* s, const leaders_type& l, int y) {
    char text[128];
    rmScreen_LeaderRow row;
    rmScreen_LeaderRowTexts(l, &row);
    draw2d_DrawText(s, int16_t(row.x[0]), int16_t(y), row.text[0], 0, 0);
    for (int i = 1; i < RM_LEADER_ROW_CELLS; ++i) draw2d_DrawText(s, int16_t(row.x[i]), int16_t(y), row.text[i], 0, 2);
    for (int k = 0; k < LEADERS_STATS; ++k) {
        // Gives seven icons, 0 to 6, and the last is reached by a full stat alone. A stat of 0.5
        // gives 3, so frame 21 of the second bank.
        const int icon = int(std::trunc(6.0f * Clamped(rmScreen_LeaderStat(l, k))));
        draw2d_BlitSprite(s, int16_t(kColumns[3 + k] - kStatIconLeft), int16_t(y + 3), Second(kStatIcon + icon));
    }
    // The last two columns describe the army and stay empty for a leader without one.
    if (!l.army) return;
    army_DisplayName(l.army, 0, 100, text, int(sizeof text));
    draw2d_DrawText(s, int16_t(kColumns[12]), int16_t(y), text, 0, 0);
    LevelText(text, sizeof text, l.army);
    draw2d_DrawText(s, int16_t(kColumns[13]), int16_t(y), text, 0, 2);
}

// Draws up to sixteen clans, four to a row. The origin of 13 and 370 and the steps of 160 and 20
// are also those of the hit test in ListInput, so the two have to change together.
void Grid(surface_type* s) {
    // Fewer than sixteen clans fit without scrolling, so an offset left from a longer list is
    // dropped.
    if (gLeaders.clanCount < 16) gLeaders.gridScroll = 0;
    const int me = gStrat.currentClan;
    char text[96];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const int cell = (gLeaders.gridScroll + row) * 4 + column;
            // Cells are visited in rising order, so the first one past the end finishes the whole
            // grid.
            if (cell >= gLeaders.clanCount) return;
            const int clan = gLeaders.clans[cell];
            const int16_t x = int16_t(13 + 160 * column), y = int16_t(370 + 20 * row);
            const bool hovered = cell == gLeaders.hoveredCell;
            const uint16_t colour =
                hovered && mouseState.leftHeld ? pix16_PackRgb(30, 30, 30) : pix16_RelationColour(me, clan);
            draw2d_DrawRect(s, x, y, 158, 18, colour);
            // A second rectangle one pixel inside thickens the border, and the hovered cell gets a
            // third one outside.
            draw2d_DrawRect(s, int16_t(x + 1), int16_t(y + 1), 156, 16, colour);
            if (hovered) draw2d_DrawRect(s, int16_t(x - 1), int16_t(y - 1), 160, 20, colour);
            // The star marks a clan for which clan_SpiedByCurrentClan holds.
            std::snprintf(text, sizeof text, clan_SpiedByCurrentClan(clan) ? "*%s" : "%s", ClanName(clan));
            draw2d_DrawText(s, int16_t(93 + 160 * column), y, text, 1, 2);
        }
}

// The details portrait of a leader: the frame after the second bank's,
// replaced when one was loaded before and appended otherwise.
void LoadPortrait(int leader) {
    const int32_t after = gRmScreen.secondBankBase + LEADERS_SECOND_BANK_FRAMES;
    char path[96];
    std::snprintf(path, sizeof path, "hollo\\data\\graphics\\sprites\\leader%02d\\ld00.bin", leader);
    // Frames count from 0. If the portrait belongs at frame 100, a total of 101 means that one is
    // already there as the last frame and can be replaced.
    if (draw2d_FrameCount() == after + 1) draw2d_ReplaceLastFrame(path);
    else draw2d_AppendSpriteBank(path);
}

void StatRows(surface_type* s, const leaders_type& l) {
    const int32_t first = gRmScreen.secondBankBase + LEADER_RATING_FIRST;
    // A leader without a home loses the last stat row.
    const int rows = l.home ? LEADERS_STATS : LEADERS_STATS - 1;
    for (int row = 0; row < rows; ++row) {
        const int16_t y = int16_t(130 + 24 * row);
        const float stat = rmScreen_LeaderStat(l, row);
        draw2d_DrawText(s, 20, y, Text(626 + row), 0, 0);
        // A full stat shows its row's best word, not the next row's first.
        int word = int(std::trunc(7.0f * Clamped(stat)));
        if (word > 6) word = 6;
        // Every row owns seven words in a run: row 2 with a stat of 0.5 gives word 3, so text 638
        // + 14 + 3 = 655.
        draw2d_DrawText(s, 250, y, Text(638 + 7 * row + word), 0, 0);
        leader_DrawStatRating(s, first, 95, y, stat);
    }
}

// Expects an army, as it reads the order without a test; the details draw checks for one first.
void ArmyLines(surface_type* s, const army* a) {
    char name[128], text[256], level[64];
    army_DisplayName(a, 2, 170, name, int(sizeof name));
    std::snprintf(text, sizeof text, "%s %s", Text(635), name);
    draw2d_DrawText(s, 20, 370, text, 2, 0);
    LevelText(level, sizeof level, a);
    std::snprintf(text, sizeof text, "%d %s (%s)", army_CountTroops(a), Text(636), level);
    draw2d_DrawText(s, 140, 394, text, 2, 0);
    std::snprintf(text, sizeof text, "%s %s", Text(637), Text(army_OrderStatusText(a->order)));
    draw2d_DrawText(s, 20, 418, text, 2, 0);
}

}  // namespace

// Writes the three texts in full and leaves the shortening and placing to rmScreen_FitLeaderRow,
// so that the fitting can be used on ready texts too.
void rmScreen_LeaderRowTexts(const leaders_type& l, rmScreen_LeaderRow* row) {
    char whole[RM_LEADER_ROW_CELLS][RM_ROW_TEXT];
    ShortName(whole[0], RM_ROW_TEXT, l);
    LocationName(whole[1], RM_ROW_TEXT, l.home);
    std::snprintf(whole[2], RM_ROW_TEXT, "%d", l.worth);
    rmScreen_FitLeaderRow(whole, row);
}

void rmScreen_FitLeaderRow(const char (*whole)[RM_ROW_TEXT], rmScreen_LeaderRow* row) {
    *row = {};
    // A crowded row's home and rating lean off their columns by up to a
    // few letters, into the room before the first stat icon, rather than
    // cut a name that fits there; the rating ends more than a letter before
    // the icon.
    static_assert(RM_LEADER_FIRST_ICON == kColumns[3] - kStatIconLeft);
    // With the first icon at 235 - 8 = 227, the gap of 7 puts the right limit of the three cells
    // at 220. The assertion above keeps the shared icon constant in step with the column table.
    constexpr int kLean = 20, kIconGap = 7;
    static const rmScreen_RowColumn kCells[RM_LEADER_ROW_CELLS] = {{kColumns[0], 80}, {kColumns[1], 70},
                                                                   {kColumns[2], 20}};
    static const rmScreen_RowShape kShape = {0, kCellGap, kLean, RM_LEADER_FIRST_ICON - kIconGap};
    rmScreen_FitRow(kShape, kCells, RM_LEADER_ROW_CELLS, whole, row->text, row->x);
}

// Answers -1 unless a load was recorded and the frame count shows exactly one frame after the
// second bank. The caller then leaves the picture out instead of drawing some other frame.
int32_t rmScreen_LeaderPortraitFrame() {
    const int32_t frame = gRmScreen.secondBankBase + LEADERS_SECOND_BANK_FRAMES;
    return gLeadersPortraitLoaded >= 0 && draw2d_FrameCount() == frame + 1 ? frame : -1;
}

// Nothing is drawn while the pointer is off the panel, which is why the input asks for a redraw
// when a button's hover flag changes.
void rmScreen_LeadersDrawButtons() {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s || !Over()) return;
    if (gLeaders.view == LEADERS_VIEW_DETAILS)
        draw2d_BlitSprite(s, 570, 6, First(Hovered(1) && mouseState.leftHeld ? 16 : 14));
    else
        draw2d_BlitSprite(s, 570, 6, First(Hovered(1) && mouseState.leftHeld ? 17 : 15));
    // The regions are the view, go-to and dismiss numbers that the input sets up.
    constexpr struct {
        int region, frame, x;
    } kRings[] = {{1, 14, 569}, {2, 16, 609}, {3, 17, 647}};
    for (const auto& r : kRings)
        if (Hovered(r.region)) draw2d_BlitSprite(s, int16_t(r.x), 3, First(r.frame));
}

void rmScreen_LeadersListDraw() {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s) return;
    // Collected again because the leaders may have changed since the last input, and the rows
    // below index this list.
    rmScreen_LeadersCollect();
    draw2d_BlitSprite(s, 9, 44, Second(1));
    rmScreen_LeadersDrawButtons();
    const int count = gLeaders.count;
    // These four tests are the same limits the input uses for scrolling, so an arrow appears just
    // when it can move something.
    if (gLeaders.scroll > 0) Arrow(s, 660, 183, kUpFrames, 5);
    if (gLeaders.scroll + LEADERS_ROWS < count) Arrow(s, 660, 213, kDownFrames, 6);
    if (gLeaders.gridScroll > 0) Arrow(s, 660, 383, kUpFrames, 7);
    if (gLeaders.gridScroll + 4 <= gLeaders.clanCount / 4) Arrow(s, 660, 413, kDownFrames, 8);

    char text[128];
    if (count > 0) std::snprintf(text, sizeof text, "%d %s", count, Text(count == 1 ? kOneLeader : kLeaders));
    else std::snprintf(text, sizeof text, "%s", Text(kNoLeaders));
    draw2d_DrawText(s, 20, 5, text, 10, 0);
    const int clan = rmScreen_LeadersShownClan();
    const int me = gStrat.currentClan;
    draw2d_DrawText(s, 16, 342, ClanName(clan), 4, 0);
    // The relation follows the clan name at its measured width: a name 100 pixels wide puts it at
    // 138, 22 pixels past the name's end.
    draw2d_DrawText(s, int16_t(draw2d_TextWidth(ClanName(clan), 4) + 38), 349,
                    Text(clan == me ? kOwnClan : kFirstRelation + clan_RelationLevelBetween(me, clan)), 1, 0);
    Grid(s);

    for (int k = 0; k < LEADERS_ROWS && gLeaders.scroll + k < count; ++k)
        if (const leaders_type* l = leader_Get(gLeaders.list[gLeaders.scroll + k])) Row(s, *l, 75 + 20 * k);
    // Rows can be selected for the player's own clan alone, so the frames around the selected and
    // the hovered row stop here for the others.
    if (clan != me) return;
    // Turns the list position into a visible row: position 12 with the list scrolled by 10 is row
    // 2, framed at y = 110. A selection scrolled out of sight gets no frame.
    const int selected = gScreenLink.selectedLeader - gLeaders.scroll;
    if (gScreenLink.selectedLeader >= 0 && selected >= 0 && selected < LEADERS_ROWS)
        draw2d_DrawRect(s, 10, int16_t(70 + 20 * selected), 635, 20, pix16_PackRgb(31, 31, 31));
    if (gLeaders.hoveredRow >= 0)
        draw2d_DrawRect(s, 9, int16_t(69 + 20 * gLeaders.hoveredRow), 637, 22,
                        mouseState.leftHeld ? pix16_PackRgb(31, 5, 5) : pix16_PackRgb(21, 21, 21));
}

void rmScreen_LeaderDetailsDraw() {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s) return;
    rmScreen_LeadersCollect();
    // The collect sets the page to 0 when the list is empty, and entry 0 would then be a leftover,
    // so this test must come before the list is read.
    if (gLeaders.count <= 0) return;
    const int16_t index = gLeaders.detailsIndex;
    const int leader = gLeaders.list[index];
    const leaders_type* l = leader_Get(leader);
    if (!l) return;
    // The portrait is loaded when the page changes, not on each draw. It has to happen before the
    // frame is asked for below.
    if (index != gLeadersPortraitLoaded) {
        LoadPortrait(leader);
        gLeadersPortraitLoaded = index;
    }
    draw2d_BlitSprite(s, 337, 40, Second(0));
    rmScreen_LeadersDrawButtons();
    if (const int32_t portrait = rmScreen_LeaderPortraitFrame(); portrait >= 0)
        draw2d_BlitSprite(s, 348, 56, int16_t(portrait));
    const char* first = Text(l->forename);
    draw2d_DrawText(s, 20, 2, first, 10, 0);
    // The forename's width places the surname, and also the line about where a held leader is.
    const int firstWidth = draw2d_TextWidth(first, 10);
    draw2d_DrawText(s, int16_t(20 + firstWidth + 14), 2, Text(l->surname), 10, 0);

    // One more than a location name can fill, so that the longest name keeps its last letter
    // beside the terminator.
    char text[256], name[LOC_NAME_SIZE + 1];
    // A leader who is held shows his name, portrait and place alone, without clan, worth, stats or
    // army.
    if (l->heldAt) {
        LocationName(name, sizeof name, l->heldAt);
        std::snprintf(text, sizeof text, "%s %s.", Text(1797), name);
        draw2d_DrawText(s, int16_t(20 + firstWidth), 82, text, 3, 0);
    } else {
        if (l->home) {
            std::snprintf(text, sizeof text, "%s %s", Text(621), [&] {
                const clan_record* c = clan_Get(l->home->clan);
                return c && c->name ? c->name : "";
            }());
            draw2d_DrawText(s, 20, 52, text, 2, 0);
            LocationName(name, sizeof name, l->home);
            std::snprintf(text, sizeof text, "%s %s", Text(622), name);
            draw2d_DrawText(s, 20, 72, text, 2, 0);
            std::snprintf(text, sizeof text, "%s %d %s", Text(623), l->worth, Text(624));
            draw2d_DrawText(s, 20, 92, text, 2, 0);
        } else {
            draw2d_DrawText(s, 20, 52, Text(625), 2, 0);
        }
        StatRows(s, *l);
        if (l->home && l->army) ArmyLines(s, l->army);
    }
    // The arrows stop at both ends of the list, with the same limits as the clicks in
    // DetailsInput.
    if (index > 0) Arrow(s, 613, 441, kPrevFrames, 5);
    if (index < gLeaders.count - 1) Arrow(s, 643, 441, kNextFrames, 6);
}
