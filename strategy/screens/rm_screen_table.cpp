// rm_screen_table.cpp -- the thirteen screens and their eight handlers.
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_town_panels.h"

// keys, layout, draw, status bar, redraw check, enter, input, setup
const rmScreen_Row gScreenTable[RM_SCREEN_COUNT + 1] = {
    {rmScreen_EmptySlot, rmScreen_EmptySlot, rmScreen_EmptySlot, rmScreen_NoStatusBar, rmScreen_EmptySlot,
     rmScreen_EmptySlot, rmScreen_EmptySlot, rmScreen_EmptySlot},
    {rmScreen_MapKeys, rmScreen_CmapLayout, rmScreen_CmapDraw, rmScreen_ClanStatusBar, rmScreen_CmapDirty,
     rmScreen_CmapEnter, rmScreen_CmapInput, rmScreen_CmapSetup},
    {rmScreen_NoKeys, rmScreen_CommonLayout, rmScreen_CsettleDraw, rmScreen_ClanStatusBar, rmScreen_CommonDirty,
     rmScreen_CsettleEnter, rmScreen_CsettleInput, rmScreen_CsettleSetup},
    {rmScreen_NoKeys, rmScreen_CommonLayout, rmScreen_CleadersDraw, rmScreen_ClanStatusBar, rmScreen_CommonDirty,
     rmScreen_CleadersEnter, rmScreen_CleadersInput, rmScreen_CleadersSetup},
    {rmScreen_NoKeys, rmScreen_CommonLayout, rmScreen_CarmyDraw, rmScreen_ClanStatusBar, rmScreen_CommonDirty,
     rmScreen_CarmyEnter, rmScreen_CarmyInput, rmScreen_CarmySetup},
    {rmScreen_NoKeys, rmScreen_CstoresLayout, rmScreen_CstoresDraw, rmScreen_ClanStatusBar, rmScreen_CommonDirty,
     rmScreen_CstoresEnter, rmScreen_CstoresInput, rmScreen_CstoresSetup},
    {rmScreen_MapKeys, rmScreen_CtradeLayout, rmScreen_CtradeDraw, rmScreen_ClanStatusBar, rmScreen_CommonDirty,
     rmScreen_CtradeEnter, rmScreen_CtradeInput, rmScreen_NoSetup},
    {rmScreen_MapKeys, rmScreen_CmessageLayout, rmScreen_CmessageDraw, rmScreen_ClanStatusBar, rmScreen_CommonDirty,
     rmScreen_CmessageEnter, rmScreen_CmessageInput, rmScreen_NoSetup},
    {rmScreen_TmainKeys, rmScreen_TmainLayout, rmScreen_TmainDraw, rmScreen_TownStatusBar, rmScreen_TmainDirty,
     rmScreen_TmainEnter, rmScreen_TmainInput, rmScreen_NoSetup},
    {rmScreen_TworkersKeys, rmScreen_TworkersLayout, rmScreen_TworkersDraw, rmScreen_TownStatusBar,
     rmScreen_TworkersDirty, rmScreen_TworkersEnter, rmScreen_TworkersInput, rmScreen_TworkersSetup},
    {rmScreen_NoKeys, rmScreen_TmilitarLayout, rmScreen_TmilitarDraw, rmScreen_TownStatusBar, rmScreen_TmilitarDirty,
     rmScreen_TmilitarEnter, rmScreen_TmilitarInput, rmScreen_TmilitarSetup},
    {rmScreen_MapKeys, rmScreen_TtradeLayout, rmScreen_TtradeDraw, rmScreen_TownStatusBar, rmScreen_TtradeDirty,
     rmScreen_TtradeEnter, rmScreen_TtradeInput, rmScreen_TtradeSetup},
    {rmScreen_NoKeys, rmScreen_CommonLayout, rmScreen_TnewsDraw, rmScreen_TownStatusBar, rmScreen_CommonDirty,
     rmScreen_TnewsEnter, rmScreen_TnewsInput, rmScreen_NoSetup},
    // The test screen keeps its row; nothing selects it.
    {rmScreen_EmptySlot, rmScreen_EmptySlot, rmScreen_EmptySlot, rmScreen_ClanStatusBar, rmScreen_EmptySlot,
     rmScreen_EmptySlot, rmScreen_EmptySlot, rmScreen_NoSetup},
};
