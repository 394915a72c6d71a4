// rm_military_draw.cpp -- the military screen's pictures: the army panels
// with their boxes, the agent icons and counts, and the box area in its
// three modes (free leaders and mission tabs, the stores, the prisoners).
#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "gfx2d/spritebank.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/army.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/spy.h"
#include "strategy/sim/text_db.h"

namespace {

// Indexed by an army's order, this gives the offset of the order's picture in the second bank.
// Panel uses it twice: order 6 gives 7, so picture 7 goes under the name and picture 17 at the
// panel's foot.
constexpr uint8_t kOrderFrame[14] = {0, 4, 2, 4, 3, 3, 7, 1, 1, 7, 4, 8, 6, 9};
// Pairs of an army order and the text that names what its mission needs. The orders are not
// sorted, so rmScreen_MilitaryMissionLine searches the pairs from the front rather than indexing
// them.
constexpr int kMissionText[][2] = {{11, 1710}, {7, 1711}, {2, 1712}, {3, 1713},
                                   {4, 1714},  {5, 1715}, {1, 1716}, {12, 1717}};

// Index into gPanelMouse.hover for the button that closes the map; it has to be the number the
// region is tested under.
constexpr int kReturnRegion = 40;
// The recruits' count in font 16 is ten rows high: at the box's count line
// (35 below its top) its foot fell under the edge of the spies' frame; five
// rows up it stands in the dark bar of its own frame, as the agents' counts do.
constexpr int kPoolCountLift = 5;

// Literal frame numbers in this file count from the second bank's base and must pass through here.
// The frames held in a box and the portrait base are used as they are, without this sum.
int16_t B(int n) { return int16_t(gRmScreen.secondBankBase + n); }
loc_eco* Here() { return gStrat.currentLocation; }
const char* Text(int id) { return textDb_Text(id); }

// Sixteen bytes hold the longest 32-bit value, a sign and ten digits, with its end mark.
void Number(surface_type* s, int x, int y, int value, int font, int align) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    draw2d_DrawText(s, int16_t(x), int16_t(y), text, int16_t(font), int16_t(align));
}

// A count and its label after it.
void Counted(surface_type* s, int x, int value, int text, int textX) {
    Number(s, x, 8, value, 2, 0);
    draw2d_DrawText(s, int16_t(textX), 8, Text(text), 2, 0);
}

void Outline(surface_type* s, int x, int y, int w, int h, uint32_t colour) {
    draw2d_DrawRect(s, int16_t(x), int16_t(y), int16_t(w), int16_t(h), colour);
}

uint32_t Rgb(int r, int g, int b) { return pix16_PackRgb(r, g, b); }

// The agent icon whose top is at y is under the mouse.
bool AgentHovered(int y) {
    // The mouse position is relative to the surface under it, so the panel must be tested too;
    // otherwise the same coordinates over another panel would light an icon. Both edges count as
    // inside.
    const int mx = gPanelMouse.x, my = gPanelMouse.y;
    return rmScreen_MouseOverPanel(PANEL_ARMY) && mx >= 572 && mx <= 597 && my >= y && my <= y + 25;
}

// A strip arrow, with its hover look one pixel up and left while the
// mouse is on it and its pressed look in its place while the left button
// is held too.
void Arrow(surface_type* s, int x, int y, int frame, bool over) {
    // The three looks stand side by side in the bank: for frame 133, 132 is the hover look and 134
    // the pressed one. The plain arrow is drawn first and the others go over it.
    draw2d_BlitSprite(s, int16_t(x), int16_t(y), B(frame));
    if (!over) return;
    draw2d_BlitSprite(s, int16_t(x - 1), int16_t(y - 1), B(frame - 1));
    if (mouseState.leftHeld) draw2d_BlitSprite(s, int16_t(x), int16_t(y), B(frame + 1));
}

// The box area's counterpart of AgentHovered, for a rectangle given by its corners, edges
// included.
bool MouseIn(int x0, int y0, int x1, int y1) {
    const int mx = gPanelMouse.x, my = gPanelMouse.y;
    return rmScreen_MouseOverPanel(PANEL_BOX_AREA) && mx >= x0 && mx <= x1 && my >= y0 && my <= y1;
}

