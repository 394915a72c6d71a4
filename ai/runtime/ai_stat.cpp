// ai_stat.cpp -- the tuning table's values, keywords and unit conversion.
#include "ai/runtime/ai_stat.h"

#include <cstring>
#include <iterator>

#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "kernel/trace.h"

#define AI_STAT_DEFINE(name, kind, ...) AI_STAT_TYPE_##kind aiStat_##name = {AI_STAT_FALLBACK(__VA_ARGS__), 0};
AI_STAT_LIST(AI_STAT_DEFINE)
#undef AI_STAT_DEFINE

namespace {

#define AI_STAT_IS_INT_REAL 0
#define AI_STAT_IS_INT_CONVERTED 0
#define AI_STAT_IS_INT_INT 1
#define AI_STAT_IS_CONVERTED_REAL 0
#define AI_STAT_IS_CONVERTED_CONVERTED 1
#define AI_STAT_IS_CONVERTED_INT 0

float* RealOf(AiStatReal& s) { return &s.value; }
float* RealOf(AiStatInt&) { return nullptr; }
int32_t* IntOf(AiStatReal&) { return nullptr; }
int32_t* IntOf(AiStatInt& s) { return &s.value; }

#define AI_STAT_INFO(name, kind, ...)                                                                           \
    {"aiStat_" #name,        AI_STAT_IS_INT_##kind,        AI_STAT_IS_CONVERTED_##kind, RealOf(aiStat_##name), \
     IntOf(aiStat_##name),   AI_STAT_OPTIONAL(__VA_ARGS__), float(AI_STAT_FALLBACK(__VA_ARGS__))},
const AiStatInfo kTable[] = {AI_STAT_LIST(AI_STAT_INFO)};
#undef AI_STAT_INFO
static_assert(std::size(kTable) == kAiStatCount, "the tuning table holds 186 values");
#define AI_STAT_COUNT(name, kind, ...) +1
static_assert(0 AI_STAT_REQUIRED_LIST(AI_STAT_COUNT) == kAiStatRequiredCount, "180 values are required");
#undef AI_STAT_COUNT

// A real keyword reads one real and logs it; an integer keyword reads one
// integer and logs nothing.
void SetReal(CScript* script, const char* name, AiStatReal* stat) {
    script->RealArgs(&stat->value, 1);
    trace_Print("%s set to %f", name, double(stat->value));
}

void SetInt(CScript* script, const char*, AiStatInt* stat) { script->IntegerArgs(&stat->value, 1); }

void Set(CScript* script, const char* name, AiStatReal* stat) { SetReal(script, name, stat); }
void Set(CScript* script, const char* name, AiStatInt* stat) { SetInt(script, name, stat); }

// Each value's place in the table, and whether the script now running has
// set it: a value it leaves out keeps what it held before (0 at start).
#define AI_STAT_INDEX(name, kind, ...) kIndex_##name,
enum : int { AI_STAT_LIST(AI_STAT_INDEX) };
#undef AI_STAT_INDEX
bool gSetByScript[kAiStatCount];

// Set by every tuning script, read by no part of a battle: leaving one out
// changes nothing.
const char* const kReadByNothing[] = {
    "aiStat_HumanMoveSkulk",          "aiStat_RankDefenceDifferential", "aiStat_RankVisionDifferential",
    "aiStat_LeaderBrawnDifferential", "aiStat_CatapultCombatSkill",     "aiStat_BatteringRamCombatSkill",
    "aiStat_FireyArrowHits",          "aiStat_RoutRankScale",
};

bool StatReadByNothing(const char* name) {
    for (const char* unread : kReadByNothing)
        if (strcmp(name, unread) == 0) return true;
    return false;
}

#define AI_STAT_HANDLER(name, kind, ...)              \
    void Set_##name(CScript* script) {                \
        Set(script, "aiStat_" #name, &aiStat_##name); \
        gSetByScript[kIndex_##name] = true;           \
    }
AI_STAT_LIST(AI_STAT_HANDLER)
#undef AI_STAT_HANDLER

}  // namespace

void aiStat_Register() {
#define AI_STAT_REGISTER(name, kind, ...) \
    aiStat_##name.id = aiScript_CreateKeyword("aiStat_" #name, Set_##name, AI_STAT_OPTIONAL(__VA_ARGS__) ? 0 : 1);
    AI_STAT_LIST(AI_STAT_REGISTER)
#undef AI_STAT_REGISTER
}

void aiStat_Reset() {
#define AI_STAT_RESET(name, kind, ...) aiStat_##name.value = AI_STAT_FALLBACK(__VA_ARGS__);
    AI_STAT_LIST(AI_STAT_RESET)
#undef AI_STAT_RESET
}

void aiStat_ApplyFallbacks() {
#define AI_STAT_FALL_BACK(name, kind, ...) \
    if (AI_STAT_OPTIONAL(__VA_ARGS__)) aiStat_##name.value = AI_STAT_FALLBACK(__VA_ARGS__);
    AI_STAT_LIST(AI_STAT_FALL_BACK)
#undef AI_STAT_FALL_BACK
}

void aiStat_Convert() {
    // (v x 0.032) x 4.0 worked in double and stored as a float.
#define AI_STAT_CONVERT(name, kind, ...) \
    if (AI_STAT_IS_CONVERTED_##kind) *RealOf(aiStat_##name) = float((double(*RealOf(aiStat_##name)) * 0.032) * 4.0);
    AI_STAT_LIST(AI_STAT_CONVERT)
#undef AI_STAT_CONVERT
}

const AiStatInfo* aiStat_Table(int* count) {
    *count = int(std::size(kTable));
    return kTable;
}

void aiStat_ForgetSet() { memset(gSetByScript, 0, sizeof gSetByScript); }

int aiStat_MissingForBattle(const char** names, int most) {
    int missing = 0;
    for (int i = 0; i < kAiStatCount; ++i) {
        if (gSetByScript[i] || kTable[i].isOptional || StatReadByNothing(kTable[i].name)) continue;
        if (missing < most) names[missing] = kTable[i].name;
        ++missing;
    }
    return missing;
}
