// gl_surface.h -- the OpenGL surface the battle draws on: a context and one
// off-screen target of a fixed size (8 bits of red, green and blue, no alpha,
// a 16-bit depth buffer) that every frame is drawn into.
//
// Two back ends, chosen by the host's kind: on SDL the context lives on the
// program's one window and each swap copies the target to the window, scaled
// with its 4:3 shape kept, paced by vsync or the 60 Hz cap; headless, an EGL
// context without any surface (Mesa's surfaceless platform, no X) draws into
// the same kind of target and the swap only finishes the frame.  The window
// must hold no 2D presentation while the surface is open: the display object
// releases it first and makes it anew after the close.
#pragma once

#include <cstdint>
#include <vector>

struct HostGlBits {
    int red, green, blue, alpha, depth;
};

// Makes the context current and the target of width x height bound for
// drawing.  False, with hostGl_LastError saying why, when it cannot be had.
bool hostGl_Open(int width, int height);
// Gives back target and context; safe to call when nothing is open.
void hostGl_Close();
bool hostGl_IsOpen();
const char* hostGl_LastError();

// The bits of the drawing target as GL reports them.
HostGlBits hostGl_TargetBits();
// An entry point of the current GL, or null.
void* hostGl_ProcAddress(const char* name);

// Ends a frame: keeps the capture when asked, shows the target in the window
// (SDL), and waits for the frame's turn.  The target keeps its contents:
// clearing it is the caller's next step.
void hostGl_Swap();

// While on, each swap keeps the target's pixels as RGB bytes, rows top first.
void hostGl_SetCapture(bool on);
const std::vector<uint8_t>& hostGl_Captured(int* width, int* height);
// While on (SDL only), each swap also keeps what it drew into the window,
// read back before the window's buffers are exchanged.
void hostGl_SetCaptureWindow(bool on);
const std::vector<uint8_t>& hostGl_CapturedWindow(int* width, int* height);
