// keymap.cpp -- the one table from SDL scancodes to the program's key codes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_scancode.h>

#include <cstring>

#include "platform/host/keys.h"

namespace {

// Turns three ways of naming a key into the program's one-byte key codes, the indexes of keyState.
// SDL scancodes go through kKeyTable and spelled names through kKeyNames, both by a linear scan
// that ends in 0 when nothing fits. A character is first made into a scancode, by SDL's current
// layout or by an offset in SDL's numbering, and then takes the same road through kKeyTable. The
// held test builds on that and reads one keyState entry. Both tables are constant, but the
// character lookup changes its method once SDL's video subsystem is up.
struct KeyPair {
    SDL_Scancode scancode;
    uint8_t code;
};

// Searched from the top with the first match winning, so a scancode listed twice would keep its
// earlier code. Two scancodes may share a code: PRINTSCREEN and SYSREQ both give KEY_SYSRQ and so
// drive one keyState entry. The arrows stay apart from the keypad by the extra 0x80: keypad 8 is
// 0x48, the up arrow 0xC8. A key left out has no code, and the SDL backend drops its events.
const KeyPair kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
    {SDL_SCANCODE_1, KEY_1}, {SDL_SCANCODE_2, KEY_2}, {SDL_SCANCODE_3, KEY_3},
    {SDL_SCANCODE_4, KEY_4}, {SDL_SCANCODE_5, KEY_5}, {SDL_SCANCODE_6, KEY_6},
    {SDL_SCANCODE_7, KEY_7}, {SDL_SCANCODE_8, KEY_8}, {SDL_SCANCODE_9, KEY_9},
    {SDL_SCANCODE_0, KEY_0},
    {SDL_SCANCODE_MINUS, KEY_MINUS}, {SDL_SCANCODE_EQUALS, KEY_EQUALS},
    {SDL_SCANCODE_BACKSPACE, KEY_BACK}, {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_Q, KEY_Q}, {SDL_SCANCODE_W, KEY_W}, {SDL_SCANCODE_E, KEY_E},
    {SDL_SCANCODE_R, KEY_R}, {SDL_SCANCODE_T, KEY_T}, {SDL_SCANCODE_Y, KEY_Y},
    {SDL_SCANCODE_U, KEY_U}, {SDL_SCANCODE_I, KEY_I}, {SDL_SCANCODE_O, KEY_O},
    {SDL_SCANCODE_P, KEY_P},
    {SDL_SCANCODE_LEFTBRACKET, KEY_LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, KEY_RBRACKET},
    {SDL_SCANCODE_RETURN, KEY_RETURN}, {SDL_SCANCODE_LCTRL, KEY_LCONTROL},
    {SDL_SCANCODE_A, KEY_A}, {SDL_SCANCODE_S, KEY_S}, {SDL_SCANCODE_D, KEY_D},
    {SDL_SCANCODE_F, KEY_F}, {SDL_SCANCODE_G, KEY_G}, {SDL_SCANCODE_H, KEY_H},
    {SDL_SCANCODE_J, KEY_J}, {SDL_SCANCODE_K, KEY_K}, {SDL_SCANCODE_L, KEY_L},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, KEY_GRAVE}, {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_Z, KEY_Z}, {SDL_SCANCODE_X, KEY_X}, {SDL_SCANCODE_C, KEY_C},
    {SDL_SCANCODE_V, KEY_V}, {SDL_SCANCODE_B, KEY_B}, {SDL_SCANCODE_N, KEY_N},
    {SDL_SCANCODE_M, KEY_M},
    {SDL_SCANCODE_COMMA, KEY_COMMA}, {SDL_SCANCODE_PERIOD, KEY_PERIOD},
    {SDL_SCANCODE_SLASH, KEY_SLASH}, {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_MULTIPLY}, {SDL_SCANCODE_LALT, KEY_LMENU},
    {SDL_SCANCODE_SPACE, KEY_SPACE}, {SDL_SCANCODE_CAPSLOCK, KEY_CAPITAL},
    {SDL_SCANCODE_F1, KEY_F1}, {SDL_SCANCODE_F2, KEY_F2}, {SDL_SCANCODE_F3, KEY_F3},
    {SDL_SCANCODE_F4, KEY_F4}, {SDL_SCANCODE_F5, KEY_F5}, {SDL_SCANCODE_F6, KEY_F6},
    {SDL_SCANCODE_F7, KEY_F7}, {SDL_SCANCODE_F8, KEY_F8}, {SDL_SCANCODE_F9, KEY_F9},
    {SDL_SCANCODE_F10, KEY_F10}, {SDL_SCANCODE_F11, KEY_F11}, {SDL_SCANCODE_F12, KEY_F12},
    {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLL},
    {SDL_SCANCODE_KP_7, KEY_NUMPAD7}, {SDL_SCANCODE_KP_8, KEY_NUMPAD8},
    {SDL_SCANCODE_KP_9, KEY_NUMPAD9}, {SDL_SCANCODE_KP_MINUS, KEY_SUBTRACT},
    {SDL_SCANCODE_KP_4, KEY_NUMPAD4}, {SDL_SCANCODE_KP_5, KEY_NUMPAD5},
    {SDL_SCANCODE_KP_6, KEY_NUMPAD6}, {SDL_SCANCODE_KP_PLUS, KEY_ADD},
    {SDL_SCANCODE_KP_1, KEY_NUMPAD1}, {SDL_SCANCODE_KP_2, KEY_NUMPAD2},
    {SDL_SCANCODE_KP_3, KEY_NUMPAD3}, {SDL_SCANCODE_KP_0, KEY_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, KEY_DECIMAL},
    {SDL_SCANCODE_KP_ENTER, KEY_NUMPADENTER}, {SDL_SCANCODE_RCTRL, KEY_RCONTROL},
    {SDL_SCANCODE_KP_DIVIDE, KEY_DIVIDE}, {SDL_SCANCODE_PRINTSCREEN, KEY_SYSRQ},
    {SDL_SCANCODE_SYSREQ, KEY_SYSRQ}, {SDL_SCANCODE_RALT, KEY_RMENU},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE},
    {SDL_SCANCODE_HOME, KEY_HOME}, {SDL_SCANCODE_UP, KEY_UP}, {SDL_SCANCODE_PAGEUP, KEY_PRIOR},
    {SDL_SCANCODE_LEFT, KEY_LEFT}, {SDL_SCANCODE_RIGHT, KEY_RIGHT}, {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_DOWN, KEY_DOWN}, {SDL_SCANCODE_PAGEDOWN, KEY_NEXT},
    {SDL_SCANCODE_INSERT, KEY_INSERT}, {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_LGUI, KEY_LWIN}, {SDL_SCANCODE_RGUI, KEY_RWIN},
    {SDL_SCANCODE_APPLICATION, KEY_APPS},
};

