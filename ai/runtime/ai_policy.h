// ai_policy.h -- the learned-policy records of clans and leaders, read from
// the policy file per clan and leader id.
#pragma once

#include <cstdint>

// One clan's or leader's record of the policy file.
struct aiPolicy_Record;

// The record of a clan or leader id, or none.
const aiPolicy_Record* aiPolicy_LoadClanRecord(int32_t id);
const aiPolicy_Record* aiPolicy_LoadLeaderRecord(int32_t id);
