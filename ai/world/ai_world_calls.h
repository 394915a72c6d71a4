// ai_world_calls.h -- hands the 3D engine the table of calls through which
// it reads the AI's world (timed_event.h).
#pragma once

// Installed with every battle's model reset.
void aiWorld_InstallWorldCalls();
