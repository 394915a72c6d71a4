// fd_screens.h -- the handlers of the twenty front-end screens that the
// screen table calls.  Slots a screen leaves empty are fd_NoHandler.
#pragma once

#include <cstdint>

// 1 main menu
void fd_MainMenuInput();
void fd_MainMenuLayout();
void fd_MainMenuDraw();
void fd_MainMenuEnter();
int16_t fd_MainMenuNext();
// The main menu's first frame: a finished campaign starts over.
void fd_ResetAfterCampaign();

// 2 options
void fd_OptionsLayout();
void fd_OptionsDraw();
void fd_OptionsEnter();
int16_t fd_OptionsNext();
void fd_OptionsFirstFrame();

// 3 keys
void fd_KeysInput();
void fd_KeysLayout();
void fd_KeysDraw();
void fd_KeysEnter();
int16_t fd_KeysNext();

// 4 raid
void fd_RaidLayout();
void fd_RaidDraw();
void fd_RaidEnter();
int16_t fd_RaidNext();
// The text the raid screen tells the last raid by: the result's own, or,
// for a raid that brought nothing home when none of the raiders came back
// with the leader, the text that says so.
int32_t fd_RaidResultText();

// 5 skirmish
void fd_SkirmishLayout();
void fd_SkirmishDraw();
void fd_SkirmishEnter();
int16_t fd_SkirmishNext();

// 6 feature
void fd_FeatureInput();
void fd_FeatureLayout();
void fd_FeatureDraw();
void fd_FeatureEnter();
int16_t fd_FeatureNext();

// 7-20 screenshots
void fd_ScreenshotInput();
void fd_ScreenshotDraw();
