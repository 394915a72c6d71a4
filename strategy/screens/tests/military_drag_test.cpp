// Dragging on the military screen: which boxes take what is carried, men
// picked up one at a time or by the box, dropped, merged and swapped,
// equipment from the stores given to men and leaders, wagons placed, the
// whole-box window on the frame's clock, and leaving the screen while
// carrying, which must neither lose a man nor make or destroy equipment.
#include <gtest/gtest.h>

#include "gfx2d/cursor_item.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/army.h"
#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/screen_link.h"

namespace frame_test {
namespace {

constexpr int kArmySurface = 3;

class MilitaryDrag : public FrameTest {
public:  // the tables' cases drive the drag through these
    void SetUp() override {
        FrameTest::SetUp();
        gLeaderArray = nullptr;
        rmScreen_MilitaryReset();
        gMilitary.homeOnly = 0;
        screenLink_SetForgetHook(mapView_ForgetRecord);
        mL = MakeLocations({5, 5});
        mHere = mL[0];
        mHere->jobs[JOB_IDLE] = 40;
        mHere->population = mHere->populationShown = 100.0f;
        for (int g = 21; g < 45; ++g) SetGoods(g, 0);
    }
    void TearDown() override {
        rmScreen_MilitaryReset();
        screenLink_SetForgetHook(nullptr);
        gLeaderArray = nullptr;
        gMilitaryMapOpen = 0;
        mouseState = {};
        gPanelMouse = {};
        FrameTest::TearDown();
    }
    void SetGoods(int goods, int amount) {
        rm_AddLocationGoods(mHere, goods, amount - rm_GetLocationGoods(mHere, goods));
    }
    army* Army(std::initializer_list<army_TroopSlot> slots) {
        army* a = new army(mHere);
        int s = 0;
        for (const army_TroopSlot& slot : slots) a->slots[s++] = slot;
        return a;
    }
    static army_TroopSlot Men(int men, int type, int shield = 0, int armour = 0, float level = 0.0f) {
        army_TroopSlot s{};
        s.men = int16_t(men);
        s.troopType = uint8_t(type);
        s.defenceCode = int16_t(shield);
        s.armourCode = int16_t(armour);
        s.rank = level;
        return s;
    }
    void Build() {
        rmScreen_MilitaryBuildBoxes();
        rmScreen_MilitaryMarkBoxes();
    }
    military_box* Box(const army* a, int slot) { return rmScreen_MilitaryFindBox(a, slot); }
    // The mouse over the box on the army panels, with a press pulse of the
    // buttons given, for one update.
    void Over(const military_box* b, bool left = false, bool right = false, bool pulse = false) {
        gHoveredSurface = gPanels[PANEL_ARMY].index = kArmySurface;
        gPanelMouse.x = int16_t(b->x - gMilitary.scroll + 3);
        gPanelMouse.y = int16_t(b->y + 3);
        mouseState.leftHeld = left;
        mouseState.rightHeld = right;
        gPanelMouse.pressPulse = pulse;
        rmScreen_MilitaryUpdate();
        gPanelMouse.pressPulse = 0;
        mouseState.leftHeld = mouseState.rightHeld = 0;
    }
    void Left(const military_box* b) { Over(b, true, false, true); }
    void Right(const military_box* b) { Over(b, false, true, true); }
    bool Takes(const military_box* b) {
        Over(b);
        return gMilitaryDrag.hovered == b;
    }
    void Carry(int men, int type, military_box* source = nullptr, int shield = 0, int armour = 0, float level = 0) {
        rmScreen_MilitaryDragReset();
        gMilitaryDrag.count = int16_t(men);
        gMilitaryDrag.type = int16_t(type);
        gMilitaryDrag.shield = int16_t(shield);
        gMilitaryDrag.armour = int16_t(armour);
        gMilitaryDrag.level = level;
        gMilitaryDrag.source = source;
        gMilitaryDrag.dragging = 1;
    }
    void CarryItem(int item, int count) {
        rmScreen_MilitaryDragReset();
        gMilitaryDrag.count = int16_t(count);
        gMilitaryDrag.type = int16_t(item);
        gMilitaryDrag.storeItem = 1;
        gMilitaryDrag.itemKind = uint8_t(item <= 14 ? 1 : item <= 17 ? 2 : item <= 20 ? 3 : 4);
        gMilitaryDrag.twoHanded = uint8_t(equip_ItemTwoHanded(item));
    }