// The arrows of the leader and prisoner strips (regions 4 and 5).
void StripArrows(surface_type* s, bool back, bool forward) {
    if (back) Arrow(s, 315, 90, 133, MouseIn(315, 90, 332, 105));
    if (forward) Arrow(s, 675, 90, 136, MouseIn(675, 90, 692, 105));
}

// Gives an empty string for a clan without a record or a name, so the result can go straight to
// the text drawing.
const char* ClanName(int clan) {
    const clan_record* r = clan_Get(clan);
    return r && r->name ? r->name : "";
}

// Draws one army's column with its left edge at x. The index i must be the army's place in
// gMilitary.listed, because gMilitary.flags is read by the same index. The two low flag bits
// choose the outline round the name, and both together have a colour of their own.
void Panel(surface_type* s, const army* a, int i, int x) {
    const uint8_t flags = uint8_t(gMilitary.flags[i] & 3);
    if (flags == 3) Outline(s, x, 34, 160, 18, 0xF800);
    else if (flags == 2) Outline(s, x, 34, 160, 18, 0x7000);
    else if (flags == 1) Outline(s, x, 34, 160, 18, 0xFFFF);
    char name[128];
    army_DisplayName(a, 0, RM_MILITARY_NAME_WIDTH, name, int(sizeof name));
    draw2d_DrawText(s, int16_t(x + 4), 36, name, 0, 0);
    const int men = army_CountTroops(a);
    char upkeep[24];
    // Upkeep is 0.2 a man, or 0.3 while training, cut down to whole pounds: 37 men show 7, or 11
    // in training. The escape is the pound sign as a single Latin-1 byte.
    snprintf(upkeep, sizeof upkeep, "\xA3%d", int((0.2f + (a->order == ARMY_TRAINING ? 0.1f : 0.0f)) * float(men)));
    draw2d_DrawText(s, int16_t(x + 139), 36, upkeep, 0, 0);
    // An order past the table's fourteen entries falls back to picture 0 instead of reading beyond
    // it.
    const int f = a->order < 14 ? kOrderFrame[a->order] : 0;
    draw2d_BlitSpriteOpaque(s, int16_t(x), 54, B(f));
    draw2d_BlitSpriteOpaque(s, int16_t(x), 218, B(f + 10));
    // An army without men keeps its header and pictures but has no averages; leaving here also
    // keeps the divisions below from dividing by zero.
    if (men <= 0) return;
    float level = 0.0f, level2 = 0.0f;
    // Both averages are weighted by men, so a large slot counts for more than a small one. Ten men
    // of rank 0.2 and thirty of 0.6 give (2 + 18) / 40 = 0.5.
    for (const army_TroopSlot& slot : a->slots)
        if (slot.men > 0) level += slot.rank * float(slot.men), level2 += slot.loyalty * float(slot.men);
    level /= float(men);
    level2 /= float(men);
    Number(s, x + 18, 58, men, 0, 2);
    // The averages pick consecutive texts by truncation. Loyalty counts from 449 in steps of 0.4,
    // and rank from 452 in steps of 2/7: an average rank of 0.5 gives 453.75, so text 453.
    draw2d_DrawText(s, int16_t(x + 66), 60, Text(int(2.5f * level2 + 449.0f)), 0, 2);
    draw2d_DrawText(s, int16_t(x + 124), 60, Text(int(3.5f * level + 452.0f)), 0, 2);
    // The order's word keeps inside the panel's 160 pixels.
    char order[64];
    // Starting at 87 with at most 72 pixels, the word ends at 159.
    draw2d_DrawText(s, int16_t(x + 87), 253, rmScreen_FitText(Text(army_OrderStatusText(a->order)), 0, 72, order, sizeof order),
                    0, 0);
}

