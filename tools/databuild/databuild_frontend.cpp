// databuild_frontend.cpp -- the front end's backgrounds and banks.
#include "tools/databuild/databuild_frontend.h"

#include <cstdio>

#include "frontend/fd_screens_layout.h"
#include "gfx2d/spritebank_writer.h"
#include "tools/databuild/fd_art.h"
#include "tools/databuild/fd_paint.h"
#include "tools/databuild/fd_screenshots.h"
#include "tools/databuild/tga_writer.h"

namespace {

using namespace fdColour;

constexpr int kW = 800, kH = 600;

const char* const kScreenFiles[6] = {"mainmenu", "options", "keys", "raid", "skirmish", "feature"};
// The skirmish screen is also the page after a networked battle: its title
// names what both are.
const char* const kTitles[6] = {"GLENMORVEN", "Options", "Keys", "The raid", "The battle", "Feature"};

const std::vector<FdBankFile> kBanks = {
    {"main.bin", 12},    {"back.bin", 4},     {"optionz.bin", 9}, {"armybits.bin", 22},
    {"raid.bin", 11},    {"errorbox.bin", 1}, {"skirm.bin", 12},  {"feature.bin", 14},
};

// A plain area under a panel, its edge just outside the panel so that
// putting the panel's background back never touches it.
void Area(FdCanvas& c, const FDpanelRect& panel) {
    const FdPixelRect r = fdArt_PanelPixels(panel);
    c.Fill(r.x, r.y, r.w, r.h, kArea);
    c.Outline(r.x - 2, r.y - 2, r.w + 4, r.h + 4, kAreaEdge);
    c.Outline(r.x - 1, r.y - 1, r.w + 2, r.h + 2, kShadow);
}

void Ground(FdCanvas& c) {
    // A dark cloth with a faint check, darker toward the foot.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool line = (x % 48 == 0 || x % 48 == 4) || (y % 48 == 0 || y % 48 == 4);
            c.Put(x, y, line ? kGroundLine : kGround);
        }
    for (int band = 0; band < 4; ++band) c.Darken(0, 300 + 75 * band, kW, 75, 7 - band / 2);
}

void Buttons(FdCanvas& c, int screen) {
    for (const FdButton& b : fdArt_Buttons()) {
        if (b.screen != screen) continue;
        const FdPixelRect r = fdArt_PanelPixels(*b.panel);
        fdPaint_Button(c, r.x + b.x, r.y + b.y, b.w, b.h, FD_UNLIT, b.label);
    }
}

// The two volume tracks, under the knobs drawn at (15v + 4, 9) and
// (15v + 4, 63), values 0-16.
void SliderTracks(FdCanvas& c) {
    const FdPixelRect r = fdArt_PanelPixels(fdLayout::kSliders);
    for (int top : {9, 63}) {
        const int y = r.y + top;
        c.Fill(r.x + 4, y + 15, 260, 6, kShadow);
        c.Outline(r.x + 3, y + 14, 262, 8, kAreaEdge);
        for (int v = 0; v <= 16; ++v) c.Fill(r.x + 15 * v + 14, y + 24, 1, v % 4 == 0 ? 6 : 3, kLabel);
        fdPaint_Text(c, r.x + 4, y + 37, "Quiet", 1, kLabel, kShadow);
        fdPaint_Text(c, r.x + 264 - fdPaint_TextWidth("Loud", 1), y + 37, "Loud", 1, kLabel, kShadow);
    }
}

// The army panel's ten places, where the panel draws each row's weapon,
// shield, armour and count.
void ArmyWells(FdCanvas& c) {
    const FdPixelRect r = fdArt_PanelPixels(fdLayout::kArmy);
    for (int n = 0; n < 10; ++n) {
        const int col = n % 5, line = n / 5;
        c.Outline(r.x + 6 + 30 * col, r.y + 25 + 68 * line, 28, 62, fdRgb(8, 14, 5));
    }
}

