// fd_art.cpp -- the front end's buttons, item pictures and banks.
#include "tools/databuild/fd_art.h"

#include "kernel/numeric.h"
#include "tools/databuild/fd_screenshots.h"
#include "tools/databuild/spritegen.h"

namespace {

using fdLayout::kArmy;
using fdLayout::kBack;
using fdLayout::kDemoBar;
using fdLayout::kKeysBar;
using fdLayout::kLabels;
using fdLayout::kMenu;

// Sizes of the buttons that share a look across screens.
constexpr int kMenuW = 344, kMenuH = 29;
constexpr int kBackW = 70, kBarH = 29;
constexpr int kPageW = 75;
// kGoW also sets the place of the buttons at the bar's right end: 729 - 100 = 629, so a new width
// keeps their right edge at 729.
constexpr int kDemoH = 38, kDemoBackW = 70, kSpyW = 90, kGoW = 100;
constexpr int kLabelH = 40, kKeysH = 26;
// The skirmish's plain look is drawn 35 pixels further right than the bar
// reaches (at 766 minus its width), so its last 35 columns are see-through.
constexpr int kPastTheBar = 35;
constexpr int kKnobW = 20, kKnobH = 36;

// The places count from the panel's corner, not the screen's. A label is both the text painted and
// the key fdArt_Bank looks a button up by.
const FdButton kButtons[] = {
    {1, &kMenu, 6, 7, kMenuW, kMenuH, "Raid"},
    {1, &kMenu, 6, 64, kMenuW, kMenuH, "Skirmish"},
    {1, &kMenu, 6, 122, kMenuW, kMenuH, "Intro"},
    {1, &kMenu, 6, 180, kMenuW, kMenuH, "Feature"},
    {1, &kMenu, 6, 237, kMenuW, kMenuH, "Options"},
    {1, &kMenu, 6, 294, kMenuW, kMenuH, "Quit"},
    {2, &kBack, 1, 0, kBackW, kBarH, "Back"},
    {2, &kLabels, 2, 2, 194, kLabelH, "CD music"},
    {2, &kLabels, 1, 56, 196, kLabelH, "Sound"},
    {2, &kLabels, 1, 177, 196, kKeysH, "Keys"},
    {3, &kKeysBar, 1, 0, kBackW, kBarH, "Back"},
    {3, &kKeysBar, 652, 0, kPageW, kBarH, "Page"},
    {4, &kDemoBar, 1, 0, kDemoBackW, kDemoH, "Back"},
    {4, &kDemoBar, 341, 0, kSpyW, kDemoH, "Spy"},
    {4, &kDemoBar, 729 - kGoW, 0, kGoW, kDemoH, "Raid"},
    {5, &kDemoBar, 1, 0, kDemoBackW, kDemoH, "Back"},
    {5, &kDemoBar, 729 - kGoW, 0, kGoW, kDemoH, "Battle"},
    {6, &kBack, 1, 0, kBackW, kBarH, "Back"},
};

// Screen and label are needed together, since "Raid" stands on screens 1 and 4. A pair that is not
// in the table gives the first row and no error, so a label changed above must be changed in
// fdArt_Bank too.
const FdButton& Button(int screen, const char* label) {
    for (const FdButton& b : kButtons)
        if (b.screen == screen && std::string(b.label) == label) return b;
    return kButtons[0];
}

SpriteArt Look(const FdButton& b, FdLook look) { return fdPaint_Frame(fdPaint_ButtonArt(b.w, b.h, look, b.label)); }

// A frame no screen draws, kept so that the numbers after it stay put.
// A frame no screen draws keeps its number with a small gold dot, never
// an empty frame, so that a wrong number drawn still shows something.
SpriteArt Spare() {
    SpriteArt art;
    art.width = art.height = 3;
    // The pixel count has to equal width times height, here 3 x 3.
    art.pixels.assign(9, fdRgb(28, 48, 8));
    return art;
}

// Red and blue run to 31 but green to 63, so a near grey has about twice as much green as red.
constexpr uint16_t kSteel = fdRgb(24, 50, 26);
constexpr uint16_t kSteelDark = fdRgb(13, 28, 15);
constexpr uint16_t kWood = fdRgb(19, 28, 8);
constexpr uint16_t kWoodDark = fdRgb(11, 16, 5);
constexpr uint16_t kGold = fdRgb(29, 48, 6);
constexpr uint16_t kCord = fdRgb(28, 54, 22);
constexpr uint16_t kLeather = fdRgb(20, 26, 9);

// The grip stays at the lower left and length moves only the tip up the diagonal: 13 puts it at
// (17, 6), 18 at (22, 1). The guard is drawn after the blade so that it lies across it.
void Sword(FdCanvas& c, int length, int pen, int guard) {
    const int tipX = 4 + length, tipY = 19 - length;
    c.Line(9, 14, tipX, tipY, kSteel, pen);
    c.Line(10, 14, tipX, tipY + 1, kSteelDark, 1);
    c.Line(9 - guard, 14 - guard, 9 + guard, 14 + guard, kGold, 2);
    c.Line(4, 19, 8, 15, kWood, 2);
    c.Disc(3, 20, 1, kGold);
}

// A pen of 2 covers the pixel and the one after it, so the dark line, one pixel to the right and
// drawn second, shades the shaft's right side.
void Polearm(FdCanvas& c, int fromX, int fromY, int toX, int toY) {
    c.Line(fromX, fromY, toX, toY, kWood, 2);
    c.Line(fromX + 1, fromY, toX + 1, toY, kWoodDark, 1);
}

void Bow(FdCanvas& c, int x0, int y0, int x1, int y1, int bulge) {
    // The stave bends toward the top left; the string runs straight.
    const int mx = (x0 + x1) / 2 - bulge, my = (y0 + y1) / 2 - bulge;
    // The stave is four strokes joined end to end; the extra bulge / 3 pushes the quarter points
    // outward so that it curves. The short bow runs (6, 19), (6, 14), (8, 8), (13, 6), (19, 6).
    c.Line(x0, y0, x0 + (mx - x0) / 2 - bulge / 3, y0 + (my - y0) / 2, kWood, 2);
    c.Line(x0 + (mx - x0) / 2 - bulge / 3, y0 + (my - y0) / 2, mx, my, kWood, 2);
    c.Line(mx, my, mx + (x1 - mx) / 2, my + (y1 - my) / 2 - bulge / 3, kWood, 2);
    c.Line(mx + (x1 - mx) / 2, my + (y1 - my) / 2 - bulge / 3, x1, y1, kWood, 2);
    c.Line(x0, y0, x1, y1, kCord, 1);
}

}  // namespace

