// gl_scene.h -- helpers of the tests that draw through real GL: quads in
// the renderer's screen-space convention and the captured frame's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "platform/host/gl_surface.h"
#include "png/png_rgba.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// An axis-aligned quad of pixels [x0, x1) x [y0, y1) at depth w, running
// counter-clockwise as seen on the screen, in its own batch.  With a
// texture bound, (0, 0) is its top-left texel corner.
inline void glScene_Quad(float x0, float y0, float x1, float y1, float w, float r, float g,
                         float b) {
    const float q = 1.0f / w;
    gGl.Color3f(r, g, b);
    gGl.Begin(GL_TRIANGLES);
    r3d_Vertex(x0, y0, q, 0, 0);
    r3d_Vertex(x0, y1, q, 0, 1);
    r3d_Vertex(x1, y1, q, 1, 1);
    r3d_Vertex(x0, y0, q, 0, 0);
    r3d_Vertex(x1, y1, q, 1, 1);
    r3d_Vertex(x1, y0, q, 1, 0);
    gGl.End();
}

// The same with w sent as it stands (no 1 / q round trip), untextured.
inline void glScene_QuadAtW(float x0, float y0, float x1, float y1, float w, float r, float g,
                            float b) {
    gGl.Color3f(r, g, b);
    gGl.Begin(GL_TRIANGLES);
    gGl.Vertex3f(x0, y0, w);
    gGl.Vertex3f(x0, y1, w);
    gGl.Vertex3f(x1, y1, w);
    gGl.Vertex3f(x0, y0, w);
    gGl.Vertex3f(x1, y1, w);
    gGl.Vertex3f(x1, y0, w);
    gGl.End();
}

// A pixel of the last captured frame, y from the top.
inline Rgb glScene_Pixel(int x, int y) {
    int width = 0, height = 0;
    const std::vector<uint8_t>& rgb = hostGl_Captured(&width, &height);
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

inline bool glScene_Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Writes RGB rows as a PNG for a person to look at.
inline void glScene_SavePng(const std::string& file, const std::vector<uint8_t>& rgb, int width,
                            int height) {
    if (rgb.empty()) return;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        rgba[i * 4] = rgb[i * 3];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    png_WriteRgba(file.c_str(), rgba.data(), width, width, height);
}

// Saves the last capture under the running test's name when it failed.
inline void glScene_SaveIfFailed() {
    if (!::testing::Test::HasFailure()) return;
    int width = 0, height = 0;
    const std::vector<uint8_t>& rgb = hostGl_Captured(&width, &height);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string file = std::string(info->test_suite_name()) + "." + info->name() + ".png";
    glScene_SavePng(file, rgb, width, height);
    ADD_FAILURE() << "the frame is saved as " << file;
}
