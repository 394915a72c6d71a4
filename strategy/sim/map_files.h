// map_files.h -- the files the campaign map is read from: three images
// and a resource layer per campaign and the resource palette.  The map
// loader and the data builder both name them from here.
#pragma once

constexpr const char* kMapImagePaths[2][3] = {
    {"hollo\\data\\bins\\scot1.tga", "hollo\\data\\bins\\scot2.tga", "hollo\\data\\bins\\scot3.tga"},
    {"hollo\\data\\bins\\eng1.tga", "hollo\\data\\bins\\eng2.tga", "hollo\\data\\bins\\eng3.tga"}};
constexpr const char* kResourcePalettePath = "hollo\\data\\bins\\resrc_pal.tga";
constexpr const char* kResourcePaths[2] = {"hollo\\data\\bins\\resrc1.dta",
                                           "hollo\\data\\bins\\resrc2.dta"};
constexpr int MAP_TGA_HEADER = 18;
constexpr int MAP_TGA_PALETTE = 768;
constexpr int LAND_TYPE_MAX = 10;
