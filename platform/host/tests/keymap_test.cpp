// The key table and the headless host's scripted passes.
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"

// Checks the tables that turn SDL scancodes and characters into key codes, then the headless host
// by itself, without the input object. The host tests follow one path: start the host, set up its
// script, clock or images, run the passes or the show, and compare what the host hands back. The
// host's state is global, so each of them ends with host_Shutdown, and settings such as the pitch
// padding are made before the step that uses them.
TEST(KeyMap, EveryKeyTheGameNamesHasItsCode) {
    // Several right-hand and keypad keys are their twin's code plus 0x80: left Ctrl 0x1D and right
    // Ctrl 0x9D, Return 0x1C and keypad Enter 0x9C. Right Shift breaks the pattern. Print Screen
    // and SysRq share one code, and an unknown scancode gives 0.
    struct Case { SDL_Scancode sc; int code; } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_TAB, 0x0F}, {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_SYSREQ, 0xB7},
        {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_5, 0x4C},
        {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_X, 0x2D},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(host_KeyCodeFromScancode(c.sc), c.code) << c.sc;

    // Letters, digits and F1-F10 follow the scan-code rows.
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Codes run along a keyboard row while SDL numbers letters by alphabet, so each row needs its
    // own start. W is second in its row, giving 0x10 + 1 = 0x11, though its scancode is A + 22.
    const int rowStart[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            EXPECT_EQ(host_KeyCodeFromScancode(SDL_SCANCODE_A + (rows[r][i] - 'A')), rowStart[r] + i)
                << rows[r][i];
    for (int d = 1; d <= 9; ++d) EXPECT_EQ(host_KeyCodeFromScancode(SDL_SCANCODE_1 + d - 1), 1 + d);
    // Zero sits after 9 on the keyboard: 9 is 0x0A, so 0 is 0x0B and not 1 + 0.
    EXPECT_EQ(host_KeyCodeFromScancode(SDL_SCANCODE_0), 0x0B);
    // Stops at F10, 0x44; F11 and F12 do not continue the run and are in the table above.
    for (int f = 0; f < 10; ++f) EXPECT_EQ(host_KeyCodeFromScancode(SDL_SCANCODE_F1 + f), 0x3B + f);
}

TEST(KeyMap, TheKeyThatTypesACharacterWithoutAWindowAndWhetherItIsHeld) {
    struct Case { char c; int code; } cases[] = {
        {'q', KEY_Q}, {'Q', KEY_Q}, {'a', KEY_A}, {'w', KEY_W}, {'s', KEY_S}, {'e', KEY_E},
        {'r', KEY_R}, {'5', KEY_5}, {'0', KEY_0}, {' ', KEY_SPACE}, {'-', KEY_MINUS}, {'=', KEY_EQUALS},
        {'#', 0}, {'\0', 0},
    };
    for (const Case& c : cases) EXPECT_EQ(host_KeyCodeForCharacter(c.c), c.code) << c.c;
    // keyState is global, so it is put back at the end for whatever runs next.
    unsigned char saved[256];
    memcpy(saved, keyState, sizeof saved);
    memset(keyState, 0, sizeof keyState);
    // 0x80 is the bit that marks a key as held.
    keyState[KEY_R] = 0x80;
    EXPECT_TRUE(host_CharacterKeyHeld('r'));
    EXPECT_FALSE(host_CharacterKeyHeld('e'));
    // A character without a key counts as not held.
    EXPECT_FALSE(host_CharacterKeyHeld('#'));
    memcpy(keyState, saved, sizeof saved);
}

TEST(HeadlessHost, ScriptedInputArrivesOnItsPass) {
    ASSERT_TRUE(host_Init(HOST_HEADLESS));
    ASSERT_TRUE(host_OpenWindow("t", 800, 600, false));
    hostHeadless_At(1, {HEADLESS_KEY_DOWN, KEY_ESCAPE});
    hostHeadless_At(2, {HEADLESS_MOUSE_MOVE, 100, 50});
    hostHeadless_At(2, {HEADLESS_CLOCK, 250});
    hostHeadless_At(3, {HEADLESS_CLOSE});
    unsigned char keys[256];

    host_BeginPass();  // pass 0
    host_ReadKeyboard(keys);
    EXPECT_FALSE(key_Held(keys, KEY_ESCAPE));
    host_BeginPass();  // pass 1
    host_ReadKeyboard(keys);
    EXPECT_TRUE(key_Held(keys, KEY_ESCAPE));
    host_BeginPass();  // pass 2
    HostMouse m;
    host_ReadMouse(&m);
    EXPECT_EQ(m.x, 100);
    // The cursor started at 0, so place and motion agree on this first move.
    EXPECT_EQ(m.dx, 100);
    EXPECT_EQ(host_TickCount(), 250u);
    EXPECT_EQ(win_PumpMessages(), 0);
    host_BeginPass();  // pass 3: closed, destroyed, the quit posted
    // The pump keeps going until its queue is empty, so the close and the messages that follow
    // from it are all handled in this one call.
    EXPECT_EQ(win_PumpMessages(), 1);
    EXPECT_FALSE(host_HasWindow());
    // Pumping does not clear the posted quit, so nested message loops can each see it and unwind.
    EXPECT_EQ(win_PumpMessages(), 1);  // an outer pump sees it too
    host_Shutdown();
}

TEST(HeadlessHost, ShowKeepsTheShownRectangleOfTheLastImage) {
    ASSERT_TRUE(host_Init(HOST_HEADLESS));
    // Must come before the image is created: four 16-bit pixels take 8 bytes, and the 2 of padding
    // make the pitch 10.
    hostHeadless_SetPitchPadding(2);  // rows wider than the image
    ASSERT_TRUE(host_OpenWindow("t", 800, 600, false));
    ASSERT_TRUE(host_CreatePresentation());
    HostImage* image = host_CreateImage(4, 2, 16);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pitch, 10);
    // Rows are stepped by pitch in bytes, not by width. The values are 1 to 4 in the first row and
    // 5 to 8 in the second.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint16_t*>(image->pixels + y * image->pitch)[x] = uint16_t(1 + y * 4 + x);
    // Right and bottom are exclusive, so this shows 3 by 2 pixels and leaves out the last column,
    // 4 and 8.
    host_Show(image, true, {0, 0, 3, 2});
    // Freed after the show: what was shown stays.
    host_DestroyImage(image);
    int w, h;
    bool is555;
    const std::vector<uint16_t>& front = hostHeadless_Front(&w, &h, &is555);
    EXPECT_EQ(hostHeadless_PresentCount(), 1u);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(is555);
    // The kept copy is packed: neither the hidden column nor the padding is in it.
    EXPECT_EQ(front, (std::vector<uint16_t>{1, 2, 3, 5, 6, 7}));
    host_Shutdown();
}

TEST(HeadlessHost, TickCountWrapsAsUnsigned32) {
    ASSERT_TRUE(host_Init(HOST_HEADLESS));
    hostHeadless_SetClock(0xFFFFFFF0u);
    hostHeadless_AdvanceClock(0x20);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, and the low 32 bits are 0x10. Differences of two readings
    // taken as unsigned stay right across the wrap.
    EXPECT_EQ(host_TickCount(), 0x10u);
    host_Shutdown();
}
