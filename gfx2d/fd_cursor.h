// fd_cursor.h -- the front end's cursor: up to three sprite layers and a
// number drawn round the mouse over a saved patch of the screen, put back
// before the next frame's drawing.  Hidden while its count is 0.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

class CFDcursor {
public:
    static constexpr int kSaveRows = 48;
    static constexpr int kSaveRowBytes = 64;  // 32 pixels

    CFDcursor();
    ~CFDcursor() {}

    // Saves the patch round (mx, my), relative to the surface, then draws
    // the layers and the count there.
    void Draw(surface_type* surface, int32_t mx, int32_t my);
    // Puts the saved patch back.
    void Restore(surface_type* surface) const;

    // Sets the count: sound 35 when it grows, 36 when it shrinks, unless
    // silent; 0 clears the layers.
    void SetCount(int32_t count, int silent);
    void CountUp();
    void CountDown();
    // The frame of layer 1, 2 or 3 when it is the only one set, else 0.
    int32_t OnlyLayer() const;
    bool AnyLayer() const;
    // -1 for layer 2 matches an empty layer 2.
    bool LayersAre(int32_t layer1, int32_t layer2, int32_t layer3) const;
    void SetLayers(int32_t layer1, int32_t layer2, int32_t layer3);

    int32_t mCount;
    int32_t mLayers[3];
    uint8_t mSaved[kSaveRows * kSaveRowBytes];
    int16_t mNumberFont;
    int32_t mSavedX, mSavedY;
};

extern CFDcursor gFdCursor;

// How the count's sounds are played (the kit sits below the sound object);
// null plays nothing.
void fdCursor_SetSound(void (*play)(int32_t slot));
