// rpl_file.h -- our ".rpl" movies: a title card.  The file says how big the
// card is, how many frames it lasts at how many frames a second, and its
// title and subtitle; the player draws the card (rpl_card.h).
//
// Layout, little-endian: "RPLC", format (u16, 130), width and height (u16,
// 1 x 1 to 640 x 480), frames a second (u16, 1-60), frame count (u32,
// 1-36,000), title length (u8, at most 63) and title, subtitle length (u8,
// at most 63) and subtitle, and nothing after.  Texts are 8-bit, without
// control characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint16_t kRplFormat = 130;
constexpr uint16_t kRplMaxWidth = 640, kRplMaxHeight = 480;
constexpr uint16_t kRplMaxFps = 60;
constexpr uint32_t kRplMaxFrames = 36000;
constexpr size_t kRplMaxText = 63;

struct RplMovie {
    uint16_t format = kRplFormat;
    uint16_t width = 0, height = 0;
    uint16_t fps = 0;
    uint32_t frames = 0;
    char title[kRplMaxText + 1] = {};
    char subtitle[kRplMaxText + 1] = {};
};

// False with a reason when the bytes are no movie of ours.
bool rpl_Parse(const uint8_t* bytes, size_t size, RplMovie* movie, const char** why);
// A file of the data folder (a program path), or a host path as given.
bool rpl_Load(const char* programPath, RplMovie* movie, const char** why);
bool rpl_LoadHost(const char* hostPath, RplMovie* movie, const char** why);
// The file's bytes; texts longer than 63 are cut.
std::string rpl_Write(const RplMovie& movie);
