// intro_standin.cpp -- the intro state until movies are played: there is no
// player for the movie format, so the intro ends at once, as a missing movie
// does, and the front end follows.
#include "game/movie_intro.h"
#include "kernel/kernel.h"

void movie_IntroStartup() {
    // The intro may never be paused, from its startup to its shutdown.
    gKernel->AllowPause(0);
    gKernel->SetState(STATE_FRONTEND);
}

void movie_IntroUpdate() { gKernel->SetState(STATE_FRONTEND); }

void movie_IntroShutdown() { gKernel->AllowPause(1); }