FdPixelRect fdArt_PanelPixels(const FDpanelRect& p) {
    // The fractions are of an 800 x 600 screen. A panel from 10.6 to 20.4 pixels gets x 10 and
    // width 9, where the difference of the truncated edges would be 10.
    const float w = 800.0f, h = 600.0f;
    return {num_TruncToInt(p.x0 * w), num_TruncToInt(p.y0 * h), num_TruncToInt(w * (p.x1 - p.x0)),
            num_TruncToInt(h * (p.y1 - p.y0))};
}

const std::vector<FdButton>& fdArt_Buttons() {
    static const std::vector<FdButton> buttons(std::begin(kButtons), std::end(kButtons));
    return buttons;
}

FdCanvas fdArt_Weapon(int index) {
    FdCanvas c(24, 24);
    // fdArt_Bank stores these pictures in index order, so changing a case number changes a frame's
    // number. Index 14 has no case of its own and takes the default.
    switch (index) {
    case 0: Sword(c, 13, 2, 2); break;   // dagger
    case 1: Sword(c, 16, 2, 3); break;   // broadsword
    case 2: Sword(c, 18, 3, 5); break;   // claymore
    case 3: Sword(c, 18, 3, 3); break;   // great sword
    case 4:                              // short spear
        Polearm(c, 4, 20, 16, 8);
        c.Line(16, 8, 20, 4, kSteel, 3);
        break;
    case 5:  // long spear
        Polearm(c, 1, 23, 19, 5);
        c.Line(19, 5, 22, 2, kSteel, 2);
        break;
    case 6:  // lance
        c.Line(2, 22, 12, 12, kWood, 4);
        c.Line(12, 12, 22, 2, kSteel, 2);
        c.Disc(8, 16, 3, kSteelDark);
        break;
    case 7:  // halberd
        Polearm(c, 2, 22, 19, 5);
        c.Line(13, 6, 17, 10, kSteel, 4);
        c.Line(19, 5, 22, 2, kSteel, 1);
        break;
    case 8:  // crossbow
        c.Line(4, 20, 16, 8, kWood, 3);
        c.Line(8, 4, 20, 16, kSteelDark, 2);
        // The string's two halves meet at (12, 12) on the stock, off the straight line between the
        // bow's ends, so it looks drawn.
        c.Line(8, 4, 12, 12, kCord, 1);
        c.Line(20, 16, 12, 12, kCord, 1);
        break;
    case 9: Bow(c, 6, 19, 19, 6, 4); break;    // short bow
    case 10: Bow(c, 2, 22, 22, 2, 7); break;   // long bow
    case 11:                                   // short axe
        Polearm(c, 5, 20, 15, 10);
        c.Disc(17, 7, 4, kSteel);
        // Colour 0 is see-through, so this disc cuts a bite from the head and leaves an axe's
        // curved edge. It has to follow the steel.
        c.Disc(20, 4, 2, 0);
        break;
    case 12:  // broad axe
        Polearm(c, 2, 22, 15, 9);
        c.Disc(16, 6, 6, kSteel);
        c.Ring(16, 6, 6, kSteelDark);
        // Cut after the ring, so that the rim is opened too; what falls above row 0 is dropped by
        // Put.
        c.Disc(21, 1, 3, 0);
        break;
    case 13:  // club
        c.Line(5, 19, 12, 12, kWood, 2);
        c.Line(12, 12, 18, 6, kWood, 4);
        c.Line(13, 12, 19, 6, kWoodDark, 1);
        break;
    default:  // mace
        Polearm(c, 4, 20, 14, 10);
        c.Disc(16, 8, 4, kSteel);
        // The four flanges stand at (22, 8), (10, 8), (16, 14) and (16, 2), just clear of the
        // head, which reaches 4 from its centre.
        for (int k = 0; k < 4; ++k) c.Put(16 + (k == 0 ? 6 : k == 1 ? -6 : 0), 8 + (k == 2 ? 6 : k == 3 ? -6 : 0), kSteelDark);
        break;
    }
    return c;
}