// Draws one box, in one of three ways by its role. The page shift is the one Panel's caller uses,
// so that boxes stay on their armies when the list is scrolled; a leader's box stands one pixel
// further right.
void Box(surface_type* s, const military_box* b) {
    const int x = b->x + MIL_PANEL_STRIDE * gMilitary.page + (b->role == MIL_ROLE_LEADER ? 1 : 0);
    const int y = b->y;
    if (b->role == MIL_ROLE_POOL) {
        draw2d_BlitSprite(s, int16_t(x + 2), int16_t(y + 2), int16_t(b->frame + 29));
        // Here and for the troops, b->kind serves as a distance down from the box's top to the
        // count, not as a category.
        Number(s, x + b->w / 2 + 3, y + b->kind - kPoolCountLift, b->count, 16, 2);
        return;
    }
    if (b->role == MIL_ROLE_LEADER) {
        draw2d_BlitSprite(s, int16_t(x), int16_t(y + 1), int16_t(b->frame + b->type));
        // A leader's box stores his number in its type, offset by MIL_LEADER_TYPE + 1. His picture
        // is drawn before the lookup, so it still appears when no leader is found; just the names
        // and equipment are left out.
        const leaders_type* l = leader_Get(b->type - MIL_LEADER_TYPE - 1);
        if (!l) return;
        draw2d_DrawText(s, int16_t(x + 80), int16_t(y - 5), Text(l->forename), 0, 0);
        draw2d_DrawText(s, int16_t(x + 80), int16_t(y + 10), Text(l->surname), 0, 0);
        // His weapon byte is the troop type it makes + 1; the weapons' pictures
        // stand at 261 + the weapon item, frame 260 being the catapult's store
        // icon, so a leader without a weapon shows none.
        const int item = l->weapon > 0 ? equip_TroopWeapon(l->weapon - 1) : -1;
        if (item >= 0) draw2d_BlitSprite(s, int16_t(x + 38), int16_t(y - 5), B(261 + item));
        // A two-handed weapon's sign takes the shield's place, so the two are not shown together.
        // Equipment values count from 1 with 0 for none: shields begin at picture 285 and armour
        // at 288.
        if (equip_ItemTwoHanded(item)) draw2d_BlitSprite(s, int16_t(x + 1), int16_t(y + 30), B(112));
        else if (l->equipment2 > 0) draw2d_BlitSprite(s, int16_t(x + 2), int16_t(y + 27), B(284 + l->equipment2));
        if (l->equipment3 > 0) draw2d_BlitSprite(s, int16_t(x + 12), int16_t(y + 27), B(287 + l->equipment3));
        return;
    }
    draw2d_BlitSprite(s, int16_t(x + 2), int16_t(y + 2), int16_t(b->frame + b->type));
    // The weapon follows from the troop type, so there is no weapon field to read. The signs
    // follow the same rule as a leader's, from the box's own shield and armour values.
    if (equip_ItemTwoHanded(equip_TroopWeapon(b->type))) draw2d_BlitSprite(s, int16_t(x + 2), int16_t(y + 30), B(112));
    else if (b->shield > 0) draw2d_BlitSprite(s, int16_t(x + 2), int16_t(y + 27), B(284 + b->shield));
    if (b->armour > 0) draw2d_BlitSprite(s, int16_t(x + 12), int16_t(y + 27), B(287 + b->armour));
    // The font of the count is chosen from the men's level, so the number shows their quality as
    // well as how many they are.
    Number(s, x + b->w / 2 + 3, y + b->kind + 18, b->count, rmScreen_MilitaryLevelFont(b->level), 2);
}

}  // namespace