// Kept apart from the scancode pairs because a code reached from two scancodes still has one name.
// A new key code needs an entry in both tables to be reached from the keyboard and by name.
struct KeyName {
    const char* name;
    uint8_t code;
};

// The key codes by the names the program gives them, without "KEY_".
const KeyName kKeyNames[] = {
    {"ESCAPE", KEY_ESCAPE},
    {"1", KEY_1},
    {"2", KEY_2},
    {"3", KEY_3},
    {"4", KEY_4},
    {"5", KEY_5},
    {"6", KEY_6},
    {"7", KEY_7},
    {"8", KEY_8},
    {"9", KEY_9},
    {"0", KEY_0},
    {"MINUS", KEY_MINUS},
    {"EQUALS", KEY_EQUALS},
    {"BACK", KEY_BACK},
    {"TAB", KEY_TAB},
    {"Q", KEY_Q},
    {"W", KEY_W},
    {"E", KEY_E},
    {"R", KEY_R},
    {"T", KEY_T},
    {"Y", KEY_Y},
    {"U", KEY_U},
    {"I", KEY_I},
    {"O", KEY_O},
    {"P", KEY_P},
    {"LBRACKET", KEY_LBRACKET},
    {"RBRACKET", KEY_RBRACKET},
    {"RETURN", KEY_RETURN},
    {"LCONTROL", KEY_LCONTROL},
    {"A", KEY_A},
    {"S", KEY_S},
    {"D", KEY_D},
    {"F", KEY_F},
    {"G", KEY_G},
    {"H", KEY_H},
    {"J", KEY_J},
    {"K", KEY_K},
    {"L", KEY_L},
    {"SEMICOLON", KEY_SEMICOLON},
    {"APOSTROPHE", KEY_APOSTROPHE},
    {"GRAVE", KEY_GRAVE},
    {"LSHIFT", KEY_LSHIFT},
    {"BACKSLASH", KEY_BACKSLASH},
    {"Z", KEY_Z},
    {"X", KEY_X},
    {"C", KEY_C},
    {"V", KEY_V},
    {"B", KEY_B},
    {"N", KEY_N},
    {"M", KEY_M},
    {"COMMA", KEY_COMMA},
    {"PERIOD", KEY_PERIOD},
    {"SLASH", KEY_SLASH},
    {"RSHIFT", KEY_RSHIFT},
    {"MULTIPLY", KEY_MULTIPLY},
    {"LMENU", KEY_LMENU},
    {"SPACE", KEY_SPACE},
    {"CAPITAL", KEY_CAPITAL},
    {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3},
    {"F4", KEY_F4},
    {"F5", KEY_F5},
    {"F6", KEY_F6},
    {"F7", KEY_F7},
    {"F8", KEY_F8},
    {"F9", KEY_F9},
    {"F10", KEY_F10},
    {"NUMLOCK", KEY_NUMLOCK},
    {"SCROLL", KEY_SCROLL},
    {"NUMPAD7", KEY_NUMPAD7},
    {"NUMPAD8", KEY_NUMPAD8},
    {"NUMPAD9", KEY_NUMPAD9},
    {"SUBTRACT", KEY_SUBTRACT},
    {"NUMPAD4", KEY_NUMPAD4},
    {"NUMPAD5", KEY_NUMPAD5},
    {"NUMPAD6", KEY_NUMPAD6},
    {"ADD", KEY_ADD},
    {"NUMPAD1", KEY_NUMPAD1},
    {"NUMPAD2", KEY_NUMPAD2},
    {"NUMPAD3", KEY_NUMPAD3},
    {"NUMPAD0", KEY_NUMPAD0},
    {"DECIMAL", KEY_DECIMAL},
    {"F11", KEY_F11},
    {"F12", KEY_F12},
    {"NUMPADENTER", KEY_NUMPADENTER},
    {"RCONTROL", KEY_RCONTROL},
    {"DIVIDE", KEY_DIVIDE},
    {"SYSRQ", KEY_SYSRQ},
    {"RMENU", KEY_RMENU},
    {"PAUSE", KEY_PAUSE},
    {"HOME", KEY_HOME},
    {"UP", KEY_UP},
    {"PRIOR", KEY_PRIOR},
    {"LEFT", KEY_LEFT},
    {"RIGHT", KEY_RIGHT},
    {"END", KEY_END},
    {"DOWN", KEY_DOWN},
    {"NEXT", KEY_NEXT},
    {"INSERT", KEY_INSERT},
    {"DELETE", KEY_DELETE},
    {"LWIN", KEY_LWIN},
    {"RWIN", KEY_RWIN},
    {"APPS", KEY_APPS},
};

}  // namespace

