// campaign_map.h -- our campaign maps, made from the start positions: one
// territory round each start, sea round the edge, a few lakes away from the
// starts, heights rising inland and every land type in every territory,
// with each worked kind close to each start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The layers as the program holds them once loaded (top row first).
struct CampaignMap {
    int campaign = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> heights;      // layer 1: 0 water
    std::vector<uint8_t> territories;  // layer 2: territory number, 0 sea
    std::vector<uint8_t> colours;      // layer 3: land colour index
    std::vector<uint8_t> resources;    // layer 4: land type 0..10
    std::vector<uint8_t> info;         // the territory information file
};

// Campaign 0 or 1; the same map on every run.
void campaignMap_Generate(int campaign, CampaignMap* map);

// The palettes of the four images: territories, resources, land colours,
// heights (blue, green, red entries).
void campaignMap_Palette(int which, uint8_t palette[768]);
