// ai_policy.cpp -- the policy file: written anew before every battle, one
// record loaded per clan and leader, read by the battle drama's choice.
//
// Records travel field by field as little-endian words, so the file is the
// same on every machine whatever the host's layout.  The file is read back
// as outside input: a record that is not wholly inside it is refused.
#include "ai/runtime/ai_policy.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/file.h"
#include "kernel/kernel.h"
#include "kernel/random.h"
#include "kernel/time_seed.h"
#include "kernel/trace.h"

const char* const kPolicyFileName = "aipolicy.bin";

namespace {

int32_t gPolicyRandom[kRandStateWords];
aiPolicy_WeatherQuery gWeatherQuery = nullptr;
// Every record handed out and not yet given back: the battle's end frees
// them, as nothing else would (the world's objects go with the AI heap
// without their destructors).
std::vector<aiPolicy_Record*> gLoaded;


void PutWord(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

uint32_t GetWord(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void PutFloat(uint8_t* at, float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    PutWord(at, v);
}

float GetFloat(const uint8_t* at) {
    const uint32_t v = GetWord(at);
    float f;
    memcpy(&f, &v, 4);
    return f;
}

void EncodeRecord(const aiPolicy_Record& r, uint8_t* bytes) {
    uint8_t* at = bytes;
    for (float w : r.pairs) PutFloat(at, w), at += 4;
    for (float w : r.actions) PutFloat(at, w), at += 4;
    PutWord(at, uint32_t(r.action)), at += 4;
    PutWord(at, uint32_t(r.balanceRow)), at += 4;
    PutWord(at, uint32_t(r.ownStrength)), at += 4;
    PutWord(at, uint32_t(r.othersStrength));
}

void DecodeRecord(const uint8_t* bytes, aiPolicy_Record* r) {
    const uint8_t* at = bytes;
    for (float& w : r->pairs) w = GetFloat(at), at += 4;
    for (float& w : r->actions) w = GetFloat(at), at += 4;
    r->action = int32_t(GetWord(at)), at += 4;
    r->balanceRow = int32_t(GetWord(at)), at += 4;
    r->ownStrength = int32_t(GetWord(at)), at += 4;
    r->othersStrength = int32_t(GetWord(at));
}

// The record's block in the kernel heap, held where it is: the clan and the
// leader keep plain pointers to it across allocations that may compact.
aiPolicy_Record* NewRecordBlock() {
    if (!gKernel) trace_Error("Cannot allocate memory");
    void* raw = gKernel->AllocUp(uint32_t(sizeof(aiPolicy_Record)));
    if (!raw) trace_Error("Cannot allocate memory");
    gKernel->Pin(raw);
    gLoaded.push_back(static_cast<aiPolicy_Record*>(raw));
    return static_cast<aiPolicy_Record*>(raw);
}

void FreeRecordBlock(aiPolicy_Record* record) {
    auto at = std::find(gLoaded.begin(), gLoaded.end(), record);
    if (at == gLoaded.end()) trace_Error("Policy record %p was not loaded", static_cast<void*>(record));
    gLoaded.erase(at);
    if (!gKernel) return;  // the heap went first; nothing is left to free
    gKernel->Unpin(record);
    gKernel->Free(record);
}

// The byte offset of record n of a half; an n past the file is fatal, as a
// clan or leader id the file has no record for.  A clan's record is counted
// from the start of the file, so the clans of the second campaign (62-68)
// read records of the leader half, as the file's layout places them.
long RecordOffset(const char* half, int32_t n, long base) {
    const int32_t records = base == 0 ? kPolicyRecords : kPolicyLeaderRecords;
    if (n < 0 || n >= records)
        trace_Error("File \"%s\" : no %s record %d (0-%d)", kPolicyFileName, half, n, records - 1);
    return base + long(n) * kPolicyRecordBytes;
}

// The policy file opened at record n of the half, which must be there whole.
void OpenAtRecord(CFile* file, int mode, const char* half, int32_t n, long base) {
    const long offset = RecordOffset(half, n, base);
    file->Name(kPolicyFileName);
    file->Open(mode);
    const long length = file->Length();
    if (length < offset + kPolicyRecordBytes)
        trace_Error("File \"%s\" : too short for %s record %d (%ld bytes)", kPolicyFileName, half, n, length);
    file->Seek(offset);
}

aiPolicy_Record* LoadRecord(const char* half, int32_t n, long base) {
    std::vector<uint8_t> bytes(kPolicyRecordBytes);
    CFile file;
    OpenAtRecord(&file, CFile::MODE_READ, half, n, base);
    file.Read(bytes.data(), kPolicyRecordBytes);
    file.Close();
    aiPolicy_Record* record = NewRecordBlock();
    DecodeRecord(bytes.data(), record);
    record->action = kPolicyActionToChoose;
    return record;
}

void StoreRecord(const char* half, int32_t n, long base, aiPolicy_Record* record) {
    std::vector<uint8_t> bytes(kPolicyRecordBytes);
    EncodeRecord(*record, bytes.data());
    CFile file;
    OpenAtRecord(&file, CFile::MODE_UPDATE, half, n, base);
    file.Write(bytes.data(), kPolicyRecordBytes);
    file.Close();
    FreeRecordBlock(record);
}

const float* ActionRow(const aiPolicy_Record* record, int32_t action, int32_t row) {
    return &record->actions[action * kPolicyBalanceRows * kPolicyFeatures + row * kPolicyFeatures];
}

float Dot(const float* weights, const float* features) {
    float sum = 0.0f;
    for (int k = 0; k < kPolicyFeatures; ++k) sum += weights[k] * features[k];
    return sum;
}

// The first of the values the draw falls in, subtracting each one it passes;
// the last when none of the others takes it.
int32_t Pick(const float* values, int32_t count, float draw, float* left) {
    for (int32_t a = 0; a < count - 1; ++a) {
        if (draw < values[a]) {
            *left = draw;
            return a;
        }
        draw -= values[a];
    }
    *left = draw;
    return count - 1;
}

int32_t PairWord(int32_t x, int32_t y, int32_t i, int32_t j) {
    if (x < 0 || x >= kPolicyPairBlocksX || y < 0 || y >= kPolicyPairBlocksY || i < 0 || i >= kPolicyPairChoices ||
        j < 0 || j >= kPolicyPairRows)
        trace_Error("Policy pair block (%d, %d, %d, %d) out of range", x, y, i, j);
    return ((x * kPolicyPairBlocksY + y) * kPolicyPairRows + j) * kPolicyPairChoices * kPolicyFeatures +
           i * kPolicyFeatures;
}

}  // namespace

void aiPolicy_SetWeatherQuery(aiPolicy_WeatherQuery query) { gWeatherQuery = query; }

void aiPolicy_Features(float features[kPolicyFeatures]) {
    const aiPolicy_Weather w = gWeatherQuery ? gWeatherQuery() : aiPolicy_Weather{0.0f, 0.0f, 0.0f, 0.0f};
    features[0] = w.rain;
    features[1] = w.wind;
    features[2] = w.snow;
    features[3] = w.fog;
    features[4] = 2.0f - std::sqrt(w.rain * w.rain + w.wind * w.wind + w.snow * w.snow + w.fog * w.fog);
}

void aiPolicy_Init() { aiPolicy_Reseed(gPolicyRandom); }

int32_t* aiPolicy_RandomState() { return gPolicyRandom; }

void aiPolicy_CreateFile(int32_t seed) {
    // The whole state, not only its first word: what the file holds must
    // follow from the seed alone, or two machines of one battle differ.
    rand_Seed(gPolicyRandom, seed);
    auto record = std::make_unique<aiPolicy_Record>();
    std::vector<uint8_t> bytes(kPolicyRecordBytes);
    // Written beside the old file and renamed over it: another game in the
    // same folder (the other machine of a battle on one computer) that
    // opens or reads the file meanwhile sees the old file or the new one,
    // whole, never one cut short.  The name is this process's own, so that
    // two writers never share one.
    const std::string fresh = std::string(kPolicyFileName) + "." + std::to_string(getpid()) + ".new";
    CFile file;
    file.Name(fresh.c_str());
    file.Open(CFile::MODE_WRITE);
    for (int32_t n = 0; n < kPolicyRecords; ++n) {
        aiPolicy_Randomise(record.get());
        EncodeRecord(*record, bytes.data());
        file.Write(bytes.data(), kPolicyRecordBytes);
    }
    file.Close();
    file.Rename(kPolicyFileName);
}

void aiPolicy_Randomise(aiPolicy_Record* record) {
    for (float& w : record->pairs) w = 0.25f + rand_Float(gPolicyRandom, 0.5f);
    for (float& w : record->actions) w = 0.25f + rand_Float(gPolicyRandom, 0.5f);
    record->action = 4;
    record->balanceRow = 1;
}

aiPolicy_Record* aiPolicy_LoadClanRecord(int32_t n) { return LoadRecord("clan", n, 0); }

aiPolicy_Record* aiPolicy_LoadLeaderRecord(int32_t n) { return LoadRecord("leader", n, kPolicyLeaderOffset); }

void aiPolicy_StoreClanRecord(int32_t n, aiPolicy_Record* record) { StoreRecord("clan", n, 0, record); }

void aiPolicy_StoreLeaderRecord(int32_t n, aiPolicy_Record* record) {
    StoreRecord("leader", n, kPolicyLeaderOffset, record);
}

void aiPolicy_FreeRecord(aiPolicy_Record* record) {
    if (record) FreeRecordBlock(record);
}

void aiPolicy_FreeLoadedRecords() {
    while (!gLoaded.empty()) FreeRecordBlock(gLoaded.back());
}

int32_t aiPolicy_LoadedCount() { return int32_t(gLoaded.size()); }

int32_t aiPolicy_Choose(aiPolicy_Record* record, int32_t balanceRow, int32_t ownStrength, int32_t othersStrength) {
    if (balanceRow < 0 || balanceRow >= kPolicyBalanceRows)
        trace_Error("aiPolicy_Choose: balance row %d out of range", balanceRow);
    float features[kPolicyFeatures];
    aiPolicy_Features(features);
    float values[kPolicyActions];
    float total = 0.0f;
    for (int32_t a = 0; a < kPolicyActions; ++a) {
        values[a] = Dot(ActionRow(record, a, balanceRow), features);
        total += values[a];
    }
    // In heavy weather clear goes negative and can take the whole sum with
    // it: there is no range to draw from, so the clan takes the last course.
    int32_t action = kPolicyActions - 1;
    if (total > 0.0f) {
        float left;
        action = Pick(values, kPolicyActions, rand_Float(gPolicyRandom, total), &left);
    }
    record->balanceRow = balanceRow;
    record->action = action;
    record->ownStrength = ownStrength;
    record->othersStrength = othersStrength;
    return action;
}

void aiPolicy_Reinforce(aiPolicy_Record* record, int32_t ownNow, int32_t othersNow) {
    // Without a choice, or with nobody counted at it, there is nothing to
    // measure the outcome against.
    if (record->action < 0 || record->action >= kPolicyActions) return;
    if (record->balanceRow < 0 || record->balanceRow >= kPolicyBalanceRows) return;
    if (record->ownStrength == 0 || record->othersStrength == 0) return;
    float features[kPolicyFeatures];
    aiPolicy_Features(features);
    const float own = float(record->ownStrength), others = float(record->othersStrength);
    const float lost = (own - float(ownNow)) / own;
    const float dealt = (others - float(othersNow)) / others;
    const float gain = (dealt - lost) * 0.1f;
    float* row = const_cast<float*>(ActionRow(record, record->action, record->balanceRow));
    for (int k = 0; k < kPolicyFeatures; ++k) row[k] *= 1.0f + gain * features[k];
}

void aiPolicy_ReinforcePairs(aiPolicy_Record* const* records, int32_t count, int32_t x, int32_t y, int32_t i,
                             int32_t j, uint32_t featureFlags) {
    const int32_t word = PairWord(x, y, i, j);
    float features[kPolicyFeatures];
    aiPolicy_Features(features);
    for (int32_t n = 0; n < count; ++n) {
        if (!records[n]) continue;
        float* block = &records[n]->pairs[word];
        for (int k = 0; k < kPolicyFeatures; ++k)
            if (featureFlags & (1u << k)) block[k] *= 1.0f + 0.001f * features[k];
    }
}

int32_t aiPolicy_ChoosePair(int32_t x, int32_t y, int32_t j, const aiPolicy_Record* record,
                            const aiPolicy_Record* blend, float blendFactor, float* fraction) {
    float features[kPolicyFeatures];
    aiPolicy_Features(features);
    float values[kPolicyPairChoices];
    float total = 0.0f;
    for (int32_t i = 0; i < kPolicyPairChoices; ++i) {
        const int32_t word = PairWord(x, y, i, j);
        values[i] = Dot(&record->pairs[word], features);
        if (blend) values[i] = values[i] * (1.0f - blendFactor) + Dot(&blend->pairs[word], features) * blendFactor;
        total += values[i];
    }
    if (!(total > 0.0f)) {
        if (fraction) *fraction = 0.0f;
        return kPolicyPairChoices - 1;
    }
    float left;
    const int32_t index = Pick(values, kPolicyPairChoices, rand_Float(gPolicyRandom, total), &left);
    if (fraction) *fraction = values[index] > 0.0f ? left / values[index] : 0.0f;
    return index;
}

void aiPolicy_ImportFile(CFile* stream) {
    std::vector<uint8_t> bytes(kPolicyRecordBytes);
    CFile file;
    file.Name(kPolicyFileName);
    file.Open(CFile::MODE_WRITE);
    for (int32_t n = 0; n < kPolicyRecords; ++n) {
        stream->Read(bytes.data(), kPolicyRecordBytes);
        file.Write(bytes.data(), kPolicyRecordBytes);
    }
    file.Close();
}

void aiPolicy_ExportFile(CFile* stream) {
    std::vector<uint8_t> bytes(kPolicyRecordBytes);
    CFile file;
    file.Name(kPolicyFileName);
    file.Open(CFile::MODE_READ);
    const long length = file.Length();
    if (length < long(kPolicyFileBytes))
        trace_Error("File \"%s\" : too short to export (%ld of %d bytes)", kPolicyFileName, length, kPolicyFileBytes);
    for (int32_t n = 0; n < kPolicyRecords; ++n) {
        file.Read(bytes.data(), kPolicyRecordBytes);
        stream->Write(bytes.data(), kPolicyRecordBytes);
    }
    file.Close();
}

void aiPolicy_Reseed(int32_t* state) { rand_Seed(state, timeSeed_Get()); }
