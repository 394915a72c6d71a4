// ai3d_services.h -- what the battle AI asks of the 3D engine: the bridge
// between AI map units and world units, the AI's view of cells and 3D
// objects, motion events, animation and timed 3D events.
//
// The calls run on the engine's bridge, object database and motion queue.
// AI unit tests pick the recording back end instead (ai3d_fake.h): then the
// object, instance, motion and timed event calls are recorded for them to
// read and answer neutrally.
#pragma once

#include <cstdint>

// The timed 3D events the AI posts.
#include "engine3d/timed_event.h"

// A frame (math3d.h) and a placed model (instance3d.h).
struct Matrix4;
struct Instance3D;

// ---- Coordinates (AI map units are cells of the 256 x 256 AI map) --------
// origin := centre - 4000 on each axis, in the set-up's units; the AI map's
// world rectangle becomes origin x 0.1 to (centre + 4000) x 0.1 on each axis.
void ai3D_SetMapCentre(float centreX, float centreZ);
// The AI map's world rectangle, inside which (strictly) the terrain takes
// its heights from the AI cells.
void ai3D_GetMapRect(float* minX, float* minZ, float* maxX, float* maxZ);
void ai3D_GetStartPosition(float* x, float* z);
int ai3D_MapSize();
float ai3D_AIToWorldX(float a);
float ai3D_AIToWorldZ(float a);
void ai3D_AIToWorldXZ(float ax, float ay, float* worldX, float* worldZ);
float ai3D_AIToWorldHeight(float a);
int32_t ai3D_AIToWorldHeading(int32_t angle);
int32_t ai3D_WorldToAIHeading(int32_t angle);
float ai3D_WorldToAIX(float w);
float ai3D_WorldToAIZ(float w);
void ai3D_WorldToAIXZ(float wx, float wz, float* aiX, float* aiZ);
float ai3D_WorldToAIHeight(float w);
// The world rectangle from two AI corners, through the conversions.
void ai3D_SetMapBounds(float x0, float z0, float x1, float z1);
// The two start-position words the battle set-up stores for the camera.
void ai3D_SetStartPosition(float x, float z);

// ---- The ground ------------------------------------------------------------
// The world height at a world point: the battle terrain installs its height
// query once its map is loaded and removes it (null) when it is freed.
using Ai3dGround = float (*)(float worldX, float worldZ);
void ai3D_SetGround(Ai3dGround ground);
// 1 while a ground is installed.
int ai3D_HasGround();
// The installed ground's height; 0 without one.
float ai3D_GetGroundHeight(float worldX, float worldZ);
// The water level: ground strictly below it is water.
constexpr float kAi3dWaterLevel = 1.9995f;
// Samples the installed ground at every AI cell's world point (cell x, z to
// ai3D_AIToWorldX/Z), row by row: each cell gets that height, and the water
// mark when it lies strictly below the water level.
void ai3D_SampleGround();

// ---- AI map cells ---------------------------------------------------------
// The AI runtime hands its grid over: the address of its own pointer to the
// 256 x 256 cells (read at every call, so a grid that moves is followed),
// the size of a cell and where in it the 16.16 height (int32) and the flags
// word (uint32) lie.  Null takes it back; without a grid the cell calls are
// only recorded (ai3d_fake.h) and answer 0.
struct Ai3dCellGrid {
    void* const* cells;
    uint32_t cellSize;
    uint32_t heightOffset;
    uint32_t flagsOffset;
};
void ai3D_SetCellGrid(const Ai3dCellGrid* grid);
// Cell calls name cells 0-255 on each axis; others are ignored (0 answered).
void ai3D_MarkWater(int x, int y);
// Stores trunc(world height x 0.32 x 65536).
void ai3D_SetCellHeight(int x, int y, float worldHeight);
float ai3D_GetCellHeight(int x, int y);
// Whoever writes heights into the handed-over cells directly (the site's
// levelling, the grid's build and end) says so here: the ground queries keep
// what they read from the cells until told.  The calls above that change
// the cells or where they lie say it themselves.
void ai3D_NotifyCellHeights();
// Changes whenever the cells' heights, the grid or the AI rectangle may have
// changed: what read the cells at one value holds while it stands.
uint32_t ai3D_CellHeightsEpoch();
// The cell under a world point (its index clamped to the grid, so a point
// that rounds onto the far edge reads the last cell): its height in world
// units, no interpolation, and its flags AND 0x1000 and AND 0x2000.
void ai3D_GetGroundInfo(float worldX, float worldZ, float* height, int* flag1, int* flag2);
void ai3D_NotifyCellVisibility(int x, int y, int seen);

