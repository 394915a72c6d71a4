// campaign_map.cpp -- the campaign map generator.
#include "tools/databuild/campaign_map.h"

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <deque>

#include "strategy/sim/clan_types.h"
#include "strategy/sim/start_positions.h"
#include "strategy/sim/territory.h"

namespace {

// Works out one campaign's map layer by layer from the fixed table of start positions.
// campaignMap_Generate settles land and water first, and JoinLand then corrects both the water
// mask and the territories. Lakes come next, and only after them are heights and colours taken
// from the distance to water, so a step that changes water has to run before that search. Land
// types follow, and the information records are built last from the finished territories. Nothing
// random enters: all variation comes from Hash, so equal inputs give equal maps.
constexpr int kSeaMargin = 10;        // cells of sea along every edge
constexpr int kLakeClearance = 7;     // no lake cell this close to a start
constexpr int kLakeRadius = 3;

// Mixes two coordinates and a salt into 32 well-scattered bits; unsigned overflow wraps by
// definition, so the result is the same on each run. Give each use its own salt, or its pattern
// will line up with another's at the same coordinates.
uint32_t Hash(int x, int y, uint32_t salt) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Squared distance, so callers compare against a squared radius and need no root.
int Dist2(int x1, int y1, int x2, int y2) { return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2); }

// Territory t has its start at index t - 1 of the table. The comparison is strict, so a cell
// equally far from two starts goes to the lower number, the same rule as the land loop in
// campaignMap_Generate.
int NearestStart(int campaign, int x, int y) {
    const int first = campaign ? CAMPAIGN2_FIRST : CLAN_FIRST;
    const int last = campaign ? CLAN_LAST : CAMPAIGN1_LAST;
    int best = first, bestD = INT_MAX;
    for (int t = first; t <= last; ++t) {
        int d = Dist2(x, y, kLocStartPositions[t - 1].x, kLocStartPositions[t - 1].y);
        if (d < bestD) bestD = d, best = t;
    }
    return best;
}

// The land reached from cell `from` over land, 4-neighbours.
std::vector<uint8_t> LandFrom(int w, int h, size_t from, const std::vector<uint8_t>& water) {
    std::vector<uint8_t> reached(water.size(), 0);
    std::deque<size_t> queue{from};
    reached[from] = 1;
    while (!queue.empty()) {
        const size_t i = queue.front();
        queue.pop_front();
        const int x = int(i % size_t(w)), y = int(i / size_t(w));
        const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& st : step) {
            const int nx = x + st[0], ny = y + st[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t n = size_t(ny) * size_t(w) + size_t(nx);
            if (reached[n] || water[n]) continue;
            // Marked when queued, not when taken out, so that a cell enters the queue once at
            // most.
            reached[n] = 1;
            queue.push_back(n);
        }
    }
    return reached;
}

