// ai_ordnance.h -- light ordnance: the weapon, shield and armour every
// human of the battle carries, as small AI classes that answer what the
// piece is worth in the fight.
//
// The classes hold almost no state.  Their operations return tuning values
// (aiStat_X, read at every call, so a changed table counts at once) or
// constants.  A weapon's, shield's or armour's id is the offence, defence or
// armour code of the battle game file, so the set-up's code tables and the
// results' codes agree with WeaponId, ShieldId and ArmourId.
//
// Objects live in the AI heap and go with it; a human that is not equipped
// holds one of the three shared no-equipment objects of aiOrdnance_Init.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

// What a piece of equipment is, as EquipKind answers.
enum : int {
    EQUIP_NONE = 0,
    EQUIP_SHIELD = 1,
    EQUIP_ONE_HANDED = 2,
    EQUIP_TWO_HANDED = 3,
    EQUIP_ARMOUR = 4,
};

// Ids, equal to the game file's codes: 0 is always "none".
constexpr int kAiWeaponIds = 18;  // 0 no weapon .. 17 pitchfork
constexpr int kAiShieldIds = 5;   // 0 no shield .. 4 knight shield
constexpr int kAiArmourIds = 4;   // 0 no armour .. 3 plate
// Every class of the module, the bases included.
constexpr int kAiOrdnanceClasses = 37;

class CAILightOrdnance : public CAIObject {
    AI_CLASS(CAILightOrdnance, CAIObject)
public:
    virtual float CombatSkill() const;    // 0.0
    virtual float DefenceFactor() const;  // 0.0
    virtual float Speed() const;          // 1.0
    virtual int EquipKind() const;        // EQUIP_NONE
    virtual int PolearmFlag() const;      // 0; 1 for the long spear and the halberd
};

class CAIOffence : public CAILightOrdnance {
    AI_CLASS(CAIOffence, CAILightOrdnance)
public:
    int EquipKind() const override;  // one-handed
    virtual float FarRange() const;
    virtual float NearRange() const;
    virtual float Penalty() const;
    virtual int WeaponId() const;  // 0..17
    // How well this weapon does against an opponent's weapon id; 0.5 for
    // the bases and for any id outside 0..17.
    virtual float Effectiveness(int opponentWeaponId) const;
    // Which of the fight exchange's two strikes the weapon may use.
    virtual int StrikeFlagA() const;
    virtual int StrikeFlagB() const;
};

class CAIDefence : public CAILightOrdnance {
    AI_CLASS(CAIDefence, CAILightOrdnance)
public:
    int EquipKind() const override;  // shield
    virtual int ShieldId() const;    // 0..4
};

class CAIArmour : public CAILightOrdnance {
    AI_CLASS(CAIArmour, CAILightOrdnance)
public:
    int EquipKind() const override;  // armour
    virtual int ArmourId() const;    // 0..3
};

// The three no-equipment objects: the bases' values, id 0.
class CAINoOffence : public CAIOffence {
    AI_CLASS(CAINoOffence, CAIOffence)
};
class CAINoDefence : public CAIDefence {
    AI_CLASS(CAINoDefence, CAIDefence)
};
class CAINoArmour : public CAIArmour {
    AI_CLASS(CAINoArmour, CAIArmour)
};

// The weapon families: constants, with the family's strike flags.
class CBlade : public CAIOffence {
    AI_CLASS(CBlade, CAIOffence)
public:
    int StrikeFlagA() const override;
    int StrikeFlagB() const override;
};
class CPole : public CAIOffence {
    AI_CLASS(CPole, CAIOffence)
};
class CAxe : public CAIOffence {
    AI_CLASS(CAxe, CAIOffence)
public:
    int StrikeFlagA() const override;
};
class CPercussion : public CAIOffence {
    AI_CLASS(CPercussion, CAIOffence)
public:
    int StrikeFlagA() const override;
};
class CImprovised : public CAIOffence {
    AI_CLASS(CImprovised, CAIOffence)
public:
    int StrikeFlagB() const override;
};

// A bow is the one piece with state: the arrows it came with and the AI
// tick from which it may shoot again, its own for each bow.
class CBow : public CAIOffence {
    AI_CLASS(CBow, CAIOffence)
public:
    virtual float RateOfFire() const;  // 0.0

    int32_t arrowCount = 0;  // the quiver's size, truncated, when made
    uint32_t readyTick = 0;  // set and tested by the shooters
};

// A named weapon answers its tuning values, its kind, id and strike flags,
// and its row of the effectiveness table.
#define AI_ORDNANCE_NAMED_WEAPON                              \
public:                                                       \
    float CombatSkill() const override;                       \
    float DefenceFactor() const override;                     \
    float Speed() const override;                             \
    int EquipKind() const override;                           \
    float FarRange() const override;                          \
    float NearRange() const override;                         \
    float Penalty() const override;                           \
    int WeaponId() const override;                            \
    float Effectiveness(int opponentWeaponId) const override; \
    int StrikeFlagA() const override;                         \
    int StrikeFlagB() const override;

