// fd_screens_parts.h -- what the front end's screens share: panels (a
// sub-surface over a fixed rectangle, redrawn when marked), the standard
// draw over them, buttons with their lit and pressed looks, the Escape
// latches, and the screens' own state, which the tests read.
#pragma once

#include <cstdint>

#include "frontend/fd_screens_layout.h"
#include "gfx2d/surface.h"

struct FDpanel {
    uint8_t enabled;
    uint8_t dirty;
    int16_t surface;
};

// A panel's drawing, run with its sub-surface.
using FDpanelRoutine = void (*)(surface_type* surface);

struct FDpanelRow {
    FDpanel* panel;
    const FDpanelRect* rect;
    FDpanelRoutine routine;
};

// The screens' state that outlives a frame.
struct fd_ScreenState {
    // Options: the CD music and sound sliders (0-16) and the grab.
    int32_t slider[2];
    uint8_t grabbed;
    // Keys: the page shown, 0 or 1; kept while the program runs.
    uint8_t keysPage;
    // Feature: the thumbnail under the mouse, -1 none.
    int32_t featureHover;
    // Escape held on the frame before, for the screens that act on its
    // release: main menu, keys, feature and the screenshots (Enter too).
    uint8_t escapeDown[4];
};
extern fd_ScreenState gFdScreens;
enum { FD_ESC_MAIN, FD_ESC_KEYS, FD_ESC_FEATURE, FD_ESC_SHOT };

// Back to the state the program starts with (tests).
void fd_ResetScreenState();

// Creates the sub-surface of every enabled panel from its rectangle.
void fd_LayoutPanels(const FDpanelRow* rows, int count);
// Enables every panel (the screens' enter handlers).
void fd_EnablePanels(const FDpanelRow* rows, int count);
void fd_MarkPanels(const FDpanelRow* rows, int count);
// The whole background when the layout and the redraw flags are both set;
// then every enabled panel that is marked (all of them on a redraw) gets
// its background back, its routine, and its mark for presenting.
void fd_StandardDraw(const FDpanelRow* rows, int count);

// True when the mouse is over the panel's surface.
bool fd_MouseOver(const FDpanel& panel);
// A button under the mouse on a panel: its lit frame, its pressed frame
// while the left button is held, and on the frame after the release its
// pressed frame (unless drawPressedOnRelease is false) and true: act.
bool fd_Button(surface_type* surface, int16_t x, int16_t y, int32_t litFrame, int32_t pressedFrame,
               bool drawPressedOnRelease = true);
// The width of a sprite frame of the loaded banks (0 when not loaded).
int32_t fd_FrameWidth(int32_t frame);
int32_t fd_FrameHeight(int32_t frame);
// A control the player cannot use yet: the rectangle's pixels (clipped to
// the surface) become a dim grey of their own brightness.
void fd_DimRect(surface_type* surface, int32_t x, int32_t y, int32_t width, int32_t height);
// True on the frame a key (or either of two) is let go after being held.
bool fd_KeyReleased(int latch, int key, int otherKey = 0);

// Plays the button sound.
void fd_ButtonSound();
void fd_ArrowSound();
