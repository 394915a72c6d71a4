// cmd_strat_campaign.cpp -- "glentool strat map|clans|leaders|campaign": the campaign
// as a new campaign starts it, from the data folder here (its "DAD.IO" and
// "Fenwy\Data\leaderstat.txt"), through the game's own loaders.
//
//   strat map OUT.png [--campaign 2] [--known CLAN]
//       owners in their colours, sea, borders and the territory numbers;
//       with --known, what that clan knows (the rest darkened)
//   strat clans        names, majors, territories, relation levels, turn table
//   strat leaders [--stats FILE]
//       the leader table after reading the statistics (seed 12345), before
//       the start-up's scaling
//   strat campaign [--campaign 2] [--png OUT]
//       a new campaign's locations in ring order from the current one, each
//       with its land allocated as the workforce allocation does it; the PNG
//       shows the land types, the locations and their worked land
//   strat campaign --load N [--png OUT]
//       the same of save slot N, loaded headless through the strategic
//       state's own start, after the slot check the load page makes
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx2d/colour.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank_writer.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "png/png16.h"
#include "ai/runtime/ai_data.h"
#include "game/strat_boot.h"
#include "kernel/numeric.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/rm_save.h"
#include "strategy/screens/rm_state.h"
#include "tools/glentool/program_start.h"
#include "strategy/sim/eco_land.h"
#include "strategy/screens/rm_map.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"
#include "tools/databuild/spritegen.h"
#include "game/boot.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"

