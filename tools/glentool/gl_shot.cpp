/*
 * Saves what a headless battle last put on its GL surface. Pixels come from the host's capture and
 * go out as a PNG, while the overlay list goes out as text through plain stdio. A frame has to end
 * with capture switched on before there is a picture to write, so callers can ask for one first.
 */
#include "tools/glentool/gl_shot.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine3d/overlay.h"
#include "platform/host/gl_surface.h"
#include "png/png_rgba.h"

bool glentool_HaveGlCapture() {
    int width = 0, height = 0;
    const std::vector<uint8_t>& rgb = hostGl_Captured(&width, &height);
    // The size test also covers a buffer shorter than width x height x 3, so the copy in
    // glentool_WriteGlCapture stays inside it.
    return width > 0 && height > 0 && rgb.size() >= size_t(width) * size_t(height) * 3;
}

bool glentool_WriteGlCapture(const char* file) {
    int width = 0, height = 0;
    const std::vector<uint8_t>& rgb = hostGl_Captured(&width, &height);
    if (!glentool_HaveGlCapture()) return false;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
        rgba[i * 4] = rgb[i * 3];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        // The capture has three bytes a pixel and the PNG writer takes four, so alpha is filled in
        // as opaque.
        rgba[i * 4 + 3] = 255;
    }
    return png_WriteRgba(file, rgba.data(), width, width, height);
}

bool glentool_WriteOverlayList(const char* file) {
    const std::string text = r3d_OverlaySnapshotText();
    FILE* f = fopen(file, "wb");
    bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after
    // fwrite succeeded.
    if (f && fclose(f) != 0) ok = false;
    return ok;
}
