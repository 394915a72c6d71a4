// The typed line: the three key tables, the length limit, delete and
// finish, the repeat of a held key and the redraw hook at the finish.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx2d/text_entry.h"
#include "platform/host/keys.h"

namespace {

// Frame writes keyState by hand, so these tests drive the branch of rmScreen_TextEntryKey that
// takes keyState as it stands, used when gInput has no keyboard. The buffer and the finish count
// belong to the fixture, and gTextEntry points into that buffer while an entry runs.
class TextEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        memset(keyState, 0, 256);
        textEntry_Reset();
        textEntry_SetFinishHook(Finished);
        sFinishes = 0;
        // Filled without a terminator, so a missing one shows up as trailing x characters. Text()
        // may be called only after rmScreen_TextEntryBegin has put the first zero in.
        memset(mBuffer, 'x', sizeof mBuffer);
    }
    void TearDown() override {
        memset(keyState, 0, 256);
        // textEntry_Reset leaves the hook alone, so it is taken out here. The reset then drops the
        // pointer to mBuffer, which dies with the fixture.
        textEntry_SetFinishHook(nullptr);
        textEntry_Reset();
    }
    // One frame with exactly these keys down.
    void Frame(std::initializer_list<int> keys = {}) {
        // Cleared first, so keys from the previous frame count as released unless they are listed
        // again.
        memset(keyState, 0, 256);
        for (int k : keys) keyState[k] = 0x80;
        rmScreen_TextEntryKey();
    }
    // Each key pressed for a frame and released for one.
    void Type(std::initializer_list<int> keys, bool shift = false) {
        for (int k : keys) {
            if (shift) Frame({KEY_LSHIFT, k});
            else Frame({k});
            // The empty frame sets lastChar to 0. Without it a second press of the same key would
            // pass for a held key and wait for its repeat.
            Frame();
        }
    }
    std::string Text() const { return mBuffer; }

    static void Finished() { ++sFinishes; }
    // Static because the hook is a plain function pointer and carries no object; SetUp must
    // therefore zero it for each test.
    static inline int sFinishes = 0;
    char mBuffer[64];
};

}  // namespace

TEST(TextEntryTables, EachModeGivesItsCharacters) {
    // A 0 means the key gives no character in that mode. The capitals column is expected both with
    // and without Shift.
    const struct {
        int key;
        uint8_t mixed, shifted, capitals;
    } cases[] = {
        {KEY_1, '1', '!', 0},
        {KEY_2, '2', '"', 0},
        {KEY_3, '3', 163, 0},  // the pound sign
        {KEY_4, '4', '4', 0},
        {KEY_5, '5', '%', 0},
        {KEY_6, '6', '6', 0},
        {KEY_7, '7', '&', 0},
        {KEY_8, '8', '*', 0},
        {KEY_9, '9', '(', 0},
        {KEY_0, '0', ')', 0},
        {KEY_MINUS, '-', '-', 0},
        {KEY_EQUALS, '=', '+', 0},
        {KEY_BACK, TEXT_ENTRY_DELETE, 0, TEXT_ENTRY_DELETE},
        {KEY_RETURN, TEXT_ENTRY_FINISH, 0, TEXT_ENTRY_FINISH},
        {KEY_Q, 'q', 'Q', 'Q'},
        {KEY_P, 'p', 'P', 'P'},
        {KEY_A, 'a', 'A', 'A'},
        {KEY_L, 'l', 'L', 'L'},
        {KEY_Z, 'z', 'Z', 'Z'},
        {KEY_M, 'm', 'M', 'M'},
        {KEY_SEMICOLON, ';', ':', 0},
        {KEY_APOSTROPHE, '\'', '\'', 0},
        {KEY_BACKSLASH, '\\', '\\', 0},
        {KEY_COMMA, ',', ',', 0},
        {KEY_PERIOD, '.', '.', 0},
        {KEY_SLASH, '/', '?', 0},
        {KEY_SPACE, ' ', ' ', ' '},
        {KEY_TAB, 0, 0, 0},
        {KEY_LBRACKET, 0, 0, 0},
        {KEY_F1, 0, 0, 0},
        {KEY_HOME, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(textEntry_Character(c.key, TEXT_ENTRY_MIXED, false), c.mixed);
        EXPECT_EQ(textEntry_Character(c.key, TEXT_ENTRY_MIXED, true), c.shifted);
        // Shift changes nothing in capitals.
        EXPECT_EQ(textEntry_Character(c.key, TEXT_ENTRY_CAPITALS, false), c.capitals);
        EXPECT_EQ(textEntry_Character(c.key, TEXT_ENTRY_CAPITALS, true), c.capitals);
    }
    // Every letter key, in both cases.
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Only the first key of each row is named: the codes within a row are consecutive, which
    // Letter relies on too.
    const int first[] = {KEY_Q, KEY_A, KEY_Z};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            EXPECT_EQ(textEntry_Character(first[r] + i, TEXT_ENTRY_MIXED, false), uint8_t(rows[r][i]));
            // Lower and upper case lie 32 apart in ASCII, so 'q' (113) becomes 'Q' (81).
            EXPECT_EQ(textEntry_Character(first[r] + i, TEXT_ENTRY_CAPITALS, false), uint8_t(rows[r][i] - 32));
        }
}