    std::vector<loc_eco*> mL;
    loc_eco* mHere = nullptr;
};

// Which boxes take what is carried.  Army a: slot 0 12 men of type 6,
// slot 1 empty, slot 2 8 men of type 6 with shield 2, slot 3 4 men of
// type 2 (a two-handed weapon), slot 4 a wagon; its leader box empty.
// Army b is away: its boxes are never targets.
TEST_F(MilitaryDrag, TargetRulesForMenLeadersAndStoresItems) {
    leader_CreateAll();
    army* a = Army({Men(12, 6), Men(0, 0), Men(8, 6, 2), Men(4, 2), Men(1, 31)});
    army* led = Army({Men(3, 6)});
    led->leader = 5;
    army* away = Army({Men(5, 6)});
    away->moving = 1;
    Build();
    military_box* pool = gMilitary.pool;
    military_box* full = Box(a, 0);
    military_box* empty = Box(a, 1);
    military_box* shielded = Box(a, 2);
    military_box* twoHanded = Box(a, 3);
    military_box* wagon = Box(a, 4);
    military_box* noLeader = Box(a, -1);
    military_box* leader = Box(led, -1);
    military_box* locked = Box(away, 0);
    ASSERT_EQ(locked->state, MIL_BOX_LOCKED);

    struct Case {
        const char* what;
        void (*carry)(MilitaryDrag*, military_box* pool, military_box* full);
        military_box* box;
        bool takes;
    };
    auto nothing = [](MilitaryDrag*, military_box*, military_box*) { rmScreen_MilitaryDragReset(); };
    auto type6 = [](MilitaryDrag* t, military_box*, military_box* full) { t->Carry(3, 6, full); };
    auto type6Loose = [](MilitaryDrag* t, military_box*, military_box*) { t->Carry(3, 6); };
    auto type5 = [](MilitaryDrag* t, military_box* pool, military_box*) { t->Carry(3, 5, pool); };
    auto aLeader = [](MilitaryDrag* t, military_box*, military_box*) { t->Carry(1, MIL_LEADER_TYPE + 9); };
    auto ownWeapon = [](MilitaryDrag* t, military_box*, military_box*) { t->CarryItem(1, 2); };
    auto otherWeapon = [](MilitaryDrag* t, military_box*, military_box*) { t->CarryItem(0, 2); };
    auto shield = [](MilitaryDrag* t, military_box*, military_box*) { t->CarryItem(16, 2); };
    auto armour = [](MilitaryDrag* t, military_box*, military_box*) { t->CarryItem(19, 2); };
    auto wagonItem = [](MilitaryDrag* t, military_box*, military_box*) { t->CarryItem(22, 1); };
    const Case cases[] = {
        {"nothing carried: men to pick up", nothing, full, true},
        {"nothing carried: an empty box", nothing, empty, false},
        {"nothing carried: the pool", nothing, pool, true},
        {"nothing carried: a locked box", nothing, locked, false},
        {"men of type 6 onto the pool", type6, pool, false},
        {"men of type 5 onto the pool", type5, pool, true},
        {"men onto their own kind", type6, full, true},
        {"men onto an empty box", type6, empty, true},
        {"men onto men of another shield", type6, shielded, false},
        {"men onto men of another type", type6, twoHanded, false},
        {"men onto an empty leader box", type6, noLeader, false},
        {"men with no box of their own onto men", type6Loose, full, false},
        {"men with no box of their own onto an empty box", type6Loose, empty, true},
        {"a leader onto an empty troop box", aLeader, empty, false},
        {"a leader onto an empty leader box", aLeader, noLeader, true},
        {"men onto a locked box", type6, locked, false},
        {"the weapon the men carry already", ownWeapon, full, false},
        {"another weapon onto men", otherWeapon, full, true},
        {"a weapon onto the pool", otherWeapon, pool, true},
        {"a weapon onto an empty box", otherWeapon, empty, false},
        {"a weapon onto a leader", otherWeapon, leader, true},
        {"a weapon onto an empty leader box", otherWeapon, noLeader, false},
        {"a weapon onto a wagon", otherWeapon, wagon, false},
        {"a shield onto men", shield, full, true},
        {"a shield onto a two-handed weapon", shield, twoHanded, false},
        {"a shield onto the pool", shield, pool, false},
        {"armour onto the pool", armour, pool, true},
        {"armour onto a wagon", armour, wagon, false},
        {"a wagon onto an empty box", wagonItem, empty, true},
        {"a wagon onto men", wagonItem, full, false},
        {"a wagon onto a leader", wagonItem, leader, false},
        {"a wagon onto the pool", wagonItem, pool, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.carry(this, pool, full);
        EXPECT_EQ(Takes(c.box), c.takes);
    }
    // Nor an empty pool takes a wagon.
    pool->count = 0;
    wagonItem(this, pool, full);
    EXPECT_FALSE(Takes(pool));
}

// Dropping: one man at a time, or with the window open as many as fit;
// levels are the mean of every man in the box.
TEST_F(MilitaryDrag, DropsMergeLevelsAndStopAtCapacity) {
    struct Case {
        const char* what;
        int boxMen;
        float boxLevel;
        int carried;
        float carriedLevel;
        int window;
        int drops;
        int boxAfter, carriedAfter;
        float levelAfter;
    } cases[] = {
        {"10 at 0.2 and 5 at 0.8, the box at once", 10, 0.2f, 5, 0.8f, 5, 1, 15, 0, 0.4f},
        {"10 at 0.2 and 5 at 0.8, man by man", 10, 0.2f, 5, 0.8f, 0, 5, 15, 0, 0.4f},
        {"a full box refuses", 25, 0.5f, 3, 0.5f, 0, 1, 25, 3, 0.5f},
        {"a full box refuses the box at once", 25, 0.5f, 3, 0.5f, 5, 1, 25, 3, 0.5f},
        {"20 onto 15 fills it and keeps 10", 15, 0.0f, 20, 0.0f, 5, 1, 25, 10, 0.0f},
        {"one man, the window closed", 15, 0.0f, 20, 0.0f, -1, 1, 16, 19, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        army* a = Army({Men(c.boxMen, 6, 0, 0, c.boxLevel), Men(7, 6)});
        Build();
        military_box* target = Box(a, 0);
        Carry(c.carried, 6, Box(a, 1), 0, 0, c.carriedLevel);
        for (int i = 0; i < c.drops; ++i) {
            gMilitaryDrag.window = int16_t(c.window);
            Right(target);
        }
        EXPECT_EQ(a->slots[0].men, c.boxAfter);
        EXPECT_NEAR(a->slots[0].rank, c.levelAfter, 1e-5f);
        EXPECT_EQ(gMilitaryDrag.count, c.carriedAfter);
        EXPECT_EQ(gMilitaryDrag.dragging, c.carriedAfter > 0);
        if (c.carriedAfter == 0) {
            EXPECT_EQ(gMilitaryDrag.source, nullptr);
        }
        rmScreen_MilitaryDragReset();
        rmScreen_MilitaryFreeBoxes();
        delete a;
    }
}

// Picking up moves one man at a time or, with the window open, the box.
TEST_F(MilitaryDrag, PickingUpTakesOneOrTheWholeBoxAndTheCursorShowsThem) {
    army* a = Army({Men(12, 6, 1, 2, 0.3f)});
    Build();
    military_box* b = Box(a, 0);
    Left(b);
    EXPECT_EQ(gMilitaryDrag.count, 1);
    EXPECT_EQ(a->slots[0].men, 11);
    EXPECT_EQ(gMilitaryDrag.source, b);
    EXPECT_EQ(gMilitaryDrag.shield, 1);
    EXPECT_EQ(gMilitaryDrag.armour, 2);
    EXPECT_FLOAT_EQ(gMilitaryDrag.level, 0.3f);
    EXPECT_EQ(gCursorItem.frame, b->frame + 6);
    EXPECT_EQ(gCursorItem.number, 1);
    EXPECT_EQ(gCursorItem.font, 17);
    gMilitaryDrag.window = 3;
    Left(b);
    EXPECT_EQ(gMilitaryDrag.count, 12);
    EXPECT_EQ(a->slots[0].men, 0);
    EXPECT_EQ(gMilitaryDrag.window, 0);

    // From the pool the men leave the location's people.
    Left(gMilitary.pool);
    EXPECT_EQ(gMilitaryDrag.count, 12);  // another type: not picked up
    rmScreen_MilitaryCancelDrag();
    EXPECT_EQ(a->slots[0].men, 12);
    Build();
    Left(gMilitary.pool);
    EXPECT_EQ(mHere->jobs[JOB_IDLE], 39);
    EXPECT_EQ(mHere->population, 99.0f);
    EXPECT_EQ(gMilitaryDrag.type, MIL_POOL_TYPE);
}

// A swap needs the source emptied and room on both sides, never the pool.
TEST_F(MilitaryDrag, SwappingExchangesTwoBoxesAndTwoLeaders) {
    leader_CreateAll();
    army* a = Army({Men(10, 6, 1, 0, 0.2f), Men(8, 20, 1, 0, 0.6f)});
    a->leader = 3;
    leader_Get(2)->army = a;
    army* b = Army({});
    b->leader = 6;
    leader_Get(5)->army = b;
    Build();
    Carry(10, 6, Box(a, 0), 1, 0, 0.2f);
    Box(a, 0)->count = 0;
    Right(Box(a, 1));
    EXPECT_EQ(a->slots[0].men, 8);
    EXPECT_EQ(a->slots[0].troopType, 20);
    EXPECT_FLOAT_EQ(a->slots[0].rank, 0.6f);
    EXPECT_EQ(a->slots[1].men, 10);
    EXPECT_EQ(a->slots[1].troopType, 6);
    EXPECT_FLOAT_EQ(a->slots[1].rank, 0.2f);
    EXPECT_FALSE(rmScreen_MilitaryCarriesMen());

    // Men of another shield are no swap partner; nor is the pool.
    a->slots[1].defenceCode = 2;
    Build();
    Carry(8, 20, Box(a, 0), 1);
    Box(a, 0)->count = 0;
    Right(Box(a, 1));
    EXPECT_EQ(a->slots[1].men, 10);
    Right(gMilitary.pool);
    EXPECT_EQ(mHere->jobs[JOB_IDLE], 40);
    EXPECT_EQ(gMilitaryDrag.count, 8);
    rmScreen_MilitaryCancelDrag();
    EXPECT_EQ(a->slots[0].men, 8);

    // Leaders: the one picked up goes to the other army, who was there
    // comes to his.
    Left(Box(a, -1));
    ASSERT_EQ(gMilitaryDrag.type, MIL_LEADER_TYPE + 3);
    EXPECT_EQ(a->leader, 0);
    EXPECT_EQ(leader_Get(2)->army, nullptr);
    Right(Box(b, -1));
    EXPECT_EQ(a->leader, 6);
    EXPECT_EQ(b->leader, 3);
    EXPECT_EQ(leader_Get(2)->army, b);
    EXPECT_EQ(leader_Get(5)->army, a);
    EXPECT_FALSE(rmScreen_MilitaryCarriesMen());
}

// Stores items turn into carried men: n re-equipped through the stores.
TEST_F(MilitaryDrag, AStoresItemOntoMenReequipsThemThroughTheStores) {
    struct Case {
        const char* what;
        army_TroopSlot slot;
        int item, picked;
        int boxAfter, carried, type, shield, armour;
        std::vector<std::pair<int, int>> goods;  // after, from 10 of the item
    } cases[] = {
        // Type 6 carries weapon 1; item 3 makes type 8.
        {"a weapon onto 7 men with 3 picked", Men(7, 6), 3, 3, 4, 3, 8, 0, 0, {{24, 7}, {22, 3}}},
        {"more picked than men", Men(2, 6), 3, 5, 0, 2, 8, 0, 0, {{24, 8}, {22, 2}}},
        {"a two-handed weapon gives back the shields", Men(7, 6, 2), 8, 3, 4, 3, 2, 0, 0,
         {{29, 7}, {22, 3}, {37, 3}}},
        {"a shield gives back the old one", Men(7, 6, 1, 1), 17, 3, 4, 3, 6, 3, 1, {{38, 7}, {36, 3}}},
        {"armour gives back the old one", Men(7, 6, 1, 1), 20, 3, 4, 3, 6, 1, 3, {{41, 7}, {39, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int g = 21; g < 45; ++g) SetGoods(g, 0);
        SetGoods(21 + c.item, 10);
        army* a = Army({c.slot});
        Build();
        CarryItem(c.item, c.picked);
        Left(Box(a, 0));
        EXPECT_EQ(a->slots[0].men, c.boxAfter);
        EXPECT_EQ(a->slots[0].troopType, c.slot.troopType);
        EXPECT_EQ(gMilitaryDrag.storeItem, 0);
        EXPECT_EQ(gMilitaryDrag.count, c.carried);
        EXPECT_EQ(gMilitaryDrag.type, c.type);
        EXPECT_EQ(gMilitaryDrag.shield, c.shield);
        EXPECT_EQ(gMilitaryDrag.armour, c.armour);
        EXPECT_EQ(gMilitaryDrag.source, Box(a, 0));
        for (auto [goods, amount] : c.goods) EXPECT_EQ(rm_GetLocationGoods(mHere, goods), amount) << goods;
        rmScreen_MilitaryDragReset();
        rmScreen_MilitaryFreeBoxes();
        delete a;
    }
}

TEST_F(MilitaryDrag, AWeaponOntoThePoolArmsIdleWorkers) {
    SetGoods(21, 10);
    Build();
    CarryItem(0, 5);
    Left(gMilitary.pool);
    EXPECT_EQ(mHere->jobs[JOB_IDLE], 35);
    EXPECT_EQ(mHere->population, 95.0f);
    EXPECT_EQ(gMilitaryDrag.count, 5);
    EXPECT_EQ(gMilitaryDrag.type, kItemTroopType[0]);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 21), 5);
    // They raise an army of their own.
    rmScreen_MilitaryRaiseArmy();
    ASSERT_NE(mHere->armyRing, nullptr);
    EXPECT_EQ(mHere->armyRing->slots[0].men, 5);
    EXPECT_EQ(mHere->armyRing->slots[0].troopType, 20);
}

TEST_F(MilitaryDrag, LeadersTakeWeaponsShieldsAndArmourOneAtATime) {
    leader_CreateAll();
    army* a = Army({});
    a->leader = 2;
    leaders_type* l = leader_Get(1);
    l->army = a;
    l->weapon = 6 + 1;  // type 6: weapon 1
    l->equipment2 = 1;
    l->equipment3 = 0;
    SetGoods(21, 4);  // item 0
    SetGoods(29, 4);  // item 8, two-handed
    SetGoods(37, 4);  // shield 2
    SetGoods(40, 4);  // armour 2
    Build();
    CarryItem(0, 3);
    Right(Box(a, -1));
    EXPECT_EQ(equip_TroopWeapon(l->weapon - 1), 0);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 21), 3);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 22), 1);
    EXPECT_FALSE(gMilitaryDrag.storeItem);
    CarryItem(19, 1);
    Left(Box(a, -1));
    EXPECT_EQ(l->equipment3, 2);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 40), 3);
    CarryItem(8, 1);
    Left(Box(a, -1));
    EXPECT_EQ(equip_TroopWeapon(l->weapon - 1), 8);
    EXPECT_EQ(l->equipment2, 0);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 36), 1);  // his shield back
    EXPECT_EQ(rm_GetLocationGoods(mHere, 21), 4);  // and item 0
    // No shield with a two-handed weapon: the item stays carried.
    CarryItem(16, 1);
    Left(Box(a, -1));
    EXPECT_EQ(l->equipment2, 0);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 37), 4);
    EXPECT_TRUE(gMilitaryDrag.storeItem);
}

