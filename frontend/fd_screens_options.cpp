// fd_screens_options.cpp -- the options: the CD music and sound volume
// sliders, the way to the key list, and back to the main menu.
#include <cstdlib>

#include "frontend/fd_machine.h"
#include "frontend/fd_screens.h"
#include "frontend/fd_screens_parts.h"
#include "gfx2d/blit.h"
#include "kernel/numeric.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/host/input.h"
#include "platform/sound/sound.h"

namespace {

FDpanel gBack, gLabels, gSliders;

void BackButton(surface_type* s);
void Labels(surface_type* s);
void Sliders(surface_type* s);

const FDpanelRow kPanels[] = {
    {&gBack, &fdLayout::kBack, BackButton},
    {&gLabels, &fdLayout::kLabels, Labels},
    {&gSliders, &fdLayout::kSliders, Sliders},
};
constexpr int kPanelCount = 3;

enum { CD, SOUND };
// Each slider's label on the labels panel: lit while the mouse is over the
// slider, held while the left button is down there.
struct SliderLabel {
    int32_t lit;
    int16_t litX, litY;
    int32_t held;
    int16_t heldX, heldY;
};
const SliderLabel kLabelsOf[2] = {{1210, 2, 2, 1214, 1, 2}, {1211, 1, 56, 1215, 1, 56}};
constexpr int32_t kKnob = 1218;

void BackButton(surface_type* s) {
    if (!fd_MouseOver(gBack)) return;
    if (fd_Button(s, 1, 0, 1206, 1207)) {
        gFd.pendingScreen = FD_SCREEN_MAIN_MENU;
        fd_ButtonSound();
    }
}

// The keys button acts on the mouse object's own release, not on the
// machine's counters, and shows no held look.
void Labels(surface_type* s) {
    if (!fd_MouseOver(gLabels) || gFd.mouseY < 178 || gFd.mouseY > 202) return;
    if (mouseState.leftChanged && !mouseState.leftHeld) {
        draw2d_BlitSprite(s, 1, 177, 1217);
        fd_ButtonSound();
        gFd.pendingScreen = FD_SCREEN_KEYS;
    } else {
        draw2d_BlitSpriteOpaque(s, 1, 177, 1213);
    }
}

// One step of a slider held beside its knob: every tenth frame the value
// moves one unit toward the mouse.  The counters are the machine's hover
// counters, so a moving mouse starts them again.
void Step(int32_t& value, int32_t& counter, int32_t delta) {
    if (++counter < 10) return;
    counter = 0;
    value += delta;
    fd_ArrowSound();
}

void Sliders(surface_type* s) {
    surface_type* labels = &gSurfaces[gLabels.surface];
    if (fd_MouseOver(gSliders) && gFd.mouseY < 108) {
        const int which = gFd.mouseY < 54 ? CD : SOUND;
        const SliderLabel& l = kLabelsOf[which];
        if (!fd_LeftHeld()) {
            draw2d_BlitSprite(labels, l.litX, l.litY, int16_t(l.lit));
            gFdScreens.grabbed = 0;
        } else {
            draw2d_BlitSprite(labels, l.heldX, l.heldY, int16_t(l.held));
            int32_t& v = gFdScreens.slider[which];
            const int32_t x = gFd.mouseX;
            if (std::abs(x - (15 * v + 14)) < 15 || gFdScreens.grabbed) {
                gFdScreens.grabbed = 1;
                if (x > 4 && x < 254) v = (x - 4) / 15;
            } else {
                if (x < 15 * v && v > 0) Step(v, gFd.hoverCounter[0], -1);
                if (x > 15 * v && v < 16) Step(v, gFd.hoverCounter[1], +1);
            }
        }
    } else {
        gFdScreens.grabbed = 0;
    }
    draw2d_BlitSprite(s, int16_t(15 * gFdScreens.slider[CD] + 4), 9, kKnob);
    draw2d_BlitSprite(s, int16_t(15 * gFdScreens.slider[SOUND] + 4), 63, kKnob);
}

}  // namespace

void fd_OptionsLayout() { fd_LayoutPanels(kPanels, kPanelCount); }

void fd_OptionsDraw() {
    fd_StandardDraw(kPanels, kPanelCount);
    // What the sliders say is what plays, every frame.
    gSndcd.SetVolume(float(gFdScreens.slider[CD]) * 0.0625f);
    gSound.SetEffectsVolume(float(gFdScreens.slider[SOUND]) * 0.0625f);
    gSound.SetVoiceVolume(float(gFdScreens.slider[SOUND]) * 0.0625f);
}

void fd_OptionsEnter() { fd_EnablePanels(kPanels, kPanelCount); }

int16_t fd_OptionsNext() {
    fd_MarkPanels(kPanels, kPanelCount);
    return 0;
}

void fd_OptionsFirstFrame() {
    gFd.hoverCounter[0] = gFd.hoverCounter[1] = 0;
    gFdScreens.grabbed = 0;
    gFdScreens.slider[CD] = num_TruncToInt(double(gSndcd.GetVolume()) * 16.0);
    gFdScreens.slider[SOUND] = num_TruncToInt(16.0 * (1.0 - double(gSound.EffectsAttenuation())));
}
