// ai_policy.h -- the learned-policy records of clans and leaders, kept in the
// file "aipolicy.bin": 60 clan records, then 60 leader records, each a pair
// table and an action table of weights over five weather features (rain,
// wind, snow, fog and clear = 2 - |weather|).  The battle start writes the
// file anew with random weights; clans and leaders load their record; the
// battle drama asks for a clan's course.  The learning routines are here but
// nothing calls them, so every battle starts from fresh weights.
#pragma once

#include <cstdint>

class CFile;

constexpr int32_t kPolicyPairBlocksX = 18;
constexpr int32_t kPolicyPairBlocksY = 18;
constexpr int32_t kPolicyPairChoices = 4;  // the i of a block
constexpr int32_t kPolicyPairRows = 4;     // the j of a block
constexpr int32_t kPolicyFeatures = 5;     // rain, wind, snow, fog, clear
constexpr int32_t kPolicyPairWeights =
    kPolicyPairBlocksX * kPolicyPairBlocksY * kPolicyPairRows * kPolicyPairChoices * kPolicyFeatures;  // 25920
constexpr int32_t kPolicyActions = 5;
constexpr int32_t kPolicyBalanceRows = 3;
constexpr int32_t kPolicyActionWeights = kPolicyActions * kPolicyBalanceRows * kPolicyFeatures;  // 75
constexpr int32_t kPolicyRecordWords = kPolicyPairWeights + kPolicyActionWeights + 4;           // 25999
constexpr int32_t kPolicyRecordBytes = kPolicyRecordWords * 4;                                  // 103996
constexpr int32_t kPolicyClanRecords = 60;
constexpr int32_t kPolicyLeaderRecords = 60;
constexpr int32_t kPolicyRecords = kPolicyClanRecords + kPolicyLeaderRecords;
constexpr int32_t kPolicyLeaderOffset = kPolicyClanRecords * kPolicyRecordBytes;  // 6239760
constexpr int32_t kPolicyFileBytes = kPolicyRecords * kPolicyRecordBytes;        // 12479520
// The current action of a record that has not chosen yet.
constexpr int32_t kPolicyActionToChoose = 5;
// The seed the battle start writes the file with.
constexpr int32_t kPolicyBattleSeed = 0x57575757;

extern const char* const kPolicyFileName;  // "aipolicy.bin"

// One clan's or leader's record, as it lies in the file word by word (the
// file is read and written field by field, little-endian).
struct aiPolicy_Record {
    // Block (x, y, i, j) at ((x * 18 + y) * 4 + j) * 20 + i * 5.
    float pairs[kPolicyPairWeights];
    // Weight k of action a in balance row r at a * 15 + r * 5 + k.
    float actions[kPolicyActionWeights];
    int32_t action;          // 0-4, or 5: to be chosen
    int32_t balanceRow;      // the row the current action was chosen from
    int32_t ownStrength;     // own soldiers and leaders at the choice
    int32_t othersStrength;  // everybody else's at the choice
};
static_assert(sizeof(aiPolicy_Record) == kPolicyRecordBytes);

// The weather strengths the features are made from.
struct aiPolicy_Weather {
    float rain, wind, snow, fog;
};
// Where the choices read the weather (the battle's world clock); with none
// installed the weather is calm and only the clear feature counts.
using aiPolicy_WeatherQuery = aiPolicy_Weather (*)();
void aiPolicy_SetWeatherQuery(aiPolicy_WeatherQuery query);
// The five features of the current weather.
void aiPolicy_Features(float features[kPolicyFeatures]);

// Seeds the policy generator from the time of day; called by the boot
// registration.
void aiPolicy_Init();
// The policy generator's state, for tests that pin it.
int32_t* aiPolicy_RandomState();

// Writes the whole file: the generator is seeded with the seed, then 120
// freshly randomised records.
void aiPolicy_CreateFile(int32_t seed);
// Every weight := 0.25 + a draw in [0, 0.5); action 4, balance row 1.
void aiPolicy_Randomise(aiPolicy_Record* record);

// Record n (0-59) of the clan or the leader half, read into a new kernel-heap
// block with its current action 5.  A missing or short file, or an n outside
// its half, is fatal.
aiPolicy_Record* aiPolicy_LoadClanRecord(int32_t n);
aiPolicy_Record* aiPolicy_LoadLeaderRecord(int32_t n);
// Write the record back at its place, then free it.
void aiPolicy_StoreClanRecord(int32_t n, aiPolicy_Record* record);
void aiPolicy_StoreLeaderRecord(int32_t n, aiPolicy_Record* record);
// Frees a loaded record without writing it (null is allowed).
void aiPolicy_FreeRecord(aiPolicy_Record* record);
// The battle's end: every record still loaded goes back to the kernel heap
// (the clans and leaders holding them go with the AI heap, unasked).
void aiPolicy_FreeLoadedRecords();
// How many records are loaded and not yet given back.
int32_t aiPolicy_LoadedCount();

// Chooses a clan's course from the weather.  balanceRow is its player's
// strength balance (0-2), ownStrength its current soldiers and leaders,
// othersStrength the same over every other clan.  The record keeps the
// choice; answers the action (0-4).
int32_t aiPolicy_Choose(aiPolicy_Record* record, int32_t balanceRow, int32_t ownStrength,
                        int32_t othersStrength);

// Learning after the fact: the chosen action's weights grow with how much
// better the clan fared than the others since the choice (soldiers only).
void aiPolicy_Reinforce(aiPolicy_Record* record, int32_t ownNow, int32_t othersNow);
// Strengthens block (x, y, i, j) in each record by 0.001 x each feature whose
// bit is set in featureFlags (bit k: feature k).
void aiPolicy_ReinforcePairs(aiPolicy_Record* const* records, int32_t count, int32_t x, int32_t y,
                             int32_t i, int32_t j, uint32_t featureFlags);
// Picks one of the four blocks of cell (x, y, j) by the weather, blended with
// the same cell of `blend` by blendFactor (0: record only) when blend is given;
// answers the index and, in *fraction, the part of the draw left over.
int32_t aiPolicy_ChoosePair(int32_t x, int32_t y, int32_t j, const aiPolicy_Record* record,
                            const aiPolicy_Record* blend, float blendFactor, float* fraction);

// Copies the 120 records from an open stream into the file, or from the file
// to an open stream.
void aiPolicy_ImportFile(CFile* stream);
void aiPolicy_ExportFile(CFile* stream);
// Seeds a generator state from the time of day.
void aiPolicy_Reseed(int32_t* state);
