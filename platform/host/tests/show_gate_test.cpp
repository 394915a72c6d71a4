// The gate before the window's renderer: a frame goes out when its pixels,
// its image or its format changed, or the window lost what it showed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/show_gate.h"

namespace {

struct Image {
    std::vector<uint8_t> bytes;
    HostImage image;
    // 16-bit pixels with a pitch wider than the row, as the host's images
    // may have: the bytes past the row are never compared.
    Image(uint32_t width, uint32_t height) : bytes(size_t(width * 2 + 6) * height, 0x11) {
        image = {bytes.data(), int32_t(width * 2 + 6), width, height, 16};
    }
    uint8_t& At(uint32_t x, uint32_t y) { return bytes[size_t(y) * size_t(image.pitch) + x * 2]; }
};

class ShowGate : public ::testing::Test {
protected:
    void SetUp() override { hostShow_Reset(); }
    void TearDown() override { hostShow_Reset(); }
};

}  // namespace

TEST_F(ShowGate, TheSamePixelsGoOutOnceAndAChangeAnywhereGoesOutAgain) {
    Image a(8, 6);
    const HostRect all{0, 0, 8, 6};
    EXPECT_TRUE(hostShow_Changed(&a.image, false, all));
    EXPECT_FALSE(hostShow_Changed(&a.image, false, all));
    EXPECT_FALSE(hostShow_Changed(&a.image, false, all));

    // A pixel in the last row, then one in the first: each once.
    a.At(7, 5) = 0x22;
    EXPECT_TRUE(hostShow_Changed(&a.image, false, all));
    EXPECT_FALSE(hostShow_Changed(&a.image, false, all));
    a.At(0, 0) = 0x33;
    EXPECT_TRUE(hostShow_Changed(&a.image, false, all));
    EXPECT_FALSE(hostShow_Changed(&a.image, false, all));
    // Put back as it was first shown: that too is a change from what shows.
    a.At(7, 5) = 0x11;
    a.At(0, 0) = 0x11;
    EXPECT_TRUE(hostShow_Changed(&a.image, false, all));
    EXPECT_FALSE(hostShow_Changed(&a.image, false, all));

    // Bytes beyond the row, in the pitch's padding, are no part of the frame.
    a.bytes[size_t(a.image.pitch) - 1] = 0x44;
    EXPECT_FALSE(hostShow_Changed(&a.image, false, all));
}

TEST_F(ShowGate, OnlyTheShownRectangleCounts) {
    Image a(8, 6);
    const HostRect part{2, 1, 6, 4};
    EXPECT_TRUE(hostShow_Changed(&a.image, false, part));
    a.At(7, 5) = 0x22;  // outside the rectangle
    a.At(1, 1) = 0x22;
    EXPECT_FALSE(hostShow_Changed(&a.image, false, part));
    a.At(5, 3) = 0x22;  // its last pixel
    EXPECT_TRUE(hostShow_Changed(&a.image, false, part));
    EXPECT_FALSE(hostShow_Changed(&a.image, false, part));
}

TEST_F(ShowGate, AnotherImageRectangleOrFormatOrALostWindowGoesOut) {
    Image a(8, 6), b(8, 6), c(8, 6);
    const HostRect all{0, 0, 8, 6};
    struct Step {
        const char* what;
        HostImage* image;
        bool is555;
        HostRect rect;
        bool invalidate;
        bool shown;
    } steps[] = {
        {"first frame", &a.image, false, all, false, true},
        {"same again", &a.image, false, all, false, false},
        {"another image of the same pixels", &b.image, false, all, false, true},
        {"back to the first", &a.image, false, all, false, true},
        {"555 pixels", &a.image, true, all, false, true},
        {"565 again", &a.image, false, all, false, true},
        {"a smaller rectangle", &a.image, false, {0, 0, 8, 5}, false, true},
        {"the whole again", &a.image, false, all, false, true},
        {"the window uncovered", &a.image, false, all, true, true},
        {"then still", &a.image, false, all, false, false},
        {"a third image after the gate was told", &c.image, false, all, true, true},
    };
    for (const Step& s : steps) {
        if (s.invalidate) hostShow_Invalidate();
        EXPECT_EQ(hostShow_Changed(s.image, s.is555, s.rect), s.shown) << s.what;
    }
}

TEST_F(ShowGate, AnEmptyRectangleOrImageIsNeverHeldBack) {
    Image a(4, 4);
    EXPECT_TRUE(hostShow_Changed(nullptr, false, {0, 0, 4, 4}));
    EXPECT_TRUE(hostShow_Changed(&a.image, false, {2, 2, 2, 4}));
    EXPECT_TRUE(hostShow_Changed(&a.image, false, {0, 0, 4, 4}));
    EXPECT_FALSE(hostShow_Changed(&a.image, false, {0, 0, 4, 4}));
}