class CClaymore : public CBlade {
    AI_CLASS(CClaymore, CBlade)
    AI_ORDNANCE_NAMED_WEAPON
};
class CBroadSword : public CBlade {
    AI_CLASS(CBroadSword, CBlade)
    AI_ORDNANCE_NAMED_WEAPON
};
class CGreatSword : public CBlade {
    AI_CLASS(CGreatSword, CBlade)
    AI_ORDNANCE_NAMED_WEAPON
};
class CDagger : public CBlade {
    AI_CLASS(CDagger, CBlade)
    AI_ORDNANCE_NAMED_WEAPON
};
class CShortSpear : public CPole {
    AI_CLASS(CShortSpear, CPole)
    AI_ORDNANCE_NAMED_WEAPON
};
class CLongSpear : public CPole {
    AI_CLASS(CLongSpear, CPole)
    AI_ORDNANCE_NAMED_WEAPON
    int PolearmFlag() const override;
};
class CHalberd : public CPole {
    AI_CLASS(CHalberd, CPole)
    AI_ORDNANCE_NAMED_WEAPON
    int PolearmFlag() const override;
};
class CLance : public CPole {
    AI_CLASS(CLance, CPole)
    AI_ORDNANCE_NAMED_WEAPON
};
class CShortAxe : public CAxe {
    AI_CLASS(CShortAxe, CAxe)
    AI_ORDNANCE_NAMED_WEAPON
};
class CBroadAxe : public CAxe {
    AI_CLASS(CBroadAxe, CAxe)
    AI_ORDNANCE_NAMED_WEAPON
};
// The named bows fill their quiver from their tuning when made.
class CShortBow : public CBow {
    AI_CLASS(CShortBow, CBow)
    AI_ORDNANCE_NAMED_WEAPON
    float RateOfFire() const override;
    CShortBow();
};
class CLongBow : public CBow {
    AI_CLASS(CLongBow, CBow)
    AI_ORDNANCE_NAMED_WEAPON
    float RateOfFire() const override;
    CLongBow();
};
class CCrossBow : public CBow {
    AI_CLASS(CCrossBow, CBow)
    AI_ORDNANCE_NAMED_WEAPON
    float RateOfFire() const override;
    CCrossBow();
};
class CMace : public CPercussion {
    AI_CLASS(CMace, CPercussion)
    AI_ORDNANCE_NAMED_WEAPON
};
// The flail reads its tuning values as every named weapon does.
class CFlail : public CPercussion {
    AI_CLASS(CFlail, CPercussion)
    AI_ORDNANCE_NAMED_WEAPON
};
class CClub : public CPercussion {
    AI_CLASS(CClub, CPercussion)
    AI_ORDNANCE_NAMED_WEAPON
};
class CPitchfork : public CImprovised {
    AI_CLASS(CPitchfork, CImprovised)
    AI_ORDNANCE_NAMED_WEAPON
};

// A named shield or armour answers its three tuning values and its id.
#define AI_ORDNANCE_NAMED_PROTECTION(IdOperation) \
public:                                          \
    float CombatSkill() const override;          \
    float DefenceFactor() const override;        \
    float Speed() const override;                \
    int IdOperation() const override;

class CTarge : public CAIDefence {
    AI_CLASS(CTarge, CAIDefence)
    AI_ORDNANCE_NAMED_PROTECTION(ShieldId)
};
class CTargetShield : public CAIDefence {
    AI_CLASS(CTargetShield, CAIDefence)
    AI_ORDNANCE_NAMED_PROTECTION(ShieldId)
};
class CGreatShield : public CAIDefence {
    AI_CLASS(CGreatShield, CAIDefence)
    AI_ORDNANCE_NAMED_PROTECTION(ShieldId)
};
class CKnightShield : public CAIDefence {
    AI_CLASS(CKnightShield, CAIDefence)
    AI_ORDNANCE_NAMED_PROTECTION(ShieldId)
};
class CChainMail : public CAIArmour {
    AI_CLASS(CChainMail, CAIArmour)
    AI_ORDNANCE_NAMED_PROTECTION(ArmourId)
};
class CLeather : public CAIArmour {
    AI_CLASS(CLeather, CAIArmour)
    AI_ORDNANCE_NAMED_PROTECTION(ArmourId)
};
class CPlate : public CAIArmour {
    AI_CLASS(CPlate, CAIArmour)
    AI_ORDNANCE_NAMED_PROTECTION(ArmourId)
};

#undef AI_ORDNANCE_NAMED_WEAPON
#undef AI_ORDNANCE_NAMED_PROTECTION

// The 37 classes, bases first, from the boot.
void aiOrdnance_RegisterClasses();
// The class handles in registration order (index 0..36), null outside.
const AIClassEntry* aiOrdnance_ClassAt(int index);

// Per battle, inside a fresh AI heap: makes the three shared no-equipment
// objects.  Uninit frees nothing (they go with the AI heap); it only forgets
// them.
void aiOrdnance_Init();
void aiOrdnance_Uninit();
// The shared objects of the running battle (null outside one).
CAINoOffence* aiOrdnance_NoOffence();
CAINoDefence* aiOrdnance_NoDefence();
CAINoArmour* aiOrdnance_NoArmour();

// From an id (a game file code) to the class whose WeaponId, ShieldId or
// ArmourId it is; null for an id out of range, as for a class not yet
// registered.
const AIClassEntry* aiOrdnance_WeaponClass(int32_t weaponId);
const AIClassEntry* aiOrdnance_ShieldClass(int32_t shieldId);
const AIClassEntry* aiOrdnance_ArmourClass(int32_t armourId);
