// shot_text.h -- finding a line of text in a screen shot as a player reads
// it: the words drawn with the shipped fonts on a scratch surface, then
// looked for pixel for pixel in the shot.  A word found is drawn whole (not
// cut, nor partly covered); one not found is missing, cut or overlapped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/surface.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "png/png16.h"
#include "testsupport/test_env.h"

// A screen shot's RGB pixels.
struct ShotImage {
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;

    explicit ShotImage(const std::string& png) { rgb = test_ReadPng(png, false, &width, &height); }
    const uint8_t* At(int x, int y) const { return &rgb[size_t(3 * (y * width + x))]; }
    // A bright pixel: a letter of the light fonts on the screens' dark panels.
    bool Bright(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] > 150 && p[1] > 150 && p[2] > 150;
    }
};

// The data folder's archive and fonts, open in a kernel of its own while it
// lives (the current folder must be the data folder).
class ShippedFonts {
public:
    explicit ShippedFonts(const std::string& scratchPng)
        : mKernel(24u << 20, kKernelAnyBase), mScratchPng(scratchPng) {
        mPrevious = kernel_SetGlobal(&mKernel);
        gPixelFormat = 1;
        dad_Init();
        dad_OpenArchive();
        draw2d_LoadSpriteBank("hollo\\data\\graphics\\sprites\\base\\basesprs.bin");
        draw2d_InitFont();
    }
    ~ShippedFonts() {
        draw2d_FreeSpriteBanks();
        dad_CloseArchive();
        gPixelFormat = 2;
        kernel_SetGlobal(mPrevious);
    }
    ShippedFonts(const ShippedFonts&) = delete;
    ShippedFonts& operator=(const ShippedFonts&) = delete;

    // Where sprite frame n first appears whole in the shot's rectangle (the
    // point it was drawn at), and its width; {-1, -1} when it is nowhere there.
    std::pair<int, int> FindFrame(const ShotImage& shot, int frame, int x0, int y0, int x1, int y1, int* width) {
        return Search(shot, [&](surface_type* s, int x, int y) {
            draw2d_BlitSprite(s, int16_t(x), int16_t(y), int16_t(frame));
            const sprite_frame* f = draw2d_Frame(frame);
            *width = f ? f->width + f->xOffset : 0;
        }, x0, y0, x1, y1);
    }

    // Where text in font first appears whole in the shot's rectangle (its
    // drawing point, as draw2d_DrawText at (x, y) would put it), searched
    // row by row; {-1, -1} when it is nowhere there.
    std::pair<int, int> Find(const ShotImage& shot, const char* text, int font, int x0, int y0, int x1, int y1) {
        return Search(shot, [&](surface_type* s, int x, int y) { draw2d_DrawText(s, int16_t(x), int16_t(y), text, int16_t(font), 0); },
                      x0, y0, x1, y1);
    }

private:
    template <class Draw>
    std::pair<int, int> Search(const ShotImage& shot, Draw draw, int x0, int y0, int x1, int y1) {
        struct Dot {
            int x, y;
            uint8_t r, g, b;
        };
        constexpr int kW = 240, kH = 40, kAt = 4;
        // On a colour no font uses, so that a glyph's black shadow counts as
        // part of it: a word whose shadow is covered touches what covers it.
        constexpr uint16_t kPaper = 0xF81F;
        std::vector<uint16_t> pixels(size_t(kW * kH), kPaper);
        surface_type scratch{};
        scratch.pixels = reinterpret_cast<uint8_t*>(pixels.data());
        scratch.width = kW;
        scratch.height = kH;
        scratch.pitch = kW * 2;
        scratch.bytesPerPixel = 2;
        draw(&scratch, kAt, kAt);
        // Through the same writer as the shot, for the same colours.
        EXPECT_TRUE(png_Write16(mScratchPng.c_str(), pixels.data(), kW, kW, kH, false));
        int ww = 0, wh = 0;
        const std::vector<uint8_t> glyphs = test_ReadPng(mScratchPng, false, &ww, &wh);
        std::vector<Dot> dots;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pixels[size_t(y * kW + x)] != kPaper) {
                    const uint8_t* p = &glyphs[size_t(3 * (y * kW + x))];
                    dots.push_back({x - kAt, y - kAt, p[0], p[1], p[2]});
                }
        EXPECT_GT(dots.size(), 4u);
        for (int oy = y0; oy < y1; ++oy)
            for (int ox = x0; ox < x1; ++ox) {
                bool all = !dots.empty();
                for (const Dot& d : dots) {
                    const int x = ox + d.x, y = oy + d.y;
                    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
                        all = false;
                        break;
                    }
                    const uint8_t* p = shot.At(x, y);
                    if (p[0] != d.r || p[1] != d.g || p[2] != d.b) {
                        all = false;
                        break;
                    }
                }
                if (all) return {ox, oy};
            }
        return {-1, -1};
    }

    CKernel mKernel;
    CKernel* mPrevious = nullptr;
    std::string mScratchPng;
};
