// The battle's typed cheat codes: the switch, the four codes, what each does
// to whose troops, and the confirmations the message line is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_cheat.h"
#include "ai/runtime/ai_player.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_scenes_siege.h"
#include "engine3d/ai3d_fake.h"

namespace {

constexpr int32_t kCottage = 31;
constexpr uint32_t kDeathThroe = 0x10000010u;

std::vector<std::string> gShown;
void Record(const char* text) { gShown.emplace_back(text); }

class CheatCodes : public AgentBattle {
protected:
    CheatCodes() {
        gShown.clear();
        ai_SetCheatLine(Record);
        aiSiege_InstallBuildingType(kCottage, "Cottage", 0.5f, 0.5f, 1.5f, false);
        own = battle.Side(0)->index;
        enemy = battle.Side(1)->index;
    }
    // The buildings' model calls go with the battle, as the stand-in's do.
    ~CheatCodes() override {
        ai_SetCheatLine(nullptr);
        aiModel_InstallCalls(nullptr);
    }

    // The line as the tick meets it: typed, then checked.
    void Type(const char* line, int32_t player) {
        ai_SetCheatText(line, player);
        ai_CheckCheats();
        EXPECT_EQ(ai_kernel.typedText[0], 0) << "the line is always emptied";
    }
    static int Throes(const CAIActor* a) {
        int n = 0;
        for (const Ai3dCall& c : ai3DFake_Calls())
            if (c.name == "motion_Queue" && c.ints[0] == a->object3D && (uint32_t(c.ints[1]) & 0xFFFF00FFu) == kDeathThroe)
                ++n;
        return n;
    }

    int32_t own = 0, enemy = 1;
};

TEST_F(CheatCodes, TheSwitchGuardsTheCodesAndConfirmsBothWays) {
    CAIBuilding* standing = aiSiege_Building(battle, kCottage, 1, 130.0f, 120.0f, 0);
    CAIBuilding* fallen = aiSiege_Building(battle, kCottage, 1, 140.0f, 120.0f, 0);
    fallen->SetCondition(ARTEFACT_DEAD);
    const uint32_t fallenFlags = fallen->buildingFlags;
    const struct {
        const char* line;
        int32_t mode;
        const char* shown;  // null: nothing
    } steps[] = {
        {"PELMARK", 0, nullptr},  // cheats off: an ordinary line
        {"OmbraLintozeck", 1, "AI CHEATS ENABLED"},
        {"pelmark ", 1, nullptr},  // the whole line must match
        {"PELMARK", 1, "ALL BUILDINGS BURNT"},
        {"copper fox", 1, "ALL RESOURCES TRANSFERRED"},
        {"oMbRaLiNtOzEcK", 0, "AI CHEATS DISABLED"},
        {"copper fox", 0, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.line);
        const size_t before = gShown.size();
        const bool burnsNow = ai_kernel.cheatMode && std::string(s.line) == "PELMARK";
        EXPECT_EQ(standing->buildingFlags & BUILDING_BURNING, 0u);
        Type(s.line, own);
        EXPECT_EQ(ai_kernel.cheatMode, s.mode);
        if (s.shown) {
            ASSERT_EQ(gShown.size(), before + 1);
            EXPECT_EQ(gShown.back(), s.shown);
        } else {
            EXPECT_EQ(gShown.size(), before);
        }
        if (burnsNow) {
            EXPECT_NE(standing->buildingFlags & BUILDING_BURNING, 0u);
            EXPECT_EQ(standing->dueTick, ai_kernel.tick + 1) << "its next update starts the fire";
            EXPECT_EQ(fallen->buildingFlags, fallenFlags);
            standing->buildingFlags &= ~uint32_t(BUILDING_BURNING);
        }
    }
    EXPECT_EQ(ai_kernel.resourcesTransferred, 1);
}

// Typed lines are kept to 127 bytes; an empty line is never checked.
TEST_F(CheatCodes, LongLinesAreCutAndEmptyOnesNeverRun) {
    ai_SetCheatText(std::string(200, 'x').c_str(), own);
    EXPECT_EQ(std::string(ai_kernel.typedText), std::string(127, 'x'));
    EXPECT_EQ(ai_kernel.typedTextPlayer, own);
    ai_kernel.cheatMode = 1;
    Type("", own);
    battle.Tick();
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(ai_kernel.cheatMode, 1);
}

// The own-troop codes act for the player whose command carried the line:
// its living humans die with their throe, its artefacts stop taking damage;
// nobody else is touched.  With no such player they act on nobody.
TEST_F(CheatCodes, OwnTroopCodesActOnTheIssuersSideOnly) {
    for (int32_t issuer : {0, 1, -1}) {
        SCOPED_TRACE(issuer);
        CAIHuman* a0 = Soldier(0, 120.0f + 4.0f * float(issuer + 1), 120.0f);
        CAIHuman* a1 = Soldier(0, 121.0f + 4.0f * float(issuer + 1), 120.0f);
        CAIHuman* b0 = Soldier(1, 120.0f + 4.0f * float(issuer + 1), 126.0f);
        CAIHuman* fallen = Soldier(issuer == 1 ? 1 : 0, 122.0f + 4.0f * float(issuer + 1), 120.0f);
        fallen->SetCondition(ARTEFACT_DEAD);
        const int32_t player = issuer < 0 ? -1 : battle.Side(issuer)->index;
        ai_kernel.cheatMode = 1;
        for (int32_t p : {own, enemy}) ai_kernel.players[p]->SetDamageFactor(1.0f);
        Type("ran cold harbour", player);
        Type("Onion Barrel", player);
        ASSERT_EQ(gShown.size(), 2u);
        EXPECT_EQ(gShown[0], "ALL OWN DEAD");
        EXPECT_EQ(gShown[1], "ALL TROOPS INVINCIBLE");
        gShown.clear();
        for (const CAIHuman* h : {a0, a1, b0}) {
            const bool hit = player >= 0 && h->owner == player;
            EXPECT_EQ(h->Condition() != ARTEFACT_ALIVE, hit) << h->owner;
            EXPECT_EQ(Throes(h), hit ? 1 : 0) << h->owner;
        }
        EXPECT_EQ(Throes(fallen), 0) << "the dead are left alone";
        for (int32_t p : {own, enemy})
            EXPECT_FLOAT_EQ(ai_kernel.players[p]->damageFactor, p == player ? 0.0f : 1.0f) << p;
        // A blow on one of the issuer's troops no longer hurts.
        CAIHuman* fresh = Soldier(issuer == 1 ? 1 : 0, 123.0f + 4.0f * float(issuer + 1), 120.0f);
        const float health = fresh->health;
        fresh->Damage(0.01f);
        EXPECT_EQ(fresh->health == health, player >= 0 && fresh->owner == player);
    }
}

}  // namespace