namespace {

// Index of the font within the generated font block. DrawNumber multiplies it by kGlyphsPerFont to
// reach that font's first glyph.
constexpr int kLabelFont = 12;

// Accepts 1 to CLAN_LAST. Because 0 is refused, Map can keep 0 to mean that no --known option was
// given.
bool ParseClan(const char* text, int* clan) {
    return glentool_ParseInt(text, 1, CLAN_LAST, clan);
}

// The new campaign's steps that make the map and the clan table.
void StartCampaign(int campaign, int knownClan) {
    kernel_Create();
    boot_RegisterAll();
    gKernel->SetState(STATE_STRATEGIC);
    dad_Init();
    dad_OpenArchive();
    screenLink_Reset();
    strat_ResetState();
    screenLink_FirstStartSetup();
    // Written after the reset and setup calls, so neither can overwrite it, and before the map
    // loaders, which are passed no campaign argument of their own.
    gScreenLink.campaign = uint8_t(campaign);
    textDb_Load();
    rm_SetCampaignMapSize();
    rm_LoadMapLayers(0);
    rm_LoadResourceLayer();
    territory_AllocTables();
    territory_Init();
    // The constant seed goes in just before the relations are made, so random draws there start
    // from the same state on each run.
    rm_SetRandomSeed(0);
    clan_InitRelations();
    // A clan given with --known wins in either campaign. Otherwise campaign 2 takes its first clan
    // and campaign 1 the player's. The next call has no argument, so the choice must already be in
    // gStrat.
    gStrat.currentClan = uint8_t(knownClan ? knownClan : campaign ? CAMPAIGN2_FIRST : gScreenLink.playerClan);
    clan_ReinitForCurrentClan();
}

// Draws n in white, centred on cx, in two passes: the first adds up the glyph advances, the second
// paints from half that width to the left. It handles digits only, so n must not be negative, and
// the buffer holds at most seven of them.
void DrawNumber(uint16_t* pixels, int w, int h, const std::vector<SpriteArt>& fonts, int cx, int cy, int n) {
    char text[8];
    snprintf(text, sizeof text, "%d", n);
    int width = 0;
    for (const char* p = text; *p; ++p) {
        // The digits start at glyph 52 of each font, so '7' is glyph 59 of this one. The advance
        // is width plus xOffset and must stay the same as in the drawing pass, or the number
        // drifts off centre.
        const SpriteArt& a = fonts[size_t(kLabelFont) * kGlyphsPerFont + size_t(*p - '0') + 52];
        width += a.width + a.xOffset;
    }
    int x = cx - width / 2;
    for (const char* p = text; *p; ++p) {
        const SpriteArt& a = fonts[size_t(kLabelFont) * kGlyphsPerFont + size_t(*p - '0') + 52];
        for (int r = 0; r < a.height; ++r)
            for (int c = 0; c < a.width; ++c) {
                // The glyph's top row lies 4 pixels above cy, moved by its own yOffset. The
                // horizontal offset is applied here and again in the advance below.
                int px = x + a.xOffset + c, py = cy - 4 + a.yOffset + r;
                uint16_t v = a.pixels[size_t(r) * size_t(a.width) + size_t(c)];
                // Zero glyph pixels are see-through and leave the map visible. The bounds test
                // clips numbers near an edge, and 0xFFFF sets every colour bit.
                if (v && px >= 0 && py >= 0 && px < w && py < h) pixels[size_t(py) * size_t(w) + size_t(px)] = 0xFFFF;
            }
        x += a.width + a.xOffset;
    }
}

// Takes its arguments in any order. It returns -1 for a malformed command line, 1 when the picture
// cannot be written and 0 on success. An option given last without its value falls through to the
// final branch and is refused.
int Map(int argc, char** argv) {
    const char* out = nullptr;
    int campaign = 0, known = 0;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--campaign") == 0 && i + 1 < argc) {
            // The increment is complete before the second strcmp reads argv[i], since || evaluates
            // its left side first, so both tests see the option's value.
            if (strcmp(argv[++i], "1") && strcmp(argv[i], "2")) return -1;
            campaign = argv[i][0] == '2';
        } else if (strcmp(argv[i], "--known") == 0 && i + 1 < argc) {
            if (!ParseClan(argv[++i], &known)) return -1;
        } else if (!out && argv[i][0] != '-') {
            // Only the first word without a leading dash is the output path; a second one ends in
            // the refusal below.
            out = argv[i];
        } else {
            return -1;
        }
    }
    if (!out) return -1;
    StartCampaign(campaign, known);
    gPixelFormat = 1;
    const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    const uint8_t* terr = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const uint8_t* heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    const uint8_t* mask = gScreenLink.mapLayers[MAP_LAYER_KNOWN];
    std::vector<uint16_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = size_t(y) * size_t(w) + size_t(x);
            int t = terr[at];
            int r, g, b;
            // Territory 0 and height 0 each count as water, and this is tested before the border,
            // so water never gets a border colour.
            if (t == 0 || heights[at] == 0) {
                r = 2, g = 6, b = 18;  // water
            } else if (mapView_IsBorderPixel(terr, w, h, x, y)) {
                r = g = b = 4;
            } else {
                const territory_record* tr = territory_Get(t);
                // A territory number without a record is coloured as owner 0 instead of being
                // dereferenced.
                int o = tr ? tr->owner : 0;
                // Colours come from multiplying the owner by large odd constants with 32-bit
                // wraparound, so neighbouring clan numbers land far apart and a clan keeps its
                // colour between runs. Owner 1 gives 8 + 9 = 17 red, 10 + 12 = 22 green and 4 + 0
                // = 4 blue. The remainders keep each channel inside the 0 to 31 range; two owners
                // may still share a colour.
                r = 8 + int((uint32_t(o) * 2654435761u >> 8) % 20);
                g = 10 + int((uint32_t(o) * 2246822519u >> 8) % 18);
                b = 4 + int((uint32_t(o) * 3266489917u >> 8) % 14);
            }
            if (known) {
                int m = mask[at];
                // The factor runs from 64 to 256 out of 256: mask 0 leaves a quarter of the
                // brightness and 255 leaves the colour unchanged. Mask 128 gives 64 + 96 = 160, so
                // a channel of 20 becomes 12. Water and borders are darkened too.
                r = r * (64 + m * 192 / 255) / 256, g = g * (64 + m * 192 / 255) / 256, b = b * (64 + m * 192 / 255) / 256;
            }
            pixels[at] = pix16_PackRgb(r, g, b);
        }
    const std::vector<SpriteArt> fonts = spriteGen_FontBlock();
    // The numbers go on after the whole map is coloured, so the --known darkening does not dim
    // them. The campaign's clan range serves here as its range of territory numbers.
    for (int t = clan_CampaignFirst(); t <= clan_CampaignLast(); ++t) {
        const territory_record* tr = territory_Get(t);
        // A territory that covers no pixels gets no number.
        if (tr->pixelCount) DrawNumber(pixels.data(), w, h, fonts, tr->centreX, tr->centreY, t);
    }
    if (!png_Write16(out, pixels.data(), w, w, h, false)) {
        fprintf(stderr, "glentool strat map: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int Clans() {
    StartCampaign(0, 0);
    printf("clan\tname\tmajor\tterritories\trelation levels toward 1..61\n");
    for (int c = clan_CampaignFirst(); c <= clan_CampaignLast(); ++c) {
        const clan_record* r = clan_Get(c);
        printf("%d\t%s\t%d\t", c, r->name, r->major);
        const territory_node* n = r->territories;
        // The walk stops at a null node or at the stored count, whichever comes first, so a
        // circular list also ends.
        for (int i = 0; n && i < r->territoryCount; ++i, n = n->next) printf("%s%d", i ? "," : "", n->territory);
        printf("\t");
        // The relation array is zero-based, so clan k is entry k - 1. A clan's own column is a
        // fixed 1 and does not read the array.
        for (int k = clan_CampaignFirst(); k <= clan_CampaignLast(); ++k)
            printf("%d", k == c ? 1 : clan_RelationLevel(r->relation[k - 1]));
        printf("\n");
    }
    printf("turn table:");
    for (int32_t e : gClanTurnTable) printf(" %d", e);
    printf("\n");
    return 0;
}

int Leaders(int argc, char** argv) {
    const char* stats = nullptr;
    if (argc == 2 && strcmp(argv[0], "--stats") == 0) stats = argv[1];
    else if (argc != 0) return -1;
    // A shorter start than StartCampaign: the leader table needs the archive and the text database
    // but no map, territories or clan relations.
    kernel_Create();
    boot_RegisterAll();
    dad_Init();
    dad_OpenArchive();
    textDb_Load();
    leader_InitStaticTable();
    if (stats) {
        FILE* f = fopen(stats, "rb");
        if (!f) {
            fprintf(stderr, "glentool strat leaders: cannot read %s\n", stats);
            return 1;
        }
        std::string text;
        char buffer[4096];
        // The file is gathered whole, because the parser takes one buffer and its length. The loop
        // ends at the first read that returns nothing.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        fclose(f);
        leader_LoadStatsText(stats, text.data(), uint32_t(text.size()), LEADER_DEFAULT_SEED);
    } else {
        // Both branches pass the same seed, so a table from --stats can be compared with the
        // built-in one line by line.
        leader_LoadStats(LEADER_DEFAULT_SEED);
    }
    printf("leader\tforename\tsurname\tname\tlead\tcombat\tbrawn\tbrain\tstealth\tdiplo\tloyalty\trank\tfame\tworth\n");
    for (int i = 0; i < LEADER_COUNT; ++i) {
        const leaders_type& l = gLeaderStats[i];
        // Forename and surname are text numbers, printed first as numbers and then looked up as
        // words.
        printf("%d\t%d\t%d\t%s %s\t%g\t%g\t%g\t%g\t%g\t%g\t%g\t%g\t%.4f\t%d\n", i, l.forename, l.surname,
               textDb_Text(l.forename), textDb_Text(l.surname), double(l.leadership), double(l.combat),
               double(l.brawn), double(l.brain), double(l.stealth), double(l.diplomacy), double(l.loyalty),
               double(l.rank), double(l.fame), l.worth);
    }
    return 0;
}

// Land types 0 to 10 as the map shows them on paper: plain, rough, three
// farmlands, two forests, two mines, two quarries.
constexpr uint8_t kLandColours[LAND_TYPE_MAX + 1][3] = {
    {20, 24, 12}, {16, 16, 12}, {26, 28, 8}, {22, 26, 6}, {18, 24, 4}, {6, 16, 4},
    {3, 11, 3},   {18, 12, 10}, {14, 8, 8},  {22, 22, 24}, {17, 17, 20}};
// Worked land by unit kind: arable, pasture, mine, quarry, forest, plain.
constexpr uint8_t kUnitColours[LAND_KIND_COUNT][3] = {
    {31, 31, 0}, {0, 31, 12}, {31, 8, 0}, {31, 31, 31}, {0, 20, 0}, {31, 20, 24}};
// Picture pixels per map pixel in each direction. Map coordinates are multiplied by it before they
// reach Fill.
constexpr int kScale = 2;

// x and y are the top left corner in picture pixels. Each pixel is clipped by itself, so a square
// may hang over any edge.
void Fill(std::vector<uint16_t>& pixels, int w, int h, int x, int y, int size, uint16_t colour) {
    for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) {
            int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < w && py < h) pixels[size_t(py) * size_t(w) + size_t(px)] = colour;
        }
}

}  // namespace