TEST_F(MilitaryDrag, AWagonGoesOntoAnEmptyBoxWithTheRightButton) {
    SetGoods(43, 2);
    army* a = Army({Men(5, 6)});
    Build();
    CarryItem(22, 2);
    Left(Box(a, 1));  // the left button places nothing
    EXPECT_EQ(a->slots[1].men, 0);
    Right(Box(a, 1));
    EXPECT_EQ(a->slots[1].men, 1);
    EXPECT_EQ(a->slots[1].troopType, 31);
    EXPECT_EQ(Box(a, 1)->capacity, 1);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 43), 1);
    EXPECT_FALSE(gMilitaryDrag.storeItem);
    EXPECT_TRUE(rmScreen_IsWagonBox(Box(a, 1)));
    EXPECT_FALSE(rmScreen_IsWagonBox(Box(a, 0)));
}

TEST_F(MilitaryDrag, LockedBoxesNeverChange) {
    SetGoods(21, 10);
    army* a = Army({Men(10, 6), Men(0, 0)});
    a->moving = 1;
    Build();
    for (int press = 0; press < 4; ++press) {
        if (press == 1) Carry(5, 6, gMilitary.pool);
        if (press == 2) CarryItem(0, 3);
        if (press == 3) CarryItem(22, 1);
        Left(Box(a, 0));
        Right(Box(a, 0));
        Right(Box(a, 1));
    }
    EXPECT_EQ(a->slots[0].men, 10);
    EXPECT_EQ(a->slots[0].troopType, 6);
    EXPECT_EQ(a->slots[1].men, 0);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 21), 10);
}

