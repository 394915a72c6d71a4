// kernel_loop.cpp -- the game-state loop: startup, passes and shutdown of
// each state, the pause and quit keys, the clocks and the heap change at
// every transition.
#include <cstdio>

#include "kernel/file.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"

namespace {

struct StateTexts {
    const char* startup;
    const char* success;
    const char* failure;
    const char* shutdown;
};

// The texts stand as the trace log has always shown them.
const StateTexts kIntroTexts = {"Kernel: Intro startup", "Kernel: Intro startup - success",
                                "Kernel: intro startup - FAILED", "Kernel: intro shutdown"};
const StateTexts kFrontEndTexts = {"Kernel: Front end startup",
                                   "Kernel: Front end startup - success",
                                   "Kernel: Front end startup - FAILED",
                                   "Kernel: Front end shutdown"};
const StateTexts kStrategicTexts = {"Kernel: Resource management startup",
                                    "Kernel: Resource management startup - success",
                                    "Kernel: Resource management startup - FAILED",
                                    "Kernel: Resource management shutdown"};
const StateTexts kBattleTexts = {"Kernel: 3D interlude startup",
                                 "Kernel: 3D interlude startup - success",
                                 "Kernel: 3D interlude startup - FAILED",
                                 "Kernel: 3D interlude shutdown"};
const StateTexts kNetBattleTexts = {"Kernel: 3D network game startup",
                                    "Kernel: 3D network game - success",
                                    "Kernel: 3D network game startup - FAILED",
                                    "Kernel: 3D network game  shutdown"};

const StateTexts* TextsOf(int state) {
    switch (state) {
    case STATE_INTRO: return &kIntroTexts;
    case STATE_FRONTEND:
    case STATE_FRONTEND_RESULTS: return &kFrontEndTexts;
    case STATE_STRATEGIC:
    case STATE_LOAD_GAME:
    case STATE_NEW_CAMPAIGN_2: return &kStrategicTexts;
    case STATE_BATTLE: return &kBattleTexts;
    case STATE_NETBATTLE: return &kNetBattleTexts;
    default: return nullptr;
    }
}

const KernelStateOps* OpsOf(const KernelProgram& program, int state) {
    switch (state) {
    case STATE_INTRO: return &program.intro;
    case STATE_FRONTEND:
    case STATE_FRONTEND_RESULTS: return &program.frontEnd;
    case STATE_STRATEGIC:
    case STATE_LOAD_GAME:
    case STATE_NEW_CAMPAIGN_2: return &program.strategic;
    case STATE_BATTLE: return &program.battle;
    case STATE_NETBATTLE: return &program.netBattle;
    default: return nullptr;
    }
}

// A startup succeeds when it leaves the state it was started for (the front
// end may turn 5 into 4; the strategic startup turns 12 and 13 into 6).
bool StartupSucceeded(int started, int now) {
    switch (started) {
    case STATE_FRONTEND:
    case STATE_FRONTEND_RESULTS: return now == STATE_FRONTEND || now == STATE_FRONTEND_RESULTS;
    case STATE_LOAD_GAME:
    case STATE_NEW_CAMPAIGN_2: return now == STATE_STRATEGIC;
    default: return now == started;
    }
}

bool Held(int code) { return key_Held(keyState, code); }

void Call(void (*fn)()) {
    if (fn) fn();
}

}  // namespace

void CKernel::ResetStates() {
    mDrivenState = STATE_NONE;
    mRequestedState = STATE_INTRO;
    mPreviousState = STATE_NONE;
    mPaused = 0;
    mPauseAllowed = 0;
    mFrameTick = host_TickCount();
    mRunningTime = 0;
    mRunningStartTick = 0;
    mTimeInState = 0;
    mStateStartTick = 0;
    mLastPassLength = 0;
    mHeapFile[0] = '\0';
    mFirstPass = 0;
    mSysRqHeld = false;
    mLiveState = STATE_NONE;
}

void CKernel::SetState(int state) {
    mPreviousState = mRequestedState;
    mRequestedState = state;
}

void CKernel::EnterState(int state) {
    SetState(state);
    mDrivenState = state;
}

void CKernel::AllowPause(int flag) {
    mPauseAllowed = flag;
    if (!flag) mPaused = 0;
}

void CKernel::UpdateTimes() {
    uint32_t now = host_TickCount();
    mLastPassLength = int32_t(now - mFrameTick);
    mTimeInState = int32_t(now - mStateStartTick);
    mFrameTick = now;
    mRunningTime = int32_t(now - mRunningStartTick);
}

uint32_t CKernel::SinceFrame() const { return host_TickCount() - mFrameTick; }

void CKernel::ReadKeys() { gInput.ReadKeyboard(keyState); }

