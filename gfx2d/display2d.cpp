// display2d.cpp -- the back image of the 2D screens and its presentation.
#include "gfx2d/display2d.h"

#include <cstring>
#include <vector>

#include "platform/host/host.h"

// Holds a 16-bit image in memory and the globals through which other code finds it. Setting a mode
// sizes and zeroes the image, locking publishes its address and pitch, and presenting hands it to
// the host. The pixel form must be settled before the mode is set, because the masks are chosen
// then, while presenting reads the form afresh.
uint8_t gPixelFormat = 2;
ScreenMode gScreenMode = {};
LockDesc gLockDesc = {};
uint8_t* gLockedPixels = nullptr;
ScreenRect gClientScreenRect = {};

namespace {

std::vector<uint16_t> sBackImage;

}  // namespace

bool display2d_Is555() { return gPixelFormat == 0; }

void display2d_SetMode(int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    sBackImage.assign(size_t(width) * size_t(height), 0);
    gScreenMode = {};
    gScreenMode.width = uint32_t(width);
    gScreenMode.height = uint32_t(height);
    gScreenMode.bitsPerPixel = 16;
    if (display2d_Is555()) {
        gScreenMode.redMask = 0x7C00;
        gScreenMode.greenMask = 0x03E0;
    } else {
        gScreenMode.redMask = 0xF800;
        gScreenMode.greenMask = 0x07E0;
    }
    gScreenMode.blueMask = 0x001F;
    gClientScreenRect = {0, 0, width, height};
    // The assign above may have moved the pixels, so the old lock is dropped and
    // display2d_LockBack must be called again before drawing.
    gLockDesc = {};
    gLockedPixels = nullptr;
}

void display2d_LockBack() {
    gLockDesc.surface = reinterpret_cast<uint8_t*>(sBackImage.data());
    // The rows lie without gaps at two bytes a pixel, so a width of 800 gives a pitch of 1600.
    gLockDesc.pitch = int32_t(gScreenMode.width) * 2;
    gLockDesc.width = int32_t(gScreenMode.width);
    gLockDesc.height = int32_t(gScreenMode.height);
    gLockedPixels = gLockDesc.surface;
}

// Nothing to give back for an image in memory; the pointer stays as the
// last locked one, as the drawing code expects.
void display2d_UnlockBack() {}

void display2d_PresentBack() {
    // The image is empty before the first mode, after a reset, or when either side of the mode is
    // 0.
    if (sBackImage.empty()) return;
    host_Present16(sBackImage.data(), int(gScreenMode.width), int(gScreenMode.width),
                   int(gScreenMode.height), display2d_Is555());
}

void display2d_Reset() {
    sBackImage.clear();
    // Clearing alone would keep the vector's capacity; this asks for the memory to be given back.
    // gPixelFormat keeps its value through a reset.
    sBackImage.shrink_to_fit();
    gScreenMode = {};
    gLockDesc = {};
    gLockedPixels = nullptr;
    gClientScreenRect = {};
}