// Men in the location and every piece of equipment, in the stores or
// carried by men in the armies or on the cursor.
struct Census {
    int men = 0;
    int equipment[24] = {};
    bool operator==(const Census& o) const {
        if (men != o.men) return false;
        for (int i = 0; i < 24; ++i)
            if (equipment[i] != o.equipment[i]) return false;
        return true;
    }
};

Census Count(const loc_eco* l) {
    Census c;
    c.men = l->jobs[JOB_IDLE];
    for (int i = 0; i < 24; ++i) c.equipment[i] = rm_GetLocationGoods(l, 21 + i);
    auto carry = [&](int men, int type, int shield, int armour) {
        if (men <= 0) return;
        if (type >= ARMY_ENGINE_FIRST && type <= ARMY_ENGINE_LAST) {
            c.equipment[type - 9] += men;
            return;
        }
        c.men += men;
        if (equip_TroopWeapon(type) >= 0) c.equipment[equip_TroopWeapon(type)] += men;
        if (shield > 0) c.equipment[14 + shield] += men;
        if (armour > 0) c.equipment[17 + armour] += men;
    };
    army* a = l->armyRing;
    for (int n = 0; a && n < l->armyCount; ++n, a = a->next)
        for (const army_TroopSlot& s : a->slots) carry(s.men, s.troopType, s.defenceCode, s.armourCode);
    const military_Drag& d = gMilitaryDrag;
    if (!d.storeItem) carry(d.count, d.type, d.shield, d.armour);
    return c;
}

