// territory.cpp -- the two tables' lifetime, the territory information
// files, the territory rings and the known-territory mask.
#include "strategy/sim/territory.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/ring_links.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

// Two tables allocated together hold the clans and the territories, both indexed by number less
// one, and the rest of the code reads and updates them. Loading checks a per-campaign file against
// the map's size, stores each territory's centre and box, and builds the fade brush, so the tables
// must exist before loading and loading must come before any reveal. Ownership lives in a ring of
// nodes for each clan, mirrored in each territory's owner field. What has been seen lives in
// seenBy flags, in the clans' relation values and in a byte mask over the map, and the rebuild
// functions derive the flags and the mask from the relations.
clan_Table* gClanTable = nullptr;
territory_Table* gTerritoryTable = nullptr;

namespace {

constexpr int kTerritoryLostText = 1117, kTerritoryTakenText = 1116, kTerritoryForm = 12;

// Each row holds 51 brush values and one spare byte that stays zero. Until territory_BuildBrush
// has run the whole array is zero, and a reveal would then draw no fade.
uint8_t gBrush[TERRITORY_BRUSH_SIZE * TERRITORY_BRUSH_PITCH];

// The bytes are joined lowest first whatever the host's byte order, so WriteU32 and this one agree
// on the file's layout: 200, 2, 0, 0 reads as 200 + 2 * 256 = 712.
uint32_t ReadU32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteU32(uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
}

// It never returns, which lets the loader use values straight after a check without an error path.
[[noreturn]] void BadInfo(const char* name, int territory, const char* why) {
    char text[384];
    std::snprintf(text, sizeof text, "Territory file \"%s\", territory %d: %s", name, territory, why);
    err_FatalError(text);
}

// A null answer means there is no map or no such layer, so callers must test it before touching a
// cell.
uint8_t* Layer(int index) {
    if (gScreenLink.mapWidth <= 0 || gScreenLink.mapHeight <= 0) return nullptr;
    return gScreenLink.mapLayers[index];
}

}  // namespace

void clan_Table::Relocate(const KernelRelocation& relocation) {
    for (clan_record& c : clans) {
        relocation.Move(c.name);
        relocation.Move(c.territories);
    }
    // The rings run through these nodes by address, so both links have to be moved along with the
    // heads in the clan records, or a walk would leave the table.
    for (territory_node& n : nodes) {
        relocation.Move(n.next);
        relocation.Move(n.prev);
    }
}

void territory_Table::Relocate(const KernelRelocation& relocation) {
    for (territory_record& t : territories) {
        // This is a second copy of the address in the owning clan's name field, so moving the
        // clan's own field does not cover it.
        relocation.Move(t.ownerName);
        t.armies.Relocate(relocation);
    }
}

clan_record* clan_Get(int clan) {
    // Numbers start at 1, so clan 0, which stands for no owner, gives null here and needs no
    // special case in the callers.
    if (!gClanTable || clan < 1 || clan > CLAN_LAST) return nullptr;
    return &gClanTable->clans[clan - 1];
}

territory_record* territory_Get(int territory) {
    if (!gTerritoryTable || territory < 1 || territory > CLAN_LAST) return nullptr;
    return &gTerritoryTable->territories[territory - 1];
}

int territory_MapWidth(int campaign) { return campaign ? 839 : 712; }
int territory_MapHeight(int campaign) { return campaign ? 1003 : 843; }

void territory_AllocTables() {
    territory_FreeTables();
    gClanTable = new clan_Table();
    gTerritoryTable = new territory_Table();
}

void territory_FreeTables() {
    delete gClanTable;
    delete gTerritoryTable;
    // Clearing the pointers makes clan_Get and territory_Get answer null afterwards, and makes a
    // second call harmless.
    gClanTable = nullptr;
    gTerritoryTable = nullptr;
}

void territory_Init() { territory_LoadInfo(); }

void territory_LoadInfo() {
    const char* path = gScreenLink.campaign ? kTerritoryInfoPath2 : kTerritoryInfoPath1;
    int h = dad_Open(path);
    if (h < 0) {
        char text[256];
        std::snprintf(text, sizeof text, "Territory file \"%s\" is not in the archive", path);
        err_FatalError(text);
    }
    uint32_t size = dad_FileSize(h);
    std::vector<uint8_t> bytes(size);
    if (size) dad_Read(h, int(size), bytes.data());  // a short read is fatal there
    dad_Close(h);
    // An empty file comes this far too and is refused by the size check.
    territory_LoadInfoBytes(path, bytes.data(), size);
}

