// sdl_window_real.cpp -- the window's size as the window system has it,
// which after a full-screen request SDL may not know (fullscreen_check.h).
// Kept out of the unity groups: the X11 headers define macros (None,
// Status, Bool) that would reach the sources compiled after it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "platform/host/backend.h"

bool hostSdl_RealWindowSize(SDL_Window* window, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
#else
    (void)window, (void)width, (void)height;
    return false;
#endif
}
