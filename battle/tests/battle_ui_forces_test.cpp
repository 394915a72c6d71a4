// The panels that show the own forces over worlds of the tests' own: the
// leader portraits and their drawing at once, the army tabs and page, the
// strip's menu bits, the leader bar, the health bars and the camera
// subject's panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_forces.h"
#include "battle/battle_ui_select.h"
#include "battle/battle_ui_text.h"
#include "battle/tests/no_ai_world.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/gl_fake.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "gfx2d/font.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"
#include "testsupport/test_env.h"

namespace {

// Army A: slot 0 a unit of six (numbers 0-5), slot 1 a unit of five
// (6-10), slot 2 a vehicle (13, after the characters); its leader 11,
// leader table index 1.  Army B: slot 0 a unit of one (12), leader table
// index 0 but no character.  Further armies (C ...) are empty; the tests
// say how many the list has.
int sA, sB, sC[4];
int sArmies = 2;
std::vector<BattleUiActor> sActors;
std::vector<BattleUiForceActor> sForce;
std::map<std::pair<const void*, int>, std::vector<int>> sSlots;
std::vector<int32_t> sPortraits;
constexpr int kCharacters = 13;

const void* ArmyAt(int i) { return i == 0 ? static_cast<const void*>(&sA) : i == 1 ? &sB : &sC[i - 2]; }

int Characters() { return kCharacters; }
int Actors() { return int(sActors.size()); }
bool Actor(int n, BattleUiActor* out) {
    *out = sActors[size_t(n)];
    return true;
}
// Every number on screen: 20-pixel labels in a row 30 apart.
void Label(int n, int* x, int* y, int* size) {
    *x = 200 + 30 * n;
    *y = 300;
    *size = 20;
}
int Armies(BattleUiArmy* out, int room) {
    int n = 0;
    for (int i = 0; i < sArmies && n < room; ++i) {
        BattleUiArmy a{ArmyAt(i), "Army", {}, {}};
        for (int s = 0; s < kUiSlots; ++s) a.slotUnit[s] = -1;
        if (i == 0) {
            a.slotKind[0] = 1, a.slotUnit[0] = 0;
            a.slotKind[1] = 1, a.slotUnit[1] = 1;
            a.slotKind[2] = 2;
        } else if (i == 1) {
            a.slotKind[0] = 1, a.slotUnit[0] = 2;
        }
        out[n++] = a;
    }
    return n;
}
int SlotActors(const void* army, int slot, int* numbers, int room) {
    const auto it = sSlots.find({army, slot});
    if (it == sSlots.end()) return 0;
    int n = 0;
    for (int v : it->second)
        if (n < room) numbers[n++] = v;
    return n;
}
const BattleUiWorld kWorld = {Characters, Actors, Actor, Label, Armies, SlotActors};

int LeaderCount() { return int(sPortraits.size()); }
int32_t LeaderPortrait(int i) { return sPortraits[size_t(i)]; }
bool ForceArmy(const void* army, BattleUiForceArmy* out) {
    if (army == &sA) *out = BattleUiForceArmy{"First", 12, 1, 11, 2};
    else if (army == &sB) *out = BattleUiForceArmy{"Second", 1, 0, -1, 12};
    else *out = BattleUiForceArmy{"Empty", 0, -1, -1, -1};
    return true;
}
int32_t sBehaviourB = kUiNoBehaviour;
bool ForceSlot(const void* army, int slot, BattleUiForceSlot* out) {
    *out = BattleUiForceSlot{0, kUiNoBehaviour, 0, 0, -1};
    if (army == &sA && slot == 0) *out = BattleUiForceSlot{1, 4, 0, 6, 2};
    if (army == &sA && slot == 1) *out = BattleUiForceSlot{1, 35, 0, 5, 8};
    if (army == &sA && slot == 2) *out = BattleUiForceSlot{2, kUiNoBehaviour, 1, 0, 13};
    if (army == &sB && slot == 0) *out = BattleUiForceSlot{1, sBehaviourB, 0, 1, 12};
    return true;
}
bool ForceActor(int n, BattleUiForceActor* out) {
    *out = sForce[size_t(n)];
    return true;
}
const BattleUiForces kForces = {LeaderCount, LeaderPortrait, ForceArmy, ForceSlot, ForceActor};

class Forces : public ::testing::Test {
protected:
    void SetUp() override {
        noAiWorld_Reset();  // the interface alone, no world an earlier test freed
        SetDisplayMode();
        draw2d_InitFont();
        for (SpriteDef& d : gSprite_defs) d = SpriteDef{0, 0, 0, 8, 10};
        sActors.clear();
        sForce.clear();
        sSlots.clear();
        sPortraits = {3, 5};
        sBehaviourB = kUiNoBehaviour;
        sArmies = 2;
        for (int i = 0; i < 6; ++i) Add({UI_SOLDIER, 100u + uint32_t(i), UI_SIDE_OWN, &sA, 0, 0, i, 6}, 0);
        for (int i = 0; i < 5; ++i) Add({UI_SOLDIER, 200u + uint32_t(i), UI_SIDE_OWN, &sA, 1, 1, i, 5}, 1);
        Add({UI_LEADER, 300, UI_SIDE_OWN, &sA, -1, -1, -1, 0}, -1);
        sActors.push_back({UI_SOLDIER, 400, UI_SIDE_OWN, &sB, 0, 2, 0, 1});
        sSlots[{&sB, 0}].push_back(12);
        Add({UI_VEHICLE, 500, UI_SIDE_OWN, &sA, 2, -1, -1, 0}, 2);
        sForce.assign(sActors.size(), BattleUiForceActor{kUiNoBehaviour, 0, -1, 0.0f, 0, 0, 0.0f, 0.0f});
        sForce[11].leaderIndex = 1;
        sForce[13].vehicleType = 1;
        for (size_t n = 0; n < sActors.size(); ++n) ai3D_Character(int(n))->health = 10.0f;
        battleUi_SetWorld(&kWorld);
        battleUi_SetForces(&kForces);
        gBattleUi = {};
        gBattleUi.tool = TOOL_SELECT;
        gBattleUi.panelBottom = 131;
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        cmd_ResetRing();
        cmd_SetNetworked(false);
        bsnd_ResetRecord();
        battleUi_ResetSelection();
        battleUi_ResetArmyPage();
        gPortraits = {};
        gCamera.camSubject = -1;
        gCamera.camMode = CAMERA_FREE;
        r3d_ClearOverlay();
        gOverlay.layerCount = 0;
        gOverlay.currentLayer = -1;
    }
    void TearDown() override {
        battleUi_SetArmyPageHook(nullptr);
        battleUi_SetSlotCameraHook(nullptr);
        battleUi_SetWorld(nullptr);
        battleUi_SetForces(nullptr);
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        SetDisplayMode();
        r3d_ClearOverlay();
        cmd_ResetRing();
    }
    void Add(const BattleUiActor& a, int slot) {
        const int n = int(sActors.size());
        sActors.push_back(a);
        if (slot >= 0) sSlots[{&sA, slot}].push_back(n);
    }
    // The pointer as the frame takes it, with the left or right button
    // pressed this frame, or none.
    static void Pointer(int x, int y, int press = 0) {
        gBattleUi.pointerX = int16_t(x);
        gBattleUi.pointerY = int16_t(y);
        mouseState.leftHeld = mouseState.leftChanged = press == 1;
        mouseState.rightHeld = mouseState.rightChanged = press == 2;
    }
    static void Key(int key, bool down) { keyState[key] = down ? 0x80 : 0; }
    static int Sprites(int sprite) {
        int n = 0;
        for (int i = 0; i < gOverlay.itemCount; ++i) n += gOverlay.items[i].kind == sprite;
        return n;
    }
    static const OverlayItem* Find(int kind, int32_t flags) {
        for (int i = 0; i < gOverlay.itemCount; ++i)
            if (gOverlay.items[i].kind == kind && gOverlay.items[i].flags == flags) return &gOverlay.items[i];
        return nullptr;
    }
    static bool Sel(int n) { return (battleUi_Flags(n) & kUiSelected) != 0; }
    // One army panel of the frame, the panel column starting at 131.
    static void ArmyPanelFrame() {
        r3d_ClearOverlay();
        gBattleUi.panelBottom = 131;
        battleUi_DrawArmyPanel();
    }
};

TEST_F(Forces, PortraitNamesTakeTheNumberLessOneInTwoDigits) {
    struct Case {
        int32_t portrait;
        const char* name;  // null: refused
    } cases[] = {
        {1, "dsprites\\leader00"}, {8, "dsprites\\leader07"}, {11, "dsprites\\leader10"},
        {60, "dsprites\\leader59"}, {0, nullptr},           {61, nullptr},
        {-3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portrait);
        char name[18] = "untouched";
        EXPECT_EQ(battleUi_PortraitName(c.portrait, name), c.name != nullptr);
        EXPECT_STREQ(name, c.name ? c.name : "untouched");
    }
}

TEST_F(Forces, ALeaderWithPortraitZeroOrPastSixtyWarnsAndAddsNoEntry) {
    TempDataDir dir;
    sPortraits = {1, 0, 60, 61};
    battleUi_ResetPortraits();
    EXPECT_EQ(gPortraits.count, 2);
    EXPECT_EQ(gPortraits.base, 0);
    EXPECT_EQ(gPortraits.entries[1].width, 64);
    EXPECT_EQ(gPortraits.entries[1].height, 64);
    const std::vector<std::string> lines = dir.TraceLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Invalid leader portrait") != std::string::npos; }),
              2);
    // A further load appends behind the first; a reset starts again.
    battleUi_LoadPortraits();
    EXPECT_EQ(gPortraits.base, 2);
    EXPECT_EQ(gPortraits.count, 4);
    battleUi_ResetPortraits();
    EXPECT_EQ(gPortraits.base, 0);
    EXPECT_EQ(gPortraits.count, 2);
}