void territory_LoadInfoBytes(const char* name, const uint8_t* bytes, uint32_t size) {
    const int first = clan_CampaignFirst(), last = clan_CampaignLast();
    const uint32_t count = uint32_t(last - first + 1);
    // The size must match exactly, not merely be large enough. Testing the table here as well is
    // what lets the loop below use territory_Get without a null check.
    if (size != count * TERRITORY_INFO_RECORD || !gTerritoryTable) {
        char why[96];
        std::snprintf(why, sizeof why, "%u bytes where %u records of %d are expected", size, count,
                      TERRITORY_INFO_RECORD);
        BadInfo(name, first, why);
    }
    const uint32_t width = uint32_t(territory_MapWidth(gScreenLink.campaign));
    const uint32_t height = uint32_t(territory_MapHeight(gScreenLink.campaign));
    for (int t = first; t <= last; ++t) {
        const uint8_t* r = bytes + uint32_t(t - first) * TERRITORY_INFO_RECORD;
        uint32_t v[7];
        for (int i = 0; i < 7; ++i) v[i] = ReadU32(r + 4 * i);
        // Every later reader indexes the map by these: check them all first.
        if (v[0] >= width || v[1] >= height) BadInfo(name, t, "its centre is off the map");
        if (v[2] > width * height) BadInfo(name, t, "it has more pixels than the map");
        // The values are unsigned, so a negative number in the file reads as a huge one and fails.
        // The low edges need no test of their own against the map, being no greater than the high
        // ones.
        if (v[3] >= width || v[5] >= height || v[4] > v[3] || v[6] > v[5])
            BadInfo(name, t, "its box is off the map or reversed");
        territory_record* tr = territory_Get(t);
        // The clearing loop below starts at the campaign's first clan, so slot 0 stays set.
        tr->seenBy[0] = 1;
        tr->centreX = int16_t(v[0]);
        tr->centreY = int16_t(v[1]);
        tr->pixelCount = int32_t(v[2]);
        tr->maxX = int32_t(v[3]);
        tr->minX = int32_t(v[4]);
        tr->maxY = int32_t(v[5]);
        tr->minY = int32_t(v[6]);
        for (int k = first; k <= last; ++k) tr->seenBy[k] = 0;
    }
    territory_BuildBrush();
}

// One pass over the layer gathers a pixel count, coordinate sums and an inclusive box for each
// territory; a second writes the records in the field order that territory_LoadInfoBytes reads.
// The centre is the mean rounded down: pixels at x 2, 3 and 6 give 11 / 3 = 3.
int territory_BuildInfo(const uint8_t* layer, int width, int height, int campaign, uint8_t* out,
                        uint32_t outSize) {
    const int first = campaign ? CAMPAIGN2_FIRST : CLAN_FIRST;
    const int last = campaign ? CLAN_LAST : CAMPAIGN1_LAST;
    struct Gather {
        int64_t count = 0, sumX = 0, sumY = 0;
        int32_t maxX = 0, minX = 0, maxY = 0, minY = 0;
    };
    Gather g[CLAN_LAST + 1];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int t = layer[size_t(y) * size_t(width) + size_t(x)];
            if (t < first || t > last) continue;
            Gather& a = g[t];
            // The first pixel sets all four edges; starting from zero would pin the low edges to
            // 0.
            if (a.count == 0) {
                a.maxX = a.minX = x;
                a.maxY = a.minY = y;
            }
            ++a.count;
            a.sumX += x;
            a.sumY += y;
            if (x > a.maxX) a.maxX = x;
            if (x < a.minX) a.minX = x;
            if (y > a.maxY) a.maxY = y;
            if (y < a.minY) a.minY = y;
        }
    int found = 0;
    for (int t = first; t <= last; ++t) {
        const Gather& a = g[t];
        if (a.count == 0) err_Warning("Zero size territory");
        else ++found;
        uint32_t at = uint32_t(t - first) * TERRITORY_INFO_RECORD;
        // A record that does not fit whole is left out, though its territory still counts in the
        // result.
        if (at + TERRITORY_INFO_RECORD > outSize) continue;
        uint32_t v[7] = {a.count ? uint32_t(a.sumX / a.count) : 0u, a.count ? uint32_t(a.sumY / a.count) : 0u,
                         uint32_t(a.count), uint32_t(a.maxX), uint32_t(a.minX), uint32_t(a.maxY),
                         uint32_t(a.minY)};
        for (int i = 0; i < 7; ++i) WriteU32(out + at + 4 * i, v[i]);
    }
    if (found != last - first + 1) err_Warning("Illegal territory Number");
    territory_BuildBrush();
    return found;
}

