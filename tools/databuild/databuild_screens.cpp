// databuild_screens.cpp -- the strategic screens' background images.
#include "tools/databuild/databuild_screens.h"

#include <cstddef>

#include "kernel/numeric.h"
#include "tools/databuild/icon_art.h"
#include "tools/databuild/tga_writer.h"

namespace {

constexpr uint16_t Rgb555(int r, int g, int b) { return uint16_t((r << 10) | (g << 5) | b); }

constexpr uint16_t kGround = Rgb555(5, 6, 4);
constexpr uint16_t kOutline = Rgb555(18, 20, 12);

const char* const kNames[kScreenCount] = {"cmap",     "csettle",  "cleaders", "carmy",  "cstores",
                                          "ctrade",   "cmessage", "tmain",    "tworkers", "tmilitar",
                                          "ttrade",   "tnews",    "tmess_mock"};

struct Fractions {
    float x0, y0, x1, y1;
};

// The panels each screen shows when entered, as fractions of the screen.
const Fractions kStatusBar = {0.02125f, 0.028333334f, 0.97875f, 0.071666665f};
const Fractions kLowerRight = {0.7875f, 0.9166667f, 0.975f, 0.98333335f};

std::vector<Fractions> PanelFractions(int screen) {
    std::vector<Fractions> f;
    if (screen >= 1 && screen <= 12) f.push_back(kStatusBar);
    switch (screen) {
    case 1:
        f.push_back({0.595f, 0.56666666f, 0.9075f, 0.8333333f});     // info
        f.push_back({0.08125f, 0.21f, 0.59f, 0.88666666f});          // map
        f.push_back({0.5975f, 0.20333333f, 0.9175f, 0.5466667f});    // side panel
        f.push_back({0.075f, 0.13833334f, 0.5125f, 0.205f});         // button bar
        break;
    case 2:
        f.push_back({0.065f, 0.13333334f, 0.93f, 0.91333336f});
        break;
    case 3:
    case 4:
        f.push_back({0.06625f, 0.13333334f, 0.93125f, 0.91333336f});
        break;
    case 5:
        f.push_back({0.075f, 0.20333333f, 0.9175f, 0.89666665f});
        f.push_back({0.065f, 0.13333334f, 0.93f, 0.20166667f});      // stores header
        break;
    case 6:
    case 7:
        f.push_back({0.645f, 0.085f, 0.965f, 0.91166663f});
        f.push_back({0.0675f, 0.135f, 0.60375f, 0.91f});             // map
        break;
    case 8:
        f.push_back({0.6525f, 0.565f, 0.95375f, 0.96833336f});
        f.push_back({0.0675f, 0.14166667f, 0.60375f, 0.86f});        // map
        f.push_back(kLowerRight);
        break;
    case 9:
        f.push_back({0.6525f, 0.565f, 0.95375f, 0.96833336f});
        f.push_back({0.06375f, 0.135f, 0.60875f, 0.8616667f});       // workforce
        f.push_back({0.66f, 0.13166666f, 0.94625f, 0.47f});          // graph area
        f.push_back({0.6525f, 0.09f, 0.93875f, 0.12333333f});        // graph title
        f.push_back({0.66125f, 0.49666667f, 0.9475f, 0.54333335f});  // goods strip
        f.push_back(kLowerRight);
        break;
    case 10:
        f.push_back({0.07125f, 0.13833334f, 0.925f, 0.67833334f});
        f.push_back({0.065f, 0.13333334f, 0.92f, 0.59833336f});      // army panels
        f.push_back({0.07125f, 0.6f, 0.94f, 0.84666667f});           // box area
        f.push_back(kLowerRight);
        break;
    case 11:
        f.push_back({0.6425f, 0.085f, 0.96375f, 0.8983333f});
        f.push_back({0.06875f, 0.13833334f, 0.6f, 0.8516667f});      // stores header
        f.push_back(kLowerRight);
        break;
    case 12:
        f.push_back({0.065f, 0.13333334f, 0.93f, 0.91333336f});
        f.push_back(kLowerRight);
        break;
    default: break;
    }
    return f;
}

void Put(std::vector<uint16_t>& image, int x, int y, uint16_t colour) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
    image[size_t(y) * kScreenWidth + size_t(x)] = colour;
}

void Outline(std::vector<uint16_t>& image, const PanelRect& r, uint16_t colour) {
    for (int x = r.x0; x <= r.x1; ++x) Put(image, x, r.y0, colour), Put(image, x, r.y1, colour);
    for (int y = r.y0; y <= r.y1; ++y) Put(image, r.x0, y, colour), Put(image, r.x1, y, colour);
}

// The picture on each tab, 27 x 27, of what its screen shows.
SpriteArt TabPicture(int tab) {
    SpriteArt art;
    std::vector<SpriteArt> one;
    switch (tab) {
    case 1: iconArt_Single("marker", 27, 27, &art); break;              // the clan map
    case 2: iconArt_Family("buildings", 1, 27, 27, &one); break;        // settlements
    case 3: iconArt_Family("faces", 4, 27, 27, &one); break;            // leaders
    case 4: iconArt_Single("soldiers", 27, 27, &art); break;            // armies
    case 5: art = iconArt_Goods(0, 27, 27, false); break;               // stores
    case 6: iconArt_Single("coins", 27, 27, &art); break;               // the clan's trade
    case 7: iconArt_Single("letter", 27, 27, &art); break;              // messages
    case 8: iconArt_Family("buildings", 6, 27, 27, &one); break;        // the town
    case 9: iconArt_Single("people", 27, 27, &art); break;              // workforce
    case 10: iconArt_Family("troops", 3, 27, 27, &one); break;          // military
    case 11: iconArt_Single("purse", 27, 27, &art); break;              // the town's trade
    default: iconArt_Single("banner", 27, 27, &art); break;             // news
    }
    return one.empty() ? art : one.back();
}

