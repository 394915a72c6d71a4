// battle_camera.h -- hands the battle camera the query for the soldier it
// follows from the start.
#pragma once

void battle_InstallCameraSubject();
