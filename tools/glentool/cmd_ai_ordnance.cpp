// cmd_ai_ordnance.cpp -- "glentool ai ordnance": every weapon, shield and
// armour class, one line each in registration order, with what it answers
// on the shipped tuning values, every answer as Name=value.
#include <cstdio>

#include "ai/runtime/ai_class.h"
#include "ai/world/ai_ordnance.h"
#include "tools/glentool/commands.h"

namespace {

// Walks the ordnance classes by index, makes an object of each and prints its answers on one line.
// The battle AI must be started first, since that loads the tuning. Show asks an object's class
// before casting it, so the fields on a line depend on its kind.
void Value(const char* name, double v) { printf(" %s=%g", name, v); }
void Value(const char* name, int v) { printf(" %s=%d", name, v); }

void Show(const CAILightOrdnance& o, uint32_t bowId) {
    printf("%s", o.GetClassName());
    Value("EquipKind", o.EquipKind());
    // Null for shields and armour; the same pointer later decides whether the range and penalty
    // fields are printed.
    const auto* weapon = o.IsKindOf(CAIOffence::sClassEntry->id) ? static_cast<const CAIOffence*>(&o) : nullptr;
    if (weapon) {
        Value("WeaponId", weapon->WeaponId());
        Value("StrikeFlagA", weapon->StrikeFlagA());
        Value("StrikeFlagB", weapon->StrikeFlagB());
    } else if (o.IsKindOf(CAIDefence::sClassEntry->id)) {
        Value("ShieldId", static_cast<const CAIDefence&>(o).ShieldId());
    } else if (o.IsKindOf(CAIArmour::sClassEntry->id)) {
        Value("ArmourId", static_cast<const CAIArmour&>(o).ArmourId());
    }
    Value("PolearmFlag", o.PolearmFlag());
    Value("KindOfCBow", o.IsKindOf(bowId));
    Value("CombatSkill", double(o.CombatSkill()));
    Value("DefenceFactor", double(o.DefenceFactor()));
    Value("Speed", double(o.Speed()));
    if (weapon) {
        Value("FarRange", double(weapon->FarRange()));
        Value("NearRange", double(weapon->NearRange()));
        Value("Penalty", double(weapon->Penalty()));
    }
    // RateOfFire belongs to CBow, so the class test has to come before the cast; other weapons get
    // no such field.
    if (o.IsKindOf(bowId)) Value("RateOfFire", double(static_cast<const CBow&>(o).RateOfFire()));
    printf("\n");
}

}  // namespace

int glentool_AiOrdnance(int argc, char** argv) {
    (void)argv;
    if (argc != 0) {
        fprintf(stderr, "usage: glentool ai ordnance\n");
        return 2;
    }
    if (!glentool_StartBattleAi("ai ordnance")) return 1;
    for (int i = 0; i < kAiOrdnanceClasses; ++i) {
        const AIClassEntry* c = aiOrdnance_ClassAt(i);
        const CAIObject* o = c ? aiClass_CreateById(c->id) : nullptr;
        // The null test must come first, as a missing entry also leaves o null. One failure ends
        // the run with status 1, after the lines of the classes before it have been printed.
        if (!o || !o->IsKindOf(CAILightOrdnance::sClassEntry->id)) {
            fprintf(stderr, "glentool ai ordnance: class %d cannot be made\n", i);
            return 1;
        }
        Show(*static_cast<const CAILightOrdnance*>(o), CBow::sClassEntry->id);
    }
    return 0;
}
