// battle_state.cpp -- state 8: a battle on this machine.  Twenty ticks a
// second whatever the frame rate, frames in between, and the way back to
// the state that asked for the battle.
#include "battle/battle_state.h"

#include <cstdint>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_object.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_map.h"
#include "ai/world/ai_world.h"
#include "battle/ai_results.h"
#include "battle/ai_setup.h"
#include "battle/battle_camera.h"
#include "battle/battle_commands.h"
#include "battle/battle_description.h"
#include "battle/battle_fx.h"
#include "battle/battle_handover.h"
#include "battle/battle_music.h"
#include "battle/battle_play.h"
#include "battle/battle_ui_frame.h"
#include "battle/test_battles.h"
#include "battle/world_clock.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/anim_set.h"
#include "engine3d/camera.h"
#include "engine3d/core3d.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/lighting.h"
#include "engine3d/model.h"
#include "engine3d/overlay.h"
#include "engine3d/palette.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_lod.h"
#include "engine3d/tex_load.h"
#include "engine3d/tex_idlist.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "kernel/random.h"
#include "kernel/trace.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/media/movie.h"
#include "platform/sound/battle_sound.h"

namespace {

constexpr uint32_t kMaxTickRun = 50;
// Nothing is drawn in the state's first 100 ms; a frame glides over at most
// a second.
constexpr int32_t kRenderDelay = 100;
constexpr uint32_t kMaxRenderStep = 1000;

int32_t gReturnState;
// The startup got past the test battles' menu.
bool gStarted;
uint32_t gTickRun;
uint32_t gLastRenderTime;

void Init3DStep(int ok) {
    if (!ok) core3d_FatalExit("main: Init3D failed");
}

// Left Ctrl and X: with Space the human wins, without it the battle is
// abandoned at once.  A result already set stays.
void AbortKeys() {
    if (!key_Held(keyState, KEY_LCONTROL) || !key_Held(keyState, KEY_X)) return;
    if (key_Held(keyState, KEY_SPACE)) {
        CAIPlayer* human = ai_HumanPlayer();
        if (human && human->outcome == AI_OUTCOME_UNDECIDED) CAIPlayer::SetOutcome(human, AI_OUTCOME_WON);
    } else {
        ai_SetGameResult(-2, 0);
    }
}

}  // namespace

bool battle_TickDue() { return gKernel->TimeInState() >= 0 && uint32_t(gKernel->TimeInState()) >= ai_kernel.timeMs; }

int32_t battle_ReturnState() { return gReturnState; }
uint32_t battle_TickRun() { return gTickRun; }
uint32_t battle_LastRenderTime() { return gLastRenderTime; }

int32_t battle_OutcomeMovie(int32_t drama, int32_t status) {
    const bool won = status == AI_OUTCOME_WON;
    switch (drama) {
    case 1: return won ? 9 : 3;
    case 2: return won ? 1 : 0;
    case 4: return won ? 2 : 0;
    default: return 0;
    }
}

void battle_InitSoundAndCommands() {
    battleUi_ClearSmoothedBar();
    bsnd_LoadBattleBank();
    cmd_ResetRing();
}

void battle_FreeSounds() { bsnd_Shutdown(); }

void battle_Start3D() {
    r3d_LoadPalettes();
    tex_ResetCache();

    tex_LoadIdList("objects\\mapid.txt");
    Init3DStep(core3d_FpuSetup());
    Init3DStep(r3d_Init());
    Init3DStep(r3d_InitScreenPoints());
    Init3DStep(model_AllocTexturePools());
    Init3DStep(terrain_Init());
    Init3DStep(terrain_LoadTimeOfDayPalettes());
    Init3DStep(model_InitLists());
    Init3DStep(anim_AllocPool());
    if (!SetDisplayMode()) core3d_FatalExit("main: SetDisplayMode failed");
}

void battle_Startup() {
    // The kernel overwrites its previous state once this startup is done.
    gReturnState = gKernel->PreviousState();
    gStarted = false;
    const int fileState = gGameFile.mFile.GetState();
    if ((fileState == CFile::STATE_UNNAMED || fileState == CFile::STATE_NAMED) && !testBattle_Run()) {
        // The window was closed at the menu: nothing was set up, so there
        // is nothing for the shutdown to take down.
        gKernel->SetState(STATE_QUIT);
        return;
    }
    gStarted = true;
    gameFile_Close();
    battle_StartWorld();
}

