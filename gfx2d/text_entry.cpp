// text_entry.cpp -- the typed line: key tables, the held key's repeat and
// the edits.
#include "gfx2d/text_entry.h"

#include "platform/host/input.h"
#include "platform/host/keys.h"

textEntry_State gTextEntry = {nullptr, 0, 0, 0, 0, 255, 0};
uint8_t gTextEntryActive = 0;

namespace {

textEntry_Hook sFinishHook = nullptr;

constexpr uint8_t kPound = 163;

// Rows of letters as the keys lie, from the key of their first letter.
struct LetterRow {
    int firstKey;
    const char* letters;
};
constexpr LetterRow kLetterRows[] = {{KEY_Q, "qwertyuiop"}, {KEY_A, "asdfghjkl"}, {KEY_Z, "zxcvbnm"}};

uint8_t Letter(int key, bool capital) {
    for (const LetterRow& row : kLetterRows) {
        const int at = key - row.firstKey;
        if (at < 0) continue;
        int n = 0;
        while (row.letters[n]) ++n;
        if (at >= n) continue;
        const char c = row.letters[at];
        return uint8_t(capital ? c - 'a' + 'A' : c);
    }
    return 0;
}

// Keys 1 to 0 without and with Shift.
constexpr uint8_t kDigits[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
constexpr uint8_t kShiftedDigits[10] = {'!', '"', kPound, '4', '%', '6', '&', '*', '(', ')'};

// The key whose character was typed last (0 none), and the two Shift keys
// as the keyboard's events left them.
int sLastKey = 0;
bool sShift[2] = {false, false};

void Edit(uint8_t c) {
    textEntry_State& e = gTextEntry;
    if (c == TEXT_ENTRY_DELETE) {
        if (e.cursor > 0) e.buffer[--e.cursor] = 0;
    } else if (c != TEXT_ENTRY_FINISH && e.cursor < e.maxLength) {
        e.buffer[e.cursor] = char(c);
        ++e.cursor;
        e.buffer[e.cursor] = 0;
    }
}

// A new character: typed at once, a held key's repeat counted from here.
// False when it finished the entry.
bool Type(uint8_t c) {
    textEntry_State& e = gTextEntry;
    e.typed = 1;
    e.lastChar = c;
    e.repeat = TEXT_ENTRY_FIRST_REPEAT;
    if (c == TEXT_ENTRY_FINISH) {
        gTextEntryActive = 0;
        if (sFinishHook) sFinishHook();
        return false;
    }
    Edit(c);
    return true;
}

// Every press since the last frame types, in the order pressed: two quick
// presses of one key between two frames are two letters, and a key pressed
// while another is held types its own.  Between presses the last key,
// while held, repeats.
void TypeFromKeyboard() {
    textEntry_State& e = gTextEntry;
    gInput.ReadKeyboard(keyState);
    const int n = gInput.ReadKeyboardBuffered();
    bool pressed = false;
    for (int i = 0; i < n; ++i) {
        const int key = int(gInput.mKeyboardEvents[i].offset & 0xFF);
        const bool down = (gInput.mKeyboardEvents[i].data & 0x80) != 0;
        if (key == KEY_LSHIFT || key == KEY_RSHIFT) {
            sShift[key == KEY_RSHIFT] = down;
            continue;
        }
        if (!down) continue;
        const uint8_t c = textEntry_Character(key, e.mode, sShift[0] || sShift[1]);
        if (c == 0) continue;
        pressed = true;
        sLastKey = key;
        if (!Type(c)) return;
    }
    if (pressed) return;
    if (sLastKey == 0 || !key_Held(keyState, sLastKey)) {
        sLastKey = 0;
        e.lastChar = 0;
        e.repeat = TEXT_ENTRY_REPEAT;
        return;
    }
    if (--e.repeat != 0) return;
    e.repeat = TEXT_ENTRY_REPEAT;
    e.typed = 1;
    Edit(e.lastChar);
}

}  // namespace

uint8_t textEntry_Character(int key, uint8_t mode, bool shift) {
    if (mode == TEXT_ENTRY_CAPITALS) {
        if (key == KEY_BACK) return TEXT_ENTRY_DELETE;
        if (key == KEY_RETURN) return TEXT_ENTRY_FINISH;
        if (key == KEY_SPACE) return ' ';
        return Letter(key, true);
    }
    if (key >= KEY_1 && key <= KEY_0) return (shift ? kShiftedDigits : kDigits)[key - KEY_1];
    if (const uint8_t letter = Letter(key, shift)) return letter;
    switch (key) {
    case KEY_MINUS: return '-';
    case KEY_EQUALS: return shift ? '+' : '=';
    // Shift holds back delete and finish, so that an Enter with Shift down
    // does not end the entry.
    case KEY_BACK: return shift ? 0 : TEXT_ENTRY_DELETE;
    case KEY_RETURN: return shift ? 0 : TEXT_ENTRY_FINISH;
    case KEY_SEMICOLON: return shift ? ':' : ';';
    case KEY_APOSTROPHE: return '\'';
    case KEY_BACKSLASH: return '\\';
    case KEY_COMMA: return ',';
    case KEY_PERIOD: return '.';
    case KEY_SLASH: return shift ? '?' : '/';
    case KEY_SPACE: return ' ';
    default: return 0;
    }
}

int rmScreen_FirstKeyDown() {
    gInput.ReadKeyboard(keyState);
    for (int k = 0; k < 256; ++k)
        if (k != KEY_LSHIFT && k != KEY_RSHIFT && key_Held(keyState, k)) return k;
    return 0;
}

void rmScreen_TextEntryBegin(char* buffer, int16_t maxLength, uint8_t mode) {
    gTextEntry.buffer = buffer;
    gTextEntry.maxLength = maxLength < 0 ? 0 : maxLength > 255 ? 255 : maxLength;
    gTextEntry.cursor = 0;
    gTextEntry.lastChar = 255;
    gTextEntry.typed = 0;
    gTextEntry.mode = mode;
    if (buffer) buffer[0] = 0;
    gTextEntryActive = buffer ? 1 : 0;
    // Keys pressed before the entry began (the key that began it among
    // them) are not typed into it.
    if (gInput.HasKeyboard()) {
        gInput.ReadKeyboard(keyState);
        gInput.ReadKeyboardBuffered();
    }
    sLastKey = 0;
    sShift[0] = key_Held(keyState, KEY_LSHIFT);
    sShift[1] = key_Held(keyState, KEY_RSHIFT);
}

void rmScreen_TextEntryKey() {
    textEntry_State& e = gTextEntry;
    e.typed = 0;
    if (!gTextEntryActive || !e.buffer) return;
    if (gInput.HasKeyboard()) {
        TypeFromKeyboard();
        return;
    }
    // Without a keyboard of its own the line reads keyState as it stands.
    const int key = rmScreen_FirstKeyDown();
    const bool shift = key_Held(keyState, KEY_LSHIFT) || key_Held(keyState, KEY_RSHIFT);
    const uint8_t c = key ? textEntry_Character(key, e.mode, shift) : 0;
    if (c == 0) {
        e.lastChar = 0;
        e.repeat = TEXT_ENTRY_REPEAT;
        return;
    }
    if (c == e.lastChar) {
        if (--e.repeat != 0) return;
        e.repeat = TEXT_ENTRY_REPEAT;
        e.typed = 1;
        Edit(c);
        return;
    }
    Type(c);
}

void textEntry_SetFinishHook(textEntry_Hook hook) { sFinishHook = hook; }

void textEntry_Reset() {
    gTextEntry = {nullptr, 0, 0, 0, 0, 255, 0};
    gTextEntryActive = 0;
}
