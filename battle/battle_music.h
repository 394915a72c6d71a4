// battle_music.h -- the battle's music: the CD music follows the time of day
// until the local human player's battle is decided, then plays the victory
// or the defeat music.
#pragma once

#include <cstdint>

// Music indices of the battle.
enum : int32_t {
    MUSIC_NONE = -1,
    MUSIC_DAWN = 2,
    MUSIC_DAY = 3,
    MUSIC_DUSK = 4,
    MUSIC_NIGHT = 5,
    MUSIC_DEFEAT = 11,
    MUSIC_VICTORY = 12,
};

// The set-up's first hook: nothing playing yet, so the first tick chooses.
void battle_MusicInit();
// Once per battle tick, after the AI tick: asks the CD music for a new
// index only when the one wanted changes, and lets it idle.
void battle_MusicTick();
// The end-of-battle hook.
void battle_MusicEnd();
void battle_SetMusicMode(int32_t mode);
int32_t battle_GetMusicMode();
// The index last asked for (MUSIC_NONE before the first).
int32_t battle_CurrentMusic();