FdCanvas fdArt_Shield(int code) {
    FdCanvas c(12, 16);
    switch (code) {
    case 1:  // targe: round leather, studded
        c.Disc(6, 8, 5, kLeather);
        c.Ring(6, 8, 5, kWoodDark);
        // The studs zigzag across the face: (3, 6), (5, 10), (7, 6), (9, 10).
        for (int k = 0; k < 4; ++k) c.Put(3 + 2 * k, 8 + (k % 2 ? 2 : -2), kGold);
        c.Put(6, 8, kSteel);
        break;
    case 2:  // target: painted, with a boss
        c.Disc(6, 8, 5, fdRgb(24, 10, 4));
        c.Ring(6, 8, 5, kGold);
        c.Disc(6, 8, 1, kSteel);
        break;
    case 3:  // great shield: tall, with a cross
        c.Fill(1, 1, 10, 10, fdRgb(6, 14, 22));
        // The foot narrows by one pixel a side in each row: row 11 is 8 wide from x 2, row 14 is 2
        // wide from x 5.
        for (int j = 11; j < 15; ++j) c.Fill(1 + (j - 10), j, 10 - 2 * (j - 10), 1, fdRgb(6, 14, 22));
        c.Fill(5, 2, 2, 11, kGold);
        c.Fill(2, 5, 8, 2, kGold);
        break;
    default:  // none: an empty ring struck through
        c.Ring(6, 8, 5, fdRgb(14, 20, 10));
        c.Line(2, 12, 10, 4, fdRgb(26, 12, 6), 1);
        break;
    }
    return c;
}