// One land mass: every start that the first start's land does not reach is
// joined to the nearest start it does reach by a causeway three cells wide,
// each cell of it given to the nearest start's territory; land that no start
// stands on goes back to the sea.  Every start then reaches every other over
// land.
void JoinLand(int campaign, int w, int h, std::vector<uint8_t>* water, std::vector<uint8_t>* territories) {
    const int first = campaign ? CAMPAIGN2_FIRST : CLAN_FIRST;
    const int last = campaign ? CLAN_LAST : CAMPAIGN1_LAST;
    auto cell = [w](loc_StartCell s) { return size_t(s.y) * size_t(w) + size_t(s.x); };
    for (;;) {
        // Flooded afresh each round, since the last causeway may have brought in several starts at
        // once.
        const std::vector<uint8_t> mass = LandFrom(w, h, cell(kLocStartPositions[first - 1]), *water);
        int lone = 0;
        for (int t = first; t <= last && !lone; ++t)
            if (!mass[cell(kLocStartPositions[t - 1])]) lone = t;
        if (!lone) {
            // Stray land loses its territory number along with its land, so later steps see it as
            // plain sea.
            for (size_t i = 0; i < water->size(); ++i)
                if (!mass[i] && !(*water)[i]) (*water)[i] = 1, (*territories)[i] = 0;
            return;
        }
        const loc_StartCell a = kLocStartPositions[lone - 1];
        int to = first, toD = INT_MAX;
        for (int t = first; t <= last; ++t) {
            const loc_StartCell b = kLocStartPositions[t - 1];
            const int d = Dist2(a.x, a.y, b.x, b.y);
            if (mass[cell(b)] && d < toD) toD = d, to = t;
        }
        const loc_StartCell b = kLocStartPositions[to - 1];
        const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        // The longer axis moves one cell per step and the other is interpolated: from (20, 20) to
        // (24, 22) there are 4 steps, and k = 2 gives (22, 21). The count is never zero, because
        // one end is in the mass and the other is not. The width of three keeps diagonal moves
        // joined for the 4-neighbour flood.
        for (int k = 0; k <= steps; ++k) {
            const int x = a.x + (b.x - a.x) * k / steps, y = a.y + (b.y - a.y) * k / steps;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int cx = x + dx, cy = y + dy;
                    // Causeways keep out of the sea margin too, so the starts themselves must lie
                    // inside it for the joining to finish.
                    if (cx < kSeaMargin || cy < kSeaMargin || cx >= w - kSeaMargin || cy >= h - kSeaMargin) continue;
                    const size_t i = size_t(cy) * size_t(w) + size_t(cx);
                    // Cells that are land already keep the territory they have.
                    if (!(*water)[i]) continue;
                    (*water)[i] = 0;
                    (*territories)[i] = uint8_t(NearestStart(campaign, cx, cy));
                }
        }
    }
}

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
            // Indexes above 10 are no land type and borrow the colour of type 0.
            const uint8_t* c = i <= 10 ? kTypes[i] : kTypes[0];
            e[0] = c[0], e[1] = c[1], e[2] = c[2];
            break;
        }
        case 2:  // land colours: water, then green through brown to white
            // The generated land uses indexes 1 to 15; the last gives 220, 230, 245, so the clamp
            // to 255 matters only for entries from 16 on.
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
            // The 8 x 8 block shares one offset of -8 to 8, so campaign 0's coast lies 54 to 70
            // cells from the nearest start.
            int r = landRadius + int(Hash(x / 8, y / 8, 11) % 17) - 8;
            if (bestD > r * r) continue;
            map->territories[at(x, y)] = uint8_t(best);
            water[at(x, y)] = 0;
        }

    // Has to come before the lakes, which test for land, and before the distance search, which
    // must see the causeways.
    JoinLand(campaign, w, h, &water, &map->territories);

    // Lakes: in every third territory, clear of every start, with land all
    // round them so that they never cut the land or open onto the sea.
    for (int t = first; t <= last; t += 3) {
        // The centre is far enough off that the territory's own start never blocks the lake: the
        // nearest checked cell is (11, 8) away, 185 squared against a limit of 49. Only other
        // starts can.
        int cx = start(t).x + 15, cy = start(t).y + 12;
        bool fits = true;
        for (int dy = -kLakeRadius - 1; dy <= kLakeRadius + 1 && fits; ++dy)
            for (int dx = -kLakeRadius - 1; dx <= kLakeRadius + 1 && fits; ++dx) {
                int x = cx + dx, y = cy + dy;
                // The rim is the outer ring of the 9 x 9 square tested. It must be land but may
                // belong to a neighbour, while the 7 x 7 inside must be the territory's own.
                const bool rim = std::abs(dx) > kLakeRadius || std::abs(dy) > kLakeRadius;
                if (x < 0 || y < 0 || x >= w || y >= h || water[at(x, y)] ||
                    (!rim && map->territories[at(x, y)] != t)) {
                    fits = false;
                    break;
                }
                for (int s = first; s <= last; ++s)
                    if (Dist2(x, y, start(s).x, start(s).y) <= kLakeClearance * kLakeClearance) fits = false;
            }
        if (!fits) continue;
        // Only the water mask changes here: lake cells keep their territory number, though their
        // height and colour stay 0.
        for (int dy = -kLakeRadius; dy <= kLakeRadius; ++dy)
            for (int dx = -kLakeRadius; dx <= kLakeRadius; ++dx)
                if (dx * dx + dy * dy <= kLakeRadius * kLakeRadius) water[at(cx + dx, cy + dy)] = 1;
    }

    // Heights rise with the distance from the nearest water.
    std::vector<int> dist(cells, -1);
    // All water cells are queued at distance 0, so the search spreads from every shore together
    // and the first visit to a cell gives its shortest distance in 4-neighbour steps.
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
        // Land beside water gets 8 + 3 + 0 to 2, so 11 to 13, and land is never 0, the value that
        // means water. At the cap of 255 the colour is 1 + 14 = 15.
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
    // Written without a water or bounds test: this relies on starts lying well inside the land and
    // on lakes keeping their clearance.
    for (int t = first; t <= last; ++t)
        for (int k = 0; k < 10; ++k)
            map->resources[at(start(t).x + kStamp[k][0], start(t).y + kStamp[k][1])] = uint8_t(k + 1);
    // Every land type somewhere in every territory.
    std::vector<uint16_t> seen(size_t(CLAN_LAST + 1), 0);
    // Bit n of a territory's entry stands for land type n; eleven types fit in 16 bits.
    for (size_t i = 0; i < cells; ++i)
        if (!water[i]) seen[map->territories[i]] = uint16_t(seen[map->territories[i]] | 1u << map->resources[i]);
    for (int t = first; t <= last; ++t)
        for (int type = 0; type <= 10; ++type) {
            if (seen[size_t(t)] & (1u << type)) continue;
            for (size_t i = 0; i < cells; ++i) {
                int x = int(i % size_t(w)), y = int(i / size_t(w));
                // The limit of 9 spares the stamp, whose farthest cells are 2 * 2 + 2 * 2 = 8 from
                // the start, so filling in a type cannot overwrite a worked kind there.
                if (water[i] || map->territories[i] != t || Dist2(x, y, start(t).x, start(t).y) <= 9) continue;
                map->resources[i] = uint8_t(type);
                break;
            }
            seen[size_t(t)] = uint16_t(seen[size_t(t)] | 1u << type);
        }

    // One record for each territory of this campaign, zeroed before territory_BuildInfo gets the
    // final territory layer.
    map->info.assign(size_t(last - first + 1) * TERRITORY_INFO_RECORD, 0);
    territory_BuildInfo(map->territories.data(), w, h, campaign, map->info.data(), uint32_t(map->info.size()));
}
