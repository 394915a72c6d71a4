// fd_screen_table.cpp -- the front end's twenty screens and their handlers.
#include "frontend/fd_machine.h"
#include "frontend/fd_screens.h"

namespace {

// The fourteen screenshots can share one row because neither handler asks which shot is up; both
// only send the player back to the feature screen.
constexpr FDscreen kScreenshot = {fd_ScreenshotInput, fd_NoHandler, fd_ScreenshotDraw, fd_NoHandler,
                                  fd_NoHandler,       fd_NoNextScreen, fd_NoHandler};

}  // namespace

// Rows are found by position, so their order must match the screen numbers: row 0 is an empty
// screen, 1 to 6 are the menus, and 7 to 20 the screenshots, the last thumbnail (13) opening row
// 20.
const FDscreen gFdScreenTable[FD_SCREEN_COUNT + 1] = {
    {fd_NoHandler, fd_NoHandler, fd_NoHandler, fd_NoHandler, fd_NoHandler, fd_NoNextScreen, fd_NoHandler},
    {fd_MainMenuInput, fd_MainMenuLayout, fd_MainMenuDraw, fd_NoHandler, fd_MainMenuEnter, fd_MainMenuNext,
     fd_ResetAfterCampaign},
    {fd_NoHandler, fd_OptionsLayout, fd_OptionsDraw, fd_NoHandler, fd_OptionsEnter, fd_OptionsNext,
     fd_OptionsFirstFrame},
    {fd_KeysInput, fd_KeysLayout, fd_KeysDraw, fd_NoHandler, fd_KeysEnter, fd_KeysNext, fd_NoHandler},
    {fd_NoHandler, fd_RaidLayout, fd_RaidDraw, fd_NoHandler, fd_RaidEnter, fd_RaidNext, fd_NoHandler},
    {fd_NoHandler, fd_SkirmishLayout, fd_SkirmishDraw, fd_NoHandler, fd_SkirmishEnter, fd_SkirmishNext,
     fd_NoHandler},
    {fd_FeatureInput, fd_FeatureLayout, fd_FeatureDraw, fd_NoHandler, fd_FeatureEnter, fd_FeatureNext,
     fd_NoHandler},
    kScreenshot, kScreenshot, kScreenshot, kScreenshot, kScreenshot, kScreenshot, kScreenshot,
    kScreenshot, kScreenshot, kScreenshot, kScreenshot, kScreenshot, kScreenshot, kScreenshot,
};

// Fills an empty slot with something callable instead of a null pointer.
void fd_NoHandler() {}
// The next-screen slot returns a value, so it needs its own filler; 0 is also what the real
// screens' handlers return.
int16_t fd_NoNextScreen() { return 0; }