// ---- 3D objects of AI objects ---------------------------------------------
Matrix4* ai3D_GetCharacterFrame(int n);
Instance3D* ai3D_GetCharacterInstance(int n);
// True for the instance of a character or vehicle (the bridge's own records).
bool ai3D_IsCharacterInstance(const Instance3D* instance);
Matrix4* ai3D_GetVehicleFrame(int n);
Instance3D* ai3D_GetVehicleInstance(int n);
// handle = index | group << 16
Matrix4* ai3D_GetBuildingFrame(int handle);
Instance3D* ai3D_GetBuildingInstance(int handle);

// The 3D side of the battle set-up's objects.  Positions are world units,
// headings world headings; the AI object is its offset from the AI heap's
// base and health its health as the AI holds it.
// The next building of the group (0-4; at most 100 each), with the model
// of its state at progress (-1 begun to 0 complete, then 0 to 1
// destroyed); answers its handle.
int ai3D_AddBuilding(uint32_t aiObject, float health, int group, int record, float progress, float x,
                     float z, int32_t heading);
// Loads the character object by name; answers the character number.
int ai3D_AddCharacter(uint32_t aiObject, float health, const char* name, float x, float z, int32_t heading);
// For a vehicle object already loaded; answers its number (shared with the
// characters, which are all made first).
int ai3D_AddVehicle(uint32_t aiObject, float health, int record, float x, float z, int32_t heading);
void ai3D_SetBuildingPosition(int handle, float x, float z);
// Each group's centre and its radius to the nearest building.
void ai3D_UpdateBuildingGroups();
// type 0 scenery, 1 characters, 2 buildings, 3 vehicles; kind 0
// construction, 1 default, 2 destruction.
void ai3D_SetInstance(int type, int handle, int record, int kind, int index);
void ai3D_SetInstanceProgress(int type, int handle, int record, float progress);
void ai3D_GetInstance(int type, int handle, int* record, int* kind, int* index);
void ai3D_StepToConstruct(int type, int handle);
void ai3D_StepToDestruct(int type, int handle);

// ---- Floors, radar and fire lights (per rendered frame) -------------------
// Buildings to their AI heights; characters on floor tiles onto their
// floors; vehicles tilted to the ground under their corners.
void ai3D_UpdateFloors();
// The followed character onto its floor before the camera reads it; a
// number without a character on a tile is ignored.
void ai3D_FitCharacterToFloor(int character);
// Queues the radar's markers round the viewer's frame and zooms it on the
// "-" and "=" keys.
void ai3D_DrawRadar(const Matrix4* viewer);
// Where a tracked frame's marker lies in the radar's 128 x 128 overlay
// square round the viewer; 0 outside its circle of radius 62.
int ai3D_RadarPoint(const Matrix4* viewer, const Matrix4* tracked, float* x, float* y);
// Scale of the radar, 3 at every battle set-up, kept within 2^-10 .. 2^10.
float ai3D_RadarScale();
void ai3D_SetRadarScale(float scale);
// Flares, fades and applies every fire light; the level count is the
// terrain's (night only).
void ai3D_UpdateFireLights(int levelCount);