void territory_BuildBrush() {
    std::memset(gBrush, 0, sizeof gBrush);
    for (int r = 0; r < TERRITORY_BRUSH_SIZE; ++r)
        for (int c = 0; c < TERRITORY_BRUSH_SIZE; ++c) {
            int d = int(std::sqrt(double((r - 25) * (r - 25) + (c - 25) * (c - 25))));
            // The strength falls by 10.2 for each whole step from the centre at 25, 25: 255 at
            // distance 0, 51 at 20, 10 at 24. From 25 on the cleared zero remains.
            if (d < 25) gBrush[r * TERRITORY_BRUSH_PITCH + c] = uint8_t(int((25 - d) * 255 * 0.04));
        }
}

const uint8_t* territory_Brush() { return gBrush; }

// The node must be out of any ring already, since linking overwrites its place. An existing head
// stays; the node becomes head only of an empty ring, so count and head are both zero or both set.
void territory_AddToClan(territory_node* node, int clan, int territory) {
    clan_record* c = clan_Get(clan);
    territory_record* t = territory_Get(territory);
    if (!node || !c || !t) return;
    node->territory = uint8_t(territory);
    t->ownerName = c->name;
    t->owner = uint8_t(clan);
    ++c->territoryCount;
    ring_LinkBefore(node, c->territories);
    if (!c->territories) c->territories = node;
}

void territory_RemoveFromClan(territory_node* node) {
    if (!node) return;
    territory_record* t = territory_Get(node->territory);
    // The ring's clan is known only through the territory's owner, so the owner is cleared last.
    clan_record* c = t ? clan_Get(t->owner) : nullptr;
    territory_node* successor = ring_Unlink(node);
    if (c) {
        if (c->territoryCount) --c->territoryCount;
        // When the last node leaves, the count decides that the ring is empty, whatever successor
        // the unlinking gave.
        c->territories = c->territoryCount ? successor : nullptr;
    }
    if (t) t->owner = 0;
}

int mapView_IsBorderPixel(const uint8_t* layer, int width, int height, int x, int y) {
    int sum = 0, n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            sum += layer[size_t(ny) * size_t(width) + size_t(nx)];
            ++n;
        }
    if (!n) return 0;
    // The division drops the fraction: a cell of 2 with seven neighbours of 2 and one of 1 gives
    // 15 / 8 = 1 and is border, while one neighbour of 3 gives 17 / 8 = 2 and is not.
    return sum / n != layer[size_t(y) * size_t(width) + size_t(x)];
}

void territory_Reveal(int territory, int radius) {
    territory_record* t = territory_Get(territory);
    if (!t) return;
    const uint8_t* map = Layer(MAP_LAYER_TERRITORY);
    uint8_t* mask = Layer(MAP_LAYER_KNOWN);
    const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    if (map && mask) {
        // The box came from a file: keep to the map whatever it says.
        int y0 = t->minY < 0 ? 0 : t->minY, y1 = t->maxY >= h ? h - 1 : t->maxY;
        int x0 = t->minX < 0 ? 0 : t->minX, x1 = t->maxX >= w ? w - 1 : t->maxX;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                size_t at = size_t(y) * size_t(w) + size_t(x);
                if (map[at] != territory) continue;
                mask[at] = 255;
                // Territory 1 gets no fade, nor do pixels within the radius of the map's top or
                // bottom edge. Columns have no such test and rely on the clipping below.
                if (territory == 1 || y < radius || y >= h - radius) continue;
                if (!mapView_IsBorderPixel(map, w, h, x, y)) continue;
                // The fade about the border, clipped to the map.
                for (int r = 0; r < TERRITORY_BRUSH_SIZE - 1; ++r) {
                    // Brush row 25 falls on the pixel's own row. The loops stop before row and
                    // column 50, which lie 25 or more from the centre and hold only zeros.
                    int my = y + r - 25;
                    if (my < 0 || my >= h) continue;
                    uint8_t* row = mask + size_t(my) * size_t(w);
                    const uint8_t* brush = gBrush + r * TERRITORY_BRUSH_PITCH;
                    for (int c = 0; c < TERRITORY_BRUSH_SIZE - 1; ++c) {
                        int mx = x + c - 25;
                        if (mx < 0 || mx >= w) continue;
                        // Keeping the larger value lets fades overlap without darkening each other
                        // or the territory's own 255s, in whatever order pixels are visited.
                        if (brush[c] > row[mx]) row[mx] = brush[c];
                    }
                }
            }
    }
    // This runs even without map layers, so the flags and relations do not depend on the mask.
    territory_MarkSeen(territory, gStrat.currentClan);
}

