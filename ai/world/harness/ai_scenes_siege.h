// ai_scenes_siege.h -- the siege engines on the harness: their models and
// the buildings they go against, as the 3D objects would give them, for the
// siege scenes, the agents' tests and the benchmarks.
#pragma once

#include <cstdint>

class CAIBattleHarness;
class CAIBuilding;
class CAIVehicle;

// Model type `type` becomes a vehicle, a frame of 2 x halfLength by
// 2 x halfWidth, with `tiles` floor tiles: up to four stations on platforms
// beside its long sides (door tiles, a doorway on the outer side), then
// tiles down the middle of the frame from back to front.
void aiSiege_InstallVehicleType(int32_t type, const char* name, int32_t tiles, float halfLength = 0.5f,
                                float halfWidth = 0.3f);
// Model type `type` becomes a building of 2 x halfX by 2 x halfY and
// `height` tall; with floor, two linked tiles, the first a door tile.
void aiSiege_InstallBuildingType(int32_t type, const char* name, float halfX, float halfY, float height, bool floor);
// A vehicle of the class (by name) and model type, of that side, standing
// at (x, y) with that facing.
CAIVehicle* aiSiege_Vehicle(CAIBattleHarness& h, const char* className, int32_t type, int side, float x, float y,
                            int32_t facing);
// A building of that installed type, owned by the side, on the map.
CAIBuilding* aiSiege_Building(CAIBattleHarness& h, int32_t type, int side, float x, float y, int32_t facing);
// The map cell under the building's middle is open on all four sides.
bool aiSiege_GroundOpen(const CAIBuilding* b);
// The siege scene last built has come to its end: the target down (and a
// gate's ground open again), or the tower docked.
bool aiSiege_SceneDone();