TEST_F(TextEntryTest, BeginClearsTheOldTextAndTypingWithShiftMixesCases) {
    strcpy(mBuffer, "Old name");
    rmScreen_TextEntryBegin(mBuffer, 20, TEXT_ENTRY_MIXED);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(gTextEntryActive, 1);
    Type({KEY_G});
    Type({KEY_L, KEY_E, KEY_N}, true);
    Type({KEY_SPACE, KEY_4, KEY_2});
    Type({KEY_2, KEY_3, KEY_4, KEY_SLASH}, true);
    // The literal is split after \xA3 because a hex escape takes in every hex digit that follows,
    // and the 4 would become part of it. Shift with 4 gives a plain 4 in this table.
    EXPECT_EQ(Text(), "gLEN 42\"\xA3" "4?");
    Type({KEY_RETURN});
    EXPECT_EQ(gTextEntryActive, 0);
    EXPECT_EQ(sFinishes, 1);
    // Finished: keys no longer type.
    Type({KEY_A});
    EXPECT_EQ(Text(), "gLEN 42\"\xA3" "4?");
}

TEST_F(TextEntryTest, CapitalsModeTypesOnlyCapitalsSpaceDeleteAndFinish) {
    rmScreen_TextEntryBegin(mBuffer, 20, TEXT_ENTRY_CAPITALS);
    // The 1 and the comma give nothing in capitals mode, and the delete takes the C away again,
    // which leaves "AB ".
    Type({KEY_A, KEY_1, KEY_B, KEY_COMMA, KEY_SPACE, KEY_C, KEY_BACK});
    EXPECT_EQ(Text(), "AB ");
    Type({KEY_RETURN});
    EXPECT_EQ(gTextEntryActive, 0);
}

TEST_F(TextEntryTest, EnterAtOnceLeavesAnEmptyNameAndShiftHoldsEnterBack) {
    rmScreen_TextEntryBegin(mBuffer, 20, TEXT_ENTRY_MIXED);
    // Begin sets lastChar to 255, the same value as TEXT_ENTRY_FINISH. A frame without keys brings
    // it to 0, so that a later Enter counts as a new press.
    Frame();
    // With Shift down Enter gives 0, so neither frame ends the entry.
    Frame({KEY_LSHIFT, KEY_RETURN});
    Frame({KEY_RSHIFT, KEY_RETURN});
    EXPECT_EQ(gTextEntryActive, 1);
    Frame();
    Frame({KEY_RETURN});
    EXPECT_EQ(gTextEntryActive, 0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(sFinishes, 1);
}

TEST_F(TextEntryTest, TheMaximumLengthStopsTypingButNotDeleting) {
    rmScreen_TextEntryBegin(mBuffer, 20, TEXT_ENTRY_MIXED);
    // The nine keys from A to L are typed in turn. The 21st press, a d, finds the cursor at 20 and
    // is dropped.
    for (int i = 0; i < 21; ++i) Type({KEY_A + (i % 9)});
    EXPECT_EQ(Text(), "asdfghjklasdfghjklas");
    EXPECT_EQ(gTextEntry.cursor, 20);
    // Deleting does not look at the length, so a full line can be shortened: 20 characters become
    // 18, and the z makes 19.
    Type({KEY_BACK, KEY_BACK});
    EXPECT_EQ(Text(), "asdfghjklasdfghjkl");
    Type({KEY_Z});
    EXPECT_EQ(Text(), "asdfghjklasdfghjklz");
    // Deleting past the start leaves the empty string.
    for (int i = 0; i < 25; ++i) Type({KEY_BACK});
    // 25 deletes meet 19 characters; the last six find the cursor at 0 and change nothing.
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(gTextEntry.cursor, 0);
}

TEST_F(TextEntryTest, AHeldKeyTypesOnceThenOnTheFourteenthFrameThenEveryFourth) {
    rmScreen_TextEntryBegin(mBuffer, 40, TEXT_ENTRY_MIXED);
    Frame();
    std::vector<int> typedOn;
    for (int frame = 0; frame < 30; ++frame) {
        Frame({KEY_X});
        // typed is cleared at the start of each call, so it marks just the frames on which a
        // character was applied.
        if (gTextEntry.typed) typedOn.push_back(frame);
    }
    // Frame 0 types and sets the repeat to 14. Frames 1 to 14 count it down to 0, and from there
    // it restarts at 4, giving 18, 22 and 26; the next would be frame 30.
    EXPECT_EQ(typedOn, (std::vector<int>{0, 14, 18, 22, 26}));
    EXPECT_EQ(Text(), "xxxxx");
    // Two keys at once: the lower key code types.
    Frame();
    Frame({KEY_M, KEY_Q});
    EXPECT_EQ(Text(), "xxxxxq");
}

TEST_F(TextEntryTest, AHeldEnterNeverTypesItsCode) {
    // Enter held across the start repeats as a held key: it must not put
    // its code in the name.
    rmScreen_TextEntryBegin(mBuffer, 20, TEXT_ENTRY_MIXED);
    // Enter equals the starting lastChar of 255, so it is treated as held. The repeat count starts
    // at 0 after the reset and wraps to 255 on the first decrement, reaching 0 on the 256th frame.
    // 300 frames go past that point, where Edit gets the finish code and must ignore it.
    for (int frame = 0; frame < 300; ++frame) Frame({KEY_RETURN});
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(gTextEntry.cursor, 0);
}

TEST_F(TextEntryTest, FirstKeyDownSkipsTheShiftKeys) {
    for (auto [keys, expected] : std::vector<std::pair<std::vector<int>, int>>{
             {{}, 0}, {{KEY_LSHIFT}, 0}, {{KEY_LSHIFT, KEY_RSHIFT}, 0}, {{KEY_RSHIFT, KEY_Z}, KEY_Z},
             {{KEY_LSHIFT, KEY_UP, KEY_1}, KEY_1}, {{KEY_DELETE}, KEY_DELETE}}) {
        memset(keyState, 0, 256);
        for (int k : keys) keyState[k] = 0x80;
        // A key that types nothing, such as KEY_DELETE, is still reported; sorting out characters
        // is left to textEntry_Character.
        EXPECT_EQ(rmScreen_FirstKeyDown(), expected);
    }
}