// Draws the whole army panel. With the map open, the picked place and the mission army replace the
// counts and the boxes; the agent icons and the total of men are drawn either way.
void rmScreen_MilitaryDraw(surface_type* s) {
    // The title belongs to the full screen's surface, not to s, so it is drawn even when the army
    // panel has no surface.
    if (surface_type* screen = rmScreen_PanelSurface(PANEL_SCREEN))
        draw2d_DrawText(screen, 340, 53, "Military\tScreen", 8, 0);
    if (!s) return;
    loc_eco* l = Here();
    const bool map = gMilitaryMapOpen > 0;
    if (map) {
        rmScreen_MilitaryDrawPickedLocation(
            s, gMapView.pickedKind == PICKED_LOCATION ? static_cast<const loc_eco*>(gMapView.pickedObject) : nullptr);
    } else {
        // The label's x is worked out from its own measured width, so that it shifts with the
        // length of the text.
        Counted(s, 28, gMilitary.listedCount, 702, 36 + draw2d_TextWidth(Text(702), 2));
        Counted(s, 128, l ? l->leaderCount : 0, 703, 136 + draw2d_TextWidth(Text(703), 2));
    }
    for (int i = 0; i < 4; ++i) draw2d_BlitSprite(s, 562, int16_t(49 + 50 * i), B(20));
    draw2d_DrawText(s, 610, 60, Text(704), 0, 0);
    for (int i = 0; i < 3; ++i) draw2d_DrawText(s, 610, int16_t(110 + 50 * i), Text(1402 + i), 0, 0);
    if (l) {
        // Each row ties an index in agentsReady to its icon, its height and its tab. The heights
        // put the icons 7 pixels below the tops of the second to fourth frames drawn above: 49 +
        // 50 + 7 = 106.
        static const struct {
            int kind, frame, y;
            uint8_t tab;
        } kAgents[] = {{2, 54, 106, AGENT_TAB_SPY}, {1, 55, 156, AGENT_TAB_SCOUT}, {0, 52, 206, AGENT_TAB_MESSENGER}};
        for (const auto& a : kAgents) {
            // A kind with nobody ready gets no icon, and so no outline either, even if its tab is
            // the chosen one.
            if (l->agentsReady[a.kind] == 0) continue;
            draw2d_BlitSprite(s, 572, int16_t(a.y), B(a.frame));
            Number(s, 587, a.y + 28, l->agentsReady[a.kind], 0, 2);
            // The chosen tab's colour wins over the hover colour.
            if (gMilitaryAgentTab == a.tab) Outline(s, 572, a.y, 25, 25, Rgb(30, 3, 3));
            else if (AgentHovered(a.y)) Outline(s, 572, a.y, 25, 25, Rgb(30, 30, 30));
        }
    }
    int total = 0;
    for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
        const army* a = gMilitary.listed[i];
        if (!a) continue;
        // Counted before the panel is tested for being in view, so the total covers armies
        // scrolled off the page or hidden by the map.
        total += army_CountTroops(a);
        if (map) {
            // The map leaves room for one panel, so the mission army moves to the first column
            // wherever it stands in the list.
            if (a == gMilitaryMissionArmy) Panel(s, a, i, 28);
            continue;
        }
        // A missing army still uses up its column, since the place comes from the index. The page
        // is added to the index, so a page of -1 puts the second army in the first column, at 28.
        const int x = 28 + MIL_PANEL_STRIDE * (i + gMilitary.page);
        if (x > 0 && x < 522) Panel(s, a, i, x);
    }
    if (map) {
        // The mission's picture: an agent tab goes before an army and uses 114 itself, while an
        // army adds its order, so order 7 gives 121. With neither there is no picture, marked by
        // -1.
        const int frame = gMilitaryAgentTab != AGENT_TAB_NONE ? 114
                          : gMilitaryMissionArmy                ? 114 + gMilitaryMissionArmy->order
                                                                : -1;
        if (frame >= 0) draw2d_BlitSprite(s, 195, 287, B(frame));
        const bool back = rmScreen_MouseOverPanel(PANEL_ARMY) && gPanelMouse.hover[kReturnRegion];
        draw2d_BlitSprite(s, 192, 286, B(back ? 131 : 130));
    }
    Counted(s, 290, total, 705, 298 + draw2d_TextWidth(Text(705), 2));
    if (map) return;
    military_box* b = gMilitary.pool;
    // The boxes form one list that starts at the pool. The walk stops at the count or at the end
    // of the links, whichever comes first; empty and hidden boxes are passed over but still
    // counted.
    for (int16_t i = 0; b && i < gMilitary.boxCount; ++i, b = b->next)
        if (b->count > 0 && b->state != MIL_BOX_HIDDEN) Box(s, b);
}

