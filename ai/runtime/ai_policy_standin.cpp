// ai_policy_standin.cpp -- stands in for the policy file until it is read:
// no clan and no leader has a record yet, so every lookup answers none.
#include "ai/runtime/ai_policy.h"

const aiPolicy_Record* aiPolicy_LoadClanRecord(int32_t) { return nullptr; }
const aiPolicy_Record* aiPolicy_LoadLeaderRecord(int32_t) { return nullptr; }
