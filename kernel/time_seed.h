// time_seed.h -- the one source of time-of-day seeds.  The battle's game
// generator, the policy generator and the AI object module's first seed all
// take theirs here, so a test or a tool that wants a repeatable battle
// replaces this one source and every stream follows.
#pragma once

#include <cstdint>

// A seed from the time of day (whole seconds of the real-time clock), or
// whatever the installed source answers.
int32_t timeSeed_Get();

// Replaces the source; null puts the clock back.
using timeSeed_Source = int32_t (*)();
void timeSeed_SetSource(timeSeed_Source source);