TEST_F(MilitaryDrag, CancellingReturnsEveryManAndKeepsEveryPieceOfEquipment) {
    struct Case {
        const char* what;
        void (*drag)(MilitaryDrag*, army*);
        int sourceMen;  // in slot 0 after the cancel
    } cases[] = {
        {"one man picked up",
         [](MilitaryDrag* t, army* a) { t->Left(t->Box(a, 0)); }, 7},
        {"the whole box picked up",
         [](MilitaryDrag* t, army* a) {
             t->Left(t->Box(a, 0));
             gMilitaryDrag.window = 4;
             t->Left(t->Box(a, 0));
         },
         7},
        {"3 of 7 given a new weapon: they go home",
         [](MilitaryDrag* t, army* a) {
             t->CarryItem(3, 3);
             t->Left(t->Box(a, 0));
         },
         4},
        {"all 7 given a new weapon: back in their box",
         [](MilitaryDrag* t, army* a) {
             t->CarryItem(3, 9);
             t->Left(t->Box(a, 0));
         },
         7},
        {"3 given a two-handed weapon",
         [](MilitaryDrag* t, army* a) {
             t->CarryItem(8, 3);
             t->Left(t->Box(a, 0));
         },
         4},
        {"a new shield for all 7",
         [](MilitaryDrag* t, army* a) {
             t->CarryItem(17, 7);
             t->Left(t->Box(a, 0));
         },
         7},
        {"idle workers armed from the pool",
         [](MilitaryDrag* t, army*) {
             t->CarryItem(0, 4);
             t->Left(gMilitary.pool);
         },
         7},
        {"men dropped into another box of their kind, some still carried",
         [](MilitaryDrag* t, army* a) {
             t->Left(t->Box(a, 0));
             t->Left(t->Box(a, 0));
             t->Right(t->Box(a, 2));
         },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int g = 21; g < 45; ++g) SetGoods(g, 5);
        SetGoods(24, 12);
        SetGoods(29, 12);
        SetGoods(21, 12);
        SetGoods(38, 12);
        mHere->jobs[JOB_IDLE] = 40;
        army* a = Army({Men(7, 6, 1, 1), Men(3, 13), Men(0, 0), Men(1, 31)});
        Build();
        const Census before = Count(mHere);
        c.drag(this, a);
        ASSERT_FALSE(gMilitaryDrag.storeItem);
        ASSERT_GT(gMilitaryDrag.count, 0);
        rmScreen_MilitaryCancelDrag();
        EXPECT_EQ(gMilitaryDrag.count, 0);
        EXPECT_EQ(gCursorItem.frame, 0);
        const Census after = Count(mHere);
        EXPECT_EQ(after.men, before.men);
        for (int i = 0; i < 24; ++i) EXPECT_EQ(after.equipment[i], before.equipment[i]) << "item " << i;
        EXPECT_EQ(a->slots[0].men, c.sourceMen);
        rmScreen_MilitaryFreeBoxes();
        delete a;
    }
}

