// battle_state.h -- the battle's game states: 8 (a battle on this machine)
// and 10 (a networked battle), and the tick and frame both of them run.
#pragma once

#include <cstdint>

// State 8.  The startup takes the handed-over game file "Dummy" (or offers
// the built-in test battles when none was handed over; closing the window
// at their menu quits before anything is set up), starts the 3D engine and
// builds the battle world; the pass runs 20 ticks a second and renders in
// between; the shutdown tears the 3D engine down, writes "Results" and
// queues the outcome movie.
void battle_Startup();
void battle_FrameStep();
void battle_Shutdown();

// One 50 ms simulation step: the AI generator is reseeded from the game
// generator, then the world clock, the AI, the music and the lighting.
void battle_Tick();
// One rendered frame; nothing before 100 ms in the state.
void battle_RenderFrame();
// The field as it stands, with the interface, without moving the clock of
// the frames or anything on it: what a wait before the first tick shows.
void battle_RenderStill();
// The mouse for the frame: moved within the screen, the cursor hidden.
void battle_RecentreMouse();
// The battle sample bank and the command ring, shared with state 10.
void battle_InitSoundAndCommands();
void battle_FreeSounds();

// The 3D engine's start for a battle (palettes, the soldier texture cache,
// renderer, texture pools, terrain, lighting, model lists, animation pool,
// display mode) and its teardown; a failing step ends the program.  Also
// for the tools and benchmarks that run a battle without frames.
void battle_Start3D();
void battle_Stop3D();
// From "Dummy" to the first frame, as states 8 and 10 both start: the sound
// and commands, the 3D engine, the policy file, the battle world, the timings,
// the timed events, the camera, the mouse, the interface and the clock.
void battle_StartWorld();
// The end both states share: the 3D teardown, "Results", the motion queue,
// the timed events and the sounds.
void battle_StopWorld();
// The kernel's time in state has reached the AI's next tick.
bool battle_TickDue();

// The kernel state a battle goes back to when it ends: 6 for a battle from
// the strategic game, else the front end's results state 5.
int32_t battle_ReturnState();
// Ticks run in consecutive passes since the last rendered frame (at most 50),
// and the render time of the last frame, for the tests.
uint32_t battle_TickRun();
uint32_t battle_LastRenderTime();
// The outcome movie code of a drama and the local human's status; 0 none.
int32_t battle_OutcomeMovie(int32_t drama, int32_t status);

// State 10: the battle of a network session, run in lock-step with the
// session's other machines (battle_net.h).  The startup needs the session
// formed and "Dummy" handed over; it waits for every machine's handshake.
void battle_NetStartup();
void battle_NetFrameStep();
void battle_NetShutdown();
// "-nethash FILE": a line a tick with the world's hash.
void battleNet_SetHashLogPath(const char* path);