FdCanvas Screen(int screen) {
    FdCanvas c(kW, kH);
    Ground(c);
    fdPaint_TextCentred(c, kW / 2, screen == 1 ? 40 : 48, kTitles[screen - 1], screen == 1 ? 5 : 3, kTitle, kShadow);
    switch (screen) {
    case 1:
        fdPaint_TextCentred(c, kW / 2, 104, "War in the glens", 2, kLabel, kShadow);
        Area(c, fdLayout::kMenu);
        break;
    case 2:
        Area(c, fdLayout::kBack);
        Area(c, fdLayout::kLabels);
        Area(c, fdLayout::kSliders);
        SliderTracks(c);
        break;
    case 3:
        // Down to 526: the first page's last key name is drawn at y 501 and
        // is eleven rows tall, clear of the bar at 548.
        c.Fill(128, 146, 552, 380, kArea);
        c.Outline(126, 144, 556, 384, kAreaEdge);
        Area(c, fdLayout::kKeysBar);
        break;
    case 4:
    case 5:
        Area(c, fdLayout::kDemoBar);
        Area(c, screen == 4 ? fdLayout::kRaidText : fdLayout::kSkirmishText);
        Area(c, fdLayout::kArmy);
        ArmyWells(c);
        break;
    default: {
        Area(c, fdLayout::kBack);
        Area(c, fdLayout::kThumbnails);
        Area(c, fdLayout::kDescription);
        const FdPixelRect r = fdArt_PanelPixels(fdLayout::kThumbnails);
        for (int d = 0; d < fdLayout::kScreenshots; ++d) {
            const int i = d % 7, j = d / 7;
            c.Paste(fdShot_Thumbnail(fdShot_Paint(d + 1), true), r.x + 2 + fdLayout::kThumbStepX * i,
                    r.y + 2 + fdLayout::kThumbStepY * j);
        }
        break;
    }
    }
    Buttons(c, screen);
    return c;
}

}  // namespace

std::string databuild_FrontEndBackgroundPath(int screen) {
    if (screen >= 1 && screen <= 6)
        return std::string("fenwy\\data\\screens\\demoset\\") + kScreenFiles[screen - 1] + ".tga";
    char name[40];
    std::snprintf(name, sizeof name, "sshot\\%02d.tga", screen - 6);
    return std::string("fenwy\\data\\screens\\demoset\\") + name;
}

std::vector<uint16_t> databuild_FrontEndBackground(int screen) {
    if (screen >= 7 && screen <= 20) return fdPaint_To555(fdShot_Paint(screen - 6));
    if (screen < 1 || screen > 20) return {};
    return fdPaint_To555(Screen(screen));
}

const std::vector<FdBankFile>& databuild_FrontEndBanks() { return kBanks; }

std::string databuild_FrontEndBankPath(const FdBankFile& bank) {
    return std::string("fenwy\\data\\sprites\\demoset\\") + bank.name;
}

bool databuild_FrontEnd(DataBuild& build, std::string* error) {
    for (int screen = 1; screen <= 20; ++screen) {
        std::vector<uint16_t> image = databuild_FrontEndBackground(screen);
        std::vector<uint8_t> file = tga_Write555(kW, kH, image.data());
        // A hand-made picture from data/dad stays.
        build.AddToArchive(databuild_FrontEndBackgroundPath(screen).c_str(), std::string(file.begin(), file.end()));
    }
    for (const FdBankFile& bank : kBanks) {
        std::vector<SpriteArt> frames = fdArt_Bank(bank.name);
        // The screens number their frames from these counts.
        if (int(frames.size()) != bank.frames) {
            *error = databuild_FrontEndBankPath(bank) + " has " + std::to_string(frames.size()) + " frames, not " +
                     std::to_string(bank.frames);
            return false;
        }
        std::vector<uint8_t> bytes = spriteBank_Write(frames);
        build.AddToArchive(databuild_FrontEndBankPath(bank).c_str(), std::string(bytes.begin(), bytes.end()));
    }
    return true;
}
