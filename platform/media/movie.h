// movie.h -- the program's movies: the player, the movie path, the queue of
// outcome movies and the intro state.
//
// A movie of ours is a title card (rpl_file.h).  The player shows it in a
// 640 x 480 16-bit image presented through the host, a frame at a time by
// the host clock: the intro of state 3, and the movies that the battle, the
// strategic game and the front end queue, which the kernel loop plays at the
// top of its next iteration.  The CD music pauses around a movie.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"
#include "platform/media/rpl_file.h"

enum MovieState {
    MOVIE_CLOSED = 0,
    MOVIE_STARTED = 1,
    MOVIE_PLAYING = 2,
    MOVIE_FINISHED = 3,
    MOVIE_ERROR = 4,
};

// Display flags of a placed movie; bit 3 means shown doubled.
constexpr uint32_t kMovieFlagsCentred = 0x95;
constexpr uint32_t kMovieFlagsDoubled = 0x9D;
constexpr int kMovieScreenWidth = 640, kMovieScreenHeight = 480;

// Where a movie lies in the 640 x 480 image and its display flags: above
// 320 x 240 centred at its own size, else doubled from the corner.
void movie_Place(const RplMovie& movie, HostRect* rect, uint32_t* flags);
// The whole 640 x 480 image (565, pitch 640) of a frame: the card in its
// place on black.  card is scratch of width x height pixels.
void movie_Compose(const RplMovie& movie, uint32_t frame, uint16_t* screen, int32_t pitch,
                   std::vector<uint16_t>* card);

class CMoviePlayer {
public:
    CMoviePlayer() = default;
    ~CMoviePlayer() { Close(); }
    CMoviePlayer(const CMoviePlayer&) = delete;
    CMoviePlayer& operator=(const CMoviePlayer&) = delete;

    // 1 opened, 0 failed (closed again, with a trace warning).  Every caller
    // passes no window, the instance, no drawing object, full screen and no
    // variant; the other openings open alike.
    int Open(const char* path, void* window, void* instance, void* drawing, int fullScreen, int variant);
    // Shows the frame the clock has reached: 2 while frames are left, 3 at
    // the last, 4 when the movie is not open or the window lost the focus.
    int PlayFrame();
    void Close();

    int32_t mState = MOVIE_CLOSED;
    HostImage* mWindow = nullptr;  // the 640 x 480 image the movie is shown in
    const RplMovie* mMovieHandle = nullptr;
    HostRect mRect = {0, 0, 0, 0};  // where the movie lies in the 640 x 480
    int32_t mFullScreen = 0;
    int32_t mDrawingHandedIn = 0;

    uint32_t DisplayFlags() const { return mFlags; }
    // The frame last shown.
    uint32_t Frame() const { return mFrame; }

private:
    RplMovie mMovie;
    uint32_t mFlags = 0;
    uint32_t mStartTick = 0;
    uint32_t mFrame = 0;
    bool mCursorHidden = false;
    bool mActiveAtOpen = false;
    std::vector<uint16_t> mCard;
};

class TCvidlocks {
public:
    TCvidlocks();
    // Sets the movie path for the code, marks a movie queued and remembers
    // the kernel's state.  0 is fatal; above 16 keeps the path.
    void QueueMovie(int code);

    int32_t mFlags[17];
    int32_t mQueued = 0;
    int32_t mQueuedState = 0;
};

extern CMoviePlayer gMoviePlayer;
extern TCvidlocks gVidlocks;

constexpr int kMoviePathSize = 128;
extern char gMoviePath[kMoviePathSize];
extern const char kIntroMoviePath[];
// Copies at most 127 characters.
void movie_SetPath(const char* path);
// The path QueueMovie sets for a code 1-16; null for others.
const char* movie_PathOfCode(int code);

// The intro state (state 3).
void movie_IntroStartup();
void movie_IntroUpdate();
void movie_IntroShutdown();

// The kernel loop's queued movie: queued, open, one frame, close.
int movie_Queued();
int movie_QueuedOpen();
int movie_QueuedFrame();
void movie_QueuedClose();
