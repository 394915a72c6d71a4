// fd_demo_panel.cpp -- what the demo screens show of an army: its panel of
// ten rows, and the modal picker that gives every row one weapon.
#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "frontend/fd_screens_parts.h"
#include "gfx2d/fd_draw.h"
#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_frame.h"

namespace {

// Draws an army as its centred name and ten rows, five to a line, and runs the modal weapon picker
// on the same five-column pattern. Drawing the panel also changes the record, because a row
// without soldiers loses its equipment codes. The picker loops on its own until a left release or
// a quit request, and answers with an icon index for fd_WeaponFromIndex, not a weapon code, or
// with -1.
constexpr int16_t kPanelFont = 0;
constexpr int16_t kCentred = 2;
constexpr int32_t kColumns = 5;

constexpr int32_t kBoxX = 193, kBoxY = 125;
constexpr int32_t kIconsX = 305, kIconsY = 190, kIconStep = 40, kIconSize = 25;

bool Released() { return mouseState.leftChanged && !mouseState.leftHeld; }

// Strictly inside icon i, as the mouse reports screen pixels.
bool OverIcon(int32_t i) {
    const int32_t left = kIconsX + kIconStep * (i % kColumns), top = kIconsY + kIconStep * (i / kColumns);
    return mouseState.x > left && mouseState.x < left + kIconSize && mouseState.y > top &&
           mouseState.y < top + kIconSize;
}

// Each way out of the picker passes here, so that the next fd_Frame sets its redraw flag and the
// greyed screen is drawn anew.
int32_t Leave(int32_t picked) {
    gFd.fullRedrawRequest = 1;
    return picked;
}

}  // namespace

void fd_DrawArmyPanel(TCdemo_army* army, surface_type* surface, int32_t x, int32_t y) {
    draw2d_DrawText(surface, int16_t(x + 81), int16_t(y + 5), army->ArmyName(), kPanelFont, kCentred);
    for (int n = 0; n < FD_DEMO_ROWS; ++n) {
        if (army->Soldiers(n) == 0) {
            army->ForgetCodes(n);
            continue;
        }
        const int32_t c = n % kColumns, l = n / kColumns;
        // Code 0 means nothing to draw and must not reach fd_WeaponFrame or fd_ArmourFrame, which
        // end in trace_Error for it. Row 7 has its weapon at x + 69, y + 94.
        if (army->Weapon(n) != 0) fd_BlitDirect(surface, x + 9 + 30 * c, y + 26 + 68 * l, fd_WeaponFrame(army->Weapon(n)));
        if (army->Shield(n) != 0) fd_BlitDirect(surface, x + 13 + 30 * c, y + 52 + 68 * l, fd_ShieldFrame(army->Shield(n)));
        if (army->Armour(n) != 0) fd_BlitDirect(surface, x + 26 + 30 * c, y + 52 + 68 * l, fd_ArmourFrame(army->Armour(n)));
        draw2d_DrawNumber(surface, int16_t(x + 21 + 30 * c), int16_t(y + 72 + 68 * l), army->Soldiers(n), 10, kPanelFont,
                          kCentred);
    }
}

int32_t fd_PickGlobalWeapon(int32_t boxFrame) {
    surface_type* screen = &gSurfaces[gFd.screenSurface];
    fd_GreySurface(screen);
    fd_BlitDirect(screen, kBoxX, kBoxY, boxFrame);
    for (;;) {
        fd_BlitDirect(screen, kBoxX, kBoxY, boxFrame);
        // Both reads pump the host's events, so a closed window is seen here.
        gInput.ReadKeyboard(keyState);
        rmScreen_ReadMouse();
        if (host_QuitRequested()) return Leave(-1);
        for (int32_t i = 0; i < FD_PICKER_WEAPONS; ++i)
            fd_BlitDirect(screen, kIconsX + kIconStep * (i % kColumns), kIconsY + kIconStep * (i / kColumns),
                          FD_FIRST_SCREEN_FRAME + i);
        if (Released()) {
            for (int32_t i = 0; i < FD_PICKER_WEAPONS; ++i) {
                if (!OverIcon(i)) continue;
                fd_ButtonSound();
                return Leave(i);
            }
        }
        fd_DrawTextCentredPresent(screen, 400, 140, "Select a global weapon");
        // A release over an icon has already returned, so this one was elsewhere and cancels.
        if (Released()) return Leave(-1);
    }
}
