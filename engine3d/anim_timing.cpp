// anim_timing.cpp -- the animation sets, the action table and the timing
// table with its cache file.
#include <cmath>
#include <cstring>

#include "engine3d/motion.h"
#include "kernel/file.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

// The index is the set number, and anim_BuildTimings matches sources against these names. Because
// "One_handed" stands at both 2 and 3, one source of that name fills both sets, each through its
// own column of the action table.
const char* const kSetNames[kAnimSets] = {"Invalid",  "Unarmed",  "One_handed", "One_handed", "Two_handed",
                                          "Spear",    "Invalid",  "Bow",        "Crossbow",   "Horse",
                                          "Catapult", "Ram",      "Tower"};

// Rows that differ from the all-2 default, sets 0 to 12.
struct ActionRow {
    int action;
    int32_t animations[kAnimSets];
};
// Each row gives an action number, then one animation index per set in the order of kSetNames.
// Action 5, for instance, plays animation 6 in set 2 but 19 in set 3.
const ActionRow kRows[] = {
    {1, {2, 2, 8, 8, 8, 8, 2, 8, 8, 2, 2, 2, 2}},
    {2, {2, 2, 40, 40, 17, 2, 2, 2, 2, 2, 2, 2, 2}},
    {4, {2, 2, 29, 31, 16, 16, 2, 2, 2, 2, 2, 2, 2}},
    {5, {2, 5, 6, 19, 6, 6, 2, 5, 4, 6, 2, 2, 2}},
    {6, {2, 15, 43, 43, 22, 2, 2, 2, 16, 2, 2, 2, 2}},
    {7, {2, 16, 43, 43, 22, 2, 2, 2, 16, 2, 2, 2, 2}},
    {8, {2, 17, 43, 43, 22, 2, 2, 2, 16, 2, 2, 2, 2}},
    {14, {2, 19, 5, 18, 5, 5, 2, 5, 4, 6, 2, 2, 2}},
    {15, {2, 2, 28, 30, 15, 15, 2, 2, 2, 2, 2, 2, 2}},
    // The three ways of being killed: the horse's own die animation, 7, where
    // the horse set had its standing 2, so that a killed horseman stood and
    // vanished while the men on foot fell.
    {16, {2, 14, 14, 27, 14, 14, 2, 14, 14, 7, 2, 2, 2}},
    {17, {2, 18, 35, 35, 14, 14, 2, 14, 14, 7, 2, 2, 2}},
    {18, {2, 14, 34, 34, 14, 14, 2, 14, 14, 7, 2, 2, 2}},
    {20, {2, 37, 37, 37, 21, 22, 2, 15, 15, 2, 2, 2, 2}},
    {21, {2, 2, 6, 19, 6, 6, 2, 5, 5, 6, 2, 2, 2}},
    {26, {2, 2, 32, 32, 19, 20, 2, 2, 2, 2, 2, 2, 2}},
    {29, {2, 2, 13, 26, 13, 10, 2, 2, 2, 2, 2, 2, 2}},
    {30, {2, 2, 33, 33, 20, 21, 2, 2, 2, 2, 2, 2, 2}},
    {31, {2, 2, 42, 42, 18, 16, 2, 2, 2, 2, 2, 2, 2}},
    {32, {2, 2, 9, 22, 9, 9, 2, 9, 9, 2, 2, 2, 2}},
    {33, {2, 2, 9, 22, 9, 9, 2, 2, 2, 2, 2, 2, 2}},
    {34, {2, 2, 9, 22, 9, 9, 2, 2, 2, 2, 2, 2, 2}},
    {36, {2, 7, 7, 7, 7, 7, 2, 2, 2, 2, 2, 2, 2}},
    {39, {2, 2, 10, 23, 10, 10, 2, 10, 2, 2, 2, 2, 2}},
    {40, {2, 2, 11, 24, 11, 10, 2, 2, 2, 2, 2, 2, 0}},
    {41, {2, 2, 12, 25, 13, 10, 2, 2, 2, 2, 2, 2, 2}},
    {42, {2, 22, 41, 41, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {43, {2, 3, 3, 16, 3, 3, 2, 3, 3, 2, 2, 2, 2}},
    {44, {2, 3, 3, 16, 3, 3, 2, 3, 3, 2, 2, 2, 2}},
    {47, {2, 21, 39, 39, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {48, {2, 20, 38, 38, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {50, {2, 24, 44, 44, 23, 23, 2, 17, 16, 2, 2, 2, 2}},
    {53, {2, 3, 3, 16, 3, 3, 2, 3, 3, 3, 2, 2, 2}},
    {54, {2, 4, 4, 17, 4, 4, 2, 4, 4, 3, 2, 2, 2}},
    {55, {2, 5, 5, 18, 5, 5, 2, 5, 5, 6, 2, 2, 2}},
};

// Indexed action first, then set, the opposite of gTimings, which keeps all actions of one set
// together.
int32_t gActions[kAnimActions][kAnimSets];
bool gActionsBuilt;

// The fill with 2 has to come first, since the rows and the siege loops overwrite only the entries
// that differ from it.
void BuildActions() {
    for (auto& row : gActions)
        for (int32_t& a : row) a = 2;
    for (const ActionRow& r : kRows) memcpy(gActions[r.action], r.animations, sizeof r.animations);
    // The siege engines' own actions map one to one onto their animations.
    for (int a = 57; a <= 61; ++a) gActions[a][10] = a - 54;
    // Set 11 takes animations 3 and 4 for actions 63 and 64, and set 12 takes 3 to 5 for actions
    // 66 to 68. Actions 62 and 65 lie between the ranges and keep the default 2.
    for (int a = 63; a <= 64; ++a) gActions[a][11] = a - 60;
    for (int a = 66; a <= 68; ++a) gActions[a][12] = a - 63;
    gActionsBuilt = true;
}

// The record of a pair is at set * kAnimActions + action. The cache file holds the records in this
// same order, so changing it would make existing files read wrongly.
AnimTiming gTimings[kAnimTimingRecords];
// Only the pointer is kept, so the caller's array must outlive the call to anim_LoadTimingTable
// that reads it.
const AnimSetSource* gLoadedSets;
int gLoadedSetCount;

// Shifting the bytes out lowest first keeps the file little-endian whatever the host's byte order.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Stores the float's bit pattern, not a converted number, so GetF32 gives back exactly the same
// value.
void PutF32(uint8_t* p, float v) {
    uint32_t u;
    memcpy(&u, &v, sizeof u);
    PutU32(p, u);
}
float GetF32(const uint8_t* p) {
    const uint32_t u = GetU32(p);
    float v;
    memcpy(&v, &u, sizeof v);
    return v;
}

}  // namespace

const char* anim_SetName(int set) { return set >= 0 && set < kAnimSets ? kSetNames[set] : "Invalid"; }

// The table is built on the first call. An action or set out of range gets 2, the same animation
// as an entry no row changes.
int32_t anim_ActionAnimation(int action, int set) {
    if (!gActionsBuilt) BuildActions();
    if (action < 0 || action >= kAnimActions || set < 0 || set >= kAnimSets) return 2;
    return gActions[action][set];
}

AnimTiming* anim_Timings() { return gTimings; }

const AnimTiming* anim_Timing(int set, int action) {
    if (set < 0 || set >= kAnimSets || action < 0 || action >= kAnimActions)
        trace_Error("Animation timing (%d, %d) is past the timing table", set, action);
    return &gTimings[set * kAnimActions + action];
}

// Durations are in milliseconds at 30 frames a second, hence 0.03 frames each. Rounding undoes the
// truncation in anim_TimingOf: one frame is stored as 33 ms, which gives 0.99 and so 1 again.
float anim_FrameCount(int set, int action) {
    return std::round(static_cast<float>(anim_Timing(set, action)->duration) * 0.03f);
}

// For example, 45 frames with a stride of 1.5 last 1500 ms and give 1000 ms per stride.
AnimTiming anim_TimingOf(float frameCount, float stride) {
    AnimTiming t{};
    // A frame count that is negative or not a number makes no duration.
    const int32_t ms = num_TruncToInt(frameCount / 30.0f * 1000.0f);
    const uint32_t duration = ms < 0 ? 0u : static_cast<uint32_t>(ms);
    t.stride = stride;
    // Zero duration is tested before zero stride, so an empty animation gets 1 even when its
    // stride is also 0. The second test keeps the division from meeting a zero stride.
    if (duration == 0)
        t.msPerStride = 1.0f;
    else if (stride == 0.0f)
        t.msPerStride = 1e8f;
    else
        t.msPerStride = static_cast<float>(duration) / stride;
    // The least duration of 5 ms is applied after msPerStride is worked out, so that ratio still
    // comes from the unraised value.
    t.duration = duration < 5 ? 5 : duration;
    t.zero = 0;
    return t;
}

// A set that no source names keeps the records it had, and if two sources share a name the later
// one wins.
void anim_BuildTimings(const AnimSetSource* sources, int count) {
    for (int set = 0; set < kAnimSets; ++set)
        for (int i = 0; i < count; ++i) {
            const AnimSetSource& s = sources[i];
            if (!s.name || strcmp(s.name, kSetNames[set]) != 0) continue;
            for (int action = 0; action < kAnimActions; ++action) {
                // Every action is looked up, including those left at 2, so a matching source needs
                // at least three animations, and more where its column names a higher index.
                const int32_t a = anim_ActionAnimation(action, set);
                if (a < 0 || a >= s.animationCount)
                    trace_Error("Animation set %s has no animation %d (it has %d)", s.name, a,
                                s.animationCount);
                gTimings[set * kAnimActions + action] =
                    anim_TimingOf(s.frameCounts[a], s.strides[a]);
            }
        }
}

// Each record is written field by field: duration at byte 0, stride at 4, msPerStride at 8 and
// zero at 12. anim_ReadTimingBytes must use the same offsets.
void anim_WriteTimingBytes(uint8_t out[kAnimTimingFileBytes]) {
    for (int r = 0; r < kAnimTimingRecords; ++r) {
        uint8_t* p = out + size_t(r) * kAnimTimingRecordBytes;
        PutU32(p, gTimings[r].duration);
        PutF32(p + 4, gTimings[r].stride);
        PutF32(p + 8, gTimings[r].msPerStride);
        PutU32(p + 12, gTimings[r].zero);
    }
}

void anim_ReadTimingBytes(const uint8_t* bytes, size_t size, const char* what) {
    if (size != kAnimTimingFileBytes)
        trace_Error("Animation timing file %s is %zu bytes, not %zu", what, size, kAnimTimingFileBytes);
    // Checked whole before any record changes, so a bad file leaves the table.
    for (int r = 0; r < kAnimTimingRecords; ++r) {
        const uint8_t* p = bytes + size_t(r) * kAnimTimingRecordBytes;
        // Only the two floats are tested, for infinities as well as NaN; the integer fields are
        // taken as they come.
        if (!std::isfinite(GetF32(p + 4)) || !std::isfinite(GetF32(p + 8)))
            trace_Error("Animation timing file %s has a value that is not a number in record %d", what, r);
    }
    for (int r = 0; r < kAnimTimingRecords; ++r) {
        const uint8_t* p = bytes + size_t(r) * kAnimTimingRecordBytes;
        gTimings[r].duration = GetU32(p);
        gTimings[r].stride = GetF32(p + 4);
        gTimings[r].msPerStride = GetF32(p + 8);
        gTimings[r].zero = GetU32(p + 12);
    }
}

void anim_ClearTimings() { memset(gTimings, 0, sizeof gTimings); }

// A null array forces the count to 0, so a later build loops over nothing instead of reading
// through the pointer.
void anim_SetLoadedSets(const AnimSetSource* sources, int count) {
    gLoadedSets = sources;
    gLoadedSetCount = sources ? count : 0;
}

void anim_SaveTimings(const char* path) {
    static uint8_t bytes[kAnimTimingFileBytes];
    anim_WriteTimingBytes(bytes);
    CFile file;
    file.Name(path);
    file.Open(CFile::MODE_WRITE);
    file.Write(bytes, static_cast<int>(kAnimTimingFileBytes));
    file.Close();
}

// Reads the cache, or builds the table from the loaded sets and writes it.
void anim_LoadTimingTable() {
    CFile file;
    file.Name(kAnimTimingPath);
    // An existing cache is used without looking at the loaded sets, so after the sets change it
    // must be removed before the table is built anew.
    if (file.Exists()) {
        file.Open(CFile::MODE_READ);
        const long length = file.Length();
        // The length is tested here because anim_ReadTimingBytes is handed the expected size, not
        // the file's own.
        if (length != static_cast<long>(kAnimTimingFileBytes))
            trace_Error("Animation timing file %s is %ld bytes, not %zu", kAnimTimingPath, length,
                        kAnimTimingFileBytes);
        static uint8_t bytes[kAnimTimingFileBytes];
        file.Read(bytes, static_cast<int>(kAnimTimingFileBytes));
        file.Close();
        anim_ReadTimingBytes(bytes, kAnimTimingFileBytes, kAnimTimingPath);
        return;
    }
    // anim_SetLoadedSets must have been called by now: with no sets the build changes nothing, and
    // the table is saved as it stands.
    anim_BuildTimings(gLoadedSets, gLoadedSetCount);
    anim_SaveTimings(kAnimTimingPath);
}