// Draws the heading alone while no place is picked. A place's details follow if the player may see
// them.
void rmScreen_MilitaryDrawPickedLocation(surface_type* s, const loc_eco* l) {
    if (!s) return;
    draw2d_DrawText(s, 138, 20, Text(725), 3, 2);
    if (!l) return;
    // The mission army's panel shares the area: its header and level row
    // stand from y 34 to 74, and its order picture from 218.  The place's
    // lines go between them.
    constexpr int kTop = RM_MILITARY_PICKED_TOP;
    const int clan = gStrat.currentClan;
    // Another clan's place gives its details if the current clan has a spy there or gShowAll is
    // set; otherwise one line stands in for the whole list.
    if (l->clan != clan && !clan_HasSpyAt(clan, l) && !gShowAll) {
        draw2d_DrawText(s, 138, kTop, Text(1781), 2, 2);
        return;
    }
    char number[4][16];
    snprintf(number[0], sizeof number[0], "%d", num_TruncToInt(l->population));
    snprintf(number[1], sizeof number[1], "%d", num_TruncToInt(l->money));
    snprintf(number[2], sizeof number[2], "%d", l->armyCount);
    snprintf(number[3], sizeof number[3], "%d", l->leaderCount);
    // The order must match the labels 416 to 421. The number entries point into the buffers above,
    // which therefore have to live until the rows are drawn.
    const char* values[6] = {l->name, ClanName(l->clan), number[0], number[1], number[2], number[3]};
    for (int row = 0; row < 6; ++row) {
        draw2d_DrawText(s, 20, int16_t(kTop + 20 * row), Text(416 + row), 1, 0);
        draw2d_DrawText(s, 110, int16_t(kTop + 20 * row), values[row], 1, 0);
    }
    // This is a seventh row, one step of 20 below the sixth at kTop + 100. The relation level is
    // added to 609 to find its text; a place of one's own has no relation to show.
    if (l->clan != clan)
        draw2d_DrawText(s, 20, int16_t(kTop + 120), Text(609 + clan_RelationLevelBetween(clan, l->clan)), 3, 0);
}

// The line of a mission being picked: what the map will ask for.
const char* rmScreen_MilitaryMissionLine() {
    // The agent tab is asked before the army, in the same order as the mission picture, so line
    // and picture agree when both are set.
    if (gMilitaryAgentTab == AGENT_TAB_SPY) return Text(1718);
    if (gMilitaryAgentTab != AGENT_TAB_NONE) return Text(1719);
    if (const army* a = gMilitaryMissionArmy)
        for (const auto& m : kMissionText)
            if (m[0] == a->order) return Text(m[1]);
    // Reached when no army is picked, or when its order is not in the table.
    return "Invalid mission type!!!";
}

