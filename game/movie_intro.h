// movie_intro.h -- the intro movie's game state (state 3).
#pragma once

void movie_IntroStartup();
void movie_IntroUpdate();
void movie_IntroShutdown();