void battle_StartWorld() {
    gSound.Init();
    battle_InitSoundAndCommands();
    battle_Start3D();

    aiPolicy_CreateFile(kPolicyBattleSeed);
    aiSetup_ReadGameFile("Dummy");

    anim_LoadTimings();
    timedEvent_InitPool();
    battleFx_InstallEventCalls();
    battle_InstallCameraSubject();
    camera_ResetForBattle();
    camera_StartDisplayed();

    gInput.SetMouseLimits(int32_t(gBattle_viewport.width), 0, int32_t(gBattle_viewport.height), 0);

    // The interface's set-up loads the sprite pages, once.
    battleUi_Init();
    gLastRenderTime = 0;
    gTickRun = 0;
    core3d_ClockReset();
}

void battle_FrameStep() {
    bool framed = false;
    if (battle_TickDue() && gTickRun < kMaxTickRun) {
        battle_Tick();
        ++gTickRun;
        // Ticks behind the clock are caught up without waiting for frames.
        hostPace_SkipNextWait();
    } else {
        battle_RecentreMouse();
        battle_RenderFrame();
        core3d_ClockTick();
        gTickRun = 0;
        framed = true;
    }
    AbortKeys();
    if (ai_GetGameResult() != 0) gKernel->SetState(battle_EndState(gReturnState));
    if (framed) battlePlay_FrameEnded();
}

void battle_Tick() {
    // Every tick starts the AI's generator from the game generator, which
    // keeps the machines of a networked battle in step.
    aiMath_SeedRandom(float(int32_t(rand_Float(gBattleRandom, 65536.0f))));
    worldClock_Advance();
    ai_Tick();
    aiMap_Tick();
    aiWorld_Census();
    battle_MusicTick();
    const int32_t minutes = worldClock_TimeOfDayStep();
    if (minutes != 0) terrain_AdvanceTimeOfDay(float(minutes));
}

void battle_RenderFrame() {
    const int32_t inState = gKernel->TimeInState();
    if (inState < kRenderDelay) return;
    const uint32_t t = uint32_t(inState - kRenderDelay);
    if (t > gLastRenderTime + kMaxRenderStep) gLastRenderTime = t - kMaxRenderStep;

    motion_Update(t);
    ai3D_FitCharacterToFloor(camera_FollowedCharacter());
    camera_Tick();
    float g = float(t - gLastRenderTime) * 0.004f;
    if (g > 1.0f) g = 1.0f;
    camera_Glide(g);

    r3d_RenderScene(&gBattle_viewport, &gCamera.display, 0);
    timedEvent_RunDue(t);
    battleUi_Frame(gLodGrid);
    r3d_PreEndFrame();
    r3d_EndFrame();
    gLastRenderTime = t;
}

void battle_RenderStill() {
    r3d_RenderScene(&gBattle_viewport, &gCamera.display, 0);
    battleUi_Frame(gLodGrid);
    r3d_PreEndFrame();
    r3d_EndFrame();
}

void battle_RecentreMouse() {
    gInput.ReadMouseRelative();
    gInput.SetCursorPosition(mouseState.x, mouseState.y);
    gInput.HideCursor();
}

void battle_Stop3D() {
    camera_Shutdown();
    model_FreeLists();
    // The battle's textures go with it: the sprite pages, the models' and
    // the ground's, while the surface that holds them is still open; the
    // names the loader kept for them go too.
    tex_ResetLoaded();
    if (gGl.SurfaceOpen()) r3d_FreeTextures();
    terrain_ShutdownLighting();
    terrain_Free();
    model_FreeTexturePools();
    r3d_FreeScreenPoints();
    r3d_Shutdown();
    if (!core3d_FpuRestore()) core3d_FatalExit("main: Uninit3D failed");
}

void battle_Shutdown() {
    if (!gStarted) return;
    gStarted = false;
    const int32_t drama = ai_GetDrama();
    const CAIPlayer* human = ai_HumanPlayer();
    const int32_t status = human ? human->outcome : AI_OUTCOME_UNDECIDED;

    battle_StopWorld();

    const int32_t movie = battle_OutcomeMovie(drama, status);
    if (movie) gVidlocks.QueueMovie(movie);
}

void battle_StopWorld() {
    battle_Stop3D();

    aiSetup_WriteResults();

    motion_FreeAll();
    timedEvent_FreeAll();
    battle_FreeSounds();
    gSound.Shutdown();
}