void CKernel::Run(const KernelProgram& program) {
    Call(program.boot);
    do {
        // A queued movie (an outcome movie) plays to its end; Escape skips it.
        if (program.movieQueued && program.movieQueued()) {
            if (program.movieQueuedOpen && program.movieQueuedOpen()) {
                bool quit = false;
                do {
                    host_BeginPass();
                    // Events first, as a state's pass takes them: the
                    // window's close is heard during the movie, and a
                    // headless run's scripted clock reaches its end.
                    quit = win_PumpMessages() != 0;
                    ReadKeys();
                } while (!quit && program.movieQueuedFrame && program.movieQueuedFrame() &&
                         !Held(KEY_ESCAPE) && !host_QuitRequested());
                if (quit) SetState(STATE_QUIT);
            }
            Call(program.movieQueuedClose);
        }
        // Left Ctrl with X holds the program here; events are pumped so that
        // releasing the keys or closing the window is seen.
        while (Held(KEY_LCONTROL) && Held(KEY_X)) {
            host_BeginPass();
            ReadKeys();
            if (win_PumpMessages()) {
                SetState(STATE_QUIT);
                break;
            }
        }
        int state = mRequestedState;
        const KernelStateOps* ops = OpsOf(program, state);
        if (ops) RunState(state, *ops);
        else if (state != STATE_QUIT) LeaveUnknownState();
        if (Held(KEY_ESCAPE) && Held(KEY_BACK)) SetState(STATE_QUIT);
        ChangeHeap();
    } while (mRequestedState != STATE_QUIT);
    // A movie queued as the program quit (a battle left by closing the
    // window) is not shown, nor left for the next run in this process.
    if (program.movieQueued && program.movieQueued()) Call(program.movieQueuedClose);

    Call(program.exit);
    CFile swap;
    swap.SetWarnOnly(1);
    for (unsigned n = 0; n <= 9; ++n) {
        char name[32];
        snprintf(name, sizeof name, "Kernel%u.swp", n);
        if (swap.Name(name) && swap.Exists()) swap.Delete();
    }
    // The window closes itself: its procedure stops the music, gives back
    // the display and input, and posts the quit.
    win_PostMessage(WIN_CLOSE, 0);
    win_PumpMessages();
}

void CKernel::RunState(int state, const KernelStateOps& ops) {
    const StateTexts* texts = TextsOf(state);
    trace_Enter("%s", texts->startup);
    // The loop runs the states from here: none is driven from outside.
    mDrivenState = STATE_NONE;
    mLiveState = state;
    Call(ops.startup);
    if (StartupSucceeded(state, mRequestedState)) {
        trace_Leave("%s", texts->success);
        mLiveState = mRequestedState;  // 12 and 13 have become 6
        mPreviousState = mRequestedState;
        mStateStartTick = host_TickCount();
        mTimeInState = 0;
        mFirstPass = 1;
        RunPasses(state, ops);
    } else {
        trace_Leave("%s", texts->failure);
    }
    trace_Enter("%s", texts->shutdown);
    Call(ops.shutdown);
    trace_Leave("%s", texts->shutdown);
    mLiveState = STATE_NONE;
}

void CKernel::RunPasses(int state, const KernelStateOps& ops) {
    bool pausable = state != STATE_BATTLE && state != STATE_NETBATTLE;
    bool first = true;
    while (mRequestedState == mPreviousState) {
        host_BeginPass();
        // Events first, so that the active flag is this pass's.
        int quit = win_PumpMessages();
        // A networked battle runs on in a window without the focus: the
        // other machines wait on it (two windows on one desktop share one
        // focus).  Any state's first pass runs there too, so that the window
        // shows the screen the player is on (the front end after a networked
        // battle) rather than what the last state left, black after a
        // battle; the passes after it wait for the focus.
        const bool run = gAppActive || state == STATE_NETBATTLE || first;
        first = false;
        if (run) {
            ReadKeys();
            // The pause key toggles on its press, not on every pass it is held.
            bool sysRq = Held(KEY_SYSRQ);
            bool pressed = sysRq && !mSysRqHeld;
            mSysRqHeld = sysRq;
            // The battles run whatever the flag says -- also a pause carried
            // in from the strategic pass that asked for them -- and leave it
            // as it was, so the strategic game comes back as it was left.
            if (!mPaused || !pausable) {
                Call(ops.update);
                UpdateTimes();
                if (pausable && pressed && mPauseAllowed) mPaused = 1;
                mFirstPass = 0;
            } else if (pressed && mPauseAllowed) {
                // The clocks continue where they stopped.
                mPaused = 0;
                uint32_t now = host_TickCount();
                mStateStartTick = now - uint32_t(mTimeInState);
                mRunningStartTick = now - uint32_t(mRunningTime);
            }
        }
        quit |= win_PumpMessages();
        if (quit && mRequestedState != STATE_QUIT) SetState(STATE_QUIT);
    }
}

// A state the loop has no case for -- above all 2, which a failed startup
// requests -- would spin the loop for ever with the keys dead: go to the
// front end instead, or quit when the front end itself could not start.
void CKernel::LeaveUnknownState() {
    bool frontEndFailed =
        mPreviousState == STATE_FRONTEND || mPreviousState == STATE_FRONTEND_RESULTS;
    int next = frontEndFailed ? STATE_QUIT : STATE_FRONTEND;
    trace_Print("Kernel: no game state %d, going to state %d", mRequestedState, next);
    SetState(next);
}

// The heap of one state is not the next state's: it is emptied at every
// change of state, except that the strategic game's heap is kept in its
// image while the battle or the front end runs, and comes back with it.
void CKernel::ChangeHeap() {
    int to = mRequestedState, from = mPreviousState;
    bool leaving = from == STATE_STRATEGIC &&
                   (to == STATE_BATTLE || to == STATE_FRONTEND_RESULTS || to == STATE_FRONTEND);
    bool returning = to == STATE_STRATEGIC &&
                     (from == STATE_BATTLE || from == STATE_FRONTEND_RESULTS || from == STATE_FRONTEND);
    if (returning && from == STATE_FRONTEND && !mHeapFile[0]) {
        // The front end may start the strategic game without having left
        // one: then there is no image and the campaign begins afresh.
        CFile swap;
        swap.SetWarnOnly(1);
        char name[32];
        snprintf(name, sizeof name, "Kernel%u.swp", unsigned(STATE_STRATEGIC));
        returning = swap.Name(name) && swap.Exists();
    }
    if (leaving) SwapHeap(0, 1);
    else if (returning) SwapHeap(1, 0);
    else SwapHeap(1, 1);
}