// A picture that a screen's background carries at a point of one of its
// panels: the plain look of a button whose chosen or greyed look the
// screen draws over it.
struct PanelPicture {
    int panel;  // index into the screen's panels
    int x, y;
    const char* name;
    int width, height;
};

std::vector<PanelPicture> PanelPictures(int screen) {
    switch (screen) {
    case 9:
        // The graph views' strip: nine buttons, 25 pixels apart.
        return {
            {5, 0, 0, "view1", 25, 26},   {5, 25, 0, "view2", 25, 26},  {5, 50, 0, "view3", 25, 26},
            {5, 75, 0, "view4", 25, 26},  {5, 100, 0, "view5", 25, 26}, {5, 125, 0, "view6", 25, 26},
            {5, 150, 0, "view7", 25, 26}, {5, 175, 0, "view8", 25, 26}, {5, 200, 0, "view9", 25, 26},
        };
    case 11:
        return {
            // The trade panel: the goods and guard page tabs, the three
            // caravan filters, automatic trading on and off.
            {1, 8, 4, "tabgoods", 33, 33},   {1, 45, 4, "tabguard", 33, 33}, {1, 140, 4, "taball", 33, 33},
            {1, 176, 4, "tabbuy", 33, 33},   {1, 216, 4, "tabsell", 33, 33}, {1, 22, 47, "autoon", 60, 17},
            {1, 175, 47, "autooff", 60, 17},
            // The caravan panel while browsing: the three transports.
            {2, 8, 378, "horses", 50, 40},   {2, 63, 378, "cattle", 50, 40}, {2, 118, 378, "onfoot", 50, 40},
        };
    default: return {};
    }
}

// A sprite's pixels (565, 0 clear) into the 555 background.
void PutArt(std::vector<uint16_t>& image, int left, int top, const SpriteArt& pic) {
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const uint16_t p = pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)];
            if (!p) continue;
            uint16_t q = uint16_t((p >> 11 & 31) << 10 | (p >> 6 & 31) << 5 | (p & 31));
            // Never a tab's colour nor the hover colour: the screen lights
            // those pixels up as tabs.
            if (q == kClanTab555 || q == kTownTab555 || q == kTabHover555 || q == 0) q ^= 1;
            Put(image, left + x, top + y, q);
        }
}

}  // namespace

const char* databuild_ScreenName(int screen) {
    return screen >= 1 && screen <= kScreenCount ? kNames[screen - 1] : "";
}

std::vector<PanelRect> databuild_ScreenPanels(int screen) {
    std::vector<PanelRect> out;
    // Corner and size truncated apart, as the layout makes its surfaces.
    const float w = float(kScreenWidth), h = float(kScreenHeight);
    for (const Fractions& f : PanelFractions(screen)) {
        int x = num_TruncToInt(f.x0 * w), y = num_TruncToInt(f.y0 * h);
        out.push_back({x, y, x + num_TruncToInt(w * (f.x1 - f.x0)) - 1, y + num_TruncToInt(h * (f.y1 - f.y0)) - 1});
    }
    return out;
}

std::vector<uint16_t> databuild_ScreenBackground(int screen) {
    std::vector<uint16_t> image(size_t(kScreenWidth) * kScreenHeight, kGround);
    const std::vector<PanelRect> panels = databuild_ScreenPanels(screen);
    for (const PanelRect& r : panels) Outline(image, r, kOutline);
    for (const PanelPicture& p : PanelPictures(screen)) {
        SpriteArt art;
        if (p.panel < int(panels.size()) && iconArt_Single(p.name, p.width, p.height, &art))
            PutArt(image, panels[size_t(p.panel)].x0 + p.x, panels[size_t(p.panel)].y0 + p.y, art);
    }
    // The tabs last, whole over any outline: every pixel that is to light up
    // must carry its tab colour.
    for (int t = 1; t <= 12; ++t) {
        const int left = 174 + 38 * (t - 1), top = 552;
        const uint16_t colour = t <= 7 ? kClanTab555 : kTownTab555;
        for (int y = top; y < top + 33; ++y)
            for (int x = left; x < left + 33; ++x) Put(image, x, y, colour);
        // The picture stands on the tab's colour, which alone lights up
        // under the pointer.
        PutArt(image, left + 3, top + 3, TabPicture(t));
    }
    return image;
}

bool databuild_ScreenBackgrounds(DataBuild& build, std::string* error) {
    for (int screen = 1; screen <= kScreenCount; ++screen) {
        std::vector<uint16_t> image = databuild_ScreenBackground(screen);
        std::vector<uint8_t> file = tga_Write555(kScreenWidth, kScreenHeight, image.data());
        std::string path = std::string("hollo\\data\\graphics\\screens\\") + databuild_ScreenName(screen) + ".tga";
        // A hand-made background from data/dad stays.
        build.AddToArchive(path.c_str(), std::string(file.begin(), file.end()));
    }
    (void)error;
    return true;
}
