// battle_sound.h -- every sample the battle, its AI's sound events, the
// strategic screens and the front end play goes through here: the fixed
// banks of numbered slots in the sound object, three loudness levels, a
// slot or one of a run of slots picked at random, and the spoken event
// voices of the strategic event pages, one at a time.
//
// Slots 4 to 33 are voice slots and follow the voice level; every other
// slot follows the effects level.  An attenuation is 0 for the loudest and
// grows quieter as it rises.
#pragma once

#include <cstdint>

#include "platform/sound/sound.h"

constexpr int kBsndBattleBankSlots = 131;
constexpr int kBsndEmptyBattleSlot = 88;
constexpr int kBsndFirstVoiceSlot = 4;
constexpr int kBsndLastVoiceSlot = 33;
constexpr int kBsndEventFolders = 38;

// The three levels, 0 to 1; each bank load sets all three to 1.  The
// battle's options panel changes them during a battle.
struct bsnd_Levels {
    float master = 1.0f;
    float effects = 1.0f;
    float voice = 1.0f;
};
extern bsnd_Levels gBsndLevels;

// Releases every slot, sets the levels to 1 and loads the battle bank
// (slot 88 stays empty).
void bsnd_LoadBattleBank();
// Sets the levels to 1, forgets the event voice, starts the sound object,
// releases every slot and loads the strategic screens' samples.
void bsnd_LoadScreenBank();
// Releases every sample and the sound device.
void bsnd_Shutdown();
// The sound object's volume value for the slot at the attenuation, or -1
// for silence.
int32_t bsnd_Volume(int32_t slot, float attenuation);
// Plays one of the slots first .. first + variants - 1, picked with
// crand_Next() (0 or 1 variants play the first), at the attenuation.
void bsnd_Play(int32_t slot, int32_t variants, float attenuation);
// folder x 256 + the voice at the fraction (0 to 1) of the folder's
// voices, or -1 for a folder outside 0-37 or without voices.
int32_t bsnd_PickEventVoice(int32_t folder, float fraction);
// Stops the voice playing, loads the code's voice into the first free
// slot and plays it.  A voice that cannot be loaded plays nothing and
// leaves no voice marked playing.
void bsnd_PlayEventVoice(int32_t code);
// Releases the event voice's slot.
void bsnd_StopEventVoice();
// The slot of the event voice marked playing, -1 when none is.
int32_t bsnd_EventVoiceSlot();

// The event voice's file: the folder's path and "EventNN.wav", NN the
// voice number + 1 in two digits; empty for a code naming no voice.
const char* bsnd_EventVoicePath(int32_t code, char* out, int outSize);
// The banks' files, for the data builder and the tools.
struct bsnd_BankEntry {
    int32_t slot;
    const char* path;
    int32_t voice;  // loaded with the voice flag
};
// The battle bank's 130 files in load order, and the screen bank's 7.
int bsnd_BattleBank(const bsnd_BankEntry** entries);
int bsnd_ScreenBank(const bsnd_BankEntry** entries);
// The event folders' paths (ending in a backslash) and voice counts.
const char* bsnd_EventFolderPath(int32_t folder);
int32_t bsnd_EventFolderVoices(int32_t folder);

// What was played, for tests: every bsnd_Play that got past the levels,
// with the slot picked and the volume handed to the sound object.
struct bsnd_Record {
    int32_t plays;
    int32_t lastSlot;    // -1 before the first
    int32_t lastVolume;  // the sound object's value, -v
    int32_t slotPlays[kSoundSlots];
    int32_t shutdowns;
};
extern bsnd_Record gBsndRecord;
void bsnd_ResetRecord();
