// cursor_item.h -- the goods item the strategic cursor carries while goods
// are moved: a sprite with a number under it, drawn at the mouse over the
// finished screen and taken away again before the next frame's drawing.
#pragma once

#include <cstdint>

constexpr int32_t kCursorItemSaveWidth = 32;  // pixels
constexpr int32_t kCursorItemSaveRows = 48;

struct cursor_item {
    int16_t frame;   // 0 = none
    int16_t number;  // shown under it
    int16_t font;
    int32_t x0, y0;  // where it was last drawn
    // The saved rectangle, cut to the screen, and its pixels (rows of 64 bytes).
    int32_t saveX, saveY, saveWidth, saveRows;
    uint16_t save[kCursorItemSaveRows][kCursorItemSaveWidth];
};

extern cursor_item gCursorItem;

void draw2d_DrawCursorItem();
void draw2d_RestoreCursorItem();
