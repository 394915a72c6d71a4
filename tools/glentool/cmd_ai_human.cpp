// cmd_ai_human.cpp -- "glentool ai human": one human equipped from the
// game file's equipment codes, as the battle set-up equips it, over the
// tuning of the data folder here, and every value derived from it.
//
//   ai human --weapon N --shield N --armour N --rank R [--mounted] [--leader]
//       a soldier (a leader with --leader) of that rank, mounted or on foot,
//       given the weapon of offence code N (0-17), the shield of defence
//       code N (0-4) and the armour of armour code N (0-3); prints one
//       Name=value line per value
#include <cstdio>
#include <cstring>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "battle/equipment_codes.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"

namespace {

struct HumanOptions {
    int weapon = -1, shield = -1, armour = -1;
    float rank = 0.0f;
    bool haveRank = false;
    bool mounted = false;
    bool leader = false;
};

bool ParseHuman(int argc, char** argv, HumanOptions* o) {
    for (int i = 0; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (strcmp(argv[i], "--mounted") == 0) {
            o->mounted = true;
        } else if (strcmp(argv[i], "--leader") == 0) {
            o->leader = true;
        } else if (more && strcmp(argv[i], "--weapon") == 0) {
            if (!glentool_ParseInt(argv[++i], 0, kOffenceCodes - 1, &o->weapon)) return false;
        } else if (more && strcmp(argv[i], "--shield") == 0) {
            if (!glentool_ParseInt(argv[++i], 0, kDefenceCodes - 1, &o->shield)) return false;
        } else if (more && strcmp(argv[i], "--armour") == 0) {
            if (!glentool_ParseInt(argv[++i], 0, kArmourCodes - 1, &o->armour)) return false;
        } else if (more && strcmp(argv[i], "--rank") == 0) {
            if (!glentool_ParseFloat(argv[++i], &o->rank)) return false;
            o->haveRank = true;
        } else {
            return false;
        }
    }
    return o->weapon >= 0 && o->shield >= 0 && o->armour >= 0 && o->haveRank;
}

void PrintReal(const char* name, float v) { printf("%s=%.9g\n", name, static_cast<double>(v)); }
void PrintInt(const char* name, long v) { printf("%s=%ld\n", name, v); }

void PrintHuman(const CAIHuman* h) {
    printf("Weapon=%s\nShield=%s\nArmour=%s\n", h->offence->GetClassName(), h->defence->GetClassName(),
           h->armour->GetClassName());
    PrintReal("Rank", h->rank);
    PrintInt("Mounted", (h->humanFlags & HUMAN_MOUNTED) ? 1 : 0);
    PrintInt("Leader", (h->state & kArtefactLeaderBit) ? 1 : 0);
    PrintInt("ShieldHand", (h->humanFlags & HUMAN_SHIELD_HAND) ? 1 : 0);
    PrintInt("WeaponHand", (h->humanFlags & HUMAN_WEAPON_HAND) ? 1 : 0);
    PrintInt("ArmourWorn", (h->humanFlags & HUMAN_ARMOUR_WORN) ? 1 : 0);
    PrintInt("Bowman", (h->humanFlags & HUMAN_BOWMAN) ? 1 : 0);
    PrintReal("RankPower", aiHuman_RankPower(h->rank));
    PrintReal("SpeedFactor", h->speedFactor);
    PrintReal("HandlingSpeed", h->handlingSpeed);
    PrintReal("MaxSpeed", h->maxSpeed);
    PrintReal("NearRange", h->nearRange);
    PrintReal("FarRange", h->farRange);
    PrintReal("SightRadius", h->sightRadius);
    PrintReal("OffenceFactor", h->offenceFactor);
    PrintReal("BaseAttack", h->baseAttack);
    PrintReal("Attack", h->attack);
    PrintReal("DefenceFactor", h->defenceFactor);
    PrintReal("GuardedDefence", h->guardedDefence);
    PrintReal("Defence", h->defenceValue);
    PrintReal("ArmourDefence", h->armourDefence);
    PrintReal("ArmourDefence2", h->armourDefence2);
    PrintReal("Health", h->health);
    PrintReal("Strength", h->strength);
    PrintReal("Rating", h->GetRating());
}

}  // namespace

int glentool_AiHuman(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "human") != 0) return -1;
    HumanOptions o;
    if (!ParseHuman(argc - 1, argv + 1, &o)) {
        fprintf(stderr, "usage: glentool ai human --weapon 0-17 --shield 0-4 --armour 0-3 --rank R [--mounted] "
                        "[--leader]\n");
        return 2;
    }
    if (!glentool_StartBattleAi("ai human")) return 1;
    ai_SetTicksPerSecond(20);
    CAIHuman* h = o.leader ? static_cast<CAIHuman*>(new CLeader()) : new CSoldier();
    h->rank = o.rank;
    if (o.mounted) h->humanFlags |= HUMAN_MOUNTED;
    h->Equip(aiClass_CreateById(aiSetup_OffenceClassId(o.weapon)));
    h->Equip(aiClass_CreateById(aiSetup_DefenceClassId(o.shield)));
    h->Equip(aiClass_CreateById(aiSetup_ArmourClassId(o.armour)));
    h->ComputeRanges();
    PrintHuman(h);
    return 0;
}
