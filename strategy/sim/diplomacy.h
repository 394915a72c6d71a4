// diplomacy.h -- the sixteen diplomatic actions between clans: which one a
// computer clan proposes, how the other answers, what each does accepted
// and refused, and the relation changes (also used by the battles) with
// their spreading to third clans.
#pragma once

#include <cstdint>

class CClanData;
struct leaders_type;
class army;
class loc_eco;

constexpr int DIPLO_ACTION_COUNT = 16;

// Relation change modes: bit 0 sets (else adds), bit 1 spreads first.
constexpr int DIPLO_SET = 1;
constexpr int DIPLO_SPREAD = 2;

// The action the proposer would send to clan r at its location lr; may set
// the amount n.
int diplo_ChooseAction(CClanData* proposer, loc_eco* lr, int r, int32_t* n);
// 1 when the receiver accepts the proposer's action; may set n.
int diplo_DecideAnswer(CClanData* receiver, loc_eco* lr, int action, int proposer, int32_t* n,
                       leaders_type* prisoner);
// Carries the action out (accepted non-zero) or its refusal, then spreads
// the proposer's change of relation and counts a refusal.  The prisoner is
// the leader a ransom names.
void diplo_Apply(CClanData* proposer, loc_eco* lr, loc_eco* lp, army* a, int action, int accepted, int32_t n,
                 leaders_type* prisoner);
// The proposer's relation toward r set or moved by value, clamped inside
// -1..1.
void diplo_ChangeRelation(CClanData* proposer, int r, float value, int mode);
// The change of the proposer's relation toward r pulls third clans' views
// of the two apart.
void diplo_Spread(CClanData* proposer, int r, float change);
// Every marching army of the receiver bound for a location of the proposer
// goes home.
void diplo_RecallArmiesAgainst(CClanData* receiver, int proposer);
// Men of the clan's armies standing at the location.
int diplo_ArmiesAt(CClanData* data, const loc_eco* location);

// ---- envoys ----
class CBattle;
class DiplomacyInfo;
struct event_type;
// The envoy question page's answer (the info is the page's data): the
// player's envoy takes the action chosen; 15 calls the envoy home, 13 turns
// him into an attack on the location, any other is decided.  The battle is
// then answered and resolved without the 3D battle; the info is deleted.
int32_t diplo_OnEnvoyAnswer(int32_t answer, void* info);
// The envoy page's data and its battle stay where they are until the page
// is answered: the page, outside the heap, names the data, which names the
// battle, and neither would follow a compaction.
void diplo_HoldForEnvoyPage(DiplomacyInfo* info);
// The receiving clan's answer to the battle's action: the player's is the
// page's answer (0 accepts), a computer clan decides.  The attackers win on
// acceptance and lose on refusal; the receiving side has no consequence.
void diplo_DecideEnvoy(CBattle* battle, event_type* page, int32_t answer);
