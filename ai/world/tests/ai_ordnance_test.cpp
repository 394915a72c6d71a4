// Weapons, shields and armour: the class tree and its kind-of chains, the
// values each class answers, the bows' own state, the effectiveness table,
// and agreement with the battle set-up's code tables.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "ai/world/ai_ordnance.h"
#include "battle/equipment_codes.h"

namespace {

// Every tuning value as it was, put back after a test that changes them.
class TuningSnapshot {
public:
    // A row of the table points to either a float or an integer. A double holds both kinds
    // exactly, so one list serves and nothing is rounded on the way back.
    TuningSnapshot() {
        const AiStatInfo* table = aiStat_Table(&mCount);
        for (int i = 0; i < mCount; ++i)
            mValues.push_back(table[i].real ? double(*table[i].real) : double(*table[i].integer));
    }
    // Values go back by position, so the table must keep its order and length between the two
    // calls.
    ~TuningSnapshot() {
        const AiStatInfo* table = aiStat_Table(&mCount);
        for (int i = 0; i < mCount; ++i) {
            if (table[i].real) *table[i].real = float(mValues[size_t(i)]);
            if (table[i].integer) *table[i].integer = int32_t(mValues[size_t(i)]);
        }
    }

private:
    int mCount = 0;
    std::vector<double> mValues;
};

// Gives null for an unknown name and also for an integer value, whose row has no float to point
// to.
float* Tuning(const std::string& name) {
    int count = 0;
    const AiStatInfo* table = aiStat_Table(&count);
    for (int i = 0; i < count; ++i)
        if (name == table[i].name) return table[i].real;
    return nullptr;
}

class AiOrdnance : public ::testing::Test {
protected:
    // Runs after the members below are built, so the AI world already exists when the shared
    // objects are made. The destructor's body likewise forgets them before that world goes.
    AiOrdnance() { aiOrdnance_Init(); }
    ~AiOrdnance() override { aiOrdnance_Uninit(); }

