// gl_shot.h -- pictures of the battle's GL surface for the headless
// commands: the capture its last swap kept.
#pragma once

// Whether a swap has kept a capture (the surface was opened with capture
// on and a frame has ended since).
bool glentool_HaveGlCapture();
// Writes that capture (640 x 480 in a battle) as a PNG; false when there is
// none or the file cannot be written.
bool glentool_WriteGlCapture(const char* file);
// Writes the battle's last overlay list (r3d_OverlaySnapshotText); false
// when the file cannot be written.
bool glentool_WriteOverlayList(const char* file);
