// battle_sound.cpp -- the sample banks and event voices over the sound object.
#include "platform/sound/battle_sound.h"

#include <cmath>
#include <cstdio>

#include "kernel/crand.h"
#include "kernel/numeric.h"

// Turns requests for numbered samples and spoken event voices into calls on gSound. A bank load
// empties the slots and refills them from a fixed table; bsnd_Play then picks a slot, bsnd_Volume
// works out its quietness from gBsndLevels, and the negated result goes to gSound.Play. An event
// voice travels as one code, folder times 256 plus voice, which becomes a path, is loaded into a
// free slot and played like any sample. Whatever empties all the slots must also forget that
// voice.
bsnd_Levels gBsndLevels;
// The last slot starts at -1 because 0 is a real slot.
bsnd_Record gBsndRecord = {0, -1, 0, {}, 0};

namespace {

// Not indexed by slot: 88 is skipped, so from there on an entry's index is one below its slot
// (entry 88 is slot 89). The last field is 1 for exactly slots 4 to 33, the range bsnd_Volume
// tests. Keep the two in step: the range picks the level here, the flag picks the shift in
// TSound::Play.
const bsnd_BankEntry kBattleBank[] = {
    {0, "sound\\2d_gui_fx\\toggle.wav", 0},
    {1, "sound\\gui_sfx\\buttons\\butt.wav", 0},
    {2, "sound\\gui_sfx\\buttons\\desel.wav", 0},
    {3, "sound\\gui_sfx\\buttons\\sel.wav", 0},
    {4, "sound\\ai_sfx\\voices\\orders\\s_ack1.wav", 1},
    {5, "sound\\ai_sfx\\voices\\orders\\s_ack2.wav", 1},
    {6, "sound\\ai_sfx\\voices\\orders\\s_ack3.wav", 1},
    {7, "sound\\ai_sfx\\voices\\orders\\s_ack4.wav", 1},
    {8, "sound\\ai_sfx\\voices\\orders\\s_ack5.wav", 1},
    {9, "sound\\ai_sfx\\voices\\orders\\l_ack1.wav", 1},
    {10, "sound\\ai_sfx\\voices\\orders\\l_ack2.wav", 1},
    {11, "sound\\ai_sfx\\voices\\orders\\l_reluc.wav", 1},
    {12, "sound\\ai_sfx\\voices\\orders\\s_reluc1.wav", 1},
    {13, "sound\\ai_sfx\\voices\\orders\\s_reluc2.wav", 1},
    {14, "sound\\ai_sfx\\voices\\horses\\snort.wav", 1},
    {15, "sound\\ai_sfx\\voices\\horses\\whinny1.wav", 1},
    {16, "sound\\ai_sfx\\voices\\horses\\whinny2.wav", 1},
    {17, "sound\\ai_sfx\\voices\\horses\\whinny3.wav", 1},
    {18, "sound\\ai_sfx\\voices\\horses\\whinny4.wav", 1},
    {19, "sound\\ai_sfx\\voices\\pain\\ldr_die.wav", 1},
    {20, "sound\\ai_sfx\\voices\\pain\\ldr_hit.wav", 1},
    {21, "sound\\ai_sfx\\voices\\pain\\sol_die1.wav", 1},
    {22, "sound\\ai_sfx\\voices\\pain\\sol_die2.wav", 1},
    {23, "sound\\ai_sfx\\voices\\pain\\sol_die3.wav", 1},
    {24, "sound\\ai_sfx\\voices\\pain\\sol_hit1.wav", 1},
    {25, "sound\\ai_sfx\\voices\\pain\\sol_hit2.wav", 1},
    {26, "sound\\ai_sfx\\voices\\pain\\sol_hit3.wav", 1},
    {27, "sound\\ai_sfx\\voices\\masscry\\routed1.wav", 1},
    {28, "sound\\ai_sfx\\voices\\masscry\\routed2.wav", 1},
    {29, "sound\\ai_sfx\\voices\\masscry\\routing1.wav", 1},
    {30, "sound\\ai_sfx\\voices\\masscry\\routing2.wav", 1},
    {31, "sound\\ai_sfx\\voices\\masscry\\victory1.wav", 1},
    {32, "sound\\ai_sfx\\voices\\masscry\\victory2.wav", 1},
    {33, "sound\\ai_sfx\\voices\\masscry\\victory3.wav", 1},
    {34, "sound\\ai_sfx\\strike\\weapons\\parries\\metal1.wav", 0},
    {35, "sound\\ai_sfx\\strike\\weapons\\parries\\metal2.wav", 0},
    {36, "sound\\ai_sfx\\strike\\weapons\\parries\\metal3.wav", 0},
    {37, "sound\\ai_sfx\\strike\\weapons\\parries\\metal4.wav", 0},
    {38, "sound\\ai_sfx\\strike\\weapons\\parries\\metal5.wav", 0},
    {39, "sound\\ai_sfx\\strike\\weapons\\parries\\metal6.wav", 0},
    {40, "sound\\ai_sfx\\strike\\weapons\\parries\\metal7.wav", 0},
    {41, "sound\\ai_sfx\\strike\\weapons\\parries\\metal8.wav", 0},
    {42, "sound\\ai_sfx\\strike\\weapons\\parries\\metal9.wav", 0},
    {43, "sound\\ai_sfx\\strike\\weapons\\parries\\metal10.wav", 0},
    {44, "sound\\ai_sfx\\strike\\weapons\\parries\\metal11.wav", 0},
    {45, "sound\\ai_sfx\\strike\\weapons\\parries\\wood1.wav", 0},
    {46, "sound\\ai_sfx\\strike\\weapons\\parries\\wood2.wav", 0},
    {47, "sound\\ai_sfx\\strike\\weapons\\parries\\wood3.wav", 0},
    {48, "sound\\ai_sfx\\strike\\weapons\\parries\\wood4.wav", 0},
    {49, "sound\\ai_sfx\\strike\\weapons\\parries\\wood5.wav", 0},
    {50, "sound\\ai_sfx\\strike\\weapons\\parries\\wood6.wav", 0},
    {51, "sound\\ai_sfx\\strike\\weapons\\bodyhits\\lt_arm.wav", 0},
    {52, "sound\\ai_sfx\\strike\\weapons\\bodyhits\\hv_arm.wav", 0},
    {53, "sound\\ai_sfx\\strike\\weapons\\bodyhits\\lt_flesh.wav", 0},
    {54, "sound\\ai_sfx\\strike\\weapons\\bodyhits\\hv_flesh.wav", 0},
    {55, "sound\\ai_sfx\\strike\\weapons\\bodyhits\\lt_lethr.wav", 0},
    {56, "sound\\ai_sfx\\strike\\weapons\\bodyhits\\hv_lethr.wav", 0},
    {57, "sound\\ai_sfx\\strike\\weapons\\building\\lt_metal.wav", 0},
    {58, "sound\\ai_sfx\\strike\\weapons\\building\\md_metal.wav", 0},
    {59, "sound\\ai_sfx\\strike\\weapons\\building\\hv_metal.wav", 0},
    {60, "sound\\ai_sfx\\strike\\weapons\\building\\lt_wood.wav", 0},
    {61, "sound\\ai_sfx\\strike\\weapons\\building\\md_wood.wav", 0},
    {62, "sound\\ai_sfx\\strike\\weapons\\building\\hv_wood.wav", 0},
    {63, "sound\\ai_sfx\\strike\\weapons\\building\\lt_metal.wav", 0},
    {64, "sound\\ai_sfx\\strike\\weapons\\building\\md_metal.wav", 0},
    {65, "sound\\ai_sfx\\strike\\weapons\\building\\hv_metal.wav", 0},
    {66, "sound\\ai_sfx\\strike\\missile\\arrows\\armour.wav", 0},
    {67, "sound\\ai_sfx\\strike\\missile\\arrows\\flesh.wav", 0},
    {68, "sound\\ai_sfx\\strike\\missile\\arrows\\wall.wav", 0},
    {69, "sound\\ai_sfx\\strike\\missile\\arrows\\arr_gras.wav", 0},
    {70, "sound\\ai_sfx\\strike\\missile\\rock\\dest_mtl.wav", 0},
    {71, "sound\\ai_sfx\\strike\\missile\\rock\\dest_wd.wav", 0},
    {72, "sound\\ai_sfx\\strike\\missile\\rock\\dest_stn.wav", 0},
    {73, "sound\\ai_sfx\\strike\\missile\\rock\\hit_gra.wav", 0},
    {74, "sound\\ai_sfx\\strike\\missile\\rock\\hit_mtl.wav", 0},
    {75, "sound\\ai_sfx\\strike\\missile\\rock\\hit_mud.wav", 0},
    {76, "sound\\ai_sfx\\strike\\missile\\rock\\hit_snow.wav", 0},
    {77, "sound\\ai_sfx\\strike\\missile\\rock\\hit_sto.wav", 0},
    {78, "sound\\ai_sfx\\strike\\missile\\rock\\hit_wat.wav", 0},
    {79, "sound\\ai_sfx\\strike\\missile\\rock\\hit_wd.wav", 0},
    {80, "sound\\ai_sfx\\collide\\metalhit.wav", 0},
    {81, "sound\\ai_sfx\\collide\\stonehit.wav", 0},
    {82, "sound\\ai_sfx\\collide\\woodhit.wav", 0},
    {83, "sound\\ai_sfx\\collide\\metalbrk.wav", 0},
    {84, "sound\\ai_sfx\\collide\\stonebrk.wav", 0},
    {85, "sound\\ai_sfx\\collide\\woodbrk.wav", 0},
    {86, "sound\\ai_sfx\\bodyfall\\grass.wav", 0},
    {87, "sound\\ai_sfx\\bodyfall\\mud.wav", 0},
    {89, "sound\\ai_sfx\\bodyfall\\stone.wav", 0},
    {90, "sound\\ai_sfx\\bodyfall\\water.wav", 0},
    {91, "sound\\ai_sfx\\bodyfall\\wood.wav", 0},
    {92, "sound\\ai_sfx\\movement\\missile\\arr_hi.wav", 0},
    {93, "sound\\ai_sfx\\movement\\missile\\arr_md.wav", 0},
    {94, "sound\\ai_sfx\\movement\\missile\\arr_sl.wav", 0},
    {95, "sound\\ai_sfx\\movement\\vehicle\\caravan.wav", 0},
    {96, "sound\\ai_sfx\\movement\\vehicle\\crank.wav", 0},
    {97, "sound\\ai_sfx\\movement\\vehicle\\engine.wav", 0},
    {98, "sound\\ai_sfx\\movement\\vehicle\\stow_op.wav", 0},
    {99, "sound\\ai_sfx\\movement\\vehicle\\strain.wav", 0},
    {100, "sound\\ai_sfx\\movement\\person\\army_r.wav", 0},
    {101, "sound\\ai_sfx\\movement\\person\\army_w.wav", 0},
    {102, "sound\\ai_sfx\\movement\\person\\group_r.wav", 0},
    {103, "sound\\ai_sfx\\movement\\person\\group_w.wav", 0},
    {104, "sound\\ai_sfx\\movement\\horse\\grass1.wav", 0},
    {105, "sound\\ai_sfx\\movement\\horse\\grass2.wav", 0},
    {106, "sound\\ai_sfx\\movement\\horse\\grass3.wav", 0},
    {107, "sound\\ai_sfx\\movement\\horse\\grass4.wav", 0},
    {108, "sound\\ai_sfx\\movement\\horse\\group_g.wav", 0},
    {109, "sound\\ai_sfx\\movement\\horse\\group_t.wav", 0},
    {110, "sound\\ai_sfx\\movement\\horse\\mud_1.wav", 0},
    {111, "sound\\ai_sfx\\movement\\horse\\mud_2.wav", 0},
    {112, "sound\\ai_sfx\\movement\\horse\\mud_3.wav", 0},
    {113, "sound\\ai_sfx\\movement\\horse\\mud_4.wav", 0},
    {114, "sound\\ai_sfx\\movement\\horse\\snow_1.wav", 0},
    {115, "sound\\ai_sfx\\movement\\horse\\snow_2.wav", 0},
    {116, "sound\\ai_sfx\\movement\\horse\\snow_3.wav", 0},
    {117, "sound\\ai_sfx\\movement\\horse\\snow_4.wav", 0},
    {118, "sound\\ambient\\birds\\bird1.wav", 0},
    {119, "sound\\ambient\\birds\\bird2.wav", 0},
    {120, "sound\\ambient\\birds\\bird3.wav", 0},
    {121, "sound\\ambient\\weather\\gust1.wav", 0},
    {122, "sound\\ambient\\weather\\gust2.wav", 0},
    {123, "sound\\ambient\\weather\\gust3.wav", 0},
    {124, "sound\\ambient\\weather\\rain.wav", 0},
    {125, "sound\\ambient\\weather\\thunder1.wav", 0},
    {126, "sound\\ambient\\weather\\thunder2.wav", 0},
    {127, "sound\\ambient\\water\\waves1_temp.wav", 0},
    {128, "sound\\ambient\\water\\sea1_temp.WAV", 0},
    {129, "sound\\ambient\\birds\\owl1.WAV", 0},
    {130, "sound\\ambient\\birds\\owl2.WAV", 0},
};
// Slots 0 to 130 without 88 make 130 entries. The load and bsnd_BattleBank use the same expression
// as the table's length, so a shorter table would be read past its end.
static_assert(sizeof(kBattleBank) / sizeof(kBattleBank[0]) == kBsndBattleBankSlots - 1);

// The slots are sparse; with only this bank loaded the first free one is 0, and that is where an
// event voice goes.
const bsnd_BankEntry kScreenBank[] = {
    {1, "sound\\2d_gui_fx\\button.wav", 0},  {5, "sound\\2d_gui_fx\\arrow.wav", 0},
    {6, "sound\\2d_gui_fx\\toggle.wav", 0},  {7, "sound\\2d_gui_fx\\page.wav", 0},
    {10, "sound\\2d_gui_fx\\horse.wav", 0},  {11, "sound\\2d_gui_fx\\sheep.wav", 0},
    {12, "sound\\2d_gui_fx\\cow.wav", 0},
};

// The count limits both the pick and the path. Voices count from 0 inside a code but from 1 in the
// file names.
struct EventFolder {
    const char* path;
    int32_t voices;
};
// A row's index is the folder half of an event code, so inserting or moving a row changes which
// files existing codes name. The index is not the number in the path: "sub 09" is row 11.
const EventFolder kEventFolders[] = {
    {"sound\\kinro\\events\\general\\", 7},
    {"sound\\kinro\\events\\sub 01\\", 7},
    {"sound\\kinro\\events\\sub 02\\", 5},
    {"sound\\kinro\\events\\sub 03a\\", 5},
    {"sound\\kinro\\events\\sub 03b\\", 7},
    {"sound\\kinro\\events\\sub 04a\\", 6},
    {"sound\\kinro\\events\\sub 04b\\", 7},
    {"sound\\kinro\\events\\sub 05\\", 4},
    {"sound\\kinro\\events\\sub 06\\", 7},
    {"sound\\kinro\\events\\sub 07a\\", 6},
    {"sound\\kinro\\events\\sub 07b\\", 6},
    {"sound\\kinro\\events\\sub 09\\", 7},
    {"sound\\kinro\\events\\sub 10a\\", 5},
    {"sound\\kinro\\events\\sub 10b\\", 5},
    {"sound\\kinro\\events\\sub 11\\", 5},
    {"sound\\kinro\\events\\sub 12\\", 8},
    {"sound\\kinro\\events\\sub 13\\", 7},
    {"sound\\kinro\\events\\sub 14\\", 6},
    {"sound\\kinro\\events\\sub 16\\", 3},
    {"sound\\kinro\\events\\sub 17\\", 5},
    {"sound\\kinro\\events\\sub 18a\\", 10},
    {"sound\\kinro\\events\\sub 18b\\", 10},
    {"sound\\kinro\\events\\sub 19a\\", 10},
    {"sound\\kinro\\events\\sub 19b\\", 6},
    {"sound\\kinro\\events\\sub 20a\\", 10},
    {"sound\\kinro\\events\\sub 20b\\", 10},
    {"sound\\kinro\\events\\sub 21\\", 10},
    {"sound\\kinro\\events\\sub 24\\", 5},
    {"sound\\kinro\\events\\sub 26\\", 4},
    {"sound\\kinro\\events\\sub 27\\", 4},
    {"sound\\kinro\\events\\sub 28\\", 5},
    {"sound\\kinro\\events\\sub 30\\", 3},
    {"sound\\kinro\\events\\sub 32\\", 3},
    {"sound\\kinro\\events\\sub 33\\", 6},
    {"sound\\kinro\\events\\sub 34\\", 5},
    {"sound\\kinro\\events\\sub 35\\", 4},
    {"sound\\kinro\\events\\sub 37\\", 4},
    {"sound\\kinro\\events\\sub 39\\", 4},
};
// The folder checks below compare with kBsndEventFolders, not with the table's own size.
static_assert(sizeof(kEventFolders) / sizeof(kEventFolders[0]) == kBsndEventFolders);

// The one event voice: its slot while one is marked playing.
bool gEventVoicePlaying = false;
// The mark outlasts the sound: it is not cleared when the sample runs out, only by a stop, a bank
// load or a shutdown.
int32_t gEventVoiceSlot = -1;

// The empty braces take the member defaults, so the levels become 1, not 0.
void ResetLevels() { gBsndLevels = bsnd_Levels{}; }

// Releasing every slot takes the event voice with it; forgetting it keeps
// a later stop from releasing whatever was loaded into its slot since.
void ForgetEventVoice() {
    gEventVoicePlaying = false;
    gEventVoiceSlot = -1;
}

// The slots must be empty beforehand: loading into a filled one only duplicates the sample already
// there. A file that fails to load leaves its slot empty and the rest still load.
void LoadBank(const bsnd_BankEntry* entries, int count) {
    for (int i = 0; i < count; ++i) gSound.Load(entries[i].path, entries[i].slot, entries[i].voice);
}

}  // namespace

