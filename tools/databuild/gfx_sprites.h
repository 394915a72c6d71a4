// gfx_sprites.h -- the battle's sprite pages and their definition file,
// made from the table data/battle_sprites.txt: every sprite number with its
// page, its rectangle and the picture drawn there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/databuild/databuild_step.h"

struct GfxSpriteRow {
    int number;
    int page;
    int x, y, width, height;
    std::string picture;  // "placeholder", "boulder", "arrow" ...
    std::string frame;    // the frame or direction word; empty when none
};

constexpr int kGfxSpriteCount = 800;
constexpr int kGfxPageSide = 256;

// Rows in number order.  False, with the line at fault, unless every number
// 0-799 appears once with a known picture and a rectangle inside its page.
bool gfxSprites_ParseTable(const std::string& text, std::vector<GfxSpriteRow>* rows, std::string* error);

// The pages' texels as sprite palette indexes (0, black, is cut out), 256 x
// 256 each, one per page from 0 to the highest the table uses.
std::vector<std::vector<uint8_t>> gfxSprites_Paint(const std::vector<GfxSpriteRow>& rows);
// The numbered box the table's "placeholder" draws for a sprite of that
// size, as palette indexes, so that a check can know one when it sees it.
std::vector<uint8_t> gfxSprites_PlaceholderCell(int number, int width, int height);
// True when a sprite's texels (palette indexes, width x height) show the
// given number in the builder's little digit font, at one or two pixels a
// stroke, anywhere in the rectangle: a plate marked with its own number
// stands in for a picture.
bool gfxSprites_ShowsNumber(const std::vector<uint8_t>& texels, int width, int height, int number);
// "gfx.txd": 800 records of five little-endian i32.
std::vector<uint8_t> gfxSprites_Definitions(const std::vector<GfxSpriteRow>& rows);
// A page as a p8 texture file through the sprite palette.
std::vector<uint8_t> gfxSprites_PageFile(const std::vector<uint8_t>& texels);

// The step: "sprites\gfx0.3df" onward and "sprites\gfx.txd".
bool databuild_GfxSprites(DataBuild& build, std::string* error);
