// kernel_states.h -- the game states the kernel loop knows and the table of
// operations that drives them.
//
// The kernel owns no game state itself: the program hands it a table of each
// state's startup, per-pass and shutdown calls (and of the platform's movie
// queue and boot step), and tests hand it scripted ones.
#pragma once

enum KernelState {
    STATE_NONE = 0,       // a passing previous state (a new campaign from the front end)
    STATE_QUIT = 1,
    STATE_FAILED = 2,     // requested by a startup that could not set itself up
    STATE_INTRO = 3,
    STATE_FRONTEND = 4,
    STATE_FRONTEND_RESULTS = 5,
    STATE_STRATEGIC = 6,
    STATE_BATTLE = 8,
    STATE_NETBATTLE = 10,
    STATE_LOAD_GAME = 12,
    STATE_NEW_CAMPAIGN_2 = 13,
};

struct KernelStateOps {
    void (*startup)() = nullptr;
    void (*update)() = nullptr;
    void (*shutdown)() = nullptr;
};

struct KernelProgram {
    KernelStateOps intro;      // 3
    KernelStateOps frontEnd;   // 4 and 5
    KernelStateOps strategic;  // 6, 12 and 13
    KernelStateOps battle;     // 8
    KernelStateOps netBattle;  // 10
    // Once before the first state and once after the last; may be null.
    void (*boot)() = nullptr;
    void (*exit)() = nullptr;
    // The queued movie (outcome movies) played at the start of an iteration;
    // null while there is no movie queue.
    int (*movieQueued)() = nullptr;
    int (*movieQueuedOpen)() = nullptr;
    int (*movieQueuedFrame)() = nullptr;
    void (*movieQueuedClose)() = nullptr;
};