// Touches neither the loaded slots nor the event voice, only the counts and the levels.
void bsnd_ResetRecord() {
    gBsndRecord = {0, -1, 0, {}, 0};
    ResetLevels();
}

// Does not start the sound object itself, and gSound.Load loads nothing before Init, so Init must
// have run earlier, for instance through bsnd_LoadScreenBank.
void bsnd_LoadBattleBank() {
    gSound.ReleaseAll();
    ForgetEventVoice();
    ResetLevels();
    LoadBank(kBattleBank, kBsndBattleBankSlots - 1);
}

void bsnd_LoadScreenBank() {
    ResetLevels();
    ForgetEventVoice();
    // Init leaves loaded slots as they are, so the release is still needed to clear an earlier
    // bank.
    gSound.Init();
    gSound.ReleaseAll();
    LoadBank(kScreenBank, int(sizeof(kScreenBank) / sizeof(kScreenBank[0])));
}

// The levels and the play counts survive a shutdown.
void bsnd_Shutdown() {
    gSound.Shutdown();
    ForgetEventVoice();
    ++gBsndRecord.shutdowns;
}

// Gives a positive quietness, (1 + attenuation)^k + attenuation, which bsnd_Play negates. With the
// levels at 1, k is 0.12 and attenuation 1 gives 2^0.12 + 1 = 2.09, cut to 2. With the slot's
// level at 0.5, k is 6.12 and the same attenuation gives 70.55, cut to 70. Attenuation 0 gives 1
// at any audible level.
int32_t bsnd_Volume(int32_t slot, float attenuation) {
    const bsnd_Levels& l = gBsndLevels;
    // Written as a negated comparison so that a NaN level counts as silence too.
    if (!(l.master >= 0.01f)) return -1;
    // The slot number alone decides the class, whatever voice flag the sample was loaded with.
    const float level = (slot >= kBsndFirstVoiceSlot && slot <= kBsndLastVoiceSlot) ? l.voice : l.effects;
    if (!(level >= 0.01f)) return -1;
    // 1.01 instead of 1 keeps k above zero at full levels, so the power still grows with the
    // attenuation.
    const float k = 12.0f * (1.01f - level * l.master);
    const double v = std::pow(1.0 + double(attenuation), double(k)) + double(attenuation);
    // An attenuation below -1 has no power and one past any sound is as
    // quiet as the sound object goes: neither reaches a truncation that
    // overflows.
    if (std::isnan(v)) return -1;
    // The cap matches the floor TSound::Play puts under a volume, once negated.
    return num_TruncToInt(std::fmin(v, double(-kSoundSilent)));
}