FdCanvas fdArt_Armour(int code) {
    FdCanvas c(12, 16);
    const uint16_t body = code == 2 ? kLeather : code == 1 ? fdRgb(16, 34, 18) : fdRgb(26, 54, 28);
    c.Fill(1, 2, 10, 3, body);   // shoulders
    c.Fill(2, 5, 8, 10, body);   // body
    c.Fill(0, 3, 1, 6, body);    // sleeves
    c.Fill(11, 3, 1, 6, body);
    // Must follow the shoulders, since it clears two pixels of their top row.
    c.Fill(5, 1, 2, 2, 0);       // the neck
    // Dots on every second row, starting in turn at x 3 and x 2, give the staggered look of mail.
    if (code == 1)
        for (int j = 3; j < 15; j += 2)
            for (int i = 2 + (j / 2) % 2; i < 10; i += 2) c.Put(i, j, kSteelDark);
    if (code == 3)
        for (int j = 6; j < 15; j += 3) c.Fill(2, j, 8, 1, kSteelDark);
    if (code == 2) c.Fill(2, 10, 8, 1, kWoodDark);  // the belt
    return c;
}

FdCanvas fdArt_PickerBox() {
    FdCanvas c(414, 200, fdColour::kArea);
    c.Outline(0, 0, 414, 200, fdColour::kAreaEdge);
    c.Outline(1, 1, 412, 198, fdColour::kAreaEdge);
    c.Outline(4, 4, 406, 192, fdRgb(10, 18, 5));
    // The wells under the icons, which the picker draws at (305 + 40i,
    // 190 + 40j) on the screen: (112 + 40i, 65 + 40j) in the box.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i) {
            // An icon is 24 x 24, so a well of 27 that starts one pixel earlier frames it: the
            // first covers x 111 to 137 round an icon at 112 to 135. The two steps of 40 must stay
            // those of the picker.
            c.Fill(112 + 40 * i - 1, 65 + 40 * j - 1, 27, 27, fdRgb(1, 3, 1));
            c.Outline(112 + 40 * i - 2, 65 + 40 * j - 2, 29, 29, fdRgb(12, 22, 6));
        }
    return c;
}

namespace {

// The light from the top left on a small picture: its left column of each
// shape lit, its right column shaded, so a shirt or a shield reads round.
SpriteArt Lit(SpriteArt art) {
    // The edges are judged on a copy, so that pixels already changed cannot affect their
    // neighbours.
    const std::vector<uint16_t> before = art.pixels;
    const int w = art.width;
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t p = before[size_t(y * w + x)];
            if (!p) continue;
            const bool leftEdge = x == 0 || !before[size_t(y * w + x - 1)];
            const bool rightEdge = x == w - 1 || !before[size_t(y * w + x + 1)];
            int r = p >> 11, g = p >> 5 & 63, b = p & 31;
            // A lit channel goes a third of the way to full: red 10 becomes 10 + 21 / 3 = 17. A
            // shape one pixel wide is both edges at once and counts as lit.
            if (leftEdge) r += (31 - r) / 3, g += (63 - g) / 3, b += (31 - b) / 3;
            else if (rightEdge) r = r * 2 / 3, g = g * 2 / 3, b = b * 2 / 3;
            else continue;
            uint16_t q = uint16_t(r << 11 | g << 5 | b);
            // Shading can bring a very dark pixel down to 0, which would be a hole in the picture;
            // the near black 0x0841 takes its place.
            art.pixels[size_t(y * w + x)] = spriteGen_SafeColour(q ? q : uint16_t(0x0841));
        }
    return art;
}

}  // namespace

