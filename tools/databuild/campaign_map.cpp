// campaign_map.cpp -- the campaign map generator.
#include "tools/databuild/campaign_map.h"

#include <algorithm>
#include <climits>
#include <deque>

#include "strategy/sim/clan_types.h"
#include "strategy/sim/start_positions.h"
#include "strategy/sim/territory.h"

namespace {

constexpr int kSeaMargin = 10;        // cells of sea along every edge
constexpr int kLakeClearance = 7;     // no lake cell this close to a start
constexpr int kLakeRadius = 3;

uint32_t Hash(int x, int y, uint32_t salt) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

int Dist2(int x1, int y1, int x2, int y2) { return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2); }

}  // namespace

void campaignMap_Palette(int which, uint8_t palette[768]) {
    for (int i = 0; i < 256; ++i) {
        uint8_t* e = palette + 3 * i;  // blue, green, red
        switch (which) {
        case 0:  // territories: a colour per number
            e[0] = uint8_t(Hash(i, 0, 1)), e[1] = uint8_t(Hash(i, 0, 2)), e[2] = uint8_t(Hash(i, 0, 3));
            break;
        case 1: {  // land types 0..10
            static const uint8_t kTypes[11][3] = {
                {90, 160, 150}, {120, 200, 190}, {60, 190, 230}, {40, 170, 210}, {30, 150, 190}, {40, 120, 30},
                {20, 90, 10},   {110, 110, 120}, {80, 80, 90},   {170, 170, 180}, {140, 150, 160}};
            const uint8_t* c = i <= 10 ? kTypes[i] : kTypes[0];
            e[0] = c[0], e[1] = c[1], e[2] = c[2];
            break;
        }
        case 2:  // land colours: water, then green through brown to white
            if (i == 0) e[0] = 150, e[1] = 90, e[2] = 40;
            else e[0] = uint8_t(std::min(255, 40 + 12 * i)), e[1] = uint8_t(std::min(255, 140 + 6 * i)),
                 e[2] = uint8_t(std::min(255, 50 + 13 * i));
            break;
        default:  // heights: grey
            e[0] = e[1] = e[2] = uint8_t(i);
            break;
        }
    }
}

void campaignMap_Generate(int campaign, CampaignMap* map) {
    const int w = territory_MapWidth(campaign), h = territory_MapHeight(campaign);
    const int first = campaign ? CAMPAIGN2_FIRST : CLAN_FIRST;
    const int last = campaign ? CLAN_LAST : CAMPAIGN1_LAST;
    const int landRadius = campaign ? 150 : 62;
    const size_t cells = size_t(w) * size_t(h);
    map->campaign = campaign;
    map->width = w;
    map->height = h;
    map->heights.assign(cells, 0);
    map->territories.assign(cells, 0);
    map->colours.assign(cells, 0);
    map->resources.assign(cells, 0);
    auto at = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    auto start = [](int t) { return kLocStartPositions[t - 1]; };

    // Land: the nearest start's territory, out to a ragged coast.
    std::vector<uint8_t> water(cells, 1);
    for (int y = kSeaMargin; y < h - kSeaMargin; ++y)
        for (int x = kSeaMargin; x < w - kSeaMargin; ++x) {
            int best = 0, bestD = INT_MAX;
            for (int t = first; t <= last; ++t) {
                int d = Dist2(x, y, start(t).x, start(t).y);
                if (d < bestD) bestD = d, best = t;
            }
            int r = landRadius + int(Hash(x / 8, y / 8, 11) % 17) - 8;
            if (bestD > r * r) continue;
            map->territories[at(x, y)] = uint8_t(best);
            water[at(x, y)] = 0;
        }

    // Lakes: in every third territory, clear of every start.
    for (int t = first; t <= last; t += 3) {
        int cx = start(t).x + 15, cy = start(t).y + 12;
        bool fits = true;
        for (int dy = -kLakeRadius; dy <= kLakeRadius && fits; ++dy)
            for (int dx = -kLakeRadius; dx <= kLakeRadius && fits; ++dx) {
                int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= w || y >= h || water[at(x, y)] ||
                    map->territories[at(x, y)] != t) {
                    fits = false;
                    break;
                }
                for (int s = first; s <= last; ++s)
                    if (Dist2(x, y, start(s).x, start(s).y) <= kLakeClearance * kLakeClearance) fits = false;
            }
        if (!fits) continue;
        for (int dy = -kLakeRadius; dy <= kLakeRadius; ++dy)
            for (int dx = -kLakeRadius; dx <= kLakeRadius; ++dx)
                if (dx * dx + dy * dy <= kLakeRadius * kLakeRadius) water[at(cx + dx, cy + dy)] = 1;
    }

    // Heights rise with the distance from the nearest water.
    std::vector<int> dist(cells, -1);
    std::deque<size_t> queue;
    for (size_t i = 0; i < cells; ++i)
        if (water[i]) dist[i] = 0, queue.push_back(i);
    while (!queue.empty()) {
        size_t i = queue.front();
        queue.pop_front();
        int x = int(i % size_t(w)), y = int(i / size_t(w));
        const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : step) {
            int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || dist[at(nx, ny)] >= 0) continue;
            dist[at(nx, ny)] = dist[i] + 1;
            queue.push_back(at(nx, ny));
        }
    }
    for (size_t i = 0; i < cells; ++i) {
        if (water[i]) continue;
        int height = std::min(255, 8 + dist[i] * 3 + int(Hash(int(i), 0, 5) % 3));
        map->heights[i] = uint8_t(height);
        map->colours[i] = uint8_t(1 + std::min(14, height / 18));
    }

    // Land types in patches of 3 x 3 cells.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!water[at(x, y)]) map->resources[at(x, y)] = uint8_t(Hash(x / 3, y / 3, 7) % 11);
    // Each worked kind right by each start.
    static const int kStamp[10][2] = {{-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2},
                                      {-2, 2},  {-1, 2},  {0, 2},  {1, 2},  {2, 2}};
    for (int t = first; t <= last; ++t)
        for (int k = 0; k < 10; ++k)
            map->resources[at(start(t).x + kStamp[k][0], start(t).y + kStamp[k][1])] = uint8_t(k + 1);
    // Every land type somewhere in every territory.
    std::vector<uint16_t> seen(size_t(CLAN_LAST + 1), 0);
    for (size_t i = 0; i < cells; ++i)
        if (!water[i]) seen[map->territories[i]] = uint16_t(seen[map->territories[i]] | 1u << map->resources[i]);
    for (int t = first; t <= last; ++t)
        for (int type = 0; type <= 10; ++type) {
            if (seen[size_t(t)] & (1u << type)) continue;
            for (size_t i = 0; i < cells; ++i) {
                int x = int(i % size_t(w)), y = int(i / size_t(w));
                if (water[i] || map->territories[i] != t || Dist2(x, y, start(t).x, start(t).y) <= 9) continue;
                map->resources[i] = uint8_t(type);
                break;
            }
            seen[size_t(t)] = uint16_t(seen[size_t(t)] | 1u << type);
        }

    map->info.assign(size_t(last - first + 1) * TERRITORY_INFO_RECORD, 0);
    territory_BuildInfo(map->territories.data(), w, h, campaign, map->info.data(), uint32_t(map->info.size()));
}