// Paints back to front: land, worked land, location squares, then the caller's overlay. A campaign
// must be loaded with a current location, because the ring loops read the first location before
// testing anything. Locations with a serial above lastStartSerial are drawn as founded.
bool glentool_DrawCampaignMap(const char* out, const char* command, int lastStartSerial,
                              glentool_MapOverlay overlay) {
    gPixelFormat = 1;
    const int mw = gScreenLink.mapWidth, mh = gScreenLink.mapHeight;
    const int w = mw * kScale, h = mh * kScale;
    const uint8_t* terr = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const uint8_t* heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    const uint8_t* land = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    std::vector<uint16_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            const size_t at = size_t(y) * size_t(mw) + size_t(x);
            uint16_t c;
            if (terr[at] == 0 || heights[at] == 0) c = pix16_PackRgb(2, 6, 18);
            else if (mapView_IsBorderPixel(terr, mw, mh, x, y)) c = pix16_PackRgb(4, 4, 4);
            else {
                // A land value above LAND_TYPE_MAX is drawn as type 0 so that it cannot index past
                // the table.
                const uint8_t* k = kLandColours[land[at] > LAND_TYPE_MAX ? 0 : land[at]];
                c = pix16_PackRgb(k[0], k[1], k[2]);
            }
            Fill(pixels, w, h, x * kScale, y * kScale, kScale, c);
        }
    loc_eco* start = gStrat.currentLocation;
    loc_eco* l = start;
    do {
        // A location without worked land has a null ring and is skipped; otherwise the ring is
        // followed until it returns to its first unit.
        if (unit_of_worked_land* u = l->landRing) {
            do {
                const uint8_t* k = kUnitColours[u->kind < LAND_KIND_COUNT ? u->kind : 0];
                Fill(pixels, w, h, u->mapX * kScale, u->mapY * kScale, kScale, pix16_PackRgb(k[0], k[1], k[2]));
                u = u->next;
            } while (u != l->landRing);
        }
        l = l->next;
    } while (l != start);
    // The locations above their land: a black-edged red square each, a
    // founded one white-edged and yellow.
    do {
        // The first walk left l back at start, so this second one covers the same ring. Separate
        // walks keep one location's land from covering a neighbour's square.
        const bool founded = l->serial > lastStartSerial;
        // At scale 2 a location at mapX 10 gets an outer square over columns 16 to 25 and an inner
        // one over 18 to 23, which leaves an edge 2 pixels wide.
        Fill(pixels, w, h, (l->mapX - 2) * kScale, (l->mapY - 2) * kScale, 5 * kScale,
             founded ? pix16_PackRgb(31, 31, 31) : 0);
        Fill(pixels, w, h, (l->mapX - 1) * kScale, (l->mapY - 1) * kScale, 3 * kScale,
             founded ? pix16_PackRgb(31, 31, 0) : pix16_PackRgb(31, 0, 0));
        l = l->next;
    } while (l != start);
    // The overlay may be null. It receives the enlarged picture size and the scale, and must
    // multiply map coordinates itself.
    if (overlay) overlay(pixels, w, h, kScale);
    if (!png_Write16(out, pixels.data(), w, w, h, false)) {
        fprintf(stderr, "glentool %s: cannot write %s\n", command, out);
        return false;
    }
    return true;
}

