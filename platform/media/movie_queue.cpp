// movie_queue.cpp -- the movie path and the queue of outcome movies.
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/media/movie.h"

// Keeps the one movie path that the intro and the queued movies share, and the mark that a movie
// waits. There is no list behind the queue: queueing code 1 and then code 3 leaves only the path
// of 3 to play.
TCvidlocks gVidlocks;

const char kIntroMoviePath[] = "rpl\\Intro.rpl";
char gMoviePath[kMoviePathSize] = "rpl\\Intro.rpl";

namespace {

// Codes 1-16; 5, 15 and 16 are movies of our own naming.
const char* const kCodePaths[17] = {
    nullptr,
    "rpl\\Defeat_of_Castle.rpl",
    "rpl\\Defeat_of_Village_novoice.rpl",
    "rpl\\Utter_Defeat.rpl",
    "rpl\\Defeat_of_English.rpl",
    "rpl\\Utter_Defeat_Alone.rpl",
    "rpl\\scottish_victory.rpl",
    "rpl\\Victory_in_England.rpl",
    "rpl\\Defeat_of_Village.rpl",
    "rpl\\Defeat_of_Scottish.rpl",
    "rpl\\movie\\squareup.rpl",
    "rpl\\movie\\gameon.rpl",
    "rpl\\movie\\emove.rpl",
    "rpl\\movie\\smove.rpl",
    "rpl\\movie\\end.rpl",
    "rpl\\movie\\homecoming.rpl",
    "rpl\\movie\\farewell.rpl",
};

}  // namespace

void movie_SetPath(const char* path) {
    if (!path) path = "";
    // Leaves room for the terminator: a path of 300 characters is cut to 127.
    const size_t length = strnlen(path, kMoviePathSize - 1);
    memcpy(gMoviePath, path, length);
    gMoviePath[length] = 0;
}

const char* movie_PathOfCode(int code) { return code >= 1 && code <= 16 ? kCodePaths[code] : nullptr; }

TCvidlocks::TCvidlocks() {
    for (int32_t& f : mFlags) f = 1;
}

void TCvidlocks::QueueMovie(int code) {
    if (code == 0) trace_Error("I don't want to choose.");
    // A code such as 17 has no path, so gMoviePath stays as it was, yet the movie is still marked
    // as queued below.
    if (const char* path = movie_PathOfCode(code)) movie_SetPath(path);
    mQueued = 1;
    mQueuedState = gKernel ? gKernel->State() : 0;
}