// The day's step hands idle people to work while the screen is open: men
// taken from the pool, raised into an army and disbanded again leave and
// rejoin the people one for one, whatever the pool showed when it was built.
TEST_F(MilitaryDrag, RaisingAndDisbandingAfterTheDayMovedTheIdleKeepEveryPerson) {
    SetGoods(21, 10);
    army* a = Army({Men(6, 20, 0, 1)});
    Build();
    ASSERT_EQ(gMilitary.pool->count, 40);
    mHere->jobs[JOB_IDLE] = 18;  // the day's step: 22 went to work
    auto people = [&] {
        float n = mHere->population;
        army* r = mHere->armyRing;
        for (int k = 0; r && k < mHere->armyCount; ++k, r = r->next) n += float(army_CountTroops(r));
        return n + float(gMilitaryDrag.storeItem ? 0 : gMilitaryDrag.count);
    };
    const float before = people();
    const Census census = Count(mHere);
    for (int i = 0; i < 3; ++i) Left(gMilitary.pool);
    EXPECT_EQ(gMilitaryDrag.count, 3);
    EXPECT_EQ(mHere->jobs[JOB_IDLE], 15);
    EXPECT_EQ(gMilitary.pool->count, 15);
    EXPECT_FLOAT_EQ(people(), before);
    rmScreen_MilitaryRaiseArmy();
    EXPECT_FLOAT_EQ(mHere->population, 97.0f);
    EXPECT_FLOAT_EQ(people(), before);
    EXPECT_EQ(Count(mHere), census);
    // The new army, and the old one, disbanded with everything they carry.
    for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
        gMilitary.flags[i] |= 2;
        ++gMilitary.selectedCount;
    }
    rmScreen_MilitaryDisband(mHere);
    EXPECT_EQ(mHere->armyCount, 0);
    EXPECT_FLOAT_EQ(people(), before);
    EXPECT_EQ(Count(mHere), census);
    EXPECT_EQ(rm_GetLocationGoods(mHere, 38 + 1), 6);  // the old army's armour back in the stores
    (void)a;
}

