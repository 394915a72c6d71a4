// movie_states.cpp -- the intro state and the kernel loop's queued movie.
// The CD music pauses while a movie shows and resumes after it.
#include "kernel/kernel.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/media/movie.h"

namespace {

// Set when the queued movie opened, and so paused the music.
bool sQueuedOpened = false;

int OpenMovie() {
    gDisplay.SetModeIndex(0);
    return gMoviePlayer.Open(gMoviePath, nullptr, nullptr, nullptr, 1, 0);
}

}  // namespace

void movie_IntroStartup() {
    if (!OpenMovie()) gKernel->SetState(STATE_FRONTEND);
    gSndcd.TogglePause();
    gInput.HideCursor();
    // The intro may never be paused, from its startup to its shutdown.
    gKernel->AllowPause(0);
}

void movie_IntroUpdate() {
    if (gMoviePlayer.PlayFrame() != MOVIE_PLAYING || (keyState[KEY_ESCAPE] & 0x80))
        gKernel->SetState(STATE_FRONTEND);
}

void movie_IntroShutdown() {
    gMoviePlayer.Close();
    gKernel->AllowPause(1);
    movie_SetPath(kIntroMoviePath);
    gSndcd.TogglePause();
}

int movie_Queued() { return gVidlocks.mQueued; }

int movie_QueuedOpen() {
    sQueuedOpened = false;
    if (!OpenMovie()) return 0;
    sQueuedOpened = true;
    gSndcd.TogglePause();
    gInput.HideCursor();
    return 1;
}

int movie_QueuedFrame() { return gMoviePlayer.PlayFrame() == MOVIE_PLAYING ? 1 : 0; }

void movie_QueuedClose() {
    gVidlocks.mQueued = 0;
    gMoviePlayer.Close();
    gKernel->AllowPause(1);
    movie_SetPath(kIntroMoviePath);
    // Only a movie that opened paused the music.
    if (sQueuedOpened) gSndcd.TogglePause();
    sQueuedOpened = false;
}
