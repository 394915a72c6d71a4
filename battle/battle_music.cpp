// battle_music.cpp -- music by day phase, then by the battle's outcome.
#include "battle/battle_music.h"

#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "battle/world_clock.h"
#include "platform/cdmusic/cd_music.h"

namespace {

// Turns the day phase and the human's outcome into CD music requests, keeping the last tick's
// phase and mode and the last index asked for, so that only a change starts a track.
int32_t gCurrent = MUSIC_NONE;
int32_t gMode = 0;
int32_t gPreviousMode = 0;
int32_t gPreviousPhase = DAYPHASE_DAWN;

// A battle without a local human player is never decided for the music.
int32_t HumanOutcome() {
    const CAIPlayer* human = ai_HumanPlayer();
    return human ? human->outcome : AI_OUTCOME_UNDECIDED;
}

}  // namespace

void battle_MusicInit() {
    gPreviousPhase = worldClock_GetDayPhase();
    gMode = 1;
    // Unlike gMode, so the first tick sees a change and picks music though the phase has not
    // moved.
    gPreviousMode = 0;
    gCurrent = MUSIC_NONE;
}

void battle_MusicTick() {
    const int32_t phase = worldClock_GetDayPhase();
    const int32_t outcome = HumanOutcome();
    int32_t wanted = MUSIC_NONE;
    if (outcome == AI_OUTCOME_UNDECIDED) {
        // Phases must keep the order of the indices: phase 2 gives 4, MUSIC_DUSK.
        if (gMode != gPreviousMode || phase != gPreviousPhase) wanted = MUSIC_DAWN + phase;
    } else {
        wanted = outcome == AI_OUTCOME_WON ? MUSIC_VICTORY : MUSIC_DEFEAT;
    }
    // A decided outcome is wanted again every tick; without the gCurrent test its track would be
    // requested each time.
    if (wanted != MUSIC_NONE && wanted != gCurrent) {
        gSndcd.PlayMusic(wanted);
        gCurrent = wanted;
    }
    gSndcd.Idle();
    gPreviousPhase = phase;
    gPreviousMode = gMode;
}

void battle_MusicEnd() {}

void battle_SetMusicMode(int32_t mode) { gMode = mode; }
int32_t battle_GetMusicMode() { return gMode; }
int32_t battle_CurrentMusic() { return gCurrent; }