// A request silent at its first slot returns before crand_Next and leaves the random sequence
// where it was. One that passes draws a number even for a single variant.
void bsnd_Play(int32_t slot, int32_t variants, float attenuation) {
    if (bsnd_Volume(slot, attenuation) < 1) return;
    const int64_t r = crand_Next();
    // Scales a draw of 0 to 32767 down to 0 .. variants - 1. Slot 104 with 4 variants and a draw
    // of 20000 gives 80000 / 32768 = 2, so slot 106.
    const int32_t chosen = slot + static_cast<int32_t>(int64_t(variants) * r / 32768);
    // The chosen slot may lie in the other class and be silenced by its
    // level: then nothing plays rather than a volume above full.
    const int32_t v = bsnd_Volume(chosen, attenuation);
    if (v < 1) return;
    // Recorded before the call, whose result is not looked at, so a play on an empty or muted
    // sound object counts as well.
    ++gBsndRecord.plays;
    gBsndRecord.lastSlot = chosen;
    gBsndRecord.lastVolume = -v;
    // A slot outside the table still shows in lastSlot but must not index the array.
    if (chosen >= 0 && chosen < kSoundSlots) ++gBsndRecord.slotPlays[chosen];
    gSound.Play(chosen, 0, -v);
}

// Folder 3 has 5 voices, so a fraction of 0.5 gives voice 2 and code 3 * 256 + 2 = 770. A fraction
// of exactly 1 gives 773, one past the last voice, for which bsnd_EventVoicePath returns an empty
// path.
int32_t bsnd_PickEventVoice(int32_t folder, float fraction) {
    if (folder < 0 || folder >= kBsndEventFolders || kEventFolders[folder].voices == 0) return -1;
    return folder * 256 + num_TruncToInt(float(kEventFolders[folder].voices) * fraction);
}