// ---- 3D objects of model types --------------------------------------------
// The object database (objdb.h) answers these in AI units, relative to the
// object's own origin: AI x is world z, AI y is minus world x, the height is
// world y, each times 0.32.
// type 0 scenery, 1 characters, 2 buildings, 3 vehicles; returns the object
// (record) number.  variant: the default state's model id, -1 for any.
int objDb_LoadObject(int type, const char* name, int variant);
// The footprint points (x, y) of the default model's shell: writes at most
// capacity pairs and answers how many there are.
int ai3D_GetObjectExternalNodes(int object, float* buffer, int capacity);
// The floor quadrilaterals of the inside, four corners of (x, height, y)
// each: writes at most capacity floats and answers how many there are
// (12 a tile).
int ai3D_GetObjectInternalNodes(int object, float* buffer, int capacity);
// Below heightCut (AI units above the lowest vertex) for x and y; the
// height range always over the whole shell.  A cut of -1 counts no vertex
// for x and y: only the heights then say anything.
void ai3D_GetObjectBounds(int object, float heightCut, float* minX, float* maxX, float* minY,
                          float* maxY, float* minHeight, float* maxHeight);
// To width along AI x and depth along AI y (world lengths), the height in
// proportion; then the AI aligns it.
void ai3D_ScaleObject(int object, float width, float depth);
// Modes per axis of the 3D object (x, height, z), as the database aligns:
// 0 minimum, 1 centre, 2 maximum to the origin.
void ai3D_AlignObject(int object, int alignX, int alignY, int alignZ);

// ---- Motion and animation -------------------------------------------------
// One timed action of a character or vehicle.  The caller fills the start
// and the end; queueing keeps the start and turns each end into the step
// (end - start), and the heading's end into the change, as the renderer
// interpolates them.
struct MotionEvent {
    // Bits 0-7 the action, 8-15 the animation set, 24-31 the flags below.
    uint32_t action;
    float startX, endX;              // world units; endX the step once queued
    float startHeight, endHeight;    // ground heights, filled by queueing
    float startZ, endZ;              // world units; endZ the step once queued
    int32_t startHeading, endHeading;  // world headings; endHeading the change once queued
    uint32_t startTick, endTick;     // AI ticks (AI milliseconds once queued)
    float pathLength;                // length of the (x, height, z) step; 0 for a jump
    MotionEvent* next;               // the character's motion queue
};
// Flags of the action word.
constexpr uint32_t kMotionThreeGaits = 0x08u << 24;
constexpr uint32_t kMotionJump = 0x10u << 24;         // placed at the end at once
constexpr uint32_t kMotionKeepAnimating = 0x20u << 24;
constexpr uint32_t kMotionSpeedMatched = 0x40u << 24;
MotionEvent* motion_AllocEvent();
// Queues the event for 3D character n (the steps, ground heights and path
// length filled in); returns the end tick (an AI tick) at which the AI
// reschedules the actor.
uint32_t motion_Queue(int character, MotionEvent* event);
// What queueing does to the event's ends: the ground heights under both, then
// (but for a jump, which starts at its end) the ends become steps from the
// start, with the path's length; the heading change wraps into -2048..2048.
void motion_EndsToSteps(MotionEvent* event, float (*ground)(float worldX, float worldZ));
// Back to the pool.
void motion_FreeEvent(MotionEvent* event);
// Once per rendered frame, with the render time in ms: retires ended
// events and places every character and vehicle on its current one.
void motion_Update(uint32_t renderTime);
// Every queued event back to the pool; then, for FreeAll, the pool goes
// (the battle's end).
void motion_FreeQueued();
void motion_FreeAll();
// Starts an action's animation at once, emptying the character's queue.
void anim_Start(int character, uint32_t action);
// At battle start: the timing table (from its file, or built and written),
// a fresh pool, the update clock at 0.
void anim_LoadTimings();