void territory_MarkSeen(int territory, int clan) {
    territory_record* t = territory_Get(territory);
    if (!t || clan < 0 || clan > CLAN_LAST) return;
    t->seenBy[clan] = 1;
    clan_record* o = clan_Get(t->owner);
    clan_record* k = clan_Get(clan);
    if (!o || !k) return;
    float toward = o->relation[clan - 1];
    // The seeing clan takes over the owner's view of it: when clan 3 sees a territory of clan 5,
    // clan 5's relation[2] is copied to clan 3's relation[4], or 0 if its level is zero.
    k->relation[t->owner - 1] = clan_RelationLevel(toward) ? toward : 0.0f;
}

void territory_RebuildKnownMask(int clan) {
    uint8_t* mask = Layer(MAP_LAYER_KNOWN);
    // Revealing only raises mask values, so old knowledge must be wiped first.
    if (mask) std::memset(mask, 0, size_t(gScreenLink.mapWidth) * size_t(gScreenLink.mapHeight));
    clan_record* k = clan_Get(clan);
    const int first = clan_CampaignFirst(), last = clan_CampaignLast();
    if (k)
        for (int i = first; i <= last; ++i)
            if (clan_RelationLevel(k->relation[i - 1])) territory_Reveal(i, TERRITORY_REVEAL_RADIUS);
    // This comes last because each reveal also sets a flag for the current clan; the flags are
    // then written afresh from the relations.
    territory_RebuildSeenFlags();
}

void territory_RebuildSeenFlags() {
    if (!gClanTable || !gTerritoryTable) return;
    const int first = clan_CampaignFirst(), last = clan_CampaignLast();
    for (int i = first; i <= last; ++i)
        for (int j = first; j <= last; ++j)
            territory_Get(i)->seenBy[j] = clan_RelationLevel(clan_Get(j)->relation[i - 1]) ? 1 : 0;
    const int otherFirst = gScreenLink.campaign ? CLAN_FIRST : CAMPAIGN2_FIRST;
    const int otherLast = gScreenLink.campaign ? CAMPAIGN1_LAST : CLAN_LAST;
    for (int t = otherFirst; t <= otherLast; ++t)
        for (int j = first; j <= last; ++j) territory_Get(t)->seenBy[j] = 1;
}

int territory_AtCell(int x, int y) {
    const uint8_t* layer = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    if (!layer || x < 0 || y < 0 || x >= w || y >= h) return 0;
    const int t = layer[size_t(y) * size_t(w) + size_t(x)];
    return t >= CLAN_FIRST && t <= CLAN_LAST ? t : 0;
}

namespace {

bool ListHolds(const CClanLocationsList* list, const loc_eco* l) {
    for (const CLocationReference* r = list ? list->head : nullptr; r; r = r->next)
        if (r->location == l) return true;
    return false;
}

}  // namespace

void territory_ChangeOwner(int clan, int territory) {
    territory_record* t = territory_Get(territory);
    if (!gClanTable || !t || !clan_Get(clan) || t->owner == clan) return;
    // The old owner is saved now because leaving the ring clears it, and both the message and the
    // ring step need it.
    const int player = gStrat.currentClan, previous = t->owner;
    if (textDb_Count() && (previous == player || clan == player)) {
        // The message record is filled before the text is formatted, as the call itself passes
        // only a text number and a form.
        gMessage.territory = territory;
        if (previous == player) event_Post(textDb_Format(kTerritoryLostText, kTerritoryForm), 1, 20, 3, nullptr, nullptr, 0);
        else event_Post(textDb_Format(kTerritoryTakenText, kTerritoryForm), 1, 38, 3, nullptr, nullptr, 0);
    }
    // Each territory has the one node of the table's, in its owner's ring.
    territory_node* node = &gClanTable->nodes[territory - 1];
    if (previous != 0) territory_RemoveFromClan(node);
    territory_AddToClan(node, clan, territory);
    // A location that changes clan changes lists too, or its old clan would
    // go on deciding for it.  A clan taking the territory has moved them all
    // already; what is left here is a caller that relabels alone.
    loc_eco* l = gStrat.currentLocation;
    // The count bounds the walk as well as null, so it ends even if the locations are linked in a
    // ring.
    for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next) {
        if (l->territory != territory || l->clan == clan) continue;
        if (ListHolds(clan_LocationList(l->clan), l)) {
            // Both list steps come before the relabelling, while the location still names the clan
            // whose list holds it.
            clan_RemoveLocation(l->clan, l);
            clan_AddLocation(clan, l);
        }
        clan_RelabelLocation(l, clan);
    }
    screenLink_ColourTerritories(player);
}
