// movie_player.cpp -- CMoviePlayer: opens a title-card movie, places it in
// the 640 x 480 movie image and shows the frame the host clock has reached.
#include <algorithm>
#include <cstring>

#include "kernel/trace.h"
#include "platform/host/window.h"
#include "platform/media/movie.h"
#include "platform/media/rpl_card.h"

// Turns a parsed title card and a clock reading into a picture on the host. Open loads the file,
// fixes the placement and notes the start tick; PlayFrame works out which frame is due from the
// time since then, composes the whole image afresh and shows it; Close releases the image and
// gives the cursor back. Late calls skip frames and do not stretch the movie.
CMoviePlayer gMoviePlayer;

void movie_Place(const RplMovie& movie, HostRect* rect, uint32_t* flags) {
    const int w = movie.width, h = movie.height;
    if (w > 320 || h > 240) {
        // A 480 x 360 card gets x 80 and y 60, so its rectangle is 80, 60, 560, 420 with right and
        // bottom exclusive.
        const int x = (kMovieScreenWidth - w) / 2, y = (kMovieScreenHeight - h) / 2;
        *rect = {x, y, x + w, y + h};
        *flags = kMovieFlagsCentred;
    } else {
        *rect = {0, 0, 2 * w, 2 * h};
        *flags = kMovieFlagsDoubled;
    }
}

void movie_Compose(const RplMovie& movie, uint32_t frame, uint16_t* screen, int32_t pitch,
                   std::vector<uint16_t>* card) {
    const int w = movie.width, h = movie.height;
    card->resize(size_t(w) * size_t(h));
    rpl_DrawCard(movie, frame, card->data(), w);
    for (int y = 0; y < kMovieScreenHeight; ++y)
        memset(screen + ptrdiff_t(y) * pitch, 0, size_t(kMovieScreenWidth) * 2);
    HostRect rect;
    uint32_t flags = 0;
    movie_Place(movie, &rect, &flags);
    uint16_t* at = screen + ptrdiff_t(rect.top) * pitch + rect.left;
    if (flags == kMovieFlagsDoubled) {
        rpl_Double(card->data(), w, uint32_t(w), uint32_t(h), at, pitch);
    } else {
        for (int y = 0; y < h; ++y)
            memcpy(at + ptrdiff_t(y) * pitch, card->data() + ptrdiff_t(y) * w, size_t(w) * 2);
    }
}

int CMoviePlayer::Open(const char* path, void* window, void* instance, void* drawing, int fullScreen,
                       int variant) {
    (void)window;
    (void)instance;
    (void)variant;
    Close();
    mFullScreen = fullScreen;
    mDrawingHandedIn = drawing ? 1 : 0;
    host_ShowCursor(false);
    // Set before the load, so that Close on either failing path below shows the cursor again and
    // the hide stays balanced.
    mCursorHidden = true;

    const char* why = "";
    if (!path || !rpl_Load(path, &mMovie, &why)) {
        trace_Warning("Movie \"%s\" cannot be played: %s", path ? path : "", why);
        Close();
        return 0;
    }
    movie_Place(mMovie, &mRect, &mFlags);
    mWindow = host_CreateImage(kMovieScreenWidth, kMovieScreenHeight, 16);
    if (!mWindow || !host_CreatePresentation()) {
        trace_Warning("Movie \"%s\" cannot be played: no image to show it in", path);
        Close();
        return 0;
    }
    mMovieHandle = &mMovie;
    mActiveAtOpen = gAppActive != 0;
    mStartTick = host_TickCount();
    mFrame = 0;
    mState = MOVIE_STARTED;
    return 1;
}

int CMoviePlayer::PlayFrame() {
    const bool open = mMovieHandle && mWindow &&
                      (mState == MOVIE_STARTED || mState == MOVIE_PLAYING || mState == MOVIE_FINISHED);
    // The movie's window closed when it lost the focus, which failed the
    // next frame.
    if (!open || (mActiveAtOpen && !gAppActive)) {
        mState = MOVIE_ERROR;
        return mState;
    }
    const uint64_t elapsed = host_TickCount() - mStartTick;
    // At 10 frames a second 399 ms gives 3990 / 1000 = frame 3, and 400 ms gives frame 4.
    const uint64_t reached = elapsed * mMovie.fps / 1000u;
    // Holds the last frame once time has run past it; the parser accepts no movie of 0 frames, so
    // the subtraction cannot wrap.
    mFrame = static_cast<uint32_t>(std::min<uint64_t>(reached, mMovie.frames - 1u));

    movie_Compose(mMovie, mFrame, reinterpret_cast<uint16_t*>(mWindow->pixels), mWindow->pitch / 2, &mCard);
    host_Show(mWindow, false, {0, 0, kMovieScreenWidth, kMovieScreenHeight});
    // The last frame is shown and reported finished in the same call, so a caller that stops at
    // anything but MOVIE_PLAYING has still shown it.
    mState = mFrame + 1 < mMovie.frames ? MOVIE_PLAYING : MOVIE_FINISHED;
    return mState;
}

void CMoviePlayer::Close() {
    if (mWindow) host_DestroyImage(mWindow);
    mWindow = nullptr;
    mMovieHandle = nullptr;
    if (mCursorHidden) host_ShowCursor(true);
    mCursorHidden = false;
    mCard.clear();
    mState = MOVIE_CLOSED;
}