    // Makes an object by class name. The failed expectations do not stop the test, so a caller
    // gets null when the class could not be made and must check before using it if it wants to go
    // on.
    static CAILightOrdnance* Make(const char* name) {
        CAIObject* o = aiClass_CreateByName(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return nullptr;
        EXPECT_TRUE(o->IsKindOf(aiClass_GetId("CAILightOrdnance"))) << name;
        return static_cast<CAILightOrdnance*>(o);
    }
    // The cast to CAIOffence is not checked: pass the name of a weapon class, never of a shield or
    // armour.
    static CAIOffence* Weapon(const char* name) { return static_cast<CAIOffence*>(Make(name)); }

    // Members are destroyed in reverse order, so the tuning is put back while the world still
    // stands.
    AIWorldScope world;
    TuningSnapshot tuning;
};

// id: the WeaponId, ShieldId or ArmourId it answers (-1: none of them).
struct ClassRow {
    const char* name;
    const char* parent;
    // The expected EquipKind(): 1 for the shield branch, 4 for armour, 2 or 3 for weapons, and 0
    // for the common base. CAINoOffence's 2 is the value checked elsewhere as EQUIP_ONE_HANDED.
    int kind;
    // Unique only within a branch, since CClaymore, CTarge and CChainMail all answer 1. The branch
    // bases share 0.
    int id;
    // Both are -1 for a class that is not a weapon, and the test takes that as the sign not to
    // cast it to CAIOffence.
    int strikeA, strikeB;
    int polearm;
};

// Row i is compared with aiOrdnance_ClassAt(i), so the order here is part of what is tested: a new
// class needs its row at the same place as in the module.
const ClassRow kClasses[kAiOrdnanceClasses] = {
    {"CAILightOrdnance", "CAIObject", 0, -1, -1, -1, 0},
    {"CAIOffence", "CAILightOrdnance", 2, 0, 0, 0, 0},
    {"CAINoOffence", "CAIOffence", 2, 0, 0, 0, 0},
    {"CAIDefence", "CAILightOrdnance", 1, 0, -1, -1, 0},
    {"CAINoDefence", "CAIDefence", 1, 0, -1, -1, 0},
    {"CAIArmour", "CAILightOrdnance", 4, 0, -1, -1, 0},
    {"CAINoArmour", "CAIArmour", 4, 0, -1, -1, 0},
    {"CBlade", "CAIOffence", 2, 0, 1, 1, 0},
    {"CPole", "CAIOffence", 2, 0, 0, 0, 0},
    {"CAxe", "CAIOffence", 2, 0, 1, 0, 0},
    {"CBow", "CAIOffence", 2, 0, 0, 0, 0},
    {"CPercussion", "CAIOffence", 2, 0, 1, 0, 0},
    {"CImprovised", "CAIOffence", 2, 0, 0, 1, 0},
    {"CClaymore", "CBlade", 3, 1, 1, 1, 0},
    {"CBroadSword", "CBlade", 2, 2, 1, 1, 0},
    {"CGreatSword", "CBlade", 3, 3, 1, 1, 0},
    {"CDagger", "CBlade", 2, 4, 1, 1, 0},
    {"CShortSpear", "CPole", 3, 5, 1, 1, 0},
    {"CLongSpear", "CPole", 3, 6, 0, 1, 1},
    {"CHalberd", "CPole", 3, 7, 0, 1, 1},
    {"CLance", "CPole", 2, 8, 0, 1, 0},
    {"CShortAxe", "CAxe", 2, 9, 1, 0, 0},
    {"CBroadAxe", "CAxe", 3, 10, 1, 0, 0},
    {"CShortBow", "CBow", 3, 11, 0, 0, 0},
    {"CLongBow", "CBow", 3, 12, 0, 0, 0},
    {"CCrossBow", "CBow", 3, 13, 0, 0, 0},
    {"CMace", "CPercussion", 2, 14, 1, 0, 0},
    {"CFlail", "CPercussion", 2, 15, 1, 0, 0},
    {"CClub", "CPercussion", 2, 16, 1, 0, 0},
    {"CPitchfork", "CImprovised", 3, 17, 0, 1, 0},
    {"CChainMail", "CAIArmour", 4, 1, -1, -1, 0},
    {"CPlate", "CAIArmour", 4, 3, -1, -1, 0},
    {"CLeather", "CAIArmour", 4, 2, -1, -1, 0},
    {"CTarge", "CAIDefence", 1, 1, -1, -1, 0},
    {"CTargetShield", "CAIDefence", 1, 2, -1, -1, 0},
    {"CGreatShield", "CAIDefence", 1, 3, -1, -1, 0},
    {"CKnightShield", "CAIDefence", 1, 4, -1, -1, 0},
};

// CAIObject has no row, so asking for it gives null. Chain relies on that to stop.
const ClassRow* Row(const std::string& name) {
    for (const ClassRow& r : kClasses)
        if (name == r.name) return &r;
    return nullptr;
}

// The class and every class above it, up to CAIObject.
std::set<std::string> Chain(const char* name) {
    std::set<std::string> chain;
    // Follows the parent names upwards. CLongBow gives CLongBow, CBow, CAIOffence,
    // CAILightOrdnance and CAIObject; the last has no row, so the name becomes empty and the loop
    // ends.
    for (std::string n = name; !n.empty();) {
        chain.insert(n);
        const ClassRow* r = Row(n);
        n = r ? r->parent : "";
    }
    return chain;
}

// Each branch answers its id through a method of its own, so the branch has to be found before the
// cast. CAILightOrdnance itself belongs to none of the three and gives -1.
int IdOf(const CAILightOrdnance* o) {
    if (o->IsKindOf(aiClass_GetId("CAIOffence"))) return static_cast<const CAIOffence*>(o)->WeaponId();
    if (o->IsKindOf(aiClass_GetId("CAIDefence"))) return static_cast<const CAIDefence*>(o)->ShieldId();
    if (o->IsKindOf(aiClass_GetId("CAIArmour"))) return static_cast<const CAIArmour*>(o)->ArmourId();
    return -1;
}

TEST_F(AiOrdnance, EveryClassInOrderWithItsChainKindIdAndFlags) {
    const uint32_t bow = aiClass_GetId("CBow");
    for (int i = 0; i < kAiOrdnanceClasses; ++i) {
        const ClassRow& r = kClasses[i];
        SCOPED_TRACE(r.name);
        // An assertion, since the next line reads the entry's name through this pointer.
        ASSERT_NE(aiOrdnance_ClassAt(i), nullptr);
        EXPECT_STREQ(aiOrdnance_ClassAt(i)->name, r.name);
        CAILightOrdnance* o = Make(r.name);
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->GetClassName(), r.name);
        EXPECT_EQ(o->IsClass(aiClass_GetId(r.name)), 1);
        // Kind of exactly its own chain, among the module's classes.
        const std::set<std::string> chain = Chain(r.name);
        EXPECT_TRUE(o->IsKindOf(aiClass_GetId("CAIObject")));
        // Checks each class against the whole table, so a kind-of answer that is wrongly true
        // shows as well as one that is missing: CLance must be a CPole but not a CBow. The answer
        // is compared as an integer, so it has to be exactly 1 or 0.
        for (const ClassRow& other : kClasses)
            EXPECT_EQ(o->IsKindOf(aiClass_GetId(other.name)), int(chain.count(other.name))) << "kind of " << other.name;
        EXPECT_EQ(o->IsKindOf(bow), chain.count("CBow") ? 1 : 0);
        EXPECT_EQ(o->EquipKind(), r.kind);
        EXPECT_EQ(IdOf(o), r.id);
        EXPECT_EQ(o->PolearmFlag(), r.polearm);
        // Rows with a flag of 0 or more are weapons, which is what makes this cast valid.
        if (r.strikeA >= 0) {
            const CAIOffence* w = static_cast<const CAIOffence*>(o);
            EXPECT_EQ(w->StrikeFlagA(), r.strikeA);
            EXPECT_EQ(w->StrikeFlagB(), r.strikeB);
        }
    }
    // One past the end and one before the start must both give null, not a neighbouring entry.
    EXPECT_EQ(aiOrdnance_ClassAt(kAiOrdnanceClasses), nullptr);
    EXPECT_EQ(aiOrdnance_ClassAt(-1), nullptr);
}

// The bases answer constants whatever the tuning holds; so do the shared
// objects that a human holds until it is equipped.
TEST_F(AiOrdnance, BasesAndTheSharedNoEquipmentAnswerTheirConstants) {
    int count = 0;
    const AiStatInfo* table = aiStat_Table(&count);
    // 9 differs from the constants expected below (0, 0.5 and 1), so a base that read the tuning
    // would be noticed.
    for (int i = 0; i < count; ++i)
        if (table[i].real) *table[i].real = 9.0f;

    ASSERT_NE(aiOrdnance_NoOffence(), nullptr);
    ASSERT_NE(aiOrdnance_NoDefence(), nullptr);
    ASSERT_NE(aiOrdnance_NoArmour(), nullptr);
    EXPECT_STREQ(aiOrdnance_NoOffence()->GetClassName(), "CAINoOffence");
    EXPECT_STREQ(aiOrdnance_NoDefence()->GetClassName(), "CAINoDefence");
    EXPECT_STREQ(aiOrdnance_NoArmour()->GetClassName(), "CAINoArmour");
    // A new battle's heap gets its own three.
    const CAINoOffence* first = aiOrdnance_NoOffence();
    aiOrdnance_Init();
    // The old pointer serves only for this comparison; its object is not touched after the second
    // Init.
    EXPECT_NE(aiOrdnance_NoOffence(), first);

    // Collected after the second Init, so that the list holds the current three objects and not
    // the replaced ones.
    std::vector<const CAILightOrdnance*> bases = {aiOrdnance_NoOffence(), aiOrdnance_NoDefence(),
                                                  aiOrdnance_NoArmour()};
    for (const char* name : {"CAILightOrdnance", "CAIOffence", "CAINoOffence", "CBlade", "CPole", "CAxe", "CBow",
                             "CPercussion", "CImprovised", "CAIDefence", "CAINoDefence", "CAIArmour",
                             "CAINoArmour"})
        bases.push_back(Make(name));
    for (const CAILightOrdnance* o : bases) {
        SCOPED_TRACE(o->GetClassName());
        EXPECT_EQ(o->CombatSkill(), 0.0f);
        EXPECT_EQ(o->DefenceFactor(), 0.0f);
        EXPECT_EQ(o->Speed(), 1.0f);
        // Shields, armour and the common base have no ranges, penalty or effectiveness to ask for.
        if (!o->IsKindOf(aiClass_GetId("CAIOffence"))) continue;
        const CAIOffence* w = static_cast<const CAIOffence*>(o);
        EXPECT_EQ(w->FarRange(), 0.0f);
        EXPECT_EQ(w->NearRange(), 0.0f);
        EXPECT_EQ(w->Penalty(), 0.0f);
        // Runs from one below the first id to one past the last, so the bases must give the even
        // value outside the table's range too.
        for (int j = -1; j <= kAiWeaponIds; ++j) EXPECT_EQ(w->Effectiveness(j), 0.5f) << j;
    }
    const CBow* bow = static_cast<const CBow*>(Make("CBow"));
    EXPECT_EQ(bow->RateOfFire(), 0.0f);
    // A plain CBow starts with no arrows, unlike the named bows, which fill theirs from the
    // tuning.
    EXPECT_EQ(bow->arrowCount, 0);
    EXPECT_EQ(bow->readyTick, 0u);
    EXPECT_EQ(aiOrdnance_NoOffence()->EquipKind(), EQUIP_ONE_HANDED);
    // The battle's end forgets them: its heap is about to go.
    aiOrdnance_Uninit();
    // The fixture's destructor calls Uninit once more after this test, so a second call in a row
    // must work too.
    EXPECT_EQ(aiOrdnance_NoOffence(), nullptr);
    EXPECT_EQ(aiOrdnance_NoDefence(), nullptr);
    EXPECT_EQ(aiOrdnance_NoArmour(), nullptr);
}

// Every named class reads the tuning values named after it, at each call.
TEST_F(AiOrdnance, NamedClassesAnswerTheirOwnTuningAtEachCall) {
    // Bare names, because each serves twice: "C" in front gives the class and "aiStat_" in front
    // gives the start of its tuning names.
    const char* const weapons[] = {"Claymore", "BroadSword", "GreatSword", "Dagger",   "ShortSpear", "LongSpear",
                                   "Halberd",  "Lance",      "ShortAxe",   "BroadAxe", "ShortBow",   "LongBow",
                                   "CrossBow", "Mace",       "Flail",      "Club",       "Pitchfork"};
    const char* const protection[] = {"Targe", "TargetShield", "GreatShield", "KnightShield",
                                      "ChainMail", "Leather", "Plate"};
    // A different value in every slot of the table, so that a class reading
    // its neighbour's value, or the wrong value of its own, shows.
    auto number = [](int pass, int i) { return float(pass * 1000 + i) * 0.125f; };
    std::vector<const CAIOffence*> madeWeapons;
    std::vector<const CAILightOrdnance*> madeProtection;
    for (const char* x : weapons) madeWeapons.push_back(Weapon(("C" + std::string(x)).c_str()));
    for (const char* x : protection) madeProtection.push_back(Make(("C" + std::string(x)).c_str()));
    int count = 0;
    const AiStatInfo* table = aiStat_Table(&count);
    // The objects are made once: the second pass shows that they read the
    // table at the call, not when they were made.
    for (int pass = 1; pass <= 2; ++pass) {
        // Multiples of an eighth of this size are exact in a float, so the answers can be compared
        // for equality. Slot 8 holds 1008 * 0.125 = 126 in the first pass and 2008 * 0.125 = 251
        // in the second.
        for (int i = 0; i < count; ++i)
            if (table[i].real) *table[i].real = number(pass, i);
        // The assertion leaves just this lambda, so a missing tuning name is reported without
        // reading through null, and the remaining values are still checked.
        auto expect = [&](float answer, const std::string& name) {
            const float* value = Tuning(name);
            ASSERT_NE(value, nullptr) << name;
            EXPECT_EQ(answer, *value) << name;
        };
        for (size_t k = 0; k < madeWeapons.size(); ++k) {
            const CAIOffence* w = madeWeapons[k];
            const std::string stat = "aiStat_" + std::string(weapons[k]);
            expect(w->CombatSkill(), stat + "CombatSkill");
            expect(w->DefenceFactor(), stat + "DefenceFactor");
            expect(w->Speed(), stat + "Speed");
            expect(w->FarRange(), stat + "FarRange");
            expect(w->NearRange(), stat + "NearRange");
            expect(w->Penalty(), stat + "Penalty");
            // RateOfFire belongs to CBow, so other weapons must not be cast for it.
            if (w->IsKindOf(aiClass_GetId("CBow")))
                expect(static_cast<const CBow*>(w)->RateOfFire(), stat + "RateOfFire");
        }
        for (size_t k = 0; k < madeProtection.size(); ++k) {
            const CAILightOrdnance* p = madeProtection[k];
            const std::string stat = "aiStat_" + std::string(protection[k]);
            expect(p->CombatSkill(), stat + "CombatSkill");
            expect(p->DefenceFactor(), stat + "DefenceFactor");
            expect(p->Speed(), stat + "Speed");
        }
    }
}

TEST_F(AiOrdnance, EachBowHasItsOwnQuiverAndReadyTick) {
    // The fraction is cut off, not rounded: 24.9 gives 24 arrows and 12.5 gives 12.
    aiStat_ShortBowQuiverSize.value = 24.9f;
    aiStat_LongBowQuiverSize.value = 12.5f;
    aiStat_CrossBowQuiverSize.value = 1e12f;  // beyond any count: the checked conversion's answer
    CBow* a = static_cast<CBow*>(Make("CLongBow"));
    CBow* b = static_cast<CBow*>(Make("CLongBow"));
    EXPECT_EQ(a->arrowCount, 12);
    EXPECT_EQ(static_cast<CBow*>(Make("CShortBow"))->arrowCount, 24);
    EXPECT_EQ(static_cast<CBow*>(Make("CCrossBow"))->arrowCount, INT32_MIN);
    // Counted when made: a later change of the tuning leaves it.
    aiStat_LongBowQuiverSize.value = 40.0f;
    EXPECT_EQ(a->arrowCount, 12);
    EXPECT_EQ(a->readyTick, 0u);
    // Two bows of the same class are written in turn, so a ready tick shared through the class
    // would show up in the other one.
    a->readyTick = 120;
    EXPECT_EQ(b->readyTick, 0u);
    b->readyTick = 7;
    EXPECT_EQ(a->readyTick, 120u);
}

TEST_F(AiOrdnance, EffectivenessReadsTheWeaponsRowAndGuardsItsColumn) {
    struct Case {
        const char* weapon;
        // The column of the table, which is the WeaponId of the weapon faced: 11 is CShortBow, and
        // 0 an opponent with no weapon.
        int opponent;
        float value;
    };
    // Worked out in float, because the answers are compared exactly and a double 4/3 would not
    // equal the float value.
    const float third = 4.0f / 3.0f;
    // The relation depends on the row as well as the column: against id 11 a claymore gets 0.5 but
    // a dagger 2.
    const Case cases[] = {
        {"CClaymore", 0, 2.0f},       {"CClaymore", 4, third},     {"CClaymore", 11, 0.5f},
        {"CClaymore", 17, third},     {"CBroadSword", 3, 0.75f},   {"CDagger", 11, 2.0f},
        {"CDagger", 2, 0.5f},         {"CLongSpear", 8, 2.0f},     {"CHalberd", 17, 2.0f},
        {"CLance", 6, 0.5f},          {"CShortAxe", 6, 2.0f},      {"CShortBow", 16, 0.5f},
        {"CCrossBow", 9, 0.75f},      {"CMace", 8, 0.5f},          {"CFlail", 4, third},
        {"CClub", 1, 0.5f},           {"CPitchfork", 0, 1.0f},     {"CPitchfork", 17, 1.0f},
        {"CPitchfork", 11, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Weapon(c.weapon)->Effectiveness(c.opponent), c.value) << c.weapon << " against " << c.opponent;
    // An id from outside the table gets the even value, never a read past
    // the row.
    for (int id = 1; id < kAiWeaponIds; ++id) {
        // Starts at id 1 because 0 belongs to the bases, whose constant 0.5 another test checks.
        const CAIOffence* w = static_cast<const CAIOffence*>(aiClass_CreateById(aiOrdnance_WeaponClass(id)->id));
        // The nearest ids on both sides of the range, one a little further out, and the extremes
        // of int, where arithmetic on the id before the range check could overflow.
        for (int bad : {-1, kAiWeaponIds, 255, INT_MIN, INT_MAX})
            EXPECT_EQ(w->Effectiveness(bad), 0.5f) << w->GetClassName() << " against " << bad;
    }
}

// The set-up makes equipment from the game file's codes by class, and the
// results write each piece's id back as its code: both must agree.
TEST_F(AiOrdnance, GameFileCodesAndIdsAgreeBothWays) {
    // Holds one branch's lookups as function pointers, so that the same checks run over weapons,
    // shields and armour.
    struct Table {
        // The number of codes: valid ones run from 0 to codes - 1, and codes itself is the first
        // that must be refused.
        int codes;
        const char* (*className)(int32_t);
        int32_t (*codeOfId)(uint32_t);
        const AIClassEntry* (*classOfId)(int32_t);
        const char* base;
    };
    const Table tables[] = {
        {kOffenceCodes, aiSetup_OffenceClassName, aiSetup_OffenceCodeOfId, aiOrdnance_WeaponClass, "CAIOffence"},
        {kDefenceCodes, aiSetup_DefenceClassName, aiSetup_DefenceCodeOfId, aiOrdnance_ShieldClass, "CAIDefence"},
        {kArmourCodes, aiSetup_ArmourClassName, aiSetup_ArmourCodeOfId, aiOrdnance_ArmourClass, "CAIArmour"},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.base);
        // Code -> class -> id.
        for (int32_t code = 0; code < t.codes; ++code) {
            const char* name = t.className(code);
            ASSERT_NE(name, nullptr) << code;
            CAILightOrdnance* o = Make(name);
            ASSERT_NE(o, nullptr);
            EXPECT_TRUE(o->IsKindOf(aiClass_GetId(t.base))) << name;
            // Code and id must be the same number, not merely map to each other: code 12 has to
            // name a class whose WeaponId is 12, which is CLongBow.
            EXPECT_EQ(IdOf(o), code) << name;
            ASSERT_NE(t.classOfId(code), nullptr) << code;
            EXPECT_STREQ(t.classOfId(code)->name, name);
        }
        // The first code past the end gives null from both lookups, and so does -1 from the class
        // lookup.
        EXPECT_EQ(t.className(t.codes), nullptr);
        EXPECT_EQ(t.classOfId(t.codes), nullptr);
        EXPECT_EQ(t.classOfId(-1), nullptr);
        // Class -> id -> code: every class of the branch that answers an id
        // other than 0 is in the code table under that id.
        for (int i = 0; i < kAiOrdnanceClasses; ++i) {
            const AIClassEntry* c = aiOrdnance_ClassAt(i);
            CAILightOrdnance* o = Make(c->name);
            // Ids repeat between branches, so a class of another branch would be looked up in the
            // wrong code table.
            if (!o->IsKindOf(aiClass_GetId(t.base))) continue;
            // The lookup takes the class's own id from its entry, not the WeaponId, ShieldId or
            // ArmourId that IdOf gives.
            const int32_t code = t.codeOfId(c->id);
            // Several classes of a branch answer 0, such as CAIOffence and CBlade, so an id of 0
            // does not require a code.
            if (IdOf(o) != 0) {
                EXPECT_EQ(code, IdOf(o)) << c->name;
            }
            // The other direction: a class that does have a code must answer it as its id, which
            // also covers those answering 0.
            if (code >= 0) {
                EXPECT_EQ(IdOf(o), code) << c->name;
            }
        }
    }
}

}  // namespace
