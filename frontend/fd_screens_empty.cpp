// fd_screens_empty.cpp -- the screens' handlers before the screens are
// drawn: each does nothing, so the machine runs over bare backgrounds.
#include "frontend/fd_screens.h"

void fd_MainMenuInput() {}
void fd_MainMenuLayout() {}
void fd_MainMenuDraw() {}
void fd_MainMenuEnter() {}
int16_t fd_MainMenuNext() { return 0; }
void fd_ResetAfterCampaign() {}

void fd_OptionsLayout() {}
void fd_OptionsDraw() {}
void fd_OptionsEnter() {}
int16_t fd_OptionsNext() { return 0; }
void fd_OptionsFirstFrame() {}

void fd_KeysInput() {}
void fd_KeysLayout() {}
void fd_KeysDraw() {}
void fd_KeysEnter() {}
int16_t fd_KeysNext() { return 0; }

void fd_RaidLayout() {}
void fd_RaidDraw() {}
void fd_RaidEnter() {}
int16_t fd_RaidNext() { return 0; }

void fd_SkirmishLayout() {}
void fd_SkirmishDraw() {}
void fd_SkirmishEnter() {}
int16_t fd_SkirmishNext() { return 0; }

void fd_FeatureInput() {}
void fd_FeatureLayout() {}
void fd_FeatureDraw() {}
void fd_FeatureEnter() {}
int16_t fd_FeatureNext() { return 0; }

void fd_ScreenshotInput() {}
void fd_ScreenshotDraw() {}