// Draws the box area: first the strip of the current mode over a fresh backdrop, then the buttons
// above it, which are common to the modes, and last the outlines under the mouse.
void rmScreen_MilitaryDrawControls(surface_type* s) {
    if (!s) return;
    loc_eco* l = Here();
    const bool over = rmScreen_MouseOverPanel(PANEL_BOX_AREA);
    if (gMilitaryMode == 0) {
        draw2d_BlitSpriteOpaque(s, 4, 48, B(190));
        // Called before the free list, its count and its scroll are read, so that the lines below
        // work with the values it leaves.
        rmScreen_MilitaryFreeLeaders();
        const int shown = gMilitary.freeCount - gMilitary.freeScroll;
        // Without a place the cap is 0, which also keeps the loop from reading l. With six free
        // leaders scrolled by 4, shown is 2 and two portraits appear.
        const int cap = l ? (l->leaderCount < 4 ? l->leaderCount : 4) : 0;
        for (int i = 0; i < 4 && i < shown && i < cap; ++i) {
            const int n = l->leaders[gMilitary.freeLeaders[gMilitary.freeScroll + i]];
            // The portrait table covers just the leaders below MIL_PORTRAIT_LEADERS. One outside
            // it leaves his slot blank, and the next does not move up.
            if (n < 0 || n >= MIL_PORTRAIT_LEADERS) continue;
            draw2d_BlitSprite(s, int16_t(337 + 86 * i), 57, int16_t(gMilitary.portraitBase + gMilitary.portrait[n]));
            // This hover value is the slot on show, counted from 1. The stores and the prisoners
            // instead keep the index in their whole list, scroll included.
            if (gMilitary.portraitHovered == i + 1) {
                Outline(s, 336 + 86 * i, 56, 78, 83, 0xFFFF);
                Outline(s, 337 + 86 * i, 57, 76, 81, 0xFFFF);
            }
        }
        for (int t = 1; t <= 8; ++t) {
            // Tabs count from 1: enabled ones use pictures 114 to 121 and disabled ones 122 to
            // 129.
            draw2d_BlitSprite(s, int16_t(16 + 37 * (t - 1)), 61, B((gMilitary.tabEnabled[t] ? 113 : 121) + t));
            if (gMilitary.tabHovered == t)
                Outline(s, 15 + 37 * (t - 1), 60, 34, 34, mouseState.leftHeld ? Rgb(30, 3, 3) : Rgb(30, 30, 30));
        }
        // The forward arrow needs more than the four portraits on show: with a scroll of 2 it
        // takes at least seven free leaders.
        StripArrows(s, gMilitary.freeScroll > 0, gMilitary.freeCount - gMilitary.freeScroll > 4);
    } else if (gMilitaryMode == 1) {
        draw2d_BlitSpriteOpaque(s, 4, 48, B(212));
        rmScreen_MilitaryStoreList();
        for (int i = 0; i < 7 && gMilitary.storeScroll + i < gMilitary.storeCount; ++i) {
            const int k = gMilitary.stores[gMilitary.storeScroll + i];
            const bool hovered = gMilitary.storeHovered == gMilitary.storeScroll + i;
            const int16_t frame = B((hovered ? 213 : 237) + k);
            const sprite_frame* h = draw2d_Frame(frame);
            // Store pictures differ in width, so each is centred on its column; a frame that can't
            // be found is taken as having no width.
            draw2d_BlitSprite(s, int16_t(78 + 87 * i - (h ? h->width / 2 : 0)), 10, frame);
            int amount = rm_GetLocationGoods(l, 21 + k);
            // Items carried from a store are still in its stock, so they are taken off just for
            // show: 12 in stock with 5 at the cursor reads 7. Cancelling the drag therefore has
            // nothing to put back.
            if (gMilitaryDrag.storeItem && gMilitaryDrag.type == k) amount -= gMilitaryDrag.count;
            Number(s, 68 + 87 * i, 117, amount, 1, 0);
        }
        if (gMilitary.storeScroll > 0) Arrow(s, 10, 85, 133, MouseIn(10, 85, 29, 104));
        if (gMilitary.storeCount - gMilitary.storeScroll > 7) Arrow(s, 655, 85, 136, MouseIn(655, 85, 674, 104));
    } else {
        draw2d_BlitSpriteOpaque(s, 4, 48, B(190));
        // Laid over the first backdrop, so the two must keep this order.
        draw2d_BlitSpriteOpaque(s, 4, 48, B(154));
        rmScreen_MilitaryPrisonerList();
        char title[160];
        if (gMilitary.prisonerCount > 0)
            snprintf(title, sizeof title, "%s %s (%d)", l ? l->name : "", Text(1799), gMilitary.prisonerCount);
        else
            snprintf(title, sizeof title, "%s %s.", l ? l->name : "", Text(1799));
        draw2d_DrawText(s, 122, 56, title, 1, 2);
        static const struct {
            int frame, x, y;
        } kButtons[] = {{144, 248, 59}, {145, 284, 59}, {139, 248, 97}, {142, 284, 97}};
        const bool picked = gMilitary.prisonerSelected != nullptr;
        for (const auto& b : kButtons) {
            // The four buttons have their dimmed looks eight frames further on: 144 becomes 152
            // while no prisoner is picked.
            draw2d_BlitSprite(s, int16_t(b.x), int16_t(b.y), B(b.frame + (picked ? 0 : 8)));
            if (MouseIn(b.x, b.y, b.x + 31, b.y + 31)) Outline(s, b.x, b.y, 32, 32, Rgb(30, 28, 28));
        }
        if (const CPrisoner* p = gMilitary.prisonerSelected; p && p->leader) {
            char line[160];
            snprintf(line, sizeof line, "%s %s.", Text(p->leader->forename), Text(p->leader->surname));
            draw2d_DrawText(s, 20, 87, line, 1, 0);
            snprintf(line, sizeof line, "%s %s.", Text(1798), rmScreen_DurationText(p->DaysHeld()));
            draw2d_DrawText(s, 20, 107, line, 0, 0);
        }
        for (int i = 0; i < 4 && gMilitary.prisonerScroll + i < gMilitary.prisonerCount; ++i) {
            const CPrisoner* p = gMilitary.prisoners[gMilitary.prisonerScroll + i];
            if (!p || !p->leader || !gLeaderArray) continue;
            // A leader's number is his distance from the start of the leader array, which is why
            // the array must exist and his record must lie in it. The portrait is then found as
            // for a free leader, but drawn grey.
            const int n = int(p->leader - gLeaderArray->leaders);
            if (n < 0 || n >= MIL_PORTRAIT_LEADERS) continue;
            draw2d_BlitSpriteGrey(s, int16_t(337 + 86 * i), 57, int16_t(gMilitary.portraitBase + gMilitary.portrait[n]));
            const bool selected = p == gMilitary.prisonerSelected;
            const bool hovered = gMilitary.prisonerHovered == gMilitary.prisonerScroll + i;
            if (selected || hovered) {
                // A selected prisoner keeps his own colour even under the mouse.
                const uint32_t c = selected ? Rgb(30, 5, 5) : Rgb(30, 30, 30);
                Outline(s, 336 + 86 * i, 56, 78, 83, c);
                Outline(s, 337 + 86 * i, 57, 76, 81, c);
            }
        }
        StripArrows(s, gMilitary.prisonerScroll > 0, gMilitary.prisonerCount - gMilitary.prisonerScroll > 4);
    }
    // Bit 4 leaves the button's picture out altogether. Otherwise bit 2 goes before bit 1 in
    // choosing the overlay, which sits one or two pixels up and left of it. The raise button below
    // follows the same rule.
    if (!(gMilitary.disbandFlags & 4)) {
        draw2d_BlitSprite(s, 368, 0, B(97));
        if (gMilitary.disbandFlags & 2) draw2d_BlitSprite(s, 366, -1, B(103));
        else if (gMilitary.disbandFlags & 1) draw2d_BlitSprite(s, 366, -1, B(102));
    }
    if (!(gMilitary.raiseFlags & 4)) {
        draw2d_BlitSprite(s, 317, 0, B(96));
        if (gMilitary.raiseFlags & 2) draw2d_BlitSprite(s, 315, -1, B(103));
        else if (gMilitary.raiseFlags & 1) draw2d_BlitSprite(s, 315, -1, B(102));
    }
    // The same picture marks whichever of the three left buttons is on. The third is marked while
    // homeOnly is off, whatever the mode.
    if (gMilitaryMode == 1) draw2d_BlitSprite(s, 3, 0, B(89));
    if (gMilitaryMode == 2) draw2d_BlitSprite(s, 52, 0, B(89));
    if (!gMilitary.homeOnly) draw2d_BlitSprite(s, 100, 0, B(89));
    // These two buttons exist only while something is selected; the outlines below repeat the
    // condition, so that an empty place does not light up.
    if (gMilitary.selectedCount > 0) {
        draw2d_BlitSprite(s, 584, 0, B(98));
        draw2d_BlitSprite(s, 633, 0, B(101));
    }
    // The outlines come last so that they lie on top of the button pictures.
    if (!over) return;
    const int mx = gPanelMouse.x, my = gPanelMouse.y;
    const uint32_t c = mouseState.leftHeld ? Rgb(30, 3, 3) : Rgb(30, 30, 30);
    if (my >= 2 && my <= 46) {
        if (mx >= 2 && mx <= 46) Outline(s, 2, 2, 44, 45, c);
        else if (mx >= 51 && mx <= 95) Outline(s, 51, 2, 44, 44, c);
        else if (mx >= 99 && mx <= 143) Outline(s, 99, 2, 44, 44, c);
        else if (gMilitary.selectedCount > 0 && mx >= 583 && mx <= 627) Outline(s, 583, 2, 44, 44, c);
        else if (gMilitary.selectedCount > 0 && mx >= 633 && mx <= 677) Outline(s, 633, 2, 44, 44, c);
    }
}
