// fd_screens_parts.cpp -- panels, the standard draw and buttons.
#include "frontend/fd_screens_parts.h"

#include <algorithm>

#include "frontend/fd_machine.h"
#include "gfx2d/background.h"
#include "gfx2d/blit.h"
#include "gfx2d/spritebank.h"
#include "platform/display/display.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"

// Draws the screens' panels and turns the mouse and key state into button presses and key
// releases. A row ties a panel to its rectangle and drawing routine. Panels must be enabled before
// fd_LayoutPanels, which skips the others and cuts each sub-surface from the screen's;
// fd_StandardDraw then hands that surface to the routine. The key latches sit in gFdScreens and
// carry over from one call to the next.
fd_ScreenState gFdScreens = {{0, 0}, 0, 0, -1, {0, 0, 0, 0}};

void fd_ResetScreenState() { gFdScreens = {{0, 0}, 0, 0, -1, {0, 0, 0, 0}}; }

void fd_LayoutPanels(const FDpanelRow* rows, int count) {
    const surface_type* screen = &gSurfaces[gFd.screenSurface];
    for (int i = 0; i < count; ++i) {
        FDpanel& p = *rows[i].panel;
        if (!p.enabled) continue;
        const FDpanelRect& r = *rows[i].rect;
        draw2d_CreateSubSurface(&p.surface, screen, r.x0, r.y0, r.x1, r.y1, 0, 0);
    }
}

void fd_EnablePanels(const FDpanelRow* rows, int count) {
    for (int i = 0; i < count; ++i) rows[i].panel->enabled = 1;
}

void fd_MarkPanels(const FDpanelRow* rows, int count) {
    for (int i = 0; i < count; ++i) rows[i].panel->dirty = 1;
}

void fd_StandardDraw(const FDpanelRow* rows, int count) {
    if (gFd.layoutChanged && gFd.redraw) {
        draw2d_CopyBackground();
        draw2d_MarkDirty(gFd.screenSurface);
    }
    for (int i = 0; i < count; ++i) {
        FDpanel& p = *rows[i].panel;
        if (!p.enabled || !(p.dirty || gFd.redraw)) continue;
        // Cleared before the routine runs, so a routine that marks its own panel again is drawn
        // once more on the next pass.
        p.dirty = 0;
        draw2d_RestoreBackground(p.surface);
        rows[i].routine(&gSurfaces[p.surface]);
        draw2d_MarkDirty(p.surface);
    }
}

// Surface 0 is the screen's own, which no panel is.
bool fd_MouseOver(const FDpanel& panel) {
    return panel.enabled && panel.surface > 0 && gHoveredSurface == panel.surface;
}

bool fd_Button(surface_type* surface, int16_t x, int16_t y, int32_t litFrame, int32_t pressedFrame,
               bool drawPressedOnRelease) {
    // The release is tested before the held look. With drawPressedOnRelease false this path draws
    // nothing and only reports the press.
    if (gFd.leftRelease) {
        if (drawPressedOnRelease) draw2d_BlitSprite(surface, x, y, int16_t(pressedFrame));
        return true;
    }
    draw2d_BlitSprite(surface, x, y, int16_t(fd_LeftHeld() ? pressedFrame : litFrame));
    return false;
}

int32_t fd_FrameWidth(int32_t frame) {
    const sprite_frame* f = draw2d_Frame(frame);
    return f ? f->width : 0;
}

int32_t fd_FrameHeight(int32_t frame) {
    const sprite_frame* f = draw2d_Frame(frame);
    return f ? f->height : 0;
}

void fd_DimRect(surface_type* surface, int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    // With x = -10 and width = 30 the columns run from 0 to 19; a rectangle wholly outside leaves
    // right <= left or bottom <= top, and no pixel is touched.
    const int32_t right = std::min(x + width, surface->width), bottom = std::min(y + height, surface->height);
    const bool is565 = gPixelFormat != 0;
    for (int32_t row = top; row < bottom; ++row) {
        // The pitch counts bytes, so the row is found before the cast; left counts pixels and is
        // added after it.
        uint16_t* p = reinterpret_cast<uint16_t*>(surface->pixels + size_t(row) * size_t(surface->pitch)) + left;
        // White has 31 in each field and gives 31 * 16 * 3 / 80 = 18, so the grey always fits five
        // bits.
        for (int32_t col = left; col < right; ++col, ++p) {
            // Each field as 0-31 (green's low bit dropped in 565).
            const int r = (*p >> (is565 ? 11 : 10)) & 31;
            const int g = (*p >> (is565 ? 6 : 5)) & 31;
            const int b = *p & 31;
            // Three fifths of the brightness: still readable, plainly off.
            const int grey = (r * 5 + g * 9 + b * 2) * 3 / (16 * 5);
            *p = is565 ? uint16_t((grey << 11) | (grey << 6) | grey) : uint16_t((grey << 10) | (grey << 5) | grey);
        }
    }
}

bool fd_KeyReleased(int latch, int key, int otherKey) {
    const bool down = key_Held(keyState, key) || (otherKey && key_Held(keyState, otherKey));
    // The latch must be 0 to 3, the size of escapeDown. With two keys, letting one go while the
    // other is held is no release yet.
    uint8_t& was = gFdScreens.escapeDown[latch];
    if (down) {
        was = 1;
        return false;
    }
    if (!was) return false;
    was = 0;
    return true;
}

void fd_ButtonSound() { bsnd_Play(FD_SOUND_BUTTON, 1, 1.0f); }
void fd_ArrowSound() { bsnd_Play(FD_SOUND_ARROW, 1, 1.0f); }
