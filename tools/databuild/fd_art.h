// fd_art.h -- the front end's sprite art and the buttons' places: each
// screen's buttons with the panel they sit on, their size and label, so
// that the background paints a button's unlit look exactly where the
// screen later draws its lit and pressed frames.
#pragma once

#include <string>
#include <vector>

#include "frontend/fd_screens_layout.h"
#include "gfx2d/spritebank_writer.h"
#include "tools/databuild/fd_paint.h"

// A panel's rectangle in screen pixels, made from its fractions the way the
// layout makes the sub-surface (corner and size truncated apart).
struct FdPixelRect {
    int x, y, w, h;
};
FdPixelRect fdArt_PanelPixels(const FDpanelRect& panel);

// One button of a screen: panel-relative place and size, its label.
struct FdButton {
    int screen;
    const FDpanelRect* panel;
    int x, y, w, h;
    const char* label;
};
// Every button whose unlit look a background carries.
const std::vector<FdButton>& fdArt_Buttons();

// The frames of a bank of the front end by its file's name ("main.bin" ...);
// empty for a name it does not make.
std::vector<SpriteArt> fdArt_Bank(const std::string& name);

// The pictures of the army panel: weapon by picker index 0-14 (24 x 24),
// shield 1-3 or 0 for none, armour 1-3 (12 x 16 each).
FdCanvas fdArt_Weapon(int pickerIndex);
FdCanvas fdArt_Shield(int code);
FdCanvas fdArt_Armour(int code);
// The global-weapon picker's box: 414 x 200 with fifteen icon wells.
FdCanvas fdArt_PickerBox();
