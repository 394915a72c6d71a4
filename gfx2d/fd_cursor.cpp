// fd_cursor.cpp -- the front end's cursor.
#include "gfx2d/fd_cursor.h"

#include <cstddef>
#include <cstring>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"

// Draws up to three sprites and a count round the mouse, after saving the pixels beneath them so
// that they can be put back. Draw fills the patch and notes its corner, and Restore reads both, so
// the two must alternate on the same surface. The counting methods play the sounds and empty the
// layers when the count arrives at 0.
CFDcursor gFdCursor;

namespace {

constexpr int32_t kGrowSound = 35;
constexpr int32_t kShrinkSound = 36;

void (*gCursorSound)(int32_t slot) = nullptr;

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

void Sound(int32_t slot) {
    if (gCursorSound) gCursorSound(slot);
}

}  // namespace

void fdCursor_SetSound(void (*play)(int32_t slot)) { gCursorSound = play; }

CFDcursor::CFDcursor() : mCount(0), mLayers{0, 0, 0}, mSaved{}, mNumberFont(0), mSavedX(0), mSavedY(0) {}

void CFDcursor::Draw(surface_type* surface, int32_t mx, int32_t my) {
    if (!surface || !surface->pixels) return;
    // The patch runs from 13 above to 35 below the mouse and from 13 left to 19 right, which is 48
    // rows of 32 pixels and just fills mSaved.
    const int32_t y0 = Max(0, my - 13), y1 = Min(surface->height, my + 35);
    const int32_t x0 = Max(0, mx - 13), x1 = Min(surface->width, mx + 19);
    uint8_t* save = mSaved;
    // Saved rows are packed from the start of mSaved even when the top or left is cut off, and
    // Restore walks them in the same way.
    for (int32_t row = y0; row < y1; ++row, save += kSaveRowBytes)
        if (x1 > x0)
            memcpy(save, surface->pixels + ptrdiff_t(row) * surface->pitch + ptrdiff_t(x0) * 2, size_t(x1 - x0) * 2);
    // A layer of 0 is skipped. Against the first layer, the second is placed 12 rows lower and the
    // third 12 rows lower and 12 pixels to the right; the number is drawn last, over them.
    if (mLayers[0]) draw2d_BlitSprite(surface, int16_t(mx - 13), int16_t(my - 13), int16_t(mLayers[0]));
    if (mLayers[1]) draw2d_BlitSprite(surface, int16_t(mx - 13), int16_t(my - 1), int16_t(mLayers[1]));
    if (mLayers[2]) draw2d_BlitSprite(surface, int16_t(mx - 1), int16_t(my - 1), int16_t(mLayers[2]));
    draw2d_DrawNumber(surface, int16_t(mx - 1), int16_t(my + 14), mCount, 10, mNumberFont, 2);
    // The corner is kept uncut so that Restore arrives at the same clipping: mx = 5 stores -8, and
    // both then cover columns 0 to 23.
    mSavedX = mx - 13;
    mSavedY = my - 13;
}

// Needs an earlier Draw, since mSaved starts as zeros at corner (0, 0). The patch is left as it
// was, so a second call writes the same pixels again.
void CFDcursor::Restore(surface_type* surface) const {
    if (!surface || !surface->pixels) return;
    const int32_t y0 = Max(0, mSavedY), y1 = Min(surface->height, mSavedY + kSaveRows);
    const int32_t x0 = Max(0, mSavedX), x1 = Min(surface->width, mSavedX + kSaveRowBytes / 2);
    const uint8_t* save = mSaved;
    for (int32_t row = y0; row < y1; ++row, save += kSaveRowBytes)
        if (x1 > x0)
            memcpy(surface->pixels + ptrdiff_t(row) * surface->pitch + ptrdiff_t(x0) * 2, save, size_t(x1 - x0) * 2);
}

void CFDcursor::SetCount(int32_t count, int silent) {
    if (!silent) {
        // Compared before the new count is stored; an unchanged count plays nothing.
        if (count > mCount) Sound(kGrowSound);
        else if (count < mCount) Sound(kShrinkSound);
    }
    mCount = count;
    if (count == 0) mLayers[0] = mLayers[1] = mLayers[2] = 0;
}

void CFDcursor::CountUp() {
    ++mCount;
    Sound(kGrowSound);
}

void CFDcursor::CountDown() {
    --mCount;
    Sound(kShrinkSound);
    if (mCount == 0) mLayers[0] = mLayers[1] = mLayers[2] = 0;
}

int32_t CFDcursor::OnlyLayer() const {
    // Layers {0, 7, 0} give 7, while {7, 7, 0} give 0 because two are set.
    const int set = (mLayers[0] != 0) + (mLayers[1] != 0) + (mLayers[2] != 0);
    if (set != 1) return 0;
    return mLayers[0] ? mLayers[0] : mLayers[1] ? mLayers[1] : mLayers[2];
}

bool CFDcursor::AnyLayer() const { return mLayers[0] || mLayers[1] || mLayers[2]; }

bool CFDcursor::LayersAre(int32_t layer1, int32_t layer2, int32_t layer3) const {
    // Only layer2 treats -1 as empty; the other two are compared as they stand, so an empty layer
    // there is matched by 0.
    const bool second = layer2 == -1 ? mLayers[1] == 0 : mLayers[1] == layer2;
    return mLayers[0] == layer1 && second && mLayers[2] == layer3;
}

// Leaves the count alone, so the caller sets that separately.
void CFDcursor::SetLayers(int32_t layer1, int32_t layer2, int32_t layer3) {
    mLayers[0] = layer1;
    mLayers[1] = layer2;
    mLayers[2] = layer3;
}