// Returns out itself, so a caller can test the first character directly. Code 770 splits into
// folder 3 and voice 2 and gives the "sub 03a" folder with Event03.wav. With a size of 0 or less,
// out is left untouched.
const char* bsnd_EventVoicePath(int32_t code, char* out, int outSize) {
    if (outSize > 0) out[0] = 0;
    const int32_t folder = code >> 8, voice = code & 255;
    // The order matters: the sign and the folder are tested before the folder indexes the table.
    if (code < 0 || folder >= kBsndEventFolders || voice >= kEventFolders[folder].voices || outSize <= 0) return out;
    const int n = snprintf(out, size_t(outSize), "%sEvent%02d.wav", kEventFolders[folder].path, voice + 1);
    // A path cut short could name some other file, so it is emptied instead.
    if (n < 0 || n >= outSize) out[0] = 0;
    return out;
}

// The old voice stops before the new code is looked at, so a code naming no voice still ends it.
void bsnd_PlayEventVoice(int32_t code) {
    if (gEventVoicePlaying) bsnd_StopEventVoice();
    char path[128];
    // Load answers 0 when the sound object is not ready, which would pass for slot 0 below; hence
    // the test here.
    if (!bsnd_EventVoicePath(code, path, int(sizeof path))[0] || !gSound.Ready()) return;
    const int32_t handle = gSound.Load(path, -1, 1);
    if (handle < 0) return;
    // Keeps the slot half of a handle, split the way TSound::EntryOf does it.
    gEventVoiceSlot = handle & 0xFFFF;
    gEventVoicePlaying = true;
    // One variant keeps the play on the slot just loaded. The voice stays marked playing even when
    // the levels silence it, so its slot is still released by the next stop.
    bsnd_Play(gEventVoiceSlot, 1, 1.0f);
}

// Without a marked voice no slot is released, so repeated calls do no harm.
void bsnd_StopEventVoice() {
    if (gEventVoicePlaying) gSound.Release(gEventVoiceSlot);
    ForgetEventVoice();
}

int32_t bsnd_EventVoiceSlot() { return gEventVoicePlaying ? gEventVoiceSlot : -1; }

// Hands out the static table itself: it lasts as long as the program and is not the caller's to
// free.
int bsnd_BattleBank(const bsnd_BankEntry** entries) {
    *entries = kBattleBank;
    return kBsndBattleBankSlots - 1;
}

int bsnd_ScreenBank(const bsnd_BankEntry** entries) {
    *entries = kScreenBank;
    return int(sizeof(kScreenBank) / sizeof(kScreenBank[0]));
}

// A folder out of range gives an empty string, not null.
const char* bsnd_EventFolderPath(int32_t folder) {
    return folder >= 0 && folder < kBsndEventFolders ? kEventFolders[folder].path : "";
}

// 0 for a folder out of range, the same count bsnd_PickEventVoice treats as having no voice to
// pick.
int32_t bsnd_EventFolderVoices(int32_t folder) {
    return folder >= 0 && folder < kBsndEventFolders ? kEventFolders[folder].voices : 0;
}
