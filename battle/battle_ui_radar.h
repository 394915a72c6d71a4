// battle_ui_radar.h -- the radar's dots round the view: the AI's blip table
// when the battle has a local player, and in a battle of computer sides
// watched from outside, every soldier coloured by his side's standing with
// the side the camera follows.
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"

// Queues the radar's markers round the viewer's frame and reads its zoom
// keys (once per rendered frame, after the interface's own overlay).
void battleUi_DrawRadar(const Matrix4* viewer);
// The player whose point of view a battle without a local player's side
// is seen from: the owner of the camera's subject (or of the soldier it
// last followed), else the side of the first soldier standing; -1 when
// there is none.
int32_t battleUi_RadarWatcher();
