// crossfade.cpp -- the cross-fade's state and steps.
#include "gfx2d/crossfade.h"

#include <initializer_list>
#include <new>

#include "gfx2d/pix16_kernels.h"
#include "kernel/failure.h"

namespace {

using FadeKernel = void (*)(uint16_t*, const uint16_t*, const uint16_t*, int32_t, int32_t);
using BlendKernel = void (*)(uint16_t*, const uint16_t*, const uint16_t*, int32_t, const uint8_t*, const uint8_t*);

// The fade's whole state, shared by every fade_ function. The images are null while the fade is
// closed, and each points at the clip in here. Width and height come from fade_Open and size A, B
// and each blend pass. The kernels start as the 565 pair, so they are set even before fade_Open.
struct CrossFade {
    image_buffer* a = nullptr;
    image_buffer* b = nullptr;
    image_buffer* output = nullptr;
    uint8_t* table = nullptr;
    int32_t width = 0, height = 0;
    image_ClipRect clip{};
    FadeKernel fade = pix16_Fade565;
    BlendKernel blend = pix16_Blend565;
};

CrossFade sFade;

image_buffer* NewImage() {
    // The image stores only the address of the shared clip, so fade_Open can fill in the rectangle
    // after the images are made.
    image_buffer* image = new (std::nothrow) image_buffer;
    if (!image) err_FatalError("fade_Open: no memory for the fade's images");
    image_Init(image);
    image->clip = &sFade.clip;
    return image;
}

uint16_t* Row(const image_buffer* image, int32_t i) { return reinterpret_cast<uint16_t*>(image->rows[i]); }

// Wraps the caller's pixels in a temporary image so that image_CopyRows can copy between two
// pitches. The target needs its storage first, so fade_AllocA or fade_AllocB must come before the
// matching load.
void Load(image_buffer* into, const uint8_t* pixels, int32_t pitch) {
    if (!into || !into->pixelBase) err_FatalError("fade_Load: the picture has no storage");
    static image_buffer source;  // 12 KB of row pointers: kept off the stack
    image_Init(&source);
    image_Attach(&source, const_cast<uint8_t*>(pixels), sFade.width, sFade.height, 2, pitch);
    image_CopyRows(into, &source);
    image_Destroy(&source);
}

// Gives up the image's former storage before taking new, so a row pointer from an earlier call
// must not be used afterwards.
uint8_t* Alloc(image_buffer* image) {
    if (!image) err_FatalError("fade_Alloc: the fade is not open");
    image_Destroy(image);
    image_Alloc(image, sFade.width, sFade.height, 2, -1);
    return image->rows[0];
}

// Tests that all three images have storage, not that a picture was loaded into A or B.
bool Ready() {
    return sFade.output && sFade.a && sFade.b && sFade.a->pixelBase && sFade.b->pixelBase &&
           sFade.output->pixelBase;
}

}  // namespace

void fade_BuildTable(uint8_t* table) {
    const float f = 1.0f / 255.0f;
    for (int32_t i = 0; i < 256; ++i) {
        // The row is the weight and the column the channel value: row 128, column 31 gives 31 x
        // 0.502 = 15.56, stored as 15.
        const float w = float(i) * f;
        for (int32_t j = 0; j < 256; ++j) table[i * 256 + j] = uint8_t(int32_t(float(j) * w));
    }
}

void fade_Open(uint8_t* output, int32_t width, int32_t height, int32_t pitch) {
    // Closing first lets a second fade_Open replace the first without leaking its images and
    // table.
    fade_Close();
    sFade.a = NewImage();
    sFade.b = NewImage();
    sFade.output = NewImage();
    image_Attach(sFade.output, output, width, height, 2, pitch);
    sFade.width = width;
    sFade.height = height;
    image_SetClip(&sFade.clip, 0, 0, width - 1, height - 1);
    sFade.table = new (std::nothrow) uint8_t[65536];
    if (!sFade.table) err_FatalError("fade_Open: no memory for the weight table");
    fade_BuildTable(sFade.table);
    // Opening selects 565 each time, so fade_Use555 has to be called after fade_Open.
    fade_Use565();
}

void fade_Use565() {
    sFade.fade = pix16_Fade565;
    sFade.blend = pix16_Blend565;
}

void fade_Use555() {
    sFade.fade = pix16_Fade555;
    sFade.blend = pix16_Blend555;
}

uint8_t* fade_AllocA() { return Alloc(sFade.a); }
uint8_t* fade_AllocB() { return Alloc(sFade.b); }
void fade_LoadA(const uint8_t* pixels, int32_t pitch) { Load(sFade.a, pixels, pitch); }
void fade_LoadB(const uint8_t* pixels, int32_t pitch) { Load(sFade.b, pixels, pitch); }

void fade_SetOutput(uint8_t* pixels, int32_t /*pitch*/) {
    if (sFade.output) image_SetRows(sFade.output, pixels);
}

// A larger n leaves more of B: with A = 16 and B = 8, n = 1 gives 8 - 4 + 8 = 12 and n = 2 gives 8
// - 2 + 4 = 10.
void fade_BlendStep(int32_t n) {
    if (!Ready()) err_FatalError("fade_BlendStep: the fade has not both pictures");
    for (int32_t i = 0; i < sFade.height; ++i)
        sFade.fade(Row(sFade.output, i), Row(sFade.a, i), Row(sFade.b, i), sFade.width, n);
}

void fade_BlendFactor(float x) {
    if (!Ready()) err_FatalError("fade_BlendFactor: the fade has not both pictures");
    // Written as a negated test so that NaN also becomes 0; the weights below index the table and
    // must stay within 0 to 255.
    if (!(x > 0.0f)) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
    // Each weight is truncated by itself, so x = 0.5 gives 127 and 127, while x = 1 gives 255 and
    // 0.
    const int32_t wa = int32_t(x * 255.0f), wb = int32_t((1.0f - x) * 255.0f);
    for (int32_t i = 0; i < sFade.height; ++i)
        sFade.blend(Row(sFade.output, i), Row(sFade.a, i), Row(sFade.b, i), sFade.width, sFade.table + wa * 256,
                    sFade.table + wb * 256);
}

// Also runs on a fade that was never opened, since null images are skipped. Setting the pointers
// to null makes Ready fail, so a later blend stops with an error instead of using freed images.
void fade_Close() {
    for (image_buffer** image : {&sFade.a, &sFade.b, &sFade.output}) {
        if (*image) image_Destroy(*image);
        delete *image;
        *image = nullptr;
    }
    delete[] sFade.table;
    sFade.table = nullptr;
}

const image_buffer* fade_ImageA() { return sFade.a; }
const image_buffer* fade_ImageB() { return sFade.b; }