// On the frame's own clock: holding the left button moves one man per
// repeat tick; after the release a second click within the window takes
// the rest, a later one only one more.
TEST_F(MilitaryDrag, HoldingMovesOneManPerTickAndTheWindowTakesTheRest) {
    struct Case {
        int framesBetween;
        int takenBySecondClick;  // -1: the rest
    } cases[] = {{5, -1}, {17, -1}, {25, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesBetween);
        army* a = Army({Men(20, 6)});
        Enter(SCREEN_TMILITAR);
        const surface_type& s = gSurfaces[gPanels[PANEL_ARMY].index];
        const military_box* b = Box(a, 0);
        ASSERT_NE(b, nullptr);
        MouseAt(s.x + b->x + 3, s.y + b->y + 10);
        gNow += 20;
        Frame();
        gMouse.leftHeld = 1;
        int pulses = 0;
        for (int f = 0; f < 40; ++f) {
            gNow += 20;
            Frame();
            pulses += gPanelMouse.pressPulse != 0;
        }
        gMouse.leftHeld = 0;
        EXPECT_GT(pulses, 3);
        EXPECT_LT(pulses, 40);
        EXPECT_EQ(gMilitaryDrag.count, pulses);
        EXPECT_EQ(a->slots[0].men, 20 - pulses);
        for (int f = 0; f < c.framesBetween; ++f) {
            gNow += 20;
            Frame();
        }
        const int carried = gMilitaryDrag.count;
        gMouse.leftHeld = 1;
        gNow += 20;
        Frame();
        gMouse.leftHeld = 0;
        gNow += 20;
        Frame();
        EXPECT_EQ(gMilitaryDrag.count, c.takenBySecondClick < 0 ? 20 : carried + c.takenBySecondClick);
        rmScreen_MilitaryCancelDrag();
        EXPECT_EQ(a->slots[0].men, 20);
        rmScreen_MilitaryFreeBoxes();
        delete a;
        gPendingScreen = SCREEN_CMAP;
        Frame();
    }
}