namespace {

// Each location's land as the workforce allocation places it: the five
// calls in their order, the caps lowered to the truncated population.
void AllocateWorkedLand() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    do {
        // The caps are shared state, not part of a location, so they are cleared on each turn of
        // the ring to keep one location's figures out of the next.
        eco_ZeroLandJobCaps();
        eco_TakeWorkersToPlace(l);
        eco_TakeHerdNeeds(l);
        eco_AllocateWorkedLand(l);
        eco_CapJobCaps(num_TruncToInt(l->population));
        l = l->next;  // the current location is registered: it follows a compaction
    } while (l != gStrat.currentLocation);
}

// A slot of -1 means a new campaign. Either way the world ends up in gStrat, and the allocation,
// listing and picture below are the same for both.
int Campaign(int argc, char** argv) {
    const char* png = nullptr;
    int campaign = 0, slot = -1;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--load") == 0 && i + 1 < argc) {
            if (!glentool_ParseInt(argv[++i], 0, RM_SAVE_SLOTS - 1, &slot)) return -1;
        } else if (strcmp(argv[i], "--campaign") == 0 && i + 1 < argc) {
            if (strcmp(argv[++i], "1") && strcmp(argv[i], "2")) return -1;
            campaign = argv[i][0] == '2';
        } else if (strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else {
            return -1;
        }
    }
    if (slot >= 0) {
        // A saved game cannot be combined with --campaign 2. An explicit --campaign 1 leaves the
        // value at 0 and so passes.
        if (campaign) return -1;
        if (!glentool_LoadSlot("strat campaign", slot)) return 1;
    } else {
        kernel_Create();
        boot_RegisterAll();
        gKernel->SetState(STATE_STRATEGIC);
        dad_Init();
        dad_OpenArchive();
        screenLink_Reset();
        strat_ResetState();
        ai_LoadModelTypes();
        boot_CopyStrategicTypes();
        // Seeded with a constant before the world is built, so that random draws made there repeat
        // from run to run.
        rm_SetRandomSeed(0);
        strat_NewCampaignWorld(campaign);
    }
    // Must come before the listing and the picture, which read the land units of each location.
    AllocateWorkedLand();

    printf("serial\tname\tclan\tterritory\tx\ty\tpopulation\tmoney\tperiod\tcountdown\tleaders"
           "\tbuilt1\tbuilt4\tbuilt16\tbuilt32\tbuilt64\tunits\n");
    loc_eco* start = gStrat.currentLocation;
    loc_eco* l = start;
    // With no locations only the heading is printed. Returning here also keeps the drawing code,
    // which needs a current location, from being called.
    if (!l) return 0;
    do {
        std::string leaders;
        // Bounded by the array size as well as the stored count, so a count that is too large
        // cannot read past the array.
        for (int i = 0; i < l->leaderCount && i < LOC_MAX_LEADERS; ++i)
            leaders += (i ? "," : "") + std::to_string(l->leaders[i]);
        // The precision stops at LOC_NAME_SIZE, so a name that fills its field needs no
        // terminator. An empty leader list prints as a dash to keep the column filled.
        printf("%d\t%.*s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\n", l->serial,
               LOC_NAME_SIZE, l->name, l->clan, l->territory, l->mapX, l->mapY, num_TruncToInt(l->population),
               num_TruncToInt(l->money), l->updatePeriod, l->updateCountdown, leaders.empty() ? "-" : leaders.c_str(),
               l->built1, l->built4, l->built16, l->built32, l->built64, l->landUnitCount);
        l = l->next;
    } while (l != start);
    // The condition groups as (png && !drawn) ? 1 : 0, so without --png the status is 0. The
    // location count is passed as the last starting serial, so only higher serials are drawn as
    // founded.
    return png && !glentool_DrawCampaignMap(png, "strat campaign", gStrat.locationCount) ? 1 : 0;
}

}  // namespace

// Hands each subcommand the arguments after its own name. The result stays -1 when the word is not
// one of these four, when clans is given extra arguments, or when a subcommand refuses its command
// line.
int glentool_StratCampaign(int argc, char** argv) {
    int status = -1;
    if (argc >= 1 && strcmp(argv[0], "map") == 0) status = Map(argc - 1, argv + 1);
    else if (argc == 1 && strcmp(argv[0], "clans") == 0) status = Clans();
    else if (argc >= 1 && strcmp(argv[0], "leaders") == 0) status = Leaders(argc - 1, argv + 1);
    else if (argc >= 1 && strcmp(argv[0], "campaign") == 0) status = Campaign(argc - 1, argv + 1);
    return status;
}