// A frame's number follows from its place in the vector, so the order of the push_back calls is
// part of the bank's format: a frame put in the middle shifts those behind it.
std::vector<SpriteArt> fdArt_Bank(const std::string& name) {
    std::vector<SpriteArt> f;
    if (name == "main.bin") {
        // Six lit frames, then six pressed: a button's pressed frame comes 6 after its lit one.
        for (FdLook look : {FD_LIT, FD_PRESSED})
            for (const char* label : {"Raid", "Skirmish", "Intro", "Feature", "Options", "Quit"})
                f.push_back(Look(Button(1, label), look));
    } else if (name == "back.bin") {
        // Back has the same size and label on screens 2, 3 and 6, so this one pair fits all three.
        f.push_back(Look(Button(2, "Back"), FD_LIT));
        f.push_back(Look(Button(2, "Back"), FD_PRESSED));
        f.push_back(Look(Button(3, "Page"), FD_LIT));
        f.push_back(Look(Button(3, "Page"), FD_PRESSED));
    } else if (name == "optionz.bin") {
        const FdButton &cd = Button(2, "CD music"), &sound = Button(2, "Sound"), &keys = Button(2, "Keys");
        f.push_back(Look(cd, FD_LIT));                                        // 1210 at (2, 2)
        f.push_back(Look(sound, FD_LIT));                                     // 1211
        f.push_back(Look(keys, FD_UNLIT));                                    // 1212, spare
        f.push_back(Look(keys, FD_LIT));                                      // 1213
        // The pressed look is 196 wide at x 1, against 194 at x 2 for the lit one, so it covers
        // the lit frame with a pixel to spare on each side.
        f.push_back(fdPaint_Frame(fdPaint_ButtonArt(196, kLabelH, FD_PRESSED, cd.label)));  // 1214 at (1, 2)
        f.push_back(Look(sound, FD_PRESSED));                                 // 1215
        f.push_back(Look(sound, FD_UNLIT));                                   // 1216, spare
        f.push_back(Look(keys, FD_PRESSED));                                  // 1217
        FdCanvas knob(kKnobW, kKnobH);
        fdPaint_Button(knob, 0, 0, kKnobW, kKnobH, FD_LIT, "");
        // The groove sits in the middle, with 9 columns on each side and 6 rows above and below;
        // it comes after the button, whose face would cover it.
        knob.Fill(kKnobW / 2 - 1, 6, 2, kKnobH - 12, fdRgb(31, 54, 10));
        f.push_back(fdPaint_Frame(knob));                                     // 1218
    } else if (name == "armybits.bin") {
        for (int i = 0; i < 15; ++i) f.push_back(fdPaint_Frame(fdArt_Weapon(i)));
        for (int code = 1; code <= 3; ++code) f.push_back(Lit(fdPaint_Frame(fdArt_Shield(code))));
        // Armour goes in as codes 2, 1, 3, not in number order, and the picture for no shield
        // comes last, as frame 21.
        f.push_back(Lit(fdPaint_Frame(fdArt_Armour(2))));
        f.push_back(Lit(fdPaint_Frame(fdArt_Armour(1))));
        f.push_back(Lit(fdPaint_Frame(fdArt_Armour(3))));
        f.push_back(Lit(fdPaint_Frame(fdArt_Shield(0))));
    } else if (name == "raid.bin") {
        const FdButton &back = Button(4, "Back"), &spy = Button(4, "Spy"), &raid = Button(4, "Raid");
        // The two spares hold the places before 1230.
        f.push_back(Spare());
        f.push_back(Spare());
        f.push_back(Look(back, FD_LIT));      // 1230
        f.push_back(Look(spy, FD_LIT));       // 1231
        f.push_back(Look(raid, FD_LIT));      // 1232
        f.push_back(Look(back, FD_PRESSED));  // 1233
        f.push_back(Look(spy, FD_PRESSED));   // 1234
        f.push_back(Look(raid, FD_PRESSED));  // 1235
        for (FdLook look : {FD_UNLIT, FD_LIT, FD_PRESSED}) {  // 1236-1238: on to the skirmish
            // The canvas is 100 + 2 + 35 = 137 wide, and 766 - 137 = 629 is also the x of the Raid
            // button, so both start in the same column.
            FdCanvas c(kGoW + 2 + kPastTheBar, kDemoH);
            fdPaint_Button(c, 0, 0, kGoW, kDemoH, look, "Skirmish");
            f.push_back(fdPaint_Frame(c));
        }
    } else if (name == "errorbox.bin") {
        f.push_back(fdPaint_Frame(fdArt_PickerBox()));
    } else if (name == "skirm.bin") {
        const FdButton &back = Button(5, "Back"), &battle = Button(5, "Battle");
        f.push_back(Spare());
        f.push_back(Spare());
        f.push_back(Look(back, FD_LIT));        // 1230
        f.push_back(Look(battle, FD_LIT));      // 1231
        f.push_back(Look(back, FD_PRESSED));    // 1232
        f.push_back(Look(battle, FD_PRESSED));  // 1233
        // Five spares fill 1234 to 1238, so that the box lands on 1239.
        for (int i = 0; i < 5; ++i) f.push_back(Spare());
        f.push_back(fdPaint_Frame(fdArt_PickerBox()));  // 1239
    } else if (name == "feature.bin") {
        for (int shot = 1; shot <= fdLayout::kScreenshots; ++shot)
            f.push_back(fdPaint_Frame(fdShot_Thumbnail(fdShot_Paint(shot), false)));
    }
    return f;
}
