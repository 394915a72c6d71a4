// show_gate.cpp -- the copy of the last shown rectangle and the comparison
// of each new one against it.
#include "platform/host/show_gate.h"

#include <cstring>
#include <vector>

namespace {

struct Shown {
    const HostImage* image = nullptr;
    HostRect rect{};
    uint32_t bitsPerPixel = 0;
    bool is555 = false;
    bool valid = false;
    std::vector<uint8_t> rows;  // the rectangle's rows, packed
};

Shown sShown;

const uint8_t* RowAt(const HostImage* image, const HostRect& rect, int32_t y) {
    return image->pixels + size_t(rect.top + y) * size_t(image->pitch) +
           size_t(rect.left) * (image->bitsPerPixel / 8);
}

bool SameFrame(const HostImage* image, bool is555, const HostRect& rect) {
    return sShown.valid && sShown.image == image && sShown.is555 == is555 &&
           sShown.bitsPerPixel == image->bitsPerPixel && sShown.rect.left == rect.left &&
           sShown.rect.top == rect.top && sShown.rect.right == rect.right && sShown.rect.bottom == rect.bottom;
}

}  // namespace

bool hostShow_Changed(const HostImage* image, bool is555, const HostRect& rect) {
    if (!image || !image->pixels) return true;
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return true;
    const size_t rowBytes = size_t(width) * (image->bitsPerPixel / 8);
    int32_t from = 0;
    if (SameFrame(image, is555, rect)) {
        // Rows match from the top until the first one that differs; only
        // that one and those below it need copying.
        while (from < height && memcmp(RowAt(image, rect, from), &sShown.rows[size_t(from) * rowBytes], rowBytes) == 0)
            ++from;
        if (from == height) return false;
    } else {
        sShown.image = image;
        sShown.rect = rect;
        sShown.bitsPerPixel = image->bitsPerPixel;
        sShown.is555 = is555;
        sShown.rows.resize(rowBytes * size_t(height));
        sShown.valid = true;
    }
    for (int32_t y = from; y < height; ++y) memcpy(&sShown.rows[size_t(y) * rowBytes], RowAt(image, rect, y), rowBytes);
    return true;
}

void hostShow_Invalidate() { sShown.valid = false; }

void hostShow_Reset() { sShown = Shown{}; }
