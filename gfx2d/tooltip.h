// tooltip.h -- the strategic screens' tooltip: a box of text near the mouse
// that slides in after a delay while a hover keeps asking for it.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

constexpr uint32_t kTooltipDelay = 500;     // ms before the box is whole
constexpr uint32_t kTooltipSlideTime = 200;  // ms of growing before that
constexpr int32_t kTooltipMargin = 4;
constexpr int32_t kTooltipSaveBytes = 30000;

// Where the tooltip takes "now" (kernel milliseconds) and the mouse from.
struct TooltipMouse {
    int32_t x, y;
    bool buttonHeld;  // either button
};
using TooltipClockFn = uint32_t (*)();
using TooltipMouseFn = void (*)(TooltipMouse* mouse);
// Null restores the default (the kernel's frame tick; the mouse record).
void draw2d_SetTooltipSources(TooltipClockFn clock, TooltipMouseFn mouse);
// Reads the mouse through the current source (the kit's other users share it).
void draw2d_ReadTooltipMouse(TooltipMouse* mouse);

// Asks for a tooltip this frame (null for none).
void draw2d_SetTooltip(const char* text);
void draw2d_DrawTooltip();
void draw2d_RestoreTooltipBackground();
void draw2d_ClearTooltipRequest();
// Darkens the inside to a quarter and, when both sides exceed 4, draws the
// border in 0xFFEF.  Clipped to the surface.
void draw2d_DrawTooltipBox(surface_type* surface, int32_t x, int32_t y, int32_t width, int32_t height);

// Forgets the tooltip (tests and state starts).
void draw2d_ResetTooltip();
// The box's place as last set (tests).
void draw2d_TooltipPosition(int32_t* x, int32_t* y);