// The match is exact and case counts: "F1" gives 0x3B, while "f1" and "KEY_F1" give 0. The name
// goes straight to strcmp, so it must be a terminated string and not null.
int host_KeyCodeFromName(const char* name) {
    for (const KeyName& k : kKeyNames)
        if (strcmp(k.name, name) == 0) return k.code;
    return 0;
}

// Any int may be asked for. SDL_SCANCODE_UNKNOWN has no entry, which lets host_KeyCodeForCharacter
// pass on a failed search without a test of its own.
int host_KeyCodeFromScancode(int scancode) {
    for (const KeyPair& k : kKeyTable)
        if (k.scancode == scancode) return k.code;
    // No key code has the value 0, so callers can take it as "no key".
    return 0;
}

// Goes by way of a scancode because the key codes follow the keyboard's rows and not the alphabet:
// KEY_A is 0x1E but KEY_B is 0x30, so no offset from c would reach them.
int host_KeyCodeForCharacter(char c) {
    // Where char is signed, a byte above 0x7F would widen to a negative keycode; this keeps it in
    // 128..255.
    const unsigned char u = static_cast<unsigned char>(c);
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    // With a window the keyboard's own layout says which key types c; without
    // one (headless runs, scripted keys) the plain layout that the key code
    // names follow stands in.
    if (SDL_WasInit(SDL_INIT_VIDEO)) scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(u));
    // Reached without video, and also with it when the layout has no key for c.
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        // Both cases of a letter share a key: 'M' (77) becomes 'm' (109). Other bytes pass
        // unchanged.
        const int lower = u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
        // SDL numbers the letter scancodes in one run, so 'c' is SDL_SCANCODE_A + 2. The digits
        // run from 1 to 9 with 0 after them, which is why '0' has a branch of its own.
        if (lower >= 'a' && lower <= 'z')
            scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (lower - 'a'));
        else if (lower >= '1' && lower <= '9')
            scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (lower - '1'));
        else if (lower == '0')
            scancode = SDL_SCANCODE_0;
        else if (lower == ' ')
            scancode = SDL_SCANCODE_SPACE;
        // The radar's zoom keys.
        else if (lower == '-')
            scancode = SDL_SCANCODE_MINUS;
        else if (lower == '=')
            scancode = SDL_SCANCODE_EQUALS;
    }
    // A character that matched no branch, such as '!' without video, is still SDL_SCANCODE_UNKNOWN
    // here and comes out as 0.
    return host_KeyCodeFromScancode(scancode);
}

// Looks the key up anew on each call, so a changed layout counts at once. It does not poll the
// keyboard: the answer is as old as the last refresh of keyState.
bool host_CharacterKeyHeld(char c) {
    const int code = host_KeyCodeForCharacter(c);
    // Without the test against 0, a character with no key would be answered from keyState[0], an
    // entry that belongs to no key code.
    return code != 0 && key_Held(keyState, code);
}
