// display_text.cpp -- the display's text output: our own small face, white
// on black, at the client corner of the back image.  Only messages of the
// network exchange use it, so it knows capitals (small letters are drawn as
// capitals), digits and the common signs; anything else is a blank cell.
#include <cstring>

#include "platform/display/display.h"

namespace {

constexpr int kCellWidth = 6;   // five columns of ink and one of space
constexpr int kCellHeight = 9;  // seven rows of ink, one above and below

struct Glyph {
    char c;
    const char* rows;  // seven rows of five, '#' for ink
};

const Glyph kFace[] = {
    {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."}, {'D', "###..#..#.#...##...##...##..#.###.."},
    {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##.#.##...##...##...#"}, {'N', "#...###..##.#.##..###...##...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...#.#.#..#.#...#.."},
    {'W', "#...##...##...##.#.##.#.###.###...#"}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "####.....#....#.###.....#....#####."},
    {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....#....#####."},
    {'6', ".###.#....#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#....#.###."},
    {'.', "..............................##..."}, {',', ".....................##....#...#..."},
    {':', ".....##...##.........##...##......."}, {'!', "..#....#....#....#....#.........#.."},
    {'?', ".###.#...#....#...#...#.........#.."}, {'-', "...............###................."},
    {'+', ".......#....#..#####..#....#......."}, {'\'', "..#....#...#......................."},
    {'(', "...#...#...#....#....#.....#.....#."}, {')', ".#.....#.....#....#....#...#...#..."},
    {'/', "....#....#...#...#...#...#....#...."}, {'=', "..........#####.....#####.........."},
    {'%', "##..###..#...#...#...#...#..###..##"}, {'_', "..............................#####"},
};

}  // namespace

const char* display_GlyphRows(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kFace)
        if (g.c == c) return g.rows;
    return nullptr;
}

void TDisplay::TextOut(const char* text) { TextOutAt(0, 0, text); }

void TDisplay::TextOutAt(int32_t x, int32_t y, const char* text) {
    if (!text || !LockBack()) return;
    const uint32_t bytes = gLockDesc.bitsPerPixel / 8;
    const uint32_t white = bytes == 4 ? 0xFFFFFFu : display_Is555() ? 0x7FFFu : 0xFFFFu;
    const int32_t x0 = gClientRect.left + x, y0 = gClientRect.top + y;
    const size_t length = strlen(text);
    for (size_t i = 0; i < length; ++i) {
        const char* rows = display_GlyphRows(text[i]);
        for (int r = 0; r < kCellHeight; ++r) {
            const int32_t py = y0 + r;
            if (py < 0 || py >= gLockDesc.height) continue;
            for (int c = 0; c < kCellWidth; ++c) {
                const int32_t px = x0 + int32_t(i) * kCellWidth + c;
                if (px < 0 || px >= gLockDesc.width) continue;
                bool ink = rows && r >= 1 && r <= 7 && c < 5 && rows[(r - 1) * 5 + c] == '#';
                uint32_t v = ink ? white : 0;
                uint8_t* p = gLockDesc.surface + size_t(py) * size_t(gLockDesc.pitch) + size_t(px) * bytes;
                memcpy(p, &v, bytes);  // little-endian: the low bytes are the pixel
            }
        }
    }
    Unlock();
}
