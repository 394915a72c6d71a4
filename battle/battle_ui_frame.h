// battle_ui_frame.h -- the battle interface's frame and set-up: everything
// the player sees over the 3D view is queued on the overlay here, in one
// fixed order, and everything the player does becomes commands in the
// ring, run at the frame's end in a local battle.
#pragma once

#include <cstdint>

// Once per rendered frame, after the scene and the timed events.
void battleUi_Frame(void* terrainGrid);
// Once at battle start, after the 3D engine and the set-up.
void battleUi_Init();
// The build line and the renderer's name on the battle screen, off unless
// the program was started with "-devtext".
void battleUi_SetDeveloperText(bool on);
bool battleUi_DeveloperText();
// A line over the middle of the view that stays until replaced ("" or
// null: none), such as a networked battle's wait for another machine.
void battleUi_SetStatusLine(const char* text);
// The balance bar glides from 0 again (its next frame shows the target).
void battleUi_ClearSmoothedBar();

// Escape down and its latch (shared by the title buttons and the popup)
// up: raises the latch and answers true; false on every later frame it is
// held.
bool battleUi_EscapeOnce();

void battleUi_DrawPanelBackground();
void battleUi_TitleButtons();
void battleUi_Keys();
void battleUi_DrawBalanceBar();
void battleUi_CallHudHook();
// The balance bar's target for current and initial strengths, own (l) and
// the others' (o), on a bar of L pixels; 0 when a side has no strength.
int32_t battleUi_BalanceTarget(int32_t length, uint32_t al, uint32_t bl, uint32_t ao, uint32_t bo);
// The shown value one pixel a frame toward the target (from 0 straight to
// it), drawn as the bar's white and red rows; answers the shown value.
int32_t battleUi_StepBalanceBar(int32_t target, int32_t length, int32_t margin);