// Men carried off the pool while the clock runs, let go anywhere, then the
// screen left by a tab: from the click on, through the wipe and on the new
// screen, the location counts every one of them among its people and its
// idle; the same when the tab is the military screen's own.
TEST_F(MilitaryDrag, MenCarriedOffThePoolAreBackFromTheTabsClickOn) {
    for (int tab : {8, 10}) {
        SCOPED_TRACE(tab);
        Enter(SCREEN_TMILITAR);
        ASSERT_NE(gMilitary.pool, nullptr);
        const int16_t idle = mHere->jobs[JOB_IDLE];
        const float people = mHere->population;
        const surface_type& panels = gSurfaces[gPanels[PANEL_ARMY].index];
        MouseAt(panels.x + gMilitary.pool->x + 3, panels.y + gMilitary.pool->y + 10);
        gNow += 20;
        Frame();
        gMouse.leftHeld = 1;
        for (int f = 0; f < 30; ++f) {
            gNow += 500;
            Frame();
        }
        gMouse.leftHeld = 0;
        gNow += 20;
        Frame();
        ASSERT_GT(gMilitaryDrag.count, 1);
        EXPECT_EQ(mHere->jobs[JOB_IDLE] + gMilitaryDrag.count, idle);
        MouseAt(RM_TAB_LEFT + RM_TAB_STRIDE * (tab - 1) + RM_TAB_SIZE / 2, RM_TAB_TOP + RM_TAB_SIZE / 2);
        gNow += 20;
        Frame();
        gMouse.leftHeld = 1;
        gNow += 20;
        Frame();
        gMouse.leftHeld = 0;
        ASSERT_NE(gTabs.wiping, 0);
        for (int f = 0; f < RM_TAB_WIPE_FRAMES + 4; ++f) {
            gNow += 20;
            Frame();
            EXPECT_EQ(mHere->jobs[JOB_IDLE], idle) << f;
            EXPECT_FLOAT_EQ(mHere->population, people) << f;
            EXPECT_EQ(gMilitaryDrag.count, 0) << f;
        }
        EXPECT_EQ(gRmScreen.currentScreen, tab);
        EXPECT_EQ(gCursorItem.frame, 0);
    }
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// The training tab runs the screen's setup again on the spot: men carried
// at that moment go back to their box instead of vanishing.
TEST_F(MilitaryDrag, TheSetupRunAgainPutsCarriedMenBack) {
    army* a = Army({Men(9, 6)});
    Build();
    Left(Box(a, 0));
    Left(Box(a, 0));
    ASSERT_EQ(a->slots[0].men, 7);
    rmScreen_MilitaryEnter();
    EXPECT_EQ(a->slots[0].men, 9);
    EXPECT_FALSE(rmScreen_MilitaryCarriesMen());
}

}  // namespace
}  // namespace frame_test