class PortraitDrawing : public Forces {
protected:
    void SetUp() override {
        Forces::SetUp();
        glFake_Install();
        ASSERT_TRUE(gGl.OpenSurface(640, 480));
        gTexture_count = 0;
        TextureRecord& t = gTexture_table[gTexture_count++];
        gGl.GenTextures(1, &t.name);
        texture = reinterpret_cast<TexHandle>(&t);
        gBound_texture = 0;
        gPortraits.count = 1;
        gPortraits.entries[0] = PortraitEntry{texture, 64, 64};
        gIntensity_ramp[255] = 1.3f;
        glFake_ClearCalls();
    }
    void TearDown() override {
        gGl.CloseSurface();
        gTexture_count = 0;
        Forces::TearDown();
    }
    // The calls of a name, in order.
    static std::vector<GlCall> Calls(const char* name) {
        std::vector<GlCall> out;
        for (const GlCall& c : glFake_Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    TexHandle texture = 0;
};

TEST_F(PortraitDrawing, APortraitIsAPictureOnTheLayerOfItsDepthAndTheCurrentLayerStays) {
    r3d_ClearOverlay();
    r3d_SetOverlayLayer(0.3f);
    battleUi_DrawPortrait(10, 20, 0, SPRITE_ALPHA_TEST, 0.9f, 0, 0, 0);
    // Nothing drawn at once: the frame's end draws it with the rest.
    EXPECT_TRUE(glFake_Calls().empty());
    ASSERT_EQ(gOverlay.itemCount, 1);
    const OverlayItem& item = gOverlay.items[0];
    EXPECT_EQ(item.kind, OVERLAY_PICTURE);
    EXPECT_FLOAT_EQ(item.depth, 0.9f);
    EXPECT_EQ(item.x, 10);
    EXPECT_EQ(item.y, 20);
    EXPECT_EQ(item.width, 64);
    EXPECT_EQ(item.height, 64);
    EXPECT_EQ(item.texture, texture);
    EXPECT_EQ(item.flags, SPRITE_ALPHA_TEST);
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(item.v.st[k], whole[k]) << k;
    EXPECT_FLOAT_EQ(gOverlay.currentDepth, 0.3f);
    r3d_QueueLine(0, 0, 1, 1, 0);
    EXPECT_FLOAT_EQ(gOverlay.items[1].depth, 0.3f);
    r3d_ClearOverlay();
}

TEST_F(PortraitDrawing, AnEntryPastTheTableDrawsNothingAndAPageSpriteTakesItsRectangle) {
    r3d_ClearOverlay();
    battleUi_DrawPortrait(10, 20, 1, SPRITE_ALPHA_TEST, 0.9f, 0, 0, 0);
    battleUi_DrawPortrait(10, 20, -1, SPRITE_ALPHA_TEST, 0.9f, 0, 0, 0);
    EXPECT_EQ(gOverlay.itemCount, 0);
    gSprite_defs[450] = SpriteDef{0, 16, 32, 7, 9};
    battleUi_DrawPortrait(100, 50, 450, 0xC0, 0.95f, 30, 40, texture);
    ASSERT_EQ(gOverlay.itemCount, 1);
    const OverlayItem& item = gOverlay.items[0];
    EXPECT_FLOAT_EQ(item.depth, 0.95f);
    EXPECT_EQ(item.x, 100);
    EXPECT_EQ(item.y, 50);
    EXPECT_EQ(item.width, 30);
    EXPECT_EQ(item.height, 40);
    EXPECT_EQ(item.flags, 0xC0);
    EXPECT_NEAR(item.v.st[0], 15.5 / 255.0, 1e-5);
    EXPECT_NEAR(item.v.st[1], 31.5 / 255.0, 1e-5);
    r3d_ClearOverlay();
}

TEST_F(Forces, ClickingATabOpensItsArmyAndClickingTheOpenOneClosesIt) {
    struct Step {
        int tab;  // clicked
        int open;
    } steps[] = {{1, 1}, {1, 0}, {2, 2}, {1, 1}, {2, 2}, {2, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        Pointer(3 + 21 * (s.tab - 1) + 10, 131 + 8, 1);
        ArmyPanelFrame();
        EXPECT_EQ(gArmyPage.open, s.open);
        EXPECT_EQ(Sprites(4), 1);
    }
    EXPECT_EQ(gBsndRecord.slotPlays[1], 6);
    // A tab beyond the armies, or the pointer below the row, does nothing.
    Pointer(3 + 21 * 2 + 10, 131 + 8, 1);
    ArmyPanelFrame();
    Pointer(3 + 10, 131 + 19, 1);
    ArmyPanelFrame();
    EXPECT_EQ(gArmyPage.open, 0);
    EXPECT_EQ(Sprites(4), 0);
}

TEST_F(Forces, RightAltWithADigitOpensThatTabOncePerPress) {
    sArmies = 3;
    battleUi_BuildArmyList();
    Pointer(600, 400);
    Key(KEY_RMENU, true);
    Key(KEY_3, true);
    for (int frame = 0; frame < 4; ++frame) ArmyPanelFrame();
    EXPECT_EQ(gArmyPage.open, 3);
    EXPECT_EQ(battleUi_OpenArmyPage(), 2);
    Key(KEY_3, false);
    ArmyPanelFrame();
    Key(KEY_3, true);
    ArmyPanelFrame();
    ArmyPanelFrame();
    EXPECT_EQ(gArmyPage.open, 0);
    // Without Right Alt, or for a tab past the armies, nothing opens.
    Key(KEY_RMENU, false);
    ArmyPanelFrame();
    Key(KEY_3, false);
    Key(KEY_RMENU, true);
    Key(KEY_4, true);
    ArmyPanelFrame();
    EXPECT_EQ(gArmyPage.open, 0);
}

TEST_F(Forces, SpaceClosesTheOpenPageAndReopensIt) {
    EXPECT_EQ(battleUi_OpenArmyPage(), -1);
    battleUi_SpaceKey();
    EXPECT_EQ(battleUi_OpenArmyPage(), 0);
    gArmyPage.open = 2;
    battleUi_SpaceKey();
    EXPECT_EQ(battleUi_OpenArmyPage(), -1);
    battleUi_SpaceKey();
    EXPECT_EQ(battleUi_OpenArmyPage(), 1);
}

TEST_F(Forces, ShiftWithADigitFollowsTheSlotsCentreSoldierOrItsVehicle) {
    gCamera.camMode = CAMERA_NONE;
    Key(KEY_LSHIFT, true);
    battleUi_DigitKey(1, -1);
    EXPECT_EQ(gCamera.camSubject, 8);
    battleUi_DigitKey(2, 0);
    EXPECT_EQ(gCamera.camSubject, 13);
    // Army B's page open: its slot 0.
    battleUi_DigitKey(0, 1);
    EXPECT_EQ(gCamera.camSubject, 12);
    // An empty slot leaves the camera alone.
    battleUi_DigitKey(5, 0);
    EXPECT_EQ(gCamera.camSubject, 12);
}

TEST_F(Forces, ALowScreenHidesThePageOnceSixAreSelected) {
    struct Case {
        float height;
        int selected;
        bool page;
    } cases[] = {{400, 6, false}, {400, 5, true}, {480, 6, true}, {480, 11, true}, {300, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " high, " << c.selected << " selected");
        battleUi_ResetSelection();
        for (int n = 0; n < c.selected; ++n) battleUi_SetCharacterSelected(n, true, false);
        gScreen_viewport.height = c.height;
        gArmyPage.open = 1;
        Pointer(600, 20);
        ArmyPanelFrame();
        EXPECT_EQ(Sprites(2) == 1, c.page);
        EXPECT_EQ(gBattleUi.panelBottom, c.page ? 131 + 19 + 117 : 131 + 19);
    }
}

TEST_F(Forces, APageShowsItsSlotsAndAClickSelectsASlot) {
    gArmyPage.open = 1;
    const int y = 150;
    Pointer(600, 20);
    ArmyPanelFrame();
    // Unit icons by behaviour (masked to five bits), the vehicle by type.
    EXPECT_EQ(Sprites(31 + 4), 1);
    EXPECT_EQ(Sprites(31 + 3), 1);
    EXPECT_EQ(Sprites(641 + 1), 1);
    EXPECT_EQ(Sprites(372) + Sprites(373) + Sprites(369), 0);
    // Slot 1 (column 1, row 0) clicked: its five selected alone.
    battleUi_SetCharacterSelected(0, true, false);
    Pointer(5 + 25 + 3, y + 40, 1);
    ArmyPanelFrame();
    EXPECT_TRUE(gBattleUi.overInterface);
    EXPECT_EQ(gArmy_list[0].slots[1], -5);
    EXPECT_EQ(gArmy_list[0].slots[0], 0);
    EXPECT_EQ(Sprites(371), 1);
    Pointer(600, 20);
    ArmyPanelFrame();
    EXPECT_EQ(Sprites(373), 1);
    // The header's click selects every slot; the page is then wholly selected.
    Pointer(60, y + 10, 1);
    ArmyPanelFrame();
    EXPECT_EQ(Sprites(368), 1);
    for (int s : {0, 1, 2}) EXPECT_LT(gArmy_list[0].slots[s], 0) << s;
    Pointer(600, 20);
    ArmyPanelFrame();
    EXPECT_EQ(Sprites(369), 1);
    EXPECT_EQ(Sprites(373), 3);
}

// Where a word of the small font lies in this frame's overlay: the left
// edge of its first glyph and the right edge of its last, found by its
// glyphs queued one after another on row y; {-1, -1} when it is not there.
std::pair<int, int> DrawnWord(const char* word, int y) {
    const int n = int(std::strlen(word));
    for (int i = 0; i + n <= gOverlay.itemCount; ++i) {
        bool match = true;
        for (int k = 0; k < n && match; ++k) {
            const OverlayItem& it = gOverlay.items[i + k];
            match = it.y == y && it.kind == 117 + gFontMap[static_cast<unsigned char>(word[k])];
        }
        if (match) {
            const OverlayItem& last = gOverlay.items[i + n - 1];
            return {gOverlay.items[i].x, last.x + gSprite_defs[last.kind].width};
        }
    }
    return {-1, -1};
}

// With the small font's real six-pixel glyphs the row under the army's
// name reads as three things apart: the soldier count, "Reliable" and
// "Elite", a space between the words and all inside the 128-pixel page.
TEST_F(Forces, ThePagesReliableAndEliteStandASpaceApartInsideThePage) {
    for (int k = 117; k < 117 + 256 && k < kSpriteCount; ++k) gSprite_defs[k].width = 6;
    gArmyPage.open = 1;
    const int y = 150;
    Pointer(600, 20);
    ArmyPanelFrame();
    const auto reliable = DrawnWord("Reliable", y + 12), elite = DrawnWord("Elite", y + 12);
    ASSERT_GE(reliable.first, 0);
    ASSERT_GE(elite.first, 0);
    EXPECT_EQ(elite.second, 120);
    EXPECT_GE(elite.first - reliable.second, battleUi_TextWidth(" ", false)) << "a whole space between the words";
    // The count ("12", raw digits from x = 8) ends before "Reliable" starts,
    // even at four digits.
    EXPECT_GT(reliable.first, 8 + 4 * 6);
    EXPECT_LE(elite.second, 128);
}

// A unit that waits for orders fills its slot with the waiting icon, on
// the page: its box is never left empty.  With no unit's code at all the
// box stays empty rather than show a wrong icon.
TEST_F(Forces, AWaitingUnitsSlotShowsTheWaitingIcon) {
    gArmyPage.open = 2;  // army B: one unit of one, behaviour as the table says
    sArmies = 2;
    struct Case {
        int32_t behaviour;
        int pageSprite;  // -1: nothing in the box
    } cases[] = {{kUiWaitingBehaviour, 31 + 28}, {8, 31 + 8}, {kUiNoBehaviour, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        sBehaviourB = c.behaviour;
        Pointer(600, 20);
        ArmyPanelFrame();
        const int y = 150;
        bool drawn = false;
        for (int i = 0; i < gOverlay.itemCount; ++i) {
            const OverlayItem& it = gOverlay.items[i];
            if (it.kind >= 31 && it.kind <= 62 && it.x == 6 && it.y == y + 31) {
                EXPECT_EQ(it.kind, c.pageSprite);
                drawn = true;
            }
        }
        EXPECT_EQ(drawn, c.pageSprite >= 0);
    }
}

TEST_F(Forces, TheFormationMenuBitComesWithOneWholeUnitOfSixOrMore) {
    struct Case {
        const char* what;
        std::vector<int> slots;  // of army A, selected whole
        std::vector<int> extra;  // numbers selected besides
        uint8_t bits;
    } cases[] = {
        {"nothing", {}, {}, 0x00},
        {"a whole unit of five", {1}, {}, 0x01},
        {"a whole unit of six", {0}, {}, 0x03},
        {"five of the six", {}, {0, 1, 2, 3, 4}, 0x01},
        {"the six and their leader", {0}, {11}, 0x0B},
        {"the six and the vehicle", {0, 2}, {}, 0x01},
        {"every slot of army A", {0, 1, 2}, {}, 0x05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battleUi_ResetSelection();
        for (int s : c.slots) battleUi_SelectSlot(0, s);
        for (int n : c.extra) battleUi_SetCharacterSelected(n, true, false);
        Pointer(600, 400);
        r3d_ClearOverlay();
        battleUi_DrawSelectionStrip();
        EXPECT_EQ(gBattleUi.menuBits, c.bits);
    }
}

TEST_F(Forces, AStripRightClickOnAPartlySelectedUnitFollowsTheMemberNearestTheirMiddle) {
    const float xs[6] = {0, 10, 20, 100, 0, 0};
    for (int n = 0; n < 6; ++n) sForce[size_t(n)].x = xs[n];
    for (int n : {0, 1, 3}) battleUi_SetCharacterSelected(n, true, false);
    gCamera.camMode = CAMERA_NONE;
    // The strip starts at 136; the mean of 0, 10 and 100 is nearest 10.
    Pointer(140, 20, 2);
    battleUi_DrawSelectionStrip();
    EXPECT_EQ(gCamera.camSubject, 1);
    // Wholly selected: the unit's centre soldier.
    battleUi_SelectSlot(0, 0);
    battleUi_DrawSelectionStrip();
    EXPECT_EQ(gCamera.camSubject, 2);
    // A left click deselects the slot.
    Pointer(140, 20, 1);
    battleUi_DrawSelectionStrip();
    EXPECT_EQ(gArmy_list[0].slots[0], 0);
    EXPECT_FALSE(Sel(3));
}

TEST_F(Forces, TheLeaderBarSkipsTheDeadAndAClickSelectsTheLeader) {
    battleUi_DrawLeaderBar();
    // Army B's leader has no character: one badge, army A's.
    EXPECT_EQ(Sprites(377), 1);
    EXPECT_EQ(Sprites(378), 0);
    const OverlayItem* badge = Find(377, SPRITE_ALPHA_TEST);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->x, 44);
    EXPECT_EQ(badge->y, 480 - 10 - 10);
    Pointer(30, 450, 1);
    battleUi_DrawLeaderBar();
    EXPECT_TRUE(Sel(11));
    EXPECT_EQ(gArmy_list[0].leaderSelected, 1);
    EXPECT_NE(Find(OVERLAY_RECT, 0xFFFFFF), nullptr);
    battleUi_DrawLeaderBar();
    EXPECT_FALSE(Sel(11));
    r3d_ClearOverlay();
    battleUi_Flags(11) |= kUiDead;
    battleUi_DrawLeaderBar();
    EXPECT_EQ(Sprites(377), 0);
}

TEST_F(Forces, HealthBarsAreTwelvePixelsForACharacterAndFourForAVehicleAtHealthTen) {
    struct Case {
        int number;
        float health;
        int crew;
        int x0, y0, length;
        int32_t colour;
    } cases[] = {
        // Label x 200 + 30 n, y 300, size 20.
        {0, 10.0f, 0, 194, 284, 12, 0x00C000},
        {1, 5.0f, 0, 224, 284, 6, 0x00C000},
        {13, 10.0f, 2, 200 + 390 - 10, 288, 4, 0x20C020},
        {13, 10.0f, 1, 200 + 390 - 10, 288, 4, 0xC0C020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        battleUi_ResetSelection();
        battleUi_Flags(c.number) |= kUiSelected;
        ai3D_Character(c.number)->health = c.health;
        sForce[size_t(c.number)].crew = c.crew;
        sForce[size_t(c.number)].crewNeeded = 2;
        r3d_ClearOverlay();
        battleUi_DrawHealthBars();
        ASSERT_EQ(gOverlay.itemCount, 4);
        for (int row = 0; row < 2; ++row) {
            const OverlayItem& grey = gOverlay.items[row];
            EXPECT_EQ(grey.flags, 0x404040);
            EXPECT_EQ(grey.v.ends[0], c.x0);
            EXPECT_EQ(grey.v.ends[2], c.x0 + 12);
            EXPECT_EQ(grey.v.ends[1], c.y0 - 3 - row);
            const OverlayItem& bar = gOverlay.items[2 + row];
            EXPECT_EQ(bar.flags, c.colour);
            EXPECT_EQ(bar.v.ends[2] - bar.v.ends[0], c.length);
        }
    }
}

TEST_F(Forces, HealthBarsFollowTheBoxDragsPlanAndSkipTheUnseen) {
    battleUi_Flags(0) |= kUiSelected;                        // shown
    battleUi_Flags(1) |= kUiSelected | kUiTouched;           // dropped by the drag
    battleUi_Flags(2) |= kUiTouched | kUiPlanned;            // taken by the drag
    battleUi_Flags(3) |= kUiPlanned;                         // a stale plan, not touched
    battleUi_DrawHealthBars();
    EXPECT_EQ(gOverlay.itemCount, 8);
    EXPECT_EQ(gOverlay.items[0].v.ends[0], 194);
    EXPECT_EQ(gOverlay.items[4].v.ends[0], 254);
}

TEST_F(Forces, TheHealthColourIndexIsHeldToTheTable) {
    struct Case {
        float value;
        int32_t colour;
    } cases[] = {
        {0.0f, 0x00C000},  {0.05f, 0x00C000}, {0.1f, 0xFF0000},   {0.5f, 0x0080FF},
        {0.99f, 0x0000FF}, {13.0f / 12.0f, 0x0000FF}, {7.5f, 0x0000FF}, {-0.3f, 0x00C000},
        {-5.0f, 0x00C000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(battleUi_HealthColour(c.value), c.colour);
    }
}

TEST_F(Forces, TheSubjectPanelBoxesALeaderWiderAndItsClicksSelectAndReenterTheView) {
    struct Case {
        int subject;
        int dx, dy;  // the pointer from the panel's corner (590, 430)
        bool boxed;
    } cases[] = {
        {11, 45, 47, true}, {11, 46, 20, false}, {11, 0, 20, false},
        {0, 39, 39, true},  {0, 40, 20, false},  {13, 20, 39, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subject << " at " << c.dx << ", " << c.dy);
        gCamera.camSubject = c.subject;
        gBattleUi.overInterface = 0;
        Pointer(590 + c.dx, 430 + c.dy);
        r3d_ClearOverlay();
        battleUi_DrawSubjectPanel();
        EXPECT_EQ(Find(OVERLAY_RECT, 0xFFFFFF) != nullptr, c.boxed);
        EXPECT_EQ(gBattleUi.overInterface != 0, c.boxed);
        EXPECT_EQ(Sprites(201), 1);
    }
    EXPECT_EQ(Sprites(644 + 1), 1);
    // A fallen subject, known by his health or by the death that marks him
    // for the interface: neither the marker over him nor his panel.
    for (bool marked : {false, true})
        for (int subject : {11, 0, 13}) {
            SCOPED_TRACE(testing::Message() << subject << (marked ? " marked dead" : " of no health"));
            gCamera.camSubject = subject;
            if (marked) battleUi_Flags(subject) |= kUiDead;
            else ai3D_Character(subject)->health = 0.0f;
            r3d_ClearOverlay();
            battleUi_DrawSubjectPanel();
            EXPECT_EQ(gOverlay.itemCount, 0);
            battleUi_Flags(subject) &= uint8_t(~kUiDead);
            ai3D_Character(subject)->health = 10.0f;
        }
    gCamera.camSubject = 0;
    Pointer(600, 440, 1);
    battleUi_DrawSubjectPanel();
    EXPECT_TRUE(Sel(0));
    EXPECT_EQ(gBsndRecord.slotPlays[3], 1);
    battleUi_DrawSubjectPanel();
    EXPECT_FALSE(Sel(0));
}

}  // namespace
